// The Scarn panel's background layer through the recording context: the
// meter and graph repaints that skip it, the alternate colour and the
// global-mute frame, what each view paints, the crosspoint box of type 208,
// the firmware notice only for a connected unit, the information text's
// lines and the model text under the logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Core/XPRecordingGraphics.h"
#include "ScarnPanelFixture.h"
#include "support/TestSupport.h"
#include "support/XPPrinters.h"

namespace vantor_test {
namespace {

// Draws a panel's background layer into a recording context and checks the recorded operations
// instead of pixels. A test picks view and channel with vShow, which also lays the panel out,
// records through cBackground or cAllOf, and then searches the operations by text, by box colour
// or by kind. Expected positions are mostly taken from the controls' own rectangles, so they hold
// only after vShow. CScarnAccess, vSetFirmware and vOfferFirmware put a unit into the states that
// decide on the firmware notice without any hardware. Global mute, the bandwidth preference and
// the connected flag are shared state that a test has to set for itself.
struct CScarnAccess : CScarnDevice {
  static void vSetConnected(CScarnDevice* pc, bool b) {
    // A protected member may be named through the derived struct, yet the pointer has the type of
    // a CDevice member. It can therefore be applied to a plain CScarnDevice without casting it to
    // CScarnAccess.
    std::atomic<bool> CDevice::*p = &CScarnAccess::m_bConnected;
    (pc->*p) = b;
  }
};

class ScarnPanelDrawTest : public CScarnPanelFixture {
 protected:
  void SetUp() override {
    // Registered before the base SetUp, because that builds the panel and its construction
    // requests pictures. The 16 x 16 size is the one the firmware notice's positions are computed
    // with.
    m_cImages.vAddNamed("WarningIcon", cMakeSolidPixels(16, 16, 0xFFFFFF00u));
    CScarnPanelFixture::SetUp();
  }
  // Calls the background painter directly, so the operations of the controls on top are not in the
  // recording. A fresh context each time keeps the counts of two repaints apart.
  static CXPRecordingGraphicsContext cBackground(CScarnControlPanel* p, const CXPRect& rcDirty) {
    CXPRecordingGraphicsContext c(840, 700);
    p->vDrawBackgroundQuartzMac(&c, rcDirty);
    return c;
  }
  static CXPRecordingGraphicsContext cAllOf(CScarnControlPanel* p) { return cBackground(p, CXPRect(0, 0, 840, 700)); }
  // The view and channel as the device's parameters choose them, laid out at 840 x 700.
  static void vShow(CScarnControlPanel* p, ULONG32 ulView, ULONG32 ulChannel = 0) {
    // Layout comes last, so the rectangles read afterwards belong to the channel and view just
    // set.
    p->vSetActiveChannel(ulChannel);
    p->vSetView(ulView);
    p->vOnSize(CXPRect(0, 0, 840, 700));
  }
  // Plain texts first, then rotated ones, so the result is good for counting but not for paint
  // order. The strings are copied, which lets callers pass a temporary context.
  static std::vector<std::string> cTexts(const CXPRecordingGraphicsContext& c) {
    std::vector<std::string> v;
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_DRAW_TEXT, true)) v.push_back(pc->m_strText.strRef());
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_DRAW_ROTATED_TEXT, true)) v.push_back(pc->m_strText.strRef());
    return v;
  }
  // Matches whole strings: "Clip Threshold" does not count towards "Threshold", nor "EQ" inside a
  // longer caption.
  static ULONG32 ulTimes(const std::vector<std::string>& v, const std::string& str) {
    return static_cast<ULONG32>(std::count(v.begin(), v.end(), str));
  }
  // The boxes of one style (colour as red, green, blue, alpha; painted in
  // single precision).
  static std::vector<CXPRect> cBoxes(const CXPRecordingGraphicsContext& c, const CXPContextColour& cColour) {
    // The tolerance absorbs the rounding to single precision (0.3 becomes about 0.30000001) and is
    // far smaller than the difference in alpha between kDark and kSection.
    std::vector<CXPRect> v;
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_FILL_ROUNDED_RECT_RGBA, true))
      if (std::abs(pc->m_cColourArg.m_dRed - cColour.m_dRed) < 1e-6 &&
          std::abs(pc->m_cColourArg.m_dGreen - cColour.m_dGreen) < 1e-6 &&
          std::abs(pc->m_cColourArg.m_dBlue - cColour.m_dBlue) < 1e-6 &&
          std::abs(pc->m_cColourArg.m_dAlpha - cColour.m_dAlpha) < 1e-6)
        v.push_back(pc->m_rc);
    return v;
  }
  // A firmware file of the version in the platform's firmware folder for the
  // unit's group, found by the system object's scan.
  void vOfferFirmware(const std::string& strPrefix, ULONG32 ulVersion) {
    // Mirrors the bits of one byte, bit 0 becoming bit 7: 0xA3 (10100011) turns into 0xC5
    // (11000101).
    auto ucReversed = [](UCHAR b) {
      UCHAR r = 0;
      for (int k = 0; k < 8; ++k) r = static_cast<UCHAR>(r | (((b >> k) & 1) << (7 - k)));
      return r;
    };
    std::string str = strHex("7B 8A FF 00") + std::string(16, '\x11');
    // The version goes in low byte first, each byte mirrored. 10200003 is 0x009BA3C3 and is
    // written as C3 C5 D9 00.
    for (int k = 0; k < 4; ++k) str.push_back(static_cast<char>(ucReversed(static_cast<UCHAR>(ulVersion >> (8 * k)))));
    str += std::string(6, '\x22');
    vWriteFile(m_cFirmware.strFile(strPrefix + "_image.bin"), str);
    // The folder has to be set before the scan, which is what makes the file known to the core.
    m_cPlatform.m_strFirmwareFolder = m_cFirmware.strPath();
    m_pcCore->vScanFirmwareFolder();
  }
  static void vSetFirmware(CScarnDevice* pc, ULONG32 ulVersion) {
    // Device information is written under the device's own mutex, as other threads may be reading
    // it.
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->m_sDeviceInfo.ulFirmwareVersion = ulVersion;
  }

  // gtest builds the fixture anew for each test, so an image offered in one test goes into that
  // test's own folder.
  CTempDir m_cFirmware;
};

