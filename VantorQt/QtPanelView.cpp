/*
 * Connects a portable panel to a Qt widget and, for content that may be taller than the window, to
 * a scroll area around that widget. Mouse and key events become panel codes, the panel answers
 * with rectangles, and those become update() calls that paintEvent later draws. Meter rectangles
 * are also remembered, which is how paintEvent knows to use the meter drawing. The scroll area
 * sizes the view from the panel's content and uses the view's two callbacks to refit it and to
 * scroll on wheels the panel left unused. Until vSetPanel installs a panel, input is dropped or
 * passed on.
 */
#include "VantorQt/QtPanelView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScrollBar>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Core/CorePanels.h"
#include "VantorQt/QtControlPlatform.h"
#include "VantorQt/QtGraphics.h"
#include "VantorQt/QtStrings.h"

// Presses of one button at 0, 200 and 400 ms on the same spot, with an interval of 400, count 1,
// 2, 3: the second because Qt flags it as a double click, the third because it follows a count of
// 2 in time.
unsigned CClickCounter::uPress(int iButton, bool bQtDoubleClick, qint64 llTimeMs, const QPointF& pt,
                              qint64 llIntervalMs, int iDistance) {
  const QPointF ptMove = pt - m_pt;
  // The count must already be 2, as Qt alone decides when a second press is a double click. A
  // plain press after a count of 1 therefore starts again at 1, however close it is.
  const bool bNext = m_uCount >= 2 && iButton == m_iButton && llTimeMs >= m_llTimeMs &&
                     llTimeMs - m_llTimeMs <= llIntervalMs && std::abs(ptMove.x()) <= iDistance &&
                     std::abs(ptMove.y()) <= iDistance;
  m_uCount = bQtDoubleClick ? 2 : bNext ? m_uCount + 1 : 1;
  m_iButton = iButton;
  // Time and place are those of the latest press, so a long run may last longer than one interval
  // as long as no single gap does.
  m_llTimeMs = llTimeMs;
  m_pt = pt;
  return m_uCount;
}

ULONG32 ulPanelMouseKind(EMouseButtonEvent eEvent, unsigned uClickCount) {
  switch (eEvent) {
    case EMouseButtonEvent::LeftDown:
      // The third and later presses of a run give 0, which vPress takes as nothing to send.
      return uClickCount == 1 ? XP_MOUSE_LBUTTONDOWN : uClickCount == 2 ? XP_MOUSE_LBUTTONDBLCLK : 0;
    case EMouseButtonEvent::LeftUp: return uClickCount <= 1 ? XP_MOUSE_LBUTTONUP : 0;
    case EMouseButtonEvent::RightDown: return XP_MOUSE_RBUTTONDOWN;
    case EMouseButtonEvent::RightUp: return uClickCount == 1 ? XP_MOUSE_RBUTTONUP : 0;
  }
  return 0;
}

namespace {
QRect qrc(const CXPRect& rc) { return QRect(rc.left, rc.top, rc.lGetWidth(), rc.lGetHeight()); }
// The right and bottom edges are computed from the size because QRect::right() is one less than
// left plus width: left 10 and width 20 must give 30 here, not 29. paintEvent relies on this when
// it compares rectangles.
CXPRect rcFrom(const QRect& rc) { return CXPRect(rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()); }
}  // namespace

CQtPanelView::CQtPanelView(QWidget* pcParent) : QWidget(pcParent) {
  setMouseTracking(true);
  // A click takes the focus, which ends an open in-place editor.
  setFocusPolicy(Qt::ClickFocus);
  m_cSysMonFrame.setSingleShot(true);
  // 16 ms is about 60 repaints a second at most.
  m_cSysMonFrame.setInterval(16);
  m_cSysMonFrame.callOnTimeout([this] {
    std::vector<CXPRect> c;
    // The swap empties the member first, so the rectangles gathered from here on belong to the
    // next frame.
    c.swap(m_cSysMonRects);
    vUpdateRects(c);
  });
}

