#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/XPGraphics.h"
#include "Core/XPImage.h"
#include "VantorQt/QtGraphics.h"
#include "support/TestImages.h"

namespace {

const double PI = 3.14159265358979323846;

// A transparent image with a context over it.
class QtRender : public ::testing::Test {
 protected:
  QtRender() : m_cImage(200, 100, QImage::Format_ARGB32_Premultiplied) {
    m_cImage.fill(Qt::transparent);
    m_pcPainter = std::make_unique<QPainter>(&m_cImage);
    m_pcContext = std::make_unique<CQtGraphicsContext>(m_pcPainter.get());
  }
  // Ends painting so that the pixels can be read.
  const QImage& cDone() {
    m_pcContext.reset();
    m_pcPainter.reset();
    return m_cImage;
  }
  QColor cAt(int iX, int iY) { return cDone().pixelColor(iX, iY); }

  // Bounds of the pixels with some paint (alpha above 64), or an empty rect.
  QRect rcPainted() {
    const QImage& img = cDone();
    int iL = img.width(), iT = img.height(), iR = -1, iB = -1;
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        if (img.pixelColor(x, y).alpha() > 64) {
          iL = std::min(iL, x);
          iR = std::max(iR, x);
          iT = std::min(iT, y);
          iB = std::max(iB, y);
        }
      }
    }
    return iR < 0 ? QRect() : QRect(QPoint(iL, iT), QPoint(iR, iB));
  }

  QImage m_cImage;
  std::unique_ptr<QPainter> m_pcPainter;
  std::unique_ptr<CQtGraphicsContext> m_pcContext;
};

