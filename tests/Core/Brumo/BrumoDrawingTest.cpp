// A Brumo device in the racks and the system monitor, through the recording
// context: the rack item per brand group, the status lamp and update sign,
// the strip's frames and scale, and the twelve meter bars with their lamps.
// Then the panel's background layer: the meter-only repaints that skip it,
// and what each page paints under its controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

#include "BrumoPanelFixture.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/XPRecordingGraphics.h"
#include "support/MeterBarOps.h"
#include "support/RecordingPlatform.h"
#include "support/TestImages.h"
#include "support/XPPrinters.h"

namespace vantor_test {
namespace {

// A device whose output-meter ceilings and firmware answer are the test's,
// so the drawing is seen apart from the parameter reading.
class CDrawnBrumo : public CBrumoDevice {
 public:
  CDrawnBrumo(CCore* pcCore, ULONG32 ulType) : CBrumoDevice(pcCore, ulType, 7, "Front Fill", CXPMACAddress()) {}
  CParam cGetParameter(CParamRef r) override {
    if (r.ulGetObject() == BRUMO_OBJ_LEVEL_METER && r.ulGetParameter() == 1) return CParam::cMakeGain(r, m_lCeiling);
    return CParam();
  }
  bool bFirmwareUpdateAvailable() override { return m_bUpdate; }
  void vSetConnected(bool b) { m_bConnected = b; }
  void vSetMeter(ULONG32 c, LONG32 lLevel) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cCurrentSettings.m_cLevelMeter[c].m_lLevel = lLevel;
  }
  void vSetMute(ULONG32 c) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cCurrentSettings.m_cGain[c].m_ucFlags |= 0x01;
  }
  void vSetLimiterMeter(ULONG32 o, LONG32 l) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cCurrentSettings.m_cLimiterMeter[o].m_lLevel = l;
  }
  LONG32 m_lCeiling = 0;
  bool m_bUpdate = false;
};

const CXPContextColour kRed(1.0, 0.0, 0.0, 1.0), kGreen(0.0, 0.9, 0.0, 1.0), kDark(0.2, 0.2, 0.2, 1.0);

class BrumoDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vRegisterBrumoFamily();
    for (const char* pch : {"BrumoLogo", "BrumoLogoTrelis", "BrumoLogoSendra", "BrumoLogoVardel", "BrumoLogoWendel", "BrumoLogoGrelt"})
      m_cImages.vAddNamed(pch, cMakeSolidPixels(120, 40, 0xFF808080u));
    m_cImages.vAddNamed("WarningIcon", cMakeSolidPixels(16, 16, 0xFFFFFF00u));
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
  }
  void TearDown() override {
    m_cDevices.clear();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
  }
  CDrawnBrumo* pcMake(ULONG32 ulType) {
    m_cDevices.push_back(std::make_unique<CDrawnBrumo>(m_pcCore.get(), ulType));
    return m_cDevices.back().get();
  }
  static CXPRecordingGraphicsContext cRack(CDrawnBrumo* pc) {
    CXPRecordingGraphicsContext c;
    CXPRect rc(0, 0, 300, 40);
    EXPECT_EQ(40u, pc->ulDrawRackDeviceQuartzMac(&c, &rc));
    return c;
  }
  static CXPRecordingGraphicsContext cMeters(CDrawnBrumo* pc, CXPRect* prcUnion = nullptr) {
    CXPRecordingGraphicsContext c;
    const CXPRect rc = pc->rcDrawSystemMetersOnlyQuartzMac(&c, CXPRect(100, 50, 302, 190));
    if (prcUnion) *prcUnion = rc;
    return c;
  }

  CTestImageLoader m_cImages{true};
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  std::vector<std::unique_ptr<CDrawnBrumo>> m_cDevices;
};

TEST_F(BrumoDrawingTest, SizesWithoutAContext) {
  CDrawnBrumo* pc = pcMake(301);
  EXPECT_EQ(40u, pc->ulDrawRackDeviceQuartzMac(nullptr, nullptr));
  CXPRect rc(0, 0, 300, 40);
  EXPECT_EQ(40u, pc->ulDrawRackDeviceQuartzMac(nullptr, &rc));
  EXPECT_EQ(202u, pc->ulDrawSystemMetersQuartzMac(nullptr, false, CXPRect()));
}

