// A panel edit end to end: a crosspoint knob dragged in the Brumo panel
// reaches the simulated unit with one undo record, and undo brings the unit
// and the knob back.
#include <gtest/gtest.h>

#include <thread>

#include "BrumoCommsFixture.h"
#include "BrumoPanelFixture.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "support/PanelEdit.h"
#include "support/UnitChecks.h"
#include "support/PanelOnlineFixture.h"

namespace vantor_test {
namespace {

class BrumoPanelEndToEndTest : public CPanelOnlineFixture<CBrumoCommsFixture, CBrumoDevice, CBrumoControlPanel,
                                                           vRegisterBrumoControlPanel, vAddBrumoPanelImages> {};

TEST_F(BrumoPanelEndToEndTest, KnobDragReachesTheUnitAndUndoBringsItBack) {
  m_pcUnit->vEdit([](SBrumoUnitModel& m) { m.cCurrent.m_cMatrixGain[1][2].m_lGain = -1000; });
  CBrumoDevice* pc = pcAddBrumo();
  ASSERT_TRUE(pc);
  auto* pcPanel = static_cast<CBrumoControlPanel*>(pc->m_pcControlPanel);
  ASSERT_TRUE(pcPanel);
  m_pcCore->ulAddOpenPanel(pcPanel);
  pcPanel->vOnSize(CXPRect(0, 0, 840, 700));
  vGoOnline(0);
  auto lModel = [&] { return tRead(pc, [](CBrumoDevice& d) { return d.m_cCurrentSettings.m_cMatrixGain[1][2].m_lGain; }); };
  ASSERT_TRUE(bUntil([&] { return bSettled(pc) && lModel() == -1000; }, 10000));
  m_cPlatform.ulDrain();
  const ULONG32 ulUndo = m_pcCore->ulGetUndoCount();

  // Input B into output 3, on the routing page the panel opens on.
  CKnobControl* pcKnob = pcPanel->m_pcMatrixGainKnob[1][2];
  ASSERT_TRUE(pcKnob->bIsVisible());
  const CParamRef cRef = pcKnob->cGetParamRef();
  ASSERT_EQ(-1000, m_pcCore->cGetParameter(cRef).lGetValue());
  m_pcUnit->unit().vClearFrames();
  vDragUp(pcPanel, pcKnob, 20);
  const LONG32 lDragged = m_pcCore->cGetParameter(cRef).lGetValue();
  ASSERT_GT(lDragged, -1000);
  EXPECT_EQ(lDragged, lModel());
  EXPECT_EQ(ulUndo + 1, m_pcCore->ulGetUndoCount());
  ASSERT_TRUE(bUnitWaitFor(
      *m_pcUnit, [&](const auto& m) { return m.cCurrent.m_cMatrixGain[1][2].m_lGain == lDragged; },
      std::chrono::seconds(20)));
  // Once the link has let the last edit go, nothing is sent again.
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }));
  auto ulMatrixFrames = [&] {
    size_t ul = 0;
    for (const SUnitFrame& s : m_pcUnit->unit().cFrames())
      if (s.lChannel == 6 && s.lSubIndex == BRUMO_OBJ_MATRIX) ++ul;
    return ul;
  };
  const size_t ulSent = ulMatrixFrames();
  EXPECT_GE(ulSent, 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  m_cPlatform.ulDrain();
  EXPECT_EQ(ulSent, ulMatrixFrames());

  // Undo: the old value goes to the unit; the unit's answer keeps the knob there.
  ASSERT_TRUE(bUndoReachesTheUnit(*m_pcCore, m_cPlatform, m_pcUnit->unit(), [&] {
    return tInUnit(*m_pcUnit, [&](const auto& m) { return m.cCurrent.m_cMatrixGain[1][2].m_lGain == -1000; });
  }));
  EXPECT_EQ(-1000, m_pcCore->cGetParameter(cRef).lGetValue());
  EXPECT_EQ(-1000, lModel());
  EXPECT_EQ(ulUndo, m_pcCore->ulGetUndoCount());
  // The knob's rectangle was posted to the panel for redrawing.
  EXPECT_TRUE(bRedrawPosted(m_cPlatform, pcPanel, pcKnob->rcGetUpdateRect()));
  m_pcCore->vRemoveOpenPanel(pcPanel);
}

}  // namespace
}  // namespace vantor_test