::testing::AssertionResult bNear(const QColor& c, int iR, int iG, int iB, int iA, int iTolerance = 8) {
  if (std::abs(c.red() - iR) <= iTolerance && std::abs(c.green() - iG) <= iTolerance &&
      std::abs(c.blue() - iB) <= iTolerance && std::abs(c.alpha() - iA) <= iTolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "rgba(" << c.red() << ", " << c.green() << ", " << c.blue() << ", "
                                       << c.alpha() << ") is not (" << iR << ", " << iG << ", " << iB << ", " << iA
                                       << ")";
}

TEST_F(QtRender, RoundedRectangleHasRoundCornersAndStraightEdges) {
  vFillRoundedRectColour(m_pcContext.get(), CXPRect(10, 10, 110, 60), 12, CXPColour(0xFFFF0000));
  const QImage& img = cDone();
  EXPECT_TRUE(bNear(img.pixelColor(60, 35), 255, 0, 0, 255));
  EXPECT_TRUE(bNear(img.pixelColor(60, 11), 255, 0, 0, 255));   // along the top edge
  EXPECT_TRUE(bNear(img.pixelColor(11, 35), 255, 0, 0, 255));   // along the left edge
  // Every corner is cut away by its arc; a wrongly turned arc fills it.
  for (const QPoint& pt : {QPoint(11, 11), QPoint(109, 11), QPoint(11, 59), QPoint(109, 59)}) {
    EXPECT_EQ(img.pixelColor(pt).alpha(), 0) << pt.x() << "," << pt.y();
  }
  EXPECT_EQ(img.pixelColor(5, 5).alpha(), 0);
  EXPECT_EQ(img.pixelColor(60, 63).alpha(), 0);
}

TEST_F(QtRender, ArcsTurnClockwiseOnScreenWithAGrowingAngle) {
  m_pcContext->vSetStrokeColour(0, 0, 1, 1);
  m_pcContext->vSetLineWidth(4);
  m_pcContext->vBeginPath();
  m_pcContext->vAddArc(50, 50, 30, 0, PI / 2, true);  // right, then down
  m_pcContext->vStrokePath();
  const QImage& img = cDone();
  EXPECT_GT(img.pixelColor(71, 71).alpha(), 128);  // lower right quarter
  EXPECT_EQ(img.pixelColor(71, 29).alpha(), 0);    // upper right quarter untouched
  EXPECT_EQ(img.pixelColor(29, 71).alpha(), 0);
}

TEST_F(QtRender, ASegmentAfterACloseStartsAtTheSubpathStart) {
  m_pcContext->vSetStrokeColour(0, 0, 1, 1);
  m_pcContext->vSetLineWidth(3);
  m_pcContext->vBeginPath();
  m_pcContext->vMoveTo(10, 50);
  m_pcContext->vAddLineTo(60, 50);
  m_pcContext->vClosePath();
  // The curve bends right no further than x 160; no line may run to its
  // first control point at x 190.
  m_pcContext->vAddCurveTo(190, 50, 190, 90, 100, 90);
  m_pcContext->vStrokePath();
  const QImage& img = cDone();
  EXPECT_GT(img.pixelColor(100, 90).alpha(), 128);
  EXPECT_GT(img.pixelColor(30, 50).alpha(), 128);
  EXPECT_EQ(img.pixelColor(185, 50).alpha(), 0);
}

TEST_F(QtRender, LinearGradientStopsAtItsEndsUnlessExtended) {
  const CXPGradient cRedToGreen({CXPContextColour(1, 0, 0, 1), CXPContextColour(0, 1, 0, 1)});
  m_pcContext->vDrawLinearGradient(cRedToGreen, 0, 10, 0, 90, 0);
  // Gradients paint the whole clip area: keep the extended one to the right.
  m_pcContext->vClipToRect(150, 0, 50, 100);
  m_pcContext->vDrawLinearGradient(cRedToGreen, 150, 10, 150, 90,
                                   XP_GRADIENT_EXTEND_BEFORE | XP_GRADIENT_EXTEND_AFTER);
  const QImage& img = cDone();
  EXPECT_TRUE(bNear(img.pixelColor(50, 11), 252, 3, 0, 255, 12));
  EXPECT_TRUE(bNear(img.pixelColor(50, 50), 128, 128, 0, 255, 12));
  EXPECT_TRUE(bNear(img.pixelColor(50, 89), 3, 252, 0, 255, 12));
  EXPECT_EQ(img.pixelColor(50, 5).alpha(), 0);
  EXPECT_EQ(img.pixelColor(50, 95).alpha(), 0);
  // The extended one covers the whole height.
  EXPECT_TRUE(bNear(img.pixelColor(180, 3), 255, 0, 0, 255));
  EXPECT_TRUE(bNear(img.pixelColor(180, 97), 0, 255, 0, 255));
}

// The rectangle fill paints what a clip to the rectangle and the gradient
// paint, for each axis, direction and extend option, at backing scales 1
// and 2 and under an outer clip; one context serves several gradients in a
// row (its kept brush follows the gradient and the end points).
TEST(QtGradientRect, PaintsWhatClipAndGradientPaint) {
  const CXPGradient cRedToGreen({CXPContextColour(1, 0, 0, 1), CXPContextColour(0, 1, 0, 1)});
  const CXPGradient cGreys({CXPContextColour(0.2, 0.2, 0.2, 1), CXPContextColour(0.35, 0.35, 0.35, 1),
                            CXPContextColour(0.2, 0.2, 0.2, 1)});
  struct SCall {
    const CXPGradient* pcGradient;
    double dX0, dY0, dX1, dY1;
    ULONG32 ulOptions;
    CXPRect rc;
  };
  const SCall asCalls[] = {
      {&cGreys, 0, 0, 0, 100, 0, CXPRect(5, 5, 25, 95)},           // the system monitor's
      {&cGreys, 0, 0, 0, 100, 0, CXPRect(30, -10, 50, 120)},       // beyond both ends: cut to the band
      {&cRedToGreen, 0, 20, 0, 80, 0, CXPRect(55, 0, 70, 100)},     // same rectangle kind, other brush
      {&cRedToGreen, 0, 80, 0, 20, XP_GRADIENT_EXTEND_BEFORE, CXPRect(75, 0, 90, 100)},  // upward
      {&cRedToGreen, 100, 0, 160, 0, XP_GRADIENT_EXTEND_AFTER, CXPRect(95, 10, 199, 40)},  // across
      {&cRedToGreen, 160, 0, 100, 0, 0, CXPRect(95, 50, 199, 70)},  // across, leftward
      {&cRedToGreen, 100, 75, 180, 95, 0, CXPRect(95, 75, 199, 99)},  // slanted
      {&cRedToGreen, 0, 50, 0, 50, 0, CXPRect(0, 0, 10, 10)},       // no length: nothing
  };
  for (double dScale : {1.0, 2.0}) {
    for (bool bOuterClip : {false, true}) {
      const int iW = static_cast<int>(200 * dScale), iH = static_cast<int>(100 * dScale);
      QImage aImg[2] = {QImage(iW, iH, QImage::Format_ARGB32_Premultiplied),
                        QImage(iW, iH, QImage::Format_ARGB32_Premultiplied)};
      for (int k = 0; k < 2; ++k) {
        aImg[k].fill(Qt::transparent);
        QPainter cPainter(&aImg[k]);
        CQtGraphicsContext cContext(&cPainter);
        cContext.vScale(dScale, dScale);
        if (bOuterClip) cContext.vClipToRect(CXPRect(0, 30, 200, 85));
        for (const SCall& s : asCalls) {
          if (k == 0) {
            cContext.vFillRectLinearGradient(s.rc, *s.pcGradient, s.dX0, s.dY0, s.dX1, s.dY1, s.ulOptions);
          } else {
            cContext.vSaveState();
            cContext.vClipToRect(s.rc);
            cContext.vDrawLinearGradient(*s.pcGradient, s.dX0, s.dY0, s.dX1, s.dY1, s.ulOptions);
            cContext.vRestoreState();
          }
        }
      }
      int iDiffer = 0;
      for (int y = 0; y < iH; ++y)
        for (int x = 0; x < iW; ++x)
          if (aImg[0].pixel(x, y) != aImg[1].pixel(x, y)) ++iDiffer;
      EXPECT_EQ(iDiffer, 0) << "scale " << dScale << (bOuterClip ? ", clipped" : "");
      EXPECT_NE(aImg[0].pixelColor(static_cast<int>(15 * dScale), static_cast<int>(50 * dScale)).alpha(), 0);
    }
  }
}

// Two pictures of 200 x 100 units at a scale, painted on a fill one way
// (k = 0) and the other (k = 1) with the painter scaled: how many pixels
// part by more than iTolerance in a channel, and how many of the first are
// painted (differ from the fill).
struct SPicturesApart {
  int iApart = 0, iPainted = 0;
};
SPicturesApart sPicturesApart(double dScale, const std::function<void(int, QPainter&)>& fnPaint, int iTolerance = 0,
                              QColor cFill = Qt::transparent) {
  const int iW = static_cast<int>(200 * dScale), iH = static_cast<int>(100 * dScale);
  QImage aImg[2] = {QImage(iW, iH, QImage::Format_ARGB32_Premultiplied),
                    QImage(iW, iH, QImage::Format_ARGB32_Premultiplied)};
  for (int k = 0; k < 2; ++k) {
    aImg[k].fill(cFill);
    QPainter cPainter(&aImg[k]);
    cPainter.scale(dScale, dScale);
    fnPaint(k, cPainter);
  }
  SPicturesApart s;
  const QRgb ulFill = cFill.rgba();
  for (int y = 0; y < iH; ++y)
    for (int x = 0; x < iW; ++x) {
      const QRgb a = aImg[0].pixel(x, y), b = aImg[1].pixel(x, y);
      const int iMax = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
      if (iMax > iTolerance) ++s.iApart;
      if (a != ulFill) ++s.iPainted;
    }
  return s;
}

// A slanted band is cut to the clip before it is filled (a band 200,000
// units across took the raster engine some 30 ms): the pixels are those of
// the whole band, for each extend option, at scales 1 and 2. The raster
// engine's fixed-point edges of the far band round a few edge pixels one
// step the other way.
TEST(QtGradientBand, ASlantedBandCutToTheClipPaintsWhatTheWholeBandPaints) {
  const CXPGradient cRedToGreen({CXPContextColour(1, 0, 0, 1), CXPContextColour(0, 1, 0, 1)});
  const double dFar = 100000.0;
  const double x0 = 60, y0 = 30, x1 = 110, y1 = 70;  // the band crosses the clip's corners
  for (double dScale : {1.0, 2.0}) {
    for (ULONG32 ulOptions : {0u, unsigned(XP_GRADIENT_EXTEND_BEFORE), unsigned(XP_GRADIENT_EXTEND_AFTER),
                              unsigned(XP_GRADIENT_EXTEND_BEFORE | XP_GRADIENT_EXTEND_AFTER)}) {
      const SPicturesApart s = sPicturesApart(
          dScale,
          [&](int k, QPainter& cPainter) {
            cPainter.setClipRect(QRectF(40, 20, 100, 60));
            if (k == 0) {
              CQtGraphicsContext cContext(&cPainter);
              cContext.vDrawLinearGradient(cRedToGreen, x0, y0, x1, y1, ulOptions);
              return;
            }
            QLinearGradient cQt(QPointF(x0, y0), QPointF(x1, y1));
            cQt.setColorAt(0, QColor::fromRgbF(1, 0, 0, 1));
            cQt.setColorAt(1, QColor::fromRgbF(0, 1, 0, 1));
            const double dL = std::hypot(x1 - x0, y1 - y0), ux = (x1 - x0) / dL, uy = (y1 - y0) / dL;
            const double dFrom = (ulOptions & XP_GRADIENT_EXTEND_BEFORE) ? -dFar : 0.0;
            const double dTo = (ulOptions & XP_GRADIENT_EXTEND_AFTER) ? dL + dFar : dL;
            QPolygonF cBand;
            cBand << QPointF(x0 + ux * dFrom - uy * dFar, y0 + uy * dFrom + ux * dFar)
                  << QPointF(x0 + ux * dTo - uy * dFar, y0 + uy * dTo + ux * dFar)
                  << QPointF(x0 + ux * dTo + uy * dFar, y0 + uy * dTo - ux * dFar)
                  << QPointF(x0 + ux * dFrom + uy * dFar, y0 + uy * dFrom - ux * dFar);
            QPainterPath cPath;
            cPath.addPolygon(cBand);
            cPath.closeSubpath();
            cPainter.setRenderHint(QPainter::Antialiasing);
            cPainter.fillPath(cPath, QBrush(cQt));
          },
          1);
      EXPECT_EQ(s.iApart, 0) << "scale " << dScale << ", options " << ulOptions;
      EXPECT_GT(s.iPainted, 0);
    }
  }
}

// A rectangle's frame paints what the stroker paints, whether it is filled
// as bands (edges on whole device pixels) or stroked: line widths odd and
// even, scales 1 and 2, whole and half-unit places, a translucent pen, a
// frame wider than its box.
TEST(QtStrokeRect, PaintsWhatTheStrokerPaints) {
  struct SCase {
    double dX, dY, dW, dH, dLine;
  };
  const SCase asCases[] = {{10, 10, 40, 20, 2}, {60, 10, 30, 30, 1}, {100, 10.5, 20, 20, 1}, {130, 10, 25, 15, 4},
                           {10, 50, 3, 3, 6},   {40, 50, 50, 30, 3}, {100, 50, 20.5, 30, 2}, {150.5, 50.5, 30, 20, 1}};
  for (double dScale : {1.0, 2.0}) {
    for (int iAlpha : {255, 128}) {
      const SPicturesApart s = sPicturesApart(dScale, [&](int k, QPainter& cPainter) {
        CQtGraphicsContext cContext(&cPainter);
        for (const SCase& c : asCases) {
          if (k == 0) {
            cContext.vSetStrokeColour(CXPContextColour(0.2, 0.4, 0.6, iAlpha / 255.0));
            cContext.vSetLineWidth(c.dLine);
            cContext.vStrokeRect(c.dX, c.dY, c.dW, c.dH);
            continue;
          }
          QPainterPath cPath;
          cPath.addRect(QRectF(c.dX, c.dY, c.dW, c.dH));
          QPen cPen(QBrush(QColor::fromRgbF(0.2f, 0.4f, 0.6f, iAlpha / 255.0f)), c.dLine, Qt::SolidLine, Qt::FlatCap,
                    Qt::MiterJoin);
          cPen.setMiterLimit(10.0);
          cPainter.strokePath(cPath, cPen);
        }
      });
      EXPECT_EQ(s.iApart, 0) << "scale " << dScale << ", alpha " << iAlpha;
      EXPECT_GT(s.iPainted, 0);
    }
  }
}

// Controls keep their texts in layers: a text drawn into a transparent
// off-screen image and copied onto an opaque background looks as the text
// drawn straight onto it (the glyphs' coverage is grey, not per colour
// channel, either way), at scales 1 and 2.
TEST(QtTextLayer, ATextCopiedFromALayerLooksAsDrawnStraight) {
  for (double dScale : {1.0, 2.0}) {
    const SPicturesApart s = sPicturesApart(
        dScale,
        [&](int k, QPainter& cPainter) {
          // The painter's scale stands for the backing scale: the layer is
          // made at it and painted in units.
          CQtGraphicsContext cContext(&cPainter);
          auto vText = [](CXPGraphicsContext* pc) {
            pc->vSelectFont("Helvetica", 11 * 1.1);
            pc->vSetFillColour(CXPContextColour(1, 1, 0.8, 1));
            pc->vShowTextAt(6, 19, "-12.5 dB Ag");
          };
          if (k == 0) {
            vText(&cContext);
            return;
          }
          std::unique_ptr<CXPGraphicsContext> pcLayer(
              cContext.pcCreateOffscreenContext(static_cast<ULONG32>(120 * dScale), static_cast<ULONG32>(30 * dScale)));
          ASSERT_TRUE(pcLayer);
          pcLayer->vScale(dScale, dScale);
          vText(pcLayer.get());
          cContext.vDrawOffscreen(*pcLayer, 0, 0, 120, 30);
        },
        1, QColor(40, 60, 90));
    EXPECT_EQ(s.iApart, 0) << "scale " << dScale;
    EXPECT_GT(s.iPainted, 20);
  }
}

TEST_F(QtRender, ClipHoldsUntilTheStateIsRestored) {
  m_pcContext->vSaveState();
  m_pcContext->vClipToRect(CXPRect(20, 20, 60, 60));
  m_pcContext->vSetFillColour(0, 0, 1, 1);
  m_pcContext->vFillRect(0, 0, 200, 100);
  m_pcContext->vRestoreState();
  m_pcContext->vFillRect(150, 0, 50, 100);  // fill colour back to the default black
  const QImage& img = cDone();
  EXPECT_TRUE(bNear(img.pixelColor(40, 40), 0, 0, 255, 255));
  EXPECT_EQ(img.pixelColor(10, 10).alpha(), 0);
  EXPECT_EQ(img.pixelColor(70, 40).alpha(), 0);
  EXPECT_TRUE(bNear(img.pixelColor(170, 50), 0, 0, 0, 255));
}

struct SQtTextCase {
  const char* pchName;
  ULONG32 ulAlign;
  int iMinLeft, iMaxLeft;    // where the painted text starts
  int iMinRight, iMaxRight;  // and ends
};

class QtText : public QtRender, public ::testing::WithParamInterface<SQtTextCase> {};

TEST_P(QtText, IsPlacedInItsRectangleByTheAlignment) {
  const SQtTextCase& t = GetParam();
  const CXPRect rc(20, 30, 180, 70);
  m_pcContext->vSelectFont("Helvetica", 14 * 1.1);
  const int iWidth = static_cast<int>(m_pcContext->dGetTextWidth("HHHH"));
  ASSERT_GT(iWidth, 20);
  ASSERT_LT(iWidth, 80);
  vDrawText(m_pcContext.get(), rc, "Helvetica", 14, "HHHH", t.ulAlign, CXPColour(0x00FFFFFF));
  const QRect rcInk = rcPainted();
  ASSERT_FALSE(rcInk.isEmpty());
  // Placement is checked against the measured width; glyph side bearings
  // account for the slack.
  const int iX = lXPTextX(rc, 14, iWidth, t.ulAlign);
  EXPECT_GE(rcInk.left(), iX + t.iMinLeft);
  EXPECT_LE(rcInk.left(), iX + t.iMaxLeft);
  EXPECT_GE(rcInk.right(), iX + iWidth + t.iMinRight);
  EXPECT_LE(rcInk.right(), iX + iWidth + t.iMaxRight);
  // Capitals sit on the baseline and rise about 0.7 of the font size.
  const int iBaseline = lXPTextBaseline(rc, 14, t.ulAlign);
  EXPECT_NEAR(rcInk.bottom(), iBaseline - 1, 1.5);
  EXPECT_NEAR(rcInk.top(), iBaseline - 11, 3);
}

INSTANTIATE_TEST_SUITE_P(Alignments, QtText,
                         ::testing::Values(SQtTextCase{"LeftTop", 0x11, 0, 3, -4, 0},
                                           SQtTextCase{"RightBottom", 0x44, 0, 3, -4, 0},
                                           SQtTextCase{"Centred", 0x22, 0, 3, -4, 0}),
                         [](const ::testing::TestParamInfo<SQtTextCase>& i) { return std::string(i.param.pchName); });

TEST_F(QtRender, TextIsCutByTheClipAndIsOpaqueWhateverTheAlpha) {
  m_pcContext->vClipToRect(0, 0, 60, 100);
  vDrawText(m_pcContext.get(), CXPRect(0, 0, 200, 40), "Arial", 20, "WWWWWWWWWW", 0x21, CXPColour(0x00FF0000));
  const QRect rcInk = rcPainted();
  ASSERT_FALSE(rcInk.isEmpty());
  EXPECT_LE(rcInk.right(), 59);
  EXPECT_GE(rcInk.right(), 50);
  int iOpaque = 0;
  for (int x = rcInk.left(); x <= rcInk.right(); ++x) {
    for (int y = rcInk.top(); y <= rcInk.bottom(); ++y) {
      const QColor c = m_cImage.pixelColor(x, y);
      if (c.alpha() == 255 && c.red() == 255 && c.green() == 0) ++iOpaque;
    }
  }
  EXPECT_GT(iOpaque, 20);
}

TEST_F(QtRender, RotatedTextAt270ReadsUpwardFromTheOrigin) {
  vDrawRotatedText(m_pcContext.get(), CXPPoint(100, 90), "Helvetica", 12, "OUTPUT 1", 0, CXPColour(0xFFFFFFFF), 270);
  const QRect rcInk = rcPainted();
  ASSERT_FALSE(rcInk.isEmpty());
  EXPECT_GT(rcInk.height(), 2 * rcInk.width());  // a vertical run of text
  EXPECT_LE(rcInk.bottom(), 90);                 // it starts at the origin and goes up
  EXPECT_GE(rcInk.bottom(), 85);
  EXPECT_LE(rcInk.right(), 100);  // glyphs stand to the left of their baseline
  EXPECT_GE(rcInk.left(), 86);
}

TEST_F(QtRender, ImagesAreScaledUprightIntoTheirRectangle) {
  vantor_test::CTestImageLoader cLoader;
  // Top row red, green; bottom row blue, white.
  cLoader.vAddNamed("Quad", vantor_test::cMakePixels(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
  CXPImage cImage("Quad");
  cImage.vDraw(m_pcContext.get(), CXPRect(0, 0, 100, 100));
  {
    CXPImageCanvasScope cScope(m_pcContext.get());
    cImage.vDrawWithAlpha(CXPRect(150, 0, 170, 20), 0.5f);
  }
  const QImage& img = cDone();
  EXPECT_TRUE(bNear(img.pixelColor(10, 10), 255, 0, 0, 255));
  EXPECT_TRUE(bNear(img.pixelColor(90, 10), 0, 255, 0, 255));
  EXPECT_TRUE(bNear(img.pixelColor(10, 90), 0, 0, 255, 255));
  EXPECT_TRUE(bNear(img.pixelColor(90, 90), 255, 255, 255, 255));
  EXPECT_EQ(img.pixelColor(101, 50).alpha(), 0);
  EXPECT_NEAR(img.pixelColor(152, 2).alpha(), 128, 3);
}

TEST_F(QtRender, RadialGradientFadesOutToItsRadius) {
  // A status LED: green, opaque at the centre, alpha 0.1 at the rim.
  const CXPGradient cLed({CXPContextColour(0, 1, 0, 1), CXPContextColour(0, 1, 0, 0.1)});
  m_pcContext->vDrawRadialGradient(cLed, 50, 50, 0, 50, 50, 20, 0);
  const QImage& img = cDone();
  EXPECT_TRUE(bNear(img.pixelColor(50, 50), 0, 255, 0, 255, 12));
  EXPECT_LT(img.pixelColor(50, 68).alpha(), 80);
  EXPECT_GT(img.pixelColor(50, 68).alpha(), 10);
  EXPECT_EQ(img.pixelColor(50, 75).alpha(), 0);
  EXPECT_EQ(img.pixelColor(25, 25).alpha(), 0);
}

TEST_F(QtRender, OffscreenContextIsDrawnScaledIntoARectangle) {
  std::unique_ptr<CXPGraphicsContext> pcOff(m_pcContext->pcCreateOffscreenContext(20, 10));
  pcOff->vSetFillColour(1, 1, 0, 1);
  pcOff->vFillRect(0, 0, 10, 10);  // the left half yellow, the right half left clear
  m_pcContext->vDrawOffscreen(*pcOff, 0, 0, 200, 100);
  const QImage& img = cDone();
  EXPECT_TRUE(bNear(img.pixelColor(50, 50), 255, 255, 0, 255));
  EXPECT_EQ(img.pixelColor(150, 50).alpha(), 0);
}

// An opaque blue-grey image of w x h units at the ratio's pixels a unit.
QImage cBlueGrey(int w, int h, double dRatio) {
  QImage img(static_cast<int>(w * dRatio), static_cast<int>(h * dRatio), QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dRatio);
  img.fill(QColor(40, 80, 120));
  return img;
}

// An image that falls pixel for pixel on the device is copied in bands of
// rows; the bands must meet without a seam or a shift, also at a backing
// scale of 2 and under a translation.
TEST(QtOffscreenCopy, BandedCopyMatchesOneWholeCopy) {
  struct SCase {
    const char* pchWhat;
    double dRatio, dX, dY, dW, dH;  // the target rectangle in units
    QTransform cWorld;
  };
  const SCase asCases[] = {
      {"pixel for pixel", 1, 4, 6, 70, 150, QTransform()},
      {"under a translation", 1, 0, 0, 70, 150, QTransform::fromTranslate(3, 7)},
      {"at a backing scale of 2", 2, 4, 6, 35, 75, QTransform()},
      {"scaled: drawn whole", 1, 4, 6, 100, 200, QTransform()},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchWhat);
    CQtGraphicsContext cOff(70, 150);
    QImage& cSource = const_cast<QImage&>(*cOff.pcGetImage());
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 70; ++x) {
        const int a = (x * 7 + y * 13) % 256;  // translucent, different on every row
        cSource.setPixel(x, y, qPremultiply(qRgba((x * 31) % 256, (y * 17) % 256, 128, a)));
      }
    auto cTarget = [&] { return cBlueGrey(120, 230, s.dRatio); };
    QImage cBanded = cTarget(), cWhole = cTarget();
    {
      QPainter p(&cBanded);
      p.setWorldTransform(s.cWorld);
      CQtGraphicsContext c(&p);
      c.vDrawOffscreen(cOff, s.dX, s.dY, s.dW, s.dH);
    }
    {
      QPainter p(&cWhole);
      p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
      p.setWorldTransform(s.cWorld);
      p.drawImage(QRectF(s.dX, s.dY, s.dW, s.dH), cSource);
    }
    int iDiffer = 0;
    for (int y = 0; y < cBanded.height(); ++y)
      for (int x = 0; x < cBanded.width(); ++x) iDiffer += cBanded.pixel(x, y) != cWhole.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(iDiffer, 0);
  }
}

// Texts are shaped once per font and kept: drawn again, and measured, they
// come out as QPainter's own drawText makes them, pixel for pixel, also at
// a backing scale of 2, turned, and for a text with a line feed.
TEST(QtKeptText, DrawsAsDrawTextDoes) {
  struct SCase {
    const char* pchWhat;
    const char* pchText;
    double dRatio, dX, dY, dDegrees;
  };
  const SCase asCases[] = {
      {"a value", "-12.5 dB", 1, 10, 30, 0},
      {"again, elsewhere", "-12.5 dB", 1, 57, 41, 0},
      {"at a backing scale of 2", "Threshold", 2, 10, 30, 0},
      {"turned", "Network Input Channels", 1, 60, 90, 270},
      {"with a line feed", "Clip\nRelease", 1, 10, 30, 0},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchWhat);
    auto cTarget = [&] { return cBlueGrey(160, 100, s.dRatio); };
    QImage cKept = cTarget(), cQt = cTarget();
    double dWidth = 0;
    for (int k = 0; k < 2; ++k) {  // the second time from what was kept
      cKept = cTarget();
      QPainter p(&cKept);
      CQtGraphicsContext c(&p);
      c.vTranslate(s.dX, s.dY);
      c.vRotate(s.dDegrees * PI / 180);
      c.vSelectFont("Helvetica", 9 * 1.1);
      c.vSetFillColour(1, 1, 1, 1);
      c.vShowTextAt(0, 0, s.pchText);
      dWidth = c.dGetTextWidth(s.pchText);
    }
    QFont cFont("Helvetica");
    cFont.setStyleHint(QFont::SansSerif);
    cFont.setPointSizeF(9 * 1.1 * 72.0 / cQt.logicalDpiY());
    {
      QPainter p(&cQt);
      p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
      p.translate(s.dX, s.dY);
      p.rotate(s.dDegrees * PI / 180 * 180.0 / PI);  // as the context turns
      p.setFont(cFont);
      p.setPen(QColor(255, 255, 255));
      p.drawText(QPointF(0, 0), QString::fromUtf8(s.pchText));
    }
    EXPECT_NE(cKept, cTarget());
    EXPECT_EQ(cKept, cQt);
    EXPECT_DOUBLE_EQ(dWidth, QFontMetricsF(cFont, &cQt).horizontalAdvance(QString::fromUtf8(s.pchText)));
  }
}

