// The EQ button, the parametric, dynamic and graphic EQ graphs and the
// compressor graph: what they sample from the curve maths, where they draw
// it, and how a drag, the wheel and parameter changes go through the
// system object.
#include <cmath>

#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/GEQControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/ProcObjs/DEQObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GEQObj.h"
#include "tests/Core/Controls/ControlsFixture.h"
#include "tests/Core/Controls/LayerPaintChecks.h"

namespace vantor_test {
namespace {

class CHookPanel : public CTestPanel {
 public:
  using CTestPanel::CTestPanel;
  void vReservedPanelHook10(LONG32 lCode, LONG32 lValue) override { m_vecHooks.push_back({lCode, lValue}); }
  std::vector<std::pair<LONG32, LONG32>> m_vecHooks;
};

CFilterObj* pcBand(ULONG32 ulType, ULONG32 ulFreq, LONG32 lGain, ULONG32 ulQ = 100) {
  CFilterObj* pc = new CFilterObj;
  pc->m_ulType = ulType;
  pc->m_ulFrequency = ulFreq;
  pc->m_lGain = lGain;
  pc->m_ulQ = ulQ;
  pc->m_ucBypass = 0;
  pc->m_ucLock = 0;
  return pc;
}

class CEQGraphTest : public CControlsTest {
 protected:
  void SetUp() override {
    CControlsTest::SetUp();
    m_pcHookPanel = std::make_unique<CHookPanel>(m_pcCore.get());
  }
  void TearDown() override {
    m_pcHookPanel.reset();
    for (CFilterObj* pc : m_vecFilters) delete pc;
    CControlsTest::TearDown();
  }
  CFilterObj* pcFilter(ULONG32 ulType, ULONG32 ulFreq, LONG32 lGain, ULONG32 ulQ = 100) {
    m_vecFilters.push_back(pcBand(ulType, ulFreq, lGain, ulQ));
    return m_vecFilters.back();
  }
  // A graph 480 x 300 at (0, 0): graph area (40, 10, 440, 270), 400 wide.
  CPEQControl* pcPEQ(bool bCacheLayers = false) {
    CPEQControl* pc = new CPEQControl(m_pcHookPanel.get(), CXPRect(), cRef(2, 3, 99), 0);
    pc->m_bCacheLayers = bCacheLayers;  // off: the curves stroked straight, so that they are seen
    m_pcHookPanel->m_cControls.push_back(pc);
    pc->vSetRect(CXPRect(0, 0, 480, 300));
    return pc;
  }
  std::vector<CXPRect> cMouseOn(ULONG32 ulKind, LONG32 x, LONG32 y, LONG32 lDelta = 0) {
    std::vector<CXPRect> c;
    m_pcHookPanel->vOnMouse(ulKind, CXPPoint(x, y), 0, c, lDelta);
    return c;
  }
  template <class T>
  CXPRecordingGraphicsContext cDraw(T* pc) {
    CXPRecordingGraphicsContext c;
    pc->vDrawQuartzMac(&c, pc->m_rcControl);
    EXPECT_EQ(c.ulGetStateDepth(), 0u);
    return c;
  }
  std::unique_ptr<CHookPanel> m_pcHookPanel;
  std::vector<CFilterObj*> m_vecFilters;
};

double dMax(const double* p, int n) { return *std::max_element(p, p + n); }
double dMin(const double* p, int n) { return *std::min_element(p, p + n); }

TEST_F(CEQGraphTest, EQButtonCurveAndFanOut) {
  CEQButtonControl cButton(m_pcPanel.get(), CXPRect(0, 0, 104, 40), cRef(0xFFFF, 0, 1, 1, 2), nullptr, nullptr,
                           0xFF404040, BUTTON_STYLE_NO_FRAME);
  CXPRecordingGraphicsContext c = cDraw(&cButton);
  EXPECT_NE(c.pcFindDrawText("No EQ"), nullptr);
  EXPECT_TRUE(c.vecFind(XP_OP_STROKE_PATH, true).empty());
  // The frame is drawn whatever the style says.
  EXPECT_EQ(c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR).size(), 1u);

  cButton.vAddFilter(pcFilter(0, 100000, 600));
  cButton.vAddFilter(pcFilter(1, 10000, 1500));
  m_vecFilters.back()->m_ucLock = 1;  // a locked band is left out
  cButton.vAddFilter(pcFilter(108, 2000, 0));
  m_vecFilters.back()->m_ucLock = 1;  // a locked crossover is summed
  CXPRecordingGraphicsContext c2 = cDraw(&cButton);
  EXPECT_EQ(c2.pcFindDrawText("No EQ"), nullptr);
  EXPECT_NEAR(dMax(cButton.m_dSumMagnitude.data(), 100), 6.0, 1e-5);  // the peak rule
  EXPECT_NEAR(cButton.m_dSumMagnitude[0], 2 * -10 * std::log10(1 + 16.0), 1e-3);  // LR-24 at half its corner
  // 36 dB over 36 units: one unit per dB; 0 dB at y 2 + 18.
  EXPECT_NEAR(cButton.m_ptCurve[99].y, 20.0 - cButton.m_dSumMagnitude[99], 1e-9);
  EXPECT_NEAR(cButton.m_ptCurve[50].x, 2 + 50 * 100 / 100.0, 1e-9);

