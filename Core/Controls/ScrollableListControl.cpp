/*
 * Draws a vertical list of text rows and scrolls it by arrows, thumb or wheel. ulGetNumItems and
 * strGetItemText supply the content, and the geometry methods turn it into rectangles.
 * m_ulScrollOffset, the distance scrolled in scaled units, is the shared state: mouse handling
 * changes it, and both the row and thumb positions are derived from it. It must stay between 0 and
 * content height minus control height, so the code that moves it limits it too. Clicks on rows do
 * not change the selection here.
 */
#include "Core/Controls/ScrollableListControl.h"

#include <algorithm>
#include <cstdio>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/XPGraphics.h"

// All four colours start as opaque black, so text and highlight stand out only once other colours
// are assigned.
CScrollableListControl::CScrollableListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl,
                                               const CParamRef& cParamRef, ULONG32 ulStyle)
    : CBaseControl(pcParent, rcControl, cParamRef, ulStyle),
      m_cTextColour(255, 0, 0, 0),
      m_cFrameColour(255, 0, 0, 0),
      m_cBackgroundColour(255, 0, 0, 0),
      m_cSelectedColour(255, 0, 0, 0) {}

CScrollableListControl::~CScrollableListControl() = default;

// --- geometry ---

ULONG32 CScrollableListControl::ulContentHeight() { return ulGetNumItems() * ulScale(LIST_ROW_HEIGHT); }

// An inverted rectangle counts as height 0: top 100 and bottom 90 would otherwise turn -10 into a
// huge unsigned number.
ULONG32 CScrollableListControl::ulHeight() const {
  return static_cast<ULONG32>(std::max<LONG32>(m_rcControl.bottom - m_rcControl.top, 0));
}

// Content exactly as high as the control fits and gets no bar. Where this is true, content minus
// height is above zero, which the scrolling code relies on for its unsigned subtraction.
bool CScrollableListControl::bNeedsScrollBar() { return ulContentHeight() > ulHeight(); }

CXPString CScrollableListControl::strNumbered(ULONG32 ulRow, const std::string& strText) {
  // Sixteen bytes hold the longest prefix, ten digits with a point, a space and the terminator.
  // Rows count from 0 but are shown from 1.
  char ach[16];
  std::snprintf(ach, sizeof ach, "%u. ", ulRow + 1);
  return CXPString(std::string(ach) + strText);
}

CXPRect CScrollableListControl::rcGetItemRect(LONG32 lRow) {
  // Worked out in signed numbers because scrolled rows lie above the control. With a scaled margin
  // of 4, row height 16 and offset 32, row 0 starts 28 above the top and row 2 starts 4 below it.
  const LONG32 lTop = m_rcControl.top + static_cast<LONG32>(ulScale(LIST_MARGIN)) -
                      static_cast<LONG32>(m_ulScrollOffset) + lRow * static_cast<LONG32>(ulScale(LIST_ROW_HEIGHT));
  const LONG32 lHalf = static_cast<LONG32>(ulScale(LIST_MARGIN)) / 2;
  CXPRect rc(m_rcControl.left + lHalf, lTop, m_rcControl.right - lHalf,
             lTop + static_cast<LONG32>(ulScale(LIST_ROW_HEIGHT)));
  rc.vNormalise();
  // Keeps text and highlight from running under the scroll bar.
  if (bNeedsScrollBar()) rc.right -= static_cast<LONG32>(ulScale(LIST_SCROLLBAR_WIDTH));
  return rc;
}

CXPRect CScrollableListControl::rcGetScrollBarRect() const {
  return CXPRect(m_rcControl.right - static_cast<LONG32>(ulScale(LIST_SCROLLBAR_WIDTH)), m_rcControl.top,
                 m_rcControl.right, m_rcControl.bottom);
}

CXPRect CScrollableListControl::rcGetUpArrowRect() const {
  // The bar's width is also the arrow's height, so both arrow boxes are square and the track is
  // the control's height less two bar widths.
  const LONG32 lW = static_cast<LONG32>(ulScale(LIST_SCROLLBAR_WIDTH));
  return CXPRect(m_rcControl.right - lW, m_rcControl.top, m_rcControl.right, m_rcControl.top + lW);
}

CXPRect CScrollableListControl::rcGetDownArrowRect() const {
  const LONG32 lW = static_cast<LONG32>(ulScale(LIST_SCROLLBAR_WIDTH));
  return CXPRect(m_rcControl.right - lW, m_rcControl.bottom - lW, m_rcControl.right, m_rcControl.bottom);
}

