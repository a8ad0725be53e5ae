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

// The address [ADDRESS=127.0.0.2] and [SECONDS=3600] of argv[iFirst...];
// false (and a message) for an address off loopback.
inline bool bDemoUnitArgs(int argc, char** argv, int iFirst, std::string& strAddress, double& dSeconds) {
  strAddress = argc > iFirst ? argv[iFirst] : "127.0.0.2";
  dSeconds = argc > iFirst + 1 ? std::atof(argv[iFirst + 1]) : 3600.0;
  if (strAddress.rfind("127.", 0) == 0) return true;
  std::fprintf(stderr, "a loopback address only (127.x.y.z)\n");
  return false;
}

// A simulated unit for the screenshot scripts: meter frames of fnWords(t)
// every 50 ms (nothing until a peer has spoken) for dSeconds.
template <class TUnit, class FWords>
void vRunDemoUnit(TUnit& cUnit, FWords fnWords, double dSeconds) {
  const auto tStart = std::chrono::steady_clock::now();
  bool bOnline = false;
  for (;;) {
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    if (t > dSeconds) break;
    // Meters go only to a device link that has spoken: the application is online.
    if (cUnit.bSendMeterWords(fnWords(t)) && !bOnline) {
      bOnline = true;
      std::printf("online: the application's device link is talking to this unit\n");
      std::fflush(stdout);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// A demo unit: the unit of ulType at the MAC address on the product's
// ports at that address, dressed by fnDress, announced as pchFamily, and its
// meters of fnWords(t) for dSeconds.
template <class TUnit, class FDress, class FWords>
int iRunDemoUnit(const std::string& strAddress, double dSeconds, const char* pchFamily, ULONG32 ulType,
                 const std::vector<UCHAR>& cMAC, FDress fnDress, FWords fnWords) {
  const CCommsSettings cProduct;
  TUnit cUnit(strAddress, cProduct.usDevicePort, cProduct.usDiscoveryPort, ulType, cMAC);
  cUnit.vEdit(fnDress);
  std::printf("%s unit (type %u) at %s:%u (discovery %u)\n", pchFamily, ulType, strAddress.c_str(),
              cProduct.usDevicePort, cProduct.usDiscoveryPort);
  std::fflush(stdout);
  vRunDemoUnit(cUnit, fnWords, dSeconds);
  return 0;
}

}  // namespace bench
