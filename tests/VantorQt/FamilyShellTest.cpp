// The families' shell services on Qt: menus, file panels, the password,
// progress and error sheets.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <QSettings>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QTimer>
#include <QMenu>

#include "DialogTestSupport.h"
#include "QtTestPlatform.h"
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
  // The runner takes the place of the popup, so the test sees the finished menu and picks an entry
  // by returning its tag.
  CQtFamilyShell::CMenuRunner cOld = CQtFamilyShell::cSetMenuRunner([&](QMenu& cMenu) -> ULONG32 {
    EXPECT_EQ(cMenu.title(), "Contextual Menu");
    for (QAction* pc : cMenu.actions()) {
      if (pc->isSeparator())
        ++ulSeparators;
      else
        cTitles.push_back(pc->text() + "=" + QString::number(pc->data().toUInt()));
    }
    // The separator is an action too: three items and one separator make four actions, so "Copy"
    // is at position 3 and gives tag 4.
    return cMenu.actions().at(3)->data().toUInt();
  });
  const ULONG32 ulTag = cShell.ulPopUpMenu(
      "Contextual Menu", {{"Load Output Channel Settings", 1, false}, {"Save %s Settings", 2, true}, {"Copy", 4, false}});
  // The runner is shared by all shells and this one refers to locals of the test, so the old one
  // has to be put back.
  CQtFamilyShell::cSetMenuRunner(cOld);
  EXPECT_EQ(cTitles, (std::vector<QString>{"Load Output Channel Settings=1", "Save %s Settings=2", "Copy=4"}));
  EXPECT_EQ(ulSeparators, 1u);
  EXPECT_EQ(ulTag, 4u);
}

