#pragma once
// What the four-input processor families (channels 0-3 inputs, 4-11
// outputs, as in their preset header) share about their channels: the link
// group a header's masks give a channel, and the wall-panel targets.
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
  const UCHAR* pucNames = nullptr;  // ulChannels fields of DSP_CHANNEL_NAME_SIZE
  ULONG32 ulChannels = DSP_RECORD_CHANNELS;
  ULONG32 ulFirstOutput = DSP_RECORD_INPUTS;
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
// Gain targets of a unit with ulInputs inputs and ulOutputs outputs: the
// channels (outputs only with WALL_GAIN_ITEMS_CHANNELS), then every
// crosspoint (with WALL_GAIN_ITEMS_ALL or WALL_GAIN_ITEMS_MATRIX).
void vDSPGainTargets(std::vector<CDeviceGainChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     ULONG32 ulInputs, ULONG32 ulOutputs, ULONG32 ulSelector);
// Mute targets: every channel, then every crosspoint.
void vDSPMuteTargets(std::vector<CDeviceRoutingChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     ULONG32 ulInputs, ULONG32 ulOutputs);
// "<device> - <channel name>", "<device> - <output name><pchMatrix><input
// name>" for a crosspoint, or "<device> - <pchInvalid>" for another kind.
std::string strDSPTargetText(const std::string& strDevice, const SDSPPresetHeader& sHeader, ULONG32 ulChannel,
                             ULONG32 ulMatrixInput, ULONG32 ulKind, const char* pchMatrix, const char* pchInvalid);