// The thumb takes the share of the track that the control shows of the content: height 100,
// content 400 and bar width 10 leave a track of 80 and give a thumb of 20.
ULONG32 CScrollableListControl::ulThumbLength() {
  const float fH = static_cast<float>(ulHeight());
  const float fC = static_cast<float>(ulContentHeight());
  const float fTrack = fH - 2.0f * static_cast<float>(ulScale(LIST_SCROLLBAR_WIDTH));
  float fLength = (fC > 0.0f) ? fH / fC * fTrack : 0.0f;
  // The minimum also catches empty content and the negative track of a control shorter than its
  // two arrows, before the conversion to unsigned.
  if (fLength < static_cast<float>(LIST_MIN_THUMB)) fLength = static_cast<float>(LIST_MIN_THUMB);
  return static_cast<ULONG32>(fLength);
}

CXPRect CScrollableListControl::rcGetThumbRect() {
  const ULONG32 ulLength = ulThumbLength();
  const float fH = static_cast<float>(ulHeight());
  // The offset is scaled down by thumb length over height. With height 100, content 400, bar width
  // 10 and thumb 20, the largest offset of 300 moves the thumb by 60: it spans 70 to 90 and meets
  // the down arrow. A height of 0 skips the division.
  const LONG32 lTop = m_rcControl.top + static_cast<LONG32>(ulScale(LIST_SCROLLBAR_WIDTH)) +
                      (fH > 0.0f ? static_cast<LONG32>(static_cast<float>(ulLength) / fH *
                                                       static_cast<float>(m_ulScrollOffset))
                                 : 0);
  CXPRect rc(m_rcControl.right - static_cast<LONG32>(ulScale(LIST_SCROLLBAR_WIDTH)) + 1, lTop, m_rcControl.right - 1,
             lTop + static_cast<LONG32>(ulLength));
  rc.vNormalise();
  return rc;
}

// Brings the offset back into range after a change and returns the content height. With content
// 400 and height 100, an offset of 350 becomes 300; content that fits gives 0.
ULONG32 CScrollableListControl::ulClampScrollOffset() {
  const ULONG32 ulC = ulContentHeight();
  const ULONG32 ulH = ulHeight();
  if (ulC < ulH)
    m_ulScrollOffset = 0;
  else if (ulH + m_ulScrollOffset > ulC)
    m_ulScrollOffset = ulC - ulH;
  return ulC;
}

// Reverses the thumb's scaling: with height 100 and thumb 20, a move of 6 from offset 30 gives 60.
// The result is returned, not stored.
ULONG32 CScrollableListControl::ulOffsetAfter(LONG32 lBase, float fMove) {
  const ULONG32 ulC = ulContentHeight();
  const ULONG32 ulH = ulHeight();
  // A thumb that cannot move (no track) scrolls nothing.
  if (ulH <= 2 * ulScale(LIST_SCROLLBAR_WIDTH)) return std::min<ULONG32>(m_ulScrollOffset, ulC > ulH ? ulC - ulH : 0);
  LONG32 lNew = static_cast<LONG32>(static_cast<float>(ulH) / static_cast<float>(ulThumbLength()) * fMove) + lBase;
  if (lNew < 0) lNew = 0;
  // Needs content at least as high as the control, or the subtraction would wrap; the drag code
  // calls this only when the rows overflow.
  if (static_cast<ULONG32>(lNew) + ulH > ulC) lNew = static_cast<LONG32>(ulC - ulH);
  return static_cast<ULONG32>(lNew);
}

void CScrollableListControl::vStepUp() {
  const ULONG32 ulRow = ulScale(LIST_ROW_HEIGHT);
  // Compared before subtracting because the offset is unsigned: offset 10 with a row of 16 goes to
  // 0 instead of wrapping.
  m_ulScrollOffset = m_ulScrollOffset > ulRow ? m_ulScrollOffset - ulRow : 0;
}

void CScrollableListControl::vStepDown() {
  // May overshoot the end for a moment; the clamp on the next line brings it back to the last full
  // view.
  m_ulScrollOffset += ulScale(LIST_ROW_HEIGHT);
  ulClampScrollOffset();
}

// Returns true for a hit on an arrow even if the offset was already at its limit, so the caller
// knows the press is used up.
bool CScrollableListControl::bStepByArrow(const CXPPoint& pt, std::vector<CXPRect>& cUpdateRects) {
  if (rcGetUpArrowRect().bContainsPoint(pt))
    vStepUp();
  else if (rcGetDownArrowRect().bContainsPoint(pt))
    vStepDown();
  else
    return false;
  cUpdateRects.push_back(m_rcControl);
  return true;
}

// --- drawing ---

void CScrollableListControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!m_bVisible || !pcContext) return;
  pcContext->vSaveState();
  // Rows are drawn wherever their offset puts them, including outside the control, so the clip is
  // what keeps them from spilling over neighbours.
  pcContext->vClipToRect(m_rcControl);
  const double dW = m_rcControl.lGetWidth(), dH = m_rcControl.lGetHeight();
  pcContext->vSetFillColour(m_cBackgroundColour.ucGetRed() / 255.0, m_cBackgroundColour.ucGetGreen() / 255.0,
                            m_cBackgroundColour.ucGetBlue() / 255.0, 1.0);
  pcContext->vFillRect(m_rcControl.left + 0.5, m_rcControl.top + 0.5, dW, dH);
  pcContext->vSetStrokeColour(m_cFrameColour.ucGetRed() / 255.0, m_cFrameColour.ucGetGreen() / 255.0,
                              m_cFrameColour.ucGetBlue() / 255.0, 1.0);
  pcContext->vSetLineWidth(4);
  pcContext->vStrokeRect(m_rcControl.left + 0.5, m_rcControl.top + 0.5, dW, dH);
  const ULONG32 ulCount = ulGetNumItems();
  // Drawing also repairs a selection left behind by a shrinking list: 7 with five rows becomes 4.
  // An empty list is left alone, as its count minus one would wrap.
  if (ulCount > 0 && m_ulSelected > ulCount - 1) m_ulSelected = ulCount - 1;
  for (ULONG32 i = 0; i < ulCount; ++i) vDrawItem(pcContext, i);
  // Comes after the rows so that the bar lies on top.
  if (bNeedsScrollBar()) vDrawScrollBar(pcContext);
  pcContext->vRestoreState();
}

void CScrollableListControl::vDrawItem(CXPGraphicsContext* pcContext, ULONG32 ulRow) {
  const CXPRect rc = rcGetItemRect(static_cast<LONG32>(ulRow));
  // The fill precedes the text so the text stays readable. The colours are used fully opaque,
  // whatever alpha the members hold.
  if (ulRow == m_ulSelected) {
    pcContext->vSetFillColour(m_cSelectedColour.ucGetRed() / 255.0, m_cSelectedColour.ucGetGreen() / 255.0,
                              m_cSelectedColour.ucGetBlue() / 255.0, 1.0);
    pcContext->vFillRect(rc);
  }
  ::vDrawText(pcContext, rc, "Helvetica", 12, strGetItemText(ulRow), XP_TEXT_LEFT | XP_TEXT_VCENTRE,
              CXPColour(255, m_cTextColour.ucGetRed(), m_cTextColour.ucGetGreen(), m_cTextColour.ucGetBlue()));
}

// Relies on the caller's clip and saved state: line width and colours are changed here and not put
// back.
void CScrollableListControl::vDrawScrollBar(CXPGraphicsContext* pcContext) {
  pcContext->vSetLineWidth(1);
  pcContext->vSetStrokeColour(m_cFrameColour.ucGetRed() / 255.0, m_cFrameColour.ucGetGreen() / 255.0,
                              m_cFrameColour.ucGetBlue() / 255.0, 1.0);
  for (const CXPRect& rc : {rcGetScrollBarRect(), rcGetUpArrowRect(), rcGetDownArrowRect()})
    pcContext->vStrokeRect(rc.left + 0.5, rc.top + 0.5, rc.lGetWidth(), rc.lGetHeight());
  const LONG32 lA = static_cast<LONG32>(ulScale(LIST_ARROW_SIZE)) / 2;
  const LONG32 lHalfBox = static_cast<LONG32>(ulScale(LIST_SCROLLBAR_WIDTH)) / 2;
  // The tip and base lie lA either side of the box's centre, and bUp swaps them. The last line
  // returns to the start to close the outline.
  auto vTriangle = [&](const CXPRect& rcBox, bool bUp) {
    const double cx = rcBox.left + rcBox.lGetWidth() / 2 + 0.5, cy = rcBox.top + lHalfBox + 0.5;
    const double dBase = bUp ? cy + lA : cy - lA, dTip = bUp ? cy - lA : cy + lA;
    pcContext->vBeginPath();
    pcContext->vMoveTo(cx - lA, dBase);
    pcContext->vAddLineTo(cx + lA, dBase);
    pcContext->vAddLineTo(cx, dTip);
    pcContext->vAddLineTo(cx - lA, dBase);
    pcContext->vStrokePath();
  };
  vTriangle(rcGetUpArrowRect(), true);
  vTriangle(rcGetDownArrowRect(), false);
  const CXPColour& cBase = m_bThumbDragging ? m_cSelectedColour : m_cFrameColour;
  const CXPRect rcThumb = rcGetThumbRect();
  // Darkens to 60 percent, dropping the fraction: 200 becomes 120. The thumb is filled with this
  // and outlined in the full colour.
  auto ucDim = [](UCHAR uc) { return static_cast<double>(static_cast<UCHAR>(uc * 0.6f)) / 255.0; };
  pcContext->vSetFillColour(ucDim(cBase.ucGetRed()), ucDim(cBase.ucGetGreen()), ucDim(cBase.ucGetBlue()), 1.0);
  pcContext->vFillRect(rcThumb);
  pcContext->vSetStrokeColour(cBase.ucGetRed() / 255.0, cBase.ucGetGreen() / 255.0, cBase.ucGetBlue() / 255.0, 1.0);
  pcContext->vStrokeRect(rcThumb.left + 0.5, rcThumb.top + 0.5, rcThumb.lGetWidth(), rcThumb.lGetHeight());
}

