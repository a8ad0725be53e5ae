// The Brumo device-level parameters written by the control panel: pages,
// names, presets, firmware, identify, the lock, the AES set-up, files, the
// routing wizard and the whole-EQ commands, and the small messages they
// queue. Every message is queued at once, online or not: going online or
// offline empties the queue.
//
// Locking: m_cMutex is taken around each change of the model and the queue;
// questions, dialogs, sheets and calls back into the system object run with
// it released.
#include <string>

#include "Core/CommsMessage.h"
#include "Core/Controls/ControlPlatform.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/DSPSettingsBlock.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/RoutingMode.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/XPAssert.h"

namespace {

// The EXTERNAL values replace the ordinary timeouts when m_pvExternalLink is set. RECALL_PRESET,
// for example, waits 2000 ms over such a link and 200 ms without one.
enum : ULONG32 {
  RECALL_TIMEOUT_MS = 200,
  RECALL_EXTERNAL_TIMEOUT_MS = 2000,
  NAMES_EXTERNAL_TIMEOUT_MS = 500,
  DEVICE_NAME_KEPT = 50,  // a longer name is cut to its first 49 characters
  DEVICE_NAME_CUT = 49,
};

}  // namespace

// --- link flags ---

ULONG32 CBrumoDevice::ulGetLinkFlags(CParamRef cParamRef) {
  // The tests run in order and the first match decides: a channel parameter gives 1 whatever its
  // number, then the whole-EQ range gives 1, then presets, files, the current preset name and the
  // lock give 10. What is left gives 2.
  if (cParamRef.ulGetChannel() != DEVICE_LEVEL_CHANNEL) return 1;
  const ULONG32 p = cParamRef.ulGetParameter();
  if (p >= BRUMO_PARAM_BYPASS_ALL_EQ && p <= BRUMO_PARAM_RESET_PEQ) return 1;
  if ((p >= BRUMO_PARAM_STORE_PRESET && p <= BRUMO_PARAM_DELETE_PRESET) ||
      (p >= 20 && p <= BRUMO_PARAM_OPEN_LIBRARY) || p == BRUMO_PARAM_CURRENT_PRESET_NAME || p == BRUMO_PARAM_LOCK)
    return 10;
  return 2;
}

// --- messages ---

void CBrumoDevice::vSendChannelNamesAndRouting() {
  // Takes no lock of its own; vSetChannelName calls it with m_cMutex held, so the record cannot
  // change between the edit and the queueing. The message is built from the whole current record,
  // not from the one name that changed.
  vQueueChannelNamesAndLinks(m_sCurrentMemoryInfo, m_pvExternalLink ? static_cast<ULONG32>(NAMES_EXTERNAL_TIMEOUT_MS)
                                                                   : BRUMO_TIMEOUT_MS);
}

// The payload is a single zero word. It takes no lock, so the caller must hold m_cMutex, as the
// identify command does.
void CBrumoDevice::vSendFlashID() {
  const ULONG32 ulZero = 0;
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, FLASH_ID, &ulZero, 4, BRUMO_TIMEOUT_MS, false);
}

// --- panel state ---

void CBrumoDevice::vShowPanelPage(ULONG32 ulPage) {
  // Without a panel the page is not remembered either, so m_ulPanelPage stays at the last page
  // that was really shown. The channel, firmware and lock code show that page again to refresh it.
  if (!m_pcControlPanel) return;
  m_ulPanelPage = ulPage;
  m_pcControlPanel->vShowDevicePage(ulPage);
}

// The panel travels as a bare pointer in the message word, so without a panel nothing is sent.
void CBrumoDevice::vRedrawPanelAllNow() {
  if (m_pcControlPanel) m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

bool CBrumoDevice::bAsk(const std::string& strQuestion) { return m_pcCore->bMessageBox(strQuestion, 1); }

// Takes m_cMutex itself, and a std::mutex cannot be taken twice by one thread: never call this
// with the lock held. The range test stands first so that a selection outside the table does not
// index it. The answer holds only for the moment of the call, which is why vRecallSelectedPreset
// tests again under its own lock.
bool CBrumoDevice::bSelectedPresetUsed() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_ulSelectedPreset < BRUMO_MAX_NUM_PRESETS && m_ucPresetUsed[m_ulSelectedPreset] == 1;
}

// --- the commands ---

