#pragma once
// A system object over the recording platform with one Scarn device in it
// (type 203, two outputs, unless a test asks for another; online system,
// unit not connected; a stub panel that records what it is asked), the
// scripted dialogs, and helpers to edit, read and look at the send queue.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/Karvo/KarvoScripted.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

namespace vantor_test {

// The stub panel keeps the page it was shown as its own view (the device
// reads the panel's view) and counts its refreshes.
class CStubScarnPanel : public CStubKarvoPanel {
 public:
  CStubScarnPanel(CCore* pc, SPanelRequests* ps) : CStubKarvoPanel(pc, ps) {}
  void vShowDevicePage(ULONG32 ul) override {
    CStubKarvoPanel::vShowDevicePage(ul);
    m_ulActivePage = ul;
  }
  void vRefreshFromDevice() override { ++ulRefreshes; }
  ULONG32 ulRefreshes = 0;
};

struct CScarnAccess : CScarnDevice {
  static void vSetConnected(CScarnDevice* pc, bool b) {
    std::atomic<bool> CDevice::*p = &CScarnAccess::m_bConnected;
    (pc->*p) = b;
  }
};

class CScarnParamsFixture : public ::testing::Test {
 protected:
  using D_ = CScarnDevice;
  void SetUp() override {
    vSetFamilyDialogs(&m_cDialogs);
    vRegisterScarnFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd(203, true);
    ASSERT_TRUE(m_pcDevice);
    m_pcCore->m_bOnline = true;
    vClearQueue();
    // No core message is sent or handled while the device's mutex is held.
    m_cPlatform.m_fnOnMessage = [this](const SCoreMessage&) {
      if (m_pcDevice->m_cMutex.try_lock())
        m_pcDevice->m_cMutex.unlock();
      else
        m_bMutexHeldAtMessage = true;
    };
  }
  void TearDown() override {
    EXPECT_FALSE(m_bMutexHeldAtMessage);
    m_cPlatform.m_fnOnMessage = nullptr;
    m_pcCore->m_bOnline = false;
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    CScarnDevice::sHooks() = CScarnDevice::SHooks();
    CScarnDevice::sGlue() = CScarnDevice::SCommandGlue();
    vSetFamilyDialogs(nullptr);
  }
  CScarnDevice* pcAdd(ULONG32 ulType, bool bPanel) {
    CScarnDevice::SHooks& s = CScarnDevice::sHooks();
    if (bPanel)
      s.fnMakePanel = [this](CScarnDevice*, CCore* pc) -> CDevicePanelBase* { return new CStubScarnPanel(pc, &m_sPanel); };
    CScarnDevice* pc = static_cast<CScarnDevice*>(m_pcCore->pcCreateAndAddDevice(ulType, ""));
    s.fnMakePanel = nullptr;
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
    return pc;
  }

  ULONG32 D() const { return m_pcDevice->ulGetDeviceID(); }
  CParamRef cRef(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0) {
    return CParamRef(D(), ulChannel, ulObject, ulParameter, ulIndex, ulSub);
  }
  CParamRef cCross(ULONG32 ulOutputChannel, ULONG32 ulInput) {
    return CParamRef(D(), ulOutputChannel, D_::SCARN_OBJ_MATRIX, GAINOBJ_PARAM_GAIN, D(), ulInput);
  }
  CParamRef cDev(ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0, ULONG32 ulObject = 0) {
    return CParamRef(D(), DEVICE_LEVEL_CHANNEL, ulObject, ulParameter, ulIndex, ulSub);
  }
  static CParam cGain(const CParamRef& c, LONG32 l) { return CParam::cMakeGain(c, l); }
  static CParam cWord(const CParamRef& c, ULONG32 ul, ULONG32 ulType = PARAM_FREQ) { return CParam(c, ul, ulType); }
  // A user edit through the system object (send flag, links on).
  void vEdit(CParam c) {
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
    m_cPlatform.ulDrain();
  }
  // Straight into the device.
  void vSet(CParam c, bool bSend = true, bool bKeep = false) {
    m_pcDevice->vSetParameter(&c, bSend, bKeep);
    m_cPlatform.ulDrain();
  }
  void vCommand(ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulValue = 0, ULONG32 ulSub = 0) {
    vSet(CParam(cDev(ulParameter, ulIndex, ulSub), ulValue, PARAM_MULTI));
  }
  void vSelect(ULONG32 n) { vCommand(D_::SCARN_PARAM_PRESET_LIST, D_::SCARN_PRESET_LIST_SELECTION, n); }
  CParam cGet(const CParamRef& c) { return m_pcDevice->cGetParameter(c); }
  std::string strCurrentName() { return cGet(cDev(D_::SCARN_PARAM_CURRENT_SETTINGS_NAME)).strGetValue(); }
  CScarnProcObjs& objs() { return m_pcDevice->m_cProcObjs; }
  ScarnDeviceMemoryInfo& header() { return m_pcDevice->m_sCurrentMemoryInfo; }
  UCHAR& current() { return m_pcDevice->m_sDeviceInfo.ucCurrentPreset; }
  // Links the channels of one group (header bytes: inputs 0-3, outputs 4-7).
  void vLink(bool bInputs, UCHAR ucMask) {
    const ULONG32 ulFirst = bInputs ? 0 : SCARN_HEADER_FIRST_OUTPUT;
    for (ULONG32 j = 0; j < 4; ++j)
      if (ucMask & (1u << j)) header().ucLinks[ulFirst + j] = ucMask;
  }
  void vUseSlot(ULONG32 n, const std::string& strName, ULONG32 ulFlags = 0) {
    m_pcDevice->m_ucPresetUsed[n] = 1;
    m_pcDevice->m_sMemoryInfo[n].vSetName(strName);
    m_pcDevice->m_sMemoryInfo[n].ulRecallFlags = ulFlags;
  }

