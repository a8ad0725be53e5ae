// A Scarn device in the racks and the system monitor, through the recording
// context: the strip widths and scale of the two- and four-output types, the
// bars with their sources (outputs from channel 2, the limit from the
// limiter's threshold), the offline look, the rack fronts of each type group
// and the status lamp with the update sign.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Core.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPRecordingGraphics.h"
#include "support/MeterBarOps.h"
#include "support/RecordingPlatform.h"
#include "support/TestImages.h"
#include "support/XPPrinters.h"

namespace vantor_test {
namespace {

// A real Scarn device whose model the tests write directly, so levels, mutes, limiter data and the
// connected state reach the drawing code without traffic from a unit. The type code is the only
// constructor argument that varies; each instance is called "Stage Left".
class CDrawnScarn : public CScarnDevice {
 public:
  CDrawnScarn(CCore* pcCore, ULONG32 ulType) : CScarnDevice(pcCore, ulType, 7, "Stage Left", CXPMACAddress()) {}
  // Answers from m_bUpdate, so a test chooses the update state without needing a firmware image.
  bool bFirmwareUpdateAvailable() override { return m_bUpdate; }
  void vSetConnected(bool b) { m_bConnected = b; }
  // c counts inputs and outputs in one row: 0 and 1 are the inputs, output o sits at 2 + o. lLevel
  // is in 1/100 dB, so -2000 is -20 dB. bMuted can only switch the mute on; a later call with
  // false leaves an earlier mute in place.
  void vSet(ULONG32 c, LONG32 lLevel, bool bMuted = false) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cProcObjs.m_cLevelMeter[c].m_lLevel = lLevel;
    if (bMuted) m_cProcObjs.m_cGain[c].m_ucFlags |= 0x01;
  }
  // Output o's limiter threshold lDB (1/100 dB) above the output reference.
  void vSetLimit(ULONG32 o, LONG32 lDB) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The threshold is stored as an absolute level: with a reference of 1400, an lDB of 600 stores
    // 2000. lGetOutputReferenceLevel() runs while m_cMutex is held, so it must not lock that
    // std::mutex itself.
    m_cProcObjs.m_cLimiter[o].m_lThreshold = lGetOutputReferenceLevel() + lDB;
  }
  // Here o counts outputs from 0, unlike the channel number of vSet. l is negative while the
  // limiter works: -100 means 1 dB of reduction.
  void vSetReduction(ULONG32 o, LONG32 l) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cProcObjs.m_cLimiterMeter[o].m_lLevel = l;
  }
  bool m_bUpdate = false;
};

// The strip's lamp and bar colours, compared exactly. This green is 0.9, not the full 1.0 of the
// rack front's status lamp.
const CXPContextColour kRed(1.0, 0.0, 0.0, 1.0), kGreen(0.0, 0.9, 0.0, 1.0), kDark(0.2, 0.2, 0.2, 1.0);

class ScarnRackAndStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // All logos get the same 120 x 30 picture, so the logo rectangles expected below depend only
    // on how a type group scales and places its logo, not on which one it picks.
    for (const char* pch : {"ScarnLogo", "ScarnLogoTrelis", "ScarnLogoMarvik", "ScarnLogoSendra", "ScarnLogoFerrow",
                            "ScarnLogoVelmor"})
      m_cImages.vAddNamed(pch, cMakeSolidPixels(120, 30, 0xFF808080u));
    m_cImages.vAddNamed("WarningIcon", cMakeSolidPixels(16, 16, 0xFFFFFF00u));
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
  }
  void TearDown() override {
    // The devices were built with a raw pointer to the core, so they must go before it. The
    // platform is drained last, once the core is gone.
    m_cDevices.clear();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
  }
  CDrawnScarn* pcMake(ULONG32 ulType) {
    // The vector owns the device. Its growth moves only the unique_ptrs, so pointers handed out
    // earlier stay valid until TearDown.
    m_cDevices.push_back(std::make_unique<CDrawnScarn>(m_pcCore.get(), ulType));
    return m_cDevices.back().get();
  }
  static CXPRecordingGraphicsContext cRack(CDrawnScarn* pc) {
    CXPRecordingGraphicsContext c;
    CXPRect rc(0, 0, 300, 40);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // has to return the recording.
    EXPECT_EQ(40u, pc->ulDrawRackDeviceQuartzMac(&c, &rc));
    return c;
  }
  // Draws only the meters into a fixed strip rectangle and reduces the recording to its bars, in
  // channel order. prcUnion, if given, receives the area the device reports as drawn.
  static std::vector<SBar> cStripBars(CDrawnScarn* pc, CXPRect* prcUnion = nullptr) {
    CXPRecordingGraphicsContext c;
    const CXPRect rc = pc->rcDrawSystemMetersOnlyQuartzMac(&c, CXPRect(100, 50, 350, 190));
    if (prcUnion) *prcUnion = rc;
    return cBars(c);
  }

  // Members are destroyed in reverse order, so the images and the platform outlive the core and
  // the devices.
  CTestImageLoader m_cImages{true};
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  std::vector<std::unique_ptr<CDrawnScarn>> m_cDevices;
};

