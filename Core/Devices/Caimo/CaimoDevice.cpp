// The Caimo model: registration, construction, the 40 page slots, the
// system-file record, the lock and the synchronisation after connecting.
#include "Core/Devices/Caimo/CaimoDevice.h"

#include <mutex>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/XPArchive.h"
#include "Core/XPImage.h"
#include "Core/XPTrace.h"

// Counts living devices for the shared warning icon, which the destructor of the last one frees.
ULONG32 CCaimoDevice::s_ulInstanceCount = 0;
CXPImage* CCaimoDevice::s_piWarningIcon = nullptr;

namespace {
enum : ULONG32 { CAIMO_RECORD_VERSION = 1 };
}  // namespace

void vRegisterCaimoFamily() {
  const ULONG32 aulTypes[] = {CAIMO_DEVICE_TYPE};
  CDeviceFactory::cInstance().vRegisterFamily<CCaimoDevice>(aulTypes, 1, DEVICE_FAMILY_CAIMO);
}

// Built on first call, so a panel maker can be installed whatever the order of static
// initialisation. The reference lets the caller change the one shared set.
CCaimoDevice::SHooks& CCaimoDevice::sHooks() {
  static SHooks s;
  return s;
}

CCaimoDevice::CCaimoDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                           const CXPMACAddress& cMACAddress)
    : CDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {
  // The logo and the warning icon are loaded by the drawing, on first use;
  // the count tells it when the shared icon can go.
  for (ULONG32& ul : m_aulPageForUnitSlot) ul = CAIMO_NO_PAGE;
  ++s_ulInstanceCount;
  // Comes last, so the maker receives a device whose slot map is filled. A maker installed later
  // does not reach this device, which then runs without a panel; hence the null tests before each
  // use.
  if (sHooks().fnMakePanel) m_pcControlPanel = sHooks().fnMakePanel(this, pcCore);
}

CCaimoDevice::~CCaimoDevice() {
  delete m_piBitmapImage;
  // Empties the slots as well as freeing the pages, so the panel, deleted later, finds no dangling
  // page pointers.
  vClearPages();
  delete m_piLogoImage;
  delete m_pcControlPanel;
  if (--s_ulInstanceCount == 0) {
    delete s_piWarningIcon;
    s_piWarningIcon = nullptr;
  }
}

// --- pages ---

ULONG32 CCaimoDevice::ulGetNumPageItems() const {
  // Counts filled slots wherever they are, and takes no lock because vXPSerialise calls it with
  // the mutex held.
  ULONG32 n = 0;
  for (CCaimoItemData* pc : m_pcPageItems)
    if (pc) ++n;
  return n;
}

// Leaves a gap that vCompactPages can close. An index past the slots is ignored, and an empty slot
// does no harm.
void CCaimoDevice::vDeletePage(ULONG32 ulIndex) {
  if (ulIndex >= CAIMO_MAX_NUM_PAGES) return;
  delete m_pcPageItems[ulIndex];
  m_pcPageItems[ulIndex] = nullptr;
}

void CCaimoDevice::vClearPages() {
  for (ULONG32 n = 0; n < CAIMO_MAX_NUM_PAGES; ++n) vDeletePage(n);
}

void CCaimoDevice::vCompactPages() {
  // Packs the pages to the front in their order: A, empty, B becomes A, B, empty. A slot is
  // cleared before the store because both may be the same slot, as for A here.
  ULONG32 ulTo = 0;
  for (ULONG32 n = 0; n < CAIMO_MAX_NUM_PAGES; ++n) {
    CCaimoItemData* pc = m_pcPageItems[n];
    m_pcPageItems[n] = nullptr;
    if (pc) m_pcPageItems[ulTo++] = pc;
  }
}

// --- small slots ---

bool CCaimoDevice::bIsLocked() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return bIsLockedLocked();
}

ULONG32 CCaimoDevice::ulGetFirmwareVersion() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_cInfo.ulFirmwareVersion();
}

ULONG32 CCaimoDevice::ulNewestFirmwareVersion() const {
  return m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_PELLIN).ulVersion;
}

std::wstring CCaimoDevice::strNewestFirmwarePath() const {
  return m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_PELLIN).strPath;
}

bool CCaimoDevice::bFirmwareUpdateAvailable() {
  // Takes the mutex inside, so callers must not hold it. A version of 0 never counts as outdated;
  // otherwise 5 against a newest of 7 gives true, and 7 against 7 false.
  const ULONG32 ulVersion = ulGetFirmwareVersion();
  return m_ulDeviceType == CAIMO_DEVICE_TYPE && ulVersion != 0 && ulVersion < ulNewestFirmwareVersion();
}

// --- system-file record ---

