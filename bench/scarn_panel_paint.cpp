// Paint times of the Scarn control panel (type 223: two inputs, four
// outputs) at 840 x 700 offscreen, online against a simulated Scarn unit on
// loopback, beside the Corvel panel's Inputs page online against its own
// simulated unit in the same run: a full paint of each view, and the meter
// tick of the Mixer view (every meter changes and only the meters'
// rectangles are repainted, as the view does for meter updates), beside the
// 16.7 ms of a 60 Hz frame. Figures are medians over the rounds, with the
// main thread's CPU time.
// Usage: bench_scarn_panel_paint [rounds=50] [--png DIR] [--save-system FILE.r5t] [--scale F]
// (DIR gets a picture of every view, the rack items and the system-monitor
// strip; FILE gets a system of Scarn devices, the first the demo unit's, for
// scripts/scarn_screens.sh; --scale: paint at F device pixels a unit)
#include <QApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchTiming.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "PanelBench.h"
#include "ScarnDemo.h"
#include "VantorQt/QtImageLoader.h"
#include "support/SimulatedUnit.h"

using namespace vantor_test;

namespace {

constexpr int kWidth = 840, kHeight = 700;
const CXPRect kAll(0, 0, kWidth, kHeight);

CParamRef cScarnMeterRef(CBaseControl* pc) {
  return bench::cMeterRefOf(pc, CScarnDevice::SCARN_OBJ_COMPRESSOR, CScarnDevice::SCARN_OBJ_INPUT_METER2,
                            CScarnDevice::SCARN_OBJ_DEQ, CScarnDevice::SCARN_OBJ_DEQ_METER);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const bench::SPanelBenchArgs sArgs = bench::sParsePanelBenchArgs(argc, argv);
  const int iRounds = sArgs.iRounds;
  const double dScale = sArgs.dScale;
  CQtImageLoader cLoader(VANTOR_RESOURCE_DIR);
  pcXPSetImageLoader(&cLoader);
  vRegisterScarnFamily();
  vRegisterScarnControlPanel();
  bench::vPrintLoad();
  if (dScale != 1.0) fnXPSetBackingScaleFactorSource([dScale] { return static_cast<float>(dScale); });
  QImage img(static_cast<int>(std::lround(kWidth * dScale)), static_cast<int>(std::lround(kHeight * dScale)),
             QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dScale);
  std::printf("%d x %d, scale %.1f, %d rounds\n", kWidth, kHeight, dScale, iRounds);

  {
    const unsigned short usUnit = usFreeUdpPort(), usDiscovery = usFreeUdpPort();
    bench::SOnlinePanel s;  // first: the simulated unit takes a new device's settings from its system object
    CSimulatedScarnUnit cUnit("127.0.0.2", usUnit, usDiscovery, bench::SCARN_DEMO_TYPE, bench::cScarnDemoMAC());
    cUnit.vEdit(bench::vScarnDemoSettings);
    const bool bOnline = s.bStart(cUnit, "127.0.0.2", usUnit, usDiscovery, bench::SCARN_DEMO_TYPE, bench::cScarnDemoMAC());
    std::printf("Scarn panel, online against the simulated unit: %s\n", bOnline ? "yes" : "NO (drawn offline)");
    auto vMeters = [&](double t) {
      cUnit.bSendMeterWords(bench::cScarnDemoMeterWords(t));
      s.cPlatform.bDrainUntil([&] { return false; }, 30);
    };
    vMeters(0.0);
    auto* pcPanel = static_cast<CScarnControlPanel*>(s.pcPanel);
    pcPanel->vOnSize(kAll);
    const char* apchViews[] = {"mixer", "eq", "deq"};
    for (ULONG32 ulView = 0; ulView < 3; ++ulView) {
      s.vPress(ulView);
      bench::sFullPaint(img, pcPanel, kAll, iRounds, (std::string("Scarn ") + apchViews[ulView]).c_str());
    }
    s.vPress(CScarnDevice::SCARN_PARAM_VIEW_MIXER);
    bench::vPaintPanel(img, pcPanel, kAll);
    const bool bOnly = bench::bMeterTick(img, s.cCore, pcPanel, iRounds, "Scarn mixer", cScarnMeterRef);
    std::printf("  every rectangle the tick asked for was a meter's own: %s\n", bOnly ? "yes" : "NO");

    if (!sArgs.strPngDir.empty()) {
      double t = 1.0;
      auto vSave = [&](const std::string& strName) {
        pcPanel->vInvalidateAll();
        vMeters(t += 0.7);
        bench::vSavePanelPicture(pcPanel, kWidth, kHeight, dScale, sArgs.strPngDir + "/scarn_" + strName + ".png");
      };
      s.vPress(CScarnDevice::SCARN_PARAM_VIEW_MIXER);
      vSave("mixer");
      s.vPress(CScarnDevice::SCARN_PARAM_VIEW_EQ, 0, 1, 0);
      vSave("eq");
      s.vPress(CScarnDevice::SCARN_PARAM_SELECT_CHANNEL, 2);
      vSave("eq_output_1");
      s.vPress(CScarnDevice::SCARN_PARAM_VIEW_DEQ, 0, 0, 0);
      s.vPress(CScarnDevice::SCARN_PARAM_SELECT_CHANNEL, 0);
      vSave("deq");
      s.vPress(CScarnDevice::SCARN_PARAM_SELECT_CHANNEL, 3);
      vSave("deq_output_2");
      s.vPress(CScarnDevice::SCARN_PARAM_VIEW_MIXER);
      // The rack items of the unit and of one device of each other look (offline).
      bench::vSaveRackAndStrip(s.cCore, s.pcDevice, {203, 205, 208, 234, 238}, sArgs.strPngDir, "scarn");
    }
    if (!sArgs.strSystemFile.empty()) {
      // The system as the unit left it, with three more Scarn devices in
      // the rack, for the application's screenshot script.
      const char* apchNames[] = {"Lobby", "Foyer", "Terrace"};
      const ULONG32 aulTypes[] = {208, 227, 238};
      for (int k = 0; k < 3; ++k) s.cCore.pcCreateAndAddDevice(aulTypes[k], "")->vSetName(apchNames[k]);
      const bool bSaved = s.cCore.bSaveFile(std::wstring(sArgs.strSystemFile.begin(), sArgs.strSystemFile.end()));
      std::printf("%s %s\n", bSaved ? "saved" : "could not save", sArgs.strSystemFile.c_str());
    }
    s.vStop();
  }

  // The baseline: the Corvel panel's Inputs page, online the same way.
  bench::vCorvelInputsBaseline(img, kAll, iRounds);
  CScarnDevice::sHooks() = CScarnDevice::SHooks();
  fnXPSetBackingScaleFactorSource(nullptr);
  pcXPSetImageLoader(nullptr);
  return 0;
}