void CBrumoDevice::vSetDeviceParameter(CParam* pcParam) {
  // The index, sub-channel and object words of the reference mean different things from command to
  // command: the index is a slot for preset names, an AES pair for the AES mode and a channel for
  // the EQ bypass.
  const CParamRef cRef = pcParam->cGetParamRef();
  const ULONG32 p = cRef.ulGetParameter();
  const ULONG32 i = cRef.ulGetIndex();
  switch (p) {
    case BRUMO_PARAM_PAGE_ROUTING:
    case BRUMO_PARAM_PAGE_EQ:
    case BRUMO_PARAM_PAGE_DEQ:
    case BRUMO_PARAM_PAGE_GEQ:
    case BRUMO_PARAM_PAGE_PRESETS:
    case BRUMO_PARAM_PAGE_SYSTEM:
    case BRUMO_PARAM_PAGE_MONITOR:
      if (!m_pcControlPanel) return;
      // The panel takes the device's channel with the page.
      if (p == BRUMO_PARAM_PAGE_EQ && i == 1 && cRef.ulGetSubChannel() < BRUMO_NUM_CHANNELS)
        m_ulActiveChannel = cRef.ulGetSubChannel();
      // The active channel is set before this call, so the page comes up with the new channel
      // already in place.
      vShowPanelPage(p);
      vRedrawPanelAllNow();
      return;
    case BRUMO_PARAM_SELECT_CHANNEL:
      // Here the channel comes in the object word. An unknown one is dropped before it can reach
      // m_ulActiveChannel, and the page on view is shown again for the new channel.
      if (!m_pcControlPanel || cRef.ulGetObject() >= BRUMO_NUM_CHANNELS) return;
      m_ulActiveChannel = cRef.ulGetObject();
      vShowPanelPage(m_ulPanelPage);
      vRedrawPanelAllNow();
      return;
    case BRUMO_PARAM_DEVICE_NAME:
      vSetDeviceName(pcParam->strGetValue());
      return;
    case BRUMO_PARAM_VIEW_MATRIX:
    case BRUMO_PARAM_VIEW_LIMITERS:
      if (!m_pcControlPanel) return;
      // The view is stored before the routing page is shown, so that the page is built with the
      // view just chosen.
      m_ulPanelView = p;
      vShowPanelPage(BRUMO_PARAM_PAGE_ROUTING);
      vRedrawPanelAllNow();
      return;
    case BRUMO_PARAM_UPGRADE_FIRMWARE: {
      const sFirmwareInfo& sInfo = m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_BRUMO);
      // The sheet is an argument of the call, so it has run and returned before
      // vFirmwareUpgradeStarted begins. Only a result of 1 counts as a finished upload.
      vFirmwareUpgradeStarted(pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(this, sInfo.strPath) == 1);
      return;
    }
    case BRUMO_PARAM_IDENTIFY: {
      // vSendFlashID takes no lock, so it is taken here around the queueing.
      std::lock_guard<std::mutex> cLock(m_cMutex);
      vSendFlashID();
      return;
    }
    case BRUMO_PARAM_STORE_PRESET:
      // The question is put only for a used slot; an empty one is stored at once. The lock inside
      // bSelectedPresetUsed is released again before the dialog opens.
      if (bSelectedPresetUsed() && !bAsk("This will overwrite the currently stored preset. Continue?")) return;
      vStoreSelectedPreset();
      return;
    case BRUMO_PARAM_RECALL_PRESET:
      vRecallSelectedPreset();
      return;
    case BRUMO_PARAM_DELETE_PRESET:
      // Unlike storing, an empty slot ends the command here, without a question.
      if (bSelectedPresetUsed() && bAsk("This will permanently delete the currently selected preset. Continue?"))
        vDeleteSelectedPreset();
      return;
    case BRUMO_PARAM_RENAME_PRESET:
      // This only starts the editing in the panel. The finished text comes back as
      // BRUMO_PARAM_PRESET_NAME, with the slot in its index word.
      if (m_pcControlPanel && bSelectedPresetUsed()) m_pcControlPanel->vStartPresetRename();
      return;
    case BRUMO_PARAM_PRESET_NAME:
      vSetPresetName(i, pcParam->strGetValue());
      return;
    case BRUMO_PARAM_PRESET_LIST:
      if (i != PRESET_LIST_SELECTION) return;
      XP_ASSERT(pcParam->ulGetParamType() == PARAM_MULTI);
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // The list shows slots 1-30; a selection beyond them names no slot.
        if (pcParam->ulGetValue() < BRUMO_NUM_SAVED_PRESETS) m_ulSelectedPreset = pcParam->ulGetValue();
      }
      return;
    case BRUMO_PARAM_PRESET_RECALL_OPTION:
      // The setter takes and releases m_cMutex by itself, so the lock for the message can only be
      // taken afterwards. For an unused slot the setter changes nothing, and the flags are sent as
      // they stand.
      vSetPresetRecallOption(i, cRef.ulGetSubChannel(), pcParam->ulGetValue() == 1);
      if (i < BRUMO_MAX_NUM_PRESETS) {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // Two words: the slot counted from 0 at byte 0, its complete recall flags at byte 4.
        UCHAR auc[8];
        vXPPutULONG32(auc, i);
        vXPPutULONG32(auc + 4, m_sPresetMemoryInfo[i].ulRecallFlags);
        // Flags of different slots must not replace one another in the queue.
        vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_PRESET_RECALL_FLAGS, auc, sizeof(auc), BRUMO_TIMEOUT_MS, true);
      }
      return;
    case BRUMO_PARAM_CHANNEL_NAME:
      vSetChannelName(cRef.ulGetObject(), pcParam->strGetValue());
      return;
    case BRUMO_PARAM_ROUTING_WIZARD:
      vRunRoutingWizard();
      return;
    case BRUMO_PARAM_ROUTING_MODE_TEXT:
    case BRUMO_PARAM_LINKED_CHANNEL_NAMES:
    case BRUMO_PARAM_CURRENT_PRESET_NAME:
      XP_ASSERT(!"a text of the panel has no setter");
      return;
    case BRUMO_PARAM_OPEN_PRESET_FILE:
      if (sGlue().fnOpenPresetFile) sGlue().fnOpenPresetFile(this);
      return;
    case BRUMO_PARAM_SAVE_PRESET_FILE:
      // With Shift held the locked preset function runs in place of the ordinary save. A function
      // that is not set in the glue makes the command do nothing.
      if (bIsShiftKeyDown()) {
        if (sGlue().fnSaveLockedPreset) sGlue().fnSaveLockedPreset(this);
      } else if (sGlue().fnSavePresetFile) {
        sGlue().fnSavePresetFile(this);
      }
      return;
    case BRUMO_PARAM_RESET_SETTINGS:
      if (bAsk("This will reset the current settings and mute the device. Continue?")) vResetCurrentSettings();
      return;
    case BRUMO_PARAM_AES_MODE: {
      // Pairs 0-7 are bits of the byte; a larger pair names none (and no
      // shift of 32 or more is made), but the unit still gets the byte.
      const UCHAR ucMask = i < 8 ? static_cast<UCHAR>(1u << i) : 0;
      // The change and the copy that is sent share one lock, and the whole byte goes out, not the
      // single bit. With the byte at 0x05, switching pair 3 on (mask 0x08) sends 0x0D; switching
      // it off again sends 0x05. The byte is widened to a ULONG32 because the payload is 4 bytes
      // long.
      std::lock_guard<std::mutex> cLock(m_cMutex);
      if (pcParam->ulGetValue() != 0)
        m_sDeviceInfo.ucAESSetup |= ucMask;
      else
        m_sDeviceInfo.ucAESSetup &= static_cast<UCHAR>(~ucMask);
      const ULONG32 ulSetup = m_sDeviceInfo.ucAESSetup;
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_AES_SETUP, &ulSetup, 4, BRUMO_TIMEOUT_MS, false);
      return;
    }
    case BRUMO_PARAM_SAVE_LIBRARY:
      if (sGlue().fnSaveLibrary) sGlue().fnSaveLibrary(this);
      return;
    case BRUMO_PARAM_OPEN_LIBRARY:
      if (sGlue().fnOpenLibrary) sGlue().fnOpenLibrary(this);
      return;
    case BRUMO_PARAM_LOCK:
      vRunLockFlow();
      return;
    case BRUMO_PARAM_SHOW_GLOBAL_EQ: {
      if (!m_pcControlPanel) return;
      bool bShow;
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // Toggles the member and keeps a copy under the lock, so that the panel can be called with
        // the lock released and still get the value set here.
        bShow = m_bShowGlobalEQ = !m_bShowGlobalEQ;
      }
      m_pcControlPanel->vSetGlobalEQShown(bShow);
      vRedrawPanelAllNow();
      return;
    }
    case BRUMO_PARAM_BYPASS_ALL_EQ:
      vToggleBypassAllEQ(i);
      return;
    case BRUMO_PARAM_GEQ_FLAT:
      if (bAsk("This will force all faders to 0dB. Are you sure you want to continue?")) vForceGEQFlat();
      return;
    case BRUMO_PARAM_RESET_PEQ:
      if (bAsk("This will reset all PEQ to default settings. Are you sure you want to continue?")) vResetPEQ();
      return;
    default:
      return;
  }
}

