// Communications benchmark over loopback: N simulated units on 127.0.x.y.
// For each N it prints
//  - the time from going online to every unit connected (found by discovery,
//    added, connected) and the discovery requests that took;
//  - in steady state (every unit connected and discovery repeated twice since),
//    the CPU per second of the communications thread alone, of the main thread
//    (which handles the discovery replies), and of the whole process (which
//    also runs the simulated units, one thread each);
//  - per-message round trips on one unit, one distinct parameter each, queued
//    at random moments: queued -> frame at the unit (the wait for the link's
//    tick plus one way on the wire), frame at the unit -> reply handled and the
//    message freed (the wire path back: the unit stamps the frame's arrival,
//    the communications thread stamps the reply it handles), and the whole
//    edit, as p50 and p99;
//  - a burst of 1,000 changes of one gain: the frames that reached the unit and
//    the time until the last value was acknowledged.
// A bare UDP echo on loopback is measured first: the round trip, and the same
// leg as the wire path (echo server stamps the arrival, the client stamps its
// one wake-up on the answer).
//
// --family=karvo (the default) runs Karvo units (the simulated Karvo unit and
// the real device family: each device built with its model and the panel the
// application gives it) for the online and idle figures; --family=mixed runs
// one type of each family in turn (Karvo 201, Brumo 301, Morvane 501, Corvel
// 521, Scarn 208, Tarvex 502, Caimo 401). Their units run in another process
// (forked before the application's objects exist), so the process figures
// are the application's own; the units' process CPU is printed beside them.
// After each such run the same number of sockets exchange the same idle
// traffic (the datagrams per second the idle run put on loopback, from
// /proc/net/snmp) without the application: one thread sending to echo sockets
// at the unit addresses in another process, the bare-traffic baseline.
// The round trips and the burst need the fake family's echo (--family=fake),
// whose units stay in this process.
//
// Discovery here is not the product's broadcast: each cycle sends one request
// to every unit address (N sends per socket instead of one). The cost of those
// extra sends is measured apart and printed, so the communications-thread
// figure can be read both ways.
//
// Usage: comms_bench [--family=karvo|mixed|fake] [--rcvbuf=BYTES] [N ...]   (default 1 16 64 250 500)
// --rcvbuf replaces the discovery sockets' receive buffer setting (0 keeps
// the system's default), to see what the setting holds.
// Run it inside a private network namespace (unshare --net): every socket it
// opens is on 127.0.0.0/8.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <map>
#include <mutex>
#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/DeviceFactory.h"
#include "support/EveryFamily.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedBrumoUnit.h"
#include "support/SimulatedCaimoUnit.h"
#include "support/SimulatedCorvelUnit.h"
#include "support/SimulatedKarvoUnit.h"
#include "support/SimulatedScarnUnit.h"
#include "support/SimulatedTarvexUnit.h"
#include "support/SimulatedUnit.h"
#include "support/TestImages.h"

using namespace vantor_test;
using boost::asio::ip::udp;
using Clock = std::chrono::steady_clock;

