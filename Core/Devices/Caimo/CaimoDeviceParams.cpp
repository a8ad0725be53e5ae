// The wall panel's parameters (device level, 0 to 48): what its panel and
// list controls read and change through the routing, the page additions and
// deletion, the gain limits, the time-outs, the lock dialogue and the PIN
// asked before the panel opens. Main thread; m_cMutex is taken around each
// model change and queueing and never held across a dialog or a panel call.
#include <algorithm>
#include <mutex>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/FamilyDialogs.h"
#include "Core/XPTrace.h"

namespace {

// Parameter numbers as they arrive in a CParamRef. vSetParameter turns away anything above P_LAST,
// so a new number beyond 48 needs that raised too. DEVICE_NAME_MAX is no parameter: it is the
// 50-byte name field less its NUL.
enum : ULONG32 {
  P_NAME = 0, P_FIRMWARE = 1, P_FLASH_ID = 2, P_ADD_PRESET_PAGE = 3, P_ADD_GAIN_PAGE = 4, P_ADD_ROUTING_PAGE = 5,
  P_DELETE_PAGE = 6, P_RENAME_PAGE = 7, P_PAGE_NAME = 8, P_SELECTED_PAGE = 9, P_PAGE_COUNT = 10, P_PAGE_ROW = 11,
  P_ADD_PRESET = 14, P_REMOVE_PRESET = 15, P_ADD_GAIN = 18, P_REMOVE_GAIN = 19, P_MAX_GAIN = 20, P_MIN_GAIN = 21,
  P_ADD_MUTE = 24, P_REMOVE_MUTE = 25, P_MUTE_STATE = 26, P_BITMAP = 27, P_SCREENSAVER = 28, P_DISPLAY_OFF = 29,
  P_LOCK = 30, P_PAGE_GAIN = 31, P_GAIN_STEP = 32, P_DISPLAY_PERCENT = 33, P_MIN_MUTES = 34,
  P_ADD_SOURCE_PAGE = 35, P_ADD_OUTPUT = 38, P_REMOVE_OUTPUT = 39, P_ADD_SOURCE = 42, P_REMOVE_SOURCE = 43,
  P_SELECTED_STATE = 44, P_ADD_STATE = 45, P_REMOVE_STATE = 46, P_STORE_PAGE = 47, P_STATE_NAME = 48,
  P_LAST = 48,
  DEVICE_NAME_MAX = 49,
};

// The low half of the lock word and of a dialogue answer; the bits above it are not part of the
// PIN.
constexpr ULONG32 PIN_MASK = 0xFFFF;

}  // namespace

// --- helpers ---

void CCaimoDevice::vRedrawPanel() {
  if (m_pcControlPanel) m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

// Call this with m_cMutex released. It is a std::mutex, which a thread must not lock twice, so a
// panel operation that came back into a locking method here could not go on. Without a panel
// nothing happens.
void CCaimoDevice::vPanelCall(void (CCaimoPanelBase::*pmOperation)()) {
  if (m_pcControlPanel) (m_pcControlPanel->*pmOperation)();
}

// Takes the mutex itself, while vSendPageUpdateMessage is called with it already held, here and
// elsewhere in these methods.
void CCaimoDevice::vStoreSelectedPage() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  vSendPageUpdateMessage(m_ulSelectedPage);
}

// Tries the edit on a copy and swaps that in only if its record still fits the unit's buffer, so a
// page that would grow past 1500 bytes stays as it was and the result is false. fnEdit runs under
// m_cMutex and must not call anything that locks it. Storing the page is left to the caller.
bool CCaimoDevice::bEditSelectedPage(const std::function<void(CCaimoItemData&)>& fnEdit) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CCaimoItemData* pcPage = pcSelectedPage();
  if (!pcPage) return false;
  CCaimoItemData* pcCopy = pcPage->pcClone();
  fnEdit(*pcCopy);
  if (ulCaimoPageRecordLength(*pcCopy) > CAIMO_PAGE_RECORD_MAX) {
    delete pcCopy;
    vXPTrace("Page %u is full\n", static_cast<unsigned>(m_ulSelectedPage));
    return false;
  }
  // The old object goes away here, so a page pointer taken before the edit is no longer valid and
  // has to be fetched again.
  delete pcPage;
  m_pcPageItems[m_ulSelectedPage] = pcCopy;
  // Newer than a page reply asked for before (its store follows).
  vNoteWrite(WRITE_PAGE, m_ulSelectedPage);
  return true;
}