void CCaimoDevice::vXPSerialise(CXPArchive* pcArchive) {
  CDevice::vXPSerialise(pcArchive);
  if (pcArchive->bFailed()) return;
  if (pcArchive->bIsStoring()) {
    // The communications thread replaces pages and the record meanwhile.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    *pcArchive << static_cast<ULONG32>(CAIMO_RECORD_VERSION);
    m_cInfo.vXPSerialise(pcArchive);
    const ULONG32 ulPages = ulGetNumPageItems();
    *pcArchive << ulPages;
    // Reads slots 0 to ulPages - 1, which relies on the pages being packed: with a gap, the count
    // would fall short of the last page and the loop would meet a null slot.
    for (ULONG32 n = 0; n < ulPages; ++n) {
      *pcArchive << m_pcPageItems[n]->ulGetItemType();
      m_pcPageItems[n]->vXPSerialise(pcArchive);
    }
    return;
  }
  if (!bXPLoadVersion(pcArchive, CAIMO_RECORD_VERSION)) return;
  // Record and pages are read into locals first, so a file that fails here leaves the device's own
  // ones as they were.
  CaimoDeviceInfo cInfo;
  cInfo.vXPSerialise(pcArchive);
  ULONG32 ulPages = 0;
  *pcArchive >> ulPages;
  if (pcArchive->bFailed()) return;
  // More pages than slots, or a kind that cannot be read past, refuses the
  // whole file: nothing after them could be trusted.
  if (ulPages > CAIMO_MAX_NUM_PAGES) {
    pcArchive->vSetFailed();
    return;
  }
  // Starts all null, so the clean-up can delete every entry and unused slots end up empty.
  CCaimoItemData* apcPages[CAIMO_MAX_NUM_PAGES] = {};
  bool bOK = true;
  for (ULONG32 n = 0; n < ulPages && bOK; ++n) {
    ULONG32 ulKind = 0;
    *pcArchive >> ulKind;
    apcPages[n] = pcArchive->bFailed() ? nullptr : pcMakeCaimoItem(ulKind, "");
    if (apcPages[n]) apcPages[n]->vXPSerialise(pcArchive);
    bOK = apcPages[n] && !pcArchive->bFailed();
  }
  if (!bOK) {
    for (CCaimoItemData* pc : apcPages) delete pc;
    pcArchive->vSetFailed();
    return;
  }
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cInfo = cInfo;
  // Keeps the base class's address in step with the record just taken over.
  vSetMACAddress(m_cInfo.cMAC());
  vClearPages();
  // Ownership passes to the slots, whose old pages were freed just before.
  for (ULONG32 n = 0; n < CAIMO_MAX_NUM_PAGES; ++n) m_pcPageItems[n] = apcPages[n];
}

// --- lock ---

void CCaimoDevice::vLockDevice(ULONG32 ulLockWord) {
  m_pcCore->vClearUndoRedo();
  {
    // Queueing the word and storing it under one lock keeps the record matched to what was sent.
    // The block ends before the panel is laid out, since panel code locks this mutex too.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    UCHAR auc[4];
    vXPPutULONG32(auc, ulLockWord);
    vQueue(SET_LOCK_CODE, auc, 4);
    m_cInfo.vSetWord(CaimoDeviceInfo::OFFSET_LOCK, ulLockWord);
  }
  vXPTrace("CCaimoDevice::vLockDevice");
  if (m_pcControlPanel) {
    m_pcControlPanel->vLayOut();
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  }
  m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_TOOLBAR);
}

void CCaimoDevice::vUnlockDevice() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // Clears the low 16 bits and keeps the high ones: 0x12345678 becomes 0x12340000.
    const ULONG32 ulLockWord = m_cInfo.ulLockWord() & 0xFFFF0000;
    m_cInfo.vSetWord(CaimoDeviceInfo::OFFSET_LOCK, ulLockWord);
    UCHAR auc[4];
    vXPPutULONG32(auc, ulLockWord);
    vQueue(SET_LOCK_CODE, auc, 4);
  }
  if (m_pcControlPanel) {
    m_pcControlPanel->vLayOut();
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  }
  vXPTrace("CCaimoDevice::vUnlockDevice");
}

// --- after connecting ---

void CCaimoDevice::vSynchroniseSettings(ULONG32 ulMode) {
  // Mode 1 pushes, which sends no pages: they reach the unit only through
  // page editing.
  const ULONG32 ulZero = 0;
  // Noted before the requests are queued, so both carry the edit sequence as it stood when asking.
  m_ulInfoRequestSequence = m_ulStatusRequestSequence = ulGetEditSequence();
  vQueue(GET_DEVICE_INFO, &ulZero, 4);
  if (ulMode != 1) vQueue(GET_PRESET_STATUS, &ulZero, 4);
  // Replies owed on an earlier link never come.
  m_ulBitmapRepliesOwed = m_ulBitmapBlockRepliesOwed = 0;
}
