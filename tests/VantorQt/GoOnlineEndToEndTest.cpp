// Going online over the Qt platform: the go-online sheet (scripted), the
// discovery of simulated units on 127.0.0.x, the match sheet binding an
// unbound device (scripted "Send Settings"), going offline with a unit still
// waiting, and going online again. The one-second timer of the application
// is stood in for by a faster timer that runs the match sheet's step.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <mutex>

#include "Core/Core.h"
#include "Core/XPArchive.h"
#include "Core/Devices/Device.h"
#include "DialogTestSupport.h"
#include "VantorQt/GoOnlineWindowController.h"
#include "VantorQt/MatchDeviceWindowController.h"
#include "VantorQt/QtCorePlatform.h"
#include "support/FakeFamily.h"
#include "support/SimulatedUnit.h"
#include "support/TestSupport.h"
#include "QtTestPlatform.h"

namespace vantor_test {
namespace {

class GoOnlineEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_cPlatform.vSetMessageHandler([this](ULONG32 ulCode, uintptr_t ulData1, uintptr_t ulData2) {
      {
        std::lock_guard<std::mutex> cLock(m_cSeenMutex);
        m_cSeen.emplace_back(ulCode, ulData1);
      }
      CQtCorePlatform::vFreeMessageData(ulCode, ulData1, ulData2);
    });
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcCore->vSetCommsSettings(
        cLoopbackCommsSettings({"127.0.0.2", "127.0.0.3"}, usFreeUdpPort(), usFreeUdpPort(), usFreeUdpPort(), 10));
    m_cGoOnlineAnswers = 0;
    m_cSheets.vOn<GoOnlineWindowController>([this](GoOnlineWindowController& c) {
      ++m_cGoOnlineAnswers;
      c.pcSendButton()->click();
      c.goOnlinePressed();
    });
    m_cSheets.vOn<MatchDeviceWindowController>([this](MatchDeviceWindowController& c) {
      m_cMatched.push_back(c.deviceLabelTextField()->text().toStdString());
      c.sendSettingsPressed();
    });
    QObject::connect(&m_cSecondTimer, &QTimer::timeout,
                     [this] { MatchDeviceWindowController::bRunIfWaiting(m_pcCore.get()); });
  }

  void TearDown() override {
    m_cSecondTimer.stop();
    if (m_pcCore && m_pcCore->bIsOnline()) m_pcCore->vSetOnline(false);
    QCoreApplication::processEvents();
    m_pcCore.reset();
    QCoreApplication::processEvents();
  }

  // The first unit binds free ports and the core is pointed at them (a port
  // picked beforehand could be taken by a test running beside this one);
  // later units take the same ports on their addresses.
  std::unique_ptr<CSimulatedUnit> pcUnit(const std::string& strAddress, UCHAR ucMAC) {
    auto pc = std::make_unique<CSimulatedUnit>(strAddress, m_usUnitPort, m_usDiscoveryPort, FAKE_TYPE_A,
                                               std::vector<UCHAR>{0x00, 0x1B, 0x2C, 0x3D, 0x4E, ucMAC});
    if (m_usUnitPort == 0) {
      m_usUnitPort = pc->usUnitPort();
      m_usDiscoveryPort = pc->usDiscoveryPort();
      CCommsSettings s = m_pcCore->cGetCommsSettings();
      s.usDevicePort = m_usUnitPort;
      s.usDiscoveryPort = m_usDiscoveryPort;
      m_pcCore->vSetCommsSettings(s);
    }
    return pc;
  }
  static CXPMACAddress cMAC(UCHAR uc) { return CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, uc); }

  // The toolbar's online button.
  void vSetOnline(bool b) {
    std::vector<CXPRect> cRects;
    CParam cParam(cCoreParamRef(CORE_PARAM_ONLINE), b ? 1 : 0, PARAM_BOOL);
    m_pcCore->vSetParameter(&cParam, cRects, nullptr, true, false, false);
  }

  bool bSeen(ULONG32 ulCode, const void* pv) {
    std::lock_guard<std::mutex> cLock(m_cSeenMutex);
    for (const auto& c : m_cSeen)
      if (c.first == ulCode && c.second == reinterpret_cast<uintptr_t>(pv)) return true;
    return false;
  }

  CFakeFamilyRegistration m_cRegistration;
  CTestQtPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CScriptedSheets m_cSheets;
  QTimer m_cSecondTimer;
  unsigned short m_usUnitPort = 0;
  unsigned short m_usDiscoveryPort = 0;
  unsigned m_cGoOnlineAnswers = 0;
  std::vector<std::string> m_cMatched;
  std::mutex m_cSeenMutex;
  std::vector<std::pair<ULONG32, uintptr_t>> m_cSeen;
};