TEST_F(BrumoDrawingTest, OfflineStripShowsTheRedFrameTheScaleAndTwelveDarkBars) {
  CDrawnBrumo* pc = pcMake(301);
  CXPRecordingGraphicsContext c;
  EXPECT_EQ(202u, pc->ulDrawSystemMetersQuartzMac(&c, false, CXPRect(10, 20, 10, 20)));
  const auto cFrames = c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true);
  ASSERT_EQ(2u, cFrames.size());
  EXPECT_EQ(CXPRect(15, 25, 202, 150), cFrames[0]->m_rc);
  EXPECT_EQ(CXPColour(255, 160, 0, 0), cFrames[0]->m_cColour);
  EXPECT_EQ(4u, cFrames[0]->m_ulLineWidth);
  EXPECT_EQ(CXPRect(11, 21, 206, 154), cFrames[1]->m_rc);
  for (const char* pch : {"0", "-10", "-20", "-30", "-40", "Front Fill"}) EXPECT_TRUE(c.pcFindDrawText(pch)) << pch;
  // The -40 mark sits at the bottom of the 84-unit scale: y 20 + 102.
  const auto cLines = c.vecFind(XP_OP_STROKE_PATH, true);
  ASSERT_EQ(5u, cLines.size());
  std::vector<double> vecPoints;
  for (const CXPDrawOp& op : cLines[4]->m_vecPath)
    if (op.m_eKind == XP_OP_MOVE_TO || op.m_eKind == XP_OP_LINE_TO) vecPoints.insert(vecPoints.end(), {op.m_dX, op.m_dY});
  EXPECT_EQ((std::vector<double>{178, 122, 181, 122}), vecPoints);
  // Unconnected: every bar empty, lamps dark (an input shows -60, an output
  // -200, neither above the signal lamp's -60).
  EXPECT_EQ(0u, c.ulCount(XP_OP_LINEAR_GRADIENT, true));
  CXPRecordingGraphicsContext cOnly;
  pc->rcDrawSystemMetersOnlyQuartzMac(&cOnly, CXPRect(10, 20, 212, 160));
  const std::vector<SBar> v = cBars(cOnly);
  ASSERT_EQ(12u, v.size());
  for (const SBar& s : v) {
    EXPECT_EQ(84.0, s.dUnlit);
    EXPECT_EQ(kDark, s.cSignal);
    EXPECT_EQ(kDark, s.cPeak);
  }
  // Connected: the green frame.
  pc->vSetConnected(true);
  CXPRecordingGraphicsContext cOnline;
  pc->ulDrawSystemMetersQuartzMac(&cOnline, false, CXPRect());
  EXPECT_EQ(CXPColour(255, 0, 160, 0), cOnline.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true)[0]->m_cColour);
  // Meters only: no frame, no scale, no name.
  CXPRecordingGraphicsContext cBarsOnly;
  pc->ulDrawSystemMetersQuartzMac(&cBarsOnly, true, CXPRect());
  EXPECT_EQ(0u, cBarsOnly.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true));
  EXPECT_EQ(0u, cBarsOnly.ulCount(XP_OP_DRAW_TEXT, true));
}

TEST_F(BrumoDrawingTest, MeterBarCases) {
  CDrawnBrumo* pc = pcMake(301);
  // One bar from 10 to 110: the bar proper 18 .. 102 (84 high).
  struct SCase {
    const char* pchName;
    bool bPeak, bMuted;
    float fLevel, fMax, fMin;
    double dUnlit;  // 0: no unlit fill
    bool bLit;
    CXPContextColour cSignal, cPeak;
  };
  const SCase as[] = {
      {"-20 of 0..-40", false, false, -20.0f, 0.0f, -40.0f, 42.0, true, kGreen, kDark},
      {"unlit part truncated to whole units", false, false, -13.0f, 0.0f, -40.0f, 27.0, true, kGreen, kDark},
      {"-0.5 dB: full bar, peak", true, false, -0.5f, 0.0f, -40.0f, 0.0, true, kGreen, kRed},
      {"muted input at -60: empty, red peak", false, true, -60.0f, 0.0f, -40.0f, 84.0, false, kDark, kRed},
      {"output at its ceiling", false, false, -6.0f, -6.0f, -46.0f, 0.0, true, kGreen, kDark},
      {"output below its scale", false, false, -200.0f, 0.0f, -40.0f, 84.0, false, kDark, kDark},
      {"scale without height", false, false, 0.0f, 0.0f, 0.0f, 84.0, false, kGreen, kDark},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.pchName);
    CXPRecordingGraphicsContext c;
    EXPECT_EQ(CXPRect(30, 10, 38, 110),
              pc->vDrawMeterBar(&c, CXPRect(30, 10, 99, 110), s.bPeak, s.bMuted, s.fLevel, s.fMax, s.fMin));
    const std::vector<SBar> v = cBars(c);
    ASSERT_EQ(1u, v.size());
    EXPECT_EQ(s.dUnlit, v[0].dUnlit);
    EXPECT_EQ(s.bLit ? 1u : 0u, c.ulCount(XP_OP_LINEAR_GRADIENT, true));
    EXPECT_EQ(s.cSignal, v[0].cSignal);
    EXPECT_EQ(s.cPeak, v[0].cPeak);
  }
}

