// The Corvel device-level parameters written by the control panel: pages,
// names, presets and their recall, firmware, identify, the lock, the input
// set-up and option bytes, files, the routing wizard and the whole-EQ
// commands, and the small messages they queue. Every message is queued at
// once, online or not: going online or offline empties the queue.
//
// Locking: m_cMutex is taken around each change of the model and the queue;
// questions, dialogs, sheets, panel calls and calls back into the system
// object run with it released.
#include <cstring>
#include <string>

#include "Core/CommsMessage.h"
#include "Core/Controls/ControlPlatform.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelParams.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/XPAssert.h"

namespace {

enum : ULONG32 {
  // Given to the RECALL_PRESET request alone; the other requests queued in this file pass
  // m_ulInternalTimeoutMs.
  RECALL_TIMEOUT_MS = 200,
  DEVICE_NAME_KEPT = 50,  // a longer name is cut to its first 49 characters
  DEVICE_NAME_CUT = 49,
  PAGE_SYSTEM = 7,
};

}  // namespace

// --- messages ---

void CCorvelDevice::vSendChannelNames() {
  // Names and links travel as one table together with the routing mode, so changing one name sends
  // them all. No lock is taken here: the caller must already hold m_cMutex, as vSetChannelName
  // does.
  vQueueChannelNamesAndLinks(sChannelTable(m_sCurrentMemoryInfo), m_sCurrentMemoryInfo.ucRoutingMode,
                             m_ulInternalTimeoutMs);
}

// The payload is a plain four-byte zero. The caller holds m_cMutex, because the queue changes
// here.
void CCorvelDevice::vSendFlashID() {
  const ULONG32 ulZero = 0;
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, FLASH_ID, &ulZero, 4, m_ulInternalTimeoutMs, false);
}

// --- panel ---

bool CCorvelDevice::bSelectedPresetUsed() {
  // Takes m_cMutex itself, so it must not be called with the mutex held: a std::mutex cannot be
  // locked twice by one thread. The range test comes first because it guards the array index.
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_ulSelectedPreset < CORVEL_MAX_NUM_PRESETS && m_ucPresetUsed[m_ulSelectedPreset] != 0;
}

// One set of hooks serves all Corvel devices, since the static is created on the first call and
// then shared. A hook therefore gets the device as its argument.
CCorvelDevice::SCommandGlue& CCorvelDevice::sGlue() {
  static SCommandGlue s;
  return s;
}

// --- the commands ---

