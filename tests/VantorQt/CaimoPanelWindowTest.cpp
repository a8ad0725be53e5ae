// A wall panel's control panel window of the real application objects: the
// page list's in-place rename over the panel's view (also ended by a click
// on another row), each page kind drawn
// (written as pictures to $CAIMO_SCREENS_DIR when set), and a 24-bit BMP
// file uploaded as blue, green, red and alpha bytes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "Core/Controls/CaimoPageListControl.h"
#include "Core/Controls/LinkListControl.h"
#include "Core/Controls/SourceSelectListControl.h"
#include "Core/Controls/SystemPanelFactory.h"
#include "Core/Core.h"
#include "Core/Devices/Caimo/CaimoControlPanel.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/Devices/Caimo/CaimoGlue.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPImage.h"
#include "QtTestPlatform.h"
#include "VantorQt/AppDelegate.h"
#include "VantorQt/ControlPanel.h"
#include "VantorQt/QtControlPlatform.h"
#include "VantorQt/QtFamilyDialogs.h"
#include "VantorQt/QtImageLoader.h"
#include "VantorQt/QtPanelView.h"
#include "support/ScriptedFamilyShell.h"
#include "support/EveryFamily.h"

namespace vantor_test {
namespace {

void vType(QWidget* pc, int iKey, const QString& strText = QString()) {
  QKeyEvent cPress(QEvent::KeyPress, iKey, Qt::NoModifier, strText);
  QApplication::sendEvent(pc, &cPress);
}

class CaimoPanelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pcOldLoader = pcXPSetImageLoader(&m_cLoader);
    vRegisterDeviceFamilies();
    vSetFamilyDialogs(&m_cFamilyDialogs);
    m_pcDelegate = std::make_unique<AppDelegate>(&m_cPlatform, &m_cPanels);
    ASSERT_TRUE(m_pcDelegate->awakeFromNib());
    m_pcDelegate->applicationDidFinishLaunching();
    m_pcCore = m_pcDelegate->pcCore();
    // Two processors bound to units, so the pages have something to offer.
    UCHAR uc = 7;
    for (ULONG32 ulType : {201u, 501u}) {
      CDevice* pc = m_pcCore->pcCreateAndAddDevice(ulType, "");
      ASSERT_TRUE(pc);
      pc->vSetMACAddress(CXPMACAddress(0, 0x1B, 0x2C, 0x3D, 0x4E, uc++));
      if (auto* pcKarvo = dynamic_cast<CKarvoDevice*>(pc)) {
        std::lock_guard<std::mutex> cLock(pcKarvo->m_cMutex);
        for (ULONG32 i : {0u, 2u, 5u}) pcKarvo->m_ucPresetUsed[i] = 1;
      }
    }
    m_pcDevice = dynamic_cast<CCaimoDevice*>(m_pcCore->pcCreateAndAddDevice(CAIMO_DEVICE_TYPE, ""));
    ASSERT_TRUE(m_pcDevice);
    m_pcDevice->vSetName("Foyer");
  }
  void TearDown() override {
    m_pcDelegate->applicationWillTerminate();
    m_pcDelegate.reset();
    QCoreApplication::processEvents();
    vSetFamilyShell(nullptr);
    vSetFamilyDialogs(nullptr);
    pcXPSetImageLoader(m_pcOldLoader);
    QSettings().clear();
  }
  void vSet(ULONG32 ulParameter, ULONG32 ulValue = 1) {
    CParam c(m_pcDevice->cRef(ulParameter), ulValue, PARAM_MULTI);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, m_pcDevice->pcGetControlPanel(), true, false, false);
  }
  ControlPanel* pcOpen() {
    m_pcDevice->vOpenControlPanel();
    EXPECT_TRUE(bPumpUntil([&] { return !m_pcDelegate->controlPanels().empty(); }, 20000));
    QCoreApplication::processEvents();
    return m_pcDelegate->controlPanels().empty() ? nullptr : m_pcDelegate->controlPanels().front();
  }

  // The panel of an open window that has the focus, and its view.
  CCaimoControlPanel* pcOpenActive(QWidget*& pcView) {
    ControlPanel* pcWindow = pcOpen();
    if (!pcWindow) return nullptr;
    pcView = pcWindow->panelSubView();
    pcView->window()->activateWindow();
    QApplication::setActiveWindow(pcView->window());
    return dynamic_cast<CCaimoControlPanel*>(pcWindow->getPanel());
  }
  // Types into the open rename editor, then clicks the middle of rc as a
  // user would, which takes the focus from the editor.
  void vTypeThenClick(const QString& strText, QWidget* pcView, const CXPRect& rc) {
    QLineEdit* pcEdit = m_cControlPlatform.pcGetEditor();
    ASSERT_NE(nullptr, pcEdit);
    ASSERT_TRUE(bPumpUntil([&] { return pcEdit->hasFocus(); }));
    for (QChar ch : strText) vType(pcEdit, 0, QString(ch));
    const QPointF pt((rc.left + rc.right) / 2.0, (rc.top + rc.bottom) / 2.0);
    for (QEvent::Type e : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent c(e, pt, pcView->mapToGlobal(pt), Qt::LeftButton,
                    e == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(pcView, &c);
    }
  }

  CQtTestModeGuard m_cTestMode;
  CFamilyHooksGuard m_cHooks;
  CQtImageLoader m_cLoader{VANTOR_RESOURCE_DIR};
  IXPImageLoader* m_pcOldLoader = nullptr;
  CQtControlPlatform m_cControlPlatform;
  CQtFamilyDialogs m_cFamilyDialogs;
  CTestQtPlatform m_cPlatform;
  CSystemPanelFactory m_cPanels;
  std::unique_ptr<AppDelegate> m_pcDelegate;
  CCore* m_pcCore = nullptr;
  CCaimoDevice* m_pcDevice = nullptr;
};

