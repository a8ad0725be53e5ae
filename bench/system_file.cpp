// Saving and loading a large system, each beside its honest baseline:
//  - save: CCore::bSaveFile against a raw write of the same bytes with the same
//    policy (a fresh file beside the target, write(2), fsync, rename over the
//    target, fsync of the folder);
//  - load: CCore::bOpenFile into an empty system against open + read(2) of the
//    file; tearing down the previous system is timed on its own;
//  - the system record in memory (store and parse, no file), which still
//    includes the fake family's model (its map of values, device objects);
//  - the archive alone: the value records of every device (the bulk of the
//    file) stored and parsed through CXPArchive into plain variables, against
//    a plain encoder and decoder of the same fields with the same length checks.
// Every figure is the median over the rounds.
//
// --family NAME [devices=250] [rounds=9]: a system of one family's devices
// (karvo 201, brumo 301, morvane 501, corvel 521, scarn 208, tarvex 502,
// caimo 401) or "mixed" (one of each in turn), each with the model and the
// panel the application gives it (pictures stand in for the application's
// images); --karvo is --family karvo:
//  - memory per device, with and without its panel (heap in use, and the
//    resident set);
//  - save (bSaveFile) against a raw write of the same bytes, same policy;
//  - load (bOpenFile into an empty system) against open + read(2) plus a
//    decode of every 32-bit word of the file, and the teardown;
//  - the whole process: this program run with --open FILE (start, open the
//    file, end) under /usr/bin/time, its wall time and peak resident set.
// --heap [devices=50]: heap per device with its panel, for every family and
//    the mixed system, each in a fresh system in a process of its own.
// --app BINARY [devices=250] [runs=3]: the application itself (offscreen)
//    opening a mixed system file, against the application started with no
//    file: time from its main until its event loop first waits, and peak
//    resident set, medians of the runs (--dev-quit-when-idle).
// --open FILE: opens FILE as above and ends (used by --family).
// --write NAME DEVICES FILE: writes the system file of --family NAME and
//    ends (a file for --open under a profiler).
// Usage: bench_system_file [devices=250] [values per device=400] [rounds=9]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Caimo/CaimoControlPanel.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPArchive.h"
#include "support/TestImages.h"
#include "support/EveryFamily.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

using namespace vantor_test;

