/*
 * Supplies the shared pictures and the painting routines from which control panels are built, with
 * helpers that style, link and bind controls. CSharedIcons counts its users, loads pictures on the
 * first acquire and finds them through a hash index over the map's names. The SPanelPainter
 * methods compute boxes from control rectangles and scaled layout units, then paint mostly through
 * helpers that skip whatever misses the dirty rectangle. Boxes are painted before the text on
 * them, so the order of calls within a page matters.
 */
#include "Core/Controls/PanelToolkit.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/EQGraphBase.h"
#include "Core/Controls/PEQControl.h"
#include "Core/XPPoint.h"

size_t CSharedIcons::ulSlot(std::string_view str, size_t ulMask) {
  // Length and a few bytes tell the names of one family apart well enough;
  // the probe compares whole names, so a collision costs only a step.
  const size_t n = str.size();
  // For "A" (65) all four picks are the same byte: 131 + 65 * 58 = 3901, which is slot 5 with a
  // mask of 7. The mask must be a power of two less one, or some slots could not be reached.
  size_t ul = n * 131;
  if (n > 0) {
    // Through unsigned char, so that a byte above 127 gives the same value whether char is signed
    // or not.
    const auto b = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(str[i])); };
    ul += b(0) * 31 + b(n / 2) * 17 + b(n - 1) * 7 + b(n > 1 ? n - 2 : 0) * 3;
  }
  return ul & ulMask;
}

void CSharedIcons::vAcquire(const std::vector<std::string>& vecNames) {
  // Only the acquire that raises the count from zero loads pictures. Names passed while others
  // hold the set are not looked at, so users of one set should all pass the same list.
  if (m_lCount++ > 0) return;
  // Kept from an earlier use with the same loader: only names not yet
  // loaded are read.
  if (m_ulLoaderGeneration != ulXPImageLoaderGeneration()) {
    // This destroys the pictures, and with them every pointer pcGet has handed out; it is reached
    // only when nobody holds the set.
    m_mapImages.clear();
    m_ulLoaderGeneration = ulXPImageLoaderGeneration();
  }
  bool bAdded = false;
  for (const std::string& str : vecNames) {
    // The lookup inserts an empty entry for a new name, so a name listed twice is loaded once.
    std::unique_ptr<CXPImage>& pc = m_mapImages[str];
    if (pc) continue;
    pc = std::make_unique<CXPImage>(str.c_str());
    bAdded = true;
  }
  if (!bAdded && !m_vecIndex.empty()) return;
  // Twice the number of names, rounded up to a power of two and at least 8: 4 names get 8 slots, 5
  // get 16. The free half is what ends the probe for an unknown name in pcGet.
  size_t ulSize = 8;
  while (ulSize < 2 * m_mapImages.size()) ulSize *= 2;
  m_vecIndex.assign(ulSize, {std::string_view(), nullptr});
  for (const auto& [str, pc] : m_mapImages) {
    size_t i = ulSlot(str, ulSize - 1);
    while (m_vecIndex[i].second) i = (i + 1) & (ulSize - 1);
    // The view and the pointer refer into the map, whose nodes do not move when others are
    // inserted. An entry must not be erased while the index still names it.
    m_vecIndex[i] = {std::string_view(str), pc.get()};
  }
}

void CSharedIcons::vRelease() {
  // The pictures stay for the next use: a system emptied by New or Open
  // and filled again does not read them again.
  if (m_lCount > 0) --m_lCount;
}

CXPImage* CSharedIcons::pcGet(std::string_view strName) const {
  // Before the first load there is no table, and the size less one would wrap to a huge mask.
  if (m_vecIndex.empty()) return nullptr;
  const size_t ulMask = m_vecIndex.size() - 1;
  for (size_t i = ulSlot(strName, ulMask);; i = (i + 1) & ulMask) {
    const auto& s = m_vecIndex[i];
    if (!s.second) return nullptr;  // at most half full: a free slot ends every probe
    if (s.first == strName) return s.second;
  }
}

