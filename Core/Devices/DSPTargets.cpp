#include "Core/Devices/DSPTargets.h"

#include <algorithm>

SDSPChannelTable sDSPChannelTable(const SDSPPresetHeader& sHeader) {
  SDSPChannelTable s;
  s.pucLinkMasks = sHeader.ucLinkMask;
  s.pucNames = &sHeader.ucChannelNames[0][0];
  return s;
}

std::vector<ULONG32> cDSPLinkGroup(const SDSPChannelTable& sTable, ULONG32 ulChannel) {
  std::vector<ULONG32> c;
  if (ulChannel >= sTable.ulChannels) return c;
  const bool bInput = ulChannel < sTable.ulFirstOutput;
  const ULONG32 ulFirst = bInput ? 0u : sTable.ulFirstOutput;
  // A mask is one byte: at most eight channels a side.
  const ULONG32 ulCount = std::min<ULONG32>(8, bInput ? sTable.ulFirstOutput : sTable.ulChannels - sTable.ulFirstOutput);
  const UCHAR ucMask = sTable.pucLinkMasks[ulChannel];
  for (ULONG32 j = 0; j < ulCount; ++j)
    if ((ucMask & (1u << j)) || ulFirst + j == ulChannel) c.push_back(ulFirst + j);
  return c;
}

std::vector<ULONG32> cDSPLinkGroup(const SDSPPresetHeader& sHeader, ULONG32 ulChannel) {
  return cDSPLinkGroup(sDSPChannelTable(sHeader), ulChannel);
}

namespace {
// The channels a unit has: inputs from 0, outputs from DSP_RECORD_INPUTS.
bool bHasChannel(ULONG32 c, ULONG32 ulInputs, ULONG32 ulOutputs) {
  return c >= DSP_RECORD_INPUTS ? c < DSP_RECORD_INPUTS + ulOutputs : c < ulInputs;
}
}  // namespace

void vDSPGainTargets(std::vector<CDeviceGainChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     ULONG32 ulInputs, ULONG32 ulOutputs, ULONG32 ulSelector) {
  for (ULONG32 c = 0; c < DSP_RECORD_CHANNELS; ++c) {
    if (!bHasChannel(c, ulInputs, ulOutputs)) continue;
    if (ulSelector == WALL_GAIN_ITEMS_ALL || (ulSelector == WALL_GAIN_ITEMS_CHANNELS && c >= DSP_RECORD_INPUTS))
      cItems.emplace_back(cMAC, ulType, WALL_TARGET_CHANNEL, c, 0, 0);
  }
  if (ulSelector != WALL_GAIN_ITEMS_ALL && ulSelector != WALL_GAIN_ITEMS_MATRIX) return;
  for (ULONG32 o = 0; o < ulOutputs; ++o)
    for (ULONG32 i = 0; i < ulInputs; ++i) cItems.emplace_back(cMAC, ulType, WALL_TARGET_MATRIX, DSP_RECORD_INPUTS + o, i, 0);
}

void vDSPMuteTargets(std::vector<CDeviceRoutingChangeInfo>& cItems, const CXPMACAddress& cMAC, ULONG32 ulType,
                     ULONG32 ulInputs, ULONG32 ulOutputs) {
  for (ULONG32 c = 0; c < DSP_RECORD_CHANNELS; ++c)
    if (bHasChannel(c, ulInputs, ulOutputs)) cItems.emplace_back(cMAC, ulType, WALL_TARGET_CHANNEL, c, 0, 0);
  for (ULONG32 o = 0; o < ulOutputs; ++o)
    for (ULONG32 i = 0; i < ulInputs; ++i) cItems.emplace_back(cMAC, ulType, WALL_TARGET_MATRIX, DSP_RECORD_INPUTS + o, i, 0);
}

std::string strDSPTargetText(const std::string& strDevice, const SDSPPresetHeader& sHeader, ULONG32 ulChannel,
                             ULONG32 ulMatrixInput, ULONG32 ulKind, const char* pchMatrix, const char* pchInvalid) {
  auto strName = [&sHeader](ULONG32 ul) {
    return ul < DSP_RECORD_CHANNELS ? strFixedName(sHeader.ucChannelNames[ul], DSP_CHANNEL_NAME_SIZE) : std::string();
  };
  std::string str = strDevice + " - ";
  if (ulKind == WALL_TARGET_CHANNEL) return str + strName(ulChannel);
  if (ulKind == WALL_TARGET_MATRIX) return str + strName(ulChannel) + pchMatrix + strName(ulMatrixInput);
  return str + pchInvalid;
}

void vDSPPresetTargets(std::vector<CDevicePresetRecallInfo>& cItems, const CXPMACAddress& cMAC, const UCHAR* pucUsed,
                       ULONG32 ulSlots) {
  if (cMAC.bIsNull()) return;
  for (ULONG32 n = 0; n < ulSlots; ++n)
    if (pucUsed[n] == 1) cItems.emplace_back(cMAC, n);
}

std::string strDSPPresetTargetText(const std::string& strDevice, const UCHAR* pucUsed, const SDSPPresetHeader* psHeaders,
                                   ULONG32 ulSlots, ULONG32 ulSlot) {
  if (ulSlot < ulSlots && pucUsed[ulSlot] == 1)
    return strDevice + " - " + strFixedName(psHeaders[ulSlot].ucPresetName, DSP_PRESET_NAME_SIZE);
  return strDevice + " - Invalid Preset";
}