namespace {

double dNowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double dMedian(std::vector<double> c) {
  std::sort(c.begin(), c.end());
  return c.empty() ? 0 : c[c.size() / 2];
}

void vCheck(bool b, const char* pch) {
  if (!b) {
    std::fprintf(stderr, "bench_system_file: %s\n", pch);
    std::exit(1);
  }
}

// The save's policy with nothing in between: temp file beside the target,
// one write, fsync, rename, fsync of the folder.
void vRawSave(const std::string& strTarget, const std::string& strBytes) {
  const std::string strTemp = strTarget + ".raw.tmp";
  const int iFD = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  vCheck(iFD >= 0, "raw save: cannot create the temp file");
  vCheck(::write(iFD, strBytes.data(), strBytes.size()) == static_cast<ssize_t>(strBytes.size()), "raw save: write");
  vCheck(::fsync(iFD) == 0, "raw save: fsync");
  vCheck(::close(iFD) == 0, "raw save: close");
  vCheck(::rename(strTemp.c_str(), strTarget.c_str()) == 0, "raw save: rename");
  const std::string strDir = std::filesystem::path(strTarget).parent_path().string();
  const int iDir = ::open(strDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (iDir >= 0) {
    ::fsync(iDir);
    ::close(iDir);
  }
}

std::string strRawLoad(const std::string& strPath) {
  const int iFD = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
  vCheck(iFD >= 0, "raw load: open");
  const off_t lSize = ::lseek(iFD, 0, SEEK_END);
  ::lseek(iFD, 0, SEEK_SET);
  std::string str(static_cast<size_t>(lSize), '\0');
  size_t ulGot = 0;
  while (ulGot < str.size()) {
    const ssize_t n = ::read(iFD, str.data() + ulGot, str.size() - ulGot);
    vCheck(n > 0, "raw load: read");
    ulGot += static_cast<size_t>(n);
  }
  ::close(iFD);
  return str;
}

// One value record of the fake family: the parameter reference record
// (version and six words), type, value, signed value and the text.
struct SValue {
  ULONG32 aulRef[7];
  ULONG32 ulType, ulValue;
  LONG32 lValue;
  std::string strText;
};

void vArchiveStore(const std::vector<SValue>& cValues, std::string& strOut) {
  strOut.clear();
  CXPArchive a(&strOut);
  for (const SValue& s : cValues) {
    for (ULONG32 ul : s.aulRef) a << ul;
    a << s.ulType << s.ulValue << s.lValue << s.strText;
  }
  vCheck(a.bClose(), "archive store");
}

// Parses into plain variables; the sum keeps the compiler from dropping it.
unsigned long long ullArchiveParse(const std::string& strBytes, size_t ulCount) {
  CXPArchive a(strBytes.data(), static_cast<ULONG32>(strBytes.size()));
  unsigned long long ull = 0;
  SValue s;
  for (size_t i = 0; i < ulCount && !a.bFailed(); ++i) {
    for (ULONG32& ul : s.aulRef) a >> ul;
    if (s.aulRef[0] != 1) a.vSetFailed();
    a >> s.ulType >> s.ulValue >> s.lValue >> s.strText;
    ull += s.aulRef[4] + s.ulValue + static_cast<ULONG32>(s.lValue) + s.strText.size();
  }
  vCheck(!a.bFailed() && a.ulRemaining() == 0, "archive parse");
  return ull;
}

void vPut32(std::string& str, ULONG32 ul) {
  const char ac[4] = {static_cast<char>(ul), static_cast<char>(ul >> 8), static_cast<char>(ul >> 16),
                      static_cast<char>(ul >> 24)};
  str.append(ac, 4);
}

void vPlainStore(const std::vector<SValue>& cValues, std::string& strOut) {
  strOut.clear();
  vPut32(strOut, CXPARCHIVE_VERSION);
  for (const SValue& s : cValues) {
    for (ULONG32 ul : s.aulRef) vPut32(strOut, ul);
    vPut32(strOut, s.ulType);
    vPut32(strOut, s.ulValue);
    vPut32(strOut, static_cast<ULONG32>(s.lValue));
    vPut32(strOut, static_cast<ULONG32>(s.strText.size()));
    strOut += s.strText;
  }
}

// The same fields with the same checks (enough bytes for every field, the
// record version, a text no longer than what remains), written by hand.
unsigned long long ullPlainParse(const std::string& strBytes, size_t ulCount) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(strBytes.data());
  const unsigned char* pEnd = p + strBytes.size();
  bool bFailed = false;
  auto ulGet = [&]() -> ULONG32 {
    if (bFailed || pEnd - p < 4) {
      bFailed = true;
      return 0;
    }
    const ULONG32 ul = ULONG32(p[0]) | (ULONG32(p[1]) << 8) | (ULONG32(p[2]) << 16) | (ULONG32(p[3]) << 24);
    p += 4;
    return ul;
  };
  ulGet();  // archive version
  unsigned long long ull = 0;
  SValue s;
  for (size_t i = 0; i < ulCount && !bFailed; ++i) {
    for (ULONG32& ul : s.aulRef) ul = ulGet();
    if (s.aulRef[0] != 1) bFailed = true;
    s.ulType = ulGet();
    s.ulValue = ulGet();
    s.lValue = static_cast<LONG32>(ulGet());
    const ULONG32 ulLength = ulGet();
    if (bFailed || static_cast<size_t>(pEnd - p) < ulLength) {
      bFailed = true;
      break;
    }
    s.strText.assign(reinterpret_cast<const char*>(p), ulLength);
    p += ulLength;
    ull += s.aulRef[4] + s.ulValue + static_cast<ULONG32>(s.lValue) + s.strText.size();
  }
  vCheck(!bFailed && p == pEnd, "plain parse");
  return ull;
}

}  // namespace

