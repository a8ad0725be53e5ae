// The Corvel family's platform glue, portable half: which panel, sheet or
// menu an operation needs and what the model does with the answer.
#include "Core/Devices/Corvel/CorvelGlue.h"

#include <functional>

#include "Core/Controls/ControlPlatform.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelChannelMenu.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelFiles.h"
#include "Core/Devices/DSPChannelMenu.h"
#include "Core/Devices/DSPGlue.h"
#include "Core/Devices/DSPRouting.h"

namespace CorvelGlue {

// Fills the one static command table that CCorvelDevice::sGlue returns. The entries capture
// nothing and get the device as an argument, so a single table serves all devices of the family.
// Run it before a device command needs a dialog; running it again just sets the same entries.
void vInstall() {
  CCorvelDevice::SCommandGlue& s = CCorvelDevice::sGlue();
  // The device's wizard command (parameter 22) runs the sheet with its flag set.
  s.fnRunRoutingWizard = [](CCorvelDevice* pc) { ulRunRoutingWizard(pc); };
  s.fnOpenPresetFile = [](CCorvelDevice* pc) { vOpenPresetFile(pc); };
  // The function's result is dropped here; a command has no use for it.
  s.fnSavePresetFile = [](CCorvelDevice* pc) { bGetSavePresetPath(pc); };
  s.fnSaveLockedPreset = [](CCorvelDevice* pc) { vSaveLockedPreset(pc); };
  s.fnSaveLibrary = [](CCorvelDevice* pc) { bGetSaveLibraryPath(pc); };
  s.fnOpenLibrary = [](CCorvelDevice* pc) { vOpenLibraryFile(pc); };
}

ULONG32 vRunFirmwareUploadSheet(CCorvelDevice* pcDevice, const std::wstring& strPath) {
  return pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(pcDevice, strPath);
}

ULONG32 vUpdateFirmwareUploadProgress(CCorvelDevice* /*pcDevice*/, ULONG32 ulProgress) {
  return pcGetFamilyDialogs()->ulUpdateFirmwareUploadProgress(ulProgress);
}

// The panel helper gets the extension and a callback that writes the file at the chosen path. The
// callback returns nothing, so the result cannot tell whether the write succeeded.
ULONG32 bGetSaveLibraryPath(CCorvelDevice* pcDevice) {
  return ulDSPSaveThroughPanel(CORVEL_LIBRARY_EXTENSION, [pcDevice](const std::wstring& s) { pcDevice->vSaveLibrary(s); });
}

ULONG32 bGetSavePresetPath(CCorvelDevice* pcDevice) {
  return ulDSPSaveThroughPanel(CORVEL_PRESET_EXTENSION, [pcDevice](const std::wstring& s) { pcDevice->vSavePreset(s); });
}

ULONG32 vSaveLockedPreset(CCorvelDevice* /*pcDevice*/) { return 0; }

ULONG32 vOpenLibraryFile(CCorvelDevice* pcDevice) {
  return bDSPOpenLibraryThroughPanel(pcDevice, {CORVEL_LIBRARY_EXTENSION}, [pcDevice](const std::wstring& s) {
           // The exact extension is tested before the load, so a path of another type is refused
           // without being opened. Unlike the save callbacks, this one hands the outcome of the
           // load back to the helper.
           return bDSPPathHasExactExtension(s, CORVEL_LIBRARY_EXTENSION) && pcDevice->vLoadLibrary(s);
         })
             ? 1
             : 0;
}

// One panel offers both preset types and the extension of the chosen path picks the loader. A path
// with neither extension loads nothing. The callback returns nothing, so a result of 1 does not
// prove that a preset was loaded.
ULONG32 vOpenPresetFile(CCorvelDevice* pcDevice) {
  return bDSPOpenSettingsThroughPanel(pcDevice, {CORVEL_PRESET_EXTENSION, CORVEL_LOCKED_PRESET_EXTENSION},
                                      [pcDevice](const std::wstring& strPath) {
                                        if (bDSPPathHasExactExtension(strPath, CORVEL_PRESET_EXTENSION))
                                          pcDevice->vLoadPreset(strPath);
                                        else if (bDSPPathHasExactExtension(strPath, CORVEL_LOCKED_PRESET_EXTENSION))
                                          pcDevice->bOpenLockedPresetFile(strPath);  // Shift held: with the password
                                      })
             ? 1
             : 0;
}

// Turns the loader's bool into the 1 or 0 the glue functions return.
ULONG32 vLoadLockedPresetFile(CCorvelDevice* pcDevice, const std::wstring& strPath) {
  return pcDevice->bLoadLockedPresetWithPassword(strPath) ? 1 : 0;
}

// The channel is captured by value, so the file goes to the channel asked for when the panel was
// opened. A failed load is not reported to the caller.
void vOpenOutputChannelFile(CCorvelDevice* pcDevice, ULONG32 ulChannel) {
  bDSPOpenThroughPanel({CORVEL_OUTPUT_CHANNEL_EXTENSION}, [pcDevice, ulChannel](const std::wstring& s) {
    return bDSPPathHasExactExtension(s, CORVEL_OUTPUT_CHANNEL_EXTENSION) && pcDevice->vLoadOutputChannel(ulChannel, s);
  });
}

void bGetSaveOutputChannelPath(CCorvelDevice* pcDevice, ULONG32 ulChannel) {
  ulDSPSaveThroughPanel(CORVEL_OUTPUT_CHANNEL_EXTENSION,
                     [pcDevice, ulChannel](const std::wstring& s) { pcDevice->vSaveOutputChannel(ulChannel, s); });
}

// The progress sheet belongs to CDSPDevice and is shared through static functions; the device only
// says whose load is reported.
ULONG32 bUpdateLibraryLoadProgress(CCorvelDevice* pcDevice, ULONG32 ulPercent) {
  return CDSPDevice::bSetLoadProgress(pcDevice, ulPercent) ? 1 : 0;
}

bool bIsLibraryLoadProgressShown() { return CDSPDevice::bIsLoadProgressSheetShown(); }

// Packs the arguments into the setup shared by the device families and adds the Corvel lock
// family. The caller's flags pointer is passed on as it is, so its target must outlive the dialog.
ULONG32 ulRunPinDialog(CCorvelDevice* /*pcDevice*/, const std::string& strPrompt, bool bShowFrontPanelRecall,
                       bool bShowRestrictedControlPanel, bool bFrontPanelRecallChecked,
                       bool bRestrictedControlPanelChecked, ULONG32* pulRestrictionFlags) {
  SPinDialogSetup s;
  s.strPrompt = strPrompt;
  s.bShowFrontPanelRecall = bShowFrontPanelRecall;
  s.bShowRestrictedControlPanel = bShowRestrictedControlPanel;
  s.bFrontPanelRecallChecked = bFrontPanelRecallChecked;
  s.bRestrictedControlPanelChecked = bRestrictedControlPanelChecked;
  s.ulLockFamily = LOCK_FAMILY_CORVEL;
  return pcGetFamilyDialogs()->ulRunPinDialog(s, pulRestrictionFlags);
}

// The link layout is the eight-input one that vAutoRenameCurrentMemoryChannelNames also uses for
// its names; keep the two the same.
ULONG32 ulRunRoutingWizard(CCorvelDevice* pcDevice) {
  return ulRunDSPRoutingWizard<CCorvelDevice, ROUTING_LINKS_8_INPUTS, false>(pcDevice);
}

// The menu is built from the channel's state at the time of the call. A tag of 0 means that
// nothing is to be done.
void vShowChannelContextMenu(CCorvelDevice* pcDevice, ULONG32 ulChannel) {
  // Only a tag the menu offered is carried out.
  const ULONG32 ulTag = ulPopUpDSPChannelMenu(cCorvelChannelMenuItems(pcDevice->sGetChannelMenuState(ulChannel)));
  if (ulTag != 0) pcDevice->vHandleChannelMenuSelection(ulTag, ulChannel);
}

}  // namespace CorvelGlue
