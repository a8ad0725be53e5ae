#pragma once
// The sidebar: every rack from top to bottom with its header and, unless
// collapsed, its device rows as each device draws them. It keeps the one
// device selection of the system; devices are dragged within and across
// racks, opened with a double click, racks collapsed with a click on the
// header and renamed in place with a double click on the name.
#include <vector>

#include "Core/Controls/ControlPlatform.h"
#include "Core/CorePanels.h"

class CSidebarViewImpl;
// The rack-name editor's delegate: the shared one, for this sidebar.
typedef TTextAfterEditDelegate<CSidebarViewImpl> CSidebarViewImplDelegate;
struct SidebarViewDelegateImpl {
  CSidebarViewImplDelegate* wrapped = nullptr;  // owned
};

class CSidebarViewImpl : public CSidebarView {
 public:
  explicit CSidebarViewImpl(CCore* pcCore);
  ~CSidebarViewImpl() override;

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  CXPString strGetPanelName() override { return "Sidebar View"; }
  CXPString strGetToolTip(const CXPPoint& pt) override;
  CXPSize cSetViewSize(const CXPSize& cSize) override;
  CXPRect rcGetSelectedItemRect(const void*& pvItem) override;
  CXPRect rcAdjustRect(const CXPRect& rc) { return rc; }

  // --- for the system object ---
  ULONG32 ulGetSelectedDeviceIndex() override;
  CRackObject* pcGetSelectedRack() override;
  CDevice* pcGetSelectedDevice() override;
  void vSelectLastDevice() override;
  void vClampSelectedDevice() override;

  void vSelectDevice(CDevice* pcDevice);
  CXPRect rcGetDeviceRect(CDevice* pcDevice);
  CRackObject* pcGetDeviceRack(CDevice* pcDevice);
  ULONG32 ulGetRackIndex(CRackObject* pcRack);
  CXPRect rcGetRackHeaderRect(CRackObject* pcRack);

  // --- the rack-name editor ---
  void vCreateDelegate();
  void vDeleteDelegate();
  void vEditRackNameStarts();
  void vSetTextAfterEdit(const CXPString& strText);

  SidebarViewDelegateImpl* m_textControlDelegateImpl = nullptr;
  ULONG32 m_ulSelectedDevice = 0;
  CDevice* m_pcDragDevice = nullptr;
  LONG32 m_lEditRack = -1;

 private:
  struct SHit {
    CDevice* pcDevice = nullptr;
    CRackObject* pcHeaderRack = nullptr;
  };
  SHit sHitTest(const CXPPoint& pt);
  ULONG32 ulTotalHeight();
  ULONG32 ulRackHeight(CRackObject* pcRack);
  void vMoveDragged(bool bUp, std::vector<CXPRect>& cUpdateRects);
  CRackObject* pcEditRack();
};