  // Fan-out: object 3 of the channel in the second-channel word, element = record.
  EXPECT_TRUE(cButton.rcOnParamChanged(CParam::cMakeGain(cRef(2, 3, 1, 1), 0)) == cButton.m_rcControl);
  EXPECT_TRUE(cButton.m_cCurveData[1]->m_bRecalculate);
  EXPECT_TRUE(cButton.rcOnParamChanged(CParam::cMakeGain(cRef(1, 3, 1, 1), 0)).bIsNull());
  EXPECT_TRUE(cButton.rcOnParamChanged(CParam::cMakeGain(cRef(2, 4, 1, 1), 0)).bIsNull());
  EXPECT_TRUE(cButton.rcOnParamChanged(CParam::cMakeGain(cRef(2, 3, 1, 3), 0)).bIsNull());
  EXPECT_TRUE(cButton.bIsControlParam(CParam::cMakeGain(cRef(2, 3, 1, 7), 0)));
  EXPECT_FALSE(cButton.bIsControlParam(CParam::cMakeGain(cRef(2, 5, 1, 0), 0)));
}

TEST_F(CEQGraphTest, ParametricCurvesSumsAndGeometry) {
  CPEQControl* pc = pcPEQ();
  EXPECT_EQ(pc->m_rcGraph, CXPRect(40, 10, 440, 270));
  pc->vAddFilter(pcFilter(0, 100000, 1500));
  pc->vAddFilter(pcFilter(0, 100000, -1500));
  pc->m_lSelectedBand = 0;
  CXPRecordingGraphicsContext c = cDraw(pc);
  for (int k = 0; k <= 400; ++k) ASSERT_NEAR(pc->m_dSumMagnitude[k], 0.0, 1e-9) << k;
  // Flat on the 0 dB line: y0 = 10 + 18 * 260 / 36.
  const double y0 = 10 + 18 * 260 / 36.0;
  EXPECT_NEAR(pc->m_ptCurve[123].y, y0, 1e-9);
  EXPECT_EQ(pc->m_ptCurve[400].x, 440);
  // The selected band's translucent area and the curve at width 3.
  const std::vector<const CXPDrawOp*> f = c.vecFind(XP_OP_FILL_PATH);
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f[0]->m_cFill, CXPContextColour(1, 1, 1, 0.5));
  EXPECT_NEAR(f[0]->m_dY, y0 + 0.5 - 15 * 260 / 36.0, 1e-6);  // the top of the +15 dB area
  const std::vector<const CXPDrawOp*> s = c.vecFind(XP_OP_STROKE_PATH, true);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0]->m_vecPath.size(), 401u);
  EXPECT_EQ(s[0]->m_dLineWidth, 3);
  // The background went to an off-screen image of the control's size.
  ASSERT_EQ(c.vecFind(XP_OP_CREATE_OFFSCREEN).size(), 1u);
  EXPECT_EQ(c.vecFind(XP_OP_CREATE_OFFSCREEN)[0]->m_ulValue, 480u);
  // Drawn again without a change: the image is reused.
  EXPECT_TRUE(cDraw(pc).vecFind(XP_OP_CREATE_OFFSCREEN).empty());

  // Magnitudes beyond the axis run along the edge.
  CPEQControl* pc2 = pcPEQ();
  pc2->vAddFilter(pcFilter(1, 100000, 1500));
  pc2->vAddFilter(pcFilter(0, 2000, 1500));
  cDraw(pc2);
  EXPECT_GT(pc2->m_dSumMagnitude[0], 18);
  EXPECT_NEAR(pc2->m_ptCurve[0].y, 10, 1e-9);
}

// Curve points are held only once drawn, sized to the graph; a graph made
// wider computes its curves again for the new width.
TEST_F(CEQGraphTest, CurvesAreSizedWhenDrawnAndFollowTheWidth) {
  CPEQControl* pc = pcPEQ();
  pc->vAddFilter(pcFilter(0, 100000, 600));
  pc->vAddFilter(pcFilter(1, 300000, 900));
  EXPECT_TRUE(pc->m_cCurveData[0]->m_cPoints.empty());
  EXPECT_TRUE(pc->m_dSumMagnitude.empty());
  cDraw(pc);
  EXPECT_EQ(pc->m_cCurveData[0]->m_cPoints.size(), 401u);
  EXPECT_EQ(pc->m_dSumMagnitude.size(), 401u);

  pc->vSetRect(CXPRect(0, 0, 880, 300));  // 800 wide
  const CXPRecordingGraphicsContext c = cDraw(pc);
  CPEQControl* pcFresh = pcPEQ();
  pcFresh->vSetRect(CXPRect(0, 0, 880, 300));
  pcFresh->vAddFilter(pcFilter(0, 100000, 600));
  pcFresh->vAddFilter(pcFilter(1, 300000, 900));
  cDraw(pcFresh);
  ASSERT_EQ(pc->m_dSumMagnitude.size(), 801u);
  for (size_t k = 0; k < 801; ++k) {
    ASSERT_EQ(pc->m_dSumMagnitude[k], pcFresh->m_dSumMagnitude[k]) << k;
    ASSERT_EQ(pc->m_ptCurve[k].y, pcFresh->m_ptCurve[k].y) << k;
  }
  const std::vector<const CXPDrawOp*> s = c.vecFind(XP_OP_STROKE_PATH, true);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0]->m_vecPath.size(), 801u);
}

