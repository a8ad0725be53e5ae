#pragma once
// The widget that shows one portable panel: it gives the panel its size,
// paints it through the QPainter drawing context, hands it mouse events and
// (in a device control-panel window) keys, and repaints the rectangles the
// panel answers. Rectangles queued as meter-only are painted with the
// panel's meter drawing alone.
#include <QTimer>
#include <QScrollArea>
#include <QWindow>
#include <QWidget>
#include <functional>
#include <vector>

#include "Core/Controls/BaseControlPanel.h"

// Qt gives no click count, only a double-click event for the second press of
// a run. That press counts 2; a later press continues the run (3, 4, ...)
// when it is of the same button, within the platform's double-click interval
// of the previous press and within a few pixels of it; any other press
// counts 1. A release has the count of its press.
class CClickCounter {
 public:
  unsigned uPress(int iButton, bool bQtDoubleClick, qint64 llTimeMs, const QPointF& pt, qint64 llIntervalMs,
                  int iDistance);
  unsigned uRelease(int iButton) const { return iButton == m_iButton ? m_uCount : 1; }

 private:
  int m_iButton = 0;
  qint64 m_llTimeMs = 0;
  QPointF m_pt;
  unsigned m_uCount = 0;
};

// The panel's mouse kind for a button event with its click count, or 0 when
// the event is not passed: a left press of count 1 is a down, of count 2 a
// double click, of any other count nothing; a left release of count 0 or 1
// is an up; a right press is always passed, its release only at count 1.
enum class EMouseButtonEvent { LeftDown, LeftUp, RightDown, RightUp };
ULONG32 ulPanelMouseKind(EMouseButtonEvent eEvent, unsigned uClickCount);

class CQtPanelView : public QWidget, public CXPPanelView {
 public:
  explicit CQtPanelView(QWidget* pcParent = nullptr);
  ~CQtPanelView() override;

  // Installs the panel: its view is this widget, then its size, then a full repaint.
  void vSetPanel(CBaseControlPanel* pcPanel);
  CBaseControlPanel* pcGetPanel() const { return m_pcPanel; }
  // Only device control-panel windows pass keys to their panel.
  void vSetPassesKeys(bool b) { m_bPassKeys = b; }

  // Marks every rectangle with a width and a height for repainting.
  void vUpdateRects(const std::vector<CXPRect>& cRects);
  void vUpdateRectsMeters(const std::vector<CXPRect>& cRects);
  // The end of a batch: the panel's deferred rectangles, once each.
  void vEndMultiUpdate();
  // vInvalidateAll, then everything.
  void vRedrawView();
  // The device's meters (its whole strip with bFull) as the panel places
  // them; nothing for a panel that shows no meters.
  void vHandleSysMonMeterUpdate(CDevice* pcDevice, bool bFull);
  // The part of the view its scroll area shows; a system monitor panel is
  // told it (now and when installed), so that only devices in view post meters.
  void vSetShownRect(const QRect& rc);

  // Key codes of the panels for a Qt key; 0 for keys that are not passed.
  static ULONG32 ulPanelKey(int iQtKey);

  // --- CXPPanelView ---
  void vCloseWindow() override;

  // Runs after a new panel or a full redraw: what the panel shows may have
  // grown or shrunk (a scroll area refits the view).
  std::function<void()> m_fnContentChanged;
  // Takes a wheel the panel had no use for (a scroll area); without it the
  // event goes on to the parent.
  std::function<void(QWheelEvent*)> m_fnUnusedWheel;

 protected:
  bool event(QEvent* pcEvent) override;
  void paintEvent(QPaintEvent* pcEvent) override;
  void showEvent(QShowEvent* pcEvent) override;
  void resizeEvent(QResizeEvent* pcEvent) override;
  void mousePressEvent(QMouseEvent* pcEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* pcEvent) override;
  void mouseReleaseEvent(QMouseEvent* pcEvent) override;
  void mouseMoveEvent(QMouseEvent* pcEvent) override;
  void wheelEvent(QWheelEvent* pcEvent) override;
  void keyPressEvent(QKeyEvent* pcEvent) override;

 private:
  // True when the panel answered with rectangles to repaint.
  bool bMouse(ULONG32 ulKind, const QPointF& pt, LONG32 lWheelDelta = 0);
  // The panels take a wheel delta in lines, one a notch (a Q step of the EQ
  // graphs is 2^(delta / 10)); Qt gives eighths of a degree, 120 a notch.
  // Returns the whole lines of the event, keeping the rest of a fine wheel.
  LONG32 lWheelLines(const QWheelEvent* pcEvent);
  void vPress(QMouseEvent* pcEvent);

  CBaseControlPanel* m_pcPanel = nullptr;  // not owned
  bool m_bPassKeys = false;
  CClickCounter m_cClicks;
  std::vector<CXPRect> m_cMeterRects;
  // System-monitor meter updates arrive device by device at any moment; their
  // rectangles are gathered and repainted together once a frame.
  QTimer m_cSysMonFrame;
  std::vector<CXPRect> m_cSysMonRects;
  int m_iWheelRemainder = 0;  // eighths of a degree not yet passed
  QWindow* m_pcWatchedWindow = nullptr;  // whose screen changes repaint the view
  QRect m_rcShown;  // null until a scroll area sets it
};

// A panel view that scrolls vertically: the view is as wide as the viewport
// and as high as the panel's content (its cSetViewSize at that width) or the
// viewport, whichever is more. A wheel the panel does not use scrolls, and a
// newly selected item of the panel is scrolled into view.
class CQtPanelScrollArea : public QScrollArea {
 public:
  explicit CQtPanelScrollArea(CQtPanelView* pcView, QWidget* pcParent = nullptr);
  CQtPanelView* pcView() const { return m_pcView; }
  void vFit();
  // Scrolls only when the selected item is another than the last one seen,
  // so a redraw never takes away a place the user scrolled to.
  void vFollowSelection();
  // Tells the view which part of it the viewport shows.
  void vTellShown();

 protected:
  bool viewportEvent(QEvent* pcEvent) override;

 private:
  void vShowFollowed();

  CQtPanelView* m_pcView;
  const void* m_pvFollowed = nullptr;
};
