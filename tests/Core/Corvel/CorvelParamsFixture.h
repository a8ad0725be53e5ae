#pragma once
// A system object over the recording platform with one Corvel device in it
// (type 501 unless a test asks for another; offline; a stub panel that
// records what it is asked), the scripted shell and family dialogs, and
// helpers to edit, read and look at the send queue.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelParams.h"
#include "Core/Karvo/KarvoScripted.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

namespace vantor_test {

using CStubCorvelPanel = CStubPagedPanel;

// What the tests set of the device that the link sets.
struct CCorvelAccess : CCorvelDevice {
  static void vSetConnected(CCorvelDevice* pc, bool b) {
    std::atomic<bool> CDevice::*p = &CCorvelAccess::m_bConnected;
    (pc->*p) = b;
  }
};

class CCorvelParamsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vSetFamilyDialogs(&m_cDialogs);
    vSetFamilyShell(&m_cShell);
    vRegisterCorvelFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd(501, true);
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
    CCorvelDevice::sHooks() = CCorvelDevice::SHooks();
    CCorvelDevice::sGlue() = CCorvelDevice::SCommandGlue();
    vSetFamilyDialogs(nullptr);
    vSetFamilyShell(nullptr);
  }
  // A device of the type, with the stub panel or none.
  CCorvelDevice* pcAdd(ULONG32 ulType, bool bPanel) {
    CCorvelDevice::SHooks& s = CCorvelDevice::sHooks();
    if (bPanel)
      s.fnMakePanel = [this](CCorvelDevice*, CCore* pc) -> CDevicePanelBase* { return new CStubCorvelPanel(pc, &m_sPanel); };
    CCorvelDevice* pc = static_cast<CCorvelDevice*>(m_pcCore->pcCreateAndAddDevice(ulType, ""));
    s.fnMakePanel = nullptr;
    if (pc) {
      pc->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07));
    }
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
    return pc;
  }

  ULONG32 D() const { return m_pcDevice->ulGetDeviceID(); }
  CParamRef cRef(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0) {
    return CParamRef(D(), ulChannel, ulObject, ulParameter, ulIndex, ulSub);
  }
  // A crosspoint: output channel, the device's id as the index, the input.
  CParamRef cCross(ULONG32 ulOutputChannel, ULONG32 ulInput, ULONG32 ulKind = CORVEL_OBJ_LOCAL_MATRIX,
                   ULONG32 ulParameter = GAINOBJ_PARAM_GAIN) {
    return CParamRef(D(), ulOutputChannel, ulKind, ulParameter, D(), ulInput);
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
  // Straight into the device (the system object skips unchanged values).
  void vSet(CParam c, bool bSend = true, bool bKeep = false) {
    m_pcDevice->vSetParameter(&c, bSend, bKeep);
    m_cPlatform.ulDrain();
  }
  CParam cGet(const CParamRef& c) { return m_pcDevice->cGetParameter(c); }
  CCorvelProcObjs& objs() { return m_pcDevice->m_cProcObjs; }
  CorvelDeviceMemoryInfo& header() { return m_pcDevice->m_sCurrentMemoryInfo; }
  void vRestrict(ULONG32 ulFlags, ULONG32 ulMode = CORVEL_LOCK_RESTRICTED_PANEL) {
    m_pcDevice->m_sDeviceInfo.ulLockCode = 1234 | ulMode;
    m_pcDevice->m_sDeviceInfo.ulRestrictionFlags = ulFlags;
  }
  // Sets the masks of a group of one side (bits within the side).
  void vLink(bool bInputs, UCHAR ucMask) {
    const ULONG32 ulFirst = bInputs ? 0 : CORVEL_FIRST_OUTPUT;
    for (ULONG32 j = 0; j < 8; ++j)
      if (ucMask & (1u << j)) header().ucLinkMask[ulFirst + j] = ucMask;
  }
  // Slot n used, named, with recall flags.
  void vUseSlot(ULONG32 n, const std::string& strName, ULONG32 ulFlags = 0) {
    m_pcDevice->m_ucPresetUsed[n] = 1;
    m_pcDevice->m_sMemoryInfo[n].vSetName(strName);
    m_pcDevice->m_sMemoryInfo[n].ulRecallFlags = ulFlags;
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
  // The payload of the first queued message of the id, as hex.
  std::string strPayloadOf(ULONG32 ulID, CDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    for (size_t i = 0; i < pc->ulGetQueueLength(); ++i) {
      const CCommsMessage* pcMessage = pc->pcGetQueuedMessage(i);
      if (pcMessage->ulGetMessageID() == ulID)
        return strToHex(std::string(reinterpret_cast<const char*>(pcMessage->pchGetPayload()),
                                    pcMessage->ulGetPayloadLength()));
    }
    return "none";
  }
  bool bKeptOf(ULONG32 ulID) {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    for (size_t i = 0; i < m_pcDevice->ulGetQueueLength(); ++i)
      if (m_pcDevice->pcGetQueuedMessage(i)->ulGetMessageID() == ulID) return m_pcDevice->pcGetQueuedMessage(i)->bKeep();
    return false;
  }
  void vClearQueue(CDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->vClearMessageQueue();
  }
  std::vector<std::string> cBoxTexts() { return m_cPlatform.cMessageBoxTexts(); }
  CStubCorvelPanel* pcPanel() { return static_cast<CStubCorvelPanel*>(m_pcDevice->m_pcControlPanel); }

  CScriptedDialogs m_cDialogs;
  CScriptedShell m_cShell;
  SPanelRequests m_sPanel;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CCorvelDevice* m_pcDevice = nullptr;
  bool m_bMutexHeldAtMessage = false;
};

}  // namespace vantor_test
