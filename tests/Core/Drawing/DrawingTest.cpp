/*
 * Checks rounded rectangles, text placement, colours and gradients by drawing into a recording
 * context and reading back what it stored. A test calls a helper, picks the recorded operations by
 * kind, and compares their coordinates, colours, fonts or transforms with values worked out by
 * hand. Recorded operations carry the graphics state in force when they were issued, so a plain
 * rectangle drawn afterwards shows what a helper left behind. The last tests turn to the recording
 * context itself, since the others depend on its clip, bounds and state tracking.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Core/XPGraphics.h"
#include "Core/XPRecordingGraphics.h"

namespace {

const double PI = 3.14159265358979323846;

std::vector<const CXPDrawOp*> vecArcs(const CXPRecordingGraphicsContext& c) { return c.vecFind(XP_OP_ARC); }

// For the rectangle 10,10 to 30,20 with radius 4, a centre lies one radius inside its two edges
// and then half a unit further right and down: left 10 + 4 + 0.5 = 14.5, right 30 - 4 + 0.5 =
// 26.5, top 14.5, bottom 20 - 4 + 0.5 = 16.5. The order of the arcs matters too, because the
// expected table is matched by index.
TEST(RoundedRectPath, ArcsRunRoundTheCornersWithHalfUnitCentres) {
  CXPRecordingGraphicsContext c;
  vAddRoundedRectPath(&c, CXPRect(10, 10, 30, 20), 4);
  const auto arcs = vecArcs(c);
  ASSERT_EQ(arcs.size(), 4u) << c.strDump();
  struct {
    double dX, dY, dStart, dEnd;
  } const expected[] = {
      {14.5, 16.5, PI, PI / 2},   // bottom left
      {26.5, 16.5, PI / 2, 0},    // bottom right
      {26.5, 14.5, 0, -PI / 2},   // top right
      {14.5, 14.5, -PI / 2, PI},  // top left
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(arcs[i]->m_dX, expected[i].dX);
    EXPECT_DOUBLE_EQ(arcs[i]->m_dY, expected[i].dY);
    EXPECT_DOUBLE_EQ(arcs[i]->m_dRadius, 4);
    EXPECT_DOUBLE_EQ(arcs[i]->m_dStart, expected[i].dStart);
    EXPECT_DOUBLE_EQ(arcs[i]->m_dEnd, expected[i].dEnd);
    // A falling angle: each arc is a quarter turn, not three quarters.
    EXPECT_FALSE(arcs[i]->m_bClockwise);
  }
  EXPECT_EQ(c.vecGetOps().back().m_eKind, XP_OP_CLOSE_PATH);
}

TEST(RoundedRectPath, FillCoversTheRectangleShiftedByHalfAUnit) {
  CXPRecordingGraphicsContext c;
  // The colour word holds alpha in its top byte, then red, green and blue, so 0x80 becomes 128 /
  // 255 and red is full.
  vFillRoundedRectColour(&c, CXPRect(10, 10, 30, 20), 4, CXPColour(0x80FF0000));
  const auto fills = c.vecFind(XP_OP_FILL_PATH);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_DOUBLE_EQ(fills[0]->m_dX, 10.5);
  EXPECT_DOUBLE_EQ(fills[0]->m_dY, 10.5);
  EXPECT_DOUBLE_EQ(fills[0]->m_dWidth, 20);
  EXPECT_DOUBLE_EQ(fills[0]->m_dHeight, 10);
  // The fill colour takes all four bytes, alpha included.
  EXPECT_EQ(fills[0]->m_cFill, CXPContextColour(1, 0, 0, 128 / 255.0));

  // Radius 0: a plain rectangle shifted by half a unit.
  CXPRecordingGraphicsContext c0;
  // With radius 0 there are no corner arcs to give the bounds, yet the half-unit shift must still
  // apply and the size stay 8 by 6.
  vFillRoundedRect(&c0, CXPRect(0, 0, 8, 6), 0);
  const auto* pcFill = c0.vecFind(XP_OP_FILL_PATH).at(0);
  EXPECT_DOUBLE_EQ(pcFill->m_dX, 0.5);
  EXPECT_DOUBLE_EQ(pcFill->m_dY, 0.5);
  EXPECT_DOUBLE_EQ(pcFill->m_dWidth, 8);
  EXPECT_DOUBLE_EQ(pcFill->m_dHeight, 6);
}

TEST(RoundedRectPath, FillAndStrokeSettingsStayInTheContext) {
  CXPRecordingGraphicsContext c;
  // The four-argument colour takes alpha first: 255, 0, 255, 0 is opaque green, which is what the
  // stroke colour is compared with below.
  vStrokeRoundedRectColour(&c, CXPRect(0, 0, 20, 20), 5, 3, CXPColour(255, 0, 255, 0));
  vFillRoundedRectRGBA(&c, CXPRect(0, 0, 20, 20), 5, 0.25f, 0.5f, 0.75f, 1.0f);
  // This rectangle is a probe: its record shows the stroke colour, line width and fill colour that
  // the two helpers left set.
  c.vFillRect(0, 0, 1, 1);
  const CXPDrawOp& last = c.vecGetOps().back();
  EXPECT_EQ(last.m_cStroke, CXPContextColour(0, 1, 0, 1));
  EXPECT_DOUBLE_EQ(last.m_dLineWidth, 3);
  EXPECT_EQ(last.m_cFill, CXPContextColour(0.25f, 0.5f, 0.75f, 1.0f));

  // Passing true restricts the search to operations issued directly by the test. The path stroke
  // made within the helper is therefore counted without the flag and not with it.
  const auto strokes = c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0]->m_rc, CXPRect(0, 0, 20, 20));
  EXPECT_EQ(strokes[0]->m_ulRadius, 5u);
  EXPECT_EQ(strokes[0]->m_ulLineWidth, 3u);
  EXPECT_EQ(c.ulCount(XP_OP_STROKE_PATH), 1u);
  EXPECT_EQ(c.ulCount(XP_OP_STROKE_PATH, true), 0u);  // issued inside the shared operation
}

// Text of n characters at size S measures n * (S * 1.1) / 2 in the recording
// context: "ABCD" at 10 is 22 wide, 20 characters at 10 are 110.
struct STextCase {
  // Becomes the suffix of the test name, so it must be unique and hold letters, digits or
  // underscores.
  const char* pchName;
  CXPRect rc;
  // Nominal size; the font is selected at 1.1 times this, while the vertical placement uses the
  // nominal value.
  LONG32 lSize;
  const char* pchText;
  // Bits 0x01, 0x02 and 0x04 mean left, centred and right; 0x10, 0x20 and 0x40 mean top, centred
  // and bottom. With no bits set, both directions are centred.
  ULONG32 ulAlign;
  // Expected start of the baseline, in whole units.
  LONG32 lX, lY;
};

class DrawTextPlacement : public ::testing::TestWithParam<STextCase> {};

TEST_P(DrawTextPlacement, PlacesTheBaselineStart) {
  const STextCase& t = GetParam();
  CXPRecordingGraphicsContext c;
  vDrawText(&c, t.rc, "Helvetica", t.lSize, t.pchText, t.ulAlign, CXPColour(0xFF102030));
  const auto shown = c.vecFind(XP_OP_SHOW_TEXT);
  ASSERT_EQ(shown.size(), 1u) << c.strDump();
  EXPECT_DOUBLE_EQ(shown[0]->m_dX, t.lX);
  EXPECT_DOUBLE_EQ(shown[0]->m_dY, t.lY);
  EXPECT_EQ(shown[0]->m_strFontFace, CXPString("Helvetica"));
  EXPECT_DOUBLE_EQ(shown[0]->m_dFontSize, t.lSize * 1.1);
  // The helper also leaves a record of the whole text call, holding the rectangle and alignment as
  // passed together with the resolved x.
  const CXPDrawOp* pcText = c.pcFindDrawText(t.pchText);
  ASSERT_NE(pcText, nullptr);
  EXPECT_EQ(pcText->m_ulAlign, t.ulAlign);
  EXPECT_EQ(pcText->m_rc, t.rc);
  EXPECT_DOUBLE_EQ(pcText->m_dX, t.lX);
}

// In the rectangle 100,50 to 200,70 at size 10, "ABCD" starts at 200 - 22 = 178 when right-aligned
// and at 100 + (100 - 22) / 2 = 139 when centred. The baseline is 50 + 10 = 60 at the top, 70 at
// the bottom and 50 + (20 + 10) / 2 = 65 in the middle. Left alignment adds an inset that depends
// on the size: 3 at size 10, 2 at size 8.
INSTANTIATE_TEST_SUITE_P(
    Alignments, DrawTextPlacement,
    ::testing::Values(
        STextCase{"LeftTopSize10", {100, 50, 200, 70}, 10, "ABCD", 0x11, 103, 60},
        STextCase{"LeftTopSize8", {100, 50, 200, 70}, 8, "ABCD", 0x11, 102, 58},
        STextCase{"LeftBottom", {100, 50, 200, 70}, 10, "ABCD", 0x41, 103, 70},
        STextCase{"LeftCentred", {100, 50, 200, 70}, 10, "ABCD", 0x21, 103, 65},
        STextCase{"RightTop", {100, 50, 200, 70}, 10, "ABCD", XP_TEXT_RIGHT | XP_TEXT_TOP, 178, 60},
        // "ABC" measures 16.5: the integer part, 16, places it.
        STextCase{"RightFractionalWidth", {100, 50, 200, 70}, 10, "ABC", 0x14, 184, 60},
        STextCase{"CentredFractionalWidth", {100, 50, 200, 70}, 10, "ABC", 0x22, 142, 65},
        STextCase{"CentredBoth", {100, 50, 200, 70}, 10, "ABCD", 0x22, 139, 65},
        STextCase{"NoBitsIsCentred", {100, 50, 200, 70}, 10, "ABCD", 0, 139, 65},
        STextCase{"LeftWinsOverRight", {100, 50, 200, 70}, 10, "ABCD", 0x05 | 0x10, 103, 60},
        STextCase{"TopWinsOverBottom", {100, 50, 200, 70}, 10, "ABCD", 0x01 | 0x50, 103, 60},
        // 110 wide in 100: half the difference is -5, so 5 overhang each side.
        STextCase{"WideTextOverhangsBothSides", {0, 0, 100, 20}, 10, "ABCDEFGHIJKLMNOPQRST", 0x22, -5, 15},
        // Size 20 in a rectangle 10 high: the baseline sits 5 below the bottom.
        STextCase{"TallTextOverhangsVertically", {0, 0, 100, 10}, 20, "A", 0x22, 44, 15}),
    [](const ::testing::TestParamInfo<STextCase>& i) { return std::string(i.param.pchName); });

TEST(DrawText, IsOpaqueWhateverTheAlphaAndLeavesTheStateAsItWas) {
  CXPRecordingGraphicsContext c;
  // A distinctive fill and font are set first, so that anything the text call fails to restore
  // shows up in the rectangle drawn after it.
  c.vSetFillColour(0.1, 0.2, 0.3, 0.4);
  c.vSelectFont("Courier", 30);
  // The alpha byte here is 0, yet the text must come out with alpha 1.
  vDrawText(&c, CXPRect(0, 0, 50, 20), "Helvetica", 10, "x", 0x22, CXPColour(0x00FF8000));
  const auto shown = c.vecFind(XP_OP_SHOW_TEXT);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->m_cFill, CXPContextColour(1, 128 / 255.0, 0, 1));

  c.vFillRect(0, 0, 1, 1);
  const CXPDrawOp& after = c.vecGetOps().back();
  EXPECT_EQ(after.m_cFill, CXPContextColour(0.1, 0.2, 0.3, 0.4));
  EXPECT_EQ(after.m_strFontFace, CXPString("Courier"));
  EXPECT_DOUBLE_EQ(after.m_dFontSize, 30);
  EXPECT_EQ(c.ulGetStateDepth(), 0u);
}

// The context is moved to the given point and turned, so the text itself is shown at 0,0 even
// though 0x22 asks for centring elsewhere. With y growing downward, 270 degrees maps (10, 0) to
// (0, -10), which lands at 40,90.
TEST(DrawRotatedText, TurnsAboutTheOriginSoThat270ReadsUpward) {
  CXPRecordingGraphicsContext c;
  vDrawRotatedText(&c, CXPPoint(40, 100), "Helvetica", 10, "Input", 0x22, CXPColour(0x80FFFFFF), 270);
  const auto shown = c.vecFind(XP_OP_SHOW_TEXT);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_DOUBLE_EQ(shown[0]->m_dX, 0);
  EXPECT_DOUBLE_EQ(shown[0]->m_dY, 0);
  EXPECT_EQ(shown[0]->m_cFill, CXPContextColour(1, 1, 1, 1));
  // The text's x axis, mapped to the panel, points up (y falling).
  double dX0, dY0, dX1, dY1;
  shown[0]->m_cTransform.vMap(0, 0, dX0, dY0);
  shown[0]->m_cTransform.vMap(10, 0, dX1, dY1);
  EXPECT_NEAR(dX0, 40, 1e-9);
  EXPECT_NEAR(dY0, 100, 1e-9);
  EXPECT_NEAR(dX1, 40, 1e-9);
  EXPECT_NEAR(dY1, 90, 1e-9);
  EXPECT_EQ(c.ulGetStateDepth(), 0u);
  c.vFillRect(0, 0, 1, 1);
  EXPECT_TRUE(c.vecGetOps().back().m_cTransform.bIsIdentity());
}

TEST(ContextColour, BytesAreDividedBy255) {
  EXPECT_EQ(CXPContextColour(CXPColour(0x80FF0033)), CXPContextColour(1, 0, 0x33 / 255.0, 128 / 255.0));
  CXPContextColour* pc = pcCreateRGBColour(0.5, 0.25, 1, 0.75);
  EXPECT_EQ(*pc, CXPContextColour(0.5, 0.25, 1, 0.75));
  // The created colour is released by its matching call. The check before it is an EXPECT, which
  // carries on after a failure, so the release is still reached.
  vReleaseRGBColour(pc);
  EXPECT_EQ(ulScale(17), 17u);
}

// Stop i of n sits at i / (n - 1), so the middle one of three is at 1 / 2.
TEST(Gradient, EvenlySpacedStops) {
  const CXPGradient g({CXPContextColour(0.2, 0.2, 0.2, 1), CXPContextColour(0.4, 0.4, 0.4, 1),
                       CXPContextColour(0.2, 0.2, 0.2, 1)});
  ASSERT_EQ(g.vecGetStops().size(), 3u);
  EXPECT_DOUBLE_EQ(g.vecGetStops()[0].m_dLocation, 0);
  EXPECT_DOUBLE_EQ(g.vecGetStops()[1].m_dLocation, 0.5);
  EXPECT_DOUBLE_EQ(g.vecGetStops()[2].m_dLocation, 1);
  EXPECT_EQ(g.vecGetStops()[1].m_cColour, CXPContextColour(0.4, 0.4, 0.4, 1));
}

// The recording context itself: what other tests lean on.
TEST(RecordingContext, TracksClipTransformAndStateBalance) {
  CXPRecordingGraphicsContext c;
  c.vSaveState();
  c.vTranslate(100, 50);
  c.vClipToRect(CXPRect(0, 0, 20, 10));
  // After the translation this clip starts at 110,45 and reaches beyond the first, which covers
  // 100,50 to 120,60. The intersection takes its left edge from this one and the other three from
  // the first, giving 110,50 to 120,60.
  c.vClipToRect(10, -5, 30, 30);
  c.vFillRect(0, 0, 5, 5);
  const CXPDrawOp& fill = c.vecGetOps().back();
  EXPECT_TRUE(fill.m_bClipped);
  EXPECT_DOUBLE_EQ(fill.m_dClipLeft, 110);
  EXPECT_DOUBLE_EQ(fill.m_dClipTop, 50);
  EXPECT_DOUBLE_EQ(fill.m_dClipRight, 120);
  EXPECT_DOUBLE_EQ(fill.m_dClipBottom, 60);
  EXPECT_EQ(c.ulGetStateDepth(), 1u);
  c.vRestoreState();
  c.vRestoreState();  // one too many: ignored, counted
  c.vFillRect(0, 0, 5, 5);
  EXPECT_FALSE(c.vecGetOps().back().m_bClipped);
  EXPECT_EQ(c.ulGetUnbalancedRestores(), 1u);
}

// Angles grow clockwise on screen because y points down, and the box must cover the extremes the
// sweep passes, not just its end points. A full turn must not collapse to a point, while equal
// start and end angles must give exactly one.
TEST(RecordingContext, PathBoundsFollowTheArcSweep) {
  struct {
    double dStart, dEnd;
    bool bClockwise;
    double dLeft, dTop, dRight, dBottom;
  } const cases[] = {
      {0, PI / 2, true, 0, 0, 10, 10},     // right to bottom, through the lower right
      {0, PI / 2, false, -10, -10, 10, 10},  // the other way: three quarters
      {0, 2 * PI, true, -10, -10, 10, 10},
      {1, 1, true, 10 * std::cos(1.0), 10 * std::sin(1.0), 10 * std::cos(1.0), 10 * std::sin(1.0)},
  };
  for (const auto& t : cases) {
    CXPRecordingGraphicsContext c;
    c.vAddArc(0, 0, 10, t.dStart, t.dEnd, t.bClockwise);
    c.vStrokePath();
    const CXPDrawOp& s = c.vecGetOps().back();
    SCOPED_TRACE(s.strDescribe());
    // The stroke record keeps the box as a corner and a size, so the right and bottom edges are
    // sums.
    EXPECT_NEAR(s.m_dX, t.dLeft, 1e-9);
    EXPECT_NEAR(s.m_dY, t.dTop, 1e-9);
    EXPECT_NEAR(s.m_dX + s.m_dWidth, t.dRight, 1e-9);
    EXPECT_NEAR(s.m_dY + s.m_dHeight, t.dBottom, 1e-9);
  }
}

TEST(RecordingContext, OffscreenDrawingIsKeptWithTheDraw) {
  CXPRecordingGraphicsContext c;
  CXPGraphicsContext* pcOff = c.pcCreateOffscreenContext(40, 20);
  vDrawText(pcOff, CXPRect(0, 0, 40, 20), "Arial", 8, "dB", 0x22, CXPColour());
  c.vDrawOffscreen(*pcOff, 5, 5, 20, 10);
  // The offscreen context belongs to the caller. Deleting it before the checks proves that the
  // draw record keeps its own copy of the operations.
  delete pcOff;
  const auto draws = c.vecFind(XP_OP_DRAW_OFFSCREEN);
  ASSERT_EQ(draws.size(), 1u);
  // These two values are the offscreen's own size, 40 by 20, not the 20 by 10 area it is drawn
  // into.
  EXPECT_EQ(draws[0]->m_ulValue, 40u);
  EXPECT_EQ(draws[0]->m_ulValue2, 20u);
  ASSERT_FALSE(draws[0]->m_vecOffscreen.empty());
  EXPECT_EQ(draws[0]->m_vecOffscreen[0].m_eKind, XP_OP_DRAW_TEXT);
  EXPECT_EQ(draws[0]->m_vecOffscreen[0].m_strText, CXPString("dB"));
}

}  // namespace
