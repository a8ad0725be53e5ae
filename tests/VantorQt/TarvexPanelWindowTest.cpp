// A Tarvex control panel in a window of the real application objects, online
// against a simulated Tarvex unit on 127.0.0.2: the panel opens through the
// device, its "Matrix" tab is clicked in the window's view, a crosspoint knob
// is dragged there with the mouse, and the unit gets the new gain with one
// undo record. Offline, Escape closes the window whichever control has the
// focus, but only cancels a field being edited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/SystemPanelFactory.h"
#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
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
#include "support/SimulatedTarvexUnit.h"
#include "support/SimulatedUnit.h"
#include "support/TestSupport.h"
#include "support/UnitChecks.h"
#include "support/EveryFamily.h"

namespace vantor_test {
namespace {

void vMouse(QWidget* pcView, QEvent::Type eType, const QPointF& pt, Qt::MouseButtons eButtons) {
  QMouseEvent c(eType, pt, pcView->mapToGlobal(pt), Qt::LeftButton, eButtons, Qt::NoModifier);
  QApplication::sendEvent(pcView, &c);
}

QPointF ptCentre(const CXPRect& rc) { return QPointF((rc.left + rc.right) / 2.0, (rc.top + rc.bottom) / 2.0); }

// The Tarvex family with its panels on the Qt platforms, with pictures, for
// the test's life; what it set is put back afterwards.
struct STarvexOnQt {
  STarvexOnQt() : pcOldLoader(pcXPSetImageLoader(&cLoader)) {
    vRegisterTarvexFamily();
    vRegisterTarvexControlPanel();
  }
  ~STarvexOnQt() { pcXPSetImageLoader(pcOldLoader); }
  CQtTestModeGuard cTestMode;
  CFamilyHooksGuard cHooks;
  CQtImageLoader cLoader{VANTOR_RESOURCE_DIR};
  IXPImageLoader* pcOldLoader;
  CQtControlPlatform cControlPlatform;
  CTestQtPlatform cPlatform;
  CSystemPanelFactory cPanels;
};

TEST(TarvexPanelWindow, AKnobDraggedInTheWindowReachesTheUnitWithOneUndoRecord) {
  STarvexOnQt s;
  CTestQtPlatform& cPlatform = s.cPlatform;
  CQtFamilyDialogs cFamilyDialogs;
  vSetFamilyDialogs(&cFamilyDialogs);
  CScriptedSheets cSheets;
  cSheets.vOn<GoOnlineWindowController>([](GoOnlineWindowController& c) {
    c.pcReadButton()->click();
    c.goOnlinePressed();
  });
  {
    const unsigned short usUnitPort = usFreeUdpPort(), usDiscoveryPort = usFreeUdpPort();
    const std::vector<UCHAR> cMAC{0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x52};
    AppDelegate cDelegate(&cPlatform, &s.cPanels);
    ASSERT_TRUE(cDelegate.awakeFromNib());
    CCore* pcCore = cDelegate.pcCore();
    // The simulated unit takes its defaults from the system object.
    CSimulatedTarvexUnit cUnit("127.0.0.2", usUnitPort, usDiscoveryPort, 502, cMAC);
    // An open crosspoint: network input 2 into output 3 at -10 dB.
    cUnit.vEdit([](STarvexUnitModel& m) {
      m.cCurrent.m_cMatrixGain[1][2].m_lGain = -1000;
      m.cCurrent.m_cMatrixGain[1][2].m_ucFlags &= ~0x01;
    });
    pcCore->vSetCommsSettings(cLoopbackCommsSettings({"127.0.0.2"}, usDiscoveryPort, usFreeUdpPort(), usUnitPort, 10));
    cDelegate.applicationDidFinishLaunching();
    auto* pcDevice = static_cast<CTarvexDevice*>(pcCore->pcCreateAndAddDevice(502, "127.0.0.2"));
    ASSERT_TRUE(pcDevice);
    pcDevice->vSetMACAddress(CXPMACAddress(cMAC[0], cMAC[1], cMAC[2], cMAC[3], cMAC[4], cMAC[5]));
    auto lModel = [&] {
      std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
      return pcDevice->m_cCurrentProcObjs.m_cMatrixGain[1][2].m_lGain;
    };
    cDelegate.actionGoOnline()->trigger();
    ASSERT_TRUE(pcCore->bIsOnline());
    ASSERT_TRUE(bPumpUntil(
        [&] {
          std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
          return pcDevice->bIsConnected() && !pcDevice->sPresetTransfer().bBusy && pcDevice->ulGetQueueLength() == 0 &&
                 pcDevice->m_cCurrentProcObjs.m_cMatrixGain[1][2].m_lGain == -1000;
        },
        20000));

    // The panel window, as a double click on the device opens it.
    pcDevice->vOpenControlPanel();
    ASSERT_TRUE(bPumpUntil([&] { return !cDelegate.controlPanels().empty(); }, 2000));
    ControlPanel* pcWindow = cDelegate.controlPanels().front();
    auto* pcPanel = dynamic_cast<CTarvexControlPanel*>(pcWindow->getPanel());
    ASSERT_TRUE(pcPanel);
    EXPECT_EQ(pcWindow->windowTitle().toStdString(), pcPanel->strGetPanelName().strRef());
    QCoreApplication::processEvents();
    QWidget* pcView = pcWindow->panelSubView();
    const QPointF ptTab = ptCentre(pcPanel->m_pcMatrixViewButton->rcGetRect());
    vMouse(pcView, QEvent::MouseButtonPress, ptTab, Qt::LeftButton);
    vMouse(pcView, QEvent::MouseButtonRelease, ptTab, Qt::NoButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(TARVEX_VIEW_MATRIX, pcPanel->ulGetView());
    CKnobControl* pcKnob = pcPanel->m_pcCrosspointKnob[1][2];
    ASSERT_TRUE(pcKnob->bIsVisible());

    const ULONG32 ulUndo = pcCore->ulGetUndoCount();
    const QPointF pt = ptCentre(pcKnob->rcGetRect());
    vMouse(pcView, QEvent::MouseButtonPress, pt, Qt::LeftButton);
    for (int dy = 5; dy <= 20; dy += 5) vMouse(pcView, QEvent::MouseMove, pt - QPointF(0, dy), Qt::LeftButton);
    vMouse(pcView, QEvent::MouseButtonRelease, pt - QPointF(0, 20), Qt::NoButton);
    QCoreApplication::processEvents();
    const LONG32 lDragged = pcCore->cGetParameter(pcKnob->cGetParamRef()).lGetValue();
    EXPECT_GT(lDragged, -1000);
    EXPECT_EQ(lDragged, lModel());
    EXPECT_EQ(ulUndo + 1, pcCore->ulGetUndoCount());
    EXPECT_TRUE(bPumpUntil(
        [&] {
          return tInUnit(cUnit, [&](const auto& m) { return m.cCurrent.m_cMatrixGain[1][2].m_lGain == lDragged; });
        },
        10000));

    cDelegate.actionGoOnline()->trigger();
    cDelegate.applicationWillTerminate();
  }
  QCoreApplication::processEvents();
  vSetFamilyDialogs(nullptr);
}

// Escape in a panel window closes it as Ctrl+W does, whichever drawn control
// has the focus; in a field being edited it cancels the edit and the window
// stays.
TEST(TarvexPanelWindow, EscapeClosesTheWindowUnlessAFieldIsBeingEdited) {
  STarvexOnQt sOnQt;
  {
    AppDelegate cDelegate(&sOnQt.cPlatform, &sOnQt.cPanels);
    ASSERT_TRUE(cDelegate.awakeFromNib());
    cDelegate.applicationDidFinishLaunching();
    CCore* pcCore = cDelegate.pcCore();
    auto* pcDevice = static_cast<CTarvexDevice*>(pcCore->pcCreateAndAddDevice(502, ""));
    ASSERT_TRUE(pcDevice);
    auto pcOpen = [&]() -> ControlPanel* {
      pcDevice->vOpenControlPanel();
      if (!bPumpUntil([&] { return !cDelegate.controlPanels().empty(); }, 2000)) return nullptr;
      ControlPanel* pc = cDelegate.controlPanels().front();
      pc->activateWindow();
      return QTest::qWaitForWindowActive(pc) ? pc : nullptr;
    };
    // Escape as the keyboard gives it: to the widget with the focus.
    auto vEscape = [] {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto pcPanelOf = [](ControlPanel* pc) { return dynamic_cast<CTarvexControlPanel*>(pc->getPanel()); };

    // Clicked first: a value field (which takes the focus), a tab button, a knob.
    struct SClosing {
      const char* pchWhat;
      std::function<CBaseControl*(CTarvexControlPanel&)> fnControl;
      bool bTakesFocus;
    } const asClosing[] = {
        {"a focused value field", [](CTarvexControlPanel& c) { return c.m_pcGainText[0]; }, true},
        {"a button", [](CTarvexControlPanel& c) { return c.m_pcMatrixViewButton; }, false},
        {"a knob", [](CTarvexControlPanel& c) { return c.m_pcCrosspointKnob[0][0]; }, false},
    };
    for (const SClosing& s : asClosing) {
      SCOPED_TRACE(s.pchWhat);
      ControlPanel* pcWindow = pcOpen();
      ASSERT_TRUE(pcWindow);
      CBaseControl* pcControl = s.fnControl(*pcPanelOf(pcWindow));
      ASSERT_TRUE(pcControl && pcControl->bIsVisible());
      QTest::mouseClick(pcWindow->panelSubView(), Qt::LeftButton, Qt::NoModifier,
                        ptCentre(pcControl->rcGetRect()).toPoint());
      QCoreApplication::processEvents();
      EXPECT_EQ(pcPanelOf(pcWindow)->bIsFocusControl(pcControl), s.bTakesFocus);
      vEscape();
      EXPECT_TRUE(cDelegate.controlPanels().empty());
      EXPECT_EQ(pcCore->ulGetNumOpenPanels(), 0u);
    }

    // A channel name and a gain being typed: Escape puts the field away,
    // changes nothing and keeps the window; a second Escape closes it.
    auto strName = [&] { return pcDevice->strGetChannelName(0); };
    auto strGain = [&](CTarvexControlPanel& c) {
      return std::to_string(pcCore->cGetParameter(c.m_pcGainText[0]->cGetParamRef()).lGetValue());
    };
    struct SEditing {
      const char* pchWhat;
      std::function<CTextControl*(CTarvexControlPanel&)> fnField;
      std::function<std::string(CTarvexControlPanel&)> fnValue;
    } const asEditing[] = {
        {"a channel name", [](CTarvexControlPanel& c) { return c.m_pcChannelNameText[0]; },
         [&](CTarvexControlPanel&) { return strName(); }},
        {"a gain", [](CTarvexControlPanel& c) { return c.m_pcGainText[0]; }, strGain},
    };
    for (const SEditing& s : asEditing) {
      SCOPED_TRACE(s.pchWhat);
      ControlPanel* pcWindow = pcOpen();
      ASSERT_TRUE(pcWindow);
      CTarvexControlPanel& cPanel = *pcPanelOf(pcWindow);
      const std::string strBefore = s.fnValue(cPanel);
      const ULONG32 ulUndo = pcCore->ulGetUndoCount();
      s.fnField(cPanel)->vEditControlData();
      QLineEdit* pcEdit = sOnQt.cControlPlatform.pcGetEditor();
      ASSERT_TRUE(pcEdit);
      ASSERT_EQ(QApplication::focusWidget(), pcEdit);
      QTest::keyClicks(pcEdit, "-7");
      vEscape();
      ASSERT_TRUE(bPumpUntil([&] { return pcWindow->panelSubView()->findChildren<QLineEdit*>().empty(); }));
      EXPECT_EQ(cDelegate.controlPanels().size(), 1u);
      EXPECT_EQ(s.fnValue(cPanel), strBefore);
      EXPECT_EQ(pcCore->ulGetUndoCount(), ulUndo);
      vEscape();
      EXPECT_TRUE(cDelegate.controlPanels().empty());
    }
    cDelegate.applicationWillTerminate();
  }
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace vantor_test
