// The locking rule under load: the main thread edits linked devices while
// the communications thread delivers what their units report, and the device
// list changes while the other thread looks devices up.
#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "Core/CommsMessage.h"
#include "Core/LinkObject.h"
#include "SystemFixture.h"

namespace vantor_test {
namespace {

// Ends the process when a test does not finish in time: a deadlock would
// otherwise hang the run instead of failing it.
class CWatchdog {
 public:
  explicit CWatchdog(int iSeconds)
      : m_cThread([this, iSeconds] {
          std::unique_lock<std::mutex> cLock(m_cMutex);
          if (!m_cDone.wait_for(cLock, std::chrono::seconds(iSeconds), [this] { return m_bDone; })) {
            std::fprintf(stderr, "deadlock: the test did not finish within %d s\n", iSeconds);
            std::_Exit(3);
          }
        }) {}
  ~CWatchdog() {
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      m_bDone = true;
    }
    m_cDone.notify_all();
    m_cThread.join();
  }

 private:
  std::mutex m_cMutex;
  std::condition_variable m_cDone;
  bool m_bDone = false;
  std::thread m_cThread;
};

// Runs fnStep on the communications thread again and again until stopped.
class CCommsLoop {
 public:
  CCommsLoop(CCore& cCore, std::function<void()> fnStep) : m_cCore(cCore), m_fnStep(std::move(fnStep)) { vPost(); }
  ~CCommsLoop() {
    m_bStop = true;
    std::unique_lock<std::mutex> cLock(m_cMutex);
    m_cStopped.wait(cLock, [this] { return m_bStopped; });
  }
  ULONG32 ulRounds() const { return m_ulRounds.load(); }

 private:
  void vPost() {
    boost::asio::post(m_cCore.cGetIOService(), [this] {
      if (m_bStop) {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        m_bStopped = true;
        m_cStopped.notify_all();
        return;
      }
      m_fnStep();
      ++m_ulRounds;
      vPost();
    });
  }
  CCore& m_cCore;
  std::function<void()> m_fnStep;
  std::atomic<bool> m_bStop{false};
  std::atomic<ULONG32> m_ulRounds{0};
  std::mutex m_cMutex;
  std::condition_variable m_cStopped;
  bool m_bStopped = false;
};

class LockingTest : public CSystemTest {};

TEST_F(LockingTest, LinkedDevicesEditedAndReportingAtOnceNeverDeadlock) {
  CWatchdog cWatchdog(120);
  CTraceCapture cQuiet;
  CFakeDevice* pcA = pcAdd();
  CFakeDevice* pcB = pcAdd();
  vWriteCore(CORE_PARAM_ADD_DEVICE_LINK);
  m_pcCore->pcGetLink(0)->vAddMember(CParamRef(pcA->ulGetDeviceID(), 0, 0, 0));
  m_pcCore->pcGetLink(0)->vAddMember(CParamRef(pcB->ulGetDeviceID(), 0, 0, 0));
  m_pcCore->m_cAppPreferences.m_ulGoOnlineDefault = 0;
  m_pcCore->vSetOnline(true);

  // What each unit reports: a gain of channel 5, as the link receives it.
  auto cFrame = [](CDevice* pc, LONG32 lGain) {
    CCommsMessage* pcMessage = CFakeDevice::pcMakeFrame(CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), 5, 0, 1), lGain));
    std::string str(reinterpret_cast<const char*>(pcMessage->pchGetFrame()), pcMessage->ulGetTotalLength());
    delete pcMessage;
    return str;
  };
  const std::string strFromA = cFrame(pcA, -111), strFromB = cFrame(pcB, -222);
  {
    CCommsLoop cReports(*m_pcCore, [&] {
      for (auto& s : {std::make_pair(static_cast<CDevice*>(pcA), &strFromA), std::make_pair(static_cast<CDevice*>(pcB), &strFromB)}) {
        std::lock_guard<std::mutex> cLock(s.first->m_cMutex);
        s.first->vParseDatagram(reinterpret_cast<const UCHAR*>(s.second->data()), s.second->size());
      }
      // A unit reports a few thousand times a second, not without pause.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
    const auto tStart = std::chrono::steady_clock::now();
    const CParamRef rA(pcA->ulGetDeviceID(), 5, 0, 1, 0, 0);
    for (int i = 0; i < 3000; ++i) {
      vWrite(CParam::cMakeGain(rA, -(i % 50)));
      m_pcCore->cGetParameter(CParamRef(pcB->ulGetDeviceID(), 5, 0, 1, 0, 0));
      m_cPlatform.ulDrain();  // the reports, applied on this thread
    }
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(60));
    EXPECT_GT(cReports.ulRounds(), 0u);
  }
  m_cPlatform.ulDrain();
  // Each unit's report reached its own model only, without sending: a
  // linked member follows its own unit, not another member's.
  bool bReportApplied = false;
  for (const SFakeWrite& s : pcB->cGetWrites()) {
    if (!s.bSend && !s.bOnCommsThread && s.cParam.lGetValue() == -222) bReportApplied = true;
    EXPECT_NE(s.cParam.lGetValue(), -111) << "A's report does not follow the link to B";
  }
  EXPECT_TRUE(bReportApplied) << "B's own report reaches B";
  for (CFakeDevice* pc : {pcA, pcB})
    for (const SFakeWrite& s : pc->cGetWrites()) EXPECT_FALSE(s.bOnCommsThread) << "no routing on the other thread";
  m_pcCore->vSetOnline(false);
}

TEST_F(LockingTest, LookupsFromTheOtherThreadWhileTheListChanges) {
  CWatchdog cWatchdog(120);
  CFakeDevice* pcKeep = pcAdd();
  const ULONG32 ulKeep = pcKeep->ulGetDeviceID();
  std::atomic<ULONG32> ulMissed{0};
  {
    CCommsLoop cLookups(*m_pcCore, [&] {
      if (m_pcCore->pcFindDevice(ulKeep) != pcKeep) ++ulMissed;
      m_pcCore->pcFindDevice(ulKeep + 1);
      m_pcCore->ulGetNumDevices();
    });
    for (int i = 0; i < 500; ++i) {
      CFakeDevice* pc = pcAdd(FAKE_TYPE_B, true);
      m_pcCore->vDeleteDevice(pc->ulGetDeviceID(), true);
      if (i % 2) m_pcCore->vUndo(1);
      m_cPlatform.ulDrain();
    }
  }
  EXPECT_EQ(ulMissed.load(), 0u);
}

}  // namespace
}  // namespace vantor_test
