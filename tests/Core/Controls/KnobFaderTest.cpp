// Knob and fader: geometry of what they draw, worked out by hand, and the
// drag, click and double-click rules with their undo records.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "Core/Controls/FaderControl.h"
#include "Core/Controls/GraphImage.h"
#include "Core/Controls/KnobControl.h"
#include "support/TestImages.h"
#include "tests/Core/Controls/ControlsFixture.h"
#include "tests/Core/Controls/LayerPaintChecks.h"

namespace vantor_test {
namespace {

constexpr double PI_ = 3.1415926535;
double dArc(double dDegrees) { return dDegrees * PI_ / 180.0 - 1.57079632675; }

// Strokes of straight lines: {x0, y0, x1, y1}.
struct SLine {
  double x0, y0, x1, y1;
};
std::vector<SLine> cLines(const CXPRecordingGraphicsContext& c) {
  std::vector<SLine> v;
  for (const CXPDrawOp* pc : c.vecFind(XP_OP_STROKE_PATH)) {
    if (pc->m_vecPath.size() != 2 || pc->m_vecPath[0].m_eKind != XP_OP_MOVE_TO) continue;
    v.push_back({pc->m_vecPath[0].m_dX, pc->m_vecPath[0].m_dY, pc->m_vecPath[1].m_dX, pc->m_vecPath[1].m_dY});
  }
  return v;
}

class CKnobTest : public CControlsTest {
 protected:
  void SetUp() override {
    CControlsTest::SetUp();
    m_cRef = cRef(0, 0, 0);  // object kind 0: has a mute
    vPutGain(m_cRef, -2250);
    m_pcKnob = pcAdd(new CKnobControl(m_pcPanel.get(), CXPRect(10, 10, 60, 60), nullptr, m_cRef, 0, -4500, 0));
    // The geometry below is read from straight strokes; the cached images are
    // held to the same strokes in CachedLayersPaintWhatTheStraightPaintDoes.
    m_pcKnob->m_bCacheLayers = false;
  }
  CXPRecordingGraphicsContext cDraw() { return cDrawControl(m_pcKnob, m_pcKnob->m_rcControl); }
  CParamRef m_cRef;
  CKnobControl* m_pcKnob = nullptr;
};

TEST_F(CKnobTest, ArcsFollowTheValueAndTheMute) {
  struct SCase {
    LONG32 lValue;
    bool bMuted;
    double dEndDegrees;
  };
  const SCase asCases[] = {
      {-4500, false, -150}, {0, false, 150}, {-2250, false, 0}, {-9000, false, -450},  // not limited to the sweep
      {-4500, true, 150},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.lValue);
    vPutGain(m_cRef, s.lValue);
    vPut(cRef(0, 0, 1), s.bMuted ? 1 : 0, PARAM_BOOL);
    EXPECT_FLOAT_EQ(m_pcKnob->fGetValueAngle(), static_cast<float>(s.dEndDegrees));
    CXPRecordingGraphicsContext c = cDraw();
    std::vector<const CXPDrawOp*> cArcs = c.vecFind(XP_OP_ARC);
    ASSERT_EQ(cArcs.size(), 2u);
    for (const CXPDrawOp* pc : cArcs) {
      EXPECT_EQ(pc->m_dX, 35);
      EXPECT_EQ(pc->m_dY, 35);
      EXPECT_EQ(pc->m_dRadius, 23);  // 50 / 2 - 2
      EXPECT_TRUE(pc->m_bClockwise);
      EXPECT_DOUBLE_EQ(pc->m_dStart, dArc(-150));
    }
    EXPECT_DOUBLE_EQ(cArcs[0]->m_dEnd, dArc(150));  // the track
    EXPECT_EQ(cArcs[0]->m_dLineWidth, 8);
    EXPECT_EQ(cArcs[0]->m_cStroke, CXPContextColour(0, 0, 0, 1));
    EXPECT_NEAR(cArcs[1]->m_dEnd, dArc(s.dEndDegrees), 1e-5);
    EXPECT_EQ(cArcs[1]->m_dLineWidth, 6);
    EXPECT_EQ(cArcs[1]->m_cStroke,
              s.bMuted ? CXPContextColour(1, 0, 0, 1) : CXPContextColour(170 / 255.0, 204 / 255.0, 1, 1));
  }
}

TEST_F(CKnobTest, ScaleTicksAndTheCapImage) {
  CXPRecordingGraphicsContext c = cDraw();
  std::vector<SLine> cTicks = cLines(c);
  // Majors run from radius r + 2 to r + 7 (r = 25, centre 35, 35).
  std::vector<SLine> cMajors;
  for (const SLine& l : cTicks)
    if (std::fabs(std::hypot(l.x1 - l.x0, l.y1 - l.y0) - 5.0) < 1e-9) cMajors.push_back(l);
  ASSERT_EQ(cMajors.size(), 10u);
  const double a = -150 * PI_ / 180;
  EXPECT_NEAR(cMajors[0].x0, 35 + 27 * std::sin(a), 1e-9);
  EXPECT_NEAR(cMajors[0].y0, 35 - 27 * std::cos(a), 1e-9);
  EXPECT_NEAR(cMajors[0].x1, 35 + 32 * std::sin(a), 1e-9);
  EXPECT_NEAR(cMajors[9].x0, 35 + 27 * std::sin(-a), 1e-4);  // the last at +150 degrees
  EXPECT_GE(cTicks.size(), 10u + 9u * 5u);  // five minors between two majors

  // A range far finer than a float resolves still ends.
  m_pcKnob->m_lMin = 100000000;
  m_pcKnob->m_lMax = 100000009;
  EXPECT_GE(cLines(cDraw()).size(), 10u);
  m_pcKnob->m_lMin = -4500;
  m_pcKnob->m_lMax = 0;

  m_pcKnob->m_ulStyle = KNOB_STYLE_NO_SCALE;
  EXPECT_TRUE(cLines(cDraw()).empty());

  CTestImageLoader cLoader;
  cLoader.vAddNamed("knob", cMakeSolidPixels(20, 16, 0xFF808080));
  CXPImage cImage("knob");
  m_pcKnob->m_pcKnobImage = &cImage;
  c = cDraw();
  ASSERT_EQ(c.ulCount(XP_OP_DRAW_IMAGE), 1u);
  const CXPDrawOp* pcImage = c.vecFind(XP_OP_DRAW_IMAGE)[0];
  EXPECT_EQ(pcImage->m_dX, -10);
  EXPECT_EQ(pcImage->m_dY, -8);
  EXPECT_EQ(pcImage->m_dWidth, 20);
  EXPECT_EQ(pcImage->m_dHeight, 16);
  EXPECT_EQ(pcImage->m_cTransform.tx, 35);  // turned about the centre, to 0 degrees here
  EXPECT_EQ(pcImage->m_cTransform.ty, 35);
  EXPECT_NEAR(pcImage->m_cTransform.a, 1.0, 1e-9);
  m_pcKnob->m_pcKnobImage = nullptr;
}

// The knob is one off-screen image copied a paint, holding the scale with
// the track (an image of its own) and the value's arc with the cap: it
// paints what the straight paint does, in its order, and a repaint makes a
// new image only when something changed.
TEST_F(CKnobTest, CachedLayersPaintWhatTheStraightPaintDoes) {
  CTestImageLoader cLoader;
  cLoader.vAddNamed("knob", cMakeSolidPixels(20, 16, 0xFF808080));
  CXPImage cImage("knob");
  auto vExpectSame = [&](const char* pchWhat, ULONG32 ulLayers) {
    SCOPED_TRACE(pchWhat);
    m_pcKnob->m_bCacheLayers = false;
    const std::vector<std::string> cStraight = cPainted(cDraw().vecGetOps());
    m_pcKnob->m_bCacheLayers = true;
    const CXPRecordingGraphicsContext c = cDraw();
    EXPECT_EQ(c.ulCount(XP_OP_DRAW_OFFSCREEN), ulLayers);
    vExpectSamePaint(cPainted(c.vecGetOps()), cStraight);
    vExpectLayersHoldTheirPaint(c);
  };
  vExpectSame("plain", 1);
  vPut(cRef(0, 0, 1), 1, PARAM_BOOL);
  vExpectSame("muted", 1);
  vPut(cRef(0, 0, 1), 0, PARAM_BOOL);
  m_pcKnob->m_pcKnobImage = &cImage;
  vExpectSame("with a cap", 1);
  m_pcKnob->m_ulStyle = KNOB_STYLE_NO_SCALE;
  vExpectSame("without a scale", 1);
  m_pcKnob->m_ulStyle = 0;
  m_pcKnob->m_rcControl = CXPRect(10, 10, 41, 71);  // odd width, taller than wide
  vExpectSame("odd and tall", 1);
  m_pcKnob->m_rcControl = CXPRect(10, 10, 60, 60);

  m_pcKnob->m_bCacheLayers = true;
  cDraw();
  struct SCase {
    const char* pchWhat;
    std::function<void()> fnChange;
    ULONG32 ulNewImages;
  };
  std::function<float()> fnOldScale;
  const SCase asCases[] = {
      {"nothing", [] {}, 0},
      {"the value", [&] { vPutGain(m_cRef, -1000); }, 1},
      {"the mute", [&] { vPut(cRef(0, 0, 1), 1, PARAM_BOOL); }, 1},
      {"the minor ticks", [&] { m_pcKnob->m_ulNumMinorTicks = 3; }, 1},
      {"the scale's colour", [&] { m_pcKnob->m_cScaleColour = CXPColour(255, 0, 255, 0); }, 1},
      {"the cap", [&] { m_pcKnob->m_pcKnobImage = nullptr; }, 1},
      {"the size", [&] { m_pcKnob->m_rcControl = CXPRect(10, 10, 50, 50); }, 1},
      {"the backing scale", [&] { fnOldScale = fnXPSetBackingScaleFactorSource([] { return 2.0f; }); }, 1},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchWhat);
    s.fnChange();
    EXPECT_EQ(cDraw().ulCount(XP_OP_CREATE_OFFSCREEN), s.ulNewImages);
  }
  // Sharp at the backing scale: two pixels a unit.
  m_pcKnob->m_rcControl = CXPRect(10, 10, 60, 60);
  const CXPRecordingGraphicsContext c = cDraw();
  for (const CXPDrawOp* pc : c.vecFind(XP_OP_DRAW_OFFSCREEN)) {
    EXPECT_EQ(pc->m_ulValue, 2 * pc->m_dWidth);
    EXPECT_EQ(pc->m_ulValue2, 2 * pc->m_dHeight);
  }
  fnXPSetBackingScaleFactorSource(fnOldScale);
}