// Off the main thread a context keeps its fonts for itself: its texts come
// out as the main thread's.
TEST(QtKeptText, PaintsTheSameOffTheMainThread) {
  auto cPaint = [] {
    QImage img = cBlueGrey(160, 40, 1);
    QPainter p(&img);
    CQtGraphicsContext c(&p);
    for (const CXPRect& rc : {CXPRect(0, 0, 80, 20), CXPRect(0, 20, 80, 40)})
      vDrawText(&c, rc, "Helvetica", 9, "-12.5 dB", XP_TEXT_LEFT | XP_TEXT_VCENTRE, CXPColour(0xFFFFFFFF));
    p.end();
    return img;
  };
  const QImage cMain = cPaint();
  QImage cWorker;
  std::thread([&] { cWorker = cPaint(); }).join();
  EXPECT_NE(cMain, cBlueGrey(160, 40, 1));
  EXPECT_EQ(cMain, cWorker);
}

// A small rounded box on whole pixels is copied from a kept picture of its
// shape: within a unit of rounding of what its path paints, also stroked,
// translucent and at a backing scale of 2; a box with a path begun, or off
// whole pixels, is painted as the path, the begun part included.
// A box's picture made for the first time ends its own painter once: Qt
// warns for a second end.
std::vector<std::string>* g_pcQtMessages = nullptr;
void vKeepQtMessage(QtMsgType, const QMessageLogContext&, const QString& str) {
  if (g_pcQtMessages) g_pcQtMessages->push_back(str.toStdString());
}