TEST_F(BrumoDrawingTest, ConnectedBarsFollowLevelsMutesLimitersAndCeilings) {
  CDrawnBrumo* pc = pcMake(301);
  pc->vSetConnected(true);
  pc->m_lCeiling = -600;      // every output's scale tops out at -6 dB
  pc->vSetMeter(0, -50);      // A at -0.5: full, peak
  pc->vSetMeter(1, -2000);    // B at -20, muted: empty, peak
  pc->vSetMute(1);
  pc->vSetMeter(2, -2000);    // C at -20: half
  pc->vSetMeter(4, -300);     // output 1 above its ceiling: full, held at it
  pc->vSetMeter(5, -2600);    // output 2 at 20 dB under its ceiling: half
  pc->vSetMeter(6, -4000);    // output 3 limiting by 0.6 dB: full and peak whatever its level
  pc->vSetLimiterMeter(2, -60);
  pc->vSetMeter(7, -4000);    // output 4 limiting by 0.5 dB: follows its level
  pc->vSetLimiterMeter(3, -50);
  CXPRect rcUnion;
  const CXPRecordingGraphicsContext c = cMeters(pc, &rcUnion);
  // Inputs at 20, 32, 44, 56 and outputs at 76 .. 160 of the strip: the
  // union of the twelve bars, and nothing else is drawn.
  EXPECT_EQ(CXPRect(120, 60, 268, 160), rcUnion);
  EXPECT_EQ(0u, c.ulCount(XP_OP_DRAW_TEXT, true));
  const std::vector<SBar> v = cBars(c);
  ASSERT_EQ(12u, v.size());
  EXPECT_EQ(0.0, v[0].dUnlit);
  EXPECT_EQ(kRed, v[0].cPeak);
  EXPECT_EQ(84.0, v[1].dUnlit);
  EXPECT_EQ(kRed, v[1].cPeak);
  EXPECT_EQ(42.0, v[2].dUnlit);
  EXPECT_EQ(kDark, v[2].cPeak);
  EXPECT_EQ(0.0, v[4].dUnlit);
  EXPECT_EQ(kDark, v[4].cPeak);
  EXPECT_EQ(42.0, v[5].dUnlit);
  EXPECT_EQ(0.0, v[6].dUnlit);
  EXPECT_EQ(kRed, v[6].cPeak);
  EXPECT_EQ(71.0, v[7].dUnlit);  // 34 of 40 dB under the ceiling: int(71.4)
  EXPECT_EQ(kDark, v[7].cPeak);
  // The first bar's parts: peak lamp at the top, signal lamp at the bottom.
  const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
  EXPECT_EQ(120.0, cFills[0]->m_dX);
  EXPECT_EQ(156.0, cFills[0]->m_dY);  // signal lamp 160 - 4
  EXPECT_EQ(60.0, cFills[1]->m_dY);   // peak lamp at the top
}

