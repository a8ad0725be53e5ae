// Arbitrary datagrams into a Karvo device's link: every device-level and
// channel frame the family parses is read within its payload, whatever the
// counts, lengths and indexes inside it say.
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "FamilyFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  // An eight-output and a six-output type.
  return iParseFamilyDatagram<CKarvoDevice>(201, 206, pucData, ulSize);
}
