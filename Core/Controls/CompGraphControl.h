#pragma once
// Static transfer graph of a compressor (object 5) or a dynamic-EQ band
// (object 6): output level against input level in dB, over the range the
// panel chooses, with a fill under the compressor's curve that follows the
// channel's level meter. No mouse.
#include <vector>

#include "Core/Controls/BaseControl.h"
#include "Core/Controls/GraphImage.h"
#include "Core/Controls/EQGraphBase.h"
#include "Core/XPColour.h"

constexpr ULONG32 COMP_GRAPH_STYLE_PLAIN = 0x1;

class CCompGraphControl : public CBaseControl {
 public:
  CCompGraphControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle,
                    LONG32 lAxisMax, LONG32 lAxisMin, const CXPColour& cCurveColour, const CXPColour& cGradientColour);

  void vCalcCurve();
  // The transfer rule alone: output for an input (dB).
  static double dCompressorOutput(double x, double T, double R, double K);
  static double dDEQOutput(double x, double T, double R, double G, ULONG32 ulMode);
  // The number of curve points the meter fill covers for a level (1/100 dB
  // below the top of the axis): never past the last point, 0 for none.
  LONG32 lMeterFillPoints(LONG32 lLevel) const;

  void vSetParamRef(const CParamRef& cParamRef) override;
  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32, const CXPPoint&, ULONG32, std::vector<CXPRect>&, LONG32) override {}
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  CXPString strGetClassName() override { return "CCompGraphControl"; }
  void vSetRect(const CXPRect& rc) override;
  CXPRect rcOnMouseLeave() override;
  bool bIsControlParam(const CParam& cParam) override;

  LONG32 lGetSpan() const { return m_lAxisMax / 100 - m_lAxisMin / 100; }

  LONG32 m_lAxisMax;
  LONG32 m_lAxisMin;
  CXPRect m_rcGraph;
  CXPColour m_cGradientColour;
  CXPColour m_cCurveColour;
  CXPRect m_rcImage;
  CGraphImage m_cImage;
  CLayerImage m_cCurveImage;
  std::vector<SGraphPoint> m_ptCurve;

 private:
  void vCreateBackgroundImage(CXPGraphicsContext* pcContext);
  void vDrawCurveQuartzMac(CXPGraphicsContext* pcContext);
  CParam cRead(ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex) const;
};