TEST_F(BrumoDrawingTest, RackItemOfEachBrandGroup) {
  struct SCase {
    ULONG32 ulType;
    bool bBackground;
    double dOuter, dMiddle;  // red of the gradient's outer and middle stops
    CXPRect rcLogo;          // the 120 x 40 logo in the 300 x 40 item
    CXPColour cModel;
    const char* pchModel;
  };
  const CXPColour cGrey(255, 200, 200, 200), cOwn(255, 0, 156, 190);
  const SCase as[] = {
      {301, true, 0.2, 0.27, CXPRect(5, 8, 125, 48), cOwn, "BR-48"},
      {302, false, 0, 0, CXPRect(5, 8, 125, 48), cOwn, "BR-48S"},
      {240, true, 0.08, 0.16, CXPRect(5, 8, 125, 48), cGrey, "WD-48"},
      {241, true, 0.08, 0.16, CXPRect(5, 8, 65, 28), cGrey, "VD-48"},
      {235, true, 0.08, 0.16, CXPRect(5, 8, 65, 28), cGrey, "GX-48"},
      {303, true, 0.08, 0.16, CXPRect(5, 8, 65, 28), cGrey, "SX-48"},
      // Half the item high; its right edge leaves out the margin.
      {305, true, 0.39, 0.51, CXPRect(5, 10, 60, 30), cGrey, "TP-48D"},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.ulType);
    CDrawnBrumo* pc = pcMake(s.ulType);
    const CXPRecordingGraphicsContext c = cRack(pc);
    const auto cGradients = c.vecFind(XP_OP_LINEAR_GRADIENT, true);
    EXPECT_EQ(s.bBackground ? 1u : 0u, cGradients.size());
    EXPECT_EQ(s.bBackground ? 1u : 0u, c.ulCount(XP_OP_STROKE_RECT, true));
    if (s.bBackground && cGradients.size() == 1) {
      const auto& vecStops = cGradients[0]->m_cGradient.vecGetStops();
      ASSERT_EQ(3u, vecStops.size());
      EXPECT_DOUBLE_EQ(s.dOuter, vecStops[0].m_cColour.m_dRed);
      EXPECT_DOUBLE_EQ(s.dMiddle, vecStops[1].m_cColour.m_dRed);
      EXPECT_DOUBLE_EQ(s.dOuter, vecStops[2].m_cColour.m_dRed);
      EXPECT_DOUBLE_EQ(0.0, cGradients[0]->m_dY);
      EXPECT_DOUBLE_EQ(40.0, cGradients[0]->m_dY2);
      // The Trelis group's clip is one unit narrower.
      EXPECT_DOUBLE_EQ(s.ulType == 305 ? 299.0 : 300.0, cGradients[0]->m_dClipRight);
    }
    const auto cImages = c.vecFind(XP_OP_DRAW_IMAGE, true);
    ASSERT_EQ(1u, cImages.size());
    EXPECT_EQ(s.rcLogo, CXPRect(static_cast<LONG32>(cImages[0]->m_dX), static_cast<LONG32>(cImages[0]->m_dY),
                                static_cast<LONG32>(cImages[0]->m_dX + cImages[0]->m_dWidth),
                                static_cast<LONG32>(cImages[0]->m_dY + cImages[0]->m_dHeight)));
    const CXPDrawOp* pcName = c.pcFindDrawText("Front Fill");
    const CXPDrawOp* pcModel = c.pcFindDrawText(s.pchModel);
    ASSERT_TRUE(pcName && pcModel);
    EXPECT_EQ(CXPRect(s.rcLogo.right + 5, 0, 295, 20), pcName->m_rc);
    EXPECT_EQ(CXPRect(s.rcLogo.right + 6, 22, 296, 42), pcModel->m_rc);
    EXPECT_EQ(cGrey, pcName->m_cColour);
    EXPECT_EQ(s.cModel, pcModel->m_cColour);
  }
}

