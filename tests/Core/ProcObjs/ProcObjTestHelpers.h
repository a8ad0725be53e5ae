#pragma once
// The bytes a processing object sends, packs and stores, and the checks every
// object's device blocks and archive records must pass.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/ProcObjs/ProcObj.h"
#include "Core/XPArchive.h"
#include "support/RecordTestHelpers.h"
#include "support/TestSupport.h"

namespace procobj_test {

inline const UCHAR* pucBytes(const std::string& str) { return reinterpret_cast<const UCHAR*>(str.data()); }
inline UCHAR* pucBytes(std::string& str) { return reinterpret_cast<UCHAR*>(str.data()); }

// The whole frame, header first; empty while the message has none.
inline std::string strFrame(const CCommsMessage& c) {
  return c.pchGetFrame() ? std::string(reinterpret_cast<const char*>(c.pchGetFrame()), c.ulGetTotalLength())
                         : std::string();
}

inline std::string strPayload(const CCommsMessage& c) {
  return c.pchGetPayload() ? std::string(reinterpret_cast<const char*>(c.pchGetPayload()), c.ulGetPayloadLength())
                           : std::string();
}

// The frame a change sends from a copy of cObj.
template <class T>
std::string strMessage(T cObj, const CParam& cParam) {
  std::unique_ptr<CCommsMessage> p(cObj.pcSetParameter(&cParam, true));
  return p ? strFrame(*p) : std::string("no message");
}

// The object's archive record, behind the archive's own version word.
template <class T>
std::string strStored(T cObj) {
  return vantor_test::strStoreArchive([&](CXPArchive* pc) { cObj.vXPSerialise(pc); });
}

// Loads the first ulLength bytes of an archive into c; answers whether the
// archive is still sound.
template <class T>
bool bLoadInto(T& c, const std::string& strArchive, size_t ulLength = std::string::npos) {
  return vantor_test::bLoadArchive(strArchive, [&](CXPArchive* pc) { c.vXPSerialise(pc); }, ulLength);
}

// A change sent from cObj awaits the unit's reply within ulTimeout ms; the
// same change unsent, from a copy of cObj as it was, gives no message and
// the same object. Answers the sent message.
template <class T, class Same = std::equal_to<T>>
std::unique_ptr<CCommsMessage> pcExpectSent(T& cObj, const CParam& cParam, ULONG32 ulTimeout = 50,
                                            Same bSame = Same()) {
  T cQuiet = cObj;
  std::unique_ptr<CCommsMessage> p(cObj.pcSetParameter(&cParam, true));
  EXPECT_NE(p, nullptr);
  if (p) {
    EXPECT_TRUE(p->bExpectReply());
    EXPECT_EQ(p->ulGetTimeout(), ulTimeout);
  }
  const std::unique_ptr<CCommsMessage> pQuiet(cQuiet.pcSetParameter(&cParam, false));
  EXPECT_EQ(pQuiet, nullptr);
  EXPECT_TRUE(bSame(cQuiet, cObj));
  return p;
}

// A whole-object request, sent or not, yields the state request and leaves
// the object as it was.
template <class T, class Same = std::equal_to<T>>
void vExpectWholeObjectRequest(const T& cBefore, const CParam& cRequest, Same bSame = Same()) {
  for (bool bSend : {false, true}) {
    T c = cBefore;
    const std::unique_ptr<CCommsMessage> p(c.pcSetParameter(&cRequest, bSend));
    ASSERT_NE(p, nullptr) << bSend;
    EXPECT_EQ(p->ulGetMessageID(), 0xFFFFFFFFu) << bSend;
    EXPECT_FALSE(p->bExpectReply()) << bSend;
    EXPECT_TRUE(bSame(c, cBefore)) << bSend;
  }
}

// A block written into ulSize bytes of EE, so that bytes no field covers show;
// the writer must report the whole size.
template <class Write>
std::string strWrittenBlock(ULONG32 ulSize, Write fnWrite) {
  std::string str(ulSize, '\xEE');
  EXPECT_EQ(fnWrite(pucBytes(str), ulSize), ulSize);
  return str;
}

template <class T>
std::string strDeviceBlock(const T& c, ULONG32 ulSize) {
  return strWrittenBlock(ulSize, [&](UCHAR* puc, ULONG32 ul) { return c.ulWriteDeviceData(puc, ul); });
}

// cObj writes strBlock, leaving the rest of a longer buffer as it was, and
// a fresh object reads strBlock back as cObj.
template <class T>
void vExpectDeviceBlockRoundTrip(const T& cObj, const std::string& strBlock) {
  const std::string strTail(4, '\xEE');
  std::string strOut(strBlock.size() + strTail.size(), '\xEE');
  EXPECT_EQ(cObj.ulWriteDeviceData(pucBytes(strOut), strOut.size()), strBlock.size());
  EXPECT_EQ(vantor_test::strToHex(strOut), vantor_test::strToHex(strBlock + strTail));
  T cBack;
  EXPECT_EQ(cBack.ulReadDeviceData(pucBytes(strBlock), strBlock.size()), strBlock.size());
  EXPECT_TRUE(cBack == cObj);
}

// Every length short of strBlock is refused both ways: reading leaves the
// object as it was, writing leaves the buffer as it was.
template <class T, class Same, class Read, class Write>
void vExpectShortBlocksRefused(const T& cBefore, const std::string& strBlock, Same bSame, Read fnRead,
                               Write fnWrite) {
  const std::string strUntouched(strBlock.size(), '\xEE');
  for (ULONG32 ul = 0; ul < strBlock.size(); ++ul) {
    T c = cBefore;
    EXPECT_EQ(fnRead(c, pucBytes(strBlock), ul), 0u) << "read " << ul << " bytes";
    EXPECT_TRUE(bSame(c, cBefore)) << "read " << ul << " bytes";
    std::string strOut = strUntouched;
    EXPECT_EQ(fnWrite(c, pucBytes(strOut), ul), 0u) << "write " << ul << " bytes";
    EXPECT_EQ(strOut, strUntouched) << "write " << ul << " bytes";
  }
}

template <class T, class Same = std::equal_to<T>>
void vExpectShortDeviceBlocksRefused(const T& cBefore, const std::string& strBlock, Same bSame = Same()) {
  vExpectShortBlocksRefused(
      cBefore, strBlock, bSame, [](T& c, const UCHAR* puc, ULONG32 ul) { return c.ulReadDeviceData(puc, ul); },
      [](const T& c, UCHAR* puc, ULONG32 ul) { return c.ulWriteDeviceData(puc, ul); });
}

// A record of another version (its word follows the archive's), and the
// record cut at any byte, fail the load and leave the object as it was.
template <class T, class Same = std::equal_to<T>>
void vExpectDamagedRecordsFail(const std::string& strGood, std::initializer_list<const char*> apchVersions,
                               const T& cBefore, Same bSame = Same()) {
  const auto vExpectFails = [&](const std::string& strArchive, size_t ulLength, const std::string& strWhat) {
    T c = cBefore;
    EXPECT_FALSE(bLoadInto(c, strArchive, ulLength)) << strWhat;
    EXPECT_TRUE(bSame(c, cBefore)) << strWhat;
  };
  for (const char* pchVersion : apchVersions) {
    std::string str = strGood;
    str.replace(4, 4, vantor_test::strHex(pchVersion));
    vExpectFails(str, str.size(), std::string("version ") + pchVersion);
  }
  for (size_t ul = 0; ul < strGood.size(); ++ul) vExpectFails(strGood, ul, "cut at " + std::to_string(ul));
}

// Collects the notices of side-effect changes while it lives.
class CNoticeCapture {
 public:
  CNoticeCapture() {
    m_cOld = CProcObj::cSetUpdateSink([this](const CParam& c) { m_acNotices.push_back(c); });
  }
  ~CNoticeCapture() { CProcObj::cSetUpdateSink(m_cOld); }
  CNoticeCapture(const CNoticeCapture&) = delete;
  CNoticeCapture& operator=(const CNoticeCapture&) = delete;

