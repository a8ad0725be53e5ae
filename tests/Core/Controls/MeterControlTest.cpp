// Level and gain-reduction meters: scale lines, lit heights and segments at
// the boundaries worked out by hand, the update rectangles with the full
// redraw flag, and ranges too small for a scale.
#include <cmath>

#include "Core/Controls/MeterControl.h"
#include "tests/Core/Controls/ControlsFixture.h"
#include "tests/Core/Controls/LayerPaintChecks.h"

namespace vantor_test {
namespace {

class CMeterTest : public CControlsTest {
 protected:
  void SetUp() override {
    CControlsTest::SetUp();
    m_cRef = cRef(1, 5, 0);
    vPutGain(cRef(1, 5, 1), 0);  // the meter's maximum: the floor is -30 dB
  }
  // R = (10, 10, 22, 131): 12 wide, 121 tall; the bar is x 13 to 19. The
  // scale is stroked straight, so that its lines are seen at every draw.
  template <class T>
  T* pcMake(ULONG32 ulStyle, LONG32 lRange, bool bCacheLayers = false) {
    T* pc = pcAdd(new T(m_pcPanel.get(), CXPRect(10, 10, 22, 131), m_cRef, ulStyle, lRange));
    pc->m_bCacheLayers = bCacheLayers;
    return pc;
  }
  static CXPRecordingGraphicsContext cDraw(CBaseControl* pc, const CXPRect& rcDirty) {
    return cDrawControl(pc, rcDirty);
  }
  // Clip rectangles of the lit parts, {x, y, width, height}.
  static std::vector<std::vector<double>> cClips(const CXPRecordingGraphicsContext& c) {
    std::vector<std::vector<double>> v;
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_CLIP_TO_RECT)) v.push_back({pc->m_dX, pc->m_dY, pc->m_dWidth, pc->m_dHeight});
    return v;
  }
  static std::vector<std::vector<double>> cFills(const CXPRecordingGraphicsContext& c) {
    std::vector<std::vector<double>> v;
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_FILL_RECT)) v.push_back({pc->m_dX, pc->m_dY, pc->m_dWidth, pc->m_dHeight});
    return v;
  }
  CParamRef m_cRef;
};

typedef std::vector<std::vector<double>> CBoxes;

TEST_F(CMeterTest, LevelMeterScaleAndContinuousBar) {
  CMeterControl* pc = pcMake<CMeterControl>(0, 3000);
  EXPECT_EQ(pc->m_ulNumMarks, 7u);
  vPutGain(m_cRef, -1500);
  CXPRecordingGraphicsContext c = cDraw(pc, pc->m_rcControl);
  // Six marks 20 apart, four minor lines after each (the last on the next
  // mark), and the bottom line: h = 120, S = 20, s = 5.
  std::vector<const CXPDrawOp*> cStrokes = c.vecFind(XP_OP_STROKE_PATH);
  ASSERT_EQ(cStrokes.size(), 6u + 24u + 1u);
  EXPECT_EQ(cStrokes[0]->m_vecPath[0].m_dY, 11.5);
  EXPECT_EQ(cStrokes[0]->m_vecPath[0].m_dX, 11.5);
  EXPECT_EQ(cStrokes[0]->m_vecPath[1].m_dX, 22.5);
  EXPECT_EQ(cStrokes[1]->m_vecPath[0].m_dY, 16.5);
  EXPECT_EQ(cStrokes[1]->m_vecPath[0].m_dX, 13.5);
  EXPECT_EQ(cStrokes[1]->m_vecPath[1].m_dX, 19.5);
  EXPECT_EQ(cStrokes[5]->m_vecPath[0].m_dY, 31.5);
  EXPECT_EQ(cStrokes.back()->m_vecPath[0].m_dY, 131.5);
  // Half lit: 60 of 121 units from the bottom, the rest grey.
  EXPECT_EQ(cFills(c), (CBoxes{{13, 10, 6, 61}}));
  EXPECT_EQ(cClips(c), (CBoxes{{13, 71, 6, 60}}));
  const CXPDrawOp* pcGradient = c.vecFind(XP_OP_LINEAR_GRADIENT).at(0);
  EXPECT_EQ(pcGradient->m_dY, 10);
  EXPECT_EQ(pcGradient->m_dY2, 131);
  EXPECT_EQ(pcGradient->m_cGradient.vecGetStops().front().m_cColour, CXPContextColour(0.9, 0, 0, 1));
  EXPECT_EQ(pcGradient->m_cGradient.vecGetStops().back().m_cColour, CXPContextColour(0, 0.9, 0, 1));
  EXPECT_FLOAT_EQ(pc->m_fLastLevel, 0.5f);

  const std::pair<LONG32, double> asLit[] = {{0, 121}, {500, 121}, {-3000, 0}, {-4000, 0}, {-2999, 0}};
  for (const auto& p : asLit) {
    vPutGain(m_cRef, p.first);
    c = cDraw(pc, pc->rcGetBarRect());
    EXPECT_EQ(cClips(c).at(0)[3], p.second) << p.first;
    EXPECT_EQ(c.ulCount(XP_OP_STROKE_PATH), 0u);  // a meter-only redraw leaves the scale alone
  }
  // A redraw of the whole control repaints the scale too.
  EXPECT_EQ(cDraw(pc, pc->m_rcControl).ulCount(XP_OP_STROKE_PATH), 31u);

  pc->m_ulStyle = METER_STYLE_BLANK;
  pc->vSetRect(pc->m_rcControl);
  c = cDraw(pc, pc->m_rcControl);
  EXPECT_EQ(c.ulCount(XP_OP_STROKE_PATH) + c.ulCount(XP_OP_FILL_RECT) + c.ulCount(XP_OP_LINEAR_GRADIENT), 0u);
}