TEST_F(ScarnRackAndStripTest, WidthsAndScaleTicks) {
  struct SCase {
    ULONG32 ulType, ulWidth, ulBars;
    double dTick;  // x of the scale's ticks from the strip's left
  };
  // Two inputs plus the outputs give the bar count. Each output takes 12 more pixels: from two to
  // four outputs the width grows from 106 to 130 and the ticks move from 72 to 96.
  const SCase as[] = {{203, 106, 4, 72}, {208, 106, 4, 72}, {219, 106, 4, 72}, {226, 130, 6, 96}, {229, 130, 6, 96}};
  for (const SCase& s : as) {
    SCOPED_TRACE(s.ulType);
    CDrawnScarn* pc = pcMake(s.ulType);
    // Without a context the draw methods only measure; the strip width must be the same as when it
    // is really drawn.
    EXPECT_EQ(40u, pc->ulDrawRackDeviceQuartzMac(nullptr, nullptr));
    EXPECT_EQ(s.ulWidth, pc->ulDrawSystemMetersQuartzMac(nullptr, false, CXPRect(10, 20, 10, 20)));
    CXPRecordingGraphicsContext c;
    EXPECT_EQ(s.ulWidth, pc->ulDrawSystemMetersQuartzMac(&c, false, CXPRect(10, 20, 10, 20)));
    const auto cLines = c.vecFind(XP_OP_STROKE_PATH, true);
    ASSERT_EQ(5u, cLines.size());
    for (size_t k = 0; k < 5; ++k) {
      std::vector<double> v;
      for (const CXPDrawOp& op : cLines[k]->m_vecPath)
        if (op.m_eKind == XP_OP_MOVE_TO || op.m_eKind == XP_OP_LINE_TO) v.insert(v.end(), {op.m_dX, op.m_dY});
      // Five ticks, 10 dB apart, spread 40 dB over 84 pixels, 21 pixels per step. They start 18
      // below the strip's top at 20, which gives y = 38, 59, 80, 101 and 122.
      const double y = 20 + 18 + static_cast<int>(k * 10 / 40.0 * 84);
      EXPECT_EQ((std::vector<double>{10 + s.dTick, y, 13 + s.dTick, y}), v) << k;
    }
    CXPRect rcUnion;
    EXPECT_EQ(s.ulBars, cStripBars(pc, &rcUnion).size());
    // The area reported by drawing must equal the one calculated without drawing for the same
    // strip rectangle.
    EXPECT_EQ(rcUnion, pc->rcGetSystemMetersRect(CXPRect(100, 50, 350, 190)));
  }
}

