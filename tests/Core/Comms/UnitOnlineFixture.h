// A system object on loopback with one simulated unit of any family on
// 127.0.0.2, which binds its own free ports: the unit type TUnit is made
// from (address, unit port, discovery port, type code, MAC address).
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "Core/Comms/CommsFixture.h"

namespace vantor_test {

template <class TUnit>
class TUnitOnlineFixture : public CCommsFixture {
 protected:
  static constexpr UCHAR UNIT_MAC_LAST = 0x07;
  // Call from SetUp, after CCommsFixture::SetUp and the family's registration.
  void vSetUpUnit(ULONG32 ulType) {
    m_ulUnitType = ulType;
    m_pcCore->vSetCommsSettings(cLoopbackSettings({"127.0.0.2"}));
    m_pcUnit = std::make_unique<TUnit>("127.0.0.2", 0, 0, ulType,
                                       std::vector<UCHAR>{0x00, 0x1B, 0x2C, 0x3D, 0x4E, UNIT_MAC_LAST});
    vUseUnitPorts(m_pcUnit->unit());
  }
  void TearDown() override {
    CCommsFixture::TearDown();
    m_pcUnit.reset();
  }
  // A device of the unit's type bound to its address and MAC.
  template <class TDevice>
  TDevice* pcAddBound() {
    CDevice* pc = m_pcCore->pcCreateAndAddDevice(m_ulUnitType, "127.0.0.2");
    EXPECT_TRUE(pc);
    if (pc) pc->vSetMACAddress(cMAC(UNIT_MAC_LAST));
    return static_cast<TDevice*>(pc);
  }
  // Reads the device under its mutex.
  template <class TDevice, class F>
  auto tRead(TDevice* pc, F fn) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return fn(*pc);
  }
  // Connected, and every request of the transfer answered, seen at one moment
  // under the mutex: a link lost meanwhile has emptied the queue.
  bool bSettled(CDevice* pc) {
    return tRead(pc, [](CDevice& d) {
      return d.bIsConnected() && !d.sGetPresetTransfer().bBusy && d.ulGetQueueLength() == 0 &&
             d.pcGetCurrentMessage() == nullptr;
    });
  }
  // A value written through the routing with the send flag, links applied.
  void vSetParameter(CParam c) {
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
  }
  void vGoOnline(ULONG32 ulSyncMode) {
    m_pcCore->cGetAppPrefsRef().m_ulGoOnlineDefault = ulSyncMode;
    m_pcCore->vSetOnline(true);
  }

  ULONG32 m_ulUnitType = 0;
  std::unique_ptr<TUnit> m_pcUnit;
};

}  // namespace vantor_test