TEST_F(CEQGraphTest, ParametricHandlesDragAndUndo) {
  CPEQControl* pc = pcPEQ();
  pc->vAddFilter(pcFilter(0, 100000, 600));
  pc->vAddFilter(pcFilter(7, 20000, 0));
  pc->vAddFilter(pcFilter(0, 500000, -300));
  m_vecFilters.back()->m_ucLock = 1;
  pc->vAddFilter(pcFilter(108, 5000, 0));
  const SEQGraphScale s = pc->sGetScale();
  // Band 1 handle: x from the frequency, y six dB above the line.
  const LONG32 x = static_cast<LONG32>(40 + (std::log10(1000.0f) - 1) * 400 / (std::log10(20000.0f) - 1));
  const LONG32 y = static_cast<LONG32>(s.y0 - 6 * s.U);
  EXPECT_EQ(pc->rcGetHandleRect(0), CXPRect(x - 10, y - 10, x + 10, y + 10));
  EXPECT_TRUE(pc->rcGetHandleRect(2).bIsNull());  // locked
  EXPECT_TRUE(pc->rcGetHandleRect(3).bIsNull());  // crossover
  const CXPRecordingGraphicsContext c = cDraw(pc);
  EXPECT_NE(c.pcFindDrawText("1"), nullptr);
  EXPECT_NE(c.pcFindDrawText("AP"), nullptr);
  EXPECT_EQ(c.pcFindDrawText("3"), nullptr);
  EXPECT_EQ(c.pcFindDrawText("4"), nullptr);

  cMouseOn(XP_MOUSE_LBUTTONDOWN, x + 3, y);
  EXPECT_EQ(pc->m_lSelectedBand, 0);
  EXPECT_EQ(m_pcHookPanel->m_pcCaptureControl, pc);
  ASSERT_EQ(m_pcHookPanel->m_vecHooks.size(), 1u);
  EXPECT_EQ(m_pcHookPanel->m_vecHooks[0], std::make_pair(100, 0));
  const CParamRef cGain = cRef(2, 3, 1, 0), cFreq = cRef(2, 3, 2, 0), cQ = cRef(2, 3, 3, 0);
  vPutGain(cGain, 600);
  vPut(cFreq, 100000, PARAM_FREQ);
  vPut(cQ, 140, PARAM_Q);
  // A move 36 units up and far left, outside the graph: limited to +18 dB (the
  // top) and 10 Hz.
  cMouseOn(XP_MOUSE_MOVE, -50, y - 200);
  EXPECT_EQ(cRead(cGain).lGetValue(), 1800);
  EXPECT_EQ(cRead(cFreq).ulGetValue(), 1000u);
  cMouseOn(XP_MOUSE_MOVE, 440, static_cast<LONG32>(s.y0));
  EXPECT_EQ(cRead(cGain).lGetValue(), 0);
  EXPECT_EQ(cRead(cFreq).ulGetValue(), 2000000u);
  cMouseOn(XP_MOUSE_WHEEL, 440, 0, 1);
  EXPECT_EQ(cRead(cQ).ulGetValue(), 150u);  // 140 * 2^0.1 = 150.05
  cMouseOn(XP_MOUSE_LBUTTONUP, 440, 0);
  EXPECT_EQ(m_pcHookPanel->m_pcCaptureControl, nullptr);
  // One undo record for the drag: gain, frequency and Q from before it.
  ASSERT_EQ(ulUndoCount(), 1u);
  const CUndoRedoObject* pcUndo = m_pcCore->cGetUndoStack().back();
  ASSERT_EQ(pcUndo->m_cParams.size(), 3u);
  EXPECT_EQ(pcUndo->m_cParams[0]->lGetValue(), 600);
  EXPECT_EQ(pcUndo->m_cParams[1]->ulGetValue(), 100000u);
  EXPECT_EQ(pcUndo->m_cParams[2]->ulGetValue(), 140u);
  // The wheel without a held handle changes nothing; Q stays within 40 .. 12800.
  cMouseOn(XP_MOUSE_WHEEL, 440, 0, 30);
  EXPECT_EQ(cRead(cQ).ulGetValue(), 150u);
  for (auto [ulStart, lDelta, ulEnd] : std::vector<std::tuple<ULONG32, LONG32, ULONG32>>{
           {100, 1, 107}, {12000, 10, 12800}, {50, -10, 40}, {0, 1, 40}}) {
    vPut(cQ, ulStart, PARAM_Q);
    pc->m_bDragging = true;
    cMouseOn(XP_MOUSE_WHEEL, 0, 0, lDelta);
    EXPECT_EQ(cRead(cQ).ulGetValue(), ulEnd) << ulStart;
  }
  pc->m_bDragging = false;
  m_pcHookPanel->m_pcCaptureControl = nullptr;
  EXPECT_EQ(ulUndoCount(), 1u);

  // A click on the empty graph deselects and tells the panel; again: nothing.
  cMouseOn(XP_MOUSE_LBUTTONDOWN, 300, 250);
  EXPECT_EQ(pc->m_lSelectedBand, -1);
  EXPECT_EQ(m_pcHookPanel->m_vecHooks.back(), std::make_pair(100, -1));
  EXPECT_TRUE(cMouseOn(XP_MOUSE_LBUTTONDOWN, 300, 250).empty());
  // Double click on the empty graph: the phase scale.
  cMouseOn(XP_MOUSE_LBUTTONDBLCLK, 300, 250);
  EXPECT_TRUE(pc->m_bShowPhase);
  const CXPRecordingGraphicsContext cPhase = cDraw(pc);
  EXPECT_EQ(cPhase.vecFind(XP_OP_CREATE_OFFSCREEN).size(), 1u);
  const CXPDrawOp* pcTop = nullptr;
  for (const CXPDrawOp* p : cPhase.vecFind(XP_OP_DRAW_OFFSCREEN))
    for (const CXPDrawOp& o : p->m_vecOffscreen)
      if (o.m_eKind == XP_OP_DRAW_TEXT && o.m_strText == "+180") pcTop = &o;
  ASSERT_NE(pcTop, nullptr);

  // A locked band cannot be picked; a disabled graph takes no edits and draws no handles.
  m_vecFilters[0]->m_ucLock = 1;
  cMouseOn(XP_MOUSE_LBUTTONDOWN, x, y);
  EXPECT_EQ(pc->m_lSelectedBand, -1);
  m_vecFilters[0]->m_ucLock = 0;
  m_pcDevice->vSetEnabled(pc->m_cParamRef, false);
  cMouseOn(XP_MOUSE_LBUTTONDOWN, x, y);
  EXPECT_EQ(pc->m_lSelectedBand, -1);
  EXPECT_EQ(cDraw(pc).pcFindDrawText("1"), nullptr);
}

