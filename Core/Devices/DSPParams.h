#pragma once
// What the four-input processor families (Karvo, Brumo) do alike when a
// parameter is written or read: the link spread of a channel edit inside
// the device, the lock options that refuse it, and the device-level texts
// read from the shared preset header. The families keep their own tables
// of what each parameter is; these are the pieces both tables call.
#include <functional>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Parameter.h"
#include "Core/XPMACAddress.h"
#include "Core/XPTypes.h"

class CProcObj;

// The graphic EQ's object word (Brumo inputs); the other kinds are DSP_OBJ_*.
enum : ULONG32 { DSP_OBJ_GEQ = 11 };

// --- lock options ---

// The edit and view options (bit numbers of ulRestrictionFlags) that refuse
// an edit of the object word's parameter on an input or output channel;
// false for an edit no option refuses (meters, unknown kinds). Polarity has
// one bit for both. Every gain parameter but mute and polarity counts as a
// gain edit.
bool bDSPLockBits(ULONG32 ulObject, ULONG32 ulParameter, bool bInput, ULONG32& ulEdit, ULONG32& ulView);
// The lock options apply: the PIN is set and the lock has the
// restricted-control-panel mode.
bool bDSPRestricted(ULONG32 ulLockCode);
// A lock option of ulMask (bits) is set and applies.
bool bDSPLockOptionSet(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags, ULONG32 ulMask);

// --- link spread ---

// Mute and polarity belong to the channel addressed; every other channel
// parameter spreads to the linked channels.
bool bDSPEditSpreads(ULONG32 ulObject, ULONG32 ulParameter);
// Applies an edit of channel c to the channels cChannels of its link group,
// in their order (caller holds the device's mutex): c's own object takes the
// edit and builds the message, which is returned (owned by the caller, null
// when c is not among them or has no such object); each other channel takes
// a copy with its channel word and builds none, unless the edit does not
// spread. The copies applied are appended to cLinked, for the panels.
// fnObject names the object of a reference, or null.
CCommsMessage* pcDSPSpreadEdit(const CParam* pcParam, const std::vector<ULONG32>& cChannels,
                               const std::function<CProcObj*(const CParamRef&)>& fnObject,
                               std::vector<CParam>& cLinked);

// --- reading ---

// A PARAM_BOOL of the reference.
CParam cDSPBool(const CParamRef& cRef, bool b);
// A row of the preset list: with a sub-channel word, whether the slot is
// used; else its name, or "--" for a slot not used. The name field is
// ulNameSize bytes.
CParam cDSPPresetListEntry(const CParamRef& cRef, const UCHAR* pucSlotName, bool bUsed,
                           ULONG32 ulNameSize = DSP_PRESET_NAME_SIZE);
CParam cDSPPresetListEntry(const CParamRef& cRef, const SDSPPresetHeader& sSlot, bool bUsed);
// Recall option 0-3 reads true while its "no" bit (1 << option) is clear,
// option 4 while bit 0x10 is set; any other option false.
bool bDSPRecallOption(ULONG32 ulRecallFlags, ULONG32 ulOption);
// Sets or clears a recall option's bit as a tick of its box does; an option
// above 4 changes nothing.
void vDSPSetRecallOption(ULONG32& ulRecallFlags, ULONG32 ulOption, bool bTicked);
// The names of the channels of c's link group, in channel order, joined by
// " \ "; empty for a channel outside the header.
std::string strDSPLinkedNames(const SDSPChannelTable& sTable, ULONG32 ulChannel);
std::string strDSPLinkedNames(const SDSPPresetHeader& sHeader, ULONG32 ulChannel);
// Channel ulChannel's mask links it with ulActive (same side, ulActive's
// bit in ulChannel's mask, or ulChannel itself); false for channels outside
// the header.
bool bDSPLinkedWith(const SDSPChannelTable& sTable, ULONG32 ulChannel, ULONG32 ulActive);
bool bDSPLinkedWith(const SDSPPresetHeader& sHeader, ULONG32 ulChannel, ULONG32 ulActive);
// The name of the preset last recalled or stored (low 7 bits of
// ucCurrentPreset, slot + 1), "*" in front while bit 7 marks it modified;
// empty for none or a number beyond the slots. fnSlotName gives a slot's
// 64-byte name field.
std::string strDSPCurrentPresetName(UCHAR ucCurrentPreset, ULONG32 ulSlots,
                                    const std::function<const UCHAR*(ULONG32)>& fnSlotName);
