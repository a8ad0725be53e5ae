/*
 * Checks the exact bytes an archive stores, the values it loads, and how it reports failure. The
 * store tests write through one archive, end it, and then compare the file or read it back through
 * a second archive over the file or a memory block. The archive handles its own leading version
 * word of 2, so the stored values start at byte 4. Failure is kept in the archive: a read that
 * cannot be served leaves its destination alone and sets bFailed, and a failed write shows in
 * bClose at the latest.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Core/XPArchive.h"
#include "support/TestSupport.h"

using vantor_test::CTempDir;
using vantor_test::strHex;
using vantor_test::strReadFile;
using vantor_test::vWriteFile;

// The braces destroy the archive before the file is read, so this covers what reaches the disk
// when nothing is stored and bClose is not called.
TEST(XPArchive, NewStoreFileIsTheVersionWord) {
  CTempDir dir;
  { CXPArchive ar(dir.wstrFile("a.dat"), CXPArchive::store); }
  EXPECT_EQ(strReadFile(dir.strFile("a.dat")), strHex("02 00 00 00"));
}

TEST(XPArchive, PrimitiveBytes) {
  CTempDir dir;
  {
    CXPArchive ar(dir.wstrFile("p.dat"), CXPArchive::store);
    ar << static_cast<ULONG32>(1) << static_cast<LONG32>(-1) << true << false << static_cast<UCHAR>(0xAB) << 'z'
       << std::string("ab");
    ar.vWrite("\x01\x02", 2);
    EXPECT_TRUE(ar.bClose());
  }
  // 24 bytes in all. Words go out low byte first, bool, UCHAR and char take one byte each, and a
  // string is preceded by its 4-byte length. vWrite adds no length, so the reader has to know the
  // count.
  const std::string strExpected = strHex(
      "02 00 00 00"   // archive version
      "01 00 00 00"   // ULONG32 1
      "FF FF FF FF"   // LONG32 -1
      "01 00"         // true, false
      "AB 7A"         // UCHAR, char
      "02 00 00 00 61 62"  // byte string "ab"
      "01 02");       // raw bytes
  std::string strFile = strReadFile(dir.strFile("p.dat"));
  EXPECT_EQ(strFile, strExpected);

  // File and memory archives read the same values.
  for (int iMem = 0; iMem < 2; ++iMem) {
    std::unique_ptr<CXPArchive> pAr = iMem ? std::make_unique<CXPArchive>(strFile.data(), strFile.size())
                                           : std::make_unique<CXPArchive>(dir.wstrFile("p.dat"), CXPArchive::load);
    ULONG32 ul = 0;
    LONG32 l = 0;
    // Each flag starts as the opposite of the stored value, so a read that does nothing fails the
    // checks below.
    bool b1 = false, b2 = true;
    UCHAR uc = 0;
    char c = 0;
    std::string s;
    char raw[2] = {};
    *pAr >> ul >> l >> b1 >> b2 >> uc >> c >> s;
    pAr->vRead(raw, 2);
    EXPECT_EQ(pAr->ulGetVersion(), 2u);
    EXPECT_EQ(ul, 1u);
    EXPECT_EQ(l, -1);
    EXPECT_TRUE(b1);
    EXPECT_FALSE(b2);
    EXPECT_EQ(uc, 0xAB);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(raw[1], 2);
    EXPECT_FALSE(pAr->bFailed());
    EXPECT_EQ(pAr->ulRemaining(), 0u);
    // Past the end: the destination is left alone and the archive is failed.
    ULONG32 ulLeft = 77;
    *pAr >> ulLeft;
    EXPECT_EQ(ulLeft, 77u);
    EXPECT_TRUE(pAr->bFailed());
  }
}

TEST(XPArchive, AnyNonZeroByteIsTrue) {
  std::string block = strHex("02 00 00 00 07");
  CXPArchive ar(block.data(), block.size());
  bool b = false;
  ar >> b;
  EXPECT_TRUE(b);
}

TEST(XPArchive, ShortBlockReadsNoVersion) {
  // Two bytes cannot hold the 4-byte version word, so the version reads as 0 and the next read
  // fails too.
  std::string block = strHex("02 00");
  CXPArchive ar(block.data(), block.size());
  EXPECT_EQ(ar.ulGetVersion(), 0u);
  ULONG32 ulRecordVersion = 0;
  ar >> ulRecordVersion;
  EXPECT_EQ(ulRecordVersion, 0u);
  EXPECT_TRUE(ar.bFailed());
}

TEST(XPArchive, LengthLargerThanWhatRemainsFailsBeforeAllocating) {
  // After the version and length words 8 bytes remain. The length is checked against them before
  // the string is touched, so the old text survives.
  std::string block = strHex("02 00 00 00  FF FF FF 7F  61 62 63 64 65 66 67 68");  // 0x7FFFFFFF in 12 bytes
  CXPArchive ar(block.data(), block.size());
  std::string s = "keep";
  ar >> s;
  EXPECT_TRUE(ar.bFailed());
  EXPECT_EQ(s, "keep");
}

TEST(XPArchive, StoreThatCannotOpenReportsFailure) {
  CTempDir dir;
  CXPArchive ar(dir.wstrFile("missing-folder/x.dat"), CXPArchive::store);
  ar << static_cast<ULONG32>(5);
  EXPECT_TRUE(ar.bFailed());
  EXPECT_FALSE(ar.bClose());
}

TEST(XPArchive, StoreThatCannotWriteReportsFailure) {
  struct stat st;
  // /dev/full can be opened for writing, but writes to it fail for lack of space.
  if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  CXPArchive ar(L"/dev/full", CXPArchive::store);
  // These 40,000 bytes may still sit in the buffer after the loop, so only bClose, which has to
  // flush them, is asked for the error.
  for (int i = 0; i < 10000; ++i) ar << static_cast<ULONG32>(i);
  EXPECT_FALSE(ar.bClose());
}

// Stores are buffered: a failed write must surface whether it happens when a
// full block goes out, on a write larger than a block, or only at closing.
TEST(XPArchive, BufferedStoreReportsAFailedWriteAtAnyPoint) {
  struct stat st;
  if (stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full";
  {
    CXPArchive ar(L"/dev/full", CXPArchive::store);
    // 1,200,000 bytes do not fit in the buffer, so a write fails inside the loop. bClose must
    // still report that earlier failure.
    for (int i = 0; i < 300000; ++i) ar << static_cast<ULONG32>(i);  // more than one block
    EXPECT_TRUE(ar.bFailed()) << "known before closing";
    EXPECT_FALSE(ar.bClose());
  }
  {
    CXPArchive ar(L"/dev/full", CXPArchive::store);
    // A single write of 3,145,728 bytes, which also has to fail at once and not wait for closing.
    const std::string strLarge(3 << 20, 'x');
    ar.vWrite(strLarge.data(), static_cast<ULONG32>(strLarge.size()));
    EXPECT_TRUE(ar.bFailed());
    EXPECT_FALSE(ar.bClose());
  }
  // And a large store that succeeds keeps every byte in order.
  CTempDir dir;
  std::string strExpected = strHex("02 00 00 00");
  {
    CXPArchive ar(dir.wstrFile("big.dat"), CXPArchive::store);
    for (ULONG32 i = 0; i < 100000; ++i) {
      ar << i;
      strExpected.append(reinterpret_cast<const char*>(&i), 4);  // little-endian host
    }
    const std::string strLarge(300000, 'y');
    ar << strLarge;
    const ULONG32 ulLength = static_cast<ULONG32>(strLarge.size());
    strExpected.append(reinterpret_cast<const char*>(&ulLength), 4);
    strExpected += strLarge;
    ASSERT_TRUE(ar.bClose());
  }
  // Compared as a bool, so a mismatch does not print two strings of 700,008 bytes.
  EXPECT_TRUE(strReadFile(dir.strFile("big.dat")) == strExpected);
}

TEST(XPArchive, LoadOfMissingFileFails) {
  CTempDir dir;
  CXPArchive ar(dir.wstrFile("none.dat"), CXPArchive::load);
  EXPECT_TRUE(ar.bFailed());
  ULONG32 ul = 9;
  ar >> ul;
  EXPECT_EQ(ul, 9u);
}

TEST(XPArchive, WholeFileBuffer) {
  CTempDir dir;
  vWriteFile(dir.strFile("w.dat"), strHex("02 00 00 00 10 20 30"));
  CXPArchive ar(dir.wstrFile("w.dat"), CXPArchive::load);
  ULONG32 ulSize = 0;
  // The buffer is an array the caller must free with delete[]. It holds the whole file, version
  // word included, hence 7 bytes and not 3.
  std::unique_ptr<char[]> p(ar.pchGetDataBuffer(ulSize));
  ASSERT_EQ(ulSize, 7u);
  EXPECT_EQ(std::string(p.get(), ulSize), strHex("02 00 00 00 10 20 30"));
}

TEST(XPArchive, MemoryArchiveLeavesTheBlockIntact) {
  std::string block = strHex("02 00 00 00 01 00 00 00");
  const std::string copy = block;
  { CXPArchive ar(block.data(), block.size()); }
  EXPECT_EQ(block, copy);
}

// Each statement runs in a child process that must die with the named condition in its message.
// Misuse of an archive (unknown mode, empty name, wrong direction) thus stops the program, whereas
// bad data or a bad disk just sets bFailed.
TEST(XPArchiveDeath, ProgrammingErrors) {
  EXPECT_DEATH({ CXPArchive ar(L"/tmp/x", 7); }, "ulMode == CXPArchive::load");
  EXPECT_DEATH({ CXPArchive ar(std::wstring(), CXPArchive::store); }, "strFilename.size");
  EXPECT_DEATH(
      {
        std::string b = strHex("02 00 00 00");
        CXPArchive ar(b.data(), b.size());
        ar << static_cast<ULONG32>(1);
      },
      "bIsStoring");
  EXPECT_DEATH(
      {
        std::string out;
        CXPArchive ar(&out);
        ULONG32 ul;
        ar >> ul;
      },
      "bIsLoading");
  EXPECT_DEATH(
      {
        std::string out;
        CXPArchive ar(&out);
        ULONG32 ulSize = 0;
        delete[] ar.pchGetDataBuffer(ulSize);
      },
      "bIsLoading");
}
