// The Brumo control panel: construction (counts, order, bindings, brand
// looks, the shared pictures), the page switch with its Tab lists, the
// right-click boxes, and the visibility and lock-option rules of the pages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BrumoPanelFixture.h"
#include "Core/FamilyShell.h"
#include "support/ScriptedFamilyShell.h"

namespace vantor_test {
namespace {

// Checks a control panel mostly by direct calls: what construction builds and binds, what each
// page shows, and how lock options, routing mode, unit type and sample rate change that. The tests
// start from the fixture's device of type 301 and its panel, and add devices of other types where
// the type matters. Lock flags and routing mode are plain device fields written without telling
// the panel, so a test writes them first, then calls a page routine, then reads visibility.
// Throughout, channels 0 to 3 are inputs A to D and channels 4 to 11 are outputs 1 to 8.
constexpr ULONG32 DEV = DEVICE_LEVEL_CHANNEL;

class BrumoPanelTest : public CBrumoPanelFixture {
 protected:
  // The panel belongs to a further device, so m_pcDevice and m_pcPanel still mean the fixture's
  // unit of type 301. vRestrict works on m_pcDevice and therefore does not reach a panel made
  // here.
  CBrumoControlPanel* pcAddPanel(ULONG32 ulType) { return pcPanel(pcAdd(ulType)); }
  // Reads the visible flag of each control in the list it is given, not the drawn list, so it can
  // also count a page that is not the active one.
  static ULONG32 ulVisible(const CControlList& c) {
    ULONG32 n = 0;
    for (CBaseControl* pc : c) n += pc->bIsVisible() ? 1 : 0;
    return n;
  }
  // The position in m_cControls is the order of creation, so a control inserted in the constructor
  // moves the expected index of all those created after it.
  static LONG32 lIndex(CBrumoControlPanel* p, const CBaseControl* pc) {
    return CBaseControlPanel::lFindControl(p->m_cControls, pc);
  }
};

// --- construction ---

TEST_F(BrumoPanelTest, ConstructionCountsAndTheFirstPage) {
  // All three types must give the same counts: the type changes looks and visibility, not which
  // controls exist. Type 301 is the fixture's own panel; the other two are added next to it.
  for (ULONG32 ulType : {301u, 235u, 306u}) {
    SCOPED_TRACE(ulType);
    CBrumoControlPanel* p = ulType == 301 ? m_pcPanel : pcAddPanel(ulType);
    EXPECT_EQ(1302u, p->m_cControls.size());
    EXPECT_EQ(45u, p->m_cMeterControls.size());
    // These add up to 1520 entries against 1302 controls, because a control that several pages
    // show stands in several lists. A gain text, for example, shows on page 0 and on page 6.
    const size_t aulPages[BRUMO_NUM_PAGES] = {286, 926, 71, 68, 23, 21, 125};
    // An assertion that ends the test here, since the loop below indexes the lists by page number.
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
  // 32 is the 4 by 8 route buttons; 48 is the six limiter controls (auto, threshold, attack,
  // release, clip threshold, clip release) of eight outputs. That leaves 206 of the 286 controls
  // visible.
  EXPECT_EQ(286u - 32u - 48u, ulVisible(p->m_cPageControls[0]));
}

// The indices follow from block sizes. Thirteen controls come first, so input i's strip starts at
// 13 + 41i and output o's at 13 + 164 + 19o = 177 + 19o; the strips end at 328. The EQ blocks
// start at 329 + 46i and, after 184 input controls, at 513 + 88o, ending at 1216. If a strip or an
// EQ block gains one control, the later rows move by the number of channels that have it.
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
  // Compares positions only; the row's name is printed so that a shifted block can be recognised
  // from the first row that fails.
  for (const auto& s : as) EXPECT_EQ(s.lIndex, lIndex(p, s.pc)) << s.pchName;
}

// Picks samples of each kind with different channel and band numbers, so that a swapped index
// shows up. An output's number is offset by four: fader 2 is bound to channel 5 and monitor meter
// 8 to channel 11. A crosspoint is addressed by its output channel, with the input's device ID and
// channel as the last two fields: C to 6 is channel 4 + 5 = 9 with source channel 2.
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
  // Compares whole references, so a control with the right parameter but the wrong band or channel
  // fails too.
  for (const auto& s : as) EXPECT_TRUE(s.pc->cGetParamRef() == s.cRef) << s.pchName;
  // The captions of the channel buttons.
  const char* const apchCaptions[12] = {"A", "B", "C", "D", "1", "2", "3", "4", "5", "6", "7", "8"};
  for (ULONG32 c = 0; c < 12; ++c) EXPECT_EQ(apchCaptions[c], p->m_pcChannelSelectButton[c]->m_strText.strRef());
  // Each graph and EQ button holds its channel's filters in index order; the
  // DEQ and GEQ graphs none until a channel is chosen on their page.
  EXPECT_EQ(9u, p->m_pcPEQGraph[3]->ulGetNumRecords());
  // An input's 9 filters are eight bands and the high-pass at index 8. An output's 18 are sixteen
  // bands, 0 to 15, and the two crossover filters, the low-pass being index 17.
  EXPECT_EQ(18u, p->m_pcPEQGraph[4]->ulGetNumRecords());
  EXPECT_EQ(18u, p->m_pcEQButton[11]->m_cCurveData.size());
  // A graph knows the other graphs of its own side only: 3 for one of the four inputs, 7 for one
  // of the eight outputs.
  EXPECT_EQ(3u, p->m_pcPEQGraph[0]->m_cOtherGraphs.size());
  EXPECT_EQ(7u, p->m_pcPEQGraph[9]->m_cOtherGraphs.size());
  EXPECT_EQ(0u, p->m_pcDEQGraph->ulGetNumRecords());
  EXPECT_EQ(0u, p->m_pcGEQGraph->ulGetNumRecords());
  // The ceiling of the thresholds is 22 dB.
  EXPECT_EQ(-3000, p->m_pcCompThresholdText[0]->m_lMin);
  // The limits are in hundredths of a dB, so 22 dB is 2200.
  EXPECT_EQ(2200, p->m_pcCompThresholdText[0]->m_lMax);
  EXPECT_EQ(2200, p->m_pcLimiterThresholdText[7]->m_lMax);
  EXPECT_EQ(-3000, p->m_pcDEQThresholdText[0]->m_lMin);
  EXPECT_EQ(0x14A3101u, p->m_pcCompKneeText[0]->ulGetStyle());
  EXPECT_EQ(0x2480101u, p->m_pcOutputEQFreqText[0][0]->ulGetStyle());
  EXPECT_EQ(0x480101u, p->m_pcOutputEQGainText[0][0]->ulGetStyle());
  // The lock button gets its caption from the System page's routine.
  EXPECT_EQ("Lock Device", p->m_pcLockButton->m_strText.strRef());
  // An item's value is not its position in the list: the third of the four modes, at index 2,
  // stands for the value 4. Code that writes the parameter has to go through m_cItemValues.
  ASSERT_EQ(4u, p->m_pcDEQModeCombo[1]->m_cItemValues.size());
  EXPECT_EQ(4, p->m_pcDEQModeCombo[1]->m_cItemValues[2]);
  EXPECT_EQ("Boost Below", p->m_pcDEQModeCombo[1]->m_cItemTexts[2].strRef());
  EXPECT_EQ("AES", p->m_pcAESModeCombo[0]->m_cItemTexts[1].strRef());
}

// Each row is one unit type with its three colours, icon set, logo and title. The set flag selects
// between two style values for each filter button, and types 235 and 305 are the two rows without
// it. Type 241 shows the bare device name, with no brand or model before it.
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
  // Has to be checked before the loop: if the picture were missing, the row that expects it would
  // compare null with null and pass without proving anything.
  ASSERT_NE(nullptr, pcTrelisOn);
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    CBrumoDevice* pcDevice = pcAdd(s.ulType);
    // The name is set before the title is read, because the expected titles end in it.
    pcDevice->vSetName("Stage");
    CBrumoControlPanel* p = pcPanel(pcDevice);
    EXPECT_EQ(s.ulColour, p->ulGetPanelColour());
    EXPECT_EQ(s.ulAlt, p->ulGetPanelAltColour());
    EXPECT_EQ(s.ulAccent, p->ulGetAccentColour());
    EXPECT_EQ(s.pchTitle, p->strGetPanelName().strRef());
    EXPECT_EQ(std::string(s.pchLogo), CBrumoControlPanel::pchLogoName(pcDevice));
    // The logo control must hold the very object the shared store returns for that name, not
    // another picture with the same look.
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

// The picture store is static and counts the panels that use it. The count goes 1, 3 with two more
// devices, 1 after two removals, 0 with the last one gone, and 1 again for the new device.
TEST_F(BrumoPanelTest, SharedPicturesLiveFromTheFirstPanelToTheLast) {
  // Looks at one picture as a sample and counts how often the image loader was asked for it by
  // name. The number must stay at 1 however many panels come and go.
  auto ulLoads = [this] {
    ULONG32 n = 0;
    for (const std::string& str : m_cImages.m_vecNamedRequests) n += str == "BypassButtonNarrowOn" ? 1 : 0;
    return n;
  };
  EXPECT_EQ(1u, CBrumoControlPanel::ulGetImageUseCount());
  CBrumoDevice* pc2 = pcAdd(235);
  CBrumoDevice* pc3 = pcAdd(305);
  EXPECT_EQ(3u, CBrumoControlPanel::ulGetImageUseCount());
  EXPECT_EQ(1u, ulLoads());
  // Every panel draws the same picture objects.
  EXPECT_EQ(m_pcPanel->m_pcMuteButton[0]->m_pcImage, pcPanel(pc3)->m_pcMuteButton[0]->m_pcImage);
  // The first user goes before the others, which shows that the pictures do not belong to the
  // panel that loaded them.
  vRemove(m_pcDevice);
  vRemove(pc2);
  EXPECT_EQ(1u, CBrumoControlPanel::ulGetImageUseCount());
  ASSERT_NE(nullptr, CBrumoControlPanel::pcGetSharedImage("TinyKnob"));
  EXPECT_EQ(pcPanel(pc3)->m_pcMatrixGainKnob[0][0]->m_pcKnobImage, CBrumoControlPanel::pcGetSharedImage("TinyKnob"));
  vRemove(pc3);
  EXPECT_EQ(0u, CBrumoControlPanel::ulGetImageUseCount());
  // They stay for the next panel, which does not load them again.
  EXPECT_NE(nullptr, CBrumoControlPanel::pcGetSharedImage("TinyKnob"));
  // m_pcDevice takes the new device because the one it pointed to has been removed. m_pcPanel is
  // not renewed, so the checks that follow use only the static functions of the panel class.
  m_pcDevice = pcAdd(301);
  EXPECT_EQ(1u, CBrumoControlPanel::ulGetImageUseCount());
  EXPECT_EQ(1u, ulLoads());
  EXPECT_EQ(18, CBrumoControlPanel::lGetSharedImageWidth("FaderKnobSmall"));
}

// --- pages, Tab lists and the right click ---

TEST_F(BrumoPanelTest, TabListPerPageAndChannel) {
  CBrumoControlPanel* p = m_pcPanel;
  const struct {
    ULONG32 ulPage, ulView, ulChannel;
    size_t ulCount;
    CBaseControl* pcFirst;
    CBaseControl* pcLast;
  } as[] = {
      {0, BRUMO_VIEW_MATRIX, 0, 60, p->m_pcCompThresholdText[0], p->m_pcGainText[11]},
      {0, BRUMO_VIEW_LIMITERS, 0, 36, p->m_pcCompThresholdText[0], p->m_pcGainText[11]},
      {1, BRUMO_VIEW_MATRIX, 2, 25, p->m_pcInputHPFFreqText[2], p->m_pcInputEQFreqText[2][7]},
      {1, BRUMO_VIEW_MATRIX, 9, 50, p->m_pcOutputHPFFreqText[5], p->m_pcOutputLPFFreqText[5]},
      {2, BRUMO_VIEW_MATRIX, 1, 12, p->m_pcDEQThresholdText[0], p->m_pcDEQQText[2]},
      {2, BRUMO_VIEW_MATRIX, 6, 0, nullptr, nullptr},
      {3, BRUMO_VIEW_MATRIX, 0, 0, nullptr, nullptr},
      {4, BRUMO_VIEW_MATRIX, 0, 0, nullptr, nullptr},
      {5, BRUMO_VIEW_MATRIX, 0, 0, nullptr, nullptr},
      {6, BRUMO_VIEW_MATRIX, 0, 32, p->m_pcLimiterThresholdText[0], p->m_pcGainText[11]},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(testing::Message() << "page " << s.ulPage << " view " << s.ulView << " channel " << s.ulChannel);
    // View, page and channel are set in this order on purpose. A switch to the DEQ page turns an
    // active output into input 0, so the row with channel 6 can only be reached by choosing the
    // channel after the page.
    p->vSetMatrixLimitersActive(s.ulView);
    p->vSetActivePage(s.ulPage);
    // Chosen on the page, as a channel button does: the list follows it.
    p->vSetActiveChannel(s.ulChannel);
    ASSERT_EQ(s.ulCount, p->m_cFocusControls.size());
    // Rebuilding the list drops the keyboard focus, so that it cannot stay on a control the new
    // list does not hold.
    EXPECT_EQ(nullptr, p->m_pcFocusControl);
    if (s.ulCount == 0) continue;
    EXPECT_EQ(s.pcFirst, p->m_cFocusControls.front());
    EXPECT_EQ(s.pcLast, p->m_cFocusControls.back());
  }
  // Within a band: gain, Q, frequency; the matrix row by row.
  p->vSetActiveChannel(4);
  // Channel 4 is the first output. Its crossover frequency is at index 0, so band b has its three
  // fields at 1 + 3b, 2 + 3b and 3 + 3b.
  p->vSetActivePage(BRUMO_VIEW_EQ);
  EXPECT_EQ(p->m_pcOutputEQGainText[0][0], p->m_cFocusControls[1]);
  EXPECT_EQ(p->m_pcOutputEQQText[0][0], p->m_cFocusControls[2]);
  EXPECT_EQ(p->m_pcOutputEQFreqText[0][0], p->m_cFocusControls[3]);
  p->vSetMatrixLimitersActive(BRUMO_VIEW_MATRIX);
  p->vSetActivePage(BRUMO_VIEW_ROUTING);
  // Four compressor thresholds come first, so row i of the matrix starts at 4 + 8i: [0][7] is at
  // 11 and [1][0] at 12. The 32 texts end at 35 and the delays start at 36. Twelve delays and
  // twelve gains then complete the 60.
  EXPECT_EQ(p->m_pcMatrixGainText[0][7], p->m_cFocusControls[11]);
  EXPECT_EQ(p->m_pcMatrixGainText[1][0], p->m_cFocusControls[12]);
  EXPECT_EQ(p->m_pcDelayText[0], p->m_cFocusControls[36]);
}

// The page lists overlap, and a page routine called to hide its page hides the shared controls as
// well. The active page therefore has to be shown after the others are hidden, or its tab row
// would vanish. The second 0 at the end switches to the page that is already active, which must
// give the same result.
TEST_F(BrumoPanelTest, PageSwitchPointsTheDrawnListAndLeavesSharedControlsVisible) {
  CBrumoControlPanel* p = m_pcPanel;
  for (ULONG32 ulPage : {6u, 1u, 2u, 3u, 4u, 5u, 0u, 0u}) {
    SCOPED_TRACE(ulPage);
    p->vSetActivePage(ulPage);
    EXPECT_EQ(ulPage, p->m_ulActivePage.load());
    EXPECT_EQ(&p->m_cPageControls[ulPage], p->pcGetActiveControls());
    // The tab row shows on every page, whichever page hid it before.
    for (CBaseControl* pc : {static_cast<CBaseControl*>(p->m_pcEQPageButton), static_cast<CBaseControl*>(p->m_pcLogoImage),
                             static_cast<CBaseControl*>(p->m_pcPresetNameText)})
      EXPECT_TRUE(pc->bIsVisible());
    // A control of no other page is hidden.
    EXPECT_EQ(ulPage == 4, p->m_pcPresetList->bIsVisible());
    EXPECT_EQ(ulPage == 3, p->m_pcGEQFader[0]->bIsVisible());
    EXPECT_EQ(ulPage == 0 || ulPage == 6, p->m_pcGainText[5]->bIsVisible());
    EXPECT_EQ(ulPage == 6, p->m_pcMonitorGRMeter[2]->bIsVisible());
  }
  // The meters the unit is asked for follow the page.
  EXPECT_TRUE(p->bShowsMeter(BRUMO_OBJ_COMP_LEVEL_METER, 1, 0));
  p->vSetActivePage(BRUMO_VIEW_MONITOR);
  EXPECT_TRUE(p->bShowsMeter(BRUMO_OBJ_LIMITER_METER, 9, 0));
  EXPECT_FALSE(p->bShowsMeter(BRUMO_OBJ_COMP_LEVEL_METER, 1, 0));
  p->vSetActivePage(BRUMO_VIEW_DEQ);
  p->vSetActiveChannel(2);
  EXPECT_TRUE(p->bShowsMeter(BRUMO_OBJ_DEQ_METER, 2, 1));
  EXPECT_FALSE(p->bShowsMeter(BRUMO_OBJ_DEQ_METER, 1, 1));
  EXPECT_FALSE(p->bShowsMeter(BRUMO_OBJ_LEVEL_METER, 2, 0));
}

TEST_F(BrumoPanelTest, RightClickOpensTheMenuOfTheStripUnderThePoint) {
  std::vector<std::pair<ULONG32, CXPPoint>> cMenus;
  // The hook is static and this function keeps a reference to the local vector, so it has to be
  // taken out again before the test ends; that happens further down, ahead of the device menu
  // check.
  CBrumoControlPanel::fnChannelMenu() = [&](CBrumoDevice*, ULONG32 ulChannel, const CXPPoint& pt) {
    cMenus.emplace_back(ulChannel, pt);
  };
  CBrumoControlPanel* p = m_pcPanel;
  // Sends one right click and returns the channel the hook received, or -1 when it was not called.
  // It also checks that the hook ran once and got the clicked point unchanged.
  auto lMenuAt = [&](LONG32 x, LONG32 y) -> LONG32 {
    cMenus.clear();
    std::vector<CXPRect> c;
    p->vOnMouse(XP_MOUSE_RBUTTONDOWN, CXPPoint(x, y), 0, c, 0);
    if (cMenus.empty()) return -1;
    EXPECT_EQ(1u, cMenus.size());
    EXPECT_EQ(CXPPoint(x, y), cMenus[0].second);
    return static_cast<LONG32>(cMenus[0].first);
  };
  // 840 wide: strips of (840 - 20) / 12 = 68. Input u's box runs from
  // 6 + 68u + 3 to 6 + 68(u + 1) - 3; output channel c's from 14 + 68c + 3
  // to 14 + 68(c + 1) - 3; from 70 down to 694. The 8-unit gap lies
  // between 278 and 286.
  const struct {
    LONG32 x, y, lChannel;
  } as[] = {{8, 300, -1},   {9, 300, 0},    {71, 300, 0},    {72, 300, -1},  {76, 300, -1},  {77, 300, 1},
            {275, 300, 3},  {276, 300, -1}, {282, 300, -1},  {288, 300, -1}, {289, 300, 4},  {351, 300, 4},
            {352, 300, -1}, {357, 300, 5},  {827, 694, 11},  {828, 694, -1}, {400, 69, -1},  {400, 70, 5},
            {400, 695, -1}};
  // Pages 0 and 6 use the same strip boxes. Both edges of a box belong to it: input A takes x 9
  // and 71 but not 8 or 72, and the last output takes 827 but not 828.
  for (ULONG32 ulPage : {0u, 6u}) {
    p->vSetActivePage(ulPage);
    for (const auto& s : as) EXPECT_EQ(s.lChannel, lMenuAt(s.x, s.y)) << "page " << ulPage << " at " << s.x << "," << s.y;
  }
  // No menu on the DEQ, GEQ, Presets and System pages.
  for (ULONG32 ulPage : {2u, 3u, 4u, 5u}) {
    p->vSetActivePage(ulPage);
    EXPECT_EQ(-1, lMenuAt(100, 300)) << ulPage;
  }
  // A panel narrower than its margins has no strip boxes at all.
  p->vSetActivePage(BRUMO_VIEW_ROUTING);
  // Width 19 is one less than the 20 units of margin. Taken as unsigned, 19 - 20 would wrap and
  // give a strip about 358 million units wide, so that both points, near and far, would fall into
  // input A's box.
  p->vSetClientSize(19, 700);
  EXPECT_EQ(-1, lMenuAt(9, 300));
  EXPECT_EQ(-1, lMenuAt(2000000, 300));
  p->vSetClientSize(840, 700);
  // The EQ page: below the active channel's graph, inside the margins.
  p->vSetActiveChannel(6);
  p->vSetActivePage(BRUMO_VIEW_EQ);
  // The rectangle is set by hand, after the size is restored and the page chosen, so the expected
  // limits do not depend on the layout. The box starts at the graph's bottom edge, 494, with that
  // line included, and reaches to x 837 and y 694.
  p->m_pcPEQGraph[6]->vSetRect(CXPRect(6, 110, 834, 494));
  EXPECT_EQ(-1, lMenuAt(400, 493));
  EXPECT_EQ(6, lMenuAt(400, 494));
  EXPECT_EQ(6, lMenuAt(837, 694));
  EXPECT_EQ(-1, lMenuAt(838, 600));
  EXPECT_EQ(-1, lMenuAt(5, 600));
  EXPECT_EQ(-1, lMenuAt(400, 695));
  // Other kinds of click open nothing.
  cMenus.clear();
  std::vector<CXPRect> c;
  p->vOnMouse(XP_MOUSE_LBUTTONDBLCLK, CXPPoint(400, 600), 0, c, 0);
  p->vOnMouse(XP_MOUSE_RBUTTONUP, CXPPoint(400, 600), 0, c, 0);
  EXPECT_TRUE(cMenus.empty());
  // Without a hook the device's own menu pops up (and is dismissed).
  CBrumoControlPanel::fnChannelMenu() = nullptr;
  CScriptedShell cShell;
  // The shell is a local object, so it is installed for this one click and taken out before it
  // goes out of scope.
  vSetFamilyShell(&cShell);
  p->vOnMouse(XP_MOUSE_RBUTTONDOWN, CXPPoint(400, 600), 0, c, 0);
  vSetFamilyShell(nullptr);
  EXPECT_EQ("Contextual Menu", cShell.strMenuTitle);
  EXPECT_FALSE(cShell.cMenu.empty());
}

// The tab, channel and EQ-curve buttons write device-level parameters; the
// device hands the panel its page with its record of view and channel.
TEST_F(BrumoPanelTest, DeviceParametersSwitchPagesViewsAndChannels) {
  CBrumoControlPanel* p = m_pcPanel;
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const struct {
    const char* pchName;
    CParamRef cRef;
    ULONG32 ulPage, ulView, ulChannel;
  } as[] = {
      {"EQ curve of output 4", CParamRef(id, DEV, 0, 1, 1, 7), 1, BRUMO_VIEW_MATRIX, 7},
      {"Limiters", CParamRef(id, DEV, 0, 10, 0, 0), 0, BRUMO_VIEW_LIMITERS, 7},
      {"channel button C keeps the page", CParamRef(id, DEV, 2, 7, 0, 0), 0, BRUMO_VIEW_LIMITERS, 2},
      {"Monitor", CParamRef(id, DEV, 0, 6, 0, 0), 6, BRUMO_VIEW_LIMITERS, 2},
      {"Routing", CParamRef(id, DEV, 0, 9, 0, 0), 0, BRUMO_VIEW_MATRIX, 2},
      {"DEQ", CParamRef(id, DEV, 0, 2, 0, 0), 2, BRUMO_VIEW_MATRIX, 2},
      {"channel button 6 on the DEQ page", CParamRef(id, DEV, 9, 7, 0, 0), 2, BRUMO_VIEW_MATRIX, 0},
      {"EQ tab", CParamRef(id, DEV, 0, 1, 0, 0), 1, BRUMO_VIEW_MATRIX, 0},
      {"channel button 8 on the EQ page", CParamRef(id, DEV, 11, 7, 0, 0), 1, BRUMO_VIEW_MATRIX, 11},
      {"GEQ moves the output off", CParamRef(id, DEV, 0, 3, 0, 0), 3, BRUMO_VIEW_MATRIX, 0},
      {"Presets", CParamRef(id, DEV, 0, 4, 0, 0), 4, BRUMO_VIEW_MATRIX, 0},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(s.pchName);
    CParam cParam(s.cRef, 1u, PARAM_BOOL);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&cParam, cRects, p, false, false, true);
    // Work that the write posted to the platform has to be done before the panel is read.
    m_cPlatform.ulDrain();
    EXPECT_EQ(s.ulPage, p->m_ulActivePage.load());
    EXPECT_EQ(s.ulView, p->m_ulMatrixLimitersView);
    EXPECT_EQ(s.ulChannel, p->m_ulActiveChannel.load());
    // The device keeps the channel the panel ended on.
    EXPECT_EQ(s.ulChannel, m_pcDevice->m_ulActiveChannel);
    EXPECT_EQ(&p->m_cPageControls[s.ulPage], p->pcGetActiveControls());
  }
  // The DEQ and GEQ sets followed the channel on their pages.
  EXPECT_TRUE(p->m_pcDEQGraph->cGetParamRef() == CParamRef(id, 0, 6, 5, 0, 0));
  EXPECT_TRUE(p->m_pcGEQGraph->cGetParamRef() == CParamRef(id, 0, 11, 5, 0, 0));
  EXPECT_EQ(28u, p->m_pcGEQGraph->ulGetNumRecords());
}

