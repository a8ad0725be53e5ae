#pragma once
// The core's picture. The portable half keeps the name and the lifetime; the
// pixels and the platform's drawable form come from the image loader that the
// platform layer installs (tests install their own), and drawing goes to the
// image canvas of the view being drawn.
#include <memory>
#include <string>
#include <vector>

#include "Core/XPRect.h"
#include "Core/XPString.h"
#include "Core/XPTypes.h"

class CXPArchive;
class CXPImage;

// Decoded pixels: 4 bytes per pixel in the order red, green, blue, alpha
// (not premultiplied), rows from the top of the picture.
struct CXPPixelData {
  ULONG32 ulWidth = 0;
  ULONG32 ulHeight = 0;
  ULONG32 ulBytesPerRow = 0;
  std::vector<UCHAR> cBytes;
};

// The platform's drawable form of a picture; opaque to the core.
class CXPPlatformImage {
 public:
  virtual ~CXPPlatformImage() = default;
};

// What a loader hands back for one picture.
struct CXPLoadedImage {
  CXPPixelData cPixels;
  // May stay null; a canvas then draws from the pixels.
  std::shared_ptr<CXPPlatformImage> pcPlatform;
};

class IXPImageLoader {
 public:
  virtual ~IXPImageLoader() = default;
  // A picture among the application's resources; false when there is none.
  virtual bool bLoadNamed(const std::string& strName, CXPLoadedImage& cImage) = 0;
  // A picture file; false when the file holds nothing readable.
  virtual bool bLoadFile(const std::wstring& wstrPath, CXPLoadedImage& cImage) = 0;
};

// The loader every CXPImage uses; returns the previous one. Not owned.
IXPImageLoader* pcXPSetImageLoader(IXPImageLoader* pcLoader);
IXPImageLoader* pcXPGetImageLoader();
// Changes with every pcXPSetImageLoader: pictures kept across uses are
// loaded again once another loader is in place.
ULONG32 ulXPImageLoaderGeneration();

// Where images are drawn: the graphics context of the view being drawn.
class IXPImageCanvas {
 public:
  virtual ~IXPImageCanvas() = default;
  // The whole image scaled to fill rcDest exactly (panel coordinates,
  // y down), source-over, with the given opacity.
  virtual void vDrawImage(const CXPImage& cImage, const CXPRect& rcDest, float fOpacity) = 0;
};

// The current canvas (main thread only); returns the previous one. Not owned.
IXPImageCanvas* pcXPSetImageCanvas(IXPImageCanvas* pcCanvas);
IXPImageCanvas* pcXPGetImageCanvas();

// Makes a canvas current for one scope (a view's redraw).
class CXPImageCanvasScope {
 public:
  explicit CXPImageCanvasScope(IXPImageCanvas* pcCanvas) : m_pcOld(pcXPSetImageCanvas(pcCanvas)) {}
  ~CXPImageCanvasScope() { pcXPSetImageCanvas(m_pcOld); }
  CXPImageCanvasScope(const CXPImageCanvasScope&) = delete;
  CXPImageCanvasScope& operator=(const CXPImageCanvasScope&) = delete;

 private:
  IXPImageCanvas* m_pcOld;
};

struct CXPCGImageImpl {
  std::unique_ptr<CXPPixelData> wrapped;  // size and pixel access
};
struct CXPImageImpl {
  std::shared_ptr<CXPPlatformImage> wrapped;  // drawing
};

class CXPImage {
 public:
  // An empty image.
  CXPImage();
  // A built-in picture by resource name; a name that names no picture is a
  // programming error.
  explicit CXPImage(const char* pchName, bool bKeepFIBITMAP = false);
  explicit CXPImage(const CXPString& strName, bool bKeepFIBITMAP = false);
  // A picture file chosen by the user; unreadable gives an empty image.
  explicit CXPImage(const std::wstring& wstrPath);
  ~CXPImage();
  CXPImage(const CXPImage&) = delete;
  CXPImage& operator=(const CXPImage&) = delete;

  void vLoad(const CXPString& strName);
  void vLoad(const char* pchName) { vLoad(CXPString(pchName ? pchName : "")); }
  void vLoad(const std::wstring& wstrPath);
  void vUnload();

  bool bIsLoaded() const { return m_cgImageImpl != nullptr; }
  const CXPString& strGetName() const { return m_strName; }

  // Nothing when the name is empty or no canvas is current.
  void vDraw(const CXPRect& rcDest) const;
  void vDrawWithAlpha(const CXPRect& rcDest, float fOpacity) const;
  // The same on a given canvas.
  void vDraw(IXPImageCanvas* pcCanvas, const CXPRect& rcDest) const;
  void vDrawWithAlpha(IXPImageCanvas* pcCanvas, const CXPRect& rcDest, float fOpacity) const;

  // Pixels; 0 for an empty image.
  LONG32 GetWidth() const;
  LONG32 GetHeight() const;
  // 0xAARRGGBB of column x, y counted from the bottom row (y = 0).
  ULONG32 ulGetPixel(LONG32 x, LONG32 y) const;
  const CXPPixelData* GetCGImage() const;
  // The platform's drawable form; null for an empty image.
  const CXPPlatformImage* pcGetPlatformImage() const;

  // Version word only, and only when m_bKeepFIBITMAP is set; no picture data.
  void vXPSerialise(CXPArchive* pcArchive);

  bool m_bKeepFIBITMAP = false;

 private:
  void vTakeLoaded(CXPLoadedImage& cLoaded);

  CXPString m_strName;
  CXPCGImageImpl* m_cgImageImpl = nullptr;
  CXPImageImpl* m_imageImpl = nullptr;
};