namespace {

double dMs(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double dUs(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double dCpuMs(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

double dPercentile(std::vector<double> c, double dP) {
  if (c.empty()) return -1;
  std::sort(c.begin(), c.end());
  size_t i = static_cast<size_t>(dP / 100.0 * static_cast<double>(c.size()));
  return c[std::min(i, c.size() - 1)];
}

std::string strUnitAddress(size_t i) {
  return "127.0." + std::to_string(i / 250) + "." + std::to_string(2 + i % 250);
}

struct SEcho {
  double dP50Us = 0, dP99Us = 0;
  // The same after a pause of 0-150 ms before each round, as the edits get:
  // both ends wake from sleep, which costs more than a back-to-back loop.
  double dPausedP50Us = 0, dPausedP99Us = 0;
  double dSendCpuUs = 0;  // thread CPU of one send_to to a loopback listener
  // The way back alone after the pauses: server's arrival stamp -> client awake.
  double dLegP50Us = 0, dLegP99Us = 0;
};

// Round trips of one small datagram between two loopback sockets, and the CPU
// of one send on its own.
SEcho sEcho() {
  SEcho s;
  boost::asio::io_context cIO;
  udp::socket cServer(cIO, udp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  udp::socket cClient(cIO, udp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  const udp::endpoint cServerEnd = cServer.local_endpoint();
  constexpr int ROUNDS = 5000;
  constexpr int PAUSED_ROUNDS = 100;
  std::atomic<long long> llArrival{0};  // steady-clock ns of the last arrival at the server
  std::thread cEcho([&] {
    char ac[64];
    udp::endpoint cFrom;
    for (int i = 0; i < ROUNDS + PAUSED_ROUNDS; ++i) {
      const size_t n = cServer.receive_from(boost::asio::buffer(ac), cFrom);
      llArrival = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
      cServer.send_to(boost::asio::buffer(ac, n), cFrom);
    }
  });
  char ac[20] = {};
  std::vector<double> cRtt;
  for (int i = 0; i < ROUNDS; ++i) {
    const auto t0 = Clock::now();
    cClient.send_to(boost::asio::buffer(ac), cServerEnd);
    udp::endpoint cFrom;
    cClient.receive_from(boost::asio::buffer(ac), cFrom);
    cRtt.push_back(dUs(Clock::now() - t0));
  }
  s.dP50Us = dPercentile(cRtt, 50);
  s.dP99Us = dPercentile(cRtt, 99);
  cRtt.clear();
  std::mt19937 cRandom(7);
  std::uniform_int_distribution<int> cPause(0, 150);
  std::vector<double> cLeg;
  for (int i = 0; i < PAUSED_ROUNDS; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(cPause(cRandom)));
    const auto t0 = Clock::now();
    cClient.send_to(boost::asio::buffer(ac), cServerEnd);
    udp::endpoint cFrom;
    cClient.receive_from(boost::asio::buffer(ac), cFrom);
    const auto t1 = Clock::now();
    cRtt.push_back(dUs(t1 - t0));
    cLeg.push_back(dUs(t1 - Clock::time_point(std::chrono::nanoseconds(llArrival.load()))));
  }
  cEcho.join();
  s.dPausedP50Us = dPercentile(cRtt, 50);
  s.dPausedP99Us = dPercentile(cRtt, 99);
  s.dLegP50Us = dPercentile(cLeg, 50);
  s.dLegP99Us = dPercentile(cLeg, 99);

  // Sends alone, drained in batches so the listener's buffer never fills.
  constexpr int SENDS = 20000;
  double dCpu = 0;
  char acIn[64];
  udp::endpoint cFrom;
  for (int b = 0; b < SENDS / 100; ++b) {
    const double d0 = dCpuMs(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < 100; ++i) cClient.send_to(boost::asio::buffer(ac), cServerEnd);
    dCpu += dCpuMs(CLOCK_THREAD_CPUTIME_ID) - d0;
    for (int i = 0; i < 100; ++i) cServer.receive_from(boost::asio::buffer(acIn), cFrom);
  }
  s.dSendCpuUs = dCpu * 1000.0 / SENDS;
  return s;
}

// Datagrams sent and received on every socket of this network namespace
// (both processes): the Udp line of /proc/net/snmp.
struct SUdpCounts {
  double dIn = 0, dOut = 0;
};
SUdpCounts sUdpCounts() {
  std::ifstream c("/proc/net/snmp");
  std::string strLine;
  bool bHeader = true;
  SUdpCounts s;
  while (std::getline(c, strLine)) {
    if (strLine.rfind("Udp: ", 0) != 0) continue;
    if (bHeader) {
      bHeader = false;
      continue;
    }
    std::istringstream cLine(strLine.substr(5));
    cLine >> s.dIn;
    double dNoPorts = 0, dErrors = 0;
    cLine >> dNoPorts >> dErrors >> s.dOut;
    break;
  }
  return s;
}

// User plus system CPU of another process, ms.
double dProcessCpuMs(pid_t pid) {
  std::ifstream c("/proc/" + std::to_string(pid) + "/stat");
  std::string str((std::istreambuf_iterator<char>(c)), std::istreambuf_iterator<char>());
  const size_t ul = str.rfind(')');
  if (ul == std::string::npos) return 0;
  std::istringstream cFields(str.substr(ul + 2));
  std::string strField;
  double dUser = 0, dSystem = 0;
  for (int i = 3; i <= 15 && cFields >> strField; ++i) {
    if (i == 14) dUser = std::atof(strField.c_str());
    if (i == 15) dSystem = std::atof(strField.c_str());
  }
  return (dUser + dSystem) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A child process that runs what fnServe builds until this process closes
// the pipe: fnServe returns once its sockets are open, and what it made is
// kept alive (in the closure it returns) until then.
class CChildProcess {
 public:
  explicit CChildProcess(const std::function<std::function<void()>()>& fnServe) {
    int aiReady[2], aiHold[2];
    if (pipe(aiReady) != 0 || pipe(aiHold) != 0) std::abort();
    m_pid = fork();
    if (m_pid == 0) {
      close(aiReady[0]);
      close(aiHold[1]);
      std::function<void()> fnEnd = fnServe();
      const char c = 1;
      if (write(aiReady[1], &c, 1) != 1) _exit(1);
      char cIn;
      while (read(aiHold[0], &cIn, 1) > 0) {
      }
      fnEnd();
      _exit(0);
    }
    close(aiReady[1]);
    close(aiHold[0]);
    m_iHold = aiHold[1];
    char c = 0;
    if (read(aiReady[0], &c, 1) != 1) std::fprintf(stderr, "the child process did not start\n");
    close(aiReady[0]);
  }
  ~CChildProcess() {
    close(m_iHold);
    int iStatus = 0;
    waitpid(m_pid, &iStatus, 0);
  }
  pid_t pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  int m_iHold = -1;
};

struct SResult {
  size_t ulUnits = 0;
  double dOnlineMs = -1;
  double dOnlineCycles = -1;  // discovery requests (per unit address) sent until all were connected
  double dCommsCpuMsPerS = -1, dMainCpuMsPerS = -1, dProcessCpuMsPerS = -1;
  double dDiscoverySendsPerS = 0;
  double dUnitsCpuMsPerS = -1;              // the units' own process
  double dDatagramsOutPerS = 0, dDatagramsInPerS = 0;  // all of loopback, while idle
  std::vector<double> cToUnitMs, cWireUs, cTotalMs;
  size_t ulBurstFrames = 0;
  double dBurstMs = -1;
};

long long g_llReceiveBuffer = -1;  // --rcvbuf; -1 keeps the setting's default
bool g_bKarvo = true;              // --family: karvo or mixed (real families), else fake
bool g_bMixed = false;             // --family=mixed

// The unit types of a run: Karvo 201, or one of each family in turn.
ULONG32 ulUnitType(size_t i) {
  static const ULONG32 aulMixed[] = {201, 301, 501, 521, 208, 502, 401};
  return g_bMixed ? aulMixed[i % std::size(aulMixed)] : 201;
}

// The simulated unit of a family's type.
std::unique_ptr<CUnitLayer> pcMakeFamilyUnit(ULONG32 ulType, const std::string& strAddress, unsigned short usUnitPort,
                                             unsigned short usDiscoveryPort, const std::vector<UCHAR>& cMAC) {
  switch (ulType) {
    case 301: return std::make_unique<CSimulatedBrumoUnit>(strAddress, usUnitPort, usDiscoveryPort, ulType, cMAC);
    case 501:
    case 521: return std::make_unique<CSimulatedCorvelUnit>(strAddress, usUnitPort, usDiscoveryPort, ulType, cMAC);
    case 208: return std::make_unique<CSimulatedScarnUnit>(strAddress, usUnitPort, usDiscoveryPort, ulType, cMAC);
    case 502: return std::make_unique<CSimulatedTarvexUnit>(strAddress, usUnitPort, usDiscoveryPort, ulType, cMAC);
    case 401: return std::make_unique<CSimulatedCaimoUnit>(strAddress, usUnitPort, usDiscoveryPort, ulType, cMAC);
    default: return std::make_unique<CSimulatedKarvoUnit>(strAddress, usUnitPort, usDiscoveryPort, ulType, cMAC);
  }
}

// A fake device that stamps, on the communications thread, every reply it is
// handed: the link has freed the message it answers just before.
class CStampingDevice : public CFakeDevice {
 public:
  using CFakeDevice::CFakeDevice;
  bool bHandleChannelMessage(CCommsMessage* pcMessage) override {
    const auto tNow = Clock::now();
    {
      std::lock_guard<std::mutex> cLock(sm_cMutex);
      sm_cStamps[pcMessage->ulGetMessageID()] = tNow;
    }
    return CFakeDevice::bHandleChannelMessage(pcMessage);
  }
  static bool bStamp(ULONG32 ulID, Clock::time_point& t) {
    std::lock_guard<std::mutex> cLock(sm_cMutex);
    const auto it = sm_cStamps.find(ulID);
    if (it == sm_cStamps.end()) return false;
    t = it->second;
    sm_cStamps.erase(it);
    return true;
  }
  static std::mutex sm_cMutex;
  static std::map<ULONG32, Clock::time_point> sm_cStamps;
};
std::mutex CStampingDevice::sm_cMutex;
std::map<ULONG32, Clock::time_point> CStampingDevice::sm_cStamps;

SResult sRun(size_t ulUnits) {
  SResult r;
  r.ulUnits = ulUnits;
  CFakeFamilyRegistration cRegistration;
  CDeviceFactory::cInstance().vRegister(
      FAKE_TYPE_A, 1, [](CCore* pcCore, ULONG32 ulType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& c) {
        return new CStampingDevice(pcCore, ulType, ulID, strName, c);
      });
  CRecordingPlatform cPlatform;
  const unsigned short usUnitPort = usFreeUdpPort();
  const unsigned short usDiscoveryPort = usFreeUdpPort();
  std::vector<std::unique_ptr<CSimulatedUnit>> cOwnUnits;
  std::vector<CSimulatedUnit*> cUnits;
  std::vector<std::string> cAddresses;
  for (size_t i = 0; i < ulUnits; ++i) cAddresses.push_back(strUnitAddress(i));
  auto cMACOf = [](size_t i) {
    return std::vector<UCHAR>{0x02, 0x00, 0x00, 0x00, static_cast<UCHAR>(i >> 8), static_cast<UCHAR>(i)};
  };
  // The real families' units in their own process, started before this
  // process has any thread of its own to copy.
  std::unique_ptr<CChildProcess> pcUnitProcess;
  if (g_bKarvo)
    pcUnitProcess = std::make_unique<CChildProcess>([&]() -> std::function<void()> {
      auto pcPlatform = std::make_shared<CRecordingPlatform>();
      auto pcUnitCore = std::make_shared<CCore>(pcPlatform.get());  // some units take settings from a system
      auto pcFamilyUnits = std::make_shared<std::vector<std::unique_ptr<CUnitLayer>>>();
      for (size_t i = 0; i < ulUnits; ++i)
        pcFamilyUnits->push_back(pcMakeFamilyUnit(ulUnitType(i), cAddresses[i], usUnitPort, usDiscoveryPort, cMACOf(i)));
      return [pcPlatform, pcUnitCore, pcFamilyUnits] { pcFamilyUnits->clear(); };
    });
  for (size_t i = 0; i < ulUnits && !g_bKarvo; ++i) {
    const std::vector<UCHAR> cMAC = cMACOf(i);
    {
      cOwnUnits.push_back(
          std::make_unique<CSimulatedUnit>(cAddresses[i], usUnitPort, usDiscoveryPort, FAKE_TYPE_A, cMAC));
      cOwnUnits.back()->vSetReply(CSimulatedUnit::REPLY_ECHO);
      cUnits.push_back(cOwnUnits.back().get());
    }
  }
  auto pcCore = std::make_unique<CCore>(&cPlatform);
  CCommsSettings s = cLoopbackCommsSettings(cAddresses, usDiscoveryPort, usFreeUdpPort(), usUnitPort);
  if (g_llReceiveBuffer >= 0) s.ulDiscoveryReceiveBufferBytes = static_cast<ULONG32>(g_llReceiveBuffer);
  pcCore->vSetCommsSettings(s);

  // The communications thread's own CPU clock.
  std::promise<clockid_t> cClockPromise;
  boost::asio::post(pcCore->cGetIOService(), [&] {
    clockid_t id;
    pthread_getcpuclockid(pthread_self(), &id);
    pthread_setname_np(pthread_self(), "comms");  // for profilers
    cClockPromise.set_value(id);
  });
  const clockid_t idComms = cClockPromise.get_future().get();

  auto bAllConnected = [&] {
    if (pcCore->ulGetNumDevices() != ulUnits) return false;
    for (ULONG32 i = 0; i < ulUnits; ++i)
      if (!pcCore->pcGetDevice(i)->bIsConnected()) return false;
    return true;
  };
  const auto t0 = Clock::now();
  pcCore->vSetOnline(true);
  const bool bOnline = cPlatform.bDrainUntil(bAllConnected, 60000);
  if (bOnline) {
    r.dOnlineMs = dMs(Clock::now() - t0);
    r.dOnlineCycles = static_cast<double>(pcCore->m_ulDiscoverySends.load()) / static_cast<double>(ulUnits);
  }

  // Steady state: discovery has repeated twice since the last unit connected.
  const ULONG32 ulSends = pcCore->m_ulDiscoverySends.load();
  cPlatform.bDrainUntil([&] { return pcCore->m_ulDiscoverySends.load() >= ulSends + 2 * ulUnits + 1; }, 10000);

  // Idle: the main thread only drains its queue, as an idle event loop would.
  {
    const ULONG32 ulSends0 = pcCore->m_ulDiscoverySends.load();
    const double dComms0 = dCpuMs(idComms);
    const double dMain0 = dCpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double dProcess0 = dCpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double dUnits0 = pcUnitProcess ? dProcessCpuMs(pcUnitProcess->pid()) : 0;
    const SUdpCounts sUdp0 = sUdpCounts();
    const auto tIdle0 = Clock::now();
    while (Clock::now() - tIdle0 < std::chrono::seconds(5)) {
      cPlatform.ulDrain();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double dSeconds = dMs(Clock::now() - tIdle0) / 1000.0;
    r.dCommsCpuMsPerS = (dCpuMs(idComms) - dComms0) / dSeconds;
    r.dMainCpuMsPerS = (dCpuMs(CLOCK_THREAD_CPUTIME_ID) - dMain0) / dSeconds;
    r.dProcessCpuMsPerS = (dCpuMs(CLOCK_PROCESS_CPUTIME_ID) - dProcess0) / dSeconds;
    r.dDiscoverySendsPerS = (pcCore->m_ulDiscoverySends.load() - ulSends0) / dSeconds;
    const SUdpCounts sUdp1 = sUdpCounts();
    r.dDatagramsOutPerS = (sUdp1.dOut - sUdp0.dOut) / dSeconds;
    r.dDatagramsInPerS = (sUdp1.dIn - sUdp0.dIn) / dSeconds;
    if (pcUnitProcess) r.dUnitsCpuMsPerS = (dProcessCpuMs(pcUnitProcess->pid()) - dUnits0) / dSeconds;
  }

  CDevice* pcDevice = pcCore->ulGetNumDevices() > 0 ? pcCore->pcGetDevice(0) : nullptr;
  CSimulatedUnit* pcUnit = nullptr;
  if (pcDevice && !g_bKarvo)
    for (size_t i = 0; i < ulUnits; ++i)
      if (cUnits[i]->strAddress() == pcDevice->strGetIPAddress()) pcUnit = cUnits[i];
  auto bDeviceIdle = [&] {
    std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
    return pcDevice->pcGetCurrentMessage() == nullptr && pcDevice->ulGetQueueLength() == 0;
  };

  // Round trips: one distinct parameter each, queued at a random moment of the
  // link's idle period.
  if (pcUnit) {
    std::mt19937 cRandom(11);
    std::uniform_int_distribution<int> cPause(0, 150);
    for (ULONG32 p = 1; p <= 100; ++p) {
      for (int i = cPause(cRandom) / 10; i >= 0; --i) {
        cPlatform.ulDrain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      if (!bDeviceIdle()) continue;
      pcUnit->vClearFrames();
      const ULONG32 ulID = FAKE_OBJECT_GAIN * 256 + p;
      CParam c = CParam::cMakeGain(CParamRef(pcDevice->ulGetDeviceID(), 8, FAKE_OBJECT_GAIN, p, 0, 0), 100 + p);
      std::vector<CXPRect> cRects;
      const auto tQueued = Clock::now();
      pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
      // The communications thread stamps the reply; this thread only waits
      // for it, sleeping, so it takes no core from the link.
      auto tFreed = tQueued;
      bool bStamped = false;
      while (!(bStamped = CStampingDevice::bStamp(ulID, tFreed)) && Clock::now() - tQueued < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      while (!bDeviceIdle() && Clock::now() - tQueued < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (!bStamped) continue;
      for (const SUnitFrame& f : pcUnit->cFrames()) {
        if (f.ulMessageID != ulID || f.bDropped) continue;
        r.cToUnitMs.push_back(dMs(f.tWhen - tQueued));
        r.cWireUs.push_back(dUs(tFreed - f.tWhen));
        r.cTotalMs.push_back(dMs(tFreed - tQueued));
        break;
      }
    }
  }

  // Burst on the same unit.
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
      return bLast && bDeviceIdle();
    };
    if (cPlatform.bDrainUntil(bLastAcknowledged, 60000)) r.dBurstMs = dMs(Clock::now() - tBurst);
    r.ulBurstFrames = pcUnit->ulCount(ulID);
  }
  pcCore->vSetOnline(false);
  cPlatform.ulDrain();
  pcCore.reset();
  cPlatform.ulDrain();
  pcUnitProcess.reset();
  return r;
}

struct SBaseline {
  double dProcessCpuMsPerS = -1, dEchoCpuMsPerS = -1, dDatagramsOutPerS = 0;
};

// The bare traffic: ulSockets sockets of this process, one thread, sending
// dDatagramsPerS in all (spread evenly over them, 16 bytes each, in a batch
// at each of the link's idle ticks) to as many echo sockets at the unit
// addresses in another process, which answer each; 5 s of it, after a second
// to settle.
SBaseline sBareTraffic(size_t ulSockets, double dDatagramsPerS) {
  SBaseline b;
  const unsigned short usPort = usFreeUdpPort();
  std::vector<std::string> cAddresses;
  for (size_t i = 0; i < ulSockets; ++i) cAddresses.push_back(strUnitAddress(i));
  CChildProcess cEcho([&]() -> std::function<void()> {
    auto pcIO = std::make_shared<boost::asio::io_context>();
    auto pcSockets = std::make_shared<std::vector<std::unique_ptr<udp::socket>>>();
    struct SEchoState {
      char ac[1500];
      udp::endpoint cFrom;
    };
    auto pcStates = std::make_shared<std::vector<SEchoState>>(ulSockets);
    for (size_t i = 0; i < ulSockets; ++i)
      pcSockets->push_back(std::make_unique<udp::socket>(
          *pcIO, udp::endpoint(boost::asio::ip::make_address(cAddresses[i]), usPort)));
    auto pcReceive = std::make_shared<std::function<void(size_t)>>();
    *pcReceive = [pcSockets, pcStates, pcReceive](size_t i) {
      SEchoState& s = (*pcStates)[i];
      (*pcSockets)[i]->async_receive_from(boost::asio::buffer(s.ac), s.cFrom,
                                          [pcSockets, pcStates, pcReceive, i](const boost::system::error_code& e, size_t n) {
                                            if (e) return;
                                            SEchoState& s = (*pcStates)[i];
                                            boost::system::error_code eSend;
                                            (*pcSockets)[i]->send_to(boost::asio::buffer(s.ac, n), s.cFrom, 0, eSend);
                                            (*pcReceive)(i);
                                          });
    };
    for (size_t i = 0; i < ulSockets; ++i) (*pcReceive)(i);
    auto pcThread = std::make_shared<std::thread>([pcIO] { pcIO->run(); });
    return [pcIO, pcThread, pcSockets, pcStates, pcReceive] {
      pcIO->stop();
      pcThread->join();
      *pcReceive = nullptr;
    };
  });
  boost::asio::io_context cIO;
  std::vector<std::unique_ptr<udp::socket>> cSockets;
  std::vector<udp::endpoint> cEnds;
  for (size_t i = 0; i < ulSockets; ++i) {
    cSockets.push_back(std::make_unique<udp::socket>(cIO, udp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)));
    cEnds.emplace_back(boost::asio::ip::make_address(cAddresses[i]), usPort);
  }
  std::vector<std::array<char, 1500>> cIn(ulSockets);
  std::function<void(size_t)> fnReceive = [&](size_t i) {
    cSockets[i]->async_receive(boost::asio::buffer(cIn[i]), [&, i](const boost::system::error_code& e, size_t) {
      if (!e) fnReceive(i);
    });
  };
  for (size_t i = 0; i < ulSockets; ++i) fnReceive(i);
  // Sends at every idle tick, the due share of the rate, round the sockets.
  const unsigned uTickMs = CCommsSettings().ulIdleTickMs;
  const double dPerTick = dDatagramsPerS * uTickMs / 1000.0;
  double dOwed = 0;
  size_t ulNext = 0;
  const char ac[16] = {};
  boost::asio::steady_timer cTimer(cIO);
  std::function<void()> fnTick = [&] {
    dOwed += dPerTick;
    for (; dOwed >= 1.0 && ulSockets > 0; dOwed -= 1.0, ulNext = (ulNext + 1) % ulSockets) {
      boost::system::error_code e;
      cSockets[ulNext]->send_to(boost::asio::buffer(ac), cEnds[ulNext], 0, e);
    }
    cTimer.expires_at(cTimer.expiry() + std::chrono::milliseconds(uTickMs));
    cTimer.async_wait([&](const boost::system::error_code& e) {
      if (!e) fnTick();
    });
  };
  cTimer.expires_after(std::chrono::milliseconds(uTickMs));
  cTimer.async_wait([&](const boost::system::error_code& e) {
    if (!e) fnTick();
  });
  std::thread cThread([&] { cIO.run(); });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double dProcess0 = dCpuMs(CLOCK_PROCESS_CPUTIME_ID), dEcho0 = dProcessCpuMs(cEcho.pid());
  const SUdpCounts s0 = sUdpCounts();
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const double dSeconds = dMs(Clock::now() - t0) / 1000.0;
  b.dProcessCpuMsPerS = (dCpuMs(CLOCK_PROCESS_CPUTIME_ID) - dProcess0) / dSeconds;
  b.dEchoCpuMsPerS = (dProcessCpuMs(cEcho.pid()) - dEcho0) / dSeconds;
  b.dDatagramsOutPerS = (sUdpCounts().dOut - s0.dOut) / dSeconds;
  cIO.stop();
  cThread.join();
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> cCounts;
  for (int i = 1; i < argc; ++i) {
    const std::string str = argv[i];
    if (str.rfind("--rcvbuf=", 0) == 0)
      g_llReceiveBuffer = std::atoll(str.c_str() + 9);
    else if (str.rfind("--family=", 0) == 0) {
      g_bKarvo = str.substr(9) != "fake";
      g_bMixed = str.substr(9) == "mixed";
    }
    else
      cCounts.push_back(static_cast<size_t>(std::atoi(argv[i])));
  }
  if (cCounts.empty()) cCounts = {1, 16, 64, 250, 500};
  // Three sockets per unit and its device, plus a thread per unit.
  rlimit sLimit{};
  if (getrlimit(RLIMIT_NOFILE, &sLimit) == 0) {
    sLimit.rlim_cur = sLimit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &sLimit);
  }
  // The link's trace lines would drown the table.
  cXPSetTraceSink([](const std::string&) {});
  // Karvo devices as the application builds them: the model and its panel
  // (pictures stand in for the application's images).
  CTestImageLoader cImages(true);
  if (g_bKarvo) vRegisterEveryFamilyWithPanels();
  std::printf("family: %s\n", g_bMixed   ? "mixed (201 301 501 521 208 502 401 in turn, with panels; units in another process)"
                              : g_bKarvo ? "Karvo (type 201, with panels; units in another process)"
                                         : "fake");

  const SEcho sEchoResult = sEcho();
  std::printf(
      "bare UDP echo round trip on loopback: back to back p50 %.1f / p99 %.1f us; after 0-150 ms pauses p50 %.1f / "
      "p99 %.1f us, of which the way back (arrival at the echo -> client awake) p50 %.1f / p99 %.1f us; one "
      "send_to: %.2f us of CPU\n",
      sEchoResult.dP50Us, sEchoResult.dP99Us, sEchoResult.dPausedP50Us, sEchoResult.dPausedP99Us,
      sEchoResult.dLegP50Us, sEchoResult.dLegP99Us, sEchoResult.dSendCpuUs);
  const CCommsSettings cDefaults;
  std::printf(
      "link periods: idle tick %u ms, message tick %u ms; discovery every %u ms (first after %u ms); discovery "
      "receive buffer asked for: %lld bytes\n\n",
      cDefaults.ulIdleTickMs, COMMS_DEFAULT_TIMEOUT, cDefaults.ulDiscoveryRepeatMs, cDefaults.ulDiscoveryFirstMs,
      g_llReceiveBuffer >= 0 ? g_llReceiveBuffer : static_cast<long long>(cDefaults.ulDiscoveryReceiveBufferBytes));
  for (size_t n : cCounts) {
    if (n == 0 || n > 1000) continue;
    const SResult r = sRun(n);
    std::printf("%zu units\n", r.ulUnits);
    std::printf("  online -> all connected:   %.1f ms, after %.0f discovery request(s) per unit\n", r.dOnlineMs,
                r.dOnlineCycles);
    const double dExtraSends = r.dDiscoverySendsPerS * sEchoResult.dSendCpuUs / 1000.0;
    std::printf(
        "  idle CPU (ms per s):       comms thread %.2f (of which ~%.2f for the %.0f unicast discovery sends/s the "
        "product makes as one broadcast), main thread %.2f, whole process %.2f (with the units for the fake family)\n",
        r.dCommsCpuMsPerS, dExtraSends, r.dDiscoverySendsPerS, r.dMainCpuMsPerS, r.dProcessCpuMsPerS);
    if (g_bKarvo) {
      std::printf("  idle traffic on loopback:  %.0f datagrams/s sent, %.0f received (both processes); the units' "
                  "process %.2f ms CPU per s\n",
                  r.dDatagramsOutPerS, r.dDatagramsInPerS, r.dUnitsCpuMsPerS);
      const SBaseline b = sBareTraffic(n, r.dDatagramsOutPerS / 2.0);
      std::printf("  bare-traffic baseline:     %zu sockets, one thread, %.0f datagrams/s sent in all: this process "
                  "%.2f ms CPU per s (the application's process / this = %.1fx), the echo process %.2f\n",
                  n, b.dDatagramsOutPerS, b.dProcessCpuMsPerS,
                  b.dProcessCpuMsPerS > 0 ? r.dProcessCpuMsPerS / b.dProcessCpuMsPerS : 0.0, b.dEchoCpuMsPerS);
    }
    if (!g_bKarvo) {
      std::printf("  edit round trips (%zu):     queued -> at unit (tick wait) p50 %.2f / p99 %.2f / max %.2f ms\n",
                  r.cTotalMs.size(), dPercentile(r.cToUnitMs, 50), dPercentile(r.cToUnitMs, 99),
                  dPercentile(r.cToUnitMs, 100));
      const double dWire50 = dPercentile(r.cWireUs, 50), dWire99 = dPercentile(r.cWireUs, 99);
      std::printf("                             at unit -> reply handled (way back) p50 %.1f / p99 %.1f us = %.2fx / "
                  "%.2fx the echo's way back\n",
                  dWire50, dWire99, dWire50 / sEchoResult.dLegP50Us, dWire99 / sEchoResult.dLegP99Us);
      std::printf("                             whole edit p50 %.2f / p99 %.2f ms\n", dPercentile(r.cTotalMs, 50),
                  dPercentile(r.cTotalMs, 99));
      std::printf("  burst of 1000 changes:     %zu frames reached the unit, last acknowledged after %.1f ms\n",
                  r.ulBurstFrames, r.dBurstMs);
    }
    std::fflush(stdout);
  }
  return 0;
}
