#pragma once
// Store a record into bytes, load one back, and cut a record short.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "Core/XPArchive.h"
#include "support/TestSupport.h"

namespace vantor_test {

// What a memory archive holds once fnStore has written into it, the
// archive's own version word first.
inline std::string strStoreArchive(const std::function<void(CXPArchive*)>& fnStore) {
  std::string strOut;
  {
    CXPArchive cArchive(&strOut);
    fnStore(&cArchive);
    EXPECT_FALSE(cArchive.bFailed());
  }
  return strOut;
}

// Loads from the first ulLength bytes of an archive (all of it by default);
// answers whether the archive is still sound.
inline bool bLoadArchive(const std::string& strArchive, const std::function<void(CXPArchive*)>& fnLoad,
                         size_t ulLength = std::string::npos) {
  CXPArchive cArchive(strArchive.data(), static_cast<ULONG32>(std::min(ulLength, strArchive.size())));
  fnLoad(&cArchive);
  return !cArchive.bFailed();
}

// The record's bytes as stored, without the archive's own version word.
inline std::string strStoreRecord(const std::function<void(CXPArchive*)>& fnStore) {
  const std::string strOut = strStoreArchive(fnStore);
  EXPECT_EQ(strOut.substr(0, 4), strHex("02 00 00 00"));
  return strOut.substr(4);
}

// Loads from the record bytes behind an archive version word; answers
// whether the archive is still sound.
inline bool bLoadRecord(const std::string& strRecord, const std::function<void(CXPArchive*)>& fnLoad) {
  return bLoadArchive(strHex("02 00 00 00") + strRecord, fnLoad);
}

// The record of anything with a vXPSerialise, and a load of one into it.
template <class T>
std::string strStoreOf(T& t) {
  return strStoreRecord([&t](CXPArchive* pc) { t.vXPSerialise(pc); });
}
template <class T>
bool bLoadInto(T& t, const std::string& strRecord) {
  return bLoadRecord(strRecord, [&t](CXPArchive* pc) { t.vXPSerialise(pc); });
}

// Every cut of a record short of its end fails the load; with bUnchanged, a
// record that loads whole or not at all keeps what it held.
template <class T>
void vExpectEveryCutFails(const std::string& strRecord, T& t, bool bUnchanged) {
  const std::string strBefore = strStoreOf(t);
  for (size_t ulCut = 0; ulCut < strRecord.size(); ++ulCut) {
    SCOPED_TRACE("cut at " + std::to_string(ulCut));
    ASSERT_FALSE(bLoadInto(t, strRecord.substr(0, ulCut)));
    if (bUnchanged) {
      ASSERT_EQ(strStoreOf(t), strBefore);
    }
  }
}

}  // namespace vantor_test

// The foundation tests name the record helpers through their own namespace.
namespace foundation_test {
using vantor_test::bLoadRecord;
using vantor_test::strStoreRecord;
}  // namespace foundation_test
