// The Scarn records against their byte layouts: the type table, the device
// information on the wire and in archives, the 168-byte header (version 2,
// and version 1 without links), the calibration record, the settings
// block's archive order, the system-file record and the snapshot.
#include <cstring>
#include <functional>

#include "Core/FirmwareImage.h"
#include "Core/SystemSnapshot.h"
#include "ScarnDeviceFixture.h"

namespace vantor_test {
namespace {

TEST(ScarnRecordsTest, TypeTable) {
  // ulOutputs also decides the expected input count: any type with outputs has two inputs, an
  // unknown code has none. FIRMWARE_NUM_SLOTS is the answer for "no slot", so callers must check
  // for it before using the slot as an index.
  struct SCase {
    ULONG32 ulType, ulOutputs;
    LONG32 lInput, lOutput;
    ULONG32 ulSlot;
  } const asCases[] = {
      {203, 2, 2200, 1400, FIRMWARE_SLOT_SCARN}, {205, 2, 2200, 1400, FIRMWARE_SLOT_SCARN},
      {208, 2, 2200, 1400, FIRMWARE_SLOT_SCARN}, {219, 2, 2200, 1400, FIRMWARE_SLOT_LURIN},
      {223, 4, 1200, 1200, FIRMWARE_SLOT_FENDO}, {229, 4, 1200, 1200, FIRMWARE_SLOT_FENDO},
      {226, 4, 2200, 1400, FIRMWARE_SLOT_OSTRA}, {227, 4, 2200, 1400, FIRMWARE_SLOT_OSTRA},
      {234, 4, 2200, 1400, FIRMWARE_SLOT_OSTRA}, {238, 4, 2200, 1400, FIRMWARE_SLOT_OSTRA},
      // Codes between and around the family's answer nothing.
      {0, 0, 0, 0, FIRMWARE_NUM_SLOTS}, {204, 0, 0, 0, FIRMWARE_NUM_SLOTS}, {224, 0, 0, 0, FIRMWARE_NUM_SLOTS},
      {239, 0, 0, 0, FIRMWARE_NUM_SLOTS}, {501, 0, 0, 0, FIRMWARE_NUM_SLOTS}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulType);
    EXPECT_EQ(ulScarnInputs(c.ulType), c.ulOutputs ? 2u : 0u);
    EXPECT_EQ(ulScarnOutputs(c.ulType), c.ulOutputs);
    EXPECT_EQ(lScarnInputReference(c.ulType), c.lInput);
    EXPECT_EQ(lScarnOutputReference(c.ulType), c.lOutput);
    EXPECT_EQ(ulScarnFirmwareSlot(c.ulType), c.ulSlot);
  }
  // The call sets ulCount through the reference. The list is compared in order, so the codes must
  // stay ascending and a new type has to be added here as well as above.
  ULONG32 ulCount = 0;
  const ULONG32* pul = pulScarnDeviceTypes(ulCount);
  EXPECT_EQ(std::vector<ULONG32>(pul, pul + ulCount),
            (std::vector<ULONG32>{203, 205, 208, 219, 223, 226, 227, 229, 234, 238}));
}

// Gives each reserved field its own value, so that a field dropped or swapped on the way to the
// wire or the archive changes the bytes.
ScarnDeviceInfo sSampleInfo() {
  ScarnDeviceInfo s;
  s.vSetDeviceName("Stage Left");
  const UCHAR aucMAC[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
  s.vSetMAC(aucMAC);
  s.ulFirmwareVersion = 10203004;
  s.ulSampleRate = 48000;
  s.ulGlobalMute = 1;
  s.ulReserved72 = 0x11223344;
  s.ulReserved76 = 0x55667788;
  s.ucReserved80 = 0xA0;
  s.ucCurrentPreset = 0x85;
  s.ucReserved82 = 0xA2;
  s.ucReserved83 = 0xA3;
  return s;
}

TEST(ScarnRecordsTest, DeviceInformationOnTheWireAndInTheArchive) {
  ScarnDeviceInfo sDefault;
  EXPECT_EQ(sDefault.ulSampleRate, 96000u);
  // The default of 255 serves further down as proof that a refused load left the record alone.
  EXPECT_EQ(sDefault.ucCurrentPreset, 255);
  const ScarnDeviceInfo s = sSampleInfo();
  // The 84 bytes are 52 for the name, 6 for the MAC address, 2 that stay zero, five words from 60
  // and four single bytes from 80. Starting from zeros means that vWrite must also clear the rest
  // of the name field.
  std::string strWire(84, '\0');
  std::memcpy(&strWire[0], "Stage Left", 10);
  std::memcpy(&strWire[52], strHex("00 1B 2C 3D 4E 5F").data(), 6);
  vPutWord(strWire, 60, 10203004);
  vPutWord(strWire, 64, 48000);
  vPutWord(strWire, 68, 1);
  vPutWord(strWire, 72, 0x11223344);
  vPutWord(strWire, 76, 0x55667788);
  std::memcpy(&strWire[80], strHex("A0 85 A2 A3").data(), 4);
  UCHAR auc[84];
  s.vWrite(auc);
  EXPECT_EQ(strToHex(std::string(reinterpret_cast<char*>(auc), 84)), strToHex(strWire));
  ScarnDeviceInfo sBack;
  // Reads the hand-made bytes and not the output of vWrite, so an error made the same way in both
  // directions can't cancel itself out.
  sBack.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(sBack.strGetDeviceName(), "Stage Left");
  EXPECT_EQ(sBack.ucCurrentPreset, 0x85);
  EXPECT_EQ(sBack.ulReserved76, 0x55667788u);

  // Archive: version 1, 50 name bytes, 7 words, 4 bytes (86 bytes).
  ScarnDeviceInfo sCopy = s;
  const std::string strRecord = strStoreOf(sCopy);
  // The archive keeps two name bytes fewer than the wire. With the version word in front the MAC
  // address therefore starts at 4 + 50 = 54, not at 52.
  std::string strExpected = strHex("01 00 00 00") + strWire.substr(0, 50);
  strExpected += strHex("00 1B 2C 3D 4E 5F 00 00");  // the MAC words as integers of the bytes in wire order
  for (ULONG32 ul : {10203004u, 48000u, 1u, 0x11223344u, 0x55667788u}) strExpected += strWord(ul);
  strExpected += strHex("A0 85 A2 A3");
  EXPECT_EQ(strRecord.size(), 86u);
  EXPECT_EQ(strToHex(strRecord), strToHex(strExpected));
  ScarnDeviceInfo sLoaded;
  ASSERT_TRUE(bLoadInto(sLoaded, strRecord));
  // Storing the loaded record again compares all its fields at once, including the reserved ones.
  EXPECT_EQ(strStoreOf(sLoaded), strRecord);
  // Another version, or a cut record, fails and leaves the record.
  std::string strV2 = strRecord;
  // The version is a little-endian word, so changing its first byte turns 1 into 2.
  strV2[0] = 2;
  ScarnDeviceInfo sKept;
  EXPECT_FALSE(bLoadInto(sKept, strV2));
  EXPECT_EQ(sKept.ucCurrentPreset, 255);
  vExpectEveryCutFails(strRecord, sKept, true);
}

// Fills the first and the last channel name to fix both ends of the name table. ucReserved165[1]
// stays zero between two set bytes, which shows their order. The links differ from the defaults,
// so a load that resets them can be noticed.
ScarnDeviceMemoryInfo sSampleHeader() {
  ScarnDeviceMemoryInfo s;
  s.vSetName("Main PA");
  s.vSetChannelName(0, "Kick");
  s.vSetChannelName(7, "Fill R");
  s.ulSampleRate = 48000;
  s.ulReserved144 = 0x01020304;
  const UCHAR aucLinks[8] = {0x03, 0x03, 0x04, 0x08, 0x05, 0x02, 0x05, 0x08};
  std::memcpy(s.ucLinks, aucLinks, 8);
  s.ulRecallFlags = 0x9;
  s.ulReserved160 = 0x0A0B0C0D;
  s.ucMemVersion = 2;
  s.ucReserved165[0] = 0xE5;
  s.ucReserved165[2] = 0xE7;
  return s;
}

TEST(ScarnRecordsTest, HeaderOnTheWireAndVersionsOneAndTwo) {
  const ScarnDeviceMemoryInfo s = sSampleHeader();
  // The name takes 44 bytes and the eight channel names 12 each, which leads to 44 + 96 = 140 for
  // the first word. The links fill 148 to 155, two words follow, and the last four bytes begin at
  // 164 with the memory version.
  std::string strWire(168, '\0');
  std::memcpy(&strWire[0], "Main PA", 7);
  std::memcpy(&strWire[44], "Kick", 4);
  // Channel 7 starts at 44 + 84 = 128 and its field ends right before the word at 140.
  std::memcpy(&strWire[44 + 7 * 12], "Fill R", 6);
  vPutWord(strWire, 140, 48000);
  vPutWord(strWire, 144, 0x01020304);
  std::memcpy(&strWire[148], strHex("03 03 04 08 05 02 05 08").data(), 8);
  vPutWord(strWire, 156, 0x9);
  vPutWord(strWire, 160, 0x0A0B0C0D);
  std::memcpy(&strWire[164], strHex("02 E5 00 E7").data(), 4);
  UCHAR auc[168];
  s.vWrite(auc);
  EXPECT_EQ(strToHex(std::string(reinterpret_cast<char*>(auc), 168)), strToHex(strWire));
  ScarnDeviceMemoryInfo sBack;
  sBack.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(sBack.strGetChannelName(7), "Fill R");
  EXPECT_EQ(sBack.ucLinks[5], 0x02);

  // Version 2: version, name, channel names, two words, links, two words,
  // four bytes (172 bytes).
  ScarnDeviceMemoryInfo sCopy = s;
  const std::string strRecord = strStoreOf(sCopy);
  // The part after the links is the same in both archive versions, so it is built once and used
  // for each.
  const std::string strTail = strWord(0x9) + strWord(0x0A0B0C0D) + strHex("02 E5 00 E7");
  // 172 is the version word plus 168: a version 2 record is the wire image with the version in
  // front.
  EXPECT_EQ(strRecord.size(), 172u);
  EXPECT_EQ(strToHex(strRecord), strToHex(strHex("02 00 00 00") + strWire.substr(0, 148) +
                                          strHex("03 03 04 08 05 02 05 08") + strTail));
  // Version 1 has no link bytes (164 bytes): the defaults 1, 2, 4, 8 twice.
  const std::string strV1 = strHex("01 00 00 00") + strWire.substr(0, 148) + strTail;
  ASSERT_EQ(strV1.size(), 164u);
  // Starts as a copy with its own links, so the check below shows that loading version 1 writes
  // the defaults and doesn't just keep what was there.
  ScarnDeviceMemoryInfo sV1 = s;
  ASSERT_TRUE(bLoadInto(sV1, strV1));
  EXPECT_EQ(strToHex(std::string(reinterpret_cast<char*>(sV1.ucLinks), 8)), "01 02 04 08 01 02 04 08");
  EXPECT_EQ(sV1.strGetName(), "Main PA");
  EXPECT_EQ(sV1.ulRecallFlags, 0x9u);
  // Versions 0 and 3 are refused and change nothing.
  for (char cVersion : {'\0', '\3'}) {
    std::string str = strRecord;
    str[0] = cVersion;
    ScarnDeviceMemoryInfo sKept;
    EXPECT_FALSE(bLoadInto(sKept, str));
    // The record holds "Main PA", so an empty name proves that the version is checked before
    // anything is taken over.
    EXPECT_EQ(sKept.strGetName(), "");
  }
  ScarnDeviceMemoryInfo sKept;
  vExpectEveryCutFails(strRecord, sKept, true);
}

TEST(ScarnRecordsTest, NamesFromTheUnitStayInsideTheirFields) {
  // No terminating zero anywhere: each name fills its field completely, as a unit might send it.
  // Reading must stop one short of the field, 43 of 44 for the name and 11 of 12 for a channel.
  std::string strWire(168, 'x');
  ScarnDeviceMemoryInfo s;
  s.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(s.strGetName(), std::string(43, 'x'));
  EXPECT_EQ(s.strGetChannelName(3), std::string(11, 'x'));
  // Channels run from 0 to 7; an index past the end gives an empty name and no access outside the
  // table.
  EXPECT_EQ(s.strGetChannelName(8), "");
  // Setting a name cuts it to the same 43 characters, which leaves room for the terminator.
  s.vSetName(std::string(60, 'n'));
  EXPECT_EQ(s.strGetName().size(), 43u);
}

TEST(ScarnRecordsTest, CalibrationRecord) {
  std::string strWire;
  // Eleven words make the 44 bytes. lInput starts at word 1 and lOutput at word 5, so lOutput[3]
  // is word 8. 0xFFFFFFF6 is -10 in two's complement and shows that the values are read as signed.
  for (ULONG32 ul : {7u, 0xFFFFFFF6u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 0xAAu, 0x12345u}) strWire += strWord(ul);
  ASSERT_EQ(strWire.size(), 44u);
  ScarnCalInfo s;
  s.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(s.lInput[0], -10);
  EXPECT_EQ(s.lOutput[3], 8);
  EXPECT_EQ(s.ulLast, 0x12345u);
  UCHAR auc[44];
  s.vWrite(auc);
  // Comparing the whole record also covers the words without a check of their own, such as the
  // first one.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(auc), 44), strWire);
}

// --- the settings block ---

template <class T>
std::string strRecordOf(T t) {
  // t is a copy, so the const elements of the loops below can be passed on as a non-const object.
  return strStoreOf(t);
}

TEST(ScarnRecordsTest, SettingsBlockArchiveOrder) {
  CScarnProcObjs c;
  // A distinct value in a few objects, so a swapped record shows.
  c.m_cGain[5].m_lGain = -150;
  c.m_cDelay[1].m_ulDelay = 77;
  c.m_cInputPEQ[1][5].m_ulFrequency = 123400;
  c.m_cOutputLPF[3].m_ulFrequency = 456700;
  c.m_cOutputDEQ[2][1].m_lGain = 300;
  c.m_cMatrixGain[3][1].m_lGain = -600;
  c.m_cLevelMeter[0].m_lLevel = 99;  // meters are not stored
  std::string strExpected = strHex("01 00 00 00");
  // Gain and delay alternate channel by channel; they are not stored as two separate tables.
  for (ULONG32 k = 0; k < 8; ++k) strExpected += strRecordOf(c.m_cGain[k]) + strRecordOf(c.m_cDelay[k]);
  // The block always holds four inputs, although the types in the table have two, so its size
  // doesn't depend on the type.
  for (ULONG32 n = 0; n < 4; ++n) {
    for (const CFilterObj& f : c.m_cInputPEQ[n]) strExpected += strRecordOf(f);
    strExpected += strRecordOf(c.m_cInputHPF[n]);
    for (const CDEQObj& d : c.m_cInputDEQ[n]) strExpected += strRecordOf(d);
    strExpected += strRecordOf(c.m_cCompressor[n]);
  }
  for (ULONG32 o = 0; o < 4; ++o) {
    for (const CFilterObj& f : c.m_cOutputPEQ[o]) strExpected += strRecordOf(f);
    strExpected += strRecordOf(c.m_cOutputHPF[o]) + strRecordOf(c.m_cOutputLPF[o]);
    for (const CDEQObj& d : c.m_cOutputDEQ[o]) strExpected += strRecordOf(d);
    strExpected += strRecordOf(c.m_cLimiter[o]);
    // The matrix is stored by output: the first index runs inside the loop over the second.
    // m_cMatrixGain[3][1], set above, is therefore the last record of output 1.
    for (ULONG32 n = 0; n < 4; ++n) strExpected += strRecordOf(c.m_cMatrixGain[n][o]);
  }
  const std::string strRecord = strStoreOf(c);
  // The fixed size matters beyond this test: the offsets in the system-file record below are
  // calculated from it.
  EXPECT_EQ(strRecord.size(), 3016u);
  EXPECT_EQ(strRecord, strExpected);
  CScarnProcObjs cBack;
  ASSERT_TRUE(bLoadInto(cBack, strRecord));
  EXPECT_EQ(strStoreOf(cBack), strRecord);
  // The meter was 99 when the block was stored; the loaded block keeps the 0 it was created with.
  EXPECT_EQ(cBack.m_cLevelMeter[0].m_lLevel, 0);
  std::string strV2 = strRecord;
  strV2[0] = 2;
  EXPECT_FALSE(bLoadInto(cBack, strV2));
}

// Assignment takes over the settings, but the reference levels of limiters and dynamic equalisers
// stay with the target. A block for a 1200 output can so receive settings from a 1400 one without
// losing its own reference. Compressors are copied with their reference.
TEST(ScarnRecordsTest, BlockAssignmentKeepsLimiterAndDEQReferencesButTakesCompressors) {
  CScarnProcObjs cFrom, cTo;
  cFrom.m_cLimiter[0].vSetReferenceLevel(1400);
  cFrom.m_cInputDEQ[0][0].vSetReferenceLevel(2200);
  cFrom.m_cOutputDEQ[1][1].vSetReferenceLevel(2200);
  cFrom.m_cCompressor[1].vSetReferenceLevel(2200);
  cFrom.m_cLevelMeter[3].m_lLevel = -42;
  cTo.m_cLimiter[0].vSetReferenceLevel(1200);
  cTo.m_cInputDEQ[0][0].vSetReferenceLevel(1200);
  cTo = cFrom;
  EXPECT_EQ(cTo.m_cLimiter[0].m_lReferenceLevel, 1200);
  EXPECT_EQ(cTo.m_cLimiter[0].m_lThreshold, cFrom.m_cLimiter[0].m_lThreshold);
  EXPECT_EQ(cTo.m_cInputDEQ[0][0].m_lReferenceLevel, 1200);
  // The target never had a reference here, so its 0 stays although the source has 2200.
  EXPECT_EQ(cTo.m_cOutputDEQ[1][1].m_lReferenceLevel, 0);
  EXPECT_EQ(cTo.m_cCompressor[1].m_lReferenceLevel, 2200);
  // Unlike the archive, an assignment does carry the meter readings along.
  EXPECT_EQ(cTo.m_cLevelMeter[3].m_lLevel, -42);
}

TEST(ScarnRecordsTest, ClearLocks) {
  CScarnProcObjs c;
  // One lock is set in each kind of object, at varying indexes. The kinds keep it in different
  // places: most in m_ucLock, the dynamic equalisers in their second and third bytes, the
  // compressor in m_ulFlags.
  c.m_cGain[7].m_ucLock = c.m_cDelay[0].m_ucLock = 1;
  c.m_cInputPEQ[3][5].m_ucLock = c.m_cInputHPF[0].m_ucLock = 1;
  c.m_cInputDEQ[1][0].m_ucSecondByte = c.m_cOutputDEQ[3][1].m_ucThirdByte = 1;
  c.m_cCompressor[2].m_ulFlags = 1;
  c.m_cOutputPEQ[0][7].m_ucLock = c.m_cOutputHPF[1].m_ucLock = c.m_cOutputLPF[2].m_ucLock = 1;
  c.m_cLimiter[3].m_ucLock = c.m_cMatrixGain[3][3].m_ucLock = 1;
  c.vClearLocks();
  // Comparing with a fresh block shows both that no lock is left and that clearing changed no
  // other stored setting.
  EXPECT_EQ(strStoreOf(c), strStoreOf(*std::make_unique<CScarnProcObjs>()));
}

// --- the device's records ---

class ScarnDeviceRecordTest : public CScarnDeviceFixture {};

TEST_F(ScarnDeviceRecordTest, SystemFileRecordKeepsUsedSlotsZeroToTwentyFour) {
  CScarnDevice& d = *m_pcDevice;
  // Two slots are in use, but the record must hold only slot 3; slot 30 is left out.
  d.m_ucPresetUsed[3] = 1;
  d.m_ucPresetUsed[30] = 1;
  d.m_sMemoryInfo[3].vSetName("Three");
  d.m_cPresetProcObjs[3].m_cDelay[2].m_ulDelay = 480;
  d.m_cProcObjs.m_cGain[1].m_lGain = -250;
  const std::string strRecord = strStoreOf(d);
  // Base record, version, information (86), block (3016), header (172),
  // count, then slot 3's index, header and block.
  std::string strBase = strStoreRecord([&d](CXPArchive* pc) { d.CDevice::vXPSerialise(pc); });
  // The length of the base class's record is measured, so the offsets below hold even if that
  // record changes.
  const size_t ulAt = strBase.size();
  // The slot itself takes 4 + 172 + 3016 = 3192 bytes. A second stored slot would add as much
  // again, so the size alone shows that slot 30 is missing.
  ASSERT_EQ(strRecord.size(), ulAt + 4 + 86 + 3016 + 172 + 4 + 4 + 172 + 3016);
  EXPECT_EQ(strRecord.substr(0, ulAt), strBase);
  EXPECT_EQ(strToHex(strRecord.substr(ulAt, 4)), "01 00 00 00");
  // The record carries the MAC address the device is bound to.
  EXPECT_EQ(strToHex(strRecord.substr(ulAt + 4 + 4 + 50, 6)), "00 1B 2C 3D 4E 07");
  // Steps over the version, information, block and header to the count. The next eight bytes are a
  // count of 1 and the index 3.
  const size_t ulCount = ulAt + 4 + 86 + 3016 + 172;
  EXPECT_EQ(strToHex(strRecord.substr(ulCount, 8)), "01 00 00 00 03 00 00 00");

  // A device of another type takes the record too, and storing it again must give the same bytes.
  CRecordingScarn* pcOther = pcAdd(223);
  // Cleared beforehand, so the check after loading shows that the record doesn't switch this slot
  // on.
  pcOther->m_ucPresetUsed[30] = 0;
  ASSERT_TRUE(bLoadInto(*pcOther, strRecord));
  EXPECT_EQ(pcOther->m_ucPresetUsed[3], 1);
  EXPECT_EQ(pcOther->m_ucPresetUsed[30], 0);
  EXPECT_EQ(pcOther->m_sMemoryInfo[3].strGetName(), "Three");
  EXPECT_EQ(pcOther->m_cPresetProcObjs[3].m_cDelay[2].m_ulDelay, 480u);
  EXPECT_EQ(pcOther->m_cProcObjs.m_cGain[1].m_lGain, -250);
  EXPECT_EQ(strStoreOf(*pcOther), strRecord);
  // Loading binds the device to the stored MAC address.
  std::string strMoved = strRecord;
  // Behind the two version words and the 50 name bytes, 55 is the last of the six MAC bytes; it
  // changes from 07 to 66.
  strMoved[ulAt + 4 + 4 + 55] = '\x66';
  ASSERT_TRUE(bLoadInto(*pcOther, strMoved));
  EXPECT_EQ(pcOther->cGetMACAddress(), CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x66));
}

TEST_F(ScarnDeviceRecordTest, SystemFileRecordRefusesBadVersionsAndSlotIndexes) {
  CScarnDevice& d = *m_pcDevice;
  d.m_ucPresetUsed[0] = 1;
  const std::string strRecord = strStoreOf(d);
  // The qualified call goes past the virtual override, so only the base part is stored and
  // measured.
  const size_t ulAt = strStoreRecord([&d](CXPArchive* pc) { d.CDevice::vXPSerialise(pc); }).size();
  // Offset of the first slot's index; the count is the word right before it.
  const size_t ulIndex = ulAt + 4 + 86 + 3016 + 172 + 4;
  // Each case overwrites one word of a good record. Indexes 0 to 49 are accepted, so loading
  // allows slots that storing leaves out, such as 30. The -1 is written as 0xFFFFFFFF and must not
  // pass as a small number.
  struct SCase {
    const char* pchName;
    size_t ulOffset;
    ULONG32 ulWord;
    bool bLoads;
  } const asCases[] = {
      {"record version 2", ulAt, 2, false},
      {"information version 2", ulAt + 4, 2, false},
      {"block version 0", ulAt + 4 + 86, 0, false},
      {"header version 3", ulAt + 4 + 86 + 3016, 3, false},
      {"slot index 49", ulIndex, 49, true},
      {"slot index 50", ulIndex, 50, false},
      {"slot index -1", ulIndex, 0xFFFFFFFF, false},
      {"count 51", ulIndex - 4, 51, false},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    std::string str = strRecord;
    vPutWord(str, c.ulOffset, c.ulWord);
    // A new device for each case, so nothing from a partly read record can reach the next one.
    CRecordingScarn* pc = pcAdd(203);
    EXPECT_EQ(bLoadInto(*pc, str), c.bLoads);
    if (c.bLoads) {
      EXPECT_EQ(pc->m_ucPresetUsed[49], 1);
    }
  }
}

TEST_F(ScarnDeviceRecordTest, SnapshotRoundTripAndDamagedBlock) {
  CScarnDevice& d = *m_pcDevice;
  d.m_cProcObjs.m_cOutputPEQ[2][3].m_lGain = 450;
  d.m_sCurrentMemoryInfo.vSetChannelName(5, "Sub");
  // The caller owns the returned snapshot; the unique_ptr frees it after both recalls.
  std::unique_ptr<CDeviceSnapshotData> pcSnap(d.pcCreateSnapshotData());
  ASSERT_TRUE(pcSnap);
  // The block: version 1, header, settings, and one zero byte.
  EXPECT_EQ(static_cast<size_t>(pcSnap->lGetLength()), 4 + 4 + 172 + 3016 + 1u);
  // Changes what the snapshot holds, so the old values can only come back through the recall.
  d.m_cProcObjs.m_cOutputPEQ[2][3].m_lGain = 0;
  d.m_sCurrentMemoryInfo.vSetChannelName(5, "x");
  d.m_sDeviceInfo.ucCurrentPreset = 4;
  d.vRecallSnapshot(pcSnap.get());
  EXPECT_EQ(d.m_cProcObjs.m_cOutputPEQ[2][3].m_lGain, 450);
  EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetChannelName(5), "Sub");
  // The recall replaces preset 4 by 255, the same value a new information record starts with.
  EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 255);
  // A recall also queues messages, and their order is part of the check: the header first, then
  // two data messages.
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{SET_PRESET_HEADER, SET_PRESET_DATA, SET_PRESET_DATA}));
  // A damaged block changes nothing.
  std::string strCut(reinterpret_cast<const char*>(pcSnap->pucGetData()), 100);
  // Keeps the right device ID, so the cut is the only reason to refuse it. At 100 bytes the data
  // ends inside the 172-byte header, before any settings.
  CDeviceSnapshotData cCut(d.ulGetDeviceID(), strCut.data(), static_cast<LONG32>(strCut.size()));
  // 7 differs from the snapshot's 450 and from the default, so either a recall or a reset would
  // show.
  d.m_cProcObjs.m_cOutputPEQ[2][3].m_lGain = 7;
  d.vRecallSnapshot(&cCut);
  EXPECT_EQ(d.m_cProcObjs.m_cOutputPEQ[2][3].m_lGain, 7);
}

}  // namespace
}  // namespace vantor_test