LONG32 CSharedIcons::lGetWidth(std::string_view strName) const {
  CXPImage* pc = pcGet(strName);
  return pc ? pc->GetWidth() : 0;
}

LONG32 CSharedIcons::lGetHeight(std::string_view strName) const {
  CXPImage* pc = pcGet(strName);
  return pc ? pc->GetHeight() : 0;
}

namespace {

// Orders the edges, so a panel smaller than its margins gives a usable rectangle: (10, 0, 4, 5)
// becomes (4, 0, 10, 5).
CXPRect rcNormalised(LONG32 l, LONG32 t, LONG32 r, LONG32 b) {
  CXPRect rc(l, t, r, b);
  rc.vNormalise();
  return rc;
}

}  // namespace

// "a\nb" gives "a" and "b" with bKeepUnterminated, only "a" without. With it, "a\n" also yields a
// last empty line and an empty string yields one empty line.
std::vector<std::string> vecTextLines(const std::string& str, bool bKeepUnterminated) {
  std::vector<std::string> vec;
  size_t ulStart = 0;
  for (;;) {
    const size_t ulEnd = str.find('\n', ulStart);
    if (ulEnd == std::string::npos) {
      if (bKeepUnterminated) vec.push_back(str.substr(ulStart));
      return vec;
    }
    vec.push_back(str.substr(ulStart, ulEnd - ulStart));
    ulStart = ulEnd + 1;
  }
}

std::string strFirmwareAvailableText(ULONG32 v) {
  char sz[64];
  std::snprintf(sz, sizeof(sz), "v%u.%u.%u.%u available", static_cast<unsigned>(v / 10000000),
                static_cast<unsigned>(v % 10000000 / 100000), static_cast<unsigned>(v % 100000 / 1000),
                static_cast<unsigned>(v % 1000));
  return sz;
}

void SPanelPainter::vHeader(ULONG32 ulAltColour, bool bGlobalMute, LONG32 W, LONG32 H, const CXPRect& rcNameText,
                            const CXPColour& cNameFrame, CXPImage* pcWarning, bool bUpdate, bool bNameFrame) const {
  using PanelLayout::S;
  // Red, green and blue come from the low three bytes; the top byte is ignored and the fill is
  // opaque. It covers the whole dirty rectangle, so it has to come before everything else.
  pc->vSetFillColour(((ulAltColour >> 16) & 0xFF) / 255.0, ((ulAltColour >> 8) & 0xFF) / 255.0,
                     (ulAltColour & 0xFF) / 255.0, 1.0);
  pc->vFillRect(rcDirty);
  pc->vSetFillColour(0.0, 0.0, 0.0, 1.0);
  if (bGlobalMute) {
    pc->vSetStrokeColour(1.0, 0.0, 0.0, 1.0);
    pc->vSetLineWidth(6);
    pc->vStrokeRect(S(2), S(2), W - S(4), H - S(4));
  }
  const CXPRect rcName = rcNormalised(rcNameText.left, rcNameText.top, rcNameText.right, rcNameText.bottom - S(2));
  vDarkBox(rcName);
  if (bNameFrame && bRectsMeet(rcName, rcDirty)) vStrokeRoundedRectColour(pc, rcName, S(5), 1, cNameFrame);
  if (!pcWarning || !bUpdate) return;
  const LONG32 iw = pcWarning->GetWidth(), ih = pcWarning->GetHeight();
  const LONG32 m = rcName.top + rcName.lGetHeight() / 2;
  // Halving drops the odd unit: an icon 15 high gets a box of 7 + 7 = 14.
  const CXPRect rcIcon = rcNormalised(rcName.right - S(2) - iw, m - ih / 2, rcName.right - S(2), m + ih / 2);
  pcWarning->vDraw(pc, rcIcon);
  // Right-aligned against the icon, so the text grows leftward into the 300 units. Colours are
  // given as alpha, red, green, blue, which makes this one opaque yellow.
  vTextUntested(rcNormalised(rcIcon.left - S(300), rcIcon.top, rcIcon.left, rcIcon.bottom), 10,
                "Firmware Update Available", XP_TEXT_RIGHT | XP_TEXT_VCENTRE, CXPColour(255, 255, 255, 0));
}

