// Canonical decomposition (NFD) and the byte form of passwords.
#include <gtest/gtest.h>

#include "Core/XPUnicode.h"
#include "support/TestSupport.h"

namespace {

using vantor_test::strHex;
using vantor_test::strToHex;

TEST(XPUnicode, DecomposesToFixedBytes) {
  struct SCase {
    const char* pchName;
    std::string strIn;
    std::string strOut;
  } const asCases[] = {
      {"ASCII unchanged", "pass word 123", "pass word 123"},
      // U+00E9 e acute -> U+0065 U+0301
      {"composed accent", strHex("C3 A9"), strHex("65 CC 81")},
      // U+1E69 s with dot below and dot above -> s, U+0323, U+0307 (two steps)
      {"two-step decomposition", strHex("E1 B9 A9"), strHex("73 CC A3 CC 87")},
      // q U+0307 (class 230) U+0323 (class 220) -> marks in class order
      {"marks reordered", strHex("71 CC 87 CC A3"), strHex("71 CC A3 CC 87")},
      // U+0041 U+0301 U+0300: same class 230, order kept
      {"equal classes keep order", strHex("41 CC 81 CC 80"), strHex("41 CC 81 CC 80")},
      // U+D55C Hangul syllable -> U+1112 U+1161 U+11AB
      {"Hangul LVT", strHex("ED 95 9C"), strHex("E1 84 92 E1 85 A1 E1 86 AB")},
      // U+AC00 Hangul syllable without trailing consonant -> U+1100 U+1161
      {"Hangul LV", strHex("EA B0 80"), strHex("E1 84 80 E1 85 A1")},
      // U+212B angstrom sign -> U+00C5 -> U+0041 U+030A
      {"singleton", strHex("E2 84 AB"), strHex("41 CC 8A")},
      // U+FB01 ligature fi: compatibility only, not canonical
      {"compatibility kept", strHex("EF AC 81"), strHex("EF AC 81")},
      // U+1D15E musical half note (supplementary plane) -> U+1D157 U+1D165
      {"supplementary plane", strHex("F0 9D 85 9E"), strHex("F0 9D 85 97 F0 9D 85 A5")},
      // a lone continuation byte and a cut sequence pass through as bytes
      {"invalid bytes kept", strHex("61 80 C3"), strHex("61 80 C3")},
      // over-long encoding of '/' is not decoded
      {"over-long kept", strHex("C0 AF"), strHex("C0 AF")},
      {"empty", "", ""},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    EXPECT_EQ(strToHex(strNFDFromUTF8(s.strIn)), strToHex(s.strOut));
    // NFD is idempotent.
    EXPECT_EQ(strToHex(strNFDFromUTF8(s.strOut)), strToHex(s.strOut));
  }
}

TEST(XPUnicode, CombiningClasses) {
  EXPECT_EQ(ucCanonicalCombiningClass('a'), 0);
  EXPECT_EQ(ucCanonicalCombiningClass(0x301), 230);
  EXPECT_EQ(ucCanonicalCombiningClass(0x323), 220);
  EXPECT_EQ(ucCanonicalCombiningClass(0x10FFFF), 0);
}

TEST(XPUnicode, PasswordBytesAreOneFormForComposedAndDecomposedTyping) {
  const CXPString strComposed = strPasswordBytes(L"caf\u00E9");
  const CXPString strDecomposed = strPasswordBytes(L"cafe\u0301");
  EXPECT_EQ(strToHex(strComposed.strGetString()), strToHex(strHex("63 61 66 65 CC 81")));
  EXPECT_TRUE(strComposed == strDecomposed);
  EXPECT_TRUE(strPasswordBytesFromUTF8(strHex("63 61 66 C3 A9")) == strComposed);
  EXPECT_TRUE(strPasswordBytes(L"") == CXPString());
}

}  // namespace
