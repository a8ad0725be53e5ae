/*
 * Decodes image files into the two forms a CXPImage carries, tight RGBA bytes and a premultiplied
 * QImage, and draws such images through a QPainter. Loading by resource name and by file path both
 * check that the file exists and then meet in bFromQImage, which fills both forms from one decoded
 * picture. For drawing, qimgFromXPImage takes the kept QImage or rebuilds one from the bytes, and
 * vDrawImage scales it into the target rectangle.
 */
#include "VantorQt/QtImageLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <cstring>

#include "VantorQt/QtStrings.h"

CQtImageLoader::CQtImageLoader(QString qstrResourceFolder) : m_qstrResourceFolder(std::move(qstrResourceFolder)) {}

bool CQtImageLoader::bFromQImage(const QImage& cSource, CXPLoadedImage& cImage) {
  // Returns before cImage is touched, so a failed decode leaves the caller's image as it was.
  if (cSource.isNull() || cSource.width() <= 0 || cSource.height() <= 0) return false;
  const QImage cRGBA = cSource.convertToFormat(QImage::Format_RGBA8888);
  CXPPixelData& cPixels = cImage.cPixels;
  cPixels.ulWidth = static_cast<ULONG32>(cRGBA.width());
  cPixels.ulHeight = static_cast<ULONG32>(cRGBA.height());
  // Four bytes a pixel and no padding: a picture 10 wide and 5 high has rows of 40 bytes and a
  // buffer of 200.
  cPixels.ulBytesPerRow = cPixels.ulWidth * 4;
  cPixels.cBytes.resize(static_cast<size_t>(cPixels.ulBytesPerRow) * cPixels.ulHeight);
  // QImage rows may be padded; copy them tight.
  for (int y = 0; y < cRGBA.height(); ++y)
    std::memcpy(cPixels.cBytes.data() + static_cast<size_t>(y) * cPixels.ulBytesPerRow, cRGBA.constScanLine(y),
                cPixels.ulBytesPerRow);
  cImage.pcPlatform = std::make_shared<CQtPlatformImage>(cSource.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return true;
}

bool CQtImageLoader::bLoadNamed(const std::string& strName, CXPLoadedImage& cImage) {
  if (strName.empty()) return false;
  const QString qstrName = QString::fromUtf8(strName.data(), static_cast<qsizetype>(strName.size()));
  // A resource name never leaves the resource folder.
  if (qstrName.contains('/') || qstrName.contains('\\') || qstrName.startsWith('.')) return false;
  const QDir cFolder(m_qstrResourceFolder);
  for (const QString& qstrFile : {qstrName + ".png", qstrName}) {
    const QString qstrPath = cFolder.filePath(qstrFile);
    // For "knob" this tries "knob.png", then "knob". A file that exists but does not decode also
    // moves on to the next candidate.
    if (!QFileInfo(qstrPath).isFile()) continue;
    QImage cLoaded(qstrPath);
    if (bFromQImage(cLoaded, cImage)) return true;
  }
  return false;
}

bool CQtImageLoader::bLoadFile(const std::wstring& wstrPath, CXPLoadedImage& cImage) {
  const QString qstrPath = qstrFromWString(wstrPath);
  if (qstrPath.isEmpty() || !QFileInfo(qstrPath).isFile()) return false;
  QImage cLoaded(qstrPath);
  return bFromQImage(cLoaded, cImage);
}

QImage qimgFromXPImage(const CXPImage& cImage) {
  if (!cImage.bIsLoaded()) return QImage();
  // QImage shares its data, so returning the kept picture copies no pixels.
  if (const auto* pcQt = dynamic_cast<const CQtPlatformImage*>(cImage.pcGetPlatformImage())) return pcQt->m_cImage;
  const CXPPixelData* pcPixels = cImage.GetCGImage();
  QImage cView(pcPixels->cBytes.data(), static_cast<int>(pcPixels->ulWidth), static_cast<int>(pcPixels->ulHeight),
               static_cast<qsizetype>(pcPixels->ulBytesPerRow), QImage::Format_RGBA8888);
  // The view borrows the pixels; the copy owns its own.
  return cView.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void CQtImageCanvas::vDrawImage(const CXPImage& cImage, const CXPRect& rcDest, float fOpacity) {
  if (!m_pcPainter) return;
  const QImage cPicture = qimgFromXPImage(cImage);
  if (cPicture.isNull()) return;
  m_pcPainter->save();
  m_pcPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Multiplied with the painter's own opacity: 0.5 on the painter and 0.5 here draw at 0.25.
  m_pcPainter->setOpacity(m_pcPainter->opacity() * fOpacity);
  m_pcPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  m_pcPainter->drawImage(QRectF(rcDest.left, rcDest.top, rcDest.lGetWidth(), rcDest.lGetHeight()), cPicture);
  m_pcPainter->restore();
}
