// Karvo preset slots, the family's device files, locking and the start of a
// firmware upgrade.
//
// Every file load reads the whole file into scratch records and checks them
// before anything of the device changes: a truncated or damaged file, or one
// of another version, changes nothing.
#include <cstdio>
#include <cstring>
#include <memory>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/KarvoGlue.h"
#include "Core/FirmwareImage.h"
#include "Core/LockedPresetPassword.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"
#include "Core/XPString.h"
#include "Core/XPTrace.h"

namespace {

enum : ULONG32 { KARVO_FILE_VERSION = 1, KARVO_FIRMWARE_BLOCK = 512 };


const char* const LIBRARY_CORRUPT = "Load Failed - Library file corrupt";
const char* const SETTINGS_CORRUPT = "Load Failed - Settings file corrupt";
const char* const UNKNOWN_VERSION = "Load Failed - Unrecognised file version";
const char* const LOCKED_FIRMWARE =
    "Cannot load locked settings into this firmware version - update firmware to latest version";
// The message of a failed save: why the file could not be replaced.
std::string strSaveFailed(EXPFileFailure e) { return std::string("Save Failed - ") + pchXPFileFailureText(e); }

// The objects of one output in the order of an output-channel file.
template <class F>
void vForOutputObjects(CKarvoProcObjs& s, ULONG32 o, F f) {
  f(s.m_cGain[KARVO_MAX_INPUTS + o]);
  f(s.m_cDelay[KARVO_MAX_INPUTS + o]);
  f(s.m_cLimiter[o]);
  for (CFilterObj& c : s.m_cOutputPEQ[o]) f(c);
  f(s.m_cOutputHPF[o]);
  f(s.m_cOutputLPF[o]);
  for (CDEQObj& c : s.m_cOutputDEQ[o]) f(c);
}

}  // namespace

// --- preset slots ---

void CKarvoDevice::vStorePreset(ULONG32 n) {
  if (n >= KARVO_MAX_NUM_PRESETS) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    KarvoDeviceMemoryInfo& sSlot = m_sPresetMemoryInfo[n];
    UCHAR auc[229] = {};
    vXPPutULONG32(auc, n);
    vXPPutULONG32(auc + 4, 221);
    std::memcpy(auc + 8, sSlot.ucPresetName, KARVO_PRESET_NAME_SIZE);
    std::memcpy(auc + 72, m_sCurrentMemoryInfo.ucChannelNames, KARVO_NUM_CHANNELS * KARVO_CHANNEL_NAME_SIZE);
    std::memcpy(auc + 216, m_sCurrentMemoryInfo.ucLinkMask, KARVO_NUM_CHANNELS);
    auc[228] = m_sCurrentMemoryInfo.ucRoutingMode;
    m_ucPresetUsed[n] = 1;
    m_cPresetProcObjs[n] = m_cCurrentProcObjs;
    UCHAR aucName[KARVO_PRESET_NAME_SIZE];
    std::memcpy(aucName, sSlot.ucPresetName, sizeof(aucName));
    const ULONG32 ulRecallFlags = sSlot.ulRecallFlags;
    sSlot = m_sCurrentMemoryInfo;
    std::memcpy(sSlot.ucPresetName, aucName, sizeof(aucName));
    sSlot.ulRecallFlags = ulRecallFlags;
    // The stored copy has the EQ as it was before a channel's bypass switch.
    for (ULONG32 c = 0; c < KARVO_NUM_CHANNELS; ++c) {
      if (!m_bEQBypassed[c]) continue;
      const bool bInput = c < KARVO_MAX_INPUTS;
      const ULONG32 ulBands = bInput ? KARVO_NUM_INPUT_PEQ : KARVO_NUM_OUTPUT_PEQ;
      for (ULONG32 b = 0; b < ulBands; ++b) {
        CFilterObj& cBand = bInput ? m_cPresetProcObjs[n].m_cInputPEQ[c][b]
                                   : m_cPresetProcObjs[n].m_cOutputPEQ[c - KARVO_MAX_INPUTS][b];
        cBand.m_ucBypass = (m_ulEQBypassMask[c] & (1u << b)) ? 0 : 1;
      }
    }
    // Stores of different slots look alike to the repeat rule: each is kept.
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, STORE_PRESET, auc, sizeof(auc), m_pvExternalLink ? 2000 : 100, true);
    m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(n + 1);
  }
  vRedrawPanelAllNow();
}

