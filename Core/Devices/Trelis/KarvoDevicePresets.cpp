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
#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/Devices/DSPPresetSlots.h"
#include "Core/Devices/DSPSettingsBlock.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/KarvoGlue.h"
#include "Core/FirmwareImage.h"
#include "Core/LockedPresetPassword.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"
#include "Core/XPString.h"
#include "Core/XPTrace.h"

namespace {

enum : ULONG32 { KARVO_FIRMWARE_BLOCK = 512 };



// The objects of one output in the order of an output-channel file.
template <class F>
void vForOutputObjects(CKarvoProcObjs& s, ULONG32 o, F f) {
  // This order is the file format of an output-channel file. Saving and loading both walk the
  // objects through this function, so they agree with each other, but changing the order would
  // make existing files unreadable.
  vForDSPOutputRecords(s, o, KARVO_NUM_OUTPUT_PEQ, f);
  for (CDEQObj& c : s.m_cOutputDEQ[o]) f(c);
}

}  // namespace

// --- preset slots ---

void CKarvoDevice::vStorePreset(ULONG32 n) {
  if (n >= KARVO_MAX_NUM_PRESETS) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    KarvoDeviceMemoryInfo& sSlot = m_sPresetMemoryInfo[n];
    vQueueStorePreset(n, sSlot, m_sCurrentMemoryInfo);
    m_ucPresetUsed[n] = 1;
    m_cPresetProcObjs[n] = m_cCurrentProcObjs;
    // The slot's own recall flags are passed back in, so overwriting a preset keeps the options
    // ticked for it.
    vDSPStoreSlotHeader(sSlot, m_sCurrentMemoryInfo, sSlot.ulRecallFlags);
    // Bands switched off by the EQ bypass button are put back in the stored copy, so the temporary
    // bypass does not become part of the preset. This must follow the copy above; the current
    // settings keep their bypass.
    vDSPRestoreBypassedPEQ(m_cPresetProcObjs[n], m_bEQBypassed, m_ulEQBypassMask);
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
    vQueueClearPreset(s);
    m_ucPresetUsed[s] = 0;
    vDSPClearSlot(m_sPresetMemoryInfo[s], s, m_sDeviceInfo.ucCurrentPreset);
    bUpdate = m_pcControlPanel != nullptr;
  }
  if (bUpdate) {
    // Both cGetParameter and the panel update need the mutex released, so the locked block just
    // notes in bUpdate whether there is a panel to refresh.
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
    // Switches between the two rates: 48000 becomes 96000, and any other value, 96000 included,
    // becomes 48000.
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
    // The bypass memory belongs to the bands just replaced by defaults. If it were kept, the next
    // toggle would re-enable bands according to the old settings.
    std::memset(m_bEQBypassed, 0, sizeof(m_bEQBypassed));
    std::memset(m_ulEQBypassMask, 0, sizeof(m_ulEQBypassMask));
    // The outputs are muted in the model before the section messages are built, so the reset
    // settings reach the unit already muted.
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
    // vSetChannelParameter tests this flag before it drops a crossover mode. The mutex is released
    // while the wizard runs, because the wizard's own crosspoint edits need it.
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
    // Works on the active channel and its link group; locked bands are left as they are.
    vDSPResetUnlockedPEQ(m_cCurrentProcObjs, cLinkGroup(c), g_aulPEQFrequencies, g_aulPEQFrequencies);
    if (bInput) {
      vAddCommsMessage(pcGetPresetSetMessage(0, KARVO_SECTION_INPUTS));
    } else {
      // Whole sections are sent, not single bands. Linked outputs may lie in both halves, so both
      // go out whichever output is active.
      vAddCommsMessage(pcGetPresetSetMessage(0, KARVO_SECTION_OUTPUTS_1_4));
      vAddCommsMessage(pcGetPresetSetMessage(0, KARVO_SECTION_OUTPUTS_5_8));
    }
  }
  vRecomputePanelGraphs(KARVO_GRAPH_PEQ);
  vRedrawPanelAllNow();
}

// --- library ---

bool CKarvoDevice::vLoadLibrary(const std::wstring& strPath) {
  // Pass 1: the whole file into scratch, checked.
  std::unique_ptr<TDSPLibraryScratch<CKarvoProcObjs>> p(new TDSPLibraryScratch<CKarvoProcObjs>);
  // Every scratch slot starts from this device type's defaults, because the records are checked
  // against the reference levels already in the objects.
  for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS; ++n) vSetDefaultSettings(p->acObjs[n], p->asHeaders[n], "Name");
  bool bLockedFirmwareNow;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    bLockedFirmwareNow = bLockedFirmware();
  }
  const std::string strError = strReadDSPLibrary(strPath, *p);
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS; ++n) {
    if (p->aucUsed[n] == 0) continue;
    if (!p->acObjs[n].bIsValid()) {
      vWarn(DSP_LOAD_LIBRARY_CORRUPT);
      return false;
    }
    // Locked objects are accepted only if bLockedFirmware returned false. The test is made for
    // each used slot before anything is committed.
    if (p->acObjs[n].bAnyLocked() && bLockedFirmwareNow) {
      vWarn(DSP_LOAD_LOCKED_FIRMWARE);
      return false;
    }
  }
  // Pass 2: store and send.
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // Only slots 0-29 are sent: the progress counts their four sections.
    vCommitDSPLibrary(m_ucPresetUsed, p->aucUsed, 4, [this, &p](ULONG32 n) {
      m_sPresetMemoryInfo[n] = p->asHeaders[n];
      m_cPresetProcObjs[n] = p->acObjs[n];
    });
  }
  vRedrawPanelAllNow();
  return true;
}