void CCorvelDevice::vSetDeviceParameter(CParam* pcParam) {
  // The parameter number picks the command; the index, object and sub-channel words say which
  // slot, channel or bit it is for. Call this with m_cMutex free: several branches lock it
  // themselves, and others open questions or dialogs.
  const CParamRef cRef = pcParam->cGetParamRef();
  const ULONG32 p = cRef.ulGetParameter();
  const ULONG32 i = cRef.ulGetIndex();
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  // A hook that was not set is skipped; calling an empty std::function would throw.
  auto fnGlue = [this](const std::function<void(CCorvelDevice*)>& fn) {
    if (fn) fn(this);
  };
  switch (p) {
    // For these cases the parameter number is itself passed on as the page number, so parameter 4
    // opens page 4.
    case 0:
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case CORVEL_PARAM_VIEW_EQ:
    case CORVEL_PARAM_VIEW_DEQ:
      if (!pcPanel) return;
      // Only the EQ view with index 1 names its own channel, in the sub-channel word: index 1 with
      // sub-channel 5 opens the page on channel 5. Otherwise the page opens on the channel already
      // active.
      if (p == CORVEL_PARAM_VIEW_EQ && i == 1)
        vShowDSPPanelPage(p, cRef.ulGetSubChannel(), CORVEL_NUM_CHANNELS);
      else
        vShowDSPPanelPage(p, pcPanel->m_ulActiveChannel, CORVEL_NUM_CHANNELS);
      vRedrawPanelAllNow();
      return;
    case CORVEL_PARAM_SELECT_CHANNEL:
      if (!pcPanel || cRef.ulGetObject() >= CORVEL_NUM_CHANNELS) return;
      // The page stays as it is and only the channel changes. The object word was range-checked
      // above.
      vShowDSPPanelPage(pcPanel->m_ulActivePage, cRef.ulGetObject(), CORVEL_NUM_CHANNELS);
      vRedrawPanelAllNow();
      return;
    case CORVEL_PARAM_DEVICE_NAME:
      vSetDeviceName(pcParam->strGetValue());
      return;
    case CORVEL_PARAM_UPGRADE_FIRMWARE: {
      const std::wstring strPath = m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_MORVANE).strPath;
      // The sheet's result is an argument here, so the sheet has finished before
      // vFirmwareSheetClosed starts. No mutex is held while it runs.
      vFirmwareSheetClosed(pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(this, strPath), FIRMWARE_SLOT_MORVANE,
                           m_sDeviceInfo.ulFirmwareVersion, PAGE_SYSTEM, CORVEL_NUM_CHANNELS);
      return;
    }
    case CORVEL_PARAM_FLASH_ID: {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      vSendFlashID();
      return;
    }
    case CORVEL_PARAM_STORE_PRESET:
      // An empty slot is stored without a question, since nothing is lost. bSelectedPresetUsed has
      // released the mutex by the time the question appears.
      if (bSelectedPresetUsed() && !bAskUser("This will overwrite the currently stored preset. Continue?")) return;
      vStoreSelectedPreset();
      return;
    case CORVEL_PARAM_RECALL_PRESET:
      vRecallSelectedPreset();
      return;
    case CORVEL_PARAM_DELETE_PRESET:
      // With an unused slot selected, this asks nothing and does nothing.
      if (bSelectedPresetUsed() && bAskUser("This will permanently delete the currently selected preset. Continue?"))
        vDeleteSelectedPreset();
      return;
    case CORVEL_PARAM_RENAME_PRESET:
      // This only starts the edit in the panel. The finished text comes back as
      // CORVEL_PARAM_PRESET_NAME, with the slot in its index word.
      if (pcPanel && bSelectedPresetUsed()) pcPanel->vStartPresetRename();
      return;
    case CORVEL_PARAM_PRESET_NAME:
      vSetPresetName(i, pcParam->strGetValue());
      return;
    case CORVEL_PARAM_PRESET_LIST:
      if (i != CORVEL_PRESET_LIST_SELECTION) return;
      XP_ASSERT(pcParam->ulGetParamType() == PARAM_MULTI);
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // A selection beyond the slots names none.
        if (pcParam->ulGetValue() < CORVEL_MAX_NUM_PRESETS) m_ulSelectedPreset = pcParam->ulGetValue();
      }
      return;
    case CORVEL_PARAM_RECALL_FLAG:
      // The index is the slot and the sub-channel is the switch. Only the value 1 turns the switch
      // on; any other value turns it off.
      vSetPresetRecallFlag(i, cRef.ulGetSubChannel(), pcParam->ulGetValue() == 1);
      return;
    case CORVEL_PARAM_CHANNEL_NAME:
      vSetChannelName(cRef.ulGetObject(), pcParam->strGetValue());
      return;
    case CORVEL_PARAM_ROUTING_WIZARD:
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // The flag is up for as long as the wizard runs, and vApplyReportedParameters hands it on
        // when values reported by the unit are applied. The lock covers only the change of the
        // flag, so frames can still be handled while the wizard is open.
        m_bRoutingWizardOpen = true;
      }
      fnGlue(sGlue().fnRunRoutingWizard);
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        m_bRoutingWizardOpen = false;
      }
      return;
    case CORVEL_PARAM_ROUTING_MODE_TEXT:
    case CORVEL_PARAM_LINKED_CHANNEL_NAMES:
    case CORVEL_PARAM_CURRENT_SETTINGS_NAME:
      XP_ASSERT(!"a text of the panel has no setter");
      return;
    case CORVEL_PARAM_OPEN_PRESET_FILE:
      fnGlue(sGlue().fnOpenPresetFile);
      return;
    case CORVEL_PARAM_SAVE_PRESET_FILE:
      // The Shift key is read at the moment of the command, and holding it selects the locked
      // save.
      fnGlue(bIsShiftKeyDown() ? sGlue().fnSaveLockedPreset : sGlue().fnSavePresetFile);
      return;
    case CORVEL_PARAM_RESET_SETTINGS:
      if (bAskUser("This will reset the current settings and mute the device. Continue?")) vResetCurrentSettings();
      return;
    case CORVEL_PARAM_INPUT_SETUP: {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      // The index is the bit to change. Any nonzero value sets it, unlike the recall flags, where
      // only 1 counts as on.
      vQueueInputSetupBit(m_sDeviceInfo.ucInputSetup, i, pcParam->ulGetValue() != 0);
      return;
    }
    case CORVEL_PARAM_SAVE_LIBRARY_FILE:
      fnGlue(sGlue().fnSaveLibrary);
      return;
    case CORVEL_PARAM_OPEN_LIBRARY_FILE:
      fnGlue(sGlue().fnOpenLibrary);
      return;
    case CORVEL_PARAM_LOCK:
      vRunLockFlow();
      return;
    case CORVEL_PARAM_SHOW_GLOBAL_EQ:
      vToggleGlobalEQ(m_bShowGlobalEQ);
      return;
    case CORVEL_PARAM_BYPASS_ALL_EQ:
      vToggleBypassAllEQ(i);
      return;
    case CORVEL_PARAM_RESET_PEQ:
      if (bAskUser("This will reset all PEQ to default settings. Are you sure you want to continue?")) vResetPEQ();
      return;
    case CORVEL_PARAM_DEVICE_OPTION: {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      vQueueDeviceOption(m_sDeviceInfo.ucDeviceOptions, i, pcParam->ulGetValue());
      return;
    }
    default:
      return;
  }
}

