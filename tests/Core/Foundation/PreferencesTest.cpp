// File properties, application preferences ("AppPrefs.dat") and the small
// numeric and path helpers beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/AppProperties.h"
#include "Core/FileProperties.h"
#include "Core/XPArchive.h"
#include "Core/XPPlatformPaths.h"
#include "support/RecordTestHelpers.h"
#include "support/TestSupport.h"

using foundation_test::bLoadRecord;
using foundation_test::strStoreRecord;
using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

// Captures what the preferences show the user.
class CMessageCapture {
 public:
  // The handler captures this, so the object must stay in place while it is installed. Captures
  // that overlap must end in reverse order, since each puts back the handler it found.
  CMessageCapture()
      : m_cOld(cXPSetPrefsMessageBox([this](const CXPString& str, ULONG32 ulMode) {
          m_vecTexts.push_back(str.strGetString());
          m_vecModes.push_back(ulMode);
          return true;
        })) {}
  ~CMessageCapture() { cXPSetPrefsMessageBox(m_cOld); }
  std::vector<std::string> m_vecTexts;
  std::vector<ULONG32> m_vecModes;

 private:
  // Declared after the vectors on purpose: members are initialised in this order, and initialising
  // this one installs the handler that writes into them.
  XPMessageBoxHandler m_cOld;
};

// 56 bytes: 12 for the three leading words, 12 for each point record and 20 for the rectangle
// record.
const char* const DEFAULT_WINPOS_HEX =
    "01 00 00 00 00 00 00 00 03 00 00 00"                                // version, flags 0, show 3
    " 01 00 00 00 FF FF FF FF FF FF FF FF"                               // max position (-1, -1)
    " 01 00 00 00 FF FF FF FF FF FF FF FF"                               // min position (-1, -1)
    " 01 00 00 00 FF FF FF FF F4 01 00 00 FF FF FF FF F4 01 00 00";      // normal: l -1, r 500, t -1, b 500

// Preferences with every field away from its default.
CAppPreferences cNonDefaultPrefs() {
  // Also serves as the target of loads, where a field that was not written would keep one of these
  // values and be noticed.
  CAppPreferences c;
  c.m_ulAutosaveTime = 20;
  c.m_ulLoadLastFileOnStartup = 1;
  c.m_ulCheckForUpdates = 0;
  c.m_bDisplayQasBandwidth = true;
  // Two changed fields are enough to make the whole window position compare unequal to the
  // default.
  c.m_cWinPos.ulShowCmd = 1;
  c.m_cWinPos.rcNormalPosition = CXPRect(1, 2, 3, 4);
  c.m_ulGoOnlineDefault = 0;
  c.m_ulDelayUnits = 2;
  c.m_bTextBoxesWorkAsFaders = false;
  return c;
}

// Compares field by field so that a failure names the preference. A new preference has to be added
// here and in cNonDefaultPrefs, or the tests that compare whole preferences will not notice it.
void vExpectSamePrefs(const CAppPreferences& a, const CAppPreferences& b) {
  EXPECT_EQ(a.m_ulAutosaveTime, b.m_ulAutosaveTime);
  EXPECT_EQ(a.m_ulLoadLastFileOnStartup, b.m_ulLoadLastFileOnStartup);
  EXPECT_EQ(a.m_ulCheckForUpdates, b.m_ulCheckForUpdates);
  EXPECT_EQ(a.m_bDisplayQasBandwidth, b.m_bDisplayQasBandwidth);
  EXPECT_TRUE(a.m_cWinPos == b.m_cWinPos);
  EXPECT_EQ(a.m_ulGoOnlineDefault, b.m_ulGoOnlineDefault);
  EXPECT_EQ(a.m_ulDelayUnits, b.m_ulDelayUnits);
  EXPECT_EQ(a.m_bTextBoxesWorkAsFaders, b.m_bTextBoxesWorkAsFaders);
}

// The block must begin with the archive's own version word, here 02 00 00 00, because the archive
// is opened directly on these bytes. The record's version follows at offset 4.
bool bLoadPrefsBlock(const std::string& strBlock, CAppPreferences& cPrefs) {
  CXPArchive cArchive(strBlock.data(), static_cast<ULONG32>(strBlock.size()));
  return cPrefs.bXPSerialise(&cArchive);
}

}  // namespace

