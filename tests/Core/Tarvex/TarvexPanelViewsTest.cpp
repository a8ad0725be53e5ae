// The Tarvex control panel's views: what each view shows under the lock
// options, the active output of the EQ view, the Tab orders, the right-click
// on an output, and the refreshes the device calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "Core/Controls/CurveData.h"
#include "TarvexPanelFixture.h"

namespace vantor_test {
namespace {

class TarvexPanelViewsTest : public CTarvexPanelFixture {
 protected:
  // Every control of the panel that shows in no view's page list but v's
  // is hidden; every control of v's list without a rule is shown.
  static ULONG32 ulVisibleOutside(CTarvexControlPanel* p, ULONG32 v) {
    ULONG32 n = 0;
    for (CBaseControl* pc : p->m_cControls) {
      const CControlList& c = p->m_cPageControls[v];
      if (pc->bIsVisible() && std::find(c.begin(), c.end(), pc) == c.end()) ++n;
    }
    return n;
  }
};

// One row per (option, view, control): hidden only while the device is
// locked with the restricted-control-panel mode and the option is set.
TEST_F(TarvexPanelViewsTest, LockOptionsHideByViewOnlyUnderTheRestrictedMode) {
  CTarvexControlPanel* p = m_pcPanel;
  const struct {
    ULONG32 ulBit, ulView;
    const char* pchName;
    CBaseControl* pc;
    bool bHides;
  } as[] = {
      {12, 0, "mute 1", p->m_pcMuteButton[0], true},
      {12, 1, "mute 9", p->m_pcMuteButton[8], true},
      {12, 6, "mute 16, all outputs", p->m_pcMuteButton[15], true},
      {12, 0, "gain stays", p->m_pcGainText[0], false},
      {12, 0, "delay stays", p->m_pcDelayText[0], false},
      {12, 0, "polarity stays", p->m_pcPhaseButton[0], false},
      {1, 0, "gain box", p->m_pcGainText[2], true},
      {1, 6, "fader, all outputs", p->m_pcGainFader[12], true},
      {1, 0, "meter stays", p->m_pcOutputMeter[2], false},
      {1, 0, "name stays", p->m_pcChannelNameText[2], false},
      {3, 0, "EQ button", p->m_pcEQButton[0], true},
      {3, 6, "EQ button, all outputs", p->m_pcEQButton[9], true},
      {3, 0, "EQ tab", p->m_pcEQViewButton, true},
      {3, 4, "EQ tab on Presets", p->m_pcEQViewButton, true},
      {3, 2, "EQ tab on EQ", p->m_pcEQViewButton, true},
      {3, 2, "output button", p->m_pcChannelButton[7], true},
      {3, 2, "linked text", p->m_pcLinkedChannelsText[0], true},
      {3, 2, "graph stays", p->m_pcPEQGraph[0], false},
      {5, 3, "Matrix tab", p->m_pcMatrixViewButton, true},
      {5, 3, "crosspoints stay", p->m_pcCrosspointKnob[3][3], false},
      {7, 1, "delay", p->m_pcDelayText[10], true},
      {9, 0, "auto", p->m_pcLimiterAutoButton[1], true},
      {9, 0, "clip release", p->m_pcLimiterText[4][1], true},
      {9, 6, "threshold, all outputs", p->m_pcLimiterText[0][14], true},
      {9, 0, "output tab 1-8 on view 0", p->m_pcOutputs1To8ViewButton, false},
      {9, 3, "output tab 9-16 on view 3", p->m_pcOutputs9To16ViewButton, false},
      {9, 2, "output tab 1-8 on view 2", p->m_pcOutputs1To8ViewButton, false},
      {9, 4, "output tab 1-8 on view 4", p->m_pcOutputs1To8ViewButton, true},
      {9, 5, "output tab 9-16 on view 5", p->m_pcOutputs9To16ViewButton, true},
      {9, 6, "output tab 1-8 on view 6", p->m_pcOutputs1To8ViewButton, true},
      {10, 1, "polarity", p->m_pcPhaseButton[8], true},
      {13, 4, "Store", p->m_pcStoreButton, true},
      {13, 4, "Rename", p->m_pcRenameButton, true},
      {13, 4, "Recall stays", p->m_pcRecallButton, false},
      {14, 4, "Recall", p->m_pcRecallButton, true},
      {15, 0, "Linking", p->m_pcLinkingButton, true},
      {16, 4, "library open", p->m_pcLoadLibraryButton, true},
      {16, 4, "reset", p->m_pcResetButton, true},
      {16, 4, "preset list stays", p->m_pcPresetList, false},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(testing::Message() << "bit " << s.ulBit << " view " << s.ulView << " " << s.pchName);
    vUnlock(m_pcDevice);
    p->vSetView(s.ulView);
    EXPECT_TRUE(s.pc->bIsVisible());
    // Locked without the restricted mode, or restricted by another option.
    vLock(m_pcDevice, 0, {s.ulBit});
    p->vSetView(s.ulView);
    EXPECT_TRUE(s.pc->bIsVisible());
    vRestrict(m_pcDevice, {0u});
    p->vSetView(s.ulView);
    EXPECT_TRUE(s.pc->bIsVisible());
    vRestrict(m_pcDevice, {s.ulBit});
    p->vSetView(s.ulView);
    EXPECT_EQ(!s.bHides, s.pc->bIsVisible());
    // The mode with no PIN is not a lock.
    vLockCode(m_pcDevice, 0x20000u);
    p->vSetView(s.ulView);
    EXPECT_TRUE(s.pc->bIsVisible());
  }
}

TEST_F(TarvexPanelViewsTest, EachViewShowsItsOwnControlsOnly) {
  CTarvexControlPanel* p = m_pcPanel;
  p->vSetActiveChannel(5);
  for (ULONG32 v : {1u, 2u, 3u, 4u, 5u, 6u, 0u}) {
    SCOPED_TRACE(v);
    p->vSetView(v);
    EXPECT_EQ(v, p->ulGetView());
    EXPECT_EQ(&p->m_cPageControls[v], p->pcGetActiveControls());
    EXPECT_EQ(0u, ulVisibleOutside(p, v));
    for (CBaseControl* pc : std::initializer_list<CBaseControl*>{p->m_pcIdentifyButton, p->m_pcLogo, p->m_pcNameText,
                                                                p->m_pcSystemViewButton, p->m_pcOutputs9To16ViewButton})
      EXPECT_TRUE(pc->bIsVisible());
    EXPECT_EQ(v == 0 || v == 1, p->m_pcLinkingButton->bIsVisible());
    EXPECT_EQ(v == 1, p->m_pcOutputMeter[8]->bIsVisible());
    EXPECT_EQ(v == 1, p->m_pcLimiterText[1][8]->bIsVisible());
    EXPECT_EQ(v == 1 || v == 6, p->m_pcLimiterText[0][8]->bIsVisible());
    EXPECT_EQ(v == 2, p->m_pcChannelButton[0]->bIsVisible());
    EXPECT_EQ(v == 2, p->m_pcShowGlobalEQButton->bIsVisible());
    EXPECT_EQ(v == 3, p->m_pcInputGainKnob[15]->bIsVisible());
    EXPECT_EQ(v == 4, p->m_pcPresetList->bIsVisible());
    EXPECT_EQ(v == 5, p->m_pcGPIOCombo[0]->bIsVisible());
    EXPECT_FALSE(p->m_pcGPIOCombo[1]->bIsVisible());
  }
  // The EQ view shows only output 5's EQ, and every output button.
  p->vSetView(TARVEX_VIEW_EQ);
  for (ULONG32 n = 0; n < 16; ++n) {
    EXPECT_TRUE(p->m_pcChannelButton[n]->bIsVisible()) << n;
    EXPECT_EQ(n == 5, p->m_pcPEQGraph[n]->bIsVisible()) << n;
    EXPECT_EQ(n == 5, p->m_pcBandQText[n][15]->bIsVisible()) << n;
    EXPECT_EQ(n == 5, p->m_pcForceFlatButton[n]->bIsVisible()) << n;
    EXPECT_EQ(n == 5, p->m_pcLinkedChannelsText[n]->bIsVisible()) << n;
  }
  // A view above 6 keeps what is shown and the drawn list, and has no Tab order.
  p->vSetView(7);
  EXPECT_EQ(7u, p->ulGetView());
  EXPECT_TRUE(p->m_pcPEQGraph[5]->bIsVisible());
  EXPECT_EQ(&p->m_cPageControls[2], p->pcGetActiveControls());
  EXPECT_TRUE(p->m_cFocusControls.empty());
  // Meters are asked for on the strip views only, for their half.
  const struct {
    ULONG32 ulView, ulKind, ulChannel;
    bool bShown;
  } asMeters[] = {{0, 7, 3, true}, {0, 8, 7, true}, {0, 7, 8, false}, {1, 8, 8, true},
                  {1, 7, 15, true}, {1, 7, 0, false}, {6, 7, 3, false}, {0, 3, 0, false}};
  for (const auto& s : asMeters) {
    p->vSetView(s.ulView);
    EXPECT_EQ(s.bShown, p->bShowsMeter(s.ulKind, s.ulChannel, 0))
        << "view " << s.ulView << " kind " << s.ulKind << " channel " << s.ulChannel;
  }
}

TEST_F(TarvexPanelViewsTest, TabOrderPerView) {
  CTarvexControlPanel* p = m_pcPanel;
  p->vSetActiveChannel(3);
  const struct {
    ULONG32 ulView;
    size_t ulCount;
    CBaseControl* pcFirst;
    CBaseControl* pcLast;
  } as[] = {
      {0, 24, p->m_pcLimiterText[0][0], p->m_pcGainText[7]},
      {1, 24, p->m_pcLimiterText[0][8], p->m_pcGainText[15]},
      {2, 51, p->m_pcHPFFreqText[3], p->m_pcLPFFreqText[3]},
      {3, 256, p->m_pcCrosspointText[0][0], p->m_pcCrosspointText[15][15]},
      {4, 0, nullptr, nullptr},
      {5, 0, nullptr, nullptr},
      {6, 48, p->m_pcLimiterText[0][0], p->m_pcGainText[15]},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulView);
    p->vSetView(s.ulView);
    ASSERT_EQ(s.ulCount, p->m_cFocusControls.size());
    EXPECT_EQ(nullptr, p->m_pcFocusControl);
    if (s.ulCount == 0) continue;
    EXPECT_EQ(s.pcFirst, p->m_cFocusControls.front());
    EXPECT_EQ(s.pcLast, p->m_cFocusControls.back());
  }
  // View 2 of output 3: high-pass, EQ gain, then gain, Q and frequency of
  // each band, the low-pass last.
  p->vSetView(TARVEX_VIEW_EQ);
  EXPECT_EQ(p->m_pcEQGainText[3], p->m_cFocusControls[1]);
  EXPECT_EQ(p->m_pcBandGainText[3][0], p->m_cFocusControls[2]);
  EXPECT_EQ(p->m_pcBandQText[3][0], p->m_cFocusControls[3]);
  EXPECT_EQ(p->m_pcBandFreqText[3][0], p->m_cFocusControls[4]);
  EXPECT_EQ(p->m_pcBandFreqText[3][15], p->m_cFocusControls[49]);
  // Choosing another output builds the order again, without showing it.
  p->vSetActiveChannel(9);
  EXPECT_EQ(p->m_pcHPFFreqText[9], p->m_cFocusControls.front());
  EXPECT_TRUE(p->m_pcPEQGraph[3]->bIsVisible());
  // The matrix input by input; no input gain box.
  p->vSetView(TARVEX_VIEW_MATRIX);
  EXPECT_EQ(p->m_pcCrosspointText[1][0], p->m_cFocusControls[16]);
  // All outputs: thresholds, delays, gains.
  p->vSetView(TARVEX_VIEW_ALL_OUTPUTS);
  EXPECT_EQ(p->m_pcDelayText[0], p->m_cFocusControls[16]);
  EXPECT_EQ(p->m_pcGainText[0], p->m_cFocusControls[32]);
}

TEST_F(TarvexPanelViewsTest, RightClickOpensTheMenuOfTheOutputUnderIt) {
  CTarvexControlPanel* p = m_pcPanel;
  std::vector<LONG32> vMenus;
  CTarvexControlPanel::fnChannelMenu() = [&](CTarvexDevice*, ULONG32 n, const CXPPoint&) {
    vMenus.push_back(static_cast<LONG32>(n));
  };
  const LONG32 m = (840 - 12) / 8;
  const struct {
    ULONG32 ulView;
    LONG32 x, y, lOutput;
  } as[] = {
      {0, 9, 300, 0},           // strip 0's left edge, inclusive
      {1, 9, 300, 8},           // the same point on view 1
      {0, 6 + m - 3, 70, 0},    // strip 0's right edge and the top, inclusive
      {0, 6 + m, 300, -1},      // the border between strips 0 and 1
      {0, 9, 69, -1},           // above the strips
      {0, 9, 694, 0},           // 6 above the bottom
      {0, 9, 695, -1},
      {1, 6 + 7 * m + 3, 300, 15},
      {2, 6, 500, 4},           // below the graph: the active output
      {2, 837, 694, 4},
      {2, 400, 300, -1},        // on the graph
      {2, 838, 500, -1},
      {3, 9, 300, -1},          // no menu on the other views
      {6, 9, 300, -1},
  };
  p->vSetActiveChannel(4);
  for (const auto& s : as) {
    SCOPED_TRACE(testing::Message() << "view " << s.ulView << " at " << s.x << ", " << s.y);
    p->vSetView(s.ulView);
    vMenus.clear();
    std::vector<CXPRect> cUpdate;
    p->vOnMouse(XP_MOUSE_RBUTTONDOWN, CXPPoint(s.x, s.y), 0, cUpdate, 0);
    EXPECT_EQ(s.lOutput < 0 ? std::vector<LONG32>{} : std::vector<LONG32>{s.lOutput}, vMenus);
    // A left press never opens it.
    vMenus.clear();
    p->vOnMouse(XP_MOUSE_LBUTTONDOWN, CXPPoint(s.x, s.y), 0, cUpdate, 0);
    p->vOnMouse(XP_MOUSE_LBUTTONUP, CXPPoint(s.x, s.y), 0, cUpdate, 0);
    EXPECT_TRUE(vMenus.empty());
  }
}

TEST_F(TarvexPanelViewsTest, SystemViewCaptionAndRenameOnlyOnPresets) {
  CTarvexControlPanel* p = m_pcPanel;
  for (bool bLocked : {true, false}) {
    if (bLocked) vLock(m_pcDevice, 0, {});
    else vUnlock(m_pcDevice);
    p->vSetView(TARVEX_VIEW_SYSTEM);
    EXPECT_EQ(bLocked ? "Unlock Device" : "Lock Device", p->m_pcLockButton->m_strText.strRef());
    // No newer firmware known: no upgrade offered.
    EXPECT_FALSE(p->m_pcUpgradeFirmwareButton->bIsVisible());
  }
  p->vRenameCurrentlySelectedPreset();
  EXPECT_FALSE(m_cControlPlatform.bEditorOpen());
  p->vSetView(TARVEX_VIEW_PRESETS);
  p->vRenameCurrentlySelectedPreset();
  EXPECT_TRUE(m_cControlPlatform.bEditorOpen());
  m_cControlPlatform.vEnd("", XP_EDIT_CANCEL);
}

TEST_F(TarvexPanelViewsTest, RefreshesReachEveryOutput) {
  CTarvexControlPanel* p = m_pcPanel;
  m_cPlatform.ulDrain();
  m_cPlatform.vClearMessages();
  p->vSetSampleRate(48000);
  const std::vector<SCoreMessage> c = m_cPlatform.cMessages();
  ASSERT_EQ(1u, c.size());
  EXPECT_EQ(CORE_MSG_REDRAW_DEVICE_PANEL, c[0].ulCode);
  for (ULONG32 n = 0; n < 16; ++n) {
    EXPECT_EQ(48000u, p->m_pcPEQGraph[n]->m_ulSampleRate) << n;
    EXPECT_TRUE(p->m_pcHPFTypeButton[n]->m_b48dBTypesShown) << n;
    EXPECT_TRUE(p->m_pcLPFTypeButton[n]->m_b48dBTypesShown) << n;
  }
  p->vSetShowGlobalEQ(true);
  for (CPEQControl* pc : p->m_pcPEQGraph) EXPECT_TRUE(pc->m_bShowOtherGraphs);
  p->vSetShowGlobalEQ(false);
  EXPECT_FALSE(p->m_pcPEQGraph[15]->m_bShowOtherGraphs);
  for (ULONG32 n : {0u, 15u}) {
    for (CCurveData* pc : p->m_pcPEQGraph[n]->m_cCurveData) pc->m_bRecalculate = false;
    for (CCurveData* pc : p->m_pcEQButton[n]->m_cCurveData) pc->m_bRecalculate = false;
  }
  p->vRefreshEQCurves();
  for (ULONG32 n : {0u, 15u}) {
    for (CCurveData* pc : p->m_pcPEQGraph[n]->m_cCurveData) EXPECT_TRUE(pc->m_bRecalculate) << n;
    for (CCurveData* pc : p->m_pcEQButton[n]->m_cCurveData) EXPECT_TRUE(pc->m_bRecalculate) << n;
  }
}

}  // namespace
}  // namespace vantor_test