// The two styles differ in alpha alone, so cBoxes has to compare all four components to keep them
// apart.
const CXPContextColour kDark(0.1, 0.1, 0.1, 0.5), kSection(0.1, 0.1, 0.1, 0.3);

TEST_F(ScarnPanelDrawTest, AMeterOrGraphRepaintSkipsTheBackgroundAndOneUnitMoreDoesNot) {
  CScarnControlPanel* p = m_pcPanel;
  // The graphs and meters are paired with the view that shows them. bValueRect picks the DEQ
  // graph's value area, which is a rectangle of its own and gets the same treatment as the whole
  // control.
  const struct {
    const char* pchName;
    ULONG32 ulView;
    CBaseControl* pc;
    bool bValueRect;
  } as[] = {
      {"input level meter", SCARN_VIEW_MIXER, p->m_pcLevelMeter[1], false},
      {"output level meter", SCARN_VIEW_MIXER, p->m_pcLevelMeter[5], false},
      {"limiter meter", SCARN_VIEW_MIXER, p->m_pcLimiterMeter[3], false},
      {"EQ graph", SCARN_VIEW_EQ, p->m_pcPEQGraph[0], false},
      {"DEQ graph", SCARN_VIEW_DEQ, p->m_pcDEQGraph, false},
      {"DEQ graph's values", SCARN_VIEW_DEQ, p->m_pcDEQGraph, true},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(s.pchName);
    vShow(p, s.ulView);
    const CXPRect rc = s.bValueRect ? s.pc->rcGetValueRect() : s.pc->rcGetRect();
    // An empty rectangle could pass the next check without proving anything about the skipping.
    ASSERT_FALSE(rc.bIsEmpty());
    EXPECT_EQ(0u, cBackground(p, rc).vecGetOps().size());
    // One unit beyond the control's left edge is enough to need the background, so the update
    // rectangle has to lie wholly inside the control for the layer to be skipped.
    const CXPRecordingGraphicsContext c = cBackground(p, CXPRect(rc.left - 1, rc.top, rc.right, rc.bottom));
    const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
    ASSERT_FALSE(cFills.empty());
    // The fill starts at the update rectangle's left edge and not at the panel's.
    EXPECT_DOUBLE_EQ(rc.left - 1, cFills[0]->m_dX);
  }
  // A meter's rectangle in the EQ view, the EQ graph's in the Mixer view: the layer is painted.
  vShow(p, SCARN_VIEW_EQ);
  // A control that the current view does not show covers nothing, so its rectangle must not
  // suppress the layer.
  EXPECT_NE(0u, cBackground(p, p->m_pcLevelMeter[0]->rcGetRect()).ulCount(XP_OP_FILL_RECT));
  vShow(p, SCARN_VIEW_MIXER);
  EXPECT_NE(0u, cBackground(p, p->m_pcPEQGraph[0]->rcGetRect()).ulCount(XP_OP_FILL_RECT));
  // An update rectangle without width or height draws nothing, not even the background.
  for (const CXPRect& rc : {CXPRect(10, 10, 10, 300), CXPRect(10, 10, 300, 10)}) {
    CXPRecordingGraphicsContext c(840, 700);
    // Goes through the panel's full drawing call, controls included, and not just the background
    // as elsewhere.
    p->vDrawQuartzMac(&c, rc);
    EXPECT_EQ(0u, c.vecGetOps().size());
  }
}

