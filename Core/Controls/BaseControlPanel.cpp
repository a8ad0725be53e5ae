/*
 * Routes the events of one platform view to the panel's controls and gathers the rectangles they
 * want redrawn. Mouse, key and parameter handlers append to the caller's list, though parameter
 * changes go to m_cDeferredRects while the core batches updates; vTabToNextControl has no such
 * list and posts its rectangles as messages. Drawing, tooltips and the focus search on a click use
 * pcGetActiveControls, which a derived panel can replace, whereas mouse hits and parameter changes
 * walk m_cControls. The capture, focus and mouse-over pointers are shared by the handlers and own
 * nothing.
 */
#include "Core/Controls/BaseControlPanel.h"

#include <algorithm>

#include "Core/Controls/ControlPlatform.h"
#include "Core/Core.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

CBaseControlPanel::CBaseControlPanel(CCore* pcCore) : m_pcCore(pcCore), m_pcActiveControls(&m_cControls) {
  vCreateParentWndImpl();
}

CBaseControlPanel::~CBaseControlPanel() {
  // Cleared before the first delete, so that a control destructor looking at the panel never finds
  // a pointer to a control already gone.
  m_pcCaptureControl = m_pcFocusControl = m_pcMouseOverControl = nullptr;
  // What the derived panel left behind. Each control's destructor may look
  // at the panel, so the list is emptied one entry at a time.
  while (!m_cControls.empty()) {
    CBaseControl* pc = m_cControls.back();
    m_cControls.pop_back();
    // The derived part of the panel no longer exists here, so the control is cut loose before its
    // destructor runs.
    pc->m_pcParent = nullptr;
    delete pc;
  }
  delete m_pcParentWndImpl;
}

void CBaseControlPanel::vCreateParentWndImpl() { m_pcParentWndImpl = new MainViewImpl; }

CXPRect CBaseControlPanel::rcGetDeviceMeterRect(CDevice*, bool) { return CXPRect(); }

void CBaseControlPanel::vDrawList(const CControlList& cList, CXPGraphicsContext* pcContext,
                                  const CXPRect& rcDirty) {
  for (CBaseControl* pc : cList) {
    if (!pc->bIsVisible()) continue;
    CXPRect rcUpdate = pc->rcGetUpdateRect();
    CXPRect rcMeet;
    // The intersection only decides whether to draw; the control is handed the whole dirty
    // rectangle, and rcMeet is dropped.
    if (bIntersectRect(rcMeet, rcUpdate, rcDirty)) pc->vDrawQuartzMac(pcContext, rcDirty);
  }
}

void CBaseControlPanel::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  CControlList* pcList = pcGetActiveControls();
  if (pcList) vDrawList(*pcList, pcContext, rcDirty);
}

void CBaseControlPanel::vDrawMetersQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  vDrawList(m_cMeterControls, pcContext, rcDirty);
}

void CBaseControlPanel::vOnSize(const CXPRect& rcView) {
  const CXPSize cSize(rcView.right - rcView.left, rcView.bottom - rcView.top);
  m_cViewSize = cSize;
  m_cClientSize = cSize;
  // Keeps the scroll offset at 0 or below: an offset of 12 becomes 0, while -30 stays as it is.
  if (m_ptScroll.x > 0) m_ptScroll.x = 0;
  if (m_ptScroll.y > 0) m_ptScroll.y = 0;
}

