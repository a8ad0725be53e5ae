/*
 * Checks a gain object with three gains, a flags byte and a lock byte against the exact bytes it
 * sends, packs and archives. A change to one parameter sends the complete set of values, so the
 * expected payloads differ from cStart only in the field that was changed. Message, device block
 * and archive record order the fields differently, and so each has its own byte table. The
 * remaining tests cover reading, value ranges and how the lock byte disables and hides parameters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Core/ProcObjs/GainObj.h"
#include "ProcObjTestHelpers.h"
#include "support/TestSupport.h"

using namespace procobj_test;
using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

// gain -6 dB, second +1 dB, third -30 dB, flags 0x03, lock 0x10.
CGainObj cStart() {
  CGainObj c;
  // As little-endian words, -600 is A8 FD FF FF, 100 is 64 00 00 00 and -3000 is 48 F4 FF FF; the
  // tables below repeat these bytes.
  c.m_lGain = -600;
  c.m_lSecondGain = 100;
  c.m_lThirdGain = -3000;
  c.m_ucFlags = 0x03;
  c.m_ucLock = 0x10;
  return c;
}

// One change and the payload it must send. The index and sub-channel fill the last two words of
// the reference; in the rows where the index is not 0, both words lead the payload, even when the
// sub-channel is 0.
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
  // Channel 5 and sub-index 1 are the values the message tests look for in the header.
  c.m_cParamRef = CParamRef(8, 5, 1, k.ulParameter, k.ulIndex, k.ulSubChannel);
  c.m_ulParamType = k.ulType;
  c.m_ulValue = k.ulValue;
  c.m_lValue = k.lValue;
  return c;
}

// Flags start at 0x03. Only the value 1 sets a flag, so 2 clears bit 0 and leaves 0x02, while
// setting flag 2 gives 0x07. The lock keeps the low byte of 0x1C5, which is C5. Parameter 9
// changes nothing but still sends the block.
TEST(GainObj, MessagesCarryTheWholeBlock) {
  for (const MessageCase& k : MESSAGES) {
    SCOPED_TRACE(k.pchName);
    CGainObj cObj = cStart();
    const std::unique_ptr<CCommsMessage> p = pcExpectSent(cObj, cMakeChange(k));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->lGetChannel(), 5);
    EXPECT_EQ(p->lGetSubIndex(), 1);
    EXPECT_EQ(p->ulGetMessageID(), k.ulParameter);
    EXPECT_EQ(strToHex(strPayload(*p)), strToHex(strHex(k.pchPayload)));
  }
  // The header of one whole frame, so the 14 bytes sit behind a proper header.
  CGainObj cObj = cStart();
  const CParam cChange = cMakeChange(MESSAGES[0]);
  std::unique_ptr<CCommsMessage> p(cObj.pcSetParameter(&cChange, true));
  // The length word 0E is 14: three gain words of 4 bytes plus the flags and lock bytes.
  EXPECT_EQ(strToHex(strFrame(*p).substr(0, 16)),
            strToHex(strHex("05 00 00 00  01 00 00 00  00 00 00 00  0E 00 00 00")));
}

TEST(GainObj, Parameters) {
  const CGainObj cObj = cStart();
  const ParamCase acCases[] = {
      {0, PARAM_GAIN, 0, -600}, {1, PARAM_BOOL, 1, 0}, {2, PARAM_BOOL, 1, 0},
      {3, PARAM_BOOL, 0, 0},    {4, PARAM_GAIN, 0, 100}, {5, PARAM_GAIN, 0, -3000},
  };
  for (const ParamCase& k : acCases) {
    // The reference names crosspoint 2, 3, yet the values are those of the one block; only the
    // reference words in the answer follow the request.
    const CParamRef cRef(8, 5, 1, k.ulParameter, 2, 3);
    vExpectAnswer(cObj.cGetParameterOf(cRef), cRef, k);
  }
  EXPECT_TRUE(cObj.cGetParameterOf(CParamRef(8, 5, 1, 6, 0, 0)) == CParam());  // the lock is not readable
}

// Parameters 1 to 3 demand PARAM_BOOL, and a value of another type aborts the process even when
// nothing is to be sent. The pattern is matched against the text of the failed assertion, with its
// parentheses escaped for the regular expression, so the test needs a build with assertions on.
TEST(GainObjDeathTest, SwitchWithANonBoolValueIsAProgrammingError) {
  for (ULONG32 ulParameter : {1u, 2u, 3u}) {
    CGainObj cObj;
    const CParam c(CParamRef(8, 5, 1, ulParameter, 0, 0), 1, PARAM_MULTI);
    EXPECT_DEATH(cObj.pcSetParameter(&c, false), "pcParam->ulGetParamType\\(\\) == PARAM_BOOL");
  }
}

TEST(GainObj, DeviceBlock) {
  // Unlike the message, the device block puts the three gains together and the flags and lock
  // after them. Two filler bytes bring it to 16.
  const std::string strBlock = strHex(
      "A8 FD FF FF"   // gain -600
      "64 00 00 00"   // second gain 100
      "48 F4 FF FF"   // third gain -3000
      "03"            // flags
      "10"            // lock
      "EE EE");       // not used: left as they were
  vExpectDeviceBlockRoundTrip(cStart(), strBlock);
  vExpectShortDeviceBlocksRefused(CGainObj(), strBlock);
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
  EXPECT_EQ(strToHex(strStored(cStart())), strToHex(GAIN_RECORD));
  CGainObj cBack;
  EXPECT_TRUE(bLoadInto(cBack, GAIN_RECORD));
  EXPECT_TRUE(cBack == cStart());
}

TEST(GainObj, DamagedRecordFailsTheLoadAndKeepsTheObject) {
  CGainObj cOld;
  // The stored gain is -600, so 42 must still be there after a failed load.
  cOld.m_lGain = 42;
  vExpectDamagedRecordsFail(GAIN_RECORD, {"02 00 00 00"}, cOld);
}

TEST(GainObj, Validity) {
  struct Case {
    LONG32 lGain, lSecond, lThird;
    UCHAR ucFlags;
    bool bValid;
  };
  // Gains are valid from -3000 to 1500, both ends included, and flags up to 3. Most failing rows
  // go one step past a bound, such as 1501, in a single field.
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
  // The columns are parameters 0 to 6. Bits 0 to 2 each switch off the parameter of the same
  // number, and 0x80 switches off those three together. Bit 3 has no effect, and parameters 3 to 6
  // stay enabled in every row.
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
    // The lock is set through parameter 6, the way a change arrives, and not by writing the field.
    const CParam cLock(CParamRef(8, 5, 1, 6, 0, 0), k.ucLock, PARAM_MULTI);
    c.pcSetParameter(&cLock, false);
    for (ULONG32 ul = 0; ul < 7; ++ul) {
      const CParamRef cRef(8, 5, 1, ul, 0, 0);
      EXPECT_EQ(c.bParameterEnabled(cRef), k.abEnabled[ul]) << int(k.ucLock) << " index " << ul;
      // For this object hidden is the exact opposite of enabled; the limiter differs there.
      EXPECT_EQ(c.bParameterHidden(cRef), !k.abEnabled[ul]) << int(k.ucLock) << " index " << ul;
    }
  }
}

}  // namespace