TEST_F(CKnobTest, DragWritesThroughTheCoreWithOneUndoRecordPerDrag) {
  struct SCase {
    LONG32 lStart;
    LONG32 lMoveY;  // from a press at y 35, the knob's centre
    LONG32 lExpected;
  };
  const SCase asCases[] = {
      {-2250, -15, 0}, {-2250, 85, -4500}, {-2250, 10, -1125}, {-4500, -65, 0}, {0, 135, -4500}, {-1000, -565, 0},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.lStart);
    vPutGain(m_cRef, s.lStart);
    const ULONG32 ulUndo = ulUndoCount();
    cMouse(XP_MOUSE_LBUTTONDOWN, 35, 35);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, m_pcKnob);
    cMouse(XP_MOUSE_MOVE, 35, 30);
    cMouse(XP_MOUSE_MOVE, 35, s.lMoveY);  // captured: wherever the pointer is
    EXPECT_EQ(cRead(m_cRef).lGetValue(), s.lExpected);
    EXPECT_EQ(ulUndoCount(), ulUndo + 1);
    m_pcDevice->vClearWrites();
    EXPECT_EQ(cMouse(XP_MOUSE_LBUTTONUP, 500, 500), (std::vector<CXPRect>{m_pcKnob->m_rcControl}));
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_TRUE(m_pcDevice->cGetWrites().empty());  // a release outside writes nothing more
    cMouse(XP_MOUSE_MOVE, 35, 0);
    EXPECT_EQ(cRead(m_cRef).lGetValue(), s.lExpected);
  }
  // The record holds the value before the drag.
  const CUndoRedoObject* pcLast = m_pcCore->cGetUndoStack().back();
  ASSERT_EQ(pcLast->m_cParams.size(), 1u);
  EXPECT_EQ(pcLast->m_cParams[0]->lGetValue(), -1000);
}

