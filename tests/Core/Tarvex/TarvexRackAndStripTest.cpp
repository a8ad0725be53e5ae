// A Tarvex device in the racks and the system monitor, through the recording
// context: the sizes measured without a context, the sixteen output bars
// with their lamps (no inputs before them), the offline look and the rack
// front.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/XPRecordingGraphics.h"
#include "support/MeterBarOps.h"
#include "support/RecordingPlatform.h"
#include "support/TestImages.h"
#include "support/XPPrinters.h"

namespace vantor_test {
namespace {

// A device whose scale tops and firmware answer are the test's, so the
// drawing is seen apart from the parameter reading.
class CDrawnTarvex : public CTarvexDevice {
 public:
  explicit CDrawnTarvex(CCore* pcCore) : CTarvexDevice(pcCore, 502, 7, "Fill Left", CXPMACAddress()) {}
  CParam cGetParameter(CParamRef r) override {
    if (r.ulGetObject() == TARVEX_OBJ_OUTPUT_METER && r.ulGetParameter() == 1 && r.ulGetChannel() < 16)
      return CParam::cMakeGain(r, m_alTop[r.ulGetChannel()]);
    return CParam();
  }
  bool bFirmwareUpdateAvailable() override { return m_bUpdate; }
  void vSetConnected(bool b) { m_bConnected = b; }
  void vSet(ULONG32 o, LONG32 lLevel, LONG32 lReduction = 0, bool bMuted = false) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cCurrentProcObjs.m_cOutputMeter[o].m_lLevel = lLevel;
    m_cCurrentProcObjs.m_cSecondMeter[o].m_lLevel = lReduction;
    if (bMuted) m_cCurrentProcObjs.m_cGain[o].m_ucFlags |= 0x01;
  }
  LONG32 m_alTop[16] = {};
  bool m_bUpdate = false;
};

const CXPContextColour kRed(1.0, 0.0, 0.0, 1.0), kGreen(0.0, 0.9, 0.0, 1.0), kDark(0.2, 0.2, 0.2, 1.0);

class TarvexRackAndStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vRegisterTarvexFamily();
    m_cImages.vAddNamed("TarvexLogo", cMakeSolidPixels(60, 20, 0xFF808080u));
    m_cImages.vAddNamed("WarningIcon", cMakeSolidPixels(16, 16, 0xFFFFFF00u));
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = std::make_unique<CDrawnTarvex>(m_pcCore.get());
  }
  void TearDown() override {
    m_pcDevice.reset();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
  }
  std::vector<SBar> cStripBars(CXPRect* prcUnion = nullptr) {
    CXPRecordingGraphicsContext c;
    const CXPRect rc = m_pcDevice->rcDrawSystemMetersOnlyQuartzMac(&c, CXPRect(100, 50, 350, 190));
    if (prcUnion) *prcUnion = rc;
    EXPECT_EQ(0u, c.ulCount(XP_OP_DRAW_TEXT, true));
    return cBars(c);
  }

  CTestImageLoader m_cImages{true};
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  std::unique_ptr<CDrawnTarvex> m_pcDevice;
};

TEST_F(TarvexRackAndStripTest, MeasuredWithoutAContext) {
  EXPECT_EQ(40u, m_pcDevice->ulDrawRackDeviceQuartzMac(nullptr, nullptr));
  CXPRect rc(0, 0, 300, 40);
  EXPECT_EQ(40u, m_pcDevice->ulDrawRackDeviceQuartzMac(nullptr, &rc));
  EXPECT_EQ(250u, m_pcDevice->ulDrawSystemMetersQuartzMac(nullptr, false, CXPRect(10, 20, 10, 20)));
  CXPRecordingGraphicsContext c;
  EXPECT_EQ(250u, m_pcDevice->ulDrawSystemMetersQuartzMac(&c, false, CXPRect(10, 20, 10, 20)));
  // The scale's ticks at x 216 of the strip, 0 to -40 dB over the bars.
  const CXPDrawOp* pcLabel = c.pcFindDrawText("-40");
  ASSERT_TRUE(pcLabel);
  EXPECT_EQ(10 + 216 + 4, pcLabel->m_rc.left);
  EXPECT_TRUE(c.pcFindDrawText("Fill Left"));
}

TEST_F(TarvexRackAndStripTest, BarsOfTheSixteenOutputs) {
  CDrawnTarvex* pc = m_pcDevice.get();
  pc->vSetConnected(true);
  for (LONG32& l : pc->m_alTop) l = 600;  // every bar tops out at +6 dB
  pc->vSet(0, 600);                        // at the top: full, green signal lamp
  pc->vSet(1, -1400);                      // 20 dB down: half lit
  pc->vSet(2, -3000, -51);                 // more than 0.5 dB of reduction: full, red top lamp
  pc->vSet(3, -3000, -50);                 // 0.5 dB: its level
  pc->vSet(4, -1400, 0, true);             // muted: red top lamp, the bar still follows the level
  pc->vSet(5, -3500);                      // 41 dB down: unlit, the signal lamp still on
  pc->vSet(6, -5500);                      // 61 dB down: unlit, the signal lamp grey
  pc->vSet(7, 2000);                       // above the top: held there
  struct SWant {
    double dUnlit;
    CXPContextColour cSignal, cPeak;
  };
  const SWant aw[] = {{0, kGreen, kDark},  {42, kGreen, kDark}, {0, kGreen, kRed},   {75, kGreen, kDark},
                      {42, kGreen, kRed}, {84, kGreen, kDark}, {84, kDark, kDark}, {0, kGreen, kDark}};
  CXPRect rcUnion;
  const std::vector<SBar> v = cStripBars(&rcUnion);
  ASSERT_EQ(16u, v.size());
  for (size_t k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(aw[k].dUnlit, v[k].dUnlit);
    EXPECT_EQ(aw[k].cSignal, v[k].cSignal);
    EXPECT_EQ(aw[k].cPeak, v[k].cPeak);
  }
  // The first bar 20 right of the strip's left, 12 apart, 8 wide, 100 high.
  EXPECT_EQ(CXPRect(120, 60, 120 + 12 * 15 + 8, 160), rcUnion);
}

