#include "VantorQt/QtPanelView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "VantorQt/QtGraphics.h"

namespace {
QRect qrc(const CXPRect& rc) { return QRect(rc.left, rc.top, rc.lGetWidth(), rc.lGetHeight()); }
CXPRect rcFrom(const QRect& rc) { return CXPRect(rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()); }
}  // namespace

CQtPanelView::CQtPanelView(QWidget* pcParent) : QWidget(pcParent) {
  setMouseTracking(true);
  // A click takes the focus, which ends an open in-place editor.
  setFocusPolicy(Qt::ClickFocus);
}

CQtPanelView::~CQtPanelView() = default;

void CQtPanelView::vSetPanel(CBaseControlPanel* pcPanel) {
  m_pcPanel = pcPanel;
  m_cMeterRects.clear();
  if (m_pcPanel) {
    m_pcPanel->vSetParent(this);
    m_pcPanel->vOnSize(CXPRect(0, 0, width(), height()));
  }
  update();
}

void CQtPanelView::vUpdateRects(const std::vector<CXPRect>& cRects) {
  for (const CXPRect& rc : cRects)
    if (rc.lGetWidth() != 0 && rc.lGetHeight() != 0) update(qrc(rc));
}

void CQtPanelView::vUpdateRectsMeters(const std::vector<CXPRect>& cRects) {
  for (const CXPRect& rc : cRects)
    if (rc.lGetWidth() != 0 && rc.lGetHeight() != 0) {
      m_cMeterRects.push_back(rc);
      update(qrc(rc));
    }
}

void CQtPanelView::vEndMultiUpdate() {
  if (!m_pcPanel) return;
  std::vector<CXPRect> cUnique;
  for (const CXPRect& rc : m_pcPanel->m_cDeferredRects)
    if (std::find(cUnique.begin(), cUnique.end(), rc) == cUnique.end()) cUnique.push_back(rc);
  m_pcPanel->m_cDeferredRects.clear();
  vUpdateRects(cUnique);
}

void CQtPanelView::vRedrawView() {
  if (m_pcPanel) m_pcPanel->vInvalidateAll();
  update();
}

void CQtPanelView::vCloseWindow() {
  if (QWidget* pc = window()) pc->close();
}

void CQtPanelView::paintEvent(QPaintEvent* pcEvent) {
  if (!m_pcPanel) return;
  QPainter cPainter(this);
  CQtGraphicsContext cContext(&cPainter);
  for (const QRect& qr : pcEvent->region()) {
    const CXPRect rc = rcFrom(qr);
    cContext.vSaveState();
    cContext.vClipToRect(rc);
    if (std::find(m_cMeterRects.begin(), m_cMeterRects.end(), rc) != m_cMeterRects.end())
      m_pcPanel->vDrawMetersQuartzMac(&cContext, rc);
    else
      m_pcPanel->vDrawQuartzMac(&cContext, rc);
    cContext.vRestoreState();
  }
  m_cMeterRects.clear();
}

void CQtPanelView::resizeEvent(QResizeEvent* pcEvent) {
  QWidget::resizeEvent(pcEvent);
  if (m_pcPanel) m_pcPanel->vOnSize(CXPRect(0, 0, width(), height()));
}

void CQtPanelView::vMouse(ULONG32 ulKind, const QPointF& pt, LONG32 lWheelDelta) {
  if (!m_pcPanel) return;
  std::vector<CXPRect> cRects;
  m_pcPanel->vOnMouse(ulKind, CXPPoint(static_cast<LONG32>(pt.x()), static_cast<LONG32>(pt.y())), 0, cRects,
                      lWheelDelta);
  vUpdateRects(cRects);
}

void CQtPanelView::mousePressEvent(QMouseEvent* pcEvent) {
  if (pcEvent->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);  // ends an open editor first
    m_bSkipLeftUp = false;
    vMouse(XP_MOUSE_LBUTTONDOWN, pcEvent->position());
  } else if (pcEvent->button() == Qt::RightButton) {
    vMouse(XP_MOUSE_RBUTTONDOWN, pcEvent->position());
  }
}

void CQtPanelView::mouseDoubleClickEvent(QMouseEvent* pcEvent) {
  if (pcEvent->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
    m_bSkipLeftUp = true;
    vMouse(XP_MOUSE_LBUTTONDBLCLK, pcEvent->position());
  }
}

void CQtPanelView::mouseReleaseEvent(QMouseEvent* pcEvent) {
  if (pcEvent->button() == Qt::LeftButton) {
    if (m_bSkipLeftUp)
      m_bSkipLeftUp = false;
    else
      vMouse(XP_MOUSE_LBUTTONUP, pcEvent->position());
  }
  if (pcEvent->button() == Qt::RightButton) vMouse(XP_MOUSE_RBUTTONUP, pcEvent->position());
}

void CQtPanelView::mouseMoveEvent(QMouseEvent* pcEvent) { vMouse(XP_MOUSE_MOVE, pcEvent->position()); }

LONG32 CQtPanelView::lWheelLines(const QWheelEvent* pcEvent) {
  m_iWheelRemainder += pcEvent->angleDelta().y();
  const int iLines = m_iWheelRemainder / 120;  // toward zero, the rest kept
  m_iWheelRemainder -= iLines * 120;
  return iLines;
}

void CQtPanelView::wheelEvent(QWheelEvent* pcEvent) {
  const LONG32 lLines = lWheelLines(pcEvent);
  if (lLines != 0) vMouse(XP_MOUSE_WHEEL, pcEvent->position(), lLines);
}

ULONG32 CQtPanelView::ulPanelKey(int iQtKey) {
  switch (iQtKey) {
    case Qt::Key_Tab:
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
  const ULONG32 ulKey = m_bPassKeys ? ulPanelKey(pcEvent->key()) : 0;
  if (!m_pcPanel || ulKey == 0) {
    QWidget::keyPressEvent(pcEvent);
    return;
  }
  std::vector<CXPRect> cRects;
  m_pcPanel->vOnKeyDown(ulKey, 0, cRects);
  vUpdateRects(cRects);
}
