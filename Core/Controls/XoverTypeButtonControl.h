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

// The rows of a button's pop-up list, made on first read: a panel holds many
// of these buttons and opens the lists of few.
class CXoverTypeItems {
 public:
  using const_iterator = std::vector<CXoverTypeItem*>::const_iterator;
  explicit CXoverTypeItems(LONG32 lFirstCode) : m_lFirstCode(lFirstCode) {}
  ~CXoverTypeItems();
  CXoverTypeItems(const CXoverTypeItems&) = delete;
  CXoverTypeItems& operator=(const CXoverTypeItems&) = delete;

  // Adds or drops the three 48 dB rows at the end.
  void vShow48dB(bool bShow);
  size_t size() const { return vecRows().size(); }
  bool empty() const { return vecRows().empty(); }
  CXoverTypeItem* operator[](size_t i) const { return vecRows()[i]; }
  const_iterator begin() const { return vecRows().begin(); }
  const_iterator end() const { return vecRows().end(); }

 private:
  const std::vector<CXoverTypeItem*>& vecRows() const;
  void vAddRows(ULONG32 ulFirst, ULONG32 ulLast) const;

  LONG32 m_lFirstCode;
  bool m_b48dB = false;
  mutable bool m_bMade = false;
  mutable std::vector<CXoverTypeItem*> m_vecRows;  // owned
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
  CXoverTypeItems m_cItems;

 protected:
  ULONG32 ulGetNumItems() const override { return static_cast<ULONG32>(m_cItems.size()); }
  CXPRect& rcItem(ULONG32 i) override { return m_cItems[i]->m_rcItem; }
  LONG32 lItemType(ULONG32 i) const override { return m_cItems[i]->m_lType; }
  void vLayoutItems(const CXPRect& rcList) override;
};