void CBaseControlPanel::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags,
                                 std::vector<CXPRect>& cUpdateRects, LONG32 lWheelDelta) {
  // A control holding the capture gets every event, wherever the pointer is, and focus and
  // mouse-over stay frozen until it lets go.
  if (m_pcCaptureControl) {
    m_pcCaptureControl->vOnMouse(ulKind, pt, ulFlags, cUpdateRects, lWheelDelta);
    return;
  }

  if (ulKind == XP_MOUSE_LBUTTONDOWN && !m_cFocusControls.empty()) {
    const CXPPoint ptShifted(pt.x + m_ptScroll.x, pt.y + m_ptScroll.y);
    CBaseControl* pcFound = nullptr;
    if (CControlList* pcList = pcGetActiveControls()) {
      for (CBaseControl* pc : *pcList) {
        if (pc->bIsVisible() && lFindControl(m_cFocusControls, pc) >= 0 && pc->m_rcControl.bContainsPoint(ptShifted)) {
          pcFound = pc;
          break;
        }
      }
    }
    // The old control is queued while the pointer still names it. A click that meets no focus
    // control leaves pcFound null and so drops the focus.
    if (m_pcFocusControl) cUpdateRects.push_back(m_pcFocusControl->m_rcControl);
    m_pcFocusControl = pcFound;
  }

  CBaseControl* pcHit = nullptr;
  for (CBaseControl* pc : m_cControls) {
    if (pc->bIsVisible() && pc->m_rcControl.bContainsPoint(pt)) {
      pcHit = pc;
      break;
    }
  }

  // Leave is reported before enter, and only when the control under the pointer has changed.
  // Moving from a control onto bare panel gives a leave alone.
  if (ulKind == XP_MOUSE_MOVE && pcHit != m_pcMouseOverControl) {
    if (m_pcMouseOverControl) cUpdateRects.push_back(m_pcMouseOverControl->rcOnMouseLeave());
    if (pcHit) cUpdateRects.push_back(pcHit->rcOnMouseEnter());
    m_pcMouseOverControl = pcHit;
  }

  if (pcHit) pcHit->vOnMouse(ulKind, pt, ulFlags, cUpdateRects, lWheelDelta);
}

CXPRect CBaseControlPanel::rcOnMouseLeave() {
  if (!m_pcMouseOverControl) return CXPRect();
  CXPRect rc = m_pcMouseOverControl->rcOnMouseLeave();
  m_pcMouseOverControl = nullptr;
  return rc;
}

std::vector<CXPRect>& CBaseControlPanel::cRectsFor(std::vector<CXPRect>& cUpdateRects) {
  return (m_pcCore && m_pcCore->bIsMultiUpdate()) ? m_cDeferredRects : cUpdateRects;
}

void CBaseControlPanel::vFanOut(const CControlList& cList, const CParam& cParam,
                                std::vector<CXPRect>& cUpdateRects) {
  std::vector<CXPRect>& cRects = cRectsFor(cUpdateRects);
  for (CBaseControl* pc : cList)
    if (pc->bIsControlParam(cParam)) cRects.push_back(pc->rcOnParamChanged(cParam));
}

void CBaseControlPanel::vOnParamChanged(const CParam& cParam, std::vector<CXPRect>& cUpdateRects) {
  vFanOut(m_cControls, cParam, cUpdateRects);
}

void CBaseControlPanel::vOnMeterParamChanged(const CParam& cParam, std::vector<CXPRect>& cUpdateRects) {
  vFanOut(m_cMeterControls, cParam, cUpdateRects);
}

bool CBaseControlPanel::bHitTest(const CXPPoint& pt) {
  // During a capture the panel claims every point, so a drag that runs off the controls still
  // belongs to it.
  if (m_pcCaptureControl) return true;
  return std::any_of(m_cControls.begin(), m_cControls.end(),
                     [&](CBaseControl* pc) { return pc->m_rcControl.bContainsPoint(pt); });
}

CXPString CBaseControlPanel::strGetToolTip(const CXPPoint& pt) {
  const CXPPoint ptShifted(pt.x + m_ptScroll.x, pt.y + m_ptScroll.y);
  if (CControlList* pcList = pcGetActiveControls())
    for (CBaseControl* pc : *pcList)
      if (pc->bIsVisible() && pc->m_rcControl.bContainsPoint(ptShifted)) return pc->m_strToolTip;
  return CXPString();
}

CXPSize CBaseControlPanel::cSetViewSize(const CXPSize& cSize) {
  m_cViewSize = cSize;
  return m_cViewSize;
}