TEST_F(CKnobTest, ClickMutedAndDisabledKnobsChangeNothing) {
  cMouse(XP_MOUSE_LBUTTONDOWN, 35, 35);
  cMouse(XP_MOUSE_LBUTTONUP, 35, 35);
  EXPECT_EQ(ulUndoCount(), 0u);
  EXPECT_EQ(cRead(m_cRef).lGetValue(), -2250);

  for (int iCase = 0; iCase < 2; ++iCase) {
    SCOPED_TRACE(iCase);
    if (iCase == 0) vPut(cRef(0, 0, 1), 1, PARAM_BOOL);
    if (iCase == 1) {
      vPut(cRef(0, 0, 1), 0, PARAM_BOOL);
      m_pcDevice->vSetEnabled(m_cRef, false);
    }
    cMouse(XP_MOUSE_LBUTTONDOWN, 35, 35);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    cMouse(XP_MOUSE_MOVE, 35, 0);
    EXPECT_EQ(cRead(m_cRef).lGetValue(), -2250);
  }
}

TEST_F(CKnobTest, DoubleClickTogglesTheMuteOfMuteCapableObjectsOnly) {
  const CParamRef cMute = cRef(0, 0, 1);
  cMouse(XP_MOUSE_LBUTTONDBLCLK, 35, 35);
  EXPECT_EQ(cRead(cMute).ulGetValue(), 1u);
  EXPECT_TRUE(m_pcKnob->bIsMuted());
  cMouse(XP_MOUSE_LBUTTONDBLCLK, 35, 35);
  EXPECT_EQ(cRead(cMute).ulGetValue(), 0u);
  EXPECT_EQ(ulUndoCount(), 0u);

  m_pcKnob->vSetParamRef(cRef(0, 2, 0));  // object kind 2 has no mute
  cMouse(XP_MOUSE_LBUTTONDBLCLK, 35, 35);
  EXPECT_EQ(cRead(cRef(0, 2, 1)).ulGetParamType(), PARAM_GAIN);  // never written: the default
  EXPECT_EQ(m_pcDevice->cGetWrites().size(), 2u);
}

