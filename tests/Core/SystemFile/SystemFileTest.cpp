// Loading and saving the whole system, against files written by hand.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "Core/DeviceFactory.h"
#include "Core/FileProperties.h"
#include "Core/LinkObject.h"
#include "Core/RackObject.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "SystemFileFixture.h"
#include "support/RecordTestHelpers.h"

using namespace vantor_test;

namespace {

// Checks reading and writing the whole system record, from hand-written fixtures and from bytes
// built in the tests, and what the core keeps when either fails. A failed open is expected to
// leave the former system in place; as the fixture starts with an empty one, several damage tests
// simply look for an empty system. The devices come from the factory, and one type can throw in
// the middle of a record. Byte offsets count from the start of the file: 4 bytes of archive
// version, then the system record version at offset 4.
std::vector<ULONG32> cRackIDs(CRackObject* pcRack) {
  std::vector<ULONG32> c;
  for (CDevice* pc : pcRack->m_cDevices) c.push_back(pc->ulGetDeviceID());
  return c;
}

// Names starting with a dot are returned as well, so a leftover temporary file shows up when a
// test compares the whole set.
std::set<std::string> cFolderEntries(const std::string& strDir) {
  std::set<std::string> c;
  for (const auto& e : std::filesystem::directory_iterator(strDir)) c.insert(e.path().filename().string());
  return c;
}

// A device of the test family whose record throws on demand.
class CThrowingDevice : public CFakeDevice {
 public:
  using CFakeDevice::CFakeDevice;
  // Static, because the factory creates the device during a load and the test has no object to set
  // beforehand.
  static inline bool s_bThrowOnStore = false;
  static inline bool s_bThrowOnLoad = false;
  void vXPSerialise(CXPArchive* pcArchive) override {
    // Thrown before the base class runs, so the archive already holds the records in front of this
    // device and nothing that CFakeDevice would write for it.
    if ((pcArchive->bIsStoring() && s_bThrowOnStore) || (pcArchive->bIsLoading() && s_bThrowOnLoad))
      throw std::runtime_error("record failed");
    CFakeDevice::vXPSerialise(pcArchive);
  }
};
const ULONG32 THROWING_TYPE = 950;

class SystemFile : public CSystemTest {
 protected:
  // Registered in the constructor, before a test body can add or load a device of this type. The
  // flags are static and outlive a test, so they are cleared before the next one starts.
  SystemFile() {
    CDeviceFactory::cInstance().vRegister(
        THROWING_TYPE, 1, [](CCore* pc, ULONG32 ulType, ULONG32 ulID, const std::string& strName,
                             const CXPMACAddress& cMAC) { return new CThrowingDevice(pc, ulType, ulID, strName, cMAC); });
    CThrowingDevice::s_bThrowOnStore = CThrowingDevice::s_bThrowOnLoad = false;
  }
  ~SystemFile() override { CDeviceFactory::cInstance().vUnregister(THROWING_TYPE); }

  // The system of system-v4.hex, made through the system object.
  void vBuildV4System() {
    // The order gives the ids: A becomes 1 and B becomes 2, which the references below and the
    // fixture file rely on.
    CFakeDevice* pcA = pcAdd(FAKE_TYPE_A);
    CFakeDevice* pcB = pcAdd(FAKE_TYPE_B);
    ASSERT_TRUE(pcA && pcB);
    pcA->vPutValue(CParam::cMakeGain(CParamRef(1, 4, 0, 1), -300));
    CLinkObject* pcLink = new CLinkObject(LINK_TYPE_DEVICE);
    pcLink->m_strName = "Device Link 1";
    pcLink->vAddMember(CParamRef(1, 0, 0, 0));
    pcLink->vAddMember(CParamRef(2, 0, 0, 0));
    m_pcCore->m_cLinks.push_back(pcLink);
    CRackObject* pcRack = new CRackObject(m_pcCore.get());
    pcRack->m_strName = "Rack 2";
    pcRack->m_bCollapsed = true;
    // A new device is put in the first rack, and a device may stand in one rack only, so B has to
    // leave it before "Rack 2" takes it.
    ASSERT_TRUE(m_pcCore->pcGetRack(0)->bRemoveDevice(pcB));
    pcRack->vAddDevice(pcB);
    m_pcCore->m_cRacks.push_back(pcRack);
    m_pcCore->vStoreNewSnapshot();
    // A new snapshot has a random GUID, which would make the saved bytes differ from run to run.
    const UCHAR aucGUID[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0x4C, 0xDE,
                               0x8F, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD};
    m_pcCore->pcGetSnapshot(0)->m_cGUID = CGUID(aucGUID);
  }
};

}  // namespace

