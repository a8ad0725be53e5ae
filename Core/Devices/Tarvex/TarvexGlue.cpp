// The Tarvex family's platform glue, portable half: which panel, sheet or
// menu an operation needs and what the model does with the answer.
#include "Core/Devices/Tarvex/TarvexGlue.h"

#include <functional>
#include <mutex>

#include "Core/Controls/ControlPlatform.h"
#include "Core/Core.h"
#include "Core/Devices/DSPChannelMenu.h"
#include "Core/Devices/DSPGlue.h"
#include "Core/Devices/Tarvex/TarvexChannelMenu.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexFiles.h"
#include "Core/FamilyDialogs.h"
#include "Core/FamilyShell.h"

namespace TarvexGlue {

namespace {
// The family's panels offer its files by their exact extensions.
bool bIs(const std::wstring& strPath, const char* pchExtension) {
  // The open-panel callbacks below test the chosen path again with this, so a path with another
  // extension reaches no loader.
  return bDSPPathHasExactExtension(strPath, pchExtension);
}
// A save panel: true when confirmed (the saver reports its own failure).
bool bSaveThroughPanel(const char* pchExtension, const std::function<void(const std::wstring&)>& fnSave) {
  // Any nonzero answer of the shared helper counts as confirmed. fnSave returns nothing, so a save
  // that fails after the panel was confirmed still gives true here.
  return ulDSPSaveThroughPanel(pchExtension, fnSave) != 0;
}

// The device as the output-linking sheet sees it.
class CLinkingDevice : public COutputLinkingSheetDevice {
 public:
  // Keeps the pointer without owning it; the device must outlive the sheet.
  explicit CLinkingDevice(CTarvexDevice* pc) : m_pc(pc) {}
  void vGetOutputLinks(ULONG32 aul[OUTPUT_LINKING_SHEET_OUTPUTS]) override {
    // The lock spans the whole loop, so a thread that changes the masks under the same mutex
    // cannot leave the sheet with half old and half new links.
    std::lock_guard<std::mutex> cLock(m_pc->cGetMutex());
    for (ULONG32 k = 0; k < OUTPUT_LINKING_SHEET_OUTPUTS; ++k) aul[k] = m_pc->m_cCurrentMemoryInfo.ulLinkMasks[k];
  }
  // The caller (the device's routing wizard) makes the run one undo step.
  void vSetOutputLinks(const ULONG32 aul[OUTPUT_LINKING_SHEET_OUTPUTS]) override { m_pc->vSetOutputLinks(aul); }

