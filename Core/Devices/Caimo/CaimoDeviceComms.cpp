// The wall panel's messages: the information record, the page status and
// page data replies, page stores, the bitmap upload in 256 blocks, the
// firmware upload and calibration words.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/XPImage.h"
#include "Core/XPTrace.h"

CCommsMessage* CCaimoDevice::pcRequest(ULONG32 ulMessageID, const void* pPayload, ULONG32 ulLength, bool bKeep,
                                       bool bExpectReply, ULONG32 ulTimeoutMs, LONG32 lSubIndex) {
  CCommsMessage* pcMessage = new CCommsMessage;
  pcMessage->vInit(COMMS_DEVICE_LEVEL_CHANNEL, lSubIndex, ulMessageID, ulLength, pPayload, bExpectReply);
  pcMessage->vSetTimeout(ulTimeoutMs);
  pcMessage->vSetKeep(bKeep);
  return pcMessage;
}

namespace {

// The unit slot a page store or clear writes, or CAIMO_NO_PAGE.
ULONG32 ulSlotWrittenBy(const CCommsMessage* pc) {
  const UCHAR* puc = pc->pchGetPayload();
  if (!puc) return CAIMO_NO_PAGE;
  if (pc->ulGetMessageID() == STORE_PRESET && pc->ulGetPayloadLength() >= 8) return ulXPGetULONG32(puc + 4);
  if (pc->ulGetMessageID() == CLEAR_PRESET && pc->ulGetPayloadLength() >= 4) return ulXPGetULONG32(puc);
  return CAIMO_NO_PAGE;
}

// True when the message tells the unit to write that kind (that page slot).
bool bWrites(const CCommsMessage* pc, CCaimoDevice::EWrite eWrite, ULONG32 ulSlot) {
  switch (eWrite) {
    case CCaimoDevice::WRITE_NAME: return pc->ulGetMessageID() == SET_DEVICE_NAME;
    case CCaimoDevice::WRITE_TIMEOUTS: return pc->ulGetMessageID() == SET_DISPLAY_TIMEOUTS;
    case CCaimoDevice::WRITE_LOCK: return pc->ulGetMessageID() == SET_LOCK_CODE;
    case CCaimoDevice::WRITE_PAGE: return ulSlotWrittenBy(pc) == ulSlot;
  }
  return false;
}

}  // namespace

// --- the newest write wins ---

void CCaimoDevice::vNoteWrite(EWrite eWrite, ULONG32 ulSlot) {
  vNoteLocalEdit(CParamRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, eWrite, 0, ulSlot, 0));
}

bool CCaimoDevice::bWrittenSince(EWrite eWrite, ULONG32 ulSlot, ULONG32 ulSequence) const {
  if (m_pcCurrentMessage && bWrites(m_pcCurrentMessage, eWrite, ulSlot)) return true;
  for (const CCommsMessage* pc : m_cCommsMessages)
    if (bWrites(pc, eWrite, ulSlot)) return true;
  return bEditSupersedes(CParamRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, eWrite, 0, ulSlot, 0), ulSequence);
}

void CCaimoDevice::vQueue(ULONG32 ulMessageID, const void* pPayload, ULONG32 ulLength, bool bKeep, bool bExpectReply,
                          ULONG32 ulTimeoutMs, LONG32 lSubIndex) {
  CCommsMessage* pc = pcRequest(ulMessageID, pPayload, ulLength, bKeep, bExpectReply, ulTimeoutMs, lSubIndex);
  for (EWrite e : {WRITE_NAME, WRITE_TIMEOUTS, WRITE_LOCK})
    if (bWrites(pc, e, 0)) vNoteWrite(e);
  vAddCommsMessage(pc);
}