void CBaseControlPanel::vOnKeyDown(ULONG32 ulKey, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects) {
  // Tab needs a starting point, so a panel without a focus control ignores it like any other key.
  if (!m_pcFocusControl) return;
  switch (ulKey) {
    case XP_KEY_ESCAPE:
    case XP_KEY_LEFT:
    case XP_KEY_UP:
    case XP_KEY_RIGHT:
    case XP_KEY_DOWN:
      cUpdateRects.push_back(m_pcFocusControl->rcOnKeyDown(ulKey, ulFlags));
      break;
    case XP_KEY_TAB: {
      CBaseControl* pcOld = m_pcFocusControl;
      CBaseControl* pcNext = bIsShiftDown() ? pcGetPrevFocusControl(pcOld) : pcGetNextFocusControl(pcOld);
      if (!pcNext) pcNext = pcOld;  // a focus control taken out of the list keeps the focus
      cUpdateRects.push_back(pcOld->rcGetUpdateRect());
      // Runs before m_pcFocusControl moves on, so the old control still counts as the focus
      // control inside this call. Both rectangles are queued because one control loses its focus
      // look and the other gains it.
      pcOld->rcOnKillFocus();
      m_pcFocusControl = pcNext;
      cUpdateRects.push_back(pcNext->rcGetUpdateRect());
      break;
    }
    case XP_KEY_RETURN: {
      CBaseControl* pc = m_pcFocusControl;
      // Taken before and after the edit, since editing may change the area the control reports.
      cUpdateRects.push_back(pc->rcGetUpdateRect());
      pc->vEditControlData();
      cUpdateRects.push_back(pc->rcGetUpdateRect());
      break;
    }
    default:
      break;
  }
}

void CBaseControlPanel::vPostRedraw(const CXPRect& rc) {
  // A panel built without a core falls back to the global one. The copy travels through the
  // message as a bare pointer, so this method cannot free it once posted; with no core at all,
  // none is allocated.
  CCore* pcCore = m_pcCore ? m_pcCore : gvpCore;
  if (pcCore)
    pcCore->vPostUIMessage(CORE_MSG_REDRAW_PANEL_RECT, reinterpret_cast<uintptr_t>(this),
                           reinterpret_cast<uintptr_t>(new CXPRect(rc)));
}

void CBaseControlPanel::vTabToNextControl() { vTabToNextControl(bIsShiftDown()); }

void CBaseControlPanel::vTabToNextControl(bool bBackward) {
  if (!m_pcFocusControl) return;
  // Posted ahead of the neighbour search, so the old control is redrawn even when no neighbour is
  // found and the focus stays put.
  vPostRedraw(m_pcFocusControl->m_rcControl);
  CBaseControl* pcNext =
      bBackward ? pcGetPrevFocusControl(m_pcFocusControl) : pcGetNextFocusControl(m_pcFocusControl);
  if (!pcNext) return;
  m_pcFocusControl = pcNext;
  vPostRedraw(pcNext->m_rcControl);
  pcNext->vEditControlData();
}

LONG32 CBaseControlPanel::lFindControl(const CControlList& cList, const CBaseControl* pcControl) {
  auto it = std::find(cList.begin(), cList.end(), pcControl);
  return it == cList.end() ? -1 : static_cast<LONG32>(it - cList.begin());
}

CBaseControl* CBaseControlPanel::pcGetNextFocusControl(CBaseControl* pcControl) {
  const LONG32 l = lFindControl(m_cFocusControls, pcControl);
  if (l < 0) return nullptr;
  // Wraps at the end: with three controls, index 2 gives (2 + 1) % 3 = 0. A found index means the
  // list is not empty, so the divisor is never zero. A lone control is its own neighbour.
  return m_cFocusControls[(static_cast<size_t>(l) + 1) % m_cFocusControls.size()];
}

CBaseControl* CBaseControlPanel::pcGetPrevFocusControl(CBaseControl* pcControl) {
  const LONG32 l = lFindControl(m_cFocusControls, pcControl);
  if (l < 0) return nullptr;
  // Index 0 is handled apart because subtracting 1 from an unsigned zero would give a huge index;
  // with three controls it leads to index 2.
  return m_cFocusControls[l == 0 ? m_cFocusControls.size() - 1 : static_cast<size_t>(l) - 1];
}

void CBaseControlPanel::vSetParent(CXPPanelView* pParent) {
  XP_ASSERT(pParent);
  XP_ASSERT(m_pcParentWndImpl);
  m_pcParentWndImpl->wrapped = pParent;
}

CXPPanelView* CBaseControlPanel::pcGetParent() {
  XP_ASSERT(m_pcParentWndImpl);
  XP_ASSERT(m_pcParentWndImpl->wrapped);
  return m_pcParentWndImpl->wrapped;
}

void CBaseControlPanel::vCloseParentWindow() {
  if (!m_bInWindow) return;
  // Cleared before the view is told to close, so a second call arriving while the window closes
  // returns at once.
  m_bInWindow = false;
  if (CXPPanelView* pcView = pcGetParentOrNull()) pcView->vCloseWindow();
}
