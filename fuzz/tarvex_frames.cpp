// Arbitrary datagrams into a Tarvex device's link: every device-level and
// channel frame the family parses (device information, meters with and
// without the error count, preset events, the preset table, headers, slot
// and current-settings sections, calibration, input set-up and lock words,
// device options, the new-crossover notice, wall-panel events, the 392-byte
// channel blocks of the sixteen outputs and the single-object frames) is
// read within its payload, whatever the counts, lengths and indexes inside
// it say. The seeds are the frames of the device's frame tables
// (VANTOR_FUZZ_SEEDS=fuzz/corpus/tarvex_frames test_Tarvex).
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "FamilyFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  // One type; the second device is a second model to corrupt.
  return iParseFamilyDatagram<CTarvexDevice>(TARVEX_DEVICE_TYPE, TARVEX_DEVICE_TYPE, pucData, ulSize);
}
