// Preset-slot work shared by the four-input processor families.
#include <cstdio>
#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPPresetSlots.h"
#include "Core/Devices/Device.h"

void vDSPStorePresetPayload(UCHAR* puc, ULONG32 ulSlot, const SDSPPresetHeader& sSlot,
                            const SDSPPresetHeader& sCurrent) {
  std::memset(puc, 0, DSP_STORE_PRESET_SIZE);
  vXPPutULONG32(puc, ulSlot);
  vXPPutULONG32(puc + 4, DSP_STORE_PRESET_SIZE - 8);
  std::memcpy(puc + 8, sSlot.ucPresetName, DSP_PRESET_NAME_SIZE);
  std::memcpy(puc + 72, sCurrent.ucChannelNames, sizeof(sCurrent.ucChannelNames));
  std::memcpy(puc + 216, sCurrent.ucLinkMask, sizeof(sCurrent.ucLinkMask));
  puc[228] = sCurrent.ucRoutingMode;
}

void vDSPStoreSlotHeader(SDSPPresetHeader& sSlot, const SDSPPresetHeader& sCurrent, ULONG32 ulRecallFlags) {
  UCHAR aucName[DSP_PRESET_NAME_SIZE];
  std::memcpy(aucName, sSlot.ucPresetName, sizeof(aucName));
  sSlot = sCurrent;
  std::memcpy(sSlot.ucPresetName, aucName, sizeof(aucName));
  sSlot.ulRecallFlags = ulRecallFlags;
}

void vDSPClearSlot(SDSPPresetHeader& sSlot, ULONG32 ulSlot, UCHAR& ucCurrentPreset) {
  char szName[DSP_PRESET_NAME_SIZE];
  std::snprintf(szName, sizeof(szName), "Preset %u", static_cast<unsigned>(ulSlot + 1));
  vPutFixedName(sSlot.ucPresetName, DSP_PRESET_NAME_SIZE, szName);
  sSlot.ulRecallFlags = 0;
  if ((ucCurrentPreset & 0x7F) == ulSlot + 1) ucCurrentPreset = 0;
}

void CDSPDevice::vQueueStorePreset(ULONG32 ulSlot, const SDSPPresetHeader& sSlot, const SDSPPresetHeader& sCurrent) {
  UCHAR auc[DSP_STORE_PRESET_SIZE];
  vDSPStorePresetPayload(auc, ulSlot, sSlot, sCurrent);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, STORE_PRESET, auc, sizeof(auc), m_pvExternalLink ? 2000 : 100, true);
}

void CDSPDevice::vQueueClearPreset(ULONG32 ulSlot) {
  UCHAR auc[4];
  vXPPutULONG32(auc, ulSlot);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, CLEAR_PRESET, auc, sizeof(auc), m_pvExternalLink ? 2000 : 100, true);
}
