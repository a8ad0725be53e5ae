/*
 * Plots output level against input level for a dynamics processor, with a fill that follows a
 * level meter. vCalcCurve reads the settings and turns them into one point per dB, placed through
 * m_rcControl and m_rcGraph, so vSetRect has to come first. Painting rebuilds the background and
 * the points when the control's rectangle has changed, then lays down background, fill and curve
 * in that order. A changed setting reaches the points through rcOnParamChanged. Axis limits and
 * levels are held in 1/100 dB, while the transfer rules work in dB.
 */
#include "Core/Controls/CompGraphControl.h"

#include <cmath>
#include <cstdio>

#include "Core/XPGraphics.h"

CCompGraphControl::CCompGraphControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                                     ULONG32 ulStyle, LONG32 lAxisMax, LONG32 lAxisMin, const CXPColour& cCurveColour,
                                     const CXPColour& cGradientColour)
    : CBaseControl(pcParent, rc, cParamRef, ulStyle),
      m_lAxisMax(lAxisMax),
      m_lAxisMin(lAxisMin),
      m_cGradientColour(cGradientColour),
      m_cCurveColour(cCurveColour) {}

CParam CCompGraphControl::cRead(ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex) const {
  return cReadParam(CParamRef(m_cParamRef.ulGetDeviceID(), m_cParamRef.ulGetChannel(), ulObject, ulParameter, ulIndex, 0));
}

// Levels up to T - K pass unchanged, those from T + K on lose (x - T) * (1 - 1/R), and a parabola
// joins the two. With T = -20, R = 4 and K = 5, an input of -15 loses 3.75 dB by either formula,
// so the pieces meet without a step; at -20 the knee already takes off about 0.94.
double CCompGraphControl::dCompressorOutput(double x, double T, double R, double K) {
  // A ratio of 0 has no meaning: no compression.
  const double dSlope = R > 0 ? 1.0 - 1.0 / R : 0.0;
  // With K at 0 the next two tests cover both sides of T, so the division by 4 * K is not reached.
  if (K < 0) K = 0;
  if (x <= T - K) return x;
  if (x >= T + K) return x - (x - T) * dSlope;
  return x - (x - T + K) * (x - T + K) * dSlope / (4 * K);
}

// Modes 1 and 2 act above the threshold, raising or lowering the output, and modes 4 and 8 do the
// same below it; G caps the change in dB. In mode 2 with T = -20, R = 4 and G = 6, an input of 0
// would fall to -15 but is held at -6. Other modes give a flat line at 0 dB.
double CCompGraphControl::dDEQOutput(double x, double T, double R, double G, ULONG32 ulMode) {
  const double dInv = R > 0 ? 1.0 / R : 1.0;
  switch (ulMode) {
    case 1:
      return x < T ? x : std::min(T + (x - T) * R, x + G);
    case 2:
      return x < T ? x : std::max(T + (x - T) * dInv, x - G);
    case 4:
      return x > T ? x : std::min(T - (T - x) * dInv, x + G);
    case 8:
      return x > T ? x : std::max(T - (T - x) * R, x - G);
    default:
      return 0.0;
  }
}

