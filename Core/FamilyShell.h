#pragma once
// What a device family's glue needs of the application shell besides the
// family dialogs: file panels, the password sheet, the load-progress sheet,
// context menus and the family's own error alert. The core declares them
// without any toolkit; the application installs its implementation with
// vSetFamilyShell. The base class answers every question "cancelled" and
// shows nothing, so the families and their tests run without a shell.
//
// Everything runs on the main thread and is synchronous, except
// ulUpdateLoadProgress and bIsLoadProgressShown, which the communications
// thread calls. None is called while a device's mutex is held.
#include <functional>
#include <string>
#include <vector>

#include "Core/XPTypes.h"

// One item of a context menu; a separator follows it when bSeparatorAfter.
struct SFamilyMenuItem {
  std::string strTitle;
  ULONG32 ulTag = 0;
  bool bSeparatorAfter = false;
  bool operator==(const SFamilyMenuItem&) const = default;
};

enum : ULONG32 { FAMILY_LOAD_PROGRESS_ENDED = 0xFFFFFFFF, FAMILY_LOAD_PROGRESS_POLL_MS = 250 };

class CFamilyShell {
 public:
  virtual ~CFamilyShell() = default;

  // An open panel offering files with these extensions (no dots); true with
  // the chosen path, false when cancelled.
  virtual bool bChooseOpenFile(const std::vector<std::string>& /*cExtensions*/, std::wstring& /*strPath*/) {
    return false;
  }
  // A save panel for one extension; the path carries the extension.
  virtual bool bChooseSaveFile(const std::string& /*strExtension*/, std::wstring& /*strPath*/) { return false; }

  // The password sheet; true with the typed password as the bytes every
  // family compares (strPasswordBytes: NFD UTF-8), false when cancelled.
  virtual bool bAskPassword(std::string& /*strPasswordBytes*/) { return false; }

  // Runs the load-progress sheet (a determinate bar at 0) until a report
  // above 99 ends it or the user closes it. fnPercent is asked when the sheet
  // is up (reports made before found no sheet) and then every
  // FAMILY_LOAD_PROGRESS_POLL_MS: a percentage, or FAMILY_LOAD_PROGRESS_ENDED,
  // which ends the sheet with the result 0 (the replies stopped coming).
  virtual void vRunLoadProgress(const std::function<ULONG32()>& /*fnPercent*/) {}
  // Any thread: hands a percentage to the sheet that is up (the sheet's work
  // is done on the main thread); 1 when one is up, else 0.
  virtual ULONG32 ulUpdateLoadProgress(ULONG32 /*ulPercent*/) { return 0; }
  virtual bool bIsLoadProgressShown() { return false; }

  // Pops the menu up at the mouse; the chosen item's tag, or 0.
  virtual ULONG32 ulPopUpMenu(const std::string& /*strTitle*/, const std::vector<SFamilyMenuItem>& /*cItems*/) {
    return 0;
  }

  // The family's own failure alert: "Error", the failure as informative
  // text, one "OK", warning style.
  virtual void vShowErrorAlert(const std::string& /*strInformative*/) {}
};

// The installed shell, or the defaults; never null, safe on any thread.
CFamilyShell* pcGetFamilyShell();
// The caller keeps ownership and uninstalls (null) before destroying it.
void vSetFamilyShell(CFamilyShell* pcShell);