TEST_F(TarvexRackAndStripTest, OfflineEverythingIsDarkAndTheFrameRed) {
  CDrawnTarvex* pc = m_pcDevice.get();
  for (ULONG32 o = 0; o < 16; ++o) pc->vSet(o, 0, -600);  // old readings stay in the model
  pc->m_bUpdate = true;
  for (const SBar& s : cStripBars()) {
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
  pc->vSetConnected(true);
  CXPRecordingGraphicsContext cOnline;
  pc->ulDrawSystemMetersQuartzMac(&cOnline, false, CXPRect(0, 0, 0, 0));
  EXPECT_EQ(CXPColour(255, 0, 160, 0), cOnline.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true)[0]->m_cColour);
  // Meters only: the bars alone.
  CXPRecordingGraphicsContext cOnly;
  pc->ulDrawSystemMetersQuartzMac(&cOnly, true, CXPRect(0, 0, 0, 0));
  EXPECT_EQ(0u, cOnly.ulCount(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true));
  EXPECT_EQ(0u, cOnly.ulCount(XP_OP_DRAW_TEXT, true));
}

TEST_F(TarvexRackAndStripTest, RackFrontLampAndUpdateSign) {
  struct SCase {
    bool bConnected, bUpdate;
    CXPContextColour cLamp;
    bool bSign;
  };
  const SCase as[] = {{false, true, CXPContextColour(1, 0, 0, 1), false},
                      {true, false, CXPContextColour(0, 1, 0, 1), false},
                      {true, true, CXPContextColour(1, 1, 0, 1), true}};
  for (const SCase& s : as) {
    SCOPED_TRACE(std::to_string(s.bConnected) + std::to_string(s.bUpdate));
    m_pcDevice->vSetConnected(s.bConnected);
    m_pcDevice->m_bUpdate = s.bUpdate;
    CXPRecordingGraphicsContext c;
    CXPRect rc(0, 0, 300, 40);
    EXPECT_EQ(40u, m_pcDevice->ulDrawRackDeviceQuartzMac(&c, &rc));
    // The dark gradient front and its frame.
    const auto cGradients = c.vecFind(XP_OP_LINEAR_GRADIENT, true);
    ASSERT_EQ(1u, cGradients.size());
    const auto& vecStops = cGradients[0]->m_cGradient.vecGetStops();
    ASSERT_EQ(3u, vecStops.size());
    EXPECT_DOUBLE_EQ(0.08, vecStops[0].m_cColour.m_dRed);
    EXPECT_DOUBLE_EQ(0.16, vecStops[1].m_cColour.m_dRed);
    EXPECT_EQ(1u, c.ulCount(XP_OP_STROKE_RECT, true));
    // The logo at its size from (5, 8), the name and the model beside it.
    const auto cImages = c.vecFind(XP_OP_DRAW_IMAGE, true);
    ASSERT_EQ(s.bSign ? 2u : 1u, cImages.size());
    EXPECT_DOUBLE_EQ(5.0, cImages[0]->m_dX);
    EXPECT_DOUBLE_EQ(8.0, cImages[0]->m_dY);
    EXPECT_DOUBLE_EQ(60.0, cImages[0]->m_dWidth);
    EXPECT_DOUBLE_EQ(20.0, cImages[0]->m_dHeight);
    const CXPDrawOp* pcName = c.pcFindDrawText("Fill Left");
    ASSERT_TRUE(pcName);
    EXPECT_EQ(CXPRect(70, 0, 295, 20), pcName->m_rc);
    const CXPDrawOp* pcModel = c.pcFindDrawText("Tarvex");
    ASSERT_TRUE(pcModel);
    EXPECT_EQ(CXPRect(71, 22, 296, 42), pcModel->m_rc);
    EXPECT_EQ(CXPColour(255, 0, 156, 190), pcModel->m_cColour);
    const auto cLamps = c.vecFind(XP_OP_RADIAL_GRADIENT);
    ASSERT_EQ(1u, cLamps.size());
    EXPECT_EQ(s.cLamp, cLamps[0]->m_cGradient.vecGetStops()[0].m_cColour);
    if (s.bSign) {
      EXPECT_DOUBLE_EQ(262.0, cImages[1]->m_dX);  // 2 left of the lamp, 16 wide
      EXPECT_DOUBLE_EQ(24.0, cImages[1]->m_dY);
    }
  }
}

}  // namespace
}  // namespace vantor_test
