/*
 * Checks how firmware images are recognised, sorted into slots and handed out in blocks, using
 * files written to temporary folders. One set of tests builds 30-byte headers from hex text and
 * reads the version back, first through the free functions, then through a folder scan into
 * CFirmwareSlots, and at last through CCore. The other set drives CFirmwareUpgrade, where bOpen
 * comes first and pchGetNextHostDataBlock is then called until it returns null. The block tests
 * use a plain byte pattern with no header, because the reader opens a file without asking for the
 * signature.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Core.h"
#include "Core/FirmwareImage.h"
#include "Core/XPString.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

using vantor_test::strHex;

namespace {

// Header bytes as stored: every byte bit-reversed. The signature DE 51 FF 00
// is stored 7B 8A FF 00; a version's little-endian bytes likewise.
const char* const SIGNATURE = "7B 8A FF 00";
// Filler that is not zero, so a version read at the wrong offset comes out wrong. Starting one
// byte early on VERSION_01020304 would take 0F 20 C0 40, which reverses to F0 04 03 02 and gives
// 0x020304F0.
const char* const UNUSED_4_TO_19 = "11 22 33 44 55 66 77 88 99 AA BB CC DD EE F0 0F";
const char* const UNUSED_24_TO_29 = "A5 5A C3 3C 81 18";
const char* const VERSION_01020304 = "20 C0 40 80";  // 04 03 02 01 reversed
const char* const VERSION_1000 = "17 C0 00 00";      // E8 03 00 00 reversed
const char* const VERSION_2000 = "0B E0 00 00";      // D0 07 00 00 reversed
const char* const VERSION_5000 = "11 C8 00 00";      // 88 13 00 00 reversed

// Lays out 4 signature bytes, 16 unused, 4 of version and 6 unused, so the version sits at offset
// 20 and the header is 30 bytes long. Callers rely on this layout: substr(4) drops the signature
// so that another can be put in front, and substr(0, 29) cuts off the last header byte.
std::string strImage(const char* pchVersion, const std::string& strBody = "") {
  return strHex(SIGNATURE) + strHex(UNUSED_4_TO_19) + strHex(pchVersion) + strHex(UNUSED_24_TO_29) + strBody;
}

struct SVersionCase {
  const char* pchName;
  std::string strBytes;
  ULONG32 ulVersion;
};

TEST(FirmwareVersion, ReadFromTheBitReversedHeader) {
  // The refused images, apart from the empty one, carry version 1000, so a result of 0 shows that
  // the file was turned down. At 29 bytes the version field is still complete, yet the file is
  // refused: the whole header has to be there.
  const SVersionCase cases[] = {
      {"SignatureAndVersion", strImage(VERSION_01020304), 0x01020304},
      {"BodyAfterTheHeader", strImage(VERSION_1000, std::string(100, '\x5A')), 1000},
      // The signature as plain bytes is not the signature.
      {"UnreversedSignature", strHex("DE 51 FF 00") + strImage(VERSION_1000).substr(4), 0},
      {"OneBitOff", strHex("7B 8A FF 01") + strImage(VERSION_1000).substr(4), 0},
      {"OneByteShort", strImage(VERSION_1000).substr(0, 29), 0},
      {"Empty", "", 0},
  };
  vantor_test::CTempDir cDir;
  for (const auto& t : cases) {
    SCOPED_TRACE(t.pchName);
    vantor_test::vWriteFile(cDir.strFile(t.pchName), t.strBytes);
    EXPECT_EQ(ulReadFirmwareFileVersion(cDir.wstrFile(t.pchName)), t.ulVersion);
  }
  EXPECT_EQ(ulReadFirmwareFileVersion(cDir.wstrFile("missing")), 0u);
  EXPECT_EQ(ulReadFirmwareFileVersion(wstrFromUTF8(cDir.strPath())), 0u);  // a folder
}

// ulReadFirmwareFileVersion gives 0 both for a refused file and for a stored version of 0. Only
// the bool from bReadFirmwareFileHeader tells the two apart.
TEST(FirmwareVersion, HeaderReadTellsAFailedReadFromVersionZero) {
  vantor_test::CTempDir cDir;
  vantor_test::vWriteFile(cDir.strFile("zero"), strImage("00 00 00 00"));
  vantor_test::vWriteFile(cDir.strFile("unsigned"), strHex("DE 51 FF 00") + strImage(VERSION_2000).substr(4));
  // Starts at a value no file here holds, so the 0 expected after the first read must have been
  // written by that read.
  ULONG32 ulVersion = 99;
  EXPECT_TRUE(bReadFirmwareFileHeader(cDir.wstrFile("zero"), ulVersion));
  EXPECT_EQ(ulVersion, 0u);
  EXPECT_FALSE(bReadFirmwareFileHeader(cDir.wstrFile("unsigned"), ulVersion));
  EXPECT_FALSE(bReadFirmwareFileHeader(cDir.wstrFile("missing"), ulVersion));
  EXPECT_EQ(ulVersion, 0u);
}

TEST(FirmwareVersion, TextOfTheFourParts) {
  // The parts are groups of decimal digits, not bytes: the last three digits, two pairs before
  // them, and whatever is left in front. 10203004 splits into 1, 02, 03 and 004, and leading zeros
  // are dropped.
  EXPECT_EQ(strFirmwareVersionText(10203004), "1.2.3.4");
  EXPECT_EQ(strFirmwareVersionText(0), "0.0.0.0");
  EXPECT_EQ(strFirmwareVersionText(429496729), "42.94.96.729");
}

TEST(FirmwareSlots, PrefixChoosesTheSlot) {
  // The match is on the start of the name, whatever follows it, and respects case. "Karv" is
  // shorter than its prefix and "XKarvo" has it in the wrong place, so both give -1, as does an
  // empty name.
  struct {
    const char* pchName;
    LONG32 lSlot;
  } const cases[] = {
      {"Brumo_v1.bin", 0},  {"Karvo", 1},         {"ScarnLite.img", 2}, {"Lurin2", 3},
      {"Fendo", 4},         {"Pellin_panel", 5},  {"Ostra", 6},         {"Morvane.bin", 7},
      {"Tarvex-16.bin", 8}, {"karvo.bin", -1},    {"Karv", -1},         {"XKarvo", -1},
      {"", -1},
  };
  for (const auto& t : cases) EXPECT_EQ(lFirmwareSlotForFileName(t.pchName), t.lSlot) << t.pchName;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and its
// own slots.
class FirmwareScan : public ::testing::Test {
 protected:
  void vAdd(const std::string& strName, const std::string& strBytes) {
    vantor_test::vWriteFile(m_cDir.strFile(strName), strBytes);
  }
  std::wstring wstrFolder() const { return wstrFromUTF8(m_cDir.strPath()); }
  // The scan stores the folder as it was given, a slash and the file name, so expected paths are
  // put together the same way and compared as text.
  std::wstring wstrExpected(const std::string& strName) const { return wstrFolder() + L"/" + wstrFromUTF8(strName); }

  vantor_test::CTempDir m_cDir;
  CFirmwareSlots m_cSlots;
};

TEST_F(FirmwareScan, KeepsTheNewestImagePerPrefix) {
  // Both orders of the same two versions: the listing order must not matter.
  for (int iOrder = 0; iOrder < 2; ++iOrder) {
    // A folder and slots of its own for each pass, so nothing from the first order can affect the
    // second.
    vantor_test::CTempDir cDir;
    vantor_test::vWriteFile(cDir.strFile("Karvo_a.bin"), strImage(iOrder ? VERSION_1000 : VERSION_2000));
    vantor_test::vWriteFile(cDir.strFile("Karvo_b.bin"), strImage(iOrder ? VERSION_2000 : VERSION_1000));
    CFirmwareSlots cSlots;
    cSlots.vScanFirmwareFolder(wstrFromUTF8(cDir.strPath()));
    EXPECT_EQ(cSlots[FIRMWARE_SLOT_KARVO].ulVersion, 2000u);
    EXPECT_EQ(cSlots[FIRMWARE_SLOT_KARVO].strPath,
              wstrFromUTF8(cDir.strPath()) + (iOrder ? L"/Karvo_b.bin" : L"/Karvo_a.bin"));
  }
}

TEST_F(FirmwareScan, SkipsWhatIsNotAnImageOfAPrefix) {
  // The only valid Karvo image has the lowest version here. The decoys below carry 5000, so one
  // wrongly accepted would win the slot and show up in the checks.
  vAdd("Karvo_1000.bin", strImage(VERSION_1000));
  vAdd("Karvo_bad.bin", strHex("DE 51 FF 00") + strImage(VERSION_5000).substr(4));  // wrong signature
  vAdd("karvo_5000.bin", strImage(VERSION_5000));                                   // prefix is case-sensitive
  vAdd("Karvo_short.bin", strImage(VERSION_5000).substr(0, 29));
  vAdd("Notes_Karvo.bin", strImage(VERSION_5000));
  ASSERT_EQ(mkdir(m_cDir.strFile("Karvo_folder").c_str(), 0700), 0);
  vAdd("Tarvex.bin", strImage(VERSION_01020304));

  m_cSlots.vScanFirmwareFolder(wstrFolder());
  EXPECT_EQ(m_cSlots[FIRMWARE_SLOT_KARVO].ulVersion, 1000u);
  EXPECT_EQ(m_cSlots[FIRMWARE_SLOT_KARVO].strPath, wstrExpected("Karvo_1000.bin"));
  EXPECT_EQ(m_cSlots[FIRMWARE_SLOT_TARVEX].ulVersion, 0x01020304u);
  EXPECT_EQ(m_cSlots[FIRMWARE_SLOT_TARVEX].strPath, wstrExpected("Tarvex.bin"));
  for (ULONG32 ul : {FIRMWARE_SLOT_BRUMO, FIRMWARE_SLOT_SCARN, FIRMWARE_SLOT_LURIN, FIRMWARE_SLOT_FENDO,
                     FIRMWARE_SLOT_PELLIN, FIRMWARE_SLOT_OSTRA, FIRMWARE_SLOT_MORVANE}) {
    EXPECT_EQ(m_cSlots[ul].ulVersion, 0u) << ul;
  }
}

TEST_F(FirmwareScan, AMissingFolderLeavesEveryVersionZero) {
  // Fills the slots with stale values, to show that a scan that finds nothing resets the versions
  // but not the paths. A path therefore means something only while its ulVersion is not 0.
  for (ULONG32 ul = 0; ul < FIRMWARE_NUM_SLOTS; ++ul) m_cSlots[ul] = {L"/old/path", 77};
  vAdd("plain_file", strImage(VERSION_1000));
  for (const std::wstring& wstr : {wstrFolder() + L"/nothing_here", wstrExpected("plain_file"), std::wstring()}) {
    m_cSlots.vScanFirmwareFolder(wstr);
    for (ULONG32 ul = 0; ul < FIRMWARE_NUM_SLOTS; ++ul) {
      EXPECT_EQ(m_cSlots[ul].ulVersion, 0u);
      EXPECT_EQ(m_cSlots[ul].strPath, L"/old/path");  // paths are left as they were
    }
  }
}

TEST_F(FirmwareScan, TheSystemObjectScansThePlatformFolderWhenItStarts) {
  vAdd("Karvo_1000.bin", strImage(VERSION_1000));
  vAdd("Brumo_5000.bin", strImage(VERSION_5000));
  vantor_test::CRecordingPlatform cPlatform;
  // Has to be set before CCore is constructed: the slots are checked straight after construction,
  // with no separate call to scan.
  cPlatform.m_strFirmwareFolder = m_cDir.strPath();
  {
    CCore cCore(&cPlatform);
    EXPECT_EQ(cCore.cGetFirmwareInfo(FIRMWARE_SLOT_KARVO).ulVersion, 1000u);
    EXPECT_EQ(cCore.cGetFirmwareInfo(FIRMWARE_SLOT_BRUMO).ulVersion, 5000u);
    EXPECT_EQ(cCore.cGetFirmwareInfo(FIRMWARE_SLOT_BRUMO).strPath, wstrExpected("Brumo_5000.bin"));
    EXPECT_EQ(cCore.cGetFirmwareInfo(FIRMWARE_SLOT_SCARN).ulVersion, 0u);
    EXPECT_EQ(CCore::ulReadFirmwareFileVersion(wstrExpected("Karvo_1000.bin")), 1000u);
    cPlatform.ulDrain();
  }
  cPlatform.ulDrain();
}

TEST(FirmwareSlotsDeath, SlotOutOfRangeIsAProgrammingError) {
  CFirmwareSlots cSlots;
  // FIRMWARE_NUM_SLOTS is the first index past the end. EXPECT_DEATH runs the statement in a child
  // process and looks for this text in its error output, so the range check must be active in the
  // build under test.
  EXPECT_DEATH(cSlots[FIRMWARE_NUM_SLOTS], "ulSlot < FIRMWARE_NUM_SLOTS");
}

// --- the upgrade reader ---

std::string strBody(ULONG32 ulLength) {
  std::string str(ulLength, '\0');
  // ul * 7 alone repeats every 256 bytes, which would make all 512-byte blocks alike. Adding ul /
  // 256 sets them apart: offset 0 holds 0, while offset 512 holds 3584 + 2, which is 2 as a byte.
  // A block repeated or out of order is then noticed.
  for (ULONG32 ul = 0; ul < ulLength; ++ul) str[ul] = static_cast<char>(ul * 7 + ul / 256);
  return str;
}

struct SBlockCase {
  const char* pchName;
  ULONG32 ulLength;
  ULONG32 ulBlockSize;
  std::vector<ULONG32> vecLengths;  // blocks handed out before the null one
  std::vector<float> vecPercent;    // after each
};

class FirmwareBlocks : public ::testing::TestWithParam<SBlockCase> {};

TEST_P(FirmwareBlocks, HandsOutTheImageInBlocks) {
  const SBlockCase& t = GetParam();
  vantor_test::CTempDir cDir;
  const std::string strData = strBody(t.ulLength);
  vantor_test::vWriteFile(cDir.strFile("image.bin"), strData);

  CFirmwareUpgrade cUpgrade;
  // Must exist before bOpen, whose trace message is checked next.
  vantor_test::CTraceCapture cTrace;
  ASSERT_TRUE(cUpgrade.bOpen(cDir.wstrFile("image.bin"), t.ulBlockSize));
  EXPECT_TRUE(cTrace.bContains("Starting Firmware upgrade"));
  EXPECT_EQ(cUpgrade.m_ulFileLength, t.ulLength);
  EXPECT_FLOAT_EQ(cUpgrade.fGetPercentComplete(), 0.0f);

  ULONG32 ulOffset = 0;
  for (size_t i = 0; i < t.vecLengths.size(); ++i) {
    SCOPED_TRACE(i);
    // Asked before the fetch, the index equals the number of blocks already handed out, so it
    // counts from 0.
    EXPECT_EQ(cUpgrade.ulGetNextDataBlockIndex(), i);
    ULONG32 ulLength = 99999;
    const char* pch = cUpgrade.pchGetNextHostDataBlock(ulLength);
    // Holds for an empty last block too: the end is marked by a null pointer, not by a length of
    // 0.
    ASSERT_NE(pch, nullptr);
    ASSERT_EQ(ulLength, t.vecLengths[i]);
    EXPECT_EQ(std::string(pch, ulLength), strData.substr(ulOffset, ulLength));
    ulOffset += ulLength;
    EXPECT_FLOAT_EQ(cUpgrade.fGetPercentComplete(), t.vecPercent[i]);
  }
  EXPECT_TRUE(cUpgrade.m_bLastBlockSent);
  EXPECT_EQ(ulOffset, t.ulLength);
  ULONG32 ulLength = 99999;
  // Once the last block has gone out, a further call returns null, sets the length to 0 and leaves
  // the block index alone.
  EXPECT_EQ(cUpgrade.pchGetNextHostDataBlock(ulLength), nullptr);
  EXPECT_EQ(ulLength, 0u);
  EXPECT_EQ(cUpgrade.ulGetNextDataBlockIndex(), t.vecLengths.size());
  EXPECT_TRUE(cTrace.bContains("pchGetNextHostDataBlock"));
}

// The percentages count whole blocks: blocks sent times block size, over the file length. For 1000
// bytes, two blocks make 1024 / 1000, or 102.4 %, though the second holds only 488. A block
// shorter than the block size is what ends the image. The lambda turns pchName into part of the
// test name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FirmwareBlocks,
    ::testing::Values(
        // A whole number of blocks ends with a further, empty block.
        SBlockCase{"Exact", 1024, 512, {512, 512, 0}, {50.0f, 100.0f, 150.0f}},
        // The short last block takes the percentage past 100.
        SBlockCase{"ShortLast", 1000, 512, {512, 488}, {51.2f, 102.4f}},
        SBlockCase{"SmallerThanABlock", 100, 512, {100}, {512.0f}},
        // An empty image: one empty block and 0 %, never a division by zero.
        SBlockCase{"Empty", 0, 512, {0}, {0.0f}}),
    [](const ::testing::TestParamInfo<SBlockCase>& i) { return std::string(i.param.pchName); });

TEST(FirmwareUpgrade, FailedOpenLeavesTheReaderClosed) {
  vantor_test::CTempDir cDir;
  vantor_test::vWriteFile(cDir.strFile("image.bin"), strBody(600));
  CFirmwareUpgrade cUpgrade;
  EXPECT_FALSE(cUpgrade.m_bOpen);

  // Reads all 600 bytes as 512 and 88, so the reader holds a path, lengths, a block count and the
  // last-block flag that the failed open must then clear.
  ASSERT_TRUE(cUpgrade.bOpen(cDir.wstrFile("image.bin"), 512));
  ULONG32 ulLength = 0;
  cUpgrade.pchGetNextHostDataBlock(ulLength);
  cUpgrade.pchGetNextHostDataBlock(ulLength);
  ASSERT_TRUE(cUpgrade.m_bLastBlockSent);

  struct {
    const char* pchName;
    std::wstring wstrPath;
    ULONG32 ulBlockSize;
  } const failures[] = {
      {"Missing", cDir.wstrFile("missing.bin"), 512},
      {"Folder", wstrFromUTF8(cDir.strPath()), 512},
      {"ZeroBlockSize", cDir.wstrFile("image.bin"), 0},
  };
  for (const auto& t : failures) {
    SCOPED_TRACE(t.pchName);
    // Called without vClose in between: bOpen drops the earlier file even when the new open fails,
    // so the old image cannot be read on by mistake.
    EXPECT_FALSE(cUpgrade.bOpen(t.wstrPath, t.ulBlockSize));
    EXPECT_FALSE(cUpgrade.m_bOpen);
    EXPECT_FALSE(cUpgrade.m_bLastBlockSent);
    EXPECT_EQ(cUpgrade.m_ulBlockSize, 0u);
    EXPECT_EQ(cUpgrade.m_ulFileLength, 0u);
    EXPECT_EQ(cUpgrade.m_ulBlocksSent, 0u);
    EXPECT_TRUE(cUpgrade.m_strFirmwareFile.empty());
    EXPECT_EQ(cUpgrade.pchGetNextHostDataBlock(ulLength), nullptr);
    EXPECT_EQ(ulLength, 0u);
    EXPECT_FLOAT_EQ(cUpgrade.fGetPercentComplete(), 0.0f);
  }

  // Opening again starts the count afresh.
  ASSERT_TRUE(cUpgrade.bOpen(cDir.wstrFile("image.bin"), 256));
  EXPECT_EQ(cUpgrade.m_ulBlocksSent, 0u);
  EXPECT_EQ(cUpgrade.pchGetNextHostDataBlock(ulLength) != nullptr, true);
  EXPECT_EQ(ulLength, 256u);
  cUpgrade.vClose();
  EXPECT_FALSE(cUpgrade.m_bOpen);
  EXPECT_TRUE(cUpgrade.m_strFirmwareFile.empty());
  EXPECT_EQ(cUpgrade.m_ulFileLength, 0u);
}

// Resident memory in bytes.
size_t ulResidentBytes() {
  std::ifstream cStatm("/proc/self/statm");
  size_t ulPages = 0, ulResident = 0;
  // The first two fields of statm are total and resident size, both counted in pages, hence the
  // multiplication by the page size below.
  cStatm >> ulPages >> ulResident;
  return ulResident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// A FIFO nobody writes to, a character device, and a sparse file one byte
// over the bound are refused at once by the header read and by the reader,
// without waiting and without taking the file's size in memory.
TEST(FirmwareUpgrade, FilesThatAreNoImageAreRefusedAtOnce) {
  vantor_test::CTempDir cDir;
  const std::string strFifo = cDir.strFile("fifo.bin");
  ASSERT_EQ(mkfifo(strFifo.c_str(), 0600), 0);
  const std::string strHuge = cDir.strFile("huge.bin");
  vantor_test::vWriteFile(strHuge, strImage(VERSION_1000));
  // Lengthens the file without writing data, so it takes up next to no disk space, and the valid
  // header stays at its start.
  ASSERT_EQ(truncate(strHuge.c_str(), static_cast<off_t>(FIRMWARE_MAX_IMAGE_BYTES + 1)), 0);
  const struct {
    const char* pchName;
    std::string strPath;
    bool bHeaderReads;  // the header alone is fine
  } cases[] = {{"Fifo", strFifo, false}, {"CharacterDevice", "/dev/zero", false}, {"Oversized", strHuge, true}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.pchName);
    const size_t ulBefore = ulResidentBytes();
    // std::launch::async forces a separate thread. Without it the call could be deferred until
    // get(), and wait_for would never report ready.
    auto cDone = std::async(std::launch::async, [&t] {
      ULONG32 ulVersion = 0;
      const bool bHeader = bReadFirmwareFileHeader(wstrFromUTF8(t.strPath), ulVersion);
      CFirmwareUpgrade cUpgrade;
      return std::make_pair(bHeader, cUpgrade.bOpen(wstrFromUTF8(t.strPath), 512));
    });
    // A future from std::async waits for its thread when destroyed, so leaving the test with the
    // reader still blocked would hang here instead of failing.
    if (cDone.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Release a reader stuck on the FIFO so the test can end.
      const int iWriter = open(strFifo.c_str(), O_WRONLY | O_NONBLOCK);
      // A non-blocking open for writing succeeds only if some reader has the FIFO open. Opening
      // and closing it gives that reader an end of file.
      if (iWriter >= 0) close(iWriter);
      FAIL() << "the open waited";
    }
    const auto cResult = cDone.get();
    EXPECT_EQ(cResult.first, t.bHeaderReads);
    EXPECT_FALSE(cResult.second);
    // The figure covers the whole process, including what the extra thread needs, so 16 MiB of
    // growth is allowed.
    EXPECT_LT(ulResidentBytes(), ulBefore + (16u << 20)) << "memory stays flat";
  }
}

}  // namespace
