/*
 * Checks a limiter object whose threshold is kept as an absolute level but sent and packed
 * relative to a reference level. The reference belongs to the object's surroundings and not to its
 * settings: assignment and the archive leave it out, so a test must set it before it reads a block
 * or loads a record. Changes run through pcSetParameter, and some also raise notices for the time
 * constants, which CNoticeCapture collects. The tables then cover the access rules of the auto
 * switch and the lock byte, the valid ranges and the repairs made on loading.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Core/ProcObjs/LimiterObj.h"
#include "ProcObjTestHelpers.h"

using namespace procobj_test;

namespace {

// With a threshold of -500 the message and the device block carry -500 - 1400 = -1900, bytes 94 F8
// FF FF. The archive record carries -500 itself, bytes 0C FE FF FF.
const LONG32 REFERENCE = 1400;

// Threshold -5 dB absolute against a +14 dB reference, attack 8 ms, release
// x8, clip +6 dB, clip release x4, manual, lock 0x05.
CLimiterObj cStart() {
  CLimiterObj c;
  c.m_lReferenceLevel = REFERENCE;
  c.m_lThreshold = -500;
  c.m_ulAttack = 8000;
  c.m_ulReleaseMultiple = 8;
  c.m_lClipThreshold = 600;
  c.m_ulClipReleaseMultiple = 4;
  c.m_ulAuto = 0;
  c.m_ucLock = 0x05;
  return c;
}

// bSameSettings ignores the reference level, so it is compared separately. Without that, a call
// that disturbed the reference would pass unnoticed.
bool bSame(const CLimiterObj& a, const CLimiterObj& b) {
  return a.bSameSettings(b) && a.m_lReferenceLevel == b.m_lReferenceLevel;
}

CParam cChange(ULONG32 ulParameter, ULONG32 ulValue, LONG32 lValue = 0) {
  CParam c;
  // The element and sub-channel words 5 and 2 are deliberately not 0: the message must not carry
  // them, and the notices must come with both words at 0.
  c.m_cParamRef = CParamRef(7, 3, 2, ulParameter, 5, 2);
  c.m_ulParamType = PARAM_MULTI;
  c.m_ulValue = ulValue;
  c.m_lValue = lValue;
  return c;
}

std::string strBlock(const CLimiterObj& cObj) { return strDeviceBlock(cObj, LIMITEROBJ_BLOCK_SIZE); }

// The notices of parameters 1 to 4, element and sub-channel words 0.
std::vector<CParam> acTimeConstantNotices(const CLimiterObj& c) {
  // The values are read from the object after the change, so a notice raised before the new value
  // was stored would not match. Threshold, auto and lock are not among these notices.
  return {CParam(CParamRef(7, 3, 2, 1, 0, 0), c.m_ulAttack, PARAM_TIME_US),
          CParam(CParamRef(7, 3, 2, 2, 0, 0), c.m_ulReleaseMultiple, PARAM_MULTI),
          CParam::cMakeGain(CParamRef(7, 3, 2, 3, 0, 0), c.m_lClipThreshold),
          CParam(CParamRef(7, 3, 2, 4, 0, 0), c.m_ulClipReleaseMultiple, PARAM_MULTI)};
}

// Message and block share one field order: six words and the lock byte, 25 bytes (0x19), with
// three unused bytes after them in the block only. Turning auto on changes the releases to 16
// (10), the clip threshold to 400 (90 01) and auto to 1, while the attack stays at 8000 (40 1F).
// Of the lock value 0x280 only the low byte 80 is sent.
const BytesCase BYTES[] = {
    // header: channel 3, object 2, id 0, 25 bytes; payload: threshold - reference, attack,
    // release multiple, clip threshold, clip release multiple, auto, lock
    {"message", [] { return strMessage(cStart(), cChange(LIMITEROBJ_PARAM_ATTACK, 8000)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  19 00 00 00"
     "94 F8 FF FF  40 1F 00 00  08 00 00 00  58 02 00 00  04 00 00 00  00 00 00 00  05"},
    {"message: lock takes the low byte", [] { return strMessage(cStart(), cChange(LIMITEROBJ_PARAM_LOCK, 0x280)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  19 00 00 00"
     "94 F8 FF FF  40 1F 00 00  08 00 00 00  58 02 00 00  04 00 00 00  00 00 00 00  80"},
    {"message: auto on resets the releases and clip",
     [] { return strMessage(cStart(), cChange(LIMITEROBJ_PARAM_AUTO, 1)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  19 00 00 00"
     "94 F8 FF FF  40 1F 00 00  10 00 00 00  90 01 00 00  10 00 00 00  01 00 00 00  05"},
    {"message: unknown index still sends", [] { return strMessage(cStart(), cChange(8, 1)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  19 00 00 00"
     "94 F8 FF FF  40 1F 00 00  08 00 00 00  58 02 00 00  04 00 00 00  00 00 00 00  05"},
    // threshold - reference, attack, release multiple, clip threshold, clip release
    // multiple, auto, lock, 3 unused
    {"block", [] { return strBlock(cStart()); },
     "94 F8 FF FF  40 1F 00 00  08 00 00 00  58 02 00 00  04 00 00 00  00 00 00 00  05  EE EE EE"},
    // archive version, record version, threshold (absolute), attack, release multiple,
    // clip threshold, clip release multiple, auto, lock
    {"archive record", [] { return strStored(cStart()); },
     "02 00 00 00  01 00 00 00  0C FE FF FF  40 1F 00 00  08 00 00 00  58 02 00 00  04 00 00 00  00 00 00 00  05"},
};

TEST(LimiterObj, BytesMatchTheLayouts) { vExpectBytesMatch(BYTES); }

TEST(LimiterObj, MessageAwaitsReplyAndWholeObjectRequest) {
  CLimiterObj c = cStart();
  // The returned message is dropped at once; the checks inside pcExpectSent are what counts here.
  pcExpectSent(c, cChange(LIMITEROBJ_PARAM_THRESHOLD, 0, -700), 50, bSame);
  // The new value is stored as the absolute level it was given; the reference is subtracted only
  // when bytes are made.
  EXPECT_EQ(c.m_lThreshold, -700);
  vExpectWholeObjectRequest(cStart(), cChange(WHOLE_OBJECT_PARAMETER, 1), bSame);
}

TEST(LimiterObj, BlockReadsBackAndShortBlocksAreRefused) {
  const std::string strIn = strBlock(cStart());
  CLimiterObj c;
  // The block holds only the difference -1900, so the reader needs the same reference first: -1900
  // + 1400 gives back -500.
  c.m_lReferenceLevel = REFERENCE;
  // The size read, 28, includes the three unused bytes.
  EXPECT_EQ(c.ulReadDeviceData(pucBytes(strIn), strIn.size()), 28u);
  EXPECT_TRUE(bSame(c, cStart()));

  vExpectShortDeviceBlocksRefused(cStart(), strIn, bSame);
}

TEST(LimiterObj, AttackFromFrequency) {
  struct {
    ULONG32 ulFrequency, ulAttack;
  } const aCases[] = {
      {0, 45000},      {3099, 45000},  {3100, 16000},  {6299, 16000},  {6300, 8000},       {12499, 8000},
      {12500, 4000},   {25000, 2000},  {50000, 1000},  {100000, 500},  {199999, 500},      {200000, 300},
      {2000000, 300},  {0xFFFFFFFF, 300},
  };
  for (const auto& k : aCases) {
    EXPECT_EQ(ulLimiterAttackForFreq(k.ulFrequency), k.ulAttack) << k.ulFrequency;
    CLimiterObj c = cStart();
    // Declared inside the loop, the capture starts empty for each row and puts the previous sink
    // back at its end.
    CNoticeCapture cNotices;
    const CParam cParam = cChange(LIMITEROBJ_PARAM_ATTACK_FROM_FREQ, k.ulFrequency);
    c.pcSetParameter(&cParam, false);
    EXPECT_EQ(c.m_ulAttack, k.ulAttack) << k.ulFrequency;
    // Apart from the attack the object must equal cStart, so the frequency itself leaves no trace
    // in the settings.
    CLimiterObj cExpected = cStart();
    cExpected.m_ulAttack = k.ulAttack;
    EXPECT_TRUE(bSame(c, cExpected)) << k.ulFrequency;
    // Four notices are due although only the attack can change.
    EXPECT_EQ(cNotices.m_acNotices, acTimeConstantNotices(c)) << k.ulFrequency;
  }
}

TEST(LimiterObj, AutoResetsAndLocksTheTimeConstants) {
  CLimiterObj c = cStart();
  const CParamRef cRelease(7, 3, 2, LIMITEROBJ_PARAM_RELEASE);
  // The lock 0x05 from cStart would disable and hide parameters 0 and 2 by itself. It is cleared
  // so that auto alone decides the answers.
  c.m_ucLock = 0;
  EXPECT_TRUE(c.bParameterEnabled(cRelease));
  {
    // The inner scope ends this capture before the next change, so the two lists of notices stay
    // apart.
    CNoticeCapture cNotices;
    const CParam cOn = cChange(LIMITEROBJ_PARAM_AUTO, 1);
    c.pcSetParameter(&cOn, false);
    EXPECT_EQ(c.m_ulAuto, 1u);
    EXPECT_EQ(c.m_ulReleaseMultiple, 16u);
    EXPECT_EQ(c.m_lClipThreshold, 400);
    EXPECT_EQ(c.m_ulClipReleaseMultiple, 16u);
    // Auto takes over the releases and the clip threshold but leaves the attack value alone, even
    // though parameter 1 is disabled while auto is on.
    EXPECT_EQ(c.m_ulAttack, 8000u);
    EXPECT_EQ(cNotices.m_acNotices, acTimeConstantNotices(c));
  }
  EXPECT_FALSE(c.bParameterEnabled(cRelease));
  // Auto only disables a parameter and keeps it visible; a lock bit does both.
  EXPECT_FALSE(c.bParameterHidden(cRelease));

  // A value other than the 16 set by auto shows that switching auto off restores nothing.
  c.m_ulReleaseMultiple = 4;
  {
    CNoticeCapture cNotices;
    const CParam cOff = cChange(LIMITEROBJ_PARAM_AUTO, 0);
    c.pcSetParameter(&cOff, false);
    EXPECT_EQ(c.m_ulAuto, 0u);
    EXPECT_EQ(c.m_ulReleaseMultiple, 4u);  // left as it was
    EXPECT_EQ(cNotices.m_acNotices, acTimeConstantNotices(c));
  }
  EXPECT_TRUE(c.bParameterEnabled(cRelease));

  // Only the value 1 resets the releases; any non-zero value reads back as on.
  const CParam cTwo = cChange(LIMITEROBJ_PARAM_AUTO, 2);
  // The value 2 turns auto on without the reset, so the release multiple stays at 4.
  c.pcSetParameter(&cTwo, false);
  EXPECT_EQ(c.m_ulReleaseMultiple, 4u);
  EXPECT_EQ(c.cGetParameterOf(CParamRef(7, 3, 2, LIMITEROBJ_PARAM_AUTO)).ulGetValue(), 1u);
}

// One combination of auto and lock, with the answers expected for one parameter. Enabled and
// hidden are separate columns because both can be false at once.
struct AccessCase {
  ULONG32 ulAuto;
  UCHAR ucLock;
  ULONG32 ulParameter;
  bool bEnabled, bHidden;
};

// Auto disables parameters 1 to 4 without hiding them. Lock bits 0 to 5 each disable and hide the
// parameter of the same number, and 0x80 does so regardless of the number, as the rows for 0 and 5
// show; 0x40 does nothing to parameter 5. Parameters 6 and 7 are disabled but not hidden, and for
// 6 even a lock of 0xFF leaves it so.
const AccessCase ACCESS[] = {
    {0, 0, 0, true, false},     {0, 0, 1, true, false},     {0, 0, 4, true, false},
    {0, 0, 5, true, false},     {1, 0, 0, true, false},     {1, 0, 1, false, false},
    {1, 0, 2, false, false},    {1, 0, 3, false, false},    {1, 0, 4, false, false},
    {1, 0, 5, true, false},     {0, 0x01, 0, false, true},  {0, 0x01, 1, true, false},
    {0, 0x02, 1, false, true},  {0, 0x04, 2, false, true},  {0, 0x08, 3, false, true},
    {0, 0x10, 4, false, true},  {0, 0x20, 5, false, true},  {0, 0x40, 5, true, false},
    {0, 0x80, 0, false, true},  {1, 0x80, 5, false, true},  {0, 0, 6, false, false},
    {0, 0, 7, false, false},    {0, 0xFF, 6, false, false},
};

TEST(LimiterObj, EnabledAndHiddenFollowAutoAndLock) {
  for (const AccessCase& k : ACCESS) {
    CLimiterObj c;
    c.m_ulAuto = k.ulAuto;
    c.m_ucLock = k.ucLock;
    const CParamRef cRef(7, 3, 2, k.ulParameter);
    EXPECT_EQ(c.bParameterEnabled(cRef), k.bEnabled) << k.ulAuto << " " << int(k.ucLock) << " " << k.ulParameter;
    EXPECT_EQ(c.bParameterHidden(cRef), k.bHidden) << k.ulAuto << " " << int(k.ucLock) << " " << k.ulParameter;
  }
}

TEST(LimiterObj, Parameters) {
  CLimiterObj c = cStart();
  // Any value other than 0 reads back as 1, so the row for parameter 5 expects 1 and not 3.
  c.m_ulAuto = 3;
  const ParamCase aCases[] = {
      {0, PARAM_GAIN, 0, -500}, {1, PARAM_TIME_US, 8000, 0}, {2, PARAM_MULTI, 8, 0},
      {3, PARAM_GAIN, 0, 600},  {4, PARAM_MULTI, 4, 0},      {5, PARAM_BOOL, 1, 0},
  };
  for (const ParamCase& k : aCases) {
    const CParamRef cRef(7, 3, 2, k.ulParameter, 0, 1);
    vExpectAnswer(c.cGetParameterOf(cRef), cRef, k);
  }
  // These parameters have no value to read and answer with the empty CParam.
  for (ULONG32 ul : {6u, 7u, 8u}) EXPECT_EQ(c.cGetParameterOf(CParamRef(7, 3, 2, ul)), CParam()) << ul;

  // The plain parameters store what they are given.
  for (const CParam& cSet : {cChange(1, 7), cChange(2, 99), cChange(3, 0, -4000), cChange(4, 0)})
    c.pcSetParameter(&cSet, false);
  // An attack of 7, a clip threshold of -4000 and a multiple of 0 all lie outside the valid
  // ranges. pcSetParameter stores them all the same; judging them is left to bIsValid.
  EXPECT_EQ(c.m_ulAttack, 7u);
  EXPECT_EQ(c.m_ulReleaseMultiple, 99u);
  EXPECT_EQ(c.m_lClipThreshold, -4000);
  EXPECT_EQ(c.m_ulClipReleaseMultiple, 0u);
}

TEST(LimiterObj, DefaultsCopyAndReferenceLevel) {
  CLimiterObj c = cStart();
  c.vSetDefaults();
  EXPECT_EQ(c.m_lThreshold, 0);
  EXPECT_EQ(c.m_ulAttack, 45000u);
  EXPECT_EQ(c.m_ulReleaseMultiple, 16u);
  EXPECT_EQ(c.m_lClipThreshold, 400);
  EXPECT_EQ(c.m_ulClipReleaseMultiple, 16u);
  EXPECT_EQ(c.m_ulAuto, 1u);
  EXPECT_EQ(c.m_ucLock, 0);
  // The defaults also clear the reference level, so it has to be set again afterwards.
  EXPECT_EQ(c.m_lReferenceLevel, 0);

  // After the defaults the threshold stands at the reference, both 0. Moving the reference to 1400
  // takes the threshold along.
  c.vSetReferenceLevel(REFERENCE);
  EXPECT_EQ(c.m_lReferenceLevel, REFERENCE);
  EXPECT_EQ(c.m_lThreshold, REFERENCE);

  CLimiterObj cTarget;
  // Assignment copies the settings but keeps the target's own reference, here 2200 and not the
  // 1400 of the source.
  cTarget.m_lReferenceLevel = 2200;
  cTarget = cStart();
  EXPECT_TRUE(cTarget.bSameSettings(cStart()));
  EXPECT_EQ(cTarget.m_lReferenceLevel, 2200);
}

// Each change is made to a fresh copy of cStart, so a false answer comes from that field alone.
// The threshold's upper bound is the reference level and not a fixed number: 1400 passes and 1401
// fails.
const ValidCase<CLimiterObj> VALIDITY[] = {
    {"start", [](CLimiterObj&) {}, true},
    {"threshold -30 dB", [](CLimiterObj& c) { c.m_lThreshold = -3000; }, true},
    {"threshold -35 dB", [](CLimiterObj& c) { c.m_lThreshold = -3500; }, false},
    {"threshold at the reference", [](CLimiterObj& c) { c.m_lThreshold = REFERENCE; }, true},
    {"threshold above the reference", [](CLimiterObj& c) { c.m_lThreshold = REFERENCE + 1; }, false},
    {"attack 99", [](CLimiterObj& c) { c.m_ulAttack = 99; }, false},
    {"attack 100001", [](CLimiterObj& c) { c.m_ulAttack = 100001; }, false},
    {"release multiple 1", [](CLimiterObj& c) { c.m_ulReleaseMultiple = 1; }, false},
    {"release multiple 33", [](CLimiterObj& c) { c.m_ulReleaseMultiple = 33; }, false},
    {"clip 1.99 dB", [](CLimiterObj& c) { c.m_lClipThreshold = 199; }, false},
    {"clip 12 dB", [](CLimiterObj& c) { c.m_lClipThreshold = 1200; }, true},
    {"clip 12.01 dB", [](CLimiterObj& c) { c.m_lClipThreshold = 1201; }, false},
    {"clip release 2", [](CLimiterObj& c) { c.m_ulClipReleaseMultiple = 2; }, true},
    {"clip release 33", [](CLimiterObj& c) { c.m_ulClipReleaseMultiple = 33; }, false},
    {"auto not checked", [](CLimiterObj& c) { c.m_ulAuto = 77; }, true},
};

TEST(LimiterObj, Validity) { vExpectValidity(cStart(), VALIDITY); }

TEST(LimiterObj, LoadRepairs) {
  // fnStored alters the object before it is archived, and fnExpected describes the object after
  // loading. A repaired record still counts as a successful load, which is why validity has a
  // field of its own. The floor for the threshold is 1400 - 5200 = -3800: -4000 is raised to it,
  // while -3500 lies above it and is kept, and both remain invalid. A clip threshold out of range
  // becomes the default 400, not the nearest bound.
  struct {
    const char* pchName;
    std::function<void(CLimiterObj&)> fnStored;
    std::function<void(CLimiterObj&)> fnExpected;
    bool bValidAfter;
  } const aCases[] = {
      {"round trip", [](CLimiterObj&) {}, [](CLimiterObj&) {}, true},
      {"threshold -35 dB accepted but not valid", [](CLimiterObj& c) { c.m_lThreshold = -3500; },
       [](CLimiterObj& c) { c.m_lThreshold = -3500; }, false},
      {"threshold below the window", [](CLimiterObj& c) { c.m_lThreshold = -4000; },
       [](CLimiterObj& c) { c.m_lThreshold = REFERENCE - 5200; }, false},
      {"threshold above the reference", [](CLimiterObj& c) { c.m_lThreshold = 2000; },
       [](CLimiterObj& c) { c.m_lThreshold = REFERENCE; }, true},
      {"clip too low", [](CLimiterObj& c) { c.m_lClipThreshold = 100; },
       [](CLimiterObj& c) { c.m_lClipThreshold = 400; }, true},
      {"clip too high", [](CLimiterObj& c) { c.m_lClipThreshold = 1300; },
       [](CLimiterObj& c) { c.m_lClipThreshold = 400; }, true},
      {"release multiples out of range",
       [](CLimiterObj& c) {
         c.m_ulReleaseMultiple = 1;
         c.m_ulClipReleaseMultiple = 40;
       },
       [](CLimiterObj& c) {
         // Both 1 and 40 fall back to the default multiple 16, whichever side of the range they
         // miss.
         c.m_ulReleaseMultiple = 16;
         c.m_ulClipReleaseMultiple = 16;
       },
       true},
      {"attack is not repaired", [](CLimiterObj& c) { c.m_ulAttack = 5; }, [](CLimiterObj& c) { c.m_ulAttack = 5; },
       false},
  };
  for (const auto& k : aCases) {
    CLimiterObj cStored = cStart();
    k.fnStored(cStored);
    CLimiterObj cExpected = cStart();
    k.fnExpected(cExpected);
    CLimiterObj c;
    // The record does not contain the reference, yet the threshold is limited against it during
    // the load, so it must be in place first.
    c.m_lReferenceLevel = REFERENCE;
    EXPECT_TRUE(bLoadInto(c, strStored(cStored))) << k.pchName;
    EXPECT_TRUE(bSame(c, cExpected)) << k.pchName;
    EXPECT_EQ(c.bIsValid(), k.bValidAfter) << k.pchName;
  }
}

TEST(LimiterObj, LoadFailsOnOtherVersionsAndCutRecords) {
  // Only record version 1 loads; the versions on both sides of it, 0 and 2, are refused.
  vExpectDamagedRecordsFail(strStored(cStart()), {"00 00 00 00", "02 00 00 00"}, cStart(), bSame);
}

}  // namespace
