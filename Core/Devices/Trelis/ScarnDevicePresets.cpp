// The Scarn preset parameters: store, recall with the slot's recall flags,
// delete, rename, the preset list's rows and selection, the recall flags, and
// the current-preset byte (0-based slot, bit 7 the modified mark, 255 none)
// with the current-settings name built from it.
//
// STORE_PRESET, CLEAR_PRESET and SET_PRESET_NAME name their slot only in the
// payload, so requests for different slots look alike to the queue's repeat
// rule: they are queued kept, and every one reaches the unit.
//
// Locking: m_cMutex is taken around each change of the slots, the current
// settings, the current-preset byte and the queue; panel calls, the
// synchronous redraw and the recall's mute step run with it released.
#include <cstring>
#include <mutex>
#include <string>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPAssert.h"

namespace {

enum : ULONG32 {
  STORE_PRESET_LENGTH = SCARN_PRESET_NAME_SIZE + SCARN_BLOCK_CHANNELS * SCARN_CHANNEL_NAME_SIZE +
                        SCARN_NUM_LINK_BYTES,  // 148
  STORE_PRESET_TIMEOUT_MS = 100,
  // The family's other requests take 50 ms.
  RECALL_PRESET_TIMEOUT_MS = 50,
  CLEAR_PRESET_TIMEOUT_MS = 50,
  SECTION_HEADER = 125,
  ALL_GRAPHS = 0xFFFFFFFF
};

// The "no" flag of recall-flag box 1-3; box 0 is the mute flag.
ULONG32 ulRecallFlagBit(ULONG32 ulFlag) { return 1u << ulFlag; }

}  // namespace

LONG32 CScarnDevice::lCurrentPresetSlot() const {
  const ULONG32 n = m_sDeviceInfo.ucCurrentPreset & SCARN_CURRENT_PRESET_MASK;
  return n < SCARN_MAX_NUM_PRESETS ? static_cast<LONG32>(n) : -1;
}

// --- store, recall, delete ---

void CScarnDevice::vStoreSelectedPreset() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 s = m_ulSelectedPreset;
    if (s >= SCARN_MAX_NUM_PRESETS) return;
    ScarnDeviceMemoryInfo& sSlot = m_sMemoryInfo[s];
    UCHAR auc[8 + STORE_PRESET_LENGTH];
    vXPPutULONG32(auc, s);
    vXPPutULONG32(auc + 4, STORE_PRESET_LENGTH);
    std::memcpy(auc + 8, sSlot.szName, SCARN_PRESET_NAME_SIZE);
    std::memcpy(auc + 8 + SCARN_PRESET_NAME_SIZE, &m_sCurrentMemoryInfo.szChannelNames[0][0],
                sizeof(m_sCurrentMemoryInfo.szChannelNames));
    std::memcpy(auc + 8 + SCARN_PRESET_NAME_SIZE + sizeof(m_sCurrentMemoryInfo.szChannelNames),
                m_sCurrentMemoryInfo.ucLinks, SCARN_NUM_LINK_BYTES);
    m_ucPresetUsed[s] = 1;
    m_cPresetProcObjs[s] = m_cProcObjs;
    // The slot keeps its own name and takes the rest of the current header.
    char szName[SCARN_PRESET_NAME_SIZE];
    std::memcpy(szName, sSlot.szName, sizeof(szName));
    sSlot = m_sCurrentMemoryInfo;
    std::memcpy(sSlot.szName, szName, sizeof(szName));
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, STORE_PRESET, auc, sizeof(auc), STORE_PRESET_TIMEOUT_MS, true);
    m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(s);
  }
  vRedrawPanelAllNow();
}

