// The Scarn family's platform glue, portable half: which panel or sheet an
// operation needs and what the model does with the answer.
#include "Core/Devices/Trelis/ScarnGlue.h"

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "Core/Controls/ControlPlatform.h"
#include "Core/Core.h"
#include "Core/Devices/DSPGlue.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/FamilyShell.h"

const char* const SCARN_LIBRARY_EXTENSION = "Scarnlib";
const char* const SCARN_PRESET_EXTENSION = "fendopre";
const char* const SCARN_LOCKED_PRESET_EXTENSION = "fendolpre";

namespace ScarnGlue {

namespace {

// The device as the linking sheet sees it.
class CScarnLinkingDevice : public CLinkingSheetDevice {
 public:
  // The pointer is borrowed: the adapter owns nothing, and the device must outlive it.
  explicit CScarnLinkingDevice(CScarnDevice* pc) : m_pc(pc) {}
  ULONG32 ulGetNumInputs() override { return m_pc->ulGetNumInputChannels(); }
  void vGetLinks(UCHAR aucLinks[LINKING_SHEET_LINK_BYTES]) override {
    // The lock covers just the copy, so the sheet works on its own bytes and never runs with the
    // device's mutex held.
    std::lock_guard<std::mutex> cLock(m_pc->m_cMutex);
    std::memcpy(aucLinks, m_pc->m_sCurrentMemoryInfo.ucLinks, LINKING_SHEET_LINK_BYTES);
  }
  void vSetLinks(const UCHAR aucLinks[LINKING_SHEET_LINK_BYTES]) override { m_pc->vSetLinks(aucLinks); }

 private:
  CScarnDevice* m_pc;
};
// vGetLinks copies as many bytes as the sheet's constant says, so a header with another number of
// link bytes must stop the build rather than overrun or cut short the copy.
static_assert(static_cast<ULONG32>(LINKING_SHEET_LINK_BYTES) == static_cast<ULONG32>(SCARN_NUM_LINK_BYTES));
}  // namespace

ULONG32 vRunFirmwareUploadSheet(CScarnDevice* pcDevice, const std::wstring& strPath) {
  return pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(pcDevice, strPath);
}

// The device goes unused because the dialogs' interface takes only the number; the sheet that is
// up receives it, whichever device reported.
ULONG32 vUpdateFirmwareUploadProgress(CScarnDevice* /*pcDevice*/, ULONG32 ulProgress) {
  return pcGetFamilyDialogs()->ulUpdateFirmwareUploadProgress(ulProgress);
}

ULONG32 bGetSaveLibraryPath(CScarnDevice* pcDevice) {
  return ulDSPSaveThroughPanel(SCARN_LIBRARY_EXTENSION, [pcDevice](const std::wstring& s) { pcDevice->vSaveLibrary(s); });
}

ULONG32 bGetSavePresetPath(CScarnDevice* pcDevice) {
  return ulDSPSaveThroughPanel(SCARN_PRESET_EXTENSION, [pcDevice](const std::wstring& s) { pcDevice->vSavePreset(s); });
}

ULONG32 vSaveLockedPreset(CScarnDevice* pcDevice) {
  auto pcObjs = std::make_unique<CScarnProcObjs>();
  ScarnDeviceMemoryInfo sInfo;
  {
    // One lock covers both copies, so the objects and the header describe the same moment. It is
    // released before the sheet opens, since the user may keep that open for long.
    std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
    *pcObjs = pcDevice->m_cProcObjs;
    sInfo = pcDevice->m_sCurrentMemoryInfo;
  }
  // The sheet edits the copies' locks: output o is channel 2 + o, its link
  // byte the header's 4 + o.
  SLockedPresetLocks sLocks;
  vDSPGetPresetLocks(*pcObjs, sInfo.ucLinks + SCARN_HEADER_FIRST_OUTPUT, SCARN_FIRST_OUTPUT,
                     pcDevice->ulGetNumOutputChannels(), LOCKED_PRESET_SCARN_PEQ_BANDS, sLocks);
  // The first callback puts the chosen locks into the copied objects; the second writes those same
  // objects, with the header copied alongside them, to the chosen path. Both capture this
  // function's locals by reference, so they are valid only during this call.
  return bDSPSaveLockedPreset(
             sLocks, [&](const SLockedPresetLocks& s) { vDSPSetPresetLocks(*pcObjs, s, SCARN_FIRST_OUTPUT); },
             SCARN_LOCKED_PRESET_EXTENSION,
             [&](const std::wstring& strPath, const std::string& strPassword) {
               return pcDevice->vWriteLockedPresetFile(strPath, *pcObjs, sInfo, strPassword);
             })
             ? 1
             : 0;
}

ULONG32 vOpenLibraryFile(CScarnDevice* pcDevice) {
  // The extension is tested first, so a file with another one never reaches vLoadLibrary and
  // counts as not loaded.
  return bDSPOpenLibraryThroughPanel(pcDevice, {SCARN_LIBRARY_EXTENSION}, [pcDevice](const std::wstring& s) {
           return bDSPPathHasExactExtension(s, SCARN_LIBRARY_EXTENSION) && pcDevice->vLoadLibrary(s);
         })
             ? 1
             : 0;
}

ULONG32 vOpenPresetFile(CScarnDevice* pcDevice) {
  std::vector<std::string> cTypes = {SCARN_PRESET_EXTENSION};
  if (bAllowLockedPresetFiles()) cTypes.push_back(SCARN_LOCKED_PRESET_EXTENSION);
  // The callback returns nothing, so a failed load does not show in this function's answer. A path
  // with neither extension loads nothing, and Shift is read when the callback runs, not when the
  // panel opens.
  return bDSPOpenSettingsThroughPanel(pcDevice, cTypes, [pcDevice](const std::wstring& strPath) {
           if (bDSPPathHasExactExtension(strPath, SCARN_PRESET_EXTENSION))
             pcDevice->vLoadPreset(strPath);
           else if (bDSPPathHasExactExtension(strPath, SCARN_LOCKED_PRESET_EXTENSION))
             bIsShiftKeyDown() ? pcDevice->bLoadLockedPresetWithPassword(strPath) : pcDevice->vLoadLockedPreset(strPath);
         })
             ? 1
             : 0;
}

// Uses the same loader as the Shift branch of vOpenPresetFile, but without testing the extension.
ULONG32 vLoadLockedPresetFile(CScarnDevice* pcDevice, const std::wstring& strPath) {
  return pcDevice->bLoadLockedPresetWithPassword(strPath) ? 1 : 0;
}

ULONG32 bUpdateLibraryLoadProgress(CScarnDevice* pcDevice, ULONG32 ulPercent) {
  return CDSPDevice::bSetLoadProgress(pcDevice, ulPercent) ? 1 : 0;
}

bool bIsLibraryLoadProgressShown() { return CDSPDevice::bIsLoadProgressSheetShown(); }

ULONG32 ulRunLinkingSheet(CScarnDevice* pcDevice) {
  // The adapter lives on the stack, which works because the sheet is synchronous; dialogs that
  // kept the pointer after returning would be left with a dangling one.
  CScarnLinkingDevice cDevice(pcDevice);
  return pcGetFamilyDialogs()->ulRunLinkingSheet(&cDevice);
}

}  // namespace ScarnGlue
