/*
 * Holds the stateless rules behind parameter edits and reads: which restriction bits guard an
 * edit, how an edit spreads over a link group, how header bytes become displayed text, and how
 * command payloads are laid out. Callers pass in the flags, tables and objects, and any locking is
 * theirs. The overloads taking a preset header only pick out its channel table or name field and
 * call the general form, so a rule is changed in one place.
 */
#include "Core/Devices/DSPParams.h"

#include <cstring>

#include "Core/Devices/DSPReports.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/Device.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/ProcObj.h"

namespace {
// Bit numbers of ulRestrictionFlags both families use alike.
enum : ULONG32 {
  // Up to 20 the even numbers are edit bits and the odd number after each is its view bit, which
  // bDSPLockBits derives by adding one. A new entry must keep that pairing or be handled
  // separately, as the phase bits are.
  LOCK_EDIT_INPUT_GAINS = 0,
  LOCK_EDIT_INPUT_EQ = 2,
  LOCK_EDIT_INPUT_DEQ = 4,
  LOCK_EDIT_INPUT_DELAY = 6,
  LOCK_EDIT_INPUT_COMP = 8,
  LOCK_EDIT_MATRIX = 10,
  LOCK_EDIT_OUTPUT_GAINS = 12,
  LOCK_EDIT_OUTPUT_EQ = 14,
  LOCK_EDIT_SIXTEEN = 16,  // Karvo output DEQ, Brumo input graphic EQ
  LOCK_EDIT_OUTPUT_DELAY = 18,
  LOCK_EDIT_OUTPUT_LIMITERS = 20,
  LOCK_VIEW_INPUT_PHASE = 22,
  LOCK_VIEW_OUTPUT_PHASE = 23,
  LOCK_EDIT_OUTPUT_MUTES = 24
};
enum : ULONG32 { METER_FIRST = 7, METER_LEVEL = 7, METER_COMPRESSOR_LEVEL = 10 };
}  // namespace

// The results are bit numbers, not masks, so they must be shifted before they can serve as ulMask
// in bDSPLockOptionSet. When the answer is false neither output is written.
bool bDSPLockBits(ULONG32 ulObject, ULONG32 ulParameter, bool bInput, ULONG32& ulEdit, ULONG32& ulView) {
  switch (ulObject) {
    case DSP_OBJ_GAIN:
      // Polarity returns early because the +1 below would turn input bit 22 into 23, the output
      // polarity bit.
      if (ulParameter == GAINOBJ_PARAM_FLAG1) {
        ulEdit = ulView = bInput ? LOCK_VIEW_INPUT_PHASE : LOCK_VIEW_OUTPUT_PHASE;
        return true;
      }
      // Only outputs have a mute bit of their own; an input mute is guarded by the input gain bit.
      ulEdit = bInput ? LOCK_EDIT_INPUT_GAINS
                      : ulParameter == GAINOBJ_PARAM_FLAG0 ? LOCK_EDIT_OUTPUT_MUTES : LOCK_EDIT_OUTPUT_GAINS;
      break;
    case DSP_OBJ_MATRIX:
      ulEdit = LOCK_EDIT_MATRIX;
      break;
    case DSP_OBJ_DELAY:
      ulEdit = bInput ? LOCK_EDIT_INPUT_DELAY : LOCK_EDIT_OUTPUT_DELAY;
      break;
    case DSP_OBJ_FILTER:
      ulEdit = bInput ? LOCK_EDIT_INPUT_EQ : LOCK_EDIT_OUTPUT_EQ;
      break;
    case DSP_OBJ_LIMITER:
      ulEdit = LOCK_EDIT_OUTPUT_LIMITERS;
      break;
    case DSP_OBJ_COMPRESSOR:
      ulEdit = LOCK_EDIT_INPUT_COMP;
      break;
    case DSP_OBJ_DEQ:
      ulEdit = bInput ? LOCK_EDIT_INPUT_DEQ : LOCK_EDIT_SIXTEEN;
      break;
    case DSP_OBJ_GEQ:
      ulEdit = LOCK_EDIT_SIXTEEN;
      break;
    default:
      return false;
  }
  // For example, an output filter gives edit bit 14 and view bit 15, and an output mute gives 24
  // and 25.
  ulView = ulEdit + 1;
  return true;
}