// --- names ---

void CCorvelDevice::vSetDeviceName(const std::string& strText) {
  // A name of 50 characters is kept whole here (the unit gets 49 of it);
  // a longer one is cut to 49.
  const std::string strName = strText.size() > DEVICE_NAME_KEPT ? strText.substr(0, DEVICE_NAME_CUT) : strText;
  {
    // The new name and its message go in under one lock, and the panel is told only after the lock
    // is released.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_strName = strName;
    // The message call gets no name as an argument, so m_strName has to be set before it.
    vSendDeviceName();
  }
  vPostDeviceRenamed(pcGetControlPanel());
}

void CCorvelDevice::vSetChannelName(ULONG32 ulChannel, const std::string& strName) {
  if (ulChannel >= CORVEL_NUM_CHANNELS) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The model changes first because vSendChannelNames builds its table from m_sCurrentMemoryInfo;
  // the other way round, the old name would go out.
  m_sCurrentMemoryInfo.vSetChannelName(ulChannel, strName);
  vSendChannelNames();
}

void CCorvelDevice::vSetPresetName(ULONG32 ulSlot, const std::string& strName) {
  // The slot is the one the rename began on (the index word), which the
  // selection may have left since: that slot's name goes to the unit.
  if (ulSlot >= CORVEL_NUM_NAMED_PRESETS) return;
  // Declared outside the locked block because the panel update that depends on it runs after the
  // mutex is released.
  bool bCurrent;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    bCurrent = bRenamePresetSlot(reinterpret_cast<UCHAR*>(m_sMemoryInfo[ulSlot].szName), ulSlot,
                                 m_sDeviceInfo.ucCurrentPreset, strName, m_ulInternalTimeoutMs);
  }
  if (pcGetControlPanel() && bCurrent) vUpdatePanelsForDeviceParameter(CORVEL_PARAM_CURRENT_SETTINGS_NAME);
}

// --- recall ---

