/*
 * Checks the behaviour that processing objects of different kinds share through CProcObj. A table
 * of factories builds a fresh object of four kinds, and the same requests run against each through
 * the base class. The lock mask rules and the update sink are static, so their tests need no
 * object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Core/ProcObjs/DelayObj.h"
#include "Core/ProcObjs/GEQObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/MeterObj.h"
#include "ProcObjTestHelpers.h"
#include "support/TestSupport.h"

using namespace procobj_test;
using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

// The object's whole state as text: its device block and its first parameters.
std::string strState(const CProcObj& c) {
  // The 256 bytes leave ample room for the equaliser's block of 116. The string copies the buffer
  // only after the writer has run, since both arguments are evaluated before the constructor
  // starts. A meter writes no block, so its state shows only in the parameter values.
  UCHAR auc[256] = {};
  std::string str(reinterpret_cast<const char*>(auc), c.ulWriteDeviceData(auc, sizeof auc));
  for (ULONG32 ul = 0; ul < 8; ++ul) {
    const CParam cValue = c.cGetParameterOf(CParamRef(1, 3, 2, ul, 4, 0));
    str += std::to_string(cValue.ulGetValue()) + "/" + std::to_string(cValue.lGetValue()) + ";";
  }
  return str;
}

struct ObjectCase {
  const char* pchName;
  std::function<std::unique_ptr<CProcObj>()> cMake;
};

// Each factory moves one or more fields away from their defaults, so a request that reset the
// object would alter strState.
const ObjectCase OBJECTS[] = {
    {"gain",
     [] {
       auto p = std::make_unique<CGainObj>();
       p->m_lGain = -600;
       p->m_ucFlags = 1;
       return p;
     }},
    {"meter",
     [] {
       auto p = std::make_unique<CMeterObj>();
       p->m_lLevel = -2000;
       return p;
     }},
    {"delay",
     [] {
       auto p = std::make_unique<CDelayObj>();
       p->m_ulDelay = 1234;
       return p;
     }},
    {"graphic EQ",
     [] {
       auto p = std::make_unique<CGEQObj>();
       p->m_alBandGain[4] = 300;
       return p;
     }},
};

TEST(ProcObj, WholeObjectRequestChangesNothingWhateverTheSendFlag) {
  const std::string strExpected = strHex(
      "03 00 00 00"    // channel
      "02 00 00 00"    // sub-index: the object word
      "FF FF FF FF"    // message id: whole object
      "04 00 00 00"    // payload length
      "00 00 00 00");  // four zero bytes
  for (const ObjectCase& k : OBJECTS) {
    // Both flags must yield the message: a whole-object request is answered even where an ordinary
    // change would stay silent.
    for (bool bSend : {true, false}) {
      std::unique_ptr<CProcObj> p = k.cMake();
      const std::string strBefore = strState(*p);
      // Channel 3 and object 2 reappear in the frame; the first word 1 and the element 4 do not.
      CParam cRequest(CParamRef(1, 3, 2, WHOLE_OBJECT_PARAMETER, 4, 0), 1, PARAM_BOOL);
      std::unique_ptr<CCommsMessage> pcMessage(p->pcSetParameter(&cRequest, bSend));
      ASSERT_NE(pcMessage, nullptr) << k.pchName;
      EXPECT_EQ(strToHex(strFrame(*pcMessage)), strToHex(strExpected)) << k.pchName;
      EXPECT_FALSE(pcMessage->bExpectReply()) << k.pchName;
      EXPECT_EQ(pcMessage->ulGetTimeout(), 50u) << k.pchName;
      EXPECT_EQ(strState(*p), strBefore) << k.pchName;
    }
  }
}

TEST(ProcObj, UnknownParameterReadsAsTheEmptyValue) {
  for (const ObjectCase& k : OBJECTS) {
    std::unique_ptr<CProcObj> p = k.cMake();
    const CParam c = p->cGetParameterOf(CParamRef(1, 3, 2, 99, 4, 5));
    EXPECT_TRUE(c == CParam()) << k.pchName;
  }
}

TEST(ProcObj, LockMaskRules) {
  struct Case {
    UCHAR ucLock, ucMask;
    bool bEnabled;
  };
  // A parameter is enabled when lock and mask share no bit: 0x7E and 0x81 have none in common,
  // 0x80 and 0x81 do. A mask of 0 cannot be locked, even by 0xFF.
  const Case acCases[] = {
      {0x00, 0x81, true}, {0x80, 0x81, false}, {0x01, 0x81, false},
      {0x02, 0x81, true}, {0xFF, 0x00, true},  {0x7E, 0x81, true},
  };
  for (const Case& k : acCases) {
    EXPECT_EQ(CProcObj::bLockEnabled(k.ucLock, k.ucMask), k.bEnabled) << int(k.ucLock) << "/" << int(k.ucMask);
    EXPECT_EQ(CProcObj::bLockHidden(k.ucLock, k.ucMask), !k.bEnabled) << int(k.ucLock) << "/" << int(k.ucMask);
  }
}

TEST(ProcObj, SideEffectNoticesReachTheInstalledSink) {
  std::vector<CParam> acSeen;
  // The sink is shared by the whole process and this one refers to the local acSeen, so it has to
  // be replaced before the test returns. cSetUpdateSink hands back the previous sink for that
  // purpose.
  ProcObjUpdateSink cOld = CProcObj::cSetUpdateSink([&](const CParam& c) { acSeen.push_back(c); });
  CProcObj::vNotifyParameterChanged(CParam::cMakeGain(CParamRef(1, 2, 3, 0, 4, 0), -5));
  CProcObj::cSetUpdateSink(cOld);
  CProcObj::vNotifyParameterChanged(CParam::cMakeGain(CParamRef(1, 2, 3, 0, 5, 0), -5));  // nobody listens
  // Only the first notice, for element 4, may have arrived; the one for element 5 came after the
  // sink was put back.
  ASSERT_EQ(acSeen.size(), 1u);
  EXPECT_TRUE(acSeen[0] == CParam::cMakeGain(CParamRef(1, 2, 3, 0, 4, 0), -5));
}

}  // namespace
