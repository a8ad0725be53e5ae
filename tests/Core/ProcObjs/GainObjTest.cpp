#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Core/ProcObjs/GainObj.h"
#include "Core/XPArchive.h"
#include "support/TestSupport.h"

using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

// gain -6 dB, second +1 dB, third -30 dB, flags 0x03, lock 0x10.
CGainObj cStart() {
  CGainObj c;
  c.m_lGain = -600;
  c.m_lSecondGain = 100;
  c.m_lThirdGain = -3000;
  c.m_ucFlags = 0x03;
  c.m_ucLock = 0x10;
  return c;
}

std::string strPayload(const CCommsMessage& c) {
  return std::string(reinterpret_cast<const char*>(c.pchGetPayload()), c.ulGetPayloadLength());
}

struct MessageCase {
  const char* pchName;
  ULONG32 ulParameter, ulIndex, ulSubChannel;
  ULONG32 ulType;
  ULONG32 ulValue;
  LONG32 lValue;
  const char* pchPayload;
};

// Payload: gain, flags, lock, second gain, third gain (crosspoints: index and
// sub-channel words first).
const MessageCase MESSAGES[] = {
    {"gain", 0, 0, 0, PARAM_GAIN, 0, -1200, "50 FB FF FF  03  10  64 00 00 00  48 F4 FF FF"},
    {"flag 0 only set by 1", 1, 0, 0, PARAM_BOOL, 2, 0, "A8 FD FF FF  02  10  64 00 00 00  48 F4 FF FF"},
    {"flag 1 cleared", 2, 0, 0, PARAM_BOOL, 0, 0, "A8 FD FF FF  01  10  64 00 00 00  48 F4 FF FF"},
    {"flag 2 set", 3, 0, 0, PARAM_BOOL, 1, 0, "A8 FD FF FF  07  10  64 00 00 00  48 F4 FF FF"},
    {"second gain", 4, 0, 0, PARAM_GAIN, 0, 250, "A8 FD FF FF  03  10  FA 00 00 00  48 F4 FF FF"},
    {"third gain", 5, 0, 0, PARAM_GAIN, 0, -1, "A8 FD FF FF  03  10  64 00 00 00  FF FF FF FF"},
    {"lock takes the low byte", 6, 0, 0, PARAM_MULTI, 0x1C5, 0, "A8 FD FF FF  03  C5  64 00 00 00  48 F4 FF FF"},
    {"crosspoint", 0, 2, 3, PARAM_GAIN, 0, -300,
     "02 00 00 00  03 00 00 00  D4 FE FF FF  03  10  64 00 00 00  48 F4 FF FF"},
    {"crosspoint, index word only", 4, 1, 0, PARAM_GAIN, 0, 7,
     "01 00 00 00  00 00 00 00  A8 FD FF FF  03  10  07 00 00 00  48 F4 FF FF"},
    {"unknown index still sends", 9, 0, 0, PARAM_GAIN, 0, 5, "A8 FD FF FF  03  10  64 00 00 00  48 F4 FF FF"},
};

CParam cMakeChange(const MessageCase& k) {
  CParam c;
  c.m_cParamRef = CParamRef(8, 5, 1, k.ulParameter, k.ulIndex, k.ulSubChannel);
  c.m_ulParamType = k.ulType;
  c.m_ulValue = k.ulValue;
  c.m_lValue = k.lValue;
  return c;
}