void CKarvoDevice::vStoreSelectedPreset() { vStorePreset(m_ulSelectedPreset); }

void CKarvoDevice::vDeleteSelectedPreset() {
  bool bUpdate;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 s = m_ulSelectedPreset;
    if (s >= KARVO_MAX_NUM_PRESETS) return;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, CLEAR_PRESET, &s, 4, m_pvExternalLink ? 2000 : 100, true);
    m_ucPresetUsed[s] = 0;
    char szName[KARVO_PRESET_NAME_SIZE];
    std::snprintf(szName, sizeof(szName), "Preset %u", static_cast<unsigned>(s + 1));
    vKarvoPutName(m_sPresetMemoryInfo[s].ucPresetName, KARVO_PRESET_NAME_SIZE, szName);
    m_sPresetMemoryInfo[s].ulRecallFlags = 0;
    if ((m_sDeviceInfo.ucCurrentPreset & 0x7F) == s + 1) m_sDeviceInfo.ucCurrentPreset = 0;
    bUpdate = m_pcControlPanel != nullptr;
  }
  if (bUpdate) {
    CParam cText = cGetParameter(CParamRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, 0, KARVO_PARAM_CURRENT_PRESET_TEXT));
    std::vector<CXPRect> cRects;
    m_pcCore->vUpdatePanelsForParameter(&cText, cRects, nullptr);
  }
  vRedrawPanelAllNow();
}

void CKarvoDevice::vToggleSampleRate() {
  ULONG32 ulRate;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    ulRate = m_sDeviceInfo.ulSampleRate == 48000 ? 96000 : 48000;
    m_sDeviceInfo.ulSampleRate = ulRate;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_SAMPLE_RATE, &ulRate, 4, KARVO_PRESET_TIMEOUT_MS, false);
  }
  vSetPanelSampleRate(ulRate);
  vRedrawPanelAllNow();
}

void CKarvoDevice::vResetCurrentSettings() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vSetDefaultSettings(m_cCurrentProcObjs, m_sCurrentMemoryInfo, "Current Settings");
    std::memset(m_bEQBypassed, 0, sizeof(m_bEQBypassed));
    std::memset(m_ulEQBypassMask, 0, sizeof(m_ulEQBypassMask));
    for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) m_cCurrentProcObjs.m_cGain[KARVO_MAX_INPUTS + o].m_ucFlags |= 0x1;
    for (ULONG32 ulSection : {3u, static_cast<ULONG32>(KARVO_SECTION_HEADER), 0u, 1u, 2u})
      vAddCommsMessage(pcGetPresetSetMessage(0, ulSection));
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  vRecomputePanelGraphs(KARVO_GRAPH_ALL);
  vRedrawPanelAllNow();
}

// The wizard sets its mode's crosspoints itself; once it is closed a
// crosspoint edit drops a crossover mode to Free Routing again.
void CKarvoDevice::vShowRoutingWizard() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_bRoutingWizardOpen = true;
  }
  m_pcCore->vChangeDeviceSettings(this, [this] { KarvoGlue::ulRunRoutingWizard(this); });
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bRoutingWizardOpen = false;
}

