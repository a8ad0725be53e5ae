#pragma once
// Push and toggle button: a rounded rectangle drawn with an off or on image
// or filled with a colour, an optional caption, a hover frame and a pressed
// look. A click writes the opposite of the bound parameter's on state.
#include "Core/Controls/BaseControl.h"
#include "Core/XPColour.h"

class CXPImage;

constexpr ULONG32 BUTTON_STYLE_MOMENTARY = 0x1;  // always the off look
constexpr ULONG32 BUTTON_STYLE_NO_UNDO = 0x2;    // a click records no undo object
constexpr ULONG32 BUTTON_STYLE_INVERTED = 0x4;   // on and off looks exchanged
constexpr ULONG32 BUTTON_STYLE_NO_FRAME = 0x8;   // no vDrawButtonFrame

class CButtonControl : public CBaseControl {
 public:
  // The images may be null and are not owned.
  CButtonControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, CXPImage* pcImage,
                 CXPImage* pcImageOn, ULONG32 ulColour, ULONG32 ulStyle);

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  CXPRect rcOnParamChanged(const CParam& cParam) override;
  CXPString strGetClassName() override { return "CButtonControl"; }
  CXPRect rcOnMouseLeave() override;
  bool bIsControlParam(const CParam& cParam) override;
  virtual void vDrawButtonFrame(CXPGraphicsContext* pcContext);        // 20
  virtual void vOnButtonClicked(std::vector<CXPRect>& cUpdateRects);  // 21

  bool bIsDisabled() { return !bParamEnabled(); }

  bool m_bPressed = false;
  ULONG32 m_ulCornerRadius = 5;
  CXPColour m_cColour;
  CXPColour m_cTextColour{255, 255, 255, 255};
  CXPString m_strText;
  ULONG32 m_ulFontSize = 10;
  CXPImage* m_pcImage;
  CXPImage* m_pcImageOn;

 protected:
  // The body at half brightness of m_cColour.
  void vFillHalfBrightness(CXPGraphicsContext* pcContext);
};