// --- visibility and lock options ---

TEST_F(BrumoPanelTest, RoutingPageShowsCrosspointsByRoutingModeAndLimitersByView) {
  CBrumoControlPanel* p = m_pcPanel;
  const struct {
    UCHAR ucMode;
    ULONG32 ulView;
    bool bMatrixLocked, bKnob, bRoute, bLimiter;
  } as[] = {
      {0, BRUMO_VIEW_MATRIX, false, true, false, false},
      {3, BRUMO_VIEW_MATRIX, false, false, true, false},
      {7, BRUMO_VIEW_MATRIX, false, false, true, false},
      {0, BRUMO_VIEW_LIMITERS, false, false, false, true},
      {5, BRUMO_VIEW_LIMITERS, false, false, false, true},
      {0, BRUMO_VIEW_MATRIX, true, false, false, false},
      {2, BRUMO_VIEW_MATRIX, true, false, false, false},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(testing::Message() << "mode " << int(s.ucMode) << " view " << s.ulView << " locked " << s.bMatrixLocked);
    // An empty list does not unlock the unit: it stays in restricted mode with no option set. Each
    // row replaces all options of the row before.
    vRestrict(s.bMatrixLocked ? std::initializer_list<ULONG32>{BRUMO_VIEW_LOCK_MATRIX} : std::initializer_list<ULONG32>{});
    m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = s.ucMode;
    p->vSetMatrixLimitersActive(s.ulView);
    p->vSetActivePage(BRUMO_VIEW_ROUTING);
    for (ULONG32 i = 0; i < 4; ++i)
      for (ULONG32 k = 0; k < 8; ++k) {
        ASSERT_EQ(s.bKnob, p->m_pcMatrixGainKnob[i][k]->bIsVisible()) << i << "," << k;
        ASSERT_EQ(s.bKnob, p->m_pcMatrixGainText[i][k]->bIsVisible()) << i << "," << k;
        ASSERT_EQ(s.bRoute, p->m_pcMatrixRouteButton[i][k]->bIsVisible()) << i << "," << k;
      }
    for (CBaseControl* pc : {static_cast<CBaseControl*>(p->m_pcLimiterAutoButton[3]),
                             static_cast<CBaseControl*>(p->m_pcLimiterThresholdText[3]),
                             static_cast<CBaseControl*>(p->m_pcLimiterAttackText[3]),
                             static_cast<CBaseControl*>(p->m_pcLimiterReleaseText[3]),
                             static_cast<CBaseControl*>(p->m_pcLimiterClipThresholdText[3]),
                             static_cast<CBaseControl*>(p->m_pcLimiterClipReleaseText[7])})
      EXPECT_EQ(s.bLimiter, pc->bIsVisible());
    // The strips themselves show in either view.
    EXPECT_TRUE(p->m_pcMeter[2]->bIsVisible());
    EXPECT_TRUE(p->m_pcCompGraph[2]->bIsVisible());
    EXPECT_TRUE(p->m_pcLimiterGRMeter[2]->bIsVisible());
  }
}

