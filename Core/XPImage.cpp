/*
 * Loads a picture through the installed loader, holds its pixels and drawable form, and hands
 * drawing to a canvas. The loader and the canvas are process-wide pointers, swapped by setters
 * that return the previous value and not owned here. Both vLoad forms check the loader's answer
 * and pass it to vTakeLoaded, which fills the two impl objects; vUnload deletes them again. A
 * loader must be installed before an image is constructed from a name, and a loaded image must be
 * unloaded before it is loaded again.
 */
#include "Core/XPImage.h"

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {
const ULONG32 XPIMAGE_VERSION = 1;

IXPImageLoader* gpcImageLoader = nullptr;
IXPImageCanvas* gpcImageCanvas = nullptr;

// A loader's answer is used only when its pixel block really holds the
// picture it describes.
bool bPixelsConsistent(const CXPPixelData& cPixels) {
  if (cPixels.ulWidth == 0 || cPixels.ulHeight == 0) return false;
  // The width limit, 536870911, keeps ulWidth * 4 within 32 bits in the next test, and both limits
  // keep GetWidth and GetHeight from turning negative.
  if (cPixels.ulWidth > 0x7FFFFFFFu / 4 || cPixels.ulHeight > 0x7FFFFFFFu) return false;
  if (cPixels.ulBytesPerRow < cPixels.ulWidth * 4) return false;
  // The product is formed in 64 bits so that large sizes cannot wrap. For example, 10 by 2 pixels
  // at 40 bytes per row need 80 bytes in cBytes.
  return static_cast<unsigned long long>(cPixels.ulBytesPerRow) * cPixels.ulHeight <= cPixels.cBytes.size();
}

// Stands in for the drawable form when the loader gave pixels only.
class CXPPixelOnlyImage : public CXPPlatformImage {};
}  // namespace

namespace {
ULONG32 g_ulImageLoaderGeneration = 0;
}  // namespace

IXPImageLoader* pcXPSetImageLoader(IXPImageLoader* pcLoader) {
  IXPImageLoader* pcOld = gpcImageLoader;
  gpcImageLoader = pcLoader;
  // Counts calls, not changes: installing the same loader again, or putting an old one back, also
  // gives a new number.
  ++g_ulImageLoaderGeneration;
  return pcOld;
}

ULONG32 ulXPImageLoaderGeneration() { return g_ulImageLoaderGeneration; }

IXPImageLoader* pcXPGetImageLoader() { return gpcImageLoader; }

IXPImageCanvas* pcXPSetImageCanvas(IXPImageCanvas* pcCanvas) {
  IXPImageCanvas* pcOld = gpcImageCanvas;
  gpcImageCanvas = pcCanvas;
  return pcOld;
}

IXPImageCanvas* pcXPGetImageCanvas() { return gpcImageCanvas; }

CXPImage::CXPImage() = default;

CXPImage::CXPImage(const char* pchName, bool bKeepFIBITMAP) : m_bKeepFIBITMAP(bKeepFIBITMAP) { vLoad(pchName); }

CXPImage::CXPImage(const CXPString& strName, bool bKeepFIBITMAP) : m_bKeepFIBITMAP(bKeepFIBITMAP) {
  vLoad(strName);
}

CXPImage::CXPImage(const std::wstring& wstrPath) { vLoad(wstrPath); }

CXPImage::~CXPImage() { vUnload(); }

void CXPImage::vTakeLoaded(CXPLoadedImage& cLoaded) {
  m_cgImageImpl = new CXPCGImageImpl;
  // The pixels are moved out, so the caller's cLoaded holds none of them afterwards.
  m_cgImageImpl->wrapped = std::make_unique<CXPPixelData>(std::move(cLoaded.cPixels));
  m_imageImpl = new CXPImageImpl;
  m_imageImpl->wrapped = cLoaded.pcPlatform ? cLoaded.pcPlatform : std::make_shared<CXPPixelOnlyImage>();
}

void CXPImage::vLoad(const CXPString& strName) {
  XP_ASSERT(!m_cgImageImpl);
  m_strName = strName;
  CXPLoadedImage cLoaded;
  const bool bFound = gpcImageLoader && gpcImageLoader->bLoadNamed(strName.strGetString(), cLoaded) &&
                      bPixelsConsistent(cLoaded.cPixels);
  if (bFound) {
    vTakeLoaded(cLoaded);
    return;
  }
  // Every built-in picture must exist: a missing one is a build fault.
  m_imageImpl = new CXPImageImpl;
  // The new object's pointer is null, so this check is what reports the missing picture.
  XP_ASSERT(m_imageImpl->wrapped);
}