std::string strDSPCurrentPresetName(UCHAR ucCurrentPreset, const SDSPPresetHeader* psSlots, ULONG32 ulSlots);
// What a meter reads while its unit is not connected: a level silence
// (-200 dB), a gain reduction none (0 dB). False for a kind that is no
// meter (object words 7 to 10 are the meters of both families).
bool bDSPOfflineMeter(ULONG32 ulObject, LONG32& lValue);

// --- messages the commands of both families build ---

enum : ULONG32 {
  DSP_CHANNEL_NAMES_PAYLOAD = 4 + DSP_RECORD_CHANNELS * DSP_CHANNEL_NAME_SIZE + 1,  // 149
  DSP_PRESET_NAME_PAYLOAD = 8 + DSP_PRESET_NAME_SIZE,                              // 72
  DSP_WALL_PANEL_GAINS_SIZE = 192
};
// SET_CHANNEL_NAMES: the length word (the bytes after it), the name
// fields of the table's channels, the routing mode: 149 bytes for the
// four-input header.
std::vector<UCHAR> cDSPChannelNamesPayload(const SDSPChannelTable& sTable, UCHAR ucRoutingMode);
void vDSPChannelNamesPayload(const SDSPPresetHeader& sHeader, UCHAR (&auc)[DSP_CHANNEL_NAMES_PAYLOAD]);
// SET_ROUTING_MODE: the table's link masks, a byte or a little-endian word
// per channel.
std::vector<UCHAR> cDSPLinkMasksPayload(const SDSPChannelTable& sTable);
// SET_PRESET_NAME: the slot, 64, the slot's name field.
void vDSPPresetNamePayload(ULONG32 ulSlot, const UCHAR* pucSlotName, UCHAR (&auc)[DSP_PRESET_NAME_PAYLOAD]);
void vDSPPresetNamePayload(ULONG32 ulSlot, const SDSPPresetHeader& sSlot, UCHAR (&auc)[DSP_PRESET_NAME_PAYLOAD]);
// The wall-panel gain block: type, the MAC address in two words, 44, the
// twelve channel gains, then the 32 crosspoint gains output by output
// (inputs 0-3 each). Over a settings block with m_cGain[12] and
// m_cMatrixGain[input][output].
// The head alone (16 bytes: type, MAC, the count of gains that follow),
// over a block of 16 + 4 x ulGains bytes that it zeroes.
void vDSPWallPanelGainsHead(ULONG32 ulType, const CXPMACAddress& cMAC, ULONG32 ulGains, UCHAR* puc);
void vDSPWallPanelGainsHead(ULONG32 ulType, const CXPMACAddress& cMAC, UCHAR (&auc)[DSP_WALL_PANEL_GAINS_SIZE]);
template <class TObjs>
void vDSPWallPanelGains(ULONG32 ulType, const CXPMACAddress& cMAC, const TObjs& c,
                        UCHAR (&auc)[DSP_WALL_PANEL_GAINS_SIZE]) {
  vDSPWallPanelGainsHead(ulType, cMAC, auc);
  for (ULONG32 n = 0; n < DSP_RECORD_CHANNELS; ++n) vXPPutLONG32(auc + 16 + 4 * n, c.m_cGain[n].m_lGain);
  for (ULONG32 o = 0; o < DSP_RECORD_OUTPUTS; ++o)
    for (ULONG32 i = 0; i < DSP_RECORD_INPUTS; ++i)
      vXPPutLONG32(auc + 64 + 4 * (o * DSP_RECORD_INPUTS + i), c.m_cMatrixGain[i][o].m_lGain);
}
