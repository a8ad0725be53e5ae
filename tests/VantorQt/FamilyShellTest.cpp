// The families' shell services on Qt: menus, file panels, the password,
// progress and error sheets.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <QSettings>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include "DialogTestSupport.h"
#include "VantorQt/PasswordDialogWindowController.h"
#include "VantorQt/ProgressDialogWindowController.h"
#include "VantorQt/QtFamilyShell.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

TEST(QtFamilyShell, MenuItemsCarryTheirTagsAndSeparators) {
  CQtFamilyShell cShell;
  std::vector<QString> cTitles;
  ULONG32 ulSeparators = 0;
  CQtFamilyShell::CMenuRunner cOld = CQtFamilyShell::cSetMenuRunner([&](QMenu& cMenu) -> ULONG32 {
    EXPECT_EQ(cMenu.title(), "Contextual Menu");
    for (QAction* pc : cMenu.actions()) {
      if (pc->isSeparator())
        ++ulSeparators;
      else
        cTitles.push_back(pc->text() + "=" + QString::number(pc->data().toUInt()));
    }
    return cMenu.actions().at(3)->data().toUInt();
  });
  const ULONG32 ulTag = cShell.ulPopUpMenu(
      "Contextual Menu", {{"Load Output Channel Settings", 1, false}, {"Save %s Settings", 2, true}, {"Copy", 4, false}});
  CQtFamilyShell::cSetMenuRunner(cOld);
  EXPECT_EQ(cTitles, (std::vector<QString>{"Load Output Channel Settings=1", "Save %s Settings=2", "Copy=4"}));
  EXPECT_EQ(ulSeparators, 1u);
  EXPECT_EQ(ulTag, 4u);
}

TEST(QtFamilyShell, FilePanelsOfferTheTypesAndSavesCarryTheExtension) {
  // The settings of the test mode; the mode as it was afterwards.
  const bool bTestMode = QStandardPaths::isTestModeEnabled();
  QStandardPaths::setTestModeEnabled(true);
  QSettings().remove("DeviceFileFolders");
  const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  CTempDir cDir;
  const QString strShows = QString::fromStdString(cDir.strPath());
  CQtFamilyShell cShell;
  QStringList cSeen;
  QString qstrAnswer = strShows + "/set";
  CQtFamilyShell::CFileRunner cOld =
      CQtFamilyShell::cSetFileRunner([&](bool bSave, const QStringList& c, const QString& strFolder) {
        cSeen << QString(bSave ? "save:" : "open:") + c.join(";;") + " in " +
                     (strFolder == strDocuments ? QStringLiteral("documents")
                                                : strFolder == strShows ? QStringLiteral("shows") : strFolder);
        return qstrAnswer;
      });
  std::wstring str;
  EXPECT_TRUE(cShell.bChooseSaveFile("karvopre", str));
  EXPECT_EQ(str, (strShows + "/set.karvopre").toStdWString());
  qstrAnswer = "/tmp/b.karvolib";
  EXPECT_TRUE(cShell.bChooseSaveFile("karvolib", str));
  EXPECT_EQ(str, L"/tmp/b.karvolib");
  EXPECT_TRUE(cShell.bChooseOpenFile({"karvopre", "karvolpre"}, str));
  qstrAnswer.clear();
  EXPECT_FALSE(cShell.bChooseOpenFile({"brumoopc"}, str));
  qstrAnswer = "/tmp/c.KARVOPRE";
  EXPECT_TRUE(cShell.bChooseSaveFile("karvopre", str));
  EXPECT_EQ(str, L"/tmp/c.KARVOPRE") << "an extension typed in capitals is kept, not doubled";
  CQtFamilyShell::cSetFileRunner(cOld);
  // Each kind of file opens where its last file went, or in the documents folder.
  EXPECT_EQ(cSeen, (QStringList{"save:Karvo preset (*.karvopre) in documents",
                                "save:Karvo library (*.karvolib) in documents",
                                "open:Karvo preset, Karvo locked preset (*.karvopre *.karvolpre) in shows",
                                "open:Brumo output channels (*.brumoopc) in documents",
                                "save:Karvo preset (*.karvopre) in /tmp"}));
  // The label of each family's kinds.
  cSeen.clear();
  CQtFamilyShell::cSetFileRunner([&](bool, const QStringList& c, const QString&) {
    cSeen << c;
    return QString();
  });
  for (const char* pch : {"brumopre", "morvanelib", "fendolpre", "tarvexpre", "bmp"}) cShell.bChooseSaveFile(pch, str);
  CQtFamilyShell::cSetFileRunner(cOld);
  EXPECT_EQ(cSeen, (QStringList{"Brumo preset (*.brumopre)", "Corvel library (*.morvanelib)",
                                "Scarn locked preset (*.fendolpre)", "Tarvex preset (*.tarvexpre)", "Bitmap (*.bmp)"}));
  QSettings().remove("DeviceFileFolders");
  QStandardPaths::setTestModeEnabled(bTestMode);
}

TEST(QtFamilyShell, PasswordProgressAndErrorSheets) {
  CScriptedSheets cSheets;
  CQtFamilyShell cShell;
  cSheets.vOn<PasswordDialogWindowController>([](PasswordDialogWindowController& c) {
    c.passwordTextField()->setText(QString::fromUtf8("caf\xC3\xA9"));
    c.okPressed();
  });
  std::string str;
  ASSERT_TRUE(cShell.bAskPassword(str));
  EXPECT_EQ(str, "cafe\xCC\x81");  // the decomposed bytes the files compare
  cSheets.vOn<PasswordDialogWindowController>([](PasswordDialogWindowController& c) { c.cancelPressed(); });
  EXPECT_FALSE(cShell.bAskPassword(str));

  // No sheet up: a report does nothing.
  EXPECT_EQ(cShell.ulUpdateLoadProgress(50), 0u);
  EXPECT_FALSE(cShell.bIsLoadProgressShown());
  bool bShownDuring = false;
  cSheets.vOn<ProgressDialogWindowController>([&](ProgressDialogWindowController& c) {
    bShownDuring = cShell.bIsLoadProgressShown();
    EXPECT_EQ(cShell.ulUpdateLoadProgress(100), 1u);
    QApplication::processEvents();
    EXPECT_EQ(c.result(), 1u);
  });
  cShell.vRunLoadProgress([] { return 40u; });
  EXPECT_TRUE(bShownDuring);
  EXPECT_FALSE(cShell.bIsLoadProgressShown());

  // The sheet asks for the progress at once and then on its timer, which
  // ends it with 0 once the replies have stopped.
  ULONG32 ulAnswer = 30, ulAsked = 0;
  cSheets.vOn<ProgressDialogWindowController>([&](ProgressDialogWindowController& c) {
    QApplication::processEvents();
    EXPECT_EQ(c.progressBar()->value(), 30);
    EXPECT_FALSE(c.bIsClosed());
    ulAnswer = FAMILY_LOAD_PROGRESS_ENDED;
    QElapsedTimer cWait;
    cWait.start();
    while (!c.bIsClosed() && cWait.elapsed() < 20000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(c.bIsClosed());
    EXPECT_EQ(c.result(), 0u);
  });
  cShell.vRunLoadProgress([&] {
    ++ulAsked;
    return ulAnswer;
  });
  EXPECT_GE(ulAsked, 2u);

  cShell.vShowErrorAlert("Load Failed - Password incorrect");
  EXPECT_EQ(cSheets.m_cAlerts.back(), "Error|Load Failed - Password incorrect|OK");
}

}  // namespace
}  // namespace vantor_test