void CCaimoDevice::vAddCommsBatch(const std::vector<CCommsMessage*>& cBatch) {
  // Page writes are kept (their slot is only in the payload), and each new
  // message goes behind the head, so two stores of one page queued apart
  // would reach the unit newest first. A write not yet sent is dropped when
  // a newer one to its slot comes: the slot ends as the newest left it.
  for (CCommsMessage* pc : cBatch) {
    const ULONG32 ulSlot = ulSlotWrittenBy(pc);
    if (ulSlot == CAIMO_NO_PAGE) continue;
    vNoteWrite(WRITE_PAGE, ulSlot);
    for (size_t i = 0; i < m_cCommsMessages.size();) {
      if (ulSlotWrittenBy(m_cCommsMessages[i]) == ulSlot) {
        delete m_cCommsMessages[i];
        m_cCommsMessages.erase(m_cCommsMessages.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  // Each message alone would go behind the head, which reverses a batch.
  size_t ulAt = m_cCommsMessages.empty() ? 0 : 1;
  for (CCommsMessage* pc : cBatch) {
    vRemoveRepeatsOf(pc);
    ulAt = std::min(ulAt, m_cCommsMessages.size());
    m_cCommsMessages.insert(m_cCommsMessages.begin() + static_cast<std::ptrdiff_t>(ulAt++), pc);
  }
  vWakeIdleLink();
}

void CCaimoDevice::vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  switch (ulMessageID) {
    case START_FIRMWARE_LOAD:
    case SEND_FIRMWARE_BLOCK:
    case END_FIRMWARE_LOAD:
    case FIRMWARE_LOAD_ERROR:
      vHandleFirmwareReply(ulMessageID, ulLength, puc);
      break;
    case GET_DEVICE_INFO:
      vHandleDeviceInfo(ulLength, puc);
      break;
    case GET_PRESET_STATUS:
      vHandlePageStatus(ulLength, puc);
      break;
    case GET_PRESET_DATA:
      vHandlePageData(ulLength, puc);
      break;
    case GET_CAL_INFO:
      if (ulLength < 12) {
        vXPTrace("Calibration reply of %u bytes ignored\n", static_cast<unsigned>(ulLength));
        break;
      }
      for (ULONG32 n = 0; n < 3; ++n) m_cCalInfo[n] = ulXPGetULONG32(puc + 4 * n);
      m_pcCore->vPostUIMessage(CORE_MSG_CAL_INFO_RECEIVED, 0, 0);
      break;
    case SET_CAL_INFO: {
      if (ulLength < 4) break;
      const ULONG32 ulResult = ulXPGetULONG32(puc);
      vXPTrace("SET_CAL_INFO retval = %d", static_cast<int>(ulResult));
      m_pcCore->vPostUIMessage(CORE_MSG_CAL_INFO_SET, ulResult);
      break;
    }
    case SEND_BITMAP_BLOCK:
      vHandleBitmapReply();
      break;
    default:
      break;  // item events (135) act on the processors, not on this model
  }
}

void CCaimoDevice::vHandleDeviceInfo(ULONG32 ulLength, const UCHAR* puc) {
  // Type code, record length (108), the record.
  if (ulLength < 8 + CAIMO_DEVICE_INFO_SIZE || ulXPGetULONG32(puc + 4) != CAIMO_DEVICE_INFO_SIZE) {
    vXPTrace("Device info reply of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  CaimoDeviceInfo cInfo;
  std::memcpy(cInfo.m_aucBytes, puc + 8, CAIMO_DEVICE_INFO_SIZE);
  // A name, lock word or time-out set here since the request is newer than
  // the record: the model keeps it, and the unit gets it by its own message.
  auto vKeep = [&](ULONG32 ulOffset, ULONG32 ulBytes) {
    std::memcpy(cInfo.m_aucBytes + ulOffset, m_cInfo.m_aucBytes + ulOffset, ulBytes);
  };
  const bool bRenamed = bWrittenSince(WRITE_NAME, 0, m_ulInfoRequestSequence);
  if (bRenamed) vKeep(CaimoDeviceInfo::OFFSET_NAME, CAIMO_DEVICE_NAME_SIZE);
  if (bWrittenSince(WRITE_LOCK, 0, m_ulInfoRequestSequence)) vKeep(CaimoDeviceInfo::OFFSET_LOCK, 4);
  if (bWrittenSince(WRITE_TIMEOUTS, 0, m_ulInfoRequestSequence)) vKeep(CaimoDeviceInfo::OFFSET_SCREENSAVER, 8);
  m_cInfo = cInfo;
  if (!bRenamed) vTakeUnitName(m_cInfo.strName());
  const ULONG32 v = m_cInfo.ulFirmwareVersion();
  vXPTrace("Got Eskel device info, firmware version %d.%d.%d.%d\n", static_cast<int>(v / 10000000),
           static_cast<int>((v % 10000000) / 100000), static_cast<int>((v % 100000) / 1000), static_cast<int>(v % 1000));
  m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_RACK, 0, 0);
  m_pcCore->vPostUIMessage(CORE_MSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(static_cast<CDevice*>(this)), 1);
}

// --- pages ---

void CCaimoDevice::vPostShowPage() {
  if (!m_pcControlPanel) return;
  CCore* pcCore = m_pcCore;
  pcCore->vPostToMainThread([pcCore, this]() {
    if (pcCore->bContainsDevice(this) && m_pcControlPanel) m_pcControlPanel->vShowPage();
  });
}

void CCaimoDevice::vHandlePageStatus(ULONG32 ulLength, const UCHAR* puc) {
  if (ulLength < 4) {
    vXPTrace("Page status reply of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  const LONG32 n = lXPGetLONG32(puc);
  auto vNoPages = [this]() {
    m_ulSelectedPage = CAIMO_NO_PAGE;
    vXPTrace("Eskel has %d pages\n", 0);
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  };
  if (n < 1) {
    vNoPages();
    return;
  }
  // Only the 40 slots that exist; a reply without a byte for each slot it
  // counts says nothing sure about any, and changes nothing.
  const ULONG32 ulSlots = std::min<ULONG32>(static_cast<ULONG32>(n), CAIMO_MAX_NUM_PAGES);
  if (ulLength - 4 < ulSlots) {
    vXPTrace("Page status reply of %u bytes for %u slots ignored\n", static_cast<unsigned>(ulLength),
             static_cast<unsigned>(ulSlots));
    return;
  }
  // The used slots are requested in order and take the first slots here:
  // the r-th used slot of the unit becomes page r, so a free slot between
  // used ones leaves no gap (the page reply then moves it on the unit too).
  // A free slot whose page was written here since the status request keeps
  // that page and its place: the unit gets it by its store.
  ULONG32 r = 0;
  bool bDeleted = false;
  auto bWritten = [this](ULONG32 j) { return bWrittenSince(WRITE_PAGE, j, m_ulStatusRequestSequence); };
  auto vDelete = [&](ULONG32 j) {
    if (!m_pcPageItems[j] || bWritten(j)) return;
    vDeletePage(j);
    bDeleted = true;
  };
  for (ULONG32& ul : m_aulPageForUnitSlot) ul = CAIMO_NO_PAGE;
  for (ULONG32 j = 0; j < ulSlots; ++j) {
    if (puc[4 + j] == 0) {
      vDelete(j);
      if (m_pcPageItems[j]) ++r;
      continue;
    }
    UCHAR auc[4];
    vXPPutULONG32(auc, j);
    m_aulPageRequestSequence[j] = ulGetEditSequence();
    vQueue(GET_PRESET_DATA, auc, 4, true);
    m_aulPageForUnitSlot[j] = r++;
  }
  m_ulUnitPages = r;
  // Named slots from r on hold pages the replies bring to lower slots.
  for (ULONG32 j = r; j < ulSlots; ++j) vDelete(j);
  vCompactPages();
  const ULONG32 ulSelected = m_ulSelectedPage;
  if (m_ulSelectedPage >= r) m_ulSelectedPage = r == 0 ? CAIMO_NO_PAGE : r - 1;
  if (r == 0) {
    vNoPages();
    return;
  }
  if (bDeleted || ulSelected != m_ulSelectedPage) {
    // The editor shows the selected page, not one that went.
    vPostShowPage();
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  }
}

void CCaimoDevice::vHandlePageData(ULONG32 ulLength, const UCHAR* puc) {
  if (ulLength < 4 + CAIMO_PAGE_RECORD_HEAD) {
    vXPTrace("Page reply of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  const ULONG32 ulUnitSlot = ulXPGetULONG32(puc);
  vXPTrace("Got Eskel page %d\n", static_cast<int>(ulUnitSlot));
  if (ulUnitSlot >= CAIMO_MAX_NUM_PAGES) return;
  // Only a page the last status reply asked for, and only once: a second
  // reply to a resent request, or one nobody asked for, changes nothing.
  const ULONG32 ulIndex = m_aulPageForUnitSlot[ulUnitSlot];
  if (ulIndex == CAIMO_NO_PAGE) {
    vXPTrace("Page %u not asked for, ignored\n", static_cast<unsigned>(ulUnitSlot));
    return;
  }
  if (ulIndex > ulGetNumPageItems()) {
    vXPTrace("Page %u would leave a gap, ignored\n", static_cast<unsigned>(ulUnitSlot));
    return;
  }
  bool bTaken = false;
  if (bWrittenSince(WRITE_PAGE, ulIndex, m_aulPageRequestSequence[ulUnitSlot])) {
    // The page written here since the request is newer; its store sets the unit.
    vXPTrace("Page %u written since its request, kept\n", static_cast<unsigned>(ulIndex));
    bTaken = true;
  } else if (CCaimoItemData* pcItem = pcParseCaimoPageRecord(puc + 4, ulLength - 4, m_pcPageItems[ulIndex])) {
    delete m_pcPageItems[ulIndex];
    m_pcPageItems[ulIndex] = pcItem;
    // The unit gets the page at its new slot.
    if (ulIndex != ulUnitSlot) vSendPageUpdateMessage(ulIndex);
    bTaken = true;
  }
  if (bTaken) {
    m_aulPageForUnitSlot[ulUnitSlot] = CAIMO_NO_PAGE;
    // The old slot is cleared only when no page of the unit's will be
    // stored there (stores and clears then need no order).
    if (ulIndex != ulUnitSlot && ulUnitSlot >= m_ulUnitPages) {
      UCHAR auc[4];
      vXPPutULONG32(auc, ulUnitSlot);
      vAddCommsBatch({pcRequest(CLEAR_PRESET, auc, 4, true)});
    }
  }
  if (m_pcControlPanel) {
    if (bTaken && ulIndex == m_ulSelectedPage) vPostShowPage();
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  }
}

void CCaimoDevice::vSendPageUpdateMessage(ULONG32 ulPageIndex, std::vector<CCommsMessage*>* pcBatch) {
  if (ulPageIndex >= ulGetNumPageItems()) return;
  std::string strRecord = strBuildCaimoPageRecord(*m_pcPageItems[ulPageIndex], ulPageIndex);
  if (strRecord.empty()) {
    vXPTrace("Page %u does not fit the unit's page buffer\n", static_cast<unsigned>(ulPageIndex));
    return;
  }
  strRecord.append(4, '\0');
  // Kept: stores of other pages carry their slot only in the payload.
  CCommsMessage* pc = pcRequest(STORE_PRESET, strRecord.data(), static_cast<ULONG32>(strRecord.size()), true);
  if (pcBatch)
    pcBatch->push_back(pc);
  else
    vAddCommsBatch({pc});
}

// --- bitmap ---

void CCaimoDevice::vSendBitmapBlock(ULONG32 ulBlock) {
  if (!m_piBitmapImage || ulBlock >= CAIMO_BITMAP_BLOCKS) return;
  UCHAR auc[4 + 4 * CAIMO_BITMAP_BLOCK_PIXELS];
  vXPPutULONG32(auc, ulBlock);
  // Row 127 - b/2 from the top is row b/2 from the bottom.
  const LONG32 y = static_cast<LONG32>(ulBlock / 2);
  const LONG32 x0 = static_cast<LONG32>(CAIMO_BITMAP_BLOCK_PIXELS * (ulBlock % 2));
  for (LONG32 x = 0; x < static_cast<LONG32>(CAIMO_BITMAP_BLOCK_PIXELS); ++x)
    vXPPutULONG32(auc + 4 + 4 * x, m_piBitmapImage->ulGetPixel(x0 + x, y));
  vQueue(SEND_BITMAP_BLOCK, auc, sizeof auc);
}

void CCaimoDevice::vHandleBitmapReply() {
  // A reply names no block, and a resent block is answered once for each
  // send that reached the unit: while replies to earlier blocks are owed, a
  // reply may be one of them. Only a reply the block under way is owed
  // completes it, so none is skipped. The sends of the block message this
  // reply took out of flight become known here.
  const ULONG32 ulSends = m_ulRepliedSends;
  // Replies owed to earlier blocks for longer than the link waits are lost.
  const CCommsClock::time_point tNow = CCommsClock::now();
  if (tNow - m_tBitmapReply > cReplyLifetime()) m_ulBitmapRepliesOwed = m_ulBitmapBlockRepliesOwed;
  m_tBitmapReply = tNow;
  m_ulBitmapRepliesOwed += ulSends;
  m_ulBitmapBlockRepliesOwed += ulSends;
  if (!m_piBitmapImage || m_ulBitmapBlock >= CAIMO_BITMAP_BLOCKS) {
    // An upload that ended moves on no more.
    m_ulBitmapRepliesOwed -= std::min<ULONG32>(m_ulBitmapRepliesOwed, 1);
    m_ulBitmapBlockRepliesOwed = 0;
    return;
  }
  if (m_ulBitmapRepliesOwed > m_ulBitmapBlockRepliesOwed) {
    // It may answer an earlier block: the block under way is sent again
    // when this reply took its message out of flight.
    --m_ulBitmapRepliesOwed;
    vXPTrace("Bitmap reply may answer an earlier block, block %d sent again\n", static_cast<int>(m_ulBitmapBlock));
    if (ulSends > 0) vSendBitmapBlock(m_ulBitmapBlock);
    return;
  }
  if (m_ulBitmapBlockRepliesOwed == 0) {
    vXPTrace("Bitmap reply owed to no block ignored\n");
    return;
  }
  --m_ulBitmapRepliesOwed;
  // What else the block is owed now counts as owed to an earlier block.
  m_ulBitmapBlockRepliesOwed = 0;
  ++m_ulBitmapBlock;
  if (m_ulBitmapBlock >= CAIMO_BITMAP_BLOCKS) {
    vXPTrace("Finished sending bitmap");
  } else {
    vXPTrace("Sending bitmap block %d\n", static_cast<int>(m_ulBitmapBlock));
    vSendBitmapBlock(m_ulBitmapBlock);
  }
  if (sHooks().fnBitmapProgress) vPostToLiveDevice(sHooks().fnBitmapProgress, m_ulBitmapBlock * 100 / CAIMO_BITMAP_BLOCKS);
}

bool CCaimoDevice::bStartBitmapUpload(CXPImage* piImage) {
  if (!piImage || piImage->GetWidth() != static_cast<LONG32>(CAIMO_BITMAP_SIZE) ||
      piImage->GetHeight() != static_cast<LONG32>(CAIMO_BITMAP_SIZE)) {
    delete piImage;
    return false;
  }
  CXPImage* piOld;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    piOld = m_piBitmapImage;
    m_piBitmapImage = piImage;
    m_ulBitmapBlock = 0;
    // A block of the last upload still in flight is not sent again; the
    // replies its sends are owed count as owed to an earlier block.
    m_ulBitmapBlockRepliesOwed = 0;
    if (m_pcCurrentMessage && m_pcCurrentMessage->ulGetMessageID() == SEND_BITMAP_BLOCK) {
      m_ulBitmapRepliesOwed += m_pcCurrentMessage->m_ulSends;
      delete m_pcCurrentMessage;
      m_pcCurrentMessage = nullptr;
    }
    vSendBitmapBlock(0);
  }
  delete piOld;
  return true;
}

// --- firmware ---

void CCaimoDevice::vPostToLiveDevice(const std::function<void(CCaimoDevice*, ULONG32)>& fn, ULONG32 ulValue) {
  if (!fn) return;
  CCore* pcCore = m_pcCore;
  pcCore->vPostToMainThread([pcCore, fn, this, ulValue]() {
    if (pcCore->bContainsDevice(this)) fn(this, ulValue);
  });
}

CDevice::SDSPFirmwareLayout CCaimoDevice::sFirmwareLayout() {
  SDSPFirmwareLayout s;
  s.ulStartExternalTimeoutMs = s.ulStartTimeoutMs;
  s.ulExternalTimeoutMs = m_ulInternalTimeoutMs;
  return s;
}

std::function<void(ULONG32)> CCaimoDevice::fnFirmwareProgress() {
  const std::function<void(CCaimoDevice*, ULONG32)> fn = sHooks().fnFirmwareProgress;
  if (!fn) return {};
  CCore* pcCore = m_pcCore;
  return [pcCore, fn, this](ULONG32 ulProgress) {
    if (pcCore->bContainsDevice(this)) fn(this, ulProgress);
  };
}
