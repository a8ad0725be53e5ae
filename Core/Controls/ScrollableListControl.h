#pragma once
// Base of the list controls of the system panels and the wall-panel panel: a
// framed box of 14-unit text rows with one selected row and, once the rows
// no longer fit, a scroll bar on the right (arrow boxes, thumb, wheel). The
// base holds no items: a subclass gives the row count and texts and decides
// what a click on a row means.
#include <string>
#include <vector>

#include "Core/Controls/BaseControl.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"

class CScrollableListControl : public CBaseControl {
 public:
  enum : ULONG32 {
    LIST_ROW_HEIGHT = 14,
    LIST_WHEEL_ROWS = 3,  // rows a wheel notch moves
    LIST_MARGIN = 2,
    LIST_SCROLLBAR_WIDTH = 15,
    LIST_ARROW_SIZE = 8,
    // The thumb never gets shorter than this, so it can always be seen and
    // grabbed however long the list grows.
    LIST_MIN_THUMB = 1
  };

  CScrollableListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                         ULONG32 ulStyle);
  ~CScrollableListControl() override = 0;

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;  // 5
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;  // 6
  virtual void vDrawScrollBar(CXPGraphicsContext* pcContext);            // 20
  virtual void vDrawItem(CXPGraphicsContext* pcContext, ULONG32 ulRow);  // 21
  virtual ULONG32 ulGetNumItems() { return 0; }                          // 22
  virtual CXPString strGetItemText(ULONG32 /*ulRow*/) { return CXPString(); }  // 23

  CXPRect rcGetItemRect(LONG32 lRow);
  CXPRect rcGetItemTextRect(LONG32 lRow) { return rcGetItemRect(lRow); }
  CXPRect rcGetThumbRect();
  // Restores 0 <= offset <= content - height (0 without overflow); returns
  // the content height.
  ULONG32 ulClampScrollOffset();
  bool bNeedsScrollBar();
  CXPRect rcGetScrollBarRect() const;
  CXPRect rcGetUpArrowRect() const;
  CXPRect rcGetDownArrowRect() const;
  // A numbered row: "n. " and the text, n counted from 1.
  static CXPString strNumbered(ULONG32 ulRow, const std::string& strText);
  // The unsigned value of the list's own reference.
  ULONG32 ulGetBoundValue() const { return cReadValue().ulGetValue(); }

  CXPColour m_cTextColour;
  CXPColour m_cFrameColour;
  CXPColour m_cBackgroundColour;
  CXPColour m_cSelectedColour;
  CXPFont m_cFont;
  ULONG32 m_ulSelected = 0;
  ULONG32 m_ulScrollOffset = 0;
  bool m_bThumbDragging = false;
  ULONG32 m_ulDragStartOffset = 0;
  CXPPoint m_ptDragStart;

 protected:
  // The shared row test of the lists: true when the point is inside the
  // control and the control is visible.
  bool bAcceptsRowClick(const CXPPoint& pt) const { return m_bVisible && m_rcControl.bContainsPoint(pt); }
  // The answers of slots 8 and 13 that every list shares.
  CXPRect rcListParamChanged(const CParam& cParam);
  CXPRect rcListMouseLeave();

 private:
  ULONG32 ulContentHeight();
  ULONG32 ulHeight() const;
  ULONG32 ulThumbLength();
  // Offset after moving the rows by dMove units, clamped to the range.
  ULONG32 ulOffsetAfter(LONG32 lBase, float fMove);
  void vStepUp();
  void vStepDown();
  // A step when the point is on an arrow box; false elsewhere.
  bool bStepByArrow(const CXPPoint& pt, std::vector<CXPRect>& cUpdateRects);
};
