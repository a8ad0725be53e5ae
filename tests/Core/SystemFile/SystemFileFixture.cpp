/*
 * Gives the tests one core over a platform that records what the core asks and posts, and reads
 * the hex fixtures. Messages queued while the core is built are drained, so a test starts with an
 * empty queue. The core is destroyed first and its last messages are drained while the platform
 * still exists.
 */
#include "SystemFileFixture.h"

#include "Core/RackObject.h"
#include "Core/XPArchive.h"

namespace vantor_test {

std::string strSystemFileFixture(const std::string& strName) {
  const std::string strText = strReadFile(std::string(VANTOR_TEST_DATA_DIR) + "/systemfile/" + strName);
  // A non-fatal check, as gtest's ASSERT macros need a function returning void.
  EXPECT_FALSE(strText.empty()) << strName;
  std::string strHexOnly;
  bool bComment = false;
  for (char c : strText) {
    if (c == '#') bComment = true;
    if (c == '\n') bComment = false;
    if (!bComment) strHexOnly += c;
  }
  return strHex(strHexOnly.c_str());
}

CSystemTest::CSystemTest() : m_pcCore(std::make_unique<CCore>(&m_cPlatform)) { m_cPlatform.ulDrain(); }

CSystemTest::~CSystemTest() {
  m_pcCore.reset();
  m_cPlatform.ulDrain();
}

// The cast is unchecked, so ulType must belong to CFakeDevice or a class derived from it.
CFakeDevice* CSystemTest::pcAdd(ULONG32 ulType) {
  return static_cast<CFakeDevice*>(m_pcCore->pcCreateAndAddDevice(ulType, ""));
}

CFakeDevice* CSystemTest::pcDevice(ULONG32 ulIndex) {
  return static_cast<CFakeDevice*>(m_pcCore->pcGetDevice(ulIndex));
}

bool CSystemTest::bOpenBytes(const std::string& strBytes, const std::string& strName) {
  vWriteFile(m_cDir.strFile(strName), strBytes);
  return m_pcCore->bOpenFile(m_cDir.wstrFile(strName));
}

void CSystemTest::vExpectEmptySystem() {
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 0u);
  EXPECT_EQ(m_pcCore->ulGetNumLinks(), 0u);
  EXPECT_EQ(m_pcCore->ulGetNumSnapshots(), 0u);
  // Fatal, since the next lines use rack 0.
  ASSERT_EQ(m_pcCore->ulGetNumRacks(), 1u);
  EXPECT_EQ(m_pcCore->pcGetRack(0)->m_strName, "Main Rack");
  EXPECT_EQ(m_pcCore->pcGetRack(0)->ulGetNumDevices(), 0u);
  EXPECT_TRUE(m_pcCore->strGetFilename().empty());
  EXPECT_FALSE(m_pcCore->bIsModified());
}

std::string CSystemTest::strSaveToMemory() {
  std::string str;
  CXPArchive cArchive(&str);
  EXPECT_TRUE(m_pcCore->bXPSerialise(&cArchive));
  return str;
}

}  // namespace vantor_test