void CXPImage::vLoad(const std::wstring& wstrPath) {
  XP_ASSERT(!m_cgImageImpl);
  CXPLoadedImage cLoaded;
  const bool bRead =
      gpcImageLoader && gpcImageLoader->bLoadFile(wstrPath, cLoaded) && bPixelsConsistent(cLoaded.cPixels);
  if (!bRead) {
    // A file the user chose that holds no picture: an empty image.
    m_strName.vEmpty();
    return;
  }
  m_strName = strUTF8FromWString(wstrPath);
  vTakeLoaded(cLoaded);
}

void CXPImage::vUnload() {
  delete m_cgImageImpl;
  m_cgImageImpl = nullptr;
  delete m_imageImpl;
  m_imageImpl = nullptr;
}

void CXPImage::vDraw(const CXPRect& rcDest) const { vDrawWithAlpha(gpcImageCanvas, rcDest, 1.0f); }

void CXPImage::vDrawWithAlpha(const CXPRect& rcDest, float fOpacity) const {
  vDrawWithAlpha(gpcImageCanvas, rcDest, fOpacity);
}

void CXPImage::vDraw(IXPImageCanvas* pcCanvas, const CXPRect& rcDest) const {
  vDrawWithAlpha(pcCanvas, rcDest, 1.0f);
}

void CXPImage::vDrawWithAlpha(IXPImageCanvas* pcCanvas, const CXPRect& rcDest, float fOpacity) const {
  // vUnload keeps the name, so an unloaded image is caught by the second test, not the first.
  if (m_strName.bIsEmpty() || !m_cgImageImpl || !pcCanvas) return;
  pcCanvas->vDrawImage(*this, rcDest, fOpacity);
}

LONG32 CXPImage::GetWidth() const {
  if (!m_cgImageImpl || !m_cgImageImpl->wrapped) return 0;
  return static_cast<LONG32>(m_cgImageImpl->wrapped->ulWidth);
}

LONG32 CXPImage::GetHeight() const {
  if (!m_cgImageImpl || !m_cgImageImpl->wrapped) return 0;
  return static_cast<LONG32>(m_cgImageImpl->wrapped->ulHeight);
}

ULONG32 CXPImage::ulGetPixel(LONG32 x, LONG32 y) const {
  XP_ASSERT(m_cgImageImpl);
  XP_ASSERT(m_cgImageImpl->wrapped);
  const CXPPixelData& cPixels = *m_cgImageImpl->wrapped;
  // Rows are counted up from the bottom of the picture. Outside it there is
  // no pixel to read.
  if (x < 0 || y < 0 || static_cast<ULONG32>(x) >= cPixels.ulWidth || static_cast<ULONG32>(y) >= cPixels.ulHeight)
    return 0;
  const ULONG32 ulBytesPerPixel = cPixels.ulBytesPerRow / cPixels.ulWidth;
  // Storage starts at the top row: at height 4, y = 0 reads row 3 and y = 3 reads row 0.
  const ULONG32 ulRow = cPixels.ulHeight - 1 - static_cast<ULONG32>(y);
  const size_t ulOffset =
      static_cast<size_t>(ulRow) * cPixels.ulBytesPerRow + static_cast<size_t>(x) * ulBytesPerPixel;
  const UCHAR* puc = cPixels.cBytes.data() + ulOffset;
  // Bytes 11 22 33 44 (hex) give 0x44332211 here whatever the machine's byte order, and the
  // exchange below returns 0x44112233.
  ULONG32 ulValue = static_cast<ULONG32>(puc[0]) | (static_cast<ULONG32>(puc[1]) << 8) |
                    (static_cast<ULONG32>(puc[2]) << 16) | (static_cast<ULONG32>(puc[3]) << 24);
  // Exchange the lowest and third bytes: R,G,B,A bytes become 0xAARRGGBB.
  return (ulValue & 0xFF00FF00u) | ((ulValue & 0xFFu) << 16) | ((ulValue >> 16) & 0xFFu);
}

const CXPPixelData* CXPImage::GetCGImage() const {
  XP_ASSERT(m_cgImageImpl);
  XP_ASSERT(m_cgImageImpl->wrapped);
  return m_cgImageImpl->wrapped.get();
}

const CXPPlatformImage* CXPImage::pcGetPlatformImage() const {
  return m_imageImpl ? m_imageImpl->wrapped.get() : nullptr;
}

void CXPImage::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  // Without the flag nothing is written or read, so an image must be loaded with the setting it
  // was stored with, or the fields after it shift.
  if (!m_bKeepFIBITMAP) return;
  if (pcArchive->bIsStoring()) {
    *pcArchive << XPIMAGE_VERSION;
    return;
  }
  XP_ASSERT(pcArchive->bIsLoading());
  ULONG32 ulVersion = 0;
  *pcArchive >> ulVersion;
  if (ulVersion != XPIMAGE_VERSION) pcArchive->vSetFailed();
}
