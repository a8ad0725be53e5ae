// Rectangles, points, colours, fonts, window positions and MAC addresses:
// their record bytes, their loads (whole, cut short, unknown version) and
// the rectangle operations.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Core/XPArchive.h"
#include "Core/XPColour.h"
#include "Core/XPFont.h"
#include "Core/XPMACAddress.h"
#include "Core/XPPoint.h"
#include "Core/XPRect.h"
#include "Core/XPWinPos.h"
#include "support/RecordTestHelpers.h"
#include "support/TestSupport.h"
#include "support/XPPrinters.h"

using foundation_test::bLoadRecord;
using foundation_test::strStoreRecord;
using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

// One record type under test: a value with fields away from the defaults,
// its exact bytes, and a way to store, load and compare it.
struct RecordCase {
  // Borrowed, not owned: the cases pass string literals, which outlive the table. It only labels
  // failures through SCOPED_TRACE.
  const char* pchName;
  std::string strBytes;  // record bytes of the value made by fnStoreSample
  std::function<void(CXPArchive*)> fnStoreSample;
  // Loads into a fresh object; answers whether it still equals the default
  // (untouched) object and whether it equals the sample.
  std::function<void(CXPArchive*, bool* pbUntouched, bool* pbSample)> fnLoad;
};

// Hides the type T behind two closures so that one vector can hold unlike records. T must be
// copyable, default-constructible, comparable with == and have vXPSerialise.
template <typename T>
RecordCase cMakeCase(const char* pchName, const T& cSample, const char* pchHex) {
  RecordCase c;
  c.pchName = pchName;
  c.strBytes = strHex(pchHex);
  // vXPSerialise both stores and loads, so it is run on a mutable copy that the closure owns,
  // while the sample itself stays const.
  c.fnStoreSample = [cCopy = T(cSample)](CXPArchive* pc) mutable { cCopy.vXPSerialise(pc); };
  // The sample is captured by value because the argument may be a temporary that is gone when the
  // closure runs. Both answers are set whether or not the load worked; the caller learns of a
  // failure from bLoadRecord.
  c.fnLoad = [cSample](CXPArchive* pc, bool* pbUntouched, bool* pbSample) {
    T cLoaded;
    cLoaded.vXPSerialise(pc);
    *pbUntouched = cLoaded == T();
    *pbSample = cLoaded == cSample;
  };
  return c;
}

// Each field differs from the default (flags 0, show 3, both points (-1, -1), rectangle -1, -1,
// 500, 500), so a field that the load leaves out shows up as a mismatch.
CXPWindowPosition cSampleWinPos() {
  CXPWindowPosition c;
  c.ulFlags = 2;
  c.ulShowCmd = 1;
  c.ptMaxPosition = CXPPoint(-5, 6);
  c.ptMinPosition = CXPPoint(7, 8);
  c.rcNormalPosition = CXPRect(10, 20, 300, 400);
  return c;
}

// The bytes are written by hand, so a layout change fails even when store and load still agree
// with each other. Integers are little-endian, but a colour is four single bytes with alpha first.
// A rectangle is built as left, top, right, bottom yet stored as left, right, top, bottom: (1, 2,
// 3, 4) becomes 1, 3, 2, 4. Nested records carry their own version word.
std::vector<RecordCase> vecRecordCases() {
  return {
      cMakeCase("rect", CXPRect(1, 2, 3, 4),
                "01 00 00 00"    // version
                " 01 00 00 00"   // left
                " 03 00 00 00"   // right
                " 02 00 00 00"   // top
                " 04 00 00 00"), // bottom
      cMakeCase("point", CXPPoint(-2, 300),
                "01 00 00 00"    // version
                " FE FF FF FF"   // x
                " 2C 01 00 00"), // y
      cMakeCase("colour", CXPColour(0x80FF0000u),
                "01 00 00 00"    // version
                " 80 FF 00 00"), // alpha, red, green, blue
      cMakeCase("font", CXPFont("Helvetica", CXPColour(0x11223344u), 12.5f),
                "01 00 00 00"                                // version
                " 01 00 00 00 09 00 00 00 48 65 6C 76 65 74 69 63 61"  // string record "Helvetica"
                " 00 00 00 00"                               // style
                " E2 04 00 00"                               // size 1250
                " 01 00 00 00 11 22 33 44"),                 // colour record
      cMakeCase("window position", cSampleWinPos(),
                "01 00 00 00"                                      // version
                " 02 00 00 00"                                     // flags
                " 01 00 00 00"                                     // show state
                " 01 00 00 00 FB FF FF FF 06 00 00 00"             // max position record
                " 01 00 00 00 07 00 00 00 08 00 00 00"             // min position record
                " 01 00 00 00 0A 00 00 00 2C 01 00 00 14 00 00 00 90 01 00 00"),  // normal rect: l r t b
      cMakeCase("mac address", CXPMACAddress(0x00, 0x1C, 0xE5, 0x01, 0x02, 0xFF),
                "01 00 00 00"              // version
                " 00 1C E5 01 02 FF"),     // the six bytes
  };
}

}  // namespace

