// Paint times of the system panels at 1280 x 800 offscreen: a full paint of
// the sidebar and of the system monitor, and one meter tick of the system
// monitor (every device's meters rectangle repainted on its own, as the
// view does for the meter updates), beside a 60 Hz frame. Then the system
// monitor with 50, 250 and 1000 Karvo devices (online, levels lit): the
// strips shown, a full paint, and a meter tick (each device's rectangle
// looked up as the view does, each shown one repainted) against a baseline
// that paints the same pixels with the layout known (background brush, logo,
// the device's meters at its strip). Medians over the rounds, with the main
// thread's CPU time; tick and baseline run interleaved, and their ratio is
// reported per round (median, quartiles, range).
// Usage: bench_panels_paint [rounds=20] [--png DIR] [--karvo N]  (DIR gets a picture of each panel;
// --karvo N: only the system monitor of N Karvo devices, e.g. under callgrind)
#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "BenchTiming.h"
#include "Core/Controls/LinkingPanel.h"
#include "Core/Controls/SysMonPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Controls/SystemPanelFactory.h"
#include "Core/Core.h"
#include "Core/LinkObject.h"
#include "Core/RackObject.h"
#include "VantorQt/QtGraphics.h"
#include "VantorQt/QtImageLoader.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"

using namespace vantor_test;

namespace {

constexpr int kWidth = 1280, kHeight = 800;

using bench::dNowMs;

// One paint of the rectangle as the view paints it: clipped, then drawn.
void vPaint(QImage& img, CBaseControlPanel* pcPanel, const CXPRect& rc, bool bMeters) {
  QPainter cPainter(&img);
  CQtGraphicsContext cContext(&cPainter);
  cContext.vSaveState();
  cContext.vClipToRect(rc);
  if (bMeters)
    pcPanel->vDrawMetersQuartzMac(&cContext, rc);
  else
    pcPanel->vDrawQuartzMac(&cContext, rc);
  cContext.vRestoreState();
}

double dTimeFullPaint(CBaseControlPanel* pcPanel, int iRounds, QImage& img) {
  const double d0 = dNowMs();
  for (int i = 0; i < iRounds; ++i) vPaint(img, pcPanel, CXPRect(0, 0, kWidth, kHeight), false);
  return (dNowMs() - d0) / iRounds;
}

// Marks a device online, as a link that came up does, so that its meters light.
struct CDeviceOnline : CDevice {
  static void vSet(CDevice* pc) { (pc->*(&CDeviceOnline::m_bConnected)) = true; }
};

CXPRect rcShown(const CXPRect& rc) {
  CXPRect r;
  if (rc.bIsEmpty() || !bIntersectRect(r, rc, CXPRect(0, 0, kWidth, kHeight)) || r.bIsEmpty()) return CXPRect();
  return r;
}

// The system monitor of n Karvo devices in racks of 10.
void vRunKarvo(ULONG32 n, int iRounds) {
  CRecordingPlatform cPlatform;
  CSystemPanelFactory cFactory;
  CCore cCore(&cPlatform, &cFactory);
  const ULONG32 ulRacks = (n + 9) / 10;
  for (ULONG32 r = 1; r < ulRacks; ++r) {
    CParam c(CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_ADD_RACK, 0, 0), 1, PARAM_BOOL);
    std::vector<CXPRect> cRects;
    cCore.vSetParameter(&c, cRects, nullptr, true, false, true);
  }
  const ULONG32 aTypes[] = {201, 206, 204};  // 12, 10 and 12 channels
  for (ULONG32 i = 0; i < n; ++i) {
    auto* pc = static_cast<CKarvoDevice*>(cCore.pcCreateDevice(aTypes[i % 3], 0, ""));
    cCore.vAddDevice(pc, 0, false);
    pc->vSetName("Unit " + std::to_string(i + 1));
    cCore.pcGetRack(0)->bRemoveDevice(pc);
    cCore.pcGetRack(i / 10)->vAddDevice(pc);
    CDeviceOnline::vSet(pc);
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    for (ULONG32 c = 0; c < KARVO_NUM_CHANNELS; ++c) pc->m_cCurrentProcObjs.m_cLevelMeter[c].m_lLevel = -600 - 150 * LONG32(c + i % 7);
  }
  cPlatform.ulDrain();
  auto* pcSysMon = static_cast<CSysMonPanelImpl*>(cCore.pcGetSysMonPanel());
  pcSysMon->vOnSize(CXPRect(0, 0, kWidth, kHeight));
  QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  vPaint(img, pcSysMon, CXPRect(0, 0, kWidth, kHeight), false);  // warm-up

