#include "VantorQt/QtGraphics.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QThread>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Core/XPImage.h"
#include "VantorQt/QtImageLoader.h"
#include "VantorQt/QtStrings.h"

namespace {

const double XP_PI = 3.14159265358979323846;
// Far enough to stand for "unbounded" on any panel or off-screen image.
const double XP_FAR = 100000.0;

// A convex polygon cut to a rectangle (Sutherland-Hodgman, one side at a time).
QPolygonF cConvexCutToRect(const QPolygonF& cIn, const QRectF& rc) {
  QPolygonF c = cIn;
  auto vCut = [&c](auto fnInside, auto fnCross) {
    QPolygonF cOut;
    for (qsizetype i = 0; i < c.size(); ++i) {
      const QPointF a = c[i], b = c[(i + 1) % c.size()];
      const bool bA = fnInside(a), bB = fnInside(b);
      if (bA) cOut << a;
      if (bA != bB) cOut << fnCross(a, b);
    }
    c = cOut;
  };
  auto fnAtX = [](const QPointF& a, const QPointF& b, double x) {
    return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
  };
  auto fnAtY = [](const QPointF& a, const QPointF& b, double y) {
    return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
  };
  const double l = rc.left(), r = rc.right(), t = rc.top(), btm = rc.bottom();
  vCut([l](const QPointF& p) { return p.x() >= l; }, [&](const QPointF& a, const QPointF& b) { return fnAtX(a, b, l); });
  vCut([r](const QPointF& p) { return p.x() <= r; }, [&](const QPointF& a, const QPointF& b) { return fnAtX(a, b, r); });
  vCut([t](const QPointF& p) { return p.y() >= t; }, [&](const QPointF& a, const QPointF& b) { return fnAtY(a, b, t); });
  vCut([btm](const QPointF& p) { return p.y() <= btm; },
       [&](const QPointF& a, const QPointF& b) { return fnAtY(a, b, btm); });
  return c;
}

QColor qcolFrom(const CXPContextColour& c) {
  auto dClamp = [](double d) { return std::clamp(d, 0.0, 1.0); };
  return QColor::fromRgbF(static_cast<float>(dClamp(c.m_dRed)), static_cast<float>(dClamp(c.m_dGreen)),
                          static_cast<float>(dClamp(c.m_dBlue)), static_cast<float>(dClamp(c.m_dAlpha)));
}

void vSetStops(QGradient& cQt, const CXPGradient& cGradient) {
  for (const auto& s : cGradient.vecGetStops()) cQt.setColorAt(std::clamp(s.m_dLocation, 0.0, 1.0), qcolFrom(s.m_cColour));
}

QPainterPath cRectPath(double dX, double dY, double dWidth, double dHeight) {
  QPainterPath cPath;
  cPath.addRect(QRectF(dX, dY, dWidth, dHeight).normalized());
  return cPath;
}

QPainterPath cEllipsePath(double dX, double dY, double dWidth, double dHeight) {
  QPainterPath cPath;
  cPath.addEllipse(QRectF(dX, dY, dWidth, dHeight).normalized());
  return cPath;
}

}  // namespace

CQtGraphicsContext::CQtGraphicsContext(QPainter* pcPainter) : m_pcPainter(pcPainter) { vInit(); }

CQtGraphicsContext::CQtGraphicsContext(ULONG32 ulWidth, ULONG32 ulHeight) {
  m_pcImage = std::make_unique<QImage>(static_cast<int>(std::max<ULONG32>(ulWidth, 1)),
                                       static_cast<int>(std::max<ULONG32>(ulHeight, 1)),
                                       QImage::Format_ARGB32_Premultiplied);
  m_pcImage->fill(Qt::transparent);
  m_pcOwnPainter = std::make_unique<QPainter>(m_pcImage.get());
  m_pcPainter = m_pcOwnPainter.get();
  vInit();
}

CQtGraphicsContext::~CQtGraphicsContext() {
  // A caller that took the picture has ended the painter already.
  if (m_pcOwnPainter && m_pcOwnPainter->isActive()) m_pcOwnPainter->end();
}

