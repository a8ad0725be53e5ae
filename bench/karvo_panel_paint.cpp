// Paint times of a 12-channel Karvo control panel at 840 x 700 offscreen,
// online against a simulated Karvo unit on loopback: a full paint of each
// page, and a meter tick (every meter of the page changes, and only the
// meters' rectangles are repainted, as the view does for meter updates),
// beside the 16.7 ms of a 60 Hz frame.
// First, the memory a Karvo device costs with its panel as the application
// builds it, and without a panel: the heap growth (and the resident-set
// growth) over 250 devices created and added as a file load does. Paint
// figures are medians over the rounds, with the main thread's CPU time.
// Usage: bench_karvo_panel_paint [rounds=50] [--profile] [--png DIR] [--save-system FILE.r5t]
//        [--scale F] [--straight] [--only TEXT]
// (--profile: the main and Monitor pages' full paints by kind of control; DIR gets one
// picture per page; --scale: paint at F device pixels a unit, as on a
// high-resolution screen; --straight: knobs and faders paint without their
// layer images, to compare pictures)
#include <malloc.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "BenchTiming.h"
#include "PanelBench.h"
#include "Core/Controls/FaderControl.h"
#include "Core/Controls/GraphImage.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "VantorQt/QtGraphics.h"
#include "VantorQt/QtImageLoader.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedKarvoUnit.h"
#include "support/SimulatedUnit.h"

using namespace vantor_test;

namespace {

constexpr int kWidth = 840, kHeight = 700;

using bench::dNowMs;

double dHeapMB() {
  const struct mallinfo2 s = mallinfo2();
  return static_cast<double>(s.uordblks + s.hblkhd) / (1024.0 * 1024.0);
}

double dResidentMB() {
  long lPages = 0, lResident = 0;
  if (FILE* pf = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(pf, "%ld %ld", &lPages, &lResident) != 2) lResident = 0;
    std::fclose(pf);
  }
  return static_cast<double>(lResident) * 4096.0 / (1024.0 * 1024.0);
}

// Heap and resident growth per device over n Karvo devices added to a system.
void vMeasureMemory(ULONG32 n, const char* pchLabel) {
  CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform);
  malloc_trim(0);
  const double dHeap0 = dHeapMB(), dRss0 = dResidentMB();
  for (ULONG32 i = 0; i < n; ++i) {
    CDevice* pc = cCore.pcCreateDevice(i % 2 ? 206 : 201, 0, "");
    cCore.vAddDevice(pc, 0, false);
  }
  cPlatform.ulDrain();
  const double dHeap = dHeapMB() - dHeap0, dRss = dResidentMB() - dRss0;
  std::printf("memory per Karvo device, %-14s %6.3f MB heap, %6.3f MB resident (over %u devices)\n", pchLabel,
              dHeap / n, dRss / n, n);
}

