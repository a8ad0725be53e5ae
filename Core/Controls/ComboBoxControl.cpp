/*
 * Shows the item that matches a parameter and lets the user pick another from a list dropping down
 * from the box. A first press opens the list and captures the mouse, moves over the list set
 * m_lHoverItem, and a second press writes that item and closes, or just closes when it falls
 * outside the list. The choice therefore comes from the last move, not from the position of the
 * press. Texts and values sit in two parallel vectors sharing one index, so they have to grow and
 * shrink together.
 */
#include "Core/Controls/ComboBoxControl.h"

#include "Core/Controls/BaseControlPanel.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

CComboBoxControl::CComboBoxControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                                   ULONG32 ulColour, ULONG32 ulStyle)
    : CBaseControl(pcParent, rc, cParamRef, ulStyle), m_cColour(ulColour) {}

void CComboBoxControl::vAddItem(const CXPString& strText, LONG32 lValue) {
  m_cItemTexts.push_back(strText);
  m_cItemValues.push_back(lValue);
}

void CComboBoxControl::vClearItems() {
  m_cItemTexts.clear();
  m_cItemValues.clear();
}

namespace {
LONG32 lRowHeight(const CXPRect& R) { return R.bottom - R.top; }
}  // namespace

CXPRect CComboBoxControl::rcGetArrowRect() const {
  const CXPRect& R = m_rcControl;
  return CXPRect(R.right - lRowHeight(R), R.top, R.right, R.bottom);
}

// The list starts at the top of the box and counts the box as its first row, leaving out the arrow
// column. A box of 100 by 20 at the origin with 3 items gives a list 80 wide and (3 + 1) * 20 = 80
// high.
CXPRect CComboBoxControl::rcGetListRect() const {
  const CXPRect& R = m_rcControl;
  const LONG32 h = lRowHeight(R), n = static_cast<LONG32>(m_cItemTexts.size());
  return CXPRect(R.left, R.top, R.right - h, R.top + (n + 1) * h);
}

CXPRect CComboBoxControl::rcGetItemRect(ULONG32 ulIndex) const {
  const CXPRect& R = m_rcControl;
  const LONG32 h = lRowHeight(R), i = static_cast<LONG32>(ulIndex);
  // Item 0 lies directly under the box: with rows 20 high it spans 20 to 40, item 1 spans 40 to
  // 60.
  return CXPRect(R.left, R.top + (i + 1) * h, R.right - h, R.top + (i + 2) * h);
}

CXPRect CComboBoxControl::rcGetUpdateRect() {
  // The result depends on m_bListOpen, so callers have to ask while the flag matches the picture
  // they want redrawn.
  const CXPRect rc = m_bListOpen ? rcGetListRect() : m_rcControl;
  return CXPRect(rc.left - 1, rc.top - 1, rc.right + 1, rc.bottom + 1);
}

CXPRect CComboBoxControl::rcOnMouseLeave() {
  const CXPRect rcBefore = rcGetUpdateRect();
  m_bMouseOver = false;
  CXPRect rc;
  bUnionRect(rc, rcBefore, rcGetUpdateRect());
  return rc;
}

CXPRect CComboBoxControl::rcOnKillFocus() {
  if (!m_bListOpen) return m_rcControl;
  m_bListOpen = false;
  return rcGetListRect();
}

void CComboBoxControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!bIsVisible()) return;
  pcContext->vSaveState();
  const CParam cParam = cReadValue();
  pcContext->vSetStrokeColour(0.8, 0.8, 0.8, 1.0);
  pcContext->vSetLineWidth(1);
  auto vFrame = [&](const CXPRect& rc) {
    pcContext->vStrokeRect(rc.left + 0.5, rc.top + 0.5, rc.lGetWidth(), rc.lGetHeight());
  };
  const CXPRect rcArrow = rcGetArrowRect();
  if (m_bListOpen) {
    pcContext->vSetFillColour(32 / 255.0, 32 / 255.0, 32 / 255.0, 1.0);
    pcContext->vFillRect(rcGetListRect());
    vFrame(m_rcControl);
    vFrame(rcArrow);
    vFrame(rcGetListRect());
  } else {
    vFrame(m_rcControl);
    vFrame(rcArrow);
  }
  const LONG32 cx = rcArrow.left + (rcArrow.right - rcArrow.left) / 2;
  const LONG32 cy = rcArrow.top + (rcArrow.bottom - rcArrow.top) / 2;
  pcContext->vBeginPath();
  pcContext->vMoveTo(cx - 3 + 0.5, cy - 3 + 0.5);
  pcContext->vAddLineTo(cx + 3 + 0.5, cy - 3 + 0.5);
  pcContext->vAddLineTo(cx + 0.5, cy + 3 + 0.5);
  pcContext->vClosePath();
  pcContext->vStrokePath();

  const bool bHidden = bParamHidden();
  auto vText = [&](const CXPRect& rc, const CXPString& str) {
    vDrawText(pcContext, rc, "Helvetica", static_cast<LONG32>(m_ulFontSize), str, XP_TEXT_LEFT | XP_TEXT_VCENTRE,
              m_cTextColour);
  };
  if (!m_bListOpen && !bHidden) {
    const CXPRect rcText(m_rcControl.left, m_rcControl.top, rcArrow.left, m_rcControl.bottom);
    if (cParam.ulGetParamType() == PARAM_STRING) {
      vText(rcText, cParam.strGetValue());
    } else if (cParam.ulGetParamType() == PARAM_MULTI && cParam.ulGetValue() != 0xFFFFFFFF) {
      // The first item with the value wins, and a value without an item leaves the box blank. The
      // cast lets negative item values match the unsigned parameter value.
      for (size_t i = 0; i < m_cItemValues.size(); ++i)
        if (static_cast<ULONG32>(m_cItemValues[i]) == cParam.ulGetValue()) {
          vText(rcText, m_cItemTexts[i]);
          break;
        }
    }
  } else if (m_bListOpen && !bHidden) {
    for (size_t i = 0; i < m_cItemTexts.size(); ++i) {
      const CXPRect rc = rcGetItemRect(static_cast<ULONG32>(i));
      if (static_cast<LONG32>(i) == m_lHoverItem) {
        pcContext->vSetFillColour(m_cColour.m_ucRed / 255.0, m_cColour.m_ucGreen / 255.0, m_cColour.m_ucBlue / 255.0,
                                  1.0);
        // Drawn one unit inside the row so that the highlight stays clear of the list's frame.
        pcContext->vFillRect(rc.left + 1, rc.top + 1, rc.lGetWidth() - 2, rc.lGetHeight() - 2);
      }
      vText(rc, m_cItemTexts[i]);
    }
  }
  pcContext->vRestoreState();
}

void CComboBoxControl::vClose(std::vector<CXPRect>& cUpdateRects) {
  // Taken before the flag is cleared; afterwards it would cover just the closed box and the list
  // would stay on screen.
  cUpdateRects.push_back(rcGetUpdateRect());
  m_bListOpen = false;
  vReleaseMouse();
}

void CComboBoxControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>& cUpdateRects,
                                LONG32) {
  if (!bParamEnabled()) return;
  if (ulKind == XP_MOUSE_LBUTTONDOWN) {
    if (!m_bListOpen) {
      if (!m_rcControl.bContainsPoint(pt)) return;
      m_bListOpen = true;
      // Asked for after the flag is set, so that it covers the list about to appear.
      cUpdateRects.push_back(rcGetUpdateRect());
      vCaptureMouse();
      return;
    }
    if (!rcGetListRect().bContainsPoint(pt)) {
      vClose(cUpdateRects);
      return;
    }
    // No row may be highlighted yet, or the items may have become fewer since the last move. Such
    // a press is ignored and the list stays open.
    if (m_lHoverItem < 0 || m_lHoverItem >= static_cast<LONG32>(m_cItemTexts.size())) return;
    // The old value is read for its type alone, which decides whether the item's text or its
    // number is written. For a string parameter, item 0 writes a default-constructed string
    // instead of its text.
    const CParam cOld = cReadValue();
    const ULONG32 i = static_cast<ULONG32>(m_lHoverItem);
    CParam cNew;
    if (cOld.ulGetParamType() == PARAM_STRING)
      cNew = CParam(m_cParamRef, i > 0 ? m_cItemTexts[i].strGetString() : std::string());
    else if (cOld.ulGetParamType() == PARAM_MULTI)
      cNew = CParam(m_cParamRef, static_cast<ULONG32>(m_cItemValues[i]), PARAM_MULTI);
    else
      XP_ASSERT(false);
    vWrite(cNew, cUpdateRects);
    vClose(cUpdateRects);
  } else if (ulKind == XP_MOUSE_MOVE && m_bListOpen) {
    // Leaving the list keeps the last highlight.
    if (!rcGetListRect().bContainsPoint(pt)) return;
    LONG32 lNew = -1;
    for (size_t i = 0; i < m_cItemTexts.size(); ++i) {
      const CXPRect rc = rcGetItemRect(static_cast<ULONG32>(i));
      // Both edges count, so the line shared by two rows belongs to the upper one, which is tested
      // first.
      if (pt.y >= rc.top && pt.y <= rc.bottom) {
        lNew = static_cast<LONG32>(i);
        break;
      }
    }
    if (lNew != m_lHoverItem) {
      m_lHoverItem = lNew;
      cUpdateRects.push_back(rcGetUpdateRect());
    }
  }
}
