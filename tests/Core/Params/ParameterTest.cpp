/*
 * Checks the six-word parameter reference and the typed value that carries one. The same constant
 * reference runs through both halves: it is compared, written to an archive in memory and matched
 * byte for byte with a hand-written record, then read back, and damaged copies of that record must
 * fail to load. The value tests then pin which getter answers for each type and which types the
 * numeric constructor refuses.
 */
#include <gtest/gtest.h>

#include "Core/Parameter.h"
#include "Core/XPArchive.h"
#include "support/TestSupport.h"

using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

// All six words differ, so two fields swapped in the record would show up in the byte comparison.
const CParamRef REF(0xFFFFFFFE, 3, 2, 7, 5, 1);

// Archive version word, then the reference record.
const std::string REF_RECORD = strHex(
    "02 00 00 00"    // archive version
    "01 00 00 00"    // record version 1
    "FE FF FF FF"    // device: the system object
    "03 00 00 00"    // channel
    "02 00 00 00"    // object
    "07 00 00 00"    // parameter
    "05 00 00 00"    // index
    "01 00 00 00");  // sub-channel

TEST(ParamRef, EqualOnlyWhenAllSixWordsMatch) {
  EXPECT_TRUE(REF == CParamRef(0xFFFFFFFE, 3, 2, 7, 5, 1));
  // Each pass starts from a fresh copy and raises one word by 1, so a comparison that skips a word
  // fails under that word's number.
  for (int iWord = 0; iWord < 6; ++iWord) {
    CParamRef c = REF;
    ULONG32* apul[6] = {&c.m_ulDeviceID, &c.m_ulChannel, &c.m_ulObject,
                        &c.m_ulParameter, &c.m_ulIndex, &c.m_ulSubChannel};
    *apul[iWord] += 1;
    EXPECT_FALSE(c == REF) << "word " << iWord;
    EXPECT_TRUE(c != REF) << "word " << iWord;
  }
  EXPECT_TRUE(CParamRef().bIsEmpty());
  EXPECT_FALSE(REF.bIsEmpty());
}

TEST(ParamRef, RecordHasFixedBytesAndReadsBack) {
  std::string strOut;
  {
    CXPArchive cStore(&strOut);
    CParamRef c = REF;
    c.vXPSerialise(&cStore);
    ASSERT_TRUE(cStore.bClose());
  }
  EXPECT_EQ(strToHex(strOut), strToHex(REF_RECORD));

  CXPArchive cLoad(strOut.data(), static_cast<ULONG32>(strOut.size()));
  CParamRef cBack;
  cBack.vXPSerialise(&cLoad);
  EXPECT_FALSE(cLoad.bFailed());
  EXPECT_TRUE(cBack == REF);
}

TEST(ParamRef, DamagedRecordFailsAndLeavesReferenceAlone) {
  const CParamRef cOld(9, 9, 9, 9, 9, 9);
  std::string strNewer = REF_RECORD;
  // Bytes 0 to 3 hold the archive version, so index 4 is the low byte of the little-endian record
  // version.
  strNewer[4] = 2;  // record version 2
  {
    CXPArchive cLoad(strNewer.data(), static_cast<ULONG32>(strNewer.size()));
    CParamRef c = cOld;
    c.vXPSerialise(&cLoad);
    EXPECT_TRUE(cLoad.bFailed());
    EXPECT_TRUE(c == cOld);
  }
  // Cuts run from 4, with the archive version whole and nothing of the record, to 31, one byte
  // short. A load that stored words as it read them would leave the reference half changed and
  // fail here.
  for (size_t ulCut = 4; ulCut < REF_RECORD.size(); ++ulCut) {
    CXPArchive cLoad(REF_RECORD.data(), static_cast<ULONG32>(ulCut));
    CParamRef c = cOld;
    c.vXPSerialise(&cLoad);
    EXPECT_TRUE(cLoad.bFailed()) << "cut at " << ulCut;
    EXPECT_TRUE(c == cOld) << "cut at " << ulCut;
  }
}

TEST(Param, ValueWordsFollowTheType) {
  const CParam cBool(REF, 1, PARAM_BOOL);
  EXPECT_EQ(cBool.ulGetParamType(), PARAM_BOOL);
  EXPECT_EQ(cBool.ulGetValue(), 1u);
  EXPECT_EQ(cBool.lGetValue(), 0);
  EXPECT_TRUE(cBool.strGetValue().empty());
  EXPECT_TRUE(*cBool.pcGetParamRef() == REF);

  // Gains are signed hundredths of a dB and use their own maker, because the numeric constructor
  // refuses PARAM_GAIN. The unsigned word stays 0.
  const CParam cGain = CParam::cMakeGain(REF, -100);  // -1 dB
  EXPECT_EQ(cGain.ulGetParamType(), PARAM_GAIN);
  EXPECT_EQ(cGain.lGetValue(), -100);
  EXPECT_EQ(cGain.ulGetValue(), 0u);

  const CParam cText(REF, "Main Rack");
  EXPECT_EQ(cText.ulGetParamType(), PARAM_STRING);
  EXPECT_EQ(cText.strGetValue(), "Main Rack");
  EXPECT_EQ(cText.ulGetValue(), 0u);
  EXPECT_EQ(cText.lGetValue(), 0);

  const CParam cEmpty;
  EXPECT_TRUE(cEmpty.pcGetParamRef()->bIsEmpty());
  EXPECT_EQ(cEmpty.ulGetParamType(), PARAM_NONE);
  EXPECT_EQ(cEmpty.ulGetValue(), 0u);
  EXPECT_EQ(cEmpty.lGetValue(), 0);
  EXPECT_TRUE(cEmpty.strGetValue().empty());
}

TEST(Param, ReferenceInsideTheValueCanBeRewritten) {
  CParam c(REF, 3, PARAM_MULTI);
  // The pointer leads to the reference held inside the value, so the writes show in cGetParamRef
  // while the other four words keep theirs.
  c.pcGetParamRef()->m_ulDeviceID = 12;
  c.pcGetParamRef()->m_ulChannel = 4;
  EXPECT_TRUE(c.cGetParamRef() == CParamRef(12, 4, 2, 7, 5, 1));
}

TEST(ParamDeathTest, NumericValueOfANonNumericTypeIsAProgrammingError) {
  const ULONG32 aulAllowed[] = {PARAM_FREQ,  PARAM_Q,       PARAM_BOOL,  PARAM_MULTI,
                                PARAM_DELAY, PARAM_TIME_US, PARAM_RATIO, PARAM_PERCENT};
  // These run in the test process itself, so a wrongly refused type would end the whole program.
  for (ULONG32 ulType : aulAllowed)
    EXPECT_EQ(CParam(REF, 5, ulType).ulGetParamType(), ulType);
  // Each refused type is constructed in a child process, which must die with the type check's text
  // in its error output; dying for another reason does not pass.
  const ULONG32 aulRefused[] = {PARAM_NONE, PARAM_GAIN, PARAM_STRING, 11};
  for (ULONG32 ulType : aulRefused)
    EXPECT_DEATH(CParam(REF, 5, ulType), "CParam.*ulParamType == PARAM_FREQ") << "type " << ulType;
}

}  // namespace
