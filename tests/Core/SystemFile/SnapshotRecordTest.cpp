// The snapshot, entry and GUID records against bytes written by hand.
#include <gtest/gtest.h>

#include <string>

#include "Core/GUID.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "support/TestSupport.h"

using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

// A snapshot "Snap" with two entries: device 7 with bytes AA BB CC, device 9 invalid and empty.
const char* const kSnapshotRecord =
    "02 00 00 00"                                            // archive version
    "01 00 00 00"                                            // snapshot record version
    "01 00 00 00"                                            // GUID record version
    "00 11 22 33 44 55 46 77 88 99 AA BB CC DD EE FF"        // GUID bytes as they are
    "02 00 00 00"                                            // entry count
    "07 00 00 00"                                            // device id before the entry
    "01 00 00 00 07 00 00 00 01 03 00 00 00 AA BB CC"        // entry: version, id, valid, length, data
    "09 00 00 00"                                            // device id before the entry
    "01 00 00 00 09 00 00 00 00 00 00 00 00"                 // entry: invalid, no data
    "01 00 00 00 04 00 00 00 53 6E 61 70";                   // name string record "Snap"

std::string strStore(CSystemSnapshot& c) {
  std::string str;
  {
    CXPArchive a(&str);
    c.vXPSerialise(&a);
  }
  return str;
}

}  // namespace

TEST(SnapshotRecord, LoadsHandWrittenBytesAndStoresThemBack) {
  const std::string strBytes = strHex(kSnapshotRecord);
  CSystemSnapshot c("");
  CXPArchive a(strBytes.data(), static_cast<ULONG32>(strBytes.size()));
  c.vXPSerialise(&a);
  ASSERT_FALSE(a.bFailed());
  EXPECT_EQ(a.ulRemaining(), 0u);
  EXPECT_EQ(c.m_strName, "Snap");
  EXPECT_EQ(c.m_cGUID.pucGetBytes()[0], 0x00);
  EXPECT_EQ(c.m_cGUID.pucGetBytes()[15], 0xFF);
  ASSERT_EQ(c.ulGetNumEntries(), 2u);
  EXPECT_EQ(c.m_cDeviceData[0]->ulGetDeviceID(), 7u);
  EXPECT_TRUE(c.m_cDeviceData[0]->bIsValid());
  ASSERT_EQ(c.m_cDeviceData[0]->lGetLength(), 3);
  EXPECT_EQ(c.m_cDeviceData[0]->pucGetData()[2], 0xCC);
  EXPECT_EQ(c.m_cDeviceData[1]->ulGetDeviceID(), 9u);
  EXPECT_FALSE(c.m_cDeviceData[1]->bIsValid());
  EXPECT_EQ(c.m_cDeviceData[1]->lGetLength(), 0);

  EXPECT_EQ(strToHex(strStore(c)), strToHex(strBytes));
}

TEST(SnapshotRecord, NewSnapshotHasRandomVersion4GUIDAndNoEntries) {
  CSystemSnapshot c1("Snapshot 1"), c2("Snapshot 1");
  EXPECT_NE(c1.m_cGUID, c2.m_cGUID);
  EXPECT_FALSE(c1.m_cGUID.bIsNull());
  EXPECT_EQ(c1.m_cGUID.pucGetBytes()[6] >> 4, 4);  // version nibble
  EXPECT_EQ(c1.ulGetNumEntries(), 0u);
  EXPECT_TRUE(CGUID(true).bIsNull());
  // Empty snapshot: version, GUID record, count 0, name.
  std::string str = strStore(c1);
  EXPECT_EQ(str.size(), 4u + 4u + 4u + 16u + 4u + 8u + 10u);
}

TEST(SnapshotRecord, CopyingEntriesKeepsNameAndGUIDAndDeepCopiesBytes) {
  CSystemSnapshot cTarget("Mine");
  cTarget.vAddDeviceData(new CDeviceSnapshotData(1, "x", 1));
  const CGUID cGUID = cTarget.m_cGUID;
  {
    CSystemSnapshot cSource("Other");
    cSource.vAddDeviceData(new CDeviceSnapshotData(5, "abc", 3));
    cSource.vAddDeviceData(new CDeviceSnapshotData(6, "de", 2));
    cTarget.vCopyDeviceDataFrom(cSource);
  }  // the source and its blocks are gone
  EXPECT_EQ(cTarget.m_strName, "Mine");
  EXPECT_EQ(cTarget.m_cGUID, cGUID);
  ASSERT_EQ(cTarget.ulGetNumEntries(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cTarget.m_cDeviceData[0]->pucGetData()), 3), "abc");
  EXPECT_EQ(cTarget.pcFindDeviceData(6)->lGetLength(), 2);
  EXPECT_EQ(cTarget.pcFindDeviceData(1), nullptr);
}

// Every way the record can be damaged fails the archive; nothing is half-built.
TEST(SnapshotRecord, DamagedRecordsFailTheLoad) {
  const std::string strGood = strHex(kSnapshotRecord);
  struct Case {
    const char* pchName;
    size_t ulOffset;  // byte to change, or the length to cut at
    int iValue;       // new byte, or -1 to cut
  } aCases[] = {
      {"snapshot version 2", 4, 0x02},
      {"GUID version 0", 8, 0x00},
      {"entry version 2", 36, 0x02},
      {"entry length beyond the data", 45, 0x40},
      {"entry length above int32", 48, 0x80},
      {"cut in the GUID", 20, -1},
      {"cut in an entry's data", 50, -1},
      {"cut in the name", strGood.size() - 1, -1},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pchName);
    std::string str = strGood;
    if (c.iValue < 0)
      str.resize(c.ulOffset);
    else
      str[c.ulOffset] = static_cast<char>(c.iValue);
    CSystemSnapshot cSnap("");
    CXPArchive a(str.data(), static_cast<ULONG32>(str.size()));
    cSnap.vXPSerialise(&a);
    EXPECT_TRUE(a.bFailed());
  }
}