TEST_F(SystemFile, LoadsTheVersion4Fixture) {
  m_cPlatform.vClearMessages();
  ASSERT_TRUE(bOpenBytes(strSystemFileFixture("system-v4.hex")));
  EXPECT_EQ(m_cPlatform.cPostedCodes(), (std::vector<ULONG32>{CORE_MSG_REDRAW_RACK, CORE_MSG_REDRAW_TOOLBAR,
                                                               CORE_MSG_REDRAW_PANEL_ALL, CORE_MSG_UPDATE_SYSMON_METERS}));
  EXPECT_EQ(m_pcCore->strGetFilename(), m_cDir.wstrFile("in.r5t"));
  EXPECT_FALSE(m_pcCore->bIsModified());
  EXPECT_EQ(m_pcCore->cGetFileProperties().m_ulNextDeviceID, 3u);

  ASSERT_EQ(m_pcCore->ulGetNumDevices(), 2u);
  EXPECT_EQ(pcDevice(0)->ulGetDeviceType(), FAKE_TYPE_A);
  EXPECT_EQ(pcDevice(0)->ulGetDeviceID(), 1u);
  EXPECT_EQ(pcDevice(0)->strGetName(), "Device 1");
  EXPECT_EQ(pcDevice(0)->cGetParameter(CParamRef(1, 4, 0, 1)).lGetValue(), -300);
  EXPECT_EQ(pcDevice(1)->ulGetDeviceType(), FAKE_TYPE_B);
  EXPECT_EQ(pcDevice(1)->strGetName(), "Device 2");
  EXPECT_FALSE(pcDevice(0)->bIsConnected());

  ASSERT_EQ(m_pcCore->ulGetNumLinks(), 1u);
  CLinkObject* pcLink = m_pcCore->pcGetLink(0);
  EXPECT_EQ(pcLink->m_ulLinkType, LINK_TYPE_DEVICE);
  EXPECT_EQ(pcLink->m_strName, "Device Link 1");
  EXPECT_EQ(pcLink->m_ulFlags, LINK_FLAG_LINK_ALL);
  EXPECT_EQ(pcLink->cGetMember(1), CParamRef(2, 0, 0, 0));

  ASSERT_EQ(m_pcCore->ulGetNumRacks(), 2u);
  EXPECT_EQ(m_pcCore->pcGetRack(0)->m_strName, "Main Rack");
  EXPECT_EQ(cRackIDs(m_pcCore->pcGetRack(0)), std::vector<ULONG32>{1});
  EXPECT_EQ(m_pcCore->pcGetRack(1)->m_strName, "Rack 2");
  EXPECT_TRUE(m_pcCore->pcGetRack(1)->m_bCollapsed);
  EXPECT_EQ(cRackIDs(m_pcCore->pcGetRack(1)), std::vector<ULONG32>{2});

  ASSERT_EQ(m_pcCore->ulGetNumSnapshots(), 1u);
  CSystemSnapshot* pcSnap = m_pcCore->pcGetSnapshot(0);
  EXPECT_EQ(pcSnap->m_strName, "Snapshot 1");
  EXPECT_EQ(pcSnap->m_cGUID.pucGetBytes()[0], 0x10);
  ASSERT_EQ(pcSnap->ulGetNumEntries(), 2u);
  EXPECT_EQ(pcSnap->m_cDeviceData[0]->lGetLength(), 56);
}

TEST_F(SystemFile, SavedFileMatchesTheVersion4FixtureByteForByte) {
  vBuildV4System();
  ASSERT_TRUE(m_pcCore->bIsModified());
  const std::wstring strPath = m_cDir.wstrFile("out.r5t");
  ASSERT_TRUE(m_pcCore->bSaveFile(strPath));
  EXPECT_FALSE(m_pcCore->bIsModified());
  EXPECT_EQ(m_pcCore->strGetFilename(), strPath);
  EXPECT_EQ(strToHex(strReadFile(m_cDir.strFile("out.r5t"))), strToHex(strSystemFileFixture("system-v4.hex")));
  // Nothing is left beside the file.
  EXPECT_EQ(cFolderEntries(m_cDir.strPath()), std::set<std::string>{"out.r5t"});
}