TEST(QtFamilyShell, FilePanelsOfferTheTypesAndSavesCarryTheExtension) {
  // The settings of the test mode; the mode as it was afterwards.
  const bool bTestMode = QStandardPaths::isTestModeEnabled();
  QStandardPaths::setTestModeEnabled(true);
  // Remembered folders from an earlier run would change where the panels open, so they are cleared
  // first.
  QSettings().remove("DeviceFileFolders");
  const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  CTempDir cDir;
  const QString strShows = QString::fromStdString(cDir.strPath());
  CQtFamilyShell cShell;
  QStringList cSeen;
  QString qstrAnswer = strShows + "/set";
  CQtFamilyShell::CFileRunner cOld =
      CQtFamilyShell::cSetFileRunner([&](bool bSave, const QStringList& c, const QString& strFolder) {
        // The two known folders are logged by a short name, as their real paths differ between
        // machines and runs.
        cSeen << QString(bSave ? "save:" : "open:") + c.join(";;") + " in " +
                     (strFolder == strDocuments ? QStringLiteral("documents")
                                                : strFolder == strShows ? QStringLiteral("shows") : strFolder);
        return qstrAnswer;
      });
  std::wstring str;
  // The answer "set" has no extension, so the one asked for is added. The next answer already ends
  // in its own and is left alone.
  EXPECT_TRUE(cShell.bChooseSaveFile("karvopre", str));
  EXPECT_EQ(str, (strShows + "/set.karvopre").toStdWString());
  qstrAnswer = "/tmp/b.karvolib";
  EXPECT_TRUE(cShell.bChooseSaveFile("karvolib", str));
  EXPECT_EQ(str, L"/tmp/b.karvolib");
  EXPECT_TRUE(cShell.bChooseOpenFile({"karvopre", "karvolpre"}, str));
  // An empty answer stands for a cancelled panel, and the call reports false.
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
  // Returning an empty name cancels each panel, so only the filter labels are collected.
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

// The real panel, in the folder it was given, lists the files of its type
// whatever the case of their extension, and no others, in columns wide
// enough for what they show.
TEST(QtFamilyShell, TheFilePanelListsItsTypeInAnyCase) {
  CQtTestModeGuard cTestMode;
  CTempDir cDir;
  const QString strDir = QString::fromStdString(cDir.strPath());
  // "e.r5t2" begins with the wanted extension and must still be left out. The base names differ in
  // more than case, so the files can coexist on a file system that ignores case.
  for (const char* pch : {"a.r5t", "B.R5T", "c.R5t", "d.txt", "e.r5t2"}) {
    QFile c(strDir + "/" + pch);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
  }
  // The panel takes its starting folder from the settings key that is passed to qstrChooseFile
  // below.
  QSettings().setValue("Folders/test", strDir);
  QStringList cListed, cCutShort;
  QString strShownIn;
  QTimer cPoll;
  QElapsedTimer cTime;
  cTime.start();
  // The panel blocks in its own modal loop and its model fills in the background, so a repeating
  // timer inspects it from within that loop until the listing is complete.
  QObject::connect(&cPoll, &QTimer::timeout, [&] {
    auto* pcDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QFileSystemModel* pcModel = pcDialog ? pcDialog->findChild<QFileSystemModel*>() : nullptr;
    if (!pcModel) return;
    strShownIn = pcDialog->directory().absolutePath();
    const QModelIndex cRoot = pcModel->index(strDir);
    QStringList c;
    for (int i = 0; i < pcModel->rowCount(cRoot); ++i) {
      const QModelIndex cIndex = pcModel->index(i, 0, cRoot);
      // The model can keep files that fail the name filter as disabled rows, so only enabled ones
      // count as offered.
      if (pcModel->flags(cIndex) & Qt::ItemIsEnabled) c << pcModel->fileName(cIndex);
    }
    // The sort goes by character code, which puts capitals first: "B.R5T" comes before "a.r5t".
    c.sort();
    cListed = c;
    const bool bLate = cTime.elapsed() > 10000;
    // After ten seconds the check goes on with whatever is listed, so the panel still gets closed
    // and the expectations below report the failure.
    if (cListed.size() < 3 && !bLate) return;
    // Size, type and date are shown whole (once the view has laid them out).
    cCutShort.clear();
    if (auto* pcTree = pcDialog->findChild<QTreeView*>()) {
      const QFontMetrics cMetrics(pcTree->font());
      const QModelIndex cFirst = pcTree->model()->index(0, 0, pcTree->rootIndex());
      // Column 0, the file name, is left out of the width check.
      for (int iColumn = 1; iColumn < pcTree->header()->count() && cFirst.isValid(); ++iColumn) {
        const QString str = cFirst.siblingAtColumn(iColumn).data().toString();
        if (cMetrics.horizontalAdvance(str) > pcTree->header()->sectionSize(iColumn)) cCutShort << str;
      }
    }
    // Rejecting the panel ends the modal loop, and qstrChooseFile then returns an empty string.
    if (cCutShort.isEmpty() || bLate) pcDialog->reject();
  });
  cPoll.start(20);
  EXPECT_TRUE(CQtFamilyShell::qstrChooseFile(false, "System files (*.r5t)", "Folders/test").isEmpty());
  EXPECT_EQ(strShownIn, strDir);
  EXPECT_EQ(cListed, (QStringList{"B.R5T", "a.r5t", "c.R5t"}));
  EXPECT_TRUE(cCutShort.isEmpty()) << cCutShort.join(", ").toStdString();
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
  // The false result is what tells a cancelled question from an answered one.
  EXPECT_FALSE(cShell.bAskPassword(str));

  // No sheet up: a report does nothing.
  EXPECT_EQ(cShell.ulUpdateLoadProgress(50), 0u);
  EXPECT_FALSE(cShell.bIsLoadProgressShown());
  bool bShownDuring = false;
  cSheets.vOn<ProgressDialogWindowController>([&](ProgressDialogWindowController& c) {
    bShownDuring = cShell.bIsLoadProgressShown();
    // The report returns 1 because a sheet is up. The events must run before the result is read,
    // since they deliver the report that closes the sheet.
    EXPECT_EQ(cShell.ulUpdateLoadProgress(100), 1u);
    QApplication::processEvents();
    EXPECT_EQ(c.result(), 1u);
  });
  // The source stays at 40 and never finishes the load; the script ends the sheet with its own
  // report of 100.
  cShell.vRunLoadProgress([] { return 40u; });
  EXPECT_TRUE(bShownDuring);
  EXPECT_FALSE(cShell.bIsLoadProgressShown());

  // The sheet asks for the progress at once and then on its timer, which
  // ends it with 0 once the replies have stopped.
  ULONG32 ulAnswer = 30, ulAsked = 0;
  cSheets.vOn<ProgressDialogWindowController>([&](ProgressDialogWindowController& c) {
    // The first request for the progress is served by the event loop, so the bar shows 30 only
    // after this call.
    QApplication::processEvents();
    EXPECT_EQ(c.progressBar()->value(), 30);
    EXPECT_FALSE(c.bIsClosed());
    // The source reads this variable by reference, so the next request from the sheet's timer gets
    // the end mark. The wait is bounded at 20 seconds in case the timer never asks.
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
  // At least two requests are needed: one answered with 30 and one with the end mark. The exact
  // number depends on timing.
  EXPECT_GE(ulAsked, 2u);

  cShell.vShowErrorAlert("Load Failed - Password incorrect");
  EXPECT_EQ(cSheets.m_cAlerts.back(), "Error|Load Failed - Password incorrect|OK");
}

}  // namespace
}  // namespace vantor_test
