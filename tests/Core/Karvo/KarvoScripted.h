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
#include "support/ScriptedFamilyShell.h"

namespace vantor_test {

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
  void vRecomputeFamilyGraphs(ULONG32 ul) override { m_ps->cGraphs.push_back(ul); }
  void vStartPresetRename() override { ++m_ps->ulRenames; }

 private:
  SPanelRequests* m_ps;
};

// The stub panel of the families whose device reads the panel's page: it
// keeps the page it was shown as its own, records the global-EQ switches,
// and a refresh shows the current page again, as the families' panels do.
class CStubPagedPanel : public CStubKarvoPanel {
 public:
  CStubPagedPanel(CCore* pc, SPanelRequests* ps) : CStubKarvoPanel(pc, ps) {}
  void vShowDevicePage(ULONG32 ul) override {
    CStubKarvoPanel::vShowDevicePage(ul);
    m_ulActivePage = ul;
  }
  void vSetGlobalEQShown(bool b) override { cGlobalEQ.push_back(b); }
  void vRefreshFromDevice() override { vShowDevicePage(m_ulActivePage); }
  std::vector<bool> cGlobalEQ;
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
