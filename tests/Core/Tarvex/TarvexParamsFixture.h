#pragma once
// A system object over the recording platform with one Tarvex device in it
// (online, a stub panel that records what it is asked, or none), the
// scripted shell and family dialogs, and helpers to edit, read and look at
// the send queue.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexParams.h"
#include "Core/Karvo/KarvoScripted.h"
#include "support/DeviceFrames.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

namespace vantor_test {

// What the tests set of the device that the link sets.
struct CTarvexAccess : CTarvexDevice {
  static void vSetConnected(CTarvexDevice* pc, bool b) {
    std::atomic<bool> CDevice::*p = &CTarvexAccess::m_bConnected;
    (pc->*p) = b;
  }
};

class CTarvexParamsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vSetFamilyDialogs(&m_cDialogs);
    vSetFamilyShell(&m_cShell);
    vRegisterTarvexFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd(true);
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
    CTarvexDevice::sHooks() = CTarvexDevice::SHooks();
    CTarvexDevice::sGlue() = CTarvexDevice::SCommandGlue();
    vSetFamilyDialogs(nullptr);
    vSetFamilyShell(nullptr);
  }
  // A device with the stub panel or none, matched to a unit.
  CTarvexDevice* pcAdd(bool bPanel) {
    CTarvexDevice::SHooks& s = CTarvexDevice::sHooks();
    if (bPanel)
      s.fnMakePanel = [this](CTarvexDevice*, CCore* pc) -> CDevicePanelBase* { return new CStubPagedPanel(pc, &m_sPanel); };
    auto* pc = dynamic_cast<CTarvexDevice*>(m_pcCore->pcCreateAndAddDevice(TARVEX_DEVICE_TYPE, ""));
    s.fnMakePanel = nullptr;
    if (pc) pc->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07));
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
    return pc;
  }

  ULONG32 D() const { return m_pcDevice->ulGetDeviceID(); }
  CParamRef cRef(ULONG32 ulOutput, ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0) {
    return CParamRef(D(), ulOutput, ulObject, ulParameter, ulIndex, ulSub);
  }
  // A crosspoint: the output, the device's id as the element, the network input.
  CParamRef cCross(ULONG32 ulOutput, ULONG32 ulInput, ULONG32 ulParameter = GAINOBJ_PARAM_GAIN) {
    return CParamRef(D(), ulOutput, TARVEX_OBJ_MATRIX_GAIN, ulParameter, D(), ulInput);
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
  // A device-level command with a word value, or a text.
  void vCommand(ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0, ULONG32 ulValue = 1,
                ULONG32 ulType = PARAM_BOOL, ULONG32 ulObject = 0) {
    vSet(CParam(cDev(ulParameter, ulIndex, ulSub, ulObject), ulValue, ulType));
  }
  void vText(ULONG32 ulParameter, const std::string& str, ULONG32 ulIndex = 0, ULONG32 ulObject = 0) {
    vSet(CParam(cDev(ulParameter, ulIndex, 0, ulObject), str));
  }
  CParam cGet(const CParamRef& c) { return m_pcDevice->cGetParameter(c); }
  CTarvexProcObjs& objs() { return m_pcDevice->m_cCurrentProcObjs; }
  TarvexDeviceMemoryInfo& header() { return m_pcDevice->m_cCurrentMemoryInfo; }
  TarvexDeviceInfo& info() { return m_pcDevice->m_cInfo; }
  void vRestrict(ULONG32 ulFlags, ULONG32 ulMode = TARVEX_LOCK_RESTRICTED_PANEL) {
    info().ulLockCode = 1234 | ulMode;
    info().ulRestrictionFlags = ulFlags;
  }
  // Every output of the mask holds the mask (one link group).
  void vLink(ULONG32 ulMask) {
    for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n)
      if (ulMask & (1u << n)) header().ulLinkMasks[n] = ulMask;
  }
  // Slot n used, named, with recall flags.
  void vUseSlot(ULONG32 n, const std::string& strName, ULONG32 ulFlags = 0) {
    m_pcDevice->m_ucPresetUsed[n] = 1;
    m_pcDevice->m_cPresetMemoryInfo[n].vSetName(strName);
    m_pcDevice->m_cPresetMemoryInfo[n].ulRecallFlags = ulFlags;
  }

  std::vector<ULONG32> cQueueIDs(CDevice* pc = nullptr) { return cQueuedIDs(pc ? *pc : *m_pcDevice); }
  std::vector<LONG32> cQueueChannels() { return cQueuedChannels(*m_pcDevice); }
  std::string strPayloadOf(ULONG32 ulID, CDevice* pc = nullptr) { return strQueuedPayloadHex(pc ? *pc : *m_pcDevice, ulID); }
  bool bKeptOf(ULONG32 ulID) { return bQueuedKept(*m_pcDevice, ulID); }
  void vClearQueue(CDevice* pc = nullptr) { vClearQueued(pc ? *pc : *m_pcDevice); }
  std::vector<std::string> cBoxTexts() { return m_cPlatform.cMessageBoxTexts(); }
  CStubPagedPanel* pcPanel() { return static_cast<CStubPagedPanel*>(m_pcDevice->m_pcControlPanel); }

  CScriptedDialogs m_cDialogs;
  CScriptedShell m_cShell;
  SPanelRequests m_sPanel;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CTarvexDevice* m_pcDevice = nullptr;
  bool m_bMutexHeldAtMessage = false;
};

}  // namespace vantor_test