TEST_F(ScarnPanelDrawTest, AlternateColourAndTheGlobalMuteFrameInEveryView) {
  CScarnControlPanel* p = m_pcPanel;  // type 223: grey
  m_pcCore->m_bGlobalMute = true;
  for (ULONG32 ulView : {SCARN_VIEW_MIXER, SCARN_VIEW_EQ, SCARN_VIEW_DEQ}) {
    SCOPED_TRACE(ulView);
    vShow(p, ulView);
    // The small rectangle lies far from the edges, yet the frame must be issued with the same
    // geometry: it follows the panel's size and not the update rectangle.
    for (const CXPRect& rc : {CXPRect(0, 0, 840, 700), CXPRect(300, 300, 340, 320)}) {
      const CXPRecordingGraphicsContext c = cBackground(p, rc);
      const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
      ASSERT_FALSE(cFills.empty());
      EXPECT_EQ(CXPContextColour(0x60 / 255.0, 0x60 / 255.0, 0x60 / 255.0, 1), cFills[0]->m_cFill);
      EXPECT_DOUBLE_EQ(rc.left, cFills[0]->m_dX);
      const auto cFrames = c.vecFind(XP_OP_STROKE_RECT, true);
      ASSERT_EQ(1u, cFrames.size());
      EXPECT_EQ(CXPContextColour(1, 0, 0, 1), cFrames[0]->m_cStroke);
      // The stroke is centred on its path: 6 wide at 2, it covers -1 to 5, so it reaches the
      // panel's edge without a gap. The path is 840 - 2 x 2 = 836 by 700 - 2 x 2 = 696.
      EXPECT_DOUBLE_EQ(6.0, cFrames[0]->m_dLineWidth);
      EXPECT_DOUBLE_EQ(2.0, cFrames[0]->m_dX);
      EXPECT_DOUBLE_EQ(2.0, cFrames[0]->m_dY);
      EXPECT_DOUBLE_EQ(836.0, cFrames[0]->m_dWidth);
      EXPECT_DOUBLE_EQ(696.0, cFrames[0]->m_dHeight);
    }
  }
  m_pcCore->m_bGlobalMute = false;
  // The loop ended in the DEQ view, so this repaints that view without the mute.
  EXPECT_EQ(0u, cAllOf(p).ulCount(XP_OP_STROKE_RECT, true));
}

