// A simulated Brumo unit (type 301) for trying the application by hand and
// for scripts/brumo_screens.sh: it answers on the product's ports at a
// loopback address, dressed with the demo settings, and sends moving meters
// every 50 ms to the peer that last spoke. Run it in the application's
// private network namespace (unshare --net).
// Usage: bench_brumo_demo_unit [ADDRESS=127.0.0.2] [SECONDS=120]
#include "BrumoDemo.h"
#include "DemoUnit.h"

int main(int argc, char** argv) {
  return bench::iDemoUnitMain<vantor_test::CSimulatedBrumoUnit>(argc, argv, "Brumo", 301, bench::cBrumoDemoMAC(),
                                                                bench::vBrumoDemoSettings, bench::cBrumoDemoMeterWords);
}