// The racks and the devices within them are compared in order; 3, 1, 2 is not sorted by id, so a
// load that sorted them would fail. The first row is the version 1 file relabelled as version 0,
// which must read the same.
TEST_F(SystemFile, ReadsEveryEarlierVersion) {
  struct Case {
    const char* pchFile;
    int iVersion;  // the system record version written over the fixture's, or -1
    std::vector<std::string> cRackNames;
    std::vector<std::vector<ULONG32>> cRackIDs;
    ULONG32 ulLinks;
  } aCases[] = {
      {"system-v1.hex", 0, {"Main Rack"}, {{3, 1, 2}}, 0},
      {"system-v1.hex", -1, {"Main Rack"}, {{3, 1, 2}}, 0},
      {"system-v2.hex", -1, {"Main Rack"}, {{1, 2}}, 1},
      {"system-v3.hex", -1, {"Front", "Back"}, {{2}, {1}}, 0},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(std::string(c.pchFile) + " as version " + std::to_string(c.iVersion));
    std::string strBytes = strSystemFileFixture(c.pchFile);
    // Offset 4 is the low byte of the little-endian system version, behind the 4-byte archive
    // version.
    if (c.iVersion >= 0) strBytes[4] = static_cast<char>(c.iVersion);
    m_pcCore->vNewSystem(false);
    ASSERT_TRUE(bOpenBytes(strBytes));
    ASSERT_EQ(m_pcCore->ulGetNumRacks(), c.cRackNames.size());
    for (ULONG32 ul = 0; ul < c.cRackNames.size(); ++ul) {
      EXPECT_EQ(m_pcCore->pcGetRack(ul)->m_strName, c.cRackNames[ul].c_str());
      EXPECT_EQ(cRackIDs(m_pcCore->pcGetRack(ul)), c.cRackIDs[ul]);
    }
    EXPECT_EQ(m_pcCore->ulGetNumLinks(), c.ulLinks);
    EXPECT_EQ(m_pcCore->ulGetNumSnapshots(), 0u);
    EXPECT_FALSE(m_pcCore->bIsModified());
  }
  // Version 3 keeps the racks' flags; version 1 keeps the device names.
  EXPECT_TRUE(m_pcCore->pcGetRack(0)->m_bMetersCollapsed);
  m_pcCore->vNewSystem(false);
  ASSERT_TRUE(bOpenBytes(strSystemFileFixture("system-v1.hex")));
  EXPECT_EQ(pcDevice(0)->strGetName(), "C");
  EXPECT_EQ(pcDevice(0)->ulGetDeviceType(), FAKE_TYPE_C);
}

// Every failed open is told once, naming the file and why (the record's own
// texts where it has them), and the system that was there stays.
TEST_F(SystemFile, AFailedOpenSaysWhichFileAndWhyAndKeepsTheSystem) {
  std::string strNewer = strSystemFileFixture("system-v4.hex");
  // One above version 4, so the file has to be reported as more recent and not as damaged.
  strNewer[4] = 0x05;
  std::string strUnknown = strSystemFileFixture("system-v1.hex");
  strUnknown[34] = static_cast<char>(0xD4);
  strUnknown[35] = 0;
  vWriteFile(m_cDir.strFile("newer.r5t"), strNewer);
  vWriteFile(m_cDir.strFile("unknown.r5t"), strUnknown);
  // The explicit length keeps the zero bytes in the string. Read as a little-endian version,
  // "Load" is 0x64616F4C, far beyond 5, and is expected to be reported as damage and not as a
  // newer file.
  vWriteFile(m_cDir.strFile("notes.r5t"), std::string("\x02\0\0\0", 4) + "Load-in at six, sound check at seven.");
  // A good file under another archive version word.
  for (char c : {'\x01', '\x03'}) {
    std::string str = strSystemFileFixture("system-v4.hex");
    ASSERT_EQ(str.substr(0, 4), std::string("\x02\0\0\0", 4));
    str[0] = c;
    vWriteFile(m_cDir.strFile(c == 1 ? "archive-v1.r5t" : "archive-v3.r5t"), str);
  }
  // Ten bytes end the file inside the 4-byte properties version at offset 8.
  vWriteFile(m_cDir.strFile("cut.r5t"), strSystemFileFixture("system-v4.hex").substr(0, 10));
  std::filesystem::create_directory(m_cDir.strFile("folder.r5t"));
  // Far larger than any system file, and sparse: refused from its size.
  vWriteFile(m_cDir.strFile("huge.r5t"), "");
  // 512 << 20 is 536870912 bytes; extending the empty file this way takes no such space where the
  // file system supports sparse files.
  ASSERT_EQ(::truncate(m_cDir.strFile("huge.r5t").c_str(), 512ll << 20), 0);
  struct Case {
    const char* pchFile;
    const char* pchMessage;
  } aCases[] = {
      {"newer.r5t",
       "bMessageBox0:\"newer.r5t\": Cannot open file (probably created in a more recent version)"},
      // Text after a valid archive header: its "version" is letters.
      {"notes.r5t", "bMessageBox0:\"notes.r5t\": Cannot open file - it is damaged or not a system file"},
      {"archive-v1.r5t", "bMessageBox0:\"archive-v1.r5t\": Cannot open file - it is damaged or not a system file"},
      {"archive-v3.r5t", "bMessageBox0:\"archive-v3.r5t\": Cannot open file - it is damaged or not a system file"},
      {"unknown.r5t", "bMessageBox0:\"unknown.r5t\": Error opening file, aborting"},
      {"cut.r5t", "bMessageBox0:\"cut.r5t\": Cannot open file - it is damaged or not a system file"},
      {"none.r5t", "bMessageBox0:\"none.r5t\": Cannot open file - No such file or directory"},
      {"folder.r5t", "bMessageBox0:\"folder.r5t\": Cannot open file - it is a folder"},
      {"huge.r5t", "bMessageBox0:\"huge.r5t\": Cannot open file - it is far too large to be a system file"},
  };
  pcAdd(FAKE_TYPE_A)->vSetName("Kept");
  ASSERT_TRUE(m_pcCore->bSaveFile(m_cDir.wstrFile("mine.r5t")));
  // Added after the save, so the system in memory differs from mine.r5t and a fallback to that
  // file would be noticed.
  pcAdd(FAKE_TYPE_B);
  const std::string strBefore = strToHex(strSaveToMemory());
  m_pcCore->vSetModified();
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pchFile);
    m_cPlatform.vClearNotes();
    EXPECT_FALSE(m_pcCore->bOpenFile(m_cDir.wstrFile(c.pchFile)));
    EXPECT_EQ(m_cPlatform.cNotes(), std::vector<std::string>{c.pchMessage});
    EXPECT_EQ(strToHex(strSaveToMemory()), strBefore);
    m_pcCore->vSetModified();  // the record written above cleared it
    EXPECT_EQ(m_pcCore->strGetFilename(), m_cDir.wstrFile("mine.r5t"));
    EXPECT_EQ(m_pcCore->ulGetNumDevices(), 2u);
    EXPECT_EQ(m_pcCore->pcGetDevice(0)->strGetName(), "Kept");
  }
  // An unmodified system stays unmodified.
  m_pcCore->vClearModified();
  EXPECT_FALSE(m_pcCore->bOpenFile(m_cDir.wstrFile("cut.r5t")));
  EXPECT_FALSE(m_pcCore->bIsModified());
}