void CKarvoDevice::vResetPEQ() {
  const ULONG32 c = m_ulActiveChannel;
  if (c >= ulGetNumChannels()) return;
  const bool bInput = c < KARVO_MAX_INPUTS;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 j : cLinkGroup(c)) {
      const ULONG32 ulBands = bInput ? KARVO_NUM_INPUT_PEQ : KARVO_NUM_OUTPUT_PEQ;
      for (ULONG32 b = 0; b < ulBands; ++b) {
        CFilterObj& cBand =
            bInput ? m_cCurrentProcObjs.m_cInputPEQ[j][b] : m_cCurrentProcObjs.m_cOutputPEQ[j - KARVO_MAX_INPUTS][b];
        if (cBand.m_ucLock & 0x80) continue;
        cBand.vSetDefaultsAtFreq(g_aulPEQFrequencies[b]);
      }
    }
    if (bInput) {
      vAddCommsMessage(pcGetPresetSetMessage(0, KARVO_SECTION_INPUTS));
    } else {
      vAddCommsMessage(pcGetPresetSetMessage(0, KARVO_SECTION_OUTPUTS_1_4));
      vAddCommsMessage(pcGetPresetSetMessage(0, KARVO_SECTION_OUTPUTS_5_8));
    }
  }
  vRecomputePanelGraphs(KARVO_GRAPH_PEQ);
  vRedrawPanelAllNow();
}

// --- library ---

bool CKarvoDevice::bWriteImage(const std::wstring& strPath, const std::string& strImage) {
  // The image already starts with the archive's own version word.
  CXPArchive cArchive(strPath, CXPArchive::store);
  cArchive.vWrite(strImage.data() + 4, static_cast<ULONG32>(strImage.size() - 4));
  if (!cArchive.bClose()) {
    vWarn(strSaveFailed(cArchive.eGetFileFailure()));
    return false;
  }
  return true;
}

bool CKarvoDevice::vLoadLibrary(const std::wstring& strPath) {
  // Pass 1: the whole file into scratch, checked.
  struct SScratch {
    UCHAR aucUsed[KARVO_MAX_NUM_PRESETS] = {};
    KarvoDeviceMemoryInfo asInfo[KARVO_NUM_SAVED_PRESETS];
    CKarvoProcObjs acObjs[KARVO_NUM_SAVED_PRESETS];
  };
  std::unique_ptr<SScratch> p(new SScratch);
  for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS; ++n) vSetDefaultSettings(p->acObjs[n], p->asInfo[n], "Name");
  bool bLockedFirmwareNow;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    bLockedFirmwareNow = bLockedFirmware();
  }
  {
    CXPArchive cArchive(strPath, CXPArchive::load);
    LONG32 lVersion = 0;
    cArchive >> lVersion;
    if (cArchive.bFailed()) {
      vWarn(LIBRARY_CORRUPT);
      return false;
    }
    if (lVersion != static_cast<LONG32>(KARVO_FILE_VERSION)) {
      vWarn(UNKNOWN_VERSION);
      return false;
    }
    cArchive.vRead(p->aucUsed, KARVO_MAX_NUM_PRESETS);
    for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS && !cArchive.bFailed(); ++n) {
      p->asInfo[n].vXPSerialise(&cArchive);
      p->acObjs[n].vXPSerialise(&cArchive);
    }
    if (cArchive.bFailed()) {
      vWarn(LIBRARY_CORRUPT);
      return false;
    }
    for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS; ++n) {
      if (p->aucUsed[n] == 0) continue;
      if (!p->acObjs[n].bIsValid()) {
        vWarn(LIBRARY_CORRUPT);
        return false;
      }
      if (p->acObjs[n].bAnyLocked() && bLockedFirmwareNow) {
        vWarn(LOCKED_FIRMWARE);
        return false;
      }
    }
  }
  // Pass 2: store and send.
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    std::memcpy(m_ucPresetUsed, p->aucUsed, KARVO_MAX_NUM_PRESETS);
    ULONG32 ulUsed = 0;
    for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS; ++n)
      if (m_ucPresetUsed[n] == 1) ++ulUsed;
    // Only slots 0-29 are sent: the progress counts their four sections.
    m_sLoadLibraryInfo.ulExpectedReplies = 4 * ulUsed;
    m_sLoadLibraryInfo.ulReceivedReplies = 0;
    for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS; ++n) {
      m_sPresetMemoryInfo[n] = p->asInfo[n];
      m_cPresetProcObjs[n] = p->acObjs[n];
      if (m_ucPresetUsed[n] == 1) {
        for (ULONG32 ulSection : {static_cast<ULONG32>(KARVO_SECTION_HEADER), 0u, 1u, 2u, 3u})
          vAddCommsMessage(pcGetPresetSetMessage(n + 1, ulSection));
      } else {
        vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, CLEAR_PRESET, &n, 4, m_pvExternalLink ? 2000 : 100, true);
      }
    }
  }
  vRedrawPanelAllNow();
  return true;
}

