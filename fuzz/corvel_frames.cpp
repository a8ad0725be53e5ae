// Arbitrary datagrams into a Corvel device's link: every device-level and
// channel frame the family parses (device information, meters with and
// without the error count, preset events, the preset table, headers, slot
// and current-settings sections, calibration, input set-up and lock words,
// device options, wall-panel events, the 304- and 520-byte channel reports
// of all 16 channel slots and the single-object frames) is read within its
// payload, whatever the counts, lengths and indexes inside it say.
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "FamilyFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  // The eight-input matrix processor and a four-input type, whose outputs
  // are channels 8-15 all the same.
  return iParseFamilyDatagram<CCorvelDevice>(501, 511, pucData, ulSize);
}