TEST_F(GoOnlineEndToEndTest, MatchOfflineWithAUnitWaitingAndOnlineAgain) {
  CFakeDevice* pcD1 = static_cast<CFakeDevice*>(m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, ""));
  CFakeDevice* pcD2 = static_cast<CFakeDevice*>(m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, ""));
  ASSERT_TRUE(pcD1 && pcD2);
  const LONG32 lLiveBefore = CFakeDevice::lLiveCount();
  auto pcU1 = pcUnit("127.0.0.2", 1);

  // Online through the sheet, sending the system's settings.
  m_cSecondTimer.start(50);
  vSetOnline(true);
  ASSERT_TRUE(m_pcCore->bIsOnline());
  EXPECT_EQ(m_cGoOnlineAnswers, 1u);
  EXPECT_EQ(m_pcCore->ulGetOnlineSyncMode(), 1u);
  EXPECT_EQ(m_pcCore->cGetAppPrefs().m_ulGoOnlineDefault, 2u) << "not remembered";

  // The unit is found, waits, and the match sheet binds it to the first
  // unbound device, which connects and sends its settings.
  ASSERT_TRUE(bPumpUntil([&] { return pcD1->cGetMACAddress() == cMAC(1); }));
  EXPECT_EQ(m_cMatched.size(), 1u);
  EXPECT_EQ(pcD1->strGetIPAddress(), "127.0.0.2");
  ASSERT_TRUE(bPumpUntil([&] { return pcD1->bIsConnected() && bSeen(CORE_MSG_DEVICE_ONLINE, pcD1); }));
  EXPECT_EQ(pcD1->ulGetSynchroniseMode(), 1u);
  EXPECT_TRUE(pcD2->cGetMACAddress().bIsNull());
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 2u);
  EXPECT_TRUE(pcU1->bWaitFor([&] { return pcU1->bHasPeer(); }, std::chrono::milliseconds(3000)))
      << "the unit hears from its device link";

  // A second unit waits while no sheet is shown; going offline drops it.
  m_cSecondTimer.stop();
  auto pcU2 = pcUnit("127.0.0.3", 2);
  ASSERT_TRUE(bPumpUntil([&] { return m_pcCore->ulGetNumDiscoveredDevices() == 1; }));
  vSetOnline(false);
  EXPECT_FALSE(m_pcCore->bIsOnline());
  EXPECT_EQ(m_pcCore->ulGetNumDiscoveredDevices(), 0u);
  EXPECT_FALSE(pcD1->bIsConnected());
  ASSERT_TRUE(bPumpUntil([&] { return CFakeDevice::lLiveCount() == lLiveBefore; }))
      << "the waiting unit's device object is freed";
  EXPECT_TRUE(bPumpUntil([&] { return bSeen(CORE_MSG_DEVICE_OFFLINE, pcD1); }));

  // Online again: the bound device reconnects, the second unit is matched.
  m_cSecondTimer.start(50);
  vSetOnline(true);
  ASSERT_TRUE(m_pcCore->bIsOnline());
  EXPECT_EQ(m_cGoOnlineAnswers, 2u);
  ASSERT_TRUE(bPumpUntil([&] { return pcD2->cGetMACAddress() == cMAC(2) && pcD2->bIsConnected(); }));
  ASSERT_TRUE(bPumpUntil([&] { return pcD1->bIsConnected(); }));
  EXPECT_EQ(pcD2->strGetIPAddress(), "127.0.0.3");
  EXPECT_EQ(m_cMatched.size(), 2u);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 2u);
  EXPECT_EQ(m_pcCore->ulGetNumDiscoveredDevices(), 0u);
}

TEST_F(GoOnlineEndToEndTest, CancelledSheetStaysOfflineAndRememberedChoiceIsWritten) {
  m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, "");
  m_cSheets.vOn<GoOnlineWindowController>([](GoOnlineWindowController& c) {
    c.pcSendButton()->click();
    c.cancelPressed();
  });
  vSetOnline(true);
  EXPECT_FALSE(m_pcCore->bIsOnline());
  EXPECT_EQ(m_pcCore->ulGetNumCommsSockets(), 0u);
  EXPECT_TRUE(strReadFile(m_cPlatform.m_cDir.strFile("AppPrefs.dat")).empty());

  m_cSheets.vOn<GoOnlineWindowController>([](GoOnlineWindowController& c) {
    c.pcSendButton()->click();
    c.pcRememberBox()->click();
    c.goOnlinePressed();
  });
  vSetOnline(true);
  EXPECT_TRUE(m_pcCore->bIsOnline());
  EXPECT_EQ(m_pcCore->cGetAppPrefs().m_ulGoOnlineDefault, 1u);
  CAppPreferences cRead;
  cRead.m_ulGoOnlineDefault = 2;
  CXPArchive cArchive(m_cPlatform.m_cDir.wstrFile("AppPrefs.dat"), CXPArchive::load);
  ASSERT_TRUE(cRead.bXPSerialise(&cArchive));
  EXPECT_EQ(cRead.m_ulGoOnlineDefault, 1u);
}

}  // namespace
}  // namespace vantor_test