// --- names ---

void CBrumoDevice::vSetDeviceName(const std::string& strText) {
  // A name of 50 characters is kept whole here (the unit gets 49 of it);
  // a longer one is cut to 49.
  const std::string strName = strText.size() > DEVICE_NAME_KEPT ? strText.substr(0, DEVICE_NAME_CUT) : strText;
  {
    // vSendDeviceName is given no text, so m_strName has to be set first, under the same lock.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_strName = strName;
    vSendDeviceName();
  }
  // Done after the block that holds the lock has ended, because the rename is passed on outside
  // the device.
  vPostDeviceRenamed(m_pcControlPanel);
}

void CBrumoDevice::vSetChannelName(ULONG32 ulChannel, const std::string& strName) {
  if (ulChannel >= BRUMO_NUM_CHANNELS) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The text goes into a field of DSP_CHANNEL_NAME_SIZE bytes inside the current record, which is
  // then sent with the links.
  vPutFixedName(m_sCurrentMemoryInfo.ucChannelNames[ulChannel], DSP_CHANNEL_NAME_SIZE, strName);
  vSendChannelNamesAndRouting();
}

void CBrumoDevice::vSetPresetName(ULONG32 ulSlot, const std::string& strName) {
  // The slot is the one the rename began on (the index word), which the
  // selection may have left since: that slot's name goes to the unit.
  if (ulSlot >= BRUMO_NUM_SAVED_PRESETS) return;
  // Carries the answer of bRenamePresetSlot out of the locked block, since the panel may only be
  // updated once the lock is released.
  bool bCurrent;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    bCurrent = bRenamePresetSlot(m_sPresetMemoryInfo[ulSlot], ulSlot, m_sDeviceInfo.ucCurrentPreset, strName,
                                 BRUMO_TIMEOUT_MS);
  }
  if (m_pcControlPanel && bCurrent) vUpdatePanelsForDeviceParameter(BRUMO_PARAM_CURRENT_PRESET_NAME);
}

