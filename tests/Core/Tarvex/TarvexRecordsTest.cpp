// The Tarvex records against their byte layouts: the device information on
// the wire and in archives, the 512-byte header, the calibration record and
// the settings block's archive record.
#include <cstring>
#include <functional>

#include "TarvexDeviceFixture.h"

namespace vantor_test {
namespace {

// Checks the Tarvex records byte by byte. A record is filled with telling values, the expected
// wire image is built by hand at fixed offsets, and vWrite and vRead are compared with it. The
// archive image is then cut from that wire image, with a version word in front and some bytes
// dropped or reordered. For the settings block the offsets are computed from the sizes
// ulRecordSize measures on stored objects. The last tests turn to that block's defaults, range
// test and locks.
template <class T>
size_t ulRecordSize(const T& t) {
  T c = t;
  return strStoreOf(c).size();
}

// An information record with a distinct value in every field.
TarvexDeviceInfo sSampleInfo() {
  TarvexDeviceInfo s;
  // The expected image has zeros after these seven letters, so a new record has to start with a
  // cleared name.
  s.vSetDeviceName("Balcony");
  s.ucReserved50[0] = 0xA1;
  s.ucReserved50[1] = 0xA2;
  // The field holds eight bytes, two more than a MAC address; the last two differ from the rest so
  // that their loss would show.
  const UCHAR aucMAC[8] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x77, 0x88};
  std::memcpy(s.ucMACAddress, aucMAC, 8);
  s.ulFirmwareVersion = 10203004;
  s.ulSampleRate = 48000;
  s.ulSecondRate = 44100;
  s.ulGlobalMute = 1;
  s.ulLockCode = 0x00021234;
  s.ulRestrictionFlags = 0x0001FFFF;
  s.ucSpare84 = 0x11;
  s.ucAESSetup = 0x22;
  s.ucSpare86 = 0x33;
  s.ucCurrentPreset = 0x85;
  // Running values make a shifted or swapped byte visible, which a constant fill would hide.
  for (ULONG32 n = 0; n < 4; ++n) s.ucDeviceOptions[n] = static_cast<UCHAR>(0xC0 + n);
  for (ULONG32 n = 0; n < 38; ++n) s.ucReserved92[n] = static_cast<UCHAR>(0x40 + n);
  s.ucReserved130[0] = 0xF1;
  s.ucReserved130[1] = 0xF2;
  return s;
}

TEST(TarvexRecordsTest, DeviceInformationOnTheWireAndInTheArchive) {
  TarvexDeviceInfo s = sSampleInfo();
  std::string strWire(132, '\0');
  std::memcpy(&strWire[0], "Balcony", 7);
  std::memcpy(&strWire[50], strHex("A1 A2").data(), 2);
  std::memcpy(&strWire[52], strHex("00 1B 2C 3D 4E 5F 77 88").data(), 8);
  vPutWord(strWire, 60, 10203004);
  vPutWord(strWire, 64, 48000);
  vPutWord(strWire, 68, 44100);
  vPutWord(strWire, 72, 1);
  vPutWord(strWire, 76, 0x00021234);
  vPutWord(strWire, 80, 0x0001FFFF);
  // Bytes 84-87 are the four single fields, 88-91 the four device options.
  std::memcpy(&strWire[84], strHex("11 22 33 85 C0 C1 C2 C3").data(), 8);
  for (ULONG32 n = 0; n < 38; ++n) strWire[92 + n] = static_cast<char>(0x40 + n);
  std::memcpy(&strWire[130], strHex("F1 F2").data(), 2);
  UCHAR auc[132];
  s.vWrite(auc);
  EXPECT_EQ(strToHex(std::string(reinterpret_cast<char*>(auc), 132)), strToHex(strWire));
  TarvexDeviceInfo sBack;
  sBack.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  // Comparing memory and not single fields takes in the reserved bytes as well.
  EXPECT_EQ(std::memcmp(&sBack, &s, sizeof(s)), 0);

  // The archive: version, the 50 name bytes (not the padding at 50-51), the
  // eight words from 52, the bytes 84-87, the options, the 38 bytes at 92
  // (not the wire's last two): 132.
  const std::string strRecord = strStoreOf(s);
  // 4 + 50 + 78 = 132. The version word takes the room of the two dropped pairs, so the record is
  // as long as the wire image but laid out differently.
  const std::string strWant = strHex("01 00 00 00") + strWire.substr(0, 50) + strWire.substr(52, 78);
  ASSERT_EQ(strRecord.size(), 132u);
  EXPECT_EQ(strToHex(strRecord), strToHex(strWant));
  TarvexDeviceInfo sLoaded;
  ASSERT_TRUE(bLoadInto(sLoaded, strRecord));
  // The loaded record is stored again and not compared in memory, because the bytes at 50-51 and
  // 130-131 are not in the archive and cannot come back.
  EXPECT_EQ(strStoreOf(sLoaded), strRecord);
  EXPECT_EQ(std::memcmp(sLoaded.ucMACAddress, s.ucMACAddress, 8), 0);
  // Another version, or any cut, fails and leaves the record.
  std::string strOther = strRecord;
  // The version is stored low byte first, so this makes it 2.
  strOther[0] = 2;
  TarvexDeviceInfo sKept;
  EXPECT_FALSE(bLoadInto(sKept, strOther));
  vExpectEveryCutFails(strRecord, sKept, true);
}

TEST(TarvexRecordsTest, NamesFromTheUnitStayInsideTheirFields) {
  // No zero byte anywhere, so a name ends only if reading ends it: the 50-byte field keeps 49
  // letters, the 64-byte one 63 and the 12-byte ones 11.
  std::string strWire(132, 'N');
  TarvexDeviceInfo s;
  s.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(s.strGetDeviceName(), std::string(49, 'N'));
  std::string strHeader(512, 'h');
  TarvexDeviceMemoryInfo sHeader;
  sHeader.vRead(reinterpret_cast<const UCHAR*>(strHeader.data()));
  EXPECT_EQ(sHeader.strGetName(), std::string(63, 'h'));
  EXPECT_EQ(sHeader.strGetChannelName(15), std::string(11, 'h'));
  // The setters cut in the same way: "A very long" is just the 11 characters that fit before the
  // closing zero.
  sHeader.vSetName(std::string(80, 'x'));
  sHeader.vSetChannelName(3, "A very long channel name");
  EXPECT_EQ(sHeader.strGetName(), std::string(63, 'x'));
  EXPECT_EQ(sHeader.strGetChannelName(3), "A very long");
  EXPECT_EQ(sHeader.strGetChannelName(16), "");
}

// The low seven bits are the preset and 0x80 is left out: 0xE4 is 0x80 + 100 and gives 100. 0x65
// is 101, past the last preset, and gives 0, as 0xFF does with 127.
TEST(TarvexRecordsTest, CurrentPresetByte) {
  struct SCase {
    UCHAR uc;
    ULONG32 ulPreset;
  } const asCases[] = {{0x00, 0}, {0x05, 5}, {0x85, 5}, {0x64, 100}, {0xE4, 100}, {0x65, 0}, {0xFF, 0}};
  for (const SCase& c : asCases) {
    TarvexDeviceInfo s;
    s.ucCurrentPreset = c.uc;
    EXPECT_EQ(s.ulGetCurrentPreset(), c.ulPreset) << static_cast<int>(c.uc);
  }
}

TEST(TarvexRecordsTest, HeaderOnTheWireAndInTheArchive) {
  TarvexDeviceMemoryInfo s;
  s.vSetName("Evening");
  for (ULONG32 n = 0; n < 16; ++n) s.vSetChannelName(n, "Out" + std::to_string(n));
  s.ulSampleRate = 48000;
  s.ulReserved1 = 0x260;
  s.ulRecallFlags = 0x15;
  s.ulReserved2 = 0x268;
  s.ucMemVersion = 7;
  s.ucRoutingMode = 3;
  s.ucReserved274[0] = 0xAA;
  s.ucReserved274[1] = 0xBB;
  // A different base for each table and a running low part show both a mixed-up table and a
  // mixed-up output.
  for (ULONG32 n = 0; n < 16; ++n) {
    s.ulLinkMasks[n] = 0x1000 + n;
    s.ulLinkMasks2[n] = 0x2000 + n;
    s.ulLinkMasks3[n] = 0x3000 + n;
  }
  s.ucReserved468[0] = 0x01;
  s.ucReserved468[43] = 0xFE;
  std::string strWire(512, '\0');
  std::memcpy(&strWire[0], "Evening", 7);
  for (ULONG32 n = 0; n < 16; ++n) {
    const std::string strName = "Out" + std::to_string(n);
    // Sixteen fields of 12 bytes from 64 on, so the last starts at 244 and ends right before the
    // sample rate at 256.
    std::memcpy(&strWire[64 + 12 * n], strName.data(), strName.size());
  }
  vPutWord(strWire, 256, 48000);
  vPutWord(strWire, 260, 0x260);
  vPutWord(strWire, 264, 0x15);
  vPutWord(strWire, 268, 0x268);
  std::memcpy(&strWire[272], strHex("07 03 AA BB").data(), 4);
  // On the wire the masks are three tables of 64 bytes, one after the other: 276-339, 340-403 and
  // 404-467.
  for (ULONG32 n = 0; n < 16; ++n) {
    vPutWord(strWire, 276 + 4 * n, 0x1000 + n);
    vPutWord(strWire, 340 + 4 * n, 0x2000 + n);
    vPutWord(strWire, 404 + 4 * n, 0x3000 + n);
  }
  // The first and the last of the 44 reserved bytes, which pin both ends of the run up to 511.
  strWire[468] = 0x01;
  strWire[511] = static_cast<char>(0xFE);
  UCHAR auc[512];
  s.vWrite(auc);
  EXPECT_EQ(strToHex(std::string(reinterpret_cast<char*>(auc), 512)), strToHex(strWire));
  TarvexDeviceMemoryInfo sBack;
  sBack.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(std::memcmp(&sBack, &s, sizeof(s)), 0);

  // The archive: the three masks of each output together, output 0 first.
  std::string strMasks;
  for (ULONG32 n = 0; n < 16; ++n)
    strMasks += strWire.substr(276 + 4 * n, 4) + strWire.substr(340 + 4 * n, 4) + strWire.substr(404 + 4 * n, 4);
  // 4 + 276 + 192 + 44 = 516. Only the masks change their order; no wire byte is left out.
  const std::string strWant = strHex("01 00 00 00") + strWire.substr(0, 276) + strMasks + strWire.substr(468, 44);
  const std::string strRecord = strStoreOf(s);
  ASSERT_EQ(strRecord.size(), 516u);
  // Offset 280 is the version word plus the 276 bytes before the masks. Output 0 has 0x1000,
  // 0x2000 and 0x3000 there, low byte first.
  EXPECT_EQ(strRecord.substr(280, 12), strHex("00 10 00 00 00 20 00 00 00 30 00 00"));
  EXPECT_EQ(strToHex(strRecord), strToHex(strWant));
  TarvexDeviceMemoryInfo sLoaded;
  ASSERT_TRUE(bLoadInto(sLoaded, strRecord));
  // Memory can be compared here, unlike for the device information, since the archive keeps every
  // field of the header.
  EXPECT_EQ(std::memcmp(&sLoaded, &s, sizeof(s)), 0);
  std::string strOther = strRecord;
  strOther[0] = 0;
  EXPECT_FALSE(bLoadInto(sLoaded, strOther));
  vExpectEveryCutFails(strRecord, sLoaded, true);
}

TEST(TarvexRecordsTest, CalibrationRecord) {
  std::string strWire;
  // 19 words make the 76 bytes: word 0 is ulCalWord, 1 to 16 the values, 17 the spare and 18 the
  // serial number.
  for (ULONG32 n = 0; n < 19; ++n) strWire += strWord(0x1000 + n);
  TarvexCalInfo s;
  s.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(s.ulCalWord, 0x1000u);
  EXPECT_EQ(s.lCalValues[0], 0x1001);
  EXPECT_EQ(s.lCalValues[15], 0x1010);
  EXPECT_EQ(s.ulSpare, 0x1011u);
  EXPECT_EQ(s.ulSerialNumber, 0x1012u);
  UCHAR auc[76];
  s.vWrite(auc);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(auc), 76), strWire);
}

