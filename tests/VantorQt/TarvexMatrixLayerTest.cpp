// The Tarvex Matrix view draws the boxes under its 272 values with its
// cached background layer: the picture is the one the values drew with their
// own boxes, to the pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>

#include "Core/Controls/TextControl.h"
#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/XPImage.h"
#include "VantorQt/QtGraphics.h"
#include "VantorQt/QtImageLoader.h"
#include "support/RecordingPlatform.h"
#include "support/EveryFamily.h"

namespace vantor_test {
namespace {

QImage imgMatrix(CCore& cCore, CRecordingPlatform& cPlatform, bool bBoxesInLayer) {
  auto* pcDevice = static_cast<CTarvexDevice*>(cCore.pcCreateAndAddDevice(502, ""));
  EXPECT_TRUE(pcDevice);
  if (!pcDevice) return QImage();
  cPlatform.ulDrain();
  auto* pcPanel = static_cast<CTarvexControlPanel*>(pcDevice->m_pcControlPanel);
  for (ULONG32 r = 0; r < TARVEX_PANEL_NET_INPUTS; ++r) {
    for (CTextControl* pc : pcPanel->m_pcCrosspointText[r])
      if (pc) pc->m_bBoxInLayer = bBoxesInLayer;
    pcPanel->m_pcInputGainText[r]->m_bBoxInLayer = bBoxesInLayer;
  }
  const CXPRect rcAll(0, 0, 840, 700);
  pcPanel->vOnSize(rcAll);
  pcPanel->vShowDevicePage(TARVEX_VIEW_MATRIX);
  QImage img(840, 700, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::black);
  for (int i = 0; i < 2; ++i) {  // the second paint copies the cached layer
    QPainter cPainter(&img);
    CQtGraphicsContext cContext(&cPainter);
    pcPanel->vDrawQuartzMac(&cContext, rcAll);
  }
  return img;
}

TEST(TarvexMatrixLayer, TheValuesBoxesInTheLayerPaintTheSamePicture) {
  CFamilyHooksGuard cHooks;
  CQtImageLoader cLoader(VANTOR_RESOURCE_DIR);
  IXPImageLoader* pcOld = pcXPSetImageLoader(&cLoader);
  vRegisterTarvexFamily();
  vRegisterTarvexControlPanel();
  {
    CRecordingPlatform cPlatform;
    CCore cCore(&cPlatform);
    const QImage imgLayer = imgMatrix(cCore, cPlatform, true);
    const QImage imgOwn = imgMatrix(cCore, cPlatform, false);
    ASSERT_FALSE(imgLayer.isNull());
    // Below the header (which shows each device's own name).
    const QRect rcMatrix(0, 100, 840, 600);
    int iDiffer = 0, iTop = 700;
    for (int y = rcMatrix.top(); y <= rcMatrix.bottom(); ++y)
      for (int x = 0; x < 840; ++x)
        if (imgLayer.pixel(x, y) != imgOwn.pixel(x, y)) {
          ++iDiffer;
          iTop = std::min(iTop, y);
        }
    EXPECT_EQ(0, iDiffer) << "first row " << iTop;
    cPlatform.ulDrain();
  }
  CTarvexDevice::sHooks() = CTarvexDevice::SHooks();
  pcXPSetImageLoader(pcOld);
}

}  // namespace
}  // namespace vantor_test
