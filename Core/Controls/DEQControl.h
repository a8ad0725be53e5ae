#pragma once
// The dynamic-EQ graph: each band's full-range response summed into one
// curve, the selected band as a translucent area, and for every band the
// part active at this moment (its live gain meter over its range) as a
// green-to-red area. Handles set frequency and range; the wheel sets Q.
#include "Core/Controls/EQGraphBase.h"

class CDEQObj;

class CDEQControl : public CEQGraphBase {
 public:
  CDEQControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle);

  void vAddFilter(CDEQObj* pFilter) { m_cCurveData.vAdd(pFilter); }
  void vInvalidateCurves() { m_cCurveData.vInvalidateAll(); }
  void vInvalidateCurve(ULONG32 ulIndex) { m_cCurveData.vInvalidate(ulIndex); }
  void vRemoveFilter(ULONG32 ulIndex) { m_cCurveData.vRemove(ulIndex); }
  void vRemoveAllFilters() { m_cCurveData.vRemoveAll(); }

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  CXPString strGetClassName() override { return "CDEQControl"; }
  CXPRect rcGetValueRect() override { return rcGetGraphRect(); }
  bool bIsControlParam(const CParam& cParam) override;

  CXPRect rcGetHandleRect(ULONG32 ulIndex) const override;
  ULONG32 ulGetNumRecords() const override { return static_cast<ULONG32>(m_cCurveData.size()); }
  // The band's live gain (1/100 dB) from its meter.
  LONG32 lGetLiveGain(ULONG32 ulBand) const;

  TCurveRecords<CDEQCurveData> m_cCurveData;
  // W + 1 points each, sized when first drawn.
  std::vector<double> m_dSumMagnitude;
  std::vector<double> m_dSumPhase;
  std::vector<SGraphPoint> m_ptCurve;

 protected:
  // A cutting band's range is the depth below the line, a boosting band's
  // the height above it; the other side gives 0.
  LONG32 lDragGain(LONG32 lGain) const override;

 private:
  void vDrawCurves(CXPGraphicsContext* pcContext);
};
