// A simulated 12-channel Karvo unit for trying the application by hand and
// for scripts/karvo_screens.sh: it answers on the product's ports (unit
// 7077, discovery 7076) at a loopback address, dressed with the demo
// settings, and sends moving meters every 50 ms to the peer that last spoke.
// Run it in the application's private network namespace (unshare --net).
// Usage: bench_karvo_demo_unit [ADDRESS=127.0.0.2] [SECONDS=120]
#include <vector>

#include "DemoUnit.h"
#include "support/SimulatedKarvoUnit.h"

using namespace vantor_test;

int main(int argc, char** argv) {
  // The MAC address of the system bench_karvo_panel_paint --save-system writes.
  return bench::iDemoUnitMain<CSimulatedKarvoUnit>(argc, argv, "Karvo", 201,
                                                   std::vector<UCHAR>{0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07},
                                                   vKarvoDemoSettings, cKarvoDemoMeterWords);
}