void CScarnDevice::vRecallSelectedPreset() {
  ULONG32 ulFlags;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 s = m_ulSelectedPreset;
    if (s >= SCARN_MAX_NUM_PRESETS || m_ucPresetUsed[s] != 1) return;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, RECALL_PRESET, &s, 4, RECALL_PRESET_TIMEOUT_MS, false);
    ulFlags = m_sMemoryInfo[s].ulRecallFlags;
    CScarnProcObjs& t = m_cProcObjs;
    const CScarnProcObjs& f = m_cPresetProcObjs.cRead(s);
    const ULONG32 ulInputs = ulGetNumInputChannels();
    const ULONG32 ulOutputs = ulGetNumOutputChannels();
    // Object by object: limiters and DEQ bands keep their reference level,
    // compressors take theirs; the meters stay.
    if (!(ulFlags & SCARN_RECALL_FLAG_NO_INPUTS)) {
      for (ULONG32 i = 0; i < ulInputs; ++i) {
        t.m_cGain[i] = f.m_cGain[i];
        t.m_cDelay[i] = f.m_cDelay[i];
        t.m_cCompressor[i] = f.m_cCompressor[i];
        for (ULONG32 b = 0; b < SCARN_NUM_INPUT_PEQ; ++b) t.m_cInputPEQ[i][b] = f.m_cInputPEQ[i][b];
        t.m_cInputHPF[i] = f.m_cInputHPF[i];
        for (ULONG32 b = 0; b < SCARN_NUM_DEQ; ++b) t.m_cInputDEQ[i][b] = f.m_cInputDEQ[i][b];
      }
    }
    if (!(ulFlags & SCARN_RECALL_FLAG_NO_MATRIX))
      for (ULONG32 o = 0; o < ulOutputs; ++o)
        for (ULONG32 i = 0; i < ulInputs; ++i) t.m_cMatrixGain[i][o] = f.m_cMatrixGain[i][o];
    if (!(ulFlags & SCARN_RECALL_FLAG_NO_OUTPUTS)) {
      for (ULONG32 o = 0; o < ulOutputs; ++o) {
        t.m_cGain[ulInputs + o] = f.m_cGain[ulInputs + o];
        t.m_cDelay[ulInputs + o] = f.m_cDelay[ulInputs + o];
        t.m_cLimiter[o] = f.m_cLimiter[o];
        for (ULONG32 b = 0; b < SCARN_NUM_OUTPUT_PEQ; ++b) t.m_cOutputPEQ[o][b] = f.m_cOutputPEQ[o][b];
        t.m_cOutputHPF[o] = f.m_cOutputHPF[o];
        t.m_cOutputLPF[o] = f.m_cOutputLPF[o];
        for (ULONG32 b = 0; b < SCARN_NUM_DEQ; ++b) t.m_cOutputDEQ[o][b] = f.m_cOutputDEQ[o][b];
      }
    }
    // Names and links come with every recall; the current header keeps its
    // own name and recall flags.
    std::memcpy(m_sCurrentMemoryInfo.szChannelNames, m_sMemoryInfo[s].szChannelNames,
                sizeof(m_sCurrentMemoryInfo.szChannelNames));
    std::memcpy(m_sCurrentMemoryInfo.ucLinks, m_sMemoryInfo[s].ucLinks, SCARN_NUM_LINK_BYTES);
    m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(s);
  }
  // The unit mutes its outputs itself on the recall; the model follows
  // without messages and without marking the preset modified.
  if (ulFlags & SCARN_RECALL_FLAG_MUTE_OUTPUTS)
    vMuteOutputsInModel(ulGetNumInputChannels(), ulGetNumOutputChannels(), m_bUpdatingFromDevice);
  if (CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this)) {
    pcPanel->vRecomputeGraphs(ALL_GRAPHS);
    vRedrawPanelAllNow();
  }
}

void CScarnDevice::vDeleteSelectedPreset() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 s = m_ulSelectedPreset;
    if (s >= SCARN_MAX_NUM_PRESETS) return;
    vQueueClearPreset(s, CLEAR_PRESET_TIMEOUT_MS);
    // The header and settings stay in the model; the list shows "--".
    m_ucPresetUsed[s] = 0;
    if (lCurrentPresetSlot() == static_cast<LONG32>(s)) m_sDeviceInfo.ucCurrentPreset = SCARN_NO_CURRENT_PRESET;
  }
  vRedrawPanelAllNow();
}

// --- names, selection, recall flags ---

void CScarnDevice::vSetPresetName(ULONG32 ulSlot, const std::string& strName) {
  // The slot is the one the rename began on (the index word), which the
  // selection may have left since: that slot's name goes to the unit.
  if (ulSlot >= SCARN_NUM_LISTED_PRESETS) return;
  bool bCurrent;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_sMemoryInfo[ulSlot].vSetName(strName);
    vQueuePresetName(ulSlot);
    bCurrent = lCurrentPresetSlot() == static_cast<LONG32>(ulSlot);
  }
  if (bCurrent && pcGetControlPanel()) vUpdatePanelsForDeviceParameter(SCARN_PARAM_CURRENT_SETTINGS_NAME);
}

void CScarnDevice::vQueuePresetName(ULONG32 ulSlot) {
  if (ulSlot >= SCARN_MAX_NUM_PRESETS) return;
  UCHAR auc[8 + SCARN_PRESET_NAME_SIZE];
  vXPPutULONG32(auc, ulSlot);
  vXPPutULONG32(auc + 4, SCARN_PRESET_NAME_SIZE);
  std::memcpy(auc + 8, m_sMemoryInfo[ulSlot].szName, SCARN_PRESET_NAME_SIZE);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_PRESET_NAME, auc, sizeof(auc), m_ulInternalTimeoutMs, true);
}

