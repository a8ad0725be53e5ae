/*
 * Draws the dynamic EQ graph of a channel and places its band handles. A parameter change goes
 * through rcOnParamChanged, which answers with the area to repaint; the draw then brings outdated
 * records up to date before it paints the selected band's fill, the live areas and the summed
 * curve, in that order. The records describe each band at its full signed range, while the live
 * gains are read afresh on every draw.
 */
#include "Core/Controls/DEQControl.h"

#include <cmath>

#include "Core/ProcObjs/DEQObj.h"
#include "Core/XPGraphics.h"

CDEQControl::CDEQControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle)
    : CEQGraphBase(pcParent, rc, cParamRef, ulStyle, -1800, 1800, 1000, 2000000, 6, 10) {}

LONG32 CDEQControl::lGetLiveGain(ULONG32 ulBand) const {
  return cReadParam(CParamRef(m_cParamRef.ulGetDeviceID(), m_cParamRef.ulGetChannel(), 9, 0, ulBand, 0)).lGetValue();
}

// Turns a dragged gain into the unsigned range a band stores, the reverse of lDEQSignedRange. In
// modes 2 and 8, -600 gives 600 and +600 gives 0; in the others it is the other way round.
// m_lSelectedBand must be a valid index.
LONG32 CDEQControl::lDragGain(LONG32 g) const {
  const ULONG32 ulMode = m_cCurveData[m_lSelectedBand]->m_pcFilter->m_ulMode & DEQOBJ_MODE_LOW_MASK;
  if (ulMode == 2 || ulMode == 8) return g <= 0 ? -g : 0;
  return g >= 0 ? g : 0;
}

void CDEQControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!bIsVisible()) return;
  pcContext->vSaveState();
  pcRebuildBackground(pcContext);
  m_cImage.vDraw(pcContext, m_rcControl);
  // Set only after the background is drawn, so that it can fill the whole control while curves and
  // handles stay inside the graph.
  pcContext->vClipToRect(rcGetGraphRect());
  vDrawCurves(pcContext);
  if (bParamEnabled()) vDrawHandleCircles(pcContext);
  pcContext->vRestoreState();
}

