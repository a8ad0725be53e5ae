// The page items' records and the wall panel's system-file record, against
// bytes written out field by field.
#include <gtest/gtest.h>

#include <memory>

#include "CaimoFixture.h"
#include "Core/XPArchive.h"

namespace vantor_test {
namespace {

// Pins the stored form of the page items and of the device that holds them, so a change to the
// layout shows up as a byte difference. The item tests store an object through strItem, compare it
// with hex, then load hex through pcLoadItem and look at the fields. The device tests build a
// whole record with strDeviceRecord and load it into the fixture's device, and the last test goes
// through a real system file. Words are four bytes, lowest byte first, and MAC_RECORD is how
// cTargetMAC(7) appears inside the item records.
const char* const MAC_RECORD = "01 00 00 00 00 1B 2C 3D 4E 07";  // version 1, six bytes

// Takes a non-const reference because vXPSerialise both stores and loads; the archive it is handed
// decides the direction.
std::string strItem(CCaimoItemData& c) {
  return strStoreRecord([&](CXPArchive* pc) { c.vXPSerialise(pc); });
}
// Starts from an item with an empty name, so a name seen afterwards came from the record. A load
// result other than bExpectOK marks the test failed but still returns the object, so callers can
// dereference the pointer either way.
template <class T>
std::unique_ptr<T> pcLoadItem(const std::string& strRecord, bool bExpectOK = true) {
  auto pc = std::make_unique<T>("");
  EXPECT_EQ(bLoadRecord(strRecord, [&](CXPArchive* a) { pc->vXPSerialise(a); }), bExpectOK);
  return pc;
}

TEST(CaimoItemRecords, PresetRecallBytesAndCounts) {
  CCaimoPresetRecallItemData c("Ab");
  c.m_cPresets.emplace_back(cTargetMAC(7), 3);
  const std::string strBytes = strHex("01 00 00 00  02 00 00 00  41 62")  // base: version, name length, name
                               + strHex("01 00 00 00  01 00 00 00") + strHex(MAC_RECORD) + strHex("03 00 00 00");
  EXPECT_EQ(strItem(c), strBytes);
  EXPECT_EQ(pcLoadItem<CCaimoPresetRecallItemData>(strBytes)->m_cPresets, c.m_cPresets);

  // An empty name and list store no bytes for them; a count with its top
  // bit set loads as no entries.
  CCaimoPresetRecallItemData cEmpty("");
  EXPECT_EQ(strItem(cEmpty), strHex("01 00 00 00 00 00 00 00  01 00 00 00 00 00 00 00"));
  // The name length here is zero and the preset count is FF FF FF FF. The load must succeed, not
  // merely leave the list empty, because pcLoadItem expects success by default.
  auto pc = pcLoadItem<CCaimoPresetRecallItemData>(strHex("01 00 00 00 00 00 00 00  01 00 00 00 FF FF FF FF"));
  EXPECT_TRUE(pc->m_cPresets.empty());
  EXPECT_TRUE(pc->m_strName.empty());
}

TEST(CaimoItemRecords, GainChangeVersionsTwoAndOne) {
  CCaimoGainChangeItemData c("G");
  c.m_lMaxGain = 600;
  c.m_lMinGain = -2000;
  c.m_lGainStep = 100;
  c.m_lPageGain = -150;
  c.m_ulGainOptions = CAIMO_GAIN_MIN_VALUE_MUTES;
  c.m_cGains.emplace_back(cTargetMAC(7), 201, WALL_TARGET_MATRIX, 5, 2, -300);
  // A gain target is 26 bytes: the ten of the MAC record, then kind, channel 5, index 2 and gain.
  // The gain -300 is 0xFFFFFED4, stored as D4 FE FF FF. The device type 201 given to the
  // constructor has no place here.
  const std::string strTarget = strHex(MAC_RECORD) + strHex("01 00 00 00  05 00 00 00  02 00 00 00  D4 FE FF FF");
  // After the base part with name "G" come version 2, maximum 600 (58 02), minimum -2000 (30 F8 FF
  // FF), step 100 (64), page gain -150 (6A FF FF FF) and options 2, then the target count and the
  // target.
  const std::string strV2 = strHex("01 00 00 00 01 00 00 00 47")
                            + strHex("02 00 00 00  58 02 00 00  30 F8 FF FF  64 00 00 00  6A FF FF FF  02 00 00 00")
                            + strHex("01 00 00 00") + strTarget;
  EXPECT_EQ(strItem(c), strV2);
  auto pc = pcLoadItem<CCaimoGainChangeItemData>(strV2);
  EXPECT_EQ(pc->m_lMaxGain, 600);
  EXPECT_EQ(pc->m_lMinGain, -2000);
  EXPECT_EQ(pc->m_lGainStep, 100);
  EXPECT_EQ(pc->m_lPageGain, -150);
  EXPECT_EQ(pc->m_ulGainOptions, static_cast<ULONG32>(CAIMO_GAIN_MIN_VALUE_MUTES));
  ASSERT_EQ(pc->m_cGains.size(), 1u);
  EXPECT_EQ(pc->m_cGains[0].m_ulDeviceType, 0u);  // not part of the record
  EXPECT_EQ(pc->m_cGains[0].m_lGain, -300);

  // Version 1 has no page gain and no options.
  const std::string strV1 = strHex("01 00 00 00 01 00 00 00 47")
                            + strHex("01 00 00 00  58 02 00 00  30 F8 FF FF  64 00 00 00  01 00 00 00") + strTarget;
  // The loader must go by the version word: read as version 2, this record's target count would be
  // taken for the page gain. Both missing fields end up zero while the target still loads.
  pc = pcLoadItem<CCaimoGainChangeItemData>(strV1);
  EXPECT_EQ(pc->m_lPageGain, 0);
  EXPECT_EQ(pc->m_ulGainOptions, 0u);
  EXPECT_EQ(pc->m_cGains.size(), 1u);
}

TEST(CaimoItemRecords, SourceSelectKeepsOutputsAndStatesAndReadsTheOldRecord) {
  CCaimoSourceSelectItemData c("S");
  c.m_cOutputs.emplace_back(cTargetMAC(7), 201, WALL_TARGET_MATRIX, 4, 0, 0);
  CDeviceSourceSelectStateInfo cState("TV");
  cState.m_cSources.emplace_back(cTargetMAC(7), 201, WALL_TARGET_MATRIX, 4, 1, 0);
  c.m_cStates = {cState, CDeviceSourceSelectStateInfo("Off")};
  // Targets in this item carry no gain word, so they are 22 bytes where the gain item's are 26.
  // The output and the source differ only in the last word, 0 against 1.
  const std::string strTarget4 = strHex(MAC_RECORD) + strHex("01 00 00 00 04 00 00 00 00 00 00 00");
  const std::string strSource = strHex(MAC_RECORD) + strHex("01 00 00 00 04 00 00 00 01 00 00 00");
  // Outputs come first with their count, then the states. Each state is a name length, the name, a
  // source count and its sources, so "Off" ends in a zero count and nothing after it.
  EXPECT_EQ(strItem(c), strHex("01 00 00 00 01 00 00 00 53") + strHex("02 00 00 00  01 00 00 00") + strTarget4
                            + strHex("02 00 00 00  02 00 00 00 54 56  01 00 00 00") + strSource
                            + strHex("03 00 00 00 4F 66 66  00 00 00 00"));
  auto pc = pcLoadItem<CCaimoSourceSelectItemData>(strItem(c));
  ASSERT_EQ(pc->m_cOutputs.size(), 1u);
  EXPECT_EQ(pc->m_cOutputs[0].m_ulChannel, 4u);
  ASSERT_EQ(pc->m_cStates.size(), 2u);
  EXPECT_EQ(pc->m_cStates[0].m_strName, "TV");
  EXPECT_EQ(pc->m_cStates[0].m_cSources.size(), 1u);
  EXPECT_EQ(pc->m_cStates[1].m_strName, "Off");

  // The first record form holds only a state count and builds nothing.
  pc = pcLoadItem<CCaimoSourceSelectItemData>(strHex("01 00 00 00 01 00 00 00 53  01 00 00 00 03 00 00 00"));
  EXPECT_EQ(pc->m_strName, "S");
  EXPECT_TRUE(pc->m_cOutputs.empty());
  EXPECT_TRUE(pc->m_cStates.empty());
}

TEST(CaimoItemRecords, UnknownVersionsAreRefused) {
  // Each record opens with an eight-byte base part with an empty name, followed by the item's own
  // version. The last row has a version that is accepted elsewhere and fails for another reason:
  // it announces five entries and then ends.
  struct SCase {
    ULONG32 ulKind;
    const char* pchRecord;
  } const asCases[] = {
      {CAIMO_PRESET_RECALL_ITEM, "02 00 00 00 00 00 00 00  01 00 00 00 00 00 00 00"},  // base version 2
      {CAIMO_PRESET_RECALL_ITEM, "01 00 00 00 00 00 00 00  02 00 00 00 00 00 00 00"},
      {CAIMO_GAIN_CHANGE_ITEM, "01 00 00 00 00 00 00 00  03 00 00 00"},
      {CAIMO_ROUTING_CHANGE_ITEM, "01 00 00 00 00 00 00 00  02 00 00 00 00 00 00 00"},
      {CAIMO_SOURCE_SELECT_ITEM, "01 00 00 00 00 00 00 00  03 00 00 00 00 00 00 00"},
      {CAIMO_ROUTING_CHANGE_ITEM, "01 00 00 00 00 00 00 00  01 00 00 00 05 00 00 00"},  // entries missing
  };
  for (const SCase& s : asCases) {
    // The factory picks the class from the kind word, so one loop covers all four item kinds
    // through the base pointer.
    std::unique_ptr<CCaimoItemData> pc(pcMakeCaimoItem(s.ulKind, ""));
    EXPECT_FALSE(bLoadRecord(strHex(s.pchRecord), [&](CXPArchive* a) { pc->vXPSerialise(a); })) << s.pchRecord;
  }
}

TEST(CaimoItemRecords, MatrixGainNeedsOneCrosspointTarget) {
  CCaimoGainChangeItemData c("G");
  EXPECT_FALSE(c.bHasMatrixGain());
  c.m_cGains.emplace_back(cTargetMAC(7), 201, WALL_TARGET_CHANNEL, 0, 0, 0);
  EXPECT_FALSE(c.bHasMatrixGain());
  for (ULONG32 ulKind : {static_cast<ULONG32>(WALL_TARGET_MATRIX), static_cast<ULONG32>(WALL_TARGET_NETWORK_MATRIX)}) {
    // Works on a copy, so each matrix kind is tried alone beside the channel target. The answer is
    // true although the matrix target is second in the list, so looking at the first entry would
    // not be enough.
    CCaimoGainChangeItemData d(c);
    d.m_cGains.emplace_back(cTargetMAC(7), 201, ulKind, 4, 1, 0);
    EXPECT_TRUE(d.bHasMatrixGain()) << ulKind;
  }
}

// --- the device's record ---

class CaimoDeviceRecord : public CCaimoFixture {
 protected:
  // The device's record with the MAC address 1:2:3:4:5:6 in its
  // information and nPages empty preset pages, kind words as given.
  static std::string strDeviceRecord(const std::vector<ULONG32>& cKinds) {
    std::string str = strHex("01 00 00 00 01 00 00 00 57  91 01 00 00");  // base: version, "W", type 401
    str += strHex("01 00 00 00");                                          // version
    std::string strInfo = strHex("01 00 00 00") + std::string(50, '\0');   // information record
    strInfo += strHex("01 02 03 04  05 06 00 00");                          // two MAC words
    strInfo += std::string(8 * 4, '\0') + std::string(16, '\0');
    // The information record has a fixed length: 4 + 50 + 8 + 32 + 16 = 110 bytes. A wrong filler
    // would shift the page count behind it and make the load tests fail for a misleading reason.
    EXPECT_EQ(strInfo.size(), 110u);
    str += strInfo;
    str += strWord(static_cast<ULONG32>(cKinds.size()));
    for (ULONG32 ulKind : cKinds) str += strWord(ulKind) + strHex("01 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00");
    return str;
  }
  bool bLoad(const std::string& str) {
    return bLoadRecord(str, [&](CXPArchive* a) { m_pcDevice->vXPSerialise(a); });
  }
};

TEST_F(CaimoDeviceRecord, InformationRecordBytesAndTheMACAddressRestored) {
  ASSERT_TRUE(bLoad(strDeviceRecord({CAIMO_PRESET_RECALL_ITEM, CAIMO_PRESET_RECALL_ITEM})));
  EXPECT_EQ(m_pcDevice->cGetMACAddress(), CXPMACAddress(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(m_pcDevice->ulGetNumPageItems(), 2u);
  EXPECT_EQ(m_pcDevice->strGetName(), "W");
  // Stored again it is the same bytes (the information record word for word).
  EXPECT_EQ(strStoreRecord([&](CXPArchive* a) { m_pcDevice->vXPSerialise(a); }),
            strDeviceRecord({CAIMO_PRESET_RECALL_ITEM, CAIMO_PRESET_RECALL_ITEM}));
}

TEST_F(CaimoDeviceRecord, TooManyPagesOrAnUnknownKindRefusesTheRecordAndKeepsThePages) {
  vAddPages({new CCaimoRoutingChangeItemData("Kept")});
  EXPECT_FALSE(bLoad(strDeviceRecord(std::vector<ULONG32>(41, CAIMO_PRESET_RECALL_ITEM))));
  // The bad kind sits between two good ones, so a loader that added pages as it read them would
  // leave the first behind. Refusal has to be all or nothing.
  EXPECT_FALSE(bLoad(strDeviceRecord({CAIMO_PRESET_RECALL_ITEM, 5, CAIMO_PRESET_RECALL_ITEM})));
  EXPECT_FALSE(bLoad(strDeviceRecord({0})));
  ASSERT_EQ(m_pcDevice->ulGetNumPageItems(), 1u);
  EXPECT_EQ(m_pcDevice->pcGetPage(0)->m_strName, "Kept");
  // Forty is the most there is room for.
  EXPECT_TRUE(bLoad(strDeviceRecord(std::vector<ULONG32>(40, CAIMO_PRESET_RECALL_ITEM))));
  // Exactly 40, not 41: a successful load replaces the page "Kept" instead of adding to it.
  EXPECT_EQ(m_pcDevice->ulGetNumPageItems(), 40u);
}

TEST_F(CaimoDeviceRecord, AWallPanelWithPagesRoundTripsTheSystemFile) {
  auto* pcGain = new CCaimoGainChangeItemData("Volume");
  pcGain->m_cGains.emplace_back(cTargetMAC(9), 201, WALL_TARGET_CHANNEL, 4, 0, -600);
  pcGain->m_lPageGain = 250;
  auto* pcSource = new CCaimoSourceSelectItemData("Source");
  pcSource->m_cOutputs.emplace_back(cTargetMAC(9), 201, WALL_TARGET_MATRIX, 4, 0, 0);
  pcSource->m_cStates.emplace_back("Radio");
  vAddPages({new CCaimoPresetRecallItemData("Scenes"), pcGain, new CCaimoRoutingChangeItemData("Mutes"), pcSource});
  {
    // The information block is written under the device's mutex, and the scope ends before the
    // save so that the lock is not held across it.
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->m_cInfo.vSetWord(CaimoDeviceInfo::OFFSET_FIRMWARE, 1020003);
    m_pcDevice->m_cInfo.vSetWord(CaimoDeviceInfo::OFFSET_LOCK, 0x00021234);
    m_pcDevice->m_cInfo.vSetWord(CaimoDeviceInfo::OFFSET_SCREENSAVER, 30);
    std::memcpy(m_pcDevice->m_cInfo.m_aucBytes + CaimoDeviceInfo::OFFSET_MAC, cTargetMAC(0x21).m_ucAddress, 6);
  }
  const std::wstring strPath = m_cPlatform.cGetTempDir().wstrFile("wall.sys");
  ASSERT_TRUE(m_pcCore->bSaveFile(strPath));
  ASSERT_TRUE(m_pcCore->bOpenFile(strPath));
  m_cPlatform.ulDrain();
  ASSERT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  // Looks the device up in the core again after the reopen; m_pcDevice is not used past this
  // point, since it refers to the device from before the file was opened.
  auto* pc = dynamic_cast<CCaimoDevice*>(m_pcCore->pcGetDevice(0));
  ASSERT_TRUE(pc);
  ASSERT_EQ(pc->ulGetNumPageItems(), 4u);
  const char* apchNames[] = {"Scenes", "Volume", "Mutes", "Source"};
  for (ULONG32 n = 0; n < 4; ++n) EXPECT_EQ(pc->pcGetPage(n)->m_strName, apchNames[n]);
  // The casts check that the kind word brought back the right class at the right position, which
  // the names alone would not show.
  auto* pcGainBack = dynamic_cast<CCaimoGainChangeItemData*>(pc->pcGetPage(1));
  ASSERT_TRUE(pcGainBack);
  EXPECT_EQ(pcGainBack->m_lPageGain, 250);
  EXPECT_EQ(pcGainBack->m_cGains.size(), 1u);
  auto* pcSourceBack = dynamic_cast<CCaimoSourceSelectItemData*>(pc->pcGetPage(3));
  ASSERT_TRUE(pcSourceBack);
  EXPECT_EQ(pcSourceBack->m_cOutputs.size(), 1u);
  ASSERT_EQ(pcSourceBack->m_cStates.size(), 1u);
  EXPECT_EQ(pcSourceBack->m_cStates[0].m_strName, "Radio");
  EXPECT_EQ(pc->ulGetFirmwareVersion(), 1020003u);
  EXPECT_TRUE(pc->bIsLocked());
  EXPECT_EQ(pc->m_cInfo.ulScreensaverTimeout(), 30u);
  // This timeout is not among the words set above, so the 10 does not come from this test's own
  // writes.
  EXPECT_EQ(pc->m_cInfo.ulDisplayOffTimeout(), 10u);
  EXPECT_EQ(pc->cGetMACAddress(), cTargetMAC(0x21));
}

}  // namespace
}  // namespace vantor_test