void SPanelPainter::vChannelStrip(LONG32 x0, LONG32 x1, LONG32 H, bool bInput, const std::string& strLabel,
                                  ULONG32 ulAlign) const {
  using PanelLayout::S;
  // The inset of 3 on either side leaves 6 units between strips whose x1 and x0 coincide.
  const CXPRect rcStrip = rcNormalised(x0 + S(3), S(70), x1 - S(3), H - S(6));
  if (bInput) vDarkBox(rcStrip);
  else vBox(rcStrip, 5, 0.8f, 0.8f, 0.8f, 0.5f);
  vFrame(rcStrip);
  vText(rcNormalised(x0 + S(3), S(71), x1 - S(3), S(81)), 9, strLabel, ulAlign);
}

void SPanelPainter::vChannelSelectorBoxes(const CXPRect& ri0, const CXPRect& riN, const CXPRect& ro0,
                                          const CXPRect& roN, bool bInputs, bool bOutputs) const {
  using PanelLayout::S;
  // Top and bottom come from the first button and the right edge from the last, so the buttons
  // must stand in one row. The 15 units below them hold the caption.
  if (bInputs) vCaptionedBox(rcNormalised(ri0.left - S(2), ri0.top - S(2), riN.right + S(2), ri0.bottom + S(15)), "Inputs");
  if (bOutputs)
    vCaptionedBox(rcNormalised(ro0.left - S(2), ro0.top - S(2), roN.right + S(2), ro0.bottom + S(15)), "Outputs");
  // Drawn whatever the two flags say, so ri0 and ro0 must be valid rectangles even for a group
  // that is not shown.
  vDarkBox(rcNormalised(S(6), ro0.top - S(2), ri0.left - S(12), ro0.bottom + S(15)));
}

void SPanelPainter::vEQPage(LONG32 W, LONG32 H, const CXPRect& rg, CBaseControl* pcBypassAll, LONG32 n,
                            bool bLastIsLPF, bool bBandwidth, bool bShortFreq,
                            const std::function<SEQColumn(LONG32)>& fnColumn, bool bBoxHoldsButton) const {
  using PanelLayout::S;
  constexpr ULONG32 CM = XP_TEXT_HCENTRE | XP_TEXT_VCENTRE;
  vDarkBox(rcNormalised(rg.left, rg.bottom, rg.right, H - S(6)));
  {
    // The caption's box grows to hold the caption in whatever face draws it.
    const CXPRect& rb = pcBypassAll->rcGetRect();
    // The further left of two edges wins. At scale 1, a button at 200 and 40 wide gives 125 by the
    // first rule; a caption 90 wide gives 99 by the second, so 99 is used.
    const LONG32 lLeft = std::min(rb.left - rb.lGetWidth() - S(35), rb.left - S(5) - lTextWidth("Bypass All EQ", 10) - S(6));
    const CXPRect rcCaption = rcNormalised(lLeft, rb.top, rb.left - S(5), rb.bottom);
    vGreyBox(bBoxHoldsButton ? rcNormalised(lLeft, rb.top, rb.right, rb.bottom) : rcCaption);
    vText(rcCaption, 10, "Bypass All EQ", XP_TEXT_RIGHT | XP_TEXT_VCENTRE);
  }
  // n must not be zero. At scale 1, W = 812 and n = 8 give a pitch of 100: columns span 11 to 101,
  // 111 to 201 and so on, 10 apart.
  const LONG32 q = (W - S(12)) / n;
  for (LONG32 j = 0; j < n; ++j) {
    const CXPRect rcColumn = rcNormalised(S(11) + j * q, rg.bottom + S(26), S(1) + (j + 1) * q, H - S(11));
    vGreyBox(rcColumn);
    // The first column is tested first, so a single column is headed "HPF" even with bLastIsLPF.
    const char* pchHeader = j == 0 ? "HPF" : (bLastIsLPF && j == n - 1) ? "LPF" : nullptr;
    vText(CXPRect(rcColumn.left, rcColumn.top, rcColumn.right, rcColumn.top + S(12)), 10,
          pchHeader ? std::string(pchHeader) : std::to_string(j), CM);
    vEQColumnCaptions(fnColumn(j), bBandwidth, bShortFreq);
  }
}