// --- the settings block ---

TEST(TarvexRecordsTest, SettingsBlockArchiveOrderAndSize) {
  CTarvexProcObjs c;
  // Each object is changed at an index of its own, so a wrong stride or a wrong order within an
  // output moves it away from the offset checked below.
  c.m_cGain[15].m_lGain = -1234;
  c.m_cDelay[9].m_ulDelay = 777;
  c.m_cOutputPEQ[7][15].m_ulFrequency = 654321;
  c.m_cOutputLPF[2].m_ulFrequency = 1500000;
  c.m_cEQGain[3].m_lGain = -55;
  c.m_cLimiter[11].m_ulAttack = 1200;
  c.m_cNetworkInputGain[5].m_lGain = -700;
  c.m_cMatrixGain[2][5].m_lGain = -300;  // input 2 to output 5
  c.m_cOutputMeter[3].m_lLevel = 42;     // meters are not stored
  c.m_cSecondMeter[4].m_lLevel = 43;
  const size_t G = ulRecordSize(CGainObj()), D = ulRecordSize(CDelayObj()), F = ulRecordSize(CFilterObj()),
               L = ulRecordSize(CLimiterObj());
  // The head is the version and a gain and delay pair for each output. Then each output has 18
  // filters (16 bands and the two pass filters), EQ gain, limiter, network input gain and its 16
  // crosspoints.
  const size_t ulHead = 4 + 16 * (G + D), ulOutput = 18 * F + G + L + G + 16 * G;
  const std::string str = strStoreOf(c);
  // The fixed number is needed beside the formula: the formula follows a change in an object's own
  // record, which would still alter the archive.
  ASSERT_EQ(str.size(), 12484u);
  ASSERT_EQ(str.size(), ulHead + 16 * ulOutput);
  EXPECT_EQ(str.substr(0, 4), strHex("01 00 00 00"));
  EXPECT_EQ(str.substr(4 + 15 * (G + D), G), strStoreOf(c.m_cGain[15]));
  EXPECT_EQ(str.substr(4 + 9 * (G + D) + G, D), strStoreOf(c.m_cDelay[9]));
  EXPECT_EQ(str.substr(ulHead + 7 * ulOutput + 15 * F, F), strStoreOf(c.m_cOutputPEQ[7][15]));
  EXPECT_EQ(str.substr(ulHead + 2 * ulOutput + 17 * F, F), strStoreOf(c.m_cOutputLPF[2]));
  EXPECT_EQ(str.substr(ulHead + 3 * ulOutput + 18 * F, G), strStoreOf(c.m_cEQGain[3]));
  EXPECT_EQ(str.substr(ulHead + 11 * ulOutput + 18 * F + G, L), strStoreOf(c.m_cLimiter[11]));
  EXPECT_EQ(str.substr(ulHead + 5 * ulOutput + 18 * F + G + L, G), strStoreOf(c.m_cNetworkInputGain[5]));
  // Crosspoints are stored under their output although the model puts the input first: [2][5] is
  // in output 5's part, after the crosspoints of inputs 0 and 1.
  EXPECT_EQ(str.substr(ulHead + 5 * ulOutput + 18 * F + G + L + G + 2 * G, G), strStoreOf(c.m_cMatrixGain[2][5]));

  // A reload reproduces every stored value and keeps the loader's meters.
  CTarvexProcObjs cBack;
  // These differ from the 42 and 43 of the stored block, so a load that touched the meters would
  // show.
  cBack.m_cOutputMeter[3].m_lLevel = -900;
  cBack.m_cSecondMeter[4].m_lLevel = -901;
  ASSERT_TRUE(bLoadInto(cBack, str));
  EXPECT_EQ(strStoreOf(cBack), str);
  EXPECT_EQ(cBack.m_cOutputMeter[3].m_lLevel, -900);
  EXPECT_EQ(cBack.m_cSecondMeter[4].m_lLevel, -901);
  // Version 0 or 2 fails before any object is read.
  for (char chVersion : {'\0', '\2'}) {
    std::string strOther = str;
    strOther[0] = chVersion;
    CTarvexProcObjs cKept;
    const std::string strKept = strStoreOf(cKept);
    EXPECT_FALSE(bLoadInto(cKept, strOther));
    EXPECT_EQ(strStoreOf(cKept), strKept);
  }
  // One byte short is enough to fail; only the result is checked, not what cBack holds afterwards.
  EXPECT_FALSE(bLoadInto(cBack, str.substr(0, str.size() - 1)));
}

