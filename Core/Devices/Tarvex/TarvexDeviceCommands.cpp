// The Tarvex device-level parameters written by the control panel: views,
// names, presets and their recall, firmware, identify, the lock, the input
// set-up and GPIO option bytes, files, the output-linking sheet and the
// whole-EQ commands, and the small messages they queue. Every message is
// queued at once, online or not: going online or offline empties the queue.
//
// Locking: m_cMutex is taken around each change of the model and the queue;
// questions, dialogs, sheets, panel calls and calls back into the system
// object run with it released.
#include <cstring>
#include <mutex>
#include <string>

#include "Core/CommsMessage.h"
#include "Core/Controls/ControlPlatform.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/DSPSettingsBlock.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexParams.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/XPAssert.h"

namespace {

enum : ULONG32 {
  // Used for RECALL_PRESET alone; the other requests queued in this file pass
  // m_ulInternalTimeoutMs.
  RECALL_TIMEOUT_MS = 200,
  DEVICE_NAME_KEPT = 49,  // the unit takes 49 characters
};

}  // namespace

// --- messages ---

void CTarvexDevice::vSendChannelNames() {
  // Takes the names and the routing mode straight from the current settings, so a caller changes
  // the model first and holds m_cMutex across both steps. The whole name table is handed over even
  // when one name has changed.
  vQueueChannelNamesAndLinks(sChannelTable(m_cCurrentMemoryInfo), m_cCurrentMemoryInfo.ucRoutingMode,
                             m_ulInternalTimeoutMs);
}

void CTarvexDevice::vSendFlashID() {
  const ULONG32 ulZero = 0;
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, FLASH_ID, &ulZero, 4, m_ulInternalTimeoutMs, false);
}

// --- panel ---

void CTarvexDevice::vPanelLockChanged() {
  // A device without an open panel has nothing to lay out. Otherwise the page and channel already
  // shown are shown again after the new layout, so the user stays where they were.
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  if (!pcPanel) return;
  pcPanel->vLayOut();
  vShowDSPPanelPage(pcPanel->m_ulActivePage, pcPanel->m_ulActiveChannel, TARVEX_NUM_OUTPUTS);
}

// Takes m_cMutex itself, so it must be called with the mutex released. The answer is a snapshot,
// since the lock is gone before the caller acts on it. The range test stands first because it
// guards the array index.
bool CTarvexDevice::bSelectedPresetUsed() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_ulSelectedPreset < TARVEX_MAX_NUM_PRESETS && m_ucPresetUsed[m_ulSelectedPreset] != 0;
}

// One set of hooks serves all devices, which is why each hook is given the device as its argument.
// The static is built on the first call.
CTarvexDevice::SCommandGlue& CTarvexDevice::sGlue() {
  static SCommandGlue s;
  return s;
}

// --- the commands ---