// Damage at every point of a good file fails the load cleanly and leaves an
// empty system; nothing crashes (the sanitizers watch).
TEST_F(SystemFile, CutAtAnyLengthFailsCleanly) {
  const std::string strGood = strSystemFileFixture("system-v4.hex");
  // Runs from nothing to one byte short of the whole, the full length being the one that loads.
  // The asserts are fatal, so the first bad length ends the loop and is named by the trace.
  for (size_t ulLength = 0; ulLength < strGood.size(); ++ulLength) {
    SCOPED_TRACE(ulLength);
    ASSERT_FALSE(bOpenBytes(strGood.substr(0, ulLength)));
    ASSERT_EQ(m_pcCore->ulGetNumDevices(), 0u);
    ASSERT_EQ(m_pcCore->ulGetNumRacks(), 1u);
    ASSERT_TRUE(m_pcCore->strGetFilename().empty());
  }
}

TEST_F(SystemFile, DamagedRecordsFailTheLoad) {
  // Each row changes one byte of the version 4 file. The offsets follow from the layout: the base
  // record version at 42 takes 4 bytes, then come 4 of name length, 8 of "Device 1" and 4 of type,
  // so the family record version is at 62. A longer or shorter name in the fixture moves the
  // offsets behind it.
  struct Case {
    const char* pchName;
    // Some offsets hit one byte of a longer value: 262 is the top byte of the rack name's length
    // and turns 9 into 0x7F000009, and 355 is the low byte of the first entry's length and turns
    // 56 into 255. Offset 138 changes the type inside the second device's record, so it no longer
    // matches the one written in front of its id.
    size_t ulOffset;
    UCHAR ucValue;
  } aCases[] = {
      {"file properties version", 8, 0x02},
      {"device base record version", 42, 0x02},
      {"device family record version", 62, 0x02},
      {"second device id repeats the first", 118, 0x01},
      {"second device record names another type", 138, 0x85},
      {"link record version", 154, 0x02},
      {"link member version", 166, 0x02},
      {"rack record version", 251, 0x02},
      {"rack name longer than the file", 262, 0x7F},
      {"rack names device 9", 278, 0x09},
      {"rack names device 2 a second time", 278, 0x02},
      {"snapshot version", 314, 0x02},
      {"GUID version", 318, 0x02},
      {"snapshot entry version", 346, 0x02},
      {"snapshot entry longer than the file", 355, 0xFF},
  };
  const std::string strGood = strSystemFileFixture("system-v4.hex");
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pchName);
    std::string str = strGood;
    ASSERT_LT(c.ulOffset, str.size());
    str[c.ulOffset] = static_cast<char>(c.ucValue);
    EXPECT_FALSE(bOpenBytes(str));
    vExpectEmptySystem();
  }
}

