/*
 * Keeps one fixed-size panel view in a scrolling tool window and works out where such a window
 * goes and how large it may be. Rectangles to repaint enter through updateRects, or through
 * endMultiUpdate from the panel's deferred list, lose their duplicates and reach the view as a
 * meter or a normal update. The panel is only borrowed: setPanel passes it to the view, and the
 * destructor detaches it there. Each accepted close ends in the owner's callback.
 */
#include "VantorQt/ControlPanel.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Core.h"
#include "VantorQt/QtPanelView.h"

// For a main window at top 100 with height 600 and a sidebar of 500, iTop is 100 + 1200 - 500 -
// 666 = 134. The panel then ends at 800, 100 below the main window's end at 700.
QRect rcControlPanelFrame(const QRect& rcMainFrame, int iSidebarHeight) {
  // Bottom-left origin: y' = F.y' + H - F.h. With a screen of height S,
  // F.y' = S - F.top - F.h and the panel's top = S - (y' + panel height),
  // so S cancels out.
  const int iTop = rcMainFrame.top() + 2 * rcMainFrame.height() - iSidebarHeight - CONTROL_PANEL_HEIGHT;
  return QRect(rcMainFrame.left(), iTop, CONTROL_PANEL_WIDTH, CONTROL_PANEL_HEIGHT);
}

QRect rcKeepInside(const QRect& rcFrame, const QRect& rcArea) {
  if (rcArea.isNull()) return rcFrame;
  QRect rc = rcFrame;
  // Right and bottom are corrected before left and top, so the later moves win when the frame is
  // too large. A frame 900 wide in an area 800 wide from 0 is first moved to left -100, then back
  // to 0.
  if (rc.right() > rcArea.right()) rc.moveRight(rcArea.right());
  if (rc.bottom() > rcArea.bottom()) rc.moveBottom(rcArea.bottom());
  if (rc.left() < rcArea.left()) rc.moveLeft(rcArea.left());
  if (rc.top() < rcArea.top()) rc.moveTop(rcArea.top());
  return rc;
}

int iControlPanelScrollBar() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

QSize szControlPanelWindow(const QRect& rcArea, const QMargins& cFrame) {
  const QSize szPanel(CONTROL_PANEL_WIDTH, CONTROL_PANEL_HEIGHT);
  // With room for 992 x 564 the first fit is 824 x 564. That is lower than 666, so the second fit
  // asks for 824 plus the scroll bar and gets it, as 992 is not exceeded.
  const QSize sz = szFitInside(szPanel, rcArea, cFrame);
  // Too low: wider by the scroll bar where there is room, so only the height scrolls.
  return sz.height() < szPanel.height() ? szFitInside(szPanel + QSize(iControlPanelScrollBar(), 0), rcArea, cFrame) : sz;
}

QSize szFitInside(const QSize& szWanted, const QRect& rcArea, const QMargins& cFrame) {
  if (rcArea.isNull()) return szWanted;
  const QSize szRoom = rcArea.size().shrunkBy(cFrame);
  // The room counts as at least 1 x 1, so a frame larger than the area cannot give an empty or
  // negative size.
  return szWanted.boundedTo(szRoom.expandedTo(QSize(1, 1)));
}

void vRemoveDuplicateRects(std::vector<CXPRect>& cRects) {
  const CXPRect rcZero(0, 0, 0, 0);
  // The size is read again on each pass because the erase shortens the vector. A, zero, B, A
  // becomes A, B, while a zero rectangle in first place stays.
  for (size_t i = 0; i < cRects.size(); ++i) {
    const CXPRect rc = cRects[i];
    cRects.erase(std::remove_if(cRects.begin() + static_cast<std::ptrdiff_t>(i) + 1, cRects.end(),
                                [&](const CXPRect& r) { return r == rc || r == rcZero; }),
                 cRects.end());
  }
}

