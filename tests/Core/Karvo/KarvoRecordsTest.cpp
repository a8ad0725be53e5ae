// The Karvo records against fixed bytes, the defaults of a new device by
// type, the system-file record and the snapshot block.
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "KarvoFixture.h"
#include "support/RecordTestHelpers.h"

namespace vantor_test {
namespace {

std::string strBytes(const UCHAR* puc, size_t ul) { return std::string(reinterpret_cast<const char*>(puc), ul); }

// Storing goes through the object's own vXPSerialise, the same method that bLoad uses for loading.
// It is called on a non-const reference, which is why a const sample has to be copied before it is
// stored.
template <class T>
std::string strRecordOf(T& t) {
  return strStoreRecord([&t](CXPArchive* pc) { t.vXPSerialise(pc); });
}

// False stands for a refused load, which the tests expect when the version word in front is one
// the record does not accept.
template <class T>
bool bLoad(T& t, const std::string& strRecord) {
  return bLoadRecord(strRecord, [&t](CXPArchive* pc) { t.vXPSerialise(pc); });
}

// The values differ from field to field, so that two swapped fields show up in the bytes. The
// option byte is not set here: the 40 in the expected bytes is the default 64 a new record starts
// with.
KarvoDeviceInfo sSampleInfo() {
  KarvoDeviceInfo s;
  vKarvoPutName(s.ucDeviceName, KARVO_DEVICE_NAME_SIZE, "AB");
  const UCHAR aucMAC[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07};
  s.vSetMAC(aucMAC);
  s.ulFirmwareVersion = 60040123;
  s.ulSampleRate = 48000;
  s.ulGlobalMute = 1;
  s.ulLockCode = 0x00031234;
  s.ulRestrictionFlags = 0x5;
  s.ucSpare = 0x11;
  s.ucAESSetup = 0x22;
  s.ucCurrentPreset = 0x83;
  return s;
}

TEST(KarvoRecords, DeviceInfoOnTheWireAndInTheArchive) {
  const KarvoDeviceInfo s = sSampleInfo();
  UCHAR auc[KARVO_DEVICE_INFO_SIZE];
  s.vWrite(auc);
  // Numbers lie low byte first: firmware 60040123 is 0x039423BB and becomes BB 23 94 03, and 48000
  // is 0xBB80 and becomes 80 BB 00 00. The parts add up to 50 + 2 + 32 = 84 bytes.
  const std::string strExpected = std::string("AB") + std::string(48, '\0') +  // 0: name, NUL-padded to 50
                                  std::string(2, '\0') +                         // 50: unused
                                  strHex("00 1B 2C 3D 4E 07 00 00"               // 52: MAC, 2 unused
                                         "BB 23 94 03"                           // 60: firmware 6.0.40.123
                                         "80 BB 00 00"                           // 64: 48000
                                         "01 00 00 00"                           // 68: global mute
                                         "34 12 03 00"                           // 72: PIN 1234, modes 1 and 2
                                         "05 00 00 00"                           // 76: restriction flags
                                         "11 22 40 83");                         // 80: spare, AES, option, preset 3*
  EXPECT_EQ(strToHex(strBytes(auc, sizeof(auc))), strToHex(strExpected));
  KarvoDeviceInfo sBack;
  // The bytes are read and written once more, so a field that vRead drops or misplaces changes the
  // second result.
  sBack.vRead(auc);
  UCHAR aucBack[KARVO_DEVICE_INFO_SIZE];
  sBack.vWrite(aucBack);
  EXPECT_EQ(strBytes(aucBack, 84), strExpected);

  KarvoDeviceInfo sRecord = s;
  const std::string strRecord = strRecordOf(sRecord);
  // Unlike the wire form, the archive has no two-byte gap after the name: 4 + 50 + 8 + 20 + 4 = 86
  // bytes, the length the system-file test below counts with.
  const std::string strExpectedRecord = strHex("01 00 00 00") +                 // version 1
                                        std::string("AB") + std::string(48, '\0') +  // the 50 name bytes
                                        strHex("00 1B 2C 3D 4E 07 00 00"         // MAC words 0 and 1
                                               "BB 23 94 03 80 BB 00 00 01 00 00 00 34 12 03 00 05 00 00 00"
                                               "11 22 40 83");                   // the four bytes
  EXPECT_EQ(strToHex(strRecord), strToHex(strExpectedRecord));
  KarvoDeviceInfo sLoaded;
  ASSERT_TRUE(bLoad(sLoaded, strRecord));
  EXPECT_EQ(sLoaded.ulLockCode, 0x00031234u);
  UCHAR aucMAC[6];
  sLoaded.vGetMAC(aucMAC);
  EXPECT_EQ(aucMAC[5], 0x07);
  // Only the version word is replaced, so the refusal comes from the number 2 and not from the
  // data behind it.
  EXPECT_FALSE(bLoad(sLoaded, strHex("02 00 00 00") + strRecord.substr(4)));
}

TEST(KarvoRecords, MemoryInfoVersionsAndWireLayout) {
  KarvoDeviceMemoryInfo s;
  vKarvoPutName(s.ucPresetName, KARVO_PRESET_NAME_SIZE, "P");
  vKarvoPutName(s.ucChannelNames[11], KARVO_CHANNEL_NAME_SIZE, "Twelve chars!");  // cut to 11
  s.ulSampleRate = 48000;
  s.ulRecallFlags = 0x9;
  s.ucMemVersion = 7;
  s.ucRoutingMode = 3;
  s.ucLinkMask[0] = 0x3;
  s.ucReserved5[15] = 0xEE;
  UCHAR auc[KARVO_MEMORY_INFO_SIZE];
  s.vWrite(auc);
  EXPECT_EQ(auc[0], 'P');
  // Channel 11's name lies at 64 + 11 x 12 = 196 and ends at 208, where the sample rate begins.
  // Its field holds 12 bytes with a closing NUL, so 11 of the 13 characters given remain.
  EXPECT_EQ(strBytes(auc + 64 + 11 * 12, 12), std::string("Twelve char") + '\0');
  EXPECT_EQ(strToHex(strBytes(auc + 208, 32)),
            strToHex(strHex("80 BB 00 00 00 00 00 00 09 00 00 00 00 00 00 00"  // rate, reserved, recall flags, reserved
                            "07 03 00 00"                                       // mem version, routing mode, two bytes
                            "03 00 00 00 00 00 00 00 00 00 00 00")));           // link masks (all 0 but the first)
  // The last reserved byte: the link masks end at 240, and 240 + 15 = 255 closes the 256-byte
  // block.
  EXPECT_EQ(auc[255], 0xEE);

  const std::string strRecord = strRecordOf(s);
  // Here the archive form is the version word followed by the wire bytes unchanged, 4 + 256, so
  // one set of offsets serves both.
  ASSERT_EQ(strRecord.size(), 260u);
  EXPECT_EQ(strRecord.substr(0, 4), strHex("03 00 00 00"));
  EXPECT_EQ(strRecord.substr(4, 256), strBytes(auc, 256));

  // Version 1 stops after the four bytes; the links fall back to each channel alone.
  KarvoDeviceMemoryInfo sOld;
  // A marker in a field that a version 1 record does not reach. It has to survive the load, which
  // shows that the bytes beyond the old end are left as they were.
  sOld.ucReserved5[0] = 0x55;
  // 228 bytes are the 208 of names, the 16 of rate, recall flags and reserved words, and the four
  // single bytes.
  ASSERT_TRUE(bLoad(sOld, strHex("01 00 00 00") + strRecord.substr(4, 228)));
  EXPECT_EQ(sOld.ucRoutingMode, 3);
  // Inputs and outputs count their link bits separately: channel 3 is input 3 with 1 << 3 = 0x08,
  // channel 4 is output 0 and starts again at 0x01, and channel 11 is output 7 with 0x80.
  EXPECT_EQ(sOld.ucLinkMask[0], 0x01);
  EXPECT_EQ(sOld.ucLinkMask[3], 0x08);
  EXPECT_EQ(sOld.ucLinkMask[4], 0x01);
  EXPECT_EQ(sOld.ucLinkMask[11], 0x80);
  EXPECT_EQ(sOld.ucReserved5[0], 0x55);
  KarvoDeviceMemoryInfo sV2;
  // Version 2 already carries the link masks, so the whole 256 bytes load as they do for version
  // 3. Version 4 is refused.
  ASSERT_TRUE(bLoad(sV2, strHex("02 00 00 00") + strRecord.substr(4)));
  EXPECT_EQ(sV2.ucLinkMask[0], 0x03);
  EXPECT_FALSE(bLoad(sV2, strHex("04 00 00 00") + strRecord.substr(4)));
}

TEST(KarvoRecords, SettingsBlockRecordLayoutAndLocks) {
  CKarvoProcObjs c;
  c.m_cGain[0].m_lGain = -100;
  c.m_cGain[0].m_ucLock = 0x81;
  c.m_cDelay[0].m_ulDelay = 0x1234;
  // The sum worked out below is 4 + 372 + 1104 + 3320 = 4800 bytes. The system-file and snapshot
  // tests use this number as the size of one settings block, so a change to any object's record
  // moves their offsets too.
  const std::string strRecord = strRecordOf(c);
  // 4 + 12 x (gain 18 + delay 13) + 4 x (7 filters x 22 + 2 DEQ x 47 + compressor 28)
  //   + 8 x (10 filters x 22 + 2 DEQ x 47 + limiter 29 + 4 gains x 18)
  EXPECT_EQ(strRecord.size(), 4u + 12 * 31 + 4 * 276 + 8 * 415);
  // 35 bytes cover the block version, one gain record of 18 and one delay record of 13. The gain
  // of -100 is stored as 9C FF FF FF, and the lock is the last byte of the gain record.
  EXPECT_EQ(strToHex(strRecord.substr(0, 35)),
            strToHex(strHex("02 00 00 00"                                              // version 2
                            "01 00 00 00 9C FF FF FF 00 00 00 00 00 00 00 00 00 81"    // gain of channel 0
                            "01 00 00 00 34 12 00 00 00 00 00 00 00")));               // delay of channel 0
  CKarvoProcObjs cBack;
  ASSERT_TRUE(bLoad(cBack, strRecord));
  EXPECT_EQ(cBack.m_cGain[0].m_ucLock, 0x81);
  // Version 1 carries no locks.
  CKarvoProcObjs cOld;
  // The data still holds the lock byte 0x81, since only the block's version word was changed. The
  // expected 0 therefore follows from the version, while the gain beside it is still taken over.
  ASSERT_TRUE(bLoad(cOld, strHex("01 00 00 00") + strRecord.substr(4)));
  EXPECT_EQ(cOld.m_cGain[0].m_ucLock, 0);
  EXPECT_EQ(cOld.m_cGain[0].m_lGain, -100);
  EXPECT_FALSE(bLoad(cOld, strHex("03 00 00 00") + strRecord.substr(4)));
}

TEST(KarvoRecords, AnyLockedCountsOutputObjectsOnly) {
  CKarvoProcObjs c;
  // Locks on an input filter and on a crosspoint are set first, to show that neither makes
  // bAnyLocked answer true.
  c.m_cInputPEQ[1][2].m_ucLock = 0x80;
  c.m_cMatrixGain[0][0].m_ucLock = 0x80;
  EXPECT_FALSE(c.bAnyLocked());
  c.m_cOutputLPF[7].m_ucLock = 0x80;
  EXPECT_TRUE(c.bAnyLocked());
  // Clearing reaches further than the question does: the input filter's lock, which bAnyLocked
  // does not count, has to go as well.
  c.vClearLocks();
  EXPECT_FALSE(c.bAnyLocked());
  EXPECT_EQ(c.m_cInputPEQ[1][2].m_ucLock, 0);
}

class KarvoModelTest : public CKarvoFixture {};

TEST_F(KarvoModelTest, DefaultsByType) {
  struct SCase {
    ULONG32 ulType;
    ULONG32 ulRate;
    ULONG32 ulOutputs;
    LONG32 lLimiterRef;
    LONG32 lCompressorRef;
    const char* pchOutput1;
  };
  // Type 206 has different reference levels for limiters and compressors, 1400 and 2200, so a
  // mix-up of the two would show there. With the equal levels of the other two types it would pass
  // unseen.
  const SCase asCases[] = {
      {201, 96000, 8, 2200, 2200, "Output 1"},
      {206, 48000, 6, 1400, 2200, "Output A"},
      {216, 48000, 8, 1000, 1000, "Output 1"},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.ulType);
    CKarvoDevice* pc = pcAdd(s.ulType);
    EXPECT_EQ(pc->m_sDeviceInfo.ulSampleRate, s.ulRate);
    EXPECT_EQ(pc->m_sCurrentMemoryInfo.ulSampleRate, s.ulRate);
    // Only the first thirty slots get the type's rate and a name. The table is longer, and slot 40
    // below has to stay without a name.
    for (ULONG32 n = 0; n < 30; ++n) EXPECT_EQ(pc->m_sPresetMemoryInfo[n].ulSampleRate, s.ulRate);
    EXPECT_EQ(pc->ulGetNumOutputChannels(), s.ulOutputs);
    EXPECT_EQ(pc->ulGetNumChannels(), 4 + s.ulOutputs);
    EXPECT_EQ(pc->m_cCurrentProcObjs.m_cLimiter[3].m_lReferenceLevel, s.lLimiterRef);
    EXPECT_EQ(pc->m_cCurrentProcObjs.m_cCompressor[1].m_lReferenceLevel, s.lCompressorRef);
    EXPECT_EQ(pc->m_cCurrentProcObjs.m_cOutputDEQ[5][1].m_lReferenceLevel, s.lCompressorRef);
    EXPECT_EQ(pc->strGetChannelName(4), s.pchOutput1);
    EXPECT_EQ(pc->strGetChannelName(0), "Input A");
    EXPECT_EQ(strKarvoName(pc->m_sPresetMemoryInfo[11].ucPresetName, 64), "Preset 12");
    EXPECT_EQ(strKarvoName(pc->m_sCurrentMemoryInfo.ucPresetName, 64), "Current Settings");
    EXPECT_EQ(pc->m_sPresetMemoryInfo[40].ucPresetName[0], 0);
    EXPECT_EQ(pc->m_sDeviceInfo.ucOptionByte, 64);
    // Channel 5 is the second output, so alone it has bit 1 of the output bits.
    EXPECT_EQ(pc->m_sCurrentMemoryInfo.ucLinkMask[5], 0x02);
    EXPECT_EQ(pc->ulGetDeviceFamily(), 1u);
  }
  EXPECT_FALSE(m_pcDevice->bFirmwareUpdateAvailable());  // no version reported yet
}

TEST_F(KarvoModelTest, SystemFileRecordKeepsTheFirstThirtySlotsAndTheMAC) {
  m_pcDevice->m_ucPresetUsed[4] = 1;
  // Slot 39 is marked as used but lies behind the thirty that go to the file. The slot count of 1
  // checked below shows that it was left out.
  m_pcDevice->m_ucPresetUsed[39] = 1;
  m_pcDevice->m_cPresetProcObjs[4].m_cGain[2].m_lGain = -77;
  m_pcDevice->m_sDeviceInfo.ulLockCode = 0x1234;  // stays in the file: the unit needs it
  std::string strFile;
  {
    CXPArchive cArchive(&strFile);
    m_pcDevice->vXPSerialise(&cArchive);
  }
  // archive version, base record (version, name, type), record version, device information
  const std::string strBase = strHex("02 00 00 00 01 00 00 00 08 00 00 00") + "Device 1" + strHex("C9 00 00 00");
  ASSERT_EQ(strFile.substr(0, strBase.size()), strBase);
  // The base part takes 24 bytes and the record version four more, so the device information
  // starts at 28.
  const size_t ulInfo = strBase.size() + 4;
  EXPECT_EQ(strFile.substr(strBase.size(), 4), strHex("01 00 00 00"));
  // The bound MAC address is what the information record carries.
  EXPECT_EQ(strToHex(strFile.substr(ulInfo + 4 + 50, 8)), strToHex(strHex("00 1B 2C 3D 4E 07 00 00")));
  // The device information takes 86 bytes, the current settings 4800 and their header 260. After
  // them come the number of used slots and, for each slot, its index with another 260 + 4800
  // bytes.
  const size_t ulCount = ulInfo + 86 + 4800 + 260;
  EXPECT_EQ(strFile.substr(ulCount, 8), strHex("01 00 00 00 04 00 00 00"));  // one slot, index 4
  EXPECT_EQ(strFile.size(), ulCount + 8 + 260 + 4800);

  CKarvoDevice* pcLoaded = pcAdd(201);
  // The address is cleared first, so that the match below can only come from the file.
  pcLoaded->vSetMACAddress(CXPMACAddress());
  CXPArchive cLoad(strFile.data(), static_cast<ULONG32>(strFile.size()));
  pcLoaded->vXPSerialise(&cLoad);
  ASSERT_FALSE(cLoad.bFailed());
  EXPECT_TRUE(pcLoaded->cGetMACAddress() == m_pcDevice->cGetMACAddress());
  EXPECT_EQ(pcLoaded->m_ucPresetUsed[4], 1);
  EXPECT_EQ(pcLoaded->m_ucPresetUsed[39], 0);
  EXPECT_EQ(pcLoaded->m_cPresetProcObjs[4].m_cGain[2].m_lGain, -77);
  EXPECT_EQ(pcLoaded->m_sDeviceInfo.ulLockCode, 0x1234u);

  // A slot index outside the table fails the load.
  std::string strBad = strFile;
  // The count stays at 1 and only the index behind it is overwritten, with 0x64 = 100.
  std::memcpy(&strBad[ulCount + 4], strHex("64 00 00 00").data(), 4);
  CKarvoDevice* pcBad = pcAdd(201);
  CXPArchive cBad(strBad.data(), static_cast<ULONG32>(strBad.size()));
  pcBad->vXPSerialise(&cBad);
  EXPECT_TRUE(cBad.bFailed());
}

TEST_F(KarvoModelTest, SnapshotBlockAndRecall) {
  m_pcDevice->m_cCurrentProcObjs.m_cGain[3].m_lGain = -250;
  // Set before the snapshot is taken, and yet expected to be false after the recall: a recall ends
  // the bypass instead of bringing it back.
  m_pcDevice->m_bEQBypassed[3] = true;
  std::unique_ptr<CDeviceSnapshotData> pcData(m_pcDevice->pcCreateSnapshotData());
  ASSERT_TRUE(pcData);
  EXPECT_EQ(pcData->ulGetDeviceID(), m_pcDevice->ulGetDeviceID());
  // Two version words, the header record and the settings record make 5068 bytes. The third word
  // checked below is already the header record's own version 3.
  ASSERT_EQ(pcData->lGetLength(), 4 + 4 + 260 + 4800);
  EXPECT_EQ(strBytes(pcData->pucGetData(), 12), strHex("02 00 00 00 01 00 00 00 03 00 00 00"));

  m_pcDevice->m_cCurrentProcObjs.m_cGain[3].m_lGain = 0;
  // A preset number that the recall has to reset to 0, because the settings then no longer come
  // from that preset.
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 4;
  m_pcDevice->vRecallSnapshot(pcData.get());
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cGain[3].m_lGain, -250);
  EXPECT_FALSE(m_pcDevice->m_bEQBypassed[3]);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 0);
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{125, 126, 126, 126, 126}));
  // A block of another version changes nothing.
  std::string strOther(reinterpret_cast<const char*>(pcData->pucGetData()), pcData->lGetLength());
  // Byte 4 is the low byte of the second word, so the block's version turns from 1 into 2 while
  // its length and contents stay valid.
  strOther[4] = 2;
  CDeviceSnapshotData cOther(m_pcDevice->ulGetDeviceID(), strOther.data(), static_cast<LONG32>(strOther.size()));
  m_pcDevice->m_cCurrentProcObjs.m_cGain[3].m_lGain = 10;
  m_pcDevice->vRecallSnapshot(&cOther);
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cGain[3].m_lGain, 10);
}