TEST(XPRecords, StoreExactBytesAndLoadBack) {
  for (const RecordCase& c : vecRecordCases()) {
    SCOPED_TRACE(c.pchName);
    const std::string strStored = strStoreRecord(c.fnStoreSample);
    EXPECT_EQ(strToHex(strStored), strToHex(c.strBytes));
    // The flags start opposite to what a good load gives, so the check cannot pass unless fnLoad
    // really ran.
    bool bUntouched = true, bSample = false;
    EXPECT_TRUE(bLoadRecord(c.strBytes, [&](CXPArchive* pc) { c.fnLoad(pc, &bUntouched, &bSample); }));
    EXPECT_TRUE(bSample);
  }
}

TEST(XPRecords, CutShortAtEveryByteFailsAndLeavesValue) {
  for (const RecordCase& c : vecRecordCases()) {
    // The whole length is left out, and cut 0 is an empty record. The 37-byte font cut at 36 lacks
    // only the blue byte: face, style and size have arrived by then and still must not reach the
    // object.
    for (size_t ulCut = 0; ulCut < c.strBytes.size(); ++ulCut) {
      SCOPED_TRACE(std::string(c.pchName) + " cut at " + std::to_string(ulCut));
      bool bUntouched = false, bSample = true;
      EXPECT_FALSE(bLoadRecord(c.strBytes.substr(0, ulCut), [&](CXPArchive* pc) { c.fnLoad(pc, &bUntouched, &bSample); }));
      // fnLoad starts from a default object, so this holds only if a load assigns nothing until
      // the whole record has been read.
      EXPECT_TRUE(bUntouched);
    }
  }
}

TEST(XPRecords, UnknownVersionFails) {
  for (const RecordCase& c : vecRecordCases()) {
    // These lie below and above the known version 1. Only the outer word is swapped; version words
    // of nested records stay valid.
    for (const char* pchVersion : {"00 00 00 00", "02 00 00 00", "FF FF FF FF"}) {
      SCOPED_TRACE(std::string(c.pchName) + " version " + pchVersion);
      // The version fills the first four bytes. Keeping the rest intact leaves the version as the
      // only reason to fail.
      const std::string strBytes = strHex(pchVersion) + c.strBytes.substr(4);
      bool bUntouched = false, bSample = true;
      EXPECT_FALSE(bLoadRecord(strBytes, [&](CXPArchive* pc) { c.fnLoad(pc, &bUntouched, &bSample); }));
      EXPECT_TRUE(bUntouched);
    }
  }
}

