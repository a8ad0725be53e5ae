// The Corvel records against their byte layouts: the device information on
// the wire and in archives, the 512-byte header, the calibration record, the
// settings block's archive order, the system-file record and the snapshot.
#include <cstring>
#include <functional>

#include "CorvelDeviceFixture.h"
#include "Core/SystemSnapshot.h"

namespace vantor_test {
namespace {

// Cuts one field out of a stored record for comparison. A count that runs past the end is clipped,
// so a record that is too short shows up as a mismatch; an offset beyond the end makes substr
// throw.
std::string strBytes(const std::string& str, size_t ulAt, size_t ulCount) { return str.substr(ulAt, ulCount); }

// An information record with a distinct value in every field.
CorvelDeviceInfo sSampleInfo() {
  CorvelDeviceInfo s;
  s.vSetDeviceName("Stage Left");
  // Byte 50 of the wire layout, between the name and the MAC address. It is set so that the wire
  // image has to carry it while the archive image has to leave it out.
  s.ucReserved50[0] = 0xA1;
  const UCHAR aucMAC[8] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x77, 0x88};
  std::memcpy(s.ucMACAddress, aucMAC, 8);
  s.ulFirmwareVersion = 10203004;
  s.ulSampleRate = 48000;
  s.ulSpareRate = 44100;
  s.ulGlobalMute = 1;
  s.ulLockCode = 0x00021234;
  // The highest and the lowest bit are both set, so a word that loses bits at either end is
  // noticed.
  s.ulRestrictionFlags = 0x80000001;
  s.ucSpare84 = 0x11;
  s.ucInputSetup = 0x22;
  s.ucSpare86 = 0x33;
  s.ucCurrentPreset = 0x85;
  for (ULONG32 n = 0; n < 8; ++n) s.ulSpareMap[n] = 0x100 + n;
  for (ULONG32 n = 0; n < 4; ++n) s.ucDeviceOptions[n] = static_cast<UCHAR>(0xC0 + n);
  // Ten bytes are filled although the wire has room for the first eight only: E8 and E9 may appear
  // in the archive and nowhere in the 132 bytes.
  for (ULONG32 n = 0; n < 10; ++n) s.ucReserved124[n] = static_cast<UCHAR>(0xE0 + n);
  return s;
}

TEST(CorvelRecordsTest, DeviceInformationOnTheWireAndInTheArchive) {
  CorvelDeviceInfo s = sSampleInfo();
  // The unit's 132 bytes, by the offsets of the layout.
  std::string strWire(132, '\0');
  // Only the ten characters are copied; the rest of the field stays zero from the string's
  // construction, so vWrite must pad the name with zeros to match.
  std::memcpy(&strWire[0], "Stage Left", 10);
  strWire[50] = '\xA1';
  std::memcpy(&strWire[52], strHex("00 1B 2C 3D 4E 5F 77 88").data(), 8);
  vPutWord(strWire, 60, 10203004);
  vPutWord(strWire, 64, 48000);
  vPutWord(strWire, 68, 44100);
  vPutWord(strWire, 72, 1);
  vPutWord(strWire, 76, 0x00021234);
  vPutWord(strWire, 80, 0x80000001);
  std::memcpy(&strWire[84], strHex("11 22 33 85").data(), 4);
  // The last word of the map goes to 88 + 4 * 7 = 116 and ends at byte 119, directly in front of
  // the options at 120.
  for (ULONG32 n = 0; n < 8; ++n) vPutWord(strWire, 88 + 4 * n, 0x100 + n);
  std::memcpy(&strWire[120], strHex("C0 C1 C2 C3").data(), 4);
  std::memcpy(&strWire[124], strHex("E0 E1 E2 E3 E4 E5 E6 E7").data(), 8);
  UCHAR auc[132];
  s.vWrite(auc);
  // Both sides are compared as hex text, so a failure prints the differing bytes readably instead
  // of as raw binary.
  EXPECT_EQ(strToHex(std::string(reinterpret_cast<char*>(auc), 132)), strToHex(strWire));
  // Read back, the two reserved bytes only the archive carries stay.
  CorvelDeviceInfo sBack;
  // Set before vRead, because only a value that is already there can show that reading 132 bytes
  // leaves the tail of the reserved field alone.
  sBack.ucReserved124[8] = 0x5A;
  sBack.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(sBack.ucReserved124[8], 0x5A);
  EXPECT_EQ(sBack.ulSpareRate, 44100u);
  EXPECT_EQ(sBack.strGetDeviceName(), "Stage Left");

  // The archive: version, 50 name bytes (not 50-51), eight words, bytes
  // 84-87, the spare map, the options and ten reserved bytes: 136 bytes.
  const std::string strRecord = strStoreOf(s);
  // The pieces add up to the size asserted below: 4 + 50 + 32 + 4 + 36 + 10 = 136. The 36 bytes
  // from offset 88 are the map's 32 and the four option bytes in one piece.
  std::string strWant = strHex("01 00 00 00") + strWire.substr(0, 50) + strWire.substr(52, 32) +
                        strWire.substr(84, 4) + strWire.substr(88, 36) + strHex("E0 E1 E2 E3 E4 E5 E6 E7 E8 E9");
  ASSERT_EQ(strRecord.size(), 136u);
  EXPECT_EQ(strToHex(strRecord), strToHex(strWant));
  CorvelDeviceInfo sLoaded;
  ASSERT_TRUE(bLoadInto(sLoaded, strRecord));
  // The loaded record is compared by storing it again, so bytes the archive does not carry, such
  // as wire bytes 50 and 51, play no part.
  EXPECT_EQ(strStoreOf(sLoaded), strRecord);
  // Another version, or any cut, fails and leaves the record.
  std::string strOther = strRecord;
  // The low byte of the leading version word, which turns version 1 into version 2 and leaves the
  // rest of the record valid.
  strOther[0] = 2;
  CorvelDeviceInfo sKept;
  EXPECT_FALSE(bLoadInto(sKept, strOther));
  vExpectEveryCutFails(strRecord, sKept, true);
}

TEST(CorvelRecordsTest, NamesFromTheUnitStayInsideTheirFields) {
  // A unit that fills every name byte: the names end at the field's last byte.
  std::string strWire(132, 'N');
  CorvelDeviceInfo s;
  s.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  // The field has 50 bytes and all of them arrive as 'N'; one is given up for the terminator,
  // which leaves 49 characters.
  EXPECT_EQ(s.strGetDeviceName(), std::string(49, 'N'));
  std::string strHeader(512, 'h');
  CorvelDeviceMemoryInfo sHeader;
  sHeader.vRead(reinterpret_cast<const UCHAR*>(strHeader.data()));
  // The same rule for the header: 64 name bytes give 63 characters, and the 12 bytes of a channel
  // name give 11.
  EXPECT_EQ(sHeader.strGetName(), std::string(63, 'h'));
  EXPECT_EQ(sHeader.strGetChannelName(15), std::string(11, 'h'));
  sHeader.vSetName(std::string(80, 'x'));
  // Setting is held to the same limits as reading: the text is cut after 11 characters, which is
  // exactly "A very long".
  sHeader.vSetChannelName(3, "A very long channel name");
  EXPECT_EQ(sHeader.strGetName(), std::string(63, 'x'));
  EXPECT_EQ(sHeader.strGetChannelName(3), "A very long");
  // Channel names run from index 0 to 15. The first index behind them yields an empty string
  // rather than bytes of the next field.
  EXPECT_EQ(sHeader.strGetChannelName(16), "");
}

TEST(CorvelRecordsTest, CurrentPresetByte) {
  struct SCase {
    UCHAR uc;
    // The number sits in the low seven bits and the top bit is ignored: 0x85 gives 5 and 0xE4
    // gives 0x64, which is 100. Anything above 100 counts as no preset, so 0x65 (101) and 0xFF
    // (127 without the top bit) give 0.
    ULONG32 ulPreset;
  } const asCases[] = {{0x00, 0}, {0x05, 5}, {0x85, 5}, {0x64, 100}, {0xE4, 100}, {0x65, 0}, {0xFF, 0}};
  for (const SCase& c : asCases) {
    CorvelDeviceInfo s;
    s.ucCurrentPreset = c.uc;
    // Cast to int so that a failing case prints the byte as a number and not as a character.
    EXPECT_EQ(s.ulGetCurrentPreset(), c.ulPreset) << static_cast<int>(c.uc);
  }
}

TEST(CorvelRecordsTest, HeaderOnTheWireAndInTheArchive) {
  CorvelDeviceMemoryInfo s;
  s.vSetName("Evening");
  for (ULONG32 k = 0; k < 16; ++k) s.vSetChannelName(k, "Ch" + std::to_string(k));
  s.ulSampleRate = 48000;
  // The two reserved words hold their own wire offsets written as hex digits, 260 and 268, which
  // makes a swapped pair easy to spot in the dump.
  s.ulReserved1 = 0x260;
  s.ulRecallFlags = 0x15;
  s.ulReserved2 = 0x268;
  s.ucMemVersion = 7;
  s.ucRoutingMode = 3;
  s.ucReserved274[0] = 0xAA;
  s.ucReserved274[1] = 0xBB;
  // Each of the three mask arrays gets its own range of values, so a mask written to the wrong
  // array or channel cannot match by chance.
  for (ULONG32 k = 0; k < 16; ++k) {
    s.ucLinkMask[k] = static_cast<UCHAR>(0x10 + k);
    s.ucLinkMask2[k] = static_cast<UCHAR>(0x40 + k);
    s.ucLinkMask3[k] = static_cast<UCHAR>(0x80 + k);
  }
  s.ucReserved324[0] = 0x01;
  // Index 187 is the last reserved byte, at 324 + 187 = 511, so the record is pinned down to the
  // final byte of the 512.
  s.ucReserved324[187] = 0xFE;
  std::string strWire(512, '\0');
  std::memcpy(&strWire[0], "Evening", 7);
  for (ULONG32 k = 0; k < 16; ++k) {
    const std::string strName = "Ch" + std::to_string(k);
    // Channel names stand 12 bytes apart from offset 64; the last starts at 64 + 12 * 15 = 244 and
    // ends just before the sample rate at 256.
    std::memcpy(&strWire[64 + 12 * k], strName.data(), strName.size());
  }
  vPutWord(strWire, 256, 48000);
  vPutWord(strWire, 260, 0x260);
  vPutWord(strWire, 264, 0x15);
  vPutWord(strWire, 268, 0x268);
  std::memcpy(&strWire[272], strHex("07 03 AA BB").data(), 4);
  for (ULONG32 k = 0; k < 16; ++k) {
    strWire[276 + k] = static_cast<char>(0x10 + k);
    strWire[292 + k] = static_cast<char>(0x40 + k);
    strWire[308 + k] = static_cast<char>(0x80 + k);
  }
  strWire[324] = 0x01;
  strWire[511] = static_cast<char>(0xFE);
  UCHAR auc[512];
  s.vWrite(auc);
  EXPECT_EQ(strToHex(std::string(reinterpret_cast<char*>(auc), 512)), strToHex(strWire));
  CorvelDeviceMemoryInfo sBack;
  sBack.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  // Compares the whole struct, including the bytes behind the end of each name. It holds only if
  // the setters leave those bytes zero, as they are in the wire image.
  EXPECT_EQ(std::memcmp(&sBack, &s, sizeof(s)), 0);

  // The archive: the masks interleaved by channel, channel 0's three first.
  std::string strMasks;
  // On the wire the three masks are separate runs of 16 bytes; here one byte is taken from each
  // run per channel, giving 48 bytes.
  for (ULONG32 k = 0; k < 16; ++k) strMasks += std::string{strWire[276 + k], strWire[292 + k], strWire[308 + k]};
  const std::string strWant =
      strHex("01 00 00 00") + strWire.substr(0, 276) + strMasks + strWire.substr(324, 188);
  const std::string strRecord = strStoreOf(s);
  ASSERT_EQ(strRecord.size(), 516u);
  // The masks start behind the version word and the first 276 header bytes, at 4 + 276 = 280.
  // Channel 0's entries are the first byte of each wire run: 10, 40 and 80.
  EXPECT_EQ(strRecord.substr(280, 3), strHex("10 40 80"));
  EXPECT_EQ(strToHex(strRecord), strToHex(strWant));
  CorvelDeviceMemoryInfo sLoaded;
  ASSERT_TRUE(bLoadInto(sLoaded, strRecord));
  EXPECT_EQ(strStoreOf(sLoaded), strRecord);
  std::string strOther = strRecord;
  // Version 0 is refused as well, so an older number is no more acceptable than a newer one.
  strOther[0] = 0;
  EXPECT_FALSE(bLoadInto(sLoaded, strOther));
  vExpectEveryCutFails(strRecord, sLoaded, true);
}

TEST(CorvelRecordsTest, CalibrationRecord) {
  std::string strWire;
  // Nineteen words of four bytes make the 76-byte record. Each word's value names its position, so
  // a field read from the wrong place shows where it came from.
  for (ULONG32 n = 0; n < 19; ++n) strWire += strWord(0x1000 + n);
  CorvelCalInfo s;
  s.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(s.ulCalWord, 0x1000u);
  // Word 0 is the calibration word and words 1 to 8 are the inputs, so input 7 is word 8. The
  // outputs follow from word 9, and the last two words are the spare and the serial number.
  EXPECT_EQ(s.lInputCal[7], 0x1008);
  EXPECT_EQ(s.lOutputCal[0], 0x1009);
  EXPECT_EQ(s.ulSpare, 0x1011u);
  EXPECT_EQ(s.ulSerialNumber, 0x1012u);
  UCHAR auc[76];
  s.vWrite(auc);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(auc), 76), strWire);
}

