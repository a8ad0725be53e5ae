#include "Core/Devices/DSPGlue.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cwctype>

#include "Core/FamilyShell.h"
#include "Core/XPUnicode.h"

bool bDSPPathHasExtension(const std::wstring& str, const char* pchExtension, bool bAnyCase) {
  std::wstring strExt = L".";
  for (const char* pch = pchExtension; *pch; ++pch) strExt += static_cast<wchar_t>(*pch);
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

void vWipePassword(std::string& strPassword) {
  if (!strPassword.empty()) OPENSSL_cleanse(strPassword.data(), strPassword.size());
  strPassword.clear();
}

bool bDSPRunLockedPresetSheet(SLockedPresetLocks& sLocks, std::string& strPassword) {
  std::wstring strTyped;
  const ULONG32 ulResult = pcGetFamilyDialogs()->ulRunLockedPresetDialog(sLocks, strTyped);
  if (ulResult != 0) strPassword = strPasswordBytes(strTyped).strGetString();
  if (!strTyped.empty()) OPENSSL_cleanse(strTyped.data(), strTyped.size() * sizeof(wchar_t));
  return ulResult != 0;
}

bool bDSPLoadLockedPresetWithPassword(const std::function<std::string(SDSPLockedField&)>& fnRead,
                                      const std::function<void()>& fnCommit) {
  SDSPLockedField sField;
  const std::string strError = fnRead(sField);
  if (!strError.empty()) {
    vWipePassword(sField.strField);
    pcGetFamilyShell()->vShowErrorAlert(strError);
    return false;
  }
  std::string strPassword;
  const bool bConfirmed = pcGetFamilyShell()->bAskPassword(strPassword);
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