// A band locked while its handle is held takes no more edits; points far
// off a flat graph and graphs of no width give defined values.
TEST_F(CEQGraphTest, LockedWhileHeldAndDegenerateGeometry) {
  CPEQControl* pc = pcPEQ();
  pc->vAddFilter(pcFilter(0, 100000, 600));
  const CXPRect rc = pc->rcGetHandleRect(0);
  const CParamRef cGain = cRef(2, 3, 1, 0), cQ = cRef(2, 3, 3, 0);
  vPutGain(cGain, 600);
  vPut(cQ, 100, PARAM_Q);
  cMouseOn(XP_MOUSE_LBUTTONDOWN, rc.left + 10, rc.top + 10);
  ASSERT_TRUE(pc->m_bDragging);
  m_vecFilters[0]->m_ucLock = 1;
  cMouseOn(XP_MOUSE_MOVE, 300, 200);
  cMouseOn(XP_MOUSE_WHEEL, 300, 200, 5);
  EXPECT_EQ(cRead(cGain).lGetValue(), 600);
  EXPECT_EQ(cRead(cQ).ulGetValue(), 100u);
  EXPECT_EQ(ulUndoCount(), 0u);
  cMouseOn(XP_MOUSE_LBUTTONUP, 300, 200);
  m_vecFilters[0]->m_ucLock = 0;

  // One unit high: a point far above or below still lands on the axis ends.
  pc->vSetRect(CXPRect(0, 0, 480, 41));
  LONG32 lGain = 0;
  ULONG32 ulFreq = 0;
  pc->vPointToGainAndFrequency(CXPPoint(100, -2000000000), lGain, ulFreq);
  EXPECT_EQ(lGain, 1800);
  pc->vPointToGainAndFrequency(CXPPoint(100, 2000000000), lGain, ulFreq);
  EXPECT_EQ(lGain, -1800);

  // No width (and a reversed area, normalised): no curve points, nothing NaN.
  CGEQControl cGEQ(m_pcPanel.get(), CXPRect(), cRef(0, 11, 0), 0);
  cGEQ.m_bCacheLayers = false;
  CGEQObj cObj;
  cObj.m_alBandGain[3] = 900;
  for (int i = 0; i < 28; ++i) cGEQ.vAddFilter();
  cGEQ.vSetGraphicEQ(&cObj);
  CDEQControl cDEQ(m_pcPanel.get(), CXPRect(), cRef(1, 6, 5), 0);
  cDEQ.m_bCacheLayers = false;
  CDEQObj cBand;
  cBand.m_ulType = 0;
  cBand.m_ulFrequency = 100000;
  cBand.m_ulQ = 100;
  cBand.m_lRange = 1200;
  cBand.m_ulMode = 1;
  cBand.m_ucBypass = 0;
  cDEQ.vAddFilter(&cBand);
  for (const CXPRect& rcNew : {CXPRect(0, 0, 80, 300), CXPRect(0, 0, 60, 20), CXPRect(0, 0, 0, 0)}) {
    pc->vSetRect(rcNew);
    pc->vInvalidateCurves();
    cGEQ.vSetRect(rcNew);
    cGEQ.vInvalidateCurves();
    cDEQ.vSetRect(rcNew);
    cDEQ.vInvalidateCurves();
    EXPECT_LE(pc->m_rcGraph.left, pc->m_rcGraph.right);
    EXPECT_LE(pc->m_rcGraph.top, pc->m_rcGraph.bottom);
    for (CBaseControl* pcGraph : std::initializer_list<CBaseControl*>{pc, &cGEQ, &cDEQ}) {
      CXPRecordingGraphicsContext c;
      pcGraph->vDrawQuartzMac(&c, pcGraph->m_rcControl);
      for (const CXPDrawOp* p : c.vecFind(XP_OP_STROKE_PATH, true))
        for (const CXPDrawOp& o : p->m_vecPath) ASSERT_TRUE(std::isfinite(o.m_dX) && std::isfinite(o.m_dY));
    }
    EXPECT_TRUE(std::isfinite(pc->m_dSumMagnitude[0]));
    EXPECT_TRUE(std::isfinite(cGEQ.m_dSumMagnitude[0]));
    EXPECT_TRUE(std::isfinite(cDEQ.m_dSumMagnitude[0]));
  }
  // A compressor graph of no width or span draws no NaN either.
  CCompGraphControl cComp(m_pcPanel.get(), CXPRect(), cRef(0, 5, 0), COMP_GRAPH_STYLE_PLAIN, 1000, 1000,
                          CXPColour(0xFFCCCCCC), CXPColour(0xFF336699));
  cComp.vSetRect(CXPRect(0, 0, 0, 100));
  CXPRecordingGraphicsContext cc;
  cComp.vDrawQuartzMac(&cc, cComp.m_rcControl);
  EXPECT_TRUE(cComp.m_ptCurve.empty());
}

