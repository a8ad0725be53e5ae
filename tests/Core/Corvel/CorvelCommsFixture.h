#pragma once
// A system object on loopback with one simulated Corvel unit on 127.0.0.2
// (type 501 unless a test says otherwise), which binds its own free ports.
#include <mutex>
#include <string>

#include "Core/Comms/UnitOnlineFixture.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelSections.h"
#include "support/SimulatedCorvelUnit.h"

namespace vantor_test {

constexpr ULONG32 CORVEL_TYPE = 501;

class CCorvelCommsFixture : public TUnitOnlineFixture<CSimulatedCorvelUnit> {
 protected:
  void SetUp() override {
    vRegisterCorvelFamily();
    CCommsFixture::SetUp();
    vSetUpUnit(ulUnitType());
  }
  virtual ULONG32 ulUnitType() const { return CORVEL_TYPE; }
  CCorvelDevice* pcAddCorvel() { return pcAddBound<CCorvelDevice>(); }
  // What a unit stores of a block and its header, as bytes: the seven
  // sections and the header record.
  static std::string strStored(const CCorvelProcObjs& c, const CorvelDeviceMemoryInfo& h) {
    std::string str;
    for (ULONG32 ulSection = 0; ulSection < CORVEL_NUM_SECTIONS; ++ulSection) {
      UCHAR auc[1500] = {};
      str.append(reinterpret_cast<const char*>(auc), ulWriteCorvelSection(c, ulSection, auc, sizeof auc));
    }
    UCHAR auc[CORVEL_MEMORY_INFO_SIZE] = {};
    h.vWrite(auc);
    str.append(reinterpret_cast<const char*>(auc), sizeof auc);
    return str;
  }
};

}  // namespace vantor_test