void CCorvelDevice::vSetPresetRecallFlag(ULONG32 ulPreset, ULONG32 ulSwitch, bool bOn) {
  if (ulPreset >= CORVEL_MAX_NUM_PRESETS) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The switch changes in the model only for a named slot that is in use. For other slots the
  // message below is still queued, carrying the flags as they were.
  if (ulPreset < CORVEL_NUM_NAMED_PRESETS && m_ucPresetUsed[ulPreset] != 0)
    vDSPSetRecallOption(m_sMemoryInfo[ulPreset].ulRecallFlags, ulSwitch, bOn);
  // The payload is the slot, counted from 0, followed by the whole flag word and not just the
  // changed switch. For slot 2, bytes 0 to 3 hold 2 and bytes 4 to 7 hold all its flags.
  UCHAR auc[8];
  vXPPutULONG32(auc, ulPreset);
  vXPPutULONG32(auc + 4, m_sMemoryInfo[ulPreset].ulRecallFlags);
  // Flags of different slots must not replace one another in the queue.
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_PRESET_RECALL_FLAGS, auc, sizeof(auc), m_ulInternalTimeoutMs, true);
}

// Copies from f to t. The flags are exclusions: a set bit leaves that part of t alone, and with
// none of the three bits set, inputs, matrix and outputs are all copied. Both a recall from the
// panel and one reported by the unit go through here, so they leave the same settings.
void CCorvelDevice::vCopyRecalledSettings(CCorvelProcObjs& t, const CCorvelProcObjs& f, ULONG32 ulFlags) {
  // Object by object, locks included; assignment keeps each object's
  // reference level, and the meters stay.
  if (!(ulFlags & CORVEL_RECALL_FLAG_NO_INPUTS)) {
    for (ULONG32 c = 0; c < CORVEL_MAX_INPUTS; ++c) {
      t.m_cGain[c] = f.m_cGain[c];
      t.m_cDelay[c] = f.m_cDelay[c];
      t.m_cCompressor[c] = f.m_cCompressor[c];
      for (ULONG32 b = 0; b < CORVEL_NUM_INPUT_PEQ; ++b) t.m_cInputPEQ[c][b] = f.m_cInputPEQ[c][b];
      t.m_cInputHPF[c] = f.m_cInputHPF[c];
      for (ULONG32 b = 0; b < CORVEL_NUM_DEQ; ++b) t.m_cInputDEQ[c][b] = f.m_cInputDEQ[c][b];
    }
  }
  if (!(ulFlags & CORVEL_RECALL_FLAG_NO_MATRIX))
    for (ULONG32 c = 0; c < CORVEL_MAX_INPUTS; ++c)
      for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) {
        // The matrix has a bit of its own, so crosspoints can change while the inputs and outputs
        // they join stay as they were.
        t.m_cLocalMatrixGain[c][o] = f.m_cLocalMatrixGain[c][o];
        t.m_cNetworkMatrixGain[c][o] = f.m_cNetworkMatrixGain[c][o];
      }
  if (!(ulFlags & CORVEL_RECALL_FLAG_NO_OUTPUTS)) {
    for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) {
      // Gains and delays of both sides share one array, with the outputs after the inputs, so
      // output o is found at CORVEL_MAX_INPUTS + o. The limiter and the output filters have arrays
      // that start at output 0.
      t.m_cGain[CORVEL_MAX_INPUTS + o] = f.m_cGain[CORVEL_MAX_INPUTS + o];
      t.m_cDelay[CORVEL_MAX_INPUTS + o] = f.m_cDelay[CORVEL_MAX_INPUTS + o];
      t.m_cLimiter[o] = f.m_cLimiter[o];
      for (ULONG32 b = 0; b < CORVEL_NUM_OUTPUT_PEQ; ++b) t.m_cOutputPEQ[o][b] = f.m_cOutputPEQ[o][b];
      t.m_cOutputHPF[o] = f.m_cOutputHPF[o];
      t.m_cOutputLPF[o] = f.m_cOutputLPF[o];
    }
  }
}

