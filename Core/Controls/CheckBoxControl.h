#pragma once
// Check box of a PARAM_BOOL parameter: a square at the left end of the
// control and a label; a press in the square writes the opposite value. No
// undo record; a disabled box still toggles (only its label is greyed).
#include "Core/Controls/BaseControl.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"

constexpr ULONG32 CHECKBOX_STYLE_BORDER = 0x10000;
constexpr ULONG32 CHECKBOX_STYLE_FILL = 0x20000;
constexpr ULONG32 CHECKBOX_STYLE_LABEL_BESIDE = 0x40000;
constexpr ULONG32 CHECKBOX_STYLE_LABEL_RIGHT = 0x100000;
constexpr ULONG32 CHECKBOX_STYLE_LABEL_TOP = 0x200000;
constexpr ULONG32 CHECKBOX_STYLE_LABEL_BOTTOM = 0x800000;

class CCheckBoxControl : public CBaseControl {
 public:
  CCheckBoxControl(CBaseControlPanel* pcParent, const CXPString& strLabel, const CParamRef& cParamRef,
                   const CXPRect& rc, ULONG32 ulStyle);

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  // Never asks for a redraw: the box shows a new value at its next redraw.
  CXPRect rcOnParamChanged(const CParam&) override { return CXPRect(); }
  CXPRect rcOnMouseLeave() override;

  // The square: the left end of the control, as wide as it is high.
  CXPRect rcGetCheckRect() const;
  bool bIsDisabled() { return !bParamEnabled(); }

  CXPColour m_cLabelColour{255, 255, 255, 255};
  CXPColour m_cBorderColour{255, 255, 255, 255};
  CXPColour m_cBackColour{0xB0, 0, 0, 0};
  CXPFont m_cFont;
  CXPString m_strLabel;
};
