#pragma once
// What the wall panel's model asks of the platform: the firmware sheet and
// its progress, and the choice of the 128 x 128 bitmap with the progress of
// its upload. (The PIN prompts go straight to the family dialogs' PIN
// dialog, from the model's lock dialogue.) Portable: each runs the shell's or the family
// dialogs' interface (Core/FamilyShell.h, Core/FamilyDialogs.h). Main thread
// and synchronous, except the progress reports (any thread). None is called
// while the device's mutex is held.
#include <string>

#include "Core/XPTypes.h"

class CCaimoDevice;

namespace CaimoGlue {
// Hands the device model its progress and bitmap calls. Called once at the
// application's start, after vRegisterCaimoFamily, and by the tests.
void vInstall();
// The firmware sheet's result (1 when the transfer completed).
ULONG32 vRunFirmwareUploadSheet(CCaimoDevice* pcDevice, const std::wstring& strPath);
// 1 when a firmware sheet took the progress (1/100 %), else 0.
ULONG32 vUpdateFirmwareUploadProgress(CCaimoDevice* pcDevice, ULONG32 ulProgress);
// An open panel for "bmp"; false when cancelled. A file that is no picture
// of 128 x 128 pixels gets the warning and nothing is sent; else the picture
// becomes the device's and its first block is sent, and while the unit is
// connected the progress sheet runs until the last block is acknowledged or
// the unit goes away.
bool vUploadBitmap(CCaimoDevice* pcDevice);
// Any thread: true when the bitmap's progress sheet is up and took the
// percentage (100 ends it).
bool bUpdateProgressSheet(CCaimoDevice* pcDevice, ULONG32 ulPercent);
bool bIsProgressSheetOpen();
}  // namespace CaimoGlue