CQtPanelView::~CQtPanelView() = default;

// A panel that outlives its view must not keep pointing at it (a later close
// of its window would reach freed memory); ControlPanel lets its panel go
// when it is destroyed. The main window's panels go before its views, so the
// destructor touches no panel.

void CQtPanelView::vSetPanel(CBaseControlPanel* pcPanel) {
  if (m_pcPanel && m_pcPanel != pcPanel) m_pcPanel->vForgetParent(this);
  m_pcPanel = pcPanel;
  // Rectangles still queued were placed by the previous panel and mean nothing to the new one.
  m_cMeterRects.clear();
  m_cSysMonRects.clear();
  if (m_pcPanel) {
    m_pcPanel->vSetParent(this);
    m_pcPanel->vOnSize(CXPRect(0, 0, width(), height()));
    if (!m_rcShown.isNull()) vSetShownRect(m_rcShown);
  }
  update();
  if (m_fnContentChanged) m_fnContentChanged();
}

void CQtPanelView::vUpdateRects(const std::vector<CXPRect>& cRects) {
  for (const CXPRect& rc : cRects)
    if (rc.lGetWidth() != 0 && rc.lGetHeight() != 0) update(qrc(rc));
}

void CQtPanelView::vUpdateRectsMeters(const std::vector<CXPRect>& cRects) {
  for (const CXPRect& rc : cRects)
    if (rc.lGetWidth() != 0 && rc.lGetHeight() != 0) {
      // Kept in the same form that paintEvent rebuilds from the update region, since the two are
      // matched by exact equality.
      m_cMeterRects.push_back(rc);
      update(qrc(rc));
    }
}

void CQtPanelView::vEndMultiUpdate() {
  if (!m_pcPanel) return;
  std::vector<CXPRect> cUnique;
  // Drops exact duplicates and keeps the order. Rectangles that merely overlap all stay.
  for (const CXPRect& rc : m_pcPanel->m_cDeferredRects)
    if (std::find(cUnique.begin(), cUnique.end(), rc) == cUnique.end()) cUnique.push_back(rc);
  m_pcPanel->m_cDeferredRects.clear();
  vUpdateRects(cUnique);
}

void CQtPanelView::vRedrawView() {
  if (m_pcPanel) m_pcPanel->vInvalidateAll();
  update();
  if (m_fnContentChanged) m_fnContentChanged();
}

void CQtPanelView::vHandleSysMonMeterUpdate(CDevice* pcDevice, bool bFull) {
  if (!m_pcPanel) return;
  const CXPRect rc = m_pcPanel->rcGetDeviceMeterRect(pcDevice, bFull);
  if (rc.lGetWidth() == 0 || rc.lGetHeight() == 0) return;
  if (std::find(m_cSysMonRects.begin(), m_cSysMonRects.end(), rc) == m_cSysMonRects.end()) m_cSysMonRects.push_back(rc);
  // A running timer is not restarted. Otherwise a steady stream of updates, closer together than
  // 16 ms, would keep pushing the repaint back.
  if (!m_cSysMonFrame.isActive()) m_cSysMonFrame.start();
}

void CQtPanelView::vSetShownRect(const QRect& rc) {
  m_rcShown = rc;
  // With no panel the cast gives null and the rectangle just stays in m_rcShown, from where
  // vSetPanel hands it to the next panel.
  if (auto* pcSysMon = dynamic_cast<CSysMonPanel*>(m_pcPanel)) pcSysMon->vSetShownRect(rcFrom(rc));
}

void CQtPanelView::vCloseWindow() {
  if (QWidget* pc = window()) pc->close();
}

