#pragma once
// The drawing interface on QPainter. A view hands one of these, made over
// its painter, to its panel's vDrawQuartzMac; painter units are panel units
// (origin top left, y down), so no flip is needed here. Off-screen contexts
// paint into their own transparent premultiplied ARGB image.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <memory>
#include <vector>

#include "Core/XPGraphics.h"

// A font as selected, and what was measured and shaped in it (QtGraphics.cpp).
struct SQtFontEntry;

class CQtGraphicsContext : public CXPGraphicsContext {
 public:
  // Over a painter the caller owns and keeps active.
  explicit CQtGraphicsContext(QPainter* pcPainter);
  // Off-screen: its own transparent image of this size.
  CQtGraphicsContext(ULONG32 ulWidth, ULONG32 ulHeight);
  ~CQtGraphicsContext() override;
  CQtGraphicsContext(const CQtGraphicsContext&) = delete;
  CQtGraphicsContext& operator=(const CQtGraphicsContext&) = delete;

  QPainter* pcGetPainter() { return m_pcPainter; }
  // The off-screen image; null for a context over a caller's painter.
  const QImage* pcGetImage() const { return m_pcImage.get(); }

  using CXPGraphicsContext::vAddRect;
  using CXPGraphicsContext::vClipToRect;
  using CXPGraphicsContext::vDrawImage;
  using CXPGraphicsContext::vFillRect;
  using CXPGraphicsContext::vSetFillColour;
  using CXPGraphicsContext::vSetStrokeColour;
  using CXPGraphicsContext::vStrokeRect;

  void vSaveState() override;
  void vRestoreState() override;
  void vSetFillColour(const CXPContextColour& cColour) override;
  void vSetStrokeColour(const CXPContextColour& cColour) override;
  void vSetLineWidth(double dWidth) override;
  void vSetLineCap(ULONG32 ulCap) override;
  void vSetLineJoin(ULONG32 ulJoin) override;
  void vSetAlpha(double dAlpha) override;
  void vTranslate(double dX, double dY) override;
  void vRotate(double dRadians) override;
  void vScale(double dX, double dY) override;
  void vBeginPath() override;
  void vMoveTo(double dX, double dY) override;
  void vAddLineTo(double dX, double dY) override;
  void vAddCurveTo(double dC1X, double dC1Y, double dC2X, double dC2Y, double dX, double dY) override;
  void vAddArc(double dX, double dY, double dRadius, double dStart, double dEnd, bool bClockwise) override;
  void vAddRect(double dX, double dY, double dWidth, double dHeight) override;
  void vAddEllipseInRect(double dX, double dY, double dWidth, double dHeight) override;
  void vClosePath() override;
  void vFillPath() override;
  void vStrokePath() override;
  void vClip() override;
  void vFillRect(double dX, double dY, double dWidth, double dHeight) override;
  void vStrokeRect(double dX, double dY, double dWidth, double dHeight) override;
  void vFillEllipseInRect(double dX, double dY, double dWidth, double dHeight) override;
  void vStrokeEllipseInRect(double dX, double dY, double dWidth, double dHeight) override;
  void vClipToRect(double dX, double dY, double dWidth, double dHeight) override;
  void vDrawLinearGradient(const CXPGradient& cGradient, double dX0, double dY0, double dX1, double dY1,
                           ULONG32 ulOptions) override;
  void vDrawRadialGradient(const CXPGradient& cGradient, double dX0, double dY0, double dR0, double dX1, double dY1,
                           double dR1, ULONG32 ulOptions) override;
  // Along an axis: one fillRect with a brush kept while the gradient and its
  // end points stay the same; a slanted gradient is clipped and drawn.
  void vFillRectLinearGradient(const CXPRect& rc, const CXPGradient& cGradient, double dX0, double dY0, double dX1,
                               double dY1, ULONG32 ulOptions) override;
  void vSelectFont(const CXPString& strFace, double dSize) override;
  double dGetTextWidth(const CXPString& strText) override;
  void vShowTextAt(double dX, double dY, const CXPString& strText) override;
  // As the base draws it, without a save and restore of the painter.
  void vDrawText(const CXPRect& rc, const CXPString& strFace, LONG32 lSize, const CXPString& strText, ULONG32 ulAlign,
                 const CXPColour& cColour) override;
  // A small rounded box on whole device pixels is copied from an image of
  // its shape kept per look (a value box, a button), painted as the path
  // would be; anything else is painted as a path.
  void vFillRoundedRect(const CXPRect& rc, ULONG32 ulRadius) override;
  void vFillRoundedRectColour(const CXPRect& rc, ULONG32 ulRadius, const CXPColour& cColour) override;
  void vFillRoundedRectRGBA(const CXPRect& rc, ULONG32 ulRadius, float fRed, float fGreen, float fBlue,
                            float fAlpha) override;
  void vStrokeRoundedRect(const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth) override;
  void vDrawImage(const CXPImage& cImage, double dX, double dY, double dWidth, double dHeight,
                  double dAlpha) override;
  CXPGraphicsContext* pcCreateOffscreenContext(ULONG32 ulWidth, ULONG32 ulHeight) override;
  void vDrawOffscreen(CXPGraphicsContext& cOffscreen, double dX, double dY, double dWidth, double dHeight) override;

 private:
  class CState {
   public:
    QColor m_cFill{Qt::black};
    QColor m_cStroke{Qt::black};
    double m_dLineWidth = 1.0;
    Qt::PenCapStyle m_eCap = Qt::FlatCap;
    Qt::PenJoinStyle m_eJoin = Qt::MiterJoin;
    // The font selected, with the texts shaped in it; null when none with
    // a size above 0 was.
    SQtFontEntry* m_pcFont = nullptr;
  };

  void vInit();
  QPen cPen() const;
  // The rounded box from a kept image of its shape; false when it cannot be
  // (a turned or fractional place, a large box, a path begun, another
  // composition mode), and nothing is painted.
  bool bRoundedRectFromImage(const CXPRect& rc, ULONG32 ulRadius, bool bStroke);
  // The current path (kept in device units) in today's user units.
  bool bUserPath(QPainterPath& cPath) const;
  QPointF cToDevice(double dX, double dY) const;
  void vLineToDevice(const QPointF& pt);
  // Adds a closed shape given in user units; a following segment starts a
  // new subpath at the start point.
  void vAddClosedShape(const QPainterPath& cShape, double dStartX, double dStartY);
  // Fills the user-space path with a brush, honouring the clip.
  void vFillUserPath(const QPainterPath& cPath, const QBrush& cBrush);

  std::unique_ptr<QImage> m_pcImage;
  std::unique_ptr<QPainter> m_pcOwnPainter;
  QPainter* m_pcPainter = nullptr;
  CState m_cState;
  std::vector<CState> m_vecStack;
  QPainterPath m_cPath;  // device units
  bool m_bCurrentPoint = false;
  bool m_bClosed = false;  // the last subpath was closed: the next segment starts at its start
  QPointF m_ptSubpathStart;
  // The last brush of vFillRectLinearGradient and what it was made from.
  struct SGradientBrush {
    std::vector<CXPGradient::CStop> vecStops;
    double dX0 = 0, dY0 = 0, dX1 = 0, dY1 = 0;
    QBrush cBrush;
  };
  std::unique_ptr<SGradientBrush> m_pcGradientBrush;
  // Fonts selected off the main thread, kept for this context only.
  std::vector<std::unique_ptr<SQtFontEntry>> m_vecOwnFonts;
};
