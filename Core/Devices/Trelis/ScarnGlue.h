#pragma once
// What the Scarn model asks of the platform: the file panels around the
// device's loaders and savers, the locked-preset save, the password load,
// the firmware and library-load progress and the channel-linking sheet.
// Portable: each function runs the shell's or the family dialogs'
// interface (Core/FamilyShell.h, Core/FamilyDialogs.h) and does the model's
// part around it. Main thread and synchronous, except the progress reports
// and bIsLibraryLoadProgressShown (any thread). None is called while the
// device's mutex is held. The device's parameters call them and ignore the
// answers.
#include <string>

#include "Core/XPTypes.h"

class CScarnDevice;

extern const char* const SCARN_LIBRARY_EXTENSION;        // "Scarnlib"
extern const char* const SCARN_PRESET_EXTENSION;         // "fendopre"
extern const char* const SCARN_LOCKED_PRESET_EXTENSION;  // "fendolpre"

namespace ScarnGlue {
// The firmware sheet's result (1 when the transfer completed).
ULONG32 vRunFirmwareUploadSheet(CScarnDevice* pcDevice, const std::wstring& strPath);
// 1 when a firmware sheet took the progress, else 0.
ULONG32 vUpdateFirmwareUploadProgress(CScarnDevice* pcDevice, ULONG32 ulProgress);
// 1 when the panel was confirmed, else 0 (the model reports its own
// failures).
ULONG32 bGetSaveLibraryPath(CScarnDevice* pcDevice);
ULONG32 bGetSavePresetPath(CScarnDevice* pcDevice);
// The locked-preset sheet over copies of the current settings, then a save
// panel: 1 when the file was written. Only the file carries the locks; the
// device is left as it was.
ULONG32 vSaveLockedPreset(CScarnDevice* pcDevice);
// A library, then (connected, replies expected) the progress sheet until
// the load completes or the unit stops answering.
ULONG32 vOpenLibraryFile(CScarnDevice* pcDevice);
// A preset or locked preset; a locked one asks for its password only with
// Shift held, else loads with its locks.
ULONG32 vOpenPresetFile(CScarnDevice* pcDevice);
// The password-checked load that clears the locks: 1 when loaded.
ULONG32 vLoadLockedPresetFile(CScarnDevice* pcDevice, const std::wstring& strPath);
// 1 when a progress sheet of this device took the percentage, else 0.
ULONG32 bUpdateLibraryLoadProgress(CScarnDevice* pcDevice, ULONG32 ulPercent);
bool bIsLibraryLoadProgressShown();
// The channel-linking sheet: LINKING_SHEET_OK, _CANCEL or _CLOSED. The
// sheet applies changed links itself (CScarnDevice::vSetLinks).
ULONG32 ulRunLinkingSheet(CScarnDevice* pcDevice);
// The family's switch: its preset panel offers locked presets.
inline bool bAllowLockedPresetFiles() { return true; }
}  // namespace ScarnGlue