// Empties the system, then opens the file into it, each timed.
void vTimeTeardownAndLoad(CCore& cCore, CRecordingPlatform& cPlatform, const std::wstring& strPath, int iDevices,
                          std::vector<double>& cTeardown, std::vector<double>& cLoad) {
  double t = dNowMs();
  cCore.vNewSystem(false);
  cTeardown.push_back(dNowMs() - t);
  cPlatform.ulDrain();
  t = dNowMs();
  vCheck(cCore.bOpenFile(strPath) && cCore.ulGetNumDevices() == static_cast<ULONG32>(iDevices), "load");
  cLoad.push_back(dNowMs() - t);
  cPlatform.ulDrain();
}

// The save, then a raw write of the bytes it wrote with the same policy,
// each timed; answers the bytes.
std::string strTimeSaves(CCore& cCore, const std::wstring& strPath, const std::string& strPathUTF8,
                         const std::string& strRaw, std::vector<double>& cSave, std::vector<double>& cRawSave) {
  double t = dNowMs();
  vCheck(cCore.bSaveFile(strPath), "save");
  cSave.push_back(dNowMs() - t);
  std::string strBytes = strRawLoad(strPathUTF8);
  t = dNowMs();
  vRawSave(strRaw, strBytes);
  cRawSave.push_back(dNowMs() - t);
  return strBytes;
}

