/*
 * Builds the lists a wall panel chooses from (gain, mute and preset targets), the text shown for
 * each target, and the link group of a channel. The overloads taking a preset header or plain
 * counts first make a channel table or a layout and then call the general overload, so the logic
 * of each job sits in one place. Target builders append to the caller's vector and leave its
 * earlier items alone. Nothing is stored between calls.
 */
#include "Core/Devices/DSPTargets.h"

#include <algorithm>

// The table holds pointers into sHeader, not copies, so it must not be used after the header is
// gone. pulLinkMasks stays null, which selects the byte masks.
SDSPChannelTable sDSPChannelTable(const SDSPPresetHeader& sHeader) {
  SDSPChannelTable s;
  s.pucLinkMasks = sHeader.ucLinkMask;
  s.pucNames = &sHeader.ucChannelNames[0][0];
  return s;
}

// Bit j stands for the j-th channel of the same side, not for channel j. With outputs from 4,
// channel 6 and mask 0x01 give ulFirst 4, so the group is 4 (bit 0) and 6 (itself).
std::vector<ULONG32> cDSPLinkGroup(const SDSPChannelTable& sTable, ULONG32 ulChannel) {
  std::vector<ULONG32> c;
  if (ulChannel >= sTable.ulChannels) return c;
  const bool bInput = ulChannel < sTable.ulFirstOutput;
  const ULONG32 ulFirst = bInput ? 0u : sTable.ulFirstOutput;
  // A mask holds at most its bits' count of channels a side.
  const ULONG32 ulCount = std::min<ULONG32>(sTable.ulLinkMaskBits(),
                                            bInput ? sTable.ulFirstOutput : sTable.ulChannels - sTable.ulFirstOutput);
  const ULONG32 ulMask = sTable.ulLinkMask(ulChannel);
  for (ULONG32 j = 0; j < ulCount; ++j)
    if (((ulMask >> j) & 1u) || ulFirst + j == ulChannel) c.push_back(ulFirst + j);
  return c;
}

std::vector<ULONG32> cDSPLinkGroup(const SDSPPresetHeader& sHeader, ULONG32 ulChannel) {
  return cDSPLinkGroup(sDSPChannelTable(sHeader), ulChannel);
}

namespace {
// The channels a unit has: inputs from 0, outputs from ulFirstOutput.
bool bHasChannel(ULONG32 c, const SDSPTargetLayout& s) {
  // A layout may leave a gap between the sides: with 4 inputs and 8 outputs from channel 8,
  // channels 0-3 and 8-15 exist and 4-7 do not.
  return c >= s.ulFirstOutput ? c < s.ulFirstOutput + s.ulOutputs : c < s.ulInputs;
}

template <class TItem>
void vCrosspoints(std::vector<TItem>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType, const SDSPTargetLayout& s) {
  // An item carries the output as a channel number but the input as a plain index. Four inputs and
  // eight outputs give 32 items, or 64 with a network matrix.
  for (ULONG32 ulKind : {static_cast<ULONG32>(WALL_TARGET_MATRIX), static_cast<ULONG32>(WALL_TARGET_NETWORK_MATRIX)}) {
    if (ulKind == WALL_TARGET_NETWORK_MATRIX && !s.bNetworkMatrix) continue;
    for (ULONG32 o = 0; o < s.ulOutputs; ++o)
      for (ULONG32 i = 0; i < s.ulInputs; ++i) cItems.emplace_back(cMAC, ulType, ulKind, s.ulFirstOutput + o, i, 0);
  }
}
}  // namespace

void vDSPGainTargets(std::vector<CDeviceGainChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     ULONG32 ulInputs, ULONG32 ulOutputs, ULONG32 ulSelector) {
  // ulFirstOutput keeps its default, so fewer inputs leave a gap and do not move the outputs down.
  SDSPTargetLayout s;
  s.ulInputs = ulInputs;
  s.ulOutputs = ulOutputs;
  vDSPGainTargets(cItems, cMAC, ulType, s, ulSelector);
}

