/*
 * Checks CFilterObj, whose type code decides the limits and access rules for its gain, frequency
 * and Q. Changes go in through pcSetParameter, which clamps, may notify and may return a message;
 * the results are compared as fields, notices or exact bytes. Blocks and archive records are
 * written from known bands and read back, with short, damaged and out-of-range input included.
 * Most rules sit in tables with one row per case, so a changed limit shows up under its row's name
 * or values. The last tests turn a band into fixed-point biquad coefficients and check both the
 * words and the frequency response they give.
 */
#include <gtest/gtest.h>

#include <complex>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "Core/ProcObjs/DEQObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "ProcObjTestHelpers.h"
#include "support/TestSupport.h"

using namespace procobj_test;
using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

// Parametric band: gain -6 dB, 2.5 kHz, Q 1.41, bypassed, lock 0x10.
CFilterObj cStart() {
  // Units are hundredths: -600 is -6 dB, 250000 is 2500 Hz and 141 is Q 1.41. The fields are
  // written directly, so no clamp or notice runs.
  CFilterObj c;
  c.m_lGain = -600;
  c.m_ulFrequency = 250000;
  c.m_ulQ = 141;
  c.m_ulType = FILTER_TYPE_PARAMETRIC;
  c.m_ucBypass = 1;
  c.m_ucLock = 0x10;
  return c;
}

// A band of a type with gain, frequency and Q, the rest at its defaults.
CFilterObj cBand(ULONG32 ulType, LONG32 lGain, ULONG32 ulFrequency, ULONG32 ulQ) {
  CFilterObj c;
  c.m_ulType = ulType;
  c.m_lGain = lGain;
  c.m_ulFrequency = ulFrequency;
  c.m_ulQ = ulQ;
  return c;
}

// Crossover high-pass 12 dB Linkwitz-Riley at 10.01 Hz, locked whole.
CFilterObj cXover() {
  CFilterObj c;
  // The defaults come first because they also set frequency, type and lock, and would overwrite
  // the values below. 1001 is one step above 1000, the highest frequency that a message sends as
  // 0.
  c.vSetHPFDefaults();
  c.m_ulFrequency = 1001;
  c.m_ulType = XOVER_HPF_FIRST + 3;
  c.m_ucLock = 0x80;
  return c;
}

// Gain is signed and is taken from lValue, the other parameters from ulValue, so gain cases pass 0
// for ulValue. The reference is device 7, channel 3, object 2; ulIndex is the band number that
// ends up in the message payload.
CParam cChange(ULONG32 ulParameter, ULONG32 ulValue, LONG32 lValue = 0, ULONG32 ulIndex = 4, ULONG32 ulSub = 0) {
  CParam c;
  c.m_cParamRef = CParamRef(7, 3, 2, ulParameter, ulIndex, ulSub);
  c.m_ulParamType = ulParameter == FILTEROBJ_PARAM_GAIN ? PARAM_GAIN : PARAM_MULTI;
  c.m_ulValue = ulValue;
  c.m_lValue = lValue;
  return c;
}

// These two free functions give the crossover methods the callable form that
// vExpectShortBlocksRefused takes as its last arguments.
ULONG32 ulReadXover(CFilterObj& c, const UCHAR* puc, ULONG32 ul) { return c.ulReadXoverData(puc, ul); }
ULONG32 ulWriteXover(const CFilterObj& c, UCHAR* puc, ULONG32 ul) { return c.ulWriteXoverData(puc, ul); }

std::string strBlock(const CFilterObj& cObj, bool bXover) {
  // The same object has two device layouts: 16 bytes for a filter band, and 8 bytes for a
  // crossover, which leaves out gain and Q.
  if (!bXover) return strDeviceBlock(cObj, FILTEROBJ_BLOCK_SIZE);
  return strWrittenBlock(FILTEROBJ_XOVER_BLOCK_SIZE,
                                       [&](UCHAR* puc, ULONG32 ul) { return ulWriteXover(cObj, puc, ul); });
}