TEST_F(CKnobTest, MatchingAndChangeRectangles) {
  struct SCase {
    CParamRef cKnob, cChanged;
    bool bMatch;
  };
  const SCase asCases[] = {
      {cRef(0, 0, 0), cRef(0, 0, 5), true},     // any parameter of a mute-capable object
      {cRef(0, 0, 0, 3), cRef(0, 0, 1, 7), true},  // the index is not compared
      {cRef(0, 0, 1), cRef(0, 0, 0), true},
      {cRef(0, 0, 2), cRef(0, 0, 2), false},    // parameter 2 of such an object matches nothing
      {cRef(0, 0, 0), cRef(1, 0, 0), false},
      {cRef(0, 0, 0, 0, 1), cRef(0, 0, 0, 0, 2), false},  // the sub-channel is
      {cRef(0, 2, 3), cRef(0, 2, 3), true},     // other kinds: all six words
      {cRef(0, 2, 3), cRef(0, 2, 4), false},
      {cRef(0, 13, 0), cRef(0, 13, 9), true},
  };
  for (const SCase& s : asCases) {
    m_pcKnob->vSetParamRef(s.cKnob);
    EXPECT_EQ(m_pcKnob->bIsControlParam(CParam::cMakeGain(s.cChanged, 0)), s.bMatch)
        << s.cKnob.ulGetObject() << "/" << s.cKnob.ulGetParameter();
  }
  EXPECT_EQ(m_pcKnob->rcOnParamChanged(CParam()), m_pcKnob->m_rcControl);
  EXPECT_TRUE(m_pcKnob->rcOnMouseEnter().bIsNull());
  EXPECT_FALSE(m_pcKnob->m_bMouseOver);
  m_pcKnob->vSetVisible(false);
  EXPECT_TRUE(m_pcKnob->rcOnParamChanged(CParam()).bIsNull());
}

class CFaderTest : public CControlsTest {
 protected:
  void SetUp() override {
    CControlsTest::SetUp();
    m_cRef = cRef(0, 2, 0);
    vPutGain(m_cRef, 0);
    m_pcFader = pcAdd(new CFaderControl(m_pcPanel.get(), CXPRect(20, 10, 30, 110), nullptr, m_cRef, 0, 1500, -3000));
    // As for the knob: straight strokes here, the cache checked on its own.
    m_pcFader->m_bCacheLayers = false;
  }
  CXPRecordingGraphicsContext cDraw() { return cDrawControl(m_pcFader, m_pcFader->rcGetUpdateRect()); }
  CParamRef m_cRef;
  CFaderControl* m_pcFader = nullptr;
};

