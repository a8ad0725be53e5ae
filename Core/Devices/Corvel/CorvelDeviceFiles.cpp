// The Corvel device files and the Karvo files a Corvel device imports.
//
// Every load reads the whole file once into scratch records at the family's
// defaults (and so with its reference levels) and checks them before
// anything of the device changes: a truncated, damaged or other-version
// file changes nothing and says why.
#include <cstring>
#include <memory>
#include <mutex>

#include "Core/Controls/ControlPlatform.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelFiles.h"
#include "Core/Devices/Corvel/CorvelSections.h"
#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/Devices/DSPGlue.h"
#include "Core/Devices/DSPTargets.h"

namespace {
// The settings-section replies of one slot sent by a library load.
constexpr ULONG32 CORVEL_REPLIES_PER_SLOT = 7;
}  // namespace

// --- library ---

bool CCorvelDevice::vLoadLibrary(const std::wstring& strPath) {
  // Holds the records of all the slots at once, so it lives on the heap; the unique_ptr frees it
  // on every return path.
  auto p = std::make_unique<TDSPLibraryScratch<CCorvelProcObjs, CorvelDeviceMemoryInfo>>();
  for (ULONG32 n = 0; n < CORVEL_NUM_NAMED_PRESETS; ++n) vSetDefaultSettings(p->acObjs[n], p->asHeaders[n], "Name");
  // An empty string means success. The records are checked only after a good read, so a read error
  // keeps its own message.
  std::string strError = strReadDSPLibrary(strPath, *p, DSP_LOAD_UNKNOWN_VERSION);
  // An unused slot's record is not checked: the unit is told to clear it.
  if (strError.empty() && ulDSPLibraryFailures(*p) != 0) strError = DSP_LOAD_LIBRARY_CORRUPT;
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The callback copies a slot's header and its records as a pair, with m_cMutex held
    // throughout, so no thread that takes the mutex sees a half-replaced library.
    vCommitDSPLibrary(m_ucPresetUsed, p->aucUsed, CORVEL_REPLIES_PER_SLOT, [this, &p](ULONG32 n) {
      m_sMemoryInfo[n] = p->asHeaders[n];
      m_cPresetProcObjs[n] = p->acObjs[n];
    });
  }
  // Called after the lock's scope has ended: std::mutex is not recursive, so anything in a refresh
  // that takes m_cMutex on this thread would otherwise hang.
  vRefreshPanel(0);
  return true;
}

// Works as vLoadLibrary does, but the scratch is in Karvo form and each slot is converted while it
// is committed.
bool CCorvelDevice::vLoadKarvoLibrary(const std::wstring& strPath) {
  auto p = std::make_unique<TDSPLibraryScratch<CKarvoProcObjs>>();
  for (CKarvoProcObjs& c : p->acObjs) vPrepareKarvoScratch(c, CORVEL_REFERENCE_LEVEL);
  const std::string strError = strReadDSPLibrary(strPath, *p, DSP_LOAD_UNKNOWN_VERSION);
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  // Each failing record is named once; nothing is loaded after any.
  const ULONG32 ulFailures = ulDSPLibraryFailures(*p);
  // Three failing records give three warnings and then a false return, with the device's library
  // untouched.
  for (ULONG32 n = 0; n < ulFailures; ++n) vWarn(DSP_LOAD_LIBRARY_CORRUPT);
  if (ulFailures != 0) return false;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vCommitDSPLibrary(m_ucPresetUsed, p->aucUsed, CORVEL_REPLIES_PER_SLOT, [this, &p](ULONG32 n) {
      // The slot goes back to the defaults first, so a setting the conversion does not write holds
      // its default and not the value of the preset it replaces.
      vSetDefaultSettings(m_cPresetProcObjs[n], m_sMemoryInfo[n], "Name");
      vConvertKarvoPreset(p->asHeaders[n], p->acObjs[n], m_sMemoryInfo[n], m_cPresetProcObjs[n]);
    });
  }
  vRefreshPanel(0);
  return true;
}

// The image is built in memory under the mutex, which gives a consistent snapshot. The file is
// written after the lock is released, so a slow disk does not hold up other users of the settings.
bool CCorvelDevice::vSaveLibrary(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPLibraryImage(m_ucPresetUsed, m_sMemoryInfo, m_cPresetProcObjs);
  }
  return bWriteFileImage(strPath, strImage);
}

// --- presets ---

void CCorvelDevice::vCommitLoadedPreset(const CorvelDeviceMemoryInfo& sInfo, const CCorvelProcObjs& cObjs,
                                        bool bClearLocks) {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // Header and records become current in one locked step; the panel is redrawn only after the
    // mutex is free.
    vMakeCurrent(sInfo, cObjs, bClearLocks);
  }
  vRefreshPanel(PANEL_GRAPHS_ALL);
}

// Fills only the caller's records and returns an empty string on success, so the caller decides
// whether the result is committed. The defaults must go in before the read.
std::string CCorvelDevice::strReadPresetFile(const std::wstring& strPath, CorvelDeviceMemoryInfo& sInfo,
                                             CCorvelProcObjs& cObjs, SDSPLockedField* psLocked) {
  vSetDefaultSettings(cObjs, sInfo, "Name");
  // The family's locked presets stay at version 1 (the digest marked).
  return strReadDSPPresetFile(strPath, sInfo, cObjs, psLocked, LOCKED_PRESET_FILE_VERSION_BASE64);
}

