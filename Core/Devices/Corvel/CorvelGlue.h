#pragma once
// What the Corvel model asks of the platform: file panels, sheets, the
// library-load progress and the channel menu. Portable: each function runs
// the shell's or the family dialogs' interface (Core/FamilyShell.h,
// Core/FamilyDialogs.h) and does the model's part around it. Main thread
// and synchronous, except the progress reports and
// bIsLibraryLoadProgressShown (any thread). None is called while the
// device's mutex is held.
#include <string>

#include "Core/FamilyDialogs.h"
#include "Core/XPTypes.h"

class CCorvelDevice;

namespace CorvelGlue {
// Hands the device's commands their panels and sheets (the routing wizard,
// the preset and library panels). Called once at the application's start,
// after vRegisterCorvelFamily, and by the tests.
void vInstall();
// The firmware sheet's result (1 when the transfer completed).
ULONG32 vRunFirmwareUploadSheet(CCorvelDevice* pcDevice, const std::wstring& strPath);
// 1 when a firmware sheet took the progress, else 0.
ULONG32 vUpdateFirmwareUploadProgress(CCorvelDevice* pcDevice, ULONG32 ulProgress);
// 1 when the panel was confirmed, else 0 (the model reports its own
// failures).
ULONG32 bGetSaveLibraryPath(CCorvelDevice* pcDevice);
ULONG32 bGetSavePresetPath(CCorvelDevice* pcDevice);
// This family saves no locked preset (its sheet has no Corvel form): 0.
ULONG32 vSaveLockedPreset(CCorvelDevice* pcDevice);
// A library, then (connected, replies expected) the progress sheet until
// the load completes or the unit stops answering.
ULONG32 vOpenLibraryFile(CCorvelDevice* pcDevice);
// A preset or locked preset; a locked one asks for its password only with
// Shift held, else loads with its locks.
ULONG32 vOpenPresetFile(CCorvelDevice* pcDevice);
// The password-checked load that clears the locks: 1 when loaded.
ULONG32 vLoadLockedPresetFile(CCorvelDevice* pcDevice, const std::wstring& strPath);
// 1 when a progress sheet of this device took the percentage, else 0.
ULONG32 bUpdateLibraryLoadProgress(CCorvelDevice* pcDevice, ULONG32 ulPercent);
bool bIsLibraryLoadProgressShown();
// The PIN sheet (the Corvel locking options behind its edit-access
// button): the PIN with the mode bits, or PIN_DIALOG_CANCELLED.
ULONG32 ulRunPinDialog(CCorvelDevice* pcDevice, const std::string& strPrompt, bool bShowFrontPanelRecall,
                       bool bShowRestrictedControlPanel, bool bFrontPanelRecallChecked,
                       bool bRestrictedControlPanelChecked, ULONG32* pulRestrictionFlags);
// The routing wizard (eight input link bytes, no Free Routing); its result.
ULONG32 ulRunRoutingWizard(CCorvelDevice* pcDevice);
// The channel's context menu at the mouse; an offered item chosen is
// carried out.
void vShowChannelContextMenu(CCorvelDevice* pcDevice, ULONG32 ulChannel);
// Output-channel files of output channel 8-15.
void vOpenOutputChannelFile(CCorvelDevice* pcDevice, ULONG32 ulChannel);
void bGetSaveOutputChannelPath(CCorvelDevice* pcDevice, ULONG32 ulChannel);
}  // namespace CorvelGlue