TEST_F(CMeterTest, SegmentsAtTheHalfDecibelBoundary) {
  CMeterControl* pc = pcMake<CMeterControl>(METER_STYLE_SEGMENTED, 3000);
  struct SCase {
    LONG32 lAboveFloor;
    size_t ulLit;
  };
  // 30 segments in 121 units: 3 tall, 4.033 apart; half a dB is added before rounding.
  const SCase asCases[] = {{1020, 11}, {990, 10}, {3000, 30}, {0, 0}, {-500, 0}, {2950, 30}, {2890, 29}};
  for (const SCase& s : asCases) {
    vPutGain(m_cRef, -3000 + s.lAboveFloor);
    CXPRecordingGraphicsContext c = cDraw(pc, pc->m_rcControl);
    EXPECT_EQ(c.ulCount(XP_OP_STROKE_PATH), 0u);  // no scale
    EXPECT_EQ(cFills(c), (CBoxes{{10, 10, 12, 121}}));
    CBoxes cLit = cClips(c);
    ASSERT_EQ(cLit.size(), s.ulLit) << s.lAboveFloor;
    if (s.ulLit >= 11) {
      EXPECT_EQ(cLit[0], (std::vector<double>{10, 127, 12, 3}));  // 131 - int(4.033)
      EXPECT_EQ(cLit[10], (std::vector<double>{10, 87, 12, 3}));  // 131 - int(44.37)
    }
  }
}

TEST_F(CMeterTest, GainReductionMeterHangsFromTheTop) {
  CGRMeterControl* pc = pcMake<CGRMeterControl>(0, 1000);
  vPutGain(m_cRef, -500);
  CXPRecordingGraphicsContext c = cDraw(pc, pc->m_rcControl);
  EXPECT_EQ(c.ulCount(XP_OP_STROKE_PATH), 2u + 2u * 4u + 1u);  // 3 marks every 5 dB
  EXPECT_EQ(cFills(c), (CBoxes{{13, 70, 6, 61}}));
  EXPECT_EQ(cClips(c), (CBoxes{{13, 10, 6, 60}}));
  EXPECT_EQ(c.vecFind(XP_OP_LINEAR_GRADIENT).at(0)->m_cGradient.vecGetStops().at(1).m_cColour,
            CXPContextColour(0.9, 0.45, 0, 1));
  vPutGain(m_cRef, 300);  // not a reduction: nothing lit
  EXPECT_EQ(cClips(cDraw(pc, pc->rcGetBarRect())).at(0)[3], 0);

  CGRMeterControl* pcSeg = pcMake<CGRMeterControl>(GR_METER_STYLE_SEGMENTED, 1000);
  vPutGain(m_cRef, -500);  // 5.5 segments round (halves down) to 5, 11.1 tall, 12.1 apart
  c = cDraw(pcSeg, pcSeg->m_rcControl);
  CBoxes cLit = cClips(c);
  ASSERT_EQ(cLit.size(), 5u);
  EXPECT_EQ(cLit[0][1], 10);
  EXPECT_NEAR(cLit[4][1], 10 + 4 * 12.1, 1e-9);
  EXPECT_NEAR(cLit[4][3], 11.1, 1e-9);
  EXPECT_EQ(pcSeg->strGetClassName(), "CGRMeterControl");
}

