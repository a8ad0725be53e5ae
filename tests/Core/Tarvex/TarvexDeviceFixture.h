#pragma once
// A system object over the recording platform with one Tarvex device in it
// (offline, bound to a fixed MAC address), and its send queue read back.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "support/DeviceFrames.h"
#include "support/RecordTestHelpers.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

namespace vantor_test {

class CTarvexDeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vRegisterTarvexFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd();
  }
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
  }

 public:
  CTarvexDevice* pcAdd() {
    auto* pc = dynamic_cast<CTarvexDevice*>(m_pcCore->pcCreateAndAddDevice(TARVEX_DEVICE_TYPE, ""));
    EXPECT_TRUE(pc);
    if (pc) pc->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07));
    return pc;
  }
  std::vector<ULONG32> cQueueIDs() { return cQueuedIDs(*m_pcDevice); }
  const CCommsMessage* pcQueued(size_t ulIndex) { return pcQueuedMessage(*m_pcDevice, ulIndex); }
  ULONG32 ulQueuedWord(size_t ulIndex, size_t ulOffset) { return ulQueuedPayloadWord(*m_pcDevice, ulIndex, ulOffset); }
  std::string strQueuedPayload(size_t ulIndex) {
    const CCommsMessage* pc = pcQueued(ulIndex);
    return std::string(reinterpret_cast<const char*>(pc->pchGetPayload()), pc->ulGetPayloadLength());
  }
  // Runs fn with the device's mutex held.
  template <class F>
  auto tLocked(F fn) {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    return fn(*m_pcDevice);
  }

  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CTarvexDevice* m_pcDevice = nullptr;
};

}  // namespace vantor_test
