#pragma once
// The parts of the panels that the system object drives. The toolkit's panel
// classes implement these operations; until the toolkit is built, the system
// object is given its panels by a factory that may give none, and every use
// copes with a missing panel.
#include <vector>

#include "Core/XPTypes.h"

class CCore;
class CDevice;
class CParam;
class CRackObject;
class CXPPoint;
class CXPRect;

// Mouse kinds given to a panel's vOnMouse.
enum : ULONG32 {
  XP_MOUSE_LBUTTONDOWN = 1,
  XP_MOUSE_LBUTTONUP = 2,
  XP_MOUSE_RBUTTONDOWN = 3,
  XP_MOUSE_RBUTTONUP = 4,
  XP_MOUSE_MOVE = 5,
  XP_MOUSE_WHEEL = 6,
  XP_MOUSE_LBUTTONDBLCLK = 7
};

class CBaseControlPanel {
 public:
  virtual ~CBaseControlPanel() = default;
  virtual void vOnMouse(ULONG32 ulKind, const CXPPoint& cPoint, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                        LONG32 lWheelDelta) = 0;
  // Appends the rectangles of the controls that show the parameter.
  virtual void vOnParamChanged(const CParam& cParam, std::vector<CXPRect>& cUpdateRects) = 0;
  virtual void vOnMeterParamChanged(const CParam& cParam, std::vector<CXPRect>& cUpdateRects) = 0;
  // Closes the panel's own window when it is shown in one.
  virtual void vCloseParentWindow() = 0;
};

class CLayoutPanel : public CBaseControlPanel {};
class CSysMonPanel : public CBaseControlPanel {};
class CSystemSnapshotPanel : public CBaseControlPanel {};
class CToolbarView : public CBaseControlPanel {};

class CSidebarView : public CBaseControlPanel {
 public:
  virtual ULONG32 ulGetSelectedDeviceIndex() = 0;
  virtual CRackObject* pcGetSelectedRack() = 0;
  virtual CDevice* pcGetSelectedDevice() = 0;
  virtual void vSelectLastDevice() = 0;
  virtual void vClampSelectedDevice() = 0;
};

class CLinkingPanel : public CBaseControlPanel {
 public:
  virtual void vRebuildLists() = 0;
  virtual void vAddSelectedDeviceToLink(const CParam& cParam) = 0;
  virtual void vRemoveSelectedDeviceFromLink() = 0;
  virtual void vAddSelectedChannelToLink(const CParam& cParam, std::vector<CXPRect>& cUpdateRects) = 0;
  virtual void vRemoveSelectedChannelFromLink() = 0;
  virtual void vCopySettingsFromLinkedDeviceAndLink() = 0;
  virtual void vCopySettingsFromLinkedChannelAndLink() = 0;
};

// Makes the six panels of the system object; any of them may be null.
class CCorePanelFactory {
 public:
  virtual ~CCorePanelFactory() = default;
  virtual CLayoutPanel* pcCreateLayoutPanel(CCore*) { return nullptr; }
  virtual CSysMonPanel* pcCreateSysMonPanel(CCore*) { return nullptr; }
  virtual CLinkingPanel* pcCreateLinkingPanel(CCore*) { return nullptr; }
  virtual CSystemSnapshotPanel* pcCreateSystemSnapshotPanel(CCore*) { return nullptr; }
  virtual CToolbarView* pcCreateToolbarView(CCore*) { return nullptr; }
  virtual CSidebarView* pcCreateSidebarView(CCore*) { return nullptr; }
};
