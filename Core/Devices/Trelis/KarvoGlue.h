#pragma once
// What the Karvo model asks of the platform: file panels, sheets, progress
// and the channel menu. Portable: each function runs the shell's or the
// family dialogs' interface (Core/FamilyShell.h, Core/FamilyDialogs.h) and
// does the model's part around it. Main thread and synchronous, except the
// two progress reports and bIsLoadProgressShown (any thread). None is
// called while the device's mutex is held.
#include <string>
#include <vector>

#include "Core/FamilyDialogs.h"
#include "Core/FamilyShell.h"
#include "Core/XPTypes.h"

class CKarvoDevice;

// File types of the family's panels.
extern const char* const KARVO_LIBRARY_EXTENSION;        // "karvolib"
extern const char* const KARVO_PRESET_EXTENSION;         // "karvopre"
extern const char* const KARVO_LOCKED_PRESET_EXTENSION;  // "karvolpre"
extern const char* const KARVO_OUTPUT_CHANNEL_EXTENSION;  // "karvoopc"

// Tags of the channel menu's items (the commands of
// CKarvoDevice::vHandleChannelMenuSelection).
enum : ULONG32 {
  KARVO_MENU_LOAD_OUTPUT = 1,
  KARVO_MENU_SAVE_OUTPUT = 2,
  KARVO_MENU_COPY_INPUT = 3,
  KARVO_MENU_COPY_OUTPUT = 4,
  KARVO_MENU_COPY_DEVICE = 5,
  KARVO_MENU_PASTE_INPUT = 6,
  KARVO_MENU_PASTE_OUTPUT = 7,
  KARVO_MENU_PASTE_DEVICE = 8,
  KARVO_MENU_PASTE_INPUT_EQ = 9,
  KARVO_MENU_PASTE_INPUT_DEQ = 10,
  KARVO_MENU_PASTE_OUTPUT_EQ = 11,
  KARVO_MENU_PASTE_OUTPUT_DEQ = 12,
  KARVO_MENU_PASTE_BRUMO_OUTPUT = 13
};

// What decides the channel menu's items.
struct SKarvoMenuState {
  bool bInput = true;
  bool bRestricted = false;          // locked with the restricted-control-panel mode
  ULONG32 ulRestrictionFlags = 0;
  ULONG32 ulKarvoState = 0;          // state of the Karvo copy buffer
  ULONG32 ulBrumoState = 0;          // state of the Brumo copy buffer
  ULONG32 ulSampleRate = 48000;      // the unit's
};
// The items, in menu order.
std::vector<SFamilyMenuItem> cKarvoChannelMenuItems(const SKarvoMenuState& s);

// The glue's functions, named as the family's other code expects them.
namespace KarvoGlue {
ULONG32 vRunFirmwareUploadSheet(CKarvoDevice* pcDevice, const std::wstring& strPath);
ULONG32 vUpdateFirmwareUploadProgress(ULONG32 ulProgress);
bool bGetSaveLibraryPath(CKarvoDevice* pcDevice);
bool bGetSavePresetPath(CKarvoDevice* pcDevice);
bool vSaveLockedPreset(CKarvoDevice* pcDevice);
// The password-checked load that clears the locks.
bool vLoadLockedPresetFile(CKarvoDevice* pcDevice, const std::wstring& strPath);
bool vOpenLibraryFile(CKarvoDevice* pcDevice);
ULONG32 vUpdateLoadProgress(ULONG32 ulPercent);
bool bIsLoadProgressShown();
bool vOpenPresetFile(CKarvoDevice* pcDevice);
bool vOpenOutputChannelFile(CKarvoDevice* pcDevice, ULONG32 ulChannel);
bool bGetSaveOutputChannelPath(CKarvoDevice* pcDevice, ULONG32 ulChannel);
ULONG32 ulRunPinDialog(CKarvoDevice* pcDevice, const SPinDialogSetup& sSetup, ULONG32* pulRestrictionFlags);
ULONG32 ulRunRoutingWizard(CKarvoDevice* pcDevice);
void vShowChannelContextMenu(CKarvoDevice* pcDevice, ULONG32 ulChannel);
}  // namespace KarvoGlue
