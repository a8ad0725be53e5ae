// The Scarn device files over the shared readers and writers
// (Core/Devices/DSPDeviceFiles.h).
//
// Every load reads the whole file once into scratch records at the family's
// defaults (and so with the type's reference levels) before anything of the
// device changes: a cut, damaged or other-version file of any form changes
// nothing and says why. A library is not range-checked as a whole (its
// unused slots may hold anything); a record its reader refuses still fails
// it.
#include <memory>
#include <mutex>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/Devices/DSPGlue.h"
#include "Core/Devices/Trelis/ScarnDevice.h"

namespace {
// The replies a library load counts per used slot: sections 0 and 1.
constexpr ULONG32 SCARN_REPLIES_PER_SLOT = 2;
using TScarnLibraryScratch =
    TDSPLibraryScratch<CScarnProcObjs, ScarnDeviceMemoryInfo, SCARN_MAX_NUM_PRESETS, SCARN_NUM_SAVED_PRESETS>;
}  // namespace

bool CScarnProcObjs::bIsValid() const {
  for (ULONG32 c = 0; c < SCARN_BLOCK_CHANNELS; ++c)
    if (!m_cGain[c].bIsValid() || !m_cDelay[c].bIsValid()) return false;
  for (ULONG32 i = 0; i < SCARN_BLOCK_INPUTS; ++i) {
    if (!m_cCompressor[i].bIsValid() || !m_cInputHPF[i].bIsValid()) return false;
    for (const CFilterObj& c : m_cInputPEQ[i])
      if (!c.bIsValid()) return false;
    for (const CDEQObj& c : m_cInputDEQ[i])
      if (!c.bIsValid()) return false;
  }
  for (ULONG32 o = 0; o < SCARN_BLOCK_OUTPUTS; ++o) {
    if (!m_cLimiter[o].bIsValid() || !m_cOutputHPF[o].bIsValid() || !m_cOutputLPF[o].bIsValid()) return false;
    for (const CFilterObj& c : m_cOutputPEQ[o])
      if (!c.bIsValid()) return false;
    for (const CDEQObj& c : m_cOutputDEQ[o])
      if (!c.bIsValid()) return false;
  }
  return true;
}

void CScarnDevice::vSetScratchDefaults(CScarnProcObjs& cObjs, ScarnDeviceMemoryInfo& sInfo, const std::string& strName) {
  vSetDefaultSettings(cObjs, sInfo, true);
  sInfo.vSetName(strName);
}

// --- library ---

bool CScarnDevice::vLoadLibrary(const std::wstring& strPath) {
  auto p = std::make_unique<TScarnLibraryScratch>();
  for (ULONG32 n = 0; n < SCARN_NUM_SAVED_PRESETS; ++n) vSetScratchDefaults(p->acObjs[n], p->asHeaders[n], "Name");
  const std::string strError = strReadDSPLibrary(strPath, *p, DSP_LOAD_UNKNOWN_VERSION);
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vCommitDSPLibrary(
        m_ucPresetUsed, p->aucUsed, SCARN_REPLIES_PER_SLOT,
        [this, &p](ULONG32 n) {
          m_sMemoryInfo[n] = p->asHeaders[n];
          m_cPresetProcObjs[n] = p->acObjs[n];
        },
        SCARN_MAX_NUM_PRESETS, SCARN_NUM_SAVED_PRESETS);
  }
  vPostPanelRedrawAll();
  return true;
}

bool CScarnDevice::vSaveLibrary(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPLibraryImage(m_ucPresetUsed, m_sMemoryInfo, m_cPresetProcObjs, SCARN_MAX_NUM_PRESETS,
                                  SCARN_NUM_SAVED_PRESETS);
  }
  return bWriteFileImage(strPath, strImage);
}

// --- presets ---

std::string CScarnDevice::strReadPresetFile(const std::wstring& strPath, ScarnDeviceMemoryInfo& sInfo,
                                            CScarnProcObjs& cObjs, SDSPLockedField* psLocked) {
  vSetScratchDefaults(cObjs, sInfo, "Name");
  // The family's locked presets stay at version 1 (the digest marked).
  return strReadDSPPresetFile(strPath, sInfo, cObjs, psLocked, LOCKED_PRESET_FILE_VERSION_BASE64);
}

void CScarnDevice::vCommitLoadedPreset(const ScarnDeviceMemoryInfo& sInfo, const CScarnProcObjs& cObjs,
                                       bool bClearLocks) {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The current settings no longer come from a stored preset.
    vMakeCurrent(sInfo, cObjs, bClearLocks);
  }
  if (CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this)) pcPanel->vRecomputeGraphs(0xFFFFFFFF);
  vPostPanelRedrawAll();
}

bool CScarnDevice::vLoadPreset(const std::wstring& strPath) { return bLoadPresetFileAsStored(strPath, false); }

bool CScarnDevice::vSavePreset(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPPresetImage(m_sCurrentMemoryInfo, m_cProcObjs);
  }
  return bWriteFileImage(strPath, strImage);
}

bool CScarnDevice::vLoadLockedPreset(const std::wstring& strPath) { return bLoadPresetFileAsStored(strPath, true); }

bool CScarnDevice::vWriteLockedPresetFile(const std::wstring& strPath, const CScarnProcObjs& cObjs,
                                          const ScarnDeviceMemoryInfo& sInfo, const std::string& strPassword) {
  return bWriteFileImage(strPath,
                         strDSPLockedPresetImage(strPassword, sInfo, cObjs, LOCKED_PRESET_FILE_VERSION_BASE64));
}