void CCompGraphControl::vCalcCurve() {
  // Cleared before the checks, so an empty axis or another object leaves no points rather than old
  // ones; the fill and the layer both test for that.
  m_ptCurve.clear();
  const LONG32 N = lGetSpan();
  const ULONG32 ulObject = m_cParamRef.ulGetObject();
  if (N <= 0 || (ulObject != 5 && ulObject != 6)) return;
  const LONG32 lBottom = m_lAxisMin / 100;
  // One scale, taken from the width, serves both axes, so the graph has to be square for the curve
  // to match the grid. An axis of -6000 to 0 on a width of 240 gives N = 60, 4 units per dB and 61
  // points, both ends included.
  const float fUnit = static_cast<float>(m_rcGraph.lGetWidth()) / static_cast<float>(N);
  m_ptCurve.resize(N + 1);
  if (ulObject == 5) {
    const double T = cRead(5, 0, 0).lGetValue() / 100.0;
    const double R = cRead(ulObject, 1, 0).ulGetValue();
    const double K = cRead(ulObject, 4, 0).lGetValue() / 100.0;
    const double X0 = m_rcControl.left + 0.5 + m_rcGraph.left, Y0 = m_rcControl.top + 0.5 + m_rcGraph.bottom;
    for (LONG32 i = 0; i <= N; ++i) {
      const double x = lBottom + i;
      m_ptCurve[i] = {X0 + i * fUnit, Y0 - (dCompressorOutput(x, T, R, K) - lBottom) * fUnit};
    }
  } else {
    // Every value of the band comes from the band the graph is bound to.
    const ULONG32 ulBand = m_cParamRef.ulGetIndex();
    const double T = cRead(6, 5, ulBand).lGetValue() / 100.0;
    const double R = cRead(ulObject, 6, ulBand).ulGetValue();
    const double G = cRead(ulObject, 1, ulBand).lGetValue() / 100.0;
    const ULONG32 ulMode = cRead(ulObject, 10, ulBand).ulGetValue();
    const float X0 = static_cast<float>(m_rcControl.left + m_rcGraph.left);
    const float Y0 = static_cast<float>(m_rcControl.top + m_rcGraph.bottom);
    for (LONG32 i = 0; i <= N; ++i) {
      const double x = lBottom + i;
      m_ptCurve[i] = {X0 + i * fUnit, Y0 - (dDEQOutput(x, T, R, G, ulMode) - lBottom) * fUnit};
    }
  }
}

LONG32 CCompGraphControl::lMeterFillPoints(LONG32 lLevel) const {
  const LONG32 N = lGetSpan();
  // The level counts from the top of the axis: with a span of 60, a level of -2000 gives -20 + 60
  // = 40 points, and -6000 or lower gives none.
  const LONG32 n = lLevel / 100 + N;
  if (n <= 0 || m_ptCurve.empty()) return 0;
  // A level above the top of the axis fills up to the last point.
  return std::min<LONG32>(n, static_cast<LONG32>(m_ptCurve.size()) - 1);
}

void CCompGraphControl::vSetParamRef(const CParamRef& cParamRef) {
  m_cParamRef = cParamRef;
  vCalcCurve();
}

void CCompGraphControl::vSetRect(const CXPRect& rc) {
  const LONG32 w = rc.lGetWidth(), h = rc.lGetHeight();
  if (m_ulStyle & COMP_GRAPH_STYLE_PLAIN)
    m_rcGraph = CXPRect(0, 0, w, h);
  else
    m_rcGraph = CXPRect(40, 20, w - 20, h - 40);
  // The points are not recalculated here; the next paint finds m_rcImage out of date and renews
  // image and points together.
  if (!(m_rcControl == rc)) vNoteGeometryChange();
  m_rcControl = rc;
}

CXPRect CCompGraphControl::rcOnMouseLeave() {
  m_bMouseOver = false;
  CXPRect rc;
  bUnionRect(rc, m_rcControl, rcGetUpdateRect());
  return rc;
}

