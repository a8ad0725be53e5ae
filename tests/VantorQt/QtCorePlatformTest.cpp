// The Qt platform services of the system object.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <thread>

#include "Core/Core.h"
#include "Core/XPRect.h"
#include "VantorQt/QtCorePlatform.h"
#include "support/TestSupport.h"

namespace {

// Exercises CQtCorePlatform in a running Qt application: message delivery, ownership of message
// data, alerts, folders and network interfaces. Posted messages and tasks wait in the event queue
// until the test processes events, while a sent message reaches the handler before the call
// returns. Alerts block in a modal loop, so vAnswerNextAlert must set up its timer before the
// question is asked; the timer then notes what the box shows and clicks a button.
TEST(QtCorePlatformTest, PostedMessagesAndTasksArriveInOrderOnTheMainThread) {
  CQtCorePlatform cPlatform{QString()};
  std::vector<std::string> cSeen;
  cPlatform.vSetMessageHandler([&](ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
    cSeen.push_back(std::to_string(ulCode) + ":" + std::to_string(ulData1));
    // The handler has to release the data that came with a message, which is why it passes on the
    // code and both values.
    CQtCorePlatform::vFreeMessageData(ulCode, ulData1, ulData2);
  });
  cPlatform.vPostUIMessage(CORE_MSG_REDRAW_RACK, 1, 0);
  std::thread cOther([&] {
    cPlatform.vPostToMainThread([&] { cSeen.push_back("task"); });
    cPlatform.vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR, 2, 0);
  });
  // Joining before any event is processed fixes the order: the first message was posted before the
  // thread started, and the thread's two entries follow it. The task only runs later on this
  // thread, so cSeen needs no lock.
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
    // The rectangle travels in the second data value and the list below in the first, so freeing
    // has to depend on the message code. This one is delivered with no handler set; the list is
    // still queued when its platform is destroyed.
    cPlatform.vPostUIMessage(CORE_MSG_REDRAW_PANEL_RECT, 0, reinterpret_cast<uintptr_t>(new CXPRect(0, 0, 1, 1)));
    QCoreApplication::processEvents();
    CParamList* pcList = new CParamList{new CParam(), new CParam()};
    cPlatform.vPostUIMessage(CORE_MSG_METER_UPDATE_PARAMETER, reinterpret_cast<uintptr_t>(pcList), 0);
  }  // destroyed with the event still queued
  QCoreApplication::processEvents();
}

// What the user saw in the next alert, after choosing one of its buttons.
struct SAlertSeen {
  QString strText, strInformative;
  QStringList cButtons;
};

// Waits for the alert to come up inside its modal loop, notes it and clicks
// the button with that label.
void vAnswerNextAlert(const QString& strButton, SAlertSeen* psSeen) {
  QTimer* pcTimer = new QTimer;
  QObject::connect(pcTimer, &QTimer::timeout, [pcTimer, strButton, psSeen] {
    QMessageBox* pcBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The alert may not be up yet, so the timer keeps firing every 5 ms until a message box is the
    // active modal widget.
    if (!pcBox) return;
    // Stopped first so that it cannot fire again and answer a later alert. It has no parent and
    // therefore deletes itself.
    pcTimer->stop();
    pcTimer->deleteLater();
    psSeen->strText = pcBox->text();
    psSeen->strInformative = pcBox->informativeText();
    for (QAbstractButton* pc : pcBox->buttons()) {
      // The title as read, without its mnemonic mark.
      const QString strTitle = QString(pc->text()).remove('&');
      psSeen->cButtons << strTitle;
      if (strTitle == strButton) pc->click();
    }
    // The order of buttons depends on the platform's style, so the labels are sorted; the expected
    // lists in the cases must be alphabetical too.
    psSeen->cButtons.sort();
  });
  pcTimer->start(5);
}

