// Painting of the Scarn control panel: the window title; the background
// layer is the base's until the family paints its own.
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"

CXPString CScarnControlPanel::strGetPanelName() { return CXPString(m_pcDevice->strGetName()); }
