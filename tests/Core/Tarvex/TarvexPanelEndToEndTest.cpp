// A panel edit end to end: a network crosspoint knob dragged in the Tarvex
// panel reaches the simulated unit with one undo record, and undo brings the
// unit and the knob back.
#include <gtest/gtest.h>

#include "Core/Controls/KnobControl.h"
#include "TarvexCommsFixture.h"
#include "TarvexPanelFixture.h"
#include "support/PanelEdit.h"
#include "support/UnitChecks.h"
#include "support/PanelOnlineFixture.h"

namespace vantor_test {
namespace {

class TarvexPanelEndToEndTest : public CPanelOnlineFixture<CTarvexCommsFixture, CTarvexDevice, CTarvexControlPanel,
                                                            vRegisterTarvexControlPanel, vAddTarvexPanelImages> {};

TEST_F(TarvexPanelEndToEndTest, KnobDragReachesTheUnitAndUndoBringsItBack) {
  // An open crosspoint (a muted knob takes no drag): network input 2 into output 3.
  m_pcUnit->vEdit([](STarvexUnitModel& m) {
    m.cCurrent.m_cMatrixGain[1][2].m_lGain = -1000;
    m.cCurrent.m_cMatrixGain[1][2].m_ucFlags &= ~0x01;
  });
  CTarvexDevice* pc = pcAddTarvex();
  ASSERT_TRUE(pc);
  auto* pcPanel = static_cast<CTarvexControlPanel*>(pc->pcGetControlPanel());
  ASSERT_TRUE(pcPanel);
  m_pcCore->ulAddOpenPanel(pcPanel);
  pcPanel->vOnSize(CXPRect(0, 0, 840, 700));
  vGoOnline(0);
  auto lModel = [&] { return tRead(pc, [](CTarvexDevice& d) { return d.m_cCurrentProcObjs.m_cMatrixGain[1][2].m_lGain; }); };
  ASSERT_TRUE(bUntil([&] { return bSettled(pc) && lModel() == -1000; }, 20000));
  m_cPlatform.ulDrain();
  const ULONG32 ulUndo = m_pcCore->ulGetUndoCount();

  pcPanel->vSetView(TARVEX_VIEW_MATRIX);
  CKnobControl* pcKnob = pcPanel->m_pcCrosspointKnob[1][2];
  ASSERT_TRUE(pcKnob->bIsVisible());
  const CParamRef cRef = pcKnob->cGetParamRef();
  ASSERT_EQ(-1000, m_pcCore->cGetParameter(cRef).lGetValue());
  vDragUp(pcPanel, pcKnob, 20);
  const LONG32 lDragged = m_pcCore->cGetParameter(cRef).lGetValue();
  ASSERT_GT(lDragged, -1000);
  EXPECT_EQ(lDragged, lModel());
  EXPECT_EQ(ulUndo + 1, m_pcCore->ulGetUndoCount());
  ASSERT_TRUE(bUnitWaitFor(
      *m_pcUnit, [&](const auto& m) { return m.cCurrent.m_cMatrixGain[1][2].m_lGain == lDragged; },
      std::chrono::seconds(20)));

  // Undo: the old value goes to the unit, and the knob shows it.
  ASSERT_TRUE(bUndoReachesTheUnit(*m_pcCore, m_cPlatform, m_pcUnit->unit(), [&] {
    return tInUnit(*m_pcUnit, [&](const auto& m) { return m.cCurrent.m_cMatrixGain[1][2].m_lGain == -1000; });
  }));
  EXPECT_EQ(-1000, m_pcCore->cGetParameter(cRef).lGetValue());
  EXPECT_EQ(-1000, lModel());
  EXPECT_EQ(ulUndo, m_pcCore->ulGetUndoCount());
  EXPECT_TRUE(bRedrawPosted(m_cPlatform, pcPanel, pcKnob->rcGetUpdateRect()));
  m_pcCore->vRemoveOpenPanel(pcPanel);
}

}  // namespace
}  // namespace vantor_test
