#pragma once
// The widget that shows one portable panel: it gives the panel its size,
// paints it through the QPainter drawing context, hands it mouse events and
// (in a device control-panel window) keys, and repaints the rectangles the
// panel answers. Rectangles queued as meter-only are painted with the
// panel's meter drawing alone.
#include <QWidget>
#include <vector>

#include "Core/Controls/BaseControlPanel.h"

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

  // Key codes of the panels for a Qt key; 0 for keys that are not passed.
  static ULONG32 ulPanelKey(int iQtKey);

  // --- CXPPanelView ---
  void vCloseWindow() override;

 protected:
  bool event(QEvent* pcEvent) override;
  void paintEvent(QPaintEvent* pcEvent) override;
  void resizeEvent(QResizeEvent* pcEvent) override;
  void mousePressEvent(QMouseEvent* pcEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* pcEvent) override;
  void mouseReleaseEvent(QMouseEvent* pcEvent) override;
  void mouseMoveEvent(QMouseEvent* pcEvent) override;
  void wheelEvent(QWheelEvent* pcEvent) override;
  void keyPressEvent(QKeyEvent* pcEvent) override;

 private:
  void vMouse(ULONG32 ulKind, const QPointF& pt, LONG32 lWheelDelta = 0);
  // The panels take a wheel delta in lines, one a notch (a Q step of the EQ
  // graphs is 2^(delta / 10)); Qt gives eighths of a degree, 120 a notch.
  // Returns the whole lines of the event, keeping the rest of a fine wheel.
  LONG32 lWheelLines(const QWheelEvent* pcEvent);

  CBaseControlPanel* m_pcPanel = nullptr;  // not owned
  bool m_bPassKeys = false;
  bool m_bSkipLeftUp = false;  // the release of a double click's second press is not passed
  std::vector<CXPRect> m_cMeterRects;
  int m_iWheelRemainder = 0;  // eighths of a degree not yet passed
};
