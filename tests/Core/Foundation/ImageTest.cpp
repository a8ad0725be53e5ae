// Images through an injected loader: names, files, sizes, pixel order,
// drawing through the current canvas and the programming errors.
#include <gtest/gtest.h>

#include <string>

#include "Core/XPArchive.h"
#include "Core/XPImage.h"
#include "support/TestImages.h"
#include "support/TestSupport.h"

using vantor_test::cMakePixels;
using vantor_test::cMakeSolidPixels;
using vantor_test::CRecordingImageCanvas;
using vantor_test::CTestImageLoader;

namespace {

// 128 x 128, every pixel distinct: 0xFF, row (from the top), column, 0x00.
CXPPixelData cRowColumnPicture() {
  // Filled row by row from the top, so the pixel at a row and column sits at index row * 128 +
  // column. Row 127, column 0 holds 0xFF7F0000.
  std::vector<ULONG32> vec;
  for (ULONG32 ulRow = 0; ulRow < 128; ++ulRow)
    for (ULONG32 ulCol = 0; ulCol < 128; ++ulCol) vec.push_back(0xFF000000u | (ulRow << 16) | (ulCol << 8));
  return cMakePixels(128, 128, vec);
}

}  // namespace

TEST(XPImage, LoadsByNameWithSizeAndName) {
  // The loader must exist before the image: CXPImage loads in its constructor, and the loader is
  // not passed to it.
  CTestImageLoader cLoader;
  cLoader.vAddNamed("FaderKnobBlue", cMakeSolidPixels(24, 40, 0xFF2050C0u));
  CXPImage cImage("FaderKnobBlue");
  EXPECT_TRUE(cImage.bIsLoaded());
  EXPECT_EQ(cImage.strGetName(), "FaderKnobBlue");
  EXPECT_EQ(cImage.GetWidth(), 24);
  EXPECT_EQ(cImage.GetHeight(), 40);
  EXPECT_EQ(cImage.ulGetPixel(3, 3), 0xFF2050C0u);
}

TEST(XPImage, PixelRowsCountFromTheBottomAndBytesBecomeARGB) {
  CTestImageLoader cLoader;
  cLoader.vAddNamed("Bitmap", cRowColumnPicture());
  const CXPImage cImage("Bitmap");
  EXPECT_EQ(cImage.ulGetPixel(0, 0), 0xFF7F0000u);     // bottom-left: row 127 from the top
  EXPECT_EQ(cImage.ulGetPixel(0, 127), 0xFF000000u);   // top-left
  // y counts from the bottom, so y 1 is row 127 - 1 = 126, or 0x7E, and x 5 is column 05.
  EXPECT_EQ(cImage.ulGetPixel(5, 1), 0xFF7E0500u);
  EXPECT_EQ(cImage.ulGetPixel(127, 127), 0xFF007F00u);  // top-right

  // A red opaque pixel stored as the bytes FF 00 00 FF reads 0xFFFF0000.
  CXPPixelData cRed;
  // One pixel of four bytes in the order red, green, blue, alpha, so a row takes 4 bytes. Reading
  // moves alpha to the top of the word.
  cRed.ulWidth = cRed.ulHeight = 1;
  cRed.ulBytesPerRow = 4;
  cRed.cBytes = {0xFF, 0x00, 0x00, 0xFF};
  cLoader.vAddNamed("Red", cRed);
  EXPECT_EQ(CXPImage("Red").ulGetPixel(0, 0), 0xFFFF0000u);
}

TEST(XPImage, PixelOutsideThePictureIsZeroNotARead) {
  CTestImageLoader cLoader;
  cLoader.vAddNamed("Small", cMakeSolidPixels(4, 3, 0xFFFFFFFFu));
  const CXPImage cImage("Small");
  // A picture of other than 128 rows must not be read at row 127 - y.
  EXPECT_EQ(cImage.ulGetPixel(0, 0), 0xFFFFFFFFu);
  // In a 4 x 3 picture, x 4 and y 3 are the first positions outside, and -1 tests the low side.
  // The answer 0 cannot be mistaken for the opaque white fill.
  for (auto [x, y] : {std::pair{4, 0}, {0, 3}, {-1, 0}, {0, -1}, {0, 127}}) EXPECT_EQ(cImage.ulGetPixel(x, y), 0u);
}

