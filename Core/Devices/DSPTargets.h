#pragma once
// What the processor families share about their channels: the link group a
// header's masks give a channel, and the wall-panel targets. The four-input
// families number inputs 0-3 and outputs 4-11 (as in their preset header);
// a family that keeps eight input slots (Corvel) gives its own layout.
#include <functional>
#include <string>
#include <vector>

#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/WallPanelTargets.h"

// The channel side of a header: its link masks and 12-byte name fields, one
// per channel, inputs from 0 and outputs from ulFirstOutput. The four-input
// header has 12 channels with outputs from 4; a family with another layout
// hands its own.
struct SDSPChannelTable {
  const UCHAR* pucLinkMasks = nullptr;
  // A header with a 32-bit mask word per channel gives these instead of
  // the bytes (up to 32 channels a side).
  const ULONG32* pulLinkMasks = nullptr;
  const UCHAR* pucNames = nullptr;  // ulChannels fields of DSP_CHANNEL_NAME_SIZE
  ULONG32 ulChannels = DSP_RECORD_CHANNELS;
  ULONG32 ulFirstOutput = DSP_RECORD_INPUTS;

  ULONG32 ulLinkMask(ULONG32 ulChannel) const {
    return pulLinkMasks ? pulLinkMasks[ulChannel] : pucLinkMasks[ulChannel];
  }
  ULONG32 ulLinkMaskBits() const { return pulLinkMasks ? 32 : 8; }
};
SDSPChannelTable sDSPChannelTable(const SDSPPresetHeader& sHeader);

// Channels of c's link group (c's side, the bits of c's mask, c itself
// always, whatever its own bit says), ascending; none for a channel outside
// the table.
std::vector<ULONG32> cDSPLinkGroup(const SDSPChannelTable& sTable, ULONG32 ulChannel);
std::vector<ULONG32> cDSPLinkGroup(const SDSPPresetHeader& sHeader, ULONG32 ulChannel);

// Preset targets: one per used slot (flag 1), in slot order; none while the
// MAC address is null (the device is not matched to a unit yet).
void vDSPPresetTargets(std::vector<CDevicePresetRecallInfo>& cItems, const CXPMACAddress& cMAC, const UCHAR* pucUsed,
                       ULONG32 ulSlots);
// "<device> - <preset name>" for a used slot, else "<device> - Invalid Preset".
std::string strDSPPresetTargetText(const std::string& strDevice, const UCHAR* pucUsed, const SDSPPresetHeader* psHeaders,
                                   ULONG32 ulSlots, ULONG32 ulSlot);
// The same with the slot's name from fnName (asked for a used slot only).
std::string strDSPPresetTargetText(const std::string& strDevice, const UCHAR* pucUsed, ULONG32 ulSlots, ULONG32 ulSlot,
                                   const std::function<std::string(ULONG32)>& fnName);

// Where a unit's targets are: its counts, the channel of output 1, and
// whether it has a network matrix.
struct SDSPTargetLayout {
  ULONG32 ulInputs = DSP_RECORD_INPUTS;
  ULONG32 ulOutputs = DSP_RECORD_OUTPUTS;
  ULONG32 ulFirstOutput = DSP_RECORD_INPUTS;
  bool bNetworkMatrix = false;
};
// Gain targets: the channels (outputs only with WALL_GAIN_ITEMS_CHANNELS),
// then every crosspoint, outputs outer, inputs inner (with
// WALL_GAIN_ITEMS_ALL or WALL_GAIN_ITEMS_MATRIX), the network matrix's after
// the local one's.
void vDSPGainTargets(std::vector<CDeviceGainChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     ULONG32 ulInputs, ULONG32 ulOutputs, ULONG32 ulSelector);
void vDSPGainTargets(std::vector<CDeviceGainChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     const SDSPTargetLayout& sLayout, ULONG32 ulSelector);
// Mute targets: every channel, then every crosspoint.
void vDSPMuteTargets(std::vector<CDeviceRoutingChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     ULONG32 ulInputs, ULONG32 ulOutputs);
void vDSPMuteTargets(std::vector<CDeviceRoutingChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     const SDSPTargetLayout& sLayout);

// The texts of a target kind: after "<device> - <output name>" the matrix
// text and the input's name, or the network text and the input's number
// from 1; the text of any other kind (or of the network matrix when
// pchNetwork is null) after "<device> - ".
struct SDSPTargetTexts {
  const char* pchMatrix;
  const char* pchInvalid;
  const char* pchNetwork = nullptr;
};
// "<device> - <channel name>", "<device> - <output name><pchMatrix><input
// name>" for a crosspoint, or "<device> - <pchInvalid>" for another kind.
std::string strDSPTargetText(const std::string& strDevice, const SDSPPresetHeader& sHeader, ULONG32 ulChannel,
                             ULONG32 ulMatrixInput, ULONG32 ulKind, const char* pchMatrix, const char* pchInvalid);
// The same over a family's channel table; a crosspoint's input is named by
// its channel number.
std::string strDSPTargetText(const std::string& strDevice, const SDSPChannelTable& sTable, ULONG32 ulChannel,
                             ULONG32 ulMatrixInput, ULONG32 ulKind, const SDSPTargetTexts& sTexts);