TEST_F(ScarnPanelDrawTest, WhatEachViewPaints) {
  struct SCase {
    const char* pchName;
    ULONG32 ulType, ulView, ulChannel;
    bool bBandwidth;
    std::vector<std::pair<std::string, ULONG32>> vecTexts;  // text and how often
  };
  // A count of 0 demands that the text is absent. On four outputs "Threshold" appears 6 times, for
  // 2 compressors and 4 limiters, and "A" 5 times against 3 on two outputs, growing by one with
  // each output. An input's EQ has "Type" 7 times, for six bands and the high-pass; an output's
  // has it 10 times, for eight bands and two filters.
  const SCase as[] = {
      {"Mixer, four outputs", 223, SCARN_VIEW_MIXER, 0, false,
       {{"Compressor", 2}, {"Knee", 2}, {"Limiter", 4}, {"Clip Threshold", 4}, {"Threshold", 6}, {"EQ", 6},
        {"Delay", 6}, {"A", 5}, {"B", 5}, {"4", 1}, {"System Info", 1}, {"Presets", 1}, {"Mute On Recall", 1},
        {"Recall Outputs", 1}, {"Current Settings", 1}, {"Preset Library", 1}, {"View", 1}, {"Inputs", 0},
        {"HPF", 0}}},
      {"Mixer, two outputs", 208, SCARN_VIEW_MIXER, 0, false,
       {{"Limiter", 2}, {"A", 3}, {"2", 1}, {"3", 0}, {"EQ", 4}}},
      {"EQ of an input", 223, SCARN_VIEW_EQ, 1, false,
       {{"HPF", 1}, {"LPF", 0}, {"6", 1}, {"7", 0}, {"Type", 7}, {"Gain", 6}, {"Q", 6}, {"Frequency", 7},
        {"Inputs", 1}, {"Outputs", 1}, {"View", 1}, {"Compressor", 0}, {"System Info", 0}}},
      {"EQ of an output, Q as bandwidth", 223, SCARN_VIEW_EQ, 4, true,
       {{"HPF", 1}, {"LPF", 1}, {"8", 1}, {"9", 0}, {"Type", 10}, {"Gain", 8}, {"BW", 8}, {"Q", 0}, {"Frequency", 10}}},
      {"DEQ of an input, Q as bandwidth", 223, SCARN_VIEW_DEQ, 0, true,
       {{"1", 1}, {"2", 1}, {"Max Effect", 2}, {"BW", 2}, {"Q", 0}, {"Frequency", 2}, {"Threshold", 2}, {"Attack", 2},
        {"Release", 2}, {"Ratio", 2}, {"Filter Type", 2}, {"Mode", 2}, {"Inputs", 1}, {"Outputs", 1}}},
      {"DEQ of an output", 223, SCARN_VIEW_DEQ, 5, false, {{"Max Effect", 2}, {"Q", 2}, {"Mode", 2}}},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.pchName);
    // Set in every case, false included, so that a bandwidth case does not leak into the next. It
    // swaps the caption "Q" for "BW", and the counts check both.
    m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth = s.bBandwidth;
    CScarnControlPanel* p = s.ulType == 223 ? m_pcPanel : pcAddPanel(s.ulType);
    // Channels count the inputs first: 1 is the second input, 4 the third output and 5 the last
    // output of type 223.
    vShow(p, s.ulView, s.ulChannel);
    const std::vector<std::string> v = cTexts(cAllOf(p));
    for (const auto& t : s.vecTexts) EXPECT_EQ(t.second, ulTimes(v, t.first)) << t.first;
  }
}