// One lock option at a time: the control it hides on the page given, and one
// it leaves.
TEST_F(BrumoPanelTest, EachViewOptionHidesItsControls) {
  CBrumoControlPanel* p = m_pcPanel;
  const struct {
    const char* pchName;
    ULONG32 ulBit, ulPage, ulView;
    CBaseControl* pcHidden;
    CBaseControl* pcKept;
  } as[] = {
      {"input gains", 1, 0, BRUMO_VIEW_MATRIX, p->m_pcInputGainFader[2], p->m_pcPhaseButton[2]},
      {"input gains, Monitor", 1, 6, BRUMO_VIEW_MATRIX, p->m_pcPhaseButton[2], p->m_pcDelayText[2]},
      {"input gains, Monitor mute", 1, 6, BRUMO_VIEW_MATRIX, p->m_pcMuteButton[0], p->m_pcMuteButton[4]},
      {"input phase", 22, 0, BRUMO_VIEW_MATRIX, p->m_pcPhaseButton[1], p->m_pcPhaseButton[4]},
      {"input phase, Monitor", 22, 6, BRUMO_VIEW_MATRIX, nullptr, p->m_pcPhaseButton[1]},
      {"input EQ", 3, 6, BRUMO_VIEW_MATRIX, p->m_pcEQButton[3], p->m_pcEQButton[4]},
      {"input delay", 7, 0, BRUMO_VIEW_MATRIX, p->m_pcDelayText[0], p->m_pcDelayText[4]},
      {"input compressor", 9, 0, BRUMO_VIEW_MATRIX, p->m_pcCompKneeText[1], p->m_pcCompGraph[1]},
      {"output gains", 13, 6, BRUMO_VIEW_MATRIX, p->m_pcOutputGainFader[7], p->m_pcGainText[3]},
      {"output EQ", 15, 0, BRUMO_VIEW_MATRIX, p->m_pcEQButton[11], p->m_pcEQButton[0]},
      {"output delay", 19, 6, BRUMO_VIEW_MATRIX, p->m_pcDelayText[5], p->m_pcDelayText[0]},
      {"output limiters", 21, 0, BRUMO_VIEW_LIMITERS, p->m_pcLimiterReleaseText[2], p->m_pcLimiterGRMeter[2]},
      {"output limiters tab", 21, 4, BRUMO_VIEW_MATRIX, p->m_pcLimitersPageButton, p->m_pcRoutingPageButton},
      {"output limiters, Monitor", 21, 6, BRUMO_VIEW_MATRIX, p->m_pcLimiterThresholdText[0], p->m_pcMonitorGRMeter[0]},
      {"output phase", 23, 6, BRUMO_VIEW_MATRIX, p->m_pcPhaseButton[9], p->m_pcPhaseButton[0]},
      {"output mutes", 25, 0, BRUMO_VIEW_MATRIX, p->m_pcMuteButton[6], p->m_pcMuteButton[1]},
      {"input DEQ tab", 5, 5, BRUMO_VIEW_MATRIX, p->m_pcDEQPageButton, p->m_pcGEQPageButton},
      {"input GEQ tab", 17, 1, BRUMO_VIEW_MATRIX, p->m_pcGEQPageButton, p->m_pcDEQPageButton},
      {"one EQ side keeps the EQ tab", 3, 0, BRUMO_VIEW_MATRIX, nullptr, p->m_pcEQPageButton},
      {"preset store", 26, 4, BRUMO_VIEW_MATRIX, p->m_pcPresetRenameButton, p->m_pcPresetRecallButton},
      {"preset recall", 27, 4, BRUMO_VIEW_MATRIX, p->m_pcPresetRecallButton, p->m_pcPresetStoreButton},
      {"files", 31, 4, BRUMO_VIEW_MATRIX, p->m_pcResetSettingsButton, p->m_pcPresetDeleteButton},
      {"files, library", 31, 4, BRUMO_VIEW_MATRIX, p->m_pcLibraryOpenButton, p->m_pcPresetList},
      {"routing wizard", 28, 0, BRUMO_VIEW_MATRIX, p->m_pcRoutingWizardButton, p->m_pcRoutingPageButton},
      {"pair modes", 30, 5, BRUMO_VIEW_MATRIX, p->m_pcAESModeCombo[0], p->m_pcLockButton},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(s.pchName);
    p->vSetMatrixLimitersActive(s.ulView);
    // The first pass, with no option set, proves that the control does show on this page and view.
    // Without it the later check could pass for a control that is hidden anyway.
    vRestrict({});
    p->vSetActivePage(s.ulPage);
    if (s.pcHidden) EXPECT_TRUE(s.pcHidden->bIsVisible());
    EXPECT_TRUE(s.pcKept->bIsVisible());
    vRestrict({s.ulBit});
    p->vSetActivePage(s.ulPage);
    if (s.pcHidden) EXPECT_FALSE(s.pcHidden->bIsVisible());
    EXPECT_TRUE(s.pcKept->bIsVisible());
    // Unlocked, or locked for front-panel recall only, the option hides nothing.
    for (ULONG32 ulMode : {0u, BRUMO_LOCK_FRONT_PANEL_RECALL}) {
      vLock(m_pcDevice, ulMode, {s.ulBit});
      // The lock code holds the PIN and the mode in one word. vLock has just stored 1234 with mode
      // 0; this replaces it by the restricted mode without a PIN, which must count as unlocked
      // although the option bit is set.
      if (ulMode == 0) m_pcDevice->m_sDeviceInfo.ulLockCode = BRUMO_LOCK_RESTRICTED_PANEL;
      p->vSetActivePage(s.ulPage);
      if (s.pcHidden) EXPECT_TRUE(s.pcHidden->bIsVisible()) << "mode " << ulMode;
    }
  }
}

