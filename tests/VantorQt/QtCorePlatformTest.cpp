// The Qt platform services of the system object.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <thread>

#include "Core/Core.h"
#include "Core/XPRect.h"
#include "VantorQt/QtCorePlatform.h"
#include "support/TestSupport.h"

namespace {

TEST(QtCorePlatformTest, PostedMessagesAndTasksArriveInOrderOnTheMainThread) {
  CQtCorePlatform cPlatform{QString()};
  std::vector<std::string> cSeen;
  cPlatform.vSetMessageHandler([&](ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
    cSeen.push_back(std::to_string(ulCode) + ":" + std::to_string(ulData1));
    CQtCorePlatform::vFreeMessageData(ulCode, ulData1, ulData2);
  });
  cPlatform.vPostUIMessage(CORE_MSG_REDRAW_RACK, 1, 0);
  std::thread cOther([&] {
    cPlatform.vPostToMainThread([&] { cSeen.push_back("task"); });
    cPlatform.vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR, 2, 0);
  });
  cOther.join();
  cPlatform.vSendUIMessage(CORE_MSG_DELETE_DEVICE, 3, 0);
  EXPECT_EQ(cSeen, std::vector<std::string>{"1001:3"}) << "sent at once, posted ones wait";
  QCoreApplication::processEvents();
  EXPECT_EQ(cSeen, (std::vector<std::string>{"1001:3", "1022:1", "task", "1023:2"}));
}

TEST(QtCorePlatformTest, DataOfMessagesNobodyHandlesIsFreed) {
  // The sanitizer reports a leak if the rectangle or the list is not freed.
  {
    CQtCorePlatform cPlatform{QString()};
    cPlatform.vPostUIMessage(CORE_MSG_REDRAW_PANEL_RECT, 0, reinterpret_cast<uintptr_t>(new CXPRect(0, 0, 1, 1)));
    QCoreApplication::processEvents();
    CParamList* pcList = new CParamList{new CParam(), new CParam()};
    cPlatform.vPostUIMessage(CORE_MSG_METER_UPDATE_PARAMETER, reinterpret_cast<uintptr_t>(pcList), 0);
  }  // destroyed with the event still queued
  QCoreApplication::processEvents();
}

TEST(QtCorePlatformTest, FoldersAndInterfaces) {
  CQtCorePlatform cPlatform{QString()};
  const std::string strTemp = strUTF8FromWString(cPlatform.strGetTempDirectoryPath());
  ASSERT_FALSE(strTemp.empty());
  struct stat st;
  ASSERT_EQ(::stat(strTemp.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u) << "the temporary folder is the user's alone";
  EXPECT_EQ(st.st_uid, ::getuid());

  EXPECT_TRUE(cPlatform.strGetFirmwareFolderPath().empty());
  vantor_test::CTempDir cResources;
  QDir().mkpath(QString::fromStdString(cResources.strPath() + "/Firmware"));
  CQtCorePlatform cWithFirmware(QString::fromStdString(cResources.strPath()));
  EXPECT_EQ(strUTF8FromWString(cWithFirmware.strGetFirmwareFolderPath()), cResources.strPath() + "/Firmware");

  std::vector<SLocalInterface> cInterfaces;
  cPlatform.vGetLocalInterfaces(cInterfaces);
  bool bLoopback = false;
  for (const SLocalInterface& s : cInterfaces)
    if (s.strAddress == "127.0.0.1") bLoopback = s.bLoopback;
  EXPECT_TRUE(bLoopback);
  for (const SLocalInterface& s : cSelectDiscoveryInterfaces(cInterfaces)) EXPECT_FALSE(s.bLoopback);
}

}  // namespace
