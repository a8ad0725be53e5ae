// The Brumo records against fixed bytes, the settings block's record, locks,
// validity and defaults, the type table, and the system-file record and
// snapshot block over the family's model.
#include <cstdio>
#include <cstring>
#include <memory>

#include "Core/Devices/Brumo/BrumoDeviceHelper.h"
#include "Core/Devices/DSPModelRecord.h"
#include "Core/XPArchive.h"
#include "support/RecordTestHelpers.h"

namespace vantor_test {
namespace {

// Copies exactly ul bytes, zeros included, so that raw buffers compare with the strings strHex
// builds.
std::string strBytes(const UCHAR* puc, size_t ul) { return std::string(reinterpret_cast<const char*>(puc), ul); }

// --- device information ---

TEST(BrumoRecords, DeviceInfoWireRecordAndAnUnterminatedName) {
  // All 50 bytes are used and no NUL follows, so a reader that looked for a terminator would run
  // into the fields behind the name.
  const std::string strName(50, 'N');  // a unit may fill the field to its last byte
  // The offsets on the right count from the start of the whole wire record, which is why they
  // begin at 50. The 34 bytes here complete the 84.
  const std::string strFields = strHex(
      "00 00"                    // 50: unused
      "00 1B 2C 3D 4E 5F 00 00"  // 52: MAC, two unused
      "7C AF 9B 00"              // 60: firmware 1.2.3.4
      "80 BB 00 00"              // 64: 48000 Hz
      "01 00 00 00"              // 68: global mute
      "E1 10 02 00"              // 72: PIN 4321, restricted panel
      "01 04 00 80"              // 76: lock options 0, 10, 31
      "11 03 40 85");            // 80: spare, AES pairs, spare, preset 5 modified
  const std::string strWire = strName + strFields;
  ASSERT_EQ(strWire.size(), 84u);
  BrumoDeviceInfo s;
  s.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(strFixedName(s.ucDeviceName, DSP_DEVICE_NAME_SIZE), strName);  // never read past the field
  EXPECT_EQ(s.ulFirmwareVersion, 1u * 10000000 + 2 * 100000 + 3 * 1000 + 4);
  // One word holds two things. 0x000210E1 splits into the PIN 0x10E1, which is 4321, and the flag
  // bit 0x20000 above it.
  EXPECT_EQ(s.ulLockCode & BRUMO_LOCK_PIN_MASK, 4321u);
  EXPECT_EQ(s.ulLockCode & ~BRUMO_LOCK_PIN_MASK, BRUMO_LOCK_RESTRICTED_PANEL);
  EXPECT_EQ(s.ucCurrentPreset, 0x85);
  UCHAR aucMAC[6];
  s.vGetMAC(aucMAC);
  // Only the first six of the eight MAC bytes come back, in wire order.
  EXPECT_EQ(strBytes(aucMAC, 6), strHex("00 1B 2C 3D 4E 5F"));
  UCHAR auc[84];
  s.vWrite(auc);
  EXPECT_EQ(strToHex(strBytes(auc, 84)), strToHex(strWire));

  // The archive record: version 1, the name bytes, the seven words (both MAC
  // words first), the four bytes.
  const std::string strRecord = strStoreOf(s);
  // The archive leaves out the two unused bytes after the name, hence substr(2). That gives 4 for
  // the version, 50 for the name, 28 for the seven words and 4 single bytes: 86 in all.
  EXPECT_EQ(strToHex(strRecord), strToHex(strHex("01 00 00 00") + strName + strFields.substr(2)));
  BrumoDeviceInfo sBack;
  ASSERT_TRUE(bLoadInto(sBack, strRecord));
  // Writing the loaded object again and comparing the bytes checks every archived field at once.
  EXPECT_EQ(strStoreOf(sBack), strRecord);
  // The body stays intact and only the version word changes, so the refusal can come from nothing
  // else. Version 1 is accepted; its neighbours 0 and 2 are not.
  EXPECT_FALSE(bLoadInto(sBack, strHex("02 00 00 00") + strRecord.substr(4)));
  EXPECT_FALSE(bLoadInto(sBack, strHex("00 00 00 00") + strRecord.substr(4)));
  BrumoDeviceInfo sOther;
  vExpectEveryCutFails(strRecord, sOther, true);
}

// --- preset header ---

std::string strSampleHeaderBytes() {
  // Builds a 256-byte header: 64 for the name, 12 x 12 for the channel names up to 208, then 48
  // bytes of words, flags, links and carried data. The carried ranges hold distinct values, so a
  // byte lost or moved in a round trip is noticed.
  std::string str = std::string("Stage") + std::string(59, '\0');  // 0: preset name
  str += std::string("Vox") + std::string(9, '\0');                // 64: channel 0
  str += std::string(10 * 12, '\0');                               // channels 1-10
  str += std::string("Sub") + std::string(9, '\0');                // channel 11
  str += strHex(
      "80 BB 00 00"                          // 208: 48000 Hz
      "44 33 22 11"                          // 212: reserved, carried
      "16 00 00 00"                          // 216: recall flags no inputs, no matrix, option 4
      "01 00 00 00"                          // 220: reserved, carried
      "05 07 AA BB"                          // 224: memory version, routing mode 7, two carried bytes
      "03 03 04 08 01 02 0C 0C 10 20 40 80"  // 228: links A+B, outputs 3+4
      "E0 E1 E2 E3 E4 E5 E6 E7 E8 E9 EA EB EC ED EE EF");  // 240: carried
  return str;
}

TEST(BrumoRecords, HeaderVersionsOnTheWireAndInTheArchive) {
  const std::string strWire = strSampleHeaderBytes();
  ASSERT_EQ(strWire.size(), 256u);
  BrumoDeviceMemoryInfo s;
  s.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(s.ucRoutingMode, 7);
  // Entry 6 is output 3, as the four inputs come first. 0x0C is bits 2 and 3, outputs 3 and 4.
  EXPECT_EQ(s.ucLinkMask[6], 0x0C);
  // 0x16 is bits 1, 2 and 4 together.
  EXPECT_EQ(s.ulRecallFlags, static_cast<ULONG32>(BRUMO_RECALL_NO_INPUTS | BRUMO_RECALL_NO_MATRIX | BRUMO_RECALL_OPTION_4));
  UCHAR auc[256];
  s.vWrite(auc);
  // Writing must give back the reserved words and tail bytes too, not just the fields with a
  // meaning here.
  EXPECT_EQ(strToHex(strBytes(auc, 256)), strToHex(strWire));

  const std::string strRecord = strStoreOf(s);
  EXPECT_EQ(strToHex(strRecord), strToHex(strHex("03 00 00 00") + strWire));  // version 3, the 256 bytes

  struct SCase {
    const char* pchName;
    std::string strRecord;
    bool bLoads;
    std::string strExpected;  // the header's wire bytes after the load
  };
  std::string strV1Expected = strWire;  // default links; the last 16 bytes stay as they were (0x55)
  // A version 1 record ends before the link masks, so the load has to supply them: each channel
  // linked only to itself, with inputs and outputs both counting from bit 0.
  std::memcpy(&strV1Expected[228], strHex("01 02 04 08 01 02 04 08 10 20 40 80").data(), 12);
  std::memset(&strV1Expected[240], 0x55, 16);
  std::string strUntouched(256, '\0');
  // For a refused version nothing of the record may reach the header. It keeps its constructed
  // state, which is zeros apart from the sample rate, plus the 0x55 fill.
  std::memset(&strUntouched[240], 0x55, 16);
  strUntouched.replace(208, 4, strHex("00 77 01 00"));  // the sentinel's 96000 Hz
  const SCase asCases[] = {
      {"version 3", strRecord, true, strWire},
      {"version 2 reads the same", strHex("02 00 00 00") + strWire, true, strWire},
      {"version 1 stops after byte 227", strHex("01 00 00 00") + strWire.substr(0, 228), true, strV1Expected},
      {"version 0", strHex("00 00 00 00") + strWire, false, strUntouched},
      {"version 4", strHex("04 00 00 00") + strWire, false, strUntouched},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    BrumoDeviceMemoryInfo sLoaded;
    // The fill tells bytes that were left alone from bytes that were zeroed, which a header full
    // of zeros could not show.
    std::memset(sLoaded.ucReserved5, 0x55, sizeof(sLoaded.ucReserved5));
    EXPECT_EQ(bLoadInto(sLoaded, c.strRecord), c.bLoads);
    sLoaded.vWrite(auc);
    // The buffer is compared after refused loads as well, so a load that failed but had already
    // changed the header would be caught.
    EXPECT_EQ(strToHex(strBytes(auc, 256)), strToHex(c.strExpected));
    if (c.bLoads) vExpectEveryCutFails(c.strRecord, sLoaded, true);
  }
}

TEST(BrumoRecords, CalibrationRecordOnTheWire) {
  // The trims are signed little-endian words: 9C FF FF FF is -100. The record is 4 for the flags,
  // 4 x 4 inputs, 8 x 4 outputs and two carried words, 60 bytes.
  const std::string strWire = strHex(
      "01 00 00 00"                                      // 0: flags
      "9C FF FF FF 00 00 00 00 64 00 00 00 C8 00 00 00"  // 4: input trims -100, 0, 100, 200
      "FF FF FF FF 01 00 00 00 02 00 00 00 03 00 00 00"  // 20: output trims -1, 1, 2, 3
      "04 00 00 00 05 00 00 00 06 00 00 00 07 00 00 00"  //     4, 5, 6, 7
      "AA 00 00 00 39 30 00 00");                        // 52, 56: carried words
  BrumoCalInfo s;
  s.vRead(reinterpret_cast<const UCHAR*>(strWire.data()));
  EXPECT_EQ(s.lInput[0], -100);
  EXPECT_EQ(s.lOutput[7], 7);
  UCHAR auc[60];
  s.vWrite(auc);
  EXPECT_EQ(strToHex(strBytes(auc, 60)), strToHex(strWire));
}

// --- settings block ---

// 4 + 12 x (gain 18 + delay 13) + 4 x (9 filters x 22 + 3 DEQ x 47 + compressor 28 + GEQ 118)
//   + 8 x (18 filters x 22 + limiter 29 + 4 crosspoints x 18)
constexpr size_t BLOCK_RECORD = 4 + 12 * 31 + 4 * 485 + 8 * 497;
// The version word and twelve gain and delay pairs end at 376, where input A's objects start.
constexpr size_t INPUTS_AT = 4 + 12 * 31;
// Four inputs of 485 bytes follow, so output 1 starts at 2316 and the whole block is 6292 bytes. A
// change to any object's record size has to be carried into these constants.
constexpr size_t OUTPUTS_AT = INPUTS_AT + 4 * 485;

TEST(BrumoSettingsBlock, RecordOrderAgainstFixedBytes) {
  CBrumoProcObjs c;
  // Only a few fields get values, each at a place whose offset can be worked out by hand. The
  // checks below then prove the order of the objects, which a round trip alone would not.
  c.m_cGain[0].m_lGain = -100;
  c.m_cGain[0].m_ucLock = 0x81;
  c.m_cDelay[0].m_ulDelay = 0x1234;
  c.m_cGEQ[0].m_alBandGain[0] = -300;
  c.m_cGEQ[0].m_ucSecondByte = 0x80;
  c.m_cMatrixGain[3][0].m_lGain = -1200;
  c.m_cLevelMeter[2].m_lLevel = -4000;  // meters are not archived
  const std::string strRecord = strStoreOf(c);
  ASSERT_EQ(strRecord.size(), BLOCK_RECORD);
  // 35 bytes are the version word, one gain of 18 and one delay of 13. Gain and delay alternate by
  // channel; the gains are not all written first.
  EXPECT_EQ(strToHex(strRecord.substr(0, 35)),
            strToHex(strHex("02 00 00 00"                                            // version 2
                            "01 00 00 00 9C FF FF FF 00 00 00 00 00 00 00 00 00 81"  // gain of channel 0
                            "01 00 00 00 34 12 00 00 00 00 00 00 00")));             // delay of channel 0
  // Input A: 8 PEQ bands, high-pass, 3 DEQ bands, compressor, then its GEQ.
  const size_t ulGEQ = INPUTS_AT + 9 * 22 + 3 * 47 + 28;
  // The GEQ's own version word comes first, then band 0: -300 is D4 FE FF FF.
  EXPECT_EQ(strToHex(strRecord.substr(ulGEQ, 8)), strToHex(strHex("01 00 00 00 D4 FE FF FF")));
  // The version word and 28 gains of 4 bytes take 116 bytes, so the last two bytes of the 118 are
  // at 116 and 117.
  EXPECT_EQ(strToHex(strRecord.substr(ulGEQ + 116, 2)), "00 80");  // bypass, lock byte
  // Output 1: 16 PEQ bands, high-pass, low-pass, limiter, then the crosspoints of inputs A-D.
  const size_t ulInputD = OUTPUTS_AT + 18 * 22 + 29 + 3 * 18;
  // The matrix is indexed input first, output second, but archived under its output. Input D's
  // crosspoint to output 1 is therefore the fourth of that output's 18-byte records, and -1200
  // reads 50 FB FF FF.
  EXPECT_EQ(strToHex(strRecord.substr(ulInputD, 8)), strToHex(strHex("01 00 00 00 50 FB FF FF")));

  CBrumoProcObjs cBack;
  ASSERT_TRUE(bLoadInto(cBack, strRecord));
  // Equal bytes stand for equal settings here, except for the meters, which the record does not
  // hold.
  EXPECT_EQ(strStoreOf(cBack), strRecord);
  EXPECT_EQ(cBack.m_cGain[0].m_ucLock, 0x81);  // version 2 keeps its locks
  EXPECT_EQ(cBack.m_cLevelMeter[2].m_lLevel, 0);
  vExpectEveryCutFails(strRecord, cBack, false);
}

TEST(BrumoSettingsBlock, VersionOneClearsEveryLockAndOthersFail) {
  CBrumoProcObjs c;
  // A lock goes into every kind of object, mostly at a high index, so that a loop that ends too
  // early leaves one behind.
  c.m_cGain[1].m_ucLock = 0x80;
  c.m_cDelay[9].m_ucLock = 0x80;
  c.m_cInputPEQ[2][7].m_ucLock = 0x90;
  c.m_cInputHPF[3].m_ucLock = 0x80;
  // A DEQ band keeps lock bits in two separate bytes, so both are set to show that both are
  // cleared.
  c.m_cInputDEQ[1][2].m_ucSecondByte = 0x01;
  c.m_cInputDEQ[1][2].m_ucThirdByte = 0x02;
  // The compressor has no lock byte of its own; this bit sits in its flags word.
  c.m_cCompressor[0].m_ulFlags = 0x80;
  c.m_cGEQ[3].m_ucSecondByte = 0x80;
  c.m_cOutputPEQ[7][15].m_ucLock = 0x80;
  c.m_cOutputHPF[0].m_ucLock = 0x10;
  c.m_cOutputLPF[4].m_ucLock = 0x80;
  c.m_cLimiter[6].m_ucLock = 0x80;
  c.m_cMatrixGain[2][5].m_ucLock = 0x80;
  // A value that is not a lock, to show that clearing leaves the settings themselves alone.
  c.m_cMatrixGain[2][5].m_lGain = -500;
  const std::string strRecord = strStoreOf(c);

  CBrumoProcObjs cOld;
  // Writing always gives version 2, so an older record is made by swapping the version word over
  // the same body. The load has to accept it and drop the locks it reads.
  ASSERT_TRUE(bLoadInto(cOld, strHex("01 00 00 00") + strRecord.substr(4)));
  EXPECT_EQ(cOld.m_cMatrixGain[2][5].m_lGain, -500);
  // The expected result comes from vClearLocks itself. The comparison with cPlain below is
  // therefore needed to show that vClearLocks really clears everything.
  CBrumoProcObjs cClear = c;
  cClear.vClearLocks();
  EXPECT_EQ(strStoreOf(cOld), strStoreOf(cClear));
  // Every lock above is gone: the cleared block matches one that never had them.
  CBrumoProcObjs cPlain;
  cPlain.m_cMatrixGain[2][5].m_lGain = -500;
  EXPECT_EQ(strStoreOf(cClear), strStoreOf(cPlain));

  for (const char* pchVersion : {"00 00 00 00", "03 00 00 00", "FF FF FF FF"}) {
    SCOPED_TRACE(pchVersion);
    // cOld is reused here, as only the return value matters.
    EXPECT_FALSE(bLoadInto(cOld, strHex(pchVersion) + strRecord.substr(4)));
  }
}

TEST(BrumoSettingsBlock, LockedSettingsCountOutputObjectsOnly) {
  struct SCase {
    const char* pchName;
    // The lambdas capture nothing, so they convert to plain function pointers and each row can
    // carry its own change.
    void (*fnLock)(CBrumoProcObjs&);
    bool bLocked;
  };
  // Gains and delays share one array for all twelve channels, so the boundary matters: index 3 is
  // the last input and does not count, index 4 is output 1 and does. The values 0x01 and 0x10 show
  // that other bits than 0x80 count as a lock too.
  const SCase asCases[] = {
      {"input gain", [](CBrumoProcObjs& c) { c.m_cGain[3].m_ucLock = 0x80; }, false},
      {"input PEQ", [](CBrumoProcObjs& c) { c.m_cInputPEQ[0][0].m_ucLock = 0x80; }, false},
      {"crosspoint", [](CBrumoProcObjs& c) { c.m_cMatrixGain[0][7].m_ucLock = 0x80; }, false},
      {"output 8 gain", [](CBrumoProcObjs& c) { c.m_cGain[11].m_ucLock = 0x01; }, true},
      {"output delay", [](CBrumoProcObjs& c) { c.m_cDelay[4].m_ucLock = 0x80; }, true},
      {"output 8 PEQ band 16", [](CBrumoProcObjs& c) { c.m_cOutputPEQ[7][15].m_ucLock = 0x80; }, true},
      {"high-pass", [](CBrumoProcObjs& c) { c.m_cOutputHPF[2].m_ucLock = 0x10; }, true},
      {"low-pass", [](CBrumoProcObjs& c) { c.m_cOutputLPF[5].m_ucLock = 0x80; }, true},
      {"limiter", [](CBrumoProcObjs& c) { c.m_cLimiter[1].m_ucLock = 0x80; }, true},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CBrumoProcObjs c;
    s.fnLock(c);
    EXPECT_EQ(c.bAnyLocked(), s.bLocked);
    c.vClearLocks();
    // After clearing, the answer is false for every row, including those where it was false
    // before.
    EXPECT_FALSE(c.bAnyLocked());
  }
}

TEST(BrumoSettingsBlock, ValidityTestsEveryObjectButCrosspointsAndMeters) {
  struct SCase {
    const char* pchName;
    void (*fnBreak)(CBrumoProcObjs&);
    bool bValid;
  };
  // Each row breaks one object, often the last of its array, so a check that stops one element
  // short fails its row. The crosspoint and the input gain get the same bad flag value, 4, yet
  // only the gain makes the block invalid.
  const SCase asCases[] = {
      {"as initialised", [](CBrumoProcObjs&) {}, true},
      {"crosspoint", [](CBrumoProcObjs& c) { c.m_cMatrixGain[3][7].m_ucFlags = 4; }, true},
      {"meter", [](CBrumoProcObjs& c) { c.m_cLevelMeter[0].m_lLevel = 999999; }, true},
      {"input gain", [](CBrumoProcObjs& c) { c.m_cGain[2].m_ucFlags = 4; }, false},
      {"input delay", [](CBrumoProcObjs& c) { c.m_cDelay[0].m_ulDelay = DELAYOBJ_MAX_DELAY + 1; }, false},
      {"compressor", [](CBrumoProcObjs& c) { c.m_cCompressor[3].m_ulRatio = 0; }, false},
      {"input high-pass", [](CBrumoProcObjs& c) { c.m_cInputHPF[1].m_ucBypass = 2; }, false},
      {"input PEQ band 8", [](CBrumoProcObjs& c) { c.m_cInputPEQ[3][7].m_ucBypass = 2; }, false},
      {"DEQ band 3", [](CBrumoProcObjs& c) { c.m_cInputDEQ[1][2].m_ulRatio = 0; }, false},
      {"output 8 gain", [](CBrumoProcObjs& c) { c.m_cGain[11].m_ucFlags = 4; }, false},
      {"output delay", [](CBrumoProcObjs& c) { c.m_cDelay[11].m_ulDelay = DELAYOBJ_MAX_DELAY + 1; }, false},
      {"limiter", [](CBrumoProcObjs& c) { c.m_cLimiter[7].m_ulAttack = 0; }, false},
      {"output high-pass", [](CBrumoProcObjs& c) { c.m_cOutputHPF[0].m_ucBypass = 2; }, false},
      {"output low-pass", [](CBrumoProcObjs& c) { c.m_cOutputLPF[7].m_ucBypass = 2; }, false},
      {"output 8 PEQ band 16", [](CBrumoProcObjs& c) { c.m_cOutputPEQ[7][15].m_ucBypass = 2; }, false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CBrumoProcObjs c;
    BrumoDeviceMemoryInfo sHeader;
    // Each case starts from initialised settings, which the first row proves valid, so a false
    // result comes from the one change.
    vInitialiseBrumoSettings(c, sHeader, "P");
    s.fnBreak(c);
    EXPECT_EQ(c.bIsValid(), s.bValid);
  }
}

TEST(BrumoSettingsBlock, CopiesKeepMetersAndAssignmentKeepsReferenceLevels) {
  CBrumoProcObjs c;
  BrumoDeviceMemoryInfo sHeader;
  vInitialiseBrumoSettings(c, sHeader, "P");
  c.m_cLevelMeter[5].m_lLevel = -1234;
  // Meters are left out of the archive but not out of copies, so they get values here to be
  // followed through both kinds of copy.
  c.m_cInputDEQMeter[1][1].m_lLevel = -77;
  const CBrumoProcObjs cCopy = c;  // copy construction: every member whole
  EXPECT_EQ(cCopy.m_cLevelMeter[5].m_lLevel, -1234);
  EXPECT_EQ(cCopy.m_cLimiter[0].m_lReferenceLevel, 2200);

  CBrumoProcObjs cTarget;  // constructed: reference levels 0
  // Assignment differs from copy construction: the target keeps its own reference levels, here 0,
  // and takes the rest. Replacing one form with the other would change the result.
  cTarget = c;
  EXPECT_EQ(cTarget.m_cInputDEQMeter[1][1].m_lLevel, -77);
  EXPECT_EQ(cTarget.m_cInputDEQ[0][0].m_lReferenceLevel, 0);
  EXPECT_EQ(cTarget.m_cLimiter[0].m_lReferenceLevel, 0);
  // The threshold is copied as it stands and not adjusted for the target's different reference
  // level.
  EXPECT_EQ(cTarget.m_cInputDEQ[0][0].m_lThreshold, c.m_cInputDEQ[0][0].m_lThreshold);
}

TEST(BrumoSettingsBlock, InitialisedBlockAndHeader) {
  CBrumoProcObjs c;
  c.m_cLimiterMeter[3].m_lLevel = -55;  // not touched
  BrumoDeviceMemoryInfo s;
  // Every header field starts away from its expected value, so the checks can tell what the
  // initialisation sets from what it leaves alone.
  s.ulSampleRate = 44100;
  s.ucRoutingMode = 4;
  s.ulRecallFlags = 0x9;  // not touched
  s.ucMemVersion = 3;
  // 70 characters exceed the 64-byte field. The name is cut so that its last byte remains a NUL,
  // unlike the device name, which may fill its field.
  vInitialiseBrumoSettings(c, s, std::string(70, 'x'));
  EXPECT_EQ(strFixedName(s.ucPresetName, 64), std::string(63, 'x'));  // cut to 63 and a NUL
  EXPECT_EQ(s.ucPresetName[63], 0);
  const char* apchNames[] = {"Input A",  "Input B",  "Input C",  "Input D",  "Output 1", "Output 2",
                             "Output 3", "Output 4", "Output 5", "Output 6", "Output 7", "Output 8"};
  // Each channel is linked only to itself. The output masks start again at 0x01, so input A and
  // output 1 hold the same value without being linked.
  const UCHAR aucLinks[] = {0x1, 0x2, 0x4, 0x8, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
  for (ULONG32 n = 0; n < BRUMO_NUM_CHANNELS; ++n) {
    EXPECT_EQ(strFixedName(s.ucChannelNames[n], 12), apchNames[n]);
    EXPECT_EQ(s.ucLinkMask[n], aucLinks[n]);
    EXPECT_EQ(c.m_cLevelMeter[n].m_lLevel, -6000);
  }
  EXPECT_EQ(s.ulSampleRate, 96000u);
  EXPECT_EQ(s.ucRoutingMode, 0);
  EXPECT_EQ(s.ulRecallFlags, 0x9u);
  EXPECT_EQ(s.ucMemVersion, 3);
  EXPECT_EQ(c.m_cLimiterMeter[3].m_lLevel, -55);

  // The first or second and the last band of each side are checked, because inputs and outputs
  // take their frequencies from different tables.
  EXPECT_EQ(c.m_cInputPEQ[2][0].m_ulFrequency, 3175u);
  EXPECT_EQ(c.m_cInputPEQ[2][7].m_ulFrequency, 400000u);
  EXPECT_EQ(c.m_cOutputPEQ[5][1].m_ulFrequency, 4375u);
  EXPECT_EQ(c.m_cOutputPEQ[5][15].m_ulFrequency, 560000u);
  EXPECT_EQ(c.m_cInputHPF[0].m_ulType, 108u);
  EXPECT_EQ(c.m_cOutputLPF[7].m_ulType, 208u);
  EXPECT_EQ(c.m_cCompressorMeter[3].m_lLevel, -6000);
  // Thresholds are referred to the output level: defaults plus 2200.
  CDEQObj cDEQ;
  // The expected thresholds are built from the object's own defaults, so this test checks the
  // shift of 2200 and not the default values.
  cDEQ.vSetDefaults();
  EXPECT_EQ(c.m_cInputDEQ[3][2].m_lReferenceLevel, 2200);
  EXPECT_EQ(c.m_cInputDEQ[3][2].m_lThreshold, cDEQ.m_lThreshold + 2200);
  CCompressorObj cComp;
  cComp.vSetDefaults();
  EXPECT_EQ(c.m_cCompressor[1].m_lReferenceLevel, 2200);
  EXPECT_EQ(c.m_cCompressor[1].m_lThreshold, cComp.m_lThreshold + 2200);
  EXPECT_EQ(c.m_cLimiter[7].m_lReferenceLevel, 2200);
  EXPECT_TRUE(c.bIsValid());
}

// --- the type table ---

TEST(BrumoTypes, TableOfTheFamilysCodes) {
  struct SCase {
    ULONG32 ulType;
    bool bFamily;
    bool bInputPairs;
    bool bOutputPairs;
    bool bTitle;
  };
  // Besides the family's codes, the rows hold the codes just outside its ranges, 239, 300 and 307,
  // so a range test that is too wide is noticed.
  const SCase asCases[] = {
      {235, true, true, true, true},     {240, true, false, false, true}, {241, true, false, false, false},
      {301, true, true, true, true},     {302, true, false, false, true}, {303, true, false, false, true},
      {304, true, true, true, true},     {305, true, true, true, true},   {306, true, true, false, true},
      {201, false, false, false, false}, {239, false, false, false, false}, {300, false, false, false, false},
      {307, false, false, false, false}, {0, false, false, false, false},
  };
  // Collects the accepted codes in row order. The list at the end is compared in order too, so
  // family rows must be added in the order cBrumoDeviceTypes returns them.
  std::vector<ULONG32> cFamily;
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.ulType);
    const SBrumoType* ps = psBrumoType(s.ulType);
    ASSERT_EQ(ps != nullptr, s.bFamily);
    // A code outside the family gives a null pointer, which passes the assertion above and must
    // not be followed.
    if (!ps) continue;
    cFamily.push_back(s.ulType);
    EXPECT_EQ(ps->ulInputs, 4u);
    EXPECT_EQ(ps->ulOutputs, 8u);
    EXPECT_EQ(ps->bSelectableInputPairs, s.bInputPairs);
    EXPECT_EQ(ps->bSelectableOutputPairs, s.bOutputPairs);
    const std::string strPrefix = ps->pchTitlePrefix;
    EXPECT_EQ(!strPrefix.empty(), s.bTitle);
    if (s.bTitle) {
      // Prefixes that are not empty end in a separator, so a name can be put directly behind them.
      // The length is read from the end, and an empty prefix would make the subtraction wrap
      // around; hence the condition.
      EXPECT_EQ(strPrefix.substr(strPrefix.size() - 3), " - ");
    }
    EXPECT_NE(std::string(ps->pchModel), "");
  }
  EXPECT_EQ(cBrumoDeviceTypes(), cFamily);
}

// --- system-file record and snapshot block ---

// The parts of a Brumo device's model the records cover, as a new device
// holds them: slots 1-30 named "Preset n".
struct SBrumoModel {
  // Slots are numbered from 1 in their names but stored from 0. Those beyond the saved ones stay
  // as constructed, unnamed and unused.
  SBrumoModel() {
    vInitialiseBrumoSettings(cCurrent, sHeader, "Current Settings");
    for (ULONG32 n = 1; n <= BRUMO_NUM_SAVED_PRESETS; ++n) {
      char sz[16];
      std::snprintf(sz, sizeof(sz), "Preset %u", static_cast<unsigned>(n));
      vInitialiseBrumoSettings(acPresets[n - 1], asHeaders[n - 1], sz);
    }
  }
  // Ties the separate members together for the shared serialiser. The two counts differ on
  // purpose: the first is the size of the arrays, the second how many slots the file may hold.
  TDSPModelRecord<CBrumoProcObjs> sRecord() {
    return {sInfo,     cCurrent,  sHeader, aucUsed, asHeaders, acPresets, BRUMO_MAX_NUM_PRESETS,
            BRUMO_NUM_SAVED_PRESETS};
  }
  // Gives the model the same entry point as the single records, so strStoreOf and bLoadInto work
  // on it. The 1 is the version word the record starts with.
  void vXPSerialise(CXPArchive* pc) { vSerialiseDSPModel(pc, sRecord(), 1); }

