// What the processor families share on top of the device link: the queue
// rule of a preset transfer and the requests with their time-outs.
#include "Core/CommsMessage.h"
#include "Core/Devices/Device.h"

void CDSPDevice::vAddCommsMessage(CCommsMessage* pcMessage) {
  if (m_eQueueRule == EQueueRule::BEHIND_HEAD) {
    CDevice::vAddCommsMessage(pcMessage);
    return;
  }
  vRemoveRepeatsOf(pcMessage);
  if (m_sGetSetPresetInfo.bBusy && !m_cCommsMessages.empty() && !bIsTransferRequest(pcMessage))
    m_cCommsMessages.insert(m_cCommsMessages.begin() + 1, pcMessage);
  else
    m_cCommsMessages.push_back(pcMessage);
  vWakeIdleLink();
}

bool CDSPDevice::bIsTransferRequest(const CCommsMessage* pcMessage) const {
  return pcMessage->lGetChannel() == COMMS_DEVICE_LEVEL_CHANNEL && pcMessage->ulGetMessageID() == GET_PRESET_DATA;
}

void CDSPDevice::vQueueRequest(LONG32 lChannel, ULONG32 ulMessageID, const void* pPayload, ULONG32 ulLength,
                               ULONG32 ulTimeoutMs, bool bKeep, bool bExpectReply) {
  CCommsMessage* pcMessage = new CCommsMessage;
  pcMessage->vInit(lChannel, lChannel == COMMS_DEVICE_LEVEL_CHANNEL ? 0 : -1, ulMessageID, ulLength, pPayload,
                   bExpectReply);
  pcMessage->vSetTimeout(ulTimeoutMs);
  pcMessage->vSetKeep(bKeep);
  vAddCommsMessage(pcMessage);
}
