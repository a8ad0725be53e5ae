// The Scarn panel end to end: a device found online against a simulated
// Scarn unit, edited through its panel on every view (Mixer: a crosspoint
// knob, a gain, a limiter threshold, a channel name; EQ: an input and an
// output band; DEQ: an input and an output band) with two outputs linked,
// leaves the unit holding what the device holds; the system saved and
// opened again shows the same values in the reopened panel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/Controls/KnobControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "ScarnCommsFixture.h"
#include "support/PanelEdit.h"
#include "support/PanelOnlineFixture.h"
#include "support/TestImages.h"

namespace vantor_test {
namespace {

class ScarnPanelEndToEndTest
    : public CPanelOnlineFixture<CScarnCommsFixture, CScarnDevice, CScarnControlPanel, vRegisterScarnControlPanel> {};

// A text box of a panel, found again in the reopened one.
using FBox = std::function<CTextControl*(CScarnControlPanel*)>;

TEST_F(ScarnPanelEndToEndTest, EditsOnEveryViewReachTheUnitAndSurviveASaveAndReopen) {
  // An open crosspoint for the knob (a muted knob takes no drag).
  m_pcUnit->vEdit([](SScarnUnitModel& m) {
    m.cCurrent.m_cMatrixGain[1][0].m_lGain = -1000;
    m.cCurrent.m_cMatrixGain[1][0].m_ucFlags &= ~0x01;
  });
  CScarnDevice* pc = pcAdd();
  ASSERT_TRUE(pc);
  CScarnControlPanel* p = pcOpenPanel(pc);
  ASSERT_TRUE(p);
  vGoOnline(0);
  auto lCrosspoint = [&] {
    return tRead(pc, [](CScarnDevice& d) { return d.m_cProcObjs.m_cMatrixGain[1][0].m_lGain; });
  };
  ASSERT_TRUE(bUntil([&] { return bSettled(pc) && lCrosspoint() == -1000; }, 10000));
  m_cPlatform.ulDrain();

  // Outputs 2 and 3 (channels 4 and 5) linked, as the linking sheet applies them.
  UCHAR aucLinks[SCARN_NUM_LINK_BYTES] = {0x1, 0x2, 0x4, 0x8, 0x1, 0x2, 0xC, 0xC};
  pc->vSetLinks(aucLinks);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 10000));

