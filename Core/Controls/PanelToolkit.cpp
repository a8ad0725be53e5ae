#include "Core/Controls/PanelToolkit.h"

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
