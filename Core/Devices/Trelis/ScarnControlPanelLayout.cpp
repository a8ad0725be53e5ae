// Layout of the Scarn control panel. Until the views are laid out the
// controls keep their first sizes at the origin; the client size is kept.
#include "Core/Devices/Trelis/ScarnControlPanel.h"

void CScarnControlPanel::vOnSize(const CXPRect& rcView) { CBaseControlPanel::vOnSize(rcView); }

void CScarnControlPanel::vInvalidateAll() {}
