#pragma once
// What the panel benchmarks share: a paint of a rectangle as the view does
// it, the full-paint rounds of a page, the meter tick (every meter of the
// page takes a new value and only the meters' rectangles are repainted), a
// system object's meter updates applied as the application does.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "Core/Controls/BaseControl.h"
#include "Core/Controls/BaseControlPanel.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Device.h"
#include "CorvelDemo.h"
#include "VantorQt/QtGraphics.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedCorvelUnit.h"
#include "support/SimulatedUnit.h"

namespace bench {

constexpr double kFrameMs = 1000.0 / 60.0;

// One paint of the rectangle as the view paints it: clipped, then drawn.
inline void vPaintPanel(QImage& img, CBaseControlPanel* pcPanel, const CXPRect& rc) {
  QPainter cPainter(&img);
  CQtGraphicsContext cContext(&cPainter);
  cContext.vSaveState();
  cContext.vClipToRect(rc);
  pcPanel->vDrawQuartzMac(&cContext, rc);
  cContext.vRestoreState();
}

// A warm-up paint (fonts, images, graph backgrounds), then the rounds of
// full paints, printed against a 60 Hz frame.
// --only TEXT: only full paints whose label holds TEXT run their rounds
// (one page under callgrind).
inline std::string& strOnlyLabel() {
  static std::string s_str;
  return s_str;
}

inline SRounds sFullPaint(QImage& img, CBaseControlPanel* pcPanel, const CXPRect& rcAll, int iRounds,
                          const char* pchLabel) {
  if (!strOnlyLabel().empty() && std::string(pchLabel).find(strOnlyLabel()) == std::string::npos) return SRounds();
  vPaintPanel(img, pcPanel, rcAll);
  SRounds s;
  s.vRun(iRounds, [&](int) { vPaintPanel(img, pcPanel, rcAll); });
  std::printf("full paint, %-18s median %7.3f ms (%.3f .. %.3f, %5.1f%% of a 60 Hz frame), main-thread cpu %7.3f ms\n",
              pchLabel, s.dWall(), s.dMin(), s.dMax(), 100 * s.dWall() / kFrameMs, s.dCpu());
  return s;
}

// The meter tick: each visible control of the panel's meter list takes a
// new level (fnMeterRef gives the reference its level comes on: a graph
// shows the level of its own meter object) through the system object, then
// each one's update rectangle is repainted on its own in one paint event.
// Prints the median and answers whether every repainted rectangle was a
// meter's own (the background skipped for each).
inline bool bMeterTick(QImage& img, CCore& cCore, CBaseControlPanel* pcPanel, int iRounds, const char* pchLabel,
                       const std::function<CParamRef(CBaseControl*)>& fnMeterRef) {
  std::vector<double> vecPaint, vecCpu;
  ULONG32 ulRects = 0;
  bool bOnlyMeters = true;
  for (int k = 0; k < iRounds; ++k) {
    std::vector<CXPRect> cRects;
    for (CBaseControl* pc : pcPanel->m_cMeterControls) {
      if (!pc->bIsVisible()) continue;
      CParam cLevel = CParam::cMakeGain(fnMeterRef(pc), -3000 + (k * 137 + static_cast<int>(cRects.size()) * 311) % 3000);
      std::vector<CXPRect> c;
      cCore.vSetMeterParameter(&cLevel, c, pcPanel, false);
      // A hidden twin (the other page's meter of the same level) answers
      // an empty rectangle.
      for (const CXPRect& rc : c)
        bOnlyMeters &= rc.bIsEmpty() || rc == pc->rcGetRect() || rc == pc->rcGetUpdateRect();
      cRects.push_back(pc->rcGetUpdateRect());
    }
    const double d0 = dNowMs(), dC0 = dThreadCpuMs();
    {
      QPainter cPainter(&img);
      CQtGraphicsContext cContext(&cPainter);
      for (const CXPRect& rc : cRects) {
        cContext.vSaveState();
        cContext.vClipToRect(rc);
        pcPanel->vDrawQuartzMac(&cContext, rc);
        cContext.vRestoreState();
      }
    }
    vecPaint.push_back(dNowMs() - d0);
    vecCpu.push_back(dThreadCpuMs() - dC0);
    ulRects = static_cast<ULONG32>(cRects.size());
  }
  const double dTick = dMedian(vecPaint);
  std::printf("meter tick, %-18s median %7.3f ms (%5.1f%% of a 60 Hz frame), main-thread cpu %7.3f ms, %u meter rectangles\n",
              pchLabel, dTick, 100 * dTick / kFrameMs, dMedian(vecCpu), ulRects);
  return bOnlyMeters;
}

// The reference a meter-list control takes its level on: a graph in the
// list shows the level of its meter object (the compressor's or the DEQ
// band's), a meter its own.
inline CParamRef cMeterRefOf(CBaseControl* pc, ULONG32 ulCompressor, ULONG32 ulCompressorMeter, ULONG32 ulDEQ,
                             ULONG32 ulDEQMeter) {
  const CParamRef c = pc->cGetParamRef();
  if (c.ulGetObject() == ulCompressor) return CParamRef(c.ulGetDeviceID(), c.ulGetChannel(), ulCompressorMeter, 0);
  if (c.ulGetObject() == ulDEQ) return CParamRef(c.ulGetDeviceID(), c.ulGetChannel(), ulDEQMeter, 0);
  return c;
}

// A picture of the whole panel, w x h units at dScale pixels a unit.
inline void vSavePanelPicture(CBaseControlPanel* pcPanel, int w, int h, double dScale, const std::string& strPath) {
  QImage cShot(static_cast<int>(w * dScale + 0.5), static_cast<int>(h * dScale + 0.5), QImage::Format_ARGB32_Premultiplied);
  cShot.setDevicePixelRatio(dScale);
  cShot.fill(Qt::black);
  vPaintPanel(cShot, pcPanel, CXPRect(0, 0, w, h));
  cShot.save(QString::fromStdString(strPath));
  std::printf("wrote %s\n", strPath.c_str());
}

// Meter updates applied as the application's handler does.
inline void vApplyMeterUpdates(vantor_test::CRecordingPlatform& cPlatform, CCore& cCore) {
  cPlatform.m_fnOnMessage = [&cCore](const vantor_test::SCoreMessage& s) {
    if (s.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
    for (CParam* pc : *reinterpret_cast<CParamList*>(s.ulData1)) {
      std::vector<CXPRect> cRects;
      cCore.vSetMeterParameter(pc, cRects, nullptr, false);
    }
  };
}

// A system object online against one simulated unit at the address.
struct SOnlinePanel {
  vantor_test::CRecordingPlatform cPlatform;
  CCore cCore{&cPlatform};
  CDevice* pcDevice = nullptr;
  CBaseControlPanel* pcPanel = nullptr;

  template <class TUnit>
  bool bStart(TUnit& cUnit, const char* pchAddress, unsigned short usUnit, unsigned short usDiscovery, ULONG32 ulType,
              const std::vector<UCHAR>& cMAC) {
    cCore.vSetCommsSettings(
        vantor_test::cLoopbackCommsSettings({pchAddress}, usDiscovery, vantor_test::usFreeUdpPort(), usUnit, 10));
    vApplyMeterUpdates(cPlatform, cCore);
    pcDevice = cCore.pcCreateAndAddDevice(ulType, pchAddress);
    pcDevice->vSetMACAddress(CXPMACAddress(cMAC[0], cMAC[1], cMAC[2], cMAC[3], cMAC[4], cMAC[5]));
    pcDevice->vSetName("Stage Left");
    pcPanel = pcDevice->pcGetControlPanel();
    cCore.ulAddOpenPanel(pcPanel);
    cCore.cGetAppPrefsRef().m_ulGoOnlineDefault = 0;
    cCore.vSetOnline(true);
    (void)cUnit;
    return cPlatform.bDrainUntil(
        [&] {
          std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
          return pcDevice->bIsConnected() && !pcDevice->sGetPresetTransfer().bBusy && pcDevice->ulGetQueueLength() == 0;
        },
        10000);
  }
  // A page, view or channel chosen as the panel's buttons do: through the
  // device's parameters.
  void vPress(ULONG32 ulParameter, ULONG32 ulObject = 0, ULONG32 ulIndex = 0, ULONG32 ulSub = 0) {
    CParam c(CParamRef(pcDevice->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, ulObject, ulParameter, ulIndex, ulSub), 1u,
             PARAM_BOOL);
    std::vector<CXPRect> cRects;
    cCore.vSetParameter(&c, cRects, pcPanel, true, false, true);
  }
  void vStop() {
    cCore.vRemoveOpenPanel(pcPanel);
    cCore.vSetOnline(false);
    cPlatform.ulDrain();
  }
};

// Pictures of a family's outside looks: pcUnit's system-monitor strip
// (DIR/<family>_sysmon_strip.png) and the rack items of pcUnit and of one
// offline device of each type (DIR/<family>_rack.png).
inline void vSaveRackAndStrip(CCore& cCore, CDevice* pcUnit, const std::vector<ULONG32>& vecTypes,
                              const std::string& strDir, const std::string& strFamily) {
  const int iStrip = static_cast<int>(pcUnit->ulDrawSystemMetersQuartzMac(nullptr, false, CXPRect())) + 20;
  QImage cStrip(iStrip, 150, QImage::Format_ARGB32_Premultiplied);
  cStrip.fill(QColor(40, 40, 40));
  {
    QPainter cPainter(&cStrip);
    CQtGraphicsContext cContext(&cPainter);
    pcUnit->ulDrawSystemMetersQuartzMac(&cContext, false, CXPRect(5, 5, 5, 5));
  }
  cStrip.save(QString::fromStdString(strDir + "/" + strFamily + "_sysmon_strip.png"));
  const LONG32 n = static_cast<LONG32>(vecTypes.size());
  QImage cRack(300, 40 * (n + 1), QImage::Format_ARGB32_Premultiplied);
  cRack.fill(Qt::black);
  {
    QPainter cPainter(&cRack);
    CQtGraphicsContext cContext(&cPainter);
    CXPRect rc(0, 0, 300, 40);
    pcUnit->ulDrawRackDeviceQuartzMac(&cContext, &rc);
    for (LONG32 k = 0; k < n; ++k) {
      CDevice* pc = cCore.pcCreateDevice(vecTypes[static_cast<size_t>(k)], 0, "");
      pc->vSetName("Delay Tower " + std::to_string(k + 1));
      CXPRect rcItem(0, 40 * (k + 1), 300, 40 * (k + 2));
      pc->ulDrawRackDeviceQuartzMac(&cContext, &rcItem);
      CDevice::vDestroy(pc);
    }
  }
  cRack.save(QString::fromStdString(strDir + "/" + strFamily + "_rack.png"));
  std::printf("wrote %s/%s_sysmon_strip.png and %s_rack.png\n", strDir.c_str(), strFamily.c_str(), strFamily.c_str());
}

// The family panel benches' baseline in the same run, so that a loaded
// machine shows in it too: the Corvel panel's Inputs page at rcAll, online
// against its own simulated unit on 127.0.0.3, its full paint and its meter
// tick. Registers the Corvel family and panel; their hooks are cleared after.
inline void vCorvelInputsBaseline(QImage& img, const CXPRect& rcAll, int iRounds) {
  vRegisterCorvelFamily();
  vRegisterCorvelControlPanel();
  {
    const unsigned short usUnit = vantor_test::usFreeUdpPort(), usDiscovery = vantor_test::usFreeUdpPort();
    SOnlinePanel s;  // first: the simulated unit takes a new device's settings from its system object
    vantor_test::CSimulatedCorvelUnit cUnit("127.0.0.3", usUnit, usDiscovery, 501, cCorvelDemoMAC());
    cUnit.vEdit(vCorvelDemoSettings);
    const bool bOnline = s.bStart(cUnit, "127.0.0.3", usUnit, usDiscovery, 501, cCorvelDemoMAC());
    std::printf("Corvel panel (baseline), online against the simulated unit: %s\n", bOnline ? "yes" : "NO (drawn offline)");
    cUnit.bSendMeterWords(cCorvelDemoMeterWords(0.0));
    s.cPlatform.bDrainUntil([] { return false; }, 30);
    s.pcPanel->vOnSize(rcAll);
    s.vPress(CORVEL_VIEW_INPUTS);
    sFullPaint(img, s.pcPanel, rcAll, iRounds, "Corvel inputs");
    bMeterTick(img, s.cCore, s.pcPanel, iRounds, "Corvel inputs", [](CBaseControl* pc) {
      return cMeterRefOf(pc, CORVEL_OBJ_COMPRESSOR, CORVEL_OBJ_INPUT_METER2, CORVEL_OBJ_DEQ, CORVEL_OBJ_DEQ_METER);
    });
    s.vStop();
  }
  CCorvelDevice::sHooks() = CCorvelDevice::SHooks();
}

// The arguments of the family panel benches: [rounds=50] [--png DIR]
// [--save-system FILE.r5t] [--scale F] [--only TEXT].
struct SPanelBenchArgs {
  int iRounds = 50;
  std::string strPngDir, strSystemFile;
  double dScale = 1.0;
};
inline SPanelBenchArgs sParsePanelBenchArgs(int argc, char** argv) {
  SPanelBenchArgs s;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
      s.strPngDir = argv[++i];
    else if (!std::strcmp(argv[i], "--save-system") && i + 1 < argc)
      s.strSystemFile = argv[++i];
    else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc)
      s.dScale = std::max(0.5, std::atof(argv[++i]));
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
      strOnlyLabel() = argv[++i];
    else
      s.iRounds = std::max(1, std::atoi(argv[i]));
  }
  return s;
}

}  // namespace bench
