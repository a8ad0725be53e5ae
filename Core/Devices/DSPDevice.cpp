// What the processor families share on top of the device link: the queue
// rule of a preset transfer, the requests with their time-outs and the
// settings sequences of going online.
#include <algorithm>
#include <cstring>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/Devices/Device.h"
#include "Core/XPArchive.h"
#include "Core/XPTrace.h"

// Queues messages for a processor unit and runs the exchanges that bring the unit and the model
// kept here into agreement. Unless the rule is BEHIND_HEAD, a new message displaces its repeats;
// while a transfer is busy it is inserted near the head, so an edit does not wait behind the
// GET_PRESET_DATA requests, which go to the tail. vSynchroniseDSP clears that transfer state, then
// either pushes the settings or asks for the unit's. bTakePresetTable reads which slots are used,
// requests them and can raise the busy flag.
void CDSPDevice::vAddCommsMessage(CCommsMessage* pcMessage) {
  if (m_eQueueRule == EQueueRule::BEHIND_HEAD) {
    CDevice::vAddCommsMessage(pcMessage);
    return;
  }
  vNoteQueuedWrite(pcMessage);
  vRemoveRepeatsOf(pcMessage);
  if (m_sGetSetPresetInfo.bBusy && !m_cCommsMessages.empty() && !bIsTransferRequest(pcMessage))
    m_cCommsMessages.insert(
        m_cCommsMessages.begin() + static_cast<std::ptrdiff_t>(ulBehindHeadPosition(pcMessage)), pcMessage);
  else
    m_cCommsMessages.push_back(pcMessage);
  vWakeIdleLink();
}

bool CDSPDevice::bIsTransferRequest(const CCommsMessage* pcMessage) const {
  return pcMessage->lGetChannel() == COMMS_DEVICE_LEVEL_CHANNEL && pcMessage->ulGetMessageID() == GET_PRESET_DATA;
}

void CDSPDevice::vQueueDeviceNameMessage(ULONG32 ulTimeoutMs) {
  // The field keeps 49 characters and a NUL; the name kept here may be longer.
  UCHAR aucPayload[4 + DSP_DEVICE_NAME_SIZE] = {};
  // The payload is the field size followed by the whole zero-filled field, so its length does not
  // depend on the name.
  vXPPutLONG32(aucPayload, DSP_DEVICE_NAME_SIZE);
  vPutFixedName(aucPayload + 4, DSP_DEVICE_NAME_SIZE, m_strName);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_DEVICE_NAME, aucPayload, sizeof(aucPayload), ulTimeoutMs, false);
}

std::string CDSPDevice::strSaveFailed(EXPFileFailure e) { return std::string("Save Failed - ") + pchXPFileFailureText(e); }

bool CDSPDevice::bWriteFileImage(const std::wstring& strPath, const std::string& strImage) {
  // No image: it could not be made (a locked preset without a random salt).
  if (strImage.size() < 4) {
    vWarn(strSaveFailed(EXPFileFailure::failed));
    return false;
  }
  CXPArchive cArchive(strPath, CXPArchive::store);
  cArchive.vWrite(strImage.data() + 4, static_cast<ULONG32>(strImage.size() - 4));
  if (!cArchive.bClose()) {
    vWarn(strSaveFailed(cArchive.eGetFileFailure()));
    return false;
  }
  return true;
}

void CDSPDevice::vQueueChannelReports() {
  const ULONG32 ulZero = 0;
  for (ULONG32 c = 0; c < ulGetNumChannels(); ++c)
    vQueueRequest(static_cast<LONG32>(c), GET_DEVICE_INFO, &ulZero, 4, m_ulInternalTimeoutMs, false);
}

// Mode 1 pushes the settings kept here to the unit; any other mode, or a refused push, pulls the
// unit's settings instead. The layout decides whether the device information is requested before
// everything else or within each sequence.
void CDSPDevice::vSynchroniseDSP(ULONG32 ulMode, bool bPushRefused, const SDSPSyncLayout& s,
                                 std::function<void(const std::string&)> fnWarning) {
  // A link that dropped in the middle of a transfer leaves the flag behind.
  m_sGetSetPresetInfo = GetSetPresetInfo();
  const ULONG32 ulZero = 0;
  if (s.bDeviceInfoFirst) {
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_DEVICE_INFO, &ulZero, 4, m_ulInternalTimeoutMs, false);
    if (ulMode == 1 && !bPushRefused) {
      vSendPreset(0);
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, CURRENT_SETTINGS_SENT, &ulZero, 4,
                    ulTimeout(s.ulSettingsSentExternalTimeoutMs), false);
      // Preset numbers start at 1 and pucUsed at 0, so preset 3 is sent when pucUsed[2] is 1.
      // Number 0 was sent before the loop and has no entry in the table.
      for (ULONG32 n = 1; n <= s.ulSavedSlots; ++n)
        if (s.pucUsed[n - 1] == 1) s.fnPushSlot ? s.fnPushSlot(n) : vSendPreset(n);
      return;
    }
  }
  if (ulMode == 1) {
    if (!bPushRefused) {
      vSendDeviceName();
      vSendPreset(0);
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_DEVICE_INFO, &ulZero, 4, m_ulInternalTimeoutMs, false);
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, CURRENT_SETTINGS_SENT, &ulZero, 4,
                    ulTimeout(s.ulSettingsSentExternalTimeoutMs), false);
      for (ULONG32 n = 1; n <= s.ulSavedSlots; ++n)
        if (s.pucUsed[n - 1] == 1) s.fnPushSlot ? s.fnPushSlot(n) : vSendPreset(n);
      return;
    }
    // The warning is shown on the main thread, never under this mutex.
    CCore* pcCore = m_pcCore;
    // The closure carries the core pointer and the moved warning function, not this device, so it
    // does not depend on the device still existing when it runs.
    pcCore->vPostToMainThread([pcCore, fnWarning = std::move(fnWarning)]() {
      const std::string strText =
          "Cannot load locked settings into this firmware version. Getting settings from device instead";
      if (fnWarning)
        fnWarning(strText);
      else
        pcCore->bMessageBox(strText, 0);
    });
  }
  if (!s.bDeviceInfoFirst)
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_DEVICE_INFO, &ulZero, 4, m_ulInternalTimeoutMs, false);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_PRESET_INFO, &ulZero, 4, m_ulInternalTimeoutMs, false);
  if (s.fnPullCurrentSettings)
    s.fnPullCurrentSettings();
  else
    vQueueChannelReports();
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_PRESET_STATUS, &ulZero, 4, ulTimeout(s.ulPresetStatusExternalTimeoutMs),
                false);
}