TEST_F(CMeterTest, UpdateRectanglesFollowTheFullRedrawFlag) {
  CMeterControl* pc = pcMake<CMeterControl>(0, 3000);
  const CXPRect rcBar(13, 10, 19, 131);
  const CParam cChange = CParam::cMakeGain(m_cRef, -100);
  EXPECT_EQ(pc->rcOnParamChanged(cChange), pc->m_rcControl);  // a first draw is pending
  cDraw(pc, pc->m_rcControl);
  EXPECT_EQ(pc->rcOnParamChanged(cChange), rcBar);
  EXPECT_EQ(pc->rcGetValueRect(), rcBar);
  pc->vSetRect(CXPRect(10, 10, 22, 131));  // moved: the whole control again
  EXPECT_EQ(pc->rcOnParamChanged(cChange), pc->m_rcControl);
  cDraw(pc, pc->m_rcControl);
  pc->vSetVisible(true);
  EXPECT_EQ(pc->rcGetUpdateRect(), pc->m_rcControl);
  pc->vSetVisible(false);
  EXPECT_TRUE(pc->rcOnParamChanged(cChange).bIsNull());
  EXPECT_TRUE(cDraw(pc, pc->m_rcControl).vecGetOps().empty());
  EXPECT_TRUE(pc->rcOnMouseEnter().bIsNull());

  CMeterControl* pcSeg = pcMake<CMeterControl>(METER_STYLE_SEGMENTED, 3000);
  cDraw(pcSeg, pcSeg->m_rcControl);
  EXPECT_EQ(pcSeg->rcOnParamChanged(cChange), pcSeg->m_rcControl);
  EXPECT_EQ(pcSeg->rcGetValueRect(), pcSeg->m_rcControl);

  // The meter fan-out reaches them through the panel's meter list.
  m_pcPanel->m_cMeterControls = {pcSeg};
  std::vector<CXPRect> cRects;
  m_pcPanel->vOnMeterParamChanged(cChange, cRects);
  EXPECT_EQ(cRects, (std::vector<CXPRect>{pcSeg->m_rcControl}));
}

TEST_F(CMeterTest, RangesTooSmallForTheirStepsDrawNoScaleAndAClampedBar) {
  for (LONG32 lRange : {300, 50, 0, -100}) {
    SCOPED_TRACE(lRange);
    for (ULONG32 ulStyle : {0u, static_cast<ULONG32>(METER_STYLE_SEGMENTED)}) {
      CMeterControl* pc = pcMake<CMeterControl>(ulStyle, lRange);
      vPutGain(m_cRef, 100);  // above the maximum
      CXPRecordingGraphicsContext c = cDraw(pc, pc->m_rcControl);
      EXPECT_EQ(c.ulCount(XP_OP_STROKE_PATH), 0u);
      for (const auto& box : cClips(c)) {
        EXPECT_GE(box[1], 10);
        EXPECT_LE(box[1] + box[3], 131);
      }
      CGRMeterControl* pcGR = pcMake<CGRMeterControl>(ulStyle ? GR_METER_STYLE_SEGMENTED : 0, lRange);
      vPutGain(m_cRef, -5000);
      EXPECT_EQ(cDraw(pcGR, pcGR->m_rcControl).ulCount(XP_OP_STROKE_PATH), 0u);
    }
  }
}

TEST_F(CMeterTest, ALevelMeterOnAnObjectWithoutAGainMaximumIsAProgrammingError) {
  CMeterControl* pc = pcMake<CMeterControl>(0, 3000);
  vPut(cRef(1, 5, 1), 1, PARAM_BOOL);
  EXPECT_DEATH(cDraw(pc, pc->m_rcControl), "PARAM_GAIN");
}

// The scale is kept in a layer: a full draw paints what the straight draw
// does, in its order, for both meters; the layer is painted again only when
// the scale's look or size changes, never for a level.
TEST_F(CMeterTest, LayeredScalePaintsWhatTheStraightPaintDoes) {
  vPutGain(m_cRef, -1500);
  CMeterControl* pcLevel = pcMake<CMeterControl>(0, 3000, true);
  CGRMeterControl* pcGR = pcMake<CGRMeterControl>(0, 1000, true);
  for (CBarMeterControl* pc : std::vector<CBarMeterControl*>{pcLevel, pcGR}) {
    SCOPED_TRACE(pc == pcLevel ? "level" : "gain reduction");
    pc->m_bCacheLayers = false;
    pc->m_bFullRedraw = true;
    const std::vector<std::string> cStraight = cPainted(cDraw(pc, pc->m_rcControl).vecGetOps());
    pc->m_bCacheLayers = true;
    pc->m_bFullRedraw = true;
    const CXPRecordingGraphicsContext c = cDraw(pc, pc->m_rcControl);
    EXPECT_EQ(c.ulCount(XP_OP_STROKE_PATH, true), 0u);
    vExpectSamePaint(cPainted(c.vecGetOps()), cStraight);
    vExpectLayersHoldTheirPaint(c);
    vPutGain(m_cRef, -900);
    EXPECT_EQ(cDraw(pc, pc->m_rcControl).ulCount(XP_OP_CREATE_OFFSCREEN), 0u);
    pc->m_cScaleColour = CXPColour(255, 10, 200, 30);
    EXPECT_EQ(cDraw(pc, pc->m_rcControl).ulCount(XP_OP_CREATE_OFFSCREEN), 1u);
    pc->vSetRect(CXPRect(10, 10, 22, 101));
    EXPECT_EQ(cDraw(pc, pc->m_rcControl).ulCount(XP_OP_CREATE_OFFSCREEN), 1u);
    vPutGain(m_cRef, -1500);
  }
}

}  // namespace
}  // namespace vantor_test