void CQtPanelView::paintEvent(QPaintEvent* pcEvent) {
  if (!m_pcPanel) return;
  QPainter cPainter(this);
  CQtGraphicsContext cContext(&cPainter);
  const CQtPaintScale cScale(static_cast<float>(devicePixelRatioF()));
  for (const QRect& qr : pcEvent->region()) {
    const CXPRect rc = rcFrom(qr);
    // Saved and restored around every rectangle, so that the clip of one does not carry over to
    // the next.
    cContext.vSaveState();
    cContext.vClipToRect(rc);
    // Meter drawing needs an exact match with a queued rectangle. When Qt has merged or split the
    // area, no match is found and the full drawing covers it, which costs more but leaves no gap.
    if (std::find(m_cMeterRects.begin(), m_cMeterRects.end(), rc) != m_cMeterRects.end())
      m_pcPanel->vDrawMetersQuartzMac(&cContext, rc);
    else
      m_pcPanel->vDrawQuartzMac(&cContext, rc);
    cContext.vRestoreState();
  }
  m_cMeterRects.clear();
}

void CQtPanelView::showEvent(QShowEvent* pcEvent) {
  QWidget::showEvent(pcEvent);
  // Moved to a screen of another backing scale: everything is painted again.
  QWindow* pcWindow = window() ? window()->windowHandle() : nullptr;
  // A view can be hidden and shown many times; the comparison prevents a second connection to the
  // same window.
  if (pcWindow && pcWindow != m_pcWatchedWindow) {
    m_pcWatchedWindow = pcWindow;
    QObject::connect(pcWindow, &QWindow::screenChanged, this, [this] { vRedrawView(); });
  }
}

void CQtPanelView::resizeEvent(QResizeEvent* pcEvent) {
  QWidget::resizeEvent(pcEvent);
  if (m_pcPanel) m_pcPanel->vOnSize(CXPRect(0, 0, width(), height()));
}

bool CQtPanelView::bMouse(ULONG32 ulKind, const QPointF& pt, LONG32 lWheelDelta) {
  if (!m_pcPanel) return false;
  std::vector<CXPRect> cRects;
  // Coordinates are cut toward zero, so 12.7 becomes 12.
  m_pcPanel->vOnMouse(ulKind, CXPPoint(static_cast<LONG32>(pt.x()), static_cast<LONG32>(pt.y())), 0, cRects,
                      lWheelDelta);
  vUpdateRects(cRects);
  return !cRects.empty();
}

void CQtPanelView::vPress(QMouseEvent* pcEvent) {
  const int iButton = static_cast<int>(pcEvent->button());
  // Counted before the button is looked at, so a right or middle press in between breaks a run of
  // left presses.
  const unsigned uCount = m_cClicks.uPress(iButton, pcEvent->type() == QEvent::MouseButtonDblClick,
                                           static_cast<qint64>(pcEvent->timestamp()), pcEvent->position(),
                                           QGuiApplication::styleHints()->mouseDoubleClickInterval(),
                                           QGuiApplication::styleHints()->startDragDistance());
  if (pcEvent->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);  // ends an open editor first
    if (const ULONG32 ulKind = ulPanelMouseKind(EMouseButtonEvent::LeftDown, uCount))
      bMouse(ulKind, pcEvent->position());
  } else if (pcEvent->button() == Qt::RightButton) {
    bMouse(ulPanelMouseKind(EMouseButtonEvent::RightDown, uCount), pcEvent->position());
  }
}

// Qt turns the second press of a run into a double-click event; the counter
// decides for both what the panel gets.
void CQtPanelView::mousePressEvent(QMouseEvent* pcEvent) { vPress(pcEvent); }
void CQtPanelView::mouseDoubleClickEvent(QMouseEvent* pcEvent) { vPress(pcEvent); }

void CQtPanelView::mouseReleaseEvent(QMouseEvent* pcEvent) {
  // The release is judged by the count of its press: after a double click uCount is 2, and the
  // panel gets no button-up for either button.
  const unsigned uCount = m_cClicks.uRelease(static_cast<int>(pcEvent->button()));
  ULONG32 ulKind = 0;
  if (pcEvent->button() == Qt::LeftButton) ulKind = ulPanelMouseKind(EMouseButtonEvent::LeftUp, uCount);
  if (pcEvent->button() == Qt::RightButton) ulKind = ulPanelMouseKind(EMouseButtonEvent::RightUp, uCount);
  if (ulKind) bMouse(ulKind, pcEvent->position());
}

