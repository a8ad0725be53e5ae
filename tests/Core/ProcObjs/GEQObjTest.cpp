/*
 * Checks a graphic equaliser object against fixed bytes and numbers, from parameter changes
 * through to the device block and the archive record. The object tests start from cStart, whose
 * first and last bands hold different gains, so a shifted or shortened band table shows in the
 * bytes. The fixture installs its own update sink for the length of a test, so notices raised by a
 * change collect in m_acNotices beside the returned message. The last two tests need no object and
 * check the Q curve and the table of band frequencies.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "Core/ProcObjs/GEQObj.h"
#include "ProcObjTestHelpers.h"
#include "support/TestSupport.h"

using namespace procobj_test;
using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

// Band 0 +1 dB, band 27 -12 dB, second byte 0x5A.
CGEQObj cStart() {
  CGEQObj c;
  // Gains count hundredths of a dB and travel as little-endian signed words: 100 becomes 64 00 00
  // 00, and -1200 is 0xFFFFFB50, hence 50 FB FF FF.
  c.m_alBandGain[0] = 100;
  c.m_alBandGain[27] = -1200;
  c.m_ucSecondByte = 0x5A;
  return c;
}

// The 28 gains of cStart in band order.
const std::string START_GAINS = strHex("64 00 00 00") + std::string(26 * 4, '\0') + strHex("50 FB FF FF");

// Each test hears the notices its changes raise.
class GEQObjTest : public ::testing::Test, protected CNoticeCapture {};

TEST_F(GEQObjTest, Messages) {
  struct Case {
    const char* pchName;
    ULONG32 ulParameter, ulBand, ulValue;
    LONG32 lValue;
    std::string strPayload;
    ULONG32 ulTimeout;
  };
  // A band change sends only its band and gain, here 3 and -2450 (0xFFFFF66E), and waits 50 ms.
  // Bypass and flatten wait 250 ms. Bypass 0x101 keeps its low byte 01 and widens it to a word;
  // flatten sends 28 zero gains of 4 bytes, 112 in all, even though its value here is 0.
  const Case acCases[] = {
      {"band gain, not clamped", 0, 3, 0, -2450, strHex("03 00 00 00  6E F6 FF FF"), 50},
      {"bypass as a word of its low byte", 1, 0, 0x101, 0, strHex("01 00 00 00"), 250},
      {"flatten", 2, 0, 0, 0, std::string(112, '\0'), 250},
  };
  for (const Case& k : acCases) {
    SCOPED_TRACE(k.pchName);
    CGEQObj cObj = cStart();
    CParam cChange;
    cChange.m_cParamRef = CParamRef(8, 2, 4, k.ulParameter, k.ulBand, 0);
    cChange.m_ulParamType = k.ulParameter == 0 ? PARAM_GAIN : PARAM_BOOL;
    cChange.m_ulValue = k.ulValue;
    cChange.m_lValue = k.lValue;
    const std::unique_ptr<CCommsMessage> p = pcExpectSent(cObj, cChange, k.ulTimeout);
    // A null message must end the test here, because the lines below dereference it.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->lGetChannel(), 2);
    EXPECT_EQ(p->lGetSubIndex(), 4);
    EXPECT_EQ(p->ulGetMessageID(), k.ulParameter);
    EXPECT_EQ(strToHex(strPayload(*p)), strToHex(k.strPayload));
  }
}

TEST_F(GEQObjTest, FlattenZeroesEveryBandAndTellsEachOne) {
  CGEQObj cObj = cStart();
  const CParam cFlatten(CParamRef(8, 2, 4, 2, 0, 0), 1, PARAM_BOOL);
  std::unique_ptr<CCommsMessage> p(cObj.pcSetParameter(&cFlatten, true));
  for (ULONG32 ul = 0; ul < GEQ_NUM_BANDS; ++ul) EXPECT_EQ(cObj.lGetBandGain(ul), 0) << ul;
  EXPECT_EQ(cObj.m_ucSecondByte, 0x5A);
  // Only bands 0 and 27 had a gain to lose, yet 28 notices are due, one per band in band order.
  // The assertion on the size also guards the indexing below.
  ASSERT_EQ(m_acNotices.size(), 28u);
  for (ULONG32 ul = 0; ul < GEQ_NUM_BANDS; ++ul)
    EXPECT_TRUE(m_acNotices[ul] == CParam::cMakeGain(CParamRef(8, 2, 4, 0, ul, 0), 0)) << ul;
}

TEST_F(GEQObjTest, WhatChangesNothing) {
  const CGEQObj cBefore = cStart();
  CGEQObj cObj = cStart();
  // Band 28 is one past the last band, and parameter 3 one past flatten. Both give no message
  // although sending is asked for.
  const CParam cBand28 = CParam::cMakeGain(CParamRef(8, 2, 4, 0, 28, 0), 600);
  EXPECT_EQ(cObj.pcSetParameter(&cBand28, true), nullptr);
  const CParam cUnknown(CParamRef(8, 2, 4, 3, 0, 0), 1, PARAM_BOOL);
  EXPECT_EQ(cObj.pcSetParameter(&cUnknown, true), nullptr);
  EXPECT_TRUE(cObj == cBefore);
  EXPECT_EQ(cObj.lGetBandGain(28), 0);
  EXPECT_TRUE(m_acNotices.empty());
}

TEST_F(GEQObjTest, Parameters) {
  CGEQObj cObj = cStart();
  // Any bypass value but 0 or 1 shows whether the answer is normalised: 7 must read back as 1.
  cObj.m_ucBypass = 7;
  EXPECT_TRUE(cObj.cGetParameterOf(CParamRef(8, 2, 4, 0, 27, 0)) ==
              CParam::cMakeGain(CParamRef(8, 2, 4, 0, 27, 0), -1200));
  // A band out of range still answers with a gain of 0 under the reference asked for, whereas
  // flatten has no value to read and answers with the empty CParam.
  EXPECT_TRUE(cObj.cGetParameterOf(CParamRef(8, 2, 4, 0, 28, 0)) ==
              CParam::cMakeGain(CParamRef(8, 2, 4, 0, 28, 0), 0));
  EXPECT_TRUE(cObj.cGetParameterOf(CParamRef(8, 2, 4, 1, 0, 0)) == CParam(CParamRef(8, 2, 4, 1, 0, 0), 1, PARAM_BOOL));
  EXPECT_TRUE(cObj.cGetParameterOf(CParamRef(8, 2, 4, 2, 0, 0)) == CParam());
  for (UCHAR ucLock : {0x00, 0x80, 0xFF}) {
    (void)ucLock;  // the equaliser has no lock byte: everything stays enabled
    EXPECT_TRUE(cObj.bParameterEnabled(CParamRef(8, 2, 4, 0, 3, 0)));
    EXPECT_FALSE(cObj.bParameterHidden(CParamRef(8, 2, 4, 1, 0, 0)));
  }
  // Validity does not look at the size of a gain, so even 999999 passes.
  cObj.m_alBandGain[5] = 999999;
  EXPECT_TRUE(cObj.bIsValid());
}

TEST_F(GEQObjTest, DeviceBlock) {
  // The block is 112 bytes of gains, two single bytes and two bytes the writer skips, 116 in all.
  const std::string strBlock = START_GAINS + strHex(
                                                 "00"       // bypass
                                                 "5A"       // second byte
                                                 "EE EE");  // not used: left as they were
  vExpectDeviceBlockRoundTrip(cStart(), strBlock);
  vExpectShortDeviceBlocksRefused(CGEQObj(), strBlock);
}

TEST_F(GEQObjTest, ArchiveRecordAndDamagedCopies) {
  // The archive version and the record version come first. The record ends after the second byte,
  // without the two filler bytes of the device block.
  const std::string strRecord = strHex("02 00 00 00  01 00 00 00") + START_GAINS + strHex("00 5A");
  EXPECT_EQ(strToHex(strStored(cStart())), strToHex(strRecord));
  CGEQObj cBack;
  EXPECT_TRUE(bLoadInto(cBack, strRecord));
  EXPECT_TRUE(cBack == cStart());

  CGEQObj cOld;
  // A gain that the good record does not hold makes a partly applied load visible.
  cOld.m_alBandGain[9] = 321;
  vExpectDamagedRecordsFail(strRecord, {"02 00 00 00"}, cOld);
}

TEST(GEQProportionalQ, NarrowsWithTheGain) {
  struct Case {
    LONG32 lGain;
    ULONG32 ulQ;
  };
  // The sign of the gain has no effect, and Q moves in steps: 100 and 149 both give 75, and 150
  // gives 79. From 1200 on it stays at 850. INT_MIN has no positive counterpart in 32 bits, so it
  // tests how the size of the gain is taken.
  const Case acCases[] = {
      {0, 71},      {95, 71},    {-95, 71},   {99, 71},     {100, 75},    {149, 75},   {150, 79},
      {170, 84},    {200, 100},  {-200, 100}, {225, 106},   {270, 130},   {490, 240},  {690, 380},
      {760, 450},   {1000, 670}, {1099, 710}, {1199, 800},  {1200, 850},  {-1200, 850}, {5000, 850},
      {INT_MIN, 850}, {INT_MAX, 850},
  };
  for (const Case& k : acCases) EXPECT_EQ(ulGEQProportionalQ(k.lGain), k.ulQ) << k.lGain;
}

TEST(GEQBands, ThirdOctaveCentresFrom31_25HzTo16kHz) {
  // The table counts hundredths of a Hz: 3125 is 31.25 Hz, 31500 is 315 Hz and 1600000 is 16 kHz.
  EXPECT_EQ(GEQ_BAND_FREQUENCIES[0], 3125u);
  EXPECT_EQ(GEQ_BAND_FREQUENCIES[10], 31500u);
  EXPECT_EQ(GEQ_BAND_FREQUENCIES[27], 1600000u);
  for (ULONG32 ul = 1; ul < GEQ_NUM_BANDS; ++ul) EXPECT_GT(GEQ_BAND_FREQUENCIES[ul], GEQ_BAND_FREQUENCIES[ul - 1]);
}

}  // namespace