void CTarvexDevice::vSetDeviceParameter(CParam* pcParam) {
  const CParamRef cRef = pcParam->cGetParamRef();
  const ULONG32 p = cRef.ulGetParameter();
  const ULONG32 e = cRef.ulGetIndex();
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  // A hook that has not been set makes its command do nothing; calling an empty std::function
  // would throw.
  auto fnGlue = [this](const std::function<void(CTarvexDevice*)>& fn) {
    if (fn) fn(this);
  };
  // No lock may be taken around the whole switch: bSelectedPresetUsed and the setters called below
  // lock m_cMutex themselves, and a std::mutex cannot be locked twice by one thread. The cases
  // that touch the model directly lock in a block of their own.
  switch (p) {
    case TARVEX_PARAM_VIEW_OUTPUTS_1_8:
    case TARVEX_PARAM_VIEW_OUTPUTS_9_16:
    case TARVEX_PARAM_VIEW_EQ:
    case TARVEX_PARAM_VIEW_MATRIX:
    case TARVEX_PARAM_VIEW_PRESETS:
    case TARVEX_PARAM_VIEW_SYSTEM:
    case TARVEX_PARAM_VIEW_ALL_OUTPUTS:
      // Changing view keeps the active channel, except for the EQ view with index 1: sub-channel 5
      // then opens the EQ page on output index 5, while index 0 stays on the channel already
      // shown.
      if (!pcPanel) return;
      // The EQ view's buttons name their output in the second word.
      vShowDSPPanelPage(p, p == TARVEX_PARAM_VIEW_EQ && e == 1 ? cRef.ulGetSubChannel() : ULONG32{pcPanel->m_ulActiveChannel},
                        TARVEX_NUM_OUTPUTS);
      vRedrawPanelAllNow();
      return;
    case TARVEX_PARAM_SELECT_OUTPUT:
      if (!pcPanel || cRef.ulGetObject() >= TARVEX_NUM_OUTPUTS) return;
      vShowDSPPanelPage(pcPanel->m_ulActivePage, cRef.ulGetObject(), TARVEX_NUM_OUTPUTS);
      vRedrawPanelAllNow();
      return;
    case TARVEX_PARAM_DEVICE_NAME:
      vSetDeviceName(pcParam->strGetValue());
      return;
    case TARVEX_PARAM_UPGRADE_FIRMWARE: {
      // The path is copied before the sheet opens, and the sheet runs without the mutex. Its
      // result goes straight into vFirmwareSheetClosed, so nothing more happens here until the
      // user has closed it.
      const std::wstring strPath = m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_TARVEX).strPath;
      vFirmwareSheetClosed(pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(this, strPath), FIRMWARE_SLOT_TARVEX,
                           m_cInfo.ulFirmwareVersion, TARVEX_PARAM_VIEW_SYSTEM, TARVEX_NUM_OUTPUTS);
      return;
    }
    case TARVEX_PARAM_FLASH_ID: {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      vSendFlashID();
      return;
    }
    case TARVEX_PARAM_STORE_PRESET:
      // Only a used slot raises the question; an unused one is stored to at once. Refusing ends
      // the command before anything is queued.
      if (bSelectedPresetUsed() && !bAskUser("This will overwrite the currently stored preset. Continue?")) return;
      vStoreSelectedPreset();
      return;
    case TARVEX_PARAM_RECALL_PRESET:
      vRecallSelectedPreset();
      return;
    case TARVEX_PARAM_DELETE_PRESET:
      // Unlike storing, deleting an unused slot ends here without a question.
      if (bSelectedPresetUsed() && bAskUser("This will permanently delete the currently selected preset. Continue?"))
        vDeleteSelectedPreset();
      return;
    case TARVEX_PARAM_RENAME_PRESET:
      // This only opens the name for editing in the panel. The text itself is handled by the
      // TARVEX_PARAM_PRESET_NAME case, with the slot in its index word.
      if (pcPanel && bSelectedPresetUsed()) pcPanel->vStartPresetRename();
      return;
    case TARVEX_PARAM_PRESET_NAME:
      vSetPresetName(e, pcParam->strGetValue());
      return;
    case TARVEX_PARAM_PRESET_LIST:
      if (e != TARVEX_PRESET_LIST_SELECTION) return;
      XP_ASSERT(pcParam->ulGetParamType() == PARAM_MULTI);
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // A selection beyond the slots names none.
        if (pcParam->ulGetValue() < TARVEX_MAX_NUM_PRESETS) m_ulSelectedPreset = pcParam->ulGetValue();
      }
      return;
    case TARVEX_PARAM_RECALL_FLAG:
      // Only the value 1 turns the flag on, so 2 would turn it off; the input set-up case below
      // takes every nonzero value as on.
      vSetPresetRecallFlag(e, cRef.ulGetSubChannel(), pcParam->ulGetValue() == 1);
      return;
    case TARVEX_PARAM_OUTPUT_NAME:
      vSetOutputName(cRef.ulGetObject(), pcParam->strGetValue());
      return;
    case TARVEX_PARAM_OUTPUT_LINKING:
      vShowRoutingWizard();
      return;
    case TARVEX_PARAM_ROUTING_MODE_TEXT:
    case TARVEX_PARAM_LINKED_NAMES:
    case TARVEX_PARAM_CURRENT_PRESET_NAME:
      // A negated string literal is false, so reaching this line fails the assertion and shows its
      // text. These parameters are for display only.
      XP_ASSERT(!"a text of the panel has no setter");
      return;
    case TARVEX_PARAM_OPEN_PRESET_FILE:
      fnGlue(sGlue().fnOpenPresetFile);
      return;
    case TARVEX_PARAM_SAVE_PRESET_FILE:
      // The Shift key is read when the command runs and chooses between the two save hooks.
      fnGlue(bIsShiftKeyDown() ? sGlue().fnSaveLockedPreset : sGlue().fnSavePresetFile);
      return;
    case TARVEX_PARAM_RESET_SETTINGS:
      if (bAskUser("This will reset the current settings and mute the device. Continue?")) vResetCurrentSettings();
      return;
    case TARVEX_PARAM_INPUT_SETUP: {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      vQueueInputSetupBit(m_cInfo.ucAESSetup, e, pcParam->ulGetValue() != 0);
      return;
    }
    case TARVEX_PARAM_SAVE_LIBRARY_FILE:
      fnGlue(sGlue().fnSaveLibrary);
      return;
    case TARVEX_PARAM_OPEN_LIBRARY_FILE:
      fnGlue(sGlue().fnOpenLibrary);
      return;
    case TARVEX_PARAM_LOCK:
      vRunLockFlow();
      return;
    case TARVEX_PARAM_SHOW_GLOBAL_EQ:
      vToggleGlobalEQ(m_bShowGlobalEQ);
      return;
    case TARVEX_PARAM_BYPASS_ALL_EQ:
      vToggleBypassAllEQ(e);
      return;
    case TARVEX_PARAM_RESET_PEQ:
      if (bAskUser("This will reset all PEQ to default settings. Are you sure you want to continue?")) vResetPEQ();
      return;
    case TARVEX_PARAM_GPIO_OPTION: {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      // The value is passed on whole here, where the input set-up case reduces it to on or off.
      vQueueDeviceOption(m_cInfo.ucDeviceOptions, e, pcParam->ulGetValue());
      return;
    }
    default:
      return;  // 18 and above 34
  }
}

