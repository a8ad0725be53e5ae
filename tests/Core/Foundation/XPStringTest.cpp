/*
 * Checks the string class: its stored record, its editing and access methods, and the Base64,
 * SHA-256 and wide-character helpers. The record tests go through strStore and bLoad, which both
 * call vXPSerialise; the archive's direction decides whether it stores or loads. These helpers
 * strip or add the archive's own version word, so the tests spell out just the record: a version
 * of 1, a length and the bytes.
 */
#include <gtest/gtest.h>

#include "Core/XPArchive.h"
#include "Core/XPString.h"
#include "support/TestSupport.h"

using vantor_test::strHex;

namespace {

// The archive must be gone before the bytes are used, hence the inner braces.
std::string strStore(CXPString str) {
  std::string out;
  {
    CXPArchive ar(&out);
    str.vXPSerialise(&ar);
  }
  return out.substr(4);  // drop the archive version word
}

// The archive version put in front is a good one, so a false result comes from the record itself.
// On failure the text of str is not part of the answer.
bool bLoad(const std::string& strRecord, CXPString& str) {
  std::string strFile = strHex("02 00 00 00") + strRecord;
  CXPArchive ar(strFile.data(), static_cast<ULONG32>(strFile.size()));
  str.vXPSerialise(&ar);
  return !ar.bFailed();
}

}  // namespace

TEST(XPString, RecordBytes) {
  EXPECT_EQ(strStore(CXPString()), strHex("01 00 00 00  00 00 00 00"));
  EXPECT_EQ(strStore(CXPString("ab")), strHex("01 00 00 00  02 00 00 00  61 62"));
  // The length counts the embedded NUL, and no terminator is stored.
  EXPECT_EQ(strStore(CXPString("a\0b", 3)), strHex("01 00 00 00  03 00 00 00  61 00 62"));
}

TEST(XPString, RecordLoads) {
  CXPString str("old");
  ASSERT_TRUE(bLoad(strHex("01 00 00 00  03 00 00 00  61 00 62"), str));
  EXPECT_EQ(str, CXPString("a\0b", 3));
  // A negative length reads no bytes and leaves the text empty.
  ASSERT_TRUE(bLoad(strHex("01 00 00 00  FF FF FF FF"), str));
  EXPECT_TRUE(str.bIsEmpty());
}

TEST(XPString, BadRecordsFailTheLoad) {
  // Each record breaks one rule of the format. For example, "length past the end" announces 5
  // bytes and holds 2.
  struct {
    const char* pchName;
    const char* pchHex;
  } aCases[] = {
      {"version 2", "02 00 00 00  00 00 00 00"},
      {"version 0", "00 00 00 00"},
      {"huge length in a short block", "01 00 00 00  FF FF FF 7F  61 62 63 64"},
      {"length past the end", "01 00 00 00  05 00 00 00  61 62"},
      {"cut in the length", "01 00 00 00  02 00"},
      {"nothing", ""},
  };
  for (const auto& c : aCases) {
    CXPString str;
    EXPECT_FALSE(bLoad(strHex(c.pchHex), str)) << c.pchName;
  }
}

TEST(XPString, ComparisonAndAccess) {
  CXPString str("a\0b", 3);
  EXPECT_FALSE(str == "a");  // the literal stops at the NUL
  EXPECT_TRUE(str != CXPString("a"));
  EXPECT_FALSE(CXPString("ms") == "MS");
  EXPECT_TRUE(CXPString("ms") == "ms");
  CXPString abc("abc");
  EXPECT_EQ(abc.cGetAt(2), 'c');
  // Reading at or past the end gives a blank and does not fail.
  EXPECT_EQ(abc.cGetAt(3), ' ');
  EXPECT_EQ(abc.cGetAt(100), ' ');
  EXPECT_EQ(abc.strRight(1), "c");
  EXPECT_EQ(abc.strRight(2), "bc");
  CXPString trim("x \t\r\n");
  trim.vTrimRight();
  EXPECT_EQ(trim, "x");
  CXPString rm("a-b-c");
  // Returns how many characters were removed: "a-b-c" loses 2 and keeps 3.
  EXPECT_EQ(rm.ulRemoveChar('-'), 2u);
  EXPECT_EQ(rm, "abc");
}

TEST(XPString, Base64Rfc4648Vectors) {
  // Lengths 0 to 6 reach each padding case twice or more: one byte left over gives "==", two give
  // "=", and none gives no padding.
  const char* aPairs[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                             {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto& p : aPairs) {
    EXPECT_EQ(CXPString(p[0]).strEncodeBase64(), p[1]) << p[0];
    EXPECT_EQ(CXPString(p[1]).strDecodeBase64(), p[0]) << p[1];
    EXPECT_EQ(strBase64Decode(strBase64Encode(reinterpret_cast<const unsigned char*>(p[0]), strlen(p[0]))), p[0]);
  }
  // Covers NUL and the bytes above 0x7F. 256 is 85 groups of three and one byte over, so the text
  // also ends in padding.
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(CXPString(all).strEncodeBase64().strDecodeBase64(), CXPString(all));
}

TEST(XPString, Base64DecodeStops) {
  EXPECT_EQ(CXPString("Zg==Zm9v").strDecodeBase64(), "f");   // stops at the first '='
  EXPECT_EQ(CXPString("Zm8").strDecodeBase64(), "fo");       // three characters, two bytes
  EXPECT_EQ(CXPString("Z").strDecodeBase64(), "");           // one character, nothing
  EXPECT_EQ(CXPString("Zm9v YmFy").strDecodeBase64(), "foo");  // stops at a blank
  EXPECT_EQ(CXPString("Zm9v\xC3\xA9").strDecodeBase64(), "foo");
}

TEST(XPString, Sha256) {
  EXPECT_EQ(CSHA256::strHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(CSHA256::strHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // At 56 bytes the message plus the padding byte and the 8-byte length comes to 65, one more than
  // a 64-byte block, so a second block is hashed.
  EXPECT_EQ(CSHA256::strHash("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(XPString, WideConversions) {
  std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5";  // A é € 🎵
  std::wstring w = wstrFromUTF8(utf8);
  // One element for each character, from sequences of 1, 2, 3 and 4 bytes. This needs a 32-bit
  // wchar_t; with 16 bits the last one would take two.
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(static_cast<uint32_t>(w[1]), 0xE9u);
  EXPECT_EQ(static_cast<uint32_t>(w[3]), 0x1F3B5u);
  EXPECT_EQ(strUTF8FromWString(w), utf8);
  // Broken sequences become U+FFFD and never read past the end.
  std::wstring bad = wstrFromUTF8("a\xC3");
  ASSERT_EQ(bad.size(), 2u);
  EXPECT_EQ(static_cast<uint32_t>(bad[1]), 0xFFFDu);
  EXPECT_EQ(wstrFromUTF8("\xC0\x80").size(), 2u);  // overlong NUL refused
  // The dot ends the hex escape, so the character is U+00E9, which the path holds as two UTF-8
  // bytes.
  CFileSystemPath cPath(L"/tmp/\x00e9.dat");
  EXPECT_STREQ(cPath.pchGet(), "/tmp/\xC3\xA9.dat");
}

TEST(XPStringDeathTest, NullArchiveIsAProgrammingError) {
  CXPString str("x");
  EXPECT_DEATH(str.vXPSerialise(nullptr), "vXPSerialise.*pcArchive");
}
