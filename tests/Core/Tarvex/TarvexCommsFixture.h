#pragma once
// A system object on loopback with one simulated Tarvex unit on 127.0.0.2,
// which binds its own free ports.
#include <mutex>
#include <string>

#include "Core/Comms/UnitOnlineFixture.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexSections.h"
#include "support/SimulatedTarvexUnit.h"

namespace vantor_test {

class CTarvexCommsFixture : public TUnitOnlineFixture<CSimulatedTarvexUnit> {
 protected:
  void SetUp() override {
    vRegisterTarvexFamily();
    CCommsFixture::SetUp();
    vSetUpUnit(TARVEX_DEVICE_TYPE);
  }
  CTarvexDevice* pcAddTarvex() { return pcAddBound<CTarvexDevice>(); }
  // What a unit stores of a block and its header, as bytes: the ten
  // sections and the header record.
  static std::string strStored(const CTarvexProcObjs& c, const TarvexDeviceMemoryInfo& h) {
    std::string str;
    for (ULONG32 ulSection = 0; ulSection < TARVEX_NUM_SECTIONS; ++ulSection) {
      UCHAR auc[1500] = {};
      str.append(reinterpret_cast<const char*>(auc), ulWriteTarvexSection(c, ulSection, auc, sizeof auc));
    }
    UCHAR auc[TARVEX_MEMORY_INFO_SIZE] = {};
    h.vWrite(auc);
    str.append(reinterpret_cast<const char*>(auc), sizeof auc);
    return str;
  }
};

}  // namespace vantor_test
