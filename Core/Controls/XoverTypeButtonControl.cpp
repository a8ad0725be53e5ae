/*
 * Draws a crossover type button and keeps the rows of its pop-up list. A row pairs a parameter
 * code with its names, the code being the filter's first code plus the index into the name tables.
 * Drawing looks up the row whose code equals the current value and shows its short name under an
 * icon. Rows are made when first read, so the 48 dB switch may come before or after that. The
 * icons are one set shared by the instances, acquired in the constructor and released in the
 * destructor.
 */
#include "Core/Controls/XoverTypeButtonControl.h"

#include <cstdio>

#include "Core/ProcObjs/FilterObj.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

namespace {
CSharedIcons s_cIcons;

// Both tables share one index, the offset from the first type code: 0 to 8 are the types up to 24
// dB, 9 to 11 the 48 dB ones. The order must therefore follow the parameter codes.
const char* const LONG_NAMES[12] = {"6dB First Order",     "12dB Bessel",      "12dB Butterworth",
                                    "12dB Linkwitz-Riley", "18dB Bessel",      "18dB Butterworth",
                                    "24dB Bessel",         "24dB Butterworth", "24dB Linkwitz-Riley",
                                    "48dB Bessel",         "48dB Butterworth", "48dB Linkwitz-Riley"};
const char* const SHORT_NAMES[12] = {"1st",   "BE-12", "BW-12", "LR-12", "BE-18", "BW-18",
                                     "BE-24", "BW-24", "LR-24", "BE-48", "BW-48", "LR-48"};
}  // namespace

const CSharedIcons& CXoverTypeButtonControl::cGetSharedIcons() { return s_cIcons; }

CXoverTypeButtonControl::CXoverTypeButtonControl(CBaseControlPanel* pcParent, const CXPRect& rc,
                                                 const CParamRef& cParamRef, CXPImage* pcImage, CXPImage* pcImageOn,
                                                 ULONG32 ulColour, ULONG32 ulStyle)
    : CFilterTypeButton(pcParent, rc, cParamRef, pcImage, pcImageOn, ulColour, ulStyle),
      m_cItems(static_cast<LONG32>((ulStyle & XOVER_BUTTON_HPF) ? XOVER_HPF_FIRST : XOVER_LPF_FIRST)) {
  // One of the two flags is required: the HPF flag picks the first code of the rows, and the LPF
  // flag picks the icon when drawing.
  if (!(ulStyle & (XOVER_BUTTON_HPF | XOVER_BUTTON_LPF))) XP_ASSERT(false);
  static const std::vector<std::string> s_vecNames = {
      "HPFButtonIcon", "HPFButtonIcon_Glow_Trelis", "HPFButtonIcon_Glow", "HPFButtonIcon_Glow_Cindral",
      "LPFButtonIcon", "LPFButtonIcon_Glow_Trelis", "LPFButtonIcon_Glow", "LPFButtonIcon_Glow_Cindral"};
  s_cIcons.vAcquire(s_vecNames);
  const char* pchGlow = (ulStyle & XOVER_BUTTON_TRELIS_ICONS)    ? "_Glow_Trelis"
                        : (ulStyle & XOVER_BUTTON_CINDRAL_ICONS) ? "_Glow_Cindral"
                                                                 : "_Glow";
  // Names built on the stack: a panel makes many of these buttons.
  char szName[48];
  // The icons must be acquired before they are looked up. Both names differ only in the first
  // letter, so overwriting it turns the HPF name into the LPF one with the same suffix.
  std::snprintf(szName, sizeof(szName), "HPFButtonIcon%s", pchGlow);
  m_pcHPFGlowImage = s_cIcons.pcGet(szName);
  szName[0] = 'L';
  m_pcLPFGlowImage = s_cIcons.pcGet(szName);
}

CXoverTypeButtonControl::~CXoverTypeButtonControl() { s_cIcons.vRelease(); }

CXoverTypeItems::~CXoverTypeItems() {
  for (CXoverTypeItem* pc : m_vecRows) delete pc;
}

// Const because size(), begin() and the index operator go through it, so any of them can create
// the rows; the members it fills are mutable for that reason.
const std::vector<CXoverTypeItem*>& CXoverTypeItems::vecRows() const {
  if (!m_bMade) {
    m_bMade = true;
    m_vecRows.reserve(12);
    vAddRows(0, 8);
    if (m_b48dB) vAddRows(9, 11);
  }
  return m_vecRows;
}

// Both ends are included. The rectangle stays empty until vLayoutItems sets it.
void CXoverTypeItems::vAddRows(ULONG32 ulFirst, ULONG32 ulLast) const {
  for (ULONG32 i = ulFirst; i <= ulLast; ++i)
    m_vecRows.push_back(new CXoverTypeItem{m_lFirstCode + static_cast<LONG32>(i), CXPRect(), LONG_NAMES[i], SHORT_NAMES[i]});
}

