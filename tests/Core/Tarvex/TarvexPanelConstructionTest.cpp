// The Tarvex control panel's construction: counts, the creation order, the
// references the controls are bound by (and the redraws they find), the page
// lists, the curves of the EQ graphs and the pictures every Tarvex panel
// shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Core/Controls/CurveData.h"
#include "TarvexPanelFixture.h"

namespace vantor_test {
namespace {

// Checks what a newly built Tarvex panel holds, without painting it: where controls stand in
// m_cControls, which page lists they are on, and the CParamRef by which a changed value finds
// them. The tests read the members of the panel and its device directly. lIndex and bOnPage search
// the two kinds of list, and cBoundTo gathers the controls that share a reference. The expected
// indices follow creation order, so a control inserted early shifts the index of those created
// after it. The last test follows the shared pictures while devices come and go.
constexpr ULONG32 DEV = DEVICE_LEVEL_CHANNEL;

class TarvexPanelConstructionTest : public CTarvexPanelFixture {
 protected:
  // The result is a position in creation order counted from 0, so the last of 2269 controls stands
  // at 2268.
  static LONG32 lIndex(CTarvexControlPanel* p, const CBaseControl* pc) {
    return CBaseControlPanel::lFindControl(p->m_cControls, pc);
  }
  // ulView indexes the page lists directly and must be below TARVEX_PANEL_NUM_VIEWS. Controls are
  // matched by address.
  static bool bOnPage(CTarvexControlPanel* p, ULONG32 ulView, const CBaseControl* pc) {
    const CControlList& c = p->m_cPageControls[ulView];
    return std::find(c.begin(), c.end(), pc) != c.end();
  }
  // The controls whose reference is exactly r: what a change of r redraws.
  static std::vector<CBaseControl*> cBoundTo(CTarvexControlPanel* p, const CParamRef& r) {
    std::vector<CBaseControl*> v;
    // The walk keeps creation order, so an expected list must name its controls in that order too,
    // such as the gain box before its fader.
    for (CBaseControl* pc : p->m_cControls)
      if (pc->cGetParamRef() == r) v.push_back(pc);
    return v;
  }
};

TEST_F(TarvexPanelConstructionTest, CountsOrderAndPageLists) {
  CTarvexControlPanel* p = m_pcPanel;
  ASSERT_TRUE(p);
  EXPECT_EQ(2269u, p->m_cControls.size());
  // Each control once.
  std::vector<CBaseControl*> v(p->m_cControls.begin(), p->m_cControls.end());
  // Sorting this copy brings equal pointers together, where adjacent_find can see them; the
  // panel's own list keeps its order.
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v.end(), std::adjacent_find(v.begin(), v.end()));
  EXPECT_EQ(32u, p->m_cMeterControls.size());
  // The sizes add up to 2464, more than the 2269 controls, because a control can be on several
  // pages.
  const size_t aulPages[TARVEX_PANEL_NUM_VIEWS] = {132, 132, 1468, 555, 21, 17, 139};
  // A wrong number of lists has to stop the test here, before the loop indexes them.
  ASSERT_EQ(size_t(TARVEX_PANEL_NUM_VIEWS), p->m_cPageControls.size());
  for (ULONG32 n = 0; n < TARVEX_PANEL_NUM_VIEWS; ++n) EXPECT_EQ(aulPages[n], p->m_cPageControls[n].size()) << n;
  // The indices follow from block sizes. A strip has 17 controls, 11 to 27, so 16 strips end at
  // 282 and graph 1 stands at 11 + 16 * 17 = 283. An output's EQ block has 89 controls: 3 at the
  // front, 16 bands of 5 (286 to 365) and 6 for the two filters (366 to 371). Output 16 therefore
  // ends at 371 + 15 * 89 = 1706.
  const struct {
    const char* pchName;
    CBaseControl* pc;
    LONG32 lIndex;
  } as[] = {
      {"ID", p->m_pcIdentifyButton, 0},
      {"Outputs 1-8 after the texts", p->m_pcOutputs1To8ViewButton, 7},
      {"Show Global EQ", p->m_pcShowGlobalEQButton, 10},
      {"linked text 1", p->m_pcLinkedChannelsText[0], 11},
      {"gain box 1", p->m_pcGainText[0], 13},
      {"EQ button 1 ends the strip", p->m_pcEQButton[0], 27},
      {"linked text 2", p->m_pcLinkedChannelsText[1], 28},
      {"graph 1", p->m_pcPEQGraph[0], 283},
      {"band 1 type of output 1", p->m_pcBandTypeButton[0][0], 286},
      {"band 1 bypass", p->m_pcBandBypassButton[0][0], 290},
      {"output 1 HPF type after the bands", p->m_pcHPFTypeButton[0], 366},
      {"output 1 LPF bypass", p->m_pcLPFBypassButton[0], 371},
      {"output 16 LPF bypass", p->m_pcLPFBypassButton[15], 1706},
      {"crosspoint 1 to 1", p->m_pcCrosspointKnob[0][0], 1707},
      {"its box", p->m_pcCrosspointText[0][0], 1708},
      {"input gain 1 after its row", p->m_pcInputGainKnob[0], 1739},
      {"crosspoint 2 to 1", p->m_pcCrosspointKnob[1][0], 1741},
      {"logo", p->m_pcLogo, 2251},
      {"name", p->m_pcNameText, 2252},
      {"GPIO 4", p->m_pcGPIOCombo[3], 2258},
      {"preset list", p->m_pcPresetList, 2263},
      {"library save last", p->m_pcSaveLibraryButton, 2268},
  };
  // The matrix goes on from there: a row has 16 knob and box pairs and then the input gain's pair,
  // 34 controls. Row 2 starts at 1707 + 34 = 1741, and the logo follows 16 rows at 1707 + 544 =
  // 2251.
  for (const auto& s : as) EXPECT_EQ(s.lIndex, lIndex(p, s.pc)) << s.pchName;
  // Output index 8 (shown as output 9) is on views 1 and 6; its attack box only on 1.
  for (const CBaseControl* pc : std::initializer_list<const CBaseControl*>{
           p->m_pcGainText[8], p->m_pcGainFader[8], p->m_pcMuteButton[8], p->m_pcLimiterText[0][8], p->m_pcEQButton[8]}) {
    EXPECT_FALSE(bOnPage(p, 0, pc));
    EXPECT_TRUE(bOnPage(p, 1, pc));
    EXPECT_TRUE(bOnPage(p, 6, pc));
  }
  EXPECT_TRUE(bOnPage(p, 1, p->m_pcLimiterText[1][8]));
  EXPECT_FALSE(bOnPage(p, 6, p->m_pcLimiterText[1][8]));
  EXPECT_FALSE(bOnPage(p, 6, p->m_pcOutputMeter[8]));
  EXPECT_TRUE(bOnPage(p, 0, p->m_pcLinkingButton));
  EXPECT_FALSE(bOnPage(p, 2, p->m_pcLinkingButton));
  // View 0 after construction, its list the drawn one.
  EXPECT_EQ(0u, p->ulGetView());
  // The addresses are compared, so the active list must be page list 0 itself and not one with
  // equal contents.
  EXPECT_EQ(&p->m_cPageControls[0], p->pcGetActiveControls());
  EXPECT_EQ(840, p->m_cClientSize.cx);
  EXPECT_EQ(700, p->m_cClientSize.cy);
}

TEST_F(TarvexPanelConstructionTest, ReferencesAndTheRedrawsTheyFind) {
  CTarvexControlPanel* p = m_pcPanel;
  // The id is part of the references, so it is read from the device and not assumed.
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  // The second field is DEV for values of the device as a whole and the zero-based output or input
  // index otherwise. With DEV, an output's index moves to a later field: the third for linked text
  // 4, the last for EQ button 12. In the EQ, the fifth field is the element: 0 to 15 for the
  // bands, 16 for the high-pass and 17 for the low-pass.
  const struct {
    const char* pchName;
    CBaseControl* pc;
    CParamRef cRef;
  } as[] = {
      {"ID", p->m_pcIdentifyButton, CParamRef(id, DEV, 0, 10, 0, 0)},
      {"Matrix tab", p->m_pcMatrixViewButton, CParamRef(id, DEV, 0, 3, 0, 0)},
      {"Outputs 9-16 tab", p->m_pcOutputs9To16ViewButton, CParamRef(id, DEV, 0, 1, 0, 0)},
      {"routing text", p->m_pcRoutingModeText, CParamRef(id, DEV, 0, 21, 0, 0)},
      {"preset name", p->m_pcPresetNameText, CParamRef(id, DEV, 0, 29, 0, 0)},
      {"Linking", p->m_pcLinkingButton, CParamRef(id, DEV, 0, 20, 0, 0)},
      {"linked text 4", p->m_pcLinkedChannelsText[3], CParamRef(id, DEV, 3, 28, 0, 0)},
      {"output button 16", p->m_pcChannelButton[15], CParamRef(id, DEV, 15, 7, 0, 0)},
      {"meter 5", p->m_pcOutputMeter[4], CParamRef(id, 4, 7, 0, 0, 0)},
      {"gain reduction 5", p->m_pcGainReductionMeter[4], CParamRef(id, 4, 8, 0, 0, 0)},
      {"name 6", p->m_pcChannelNameText[5], CParamRef(id, DEV, 5, 19, 0, 0)},
      {"mute 2", p->m_pcMuteButton[1], CParamRef(id, 1, 0, 1, 0, 0)},
      {"polarity 2", p->m_pcPhaseButton[1], CParamRef(id, 1, 0, 2, 0, 0)},
      {"delay 9", p->m_pcDelayText[8], CParamRef(id, 8, 2, 0, 0, 0)},
      {"auto 3", p->m_pcLimiterAutoButton[2], CParamRef(id, 2, 4, 5, 0, 0)},
      {"clip release 3", p->m_pcLimiterText[4][2], CParamRef(id, 2, 4, 4, 0, 0)},
      {"EQ button 12", p->m_pcEQButton[11], CParamRef(id, DEV, 0, 2, 1, 11)},
      {"graph 3", p->m_pcPEQGraph[2], CParamRef(id, 2, 3, 99, 0, 0)},
      {"bypass all 2", p->m_pcBypassAllEQButton[1], CParamRef(id, DEV, 0, 32, 1, 0)},
      {"Force Flat 5", p->m_pcForceFlatButton[4], CParamRef(id, DEV, 0, 33, 4, 0)},
      {"band 8 Q of output 2", p->m_pcBandQText[1][7], CParamRef(id, 1, 3, 3, 7, 0)},
      {"HPF type 1", p->m_pcHPFTypeButton[0], CParamRef(id, 0, 3, 4, 16, 0)},
      {"LPF frequency 3", p->m_pcLPFFreqText[2], CParamRef(id, 2, 3, 2, 17, 0)},
      {"LPF bypass 3", p->m_pcLPFBypassButton[2], CParamRef(id, 2, 3, 5, 17, 0)},
      {"EQ gain 4", p->m_pcEQGainText[3], CParamRef(id, 3, 13, 0, 0, 0)},
      {"input gain 7", p->m_pcInputGainText[6], CParamRef(id, 6, 14, 0, 0, 0)},
      {"logo", p->m_pcLogo, CParamRef(id, 0, 0, 0, 0, 0)},
      {"name", p->m_pcNameText, CParamRef(id, DEV, 0, 8, 0, 0)},
      {"GPIO 3", p->m_pcGPIOCombo[2], CParamRef(id, DEV, 0, 34, 2, 0)},
      {"preset list", p->m_pcPresetList, CParamRef(id, DEV, 0, 16, 0, 0)},
      {"preset file open", p->m_pcLoadPresetFileButton, CParamRef(id, DEV, 0, 22, 0, 0)},
      {"library save", p->m_pcSaveLibraryButton, CParamRef(id, DEV, 0, 26, 0, 0)},
  };
  for (const auto& s : as) EXPECT_TRUE(s.pc->cGetParamRef() == s.cRef) << s.pchName;
  // Output 3's gain is exactly its box and its fader.
  EXPECT_EQ((std::vector<CBaseControl*>{p->m_pcGainText[3], p->m_pcGainFader[3]}),
            cBoundTo(p, CParamRef(id, 3, 0, 0, 0, 0)));
  // A crosspoint the unit reports carries the device's id in its element
  // word: it finds its knob and box, and nothing else.
  EXPECT_EQ((std::vector<CBaseControl*>{p->m_pcCrosspointKnob[4][9], p->m_pcCrosspointText[4][9]}),
            cBoundTo(p, CParamRef(id, 9, 12, 0, id, 4)));
  // The same crosspoint with 0 in the element word finds nothing, so code that builds such a
  // reference must put the device id there or the knob and box are not redrawn.
  EXPECT_TRUE(cBoundTo(p, CParamRef(id, 9, 12, 0, 0, 4)).empty());
  // Ranges and looks the boxes take from the device and the tables.
  EXPECT_EQ(2200, p->m_pcLimiterText[0][5]->m_lMax);
  EXPECT_EQ(-3000, p->m_pcLimiterText[0][5]->m_lMin);
  EXPECT_EQ(1000, p->m_pcHPFFreqText[0]->m_lMin);
  EXPECT_EQ(2000, p->m_pcLPFFreqText[0]->m_lMin);
  EXPECT_EQ(0x4A0101u, p->m_pcBandGainText[0][0]->ulGetStyle());
  // The frequency box has the gain box's style plus one bit, 0x2000000.
  EXPECT_EQ(0x24A0101u, p->m_pcBandFreqText[0][0]->ulGetStyle());
  EXPECT_EQ(0x1u, p->m_pcCrosspointKnob[0][0]->ulGetStyle());
  EXPECT_EQ(6u, p->m_pcInputGainKnob[0]->m_ulLineWidth);
  EXPECT_EQ(nullptr, p->m_pcCrosspointKnob[0][0]->m_pcKnobImage);
  EXPECT_EQ(-4500, p->m_pcCrosspointText[0][0]->m_lMin);
  // The maker's own icon sets on type 502.
  EXPECT_EQ(0x2000u, p->m_pcBandTypeButton[3][15]->ulGetStyle());
  EXPECT_EQ(0xA000u, p->m_pcHPFTypeButton[0]->ulGetStyle());
  EXPECT_EQ(0xC000u, p->m_pcLPFTypeButton[0]->ulGetStyle());
  EXPECT_EQ("16", p->m_pcChannelButton[15]->m_strText.strRef());
  EXPECT_EQ("Outputs 9-16", p->m_pcOutputs9To16ViewButton->m_strText.strRef());
  // The list must hold its three entries before entry 1 is read below.
  ASSERT_EQ(3u, p->m_pcGPIOCombo[0]->m_cItemValues.size());
  EXPECT_EQ("Fire Alarm Mute Closed", p->m_pcGPIOCombo[0]->m_cItemTexts[1].strRef());
}

TEST_F(TarvexPanelConstructionTest, GraphsHoldEighteenCurvesAndTheFifteenOthers) {
  CTarvexControlPanel* p = m_pcPanel;
  // The first and last outputs are the edge cases: a graph leaves itself out of its list of
  // others, which changes the front for output 1 and the back for output 16.
  for (ULONG32 c : {0u, 15u}) {
    CPEQControl* g = p->m_pcPEQGraph[c];
    // The record's index is the element: bands, then high-pass, then low-pass.
    std::vector<CFilterObj*> vWant, vGraph, vButton;
    // The addresses of the device's current objects are collected, so a curve bound to a copy, or
    // to another set of objects, fails even when the values are equal.
    CTarvexProcObjs& o = m_pcDevice->m_cCurrentProcObjs;
    for (ULONG32 f = 0; f < 16; ++f) vWant.push_back(&o.m_cOutputPEQ[c][f]);
    vWant.push_back(&o.m_cOutputHPF[c]);
    vWant.push_back(&o.m_cOutputLPF[c]);
    // The graph and the small curve in the EQ button have separate curve lists, and both must name
    // the same 18 filters in the same order.
    for (CCurveData* pc : g->m_cCurveData) vGraph.push_back(pc->m_pcFilter);
    for (CCurveData* pc : p->m_pcEQButton[c]->m_cCurveData) vButton.push_back(pc->m_pcFilter);
    EXPECT_EQ(vWant, vGraph) << c;
    EXPECT_EQ(vWant, vButton) << c;
    // Sixteen graphs less the one itself. Both ends are then checked: output 1 lists graphs 2 to
    // 16, output 16 lists graphs 1 to 15.
    ASSERT_EQ(15u, g->m_cOtherGraphs.size());
    EXPECT_EQ(p->m_pcPEQGraph[c == 0 ? 1 : 0], g->m_cOtherGraphs.front());
    EXPECT_EQ(p->m_pcPEQGraph[c == 15 ? 14 : 15], g->m_cOtherGraphs.back());
  }
  // The maker's look and the type's dark grey around the plot.
  EXPECT_TRUE(p->m_pcPEQGraph[0]->m_cGradientColour == CXPColour(0xFF006D85u));
  EXPECT_TRUE(p->m_pcPEQGraph[0]->m_cPhaseColour == CXPColour(0xFF009CBEu));
  EXPECT_TRUE(p->m_pcPEQGraph[0]->m_cMarginColour == CXPColour(0xFF202020u));
  EXPECT_EQ(0xFF009CBEu, p->ulGetPanelColour());
  EXPECT_EQ(0xFF202020u, p->ulGetPanelAltColour());
  // The logo control points at the shared picture and has none of its own.
  EXPECT_EQ(CTarvexControlPanel::pcGetSharedImage("TarvexLogo"), p->m_pcLogo->m_pcImage);
}

TEST_F(TarvexPanelConstructionTest, SharedPicturesOutliveThePanels) {
  // The fixture's one panel accounts for the first use; the count follows the panels, not the
  // controls that show a picture.
  EXPECT_EQ(1u, CTarvexControlPanel::ulGetImageUseCount());
  // This pointer is the yardstick for the rest of the test: later panels and lookups must give the
  // same address.
  CXPImage* pcKnob = CTarvexControlPanel::pcGetSharedImage("FaderKnobRed");
  ASSERT_NE(nullptr, pcKnob);
  CTarvexDevice* pcSecond = pcAdd();
  EXPECT_EQ(2u, CTarvexControlPanel::ulGetImageUseCount());
  EXPECT_EQ(pcKnob, pcPanel(pcSecond)->m_pcGainFader[0]->m_pcCapImage);
  // The first panel goes while the second still uses the pictures, so the count drops from 2 to 1.
  vRemove(m_pcDevice);
  EXPECT_EQ(1u, CTarvexControlPanel::ulGetImageUseCount());
  EXPECT_EQ(pcKnob, CTarvexControlPanel::pcGetSharedImage("FaderKnobRed"));
  vRemove(pcSecond);
  // A count of 0 does not release the pictures; the lookup after it still gives the old pointer.
  EXPECT_EQ(0u, CTarvexControlPanel::ulGetImageUseCount());
  EXPECT_EQ(pcKnob, CTarvexControlPanel::pcGetSharedImage("FaderKnobRed"));
  // m_pcDevice named a removed device, so it is set to a new one. Its panel is fetched through
  // pcPanel because m_pcPanel belonged to the old device.
  m_pcDevice = pcAdd();
  EXPECT_EQ(pcKnob, pcPanel(m_pcDevice)->m_pcGainFader[0]->m_pcCapImage);
}

}  // namespace
}  // namespace vantor_test