  // The layout, known up front for the baseline.
  struct SShown {
    CDevice* pcDevice;
    CXPRect rcStrip, rcMeters;
  };
  std::vector<SShown> vecShown;
  for (ULONG32 i = 0; i < cCore.ulGetNumDevices(); ++i) {
    CDevice* pc = cCore.pcGetDevice(i);
    const CXPRect rcStrip = pcSysMon->rcGetDeviceRect(i);
    const CXPRect rcMeters = pcSysMon->rcGetDeviceMeterRect(pc, false);
    if (!rcShown(rcMeters).bIsNull()) vecShown.push_back({pc, rcStrip, rcMeters});
  }

  // The tick as the view paints it: each device a meter update names (the
  // message carries the device) has its rectangle looked up, and each shown
  // one is clipped and repainted by the panel's meter-only drawing. Updates
  // come from the devices the monitor says it shows (asked by the
  // communications thread for every meter frame, before anything is posted).
  std::vector<CDevice*> vecUpdated;
  for (ULONG32 i = 0; i < cCore.ulGetNumDevices(); ++i)
    if (pcSysMon->bShowsDevice(cCore.pcGetDevice(i))) vecUpdated.push_back(cCore.pcGetDevice(i));
  const auto vTick = [&]() __attribute__((noinline)) {
    QPainter cPainter(&img);
    CQtGraphicsContext cContext(&cPainter);
    for (CDevice* pcDevice : vecUpdated) {
      const CXPRect rc = pcSysMon->rcGetDeviceMeterRect(pcDevice, false);
      if (rcShown(rc).bIsNull()) continue;
      cContext.vSaveState();
      cContext.vClipToRect(rc);
      pcSysMon->vDrawMetersQuartzMac(&cContext, rc);
      cContext.vRestoreState();
    }
  };
  CXPImage* pcLogo = pcSysMon->m_pcLogo;
  const auto vBase = [&]() __attribute__((noinline)) {
    QPainter cPainter(&img);
    CQtGraphicsContext cContext(&cPainter);
    QLinearGradient cGradient(0, 0, 0, kHeight);
    cGradient.setColorAt(0, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    cGradient.setColorAt(0.5, QColor::fromRgbF(0.35f, 0.35f, 0.35f));
    cGradient.setColorAt(1, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    const double dScale = pcLogo && pcLogo->GetWidth() > 0 ? static_cast<double>(kWidth / 5) / pcLogo->GetWidth() : 0;
    const LONG32 lHalfW = pcLogo ? static_cast<LONG32>(pcLogo->GetWidth() * dScale) : 0;
    const LONG32 lHalfH = pcLogo ? static_cast<LONG32>(pcLogo->GetHeight() * dScale) : 0;
    const CXPRect rcLogo(kWidth / 2 - lHalfW, kHeight / 2 - lHalfH, kWidth / 2 + lHalfW, kHeight / 2 + lHalfH);
    for (const SShown& s : vecShown) {
      cContext.vSaveState();
      cContext.vClipToRect(s.rcMeters);
      cPainter.fillRect(QRect(s.rcMeters.left, s.rcMeters.top, s.rcMeters.lGetWidth(), s.rcMeters.lGetHeight()), cGradient);
      CXPRect rcBoth;
      if (lHalfW > 0 && bIntersectRect(rcBoth, rcLogo, s.rcMeters) && !rcBoth.bIsEmpty()) pcLogo->vDrawWithAlpha(&cContext, rcLogo, 0.3f);
      s.pcDevice->ulDrawSystemMetersQuartzMac(&cContext, true, s.rcStrip);
      cContext.vRestoreState();
    }
  };
  // Tick and baseline interleaved, the order swapped every round, so that a
  // burst of load on the machine falls on both; the ratio is taken per round
  // and reported as its median and spread.
  bench::SRounds sFull, sTick, sBase;
  std::vector<double> vecRatioWall, vecRatioCpu;
  sFull.vRun(iRounds, [&](int) { vPaint(img, pcSysMon, CXPRect(0, 0, kWidth, kHeight), false); });
  for (int r = 0; r < iRounds; ++r) {
    if (r % 2) {
      sBase.vRun(1, [&](int) { vBase(); });
      sTick.vRun(1, [&](int) { vTick(); });
    } else {
      sTick.vRun(1, [&](int) { vTick(); });
      sBase.vRun(1, [&](int) { vBase(); });
    }
    vecRatioWall.push_back(sTick.vecWall.back() / std::max(1e-9, sBase.vecWall.back()));
    vecRatioCpu.push_back(sTick.vecCpu.back() / std::max(1e-9, sBase.vecCpu.back()));
  }
  const auto dQuantile = [](std::vector<double> vec, double q) {
    std::sort(vec.begin(), vec.end());
    return vec.empty() ? 0.0 : vec[static_cast<size_t>(q * static_cast<double>(vec.size() - 1) + 0.5)];
  };
  std::printf("system monitor, %u Karvo devices in %u racks: %zu strips shown, %zu devices post meters\n", n, ulRacks,
              vecShown.size(), vecUpdated.size());
  bench::vPrint("  full paint", sFull);
  bench::vPrint("  meter tick", sTick);
  bench::vPrint("  baseline, layout known", sBase);
  std::printf("  tick / baseline per round: wall median %.2f (quartiles %.2f .. %.2f, range %.2f .. %.2f), "
              "cpu median %.2f (quartiles %.2f .. %.2f)\n",
              bench::dMedian(vecRatioWall), dQuantile(vecRatioWall, 0.25), dQuantile(vecRatioWall, 0.75),
              dQuantile(vecRatioWall, 0), dQuantile(vecRatioWall, 1), bench::dMedian(vecRatioCpu),
              dQuantile(vecRatioCpu, 0.25), dQuantile(vecRatioCpu, 0.75));
}

void vSave(CBaseControlPanel* pcPanel, const std::string& strDir, const char* pchName, int iW, int iH) {
  QImage img(iW, iH, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  pcPanel->vOnSize(CXPRect(0, 0, iW, iH));
  vPaint(img, pcPanel, CXPRect(0, 0, iW, iH), false);
  img.save(QString::fromStdString(strDir + "/" + pchName + ".png"));
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  int iRounds = 20;
  std::string strPngDir;
  ULONG32 ulOnlyKarvo = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
      strPngDir = argv[++i];
    else if (!std::strcmp(argv[i], "--karvo") && i + 1 < argc)
      ulOnlyKarvo = static_cast<ULONG32>(std::max(1, std::atoi(argv[++i])));
    else
      iRounds = std::max(1, std::atoi(argv[i]));
  }

  CQtImageLoader cLoader(VANTOR_RESOURCE_DIR);
  pcXPSetImageLoader(&cLoader);
  bench::vPrintLoad();
  if (ulOnlyKarvo) {
    vRegisterKarvoFamily();
    vRunKarvo(ulOnlyKarvo, iRounds);
    pcXPSetImageLoader(nullptr);
    return 0;
  }
  {
    CFakeFamilyRegistration cFamily;
    CRecordingPlatform cPlatform;
    CSystemPanelFactory cFactory;
    CCore cCore(&cPlatform, &cFactory);
    // 250 devices in 25 racks of 10.
    for (int r = 1; r < 25; ++r) {
      CParam c(CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_ADD_RACK, 0, 0), 1, PARAM_BOOL);
      std::vector<CXPRect> cRects;
      cCore.vSetParameter(&c, cRects, nullptr, true, false, true);
    }
    const ULONG32 aTypes[] = {FAKE_TYPE_A, FAKE_TYPE_B, FAKE_TYPE_C};
    for (int i = 0; i < 250; ++i) {
      CDevice* pc = cCore.pcCreateDevice(aTypes[i % 3], 0, "");
      cCore.vAddDevice(pc, 0, false);
      pc->vSetName("Unit " + std::to_string(i + 1));
      cCore.pcGetRack(0)->bRemoveDevice(pc);
      cCore.pcGetRack(static_cast<ULONG32>(i / 10))->vAddDevice(pc);
    }
    cPlatform.ulDrain();

    CBaseControlPanel* pcSidebar = cCore.pcGetSidebar();
    CBaseControlPanel* pcSysMon = cCore.pcGetSysMonPanel();
    pcSidebar->vOnSize(CXPRect(0, 0, kWidth, kHeight));
    pcSysMon->vOnSize(CXPRect(0, 0, kWidth, kHeight));
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    vPaint(img, pcSidebar, CXPRect(0, 0, kWidth, kHeight), false);  // warm-up (fonts, images)
    vPaint(img, pcSysMon, CXPRect(0, 0, kWidth, kHeight), false);

    const double dSidebar = dTimeFullPaint(pcSidebar, iRounds, img);
    const double dSysMon = dTimeFullPaint(pcSysMon, iRounds, img);

    // A meter tick: every device reports new levels; each visible meters
    // rectangle is repainted on its own as a meter-only rectangle.
    double dArea = 0;
    ULONG32 ulRects = 0;
    const CXPRect rcView(0, 0, kWidth, kHeight);
    const double d0 = dNowMs();
    for (int k = 0; k < iRounds; ++k) {
      // One paint event over all the queued rectangles, as the view gets it.
      QPainter cPainter(&img);
      CQtGraphicsContext cContext(&cPainter);
      for (ULONG32 i = 0; i < cCore.ulGetNumDevices(); ++i) {
        const CXPRect rc = pcSysMon->rcGetDeviceMeterRect(cCore.pcGetDevice(i), false);
        CXPRect rcShown;
        if (rc.bIsEmpty() || !bIntersectRect(rcShown, rc, rcView) || rcShown.bIsEmpty()) continue;
        cContext.vSaveState();
        cContext.vClipToRect(rc);
        pcSysMon->vDrawMetersQuartzMac(&cContext, rc);
        cContext.vRestoreState();
        if (k == 0) {
          dArea += static_cast<double>(rcShown.lGetWidth()) * rcShown.lGetHeight();
          ++ulRects;
        }
      }
    }
    const double dTick = (dNowMs() - d0) / iRounds;

    const double dFrame = 1000.0 / 60.0;
    std::printf("panels at %d x %d, 250 devices in 25 racks, %d rounds\n", kWidth, kHeight, iRounds);
    std::printf("sidebar full paint        %8.3f ms  (%5.1f%% of a 60 Hz frame)\n", dSidebar, 100 * dSidebar / dFrame);
    std::printf("system monitor full paint %8.3f ms  (%5.1f%% of a 60 Hz frame)\n", dSysMon, 100 * dSysMon / dFrame);
    std::printf("meter tick (%u rects)     %8.3f ms  (%5.1f%% of a 60 Hz frame), area %.1f%% of the view\n", ulRects,
                dTick, 100 * dTick / dFrame, 100 * dArea / (static_cast<double>(kWidth) * kHeight));

    if (!strPngDir.empty()) {
      vSave(pcSidebar, strPngDir, "sidebar", 260, 800);
      vSave(pcSysMon, strPngDir, "sysmon", kWidth, kHeight);
      vSave(cCore.pcGetToolbar(), strPngDir, "toolbar", kWidth, 44);
      CParam cLink(CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_ADD_DEVICE_LINK, 0, 0), 1, PARAM_BOOL);
      std::vector<CXPRect> cRects;
      cCore.vSetParameter(&cLink, cRects, nullptr, true, false, true);
      cCore.pcGetLink(0)->vAddMember(CParamRef(cCore.pcGetDevice(0)->ulGetDeviceID(), 0, 0, 0, 0, 0));
      vSave(cCore.pcGetLinkingPanel(), strPngDir, "linking", 900, 600);
      vSave(cCore.pcGetSystemSnapshotPanel(), strPngDir, "snapshots", 900, 640);
      cPlatform.ulDrain();
    }
  }
  vRegisterKarvoFamily();
  for (ULONG32 n : {50u, 250u, 1000u}) vRunKarvo(n, iRounds);
  pcXPSetImageLoader(nullptr);
  return 0;
}