namespace {
// The panels are laid out for Helvetica's (and Arial's) metrics. Qt does not follow the
// system's aliases for a face it lacks (it takes the default sans-serif,
// far wider), so the metric-compatible faces are named.
void vInstallFontSubstitutes() {
  static std::once_flag s_cOnce;
  std::call_once(s_cOnce, [] {
    QFont::insertSubstitutions(QStringLiteral("Helvetica"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("Nimbus Sans"), QStringLiteral("TeX Gyre Heros")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
  });
}
}  // namespace

void CQtGraphicsContext::vInit() {
  vInstallFontSubstitutes();
  m_pcPainter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  m_cPath.setFillRule(Qt::WindingFill);
}

QPen CQtGraphicsContext::cPen() const {
  QPen cPen(QBrush(m_cState.m_cStroke), m_cState.m_dLineWidth, Qt::SolidLine, m_cState.m_eCap, m_cState.m_eJoin);
  cPen.setMiterLimit(10.0);
  return cPen;
}

QPointF CQtGraphicsContext::cToDevice(double dX, double dY) const {
  return m_pcPainter->worldTransform().map(QPointF(dX, dY));
}

bool CQtGraphicsContext::bUserPath(QPainterPath& cPath) const {
  bool bInvertible = false;
  const QTransform cInverse = m_pcPainter->worldTransform().inverted(&bInvertible);
  if (!bInvertible || m_cPath.isEmpty()) return false;
  cPath = cInverse.map(m_cPath);
  cPath.setFillRule(Qt::WindingFill);
  return true;
}

// --- state ---

void CQtGraphicsContext::vSaveState() {
  m_pcPainter->save();
  m_vecStack.push_back(m_cState);
}

void CQtGraphicsContext::vRestoreState() {
  // A restore with nothing saved is ignored, as a Core Graphics context does.
  if (m_vecStack.empty()) return;
  m_pcPainter->restore();
  m_cState = m_vecStack.back();
  m_vecStack.pop_back();
}

void CQtGraphicsContext::vSetFillColour(const CXPContextColour& cColour) { m_cState.m_cFill = qcolFrom(cColour); }
void CQtGraphicsContext::vSetStrokeColour(const CXPContextColour& cColour) {
  m_cState.m_cStroke = qcolFrom(cColour);
}
void CQtGraphicsContext::vSetLineWidth(double dWidth) { m_cState.m_dLineWidth = dWidth; }

void CQtGraphicsContext::vSetLineCap(ULONG32 ulCap) {
  m_cState.m_eCap = ulCap == XP_LINE_CAP_ROUND    ? Qt::RoundCap
                    : ulCap == XP_LINE_CAP_SQUARE ? Qt::SquareCap
                                                  : Qt::FlatCap;
}

void CQtGraphicsContext::vSetLineJoin(ULONG32 ulJoin) {
  m_cState.m_eJoin = ulJoin == XP_LINE_JOIN_ROUND   ? Qt::RoundJoin
                     : ulJoin == XP_LINE_JOIN_BEVEL ? Qt::BevelJoin
                                                    : Qt::MiterJoin;
}

void CQtGraphicsContext::vSetAlpha(double dAlpha) { m_pcPainter->setOpacity(std::clamp(dAlpha, 0.0, 1.0)); }

// --- transform ---

void CQtGraphicsContext::vTranslate(double dX, double dY) { m_pcPainter->translate(dX, dY); }
// QPainter's y grows downward too, so a positive turn is clockwise on screen in both.
void CQtGraphicsContext::vRotate(double dRadians) { m_pcPainter->rotate(dRadians * 180.0 / XP_PI); }
void CQtGraphicsContext::vScale(double dX, double dY) { m_pcPainter->scale(dX, dY); }

// --- path (kept in device units, so that a transform changed while it is
// built applies to the later parts only, as in Core Graphics) ---

void CQtGraphicsContext::vBeginPath() {
  m_cPath = QPainterPath();
  m_cPath.setFillRule(Qt::WindingFill);
  m_bCurrentPoint = false;
  m_bClosed = false;
}

void CQtGraphicsContext::vMoveTo(double dX, double dY) {
  const QPointF pt = cToDevice(dX, dY);
  m_cPath.moveTo(pt);
  m_ptSubpathStart = pt;
  m_bCurrentPoint = true;
  m_bClosed = false;
}

void CQtGraphicsContext::vLineToDevice(const QPointF& pt) {
  if (!m_bCurrentPoint) {
    m_cPath.moveTo(pt);
    m_ptSubpathStart = pt;
    m_bCurrentPoint = true;
    m_bClosed = false;
    return;
  }
  if (m_bClosed) {
    // After a close the next segment starts a new subpath at the old start.
    m_cPath.moveTo(m_ptSubpathStart);
    m_bClosed = false;
  }
  m_cPath.lineTo(pt);
}

void CQtGraphicsContext::vAddLineTo(double dX, double dY) { vLineToDevice(cToDevice(dX, dY)); }

void CQtGraphicsContext::vAddCurveTo(double dC1X, double dC1Y, double dC2X, double dC2Y, double dX, double dY) {
  if (!m_bCurrentPoint) {
    // No current point: start the curve at its first control point.
    vLineToDevice(cToDevice(dC1X, dC1Y));
  } else if (m_bClosed) {
    // After a close the curve starts a new subpath at the old start.
    m_cPath.moveTo(m_ptSubpathStart);
    m_bClosed = false;
  }
  m_cPath.cubicTo(cToDevice(dC1X, dC1Y), cToDevice(dC2X, dC2Y), cToDevice(dX, dY));
}

void CQtGraphicsContext::vAddArc(double dX, double dY, double dRadius, double dStart, double dEnd,
                                 bool bClockwise) {
  // Angles grow from +x toward +y (down): the point at angle a is
  // (x + r cos a, y + r sin a). The arc is laid down as cubic segments of at
  // most a quarter turn each, mapped through the transform (exact for
  // affine maps), so its direction never depends on Qt's angle convention.
  const double dSweep = dXPArcSweep(dStart, dEnd, bClockwise);
  auto cAt = [&](double dA) { return QPointF(dX + dRadius * std::cos(dA), dY + dRadius * std::sin(dA)); };
  const QPointF ptStart = cAt(dStart);
  vLineToDevice(cToDevice(ptStart.x(), ptStart.y()));
  if (dSweep == 0.0) return;
  const int iSegments = std::max(1, static_cast<int>(std::ceil(std::fabs(dSweep) / (XP_PI / 2) - 1e-9)));
  const double dStep = dSweep / iSegments;
  const double dK = 4.0 / 3.0 * std::tan(dStep / 4.0);
  double dA = dStart;
  for (int i = 0; i < iSegments; ++i) {
    const double dB = dA + dStep;
    const QPointF p0 = cAt(dA);
    const QPointF p3 = cAt(dB);
    const QPointF p1(p0.x() - dK * dRadius * std::sin(dA), p0.y() + dK * dRadius * std::cos(dA));
    const QPointF p2(p3.x() + dK * dRadius * std::sin(dB), p3.y() - dK * dRadius * std::cos(dB));
    m_cPath.cubicTo(cToDevice(p1.x(), p1.y()), cToDevice(p2.x(), p2.y()), cToDevice(p3.x(), p3.y()));
    dA = dB;
  }
}

void CQtGraphicsContext::vAddClosedShape(const QPainterPath& cShape, double dStartX, double dStartY) {
  m_cPath.addPath(m_pcPainter->worldTransform().map(cShape));
  m_ptSubpathStart = cToDevice(dStartX, dStartY);
  m_bCurrentPoint = true;
  m_bClosed = true;
}

void CQtGraphicsContext::vAddRect(double dX, double dY, double dWidth, double dHeight) {
  vAddClosedShape(cRectPath(dX, dY, dWidth, dHeight), dX, dY);
}

void CQtGraphicsContext::vAddEllipseInRect(double dX, double dY, double dWidth, double dHeight) {
  vAddClosedShape(cEllipsePath(dX, dY, dWidth, dHeight), dX + dWidth, dY + dHeight / 2);
}

void CQtGraphicsContext::vClosePath() {
  if (m_bCurrentPoint && !m_bClosed) {
    m_cPath.closeSubpath();
    m_bClosed = true;
  }
}

void CQtGraphicsContext::vFillUserPath(const QPainterPath& cPath, const QBrush& cBrush) {
  m_pcPainter->fillPath(cPath, cBrush);
}

void CQtGraphicsContext::vFillPath() {
  QPainterPath cPath;
  if (bUserPath(cPath)) vFillUserPath(cPath, QBrush(m_cState.m_cFill));
  vBeginPath();
}

namespace {

// Segments per stroke of a long polyline.
constexpr int STROKE_PIECE_SEGMENTS = 16;

// True when the path is one open run of straight lines long enough to be
// worth cutting into pieces.
bool bIsLongPolyline(const QPainterPath& cPath) {
  const int n = cPath.elementCount();
  if (n <= 2 * STROKE_PIECE_SEGMENTS) return false;
  if (!cPath.elementAt(0).isMoveTo()) return false;
  for (int i = 1; i < n; ++i)
    if (!cPath.elementAt(i).isLineTo()) return false;
  return true;
}

// Strokes the polyline in pieces that overlap by one segment, so every join
// is drawn; right for an opaque pen, where a segment drawn twice looks the same.
void vStrokeInPieces(QPainter& cPainter, const QPainterPath& cPath, const QPen& cPen) {
  const int n = cPath.elementCount();
  for (int iStart = 0; iStart + 1 < n;) {
    const int iEnd = std::min(n - 1, iStart + STROKE_PIECE_SEGMENTS);
    const int iFrom = iStart > 0 ? iStart - 1 : 0;
    QPainterPath cPiece;
    cPiece.moveTo(cPath.elementAt(iFrom).x, cPath.elementAt(iFrom).y);
    for (int i = iFrom + 1; i <= iEnd; ++i) cPiece.lineTo(cPath.elementAt(i).x, cPath.elementAt(i).y);
    cPainter.strokePath(cPiece, cPen);
    iStart = iEnd;
  }
}

}  // namespace

void CQtGraphicsContext::vStrokePath() {
  QPainterPath cPath;
  if (bUserPath(cPath)) {
    const QPen cStrokePen = cPen();
    if (!bIsLongPolyline(cPath)) {
      m_pcPainter->strokePath(cPath, cStrokePen);
    } else if (cStrokePen.color().alpha() == 255) {
      // The raster engine's cost for one antialiased wide stroke grows much
      // faster than its length (an EQ phase curve with its wraps took tens
      // of ms); short pieces cost about as much per segment as a line.
      vStrokeInPieces(*m_pcPainter, cPath, cStrokePen);
    } else {
      // Translucent: the pieces opaque into a layer, laid on at the pen's
      // alpha, so the overlaps do not show darker.
      const QTransform cWorld = m_pcPainter->worldTransform();
      const double dScale = std::sqrt(std::fabs(cWorld.determinant()));
      const double dMargin = (cStrokePen.widthF() * cStrokePen.miterLimit() / 2 + 2) * dScale;
      QRect rcLayer = m_cPath.boundingRect().adjusted(-dMargin, -dMargin, dMargin, dMargin).toAlignedRect();
      if (m_pcPainter->hasClipping()) rcLayer &= cWorld.mapRect(m_pcPainter->clipBoundingRect()).toAlignedRect();
      // The layer has the device's pixels per unit (a high-resolution view's
      // ratio is not in the world transform).
      const qreal dRatio = m_pcPainter->device()->devicePixelRatioF();
      if (static_cast<double>(rcLayer.width()) * rcLayer.height() * dRatio * dRatio > 16e6) {
        vStrokeInPieces(*m_pcPainter, cPath, cStrokePen);  // too large for a layer
      } else if (!rcLayer.isEmpty()) {
        QImage cLayer(rcLayer.size() * dRatio, QImage::Format_ARGB32_Premultiplied);
        cLayer.setDevicePixelRatio(dRatio);
        cLayer.fill(Qt::transparent);
        {
          QPainter cLayerPainter(&cLayer);
          cLayerPainter.setRenderHints(m_pcPainter->renderHints());
          cLayerPainter.setTransform(cWorld * QTransform::fromTranslate(-rcLayer.x(), -rcLayer.y()));
          QPen cOpaque = cStrokePen;
          QColor c = cOpaque.color();
          c.setAlpha(255);
          cOpaque.setColor(c);
          vStrokeInPieces(cLayerPainter, cPath, cOpaque);
        }
        m_pcPainter->save();
        m_pcPainter->resetTransform();
        m_pcPainter->setOpacity(m_pcPainter->opacity() * cStrokePen.color().alphaF());
        m_pcPainter->drawImage(rcLayer.topLeft(), cLayer);
        m_pcPainter->restore();
      }
    }
  }
  vBeginPath();
}

void CQtGraphicsContext::vClip() {
  QPainterPath cPath;
  if (bUserPath(cPath)) {
    m_pcPainter->setClipPath(cPath, m_pcPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  } else {
    // An empty path clips everything away.
    m_pcPainter->setClipRect(QRectF(0, 0, 0, 0), m_pcPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  vBeginPath();
}

// --- direct painting ---

void CQtGraphicsContext::vFillRect(double dX, double dY, double dWidth, double dHeight) {
  m_pcPainter->fillRect(QRectF(dX, dY, dWidth, dHeight).normalized(), m_cState.m_cFill);
}

void CQtGraphicsContext::vStrokeRect(double dX, double dY, double dWidth, double dHeight) {
  // A mitred frame whose edges fall on whole device pixels is four filled
  // bands, pixel for pixel: the raster engine's stroker costs some 15 times
  // that (a preset list strokes four boxes a row).
  const QRectF rc = QRectF(dX, dY, dWidth, dHeight).normalized();
  const double h = m_cState.m_dLineWidth / 2;
  const QTransform& cWorld = m_pcPainter->worldTransform();
  // A one-unit line on half units is left to the stroker: its antialiasing
  // leaves one edge a little dim there, which bands would not.
  if (h >= 1 && rc.width() > 0 && rc.height() > 0 && m_cState.m_eJoin == Qt::MiterJoin &&
      cWorld.type() <= QTransform::TxScale) {
    const QRectF rcOut = rc.adjusted(-h, -h, h, h), rcIn = rc.adjusted(h, h, -h, -h);
    const qreal dRatio = m_pcPainter->device()->devicePixelRatioF();
    auto bWhole = [&](const QPointF& pt) {
      const QPointF d = cWorld.map(pt) * dRatio;
      return std::fabs(d.x() - std::round(d.x())) < 1e-9 && std::fabs(d.y() - std::round(d.y())) < 1e-9;
    };
    if (bWhole(rcOut.topLeft()) && bWhole(rcOut.bottomRight()) && bWhole(rcIn.topLeft()) &&
        bWhole(rcIn.bottomRight())) {
      const QBrush cBrush(m_cState.m_cStroke);
      if (rcIn.width() <= 0 || rcIn.height() <= 0) {
        m_pcPainter->fillRect(rcOut, cBrush);
        return;
      }
      m_pcPainter->fillRect(QRectF(QPointF(rcOut.left(), rcOut.top()), QPointF(rcOut.right(), rcIn.top())), cBrush);
      m_pcPainter->fillRect(QRectF(QPointF(rcOut.left(), rcIn.bottom()), QPointF(rcOut.right(), rcOut.bottom())),
                            cBrush);
      m_pcPainter->fillRect(QRectF(QPointF(rcOut.left(), rcIn.top()), QPointF(rcIn.left(), rcIn.bottom())), cBrush);
      m_pcPainter->fillRect(QRectF(QPointF(rcIn.right(), rcIn.top()), QPointF(rcOut.right(), rcIn.bottom())), cBrush);
      return;
    }
  }
  m_pcPainter->strokePath(cRectPath(dX, dY, dWidth, dHeight), cPen());
}

void CQtGraphicsContext::vFillEllipseInRect(double dX, double dY, double dWidth, double dHeight) {
  vFillUserPath(cEllipsePath(dX, dY, dWidth, dHeight), QBrush(m_cState.m_cFill));
}

void CQtGraphicsContext::vStrokeEllipseInRect(double dX, double dY, double dWidth, double dHeight) {
  m_pcPainter->strokePath(cEllipsePath(dX, dY, dWidth, dHeight), cPen());
}

void CQtGraphicsContext::vClipToRect(double dX, double dY, double dWidth, double dHeight) {
  m_pcPainter->setClipRect(QRectF(dX, dY, dWidth, dHeight).normalized(),
                           m_pcPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void CQtGraphicsContext::vDrawLinearGradient(const CXPGradient& cGradient, double dX0, double dY0, double dX1,
                                             double dY1, ULONG32 ulOptions) {
  const double dDX = dX1 - dX0;
  const double dDY = dY1 - dY0;
  const double dLength = std::hypot(dDX, dDY);
  if (dLength == 0.0 || cGradient.vecGetStops().empty()) return;
  QLinearGradient cQt(QPointF(dX0, dY0), QPointF(dX1, dY1));
  vSetStops(cQt, cGradient);
  cQt.setSpread(QGradient::PadSpread);
  // Qt always pads beyond the ends; without the extend options the paint is
  // limited to the band between the normals through the two points.
  const double dUX = dDX / dLength, dUY = dDY / dLength;
  const double dNX = -dUY, dNY = dUX;
  const double dFrom = (ulOptions & XP_GRADIENT_EXTEND_BEFORE) ? -XP_FAR : 0.0;
  const double dTo = (ulOptions & XP_GRADIENT_EXTEND_AFTER) ? dLength + XP_FAR : dLength;
  QPolygonF cBand;
  cBand << QPointF(dX0 + dUX * dFrom + dNX * XP_FAR, dY0 + dUY * dFrom + dNY * XP_FAR)
        << QPointF(dX0 + dUX * dTo + dNX * XP_FAR, dY0 + dUY * dTo + dNY * XP_FAR)
        << QPointF(dX0 + dUX * dTo - dNX * XP_FAR, dY0 + dUY * dTo - dNY * XP_FAR)
        << QPointF(dX0 + dUX * dFrom - dNX * XP_FAR, dY0 + dUY * dFrom - dNY * XP_FAR);
  // The band is cut down to a few device pixels beyond the clip, so the
  // raster engine fills a small shape instead of one 200,000 units across
  // (the system monitor fills one per meter rectangle; a diagonal band took
  // some 30 ms). Only edges outside the clip move, so the pixels are the same.
  if (m_pcPainter->hasClipping()) {
    const QTransform& t = m_pcPainter->combinedTransform();
    const double dUnitsPerPixel = 1.0 / std::max(1e-3, std::sqrt(std::fabs(t.determinant())));
    const double dMargin = 4.0 * dUnitsPerPixel;
    const QRectF rcClip = m_pcPainter->clipBoundingRect().adjusted(-dMargin, -dMargin, dMargin, dMargin);
    if (rcClip.isEmpty()) return;
    if (dDX == 0.0 || dDY == 0.0) {
      for (QPointF& pt : cBand)
        pt = QPointF(std::clamp(pt.x(), rcClip.left(), rcClip.right()), std::clamp(pt.y(), rcClip.top(), rcClip.bottom()));
      // Given as a rectangle, the raster engine takes its rectangle fill
      // rather than scan-converting a polygon.
      QPainterPath cRect;
      cRect.addRect(cBand.boundingRect());
      vFillUserPath(cRect, QBrush(cQt));
      return;
    }
    cBand = cConvexCutToRect(cBand, rcClip);
    if (cBand.size() < 3) return;
  }
  QPainterPath cPath;
  cPath.addPolygon(cBand);
  cPath.closeSubpath();
  vFillUserPath(cPath, QBrush(cQt));
}

void CQtGraphicsContext::vFillRectLinearGradient(const CXPRect& rc, const CXPGradient& cGradient, double dX0,
                                                 double dY0, double dX1, double dY1, ULONG32 ulOptions) {
  const double dDX = dX1 - dX0;
  const double dDY = dY1 - dY0;
  if (dDX != 0.0 && dDY != 0.0) {
    CXPGraphicsContext::vFillRectLinearGradient(rc, cGradient, dX0, dY0, dX1, dY1, ulOptions);
    return;
  }
  const std::vector<CXPGradient::CStop>& vecStops = cGradient.vecGetStops();
  if ((dDX == 0.0 && dDY == 0.0) || vecStops.empty() || rc.bIsEmpty()) return;
  // The band vDrawLinearGradient paints, cut to the rectangle: along the
  // axis from the start to the end point, widened by the extend options.
  const double dLength = std::fabs(dDX + dDY);
  const double dU = (dDX + dDY) / dLength;
  const double dFrom = (ulOptions & XP_GRADIENT_EXTEND_BEFORE) ? -XP_FAR : 0.0;
  const double dTo = (ulOptions & XP_GRADIENT_EXTEND_AFTER) ? dLength + XP_FAR : dLength;
  const double dStart = (dDX == 0.0 ? dY0 : dX0) + dU * dFrom, dEnd = (dDX == 0.0 ? dY0 : dX0) + dU * dTo;
  double dLow = std::min(dStart, dEnd), dHigh = std::max(dStart, dEnd);
  QRectF rcFill(rc.left, rc.top, rc.lGetWidth(), rc.lGetHeight());
  if (dDX == 0.0) {
    dLow = std::max(dLow, rcFill.top());
    dHigh = std::min(dHigh, rcFill.bottom());
    if (dLow >= dHigh) return;
    rcFill.setTop(dLow);
    rcFill.setBottom(dHigh);
  } else {
    dLow = std::max(dLow, rcFill.left());
    dHigh = std::min(dHigh, rcFill.right());
    if (dLow >= dHigh) return;
    rcFill.setLeft(dLow);
    rcFill.setRight(dHigh);
  }
  SGradientBrush* ps = m_pcGradientBrush.get();
  const bool bSame = ps && ps->dX0 == dX0 && ps->dY0 == dY0 && ps->dX1 == dX1 && ps->dY1 == dY1 &&
                     ps->vecStops.size() == vecStops.size() &&
                     std::equal(vecStops.begin(), vecStops.end(), ps->vecStops.begin(),
                                [](const CXPGradient::CStop& a, const CXPGradient::CStop& b) {
                                  return a.m_dLocation == b.m_dLocation && a.m_cColour == b.m_cColour;
                                });
  if (!bSame) {
    if (!ps) {
      m_pcGradientBrush = std::make_unique<SGradientBrush>();
      ps = m_pcGradientBrush.get();
    }
    QLinearGradient cQt(QPointF(dX0, dY0), QPointF(dX1, dY1));
    vSetStops(cQt, cGradient);
    cQt.setSpread(QGradient::PadSpread);
    ps->vecStops = vecStops;
    ps->dX0 = dX0;
    ps->dY0 = dY0;
    ps->dX1 = dX1;
    ps->dY1 = dY1;
    ps->cBrush = QBrush(cQt);
  }
  // Whole units take the raster engine's integer rectangle fill.
  const QRect rcWhole = rcFill.toRect();
  if (QRectF(rcWhole) == rcFill)
    m_pcPainter->fillRect(rcWhole, ps->cBrush);
  else
    m_pcPainter->fillRect(rcFill, ps->cBrush);
}

void CQtGraphicsContext::vDrawRadialGradient(const CXPGradient& cGradient, double dX0, double dY0, double dR0,
                                             double dX1, double dY1, double dR1, ULONG32 ulOptions) {
  if (dR1 <= 0.0 || cGradient.vecGetStops().empty()) return;
  // Qt's focal circle is the start (location 0), its centre circle the end.
  QRadialGradient cQt(QPointF(dX1, dY1), dR1, QPointF(dX0, dY0), std::max(0.0, dR0));
  vSetStops(cQt, cGradient);
  cQt.setSpread(QGradient::PadSpread);
  // Without the extend options only the area swept between the circles is
  // painted (exact for a start circle inside the end circle, the usual case).
  QPainterPath cArea;
  if (ulOptions & XP_GRADIENT_EXTEND_AFTER) {
    cArea.addRect(QRectF(dX1 - XP_FAR, dY1 - XP_FAR, 2 * XP_FAR, 2 * XP_FAR));
  } else {
    cArea.addEllipse(QPointF(dX1, dY1), dR1, dR1);
  }
  if (!(ulOptions & XP_GRADIENT_EXTEND_BEFORE) && dR0 > 0.0) {
    QPainterPath cInner;
    cInner.addEllipse(QPointF(dX0, dY0), dR0, dR0);
    cArea = cArea.subtracted(cInner);
  }
  vFillUserPath(cArea, QBrush(cQt));
}

// --- text ---

// Qt looks a new QFont's engine up in its font database, and shapes a string
// again for every measure and every draw. The panels draw a few faces and
// sizes, and many of the same strings, at every paint: a font is kept per
// face, size and resolution, and with it each string's width and glyph runs
// (drawn as drawText draws them, pixel for pixel).
struct SQtFontEntry {
  struct SShaped {
    double dWidth = 0.0;
    QPointF ptOrigin;  // the layout's top left from the baseline's start
    QList<QGlyphRun> cRuns;
    QString qstrDrawn;  // a text with control characters, left to drawText
  };
  QFont cFont;
  std::string strKey;  // face, size and resolution
  std::unordered_map<std::string, SShaped> cTexts;

  const SShaped& sShape(const std::string& str, QPaintDevice* pcDevice) {
    auto it = cTexts.find(str);
    if (it != cTexts.end()) return it->second;
    // Values come and go (a level, a frequency): the kept texts are
    // dropped together now and then rather than counted per use.
    if (cTexts.size() >= 2048) cTexts.clear();
    SShaped s;
    const QString qstr = QString::fromUtf8(str.data(), static_cast<qsizetype>(str.size()));
    s.dWidth = QFontMetricsF(cFont, pcDevice).horizontalAdvance(qstr);
    // A line feed or the like would end the layout's one line.
    if (std::any_of(str.begin(), str.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }) ||
        qstr.contains(QChar::LineSeparator) || qstr.contains(QChar::ParagraphSeparator)) {
      s.qstrDrawn = qstr;
      return cTexts.emplace(str, std::move(s)).first->second;
    }
    QTextLayout cLayout(qstr, cFont, pcDevice);
    cLayout.beginLayout();
    QTextLine cLine = cLayout.createLine();
    if (cLine.isValid()) {
      cLine.setLineWidth(1e9);
      s.ptOrigin = QPointF(0.0, -cLine.ascent());
    }
    cLayout.endLayout();
    s.cRuns = cLayout.glyphRuns();
    return cTexts.emplace(str, std::move(s)).first->second;
  }
};

namespace {

// What the main thread's contexts keep between paints: the fonts (with
// their texts) and the rounded boxes' pictures. Emptied as the application
// object goes, before Qt's fonts do; other threads keep nothing between
// contexts.
// A rounded box's picture is known by what paints it; the doubles are
// compared by their bits, so a key matches only the very same box.
struct SBoxKey {
  std::array<uint64_t, 3> aulDoubles{};  // line width, x and y scale
  std::array<uint32_t, 7> aulWords{};    // kind, width, height, radius, colour, cap, join
  bool operator==(const SBoxKey&) const = default;
};
struct SBoxKeyHash {
  size_t operator()(const SBoxKey& k) const {
    uint64_t h = 1469598103934665603ull;
    const auto vMix = [&h](uint64_t ul) { h = (h ^ ul) * 1099511628211ull; };
    for (uint64_t ul : k.aulDoubles) vMix(ul);
    for (uint32_t ul : k.aulWords) vMix(ul);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

struct SPaintCache {
  std::unordered_map<std::string, std::unique_ptr<SQtFontEntry>> cFonts;
  std::unordered_map<SBoxKey, QImage, SBoxKeyHash> cBoxes;
};
SPaintCache* g_pcPaintCache = nullptr;

SPaintCache* pcMainThreadCache() {
  QCoreApplication* pcApp = QCoreApplication::instance();
  if (!pcApp || QThread::currentThread() != pcApp->thread()) return nullptr;
  if (!g_pcPaintCache) {
    g_pcPaintCache = new SPaintCache;
    qAddPostRoutine([] {
      delete g_pcPaintCache;
      g_pcPaintCache = nullptr;
    });
  }
  return g_pcPaintCache;
}

}  // namespace

void CQtGraphicsContext::vSelectFont(const CXPString& strFace, double dSize) {
  if (!(dSize > 0.0)) {
    m_cState.m_pcFont = nullptr;
    return;
  }
  // The size is in panel units, as the em of a Core Graphics font is.
  const int iDevice = m_pcPainter->device() ? m_pcPainter->device()->logicalDpiY() : 72;
  const int iDpi = iDevice > 0 ? iDevice : 72;
  char achSize[48];
  std::snprintf(achSize, sizeof(achSize), "\n%a\n%d", dSize, iDpi);
  std::string strKey = strFace.strRef() + achSize;
  auto fnMake = [&] {
    auto pc = std::make_unique<SQtFontEntry>();
    QFont cFont(qstrFromXPString(strFace));
    // A face the system lacks falls back to its sans-serif face.
    cFont.setStyleHint(QFont::SansSerif);
    cFont.setPointSizeF(dSize * 72.0 / iDpi);
    // Already at the device's resolution, so measuring and shaping in it
    // find its engine loaded.
    pc->cFont = m_pcPainter->device() ? QFont(cFont, m_pcPainter->device()) : cFont;
    pc->strKey = strKey;
    return pc;
  };
  SPaintCache* pcCache = pcMainThreadCache();
  if (!pcCache) {
    auto itOwn = std::find_if(m_vecOwnFonts.begin(), m_vecOwnFonts.end(),
                              [&](const std::unique_ptr<SQtFontEntry>& pc) { return pc->strKey == strKey; });
    if (itOwn == m_vecOwnFonts.end()) itOwn = m_vecOwnFonts.insert(m_vecOwnFonts.end(), fnMake());
    m_cState.m_pcFont = itOwn->get();
    return;
  }
  auto it = pcCache->cFonts.find(strKey);
  if (it == pcCache->cFonts.end()) {
    std::unique_ptr<SQtFontEntry> pc = fnMake();
    it = pcCache->cFonts.emplace(std::move(strKey), std::move(pc)).first;
  }
  m_cState.m_pcFont = it->second.get();
}

double CQtGraphicsContext::dGetTextWidth(const CXPString& strText) {
  if (!m_cState.m_pcFont) return 0.0;
  return m_cState.m_pcFont->sShape(strText.strRef(), m_pcPainter->device()).dWidth;
}

void CQtGraphicsContext::vShowTextAt(double dX, double dY, const CXPString& strText) {
  if (!m_cState.m_pcFont || strText.bIsEmpty()) return;
  const SQtFontEntry::SShaped& s = m_cState.m_pcFont->sShape(strText.strRef(), m_pcPainter->device());
  // Only the pen is the painter's own state that the runs take.
  const QPen cOld = m_pcPainter->pen();
  m_pcPainter->setPen(QPen(m_cState.m_cFill));
  if (!s.qstrDrawn.isEmpty()) {
    const QFont cOldFont = m_pcPainter->font();
    m_pcPainter->setFont(m_cState.m_pcFont->cFont);
    m_pcPainter->drawText(QPointF(dX, dY), s.qstrDrawn);
    m_pcPainter->setFont(cOldFont);
  } else {
    const QPointF pt(dX + s.ptOrigin.x(), dY + s.ptOrigin.y());
    for (const QGlyphRun& r : s.cRuns) m_pcPainter->drawGlyphRun(pt, r);
  }
  m_pcPainter->setPen(cOld);
}

void CQtGraphicsContext::vDrawText(const CXPRect& rc, const CXPString& strFace, LONG32 lSize,
                                   const CXPString& strText, ULONG32 ulAlign, const CXPColour& cColour) {
  SQtFontEntry* pcFont = m_cState.m_pcFont;
  const QColor cFill = m_cState.m_cFill;
  vSelectFont(strFace, lSize * 1.1);
  const LONG32 lWidth = static_cast<LONG32>(dGetTextWidth(strText));
  vSetFillColour(cXPTextColour(cColour));
  vShowTextAt(lXPTextX(rc, lSize, lWidth, ulAlign), lXPTextBaseline(rc, lSize, ulAlign), strText);
  m_cState.m_pcFont = pcFont;
  m_cState.m_cFill = cFill;
}

// --- rounded boxes ---

bool CQtGraphicsContext::bRoundedRectFromImage(const CXPRect& rc, ULONG32 ulRadius, bool bStroke) {
  if (!m_cPath.isEmpty() || m_pcPainter->compositionMode() != QPainter::CompositionMode_SourceOver) return false;
  const QTransform cWorld = m_pcPainter->worldTransform();
  if (cWorld.type() > QTransform::TxScale || cWorld.m11() <= 0.0 || cWorld.m22() <= 0.0) return false;
  SPaintCache* pcCache = pcMainThreadCache();
  if (!pcCache) return false;
  // The path reaches half a unit right and down of the rectangle, a stroke
  // half its width beyond, the antialiasing a pixel more.
  const LONG32 m = static_cast<LONG32>(std::ceil(bStroke ? m_cState.m_dLineWidth / 2.0 : 0.0)) + 2;
  const CXPRect rcImage(rc.left - m, rc.top - m, rc.right + m, rc.bottom + m);
  const qreal dRatio = m_pcPainter->device()->devicePixelRatioF();
  const double sx = cWorld.m11() * dRatio, sy = cWorld.m22() * dRatio;
  const QPointF ptDevice = cWorld.map(QPointF(rcImage.left, rcImage.top)) * dRatio;
  const double dW = rcImage.lGetWidth() * sx, dH = rcImage.lGetHeight() * sy;
  // Only whole pixels copy as the path paints; a large box is painted once
  // into a panel's background anyway.
  if (ptDevice.x() != std::floor(ptDevice.x()) || ptDevice.y() != std::floor(ptDevice.y()) ||
      dW != std::floor(dW) || dH != std::floor(dH) || rc.lGetWidth() <= 0 || rc.lGetHeight() <= 0 ||
      dW * dH > 96.0 * 96.0 || dH > 64.0)
    return false;
  const QColor& c = bStroke ? m_cState.m_cStroke : m_cState.m_cFill;
  SBoxKey sKey;
  sKey.aulDoubles = {std::bit_cast<uint64_t>(bStroke ? m_cState.m_dLineWidth : 0.0), std::bit_cast<uint64_t>(sx),
                     std::bit_cast<uint64_t>(sy)};
  sKey.aulWords = {bStroke ? 1u : 0u,
                   static_cast<uint32_t>(rc.lGetWidth()),
                   static_cast<uint32_t>(rc.lGetHeight()),
                   static_cast<uint32_t>(ulRadius),
                   static_cast<uint32_t>(c.rgba()),
                   bStroke ? static_cast<uint32_t>(m_cState.m_eCap) : 0u,
                   bStroke ? static_cast<uint32_t>(m_cState.m_eJoin) : 0u};
  auto it = pcCache->cBoxes.find(sKey);
  if (it == pcCache->cBoxes.end()) {
    if (pcCache->cBoxes.size() >= 1024) pcCache->cBoxes.clear();
    CQtGraphicsContext cShape(static_cast<ULONG32>(dW), static_cast<ULONG32>(dH));
    cShape.m_cState = m_cState;
    cShape.m_cState.m_pcFont = nullptr;
    cShape.vScale(sx, sy);
    cShape.vTranslate(-rcImage.left, -rcImage.top);
    if (bStroke)
      cShape.CXPGraphicsContext::vStrokeRoundedRect(rc, ulRadius, static_cast<ULONG32>(m_cState.m_dLineWidth));
    else
      cShape.CXPGraphicsContext::vFillRoundedRect(rc, ulRadius);
    cShape.m_pcOwnPainter->end();
    QImage cImage = *cShape.m_pcImage;
    cImage.setDevicePixelRatio(dRatio);
    it = pcCache->cBoxes.emplace(sKey, std::move(cImage)).first;
  }
  // The image has the device's pixels: drawn with the world scale undone.
  m_pcPainter->setWorldTransform(QTransform::fromTranslate(ptDevice.x() / dRatio, ptDevice.y() / dRatio));
  m_pcPainter->drawImage(QPointF(0, 0), it->second);
  m_pcPainter->setWorldTransform(cWorld);
  return true;
}

void CQtGraphicsContext::vFillRoundedRect(const CXPRect& rc, ULONG32 ulRadius) {
  if (!bRoundedRectFromImage(rc, ulRadius, false)) CXPGraphicsContext::vFillRoundedRect(rc, ulRadius);
}

void CQtGraphicsContext::vFillRoundedRectColour(const CXPRect& rc, ULONG32 ulRadius, const CXPColour& cColour) {
  vSetFillColour(CXPContextColour(cColour));
  vFillRoundedRect(rc, ulRadius);
}

void CQtGraphicsContext::vFillRoundedRectRGBA(const CXPRect& rc, ULONG32 ulRadius, float fRed, float fGreen,
                                              float fBlue, float fAlpha) {
  vSetFillColour(CXPContextColour(fRed, fGreen, fBlue, fAlpha));
  vFillRoundedRect(rc, ulRadius);
}

void CQtGraphicsContext::vStrokeRoundedRect(const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth) {
  vSetLineWidth(ulLineWidth);
  if (!bRoundedRectFromImage(rc, ulRadius, true)) CXPGraphicsContext::vStrokeRoundedRect(rc, ulRadius, ulLineWidth);
}

// --- images ---

void CQtGraphicsContext::vDrawImage(const CXPImage& cImage, double dX, double dY, double dWidth, double dHeight,
                                    double dAlpha) {
  const QImage cPicture = qimgFromXPImage(cImage);
  if (cPicture.isNull()) return;
  m_pcPainter->save();
  m_pcPainter->setOpacity(m_pcPainter->opacity() * std::clamp(dAlpha, 0.0, 1.0));
  m_pcPainter->drawImage(QRectF(dX, dY, dWidth, dHeight), cPicture);
  m_pcPainter->restore();
}

CXPGraphicsContext* CQtGraphicsContext::pcCreateOffscreenContext(ULONG32 ulWidth, ULONG32 ulHeight) {
  return new CQtGraphicsContext(ulWidth, ulHeight);
}

void CQtGraphicsContext::vDrawOffscreen(CXPGraphicsContext& cOffscreen, double dX, double dY, double dWidth,
                                        double dHeight) {
  auto* pcQt = dynamic_cast<CQtGraphicsContext*>(&cOffscreen);
  if (!pcQt || !pcQt->pcGetImage()) return;
  const QImage& cImage = *pcQt->pcGetImage();
  // Qt 6.4's raster engine hands a blend of more than about 90 rows to its
  // thread pool and waits for it, which costs a hundred times the copy. An
  // image that falls pixel for pixel on whole device pixels is copied in
  // bands below that; anything scaled or turned is drawn whole.
  const QTransform cWorld = m_pcPainter->worldTransform();
  const qreal dRatio = m_pcPainter->device()->devicePixelRatioF();
  const QPointF ptDevice = cWorld.map(QPointF(dX, dY)) * dRatio;
  const bool bPixelForPixel = cWorld.type() <= QTransform::TxTranslate &&
                              std::fabs(dWidth * dRatio - cImage.width()) < 1e-9 &&
                              std::fabs(dHeight * dRatio - cImage.height()) < 1e-9 &&
                              ptDevice.x() == std::floor(ptDevice.x()) && ptDevice.y() == std::floor(ptDevice.y());
  constexpr int kBand = 64;
  if (!bPixelForPixel || cImage.height() <= kBand) {
    m_pcPainter->drawImage(QRectF(dX, dY, dWidth, dHeight), cImage);
    return;
  }
  for (int y = 0; y < cImage.height(); y += kBand) {
    const int h = std::min(kBand, cImage.height() - y);
    m_pcPainter->drawImage(QRectF(dX, dY + y / dRatio, dWidth, h / dRatio), cImage,
                           QRectF(0, y, cImage.width(), h));
  }
}
