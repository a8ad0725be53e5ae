#pragma once
// The list of system snapshots: rows, selection and names are read from the
// system object at every drawing; a click selects, a double click renames the
// selected snapshot in place. A rounded frame, no scroll bar.
#include <vector>

#include "Core/Controls/BaseControl.h"
#include "Core/Controls/ControlPlatform.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"

struct SnapshotListControlDelegateImpl {
  CSnapshotListControlDelegate* wrapped = nullptr;  // owned
};

class CSnapshotListControl : public CBaseControl {
 public:
  CSnapshotListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                       ULONG32 ulStyle);
  ~CSnapshotListControl() override;

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  CXPRect rcOnMouseLeave() override;

  CXPRect rcGetRowRect(ULONG32 ulRow) const;
  void vRenameCurrentlySelectedSnapshot();
  void vCreateDelegate();
  void vDeleteDelegate();
  // Renames the selected snapshot through the system object (ignored there
  // without a valid selection); the main view is redrawn in any case.
  void vSetTextAfterEdit(const CXPString& strText);
  CXPString strGetSelectedSnapshotName();
  CXPString strGetElementText(ULONG32 ulElement);
  ULONG32 ulGetBoundValue() const { return cReadValue().ulGetValue(); }

  SnapshotListControlDelegateImpl* m_textControlDelegateImpl = nullptr;
  CXPColour m_cTextColour;
  CXPColour m_cFrameColour;
  CXPColour m_cBackgroundColour;
  CXPColour m_cSelectedColour;
  CXPFont m_cFont;

 private:
  ULONG32 ulSelected() const;
};