void CBrumoDevice::vSetPresetRecallOption(ULONG32 ulSlot, ULONG32 ulOption, bool bValue) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // A slot that is out of range or unused is passed over silently. The option number is handed on
  // unchecked.
  if (ulSlot < BRUMO_NUM_SAVED_PRESETS && m_ucPresetUsed[ulSlot] == 1)
    vDSPSetRecallOption(m_sPresetMemoryInfo[ulSlot].ulRecallFlags, ulOption, bValue);
}

// --- recall ---

void CBrumoDevice::vCopyRecalledSettings(CBrumoProcObjs& t, const CBrumoProcObjs& f, ULONG32 ulFlags) {
  // The recall flags are exclusions: a set bit keeps that part of t as it is, and flags of 0 copy
  // inputs, matrix and outputs from f.
  if (!(ulFlags & BRUMO_RECALL_NO_INPUTS)) {
    vCopyDSPRecalledInputs(t, f);
    for (ULONG32 c = 0; c < BRUMO_MAX_INPUTS; ++c) t.m_cGEQ[c] = f.m_cGEQ[c];
  }
  if (!(ulFlags & BRUMO_RECALL_NO_MATRIX))
    for (ULONG32 c = 0; c < BRUMO_MAX_INPUTS; ++c)
      for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) t.m_cMatrixGain[c][o] = f.m_cMatrixGain[c][o];
  if (!(ulFlags & BRUMO_RECALL_NO_OUTPUTS)) vCopyDSPRecalledOutputs(t, f);
}