// A value the unit reported before the recall (still waiting for the main
// thread) is older than the snapshot and must not undo it.
TEST_F(KarvoModelTest, AValueReportedBeforeASnapshotRecallDoesNotUndoIt) {
  m_pcDevice->m_cCurrentProcObjs.m_cGain[3].m_lGain = -250;
  std::unique_ptr<CDeviceSnapshotData> pcData(m_pcDevice->pcCreateSnapshotData());
  ULONG32 ulSequence;
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    // The number is taken under the device's mutex and before the recall, so the report below
    // counts as older than it. The order matters: the report is posted, then the recall runs, and
    // only then are the posted values applied. The -900 has to be dropped at that point.
    ulSequence = m_pcDevice->ulGetEditSequence();
  }
  const CParamRef cRef(m_pcDevice->ulGetDeviceID(), 3, KARVO_OBJ_GAIN, GAINOBJ_PARAM_GAIN, 0, 0);
  m_pcCore->vPostReportedParameters({CParam::cMakeGain(cRef, -900)}, 0, ulSequence);
  m_pcDevice->vRecallSnapshot(pcData.get());
  m_pcCore->vApplyReportedParameters();
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cGain[3].m_lGain, -250);
}

// Every compressor, limiter and dynamic-EQ threshold of the settings, in one list.
std::vector<LONG32> cThresholds(const CKarvoProcObjs& c) {
  // The order is fixed, so two lists compare threshold by threshold.
  std::vector<LONG32> cOut;
  for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
    cOut.push_back(c.m_cCompressor[i].m_lThreshold);
    for (const CDEQObj& d : c.m_cInputDEQ[i]) cOut.push_back(d.m_lThreshold);
  }
  for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
    cOut.push_back(c.m_cLimiter[o].m_lThreshold);
    for (const CDEQObj& d : c.m_cOutputDEQ[o]) cOut.push_back(d.m_lThreshold);
  }
  return cOut;
}