// The model is changed together with queuing the message, without waiting for the unit's answer.
void CCorvelDevice::vRecallSelectedPreset() {
  // Kept past the locked block for the mute step. That step has a bit of its own, so outputs left
  // out of the copy are still muted unless NO_MUTE is set. It must follow the copy, which would
  // otherwise overwrite the mutes.
  ULONG32 ulFlags;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 s = m_ulSelectedPreset;
    // Only a slot marked 1 is recalled. Otherwise nothing is queued and the model stays unchanged.
    if (s >= CORVEL_MAX_NUM_PRESETS || m_ucPresetUsed[s] != 1) return;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, RECALL_PRESET, &s, 4, RECALL_TIMEOUT_MS, false);
    ulFlags = m_sMemoryInfo[s].ulRecallFlags;
    vCopyRecalledSettings(m_cProcObjs, m_cPresetProcObjs.cRead(s), ulFlags);
    vCopyRecalledMemoryInfo(m_sCurrentMemoryInfo, m_sMemoryInfo[s], ulFlags);
    // The message counts slots from 0 and this byte from 1: recalling slot 3 sends 3 and stores 4.
    // Zero is what a cleared current preset leaves here.
    m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(s + 1);
    // The bypass marks and band words belong to the EQ as it was before the recall, so they are
    // dropped. This covers all channels, including a side that the flags kept.
    for (ULONG32 c = 0; c < CORVEL_NUM_CHANNELS; ++c) {
      m_bBypassAllEQ[c] = false;
      m_ulBypassAllEQBands[c] = 0;
    }
  }
  // The unit mutes its outputs itself; the model follows without messages.
  if (!(ulFlags & CORVEL_RECALL_FLAG_NO_MUTE))
    vMuteOutputsInModel(CORVEL_MAX_INPUTS, ulGetNumOutputChannels(), m_bUpdatingFromDevice);
  if (CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this)) {
    pcPanel->vRecomputeGraphs(PANEL_GRAPHS_ALL);
    vRedrawPanelAllNow();
  }
}

// --- bypass all EQ ---

void CCorvelDevice::vToggleBypassAllEQ(ULONG32 ulChannel) {
  if (ulChannel >= CORVEL_NUM_CHANNELS) return;
  std::vector<ULONG32> cGroup;
  {
    // The link group is copied out under the lock. The toggle itself then runs with the mutex
    // released.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    cGroup = cLinkGroup(ulChannel);
  }
  SDSPBypassAllEQ s;
  // These point at the device's own arrays, so changes made through them land directly in the
  // device.
  s.pbOn = m_bBypassAllEQ;
  s.pulBands = m_ulBypassAllEQBands;
  s.ulFilterObject = CORVEL_OBJ_FILTER;
  // Inputs and outputs may have different numbers of PEQ bands, so the count is asked for per
  // channel.
  s.fnBandCount = [](ULONG32 k) -> ULONG32 { return k < CORVEL_MAX_INPUTS ? CORVEL_NUM_INPUT_PEQ : CORVEL_NUM_OUTPUT_PEQ; };
  s.fnBand = [this](ULONG32 k, ULONG32 b) { return poGetPEQ(k, b); };
  vToggleDSPBypassAllEQ(ulChannel, cGroup, s);
}

// --- firmware, lock ---

void CCorvelDevice::vStartFirmwareUpgrade(const std::wstring& strPath) {
  // The base class call comes before the lock, so it does not run with m_cMutex held by this
  // method.
  CDSPDevice::vStartFirmwareUpgrade(strPath);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_strFirmwareFile = m_strFirmwareFilePath;
}

CDSPDevice::SDSPLockLayout CCorvelDevice::sLockLayout() {
  return SDSPLockLayout{LOCK_FAMILY_CORVEL, false, "CCorvelDevice"};
}

// Takes no lock. The code and its restriction flags belong together, so the caller must keep other
// threads from changing them between the two reads.
void CCorvelDevice::vGetLock(ULONG32& ulLockCode, ULONG32& ulRestrictionFlags) {
  ulLockCode = m_sDeviceInfo.ulLockCode;
  ulRestrictionFlags = m_sDeviceInfo.ulRestrictionFlags;
}

// Changes the model only; no message is queued here.
void CCorvelDevice::vSetLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) {
  m_sDeviceInfo.ulLockCode = ulLockCode;
  m_sDeviceInfo.ulRestrictionFlags = ulRestrictionFlags;
}

void CCorvelDevice::vPanelLockChanged() {
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  if (!pcPanel) return;
  // The layout is redone first, and then the same page and channel are shown again, so the user
  // stays where they were.
  pcPanel->vLayOut();
  vShowDSPPanelPage(pcPanel->m_ulActivePage, pcPanel->m_ulActiveChannel, CORVEL_NUM_CHANNELS);
}