void CCaimoDevice::vRename(const std::string& strText) {
  const std::string strName = strText.substr(0, DEVICE_NAME_MAX);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_strName = strName;
    // The zeroed buffer supplies the padding and the NUL. "Lobby" goes out as the length word 50,
    // five characters and 45 zeros; the cut to 49 bytes above keeps the copy inside the field.
    UCHAR auc[4 + CAIMO_DEVICE_NAME_SIZE] = {};
    vXPPutULONG32(auc, CAIMO_DEVICE_NAME_SIZE);
    std::copy(strName.begin(), strName.end(), auc + 4);
    vQueue(SET_DEVICE_NAME, auc, sizeof auc);
  }
  m_pcCore->vPostUIMessage(CORE_MSG_DEVICE_RENAMED, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_RACK, 0, 0);
  // The cast to CDevice* comes first so that the number holds the address of the CDevice part,
  // which can differ from this when a class has several bases.
  m_pcCore->vPostUIMessage(CORE_MSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(static_cast<CDevice*>(this)), 1);
}

void CCaimoDevice::vAddPage(ULONG32 ulKind) {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // Pages fill the slots from 0 without gaps, so the count is also the first free slot: with
    // three pages the new one goes into slot 3. With 40 there is none left.
    const ULONG32 n = ulGetNumPageItems();
    if (n >= CAIMO_MAX_NUM_PAGES) {
      vXPTrace("No room for a page beyond %u\n", static_cast<unsigned>(CAIMO_MAX_NUM_PAGES));
      return;
    }
    m_pcPageItems[n] = pcMakeCaimoItem(ulKind, pchCaimoDefaultPageName(ulKind));
    m_ulSelectedPage = n;
    // Stored with the addition, so no page reply comes between them.
    vSendPageUpdateMessage(n);
  }
  // Called after the block above has released the mutex.
  vPanelCall(&CCaimoPanelBase::vShowPage);
  vRedrawPanel();
}

void CCaimoDevice::vDeleteSelectedPage() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 s = m_ulSelectedPage, n = ulGetNumPageItems();
    if (s >= n) return;
    // One batch, in order: the clears must not overtake the stores that
    // refill their slots.
    std::vector<CCommsMessage*> cBatch;
    // Collects the clear request instead of queueing it, so it keeps its place ahead of the stores
    // added later.
    auto vClear = [&cBatch](ULONG32 ulPage) {
      UCHAR auc[4];
      vXPPutULONG32(auc, ulPage);
      cBatch.push_back(pcRequest(CLEAR_PRESET, auc, 4, true));
    };
    // With five pages and page 1 selected, pages 2 to 4 move to slots 1 to 3 and slot 4 becomes
    // null. The unit gets clears for 1 and 4, then stores for 1, 2 and 3.
    vDeletePage(s);
    vClear(s);
    for (ULONG32 j = s + 1; j < n; ++j) m_pcPageItems[j - 1] = m_pcPageItems[j];
    // The last pointer has been moved down one slot; leaving it here too would give two slots the
    // same page.
    m_pcPageItems[n - 1] = nullptr;
    // When the only page is deleted, its slot 0 has been cleared already.
    if (n > 1) vClear(n - 1);
    const ULONG32 ulLeft = n - 1;
    // Deleting the last page selects the one before it; with no page left the selection is 0.
    if (m_ulSelectedPage >= ulLeft) m_ulSelectedPage = ulLeft > 0 ? ulLeft - 1 : 0;
    // Each following page has a new index on the unit.
    for (ULONG32 j = m_ulSelectedPage; j < ulLeft; ++j) vSendPageUpdateMessage(j, &cBatch);
    // Queued while the mutex is still held, so the slots and the queued requests change together
    // for anyone who takes it.
    vAddCommsBatch(cBatch);
  }
  vPanelCall(&CCaimoPanelBase::vShowPage);
  vRedrawPanel();
}

void CCaimoDevice::vSetTimeout(ULONG32 ulOffset, ULONG32 ulSeconds) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // Out-of-range values are pulled in rather than refused: 0 becomes 1 and 500 becomes 120.
  m_cInfo.vSetWord(ulOffset, std::clamp<ULONG32>(ulSeconds, CAIMO_TIMEOUT_MIN, CAIMO_TIMEOUT_MAX));
  // The message carries both time-outs, the screensaver first, whichever of them was changed.
  UCHAR auc[8];
  vXPPutULONG32(auc, m_cInfo.ulScreensaverTimeout());
  vXPPutULONG32(auc + 4, m_cInfo.ulDisplayOffTimeout());
  vQueue(SET_DISPLAY_TIMEOUTS, auc, 8);
}

