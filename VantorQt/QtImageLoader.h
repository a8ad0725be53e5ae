#pragma once
// The Qt half of CXPImage: pictures by resource name from the resource
// folder, or from a file, decoded with QImage.
#include <QImage>
#include <QString>

#include "Core/XPImage.h"

class QPainter;

// The drawable form kept with every image this loader makes.
class CQtPlatformImage : public CXPPlatformImage {
 public:
  explicit CQtPlatformImage(QImage cImage) : m_cImage(std::move(cImage)) {}
  QImage m_cImage;  // ARGB32 premultiplied, ready for QPainter
};

class CQtImageLoader : public IXPImageLoader {
 public:
  // Names are looked up in this folder, as "<name>.png" or the name itself.
  explicit CQtImageLoader(QString qstrResourceFolder);

  bool bLoadNamed(const std::string& strName, CXPLoadedImage& cImage) override;
  bool bLoadFile(const std::wstring& wstrPath, CXPLoadedImage& cImage) override;

  // Decoded pixels and drawable form of a QImage; false for a null image.
  static bool bFromQImage(const QImage& cSource, CXPLoadedImage& cImage);

 private:
  QString m_qstrResourceFolder;
};

// The picture of a CXPImage for QPainter: its drawable form when this
// loader made it, else built from its pixels; a null QImage when not loaded.
QImage qimgFromXPImage(const CXPImage& cImage);

// An image canvas over a QPainter (y down, panel units = painter units).
class CQtImageCanvas : public IXPImageCanvas {
 public:
  explicit CQtImageCanvas(QPainter* pcPainter) : m_pcPainter(pcPainter) {}
  void vDrawImage(const CXPImage& cImage, const CXPRect& rcDest, float fOpacity) override;

 private:
  QPainter* m_pcPainter;
};
