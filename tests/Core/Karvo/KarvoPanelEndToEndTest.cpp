// A panel edit end to end: a crosspoint knob dragged in the Karvo panel
// reaches the simulated unit with one undo record, and undo brings the unit
// and the knob back.
#include <gtest/gtest.h>

#include <thread>

#include "KarvoCommsFixture.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "KarvoPanelFixture.h"
#include "support/SimulatedKarvoUnit.h"

namespace vantor_test {
namespace {

class KarvoPanelEndToEndTest : public CKarvoCommsFixture {
 protected:
  void SetUp() override {
    vAddKarvoPanelImages(m_cImages);
    vRegisterKarvoControlPanel();
    CKarvoCommsFixture::SetUp();
  }
  void TearDown() override {
    CKarvoCommsFixture::TearDown();
    CKarvoDevice::sHooks() = CKarvoDevice::SHooks();
  }

  CTestImageLoader m_cImages{true};
};

TEST_F(KarvoPanelEndToEndTest, KnobDragReachesTheUnitAndUndoBringsItBack) {
  m_pcUnit->vEdit([](SKarvoUnitModel& m) { m.cCurrent.m_cMatrixGain[1][2].m_lGain = -1000; });
  CKarvoDevice* pc = pcAddKarvo();
  ASSERT_TRUE(pc);
  auto* pcPanel = static_cast<CKarvoControlPanel*>(pc->m_pcControlPanel);
  ASSERT_TRUE(pcPanel);
  m_pcCore->ulAddOpenPanel(pcPanel);
  vGoOnline(0);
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
  const CXPRect rc = pcKnob->rcGetRect();
  const CXPPoint pt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  std::vector<CXPRect> cRects;
  pcPanel->vOnMouse(XP_MOUSE_LBUTTONDOWN, pt, 0, cRects, 0);
  for (LONG32 dy = 5; dy <= 20; dy += 5) pcPanel->vOnMouse(XP_MOUSE_MOVE, CXPPoint(pt.x, pt.y - dy), 0, cRects, 0);
  pcPanel->vOnMouse(XP_MOUSE_LBUTTONUP, CXPPoint(pt.x, pt.y - 20), 0, cRects, 0);
  const LONG32 lDragged = m_pcCore->cGetParameter(cRef).lGetValue();
  ASSERT_GT(lDragged, -1000);
  EXPECT_EQ(ulUndo + 1, m_pcCore->ulGetUndoCount());
  ASSERT_TRUE(m_pcUnit->unit().bWaitFor(
      [&] { return m_pcUnit->sModel().cCurrent.m_cMatrixGain[1][2].m_lGain == lDragged; }, std::chrono::seconds(5)));

  // Undo: the old value goes to the unit; the unit's answer keeps the knob there.
  m_cPlatform.vClearMessages();
  m_pcCore->vUndo(1);
  ASSERT_TRUE(m_pcUnit->unit().bWaitFor([&] { return m_pcUnit->sModel().cCurrent.m_cMatrixGain[1][2].m_lGain == -1000; },
                                        std::chrono::seconds(5)));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  m_cPlatform.ulDrain();
  EXPECT_EQ(-1000, m_pcCore->cGetParameter(cRef).lGetValue());
  EXPECT_EQ(ulUndo, m_pcCore->ulGetUndoCount());
  // The knob's rectangle was posted to the panel for redrawing.
  bool bKnobRedrawn = false;
  for (const auto& s : m_cPlatform.cMessages())
    bKnobRedrawn |= s.ulCode == CORE_MSG_REDRAW_PANEL_RECT && s.ulData1 == reinterpret_cast<uintptr_t>(pcPanel) &&
                    s.rcRect == pcKnob->rcGetUpdateRect();
  EXPECT_TRUE(bKnobRedrawn);
  m_pcCore->vRemoveOpenPanel(pcPanel);
}

}  // namespace
}  // namespace vantor_test