TEST(QtKeptBoxes, ANewPictureEndsItsPainterOnce) {
  std::vector<std::string> cMessages;
  g_pcQtMessages = &cMessages;
  const QtMessageHandler fnOld = qInstallMessageHandler(vKeepQtMessage);
  {
    QImage img = cBlueGrey(120, 60, 1);
    QPainter p(&img);
    CQtGraphicsContext c(&p);
    c.vFillRoundedRectColour(CXPRect(10, 10, 47, 23), 4, CXPColour(255, 1, 2, 3));  // a box no test draws
    c.vStrokeRoundedRectColour(CXPRect(60, 30, 97, 43), 4, 2, CXPColour(255, 3, 2, 1));
    p.end();
  }
  qInstallMessageHandler(fnOld);
  g_pcQtMessages = nullptr;
  for (const std::string& str : cMessages) EXPECT_EQ(std::string::npos, str.find("Painter not active")) << str;
}

TEST(QtKeptBoxes, PaintWhatThePathPaints) {
  struct SCase {
    const char* pchWhat;
    double dRatio, dShift;
    bool bStroke, bPathBegun;
    CXPColour cColour;
  };
  const SCase asCases[] = {
      {"filled", 1, 0, false, false, CXPColour(255, 200, 30, 30)},
      {"translucent", 1, 0, false, false, CXPColour(176, 0, 0, 0)},
      {"stroked", 1, 0, true, false, CXPColour(255, 0, 156, 190)},
      {"at a backing scale of 2", 2, 0, true, false, CXPColour(255, 255, 255, 255)},
      {"off whole pixels", 1, 0.5, false, false, CXPColour(255, 200, 30, 30)},
      {"with a path begun", 1, 0, false, true, CXPColour(255, 200, 30, 30)},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchWhat);
    auto cPaint = [&](bool bKept) {
      QImage img = cBlueGrey(120, 60, s.dRatio);
      QPainter p(&img);
      CQtGraphicsContext c(&p);
      c.vTranslate(s.dShift, 0);
      if (s.bPathBegun) c.vAddRect(2, 2, 5, 5);
      for (const CXPRect& rc : {CXPRect(10, 10, 48, 25), CXPRect(60, 30, 98, 45)}) {  // the second from the kept one
        if (s.bStroke && bKept) c.vStrokeRoundedRectColour(rc, 4, 2, s.cColour);
        if (s.bStroke && !bKept) c.CXPGraphicsContext::vStrokeRoundedRectColour(rc, 4, 2, s.cColour);
        if (!s.bStroke && bKept) c.vFillRoundedRectColour(rc, 4, s.cColour);
        if (!s.bStroke && !bKept) c.CXPGraphicsContext::vFillRoundedRectColour(rc, 4, s.cColour);
      }
      // What the box left selected holds for what follows.
      c.vFillRect(110, 50, 5, 5);
      c.vStrokeRect(100, 50, 5, 5);
      p.end();
      return img;
    };
    const QImage cKept = cPaint(true), cPath = cPaint(false);
    int iMost = 0;
    for (int y = 0; y < cKept.height(); ++y)
      for (int x = 0; x < cKept.width(); ++x) {
        const QRgb a = cKept.pixel(x, y), b = cPath.pixel(x, y);
        iMost = std::max({iMost, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
      }
    EXPECT_LE(iMost, 1);
    EXPECT_NE(cKept.pixel(static_cast<int>(30 * s.dRatio), static_cast<int>((s.bStroke ? 10 : 17) * s.dRatio)),
              QColor(40, 80, 120).rgb());
    if (s.bPathBegun) EXPECT_NE(cKept.pixel(4, 4), QColor(40, 80, 120).rgb());
  }
}

}  // namespace
