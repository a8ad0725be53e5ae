#pragma once
// A family's frame target: two devices of the family (types A and B) outside
// any system, so that posted values are dropped as for a deleted device. The
// first byte of an input picks one, the rest is one datagram into that
// device's link, read under its mutex; what the handlers queue in answer is
// dropped.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/XPMACAddress.h"
#include "FuzzPlatform.h"

// The MAC address of both devices (wall-panel events name it).
inline CXPMACAddress cFuzzDeviceMAC() { return CXPMACAddress(1, 2, 3, 4, 5, 6); }

template <class TDevice>
int iParseFamilyDatagram(ULONG32 ulTypeA, ULONG32 ulTypeB, const uint8_t* pucData, size_t ulSize) {
  static CFuzzPlatform s_cPlatform;
  static CCore* s_pcCore = new CCore(&s_cPlatform);
  static CDevice* const s_apcDevices[2] = {new TDevice(s_pcCore, ulTypeA, 1, "Fuzz", cFuzzDeviceMAC()),
                                           new TDevice(s_pcCore, ulTypeB, 2, "Fuzz", cFuzzDeviceMAC())};
  if (ulSize == 0) return 0;
  CDevice* pcDevice = s_apcDevices[pucData[0] & 1];
  std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
  pcDevice->vParseDatagram(pucData + 1, ulSize - 1);
  pcDevice->vClearMessageQueue();
  return 0;
}
