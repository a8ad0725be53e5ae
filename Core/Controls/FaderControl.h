#pragma once
// Vertical fader for a gain: a tick scale with dB labels to its right, a
// slot line and a cap (an image, or a shaded rounded box) placed by the
// value. The cap is dragged; a click beside it steps the gain by 1 dB. A
// fader bound to another type only draws.
#include "Core/Controls/BaseControl.h"
#include "Core/Controls/GraphImage.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"

class CXPImage;

constexpr ULONG32 FADER_STYLE_NO_LABELS = 0x1;

class CFaderControl : public CBaseControl {
 public:
  // Note the order: the value at the top of the travel first.
  CFaderControl(CBaseControlPanel* pcParent, const CXPRect& rc, CXPImage* pcCapImage, const CParamRef& cParamRef,
                ULONG32 ulStyle, LONG32 lMax, LONG32 lMin);

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  CXPString strGetClassName() override { return "CFaderControl"; }
  // The control grown by 3 at the right and bottom: the cap's shadow.
  CXPRect rcGetUpdateRect() override;
  bool bUpdateRectIsControlRect() const override { return false; }
  CXPRect rcOnMouseLeave() override;

  CXPRect rcGetKnobRect();
  bool bIsHidden() { return bParamHidden(); }
  bool bIsDisabled() { return !bParamEnabled(); }

  CXPColour m_cCapColour;
  CXPColour m_cCapFrameColour;
  CXPColour m_cScaleColour;
  LONG32 m_lMax;
  LONG32 m_lMin;
  bool m_bDragging = false;
  bool m_bUndoRecorded = false;
  bool m_bShowScale = true;
  bool m_bShowSlot = true;
  ULONG32 m_ulNumMajorTicks = 10;
  ULONG32 m_ulNumMinorTicks = 5;
  CXPColour m_cFontColour;
  CXPFont m_cFont;
  CXPImage* m_pcCapImage;
  CXPPoint m_ptGrab;

 private:
  double dFraction();
  void vDrawScale(CXPGraphicsContext* pcContext, double dTop, double dBottom);
  void vWriteGain(LONG32 lValue, std::vector<CXPRect>& cUpdateRects);
  CLayerImage m_cScaleImage;
  CLayerImage m_cCapImage;
};