bool CKarvoDevice::vSaveLibrary(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CXPArchive cImage(&strImage);
    cImage << static_cast<LONG32>(KARVO_FILE_VERSION);
    cImage.vWrite(m_ucPresetUsed, KARVO_MAX_NUM_PRESETS);
    for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS; ++n) {
      m_sPresetMemoryInfo[n].vXPSerialise(&cImage);
      m_cPresetProcObjs[n].vXPSerialise(&cImage);
    }
  }
  return bWriteImage(strPath, strImage);
}

// --- preset files ---

bool CKarvoDevice::bReadPresetFile(const std::wstring& strPath, bool bLocked, KarvoDeviceMemoryInfo& sInfo,
                                   CKarvoProcObjs& cObjs, LONG32* plVersion, std::string* pstrPasswordField,
                                   std::string& strError) {
  vSetDefaultSettings(cObjs, sInfo, "Name");
  CXPArchive cArchive(strPath, CXPArchive::load);
  if (bLocked) {
    LONG32 lVersion = 0;
    cArchive >> lVersion;
    if (!cArchive.bFailed() && lVersion != static_cast<LONG32>(LOCKED_PRESET_FILE_VERSION_BASE64) &&
        lVersion != static_cast<LONG32>(LOCKED_PRESET_FILE_VERSION_DIGEST)) {
      strError = UNKNOWN_VERSION;
      return false;
    }
    CXPString strField;
    strField.vXPSerialise(&cArchive);
    // A version 1 field that is not Base64 would open with an empty password.
    if (!cArchive.bFailed() && !bIsWellFormedLockedPresetPasswordField(static_cast<ULONG32>(lVersion),
                                                                       strField.strGetString())) {
      strError = SETTINGS_CORRUPT;
      return false;
    }
    if (plVersion) *plVersion = lVersion;
    if (pstrPasswordField) *pstrPasswordField = strField.strGetString();
  }
  sInfo.vXPSerialise(&cArchive);
  cObjs.vXPSerialise(&cArchive);
  if (cArchive.bFailed() || !cObjs.bIsValid()) {
    strError = SETTINGS_CORRUPT;
    return false;
  }
  return true;
}

void CKarvoDevice::vCommitLoadedPreset(const KarvoDeviceMemoryInfo& sInfo, const CKarvoProcObjs& cObjs,
                                       bool bClearLocks) {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_sCurrentMemoryInfo = sInfo;
    m_cCurrentProcObjs = cObjs;
    if (bClearLocks) m_cCurrentProcObjs.vClearLocks();
    std::memset(m_bEQBypassed, 0, sizeof(m_bEQBypassed));
    std::memset(m_ulEQBypassMask, 0, sizeof(m_ulEQBypassMask));
    vSendPreset(0);
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  vRecomputePanelGraphs(KARVO_GRAPH_ALL);
  vRedrawPanelAllNow();
}

bool CKarvoDevice::vLoadPreset(const std::wstring& strPath) {
  KarvoDeviceMemoryInfo sInfo;
  CKarvoProcObjs cObjs;
  std::string strError;
  if (!bReadPresetFile(strPath, false, sInfo, cObjs, nullptr, nullptr, strError)) {
    vWarn(strError);
    return false;
  }
  vCommitLoadedPreset(sInfo, cObjs, false);
  return true;
}

bool CKarvoDevice::vLoadLockedPreset(const std::wstring& strPath) {
  KarvoDeviceMemoryInfo sInfo;
  CKarvoProcObjs cObjs;
  std::string strError;
  if (!bReadPresetFile(strPath, true, sInfo, cObjs, nullptr, nullptr, strError)) {
    vWarn(strError);
    return false;
  }
  vCommitLoadedPreset(sInfo, cObjs, false);
  return true;
}