TEST_F(BrumoPanelTest, BothEQOptionsHideTheEQTabOnEveryPage) {
  CBrumoControlPanel* p = m_pcPanel;
  vRestrict({BRUMO_VIEW_LOCK_INPUT_EQ, BRUMO_VIEW_LOCK_OUTPUT_EQ});
  // The EQ tab serves both sides, so it goes only when both options are set. With the output
  // option alone, as at the end of this test, the page stays open for the inputs.
  EXPECT_TRUE(bEQPageLocked(m_pcDevice));
  for (ULONG32 ulPage = 0; ulPage < BRUMO_NUM_PAGES; ++ulPage) {
    p->vSetActivePage(ulPage);
    EXPECT_FALSE(p->m_pcEQPageButton->bIsVisible()) << ulPage;
    EXPECT_TRUE(p->m_pcDEQPageButton->bIsVisible()) << ulPage;
  }
  p->vSetActivePage(BRUMO_VIEW_ROUTING);
  for (ULONG32 c = 0; c < 12; ++c) EXPECT_FALSE(p->m_pcEQButton[c]->bIsVisible()) << c;
  vRestrict({BRUMO_VIEW_LOCK_OUTPUT_EQ});
  EXPECT_FALSE(bEQPageLocked(m_pcDevice));
}

