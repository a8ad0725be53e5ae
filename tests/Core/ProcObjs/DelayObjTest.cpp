#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Core/ProcObjs/DelayObj.h"
#include "Core/XPArchive.h"
#include "support/TestSupport.h"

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
  const Case acCases[] = {
      {"delay, not clamped", 0, 1300001, "21 D6 13 00  90 D0 03 00  02"},
      {"second delay", 1, 5, "E8 03 00 00  05 00 00 00  02"},
      {"lock takes the low byte", 2, 0x181, "E8 03 00 00  90 D0 03 00  81"},
      {"unknown index still sends", 7, 9, "E8 03 00 00  90 D0 03 00  02"},
  };
  for (const Case& k : acCases) {
    CDelayObj cObj = cStart();
    const CParam cChange(CParamRef(8, 6, 2, k.ulParameter, 0, 0), k.ulValue, PARAM_DELAY);
    std::unique_ptr<CCommsMessage> p(cObj.pcSetParameter(&cChange, true));
    ASSERT_NE(p, nullptr) << k.pchName;
    const std::string strExpected = strHex("06 00 00 00  02 00 00 00") +
                                    std::string(1, static_cast<char>(k.ulParameter)) + strHex("00 00 00") +
                                    strHex("09 00 00 00") + strHex(k.pchPayload);
    EXPECT_EQ(strToHex(std::string(reinterpret_cast<const char*>(p->pchGetFrame()), p->ulGetTotalLength())),
              strToHex(strExpected))
        << k.pchName;
    EXPECT_TRUE(p->bExpectReply()) << k.pchName;
    EXPECT_EQ(p->ulGetTimeout(), 50u) << k.pchName;

    CDelayObj cQuiet = cStart();
    EXPECT_EQ(cQuiet.pcSetParameter(&cChange, false), nullptr) << k.pchName;
    EXPECT_TRUE(cQuiet == cObj) << k.pchName;
  }
}

TEST(DelayObj, Parameters) {
  const CDelayObj cObj = cStart();
  const CParam c0 = cObj.cGetParameterOf(CParamRef(8, 6, 2, 0, 1, 2));
  EXPECT_TRUE(c0 == CParam(CParamRef(8, 6, 2, 0, 1, 2), 1000, PARAM_DELAY));
  const CParam c1 = cObj.cGetParameterOf(CParamRef(8, 6, 2, 1, 0, 0));
  EXPECT_TRUE(c1 == CParam(CParamRef(8, 6, 2, 1, 0, 0), 250000, PARAM_DELAY));
  EXPECT_TRUE(cObj.cGetParameterOf(CParamRef(8, 6, 2, 2, 0, 0)) == CParam());
}

TEST(DelayObj, DeviceBlock) {
  const std::string strBlock = strHex(
      "E8 03 00 00"   // delay 1000 us
      "90 D0 03 00"   // second delay 250000 us
      "02"            // lock
      "EE EE EE");    // not used: left as they were
  UCHAR auc[12];
  std::memset(auc, 0xEE, sizeof auc);
  const CDelayObj cObj = cStart();
  EXPECT_EQ(cObj.ulWriteDeviceData(auc, sizeof auc), 12u);
  EXPECT_EQ(strToHex(std::string(reinterpret_cast<const char*>(auc), 12)), strToHex(strBlock));

  CDelayObj cBack;
  EXPECT_EQ(cBack.ulReadDeviceData(auc, 12), 12u);
  EXPECT_TRUE(cBack == cObj);

  CDelayObj cShort;
  EXPECT_EQ(cShort.ulReadDeviceData(auc, 11), 0u);
  EXPECT_TRUE(cShort == CDelayObj());
  EXPECT_EQ(cObj.ulWriteDeviceData(auc, 11), 0u);
}

const std::string DELAY_RECORD = strHex(
    "02 00 00 00"   // archive version
    "01 00 00 00"   // record version 1
    "E8 03 00 00"   // delay
    "90 D0 03 00"   // second delay
    "02");          // lock

TEST(DelayObj, ArchiveRecordAndDamagedCopies) {
  std::string strOut;
  {
    CXPArchive cStore(&strOut);
    CDelayObj cObj = cStart();
    cObj.vXPSerialise(&cStore);
  }
  EXPECT_EQ(strToHex(strOut), strToHex(DELAY_RECORD));
  {
    CXPArchive cLoad(DELAY_RECORD.data(), static_cast<ULONG32>(DELAY_RECORD.size()));
    CDelayObj cBack;
    cBack.vXPSerialise(&cLoad);
    EXPECT_FALSE(cLoad.bFailed());
    EXPECT_TRUE(cBack == cStart());
  }

  CDelayObj cOld;
  cOld.m_ulDelay = 77;
  std::string strNewer = DELAY_RECORD;
  strNewer[4] = 2;
  {
    CXPArchive cLoad(strNewer.data(), static_cast<ULONG32>(strNewer.size()));
    CDelayObj c = cOld;
    c.vXPSerialise(&cLoad);
    EXPECT_TRUE(cLoad.bFailed());
    EXPECT_TRUE(c == cOld);
  }
  for (size_t ulCut = 4; ulCut < DELAY_RECORD.size(); ++ulCut) {
    CXPArchive cLoad(DELAY_RECORD.data(), static_cast<ULONG32>(ulCut));
    CDelayObj c = cOld;
    c.vXPSerialise(&cLoad);
    EXPECT_TRUE(cLoad.bFailed()) << "cut at " << ulCut;
    EXPECT_TRUE(c == cOld) << "cut at " << ulCut;
  }
}

TEST(DelayObj, ValidityAndLock) {
  struct Validity {
    ULONG32 ulDelay, ulSecond;
    bool bValid;
  };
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
