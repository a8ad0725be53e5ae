#pragma once
// The floating window of one device control panel: a tool window holding a
// panel view, the one place where keys reach a portable panel. Rectangles
// reported while the system object applies a meter batch are painted
// meter-only.
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

#include "Core/XPRect.h"

class CBaseControlPanel;
class CCore;
class CQtPanelView;
class QScrollArea;

// Every device control panel lays out at this size, whatever the family; its
// window is as large, or smaller and scrolling on a smaller screen.
constexpr int CONTROL_PANEL_WIDTH = 824;
constexpr int CONTROL_PANEL_HEIGHT = 666;

// Where a device panel window opens (Qt's top-left screen coordinates): its
// left edge on the main window's left edge, its bottom edge lower than the
// main window's bottom by the main window's height less the sidebar's
// height. (The same rule in bottom-left screen coordinates: y = F.y + H -
// F.height.) A missing main window is a null frame.
QRect rcControlPanelFrame(const QRect& rcMainFrame, int iSidebarHeight);
// The frame moved the least that puts it inside the area (its top-left
// corner first when it is larger); a null area leaves it as it is.
QRect rcKeepInside(const QRect& rcFrame, const QRect& rcArea);
// The window frame taken when the window manager's is not known yet.
inline const QMargins kUnknownFrame(4, 32, 4, 4);
// The content size no larger than szWanted whose window, with the frame,
// fits inside the area; a null area leaves szWanted.
QSize szFitInside(const QSize& szWanted, const QRect& rcArea, const QMargins& cFrame);
// A panel window's content size in that area: the panel's own size where it
// fits, else smaller (and a scroll bar wider while the width allows).
QSize szControlPanelWindow(const QRect& rcArea, const QMargins& cFrame);
int iControlPanelScrollBar();

// Removes every later rectangle equal to an earlier one, and every later
// all-zero one; the first rectangle stays, and the order is kept.
void vRemoveDuplicateRects(std::vector<CXPRect>& cRects);

class ControlPanel : public QWidget {
 public:
  // fnWillClose runs when the window is about to close (any path). The
  // main window, when given, keeps the panel window above it. rcFrame's
  // size is the window's content, at most the panel's own size; Ctrl+W
  // and Escape close the window.
  ControlPanel(CCore* pcCore, const QRect& rcFrame, std::function<void(ControlPanel*)> fnWillClose,
               QWidget* pcMainWindow = nullptr);
  ~ControlPanel() override;

  void setPanel(CBaseControlPanel* pcPanel);
  CBaseControlPanel* getPanel() const { return m_pcPanel; }
  CQtPanelView* panelSubView() const { return m_pcPanelSubView; }
  QScrollArea* scrollArea() const { return m_pcScrollArea; }

  // Duplicates removed, then meter-only while a meter batch is applied.
  void updateRects(std::vector<CXPRect> cRects);
  void endMultiUpdate();
  void redrawView();

 protected:
  void closeEvent(QCloseEvent* pcEvent) override;
  void moveEvent(QMoveEvent* pcEvent) override;
  // Escape that no control of the panel took closes the window.
  void keyPressEvent(QKeyEvent* pcEvent) override;

 private:
  CCore* m_pcCore;
  CBaseControlPanel* m_pcPanel = nullptr;  // not owned
  QScrollArea* m_pcScrollArea;             // owned by the window
  CQtPanelView* m_pcPanelSubView;          // owned by the scroll area
  std::function<void(ControlPanel*)> m_fnWillClose;
  // The window manager's frame is known only once the window is shown (the
  // main window's, taken as its measure, may not be known yet either): the
  // first move that shows a frame keeps the framed window on screen once.
  bool m_bFrameChecked = false;
};
