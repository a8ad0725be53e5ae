// The Qt halves of the foundation: font resolution, the image loader and
// canvas, and the platform folders.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <cstdlib>

#include "Core/XPImage.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "VantorQt/QtImageLoader.h"
#include "VantorQt/QtPlatformPaths.h"
#include "VantorQt/QtStrings.h"
#include "support/TestSupport.h"

namespace {

// Installs a loader over the repository's resources for one test.
struct QtImageFixture : ::testing::Test {
  // Members are initialised in declaration order, so cLoader is complete before its address is
  // passed on. Moving m_pcOld above it would install a loader that is not yet constructed.
  QtImageFixture() : cLoader(QStringLiteral(VANTOR_RESOURCE_DIR)), m_pcOld(pcXPSetImageLoader(&cLoader)) {}
  // The destructor body runs before the members are destroyed, so the previous loader is back in
  // place while cLoader still exists.
  ~QtImageFixture() override { pcXPSetImageLoader(m_pcOld); }
  CQtImageLoader cLoader;
  vantor_test::CTempDir cDir;

 private:
  IXPImageLoader* m_pcOld;
};

}  // namespace

// QFontInfo reports the face that was actually matched; QFont::family() would just return the
// requested "Arial".
TEST(QtFonts, ArialResolvesToAMetricCompatibleFace) {
  // Panel layouts are measured in Arial; the metric-compatible face must stand in.
  EXPECT_TRUE(QFontInfo(QFont("Arial")).family().startsWith("Liberation Sans"))
      << QFontInfo(QFont("Arial")).family().toStdString();
}

TEST_F(QtImageFixture, LoadsAResourceByName) {
  const CXPImage cImage("FaderKnobBlue");
  ASSERT_TRUE(cImage.bIsLoaded());
  EXPECT_EQ(cImage.GetWidth(), 24);
  EXPECT_EQ(cImage.GetHeight(), 40);
  // ulGetPixel counts rows from the bottom, so in a picture 40 high the top row is y = 39.
  EXPECT_EQ(cImage.ulGetPixel(0, 39), 0xFF141E3Cu);  // frame, top-left
  EXPECT_EQ(cImage.ulGetPixel(5, 20), 0xFFFFFFFFu);  // centre line (row 19 from the top)
  EXPECT_NE(qimgFromXPImage(cImage).isNull(), true);
}

TEST_F(QtImageFixture, ResourceNamesStayInsideTheResourceFolder) {
  CXPLoadedImage cOut;
  // The bare name loads in the test above, so a refusal here comes from the path in front of it.
  EXPECT_FALSE(cLoader.bLoadNamed("../resources/FaderKnobBlue", cOut));
  EXPECT_FALSE(cLoader.bLoadNamed("", cOut));
  EXPECT_FALSE(cLoader.bLoadNamed("NoSuchPicture", cOut));
}

TEST_F(QtImageFixture, FileLoadsAndPixelOrder) {
  // ARGB32 holds colours that are not premultiplied, so the half-transparent green keeps its full
  // 255 in the green channel.
  QImage cPicture(128, 128, QImage::Format_ARGB32);
  cPicture.fill(QColor(0, 0, 255));
  cPicture.setPixelColor(0, 0, QColor(255, 0, 0));      // top-left red
  cPicture.setPixelColor(0, 127, QColor(0, 255, 0, 128));  // bottom-left half-transparent green
  const QString qstrPath = QString::fromStdString(cDir.strFile("wall.png"));
  ASSERT_TRUE(cPicture.save(qstrPath));
  const CXPImage cImage(wstrFromQString(qstrPath));
  ASSERT_EQ(cImage.GetWidth(), 128);
  // QImage counts rows from the top and ulGetPixel from the bottom: QImage row 0 is read back at
  // 127 - 0 = 127, and row 127 at 0.
  EXPECT_EQ(cImage.ulGetPixel(0, 127), 0xFFFF0000u);
  EXPECT_EQ(cImage.ulGetPixel(0, 0), 0x8000FF00u);
  EXPECT_EQ(cImage.ulGetPixel(64, 64), 0xFF0000FFu);

  // A file that exists but does not decode must give an empty image of 0 x 0, not a failure.
  vantor_test::vWriteFile(cDir.strFile("notes.txt"), "not a picture\n");
  const CXPImage cText(cDir.wstrFile("notes.txt"));
  EXPECT_EQ(cText.GetWidth(), 0);
  EXPECT_EQ(cText.GetHeight(), 0);
  const CXPImage cMissing(cDir.wstrFile("missing.png"));
  EXPECT_FALSE(cMissing.bIsLoaded());
}