// The channel loop of the EQ page: what the channel buttons and titles show
// and where the active channel ends, for the two EQ options.
TEST_F(BrumoPanelTest, EQPageMovesTheActiveChannelOffAViewLockedSide) {
  CBrumoControlPanel* p = m_pcPanel;
  const struct {
    const char* pchName;
    std::initializer_list<ULONG32> cBits;
    ULONG32 ulBefore, ulAfter;
    bool bInputButtons, bOutputButtons;
    LONG32 lTitle;  // the one title shown, -1 none
  } as[] = {
      {"no option", {}, 2, 2, true, true, 2},
      {"input EQ, input active", {BRUMO_VIEW_LOCK_INPUT_EQ}, 2, 4, false, true, 4},
      {"input EQ, output active", {BRUMO_VIEW_LOCK_INPUT_EQ}, 9, 9, false, true, 9},
      // The inputs were visited before the move: input 0's title stays hidden.
      {"output EQ, output active", {BRUMO_VIEW_LOCK_OUTPUT_EQ}, 7, 0, true, false, -1},
      {"output EQ, input active", {BRUMO_VIEW_LOCK_OUTPUT_EQ}, 3, 3, true, false, 3},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(s.pchName);
    vRestrict({});
    // The starting channel is chosen on the routing page with no option set, so that it is taken
    // as it is. The option comes next, and the switch to the EQ page is then the one step that can
    // move the channel.
    p->vSetActivePage(BRUMO_VIEW_ROUTING);
    p->vSetActiveChannel(s.ulBefore);
    vRestrict(s.cBits);
    p->vSetActivePage(BRUMO_VIEW_EQ);
    EXPECT_EQ(s.ulAfter, p->m_ulActiveChannel.load());
    for (ULONG32 c = 0; c < 12; ++c) {
      EXPECT_EQ(c < 4 ? s.bInputButtons : s.bOutputButtons, p->m_pcChannelSelectButton[c]->bIsVisible()) << c;
      EXPECT_EQ(static_cast<LONG32>(c) == s.lTitle, p->m_pcChannelTitleText[c]->bIsVisible()) << c;
      EXPECT_EQ(c == s.ulAfter, p->m_pcPEQGraph[c]->bIsVisible()) << c;
      EXPECT_EQ(c == s.ulAfter, p->m_pcResetPEQButton[c]->bIsVisible()) << c;
    }
    const bool bInput = s.ulAfter < 4;
    // The index falls back to 0 on the side that is not active, which keeps it inside the array.
    // For output channel 9 the test reads input 0's text, which must be hidden, and crossover
    // button 9 - 4 = 5, which must show.
    EXPECT_EQ(bInput, p->m_pcInputEQGainText[bInput ? s.ulAfter : 0][7]->bIsVisible());
    EXPECT_EQ(!bInput, p->m_pcOutputXoverBypassButton[bInput ? 0 : s.ulAfter - 4]->bIsVisible());
    EXPECT_TRUE(p->m_pcShowGlobalEQButton->bIsVisible());
    EXPECT_TRUE(p->m_pcDeviceNameText->bIsVisible());
  }
}

