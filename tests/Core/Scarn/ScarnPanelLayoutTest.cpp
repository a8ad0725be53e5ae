// The Scarn panel's layout: the strip width C = (W - 420) / N for two- and
// four-output units, the header and its channel buttons, the logo by brand,
// each strip's rows from the bottom up and the top down, the system column,
// the EQ columns and the DEQ bands; the title and the meter invalidation.
#include <gtest/gtest.h>

#include <string>

#include "ScarnPanelFixture.h"
#include "support/XPPrinters.h"

namespace vantor_test {
namespace {

class ScarnPanelLayoutTest : public CScarnPanelFixture {
 protected:
  void SetUp() override {
    // The pictures' sizes in resources/ where the layout reads them.
    const struct {
      const char* pch;
      ULONG32 w, h;
    } as[] = {{"MuteButtonOn", 52, 15},   {"PhaseButtonOn", 52, 15}, {"AutoButtonOff", 40, 15},
              {"BypassButtonOff", 15, 15}, {"ScarnLogo", 120, 35},    {"ScarnLogoFerrow", 90, 30},
              {"ScarnLogoMarvik", 120, 30}};
    for (const auto& s : as) m_cImages.vAddNamed(s.pch, cMakeSolidPixels(s.w, s.h, 0xFF808080u));
    CScarnPanelFixture::SetUp();
  }
  CScarnControlPanel* pcLaidOut(ULONG32 ulType, LONG32 W = 840, LONG32 H = 700) {
    CScarnControlPanel* p = ulType == 223 ? m_pcPanel : pcAddPanel(ulType);
    p->vOnSize(CXPRect(0, 0, W, H));
    return p;
  }
  static LONG32 lCentre(CBaseControl* pc) { return (pc->rcGetRect().left + pc->rcGetRect().right) / 2; }
};

TEST_F(ScarnPanelLayoutTest, StripWidthForTwoAndFourOutputsAndANarrowPanel) {
  const struct {
    ULONG32 ulChannels;
    LONG32 W, C;
  } as[] = {{4, 840, 105}, {6, 840, 70}, {6, 1020, 100}, {6, 425, 0}, {4, 420, 0}, {4, 300, 0}, {0, 840, 0}};
  for (const auto& s : as)
    EXPECT_EQ(s.C, CScarnControlPanel::lStripWidth(s.W, s.ulChannels)) << s.ulChannels << " channels, " << s.W;

  // Every strip and the system column follow C: inputs from 6, outputs from
  // 14 (8 further right), the column from 22 + N x C.
  const struct {
    ULONG32 ulType, ulChannels;
    LONG32 C;
  } asUnits[] = {{208, 4, 105}, {223, 6, 70}};
  for (const auto& u : asUnits) {
    SCOPED_TRACE(u.ulType);
    CScarnControlPanel* p = pcLaidOut(u.ulType);
    const LONG32 C = u.C, NC = static_cast<LONG32>(u.ulChannels) * C;
    for (ULONG32 c = 0; c < u.ulChannels; ++c) {
      const LONG32 x0 = (c < 2 ? 6 : 14) + static_cast<LONG32>(c) * C;
      EXPECT_EQ(x0 + C / 2, lCentre(p->m_pcMuteButton[c])) << c;
      EXPECT_EQ(CXPRect(x0 + 4, 680, x0 + C - 4, 695), p->m_pcChannelNameText[c]->rcGetRect()) << c;
      EXPECT_EQ(x0 + 3, p->m_pcLevelMeter[c]->rcGetRect().left) << c;
    }
    EXPECT_EQ(26 + NC, p->m_pcMixerViewButton->rcGetRect().left);
    EXPECT_EQ(CXPRect(17 + 2 * C, 6, 840 - 11 - 50, 31), p->m_pcDeviceNameText->rcGetRect());
    EXPECT_EQ(CXPRect(148 + NC, 204, 178 + NC, 236), p->m_pcSavePresetButton->rcGetRect());
    EXPECT_EQ(CXPRect(28 + NC, 327, 88 + NC, 347), p->m_pcStorePresetButton->rcGetRect());
    EXPECT_EQ(CXPRect(28 + NC, 347 + 25, 828, 688), p->m_pcPresetList->rcGetRect());
    EXPECT_FALSE(p->m_pcMuteButton[u.ulChannels]);  // no seventh strip
  }
  // A panel narrower than its margins stacks the strips at their lefts.
  CScarnControlPanel* p = pcLaidOut(223, 300, 700);
  EXPECT_EQ(6, p->m_pcMuteButton[0]->rcGetRect().left + p->m_pcMuteButton[0]->rcGetRect().lGetWidth() / 2);
}

TEST_F(ScarnPanelLayoutTest, HeaderButtonsAndTheDEQButtonUnderTheFirstChannelButton) {
  for (ULONG32 ulType : {208u, 223u}) {
    SCOPED_TRACE(ulType);
    CScarnControlPanel* p = pcLaidOut(ulType);
    EXPECT_EQ(CXPRect(784, 6, 834, 26), p->m_pcFlashIDButton->rcGetRect());
    EXPECT_EQ(CXPRect(784, 32, 834, 52), p->m_pcLinkingButton->rcGetRect());
    EXPECT_EQ(CXPRect(446, 31, 496, 51), p->m_pcMixerViewButton->rcGetRect());
    EXPECT_EQ(CXPRect(501, 31, 551, 51), p->m_pcEQViewButton->rcGetRect());
    EXPECT_EQ(CXPRect(556, 31, 606, 51), p->m_pcDEQViewButton->rcGetRect());
    EXPECT_EQ(CXPRect(446, 66, 832, 81), p->m_pcCurrentSettingsText->rcGetRect());
    // Inputs 20 right of "EQ", outputs a further 10, 30 apart, 25 x 20.
    const LONG32 alLeft[] = {571, 601, 641, 671, 701, 731};
    for (ULONG32 c = 0; c < p->m_pcDevice->ulGetNumChannels(); ++c)
      EXPECT_EQ(CXPRect(alLeft[c], 31, alLeft[c] + 25, 51), p->m_pcChannelButton[c]->rcGetRect()) << c;
    // "DEQ" starts 5 right of "EQ": the first channel button lies over it.
    EXPECT_LT(p->m_pcChannelButton[0]->rcGetRect().left, p->m_pcDEQViewButton->rcGetRect().right);
  }
}

TEST_F(ScarnPanelLayoutTest, LogoSizeAndPlaceByBrand) {
  const struct {
    const char* pchName;
    ULONG32 ulType;
    CXPRect rc;
  } as[] = {
      // The maker's own at the top: 100 wide, 35 x 100 / 120 = 29.17 high.
      {"own brand", 208, CXPRect(6, 0, 106, 29)},
      {"own brand, four outputs", 223, CXPRect(6, 0, 106, 29)},
      {"no brand test holds", 226, CXPRect(6, 6, 106, 35)},
      // Type 205 twice as wide.
      {"Marvik 205", 205, CXPRect(6, 6, 206, 56)},
      {"Marvik 227", 227, CXPRect(6, 6, 106, 31)},
      // Ferrow at its picture's own width, 15 lower.
      {"Ferrow", 238, CXPRect(6, 21, 96, 51)},
  };
  for (const auto& s : as) EXPECT_EQ(s.rc, pcLaidOut(s.ulType)->m_pcLogoControl->rcGetRect()) << s.pchName;
}

TEST_F(ScarnPanelLayoutTest, StripRowsTopDownAndBottomUp) {
  CScarnControlPanel* p = pcLaidOut(223);  // C = 70
  auto rc = [](CBaseControl* pc) { return pc->rcGetRect(); };
  // Input B: x0 76, centre 111.
  EXPECT_EQ(CXPRect(85, 110, 137, 162), rc(p->m_pcCompGraph[1]));
  EXPECT_EQ(CXPRect(85, 190, 137, 205), rc(p->m_pcCompThresholdText[1]));
  EXPECT_EQ(CXPRect(85, 330, 137, 345), rc(p->m_pcCompKneeText[1]));
  EXPECT_EQ(CXPRect(86, 370, 136, 400), rc(p->m_pcEQButton[1]));
  EXPECT_EQ(CXPRect(85, 405, 137, 420), rc(p->m_pcPhaseButton[1]));
  EXPECT_EQ(CXPRect(81, 435, 141, 450), rc(p->m_pcDelayText[1]));
  EXPECT_EQ(CXPRect(85, 660, 137, 675), rc(p->m_pcMuteButton[1]));
  EXPECT_EQ(CXPRect(85, 640, 137, 655), rc(p->m_pcGainText[1]));
  // The fader from 5 below the delay to 5 above the gain, the knob's width
  // about the centre; the meter over the knob's travel.
  EXPECT_EQ(CXPRect(99, 455, 123, 635), rc(p->m_pcGainFader[1]));
  EXPECT_EQ(CXPRect(79, 455 + 20 + (180 - 40) / 3, 91, 635 - 20), rc(p->m_pcLevelMeter[1]));

  // Output 2 (channel 3): x0 = 14 + 3 x 70 = 224, centre 259; "Mixer" at 31.
  EXPECT_EQ(CXPRect(239, 56, 279, 71), rc(p->m_pcLimiterAutoButton[1]));
  EXPECT_EQ(CXPRect(233, 83, 285, 98), rc(p->m_pcLimiterThresholdText[1]));
  EXPECT_EQ(CXPRect(233, 191, 285, 206), rc(p->m_pcLimiterClipReleaseText[1]));
  // Crosspoints: knob, value 10 below, the next knob 17 + 34 + 15 lower.
  EXPECT_EQ(CXPRect(242, 226, 276, 260), rc(p->m_pcMatrixKnob[0][1]));
  EXPECT_EQ(CXPRect(233, 270, 285, 285), rc(p->m_pcMatrixText[0][1]));
  EXPECT_EQ(CXPRect(242, 292, 276, 326), rc(p->m_pcMatrixKnob[1][1]));
  EXPECT_EQ(CXPRect(233, 336, 285, 351), rc(p->m_pcMatrixText[1][1]));
  EXPECT_EQ(CXPRect(234, 366, 284, 396), rc(p->m_pcEQButton[3]));
  EXPECT_EQ(CXPRect(229, 431, 289, 446), rc(p->m_pcDelayText[3]));
  EXPECT_EQ(CXPRect(247, 451, 271, 635), rc(p->m_pcGainFader[3]));
  const LONG32 lMeterTop = 451 + 20 + (184 - 40) / 3;
  EXPECT_EQ(CXPRect(227, lMeterTop, 239, 615), rc(p->m_pcLevelMeter[3]));
  // The limiter meter between the delay and the level meter, 20 from each.
  EXPECT_EQ(CXPRect(227, 466, 239, lMeterTop - 20), rc(p->m_pcLimiterMeter[1]));
}

TEST_F(ScarnPanelLayoutTest, SystemColumnAndPresetButtons) {
  CScarnControlPanel* p = pcLaidOut(208);  // N x C = 420
  EXPECT_EQ(CXPRect(708, 86, 828, 101), p->m_pcUpgradeFirmwareButton->rcGetRect());
  EXPECT_EQ(CXPRect(568, 204, 598, 236), p->m_pcSavePresetButton->rcGetRect());
  EXPECT_EQ(CXPRect(606, 204, 638, 234), p->m_pcOpenPresetButton->rcGetRect());
  EXPECT_EQ(CXPRect(568, 252, 598, 284), p->m_pcSaveLibraryButton->rcGetRect());
  EXPECT_EQ(CXPRect(606, 252, 638, 282), p->m_pcOpenLibraryButton->rcGetRect());
  const CButtonControl* apc[] = {p->m_pcStorePresetButton, p->m_pcRecallPresetButton, p->m_pcDeletePresetButton,
                                 p->m_pcRenamePresetButton};
  for (LONG32 k = 0; k < 4; ++k) EXPECT_EQ(CXPRect(448 + 80 * k, 327, 508 + 80 * k, 347), apc[k]->rcGetRect()) << k;
}

TEST_F(ScarnPanelLayoutTest, EQColumnsOfAnInputAndAnOutputAndTheDEQBands) {
  CScarnControlPanel* p = pcLaidOut(223);
  const LONG32 H = 700;
  for (ULONG32 c = 0; c < 6; ++c) EXPECT_EQ(CXPRect(6, 80, 834, H - 206), p->m_pcPEQGraph[c]->rcGetRect()) << c;
  // An input: 7 columns of 820 / 7 = 117; band b in column b + 1.
  const LONG32 Qi = 117;
  auto lMid = [](LONG32 Q, LONG32 k) { return 6 + k * Q + Q / 2; };
  EXPECT_EQ(CXPRect(lMid(Qi, 0) - 30, H - 140, lMid(Qi, 0) + 30, H - 80), p->m_pcInputHPFTypeButton[1]->rcGetRect());
  EXPECT_EQ(CXPRect(21, H - 65, 6 + Qi - 15, H - 50), p->m_pcInputHPFFreqText[1]->rcGetRect());
  EXPECT_EQ(CXPRect(lMid(Qi, 3) - 15, H - 170, lMid(Qi, 3) + 15, H - 140),
            p->m_pcInputPEQTypeButton[1][2]->rcGetRect());
  EXPECT_EQ(CXPRect(6 + 3 * Qi + 15, H - 125, 6 + 4 * Qi - 15, H - 110), p->m_pcInputPEQGainText[1][2]->rcGetRect());
  EXPECT_EQ(CXPRect(6 + 3 * Qi + 15, H - 95, 6 + 4 * Qi - 15, H - 80), p->m_pcInputPEQQText[1][2]->rcGetRect());
  EXPECT_EQ(CXPRect(6 + 6 * Qi + 15, H - 65, 6 + 7 * Qi - 15, H - 50), p->m_pcInputPEQFreqText[1][5]->rcGetRect());
  EXPECT_EQ(CXPRect(lMid(Qi, 6) - 7, H - 45, lMid(Qi, 6) + 7, H - 30), p->m_pcInputPEQBypassButton[1][5]->rcGetRect());
  // An output: 10 columns of 82; the low-pass filter in column 9, its bypass
  // there; the high-pass filter has none.
  const LONG32 Qo = 82;
  EXPECT_EQ(CXPRect(lMid(Qo, 0) - 30, H - 140, lMid(Qo, 0) + 30, H - 80), p->m_pcOutputHPFTypeButton[3]->rcGetRect());
  EXPECT_EQ(CXPRect(lMid(Qo, 9) - 30, H - 140, lMid(Qo, 9) + 30, H - 80), p->m_pcOutputLPFTypeButton[3]->rcGetRect());
  EXPECT_EQ(CXPRect(6 + 9 * Qo + 15, H - 65, 6 + 10 * Qo - 15, H - 50), p->m_pcOutputLPFFreqText[3]->rcGetRect());
  EXPECT_EQ(CXPRect(lMid(Qo, 9) - 7, H - 45, lMid(Qo, 9) + 7, H - 30), p->m_pcOutputLPFBypassButton[3]->rcGetRect());
  EXPECT_EQ(CXPRect(lMid(Qo, 8) - 15, H - 170, lMid(Qo, 8) + 15, H - 140),
            p->m_pcOutputPEQTypeButton[3][7]->rcGetRect());

  // The DEQ bands: halves of 410 from 6, both sets in the same places.
  EXPECT_EQ(CXPRect(6, 80, 834, H - 206), p->m_pcDEQGraph->rcGetRect());
  for (ULONG32 s = 0; s < 2; ++s)
    for (LONG32 k = 0; k < 2; ++k) {
      SCOPED_TRACE(testing::Message() << "set " << s << " band " << k);
      const LONG32 X0 = 6 + 410 * k, Xc = X0 + 410;
      EXPECT_EQ(CXPRect(Xc - 65, H - 155, Xc - 35, H - 125), p->m_pcDEQTypeButton[s][k]->rcGetRect());
      EXPECT_EQ(CXPRect(Xc - 80, H - 115, Xc - 20, H - 100), p->m_pcDEQRangeText[s][k]->rcGetRect());
      EXPECT_EQ(CXPRect(Xc - 80, H - 65, Xc - 20, H - 50), p->m_pcDEQQText[s][k]->rcGetRect());
      EXPECT_EQ(CXPRect(Xc - 57, H - 40, Xc - 43, H - 25), p->m_pcDEQBypassButton[s][k]->rcGetRect());
      EXPECT_EQ(CXPRect(X0 + 80, H - 40, X0 + 140, H - 25), p->m_pcDEQRatioText[s][k]->rcGetRect());
      EXPECT_EQ(CXPRect(X0 + 150, H - 145, X0 + 240, H - 130), p->m_pcDEQModeCombo[s][k]->rcGetRect());
      EXPECT_EQ(CXPRect(X0 + 150, H - 115, X0 + 240, H - 25), p->m_pcDEQCompGraph[s][k]->rcGetRect());
    }
}

TEST_F(ScarnPanelLayoutTest, TitleAndMetersMarkedForAFullRepaint) {
  m_pcDevice->vSetName("Stage");
  EXPECT_EQ(std::string(m_pcDevice->pchModelName()) + " - Stage", m_pcPanel->strGetPanelName().strRef());
  for (ULONG32 c = 0; c < 6; ++c) m_pcPanel->m_pcLevelMeter[c]->m_bFullRedraw = false;
  for (ULONG32 o = 0; o < 4; ++o) m_pcPanel->m_pcLimiterMeter[o]->m_bFullRedraw = false;
  m_pcPanel->vInvalidateAll();
  for (ULONG32 c = 0; c < 6; ++c) EXPECT_TRUE(m_pcPanel->m_pcLevelMeter[c]->m_bFullRedraw) << c;
  for (ULONG32 o = 0; o < 4; ++o) EXPECT_TRUE(m_pcPanel->m_pcLimiterMeter[o]->m_bFullRedraw) << o;
}

}  // namespace
}  // namespace vantor_test
