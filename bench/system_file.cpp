// Saving and loading a large system, beside writing and reading the same
// bytes raw, so the archive's own cost shows as a ratio.
// Usage: bench_system_file [devices=250] [values per device=400] [rounds=5]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Core/Core.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

using namespace vantor_test;

namespace {

double dNowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void vRawWrite(const std::string& strPath, const std::string& strBytes) {
  const int iFD = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (iFD < 0 || ::write(iFD, strBytes.data(), strBytes.size()) != static_cast<ssize_t>(strBytes.size())) std::abort();
  ::fsync(iFD);  // the save syncs too
  ::close(iFD);
}

}  // namespace

int main(int argc, char** argv) {
  const int iDevices = argc > 1 ? std::atoi(argv[1]) : 250;
  const int iValues = argc > 2 ? std::atoi(argv[2]) : 400;
  const int iRounds = argc > 3 ? std::atoi(argv[3]) : 5;

  CFakeFamilyRegistration cRegistration;
  CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform);
  CTempDir cDir;
  // Each device holds its settings and presets as values of its model.
  for (int d = 0; d < iDevices; ++d) {
    CFakeDevice* pc = static_cast<CFakeDevice*>(cCore.pcCreateAndAddDevice(FAKE_TYPE_A, ""));
    for (int v = 0; v < iValues; ++v) {
      if (v % 8 == 0)
        pc->vPutValue(CParam(CParamRef(pc->ulGetDeviceID(), v % 12, 20, v, v / 12), "Preset " + std::to_string(v)));
      else
        pc->vPutValue(CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), v % 12, v % 7, v, v / 12), -v));
    }
  }
  cPlatform.ulDrain();

  const std::wstring strPath = cDir.wstrFile("bench.r5t");
  const std::string strRaw = cDir.strFile("raw.bin");
  double dSave = 1e300, dLoad = 1e300, dRawWrite = 1e300, dRawRead = 1e300;
  std::string strBytes;
  for (int r = 0; r < iRounds; ++r) {
    double t = dNowMs();
    if (!cCore.bSaveFile(strPath)) return 1;
    dSave = std::min(dSave, dNowMs() - t);
    strBytes = strReadFile(cDir.strFile("bench.r5t"));

    t = dNowMs();
    if (!cCore.bOpenFile(strPath) || cCore.ulGetNumDevices() != static_cast<ULONG32>(iDevices)) return 1;
    dLoad = std::min(dLoad, dNowMs() - t);
    cPlatform.ulDrain();

    t = dNowMs();
    vRawWrite(strRaw, strBytes);
    dRawWrite = std::min(dRawWrite, dNowMs() - t);
    t = dNowMs();
    std::string strBack = strReadFile(strRaw);
    dRawRead = std::min(dRawRead, dNowMs() - t);
    if (strBack.size() != strBytes.size()) return 1;
  }
  std::printf("system file: %d devices x %d values, %zu bytes, best of %d\n", iDevices, iValues, strBytes.size(),
              iRounds);
  std::printf("%-8s %10s %10s %8s\n", "", "archive ms", "raw ms", "ratio");
  std::printf("%-8s %10.2f %10.2f %8.1f\n", "save", dSave, dRawWrite, dSave / dRawWrite);
  std::printf("%-8s %10.2f %10.2f %8.1f\n", "load", dLoad, dRawRead, dLoad / dRawRead);
  return 0;
}