void SPanelPainter::vEQColumnCaptions(const SEQColumn& c, bool bBandwidth, bool bShortFreq) const {
  using PanelLayout::S;
  constexpr ULONG32 CM = XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, CT = XP_TEXT_HCENTRE | XP_TEXT_TOP;
  // A caption box as high as the control itself, resting on its top edge.
  auto rcOver = [](CBaseControl* pcControl, LONG32 lWiden) {
    const CXPRect& r = pcControl->rcGetRect();
    return rcNormalised(r.left - lWiden, r.top - r.lGetHeight(), r.right + lWiden, r.top);
  };
  // The type and frequency controls are used without a test and must exist; only gain and Q may be
  // null.
  const CXPRect& rt = c.pcType->rcGetRect();
  vText(rcNormalised(rt.left - S(10), rt.top - S(15), rt.right + S(10), rt.bottom - S(15)), 10, "Type", CT);
  if (c.pcGain) vText(rcOver(c.pcGain, 0), 10, "Gain", CM);
  if (c.pcQ) vText(rcOver(c.pcQ, 0), 10, bBandwidth ? "BW" : "Q", CM);
  vText(rcOver(c.pcFreq, S(10)), 10, bShortFreq ? "Freq" : "Frequency", CM);
}

void SPanelPainter::vPresetsPage(LONG32 W, LONG32 H, const CXPRect& rcList, LONG32 lFileCaptionSize,
                                 std::initializer_list<const char*> ilHeadings) const {
  using PanelLayout::S;
  vDarkBox(CXPRect(S(6), S(70), S(406), H - S(6)));
  vText(CXPRect(S(11), S(75), S(386), S(92)), 12, "Presets", XP_TEXT_LEFT | XP_TEXT_TOP);
  // Rotated captions rise above the list; their box is tested generously.
  if (bRectsMeet(CXPRect(rcList.right - S(60), S(70), rcList.right, rcList.top), rcDirty)) {
    // Starts with the leftmost heading: four headings give insets of 47, 33, 19 and 5, so the last
    // one is 5 from the list's right edge however many there are. Scaling happens at each use,
    // which keeps the step in layout units.
    LONG32 lInset = 5 + 14 * (static_cast<LONG32>(ilHeadings.size()) - 1);
    for (const char* pch : ilHeadings) {
      vDrawRotatedText(pc, CXPPoint(rcList.right - S(lInset), rcList.top - S(2)), "Helvetica", S(9), pch, 0, cWhite(),
                       270);
      lInset -= 14;
    }
  }
  vDarkBox(CXPRect(S(412), S(70), W - S(6), S(150)));
  vText(CXPRect(S(417), S(75), W - S(26), S(92)), lFileCaptionSize, "Current Settings", XP_TEXT_LEFT | XP_TEXT_TOP);
  vDarkBox(CXPRect(S(412), S(156), W - S(6), S(236)));
  vText(CXPRect(S(417), S(161), W - S(26), S(178)), lFileCaptionSize, "Preset Library", XP_TEXT_LEFT | XP_TEXT_TOP);
}

