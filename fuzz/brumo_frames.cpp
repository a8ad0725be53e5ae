// Arbitrary datagrams into a Brumo device's link: every device-level and
// channel frame the family parses (device information, meters, preset
// events, the preset table, headers, sections, calibration, AES and lock
// words, wall-panel events, whole-channel and single-object reports) is read
// within its payload, whatever the counts, lengths and indexes inside it say.
#include <cstddef>
#include <cstdint>

#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/XPMACAddress.h"
#include "FamilyFrames.h"
#include "FuzzPlatform.h"

namespace {
CFuzzPlatform g_cPlatform;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  static CCore* s_pcCore = new CCore(&g_cPlatform);
  // The edition's type and one with selectable pairs and front-panel recall;
  // the first byte picks one. The wall-panel events name this MAC address.
  // Neither device is in the system, so posted values are dropped as for a
  // deleted device.
  static CDevice* const s_apcDevices[2] = {
      new CBrumoDevice(s_pcCore, 240, 1, "Fuzz", CXPMACAddress(0, 0x1B, 0x2C, 0x3D, 0x4E, 0x07)),
      new CBrumoDevice(s_pcCore, 301, 2, "Fuzz", CXPMACAddress(0, 0x1B, 0x2C, 0x3D, 0x4E, 0x07))};
  return iParseFamilyDatagram(s_apcDevices, pucData, ulSize);
}
