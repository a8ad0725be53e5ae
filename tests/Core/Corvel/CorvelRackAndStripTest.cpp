// A Corvel device in the racks and the system monitor, through the recording
// context: the sizes measured without a context, the scale, the bars of
// inputs and outputs (slots 8 and up on every type) with their lamps, the
// offline look, the three rack fronts and the status lamp with the update
// sign.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/XPRecordingGraphics.h"
#include "support/MeterBarOps.h"
#include "support/RecordingPlatform.h"
#include "support/TestImages.h"
#include "support/XPPrinters.h"

namespace vantor_test {
namespace {

// A device whose output limits (per output slot) and firmware answer are the
// test's, so the drawing is seen apart from the parameter reading.
class CDrawnCorvel : public CCorvelDevice {
 public:
  CDrawnCorvel(CCore* pcCore, ULONG32 ulType) : CCorvelDevice(pcCore, ulType, 7, "Centre Cluster", CXPMACAddress()) {}
  CParam cGetParameter(CParamRef r) override {
    if (r.ulGetObject() == CORVEL_OBJ_LEVEL_METER && r.ulGetParameter() == 1 && r.ulGetChannel() >= 8 &&
        r.ulGetChannel() < 16)
      return CParam::cMakeGain(r, m_alLimit[r.ulGetChannel() - 8]);
    return CParam();
  }
  bool bFirmwareUpdateAvailable() override { return m_bUpdate; }
  void vSetConnected(bool b) { m_bConnected = b; }
  void vSet(ULONG32 ulSlot, LONG32 lLevel, bool bMuted = false) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cProcObjs.m_cLevelMeter[ulSlot].m_lLevel = lLevel;
    if (bMuted) m_cProcObjs.m_cGain[ulSlot].m_ucFlags |= 0x01;
  }
  void vSetReduction(ULONG32 o, LONG32 l) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cProcObjs.m_cLimiterMeter[o].m_lLevel = l;
  }
  LONG32 m_alLimit[8] = {};
  bool m_bUpdate = false;
};

const CXPContextColour kRed(1.0, 0.0, 0.0, 1.0), kGreen(0.0, 0.9, 0.0, 1.0), kDark(0.2, 0.2, 0.2, 1.0);

class CorvelRackAndStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vRegisterCorvelFamily();
    m_cImages.vAddNamed("CorvelLogo", cMakeSolidPixels(60, 20, 0xFF808080u));
    m_cImages.vAddNamed("CorvelLogoTrelis", cMakeSolidPixels(120, 40, 0xFF808080u));
    m_cImages.vAddNamed("WarningIcon", cMakeSolidPixels(16, 16, 0xFFFFFF00u));
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
  }
  void TearDown() override {
    m_cDevices.clear();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
  }
  CDrawnCorvel* pcMake(ULONG32 ulType) {
    m_cDevices.push_back(std::make_unique<CDrawnCorvel>(m_pcCore.get(), ulType));
    return m_cDevices.back().get();
  }
  static CXPRecordingGraphicsContext cRack(CDrawnCorvel* pc) {
    CXPRecordingGraphicsContext c;
    CXPRect rc(0, 0, 300, 40);
    EXPECT_EQ(40u, pc->ulDrawRackDeviceQuartzMac(&c, &rc));
    return c;
  }
  static std::vector<SBar> cStripBars(CDrawnCorvel* pc, CXPRect* prcUnion = nullptr) {
    CXPRecordingGraphicsContext c;
    const CXPRect rc = pc->rcDrawSystemMetersOnlyQuartzMac(&c, CXPRect(100, 50, 350, 190));
    if (prcUnion) *prcUnion = rc;
    EXPECT_EQ(0u, c.ulCount(XP_OP_DRAW_TEXT, true));
    return cBars(c);
  }

  CTestImageLoader m_cImages{true};
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  std::vector<std::unique_ptr<CDrawnCorvel>> m_cDevices;
};

TEST_F(CorvelRackAndStripTest, WidthsAndScaleTicks) {
  struct SCase {
    ULONG32 ulType, ulWidth;
    double dTick;  // x of the scale's ticks from the strip's left
  };
  const SCase as[] = {{501, 250, 216}, {521, 202, 168}, {511, 202, 168}, {525, 202, 168}};
  for (const SCase& s : as) {
    SCOPED_TRACE(s.ulType);
    CDrawnCorvel* pc = pcMake(s.ulType);
    EXPECT_EQ(40u, pc->ulDrawRackDeviceQuartzMac(nullptr, nullptr));
    EXPECT_EQ(s.ulWidth, pc->ulDrawSystemMetersQuartzMac(nullptr, false, CXPRect(10, 20, 10, 20)));
    CXPRecordingGraphicsContext c;
    EXPECT_EQ(s.ulWidth, pc->ulDrawSystemMetersQuartzMac(&c, false, CXPRect(10, 20, 10, 20)));
    // Five ticks at 0 .. -40 dB of the bars, the labels from one unit right.
    const auto cLines = c.vecFind(XP_OP_STROKE_PATH, true);
    ASSERT_EQ(5u, cLines.size());
    for (size_t k = 0; k < 5; ++k) {
      std::vector<double> v;
      for (const CXPDrawOp& op : cLines[k]->m_vecPath)
        if (op.m_eKind == XP_OP_MOVE_TO || op.m_eKind == XP_OP_LINE_TO) v.insert(v.end(), {op.m_dX, op.m_dY});
      const double y = 20 + 18 + static_cast<int>(k * 10 / 40.0 * 84);
      EXPECT_EQ((std::vector<double>{10 + s.dTick, y, 13 + s.dTick, y}), v) << k;
    }
    const CXPDrawOp* pcLabel = c.pcFindDrawText("-40");
    ASSERT_TRUE(pcLabel);
    EXPECT_EQ(10 + static_cast<LONG32>(s.dTick) + 4, pcLabel->m_rc.left);
    // The meters' rectangle covers exactly the bars.
    CXPRect rcUnion;
    cStripBars(pc, &rcUnion);
    EXPECT_EQ(rcUnion, pc->rcGetSystemMetersRect(CXPRect(100, 50, 350, 190)));
  }
}