TEST_F(BrumoDrawingTest, StatusLampAndUpdateSign) {
  struct SCase {
    bool bConnected, bUpdate;
    CXPContextColour cLamp;
    bool bSign;
  };
  const SCase as[] = {{false, false, CXPContextColour(1, 0, 0, 1), false},
                      {false, true, CXPContextColour(1, 0, 0, 1), false},
                      {true, false, CXPContextColour(0, 1, 0, 1), false},
                      {true, true, CXPContextColour(1, 1, 0, 1), true}};
  for (const SCase& s : as) {
    SCOPED_TRACE(std::to_string(s.bConnected) + std::to_string(s.bUpdate));
    CDrawnBrumo* pc = pcMake(302);  // no background: the logo and the sign are the only images
    pc->vSetConnected(s.bConnected);
    pc->m_bUpdate = s.bUpdate;
    const CXPRecordingGraphicsContext c = cRack(pc);
    const auto cLamps = c.vecFind(XP_OP_RADIAL_GRADIENT);
    ASSERT_EQ(1u, cLamps.size());
    EXPECT_EQ(s.cLamp, cLamps[0]->m_cGradient.vecGetStops()[0].m_cColour);
    EXPECT_DOUBLE_EQ(285.0, cLamps[0]->m_dX);  // lamp {280, 25, 290, 35}
    EXPECT_DOUBLE_EQ(30.0, cLamps[0]->m_dY);
    const auto cImages = c.vecFind(XP_OP_DRAW_IMAGE, true);
    ASSERT_EQ(s.bSign ? 2u : 1u, cImages.size());
    if (s.bSign) {
      EXPECT_DOUBLE_EQ(262.0, cImages[1]->m_dX);  // 2 left of the lamp, 16 wide
      EXPECT_DOUBLE_EQ(24.0, cImages[1]->m_dY);
      EXPECT_DOUBLE_EQ(15.0, cImages[1]->m_dHeight);
    }
  }
}


// --- the panel's background layer ---

class BrumoPanelDrawTest : public CBrumoPanelFixture {
 protected:
  CXPRecordingGraphicsContext cPaint(const CXPRect& rcDirty) {
    CXPRecordingGraphicsContext c(840, 700);
    m_pcPanel->vDrawQuartzMac(&c, rcDirty);
    return c;
  }
  CXPRecordingGraphicsContext cBackground(const CXPRect& rcDirty) {
    CXPRecordingGraphicsContext c(840, 700);
    m_pcPanel->vDrawBackgroundQuartzMac(&c, rcDirty);
    return c;
  }
  void vShow(ULONG32 ulPage, ULONG32 ulChannel = 0) {
    m_pcPanel->vSetActivePage(ulPage);
    m_pcPanel->vSetActiveChannel(ulChannel);
    m_pcPanel->vOnSize(CXPRect(0, 0, 840, 700));
  }
  static std::vector<std::string> cTexts(const CXPRecordingGraphicsContext& c) {
    std::vector<std::string> v;
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_DRAW_TEXT, true)) v.push_back(pc->m_strText.strRef());
    return v;
  }
  static ULONG32 ulTimes(const std::vector<std::string>& v, const std::string& str) {
    return static_cast<ULONG32>(std::count(v.begin(), v.end(), str));
  }
};

TEST_F(BrumoPanelDrawTest, AMeterOrGraphRepaintSkipsTheBackgroundAndOneUnitMoreDoesNot) {
  CBrumoControlPanel* p = m_pcPanel;
  struct SCase {
    const char* pchName;
    ULONG32 ulPage;
    CBaseControl* pc;
    bool bValueRect;
  };
  const SCase as[] = {
      {"level meter", BRUMO_VIEW_ROUTING, p->m_pcMeter[0], false},
      {"output level meter", BRUMO_VIEW_ROUTING, p->m_pcMeter[11], false},
      {"limiter reduction", BRUMO_VIEW_ROUTING, p->m_pcLimiterGRMeter[7], false},
      {"monitor reduction on page 0", BRUMO_VIEW_ROUTING, p->m_pcMonitorGRMeter[0], false},
      {"compressor graph", BRUMO_VIEW_ROUTING, p->m_pcCompGraph[3], false},
      {"monitor meter", BRUMO_VIEW_MONITOR, p->m_pcMonitorMeter[5], false},
      {"monitor reduction", BRUMO_VIEW_MONITOR, p->m_pcMonitorGRMeter[2], false},
      {"PEQ graph", BRUMO_VIEW_EQ, p->m_pcPEQGraph[0], false},
      {"DEQ graph", BRUMO_VIEW_DEQ, p->m_pcDEQGraph, false},
      {"DEQ graph's values", BRUMO_VIEW_DEQ, p->m_pcDEQGraph, true},
      {"GEQ graph", BRUMO_VIEW_GEQ, p->m_pcGEQGraph, false},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.pchName);
    vShow(s.ulPage);
    const CXPRect rc = s.bValueRect ? s.pc->rcGetValueRect() : s.pc->rcGetRect();
    ASSERT_FALSE(rc.bIsEmpty());
    EXPECT_EQ(0u, cBackground(rc).ulCount(XP_OP_FILL_RECT));
    const CXPRecordingGraphicsContext c = cBackground(CXPRect(rc.left - 1, rc.top, rc.right, rc.bottom));
    const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
    ASSERT_FALSE(cFills.empty());
    EXPECT_DOUBLE_EQ(rc.left - 1, cFills[0]->m_dX);  // the panel colour over the dirty rectangle
    EXPECT_DOUBLE_EQ(rc.lGetWidth() + 1, cFills[0]->m_dWidth);
  }
  // A meter's rectangle on a page that does not show it paints the layer.
  vShow(BRUMO_VIEW_MONITOR);
  EXPECT_NE(0u, cBackground(p->m_pcMeter[0]->rcGetRect()).ulCount(XP_OP_FILL_RECT));
  // An empty rectangle draws nothing at all.
  EXPECT_EQ(0u, cPaint(CXPRect(10, 10, 10, 300)).vecGetOps().size());
}

