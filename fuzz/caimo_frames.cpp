// Arbitrary datagrams into a wall panel's link: the information record, the
// page status and page replies, bitmap replies, calibration and firmware
// replies are read within their payload, whatever the counts, lengths and
// indexes inside them say, and the pages stay within their 40 slots.
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "FamilyFrames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  return iParseFamilyDatagram<CCaimoDevice>(401, 401, pucData, ulSize);
}
