// A system object on loopback with one simulated Karvo unit on 127.0.0.2
// (type 201), which binds its own free ports.
#pragma once

#include <memory>
#include <vector>

#include "Core/Comms/CommsFixture.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "support/SimulatedKarvoUnit.h"

namespace vantor_test {

class CKarvoCommsFixture : public CCommsFixture {
 protected:
  void SetUp() override {
    vRegisterKarvoFamily();
    CCommsFixture::SetUp();
    m_pcCore->vSetCommsSettings(cLoopbackSettings({"127.0.0.2"}));
    m_pcUnit = std::make_unique<CSimulatedKarvoUnit>("127.0.0.2", 0, 0, 201,
                                                     std::vector<UCHAR>{0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07});
    vUseUnitPorts(m_pcUnit->unit());
  }
  void TearDown() override {
    CCommsFixture::TearDown();
    m_pcUnit.reset();
  }
  // A device bound to the unit's address and MAC.
  CKarvoDevice* pcAddKarvo() {
    CDevice* pc = m_pcCore->pcCreateAndAddDevice(201, "127.0.0.2");
    EXPECT_TRUE(pc);
    if (pc) pc->vSetMACAddress(cMAC(0x07));
    return static_cast<CKarvoDevice*>(pc);
  }
  // Reads the device under its mutex.
  template <class F>
  auto tRead(CKarvoDevice* pc, F fn) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return fn(*pc);
  }
  void vGoOnline(ULONG32 ulSyncMode) {
    m_pcCore->cGetAppPrefsRef().m_ulGoOnlineDefault = ulSyncMode;
    m_pcCore->vSetOnline(true);
  }

  std::unique_ptr<CSimulatedKarvoUnit> m_pcUnit;
};

}  // namespace vantor_test