void vDSPGainTargets(std::vector<CDeviceGainChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     const SDSPTargetLayout& s, ULONG32 ulSelector) {
  for (ULONG32 c = 0; c < s.ulFirstOutput + s.ulOutputs; ++c) {
    if (!bHasChannel(c, s)) continue;
    // With WALL_GAIN_ITEMS_MATRIX neither test holds, so the loop adds nothing and only the
    // crosspoints follow.
    if (ulSelector == WALL_GAIN_ITEMS_ALL || (ulSelector == WALL_GAIN_ITEMS_CHANNELS && c >= s.ulFirstOutput))
      cItems.emplace_back(cMAC, ulType, WALL_TARGET_CHANNEL, c, 0, 0);
  }
  if (ulSelector != WALL_GAIN_ITEMS_ALL && ulSelector != WALL_GAIN_ITEMS_MATRIX) return;
  vCrosspoints(cItems, cMAC, ulType, s);
}

void vDSPMuteTargets(std::vector<CDeviceRoutingChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     ULONG32 ulInputs, ULONG32 ulOutputs) {
  SDSPTargetLayout s;
  s.ulInputs = ulInputs;
  s.ulOutputs = ulOutputs;
  vDSPMuteTargets(cItems, cMAC, ulType, s);
}

void vDSPMuteTargets(std::vector<CDeviceRoutingChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     const SDSPTargetLayout& s) {
  for (ULONG32 c = 0; c < s.ulFirstOutput + s.ulOutputs; ++c)
    if (bHasChannel(c, s)) cItems.emplace_back(cMAC, ulType, WALL_TARGET_CHANNEL, c, 0, 0);
  vCrosspoints(cItems, cMAC, ulType, s);
}

std::string strDSPTargetText(const std::string& strDevice, const SDSPPresetHeader& sHeader, ULONG32 ulChannel,
                             ULONG32 ulMatrixInput, ULONG32 ulKind, const char* pchMatrix, const char* pchInvalid) {
  return strDSPTargetText(strDevice, sDSPChannelTable(sHeader), ulChannel, ulMatrixInput, ulKind,
                          {pchMatrix, pchInvalid});
}

std::string strDSPTargetText(const std::string& strDevice, const SDSPChannelTable& sTable, ULONG32 ulChannel,
                             ULONG32 ulMatrixInput, ULONG32 ulKind, const SDSPTargetTexts& sTexts) {
  // A channel outside the table gets an empty name, so the name fields are not read past their
  // end.
  auto strName = [&](ULONG32 ul) {
    return ul < sTable.ulChannels ? strFixedName(sTable.pucNames + ul * DSP_CHANNEL_NAME_SIZE, DSP_CHANNEL_NAME_SIZE)
                                  : std::string();
  };
  std::string str = strDevice + " - ";
  if (ulKind == WALL_TARGET_CHANNEL) return str + strName(ulChannel);
  if (ulKind == WALL_TARGET_MATRIX) return str + strName(ulChannel) + sTexts.pchMatrix + strName(ulMatrixInput);
  // Without a network text this kind drops through to the invalid text below.
  if (ulKind == WALL_TARGET_NETWORK_MATRIX && sTexts.pchNetwork)
    return str + strName(ulChannel) + sTexts.pchNetwork + std::to_string(static_cast<unsigned long>(ulMatrixInput) + 1);
  return str + sTexts.pchInvalid;
}

void vDSPPresetTargets(std::vector<CDevicePresetRecallInfo>& cItems, const CXPMACAddress& cMAC, const UCHAR* pucUsed,
                       ULONG32 ulSlots) {
  if (cMAC.bIsNull()) return;
  for (ULONG32 n = 0; n < ulSlots; ++n)
    if (pucUsed[n] == 1) cItems.emplace_back(cMAC, n);
}

std::string strDSPPresetTargetText(const std::string& strDevice, const UCHAR* pucUsed, const SDSPPresetHeader* psHeaders,
                                   ULONG32 ulSlots, ULONG32 ulSlot) {
  return strDSPPresetTargetText(strDevice, pucUsed, ulSlots, ulSlot, [psHeaders](ULONG32 n) {
    return strFixedName(psHeaders[n].ucPresetName, DSP_PRESET_NAME_SIZE);
  });
}

std::string strDSPPresetTargetText(const std::string& strDevice, const UCHAR* pucUsed, ULONG32 ulSlots, ULONG32 ulSlot,
                                   const std::function<std::string(ULONG32)>& fnName) {
  // The range test must come first, as it guards the read of pucUsed.
  if (ulSlot < ulSlots && pucUsed[ulSlot] == 1) return strDevice + " - " + fnName(ulSlot);
  return strDevice + " - Invalid Preset";
}
