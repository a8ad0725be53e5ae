// Paint times of a Brumo control panel at 840 x 700 offscreen, online
// against a simulated Brumo unit on loopback, beside the 12-channel Karvo
// panel online against its own simulated unit in the same run: a full paint
// of each page, and the meter tick of the main (Routing) and Monitor pages
// (every meter of the page changes, and only the meters' rectangles are
// repainted, as the view does for meter updates), beside the 16.7 ms of a
// 60 Hz frame. Figures are medians over the rounds, with the main thread's
// CPU time.
// Usage: bench_brumo_panel_paint [rounds=50] [--png DIR] [--save-system FILE.r5t] [--scale F]
// (DIR gets a picture of every page, the rack item and the system-monitor
// strip; FILE gets a system of Brumo devices, the first the demo unit's, for
// scripts/brumo_screens.sh; --scale: paint at F device pixels a unit)
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchTiming.h"
#include "BrumoDemo.h"
#include "Core/Controls/BaseControl.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "PanelBench.h"
#include "VantorQt/QtGraphics.h"
#include "VantorQt/QtImageLoader.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedKarvoUnit.h"
#include "support/SimulatedUnit.h"

using namespace vantor_test;

namespace {

constexpr int kWidth = 840, kHeight = 700;
const CXPRect kAll(0, 0, kWidth, kHeight);

using SOnline = bench::SOnlinePanel;

CParamRef cBrumoMeterRef(CBaseControl* pc) {
  return bench::cMeterRefOf(pc, BRUMO_OBJ_COMPRESSOR, BRUMO_OBJ_COMP_LEVEL_METER, BRUMO_OBJ_DEQ, BRUMO_OBJ_DEQ_METER);
}

CParamRef cKarvoMeterRef(CBaseControl* pc) {
  return bench::cMeterRefOf(pc, KARVO_OBJ_COMPRESSOR, KARVO_OBJ_COMPRESSOR_METER, KARVO_OBJ_DEQ, KARVO_OBJ_DEQ_METER);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const bench::SPanelBenchArgs sArgs = bench::sParsePanelBenchArgs(argc, argv);
  const int iRounds = sArgs.iRounds;
  const std::string strPngDir = sArgs.strPngDir, strSystemFile = sArgs.strSystemFile;
  const double dScale = sArgs.dScale;
  CQtImageLoader cLoader(VANTOR_RESOURCE_DIR);
  pcXPSetImageLoader(&cLoader);
  vRegisterKarvoFamily();
  vRegisterKarvoControlPanel();
  vRegisterBrumoFamily();
  vRegisterBrumoControlPanel();
  bench::vPrintLoad();
  if (dScale != 1.0) fnXPSetBackingScaleFactorSource([dScale] { return static_cast<float>(dScale); });
  const int iPixelsW = static_cast<int>(std::lround(kWidth * dScale)), iPixelsH = static_cast<int>(std::lround(kHeight * dScale));
  QImage img(iPixelsW, iPixelsH, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dScale);
  std::printf("%d x %d, scale %.1f, %d rounds\n", kWidth, kHeight, dScale, iRounds);

  {
    const unsigned short usUnit = usFreeUdpPort(), usDiscovery = usFreeUdpPort();
    CSimulatedBrumoUnit cUnit("127.0.0.2", usUnit, usDiscovery, 301, bench::cBrumoDemoMAC());
    cUnit.vEdit(bench::vBrumoDemoSettings);
    SOnline s;
    const bool bOnline = s.bStart(cUnit, "127.0.0.2", usUnit, usDiscovery, 301, bench::cBrumoDemoMAC());
    std::printf("Brumo panel, online against the simulated unit: %s\n", bOnline ? "yes" : "NO (drawn offline)");
    auto vMeters = [&](double t) {
      cUnit.bSendMeterWords(bench::cBrumoDemoMeterWords(t));
      s.cPlatform.bDrainUntil([&] { return false; }, 30);
    };
    vMeters(0.0);
    auto* pcPanel = static_cast<CBrumoControlPanel*>(s.pcPanel);
    pcPanel->vOnSize(kAll);
    const char* apchPages[7] = {"routing", "eq", "deq", "geq", "presets", "system", "monitor"};
    for (ULONG32 ulPage = 0; ulPage < 7; ++ulPage) {
      s.vPress(ulPage);
      bench::sFullPaint(img, pcPanel, kAll, iRounds, (std::string("Brumo ") + apchPages[ulPage]).c_str());
    }
    for (ULONG32 ulPage : {0u, 6u}) {
      s.vPress(ulPage);
      bench::vPaintPanel(img, pcPanel, kAll);
      const bool bOnly =
          bench::bMeterTick(img, s.cCore, pcPanel, iRounds, (std::string("Brumo ") + apchPages[ulPage]).c_str(), cBrumoMeterRef);
      std::printf("  every rectangle the tick asked for was a meter's own: %s\n", bOnly ? "yes" : "NO");
    }

    if (!strPngDir.empty()) {
      double t = 1.0;
      auto vSave = [&](const char* pchName) {
        pcPanel->vInvalidateAll();
        vMeters(t += 0.7);
        bench::vSavePanelPicture(pcPanel, kWidth, kHeight, dScale, strPngDir + "/brumo_" + pchName + ".png");
      };
      s.vPress(BRUMO_PARAM_VIEW_MATRIX);
      vSave("routing_matrix");
      s.vPress(BRUMO_PARAM_VIEW_LIMITERS);
      vSave("routing_limiters");
      s.vPress(BRUMO_PARAM_PAGE_EQ);
      s.vPress(BRUMO_PARAM_SELECT_CHANNEL, 0);
      vSave("eq_input_a");
      s.vPress(BRUMO_PARAM_SELECT_CHANNEL, 4);
      vSave("eq_output_1");
      s.vPress(BRUMO_PARAM_PAGE_DEQ);
      s.vPress(BRUMO_PARAM_SELECT_CHANNEL, 0);
      vSave("deq_input_a");
      s.vPress(BRUMO_PARAM_PAGE_GEQ);
      s.vPress(BRUMO_PARAM_SELECT_CHANNEL, 0);
      vSave("geq_input_a");
      s.vPress(BRUMO_PARAM_PAGE_PRESETS);
      vSave("presets");
      s.vPress(BRUMO_PARAM_PAGE_SYSTEM);
      vSave("system");
      s.vPress(BRUMO_PARAM_PAGE_MONITOR);
      vSave("monitor");
      // The system-monitor strip and the rack items of the unit and of one
      // device of each other brand group (offline).
      bench::vSaveRackAndStrip(s.cCore, s.pcDevice, {302, 305, 303, 241, 240, 235}, strPngDir, "brumo");
    }
    if (!strSystemFile.empty()) {
      // The system as the unit left it, with three more Brumo devices in the
      // rack, for the application's screenshot script.
      const char* apchNames[] = {"Delay Tower", "Front Fill", "Side Fill"};
      const ULONG32 aulTypes[] = {305, 240, 303};
      for (int k = 0; k < 3; ++k) {
        CDevice* pc = s.cCore.pcCreateAndAddDevice(aulTypes[k], "");
        pc->vSetName(apchNames[k]);
      }
      const bool bSaved = s.cCore.bSaveFile(std::wstring(strSystemFile.begin(), strSystemFile.end()));
      std::printf("%s %s\n", bSaved ? "saved" : "could not save", strSystemFile.c_str());
    }
    s.vStop();
  }

  {
    const unsigned short usUnit = usFreeUdpPort(), usDiscovery = usFreeUdpPort();
    const std::vector<UCHAR> cMAC{0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07};
    CSimulatedKarvoUnit cUnit("127.0.0.3", usUnit, usDiscovery, 201, cMAC);
    cUnit.vEdit(vKarvoDemoSettings);
    SOnline s;
    const bool bOnline = s.bStart(cUnit, "127.0.0.3", usUnit, usDiscovery, 201, cMAC);
    std::printf("Karvo panel, online against the simulated unit: %s\n", bOnline ? "yes" : "NO (drawn offline)");
    cUnit.bSendMeterWords(cKarvoDemoMeterWords(0.0));
    s.cPlatform.bDrainUntil([&] { return false; }, 30);
    s.pcPanel->vOnSize(kAll);
    for (ULONG32 ulPage : {0u, 5u}) {
      const char* pchLabel = ulPage == 0 ? "Karvo main" : "Karvo monitor";
      s.vPress(ulPage);
      bench::sFullPaint(img, s.pcPanel, kAll, iRounds, pchLabel);
      bench::bMeterTick(img, s.cCore, s.pcPanel, iRounds, pchLabel, cKarvoMeterRef);
    }
    s.vStop();
  }
  // The baseline: the Corvel panel's Inputs page, online the same way.
  bench::vCorvelInputsBaseline(img, kAll, iRounds);
  CBrumoDevice::sHooks() = CBrumoDevice::SHooks();
  CKarvoDevice::sHooks() = CKarvoDevice::SHooks();
  fnXPSetBackingScaleFactorSource(nullptr);
  pcXPSetImageLoader(nullptr);
  return 0;
}
