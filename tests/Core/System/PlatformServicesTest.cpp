// The system object's platform services seen from the core: temporary files,
// local interfaces and folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Core/CorePlatform.h"
#include "SystemFixture.h"

namespace vantor_test {
namespace {

// Each test sets up or reads the fixture's platform object and then asks the core or a temporary
// file for a result, so the expected paths and addresses follow from the fixture's own folder and
// interface list, not from the machine that runs the test.
class PlatformServicesTest : public CSystemTest {};

TEST_F(PlatformServicesTest, EachTemporaryFileIsFreshPrivateAndRemoved) {
  std::string strFirst;
  {
    // Both objects live at once, so the second must find a free name while the first file exists.
    // The end of the scope destroys them before the last stat.
    CXPTempFile cA(&m_cPlatform);
    CXPTempFile cB(&m_cPlatform);
    ASSERT_TRUE(cA.bIsValid());
    ASSERT_TRUE(cB.bIsValid());
    EXPECT_NE(cA.strPath(), cB.strPath()) << "two uses at once never share a file";
    EXPECT_EQ(cA.strPath().rfind(m_cPlatform.cGetTempDir().strPath() + "/tmp/", 0), 0u);
    struct stat st;
    ASSERT_EQ(::stat(cA.strPath().c_str(), &st), 0);
    // The mask leaves the nine permission bits: read and write for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    strFirst = cA.strPath();
  }
  struct stat st;
  EXPECT_NE(::stat(strFirst.c_str(), &st), 0) << "removed after use";

  CXPTempFile cNowhere(std::string("/nonexistent-folder-for-tests"));
  EXPECT_FALSE(cNowhere.bIsValid());
  CXPTempFile cNoPlatform(static_cast<CCorePlatform*>(nullptr));
  EXPECT_FALSE(cNoPlatform.bIsValid());
}

TEST_F(PlatformServicesTest, DiscoveryUsesTheUpNonLoopbackIPv4InterfacesInOrder) {
  // lo drops out as loopback, eth1 as down and tun0 for its empty address; the other two keep
  // their list order.
  m_cPlatform.m_cInterfaces = {
      {"lo", "127.0.0.1", "255.0.0.0", true, true},
      {"wlp2s0", "192.168.1.20", "255.255.255.0", true, false},
      {"eth1", "10.0.0.5", "255.0.0.0", false, false},
      {"enp3s0", "172.16.0.9", "255.255.0.0", true, false},
      {"tun0", "", "", true, false},
  };
  std::vector<std::string> cAddresses;
  m_pcCore->vGetLocalIPv4Addresses(cAddresses);
  EXPECT_EQ(cAddresses, (std::vector<std::string>{"192.168.1.20", "172.16.0.9"}));
}

TEST_F(PlatformServicesTest, FoldersComeFromThePlatform) {
  EXPECT_EQ(strUTF8FromWString(m_pcCore->strGetUserDirectoryPath()), m_cPlatform.cGetTempDir().strPath() + "/user");
  EXPECT_TRUE(m_pcCore->bFileExists(m_pcCore->strGetUserDirectoryPath()));
  EXPECT_FALSE(m_pcCore->bFileExists(m_pcCore->strGetUserDirectoryPath() + L"/none"));
  EXPECT_TRUE(m_pcCore->strGetFirmwareFolderPath().empty());
  for (ULONG32 i = 0; i < FIRMWARE_NUM_SLOTS; ++i) EXPECT_EQ(m_pcCore->cGetFirmwareInfo(i).ulVersion, 0u);
}

}  // namespace
}  // namespace vantor_test
