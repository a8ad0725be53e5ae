// The Corvel control panel's views: what each page shows under the lock
// options, the active slot the EQ and DEQ pages move, the slots and pages a
// unit does not have, the Tab orders, the DEQ rebinding and the sample rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "CorvelPanelFixture.h"

namespace vantor_test {
namespace {

// Drives the Corvel control panel through page switches, slot changes and lock settings, then
// reads back which controls are visible, which slot is active and which controls Tab visits. Slots
// 0-7 are the inputs and 8-15 the outputs, while the output EQ and limiter arrays count from 0
// again, so slot 8 is index 0 there. A lock is written straight into the device's info, so the
// tests switch the page after it and check visibility only then. Page and slot persist between
// calls, which lets several tests walk through a sequence where each step starts from the state
// the last one left.
class CorvelPanelViewsTest : public CCorvelPanelFixture {
 protected:
  // Every control of slot s (strip, selectors, EQ page) of the panel.
  static std::vector<CBaseControl*> cSlotControls(CCorvelControlPanel* p, ULONG32 s) {
    // These twelve arrays are indexed by the panel slot, so the same index works for inputs and
    // outputs.
    std::vector<CBaseControl*> c = {p->m_pcGainText[s],   p->m_pcChannelNameText[s], p->m_pcGainFader[s],
                                    p->m_pcMuteButton[s], p->m_pcDelayText[s],       p->m_pcLevelMeter[s],
                                    p->m_pcPhaseButton[s], p->m_pcEQButton[s],       p->m_pcChannelButton[s],
                                    p->m_pcLinkedNamesText[s], p->m_pcPEQGraph[s],   p->m_pcResetPEQButton[s]};
    // The compressor and input filter arrays belong to the input side, so an output slot stops at
    // the twelve controls above. An input slot gets 12 + 8 + 8 bands x 4 = 52.
    if (s < 8) {
      for (CBaseControl* pc : std::initializer_list<CBaseControl*>{p->m_pcCompGraph[s], p->m_pcCompThresholdText[s],
                               p->m_pcCompAttackText[s], p->m_pcCompReleaseText[s], p->m_pcCompRatioText[s],
                               p->m_pcCompKneeText[s], p->m_pcInputHPFFreqText[s], p->m_pcInputBypassAllButton[s]})
        c.push_back(pc);
      for (ULONG32 b = 0; b < 8; ++b)
        for (CBaseControl* pc : std::initializer_list<CBaseControl*>{p->m_pcInputPEQGainText[s][b], p->m_pcInputPEQQText[s][b],
                                 p->m_pcInputPEQFreqText[s][b], p->m_pcInputPEQTypeButton[s][b]})
          c.push_back(pc);
    }
    return c;
  }
  static bool bNetworkCrosspointShown(CCorvelControlPanel* p) {
    // Returns on the first visible knob or text. A false result therefore proves that the whole 8
    // x 8 grid is hidden, while a true result proves only that one crosspoint shows.
    for (ULONG32 i = 0; i < 8; ++i)
      for (ULONG32 o = 0; o < 8; ++o)
        if (p->m_pcNetworkMatrixKnob[i][o]->bIsVisible() || p->m_pcNetworkMatrixText[i][o]->bIsVisible()) return true;
    return false;
  }
};

// One row per (option, page, control): hidden only while the device is
// locked with the restricted-control-panel mode and the option is set.
TEST_F(CorvelPanelViewsTest, LockOptionsHideByPageOnlyUnderTheRestrictedMode) {
  CCorvelControlPanel* p = m_pcPanel;
  // ulBit is a bit position, which vLock turns into 1 << ulBit. Rows with bHides false are
  // counter-checks: the option is set, yet that control must stay visible even under the
  // restricted mode, as with the input name under option 1.
  const struct {
    ULONG32 ulBit, ulPage;
    const char* pchName;
    CBaseControl* pc;
    bool bHides;
  } as[] = {
      {1, 0, "input mute", p->m_pcMuteButton[0], true},
      {1, 0, "input gain", p->m_pcGainText[3], true},
      {1, 8, "input fader, all channels", p->m_pcGainFader[2], true},
      {1, 0, "input name", p->m_pcChannelNameText[0], false},
      {3, 0, "input EQ button", p->m_pcEQButton[0], true},
      {3, 8, "input EQ button, all channels", p->m_pcEQButton[1], true},
      {3, 2, "input slot button", p->m_pcChannelButton[0], true},
      {3, 0, "EQ tab by one option", p->m_pcEQPageButton, false},
      {5, 0, "DEQ tab", p->m_pcDEQPageButton, true},
      {5, 6, "DEQ tab on Presets", p->m_pcDEQPageButton, true},
      {5, 3, "DEQ slot button", p->m_pcChannelButton[1], true},
      {7, 0, "input delay", p->m_pcDelayText[2], true},
      {7, 8, "input delay, all channels", p->m_pcDelayText[0], true},
      {9, 0, "compressor threshold", p->m_pcCompThresholdText[0], true},
      {9, 0, "compressor knee", p->m_pcCompKneeText[7], true},
      {9, 0, "compressor graph", p->m_pcCompGraph[0], false},
      {11, 0, "Matrix tab", p->m_pcMatrixPageButton, true},
      {11, 4, "Matrix tab on its page", p->m_pcMatrixPageButton, true},
      {13, 1, "output gain", p->m_pcGainText[8], true},
      {13, 1, "output fader", p->m_pcGainFader[15], true},
      {13, 8, "output gain, all channels", p->m_pcGainText[9], true},
      {13, 1, "output mute by the gains option", p->m_pcMuteButton[8], false},
      {15, 1, "output EQ button", p->m_pcEQButton[8], true},
      {15, 2, "output slot button", p->m_pcChannelButton[8], true},
      {17, 7, "Network tab", p->m_pcNetworkPageButton, true},
      {19, 1, "output delay", p->m_pcDelayText[10], true},
      {21, 1, "limiter auto", p->m_pcLimiterAutoButton[0], true},
      {21, 1, "limiter clip", p->m_pcLimiterClipText[7], true},
      {21, 8, "limiter threshold, all channels", p->m_pcLimiterThresholdText[3], true},
      {21, 6, "Outputs tab on Presets", p->m_pcOutputsPageButton, true},
      {21, 7, "Outputs tab on System", p->m_pcOutputsPageButton, true},
      {21, 8, "Outputs tab on all channels", p->m_pcOutputsPageButton, true},
      {21, 1, "Outputs tab on Outputs", p->m_pcOutputsPageButton, false},
      {21, 5, "Outputs tab on Network", p->m_pcOutputsPageButton, false},
      {21, 1, "limiter meter", p->m_pcLimiterMeter[0], false},
      {22, 0, "input polarity", p->m_pcPhaseButton[0], true},
      {22, 8, "input polarity, all channels", p->m_pcPhaseButton[5], true},
      {23, 1, "output polarity", p->m_pcPhaseButton[9], true},
      {25, 1, "output mute", p->m_pcMuteButton[12], true},
      {26, 6, "Store", p->m_pcStorePresetButton, true},
      {26, 6, "Delete", p->m_pcDeletePresetButton, true},
      {26, 6, "Rename", p->m_pcRenamePresetButton, true},
      {26, 6, "Recall by the store option", p->m_pcRecallPresetButton, false},
      {27, 6, "Recall", p->m_pcRecallPresetButton, true},
      {28, 0, "Routing Wizard on Inputs", p->m_pcRoutingWizardButton, true},
      {28, 1, "Routing Wizard on Outputs", p->m_pcRoutingWizardButton, true},
      {31, 6, "library open", p->m_pcOpenLibraryButton, true},
      {31, 6, "preset save", p->m_pcSavePresetButton, true},
      {31, 6, "Reset Current Settings", p->m_pcResetSettingsButton, true},
      {31, 6, "preset list", p->m_pcPresetList, false},
      // Edit options hide nothing.
      {0, 0, "input gain by the edit option", p->m_pcGainText[0], false},
      {14, 1, "output EQ button by the edit option", p->m_pcEQButton[8], false},
  };
  // The option bit is set in each of the three locked rows, so what separates them is the mode. A
  // panel that looked only at the option bits, or only at whether a PIN is set, would fail the
  // second and third rows.
  const struct {
    const char* pchName;
    bool bLocked;
    ULONG32 ulMode;
    bool bRestricted;
  } asLocks[] = {{"unlocked", false, 0, false},
                 {"locked", true, 0, false},
                 {"locked, front-panel recall", true, CORVEL_LOCK_FRONT_PANEL_RECALL, false},
                 {"locked, restricted panel", true, CORVEL_LOCK_RESTRICTED_PANEL, true}};
  for (const auto& l : asLocks)
    for (const auto& s : as) {
      SCOPED_TRACE(testing::Message() << l.pchName << ": option " << s.ulBit << ", page " << s.ulPage << ", "
                                      << s.pchName);
      // Clears the lock of the previous row first, so that the slot is chosen without an old
      // restriction in force.
      vUnlock(m_pcDevice);
      // Starts on the side whose buttons the option hides: option 15 on the EQ page starts at slot
      // 8, option 3 at slot 0. The EQ page then has to hide the side that was active, which is the
      // harder case.
      p->vSetActiveChannel(s.ulPage == 2 && s.ulBit == 15 ? 8 : 0);
      if (l.bLocked) vLock(m_pcDevice, l.ulMode, {s.ulBit});
      // Comes after the lock because the page switch is what brings the visibility up to date with
      // the new lock state before it is read.
      p->vSetActivePage(s.ulPage);
      // Option 1 with the input mute gives !(true && true), hidden, under the restricted panel
      // mode, and !(false && true), visible, under front-panel recall.
      EXPECT_EQ(!(l.bRestricted && s.bHides), s.pc->bIsVisible());
    }
}

TEST_F(CorvelPanelViewsTest, EQPageMovesTheActiveSlotOffAHiddenSide) {
  CCorvelControlPanel* p = m_pcPanel;
  // Option 3 with input 1 active: the output side's first channel shows.
  vRestrict(m_pcDevice, {3});
  p->vSetActiveChannel(0);
  p->vSetActivePage(CORVEL_VIEW_EQ);
  // The page switch itself changed the stored slot from 0 to 8; it did not merely draw another
  // one.
  EXPECT_EQ(8u, p->m_ulActiveChannel.load());
  for (ULONG32 s = 0; s < 8; ++s) EXPECT_FALSE(p->m_pcChannelButton[s]->bIsVisible()) << s;
  EXPECT_TRUE(p->m_pcChannelButton[8]->bIsVisible());
  EXPECT_TRUE(p->m_pcLinkedNamesText[8]->bIsVisible());
  EXPECT_FALSE(p->m_pcLinkedNamesText[0]->bIsVisible());
  EXPECT_TRUE(p->m_pcPEQGraph[8]->bIsVisible());
  // Slot 8 is output index 0 here, and 15 is the last of an output's sixteen bands, so the whole
  // output page is up and not just its first bands.
  EXPECT_TRUE(p->m_pcOutputPEQGainText[0][15]->bIsVisible());
  EXPECT_FALSE(p->m_pcPEQGraph[0]->bIsVisible());
  // The Tab order follows the slot shown.
  ASSERT_FALSE(p->m_cFocusControls.empty());
  EXPECT_EQ(p->m_pcOutputHPFFreqText[0], p->m_cFocusControls.front());
  EXPECT_EQ(p->m_pcOutputLPFFreqText[0], p->m_cFocusControls.back());
  // The move persists on other pages.
  p->vSetActivePage(CORVEL_VIEW_INPUTS);
  // Slot 0 is not restored on leaving the EQ page; a later visit starts from slot 8.
  EXPECT_EQ(8u, p->m_ulActiveChannel.load());

  // Option 15 with output 2 active: input 1 shows.
  vRestrict(m_pcDevice, {15});
  // Slot 9 is output index 1, which is why the output band checked below is
  // m_pcOutputPEQQText[1][0].
  p->vSetActiveChannel(9);
  p->vSetActivePage(CORVEL_VIEW_EQ);
  EXPECT_EQ(0u, p->m_ulActiveChannel.load());
  EXPECT_TRUE(p->m_pcLinkedNamesText[0]->bIsVisible());
  EXPECT_FALSE(p->m_pcLinkedNamesText[9]->bIsVisible());
  EXPECT_TRUE(p->m_pcPEQGraph[0]->bIsVisible());
  EXPECT_TRUE(p->m_pcInputPEQQText[0][7]->bIsVisible());
  EXPECT_FALSE(p->m_pcOutputPEQQText[1][0]->bIsVisible());
  EXPECT_FALSE(p->m_pcChannelButton[15]->bIsVisible());
  EXPECT_EQ(p->m_pcInputHPFFreqText[0], p->m_cFocusControls.front());

  // Both options: the EQ tab is gone from every page.
  vRestrict(m_pcDevice, {3, 15});
  // With both sides hidden no slot is left to move to, so the tab itself goes. The Inputs tab is
  // checked beside it to show that the rest of the tab row stays.
  for (ULONG32 ulPage = 0; ulPage < CORVEL_PANEL_NUM_PAGES; ++ulPage) {
    p->vSetActivePage(ulPage);
    EXPECT_FALSE(p->m_pcEQPageButton->bIsVisible()) << ulPage;
    EXPECT_TRUE(p->m_pcInputsPageButton->bIsVisible()) << ulPage;
  }
}

TEST_F(CorvelPanelViewsTest, DEQPageShowsInputsOnly) {
  CCorvelControlPanel* p = m_pcPanel;
  // An output chosen elsewhere moves to the first input on the DEQ page.
  p->vSetActivePage(CORVEL_VIEW_EQ);
  // Chosen while the EQ page is up, where an output is a valid slot, so the DEQ page is entered
  // with an output active.
  p->vSetActiveChannel(11);
  p->vSetActivePage(CORVEL_VIEW_DEQ);
  // The fallback is the first input, not the input at the same place on the other side: slot 11
  // gives 0, not 3.
  EXPECT_EQ(0u, p->m_ulActiveChannel.load());
  EXPECT_TRUE(p->m_pcDEQRangeText[1]->bIsVisible());
  EXPECT_TRUE(p->m_pcLinkedNamesText[0]->bIsVisible());
  EXPECT_TRUE(p->m_pcChannelButton[7]->bIsVisible());
  for (ULONG32 s = 8; s < 16; ++s) EXPECT_FALSE(p->m_pcChannelButton[s]->bIsVisible()) << s;
  // The page's header comes from its own routine.
  EXPECT_TRUE(p->m_pcLogoControl->bIsVisible());
  EXPECT_TRUE(p->m_pcCurrentSettingsText->bIsVisible());
  EXPECT_FALSE(p->m_pcShowGlobalEQButton->bIsVisible());
  // The list of controls in use must be the DEQ page's own list, compared by address, so a copy
  // with equal contents would fail.
  EXPECT_EQ(&p->m_cPageControls[CORVEL_VIEW_DEQ], p->pcGetActiveControls());
}

TEST_F(CorvelPanelViewsTest, ActiveSlotRebindsTheDEQControlsOnTheDEQPageOnly) {
  // Type 521 has four inputs, so slot 5 further down stands for an input the unit lacks. The added
  // device has its own id, and the references below must use that one rather than the fixture
  // device's.
  CCorvelDevice* d = pcAdd(521);
  CCorvelControlPanel* p = pcPanel(d);
  const ULONG32 id = d->ulGetDeviceID();
  // Elsewhere the slot is only recorded.
  p->vSetActiveChannel(2);
  // The slot is already 2, but the graph still refers to channel 0, because the DEQ page is not
  // showing.
  EXPECT_TRUE(p->m_pcDEQGraph->cGetParamRef() == CParamRef(id, 0, 6, 5, 0, 0));
  EXPECT_EQ(2u, p->m_ulActiveChannel.load());
  p->vSetActivePage(CORVEL_VIEW_DEQ);
  p->vSetActiveChannel(2);
  EXPECT_TRUE(p->m_pcDEQGraph->cGetParamRef() == CParamRef(id, 2, 6, 5, 0, 0));
  EXPECT_TRUE(p->m_pcDEQModeCombo[1]->cGetParamRef() == CParamRef(id, 2, 6, 10, 1, 0));
  EXPECT_TRUE(p->m_pcDEQCompGraph[0]->cGetParamRef() == CParamRef(id, 2, 6, 0, 0, 0));
  // Stops the test here if a curve is absent, since the next line indexes the second record.
  ASSERT_EQ(2u, p->m_pcDEQGraph->ulGetNumRecords());
  // Compared by address: the curve must read the device's own filter for input 2, band 1, so that
  // it follows the device's values.
  EXPECT_EQ(&d->m_cProcObjs.m_cInputDEQ[2][1], p->m_pcDEQGraph->m_cCurveData[1]->m_pcFilter);
  // The Tab order: threshold, range, frequency, Q of each band.
  ASSERT_EQ(8u, p->m_cFocusControls.size());
  EXPECT_EQ(p->m_pcDEQThresholdText[0], p->m_cFocusControls[0]);
  EXPECT_EQ(p->m_pcDEQQText[1], p->m_cFocusControls[7]);
  // A slot of a missing input, or an output, leaves no curve and no Tab.
  for (ULONG32 s : {5u, 9u}) {
    p->vSetActiveChannel(s);
    // The reference still takes the slot number, 5 or 9, although no filter stands behind it. The
    // curves and the Tab list must therefore be emptied separately, or they would keep those of
    // slot 2.
    EXPECT_EQ(0u, p->m_pcDEQGraph->ulGetNumRecords()) << s;
    EXPECT_TRUE(p->m_pcDEQThresholdText[0]->cGetParamRef() == CParamRef(id, s, 6, 5, 0, 0)) << s;
    EXPECT_TRUE(p->m_cFocusControls.empty()) << s;
  }
}

TEST_F(CorvelPanelViewsTest, DeviceParametersSwitchPagesAndSlots) {
  CCorvelControlPanel* p = m_pcPanel;
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  constexpr ULONG32 DEV = DEVICE_LEVEL_CHANNEL;
  // The rows depend on their order, because ulPage and ulChannel are the state after the row and
  // carry into the next. Matrix expects slot 2 only because slot button 3 chose it just before.
  const struct {
    const char* pchName;
    CParamRef cRef;
    ULONG32 ulPage, ulChannel;
  } as[] = {
      {"EQ button of output 4", CParamRef(id, DEV, 0, 2, 1, 11), 2, 11},
      {"slot button 3 keeps the page", CParamRef(id, DEV, 2, 9, 0, 0), 2, 2},
      {"Matrix", CParamRef(id, DEV, 0, 4, 0, 0), 4, 2},
      {"DEQ", CParamRef(id, DEV, 0, 3, 0, 0), 3, 2},
      {"slot button 6 on the DEQ page", CParamRef(id, DEV, 5, 9, 0, 0), 3, 5},
      {"all channels", CParamRef(id, DEV, 0, 8, 0, 0), 8, 5},
      {"EQ tab", CParamRef(id, DEV, 0, 2, 0, 0), 2, 5},
      {"slot button out 1 on the EQ page", CParamRef(id, DEV, 8, 9, 0, 0), 2, 8},
      {"DEQ moves the output off", CParamRef(id, DEV, 0, 3, 0, 0), 3, 0},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(s.pchName);
    CParam cParam(s.cRef, 1u, PARAM_BOOL);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&cParam, cRects, p, true, false, true);
    // Runs what the edit posted before the state is read, so a switch made by way of a message
    // counts too.
    m_cPlatform.ulDrain();
    EXPECT_EQ(s.ulPage, p->m_ulActivePage.load());
    EXPECT_EQ(s.ulChannel, p->m_ulActiveChannel.load());
    EXPECT_EQ(&p->m_cPageControls[s.ulPage], p->pcGetActiveControls());
    // On the DEQ page the band controls follow the slot shown.
    if (s.ulPage == CORVEL_VIEW_DEQ) {
      EXPECT_TRUE(p->m_pcDEQGraph->cGetParamRef() == CParamRef(id, s.ulChannel, 6, 5, 0, 0));
      EXPECT_TRUE(p->m_pcDEQRatioText[1]->cGetParamRef() == CParamRef(id, s.ulChannel, 6, 6, 1, 0));
      // Every slot expected on this page, 2, 5 and 0, is an input that the eight-input unit has,
      // so both band curves must be present each time.
      EXPECT_EQ(2u, p->m_pcDEQGraph->ulGetNumRecords());
    }
  }
}

TEST_F(CorvelPanelViewsTest, FourInputUnitsNeverShowSlotsFourToSeven) {
  for (ULONG32 ulType : {521u, 511u}) {
    SCOPED_TRACE(ulType);
    CCorvelControlPanel* p = pcAddPanel(ulType);
    // A set, because it serves both as the list to walk for visibility and as the lookup for each
    // control in the Tab order.
    std::set<CBaseControl*> cMissing;
    for (ULONG32 s = 4; s < 8; ++s)
      for (CBaseControl* pc : cSlotControls(p, s)) cMissing.insert(pc);
    // Covers the edges of both ranges: 0 and 3 exist, 4 and 7 are missing, and 9 is an output.
    // With 4 or 7 the missing slot is itself the active one, where the EQ and DEQ pages are most
    // likely to show it.
    for (ULONG32 ulChannel : {0u, 3u, 4u, 7u, 9u})
      for (ULONG32 ulPage = 0; ulPage < CORVEL_PANEL_NUM_PAGES; ++ulPage) {
        SCOPED_TRACE(testing::Message() << "slot " << ulChannel << ", page " << ulPage);
        p->vSetActiveChannel(ulChannel);
        p->vSetActivePage(ulPage);
        for (CBaseControl* pc : cMissing) EXPECT_FALSE(pc->bIsVisible()) << CBaseControlPanel::lFindControl(p->m_cControls, pc);
        for (CBaseControl* pc : p->m_cFocusControls) EXPECT_EQ(0u, cMissing.count(pc)) << CBaseControlPanel::lFindControl(p->m_cControls, pc);
      }
    // Slots 0-3 do show on their pages.
    p->vSetActivePage(CORVEL_VIEW_INPUTS);
    EXPECT_TRUE(p->m_pcCompGraph[3]->bIsVisible());
    // Three fields for each of the four inputs; the eight-input unit has 24 on this page.
    EXPECT_EQ(12u, p->m_cFocusControls.size());
  }
}

TEST_F(CorvelPanelViewsTest, OnlyUnitsWithANetworkMatrixShowItsPage) {
  const struct {
    ULONG32 ulType;
    bool bNetwork;
  } as[] = {{501, true}, {511, false}, {512, false}, {513, false}, {514, false}, {521, true}, {525, true}};
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    // Type 501 is the fixture's own device, so its panel is reused and the other types are added
    // beside it.
    CCorvelControlPanel* p = s.ulType == 501 ? m_pcPanel : pcAddPanel(s.ulType);
    for (ULONG32 ulPage = 0; ulPage < CORVEL_PANEL_NUM_PAGES; ++ulPage) {
      p->vSetActivePage(ulPage);
      EXPECT_EQ(s.bNetwork, p->m_pcNetworkPageButton->bIsVisible()) << ulPage;
    }
    // Asked for the page anyway, a unit without the matrix shows none of it.
    p->vSetActivePage(CORVEL_VIEW_NETWORK_MATRIX);
    // Calling vSetActivePage directly goes round the hidden tab, so hiding the tab alone is not
    // enough to pass.
    EXPECT_EQ(s.bNetwork, bNetworkCrosspointShown(p));
    // 64 is the full 8 x 8 grid. It holds for the four-input type 521 too, so this matrix does not
    // shrink with the local inputs.
    EXPECT_EQ(s.bNetwork ? 64u : 0u, p->m_cFocusControls.size());
    EXPECT_TRUE(p->m_pcDeviceNameText->bIsVisible());
  }
}