// A limit on or beyond the opposite one is ignored; otherwise it is held to the fixed range. An
// upper value of 2000 becomes 1500, or 0 when a target is a crosspoint, and a lower one of -5000
// becomes -3000. The limits are fixed words of the record, so its length needs no check.
void CCaimoDevice::vSetGainLimit(bool bUpper, LONG32 v) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CCaimoGainChangeItemData* pc = pcSelectedPageAs<CCaimoGainChangeItemData>();
  if (!pc) return;
  if (bUpper) {
    if (v <= pc->m_lMinGain) return;
    pc->m_lMaxGain = std::min(v, pc->bHasMatrixGain() ? CAIMO_MATRIX_MAX_GAIN_LIMIT : CAIMO_MAX_GAIN_LIMIT);
  } else {
    if (v >= pc->m_lMaxGain) return;
    pc->m_lMinGain = std::max(v, CAIMO_MIN_GAIN_LIMIT);
  }
  vSendPageUpdateMessage(m_ulSelectedPage);
}

// --- the PIN ---

bool CCaimoDevice::bAskPin(const char* pchPrompt, ULONG32 ulFlags, ULONG32& ulAnswer) {
  SPinDialogSetup s;
  s.strPrompt = pchPrompt;
  ulAnswer = pcGetFamilyDialogs()->ulRunPinDialog(s, &ulFlags);
  // ulAnswer is written in either case, but it is a PIN only when this returns true.
  return ulAnswer != PIN_DIALOG_CANCELLED;
}

void CCaimoDevice::vRunLockDialogue() {
  ULONG32 ulLockWord, ulFlags;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // Copied out so that the mutex is free while the dialogues run; the answers are compared with
    // this copy.
    ulLockWord = m_cInfo.ulLockWord();
    ulFlags = m_cInfo.ulPanelFlags();
  }
  ULONG32 ulAnswer = 0;
  if ((ulLockWord & PIN_MASK) != 0) {
    if (!bAskPin("Enter PIN to unlock device", 0, ulAnswer)) return;
    // The exclusive-or leaves the bits that differ, and the mask drops the high half, so option
    // bits in either word do not affect the match.
    if (((ulAnswer ^ ulLockWord) & PIN_MASK) == 0)
      vUnlockDevice();
    else
      m_pcCore->bMessageBox("Wrong PIN number", 0);
    return;
  }
  if (!bAskPin("Enter PIN to lock device", ulFlags, ulAnswer)) return;
  // A low half of 0 is how the lock word says unlocked, so such a PIN could not lock the unit.
  if ((ulAnswer & PIN_MASK) == 0) {
    m_pcCore->bMessageBox("Cannot lock device with a PIN of 0000", 0);
    return;
  }
  ULONG32 ulConfirm = 0;
  if (!bAskPin("Confirm PIN to lock device", ulFlags, ulConfirm)) return;
  if (ulConfirm != (ulAnswer & PIN_MASK)) {
    m_pcCore->bMessageBox("Confirmation PIN does not match", 0);
    return;
  }
  // The whole answer is handed over, high half included, not just the PIN.
  vLockDevice(ulAnswer);
}

void CCaimoDevice::vOpenControlPanel() {
  ULONG32 ulLockWord;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    ulLockWord = m_cInfo.ulLockWord();
  }
  // A low half of 0 means no PIN is set, and the panel opens without a question.
  if ((ulLockWord & PIN_MASK) != 0) {
    ULONG32 ulAnswer = 0;
    if (!bAskPin("Enter PIN to open control panel", 0, ulAnswer)) return;
    if (((ulAnswer ^ ulLockWord) & PIN_MASK) != 0) {
      m_pcCore->bMessageBox("Wrong PIN number", 0);
      return;
    }
  }
  if (m_pcControlPanel) m_pcCore->vShowControlPanel(m_pcControlPanel);
}

// --- the routing's three calls ---

bool CCaimoDevice::bParameterEnabled(CParamRef cParamRef) { return cParamRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL; }

