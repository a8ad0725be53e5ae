#pragma once
// Scripted stand-ins for the shell and the family dialogs, installed for the
// life of a test, and a stub control panel that records the device's
// requests.
#include <deque>
#include <string>
#include <vector>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Devices/Trelis/KarvoGlue.h"
#include "KarvoFixture.h"

namespace vantor_test {

class CScriptedDialogs : public CFamilyDialogs {
 public:
  ULONG32 ulRunPinDialog(const SPinDialogSetup& s, ULONG32* pulFlags) override {
    cSetups.push_back(s);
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
  void vRunLoadProgress(const std::function<ULONG32()>& fn) override {
    ++ulProgressRuns;
    ulProgressAtStart = fn();
  }
  ULONG32 ulUpdateLoadProgress(ULONG32 ul) override {
    cProgress.push_back(ul);
    return 1;
  }
  bool bIsLoadProgressShown() override { return bProgressShown; }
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
  std::vector<ULONG32> cProgress;
  bool bProgressShown = false;
  std::string strMenuTitle;
  std::vector<SFamilyMenuItem> cMenu;
  ULONG32 ulMenuAnswer = 0;
  std::vector<std::string> cErrors;
};

// What the stub panel was asked.
struct SPanelRequests {
  std::vector<ULONG32> cPages;
  std::vector<ULONG32> cGraphs;
  ULONG32 ulLayOuts = 0;
  ULONG32 ulRenames = 0;
};

class CStubKarvoPanel : public CDevicePanelBase {
 public:
  CStubKarvoPanel(CCore* pc, SPanelRequests* ps) : CDevicePanelBase(pc), m_ps(ps) {}
  CXPString strGetPanelName() override { return CXPString("Stub Karvo Panel"); }
  void vShowDevicePage(ULONG32 ul) override { m_ps->cPages.push_back(ul); }
  void vLayOut() override { ++m_ps->ulLayOuts; }
  void vRecomputeGraphs(ULONG32 ul) override { m_ps->cGraphs.push_back(ul); }
  void vStartPresetRename() override { ++m_ps->ulRenames; }

 private:
  SPanelRequests* m_ps;
};

// A Karvo fixture with the scripted shell and dialogs installed and, when
// asked, a stub panel made for each device.
class CKarvoScriptedFixture : public CKarvoFixture {
 protected:
  void SetUp() override {
    vSetFamilyDialogs(&m_cDialogs);
    vSetFamilyShell(&m_cShell);
    CKarvoFixture::SetUp();
  }
  void TearDown() override {
    m_pcCore->m_bOnline = false;
    CKarvoFixture::TearDown();
    CKarvoDevice::sHooks() = CKarvoDevice::SHooks();
    vSetFamilyDialogs(nullptr);
    vSetFamilyShell(nullptr);
  }
  // A device of the type with a stub panel that records what it is asked.
  CKarvoDevice* pcAddWithPanel(ULONG32 ulType = 201) {
    CKarvoDevice::SHooks& s = CKarvoDevice::sHooks();
    s.fnMakePanel = [this](CKarvoDevice*, CCore* pc) -> CDevicePanelBase* { return new CStubKarvoPanel(pc, &m_sPanel); };
    CKarvoDevice* pc = pcAdd(ulType);
    s.fnMakePanel = nullptr;
    return pc;
  }
  CParamRef cRef(ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0,
                 CKarvoDevice* pc = nullptr) {
    return CParamRef((pc ? pc : m_pcDevice)->ulGetDeviceID(), ulChannel, ulKind, ulParameter, ulIndex, ulSub);
  }
  CParamRef cDev(ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0, ULONG32 ulObject = 0,
                 CKarvoDevice* pc = nullptr) {
    return CParamRef((pc ? pc : m_pcDevice)->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, ulObject, ulParameter, ulIndex,
                     ulSub);
  }
  // A user edit through the system object (send flag, links on).
  void vEdit(CParam c) {
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
    m_cPlatform.ulDrain();
  }
  // Straight into the device (the system object skips unchanged values).
  void vSet(CParam c, CKarvoDevice* pc = nullptr, bool bSend = true) {
    (pc ? pc : m_pcDevice)->vSetParameter(&c, bSend, false);
    m_cPlatform.ulDrain();
  }
  CParam cGet(const CParamRef& c, CKarvoDevice* pc = nullptr) { return (pc ? pc : m_pcDevice)->cGetParameter(c); }
  std::vector<std::string> cBoxTexts() { return m_cPlatform.cMessageBoxTexts(); }

  CScriptedDialogs m_cDialogs;
  CScriptedShell m_cShell;
  SPanelRequests m_sPanel;
  std::vector<ULONG32>& m_cPages = m_sPanel.cPages;
  std::vector<ULONG32>& m_cGraphs = m_sPanel.cGraphs;
  ULONG32& m_ulLayOuts = m_sPanel.ulLayOuts;
  ULONG32& m_ulRenames = m_sPanel.ulRenames;
};

}  // namespace vantor_test
