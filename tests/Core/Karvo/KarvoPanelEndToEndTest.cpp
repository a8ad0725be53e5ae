// A panel edit end to end: a crosspoint knob dragged in the Karvo panel
// reaches the simulated unit with one undo record, and undo brings the unit
// and the knob back.
#include <gtest/gtest.h>

#include <thread>

#include "KarvoCommsFixture.h"
#include "Core/Controls/KnobControl.h"
#include "Core/XPRecordingGraphics.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "KarvoPanelFixture.h"
#include "support/PanelEdit.h"
#include "support/PanelOnlineFixture.h"
#include "support/SimulatedKarvoUnit.h"
#include "support/UnitChecks.h"

namespace vantor_test {
namespace {

class KarvoPanelEndToEndTest : public CPanelOnlineFixture<CKarvoCommsFixture, CKarvoDevice, CKarvoControlPanel,
                                                           vRegisterKarvoControlPanel, vAddKarvoPanelImages> {
 protected:

  // The device's panel opened, then online taking the unit's settings.
  CKarvoControlPanel* pcGoOnlineWithPanel(CKarvoDevice* pc) {
    auto* pcPanel = static_cast<CKarvoControlPanel*>(pc->m_pcControlPanel);
    if (pcPanel) m_pcCore->ulAddOpenPanel(pcPanel);
    vGoOnline(0);
    return pcPanel;
  }
};

TEST_F(KarvoPanelEndToEndTest, KnobDragReachesTheUnitAndUndoBringsItBack) {
  m_pcUnit->vEdit([](SKarvoUnitModel& m) { m.cCurrent.m_cMatrixGain[1][2].m_lGain = -1000; });
  CKarvoDevice* pc = pcAddKarvo();
  ASSERT_TRUE(pc);
  CKarvoControlPanel* pcPanel = pcGoOnlineWithPanel(pc);
  ASSERT_TRUE(pcPanel);
  auto lModel = [&] {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return pc->m_cCurrentProcObjs.m_cMatrixGain[1][2].m_lGain;
  };
  ASSERT_TRUE(bUntil([&] { return pc->bIsConnected() && lModel() == -1000; }));
  m_cPlatform.ulDrain();
  const ULONG32 ulUndo = m_pcCore->ulGetUndoCount();

  // Input B into output 3: the knob in output 3's strip, matrix row 1.
  CKnobControl* pcKnob = pcPanel->m_pcMatrixKnobs[1][2];
  ASSERT_TRUE(pcKnob->bIsVisible());
  const CParamRef cRef = pcKnob->cGetParamRef();
  vDragUp(pcPanel, pcKnob, 20);
  const LONG32 lDragged = m_pcCore->cGetParameter(cRef).lGetValue();
  ASSERT_GT(lDragged, -1000);
  EXPECT_EQ(ulUndo + 1, m_pcCore->ulGetUndoCount());
  ASSERT_TRUE(bUnitWaitFor(
      *m_pcUnit, [&](const auto& m) { return m.cCurrent.m_cMatrixGain[1][2].m_lGain == lDragged; },
      std::chrono::seconds(20)));

  // Undo: the old value goes to the unit; the unit's answer keeps the knob there.
  ASSERT_TRUE(bUndoReachesTheUnit(*m_pcCore, m_cPlatform, m_pcUnit->unit(), [&] {
    return tInUnit(*m_pcUnit, [&](const auto& m) { return m.cCurrent.m_cMatrixGain[1][2].m_lGain == -1000; });
  }));
  EXPECT_EQ(-1000, m_pcCore->cGetParameter(cRef).lGetValue());
  EXPECT_EQ(ulUndo, m_pcCore->ulGetUndoCount());
  // The knob's rectangle was posted to the panel for redrawing.
  EXPECT_TRUE(bRedrawPosted(m_cPlatform, pcPanel, pcKnob->rcGetUpdateRect()));
  m_pcCore->vRemoveOpenPanel(pcPanel);
}

// While the unit reports its information (104, the sample rate changing)
// and recalls a preset (115, rewriting the current settings the graphs point
// into), the main thread switches pages, lays the panel out and paints it.
// Under ThreadSanitizer a read of the panel that races those replies fails.
TEST_F(KarvoPanelEndToEndTest, PageChangesAndLayoutsRunWhileTheUnitReportsAndRecalls) {
  m_pcUnit->vEdit([](SKarvoUnitModel& m) {
    m.ucUsed[0] = 1;
    m.sPresetHeader[0].ucRoutingMode = ROUTING_MODE_2X4_XOVER;
    m.cPresets[0].m_cOutputPEQ[0][2].m_lGain = -600;
    m.cPresets[0].m_cInputDEQ[0][1].m_ulFrequency = 50000;
  });
  CKarvoDevice* pc = pcAddKarvo();
  ASSERT_TRUE(pc);
  CKarvoControlPanel* pcPanel = pcGoOnlineWithPanel(pc);
  ASSERT_TRUE(pcPanel);
  auto bPresetKnown = [&] {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return pc->m_ucPresetUsed[0] == 1 && !pc->sGetPresetTransfer().bBusy;
  };
  ASSERT_TRUE(bUntil([&] { return pc->bIsConnected() && bPresetKnown(); }));

  const ULONG32 id = pc->ulGetDeviceID();
  const ULONG32 aulPages[] = {KARVO_PARAM_PAGE_MAIN, KARVO_PARAM_PAGE_EQ, KARVO_PARAM_PAGE_DEQ, KARVO_PARAM_PAGE_MAIN};
  ULONG32 ulRate = 96000;
  for (int n = 0; n < 6; ++n) {
    ulRate = ulRate == 96000 ? 48000 : 96000;
    m_pcUnit->vEdit([ulRate](SKarvoUnitModel& m) { m.sInfo.ulSampleRate = ulRate; });
    for (ULONG32 ulPage : aulPages) {
      // Sent just before each step, so that they are handled while it runs.
      ASSERT_TRUE(m_pcUnit->bSendDeviceInfo());
      ASSERT_TRUE(m_pcUnit->bSendRecall(0));
      CParam cPage(CParamRef(id, DEVICE_LEVEL_CHANNEL, 0, ulPage), 1u, PARAM_BOOL);
      std::vector<CXPRect> cRects;
      m_pcCore->vSetParameter(&cPage, cRects, pcPanel, false, false, true);
      pcPanel->vOnSize(CXPRect(0, 0, 824 + n % 3, 666));
      CXPRecordingGraphicsContext cContext(840, 700);
      pcPanel->vDrawQuartzMac(&cContext, CXPRect(0, 0, 840, 700));
      m_cPlatform.ulDrain();
    }
  }
  // Both kinds of reply were applied: the last rate and the recalled preset.
  ASSERT_TRUE(bUntil([&] {
    m_cPlatform.ulDrain();
    return pc->ulGetUnitSampleRate() == ulRate && pc->ulGetCurrentRoutingMode() == ROUTING_MODE_2X4_XOVER;
  }));
  std::lock_guard<std::mutex> cLock(pc->m_cMutex);
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cOutputPEQ[0][2].m_lGain, -600);
  EXPECT_EQ(pc->m_sDeviceInfo.ucCurrentPreset, 1);
  m_pcCore->vRemoveOpenPanel(pcPanel);
}

// The unit's recall rewrites the current settings only when the main thread
// runs it: until then the model (which open graphs point into) is as it was.
TEST_F(KarvoPanelEndToEndTest, TheUnitsRecallChangesTheSettingsOnTheMainThreadOnly) {
  m_pcUnit->vEdit([](SKarvoUnitModel& m) {
    m.ucUsed[0] = 1;
    m.cPresets[0].m_cOutputPEQ[0][2].m_lGain = -600;
  });
  CKarvoDevice* pc = pcAddKarvo();
  ASSERT_TRUE(pc);
  ASSERT_TRUE(pcGoOnlineWithPanel(pc));
  auto lGain = [pc] {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return pc->m_cCurrentProcObjs.m_cOutputPEQ[0][2].m_lGain;
  };
  ASSERT_TRUE(bUntil([&] {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return pc->bIsConnected() && pc->m_ucPresetUsed[0] == 1 && !pc->sGetPresetTransfer().bBusy;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  m_cPlatform.ulDrain();
  ASSERT_EQ(lGain(), 0);

  ASSERT_TRUE(m_pcUnit->bSendRecall(0));
  // The reply has been handled once it has posted its work.
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (m_cPlatform.ulQueued() == 0 && std::chrono::steady_clock::now() < tEnd)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(lGain(), 0);
  ASSERT_TRUE(bUntil([&] { return lGain() == -600; }));
}

}  // namespace
}  // namespace vantor_test
