// The Scarn family's messages: the queue rule, the settings sections, push
// and pull, the device-level replies and the channel links.
#include <mutex>

#include "Core/CommsMessage.h"
#include "Core/Devices/Trelis/ScarnDevice.h"

CCommsMessage* CScarnDevice::pcGetPresetSetMessage(ULONG32 /*ulPreset*/, ULONG32 /*ulSection*/) { return nullptr; }

void CScarnDevice::vSendPreset(ULONG32 /*ulPreset*/) {}

void CScarnDevice::vSynchroniseSettings(ULONG32 /*ulMode*/) {}

void CScarnDevice::vHandleDeviceMessage(ULONG32 /*ulMessageID*/, ULONG32 /*ulLength*/, const UCHAR* /*puc*/) {}

void CScarnDevice::vSetLinks(const UCHAR aucLinks[SCARN_NUM_LINK_BYTES]) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  for (ULONG32 k = 0; k < SCARN_NUM_LINK_BYTES; ++k) m_sCurrentMemoryInfo.ucLinks[k] = aucLinks[k];
}

bool CScarnDevice::bChannelsLinked(ULONG32 /*ulChannelA*/, ULONG32 /*ulChannelB*/) const { return false; }

void CScarnDevice::vCopyChannelSettings(ULONG32 /*ulFrom*/, ULONG32 /*ulTo*/) {}

void CScarnDevice::vSendFlashID() {}

std::function<void(ULONG32)> CScarnDevice::fnFirmwareProgress() { return {}; }