void CCompGraphControl::vCreateBackgroundImage(CXPGraphicsContext* pcContext) {
  CXPGraphicsContext* pc = m_cImage.pcBegin(pcContext, m_rcControl);
  if (!pc) return;
  const float s = m_cImage.fGetScale();
  const bool bPlain = (m_ulStyle & COMP_GRAPH_STYLE_PLAIN) != 0;
  const LONG32 w = m_rcControl.lGetWidth(), h = m_rcControl.lGetHeight();
  // The image has its own origin at the control's corner, so m_rcGraph is used here without the
  // offset that painting adds.
  const CXPRect& g = m_rcGraph;
  if (!bPlain) {
    vFillRoundedRectRGBA(pc, CXPRect(0, 0, w, h), 20, 0.1f, 0.1f, 0.1f, 1.0f);
    vStrokeRoundedRectColour(pc, CXPRect(1, 1, w - 2, h - 2), 20, 3, CXPColour(0xFF, 0xC0, 0xC0, 0xC0));
  }
  pc->vSaveState();
  pc->vClipToRect(g);
  pc->vDrawLinearGradient(CXPGradient({{0, 0, 0, 1}, cXPTextColour(m_cGradientColour), {0, 0, 0, 1}}), g.left, g.top,
                          g.right, g.bottom, 0);
  pc->vRestoreState();

  pc->vSaveState();
  pc->vSetLineWidth(1.0 / s);
  // Half a device pixel of shift puts the one-pixel lines on pixel centres, which keeps them sharp
  // at this scale.
  pc->vTranslate(0.5 / s, 0.5 / s);
  const CXPContextColour cGrid(0.5, 0.5, 0.5, 1);
  const CXPColour cWhite(255, 255, 255, 255);
  const float fBottom = m_lAxisMin / 100.0f, fTop = m_lAxisMax / 100.0f;
  const LONG32 W = g.lGetWidth();
  const LONG32 m = static_cast<LONG32>(fBottom);
  // The remainder keeps the sign of m, so a bottom of -65 gives -65 + 5 = -60 and the grid starts
  // on a multiple of ten inside the axis.
  const float F = fBottom - static_cast<float>(m % 10);
  char ach[16];
  for (LONG32 v = static_cast<LONG32>(F); fTop > fBottom && v <= static_cast<LONG32>(fTop); v += 10) {
    // One position serves the vertical and the horizontal line of a level: on an axis of -60 to 0
    // and a width of 240, -30 lands at 120 from the left and from the bottom.
    const LONG32 pos = static_cast<LONG32>((v - fBottom) / (fTop - fBottom) * W);
    pc->vSetStrokeColour(cGrid);
    if (bPlain) {
      pc->vStrokeLine(g.left + pos, g.top, g.left + pos, g.bottom);
      pc->vStrokeLine(g.left, g.bottom - pos, g.right, g.bottom - pos);
      continue;
    }
    pc->vStrokeLine(g.left + pos, g.top, g.left + pos, g.bottom + 3);
    pc->vStrokeLine(g.left - 3, g.bottom - pos, g.right, g.bottom - pos);
    std::snprintf(ach, sizeof(ach), "%ddB", static_cast<int>(v));
    vDrawText(pc, CXPRect(g.left + pos - 20, g.bottom + 4, g.left + pos + 20, g.bottom + 14), "Arial", 8, ach,
              XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, cWhite);
    vDrawText(pc, CXPRect(g.left - 40, g.bottom - pos - 5, g.left - 2, g.bottom - pos + 5), "Arial", 8, ach,
              XP_TEXT_RIGHT | XP_TEXT_VCENTRE, cWhite);
  }
  pc->vSetStrokeColour(1, 1, 1, 1);
  pc->vBeginPath();
  // The plain graph fills the whole image, so its right and bottom edges are drawn one unit
  // further in to stay visible.
  const LONG32 lInset = bPlain ? 1 : 0;
  pc->vMoveTo(g.left, g.top);
  pc->vAddLineTo(g.right - lInset, g.top);
  pc->vAddLineTo(g.right - lInset, g.bottom - lInset);
  pc->vAddLineTo(g.left, g.bottom - lInset);
  pc->vClosePath();
  pc->vStrokePath();
  pc->vRestoreState();
}

void CCompGraphControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!bIsVisible()) return;
  pcContext->vSaveState();
  if (m_rcControl != m_rcImage || !m_cImage.bIsBuiltFor(m_rcControl)) {
    vCreateBackgroundImage(pcContext);
    m_rcImage = m_rcControl;
    vCalcCurve();
  }
  m_cImage.vDraw(pcContext, m_rcControl);
  CXPRect rcClip = m_rcGraph;
  rcClip.vOffset(m_rcControl.left, m_rcControl.top);
  // Keeps curve and fill off the labels and the border where the output leaves the axis range.
  pcContext->vClipToRect(rcClip);
  vDrawCurveQuartzMac(pcContext);
  pcContext->vRestoreState();
}