TEST(QtCorePlatformTest, AlertsAnswerByTheButtonChosen) {
  CQtCorePlatform cPlatform{QString()};
  struct SCase {
    const char* pchName;
    // Wraps each question so that yes-or-no answers and the three-way snapshot answer can be
    // compared as one number type.
    std::function<ULONG32()> fnAsk;
    const char* pchButton;
    ULONG32 ulAnswer;
    const char* pchText;
    QStringList cButtons;
  } const asCases[] = {
      {"warning, OK only", [&] { return ULONG32(cPlatform.bMessageBox("t", 0)); }, "OK", 1, "Warning", {"OK"}},
      {"warning, OK", [&] { return ULONG32(cPlatform.bMessageBox("t", 1)); }, "OK", 1, "Warning", {"Cancel", "OK"}},
      {"warning, Cancel", [&] { return ULONG32(cPlatform.bMessageBox("t", 1)); }, "Cancel", 0, "Warning",
       {"Cancel", "OK"}},
      {"snapshot, new", [&] { return cPlatform.ulAskNewOrOverwriteSnapshot("t"); }, "Create New", 1, "New Snapshot",
       {"Cancel", "Create New", "Overwrite"}},
      {"snapshot, overwrite", [&] { return cPlatform.ulAskNewOrOverwriteSnapshot("t"); }, "Overwrite", 2,
       "New Snapshot", {"Cancel", "Create New", "Overwrite"}},
      {"snapshot, cancel", [&] { return cPlatform.ulAskNewOrOverwriteSnapshot("t"); }, "Cancel", 0, "New Snapshot",
       {"Cancel", "Create New", "Overwrite"}},
      {"continue", [&] { return ULONG32(cPlatform.bAskContinue("t")); }, "Continue", 1, "Warning",
       {"Cancel", "Continue"}},
      {"continue, cancel", [&] { return ULONG32(cPlatform.bAskContinue("t")); }, "Cancel", 0, "Warning",
       {"Cancel", "Continue"}},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    SAlertSeen sSeen;
    vAnswerNextAlert(s.pchButton, &sSeen);
    EXPECT_EQ(s.fnAsk(), s.ulAnswer);
    EXPECT_EQ(sSeen.strText.toStdString(), s.pchText);
    EXPECT_EQ(sSeen.strInformative.toStdString(), "t");
    EXPECT_EQ(sSeen.cButtons, s.cButtons);
  }
}

TEST(QtCorePlatformTest, FoldersAndInterfaces) {
  CQtCorePlatform cPlatform{QString()};
  const std::string strTemp = strUTF8FromWString(cPlatform.strGetTempDirectoryPath());
  ASSERT_FALSE(strTemp.empty());
  struct stat st;
  ASSERT_EQ(::stat(strTemp.c_str(), &st), 0);
  // The mask 077 picks the permission bits of group and others: mode 0700 leaves 0, while 0755
  // would leave 055.
  EXPECT_EQ(st.st_mode & 077, 0u) << "the temporary folder is the user's alone";
  EXPECT_EQ(st.st_uid, ::getuid());

  EXPECT_TRUE(cPlatform.strGetFirmwareFolderPath().empty());
  vantor_test::CTempDir cResources;
  QDir().mkpath(QString::fromStdString(cResources.strPath() + "/Firmware"));
  CQtCorePlatform cWithFirmware(QString::fromStdString(cResources.strPath()));
  EXPECT_EQ(strUTF8FromWString(cWithFirmware.strGetFirmwareFolderPath()), cResources.strPath() + "/Firmware");

  std::vector<SLocalInterface> cInterfaces;
  cPlatform.vGetLocalInterfaces(cInterfaces);
  // Stays false if the loopback address is not listed at all, so the check covers both its
  // presence and its flag.
  bool bLoopback = false;
  for (const SLocalInterface& s : cInterfaces)
    if (s.strAddress == "127.0.0.1") bLoopback = s.bLoopback;
  EXPECT_TRUE(bLoopback);
  for (const SLocalInterface& s : cSelectDiscoveryInterfaces(cInterfaces)) EXPECT_FALSE(s.bLoopback);
}

}  // namespace