TEST_F(CEQGraphTest, ParametricFanOutAndOverlay) {
  CPEQControl* pc = pcPEQ();
  CPEQControl* pcOther = pcPEQ();
  pc->vAddFilter(pcFilter(0, 100000, 600));
  pcOther->vAddFilter(pcFilter(0, 100000, -600));
  cDraw(pc);
  EXPECT_EQ(pc->rcOnParamChanged(CParam::cMakeGain(cRef(2, 3, 1, 0), 0)), pc->m_rcControl);
  EXPECT_TRUE(pc->m_cCurveData[0]->m_bRecalculate);
  EXPECT_TRUE(pc->rcOnParamChanged(CParam::cMakeGain(cRef(2, 3, 1, 1), 0)).bIsNull());
  EXPECT_TRUE(pc->rcOnParamChanged(CParam::cMakeGain(cRef(1, 3, 1, 0), 0)).bIsNull());
  EXPECT_TRUE(pc->bIsControlParam(CParam::cMakeGain(cRef(2, 3, 4, 9), 0)));
  EXPECT_FALSE(pc->bIsControlParam(CParam::cMakeGain(cRef(2, 6, 1, 0), 0)));

  pc->m_cOtherGraphs.push_back(pcOther);
  pc->m_bShowOtherGraphs = true;
  const CXPRecordingGraphicsContext c = cDraw(pc);
  const std::vector<const CXPDrawOp*> s = c.vecFind(XP_OP_STROKE_PATH, true);
  ASSERT_GE(s.size(), 2u);
  EXPECT_DOUBLE_EQ(s[1]->m_cStroke.m_dAlpha, 0.25);
  EXPECT_DOUBLE_EQ(dMin(pcOther->m_dSumMagnitude.data(), 401), -6.0);
}

TEST_F(CEQGraphTest, DynamicGraphRangesLiveAreasAndDrag) {
  CDEQControl* pc = new CDEQControl(m_pcHookPanel.get(), CXPRect(), cRef(1, 6, 5), 0);
  m_pcHookPanel->m_cControls.push_back(pc);
  pc->vSetRect(CXPRect(0, 0, 450, 300));
  EXPECT_EQ(pc->m_rcGraph, CXPRect(40, 10, 440, 270));
  CDEQObj cBoost, cCut;
  cBoost.m_ulType = 0;
  cBoost.m_ulFrequency = 100000;
  cBoost.m_ulQ = 100;
  cBoost.m_lRange = 1200;
  cBoost.m_ulMode = 1;
  cBoost.m_ucBypass = 0;
  cCut = cBoost;
  cCut.m_ulFrequency = 500000;
  cCut.m_ulMode = 0x10000002;  // cutting; the high bits do not count
  pc->vAddFilter(&cBoost);
  pc->vAddFilter(&cCut);
  vPutGain(cRef(1, 9, 0, 0), 600);
  vPutGain(cRef(1, 9, 0, 1), 300);
  const CXPRecordingGraphicsContext c = cDraw(pc);
  // Each band at its signed range; the peak rule holds for the range.
  double dTop = -1e9, dBottom = 1e9;
  for (int k = 0; k <= 400; ++k) {
    dTop = std::max(dTop, pc->m_cCurveData[0]->m_cPoints[k].dMagnitude);
    dBottom = std::min(dBottom, pc->m_cCurveData[1]->m_cPoints[k].dMagnitude);
    ASSERT_EQ(pc->m_dSumMagnitude[k],
              pc->m_cCurveData[0]->m_cPoints[k].dMagnitude + pc->m_cCurveData[1]->m_cPoints[k].dMagnitude);
  }
  EXPECT_DOUBLE_EQ(dTop, 12.0);
  EXPECT_DOUBLE_EQ(dBottom, -12.0);
  // Two live areas: clip to the path, then the five-stop gradient over the range.
  const std::vector<const CXPDrawOp*> g = c.vecFind(XP_OP_LINEAR_GRADIENT, true);
  ASSERT_EQ(g.size(), 2u);
  const SEQGraphScale s = pc->sGetScale();
  EXPECT_NEAR(g[0]->m_dY, s.y0 + 12 * s.U, 1e-9);
  EXPECT_NEAR(g[0]->m_dY2, s.y0 - 12 * s.U, 1e-9);
  EXPECT_EQ(g[0]->m_cGradient.vecGetStops().size(), 5u);
  EXPECT_EQ(g[0]->m_cGradient.vecGetStops()[2].m_cColour, CXPContextColour(0, 0.7, 0, 0.7));
  // The first live area reaches +6 dB at the peak: half the range.
  const std::vector<const CXPDrawOp*> clips = c.vecFind(XP_OP_CLIP, true);
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_NEAR(clips[0]->m_dY, s.y0 - 6 * s.U, 1e-6);
  EXPECT_NEAR(clips[1]->m_dY + clips[1]->m_dHeight, s.y0 + 3 * s.U, 1e-6);  // a 3 dB dip

  // Handles on the signed range; dragging the cutting band above the line writes 0.
  const CXPRect rcCut = pc->rcGetHandleRect(1);
  EXPECT_EQ(rcCut.top + 10, static_cast<LONG32>(s.y0 + 12 * s.U));
  cMouseOn(XP_MOUSE_LBUTTONDOWN, rcCut.left + 10, rcCut.top + 10);
  EXPECT_EQ(pc->m_lSelectedBand, 1);
  vPutGain(cRef(1, 6, 1, 1), 1200);
  cMouseOn(XP_MOUSE_MOVE, 200, static_cast<LONG32>(s.y0 - 5 * s.U));
  EXPECT_EQ(cRead(cRef(1, 6, 1, 1)).lGetValue(), 0);
  cMouseOn(XP_MOUSE_MOVE, 200, static_cast<LONG32>(std::ceil(s.y0 + 9 * s.U)));
  EXPECT_EQ(cRead(cRef(1, 6, 1, 1)).lGetValue(), 900);
  cMouseOn(XP_MOUSE_LBUTTONUP, 200, 0);
  EXPECT_EQ(ulUndoCount(), 1u);

  // A meter change of the channel redraws only the graph area.
  EXPECT_EQ(pc->rcOnParamChanged(CParam::cMakeGain(cRef(1, 9, 0, 1), 0)), CXPRect(40, 10, 440, 270));
  EXPECT_EQ(pc->rcOnParamChanged(CParam::cMakeGain(cRef(1, 6, 2, 0), 0)), pc->m_rcControl);
  EXPECT_TRUE(pc->rcOnParamChanged(CParam::cMakeGain(cRef(2, 9, 0, 1), 0)).bIsNull());
  EXPECT_TRUE(pc->rcOnParamChanged(CParam::cMakeGain(cRef(1, 8, 0, 1), 0)).bIsNull());

  // A bypassed band adds nothing and has no area when selected.
  cBoost.m_ucBypass = 1;
  pc->vInvalidateCurves();
  pc->m_lSelectedBand = 0;
  const CXPRecordingGraphicsContext cb = cDraw(pc);
  for (int k = 0; k <= 400; ++k) ASSERT_EQ(pc->m_cCurveData[0]->m_cPoints[k].dMagnitude, 0.0);
  for (const CXPDrawOp* p : cb.vecFind(XP_OP_FILL_PATH)) EXPECT_NE(p->m_cFill, CXPContextColour(1, 1, 1, 0.5));
  pc->vRemoveAllFilters();
  EXPECT_TRUE(pc->m_cCurveData.empty());
}