TEST_F(BrumoPanelTest, DEQAndGEQPagesOfferInputsOnly) {
  CBrumoControlPanel* p = m_pcPanel;
  for (ULONG32 ulPage : {BRUMO_VIEW_DEQ, BRUMO_VIEW_GEQ}) {
    SCOPED_TRACE(ulPage);
    p->vSetActivePage(BRUMO_VIEW_EQ);
    p->vSetActiveChannel(10);
    p->vSetActivePage(ulPage);
    // An active output becomes input 0 while the page shows.
    EXPECT_EQ(0u, p->m_ulActiveChannel.load());
    for (ULONG32 c = 0; c < 12; ++c) {
      EXPECT_EQ(c < 4, p->m_pcChannelSelectButton[c]->bIsVisible()) << c;
      // Claims only that no output title shows. Input titles are left out because input 0's title
      // can still be hidden right after the channel has moved.
      EXPECT_FALSE(p->m_pcChannelTitleText[c]->bIsVisible() && c >= 4) << c;
    }
    // Chosen again once the page shows, as the device does: input 0's title.
    p->vSetActiveChannel(p->m_ulActiveChannel);
    p->vSetActivePage(ulPage);
    EXPECT_TRUE(p->m_pcChannelTitleText[0]->bIsVisible());
    EXPECT_EQ(ulPage == BRUMO_VIEW_DEQ, p->m_pcDEQModeCombo[2]->bIsVisible());
    EXPECT_EQ(ulPage == BRUMO_VIEW_DEQ, p->m_pcDEQGraph->bIsVisible());
    EXPECT_EQ(ulPage == BRUMO_VIEW_GEQ, p->m_pcGEQGraph->bIsVisible());
    EXPECT_EQ(ulPage == BRUMO_VIEW_GEQ, p->m_pcGEQFlatButton->bIsVisible());
  }
  // The DEQ option hides the input buttons of the DEQ page only; an active
  // input moves on to channel 4 and, the page showing no outputs, back to 0.
  vRestrict({BRUMO_VIEW_LOCK_INPUT_DEQ});
  p->vSetActivePage(BRUMO_VIEW_DEQ);
  for (ULONG32 c = 0; c < 12; ++c) EXPECT_FALSE(p->m_pcChannelSelectButton[c]->bIsVisible()) << c;
  EXPECT_EQ(0u, p->m_ulActiveChannel.load());
  // The option takes away the channel buttons but not the page's own controls, which still show
  // for input 0.
  EXPECT_TRUE(p->m_pcDEQFreqText[0]->bIsVisible());
  p->vSetActivePage(BRUMO_VIEW_GEQ);
  EXPECT_TRUE(p->m_pcChannelSelectButton[1]->bIsVisible());
}

