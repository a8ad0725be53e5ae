// The Tarvex device files: library, preset, locked preset (read only) and
// the Corvel family's output-channel file.
//
// Every load reads the whole file once into scratch records at the family's
// defaults (and so with its reference levels) and checks them before
// anything of the device changes: a truncated, damaged or other-version
// file changes nothing and says why.
#include <cstring>
#include <memory>
#include <mutex>

#include "Core/Core.h"
#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/Devices/DSPGlue.h"
#include "Core/Devices/DSPSettingsBlock.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexFiles.h"
#include "Core/Devices/Tarvex/TarvexSections.h"

// --- library ---

bool CTarvexDevice::vSaveLibrary(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPLibraryImage(m_ucPresetUsed, m_cPresetMemoryInfo, m_cPresetProcObjs);
  }
  return bWriteFileImage(strPath, strImage);
}

bool CTarvexDevice::vLoadLibrary(const std::wstring& strPath) {
  auto p = std::make_unique<TDSPLibraryScratch<CTarvexProcObjs, TarvexDeviceMemoryInfo>>();
  for (ULONG32 n = 0; n < TARVEX_NUM_NAMED_PRESETS; ++n)
    vSetDefaultSettings(p->acObjs[n], p->asHeaders[n], "Preset " + std::to_string(n + 1));
  std::string strError = strReadDSPLibrary(strPath, *p);
  // An unused slot's record is not checked: the unit is told to clear it.
  if (strError.empty() && ulDSPLibraryFailures(*p) != 0) strError = DSP_LOAD_LIBRARY_CORRUPT;
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vCommitDSPLibrary(m_ucPresetUsed, p->aucUsed, TARVEX_LIBRARY_REPLIES_PER_SLOT, [this, &p](ULONG32 n) {
      m_cPresetMemoryInfo[n] = p->asHeaders[n];
      m_cPresetProcObjs[n] = p->acObjs[n];
    });
    // Only the slots marked 1 count towards the progress: the unit answers
    // ten sections for each, and the sheet must reach 100.
    ULONG32 ulUsed = 0;
    for (ULONG32 n = 0; n < TARVEX_NUM_NAMED_PRESETS; ++n)
      if (m_ucPresetUsed[n] == 1) ++ulUsed;
    vStartLoadProgress(TARVEX_LIBRARY_REPLIES_PER_SLOT * ulUsed);
  }
  if (m_pcControlPanel)
    m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  return true;
}

// --- presets ---

std::string CTarvexDevice::strReadPresetFile(const std::wstring& strPath, TarvexDeviceMemoryInfo& sInfo,
                                             CTarvexProcObjs& cObjs, SDSPLockedField* psLocked) {
  vSetDefaultSettings(cObjs, sInfo, "Current Settings");
  // Locked presets are read at version 1 only.
  return strReadDSPPresetFile(strPath, sInfo, cObjs, psLocked, LOCKED_PRESET_FILE_VERSION_BASE64);
}

void CTarvexDevice::vCommitLoadedPreset(const TarvexDeviceMemoryInfo& sInfo, const CTarvexProcObjs& cObjs,
                                        bool bClearLocks) {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vMakeCurrent(sInfo, cObjs, bClearLocks);
  }
  vRefreshPanel(true);
}

bool CTarvexDevice::vSavePresetFile(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPPresetImage(m_cCurrentMemoryInfo, m_cCurrentProcObjs);
  }
  return bWriteFileImage(strPath, strImage);
}

bool CTarvexDevice::vLoadPresetFile(const std::wstring& strPath) { return bLoadPresetFileAsStored(strPath, false); }

bool CTarvexDevice::vLoadLockedPreset(const std::wstring& strPath) { return bLoadPresetFileAsStored(strPath, true); }

// --- output channels ---

bool CTarvexDevice::vSaveOutputChannel(ULONG32 ulOutput, const std::wstring& strPath) {
  if (ulOutput >= TARVEX_NUM_OUTPUTS) return false;
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPOutputChannelImage(m_cCurrentProcObjs, ulOutput, TARVEX_NUM_PEQ);
  }
  return bWriteFileImage(strPath, strImage);
}

bool CTarvexDevice::vLoadOutputChannel(ULONG32 ulOutput, const std::wstring& strPath) {
  if (ulOutput >= TARVEX_NUM_OUTPUTS) return false;
  auto pcScratch = std::make_unique<CTarvexProcObjs>();
  {
    TarvexDeviceMemoryInfo sUnused;
    vSetDefaultSettings(*pcScratch, sUnused, "");
  }
  // Read whole before anything changes: a cut or damaged file leaves every
  // output as it was.
  const std::string strError =
      strReadDSPOutputChannel(strPath, *pcScratch, ulOutput, TARVEX_NUM_PEQ, DSP_LOAD_SETTINGS_CORRUPT);
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 ulMask = m_cCurrentMemoryInfo.ulLinkMasks[ulOutput];
    for (ULONG32 i = 0; i < TARVEX_NUM_OUTPUTS; ++i)
      if ((ulMask >> i) & 1u) vCopyDSPOutputRecords(m_cCurrentProcObjs, i, *pcScratch, ulOutput, TARVEX_NUM_PEQ);
    // The delays travel in a section of their own: without it the unit
    // would keep its old delay.
    vQueueCurrentSections({TARVEX_SECTION_DELAYS, 6, 7, 8, 9});
  }
  vRefreshPanel(true);
  return true;
}