TEST(AppPreferences, DefaultFileIs86ExactBytes) {
  vantor_test::CTempDir cDir;
  CAppPreferences cPrefs;
  {
    // The block closes the file before it is read back.
    CXPArchive cArchive(cDir.wstrFile(APP_PREFS_FILENAME), CXPArchive::store);
    EXPECT_TRUE(cPrefs.bXPSerialise(&cArchive));
  }
  const std::string strFile = vantor_test::strReadFile(cDir.strFile(APP_PREFS_FILENAME));
  // 8 bytes of versions, 12 for three words, 56 for the window position, then 1 + 4 + 4 + 1 for
  // the later fields.
  EXPECT_EQ(strFile.size(), 86u);
  EXPECT_EQ(strToHex(strFile), strToHex(strHex("02 00 00 00"   // archive version
                                               " 05 00 00 00"  // record version
                                               " 00 00 00 00"  // autosave time 0
                                               " 00 00 00 00"  // load last file 0
                                               " 01 00 00 00"  // check for updates 1
                                               ) +
                                        strHex(DEFAULT_WINPOS_HEX) +
                                        strHex("00"              // Q as bandwidth false
                                               " 02 00 00 00"    // going online: ask
                                               " 00 00 00 00"    // delay units ms
                                               " 01")));         // text boxes as faders

  // Starts away from the defaults, so the values compared below must come from the file.
  CAppPreferences cLoaded = cNonDefaultPrefs();
  CXPArchive cArchive(cDir.wstrFile(APP_PREFS_FILENAME), CXPArchive::load);
  EXPECT_TRUE(cLoaded.bXPSerialise(&cArchive));
  vExpectSamePrefs(cLoaded, CAppPreferences());
}

TEST(AppPreferences, EveryKnownVersionReadsItsPrefixAndDefaultsTheRest) {
  // The prefix shared by all versions: autosave 10, load last 1, updates 0,
  // a window position (0x11 flags, show 1, (2,3), (4,5), l 6 r 8 t 7 b 9).
  const std::string strCommon = strHex(
      "0A 00 00 00 01 00 00 00 00 00 00 00"
      " 01 00 00 00 11 00 00 00 01 00 00 00"
      " 01 00 00 00 02 00 00 00 03 00 00 00"
      " 01 00 00 00 04 00 00 00 05 00 00 00"
      " 01 00 00 00 06 00 00 00 08 00 00 00 07 00 00 00 09 00 00 00");
  // Fields the later versions add, in order.
  const std::string strTail[] = {
      strHex("01"),           // 2: Q as bandwidth true
      strHex("01 00 00 00"),  // 3: going online: send
      strHex("02 00 00 00"),  // 4: delay units feet
      strHex("00"),           // 5: text boxes as faders false
  };
  for (ULONG32 ulVersion = 1; ulVersion <= 5; ++ulVersion) {
    SCOPED_TRACE("version " + std::to_string(ulVersion));
    // The version is below 256, so its low byte and three zero bytes make the little-endian word.
    std::string strBlock = strHex("02 00 00 00") + std::string(1, static_cast<char>(ulVersion)) +
                           strHex("00 00 00") + strCommon;
    // Version n carries the first n - 1 added fields: version 1 gets none, version 3 gets the
    // bandwidth flag and the going-online word.
    for (ULONG32 i = 0; i + 1 < ulVersion; ++i) strBlock += strTail[i];

    CMessageCapture cMessages;
    CAppPreferences cPrefs = cNonDefaultPrefs();  // what the defaults must replace
    ASSERT_TRUE(bLoadPrefsBlock(strBlock, cPrefs));
    EXPECT_TRUE(cMessages.m_vecTexts.empty());
    EXPECT_EQ(cPrefs.m_ulAutosaveTime, 10u);
    EXPECT_EQ(cPrefs.m_ulLoadLastFileOnStartup, 1u);
    EXPECT_EQ(cPrefs.m_ulCheckForUpdates, 0u);
    EXPECT_EQ(cPrefs.m_cWinPos.ulFlags, 0x11u);
    EXPECT_EQ(cPrefs.m_cWinPos.ulShowCmd, 1u);
    EXPECT_TRUE(cPrefs.m_cWinPos.ptMaxPosition == CXPPoint(2, 3));
    EXPECT_TRUE(cPrefs.m_cWinPos.ptMinPosition == CXPPoint(4, 5));
    EXPECT_TRUE(cPrefs.m_cWinPos.rcNormalPosition == CXPRect(6, 7, 8, 9));
    // The stored tail values differ from the defaults, which tells reading from defaulting.
    // Version 3 takes bandwidth true and going online 1 from the block, but delay units 0 and
    // faders true from the defaults.
    EXPECT_EQ(cPrefs.m_bDisplayQasBandwidth, ulVersion >= 2);
    EXPECT_EQ(cPrefs.m_ulGoOnlineDefault, ulVersion >= 3 ? 1u : 2u);
    EXPECT_EQ(cPrefs.m_ulDelayUnits, ulVersion >= 4 ? 2u : 0u);
    // The test is turned round because this default is true and the stored value is false.
    EXPECT_EQ(cPrefs.m_bTextBoxesWorkAsFaders, ulVersion < 5);
  }
}

