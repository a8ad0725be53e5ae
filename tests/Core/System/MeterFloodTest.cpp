// A unit of every processor family flooding meter frames while the main
// thread takes none: what waits for the main thread stays one frame per
// device and one task, the latest frame wins, and a unit nobody can see
// (no panel open, the system monitor not shown or its window minimised)
// posts nothing.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Core/CommsMessage.h"
#include "SystemFixture.h"
#include "support/FamilyDeviceFiles.h"

namespace vantor_test {
namespace {

class MeterFloodTest : public CSystemTest {
 protected:
  CDevice* pcAddFamilyDevice(const SFamilyFiles& s) {
    CDevice* pc = s.fnMake(m_pcCore.get(), s.aulTypes[1], ++m_ulNextID);
    m_pcCore->vAddDevice(pc, 0, false);
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
    return pc;
  }
  // A meter frame whose every word is ulWord, handed over as the link does.
  static void vMeterFrame(CDevice* pc, ULONG32 ulBytes, ULONG32 ulWord) {
    std::string str;
    for (ULONG32 n = 0; n < ulBytes / 4; ++n) str += strWord(ulWord);
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->vHandleDeviceMessage(METER_DATA, ulBytes, reinterpret_cast<const UCHAR*>(str.data()));
  }
  static std::string strWord(ULONG32 ul) {
    return std::string{static_cast<char>(ul), static_cast<char>(ul >> 8), static_cast<char>(ul >> 16),
                       static_cast<char>(ul >> 24)};
  }
  size_t ulCount(ULONG32 ulCode) {
    size_t n = 0;
    for (ULONG32 ul : m_cPlatform.cCodes()) n += ul == ulCode;
    return n;
  }
  // The meter lists the main thread is handed while it drains, and their levels.
  struct SLevels {
    size_t ulLists = 0;
    std::vector<std::pair<CParamRef, LONG32>> cValues;
  };
  SLevels cDrainLevels() {
    SLevels c;
    m_cPlatform.m_fnOnMessage = [&c](const SCoreMessage& m) {
      if (m.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
      ++c.ulLists;
      for (const CParam* p : *reinterpret_cast<CParamList*>(m.ulData1)) c.cValues.emplace_back(p->cGetParamRef(), p->lGetValue());
    };
    m_cPlatform.ulDrain();
    m_cPlatform.m_fnOnMessage = nullptr;
    return c;
  }
  ULONG32 m_ulNextID = 100;
};

TEST_F(MeterFloodTest, AFloodDuringAStallWaitsAsOneFramePerDevice) {
  const ULONG32 FRAMES = 3000;
  for (const SFamilyFiles& s : cFamilyFiles()) {
    for (bool bMonitorShown : {true, false}) {
      SCOPED_TRACE(std::string(s.pchName) + (bMonitorShown ? ", monitor shown" : ", monitor not shown"));
      if (bMonitorShown)
        m_pcCore->vShowSysMonPanel();
      else
        m_pcCore->vShowLinkingPanel();
      CDevice* pc = pcAddFamilyDevice(s);
      const size_t ulQueuedBefore = m_cPlatform.ulQueued();
      // Levels that move in every frame; the main thread takes none.
      for (ULONG32 n = 1; n <= FRAMES; ++n) vMeterFrame(pc, s.ulMeterFrameBytes(pc), n << 12);
      EXPECT_LE(m_cPlatform.ulQueued(), ulQueuedBefore + 1);
      EXPECT_EQ(m_pcCore->ulGetPendingMeterCount(), bMonitorShown ? 1u : 0u);
      const SLevels cFlood = cDrainLevels();
      EXPECT_EQ(m_pcCore->ulGetPendingMeterCount(), 0u);
      EXPECT_EQ(cFlood.ulLists, bMonitorShown ? 1u : 0u);
      EXPECT_EQ(ulCount(CORE_MSG_UPDATE_SYSMON_METERS), bMonitorShown ? 1u : 0u);
      if (bMonitorShown) {
        // The latest frame's levels: that frame alone gives the same list,
        // the first frame another.
        vMeterFrame(pc, s.ulMeterFrameBytes(pc), FRAMES << 12);
        EXPECT_EQ(cDrainLevels().cValues, cFlood.cValues);
        vMeterFrame(pc, s.ulMeterFrameBytes(pc), 1u << 12);
        EXPECT_NE(cDrainLevels().cValues, cFlood.cValues);
        EXPECT_FALSE(cFlood.cValues.empty());
      }
      m_cPlatform.vClearMessages();
    }
  }
}

// The system monitor is the main panel, but its window is minimised: no
// meter frame is passed on until the window is shown again, which redraws
// the monitor at once and lets the next frame through.
TEST_F(MeterFloodTest, AMinimisedMainWindowPostsNoMetersUntilShownAgain) {
  m_pcCore->vShowSysMonPanel();
  for (const SFamilyFiles& s : cFamilyFiles()) {
    SCOPED_TRACE(s.pchName);
    CDevice* pc = pcAddFamilyDevice(s);
    m_pcCore->vSetMainWindowShown(false);
    for (ULONG32 n = 1; n <= 20; ++n) vMeterFrame(pc, s.ulMeterFrameBytes(pc), n << 12);
    EXPECT_EQ(m_pcCore->ulGetPendingMeterCount(), 0u);
    EXPECT_EQ(cDrainLevels().ulLists, 0u);
    EXPECT_EQ(ulCount(CORE_MSG_UPDATE_SYSMON_METERS), 0u);

    m_pcCore->vSetMainWindowShown(true);
    m_cPlatform.ulDrain();
    ASSERT_EQ(ulCount(CORE_MSG_UPDATE_SYSMON_METERS), 1u);  // the whole monitor
    EXPECT_EQ(m_cPlatform.cMessages().back().ulData1, 0u);
    m_pcCore->vSetMainWindowShown(true);  // no change, no redraw
    m_cPlatform.ulDrain();
    EXPECT_EQ(ulCount(CORE_MSG_UPDATE_SYSMON_METERS), 1u);
    vMeterFrame(pc, s.ulMeterFrameBytes(pc), 7u << 12);
    EXPECT_EQ(m_pcCore->ulGetPendingMeterCount(), 1u);
    EXPECT_EQ(cDrainLevels().ulLists, 1u);
    m_cPlatform.vClearMessages();
  }
}

}  // namespace
}  // namespace vantor_test