  std::vector<ULONG32> cQueueIDs() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    std::vector<ULONG32> c;
    for (size_t i = 0; i < m_pcDevice->ulGetQueueLength(); ++i)
      c.push_back(m_pcDevice->pcGetQueuedMessage(i)->ulGetMessageID());
    return c;
  }
  std::vector<LONG32> cQueueChannels() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    std::vector<LONG32> c;
    for (size_t i = 0; i < m_pcDevice->ulGetQueueLength(); ++i)
      c.push_back(m_pcDevice->pcGetQueuedMessage(i)->lGetChannel());
    return c;
  }
  // The object kinds (sub-indexes) of the queued messages.
  std::vector<LONG32> cQueueKinds() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    std::vector<LONG32> c;
    for (size_t i = 0; i < m_pcDevice->ulGetQueueLength(); ++i)
      c.push_back(m_pcDevice->pcGetQueuedMessage(i)->lGetSubIndex());
    return c;
  }
  // The payloads of the queued messages of the id, raw, in queue order.
  std::vector<std::string> cPayloadsOf(ULONG32 ulID) {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    std::vector<std::string> c;
    for (size_t i = 0; i < m_pcDevice->ulGetQueueLength(); ++i) {
      const CCommsMessage* pcMessage = m_pcDevice->pcGetQueuedMessage(i);
      if (pcMessage->ulGetMessageID() == ulID)
        c.push_back(std::string(reinterpret_cast<const char*>(pcMessage->pchGetPayload()),
                                pcMessage->ulGetPayloadLength()));
    }
    return c;
  }
  std::string strPayloadOf(ULONG32 ulID) {
    const std::vector<std::string> c = cPayloadsOf(ulID);
    return c.empty() ? "none" : c.front();
  }
  void vClearQueue() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vClearMessageQueue();
  }
  // A little-endian word as payload bytes.
  static std::string strWord(ULONG32 ul) {
    UCHAR auc[4];
    vXPPutULONG32(auc, ul);
    return std::string(reinterpret_cast<char*>(auc), 4);
  }
  // The attack a limiter takes from a crossover frequency.
  static ULONG32 ulAttackFor(ULONG32 ulFreq) {
    CLimiterObj c;
    CParam p(CParamRef(0, 2, 4, LIMITEROBJ_PARAM_ATTACK_FROM_FREQ, 0, 0), ulFreq, PARAM_FREQ);
    delete c.pcSetParameter(&p, false);
    return c.m_ulAttack;
  }
  CStubScarnPanel* pcPanel() { return static_cast<CStubScarnPanel*>(m_pcDevice->m_pcControlPanel); }

  CScriptedDialogs m_cDialogs;
  SPanelRequests m_sPanel;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CScarnDevice* m_pcDevice = nullptr;
  bool m_bMutexHeldAtMessage = false;
};

}  // namespace vantor_test