TEST(GainObj, MessagesCarryTheWholeBlock) {
  for (const MessageCase& k : MESSAGES) {
    CGainObj cObj = cStart();
    const CParam cChange = cMakeChange(k);
    std::unique_ptr<CCommsMessage> p(cObj.pcSetParameter(&cChange, true));
    ASSERT_NE(p, nullptr) << k.pchName;
    EXPECT_EQ(p->lGetChannel(), 5) << k.pchName;
    EXPECT_EQ(p->lGetSubIndex(), 1) << k.pchName;
    EXPECT_EQ(p->ulGetMessageID(), k.ulParameter) << k.pchName;
    EXPECT_EQ(strToHex(strPayload(*p)), strToHex(strHex(k.pchPayload))) << k.pchName;
    EXPECT_TRUE(p->bExpectReply()) << k.pchName;
    EXPECT_EQ(p->ulGetTimeout(), 50u) << k.pchName;

    // Without send: the same change, no message.
    CGainObj cQuiet = cStart();
    EXPECT_EQ(cQuiet.pcSetParameter(&cChange, false), nullptr) << k.pchName;
    EXPECT_TRUE(cQuiet == cObj) << k.pchName;
  }
  // The header of one whole frame, so the 14 bytes sit behind a proper header.
  CGainObj cObj = cStart();
  const CParam cChange = cMakeChange(MESSAGES[0]);
  std::unique_ptr<CCommsMessage> p(cObj.pcSetParameter(&cChange, true));
  EXPECT_EQ(strToHex(std::string(reinterpret_cast<const char*>(p->pchGetFrame()), 16)),
            strToHex(strHex("05 00 00 00  01 00 00 00  00 00 00 00  0E 00 00 00")));
}

TEST(GainObj, Parameters) {
  const CGainObj cObj = cStart();
  struct Case {
    ULONG32 ulParameter, ulType, ulValue;
    LONG32 lValue;
  };
  const Case acCases[] = {
      {0, PARAM_GAIN, 0, -600}, {1, PARAM_BOOL, 1, 0}, {2, PARAM_BOOL, 1, 0},
      {3, PARAM_BOOL, 0, 0},    {4, PARAM_GAIN, 0, 100}, {5, PARAM_GAIN, 0, -3000},
  };
  for (const Case& k : acCases) {
    const CParamRef cRef(8, 5, 1, k.ulParameter, 2, 3);
    const CParam c = cObj.cGetParameterOf(cRef);
    EXPECT_TRUE(c.cGetParamRef() == cRef) << k.ulParameter;
    EXPECT_EQ(c.ulGetParamType(), k.ulType) << k.ulParameter;
    EXPECT_EQ(c.ulGetValue(), k.ulValue) << k.ulParameter;
    EXPECT_EQ(c.lGetValue(), k.lValue) << k.ulParameter;
  }
  EXPECT_TRUE(cObj.cGetParameterOf(CParamRef(8, 5, 1, 6, 0, 0)) == CParam());  // the lock is not readable
}

TEST(GainObjDeathTest, SwitchWithANonBoolValueIsAProgrammingError) {
  for (ULONG32 ulParameter : {1u, 2u, 3u}) {
    CGainObj cObj;
    const CParam c(CParamRef(8, 5, 1, ulParameter, 0, 0), 1, PARAM_MULTI);
    EXPECT_DEATH(cObj.pcSetParameter(&c, false), "pcParam->ulGetParamType\\(\\) == PARAM_BOOL");
  }
}

TEST(GainObj, DeviceBlock) {
  const std::string strBlock = strHex(
      "A8 FD FF FF"   // gain -600
      "64 00 00 00"   // second gain 100
      "48 F4 FF FF"   // third gain -3000
      "03"            // flags
      "10"            // lock
      "EE EE");       // not used: left as they were
  UCHAR auc[20];
  std::memset(auc, 0xEE, sizeof auc);
  const CGainObj cObj = cStart();
  EXPECT_EQ(cObj.ulWriteDeviceData(auc, sizeof auc), 16u);
  EXPECT_EQ(strToHex(std::string(reinterpret_cast<const char*>(auc), 16)), strToHex(strBlock));
  EXPECT_EQ(auc[16], 0xEE);

  CGainObj cBack;
  EXPECT_EQ(cBack.ulReadDeviceData(auc, 16), 16u);
  EXPECT_TRUE(cBack == cObj);

  // A short block is refused, both ways, touching nothing.
  CGainObj cShort;
  EXPECT_EQ(cShort.ulReadDeviceData(auc, 15), 0u);
  EXPECT_TRUE(cShort == CGainObj());
  UCHAR aucSmall[15];
  std::memset(aucSmall, 0x55, sizeof aucSmall);
  EXPECT_EQ(cObj.ulWriteDeviceData(aucSmall, sizeof aucSmall), 0u);
  for (UCHAR uc : aucSmall) EXPECT_EQ(uc, 0x55);
}

