#pragma once
// Channel reports in tests: a payload filled field by field at the offsets
// of its layout, and the values a decoder must have produced.
#include <gtest/gtest.h>

#include <vector>

#include "Core/Parameter.h"
#include "Core/XPTypes.h"

namespace vantor_test {

struct SPayload {
  explicit SPayload(size_t ul) : auc(ul, 0) {}
  SPayload& w(ULONG32 ulOffset, ULONG32 ul) {
    vXPPutULONG32(auc.data() + ulOffset, ul);
    return *this;
  }
  SPayload& b(ULONG32 ulOffset, UCHAR uc) {
    auc[ulOffset] = uc;
    return *this;
  }
  ULONG32 ulLength() const { return static_cast<ULONG32>(auc.size()); }
  std::vector<UCHAR> auc;
};

struct SWant {
  ULONG32 ulObject, ulParameter, ulIndex, ulSub, ulType;
  long long llValue;  // the signed value for gains, else the word
};

inline const CParam* pcFindReported(const std::vector<CParam>& c, ULONG32 ulDevice, ULONG32 ulChannel,
                                    const SWant& s) {
  const CParamRef cRef(ulDevice, ulChannel, s.ulObject, s.ulParameter, s.ulIndex, s.ulSub);
  for (const CParam& p : c)
    if (p.cGetParamRef() == cRef) return &p;
  return nullptr;
}

inline void vExpectReported(const std::vector<CParam>& c, ULONG32 ulDevice, ULONG32 ulChannel,
                            const std::vector<SWant>& asWant) {
  for (const SWant& s : asWant) {
    SCOPED_TRACE(testing::Message() << "object " << s.ulObject << " parameter " << s.ulParameter << " index "
                                    << s.ulIndex << " sub " << s.ulSub);
    const CParam* p = pcFindReported(c, ulDevice, ulChannel, s);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ulGetParamType(), s.ulType);
    if (s.ulType == PARAM_GAIN)
      EXPECT_EQ(p->lGetValue(), s.llValue);
    else
      EXPECT_EQ(p->ulGetValue(), static_cast<ULONG32>(s.llValue));
  }
}

}  // namespace vantor_test