TEST_F(BrumoPanelTest, ActiveChannelRebindsTheDEQAndGEQControlsOnTheirPagesOnly) {
  CBrumoControlPanel* p = m_pcPanel;
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  // On another page nothing is rebound.
  p->vSetActivePage(BRUMO_VIEW_EQ);
  p->vSetActiveChannel(2);
  EXPECT_EQ(2u, p->m_ulActiveChannel.load());
  // The binding is still that of input 0, although channel 2 is now the active one.
  EXPECT_TRUE(p->m_pcDEQGraph->cGetParamRef() == CParamRef(id, 0, 6, 5, 0, 0));
  EXPECT_TRUE(p->m_pcGEQFader[3]->cGetParamRef() == CParamRef(id, 0, 11, 0, 3, 0));
  p->vSetActivePage(BRUMO_VIEW_DEQ);
  p->vSetActiveChannel(2);
  const struct {
    CBaseControl* pc;
    ULONG32 ulParam, ulBand;
  } asDEQ[] = {{p->m_pcDEQTypeButton[0], 4, 0},     {p->m_pcDEQMaxEffectText[1], 1, 1}, {p->m_pcDEQFreqText[2], 2, 2},
               {p->m_pcDEQQText[0], 3, 0},          {p->m_pcDEQBypassButton[1], 11, 1}, {p->m_pcDEQThresholdText[2], 5, 2},
               {p->m_pcDEQAttackText[0], 7, 0},     {p->m_pcDEQReleaseText[1], 8, 1},   {p->m_pcDEQRatioText[2], 6, 2},
               {p->m_pcDEQModeCombo[0], 10, 0},     {p->m_pcDEQCompGraph[1], 0, 1}};
  // The table gives the parameter number and band of each of the eleven control kinds in a DEQ
  // band; the channel must be 2 for all of them. The graph itself is bound without a band.
  for (const auto& s : asDEQ) EXPECT_TRUE(s.pc->cGetParamRef() == CParamRef(id, 2, 6, s.ulParam, s.ulBand, 0)) << s.ulParam;
  EXPECT_TRUE(p->m_pcDEQGraph->cGetParamRef() == CParamRef(id, 2, 6, 5, 0, 0));
  EXPECT_EQ(3u, p->m_pcDEQGraph->ulGetNumRecords());
  // Attaching the curves has to clear the old ones first, otherwise choosing the same channel
  // twice would draw every curve twice.
  p->vSetActiveChannel(2);  // again: three curves, not six
  EXPECT_EQ(3u, p->m_pcDEQGraph->ulGetNumRecords());
  p->vSetActiveChannel(8);  // an output has no DEQ: rebound, no curves
  EXPECT_EQ(0u, p->m_pcDEQGraph->ulGetNumRecords());
  EXPECT_TRUE(p->m_pcDEQRatioText[0]->cGetParamRef() == CParamRef(id, 8, 6, 6, 0, 0));

  p->vSetActivePage(BRUMO_VIEW_GEQ);
  p->vSetActiveChannel(3);
  EXPECT_EQ(28u, p->m_pcGEQGraph->ulGetNumRecords());
  p->vSetActiveChannel(3);
  EXPECT_EQ(28u, p->m_pcGEQGraph->ulGetNumRecords());
  EXPECT_TRUE(p->m_pcGEQGraph->cGetParamRef() == CParamRef(id, 3, 11, 5, 0, 0));
  EXPECT_TRUE(p->m_pcGEQFader[27]->cGetParamRef() == CParamRef(id, 3, 11, 0, 27, 0));
  EXPECT_TRUE(p->m_pcGEQBypassButton->cGetParamRef() == CParamRef(id, 3, 11, 1, 0, 0));
  // This button writes a device-level parameter, so the channel travels in the fifth field instead
  // of the channel field.
  EXPECT_TRUE(p->m_pcGEQFlatButton->cGetParamRef() == CParamRef(id, DEV, 0, 35, 3, 0));
  // An output on the GEQ page: no graphic EQ to attach, no curves.
  p->vSetActiveChannel(5);
  EXPECT_EQ(0u, p->m_pcGEQGraph->ulGetNumRecords());
  // Both calls must stop at an assertion whose text contains the given words: the channels end at
  // 11, and 0 is not one of the two views. The death checks run the call in a child process, so
  // the panel here is unchanged.
  EXPECT_DEATH(p->vSetActiveChannel(12), "ulChannel < m_pcDevice->ulGetNumChannels");
  EXPECT_DEATH(p->vSetMatrixLimitersActive(0), "BRUMO_VIEW_MATRIX");
}

