/*
 * Paints a button whose face is the summed EQ curve of one channel. A parameter change only flags
 * the record of its band; the next paint recalculates the flagged records, sums the unlocked ones
 * point by point and strokes the result, directly or through a cached layer. Records must be added
 * in band order, since a change finds its record by index.
 */
#include "Core/Controls/EQButtonControl.h"

#include "Core/ProcObjs/FilterObj.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

CEQButtonControl::CEQButtonControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                                   CXPImage* pcImage, CXPImage* pcImageOn, ULONG32 ulColour, ULONG32 ulStyle)
    : CButtonControl(pcParent, rc, cParamRef, pcImage, pcImageOn, ulColour, ulStyle) {
  m_pcImage = nullptr;
}

void CEQButtonControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!bIsVisible()) return;
  const CXPRect& R = m_rcControl;
  const CXPRect rcArea(R.left + 2, R.top + 2, R.right - 2, R.bottom - 2);
  pcContext->vSaveState();
  pcContext->vClipToRect(rcArea);
  const double dUnitsPerDB = rcArea.lGetHeight() / static_cast<double>((m_lMaxGain - m_lMinGain) / 100);
  const double y0 = rcArea.top + (m_lMaxGain / 100) * dUnitsPerDB;

  const SCurveAxis cAxis = SCurveAxis::cMake(m_ulMinFreq, m_ulMaxFreq, EQ_BUTTON_NUM_POINTS, EQ_BUTTON_NUM_POINTS);
  const SCurveRules cRules;
  for (CCurveData* pc : m_cCurveData)
    if (pc->m_bRecalculate) pc->vCalculate(cAxis, cRules);
  m_dSumMagnitude.assign(EQ_BUTTON_NUM_POINTS, 0.0);
  m_ptCurve.resize(EQ_BUTTON_NUM_POINTS);
  for (CCurveData* pc : m_cCurveData) {
    // With every band locked the sums stay 0 and a flat 0 dB line is drawn; the text depends on
    // the list being empty.
    if (pc->bIsLockedEQ()) continue;
    for (ULONG32 k = 0; k < EQ_BUTTON_NUM_POINTS; ++k) m_dSumMagnitude[k] += pc->m_cPoints[k].dMagnitude;
  }

  if (m_cCurveData.empty()) {
    vDrawText(pcContext, rcArea, "Helvetica", 8, "No EQ", XP_TEXT_HCENTRE | XP_TEXT_VCENTRE,
              CXPColour(255, 255, 255, 255));
  } else {
    for (ULONG32 k = 0; k < EQ_BUTTON_NUM_POINTS; ++k)
      m_ptCurve[k] = {rcArea.left + k * rcArea.lGetWidth() / static_cast<double>(EQ_BUTTON_NUM_POINTS),
                      y0 - m_dSumMagnitude[k] * dUnitsPerDB};
    auto vPaintCurve = [&](CXPGraphicsContext* pc) {
      pc->vSetStrokeColour(CXPContextColour(m_cCurveColour));
      pc->vBeginPath();
      for (ULONG32 k = 0; k < EQ_BUTTON_NUM_POINTS; ++k) {
        if (k == 0)
          pc->vMoveTo(m_ptCurve[k].x + 0.5, m_ptCurve[k].y + 0.5);
        else
          pc->vAddLineTo(m_ptCurve[k].x + 0.5, m_ptCurve[k].y + 0.5);
      }
      pc->vStrokePath();
    };
    if (!m_bCacheLayers) {
      vPaintCurve(pcContext);
    } else {
      // A button's curve changes only with its bands: kept in a layer over
      // the area it is clipped to.
      std::string strKey = strLayerKey(m_cCurveColour);
      // The points themselves are part of the key, so a curve that moves anywhere is painted anew.
      strKey.append(reinterpret_cast<const char*>(m_ptCurve.data()), m_ptCurve.size() * sizeof(SGraphPoint));
      m_cCurveLayer.vDraw(pcContext, rcArea, strKey, vPaintCurve);
    }
  }
  // Restored first, so that the frame is not clipped to the inset area.
  pcContext->vRestoreState();
  vDrawButtonFrame(pcContext);
}

// The record is flagged before visibility is tested, so a hidden button still recalculates its
// curve when it is next drawn.
CXPRect CEQButtonControl::rcOnParamChanged(const CParam& cParam) {
  // The channel of the curve is the second-channel word of the binding.
  if (m_cCurveData.bMark(cParam.cGetParamRef(), m_cParamRef.ulGetDeviceID(), m_cParamRef.ulGetSubChannel(), 3) &&
      bIsVisible())
    return m_rcControl;
  return CXPRect();
}

bool CEQButtonControl::bIsControlParam(const CParam& cParam) {
  const CParamRef& c = cParam.cGetParamRef();
  return c.ulGetDeviceID() == m_cParamRef.ulGetDeviceID() && c.ulGetChannel() == m_cParamRef.ulGetSubChannel() &&
         c.ulGetObject() == 3 && m_cParamRef.ulGetIndex() < m_cCurveData.size();
}
