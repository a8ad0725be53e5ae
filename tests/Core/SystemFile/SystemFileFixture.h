#pragma once
// A system object over the recording platform with the test family, and the
// hand-written system-file fixtures of tests/data/systemfile.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Core.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

namespace vantor_test {

// A fixture file: hex bytes, '#' to the end of a line is a comment.
std::string strSystemFileFixture(const std::string& strName);

class CSystemTest : public ::testing::Test {
 protected:
  CSystemTest();
  ~CSystemTest() override;

  CFakeDevice* pcAdd(ULONG32 ulType);
  CFakeDevice* pcDevice(ULONG32 ulIndex);
  // Writes the bytes to a file and opens it.
  bool bOpenBytes(const std::string& strBytes, const std::string& strName = "in.r5t");
  void vExpectEmptySystem();
  std::string strSaveToMemory();

  CFakeFamilyRegistration m_cRegistration;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CTempDir m_cDir;
};

}  // namespace vantor_test