// Before the rows exist only the flag is kept. Afterwards, dropping rows deletes them, so pointers
// to the 48 dB rows must not be held across this call.
void CXoverTypeItems::vShow48dB(bool bShow) {
  if (bShow == m_b48dB) return;
  m_b48dB = bShow;
  if (!m_bMade) return;  // the rows are made as they are then
  if (bShow) {
    vAddRows(9, 11);
    return;
  }
  // Matched by code, not position: offsets 9 to 11 from the first code.
  const LONG32 lFirst = m_lFirstCode + 9, lLast = lFirst + 2;
  for (auto it = m_vecRows.begin(); it != m_vecRows.end();) {
    if ((*it)->m_lType >= lFirst && (*it)->m_lType <= lLast) {
      delete *it;
      it = m_vecRows.erase(it);
    } else {
      ++it;
    }
  }
}

void CXoverTypeButtonControl::vShow48dBTypes(bool bShow) {
  m_cItems.vShow48dB(bShow);
  m_b48dBTypesShown = bShow;
}

CXPRect CXoverTypeButtonControl::rcGetListRect() {
  // Twenty units a row plus 27 for the margins: 9 rows give 207 and 12 give 267, before scaling.
  return rcPopup(ulScale(220), static_cast<LONG32>(ulScale(20 * static_cast<ULONG32>(m_cItems.size()) + 27)));
}

void CXoverTypeButtonControl::vLayoutItems(const CXPRect& P) {
  for (size_t i = 0; i < m_cItems.size(); ++i) {
    const LONG32 l = static_cast<LONG32>(i);
    // Offsets are scaled from the list's top rather than added row by row, so a row's bottom
    // equals the next one's top whatever the rounding: row 0 ends at ulScale(30), where row 1
    // starts.
    m_cItems[i]->m_rcItem = CXPRect(P.left + ulScale(10), P.top + ulScale(10 + 20 * l), P.left + ulScale(210),
                                    P.top + ulScale(30 + 20 * l));
  }
}

void CXoverTypeButtonControl::vDrawQuartzMac(CXPGraphicsContext* pc, const CXPRect&) {
  if (!bIsVisible()) return;
  pc->vSaveState();
  const ULONG32 ulValue = cReadValue().ulGetValue();
  // Stays null when the value has no row, as with a 48 dB type while those are not offered; the
  // button then shows neither icon nor name.
  const CXoverTypeItem* pcSelected = nullptr;
  for (const CXoverTypeItem* p : m_cItems)
    if (static_cast<ULONG32>(p->m_lType) == ulValue) {
      pcSelected = p;
      break;
    }
  vFillHalfBrightness(pc);
  const bool bEnabled = bParamEnabled(), bHidden = bParamHidden();
  if (bEnabled) vDrawButtonFrame(pc);
  const CXPRect& R = m_rcControl;
  const LONG32 w = R.right - R.left, h = R.bottom - R.top;
  if (pcSelected && !bHidden) {
    const bool bLow = (m_ulStyle & XOVER_BUTTON_LPF) != 0;
    CXPImage* pcGlow = bLow ? m_pcLPFGlowImage : m_pcHPFGlowImage;
    CXPImage* pcPlain = s_cIcons.pcGet(bLow ? "LPFButtonIcon" : "HPFButtonIcon");
    // The glow needs both the mouse over the button and an enabled parameter.
    CXPImage* pcIcon = m_bMouseOver && bEnabled ? pcGlow : pcPlain;
    // The icon takes the middle half of the width in the upper half of the button: at width 40,
    // from 10 to 30. The name fills the lower half.
    if (pcIcon) pcIcon->vDraw(pc, CXPRect(R.left + w / 4, R.top, R.left + 3 * w / 4, R.top + h / 2));
    vDrawText(pc, CXPRect(R.left, R.top + h / 2, R.right, R.bottom), "Helvetica", 8, pcSelected->m_strShortName,
              XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, CXPColour(255, 255, 255, 255));
  }
  // Drawn last so that the list lies over the button.
  if (m_bListOpen && !bHidden) {
    vDrawBalloon(pc);
    for (size_t i = 0; i < m_cItems.size(); ++i) {
      const CXoverTypeItem* p = m_cItems[i];
      // Compared as signed, so a negative hover index matches no row.
      const bool bHover = static_cast<LONG32>(i) == m_lHoverItem;
      if (bHover) {
        pc->vSetFillColour(m_cColour.m_ucRed / 255.0, m_cColour.m_ucGreen / 255.0, m_cColour.m_ucBlue / 255.0, 1.0);
        pc->vFillRect(p->m_rcItem);
      }
      vDrawText(pc, p->m_rcItem, "Helvetica", static_cast<LONG32>(m_ulFontSize), p->m_strName,
                XP_TEXT_LEFT | XP_TEXT_VCENTRE, bHover ? CXPColour(255, 0, 0, 0) : CXPColour(255, 255, 255, 255));
    }
  }
  pc->vRestoreState();
}