bool CKarvoDevice::bLoadLockedPresetWithPassword(const std::wstring& strPath, const std::string& strPassword) {
  KarvoDeviceMemoryInfo sInfo;
  CKarvoProcObjs cObjs;
  LONG32 lVersion = 0;
  std::string strField, strError;
  if (!bReadPresetFile(strPath, true, sInfo, cObjs, &lVersion, &strField, strError)) return false;
  if (!bCheckLockedPresetPassword(static_cast<ULONG32>(lVersion), strField, strPassword)) return false;
  vCommitLoadedPreset(sInfo, cObjs, true);
  return true;
}

bool CKarvoDevice::vSavePreset(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CXPArchive cImage(&strImage);
    m_sCurrentMemoryInfo.vXPSerialise(&cImage);
    m_cCurrentProcObjs.vXPSerialise(&cImage);
  }
  return bWriteImage(strPath, strImage);
}

bool CKarvoDevice::vWriteLockedPresetFile(const std::wstring& strPath, const CKarvoProcObjs& cObjs,
                                          const KarvoDeviceMemoryInfo& sInfo, const std::string& strPassword) {
  const std::string strField = strMakeLockedPresetPasswordField(strPassword);
  if (strField.empty()) {
    vWarn(strSaveFailed(EXPFileFailure::failed));
    return false;
  }
  std::string strImage;
  {
    CXPArchive cImage(&strImage);
    cImage << static_cast<LONG32>(LOCKED_PRESET_FILE_VERSION_DIGEST);
    CXPString(strField).vXPSerialise(&cImage);
    KarvoDeviceMemoryInfo sCopy = sInfo;
    CKarvoProcObjs cCopy = cObjs;
    sCopy.vXPSerialise(&cImage);
    cCopy.vXPSerialise(&cImage);
  }
  return bWriteImage(strPath, strImage);
}

// --- output-channel files ---

bool CKarvoDevice::vSaveOutputChannel(ULONG32 ulChannel, const std::wstring& strPath) {
  if (ulChannel < KARVO_MAX_INPUTS || ulChannel >= ulGetNumChannels()) return false;
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CXPArchive cImage(&strImage);
    cImage << static_cast<LONG32>(KARVO_FILE_VERSION);
    vForOutputObjects(m_cCurrentProcObjs, ulChannel - KARVO_MAX_INPUTS, [&cImage](auto& c) { c.vXPSerialise(&cImage); });
  }
  return bWriteImage(strPath, strImage);
}

bool CKarvoDevice::vLoadOutputChannel(ULONG32 ulChannel, const std::wstring& strPath) {
  if (ulChannel < KARVO_MAX_INPUTS || ulChannel >= ulGetNumChannels()) return false;
  const ULONG32 ulOutput = ulChannel - KARVO_MAX_INPUTS;
  // Scratch objects with this type's reference levels: the records check
  // and repair their thresholds against them (an assignment would keep a
  // fresh block's zero levels).
  std::unique_ptr<CKarvoProcObjs> pcScratch(new CKarvoProcObjs);
  {
    KarvoDeviceMemoryInfo sUnused;
    vSetDefaultSettings(*pcScratch, sUnused, "Name");
  }
  {
    CXPArchive cArchive(strPath, CXPArchive::load);
    LONG32 lVersion = 0;
    cArchive >> lVersion;
    if (!cArchive.bFailed() && lVersion != static_cast<LONG32>(KARVO_FILE_VERSION)) {
      vWarn(UNKNOWN_VERSION);
      return false;
    }
    vForOutputObjects(*pcScratch, ulOutput, [&cArchive](auto& c) { c.vXPSerialise(&cArchive); });
    bool bValid = !cArchive.bFailed();
    if (bValid) vForOutputObjects(*pcScratch, ulOutput, [&bValid](auto& c) { bValid = bValid && c.bIsValid(); });
    if (!bValid) {
      vWarn(SETTINGS_CORRUPT);
      return false;
    }
  }
  std::vector<ULONG32> cOutputs;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 j : cLinkGroup(ulChannel)) {
      if (j >= ulGetNumChannels()) continue;
      const ULONG32 o = j - KARVO_MAX_INPUTS;
      cOutputs.push_back(o);
      CKarvoProcObjs& s = m_cCurrentProcObjs;
      s.m_cGain[j] = pcScratch->m_cGain[ulChannel];
      s.m_cDelay[j] = pcScratch->m_cDelay[ulChannel];
      s.m_cLimiter[o] = pcScratch->m_cLimiter[ulOutput];
      for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) s.m_cOutputPEQ[o][b] = pcScratch->m_cOutputPEQ[ulOutput][b];
      s.m_cOutputHPF[o] = pcScratch->m_cOutputHPF[ulOutput];
      s.m_cOutputLPF[o] = pcScratch->m_cOutputLPF[ulOutput];
      for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b) s.m_cOutputDEQ[o][b] = pcScratch->m_cOutputDEQ[ulOutput][b];
    }
  }
  // Every output written, the first included, so the group stays alike.
  vClampCrossoverTypes(cOutputs);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 ulSection : {1u, 2u, 3u}) vAddCommsMessage(pcGetPresetSetMessage(0, ulSection));
  }
  vRedrawPanelAllNow();
  return true;
}