TEST_F(ScarnPanelDrawTest, CaptionsFollowTheirControlsInEveryView) {
  CScarnControlPanel* p = m_pcPanel;
  // The DEQ captions of the output set when an output is shown: left of
  // their controls, "Mode" and "Filter Type" ending 5 short of theirs.
  vShow(p, SCARN_VIEW_DEQ, 3);
  {
    const CXPRecordingGraphicsContext c = cAllOf(p);
    // Channel 3 is an output, so the captions must line up with set 1 and not with set 0.
    const CXPRect& rr = p->m_pcDEQRangeText[1][0]->rcGetRect();
    const CXPDrawOp* pc = c.pcFindDrawText("Max Effect");
    ASSERT_TRUE(pc);
    // The caption box is the control's, 20 wider and moved 70 to the left. For a control from 100
    // to 150 it runs from 30 to 100 and so ends where the control begins.
    EXPECT_EQ(CXPRect(rr.left - 70, rr.top, rr.right + 20 - 70, rr.bottom), pc->m_rc);
    for (const CXPDrawOp* pcText : c.vecFind(XP_OP_DRAW_TEXT, true)) {
      if (pcText->m_strText.strRef() != "Mode") continue;
      EXPECT_EQ(XP_TEXT_RIGHT | XP_TEXT_VCENTRE, pcText->m_ulAlign);
      // "Mode" is drawn once per band, and either band's combo will do here, so the check does not
      // depend on the order in which the bands are painted.
      const bool bOnABand = pcText->m_rc.right == p->m_pcDEQModeCombo[1][0]->rcGetRect().left - 5 ||
                            pcText->m_rc.right == p->m_pcDEQModeCombo[1][1]->rcGetRect().left - 5;
      EXPECT_TRUE(bOnABand) << pcText->strDescribe();
    }
  }
  // The "View" box spans "Mixer" and "EQ" only, whether "DEQ" shows or not.
  for (ULONG32 ulRate : {48000u, 96000u}) {
    SCOPED_TRACE(ulRate);
    // Given to the panel before vShow, so that the view is set and laid out with the DEQ button's
    // state for this rate.
    p->vSetSampleRate(ulRate);
    vShow(p, SCARN_VIEW_EQ);
    const CXPRect& rm = p->m_pcMixerViewButton->rcGetRect();
    const CXPRect rcView(rm.left - 2, rm.top - 2, p->m_pcEQViewButton->rcGetRect().right + 2, rm.bottom + 15);
    const std::vector<CXPRect> v = cBoxes(cAllOf(p), kDark);
    // Searched for among all dark boxes, since the view paints others in the same style.
    EXPECT_NE(v.end(), std::find(v.begin(), v.end(), rcView));
  }
  // A repaint of part of a strip draws its captions at the full repaint's size.
  vShow(p, SCARN_VIEW_MIXER);
  const CXPRect& rd = p->m_pcDelayText[0]->rcGetRect();
  // A patch 4 x 4 in size just above the delay text, which touches the "Delay" caption but lies
  // clear of the compressor section.
  const CXPRecordingGraphicsContext c = cBackground(p, CXPRect(rd.left, rd.top - 8, rd.left + 4, rd.top - 4));
  const CXPDrawOp* pcDelay = c.pcFindDrawText("Delay");
  ASSERT_TRUE(pcDelay);
  // A size worked out from the update rectangle instead of the strip would come out differently
  // for so small a patch.
  EXPECT_EQ(8, pcDelay->m_lSize);
  EXPECT_EQ(0u, ulTimes(cTexts(c), "Compressor"));
}

TEST_F(ScarnPanelDrawTest, Type208DrawsItsCrosspointBox15Lower) {
  const struct {
    ULONG32 ulType;
    LONG32 lTop;
  } as[] = {{208, 236}, {203, 221}, {219, 221}, {223, 221}};
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    CScarnControlPanel* p = s.ulType == 223 ? m_pcPanel : pcAddPanel(s.ulType);
    vShow(p, SCARN_VIEW_MIXER);
    const ULONG32 ulOutputs = p->m_pcDevice->ulGetNumOutputChannels();
    // The panel's own function gives the strip width, so the expected boxes follow the number of
    // strips: 4 on a two-output unit, 6 on type 223.
    const LONG32 C = CScarnControlPanel::lStripWidth(840, 2 + ulOutputs);
    // Other sections use the same box style higher up; a top beyond 215 leaves the crosspoint
    // boxes, one for each output.
    std::vector<CXPRect> vecCross;
    for (const CXPRect& rc : cBoxes(cAllOf(p), kSection))
      if (rc.top > 215) vecCross.push_back(rc);
    ASSERT_EQ(ulOutputs, vecCross.size());
    for (ULONG32 o = 0; o < ulOutputs; ++o) {
      // The strips start at 14 and the two inputs come first, so output 0 begins at 14 + 2 x C.
      // The box is inset by 6 on both sides and is 142 high: 221 to 363, or 236 to 378 on type
      // 208.
      const LONG32 x0 = 14 + static_cast<LONG32>(2 + o) * C;
      EXPECT_EQ(CXPRect(x0 + 6, s.lTop, x0 + C - 6, s.lTop + 2 + 140), vecCross[o]) << o;
    }
  }
}