bool CCorvelDevice::vLoadPreset(const std::wstring& strPath) { return bLoadPresetFileAsStored(strPath, false); }

bool CCorvelDevice::vLoadLockedPreset(const std::wstring& strPath) { return bLoadPresetFileAsStored(strPath, true); }

// The Shift key chooses the path: held down, the file is opened through its password; otherwise it
// is loaded as it is stored, locks included.
bool CCorvelDevice::bOpenLockedPresetFile(const std::wstring& strPath) {
  return bIsShiftKeyDown() ? bLoadLockedPresetWithPassword(strPath) : vLoadLockedPreset(strPath);
}

// Two scratch sets are used: the file is read and checked in Karvo form, then converted into
// Corvel records that start at the defaults. The device changes only in vCommitLoadedPreset, so a
// failed read returns with nothing altered.
bool CCorvelDevice::vLoadKarvoPreset(const std::wstring& strPath) {
  KarvoDeviceMemoryInfo sKarvo;
  auto pcKarvo = std::make_unique<CKarvoProcObjs>();
  vPrepareKarvoScratch(*pcKarvo, CORVEL_REFERENCE_LEVEL);
  const std::string strError = strReadDSPPresetFile(strPath, sKarvo, *pcKarvo, nullptr);
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  CorvelDeviceMemoryInfo sInfo;
  auto pcObjs = std::make_unique<CCorvelProcObjs>();
  vSetDefaultSettings(*pcObjs, sInfo, "Name");
  vConvertKarvoPreset(sKarvo, *pcKarvo, sInfo, *pcObjs);
  // A Karvo file is read without a locked field, and the commit is told not to clear any locks.
  vCommitLoadedPreset(sInfo, *pcObjs, false);
  return true;
}

bool CCorvelDevice::vSavePreset(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPPresetImage(m_sCurrentMemoryInfo, m_cProcObjs);
  }
  return bWriteFileImage(strPath, strImage);
}

// Takes no mutex because it writes the records the caller passes in, not the device's members.
bool CCorvelDevice::vWriteLockedPresetFile(const std::wstring& strPath, const CCorvelProcObjs& cObjs,
                                           const CorvelDeviceMemoryInfo& sInfo, const std::string& strPassword) {
  return bWriteFileImage(strPath,
                         strDSPLockedPresetImage(strPassword, sInfo, cObjs, LOCKED_PRESET_FILE_VERSION_BASE64));
}

// --- output channels ---

bool CCorvelDevice::bLoadOutputChannelFile(ULONG32 ulChannel, const std::wstring& strPath, bool bKarvo) {
  // The range check has to come before the subtraction: the values are unsigned, so an input slot
  // would wrap to a huge output index. With outputs in slots 8-15, slot 10 becomes output 2.
  if (ulChannel < CORVEL_FIRST_OUTPUT || ulChannel >= CORVEL_NUM_CHANNELS) return false;
  const ULONG32 o = ulChannel - CORVEL_FIRST_OUTPUT;
  // The two file kinds differ in their PEQ band count. The same count goes to the reader and to
  // the copy, so the two agree on how many bands the scratch received.
  const ULONG32 ulBands = bKarvo ? static_cast<ULONG32>(KARVO_NUM_OUTPUT_PEQ) : static_cast<ULONG32>(CORVEL_NUM_OUTPUT_PEQ);
  auto pcScratch = std::make_unique<CCorvelProcObjs>();
  {
    CorvelDeviceMemoryInfo sUnused;
    vSetDefaultSettings(*pcScratch, sUnused, "Name");
  }
  // Read whole before anything changes: a cut or damaged file leaves every
  // output as it was. A Karvo file goes on with two DEQ records, not read.
  const std::string strError = strReadDSPOutputChannel(strPath, *pcScratch, o, ulBands, DSP_LOAD_SETTINGS_CORRUPT);
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // Each channel linked with this one gets the same records from scratch output o. The group
    // must hold output slots only, as j is reduced to an output index without a check.
    for (ULONG32 j : cLinkGroup(ulChannel))
      vCopyDSPOutputRecords(m_cProcObjs, j - CORVEL_FIRST_OUTPUT, *pcScratch, o, ulBands);
    // Both output sections are queued whichever channel was loaded, since a link group can reach
    // into either half.
    vQueuePresetSections(0, {CORVEL_SECTION_OUTPUTS_1_4, CORVEL_SECTION_OUTPUTS_5_8});
  }
  vRefreshPanel(CCorvelControlPanel::GRAPH_PEQ);
  return true;
}

bool CCorvelDevice::vLoadOutputChannel(ULONG32 ulChannel, const std::wstring& strPath) {
  return bLoadOutputChannelFile(ulChannel, strPath, false);
}

bool CCorvelDevice::vLoadOutputChannelFromKarvo(ULONG32 ulChannel, const std::wstring& strPath) {
  return bLoadOutputChannelFile(ulChannel, strPath, true);
}

// Saves the one output only; linked outputs are not consulted. An input slot is refused before any
// file is touched.
bool CCorvelDevice::vSaveOutputChannel(ULONG32 ulChannel, const std::wstring& strPath) {
  if (ulChannel < CORVEL_FIRST_OUTPUT || ulChannel >= CORVEL_NUM_CHANNELS) return false;
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPOutputChannelImage(m_cProcObjs, ulChannel - CORVEL_FIRST_OUTPUT, CORVEL_NUM_OUTPUT_PEQ);
  }
  return bWriteFileImage(strPath, strImage);
}