  // Mixer: the knob dragged, the rest typed into their boxes.
  p->vSetView(SCARN_VIEW_MIXER);
  CKnobControl* pcKnob = p->m_pcMatrixKnob[1][0];
  ASSERT_TRUE(pcKnob->bIsVisible());
  vDragUp(p, pcKnob, 20);
  ASSERT_GT(lCrosspoint(), -1000);
  const std::vector<std::pair<FBox, const char*>> cMixer = {
      {[](CScarnControlPanel* q) { return q->m_pcGainText[3]; }, "-4.5"},
      {[](CScarnControlPanel* q) { return q->m_pcLimiterThresholdText[2]; }, "-6"},
      {[](CScarnControlPanel* q) { return q->m_pcChannelNameText[3]; }, "Fill"},
  };
  // EQ: input A's third band, output 1's fifth.
  const std::vector<std::pair<FBox, const char*>> cEQInput = {
      {[](CScarnControlPanel* q) { return q->m_pcInputPEQFreqText[0][2]; }, "2500"},
      {[](CScarnControlPanel* q) { return q->m_pcInputPEQGainText[0][2]; }, "-3"}};
  const std::vector<std::pair<FBox, const char*>> cEQOutput = {
      {[](CScarnControlPanel* q) { return q->m_pcOutputPEQGainText[0][4]; }, "4"},
      {[](CScarnControlPanel* q) { return q->m_pcOutputPEQQText[0][4]; }, "2"}};
  // DEQ: input B's second band (set 0), output 2's first (set 1).
  const std::vector<std::pair<FBox, const char*>> cDEQInput = {
      {[](CScarnControlPanel* q) { return q->m_pcDEQThresholdText[0][1]; }, "-12"},
      {[](CScarnControlPanel* q) { return q->m_pcDEQFreqText[0][1]; }, "800"}};
  const std::vector<std::pair<FBox, const char*>> cDEQOutput = {
      {[](CScarnControlPanel* q) { return q->m_pcDEQRangeText[1][0]; }, "-5"}};
  struct SStep {
    ULONG32 ulView, ulChannel;
    const std::vector<std::pair<FBox, const char*>>* pcBoxes;
  };
  const SStep asSteps[] = {{SCARN_VIEW_MIXER, 0, &cMixer},    {SCARN_VIEW_EQ, 0, &cEQInput},
                           {SCARN_VIEW_EQ, 2, &cEQOutput},    {SCARN_VIEW_DEQ, 1, &cDEQInput},
                           {SCARN_VIEW_DEQ, 4, &cDEQOutput}};
  // What each box shows once typed into, per step.
  std::vector<std::vector<std::string>> cShown;
  for (const SStep& s : asSteps) {
    p->vSetActiveChannel(s.ulChannel);
    p->vSetView(s.ulView);
    cShown.emplace_back();
    for (const auto& [fnBox, pchTyped] : *s.pcBoxes) {
      CTextControl* pcBox = fnBox(p);
      SCOPED_TRACE(pchTyped);
      ASSERT_TRUE(pcBox->bIsVisible());
      const std::string strBefore = pcBox->strGetValueText();
      pcBox->vSetTextAfterEdit(pchTyped);
      m_cPlatform.ulDrain();
      EXPECT_NE(strBefore, pcBox->strGetValueText());
      cShown.back().push_back(pcBox->strGetValueText());
    }
  }
  const LONG32 lKnob = lCrosspoint();
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 10000));
  m_cPlatform.ulDrain();

  // The unit holds what the device holds, the linked output's limiter too.
  const SScarnUnitModel m = m_pcUnit->sModel();
  std::string strDevice, strLinks;
  tRead(pc, [&](CScarnDevice& d) {
    strDevice = strStored(d.m_cProcObjs, d.m_sCurrentMemoryInfo);
    EXPECT_EQ(d.m_cProcObjs.m_cLimiter[3].m_lThreshold, d.m_cProcObjs.m_cLimiter[2].m_lThreshold);
    EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetChannelName(5), "Fill");  // output 1 (channel 3)
    return 0;
  });
  EXPECT_TRUE(strStored(m.cCurrent, m.sCurrentHeader) == strDevice);  // the name and links in the header
  EXPECT_EQ(m.cCurrent.m_cMatrixGain[1][0].m_lGain, lKnob);

  // Saved and opened again: the same block and header, the same texts.
  m_pcCore->vRemoveOpenPanel(p);
  CScarnDevice* pcLoaded = pcSaveAndReopen<CScarnDevice>("scarn.r5t");
  ASSERT_TRUE(pcLoaded);
  EXPECT_TRUE(tRead(pcLoaded, [](CScarnDevice& d) { return strStored(d.m_cProcObjs, d.m_sCurrentMemoryInfo); }) ==
              strDevice);
  CScarnControlPanel* q = pcOpenPanel(pcLoaded);
  ASSERT_TRUE(q);
  EXPECT_EQ(m_pcCore->cGetParameter(q->m_pcMatrixKnob[1][0]->cGetParamRef()).lGetValue(), lKnob);
  for (size_t n = 0; n < std::size(asSteps); ++n) {
    q->vSetActiveChannel(asSteps[n].ulChannel);
    q->vSetView(asSteps[n].ulView);
    for (size_t k = 0; k < asSteps[n].pcBoxes->size(); ++k)
      EXPECT_EQ((*asSteps[n].pcBoxes)[k].first(q)->strGetValueText(), cShown[n][k]) << (*asSteps[n].pcBoxes)[k].second;
  }
  m_pcCore->vRemoveOpenPanel(q);
}

}  // namespace
}  // namespace vantor_test