ULONG32 CKarvoDevice::ulGetLoadProgressPercent() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const LoadLibraryInfo& s = m_sLoadLibraryInfo;
  if (s.ulExpectedReplies == 0) return 100;
  const ULONG32 ulDone = s.ulReceivedReplies < s.ulExpectedReplies ? s.ulReceivedReplies : s.ulExpectedReplies;
  return ulDone * 100 / s.ulExpectedReplies;
}

// --- locking ---

void CKarvoDevice::vLockDevice(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) {
  m_pcCore->vClearUndoRedo();
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_LOCK_CODE, &ulLockCode, 4, KARVO_PRESET_TIMEOUT_MS, false);
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_LOCK_FLAGS, &ulRestrictionFlags, 4, KARVO_PRESET_TIMEOUT_MS, false);
    m_sDeviceInfo.ulLockCode = ulLockCode;
    m_sDeviceInfo.ulRestrictionFlags = ulRestrictionFlags;
    vXPTrace("CKarvoDevice::vLockDevice lock flags = %x\n", static_cast<unsigned>(ulRestrictionFlags));
  }
  if (m_pcControlPanel) {
    m_pcControlPanel->vLayOut();
    vShowPanelPage(m_ulPanelPage);
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  }
  m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_TOOLBAR);
}

void CKarvoDevice::vUnlockDevice() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_sDeviceInfo.ulLockCode &= ~KARVO_LOCK_PIN_MASK;
    const ULONG32 ulCode = m_sDeviceInfo.ulLockCode;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_LOCK_CODE, &ulCode, 4, KARVO_PRESET_TIMEOUT_MS, false);
  }
  if (m_pcControlPanel) {
    m_pcControlPanel->vLayOut();
    vShowPanelPage(m_ulPanelPage);
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  }
}

