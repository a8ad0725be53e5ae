// A simulated Tarvex unit (type 502) for trying the application by hand and
// for scripts/tarvex_screens.sh: it answers on the product's ports at a
// loopback address, dressed with the demo settings, and sends moving meters
// every 50 ms to the peer that last spoke. Run it in the application's
// private network namespace (unshare --net).
// Usage: bench_tarvex_demo_unit [ADDRESS=127.0.0.2] [SECONDS=120]
#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "DemoUnit.h"
#include "TarvexDemo.h"
#include "support/RecordingPlatform.h"

int main(int argc, char** argv) {
  // The simulated unit takes a new device's settings from a system object.
  vantor_test::CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform);
  vRegisterTarvexFamily();
  return bench::iDemoUnitMain<bench::CDemoTarvexUnit>(argc, argv, "Tarvex", 502, bench::cTarvexDemoMAC(),
                                                      bench::vTarvexDemoSettings, bench::cTarvexDemoMeterWords);
}
