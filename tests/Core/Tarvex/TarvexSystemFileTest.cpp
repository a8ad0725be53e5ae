// The Tarvex device in the system file and in snapshots: the record's
// layout, what a load takes and refuses, and the snapshot block.
#include <cstring>

#include "Core/SystemSnapshot.h"
#include "TarvexDeviceFixture.h"

namespace vantor_test {
namespace {

class TarvexSystemFileTest : public CTarvexDeviceFixture {
 public:
  size_t ulBaseSize() {
    return strStoreRecord([this](CXPArchive* pc) { m_pcDevice->CDevice::vXPSerialise(pc); }).size();
  }
};

TEST_F(TarvexSystemFileTest, RecordKeepsUsedSlotsAmongTheFirstThirty) {
  CTarvexDevice& d = *m_pcDevice;
  d.m_ucPresetUsed[0] = d.m_ucPresetUsed[5] = d.m_ucPresetUsed[31] = 1;
  d.m_cPresetMemoryInfo[5].vSetName("Six");
  d.m_cPresetProcObjs[5].m_cDelay[4].m_ulDelay = 4444;
  d.m_cCurrentProcObjs.m_cMatrixGain[3][9].m_lGain = -600;
  d.m_cCurrentMemoryInfo.ucRoutingMode = 2;
  const UCHAR aucMAC[6] = {0x00, 0x1B, 0x2C, 0x01, 0x02, 0x03};
  d.vSetMACAddress(CXPMACAddress(aucMAC));
  const std::string strRecord = strStoreOf(d);
  // The record carries the MAC address the device is bound to.
  EXPECT_EQ(std::memcmp(d.m_cInfo.ucMACAddress, aucMAC, 6), 0);

  // Behind the base record: version, information, block, header, count 2,
  // then slots 0 and 5 with their header and block; slot 31 is not saved.
  size_t ulAt = ulBaseSize();
  EXPECT_EQ(strRecord.substr(ulAt, 4), strHex("01 00 00 00"));
  ulAt += 4;
  EXPECT_EQ(strRecord.substr(ulAt, 132), strStoreOf(d.m_cInfo));
  ulAt += 132;
  EXPECT_EQ(strRecord.substr(ulAt, 12484), strStoreOf(d.m_cCurrentProcObjs));
  ulAt += 12484;
  EXPECT_EQ(strRecord.substr(ulAt, 516), strStoreOf(d.m_cCurrentMemoryInfo));
  ulAt += 516;
  EXPECT_EQ(strRecord.substr(ulAt, 8), strHex("02 00 00 00 00 00 00 00"));
  ulAt += 4;
  EXPECT_EQ(strRecord.substr(ulAt + 4 + 516 + 12484, 4), strHex("05 00 00 00"));
  EXPECT_EQ(strRecord.substr(ulAt + 4 + 516 + 12484 + 4, 516), strStoreOf(d.m_cPresetMemoryInfo[5]));
  EXPECT_EQ(strRecord.size(), ulAt + 2 * (4 + 516 + 12484));

  // Loaded into a new device: the slots, the settings and the unit's MAC;
  // a used flag the record does not name stays as it was.
  CTarvexDevice cNew(m_pcCore.get(), TARVEX_DEVICE_TYPE, 99, "", CXPMACAddress());
  cNew.m_ucPresetUsed[12] = 1;
  ASSERT_TRUE(bLoadInto(cNew, strRecord));
  EXPECT_EQ(cNew.m_ucPresetUsed[0], 1);
  EXPECT_EQ(cNew.m_ucPresetUsed[5], 1);
  EXPECT_EQ(cNew.m_ucPresetUsed[12], 1);
  EXPECT_EQ(cNew.m_ucPresetUsed[31], 0);
  EXPECT_EQ(cNew.m_cPresetMemoryInfo[5].strGetName(), "Six");
  EXPECT_EQ(cNew.m_cPresetProcObjs[5].m_cDelay[4].m_ulDelay, 4444u);
  EXPECT_EQ(cNew.m_cCurrentProcObjs.m_cMatrixGain[3][9].m_lGain, -600);
  EXPECT_EQ(cNew.cGetMACAddress(), CXPMACAddress(aucMAC));
  cNew.m_ucPresetUsed[12] = 0;
  EXPECT_EQ(strStoreOf(cNew), strRecord);
}

TEST_F(TarvexSystemFileTest, ASystemFileWithATarvexDeviceRoundTripsByteForByte) {
  CTarvexDevice* pcSecond = pcAdd();
  ASSERT_TRUE(pcSecond);
  m_pcDevice->m_cCurrentProcObjs.m_cNetworkInputGain[4].m_lGain = -250;
  m_pcDevice->m_ucPresetUsed[29] = 1;
  m_pcDevice->m_ucPresetUsed[57] = 1;
  m_pcDevice->m_cInfo.ucReserved92[37] = 0x42;  // carried by files only
  pcSecond->m_cCurrentMemoryInfo.vSetChannelName(12, "Fill");
  pcSecond->m_cCurrentMemoryInfo.ulLinkMasks3[15] = 0xABCD;
  const std::string strFirst = strStoreOf(*m_pcDevice), strSecond = strStoreOf(*pcSecond);
  const std::wstring strPath = m_cPlatform.cGetTempDir().wstrFile("tarvex.r5t");
  ASSERT_TRUE(m_pcCore->bSaveFile(strPath));
  const std::string strFile = strReadFile(m_cPlatform.cGetTempDir().strFile("tarvex.r5t"));
  ASSERT_TRUE(m_pcCore->bOpenFile(strPath));
  m_cPlatform.ulDrain();
  m_pcDevice = nullptr;
  ASSERT_EQ(m_pcCore->ulGetNumDevices(), 2u);
  auto* pcFirst = dynamic_cast<CTarvexDevice*>(m_pcCore->pcGetDevice(0));
  auto* pcOther = dynamic_cast<CTarvexDevice*>(m_pcCore->pcGetDevice(1));
  ASSERT_TRUE(pcFirst && pcOther);
  EXPECT_TRUE(strStoreOf(*pcFirst) == strFirst);
  EXPECT_TRUE(strStoreOf(*pcOther) == strSecond);
  EXPECT_EQ(pcFirst->m_ucPresetUsed[29], 1);
  EXPECT_EQ(pcFirst->m_ucPresetUsed[57], 0);  // the file keeps slots 1-30
  // Saved again, the file is the same byte for byte.
  const std::wstring strAgain = m_cPlatform.cGetTempDir().wstrFile("again.r5t");
  ASSERT_TRUE(m_pcCore->bSaveFile(strAgain));
  EXPECT_TRUE(strReadFile(m_cPlatform.cGetTempDir().strFile("again.r5t")) == strFile);
}

TEST_F(TarvexSystemFileTest, RecordFailures) {
  const std::string strRecord = strStoreOf(*m_pcDevice);
  const size_t ulBase = ulBaseSize();
  const size_t ulInfo = ulBase + 4, ulBlock = ulInfo + 132;
  EXPECT_EQ(strRecord.substr(strRecord.size() - 4), strHex("00 00 00 00"));  // no slot used
  const std::string strNoCount = strRecord.substr(0, strRecord.size() - 4);
  const std::string strSlot = strStoreOf(m_pcDevice->m_cCurrentMemoryInfo) + strStoreOf(m_pcDevice->m_cCurrentProcObjs);
  auto strAt = [&](size_t ulAt, char ch) {
    std::string str = strRecord;
    str[ulAt] = ch;
    return str;
  };
  struct SCase {
    const char* pchName;
    std::string strRecord;
  } const asCases[] = {
      {"device record version 2", strAt(ulBase, 2)},
      {"information version 0", strAt(ulInfo, 0)},
      {"settings block version 2", strAt(ulBlock, 2)},
      {"header version 2", strAt(ulBlock + 12484, 2)},
      {"slot index 100", strNoCount + strHex("01 00 00 00 64 00 00 00") + strSlot},
      {"slot index -1", strNoCount + strHex("01 00 00 00 FF FF FF FF") + strSlot},
      {"count 101", strNoCount + strHex("65 00 00 00")},
      {"cut short", strRecord.substr(0, strRecord.size() - 1)},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    CTarvexDevice cNew(m_pcCore.get(), TARVEX_DEVICE_TYPE, 99, "", CXPMACAddress());
    EXPECT_FALSE(bLoadInto(cNew, c.strRecord));
  }
  // Slot index 99 is the last one a record may name.
  CTarvexDevice cNew(m_pcCore.get(), TARVEX_DEVICE_TYPE, 99, "", CXPMACAddress());
  EXPECT_TRUE(bLoadInto(cNew, strNoCount + strHex("01 00 00 00 63 00 00 00") + strSlot));
  EXPECT_EQ(cNew.m_ucPresetUsed[99], 1);
}

TEST_F(TarvexSystemFileTest, SnapshotBlockAndRecall) {
  CTarvexDevice& d = *m_pcDevice;
  d.m_cCurrentMemoryInfo.vSetName("Snap");
  d.m_cCurrentProcObjs.m_cDelay[3].m_ulDelay = 1500;
  d.m_cCurrentProcObjs.m_cMatrixGain[0][15].m_lGain = -100;
  std::unique_ptr<CDeviceSnapshotData> pcSnap(d.pcCreateSnapshotData());
  ASSERT_TRUE(pcSnap);
  EXPECT_TRUE(pcSnap->bIsValid());
  EXPECT_EQ(pcSnap->ulGetDeviceID(), d.ulGetDeviceID());
  // An archive image: its own version, 1, the header, the block, one zero.
  const std::string strWant = strHex("02 00 00 00 01 00 00 00") + strStoreOf(d.m_cCurrentMemoryInfo) +
                              strStoreOf(d.m_cCurrentProcObjs) + std::string(1, '\0');
  ASSERT_EQ(strWant.size(), 8u + 516 + 12484 + 1);
  EXPECT_TRUE(std::string(reinterpret_cast<const char*>(pcSnap->pucGetData()), pcSnap->lGetLength()) == strWant);

  // Changed, then recalled offline: the model takes the block, the header
  // and ten sections wait in the queue, no preset is current.
  d.m_cCurrentMemoryInfo.vSetName("Other");
  d.m_cCurrentProcObjs.m_cDelay[3].m_ulDelay = 0;
  d.m_cCurrentProcObjs.m_cMatrixGain[0][15].m_lGain = 0;
  d.m_cInfo.ucCurrentPreset = 4;
  d.m_bEQBypassed[2] = true;
  d.m_ulEQBypassedBands[2] = 5;
  d.vRecallSnapshot(pcSnap.get());
  EXPECT_EQ(d.m_cCurrentMemoryInfo.strGetName(), "Snap");
  EXPECT_EQ(d.m_cCurrentProcObjs.m_cDelay[3].m_ulDelay, 1500u);
  EXPECT_EQ(d.m_cCurrentProcObjs.m_cMatrixGain[0][15].m_lGain, -100);
  EXPECT_EQ(d.m_cCurrentProcObjs.m_cLimiter[0].m_lReferenceLevel, 2200);
  EXPECT_EQ(d.m_cInfo.ucCurrentPreset, 0);
  EXPECT_FALSE(d.m_bEQBypassed[2]);
  EXPECT_EQ(d.m_ulEQBypassedBands[2], 0u);
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{125, 126, 126, 126, 126, 126, 126, 126, 126, 126, 126}));
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(ulQueuedWord(i, 0), 0u) << i;  // set 0

  // A block of another version or cut short changes nothing.
  std::string strVersion = strWant;
  strVersion[4] = 2;
  for (const std::string& strBad : {strWant.substr(0, strWant.size() - 40), strWant.substr(0, 9), strVersion}) {
    CDeviceSnapshotData cBad(d.ulGetDeviceID(), strBad.data(), static_cast<LONG32>(strBad.size()));
    d.m_cCurrentProcObjs.m_cDelay[3].m_ulDelay = 9;
    d.vRecallSnapshot(&cBad);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cDelay[3].m_ulDelay, 9u);
  }
  EXPECT_EQ(cQueueIDs().size(), 11u);
}

}  // namespace
}  // namespace vantor_test
