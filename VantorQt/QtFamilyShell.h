#pragma once
// The shell services of the families' glue on Qt: file panels (QFileDialog)
// and the password, progress and error sheets (CQtSheets) over the key
// window, and context menus (QMenu) at the mouse.
//
// The file panels can be replaced (tests answer them without a nested loop);
// the system-file panels go through the same runner.
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "Core/FamilyShell.h"

class QMenu;

class CQtFamilyShell : public CFamilyShell {
 public:
  // Answers the chosen path, or an empty string when cancelled. bSave: a
  // save panel; cFilters: name filters such as "karvopre (*.karvopre)".
  // The panel opens in strFolder (chosen by qstrChooseFile). Filters read
  // "Brumo preset (*.brumopre)".
  typedef std::function<QString(bool bSave, const QStringList& cFilters, const QString& strFolder)> CFileRunner;
  static CFileRunner cSetFileRunner(CFileRunner cRunner);
  // Pops a menu up and answers the chosen tag (0 for none).
  typedef std::function<ULONG32(QMenu& cMenu)> CMenuRunner;
  static CMenuRunner cSetMenuRunner(CMenuRunner cRunner);

  // A file panel through the runner, opening in strPreferredFolder when it
  // exists, else in the folder last used under strFolderKey (kept in the
  // settings across runs), else in the documents folder. The chosen file's
  // folder becomes the last used. Answers the path, or empty when cancelled.
  static QString qstrChooseFile(bool bSave, const QString& strFilter, const QString& strFolderKey,
                                const QString& strPreferredFolder = QString());

  bool bChooseOpenFile(const std::vector<std::string>& cExtensions, std::wstring& strPath) override;
  bool bChooseSaveFile(const std::string& strExtension, std::wstring& strPath) override;
  bool bAskPassword(std::string& strPasswordBytes) override;
  void vRunLoadProgress(const std::function<ULONG32()>& fnPercent) override;
  ULONG32 ulUpdateLoadProgress(ULONG32 ulPercent) override;
  bool bIsLoadProgressShown() override { return m_bProgressShown.load(); }
  ULONG32 ulPopUpMenu(const std::string& strTitle, const std::vector<SFamilyMenuItem>& cItems) override;
  void vShowErrorAlert(const std::string& strInformative) override;

  // The menu of the items: each action's data is its tag; a separator
  // follows an item that asks for one.
  static void vFillMenu(QMenu& cMenu, const std::string& strTitle, const std::vector<SFamilyMenuItem>& cItems);

 private:
  std::atomic<bool> m_bProgressShown{false};
};