TEST_F(SystemFile, AnyFlippedByteLoadsConsistentlyOrFails) {
  const std::string strGood = strSystemFileFixture("system-v4.hex");
  for (size_t ul = 0; ul < strGood.size(); ++ul) {
    SCOPED_TRACE(ul);
    std::string str = strGood;
    // XOR with 0xFF inverts all eight bits, so the byte is sure to change.
    str[ul] = static_cast<char>(str[ul] ^ 0xFF);
    const std::string strBefore = strSaveToMemory();
    if (!bOpenBytes(str)) {
      // Failed: the system that was there stays.
      ASSERT_TRUE(strSaveToMemory() == strBefore);
      continue;
    }
    // Loaded: every device stands in exactly one rack.
    std::multiset<CDevice*> cRacked;
    for (ULONG32 r = 0; r < m_pcCore->ulGetNumRacks(); ++r)
      for (CDevice* pc : m_pcCore->pcGetRack(r)->m_cDevices) cRacked.insert(pc);
    // Size and count are both needed. With two devices, racks that list one twice and the other
    // not at all still give size 2, and the count of 1 catches it.
    ASSERT_EQ(cRacked.size(), m_pcCore->ulGetNumDevices());
    for (ULONG32 d = 0; d < m_pcCore->ulGetNumDevices(); ++d) ASSERT_EQ(cRacked.count(m_pcCore->pcGetDevice(d)), 1u);
  }
}

// What a hand-edited or damaged version-3 file can say about racks.
TEST_F(SystemFile, RacksAreMadeWholeOnLoad) {
  // Version 3, where the file ends with the racks. The devices are 1, named "A", and 2, named "B",
  // while the properties put the counter at 1, which would hand out both ids again.
  const char* pchHead =
      "02 00 00 00 03 00 00 00"
      "01 00 00 00 00 01 00 00 00 00 FF FF FF FF 00 00 00 00 01 00 00 00"  // next device id 1 (behind the ids)
      "02 00 00 00"
      "85 03 00 00 01 00 00 00 01 00 00 00 01 00 00 00 41 85 03 00 00 01 00 00 00 00 00 00 00"
      "86 03 00 00 02 00 00 00 01 00 00 00 01 00 00 00 42 86 03 00 00 01 00 00 00 00 00 00 00"
      "00 00 00 00";  // no link
  // With no rack in the file one is made and takes both devices. In the second case rack "R" names
  // only device 2, so 1 is appended and the order is 2, 1. The third names device 1 in "R" and
  // again in "S", which is refused and not repaired.
  struct Case {
    const char* pchName;
    const char* pchRacks;
    bool bLoads;
    std::vector<std::vector<ULONG32>> cRackIDs;
  } aCases[] = {
      {"no rack at all", "00 00 00 00", true, {{1, 2}}},
      {"a device in no rack goes to the first",
       "01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 52 00 00 01 00 00 00 02 00 00 00", true, {{2, 1}}},
      {"a device in two racks",
       "02 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 52 00 00 02 00 00 00 01 00 00 00 02 00 00 00"
       "01 00 00 00 01 00 00 00 01 00 00 00 53 00 00 01 00 00 00 01 00 00 00",
       false, {}},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pchName);
    const bool bLoaded = bOpenBytes(strHex(pchHead) + strHex(c.pchRacks));
    ASSERT_EQ(bLoaded, c.bLoads);
    if (!bLoaded) continue;
    ASSERT_EQ(m_pcCore->ulGetNumRacks(), c.cRackIDs.size());
    for (ULONG32 ul = 0; ul < c.cRackIDs.size(); ++ul) EXPECT_EQ(cRackIDs(m_pcCore->pcGetRack(ul)), c.cRackIDs[ul]);
    // The id counter never hands out an id the file already uses.
    EXPECT_EQ(m_pcCore->cGetFileProperties().m_ulNextDeviceID, 3u);
  }
}

TEST_F(SystemFile, EmptyPathDoesNothing) {
  pcAdd(FAKE_TYPE_A);
  m_cPlatform.vClearMessages();
  EXPECT_FALSE(m_pcCore->bOpenFile(L""));
  EXPECT_FALSE(m_pcCore->bSaveFile(L""));
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  EXPECT_TRUE(m_pcCore->bIsModified());
  EXPECT_TRUE(m_cPlatform.cMessages().empty());
}

