/*
 * Computes and draws the summed response curve of a graphic equaliser. A parameter change only
 * flags records and answers the area to repaint; the next draw recomputes the flagged bands, adds
 * them up and strokes the result over a background image. The equaliser object is read for gains
 * and bypass and may be absent.
 */
#include "Core/Controls/GEQControl.h"

#include "Core/ProcObjs/GEQObj.h"
#include "Core/XPGraphics.h"

// Gains are in hundredths of a dB and frequencies in hundredths of a Hz, so 2000 is 20 Hz.
CGEQControl::CGEQControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle)
    : CEQGraphBase(pcParent, rc, cParamRef, ulStyle, -1500, 1500, 2000, 2000000, 11, 10) {}

void CGEQControl::vSetGraphicEQ(CGEQObj* pcObj) {
  XP_ASSERT(pcObj);
  m_pcGEQObj = pcObj;
}

bool CGEQControl::bCalcCurves() {
  const SCurveAxis cAxis = cGraphAxis(GEQ_NUM_FREQS);
  bool bAny = false;
  for (ULONG32 i = 0; i < m_cCurveData.size(); ++i) {
    CGEQCurveData* pc = m_cCurveData[i];
    if (!pc->bNeedsCalculate(cAxis)) continue;
    // Without an equaliser object each band counts as flat, with gain 0.
    const LONG32 g = m_pcGEQObj ? m_pcGEQObj->lGetBandGain(i) : 0;
    pc->vCalculate(cAxis, i < GEQ_NUM_BANDS ? GEQ_BAND_FREQUENCIES[i] : 0, g, ulGEQProportionalQ(g));
    bAny = true;
  }
  return bAny;
}

void CGEQControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!m_bVisible) return;
  pcContext->vSaveState();
  pcRebuildBackground(pcContext);
  m_cImage.vDraw(pcContext, m_rcControl);
  // Clipped only after the background is drawn, since its margins and labels lie outside the
  // graph.
  pcContext->vClipToRect(rcGetGraphRect());
  vDrawCurves(pcContext);
  pcContext->vRestoreState();
}

void CGEQControl::vDrawCurves(CXPGraphicsContext* pc) {
  const SEQGraphScale s = sGetScale();
  const LONG32 N = s.W;
  if (N < 0 || N >= static_cast<LONG32>(GEQ_NUM_FREQS)) return;
  // bCalcCurves stands first so that it runs on every draw. Behind the size test it would be
  // skipped when the width changed, and the sums would use outdated bands.
  if (bCalcCurves() || m_ptCurve.size() != static_cast<size_t>(N + 1)) {
    m_dSumMagnitude.resize(static_cast<size_t>(N + 1));
    m_ptCurve.resize(static_cast<size_t>(N + 1));
    for (LONG32 k = 0; k <= N; ++k) {
      double S = 0.0;
      // Magnitudes in dB add up, as the bands work in series.
      for (const CGEQCurveData* p : m_cCurveData) S += p->m_dMagnitude[k];
      m_dSumMagnitude[k] = S;
      m_ptCurve[k] = {static_cast<double>(m_rcControl.left + m_rcGraph.left + k), dMagnitudeY(s, S)};
    }
  }
  if (m_pcGEQObj && m_pcGEQObj->m_ucBypass == 1) {
    CXPRect rc = rcGetGraphRect();
    rc.vOffset(0, -3);
    vDrawText(pc, rc, "Helvetica", 22, "Bypassed", XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, CXPColour(255, 255, 255, 255));
    return;
  }
  vStrokeCurves(pc, {m_ptCurve.data(), static_cast<ULONG32>(m_ptCurve.size()), m_cCurveColour});
}

CXPRect CGEQControl::rcOnParamChanged(const CParam& cParam) {
  const CParamRef& c = cParam.cGetParamRef();
  const bool bOwn = c.ulGetDeviceID() == m_cParamRef.ulGetDeviceID() &&
                    c.ulGetChannel() == m_cParamRef.ulGetChannel() && c.ulGetObject() == 11;
  if (!bOwn) return CXPRect();
  // A flatten zeroes every band, whatever its element word says.
  if (c.ulGetParameter() == 2) vInvalidateCurves();
  // Parameters 1 and 2 repaint even when bMark finds no record to flag.
  if (m_cCurveData.bMark(c, c.ulGetDeviceID(), c.ulGetChannel(), 11) || c.ulGetParameter() == 1 ||
      c.ulGetParameter() == 2)
    return m_bVisible ? m_rcControl : CXPRect();
  return CXPRect();
}

bool CGEQControl::bIsControlParam(const CParam& cParam) {
  const CParamRef& c = cParam.cGetParamRef();
  return c.ulGetDeviceID() == m_cParamRef.ulGetDeviceID() && c.ulGetChannel() == m_cParamRef.ulGetChannel() &&
         c.ulGetObject() == 11;
}
