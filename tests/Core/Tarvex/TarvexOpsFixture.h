#pragma once
// A system object over the recording platform with one Tarvex device in it
// (offline, a stub panel that records what it is asked), the scripted
// shell, dialogs and control platform, a temporary folder, and helpers to
// look at the send queue and at everything a load may change.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexGlue.h"
#include "Core/Karvo/KarvoScripted.h"
#include "support/RecordTestHelpers.h"
#include "support/RecordingPlatform.h"
#include "support/ScriptedControlPlatform.h"

namespace vantor_test {

// What the output-linking sheet is asked, and its scripted answer.
class CTarvexScriptedDialogs : public CScriptedDialogs {
 public:
  ULONG32 ulRunOutputLinkingSheet(COutputLinkingSheetDevice* pc) override {
    ++ulLinkingRuns;
    if (fnLinking) fnLinking(pc);
    return LINKING_SHEET_OK;
  }
  ULONG32 ulLinkingRuns = 0;
  std::function<void(COutputLinkingSheetDevice*)> fnLinking;
};

class CTarvexOpsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vSetFamilyDialogs(&m_cDialogs);
    vSetFamilyShell(&m_cShell);
    vRegisterTarvexFamily();
    TarvexGlue::vInstall();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pc = pcAdd(true);
    ASSERT_TRUE(m_pc);
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
    // No core message is sent or handled while a device's mutex is held.
    m_cPlatform.m_fnOnMessage = [this](const SCoreMessage&) {
      for (CTarvexDevice* pc : m_cDevices) {
        if (pc->cGetMutex().try_lock())
          pc->cGetMutex().unlock();
        else
          m_bMutexHeldAtMessage = true;
      }
    };
  }
  void TearDown() override {
    EXPECT_FALSE(m_bMutexHeldAtMessage);
    m_cPlatform.m_fnOnMessage = nullptr;
    m_pcCore->m_bOnline = false;
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    CTarvexDevice::sHooks() = CTarvexDevice::SHooks();
    CTarvexDevice::sGlue() = CTarvexDevice::SCommandGlue();
    vSetFamilyDialogs(nullptr);
    vSetFamilyShell(nullptr);
  }
  // A further Tarvex device (with the stub panel when asked).
  CTarvexDevice* pcAdd(bool bPanel = false) {
    CTarvexDevice::SHooks& s = CTarvexDevice::sHooks();
    if (bPanel)
      s.fnMakePanel = [this](CTarvexDevice*, CCore* pc) -> CDevicePanelBase* {
        return m_pcPanel = new CStubKarvoPanel(pc, &m_sPanel);
      };
    auto* pc = static_cast<CTarvexDevice*>(m_pcCore->pcCreateAndAddDevice(TARVEX_DEVICE_TYPE, ""));
    s.fnMakePanel = nullptr;
    vClearQueue(pc);
    m_cDevices.push_back(pc);
    return pc;
  }

  CTarvexProcObjs& objs(CTarvexDevice* pc = nullptr) { return (pc ? pc : m_pc)->m_cCurrentProcObjs; }
  TarvexDeviceMemoryInfo& header(CTarvexDevice* pc = nullptr) { return (pc ? pc : m_pc)->m_cCurrentMemoryInfo; }
  std::wstring wPath(const char* pch) { return m_cPlatform.cGetTempDir().wstrFile(pch); }
  std::string strPath(const char* pch) { return m_cPlatform.cGetTempDir().strFile(pch); }

  static void vSetConnected(CTarvexDevice* pc, bool b);

  // The send queue, head first: message ids, and for SET_PRESET_DATA the
  // section (its second payload word) as 126000 + section.
  std::vector<ULONG32> cQueue(CTarvexDevice* pc = nullptr) {
    if (!pc) pc = m_pc;
    std::lock_guard<std::mutex> cLock(pc->cGetMutex());
    std::vector<ULONG32> c;
    for (size_t i = 0; i < pc->ulGetQueueLength(); ++i) {
      const CCommsMessage* pcMessage = pc->pcGetQueuedMessage(i);
      ULONG32 ul = pcMessage->ulGetMessageID();
      if (ul == SET_PRESET_DATA && pcMessage->ulGetPayloadLength() >= 8)
        ul = 126000 + ulXPGetULONG32(pcMessage->pchGetPayload() + 4);
      c.push_back(ul);
    }
    return c;
  }
  std::string strPayload(size_t ulIndex, CTarvexDevice* pc = nullptr) {
    if (!pc) pc = m_pc;
    std::lock_guard<std::mutex> cLock(pc->cGetMutex());
    const CCommsMessage* pcMessage = pc->pcGetQueuedMessage(ulIndex);
    return std::string(reinterpret_cast<const char*>(pcMessage->pchGetPayload()), pcMessage->ulGetPayloadLength());
  }
  const CCommsMessage* pcQueued(size_t ulIndex, CTarvexDevice* pc = nullptr) {
    if (!pc) pc = m_pc;
    std::lock_guard<std::mutex> cLock(pc->cGetMutex());
    return pc->pcGetQueuedMessage(ulIndex);
  }
  void vClearQueue(CTarvexDevice* pc = nullptr) {
    if (!pc) pc = m_pc;
    std::lock_guard<std::mutex> cLock(pc->cGetMutex());
    pc->vClearMessageQueue();
  }
  std::vector<std::string> cBoxTexts() { return m_cPlatform.cMessageBoxTexts(); }

  // Everything a load may change, as bytes.
  std::string strState(CTarvexDevice* pc = nullptr) {
    if (!pc) pc = m_pc;
    std::string str = strStoreOf(pc->m_cCurrentMemoryInfo) + strStoreOf(pc->m_cCurrentProcObjs);
    str += std::string(reinterpret_cast<const char*>(pc->m_ucPresetUsed), TARVEX_MAX_NUM_PRESETS);
    for (ULONG32 n = 0; n < TARVEX_MAX_NUM_PRESETS; ++n)
      str += strStoreOf(pc->m_cPresetMemoryInfo[n]) + strStoreOf(pc->m_cPresetProcObjs[n]);
    str += static_cast<char>(pc->m_cInfo.ucCurrentPreset);
    for (ULONG32 c = 0; c < TARVEX_NUM_OUTPUTS; ++c)
      str += std::to_string(pc->m_bEQBypassed[c]) + "," + std::to_string(pc->m_ulEQBypassedBands[c]) + ";";
    return str;
  }

  CTarvexScriptedDialogs m_cDialogs;
  CScriptedShell m_cShell;
  CScriptedControlPlatform m_cControls;
  SPanelRequests m_sPanel;
  CDevicePanelBase* m_pcPanel = nullptr;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CTarvexDevice* m_pc = nullptr;
  std::vector<CTarvexDevice*> m_cDevices;
  bool m_bMutexHeldAtMessage = false;
};

namespace tarvex_access {
struct CConnected : CTarvexDevice {
  static void vSet(CTarvexDevice* pc, bool b) {
    std::atomic<bool> CDevice::*p = &CConnected::m_bConnected;
    (pc->*p) = b;
  }
};
}  // namespace tarvex_access

inline void CTarvexOpsFixture::vSetConnected(CTarvexDevice* pc, bool b) { tarvex_access::CConnected::vSet(pc, b); }

}  // namespace vantor_test
