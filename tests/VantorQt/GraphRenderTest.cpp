// The graphs rendered with QPainter off-screen, checked at a few pixels,
// at a backing scale factor of 1 and of 2.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <memory>

#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/GEQControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/ProcObjs/DEQObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GEQObj.h"
#include "VantorQt/QtGraphics.h"
#include "tests/Core/Controls/ControlsFixture.h"

namespace vantor_test {
namespace {

class CGraphRenderTest : public CControlsTest {
 protected:
  void TearDown() override {
    fnXPSetBackingScaleFactorSource(m_fnOld);
    CControlsTest::TearDown();
  }
  // Renders the control into an image of its size times the scale, the
  // painter scaled as a high-resolution view's would be.
  QImage cRender(CBaseControl& c, float fScale) {
    m_fnOld = fnXPSetBackingScaleFactorSource([fScale] { return fScale; });
    const CXPRect& rc = c.m_rcControl;
    QImage cImage(static_cast<int>(rc.right * fScale), static_cast<int>(rc.bottom * fScale),
                  QImage::Format_ARGB32_Premultiplied);
    cImage.fill(Qt::transparent);
    {
      QPainter cPainter(&cImage);
      cPainter.scale(fScale, fScale);
      CQtGraphicsContext cContext(&cPainter);
      c.vDrawQuartzMac(&cContext, rc);
    }
    return cImage;
  }
  static bool bNear(const QColor& c, int r, int g, int b, int iTol = 12) {
    return std::abs(c.red() - r) <= iTol && std::abs(c.green() - g) <= iTol && std::abs(c.blue() - b) <= iTol;
  }
  std::function<float()> m_fnOld;
};

TEST_F(CGraphRenderTest, ParametricGraphAtOneAndTwoPixelsPerUnit) {
  CFilterObj cBand;
  cBand.m_ulType = 0;
  cBand.m_ulFrequency = 100000;
  cBand.m_lGain = 1200;
  cBand.m_ulQ = 100;
  cBand.m_ucBypass = 0;
  cBand.m_ucLock = 0;
  for (float fScale : {1.0f, 2.0f}) {
    SCOPED_TRACE(fScale);
    CPEQControl c(m_pcPanel.get(), CXPRect(), cRef(0, 3, 99), 0);
    c.vSetRect(CXPRect(0, 0, 480, 300));
    c.m_cCurveColour = CXPColour(255, 208, 208, 208);
    c.m_cMarginColour = CXPColour(255, 30, 60, 90);
    c.vAddFilter(&cBand);
    const QImage img = cRender(c, fScale);
    auto cAt = [&](double x, double y) { return img.pixelColor(static_cast<int>(x * fScale), static_cast<int>(y * fScale)); };
    // The off-screen background has s pixels per unit.
    const auto* pcImage = dynamic_cast<const CQtGraphicsContext*>(c.m_cImage.pcGetImage());
    ASSERT_NE(pcImage, nullptr);
    EXPECT_EQ(pcImage->pcGetImage()->width(), static_cast<int>(480 * fScale));
    // Margins in their colour.
    EXPECT_TRUE(bNear(cAt(5, 150), 30, 60, 90, 2)) << cAt(5, 150).name().toStdString();
    EXPECT_TRUE(bNear(cAt(460, 5), 30, 60, 90, 2));
    // The curve at 20 Hz sits on the 0 dB line (y0 = 140); +12 dB peaks at 1 kHz.
    const SEQGraphScale s = c.sGetScale();
    const double x20 = 40 + (std::log10(20.0) - 1) / (std::log10(20000.0) - 1) * 400;
    EXPECT_TRUE(bNear(cAt(x20 + 0.5, s.y0 + 0.5), 208, 208, 208)) << cAt(x20, s.y0).name().toStdString();
    // Far from the curve: the gradient, dark at the top.
    const QColor cTop = cAt(x20 + 4, 14);  // beside the 20 Hz line
    EXPECT_LT(cTop.green(), 40);
    // A 1-pixel minor grid line at -15 dB on whole device pixels: sharp at
    // either scale (the row below is the gradient again).
    const LONG32 yMinus15 = 270 - static_cast<LONG32>(300 / 3600.0f * 260);
    const int iRow = static_cast<int>(yMinus15 * fScale);
    const QColor cLine = img.pixelColor(static_cast<int>(x20 * fScale) + 3, iRow);
    const QColor cBelow = img.pixelColor(static_cast<int>(x20 * fScale) + 3, iRow + 2);
    EXPECT_TRUE(bNear(cLine, 128, 153, 128, 6)) << cLine.name().toStdString();
    EXPECT_LT(cBelow.green(), 110) << cBelow.name().toStdString();
  }
}

TEST_F(CGraphRenderTest, GraphicEQAndCompressorFill) {
  CGEQControl cGEQ(m_pcPanel.get(), CXPRect(), cRef(0, 11, 0), 0);
  cGEQ.vSetRect(CXPRect(0, 0, 600, 300));
  CGEQObj cObj;
  cObj.m_alBandGain[15] = 1200;
  for (int i = 0; i < 28; ++i) cGEQ.vAddFilter();
  cGEQ.vSetGraphicEQ(&cObj);
  const QImage img = cRender(cGEQ, 1.0f);
  const SEQGraphScale s = cGEQ.sGetScale();
  const int kCentre = static_cast<int>(std::lround((3 - std::log10(20.0)) / 3 * 550));
  // The peak of +12 dB at 1 kHz in the curve colour (175, 255, 205).
  const QColor cPeak = img.pixelColor(40 + kCentre, static_cast<int>(s.y0 - 12 * s.U + 0.5));
  EXPECT_TRUE(bNear(cPeak, 175, 255, 205, 30)) << cPeak.name().toStdString();
  EXPECT_TRUE(bNear(img.pixelColor(20, 100), 0, 0, 0, 2));  // black margin

  // Compressor at T -10 dB, 4:1, level 0 dB: the fill under the curve.
  vPutGain(cRef(0, 5, 0), -1000);
  vPut(cRef(0, 5, 1), 4, PARAM_MULTI);
  vPutGain(cRef(0, 10, 0), -2000);  // 20 dB below the top: points 1 to 32
  CCompGraphControl cComp(m_pcPanel.get(), CXPRect(), cRef(0, 5, 0), COMP_GRAPH_STYLE_PLAIN, 2200, -3000,
                          CXPColour(0xFFCCCCCC), CXPColour(0xFF336699));
  cComp.vSetRect(CXPRect(0, 0, 208, 208));
  const QImage imgComp = cRender(cComp, 1.0f);
  // Under the curve at -20 dB input (x 40): green near the bottom.
  const QColor cFill = imgComp.pixelColor(45, 200);
  EXPECT_GT(cFill.green(), 150) << cFill.name().toStdString();
  EXPECT_LT(cFill.blue(), 60);
  // Above the curve: no fill.
  const QColor cAbove = imgComp.pixelColor(45, 20);
  EXPECT_LT(cAbove.green(), 100) << cAbove.name().toStdString();
  // Past the level (input +2 dB, output -7 dB at y 116) the fill runs level
  // to the right edge: filled below y 116, empty between it and the curve.
  const QColor cPastBelow = imgComp.pixelColor(182, 150);
  EXPECT_GT(cPastBelow.green(), 120) << cPastBelow.name().toStdString();
  const QColor cPastAbove = imgComp.pixelColor(182, 110);
  EXPECT_LT(cPastAbove.green(), 100) << cPastAbove.name().toStdString();
}

TEST_F(CGraphRenderTest, DynamicGraphLiveAreaAndCurve) {
  CDEQObj cBand;
  cBand.m_ulType = 0;
  cBand.m_ulFrequency = 100000;
  cBand.m_ulQ = 100;
  cBand.m_lRange = 1200;
  cBand.m_ulMode = 1;
  cBand.m_ucBypass = 0;
  vPutGain(cRef(0, 9, 0, 0), 1200);  // the whole range active: red at its top
  for (float fScale : {1.0f, 2.0f}) {
    SCOPED_TRACE(fScale);
    CDEQControl c(m_pcPanel.get(), CXPRect(), cRef(0, 6, 5), 0);
    c.vSetRect(CXPRect(0, 0, 450, 300));
    c.vAddFilter(&cBand);
    const QImage img = cRender(c, fScale);
    auto cAt = [&](double x, double y) { return img.pixelColor(static_cast<int>(x * fScale), static_cast<int>(y * fScale)); };
    const SEQGraphScale s = c.sGetScale();
    // Beside the 1 kHz grid line, at the peak.
    const double xPeak = 40 + (3 - 1) / (std::log10(20000.0) - 1) * 400 + 3;
    // Just above 0 dB under the peak: the live area, green over the gradient.
    const QColor cLow = cAt(xPeak, s.y0 - 0.7 * s.U);
    EXPECT_GT(cLow.green(), 120) << cLow.name().toStdString();
    EXPECT_LT(cLow.red(), 50) << cLow.name().toStdString();
    // Near the top of the range, still under the curve: red.
    const QColor cHigh = cAt(xPeak, s.y0 - 10.5 * s.U);
    EXPECT_GT(cHigh.red(), 120) << cHigh.name().toStdString();
    EXPECT_LT(cHigh.green(), cHigh.red() / 2) << cHigh.name().toStdString();
    // The summed curve at +12 dB in its colour (175, 255, 205); far below 0 dB no area.
    EXPECT_TRUE(bNear(cAt(xPeak, s.y0 - 11.9 * s.U), 175, 255, 205, 40)) << cAt(xPeak, s.y0 - 11.9 * s.U).name().toStdString();
    EXPECT_LT(cAt(xPeak, s.y0 + 6 * s.U).green(), 110);
  }
}

// A long polyline is stroked in pieces (the raster engine is slow on one
// long antialiased stroke): it must look as one stroke would.
TEST_F(CGraphRenderTest, LongPolylinesStrokeAsOne) {
  std::vector<QPointF> vecPts;
  for (int k = 0; k <= 300; ++k) vecPts.push_back(QPointF(10 + k, 60 + ((k / 7) % 2 ? 30 : -30) * std::sin(k * 0.4)));
  // Opaque, translucent, and translucent on a device of two pixels per unit.
  for (auto [iAlpha, iRatio] : std::vector<std::pair<int, int>>{{255, 1}, {64, 1}, {64, 2}}) {
    SCOPED_TRACE(iAlpha);
    SCOPED_TRACE(iRatio);
    QImage cPieces(320 * iRatio, 120 * iRatio, QImage::Format_ARGB32_Premultiplied);
    cPieces.setDevicePixelRatio(iRatio);
    QImage cWhole = cPieces;
    cPieces.fill(Qt::transparent);
    cWhole.fill(Qt::transparent);
    {
      QPainter cPainter(&cPieces);
      CQtGraphicsContext c(&cPainter);
      c.vSetLineWidth(3);
      c.vSetStrokeColour(0.8, 0.8, 0.8, iAlpha / 255.0);
      c.vBeginPath();
      c.vMoveTo(vecPts[0].x(), vecPts[0].y());
      for (size_t k = 1; k < vecPts.size(); ++k) c.vAddLineTo(vecPts[k].x(), vecPts[k].y());
      c.vStrokePath();
    }
    {
      QPainter cPainter(&cWhole);
      cPainter.setRenderHints(QPainter::Antialiasing);
      QPainterPath cPath;
      cPath.moveTo(vecPts[0]);
      for (size_t k = 1; k < vecPts.size(); ++k) cPath.lineTo(vecPts[k]);
      QPen cPen(QColor(204, 204, 204, iAlpha), 3, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
      cPen.setMiterLimit(10);
      cPainter.strokePath(cPath, cPen);
    }
    // No gap where one stroke covers fully, nothing where it covers nothing,
    // and (translucent) hardly a pixel drawn twice.
    int iStroked = 0, iGaps = 0, iSpill = 0, iDoubled = 0;
    for (int y = 0; y < 120 * iRatio; ++y)
      for (int x = 0; x < 320 * iRatio; ++x) {
        const int a = qAlpha(cPieces.pixel(x, y)), b = qAlpha(cWhole.pixel(x, y));
        iStroked += b > 0;
        iGaps += b >= iAlpha - 2 && a < iAlpha / 2;
        iSpill += b == 0 && a > iAlpha / 4;
        iDoubled += a > iAlpha + iAlpha / 2;
      }
    ASSERT_GT(iStroked, 900);
    EXPECT_EQ(iGaps, 0);
    EXPECT_EQ(iSpill, 0);
    EXPECT_LE(iDoubled, iStroked / 100) << iDoubled << " of " << iStroked;
  }
}

}  // namespace
}  // namespace vantor_test
