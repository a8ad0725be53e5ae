// The Corvel control panel's construction: counts per type, the creation
// order, the bindings, the brand looks, the filters of the EQ curves, the
// embedded preset list and the pictures every Corvel panel shares.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CorvelPanelFixture.h"

namespace vantor_test {
namespace {

// Compares freshly built control panels of several unit types with tables of expected values, by
// reading the panel's members directly. The fixture supplies one device of type 501 with its
// panel, and pcAdd and pcAddPanel put units of other types beside it, so several panels are often
// alive in one test. A control's place in m_cControls stands for its place in the creation order,
// and its CParamRef shows what it is bound to. The pictures are static state shared by the panels,
// so the test that counts their users depends on which panels exist at each step.
constexpr ULONG32 DEV = DEVICE_LEVEL_CHANNEL;

// Both helpers are static and take the panel as an argument, so they work for the fixture's panel
// and for panels a test adds itself.
class CorvelPanelConstructionTest : public CCorvelPanelFixture {
 protected:
  // Gives the control's position in the panel's list. A control inserted early shifts the position
  // of everything behind it, so one added control can fail many rows of the order table at once.
  static LONG32 lIndex(CCorvelControlPanel* p, const CBaseControl* pc) {
    return CBaseControlPanel::lFindControl(p->m_cControls, pc);
  }
  // Counts knobs by type and by bound object. The cast is needed because every crosspoint also has
  // a text box bound to the same object: with eight inputs the local matrix has 64 knobs but 128
  // controls. The cast comes first in the condition, so a control that is no knob is dropped
  // before its binding is read.
  static ULONG32 ulCountKnobs(CCorvelControlPanel* p, ULONG32 ulObject) {
    ULONG32 n = 0;
    for (CBaseControl* pc : p->m_cControls)
      n += dynamic_cast<CKnobControl*>(pc) && pc->cGetParamRef().ulGetObject() == ulObject ? 1 : 0;
    return n;
  }
};

// The totals follow from the matrix rows. A type with four rows less lacks 4 x 8 crosspoints of
// two controls each, so 1646 drops by 64 to 1582 and its matrix page drops from 141 to 77.
TEST_F(CorvelPanelConstructionTest, CountsPerTypeAndTheFirstPage) {
  const struct {
    ULONG32 ulType;
    size_t ulControls, ulLocalKnobs, ulMatrixPage;
  } as[] = {{501, 1646, 64, 141}, {521, 1582, 32, 77}, {511, 1582, 32, 77}};
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    // The 501 row uses the panel the fixture already built; the other rows each add a unit of
    // their own, which stays beside it.
    CCorvelControlPanel* p = s.ulType == 501 ? m_pcPanel : pcAddPanel(s.ulType);
    EXPECT_EQ(s.ulControls, p->m_cControls.size());
    // 16 level meters, 8 limiter meters, 8 compressor graphs, the DEQ graph.
    EXPECT_EQ(33u, p->m_cMeterControls.size());
    EXPECT_EQ(s.ulLocalKnobs, ulCountKnobs(p, CORVEL_OBJ_LOCAL_MATRIX));
    // The network matrix has all its 8 x 8 knobs on every type in the table, unlike the local one,
    // so this number is not a column of the table.
    EXPECT_EQ(64u, ulCountKnobs(p, CORVEL_OBJ_NETWORK_MATRIX));
    // Only the unit's rows of the local matrix exist.
    EXPECT_EQ(s.ulType == 501, p->m_pcMatrixKnob[4][0] != nullptr);
    EXPECT_NE(nullptr, p->m_pcNetworkMatrixKnob[7][7]);
    // The page lists overlap. For type 501 they add up to 1903 entries against 1646 controls, so a
    // control shown on several pages is counted on each of them and the sizes must not be expected
    // to sum to the total.
    const size_t aulPages[CORVEL_PANEL_NUM_PAGES] = {126, 134, 1118, 68, s.ulMatrixPage, 141, 23, 19, 133};
    // A fatal check, because the loop below indexes the list by page number and would read past
    // its end if there were fewer pages.
    ASSERT_EQ(size_t(CORVEL_PANEL_NUM_PAGES), p->m_cPageControls.size());
    for (ULONG32 n = 0; n < CORVEL_PANEL_NUM_PAGES; ++n)
      EXPECT_EQ(aulPages[n], p->m_cPageControls[n].size()) << "page " << n;
    // Page 0 with slot 0; only page 0's list is drawn.
    EXPECT_EQ(0u, p->m_ulActivePage.load());
    EXPECT_EQ(0u, p->m_ulActiveChannel.load());
    // Compares addresses: the active list has to be the stored list of page 0 itself, not another
    // list with equal contents.
    EXPECT_EQ(&p->m_cPageControls[0], p->pcGetActiveControls());
    EXPECT_EQ(840, p->m_cClientSize.cx);
    EXPECT_EQ(700, p->m_cClientSize.cy);
  }
}

// The expected positions can be derived block by block. Strips start at 13, so the outputs begin
// at 13 + 8 x 16 = 141 and the EQ pages at 141 + 8 x 17 = 277. From there 8 x 46 leads to 645 and
// 8 x 88 to the DEQ graph at 1349.
TEST_F(CorvelPanelConstructionTest, ControlsAreCreatedInTheTablesOrder) {
  CCorvelControlPanel* p = m_pcPanel;
  const struct {
    const char* pchName;
    CBaseControl* pc;
    LONG32 lIndex;
  } as[] = {
      {"ID", p->m_pcFlashIDButton, 0},
      {"EQ tab", p->m_pcEQPageButton, 1},
      {"Network tab", p->m_pcNetworkPageButton, 4},
      {"current settings", p->m_pcCurrentSettingsText, 8},
      {"Inputs tab after the texts", p->m_pcInputsPageButton, 9},
      {"Show Global EQ", p->m_pcShowGlobalEQButton, 12},
      // An input strip has 16 controls, an output strip 17.
      {"linked names 1", p->m_pcLinkedNamesText[0], 13},
      {"level meter 1", p->m_pcLevelMeter[0], 17},
      {"compressor graph 1", p->m_pcCompGraph[0], 22},
      {"EQ button 1", p->m_pcEQButton[0], 28},
      {"linked names 2", p->m_pcLinkedNamesText[1], 29},
      {"linked names out 1", p->m_pcLinkedNamesText[8], 141},
      {"limiter meter 1 after its level meter", p->m_pcLimiterMeter[0], 146},
      {"EQ button out 1", p->m_pcEQButton[8], 157},
      // EQ pages: an input has 46 controls, an output 88.
      {"PEQ graph 1", p->m_pcPEQGraph[0], 277},
      {"band 1 type of input 1", p->m_pcInputPEQTypeButton[0][0], 280},
      {"input 1 HPF bypass", p->m_pcInputHPFBypassButton[0], 322},
      {"PEQ graph out 1", p->m_pcPEQGraph[8], 645},
      {"output 8 LPF bypass", p->m_pcOutputLPFBypassButton[7], 1348},
      {"DEQ graph", p->m_pcDEQGraph, 1349},
      {"DEQ mode band 2", p->m_pcDEQModeCombo[1], 1371},
      {"local 1 to 1", p->m_pcMatrixKnob[0][0], 1372},
      {"local 1 to 1 box", p->m_pcMatrixText[0][0], 1373},
      {"network 1 to 1", p->m_pcNetworkMatrixKnob[0][0], 1500},
      {"logo", p->m_pcLogoControl, 1628},
      {"GPIO 4", p->m_pcGPIOCombo[3], 1635},
      {"preset list", p->m_pcPresetList, 1640},
      {"library save last", p->m_pcSaveLibraryButton, 1645},
  };
  // The rows pick the first and last control of many blocks, so a control too many or too few
  // shows up at the next block boundary. The name in the message tells which block moved.
  for (const auto& s : as) EXPECT_EQ(s.lIndex, lIndex(p, s.pc)) << s.pchName;
  // A four-input unit's network matrix follows its 32 local crosspoints.
  CCorvelControlPanel* p4 = pcAddPanel(521);
  // Each crosspoint is a knob followed by its box, so 32 of them take 64 places: 1372 + 64 = 1436,
  // where the eight-input unit has 1372 + 128 = 1500.
  EXPECT_EQ(1436, lIndex(p4, p4->m_pcNetworkMatrixKnob[0][0]));
}

// Slots are numbered 0 to 7 for inputs and 8 to 15 for outputs, so output 2 appears as 9 in its
// bindings. Some controls carry the slot as their channel, while others are bound at device level
// and carry it in a later field, such as 9 for "bypass all out 2".
TEST_F(CorvelPanelConstructionTest, EveryControlKindIsBoundToItsParameter) {
  CCorvelControlPanel* p = m_pcPanel;
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  // Filters are bound by index behind the bands. An input's bands take 0 to 7 and its HPF 8; an
  // output's bands take 0 to 15, its HPF 16 and its LPF 17. A crosspoint holds the output in the
  // channel and the input in the last field, so "local 3 to 6" is channel 8 + 5 = 13 with a final
  // 2.
  const struct {
    const char* pchName;
    CBaseControl* pc;
    CParamRef cRef;
  } as[] = {
      {"ID", p->m_pcFlashIDButton, CParamRef(id, DEV, 0, 12, 0, 0)},
      {"Network tab", p->m_pcNetworkPageButton, CParamRef(id, DEV, 0, 5, 0, 0)},
      {"Outputs tab", p->m_pcOutputsPageButton, CParamRef(id, DEV, 0, 1, 0, 0)},
      {"routing mode", p->m_pcRoutingModeText, CParamRef(id, DEV, 0, 23, 0, 0)},
      {"linked names out 3", p->m_pcLinkedNamesText[10], CParamRef(id, DEV, 10, 30, 0, 0)},
      {"slot button out 1", p->m_pcChannelButton[8], CParamRef(id, DEV, 8, 9, 0, 0)},
      {"channel name 6", p->m_pcChannelNameText[5], CParamRef(id, DEV, 5, 21, 0, 0)},
      {"fader out 2", p->m_pcGainFader[9], CParamRef(id, 9, 0, 0, 0, 0)},
      {"level meter out 8", p->m_pcLevelMeter[15], CParamRef(id, 15, 7, 0, 0, 0)},
      {"limiter meter 3", p->m_pcLimiterMeter[2], CParamRef(id, 10, 8, 0, 0, 0)},
      {"phase 4", p->m_pcPhaseButton[3], CParamRef(id, 3, 0, 2, 0, 0)},
      {"delay out 1", p->m_pcDelayText[8], CParamRef(id, 8, 2, 0, 0, 0)},
      {"knee 2", p->m_pcCompKneeText[1], CParamRef(id, 1, 5, 4, 0, 0)},
      {"limiter auto 5", p->m_pcLimiterAutoButton[4], CParamRef(id, 12, 4, 5, 0, 0)},
      {"clip release 3", p->m_pcLimiterClipReleaseText[2], CParamRef(id, 10, 4, 4, 0, 0)},
      {"EQ button out 4", p->m_pcEQButton[11], CParamRef(id, DEV, 0, 2, 1, 11)},
      {"PEQ graph 3", p->m_pcPEQGraph[2], CParamRef(id, 2, 3, 99, 0, 0)},
      {"bypass all out 2", p->m_pcOutputBypassAllButton[1], CParamRef(id, DEV, 0, 34, 9, 0)},
      {"Force Flat 5", p->m_pcResetPEQButton[4], CParamRef(id, DEV, 0, 35, 4, 0)},
      {"input 2 band 8 Q", p->m_pcInputPEQQText[1][7], CParamRef(id, 1, 3, 3, 7, 0)},
      {"input 1 HPF type", p->m_pcInputHPFTypeButton[0], CParamRef(id, 0, 3, 4, 8, 0)},
      {"output 2 band 16 bypass", p->m_pcOutputPEQBypassButton[1][15], CParamRef(id, 9, 3, 5, 15, 0)},
      {"output 1 HPF frequency", p->m_pcOutputHPFFreqText[0], CParamRef(id, 8, 3, 2, 16, 0)},
      {"output 3 LPF bypass", p->m_pcOutputLPFBypassButton[2], CParamRef(id, 10, 3, 5, 17, 0)},
      {"DEQ graph", p->m_pcDEQGraph, CParamRef(id, 0, 6, 5, 0, 0)},
      {"DEQ range band 2", p->m_pcDEQRangeText[1], CParamRef(id, 0, 6, 1, 1, 0)},
      {"DEQ dynamics band 1", p->m_pcDEQCompGraph[0], CParamRef(id, 0, 6, 0, 0, 0)},
      // Crosspoints: the output's channel, the device id in the index word.
      {"local 3 to 6", p->m_pcMatrixKnob[2][5], CParamRef(id, 13, 1, 0, id, 2)},
      {"local box 8 to 1", p->m_pcMatrixText[7][0], CParamRef(id, 8, 1, 0, id, 7)},
      {"network 5 to 2", p->m_pcNetworkMatrixKnob[4][1], CParamRef(id, 9, 12, 0, id, 4)},
      {"logo", p->m_pcLogoControl, CParamRef(id, 0, 0, 0, 0, 0)},
      {"GPIO 3", p->m_pcGPIOCombo[2], CParamRef(id, DEV, 0, 36, 2, 0)},
      {"preset list", p->m_pcPresetList, CParamRef(id, DEV, 0, 18, 0, 0)},
      {"library open", p->m_pcOpenLibraryButton, CParamRef(id, DEV, 0, 29, 0, 0)},
      {"preset save", p->m_pcSavePresetButton, CParamRef(id, DEV, 0, 25, 0, 0)},
  };
  // Compares the whole reference at once, so a wrong value in any field fails the row; the name in
  // the message is what identifies the control.
  for (const auto& s : as) EXPECT_TRUE(s.pc->cGetParamRef() == s.cRef) << s.pchName;
  // The slot buttons read 1 to 8 twice: inputs, then outputs.
  for (ULONG32 s = 0; s < 16; ++s)
    EXPECT_EQ(std::to_string(s % 8 + 1), p->m_pcChannelButton[s]->m_strText.strRef()) << s;
  // The thresholds reach the reference level, 22 dB, on every type.
  EXPECT_EQ(2200 - 5200, p->m_pcCompThresholdText[0]->m_lMin);
  // The values are hundredths of a dB, so 2200 is the 22 dB reference level. The lower end lies
  // 5200 below it, at -3000, which is also where the DEQ dynamics axis starts.
  EXPECT_EQ(2200, p->m_pcCompThresholdText[0]->m_lMax);
  EXPECT_EQ(2200, p->m_pcLimiterThresholdText[7]->m_lMax);
  EXPECT_EQ(2200, p->m_pcDEQThresholdText[1]->m_lMax);
  EXPECT_EQ(2200, p->m_pcCompGraph[3]->m_lAxisMax);
  EXPECT_EQ(-3000, p->m_pcDEQCompGraph[0]->m_lAxisMin);
  // The styles that differ by side, and the crosspoint knobs' look.
  EXPECT_EQ(0x4A3101u, p->m_pcInputPEQGainText[0][0]->ulGetStyle());
  // The gain boxes of the two sides differ only in the bits 0x3000, which the input's style has
  // and the output's lacks, so the two sides cannot share one style constant.
  EXPECT_EQ(0x4A0101u, p->m_pcOutputPEQGainText[0][0]->ulGetStyle());
  EXPECT_EQ(0x24A0101u, p->m_pcOutputLPFFreqText[0]->ulGetStyle());
  EXPECT_EQ(0x14A3101u, p->m_pcCompKneeText[0]->ulGetStyle());
  EXPECT_EQ(1000, p->m_pcOutputLPFFreqText[0]->m_lMin);
  EXPECT_EQ(6u, p->m_pcNetworkMatrixKnob[0][0]->m_ulLineWidth);
  EXPECT_TRUE(p->m_pcMatrixKnob[0][0]->m_cArcColour == CXPColour(0xFF009CBEu));
  EXPECT_EQ(nullptr, p->m_pcMatrixKnob[0][0]->m_pcKnobImage);
  EXPECT_EQ("Lock Device", p->m_pcLockButton->m_strText.strRef());
  ASSERT_EQ(3u, p->m_pcGPIOCombo[0]->m_cItemValues.size());
  EXPECT_EQ("Fire Alarm Mute Open", p->m_pcGPIOCombo[3]->m_cItemTexts[2].strRef());
  ASSERT_EQ(4u, p->m_pcDEQModeCombo[1]->m_cItemValues.size());
  // The stored values are not row numbers: the fourth item, at index 3, carries 8. Code that reads
  // the selection has to go through the item's value.
  EXPECT_EQ(8, p->m_pcDEQModeCombo[1]->m_cItemValues[3]);
}

// The rows cover three looks. Type 501 has an alternate colour of its own and its own icons, 525
// has the same blue but the common icons, and 511 and 524 share the red look and the on image.
TEST_F(CorvelPanelConstructionTest, BrandLooksAndTheOnImageRule) {
  CXPImage* pcTrelisOn = CCorvelControlPanel::pcGetSharedImage("TrelisButtonOn");
  // Without this check a missing picture would make pcTrelisOn null, and the red rows would then
  // accept buttons that have no on image at all.
  ASSERT_NE(nullptr, pcTrelisOn);
  const struct {
    ULONG32 ulType;
    ULONG32 ulColour, ulAlt, ulFirst, ulSecond;
    bool bTrelis, bOwnIcons;
    const char* pchLogo;
  } as[] = {
      {501, 0xFF009CBEu, 0xFF202020u, 0xFF006D85u, 0xFF009CBEu, false, true, "CorvelLogo"},
      {511, 0xFF811B50u, 0xFF811B50u, 0xFF60123Au, 0xFF811B50u, true, false, "CorvelLogoTrelis"},
      {524, 0xFF811B50u, 0xFF811B50u, 0xFF60123Au, 0xFF811B50u, true, false, "CorvelLogoTrelis"},
      {525, 0xFF009CBEu, 0xFF009CBEu, 0xFF006D85u, 0xFF009CBEu, false, false, "CorvelLogo"},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    // A new unit is added for every row, also for 501, so each panel checked here was built while
    // at least the fixture's panel already existed.
    CCorvelDevice* pcDevice = pcAdd(s.ulType);
    CCorvelControlPanel* p = pcPanel(pcDevice);
    EXPECT_EQ(s.ulColour, p->ulGetPanelColour());
    EXPECT_EQ(s.ulAlt, p->ulGetPanelAltColour());
    EXPECT_EQ(CCorvelControlPanel::pcGetSharedImage(s.pchLogo), p->m_pcLogoControl->m_pcImage);
    // The construction's first page switch lays the panel out: the logo
    // 100 wide in its picture's proportions (480 x 120).
    EXPECT_EQ(100, p->m_pcLogoControl->rcGetRect().lGetWidth());
    // The height follows from the width: 100 x 120 / 480 = 25. A picture with other proportions
    // changes this number while the width stays 100.
    EXPECT_EQ(25, p->m_pcLogoControl->rcGetRect().lGetHeight());
    // Icon sets: the own-brand unit against every other type.
    EXPECT_EQ(s.bOwnIcons ? 0x2000u : 0x1000u, p->m_pcOutputPEQTypeButton[3][15]->ulGetStyle());
    EXPECT_EQ(s.bOwnIcons ? 0xA000u : 0x3000u, p->m_pcInputHPFTypeButton[0]->ulGetStyle());
    EXPECT_EQ(s.bOwnIcons ? 0xC000u : 0x5000u, p->m_pcOutputLPFTypeButton[7]->ulGetStyle());
    EXPECT_EQ(s.bOwnIcons ? 0x6000u : 0x5000u, p->m_pcDEQTypeButton[1]->ulGetStyle());
    // The brand pair in the graphs, the alternate colour in their margins.
    EXPECT_TRUE(p->m_pcPEQGraph[9]->m_cGradientColour == CXPColour(s.ulFirst));
    EXPECT_TRUE(p->m_pcPEQGraph[9]->m_cPhaseColour == CXPColour(s.ulSecond));
    // The margin is checked apart from the brand pair because type 501 is the one row whose
    // alternate colour, 0xFF202020, differs from the panel colour. A mix-up of the two colours
    // would go unnoticed on the other rows.
    EXPECT_TRUE(p->m_pcPEQGraph[9]->m_cMarginColour == CXPColour(s.ulAlt));
    EXPECT_TRUE(p->m_pcDEQGraph->m_cGradientColour == CXPColour(s.ulFirst));
    EXPECT_TRUE(p->m_pcCompGraph[0]->m_cGradientColour == CXPColour(s.ulFirst));
    // The on image: tabs, slot buttons, Show Global EQ and Force Flat on
    // Trelis units only; never on ID, the wizard or the preset and system
    // buttons.
    CXPImage* pcOn = s.bTrelis ? pcTrelisOn : nullptr;
    // The list samples each kind of button and both ends of the slot range, 0 and 15. On the blue
    // units pcOn is null, so the same loop proves that the picture is absent there.
    for (CButtonControl* pc : {p->m_pcEQPageButton, p->m_pcNetworkPageButton, p->m_pcInputsPageButton,
                               p->m_pcChannelButton[0], p->m_pcChannelButton[15], p->m_pcShowGlobalEQButton,
                               p->m_pcResetPEQButton[12]})
      EXPECT_EQ(pcOn, pc->m_pcImageOn);
    for (CButtonControl* pc : {p->m_pcFlashIDButton, p->m_pcRoutingWizardButton, p->m_pcStorePresetButton,
                               p->m_pcLockButton, p->m_pcUpgradeFirmwareButton, p->m_pcResetSettingsButton})
      EXPECT_EQ(nullptr, pc->m_pcImageOn);
    EXPECT_TRUE(p->m_pcStorePresetButton->m_cColour == CXPColour(s.ulColour));
    // A fader knob per slot: blue on the unit's inputs, red on the rest.
    const ULONG32 nIn = pcDevice->ulGetNumInputChannels();
    // The border is the unit's own input count, not 8. On a unit with four inputs the slots 4 to 7
    // get the red knob too, although they lie on the input side of the numbering.
    for (ULONG32 c = 0; c < 16; ++c)
      EXPECT_EQ(CCorvelControlPanel::pcGetSharedImage(c < nIn ? "FaderKnobBlue" : "FaderKnobRed"),
                p->m_pcGainFader[c]->m_pcCapImage)
          << c;
  }
  // The fixture's panel was built before this call, so the names below have to come from the
  // device's present name and not from one stored at construction.
  m_pcDevice->vSetName("Stage");
  // Searching backwards from position 0 can only match at the very start, so this is a test for
  // the prefix and not for the word somewhere in the title.
  EXPECT_EQ(0u, m_pcPanel->strGetPanelName().strRef().rfind("Morvane", 0));
  EXPECT_NE(std::string::npos, m_pcPanel->strGetPanelName().strRef().find(" - Stage"));
  CCorvelDevice* pc521 = pcAdd(521);
  pc521->vSetName("Stage");
  // This type shows the bare device name, with neither the model in front nor the separator.
  EXPECT_EQ("Stage", pcPanel(pc521)->strGetPanelName().strRef());
}

// Both unit types run through all 16 slots, so the four-input unit must hold filter records for
// its slots 4 to 7 as well. The input count matters only for the global view further down.
TEST_F(CorvelPanelConstructionTest, CurvesHoldTheSlotsFiltersAndTheGlobalViewTheSide) {
  for (ULONG32 ulType : {501u, 521u}) {
    SCOPED_TRACE(ulType);
    CCorvelDevice* d = ulType == 501 ? m_pcDevice : pcAdd(ulType);
    CCorvelControlPanel* p = pcPanel(d);
    const ULONG32 nIn = d->ulGetNumInputChannels();
    for (ULONG32 s = 0; s < 16; ++s) {
      // Nine on an input (eight bands and the HPF), 18 on an output
      // (sixteen bands, HPF, LPF), in index order, on both curves.
      const ULONG32 n = s < 8 ? 9 : 18;
      // Both sizes are fatal checks because front, back and index 16 are read below, which is
      // undefined on a list that is too short.
      ASSERT_EQ(n, p->m_pcPEQGraph[s]->ulGetNumRecords()) << s;
      ASSERT_EQ(n, p->m_pcEQButton[s]->m_cCurveData.size()) << s;
      // The first band first, the last crossover filter last.
      CCorvelProcObjs& c = d->m_cProcObjs;
      // Output slots are shifted by 8 to index the device's output arrays: slot 12 is entry 4 of
      // m_cOutputPEQ and m_cOutputLPF.
      CFilterObj* pcFirst = s < 8 ? &c.m_cInputPEQ[s][0] : &c.m_cOutputPEQ[s - 8][0];
      CFilterObj* pcLast = s < 8 ? &c.m_cInputHPF[s] : &c.m_cOutputLPF[s - 8];
      // The graph and the small curve on the EQ button keep separate record lists, but both must
      // point to the device's own filter objects. Addresses are compared, so a copy of a filter
      // with equal settings would fail.
      for (const TCurveRecords<CCurveData>* pc : {&p->m_pcPEQGraph[s]->m_cCurveData, &p->m_pcEQButton[s]->m_cCurveData}) {
        EXPECT_EQ(pcFirst, pc->front()->m_pcFilter) << s;
        EXPECT_EQ(pcLast, pc->back()->m_pcFilter) << s;
      }
      if (s >= 8) {
        // The sixteen bands fill 0 to 15, which puts the HPF at 16 and leaves 17 for the LPF. It
        // is checked on its own since front and back do not show the order in between.
        EXPECT_EQ(&c.m_cOutputHPF[s - 8], p->m_pcPEQGraph[s]->m_cCurveData[16]->m_pcFilter) << s;
      }
    }
    // The global view of a slot shows the other slots of its side the unit has.
    EXPECT_EQ(nIn - 1, p->m_pcPEQGraph[0]->m_cOtherGraphs.size());
    // An output slot sees its 7 neighbours on both types, whereas input slot 0 sees 7 on the
    // eight-input unit and 3 on the four-input one.
    EXPECT_EQ(7u, p->m_pcPEQGraph[12]->m_cOtherGraphs.size());
    // The slot itself is left out of its list, so the first neighbour of slot 8 is slot 9. For any
    // other slot of that side, entry 0 would be slot 8.
    EXPECT_EQ(p->m_pcPEQGraph[9], p->m_pcPEQGraph[8]->m_cOtherGraphs[0]);
    // No DEQ curve until a slot is chosen on the DEQ page.
    EXPECT_EQ(0u, p->m_pcDEQGraph->ulGetNumRecords());
  }
}

TEST_F(CorvelPanelConstructionTest, PresetListIsTheCorvelRowInThePanelColour) {
  CBrumoPresetControl* pc = m_pcPanel->m_pcPresetList;
  // The row is looked up by the device's family, so these numbers pin down which entry of the
  // shared table the family leads to.
  const SPresetListFamily& s = sBrumoPresetListFamily(m_pcDevice->ulGetDeviceFamily());
  EXPECT_EQ(4u, s.ulBoxes);
  EXPECT_EQ(19u, s.ulOptionParameter);
  EXPECT_EQ(17u, s.ulNameParameter);
  EXPECT_EQ(30u, pc->m_ulNumPresets);
  EXPECT_EQ(0u, pc->ulGetStyle());
  // The colour is taken from the panel and not from the table, because types of one family can
  // have different panel colours.
  EXPECT_TRUE(pc->m_cSelectionColour == CXPColour(m_pcPanel->ulGetPanelColour()));
}

TEST_F(CorvelPanelConstructionTest, SharedPicturesLiveFromTheFirstPanelToTheLast) {
  // Counts how often one picked picture was requested by name. One name is enough to stand for the
  // set, and a second load by any later panel would raise the number to 2.
  auto ulLoads = [this] {
    ULONG32 n = 0;
    for (const std::string& str : m_cImages.m_vecNamedRequests) n += str == "TavriButtonOn" ? 1 : 0;
    return n;
  };
  EXPECT_EQ(1u, CCorvelControlPanel::ulGetImageUseCount());
  CCorvelDevice* pc2 = pcAdd(521);
  CCorvelDevice* pc3 = pcAdd(511);
  EXPECT_EQ(3u, CCorvelControlPanel::ulGetImageUseCount());
  EXPECT_EQ(1u, ulLoads());
  // The pointers are equal across two unit types, so the picture is shared and not loaded per
  // type. This has to be read before the first unit is removed, because it goes through m_pcPanel.
  EXPECT_EQ(m_pcPanel->m_pcMuteButton[0]->m_pcImage, pcPanel(pc3)->m_pcMuteButton[0]->m_pcImage);
  // Removal starts with the unit that caused the loading, which shows that the pictures belong to
  // no single panel: the third one still uses them afterwards.
  vRemove(m_pcDevice);
  vRemove(pc2);
  EXPECT_EQ(1u, CCorvelControlPanel::ulGetImageUseCount());
  EXPECT_EQ(pcPanel(pc3)->m_pcMuteButton[9]->m_pcImageOn, CCorvelControlPanel::pcGetSharedImage("MuteButtonOn"));
  vRemove(pc3);
  EXPECT_EQ(0u, CCorvelControlPanel::ulGetImageUseCount());
  // They stay for the next panel, which does not load them again.
  EXPECT_NE(nullptr, CCorvelControlPanel::pcGetSharedImage("MuteButtonOn"));
  // m_pcDevice is set again so that it no longer names the removed unit. m_pcPanel is not renewed,
  // so the lines that follow use static members only.
  m_pcDevice = pcAdd(501);
  EXPECT_EQ(1u, CCorvelControlPanel::ulGetImageUseCount());
  // The use count went from 0 back to 1, but the number of loads stays at 1: reaching 0 does not
  // empty the store.
  EXPECT_EQ(1u, ulLoads());
  EXPECT_EQ(480, CCorvelControlPanel::lGetSharedImageWidth("CorvelLogo"));
}

// Runs without the fixture, so the list of names has to be available before any panel exists.
TEST(CorvelPanelResources, EverySharedPictureIsAResourceOfOurs) {
  const char* const* apch = CCorvelControlPanel::apchSharedImageNames();
  for (ULONG32 n = 0; n < CORVEL_PANEL_NUM_IMAGES; ++n) {
    // The names carry no extension; ".png" is added here, and the folder comes from a macro set
    // outside this code. Each name must therefore match a file name exactly, including case where
    // the file system demands it.
    const std::filesystem::path path = std::filesystem::path(VANTOR_RESOURCE_DIR) / (std::string(apch[n]) + ".png");
    EXPECT_TRUE(std::filesystem::exists(path)) << apch[n];
    // Each name is compared with those before it, so every pair is tested once: entry 3 against 0,
    // 1 and 2. The texts are compared, not the pointers, so two separate literals with equal text
    // are found.
    for (ULONG32 k = 0; k < n; ++k) EXPECT_STRNE(apch[k], apch[n]);
  }
}

}  // namespace
}  // namespace vantor_test
