#pragma once
// A system object over the recording platform with one Brumo device of type
// 240 in it (offline), and helpers to hand the device frames as its link
// would. The device records the writes the routing makes into it (with the
// send flag and the report flags as they stood), so what a frame posts can
// be checked whatever the parameter code does with it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "support/DeviceFrames.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedUnit.h"
#include "support/TestSupport.h"

namespace vantor_test {

class CRecordingBrumo : public CBrumoDevice {
 public:
  using CBrumoDevice::CBrumoDevice;
  struct SWrite {
    CParam cParam;
    bool bSend;
    bool bApplying;  // m_bApplyingPreset during the write
    bool bWizard;    // m_bRoutingWizardOpen during the write
  };
  void vSetParameter(CParam* pcParam, bool bSend, bool) override {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cWrites.push_back({*pcParam, bSend, m_bApplyingPreset, m_bRoutingWizardOpen});
  }
  // Never equal to a reported value: every write reaches vSetParameter.
  CParam cGetParameter(CParamRef cRef) override { return CParam(cRef, 0xDEADBEEF, PARAM_MULTI); }
  std::vector<SWrite> m_cWrites;
};

class CBrumoDeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sSavedHooks = CBrumoDevice::sHooks();
    vRegisterBrumoFamily();
    CDeviceFactory::cInstance().vRegister(
        240, DEVICE_FAMILY_BRUMO,
        [](CCore* pcCore, ULONG32 ulType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC) {
          return new CRecordingBrumo(pcCore, ulType, ulID, strName, cMAC, nullptr);
        });
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd(240);
  }
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    CBrumoDevice::sHooks() = m_sSavedHooks;  // what the test binary set up stays
    vRegisterBrumoFamily();
  }

 public:
  CRecordingBrumo* pcAdd(ULONG32 ulType) {
    auto* pc = dynamic_cast<CRecordingBrumo*>(m_pcCore->pcCreateAndAddDevice(ulType, ""));
    EXPECT_TRUE(pc);
    if (pc) pc->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07));
    return pc;
  }
  // A device-level frame, handled as the link does (mutex held), then the
  // posted work run as the main thread would.
  void vDeviceFrame(ULONG32 ulID, const std::string& strPayload) {
    vDeliverDeviceFrame(*m_pcDevice, m_cPlatform, ulID, strPayload);
  }
  bool bChannelFrame(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload) {
    return bDeliverChannelFrame(*m_pcDevice, m_cPlatform, lChannel, lSubIndex, ulID, strPayload);
  }
  // Ids of the send queue, head first.
  std::vector<ULONG32> cQueueIDs() { return cQueuedIDs(*m_pcDevice); }
  const CCommsMessage* pcQueued(size_t ulIndex) { return pcQueuedMessage(*m_pcDevice, ulIndex); }
  ULONG32 ulQueuedWord(size_t ulIndex, size_t ulOffset) { return ulQueuedPayloadWord(*m_pcDevice, ulIndex, ulOffset); }
  void vClearQueue() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vClearMessageQueue();
  }
  static void vPut(std::string& str, size_t ulOffset, ULONG32 ul) { vPutWord(str, ulOffset, ul); }

  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CRecordingBrumo* m_pcDevice = nullptr;
  CBrumoDevice::SHooks m_sSavedHooks;
};

}  // namespace vantor_test
