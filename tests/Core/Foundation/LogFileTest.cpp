// The rolling log: line format, CR before LF, the size limit and the
// switched-off limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "Core/LogFile.h"
#include "support/TestSupport.h"

using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

std::tm tmMarch7() {
  std::tm tm{};
  tm.tm_year = 2014 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 7;
  tm.tm_hour = 9;
  tm.tm_min = 5;
  tm.tm_sec = 33;
  return tm;
}

struct LogFixture : ::testing::Test {
  LogFixture() {
    cLog.vSetPath(cDir.wstrFile("Logfile.txt"));
    cLog.vSetTimeSource(tmMarch7);
  }
  std::string strFile() const { return vantor_test::strReadFile(cDir.strFile("Logfile.txt")); }
  vantor_test::CTempDir cDir;
  CLogFile cLog;
};

const char* const STAMP = "2014-Mar-07 09:05:33 - ";

// Bytes this process has read through read calls so far.
unsigned long long ullBytesRead() {
  std::ifstream cIo("/proc/self/io");
  std::string strKey;
  unsigned long long ull = 0;
  while (cIo >> strKey >> ull)
    if (strKey == "rchar:") return ull;
  return 0;
}

}  // namespace

TEST(LogFileStamp, EnglishMonthsAndZeroPadding) {
  const struct { int iMonth, iDay, iHour; const char* pchExpected; } cases[] = {
      {0, 1, 0, "2014-Jan-01 00:05:33"}, {2, 7, 9, "2014-Mar-07 09:05:33"}, {11, 31, 23, "2014-Dec-31 23:05:33"}};
  for (const auto& c : cases) {
    std::tm tm = tmMarch7();
    tm.tm_mon = c.iMonth;
    tm.tm_mday = c.iDay;
    tm.tm_hour = c.iHour;
    EXPECT_EQ(CLogFile::strFormatTimeStamp(tm), c.pchExpected);
  }
}

TEST_F(LogFixture, EntriesAreCRLFLinesWithACRBeforeEveryLF) {
  EXPECT_EQ(cLog.m_ulMaxSizeKB, 50u);
  cLog.vAddEntry(std::string("a\nb"));
  const std::string strFirst = std::string(STAMP) + strHex("61 0D 0A 62 0D 0A");  // a CR LF b CR LF
  EXPECT_EQ(strToHex(strFile()), strToHex(strFirst));
  cLog.vAddEntry("x\r\ny");  // an existing CR LF gets a second CR
  EXPECT_EQ(strToHex(strFile()), strToHex(strFirst + STAMP + strHex("78 0D 0D 0A 79 0D 0A")));
  EXPECT_EQ(cLog.m_strText.strGetString(), strFile());
}

TEST_F(LogFixture, AppendsToTheFileFoundOnTheFirstEntry) {
  vantor_test::vWriteFile(cDir.strFile("Logfile.txt"), "old line\r\n");
  cLog.vAddEntry("new");
  EXPECT_EQ(strFile(), std::string("old line\r\n") + STAMP + "new\r\n");
}

TEST_F(LogFixture, LimitZeroChangesNothing) {
  vantor_test::vWriteFile(cDir.strFile("Logfile.txt"), "kept\r\n");
  cLog.vSetMaxSize(0);
  cLog.vAddEntry("ignored");
  EXPECT_TRUE(cLog.m_strText.bIsEmpty());
  EXPECT_EQ(strFile(), "kept\r\n");
}

TEST_F(LogFixture, OneKBLimitKeepsTheNewestWholeLinesBelowTheLimit) {
  cLog.vSetMaxSize(1);
  std::string strLast;
  for (int i = 0; i < 200; ++i) {
    strLast = "entry number " + std::to_string(i);
    cLog.vAddEntry(strLast);
    const std::string str = strFile();
    ASSERT_LT(str.size(), 1024u) << i;
    ASSERT_GE(str.size(), strLast.size() + 25);
    EXPECT_EQ(str.substr(str.size() - strLast.size() - 2), strLast + "\r\n");
    EXPECT_EQ(str.compare(0, 5, "2014-"), 0);  // cut at a line start
  }
}

TEST_F(LogFixture, OneEntryLongerThanTheLimitLeavesAnEmptyFile) {
  cLog.vSetMaxSize(1);
  cLog.vAddEntry("short");
  cLog.vAddEntry(std::string(2000, 'z'));
  EXPECT_EQ(strFile(), "");
  EXPECT_TRUE(cLog.m_strText.bIsEmpty());
  // An empty log still copies: both files open.
  vantor_test::vWriteFile(cDir.strFile("copy.txt"), "stale");
  EXPECT_TRUE(cLog.bCopyTo(cDir.wstrFile("copy.txt")));
  EXPECT_EQ(vantor_test::strReadFile(cDir.strFile("copy.txt")), "");
}