TEST_F(CorvelPanelViewsTest, TabOrderPerPageAndSlot) {
  CCorvelControlPanel* p = m_pcPanel;
  // The counts follow from the layout: 8 channels x 3 fields = 24; an input's EQ 1 + 8 bands x 3 =
  // 25; an output's EQ 1 + 16 x 3 + 1 = 50; DEQ 2 bands x 4 = 8; a matrix 8 x 8 = 64; all channels
  // 8 thresholds + 16 delays + 16 gains = 40.
  const struct {
    ULONG32 ulPage, ulChannel;
    size_t ulCount;
    CBaseControl* pcFirst;
    CBaseControl* pcLast;
  } as[] = {
      {0, 0, 24, p->m_pcCompThresholdText[0], p->m_pcGainText[7]},
      {1, 0, 24, p->m_pcLimiterThresholdText[0], p->m_pcGainText[15]},
      {2, 3, 25, p->m_pcInputHPFFreqText[3], p->m_pcInputPEQFreqText[3][7]},
      {2, 10, 50, p->m_pcOutputHPFFreqText[2], p->m_pcOutputLPFFreqText[2]},
      {3, 1, 8, p->m_pcDEQThresholdText[0], p->m_pcDEQQText[1]},
      {4, 0, 64, p->m_pcMatrixText[0][0], p->m_pcMatrixText[7][7]},
      {5, 0, 64, p->m_pcNetworkMatrixText[0][0], p->m_pcNetworkMatrixText[7][7]},
      {6, 0, 0, nullptr, nullptr},
      {7, 0, 0, nullptr, nullptr},
      {8, 0, 40, p->m_pcLimiterThresholdText[0], p->m_pcGainText[15]},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(testing::Message() << "page " << s.ulPage << " slot " << s.ulChannel);
    p->vSetActivePage(s.ulPage);
    // Chosen after the page, so the Tab order has to be rebuilt by a slot change on a page already
    // showing, not only by a page switch.
    p->vSetActiveChannel(s.ulChannel);
    ASSERT_EQ(s.ulCount, p->m_cFocusControls.size());
    EXPECT_EQ(nullptr, p->m_pcFocusControl);
    // An empty list has no first or last element, so front() and back() must not be reached.
    if (s.ulCount == 0) continue;
    EXPECT_EQ(s.pcFirst, p->m_cFocusControls.front());
    EXPECT_EQ(s.pcLast, p->m_cFocusControls.back());
  }
  // Within a band gain, Q, frequency; the matrix input by input; the
  // all-channels delays inputs then outputs.
  p->vSetActiveChannel(8);
  p->vSetActivePage(CORVEL_VIEW_EQ);
  // Index 0 is the high-pass frequency, so the first band starts at 1.
  EXPECT_EQ(p->m_pcOutputPEQGainText[0][0], p->m_cFocusControls[1]);
  EXPECT_EQ(p->m_pcOutputPEQQText[0][0], p->m_cFocusControls[2]);
  EXPECT_EQ(p->m_pcOutputPEQFreqText[0][0], p->m_cFocusControls[3]);
  p->vSetActivePage(CORVEL_VIEW_MATRIX);
  // Index 8 is 1 x 8 + 0: the eight outputs of input 0 come first, then input 1 begins.
  EXPECT_EQ(p->m_pcMatrixText[1][0], p->m_cFocusControls[8]);
  p->vSetActivePage(CORVEL_VIEW_ALL_CHANNELS);
  // The eight limiter thresholds fill 0-7, the input delays 8-15, the output delays 16-23, and the
  // gains start at 24.
  EXPECT_EQ(p->m_pcDelayText[0], p->m_cFocusControls[8]);
  EXPECT_EQ(p->m_pcDelayText[8], p->m_cFocusControls[16]);
  EXPECT_EQ(p->m_pcGainText[0], p->m_cFocusControls[24]);
}