void CDEQControl::vDrawCurves(CXPGraphicsContext* pc) {
  const SEQGraphScale s = sGetScale();
  // The loops below read points 0 to W, which is W + 1 points, and a record holds at most
  // DEQ_NUM_FREQS.
  if (s.W < 0 || s.W >= static_cast<LONG32>(DEQ_NUM_FREQS)) return;
  const SCurveAxis cAxis = cGraphAxis(DEQ_NUM_FREQS);
  for (CDEQCurveData* p : m_cCurveData)
    if (p->bNeedsCalculate(cAxis)) p->vCalculate(cAxis);

  if (m_lSelectedBand >= 0 && m_lSelectedBand < static_cast<LONG32>(m_cCurveData.size()) &&
      m_cCurveData[m_lSelectedBand]->m_pcFilter->m_ucBypass != 1)
    vFillSelectedArea(pc, s, m_cCurveData[m_lSelectedBand]->m_cPoints.data());

  // Live areas: the full-range response scaled by the share of the range
  // that is active, green near 0 dB to red at the full range.
  const CXPGradient cLive({{0.7, 0, 0, 0.7}, {0.7, 0.7, 0, 0.7}, {0, 0.7, 0, 0.7}, {0.7, 0.7, 0, 0.7}, {0.7, 0, 0, 0.7}},
                          {0, 0.3, 0.5, 0.7, 1.0});
  const double dLeft = m_rcControl.left + m_rcGraph.left, dY0 = m_rcControl.top + s.y0;
  for (ULONG32 b = 0; b < m_cCurveData.size(); ++b) {
    const CDEQCurveData* p = m_cCurveData[b];
    const LONG32 R = p->m_pcFilter->m_lRange;
    // A live gain of 300 in a range of 600 draws the response at half height. The sign is dropped
    // because the record already points up or down; a range of 0 flattens the area onto the 0 dB
    // line.
    const double dFactor = R != 0 ? std::fabs(lGetLiveGain(b) / static_cast<double>(R)) : 0.0;
    pc->vSaveState();
    pc->vBeginPath();
    pc->vMoveTo(dLeft, dY0);
    for (LONG32 k = 0; k <= s.W; ++k) pc->vAddLineTo(dLeft + k, dY0 - dFactor * p->m_cPoints[k].dMagnitude * s.U);
    pc->vAddLineTo(m_rcControl.left + m_rcGraph.right, dY0);
    pc->vClosePath();
    // The outline becomes the clip, so the colour depends on height alone. The gradient spans the
    // range on both sides of 0 dB and serves raised and lowered bands alike.
    pc->vClip();
    const LONG32 r = R / 100;
    pc->vDrawLinearGradient(cLive, 0, dY0 + r * s.U, 0, dY0 - r * s.U, 0);
    pc->vRestoreState();
  }

  const size_t n = static_cast<size_t>(s.W) + 1;
  m_dSumMagnitude.resize(n);
  m_dSumPhase.resize(n);
  m_ptCurve.resize(n);
  for (LONG32 k = 0; k <= s.W; ++k) {
    // Bypassed bands need no test here, because their records hold zeros.
    double M = 0.0, P = 0.0;
    for (const CDEQCurveData* p : m_cCurveData) {
      M += p->m_cPoints[k].dMagnitude;
      P += p->m_cPoints[k].dPhase;
    }
    m_dSumMagnitude[k] = M;
    m_dSumPhase[k] = P;
    m_ptCurve[k] = {dLeft + k, dMagnitudeY(s, M)};
  }
  vStrokeCurves(pc, {m_ptCurve.data(), static_cast<ULONG32>(n), m_cCurveColour});
}

CXPRect CDEQControl::rcGetHandleRect(ULONG32 ulIndex) const {
  if (ulIndex >= m_cCurveData.size()) return CXPRect();
  const CDEQCurveData* p = m_cCurveData[ulIndex];
  // Types above 2 have no gain to show, so their handle sits on the 0 dB line.
  const double g = p->m_pcFilter->m_ulType <= 2 ? p->lGetSignedRange() / 100.0 : 0.0;
  return sGetScale().rcHandle(p->m_pcFilter->m_ulFrequency, g);
}

CXPRect CDEQControl::rcOnParamChanged(const CParam& cParam) {
  const CParamRef& c = cParam.cGetParamRef();
  const ULONG32 ulDevice = m_cParamRef.ulGetDeviceID(), ulChannel = m_cParamRef.ulGetChannel();
  // bMark runs even while the graph is hidden; visibility decides only the area returned.
  if (m_cCurveData.bMark(c, ulDevice, ulChannel, 6)) return bIsVisible() ? m_rcControl : CXPRect();
  // A gain meter of the channel redraws the graph area and its live areas.
  if (bIsVisible() && c.ulGetDeviceID() == ulDevice && c.ulGetChannel() == ulChannel && c.ulGetObject() == 9 &&
      m_cParamRef.ulGetIndex() < m_cCurveData.size())
    return rcGetGraphRect();
  return CXPRect();
}

bool CDEQControl::bIsControlParam(const CParam& cParam) {
  const CParamRef& c = cParam.cGetParamRef();
  // Objects 6 and 9 are the ones rcOnParamChanged reacts to, 9 being the live gain, so the two
  // methods must be changed together.
  return c.ulGetDeviceID() == m_cParamRef.ulGetDeviceID() && c.ulGetChannel() == m_cParamRef.ulGetChannel() &&
         (c.ulGetObject() == 6 || c.ulGetObject() == 9) && m_cParamRef.ulGetIndex() < m_cCurveData.size();
}
