/*
 * Runs the pop-up of a filter-type button: a press arms the button, the release opens the list,
 * moves mark an item and a further press chooses it or closes the list. Derived classes supply the
 * list's rectangle, its items and their types. The update rectangle depends on m_bListOpen, so it
 * has to be taken while the list is open: after opening, but before closing.
 */
#include "Core/Controls/FilterTypeButton.h"

#include "Core/Controls/BaseControlPanel.h"
#include "Core/XPGraphics.h"

CXPRect CFilterTypeButton::rcPopup(LONG32 lWidth, LONG32 lTopAbove) const {
  const CXPRect& R = m_rcControl;
  const LONG32 c = R.left + (R.right - R.left) / 2;
  const LONG32 lHalf = static_cast<LONG32>(static_cast<ULONG32>(lWidth) / 2);
  // The bottom edge leaves a gap above the button for the balloon's pointer. A button from 100 to
  // 140 with lWidth 100 gives a pop-up from 70 to 170.
  CXPRect rc(c - lHalf, R.top - lTopAbove, c + lHalf, R.top - static_cast<LONG32>(ulScale(7)));
  // The left edge goes first: a pop-up that sticks out there is moved to 0 and its right edge
  // isn't looked at.
  if (rc.left < 0) {
    rc.vOffset(-rc.left, 0);
  } else if (m_pcParent && rc.right > m_pcParent->m_cClientSize.cx) {
    rc.vOffset(m_pcParent->m_cClientSize.cx - rc.right, 0);
  }
  return rc;
}

CXPRect CFilterTypeButton::rcGetUpdateRect() {
  CXPRect rc = m_rcControl;
  if (m_bListOpen) bUnionRect(rc, m_rcControl, rcGetListRect());
  return CXPRect(rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom + 1);
}

CXPRect CFilterTypeButton::rcOnKillFocus() {
  const CXPRect rcBefore = rcGetUpdateRect();
  m_bListOpen = false;
  CXPRect rc;
  // Once closed, the control's rectangle no longer covers the list, so the one from before is
  // joined in to have the list's area repainted.
  bUnionRect(rc, rcBefore, rcGetUpdateRect());
  return rc;
}

void CFilterTypeButton::vOnButtonClicked(std::vector<CXPRect>& cUpdateRects) {
  if (m_bListOpen) {
    cUpdateRects.push_back(rcGetUpdateRect());
    m_bListOpen = false;
    return;
  }
  m_lHoverItem = -1;
  m_bListOpen = true;
  // Items are placed at each opening, before any move can test the pointer against them.
  vLayoutItems(rcGetListRect());
  cUpdateRects.push_back(rcGetUpdateRect());
}

void CFilterTypeButton::vClose(std::vector<CXPRect>& cUpdateRects) {
  cUpdateRects.push_back(rcGetUpdateRect());
  m_bListOpen = false;
  vReleaseMouse();
}

void CFilterTypeButton::vChoose(std::vector<CXPRect>& cUpdateRects) {
  // The caller has checked that m_lHoverItem is a valid index. The list must still be open here,
  // because the next call toggles it.
  const LONG32 lType = lItemType(static_cast<ULONG32>(m_lHoverItem));
  vOnButtonClicked(cUpdateRects);  // closes
  // Recorded ahead of the write, so that undo gets the old type back.
  vPushUndo(cReadValue());
  CParam cNew(m_cParamRef, static_cast<ULONG32>(lType), PARAM_MULTI);
  vWrite(cNew, cUpdateRects);
  vReleaseMouse();
}

void CFilterTypeButton::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>& cUpdateRects,
                                 LONG32) {
  switch (ulKind) {
    case XP_MOUSE_LBUTTONDOWN:
      if (!bParamEnabled()) return;
      if (!m_bPressed && m_rcControl.bContainsPoint(pt)) {
        if (m_bListOpen) {
          vOnButtonClicked(cUpdateRects);
          m_bListOpen = false;
          vReleaseMouse();
        } else {
          m_bPressed = true;
          cUpdateRects.push_back(m_rcControl);
        }
      } else if (m_bListOpen) {
        const bool bInside = rcGetListRect().bContainsPoint(pt);
        if (bInside && bTakesChoice()) {
          // The choice is the item marked by the last move. A press inside the list with no item
          // marked does nothing and leaves it open.
          if (m_lHoverItem >= 0 && m_lHoverItem < static_cast<LONG32>(ulGetNumItems())) vChoose(cUpdateRects);
        } else {
          vClose(cUpdateRects);
        }
      }
      break;
    case XP_MOUSE_LBUTTONUP:
      if (m_bPressed && bParamEnabled()) {
        vOnButtonClicked(cUpdateRects);
        vCaptureMouse();
      }
      m_bPressed = false;
      break;
    case XP_MOUSE_MOVE: {
      // Outside the list the move is ignored, so the last marked item stays marked; inside it but
      // between items the mark goes to -1.
      if (!bParamEnabled() || !m_bListOpen || !bTakesChoice() || !rcGetListRect().bContainsPoint(pt)) return;
      LONG32 lNew = -1;
      for (ULONG32 i = 0; i < ulGetNumItems(); ++i)
        if (rcItem(i).bContainsPoint(pt)) {
          lNew = static_cast<LONG32>(i);
          break;
        }
      if (lNew != m_lHoverItem) {
        m_lHoverItem = lNew;
        cUpdateRects.push_back(rcGetUpdateRect());
      }
      break;
    }
    default:
      break;
  }
}

void CFilterTypeButton::vDrawBalloon(CXPGraphicsContext* pc) {
  const CXPRect P = rcGetListRect();
  const CXPRect& R = m_rcControl;
  // Taken from the button and not from the list, so the pointer still meets the button when
  // rcPopup has shifted the list sideways.
  const double c = R.left + (R.right - R.left) / 2;
  const double r = ulScale(12);
  const double dHalfPi = 1.5707963267948966;
  CXPContextColour* pcFill = pcCreateRGBColour(0.1, 0.1, 0.1, 0.9);
  CXPContextColour* pcStroke = pcCreateRGBColour(0.9, 0.9, 0.9, 1.0);
  pc->vSetFillColour(*pcFill);
  pc->vSetStrokeColour(*pcStroke);
  pc->vSetLineWidth(1.0);
  // Filling or stroking uses up the current path, so the outline is built once for each.
  for (int iPass = 0; iPass < 2; ++iPass) {
    pc->vBeginPath();
    pc->vMoveTo(c + 0.5, R.top + 0.5);
    pc->vAddLineTo(c + 5 + 0.5, R.top - 7 + 0.5);
    pc->vAddArc(P.right - r + 0.5, P.bottom - r + 0.5, r, dHalfPi, 0, false);
    pc->vAddArc(P.right - r + 0.5, P.top + r + 0.5, r, 0, -dHalfPi, false);
    pc->vAddArc(P.left + r + 0.5, P.top + r + 0.5, r, -dHalfPi, -2 * dHalfPi, false);
    pc->vAddArc(P.left + r + 0.5, P.bottom - r + 0.5, r, 2 * dHalfPi, dHalfPi, false);
    pc->vAddLineTo(c - 5 + 0.5, R.top - 7 + 0.5);
    pc->vClosePath();
    if (iPass == 0)
      pc->vFillPath();
    else
      pc->vStrokePath();
  }
  vReleaseRGBColour(pcFill);
  vReleaseRGBColour(pcStroke);
}
