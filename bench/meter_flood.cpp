// A unit of each processor family floods meter frames while the main thread
// stalls: for each family, with the system monitor shown and not (no panel
// open), one thread hands frames to the device as its link does for a stall
// of the given seconds (default 6) while nothing is taken from the main
// thread's queue. Prints the frames handed over, the core messages and
// tasks that waited at the end of the stall, and the growth of the
// process's resident memory over it; then the queue is drained. Each case
// runs in a process of its own, so one case's freed memory does not hide
// the next one's growth.
//
// Usage: bench_meter_flood [SECONDS]
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/CorePanels.h"
#include "support/FamilyDeviceFiles.h"
#include "support/RecordingPlatform.h"

namespace {

// Queues what is posted without recording it, as the application's event
// queue does, so the queue's own growth is what is measured.
class CQueueingPlatform : public vantor_test::CRecordingPlatform {
 public:
  void vPostUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) override {
    std::lock_guard<std::mutex> cLock(m_cQueueMutex);
    m_cQueue.push_back({ulCode, ulData1, ulData2, nullptr});
  }
  void vPostToMainThread(std::function<void()> fnTask) override {
    std::lock_guard<std::mutex> cLock(m_cQueueMutex);
    m_cQueue.push_back({0, 0, 0, std::move(fnTask)});
  }
  void vSendUIMessage(ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) override { vFree(ulCode, ulData1, ulData2); }
  size_t ulQueued() {
    std::lock_guard<std::mutex> cLock(m_cQueueMutex);
    return m_cQueue.size();
  }
  void vDrainAll() {
    for (;;) {
      SItem s;
      {
        std::lock_guard<std::mutex> cLock(m_cQueueMutex);
        if (m_cQueue.empty()) return;
        s = std::move(m_cQueue.front());
        m_cQueue.pop_front();
      }
      if (s.fnTask)
        s.fnTask();
      else
        vFree(s.ulCode, s.ulData1, s.ulData2);
    }
  }

 private:
  struct SItem {
    ULONG32 ulCode = 0;
    uintptr_t ulData1 = 0, ulData2 = 0;
    std::function<void()> fnTask;
  };
  static void vFree(ULONG32 ulCode, uintptr_t ulData1, uintptr_t) {
    if (ulCode == CORE_MSG_METER_UPDATE_PARAMETER || ulCode == CORE_MSG_MULTI_UPDATE_PARAMETER)
      vFreeParamList(reinterpret_cast<CParamList*>(ulData1));
  }
  std::mutex m_cQueueMutex;
  std::deque<SItem> m_cQueue;
};

// A system monitor that shows every device.
class CMonitor : public CSysMonPanel {
 public:
  using CSysMonPanel::CSysMonPanel;
  CXPString strGetPanelName() override { return "Monitor"; }
};
class CMonitorFactory : public CCorePanelFactory {
 public:
  CSysMonPanel* pcCreateSysMonPanel(CCore* pcCore) override { return new CMonitor(pcCore); }
};

double dResidentMB() {
  long lPages = 0, lResident = 0;
  FILE* pf = std::fopen("/proc/self/statm", "r");
  if (!pf) return 0;
  if (std::fscanf(pf, "%ld %ld", &lPages, &lResident) != 2) lResident = 0;
  std::fclose(pf);
  return static_cast<double>(lResident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  const double dSeconds = argc > 1 ? std::atof(argv[1]) : 6.0;
  std::printf("%-7s %-12s %10s %10s %10s\n", "family", "monitor", "frames", "waiting", "+MB");
  std::fflush(stdout);
  for (const vantor_test::SFamilyFiles& f : vantor_test::cFamilyFiles()) {
    for (bool bShown : {true, false}) {
      const pid_t iChild = ::fork();
      if (iChild != 0) {
        int iStatus = 0;
        ::waitpid(iChild, &iStatus, 0);
        continue;
      }
      CQueueingPlatform cPlatform;
      CMonitorFactory cPanels;
      auto pcCore = std::make_unique<CCore>(&cPlatform, &cPanels);
      if (bShown)
        pcCore->vShowSysMonPanel();
      else
        pcCore->vShowLinkingPanel();
      CDevice* pc = f.fnMake(pcCore.get(), f.aulTypes[1], 7);
      pcCore->vAddDevice(pc, 0, false);
      cPlatform.vDrainAll();
      const ULONG32 ulBytes = f.ulMeterFrameBytes(pc);
      const double dBefore = dResidentMB();
      const size_t ulQueuedBefore = cPlatform.ulQueued();
      const auto tEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(dSeconds);
      unsigned long ulFrames = 0;
      std::string str(ulBytes, '\0');
      while (std::chrono::steady_clock::now() < tEnd) {
        for (int n = 0; n < 100; ++n, ++ulFrames) {
          const ULONG32 ulWord = static_cast<ULONG32>(ulFrames) << 8;
          for (ULONG32 i = 0; i + 4 <= ulBytes; i += 4) std::memcpy(&str[i], &ulWord, 4);
          std::lock_guard<std::mutex> cLock(pc->m_cMutex);
          pc->vHandleDeviceMessage(METER_DATA, ulBytes, reinterpret_cast<const UCHAR*>(str.data()));
        }
      }
      const size_t ulWaiting = cPlatform.ulQueued() - ulQueuedBefore;
      const double dGrowth = dResidentMB() - dBefore;
      std::printf("%-7s %-12s %10lu %10zu %10.1f\n", f.pchName, bShown ? "shown" : "not shown", ulFrames, ulWaiting,
                  dGrowth);
      std::fflush(stdout);
      cPlatform.vDrainAll();
      pcCore.reset();
      std::_Exit(0);
    }
  }
  return 0;
}