void CCompGraphControl::vDrawCurveQuartzMac(CXPGraphicsContext* pc) {
  pc->vSaveState();
  pc->vSetLineWidth(2);
  pc->vSetStrokeColour(cXPTextColour(m_cCurveColour));
  const LONG32 N = lGetSpan();
  if (m_cParamRef.ulGetObject() == 5 && N > 0) {
    const LONG32 n = lMeterFillPoints(cRead(10, 0, 0).lGetValue());
    // lMeterFillPoints stops at the last index, so a positive n guarantees that points 1 and n
    // exist.
    if (n > 0) {
      const double T = cRead(5, 0, 0).lGetValue() / 100.0;
      const LONG32 lTop = m_lAxisMax / 100;
      const double dRight = m_rcControl.right - 1, dBottom = m_rcControl.bottom - 1;
      pc->vSaveState();
      pc->vBeginPath();
      pc->vMoveTo(m_ptCurve[1].x, m_ptCurve[1].y);
      for (LONG32 i = 2; i <= n; ++i) pc->vAddLineTo(m_ptCurve[i].x, m_ptCurve[i].y);
      // From the last covered point the outline runs level to the right edge and down to the
      // corner, then closes back to point 1.
      pc->vAddLineTo(dRight, m_ptCurve[n].y);
      pc->vAddLineTo(dRight, dBottom);
      pc->vClosePath();
      pc->vClip();
      // Yellow sits at the threshold's share of the way down: an axis top of 0, T = -20 and a span
      // of 60 put it at one third, with red above and green below.
      const CXPGradient cFill({{0.9, 0, 0, 0.8}, {0.9, 0.9, 0, 0.8}, {0, 0.9, 0, 0.8}},
                              {0.0, (lTop - T) / N, 1.0});
      pc->vDrawLinearGradient(cFill, m_rcControl.left, m_rcControl.top, m_rcControl.left, m_rcControl.bottom, 0);
      pc->vRestoreState();
    }
  }
  // The curve changes only with its settings: a wide antialiased stroke is
  // painted once into a layer over the graph and copied at every paint.
  auto vPaintCurve = [this](CXPGraphicsContext* pcLayer) {
    vStrokePolyline(pcLayer, m_ptCurve.data(), static_cast<ULONG32>(m_ptCurve.size()));
  };
  if (!m_bCacheLayers || m_ptCurve.empty()) {
    vPaintCurve(pc);
  } else {
    CXPRect rcLayer = m_rcGraph;
    rcLayer.vOffset(m_rcControl.left, m_rcControl.top);
    // The key holds the colour and the raw points, so a new setting, size or position changes it,
    // while a mere meter update does not.
    std::string strKey = strLayerKey(m_cCurveColour);
    strKey.append(reinterpret_cast<const char*>(m_ptCurve.data()), m_ptCurve.size() * sizeof(SGraphPoint));
    m_cCurveImage.vDraw(pc, rcLayer, strKey, [&](CXPGraphicsContext* pcLayer) {
      pcLayer->vSetLineWidth(2);
      pcLayer->vSetStrokeColour(cXPTextColour(m_cCurveColour));
      vPaintCurve(pcLayer);
    });
  }
  pc->vRestoreState();
}

CXPRect CCompGraphControl::rcOnParamChanged(const CParam& cParam) {
  const CParamRef& c = cParam.cGetParamRef();
  const bool bOwn = c.ulGetDeviceID() == m_cParamRef.ulGetDeviceID() && c.ulGetChannel() == m_cParamRef.ulGetChannel();
  if (bOwn && c.ulGetObject() == m_cParamRef.ulGetObject() && c.ulGetIndex() == m_cParamRef.ulGetIndex()) {
    // Done even while the control is hidden, so the points are current when it is shown again.
    vCalcCurve();
    return bIsVisible() ? m_rcControl : CXPRect();
  }
  // The meter does not enter the points, so a redraw is enough.
  if (bIsVisible() && bOwn && c.ulGetObject() == 10) return m_rcControl;
  return CXPRect();
}

// Accepts the same parameters that rcOnParamChanged reacts to; the two conditions have to be
// changed together.
bool CCompGraphControl::bIsControlParam(const CParam& cParam) {
  const CParamRef& c = cParam.cGetParamRef();
  return c.ulGetDeviceID() == m_cParamRef.ulGetDeviceID() && c.ulGetChannel() == m_cParamRef.ulGetChannel() &&
         ((c.ulGetObject() == m_cParamRef.ulGetObject() && c.ulGetIndex() == m_cParamRef.ulGetIndex()) ||
          c.ulGetObject() == 10);
}