TEST_F(ScarnPanelDrawTest, FirmwareNoticeOnlyForAConnectedUnitWithOlderFirmware) {
  CScarnControlPanel* p = m_pcPanel;  // type 223: the Fendo images
  vOfferFirmware("Fendo", 10200003);
  vSetFirmware(m_pcDevice, 10100002);
  // The update counts as available while the unit is still offline, so the first case below fails
  // to show the notice for lack of a connection and for no other reason.
  ASSERT_TRUE(m_pcDevice->bFirmwareUpdateAvailable());
  auto vNotice = [&](bool bExpected) {
    for (ULONG32 ulView : {SCARN_VIEW_MIXER, SCARN_VIEW_DEQ}) {
      SCOPED_TRACE(ulView);
      vShow(p, ulView);
      const CXPRecordingGraphicsContext c = cAllOf(p);
      const CXPDrawOp* pcText = c.pcFindDrawText("Firmware Update Available");
      EXPECT_EQ(bExpected, pcText != nullptr);
      // The icon is the one picture in this layer; the logo is a control and is not recorded here.
      EXPECT_EQ(bExpected ? 1u : 0u, c.ulCount(XP_OP_DRAW_IMAGE, true));
      // Skips the geometry when no notice was drawn, which also keeps a failed expectation from
      // reading a null text.
      if (!pcText) continue;
      // The icon 2 inside the name box's right end, centred on it; the text
      // 300 wide ending at the icon, in yellow.
      const CXPRect& rn = p->m_pcDeviceNameText->rcGetRect();
      const CXPDrawOp* pcIcon = c.vecFind(XP_OP_DRAW_IMAGE, true)[0];
      EXPECT_DOUBLE_EQ(rn.right - 2 - 16, pcIcon->m_dX);
      // Integer arithmetic: for a box 20 high the icon starts (20 - 2) / 2 - 8 = 1 below its top,
      // and an odd height rounds down.
      EXPECT_DOUBLE_EQ(rn.top + (rn.lGetHeight() - 2) / 2 - 8, pcIcon->m_dY);
      EXPECT_EQ(CXPRect(rn.right - 2 - 16 - 300, static_cast<LONG32>(pcIcon->m_dY), rn.right - 2 - 16,
                        static_cast<LONG32>(pcIcon->m_dY) + 16),
                pcText->m_rc);
      // CXPColour takes alpha first, so this is opaque with full red and green and no blue.
      EXPECT_EQ(CXPColour(255, 255, 255, 0), pcText->m_cColour);
      EXPECT_EQ(XP_TEXT_RIGHT | XP_TEXT_VCENTRE, pcText->m_ulAlign);
    }
  };
  {
    SCOPED_TRACE("offline");
    vNotice(false);
  }
  {
    SCOPED_TRACE("connected");
    CScarnAccess::vSetConnected(m_pcDevice, true);
    vNotice(true);
  }
  {
    SCOPED_TRACE("connected, up to date");
    // The same version as the offered file is no update: the notice needs a strictly older one.
    vSetFirmware(m_pcDevice, 10200003);
    vNotice(false);
  }
  // The upgrade button, once shown, gets the newest version under it in yellow.
  vSetFirmware(m_pcDevice, 10100002);
  vShow(p, SCARN_VIEW_MIXER);
  // The test shows the button itself, after vShow has set the view, because the version line is
  // painted only along with a visible button.
  p->m_pcUpgradeFirmwareButton->vSetVisible(true);
  const CXPRecordingGraphicsContext c = cAllOf(p);
  const CXPDrawOp* pcVersion = c.pcFindDrawText("v1.2.0.3 available");
  // The version number is split for display: 10200003 reads v1.2.0.3.
  ASSERT_TRUE(pcVersion);
  const CXPRect& ru = p->m_pcUpgradeFirmwareButton->rcGetRect();
  EXPECT_EQ(CXPRect(ru.left, ru.bottom, ru.right, ru.bottom + ru.lGetHeight()), pcVersion->m_rc);
  EXPECT_EQ(CXPColour(255, 255, 255, 0), pcVersion->m_cColour);
  EXPECT_EQ(10, pcVersion->m_lSize);
  // No real connection stands behind the flag, so it is put back before the fixture is taken down.
  CScarnAccess::vSetConnected(m_pcDevice, false);
}

