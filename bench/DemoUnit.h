#pragma once
// The loop of a simulated unit played for the screenshot scripts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Core/CommsSettings.h"
#include "Core/XPTypes.h"

namespace bench {

// The arguments [ADDRESS=127.0.0.2] [SECONDS=120]; false (and a message)
// for an address off loopback.
inline bool bDemoUnitArgs(int argc, char** argv, std::string& strAddress, double& dSeconds) {
  strAddress = argc > 1 ? argv[1] : "127.0.0.2";
  dSeconds = argc > 2 ? std::atof(argv[2]) : 120.0;
  if (strAddress.rfind("127.", 0) == 0) return true;
  std::fprintf(stderr, "a loopback address only (127.x.y.z)\n");
  return false;
}

// A simulated unit for the screenshot scripts: meter frames of fnWords(t)
// every 50 ms (nothing until a peer has spoken) for dSeconds.
template <class TUnit, class FWords>
void vRunDemoUnit(TUnit& cUnit, FWords fnWords, double dSeconds) {
  const auto tStart = std::chrono::steady_clock::now();
  for (;;) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    if (t > dSeconds) break;
    cUnit.bSendMeterWords(fnWords(t));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The whole program of a demo unit: the arguments, the unit of ulType at the
// MAC address on the product's ports, dressed by fnDress, announced as
// pchFamily, and its meters of fnWords(t).
template <class TUnit, class FDress, class FWords>
int iDemoUnitMain(int argc, char** argv, const char* pchFamily, ULONG32 ulType, const std::vector<UCHAR>& cMAC,
                  FDress fnDress, FWords fnWords) {
  std::string strAddress;
  double dSeconds;
  if (!bDemoUnitArgs(argc, argv, strAddress, dSeconds)) return 2;
  const CCommsSettings cProduct;
  TUnit cUnit(strAddress, cProduct.usDevicePort, cProduct.usDiscoveryPort, ulType, cMAC);
  cUnit.vEdit(fnDress);
  std::printf("%s unit at %s:%u (discovery %u)\n", pchFamily, strAddress.c_str(), cProduct.usDevicePort,
              cProduct.usDiscoveryPort);
  std::fflush(stdout);
  vRunDemoUnit(cUnit, fnWords, dSeconds);
  return 0;
}

}  // namespace bench