TEST_F(CorvelRackAndStripTest, BarsOfInputsAndOutputs) {
  CDrawnCorvel* pc = pcMake(501);
  pc->vSetConnected(true);
  for (LONG32& l : pc->m_alLimit) l = 600;  // every output's bar tops out at +6 dB
  pc->vSet(0, 0);                            // 0 dB: full, red top lamp
  pc->vSet(1, -2000);                        // -20 dB: the lower half lit, signal lamp
  pc->vSet(2, -1000, true);                  // muted: nothing lit, red top lamp, dark signal lamp
  pc->vSet(3, -7000);                        // below the scale: nothing lit, no signal
  pc->vSet(8, 1200);                         // output 1 above its limit: held at the limit
  pc->vSet(9, -1400);                        // output 2 20 dB under its limit: half
  pc->vSet(10, -3000);                       // output 3 limiting by 1 dB: full, red top lamp
  pc->vSetReduction(2, -100);
  pc->vSet(11, -3000);                       // output 4 limiting by 0.5 dB: its level
  pc->vSetReduction(3, -50);
  struct SWant {
    double dUnlit;
    CXPContextColour cSignal, cPeak;
  };
  const SWant aw[] = {{0, kGreen, kRed}, {42, kGreen, kDark}, {84, kDark, kRed}, {84, kDark, kDark},
                      {0, kGreen, kDark}, {42, kGreen, kDark}, {0, kGreen, kRed}, {75, kGreen, kDark}};
  CXPRect rcUnion;
  const std::vector<SBar> v = cStripBars(pc, &rcUnion);
  ASSERT_EQ(16u, v.size());
  for (size_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k < 4 ? "input " + std::to_string(k) : "output " + std::to_string(k - 4));
    const size_t b = k < 4 ? k : 8 + (k - 4);
    EXPECT_EQ(aw[k].dUnlit, v[b].dUnlit);
    EXPECT_EQ(aw[k].cSignal, v[b].cSignal);
    EXPECT_EQ(aw[k].cPeak, v[b].cPeak);
  }
  // Inputs from 20, outputs from 28 + 12 x 8 of the strip, 8 wide.
  EXPECT_EQ(CXPRect(120, 60, 120 + 12 * 16 + 4, 160), rcUnion);
}

TEST_F(CorvelRackAndStripTest, FourInputUnitReadsItsOutputsFromSlotEight) {
  CDrawnCorvel* pc = pcMake(521);
  pc->vSetConnected(true);
  for (ULONG32 s = 4; s < 8; ++s) pc->vSet(s, 0);  // unused input slots at full level
  pc->vSet(8, -2000);                             // output 1: half
  const std::vector<SBar> v = cStripBars(pc);
  ASSERT_EQ(12u, v.size());
  EXPECT_EQ(42.0, v[4].dUnlit);
  for (size_t k = 5; k < 12; ++k) EXPECT_EQ(84.0, v[k].dUnlit) << k;  // outputs 2-8 at the meters' floor
}

TEST_F(CorvelRackAndStripTest, OfflineEverythingIsDarkAndTheFramesRed) {
  CDrawnCorvel* pc = pcMake(501);
  for (ULONG32 s = 0; s < 16; ++s) pc->vSet(s, 0);  // old readings stay in the model
  pc->m_bUpdate = true;
  for (const SBar& s : cStripBars(pc)) {
    EXPECT_EQ(84.0, s.dUnlit);
    EXPECT_EQ(kDark, s.cSignal);
    EXPECT_EQ(kDark, s.cPeak);
  }
  CXPRecordingGraphicsContext c;
  pc->ulDrawSystemMetersQuartzMac(&c, false, CXPRect(0, 0, 0, 0));
  const auto cFrames = c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true);
  ASSERT_EQ(2u, cFrames.size());
  EXPECT_EQ(CXPRect(5, 5, 240, 130), cFrames[0]->m_rc);
  EXPECT_EQ(CXPColour(255, 160, 0, 0), cFrames[0]->m_cColour);
  EXPECT_EQ(CXPRect(1, 1, 244, 134), cFrames[1]->m_rc);
  EXPECT_TRUE(c.pcFindDrawText("Centre Cluster"));
  // Meters only: the bars alone.
  CXPRecordingGraphicsContext cOnly;
  pc->ulDrawSystemMetersQuartzMac(&cOnly, true, CXPRect(0, 0, 0, 0));
  EXPECT_EQ(0u, cOnly.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true));
  EXPECT_EQ(0u, cOnly.ulCount(XP_OP_DRAW_TEXT, true));
}

