#pragma once
// Images for core tests without a platform: a loader that makes pictures
// from pixel data, and a canvas that records what is drawn.
#include <map>
#include <string>
#include <vector>

#include "Core/XPImage.h"

namespace vantor_test {

// A picture of w x h pixels, each 0xAARRGGBB, rows from the top.
CXPPixelData cMakePixels(ULONG32 ulWidth, ULONG32 ulHeight, const std::vector<ULONG32>& vecARGB);
// w x h pixels of one colour.
CXPPixelData cMakeSolidPixels(ULONG32 ulWidth, ULONG32 ulHeight, ULONG32 ulARGB);

// Installs itself as the image loader for its lifetime.
class CTestImageLoader : public IXPImageLoader {
 public:
  // With bAnyName, a name not added gets a 16 x 16 opaque grey picture, so
  // code that loads many built-in images by name can run.
  explicit CTestImageLoader(bool bAnyName = false);
  ~CTestImageLoader() override;
  CTestImageLoader(const CTestImageLoader&) = delete;
  CTestImageLoader& operator=(const CTestImageLoader&) = delete;

  void vAddNamed(const std::string& strName, const CXPPixelData& cPixels) { m_mapNamed[strName] = cPixels; }
  void vAddFile(const std::wstring& wstrPath, const CXPPixelData& cPixels) { m_mapFiles[wstrPath] = cPixels; }

  bool bLoadNamed(const std::string& strName, CXPLoadedImage& cImage) override;
  bool bLoadFile(const std::wstring& wstrPath, CXPLoadedImage& cImage) override;

  std::vector<std::string> m_vecNamedRequests;

 private:
  bool m_bAnyName;
  std::map<std::string, CXPPixelData> m_mapNamed;
  std::map<std::wstring, CXPPixelData> m_mapFiles;
  IXPImageLoader* m_pcOld;
};

// Records every image drawn on it.
class CRecordingImageCanvas : public IXPImageCanvas {
 public:
  struct CDraw {
    std::string strName;
    CXPRect rcDest;
    float fOpacity;
  };
  void vDrawImage(const CXPImage& cImage, const CXPRect& rcDest, float fOpacity) override {
    m_vecDraws.push_back({cImage.strGetName().strGetString(), rcDest, fOpacity});
  }
  std::vector<CDraw> m_vecDraws;
};

}  // namespace vantor_test
