// A simulated Brumo unit (type 301) for trying the application by hand and
// for scripts/brumo_screens.sh: it answers on the product's ports at a
// loopback address, dressed with the demo settings, and sends moving meters
// every 50 ms to the peer that last spoke. Run it in the application's
// private network namespace (unshare --net).
// Usage: bench_brumo_demo_unit [ADDRESS=127.0.0.2] [SECONDS=120]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BrumoDemo.h"
#include "Core/CommsSettings.h"
#include "DemoUnit.h"

using namespace vantor_test;

int main(int argc, char** argv) {
  std::string strAddress;
  double dSeconds;
  if (!bench::bDemoUnitArgs(argc, argv, strAddress, dSeconds)) return 2;
  const CCommsSettings cProduct;
  CSimulatedBrumoUnit cUnit(strAddress, cProduct.usDevicePort, cProduct.usDiscoveryPort, 301, bench::cBrumoDemoMAC());
  cUnit.vEdit(bench::vBrumoDemoSettings);
  std::printf("Brumo unit at %s:%u (discovery %u)\n", strAddress.c_str(), cProduct.usDevicePort,
              cProduct.usDiscoveryPort);
  std::fflush(stdout);
  bench::vRunDemoUnit(cUnit, bench::cBrumoDemoMeterWords, dSeconds);
  return 0;
}
