#pragma once
// The list controls of the linking manager and the wall-panel panel, on the
// scrollable list base. The link list reads the system object's link groups
// live and renames the selected one in place; the other lists show what their
// panel last put into them and keep their selection themselves.
#include <vector>

#include "Core/Controls/ControlPlatform.h"
#include "Core/Controls/ScrollableListControl.h"
#include "Core/WallPanelTargets.h"

class CDevice;

struct LinkListControlDelegateImpl {
  CLinkListControlDelegate* wrapped = nullptr;  // owned
};

class CLinkListControl : public CScrollableListControl {
 public:
  CLinkListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef, ULONG32 ulStyle);
  ~CLinkListControl() override;

  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override { return rcListParamChanged(cParam); }
  CXPRect rcOnMouseLeave() override { return rcListMouseLeave(); }
  ULONG32 ulGetNumItems() override;
  CXPString strGetItemText(ULONG32 ulRow) override;

  // Opens the editor over the selected link's row, holding its name.
  void vRenameCurrentlySelectedLink();
  void vCreateDelegate();
  void vDeleteDelegate();
  // The edited text becomes the selected link's name (empty allowed); no
  // undo record, not marked modified; the main view is redrawn in any case.
  void vSetTextAfterEdit(const CXPString& strText);
  CXPString strGetSelectedLinkName();

  LinkListControlDelegateImpl* m_textControlDelegateImpl = nullptr;

 private:
  ULONG32 ulSelectedLink();
};

// A list of the holding kind: rows are entries the panel appended.
template <class TItem>
class THoldingListControl : public CScrollableListControl {
 public:
  THoldingListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                      ULONG32 ulStyle);
  ~THoldingListControl() override = default;

  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override { return rcListParamChanged(cParam); }
  CXPRect rcOnMouseLeave() override { return rcListMouseLeave(); }
  ULONG32 ulGetNumItems() override { return static_cast<ULONG32>(m_cItems.size()); }

  void vClearItems() { m_cItems.clear(); }
  void vAddItem(const TItem& cItem) { m_cItems.push_back(cItem); }
  bool bHasSelection() const { return m_ulSelected < m_cItems.size(); }
  // The entry at the selection, or a cleared one beyond the rows.
  TItem cGetSelectedItem() const { return bHasSelection() ? m_cItems[m_ulSelected] : TItem(); }
  // By row; a selection beyond the new last row moves to it.
  void vRemoveItem(ULONG32 ulRow);

  std::vector<TItem> m_cItems;

 protected:
  // What a hit on a row does beyond selecting it.
  virtual void vOnRowHit(ULONG32 /*ulRow*/, const CXPPoint& /*pt*/, std::vector<CXPRect>& /*cUpdateRects*/) {}
  // The device and channel lists capture before the row test as well.
  bool m_bCaptureFirst = false;
};

struct SDeviceChannel {
  CDevice* pcDevice = nullptr;
  ULONG32 ulChannel = 0;
};

class CDeviceListControl : public THoldingListControl<CDevice*> {
 public:
  CDeviceListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                     ULONG32 ulStyle);
  CXPString strGetItemText(ULONG32 ulRow) override;
  CDevice* pcGetSelectedDevice() const { return cGetSelectedItem(); }
  void vRemoveDevice(CDevice* pcDevice);
};

class CChannelListControl : public THoldingListControl<SDeviceChannel> {
 public:
  CChannelListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                      ULONG32 ulStyle);
  CXPString strGetItemText(ULONG32 ulRow) override;
  void vAddItem(CDevice* pcDevice, ULONG32 ulChannel) { m_cItems.push_back({pcDevice, ulChannel}); }
  CDevice* pcGetSelectedDevice() const { return cGetSelectedItem().pcDevice; }
  ULONG32 ulGetSelectedChannel() const { return cGetSelectedItem().ulChannel; }
  void vRemoveChannel(CDevice* pcDevice, ULONG32 ulChannel);
};

class CDevicePresetListControl : public THoldingListControl<CDevicePresetRecallInfo> {
 public:
  CDevicePresetListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                           ULONG32 ulStyle);
  CXPString strGetItemText(ULONG32 ulRow) override;
  // One preset per device: the MAC address alone decides.
  bool bContainsItem(const CDevicePresetRecallInfo& cItem) const;
};

class CDeviceGainListControl : public THoldingListControl<CDeviceGainChangeInfo> {
 public:
  CDeviceGainListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                         ULONG32 ulStyle);
  CXPString strGetItemText(ULONG32 ulRow) override;
  bool bContainsItem(const CDeviceGainChangeInfo& cItem) const;
};

class CDeviceMuteListControl : public THoldingListControl<CDeviceRoutingChangeInfo> {
 public:
  CDeviceMuteListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                         bool bShowCheckBoxes, ULONG32 ulStyle);
  CXPString strGetItemText(ULONG32 ulRow) override;
  void vDrawItem(CXPGraphicsContext* pcContext, ULONG32 ulRow) override;
  bool bContainsItem(const CDeviceRoutingChangeInfo& cItem) const;
  // The 14 x 14 square at the right end of the row.
  CXPRect rcGetCheckBoxRect(ULONG32 ulRow);

  bool m_bShowCheckBoxes;

 protected:
  void vOnRowHit(ULONG32 ulRow, const CXPPoint& pt, std::vector<CXPRect>& cUpdateRects) override;
};
