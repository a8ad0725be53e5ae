#include "Core/Controls/PanelToolkit.h"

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
  size_t ul = n * 131;
  if (n > 0) {
    const auto b = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(str[i])); };
    ul += b(0) * 31 + b(n / 2) * 17 + b(n - 1) * 7 + b(n > 1 ? n - 2 : 0) * 3;
  }
  return ul & ulMask;
}

void CSharedIcons::vAcquire(const std::vector<std::string>& vecNames) {
  if (m_lCount++ > 0) return;
  for (const std::string& str : vecNames) m_mapImages[str] = std::make_unique<CXPImage>(str.c_str());
  size_t ulSize = 8;
  while (ulSize < 2 * m_mapImages.size()) ulSize *= 2;
  m_vecIndex.assign(ulSize, {std::string_view(), nullptr});
  for (const auto& [str, pc] : m_mapImages) {
    size_t i = ulSlot(str, ulSize - 1);
    while (m_vecIndex[i].second) i = (i + 1) & (ulSize - 1);
    m_vecIndex[i] = {std::string_view(str), pc.get()};
  }
}

void CSharedIcons::vRelease() {
  if (m_lCount <= 0) return;
  if (--m_lCount == 0) {
    m_vecIndex.clear();
    m_mapImages.clear();
  }
}

CXPImage* CSharedIcons::pcGet(std::string_view strName) const {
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

void SPanelPainter::vPresetsPage(LONG32 W, LONG32 H, const CXPRect& rcList, LONG32 lFileCaptionSize) const {
  using PanelLayout::S;
  vDarkBox(CXPRect(S(6), S(70), S(406), H - S(6)));
  vText(CXPRect(S(11), S(75), S(386), S(92)), 12, "Presets", XP_TEXT_LEFT | XP_TEXT_TOP);
  const char* apch[] = {"Mute On Recall", "Recall Inputs", "Recall Matrix", "Recall Outputs"};
  const LONG32 alInset[] = {47, 33, 19, 5};
  // Rotated captions rise above the list; their box is tested generously.
  if (bRectsMeet(CXPRect(rcList.right - S(60), S(70), rcList.right, rcList.top), rcDirty))
    for (int k = 0; k < 4; ++k)
      vDrawRotatedText(pc, CXPPoint(rcList.right - S(alInset[k]), rcList.top - S(2)), "Helvetica", S(9), apch[k], 0,
                       cWhite(), 270);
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
  size_t ulStart = 0;
  for (LONG32 n = 0; ulStart <= strInfo.size(); ++n) {
    const size_t ulEnd = strInfo.find('\n', ulStart);
    const std::string strLine = strInfo.substr(ulStart, ulEnd == std::string::npos ? std::string::npos : ulEnd - ulStart);
    vText(CXPRect(S(11), S(105) + S(15) * n, S(386), S(122) + S(15) * n), 10, strLine, LM);
    if (ulEnd == std::string::npos) break;
    ulStart = ulEnd + 1;
  }
  if (pcUpgrade && pcUpgrade->bIsVisible()) {
    const ULONG32 v = ulVersion;
    char sz[64];
    std::snprintf(sz, sizeof(sz), "v%u.%u.%u.%u available", static_cast<unsigned>(v / 10000000),
                  static_cast<unsigned>(v % 10000000 / 100000), static_cast<unsigned>(v % 100000 / 1000),
                  static_cast<unsigned>(v % 1000));
    const CXPRect& rb = pcUpgrade->rcGetRect();
    vText(CXPRect(rb.right + S(5), rb.top, rb.right + S(255), rb.bottom), 10, sz, XP_TEXT_HCENTRE | XP_TEXT_VCENTRE,
          CXPColour(255, 255, 255, 0));
  }
  if (!bModeBox || !(bInputPairs || bOutputPairs)) return;
  vDarkBox(CXPRect(S(6), S(310), S(406), S(610)));
  vText(CXPRect(S(11), S(315), S(386), S(330)), 12, "Input / Output Mode", LM);
  const char* apch[6] = {"Inputs A&B", "Inputs C&D", "Outputs 1&2", "Outputs 3&4", "Outputs 5&6", "Outputs 7&8"};
  for (ULONG32 k = 0; k < 6; ++k) {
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

void vLinkGlobalGraphs(CPEQControl* const* apcGraphs, ULONG32 ulCount) {
  for (ULONG32 c = 0; c < ulCount; ++c)
    for (ULONG32 k = 0; k < ulCount; ++k)
      if (k != c) apcGraphs[c]->m_cOtherGraphs.push_back(apcGraphs[k]);
}

void vBindDEQBand(const SDEQBandControls& s, ULONG32 ulDeviceID, ULONG32 ulChannel, ULONG32 ulBand) {
  const std::pair<CBaseControl*, ULONG32> a[] = {{s.pcType, 4},      {s.pcMaxEffect, 1}, {s.pcFreq, 2},    {s.pcQ, 3},
                                                 {s.pcBypass, 11},   {s.pcThreshold, 5}, {s.pcAttack, 7},  {s.pcRelease, 8},
                                                 {s.pcRatio, 6},     {s.pcMode, 10},     {s.pcGraph, 0}};
  for (const auto& e : a) e.first->vSetParamRef(CParamRef(ulDeviceID, ulChannel, 6, e.second, ulBand, 0));
}
