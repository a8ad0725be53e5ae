// Arbitrary datagrams into a Scarn device's link: every device-level and
// channel frame the family parses (firmware replies, device information,
// meters, the preset table, headers, sections, load progress, calibration,
// channel reports) is read within its payload, whatever the counts, lengths
// and numbers inside it say.
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "FamilyFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  // A two-output type and a four-output type of the other reference levels.
  return iParseFamilyDatagram<CScarnDevice>(203, 229, pucData, ulSize);
}