void CBrumoDevice::vRecallSelectedPreset() {
  // Declared outside the locked block because muting and the panel still need the flags after the
  // lock is released.
  ULONG32 ulFlags;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 s = m_ulSelectedPreset;
    // An empty slot or one out of range ends here, before anything is queued or copied.
    if (s >= BRUMO_MAX_NUM_PRESETS || m_ucPresetUsed[s] != 1) return;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, RECALL_PRESET, &s, 4,
                  m_pvExternalLink ? RECALL_EXTERNAL_TIMEOUT_MS : RECALL_TIMEOUT_MS, false);
    ulFlags = m_sPresetMemoryInfo[s].ulRecallFlags;
    vCopyRecalledSettings(m_cCurrentSettings, m_cPresetSettings.cRead(s), ulFlags);
    vCopyPresetHeader(m_sCurrentMemoryInfo, m_sPresetMemoryInfo[s], ulFlags);
    // The unit is sent the slot counted from 0, while ucCurrentPreset counts from 1, with 0 for no
    // preset. Slot 4 is sent as 4 and kept here as 5.
    m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(s + 1);
    // The bypass marks and masks are cleared for each channel whatever the recall flags say, so
    // the next vToggleBypassAllEQ starts from off.
    for (ULONG32 c = 0; c < BRUMO_NUM_CHANNELS; ++c) {
      m_abEQBypassAll[c] = false;
      m_aulEQBypassMask[c] = 0;
    }
  }
  // The unit mutes its outputs itself; the model follows without messages.
  if (!(ulFlags & BRUMO_RECALL_NO_MUTE)) vMuteOutputsInModel(BRUMO_MAX_INPUTS, BRUMO_MAX_OUTPUTS, m_bApplyingPreset);
  if (m_pcControlPanel) {
    // The graphs are computed from the recalled settings before the redraw is asked for; the other
    // way round the panel could draw the old curves.
    m_pcControlPanel->vRecomputeGraphs(PANEL_GRAPHS_ALL);
    vRedrawPanelAllNow();
  }
}

// --- bypass all EQ ---

void CBrumoDevice::vToggleBypassAllEQ(ULONG32 ulChannel) {
  if (ulChannel >= BRUMO_NUM_CHANNELS) return;
  std::vector<ULONG32> cGroup;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // Only the link group is read under the lock. The toggle itself runs with the lock released,
    // on this copy of the group.
    cGroup = cDSPLinkGroup(m_sCurrentMemoryInfo, ulChannel);
  }
  SDSPBypassAllEQ s;
  // These are the device's own arrays, not copies, so the shared toggle keeps its state in the
  // device from one call to the next.
  s.pbOn = m_abEQBypassAll;
  s.pulBands = m_aulEQBypassMask;
  s.ulFilterObject = BRUMO_OBJ_FILTER;
  // Channels are numbered inputs first: those below BRUMO_MAX_INPUTS have the input band count,
  // the rest the output one.
  s.fnBandCount = [](ULONG32 k) -> ULONG32 { return k < BRUMO_MAX_INPUTS ? BRUMO_NUM_INPUT_PEQ : BRUMO_NUM_OUTPUT_PEQ; };
  s.fnBand = [this](ULONG32 k, ULONG32 b) { return poGetPEQ(k, b); };
  vToggleDSPBypassAllEQ(ulChannel, cGroup, s);
}

// --- firmware, routing wizard, lock ---

void CBrumoDevice::vFirmwareUpgradeStarted(bool bFinished) {
  // Only a finished upload gives the unit the image's version; a cancelled
  // one leaves the version the unit reported.
  if (bFinished) {
    // Read before the lock is taken, because it calls into the system object.
    const ULONG32 ulVersion = m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_BRUMO).ulVersion;
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_sDeviceInfo.ulFirmwareVersion = ulVersion;
  }
  // The System page is shown again after a cancelled upload too, but only if it is the page on
  // view.
  if (m_pcControlPanel && m_ulPanelPage == BRUMO_PARAM_PAGE_SYSTEM) {
    vShowPanelPage(BRUMO_PARAM_PAGE_SYSTEM);
    vRedrawPanelAllNow();
  }
}

void CBrumoDevice::vRunRoutingWizard() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The flag must stay up for the whole run of the wizard: vApplyReportedParameters passes it on
    // with values that arrive meanwhile. The lock is released during the run, or the frame
    // handlers would have to wait for the wizard to close.
    m_bRoutingWizardOpen = true;
  }
  if (sGlue().fnRunRoutingWizard) sGlue().fnRunRoutingWizard(this);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bRoutingWizardOpen = false;
}

CBrumoDevice::SCommandGlue& CBrumoDevice::sGlue() {
  // One table shared by the Brumo devices, built on first use, so it can be filled during start-up
  // whatever the order in which files are initialised.
  static SCommandGlue s;
  return s;
}

CDSPDevice::SDSPLockLayout CBrumoDevice::sLockLayout() {
  return SDSPLockLayout{LOCK_FAMILY_BRUMO, m_ulDeviceType == 301, "CBrumoDevice"};
}

void CBrumoDevice::vPanelLockChanged() {
  // Needs an open panel: the pointer is used here without a test. The layout is renewed first,
  // then the page on view is shown again in it.
  m_pcControlPanel->vLayOut();
  vShowPanelPage(m_ulPanelPage);
}
