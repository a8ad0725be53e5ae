#pragma once
// The panel the system object keeps for layout work and never shows.
#include "Core/Controls/BaseControlPanel.h"

class CLayoutPanel : public CBaseControlPanel {
 public:
  explicit CLayoutPanel(CCore* pcCore = nullptr) : CBaseControlPanel(pcCore) {}
  CXPString strGetPanelName() override { return "Layout"; }
  // Never shown, so never drawn.
  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32, const CXPPoint&, ULONG32, std::vector<CXPRect>&, LONG32) override {}
};
