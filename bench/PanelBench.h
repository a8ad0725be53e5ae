#pragma once
// What the panel benchmarks share: a paint of a rectangle as the view does
// it, the full-paint rounds of a page, the meter tick (every meter of the
// page takes a new value and only the meters' rectangles are repainted), a
// system object's meter updates applied as the application does.
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "Core/Controls/BaseControl.h"
#include "Core/Controls/BaseControlPanel.h"
#include "Core/Core.h"
#include "VantorQt/QtGraphics.h"
#include "support/RecordingPlatform.h"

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
inline SRounds sFullPaint(QImage& img, CBaseControlPanel* pcPanel, const CXPRect& rcAll, int iRounds,
                          const char* pchLabel) {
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

}  // namespace bench
