#pragma once
// What the Tarvex model asks of the platform: the file panels of its four
// file types, the firmware and library-load progress sheets, the PIN sheet,
// the output-linking sheet (the family's routing wizard) and the channel
// menu. Portable: each function runs the shell's or the family dialogs'
// interface (Core/FamilyShell.h, Core/FamilyDialogs.h) and does the
// model's part around it. Main thread and synchronous, except the progress
// reports and bLibraryLoadProgressShown (any thread). None is called while
// the device's mutex is held.
#include <string>

#include "Core/XPTypes.h"

class CTarvexDevice;

namespace TarvexGlue {
// Hands the device's file and linking commands their panels and sheets
// (CTarvexDevice::sGlue). Called once at the application's start, after
// vRegisterTarvexFamily, and by the tests.
void vInstall();
// The firmware sheet's result (1 when the transfer completed).
ULONG32 vRunFirmwareUploadSheet(CTarvexDevice* pcDevice, const std::wstring& strPath);
// 1 when a firmware sheet took the progress, else 0.
ULONG32 vUpdateFirmwareUploadProgress(CTarvexDevice* pcDevice, ULONG32 ulProgress);
// True when the panel was confirmed (the model reports its own failures).
bool bGetSaveLibraryPath(CTarvexDevice* pcDevice);
bool bGetSavePresetPath(CTarvexDevice* pcDevice);
// This family writes no locked preset: shows nothing, writes nothing.
bool vSaveLockedPreset(CTarvexDevice* pcDevice);
// A library, then the progress sheet only while replies will come (the
// device connected, a used slot sent); it ends when they are all in, or the
// unit goes away, the system goes offline or the replies stop.
bool vOpenLibraryFile(CTarvexDevice* pcDevice);
// A preset or locked preset; a locked one asks for its password only with
// Shift held (and loads without its locks), else loads with them.
bool vOpenPresetFile(CTarvexDevice* pcDevice);
// The password-checked load that clears the locks: true when loaded.
bool vLoadLockedPresetFile(CTarvexDevice* pcDevice, const std::wstring& strPath);
// 1 when a progress sheet of this device took the percentage, else 0.
ULONG32 vUpdateLibraryLoadProgress(CTarvexDevice* pcDevice, ULONG32 ulPercent);
bool bLibraryLoadProgressShown();
// The PIN sheet (the Tarvex locking options behind its edit-access
// button): the PIN with the mode bits, or PIN_DIALOG_CANCELLED.
ULONG32 ulRunPinDialog(CTarvexDevice* pcDevice, const std::string& strLabel, bool bShowFrontPanelRecall,
                       bool bShowRestrictedControlPanel, bool bFrontPanelRecallChecked,
                       bool bRestrictedControlPanelChecked, ULONG32* pulRestrictionFlags);
// The output-linking sheet, which stores changed links itself
// (CTarvexDevice::vSetOutputLinks): LINKING_SHEET_OK, _CANCEL or _CLOSED.
ULONG32 ulRunRoutingWizard(CTarvexDevice* pcDevice);
// The output's context menu at the mouse; an offered item chosen is
// carried out.
void vShowChannelContextMenu(CTarvexDevice* pcDevice, ULONG32 ulOutput);
// Output-channel files ("morvaneopc") of output 0-15.
void vOpenOutputChannelFile(CTarvexDevice* pcDevice, ULONG32 ulOutput);
void bGetSaveOutputChannelPath(CTarvexDevice* pcDevice, ULONG32 ulOutput);
}  // namespace TarvexGlue
