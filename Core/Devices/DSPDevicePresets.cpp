// Preset-slot work shared by the processor families.
#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/Devices/DSPPresetSlots.h"
#include "Core/Devices/Device.h"

// puc must have room for DSP_STORE_PRESET_SIZE bytes. Only the preset name comes from the slot's
// header; channel names, link mask and routing mode come from the current one.
void vDSPStorePresetPayload(UCHAR* puc, ULONG32 ulSlot, const SDSPPresetHeader& sSlot,
                            const SDSPPresetHeader& sCurrent) {
  // Bytes that no field below covers go out as zero.
  std::memset(puc, 0, DSP_STORE_PRESET_SIZE);
  vXPPutULONG32(puc, ulSlot);
  // The length word counts what follows the two leading words, hence the 8 taken off.
  vXPPutULONG32(puc + 4, DSP_STORE_PRESET_SIZE - 8);
  std::memcpy(puc + 8, sSlot.ucPresetName, DSP_PRESET_NAME_SIZE);
  std::memcpy(puc + 72, sCurrent.ucChannelNames, sizeof(sCurrent.ucChannelNames));
  std::memcpy(puc + 216, sCurrent.ucLinkMask, sizeof(sCurrent.ucLinkMask));
  puc[228] = sCurrent.ucRoutingMode;
}

void CDSPDevice::vQueueStorePreset(ULONG32 ulSlot, const SDSPPresetHeader& sSlot, const SDSPPresetHeader& sCurrent) {
  UCHAR auc[DSP_STORE_PRESET_SIZE];
  vDSPStorePresetPayload(auc, ulSlot, sSlot, sCurrent);
  vQueueStorePreset(auc, sizeof(auc), 100);
}

// An external link overrides the caller's timeout: the 100 passed by the overload above becomes
// 2000.
void CDSPDevice::vQueueStorePreset(const UCHAR* pucPayload, ULONG32 ulLength, ULONG32 ulInternalTimeoutMs) {
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, STORE_PRESET, pucPayload, ulLength,
                m_pvExternalLink ? 2000 : ulInternalTimeoutMs, true);
}

void CDSPDevice::vQueueClearPreset(ULONG32 ulSlot, ULONG32 ulInternalTimeoutMs) {
  UCHAR auc[4];
  vXPPutULONG32(auc, ulSlot);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, CLEAR_PRESET, auc, sizeof(auc), m_pvExternalLink ? 2000 : ulInternalTimeoutMs,
                true);
}

// The defaults of Device.h are the shared file's counts.
static_assert(DSP_FILE_SLOTS == 100 && DSP_FILE_SAVED_SLOTS == 30);

// Any non-zero byte becomes 1, so a supplied 255 is stored as 1.
void CDSPDevice::vTakeUsedBytes(UCHAR* pucUsed, const UCHAR* pucSupplied, ULONG32 ulSlots) {
  for (ULONG32 n = 0; n < ulSlots; ++n) pucUsed[n] = pucSupplied[n] != 0 ? 1 : 0;
}

// ulSaved must not exceed ulSlots. Used bytes from ulSaved on are taken over, but nothing is sent
// or cleared for those slots.
void CDSPDevice::vCommitDSPLibrary(UCHAR* pucUsed, const UCHAR* pucFileUsed, ULONG32 ulRepliesPerSlot,
                                   const std::function<void(ULONG32)>& fnCommit, ULONG32 ulSlots,
                                   ULONG32 ulSaved) {
  vTakeUsedBytes(pucUsed, pucFileUsed, ulSlots);
  // Every slot the file marks used is sent, so each is counted: the
  // progress cannot reach 100 before the last reply.
  ULONG32 ulSent = 0;
  for (ULONG32 n = 0; n < ulSaved; ++n)
    if (pucUsed[n] != 0) ++ulSent;
  // Set before the first send, so that no reply is counted against an old total. Three used slots
  // at 4 replies each expect 12; with none used the total is 0, which reads as 100 percent.
  vStartLoadProgress(ulRepliesPerSlot * ulSent);
  for (ULONG32 n = 0; n < ulSaved; ++n) {
    // Runs for unused slots too, and before the send, so the slot's new contents are in place by
    // then.
    fnCommit(n);
    // vSendPreset counts slots from 1 and the clear request from 0: for n = 0 the calls are
    // vSendPreset(1) or vQueueClearPreset(0).
    if (pucUsed[n] != 0)
      vSendPreset(n + 1);
    else
      vQueueClearPreset(n);
  }
}

// Messages are queued in list order; a section that yields no message is skipped and the rest
// still go.
void CDSPDevice::vQueuePresetSections(ULONG32 ulPreset, std::initializer_list<ULONG32> cSections) {
  for (ULONG32 ulSection : cSections)
    if (CCommsMessage* pc = pcGetPresetSetMessage(ulPreset, ulSection)) vAddCommsMessage(pc);
}
