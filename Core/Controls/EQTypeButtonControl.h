#pragma once
// The type button of a parametric- or dynamic-EQ band: the icon of its type
// and a strip of type icons; a type can be chosen only while the band is
// bypassed (otherwise the strip shows how).
#include "Core/Controls/FilterTypeButton.h"

constexpr ULONG32 EQTYPE_BUTTON_TRELIS_ICONS = 0x1000;
constexpr ULONG32 EQTYPE_BUTTON_CINDRAL_ICONS = 0x2000;
constexpr ULONG32 EQTYPE_BUTTON_SHELF_TYPES = 0x4000;

class CEQTypeItem {
 public:
  LONG32 m_lType;
  CXPRect m_rcItem;
  CXPImage* m_pcImage;
  CXPImage* m_pcGlowImage;
  CXPString m_strName;
};

class CEQTypeButtonControl : public CFilterTypeButton {
 public:
  CEQTypeButtonControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, CXPImage* pcImage,
                       CXPImage* pcImageOn, ULONG32 ulColour, ULONG32 ulStyle);
  ~CEQTypeButtonControl() override;

  bool bIsBandBypassed();
  CEQTypeItem* pcGetSelectedItem();
  CXPRect rcGetListRect() override;
  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;

  static const CSharedIcons& cGetSharedIcons();

  // Parametric, High Pass Filter, Low Pass Filter, High Shelf, Low Shelf,
  // Notch, Phase, Allpass and Band Pass.
  CXPImage* m_apcGlowIcons[9] = {};
  std::vector<CEQTypeItem*> m_cItems;  // owned

 protected:
  ULONG32 ulGetNumItems() const override { return static_cast<ULONG32>(m_cItems.size()); }
  CXPRect& rcItem(ULONG32 i) override { return m_cItems[i]->m_rcItem; }
  LONG32 lItemType(ULONG32 i) const override { return m_cItems[i]->m_lType; }
  void vLayoutItems(const CXPRect& rcList) override;
  bool bTakesChoice() override { return bIsBandBypassed(); }
};