TEST_F(CFaderTest, CapRectangleByValue) {
  struct SCase {
    LONG32 lValue;
    CXPRect rcCap;
  };
  // 100 tall, 10 wide: a 20-unit cap and 80 units of travel.
  const SCase asCases[] = {
      {1500, {20, 10, 30, 30}}, {-3000, {20, 90, 30, 110}}, {0, {20, 37, 30, 57}},  // 53 = int(80 * 3000 / 4500)
      {3000, {20, -16, 30, 4}},  // beyond the range: beyond the control
  };
  for (const SCase& s : asCases) {
    vPutGain(m_cRef, s.lValue);
    EXPECT_EQ(m_pcFader->rcGetKnobRect(), s.rcCap) << s.lValue;
  }
  CTestImageLoader cLoader;
  cLoader.vAddNamed("cap", cMakeSolidPixels(10, 30, 0xFF808080));
  CXPImage cImage("cap");
  m_pcFader->m_pcCapImage = &cImage;
  vPutGain(m_cRef, 0);
  EXPECT_EQ(m_pcFader->rcGetKnobRect(), CXPRect(20, 34, 30, 64));  // int(70 * 2 / 3) = 46
  CXPRecordingGraphicsContext c = cDraw();
  ASSERT_EQ(c.ulCount(XP_OP_DRAW_IMAGE), 1u);
  EXPECT_EQ(c.vecFind(XP_OP_DRAW_IMAGE)[0]->m_dY, 34);
  m_pcFader->m_pcCapImage = nullptr;
}

TEST_F(CFaderTest, ScaleLabelsSlotShadowAndCap) {
  CXPRecordingGraphicsContext c = cDraw();
  std::vector<std::string> cLabels;
  for (const CXPDrawOp* pc : c.vecFind(XP_OP_DRAW_TEXT)) cLabels.push_back(pc->m_strText.strGetString());
  EXPECT_EQ(cLabels, (std::vector<std::string>{"15", "10", "5", "0", "-5", "-10", "-15", "-20", "-25", "-30"}));
  const CXPDrawOp* pcFirst = c.vecFind(XP_OP_DRAW_TEXT)[0];
  EXPECT_EQ(pcFirst->m_rc, CXPRect(31, 15, 71, 25));  // right of the control, centred on the tick at y 20
  EXPECT_EQ(pcFirst->m_ulAlign, 0x21u);
  EXPECT_EQ(pcFirst->m_strFace, "Arial");
  EXPECT_EQ(pcFirst->m_lSize, 8);

  // Majors across the width at T + int(i * 80 / 9) + 0.5, T = 20; the slot
  // down the middle from T to B = 100.
  std::vector<SLine> cStrokes = cLines(c);
  EXPECT_EQ(cStrokes[0].y0, 20.5);
  EXPECT_EQ(cStrokes[0].x0, 20.5);
  EXPECT_EQ(cStrokes[0].x1, 30.5);
  const SLine& sSlot = cStrokes.back();
  EXPECT_EQ(sSlot.x0, 25.5);
  EXPECT_EQ(sSlot.y0, 20.5);
  EXPECT_EQ(sSlot.y1, 100.5);
  ULONG32 ulMajors = 0, ulMinors = 0;
  for (const SLine& l : cStrokes) {
    if (l.x0 == 20.5 && l.x1 == 30.5) ++ulMajors;
    if (l.x0 == 22.5 && l.x1 == 28.0) ++ulMinors;  // the middle half: 20 + 10 / 4 + 0.5 to 30 - 2.5 + 0.5
  }
  EXPECT_EQ(ulMajors, 10u);
  EXPECT_EQ(ulMinors, 9u * 4u);

  std::vector<const CXPDrawOp*> cShadows = c.vecFind(XP_OP_FILL_ROUNDED_RECT_COLOUR, true);
  ASSERT_EQ(cShadows.size(), 2u);
  EXPECT_EQ(cShadows[0]->m_rc, CXPRect(21, 38, 30, 58));
  EXPECT_EQ(cShadows[1]->m_rc, CXPRect(22, 39, 31, 59));
  EXPECT_EQ(cShadows[0]->m_cColour, CXPColour(64, 0, 0, 0));

  auto cStops = [](const CXPRecordingGraphicsContext& cc) {
    std::vector<CXPContextColour> v;
    for (const auto& s : cc.vecFind(XP_OP_LINEAR_GRADIENT).at(0)->m_cGradient.vecGetStops()) v.push_back(s.m_cColour);
    return v;
  };
  const CXPContextColour cLight(198 / 255.0, 70 / 255.0, 70 / 255.0, 1), cBase(128 / 255.0, 0, 0, 1),
      cPale(1, 130 / 255.0, 130 / 255.0, 1);
  EXPECT_EQ(cStops(c), (std::vector<CXPContextColour>{cLight, cBase, cLight}));
  EXPECT_EQ(c.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR), 0u);
  m_pcFader->rcOnMouseEnter();
  c = cDraw();
  EXPECT_EQ(cStops(c), (std::vector<CXPContextColour>{cPale, cLight, cPale}));
  EXPECT_EQ(c.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR), 1u);
  EXPECT_EQ(m_pcFader->rcOnMouseLeave(), CXPRect(20, 10, 33, 113));

  m_pcFader->m_ulStyle = FADER_STYLE_NO_LABELS;
  c = cDraw();
  EXPECT_EQ(c.ulCount(XP_OP_DRAW_TEXT), 0u);
  EXPECT_EQ(cLines(c).size(), cStrokes.size());

  m_pcDevice->vSetHidden(m_cRef, true);
  EXPECT_TRUE(cDraw().vecGetOps().empty());
}

