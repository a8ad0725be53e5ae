#pragma once
// A system object over the recording platform with one Brumo device of type
// 240 in it (offline, a stub panel that records what it is asked), the
// scripted shell and family dialogs the Karvo tests use, and helpers to
// edit, read and look at the send queue.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Karvo/KarvoScripted.h"
#include "support/RecordingPlatform.h"

namespace vantor_test {

class CBrumoParamsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vSetFamilyDialogs(&m_cDialogs);
    vSetFamilyShell(&m_cShell);
    vRegisterBrumoFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    CBrumoDevice::SHooks& s = CBrumoDevice::sHooks();
    s.fnMakePanel = [this](CBrumoDevice*, CCore* pc) -> CDevicePanelBase* { return new CStubKarvoPanel(pc, &m_sPanel); };
    m_pcDevice = static_cast<CBrumoDevice*>(m_pcCore->pcCreateAndAddDevice(240, ""));
    s.fnMakePanel = nullptr;
    ASSERT_TRUE(m_pcDevice);
    m_pcDevice->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07));
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
  }
  void TearDown() override {
    m_pcCore->m_bOnline = false;
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    CBrumoDevice::sHooks() = CBrumoDevice::SHooks();
    CBrumoDevice::sGlue() = CBrumoDevice::SCommandGlue();
    vSetFamilyDialogs(nullptr);
    vSetFamilyShell(nullptr);
  }

  ULONG32 D() const { return m_pcDevice->ulGetDeviceID(); }
  CParamRef cRef(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0) {
    return CParamRef(D(), ulChannel, ulObject, ulParameter, ulIndex, ulSub);
  }
  // A crosspoint: output channel, the device's id as the index, the input.
  CParamRef cCross(ULONG32 ulOutputChannel, ULONG32 ulInput, ULONG32 ulParameter = GAINOBJ_PARAM_GAIN) {
    return CParamRef(D(), ulOutputChannel, BRUMO_OBJ_MATRIX, ulParameter, D(), ulInput);
  }
  CParamRef cDev(ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0, ULONG32 ulObject = 0) {
    return CParamRef(D(), DEVICE_LEVEL_CHANNEL, ulObject, ulParameter, ulIndex, ulSub);
  }
  // A user edit through the system object (send flag, links on).
  void vEdit(CParam c) {
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
    m_cPlatform.ulDrain();
  }
  // Straight into the device (the system object skips unchanged values).
  void vSet(CParam c, bool bSend = true, bool bKeep = false) {
    m_pcDevice->vSetParameter(&c, bSend, bKeep);
    m_cPlatform.ulDrain();
  }
  CParam cGet(const CParamRef& c) { return m_pcDevice->cGetParameter(c); }
  CBrumoProcObjs& objs() { return m_pcDevice->m_cCurrentSettings; }
  void vRestrict(ULONG32 ulFlags, ULONG32 ulMode = BRUMO_LOCK_RESTRICTED_PANEL) {
    m_pcDevice->m_sDeviceInfo.ulLockCode = 1234 | ulMode;
    m_pcDevice->m_sDeviceInfo.ulRestrictionFlags = ulFlags;
  }
  // Sets the masks of a group of one side (bits within the side).
  void vLink(bool bInputs, UCHAR ucMask) {
    const ULONG32 ulFirst = bInputs ? 0 : BRUMO_MAX_INPUTS;
    for (ULONG32 j = 0; j < 8; ++j)
      if (ucMask & (1u << j)) m_pcDevice->m_sCurrentMemoryInfo.ucLinkMask[ulFirst + j] = ucMask;
  }

  // The send queue, head first.
  std::vector<ULONG32> cQueueIDs(CDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    std::vector<ULONG32> c;
    for (size_t i = 0; i < pc->ulGetQueueLength(); ++i) c.push_back(pc->pcGetQueuedMessage(i)->ulGetMessageID());
    return c;
  }
  std::vector<LONG32> cQueueChannels() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    std::vector<LONG32> c;
    for (size_t i = 0; i < m_pcDevice->ulGetQueueLength(); ++i)
      c.push_back(m_pcDevice->pcGetQueuedMessage(i)->lGetChannel());
    return c;
  }
  std::string strPayload(size_t ulIndex, CDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    const CCommsMessage* pcMessage = pc->pcGetQueuedMessage(ulIndex);
    return std::string(reinterpret_cast<const char*>(pcMessage->pchGetPayload()), pcMessage->ulGetPayloadLength());
  }
  bool bKept(size_t ulIndex) {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    return m_pcDevice->pcGetQueuedMessage(ulIndex)->bKeep();
  }
  void vClearQueue() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vClearMessageQueue();
  }
  std::vector<std::string> cBoxTexts() { return m_cPlatform.cMessageBoxTexts(); }

  CScriptedDialogs m_cDialogs;
  CScriptedShell m_cShell;
  SPanelRequests m_sPanel;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CBrumoDevice* m_pcDevice = nullptr;
};

}  // namespace vantor_test
