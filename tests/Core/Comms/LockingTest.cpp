// The locking rule: two linked devices edited on the main thread while
// another thread delivers their units' reports, with no deadlock.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Core/LinkObject.h"
#include "CommsFixture.h"

namespace vantor_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

class LockingTest : public CCommsFixture {};

TEST_F(LockingTest, LinkedDevicesEditedAndReportedOnTwoThreadsDoNotDeadlock) {
  auto pcUnit1 = pcUnit("127.0.0.2", FAKE_TYPE_A, 1);
  auto pcUnit2 = pcUnit("127.0.0.3", FAKE_TYPE_A, 2);
  pcUnit1->vSetReply(CSimulatedUnit::REPLY_ECHO);
  pcUnit2->vSetReply(CSimulatedUnit::REPLY_ECHO);
  m_pcCore->vSetCommsSettings(cLoopbackSettings({}));
  CFakeDevice* pcDevice1 = pcAddDevice(FAKE_TYPE_A, "127.0.0.2", 1);
  CFakeDevice* pcDevice2 = pcAddDevice(FAKE_TYPE_A, "127.0.0.3", 2);
  {
    CLinkObject* pcLink = new CLinkObject(LINK_TYPE_DEVICE);
    pcLink->vSetFlags(LINK_FLAG_LINK_ALL);
    pcLink->vAddMember(CParamRef(pcDevice1->ulGetDeviceID(), 0xFFFFFFFF, 0, 0xFFFFFFFF));
    pcLink->vAddMember(CParamRef(pcDevice2->ulGetDeviceID(), 0xFFFFFFFF, 0, 0xFFFFFFFF));
    std::unique_lock<std::shared_mutex> cLock(m_pcCore->m_cListMutex);
    m_pcCore->m_cLinks.push_back(pcLink);
  }
  m_pcCore->vSetOnline(true);
  ASSERT_TRUE(bUntil([&] { return pcDevice1->bIsConnected() && pcDevice2->bIsConnected(); }));

  // A stuck thread fails the run instead of hanging it.
  std::mutex cDoneMutex;
  std::condition_variable cDoneChanged;
  bool bDone = false;
  std::thread cWatchdog([&] {
    std::unique_lock<std::mutex> cLock(cDoneMutex);
    if (!cDoneChanged.wait_for(cLock, std::chrono::seconds(90), [&] { return bDone; })) {
      std::fprintf(stderr, "deadlock: the edit and report loops did not finish\n");
      std::abort();
    }
  });

  // The other thread: reports for both devices, each under its own mutex, as
  // the communications thread delivers them.
  std::atomic<bool> bStop{false};
  std::atomic<unsigned> uReports{0};
  std::atomic<unsigned> uRounds{0};
  std::thread cReporter([&] {
    LONG32 l = 0;
    while (!bStop) {
      // Keep pace with the main thread rather than flood its queue.
      if (uReports.load() > uRounds.load() + 2) {
        std::this_thread::yield();
        continue;
      }
      for (CFakeDevice* pc : {pcDevice1, pcDevice2}) {
        const std::string str = strFrame(8, 0, FAKE_OBJECT_GAIN * 256 + 3, strWord(static_cast<ULONG32>(++l)));
        std::lock_guard<std::mutex> cLock(pc->m_cMutex);
        pc->vParseDatagram(reinterpret_cast<const UCHAR*>(str.data()), str.size());
      }
      ++uReports;
    }
  });

  const auto tStart = steady_clock::now();
  constexpr int ROUNDS = 5000;
  for (int i = 0; i < ROUNDS; ++i) {
    CParam c = CParam::cMakeGain(CParamRef(pcDevice1->ulGetDeviceID(), 8, FAKE_OBJECT_GAIN, 1, 0, 0), i % 200);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
    if (i % 8 == 0) m_cPlatform.ulDrain();  // the main thread applies what was reported
    ++uRounds;
  }
  bStop = true;
  cReporter.join();
  m_cPlatform.ulDrain();
  const auto cElapsed = std::chrono::duration_cast<milliseconds>(steady_clock::now() - tStart);
  {
    std::lock_guard<std::mutex> cLock(cDoneMutex);
    bDone = true;
  }
  cDoneChanged.notify_all();
  cWatchdog.join();

  EXPECT_LT(cElapsed.count(), 60000);
  EXPECT_GT(uReports.load(), 0u);
  // The edits reached both members of the link; the units heard from both.
  size_t ulLinkedWrites = 0;
  for (const SFakeWrite& s : pcDevice2->cGetWrites())
    if (s.bSend && !s.bOnCommsThread && s.cParam.cGetParamRef().ulGetParameter() == 1) ++ulLinkedWrites;
  EXPECT_GT(ulLinkedWrites, static_cast<size_t>(ROUNDS / 2));
  EXPECT_TRUE(pcUnit1->bWaitFor([&] { return pcUnit1->ulCount(FAKE_OBJECT_GAIN * 256 + 1) > 0; }, milliseconds(10000)));
  EXPECT_TRUE(pcUnit2->bWaitFor([&] { return pcUnit2->ulCount(FAKE_OBJECT_GAIN * 256 + 1) > 0; }, milliseconds(10000)));
  EXPECT_TRUE(pcDevice1->bIsConnected());
  EXPECT_TRUE(pcDevice2->bIsConnected());
}

}  // namespace
}  // namespace vantor_test