  BrumoDeviceInfo sInfo;
  CBrumoProcObjs cCurrent;
  BrumoDeviceMemoryInfo sHeader;
  UCHAR aucUsed[BRUMO_MAX_NUM_PRESETS] = {};
  BrumoDeviceMemoryInfo asHeaders[BRUMO_MAX_NUM_PRESETS];
  CBrumoProcObjs acPresets[BRUMO_MAX_NUM_PRESETS];
};

TEST(BrumoModelRecords, SystemFileRecordKeepsTheUsedSlotsAmongTheFirstThirty) {
  // The model holds a full settings block for each possible preset, so it is put on the heap, not
  // on the stack.
  auto pcModel = std::make_unique<SBrumoModel>();
  SBrumoModel& m = *pcModel;
  const UCHAR aucMAC[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
  m.sInfo.vSetMAC(aucMAC);
  m.sInfo.ulLockCode = 0x1234;  // the unit needs it back: it stays in the file
  m.aucUsed[1] = 1;
  m.aucUsed[39] = 1;  // beyond the saved slots
  m.acPresets[1].m_cGain[6].m_lGain = -77;
  vPutFixedName(m.asHeaders[1].ucPresetName, 64, "Show");
  const std::string strRecord = strStoreOf(m);

  const std::string strInfo = strStoreOf(m.sInfo);
  const std::string strCurrent = strStoreOf(m.cCurrent);
  const std::string strHeader = strStoreOf(m.sHeader);
  ASSERT_EQ(strInfo.size(), 86u);
  ASSERT_EQ(strHeader.size(), 260u);
  // The parts follow one another: the version word, 86 bytes of device information from 4, the
  // settings from 90, then the current header of 260. The slot count therefore stands at 90 + 6292
  // + 260 = 6642.
  EXPECT_EQ(strRecord.substr(0, 4), strHex("01 00 00 00"));  // record version 1
  EXPECT_EQ(strRecord.substr(4, 86), strInfo);
  EXPECT_EQ(strRecord.substr(90, BLOCK_RECORD), strCurrent);
  EXPECT_EQ(strRecord.substr(90 + BLOCK_RECORD, 260), strHeader);
  const size_t ulCount = 90 + BLOCK_RECORD + 260;
  EXPECT_EQ(strToHex(strRecord.substr(ulCount, 8)), strToHex(strHex("01 00 00 00 01 00 00 00")));  // one slot, index 1
  // Each slot entry is its index, its header and its settings. With only one slot written, the
  // settings run to the end of the record.
  EXPECT_EQ(strRecord.substr(ulCount + 8, 260), strStoreOf(m.asHeaders[1]));
  EXPECT_EQ(strRecord.substr(ulCount + 268), strStoreOf(m.acPresets[1]));

  auto pcLoaded = std::make_unique<SBrumoModel>();
  ASSERT_TRUE(bLoadInto(*pcLoaded, strRecord));
  EXPECT_EQ(strStoreOf(*pcLoaded), strRecord);
  EXPECT_EQ(pcLoaded->aucUsed[1], 1);
  // Slot 39 was in use when the record was written but lies beyond the saved thirty, so it is
  // neither counted nor restored.
  EXPECT_EQ(pcLoaded->aucUsed[39], 0);
  EXPECT_EQ(pcLoaded->acPresets[1].m_cGain[6].m_lGain, -77);
  EXPECT_EQ(pcLoaded->sInfo.ulLockCode, 0x1234u);
  UCHAR aucBack[6];
  pcLoaded->sInfo.vGetMAC(aucBack);
  EXPECT_EQ(strBytes(aucBack, 6), strBytes(aucMAC, 6));

  struct SCase {
    const char* pchName;
    size_t ulAt;
    const char* pchWord;
  };
  // Each row overwrites one word. The hex values are the first ones out of range: 0x65 is a count
  // of 101, and 0x64 is index 100, where the last valid index is 99.
  const SCase asBad[] = {
      {"version 2", 0, "02 00 00 00"},
      {"negative count", ulCount, "FF FF FF FF"},
      {"count above 100", ulCount, "65 00 00 00"},
      {"slot index 100", ulCount + 4, "64 00 00 00"},
      {"negative slot index", ulCount + 4, "FF FF FF FF"},
  };
  for (const SCase& c : asBad) {
    SCOPED_TRACE(c.pchName);
    std::string strBad = strRecord;
    // The replacement has the same length, so all later parts keep their places and only the
    // chosen word is wrong.
    strBad.replace(c.ulAt, 4, strHex(c.pchWord));
    // A new model for each row keeps a partly completed load from affecting the next.
    auto pcBad = std::make_unique<SBrumoModel>();
    EXPECT_FALSE(bLoadInto(*pcBad, strBad));
  }
  vExpectEveryCutFails(strRecord, *pcLoaded, false);
}

TEST(BrumoModelRecords, SnapshotBlockIsAnArchiveOfHeaderAndSettings) {
  CBrumoProcObjs c;
  BrumoDeviceMemoryInfo s;
  vInitialiseBrumoSettings(c, s, "Current Settings");
  c.m_cGain[3].m_lGain = -250;
  s.ucRoutingMode = 2;
  const std::string strBlock = strDSPSnapshotBlock(s, c, 1);
  // archive version 2, snapshot version 1, the header record, the settings record
  EXPECT_EQ(strBlock.size(), 4 + 4 + 260 + BLOCK_RECORD);
  // Two version words lead the block: the archive's own, then the snapshot's, which is the 1
  // passed in above.
  EXPECT_EQ(strBlock.substr(0, 8), strHex("02 00 00 00 01 00 00 00"));
  EXPECT_EQ(strBlock.substr(8, 260), strStoreOf(s));
  EXPECT_EQ(strBlock.substr(268), strStoreOf(c));

  const UCHAR* puc = reinterpret_cast<const UCHAR*>(strBlock.data());
  // The targets start as copies with one changed field each, so the load has to bring both the
  // settings and the header back.
  CBrumoProcObjs cBack = c;
  BrumoDeviceMemoryInfo sBack = s;
  cBack.m_cGain[3].m_lGain = 0;
  sBack.ucRoutingMode = 0;
  ASSERT_TRUE(bLoadDSPSnapshotBlock(puc, static_cast<ULONG32>(strBlock.size()), sBack, cBack, 1));
  EXPECT_EQ(cBack.m_cGain[3].m_lGain, -250);
  EXPECT_EQ(sBack.ucRoutingMode, 2);
  std::string strOther = strBlock;
  // Byte 4 is the low byte of the snapshot version. The block now says 2 while the caller still
  // asks for 1, so it is refused.
  strOther[4] = 2;
  EXPECT_FALSE(bLoadDSPSnapshotBlock(reinterpret_cast<const UCHAR*>(strOther.data()),
                                     static_cast<ULONG32>(strOther.size()), sBack, cBack, 1));
  // A block one byte short fails, and so does a null pointer with length 0: both return false.
  EXPECT_FALSE(bLoadDSPSnapshotBlock(puc, static_cast<ULONG32>(strBlock.size() - 1), sBack, cBack, 1));
  EXPECT_FALSE(bLoadDSPSnapshotBlock(nullptr, 0, sBack, cBack, 1));
}

}  // namespace
}  // namespace vantor_test