// --- the settings block ---

template <class T>
size_t ulRecordSize(const T& t) {
  // Stores a local copy, which lets the callers below pass temporaries such as CGainObj().
  T c = t;
  return strStoreOf(c).size();
}

TEST(CorvelRecordsTest, SettingsBlockArchiveOrder) {
  CCorvelProcObjs c;
  // Each value goes to a different object, many at or near the end of their arrays, because a
  // wrong stride or order moves those positions the furthest.
  c.m_cGain[15].m_lGain = -1234;
  c.m_cDelay[9].m_ulDelay = 777;
  c.m_cCompressor[6].m_lKnee = 600;
  c.m_cInputDEQ[7][1].m_ulFrequency = 123456;
  c.m_cOutputPEQ[7][15].m_ulFrequency = 654321;
  c.m_cBandGain[3].m_lGain = -55;
  c.m_cLocalMatrixGain[2][5].m_lGain = -300;
  c.m_cNetworkMatrixGain[7][7].m_lGain = -900;
  c.m_cLevelMeter[3].m_lLevel = 42;  // meters are not stored
  // The object sizes are measured rather than written down, so this test fixes the order of the
  // objects and does not depend on how large each one is.
  const size_t G = ulRecordSize(CGainObj()), D = ulRecordSize(CDelayObj()), F = ulRecordSize(CFilterObj()),
               E = ulRecordSize(CDEQObj()), C = ulRecordSize(CCompressorObj()), L = ulRecordSize(CLimiterObj());
  // Behind the version come 16 pairs of gain and delay, one per channel. Each input then stores
  // eight filters and one more, two DEQs and the compressor, before the next input begins.
  const size_t ulInputs = 4 + 16 * (G + D), ulInput = 8 * F + F + 2 * E + C;
  // Each output stores its 16 PEQ bands, two more filters, the band gain, the limiter and 16
  // crosspoint gains: eight local ones, then eight network ones.
  const size_t ulOutputs = ulInputs + 8 * ulInput, ulOutput = 16 * F + 2 * F + G + L + 16 * G;
  const std::string str = strStoreOf(c);
  ASSERT_EQ(str.size(), ulOutputs + 8 * ulOutput);
  EXPECT_EQ(str.substr(0, 4), strHex("01 00 00 00"));
  EXPECT_EQ(strBytes(str, 4 + 15 * (G + D), G), strStoreOf(c.m_cGain[15]));
  // The extra G steps over channel 9's own gain, which stands in front of its delay.
  EXPECT_EQ(strBytes(str, 4 + 9 * (G + D) + G, D), strStoreOf(c.m_cDelay[9]));
  // The compressor closes an input's part, behind nine filters and two DEQs.
  EXPECT_EQ(strBytes(str, ulInputs + 6 * ulInput + 9 * F + 2 * E, C), strStoreOf(c.m_cCompressor[6]));
  EXPECT_EQ(strBytes(str, ulInputs + 7 * ulInput + 9 * F + E, E), strStoreOf(c.m_cInputDEQ[7][1]));
  EXPECT_EQ(strBytes(str, ulOutputs + 7 * ulOutput + 15 * F, F), strStoreOf(c.m_cOutputPEQ[7][15]));
  EXPECT_EQ(strBytes(str, ulOutputs + 3 * ulOutput + 18 * F, G), strStoreOf(c.m_cBandGain[3]));
  // The crosspoints are stored by output although the array is indexed [input][output]: element
  // [2][5] lies in output 5's part, two gains into the local row.
  EXPECT_EQ(strBytes(str, ulOutputs + 5 * ulOutput + 18 * F + G + L + 2 * G, G),
            strStoreOf(c.m_cLocalMatrixGain[2][5]));
  // The network row follows the eight local gains, so input 7 is at position 8 + 7 = 15, the last
  // object of the whole block.
  EXPECT_EQ(strBytes(str, ulOutputs + 7 * ulOutput + 18 * F + G + L + 15 * G, G),
            strStoreOf(c.m_cNetworkMatrixGain[7][7]));
  CCorvelProcObjs cBack;
  ASSERT_TRUE(bLoadInto(cBack, str));
  EXPECT_EQ(strStoreOf(cBack), str);
  // The level of 42 set above did not travel, so the fresh block keeps its 0.
  EXPECT_EQ(cBack.m_cLevelMeter[3].m_lLevel, 0);
  std::string strOther = str;
  strOther[0] = 2;
  EXPECT_FALSE(bLoadInto(cBack, strOther));
  // One missing byte at the very end is enough for the load to fail.
  EXPECT_FALSE(bLoadInto(cBack, str.substr(0, str.size() - 1)));
}

