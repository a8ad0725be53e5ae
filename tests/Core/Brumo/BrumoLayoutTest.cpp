// The Brumo panel's layout worked out by hand at 840 x 700, the page-0 and
// page-6 rows, the lock-dependent tab row, the curve refreshes of a resize,
// and panels too narrow for their margins.
#include <gtest/gtest.h>

#include "BrumoPanelFixture.h"

namespace vantor_test {
namespace {

class BrumoLayoutTest : public CBrumoPanelFixture {
 protected:
  void vLayOut(LONG32 W = 840, LONG32 H = 700) { m_pcPanel->vOnSize(CXPRect(0, 0, W, H)); }
  static CXPRect rc(const CBaseControl* pc) { return pc->rcGetRect(); }
  static LONG32 lCentre(const CBaseControl* pc) { return (pc->rcGetRect().left + pc->rcGetRect().right) / 2; }
  // Clears every refresh mark the resize test looks at.
  void vClearCurveMarks() {
    CBrumoControlPanel* p = m_pcPanel;
    for (CCompGraphControl* pc : p->m_pcCompGraph) pc->m_ptCurve.clear();
    for (CCurveData* pc : p->m_pcPEQGraph[0]->m_cCurveData) pc->m_bRecalculate = false;
    for (CCurveData* pc : p->m_pcEQButton[11]->m_cCurveData) pc->m_bRecalculate = false;
    for (CDEQCurveData* pc : p->m_pcDEQGraph->m_cCurveData) pc->m_bRecalculate = false;
    for (CGEQCurveData* pc : p->m_pcGEQGraph->m_cCurveData) pc->m_bRecalculate = false;
  }
};

TEST_F(BrumoLayoutTest, WorkedNumbersAt840By700) {
  CBrumoControlPanel* p = m_pcPanel;
  vLayOut();
  EXPECT_EQ(68, CBrumoControlPanel::lColumnWidth(840, 12));
  // Strips: inputs from 6 by 68, outputs 8 further right, the last ending at
  // 830 (its name box keeps 3 inside); meters 3 inside each strip.
  const LONG32 alStrip[12] = {6, 74, 142, 210, 286, 354, 422, 490, 558, 626, 694, 762};
  for (ULONG32 c = 0; c < 12; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(alStrip[c] + 3, rc(p->m_pcMeter[c]).left);
    EXPECT_EQ(alStrip[c] + 4, rc(p->m_pcMonitorMeter[c]).left);
    EXPECT_EQ(alStrip[c] + 5, rc(p->m_pcChannelNameText[c]).left);
    EXPECT_EQ(alStrip[c] + 34, lCentre(p->m_pcGainText[c]));
  }
  EXPECT_EQ(827, rc(p->m_pcChannelNameText[11]).right);
  // EQ columns q9 = 92 (inputs), q18 = 46 (outputs); DEQ columns q3 = 273.
  EXPECT_EQ(CXPRect(113, 591, 175, 606), rc(p->m_pcInputEQGainText[0][0]));
  EXPECT_EQ(CXPRect(21, 647, 83, 662), rc(p->m_pcInputHPFFreqText[0]));
  EXPECT_EQ(CXPRect(57, 591, 93, 606), rc(p->m_pcOutputEQGainText[0][0]));
  EXPECT_EQ(CXPRect(793, 647, 829, 662), rc(p->m_pcOutputLPFFreqText[0]));
  EXPECT_EQ(CXPRect(489, 545, 519, 575), rc(p->m_pcDEQTypeButton[1]));
  EXPECT_EQ(CXPRect(702, 585, 792, 675), rc(p->m_pcDEQCompGraph[2]));
  // Channel buttons from 469 (input A) to 809 - 834 (output 8); titles 16 to 449.
  EXPECT_EQ(469, rc(p->m_pcChannelSelectButton[0]).left);
  EXPECT_EQ(559, rc(p->m_pcChannelSelectButton[3]).left);
  EXPECT_EQ(599, rc(p->m_pcChannelSelectButton[4]).left);
  EXPECT_EQ(809, rc(p->m_pcChannelSelectButton[11]).left);
  EXPECT_EQ(834, rc(p->m_pcChannelSelectButton[11]).right);
  EXPECT_EQ(16, rc(p->m_pcChannelTitleText[5]).left);
  EXPECT_EQ(449, rc(p->m_pcChannelTitleText[5]).right);
  // Graphs end at 494 (PEQ, DEQ) and 394 (GEQ); the preset list starts at 240.
  EXPECT_EQ(CXPRect(6, 110, 834, 494), rc(p->m_pcPEQGraph[7]));
  EXPECT_EQ(494, rc(p->m_pcDEQGraph).bottom);
  EXPECT_EQ(394, rc(p->m_pcGEQGraph).bottom);
  EXPECT_EQ(240, rc(p->m_pcPresetList).top);
  EXPECT_EQ(680, rc(p->m_pcPresetList).bottom);
  // GEQ step 26: the first fader centred on 103, the last on 805.
  EXPECT_EQ(103, lCentre(p->m_pcGEQFader[0]));
  EXPECT_EQ(129, lCentre(p->m_pcGEQFader[1]));
  EXPECT_EQ(805, lCentre(p->m_pcGEQFader[27]));
  EXPECT_EQ(CXPRect(16, 424, 31, 439), rc(p->m_pcGEQBypassButton));
  // The "Force Flat" buttons keep their own width (and the GEQ's its
  // height): their caption does not fit the bypass picture.
  EXPECT_EQ(CXPRect(16, 449, 66, 479), rc(p->m_pcGEQFlatButton));
  EXPECT_EQ(CXPRect(12, 498, 62, 513), rc(p->m_pcResetPEQButton[0]));
  // The maker's own logo at the top edge, 100 wide; the tab row after it.
  EXPECT_EQ(CXPRect(6, 0, 106, 25), rc(p->m_pcLogoImage));
  EXPECT_EQ(111, rc(p->m_pcDeviceNameText).left);
  EXPECT_EQ(113, rc(p->m_pcRoutingPageButton).left);
  EXPECT_EQ(168, rc(p->m_pcLimitersPageButton).left);
  EXPECT_EQ(rc(p->m_pcMonitorPageButton).right + 5, rc(p->m_pcPresetNameText).left);
}

TEST_F(BrumoLayoutTest, StripRowsOfPagesZeroAndSix) {
  CBrumoControlPanel* p = m_pcPanel;
  vLayOut();
  // Page 0: the input strip hangs below the compressor section, the output
  // strip below the matrix; the fader fills the space down to the gain box.
  const CXPRect rcEQ0 = rc(p->m_pcEQButton[0]), rcEQ4 = rc(p->m_pcEQButton[4]);
  EXPECT_EQ(rc(p->m_pcCompKneeText[0]).bottom + 27, rcEQ0.top);
  EXPECT_EQ(rc(p->m_pcMatrixGainText[3][0]).bottom + 15, rcEQ4.top);
  EXPECT_EQ(rc(p->m_pcDelayText[0]).bottom + 5, rc(p->m_pcInputGainFader[0]).top);
  EXPECT_EQ(rc(p->m_pcGainText[0]).top - 5, rc(p->m_pcInputGainFader[0]).bottom);
  // Both kinds keep their delay box at EQ bottom + phase height + 21.
  EXPECT_EQ(rcEQ0.bottom + 15 + 21, rc(p->m_pcDelayText[0]).top);
  EXPECT_EQ(rcEQ4.bottom + 15 + 21, rc(p->m_pcDelayText[4]).top);
  // Meters start a third of the way down the knob travel and end at its foot.
  const CXPRect rcFader = rc(p->m_pcOutputGainFader[0]);
  EXPECT_EQ(rcFader.top + 20 + (rcFader.lGetHeight() - 40) / 3, rc(p->m_pcMeter[4]).top);
  EXPECT_EQ(rcFader.bottom - 20, rc(p->m_pcMeter[4]).bottom);
  EXPECT_EQ(rc(p->m_pcMeter[4]).top - 20, rc(p->m_pcLimiterGRMeter[0]).bottom);
  const CXPRect rcThreshold0 = rc(p->m_pcLimiterThresholdText[0]);
  EXPECT_EQ(rc(p->m_pcLimiterAutoButton[0]).bottom + 30, rcThreshold0.top);

  // Pages 1 to 5 keep the rows where page 0 left them.
  p->vSetActivePage(BRUMO_VIEW_EQ);
  vLayOut();
  EXPECT_EQ(rcEQ0, rc(p->m_pcEQButton[0]));
  EXPECT_EQ(rcFader, rc(p->m_pcOutputGainFader[0]));

  // Page 6: EQ buttons at 140, limiter thresholds at 110, faders 320 + knob
  // above the gain boxes.
  p->vSetActivePage(BRUMO_VIEW_MONITOR);
  vLayOut();
  EXPECT_EQ(140, rc(p->m_pcEQButton[0]).top);
  EXPECT_EQ(140, rc(p->m_pcEQButton[4]).top);
  EXPECT_EQ(110, rc(p->m_pcLimiterThresholdText[0]).top);
  EXPECT_EQ(rc(p->m_pcGainText[4]).top - 320 - 40, rc(p->m_pcOutputGainFader[0]).top);
  const CXPRect rcMonitorFader = rc(p->m_pcOutputGainFader[0]);
  EXPECT_EQ(rcMonitorFader.top + 20, rc(p->m_pcMonitorGRMeter[0]).top);
  EXPECT_EQ(rcMonitorFader.top + 20 + 10 * (rcMonitorFader.lGetHeight() - 40) / 45, rc(p->m_pcMonitorGRMeter[0]).bottom);

  // And back on page 0.
  p->vSetActivePage(BRUMO_VIEW_ROUTING);
  vLayOut();
  EXPECT_EQ(rcEQ0, rc(p->m_pcEQButton[0]));
  EXPECT_EQ(rcThreshold0, rc(p->m_pcLimiterThresholdText[0]));
  EXPECT_EQ(rcFader, rc(p->m_pcOutputGainFader[0]));
}

TEST_F(BrumoLayoutTest, TabRowFollowsTheViewLocks) {
  CBrumoControlPanel* p = m_pcPanel;
  struct SCase {
    const char* pchName;
    ULONG32 ulMode;
    std::vector<ULONG32> vecBits;
    bool bLimiters, bEQ, bDEQ, bGEQ;
  };
  const SCase as[] = {
      {"unlocked", 0, {}, true, true, true, true},
      {"locked without the restricted panel", BRUMO_LOCK_FRONT_PANEL_RECALL, {3, 5, 15, 17, 21}, true, true, true, true},
      {"limiters hidden", BRUMO_LOCK_RESTRICTED_PANEL, {21}, false, true, true, true},
      {"input EQ only", BRUMO_LOCK_RESTRICTED_PANEL, {3}, true, true, true, true},
      {"both EQ sides", BRUMO_LOCK_RESTRICTED_PANEL, {3, 15}, true, false, true, true},
      {"DEQ and GEQ", BRUMO_LOCK_RESTRICTED_PANEL, {5, 17}, true, true, false, false},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.pchName);
    {
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      m_pcDevice->m_sDeviceInfo.ulLockCode = 1234u | s.ulMode;
      m_pcDevice->m_sDeviceInfo.ulRestrictionFlags = 0;
      for (ULONG32 b : s.vecBits) m_pcDevice->m_sDeviceInfo.ulRestrictionFlags |= 1u << b;
    }
    // Skipped tabs keep their old place: park every tab first.
    for (CButtonControl* pc : {p->m_pcLimitersPageButton, p->m_pcEQPageButton, p->m_pcDEQPageButton,
                               p->m_pcGEQPageButton})
      pc->vSetRect(CXPRect(-100, -100, -50, -80));
    vLayOut();
    LONG32 x = 113;
    for (const auto& t : {std::make_pair(p->m_pcRoutingPageButton, true), std::make_pair(p->m_pcLimitersPageButton, s.bLimiters),
                          std::make_pair(p->m_pcEQPageButton, s.bEQ), std::make_pair(p->m_pcDEQPageButton, s.bDEQ),
                          std::make_pair(p->m_pcGEQPageButton, s.bGEQ), std::make_pair(p->m_pcPresetsPageButton, true),
                          std::make_pair(p->m_pcSystemPageButton, true), std::make_pair(p->m_pcMonitorPageButton, true)}) {
      if (!t.second) {
        EXPECT_EQ(-100, rc(t.first).left);
        continue;
      }
      EXPECT_EQ(x, rc(t.first).left);
      x = rc(t.first).right + 5;
    }
    EXPECT_EQ(x, rc(p->m_pcPresetNameText).left);
    EXPECT_EQ(x, rc(p->m_pcRoutingModeText).left);
  }
}

TEST_F(BrumoLayoutTest, ABrandLogoStartsSixDown) {
  CBrumoControlPanel* p = pcPanel(pcAdd(305));
  p->vOnSize(CXPRect(0, 0, 840, 700));
  EXPECT_EQ(CXPRect(6, 6, 106, 31), rc(p->m_pcLogoImage));
}

TEST_F(BrumoLayoutTest, AResizeRecalculatesTheCurvesOnceAndTheSameSizeDoesNot) {
  CBrumoControlPanel* p = m_pcPanel;
  p->vSetActivePage(BRUMO_VIEW_GEQ);
  p->vSetActiveChannel(0);
  ASSERT_FALSE(p->m_pcPEQGraph[0]->m_cCurveData.empty());
  ASSERT_FALSE(p->m_pcGEQGraph->m_cCurveData.empty());
  vLayOut(840, 700);
  vClearCurveMarks();
  vLayOut(900, 700);
  for (CCompGraphControl* pc : p->m_pcCompGraph) EXPECT_FALSE(pc->m_ptCurve.empty());
  for (CCurveData* pc : p->m_pcPEQGraph[0]->m_cCurveData) EXPECT_TRUE(pc->m_bRecalculate);
  for (CCurveData* pc : p->m_pcEQButton[11]->m_cCurveData) EXPECT_TRUE(pc->m_bRecalculate);
  for (CDEQCurveData* pc : p->m_pcDEQGraph->m_cCurveData) EXPECT_TRUE(pc->m_bRecalculate);
  for (CGEQCurveData* pc : p->m_pcGEQGraph->m_cCurveData) EXPECT_FALSE(pc->m_bRecalculate);  // not by a resize
  EXPECT_EQ(900, p->m_cClientSize.cx);
  vClearCurveMarks();
  vLayOut(900, 700);
  for (CCompGraphControl* pc : p->m_pcCompGraph) EXPECT_TRUE(pc->m_ptCurve.empty());
  for (CCurveData* pc : p->m_pcPEQGraph[0]->m_cCurveData) EXPECT_FALSE(pc->m_bRecalculate);
  // A new height alone is a new size.
  vLayOut(900, 640);
  for (CCurveData* pc : p->m_pcPEQGraph[0]->m_cCurveData) EXPECT_TRUE(pc->m_bRecalculate);
}

TEST_F(BrumoLayoutTest, NarrowPanelsGetZeroWidthColumnsAndNormalisedRectangles) {
  CBrumoControlPanel* p = m_pcPanel;
  // Under 20 units the unsigned column width would wrap to about 357 million.
  for (LONG32 W : {0, 1, 19, 20}) EXPECT_EQ(0, CBrumoControlPanel::lColumnWidth(W, 12)) << W;
  EXPECT_EQ(1, CBrumoControlPanel::lColumnWidth(32, 12));
  for (LONG32 W : {0, 10, 19}) {
    SCOPED_TRACE(W);
    vLayOut(W, 30);
    for (CBaseControl* pc : p->m_cControls) {
      const CXPRect r = rc(pc);
      EXPECT_LE(r.left, r.right);
      EXPECT_LE(r.top, r.bottom);
      // Every strip sits in the panel's first 14 units (columns of width 0).
      if (pc == p->m_pcMeter[11]) EXPECT_EQ(17, r.left);
    }
  }
}

TEST_F(BrumoLayoutTest, InvalidateAllMarksEveryMeter) {
  CBrumoControlPanel* p = m_pcPanel;
  for (CBaseControl* pc : p->m_cMeterControls)
    if (auto* pcBar = dynamic_cast<CBarMeterControl*>(pc)) pcBar->m_bFullRedraw = false;
  p->vInvalidateAll();
  ULONG32 n = 0;
  for (CBaseControl* pc : p->m_cMeterControls)
    if (auto* pcBar = dynamic_cast<CBarMeterControl*>(pc)) {
      EXPECT_TRUE(pcBar->m_bFullRedraw);
      ++n;
    }
  EXPECT_EQ(40u, n);  // 12 + 12 level meters, 8 + 8 gain-reduction meters
}

}  // namespace
}  // namespace vantor_test
