#pragma once
// One input of a family's frame target: its first byte picks one of the
// family's devices, the rest is one datagram into that device's link, read
// under its mutex; what the handlers queue in answer is dropped.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "Core/Devices/Device.h"

template <size_t N>
int iParseFamilyDatagram(CDevice* const (&apcDevices)[N], const uint8_t* pucData, size_t ulSize) {
  if (ulSize == 0) return 0;
  CDevice* pcDevice = apcDevices[pucData[0] % N];
  std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
  pcDevice->vParseDatagram(pucData + 1, ulSize - 1);
  pcDevice->vClearMessageQueue();
  return 0;
}