// Heap in use and resident set, in bytes.
double dHeapBytes() {
  const struct mallinfo2 s = mallinfo2();
  return static_cast<double>(s.uordblks + s.hblkhd);
}
double dResidentBytes() {
  long lPages = 0, lResident = 0;
  if (FILE* pf = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(pf, "%ld %ld", &lPages, &lResident) != 2) lResident = 0;
    std::fclose(pf);
  }
  return static_cast<double>(lResident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

struct SFamilyType {
  const char* pchName;
  ULONG32 ulType;
};
// One type of each family; "mixed" takes them in turn.
const SFamilyType g_asFamilies[] = {{"karvo", 201}, {"brumo", 301},  {"morvane", 501}, {"corvel", 521},
                                    {"scarn", 208}, {"tarvex", 502}, {"caimo", 401}};

// The device types of a system of iDevices: one family's, or all in turn.
std::vector<ULONG32> cSystemTypes(const std::string& strFamily, int iDevices) {
  std::vector<ULONG32> c;
  for (int d = 0; d < iDevices; ++d) {
    if (strFamily == "mixed") {
      c.push_back(g_asFamilies[d % std::size(g_asFamilies)].ulType);
      continue;
    }
    for (const SFamilyType& s : g_asFamilies)
      if (strFamily == s.pchName) c.push_back(s.ulType);
  }
  return c;
}

// The types of cSystemTypes; ends the program for an unknown family.
std::vector<ULONG32> cKnownSystemTypes(const std::string& strFamily, int iDevices) {
  std::vector<ULONG32> c = cSystemTypes(strFamily, iDevices);
  vCheck(!c.empty(), "no such family (karvo brumo morvane corvel scarn tarvex caimo mixed)");
  return c;
}

// Every family's panel hook, put aside and back: devices made without panels.
class CPanelHooks {
 public:
  void vOff() {
    m_fnKarvo = std::exchange(CKarvoDevice::sHooks().fnMakePanel, nullptr);
    m_fnBrumo = std::exchange(CBrumoDevice::sHooks().fnMakePanel, nullptr);
    m_fnCorvel = std::exchange(CCorvelDevice::sHooks().fnMakePanel, nullptr);
    m_fnScarn = std::exchange(CScarnDevice::sHooks().fnMakePanel, nullptr);
    m_fnTarvex = std::exchange(CTarvexDevice::sHooks().fnMakePanel, nullptr);
    m_fnCaimo = std::exchange(CCaimoDevice::sHooks().fnMakePanel, nullptr);
  }
  void vOn() {
    CKarvoDevice::sHooks().fnMakePanel = m_fnKarvo;
    CBrumoDevice::sHooks().fnMakePanel = m_fnBrumo;
    CCorvelDevice::sHooks().fnMakePanel = m_fnCorvel;
    CScarnDevice::sHooks().fnMakePanel = m_fnScarn;
    CTarvexDevice::sHooks().fnMakePanel = m_fnTarvex;
    CCaimoDevice::sHooks().fnMakePanel = m_fnCaimo;
  }

 private:
  decltype(CKarvoDevice::SHooks::fnMakePanel) m_fnKarvo;
  decltype(CBrumoDevice::SHooks::fnMakePanel) m_fnBrumo;
  decltype(CCorvelDevice::SHooks::fnMakePanel) m_fnCorvel;
  decltype(CScarnDevice::SHooks::fnMakePanel) m_fnScarn;
  decltype(CTarvexDevice::SHooks::fnMakePanel) m_fnTarvex;
  decltype(CCaimoDevice::SHooks::fnMakePanel) m_fnCaimo;
};

void vAddDevices(CCore& cCore, CRecordingPlatform& cPlatform, const std::vector<ULONG32>& cTypes) {
  for (ULONG32 ul : cTypes) vCheck(cCore.pcCreateAndAddDevice(ul, "") != nullptr, "create");
  cPlatform.ulDrain();
}

int iOpenOnly(const char* pchPath) {
  const double t0 = dNowMs();
  CTestImageLoader cImages(true);
  vRegisterEveryFamilyWithPanels();
  CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform);
  std::filesystem::path cPath(pchPath);
  vCheck(cCore.bOpenFile(cPath.wstring()), "open");
  cPlatform.ulDrain();
  rusage sUsage{};
  getrusage(RUSAGE_SELF, &sUsage);
  std::printf("%u devices opened in %.1f ms (from main), peak resident %.1f MB\n", cCore.ulGetNumDevices(),
              dNowMs() - t0, sUsage.ru_maxrss / 1024.0);
  return 0;
}

// Every little-endian word of the bytes, summed: a decode that touches all.
unsigned long long ullDecodeWords(const std::string& str) {
  unsigned long long ull = 0;
  const UCHAR* puc = reinterpret_cast<const UCHAR*>(str.data());
  for (size_t i = 0; i + 4 <= str.size(); i += 4) ull += ulXPGetULONG32(puc + i);
  return ull;
}