TEST_F(CorvelPanelViewsTest, PageSwitchPointsTheDrawnListAndHidesOtherPages) {
  CCorvelControlPanel* p = m_pcPanel;
  // The closing 0, 0 switches to the page already showing, which must leave the same state as the
  // first switch.
  for (ULONG32 ulPage : {6u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 0u, 0u}) {
    SCOPED_TRACE(ulPage);
    p->vSetActivePage(ulPage);
    EXPECT_EQ(ulPage, p->m_ulActivePage.load());
    EXPECT_EQ(&p->m_cPageControls[ulPage], p->pcGetActiveControls());
    for (CBaseControl* pc : std::initializer_list<CBaseControl*>{p->m_pcFlashIDButton, p->m_pcLogoControl,
                             p->m_pcRoutingModeText, p->m_pcSystemPageButton})
      EXPECT_TRUE(pc->bIsVisible());
    // Comparing with the page number checks both directions on each pass: the control shows on its
    // own pages and is gone from the others.
    EXPECT_EQ(ulPage == 6, p->m_pcPresetList->bIsVisible());
    EXPECT_EQ(ulPage == 0 || ulPage == 8, p->m_pcGainFader[4]->bIsVisible());
    EXPECT_EQ(ulPage == 0, p->m_pcLevelMeter[4]->bIsVisible());
    EXPECT_EQ(ulPage == 1 || ulPage == 8, p->m_pcLimiterThresholdText[2]->bIsVisible());
    EXPECT_EQ(ulPage == 1, p->m_pcLimiterAttackText[2]->bIsVisible());
    EXPECT_EQ(ulPage == 2, p->m_pcShowGlobalEQButton->bIsVisible());
    EXPECT_EQ(ulPage == 2 || ulPage == 3, p->m_pcChannelButton[0]->bIsVisible());
    EXPECT_EQ(ulPage == 0 || ulPage == 1, p->m_pcRoutingWizardButton->bIsVisible());
    EXPECT_EQ(ulPage == 4, p->m_pcMatrixKnob[7][7]->bIsVisible());
    EXPECT_EQ(ulPage == 7, p->m_pcGPIOCombo[0]->bIsVisible());
  }
  // The meters the unit is asked for follow the page.
  const struct {
    ULONG32 ulPage, ulKind, ulChannel;
    bool bShown;
  } asMeters[] = {
      {0, CORVEL_OBJ_LEVEL_METER, 3, true},  {0, CORVEL_OBJ_LEVEL_METER, 9, false}, {1, CORVEL_OBJ_LEVEL_METER, 9, true},
      {0, CORVEL_OBJ_INPUT_METER2, 1, true},   {1, CORVEL_OBJ_INPUT_METER2, 1, false},  {1, CORVEL_OBJ_LIMITER_METER, 12, true},
      {8, CORVEL_OBJ_LEVEL_METER, 3, false}, {3, CORVEL_OBJ_DEQ_METER, 0, true},    {3, CORVEL_OBJ_DEQ_METER, 1, false},
  };
  for (const auto& s : asMeters) {
    p->vSetActivePage(s.ulPage);
    // Slot 0 decides the two DEQ rows: the meter of channel 0 is wanted and that of channel 1 is
    // not.
    p->vSetActiveChannel(0);
    EXPECT_EQ(s.bShown, p->bShowsMeter(s.ulKind, s.ulChannel, 0))
        << "page " << s.ulPage << " kind " << s.ulKind << " channel " << s.ulChannel;
  }
}

