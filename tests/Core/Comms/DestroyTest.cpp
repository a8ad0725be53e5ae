// Freeing devices that were online: every destructor runs on the main thread
// (a family frees its panel and images there), and no completion still queued
// for a device touches it after it is gone (the sanitizer builds watch that).
#include <gtest/gtest.h>

#include <thread>

#include "CommsFixture.h"

namespace vantor_test {
namespace {

class DestroyTest : public CCommsFixture {
 protected:
  // Devices bound to echoing units and one to a unit that never answers, so
  // that a message in flight and its resend tick are pending, all online.
  void vGoOnlineWithTraffic() {
    m_cUnits.clear();
    const char* apchAddresses[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"};
    UCHAR ucMAC = 1;
    for (const char* pch : apchAddresses) {
      m_cUnits.push_back(pcUnit(pch, FAKE_TYPE_A, ucMAC));
      m_cUnits.back()->vSetReply(ucMAC == 4 ? CSimulatedUnit::REPLY_NONE : CSimulatedUnit::REPLY_ECHO);
      m_cDevices.push_back(pcAddDevice(FAKE_TYPE_A, pch, ucMAC));
      ++ucMAC;
    }
    m_pcCore->vSetOnline(true);
    ASSERT_TRUE(bUntil([&] {
      for (CFakeDevice* pc : m_cDevices)
        if (!pc->bIsConnected()) return false;
      return true;
    }));
    for (int i = 0; i < 40; ++i) {
      for (CFakeDevice* pc : m_cDevices) {
        CParam c = CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), 8, FAKE_OBJECT_GAIN, 1 + i % 3, 0, 0), i);
        std::vector<CXPRect> cRects;
        m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, false);
      }
    }
  }
  void TearDown() override {
    CCommsFixture::TearDown();
    m_cUnits.clear();
  }

  std::vector<std::unique_ptr<CSimulatedUnit>> m_cUnits;
  std::vector<CFakeDevice*> m_cDevices;
};

TEST_F(DestroyTest, DestroyingTheSystemObjectOnlineFreesEveryDeviceOnTheMainThread) {
  // The race showed in about half the runs: repeat it.
  for (int iRound = 0; iRound < 8; ++iRound) {
    SCOPED_TRACE(iRound);
    if (!m_pcCore) {
      m_pcCore = std::make_unique<CCore>(&m_cPlatform);
      m_pcCore->vSetCommsSettings(cLoopbackSettings({}));
    }
    m_cDevices.clear();
    vGoOnlineWithTraffic();
    CFakeDevice::vClearDestructorThreads();
    m_pcCore.reset();  // online, messages in flight
    const std::vector<std::thread::id> cThreads = CFakeDevice::cDestructorThreads();
    EXPECT_EQ(cThreads.size(), m_cDevices.size()) << "every device is freed with the system object";
    for (const std::thread::id& id : cThreads) EXPECT_EQ(id, std::this_thread::get_id());
    m_cPlatform.ulDrain();  // tasks posted for devices already freed do nothing
    EXPECT_EQ(CFakeDevice::lLiveCount(), 0);
    m_cUnits.clear();
  }
}

TEST_F(DestroyTest, DeviceFreedWhileOnlineIsDeletedOnTheMainThreadOnceItsCompletionsHaveRun) {
  vGoOnlineWithTraffic();
  CFakeDevice::vClearDestructorThreads();
  const LONG32 lLive = CFakeDevice::lLiveCount();
  // Deleted with an undo record (taken offline), then the record is dropped.
  for (CFakeDevice* pc : m_cDevices) m_pcCore->vDeleteDevice(pc->ulGetDeviceID(), true);
  m_pcCore->vClearUndoRedo();
  ASSERT_TRUE(bUntil([&] { return CFakeDevice::lLiveCount() == lLive - 4; }));
  const std::vector<std::thread::id> cThreads = CFakeDevice::cDestructorThreads();
  ASSERT_EQ(cThreads.size(), 4u);
  for (const std::thread::id& id : cThreads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(m_pcCore->bIsOnline());
}

}  // namespace
}  // namespace vantor_test
