/*
 * Checks one CDEQObj band as it is sent, read from a device block, stored, edited and turned into
 * filter coefficients. The band type steers much of this: it selects the limits for frequency and
 * Q, and choosing a shelf rewrites both. As with levels elsewhere in the object, the threshold is
 * absolute in memory and in the archive but relative to the reference level on the device, so the
 * reference must be in place before a block or record is read. The setter clamps some fields and
 * stores others as given; bIsValid and loading then apply limits that are not identical to the
 * setter's. Tests mostly start from cStart and compare whole objects with bSame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Core/ProcObjs/DEQObj.h"
#include "ProcObjTestHelpers.h"

using namespace procobj_test;

namespace {

// In hundredths of a dB, like the other levels here; frequencies are in hundredths of a hertz and
// Q in hundredths.
const LONG32 REFERENCE = 2200;

// Parametric band at 4 kHz, range 9 dB, Q 2.00, threshold -10 dB absolute
// against a +22 dB reference, ratio 4, attack 5 ms, release 90 ms, gain -3 dB.
CDEQObj cStart() {
  // Direct field writes skip the clamping and type side effects of pcSetParameter. The second and
  // third bytes get different values so that swapping them in any layout would show up in the
  // expected bytes.
  CDEQObj c;
  c.m_lReferenceLevel = REFERENCE;
  c.m_lRange = 900;
  c.m_ulFrequency = 400000;
  c.m_ulQ = 200;
  c.m_ulType = 0;
  c.m_lThreshold = -1000;
  c.m_ulRatio = 4;
  c.m_ulAttack = 5000;
  c.m_ulRelease = 90000;
  c.m_lGain = -300;
  c.m_ulMode = 0x80000002;
  c.m_ucBypass = 0;
  c.m_ucSecondByte = 0x11;
  c.m_ucThirdByte = 0x22;
  return c;
}

// bSameSettings leaves the reference level out, so two bands with equal absolute thresholds but
// different references would pass it. Adding the reference here catches a read or load that
// disturbs it.
bool bSame(const CDEQObj& a, const CDEQObj& b) {
  return a.bSameSettings(b) && a.m_lReferenceLevel == b.m_lReferenceLevel;
}

// ulIndex is the band number, which the message takes from the request since the object does not
// hold it. ulSub is separate so that the type test can check that it reaches the notices.
CParam cChange(ULONG32 ulParameter, ULONG32 ulValue, LONG32 lValue = 0, ULONG32 ulIndex = 1, ULONG32 ulSub = 0) {
  CParam c;
  c.m_cParamRef = CParamRef(7, 3, 2, ulParameter, ulIndex, ulSub);
  c.m_ulParamType = PARAM_MULTI;
  c.m_ulValue = ulValue;
  c.m_lValue = lValue;
  return c;
}

std::string strBlock(const CDEQObj& cObj) { return strDeviceBlock(cObj, DEQOBJ_BLOCK_SIZE); }

// The reference goes in before the load because the threshold is limited against it and the record
// does not contain it. pbFailed is optional and receives the inverse of the loader's success
// result.
CDEQObj cLoaded(const std::string& str, bool* pbFailed = nullptr) {
  CDEQObj c;
  c.m_lReferenceLevel = REFERENCE;
  const bool bSound = bLoadInto(c, str);
  if (pbFailed) *pbFailed = !bSound;
  return c;
}

// The message is 11 words and 3 bytes, 47 in all. Its first word is the band number from the
// request, hence 02 in the second case with an unchanged object. The block has no band number,
// narrows the type to one byte and is 44 bytes long. -1000 - 2200 = -3200 gives 80 F3 FF FF in
// both, while the archive stores -1000 itself.
const BytesCase BYTES[] = {
    // header: channel 3, object 2, id 0, 47 bytes; payload: band, range, frequency, Q, type,
    // threshold - reference, ratio, attack, release, gain, mode, bypass, second, third byte
    {"message", [] { return strMessage(cStart(), cChange(DEQOBJ_PARAM_BYPASS, 0)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  2F 00 00 00"
     "01 00 00 00  84 03 00 00  80 1A 06 00  C8 00 00 00  00 00 00 00  80 F3 FF FF"
     "04 00 00 00  88 13 00 00  90 5F 01 00  D4 FE FF FF  02 00 00 80  00  11  22"},
    {"message: threshold 0 dB is sent as -22 dB, band 2",
     [] { return strMessage(cStart(), cChange(DEQOBJ_PARAM_THRESHOLD, 0, 0, 2)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  2F 00 00 00"
     "02 00 00 00  84 03 00 00  80 1A 06 00  C8 00 00 00  00 00 00 00  68 F7 FF FF"
     "04 00 00 00  88 13 00 00  90 5F 01 00  D4 FE FF FF  02 00 00 80  00  11  22"},
    {"message: unknown index still sends", [] { return strMessage(cStart(), cChange(13, 5)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  2F 00 00 00"
     "01 00 00 00  84 03 00 00  80 1A 06 00  C8 00 00 00  00 00 00 00  80 F3 FF FF"
     "04 00 00 00  88 13 00 00  90 5F 01 00  D4 FE FF FF  02 00 00 80  00  11  22"},
    // threshold - reference, attack, release, ratio, gain, third byte, 3 unused,
    // frequency, range, Q, type, bypass, second byte, 1 unused, mode
    {"block", [] { return strBlock(cStart()); },
     "80 F3 FF FF  88 13 00 00  90 5F 01 00  04 00 00 00  D4 FE FF FF  22 EE EE EE"
     "80 1A 06 00  84 03 00 00  C8 00 00 00  00  00  11  EE  02 00 00 80"},
    // archive version, record version, range, frequency, Q, type, threshold (absolute),
    // ratio, attack, release, gain, mode, bypass, second, third byte
    {"archive record", [] { return strStored(cStart()); },
     "02 00 00 00  01 00 00 00  84 03 00 00  80 1A 06 00  C8 00 00 00  00 00 00 00"
     "18 FC FF FF  04 00 00 00  88 13 00 00  90 5F 01 00  D4 FE FF FF  02 00 00 80  00  11  22"},
};

TEST(DEQObj, BytesMatchTheLayouts) { vExpectBytesMatch(BYTES); }

// bSame is handed to the helpers so that the reference level is compared along with the settings.
TEST(DEQObj, MessageAwaitsReplyAndWholeObjectRequest) {
  CDEQObj c = cStart();
  pcExpectSent(c, cChange(DEQOBJ_PARAM_RATIO, 2), 50, bSame);
  vExpectWholeObjectRequest(cStart(), cChange(WHOLE_OBJECT_PARAMETER, 9), bSame);
}

// The returned count is the full 44 bytes, unused ones included, so a caller can step to whatever
// follows the block.
TEST(DEQObj, BlockReadsThresholdAgainstTheReference) {
  const std::string strIn = strBlock(cStart());
  CDEQObj c;
  c.m_lReferenceLevel = REFERENCE;
  EXPECT_EQ(c.ulReadDeviceData(pucBytes(strIn), strIn.size()), 44u);
  EXPECT_TRUE(bSame(c, cStart()));

  // A block threshold of 0 is +22 dB absolute; the type byte is unsigned.
  std::string strZero = strIn;
  // Bytes 0 to 3 hold the relative threshold and byte 36 the type. C8 read as signed would widen
  // to 0xFFFFFFC8 instead of 200; the compressor's flags byte, by contrast, is sign-extended.
  strZero.replace(0, 4, std::string(4, '\0'));
  strZero[36] = '\xC8';
  c.ulReadDeviceData(pucBytes(strZero), strZero.size());
  EXPECT_EQ(c.m_lThreshold, 2200);
  EXPECT_EQ(c.m_ulType, 200u);
}

TEST(DEQObj, ShortBlocksAreRefused) {
  // A filler of 11 bytes differs from nearly all of cStart's fields, so even a partly applied
  // short block would be noticed.
  vExpectShortDeviceBlocksRefused(cStart(), std::string(44, '\x11'), bSame);
}

// One signed column serves signed and unsigned fields alike, which works because the expected
// values all fit in 31 bits plus sign.
struct ClampCase {
  const char* pchName;
  ULONG32 ulType;
  ULONG32 ulParameter;
  ULONG32 ulValue;
  LONG32 lValue;
  LONG32 llExpected;  // the field's value after the change (as signed)
};

// Range is held to 600-1800, and a negative one goes to the floor, not to its absolute value. A
// high shelf starts at 100 Hz and a low shelf ends at 10 kHz; a parametric band has a floor of 20
// Hz, and 30 kHz passes unchanged. Shelf Q is held to 25-200 and parametric Q to 40-12800, so the
// same Q of 30 stays for one type and becomes 40 for the other. Bypass 0x101 keeps just its low
// byte, 1.
const ClampCase CLAMPS[] = {
    {"range 20 dB", 0, DEQOBJ_PARAM_RANGE, 0, 2000, 1800},
    {"range 3 dB", 0, DEQOBJ_PARAM_RANGE, 0, 300, 600},
    {"range -12 dB", 0, DEQOBJ_PARAM_RANGE, 0, -1200, 600},
    {"high shelf below 100 Hz", 2, DEQOBJ_PARAM_FREQ, 5000, 0, 10000},
    {"low shelf above 10 kHz", 1, DEQOBJ_PARAM_FREQ, 1100000, 0, 1000000},
    {"low shelf below 20 Hz", 1, DEQOBJ_PARAM_FREQ, 1000, 0, 2000},
    {"parametric below 20 Hz", 0, DEQOBJ_PARAM_FREQ, 1000, 0, 2000},
    {"parametric above 20 kHz kept", 0, DEQOBJ_PARAM_FREQ, 3000000, 0, 3000000},
    {"shelf Q 0.10", 1, DEQOBJ_PARAM_Q, 10, 0, 25},
    {"shelf Q 0.30 accepted", 2, DEQOBJ_PARAM_Q, 30, 0, 30},
    {"shelf Q 3.00", 2, DEQOBJ_PARAM_Q, 300, 0, 200},
    {"parametric Q 0.30", 0, DEQOBJ_PARAM_Q, 30, 0, 40},
    {"parametric Q 200", 0, DEQOBJ_PARAM_Q, 20000, 0, 12800},
    {"threshold unchanged", 0, DEQOBJ_PARAM_THRESHOLD, 0, 9000, 9000},
    {"ratio unchanged", 0, DEQOBJ_PARAM_RATIO, 99, 0, 99},
    {"attack unchanged", 0, DEQOBJ_PARAM_ATTACK, 1, 0, 1},
    {"release unchanged", 0, DEQOBJ_PARAM_RELEASE, 999999, 0, 999999},
    {"gain unchanged", 0, DEQOBJ_PARAM_GAIN, 0, -7000, -7000},
    {"bypass takes the low byte", 0, DEQOBJ_PARAM_BYPASS, 0x101, 0, 1},
};

// Maps a parameter index to the field it sets, so one table can cover them all. The default value
// matches no expected result, which makes a row with an unmapped parameter fail instead of passing
// by chance.
LONG32 lField(const CDEQObj& c, ULONG32 ulParameter) {
  switch (ulParameter) {
    case DEQOBJ_PARAM_RANGE: return c.m_lRange;
    case DEQOBJ_PARAM_FREQ: return static_cast<LONG32>(c.m_ulFrequency);
    case DEQOBJ_PARAM_Q: return static_cast<LONG32>(c.m_ulQ);
    case DEQOBJ_PARAM_THRESHOLD: return c.m_lThreshold;
    case DEQOBJ_PARAM_RATIO: return static_cast<LONG32>(c.m_ulRatio);
    case DEQOBJ_PARAM_ATTACK: return static_cast<LONG32>(c.m_ulAttack);
    case DEQOBJ_PARAM_RELEASE: return static_cast<LONG32>(c.m_ulRelease);
    case DEQOBJ_PARAM_GAIN: return c.m_lGain;
    case DEQOBJ_PARAM_BYPASS: return c.m_ucBypass;
    default: return 0x7FFFFFFF;
  }
}

TEST(DEQObj, SetClampsByType) {
  for (const ClampCase& k : CLAMPS) {
    CDEQObj c;
    // Has to be set before the change, because the limits are chosen from the type the band has at
    // that moment.
    c.m_ulType = k.ulType;
    const CParam cParam = cChange(k.ulParameter, k.ulValue, k.lValue);
    c.pcSetParameter(&cParam, false);
    EXPECT_EQ(lField(c, k.ulParameter), k.llExpected) << k.pchName;
  }
}

// Two parameters share one word: the low one owns bits 0-27 and the high one bits 28-31. Each
// write must leave the other's bits alone, so writing 0xFFFFFFFF to the low part of 0x80000002
// gives 0x8FFFFFFF. The high part is not shifted: it is written and read in place, as 0x30000000,
// and a value without top bits, such as 0xFFFF, clears it.
TEST(DEQObj, ModeWordHalves) {
  struct {
    ULONG32 ulParameter, ulValue, ulModeAfter, ulLowRead, ulHighRead;
  } const aCases[] = {
      {DEQOBJ_PARAM_MODE_LOW, 0xFFFFFFFF, 0x8FFFFFFF, 0x0FFFFFFF, 0x80000000},
      {DEQOBJ_PARAM_MODE_LOW, 5, 0x80000005, 5, 0x80000000},
      {DEQOBJ_PARAM_MODE_HIGH, 0x30000000, 0x30000002, 2, 0x30000000},
      {DEQOBJ_PARAM_MODE_HIGH, 0x0000FFFF, 0x00000002, 2, 0},
  };
  for (const auto& k : aCases) {
    CDEQObj c;  // mode 0x80000002
    const CParam cParam = cChange(k.ulParameter, k.ulValue);
    c.pcSetParameter(&cParam, false);
    EXPECT_EQ(c.m_ulMode, k.ulModeAfter) << k.ulParameter << " " << k.ulValue;
    // Both parts are read after each write, since a wrong mask could also damage the part that was
    // not addressed.
    EXPECT_EQ(c.cGetParameterOf(CParamRef(7, 3, 2, DEQOBJ_PARAM_MODE_LOW)).ulGetValue(), k.ulLowRead);
    EXPECT_EQ(c.cGetParameterOf(CParamRef(7, 3, 2, DEQOBJ_PARAM_MODE_HIGH)).ulGetValue(), k.ulHighRead);
  }
}

struct TypeCase {
  const char* pchName;
  ULONG32 ulOldType, ulFrequency, ulQ, ulNewType;
  ULONG32 ulFrequencyAfter, ulQAfter;
  bool bQNotified, bFrequencyNotified;
};

// Switching to a shelf sets Q to 70 and brings the frequency within that shelf's limits: 15 kHz
// drops to 10 kHz for a low shelf, 20 Hz rises to 100 Hz for a high one. This happens even when
// the band was already a low shelf, so a Q of 150 is lost. Going to parametric, or to the unknown
// type 5, changes neither value and announces nothing.
const TypeCase TYPES[] = {
    {"parametric to low shelf at 1 kHz", 0, 100000, 300, 1, 100000, 70, true, false},
    {"parametric to low shelf at 15 kHz", 0, 1500000, 300, 1, 1000000, 70, true, true},
    {"parametric to high shelf at 20 Hz", 0, 2000, 300, 2, 10000, 70, true, true},
    {"low shelf to low shelf", 1, 100000, 150, 1, 100000, 70, true, false},
    {"low shelf to parametric keeps Q", 1, 100000, 150, 0, 100000, 150, false, false},
    {"unknown type stored", 0, 100000, 300, 5, 100000, 300, false, false},
};

TEST(DEQObj, TypeChangeSetsShelfQAndFrequencyAndNotifies) {
  for (const TypeCase& k : TYPES) {
    CDEQObj c;
    c.m_ulType = k.ulOldType;
    c.m_ulFrequency = k.ulFrequency;
    c.m_ulQ = k.ulQ;
    CNoticeCapture cNotices;
    // Band 1 and sub-channel 3 must both come back in the notices, unlike the compressor's, which
    // carry 0 in these places.
    const CParam cParam = cChange(DEQOBJ_PARAM_TYPE, k.ulNewType, 0, 1, 3);
    c.pcSetParameter(&cParam, false);
    EXPECT_EQ(c.m_ulType, k.ulNewType) << k.pchName;
    EXPECT_EQ(c.m_ulFrequency, k.ulFrequencyAfter) << k.pchName;
    EXPECT_EQ(c.m_ulQ, k.ulQAfter) << k.pchName;
    // Vector comparison is ordered, so Q has to be announced before the frequency. Q is announced
    // in each shelf row, the frequency only where clamping moved it.
    std::vector<CParam> acExpected;
    if (k.bQNotified) acExpected.push_back(CParam(CParamRef(7, 3, 2, 3, 1, 3), k.ulQAfter, PARAM_Q));
    if (k.bFrequencyNotified)
      acExpected.push_back(CParam(CParamRef(7, 3, 2, 2, 1, 3), k.ulFrequencyAfter, PARAM_FREQ));
    EXPECT_EQ(cNotices.m_acNotices, acExpected) << k.pchName;
  }
}

TEST(DEQObj, Parameters) {
  CDEQObj c = cStart();
  // A stored 9 must be reported as 1: the answer is a boolean, whatever nonzero byte the band
  // holds.
  c.m_ucBypass = 9;
  const ParamCase aCases[] = {
      {1, PARAM_GAIN, 0, 900},        {2, PARAM_FREQ, 400000, 0},   {3, PARAM_Q, 200, 0},
      {4, PARAM_MULTI, 0, 0},         {5, PARAM_GAIN, 0, -1000},    {6, PARAM_RATIO, 4, 0},
      {7, PARAM_TIME_US, 5000, 0},    {8, PARAM_TIME_US, 90000, 0}, {9, PARAM_GAIN, 0, -300},
      {10, PARAM_MULTI, 2, 0},        {11, PARAM_BOOL, 1, 0},       {12, PARAM_MULTI, 0x80000000, 0},
  };
  for (const ParamCase& k : aCases) {
    const CParamRef cRef(7, 3, 2, k.ulParameter, 1, 0);
    vExpectAnswer(c.cGetParameterOf(cRef), cRef, k);
    EXPECT_TRUE(c.bParameterEnabled(cRef));
    EXPECT_FALSE(c.bParameterHidden(cRef));
  }
  // 0 and 13 sit just outside the valid indices 1 to 12 and yield a default-constructed CParam.
  for (ULONG32 ul : {0u, 13u}) EXPECT_EQ(c.cGetParameterOf(CParamRef(7, 3, 2, ul)), CParam()) << ul;
}

// Both resets keep the reference level, since it belongs to the band's surroundings and not to its
// settings. 6350 is 63.5 Hz, chosen to differ from the usual default of 1 kHz.
TEST(DEQObj, DefaultsCopyAndReferenceLevel) {
  CDEQObj c = cStart();
  c.vSetDefaultsAtFreq(6350);
  EXPECT_EQ(c.m_lReferenceLevel, REFERENCE);  // kept
  EXPECT_EQ(c.m_ulFrequency, 6350u);
  c.vSetDefaults();
  EXPECT_EQ(c.m_lRange, 1200);
  EXPECT_EQ(c.m_ulFrequency, 100000u);
  EXPECT_EQ(c.m_ulQ, 300u);
  EXPECT_EQ(c.m_ulType, 0u);
  EXPECT_EQ(c.m_lThreshold, 0);
  EXPECT_EQ(c.m_ulRatio, 8u);
  EXPECT_EQ(c.m_ulAttack, 45000u);
  EXPECT_EQ(c.m_ulRelease, 45000u);
  EXPECT_EQ(c.m_lGain, 0);
  EXPECT_EQ(c.m_ulMode, 0x80000002u);
  EXPECT_EQ(c.m_ucBypass, 1);
  EXPECT_EQ(c.m_ucSecondByte, 0);
  EXPECT_EQ(c.m_ucThirdByte, 0);
  EXPECT_EQ(c.m_lReferenceLevel, REFERENCE);
  // The defaults have to pass the band's own check: threshold 0 lies inside the window from -3000
  // to 2200.
  EXPECT_TRUE(c.bIsValid());

  // The family resets a fresh band and then raises the threshold with the reference.
  CDEQObj cFresh;
  EXPECT_EQ(cFresh.m_lReferenceLevel, 0);
  // The shift is the change in reference, 0 to 2200, added to the threshold of 0. The band thus
  // ends up exactly at the top of its permitted window.
  cFresh.vSetReferenceLevel(REFERENCE);
  EXPECT_EQ(cFresh.m_lReferenceLevel, REFERENCE);
  EXPECT_EQ(cFresh.m_lThreshold, REFERENCE);

  // Assignment takes every setting but the target's reference level.
  CDEQObj cTarget;
  cTarget.m_lReferenceLevel = 1000;
  // This is a true assignment to an existing object; the declarations initialised from cStart
  // elsewhere are constructions and do carry the reference over. The absolute threshold is copied
  // as it is, so its distance to the target's own reference changes.
  cTarget = cStart();
  EXPECT_TRUE(cTarget.bSameSettings(cStart()));
  EXPECT_EQ(cTarget.m_lReferenceLevel, 1000);
}

// The threshold may lie from 52 dB below the reference up to the reference, ends included: -3000
// to 2200 here. A shelf Q of 30 is refused although the setter accepts it. Gain, mode and bypass
// take no part in the verdict, so code that needs them in range cannot rely on bIsValid.
const ValidCase<CDEQObj> VALIDITY[] = {
    {"start", [](CDEQObj&) {}, true},
    {"range 5.99 dB", [](CDEQObj& c) { c.m_lRange = 599; }, false},
    {"range 18.01 dB", [](CDEQObj& c) { c.m_lRange = 1801; }, false},
    {"frequency 19.99 Hz", [](CDEQObj& c) { c.m_ulFrequency = 1999; }, false},
    {"frequency 20 kHz", [](CDEQObj& c) { c.m_ulFrequency = 2000000; }, true},
    {"shelf Q 0.30", [](CDEQObj& c) { c.m_ulType = 1; c.m_ulQ = 30; }, false},
    {"Q 128.01", [](CDEQObj& c) { c.m_ulQ = 12801; }, false},
    {"type 3", [](CDEQObj& c) { c.m_ulType = 3; }, false},
    {"threshold at the reference", [](CDEQObj& c) { c.m_lThreshold = REFERENCE; }, true},
    {"threshold above the reference", [](CDEQObj& c) { c.m_lThreshold = REFERENCE + 1; }, false},
    {"threshold 52 dB below the reference", [](CDEQObj& c) { c.m_lThreshold = REFERENCE - 5200; }, true},
    {"threshold further below", [](CDEQObj& c) { c.m_lThreshold = REFERENCE - 5201; }, false},
    {"ratio 0", [](CDEQObj& c) { c.m_ulRatio = 0; }, false},
    {"ratio 17", [](CDEQObj& c) { c.m_ulRatio = 17; }, false},
    {"attack 99", [](CDEQObj& c) { c.m_ulAttack = 99; }, false},
    {"attack 100001", [](CDEQObj& c) { c.m_ulAttack = 100001; }, false},
    {"release 199", [](CDEQObj& c) { c.m_ulRelease = 199; }, false},
    {"release 720001", [](CDEQObj& c) { c.m_ulRelease = 720001; }, false},
    {"gain, mode and bytes not checked",
     [](CDEQObj& c) {
       c.m_lGain = 99999;
       c.m_ulMode = 0xFFFFFFFF;
       c.m_ucBypass = 7;
     },
     true},
};

TEST(DEQObj, Validity) { vExpectValidity(cStart(), VALIDITY); }

// Two outcomes, both reported as a successful load. Q and threshold are moved to the nearest
// permitted value and the rest of the record is kept; a bad ratio or type discards the whole
// record in favour of the defaults.
TEST(DEQObj, LoadRepairsOrResets) {
  struct {
    const char* pchName;
    // One function edits the band before storing, the other edits the expected result. They start
    // from separate copies of cStart, so an empty one means that nothing may change.
    std::function<void(CDEQObj&)> fnStored;
    std::function<void(CDEQObj&)> fnExpected;
  } const aCases[] = {
      {"round trip", [](CDEQObj&) {}, [](CDEQObj&) {}},
      {"shelf Q 0.30 raised to 0.40",
       [](CDEQObj& c) {
         c.m_ulType = 1;
         c.m_ulQ = 30;
       },
       [](CDEQObj& c) {
         c.m_ulType = 1;
         c.m_ulQ = 40;
       }},
      {"threshold above the reference", [](CDEQObj& c) { c.m_lThreshold = 3000; },
       [](CDEQObj& c) { c.m_lThreshold = REFERENCE; }},
      {"threshold below the window", [](CDEQObj& c) { c.m_lThreshold = -5000; },
       [](CDEQObj& c) { c.m_lThreshold = REFERENCE - 5200; }},
      {"ratio 20 resets the band", [](CDEQObj& c) { c.m_ulRatio = 20; }, [](CDEQObj& c) { c.vSetDefaults(); }},
      {"type 3 resets the band", [](CDEQObj& c) { c.m_ulType = 3; }, [](CDEQObj& c) { c.vSetDefaults(); }},
  };
  for (const auto& k : aCases) {
    CDEQObj cStored = cStart();
    k.fnStored(cStored);
    CDEQObj cExpected = cStart();
    k.fnExpected(cExpected);
    // Starts as true so that the check fails if cLoaded never writes to it.
    bool bFailed = true;
    const CDEQObj c = cLoaded(strStored(cStored), &bFailed);
    EXPECT_FALSE(bFailed) << k.pchName;
    EXPECT_TRUE(bSame(c, cExpected)) << k.pchName;
  }
  bool bFailed = true;
  // Spells out the reset case with literal values, because the table's expectation comes from
  // vSetDefaults itself. The threshold is 0 and not 2200: a reset during loading does not raise it
  // to the reference as vSetReferenceLevel would.
  const CDEQObj cReset = cLoaded(strStored([] {
    CDEQObj c = cStart();
    c.m_ulRatio = 20;
    return c;
  }()), &bFailed);
  EXPECT_EQ(cReset.m_lThreshold, 0);
  EXPECT_EQ(cReset.m_lReferenceLevel, REFERENCE);
}

// The record version written is 1, so the substitutes 0 and 2 must both be refused, as must
// records that end early.
TEST(DEQObj, LoadFailsOnOtherVersionsAndCutRecords) {
  vExpectDamagedRecordsFail(strStored(cStart()), {"00 00 00 00", "02 00 00 00"}, cStart(), bSame);
}

}  // namespace

TEST(DEQObj, BandTypeTestAndBiquadWithTheRangeAsGain) {
  CDEQObj c;
  // Types 0 to 2 and 5 to 10 count as band types; 3, 4, 11 and 12 do not. The loop runs past the
  // upper group to catch a missing end to it. The answer is wider than what bIsValid lets through,
  // which already refuses 3, so the two checks are not substitutes for each other.
  for (ULONG32 ul = 0; ul <= 12; ++ul) {
    c.m_ulType = ul;
    EXPECT_EQ(c.bIsBandType(), ul <= 2 || (ul >= 5 && ul <= 10)) << ul;
  }
  // Low shelf at 1 kHz, Q 0.70, range 12 dB: the cookbook low shelf of
  // +12 dB (words computed apart from this code).
  c.m_ulType = 1;
  c.m_ulFrequency = 100000;
  c.m_ulQ = 70;
  c.m_lRange = 1200;
  // Range and gain get different values and signs, so using the wrong one would turn the boost
  // into a cut and miss the expected words by far.
  c.m_lGain = -600;  // not the gain the biquad uses
  SBiquadCoefficients s;
  // Asserted because the comparisons below would otherwise read coefficients that were never
  // filled in. Each may be off by 1 to allow for rounding.
  ASSERT_TRUE(c.bGetBiquadCoefficients(s));
  const SBiquadCoefficients sWant{17338042, -32392816, 15193602, -32444794, 15702450};
  EXPECT_NEAR(s.lB0, sWant.lB0, 1);
  EXPECT_NEAR(s.lB1, sWant.lB1, 1);
  EXPECT_NEAR(s.lB2, sWant.lB2, 1);
  EXPECT_NEAR(s.lA1, sWant.lA1, 1);
  EXPECT_NEAR(s.lA2, sWant.lA2, 1);
  // Type 6 passes bIsBandType in the loop above and still has no biquad, so callers must look at
  // the return value before using the coefficients.
  c.m_ulType = 6;
  EXPECT_FALSE(c.bGetBiquadCoefficients(s));
}
