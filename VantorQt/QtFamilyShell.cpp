/*
 * Lets the user choose files, enter passwords, follow a load and pick from context menus. File
 * panels and menus go through two replaceable process-wide runners, while the password, progress
 * and error sheets are run directly. A file choice passes from extension list to name filter and
 * start folder, then to the runner, and the chosen folder is stored in the settings for the next
 * panel of that kind. The load progress sheet is fed in two ways, by a polling timer and by
 * reports from callers, and a shared flag tells whether it is up.
 */
#include "VantorQt/QtFamilyShell.h"

#include <QAction>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include "Core/XPString.h"
#include "VantorQt/PasswordDialogWindowController.h"
#include "VantorQt/ProgressDialogWindowController.h"
#include "VantorQt/QtSheets.h"
#include "VantorQt/QtStrings.h"

namespace {

QString qstrRunFilePanel(bool bSave, const QStringList& cFilters, const QString& strFolder) {
  QFileDialog cDialog(CQtSheets::pcParentFor(ESheetParent::KeyWindow), QString(), strFolder);
  cDialog.setNameFilters(cFilters);
  // The types match in any case ("SHOW.KARVOPRE").
  cDialog.setFilter(cDialog.filter() & ~QDir::CaseSensitive);
  cDialog.setAcceptMode(bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  cDialog.setFileMode(bSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Qt's first column widths cut the size and date short ("64....KiB").
  if (auto* pcList = cDialog.findChild<QTreeView*>()) {
    // Turned off so that the name column, not the last one, takes the spare width.
    pcList->header()->setStretchLastSection(false);
    pcList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call above, which sets the mode of all columns and would undo this one.
    pcList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  // An accepted panel without a selected file counts as cancelled.
  if (CQtSheets::iExecModal(&cDialog, cDialog.parentWidget()) != QDialog::Accepted || cDialog.selectedFiles().isEmpty())
    return QString();
  return cDialog.selectedFiles().first();
}

// What a device file of that extension holds, for the panels' type list:
// "Brumo preset" for "brumopre".
QString qstrFileKind(const std::string& strExtension) {
  // The prefix is matched first and the rest must then equal a kind exactly, so "brumolpre" leaves
  // "lpre" and gives "Brumo locked preset". The shown name can differ from the prefix, as with
  // "morvane".
  static const std::pair<const char*, const char*> aFamilies[] = {
      {"karvo", "Karvo"}, {"brumo", "Brumo"}, {"morvane", "Corvel"}, {"fendo", "Scarn"}, {"tarvex", "Tarvex"}};
  static const std::pair<const char*, const char*> aKinds[] = {
      {"lpre", "locked preset"}, {"pre", "preset"}, {"lib", "library"}, {"opc", "output channels"}};
  if (strExtension == "bmp") return QStringLiteral("Bitmap");
  for (const auto& f : aFamilies) {
    if (strExtension.rfind(f.first, 0) != 0) continue;
    const std::string strRest = strExtension.substr(std::string(f.first).size());
    for (const auto& k : aKinds)
      if (strRest == k.first) return QStringLiteral("%1 %2").arg(f.second, k.second);
  }
  // An unknown prefix or ending is shown as the bare extension.
  return QString::fromStdString(strExtension);
}

// Each kind of device file keeps the folder last used for it.
QString qstrFolderKey(const std::string& strExtension) {
  return QStringLiteral("DeviceFileFolders/") + QString::fromStdString(strExtension);
}

QString qstrStartFolder(const QString& strPreferred, const QString& strFolderKey) {
  // The preferred folder wins over the remembered one; either is passed over if it is empty or no
  // longer exists.
  for (const QString& str : {strPreferred, QSettings().value(strFolderKey).toString()})
    if (!str.isEmpty() && QDir(str).exists()) return str;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

ULONG32 ulRunMenu(QMenu& cMenu) {
  QAction* pcChosen = cMenu.exec(QCursor::pos());
  // A dismissed menu gives 0, so an item tagged 0 could not be told from no choice.
  return pcChosen ? pcChosen->data().toUInt() : 0;
}

// Made on first use and returned by reference, so the setter replaces the runner that later panels
// call.
CQtFamilyShell::CFileRunner& cFileRunner() {
  static CQtFamilyShell::CFileRunner c = qstrRunFilePanel;
  return c;
}

CQtFamilyShell::CMenuRunner& cMenuRunner() {
  static CQtFamilyShell::CMenuRunner c = ulRunMenu;
  return c;
}

// Builds one filter entry for all types: "karvopre" and "karvolib" give "Karvo preset, Karvo
// library (*.karvopre *.karvolib)".
QString qstrFilter(const std::vector<std::string>& cExtensions) {
  QStringList cKinds, cPatterns;
  for (const std::string& str : cExtensions) {
    cKinds << qstrFileKind(str);
    cPatterns << QStringLiteral("*.") + QString::fromStdString(str);
  }
  return cKinds.join(QStringLiteral(", ")) + QStringLiteral(" (") + cPatterns.join(' ') + QStringLiteral(")");
}

}  // namespace

// An empty runner brings back the built-in panel. The previous one is returned so that the caller
// can restore it.
CQtFamilyShell::CFileRunner CQtFamilyShell::cSetFileRunner(CFileRunner cRunner) {
  CFileRunner cOld = cFileRunner();
  cFileRunner() = cRunner ? cRunner : CFileRunner(qstrRunFilePanel);
  return cOld;
}

CQtFamilyShell::CMenuRunner CQtFamilyShell::cSetMenuRunner(CMenuRunner cRunner) {
  CMenuRunner cOld = cMenuRunner();
  cMenuRunner() = cRunner ? cRunner : CMenuRunner(ulRunMenu);
  return cOld;
}

QString CQtFamilyShell::qstrChooseFile(bool bSave, const QString& strFilter, const QString& strFolderKey,
                                      const QString& strPreferredFolder) {
  const QString strPath = cFileRunner()(bSave, {strFilter}, qstrStartFolder(strPreferredFolder, strFolderKey));
  // A cancelled panel leaves the remembered folder as it was.
  if (!strPath.isEmpty()) QSettings().setValue(strFolderKey, QFileInfo(strPath).absolutePath());
  return strPath;
}

bool CQtFamilyShell::bChooseOpenFile(const std::vector<std::string>& cExtensions, std::wstring& strPath) {
  // One filter that shows every offered type.
  const std::string strKind = cExtensions.empty() ? std::string() : cExtensions.front();
  // The first extension names the remembered folder, so the order of the list matters: a panel led
  // by "karvopre" shares its folder with saving that type.
  const QString qstrPath = qstrChooseFile(false, qstrFilter(cExtensions), qstrFolderKey(strKind));
  if (qstrPath.isEmpty()) return false;
  strPath = qstrPath.toStdWString();
  return true;
}

bool CQtFamilyShell::bChooseSaveFile(const std::string& strExtension, std::wstring& strPath) {
  QString qstrPath = qstrChooseFile(true, qstrFilter({strExtension}), qstrFolderKey(strExtension));
  if (qstrPath.isEmpty()) return false;
  // The file carries its type, as the open panels expect.
  const QString qstrExt = QString::fromStdString(strExtension);
  // Only the part after the last dot is compared: "Show.1" becomes "Show.1.karvopre", while
  // "SHOW.KARVOPRE" stays as it is.
  if (QFileInfo(qstrPath).suffix().compare(qstrExt, Qt::CaseInsensitive) != 0) qstrPath += QStringLiteral(".") + qstrExt;
  strPath = qstrPath.toStdWString();
  return true;
}

bool CQtFamilyShell::bAskPassword(std::string& strPasswordBytes) {
  const std::optional<CXPString> cPassword = PasswordDialogWindowController::cAsk();
  // No value means cancelled, which keeps an empty password distinct from no answer.
  if (!cPassword) return false;
  strPasswordBytes = cPassword->strGetString();
  return true;
}

void CQtFamilyShell::vRunLoadProgress(const std::function<ULONG32()>& fnPercent) {
  // Asked at once (replies that came before the sheet was up found none)
  // and then on a timer, which ends the sheet when the replies stop.
  QTimer cPoll;
  cPoll.setInterval(FAMILY_LOAD_PROGRESS_POLL_MS);
  auto vPoll = [&fnPercent] {
    ProgressDialogWindowController* pc = ProgressDialogWindowController::pcRunning();
    // Without a percent function the polls do nothing, and only ulUpdateLoadProgress moves the
    // bar.
    if (!pc || !fnPercent) return;
    const ULONG32 ulPercent = fnPercent();
    // The end value is tested before the number is taken as a percentage; 0 neither moves the bar
    // nor ends the sheet.
    if (ulPercent == FAMILY_LOAD_PROGRESS_ENDED)
      pc->vAbandon();
    else if (ulPercent > 0)
      pc->vSetProgress(ulPercent);
  };
  QObject::connect(&cPoll, &QTimer::timeout, vPoll);
  // The callbacks hold references to locals of this method, which works because the run returns
  // only once the sheet has ended.
  ProgressDialogWindowController::ulRun([this, &cPoll, &vPoll] {
    m_bProgressShown = true;
    // The timer first fires after a full interval, so this extra poll is queued for the event
    // loop's next pass. With cPoll as its context, it is dropped if the timer is destroyed first.
    QTimer::singleShot(0, &cPoll, vPoll);
    cPoll.start();
  });
  m_bProgressShown = false;
}

ULONG32 CQtFamilyShell::ulUpdateLoadProgress(ULONG32 ulPercent) {
  // 0 tells the caller that no sheet was up to take the report.
  if (!m_bProgressShown.load()) return 0;
  // The sheet's work is posted to the main thread.
  ProgressDialogWindowController::vReportProgress(ulPercent);
  return 1;
}

void CQtFamilyShell::vFillMenu(QMenu& cMenu, const std::string& strTitle, const std::vector<SFamilyMenuItem>& cItems) {
  cMenu.setTitle(QString::fromStdString(strTitle));
  for (const SFamilyMenuItem& s : cItems) {
    QAction* pcAction = cMenu.addAction(QString::fromStdString(s.strTitle));
    // Stored as an unsigned number because ulRunMenu reads the tag back with toUInt.
    pcAction->setData(static_cast<uint>(s.ulTag));
    if (s.bSeparatorAfter) cMenu.addSeparator();
  }
}

ULONG32 CQtFamilyShell::ulPopUpMenu(const std::string& strTitle, const std::vector<SFamilyMenuItem>& cItems) {
  QMenu cMenu;
  vFillMenu(cMenu, strTitle, cItems);
  // The menu and its actions die with this call, so the runner answers a tag rather than an
  // action.
  return cMenuRunner()(cMenu);
}

void CQtFamilyShell::vShowErrorAlert(const std::string& strInformative) {
  SQtAlert sAlert;
  sAlert.strText = QStringLiteral("Error");
  sAlert.strInformative = QString::fromStdString(strInformative);
  sAlert.cButtons = QStringList{QStringLiteral("OK")};
  // The answer is ignored, as OK is the only button.
  CQtSheets::ulRunAlert(sAlert, ESheetParent::KeyWindow);
}