void SPanelPainter::vSystemPage(const std::string& strInfo, CBaseControl* pcUpgrade, ULONG32 ulVersion, bool bModeBox,
                                bool bInputPairs, bool bOutputPairs, const std::vector<CBaseControl*>& apcPairs) const {
  using PanelLayout::S;
  constexpr ULONG32 LM = XP_TEXT_LEFT | XP_TEXT_VCENTRE;
  vDarkBox(CXPRect(S(6), S(70), S(406), S(290)));
  vText(CXPRect(S(11), S(75), S(386), S(92)), 12, "Information", LM);
  const std::vector<std::string> vecLines = vecTextLines(strInfo, true);
  // Lines are 15 apart and 17 high, so neighbours overlap by 2. At scale 1 the twelfth spans 270
  // to 287, the last to end inside the box, whose bottom is 290.
  for (LONG32 n = 0; n < static_cast<LONG32>(vecLines.size()); ++n)
    vText(CXPRect(S(11), S(105) + S(15) * n, S(386), S(122) + S(15) * n), 10, vecLines[n], LM);
  if (pcUpgrade && pcUpgrade->bIsVisible()) {
    const CXPRect& rb = pcUpgrade->rcGetRect();
    vText(CXPRect(rb.right + S(5), rb.top, rb.right + S(255), rb.bottom), 10, strFirmwareAvailableText(ulVersion),
          XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, CXPColour(255, 255, 255, 0));
  }
  if (!bModeBox || !(bInputPairs || bOutputPairs)) return;
  vDarkBox(CXPRect(S(6), S(310), S(406), S(610)));
  vText(CXPRect(S(11), S(315), S(386), S(330)), 12, "Input / Output Mode", LM);
  const char* apch[6] = {"Inputs A&B", "Inputs C&D", "Outputs 1&2", "Outputs 3&4", "Outputs 5&6", "Outputs 7&8"};
  for (ULONG32 k = 0; k < 6; ++k) {
    // Positions in apcPairs are fixed: 0 and 1 are input pairs, 2 to 5 output pairs. A device with
    // outputs only must still fill the first two places; a shorter list just drops the labels at
    // its end.
    if ((k < 2 ? !bInputPairs : !bOutputPairs) || k >= apcPairs.size()) continue;
    const CXPRect& rc = apcPairs[k]->rcGetRect();
    vText(CXPRect(S(11), rc.top, rc.left - S(5), rc.bottom), 10, apch[k], LM);
  }
}

CButtonControl* pcWithCaption(CButtonControl* pc, const char* pchText, ULONG32 ulFontSize) {
  pc->m_strText = pchText;
  pc->m_ulFontSize = ulFontSize;
  return pc;
}

void vSetGraphLook(CEQGraphBase* pc, ULONG32 ulAccentColour, ULONG32 ulMarginColour) {
  pc->m_cGradientColour = CXPColour(ulAccentColour);
  pc->m_cCurveColour = CXPColour(0xFFD0D0D0u);
  pc->m_cMarginColour = CXPColour(ulMarginColour);
}

// With three graphs, graph 1 gets 0 and 2. The lists are appended to, so a second call would enter
// each graph twice, and the pointers are not owned, so the graphs must outlive their use in
// drawing.
void vLinkGlobalGraphs(CPEQControl* const* apcGraphs, ULONG32 ulCount) {
  for (ULONG32 c = 0; c < ulCount; ++c)
    for (ULONG32 k = 0; k < ulCount; ++k)
      if (k != c) apcGraphs[c]->m_cOtherGraphs.push_back(apcGraphs[k]);
}

void vBindDEQBand(const SDEQBandControls& s, ULONG32 ulDeviceID, ULONG32 ulChannel, ULONG32 ulBand) {
  const std::pair<CBaseControl*, ULONG32> a[] = {{s.pcType, 4},      {s.pcMaxEffect, 1}, {s.pcFreq, 2},    {s.pcQ, 3},
                                                 {s.pcBypass, 11},   {s.pcThreshold, 5}, {s.pcAttack, 7},  {s.pcRelease, 8},
                                                 {s.pcRatio, 6},     {s.pcMode, 10},     {s.pcGraph, 0}};
  // Only the parameter number differs between the controls; device, channel, object 6 and band are
  // common to them. No pointer is tested, so each member of the struct must be set.
  for (const auto& e : a) e.first->vSetParamRef(CParamRef(ulDeviceID, ulChannel, 6, e.second, ulBand, 0));
}