TEST(AppPreferences, UnknownVersionTellsTheUserAndChangesNothing) {
  // A complete block of the current version, so that after the swap below nothing but the version
  // word is wrong.
  std::string strV5;
  {
    CXPArchive cArchive(&strV5);
    CAppPreferences().bXPSerialise(&cArchive);
  }
  for (const char* pchVersion : {"06 00 00 00", "00 00 00 00", "FF FF FF FF"}) {
    SCOPED_TRACE(pchVersion);
    std::string strBlock = strV5;
    // Offset 4 skips the archive's version word and hits the record's own.
    strBlock.replace(4, 4, strHex(pchVersion));
    CMessageCapture cMessages;
    CAppPreferences cPrefs = cNonDefaultPrefs();
    EXPECT_FALSE(bLoadPrefsBlock(strBlock, cPrefs));
    // The fields keep what they held before the load; they are not reset to the defaults either.
    vExpectSamePrefs(cPrefs, cNonDefaultPrefs());
    // An ASSERT, because the next lines index the first message.
    ASSERT_EQ(cMessages.m_vecTexts.size(), 1u);
    EXPECT_EQ(cMessages.m_vecTexts[0], "Cannot open file (probably created in a more recent version)");
    EXPECT_EQ(cMessages.m_vecModes[0], 0u);  // "OK" only
  }
}

TEST(AppPreferences, FileCutAtEveryByteIsRefusedWhole) {
  std::string strFile;
  {
    CXPArchive cArchive(&strFile);
    CAppPreferences().bXPSerialise(&cArchive);
  }
  ASSERT_EQ(strFile.size(), 86u);
  // Cuts 0 to 3 break the archive's own version word, and those from 21 to 75 fall inside the
  // window position. At 85 only the last flag is missing. A version 4 block has the same length
  // and loads, but a version 5 block promises that flag, so it is refused and not filled up with a
  // default.
  for (size_t ulCut = 0; ulCut < strFile.size(); ++ulCut) {
    SCOPED_TRACE("cut at " + std::to_string(ulCut));
    CMessageCapture cMessages;
    CAppPreferences cPrefs = cNonDefaultPrefs();
    EXPECT_FALSE(bLoadPrefsBlock(strFile.substr(0, ulCut), cPrefs));
    vExpectSamePrefs(cPrefs, cNonDefaultPrefs());
    // One message for each refused load, however early or late the cut falls.
    EXPECT_EQ(cMessages.m_vecTexts.size(), 1u);
  }
}

TEST(AppPreferences, AssignmentKeepsTheWindowPositionCopyDoesNot) {
  const CAppPreferences cSheet = cNonDefaultPrefs();
  CAppPreferences cTarget;
  cTarget.m_cWinPos.rcNormalPosition = CXPRect(50, 60, 700, 800);
  // Taken before the assignment, to prove afterwards that the target's own window position
  // survived it.
  const CXPWindowPosition cKept = cTarget.m_cWinPos;
  // operator= takes over the other preferences but leaves m_cWinPos alone, so code that needs a
  // full copy must use the copy constructor.
  cTarget = cSheet;
  EXPECT_TRUE(cTarget.m_cWinPos == cKept);
  // Despite the equals sign this is copy construction and does not go through operator=.
  CAppPreferences cExpected = cSheet;  // a copy takes every field
  EXPECT_TRUE(cExpected.m_cWinPos == cSheet.m_cWinPos);
  // With the kept position put in, the two must agree everywhere, which shows that the window
  // position is the only field compared here that assignment skips.
  cExpected.m_cWinPos = cKept;
  vExpectSamePrefs(cTarget, cExpected);
}

TEST(AppPreferencesDeathTest, NullArchiveIsAProgrammingError) {
  CAppPreferences cPrefs;
  EXPECT_DEATH(cPrefs.bXPSerialise(nullptr), "pArchive");
}