TEST(CorvelRecordsTest, ClearLocksAndLockedOutputs) {
  CCorvelProcObjs c;
  // A fresh block has no output locked, so a true result below comes from the one lock the case
  // sets.
  EXPECT_FALSE(c.bAnyOutputLocked());
  struct SCase {
    const char* pchName;
    std::function<void(CCorvelProcObjs&)> fnLock;
    // Expected from bAnyOutputLocked(). Channels 8 to 15 of the gains and delays are outputs;
    // locks on inputs and on crosspoints do not count.
    bool bOutputLocked;
    // Whether vClearLocks() brings the block back to its unlocked bytes. It does not for network
    // crosspoints and band gains, whose locks it leaves in place.
    bool bCleared;
  } const asCases[] = {
      {"input gain", [](CCorvelProcObjs& o) { o.m_cGain[2].m_ucLock = 0x80; }, false, true},
      {"input DEQ bytes", [](CCorvelProcObjs& o) { o.m_cInputDEQ[1][1].m_ucThirdByte = 1; }, false, true},
      {"compressor flags", [](CCorvelProcObjs& o) { o.m_cCompressor[4].m_ulFlags = 3; }, false, true},
      {"output gain", [](CCorvelProcObjs& o) { o.m_cGain[12].m_ucLock = 1; }, true, true},
      {"output delay", [](CCorvelProcObjs& o) { o.m_cDelay[15].m_ucLock = 1; }, true, true},
      {"output PEQ band", [](CCorvelProcObjs& o) { o.m_cOutputPEQ[3][15].m_ucLock = 1; }, true, true},
      {"output LPF", [](CCorvelProcObjs& o) { o.m_cOutputLPF[7].m_ucLock = 1; }, true, true},
      {"limiter", [](CCorvelProcObjs& o) { o.m_cLimiter[0].m_ucLock = 1; }, true, true},
      {"local crosspoint", [](CCorvelProcObjs& o) { o.m_cLocalMatrixGain[7][2].m_ucLock = 1; }, false, true},
      {"network crosspoint (kept)", [](CCorvelProcObjs& o) { o.m_cNetworkMatrixGain[7][2].m_ucLock = 1; }, false,
       false},
      {"band gain (kept)", [](CCorvelProcObjs& o) { o.m_cBandGain[2].m_ucLock = 1; }, false, false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CCorvelProcObjs o;
    // Taken from the same object before the lock is set, as the image to get back to.
    const std::string strClean = strStoreOf(o);
    s.fnLock(o);
    EXPECT_EQ(o.bAnyOutputLocked(), s.bOutputLocked);
    o.vClearLocks();
    // Compared through the archive, so every stored byte must be back, not just the lock. The two
    // kept cases also prove that their lock is part of the stored record.
    EXPECT_EQ(strStoreOf(o) == strClean, s.bCleared);
  }
}

// --- the device's records ---

class CorvelDeviceRecordTest : public CCorvelDeviceFixture {};

TEST_F(CorvelDeviceRecordTest, SystemFileRecordKeepsSlotsOneToThirty) {
  CCorvelDevice& d = *m_pcDevice;
  // The indices count from 0, so slot 30 is the 31st preset and lies just outside the 30 the file
  // keeps; it is marked used to show that it is dropped.
  d.m_ucPresetUsed[2] = d.m_ucPresetUsed[16] = d.m_ucPresetUsed[30] = 1;
  d.m_sMemoryInfo[2].vSetName("Three");
  d.m_cPresetProcObjs[16].m_cDelay[4].m_ulDelay = 4444;
  d.m_cProcObjs.m_cGain[9].m_lGain = -600;
  d.m_sCurrentMemoryInfo.ucRoutingMode = 2;
  // The record carries the MAC address the device is bound to.
  const UCHAR aucMAC[6] = {0x00, 0x1B, 0x2C, 0x01, 0x02, 0x03};
  d.vSetMACAddress(CXPMACAddress(aucMAC));
  const std::string strRecord = strModel();
  EXPECT_EQ(std::memcmp(d.m_sDeviceInfo.ucMACAddress, aucMAC, 6), 0);
  // Behind the base record: version, information, block, header, count 2,
  // then slot 2 and slot 16 with their header and block.
  std::string strBase = strStoreRecord([&d](CXPArchive* pc) { d.CDevice::vXPSerialise(pc); });
  // The qualified call bypasses the override and stores the base class part alone, which tells
  // where the Corvel part begins.
  size_t ulAt = strBase.size();
  EXPECT_EQ(strRecord.substr(0, ulAt), strBase);
  EXPECT_EQ(strRecord.substr(ulAt, 4), strHex("01 00 00 00"));
  ulAt += 4;
  EXPECT_EQ(strRecord.substr(ulAt, 136), strStoreOf(d.m_sDeviceInfo));
  ulAt += 136;
  // The block's size is measured once and reused for the offsets of the preset slots, since each
  // slot holds a block of the same kind.
  const size_t ulBlock = strStoreOf(d.m_cProcObjs).size();
  EXPECT_EQ(strRecord.substr(ulAt, ulBlock), strStoreOf(d.m_cProcObjs));
  ulAt += ulBlock;
  EXPECT_EQ(strRecord.substr(ulAt, 516), strStoreOf(d.m_sCurrentMemoryInfo));
  ulAt += 516;
  // Two words: the count of 2, then the index of the first slot, which also happens to be 2.
  EXPECT_EQ(strRecord.substr(ulAt, 8), strHex("02 00 00 00 02 00 00 00"));
  // Moves over the count only, so that ulAt stands on the first slot's index and both lines below
  // can work in whole slot entries.
  ulAt += 4;
  // A slot entry is its index (4), its header (516) and its block. One entry further on stands the
  // second index, 16, which is 10 in hex.
  EXPECT_EQ(strRecord.substr(ulAt + 4 + 516 + ulBlock, 4), strHex("10 00 00 00"));
  EXPECT_EQ(strRecord.size(), ulAt + 2 * (4 + 516 + ulBlock));

  // Loaded into a new device: the slots, the settings and the unit's MAC.
  CCorvelDevice cNew(m_pcCore.get(), 501, 99, "", CXPMACAddress());
  ASSERT_TRUE(bLoadInto(cNew, strRecord));
  EXPECT_EQ(cNew.m_ucPresetUsed[2], 1);
  EXPECT_EQ(cNew.m_ucPresetUsed[16], 1);
  // Slot 30 was marked used in the source device but is not in the record, so it arrives unused.
  EXPECT_EQ(cNew.m_ucPresetUsed[30], 0);
  EXPECT_EQ(cNew.m_sMemoryInfo[2].strGetName(), "Three");
  EXPECT_EQ(cNew.m_cPresetProcObjs[16].m_cDelay[4].m_ulDelay, 4444u);
  EXPECT_EQ(cNew.m_cProcObjs.m_cGain[9].m_lGain, -600);
  EXPECT_EQ(cNew.cGetMACAddress(), CXPMACAddress(aucMAC));
  // Storing the loaded device again gives the same bytes, which covers all the fields not checked
  // one by one.
  EXPECT_EQ(strStoreOf(cNew), strRecord);
}

TEST_F(CorvelDeviceRecordTest, ASystemFileWithCorvelDevicesSavesAndReloadsEqual) {
  auto* pcSecond = dynamic_cast<CCorvelDevice*>(m_pcCore->pcCreateAndAddDevice(521, ""));
  ASSERT_TRUE(pcSecond);
  m_pcDevice->m_cProcObjs.m_cNetworkMatrixGain[4][4].m_lGain = -250;
  m_pcDevice->m_ucPresetUsed[29] = 1;
  m_pcDevice->m_ucPresetUsed[57] = 1;
  pcSecond->m_sCurrentMemoryInfo.vSetChannelName(12, "Fill");
  pcSecond->m_sDeviceInfo.ucReserved124[9] = 0x42;  // carried by files only
  // Taken before saving, as the expected state after the reload. Slot 57 does not upset the
  // comparison, because the record never contains it.
  const std::string strFirst = strStoreOf(*m_pcDevice), strSecond = strStoreOf(*pcSecond);
  const std::wstring strPath = m_cPlatform.cGetTempDir().wstrFile("corvel.r5t");
  ASSERT_TRUE(m_pcCore->bSaveFile(strPath));
  ASSERT_TRUE(m_pcCore->bOpenFile(strPath));
  m_cPlatform.ulDrain();
  ASSERT_EQ(m_pcCore->ulGetNumDevices(), 2u);
  // The devices are fetched from the core again after the file is opened; the pointers from before
  // must not be used for the checks.
  auto* pcFirst = dynamic_cast<CCorvelDevice*>(m_pcCore->pcGetDevice(0));
  auto* pcOther = dynamic_cast<CCorvelDevice*>(m_pcCore->pcGetDevice(1));
  ASSERT_TRUE(pcFirst && pcOther);
  EXPECT_TRUE(strStoreOf(*pcFirst) == strFirst);
  EXPECT_TRUE(strStoreOf(*pcOther) == strSecond);
  EXPECT_EQ(pcOther->ulGetDeviceType(), 521u);
  EXPECT_EQ(pcFirst->m_ucPresetUsed[29], 1);
  EXPECT_EQ(pcFirst->m_ucPresetUsed[57], 0);  // the file keeps slots 1-30
  // The fixture's pointer refers to the device from before the reload, so it is cleared and cannot
  // be used after this point.
  m_pcDevice = nullptr;
}

TEST_F(CorvelDeviceRecordTest, SystemFileRecordFailures) {
  const std::string strRecord = strModel();
  // The length of the base part is also the offset of the Corvel version word, which the first
  // case overwrites.
  const size_t ulBase = strStoreRecord([this](CXPArchive* pc) { m_pcDevice->CDevice::vXPSerialise(pc); }).size();
  // No preset: count 0 and nothing behind it.
  EXPECT_EQ(strRecord.substr(strRecord.size() - 4), strHex("00 00 00 00"));
  struct SCase {
    const char* pchName;
    std::string strRecord;
  };
  std::string strVersion = strRecord;
  strVersion[ulBase] = 2;
  // Replaces the closing count of 0 with a count of 1 and the slot index 0x64, which is 100 and
  // one past the last index, 99.
  std::string strSlot = strRecord.substr(0, strRecord.size() - 4) + strHex("01 00 00 00 64 00 00 00");
  // A count of 0x65, which is 101 and more than the 100 slots there are.
  std::string strCount = strRecord.substr(0, strRecord.size() - 4) + strHex("65 00 00 00");
  const SCase asCases[] = {{"record version 2", strVersion},
                           {"slot index 100", strSlot + strStoreOf(m_pcDevice->m_sCurrentMemoryInfo)},
                           {"count 101", strCount},
                           {"cut short", strRecord.substr(0, strRecord.size() - 1)}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    // A new device for each case, so nothing a failed load may have left behind reaches the next
    // one.
    CCorvelDevice cNew(m_pcCore.get(), 501, 99, "", CXPMACAddress());
    EXPECT_FALSE(bLoadInto(cNew, c.strRecord));
  }
}

TEST_F(CorvelDeviceRecordTest, SnapshotBlockAndRecall) {
  CCorvelDevice& d = *m_pcDevice;
  d.m_sCurrentMemoryInfo.vSetName("Snap");
  d.m_cProcObjs.m_cDelay[3].m_ulDelay = 1500;
  // The caller owns the returned snapshot; the smart pointer frees it at the end of the test.
  std::unique_ptr<CDeviceSnapshotData> pcSnap(d.pcCreateSnapshotData());
  ASSERT_TRUE(pcSnap);
  EXPECT_TRUE(pcSnap->bIsValid());
  EXPECT_EQ(pcSnap->ulGetDeviceID(), d.ulGetDeviceID());
  // An archive image: its version, 1, the header, the block, one zero byte.
  const std::string strWant = strHex("02 00 00 00 01 00 00 00") + strStoreOf(d.m_sCurrentMemoryInfo) +
                              strStoreOf(d.m_cProcObjs) + std::string(1, '\0');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pcSnap->pucGetData()), pcSnap->lGetLength()), strWant);

  // Changed, then recalled: the same header and block come back, the
  // current settings and header are queued, no preset is current.
  d.m_sCurrentMemoryInfo.vSetName("Other");
  d.m_cProcObjs.m_cDelay[3].m_ulDelay = 0;
  d.m_sDeviceInfo.ucCurrentPreset = 4;
  // The bypass state is not part of the snapshot image, so the recall has to reset it itself; it
  // would otherwise describe settings that are gone.
  d.m_bBypassAllEQ[2] = true;
  d.m_ulBypassAllEQBands[2] = 5;
  d.vRecallSnapshot(pcSnap.get());
  EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetName(), "Snap");
  EXPECT_EQ(d.m_cProcObjs.m_cDelay[3].m_ulDelay, 1500u);
  EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 0);
  EXPECT_FALSE(d.m_bBypassAllEQ[2]);
  EXPECT_EQ(d.m_ulBypassAllEQBands[2], 0u);
  // The order counts as well as the number: one 125 first, then seven times 126.
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{125, 126, 126, 126, 126, 126, 126, 126}));

  // A block of another version or cut short is not applied.
  for (size_t ulCut : {strWant.size() - 40, size_t{9}}) {
    std::string strBad = strWant.substr(0, ulCut);
    CDeviceSnapshotData cBad(d.ulGetDeviceID(), strBad.data(), static_cast<LONG32>(strBad.size()));
    // A value that differs from the snapshot's 1500. As delay 3 lies far ahead of the longer cut,
    // it survives only if nothing is applied before the whole block has been read.
    d.m_cProcObjs.m_cDelay[3].m_ulDelay = 9;
    d.vRecallSnapshot(&cBad);
    EXPECT_EQ(d.m_cProcObjs.m_cDelay[3].m_ulDelay, 9u);
  }
  std::string strVersion = strWant;
  // Byte 4 is the low byte of the second word, the block's own version; the archive version in
  // front of it stays valid.
  strVersion[4] = 2;
  CDeviceSnapshotData cVersion(d.ulGetDeviceID(), strVersion.data(), static_cast<LONG32>(strVersion.size()));
  d.vRecallSnapshot(&cVersion);
  // Still the 9 from the last pass of the loop above.
  EXPECT_EQ(d.m_cProcObjs.m_cDelay[3].m_ulDelay, 9u);
}

}  // namespace
}  // namespace vantor_test
