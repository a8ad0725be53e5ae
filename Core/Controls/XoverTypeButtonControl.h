#pragma once
// The crossover filter-type button of a channel's high- or low-pass filter:
// its icon and the short name of its type, and a pop-up list of the
// crossover types (the 48 dB ones only while offered).
#include "Core/Controls/FilterTypeButton.h"

constexpr ULONG32 XOVER_BUTTON_TRELIS_ICONS = 0x1000;
constexpr ULONG32 XOVER_BUTTON_HPF = 0x2000;
constexpr ULONG32 XOVER_BUTTON_LPF = 0x4000;
constexpr ULONG32 XOVER_BUTTON_CINDRAL_ICONS = 0x8000;

class CXoverTypeItem {
 public:
  LONG32 m_lType;
  CXPRect m_rcItem;
  CXPString m_strName;
  CXPString m_strShortName;
};

class CXoverTypeButtonControl : public CFilterTypeButton {
 public:
  CXoverTypeButtonControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                          CXPImage* pcImage, CXPImage* pcImageOn, ULONG32 ulColour, ULONG32 ulStyle);
  ~CXoverTypeButtonControl() override;

  void vShow48dBTypes(bool bShow);
  CXPRect rcGetListRect() override;
  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;

  // The icons every instance shares (for tests: the use count).
  static const CSharedIcons& cGetSharedIcons();

  CXPImage* m_pcHPFGlowImage = nullptr;
  CXPImage* m_pcLPFGlowImage = nullptr;
  bool m_b48dBTypesShown = false;
  std::vector<CXoverTypeItem*> m_cItems;  // owned

 protected:
  ULONG32 ulGetNumItems() const override { return static_cast<ULONG32>(m_cItems.size()); }
  CXPRect& rcItem(ULONG32 i) override { return m_cItems[i]->m_rcItem; }
  LONG32 lItemType(ULONG32 i) const override { return m_cItems[i]->m_lType; }
  void vLayoutItems(const CXPRect& rcList) override;

 private:
  void vAddItems(ULONG32 ulFirstSlope, ULONG32 ulLastSlope);
  ULONG32 ulFirstCode() const;
};
