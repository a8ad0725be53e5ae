// Arbitrary datagrams into a Brumo device's link: every device-level and
// channel frame the family parses (device information, meters, preset
// events, the preset table, headers, sections, calibration, AES and lock
// words, wall-panel events, whole-channel and single-object reports) is read
// within its payload, whatever the counts, lengths and indexes inside it say.
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "FamilyFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  // The edition's type, and one with selectable pairs and front-panel recall.
  return iParseFamilyDatagram<CBrumoDevice>(240, 301, pucData, ulSize);
}