TEST_F(BrumoPanelDrawTest, RoutingPageStripsViewsAndLocks) {
  CBrumoControlPanel* p = m_pcPanel;
  vShow(BRUMO_VIEW_ROUTING);
  std::vector<std::string> v = cTexts(cBackground(CXPRect(0, 0, 840, 700)));
  EXPECT_EQ(4u, ulTimes(v, "Compressor"));
  EXPECT_EQ(4u, ulTimes(v, "Knee"));
  EXPECT_EQ(12u, ulTimes(v, "EQ"));
  EXPECT_EQ(12u, ulTimes(v, "Delay"));
  EXPECT_EQ(0u, ulTimes(v, "Limiter"));
  // The row letters of the matrix in each output strip, and the strip's own.
  EXPECT_EQ(9u, ulTimes(v, "A"));
  EXPECT_EQ(1u, ulTimes(v, "8"));
  // Four dark and eight light strips, each with its outline.
  const CXPRecordingGraphicsContext c = cBackground(CXPRect(0, 0, 840, 700));
  ULONG32 nDark = 0, nLight = 0, nOutlines = 0;
  for (const CXPDrawOp* pc : c.vecFind(XP_OP_FILL_ROUNDED_RECT_RGBA, true))
    if (pc->m_rc.top == 70 && pc->m_rc.bottom == 694) (pc->m_cColourArg.m_dRed < 0.5 ? nDark : nLight)++;
  for (const CXPDrawOp* pc : c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true))
    nOutlines += pc->m_rc.top == 70 && pc->m_cColour == CXPColour(255, 255, 255, 255) ? 1 : 0;
  EXPECT_EQ(4u, nDark);
  EXPECT_EQ(8u, nLight);
  EXPECT_EQ(12u, nOutlines);
  // The limiters view, with the compressor options hidden by a lock.
  p->vSetMatrixLimitersActive(BRUMO_VIEW_LIMITERS);
  vRestrict({9});
  v = cTexts(cBackground(CXPRect(0, 0, 840, 700)));
  EXPECT_EQ(4u, ulTimes(v, "Compressor"));
  EXPECT_EQ(0u, ulTimes(v, "Knee"));
  EXPECT_EQ(0u, ulTimes(v, "Ratio"));
  EXPECT_EQ(8u, ulTimes(v, "Limiter"));
  EXPECT_EQ(16u, ulTimes(v, "Clip"));
  EXPECT_EQ(1u, ulTimes(v, "A"));
  // The same bits without the restricted-panel mode hide nothing.
  vLock(m_pcDevice, BRUMO_LOCK_FRONT_PANEL_RECALL, {9});
  EXPECT_EQ(4u, ulTimes(cTexts(cBackground(CXPRect(0, 0, 840, 700))), "Knee"));
}

