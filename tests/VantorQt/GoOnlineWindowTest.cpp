// Going online from the real main window against a simulated unit: the
// Device menu's Go Online, the go-online sheet (scripted), discovery on
// 127.0.0.x, the one-second timer's match sheet (scripted "Send Settings"),
// and then the device's row in the window's sidebar shows its lamp green.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStandardPaths>
#include <QSettings>
#include <memory>

#include "Core/Controls/SidebarView.h"
#include "Core/Controls/SystemPanelFactory.h"
#include "Core/Core.h"
#include "Core/XPImage.h"
#include "DialogTestSupport.h"
#include "VantorQt/AppDelegate.h"
#include "VantorQt/GoOnlineWindowController.h"
#include "VantorQt/MatchDeviceWindowController.h"
#include "VantorQt/QtCorePlatform.h"
#include "VantorQt/QtImageLoader.h"
#include "VantorQt/QtPanelView.h"
#include "support/FakeFamily.h"
#include "support/SimulatedUnit.h"
#include "support/TestSupport.h"
#include "QtTestPlatform.h"

namespace vantor_test {
namespace {

// Green over red at the lamp's centre.
bool bLampGreen(const QImage& c, const CXPRect& rc) {
  const QRgb rgb = c.pixel((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  return qGreen(rgb) > qRed(rgb) + 40;
}

TEST(GoOnlineWindow, TheMatchedUnitShowsOnlineInTheSidebar) {
  CQtTestModeGuard cTestMode;
  CQtImageLoader cLoader(VANTOR_RESOURCE_DIR);
  IXPImageLoader* pcOldLoader = pcXPSetImageLoader(&cLoader);
  CFakeFamilyRegistration cFamily;
  CTestQtPlatform cPlatform;
  CSystemPanelFactory cPanels;
  CScriptedSheets cSheets;
  cSheets.vOn<GoOnlineWindowController>([](GoOnlineWindowController& c) {
    c.pcSendButton()->click();
    c.goOnlinePressed();
  });
  cSheets.vOn<MatchDeviceWindowController>([](MatchDeviceWindowController& c) { c.sendSettingsPressed(); });
  {
    // The unit binds free ports first and the core is pointed at them.
    CSimulatedUnit cUnit("127.0.0.2", 0, 0, FAKE_TYPE_A, std::vector<UCHAR>{0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x01});
    AppDelegate cDelegate(&cPlatform, &cPanels);
    ASSERT_TRUE(cDelegate.awakeFromNib());
    CCore* pcCore = cDelegate.pcCore();
    pcCore->vSetCommsSettings(
        cLoopbackCommsSettings({"127.0.0.2"}, cUnit.usDiscoveryPort(), usFreeUdpPort(), cUnit.usUnitPort(), 10));
    cDelegate.applicationDidFinishLaunching();
    CDevice* pcDevice = pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, "");
    ASSERT_TRUE(pcDevice);
    CQtPanelView* pcView = cDelegate.pcMainWindow()->sideBarView();
    auto* pcSidebar = dynamic_cast<CSidebarViewImpl*>(pcCore->pcGetSidebar());
    ASSERT_TRUE(pcSidebar);
    QCoreApplication::processEvents();
    const CXPRect rcLamp = CFakeDevice::rcStatusLamp(pcSidebar->rcGetDeviceRect(pcDevice));
    ASSERT_FALSE(rcLamp.bIsNull());
    EXPECT_FALSE(bLampGreen(pcView->grab().toImage(), rcLamp)) << "offline";

    cDelegate.actionGoOnline()->trigger();
    ASSERT_TRUE(pcCore->bIsOnline());
    cDelegate.validateMenus();
    EXPECT_EQ(cDelegate.actionGoOnline()->text().toStdString(), "Go Offline");
    EXPECT_FALSE(cDelegate.actionNew()->isEnabled());
    EXPECT_FALSE(cDelegate.actionOpen()->isEnabled());
    // The one-second timer runs the match sheet; the device connects and its
    // online message redraws the sidebar.
    ASSERT_TRUE(bPumpUntil([&] { return pcDevice->bIsConnected(); }, 10000));
    EXPECT_TRUE(bPumpUntil([&] { return bLampGreen(pcView->grab().toImage(), rcLamp); }, 5000));

    cDelegate.actionGoOnline()->trigger();
    EXPECT_FALSE(pcCore->bIsOnline());
    cDelegate.applicationWillTerminate();
  }
  QCoreApplication::processEvents();
  pcXPSetImageLoader(pcOldLoader);
  QSettings().clear();
}

}  // namespace
}  // namespace vantor_test
