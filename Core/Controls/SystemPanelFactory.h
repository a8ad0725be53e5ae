#pragma once
// The panel factory of the application: the real system panels.
#include "Core/CorePanels.h"

class CSystemPanelFactory : public CCorePanelFactory {
 public:
  CSysMonPanel* pcCreateSysMonPanel(CCore* pcCore) override;
  CLinkingPanel* pcCreateLinkingPanel(CCore* pcCore) override;
  CSystemSnapshotPanel* pcCreateSystemSnapshotPanel(CCore* pcCore) override;
  CToolbarView* pcCreateToolbarView(CCore* pcCore) override;
  CSidebarView* pcCreateSidebarView(CCore* pcCore) override;
};