// Pins the default values themselves. The record table uses other values, and its untouched check
// compares with T(), which would silently follow a changed default.
TEST(XPRecords, DefaultFontAndWindowPositionBytes) {
  CXPFont cFont;
  EXPECT_EQ(strToHex(strStoreRecord([&](CXPArchive* pc) { cFont.vXPSerialise(pc); })),
            strToHex(strHex("01 00 00 00"                             // version
                            " 01 00 00 00 05 00 00 00 41 72 69 61 6C"  // "Arial"
                            " 00 00 00 00"                            // style 0
                            " E8 03 00 00"                            // size 1000
                            " 01 00 00 00 FF 00 00 00")));            // opaque black
  CXPWindowPosition cPos;
  EXPECT_EQ(strToHex(strStoreRecord([&](CXPArchive* pc) { cPos.vXPSerialise(pc); })),
            strToHex(strHex("01 00 00 00 00 00 00 00 03 00 00 00"      // version, flags 0, show 3
                            " 01 00 00 00 FF FF FF FF FF FF FF FF"     // (-1, -1)
                            " 01 00 00 00 FF FF FF FF FF FF FF FF"     // (-1, -1)
                            " 01 00 00 00 FF FF FF FF F4 01 00 00 FF FF FF FF F4 01 00 00")));  // l -1 r 500 t -1 b 500
}

TEST(XPRect, ComputedEdgesAreNormalised) {
  // Both pairs are given the wrong way round: 10 and 0 become left 0 and right 10, 40 and 5 become
  // top 5 and bottom 40.
  const CXPRect rc(10, 40, 0, 5);
  EXPECT_EQ(rc, (CXPRect(0, 5, 10, 40)));
  // The edges are also read one by one, because the comparison above has the same constructor on
  // both sides.
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.top, 5);
  EXPECT_EQ(rc.right, 10);
  EXPECT_EQ(rc.bottom, 40);
}

// A rectangle without width counts as empty even if it has height, as (5, 5, 5, 9) does. The union
// spans any gap between its operands: (-4, 2, 1, 3) and (100, 200, 300, 400) give (-4, 2, 300,
// 400).
TEST(XPRect, UnionTable) {
  const struct {
    CXPRect rcFirst, rcSecond, rcExpected;
    bool bExpected;
  } cases[] = {
      {CXPRect(), CXPRect(0, 0, 10, 10), CXPRect(0, 0, 10, 10), true},          // empty first: the second
      {CXPRect(5, 5, 5, 9), CXPRect(1, 1, 1, 3), CXPRect(1, 1, 1, 3), false},   // both empty: the second, false
      {CXPRect(0, 0, 10, 10), CXPRect(3, 3, 3, 30), CXPRect(0, 0, 10, 10), true},  // empty second: the first
      {CXPRect(0, 0, 10, 10), CXPRect(5, -5, 20, 8), CXPRect(0, -5, 20, 10), true},
      {CXPRect(-4, 2, 1, 3), CXPRect(100, 200, 300, 400), CXPRect(-4, 2, 300, 400), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.rcFirst) + " u " + ::testing::PrintToString(c.rcSecond));
    // No row expects this value, so a call that leaves the destination unwritten fails.
    CXPRect rcDest(7, 7, 8, 8);
    EXPECT_EQ(bUnionRect(&rcDest, &c.rcFirst, &c.rcSecond), c.bExpected);
    EXPECT_EQ(rcDest, c.rcExpected);
    // The way callers merge: destination is the first.
    CXPRect rcAcc = c.rcFirst;
    // Destination and first operand are the same object here, so the result must not depend on
    // them being separate.
    EXPECT_EQ(bUnionRect(rcAcc, rcAcc, c.rcSecond), c.bExpected);
    EXPECT_EQ(rcAcc, c.rcExpected);
  }
}

// Edges are inclusive: right 10 against left 10 meets in a rectangle of zero width and answers
// true, while left 11 misses.
TEST(XPRect, IntersectionTable) {
  const struct {
    CXPRect rcFirst, rcSecond, rcExpected;
    bool bExpected;
  } cases[] = {
      {CXPRect(0, 0, 10, 10), CXPRect(10, 0, 20, 10), CXPRect(10, 0, 10, 10), true},  // touching edges meet
      {CXPRect(0, 0, 10, 10), CXPRect(11, 0, 20, 10), CXPRect(), false},
      {CXPRect(0, 0, 10, 10), CXPRect(0, 11, 10, 20), CXPRect(), false},
      {CXPRect(0, 0, 10, 10), CXPRect(2, 3, 4, 5), CXPRect(2, 3, 4, 5), true},
      {CXPRect(-10, -10, 5, 5), CXPRect(0, -20, 30, 0), CXPRect(0, -10, 5, 0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.rcFirst) + " n " + ::testing::PrintToString(c.rcSecond));
    // The misses expect CXPRect(), so this start value proves that a failed intersection resets
    // the destination.
    CXPRect rcDest(7, 7, 8, 8);
    EXPECT_EQ(bIntersectRect(&rcDest, &c.rcFirst, &c.rcSecond), c.bExpected);
    EXPECT_EQ(rcDest, c.rcExpected);
    EXPECT_EQ(bIntersectRect(rcDest, c.rcSecond, c.rcFirst), c.bExpected);  // symmetric
    EXPECT_EQ(rcDest, c.rcExpected);
  }
}