// One payload for each queued message in sending order, so that two sends can be compared byte for
// byte.
std::vector<std::string> cQueuedPayloads(CKarvoFixture& f, CKarvoDevice* pc) {
  std::vector<std::string> c;
  for (size_t n = 0; n < f.cQueueIDs(pc).size(); ++n) c.push_back(f.strQueuedPayload(n, pc));
  return c;
}

// A snapshot of the settings as they are gives back the same thresholds and
// sends the unit the same bytes, whatever the type's reference levels.
TEST_F(KarvoModelTest, SnapshotRecallKeepsEveryDynamicsThreshold) {
  // The three types cover equal reference levels of 2200 and of 1000, and the unequal pair of 1400
  // and 2200.
  for (ULONG32 ulType : {201u, 216u, 206u}) {
    SCOPED_TRACE(ulType);
    CKarvoDevice* pc = pcAdd(ulType);
    // One limiter is moved off its default, otherwise a recall that merely restored defaults would
    // pass.
    pc->m_cCurrentProcObjs.m_cLimiter[1].m_lThreshold -= 700;
    const std::vector<LONG32> cBefore = cThresholds(pc->m_cCurrentProcObjs);
    {
      std::lock_guard<std::mutex> cLock(pc->m_cMutex);
      // The messages of a plain send serve as the yardstick. The queue is then emptied, so that
      // the second list holds only what the recall sends.
      pc->vSendPreset(0);
    }
    const std::vector<std::string> cSent = cQueuedPayloads(*this, pc);
    ASSERT_EQ(cSent.size(), 5u);
    vClearQueue(pc);

    std::unique_ptr<CDeviceSnapshotData> pcData(pc->pcCreateSnapshotData());
    pc->vRecallSnapshot(pcData.get());
    EXPECT_EQ(cThresholds(pc->m_cCurrentProcObjs), cBefore);
    EXPECT_EQ(cQueuedPayloads(*this, pc), cSent);
  }
}

}  // namespace
}  // namespace vantor_test
