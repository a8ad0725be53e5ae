// Communications benchmark over loopback: N simulated units on 127.0.0.x.
// For each N it prints the time from going online to every unit connected
// (found by discovery, added, connected), the process CPU time per idle
// second with all online, and a burst of 1,000 changes of one gain on one
// unit: the frames that reached the unit and the time until the last value
// was acknowledged. A bare UDP echo round trip on loopback is measured first,
// so each time can be read against the machine's limit.
//
// Usage: comms_bench [N ...]   (default 1 16 64 250)
// Run it inside a private network namespace if in doubt: every socket it
// opens is on 127.0.0.x.
#include <time.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedUnit.h"

using namespace vantor_test;
using boost::asio::ip::udp;
using Clock = std::chrono::steady_clock;

namespace {

double dMs(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double dProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Round trip of one small datagram between two loopback sockets, in microseconds.
double dEchoRoundTripUs() {
  boost::asio::io_context cIO;
  udp::socket cServer(cIO, udp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  udp::socket cClient(cIO, udp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  const udp::endpoint cServerEnd = cServer.local_endpoint();
  constexpr int ROUNDS = 5000;
  std::thread cEcho([&] {
    char ac[64];
    udp::endpoint cFrom;
    for (int i = 0; i < ROUNDS; ++i) {
      const size_t n = cServer.receive_from(boost::asio::buffer(ac), cFrom);
      cServer.send_to(boost::asio::buffer(ac, n), cFrom);
    }
  });
  char ac[20] = {};
  const auto t0 = Clock::now();
  for (int i = 0; i < ROUNDS; ++i) {
    cClient.send_to(boost::asio::buffer(ac), cServerEnd);
    udp::endpoint cFrom;
    cClient.receive_from(boost::asio::buffer(ac), cFrom);
  }
  const double dUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / ROUNDS;
  cEcho.join();
  return dUs;
}

struct SResult {
  size_t ulUnits = 0;
  double dOnlineMs = -1;
  double dIdleCpuMsPerS = -1;
  size_t ulBurstFrames = 0;
  double dBurstMs = -1;
};

SResult sRun(size_t ulUnits) {
  SResult r;
  r.ulUnits = ulUnits;
  CFakeFamilyRegistration cRegistration;
  CRecordingPlatform cPlatform;
  const unsigned short usUnitPort = usFreeUdpPort();
  const unsigned short usDiscoveryPort = usFreeUdpPort();
  std::vector<std::unique_ptr<CSimulatedUnit>> cUnits;
  std::vector<std::string> cAddresses;
  for (size_t i = 0; i < ulUnits; ++i) {
    const std::string str = "127.0.0." + std::to_string(2 + i);
    cAddresses.push_back(str);
    cUnits.push_back(std::make_unique<CSimulatedUnit>(
        str, usUnitPort, usDiscoveryPort, FAKE_TYPE_A,
        std::vector<UCHAR>{0x02, 0x00, 0x00, 0x00, static_cast<UCHAR>(i >> 8), static_cast<UCHAR>(i)}));
  }
  auto pcCore = std::make_unique<CCore>(&cPlatform);
  CCommsSettings s = cLoopbackCommsSettings(cAddresses, usDiscoveryPort, usFreeUdpPort(), usUnitPort);
  pcCore->vSetCommsSettings(s);

  auto bAllConnected = [&] {
    if (pcCore->ulGetNumDevices() != ulUnits) return false;
    for (ULONG32 i = 0; i < ulUnits; ++i)
      if (!pcCore->pcGetDevice(i)->bIsConnected()) return false;
    return true;
  };
  const auto t0 = Clock::now();
  pcCore->vSetOnline(true);
  if (cPlatform.bDrainUntil(bAllConnected, 60000)) r.dOnlineMs = dMs(Clock::now() - t0);

  // Idle: the main thread only drains its queue, as an idle event loop would.
  const double dCpu0 = dProcessCpuMs();
  const auto tIdle0 = Clock::now();
  while (Clock::now() - tIdle0 < std::chrono::seconds(3)) {
    cPlatform.ulDrain();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  r.dIdleCpuMsPerS = (dProcessCpuMs() - dCpu0) / (dMs(Clock::now() - tIdle0) / 1000.0);

  // Burst on the first unit.
  if (pcCore->ulGetNumDevices() > 0) {
    CDevice* pcDevice = pcCore->pcGetDevice(0);
    CSimulatedUnit* pcUnit = nullptr;
    for (size_t i = 0; i < ulUnits; ++i)
      if (cUnits[i]->strAddress() == pcDevice->strGetIPAddress()) pcUnit = cUnits[i].get();
    if (pcUnit) {
      pcUnit->vClearFrames();
      const ULONG32 ulID = FAKE_OBJECT_GAIN * 256 + 1;
      const auto tBurst = Clock::now();
      for (int i = 1; i <= 1000; ++i) {
        CParam c = CParam::cMakeGain(CParamRef(pcDevice->ulGetDeviceID(), 8, FAKE_OBJECT_GAIN, 1, 0, 0), i);
        std::vector<CXPRect> cRects;
        pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
      }
      auto bLastAcknowledged = [&] {
        const auto cFrames = pcUnit->cFrames();
        bool bLast = false;
        for (const SUnitFrame& f : cFrames)
          if (f.ulMessageID == ulID) bLast = f.strPayload == strWord(1000);
        if (!bLast) return false;
        std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
        return pcDevice->pcGetCurrentMessage() == nullptr && pcDevice->ulGetQueueLength() == 0;
      };
      if (cPlatform.bDrainUntil(bLastAcknowledged, 60000)) r.dBurstMs = dMs(Clock::now() - tBurst);
      r.ulBurstFrames = pcUnit->ulCount(ulID);
    }
  }
  pcCore->vSetOnline(false);
  cPlatform.ulDrain();
  pcCore.reset();
  cPlatform.ulDrain();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> cCounts;
  for (int i = 1; i < argc; ++i) cCounts.push_back(static_cast<size_t>(std::atoi(argv[i])));
  if (cCounts.empty()) cCounts = {1, 16, 64, 250};
  // The link's trace lines would drown the table.
  cXPSetTraceSink([](const std::string&) {});

  const double dRtt = dEchoRoundTripUs();
  std::printf("bare UDP echo round trip on loopback: %.1f us\n\n", dRtt);
  std::printf("%6s %16s %18s %14s %16s %14s\n", "units", "online->all (ms)", "idle CPU (ms/s)", "burst frames",
              "burst ack (ms)", "ack/RTT");
  for (size_t n : cCounts) {
    if (n == 0 || n > 250) continue;
    const SResult r = sRun(n);
    const double dRatio = r.dBurstMs >= 0 && r.ulBurstFrames ? (r.dBurstMs * 1000.0 / r.ulBurstFrames) / dRtt : -1;
    std::printf("%6zu %16.1f %18.2f %14zu %16.1f %14.1f\n", r.ulUnits, r.dOnlineMs, r.dIdleCpuMsPerS, r.ulBurstFrames,
                r.dBurstMs, dRatio);
    std::fflush(stdout);
  }
  std::printf("\nack/RTT: burst time per frame that reached the unit, in echo round trips.\n");
  return 0;
}
