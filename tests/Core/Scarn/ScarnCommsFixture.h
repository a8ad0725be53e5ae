#pragma once
// A Scarn device of type 226 (four outputs) and a simulated Scarn unit on
// loopback: the device bound to the unit, its settled state and what a unit
// or a device stores of a block, as bytes.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Core/Comms/UnitOnlineFixture.h"
#include "Core/Devices/DSPSections.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "support/SimulatedScarnUnit.h"

namespace vantor_test {

constexpr ULONG32 SCARN_TYPE = 226;

// What a unit stores of a block and its header, as bytes: both sections and the header.
inline std::string strStored(const CScarnProcObjs& c, const ScarnDeviceMemoryInfo& h) {
  std::string str;
  for (ULONG32 ulSection : {0u, 1u}) {
    UCHAR auc[DSP_SECTION_BUFFER_SIZE] = {};
    const ULONG32 n = ulWriteDSPSection([&](auto fn) { c.vWalkSection(ulSection, SCARN_NUM_INPUTS, fn); }, auc,
                                        sizeof auc);
    str.append(reinterpret_cast<const char*>(auc), n);
  }
  UCHAR auc[SCARN_MEMORY_INFO_SIZE] = {};
  h.vWrite(auc);
  return str.append(reinterpret_cast<const char*>(auc), sizeof auc);
}
constexpr size_t kSections = 488 + 1280;

class CScarnCommsFixture : public TUnitOnlineFixture<CSimulatedScarnUnit> {
 protected:
  void SetUp() override {
    vRegisterScarnFamily();
    CCommsFixture::SetUp();
    vSetUpUnit(SCARN_TYPE);
  }
  CScarnDevice* pcAdd() { return pcAddBound<CScarnDevice>(); }
};

}  // namespace vantor_test