void CKarvoDevice::vRunLockFlow() {
  ULONG32 ulCode, ulFlags;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    ulCode = m_sDeviceInfo.ulLockCode;
    ulFlags = m_sDeviceInfo.ulRestrictionFlags;
  }
  if ((ulCode & KARVO_LOCK_PIN_MASK) != 0) {
    SPinDialogSetup s;
    s.strPrompt = "Enter PIN to unlock device";
    ULONG32 ulIgnored = ulFlags;
    const ULONG32 ulAnswer = KarvoGlue::ulRunPinDialog(this, s, &ulIgnored);
    if (ulAnswer == PIN_DIALOG_CANCELLED) return;
    if ((ulAnswer & KARVO_LOCK_PIN_MASK) != (ulCode & KARVO_LOCK_PIN_MASK)) {
      vWarn("Wrong PIN number");
      return;
    }
    vUnlockDevice();
    return;
  }
  if (m_pcCore->bIsDeviceLinked(this)) {
    vWarn("Cannot lock devices in link groups");
    return;
  }
  SPinDialogSetup s;
  s.strPrompt = "Enter PIN to lock device";
  s.bShowFrontPanelRecall = m_ulDeviceType == 201;
  s.bShowRestrictedControlPanel = true;
  s.bFrontPanelRecallChecked = (ulCode & KARVO_LOCK_FRONT_PANEL_RECALL) != 0;
  s.bRestrictedControlPanelChecked = (ulCode & KARVO_LOCK_RESTRICTED_PANEL) != 0;
  s.ulLockFamily = LOCK_FAMILY_KARVO;
  ULONG32 ulNewFlags = ulFlags;
  ULONG32 ulFirst = KarvoGlue::ulRunPinDialog(this, s, &ulNewFlags);
  if (ulFirst == PIN_DIALOG_CANCELLED) return;
  if ((ulFirst & KARVO_LOCK_PIN_MASK) == 0) {
    vWarn("Cannot lock device with a PIN of 0000");
    return;
  }
  // Only the boxes shown give mode bits.
  ULONG32 ulMode = ulFirst & KARVO_LOCK_RESTRICTED_PANEL;
  if (s.bShowFrontPanelRecall) ulMode |= ulFirst & KARVO_LOCK_FRONT_PANEL_RECALL;
  ulFirst = (ulFirst & KARVO_LOCK_PIN_MASK) | ulMode;
  SPinDialogSetup sConfirm;
  sConfirm.strPrompt = "Confirm PIN to lock device";
  ULONG32 ulConfirmFlags = ulNewFlags;
  const ULONG32 ulSecond = KarvoGlue::ulRunPinDialog(this, sConfirm, &ulConfirmFlags);
  if (ulSecond == PIN_DIALOG_CANCELLED) return;
  if ((ulSecond & KARVO_LOCK_PIN_MASK) != (ulFirst & KARVO_LOCK_PIN_MASK)) {
    vWarn("Confirmation PIN does not match");
    return;
  }
  vLockDevice(ulFirst, ulNewFlags);
}

void CKarvoDevice::vOpenControlPanel() {
  ULONG32 ulCode;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    ulCode = m_sDeviceInfo.ulLockCode;
  }
  if ((ulCode & KARVO_LOCK_PIN_MASK) != 0 && !(ulCode & KARVO_LOCK_RESTRICTED_PANEL)) {
    SPinDialogSetup s;
    s.strPrompt = "Enter PIN to open control panel";
    ULONG32 ulFlags = 0;
    const ULONG32 ulAnswer = KarvoGlue::ulRunPinDialog(this, s, &ulFlags);
    if (ulAnswer == PIN_DIALOG_CANCELLED) return;
    if ((ulAnswer & KARVO_LOCK_PIN_MASK) != (ulCode & KARVO_LOCK_PIN_MASK)) {
      vWarn("Wrong PIN number");
      return;
    }
  }
  if (m_pcControlPanel) m_pcCore->vShowControlPanel(m_pcControlPanel);
}

// --- firmware ---

void CKarvoDevice::vStartFirmwareUpgrade(const std::wstring& strPath) {
  // The image is read before the mutex is taken: the link goes on meanwhile.
  CFirmwareUpgrade cImage;
  const bool bRead = cImage.bOpen(strPath, KARVO_FIRMWARE_BLOCK) && cImage.ulGetFileLength() > 0;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_strFirmwareFilePath = strPath;
  m_pcFirmwareUpgrade->vSwap(cImage);  // the old image is freed after the mutex
  if (!bRead) {
    // Nothing is sent (an empty image has nothing to send); the sheet ends.
    vFailFirmwareUpgrade();
    return;
  }
  m_bFirmwareUpgradeActive = true;
  const ULONG32 aulPayload[2] = {m_pcFirmwareUpgrade->ulGetFileLength(), 7};
  UCHAR auc[8];
  vXPPutULONG32(auc, aulPayload[0]);
  vXPPutULONG32(auc + 4, aulPayload[1]);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, START_FIRMWARE_LOAD, auc, sizeof(auc), m_pvExternalLink ? 8000 : 1000,
                false);
  vXPTrace("Sending firmware upgrade request\n");
}
