// The Corvel panel's layout worked out by hand at 840 x 700 on an 8 x 8 and a
// four-input unit, the page buttons under the lock, the rows that follow
// the page, the curve refreshes of a resize and the GPIO lines.
#include <gtest/gtest.h>

#include <vector>

#include "Core/Controls/CurveData.h"
#include "CorvelPanelFixture.h"

namespace vantor_test {
namespace {

class CorvelLayoutTest : public CCorvelPanelFixture {
 protected:
  // The default size is the one the numbers in these tests are worked out for. The rectangle
  // starts at 0, 0, so its right and bottom edges equal W and H.
  static void vLayOut(CCorvelControlPanel* p, LONG32 W = 840, LONG32 H = 700) { p->vOnSize(CXPRect(0, 0, W, H)); }
  static CXPRect rc(const CBaseControl* pc) { return pc->rcGetRect(); }
};

TEST_F(CorvelLayoutTest, WorkedNumbersOnTheEightByEightUnit) {
  CCorvelControlPanel* p = m_pcPanel;
  vLayOut(p);
  // Logo 100 wide at the top (type 501), the name row, the page buttons from 113.
  EXPECT_EQ(CXPRect(6, 0, 106, 25), rc(p->m_pcLogoControl));
  // The right margin is 6, so 840 - 6 = 834. The same edge ends the channel buttons and the
  // graphs.
  EXPECT_EQ(834, rc(p->m_pcFlashIDButton).right);
  EXPECT_EQ(111, rc(p->m_pcDeviceNameText).left);
  // The name fills what is left between the logo and the flash button with a gap of 5 on both
  // sides: 106 + 5 = 111 on the left, and on the right the button's left edge, 834 less its width,
  // minus 5.
  EXPECT_EQ(829 - rc(p->m_pcFlashIDButton).lGetWidth(), rc(p->m_pcDeviceNameText).right);
  EXPECT_EQ(113, rc(p->m_pcInputsPageButton).left);
  EXPECT_EQ(rc(p->m_pcDeviceNameText).bottom + 2, rc(p->m_pcInputsPageButton).top);
  EXPECT_EQ(rc(p->m_pcSystemPageButton).right + 5, rc(p->m_pcCurrentSettingsText).left);
  EXPECT_EQ(rc(p->m_pcRoutingWizardButton).bottom, rc(p->m_pcCurrentSettingsText).top);
  EXPECT_EQ(rc(p->m_pcCurrentSettingsText).top, rc(p->m_pcRoutingModeText).bottom);
  EXPECT_EQ(rc(p->m_pcRoutingWizardButton).left - 2, rc(p->m_pcRoutingModeText).right);
  // Channel buttons: 349 for the first input, 30 apart, 15 before the outputs, the last ending at W - 6.
  const LONG32 lTop = rc(p->m_pcSystemPageButton).top + 40;
  EXPECT_EQ(CXPRect(349, lTop, 374, lTop + 20), rc(p->m_pcChannelButton[0]));
  EXPECT_EQ(379, rc(p->m_pcChannelButton[1]).left);
  // Button 7 starts at 349 + 7 * 30 = 559 and ends at 584, so the outputs begin at 599. Eight more
  // steps bring the last one to 599 + 210 + 25 = 834.
  EXPECT_EQ(rc(p->m_pcChannelButton[7]).right + 15, rc(p->m_pcChannelButton[8]).left);
  EXPECT_EQ(834, rc(p->m_pcChannelButton[15]).right);
  EXPECT_EQ(CXPRect(16, lTop - 3, 329, lTop + 23), rc(p->m_pcLinkedNamesText[12]));
  // Strips 103 wide: the names 5 in and 95 wide, mutes centred + 1 over 40 from the bottom.
  for (ULONG32 k : {0u, 7u}) {
    // The 828 pixels between the margins make 103.5 for each of eight strips, cut to 103. Strip 7
    // therefore starts at 6 + 721 = 727 and its name at 732.
    EXPECT_EQ(6 + 103 * static_cast<LONG32>(k) + 5, rc(p->m_pcChannelNameText[k]).left) << k;
    EXPECT_EQ(95, rc(p->m_pcChannelNameText[8 + k]).lGetWidth()) << k;
  }
  // Half of 103 is cut to 51, so the strip's centre is at 57 and the button runs from 32 to 84.
  // Its top is 700 - 40 = 660.
  EXPECT_EQ(CXPRect(6 + 51 - 26 + 1, 660, 6 + 51 + 26 + 1, 675), rc(p->m_pcMuteButton[0]));
  EXPECT_EQ(678, rc(p->m_pcChannelNameText[0]).top);
  EXPECT_EQ(656, rc(p->m_pcGainText[0]).bottom);
  // The PEQ and DEQ graphs, 828 x 384 at (6, 110).
  for (ULONG32 s : {0u, 15u}) EXPECT_EQ(CXPRect(6, 110, 834, 494), rc(p->m_pcPEQGraph[s])) << s;
  EXPECT_EQ(CXPRect(6, 110, 834, 494), rc(p->m_pcDEQGraph));
  // EQ columns: 92 for an input (9), 46 for an output (18).
  EXPECT_EQ(CXPRect(6 + 92 + 46 - 15, 548, 6 + 92 + 46 + 15, 578), rc(p->m_pcInputPEQTypeButton[3][0]));
  EXPECT_EQ(CXPRect(6 + 92 + 15, 591, 6 + 184 - 15, 606), rc(p->m_pcInputPEQGainText[3][0]));
  EXPECT_EQ(CXPRect(6 + 46 - 30, 574, 6 + 46 + 30, 634), rc(p->m_pcInputHPFTypeButton[5]));
  // The low-pass filter has the last of the 18 columns, 788 to 834. The text keeps 5 clear on both
  // sides, from 793 to 829.
  EXPECT_EQ(CXPRect(6 + 17 * 46 + 5, 647, 6 + 18 * 46 - 5, 662), rc(p->m_pcOutputLPFFreqText[2]));
  EXPECT_EQ(CXPRect(6 + 17 * 46 + 23 - 5, 665, 6 + 17 * 46 + 23 + 5, 680), rc(p->m_pcOutputLPFBypassButton[2]));
  EXPECT_EQ(CXPRect(813, 498, 828, 513), rc(p->m_pcOutputBypassAllButton[0]));
  EXPECT_EQ(CXPRect(12, 498, 12 + rc(p->m_pcResetPEQButton[9]).lGetWidth(), 513), rc(p->m_pcResetPEQButton[9]));
  EXPECT_GT(rc(p->m_pcResetPEQButton[9]).lGetWidth(), 15);  // its caption's width, not the bypass picture's
  // DEQ halves of 410.
  EXPECT_EQ(CXPRect(820 - 59, 545, 820 - 29, 575), rc(p->m_pcDEQTypeButton[1]));
  EXPECT_EQ(CXPRect(410 + 86, 660, 410 + 146, 675), rc(p->m_pcDEQRatioText[1]));
  EXPECT_EQ(CXPRect(410 - 44 - 7, 660, 410 - 44 + 8, 675), rc(p->m_pcDEQBypassButton[0]));
  // Matrix columns of 96 from 64; rows apart by knob, text and 17.
  const CXPRect rk = rc(p->m_pcMatrixKnob[0][0]);
  EXPECT_EQ(120, rk.top);
  // The knob is centred in its column, whose middle is at 64 + 48 = 112. The knob size is read
  // from the control, so this holds for another picture size too.
  EXPECT_EQ(64 + 48 - rk.lGetWidth() / 2, rk.left);
  EXPECT_EQ(rk.bottom + 10, rc(p->m_pcMatrixText[0][0]).top);
  // The first index is the row. The expected top of a network knob is computed from the local
  // matrix's controls, which ties both matrices to the same start and the same row spacing.
  EXPECT_EQ(120 + 7 * (rk.lGetHeight() + rc(p->m_pcMatrixText[0][0]).lGetHeight() + 17),
            rc(p->m_pcNetworkMatrixKnob[7][3]).top);
  // System and Presets pages.
  EXPECT_EQ(16, rc(p->m_pcLockButton).left);
  EXPECT_EQ(215, rc(p->m_pcLockButton).top);
  EXPECT_EQ(rc(p->m_pcLockButton).lGetWidth(), rc(p->m_pcUpgradeFirmwareButton).lGetWidth());
  EXPECT_EQ(rc(p->m_pcUpgradeFirmwareButton).bottom + 70, rc(p->m_pcGPIOCombo[0]).top);
  EXPECT_EQ(CXPRect(12, 240, 12 + rc(p->m_pcPresetList).lGetWidth(), 680), rc(p->m_pcPresetList));
  EXPECT_EQ(rc(p->m_pcStorePresetButton).right + 20, rc(p->m_pcRecallPresetButton).left);
  EXPECT_EQ(CXPRect(418, 186, 418 + rc(p->m_pcSaveLibraryButton).lGetWidth(), 186 + rc(p->m_pcSaveLibraryButton).lGetHeight()),
            rc(p->m_pcSaveLibraryButton));
}

TEST_F(CorvelLayoutTest, FourInputUnitAndItsUnusedSlots) {
  CCorvelControlPanel* p = pcAddPanel(521);
  // Slots 4-7 keep whatever rectangle they had.
  const CXPRect rcPark(-50, -50, -40, -40);
  // The parking place is at negative coordinates, away from every position checked here, so a slot
  // that the layout did touch cannot match it by chance.
  for (ULONG32 s = 4; s < 8; ++s)
    for (CBaseControl* pc : {static_cast<CBaseControl*>(p->m_pcChannelButton[s]), static_cast<CBaseControl*>(p->m_pcCompGraph[s]),
                             static_cast<CBaseControl*>(p->m_pcInputPEQTypeButton[s][0]),
                             static_cast<CBaseControl*>(p->m_pcPEQGraph[s])})
      pc->vSetRect(rcPark);
  vLayOut(p);
  // Four buttons from 469 end at 469 + 90 + 25 = 584, the same edge as on the eight-input unit.
  // The output buttons thus keep their places whatever the input count.
  EXPECT_EQ(469, rc(p->m_pcChannelButton[0]).left);  // W - 371
  EXPECT_EQ(834, rc(p->m_pcChannelButton[15]).right);
  // Four inputs share the 828 pixels, 207 each, while the eight outputs keep strips of 103. Slot 9
  // is the second output, so it uses the narrower width.
  EXPECT_EQ(6 + 207 + 5, rc(p->m_pcChannelNameText[1]).left);  // strips of 207
  EXPECT_EQ(6 + 103 + 5, rc(p->m_pcChannelNameText[9]).left);
  for (ULONG32 s = 4; s < 8; ++s) {
    EXPECT_EQ(rcPark, rc(p->m_pcChannelButton[s])) << s;
    EXPECT_EQ(rcPark, rc(p->m_pcCompGraph[s])) << s;
    EXPECT_EQ(rcPark, rc(p->m_pcInputPEQTypeButton[s][0])) << s;
    EXPECT_EQ(rcPark, rc(p->m_pcPEQGraph[s])) << s;
  }
  // The network matrix still has eight rows.
  const LONG32 lRow = rc(p->m_pcNetworkMatrixKnob[0][0]).lGetHeight() + rc(p->m_pcNetworkMatrixText[0][0]).lGetHeight() + 17;
  // The row count of the network matrix does not follow the local inputs: row 7 is laid out
  // although this unit has only four of them.
  EXPECT_EQ(120 + 7 * lRow, rc(p->m_pcNetworkMatrixKnob[7][0]).top);
}

TEST_F(CorvelLayoutTest, PageButtonsFollowTheTypeAndTheLock) {
  struct SCase {
    const char* pchName;
    ULONG32 ulType, ulMode;
    std::vector<ULONG32> vecBits;
    bool bEQ, bDEQ, bMatrix, bNetwork;
  };
  // Restriction bits count only while the lock code has the restricted panel set; the fifth case
  // sets the bits without it and loses no page. Bits 3 and 15 must both be set to remove the EQ
  // page, because one page serves inputs and outputs. Bits 5, 11 and 17 together remove the DEQ
  // and both matrix pages.
  const SCase as[] = {
      {"unlocked", 501, 0, {}, true, true, true, true},
      {"no network matrix on 511", 511, 0, {}, true, true, true, false},
      {"no network matrix on 514", 514, 0, {}, true, true, true, false},
      {"network matrix on 521", 521, 0, {}, true, true, true, true},
      {"locked without the restricted panel", 501, DSP_LOCK_FRONT_PANEL_RECALL, {3, 5, 11, 15, 17}, true, true, true, true},
      {"input EQ only", 501, DSP_LOCK_RESTRICTED_PANEL, {3}, true, true, true, true},
      {"output EQ only", 501, DSP_LOCK_RESTRICTED_PANEL, {15}, true, true, true, true},
      {"both EQ sides", 501, DSP_LOCK_RESTRICTED_PANEL, {3, 15}, false, true, true, true},
      {"DEQ, matrices", 501, DSP_LOCK_RESTRICTED_PANEL, {5, 11, 17}, true, false, false, false},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.pchName);
    // A new device and panel for each case, so no lock code, restriction flag or button position
    // is carried over from the case before.
    CCorvelDevice* pcDevice = pcAdd(s.ulType);
    CCorvelControlPanel* p = pcPanel(pcDevice);
    if (!s.vecBits.empty() || s.ulMode) {
      // The device information is changed under the device's mutex. The guard ends with this
      // block, before the layout runs on the same thread; std::mutex is not recursive, so it must
      // not still be held if the layout takes it.
      std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
      pcDevice->m_sDeviceInfo.ulLockCode = 1234u | s.ulMode;
      for (ULONG32 b : s.vecBits) pcDevice->m_sDeviceInfo.ulRestrictionFlags |= 1u << b;
    }
    // A skipped button keeps its old place: park every one first.
    for (CButtonControl* pc : {p->m_pcEQPageButton, p->m_pcDEQPageButton, p->m_pcMatrixPageButton, p->m_pcNetworkPageButton})
      pc->vSetRect(CXPRect(-100, -100, -50, -80));
    vLayOut(p);
    // Follows the layout from left to right. A missing button does not advance x, so the next one
    // closes the gap: with both EQ sides locked, Inputs ends at 163 and DEQ starts at 168. All
    // eight buttons bring x to 113 + 8 * 55 = 553.
    LONG32 x = 113;
    for (const auto& t : {std::make_pair(p->m_pcInputsPageButton, true), std::make_pair(p->m_pcEQPageButton, s.bEQ),
                          std::make_pair(p->m_pcDEQPageButton, s.bDEQ), std::make_pair(p->m_pcMatrixPageButton, s.bMatrix),
                          std::make_pair(p->m_pcNetworkPageButton, s.bNetwork),
                          std::make_pair(p->m_pcOutputsPageButton, true), std::make_pair(p->m_pcPresetsPageButton, true),
                          std::make_pair(p->m_pcSystemPageButton, true)}) {
      if (!t.second) {
        EXPECT_EQ(-100, rc(t.first).left);
        continue;
      }
      EXPECT_EQ(x, rc(t.first).left);
      EXPECT_EQ(50, rc(t.first).lGetWidth());
      x = rc(t.first).right + 5;
    }
    // The settings text follows the last button placed, so it moves left by 55 for every page that
    // is missing.
    EXPECT_EQ(x, rc(p->m_pcCurrentSettingsText).left);
  }
}

TEST_F(CorvelLayoutTest, PageRowsStayWhereTheirPageLeftThem) {
  CCorvelControlPanel* p = m_pcPanel;
  p->vSetActivePage(CORVEL_VIEW_INPUTS);
  vLayOut(p);
  // Copies of the rectangles, taken while the Inputs page is active. They are compared after other
  // layouts have run.
  const CXPRect rcEQ = rc(p->m_pcEQButton[2]), rcFader = rc(p->m_pcGainFader[2]);
  const CXPRect rcThreshold = rc(p->m_pcLimiterThresholdText[1]), rcOutFader = rc(p->m_pcGainFader[9]);
  EXPECT_EQ(rc(p->m_pcCompKneeText[2]).bottom + 27, rcEQ.top);
  EXPECT_EQ(rc(p->m_pcDelayText[2]).bottom + 5, rcFader.top);
  EXPECT_EQ(rc(p->m_pcGainText[2]).top - 5, rcFader.bottom);
  // The level meter over the fader's travel: from a third below the knob's half.
  EXPECT_EQ(rcFader.top + 20 + (rcFader.lGetHeight() - 40) / 3, rc(p->m_pcLevelMeter[2]).top);
  EXPECT_EQ(rcFader.bottom - 20, rc(p->m_pcLevelMeter[2]).bottom);
  EXPECT_EQ(6 + 2 * 103 + 10, rc(p->m_pcLevelMeter[2]).left);
  // Another size on the Presets page moves neither the input EQ buttons nor the faders.
  p->vSetActivePage(CORVEL_VIEW_PRESETS);
  vLayOut(p, 840, 640);
  EXPECT_EQ(rcEQ, rc(p->m_pcEQButton[2]));
  // Only the tops are compared for the faders, since the panel is now 60 lower; the EQ button and
  // the threshold text are compared as whole rectangles.
  EXPECT_EQ(rcFader.top, rc(p->m_pcGainFader[2]).top);
  EXPECT_EQ(rcThreshold, rc(p->m_pcLimiterThresholdText[1]));
  EXPECT_EQ(rcOutFader.top, rc(p->m_pcGainFader[9]).top);
  // The Outputs page: thresholds 30 under the auto button, the limiter meter between delay and level meter.
  p->vSetActivePage(CORVEL_VIEW_OUTPUTS);
  vLayOut(p);
  EXPECT_EQ(rc(p->m_pcLimiterAutoButton[1]).bottom + 30, rc(p->m_pcLimiterThresholdText[1]).top);
  // Limiter 1 belongs to output channel 9, which is 8 + 1. Its meter keeps 20 clear of the delay
  // text above and of the level meter below.
  EXPECT_EQ(rc(p->m_pcDelayText[9]).bottom + 20, rc(p->m_pcLimiterMeter[1]).top);
  EXPECT_EQ(rc(p->m_pcLevelMeter[9]).top - 20, rc(p->m_pcLimiterMeter[1]).bottom);
  // The all-channels page: EQ buttons at 140, faders kh + 315 high above the gain text.
  p->vSetActivePage(CORVEL_VIEW_ALL_CHANNELS);
  vLayOut(p);
  EXPECT_EQ(140, rc(p->m_pcEQButton[0]).top);
  EXPECT_EQ(110, rc(p->m_pcLimiterThresholdText[0]).top);
  // Here the fader has a fixed height of 355, the knob's 40 plus 315, and hangs from the gain
  // text. On the Inputs page it is stretched between the delay text and the gain text instead.
  EXPECT_EQ(40 + 315, rc(p->m_pcGainFader[12]).lGetHeight());
  EXPECT_EQ(rc(p->m_pcGainText[12]).top - 5, rc(p->m_pcGainFader[12]).bottom);
}

TEST_F(CorvelLayoutTest, ANewSizeRenewsTheGraphsAndTheSameSizeDoesNot) {
  CCorvelControlPanel* p = m_pcPanel;
  p->vSetActivePage(CORVEL_VIEW_DEQ);  // the DEQ graph holds the active input's bands
  p->vSetActiveChannel(0);
  // The loops below would pass on empty lists without checking anything, so both kinds of graph
  // must hold curves first.
  ASSERT_FALSE(p->m_pcPEQGraph[0]->m_cCurveData.empty());
  ASSERT_FALSE(p->m_pcDEQGraph->m_cCurveData.empty());
  // Brings the panel to a state where a refresh can be told from none: no points in the compressor
  // graphs and no recalculate flag on the other curves. Slots 0 and 15 stand for an input and an
  // output.
  auto vClear = [&] {
    for (ULONG32 i = 0; i < 8; ++i) p->m_pcCompGraph[i]->m_ptCurve.clear();
    for (ULONG32 s : {0u, 15u}) {
      for (CCurveData* pc : p->m_pcPEQGraph[s]->m_cCurveData) pc->m_bRecalculate = false;
      for (CCurveData* pc : p->m_pcEQButton[s]->m_cCurveData) pc->m_bRecalculate = false;
    }
    for (CDEQCurveData* pc : p->m_pcDEQGraph->m_cCurveData) pc->m_bRecalculate = false;
  };
  auto bAllMarked = [&](bool b) {
    bool bAll = true;
    // The compressor graphs work the other way round from the flags: a refresh fills their points
    // at once, while the other curves are merely marked. With b true the points must be there,
    // with b false they must still be missing.
    for (ULONG32 i = 0; i < 8; ++i) bAll &= p->m_pcCompGraph[i]->m_ptCurve.empty() != b;
    for (ULONG32 s : {0u, 15u}) {
      for (CCurveData* pc : p->m_pcPEQGraph[s]->m_cCurveData) bAll &= pc->m_bRecalculate == b;
      for (CCurveData* pc : p->m_pcEQButton[s]->m_cCurveData) bAll &= pc->m_bRecalculate == b;
    }
    for (CDEQCurveData* pc : p->m_pcDEQGraph->m_cCurveData) bAll &= pc->m_bRecalculate == b;
    return bAll;
  };
  // The first call only sets the size to compare with. The refresh it may cause is wiped by
  // vClear, so the second call is judged alone.
  vLayOut(p, 840, 700);
  vClear();
  vLayOut(p, 840, 700);
  EXPECT_TRUE(bAllMarked(false));
  vLayOut(p, 900, 700);
  EXPECT_TRUE(bAllMarked(true));
  EXPECT_EQ(900, p->m_cClientSize.cx);
  vClear();
  vLayOut(p, 900, 640);  // a new height alone
  EXPECT_TRUE(bAllMarked(true));
}

TEST_F(CorvelLayoutTest, GPIOLinesTwoToFourStayHidden) {
  CCorvelControlPanel* p = m_pcPanel;
  p->vSetActivePage(CORVEL_VIEW_SYSTEM);
  // All four start visible, so lines two to four can only be hidden by the layout itself.
  for (CComboBoxControl* pc : p->m_pcGPIOCombo) pc->vSetVisible(true);
  vLayOut(p);
  EXPECT_TRUE(p->m_pcGPIOCombo[0]->bIsVisible());
  for (ULONG32 g = 1; g < 4; ++g) EXPECT_FALSE(p->m_pcGPIOCombo[g]->bIsVisible()) << g;
}

TEST_F(CorvelLayoutTest, NarrowPanelsGetNormalisedRectangles) {
  CCorvelControlPanel* p = m_pcPanel;
  // These widths leave too little room for the fixed margins and offsets. At W = 0 a span from 6
  // to W - 6 would run from 6 to -6, and at a height of 30 a top of 110 is already below the
  // panel's bottom edge.
  for (LONG32 W : {0, 10, 69}) {
    SCOPED_TRACE(W);
    vLayOut(p, W, 30);
    for (CBaseControl* pc : p->m_cControls) {
      // Equal edges are accepted, so a control may shrink to nothing but may not be turned inside
      // out.
      EXPECT_LE(rc(pc).left, rc(pc).right);
      EXPECT_LE(rc(pc).top, rc(pc).bottom);
    }
  }
}

TEST_F(CorvelLayoutTest, InvalidateAllMarksTheMetersOfTheUnitsSlots) {
  CCorvelControlPanel* p = pcAddPanel(521);
  // The list can hold meters of other kinds; the cast picks out the bar meters and clears their
  // flags, so that a set flag afterwards comes from vInvalidateAll.
  for (CBaseControl* pc : p->m_cMeterControls)
    if (auto* pcBar = dynamic_cast<CBarMeterControl*>(pc)) pcBar->m_bFullRedraw = false;
  p->vInvalidateAll();
  // A four-input unit uses slots 0 to 3 and 8 to 15. The level meters of slots 4 to 7 must stay
  // unmarked, while all eight limiter meters are marked because they belong to the outputs.
  for (ULONG32 s = 0; s < 16; ++s) EXPECT_EQ(s < 4 || s >= 8, p->m_pcLevelMeter[s]->m_bFullRedraw) << s;
  for (ULONG32 o = 0; o < 8; ++o) EXPECT_TRUE(p->m_pcLimiterMeter[o]->m_bFullRedraw) << o;
}

}  // namespace
}  // namespace vantor_test