// Both conditions are needed: with no PIN bits set, the restriction flags have no effect even in
// restricted-panel mode.
bool bDSPRestricted(ULONG32 ulLockCode) {
  return (ulLockCode & DSP_LOCK_PIN_MASK) != 0 && (ulLockCode & DSP_LOCK_RESTRICTED_PANEL) != 0;
}

bool bDSPLockOptionSet(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags, ULONG32 ulMask) {
  return bDSPRestricted(ulLockCode) && (ulRestrictionFlags & ulMask) != 0;
}

bool bDSPEditSpreads(ULONG32 ulObject, ULONG32 ulParameter) {
  return !(ulObject == DSP_OBJ_GAIN && (ulParameter == GAINOBJ_PARAM_FLAG0 || ulParameter == GAINOBJ_PARAM_FLAG1));
}

// Walks the group once. The addressed channel is edited even when the parameter does not spread;
// the other channels are then skipped.
CCommsMessage* pcDSPSpreadEdit(const CParam* pcParam, const std::vector<ULONG32>& cChannels,
                               const std::function<CProcObj*(const CParamRef&)>& fnObject,
                               std::vector<CParam>& cLinked) {
  const CParamRef& cRef = pcParam->cGetParamRef();
  const ULONG32 c = cRef.ulGetChannel();
  const bool bSpread = bDSPEditSpreads(cRef.ulGetObject(), cRef.ulGetParameter());
  CCommsMessage* pcMessage = nullptr;
  for (ULONG32 k : cChannels) {
    if (k == c) {
      if (CProcObj* pcObject = fnObject(cRef)) {
        // If the list names the addressed channel twice, the earlier message is freed here and the
        // last one is returned.
        delete pcMessage;
        pcMessage = pcObject->pcSetParameter(pcParam, true);
      }
    } else if (bSpread) {
      CParam cCopy = *pcParam;
      // The copy is readdressed before the lookup, so fnObject finds the linked channel's object
      // and the panels later get the right channel.
      cCopy.pcGetParamRef()->vSetChannel(k);
      if (CProcObj* pcObject = fnObject(cCopy.cGetParamRef())) {
        delete pcObject->pcSetParameter(&cCopy, false);
        // Reached only when the object exists, so cLinked lists just the edits that were really
        // applied.
        cLinked.push_back(cCopy);
      }
    }
  }
  return pcMessage;
}

CParam cDSPBool(const CParamRef& cRef, bool b) { return CParam(cRef, b ? 1u : 0u, PARAM_BOOL); }

CParam cDSPPresetListEntry(const CParamRef& cRef, const UCHAR* pucSlotName, bool bUsed, ULONG32 ulNameSize) {
  if (cRef.ulGetSubChannel() != 0) return cDSPBool(cRef, bUsed);
  // Checked before the name is read, so whatever an unused slot's name field holds is not
  // displayed.
  if (!bUsed) return CParam(cRef, std::string("--"));
  return CParam(cRef, strFixedName(pucSlotName, ulNameSize));
}

CParam cDSPPresetListEntry(const CParamRef& cRef, const SDSPPresetHeader& sSlot, bool bUsed) {
  return cDSPPresetListEntry(cRef, sSlot.ucPresetName, bUsed);
}

bool bDSPRecallOption(ULONG32 ulRecallFlags, ULONG32 ulOption) {
  if (ulOption > 4) return false;
  const bool bSet = (ulRecallFlags & (1u << ulOption)) != 0;
  // Options 0 to 3 are stored inverted. With flags 0x12, option 0 reads true, option 1 false and
  // option 4 true.
  return ulOption == 4 ? bSet : !bSet;
}