TEST(TarvexRecordsTest, NewBlockPassesEveryInputToEveryOutput) {
  const CTarvexProcObjs c;
  for (ULONG32 i = 0; i < 16; ++i)
    for (ULONG32 n = 0; n < 16; ++n) {
      // ASSERT stops at the first wrong crosspoint, so a broken default does not print hundreds of
      // failures.
      ASSERT_EQ(c.m_cMatrixGain[i][n].m_lGain, 0);
      ASSERT_EQ(c.m_cMatrixGain[i][n].m_ucFlags, 0);
    }
  // The range test below relies on this: it starts from a new block, so one broken field alone
  // decides the result.
  EXPECT_TRUE(c.bIsValid());
}

// A true bIsValid says nothing about crosspoints, EQ gains or network input gains: 100000 fails as
// an output gain but passes in those three.
TEST(TarvexRecordsTest, RangeTestCoversTheOutputObjectsOnly) {
  struct SCase {
    const char* pchName;
    std::function<void(CTarvexProcObjs&)> fnBreak;
    bool bValid;
  } const asCases[] = {
      {"PEQ band", [](CTarvexProcObjs& o) { o.m_cOutputPEQ[9][12].m_ulQ = 0; }, false},
      {"HPF", [](CTarvexProcObjs& o) { o.m_cOutputHPF[15].m_ulType = 999; }, false},
      {"LPF", [](CTarvexProcObjs& o) { o.m_cOutputLPF[0].m_ulFrequency = 0; }, false},
      {"output gain", [](CTarvexProcObjs& o) { o.m_cGain[4].m_lGain = 100000; }, false},
      {"delay", [](CTarvexProcObjs& o) { o.m_cDelay[6].m_ulDelay = 0xFFFFFFFF; }, false},
      {"limiter", [](CTarvexProcObjs& o) { o.m_cLimiter[1].m_ulAttack = 0xFFFFFFFF; }, false},
      {"crosspoint", [](CTarvexProcObjs& o) { o.m_cMatrixGain[3][7].m_lGain = 100000; }, true},
      {"EQ gain", [](CTarvexProcObjs& o) { o.m_cEQGain[2].m_lGain = 100000; }, true},
      {"network input gain", [](CTarvexProcObjs& o) { o.m_cNetworkInputGain[2].m_lGain = 100000; }, true},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    // A fresh block for each row, so that no earlier broken value carries over.
    CTarvexProcObjs o;
    s.fnBreak(o);
    EXPECT_EQ(o.bIsValid(), s.bValid);
  }
}