// A failed save never costs the user the file they had.
TEST_F(SystemFile, FailedSaveKeepsTheOldFileTheNameAndTheModifiedFlag) {
  pcAdd(FAKE_TYPE_A);
  const std::wstring strPath = m_cDir.wstrFile("mine.r5t");
  ASSERT_TRUE(m_pcCore->bSaveFile(strPath));
  const std::string strOld = strReadFile(m_cDir.strFile("mine.r5t"));
  ASSERT_FALSE(strOld.empty());

  pcAdd(FAKE_TYPE_B);
  // Added last, so the two other devices come before it in the record when the exception is
  // thrown.
  CDevice* pcThrowing = m_pcCore->pcCreateAndAddDevice(THROWING_TYPE, "");
  ASSERT_TRUE(pcThrowing);
  ASSERT_TRUE(m_pcCore->bIsModified());
  m_cPlatform.vClearNotes();

  CThrowingDevice::s_bThrowOnStore = true;
  EXPECT_FALSE(m_pcCore->bSaveFile(strPath));  // an exception half way through the record
  CThrowingDevice::s_bThrowOnStore = false;
  EXPECT_FALSE(m_pcCore->bSaveFile(m_cDir.wstrFile("missing/other.r5t")));  // cannot open
  std::filesystem::create_directory(m_cDir.strFile("folder.r5t"));
  EXPECT_FALSE(m_pcCore->bSaveFile(m_cDir.wstrFile("folder.r5t")));  // cannot put in place
  // Each failure is told with the system's reason.
  const std::vector<std::string> cNotes = m_cPlatform.cNotes();
  ASSERT_EQ(cNotes.size(), 3u);
  EXPECT_EQ(cNotes[0], "bMessageBox0:\"mine.r5t\": Cannot save file - the system could not be written");
  EXPECT_EQ(cNotes[1], "bMessageBox0:\"other.r5t\": Cannot save file - No such file or directory");
  EXPECT_EQ(cNotes[2], "bMessageBox0:Save Failed - The file name is a folder, a device or a pipe, not a file");

  EXPECT_EQ(strReadFile(m_cDir.strFile("mine.r5t")), strOld);
  EXPECT_EQ(m_pcCore->strGetFilename(), strPath);
  EXPECT_TRUE(m_pcCore->bIsModified());
  EXPECT_EQ(cFolderEntries(m_cDir.strPath()), (std::set<std::string>{"mine.r5t", "folder.r5t"}));

  // Saved again successfully: the file is replaced whole and keeps its permissions.
  ASSERT_EQ(::chmod(m_cDir.strFile("mine.r5t").c_str(), 0640), 0);
  ASSERT_TRUE(m_pcCore->bSaveFile(strPath));
  EXPECT_FALSE(m_pcCore->bIsModified());
  EXPECT_GT(strReadFile(m_cDir.strFile("mine.r5t")).size(), strOld.size());
  struct stat sStat;
  ASSERT_EQ(::stat(m_cDir.strFile("mine.r5t").c_str(), &sStat), 0);
  EXPECT_EQ(sStat.st_mode & 0777, 0640u);
  EXPECT_EQ(cFolderEntries(m_cDir.strPath()), (std::set<std::string>{"mine.r5t", "folder.r5t"}));
}

// What a save killed half way left beside the file (a copy of the user's
// system) is removed by the next save; a disk that fills up half way keeps
// the old file and leaves nothing.
TEST_F(SystemFile, ASaveLeavesNoTemporaryFileBehind) {
  pcAdd(FAKE_TYPE_A);
  const std::wstring strPath = m_cDir.wstrFile("mine.r5t");
  ASSERT_TRUE(m_pcCore->bSaveFile(strPath));
  const std::string strOld = strReadFile(m_cDir.strFile("mine.r5t"));
  ASSERT_EQ(::chmod(m_cDir.strFile("mine.r5t").c_str(), 0600), 0);
  // Planted under the name pattern of a save's temporary file: a dot, the file name, 16 hex digits
  // and .tmp.
  vWriteFile(m_cDir.strFile(".mine.r5t.00112233445566ff.tmp"), strOld.substr(0, 30));
  pcAdd(FAKE_TYPE_B);
  {
    // The record has one device more than strOld, so a limit of the old size stops the write
    // before its end. The inner scope lifts the limit before the next save.
    CFileSizeLimit cFull(strOld.size());
    EXPECT_FALSE(m_pcCore->bSaveFile(strPath));
  }
  EXPECT_TRUE(m_pcCore->bIsModified());
  EXPECT_EQ(strReadFile(m_cDir.strFile("mine.r5t")), strOld);
  // The planted file is gone even though this save failed, so old leftovers are cleared without
  // waiting for a success.
  EXPECT_EQ(cFolderEntries(m_cDir.strPath()), (std::set<std::string>{"mine.r5t"}));
  ASSERT_TRUE(m_pcCore->bSaveFile(strPath));
  EXPECT_EQ(cFolderEntries(m_cDir.strPath()), (std::set<std::string>{"mine.r5t"}));
  struct stat sStat;
  ASSERT_EQ(::stat(m_cDir.strFile("mine.r5t").c_str(), &sStat), 0);
  EXPECT_EQ(sStat.st_mode & 0777, 0600u);
}

TEST_F(SystemFile, ExceptionWhileLoadingIsAFailedLoad) {
  pcAdd(FAKE_TYPE_A);
  pcAdd(THROWING_TYPE);
  ASSERT_TRUE(m_pcCore->bSaveFile(m_cDir.wstrFile("t.r5t")));
  // Empties the system first, so the failed open has an empty one to keep, which is what the check
  // below looks for.
  m_pcCore->vNewSystem(false);
  CThrowingDevice::s_bThrowOnLoad = true;
  EXPECT_FALSE(m_pcCore->bOpenFile(m_cDir.wstrFile("t.r5t")));
  CThrowingDevice::s_bThrowOnLoad = false;
  vExpectEmptySystem();
  EXPECT_TRUE(m_pcCore->bOpenFile(m_cDir.wstrFile("t.r5t")));
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 2u);
}

