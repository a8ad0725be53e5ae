#pragma once
// A system object over the recording platform with one Corvel device of
// type 501 in it (offline). The device records the writes the routing makes
// into it, with the send flag and the report flags as they stood, so what a
// frame posts can be checked whatever the parameter code does with it.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "support/DeviceFrames.h"
#include "support/RecordTestHelpers.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

namespace vantor_test {

class CRecordingCorvel : public CCorvelDevice {
 public:
  using CCorvelDevice::CCorvelDevice;
  struct SWrite {
    CParam cParam;
    bool bSend;
    bool bUpdating;  // m_bUpdatingFromDevice during the write
    bool bWizard;    // m_bRoutingWizardOpen during the write
  };
  void vSetParameter(CParam* pcParam, bool bSend, bool) override {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cWrites.push_back({*pcParam, bSend, m_bUpdatingFromDevice, m_bRoutingWizardOpen});
  }
  // Never equal to a reported value: every write reaches vSetParameter.
  CParam cGetParameter(CParamRef cRef) override { return CParam(cRef, 0xDEADBEEF, PARAM_MULTI); }
  std::vector<SWrite> m_cWrites;
};

class CCorvelDeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sSavedHooks = CCorvelDevice::sHooks();
    vRegisterCorvelFamily();
    CDeviceFactory::cInstance().vRegister(
        501, DEVICE_FAMILY_CORVEL,
        [](CCore* pcCore, ULONG32 ulType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC) {
          return new CRecordingCorvel(pcCore, ulType, ulID, strName, cMAC);
        });
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd();
  }
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    CCorvelDevice::sHooks() = m_sSavedHooks;
    vRegisterCorvelFamily();
  }

 public:
  CRecordingCorvel* pcAdd() {
    auto* pc = dynamic_cast<CRecordingCorvel*>(m_pcCore->pcCreateAndAddDevice(501, ""));
    EXPECT_TRUE(pc);
    if (pc) pc->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07));
    return pc;
  }
  void vDeviceFrame(ULONG32 ulID, const std::string& strPayload) {
    vDeliverDeviceFrame(*m_pcDevice, m_cPlatform, ulID, strPayload);
  }
  std::vector<ULONG32> cQueueIDs() { return cQueuedIDs(*m_pcDevice); }
  const CCommsMessage* pcQueued(size_t ulIndex) { return pcQueuedMessage(*m_pcDevice, ulIndex); }
  ULONG32 ulQueuedWord(size_t ulIndex, size_t ulOffset) { return ulQueuedPayloadWord(*m_pcDevice, ulIndex, ulOffset); }
  // Runs fn with the device's mutex held.
  template <class F>
  auto tLocked(F fn) {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    return fn(*m_pcDevice);
  }
  // The whole model as the system file keeps it.
  std::string strModel() { return strStoreOf(*m_pcDevice); }

  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CRecordingCorvel* m_pcDevice = nullptr;
  CCorvelDevice::SHooks m_sSavedHooks;
};

}  // namespace vantor_test
