// Paint times of the 8 x 8 Corvel control panel at 840 x 700 offscreen,
// online against a simulated Corvel unit on loopback, beside the Brumo panel
// online against its own simulated unit in the same run: a full paint of
// each page, and the meter tick of the Inputs and Outputs pages (every meter
// of the page changes, and only the meters' rectangles are repainted, as
// the view does for meter updates), beside the 16.7 ms of a 60 Hz frame.
// Figures are medians over the rounds, with the main thread's CPU time.
// Usage: bench_corvel_panel_paint [rounds=50] [--png DIR] [--save-system FILE.r5t] [--scale F]
// (DIR gets a picture of every page, the rack items and the system-monitor
// strip; FILE gets a system of Corvel devices, the first the demo unit's,
// for scripts/corvel_screens.sh; --scale: paint at F device pixels a unit)
#include <QApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchTiming.h"
#include "BrumoDemo.h"
#include "CorvelDemo.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelParams.h"
#include "PanelBench.h"
#include "VantorQt/QtImageLoader.h"
#include "support/SimulatedUnit.h"

using namespace vantor_test;

namespace {

constexpr int kWidth = 840, kHeight = 700;
const CXPRect kAll(0, 0, kWidth, kHeight);

CParamRef cCorvelMeterRef(CBaseControl* pc) {
  return bench::cMeterRefOf(pc, CORVEL_OBJ_COMPRESSOR, CORVEL_OBJ_INPUT_METER2, CORVEL_OBJ_DEQ, CORVEL_OBJ_DEQ_METER);
}

CParamRef cBrumoMeterRef(CBaseControl* pc) {
  return bench::cMeterRefOf(pc, BRUMO_OBJ_COMPRESSOR, BRUMO_OBJ_COMP_LEVEL_METER, BRUMO_OBJ_DEQ, BRUMO_OBJ_DEQ_METER);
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
  vRegisterBrumoFamily();
  vRegisterBrumoControlPanel();
  vRegisterCorvelFamily();
  vRegisterCorvelControlPanel();
  bench::vPrintLoad();
  if (dScale != 1.0) fnXPSetBackingScaleFactorSource([dScale] { return static_cast<float>(dScale); });
  QImage img(static_cast<int>(std::lround(kWidth * dScale)), static_cast<int>(std::lround(kHeight * dScale)),
             QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dScale);
  std::printf("%d x %d, scale %.1f, %d rounds\n", kWidth, kHeight, dScale, iRounds);

  {
    const unsigned short usUnit = usFreeUdpPort(), usDiscovery = usFreeUdpPort();
    bench::SOnlinePanel s;  // first: the simulated unit takes a new device's settings from its system object
    CSimulatedCorvelUnit cUnit("127.0.0.2", usUnit, usDiscovery, 501, bench::cCorvelDemoMAC());
    cUnit.vEdit(bench::vCorvelDemoSettings);
    const bool bOnline = s.bStart(cUnit, "127.0.0.2", usUnit, usDiscovery, 501, bench::cCorvelDemoMAC());
    std::printf("Corvel panel, online against the simulated unit: %s\n", bOnline ? "yes" : "NO (drawn offline)");
    auto vMeters = [&](double t) {
      cUnit.bSendMeterWords(bench::cCorvelDemoMeterWords(t));
      s.cPlatform.bDrainUntil([&] { return false; }, 30);
    };
    vMeters(0.0);
    auto* pcPanel = static_cast<CCorvelControlPanel*>(s.pcPanel);
    pcPanel->vOnSize(kAll);
    const char* apchPages[CORVEL_PANEL_NUM_PAGES] = {"inputs",  "outputs", "eq",     "deq",         "matrix",
                                                     "network", "presets", "system", "all_channels"};
    for (ULONG32 ulPage = 0; ulPage < CORVEL_PANEL_NUM_PAGES; ++ulPage) {
      s.vPress(ulPage);
      bench::sFullPaint(img, pcPanel, kAll, iRounds, (std::string("Corvel ") + apchPages[ulPage]).c_str());
    }
    for (ULONG32 ulPage : {CORVEL_VIEW_INPUTS, CORVEL_VIEW_OUTPUTS}) {
      s.vPress(ulPage);
      bench::vPaintPanel(img, pcPanel, kAll);
      const bool bOnly = bench::bMeterTick(img, s.cCore, pcPanel, iRounds,
                                           (std::string("Corvel ") + apchPages[ulPage]).c_str(), cCorvelMeterRef);
      std::printf("  every rectangle the tick asked for was a meter's own: %s\n", bOnly ? "yes" : "NO");
    }

    if (!strPngDir.empty()) {
      double t = 1.0;
      auto vSave = [&](const std::string& strName) {
        pcPanel->vInvalidateAll();
        vMeters(t += 0.7);
        bench::vSavePanelPicture(pcPanel, kWidth, kHeight, dScale, strPngDir + "/corvel_" + strName + ".png");
      };
      for (ULONG32 ulPage = 0; ulPage < CORVEL_PANEL_NUM_PAGES; ++ulPage) {
        s.vPress(ulPage);
        if (ulPage == CORVEL_VIEW_EQ || ulPage == CORVEL_VIEW_DEQ) s.vPress(CORVEL_PARAM_SELECT_CHANNEL, 0);
        vSave(apchPages[ulPage]);
        if (ulPage == CORVEL_VIEW_EQ) {
          s.vPress(CORVEL_PARAM_SELECT_CHANNEL, 8);
          vSave("eq_output_1");
        }
      }
      // The rack items of the unit and of one device of each other look (offline).
      bench::vSaveRackAndStrip(s.cCore, s.pcDevice, {511, 521, 525}, strPngDir, "corvel");
    }
    if (!strSystemFile.empty()) {
      // The system as the unit left it, with three more Corvel devices in
      // the rack, for the application's screenshot script.
      const char* apchNames[] = {"Delay Tower", "Front Fill", "Side Fill"};
      const ULONG32 aulTypes[] = {511, 525, 521};
      for (int k = 0; k < 3; ++k) s.cCore.pcCreateAndAddDevice(aulTypes[k], "")->vSetName(apchNames[k]);
      const bool bSaved = s.cCore.bSaveFile(std::wstring(strSystemFile.begin(), strSystemFile.end()));
      std::printf("%s %s\n", bSaved ? "saved" : "could not save", strSystemFile.c_str());
    }
    s.vStop();
  }

  {
    // The baseline: the Brumo panel's busiest page, online the same way.
    const unsigned short usUnit = usFreeUdpPort(), usDiscovery = usFreeUdpPort();
    CSimulatedBrumoUnit cUnit("127.0.0.3", usUnit, usDiscovery, 301, bench::cBrumoDemoMAC());
    cUnit.vEdit(bench::vBrumoDemoSettings);
    bench::SOnlinePanel s;
    const bool bOnline = s.bStart(cUnit, "127.0.0.3", usUnit, usDiscovery, 301, bench::cBrumoDemoMAC());
    std::printf("Brumo panel, online against the simulated unit: %s\n", bOnline ? "yes" : "NO (drawn offline)");
    cUnit.bSendMeterWords(bench::cBrumoDemoMeterWords(0.0));
    s.cPlatform.bDrainUntil([&] { return false; }, 30);
    s.pcPanel->vOnSize(kAll);
    s.vPress(BRUMO_VIEW_ROUTING);
    bench::sFullPaint(img, s.pcPanel, kAll, iRounds, "Brumo routing");
    bench::bMeterTick(img, s.cCore, s.pcPanel, iRounds, "Brumo routing", cBrumoMeterRef);
    s.vStop();
  }
  CBrumoDevice::sHooks() = CBrumoDevice::SHooks();
  CCorvelDevice::sHooks() = CCorvelDevice::SHooks();
  fnXPSetBackingScaleFactorSource(nullptr);
  pcXPSetImageLoader(nullptr);
  return 0;
}