using bench::vPaintPanel;
constexpr auto vPaint = [](QImage& img, CBaseControlPanel* pc, const CXPRect& rc) { vPaintPanel(img, pc, rc); };

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (const char* pch = std::getenv("BENCH_POOL_THREADS")) QThreadPool::globalInstance()->setMaxThreadCount(std::atoi(pch));
  int iRounds = 50;
  std::string strPngDir;
  bool bProfile = false, bStraight = false;
  double dScale = 1.0;
  std::string strSystemFile;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--profile"))
      bProfile = true;
    else if (!std::strcmp(argv[i], "--save-system") && i + 1 < argc)
      strSystemFile = argv[++i];
    else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
      strPngDir = argv[++i];
    else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
      dScale = std::max(0.5, std::atof(argv[++i]));
    else if (!std::strcmp(argv[i], "--straight"))
      bStraight = true;
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
      bench::strOnlyLabel() = argv[++i];
    else
      iRounds = std::max(1, std::atoi(argv[i]));
  }

  CQtImageLoader cLoader(VANTOR_RESOURCE_DIR);
  pcXPSetImageLoader(&cLoader);
  vRegisterKarvoFamily();
  bench::vPrintLoad();
  vMeasureMemory(250, "without panel");
  vRegisterKarvoControlPanel();
  vMeasureMemory(250, "with its panel");
  {
    CRecordingPlatform cPlatform;
    const unsigned short usUnit = usFreeUdpPort(), usDiscovery = usFreeUdpPort(), usLocal = usFreeUdpPort();
    CSimulatedKarvoUnit cUnit("127.0.0.2", usUnit, usDiscovery, 201,
                              std::vector<UCHAR>{0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07});
    cUnit.vEdit(vKarvoDemoSettings);
    CCore cCore(&cPlatform);
    cCore.vSetCommsSettings(cLoopbackCommsSettings({"127.0.0.2"}, usDiscovery, usLocal, usUnit, 10));
    bench::vApplyMeterUpdates(cPlatform, cCore);
    CKarvoDevice* pcDevice = static_cast<CKarvoDevice*>(cCore.pcCreateAndAddDevice(201, "127.0.0.2"));
    pcDevice->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07));
    pcDevice->vSetName("Stage Left");
    auto* pcPanel = static_cast<CKarvoControlPanel*>(pcDevice->m_pcControlPanel);
    cCore.ulAddOpenPanel(pcPanel);
    cCore.cGetAppPrefsRef().m_ulGoOnlineDefault = 0;
    cCore.vSetOnline(true);
    const bool bOnline = cPlatform.bDrainUntil(
        [&] {
          std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
          return pcDevice->bIsConnected() && !pcDevice->sGetPresetTransfer().bBusy && pcDevice->ulGetQueueLength() == 0;
        },
        10000);
    std::printf("online against the simulated unit: %s\n", bOnline ? "yes" : "NO (drawn offline)");
    auto vMeters = [&](double t) {
      cUnit.bSendMeterWords(cKarvoDemoMeterWords(t));
      cPlatform.bDrainUntil([&] { return false; }, 30);
    };
    vMeters(0.0);
    // Pages, views and channels are chosen as the panel's buttons do: through
    // the device's parameters.
    auto vPress = [&](ULONG32 ulParameter, ULONG32 ulObject = 0, ULONG32 ulIndex = 0, ULONG32 ulSub = 0) {
      CParam c(CParamRef(pcDevice->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, ulObject, ulParameter, ulIndex, ulSub), 1u,
               PARAM_BOOL);
      std::vector<CXPRect> cRects;
      cCore.vSetParameter(&c, cRects, pcPanel, true, false, true);
    };

    pcPanel->vOnSize(CXPRect(0, 0, kWidth, kHeight));
    for (CBaseControl* pc : pcPanel->m_cControls) {
      if (auto* pcKnob = dynamic_cast<CKnobControl*>(pc)) pcKnob->m_bCacheLayers = !bStraight;
      if (auto* pcFader = dynamic_cast<CFaderControl*>(pc)) pcFader->m_bCacheLayers = !bStraight;
    }
    if (dScale != 1.0) fnXPSetBackingScaleFactorSource([dScale] { return static_cast<float>(dScale); });
    const int iPixelsW = static_cast<int>(std::lround(kWidth * dScale)), iPixelsH = static_cast<int>(std::lround(kHeight * dScale));
    QImage img(iPixelsW, iPixelsH, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dScale);
    std::printf("Karvo panel, 12 channels, %d x %d, %d rounds\n", kWidth, kHeight, iRounds);
    const char* apchPages[6] = {"main", "eq", "deq", "presets", "system", "monitor"};
    for (ULONG32 ulPage = 0; ulPage < 6; ++ulPage) {
      vPress(ulPage);
      bench::sFullPaint(img, pcPanel, CXPRect(0, 0, kWidth, kHeight), iRounds, (std::string("page ") + apchPages[ulPage]).c_str());
    }

    // Where a full paint of the main page goes: the background, then each
    // kind of control (with --profile).
    for (ULONG32 ulProfilePage : {0u, 5u}) {
      if (!bProfile) break;
      vPress(ulProfilePage);
      vPaint(img, pcPanel, CXPRect(0, 0, kWidth, kHeight));  // the page's images built
      std::printf("  page %s:\n", apchPages[ulProfilePage]);
      std::map<std::string, std::pair<double, int>> cByClass;
      double dBackground = 0;
      for (int k = 0; k < iRounds; ++k) {
        QPainter cPainter(&img);
        CQtGraphicsContext cContext(&cPainter);
        const CXPRect rcAll(0, 0, kWidth, kHeight);
        double d0 = dNowMs();
        pcPanel->vDrawBackgroundQuartzMac(&cContext, rcAll);
        dBackground += dNowMs() - d0;
        for (CBaseControl* pc : pcPanel->m_cControls) {
          if (!pc->bIsVisible()) continue;
          d0 = dNowMs();
          pc->vDrawQuartzMac(&cContext, rcAll);
          auto& s = cByClass[pc->strGetClassName().strRef()];
          s.first += dNowMs() - d0;
          if (k == 0) ++s.second;
        }
      }
      std::printf("  background %7.3f ms\n", dBackground / iRounds);
      if (ulProfilePage == 0) {
        QPainter cPainter(&img);
        CQtGraphicsContext cContext(&cPainter);
        auto vTime = [&](const char* pch, const std::function<void()>& fn) {
          const double d0 = dNowMs();
          for (int k = 0; k < 200; ++k) fn();
          std::printf("  one %-36s %7.4f ms\n", pch, (dNowMs() - d0) / 200);
        };
        vTime("full fill 840x700", [&] { cContext.vSetFillColour(0.5, 0.5, 0.5, 1); cContext.vFillRect(0, 0, 840, 700); });
        vTime("box 60x624 alpha", [&] { vFillRoundedRectRGBA(&cContext, CXPRect(289, 70, 351, 694), 5, 0.8f, 0.8f, 0.8f, 0.5f); });
        vTime("stroke frame 60x624", [&] { vStrokeRoundedRectColour(&cContext, CXPRect(9, 70, 71, 694), 5, 1, CXPColour(255, 255, 255, 255)); });
        vTime("text 8", [&] { vDrawText(&cContext, CXPRect(9, 70, 71, 80), "Helvetica", 8, "Threshold", 0x22, CXPColour(255, 255, 255, 255)); });
      }
      for (const auto& [str, s] : cByClass)
        std::printf("  %-24s x%-4d %7.3f ms\n", str.c_str(), s.second, s.first / iRounds);
    }

    // The meter tick on the main and Monitor pages: every meter of the page
    // takes a new value, then each visible meter's rectangle is repainted on
    // its own (its background skipped) in one paint event.
    for (ULONG32 ulPage : {0u, 5u}) {
      vPress(ulPage);
      vPaint(img, pcPanel, CXPRect(0, 0, kWidth, kHeight));
      bench::bMeterTick(img, cCore, pcPanel, iRounds, (std::string("page ") + apchPages[ulPage]).c_str(),
                        [](CBaseControl* pc) {
                          return bench::cMeterRefOf(pc, KARVO_OBJ_COMPRESSOR, KARVO_OBJ_COMPRESSOR_METER, KARVO_OBJ_DEQ,
                                                    KARVO_OBJ_DEQ_METER);
                        });
    }

    if (!strPngDir.empty()) {
      double t = 1.0;
      auto vSave = [&](const char* pchName) {
        pcPanel->vInvalidateAll();
        vMeters(t += 0.7);
        bench::vSavePanelPicture(pcPanel, kWidth, kHeight, dScale, strPngDir + "/karvo_" + pchName + ".png");
      };
      vPress(KARVO_PARAM_VIEW_ROUTING);
      vSave("main_routing");
      vPress(KARVO_PARAM_VIEW_LIMITERS);
      vSave("main_limiters");
      vPress(KARVO_PARAM_PAGE_EQ, 0, 1, 0);  // input A's EQ button
      vSave("eq_input_a");
      vPress(KARVO_PARAM_CHANNEL_SELECT, 4);  // output 1's channel-select button
      vSave("eq_output_1");
      vPress(KARVO_PARAM_PAGE_DEQ);
      vSave("deq_output_1");
      vPress(KARVO_PARAM_PAGE_PRESETS);
      vSave("presets");
      vPress(KARVO_PARAM_PAGE_SYSTEM);
      vSave("system");
      vPress(KARVO_PARAM_PAGE_MONITOR);
      vSave("monitor");
      // The system monitor strip and the rack front panel of the same unit.
      QImage cStrip(220, 150, QImage::Format_ARGB32_Premultiplied);
      cStrip.fill(QColor(40, 40, 40));
      {
        QPainter cPainter(&cStrip);
        CQtGraphicsContext cContext(&cPainter);
        pcDevice->ulDrawSystemMetersQuartzMac(&cContext, false, CXPRect(5, 5, 5, 5));
      }
      cStrip.save(QString::fromStdString(strPngDir + "/karvo_sysmon_strip.png"));
      QImage cRack(300, 40, QImage::Format_ARGB32_Premultiplied);
      cRack.fill(Qt::black);
      {
        QPainter cPainter(&cRack);
        CQtGraphicsContext cContext(&cPainter);
        CXPRect rc(0, 0, 300, 40);
        pcDevice->ulDrawRackDeviceQuartzMac(&cContext, &rc);
      }
      cRack.save(QString::fromStdString(strPngDir + "/karvo_rack.png"));
      std::printf("wrote %s/karvo_sysmon_strip.png and karvo_rack.png\n", strPngDir.c_str());
    }
    if (!strSystemFile.empty()) {
      // The system as the unit left it, for the application's screenshot script.
      const bool bSaved = cCore.bSaveFile(std::wstring(strSystemFile.begin(), strSystemFile.end()));
      std::printf("%s %s\n", bSaved ? "saved" : "could not save", strSystemFile.c_str());
    }
    cCore.vRemoveOpenPanel(pcPanel);
    cCore.vSetOnline(false);
    cPlatform.ulDrain();
  }
  {
    // The baseline: the Corvel panel's Inputs page, online the same way.
    QImage img(static_cast<int>(std::lround(kWidth * dScale)), static_cast<int>(std::lround(kHeight * dScale)),
               QImage::Format_ARGB32_Premultiplied);
    bench::vCorvelInputsBaseline(img, CXPRect(0, 0, kWidth, kHeight), iRounds);
  }
  CKarvoDevice::sHooks() = CKarvoDevice::SHooks();
  fnXPSetBackingScaleFactorSource(nullptr);
  pcXPSetImageLoader(nullptr);
  return 0;
}
