#pragma once
// A system object over the recording platform with one Corvel device of
// type 501 in it (offline, a stub panel that records what it is asked), the
// scripted shell, dialogs and control platform, a temporary folder, and
// helpers to look at the send queue and at everything a load may change.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Karvo/KarvoScripted.h"
#include "support/RecordTestHelpers.h"
#include "support/RecordingPlatform.h"
#include "support/ScriptedControlPlatform.h"

namespace vantor_test {

class CCorvelPresetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vSetFamilyDialogs(&m_cDialogs);
    vSetFamilyShell(&m_cShell);
    vRegisterCorvelFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pc = pcAdd(true);
    ASSERT_TRUE(m_pc);
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
  }
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    CCorvelDevice::sHooks() = CCorvelDevice::SHooks();
    CCorvelDevice::fnRoutingWizardSheet() = nullptr;
    vSetFamilyDialogs(nullptr);
    vSetFamilyShell(nullptr);
  }
  // A further device of type 501 (with the stub panel when asked).
  CCorvelDevice* pcAdd(bool bPanel = false) {
    CCorvelDevice::SHooks& s = CCorvelDevice::sHooks();
    if (bPanel)
      s.fnMakePanel = [this](CCorvelDevice*, CCore* pc) -> CDevicePanelBase* {
        return m_pcPanel = new CStubKarvoPanel(pc, &m_sPanel);
      };
    auto* pc = static_cast<CCorvelDevice*>(m_pcCore->pcCreateAndAddDevice(501, ""));
    s.fnMakePanel = nullptr;
    vClearQueue(pc);
    return pc;
  }

  CCorvelProcObjs& objs(CCorvelDevice* pc = nullptr) { return (pc ? pc : m_pc)->m_cProcObjs; }
  std::wstring wPath(const char* pch) { return m_cPlatform.cGetTempDir().wstrFile(pch); }
  std::string strPath(const char* pch) { return m_cPlatform.cGetTempDir().strFile(pch); }

  // The send queue, head first.
  std::vector<ULONG32> cQueueIDs(CCorvelDevice* pc = nullptr) {
    if (!pc) pc = m_pc;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    std::vector<ULONG32> c;
    for (size_t i = 0; i < pc->ulGetQueueLength(); ++i) c.push_back(pc->pcGetQueuedMessage(i)->ulGetMessageID());
    return c;
  }
  std::string strPayload(size_t ulIndex, CCorvelDevice* pc = nullptr) {
    if (!pc) pc = m_pc;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    const CCommsMessage* pcMessage = pc->pcGetQueuedMessage(ulIndex);
    return std::string(reinterpret_cast<const char*>(pcMessage->pchGetPayload()), pcMessage->ulGetPayloadLength());
  }
  bool bKept(size_t ulIndex, CCorvelDevice* pc = nullptr) {
    if (!pc) pc = m_pc;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return pc->pcGetQueuedMessage(ulIndex)->bKeep();
  }
  void vClearQueue(CCorvelDevice* pc = nullptr) {
    if (!pc) pc = m_pc;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->vClearMessageQueue();
  }
  std::vector<std::string> cBoxTexts() { return m_cPlatform.cMessageBoxTexts(); }

  // Everything a load may change, as bytes.
  std::string strState(CCorvelDevice* pc = nullptr) {
    if (!pc) pc = m_pc;
    std::string str = strStoreOf(pc->m_sCurrentMemoryInfo) + strStoreOf(pc->m_cProcObjs);
    str += std::string(reinterpret_cast<const char*>(pc->m_ucPresetUsed), CORVEL_MAX_NUM_PRESETS);
    for (ULONG32 n = 0; n < CORVEL_MAX_NUM_PRESETS; ++n)
      str += strStoreOf(pc->m_sMemoryInfo[n]) + strStoreOf(pc->m_cPresetProcObjs[n]);
    str += static_cast<char>(pc->m_sDeviceInfo.ucCurrentPreset);
    for (ULONG32 c = 0; c < CORVEL_NUM_CHANNELS; ++c)
      str += std::to_string(pc->m_bBypassAllEQ[c]) + "," + std::to_string(pc->m_ulBypassAllEQBands[c]) + ";";
    return str;
  }

  CScriptedDialogs m_cDialogs;
  CScriptedShell m_cShell;
  CScriptedControlPlatform m_cControls;
  SPanelRequests m_sPanel;
  CDevicePanelBase* m_pcPanel = nullptr;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CCorvelDevice* m_pc = nullptr;
};

}  // namespace vantor_test