TEST_F(BrumoPanelDrawTest, GlobalMuteFrame) {
  m_pcCore->m_bGlobalMute = true;
  const CXPRecordingGraphicsContext c = cBackground(CXPRect(0, 0, 840, 700));
  const auto cFrames = c.vecFind(XP_OP_STROKE_RECT, true);
  ASSERT_EQ(1u, cFrames.size());
  EXPECT_EQ(CXPContextColour(1, 0, 0, 1), cFrames[0]->m_cStroke);
  EXPECT_DOUBLE_EQ(6.0, cFrames[0]->m_dLineWidth);
  EXPECT_DOUBLE_EQ(836.0, cFrames[0]->m_dWidth);
  m_pcCore->m_bGlobalMute = false;
  EXPECT_EQ(0u, cBackground(CXPRect(0, 0, 840, 700)).ulCount(XP_OP_STROKE_RECT, true));
}

TEST_F(BrumoPanelDrawTest, WhatEachOtherPagePaints) {
  struct SCase {
    const char* pchName;
    ULONG32 ulPage, ulChannel;
    bool bBandwidth;
    std::vector<std::pair<std::string, ULONG32>> vecTexts;  // text and how often
  };
  const SCase as[] = {
      {"EQ of an input", BRUMO_VIEW_EQ, 0, false,
       {{"HPF", 1}, {"LPF", 0}, {"8", 1}, {"Q", 8}, {"Frequency", 9}, {"Type", 9}, {"Inputs", 1}, {"Outputs", 1},
        {"Bypass All EQ", 1}}},
      {"EQ of an output, Q as bandwidth", BRUMO_VIEW_EQ, 4, true,
       {{"HPF", 1}, {"LPF", 1}, {"16", 1}, {"BW", 16}, {"Q", 0}, {"Freq", 18}, {"Type", 18}, {"Gain", 16}}},
      {"DEQ of an input", BRUMO_VIEW_DEQ, 1, false,
       {{"3", 1}, {"Max Effect", 3}, {"Filter", 3}, {"Mode", 3}, {"Inputs", 1}, {"Outputs", 0}}},
      {"DEQ of an output: the area box alone", BRUMO_VIEW_DEQ, 5, false, {{"Max Effect", 0}, {"Mode", 0}}},
      {"GEQ", BRUMO_VIEW_GEQ, 2, false, {{"12", 1}, {"0", 1}, {"-12", 1}, {"31", 1}, {"1k25", 1}, {"16k", 1}}},
      {"Presets", BRUMO_VIEW_PRESETS, 0, false, {{"Presets", 1}, {"Current Settings", 1}, {"Preset Library", 1}}},
      {"System", BRUMO_VIEW_SYSTEM, 0, false, {{"Information", 1}, {"Input / Output Mode", 1}, {"Outputs 7&8", 1}}},
      {"Monitor", BRUMO_VIEW_MONITOR, 0, false, {{"Limiter", 8}, {"Threshold", 8}, {"Compressor", 0}, {"8", 1}}},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.pchName);
    m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth = s.bBandwidth;
    vShow(s.ulPage, s.ulChannel);
    const std::vector<std::string> v = cTexts(cBackground(CXPRect(0, 0, 840, 700)));
    for (const auto& t : s.vecTexts) EXPECT_EQ(t.second, ulTimes(v, t.first)) << t.first;
  }
  // Sizes: the Presets page's captions at 12 also when one box is repainted.
  vShow(BRUMO_VIEW_PRESETS);
  const CXPRecordingGraphicsContext c = cBackground(CXPRect(412, 70, 834, 150));
  const CXPDrawOp* pc = c.pcFindDrawText("Current Settings");
  ASSERT_TRUE(pc);
  EXPECT_EQ(12, pc->m_lSize);
}

TEST_F(BrumoPanelDrawTest, SystemPageModeBoxFollowsThePairsAndTheLock) {
  vShow(BRUMO_VIEW_SYSTEM);
  EXPECT_EQ(1u, ulTimes(cTexts(cBackground(CXPRect(0, 0, 840, 700))), "Inputs A&B"));
  vRestrict({30});
  EXPECT_EQ(0u, ulTimes(cTexts(cBackground(CXPRect(0, 0, 840, 700))), "Input / Output Mode"));
  // Type 302 has no selectable pairs.
  CBrumoDevice* pc302 = pcAdd(302);
  m_pcPanel = pcPanel(pc302);
  vShow(BRUMO_VIEW_SYSTEM);
  EXPECT_EQ(0u, ulTimes(cTexts(cBackground(CXPRect(0, 0, 840, 700))), "Input / Output Mode"));
}

}  // namespace
}  // namespace vantor_test
