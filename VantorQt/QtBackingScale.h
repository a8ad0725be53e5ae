#pragma once
// The graphs' backing scale factor on Qt: the primary screen's device pixel
// ratio (1 without a screen).
void vInstallQtBackingScaleFactor();
