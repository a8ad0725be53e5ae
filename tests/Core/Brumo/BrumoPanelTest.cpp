// The Brumo control panel: construction (counts, order, bindings, brand
// looks, the shared pictures), the page switch with its Tab lists, the
// right-click boxes, and the visibility and lock-option rules of the pages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BrumoPanelFixture.h"

namespace vantor_test {
namespace {

constexpr ULONG32 DEV = DEVICE_LEVEL_CHANNEL;

class BrumoPanelTest : public CBrumoPanelFixture {
 protected:
  CBrumoControlPanel* pcAddPanel(ULONG32 ulType) { return pcPanel(pcAdd(ulType)); }
  static ULONG32 ulVisible(const CControlList& c) {
    ULONG32 n = 0;
    for (CBaseControl* pc : c) n += pc->bIsVisible() ? 1 : 0;
    return n;
  }
  static LONG32 lIndex(CBrumoControlPanel* p, const CBaseControl* pc) {
    return CBaseControlPanel::lFindControl(p->m_cControls, pc);
  }
};

// --- construction ---

TEST_F(BrumoPanelTest, ConstructionCountsAndTheFirstPage) {
  for (ULONG32 ulType : {301u, 235u, 306u}) {
    SCOPED_TRACE(ulType);
    CBrumoControlPanel* p = ulType == 301 ? m_pcPanel : pcAddPanel(ulType);
    EXPECT_EQ(1302u, p->m_cControls.size());
    EXPECT_EQ(45u, p->m_cMeterControls.size());
    const size_t aulPages[BRUMO_NUM_PAGES] = {286, 926, 71, 68, 23, 21, 125};
    ASSERT_EQ(size_t(BRUMO_NUM_PAGES), p->m_cPageControls.size());
    for (ULONG32 n = 0; n < BRUMO_NUM_PAGES; ++n) EXPECT_EQ(aulPages[n], p->m_cPageControls[n].size()) << "page " << n;
    // Page 0 in the matrix view with channel 0; only page 0's list is drawn.
    EXPECT_EQ(0u, p->m_ulActivePage.load());
    EXPECT_EQ(0u, p->m_ulActiveChannel.load());
    EXPECT_EQ(BRUMO_VIEW_MATRIX, p->m_ulMatrixLimitersView);
    EXPECT_EQ(&p->m_cPageControls[0], p->pcGetActiveControls());
    EXPECT_EQ(60u, p->m_cFocusControls.size());
  }
  // What page 0 does not show is hidden: the EQ page's controls and, in the
  // matrix view with routing mode 0, the route buttons and the limiters.
  CBrumoControlPanel* p = m_pcPanel;
  EXPECT_FALSE(p->m_pcPEQGraph[0]->bIsVisible());
  EXPECT_FALSE(p->m_pcChannelSelectButton[0]->bIsVisible());
  EXPECT_FALSE(p->m_pcMonitorMeter[0]->bIsVisible());
  EXPECT_EQ(286u - 32u - 48u, ulVisible(p->m_cPageControls[0]));
}

TEST_F(BrumoPanelTest, ControlsAreCreatedInTheBindingOrder) {
  CBrumoControlPanel* p = m_pcPanel;
  const struct {
    const char* pchName;
    CBaseControl* pc;
    LONG32 lIndex;
  } as[] = {
      {"ID", p->m_pcIdentifyButton, 0},
      {"GEQ tab after DEQ", p->m_pcGEQPageButton, 3},
      {"routing-mode text", p->m_pcRoutingModeText, 7},
      {"Limiters", p->m_pcLimitersPageButton, 10},
      {"Show Global EQ", p->m_pcShowGlobalEQButton, 12},
      // Strips: an input has 41 controls, an output 19.
      {"title A", p->m_pcChannelTitleText[0], 13},
      {"compressor graph A", p->m_pcCompGraph[0], 23},
      {"knob A to 1", p->m_pcMatrixGainKnob[0][0], 29},
      {"route A to 8", p->m_pcMatrixRouteButton[0][7], 52},
      {"EQ button A", p->m_pcEQButton[0], 53},
      {"title B", p->m_pcChannelTitleText[1], 54},
      {"limiter GR meter 1", p->m_pcLimiterGRMeter[0], 183},
      {"EQ button 8", p->m_pcEQButton[11], 328},
      // EQ: an input has 46 controls, an output 88.
      {"PEQ graph A", p->m_pcPEQGraph[0], 329},
      {"input A HPF bypass", p->m_pcInputHPFBypassButton[0], 374},
      {"PEQ graph 1", p->m_pcPEQGraph[4], 513},
      {"crossover bypass 8", p->m_pcOutputXoverBypassButton[7], 1216},
      {"DEQ graph", p->m_pcDEQGraph, 1217},
      {"DEQ mode band 3", p->m_pcDEQModeCombo[2], 1250},
      {"GEQ graph", p->m_pcGEQGraph, 1251},
      {"GEQ fader 28", p->m_pcGEQFader[27], 1281},
      {"logo", p->m_pcLogoImage, 1282},
      {"preset list", p->m_pcPresetList, 1290},
      // The pair selectors from pair 5 down to pair 0.
      {"pair 5", p->m_pcAESModeCombo[5], 1296},
      {"pair 0", p->m_pcAESModeCombo[0], 1301},
  };
  for (const auto& s : as) EXPECT_EQ(s.lIndex, lIndex(p, s.pc)) << s.pchName;
}

TEST_F(BrumoPanelTest, EveryControlKindIsBoundToItsParameter) {
  CBrumoControlPanel* p = m_pcPanel;
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const struct {
    const char* pchName;
    CBaseControl* pc;
    CParamRef cRef;
  } as[] = {
      {"ID", p->m_pcIdentifyButton, CParamRef(id, DEV, 0, 12, 0, 0)},
      {"GEQ tab", p->m_pcGEQPageButton, CParamRef(id, DEV, 0, 3, 0, 0)},
      {"Routing", p->m_pcRoutingPageButton, CParamRef(id, DEV, 0, 9, 0, 0)},
      {"preset name", p->m_pcPresetNameText, CParamRef(id, DEV, 0, 31, 0, 0)},
      {"title 3", p->m_pcChannelTitleText[6], CParamRef(id, DEV, 6, 30, 0, 0)},
      {"select C", p->m_pcChannelSelectButton[2], CParamRef(id, DEV, 2, 7, 0, 0)},
      {"channel name 5", p->m_pcChannelNameText[8], CParamRef(id, DEV, 8, 21, 0, 0)},
      {"fader 2", p->m_pcOutputGainFader[1], CParamRef(id, 5, 0, 0, 0, 0)},
      {"phase D", p->m_pcPhaseButton[3], CParamRef(id, 3, 0, 2, 0, 0)},
      {"EQ button 4", p->m_pcEQButton[7], CParamRef(id, DEV, 0, 1, 1, 7)},
      {"monitor GR 8", p->m_pcMonitorGRMeter[7], CParamRef(id, 11, 8, 0, 0, 0)},
      {"knee B", p->m_pcCompKneeText[1], CParamRef(id, 1, 5, 4, 0, 0)},
      {"crosspoint C to 6", p->m_pcMatrixGainKnob[2][5], CParamRef(id, 9, 1, 0, id, 2)},
      {"route D to 1", p->m_pcMatrixRouteButton[3][0], CParamRef(id, 4, 1, 1, id, 3)},
      {"clip release 3", p->m_pcLimiterClipReleaseText[2], CParamRef(id, 6, 4, 4, 0, 0)},
      {"input B band 8 Q", p->m_pcInputEQQText[1][7], CParamRef(id, 1, 3, 3, 7, 0)},
      {"input A HPF type", p->m_pcInputHPFTypeButton[0], CParamRef(id, 0, 3, 4, 8, 0)},
      {"bypass all EQ of C", p->m_pcInputEQAllBypassButton[2], CParamRef(id, DEV, 0, 34, 2, 0)},
      {"output 2 band 16 bypass", p->m_pcOutputEQBypassButton[1][15], CParamRef(id, 5, 3, 5, 15, 0)},
      {"output 1 LPF frequency", p->m_pcOutputLPFFreqText[0], CParamRef(id, 4, 3, 2, 17, 0)},
      {"crossover bypass 3", p->m_pcOutputXoverBypassButton[2], CParamRef(id, 6, 3, 5, 17, 0)},
      {"PEQ graph 8", p->m_pcPEQGraph[11], CParamRef(id, 11, 3, 99, 0, 0)},
      {"Force Flat 1", p->m_pcResetPEQButton[4], CParamRef(id, DEV, 0, 36, 4, 0)},
      {"DEQ graph", p->m_pcDEQGraph, CParamRef(id, 0, 6, 5, 0, 0)},
      {"DEQ bypass band 2", p->m_pcDEQBypassButton[1], CParamRef(id, 0, 6, 11, 1, 0)},
      {"DEQ dynamics band 3", p->m_pcDEQCompGraph[2], CParamRef(id, 0, 6, 0, 2, 0)},
      {"GEQ graph", p->m_pcGEQGraph, CParamRef(id, 0, 11, 5, 0, 0)},
      {"GEQ fader 28", p->m_pcGEQFader[27], CParamRef(id, 0, 11, 0, 27, 0)},
      {"GEQ flat", p->m_pcGEQFlatButton, CParamRef(id, DEV, 0, 35, 0, 0)},
      {"lock", p->m_pcLockButton, CParamRef(id, DEV, 0, 32, 0, 0)},
      {"preset list", p->m_pcPresetList, CParamRef(id, DEV, 0, 18, 0, 0)},
      {"library open", p->m_pcLibraryOpenButton, CParamRef(id, DEV, 0, 29, 0, 0)},
      {"pair 7&8", p->m_pcAESModeCombo[5], CParamRef(id, DEV, 0, 27, 5, 0)},
  };
  for (const auto& s : as) EXPECT_TRUE(s.pc->cGetParamRef() == s.cRef) << s.pchName;
  // The captions of the channel buttons.
  const char* const apchCaptions[12] = {"A", "B", "C", "D", "1", "2", "3", "4", "5", "6", "7", "8"};
  for (ULONG32 c = 0; c < 12; ++c) EXPECT_EQ(apchCaptions[c], p->m_pcChannelSelectButton[c]->m_strText.strRef());
  // Each graph and EQ button holds its channel's filters in index order; the
  // DEQ and GEQ graphs none until a channel is chosen on their page.
  EXPECT_EQ(9u, p->m_pcPEQGraph[3]->ulGetNumRecords());
  EXPECT_EQ(18u, p->m_pcPEQGraph[4]->ulGetNumRecords());
  EXPECT_EQ(18u, p->m_pcEQButton[11]->m_cCurveData.size());
  EXPECT_EQ(3u, p->m_pcPEQGraph[0]->m_cOtherGraphs.size());
  EXPECT_EQ(7u, p->m_pcPEQGraph[9]->m_cOtherGraphs.size());
  EXPECT_EQ(0u, p->m_pcDEQGraph->ulGetNumRecords());
  EXPECT_EQ(0u, p->m_pcGEQGraph->ulGetNumRecords());
  // The ceiling of the thresholds is 22 dB.
  EXPECT_EQ(-3000, p->m_pcCompThresholdText[0]->m_lMin);
  EXPECT_EQ(2200, p->m_pcCompThresholdText[0]->m_lMax);
  EXPECT_EQ(2200, p->m_pcLimiterThresholdText[7]->m_lMax);
  EXPECT_EQ(-3000, p->m_pcDEQThresholdText[0]->m_lMin);
  EXPECT_EQ(0x14A3101u, p->m_pcCompKneeText[0]->ulGetStyle());
  EXPECT_EQ(0x2480101u, p->m_pcOutputEQFreqText[0][0]->ulGetStyle());
  EXPECT_EQ(0x480101u, p->m_pcOutputEQGainText[0][0]->ulGetStyle());
  // The lock button gets its caption from the System page's routine.
  EXPECT_EQ("Lock Device", p->m_pcLockButton->m_strText.strRef());
  ASSERT_EQ(4u, p->m_pcDEQModeCombo[1]->m_cItemValues.size());
  EXPECT_EQ(4, p->m_pcDEQModeCombo[1]->m_cItemValues[2]);
  EXPECT_EQ("Boost Below", p->m_pcDEQModeCombo[1]->m_cItemTexts[2].strRef());
  EXPECT_EQ("AES", p->m_pcAESModeCombo[0]->m_cItemTexts[1].strRef());
}

TEST_F(BrumoPanelTest, BrandColoursIconSetsTitlesAndLogos) {
  const struct {
    ULONG32 ulType;
    ULONG32 ulColour, ulAlt, ulAccent;
    bool bSetA, bTrelis;
    const char* pchLogo;
    const char* pchTitle;
  } as[] = {
      {235, 0xFF1160C5u, 0xFF202020u, 0xFF063062u, false, false, "BrumoLogoGrelt", "Grelt GX-48 - Stage"},
      {240, 0xFF006D85u, 0xFF202020u, 0xFF006D85u, true, false, "BrumoLogoWendel", "Wendel WD-48 - Stage"},
      {241, 0xFF2B2B2Bu, 0xFF2B2B2Bu, 0xFF006D85u, true, false, "BrumoLogoVardel", "Stage"},
      {301, 0xFF009CBEu, 0xFF606060u, 0xFF006D85u, true, false, "BrumoLogo", "Brumo BR-48 - Stage"},
      {302, 0xFF009CBEu, 0xFF202020u, 0xFF006D85u, true, false, "BrumoLogo", "Brumo BR-48S - Stage"},
      {303, 0xFF2B2B2Bu, 0xFF2B2B2Bu, 0xFF006D85u, true, false, "BrumoLogoSendra", "Sendra SX-48 - Stage"},
      {305, 0xFF811B50u, 0xFF811B50u, 0xFF60123Au, false, true, "BrumoLogoTrelis", "Trelis TP-48D - Stage"},
  };
  CXPImage* pcTrelisOn = CBrumoControlPanel::pcGetSharedImage("TrelisButtonOn");
  ASSERT_NE(nullptr, pcTrelisOn);
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    CBrumoDevice* pcDevice = pcAdd(s.ulType);
    pcDevice->vSetName("Stage");
    CBrumoControlPanel* p = pcPanel(pcDevice);
    EXPECT_EQ(s.ulColour, p->ulGetPanelColour());
    EXPECT_EQ(s.ulAlt, p->ulGetPanelAltColour());
    EXPECT_EQ(s.ulAccent, p->ulGetAccentColour());
    EXPECT_EQ(s.pchTitle, p->strGetPanelName().strRef());
    EXPECT_EQ(std::string(s.pchLogo), CBrumoControlPanel::pchLogoName(pcDevice));
    EXPECT_EQ(CBrumoControlPanel::pcGetSharedImage(s.pchLogo), p->m_pcLogoImage->m_pcImage);
    EXPECT_EQ(s.bSetA ? 0x2000u : 0x1000u, p->m_pcInputEQTypeButton[0][0]->ulGetStyle());
    EXPECT_EQ(s.bSetA ? 0xA000u : 0x3000u, p->m_pcOutputHPFTypeButton[0]->ulGetStyle());
    EXPECT_EQ(s.bSetA ? 0xC000u : 0x5000u, p->m_pcOutputLPFTypeButton[7]->ulGetStyle());
    EXPECT_EQ(s.bSetA ? 0x6000u : 0x5000u, p->m_pcDEQTypeButton[2]->ulGetStyle());
    // The Trelis on-picture: tabs, channel buttons, Show Global EQ and the
    // Force Flat buttons, never "ID".
    CXPImage* pcOn = s.bTrelis ? pcTrelisOn : nullptr;
    for (CButtonControl* pc : {p->m_pcEQPageButton, p->m_pcLimitersPageButton, p->m_pcChannelSelectButton[11],
                               p->m_pcShowGlobalEQButton, p->m_pcResetPEQButton[0], p->m_pcGEQFlatButton})
      EXPECT_EQ(pcOn, pc->m_pcImageOn);
    EXPECT_EQ(nullptr, p->m_pcIdentifyButton->m_pcImageOn);
    EXPECT_TRUE(p->m_pcPresetStoreButton->m_cColour == CXPColour(s.ulColour));
  }
}

}  // namespace
}  // namespace vantor_test