ControlPanel::ControlPanel(CCore* pcCore, const QRect& rcFrame, std::function<void(ControlPanel*)> fnWillClose,
                           QWidget* pcMainWindow)
    : QWidget(pcMainWindow, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_pcCore(pcCore),
      m_pcScrollArea(new QScrollArea(this)),
      m_pcPanelSubView(new CQtPanelView),
      m_fnWillClose(std::move(fnWillClose)) {
  // Closing only hides the window; the object lives on until its owner deletes it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowRole(QStringLiteral("ControlPanel"));
  auto* pcLayout = new QVBoxLayout(this);
  pcLayout->setContentsMargins(0, 0, 0, 0);
  // The panel keeps its own size; a window smaller than it scrolls.
  m_pcScrollArea->setFrameShape(QFrame::NoFrame);
  m_pcScrollArea->setWidgetResizable(false);
  // Focus is left to the panel view, so the scroll area does not take keys such as the arrows for
  // scrolling.
  m_pcScrollArea->setFocusPolicy(Qt::NoFocus);
  m_pcPanelSubView->setFixedSize(CONTROL_PANEL_WIDTH, CONTROL_PANEL_HEIGHT);
  m_pcScrollArea->setWidget(m_pcPanelSubView);
  pcLayout->addWidget(m_pcScrollArea);
  m_pcPanelSubView->vSetPassesKeys(true);
  m_pcPanelSubView->setFocusPolicy(Qt::StrongFocus);
  // A wheel no control takes scrolls the window.
  m_pcPanelSubView->m_fnUnusedWheel = [this](QWheelEvent* pcEvent) {
    // The scroll bar gets a copy, so its accepting or ignoring does not change the original event.
    // sendEvent returns after delivery, so the copy can be freed here.
    std::unique_ptr<QWheelEvent> pcCopy(pcEvent->clone());
    QCoreApplication::sendEvent(m_pcScrollArea->verticalScrollBar(), pcCopy.get());
  };
  // Room for the scroll bar the window shows when it is the lower.
  const QSize szPanel(CONTROL_PANEL_WIDTH, CONTROL_PANEL_HEIGHT);
  // Both directions get the extra room, since a vertical bar takes width and a horizontal one
  // takes height. The limit also bounds the resize that follows.
  setMaximumSize(szPanel + QSize(iControlPanelScrollBar(), iControlPanelScrollBar()));
  resize(rcFrame.size().boundedTo(maximumSize()));
  move(rcFrame.topLeft());
  for (const QKeySequence& c : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    auto* pcClose = new QShortcut(c, this, this, [this] { close(); });
    pcClose->setContext(Qt::WindowShortcut);
  }
}

ControlPanel::~ControlPanel() {
  // The panel outlives its window: it must not keep a view that is gone.
  if (m_pcPanel) m_pcPanelSubView->vSetPanel(nullptr);
}

void ControlPanel::setPanel(CBaseControlPanel* pcPanel) {
  m_pcPanel = pcPanel;
  m_pcPanelSubView->vSetPanel(pcPanel);
  m_pcPanelSubView->setFocus(Qt::OtherFocusReason);  // keys go to the panel
}

void ControlPanel::updateRects(std::vector<CXPRect> cRects) {
  vRemoveDuplicateRects(cRects);
  // Without a core the update is the normal one.
  if (m_pcCore && m_pcCore->bIsMeterUpdate())
    m_pcPanelSubView->vUpdateRectsMeters(cRects);
  else
    m_pcPanelSubView->vUpdateRects(cRects);
}

void ControlPanel::endMultiUpdate() {
  if (!m_pcPanel) return;
  std::vector<CXPRect> cRects;
  // The swap empties the panel's list before anything is painted, so these rectangles are not
  // handed over again by the next call.
  cRects.swap(m_pcPanel->m_cDeferredRects);
  updateRects(std::move(cRects));
}

void ControlPanel::redrawView() { m_pcPanelSubView->vRedrawView(); }

void ControlPanel::closeEvent(QCloseEvent* pcEvent) {
  QWidget::closeEvent(pcEvent);
  // The base class handles the event first; a refused close leaves the window open and must not
  // reach the callback.
  if (pcEvent->isAccepted() && m_fnWillClose) m_fnWillClose(this);
}

void ControlPanel::keyPressEvent(QKeyEvent* pcEvent) {
  if (pcEvent->key() == Qt::Key_Escape && pcEvent->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(pcEvent);
}

void ControlPanel::moveEvent(QMoveEvent* pcEvent) {
  QWidget::moveEvent(pcEvent);
  const QRect rcFramed = frameGeometry();
  // While the two geometries are equal no frame is known, and such a move does not use up the
  // single check.
  if (m_bFrameChecked || !isVisible() || rcFramed == geometry()) return;
  // Set before move() below, which can bring another move event into this method.
  m_bFrameChecked = true;
  const QRect rcInside = rcKeepInside(rcFramed, screen() ? screen()->availableGeometry() : QRect());
  // move() positions the window including its frame, so the framed rectangle's corner is the right
  // argument.
  if (rcInside != rcFramed) move(rcInside.topLeft());
}