TEST_F(ScarnPanelDrawTest, InformationTextLinesEndWithALineFeed) {
  // These literal cases pin the splitting itself, since the drawing check below uses vecInfoLines
  // for its expected lines. Empty lines are kept, so later lines hold their position: "\n\nlast\n"
  // puts "last" third.
  const struct {
    const char* pchText;
    std::vector<std::string> vecLines;
  } as[] = {
      {"IP Address : 1\nSample Rate : 48000\n", {"IP Address : 1", "Sample Rate : 48000"}},
      // A last line without its line feed is lost.
      {"IP Address : 1\nSample Rate : 48000", {"IP Address : 1"}},
      {"no line feed", {}},
      {"", {}},
      {"\n\nlast\n", {"", "", "last"}},
  };
  for (const auto& s : as) EXPECT_EQ(s.vecLines, CScarnControlPanel::vecInfoLines(s.pchText)) << s.pchText;

  // The device's own text, one line 15 below the other from 30 under the title.
  CScarnControlPanel* p = m_pcPanel;
  vShow(p, SCARN_VIEW_MIXER);
  const std::vector<std::string> vecLines = CScarnControlPanel::vecInfoLines(m_pcDevice->strGetDeviceInformation());
  ASSERT_EQ(4u, vecLines.size());
  const CXPRecordingGraphicsContext c = cAllOf(p);
  const CXPDrawOp* pcTitle = c.pcFindDrawText("System Info");
  ASSERT_TRUE(pcTitle);
  EXPECT_EQ(CXPRect(447, 85, 814, 100), pcTitle->m_rc);
  for (size_t n = 0; n < vecLines.size(); ++n) {
    const CXPDrawOp* pc = c.pcFindDrawText(vecLines[n]);
    ASSERT_TRUE(pc) << vecLines[n];
    EXPECT_EQ(CXPRect(447, 115 + 15 * static_cast<LONG32>(n), 814, 130 + 15 * static_cast<LONG32>(n)), pc->m_rc);
    EXPECT_EQ(10, pc->m_lSize);
  }
}

TEST_F(ScarnPanelDrawTest, ModelTextUnderTheLogoOfTheMakersOwnAndSendraUnits) {
  // A null text means that nothing may be drawn under the logo. The blue of types 208 and 223 is
  // 0xFF009CBE in components, the panel colour of type 208.
  const struct {
    ULONG32 ulType;
    const char* pchText;
    CXPColour cColour;
  } as[] = {{208, "2.2 Compact", CXPColour(255, 0, 156, 190)},
            {223, "2.4 Fixed", CXPColour(255, 0, 156, 190)},
            {234, "SC 2.4", CXPColour(255, 255, 255, 255)},
            {226, nullptr, CXPColour()},
            {203, nullptr, CXPColour()}};
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    CScarnControlPanel* p = s.ulType == 223 ? m_pcPanel : pcAddPanel(s.ulType);
    vShow(p, SCARN_VIEW_EQ);
    const CXPRecordingGraphicsContext c = cAllOf(p);
    const CXPRect& rl = p->m_pcLogoControl->rcGetRect();
    const CXPDrawOp* pcModel = nullptr;
    // Looks by place and not by text: the strip 10 high right under the logo and as wide. That way
    // the types without a model text fail on any text drawn there.
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_DRAW_TEXT, true))
      if (pc->m_rc == CXPRect(rl.left, rl.bottom, rl.right, rl.bottom + 10)) pcModel = pc;
    if (!s.pchText) {
      EXPECT_FALSE(pcModel);
      continue;
    }
    ASSERT_TRUE(pcModel);
    EXPECT_EQ(s.pchText, pcModel->m_strText.strRef());
    EXPECT_EQ(s.cColour, pcModel->m_cColour);
    EXPECT_EQ(10, pcModel->m_lSize);
  }
}

}  // namespace
}  // namespace vantor_test
