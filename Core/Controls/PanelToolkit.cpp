#include "Core/Controls/PanelToolkit.h"

#include <cstring>

#include "Core/XPImage.h"

CSharedImageSet::CSharedImageSet(const char* const* ppchNames, ULONG32 ulCount)
    : m_ppchNames(ppchNames), m_ulCount(ulCount), m_cImages(ulCount, nullptr) {}

// Pictures still in use at exit are left to the process: the platform that
// made them may be gone by then.
CSharedImageSet::~CSharedImageSet() = default;

void CSharedImageSet::vAcquire() {
  if (m_ulUseCount == 0)
    for (ULONG32 i = 0; i < m_ulCount; ++i) m_cImages[i] = new CXPImage(m_ppchNames[i]);
  ++m_ulUseCount;
}

void CSharedImageSet::vRelease() {
  if (m_ulUseCount == 0 || --m_ulUseCount > 0) return;
  for (CXPImage*& pc : m_cImages) {
    delete pc;
    pc = nullptr;
  }
}

CXPImage* CSharedImageSet::pcGet(const char* pchName) const {
  for (ULONG32 i = 0; i < m_ulCount; ++i)
    if (std::strcmp(m_ppchNames[i], pchName) == 0) return m_cImages[i];
  return nullptr;
}

LONG32 CSharedImageSet::lGetWidth(const char* pchName) const {
  CXPImage* pc = pcGet(pchName);
  return pc ? pc->GetWidth() : 0;
}

LONG32 CSharedImageSet::lGetHeight(const char* pchName) const {
  CXPImage* pc = pcGet(pchName);
  return pc ? pc->GetHeight() : 0;
}