TEST_F(CorvelPanelViewsTest, SystemPageCaptionUpgradeAndOneGPIO) {
  CCorvelControlPanel* p = m_pcPanel;
  // Locks, unlocks and locks again, so the caption has to change in both directions and cannot
  // pass on its starting text.
  for (bool bLocked : {true, false, true}) {
    // Mode 0 with no options: the lock alone changes the caption, without restricting any control.
    if (bLocked) vLock(m_pcDevice, 0, {});
    else vUnlock(m_pcDevice);
    // The caption follows every page switch, not only the System page's.
    p->vSetActivePage(CORVEL_VIEW_PRESETS);
    EXPECT_EQ(bLocked ? "Unlock Device" : "Lock Device", p->m_pcLockButton->m_strText.strRef());
    p->vSetActivePage(CORVEL_VIEW_SYSTEM);
    EXPECT_EQ(bLocked ? "Unlock Device" : "Lock Device", p->m_pcLockButton->m_strText.strRef());
    EXPECT_TRUE(p->m_pcLockButton->bIsVisible());
    EXPECT_TRUE(p->m_pcGPIOCombo[0]->bIsVisible());
    for (ULONG32 n = 1; n < 4; ++n) EXPECT_FALSE(p->m_pcGPIOCombo[n]->bIsVisible()) << n;
    // No firmware version reported: no update offered.
    EXPECT_FALSE(p->m_pcUpgradeFirmwareButton->bIsVisible());
  }
}