bool CKarvoDevice::vSaveLibrary(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The image is built in memory under the lock and written after it, so a slow disk does not
    // hold up edits and the file shows one consistent state.
    strImage = strDSPLibraryImage(m_ucPresetUsed, m_sPresetMemoryInfo, m_cPresetProcObjs);
  }
  return bWriteFileImage(strPath, strImage);
}

// --- preset files ---

bool CKarvoDevice::bReadPresetFile(const std::wstring& strPath, bool bLocked, KarvoDeviceMemoryInfo& sInfo,
                                   CKarvoProcObjs& cObjs, LONG32* plVersion, std::string* pstrPasswordField,
                                   std::string& strError) {
  vSetDefaultSettings(cObjs, sInfo, "Name");
  SDSPLockedField sField;
  // The version and password field are read for a locked file alone; otherwise sField stays as
  // constructed. On failure strError holds the reason and the caller decides whether to show it.
  // The output records may be partly filled by then, so callers pass scratch ones.
  strError = strReadDSPPresetFile(strPath, sInfo, cObjs, bLocked ? &sField : nullptr);
  if (!strError.empty()) return false;
  if (plVersion) *plVersion = sField.lVersion;
  if (pstrPasswordField) *pstrPasswordField = sField.strField;
  return true;
}

void CKarvoDevice::vCommitLoadedPreset(const KarvoDeviceMemoryInfo& sInfo, const CKarvoProcObjs& cObjs,
                                       bool bClearLocks) {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_sCurrentMemoryInfo = sInfo;
    m_cCurrentProcObjs = cObjs;
    // The locks are cleared after the copy and before vSendPreset, so the unit receives the
    // unlocked objects too.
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

// Needs no password, and the objects keep the locks they have in the file.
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
  // The password is checked before the commit, so a wrong one leaves the device untouched. Neither
  // failure shows a warning here; the caller sees false for an unreadable file and a wrong
  // password alike.
  if (!bCheckLockedPresetPassword(static_cast<ULONG32>(lVersion), strField, strPassword)) return false;
  vCommitLoadedPreset(sInfo, cObjs, true);
  return true;
}

bool CKarvoDevice::vSavePreset(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPPresetImage(m_sCurrentMemoryInfo, m_cCurrentProcObjs);
  }
  return bWriteFileImage(strPath, strImage);
}

// Writes the objects it is given, not the current settings, and takes no lock.
bool CKarvoDevice::vWriteLockedPresetFile(const std::wstring& strPath, const CKarvoProcObjs& cObjs,
                                          const KarvoDeviceMemoryInfo& sInfo, const std::string& strPassword) {
  return bWriteFileImage(strPath, strDSPLockedPresetImage(strPassword, sInfo, cObjs));
}

// --- output-channel files ---

bool CKarvoDevice::vSaveOutputChannel(ULONG32 ulChannel, const std::wstring& strPath) {
  if (ulChannel < KARVO_MAX_INPUTS || ulChannel >= ulGetNumChannels()) return false;
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPRecordsImage([this, ulChannel](CXPArchive* pc) {
      bArchiveDSPRecords(pc, [&](auto f) { vForOutputObjects(m_cCurrentProcObjs, ulChannel - KARVO_MAX_INPUTS, f); });
    });
  }
  return bWriteFileImage(strPath, strImage);
}

// Loads one output's settings from a file and gives them to every output linked with that channel.
// Input channels are refused. The file is read completely into scratch objects before the model is
// touched.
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
  const std::string strError = strReadDSPRecordsFile(
      strPath,
      [&](CXPArchive* pc) {
        return bArchiveDSPRecords(pc, [&](auto f) { vForOutputObjects(*pcScratch, ulOutput, f); });
      },
      DSP_LOAD_SETTINGS_CORRUPT);
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  std::vector<ULONG32> cOutputs;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 j : cLinkGroup(ulChannel)) {
      if (j >= ulGetNumChannels()) continue;
      // Gain and delay are indexed by the overall channel j, the other objects by the output
      // number o. The source is always the addressed channel's scratch entry.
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

// --- locking ---

CDSPDevice::SDSPLockLayout CKarvoDevice::sLockLayout() {
  return SDSPLockLayout{LOCK_FAMILY_KARVO, m_ulDeviceType == 201, "CKarvoDevice"};
}

// Neither this nor vSetLock takes the mutex. Code and flags belong together, so the caller has to
// see to the locking.
void CKarvoDevice::vGetLock(ULONG32& ulLockCode, ULONG32& ulRestrictionFlags) {
  ulLockCode = m_sDeviceInfo.ulLockCode;
  ulRestrictionFlags = m_sDeviceInfo.ulRestrictionFlags;
}

void CKarvoDevice::vSetLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) {
  m_sDeviceInfo.ulLockCode = ulLockCode;
  m_sDeviceInfo.ulRestrictionFlags = ulRestrictionFlags;
}

// Uses the panel without testing for it, so it may be called only while one exists. The layout is
// renewed before the current page is shown again.
void CKarvoDevice::vPanelLockChanged() {
  m_pcControlPanel->vLayOut();
  vShowPanelPage(m_ulPanelPage);
}

// --- firmware ---

CDSPDevice::SDSPFirmwareLayout CKarvoDevice::sFirmwareLayout() {
  SDSPFirmwareLayout s;
  // The unit takes its firmware in blocks of this size.
  s.ulBlockSize = KARVO_FIRMWARE_BLOCK;
  s.ulExternalTimeoutMs = KARVO_PRESET_EXTERNAL_TIMEOUT_MS;
  return s;
}
