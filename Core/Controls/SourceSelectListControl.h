#pragma once
// The states of the wall panel's selected source-select page, on the list
// base of CaimoPageListControl.h. Main thread only.
#include <vector>

#include "Core/Controls/CaimoPageListControl.h"
#include "Core/Devices/Caimo/CaimoDeviceHelper.h"

class CSourceSelectListControl;
typedef TTextAfterEditDelegate<CSourceSelectListControl> SourceSelectListControlDelegate;

struct SourceSelectListControlDelegateImpl {
  SourceSelectListControlDelegate* wrapped = nullptr;  // owned
};

class CSourceSelectListControl : public CCaimoListBase {
 public:
  CSourceSelectListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                           ULONG32 ulStyle);
  ~CSourceSelectListControl() override;

  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  ULONG32 ulGetNumItems() override { return static_cast<ULONG32>(m_cStates.size()); }
  // Empty beyond the states.
  CXPString strGetItemText(ULONG32 ulRow) override;

  void vClearItems() { m_cStates.clear(); }
  void vAddItem(const CDeviceSourceSelectStateInfo& cState) { m_cStates.push_back(cState); }

  // Opens the editor over row m_ulRenameIndex, holding the selected state's name.
  void vRenameCurrentlySelectedState();
  void vSetCurrentlySelectedStateName(const CXPString& strText) { vWriteName(48, strText); }
  void vSetTextAfterEdit(const CXPString& strText) { vSetCurrentlySelectedStateName(strText); }
  CXPString strGetCurrentlySelectedStateName();
  void vCreateDelegate();
  void vDeleteDelegate();

  SourceSelectListControlDelegateImpl* m_textControlDelegateImpl = nullptr;
  std::vector<CDeviceSourceSelectStateInfo> m_cStates;
};