void CQtPanelView::mouseMoveEvent(QMouseEvent* pcEvent) { bMouse(XP_MOUSE_MOVE, pcEvent->position()); }

LONG32 CQtPanelView::lWheelLines(const QWheelEvent* pcEvent) {
  m_iWheelRemainder += pcEvent->angleDelta().y();
  // Three events of 50 give 0, 0 and 1 line and leave 30. The sign is kept, so -150 gives -1 and
  // leaves -30.
  const int iLines = m_iWheelRemainder / 120;  // toward zero, the rest kept
  m_iWheelRemainder -= iLines * 120;
  return iLines;
}

void CQtPanelView::wheelEvent(QWheelEvent* pcEvent) {
  const LONG32 lLines = lWheelLines(pcEvent);
  // A wheel the panel has no use for goes on to a scroll area around the view.
  if (lLines != 0 && bMouse(XP_MOUSE_WHEEL, pcEvent->position(), lLines)) return;
  if (m_fnUnusedWheel)
    m_fnUnusedWheel(pcEvent);
  else
    pcEvent->ignore();
}

ULONG32 CQtPanelView::ulPanelKey(int iQtKey) {
  switch (iQtKey) {
    case Qt::Key_Tab:
    // Qt reports Shift-Tab as Key_Backtab, a key of its own, so both map to the panel's Tab.
    case Qt::Key_Backtab: return XP_KEY_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return XP_KEY_RETURN;
    case Qt::Key_Escape: return XP_KEY_ESCAPE;
    case Qt::Key_Shift: return XP_KEY_SHIFT;
    case Qt::Key_Left: return XP_KEY_LEFT;
    case Qt::Key_Up: return XP_KEY_UP;
    case Qt::Key_Right: return XP_KEY_RIGHT;
    case Qt::Key_Down: return XP_KEY_DOWN;
    default: return 0;
  }
}

bool CQtPanelView::event(QEvent* pcEvent) {
  if (pcEvent->type() == QEvent::ToolTip) {
    // The panel's tip for the control under the pointer; none hides it.
    QHelpEvent* pcHelp = static_cast<QHelpEvent*>(pcEvent);
    const QString str = m_pcPanel ? qstrFromXPString(m_pcPanel->strGetToolTip(CXPPoint(pcHelp->pos().x(),
                                                                                        pcHelp->pos().y())))
                                  : QString();
    if (str.isEmpty()) {
      QToolTip::hideText();
      pcEvent->ignore();
    } else {
      QToolTip::showText(pcHelp->globalPos(), str, this);
    }
    return true;
  }
  // Tab and Shift-Tab belong to the panel, not to Qt's focus chain.
  if (m_bPassKeys && pcEvent->type() == QEvent::KeyPress) {
    QKeyEvent* pcKey = static_cast<QKeyEvent*>(pcEvent);
    if (pcKey->key() == Qt::Key_Tab || pcKey->key() == Qt::Key_Backtab) {
      keyPressEvent(pcKey);
      return true;
    }
  }
  return QWidget::event(pcEvent);
}

void CQtPanelView::keyPressEvent(QKeyEvent* pcEvent) {
  ULONG32 ulKey = m_bPassKeys ? ulPanelKey(pcEvent->key()) : 0;
  // Escape goes on to the window (a panel window closes, as with Ctrl+W)
  // whichever control has the focus: no drawn control uses it, and a field
  // being edited takes its own Escape (the edit is cancelled) before this.
  if (ulKey == XP_KEY_ESCAPE) ulKey = 0;
  if (!m_pcPanel || ulKey == 0) {
    // QWidget's handler ignores the event, which makes Qt offer it to the parent widget.
    QWidget::keyPressEvent(pcEvent);
    return;
  }
  std::vector<CXPRect> cRects;
  m_pcPanel->vOnKeyDown(ulKey, 0, cRects);
  vUpdateRects(cRects);
}

