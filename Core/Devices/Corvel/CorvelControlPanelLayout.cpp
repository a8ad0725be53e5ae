// Layout of the Corvel control panel. Until the placing of the controls
// lands, the panel keeps the size it is given and the controls their first
// rectangles, and the meters have nothing to invalidate beyond their own
// first full paint.
#include "Core/Devices/Corvel/CorvelControlPanel.h"

void CCorvelControlPanel::vOnSize(const CXPRect& rcView) { CBaseControlPanel::vOnSize(rcView); }

void CCorvelControlPanel::vInvalidateAll() {}
