#pragma once
// A system object on loopback with one simulated Brumo unit on 127.0.0.2
// (type 240), which binds its own free ports.
#include <mutex>

#include "Core/Comms/UnitOnlineFixture.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "support/SimulatedBrumoUnit.h"

namespace vantor_test {

constexpr ULONG32 BRUMO_TYPE = 240;

class CBrumoCommsFixture : public TUnitOnlineFixture<CSimulatedBrumoUnit> {
 protected:
  void SetUp() override {
    vRegisterBrumoFamily();
    CCommsFixture::SetUp();
    vSetUpUnit(BRUMO_TYPE);
  }
  CBrumoDevice* pcAddBrumo() { return pcAddBound<CBrumoDevice>(); }
  // Reads the device under its mutex.
  template <class F>
  auto tRead(CBrumoDevice* pc, F fn) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return fn(*pc);
  }
  // Connected, and every request of the pull answered, seen at one moment
  // under the mutex: a link lost meanwhile has emptied the queue.
  bool bSettled(CBrumoDevice* pc) {
    return tRead(pc, [](CBrumoDevice& d) {
             return d.bIsConnected() && !d.sGetPresetTransfer().bBusy && d.ulGetQueueLength() == 0 &&
                    d.pcGetCurrentMessage() == nullptr;
           });
  }
};

}  // namespace vantor_test