// The inverse of bDSPRecallOption, so the two must change together. Ticking option 2 on flags 0x04
// clears the bit and gives 0x00; ticking option 4 on 0x00 gives 0x10.
void vDSPSetRecallOption(ULONG32& ulRecallFlags, ULONG32 ulOption, bool bTicked) {
  if (ulOption > 4) return;
  const ULONG32 ulBit = 1u << ulOption;
  const bool bSet = ulOption == 4 ? bTicked : !bTicked;
  ulRecallFlags = bSet ? (ulRecallFlags | ulBit) : (ulRecallFlags & ~ulBit);
}

std::string strDSPLinkedNames(const SDSPChannelTable& sTable, ULONG32 ulChannel) {
  std::string str;
  for (ULONG32 k : cDSPLinkGroup(sTable, ulChannel)) {
    if (!str.empty()) str += " \\ ";
    // Name fields lie end to end at a fixed size, so channel k starts at k times that size.
    str += strFixedName(sTable.pucNames + k * DSP_CHANNEL_NAME_SIZE, DSP_CHANNEL_NAME_SIZE);
  }
  return str;
}

std::string strDSPLinkedNames(const SDSPPresetHeader& sHeader, ULONG32 ulChannel) {
  return strDSPLinkedNames(sDSPChannelTable(sHeader), ulChannel);
}

// Only ulChannel's mask is read, so the answer can differ with the arguments swapped if the two
// masks disagree.
bool bDSPLinkedWith(const SDSPChannelTable& sTable, ULONG32 ulChannel, ULONG32 ulActive) {
  if (ulChannel >= sTable.ulChannels || ulActive >= sTable.ulChannels) return false;
  if (ulChannel == ulActive) return true;
  const bool bSameSide = (ulChannel < sTable.ulFirstOutput) == (ulActive < sTable.ulFirstOutput);
  // Mask bits count from 0 on each side: with the first output at 4, channel 6 is bit 2.
  const ULONG32 ulBit = ulActive < sTable.ulFirstOutput ? ulActive : ulActive - sTable.ulFirstOutput;
  // The width check comes before the shift, which must stay below the width of the mask.
  return bSameSide && ulBit < sTable.ulLinkMaskBits() && ((sTable.ulLinkMask(ulChannel) >> ulBit) & 1u) != 0;
}

bool bDSPLinkedWith(const SDSPPresetHeader& sHeader, ULONG32 ulChannel, ULONG32 ulActive) {
  return bDSPLinkedWith(sDSPChannelTable(sHeader), ulChannel, ulActive);
}

std::string strDSPCurrentPresetName(UCHAR ucCurrentPreset, ULONG32 ulSlots,
                                    const std::function<const UCHAR*(ULONG32)>& fnSlotName) {
  // 0x83 means slot index 2, modified, and gives "*" plus its name. 0x80 has number 0 and gives an
  // empty string despite the modified bit.
  const ULONG32 n = ucCurrentPreset & 0x7F;
  if (n == 0 || n > ulSlots) return std::string();
  std::string str = strFixedName(fnSlotName(n - 1), DSP_PRESET_NAME_SIZE);
  if (ucCurrentPreset & 0x80) str = "*" + str;
  return str;
}

std::string strDSPCurrentPresetName(UCHAR ucCurrentPreset, const SDSPPresetHeader* psSlots, ULONG32 ulSlots) {
  return strDSPCurrentPresetName(ucCurrentPreset, ulSlots,
                                 [psSlots](ULONG32 n) -> const UCHAR* { return psSlots[n].ucPresetName; });
}

bool bDSPOfflineMeter(ULONG32 ulObject, LONG32& lValue) {
  if (ulObject < METER_FIRST || ulObject > METER_COMPRESSOR_LEVEL) return false;
  // Values are in hundredths of a dB, so -20000 is -200 dB. Object words 7 and 10 are levels; 8
  // and 9 are gain reductions and read 0.
  lValue = ulObject == METER_LEVEL || ulObject == METER_COMPRESSOR_LEVEL ? -20000 : 0;
  return true;
}