TEST_F(CaimoPanelWindow, ThePageListRenamesInPlace) {
  vSet(3);
  ControlPanel* pcWindow = pcOpen();
  ASSERT_TRUE(pcWindow);
  auto* pcPanel = dynamic_cast<CCaimoControlPanel*>(pcWindow->getPanel());
  ASSERT_TRUE(pcPanel);
  EXPECT_EQ("Eskel Wall Panel - Foyer", pcPanel->strGetPanelName().strGetString());
  QWidget* pcView = pcWindow->panelSubView();
  auto strName = [&] {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    return m_pcDevice->pcGetPage(0)->m_strName;
  };
  auto ulFields = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return pcView->findChildren<QLineEdit*>().size();
  };

  vSet(7);  // "Rename Page Item"
  QLineEdit* pcEdit = m_cControlPlatform.pcGetEditor();
  ASSERT_NE(nullptr, pcEdit);
  const CXPRect rcRow = pcPanel->m_pcPageList->rcGetItemRect(0);
  EXPECT_EQ(QRect(rcRow.left - 1, rcRow.top - 1, rcRow.lGetWidth() + 2, rcRow.lGetHeight() + 2), pcEdit->geometry());
  EXPECT_EQ("Preset Recall", pcEdit->selectedText());
  vType(pcEdit, 0, "X");
  vType(pcEdit, Qt::Key_Escape);
  ASSERT_TRUE(bPumpUntil([&] { return ulFields() == 0; }));
  EXPECT_EQ("Preset Recall", strName());

  vSet(7);
  for (QChar ch : QString("Lobby")) vType(m_cControlPlatform.pcGetEditor(), 0, QString(ch));
  vType(m_cControlPlatform.pcGetEditor(), Qt::Key_Return);
  ASSERT_TRUE(bPumpUntil([&] { return strName() == "Lobby"; }));
  EXPECT_EQ(0, ulFields());
}

// The click that ends a rename selects its row before the editor's end
// arrives: the name still goes to the row the rename was opened on, in the
// state list and in the page list.
TEST_F(CaimoPanelWindow, ARenameEndedByAClickOnAnotherRowRenamesItsOwnRow) {
  vSet(3);
  vSet(35);
  vSet(45);
  vSet(45);
  QWidget* pcView = nullptr;
  CCaimoControlPanel* pcPanel = pcOpenActive(pcView);
  ASSERT_TRUE(pcPanel);
  // Both pages' names, then the source-select page's states.
  auto cNames = [&] {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    std::vector<std::string> c{m_pcDevice->pcGetPage(0)->m_strName, m_pcDevice->pcGetPage(1)->m_strName};
    for (const auto& cState : dynamic_cast<CCaimoSourceSelectItemData*>(m_pcDevice->pcGetPage(1))->m_cStates)
      c.push_back(cState.m_strName);
    return c;
  };
  ASSERT_EQ(cNames(), (std::vector<std::string>{"Preset Recall", "Source Select", "State 1", "State 2"}));
  ASSERT_EQ(m_pcDevice->m_ulSelectedPage, 1u);
  auto bRenamed = [&](const std::string& str) {
    const std::vector<std::string> c = cNames();
    return std::find(c.begin(), c.end(), str) != c.end();
  };

  CSourceSelectListControl* pcList = pcPanel->m_pcStateList;
  pcList->m_ulRenameIndex = 1;  // as the double click on row 1 sets it
  pcList->vRenameCurrentlySelectedState();
  vTypeThenClick("Late", pcView, pcList->rcGetItemRect(0));
  ASSERT_TRUE(bPumpUntil([&] { return bRenamed("Late"); }));
  EXPECT_EQ(cNames(), (std::vector<std::string>{"Preset Recall", "Source Select", "State 1", "Late"}));
  EXPECT_EQ(m_pcDevice->m_ulSelectedState, 0u);

  vSet(7);
  vTypeThenClick("Lobby", pcView, pcPanel->m_pcPageList->rcGetItemRect(0));
  ASSERT_TRUE(bPumpUntil([&] { return bRenamed("Lobby"); }));
  EXPECT_EQ(cNames(), (std::vector<std::string>{"Preset Recall", "Lobby", "State 1", "Late"}));
  EXPECT_EQ(m_pcDevice->m_ulSelectedPage, 0u);
}

