/*
 * Gives a test a core over a recording platform, with a Scarn device whose parameter writes are
 * logged instead of applied. SetUp registers the recording class with the factory, so devices the
 * core creates are of that class, and the frame and queue helpers work on the one m_pcDevice
 * points to. The device hooks and the factory registration are shared by the whole process, so
 * TearDown puts both back after the core is gone. Logged writes and the message queue are guarded
 * by the device's own mutex.
 */
#pragma once
// A system object over the recording platform with one Scarn device (offline;
// type 223, four outputs, unless a test adds another). The device records the
// writes the routing makes into it.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "support/DeviceFrames.h"
#include "support/RecordTestHelpers.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

namespace vantor_test {

class CRecordingScarn : public CScarnDevice {
 public:
  using CScarnDevice::CScarnDevice;
  struct SWrite {
    CParam cParam;
    bool bSend;
    bool bUpdating;  // m_bUpdatingFromDevice during the write
  };
  // The base is not called, so a routed write leaves the model unchanged. The parameter is copied
  // because the log outlives the call.
  void vSetParameter(CParam* pcParam, bool bSend, bool) override {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cWrites.push_back({*pcParam, bSend, m_bUpdatingFromDevice});
  }
  std::vector<SWrite> m_cWrites;
};

// A panel that records what the device asks of it.
struct CScarnStubPanel : CDevicePanelBase {
  CXPString strGetPanelName() override { return CXPString("Stub Panel"); }
  void vRefreshFromDevice() override { ++m_ulRefreshes; }
  void vRecomputeFamilyGraphs(ULONG32) override { ++m_ulRecomputes; }
  ULONG32 m_ulRefreshes = 0;
  ULONG32 m_ulRecomputes = 0;
};

class CScarnDeviceFixture : public ::testing::Test {
 protected:
  // The hooks are saved before anything can change them. The recording class is registered after
  // the family's own registration, so that it is the one the factory uses for these types, and
  // both come before the first device is created.
  void SetUp() override {
    m_sSavedHooks = CScarnDevice::sHooks();
    vRegisterScarnFamily();
    ULONG32 ulCount = 0;
    const ULONG32* pulTypes = pulScarnDeviceTypes(ulCount);
    CDeviceFactory::cInstance().vRegisterFamily<CRecordingScarn>(pulTypes, ulCount, DEVICE_FAMILY_SCARN);
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd(223);
  }
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    CScarnDevice::sHooks() = m_sSavedHooks;
    vRegisterScarnFamily();
  }

 public:
  // Every device made here gets the same MAC address, so it cannot tell two of them apart. The
  // result is null if the factory built another class; the expectation alone does not stop the
  // test.
  CRecordingScarn* pcAdd(ULONG32 ulType) {
    auto* pc = dynamic_cast<CRecordingScarn*>(m_pcCore->pcCreateAndAddDevice(ulType, ""));
    EXPECT_TRUE(pc);
    if (pc) pc->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07));
    return pc;
  }
  // Makes the fixture's device one of ulType with a stub panel.
  CScarnStubPanel* pcUsePanelDevice(ULONG32 ulType) {
    // Set before the device is added, so the hook is in place when its panel is made; it stays
    // until TearDown. The device added by SetUp remains in the core.
    CScarnDevice::sHooks().fnMakePanel = [](CScarnDevice*, CCore*) -> CDevicePanelBase* {
      return new CScarnStubPanel;
    };
    m_pcDevice = pcAdd(ulType);
    m_cPlatform.ulDrain();
    return static_cast<CScarnStubPanel*>(m_pcDevice->pcGetControlPanel());
  }
  void vDeviceFrame(ULONG32 ulID, const std::string& strPayload) {
    vDeliverDeviceFrame(*m_pcDevice, m_cPlatform, ulID, strPayload);
  }
  std::vector<ULONG32> cQueueIDs() { return cQueuedIDs(*m_pcDevice); }
  const CCommsMessage* pcQueued(size_t ulIndex) { return pcQueuedMessage(*m_pcDevice, ulIndex); }
  ULONG32 ulQueuedWord(size_t ulIndex, size_t ulOffset) { return ulQueuedPayloadWord(*m_pcDevice, ulIndex, ulOffset); }
  void vClearQueue() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vClearMessageQueue();
  }
  // Runs fn under the device's mutex and returns its result by value. The mutex is not recursive,
  // so fn must not call anything that locks it again, such as vSetParameter or vClearQueue.
  template <class F>
  auto tLocked(F fn) {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    return fn(*m_pcDevice);
  }

  // Declared before the core, so it is destroyed after the core that holds its address.
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CRecordingScarn* m_pcDevice = nullptr;
  CScarnDevice::SHooks m_sSavedHooks;
};

inline std::string strWords(std::initializer_list<ULONG32> c) {
  std::string str;
  for (ULONG32 ul : c) str += strWord(ul);
  return str;
}

}  // namespace vantor_test
