/*
 * Answers the dialog and shell requests of the code under test from public fields that a test
 * fills beforehand, and keeps most of what was asked in other public fields to be checked
 * afterwards. PINs and passwords come off the front of queues, so successive requests get
 * successive answers; the remaining answers stay the same until the test changes them. Function
 * hooks let a test act in the middle of a request. The progress flag is atomic; the other fields
 * have no locking.
 */
#pragma once
// Scripted stand-ins for the shell and the family dialogs: the tests set
// their answers and read what they were asked.
#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Core/FamilyDialogs.h"
#include "Core/FamilyShell.h"

namespace vantor_test {

class CScriptedDialogs : public CFamilyDialogs {
 public:
  ULONG32 ulRunPinDialog(const SPinDialogSetup& s, ULONG32* pulFlags) override {
    cSetups.push_back(s);
    // The mask is written before the queue is looked at, so even a cancelled dialog can change it.
    if (pulFlags && ulNewFlags) *pulFlags = ulNewFlags;
    if (cPins.empty()) return PIN_DIALOG_CANCELLED;
    const ULONG32 ul = cPins.front();
    cPins.pop_front();
    return ul;
  }
  ULONG32 ulRunRoutingWizard(CRoutingWizardDevice* pc) override {
    ++ulWizardRuns;
    if (fnWizard) fnWizard(pc);
    return 1;
  }
  ULONG32 ulRunFirmwareUploadSheet(CDevice*, const std::wstring& str) override {
    cFirmwarePaths.push_back(str);
    return ulFirmwareResult;
  }
  ULONG32 ulUpdateFirmwareUploadProgress(ULONG32 ul) override {
    cProgress.push_back(ul);
    return 1;
  }
  ULONG32 ulRunLockedPresetDialog(SLockedPresetLocks& s, std::wstring& str) override {
    if (fnLocks) fnLocks(s);
    str = wstrPassword;
    return ulLockedResult;
  }
  std::deque<ULONG32> cPins;
  ULONG32 ulNewFlags = 0;  // 0: the dialog leaves the mask
  std::vector<SPinDialogSetup> cSetups;
  ULONG32 ulWizardRuns = 0;
  std::function<void(CRoutingWizardDevice*)> fnWizard;
  std::vector<std::wstring> cFirmwarePaths;
  ULONG32 ulFirmwareResult = 1;
  std::vector<ULONG32> cProgress;
  std::function<void(SLockedPresetLocks&)> fnLocks;
  std::wstring wstrPassword;
  ULONG32 ulLockedResult = 1;
};

class CScriptedShell : public CFamilyShell {
 public:
  bool bChooseOpenFile(const std::vector<std::string>& c, std::wstring& str) override {
    cOpenTypes.push_back(c);
    // An empty path doubles as the cancel answer: the caller's string is still overwritten, and
    // the result is false.
    str = wstrOpen;
    return !wstrOpen.empty();
  }
  bool bChooseSaveFile(const std::string& strExt, std::wstring& str) override {
    cSaveTypes.push_back(strExt);
    str = wstrSave;
    return !wstrSave.empty();
  }
  bool bAskPassword(std::string& str) override {
    ++ulPasswordAsks;
    if (cPasswords.empty()) return false;
    str = cPasswords.front();
    cPasswords.pop_front();
    return true;
  }
  // The first poll runs before the flag goes up and its result is kept. The hook then gets the
  // same poll and may call it repeatedly while bIsLoadProgressShown() reports true; the call
  // returns when the hook does, or at once without one.
  void vRunLoadProgress(const std::function<ULONG32()>& fn) override {
    ++ulProgressRuns;
    ulProgressAtStart = fn();
    bProgressShown = true;
    if (fnWhileProgress) fnWhileProgress(fn);
    bProgressShown = false;
  }
  ULONG32 ulUpdateLoadProgress(ULONG32 ul) override {
    cProgress.push_back(ul);
    return 1;
  }
  bool bIsLoadProgressShown() override { return bProgressShown.load(); }
  ULONG32 ulPopUpMenu(const std::string& strTitle, const std::vector<SFamilyMenuItem>& c) override {
    strMenuTitle = strTitle;
    cMenu = c;
    return ulMenuAnswer;
  }
  void vShowErrorAlert(const std::string& str) override { cErrors.push_back(str); }

  std::wstring wstrOpen, wstrSave;
  std::vector<std::vector<std::string>> cOpenTypes;
  std::vector<std::string> cSaveTypes;
  std::deque<std::string> cPasswords;
  ULONG32 ulPasswordAsks = 0;
  ULONG32 ulProgressRuns = 0;
  ULONG32 ulProgressAtStart = 0;
  // Run while the sheet is up, with the sheet's poll.
  std::function<void(const std::function<ULONG32()>&)> fnWhileProgress;
  std::vector<ULONG32> cProgress;
  std::atomic<bool> bProgressShown{false};  // read by the communications thread
  std::string strMenuTitle;
  std::vector<SFamilyMenuItem> cMenu;
  ULONG32 ulMenuAnswer = 0;
  std::vector<std::string> cErrors;
};

}  // namespace vantor_test