TEST(TarvexRecordsTest, ClearLocksAndLockedOutputs) {
  struct SCase {
    const char* pchName;
    std::function<void(CTarvexProcObjs&)> fnLock;
    bool bOutputLocked;
    bool bCleared;
  } const asCases[] = {
      {"output gain", [](CTarvexProcObjs& o) { o.m_cGain[12].m_ucLock = 1; }, true, true},
      {"delay", [](CTarvexProcObjs& o) { o.m_cDelay[15].m_ucLock = 1; }, true, true},
      {"PEQ band", [](CTarvexProcObjs& o) { o.m_cOutputPEQ[3][15].m_ucLock = 1; }, true, true},
      {"HPF", [](CTarvexProcObjs& o) { o.m_cOutputHPF[9].m_ucLock = 1; }, true, true},
      {"LPF", [](CTarvexProcObjs& o) { o.m_cOutputLPF[7].m_ucLock = 1; }, true, true},
      {"limiter", [](CTarvexProcObjs& o) { o.m_cLimiter[0].m_ucLock = 0x81; }, true, true},
      {"crosspoint (kept)", [](CTarvexProcObjs& o) { o.m_cMatrixGain[7][2].m_ucLock = 1; }, false, false},
      {"EQ gain (kept)", [](CTarvexProcObjs& o) { o.m_cEQGain[2].m_ucLock = 1; }, false, false},
      {"network input gain (kept)", [](CTarvexProcObjs& o) { o.m_cNetworkInputGain[2].m_ucLock = 1; }, false,
       false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CTarvexProcObjs o;
    EXPECT_FALSE(o.bAnyOutputLocked());
    // The stored bytes include the locks, so comparing them later shows whether one is still set.
    const std::string strClean = strStoreOf(o);
    s.fnLock(o);
    EXPECT_EQ(o.bAnyOutputLocked(), s.bOutputLocked);
    o.vClearLocks();
    // Equal bytes mean the whole lock byte went back to zero, for the limiter both bits of 0x81.
    // In the kept rows the bytes must still differ, as vClearLocks leaves the same objects alone
    // that bAnyOutputLocked does not count.
    EXPECT_EQ(strStoreOf(o) == strClean, s.bCleared);
  }
}

}  // namespace
}  // namespace vantor_test