TEST_F(CFaderTest, LabelsOfTheTwelveDecibelRangeAreRoundedEachFromItsOwnPlace) {
  m_pcFader->m_lMax = 1200;
  m_pcFader->m_lMin = -1200;
  const CXPRecordingGraphicsContext c = cDraw();
  std::vector<std::string> cLabels;
  for (const CXPDrawOp* pc : c.vecFind(XP_OP_DRAW_TEXT)) cLabels.push_back(pc->m_strText.strGetString());
  EXPECT_EQ(cLabels, (std::vector<std::string>{"12", "9", "7", "4", "1", "-1", "-4", "-7", "-9", "-12"}));
}

// The scale with its labels and the slot, and the cap with its shadow, go
// through an off-screen image each, as the knob's layers do.
TEST_F(CFaderTest, CachedLayersPaintWhatTheStraightPaintDoes) {
  CTestImageLoader cLoader;
  cLoader.vAddNamed("cap", cMakeSolidPixels(10, 30, 0xFF808080));
  CXPImage cImage("cap");
  auto vExpectSame = [&](const char* pchWhat, ULONG32 ulLayers) {
    SCOPED_TRACE(pchWhat);
    m_pcFader->m_bCacheLayers = false;
    const std::vector<std::string> cStraight = cPainted(cDraw().vecGetOps());
    m_pcFader->m_bCacheLayers = true;
    const CXPRecordingGraphicsContext c = cDraw();
    EXPECT_EQ(c.ulCount(XP_OP_DRAW_OFFSCREEN), ulLayers);
    vExpectSamePaint(cPainted(c.vecGetOps()), cStraight);
    vExpectLayersHoldTheirPaint(c);
  };
  vExpectSame("plain", 2);
  m_pcFader->rcOnMouseEnter();
  vExpectSame("under the mouse", 2);
  m_pcFader->rcOnMouseLeave();
  m_pcFader->m_ulStyle = FADER_STYLE_NO_LABELS;
  vExpectSame("without labels", 2);
  m_pcFader->m_ulStyle = 0;
  m_pcFader->m_bShowSlot = false;
  vExpectSame("without the slot", 2);
  m_pcFader->m_bShowScale = false;
  vExpectSame("with neither", 1);
  m_pcFader->m_bShowScale = m_pcFader->m_bShowSlot = true;
  m_pcFader->m_pcCapImage = &cImage;
  vExpectSame("with a cap image", 2);
  m_pcFader->m_pcCapImage = nullptr;

  m_pcFader->m_bCacheLayers = true;
  cDraw();
  struct SCase {
    const char* pchWhat;
    std::function<void()> fnChange;
    ULONG32 ulNewImages;
  };
  const SCase asCases[] = {
      {"nothing", [] {}, 0},
      {"the value", [&] { vPutGain(m_cRef, -1000); }, 1},
      {"the mouse", [&] { m_pcFader->rcOnMouseEnter(); }, 1},
      {"the labels", [&] { m_pcFader->m_ulStyle = FADER_STYLE_NO_LABELS; }, 1},
      {"the scale's colour", [&] { m_pcFader->m_cScaleColour = CXPColour(255, 0, 255, 0); }, 1},
      {"the range", [&] { m_pcFader->m_lMax = 1200; }, 2},  // the cap moves too
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchWhat);
    s.fnChange();
    EXPECT_EQ(cDraw().ulCount(XP_OP_CREATE_OFFSCREEN), s.ulNewImages);
  }
}

