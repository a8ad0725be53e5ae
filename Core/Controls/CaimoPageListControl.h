#pragma once
// The two lists of the wall panel's control panel: its pages and (in
// SourceSelectListControl.h) the states of the selected source-select page. Both number their rows, select with a
// click and rename the row under a double click in place. The page list
// holds nothing: its rows, names and selection are the device's, read and
// changed through device parameters 9 to 11 and 8. The state list holds a
// copy of the states its panel put in and writes the selection and the
// names through parameters 44 and 48. Main thread only.
#include <string>
#include <vector>

#include "Core/Controls/ControlPlatform.h"
#include "Core/Controls/ScrollableListControl.h"

class CCaimoPageListControl;
typedef TTextAfterEditDelegate<CCaimoPageListControl> CaimoPageListControlDelegate;

struct CaimoPageListControlDelegateImpl {
  CaimoPageListControlDelegate* wrapped = nullptr;  // owned
};

// What both lists share: the look, the row text, the row hit and the
// write of a name.
class CCaimoListBase : public CScrollableListControl {
 public:
  CCaimoListBase(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef, ULONG32 ulStyle);
  ~CCaimoListBase() override = 0;

  CXPRect rcOnParamChanged(const CParam& cParam) override { return rcListParamChanged(cParam); }
  CXPRect rcOnMouseLeave() override { return rcListMouseLeave(); }

  ULONG32 m_ulRenameIndex = 0;
  // The second channel word of the name write (the state list: its page + 1).
  ULONG32 m_ulRenameSubChannel = 0;

 protected:
  // A device parameter of the bound device: {device, device level, 0, p, index, 0}.
  CParamRef cDeviceRef(ULONG32 ulParameter, ULONG32 ulIndex = 0) const;
  // The row under the point, or -1.
  LONG32 lRowAt(const CXPPoint& pt);
  // A left button down on a row selects it and sets the device parameter
  // to it (a press takes the mouse, a release lets it go): true when the
  // event was one of the two.
  bool bSelectOnClick(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulParameter, std::vector<CXPRect>& cUpdateRects);
  // The edited text becomes the name behind parameter ulParameter at
  // m_ulRenameIndex (and m_ulRenameSubChannel): the row the rename was
  // opened on, although the editor's end arrives after a click elsewhere
  // has selected another. The rectangles it changed and the list's own are
  // posted to the panel.
  void vWriteName(ULONG32 ulParameter, const CXPString& strText);
};

class CCaimoPageListControl : public CCaimoListBase {
 public:
  CCaimoPageListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                        ULONG32 ulStyle);
  ~CCaimoPageListControl() override;

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  ULONG32 ulGetNumItems() override;
  CXPString strGetItemText(ULONG32 ulRow) override;

  // Opens the editor over the selected page's row, holding its name.
  void vRenameCurrentlySelectedPage();
  void vSetCurrentlySelectedPageName(const CXPString& strText) { vWriteName(8, strText); }
  void vSetTextAfterEdit(const CXPString& strText) { vSetCurrentlySelectedPageName(strText); }
  CXPString strGetCurrentlySelectedPageName();
  void vCreateDelegate();
  void vDeleteDelegate();

  CaimoPageListControlDelegateImpl* m_textControlDelegateImpl = nullptr;

 private:
  ULONG32 ulSelectedPage();
};