 private:
  CTarvexDevice* m_pc;
};
}  // namespace

// Fills the device class's static command table, so one call serves every device. The lambdas for
// the file commands drop the bool results; only the linking sheet's result goes back to the model.
void vInstall() {
  CTarvexDevice::SCommandGlue& s = CTarvexDevice::sGlue();
  s.fnOpenPresetFile = [](CTarvexDevice* pc) { vOpenPresetFile(pc); };
  s.fnSavePresetFile = [](CTarvexDevice* pc) { bGetSavePresetPath(pc); };
  s.fnSaveLockedPreset = [](CTarvexDevice* pc) { vSaveLockedPreset(pc); };
  s.fnSaveLibrary = [](CTarvexDevice* pc) { bGetSaveLibraryPath(pc); };
  s.fnOpenLibrary = [](CTarvexDevice* pc) { vOpenLibraryFile(pc); };
  s.fnRunLinkingSheet = [](CTarvexDevice* pc) { return ulRunRoutingWizard(pc); };
}

ULONG32 vRunFirmwareUploadSheet(CTarvexDevice* pcDevice, const std::wstring& strPath) {
  return pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(pcDevice, strPath);
}

// The device is not passed on, because the dialogs' call takes only the progress value.
ULONG32 vUpdateFirmwareUploadProgress(CTarvexDevice* /*pcDevice*/, ULONG32 ulProgress) {
  return pcGetFamilyDialogs()->ulUpdateFirmwareUploadProgress(ulProgress);
}

bool bGetSaveLibraryPath(CTarvexDevice* pcDevice) {
  return bSaveThroughPanel(TARVEX_LIBRARY_EXTENSION, [pcDevice](const std::wstring& s) { pcDevice->vSaveLibrary(s); });
}

bool bGetSavePresetPath(CTarvexDevice* pcDevice) {
  return bSaveThroughPanel(TARVEX_PRESET_EXTENSION, [pcDevice](const std::wstring& s) { pcDevice->vSavePresetFile(s); });
}

bool vSaveLockedPreset(CTarvexDevice* /*pcDevice*/) { return false; }

bool vOpenLibraryFile(CTarvexDevice* pcDevice) {
  // The extension is tested first, so a wrong path stops the && before vLoadLibrary runs. The
  // combined result goes back to the shared helper, which learns from it whether a library was
  // loaded.
  return bDSPOpenLibraryThroughPanel(pcDevice, {TARVEX_LIBRARY_EXTENSION}, [pcDevice](const std::wstring& s) {
    return bIs(s, TARVEX_LIBRARY_EXTENSION) && pcDevice->vLoadLibrary(s);
  });
}

bool vOpenPresetFile(CTarvexDevice* pcDevice) {
  std::vector<std::string> cTypes{TARVEX_PRESET_EXTENSION};
  // The locked type is offered only while the device allows it, and the callback asks the device
  // again before it loads such a file.
  if (pcDevice->bLockedPresetsAllowed()) cTypes.push_back(TARVEX_LOCKED_PRESET_EXTENSION);
  return bDSPOpenSettingsThroughPanel(pcDevice, cTypes, [pcDevice](const std::wstring& s) {
    // The callback returns nothing, so load results are not passed on from here. A path with
    // neither extension, or a locked one while locked presets are not allowed, loads nothing.
    if (bIs(s, TARVEX_PRESET_EXTENSION))
      pcDevice->vLoadPresetFile(s);
    else if (bIs(s, TARVEX_LOCKED_PRESET_EXTENSION) && pcDevice->bLockedPresetsAllowed())
      // Shift asks for the password and unlocks; plain opening keeps the locks.
      bIsShiftKeyDown() ? pcDevice->bLoadLockedPresetWithPassword(s) : pcDevice->vLoadLockedPreset(s);
  });
}

bool vLoadLockedPresetFile(CTarvexDevice* pcDevice, const std::wstring& strPath) {
  return pcDevice->bLoadLockedPresetWithPassword(strPath);
}

ULONG32 vUpdateLibraryLoadProgress(CTarvexDevice* pcDevice, ULONG32 ulPercent) {
  // Turns the bool into the 1 or 0 that the ULONG32 interface promises.
  return CDSPDevice::bSetLoadProgress(pcDevice, ulPercent) ? 1 : 0;
}

bool bLibraryLoadProgressShown() { return CDSPDevice::bIsLoadProgressSheetShown(); }

ULONG32 ulRunPinDialog(CTarvexDevice* /*pcDevice*/, const std::string& strLabel, bool bShowFrontPanelRecall,
                       bool bShowRestrictedControlPanel, bool bFrontPanelRecallChecked,
                       bool bRestrictedControlPanelChecked, ULONG32* pulRestrictionFlags) {
  // Gathers the separate arguments into the setup record of the shared PIN dialog. The lock family
  // is fixed to Tarvex here, and pulRestrictionFlags is handed through for the dialog to use.
  SPinDialogSetup s;
  s.strPrompt = strLabel;
  s.bShowFrontPanelRecall = bShowFrontPanelRecall;
  s.bShowRestrictedControlPanel = bShowRestrictedControlPanel;
  s.bFrontPanelRecallChecked = bFrontPanelRecallChecked;
  s.bRestrictedControlPanelChecked = bRestrictedControlPanelChecked;
  s.ulLockFamily = LOCK_FAMILY_TARVEX;
  return pcGetFamilyDialogs()->ulRunPinDialog(s, pulRestrictionFlags);
}

ULONG32 ulRunRoutingWizard(CTarvexDevice* pcDevice) {
  // The adapter lives on the stack and is valid only during this call. That suffices because the
  // sheet runs synchronously; a sheet that kept the pointer after returning would be left with a
  // dangling one.
  CLinkingDevice cDevice(pcDevice);
  return pcGetFamilyDialogs()->ulRunOutputLinkingSheet(&cDevice);
}

void vShowChannelContextMenu(CTarvexDevice* pcDevice, ULONG32 ulOutput) {
  // Only a tag the menu offered is carried out.
  const ULONG32 ulTag = ulPopUpDSPChannelMenu(cTarvexChannelMenuItems(pcDevice->sGetChannelMenuState(ulOutput)));
  // Tag 0 stands for no choice, so the device is called only for a real selection. The output
  // number goes along because the tag alone does not say which output the menu was opened on.
  if (ulTag != 0) pcDevice->vHandleChannelMenuSelection(ulTag, ulOutput);
}

void vOpenOutputChannelFile(CTarvexDevice* pcDevice, ULONG32 ulOutput) {
  // The output number is captured by value, so the file goes to the output the command was given
  // for. The helper's result is dropped, as this function returns nothing.
  bDSPOpenThroughPanel({TARVEX_OUTPUT_CHANNEL_EXTENSION}, [pcDevice, ulOutput](const std::wstring& s) {
    return bIs(s, TARVEX_OUTPUT_CHANNEL_EXTENSION) && pcDevice->vLoadOutputChannel(ulOutput, s);
  });
}

void bGetSaveOutputChannelPath(CTarvexDevice* pcDevice, ULONG32 ulOutput) {
  // Unlike the library and preset savers, this one discards whether the panel was confirmed.
  bSaveThroughPanel(TARVEX_OUTPUT_CHANNEL_EXTENSION,
                    [pcDevice, ulOutput](const std::wstring& s) { pcDevice->vSaveOutputChannel(ulOutput, s); });
}

}  // namespace TarvexGlue
