// The wall panel's messages: the information record, the page status and
// page data replies, page stores, the bitmap upload in 256 blocks, the
// firmware upload, calibration words and the gain block the processors send.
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

}  // namespace

void CCaimoDevice::vAddCommsBatch(const std::vector<CCommsMessage*>& cBatch) {
  // Page writes are kept (their slot is only in the payload), and each new
  // message goes behind the head, so two stores of one page queued apart
  // would reach the unit newest first. A write not yet sent is dropped when
  // a newer one to its slot comes: the slot ends as the newest left it.
  for (CCommsMessage* pc : cBatch) {
    const ULONG32 ulSlot = ulSlotWrittenBy(pc);
    if (ulSlot == CAIMO_NO_PAGE) continue;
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
    case GET_DEVICE_INFO: {
      // Type code, record length (108), the record.
      if (ulLength < 8 + CAIMO_DEVICE_INFO_SIZE || ulXPGetULONG32(puc + 4) != CAIMO_DEVICE_INFO_SIZE) {
        vXPTrace("Device info reply of %u bytes ignored\n", static_cast<unsigned>(ulLength));
        break;
      }
      std::memcpy(m_cInfo.m_aucBytes, puc + 8, CAIMO_DEVICE_INFO_SIZE);
      m_strName = m_cInfo.strName();
      const ULONG32 v = m_cInfo.ulFirmwareVersion();
      vXPTrace("Got Eskel device info, firmware version %d.%d.%d.%d\n", static_cast<int>(v / 10000000),
               static_cast<int>((v % 10000000) / 100000), static_cast<int>((v % 100000) / 1000),
               static_cast<int>(v % 1000));
      m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_RACK, 0, 0);
      m_pcCore->vPostUIMessage(CORE_MSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(static_cast<CDevice*>(this)),
                               1);
      break;
    }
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
    case SEND_BITMAP_BLOCK: {
      // Only an upload under way moves on (a late reply after the last does
      // not). A resent block is answered twice, and the reply names no block:
      // one that comes while the next block still waits unsent answers the
      // block before again. Moving on would queue the block after in the
      // waiting one's place (same header), and that one would never be sent.
      if (!m_piBitmapImage || m_ulBitmapBlock >= CAIMO_BITMAP_BLOCKS) break;
      if (std::any_of(m_cCommsMessages.begin(), m_cCommsMessages.end(),
                      [](const CCommsMessage* pc) { return pc->ulGetMessageID() == SEND_BITMAP_BLOCK; })) {
        vXPTrace("Bitmap block %d not sent yet: a second reply ignored\n", static_cast<int>(m_ulBitmapBlock));
        break;
      }
      ++m_ulBitmapBlock;
      if (m_ulBitmapBlock >= CAIMO_BITMAP_BLOCKS) {
        vXPTrace("Finished sending bitmap");
      } else {
        vXPTrace("Sending bitmap block %d\n", static_cast<int>(m_ulBitmapBlock));
        vSendBitmapBlock(m_ulBitmapBlock);
      }
      if (sHooks().fnBitmapProgress) vPostToLiveDevice(sHooks().fnBitmapProgress, m_ulBitmapBlock * 100 / CAIMO_BITMAP_BLOCKS);
      break;
    }
    default:
      break;  // item events (135) act on the processors, not on this model
  }
}

// --- pages ---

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
  // Only the 40 slots that exist, and only the bytes that came.
  const ULONG32 ulSlots = std::min<ULONG32>({static_cast<ULONG32>(n), CAIMO_MAX_NUM_PAGES, ulLength - 4});
  // The used slots are requested in order and take the first slots here:
  // the r-th used slot of the unit becomes page r, so a free slot between
  // used ones leaves no gap (the page reply then moves it on the unit too).
  ULONG32 r = 0;
  for (ULONG32& ul : m_aulPageForUnitSlot) ul = CAIMO_NO_PAGE;
  for (ULONG32 j = 0; j < ulSlots; ++j) {
    if (puc[4 + j] == 0) {
      vDeletePage(j);
      continue;
    }
    UCHAR auc[4];
    vXPPutULONG32(auc, j);
    vQueue(GET_PRESET_DATA, auc, 4, true);
    m_aulPageForUnitSlot[j] = r++;
  }
  m_ulUnitPages = r;
  // The unit holds r pages: none beyond them stays, and the rest close up.
  for (ULONG32 j = r; j < CAIMO_MAX_NUM_PAGES; ++j) vDeletePage(j);
  vCompactPages();
  if (m_ulSelectedPage < r) return;
  m_ulSelectedPage = r == 0 ? CAIMO_NO_PAGE : r - 1;
  if (r == 0) vNoPages();
}

void CCaimoDevice::vHandlePageData(ULONG32 ulLength, const UCHAR* puc) {
  if (ulLength < 4 + CAIMO_PAGE_RECORD_HEAD) {
    vXPTrace("Page reply of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  const ULONG32 ulUnitSlot = ulXPGetULONG32(puc);
  vXPTrace("Got Eskel page %d\n", static_cast<int>(ulUnitSlot));
  if (ulUnitSlot >= CAIMO_MAX_NUM_PAGES) return;
  // A page the status reply asked for goes where it placed it; another one
  // only where it leaves no gap.
  ULONG32 ulIndex = m_aulPageForUnitSlot[ulUnitSlot];
  if (ulIndex == CAIMO_NO_PAGE) ulIndex = ulUnitSlot;
  if (ulIndex > ulGetNumPageItems()) {
    vXPTrace("Page %u would leave a gap, ignored\n", static_cast<unsigned>(ulUnitSlot));
    return;
  }
  CCaimoItemData* pcItem = pcParseCaimoPageRecord(puc + 4, ulLength - 4);
  if (!pcItem) return;
  delete m_pcPageItems[ulIndex];
  m_pcPageItems[ulIndex] = pcItem;
  if (ulIndex != ulUnitSlot) {
    // The unit gets the page at its new slot; the old one is cleared only
    // when no page of the unit's will be stored there (stores and clears
    // then need no order).
    vSendPageUpdateMessage(ulIndex);
    if (ulUnitSlot >= m_ulUnitPages) {
      UCHAR auc[4];
      vXPPutULONG32(auc, ulUnitSlot);
      vAddCommsBatch({pcRequest(CLEAR_PRESET, auc, 4, true)});
    }
    m_aulPageForUnitSlot[ulUnitSlot] = CAIMO_NO_PAGE;
  }
  if (m_pcControlPanel) {
    if (ulIndex == m_ulSelectedPage) {
      // The device (and its panel) may have left the system by then.
      CCore* pcCore = m_pcCore;
      pcCore->vPostToMainThread([pcCore, this]() {
        if (pcCore->bContainsDevice(this) && m_pcControlPanel) m_pcControlPanel->vShowPage();
      });
    }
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
    vSendBitmapBlock(0);
  }
  delete piOld;
  return true;
}

// --- gains from the processors ---

void CCaimoDevice::vSendControlPanelGains(ULONG32 ulLength, const void* pData) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  vQueue(CONTROL_PANEL_GET_GAINS, pData, ulLength, false, false);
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