TEST(XPImage, FileThatHoldsNoPictureGivesAnEmptyImage) {
  CTestImageLoader cLoader;
  cLoader.vAddFile(L"/data/wall.bmp", cMakeSolidPixels(128, 128, 0xFF000000u));
  const CXPImage cPicture(std::wstring(L"/data/wall.bmp"));
  EXPECT_EQ(cPicture.strGetName(), "/data/wall.bmp");
  EXPECT_EQ(cPicture.GetWidth(), 128);

  // The loader has no picture under this path. A file that fails to load leaves an empty image,
  // whereas a missing name ends the program.
  const CXPImage cText(std::wstring(L"/data/readme.txt"));
  EXPECT_FALSE(cText.bIsLoaded());
  // The path is not kept as the name when the load fails.
  EXPECT_TRUE(cText.strGetName().bIsEmpty());
  EXPECT_EQ(cText.GetWidth(), 0);
  EXPECT_EQ(cText.GetHeight(), 0);
  CRecordingImageCanvas cCanvas;
  // Drawing an empty image is allowed and must not reach the canvas.
  cText.vDraw(&cCanvas, CXPRect(0, 0, 10, 10));
  EXPECT_TRUE(cCanvas.m_vecDraws.empty());
}

TEST(XPImage, LoaderAnswerWithTooFewBytesIsNotTaken) {
  CTestImageLoader cLoader;
  CXPPixelData cShort = cMakeSolidPixels(10, 10, 0xFF000000u);
  // 10 x 10 pixels of four bytes need 400 bytes, so this is one byte short.
  cShort.cBytes.resize(399);
  cLoader.vAddFile(L"/data/short.png", cShort);
  const CXPImage cImage(std::wstring(L"/data/short.png"));
  EXPECT_FALSE(cImage.bIsLoaded());
}

TEST(XPImage, DrawsOnTheCurrentCanvasWithItsOpacity) {
  CTestImageLoader cLoader;
  cLoader.vAddNamed("Logo", cMakeSolidPixels(8, 8, 0xFF00FF00u));
  const CXPImage cImage("Logo");
  const CXPImage cEmpty;
  CRecordingImageCanvas cCanvas;
  cImage.vDraw(CXPRect(0, 0, 5, 5));  // no canvas current: nothing, no crash
  {
    // The canvas is current only inside this block; leaving it puts back the null that was there
    // before.
    CXPImageCanvasScope cScope(&cCanvas);
    cImage.vDraw(CXPRect(10, 20, 110, 70));
    cImage.vDrawWithAlpha(CXPRect(1, 2, 3, 4), 0.25f);
    // Adds no entry, which is why two draws are expected below and not three.
    cEmpty.vDraw(CXPRect(0, 0, 9, 9));
  }
  EXPECT_EQ(pcXPGetImageCanvas(), nullptr);
  // An ASSERT, because the lines after it index the two entries.
  ASSERT_EQ(cCanvas.m_vecDraws.size(), 2u);
  EXPECT_EQ(cCanvas.m_vecDraws[0].strName, "Logo");
  EXPECT_TRUE(cCanvas.m_vecDraws[0].rcDest == CXPRect(10, 20, 110, 70));
  EXPECT_EQ(cCanvas.m_vecDraws[0].fOpacity, 1.0f);
  EXPECT_EQ(cCanvas.m_vecDraws[1].fOpacity, 0.25f);
}

TEST(XPImage, RecordIsAVersionWordOnlyWhenKept) {
  // With true the loader also answers names that were never added, so "Any" loads.
  CTestImageLoader cLoader(true);
  CXPImage cKept("Any", true), cPlain("Any");
  std::string strOut;
  {
    // The block ends the archive before strOut is read.
    CXPArchive cArchive(&strOut);
    cPlain.vXPSerialise(&cArchive);
    cKept.vXPSerialise(&cArchive);
  }
  // The first word is the archive's own version 2. The second comes from the kept image; the plain
  // one writes nothing.
  EXPECT_EQ(vantor_test::strToHex(strOut), "02 00 00 00 01 00 00 00");
  // A valid archive version followed by image version 2, which the load must refuse.
  const std::string strBad = vantor_test::strHex("02 00 00 00 02 00 00 00");
  CXPArchive cLoad(strBad.data(), static_cast<ULONG32>(strBad.size()));
  cKept.vXPSerialise(&cLoad);
  EXPECT_TRUE(cLoad.bFailed());
}

TEST(XPImageDeathTest, ProgrammingErrors) {
  // The pattern is matched against the message of the failed assertion. Each statement makes its
  // own objects, because it runs in a child process.
  EXPECT_DEATH(
      {
        CTestImageLoader cLoader;
        CXPImage cImage("NoSuchImage");
      },
      "vLoad.*m_imageImpl->wrapped");
  // vLoad needs an image that holds nothing yet, so a second load dies even with the same name.
  EXPECT_DEATH(
      {
        CTestImageLoader cLoader(true);
        CXPImage cImage("Knob");
        cImage.vLoad("Knob");
      },
      "!m_cgImageImpl");
  // Without a picture, reading a pixel is an error, unlike reading outside a loaded one, which
  // gives 0.
  EXPECT_DEATH(
      {
        CXPImage cEmpty;
        cEmpty.ulGetPixel(0, 0);
      },
      "m_cgImageImpl");
}