TEST_F(SystemFile, MissingOrEmptyFileFails) {
  EXPECT_FALSE(m_pcCore->bOpenFile(m_cDir.wstrFile("none.r5t")));
  vExpectEmptySystem();
  EXPECT_FALSE(bOpenBytes(""));
  vExpectEmptySystem();
}

TEST_F(SystemFile, SaveAndLoadAgainGivesTheSameSystem) {
  vBuildV4System();
  // A new link has LINK_FLAG_LINK_ALL, so other flags are set here; a load that fell back to the
  // default would show.
  m_pcCore->pcGetLink(0)->m_ulFlags = LINK_FLAG_LINK_ALL_EXCEPT | LINK_FLAG_MATRIX;
  const std::string strFirst = strSaveToMemory();
  ASSERT_TRUE(m_pcCore->bSaveFile(m_cDir.wstrFile("a.r5t")));
  ASSERT_TRUE(m_pcCore->bOpenFile(m_cDir.wstrFile("a.r5t")));
  EXPECT_EQ(m_pcCore->pcGetLink(0)->m_ulFlags, LINK_FLAG_LINK_ALL_EXCEPT | LINK_FLAG_MATRIX);
  EXPECT_EQ(strToHex(strSaveToMemory()), strToHex(strFirst));
}

TEST_F(SystemFile, ProgrammingErrorsStopWithTheirAssertion) {
  // EXPECT_DEATH runs the statement in a child process, so the core of this test survives the
  // assertion.
  EXPECT_DEATH(m_pcCore->bXPSerialise(nullptr), "pArchive");
  // A version-3 file read into a system that is not empty of racks.
  m_pcCore->m_cRacks.push_back(new CRackObject(m_pcCore.get()));
  const std::string strBytes = strSystemFileFixture("system-v3.hex");
  CXPArchive cArchive(strBytes.data(), static_cast<ULONG32>(strBytes.size()));
  EXPECT_DEATH(m_pcCore->bXPSerialise(&cArchive), "m_cRacks.size\\(\\) == 1");
}

namespace {

// A version-4 system file: the id counter, devices of the test family with
// the given ids (each with an empty model), no link, one rack naming
// cRackIDs, no snapshot.
std::string strIDFile(ULONG32 ulCounter, const std::vector<ULONG32>& cIDs, const std::vector<ULONG32>& cRackIDs) {
  // The archive writes its own version word first, so the 4 below is the system record version.
  // From there on the order of the writes is the file format, and a value moved or left out shifts
  // everything after it.
  return strStoreArchive([&](CXPArchive* pc) {
    *pc << static_cast<ULONG32>(4);
    CFileProperties cProperties;
    cProperties.m_ulNextDeviceID = ulCounter;
    cProperties.bXPSerialise(pc);
    *pc << static_cast<ULONG32>(cIDs.size());
    // The type is written twice for each device, once before the id and once inside the base
    // record; a file where the two differ does not load.
    for (ULONG32 ulID : cIDs) {
      *pc << static_cast<ULONG32>(FAKE_TYPE_A) << ulID;
      *pc << static_cast<LONG32>(1) << std::string("D") << static_cast<ULONG32>(FAKE_TYPE_A);  // base record
      *pc << static_cast<ULONG32>(FAKE_RECORD_VERSION) << static_cast<ULONG32>(0);            // no values
    }
    *pc << static_cast<ULONG32>(0);  // links
    *pc << static_cast<ULONG32>(1);  // one rack
    *pc << static_cast<ULONG32>(1);
    // A rack's name is a string record with its own version word, 9 bytes for "R", while the
    // device name above is a length and the characters, 5 bytes for "D".
    CXPString("R").vXPSerialise(pc);
    *pc << false << false << static_cast<ULONG32>(cRackIDs.size());
    for (ULONG32 ulID : cRackIDs) *pc << ulID;
    *pc << static_cast<ULONG32>(0);  // snapshots
  });
}

}  // namespace

