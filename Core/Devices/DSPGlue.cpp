/*
 * Puts the family shell's file panels and password prompts in front of the callers' load and save
 * callbacks. A panel helper returns before its callback runs when the panel is cancelled, so a
 * callback sees only a confirmed path. The locked-preset save goes from sheet to locks to panel to
 * write, while the load reads the file before asking for the password and commits last. Passwords
 * live in strings that are wiped on the way out.
 */
#include "Core/Devices/DSPGlue.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cwctype>

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/FamilyShell.h"
#include "Core/XPUnicode.h"

// The extension is widened character by character, which suits plain ASCII. For "x.ABC" and "abc"
// the last four characters are compared with ".abc", which matches only when bAnyCase is true.
bool bDSPPathHasExtension(const std::wstring& str, const char* pchExtension, bool bAnyCase) {
  std::wstring strExt = L".";
  for (const char* pch = pchExtension; *pch; ++pch) strExt += static_cast<wchar_t>(*pch);
  // Without this check a short path would move the iterator below to before its beginning.
  if (str.size() < strExt.size()) return false;
  return std::equal(strExt.begin(), strExt.end(), str.end() - static_cast<std::ptrdiff_t>(strExt.size()),
                    [bAnyCase](wchar_t a, wchar_t b) { return bAnyCase ? std::towlower(a) == std::towlower(b) : a == b; });
}

bool bDSPSaveThroughPanel(const char* pchExtension, const std::function<bool(const std::wstring&)>& fnSave) {
  std::wstring strPath;
  if (!pcGetFamilyShell()->bChooseSaveFile(pchExtension, strPath)) return false;
  return fnSave(strPath);
}

bool bDSPOpenThroughPanel(const std::vector<std::string>& cTypes, const std::function<bool(const std::wstring&)>& fnLoad) {
  std::wstring strPath;
  if (!pcGetFamilyShell()->bChooseOpenFile(cTypes, strPath)) return false;
  return fnLoad(strPath);
}

ULONG32 ulDSPSaveThroughPanel(const char* pchExtension, const std::function<void(const std::wstring&)>& fnSave) {
  return bDSPSaveThroughPanel(pchExtension, [&fnSave](const std::wstring& strPath) {
           fnSave(strPath);
           return true;
         })
             ? 1
             : 0;
}

bool bDSPOpenLibraryThroughPanel(CDSPDevice* pcDevice, const std::vector<std::string>& cTypes,
                                 const std::function<bool(const std::wstring&)>& fnLoad) {
  std::wstring strPath;
  if (!pcGetFamilyShell()->bChooseOpenFile(cTypes, strPath)) return false;
  // The result tells whether the panel was confirmed, so a failed load still answers true but
  // neither marks the system file nor runs the sheet.
  if (!fnLoad(strPath)) return true;
  pcDevice->pcGetCore()->vSetModified();
  pcDevice->vRunLoadProgressSheet();
  return true;
}

bool bDSPOpenSettingsThroughPanel(CDSPDevice* pcDevice, const std::vector<std::string>& cTypes,
                                  const std::function<void(const std::wstring&)>& fnLoad) {
  std::wstring strPath;
  if (!pcGetFamilyShell()->bChooseOpenFile(cTypes, strPath)) return false;
  // The lambda borrows strPath and fnLoad by reference, so it is valid only until this function
  // returns.
  pcDevice->pcGetCore()->vChangeDeviceSettings(pcDevice, [&] { fnLoad(strPath); });
  return true;
}

void vWipePassword(std::string& strPassword) {
  // Must come before clear(), which only resets the length and can leave the characters in the
  // buffer.
  if (!strPassword.empty()) OPENSSL_cleanse(strPassword.data(), strPassword.size());
  strPassword.clear();
}

bool bDSPRunLockedPresetSheet(SLockedPresetLocks& sLocks, std::string& strPassword) {
  std::wstring strTyped;
  const ULONG32 ulResult = pcGetFamilyDialogs()->ulRunLockedPresetDialog(sLocks, strTyped);
  if (ulResult != 0) strPassword = strPasswordBytes(strTyped).strGetString();
  // The typed text is wiped after a cancel too; the size is in bytes, hence the factor.
  if (!strTyped.empty()) OPENSSL_cleanse(strTyped.data(), strTyped.size() * sizeof(wchar_t));
  return ulResult != 0;
}

bool bDSPSaveLockedPreset(SLockedPresetLocks& sLocks, const std::function<void(const SLockedPresetLocks&)>& fnApply,
                          const char* pchExtension,
                          const std::function<bool(const std::wstring&, const std::string&)>& fnWrite) {
  std::string strPassword;
  if (!bDSPRunLockedPresetSheet(sLocks, strPassword)) return false;
  // The edited locks are applied before the save panel opens, so they stay applied if that panel
  // is cancelled.
  fnApply(sLocks);
  const bool bSaved =
      bDSPSaveThroughPanel(pchExtension, [&](const std::wstring& strPath) { return fnWrite(strPath, strPassword); });
  vWipePassword(strPassword);
  return bSaved;
}

bool bDSPLoadLockedPresetWithPassword(const std::function<std::string(SDSPLockedField&)>& fnRead,
                                      const std::function<void()>& fnCommit) {
  SDSPLockedField sField;
  const std::string strError = fnRead(sField);
  if (!strError.empty()) {
    // fnRead may have filled the field before it failed.
    vWipePassword(sField.strField);
    pcGetFamilyShell()->vShowErrorAlert(strError);
    return false;
  }
  std::string strPassword;
  const bool bConfirmed = pcGetFamilyShell()->bAskPassword(strPassword);
  // The comparison is kept in bMatch so that both secrets can be wiped before any return or alert.
  const bool bMatch = bConfirmed && sField.bAccepts(strPassword);
  vWipePassword(strPassword);
  // The stored field (a version 1 one is the password itself) goes too.
  vWipePassword(sField.strField);
  if (!bConfirmed) return false;
  if (!bMatch) {
    pcGetFamilyShell()->vShowErrorAlert(DSP_LOAD_PASSWORD_INCORRECT);
    return false;
  }
  fnCommit();
  return true;
}
