#pragma once
// What the Brumo model asks of the platform: file panels, sheets and the
// library-load progress. Portable: each function runs the shell's or the
// family dialogs' interface (Core/FamilyShell.h, Core/FamilyDialogs.h) and
// does the model's part around it. Main thread and synchronous, except the
// progress reports and bIsLibraryLoadProgressShown (any thread). None is
// called while the device's mutex is held.
#include <string>

#include "Core/FamilyDialogs.h"
#include "Core/XPTypes.h"

class CBrumoDevice;

namespace BrumoGlue {
// Hands the device's commands their panels and sheets (the routing wizard,
// the preset and library panels, the locked-preset save). Called once at
// the application's start, after vRegisterBrumoFamily, and by the tests.
void vInstall();
ULONG32 vRunFirmwareUploadSheet(CBrumoDevice* pcDevice, const std::wstring& strPath);
// False when no firmware sheet is shown.
bool vUpdateFirmwareUploadProgress(CBrumoDevice* pcDevice, ULONG32 ulProgress);
bool bGetSaveLibraryPath(CBrumoDevice* pcDevice);
bool bGetSavePresetPath(CBrumoDevice* pcDevice);
// The locked-preset sheet, then the save panel; true when a file was chosen.
bool vSaveLockedPreset(CBrumoDevice* pcDevice);
// The password-checked load that clears the locks; true when loaded.
bool vLoadLockedPresetFile(CBrumoDevice* pcDevice, const std::wstring& strPath);
// Brumo and Karvo libraries; the progress sheet while the unit takes it.
bool vOpenLibraryFile(CBrumoDevice* pcDevice);
// Brumo, locked (offered to firmware that holds them; Shift held asks for
// the password) and Karvo presets.
bool vOpenPresetFile(CBrumoDevice* pcDevice);
// False when no progress sheet of this device is shown.
bool vSetLibraryLoadProgress(CBrumoDevice* pcDevice, ULONG32 ulPercent);
bool bIsLibraryLoadProgressShown();
ULONG32 ulRunRoutingWizard(CBrumoDevice* pcDevice);
// The channel's context menu at the mouse; the chosen item is carried out.
void vShowChannelContextMenu(CBrumoDevice* pcDevice, ULONG32 ulChannel);
ULONG32 ulRunPinDialog(CBrumoDevice* pcDevice, const SPinDialogSetup& sSetup, ULONG32* pulRestrictionFlags);
// Brumo and Karvo output-channel files into the output channel (4-11).
bool vOpenOutputChannelFile(CBrumoDevice* pcDevice, ULONG32 ulChannel);
bool bGetSaveOutputChannelPath(CBrumoDevice* pcDevice, ULONG32 ulChannel);
}  // namespace BrumoGlue