TEST_F(CEQGraphTest, GraphicEQCurve) {
  CGEQControl c(m_pcPanel.get(), CXPRect(), cRef(0, 11, 0), 0);
  c.m_bCacheLayers = false;
  c.vSetRect(CXPRect(0, 0, 600, 300));
  EXPECT_EQ(c.m_rcGraph, CXPRect(40, 10, 590, 270));
  CGEQObj cGEQ;
  for (int i = 0; i < 28; ++i) c.vAddFilter();
  c.vSetGraphicEQ(&cGEQ);
  cDraw(&c);
  for (int k = 0; k <= 550; ++k) ASSERT_EQ(c.m_dSumMagnitude[k], 0.0);

  cGEQ.m_alBandGain[15] = 1200;  // 1 kHz
  EXPECT_EQ(c.rcOnParamChanged(CParam::cMakeGain(cRef(0, 11, 0, 15), 1200)), c.m_rcControl);
  EXPECT_FALSE(c.m_cCurveData[14]->m_bRecalculate);
  cDraw(&c);
  const double dLog = (3 - std::log10(20.0)) / 3;  // 1 kHz on 20 Hz .. 20 kHz
  const int kCentre = static_cast<int>(std::lround(dLog * 550));
  EXPECT_NEAR(c.m_dSumMagnitude[kCentre], 12.0, 0.1);
  EXPECT_NEAR(dMax(c.m_dSumMagnitude.data(), 551), 12.0, 0.1);

  for (int i = 13; i <= 17; ++i) cGEQ.m_alBandGain[i] = 1200;
  // Flatten (or any value-wide change) with element 0 marks every band.
  c.rcOnParamChanged(CParam(cRef(0, 11, 2, 0), 1, PARAM_BOOL));
  for (const CGEQCurveData* p : c.m_cCurveData) EXPECT_TRUE(p->m_bRecalculate);
  const CXPRecordingGraphicsContext g = cDraw(&c);
  EXPECT_GT(dMax(c.m_dSumMagnitude.data(), 551), 15.0);
  EXPECT_NEAR(c.m_ptCurve[kCentre].y, 10.0, 1e-9);  // along the top edge
  EXPECT_EQ(g.vecFind(XP_OP_STROKE_PATH, true).size(), 1u);

  cGEQ.m_ucBypass = 1;
  const CXPRecordingGraphicsContext gb = cDraw(&c);
  ASSERT_NE(gb.pcFindDrawText("Bypassed"), nullptr);
  EXPECT_EQ(gb.pcFindDrawText("Bypassed")->m_rc, CXPRect(40, 7, 590, 267));
  EXPECT_TRUE(gb.vecFind(XP_OP_STROKE_PATH, true).empty());
  EXPECT_TRUE(c.rcOnParamChanged(CParam::cMakeGain(cRef(1, 11, 0, 15), 0)).bIsNull());
  EXPECT_TRUE(c.rcOnParamChanged(CParam::cMakeGain(cRef(0, 10, 0, 15), 0)).bIsNull());
}