TEST_F(SystemFile, DeviceIdsAndTheCounterNeverReachAReservedId) {
  // After a good load the counter is the largest of three values: the one before the load, the
  // file's own, and one past the highest id in the file. Ids 1 and 9 with counters 5 and 3 give
  // 10, while a file counter of 2 with id 1 leaves 5. A refused file does not move it.
  struct Case {
    const char* pchName;
    ULONG32 ulCounter;
    std::vector<ULONG32> cIDs;
    bool bLoads;
    ULONG32 ulCounterAfter;  // with 4 devices handed out before the load: the counter stood at 5
  } aCases[] = {
      {"a sound file", 3, {1, 2}, true, 5},
      {"a counter behind the file's ids is raised past them", 3, {1, 9}, true, 10},
      {"a counter below ids handed out in this run is not lowered", 2, {1}, true, 5},
      {"counter 0xFFFFFFFD", 0xFFFFFFFD, {1}, false, 5},
      {"counter 0xFFFFFFFE", 0xFFFFFFFE, {1}, false, 5},
      {"counter 0xFFFFFFFF", 0xFFFFFFFF, {1}, false, 5},
      {"counter 0", 0, {1}, false, 5},
      {"id 0xFFFFFFFD", 3, {1, 0xFFFFFFFD}, false, 5},
      {"id 0xFFFFFFFE", 3, {1, 0xFFFFFFFE}, false, 5},
      {"id 0xFFFFFFFF", 3, {1, 0xFFFFFFFF}, false, 5},
      {"id 0", 3, {0}, false, 5},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pchName);
    // Assigning the new core alone would build it before the old one is destroyed, so the old one
    // goes first.
    m_pcCore.reset();  // one system object at a time
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    for (int i = 0; i < 4; ++i) pcAdd(FAKE_TYPE_A);
    // Ids 1 to 4 are used up here, and a new system does not start the counter again.
    m_pcCore->vNewSystem(false);
    ASSERT_EQ(m_pcCore->cGetFileProperties().m_ulNextDeviceID, 5u);

    EXPECT_EQ(bOpenBytes(strIDFile(c.ulCounter, c.cIDs, c.cIDs)), c.bLoads);
    EXPECT_EQ(m_pcCore->cGetFileProperties().m_ulNextDeviceID, c.ulCounterAfter);
    if (!c.bLoads) vExpectEmptySystem();

    // Add Device, save and reopen.
    CDevice* pcNew = pcAdd(FAKE_TYPE_B);
    ASSERT_TRUE(pcNew);
    // The new device takes the counter's value and moves it on by one, so in the second case it
    // gets 10 and the reopened file says 11.
    EXPECT_EQ(pcNew->ulGetDeviceID(), c.ulCounterAfter);
    const ULONG32 ulDevices = m_pcCore->ulGetNumDevices();
    ASSERT_TRUE(m_pcCore->bSaveFile(m_cDir.wstrFile("out.r5t")));
    ASSERT_TRUE(m_pcCore->bOpenFile(m_cDir.wstrFile("out.r5t")));
    EXPECT_EQ(m_pcCore->ulGetNumDevices(), ulDevices);
    EXPECT_TRUE(m_pcCore->pcFindDevice(c.ulCounterAfter));
    EXPECT_EQ(m_pcCore->cGetFileProperties().m_ulNextDeviceID, c.ulCounterAfter + 1);
  }
}

TEST_F(SystemFile, TheCounterStopsAtTheLastIdInsteadOfWrapping) {
  // The last id a device can get, then no more: Add Device makes nothing,
  // and what is saved then still loads.
  ASSERT_TRUE(bOpenBytes(strIDFile(DEVICE_ID_LAST, {1}, {1})));
  // The file's counter equals DEVICE_ID_LAST, so one more device can be made. After it the counter
  // rests at DEVICE_ID_COUNTER_END and pcAdd returns null.
  CDevice* pcLast = pcAdd(FAKE_TYPE_A);
  ASSERT_TRUE(pcLast);
  EXPECT_EQ(pcLast->ulGetDeviceID(), static_cast<ULONG32>(DEVICE_ID_LAST));
  EXPECT_FALSE(pcAdd(FAKE_TYPE_A));
  EXPECT_EQ(m_pcCore->cGetFileProperties().m_ulNextDeviceID, static_cast<ULONG32>(DEVICE_ID_COUNTER_END));
  // The file now holds the end value as its counter, which the load must accept, or a system that
  // has used up its ids could not be opened again.
  ASSERT_TRUE(m_pcCore->bSaveFile(m_cDir.wstrFile("out.r5t")));
  ASSERT_TRUE(m_pcCore->bOpenFile(m_cDir.wstrFile("out.r5t")));
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 2u);
  EXPECT_FALSE(pcAdd(FAKE_TYPE_A));
}

TEST_F(SystemFile, RackNamingOneDeviceOverAndOverIsRefusedWhereTheRepeatIsMet) {
  // The shape of a hostile file: many devices, one rack naming one id many
  // times. Devices are found by id through an index and the repeat is
  // refused at the rack's second entry.
  std::vector<ULONG32> cIDs;
  for (ULONG32 ul = 1; ul <= 2000; ++ul) cIDs.push_back(ul);
  // The counter of 2001 is one past the highest id and device 1000 exists, so nothing but the
  // repeat is wrong with the file. The rack names id 1000 in 25000 entries, and the second of them
  // is already reason to refuse it.
  const std::string str = strIDFile(2001, cIDs, std::vector<ULONG32>(25000, 1000));
  EXPECT_FALSE(bOpenBytes(str));
  vExpectEmptySystem();
}
