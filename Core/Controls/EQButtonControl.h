#pragma once
// A button that shows, in place of a caption, a small picture of one
// channel's overall EQ curve (100 points, 10 Hz to 20 kHz, +18 to -18 dB),
// or "No EQ" without filters; clicking it acts as its base button. The
// channel is the second-channel word of the bound reference.
#include <memory>
#include <vector>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/CurveData.h"
#include "Core/Controls/EQGraphBase.h"

class CFilterObj;

constexpr ULONG32 EQ_BUTTON_NUM_POINTS = 100;

class CEQButtonControl : public CButtonControl {
 public:
  CEQButtonControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, CXPImage* pcImage,
                   CXPImage* pcImageOn, ULONG32 ulColour, ULONG32 ulStyle);

  void vAddFilter(CFilterObj* pFilter) { m_cCurveData.vAdd(pFilter); }
  void vInvalidateCurves() { m_cCurveData.vInvalidateAll(); }
  void vInvalidateCurve(ULONG32 ulIndex) { m_cCurveData.vInvalidate(ulIndex); }
  void vRemoveFilter(ULONG32 ulIndex) { m_cCurveData.vRemove(ulIndex); }

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  bool bIsControlParam(const CParam& cParam) override;

  TCurveRecords<CCurveData> m_cCurveData;
  // EQ_BUTTON_NUM_POINTS each, sized when first drawn.
  std::vector<double> m_dSumMagnitude;
  LONG32 m_lMaxGain = 1800;
  LONG32 m_lMinGain = -1800;
  ULONG32 m_ulMaxFreq = 2000000;
  ULONG32 m_ulMinFreq = 1000;
  CXPColour m_cCurveColour{255, 175, 255, 205};
  std::vector<SGraphPoint> m_ptCurve;

 private:
  CLayerImage m_cCurveLayer;
};