const std::string GAIN_RECORD = strHex(
    "02 00 00 00"   // archive version
    "01 00 00 00"   // record version 1
    "A8 FD FF FF"   // gain
    "64 00 00 00"   // second gain
    "48 F4 FF FF"   // third gain
    "03"            // flags
    "10");          // lock

TEST(GainObj, ArchiveRecord) {
  std::string strOut;
  {
    CXPArchive cStore(&strOut);
    CGainObj cObj = cStart();
    cObj.vXPSerialise(&cStore);
  }
  EXPECT_EQ(strToHex(strOut), strToHex(GAIN_RECORD));

  CXPArchive cLoad(GAIN_RECORD.data(), static_cast<ULONG32>(GAIN_RECORD.size()));
  CGainObj cBack;
  cBack.vXPSerialise(&cLoad);
  EXPECT_FALSE(cLoad.bFailed());
  EXPECT_TRUE(cBack == cStart());
}

TEST(GainObj, DamagedRecordFailsTheLoadAndKeepsTheObject) {
  CGainObj cOld;
  cOld.m_lGain = 42;
  std::string strNewer = GAIN_RECORD;
  strNewer[4] = 2;
  {
    CXPArchive cLoad(strNewer.data(), static_cast<ULONG32>(strNewer.size()));
    CGainObj c = cOld;
    c.vXPSerialise(&cLoad);
    EXPECT_TRUE(cLoad.bFailed());
    EXPECT_TRUE(c == cOld);
  }
  for (size_t ulCut = 4; ulCut < GAIN_RECORD.size(); ++ulCut) {
    CXPArchive cLoad(GAIN_RECORD.data(), static_cast<ULONG32>(ulCut));
    CGainObj c = cOld;
    c.vXPSerialise(&cLoad);
    EXPECT_TRUE(cLoad.bFailed()) << "cut at " << ulCut;
    EXPECT_TRUE(c == cOld) << "cut at " << ulCut;
  }
}

TEST(GainObj, Validity) {
  struct Case {
    LONG32 lGain, lSecond, lThird;
    UCHAR ucFlags;
    bool bValid;
  };
  const Case acCases[] = {
      {-3000, 1500, 0, 3, true},   {-3001, 0, 0, 0, false}, {0, 1501, 0, 0, false},
      {0, 0, -3001, 0, false},     {1501, 0, 0, 0, false},  {0, 0, 1500, 0, true},
      {0, 0, 0, 4, false},         {0, 0, 0, 0x80, false},
  };
  for (const Case& k : acCases) {
    CGainObj c;
    c.m_lGain = k.lGain;
    c.m_lSecondGain = k.lSecond;
    c.m_lThirdGain = k.lThird;
    c.m_ucFlags = k.ucFlags;
    EXPECT_EQ(c.bIsValid(), k.bValid) << k.lGain << " " << k.lSecond << " " << k.lThird << " " << int(k.ucFlags);
  }
}

TEST(GainObj, LockByte) {
  struct Case {
    UCHAR ucLock;
    bool abEnabled[7];
  };
  const Case acCases[] = {
      {0x00, {true, true, true, true, true, true, true}},
      {0x80, {false, false, false, true, true, true, true}},
      {0x01, {false, true, true, true, true, true, true}},
      {0x02, {true, false, true, true, true, true, true}},
      {0x04, {true, true, false, true, true, true, true}},
      {0x08, {true, true, true, true, true, true, true}},
  };
  for (const Case& k : acCases) {
    CGainObj c;
    const CParam cLock(CParamRef(8, 5, 1, 6, 0, 0), k.ucLock, PARAM_MULTI);
    c.pcSetParameter(&cLock, false);
    for (ULONG32 ul = 0; ul < 7; ++ul) {
      const CParamRef cRef(8, 5, 1, ul, 0, 0);
      EXPECT_EQ(c.bParameterEnabled(cRef), k.abEnabled[ul]) << int(k.ucLock) << " index " << ul;
      EXPECT_EQ(c.bParameterHidden(cRef), !k.abEnabled[ul]) << int(k.ucLock) << " index " << ul;
    }
  }
}

}  // namespace
