// The firmware upload every device family shares: the image read in the
// family's block size, the start request, and the block exchange (100-102,
// then 108) that the unit's replies drive. Progress goes to the family's
// sheet on the main thread.
#include <functional>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/XPTrace.h"

namespace {
ULONG32 ulGet(const UCHAR* puc, ULONG32 ulOffset) { return ulXPGetULONG32(puc + ulOffset); }
}  // namespace

void CDevice::vQueueRequest(LONG32 lChannel, ULONG32 ulMessageID, const void* pPayload, ULONG32 ulLength,
                            ULONG32 ulTimeoutMs, bool bKeep, bool bExpectReply) {
  CCommsMessage* pcMessage = new CCommsMessage;
  pcMessage->vInit(lChannel, lChannel == COMMS_DEVICE_LEVEL_CHANNEL ? 0 : -1, ulMessageID, ulLength, pPayload,
                   bExpectReply);
  pcMessage->vSetTimeout(ulTimeoutMs);
  pcMessage->vSetKeep(bKeep);
  vAddCommsMessage(pcMessage);
}

void CDevice::vPostFirmwareProgress(ULONG32 ulProgress) {
  // The main thread finds the sheet that is up then (it may have closed).
  std::function<void(ULONG32)> fn = fnFirmwareProgress();
  if (fn) m_pcCore->vPostToMainThread([fn, ulProgress]() { fn(ulProgress); });
}

void CDevice::vStartFirmwareUpgrade(const std::wstring& strPath) {
  // The image is read before the mutex is taken: the link goes on meanwhile.
  const SDSPFirmwareLayout sLayout = sFirmwareLayout();
  CFirmwareUpgrade cImage;
  const bool bRead = cImage.bOpen(strPath, sLayout.ulBlockSize) && cImage.ulGetFileLength() > 0;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_strFirmwareFilePath = strPath;
  m_pcFirmwareUpgrade->vSwap(cImage);  // the old image is freed after the mutex
  if (!bRead) {
    // Nothing is sent (an empty image has nothing to send); the sheet ends.
    vFailFirmwareUpgrade();
    return;
  }
  m_bFirmwareUpgradeActive = true;
  const ULONG32 aulPayload[2] = {m_pcFirmwareUpgrade->ulGetFileLength(), 7};
  UCHAR auc[8];
  vXPPutULONG32(auc, aulPayload[0]);
  vXPPutULONG32(auc + 4, aulPayload[1]);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, START_FIRMWARE_LOAD, auc, sizeof(auc), m_pvExternalLink ? sLayout.ulStartExternalTimeoutMs : sLayout.ulStartTimeoutMs,
                false);
  vXPTrace("Sending firmware upgrade request\n");
}

void CDevice::vFirmwareUpgradeCutOff() { vPostFirmwareProgress(FIRMWARE_PROGRESS_FAILED); }

void CDevice::vFailFirmwareUpgrade() {
  vAbandonFirmwareUpgradeLocked();
  vPostFirmwareProgress(FIRMWARE_PROGRESS_FAILED);
}

void CDevice::vHandleFirmwareReply(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  // An upload that ended (done, failed or cancelled) takes no more replies.
  if (!m_bFirmwareUpgradeActive) return;
  auto vQueueBlockOrEnd = [this](bool bStart) {
    ULONG32 ulBlock = 0;
    const char* pch = m_pcFirmwareUpgrade->pchGetNextHostDataBlock(ulBlock);
    const ULONG32 ulNumber = m_pcFirmwareUpgrade->ulGetBlocksSent() - 1;
    if (pch && ulBlock > 0) {
      CCommsMessage* pcMessage = new CCommsMessage;
      pcMessage->vInit(COMMS_DEVICE_LEVEL_CHANNEL, static_cast<LONG32>(ulNumber), SEND_FIRMWARE_BLOCK, ulBlock, pch,
                       true);
      pcMessage->vSetTimeout(ulTimeout(sFirmwareLayout().ulExternalTimeoutMs));
      vAddCommsMessage(pcMessage);
      vXPTrace(bStart ? "Start firmware load - sending firmware block %d\n" : "Sending firmware block %d\n",
               static_cast<int>(ulNumber));
      const ULONG32 ulProgress = static_cast<ULONG32>(m_pcFirmwareUpgrade->fGetPercentComplete() * 100.0f);
      vPostFirmwareProgress(ulProgress);
      return;
    }
    if (bStart) {
      vFailFirmwareUpgrade();  // nothing to send
      return;
    }
    const ULONG32 ulZero = 0;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, END_FIRMWARE_LOAD, &ulZero, 4, ulTimeout(sFirmwareLayout().ulExternalTimeoutMs),
                  false);
    vXPTrace("Finishing firmware load...");
  };
  switch (ulMessageID) {
    case START_FIRMWARE_LOAD:
      if (ulLength < 4) return;
      if (ulGet(puc, 0) != 0) {
        vXPTrace("Received START_FIRMWARE_LOAD error code %d\n", static_cast<int>(ulGet(puc, 0)));
        vFailFirmwareUpgrade();
        return;
      }
      vQueueBlockOrEnd(true);
      break;
    case SEND_FIRMWARE_BLOCK:
      if (ulLength < 8) return;
      if (ulGet(puc, 0) != 0) {
        vXPTrace("Received SEND_FIRMWARE_BLOCK error code %d\n", static_cast<int>(ulGet(puc, 0)));
        vFailFirmwareUpgrade();
        return;
      }
      // Only the block last sent moves the upload on (a late duplicate does not).
      if (m_pcFirmwareUpgrade->ulGetBlocksSent() == 0 || ulGet(puc, 4) != m_pcFirmwareUpgrade->ulGetBlocksSent() - 1) {
        vXPTrace("SEND_FIRMWARE_BLOCK echo of block %u ignored: not the block last sent\n",
                 static_cast<unsigned>(ulGet(puc, 4)));
        return;
      }
      vQueueBlockOrEnd(false);
      break;
    case END_FIRMWARE_LOAD: {
      const ULONG32 ulZero = 0;
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, REBOOT_DEVICE, &ulZero, 4, m_ulInternalTimeoutMs, false, false);
      vXPTrace("Rebooting device...");
      m_bFirmwareUpgradeActive = false;
      vPostFirmwareProgress(10000);
      break;
    }
    case FIRMWARE_LOAD_ERROR:
      if (ulLength >= 4) vXPTrace("Firmware load error code %d\n", static_cast<int>(ulGet(puc, 0)));
      vFailFirmwareUpgrade();
      break;
    default:
      break;
  }
}

