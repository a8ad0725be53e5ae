// The Brumo device files and the Karvo files a Brumo device imports.
//
// Every load reads the whole file once into scratch records that start at
// the family's defaults (and so carry this device's reference levels) and
// checks them before anything of the device changes: a truncated, damaged
// or other-version file changes nothing and says why.
#include <cstring>
#include <memory>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoFiles.h"
#include "Core/Devices/Brumo/BrumoSections.h"
#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/Devices/DSPSettingsBlock.h"

namespace {

// The highest crossover types the unit runs at 96 kHz.
constexpr ULONG32 HPF_TYPE_MAX_96K = 108;
constexpr ULONG32 LPF_TYPE_MAX_96K = 208;


}  // namespace

void CBrumoDevice::vRefreshPanel(ULONG32 ulGraphs) {
  if (!m_pcControlPanel) return;
  m_pcControlPanel->vRecomputeGraphs(ulGraphs);
  m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

// --- library ---

template <class TObjs, class FConvert>
void CBrumoDevice::vCommitLibrary(TDSPLibraryScratch<TObjs>& s, FConvert fnConvert) {
  // Five sections answer for each slot sent (the header is not counted).
  vCommitDSPLibrary(m_ucPresetUsed, s.aucUsed, 5, fnConvert);
}

bool CBrumoDevice::vLoadLibrary(const std::wstring& strPath) {
  auto p = std::make_unique<TDSPLibraryScratch<CBrumoProcObjs>>();
  for (ULONG32 n = 0; n < BRUMO_NUM_SAVED_PRESETS; ++n) vInitialiseBrumoSettings(p->acObjs[n], p->asHeaders[n], "Name");
  bool bOldFirmware;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    bOldFirmware = bLockedFirmware();
  }
  std::string strError = strReadDSPLibrary(strPath, *p);
  for (ULONG32 n = 0; n < BRUMO_NUM_SAVED_PRESETS && strError.empty(); ++n) {
    if (p->aucUsed[n] == 0) continue;
    if (!p->acObjs[n].bIsValid())
      strError = DSP_LOAD_LIBRARY_CORRUPT;
    else if (bOldFirmware && p->acObjs[n].bAnyLocked())
      strError = DSP_LOAD_LOCKED_FIRMWARE;
  }
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vCommitLibrary(*p, [this, &p](ULONG32 n) {
      m_sPresetMemoryInfo[n] = p->asHeaders[n];
      m_cPresetSettings[n] = p->acObjs[n];
    });
  }
  vRefreshPanel(0);
  return true;
}

bool CBrumoDevice::vLoadKarvoLibrary(const std::wstring& strPath) {
  auto p = std::make_unique<TDSPLibraryScratch<CKarvoProcObjs>>();
  for (CKarvoProcObjs& c : p->acObjs) vPrepareKarvoScratch(c);
  std::string strError = strReadDSPLibrary(strPath, *p);
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  // Each failing record is named once; nothing is loaded after any.
  const ULONG32 ulFailures = ulDSPLibraryFailures(*p);
  for (ULONG32 n = 0; n < ulFailures; ++n) vWarn(DSP_LOAD_LIBRARY_CORRUPT);
  if (ulFailures != 0) return false;
  // The Karvo reader keeps the locks of a current record, so the firmware
  // rule applies to an imported library too.
  bool bOldFirmware;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    bOldFirmware = bLockedFirmware();
  }
  if (bOldFirmware)
    for (ULONG32 n = 0; n < BRUMO_NUM_SAVED_PRESETS; ++n)
      if (p->aucUsed[n] != 0 && p->acObjs[n].bAnyLocked()) {
        vWarn(DSP_LOAD_LOCKED_FIRMWARE);
        return false;
      }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vCommitLibrary(*p, [this, &p](ULONG32 n) {
      vInitialiseBrumoSettings(m_cPresetSettings[n], m_sPresetMemoryInfo[n], "Preset " + std::to_string(n + 1));
      vConvertKarvoSettings(p->acObjs[n], m_cPresetSettings[n]);
      m_sPresetMemoryInfo[n] = p->asHeaders[n];  // the headers have one layout
    });
  }
  vRefreshPanel(0);
  return true;
}

bool CBrumoDevice::vSaveLibrary(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPLibraryImage(m_ucPresetUsed, m_sPresetMemoryInfo, m_cPresetSettings);
  }
  return bWriteFileImage(strPath, strImage);
}

// --- presets ---

void CBrumoDevice::vCommitLoadedPreset(const BrumoDeviceMemoryInfo& sInfo, const CBrumoProcObjs& cObjs,
                                       bool bClearLocks) {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vMakeCurrent(sInfo, cObjs, bClearLocks);
  }
  vRefreshPanel(BRUMO_GRAPH_PEQ | BRUMO_GRAPH_DEQ | BRUMO_GRAPH_GEQ | BRUMO_GRAPH_COMPRESSOR);
}

std::string CBrumoDevice::strReadPresetFile(const std::wstring& strPath, BrumoDeviceMemoryInfo& sInfo,
                                            CBrumoProcObjs& cObjs, SDSPLockedField* psLocked) {
  vInitialiseBrumoSettings(cObjs, sInfo, "Name");
  return strReadDSPPresetFile(strPath, sInfo, cObjs, psLocked, LOCKED_PRESET_FILE_VERSION_BASE64);
}

