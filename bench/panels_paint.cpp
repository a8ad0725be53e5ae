// Paint times of the system panels at 1280 x 800 offscreen: a full paint of
// the sidebar and of the system monitor, and one meter tick of the system
// monitor (every device's meters rectangle repainted on its own, as the
// view does for the meter updates), beside a 60 Hz frame.
// Usage: bench_panels_paint [rounds=20] [--png DIR]  (DIR gets a picture of each panel)
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Core/Controls/LinkingPanel.h"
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

double dNowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
      strPngDir = argv[++i];
    else
      iRounds = std::max(1, std::atoi(argv[i]));
  }

  CQtImageLoader cLoader(VANTOR_RESOURCE_DIR);
  pcXPSetImageLoader(&cLoader);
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
  pcXPSetImageLoader(nullptr);
  return 0;
}
