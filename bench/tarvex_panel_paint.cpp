// Paint times of the Tarvex control panel at 840 x 700 offscreen, online
// against a simulated Tarvex unit on loopback, beside the Corvel panel's
// Inputs page online against its own simulated unit in the same run: a full
// paint of each view, and the meter tick of the two strip views (every
// meter of the view changes, and only the meters' rectangles are repainted,
// as the view does for meter updates), beside the 16.7 ms of a 60 Hz frame.
// Figures are medians over the rounds, with the main thread's CPU time.
// Usage: bench_tarvex_panel_paint [rounds=50] [--png DIR] [--save-system FILE.r5t] [--scale F]
// (DIR gets a picture of every view, the rack item and the system-monitor
// strip; FILE gets a system of Tarvex devices, the first the demo unit's,
// for scripts/tarvex_screens.sh; --scale: paint at F device pixels a unit)
#include <QApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchTiming.h"
#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexParams.h"
#include "PanelBench.h"
#include "TarvexDemo.h"
#include "VantorQt/QtImageLoader.h"
#include "support/SimulatedUnit.h"

using namespace vantor_test;

namespace {

constexpr int kWidth = 840, kHeight = 700;
const CXPRect kAll(0, 0, kWidth, kHeight);

CParamRef cMeterRef(CBaseControl* pc) { return pc->cGetParamRef(); }

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const bench::SPanelBenchArgs sArgs = bench::sParsePanelBenchArgs(argc, argv);
  const int iRounds = sArgs.iRounds;
  const double dScale = sArgs.dScale;
  CQtImageLoader cLoader(VANTOR_RESOURCE_DIR);
  pcXPSetImageLoader(&cLoader);
  vRegisterTarvexFamily();
  vRegisterTarvexControlPanel();
  bench::vPrintLoad();
  if (dScale != 1.0) fnXPSetBackingScaleFactorSource([dScale] { return static_cast<float>(dScale); });
  QImage img(static_cast<int>(std::lround(kWidth * dScale)), static_cast<int>(std::lround(kHeight * dScale)),
             QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(dScale);
  std::printf("%d x %d, scale %.1f, %d rounds\n", kWidth, kHeight, dScale, iRounds);
  {
    const unsigned short usUnit = usFreeUdpPort(), usDiscovery = usFreeUdpPort();
    bench::SOnlinePanel s;  // first: the simulated unit takes a new device's settings from its system object
    bench::CDemoTarvexUnit cUnit("127.0.0.2", usUnit, usDiscovery, 502, bench::cTarvexDemoMAC());
    cUnit.vEdit(bench::vTarvexDemoSettings);
    const bool bOnline = s.bStart(cUnit, "127.0.0.2", usUnit, usDiscovery, 502, bench::cTarvexDemoMAC());
    std::printf("Tarvex panel, online against the simulated unit: %s\n", bOnline ? "yes" : "NO (drawn offline)");
    auto vMeters = [&](double t) {
      cUnit.bSendMeterWords(bench::cTarvexDemoMeterWords(t));
      s.cPlatform.bDrainUntil([&] { return false; }, 30);
    };
    vMeters(0.0);
    auto* pcPanel = static_cast<CTarvexControlPanel*>(s.pcPanel);
    pcPanel->vOnSize(kAll);
    const char* apchViews[TARVEX_PANEL_NUM_VIEWS] = {"outputs_1_8", "outputs_9_16", "eq",         "matrix",
                                                     "presets",     "system",       "all_outputs"};
    for (ULONG32 v = 0; v < TARVEX_PANEL_NUM_VIEWS; ++v) {
      s.vPress(v);
      bench::sFullPaint(img, pcPanel, kAll, iRounds, (std::string("Tarvex ") + apchViews[v]).c_str());
    }
    for (ULONG32 v : {TARVEX_VIEW_OUTPUTS_1_8, TARVEX_VIEW_OUTPUTS_9_16}) {
      s.vPress(v);
      bench::vPaintPanel(img, pcPanel, kAll);
      const bool bOnly =
          bench::bMeterTick(img, s.cCore, pcPanel, iRounds, (std::string("Tarvex ") + apchViews[v]).c_str(), cMeterRef);
      std::printf("  every rectangle the tick asked for was a meter's own: %s\n", bOnly ? "yes" : "NO");
    }
    if (!sArgs.strPngDir.empty()) {
      double t = 1.0;
      auto vSave = [&](const std::string& strName) {
        pcPanel->vInvalidateAll();
        vMeters(t += 0.7);
        bench::vSavePanelPicture(pcPanel, kWidth, kHeight, dScale, sArgs.strPngDir + "/tarvex_" + strName + ".png");
      };
      for (ULONG32 v = 0; v < TARVEX_PANEL_NUM_VIEWS; ++v) {
        s.vPress(v);
        vSave(apchViews[v]);
      }
      s.vPress(TARVEX_PARAM_SELECT_OUTPUT, 8);
      s.vPress(TARVEX_PARAM_VIEW_EQ);
      vSave("eq_output_9");
      bench::vSaveRackAndStrip(s.cCore, s.pcDevice, {502}, sArgs.strPngDir, "tarvex");
    }
    if (!sArgs.strSystemFile.empty()) {
      // The system as the unit left it, with two more Tarvex devices in the
      // rack, for the application's screenshot script.
      for (const char* pch : {"Delay Tower", "Side Fill"}) s.cCore.pcCreateAndAddDevice(502, "")->vSetName(pch);
      const bool bSaved =
          s.cCore.bSaveFile(std::wstring(sArgs.strSystemFile.begin(), sArgs.strSystemFile.end()));
      std::printf("%s %s\n", bSaved ? "saved" : "could not save", sArgs.strSystemFile.c_str());
    }
    s.vStop();
  }
  // The baseline: the Corvel panel's Inputs page, online the same way.
  bench::vCorvelInputsBaseline(img, kAll, iRounds);
  CTarvexDevice::sHooks() = CTarvexDevice::SHooks();
  fnXPSetBackingScaleFactorSource(nullptr);
  pcXPSetImageLoader(nullptr);
  return 0;
}
