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
  // The strip's items, built when the button is first drawn or its strip
  // first used: a panel has hundreds of these buttons, most never shown.
  const std::vector<CEQTypeItem*>& cItems() {
    vMakeItems();
    return m_cItems;
  }

 protected:
  ULONG32 ulGetNumItems() const override;
  CXPRect& rcItem(ULONG32 i) override;
  LONG32 lItemType(ULONG32 i) const override;
  void vLayoutItems(const CXPRect& rcList) override;
  bool bTakesChoice() override { return bIsBandBypassed(); }

 private:
  void vMakeItems();
  std::vector<CEQTypeItem*> m_cItems;  // owned
};