// The payload is a slot count and then one byte per slot. A short payload or a count other than
// ulSlots returns false before pucUsed is touched.
bool CDSPDevice::bTakePresetTable(UCHAR* pucUsed, ULONG32 ulSlots, ULONG32 ulLength, const UCHAR* puc,
                                  ULONG32 ulExternalTimeoutMs, ULONG32 ulAskedSlots, bool bStartTransfer) {
  if (ulLength < 4 + ulSlots || ulXPGetULONG32(puc) != ulSlots) return false;
  vTakeUsedBytes(pucUsed, puc + 4, ulSlots);
  ULONG32 ulAsked = 0;
  // Used slots beyond ulAskedSlots are recorded but not requested. The request carries the number
  // counted from 1: a 1 in pucUsed[4] asks for preset 5.
  for (ULONG32 n = 0; n < ulSlots && n < ulAskedSlots; ++n) {
    if (pucUsed[n] != 1) continue;
    const ULONG32 ulPreset = n + 1;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_PRESET_INFO, &ulPreset, 4, ulTimeout(ulExternalTimeoutMs), true);
    ++ulAsked;
  }
  // The flag is raised only after the requests are queued. bIsTransferRequest does not cover
  // GET_PRESET_INFO, so with the flag already up vAddCommsMessage would insert such a message near
  // the head instead of appending it.
  if (ulAsked == 0 || !bStartTransfer) return true;
  m_sGetSetPresetInfo.bBusy = true;
  m_sGetSetPresetInfo.ulExpectedSections = ulAsked;
  m_sGetSetPresetInfo.ulReceivedSections = 0;
  return true;
}

bool CDSPDevice::bReadPresetEvent(const char* pchFamily, ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc,
                                  ULONG32 ulSlots, ULONG32 ulNameMax, SDSPPresetEvent& s) {
  // Offset of the name length: after slot and recall flags in STORE_PRESET, after the slot in
  // SET_PRESET_NAME. 0 means the event carries no name.
  const ULONG32 ulNameAt = ulMessageID == STORE_PRESET ? 8 : ulMessageID == SET_PRESET_NAME ? 4 : 0;
  const ULONG32 ulMinimum = ulNameAt ? ulNameAt + 4 : 4;
  // The length test stands before the slot is read, and slots count from 0 here. On refusal the
  // caller's record keeps its old content.
  if (!puc || ulLength < ulMinimum || ulXPGetULONG32(puc) >= ulSlots) {
    vXPTrace("%s: preset event %u ignored (%u bytes, slot %u)\n", pchFamily, static_cast<unsigned>(ulMessageID),
             static_cast<unsigned>(ulLength), static_cast<unsigned>(puc && ulLength >= 4 ? ulXPGetULONG32(puc) : 0));
    return false;
  }
  s = SDSPPresetEvent();
  s.ulSlot = ulXPGetULONG32(puc);
  if (ulMessageID == STORE_PRESET) s.ulRecallFlags = ulXPGetULONG32(puc + 4);
  if (ulNameAt) {
    s.pucName = puc + ulNameAt + 4;
    // The stated length is cut to what the payload holds and to the family's limit: a
    // SET_PRESET_NAME of 20 bytes stating 50, with a limit of 32, gives min(50, 12, 32) = 12.
    // pucName points into the payload and is valid only as long as that buffer.
    s.ulNameLength = std::min({ulXPGetULONG32(puc + ulNameAt), ulLength - (ulNameAt + 4), ulNameMax});
  }
  return true;
}

// Queues one request per section, in the order given, each holding slot and section as two words.
// These are the GET_PRESET_DATA messages that bIsTransferRequest recognises, which later edits may
// overtake during a transfer.
void CDSPDevice::vQueueSectionRequests(ULONG32 ulSlot, std::initializer_list<ULONG32> cSections,
                                       ULONG32 ulExternalTimeoutMs) {
  for (ULONG32 ulSection : cSections) {
    UCHAR auc[8];
    vXPPutULONG32(auc, ulSlot);
    vXPPutULONG32(auc + 4, ulSection);
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_PRESET_DATA, auc, 8, ulTimeout(ulExternalTimeoutMs), true);
  }
}

void CDSPDevice::vPostMeterList(std::vector<CParam> cLevels, bool bSysMon) {
  m_pcCore->vPostMeterLevels(m_ulDeviceID, std::move(cLevels), bSysMon);
}