TEST_F(CorvelRackAndStripTest, RackFrontOfEachLook) {
  struct SCase {
    ULONG32 ulType;
    bool bBackground;
    double dOuter, dMiddle, dClipRight;
    CXPRect rcLogo;  // the 120 x 40 Trelis logo or the 60 x 20 one in the 300 x 40 front
    CXPColour cModel;
    bool bNameTwice;
  };
  const CXPColour cGrey(255, 200, 200, 200), cOwn(255, 0, 156, 190);
  const SCase as[] = {
      {511, true, 0.39, 0.51, 299, CXPRect(5, 10, 60, 30), cGrey, false},
      {524, true, 0.39, 0.51, 299, CXPRect(5, 10, 60, 30), cGrey, false},
      {501, true, 0.08, 0.16, 300, CXPRect(5, 8, 65, 28), cOwn, false},
      {525, false, 0, 0, 0, CXPRect(5, 8, 65, 28), cOwn, true},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.ulType);
    const CXPRecordingGraphicsContext c = cRack(pcMake(s.ulType));
    const auto cGradients = c.vecFind(XP_OP_LINEAR_GRADIENT, true);
    ASSERT_EQ(s.bBackground ? 1u : 0u, cGradients.size());
    EXPECT_EQ(s.bBackground ? 1u : 0u, c.ulCount(XP_OP_STROKE_RECT, true));
    if (s.bBackground) {
      const auto& vecStops = cGradients[0]->m_cGradient.vecGetStops();
      ASSERT_EQ(3u, vecStops.size());
      EXPECT_DOUBLE_EQ(s.dOuter, vecStops[0].m_cColour.m_dRed);
      EXPECT_DOUBLE_EQ(s.dMiddle, vecStops[1].m_cColour.m_dRed);
      EXPECT_DOUBLE_EQ(s.dOuter, vecStops[2].m_cColour.m_dRed);
      EXPECT_DOUBLE_EQ(s.dClipRight, cGradients[0]->m_dClipRight);
    }
    const auto cImages = c.vecFind(XP_OP_DRAW_IMAGE, true);
    ASSERT_EQ(1u, cImages.size());
    EXPECT_EQ(s.rcLogo, CXPRect(static_cast<LONG32>(cImages[0]->m_dX), static_cast<LONG32>(cImages[0]->m_dY),
                                static_cast<LONG32>(cImages[0]->m_dX + cImages[0]->m_dWidth),
                                static_cast<LONG32>(cImages[0]->m_dY + cImages[0]->m_dHeight)));
    std::vector<const CXPDrawOp*> cTexts = c.vecFind(XP_OP_DRAW_TEXT, true);
    ASSERT_EQ(2u, cTexts.size());
    EXPECT_EQ("Centre Cluster", cTexts[0]->m_strText.strRef());
    EXPECT_EQ(CXPRect(s.rcLogo.right + 5, 0, 295, 20), cTexts[0]->m_rc);
    EXPECT_EQ(cGrey, cTexts[0]->m_cColour);
    EXPECT_EQ(s.bNameTwice ? std::string("Centre Cluster") : std::string(pchCorvelModelName(s.ulType)),
              cTexts[1]->m_strText.strRef());
    EXPECT_FALSE(cTexts[1]->m_strText.strRef().empty());
    EXPECT_EQ(CXPRect(s.rcLogo.right + 6, 22, 296, 42), cTexts[1]->m_rc);
    EXPECT_EQ(s.cModel, cTexts[1]->m_cColour);
  }
}

TEST_F(CorvelRackAndStripTest, ALogoTallerThanTheFrontIsShrunkToFit) {
  m_cImages.vAddNamed("CorvelLogo", cMakeSolidPixels(480, 120, 0xFF808080u));
  const CXPRecordingGraphicsContext c = cRack(pcMake(501));
  const auto cImages = c.vecFind(XP_OP_DRAW_IMAGE, true);
  ASSERT_EQ(1u, cImages.size());
  EXPECT_DOUBLE_EQ(8.0, cImages[0]->m_dY);
  EXPECT_DOUBLE_EQ(24.0, cImages[0]->m_dHeight);  // 8 clear above and below
  EXPECT_DOUBLE_EQ(96.0, cImages[0]->m_dWidth);
  EXPECT_EQ(CXPRect(106, 0, 295, 20), c.pcFindDrawText("Centre Cluster")->m_rc);
}

TEST_F(CorvelRackAndStripTest, StatusLampAndUpdateSign) {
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
    CDrawnCorvel* pc = pcMake(525);  // no background: the logo and the sign are the only images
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
    }
  }
}

}  // namespace
}  // namespace vantor_test
