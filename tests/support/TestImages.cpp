/*
 * Turns ARGB words into RGBA byte blocks and serves them to image code through a loader that holds
 * the global loader slot while it lives. Lookups go to two maps the test fills, one by name and
 * one by path. Nested loaders must end in reverse order, since each puts back the one it replaced.
 */
#include "support/TestImages.h"

namespace vantor_test {

CXPPixelData cMakePixels(ULONG32 ulWidth, ULONG32 ulHeight, const std::vector<ULONG32>& vecARGB) {
  CXPPixelData c;
  c.ulWidth = ulWidth;
  c.ulHeight = ulHeight;
  c.ulBytesPerRow = ulWidth * 4;
  c.cBytes.resize(static_cast<size_t>(c.ulBytesPerRow) * ulHeight);
  // Surplus words are ignored and missing ones leave zero bytes: 2 x 2 with three words leaves
  // bytes 12 to 15 at 0.
  for (size_t i = 0; i < vecARGB.size() && i < static_cast<size_t>(ulWidth) * ulHeight; ++i) {
    const ULONG32 ul = vecARGB[i];
    c.cBytes[i * 4 + 0] = static_cast<UCHAR>(ul >> 16);  // red
    c.cBytes[i * 4 + 1] = static_cast<UCHAR>(ul >> 8);   // green
    c.cBytes[i * 4 + 2] = static_cast<UCHAR>(ul);        // blue
    c.cBytes[i * 4 + 3] = static_cast<UCHAR>(ul >> 24);  // alpha
  }
  return c;
}

CXPPixelData cMakeSolidPixels(ULONG32 ulWidth, ULONG32 ulHeight, ULONG32 ulARGB) {
  return cMakePixels(ulWidth, ulHeight, std::vector<ULONG32>(static_cast<size_t>(ulWidth) * ulHeight, ulARGB));
}

CTestImageLoader::CTestImageLoader(bool bAnyName) : m_bAnyName(bAnyName), m_pcOld(pcXPSetImageLoader(this)) {}

CTestImageLoader::~CTestImageLoader() { pcXPSetImageLoader(m_pcOld); }

bool CTestImageLoader::bLoadNamed(const std::string& strName, CXPLoadedImage& cImage) {
  // Recorded before the lookup, so names that fail to load are listed too.
  m_vecNamedRequests.push_back(strName);
  auto it = m_mapNamed.find(strName);
  if (it != m_mapNamed.end()) {
    cImage.cPixels = it->second;
    return true;
  }
  if (!m_bAnyName || strName.empty()) return false;
  cImage.cPixels = cMakeSolidPixels(16, 16, 0xFF808080u);
  return true;
}

bool CTestImageLoader::bLoadFile(const std::wstring& wstrPath, CXPLoadedImage& cImage) {
  auto it = m_mapFiles.find(wstrPath);
  if (it == m_mapFiles.end()) return false;
  cImage.cPixels = it->second;
  return true;
}

}  // namespace vantor_test