// --- names ---

void CTarvexDevice::vSetDeviceName(const std::string& strText) {
  // A name of 60 characters is cut to its first 49, which leaves the last byte of the 50-byte name
  // field for the NUL. The model and the message get the same cut name.
  const std::string strName = strText.substr(0, DEVICE_NAME_KEPT);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // vSendDeviceName takes no name, so the model must hold the new one before it is called.
    m_strName = strName;
    vSendDeviceName();
  }
  // Posted after the block has released the mutex, as calls towards the panel must be.
  vPostDeviceRenamed(pcGetControlPanel());
}

void CTarvexDevice::vSetOutputName(ULONG32 ulOutput, const std::string& strName) {
  if (ulOutput >= TARVEX_NUM_OUTPUTS) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cCurrentMemoryInfo.vSetChannelName(ulOutput, strName);  // 11 characters at most
  vSendChannelNames();
}

void CTarvexDevice::vSetPresetName(ULONG32 ulSlot, const std::string& strName) {
  // SET_PRESET_NAME carries the slot renamed (the element word, where the
  // rename began), which the selection may have left since.
  if (ulSlot >= TARVEX_NUM_NAMED_PRESETS) return;
  // Carries the result out of the locked block, so that the panels are updated with the mutex
  // released.
  bool bCurrent;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // ulSlot counts from 0 but ucCurrentPreset from 1, as vRecallSelectedPreset stores it: slot 4
    // goes with the number 5.
    bCurrent = bRenamePresetSlot(m_cPresetMemoryInfo[ulSlot].ucName, ulSlot, m_cInfo.ucCurrentPreset, strName,
                                 m_ulInternalTimeoutMs);
  }
  if (pcGetControlPanel() && bCurrent) vUpdatePanelsForDeviceParameter(TARVEX_PARAM_CURRENT_PRESET_NAME);
}

// --- recall ---

void CTarvexDevice::vSetPresetRecallFlag(ULONG32 ulSlot, ULONG32 ulFlag, bool bOn) {
  if (ulSlot >= TARVEX_NUM_NAMED_PRESETS) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // An unused slot keeps its flags as they are, and the message below then carries that unchanged
  // word.
  if (m_ucPresetUsed[ulSlot] != 0) vDSPSetRecallOption(m_cPresetMemoryInfo[ulSlot].ulRecallFlags, ulFlag, bOn);
  UCHAR auc[8];
  // Eight bytes: the slot in bytes 0 to 3 and its complete flags word in 4 to 7. Since the word is
  // sent whole and not just the flag changed, a later message for the same slot includes the
  // earlier changes.
  vXPPutULONG32(auc, ulSlot);
  vXPPutULONG32(auc + 4, m_cPresetMemoryInfo[ulSlot].ulRecallFlags);
  // Flags of different slots must not replace one another in the queue.
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_PRESET_RECALL_FLAGS, auc, sizeof(auc), m_ulInternalTimeoutMs, true);
}

void CTarvexDevice::vCopyRecalledSettings(CTarvexProcObjs& t, const CTarvexProcObjs& f, ULONG32 ulFlags) {
  // Object by object, locks included; assignment keeps each limiter's
  // reference level, and the meters stay.
  if (!(ulFlags & TARVEX_RECALL_FLAG_NO_MATRIX)) {
    // The recall flags are exclusions: a set bit leaves that part of the destination alone, and
    // with both bits set this method copies nothing. The matrix is indexed by input first, then
    // output.
    for (ULONG32 i = 0; i < TARVEX_NUM_NETWORK_INPUTS; ++i) {
      for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) t.m_cMatrixGain[i][n] = f.m_cMatrixGain[i][n];
      t.m_cNetworkInputGain[i] = f.m_cNetworkInputGain[i];
    }
  }
  if (!(ulFlags & TARVEX_RECALL_FLAG_NO_OUTPUTS)) {
    vCopyDSPRecalledOutputs(t, f);
    for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) t.m_cEQGain[n] = f.m_cEQGain[n];
  }
}

