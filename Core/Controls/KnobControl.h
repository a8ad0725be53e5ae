#pragma once
// Rotary control for one numeric parameter: a tick scale around a 300-degree
// track, an arc from the start of the track to the value and an optional cap
// image turned to the value. Dragging up or down turns it; a double click
// toggles the mute of its processing object, and a muted object shows a full
// red arc.
#include "Core/Controls/BaseControl.h"
#include "Core/Controls/GraphImage.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"

class CXPImage;

constexpr ULONG32 KNOB_STYLE_NO_SCALE = 0x1;

class CKnobControl : public CBaseControl {
 public:
  // pcKnobImage may be null; the panel owns it.
  CKnobControl(CBaseControlPanel* pcParent, const CXPRect& rc, CXPImage* pcKnobImage, const CParamRef& cParamRef,
               ULONG32 ulStyle, LONG32 lMin, LONG32 lMax);

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  CXPString strGetClassName() override { return "CKnobControl"; }
  // The knob has no hover look.
  CXPRect rcOnMouseLeave() override { return CXPRect(); }
  CXPRect rcOnMouseEnter() override { return CXPRect(); }
  // A mute-capable object's knob matches every change of its object.
  bool bIsControlParam(const CParam& cParam) override;

  // Degrees (0 up, clockwise): the end angle when muted; not limited to the sweep.
  float fGetValueAngle();
  bool bIsMuted() { return bObjectMuted(); }
  bool bHasMute() const { return bIsMuteCapableObject(m_cParamRef.ulGetObject()); }
  bool bIsDisabled() { return !bParamEnabled(); }
  // The square of 2 units around the point m_ulPointerRadius out along the value angle.
  CXPRect rcGetPointerRect();

  CXPColour m_cArcColour;
  CXPColour m_cSpareColour;
  CXPColour m_cLabelColour;
  CXPColour m_cScaleColour;
  CXPFont m_cFont;
  LONG32 m_lStartAngle = -150;
  LONG32 m_lEndAngle = 150;
  LONG32 m_lMax;
  LONG32 m_lMin;
  ULONG32 m_ulReserved = 5;
  ULONG32 m_ulNumMajorTicks = 10;
  ULONG32 m_ulNumMinorTicks = 5;
  ULONG32 m_ulPointerRadius = 3;
  ULONG32 m_ulLineWidth = 8;
  CXPImage* m_pcKnobImage;
  LONG32 m_lDragTop = 0;
  LONG32 m_lDragBottom = 0;
  bool m_bDragging = false;
  bool m_bUndoRecorded = false;

 private:
  double dValue();
  double dFraction(double dValue) const;
  void vDrawScale(CXPGraphicsContext* pcContext);
  CLayerImage m_cScaleImage;
  CLayerImage m_cValueImage;
};