// --- the scrolling view ---

CQtPanelScrollArea::CQtPanelScrollArea(CQtPanelView* pcView, QWidget* pcParent)
    : QScrollArea(pcParent), m_pcView(pcView) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // vFit alone sets the size of the view; a resizable widget would be sized by the scroll area
  // instead.
  setWidgetResizable(false);
  // Hands the view over: the scroll area deletes its widget when it is destroyed.
  setWidget(m_pcView);
  m_pcView->m_fnContentChanged = [this] { vFollowSelection(); };
  m_pcView->m_fnUnusedWheel = [this](QWheelEvent* pcEvent) {
    // sendEvent does not take ownership, so the clone is freed when this scope ends.
    std::unique_ptr<QWheelEvent> pcCopy(pcEvent->clone());
    QCoreApplication::sendEvent(verticalScrollBar(), pcCopy.get());
  };
  QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { vTellShown(); });
}

void CQtPanelScrollArea::vTellShown() {
  m_pcView->vSetShownRect(QRect(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height()));
}

// In a viewport of 300 by 200, content 500 high gives a view of 300 by 500, and content 120 high
// gives 300 by 200, so the view fills the viewport in both cases. vTellShown runs even when the
// size stays, as the viewport itself may have changed.
void CQtPanelScrollArea::vFit() {
  const int iWidth = viewport()->width(), iHeight = viewport()->height();
  int iContent = iHeight;
  if (CBaseControlPanel* pc = m_pcView->pcGetPanel())
    iContent = std::max(iHeight, static_cast<int>(pc->cSetViewSize(CXPSize(iWidth, iHeight)).cy));
  if (m_pcView->size() != QSize(iWidth, iContent)) m_pcView->resize(iWidth, iContent);
  vTellShown();
}

void CQtPanelScrollArea::vFollowSelection() {
  vFit();
  // Nothing to follow in a view not shown yet; its first resize comes back here.
  if (!isVisible()) return;
  const void* pvItem = nullptr;
  if (CBaseControlPanel* pc = m_pcView->pcGetPanel()) pc->rcGetSelectedItemRect(pvItem);
  if (pvItem == m_pvFollowed) return;
  // A cleared selection is recorded too, so choosing the same item again afterwards scrolls to it
  // again.
  m_pvFollowed = pvItem;
  if (!pvItem) return;
  vShowFollowed();
  // Once more when a scroll bar that came or went has changed the width (and
  // with it the rows of a panel that wraps).
  QTimer::singleShot(0, this, [this, pvItem] {
    if (m_pvFollowed == pvItem) vShowFollowed();
  });
}

void CQtPanelScrollArea::vShowFollowed() {
  // Fitted first, because the item's rectangle depends on the width the panel was last given.
  vFit();
  CBaseControlPanel* pc = m_pcView->pcGetPanel();
  const void* pvItem = nullptr;
  const CXPRect rc = pc ? pc->rcGetSelectedItemRect(pvItem) : CXPRect();
  if (!pvItem || rc.lGetHeight() <= 0) return;
  const int iHalfW = static_cast<int>(rc.lGetWidth() / 2), iHalfH = static_cast<int>(rc.lGetHeight() / 2);
  // ensureVisible takes a point and margins around it, so the centre and half sizes cover the
  // whole item: top 100 and height 40 give y 120 with a margin of 20, that is 100 to 140.
  ensureVisible(static_cast<int>(rc.left) + iHalfW, static_cast<int>(rc.top) + iHalfH, iHalfW, iHalfH);
}

bool CQtPanelScrollArea::viewportEvent(QEvent* pcEvent) {
  const bool b = QScrollArea::viewportEvent(pcEvent);
  // A scroll bar that appears or goes also resizes the viewport, so the view is refitted then as
  // well.
  if (pcEvent->type() == QEvent::Resize) vFollowSelection();
  return b;
}