CParam CCaimoDevice::cGetParameter(CParamRef r) {
  if (r.ulGetChannel() != DEVICE_LEVEL_CHANNEL) return CParam();
  // The answer for a parameter that has no value at present, such as a gain limit while another
  // kind of page is selected. It still carries its reference, unlike the one for a wrong channel.
  CParam cEmpty;
  *cEmpty.pcGetParamRef() = r;
  // Held until the return, since the values are read straight from the selected page and the
  // information record.
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const CCaimoGainChangeItemData* pcGain = pcSelectedPageAs<CCaimoGainChangeItemData>();
  switch (r.ulGetParameter()) {
    case P_NAME: return CParam(r, m_strName);
    case P_FIRMWARE: return CParam(r, 0, PARAM_BOOL);
    case P_SELECTED_PAGE: return CParam(r, m_ulSelectedPage, PARAM_MULTI);
    case P_PAGE_COUNT: return CParam(r, ulGetNumPageItems(), PARAM_MULTI);
    case P_PAGE_ROW: {
      // The index is the row of the page list; a row without a page reads as an empty name.
      const CCaimoItemData* pc = pcGetPage(r.ulGetIndex());
      return CParam(r, pc ? pc->m_strName : std::string());
    }
    case P_MAX_GAIN: return pcGain ? CParam::cMakeGain(r, pcGain->m_lMaxGain) : cEmpty;
    case P_MIN_GAIN: return pcGain ? CParam::cMakeGain(r, pcGain->m_lMinGain) : cEmpty;
    case P_MUTE_STATE: {
      const auto* pc = pcSelectedPageAs<CCaimoRoutingChangeItemData>();
      if (!pc || r.ulGetIndex() >= pc->m_cMutes.size()) return cEmpty;
      return CParam(r, pc->m_cMutes[r.ulGetIndex()].m_ulState, PARAM_BOOL);
    }
    case P_SCREENSAVER: return CParam(r, m_cInfo.ulScreensaverTimeout(), PARAM_RATIO);
    case P_DISPLAY_OFF: return CParam(r, m_cInfo.ulDisplayOffTimeout(), PARAM_RATIO);
    case P_PAGE_GAIN: return pcGain ? CParam::cMakeGain(r, pcGain->m_lPageGain) : cEmpty;
    case P_GAIN_STEP:
      // A stored step of 0 is reported as 10, while the page itself keeps the 0.
      return pcGain ? CParam(r, pcGain->m_lGainStep == 0 ? 10u : static_cast<ULONG32>(pcGain->m_lGainStep), PARAM_MULTI)
                    : cEmpty;
    case P_DISPLAY_PERCENT:
      return pcGain ? CParam(r, (pcGain->m_ulGainOptions & CAIMO_GAIN_DISPLAY_PERCENT) ? 1u : 0u, PARAM_BOOL) : cEmpty;
    case P_MIN_MUTES:
      return pcGain ? CParam(r, (pcGain->m_ulGainOptions & CAIMO_GAIN_MIN_VALUE_MUTES) ? 1u : 0u, PARAM_BOOL) : cEmpty;
    case P_SELECTED_STATE: return CParam(r, m_ulSelectedState, PARAM_MULTI);
    default: return cEmpty;
  }
}

