/*
 * Makes the concrete panel or view behind each abstract type that the factory interface returns,
 * passing the core on; each call allocates a new object with plain new and this code keeps no
 * pointer to it, so its lifetime rests with the receiver.
 */
#include "Core/Controls/SystemPanelFactory.h"

#include "Core/Controls/LinkingPanel.h"
#include "Core/Controls/SidebarView.h"
#include "Core/Controls/SysMonPanel.h"
#include "Core/Controls/SystemSnapshotPanel.h"
#include "Core/Controls/ToolbarView.h"

CSysMonPanel* CSystemPanelFactory::pcCreateSysMonPanel(CCore* pcCore) { return new CSysMonPanelImpl(pcCore); }
CLinkingPanel* CSystemPanelFactory::pcCreateLinkingPanel(CCore* pcCore) { return new CLinkingPanelImpl(pcCore); }
CSystemSnapshotPanel* CSystemPanelFactory::pcCreateSystemSnapshotPanel(CCore* pcCore) {
  return new CSystemSnapshotPanelImpl(pcCore);
}
CToolbarView* CSystemPanelFactory::pcCreateToolbarView(CCore* pcCore) { return new CToolbarViewImpl(pcCore); }
CSidebarView* CSystemPanelFactory::pcCreateSidebarView(CCore* pcCore) { return new CSidebarViewImpl(pcCore); }