int iFamilyMain(const char* pchSelf, const std::string& strFamily, int iDevices, int iRounds) {
  const std::vector<ULONG32> cTypes = cKnownSystemTypes(strFamily, iDevices);
  CTestImageLoader cImages(true);
  vRegisterEveryFamilyWithPanels();
  CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform);
  CTempDir cDir;
  CPanelHooks cHooks;

  // Memory: devices without panels first, then with.
  cHooks.vOff();
  double dHeap0 = dHeapBytes(), dRSS0 = dResidentBytes();
  double t = dNowMs();
  vAddDevices(cCore, cPlatform, cTypes);
  const double dCreateBareMs = dNowMs() - t;
  const double dBareHeap = (dHeapBytes() - dHeap0) / iDevices, dBareRSS = (dResidentBytes() - dRSS0) / iDevices;
  cCore.vNewSystem(false);
  cPlatform.ulDrain();
  cHooks.vOn();
  dHeap0 = dHeapBytes();
  dRSS0 = dResidentBytes();
  t = dNowMs();
  vAddDevices(cCore, cPlatform, cTypes);
  const double dCreateMs = dNowMs() - t;
  const double dHeap = (dHeapBytes() - dHeap0) / iDevices, dRSS = (dResidentBytes() - dRSS0) / iDevices;

  const std::string strName = strFamily + ".r5t";
  const std::wstring strPath = cDir.wstrFile(strName);
  const std::string strPathUTF8 = cDir.strFile(strName);
  const std::string strRaw = cDir.strFile("raw.r5t");
  vCheck(cCore.bSaveFile(strPath), "save");
  std::vector<double> cSave, cRawSave, cTeardown, cLoad, cRead, cReadDecode, cLoadBare, cTeardownBare;
  unsigned long long ullSum = 0;
  std::string strBytes;
  for (int r = 0; r < iRounds; ++r) {
    strBytes = strTimeSaves(cCore, strPath, strPathUTF8, strRaw, cSave, cRawSave);
    vTimeTeardownAndLoad(cCore, cPlatform, strPath, iDevices, cTeardown, cLoad);
    t = dNowMs();
    strBytes = strRawLoad(strPathUTF8);
    cRead.push_back(dNowMs() - t);
    t = dNowMs();
    ullSum += ullDecodeWords(strRawLoad(strPathUTF8));
    cReadDecode.push_back(dNowMs() - t);
    // The same without panels: the devices' own part.
    cHooks.vOff();
    cCore.vNewSystem(false);
    cPlatform.ulDrain();
    t = dNowMs();
    vCheck(cCore.bOpenFile(strPath), "load without panels");
    cLoadBare.push_back(dNowMs() - t);
    cPlatform.ulDrain();
    t = dNowMs();
    cCore.vNewSystem(false);
    cTeardownBare.push_back(dNowMs() - t);
    cPlatform.ulDrain();
    cHooks.vOn();
    vCheck(cCore.bOpenFile(strPath), "load");
    cPlatform.ulDrain();
  }
  std::printf("%s system: %d devices, file %zu bytes; median of %d rounds (ms)\n", strFamily.c_str(), iDevices,
              strBytes.size(), iRounds);
  std::printf("  memory per device with its panel:    heap %.2f MB, resident %.2f MB (created in %.2f ms each)\n",
              dHeap / 1048576.0, dRSS / 1048576.0, dCreateMs / iDevices);
  std::printf("  memory per device without a panel:   heap %.2f MB, resident %.2f MB (created in %.2f ms each)\n",
              dBareHeap / 1048576.0, dBareRSS / 1048576.0, dCreateBareMs / iDevices);
  const double dSave = dMedian(cSave), dRawSave = dMedian(cRawSave);
  std::printf("  save (bSaveFile)                     %9.2f\n", dSave);
  std::printf("  raw write, same temp/fsync/rename    %9.2f   save / this = %.1fx\n", dRawSave,
              dRawSave > 0 ? dSave / dRawSave : 0.0);
  const double dLoad = dMedian(cLoad), dBase = dMedian(cReadDecode);
  std::printf("  load (bOpenFile, empty system)       %9.2f\n", dLoad);
  std::printf("  open + read(2)                       %9.2f\n", dMedian(cRead));
  std::printf("  open + read(2) + decode every word   %9.2f   load / this = %.1fx   (checksum %llu)\n", dBase,
              dBase > 0 ? dLoad / dBase : 0.0, ullSum % 1000);
  std::printf("  tear down the previous system        %9.2f  (range %.2f - %.2f)\n", dMedian(cTeardown),
              *std::min_element(cTeardown.begin(), cTeardown.end()), *std::max_element(cTeardown.begin(), cTeardown.end()));
  std::printf("  without panels: load %.2f (%.1fx read + decode), tear down %.2f\n", dMedian(cLoadBare),
              dBase > 0 ? dMedian(cLoadBare) / dBase : 0.0, dMedian(cTeardownBare));
  std::printf("  load range %.2f - %.2f\n", *std::min_element(cLoad.begin(), cLoad.end()),
              *std::max_element(cLoad.begin(), cLoad.end()));
  // The whole process, as a user opening the file would wait for it.
  std::printf("  whole process (--open, /usr/bin/time: wall s, peak resident KB):\n");
  std::fflush(stdout);
  const std::string strKeep = cDir.strFile("keep.r5t");
  std::filesystem::copy_file(strPathUTF8, strKeep);
  for (int r = 0; r < 3; ++r) {
    const std::string strCommand = "/usr/bin/time -f '    %e s, %M KB' '" + std::string(pchSelf) + "' --open '" + strKeep + "'";
    vCheck(std::system(strCommand.c_str()) == 0, "whole-process open");
  }
  return 0;
}