void CCaimoDevice::vSetParameter(CParam* pcParam, bool /*bSend*/, bool /*bKeep*/) {
  const CParamRef& r = pcParam->cGetParamRef();
  if (r.ulGetChannel() != DEVICE_LEVEL_CHANNEL || r.ulGetParameter() > P_LAST) return;
  const ULONG32 p = r.ulGetParameter();
  // The panel's page editing, then the redraw and the page store.
  auto vEdit = [this](void (CCaimoPanelBase::*pm)()) {
    vPanelCall(pm);
    vRedrawPanel();
    vStoreSelectedPage();
  };
  // A change of the selected gain page's own fields, then its store.
  auto vGainPage = [this](const std::function<void(CCaimoGainChangeItemData&)>& fn) {
    // fn runs under the mutex and edits the page in place. That is enough for fields of fixed
    // size, which cannot make the record longer; a page of another kind is left alone and not
    // sent.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CCaimoGainChangeItemData* pc = pcSelectedPageAs<CCaimoGainChangeItemData>();
    if (!pc) return;
    fn(*pc);
    vSendPageUpdateMessage(m_ulSelectedPage);
  };
  switch (p) {
    case P_NAME: vRename(pcParam->strGetValue()); break;
    case P_FIRMWARE: {
      const std::wstring strPath = strNewestFirmwarePath();
      // Taken together with the path before the sheet runs, so the version noted afterwards
      // belongs to the file that was offered.
      const ULONG32 ulVersion = ulNewestFirmwareVersion();
      const ULONG32 ulResult = pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(this, strPath);
      // Only an upload that went through makes the unit that new.
      if (ulResult == 1) {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        m_cInfo.vSetWord(CaimoDeviceInfo::OFFSET_FIRMWARE, ulVersion);
      }
      vRedrawPanel();
      break;
    }
    case P_FLASH_ID: {
      // Passed as it lies in memory: four zero bytes are the same in either byte order.
      const ULONG32 ulZero = 0;
      std::lock_guard<std::mutex> cLock(m_cMutex);
      vQueue(FLASH_ID, &ulZero, 4);
      break;
    }
    case P_ADD_PRESET_PAGE: vAddPage(CAIMO_PRESET_RECALL_ITEM); break;
    case P_ADD_GAIN_PAGE: vAddPage(CAIMO_GAIN_CHANGE_ITEM); break;
    case P_ADD_ROUTING_PAGE: vAddPage(CAIMO_ROUTING_CHANGE_ITEM); break;
    case P_ADD_SOURCE_PAGE: vAddPage(CAIMO_SOURCE_SELECT_ITEM); break;
    case P_DELETE_PAGE: vDeleteSelectedPage(); break;
    // Only starts the rename on the panel; the new name arrives later as P_PAGE_NAME.
    case P_RENAME_PAGE: vPanelCall(&CCaimoPanelBase::vRenameCurrentPage); break;
    case P_PAGE_NAME: {
      // The page of the element word: the row the rename was opened on,
      // whatever row was selected before its end arrived.
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        CCaimoItemData* pc = pcGetPage(r.ulGetIndex());
        if (!pc) return;
        pc->m_strName = pcParam->strGetValue();
        vSendPageUpdateMessage(r.ulGetIndex());
      }
      vRedrawPanel();
      break;
    }
    case P_SELECTED_PAGE: {
      if (pcParam->ulGetValue() >= CAIMO_MAX_NUM_PAGES) return;  // no such slot
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        m_ulSelectedPage = pcParam->ulGetValue();
        // State numbers belong to one page, so the old one means nothing on the next.
        m_ulSelectedState = 0;
      }
      vPanelCall(&CCaimoPanelBase::vShowPage);
      vRedrawPanel();
      break;
    }
    case P_ADD_PRESET: vEdit(&CCaimoPanelBase::vAddCurrentlySelectedPresetToPage); break;
    case P_REMOVE_PRESET: vEdit(&CCaimoPanelBase::vRemoveCurrentlySelectedPresetFromPage); break;
    case P_ADD_GAIN: {
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // Checked before the panel is asked, so on another kind of page nothing is added, stored
        // or redrawn.
        if (!pcSelectedPageAs<CCaimoGainChangeItemData>()) return;
      }
      vPanelCall(&CCaimoPanelBase::vAddCurrentlySelectedGainToPage);
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // Fetched anew, because an edit through bEditSelectedPage replaces the page object.
        CCaimoGainChangeItemData* pc = pcSelectedPageAs<CCaimoGainChangeItemData>();
        // A new page allows up to 1000; once a crosspoint is among its targets that drops to 0. It
        // is done before the store in the same locked block, so the record sent has the lowered
        // limit.
        if (pc && pc->bHasMatrixGain() && pc->m_lMaxGain > 0) pc->m_lMaxGain = 0;
        vSendPageUpdateMessage(m_ulSelectedPage);
      }
      vRedrawPanel();
      break;
    }
    case P_REMOVE_GAIN: vEdit(&CCaimoPanelBase::vRemoveCurrentlySelectedGainFromPage); break;
    case P_MAX_GAIN: vSetGainLimit(true, pcParam->lGetValue()); break;
    case P_MIN_GAIN: vSetGainLimit(false, pcParam->lGetValue()); break;
    case P_ADD_MUTE: vEdit(&CCaimoPanelBase::vAddCurrentlySelectedMuteToPage); break;
    case P_REMOVE_MUTE: vEdit(&CCaimoPanelBase::vRemoveCurrentlySelectedMuteFromPage); break;
    case P_MUTE_STATE: {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      CCaimoRoutingChangeItemData* pc = pcSelectedPageAs<CCaimoRoutingChangeItemData>();
      if (!pc || r.ulGetIndex() >= pc->m_cMutes.size()) return;
      // The new state travels in the second channel word of the reference, not in the parameter's
      // value; the index picks the entry.
      pc->m_cMutes[r.ulGetIndex()].m_ulState = r.ulGetSubChannel();
      vSendPageUpdateMessage(m_ulSelectedPage);
      break;
    }
    case P_BITMAP:
      if (sHooks().fnUploadBitmap) sHooks().fnUploadBitmap(this);
      break;
    case P_SCREENSAVER: vSetTimeout(CaimoDeviceInfo::OFFSET_SCREENSAVER, pcParam->ulGetValue()); break;
    case P_DISPLAY_OFF: vSetTimeout(CaimoDeviceInfo::OFFSET_DISPLAY_OFF, pcParam->ulGetValue()); break;
    case P_LOCK: vRunLockDialogue(); break;
    case P_PAGE_GAIN: vGainPage([&](CCaimoGainChangeItemData& c) { c.m_lPageGain = pcParam->lGetValue(); }); break;
    case P_GAIN_STEP:
      vGainPage([&](CCaimoGainChangeItemData& c) { c.m_lGainStep = static_cast<LONG32>(pcParam->ulGetValue()); });
      break;
    case P_DISPLAY_PERCENT:
    case P_MIN_MUTES: {
      const ULONG32 ulBit = p == P_DISPLAY_PERCENT ? CAIMO_GAIN_DISPLAY_PERCENT : CAIMO_GAIN_MIN_VALUE_MUTES;
      vGainPage([&](CCaimoGainChangeItemData& c) {
        // Only the one bit changes: clearing CAIMO_GAIN_DISPLAY_PERCENT in 0x3 leaves 0x2.
        c.m_ulGainOptions = pcParam->ulGetValue() ? (c.m_ulGainOptions | ulBit) : (c.m_ulGainOptions & ~ulBit);
      });
      break;
    }
    // These numbers have no name above and change nothing here themselves; like P_STORE_PAGE they
    // redraw the panel and send the page.
    case 36:
    case 37:
    case 40:
    case 41:
    case P_STORE_PAGE:
      vRedrawPanel();
      vStoreSelectedPage();
      break;
    case P_ADD_OUTPUT: vEdit(&CCaimoPanelBase::vAddCurrentlySelectedOutputToSourceSelectPage); break;
    case P_REMOVE_OUTPUT: vEdit(&CCaimoPanelBase::vRemoveCurrentlySelectedOutputToSourceSelectPage); break;
    case P_ADD_SOURCE: vEdit(&CCaimoPanelBase::vAddSourceSelectPageSourceActive); break;
    case P_REMOVE_SOURCE: vEdit(&CCaimoPanelBase::vRemoveSourceSelectPageSourceActive); break;
    case P_ADD_STATE: vEdit(&CCaimoPanelBase::vAddSourceSelectPageState); break;
    case P_REMOVE_STATE: vEdit(&CCaimoPanelBase::vRemoveSourceSelectPageState); break;
    case P_SELECTED_STATE: {
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // Set in its own block so that the mutex is free again when vEdit calls the panel and then
        // stores the page.
        m_ulSelectedState = pcParam->ulGetValue();
      }
      vEdit(&CCaimoPanelBase::vRefreshSourceSelectLists);
      break;
    }
    case P_STATE_NAME: {
      // State [element] of the page the rename was opened on (the second
      // channel word holds that page + 1; 0 is the selected page).
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // A second channel word of 3 means page 2. The offset by one keeps 0 free for the selected
        // page, so page 0 is named by 1.
        const ULONG32 ulPage = r.ulGetSubChannel() == 0 ? m_ulSelectedPage : r.ulGetSubChannel() - 1;
        // Null when the slot holds no page or one of another kind, for instance because pages
        // moved up while the name was being typed.
        auto* pc = dynamic_cast<CCaimoSourceSelectItemData*>(pcGetPage(ulPage));
        if (!pc || r.ulGetIndex() >= pc->m_cStates.size()) return;
        pc->m_cStates[r.ulGetIndex()].m_strName = pcParam->strGetValue();
        vSendPageUpdateMessage(ulPage);
      }
      vPanelCall(&CCaimoPanelBase::vRefreshSourceSelectLists);
      vRedrawPanel();
      break;
    }
    default:
      break;
  }
}
