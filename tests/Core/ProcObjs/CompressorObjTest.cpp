/*
 * Checks CCompressorObj in each form its settings take: live message, device block, archive record
 * and single parameters. Nearly all tests start from cStart, alter one thing and compare with
 * literal bytes or fields. The reference level runs through all of it: the object holds an
 * absolute threshold, the device gets it minus the reference, and neither block nor archive
 * supplies the reference. It therefore has to be set on an object before a block or record is read
 * into it. Setting a parameter, judging validity and loading each apply limits of their own, which
 * are tested apart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Core/ProcObjs/CompressorObj.h"
#include "ProcObjTestHelpers.h"
#include "support/TestSupport.h"

using namespace procobj_test;
using vantor_test::strHex;

namespace {

// Levels are in hundredths of a dB, so this is +22 dB.
const LONG32 REFERENCE = 2200;

// Threshold -10 dB absolute against a +22 dB reference, ratio 4, attack
// 10 ms, release 100 ms, knee 6 dB, flags 0x1F3 (only F3 reaches the unit).
CCompressorObj cStart() {
  CCompressorObj c;
  // The fields are written directly, which bypasses the attack and release coupling in
  // pcSetParameter and lets tests build states that the setter would alter.
  c.m_lReferenceLevel = REFERENCE;
  c.m_lThreshold = -1000;
  c.m_ulRatio = 4;
  c.m_ulAttack = 10000;
  c.m_ulRelease = 100000;
  c.m_lKnee = 600;
  c.m_ulFlags = 0x1F3;
  return c;
}

// Gain-like parameters (threshold, knee) are read from lValue and the others from ulValue, so a
// caller fills just the one that matters. Element 5 and sub-channel 2 are deliberately not 0: the
// coupling test needs them to show that notices do not copy them.
CParam cChange(ULONG32 ulParameter, ULONG32 ulValue, LONG32 lValue = 0) {
  CParam c;
  c.m_cParamRef = CParamRef(7, 3, 2, ulParameter, 5, 2);
  c.m_ulParamType = PARAM_TIME_US;
  c.m_ulValue = ulValue;
  c.m_lValue = lValue;
  return c;
}

std::string strBlock(const CCompressorObj& cObj) { return strDeviceBlock(cObj, COMPRESSOROBJ_BLOCK_SIZE); }

// Threshold -1000 against reference 2200 is sent as -3200, or 80 F3 FF FF. The message and the
// block order their fields differently: ratio comes second in one and fourth in the other. The
// archive keeps the absolute -1000 (18 FC FF FF) and the full flags word 0x1F3, while the device
// forms carry only its low byte.
const BytesCase BYTES[] = {
    // header: channel 3, object 2, id 0, 21 bytes; payload: threshold - reference,
    // ratio, attack, release, knee, low byte of the flags
    {"message", [] { return strMessage(cStart(), cChange(COMPRESSOROBJ_PARAM_RATIO, 4)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  15 00 00 00"
     "80 F3 FF FF  04 00 00 00  10 27 00 00  A0 86 01 00  58 02 00 00  F3"},
    {"message: threshold 0 dB is sent as -22 dB",
     [] { return strMessage(cStart(), cChange(COMPRESSOROBJ_PARAM_THRESHOLD, 0, 0)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  15 00 00 00"
     "68 F7 FF FF  04 00 00 00  10 27 00 00  A0 86 01 00  58 02 00 00  F3"},
    {"message: unknown index still sends", [] { return strMessage(cStart(), cChange(5, 1)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  15 00 00 00"
     "80 F3 FF FF  04 00 00 00  10 27 00 00  A0 86 01 00  58 02 00 00  F3"},
    // threshold - reference, attack, release, ratio, knee, flags byte, 3 unused
    {"block", [] { return strBlock(cStart()); },
     "80 F3 FF FF  10 27 00 00  A0 86 01 00  04 00 00 00  58 02 00 00  F3  EE EE EE"},
    // archive version, record version, threshold (absolute), ratio, attack, release, knee, flags
    {"archive record", [] { return strStored(cStart()); },
     "02 00 00 00  01 00 00 00  18 FC FF FF  04 00 00 00  10 27 00 00  A0 86 01 00  58 02 00 00  F3 01 00 00"},
};

TEST(CompressorObj, BytesMatchTheLayouts) { vExpectBytesMatch(BYTES); }

// A request for WHOLE_OBJECT_PARAMETER is checked on a fresh object, separately from the knee
// change, so the edit of c cannot influence it.
TEST(CompressorObj, MessageAwaitsReplyAndWholeObjectRequest) {
  CCompressorObj c = cStart();
  pcExpectSent(c, cChange(COMPRESSOROBJ_PARAM_KNEE, 0, 300));
  EXPECT_EQ(c.m_lKnee, 300);
  vExpectWholeObjectRequest(cStart(), cChange(WHOLE_OBJECT_PARAMETER, 9));
}

// Reading adds the reference back: -3200 + 2200 = -1000. The flags do not survive the trip,
// because the high bits of 0x1F3 are never sent and the byte F3 is widened as a signed value. A
// byte below 0x80, such as 05, comes back unchanged.
TEST(CompressorObj, BlockReadsBackAndSignExtendsFlags) {
  const std::string strIn = strBlock(cStart());
  CCompressorObj c;
  c.m_lReferenceLevel = REFERENCE;
  EXPECT_EQ(c.ulReadDeviceData(pucBytes(strIn), strIn.size()), 24u);
  EXPECT_EQ(c.m_lThreshold, -1000);
  EXPECT_EQ(c.m_ulAttack, 10000u);
  EXPECT_EQ(c.m_ulRelease, 100000u);
  EXPECT_EQ(c.m_ulRatio, 4u);
  EXPECT_EQ(c.m_lKnee, 600);
  EXPECT_EQ(c.m_ulFlags, 0xFFFFFFF3u);

  const std::string strZero = strHex("00 00 00 00  10 27 00 00  A0 86 01 00  04 00 00 00  58 02 00 00  05 00 00 00");
  c.ulReadDeviceData(pucBytes(strZero), strZero.size());
  EXPECT_EQ(c.m_lThreshold, 2200);  // 0 relative is +22 dB absolute
  EXPECT_EQ(c.m_ulFlags, 5u);

  // The complete zero-threshold block is the source for the short ones, so a partial read would
  // visibly alter the cStart object.
  vExpectShortDeviceBlocksRefused(cStart(), strZero);
}

struct CouplingCase {
  const char* pchName;
  ULONG32 ulAttack, ulRelease;  // before
  ULONG32 ulParameter, ulValue;
  ULONG32 ulAttackAfter, ulReleaseAfter;
  ULONG32 ulNotified;  // parameter told to the system object, 0 for none
};

// After a change, release has to exceed twice the attack; otherwise the other time is recomputed
// from the one just set. Attack 30000 needs more than 60000, so release 45000 becomes 60000. The
// comparison includes equality: 22500 still triggers a notice although release stays 45000. Limits
// apply too: attack 400000 becomes 360000 so that release fits its ceiling of 720000. Doubling
// 0x80000001 in 32 bits would give 2 and hide the conflict, so the huge value is tested.
const CouplingCase COUPLING[] = {
    {"attack 20 ms under release 45 ms", 45000, 45000, 2, 20000, 20000, 45000, 0},
    {"attack 30 ms pushes release to 60 ms", 45000, 45000, 2, 30000, 30000, 60000, 3},
    {"attack at exactly half the release", 45000, 45000, 2, 22500, 22500, 45000, 3},
    {"attack 400 ms: release at its ceiling", 45000, 45000, 2, 400000, 360000, 720000, 3},
    {"huge attack does not wrap", 45000, 45000, 2, 0x80000001, 360000, 720000, 3},
    {"release 80 ms over attack 45 ms", 45000, 45000, 3, 80000, 40000, 80000, 2},
    {"release 100 us: attack at its floor", 45000, 45000, 3, 100, 100, 200, 2},
    {"release just above twice the attack", 10000, 45000, 3, 20001, 10000, 20001, 0},
    {"release of exactly twice the attack", 10000, 45000, 3, 20000, 10000, 20000, 2},
    {"release against a huge attack", 0xFFFFFFFF, 45000, 3, 1000, 500, 1000, 2},
};

TEST(CompressorObj, AttackAndReleaseStayCoupled) {
  for (const CouplingCase& k : COUPLING) {
    CCompressorObj c;
    c.m_ulAttack = k.ulAttack;
    c.m_ulRelease = k.ulRelease;
    // The capture has to exist before pcSetParameter runs, since the notices are raised during
    // that call.
    CNoticeCapture cNotices;
    const CParam cParam = cChange(k.ulParameter, k.ulValue);
    c.pcSetParameter(&cParam, false);
    EXPECT_EQ(c.m_ulAttack, k.ulAttackAfter) << k.pchName;
    EXPECT_EQ(c.m_ulRelease, k.ulReleaseAfter) << k.pchName;
    // Stays empty when nothing is coupled, so the comparison also fails on an unexpected notice.
    // Only the time that was derived is announced, even where the requested one was clamped as
    // well.
    std::vector<CParam> acExpected;
    // Element and sub-channel words 0, whatever the request carried.
    if (k.ulNotified)
      acExpected.push_back(CParam(CParamRef(7, 3, 2, k.ulNotified, 0, 0),
                                  k.ulNotified == 2 ? k.ulAttackAfter : k.ulReleaseAfter, PARAM_TIME_US));
    EXPECT_EQ(cNotices.m_acNotices, acExpected) << k.pchName;
  }
}

TEST(CompressorObj, ParametersAndPlainStores) {
  CCompressorObj c = cStart();
  // Ratio 99 and knee -50 lie outside what bIsValid accepts, yet the setter stores them. Range
  // checking of these three is not its job.
  for (const CParam& cSet : {cChange(0, 0, 900), cChange(1, 99), cChange(4, 0, -50)}) c.pcSetParameter(&cSet, false);
  EXPECT_EQ(c.m_lThreshold, 900);  // stored unchanged, even above the reference
  EXPECT_EQ(c.m_ulRatio, 99u);
  EXPECT_EQ(c.m_lKnee, -50);

  const ParamCase aCases[] = {
      {0, PARAM_GAIN, 0, 900},      {1, PARAM_RATIO, 99, 0},   {2, PARAM_TIME_US, 10000, 0},
      {3, PARAM_TIME_US, 100000, 0}, {4, PARAM_GAIN, 0, -50},
  };
  for (const ParamCase& k : aCases) {
    const CParamRef cRef(7, 3, 2, k.ulParameter, 1, 1);
    vExpectAnswer(c.cGetParameterOf(cRef), cRef, k);
    EXPECT_TRUE(c.bParameterEnabled(cRef));
    EXPECT_FALSE(c.bParameterHidden(cRef));
  }
  // Index 5 is one past the last parameter and gets a default-constructed CParam, which callers
  // can recognise as no answer.
  EXPECT_EQ(c.cGetParameterOf(CParamRef(7, 3, 2, 5)), CParam());
}

// Reset puts the threshold at an absolute 0 and does not shift it by the reference that it keeps.
TEST(CompressorObj, DefaultsAndReferenceLevel) {
  CCompressorObj c = cStart();
  c.vSetDefaults();
  EXPECT_EQ(c.m_lThreshold, 0);
  EXPECT_EQ(c.m_ulRatio, 1u);
  EXPECT_EQ(c.m_ulAttack, 45000u);
  EXPECT_EQ(c.m_ulRelease, 45000u);
  EXPECT_EQ(c.m_lKnee, 400);
  EXPECT_EQ(c.m_ulFlags, 0u);
  EXPECT_EQ(c.m_lReferenceLevel, REFERENCE);  // kept

  // A fresh compressor given the reference keeps its threshold relative to it.
  CCompressorObj cFresh;
  cFresh.m_lThreshold = -600;
  // The threshold moves along with the reference: -600 + 2200 = 1600, still 6 dB below. Assigning
  // m_lReferenceLevel directly, as cStart does, moves nothing.
  cFresh.vSetReferenceLevel(REFERENCE);
  EXPECT_EQ(cFresh.m_lReferenceLevel, REFERENCE);
  EXPECT_EQ(cFresh.m_lThreshold, 1600);
}

// Each row changes one field of the valid start object. The threshold window is relative, from 52
// dB below the reference up to the reference itself: 2200 - 5200 = -3000, both ends included.
const ValidCase<CCompressorObj> VALIDITY[] = {
    {"start", [](CCompressorObj&) {}, true},
    {"threshold -30 dB absolute", [](CCompressorObj& c) { c.m_lThreshold = -3000; }, true},
    {"threshold -30.01 dB absolute", [](CCompressorObj& c) { c.m_lThreshold = -3001; }, false},
    {"threshold at the reference", [](CCompressorObj& c) { c.m_lThreshold = REFERENCE; }, true},
    {"threshold above the reference", [](CCompressorObj& c) { c.m_lThreshold = REFERENCE + 1; }, false},
    {"attack 99", [](CCompressorObj& c) { c.m_ulAttack = 99; }, false},
    {"attack 100001", [](CCompressorObj& c) { c.m_ulAttack = 100001; }, false},
    {"release 199", [](CCompressorObj& c) { c.m_ulRelease = 199; }, false},
    {"release 720000", [](CCompressorObj& c) { c.m_ulRelease = 720000; }, true},
    {"release 720001", [](CCompressorObj& c) { c.m_ulRelease = 720001; }, false},
    {"ratio 0", [](CCompressorObj& c) { c.m_ulRatio = 0; }, false},
    {"ratio 16", [](CCompressorObj& c) { c.m_ulRatio = 16; }, true},
    {"ratio 17", [](CCompressorObj& c) { c.m_ulRatio = 17; }, false},
    {"knee 0", [](CCompressorObj& c) { c.m_lKnee = 0; }, true},
    {"negative knee", [](CCompressorObj& c) { c.m_lKnee = -1; }, false},
    {"knee 12.01 dB", [](CCompressorObj& c) { c.m_lKnee = 1201; }, false},
};

TEST(CompressorObj, Validity) { vExpectValidity(cStart(), VALIDITY); }

// Loading repairs the threshold only. 3000 is cut to 2200 and -9000 raised to -3000, while the
// last row stores the lower edge exactly and must come back untouched.
TEST(CompressorObj, LoadBringsThresholdIntoTheWindow) {
  struct {
    LONG32 lStored, lLoaded;
  } const aCases[] = {{-1000, -1000}, {3000, REFERENCE}, {-9000, REFERENCE - 5200}, {REFERENCE - 5200, -3000}};
  for (const auto& k : aCases) {
    CCompressorObj cStored = cStart();
    cStored.m_lThreshold = k.lStored;
    cStored.m_ulRatio = 40;  // out of range but not repaired
    CCompressorObj c;
    // Needed before the load, because the record holds no reference and the window is measured
    // from it.
    c.m_lReferenceLevel = REFERENCE;
    EXPECT_TRUE(bLoadInto(c, strStored(cStored))) << k.lStored;
    CCompressorObj cExpected = cStored;
    // Everything else must equal what was stored, including ratio 40 and the full flags word,
    // which the device block would have shortened.
    cExpected.m_lThreshold = k.lLoaded;
    EXPECT_TRUE(c == cExpected) << k.lStored;
  }
}

// cStart's record carries version 1, so 0 and 2 try the neighbours on either side.
TEST(CompressorObj, LoadFailsOnOtherVersionsAndCutRecords) {
  vExpectDamagedRecordsFail(strStored(cStart()), {"00 00 00 00", "02 00 00 00"}, cStart());
}

}  // namespace