// The unit type decides which pair selectors the System page shows: all six, the first two or
// none. The selectors themselves exist for every type, so a hidden one can still be read here.
TEST_F(BrumoPanelTest, SystemPageByTypeAndTheLockCaptionOnEverySwitch) {
  const struct {
    ULONG32 ulType;
    bool abPairs[6];
  } as[] = {{235, {true, true, true, true, true, true}},
            {306, {true, true, false, false, false, false}},
            {303, {false, false, false, false, false, false}}};
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    CBrumoControlPanel* p = pcAddPanel(s.ulType);
    p->vSetActivePage(BRUMO_VIEW_SYSTEM);
    for (ULONG32 k = 0; k < 6; ++k) EXPECT_EQ(s.abPairs[k], p->m_pcAESModeCombo[k]->bIsVisible()) << k;
    // Firmware version 0: no update offered.
    EXPECT_FALSE(p->m_pcUpgradeFirmwareButton->bIsVisible());
    EXPECT_TRUE(p->m_pcLockButton->bIsVisible());
  }
  // The caption follows the lock at any page switch, the button hidden or not.
  CBrumoControlPanel* p = m_pcPanel;
  // PIN 1234 with mode 0 is enough for the caption to say the device is locked; no restriction is
  // needed.
  vLock(m_pcDevice, 0, {});
  p->vSetActivePage(BRUMO_VIEW_MONITOR);
  EXPECT_FALSE(p->m_pcLockButton->bIsVisible());
  EXPECT_EQ("Unlock Device", p->m_pcLockButton->m_strText.strRef());
  // Called with false, the routine hides the page but still refreshes the caption. Page switches
  // depend on this, as they run it for a page that is not shown.
  p->vShowSystemPage(false);
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->m_sDeviceInfo.ulLockCode = 0;
  }
  p->vShowSystemPage(false);
  EXPECT_EQ("Lock Device", p->m_pcLockButton->m_strText.strRef());
}

// Calls the page routines directly, leaving the active page as it is. Each one must hide its
// complete list, shared controls included. An output is active on purpose: the DEQ and GEQ
// routines move an output to input 0 when they show their page, and must not do so when they hide
// it.
TEST_F(BrumoPanelTest, RoutinesHideEverythingTheyTouchWhenNotShown) {
  CBrumoControlPanel* p = m_pcPanel;
  p->vSetActivePage(BRUMO_VIEW_EQ);
  p->vSetActiveChannel(7);
  for (ULONG32 ulPage = 0; ulPage < BRUMO_NUM_PAGES; ++ulPage) {
    switch (ulPage) {
      case 0: p->vShowRoutingPage(false); break;
      case 1: p->vShowEQPage(false); break;
      case 2: p->vShowDEQPage(false); break;
      case 3: p->vShowGEQPage(false); break;
      case 4: p->vShowPresetsPage(false); break;
      case 5: p->vShowSystemPage(false); break;
      default: p->vShowMonitorPage(false); break;
    }
    EXPECT_EQ(0u, ulVisible(p->m_cPageControls[ulPage])) << ulPage;
  }
  // Hiding moves no channel.
  EXPECT_EQ(7u, p->m_ulActiveChannel.load());
}

// The rates go up and down again and return to 48 kHz, so the types have to be added and taken
// away more than once. 44.1 kHz shows that the rule is the exact rate and not a limit below 96
// kHz.
TEST_F(BrumoPanelTest, CrossoverTypesOffer48dBOnlyAt48kHz) {
  CBrumoControlPanel* p = m_pcPanel;
  // The device's first refresh gave the panel its rate, 96 kHz.
  EXPECT_FALSE(p->m_pcOutputHPFTypeButton[0]->m_b48dBTypesShown);
  EXPECT_EQ(96000u, p->m_pcPEQGraph[0]->m_ulSampleRate);
  const struct {
    ULONG32 ulRate;
    bool b48dB;
  } as[] = {{48000, true}, {96000, false}, {44100, false}, {48000, true}};
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulRate);
    m_cPlatform.ulDrain();
    // Earlier redraw requests are cleared, so a message found below must come from this change of
    // rate. Nothing is drained after the call, which leaves the message in the record.
    m_cPlatform.vClearMessages();
    p->vSetSampleRate(s.ulRate);
    for (ULONG32 o = 0; o < 8; ++o) {
      EXPECT_EQ(s.b48dB, p->m_pcOutputHPFTypeButton[o]->m_b48dBTypesShown) << o;
      EXPECT_EQ(s.b48dB, p->m_pcOutputLPFTypeButton[o]->m_b48dBTypesShown) << o;
    }
    // The inputs' high-pass never offers them.
    EXPECT_FALSE(p->m_pcInputHPFTypeButton[0]->m_b48dBTypesShown);
    for (ULONG32 c = 0; c < 12; ++c) EXPECT_EQ(s.ulRate, p->m_pcPEQGraph[c]->m_ulSampleRate) << c;
    bool bPosted = false;
    for (const auto& m : m_cPlatform.cMessages())
      bPosted |= m.ulCode == CORE_MSG_REDRAW_DEVICE_PANEL && m.ulData1 == reinterpret_cast<uintptr_t>(p);
    EXPECT_TRUE(bPosted);
  }
}

}  // namespace
}  // namespace vantor_test