bool CBrumoDevice::vLoadPreset(const std::wstring& strPath) { return bLoadPresetFileAsStored(strPath, false); }

bool CBrumoDevice::vLoadLockedPreset(const std::wstring& strPath) { return bLoadPresetFileAsStored(strPath, true); }

bool CBrumoDevice::vLoadPresetFromKarvo(const std::wstring& strPath) {
  BrumoDeviceMemoryInfo sInfo;
  auto pcKarvo = std::make_unique<CKarvoProcObjs>();
  vPrepareKarvoScratch(*pcKarvo);
  const std::string strError = strReadDSPPresetFile(strPath, sInfo, *pcKarvo, nullptr);
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  auto pcObjs = std::make_unique<CBrumoProcObjs>();
  BrumoDeviceMemoryInfo sDefaults;
  vInitialiseBrumoSettings(*pcObjs, sDefaults, "Current Settings");
  vConvertKarvoSettings(*pcKarvo, *pcObjs);
  vCommitLoadedPreset(sInfo, *pcObjs, false);
  return true;
}

bool CBrumoDevice::vSavePreset(const std::wstring& strPath) {
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPPresetImage(m_sCurrentMemoryInfo, m_cCurrentSettings);
  }
  return bWriteFileImage(strPath, strImage);
}

bool CBrumoDevice::vSaveLockedPresetFile(const std::wstring& strPath, const CBrumoProcObjs& cObjs,
                                         const BrumoDeviceMemoryInfo& sInfo, const std::string& strPassword) {
  // Version 1 with the marked digest field: the family reads no version 2.
  return bWriteFileImage(strPath,
                         strDSPLockedPresetImage(strPassword, sInfo, cObjs, LOCKED_PRESET_FILE_VERSION_BASE64));
}

// --- output channels ---

void CBrumoDevice::vCommitOutputChannel(ULONG32 ulChannel, const CBrumoProcObjs& cScratch, bool bKarvoBands) {
  const ULONG32 ulFrom = ulChannel - BRUMO_MAX_INPUTS;
  std::vector<ULONG32> cOutputs;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CBrumoProcObjs& s = m_cCurrentSettings;
    const UCHAR ucGroup = static_cast<UCHAR>(m_sCurrentMemoryInfo.ucLinkMask[ulChannel] | (1u << ulFrom));
    for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) {
      if (!(ucGroup & (1u << o))) continue;
      cOutputs.push_back(o);
      vCopyDSPOutputRecords(s, o, cScratch, ulFrom, bKarvoBands ? ULONG32{KARVO_NUM_OUTPUT_PEQ} : ULONG32{BRUMO_NUM_OUTPUT_PEQ});
    }
  }
  // At 96 kHz every output of the group, the one named included, ends alike
  // with crossover types the unit runs; the sections below carry them.
  vClampCrossoverTypes(cOutputs);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 ulSection : {3u, 4u, 2u})
      if (CCommsMessage* pc = pcGetPresetSetMessage(0, ulSection)) vAddCommsMessage(pc);
  }
  vRefreshPanel(BRUMO_GRAPH_PEQ);
}

bool CBrumoDevice::bLoadOutputChannelFile(ULONG32 ulChannel, const std::wstring& strPath, bool bKarvo) {
  if (ulChannel < BRUMO_MAX_INPUTS || ulChannel >= BRUMO_NUM_CHANNELS) return false;
  const ULONG32 o = ulChannel - BRUMO_MAX_INPUTS;
  auto pcScratch = std::make_unique<CBrumoProcObjs>();
  BrumoDeviceMemoryInfo sUnused;
  vInitialiseBrumoSettings(*pcScratch, sUnused, "Name");
  // A Karvo file holds 8 PEQ bands, and after the low-pass filter two DEQ
  // records that are not read. A record this reader cannot take means a
  // file of another version.
  const std::string strError = strReadDSPOutputChannel(
      strPath, *pcScratch, o, bKarvo ? KARVO_NUM_OUTPUT_PEQ : BRUMO_NUM_OUTPUT_PEQ, DSP_LOAD_UNKNOWN_VERSION);
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  vCommitOutputChannel(ulChannel, *pcScratch, bKarvo);
  return true;
}

bool CBrumoDevice::vLoadOutputChannel(ULONG32 ulChannel, const std::wstring& strPath) {
  return bLoadOutputChannelFile(ulChannel, strPath, false);
}

bool CBrumoDevice::vLoadOutputChannelFromKarvo(ULONG32 ulChannel, const std::wstring& strPath) {
  return bLoadOutputChannelFile(ulChannel, strPath, true);
}

bool CBrumoDevice::vSaveOutputChannel(ULONG32 ulChannel, const std::wstring& strPath) {
  if (ulChannel < BRUMO_MAX_INPUTS || ulChannel >= BRUMO_NUM_CHANNELS) return false;
  std::string strImage;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    strImage = strDSPOutputChannelImage(m_cCurrentSettings, ulChannel - BRUMO_MAX_INPUTS, BRUMO_NUM_OUTPUT_PEQ);
  }
  return bWriteFileImage(strPath, strImage);
}