TEST_F(CaimoPanelWindow, EachPageKindIsDrawn) {
  // One page of each kind, each holding a target or two.
  vSet(3);
  vSet(14);
  vSet(4);
  vSet(18);
  vSet(5);
  vSet(24);
  vSet(35);
  vSet(38);
  vSet(45);
  vSet(45);
  ControlPanel* pcWindow = pcOpen();
  ASSERT_TRUE(pcWindow);
  auto* pcPanel = dynamic_cast<CCaimoControlPanel*>(pcWindow->getPanel());
  QWidget* pcView = pcWindow->panelSubView();
  const char* pchOut = std::getenv("CAIMO_SCREENS_DIR");
  const char* const apchNames[] = {"preset_recall", "gain_change", "routing_change", "source_select"};
  CBaseControl* const apcEditors[] = {pcPanel->m_pcPagePresetList, pcPanel->m_pcPageGainList,
                                      pcPanel->m_pcPageMuteList, pcPanel->m_pcPageOutputList};
  for (ULONG32 k = 0; k < 4; ++k) {
    SCOPED_TRACE(apchNames[k]);
    vSet(9, k);
    m_pcCore->m_bGlobalMute = k == 3;  // the last picture with the red frame
    pcView->update();
    QCoreApplication::processEvents();
    const QImage cShot = pcView->grab().toImage();
    ASSERT_FALSE(cShot.isNull());
    EXPECT_TRUE(apcEditors[k]->bIsVisible());
    EXPECT_EQ(k, pcPanel->m_pcPageList->m_ulSelected);  // drawn from the device's selection
    // Inside the frame the background is the panel's dark grey; the
    // frame, when on, is red.
    EXPECT_EQ(QColor(0x20, 0x20, 0x20), cShot.pixelColor(8, 650));
    EXPECT_EQ(k == 3, cShot.pixelColor(3, 350) == QColor(255, 0, 0));
    if (pchOut) cShot.save(QDir(pchOut).filePath(QString("panel_%1.png").arg(apchNames[k])));
  }
  m_pcCore->m_bGlobalMute = false;
}

TEST_F(CaimoPanelWindow, ATwentyFourBitBMPIsSentAsBlueGreenRedAlpha) {
  QTemporaryDir cDir;
  QImage cImage(128, 128, QImage::Format_RGB888);
  cImage.fill(QColor(0x10, 0x20, 0x30));
  for (int x = 0; x < 64; ++x) cImage.setPixelColor(x, 127, QColor(0x0A, 0x0B, 0x0C));
  const QString qstrPath = cDir.filePath("logo.bmp");
  ASSERT_TRUE(cImage.save(qstrPath, "BMP"));
  CScriptedShell cShell;
  cShell.wstrOpen = qstrPath.toStdWString();
  vSetFamilyShell(&cShell);
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vClearMessageQueue();
  }
  vSet(27);
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  ASSERT_TRUE(m_pcDevice->m_piBitmapImage);
  const CCommsMessage* pc = m_pcDevice->pcGetQueuedMessage(0);
  ASSERT_TRUE(pc);
  EXPECT_EQ(SEND_BITMAP_BLOCK, pc->ulGetMessageID());
  const std::string str(reinterpret_cast<const char*>(pc->pchGetPayload()), pc->ulGetPayloadLength());
  EXPECT_EQ(std::string("\0\0\0\0\x0C\x0B\x0A\xFF", 8), str.substr(0, 8));
}

}  // namespace
}  // namespace vantor_test
