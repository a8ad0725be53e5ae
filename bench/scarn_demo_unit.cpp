// A simulated Scarn unit (type 223: two inputs, four outputs) for trying the
// application by hand and for scripts/scarn_screens.sh: it answers on the
// product's ports at a loopback address, dressed with the demo settings, and
// sends moving meters every 50 ms to the peer that last spoke. Run it in the
// application's private network namespace (unshare --net).
// Usage: bench_scarn_demo_unit [ADDRESS=127.0.0.2] [SECONDS=120]
#include "Core/Core.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "DemoUnit.h"
#include "ScarnDemo.h"
#include "support/RecordingPlatform.h"

int main(int argc, char** argv) {
  // The simulated unit takes a new device's settings from a system object.
  vantor_test::CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform);
  vRegisterScarnFamily();
  return bench::iDemoUnitMain<vantor_test::CSimulatedScarnUnit>(argc, argv, "Scarn", bench::SCARN_DEMO_TYPE,
                                                                bench::cScarnDemoMAC(), bench::vScarnDemoSettings,
                                                                bench::cScarnDemoMeterWords);
}
