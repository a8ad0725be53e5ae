#pragma once
// The response of one channel's 28-band graphic EQ on 20 Hz to 20 kHz and
// -15 to +15 dB: each band a peaking section at its centre with the
// proportional Q of its gain, summed; "Bypassed" in place of the curve when
// the equaliser is bypassed. Display only; a band is recomputed only when
// its gain changed.
#include "Core/Controls/EQGraphBase.h"

class CGEQObj;

class CGEQControl : public CEQGraphBase {
 public:
  CGEQControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle);

  void vAddFilter() { m_cCurveData.vAdd(); }
  void vRemoveAllFilters() { m_cCurveData.vRemoveAll(); }
  void vRemoveFilter(ULONG32 ulIndex) { m_cCurveData.vRemove(ulIndex); }
  void vSetGraphicEQ(CGEQObj* pcObj);
  void vInvalidateCurves() { m_cCurveData.vInvalidateAll(); }
  void vInvalidateCurve(ULONG32 ulIndex) { m_cCurveData.vInvalidate(ulIndex); }

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32, const CXPPoint&, ULONG32, std::vector<CXPRect>&, LONG32) override {}
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  CXPString strGetClassName() override { return "CGEQControl"; }
  CXPRect rcOnMouseLeave() override {
    m_bMouseOver = false;
    return m_rcControl;
  }
  bool bIsControlParam(const CParam& cParam) override;
  CXPRect rcGetHandleRect(ULONG32) const override { return CXPRect(); }
  ULONG32 ulGetNumRecords() const override { return static_cast<ULONG32>(m_cCurveData.size()); }

  double dClampFrequency(double dHz) const { return dClampBesselCorner(dHz, m_ulSampleRate); }
  // Recomputes the flagged bands; answers whether any was.
  bool bCalcCurves();

  TCurveRecords<CGEQCurveData> m_cCurveData;
  std::vector<double> m_dSumMagnitude;  // W + 1 points, sized when first drawn
  CGEQObj* m_pcGEQObj = nullptr;        // not owned
  std::vector<SGraphPoint> m_ptCurve;
  ULONG32 m_ulSampleRate = 96000;

 private:
  void vDrawCurves(CXPGraphicsContext* pcContext);
};