void CTarvexDevice::vCopyRecalledMemoryInfo(TarvexDeviceMemoryInfo& sTo, const TarvexDeviceMemoryInfo& sFrom,
                                            ULONG32 ulRecallFlags) {
  // Everything but the names and the three mask tables, which follow the
  // outputs' settings.
  TarvexDeviceMemoryInfo sKept = sTo;
  // The old record was saved above because this assignment overwrites all of it. The routing mode
  // and the preset's name therefore come from the preset even when the outputs are kept.
  sTo = sFrom;
  if (!(ulRecallFlags & TARVEX_RECALL_FLAG_NO_OUTPUTS)) return;
  std::memcpy(sTo.ucChannelNames, sKept.ucChannelNames, sizeof(sTo.ucChannelNames));
  std::memcpy(sTo.ulLinkMasks, sKept.ulLinkMasks, sizeof(sTo.ulLinkMasks));
  std::memcpy(sTo.ulLinkMasks2, sKept.ulLinkMasks2, sizeof(sTo.ulLinkMasks2));
  std::memcpy(sTo.ulLinkMasks3, sKept.ulLinkMasks3, sizeof(sTo.ulLinkMasks3));
}

void CTarvexDevice::vRecallSelectedPreset() {
  // Kept outside the block because the mute decision is made after the mutex is released.
  ULONG32 ulFlags;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 s = m_ulSelectedPreset;
    // The slot is checked under the same lock that reads it and copies from it, so the selection
    // cannot change in between.
    if (s >= TARVEX_MAX_NUM_PRESETS || m_ucPresetUsed[s] == 0) return;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, RECALL_PRESET, &s, 4, RECALL_TIMEOUT_MS, false);
    ulFlags = m_cPresetMemoryInfo[s].ulRecallFlags;
    // Both copies get the same flags, so the channel names and link masks come from the same side
    // as the output settings they describe.
    vCopyRecalledSettings(m_cCurrentProcObjs, m_cPresetProcObjs.cRead(s), ulFlags);
    vCopyRecalledMemoryInfo(m_cCurrentMemoryInfo, m_cPresetMemoryInfo[s], ulFlags);
    // The stored number counts from 1: slot 0 becomes 1, which leaves 0 free as the value
    // ulGetCurrentPreset gives for a number out of range.
    m_cInfo.ucCurrentPreset = static_cast<UCHAR>(s + 1);
    // The remembered bypass states and bands describe the filters as they were before the recall.
    // If they stayed, the next vToggleBypassAllEQ would apply them to the recalled filters.
    std::memset(m_bEQBypassed, 0, sizeof(m_bEQBypassed));
    std::memset(m_ulEQBypassedBands, 0, sizeof(m_ulEQBypassedBands));
  }
  // The unit mutes its outputs itself; the model follows without messages
  // and without marking the recalled preset modified.
  if (!(ulFlags & TARVEX_RECALL_FLAG_NO_MUTE)) vMuteOutputsInModel(0, TARVEX_NUM_OUTPUTS, m_bIgnorePresetModified);
  vRefreshPanel(true);
}

// --- bypass all EQ ---

void CTarvexDevice::vToggleBypassAllEQ(ULONG32 ulOutput) {
  if (ulOutput >= TARVEX_NUM_OUTPUTS) return;
  // The link group is copied out under the lock, so the shared toggle can be called with the mutex
  // released.
  std::vector<ULONG32> cGroup;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    cGroup = cLinkGroup(ulOutput);
  }
  SDSPBypassAllEQ s;
  // These point at the device's own arrays, so the bypass state outlives this call although the
  // structure does not.
  s.pbOn = m_bEQBypassed;
  s.pulBands = m_ulEQBypassedBands;
  s.ulFilterObject = TARVEX_OBJ_FILTER;
  // The output number is ignored because all outputs have the same number of PEQ bands.
  s.fnBandCount = [](ULONG32) -> ULONG32 { return TARVEX_NUM_PEQ; };
  s.fnBand = [this](ULONG32 n, ULONG32 b) { return poGetPEQ(n, b); };
  vToggleDSPBypassAllEQ(ulOutput, cGroup, s);
}