// --- mouse ---

void CScrollableListControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>& cUpdateRects,
                                      LONG32 lWheelDelta) {
  const bool bOverflow = bNeedsScrollBar();
  switch (ulKind) {
    case XP_MOUSE_LBUTTONDOWN:
      // The arrows are tried first, and only a press that misses them can start a drag. A press
      // elsewhere on the track scrolls nothing.
      if (bOverflow && !bStepByArrow(pt, cUpdateRects)) {
        if (rcGetThumbRect().bContainsPoint(pt)) {
          m_bThumbDragging = true;
          // Offset and point are kept from the start of the drag, and later moves are measured
          // from them, so rounding does not build up from one move to the next.
          m_ulDragStartOffset = m_ulScrollOffset;
          m_ptDragStart = pt;
        }
      }
      vCaptureMouse();
      break;
    case XP_MOUSE_LBUTTONUP:
      if (bOverflow && m_bThumbDragging) {
        // The thumb changes back from the selection colour when the drag ends, so a redraw is
        // needed even without movement.
        cUpdateRects.push_back(m_rcControl);
        m_bThumbDragging = false;
      }
      vReleaseMouse();
      break;
    case XP_MOUSE_MOVE:
      if (bOverflow && m_bThumbDragging) {
        m_ulScrollOffset =
            ulOffsetAfter(static_cast<LONG32>(m_ulDragStartOffset), static_cast<float>(pt.y - m_ptDragStart.y));
        cUpdateRects.push_back(m_rcControl);
      }
      break;
    case XP_MOUSE_WHEEL:
      // A box with no track between its arrows does not scroll.
      if (bOverflow && ulHeight() > 2 * ulScale(LIST_SCROLLBAR_WIDTH)) {
        // The desktop's way: a notch away from the user (positive) shows
        // earlier rows, and moves LIST_WHEEL_ROWS rows.
        const LONG32 lRows = static_cast<LONG32>(ulScale(LIST_ROW_HEIGHT)) * LIST_WHEEL_ROWS;
        // A positive delta lowers the offset. If a notch is worth 48 units, offset 100 becomes 52
        // for +1 and 148 for -1; signed arithmetic lets the test below catch a result under zero.
        LONG32 lNew = static_cast<LONG32>(m_ulScrollOffset) - lWheelDelta * lRows;
        const ULONG32 ulC = ulContentHeight(), ulH = ulHeight();
        if (lNew < 0) lNew = 0;
        if (static_cast<ULONG32>(lNew) + ulH > ulC) lNew = static_cast<LONG32>(ulC - ulH);
        m_ulScrollOffset = static_cast<ULONG32>(lNew);
        cUpdateRects.push_back(m_rcControl);
      }
      break;
    case XP_MOUSE_LBUTTONDBLCLK:
      // The second of two quick clicks arrives as a double click, so it has to step as well or
      // fast clicking would lose steps. If the rows fit, a step down is clamped back to 0.
      bStepByArrow(pt, cUpdateRects);
      break;
    default:
      break;
  }
}

// Reacts to a change of whatever parameter it is given, provided it carries a value and the list
// is visible; the empty rectangle means no redraw.
CXPRect CScrollableListControl::rcListParamChanged(const CParam& cParam) {
  if (cParam.ulGetParamType() != PARAM_NONE && m_bVisible) return rcGetUpdateRect();
  return CXPRect();
}

// Leaves the drag flag alone, so a thumb drag carries on after the pointer has left the control.
CXPRect CScrollableListControl::rcListMouseLeave() {
  m_bMouseOver = false;
  return m_rcControl;
}
