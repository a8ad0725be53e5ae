/*
 * Pins the byte layouts and rules of CDelayObj against hand-written hex. Most tests start from one
 * known state built by cStart, so the same little-endian words (E8 03 00 00 for 1000, 90 D0 03 00
 * for 250000) recur in the message, the device block and the archive record. Shared helpers do the
 * sending, storing and damaging of data. The last test covers the range and lock rules, which need
 * no bytes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Core/ProcObjs/DelayObj.h"
#include "ProcObjTestHelpers.h"
#include "support/TestSupport.h"

using namespace procobj_test;
using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

// 1 ms, 250 ms, lock 0x02.
CDelayObj cStart() {
  CDelayObj c;
  c.m_ulDelay = 1000;
  c.m_ulSecondDelay = 250000;
  c.m_ucLock = 0x02;
  return c;
}

TEST(DelayObj, MessagesCarryBothDelaysAndTheLock) {
  struct Case {
    const char* pchName;
    ULONG32 ulParameter, ulValue;
    const char* pchPayload;  // delay, second delay, lock
  };
  // A change message carries the whole state, not just the changed field. The first row sends
  // 1300001 (0x13D621) as given, although bIsValid refuses that value, so range checks are not
  // part of sending.
  const Case acCases[] = {
      {"delay, not clamped", 0, 1300001, "21 D6 13 00  90 D0 03 00  02"},
      {"second delay", 1, 5, "E8 03 00 00  05 00 00 00  02"},
      {"lock takes the low byte", 2, 0x181, "E8 03 00 00  90 D0 03 00  81"},
      {"unknown index still sends", 7, 9, "E8 03 00 00  90 D0 03 00  02"},
  };
  for (const Case& k : acCases) {
    SCOPED_TRACE(k.pchName);
    CDelayObj cObj = cStart();
    const std::unique_ptr<CCommsMessage> p =
        pcExpectSent(cObj, CParam(CParamRef(8, 6, 2, k.ulParameter, 0, 0), k.ulValue, PARAM_DELAY));
    ASSERT_NE(p, nullptr);
    // The header repeats channel 6 and object 2 from the reference, then the parameter index as
    // the message id. The length 9 is two 4-byte delays plus the lock byte.
    const std::string strExpected = strHex("06 00 00 00  02 00 00 00") +
                                    std::string(1, static_cast<char>(k.ulParameter)) + strHex("00 00 00") +
                                    strHex("09 00 00 00") + strHex(k.pchPayload);
    EXPECT_EQ(strToHex(strFrame(*p)), strToHex(strExpected));
  }
}

TEST(DelayObj, Parameters) {
  const CDelayObj cObj = cStart();
  const CParam c0 = cObj.cGetParameterOf(CParamRef(8, 6, 2, 0, 1, 2));
  EXPECT_TRUE(c0 == CParam(CParamRef(8, 6, 2, 0, 1, 2), 1000, PARAM_DELAY));
  const CParam c1 = cObj.cGetParameterOf(CParamRef(8, 6, 2, 1, 0, 0));
  EXPECT_TRUE(c1 == CParam(CParamRef(8, 6, 2, 1, 0, 0), 250000, PARAM_DELAY));
  // Index 2 can be set by message but cannot be read back: the answer is a default CParam.
  EXPECT_TRUE(cObj.cGetParameterOf(CParamRef(8, 6, 2, 2, 0, 0)) == CParam());
}

TEST(DelayObj, DeviceBlock) {
  const std::string strBlock = strHex(
      "E8 03 00 00"   // delay 1000 us
      "90 D0 03 00"   // second delay 250000 us
      "02"            // lock
      "EE EE EE");    // not used: left as they were
  vExpectDeviceBlockRoundTrip(cStart(), strBlock);
  vExpectShortDeviceBlocksRefused(CDelayObj(), strBlock);
}

const std::string DELAY_RECORD = strHex(
    "02 00 00 00"   // archive version
    "01 00 00 00"   // record version 1
    "E8 03 00 00"   // delay
    "90 D0 03 00"   // second delay
    "02");          // lock

TEST(DelayObj, ArchiveRecordAndDamagedCopies) {
  EXPECT_EQ(strToHex(strStored(cStart())), strToHex(DELAY_RECORD));
  CDelayObj cBack;
  EXPECT_TRUE(bLoadInto(cBack, DELAY_RECORD));
  EXPECT_TRUE(cBack == cStart());

  CDelayObj cOld;
  // A delay of 77 differs from the record's 1000, so the object's earlier state can be told from
  // loaded data.
  cOld.m_ulDelay = 77;
  vExpectDamagedRecordsFail(DELAY_RECORD, {"02 00 00 00"}, cOld);
}

TEST(DelayObj, ValidityAndLock) {
  struct Validity {
    ULONG32 ulDelay, ulSecond;
    bool bValid;
  };
  // Each delay is checked separately against an inclusive limit of 1300000; zero is allowed.
  const Validity acValidity[] = {
      {1300000, 1300000, true}, {1300001, 0, false}, {0, 1300001, false}, {0, 0, true}};
  for (const Validity& k : acValidity) {
    CDelayObj c;
    c.m_ulDelay = k.ulDelay;
    c.m_ulSecondDelay = k.ulSecond;
    EXPECT_EQ(c.bIsValid(), k.bValid) << k.ulDelay << " " << k.ulSecond;
  }

  struct Lock {
    UCHAR ucLock;
    bool bDelayEnabled;
  };
  // Bits 0x01 and 0x80 each disable the delay. 0x7E sets all the other bits and leaves it enabled.
  const Lock acLock[] = {{0x00, true}, {0x80, false}, {0x01, false}, {0x02, true}, {0x7E, true}};
  for (const Lock& k : acLock) {
    CDelayObj c;
    c.m_ucLock = k.ucLock;
    EXPECT_EQ(c.bParameterEnabled(CParamRef(8, 6, 2, 0, 0, 0)), k.bDelayEnabled) << int(k.ucLock);
    EXPECT_EQ(c.bParameterHidden(CParamRef(8, 6, 2, 0, 0, 0)), !k.bDelayEnabled) << int(k.ucLock);
    // The other indices ignore the lock: always enabled, always reported hidden.
    for (ULONG32 ul : {1u, 2u, 5u}) {
      EXPECT_TRUE(c.bParameterEnabled(CParamRef(8, 6, 2, ul, 0, 0))) << int(k.ucLock) << " index " << ul;
      EXPECT_TRUE(c.bParameterHidden(CParamRef(8, 6, 2, ul, 0, 0))) << int(k.ucLock) << " index " << ul;
    }
  }
}

}  // namespace
