// Redraw of the EQ graphs while a band is dragged: a parametric graph 800
// units wide with every band active, the graphic EQ graph and a dynamic EQ
// graph of eight bands with their live areas, 800 wide, each drawn with
// QPainter into an image as a view would. Prints milliseconds per redraw
// (curve re-evaluation and repaint; medians and the 95th percentile) beside
// the 16.7 ms of a 60 Hz frame, at one and two pixels per unit.
// Usage: bench_eq_graph_redraw [redraws=400]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/GEQControl.h"
#include "Core/Controls/GraphImage.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Core.h"
#include "Core/ProcObjs/DEQObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GEQObj.h"
#include "VantorQt/QtGraphics.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"

using namespace vantor_test;

namespace {

double dNowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class CBenchPanel : public CBaseControlPanel {
 public:
  using CBaseControlPanel::CBaseControlPanel;
  CXPString strGetPanelName() override { return "Bench"; }
};

struct STimes {
  double dCurveMs;   // median
  double dRedrawMs;  // median
  double dRedrawP95Ms;
};

double dPercentile(std::vector<double> vec, double dFraction) {
  std::sort(vec.begin(), vec.end());
  return vec[static_cast<size_t>(dFraction * (vec.size() - 1))];
}

// Each round: one band changes (as a drag writes it); the re-evaluation of
// its curve and the sums is timed alone, then a whole repaint (which
// evaluates it again, as after a real change, and strokes and blits
// everything). Medians, so that other work on the machine counts little.
template <class TGraph, class TMove>
STimes sMeasure(TGraph& cGraph, float fScale, int iRounds, TMove fnMove) {
  fnXPSetBackingScaleFactorSource([fScale] { return fScale; });
  const CXPRect& rc = cGraph.m_rcControl;
  QImage cImage(static_cast<int>(rc.right * fScale), static_cast<int>(rc.bottom * fScale),
                QImage::Format_ARGB32_Premultiplied);
  auto vPaint = [&] {
    QPainter cPainter(&cImage);
    cPainter.scale(fScale, fScale);
    CQtGraphicsContext cContext(&cPainter);
    cGraph.vDrawQuartzMac(&cContext, rc);
  };
  cGraph.m_rcImage = CXPRect();  // the background is built once, before timing
  vPaint();
  std::vector<double> vecCurve, vecRedraw;
  for (int i = 0; i < iRounds; ++i) {
    fnMove(i);
    const double d0 = dNowMs();
    cGraph.vInvalidateCurve(1);
    if constexpr (std::is_same_v<TGraph, CPEQControl>)
      cGraph.vUpdateCurves();
    else if constexpr (std::is_same_v<TGraph, CDEQControl>)
      cGraph.m_cCurveData[1]->vCalculate(SCurveAxis::cMake(cGraph.m_ulMinFreq, cGraph.m_ulMaxFreq,
                                                           cGraph.m_rcGraph.lGetWidth(), cGraph.m_rcGraph.lGetWidth() + 1));
    else
      cGraph.bCalcCurves();
    vecCurve.push_back(dNowMs() - d0);
    cGraph.vInvalidateCurve(1);  // the repaint evaluates again, as a real redraw does
    const double d1 = dNowMs();
    vPaint();
    vecRedraw.push_back(dNowMs() - d1);
  }
  return {dPercentile(vecCurve, 0.5), dPercentile(vecRedraw, 0.5), dPercentile(vecRedraw, 0.95)};
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const int iRounds = argc > 1 ? std::atoi(argv[1]) : 400;

  CFakeFamilyRegistration cFamily;
  CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform, nullptr);
  CDevice* pcDevice = cCore.pcCreateDevice(FAKE_TYPE_A, 0, "");
  cCore.vAddDevice(pcDevice, 0, false);
  CBenchPanel cPanel(&cCore);

  // 16 bands of every EQ kind with gains, plus a high-pass and a low-pass.
  std::vector<std::unique_ptr<CFilterObj>> vecFilters;
  const ULONG32 aulTypes[] = {0, 1, 2, 0, 5, 0, 7, 6, 0, 8, 0, 3, 0, 4, 0, 0};
  for (int i = 0; i < 16; ++i) {
    auto pc = std::make_unique<CFilterObj>();
    pc->m_ulType = aulTypes[i];
    pc->m_ulFrequency = static_cast<ULONG32>(3000 * std::pow(1.5, i));
    pc->m_lGain = (i % 2 ? -1 : 1) * (300 + 50 * i);
    pc->m_ulQ = pc->m_ulType == 6 ? 90 : 140;
    pc->m_ucBypass = 0;
    pc->m_ucLock = 0;
    vecFilters.push_back(std::move(pc));
  }
  for (ULONG32 ulType : {109u, 209u}) {
    auto pc = std::make_unique<CFilterObj>();
    pc->m_ulType = ulType;
    pc->m_ulFrequency = ulType == 109 ? 4000 : 1800000;
    pc->m_lGain = 0;
    pc->m_ulQ = 100;
    pc->m_ucBypass = 0;
    pc->m_ucLock = 0;
    vecFilters.push_back(std::move(pc));
  }
  CPEQControl cPEQ(&cPanel, CXPRect(), CParamRef(pcDevice->ulGetDeviceID(), 0, 3, 99, 0, 0), 0);
  cPEQ.vSetRect(CXPRect(0, 0, 880, 360));  // graph area 800 units wide
  cPEQ.m_bShowPhase = true;
  cPEQ.m_lSelectedBand = 1;
  for (auto& pc : vecFilters) cPEQ.vAddFilter(pc.get());

