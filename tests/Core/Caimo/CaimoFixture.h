#pragma once
// A system object over the recording platform with one wall panel (offline)
// whose panel records what the model asks of it, and the family dialogs
// scripted.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "support/DeviceFrames.h"
#include "support/RecordTestHelpers.h"
#include "support/RecordingPlatform.h"
#include "support/ScriptedFamilyShell.h"
#include "support/TestSupport.h"

namespace vantor_test {

struct CCaimoStubPanel : CCaimoPanelBase {
  CXPString strGetPanelName() override { return CXPString("Stub Panel"); }
  void vShowPage() override { ++m_ulShows; }
  void vLayOut() override { ++m_ulLayOuts; }
  void vAddCurrentlySelectedGainToPage() override {
    if (fnAddGain) fnAddGain();
  }
  ULONG32 m_ulShows = 0;
  ULONG32 m_ulLayOuts = 0;
  std::function<void()> fnAddGain;
};

inline CXPMACAddress cTargetMAC(UCHAR uc) { return CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, uc); }

class CCaimoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sSavedHooks = CCaimoDevice::sHooks();
    vRegisterCaimoFamily();
    CCaimoDevice::sHooks().fnMakePanel = [](CCaimoDevice*, CCore*) -> CCaimoPanelBase* { return new CCaimoStubPanel; };
    vSetFamilyDialogs(&m_cDialogs);
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = dynamic_cast<CCaimoDevice*>(m_pcCore->pcCreateAndAddDevice(CAIMO_DEVICE_TYPE, ""));
    ASSERT_TRUE(m_pcDevice);
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
    m_cPlatform.vClearNotes();
  }
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    vSetFamilyDialogs(nullptr);
    CCaimoDevice::sHooks() = m_sSavedHooks;
  }
  CCaimoStubPanel& cPanel() { return *static_cast<CCaimoStubPanel*>(m_pcDevice->m_pcControlPanel); }

  // A parameter set through the device as the routing hands it over.
  void vSet(ULONG32 ulParameter, ULONG32 ulValue = 0, ULONG32 ulIndex = 0, ULONG32 ulSubChannel = 0) {
    CParam c(m_pcDevice->cRef(ulParameter, ulIndex, ulSubChannel), ulValue, PARAM_MULTI);
    m_pcDevice->vSetParameter(&c, true, false);
  }
  void vSetGain(ULONG32 ulParameter, LONG32 lValue) {
    CParam c = CParam::cMakeGain(m_pcDevice->cRef(ulParameter), lValue);
    m_pcDevice->vSetParameter(&c, true, false);
  }
  void vSetText(ULONG32 ulParameter, const std::string& str) {
    CParam c(m_pcDevice->cRef(ulParameter), str);
    m_pcDevice->vSetParameter(&c, true, false);
  }
  CParam cGet(ULONG32 ulParameter, ULONG32 ulIndex = 0) { return m_pcDevice->cGetParameter(m_pcDevice->cRef(ulParameter, ulIndex)); }

  // Pages put in directly (the model as a load would leave it).
  void vAddPages(std::initializer_list<CCaimoItemData*> c) {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    ULONG32 n = m_pcDevice->ulGetNumPageItems();
    for (CCaimoItemData* pc : c) m_pcDevice->m_pcPageItems[n++] = pc;
  }
  void vClearQueue() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vClearMessageQueue();
  }
  std::string strPayload(size_t ulIndex) {
    const CCommsMessage* pc = pcQueuedMessage(*m_pcDevice, ulIndex);
    return std::string(reinterpret_cast<const char*>(pc->pchGetPayload()), pc->ulGetPayloadLength());
  }
  // A queued message's payload found by id and position among those (head first).
  std::vector<std::string> cPayloadsOf(ULONG32 ulID) {
    std::vector<std::string> c;
    const std::vector<ULONG32> cIDs = cQueuedIDs(*m_pcDevice);
    for (size_t i = 0; i < cIDs.size(); ++i)
      if (cIDs[i] == ulID) c.push_back(strPayload(i));
    return c;
  }
  // The link's steps without a socket: a write of the message in flight (or
  // of the queue's head, taken into flight), and a device-level frame from
  // the unit parsed as the link parses it.
  void vWrite() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vWriteOffline();
  }
  void vReply(ULONG32 ulID, const std::string& strPayload) {
    const std::string str = strFrame(-1, 0, ulID, strPayload);
    {
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      m_pcDevice->vParseDatagram(reinterpret_cast<const UCHAR*>(str.data()), str.size());
    }
    m_cPlatform.ulDrain();
  }
  size_t ulPosted(ULONG32 ulCode, uintptr_t ulData) {
    size_t n = 0;
    for (const SCoreMessage& s : m_cPlatform.cMessages())
      if (s.ulCode == ulCode && s.ulData1 == ulData) ++n;
    return n;
  }
  void vDeliver(ULONG32 ulID, const std::string& strPayload) {
    vDeliverDeviceFrame(*m_pcDevice, m_cPlatform, ulID, strPayload);
  }

  CCaimoDevice::SHooks m_sSavedHooks;
  CScriptedDialogs m_cDialogs;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CCaimoDevice* m_pcDevice = nullptr;
};

}  // namespace vantor_test
