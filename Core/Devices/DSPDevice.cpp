// What the processor families share on top of the device link: the queue
// rule of a preset transfer and the requests with their time-outs.
#include "Core/CommsMessage.h"
#include "Core/Devices/Device.h"
#include "Core/XPArchive.h"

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

std::string CDSPDevice::strSaveFailed(EXPFileFailure e) { return std::string("Save Failed - ") + pchXPFileFailureText(e); }

bool CDSPDevice::bWriteFileImage(const std::wstring& strPath, const std::string& strImage) {
  CXPArchive cArchive(strPath, CXPArchive::store);
  cArchive.vWrite(strImage.data() + 4, static_cast<ULONG32>(strImage.size() - 4));
  if (!cArchive.bClose()) {
    vWarn(strSaveFailed(cArchive.eGetFileFailure()));
    return false;
  }
  return true;
}