TEST(XPColour, FromARGBWord) {
  // The word splits from its top byte down into alpha 80, red FF, green 00 and blue 10.
  const CXPColour c(0x80FF0010u);
  EXPECT_EQ(c.m_ucAlpha, 0x80);
  EXPECT_EQ(c.m_ucRed, 0xFF);
  EXPECT_EQ(c.m_ucGreen, 0x00);
  EXPECT_EQ(c.m_ucBlue, 0x10);
  EXPECT_EQ(c.ulGetARGB(), 0x80FF0010u);
  const CXPColour cDefault;
  // The default is opaque black, so its alpha is 0xFF and not zero.
  EXPECT_EQ(cDefault.ulGetARGB(), 0xFF000000u);
}

TEST(XPFont, SetFontTruncatesSizeAndClearsStyle) {
  CXPFont cFont;
  // A non-zero style makes the clearing by vSetFont visible.
  cFont.m_ulStyle = 7;
  cFont.vSetFont("Courier", CXPColour(0xFF00FF00u), 9.5f);
  EXPECT_EQ(cFont.m_lSize, 950);
  EXPECT_EQ(cFont.m_ulStyle, 0u);
  EXPECT_EQ(cFont.m_strFace, "Courier");
  EXPECT_EQ(cFont.m_cColour.ulGetARGB(), 0xFF00FF00u);
  // The size is kept in hundredths and cut, not rounded: 7.999 gives 799.9 and so 799, where
  // rounding would give 800.
  cFont.vSetFont(CXPString("Courier"), CXPColour(), 7.999f);
  EXPECT_EQ(cFont.m_lSize, 799);
}

TEST(XPFont, InequalityLooksAtEveryField) {
  const CXPFont cBase("Arial", CXPColour(0xFF102030u), 10.0f);
  // Each change touches a single field, mostly by the smallest step, such as size 1000 to 1001, so
  // a comparison that skips that field is caught.
  const std::function<void(CXPFont&)> changes[] = {
      [](CXPFont& f) { f.m_cColour.m_ucAlpha = 0x7F; },
      [](CXPFont& f) { f.m_cColour.m_ucRed = 0x11; },
      [](CXPFont& f) { f.m_cColour.m_ucGreen = 0x21; },
      [](CXPFont& f) { f.m_cColour.m_ucBlue = 0x31; },
      [](CXPFont& f) { f.m_strFace = "Arial Black"; },
      [](CXPFont& f) { f.m_ulStyle = 1; },
      [](CXPFont& f) { f.m_lSize = 1001; },
  };
  // Checked first, since an operator that always answers true would pass the loop below.
  EXPECT_FALSE(CXPFont(cBase) != cBase);
  for (const auto& fnChange : changes) {
    // A fresh copy per change keeps earlier changes from hiding a field that is not compared.
    CXPFont cOther(cBase);
    fnChange(cOther);
    EXPECT_TRUE(cOther != cBase);
  }
}

TEST(XPMACAddress, EqualityAndNull) {
  // The two differ in the last byte only, which catches a comparison that stops early.
  const CXPMACAddress a(1, 2, 3, 4, 5, 6), b(1, 2, 3, 4, 5, 7);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a == CXPMACAddress(1, 2, 3, 4, 5, 6));
  EXPECT_TRUE(CXPMACAddress().bIsNull());
  // One non-zero byte, even the last, is enough to make an address not null.
  EXPECT_FALSE(CXPMACAddress(0, 0, 0, 0, 0, 1).bIsNull());
}