// Writes a system file of one family (or mixed) and ends: the file for
// --open under a profiler.
int iWriteOnly(const std::string& strFamily, int iDevices, const char* pchPath) {
  const std::vector<ULONG32> cTypes = cKnownSystemTypes(strFamily, iDevices);
  CTestImageLoader cImages(true);
  vRegisterEveryFamilyWithPanels();
  CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform);
  vAddDevices(cCore, cPlatform, cTypes);
  vCheck(cCore.bSaveFile(std::filesystem::path(pchPath).wstring()), "save");
  return 0;
}

int iHeapMain(int iDevices) {
  CTestImageLoader cImages(true);
  vRegisterEveryFamilyWithPanels();
  std::printf("heap per device with its panel, %d devices each, fresh system (MB):\n", iDevices);
  std::vector<std::string> cNames;
  for (const SFamilyType& s : g_asFamilies) cNames.push_back(s.pchName);
  cNames.push_back("mixed");
  for (const std::string& str : cNames) {
    // Each in a process of its own: the blocks an earlier system's panels
    // left to the control arenas' store would be taken again uncounted.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid > 0) {
      int iStatus = 0;
      waitpid(pid, &iStatus, 0);
      continue;
    }
    CRecordingPlatform cPlatform;
    CCore cCore(&cPlatform);
    const std::vector<ULONG32> cTypes = cSystemTypes(str, iDevices);
    // One device first: what a type builds once (its defaults, the pictures)
    // is not a device's.
    vAddDevices(cCore, cPlatform, cSystemTypes(str, static_cast<int>(std::size(g_asFamilies))));
    const double dHeap0 = dHeapBytes();
    vAddDevices(cCore, cPlatform, cTypes);
    std::printf("  %-8s %6.2f\n", str.c_str(), (dHeapBytes() - dHeap0) / iDevices / 1048576.0);
    std::fflush(stdout);
    _exit(0);
  }
  return 0;
}

// The application's own figures of one run ("idle after X ms, peak resident Y MB").
bool bRunApp(const std::string& strCommand, double& dMs, double& dMB) {
  FILE* pf = ::popen(strCommand.c_str(), "r");
  if (!pf) return false;
  char sz[256];
  bool bFound = false;
  while (std::fgets(sz, sizeof(sz), pf))
    if (std::sscanf(sz, "idle after %lf ms, peak resident %lf MB", &dMs, &dMB) == 2) bFound = true;
  return ::pclose(pf) == 0 && bFound;
}