TEST_F(ScarnRackAndStripTest, BarsOfInputsAndOutputs) {
  CDrawnScarn* pc = pcMake(226);
  // Needed for any light at all: an offline device draws dark bars whatever its levels are.
  pc->vSetConnected(true);
  for (ULONG32 o = 0; o < 4; ++o) pc->vSetLimit(o, 600);  // each output's bar tops out at +6 dB
  pc->vSet(0, -2000);        // input 1 at -20 dB: half lit, dark top lamp
  pc->vSet(1, -1000, true);  // input 2 muted: nothing lit, red top lamp
  pc->vSet(2, 1200);         // output 1 above its limit: held there, full
  pc->vSet(3, -1400);        // output 2 20 dB under its limit: half
  pc->vSet(4, -3000);        // output 3 limiting by 1 dB: full, red top lamp
  pc->vSetReduction(2, -100);
  pc->vSet(5, -3000);  // output 4 limiting by 0.5 dB: no lamp
  pc->vSetReduction(3, -50);
  struct SWant {
    double dUnlit;
    CXPContextColour cSignal, cPeak;
  };
  // dUnlit is the dark part of an 84-pixel bar covering 40 dB. Input 1 is 20 dB below its top: 20
  // / 40 x 84 = 42. Output 4 is 36 dB below its limit of +6 dB: 75.6, cut to 75. Output 3 has the
  // same level but is drawn full because its limiter is working.
  const SWant aw[] = {{42, kGreen, kDark}, {84, kDark, kRed},   {0, kGreen, kDark},
                      {42, kGreen, kDark}, {0, kGreen, kRed}, {75, kGreen, kDark}};
  // With four outputs the last bar starts at 28 + 12 x 5 = 88 and ends at 96, hence the right edge
  // of 196 for a strip at 100.
  CXPRect rcUnion;
  const std::vector<SBar> v = cStripBars(pc, &rcUnion);
  ASSERT_EQ(6u, v.size());
  for (size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(aw[k].dUnlit, v[k].dUnlit);
    EXPECT_EQ(aw[k].cSignal, v[k].cSignal);
    EXPECT_EQ(aw[k].cPeak, v[k].cPeak);
  }
  // Inputs from 20, outputs from 28 + 12 x 2 of the strip, 8 wide.
  EXPECT_EQ(CXPRect(120, 60, 196, 160), rcUnion);
}

TEST_F(ScarnRackAndStripTest, OfflineEverythingIsDarkAndTheFramesRed) {
  CDrawnScarn* pc = pcMake(203);
  // Level 0 would light the input bars fully if the device were connected, so dark bars prove that
  // the connection state wins over the readings.
  for (ULONG32 c = 0; c < 4; ++c) pc->vSet(c, 0);  // old readings stay in the model
  pc->vSetReduction(0, -300);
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
  EXPECT_EQ(CXPRect(5, 5, 96, 130), cFrames[0]->m_rc);
  // CXPColour takes alpha first, on a scale to 255; CXPContextColour takes it last, as a fraction.
  EXPECT_EQ(CXPColour(255, 160, 0, 0), cFrames[0]->m_cColour);
  EXPECT_TRUE(c.pcFindDrawText("Stage Left"));
}

