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
};

}  // namespace vantor_test