TEST_F(QtImageFixture, DrawingScalesToFillTheRectangleWithOpacity) {
  QImage cQuad(2, 2, QImage::Format_ARGB32);
  cQuad.setPixelColor(0, 0, QColor(255, 0, 0));
  cQuad.setPixelColor(1, 0, QColor(0, 255, 0));
  cQuad.setPixelColor(0, 1, QColor(0, 0, 255));
  cQuad.setPixelColor(1, 1, QColor(255, 255, 255));
  const QString qstrPath = QString::fromStdString(cDir.strFile("quad.png"));
  ASSERT_TRUE(cQuad.save(qstrPath));
  const CXPImage cImage(wstrFromQString(qstrPath));

  QImage cTarget(120, 60, QImage::Format_ARGB32);
  // The opaque black ground gives the half-opacity draw a known colour to blend with.
  cTarget.fill(Qt::black);
  {
    // Scope, canvas and painter are destroyed in reverse order at the closing brace, so painting
    // has ended before the pixels are read.
    QPainter cPainter(&cTarget);
    CQtImageCanvas cCanvas(&cPainter);
    CXPImageCanvasScope cScope(&cCanvas);
    // Each of the 2 x 2 source pixels covers 50 x 20 target pixels.
    cImage.vDraw(CXPRect(10, 10, 110, 50));                // 100 x 40
    cImage.vDrawWithAlpha(CXPRect(0, 0, 4, 4), 0.5f);      // top-left corner at half opacity
  }
  EXPECT_EQ(cTarget.pixelColor(9, 30), QColor(Qt::black));     // left of the rectangle
  EXPECT_EQ(cTarget.pixelColor(110, 30), QColor(Qt::black));   // right edge is exclusive
  // The samples lie near the outer corners, where smoothing between neighbouring source pixels
  // does not mix the colours.
  EXPECT_EQ(cTarget.pixelColor(15, 13), QColor(255, 0, 0));    // quadrant colours
  EXPECT_EQ(cTarget.pixelColor(105, 13), QColor(0, 255, 0));
  EXPECT_EQ(cTarget.pixelColor(15, 47), QColor(0, 0, 255));
  EXPECT_EQ(cTarget.pixelColor(105, 47), QColor(255, 255, 255));
  EXPECT_EQ(cTarget.pixelColor(10, 10), QColor(255, 0, 0));    // fills to the corner
  EXPECT_EQ(cTarget.pixelColor(109, 49), QColor(255, 255, 255));
  // Half of 255 is 127.5, so the tolerance absorbs the rounding.
  EXPECT_NEAR(cTarget.pixelColor(0, 0).red(), 128, 2);          // half-opaque red on black
}

TEST(QtPlatformPaths, FoldersComeFromTheStandardLocations) {
  vantor_test::CTempDir cDir;
  const char* pchOld = std::getenv("XDG_DATA_HOME");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards pchOld
  // serves just to tell an unset variable from an empty one.
  const std::string strOld = pchOld ? pchOld : "";
  setenv("XDG_DATA_HOME", cDir.strPath().c_str(), 1);
  // Other tests of this program turn Qt's test folders on.
  const bool bTestMode = QStandardPaths::isTestModeEnabled();
  // In test mode Qt ignores XDG_DATA_HOME and the folder would not land under cDir.
  QStandardPaths::setTestModeEnabled(false);
  CQtPlatformPaths cPaths(QStringLiteral("/opt/vantor/resources"));
  const QString qstrAppData = qstrFromWString(cPaths.wstrGetAppDataFolder());
  // Test mode and the environment belong to the whole process, so both are put back before the
  // checks.
  QStandardPaths::setTestModeEnabled(bTestMode);
  if (pchOld) setenv("XDG_DATA_HOME", strOld.c_str(), 1); else unsetenv("XDG_DATA_HOME");

  // The added slash keeps a sibling folder whose name merely begins the same from passing.
  EXPECT_TRUE(qstrAppData.startsWith(QString::fromStdString(cDir.strPath()) + "/")) << qstrAppData.toStdString();
  EXPECT_TRUE(QFileInfo(qstrAppData).isDir());  // created when missing
  EXPECT_EQ(cPaths.wstrGetResourceFolder(), L"/opt/vantor/resources");
  EXPECT_EQ(qstrFromWString(cPaths.wstrGetHomeFolder()), QDir::homePath());
  EXPECT_FALSE(cPaths.wstrGetTempFolder().empty());
}

// The 44 icons of the two filter-type buttons come from the resources, each
// a drawn picture of the same size.
TEST_F(QtImageFixture, FilterTypeIconsAllLoad) {
  CXoverTypeButtonControl cXover(nullptr, CXPRect(), CParamRef(), nullptr, nullptr, 0, XOVER_BUTTON_HPF);
  CEQTypeButtonControl cEQ(nullptr, CXPRect(), CParamRef(), nullptr, nullptr, 0, 0);
  // Some names, such as "HPFButtonIcon", are looked up in both sets, so each entry keeps its set
  // beside the name.
  std::vector<std::pair<const CSharedIcons*, std::string>> vecIcons;
  for (const char* pch : {"HPFButtonIcon", "LPFButtonIcon"})
    for (const char* pchSuffix : {"", "_Glow_Trelis", "_Glow", "_Glow_Cindral"})
      vecIcons.push_back({&CXoverTypeButtonControl::cGetSharedIcons(), std::string(pch) + pchSuffix});
  for (const char* pch : {"PEQButtonIcon", "LowShelfButtonIcon", "HighShelfButtonIcon", "BandPassButtonIcon",
                          "NotchButtonIcon", "PhaseButtonIcon", "AllPassButtonIcon", "LPFButtonIcon", "HPFButtonIcon"})
    for (const char* pchSuffix : {"", "_Glow_Trelis", "_Glow", "_Glow_Cindral"})
      vecIcons.push_back({&CEQTypeButtonControl::cGetSharedIcons(), std::string(pch) + pchSuffix});
  // 2 names x 4 suffixes give 8 and 9 x 4 give 36, together 44.
  ASSERT_EQ(vecIcons.size(), 44u);
  const CXPImage* pcFirst = vecIcons[0].first->pcGet(vecIcons[0].second);
  // The first icon is the size reference for the loop, so it must exist before it is dereferenced
  // there.
  ASSERT_TRUE(pcFirst && pcFirst->bIsLoaded());
  for (const auto& [pcIcons, strName] : vecIcons) {
    const CXPImage* pc = pcIcons->pcGet(strName);
    // A fatal check, since the size comparisons dereference pc.
    ASSERT_TRUE(pc && pc->bIsLoaded()) << strName;
    EXPECT_EQ(pc->GetWidth(), pcFirst->GetWidth()) << strName;
    EXPECT_EQ(pc->GetHeight(), pcFirst->GetHeight()) << strName;
  }
}
