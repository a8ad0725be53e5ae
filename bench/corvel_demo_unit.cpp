// A simulated 8 x 8 Corvel unit (type 501) for trying the application by hand and
// for scripts/corvel_screens.sh: it answers on the product's ports at a
// loopback address, dressed with the demo settings, and sends moving meters
// every 50 ms to the peer that last spoke. Run it in the application's
// private network namespace (unshare --net).
// Usage: bench_corvel_demo_unit [ADDRESS=127.0.0.2] [SECONDS=120]
#include "CorvelDemo.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "DemoUnit.h"
#include "support/RecordingPlatform.h"

int main(int argc, char** argv) {
  // The simulated unit takes a new device's settings from a system object.
  vantor_test::CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform);
  vRegisterCorvelFamily();
  return bench::iDemoUnitMain<vantor_test::CSimulatedCorvelUnit>(argc, argv, "Corvel", 501, bench::cCorvelDemoMAC(),
                                                                 bench::vCorvelDemoSettings,
                                                                 bench::cCorvelDemoMeterWords);
}