  CGEQObj cGEQObj;
  for (int i = 0; i < static_cast<int>(GEQ_NUM_BANDS); ++i) cGEQObj.m_alBandGain[i] = (i % 7 - 3) * 300;
  CGEQControl cGEQ(&cPanel, CXPRect(), CParamRef(pcDevice->ulGetDeviceID(), 0, 11, 0, 0, 0), 0);
  cGEQ.vSetRect(CXPRect(0, 0, 850, 340));  // graph area 800 units wide
  for (int i = 0; i < static_cast<int>(GEQ_NUM_BANDS); ++i) cGEQ.vAddFilter();
  cGEQ.vSetGraphicEQ(&cGEQObj);

  // Eight dynamic-EQ bands with their live gains, as redrawn at every meter
  // update and during a drag.
  std::vector<std::unique_ptr<CDEQObj>> vecBands;
  CDEQControl cDEQ(&cPanel, CXPRect(), CParamRef(pcDevice->ulGetDeviceID(), 0, 6, 5, 0, 0), 0);
  cDEQ.vSetRect(CXPRect(0, 0, 850, 340));  // graph area 800 units wide
  cDEQ.m_lSelectedBand = 1;
  for (ULONG32 b = 0; b < 8; ++b) {
    auto pc = std::make_unique<CDEQObj>();
    pc->m_ulType = b % 3;
    pc->m_ulFrequency = 5000 * (1u << (b + 1));
    pc->m_ulQ = 140;
    pc->m_lRange = 600 + 100 * b;
    pc->m_ulMode = b % 2 ? 2 : 1;
    pc->m_ucBypass = 0;
    cDEQ.vAddFilter(pc.get());
    static_cast<CFakeDevice*>(pcDevice)->vPutValue(
        CParam::cMakeGain(CParamRef(pcDevice->ulGetDeviceID(), 0, 9, 0, b, 0), 300 + 50 * b));
    vecBands.push_back(std::move(pc));
  }

  std::printf("redraws per case: %d; one 60 Hz frame: 16.7 ms\n", iRounds);
  std::printf("%-34s %6s %12s %12s %12s %8s\n", "graph (medians; p95)", "scale", "curves ms", "redraw ms",
              "redraw p95", "frames");
  for (float fScale : {1.0f, 2.0f}) {
    const STimes s = sMeasure(cPEQ, fScale, iRounds, [&](int i) {
      vecFilters[1]->m_ulFrequency = 20000 + 40 * (i % 500);
      vecFilters[1]->m_lGain = -600 + (i % 24) * 50;
    });
    std::printf("%-34s %6.0f %12.3f %12.3f %12.3f %8.3f\n", "parametric, 18 filters, phase", fScale, s.dCurveMs,
                s.dRedrawMs, s.dRedrawP95Ms, s.dRedrawMs / 16.7);
  }
  for (float fScale : {1.0f, 2.0f}) {
    const STimes s = sMeasure(cGEQ, fScale, iRounds, [&](int i) { cGEQObj.m_alBandGain[1] = -1200 + (i % 48) * 50; });
    std::printf("%-34s %6.0f %12.3f %12.3f %12.3f %8.3f\n", "graphic, 28 bands", fScale, s.dCurveMs, s.dRedrawMs,
                s.dRedrawP95Ms, s.dRedrawMs / 16.7);
  }
  for (float fScale : {1.0f, 2.0f}) {
    const STimes s = sMeasure(cDEQ, fScale, iRounds, [&](int i) { vecBands[1]->m_ulFrequency = 20000 + 40 * (i % 500); });
    std::printf("%-34s %6.0f %12.3f %12.3f %12.3f %8.3f\n", "dynamic, 8 bands with live areas", fScale, s.dCurveMs,
                s.dRedrawMs, s.dRedrawP95Ms, s.dRedrawMs / 16.7);
  }
  fnXPSetBackingScaleFactorSource(nullptr);
  return 0;
}
