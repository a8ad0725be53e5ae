// The routing wizard opened from a Karvo control panel window of the real
// application objects, online against a simulated Karvo unit on 127.0.0.2:
// the panel's "Routing Wizard" button is clicked in the window's view, the
// wizard (scripted, no nested loop) picks a crossover mode and OK, and the
// device model, the panel's routing text and the unit itself follow.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <cstring>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/SystemPanelFactory.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPImage.h"
#include "DialogTestSupport.h"
#include "QtTestPlatform.h"
#include "VantorQt/AppDelegate.h"
#include "VantorQt/ControlPanel.h"
#include "VantorQt/GoOnlineWindowController.h"
#include "VantorQt/QtControlPlatform.h"
#include "VantorQt/QtFamilyDialogs.h"
#include "VantorQt/QtImageLoader.h"
#include "VantorQt/QtPanelView.h"
#include "VantorQt/RoutingWizardWindowController.h"
#include "support/SimulatedKarvoUnit.h"
#include "support/SimulatedUnit.h"
#include "support/TestSupport.h"
#include "support/UnitChecks.h"
#include "support/EveryFamily.h"

namespace vantor_test {
namespace {

// Both events go through sendEvent, which delivers them before it returns, so whatever the click
// triggers has run by the time this function ends and the caller can check the outcome without
// pumping. The position is the centre of the rectangle in the view's own coordinates: left 10 and
// right 30 give x = 20.
void vClick(QWidget* pcView, const CXPRect& rc) {
  const QPointF pt((rc.left + rc.right) / 2.0, (rc.top + rc.bottom) / 2.0);
  QMouseEvent cPress(QEvent::MouseButtonPress, pt, pcView->mapToGlobal(pt), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QApplication::sendEvent(pcView, &cPress);
  // On a release Qt reports the button that changed but leaves it out of the set still held, hence
  // LeftButton followed by NoButton.
  QMouseEvent cRelease(QEvent::MouseButtonRelease, pt, pcView->mapToGlobal(pt), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
  QApplication::sendEvent(pcView, &cRelease);
}

TEST(KarvoRoutingWizardWindow, TheWizardFromThePanelChangesTheUnitsRoutingMode) {
  CQtTestModeGuard cTestMode;
  CFamilyHooksGuard cHooks;
  CQtImageLoader cLoader(VANTOR_RESOURCE_DIR);
  // The previous loader is kept because cLoader lives on this stack frame; it has to be put back
  // before the test returns or the global pointer would dangle.
  IXPImageLoader* pcOldLoader = pcXPSetImageLoader(&cLoader);
  CQtControlPlatform cControlPlatform;
  vRegisterKarvoFamily();
  vRegisterKarvoControlPanel();
  CQtFamilyDialogs cFamilyDialogs;
  vSetFamilyDialogs(&cFamilyDialogs);
  CTestQtPlatform cPlatform;
  CSystemPanelFactory cPanels;
  CScriptedSheets cSheets;
  // Answers the sheet that going online brings up. The script has to be in place before the action
  // is triggered, as nothing else in the test presses its buttons.
  cSheets.vOn<GoOnlineWindowController>([](GoOnlineWindowController& c) {
    c.pcReadButton()->click();
    c.goOnlinePressed();
  });
  unsigned uWizards = 0;
  // Starts at 99 rather than 0, the mode whose name the panel shows first, so a script that did
  // not run cannot pass for one that read the mode.
  ULONG32 ulModeAtOpen = 99;
  cSheets.vOn<RoutingWizardWindowController>([&](RoutingWizardWindowController& c) {
    ++uWizards;
    ulModeAtOpen = c.ulGetRoutingMode();
    c.routingModeButtons[ROUTING_MODE_2X4_XOVER]->click();
    c.okPressed();
  });
  {
    // The unit and the delegate live in this inner block so that both are destroyed before the
    // family dialogs and the image loader are uninstalled below.
    const unsigned short usUnitPort = usFreeUdpPort(), usDiscoveryPort = usFreeUdpPort();
    const std::vector<UCHAR> cMAC{0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x21};
    CSimulatedKarvoUnit cUnit("127.0.0.2", usUnitPort, usDiscoveryPort, 201, cMAC);
    AppDelegate cDelegate(&cPlatform, &cPanels);
    ASSERT_TRUE(cDelegate.awakeFromNib());
    CCore* pcCore = cDelegate.pcCore();
    pcCore->vSetCommsSettings(
        cLoopbackCommsSettings({"127.0.0.2"}, usDiscoveryPort, usFreeUdpPort(), usUnitPort, 10));
    cDelegate.applicationDidFinishLaunching();
    // The static_cast checks nothing at run time: it relies on type 201 having been registered by
    // the Karvo family above. Type and address are the same as the simulated unit's.
    auto* pcDevice = static_cast<CKarvoDevice*>(pcCore->pcCreateAndAddDevice(201, "127.0.0.2"));
    ASSERT_TRUE(pcDevice);
    // The same six bytes the simulated unit was built with, so device and unit share one identity
    // before the system goes online.
    pcDevice->vSetMACAddress(CXPMACAddress(cMAC[0], cMAC[1], cMAC[2], cMAC[3], cMAC[4], cMAC[5]));

    cDelegate.actionGoOnline()->trigger();
    ASSERT_TRUE(pcCore->bIsOnline());
    // Connected is not enough: the preset transfer must be over and the send queue empty, or
    // traffic from going online could mix with the wizard's changes. The lock belongs to the
    // lambda, so it is free between polls.
    ASSERT_TRUE(bPumpUntil(
        [&] {
          std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
          return pcDevice->bIsConnected() && !pcDevice->sGetPresetTransfer().bBusy && pcDevice->ulGetQueueLength() == 0;
        },
        10000));

    // The panel window, as a double click on the device opens it.
    pcDevice->vOpenControlPanel();
    ASSERT_TRUE(bPumpUntil([&] { return !cDelegate.controlPanels().empty(); }, 20000));
    ControlPanel* pcWindow = cDelegate.controlPanels().front();
    auto* pcPanel = dynamic_cast<CKarvoControlPanel*>(pcWindow->getPanel());
    ASSERT_TRUE(pcPanel);
    QCoreApplication::processEvents();
    ASSERT_TRUE(pcPanel->m_pcRoutingWizardButton->bIsVisible());
    // Reads the parameter through the core on each call, so the same lambda serves before and
    // after the wizard.
    auto strRoutingText = [&] {
      return pcCore->cGetParameter(CParamRef(pcDevice->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0,
                                             KARVO_PARAM_ROUTING_TEXT))
          .strGetValue();
    };
    EXPECT_EQ(strRoutingText(), std::string("Routing Mode : ") + CKarvoDevice::pchRoutingModeName(0));

    vClick(pcWindow->panelSubView(), pcPanel->m_pcRoutingWizardButton->rcGetRect());
    // Asserted rather than expected, together with the next check, because index 0 of the parents
    // is read right after.
    ASSERT_EQ(uWizards, 1u);
    ASSERT_EQ(cSheets.m_cModalParents.size(), 1u);
    EXPECT_TRUE(cSheets.m_cModalParents[0] == pcWindow || cSheets.m_cModalParents[0] == cDelegate.pcMainWindow())
        << "over the key window, else the main window";
    EXPECT_EQ(ulModeAtOpen, ROUTING_MODE_MIX_MATRIX);
    {
      // No events are pumped between the click and this block: the model must already hold the new
      // mode once the click returns.
      std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
      EXPECT_EQ(pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, ROUTING_MODE_2X4_XOVER);
      EXPECT_FALSE(pcDevice->m_bRoutingWizardOpen);
    }
    EXPECT_EQ(strRoutingText(),
              std::string("Routing Mode : ") + CKarvoDevice::pchRoutingModeName(ROUTING_MODE_2X4_XOVER));

    // The unit: the mode byte, and each output fed by its one input (2 x 4:
    // outputs 1-4 from A, 5-8 from B).
    EXPECT_TRUE(bPumpUntil(
        [&] {
          // The empty queue matters as much as the mode byte, since the crosspoints are checked
          // next and could otherwise still be on their way.
          std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
          return pcDevice->ulGetQueueLength() == 0 && tInUnit(cUnit, [&](const auto& m) {
                   return m.sCurrentHeader.ucRoutingMode == ROUTING_MODE_2X4_XOVER;
                 });
        },
        10000));
    const SKarvoUnitModel sUnit = cUnit.sModel();
    // Bit 0 is clear on the one crosspoint that feeds an output. For o = 5, o / 4 is 1, so only
    // input 1 expects 0; inputs 2 and 3 expect 1 for all eight outputs.
    for (ULONG32 o = 0; o < 8; ++o)
      for (ULONG32 i = 0; i < 4; ++i)
        EXPECT_EQ(sUnit.cCurrent.m_cMatrixGain[i][o].m_ucFlags & 1u, i == o / 4 ? 0u : 1u) << "input " << i << " output " << o;

    // A crosspoint edit afterwards is the user's again: it drops the mode to
    // Free Routing.
    std::vector<CXPRect> cRects;
    // Channel 4 + 7 is output index 7 counted after the four inputs. Writing 0 clears the same
    // kind of flag that the loop above checked.
    CParam cOpen(CParamRef(pcDevice->ulGetDeviceID(), 4 + 7, KARVO_OBJ_MATRIX, GAINOBJ_PARAM_FLAG0, 0, 0), 0u,
                 PARAM_BOOL);
    pcCore->vSetParameter(&cOpen, cRects, nullptr, true, false, true);
    {
      std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
      EXPECT_EQ(pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, ROUTING_MODE_FREE_ROUTING);
    }
    // The model dropped the mode at once, but the unit learns of it over the network, so this
    // check has to wait.
    EXPECT_TRUE(bPumpUntil(
        [&] {
          return tInUnit(cUnit,
                         [&](const auto& m) { return m.sCurrentHeader.ucRoutingMode == ROUTING_MODE_FREE_ROUTING; });
        },
        10000));

    // The action is a toggle: the first trigger went online, this one goes offline before the
    // application is shut down.
    cDelegate.actionGoOnline()->trigger();
    EXPECT_FALSE(pcCore->bIsOnline());
    cDelegate.applicationWillTerminate();
  }
  // Events left over from the teardown are handled while the dialogs and the loader are still
  // installed.
  QCoreApplication::processEvents();
  vSetFamilyDialogs(nullptr);
  pcXPSetImageLoader(pcOldLoader);
  QSettings().clear();
}

}  // namespace
}  // namespace vantor_test