// Frame header: channel, object (sub-index), message id 0, payload length 22.
// Payload: gain, frequency (0 at 10 Hz and below), Q, type, band index, bypass, lock.
const BytesCase BYTES[] = {
    {"message: bypass off, band 4", [] { return strMessage(cStart(), cChange(FILTEROBJ_PARAM_BYPASS, 0)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  16 00 00 00"
     "A8 FD FF FF  90 D0 03 00  8D 00 00 00  00 00 00 00  04 00 00 00  00  10"},
    {"message: lock takes the low byte, band 7",
     [] { return strMessage(cStart(), cChange(FILTEROBJ_PARAM_LOCK, 0x1C5, 0, 7)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  16 00 00 00"
     "A8 FD FF FF  90 D0 03 00  8D 00 00 00  00 00 00 00  07 00 00 00  01  C5"},
    {"message: gain +20 dB clamped to +15 dB", [] { return strMessage(cStart(), cChange(FILTEROBJ_PARAM_GAIN, 0, 2000)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  16 00 00 00"
     "DC 05 00 00  90 D0 03 00  8D 00 00 00  00 00 00 00  04 00 00 00  01  10"},
    {"message: unknown index still sends the state", [] { return strMessage(cStart(), cChange(9, 77)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  16 00 00 00"
     "A8 FD FF FF  90 D0 03 00  8D 00 00 00  00 00 00 00  04 00 00 00  01  10"},
    {"message: crossover at 10.01 Hz", [] { return strMessage(cXover(), cChange(FILTEROBJ_PARAM_BYPASS, 0, 0, 0)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  16 00 00 00"
     "00 00 00 00  E9 03 00 00  64 00 00 00  67 00 00 00  00 00 00 00  00  80"},
    {"message: crossover at 10 Hz sends frequency 0",
     [] { return strMessage(cXover(), cChange(FILTEROBJ_PARAM_FREQ, 1000, 0, 0)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  16 00 00 00"
     "00 00 00 00  00 00 00 00  64 00 00 00  67 00 00 00  00 00 00 00  00  80"},
    {"message: crossover below its floor is stored and sent as 0",
     [] { return strMessage(cXover(), cChange(FILTEROBJ_PARAM_FREQ, 500, 0, 0)); },
     "03 00 00 00  02 00 00 00  00 00 00 00  16 00 00 00"
     "00 00 00 00  00 00 00 00  64 00 00 00  67 00 00 00  00 00 00 00  00  80"},
    // frequency, gain, Q, type byte, bypass, lock, unused
    {"filter block", [] { return strBlock(cStart(), false); }, "90 D0 03 00  A8 FD FF FF  8D 00 00 00  00  01  10  EE"},
    // frequency, type byte, bypass, lock, unused
    {"crossover block", [] { return strBlock(cXover(), true); }, "E9 03 00 00  67  00  80  EE"},
    {"crossover block, 24 dB low-pass defaults",
     [] {
       CFilterObj c;
       // These defaults give 2000000 (0x1E8480), type 208 (0xD0) and bypass 1, which are the bytes
       // expected below.
       c.vSetLPFDefaults();
       return strBlock(c, true);
     },
     "80 84 1E 00  D0  01  00  EE"},
    // archive version, record version 1, gain, frequency, Q, type, bypass, lock
    {"archive record", [] { return strStored(cStart()); },
     "02 00 00 00  01 00 00 00  A8 FD FF FF  90 D0 03 00  8D 00 00 00  00 00 00 00  01  10"},
};

TEST(FilterObj, BytesMatchTheLayouts) { vExpectBytesMatch(BYTES); }

TEST(FilterObj, MessageAwaitsReplyAndNothingWithoutSend) {
  CFilterObj c = cStart();
  pcExpectSent(c, cChange(FILTEROBJ_PARAM_Q, 200));
  // The object keeps the new Q itself as well as sending it: 141 becomes 200, inside the
  // parametric range.
  EXPECT_EQ(c.m_ulQ, 200u);
}

TEST(FilterObj, WholeObjectRequestChangesNothing) {
  // A whole-object request returns a message even when bSend is false. Its id is FF FF FF FF and
  // its payload is one zero word, so the 5 in the request is not carried, and no reply is
  // expected.
  for (bool bSend : {false, true}) {
    CFilterObj c = cStart();
    const CParam cParam = cChange(WHOLE_OBJECT_PARAMETER, 5);
    std::unique_ptr<CCommsMessage> p(c.pcSetParameter(&cParam, bSend));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(strToHex(strFrame(*p)),
              strToHex(strHex("03 00 00 00  02 00 00 00  FF FF FF FF  04 00 00 00  00 00 00 00")));
    EXPECT_FALSE(p->bExpectReply());
    EXPECT_TRUE(c == cStart());
  }
}

TEST(FilterObj, BlocksReadBack) {
  // Type bytes are unsigned: 0xD0 is the 24 dB low-pass, 0xFF stays 255.
  CFilterObj c;
  const std::string strBlock = strHex("90 D0 03 00  A8 FD FF FF  8D 00 00 00  D0  01  10  99");
  // The return value is the full block size of 16, counting the unused last byte (0x99 here),
  // which sets no field.
  EXPECT_EQ(c.ulReadDeviceData(pucBytes(strBlock), strBlock.size()), 16u);
  EXPECT_EQ(c.m_ulFrequency, 250000u);
  EXPECT_EQ(c.m_lGain, -600);
  EXPECT_EQ(c.m_ulQ, 141u);
  EXPECT_EQ(c.m_ulType, 208u);
  EXPECT_EQ(c.m_ucBypass, 1);
  EXPECT_EQ(c.m_ucLock, 0x10);

  const std::string strXover = strHex("E9 03 00 00  FF  00  80  00");
  // Starting from cStart gives gain and Q values that are not defaults, so the checks below can
  // show that the 8-byte block leaves them alone.
  CFilterObj cX = cStart();
  EXPECT_EQ(cX.ulReadXoverData(pucBytes(strXover), strXover.size()), 8u);
  EXPECT_EQ(cX.m_ulFrequency, 1001u);
  EXPECT_EQ(cX.m_ulType, 255u);
  EXPECT_EQ(cX.m_ucBypass, 0);
  EXPECT_EQ(cX.m_ucLock, 0x80);
  EXPECT_EQ(cX.m_lGain, -600);  // not carried
  EXPECT_EQ(cX.m_ulQ, 141u);    // not carried

  // Type 208 does not fit a signed byte. Read back with sign extension it would become 0xFFFFFFD0
  // instead of 208.
  CFilterObj cLPF;
  cLPF.vSetLPFDefaults();
  UCHAR auc[8];
  cLPF.ulWriteXoverData(auc, sizeof auc);
  CFilterObj cBack;
  cBack.ulReadXoverData(auc, sizeof auc);
  EXPECT_EQ(cBack.m_ulType, 208u);
}

// A type too large for the blocks' type byte (kept as a library read it) is
// sent as 255, never cut to a low byte that names another type.
TEST(FilterObj, ATypeTooLargeForItsByteIsSentAsNoType) {
  // 0x100 + 108 has the low byte 108, a crossover high-pass, and 0x80000000 has the low byte 0,
  // the parametric type. Plain truncation would therefore turn an unknown type into a real one.
  const std::pair<ULONG32, UCHAR> aCases[] = {
      {108, 108}, {255, 255}, {0x100 + 108, 0xFF}, {0x80000000u, 0xFF}, {0xFFFFFFFFu, 0xFF}};
  for (const auto& [ulType, ucSent] : aCases) {
    SCOPED_TRACE(ulType);
    CFilterObj c = cStart();
    c.m_ulType = ulType;
    // One buffer serves both layouts. The type byte is at offset 12 in the filter block, after
    // three 4-byte words, and at offset 4 in the crossover block, after the frequency alone. The
    // crossover write replaces the first 8 bytes, so offset 12 is checked before it.
    UCHAR auc[16] = {};
    ASSERT_EQ(c.ulWriteDeviceData(auc, sizeof auc), 16u);
    EXPECT_EQ(auc[12], ucSent);
    ASSERT_EQ(c.ulWriteXoverData(auc, sizeof auc), 8u);
    EXPECT_EQ(auc[4], ucSent);
    // CDEQObj follows the same rule in its own 44-byte block, with the type byte at offset 36.
    CDEQObj d;
    d.m_ulType = ulType;
    UCHAR aucDEQ[44] = {};
    ASSERT_EQ(d.ulWriteDeviceData(aucDEQ, sizeof aucDEQ), 44u);
    EXPECT_EQ(aucDEQ[36], ucSent);
  }
}

TEST(FilterObj, ShortBlocksAreRefused) {
  const std::string strFull(16, '\x11');
  vExpectShortDeviceBlocksRefused(cStart(), strFull);
  vExpectShortBlocksRefused(cStart(), strFull.substr(0, 8), std::equal_to<CFilterObj>(), ulReadXover,
                                          ulWriteXover);
  CFilterObj c;
  // A null pointer is refused whatever length comes with it; 100 would be long enough for a block.
  EXPECT_EQ(c.ulReadDeviceData(nullptr, 100), 0u);
}

struct ClampCase {
  const char* pchName;
  ULONG32 ulType;
  ULONG32 ulParameter;
  ULONG32 ulValue;
  LONG32 lValue;
  ULONG32 ulExpected;  // gain cases compare lExpected
  LONG32 lExpected;
};

// Limits used when a parameter is set. They are looser than the validity and load limits: a
// crossover low-pass set to 25 kHz keeps 2500000 here, while a load brings a type 208 band above
// 20 kHz down to 2000000. For type 6 the Q field holds an angle in whole degrees, limited to 1 to
// 179.
const ClampCase CLAMPS[] = {
    {"parametric gain +20 dB", 0, FILTEROBJ_PARAM_GAIN, 0, 2000, 0, 1500},
    {"parametric gain -40 dB", 0, FILTEROBJ_PARAM_GAIN, 0, -4000, 0, -3000},
    {"parametric gain -25 dB kept", 0, FILTEROBJ_PARAM_GAIN, 0, -2500, 0, -2500},
    {"low shelf gain -40 dB", 1, FILTEROBJ_PARAM_GAIN, 0, -4000, 0, -1500},
    {"crossover gain -40 dB", 108, FILTEROBJ_PARAM_GAIN, 0, -4000, 0, -1500},
    {"high shelf below 100 Hz", 2, FILTEROBJ_PARAM_FREQ, 5000, 0, 10000, 0},
    {"high shelf has no ceiling", 2, FILTEROBJ_PARAM_FREQ, 3000000, 0, 3000000, 0},
    {"low shelf above 12 kHz", 1, FILTEROBJ_PARAM_FREQ, 1500000, 0, 1200000, 0},
    {"low shelf below 20 Hz", 1, FILTEROBJ_PARAM_FREQ, 1000, 0, 2000, 0},
    {"parametric below 20 Hz", 0, FILTEROBJ_PARAM_FREQ, 1000, 0, 2000, 0},
    {"notch above 20 kHz kept", 5, FILTEROBJ_PARAM_FREQ, 3000000, 0, 3000000, 0},
    {"unknown EQ code below 100 gets the floor", 50, FILTEROBJ_PARAM_FREQ, 10, 0, 2000, 0},
    {"crossover below its floor kept", 108, FILTEROBJ_PARAM_FREQ, 500, 0, 500, 0},
    {"crossover low-pass above 20 kHz kept", 208, FILTEROBJ_PARAM_FREQ, 2500000, 0, 2500000, 0},
    {"shelf Q below 0.25", 1, FILTEROBJ_PARAM_Q, 10, 0, 25, 0},
    {"shelf Q above 2.00", 2, FILTEROBJ_PARAM_Q, 300, 0, 200, 0},
    {"EQ high-pass Q above 3.00", 3, FILTEROBJ_PARAM_Q, 400, 0, 300, 0},
    {"EQ low-pass Q 0.25 kept", 4, FILTEROBJ_PARAM_Q, 25, 0, 25, 0},
    {"phase angle 0", 6, FILTEROBJ_PARAM_Q, 0, 0, 1, 0},
    {"phase angle 200", 6, FILTEROBJ_PARAM_Q, 200, 0, 179, 0},
    {"parametric Q 0.30", 0, FILTEROBJ_PARAM_Q, 30, 0, 40, 0},
    {"band-pass Q 200", 8, FILTEROBJ_PARAM_Q, 20000, 0, 12800, 0},
    {"crossover Q 0.30", 108, FILTEROBJ_PARAM_Q, 30, 0, 40, 0},
};

TEST(FilterObj, SetClampsByType) {
  for (const ClampCase& k : CLAMPS) {
    CFilterObj c;
    // The type is written straight into the field, because setting it as a parameter would itself
    // adjust gain, frequency and Q before the clamp under test.
    c.m_ulType = k.ulType;
    const CParam cParam = cChange(k.ulParameter, k.ulValue, k.lValue);
    c.pcSetParameter(&cParam, false);
    switch (k.ulParameter) {
      case FILTEROBJ_PARAM_GAIN:
        EXPECT_EQ(c.m_lGain, k.lExpected) << k.pchName;
        break;
      case FILTEROBJ_PARAM_FREQ:
        EXPECT_EQ(c.m_ulFrequency, k.ulExpected) << k.pchName;
        break;
      default:
        EXPECT_EQ(c.m_ulQ, k.ulExpected) << k.pchName;
    }
    EXPECT_EQ(c.m_ulType, k.ulType) << k.pchName;
  }
}

struct TypeCase {
  const char* pchName;
  ULONG32 ulOldType;
  LONG32 lGain;
  ULONG32 ulFrequency, ulQ;
  ULONG32 ulNewType;
  LONG32 lGainAfter;
  ULONG32 ulFrequencyAfter, ulQAfter;
  bool bFrequencyNotified;
};

// The change picks a Q first: 90 when entering the phase type, 300 when leaving it, and 70 in the
// rows going from parametric or notch to a shelf or EQ pass filter. The other rows keep the old Q.
// Gain and frequency are then held to the new type's limits. For example, a parametric band at 15
// kHz with Q 3.00 that becomes a low shelf ends at 12 kHz with Q 0.70, and its frequency notice is
// sent.
const TypeCase TYPES[] = {
    {"parametric to low shelf", 0, -2500, 100000, 300, 1, -1500, 100000, 70, false},
    {"parametric at 20 Hz to high shelf", 0, 0, 2000, 300, 2, 0, 10000, 70, true},
    {"parametric at 15 kHz to low shelf", 0, 0, 1500000, 300, 1, 0, 1200000, 70, true},
    {"parametric to EQ high-pass", 0, 600, 100000, 500, 3, 600, 100000, 70, false},
    {"notch to EQ low-pass, low frequency kept", 5, 0, 2000, 500, 4, 0, 2000, 70, false},
    {"parametric to phase", 0, 0, 100000, 300, 6, 0, 100000, 90, false},
    {"phase to parametric", 6, 0, 100000, 45, 0, 0, 100000, 300, false},
    {"phase to crossover", 6, 0, 100000, 45, 108, 0, 100000, 300, false},
    {"parametric to notch keeps Q", 0, -2000, 100000, 250, 5, -1500, 100000, 250, false},
    {"same type keeps Q, clamps gain", 1, -2000, 100000, 150, 1, -1500, 100000, 150, false},
    {"low shelf back to parametric keeps Q", 1, -1000, 100000, 150, 0, -1000, 100000, 150, false},
};

TEST(FilterObj, TypeChangeSetsQFrequencyAndGainAndNotifies) {
  for (const TypeCase& k : TYPES) {
    CFilterObj c = cBand(k.ulOldType, k.lGain, k.ulFrequency, k.ulQ);
    // The capture has to exist before the set call, since the notices are raised during it.
    // Building the band raises none, as cBand only writes fields.
    CNoticeCapture cNotices;
    const CParam cParam = cChange(FILTEROBJ_PARAM_TYPE, k.ulNewType, 0, 5, 2);
    c.pcSetParameter(&cParam, false);
    EXPECT_EQ(c.m_ulType, k.ulNewType) << k.pchName;
    EXPECT_EQ(c.m_lGain, k.lGainAfter) << k.pchName;
    EXPECT_EQ(c.m_ulFrequency, k.ulFrequencyAfter) << k.pchName;
    EXPECT_EQ(c.m_ulQ, k.ulQAfter) << k.pchName;

    // Gain and Q always, the frequency when it moved; each repeats the
    // request's device, channel, object, element and sub-channel words.
    std::vector<CParam> acExpected = {CParam::cMakeGain(CParamRef(7, 3, 2, 1, 5, 2), k.lGainAfter),
                                      CParam(CParamRef(7, 3, 2, 3, 5, 2), k.ulQAfter, PARAM_Q)};
    if (k.bFrequencyNotified) acExpected.push_back(CParam(CParamRef(7, 3, 2, 2, 5, 2), k.ulFrequencyAfter, PARAM_FREQ));
    // The vectors are compared in order, so the sequence gain, Q, frequency is part of what is
    // checked.
    EXPECT_EQ(cNotices.m_acNotices, acExpected) << k.pchName;
  }
}

TEST(FilterObj, OtherChangesNotifyNothing) {
  CNoticeCapture cNotices;
  CFilterObj c;
  // Index 4, the type, is left out because it is the one that notifies. The value 1 is below the
  // parametric floors for frequency (2000) and Q (40), so even a clamped value raises no notice.
  for (ULONG32 ul : {1u, 2u, 3u, 5u, 6u, 9u}) {
    const CParam cParam = cChange(ul, 1, 1);
    c.pcSetParameter(&cParam, false);
  }
  EXPECT_TRUE(cNotices.m_acNotices.empty());
}

TEST(FilterObj, Parameters) {
  CFilterObj c = cStart();
  // Any nonzero bypass is reported as 1: the field holds 7, and the row for parameter 5 expects 1.
  c.m_ucBypass = 7;
  const ParamCase aCases[] = {
      {1, PARAM_GAIN, 0, -600}, {2, PARAM_FREQ, 250000, 0}, {3, PARAM_Q, 141, 0},
      {4, PARAM_MULTI, 0, 0},   {5, PARAM_BOOL, 1, 0},
  };
  for (const ParamCase& k : aCases) {
    CParam cRequest;
    cRequest.m_cParamRef = CParamRef(7, 3, 2, k.ulParameter, 4, 1);
    vExpectAnswer(c.cGetParameter(&cRequest), cRequest.cGetParamRef(), k);
  }
  // Indices without a readable value give a default CParam, which does not even repeat the
  // reference asked for.
  for (ULONG32 ul : {0u, 6u, 99u}) EXPECT_EQ(c.cGetParameterOf(CParamRef(7, 3, 2, ul)), CParam()) << ul;
}

TEST(FilterObj, Defaults) {
  // The rows hold callables because each one resets through a different method, and one of those
  // takes a frequency. The two crossover resets differ in bypass: the high-pass at 10 Hz starts
  // active, the low-pass at 20 kHz starts bypassed.
  struct {
    const char* pchName;
    std::function<void(CFilterObj&)> fnReset;
    LONG32 lGain;
    ULONG32 ulFrequency, ulQ, ulType;
    UCHAR ucBypass;
  } const aCases[] = {
      {"defaults", [](CFilterObj& c) { c.vSetDefaults(); }, 0, 100000, 300, 0, 0},
      {"defaults at 63.5 Hz", [](CFilterObj& c) { c.vSetDefaultsAtFreq(6350); }, 0, 6350, 300, 0, 0},
      {"high-pass", [](CFilterObj& c) { c.vSetHPFDefaults(); }, 0, 1000, 100, 108, 0},
      {"low-pass", [](CFilterObj& c) { c.vSetLPFDefaults(); }, 0, 2000000, 100, 208, 1},
  };
  for (const auto& k : aCases) {
    CFilterObj c = cStart();
    // Every lock bit is set, and cStart supplies a gain, frequency and Q that match no row, so a
    // reset that skipped one of these fields would show.
    c.m_ucLock = 0xFF;
    k.fnReset(c);
    EXPECT_EQ(c.m_lGain, k.lGain) << k.pchName;
    EXPECT_EQ(c.m_ulFrequency, k.ulFrequency) << k.pchName;
    EXPECT_EQ(c.m_ulQ, k.ulQ) << k.pchName;
    EXPECT_EQ(c.m_ulType, k.ulType) << k.pchName;
    EXPECT_EQ(c.m_ucBypass, k.ucBypass) << k.pchName;
    EXPECT_EQ(c.m_ucLock, 0) << k.pchName;
    EXPECT_TRUE(c.bIsValid()) << k.pchName;
  }
  CFilterObj c;
  c.vSetHPFDefaults();
  EXPECT_TRUE(c.bIsHPF());
  EXPECT_FALSE(c.bIsEQ());
  c.vSetLPFDefaults();
  EXPECT_TRUE(c.bIsLPF());
}

TEST(FilterObj, TypeTests) {
  // The rows sit on the edges of the code ranges: 0 to 12 is EQ, 100 to 111 is high-pass and 200
  // to 211 is low-pass. 13, 112 and 212 fall just outside and belong to no group. Gain stops after
  // type 2.
  struct {
    ULONG32 ulType;
    bool bGain, bHPF, bLPF, bEQ;
  } const aCases[] = {
      {0, true, false, false, true},   {2, true, false, false, true},    {3, false, false, false, true},
      {12, false, false, false, true}, {13, false, false, false, false}, {100, false, true, false, false},
      {111, false, true, false, false}, {112, false, false, false, false}, {200, false, false, true, false},
      {211, false, false, true, false}, {212, false, false, false, false},
  };
  for (const auto& k : aCases) {
    CFilterObj c;
    c.m_ulType = k.ulType;
    EXPECT_EQ(c.bHasGain(), k.bGain) << k.ulType;
    EXPECT_EQ(c.bIsHPF(), k.bHPF) << k.ulType;
    EXPECT_EQ(c.bIsLPF(), k.bLPF) << k.ulType;
    EXPECT_EQ(c.bIsEQ(), k.bEQ) << k.ulType;
  }
}

struct AccessCase {
  ULONG32 ulType;
  UCHAR ucLock;
  ULONG32 ulParameter;
  bool bEnabled, bHidden;
};

// Lock bit n-1 locks parameter n, so 0x10 locks parameter 5 but not 4, and 0x80 locks parameters 1
// to 5 together. Index 99 stays enabled even at 0xFF. In the EQ rows hidden is the opposite of
// enabled. Crossover parameters 1, 3 and 6 break that pattern: they are disabled but not reported
// hidden, so a caller cannot derive one answer from the other.
const AccessCase ACCESS[] = {
    // EQ band, unlocked
    {0, 0, 1, true, false},
    {2, 0, 1, true, false},
    {3, 0, 1, false, true},  // no gain above type 2
    {10, 0, 3, true, false},
    {11, 0, 3, false, true},  // no Q above type 10
    {0, 0, 2, true, false},
    {0, 0, 99, true, false},
    {0, 0, 6, false, true},
    {0, 0, 7, false, true},
    // EQ band, locked
    {0, 0x01, 1, false, true},
    {0, 0x01, 2, true, false},
    {0, 0x02, 2, false, true},
    {0, 0x04, 3, false, true},
    {0, 0x08, 4, false, true},
    {0, 0x10, 5, false, true},
    {0, 0x10, 4, true, false},
    {0, 0x80, 1, false, true},
    {0, 0x80, 5, false, true},
    {0, 0xFF, 99, true, false},
    // crossover
    {108, 0, 2, true, false},
    {208, 0, 5, true, false},
    {108, 0, 1, false, false},
    {108, 0, 3, false, false},
    {108, 0, 6, false, false},
    {108, 0x82, 2, false, true},
    {208, 0x80, 4, false, true},
    {108, 0xFF, 99, true, false},
};

TEST(FilterObj, EnabledAndHiddenFollowTypeAndLock) {
  for (const AccessCase& k : ACCESS) {
    CFilterObj c;
    c.m_ulType = k.ulType;
    c.m_ucLock = k.ucLock;
    const CParamRef cRef(7, 3, 2, k.ulParameter);
    EXPECT_EQ(c.bParameterEnabled(cRef), k.bEnabled) << k.ulType << " " << int(k.ucLock) << " " << k.ulParameter;
    EXPECT_EQ(c.bParameterHidden(cRef), k.bHidden) << k.ulType << " " << int(k.ucLock) << " " << k.ulParameter;
  }
}

struct ValidCase {
  const char* pchName;
  ULONG32 ulType;
  LONG32 lGain;
  ULONG32 ulFrequency, ulQ;
  UCHAR ucBypass;
  bool bValid;
};

// Limits are inclusive and each row breaks at most one of them. For example, 1200000 is valid for
// a low shelf and 1200001 is not. Bypass has to be 0 or 1, although reading the parameter accepts
// any nonzero value. Types in the gaps between the code ranges are invalid whatever the other
// fields hold.
const ValidCase VALIDITY[] = {
    {"parametric at the gain floor", 0, -3000, 100000, 300, 0, true},
    {"parametric below the gain floor", 0, -3001, 100000, 300, 0, false},
    {"low shelf at -20 dB", 1, -2000, 100000, 100, 0, false},
    {"low shelf at 12 kHz", 1, 0, 1200000, 100, 0, true},
    {"low shelf above 12 kHz", 1, 0, 1200001, 100, 0, false},
    {"high shelf below 100 Hz", 2, 0, 9999, 100, 0, false},
    {"parametric above 20 kHz", 0, 0, 2000001, 300, 0, false},
    {"parametric below 20 Hz", 0, 0, 1999, 300, 0, false},
    {"shelf Q 0.25", 2, 0, 100000, 25, 0, true},
    {"shelf Q 2.01", 2, 0, 100000, 201, 0, false},
    {"EQ high-pass Q 3.00", 3, 0, 100000, 300, 0, true},
    {"EQ low-pass Q 3.01", 4, 0, 100000, 301, 0, false},
    {"phase 179 degrees", 6, 0, 100000, 179, 0, true},
    {"phase 180 degrees", 6, 0, 100000, 180, 0, false},
    {"phase 0 degrees", 6, 0, 100000, 0, 0, false},
    {"notch Q 0.39", 5, 0, 100000, 39, 0, false},
    {"type 12", 12, 0, 100000, 300, 0, true},
    {"type 13", 13, 0, 100000, 300, 0, false},
    {"type 50", 50, 0, 100000, 300, 0, false},
    {"type 112", 112, 0, 100000, 300, 0, false},
    {"type 212", 212, 0, 100000, 300, 0, false},
    {"crossover at 10 Hz", 111, 0, 1000, 100, 0, true},
    {"crossover below 10 Hz", 200, 0, 999, 100, 0, false},
    {"crossover Q 0.30", 108, 0, 100000, 30, 0, false},
    {"bypass 2", 0, 0, 100000, 300, 2, false},
};

TEST(FilterObj, Validity) {
  for (const ValidCase& k : VALIDITY) {
    CFilterObj c;
    c.m_ulType = k.ulType;
    c.m_lGain = k.lGain;
    c.m_ulFrequency = k.ulFrequency;
    c.m_ulQ = k.ulQ;
    // Bypass is set in every row, even where it is 0, so the result does not depend on the
    // constructor's value.
    c.m_ucBypass = k.ucBypass;
    EXPECT_EQ(c.bIsValid(), k.bValid) << k.pchName;
  }
}

TEST(FilterObj, ArchiveRoundTripAndCopy) {
  CFilterObj c;
  EXPECT_TRUE(bLoadInto(c, strStored(cStart())));
  EXPECT_TRUE(c == cStart());

  CFilterObj cCopy;
  // The source is a temporary that is gone after this line, so the comparison rests on what the
  // copy holds itself.
  cCopy = cXover();
  EXPECT_TRUE(cCopy == cXover());
}

struct RepairCase {
  const char* pchName;
  ULONG32 ulType;
  LONG32 lGain;
  ULONG32 ulFrequency, ulQ;
  ULONG32 ulFrequencyAfter, ulQAfter;
};

// Load limits are per type: 1000 is raised to 2000 for the EQ high-pass, while a crossover may
// stay at 1000. Frequency and Q are repaired independently, so the low shelf row corrects both at
// once: 1500000 to 1200000 and 10 to 25.
const RepairCase REPAIRS[] = {
    {"crossover below 10 Hz", 108, 0, 500, 100, 1000, 100},
    {"crossover above 20 kHz", 208, 0, 3000000, 100, 2000000, 100},
    {"crossover Q 0.30", 108, 0, 100000, 30, 100000, 40},
    {"high shelf at 50 Hz", 2, 0, 5000, 100, 10000, 100},
    {"low shelf at 15 kHz", 1, 0, 1500000, 10, 1200000, 25},
    {"parametric at 30 kHz, Q 200", 0, 0, 3000000, 20000, 2000000, 12800},
    {"phase angle 0", 6, 0, 100000, 0, 100000, 1},
    {"phase angle 250", 6, 0, 100000, 250, 100000, 179},
    {"EQ high-pass Q 5.00", 3, 0, 1000, 500, 2000, 300},
    {"gain is not repaired", 0, -9000, 100000, 300, 100000, 300},
};

TEST(FilterObj, LoadRepairsFrequencyAndQ) {
  for (const RepairCase& k : REPAIRS) {
    CFilterObj cStored;
    // Writing the fields directly gets out-of-range values into the record, which the clamps in
    // pcSetParameter could otherwise change.
    cStored.m_ulType = k.ulType;
    cStored.m_lGain = k.lGain;
    cStored.m_ulFrequency = k.ulFrequency;
    cStored.m_ulQ = k.ulQ;
    CFilterObj c;
    // An out-of-range value does not fail the load. Because gain is kept as stored, a loaded band
    // can still be invalid: -9000 is far below the parametric floor of -3000, so callers that need
    // a valid band have to check bIsValid.
    EXPECT_TRUE(bLoadInto(c, strStored(cStored))) << k.pchName;
    EXPECT_EQ(c.m_ulType, k.ulType) << k.pchName;
    EXPECT_EQ(c.m_lGain, k.lGain) << k.pchName;
    EXPECT_EQ(c.m_ulFrequency, k.ulFrequencyAfter) << k.pchName;
    EXPECT_EQ(c.m_ulQ, k.ulQAfter) << k.pchName;
  }
}

TEST(FilterObj, LoadFailsOnOtherVersionsAndCutRecords) {
  // Records are written with record version 1, so 0, 2 and 0xFFFFFFFF stand for other versions.
  // The target starts as a parametric band, unlike the stored crossover.
  vExpectDamagedRecordsFail(strStored(cXover()), {"00 00 00 00", "02 00 00 00", "FF FF FF FF"},
                                          cStart());
}

}  // namespace

TEST(FilterObj, QTestAndGainClampByType) {
  CFilterObj c;
  // Types 0 to 10 report a Q, including the phase type 6, where the field is an angle. Crossover
  // types report none, although their Q field is still clamped and validated.
  for (ULONG32 ul : {0u, 5u, 6u, 10u}) {
    c.m_ulType = ul;
    EXPECT_TRUE(c.bHasQ()) << ul;
  }
  for (ULONG32 ul : {11u, 12u, 100u, 208u}) {
    c.m_ulType = ul;
    EXPECT_FALSE(c.bHasQ()) << ul;
  }
  // Only the parametric type among these has the lower floor of -3000; the shelf stops at -1500.
  // The ceiling of 1500 cuts 2000, and a value inside the range comes back unchanged.
  EXPECT_EQ(CFilterObj::lClampGain(-4000, FILTER_TYPE_PARAMETRIC), -3000);
  EXPECT_EQ(CFilterObj::lClampGain(2000, FILTER_TYPE_PARAMETRIC), 1500);
  EXPECT_EQ(CFilterObj::lClampGain(-2000, FILTER_TYPE_LOW_SHELF), -1500);
  EXPECT_EQ(CFilterObj::lClampGain(-1200, FILTER_TYPE_NOTCH), -1200);
}

TEST(FilterObj, PairedBlockHasFixedBytes) {
  CFilterObj c = cStart();  // 2.5 kHz, Q 1.41, bypassed, lock 0x10
  // The buffer is one byte longer than the block. Byte 32 keeps its 0xEE fill if the write stops
  // where it should, which the last check confirms.
  std::vector<UCHAR> cBlock(33, 0xEE);
  EXPECT_EQ(c.ulWritePairedBlockData(cBlock.data(), 31), 0u);
  EXPECT_EQ(cBlock[0], 0xEE) << "nothing written when it does not fit";
  ASSERT_EQ(c.ulWritePairedBlockData(cBlock.data(), 32), 32u);
  // The block is this 16-byte half written twice. It has no gain and no type, so the reader has to
  // know those from elsewhere.
  const std::string strHalf = strHex(
      "90 D0 03 00"   // frequency 250000
      "00 00 00 00"   // zero word
      "8D 00 00 00"   // Q 141
      "01 10 00 00");  // bypass, lock, two zero bytes
  EXPECT_EQ(strToHex(std::string(cBlock.begin(), cBlock.begin() + 32)), strToHex(strHalf + strHalf));
  EXPECT_EQ(cBlock[32], 0xEE);
}

namespace {

// |H| in dB of fixed-point coefficients at a frequency, sampled at 96 kHz.
double dResponseDB(const SBiquadCoefficients& s, double dHz) {
  // Coefficients have 24 fractional bits, so 16777216 stands for 1.0. They are already divided by
  // a0, which is why the denominator below starts with a plain 1.0 and A1 and A2 are added, with
  // their sign held in the words.
  const double d = 1.0 / (1 << 24);
  // z1 is a delay of one sample on the unit circle, exp(-jw) with w = 2*pi*f/96000, and z2 is a
  // delay of two.
  const std::complex<double> z1 = std::polar(1.0, -2 * 3.14159265358979323846 * dHz / 96000);
  const std::complex<double> z2 = z1 * z1;
  const std::complex<double> cH = (s.lB0 * d + s.lB1 * d * z1 + s.lB2 * d * z2) / (1.0 + s.lA1 * d * z1 + s.lA2 * d * z2);
  return 20 * std::log10(std::abs(cH));
}

}  // namespace

TEST(FilterObj, BiquadCoefficientsAt96kHz) {
  // Expected words computed apart from this code with the cookbook formulas
  // (Q form), divided by a0 and rounded to 24 fractional bits.
  struct Case {
    ULONG32 ulType;
    LONG32 lGain;
    ULONG32 ulFrequency, ulQ;
    SBiquadCoefficients s;
  } aCases[] = {
      {FILTER_TYPE_PARAMETRIC, 600, 100000, 300, {16905085, -33226184, 16392391, -33226184, 16520260}},
      {FILTER_TYPE_PARAMETRIC, -1200, 25000, 141, {16633444, -33165992, 16536988, -33165992, 16393216}},
      {FILTER_TYPE_LOW_SHELF, 600, 20000, 70, {16831742, -33289499, 16461786, -33290504, 16515307}},
      {FILTER_TYPE_HIGH_SHELF, -900, 800000, 70, {7190782, -7824376, 2778285, -24002023, 9369498}},
      {FILTER_TYPE_HPF, 0, 8000, 71, {16715466, -33430932, 16715466, -33430703, 16653945}},
      {FILTER_TYPE_LPF, 0, 1200000, 71, {1640206, 3280411, 1640206, -15839226, 5622832}},
      {FILTER_TYPE_NOTCH, 0, 100000, 1000, {16722531, -33373453, 16722531, -33373453, 16667845}},
      {FILTER_TYPE_ALLPASS, 0, 200000, 100, {14721512, -31229252, 16777216, -31229252, 14721512}},
      {FILTER_TYPE_BANDPASS, 0, 50000, 200, {136120, 0, -136120, -33264372, 16504975}},
  };
  // The all-pass row shows the expected structure: B0 equals A2 (14721512), B1 equals A1 and B2 is
  // 16777216, or 1.0, so the numerator mirrors the denominator and the magnitude stays flat.
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.ulType);
    SBiquadCoefficients s;
    ASSERT_TRUE(cBand(c.ulType, c.lGain, c.ulFrequency, c.ulQ).bGetBiquadCoefficients(s));
    // The coefficients are compared pair by pair with a tolerance of 1, the last fractional bit,
    // so a difference in floating-point rounding does not fail the test.
    for (auto [lGot, lWant] : {std::pair{s.lB0, c.s.lB0}, std::pair{s.lB1, c.s.lB1}, std::pair{s.lB2, c.s.lB2},
                               std::pair{s.lA1, c.s.lA1}, std::pair{s.lA2, c.s.lA2}})
      EXPECT_NEAR(lGot, lWant, 1);
  }

  // The words do what the types promise.
  SBiquadCoefficients s;
  // The static form takes the same units without an object. 100000 is 1 kHz, so the response is
  // read at the centre, where the full 6 dB applies, and at 20 Hz, far enough away to be flat.
  ASSERT_TRUE(CFilterObj::bCalcBiquadCoefficients(FILTER_TYPE_PARAMETRIC, 600, 100000, 300, s));
  EXPECT_NEAR(dResponseDB(s, 1000), 6.0, 0.01);
  EXPECT_NEAR(dResponseDB(s, 20), 0.0, 0.01);
  // The corner is 200 Hz. 5 Hz lies well down the shelf and shows the whole -12 dB, while 20 kHz
  // is unaffected.
  ASSERT_TRUE(CFilterObj::bCalcBiquadCoefficients(FILTER_TYPE_LOW_SHELF, -1200, 20000, 70, s));
  EXPECT_NEAR(dResponseDB(s, 5), -12.0, 0.05);
  EXPECT_NEAR(dResponseDB(s, 20000), 0.0, 0.05);
  ASSERT_TRUE(CFilterObj::bCalcBiquadCoefficients(FILTER_TYPE_NOTCH, 0, 100000, 1000, s));
  // Rounding to 24 bits can leave the null slightly short of zero, so the check asks for a deep
  // cut and not an exact value.
  EXPECT_LT(dResponseDB(s, 1000), -60.0);
}

TEST(FilterObj, BiquadRefusesTypesThatAreNotOneCookbookBiquad) {
  // Five distinct values make any write to the output visible. A refusal has to leave the caller's
  // coefficients exactly as they were.
  const SBiquadCoefficients sUntouched{1, 2, 3, 4, 5};
  for (ULONG32 ulType : {static_cast<ULONG32>(FILTER_TYPE_PHASE), 9u, 12u, 50u, 108u, 208u}) {
    SBiquadCoefficients s = sUntouched;
    EXPECT_FALSE(CFilterObj::bCalcBiquadCoefficients(ulType, 0, 100000, 100, s)) << ulType;
    EXPECT_EQ(s, sUntouched);
  }
  SBiquadCoefficients s = sUntouched;
  // Q is a divisor in the cookbook formulas (alpha = sin(w)/(2Q)), so zero is refused even for a
  // type that is otherwise supported.
  EXPECT_FALSE(CFilterObj::bCalcBiquadCoefficients(FILTER_TYPE_PARAMETRIC, 0, 100000, 0, s)) << "Q 0";
}