  std::vector<CParam> m_acNotices;

 private:
  ProcObjUpdateSink m_cOld;
};

// Bytes built one way, against the fixed bytes of their layout.
struct BytesCase {
  const char* pchName;
  std::function<std::string()> fnBytes;
  const char* pchHex;
};

template <size_t N>
void vExpectBytesMatch(const BytesCase (&acCases)[N]) {
  for (const BytesCase& k : acCases)
    EXPECT_EQ(vantor_test::strToHex(k.fnBytes()), vantor_test::strToHex(vantor_test::strHex(k.pchHex))) << k.pchName;
}

// One change to an object and whether the object is valid after it.
template <class T>
struct ValidCase {
  const char* pchName;
  std::function<void(T&)> fnChange;
  bool bValid;
};

template <class T, size_t N>
void vExpectValidity(const T& cStart, const ValidCase<T> (&acCases)[N]) {
  for (const ValidCase<T>& k : acCases) {
    T c = cStart;
    k.fnChange(c);
    EXPECT_EQ(c.bIsValid(), k.bValid) << k.pchName;
  }
}

// One parameter's expected answer.
struct ParamCase {
  ULONG32 ulParameter, ulType, ulValue;
  LONG32 lValue;
};

// The answer repeats the request's reference words and carries the type and value.
inline void vExpectAnswer(const CParam& cAnswer, const CParamRef& cRef, const ParamCase& k) {
  EXPECT_EQ(cAnswer.cGetParamRef(), cRef) << k.ulParameter;
  EXPECT_EQ(cAnswer.ulGetParamType(), k.ulType) << k.ulParameter;
  EXPECT_EQ(cAnswer.ulGetValue(), k.ulValue) << k.ulParameter;
  EXPECT_EQ(cAnswer.lGetValue(), k.lValue) << k.ulParameter;
}

}  // namespace procobj_test