TEST_F(CEQGraphTest, CompressorAndDynamicTransferCurves) {
  struct SCase {
    double x, T, R, K, y;
  };
  for (const SCase& s : std::vector<SCase>{{22, -10, 4, 0, -2},
                                           {-10, -10, 4, 0, -10},
                                           {-20, -10, 4, 0, -20},
                                           {-10, -10, 4, 4, -10.75},
                                           {-14, -10, 4, 4, -14},
                                           {-6, -10, 4, 4, -9},
                                           {10, -10, 1, 0, 10},
                                           {10, -10, 0, 0, 10}})
    EXPECT_DOUBLE_EQ(CCompGraphControl::dCompressorOutput(s.x, s.T, s.R, s.K), s.y) << s.x << " " << s.K;
  struct SDCase {
    double x, T, R, G;
    ULONG32 ulMode;
    double y;
  };
  for (const SDCase& s : std::vector<SDCase>{{-10, -20, 2, 6, 2, -15},
                                             {0, -20, 2, 6, 2, -6},
                                             {-30, -20, 2, 6, 2, -30},
                                             {-15, -20, 2, 6, 1, -10},
                                             {-10, -20, 2, 6, 1, -4},
                                             {-18, -20, 2, 6, 1, -16},
                                             {-30, -20, 2, 6, 4, -25},
                                             {-30, -20, 2, 6, 8, -36},
                                             {-22, -20, 2, 6, 8, -24},
                                             {-5, -20, 2, 6, 3, 0}})
    EXPECT_DOUBLE_EQ(CCompGraphControl::dDEQOutput(s.x, s.T, s.R, s.G, s.ulMode), s.y) << s.x << " " << s.ulMode;

  // Axis -30 .. +22 dB on a 208-unit square: 4 units per dB.
  const CParamRef cBound = cRef(0, 5, 0);
  vPutGain(cRef(0, 5, 0), -1000);
  vPut(cRef(0, 5, 1), 4, PARAM_MULTI);
  vPutGain(cRef(0, 5, 4), 0);
  CCompGraphControl c(m_pcPanel.get(), CXPRect(), cBound, COMP_GRAPH_STYLE_PLAIN, 2200, -3000,
                      CXPColour(0xFFCCCCCC), CXPColour(0xFF336699));
  c.vSetRect(CXPRect(10, 20, 218, 228));
  EXPECT_EQ(c.m_rcGraph, CXPRect(0, 0, 208, 208));
  c.vCalcCurve();
  ASSERT_EQ(c.m_ptCurve.size(), 53u);
  EXPECT_DOUBLE_EQ(c.m_ptCurve[20].y, 20.5 + 208 - 20 * 4);           // -10 dB in: on the diagonal
  EXPECT_DOUBLE_EQ(c.m_ptCurve[30].y, 20.5 + 208 - (-7.5 + 30) * 4);  // 0 dB in: -10 + 10 / 4
  EXPECT_DOUBLE_EQ(c.m_ptCurve[52].x, 10.5 + 208);
  EXPECT_DOUBLE_EQ(c.m_ptCurve[52].y, 20.5 + 208 - (-2 + 30) * 4);
  // The meter fill: -12 dB below the top fills points 1 to 40; above the top
  // it stops at the last point; at the bottom nothing.
  EXPECT_EQ(c.lMeterFillPoints(-1200), 40);
  EXPECT_EQ(c.lMeterFillPoints(900), 52);
  EXPECT_EQ(c.lMeterFillPoints(-5200), 0);
  vPutGain(cRef(0, 10, 0), 900);
  const CXPRecordingGraphicsContext g = cDraw(&c);
  const std::vector<const CXPDrawOp*> clips = g.vecFind(XP_OP_CLIP, true);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0]->m_vecPath.size(), 1u + 51 + 3);  // points 1..52, across, down, close
  const std::vector<const CXPDrawOp*> grad = g.vecFind(XP_OP_LINEAR_GRADIENT, true);
  ASSERT_EQ(grad.size(), 1u);
  EXPECT_NEAR(grad[0]->m_cGradient.vecGetStops()[1].m_dLocation, (22 + 10) / 52.0, 1e-12);

  // The ratio recomputes; a meter change only redraws; another channel is ignored.
  vPut(cRef(0, 5, 1), 1, PARAM_MULTI);
  EXPECT_EQ(c.rcOnParamChanged(CParam(cRef(0, 5, 1), 1, PARAM_MULTI)), c.m_rcControl);
  EXPECT_DOUBLE_EQ(c.m_ptCurve[52].y, 20.5 + 208 - 52 * 4);
  EXPECT_EQ(c.rcOnParamChanged(CParam::cMakeGain(cRef(0, 10, 0), 0)), c.m_rcControl);
  EXPECT_TRUE(c.rcOnParamChanged(CParam::cMakeGain(cRef(1, 5, 1), 0)).bIsNull());
  // With the plain style the image holds grid lines but no labels.
  for (const CXPDrawOp* p : g.vecFind(XP_OP_DRAW_OFFSCREEN))
    for (const CXPDrawOp& o : p->m_vecOffscreen) EXPECT_NE(o.m_eKind, XP_OP_DRAW_TEXT);

  // Bound to dynamic-EQ band 1: threshold, ratio, range and mode all of
  // band 1 (band 0 holds other values), no half-unit shift.
  for (ULONG32 b : {0u, 1u}) {
    vPutGain(cRef(0, 6, 5, b), b ? -2000 : 0);
    vPut(cRef(0, 6, 6, b), b ? 2 : 8, PARAM_RATIO);
    vPutGain(cRef(0, 6, 1, b), b ? 600 : 1200);
    vPut(cRef(0, 6, 10, b), b ? 2 : 1, PARAM_MULTI);
  }
  CCompGraphControl cDEQ(m_pcPanel.get(), CXPRect(), cRef(0, 6, 0, 1), COMP_GRAPH_STYLE_PLAIN, 2200, -3000,
                         CXPColour(0xFFCCCCCC), CXPColour(0xFF336699));
  cDEQ.vSetRect(CXPRect(10, 20, 218, 228));
  cDEQ.vCalcCurve();
  ASSERT_EQ(cDEQ.m_ptCurve.size(), 53u);
  EXPECT_DOUBLE_EQ(cDEQ.m_ptCurve[20].x, 10 + 20 * 4);
  EXPECT_DOUBLE_EQ(cDEQ.m_ptCurve[20].y, 20 + 208 - (-15 + 30) * 4);  // -10 dB in: 2:1 above -20
  EXPECT_DOUBLE_EQ(cDEQ.m_ptCurve[30].y, 20 + 208 - (-6 + 30) * 4);   // 0 dB in: the cut stops at 6 dB
  EXPECT_TRUE(cDEQ.bIsControlParam(CParam::cMakeGain(cRef(0, 6, 1, 1), 0)));
  EXPECT_FALSE(cDEQ.bIsControlParam(CParam::cMakeGain(cRef(0, 6, 1, 0), 0)));

  // Framed style: margins and the labels at -30 .. 20 dB.
  CCompGraphControl cFramed(m_pcPanel.get(), CXPRect(), cBound, 0, 1000, -4200, CXPColour(0xFFCCCCCC),
                            CXPColour(0xFF336699));
  cFramed.vSetRect(CXPRect(0, 0, 260, 260));
  EXPECT_EQ(cFramed.m_rcGraph, CXPRect(40, 20, 240, 220));
  const CXPRecordingGraphicsContext gf = cDraw(&cFramed);
  std::vector<std::string> vecLabels;
  for (const CXPDrawOp* p : gf.vecFind(XP_OP_DRAW_OFFSCREEN))
    for (const CXPDrawOp& o : p->m_vecOffscreen)
      if (o.m_eKind == XP_OP_DRAW_TEXT && o.m_ulDepth == 0) vecLabels.push_back(o.m_strText.strGetString());
  EXPECT_EQ(vecLabels, (std::vector<std::string>{"-40dB", "-40dB", "-30dB", "-30dB", "-20dB", "-20dB", "-10dB",
                                                 "-10dB", "0dB", "0dB", "10dB", "10dB"}));
}