std::vector<UCHAR> cDSPChannelNamesPayload(const SDSPChannelTable& sTable, UCHAR ucRoutingMode) {
  const ULONG32 ulNames = sTable.ulChannels * DSP_CHANNEL_NAME_SIZE;
  std::vector<UCHAR> c(4 + ulNames + 1);
  // The length word counts the names and the routing byte but not itself: 145 in a 149-byte
  // payload.
  vXPPutULONG32(c.data(), ulNames + 1);
  std::memcpy(c.data() + 4, sTable.pucNames, ulNames);
  c.back() = ucRoutingMode;
  return c;
}

std::vector<UCHAR> cDSPLinkMasksPayload(const SDSPChannelTable& sTable) {
  // A table with word masks sends four bytes per channel; otherwise its byte masks are copied as
  // they are.
  if (!sTable.pulLinkMasks) return std::vector<UCHAR>(sTable.pucLinkMasks, sTable.pucLinkMasks + sTable.ulChannels);
  std::vector<UCHAR> c(4 * sTable.ulChannels);
  for (ULONG32 n = 0; n < sTable.ulChannels; ++n) vXPPutULONG32(c.data() + 4 * n, sTable.pulLinkMasks[n]);
  return c;
}

void vDSPChannelNamesPayload(const SDSPPresetHeader& sHeader, UCHAR (&auc)[DSP_CHANNEL_NAMES_PAYLOAD]) {
  const std::vector<UCHAR> c = cDSPChannelNamesPayload(sDSPChannelTable(sHeader), sHeader.ucRoutingMode);
  // Copies the full array size, so the header's table must yield at least
  // DSP_CHANNEL_NAMES_PAYLOAD bytes.
  std::memcpy(auc, c.data(), sizeof(auc));
}

void vDSPPresetNamePayload(ULONG32 ulSlot, const UCHAR* pucSlotName, UCHAR (&auc)[DSP_PRESET_NAME_PAYLOAD]) {
  vXPPutULONG32(auc, ulSlot);
  vXPPutULONG32(auc + 4, DSP_PRESET_NAME_SIZE);
  // The whole fixed-size field is copied, including whatever follows the name's end.
  std::memcpy(auc + 8, pucSlotName, DSP_PRESET_NAME_SIZE);
}

void vDSPPresetNamePayload(ULONG32 ulSlot, const SDSPPresetHeader& sSlot, UCHAR (&auc)[DSP_PRESET_NAME_PAYLOAD]) {
  vDSPPresetNamePayload(ulSlot, sSlot.ucPresetName, auc);
}

void vDSPWallPanelGainsHead(ULONG32 ulType, const CXPMACAddress& cMAC, ULONG32 ulGains, UCHAR* puc) {
  // Clears the head and the gains together, so it must run before any gain is written; gains not
  // filled in later stay zero.
  std::memset(puc, 0, 16 + 4 * static_cast<size_t>(ulGains));
  vXPPutULONG32(puc, ulType);
  const UCHAR* m = cMAC.m_ucAddress;
  // The first address byte lands lowest: 00 11 22 33 44 55 becomes 0x33221100 and 0x5544. The cast
  // keeps a fourth byte of 0x80 or more from being shifted into the sign bit of an int.
  vXPPutULONG32(puc + 4, m[0] | (m[1] << 8) | (m[2] << 16) | (static_cast<ULONG32>(m[3]) << 24));
  vXPPutULONG32(puc + 8, m[4] | (m[5] << 8));
  vXPPutULONG32(puc + 12, ulGains);
}

void vDSPWallPanelGainsHead(ULONG32 ulType, const CXPMACAddress& cMAC, UCHAR (&auc)[DSP_WALL_PANEL_GAINS_SIZE]) {
  // (192 - 16) / 4 gives 44 gains: 12 channel gains and 32 crosspoints.
  vDSPWallPanelGainsHead(ulType, cMAC, (DSP_WALL_PANEL_GAINS_SIZE - 16) / 4, auc);
}
