// A Scarn device's control panel window of the real application objects:
// the device opens its panel, and the preset list's in-place rename over
// the panel's view stores on Return, changes nothing on Escape, and a
// second rename releases the first editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <mutex>

#include "Core/Controls/ScarnPresetControl.h"
#include "Core/Controls/SystemPanelFactory.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPImage.h"
#include "QtTestPlatform.h"
#include "VantorQt/AppDelegate.h"
#include "VantorQt/ControlPanel.h"
#include "VantorQt/QtControlPlatform.h"
#include "VantorQt/QtFamilyDialogs.h"
#include "VantorQt/QtImageLoader.h"
#include "VantorQt/QtPanelView.h"
#include "support/EveryFamily.h"

namespace vantor_test {
namespace {

void vType(QWidget* pc, int iKey, const QString& strText = QString()) {
  QKeyEvent cPress(QEvent::KeyPress, iKey, Qt::NoModifier, strText);
  QApplication::sendEvent(pc, &cPress);
}

void vTypeText(QWidget* pc, const QString& str) {
  for (QChar ch : str) vType(pc, 0, QString(ch));
}

TEST(ScarnPanelWindow, TheDeviceOpensItsPanelAndThePresetListRenamesInPlace) {
  CQtTestModeGuard cTestMode;
  CFamilyHooksGuard cHooks;
  CQtImageLoader cLoader(VANTOR_RESOURCE_DIR);
  IXPImageLoader* pcOldLoader = pcXPSetImageLoader(&cLoader);
  CQtControlPlatform cControlPlatform;
  vRegisterDeviceFamilies();
  CQtFamilyDialogs cFamilyDialogs;
  vSetFamilyDialogs(&cFamilyDialogs);
  CTestQtPlatform cPlatform;
  CSystemPanelFactory cPanels;
  {
    AppDelegate cDelegate(&cPlatform, &cPanels);
    ASSERT_TRUE(cDelegate.awakeFromNib());
    CCore* pcCore = cDelegate.pcCore();
    cDelegate.applicationDidFinishLaunching();
    auto* pcDevice = dynamic_cast<CScarnDevice*>(pcCore->pcCreateAndAddDevice(223, ""));
    ASSERT_TRUE(pcDevice);
    {
      std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
      pcDevice->m_ucPresetUsed[2] = 1;
      pcDevice->m_sMemoryInfo[2].vSetName("Evening");
      pcDevice->m_ulSelectedPreset = 2;
    }
    auto strName = [&] {
      std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
      return pcDevice->m_sMemoryInfo[2].strGetName();
    };

    pcDevice->vOpenControlPanel();
    ASSERT_TRUE(bPumpUntil([&] { return !cDelegate.controlPanels().empty(); }, 20000));
    ControlPanel* pcWindow = cDelegate.controlPanels().front();
    auto* pcPanel = dynamic_cast<CScarnControlPanel*>(pcWindow->getPanel());
    ASSERT_TRUE(pcPanel);
    ASSERT_EQ(pcPanel, pcDevice->pcGetControlPanel());
    QWidget* pcView = pcWindow->panelSubView();
    QCoreApplication::processEvents();

    auto vRename = [&] {
      CParam c(CParamRef(pcDevice->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, CScarnDevice::SCARN_PARAM_RENAME_PRESET,
                         0, 0),
               1u, PARAM_BOOL);
      pcDevice->vSetParameter(&c, true, false);
    };
    auto ulFields = [&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return pcView->findChildren<QLineEdit*>().size();
    };

    // The field over the selected row, grown by one, white with black
    // text, no frame, the old name selected whole.
    vRename();
    QLineEdit* pcEdit = cControlPlatform.pcGetEditor();
    ASSERT_NE(nullptr, pcEdit);
    EXPECT_EQ(pcView, pcEdit->parentWidget());
    const CXPRect rcRow = pcPanel->m_pcPresetList->rcGetRowRect(2);
    EXPECT_EQ(QRect(rcRow.left - 1, rcRow.top - 1, rcRow.lGetWidth() + 2, rcRow.lGetHeight() + 2), pcEdit->geometry());
    EXPECT_EQ("Evening", pcEdit->text());
    EXPECT_EQ("Evening", pcEdit->selectedText());
    EXPECT_FALSE(pcEdit->hasFrame());
    EXPECT_EQ(QColor(Qt::white), pcEdit->palette().color(QPalette::Base));
    EXPECT_EQ(QColor(Qt::black), pcEdit->palette().color(QPalette::Text));

    // Escape: the field goes, the name stays.
    vTypeText(pcEdit, "Night");
    vType(pcEdit, Qt::Key_Escape);
    ASSERT_TRUE(bPumpUntil([&] { return ulFields() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ("Evening", strName());

    // Return stores the text typed.
    vRename();
    vTypeText(cControlPlatform.pcGetEditor(), "Night");
    vType(cControlPlatform.pcGetEditor(), Qt::Key_Return);
    ASSERT_TRUE(bPumpUntil([&] { return strName() == "Night"; }));
    EXPECT_EQ(0, ulFields());

    // A second rename while the first is open: the first editor goes
    // without storing what was typed in it, and only one field is left.
    vRename();
    QLineEdit* pcFirst = cControlPlatform.pcGetEditor();
    vTypeText(pcFirst, "Wrong");
    vRename();
    QLineEdit* pcSecond = cControlPlatform.pcGetEditor();
    ASSERT_NE(nullptr, pcSecond);
    EXPECT_NE(pcFirst, pcSecond);
    EXPECT_EQ("Night", pcSecond->text());
    QCoreApplication::processEvents();
    EXPECT_EQ(1, ulFields());
    EXPECT_EQ("Night", strName());
    vTypeText(pcSecond, "Late");
    vType(pcSecond, Qt::Key_Return);
    ASSERT_TRUE(bPumpUntil([&] { return strName() == "Late"; }));
    EXPECT_EQ(0, ulFields());

    // Outside the Mixer view the list is hidden: no field.
    pcPanel->vSetView(SCARN_VIEW_EQ);
    vRename();
    EXPECT_EQ(nullptr, cControlPlatform.pcGetEditor());
    cDelegate.applicationWillTerminate();
  }
  QCoreApplication::processEvents();
  vSetFamilyDialogs(nullptr);
  pcXPSetImageLoader(pcOldLoader);
  QSettings().clear();
}

}  // namespace
}  // namespace vantor_test