TEST_F(CFaderTest, DragMapsTheCapCentreIntoTheRangeWithOneUndoRecord) {
  struct SCase {
    LONG32 lMoveY;
    LONG32 lExpected;
  };
  const SCase asCases[] = {{20, 1500}, {100, -3000}, {60, -750}, {-300, 1500}, {400, -3000}};
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.lMoveY);
    vPutGain(m_cRef, 0);  // cap {20, 37, 30, 57}; grabbed 10 below its top
    const ULONG32 ulUndo = ulUndoCount();
    EXPECT_EQ(cMouse(XP_MOUSE_LBUTTONDOWN, 25, 47), (std::vector<CXPRect>{CXPRect(20, 10, 33, 113)}));
    EXPECT_EQ(m_pcFader->m_ptGrab, CXPPoint(5, 10));
    cMouse(XP_MOUSE_MOVE, 25, s.lMoveY);
    cMouse(XP_MOUSE_MOVE, 25, s.lMoveY);
    EXPECT_EQ(cRead(m_cRef).lGetValue(), s.lExpected);
    EXPECT_EQ(ulUndoCount(), ulUndo + 1);
    m_pcDevice->vClearWrites();
    cMouse(XP_MOUSE_LBUTTONUP, 900, 900);
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    EXPECT_TRUE(m_pcDevice->cGetWrites().empty());
  }
}

TEST_F(CFaderTest, ClicksBesideTheCapStepOneDecibelWithoutUndo) {
  struct SCase {
    LONG32 lY;
    LONG32 lExpected;
  };
  // Cap {20, 37, 30, 57} at 0 dB: its centre line is y 47. The points lie
  // just left of the cap (the cap spans the control's width, so only a
  // direct call reaches its centre line beside it).
  const SCase asCases[] = {{20, 100}, {47, 100}, {48, -100}, {109, -100}};
  for (const SCase& s : asCases) {
    vPutGain(m_cRef, 0);
    std::vector<CXPRect> cRects;
    m_pcFader->vOnMouse(XP_MOUSE_LBUTTONDOWN, CXPPoint(19, s.lY), 0, cRects, 0);
    EXPECT_EQ(cRead(m_cRef).lGetValue(), s.lExpected) << s.lY;
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
  }
  vPutGain(m_cRef, 1500);  // each click steps again
  cMouse(XP_MOUSE_LBUTTONDOWN, 25, 100);
  cMouse(XP_MOUSE_LBUTTONDOWN, 25, 100);
  EXPECT_EQ(cRead(m_cRef).lGetValue(), 1300);
  EXPECT_EQ(ulUndoCount(), 0u);

  // Not a gain: the fader draws, captures on the cap, and writes nothing.
  vPut(m_cRef, 5, PARAM_MULTI);
  m_pcFader->m_lMax = 10;
  m_pcFader->m_lMin = 0;
  const CXPRect K = m_pcFader->rcGetKnobRect();
  cMouse(XP_MOUSE_LBUTTONDOWN, 25, K.bottom + 5);
  cMouse(XP_MOUSE_LBUTTONDOWN, 25, K.top + 1);
  EXPECT_EQ(m_pcPanel->m_pcCaptureControl, m_pcFader);
  cMouse(XP_MOUSE_MOVE, 25, 10);
  cMouse(XP_MOUSE_LBUTTONUP, 25, 10);
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 5u);
  EXPECT_EQ(ulUndoCount(), 0u);

  m_pcDevice->vSetEnabled(m_cRef, false);
  cMouse(XP_MOUSE_LBUTTONDOWN, 25, K.top + 1);
  EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
}

}  // namespace
}  // namespace vantor_test
