#include "Core/Controls/PanelToolkit.h"

#include <utility>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/EQGraphBase.h"
#include "Core/Controls/PEQControl.h"

void CSharedIcons::vAcquire(const std::vector<std::string>& vecNames) {
  if (m_lCount++ > 0) return;
  for (const std::string& str : vecNames) m_mapImages[str] = std::make_unique<CXPImage>(str.c_str());
}

void CSharedIcons::vRelease() {
  if (m_lCount <= 0) return;
  if (--m_lCount == 0) m_mapImages.clear();
}

CXPImage* CSharedIcons::pcGet(std::string_view strName) const {
  auto it = m_mapImages.find(strName);
  return it == m_mapImages.end() ? nullptr : it->second.get();
}

LONG32 CSharedIcons::lGetWidth(std::string_view strName) const {
  CXPImage* pc = pcGet(strName);
  return pc ? pc->GetWidth() : 0;
}

LONG32 CSharedIcons::lGetHeight(std::string_view strName) const {
  CXPImage* pc = pcGet(strName);
  return pc ? pc->GetHeight() : 0;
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
