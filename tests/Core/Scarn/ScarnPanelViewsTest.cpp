// The Scarn control panel's views and channel: what each view shows for
// the active channel, the DEQ controls' binding as the device switches
// views and channels, the refreshes the device asks for and the rename's
// gate.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ScarnPanelFixture.h"

namespace vantor_test {
namespace {

using D_ = CScarnDevice;
constexpr ULONG32 DEV = DEVICE_LEVEL_CHANNEL;

class ScarnPanelViewsTest : public CScarnPanelFixture {
 protected:
  // A device-level button press as the control writes it.
  void vPress(ULONG32 ulParameter, ULONG32 ulObject = 0, ULONG32 ulSub = 0, ULONG32 ulIndex = 0) {
    CParam c(CParamRef(m_pcDevice->ulGetDeviceID(), DEV, ulObject, ulParameter, ulIndex, ulSub), 1u, PARAM_BOOL);
    m_pcDevice->vSetParameter(&c, true, false);
    m_cPlatform.ulDrain();
  }
  // The channel every DEQ control and the graph are bound to, or -1 when
  // they disagree.
  LONG32 lDEQChannel() const {
    CScarnControlPanel* p = m_pcPanel;
    const ULONG32 c = p->m_pcDEQGraph->cGetParamRef().ulGetChannel();
    for (ULONG32 s = 0; s < 2; ++s)
      for (ULONG32 b = 0; b < 2; ++b)
        for (CBaseControl* pc : std::vector<CBaseControl*>{p->m_pcDEQTypeButton[s][b], p->m_pcDEQRangeText[s][b],
                                                           p->m_pcDEQThresholdText[s][b], p->m_pcDEQModeCombo[s][b],
                                                           p->m_pcDEQCompGraph[s][b], p->m_pcDEQBypassButton[s][b]})
          if (pc->cGetParamRef().ulGetChannel() != c || pc->cGetParamRef().ulGetIndex() != b) return -1;
    return static_cast<LONG32>(c);
  }
  ULONG32 ulVisible() const {
    ULONG32 n = 0;
    for (CBaseControl* pc : m_pcPanel->m_cControls) n += pc->bIsVisible() ? 1 : 0;
    return n;
  }
};

TEST_F(ScarnPanelViewsTest, EachViewShowsItsControlsForTheActiveChannel) {
  CScarnControlPanel* p = m_pcPanel;
  struct SCase {
    ULONG32 ulView, ulChannel;
    ULONG32 ulVisible;  // of the 425 controls of type 223 at 96 kHz
    std::vector<CBaseControl*> cShown, cHidden;
  };
  const SCase as[] = {
      // Every Mixer control but the upgrade button (no newer firmware) and
      // the DEQ button (96 kHz).
      {0, 0, 120,
       {p->m_pcGainFader[5], p->m_pcMatrixKnob[1][3], p->m_pcCurrentSettingsText, p->m_pcPresetList, p->m_pcLogoControl},
       {p->m_pcUpgradeFirmwareButton, p->m_pcChannelButton[0], p->m_pcPEQGraph[0], p->m_pcDEQGraph,
        p->m_pcDEQViewButton}},
      // Input B's 6 bands (30), graph, HPF (3), 6 channel buttons, 6 of
      // the heading (not the settings name, not the DEQ button).
      {1, 1, 46,
       {p->m_pcInputPEQQText[1][5], p->m_pcPEQGraph[1], p->m_pcInputHPFBypassButton[1], p->m_pcChannelButton[5],
        p->m_pcDeviceNameText, p->m_pcMixerViewButton},
       {p->m_pcInputPEQQText[0][5], p->m_pcPEQGraph[0], p->m_pcGainFader[1], p->m_pcCurrentSettingsText,
        p->m_pcPresetList}},
      // Output 2's 8 bands (40), graph, HPF and LPF types and frequencies,
      // LPF bypass.
      {1, 3, 58,
       {p->m_pcOutputPEQGainText[1][7], p->m_pcOutputLPFBypassButton[1], p->m_pcPEQGraph[3]},
       {p->m_pcOutputPEQGainText[0][7], p->m_pcInputPEQGainText[0][0], p->m_pcDEQGraph}},
      // The input set (22), graph, 6 channel buttons, 6 of the heading.
      {2, 0, 35,
       {p->m_pcDEQRatioText[0][1], p->m_pcDEQCompGraph[0][0], p->m_pcDEQGraph, p->m_pcChannelButton[2]},
       {p->m_pcDEQRatioText[1][1], p->m_pcDEQCompGraph[1][0], p->m_pcCurrentSettingsText, p->m_pcPEQGraph[0]}},
      {2, 4, 35,
       {p->m_pcDEQModeCombo[1][0], p->m_pcDEQTypeButton[1][1]},
       {p->m_pcDEQModeCombo[0][0], p->m_pcDEQTypeButton[0][1], p->m_pcGainFader[4]}},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(testing::Message() << "view " << s.ulView << " channel " << s.ulChannel);
    p->m_ulActiveChannel = s.ulChannel;
    p->vSetView(s.ulView);
    EXPECT_EQ(s.ulView, p->ulGetActiveView());
    EXPECT_EQ(&p->m_cPageControls[s.ulView], p->pcGetActiveControls());
    EXPECT_EQ(s.ulVisible, ulVisible());
    for (size_t n = 0; n < s.cShown.size(); ++n) EXPECT_TRUE(s.cShown[n]->bIsVisible()) << "shown " << n;
    for (size_t n = 0; n < s.cHidden.size(); ++n) EXPECT_FALSE(s.cHidden[n]->bIsVisible()) << "hidden " << n;
  }
  // Another number is recorded but shows and draws what it did.
  p->vSetView(7);
  EXPECT_EQ(7u, p->ulGetActiveView());
  EXPECT_EQ(&p->m_cPageControls[SCARN_VIEW_DEQ], p->pcGetActiveControls());
  EXPECT_EQ(35u, ulVisible());
}

TEST_F(ScarnPanelViewsTest, EnteringTheDEQViewBindsTheDEQControlsToTheHighlightedChannel) {
  CScarnControlPanel* p = m_pcPanel;
  ASSERT_EQ(0, lDEQChannel());
  // A channel chosen in the Mixer or EQ view leaves the DEQ binding alone.
  vPress(D_::SCARN_PARAM_VIEW_EQ, 0, 3, 1);
  EXPECT_EQ(3u, p->m_ulActiveChannel.load());
  vPress(D_::SCARN_PARAM_SELECT_CHANNEL, 4);
  EXPECT_EQ(4u, p->m_ulActiveChannel.load());
  EXPECT_EQ(0, lDEQChannel());
  EXPECT_TRUE(p->m_pcDEQGraph->m_cCurveData.empty());

  // Choosing an output in the DEQ view: the output set, bound to it, and
  // the graph with its two bands.
  vPress(D_::SCARN_PARAM_VIEW_DEQ, 0, 1);
  EXPECT_EQ(1, lDEQChannel());
  vPress(D_::SCARN_PARAM_SELECT_CHANNEL, 5);
  EXPECT_EQ(2u, p->ulGetActiveView());
  EXPECT_EQ(5, lDEQChannel());
  EXPECT_TRUE(p->m_pcDEQThresholdText[1][0]->bIsVisible());
  EXPECT_FALSE(p->m_pcDEQThresholdText[0][0]->bIsVisible());
  ASSERT_EQ(2u, p->m_pcDEQGraph->m_cCurveData.size());
  EXPECT_EQ(CParamRef(m_pcDevice->ulGetDeviceID(), 5, D_::SCARN_OBJ_DEQ, 5, 0, 0), p->m_pcDEQGraph->cGetParamRef());

  // Leave, pick input B elsewhere, come back by the DEQ button (channel A)
  // and by a reference naming B: each time the controls follow the channel
  // highlighted, not the output they were last bound to.
  vPress(D_::SCARN_PARAM_VIEW_MIXER);
  vPress(D_::SCARN_PARAM_SELECT_CHANNEL, 1);
  EXPECT_EQ(5, lDEQChannel());
  vPress(D_::SCARN_PARAM_VIEW_DEQ);
  EXPECT_EQ(0u, p->m_ulActiveChannel.load());
  EXPECT_EQ(0, lDEQChannel());
  EXPECT_TRUE(p->m_pcDEQThresholdText[0][0]->bIsVisible());
  vPress(D_::SCARN_PARAM_VIEW_EQ, 0, 1, 1);
  vPress(D_::SCARN_PARAM_VIEW_DEQ, 0, 1);
  EXPECT_EQ(1, lDEQChannel());
  EXPECT_EQ(2u, p->m_pcDEQGraph->m_cCurveData.size());

  // An edit through the shown set reaches the highlighted channel.
  std::vector<CXPRect> cRects;
  CParam c = CParam::cMakeGain(p->m_pcDEQThresholdText[0][1]->cGetParamRef(), -1200);
  m_pcCore->vSetParameter(&c, cRects, p, true, false, true);
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  EXPECT_EQ(-1200, m_pcDevice->poGetDEQ(1, 1)->m_lThreshold);
  EXPECT_NE(-1200, m_pcDevice->poGetDEQ(0, 1)->m_lThreshold);
}

// Counts the layout passes.
class CCountingScarnPanel : public CScarnControlPanel {
 public:
  using CScarnControlPanel::CScarnControlPanel;
  void vOnSize(const CXPRect& rc) override {
    m_cSizes.push_back(rc);
    CScarnControlPanel::vOnSize(rc);
  }
  std::vector<CXPRect> m_cSizes;
};

TEST_F(ScarnPanelViewsTest, RefreshesRecomputeCurvesAndARateChangeLaysOutAgain) {
  CScarnControlPanel* p = m_pcPanel;
  auto vSettle = [&] {
    for (CPEQControl* pc : p->m_pcPEQGraph)
      if (pc)
        for (auto* r : pc->m_cCurveData) r->m_bRecalculate = false;
    for (CEQButtonControl* pc : p->m_pcEQButton)
      if (pc)
        for (auto* r : pc->m_cCurveData) r->m_bRecalculate = false;
    for (CCompGraphControl* pc : p->m_pcCompGraph)
      if (pc) pc->m_ptCurve.clear();
  };
  auto bAllMarked = [&] {
    for (ULONG32 c = 0; c < 6; ++c)
      for (auto* pcs : {&p->m_pcPEQGraph[c]->m_cCurveData, &p->m_pcEQButton[c]->m_cCurveData})
        for (auto* r : *pcs)
          if (!r->m_bRecalculate) return false;
    return true;
  };
  vSettle();
  p->vRecomputeGraphs(CScarnControlPanel::GRAPH_COMPRESSOR);
  EXPECT_FALSE(bAllMarked());
  // -30 dB to the reference level of 12 dB: one point per dB.
  EXPECT_EQ(43u, p->m_pcCompGraph[0]->m_ptCurve.size());
  EXPECT_EQ(43u, p->m_pcCompGraph[1]->m_ptCurve.size());
  vSettle();
  p->vRecomputeGraphs(CScarnControlPanel::GRAPH_EQ);
  EXPECT_TRUE(bAllMarked());
  EXPECT_TRUE(p->m_pcCompGraph[0]->m_ptCurve.empty());
  // What a settings load asks for: every graph.
  vSettle();
  p->vRecomputeGraphs(0xFFFFFFFF);
  EXPECT_TRUE(bAllMarked());
  EXPECT_FALSE(p->m_pcCompGraph[1]->m_ptCurve.empty());

  // A rate change lays the panel out over its client size.
  CCountingScarnPanel cPanel(m_pcDevice, m_pcCore.get());
  cPanel.m_cClientSize = CXPSize(900, 640);
  cPanel.vSetSampleRate(48000);
  ASSERT_EQ(1u, cPanel.m_cSizes.size());
  EXPECT_EQ(CXPRect(0, 0, 900, 640), cPanel.m_cSizes[0]);
  EXPECT_EQ(48000u, cPanel.m_pcPEQGraph[4]->m_ulSampleRate);
  // The device's refresh takes the unit's rate and shows the view again.
  cPanel.vSetView(SCARN_VIEW_EQ);
  vSetRate(m_pcDevice, 96000);
  cPanel.vRefreshFromDevice();
  EXPECT_EQ(2u, cPanel.m_cSizes.size());
  EXPECT_EQ(96000u, cPanel.m_pcPEQGraph[0]->m_ulSampleRate);
  EXPECT_FALSE(cPanel.m_pcDEQViewButton->bIsVisible());
  EXPECT_TRUE(cPanel.m_pcPEQGraph[0]->bIsVisible());
}

TEST_F(ScarnPanelViewsTest, RenameOpensTheListsEditorOnlyInTheMixerView) {
  CScarnControlPanel* p = m_pcPanel;
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->m_ucPresetUsed[2] = 1;
    m_pcDevice->m_sMemoryInfo[2].vSetName("Evening");
    m_pcDevice->m_ulSelectedPreset = 2;
  }
  p->vSetView(SCARN_VIEW_EQ);
  p->vRenameCurrentlySelectedPreset();
  EXPECT_FALSE(m_cControlPlatform.bEditorOpen());
  // The device's Rename button while the Mixer view shows.
  vPress(D_::SCARN_PARAM_VIEW_MIXER);
  vPress(D_::SCARN_PARAM_RENAME_PRESET);
  ASSERT_TRUE(m_cControlPlatform.bEditorOpen());
  EXPECT_EQ("Evening", m_cControlPlatform.sEdit().strText.strRef());
  const CXPRect rcRow = p->m_pcPresetList->rcGetRowRect(2);
  EXPECT_EQ(CXPRect(rcRow.left - 1, rcRow.top - 1, rcRow.right + 1, rcRow.bottom + 1), m_cControlPlatform.sEdit().rcFrame);
  m_cControlPlatform.vEnd("Night", XP_EDIT_COMMIT);
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  EXPECT_EQ("Night", m_pcDevice->m_sMemoryInfo[2].strGetName());
}

}  // namespace
}  // namespace vantor_test