TEST_F(LogFixture, UnwritableFileKeepsTheEntryInMemoryAndCopyReportsFailure) {
  cLog.vSetPath(cDir.wstrFile("no-such-folder/Logfile.txt"));
  cLog.vAddEntry("kept");
  EXPECT_EQ(cLog.m_strText.strGetString(), std::string(STAMP) + "kept\r\n");
  EXPECT_FALSE(cLog.bCopyTo(cDir.wstrFile("copy.txt")));

  cLog.vSetPath(cDir.wstrFile("Logfile.txt"));
  cLog.vAddEntry("second");
  EXPECT_TRUE(cLog.bCopyTo(cDir.wstrFile("copy.txt")));
  EXPECT_EQ(vantor_test::strReadFile(cDir.strFile("copy.txt")), strFile());
}

// The first entry keeps exactly what adding it to the whole old log would
// keep, and reads no more of the old log than the limit.
TEST_F(LogFixture, TheFirstEntryReadsOnlyTheTailItKeeps) {
  const std::string strLine(100, 'x');
  struct SCase {
    const char* pchName;
    std::string strOld;
  };
  const std::string strLines = [&] {
    std::string str;
    for (int i = 0; i < 30; ++i) str += std::to_string(i % 10) + strLine + "\r\n";
    return str;
  }();
  for (const SCase& c : {SCase{"cut inside a line", strLines},
                         SCase{"cut at a line start", strLines.substr(0, 1030)},  // 1024 left, first whole
                         SCase{"no line end in the tail", std::string(3000, 'y')},
                         SCase{"shorter than the limit", "short\r\n"}}) {
    SCOPED_TRACE(c.pchName);
    // The reference: the whole old text plus the entry, cut to the limit.
    CLogFile cWhole;
    cWhole.vSetMaxSize(1);
    cWhole.vSetTimeSource(tmMarch7);
    cWhole.m_strText = c.strOld;
    cWhole.vAddEntry("new");

    vantor_test::vWriteFile(cDir.strFile("Logfile.txt"), c.strOld);
    CLogFile cTail;
    cTail.vSetPath(cDir.wstrFile("Logfile.txt"));
    cTail.vSetMaxSize(1);
    cTail.vSetTimeSource(tmMarch7);
    cTail.vAddEntry("new");
    EXPECT_EQ(strFile(), cWhole.m_strText.strGetString());
  }

  // A log of 256 MB (sparse) is not read whole.
  {
    std::ofstream cOut(cDir.strFile("Logfile.txt"), std::ios::binary | std::ios::trunc);
  }
  ASSERT_EQ(::truncate(cDir.strFile("Logfile.txt").c_str(), 256ll << 20), 0);
  {
    std::ofstream cOut(cDir.strFile("Logfile.txt"), std::ios::binary | std::ios::app);
    cOut << "\r\nlast line\r\n";
  }
  CLogFile cBig;
  cBig.vSetPath(cDir.wstrFile("Logfile.txt"));
  cBig.vSetTimeSource(tmMarch7);
  const unsigned long long ullBefore = ullBytesRead();
  cBig.vAddEntry("new");
  EXPECT_LT(ullBytesRead() - ullBefore, 1ull << 20);
  EXPECT_EQ(strFile(), "last line\r\n" + std::string(STAMP) + "new\r\n");
}

// The log is replaced whole: a disk that fills up half way keeps the old one.
TEST_F(LogFixture, AFailedWriteKeepsTheOldLog) {
  const std::string strOld = std::string(STAMP) + "old entry\r\n";
  vantor_test::vWriteFile(cDir.strFile("Logfile.txt"), strOld);
  {
    vantor_test::CFileSizeLimit cFull(strOld.size() + 4);
    cLog.vAddEntry("does not fit");
  }
  EXPECT_EQ(strFile(), strOld);
  EXPECT_EQ(vantor_test::cFolderNames(cDir.strPath()), std::vector<std::string>{"Logfile.txt"});
  EXPECT_EQ(cLog.m_strText.strGetString(), strOld + STAMP + "does not fit\r\n");
  cLog.vAddEntry("fits");
  EXPECT_EQ(strFile(), strOld + STAMP + "does not fit\r\n" + STAMP + "fits\r\n");
}