TEST_F(ScarnRackAndStripTest, RackFrontOfEachTypeGroup) {
  struct SCase {
    ULONG32 ulType;
    double dOuterRed, dOuterGreen, dMiddleRed, dClipRight;
    CXPRect rcLogo, rcName, rcModel;  // the 120 x 30 logo in the 300 x 40 front
    ULONG32 ulNameAlign;
  };
  const ULONG32 B = XP_TEXT_LEFT | XP_TEXT_BOTTOM, M = XP_TEXT_LEFT | XP_TEXT_VCENTRE;
  // In the rows with B the name starts 5 right of the logo and the model 1 further: a logo ending
  // at 80 gives 85 and 86. The M rows keep the logo at full size, centred in the height with (40 -
  // 30) / 2 = 5, and put the name below it. Type 234 halves the logo to 60 x 15.
  const SCase as[] = {
      {203, 0.39, 0.08, 0.51, 299, CXPRect(5, 10, 80, 30), CXPRect(85, 0, 295, 20), CXPRect(86, 22, 296, 42), B},
      {205, 0.39, 0.0, 0.51, 300, CXPRect(5, 5, 125, 35), CXPRect(2, 30, 295, 40), CXPRect(125, 5, 300, 35), M},
      {227, 0.39, 0.0, 0.51, 300, CXPRect(5, 5, 125, 35), CXPRect(2, 30, 295, 40), CXPRect(125, 5, 300, 35), M},
      {234, 0.08, 0.08, 0.16, 300, CXPRect(5, 8, 65, 23), CXPRect(70, 0, 295, 20), CXPRect(71, 22, 296, 42), B},
      {238, 0.08, 0.08, 0.16, 300, CXPRect(5, 8, 125, 38), CXPRect(130, 0, 295, 20), CXPRect(131, 22, 296, 42), B},
      {208, 0.08, 0.08, 0.16, 300, CXPRect(5, 8, 125, 38), CXPRect(130, 0, 295, 20), CXPRect(131, 22, 296, 42), B},
  };
  const CXPColour cGrey(255, 200, 200, 200);
  for (const SCase& s : as) {
    SCOPED_TRACE(s.ulType);
    CDrawnScarn* pc = pcMake(s.ulType);
    const CXPRecordingGraphicsContext c = cRack(pc);
    const auto cGradients = c.vecFind(XP_OP_LINEAR_GRADIENT, true);
    ASSERT_EQ(1u, cGradients.size());
    EXPECT_EQ(1u, c.ulCount(XP_OP_STROKE_RECT, true));
    const auto& vecStops = cGradients[0]->m_cGradient.vecGetStops();
    ASSERT_EQ(3u, vecStops.size());
    EXPECT_DOUBLE_EQ(s.dOuterRed, vecStops[0].m_cColour.m_dRed);
    EXPECT_DOUBLE_EQ(s.dOuterGreen, vecStops[0].m_cColour.m_dGreen);
    EXPECT_DOUBLE_EQ(s.dMiddleRed, vecStops[1].m_cColour.m_dRed);
    EXPECT_DOUBLE_EQ(s.dOuterRed, vecStops[2].m_cColour.m_dRed);
    EXPECT_DOUBLE_EQ(s.dClipRight, cGradients[0]->m_dClipRight);
    const auto cImages = c.vecFind(XP_OP_DRAW_IMAGE, true);
    ASSERT_EQ(1u, cImages.size());
    // The recorded image has an origin and a size in doubles, so the right and bottom edges are
    // summed before the cast to whole pixels.
    EXPECT_EQ(s.rcLogo, CXPRect(static_cast<LONG32>(cImages[0]->m_dX), static_cast<LONG32>(cImages[0]->m_dY),
                                static_cast<LONG32>(cImages[0]->m_dX + cImages[0]->m_dWidth),
                                static_cast<LONG32>(cImages[0]->m_dY + cImages[0]->m_dHeight)));
    const std::vector<const CXPDrawOp*> cTexts = c.vecFind(XP_OP_DRAW_TEXT, true);
    // The order counts: the name is drawn first, then the model.
    ASSERT_EQ(2u, cTexts.size());
    EXPECT_EQ("Stage Left", cTexts[0]->m_strText.strRef());
    EXPECT_EQ(s.rcName, cTexts[0]->m_rc);
    EXPECT_EQ(s.ulNameAlign, cTexts[0]->m_ulAlign);
    EXPECT_EQ(std::string(pc->pchModelName()), cTexts[1]->m_strText.strRef());
    EXPECT_EQ(s.rcModel, cTexts[1]->m_rc);
    EXPECT_EQ(cGrey, cTexts[0]->m_cColour);
    EXPECT_EQ(cGrey, cTexts[1]->m_cColour);
  }
}

TEST_F(ScarnRackAndStripTest, StatusLampAndUpdateSign) {
  struct SCase {
    bool bConnected, bUpdate;
    CXPContextColour cLamp;
    bool bSign;
  };
  // Being offline outranks the update: the lamp stays red and no sign appears. Yellow needs both a
  // connection and an update.
  const SCase as[] = {{false, true, CXPContextColour(1, 0, 0, 1), false},
                      {true, false, CXPContextColour(0, 1, 0, 1), false},
                      {true, true, CXPContextColour(1, 1, 0, 1), true}};
  for (const SCase& s : as) {
    SCOPED_TRACE(std::to_string(s.bConnected) + std::to_string(s.bUpdate));
    CDrawnScarn* pc = pcMake(238);
    pc->vSetConnected(s.bConnected);
    pc->m_bUpdate = s.bUpdate;
    const CXPRecordingGraphicsContext c = cRack(pc);
    // The front's background is a linear gradient, so the single radial one is the lamp, and its
    // first stop carries the colour.
    const auto cLamps = c.vecFind(XP_OP_RADIAL_GRADIENT);
    ASSERT_EQ(1u, cLamps.size());
    EXPECT_EQ(s.cLamp, cLamps[0]->m_cGradient.vecGetStops()[0].m_cColour);
    // The logo is always one image; the sign adds the second.
    EXPECT_EQ(s.bSign ? 2u : 1u, c.vecFind(XP_OP_DRAW_IMAGE, true).size());
  }
}

}  // namespace
}  // namespace vantor_test
