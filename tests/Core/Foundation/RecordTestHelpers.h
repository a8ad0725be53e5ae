#pragma once
// Store a record into bytes, load one back, and cut a record short.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Core/XPArchive.h"
#include "support/TestSupport.h"

namespace foundation_test {

// The record's bytes as stored, without the archive's own version word.
inline std::string strStoreRecord(const std::function<void(CXPArchive*)>& fnStore) {
  std::string strOut;
  {
    CXPArchive cArchive(&strOut);
    fnStore(&cArchive);
    EXPECT_FALSE(cArchive.bFailed());
  }
  EXPECT_EQ(strOut.substr(0, 4), vantor_test::strHex("02 00 00 00"));
  return strOut.substr(4);
}

// Loads from the record bytes behind an archive version word; answers
// whether the archive is still sound.
inline bool bLoadRecord(const std::string& strRecord, const std::function<void(CXPArchive*)>& fnLoad) {
  const std::string strBlock = vantor_test::strHex("02 00 00 00") + strRecord;
  CXPArchive cArchive(strBlock.data(), static_cast<ULONG32>(strBlock.size()));
  fnLoad(&cArchive);
  return !cArchive.bFailed();
}

}  // namespace foundation_test