// The transfer curve is stroked into a layer over the graph: the paint is
// the straight paint's, in its order, and only a change of the curve's
// settings paints the layer again (a meter level moves the fill only).
TEST_F(CEQGraphTest, CompressorCurveLayerPaintsWhatTheStraightPaintDoes) {
  vPutGain(cRef(0, 5, 0), -1000);
  vPut(cRef(0, 5, 1), 4, PARAM_MULTI);
  vPutGain(cRef(0, 5, 4), 300);
  vPutGain(cRef(0, 10, 0), -600);
  for (ULONG32 ulStyle : {COMP_GRAPH_STYLE_PLAIN, 0u}) {
    SCOPED_TRACE(ulStyle);
    CCompGraphControl c(m_pcPanel.get(), CXPRect(), cRef(0, 5, 0), ulStyle, 2200, -3000, CXPColour(0xFFCCCCCC),
                        CXPColour(0xFF336699));
    c.vSetRect(CXPRect(10, 20, 270, 280));
    c.m_bCacheLayers = false;
    const std::vector<std::string> cStraight = cPainted(cDraw(&c).vecGetOps());
    c.m_bCacheLayers = true;
    const CXPRecordingGraphicsContext g = cDraw(&c);
    // The layer is the graph's clip: the curve may run beyond it, as it
    // does beyond the clip of the straight paint.
    vExpectSamePaint(cPainted(g.vecGetOps()), cStraight);
    EXPECT_EQ(g.ulCount(XP_OP_DRAW_OFFSCREEN), 2u);
    EXPECT_EQ(cDraw(&c).ulCount(XP_OP_CREATE_OFFSCREEN), 0u);
    vPutGain(cRef(0, 10, 0), -300);
    c.rcOnParamChanged(CParam::cMakeGain(cRef(0, 10, 0), -300));
    EXPECT_EQ(cDraw(&c).ulCount(XP_OP_CREATE_OFFSCREEN), 0u);
    vPutGain(cRef(0, 5, 0), -1500);
    c.rcOnParamChanged(CParam::cMakeGain(cRef(0, 5, 0), -1500));
    EXPECT_EQ(cDraw(&c).ulCount(XP_OP_CREATE_OFFSCREEN), 1u);
    vPutGain(cRef(0, 10, 0), -600);
    vPutGain(cRef(0, 5, 0), -1000);
  }
}

// The EQ curves are stroked into a layer over the graph area: the paint is
// the straight paint's, in its order, with and without the phase curve;
// the layer is painted again for a band change, never for a repaint alone.
TEST_F(CEQGraphTest, CurveLayerPaintsWhatTheStraightPaintDoes) {
  CPEQControl* pc = pcPEQ(true);
  pc->vAddFilter(pcFilter(FILTER_TYPE_PARAMETRIC, 100000, 600, 200));
  pc->vAddFilter(pcFilter(FILTER_TYPE_LOW_SHELF, 20000, -400));
  for (bool bPhase : {false, true}) {
    SCOPED_TRACE(bPhase ? "with phase" : "without phase");
    pc->m_bShowPhase = bPhase;
    pc->m_bCacheLayers = false;
    const std::vector<std::string> cStraight = cPainted(cDraw(pc).vecGetOps());
    pc->m_bCacheLayers = true;
    const CXPRecordingGraphicsContext c = cDraw(pc);
    EXPECT_EQ(c.ulCount(XP_OP_STROKE_PATH, true), 0u);
    vExpectSamePaint(cPainted(c.vecGetOps()), cStraight);
    EXPECT_EQ(cDraw(pc).ulCount(XP_OP_CREATE_OFFSCREEN), 0u);
  }
  m_vecFilters[0]->m_lGain = 900;
  pc->rcOnParamChanged(CParam::cMakeGain(cRef(2, 3, 1, 0), 900));
  EXPECT_EQ(cDraw(pc).ulCount(XP_OP_CREATE_OFFSCREEN), 1u);
}

}  // namespace
}  // namespace vantor_test