int iAppMain(const std::string& strApp, int iDevices, int iRuns) {
  CTempDir cDir;
  const std::string strFile = cDir.strFile("mixed.r5t");
  {
    CTestImageLoader cImages(true);
    vRegisterEveryFamilyWithPanels();
    CRecordingPlatform cPlatform;
    CCore cCore(&cPlatform);
    vAddDevices(cCore, cPlatform, cSystemTypes("mixed", iDevices));
    vCheck(cCore.bSaveFile(cDir.wstrFile("mixed.r5t")), "save");
  }
  const std::string strEnv = "QT_QPA_PLATFORM=offscreen HOME='" + cDir.strPath() + "' XDG_RUNTIME_DIR='" +
                             cDir.strPath() + "' ";
  const std::string strBase = strEnv + "'" + strApp + "' --dev-quit-when-idle";
  std::vector<double> cMs, cMB, cBaseMs, cBaseMB;
  for (int r = 0; r < iRuns; ++r) {
    double dMs = 0, dMB = 0;
    vCheck(bRunApp(strBase + " 2>/dev/null", dMs, dMB), "application without a file");
    cBaseMs.push_back(dMs);
    cBaseMB.push_back(dMB);
    vCheck(bRunApp(strBase + " '" + strFile + "' 2>/dev/null", dMs, dMB), "application with the file");
    cMs.push_back(dMs);
    cMB.push_back(dMB);
  }
  std::printf("application, offscreen, mixed system of %d devices (%ju bytes); median of %d runs:\n", iDevices,
              static_cast<uintmax_t>(std::filesystem::file_size(strFile)), iRuns);
  std::printf("  with the file:  idle after %7.1f ms, peak resident %6.1f MB\n", dMedian(cMs), dMedian(cMB));
  std::printf("  no file:        idle after %7.1f ms, peak resident %6.1f MB\n", dMedian(cBaseMs), dMedian(cBaseMB));
  std::printf("  the file's part:           %7.1f ms,                %6.1f MB\n", dMedian(cMs) - dMedian(cBaseMs),
              dMedian(cMB) - dMedian(cBaseMB));
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--open") return iOpenOnly(argv[2]);
  if (argc > 1 && std::string(argv[1]) == "--karvo")
    return iFamilyMain(argv[0], "karvo", argc > 2 ? std::atoi(argv[2]) : 250, argc > 3 ? std::atoi(argv[3]) : 9);
  if (argc > 2 && std::string(argv[1]) == "--family")
    return iFamilyMain(argv[0], argv[2], argc > 3 ? std::atoi(argv[3]) : 250, argc > 4 ? std::atoi(argv[4]) : 9);
  if (argc > 4 && std::string(argv[1]) == "--write") return iWriteOnly(argv[2], std::atoi(argv[3]), argv[4]);
  if (argc > 1 && std::string(argv[1]) == "--heap") return iHeapMain(argc > 2 ? std::atoi(argv[2]) : 50);
  if (argc > 2 && std::string(argv[1]) == "--app")
    return iAppMain(argv[2], argc > 3 ? std::atoi(argv[3]) : 250, argc > 4 ? std::atoi(argv[4]) : 3);
  const int iDevices = argc > 1 ? std::atoi(argv[1]) : 250;
  const int iValues = argc > 2 ? std::atoi(argv[2]) : 400;
  const int iRounds = argc > 3 ? std::atoi(argv[3]) : 9;

  CFakeFamilyRegistration cRegistration;
  CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform);
  CTempDir cDir;
  // Each device holds its settings and presets as values of its model; the
  // same values feed the archive-only measurement.
  std::vector<SValue> cValues;
  for (int d = 0; d < iDevices; ++d) {
    CFakeDevice* pc = static_cast<CFakeDevice*>(cCore.pcCreateAndAddDevice(FAKE_TYPE_A, ""));
    for (int v = 0; v < iValues; ++v) {
      const CParamRef cRef(pc->ulGetDeviceID(), v % 12, v % 8 == 0 ? 20 : v % 7, v, v / 12);
      CParam c = v % 8 == 0 ? CParam(cRef, "Preset " + std::to_string(v)) : CParam::cMakeGain(cRef, -v);
      pc->vPutValue(c);
      SValue s{{1, cRef.ulGetDeviceID(), cRef.ulGetChannel(), cRef.ulGetObject(), cRef.ulGetParameter(),
                cRef.ulGetIndex(), cRef.ulGetSubChannel()},
               c.m_ulParamType,
               c.m_ulValue,
               c.m_lValue,
               c.m_strValue};
      cValues.push_back(s);
    }
  }
  cPlatform.ulDrain();

  const std::wstring strPath = cDir.wstrFile("bench.r5t");
  const std::string strPathUTF8 = cDir.strFile("bench.r5t");
  const std::string strRaw = cDir.strFile("raw.r5t");
  std::vector<double> cSave, cRawSave, cTeardown, cLoad, cRawLoad, cMemStore, cMemLoad, cArStore, cArParse,
      cPlainStore, cPlainParse;
  std::string strBytes, strMem, strAr, strPlain;
  unsigned long long ullSum = 0;
  for (int r = 0; r < iRounds; ++r) {
    strBytes = strTimeSaves(cCore, strPath, strPathUTF8, strRaw, cSave, cRawSave);
    double t = dNowMs();

    vTimeTeardownAndLoad(cCore, cPlatform, strPath, iDevices, cTeardown, cLoad);

    t = dNowMs();
    const std::string strBack = strRawLoad(strRaw);
    cRawLoad.push_back(dNowMs() - t);
    vCheck(strBack == strBytes, "raw load: other bytes");

    // The system record in memory.
    strMem.clear();
    t = dNowMs();
    {
      CXPArchive a(&strMem);
      vCheck(cCore.bXPSerialise(&a) && a.bClose(), "memory store");
    }
    cMemStore.push_back(dNowMs() - t);
    vCheck(strMem == strBytes, "memory store: other bytes than the file");
    cCore.vNewSystem(false);
    cPlatform.ulDrain();
    t = dNowMs();
    {
      CXPArchive a(strMem.data(), static_cast<ULONG32>(strMem.size()));
      vCheck(cCore.bXPSerialise(&a) && a.bClose(), "memory load");
    }
    cMemLoad.push_back(dNowMs() - t);
    cPlatform.ulDrain();

    // The archive alone against plain code.
    t = dNowMs();
    vArchiveStore(cValues, strAr);
    cArStore.push_back(dNowMs() - t);
    t = dNowMs();
    vPlainStore(cValues, strPlain);
    cPlainStore.push_back(dNowMs() - t);
    vCheck(strAr == strPlain, "archive and plain store differ");
    t = dNowMs();
    ullSum += ullArchiveParse(strAr, cValues.size());
    cArParse.push_back(dNowMs() - t);
    t = dNowMs();
    ullSum -= ullPlainParse(strPlain, cValues.size());
    cPlainParse.push_back(dNowMs() - t);
  }
  vCheck(ullSum == 0, "archive and plain parse disagree");

  auto vRow = [](const char* pchName, double dA, double dB, const char* pchB) {
    std::printf("%-34s %9.2f %9.2f %7.2f  (%s)\n", pchName, dA, dB, dB > 0 ? dA / dB : 0.0, pchB);
  };
  std::printf("system file: %d devices x %d values, %zu bytes; median of %d rounds (ms)\n", iDevices, iValues,
              strBytes.size(), iRounds);
  std::printf("%-34s %9s %9s %7s\n", "", "measured", "baseline", "ratio");
  vRow("save (bSaveFile)", dMedian(cSave), dMedian(cRawSave), "raw write, same temp/fsync/rename policy");
  vRow("load (bOpenFile, empty system)", dMedian(cLoad), dMedian(cRawLoad), "open + read(2)");
  std::printf("%-34s %9.2f\n", "tear down the previous system", dMedian(cTeardown));
  std::printf("%-34s %9.2f\n", "system record store, memory", dMedian(cMemStore));
  std::printf("%-34s %9.2f\n", "system record load, memory", dMedian(cMemLoad));
  std::printf("archive alone, %zu value records (%zu bytes):\n", cValues.size(), strAr.size());
  vRow("  store", dMedian(cArStore), dMedian(cPlainStore), "plain encoder");
  vRow("  parse", dMedian(cArParse), dMedian(cPlainParse), "plain decoder, same checks");
  std::printf("The system record figures include the fake family's model (devices, value maps).\n");
  return 0;
}