TEST_F(CorvelPanelViewsTest, RenameOpensTheListsEditorOnlyOnThePresetsPage) {
  CCorvelControlPanel* p = m_pcPanel;
  p->vSetActivePage(CORVEL_VIEW_SYSTEM);
  // Must do nothing here, as the preset list is not on the System page and an editor would open
  // over a hidden control.
  p->vRenameCurrentlySelectedPreset();
  EXPECT_FALSE(m_cControlPlatform.bEditorOpen());
  p->vSetActivePage(CORVEL_VIEW_PRESETS);
  p->vRenameCurrentlySelectedPreset();
  EXPECT_TRUE(m_cControlPlatform.bEditorOpen());
  // Ends the edit as cancelled, so the editor is not left open when the fixture is torn down.
  m_cControlPlatform.vEnd("", XP_EDIT_CANCEL);
}

TEST_F(CorvelPanelViewsTest, SampleRatePostsOneRedrawAndReachesEveryGraph) {
  CCorvelControlPanel* p = m_pcPanel;
  for (ULONG32 ulRate : {48000u, 96000u, 44100u}) {
    SCOPED_TRACE(ulRate);
    // Empties the queue and the record first, so that the single message counted below can come
    // only from the rate change.
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
    p->vSetSampleRate(ulRate);
    const std::vector<SCoreMessage> c = m_cPlatform.cMessages();
    ASSERT_EQ(1u, c.size());
    EXPECT_EQ(CORE_MSG_REDRAW_DEVICE_PANEL, c[0].ulCode);
    // Posted rather than sent, so the redraw waits its turn instead of running inside
    // vSetSampleRate.
    EXPECT_FALSE(c[0].bSent);
    // The message carries the panel's address as an integer, which tells the receiver which panel
    // to redraw.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p), c[0].ulData1);
    for (ULONG32 s = 0; s < 16; ++s) EXPECT_EQ(ulRate, p->m_pcPEQGraph[s]->m_ulSampleRate) << s;
    // Every rate offers the 48 dB crossover types on the outputs.
    for (ULONG32 o = 0; o < 8; ++o) {
      EXPECT_TRUE(p->m_pcOutputHPFTypeButton[o]->m_b48dBTypesShown) << o;
      EXPECT_TRUE(p->m_pcOutputLPFTypeButton[o]->m_b48dBTypesShown) << o;
    }
    // The input side keeps its shorter list of types at each of these rates.
    EXPECT_FALSE(p->m_pcInputHPFTypeButton[0]->m_b48dBTypesShown);
  }
  // The global view reaches all sixteen graphs and draws nothing by itself.
  m_cPlatform.vClearMessages();
  p->vSetShowGlobalEQ(true);
  for (ULONG32 s = 0; s < 16; ++s) EXPECT_TRUE(p->m_pcPEQGraph[s]->m_bShowOtherGraphs) << s;
  p->vSetShowGlobalEQ(false);
  EXPECT_FALSE(p->m_pcPEQGraph[15]->m_bShowOtherGraphs);
  // The record was cleared before the view was switched on, so an empty one covers both calls, on
  // and off.
  EXPECT_TRUE(m_cPlatform.cMessages().empty());
}

}  // namespace
}  // namespace vantor_test
