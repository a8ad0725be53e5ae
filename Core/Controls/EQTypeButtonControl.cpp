/*
 * Shows the filter type of an EQ band as an icon and, while its list is open, a strip of types to
 * choose from. One static table gives the strip its order, names and icons, and the items are
 * built from it on first use. All buttons share one set of icons, which each constructor acquires
 * and each destructor releases. The bypass state of the band decides whether the strip shows the
 * icons or a hint, and whether a choice is taken.
 */
#include "Core/Controls/EQTypeButtonControl.h"

#include <algorithm>
#include <iterator>

#include "Core/ProcObjs/FilterObj.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

namespace {
CSharedIcons s_cIcons;

// One offered type. The icon name is a stem to which a VARIANTS suffix is added.
struct SEQType {
  ULONG32 ulType;
  const char* pchName;
  const char* pchIcon;
};
// Strip order; the first three are the dynamic-EQ band types.
const SEQType EQ_TYPES[9] = {{FILTER_TYPE_PARAMETRIC, "Parametric", "PEQButtonIcon"},
                             {FILTER_TYPE_LOW_SHELF, "Low Shelf", "LowShelfButtonIcon"},
                             {FILTER_TYPE_HIGH_SHELF, "High Shelf", "HighShelfButtonIcon"},
                             {FILTER_TYPE_BANDPASS, "Band Pass", "BandPassButtonIcon"},
                             {FILTER_TYPE_NOTCH, "Notch", "NotchButtonIcon"},
                             {FILTER_TYPE_PHASE, "Phase", "PhaseButtonIcon"},
                             {FILTER_TYPE_ALLPASS, "Allpass", "AllPassButtonIcon"},
                             {FILTER_TYPE_LPF, "Low Pass Filter", "LPFButtonIcon"},
                             {FILTER_TYPE_HPF, "High Pass Filter", "HPFButtonIcon"}};
// The order of the glow-icon fields.
const char* const GLOW_ORDER[9] = {"PEQButtonIcon",   "HPFButtonIcon",      "LPFButtonIcon",
                                   "HighShelfButtonIcon", "LowShelfButtonIcon", "NotchButtonIcon",
                                   "PhaseButtonIcon", "AllPassButtonIcon",  "BandPassButtonIcon"};
// iGlowVariant returns positions in this array, so the order here and the numbers there must
// change together.
const char* const VARIANTS[4] = {"", "_Glow_Trelis", "_Glow", "_Glow_Cindral"};
const CXPColour WHITE(255, 255, 255, 255);

// The index in VARIANTS of a style's glow icons.
int iGlowVariant(ULONG32 ulStyle) {
  // The Trelis bit wins if both are set: 0x1000 gives 1, 0x2000 alone gives 3, neither gives 2.
  return (ulStyle & EQTYPE_BUTTON_TRELIS_ICONS) ? 1 : (ulStyle & EQTYPE_BUTTON_CINDRAL_ICONS) ? 3 : 2;
}
}  // namespace

const CSharedIcons& CEQTypeButtonControl::cGetSharedIcons() { return s_cIcons; }

CEQTypeButtonControl::CEQTypeButtonControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                                           CXPImage* pcImage, CXPImage* pcImageOn, ULONG32 ulColour, ULONG32 ulStyle)
    : CFilterTypeButton(pcParent, rc, cParamRef, pcImage, pcImageOn, ulColour, ulStyle) {
  static const std::vector<std::string> s_vecNames = [] {
    std::vector<std::string> vec;
    // Nine types with four variants make 36 names, built once and passed by every later button as
    // well.
    for (const SEQType& s : EQ_TYPES)
      for (const char* pchVariant : VARIANTS) vec.push_back(std::string(s.pchIcon) + pchVariant);
    return vec;
  }();
  s_cIcons.vAcquire(s_vecNames);
  // A Karvo panel makes hundreds of these buttons: the glow icons of each
  // suffix are looked up once per loading of the shared icons, not per button.
  static CXPImage* s_apcGlow[4][9] = {};
  // A count of 1 after vAcquire means that no other button holds the icons. The static table
  // outlives them, so its pointers are fetched again then; later buttons only copy a row.
  if (s_cIcons.lGetUseCount() == 1)
    for (int v = 0; v < 4; ++v)
      for (int i = 0; i < 9; ++i) s_apcGlow[v][i] = s_cIcons.pcGet(std::string(GLOW_ORDER[i]) + VARIANTS[v]);
  const int v = iGlowVariant(ulStyle);
  // These follow GLOW_ORDER, not the strip: index 1 is the high pass icon here but the low shelf
  // in the items.
  std::copy(std::begin(s_apcGlow[v]), std::end(s_apcGlow[v]), m_apcGlowIcons);
}

void CEQTypeButtonControl::vMakeItems() {
  // Items are built once, so a later change of m_ulStyle alters neither their number nor their
  // glow icons.
  if (!m_cItems.empty()) return;
  const char* pchGlow = VARIANTS[iGlowVariant(m_ulStyle)];
  // Items take the first rows of EQ_TYPES in order, so an item's index is also its row, which
  // lItemType relies on.
  for (ULONG32 i = 0; i < ulGetNumItems(); ++i)
    m_cItems.push_back(new CEQTypeItem{static_cast<LONG32>(EQ_TYPES[i].ulType), CXPRect(),
                                       s_cIcons.pcGet(EQ_TYPES[i].pchIcon),
                                       s_cIcons.pcGet(std::string(EQ_TYPES[i].pchIcon) + pchGlow), EQ_TYPES[i].pchName});
}