TEST(FileProperties, DefaultBytesAndLoad) {
  CFileProperties cProps;
  // bXPSerialise also returns its success, so that is checked inside the callback while the helper
  // collects the bytes.
  const std::string strBytes = strStoreRecord([&](CXPArchive* pc) { EXPECT_TRUE(cProps.bXPSerialise(pc)); });
  EXPECT_EQ(strToHex(strBytes), strToHex(strHex("01 00 00 00"    // version
                                                " 00"            // first flag false
                                                " 01"            // second flag true
                                                " 00 00 00 00"   // first word 0
                                                " FF FF FF FF"   // second word -1
                                                " 00 00 00 00"   // third word 0
                                                " 01 00 00 00"))); // next device id 1

  // 22 bytes: version 1, flags 01 and 00 of one byte each, then the words 7, -2 (FE FF FF FF), 9
  // and 42 (2A). Each value differs from its default.
  const std::string strSample = strHex("01 00 00 00 01 00 07 00 00 00 FE FF FF FF 09 00 00 00 2A 00 00 00");
  CFileProperties cLoaded;
  EXPECT_TRUE(bLoadRecord(strSample, [&](CXPArchive* pc) { EXPECT_TRUE(cLoaded.bXPSerialise(pc)); }));
  EXPECT_TRUE(cLoaded.m_bFlag1);
  EXPECT_FALSE(cLoaded.m_bFlag2);
  EXPECT_EQ(cLoaded.m_ulWord1, 7u);
  EXPECT_EQ(cLoaded.m_lWord2, -2);
  EXPECT_EQ(cLoaded.m_ulWord3, 9u);
  EXPECT_EQ(cLoaded.m_ulNextDeviceID, 42u);

  // Unknown versions and every cut are refused, leaving the record alone.
  std::vector<std::string> vecBad = {strHex("02") + strSample.substr(1), strHex("00") + strSample.substr(1)};
  // Cut 0 is the empty record, and the full length is left out because it loads.
  for (size_t ulCut = 0; ulCut < strSample.size(); ++ulCut) vecBad.push_back(strSample.substr(0, ulCut));
  for (const std::string& strBad : vecBad) {
    SCOPED_TRACE(strToHex(strBad));
    CFileProperties cTarget;
    // 77 is neither the default 1 nor the sample's 42, so both a reset and a partial load would
    // show.
    cTarget.m_ulNextDeviceID = 77;
    // Starts as true so that only a real refusal can turn it false.
    bool bResult = true;
    // The failure must be reported twice: by the archive, through bLoadRecord, and by the return
    // value of bXPSerialise.
    EXPECT_FALSE(bLoadRecord(strBad, [&](CXPArchive* pc) { bResult = cTarget.bXPSerialise(pc); }));
    EXPECT_FALSE(bResult);
    EXPECT_EQ(cTarget.m_ulNextDeviceID, 77u);
    // The flag comes right after the version and is true in the sample, so it would be the first
    // field to leak from a cut record.
    EXPECT_FALSE(cTarget.m_bFlag1);
  }
}

TEST(NumericHelpers, ReverseBits) {
  // Bit 7 trades places with bit 0, and so on inwards: 0x12 is 00010010 and becomes 01001000, or
  // 0x48. 0x3C reads the same both ways.
  const struct { UCHAR ucIn, ucOut; } cases[] = {{0x01, 0x80}, {0xA0, 0x05}, {0x00, 0x00}, {0xFF, 0xFF}, {0x3C, 0x3C}, {0x12, 0x48}};
  // The cast makes a failure print the number and not a character.
  for (const auto& c : cases) EXPECT_EQ(ucReverseBits(c.ucIn), c.ucOut) << int(c.ucIn);
}

TEST(NumericHelpers, Rounding) {
  // An exact half goes to the lower whole number, not away from zero: 2.5 gives 2, and -2.5 gives
  // -3. Other values go to the nearest.
  const struct { float f; LONG32 lExpected; } signedCases[] = {
      {2.5f, 2}, {2.51f, 3}, {-2.5f, -3}, {-2.2f, -2}, {-2.7f, -3}, {0.0f, 0}, {0.5f, 0}, {0.6f, 1}, {-0.5f, -1}, {7.0f, 7}};
  for (const auto& c : signedCases) EXPECT_EQ(lRoundFloat(c.f), c.lExpected) << c.f;
  // 1e10 does not fit in 32 bits, hence the 64-bit result, and a negative value gives 0 and does
  // not wrap round.
  const struct { float f; uint64_t ulExpected; } unsignedCases[] = {
      {2.5f, 2}, {2.6f, 3}, {0.0f, 0}, {0.49f, 0}, {1e10f, 10000000000ull}, {-3.0f, 0}};
  for (const auto& c : unsignedCases) EXPECT_EQ(ulRoundFloat(c.f), c.ulExpected) << c.f;
}

TEST(PathHelpers, ResourcePathAndFileSystemPath) {
  CXPFixedPlatformPaths cPaths(L"/tmp/appdata", L"/opt/res");
  // The setter returns the paths used before. They must be put back before the test ends, because
  // cPaths is a local object and the global pointer would outlive it.
  IXPPlatformPaths* pcOld = pcXPSetPlatformPaths(&cPaths);
  EXPECT_EQ(strGetResourcePath("Firmware"), "/opt/res/Firmware");
  pcXPSetPlatformPaths(pcOld);
  // The wide path becomes UTF-8: U+00E9 turns into the two bytes C3 A9.
  EXPECT_STREQ(pchGetFileSystemPath(L"/tmp/\u00e9t\u00e9"), "/tmp/\xc3\xa9t\xc3\xa9");
}
