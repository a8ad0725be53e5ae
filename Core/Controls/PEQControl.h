#pragma once
// The large graph of a channel's EQ page: the summed response of its bands
// and crossover filters on 10 Hz to 20 kHz and +18 to -18 dB, optionally the
// summed phase, the selected band as a translucent area, a numbered handle
// per EQ band and, when asked, the other channels' curves faintly. Dragging
// a handle sets frequency and gain, the wheel while it is held sets Q, a
// double click on the empty graph switches the phase display.
#include "Core/Controls/EQGraphBase.h"

class CFilterObj;

class CPEQControl : public CEQGraphBase {
 public:
  CPEQControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle);

  void vAddFilter(CFilterObj* pFilter) { m_cCurveData.vAdd(pFilter); }
  void vInvalidateCurves() { m_cCurveData.vInvalidateAll(); }
  void vInvalidateCurve(ULONG32 ulIndex) { m_cCurveData.vInvalidate(ulIndex); }
  void vRemoveFilter(ULONG32 ulIndex) { m_cCurveData.vRemove(ulIndex); }

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  CXPString strGetClassName() override { return "CPEQControl"; }
  bool bIsControlParam(const CParam& cParam) override;

  double dClampFrequency(double dHz) const { return dClampBesselCorner(dHz, m_ulSampleRate); }
  // Empty for a high- or low-pass filter and for a locked band.
  CXPRect rcGetHandleRect(ULONG32 ulIndex) const override;
  ULONG32 ulGetNumRecords() const override { return static_cast<ULONG32>(m_cCurveData.size()); }
  // Recomputes what is flagged and, when anything was (or the width
  // changed), the sums and points.
  void vUpdateCurves();

  TCurveRecords<CCurveData> m_cCurveData;
  // W + 1 points each, sized when first drawn.
  std::vector<double> m_dSumMagnitude;
  std::vector<double> m_dSumPhase;
  std::vector<CPEQControl*> m_cOtherGraphs;  // not owned
  bool m_bShowPhase = false;
  ULONG32 m_ulSampleRate = 96000;
  bool m_bShowOtherGraphs = false;
  CXPColour m_cPhaseColour{255, 0, 0, 0};
  std::vector<SGraphPoint> m_ptCurve;
  std::vector<SGraphPoint> m_ptPhaseCurve;

 protected:
  void vOnDoubleClick(const CXPPoint& pt, std::vector<CXPRect>& cUpdateRects) override;

 private:
  void vAddPhaseScale(CXPGraphicsContext* pcImage);
  void vDrawCurves(CXPGraphicsContext* pcContext);
  void vDrawOverlay(CXPGraphicsContext* pcContext, CPEQControl& cOther);
  void vDrawHandles(CXPGraphicsContext* pcContext);
  bool bRecalculate();
  void vBuildSums();
};