ULONG32 CEQTypeButtonControl::ulGetNumItems() const { return (m_ulStyle & EQTYPE_BUTTON_SHELF_TYPES) ? 3 : 9; }

CXPRect& CEQTypeButtonControl::rcItem(ULONG32 i) {
  // The items may not exist yet. The index is not checked and must be below ulGetNumItems().
  vMakeItems();
  return m_cItems[i]->m_rcItem;
}

LONG32 CEQTypeButtonControl::lItemType(ULONG32 i) const { return static_cast<LONG32>(EQ_TYPES[i].ulType); }

CEQTypeButtonControl::~CEQTypeButtonControl() {
  // Only the items are deleted; their images belong to the shared set, released once to match the
  // constructor.
  for (CEQTypeItem* pc : m_cItems) delete pc;
  s_cIcons.vRelease();
}

bool CEQTypeButtonControl::bIsBandBypassed() {
  const ULONG32 ulObject = m_cParamRef.ulGetObject();
  // Only objects 3 and 6 have a bypass parameter here, 5 and 11 respectively. A button bound to
  // another object counts as not bypassed and so takes no choice.
  if (ulObject != 3 && ulObject != 6) return false;
  const CParamRef c(m_cParamRef.ulGetDeviceID(), m_cParamRef.ulGetChannel(), ulObject, ulObject == 3 ? 5 : 11,
                    m_cParamRef.ulGetIndex(), 0);
  return cReadParam(c).ulGetValue() == 1;
}

// Null if the band's type is not in the strip, such as a notch on a button with only the three
// shelf types. The item stays owned by the button.
CEQTypeItem* CEQTypeButtonControl::pcGetSelectedItem() {
  vMakeItems();
  const ULONG32 ulValue = cReadValue().ulGetValue();
  for (CEQTypeItem* p : m_cItems)
    if (static_cast<ULONG32>(p->m_lType) == ulValue) return p;
  return nullptr;
}

CXPRect CEQTypeButtonControl::rcGetListRect() {
  // Before scaling, three items need 160 units and nine need 460: 50 per item and 10 for the last
  // gap.
  return rcPopup(ulScale(50 * ulGetNumItems() + 10), ulScale(77));
}

void CEQTypeButtonControl::vLayoutItems(const CXPRect& P) {
  vMakeItems();
  for (size_t i = 0; i < m_cItems.size(); ++i) {
    const LONG32 l = static_cast<LONG32>(i);
    // Before scaling, item 0 spans 10 to 50 and item 1 spans 60 to 100. In a list 77 high the
    // icons run from 10 to 57, and the 20 units below are left for the name of the hovered type.
    m_cItems[i]->m_rcItem = CXPRect(P.left + ulScale(10 + 50 * l), P.top + ulScale(10), P.left + ulScale(50 + 50 * l),
                                    P.bottom - static_cast<LONG32>(ulScale(20)));
  }
}

void CEQTypeButtonControl::vDrawQuartzMac(CXPGraphicsContext* pc, const CXPRect&) {
  if (!bIsVisible()) return;
  pc->vSaveState();
  vFillHalfBrightness(pc);
  if (bParamEnabled()) vDrawButtonFrame(pc);
  // A band may hold a type the strip does not offer (files and units allow
  // more): it shows no icon, and its list still opens.
  CEQTypeItem* pcButton = pcGetSelectedItem();
  const bool bHidden = bParamHidden();
  if (!bHidden && pcButton) {
    CXPImage* pcIcon = m_bMouseOver ? pcButton->m_pcGlowImage : pcButton->m_pcImage;
    if (pcIcon) pcIcon->vDraw(pc, m_rcControl);
  }
  if (m_bListOpen && !bHidden) {
    vDrawBalloon(pc);
    const CXPRect P = rcGetListRect();
    // Only a bypassed band shows icons, the same condition bTakesChoice uses, so what is drawn
    // matches what can be chosen.
    if (bIsBandBypassed()) {
      for (size_t i = 0; i < m_cItems.size(); ++i) {
        const CEQTypeItem* p = m_cItems[i];
        CXPImage* pcIcon = static_cast<LONG32>(i) == m_lHoverItem ? p->m_pcGlowImage : p->m_pcImage;
        if (pcIcon) pcIcon->vDraw(pc, p->m_rcItem);
      }
      // Without a valid hover index no name is drawn, and the index never reaches past the items.
      if (m_lHoverItem >= 0 && m_lHoverItem < static_cast<LONG32>(m_cItems.size()))
        vDrawText(pc, CXPRect(P.left, P.bottom - static_cast<LONG32>(ulScale(20)), P.right, P.bottom), "Helvetica", 10,
                  m_cItems[m_lHoverItem]->m_strName, XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, WHITE);
    } else if (m_cParamRef.ulGetObject() == 3) {
      vDrawText(pc, P, "Helvetica", 11, "Bypass filter to change type", XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, WHITE);
    } else {
      // The hint is split around the middle: in a list 77 high, lMid is 38 below the top, so the
      // first line ends at 36 and the second starts at 40.
      const LONG32 lMid = P.top + (P.bottom - P.top) / 2;
      vDrawText(pc, CXPRect(P.left, P.top, P.right, lMid - 2), "Helvetica", 11, "Bypass filter",
                XP_TEXT_HCENTRE | XP_TEXT_BOTTOM, WHITE);
      vDrawText(pc, CXPRect(P.left, lMid + 2, P.right, P.bottom), "Helvetica", 11, "to change type",
                XP_TEXT_HCENTRE | XP_TEXT_TOP, WHITE);
    }
  }
  pc->vRestoreState();
}
