#pragma once
// Bar meters bound to a gain of a meter or dynamics object: the level meter
// rises from the bottom (green, yellow, red), the gain-reduction meter hangs
// from the top (yellow, orange, red). A meter update redraws only the bar;
// the scale is painted with the whole control. Meters take no input.
#include "Core/Controls/BaseControl.h"
#include "Core/Controls/GraphImage.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"

class CXPGradient;

constexpr ULONG32 METER_STYLE_BLANK = 0x1;         // level meter without 0x2: neither scale nor bar
constexpr ULONG32 METER_STYLE_SEGMENTED = 0x2;     // level meter: 1-dB segments over the full width, no scale
constexpr ULONG32 GR_METER_STYLE_SEGMENTED = 0x1;  // gain-reduction meter: the same

// What both meters share: fields, the scale and the update rectangles.
class CBarMeterControl : public CBaseControl {
 public:
  CBarMeterControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle,
                   LONG32 lRange, ULONG32 ulSegmentedBit);

  void vOnMouse(ULONG32, const CXPPoint&, ULONG32, std::vector<CXPRect>&, LONG32) override {}
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  void vSetRect(const CXPRect& rc) override;
  CXPRect rcGetUpdateRect() override;
  bool bUpdateRectIsControlRect() const override { return false; }
  CXPRect rcGetValueRect() override;
  CXPRect rcOnMouseLeave() override { return CXPRect(); }
  CXPRect rcOnMouseEnter() override { return CXPRect(); }
  void vSetVisible(bool bVisible) override;

  // The middle half of the control.
  CXPRect rcGetBarRect() const;
  bool bIsSegmented() const { return (m_ulStyle & m_ulSegmentedBit) != 0; }

  bool m_bFullRedraw = true;
  float m_fLastLevel = 0.0f;
  LONG32 m_lRange;
  bool m_bShowScale = true;
  ULONG32 m_ulNumMarks;
  ULONG32 m_ulNumMinorTicks = 5;
  CXPFont m_cFont;
  CXPColour m_cScaleColour;

 protected:
  // The scale lines, when they are due: the whole control is being drawn
  // (a first draw, or a redraw reaching beyond the bar). A range too small
  // for two marks has no scale.
  void vDrawScale(CXPGraphicsContext* pcContext, const CXPRect& rcDirty, bool bAllowed);
  // The fraction lit, 0..1, for a fraction of the range.
  static double dClamp01(double d) { return d < 0 ? 0 : (d > 1 ? 1 : d); }
  // Segments for the range; 0 when the range is below one dB.
  ULONG32 ulSegments() const { return m_lRange > 0 ? static_cast<ULONG32>(m_lRange / 100) : 0; }
  // The continuous bar: the unlit part in grey, the lit part in the gradient.
  void vDrawBar(CXPGraphicsContext* pcContext, const CXPGradient& cGradient, double dFraction, bool bFromTop);
  void vDrawSegments(CXPGraphicsContext* pcContext, const CXPGradient& cGradient, double dFraction, bool bFromTop);
  void vEndDraw(CXPGraphicsContext* pcContext, double dFraction);

 private:
  CLayerImage m_cScaleLayer;
  ULONG32 m_ulSegmentedBit;
};

class CMeterControl : public CBarMeterControl {
 public:
  CMeterControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle,
                LONG32 lRange);
  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  CXPString strGetClassName() override { return "CMeterControl"; }
};

class CGRMeterControl : public CBarMeterControl {
 public:
  CGRMeterControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle,
                  LONG32 lRange);
  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  CXPString strGetClassName() override { return "CGRMeterControl"; }
};
