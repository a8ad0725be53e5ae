// A system object on loopback with one simulated Karvo unit on 127.0.0.2
// (type 201), which binds its own free ports.
#pragma once

#include "Core/Comms/UnitOnlineFixture.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "support/SimulatedKarvoUnit.h"

namespace vantor_test {

class CKarvoCommsFixture : public TUnitOnlineFixture<CSimulatedKarvoUnit> {
 protected:
  void SetUp() override {
    vRegisterKarvoFamily();
    CCommsFixture::SetUp();
    vSetUpUnit(201);
  }
  CKarvoDevice* pcAddKarvo() { return pcAddBound<CKarvoDevice>(); }
};

}  // namespace vantor_test
