/*
 * Treats any draw request as a programming error and asserts.
 */
#include "Core/Controls/LayoutPanel.h"

#include "Core/XPAssert.h"

void CLayoutPanel::vDrawQuartzMac(CXPGraphicsContext*, const CXPRect&) { XP_ASSERT(false); }
