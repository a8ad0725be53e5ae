#pragma once
// The system panels as the system object drives them, on the panel base of
// Core/Controls. The system object is given its panels by a factory that may
// give none, and every use copes with a missing panel.
#include <vector>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Controls/LayoutPanel.h"
#include "Core/XPTypes.h"

class CCore;
class CDevice;
class CParam;
class CRackObject;
class CXPPoint;
class CXPRect;

class CSysMonPanel : public CBaseControlPanel {
 public:
  using CBaseControlPanel::CBaseControlPanel;
  // Whether the device's meters are in view while this is the main view's
  // panel. Asked on the communications thread for every meter frame: reads
  // only what it keeps for the purpose, never blocks.
  virtual bool bShowsDevice(const CDevice* /*pcDevice*/) const { return true; }
  // The part of the panel its view shows (a scroll area's viewport), in
  // panel coordinates.
  virtual void vSetShownRect(const CXPRect& /*rc*/) {}
};
class CSystemSnapshotPanel : public CBaseControlPanel {
 public:
  using CBaseControlPanel::CBaseControlPanel;
};
class CToolbarView : public CBaseControlPanel {
 public:
  using CBaseControlPanel::CBaseControlPanel;
};

class CSidebarView : public CBaseControlPanel {
 public:
  using CBaseControlPanel::CBaseControlPanel;
  virtual ULONG32 ulGetSelectedDeviceIndex() = 0;
  virtual CRackObject* pcGetSelectedRack() = 0;
  virtual CDevice* pcGetSelectedDevice() = 0;
  virtual void vSelectLastDevice() = 0;
  virtual void vClampSelectedDevice() = 0;
};

class CLinkingPanel : public CBaseControlPanel {
 public:
  using CBaseControlPanel::CBaseControlPanel;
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
  virtual CLayoutPanel* pcCreateLayoutPanel(CCore* pcCore) { return new CLayoutPanel(pcCore); }
  virtual CSysMonPanel* pcCreateSysMonPanel(CCore*) { return nullptr; }
  virtual CLinkingPanel* pcCreateLinkingPanel(CCore*) { return nullptr; }
  virtual CSystemSnapshotPanel* pcCreateSystemSnapshotPanel(CCore*) { return nullptr; }
  virtual CToolbarView* pcCreateToolbarView(CCore*) { return nullptr; }
  virtual CSidebarView* pcCreateSidebarView(CCore*) { return nullptr; }
};
