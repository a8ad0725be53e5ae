#pragma once
// Drop-down list of text items, each with an int32 value, bound to a
// PARAM_MULTI or PARAM_STRING parameter. A press opens the list and takes
// the panel's mouse capture; a second press chooses or closes. No undo.
#include "Core/Controls/BaseControl.h"
#include "Core/XPColour.h"

class CComboBoxControl : public CBaseControl {
 public:
  CComboBoxControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulColour,
                   ULONG32 ulStyle);

  void vAddItem(const CXPString& strText, LONG32 lValue);
  void vClearItems();

  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  CXPRect rcOnParamChanged(const CParam&) override { return bIsVisible() ? rcGetUpdateRect() : CXPRect(); }
  CXPString strGetClassName() override { return "CComboBoxControl"; }
  // Open: the list; closed: the box; either grown by 1 on every side.
  CXPRect rcGetUpdateRect() override;
  bool bUpdateRectIsControlRect() const override { return false; }
  CXPRect rcOnMouseLeave() override;
  // Closes an open list (the capture is left alone).
  CXPRect rcOnKillFocus() override;

  CXPRect rcGetArrowRect() const;
  CXPRect rcGetListRect() const;
  CXPRect rcGetItemRect(ULONG32 ulIndex) const;
  bool bIsDisabled() { return !bParamEnabled(); }
  bool bIsHidden() { return bParamHidden(); }

  bool m_bListOpen = false;
  CXPColour m_cColour;
  CXPColour m_cTextColour{255, 255, 255, 255};
  ULONG32 m_ulFontSize = 9;
  LONG32 m_lHoverItem = -1;
  std::vector<CXPString> m_cItemTexts;
  std::vector<LONG32> m_cItemValues;

 private:
  void vClose(std::vector<CXPRect>& cUpdateRects);
};
