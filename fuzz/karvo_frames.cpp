// Arbitrary datagrams into a Karvo device's link: every device-level and
// channel frame the family parses is read within its payload, whatever the
// counts, lengths and indexes inside it say.
#include <cstddef>
#include <cstdint>

#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPMACAddress.h"
#include "FamilyFrames.h"
#include "FuzzPlatform.h"

namespace {
CFuzzPlatform g_cPlatform;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  static CCore* s_pcCore = new CCore(&g_cPlatform);
  // An eight-output and a six-output type; the first byte picks one. Neither
  // is in the system, so posted values are dropped as for a deleted device.
  static CDevice* const s_apcDevices[2] = {
      new CKarvoDevice(s_pcCore, 201, 1, "Fuzz", CXPMACAddress(1, 2, 3, 4, 5, 6)),
      new CKarvoDevice(s_pcCore, 206, 2, "Fuzz", CXPMACAddress(1, 2, 3, 4, 5, 6))};
  return iParseFamilyDatagram(s_apcDevices, pucData, ulSize);
}