void CScarnDevice::vSelectPreset(const CParam* pcParam) {
  XP_ASSERT(pcParam->ulGetParamType() == PARAM_MULTI);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // A selection beyond the slots names none.
  if (pcParam->ulGetValue() < SCARN_MAX_NUM_PRESETS) m_ulSelectedPreset = pcParam->ulGetValue();
}

void CScarnDevice::vSetPresetRecallFlag(ULONG32 ulSlot, ULONG32 ulFlag, bool bOn) {
  if (ulSlot >= SCARN_NUM_LISTED_PRESETS || ulFlag > 3) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (m_ucPresetUsed[ulSlot] == 0) return;
  ULONG32& ul = m_sMemoryInfo[ulSlot].ulRecallFlags;
  // Box 0 is on with the mute flag set, boxes 1-3 with their "no" flag clear.
  const bool bSet = ulFlag == 0 ? bOn : !bOn;
  ul = bSet ? (ul | ulRecallFlagBit(ulFlag)) : (ul & ~ulRecallFlagBit(ulFlag));
}

bool CScarnDevice::bGetPresetRecallFlag(ULONG32 ulSlot, ULONG32 ulFlag) {
  if (ulSlot >= SCARN_NUM_LISTED_PRESETS || ulFlag > 3) return false;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (m_ucPresetUsed[ulSlot] == 0) return false;
  const bool bSet = (m_sMemoryInfo[ulSlot].ulRecallFlags & ulRecallFlagBit(ulFlag)) != 0;
  return ulFlag == 0 ? bSet : !bSet;
}

void CScarnDevice::vWriteRecallFlag(ULONG32 ulSlot, ULONG32 ulFlag, bool bOn) {
  vSetPresetRecallFlag(ulSlot, ulFlag, bOn);
  // The header goes to the unit even when nothing changed, but only for a
  // slot the unit keeps (0-24).
  if (ulSlot >= SCARN_NUM_SAVED_PRESETS) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (CCommsMessage* pcMessage = pcGetPresetSetMessage(ulSlot + 1, SECTION_HEADER)) vAddCommsMessage(pcMessage);
}

// --- the modified mark ---

void CScarnDevice::vSetPresetModified(bool bModified) {
  bool bUpdate;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    UCHAR& uc = m_sDeviceInfo.ucCurrentPreset;
    // No current preset (255, or a slot the unit should not have named)
    // has no mark to set or clear.
    if (lCurrentPresetSlot() < 0) return;
    if (!bModified) {
      uc &= SCARN_CURRENT_PRESET_MASK;
      return;
    }
    if (m_bUpdatingFromDevice || (uc & SCARN_CURRENT_PRESET_MODIFIED)) return;
    uc |= SCARN_CURRENT_PRESET_MODIFIED;
    bUpdate = m_pcControlPanel != nullptr;
  }
  // The routing is called with no mutex held.
  if (bUpdate) vUpdatePanelsForDeviceParameter(SCARN_PARAM_CURRENT_SETTINGS_NAME);
}

// --- reading ---

std::string CScarnDevice::strCurrentSettingsName() {
  const LONG32 n = lCurrentPresetSlot();
  if (n < 0) return std::string();
  std::string str = m_sMemoryInfo[n].strGetName();
  if (m_sDeviceInfo.ucCurrentPreset & SCARN_CURRENT_PRESET_MODIFIED) str = "*" + str;
  return str;
}

CParam CScarnDevice::cGetPresetParameter(const CParamRef& cRef) {
  const ULONG32 i = cRef.ulGetIndex();
  const ULONG32 ulSub = cRef.ulGetSubChannel();
  switch (cRef.ulGetParameter()) {
    case SCARN_PARAM_PRESET_RECALL_FLAG:
      return cDSPBool(cRef, bGetPresetRecallFlag(i, ulSub));
    case SCARN_PARAM_CURRENT_SETTINGS_NAME: {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      return CParam(cRef, strCurrentSettingsName());
    }
    case SCARN_PARAM_PRESET_LIST: {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      if (ulSub == 0 && i == SCARN_PRESET_LIST_SELECTION) return CParam(cRef, m_ulSelectedPreset, PARAM_MULTI);
      // Used flags reach slots 0-24, names the list's 20 rows; beyond them a
      // damaged control reads nothing.
      if (i >= (ulSub != 0 ? static_cast<ULONG32>(SCARN_NUM_SAVED_PRESETS) : static_cast<ULONG32>(SCARN_NUM_LISTED_PRESETS)))
        return CParam();
      return cDSPPresetListEntry(cRef, reinterpret_cast<const UCHAR*>(m_sMemoryInfo[i].szName), m_ucPresetUsed[i] != 0,
                                 SCARN_PRESET_NAME_SIZE);
    }
    default:
      return CParam();
  }
}
