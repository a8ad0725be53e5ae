// A simulated unit of any family for trying the application without
// hardware, and for the picture scripts: it answers on the product's ports
// at a loopback address, dressed with demo settings (names, presets, some
// EQ), and sends moving meters every 50 ms to the peer that last spoke. Run
// it in the application's private network namespace (scripts/demo.sh).
// Usage: vantor_demo_unit [TYPE=240] [ADDRESS=127.0.0.2] [SECONDS=3600]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BrumoDemo.h"
#include "CorvelDemo.h"
#include "DemoUnit.h"
#include "ScarnDemo.h"
#include "TarvexDemo.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/EveryFamily.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedCaimoUnit.h"
#include "support/SimulatedKarvoUnit.h"

namespace {

const char* const kUsage =
    "usage: vantor_demo_unit [TYPE=240] [ADDRESS=127.0.0.2] [SECONDS=3600]\n"
    "  TYPE: 240 (the edition's Wendel WD-48) or any Brumo type, 201 Karvo,\n"
    "        223 Scarn, 401 wall panel, 501 Corvel, 502 Tarvex\n";

// The wall panel has no meters: it only answers until the time is up.
int iRunWallPanel(const std::string& strAddress, double dSeconds) {
  const CCommsSettings cProduct;
  vantor_test::CSimulatedCaimoUnit cUnit(strAddress, cProduct.usDevicePort, cProduct.usDiscoveryPort, 401,
                                         {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x41});
  cUnit.vSetInfo("Lobby", 10300000);
  std::printf("Wall panel unit at %s:%u (discovery %u)\n", strAddress.c_str(), cProduct.usDevicePort,
              cProduct.usDiscoveryPort);
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::duration<double>(dSeconds));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ULONG32 ulType = 240;
  int iFirst = 1;
  if (argc > 1 && std::string(argv[1]).find('.') == std::string::npos) {
    const std::string str = argv[1];
    if (str == "-h" || str == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    char* pchEnd = nullptr;
    ulType = static_cast<ULONG32>(std::strtoul(argv[1], &pchEnd, 10));
    if (!pchEnd || *pchEnd != '\0' || ulType == 0) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    iFirst = 2;
  }
  // Some units take a new device's settings from a system object.
  vantor_test::CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform);
  vRegisterEveryDeviceFamily();
  std::string strAddress;
  double dSeconds;
  if (!bench::bDemoUnitArgs(argc, argv, iFirst, strAddress, dSeconds)) return 2;
  using namespace bench;
  switch (ulType) {
    case 201:
      // The MAC address of the system bench_karvo_panel_paint --save-system writes.
      return iRunDemoUnit<vantor_test::CSimulatedKarvoUnit>(strAddress, dSeconds, "Karvo", 201,
                                                            std::vector<UCHAR>{0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07},
                                                             vantor_test::vKarvoDemoSettings,
                                                             vantor_test::cKarvoDemoMeterWords);
    case SCARN_DEMO_TYPE:
      return iRunDemoUnit<vantor_test::CSimulatedScarnUnit>(strAddress, dSeconds, "Scarn", SCARN_DEMO_TYPE, cScarnDemoMAC(),
                                                             vScarnDemoSettings, cScarnDemoMeterWords);
    case 401: return iRunWallPanel(strAddress, dSeconds);
    case 501:
      return iRunDemoUnit<vantor_test::CSimulatedCorvelUnit>(strAddress, dSeconds, "Corvel", 501, cCorvelDemoMAC(),
                                                              vCorvelDemoSettings, cCorvelDemoMeterWords);
    case 502:
      return iRunDemoUnit<CDemoTarvexUnit>(strAddress, dSeconds, "Tarvex", 502, cTarvexDemoMAC(), vTarvexDemoSettings,
                                            cTarvexDemoMeterWords);
    default: break;
  }
  if (!psBrumoType(ulType)) {
    std::fprintf(stderr, "no demo unit of type %u\n%s", ulType, kUsage);
    return 2;
  }
  // The Brumo types (240 the edition's model): the shipped demo's MAC with
  // the type in its last byte, so two demo units never share one.
  std::vector<UCHAR> cMAC = cBrumoDemoMAC();
  if (ulType != 301) cMAC.back() = static_cast<UCHAR>(ulType & 0xFF);
  return iRunDemoUnit<vantor_test::CSimulatedBrumoUnit>(strAddress, dSeconds, "Brumo", ulType, cMAC, vBrumoDemoSettings,
                                                         cBrumoDemoMeterWords);
}
