// The Brumo messages: whole settings to and from the unit, recalls, the
// device-level frames and the channel reports.
//
// Every frame handler runs with m_cMutex held and reads only inside the
// payload it was given: a frame that does not hold what it announces is
// ignored. Values that must pass through the system object are posted.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoReports.h"
#include "Core/Devices/Brumo/BrumoSections.h"
#include "Core/Devices/DSPReports.h"
#include "Core/XPAssert.h"
#include "Core/XPTrace.h"

namespace {
// The offset is in bytes and is not checked; the caller must have compared the frame length first.
ULONG32 ulGet(const UCHAR* puc, ULONG32 ulOffset) { return ulXPGetULONG32(puc + ulOffset); }

enum : ULONG32 {
  // 36 words are 144 bytes. The status word follows as a 37th at byte 144, which makes the longer
  // form 148 bytes.
  BRUMO_METER_WORDS = 36,
  BRUMO_METER_STATUS_LENGTH = 148,  // with the status word
  BRUMO_PRESET_REQUEST_EXTERNAL_TIMEOUT_MS = 300
};
}  // namespace

// --- settings transfer ---

CCommsMessage* CBrumoDevice::pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection) {
  XP_ASSERT(ulPreset <= BRUMO_NUM_SAVED_PRESETS);
  // Preset 0 is the current settings and preset n the saved slot n - 1, so BRUMO_NUM_SAVED_PRESETS
  // itself is still valid. vSendPreset skips the null returned for a larger number.
  if (ulPreset > BRUMO_NUM_SAVED_PRESETS) return nullptr;
  const auto& cObjs = ulPreset == 0 ? m_cCurrentSettings : m_cPresetSettings.cRead(ulPreset - 1);
  const auto& sInfo = ulPreset == 0 ? m_sCurrentMemoryInfo : m_sPresetMemoryInfo[ulPreset - 1];
  const bool bHeader = ulSection == BRUMO_SECTION_HEADER;
  // The writer refers to locals of this function by reference, so it can only be used until this
  // call returns. It picks the header or section layout and gets the space left as its limit.
  return pcMakeDSPPresetSetMessage(
      bHeader,
      [&](UCHAR* puc, ULONG32 ulSpace) {
        return bHeader ? ulWriteBrumoHeaderPayload(sInfo, ulPreset, puc, ulSpace)
                       : ulWriteBrumoSectionPayload(cObjs, ulPreset, ulSection, puc, ulSpace);
      },
      ulTimeout(BRUMO_SECTION_EXTERNAL_TIMEOUT_MS));
}

void CBrumoDevice::vSendPreset(ULONG32 ulPreset) {
  // The header goes first and section 2 last, the same section order in which vHandlePresetInfo
  // requests a preset. A section with no message is skipped.
  for (ULONG32 ulSection : {static_cast<ULONG32>(BRUMO_SECTION_HEADER), 0u, 1u, 3u, 4u, 2u})
    if (CCommsMessage* pc = pcGetPresetSetMessage(ulPreset, ulSection)) vAddCommsMessage(pc);
}

void CBrumoDevice::vSendDeviceName() { vQueueDeviceNameMessage(ulTimeout(BRUMO_EXTERNAL_TIMEOUT_MS)); }

// For callers outside the frame handlers, as it takes m_cMutex itself. A handler already holds
// that lock and must ask bLockedFirmware instead.
bool CBrumoDevice::bLockedSettingsSupported() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return !bLockedFirmware();
}

void CBrumoDevice::vSynchroniseSettings(ULONG32 ulMode) {
  // Looks for a lock in the current settings, then in the saved slots, and stops at the first one
  // found. Slots are looked at whether they are marked used or not.
  bool bLocked = m_cCurrentSettings.bAnyLocked();
  for (ULONG32 n = 0; n < BRUMO_NUM_SAVED_PRESETS && !bLocked; ++n)
    bLocked = m_cPresetSettings.cRead(n).bAnyLocked();
  SDSPSyncLayout s;
  s.pucUsed = m_ucPresetUsed;
  s.ulSavedSlots = BRUMO_NUM_SAVED_PRESETS;
  s.ulSettingsSentExternalTimeoutMs = BRUMO_SETTINGS_SENT_EXTERNAL_TIMEOUT_MS;
  s.ulPresetStatusExternalTimeoutMs = BRUMO_PRESET_STATUS_EXTERNAL_TIMEOUT_MS;
  // The third-from-last argument is true only when both hold: some settings are locked, and the
  // unit's firmware is in the range that does not support locks. Either alone passes false.
  vSynchroniseDSP(ulMode, bLocked && bLockedFirmware(), s, sHooks().fnWarning);
}

// --- recalls ---

void CBrumoDevice::vCopyPresetHeader(BrumoDeviceMemoryInfo& sTo, const BrumoDeviceMemoryInfo& sFrom,
                                     ULONG32 ulRecallFlags) {
  sTo.vCopyRecalled(sFrom, ulRecallFlags);
}

void CBrumoDevice::vApplyPresetRecall(ULONG32 ulSlot) {
  // Tested when the recall is applied, not when its frame arrived, since the slot may have been
  // cleared or overwritten in between.
  if (ulSlot >= BRUMO_MAX_NUM_PRESETS || m_ucPresetUsed[ulSlot] != 1) return;
  vXPTrace("RECALL_PRESET %d\n", static_cast<int>(ulSlot + 1));
  const CBrumoProcObjs& cFrom = m_cPresetSettings.cRead(ulSlot);
  CBrumoProcObjs& cTo = m_cCurrentSettings;
  const ULONG32 ulFlags = m_sPresetMemoryInfo[ulSlot].ulRecallFlags;
  // The flags exclude: a set bit leaves that part of the current settings alone. The parts are the
  // same three that vCopyRecalledSettings handles for a recall started from the panel.
  if (!(ulFlags & BRUMO_RECALL_NO_INPUTS)) {
    for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) {
      cTo.m_cGain[i] = cFrom.m_cGain[i];
      cTo.m_cDelay[i] = cFrom.m_cDelay[i];
      cTo.m_cCompressor[i] = cFrom.m_cCompressor[i];
      for (ULONG32 b = 0; b < BRUMO_NUM_INPUT_PEQ; ++b) cTo.m_cInputPEQ[i][b] = cFrom.m_cInputPEQ[i][b];
      cTo.m_cInputHPF[i] = cFrom.m_cInputHPF[i];
      for (ULONG32 b = 0; b < BRUMO_NUM_DEQ; ++b) cTo.m_cInputDEQ[i][b] = cFrom.m_cInputDEQ[i][b];
      cTo.m_cGEQ[i] = cFrom.m_cGEQ[i];
    }
  }
  if (!(ulFlags & BRUMO_RECALL_NO_MATRIX))
    for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i)
      for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) cTo.m_cMatrixGain[i][o] = cFrom.m_cMatrixGain[i][o];
  if (!(ulFlags & BRUMO_RECALL_NO_OUTPUTS)) {
    for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) {
      // Gains and delays lie in one array with the inputs first, so output o is at
      // BRUMO_MAX_INPUTS + o there. Limiters, PEQ and filters have arrays of their own, indexed by
      // o.
      const ULONG32 c = BRUMO_MAX_INPUTS + o;
      cTo.m_cGain[c] = cFrom.m_cGain[c];
      cTo.m_cDelay[c] = cFrom.m_cDelay[c];
      cTo.m_cLimiter[o] = cFrom.m_cLimiter[o];
      for (ULONG32 b = 0; b < BRUMO_NUM_OUTPUT_PEQ; ++b) cTo.m_cOutputPEQ[o][b] = cFrom.m_cOutputPEQ[o][b];
      cTo.m_cOutputHPF[o] = cFrom.m_cOutputHPF[o];
      cTo.m_cOutputLPF[o] = cFrom.m_cOutputLPF[o];
    }
  }
  // The header follows the same flags as the settings. The mute after it sets bit 0 of the output
  // gains and has to come after the copying, which would overwrite that bit. It depends on its own
  // flag only, so outputs left out of the recall are muted as well.
  vCopyPresetHeader(m_sCurrentMemoryInfo, m_sPresetMemoryInfo[ulSlot], ulFlags);
  // "Mute On Recall" of the recalled slot, as the unit applies it.
  if (!(ulFlags & BRUMO_RECALL_NO_MUTE))
    for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) cTo.m_cGain[BRUMO_MAX_INPUTS + o].m_ucFlags |= 0x1;
  // Counted from 1, because 0 stands for no current preset: slot 0 is kept as 1.
  m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(ulSlot + 1);
  vPostPanelRedrawAll();
}

// --- device-level frames ---

bool CBrumoDevice::bLockedFirmware() const {
  // True for firmware without support for locked settings, which is versions 1 up to and including
  // the constant. Version 0 gives false, so no locks are cleared on its account. Takes no lock
  // itself.
  const ULONG32 ulVersion = m_sDeviceInfo.ulFirmwareVersion;
  return ulVersion >= 1 && ulVersion <= BRUMO_LOCKED_SETTINGS_MIN_FIRMWARE;
}

bool CBrumoDevice::bPanelOnPage(ULONG32 ulPage) const {
  // bPanelOpen is asked first, so the panel pointer is only followed when there is a panel. The
  // page compared is the panel's own, not m_ulPanelPage.
  return bPanelOpen() && m_pcControlPanel->m_ulActivePage == ulPage;
}

void CBrumoDevice::vPostCurrentPresetNameUpdate() {
  if (!m_pcControlPanel) return;
  CCore* pcCore = m_pcCore;
  CBrumoDevice* pcDevice = this;
  // The device can be gone by the time the main thread gets here, so only its pointer is captured,
  // and it is looked up in the system object before use. The name is read at that moment too, so
  // the panel shows the latest one.
  pcCore->vPostToMainThread([pcCore, pcDevice]() {
    if (!pcCore->bContainsDevice(pcDevice)) return;
    CParam cName = pcDevice->cGetParameter(
        CParamRef(pcDevice->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, BRUMO_PARAM_CURRENT_PRESET_NAME));
    std::vector<CXPRect> cRects;
    pcCore->vUpdatePanelsForParameter(&cName, cRects, nullptr);
  });
}

CDSPDevice::SDSPFirmwareLayout CBrumoDevice::sFirmwareLayout() {
  SDSPFirmwareLayout s;
  s.ulBlockSize = 512;
  return s;
}

void CBrumoDevice::vPostUnitValues(std::vector<CParam> cParams) {
  // A wall panel's changes are commands: they reach the unit (send flag),
  // and a pending edit does not drop them.
  if (cParams.empty()) return;
  CCore* pcCore = m_pcCore;
  CBrumoDevice* pcDevice = this;
  // The list is moved into the task because the caller's frame is over when it runs. The lambda is
  // mutable so that vSetParameter can be given pointers to the stored values.
  pcCore->vPostToMainThread([pcCore, pcDevice, cParams = std::move(cParams)]() mutable {
    if (!pcCore->bContainsDevice(pcDevice)) return;
    for (CParam& c : cParams) {
      std::vector<CXPRect> cRects;
      pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
    }
  });
}

// Updates the model first and then sends the record in its wire form, DSP_CAL_INFO_SIZE bytes
// long. Takes no lock itself.
void CBrumoDevice::vSetCalInfo(const BrumoCalInfo& sInfo) {
  m_sCalInfo = sInfo;
  UCHAR auc[DSP_CAL_INFO_SIZE];
  sInfo.vWrite(auc);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_CAL_INFO, auc, sizeof(auc), BRUMO_TIMEOUT_MS, false);
}

void CBrumoDevice::vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  // A frame without a payload counts as empty whatever length it states, so the length tests
  // further down also keep a null pointer from being read.
  if (!puc) ulLength = 0;
  switch (ulMessageID) {
    case GET_DEVICE_INFO: {
      // Kept before bTakeDeviceInfo overwrites the record, as there is nothing to compare the new
      // rate with afterwards.
      const ULONG32 ulOldRate = m_sDeviceInfo.ulSampleRate;
      if (!bTakeDeviceInfo(m_sDeviceInfo, ulLength, puc, "Brumo")) {
        vXPTrace("CBrumoDevice: device information of %u bytes ignored\n", static_cast<unsigned>(ulLength));
        break;
      }
      // The panel takes the new rate when it refreshes (posted by the base).
      if (m_sDeviceInfo.ulSampleRate != ulOldRate) vPostPanelRefresh();
      break;
    }
    case GET_PRESET_STATUS:
      vHandlePresetStatus(ulLength, puc);
      break;
    case SET_PRESET_DATA:
      vHandleLibraryProgress(ulLength, puc);
      break;
    case GET_CAL_INFO:
    case SET_CAL_INFO:
    case SET_AES_SETUP:
    case SET_LOCK_CODE:
      // The System page shows the AES set-up and the lock.
      if (bTakeSystemReply(m_sDeviceInfo, m_sCalInfo, ulMessageID, ulLength, puc) && bPanelOnPage(BRUMO_PARAM_PAGE_SYSTEM))
        vPostPanelRefresh();
      break;
    case SET_NEW_XOVER: {
      vXPTrace("Received SET_NEW_XOVER");
      const ULONG32 ulZero = 0;
      // Preset 0 means the current settings, so this asks for their header again;
      // vHandlePresetInfo takes the answer. The channel reports then bring the values of the
      // channels up to date.
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_PRESET_INFO, &ulZero, 4, BRUMO_TIMEOUT_MS, false);
      vQueueChannelReports();
      break;
    }
    case CAIMO_ITEM_EVENT:
      vHandleItemEvent(ulLength, puc);
      break;
    default:
      // The result is not used: a message unknown here and in the shared handler has no effect.
      bHandleSharedDeviceMessage(ulMessageID, ulLength, puc);
      break;
  }
}

void CBrumoDevice::vHandleMeters(ULONG32 ulLength, const UCHAR* puc) {
  // Words 0 to 35 are read below without further tests, so a shorter frame is dropped whole.
  if (ulLength < BRUMO_METER_WORDS * 4) {
    vXPTrace("CBrumoDevice: meter message of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  auto ulWord = [puc](ULONG32 n) { return ulGet(puc, 4 * n); };
  // The cast to LONG32 comes first so that negative readings survive: 0xFFFFFFFF becomes -1.0, not
  // 4294967295.0.
  auto dSigned = [](ULONG32 w) { return static_cast<double>(static_cast<LONG32>(w)); };
  const bool bSysMon = bSystemMonitorShown();
  const bool bLevels = bSysMon || bPanelOnPage(BRUMO_PARAM_PAGE_ROUTING) || bPanelOnPage(BRUMO_PARAM_PAGE_MONITOR);
  const bool bCompressor = bPanelOnPage(BRUMO_PARAM_PAGE_ROUTING);
  const bool bDEQ = bPanelOnPage(BRUMO_PARAM_PAGE_DEQ);
  // The panel is only followed when the DEQ page is open, which proves that it exists. Otherwise
  // the value is one past the last channel and matches no input.
  const ULONG32 ulActive = bDEQ ? m_pcControlPanel->m_ulActiveChannel.load() : BRUMO_NUM_CHANNELS;
  std::vector<CParam> cLevels;
  auto vAdd = [&](ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulElement, LONG32 lLevel) {
    cLevels.push_back(CParam::cMakeGain(CParamRef(m_ulDeviceID, ulChannel, ulKind, 0, ulElement, 0), lLevel));
  };
  // Each input has five words: its level, its compressor reading, then the DEQ bands. Input 2 has
  // its level at word 10, the compressor at 11 and the DEQ from 12. Only values that the open page
  // or the system monitor shows are collected.
  for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) {
    if (bLevels) {
      const ULONG32 w = ulWord(5 * i);
      // The all-ones word counts as 0. It must be tested before the mask removes the top two bits,
      // since masked it would be 0x3FFFFFFF, the largest level there is.
      vAdd(i, BRUMO_OBJ_LEVEL_METER, 0, lDSPMeterLevel(w == 0xFFFFFFFF ? 0.0 : static_cast<double>(w & 0x3FFFFFFF), 23, 76));
    }
    if (bCompressor) vAdd(i, BRUMO_OBJ_COMP_LEVEL_METER, 0, lDSPMeterLevel(dSigned(ulWord(5 * i + 1)), 23, 0));
    if (bDEQ && ulActive == i)
      for (ULONG32 b = 0; b < BRUMO_NUM_DEQ; ++b)
        vAdd(i, BRUMO_OBJ_DEQ_METER, b, lDSPMeterLevel(dSigned(ulWord(5 * i + 2 + b)), 24, 0));
  }
  if (bLevels) {
    // Outputs 1-4 at words 20-27, 5-8 at 28-35: reductions, then levels.
    for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) {
      // Output 5, counted from 0, has base 28 and 5 % 4 = 1, so its reduction is word 29 and its
      // level word 33.
      const ULONG32 ulBase = o < 4 ? 20 : 28;
      const ULONG32 c = BRUMO_MAX_INPUTS + o;
      vAdd(c, BRUMO_OBJ_LIMITER_METER, 0, lDSPMeterLevel(ulWord(ulBase + o % 4), 24, 0));
      const ULONG32 w = ulWord(ulBase + 4 + o % 4);
      vAdd(c, BRUMO_OBJ_LEVEL_METER, 0, lDSPMeterLevel(w == 0xFFFFFFFF ? 0.0 : w, 23, -76));
    }
  }
  vPostMeterList(std::move(cLevels), bSysMon);
  if (ulLength >= BRUMO_METER_STATUS_LENGTH) {
    // Word 36 exists only in the longer frame. The value is remembered, so a status that repeats
    // with each meter message does not redraw the System page each time.
    const ULONG32 ulStatus = ulWord(BRUMO_METER_WORDS);
    if (ulStatus != m_ulMeterStatus) {
      m_ulMeterStatus = ulStatus;
      if (bPanelOnPage(BRUMO_PARAM_PAGE_SYSTEM)) vPostPanelRedraw();
    }
  }
}

void CBrumoDevice::vHandlePresetEvent(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  SDSPPresetEvent sEvent;
  // The slot limit and the name field size are handed to the reader, and the cases below index the
  // slot tables with the result unchecked. An event it refuses changes nothing.
  if (!bReadPresetEvent("CBrumoDevice", ulMessageID, ulLength, puc, BRUMO_MAX_NUM_PRESETS, DSP_PRESET_NAME_SIZE, sEvent))
    return;
  const ULONG32 ulSlot = sEvent.ulSlot;
  // A name is at most its field and never read past the frame.
  auto vTakeName = [&sEvent](BrumoDeviceMemoryInfo& s) {
    // The field is cleared first, so that a shorter name leaves no end of the old one behind.
    std::memset(s.ucPresetName, 0, sizeof(s.ucPresetName));
    std::memcpy(s.ucPresetName, sEvent.pucName, sEvent.ulNameLength);
  };
  switch (ulMessageID) {
    case STORE_PRESET: {
      m_ucPresetUsed[ulSlot] = 1;
      m_cPresetSettings[ulSlot] = m_cCurrentSettings;
      BrumoDeviceMemoryInfo& s = m_sPresetMemoryInfo[ulSlot];
      // Copies the current header whole, with its name and recall flags; those two must therefore
      // be replaced afterwards with the ones the event carries.
      s = m_sCurrentMemoryInfo;
      s.ulRecallFlags = sEvent.ulRecallFlags;
      vTakeName(s);
      m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(ulSlot + 1);
      vPostPanelRefresh();
      break;
    }
    case RECALL_PRESET:
      // The panel's graphs read the current settings: changed on the main thread.
      vApplyOnMainThread([this, ulSlot]() { vApplyPresetRecall(ulSlot); });
      break;
    case CLEAR_PRESET: {
      // Only the mark, name and flags are reset; the slot's settings stay in memory. The mark is
      // what makes vApplyPresetRecall pass the slot over.
      m_ucPresetUsed[ulSlot] = 0;
      BrumoDeviceMemoryInfo& s = m_sPresetMemoryInfo[ulSlot];
      // The default name counts from 1: slot 4 becomes "Preset 5".
      vPutFixedName(s.ucPresetName, DSP_PRESET_NAME_SIZE, "Preset " + std::to_string(ulSlot + 1));
      s.ulRecallFlags = 0;
      // Only the low seven bits are compared, against the slot counted from 1. Both 0x05 and 0x85
      // match slot 4, and the whole byte is then set to 0.
      if ((m_sDeviceInfo.ucCurrentPreset & 0x7F) == ulSlot + 1) m_sDeviceInfo.ucCurrentPreset = 0;
      if (m_pcControlPanel) {
        vPostCurrentPresetNameUpdate();
        vPostPanelRedrawAll();
      }
      break;
    }
    case SET_PRESET_NAME:
      vTakeName(m_sPresetMemoryInfo[ulSlot]);
      if ((m_sDeviceInfo.ucCurrentPreset & 0x7F) == m_ulSelectedPreset + 1) vPostCurrentPresetNameUpdate();
      vPostPanelRefresh();
      break;
    default:
      break;
  }
}

void CBrumoDevice::vHandlePresetStatus(ULONG32 ulLength, const UCHAR* puc) {
  // Such firmware has no locked settings, so locks left in the model are dropped. This goes
  // through the main thread because the panel reads the current settings there.
  if (bLockedFirmware()) vApplyOnMainThread([this]() { m_cCurrentSettings.vClearLocks(); });
  if (!bTakePresetTable(m_ucPresetUsed, BRUMO_MAX_NUM_PRESETS, ulLength, puc, BRUMO_PRESET_REQUEST_EXTERNAL_TIMEOUT_MS))
    vXPTrace("CBrumoDevice: preset table of %u bytes ignored\n", static_cast<unsigned>(ulLength));
}

void CBrumoDevice::vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc) {
  ULONG32 ulPreset = 0;
  BrumoDeviceMemoryInfo sHeader;
  // The header counts presets from 1, with 0 for the current settings, so a number equal to
  // BRUMO_MAX_NUM_PRESETS is the last slot and still valid.
  if (!bReadBrumoHeaderPayload(puc, ulLength, ulPreset, sHeader) || ulPreset > BRUMO_MAX_NUM_PRESETS) {
    vXPTrace("CBrumoDevice: preset header of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  if (ulPreset == 0) {
    // Remembered before the record is taken, since the panel is only refreshed when the routing
    // mode has really changed.
    const UCHAR ucOldMode = m_sCurrentMemoryInfo.ucRoutingMode;
    if (bTakeUnitRecord(m_sCurrentMemoryInfo, sHeader, MODEL_HEADER) && m_sCurrentMemoryInfo.ucRoutingMode != ucOldMode)
      vPostPanelRefresh();
    return;
  }
  BrumoDeviceMemoryInfo& s = m_sPresetMemoryInfo[ulPreset - 1];
  s = sHeader;
  vXPTrace("Preset %d, recall flags = %x, MemVersion=%d\n", static_cast<int>(ulPreset),
           static_cast<unsigned>(s.ulRecallFlags), static_cast<int>(s.ucMemVersion));
  // Sections are numbered from 0, unlike headers: the header of preset 5 fills slot 4 and asks for
  // the sections of slot 4, which vHandlePresetData then uses directly as its index.
  vQueueSectionRequests(ulPreset - 1, {0, 1, 3, 4, 2}, BRUMO_PRESET_REQUEST_EXTERNAL_TIMEOUT_MS);
  if (bPanelOnPage(BRUMO_PARAM_PAGE_PRESETS)) vPostPanelRefresh();
}

void CBrumoDevice::vHandlePresetData(ULONG32 ulLength, const UCHAR* puc) {
  SBrumoSectionPayload s;
  // The order of the tests matters: the preset number is compared with the table size before it is
  // used to pick the slot that the section is read into.
  if (!bParseBrumoSectionPayload(puc, ulLength, s) || s.ulPreset >= BRUMO_MAX_NUM_PRESETS ||
      !bReadBrumoSection(m_cPresetSettings[s.ulPreset], s.ulSection, s.pucData, s.ulLength)) {
    vXPTrace("CBrumoDevice: preset section of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  // This one section stands for its preset in the count, so a preset counts once and not once per
  // section. The transfer stops being busy when the expected number is reached.
  if (s.ulSection != BRUMO_SECTION_MATRIX_DELAYS) return;
  if (++m_sGetSetPresetInfo.ulReceivedSections >= m_sGetSetPresetInfo.ulExpectedSections)
    m_sGetSetPresetInfo.bBusy = false;
  // Runs only after the matrix and delay section has been read in, so locks that this section
  // brought are cleared too.
  if (bLockedFirmware()) m_cPresetSettings[s.ulPreset].vClearLocks();
}

void CBrumoDevice::vHandleLibraryProgress(ULONG32 ulLength, const UCHAR* puc) {
  // Counts the reply and moves the sheet when this device owns it.
  const LONG32 lPercent = lCountLoadReply(ulLength, puc);
  // A negative result means there is no progress to show, so nothing is posted.
  if (lPercent < 0) return;
  const ULONG32 ulPercent = static_cast<ULONG32>(lPercent);
  CCore* pcCore = m_pcCore;
  CBrumoDevice* pcDevice = this;
  // Only the percentage goes along, as the payload may not outlive this call. The hook and the
  // device are both tested when the task runs, since either may be missing by then.
  pcCore->vPostToMainThread([pcCore, pcDevice, ulPercent]() {
    if (sHooks().fnLibraryProgress && pcCore->bContainsDevice(pcDevice)) sHooks().fnLibraryProgress(pcDevice, ulPercent);
  });
}

// --- channel frames ---

bool CBrumoDevice::bHandleChannelMessage(CCommsMessage* pcMessage) {
  const LONG32 lChannel = pcMessage->lGetChannel();
  // The negative case is tested before the cast, which would turn -1 into a huge channel number.
  if (lChannel < 0 || static_cast<ULONG32>(lChannel) >= ulGetNumChannels()) return false;
  const ULONG32 ulChannel = static_cast<ULONG32>(lChannel);
  const ULONG32 ulObject = static_cast<ULONG32>(pcMessage->lGetSubIndex());
  const ULONG32 ulLength = pcMessage->ulGetPayloadLength();
  const UCHAR* puc = pcMessage->pchGetPayload();
  std::vector<CParam> cParams;
  if (ulObject == BRUMO_OBJECT_WHOLE_CHANNEL) {
    // A whole-channel object is only understood as the answer to GET_DEVICE_INFO.
    if (pcMessage->ulGetMessageID() != GET_DEVICE_INFO) return false;
    if (!bDecodeBrumoChannelReport(m_ulDeviceID, ulChannel, puc, ulLength, cParams)) {
      vXPTrace("CBrumoDevice::bHandleChannelMessage channel = %d: report of %u bytes ignored\n",
               static_cast<int>(lChannel), static_cast<unsigned>(ulLength));
      return false;
    }
    vXPTrace("CBrumoDevice::bHandleChannelMessage channel = %d\n", static_cast<int>(lChannel));
    // Outputs come after the inputs in the channel numbering. Their reports carry one flag more,
    // which asks for the routing mode to be kept when crosspoints are applied.
    const bool bOutput = ulChannel >= ulGetNumInputChannels();
    vPostReportedValues(std::move(cParams),
                        REPORTED_CHANNEL_REPORT | (bOutput ? static_cast<ULONG32>(REPORTED_CROSSPOINTS_KEEP_MODE) : 0u));
    return true;
  }
  // Values of a single object are posted without flags, and a frame that cannot be decoded is
  // dropped without a trace. The result is false either way; true is kept for a whole-channel
  // report that was taken.
  if (bDecodeBrumoObjectReport(m_ulDeviceID, ulChannel, ulObject, puc, ulLength, cParams))
    vPostReportedValues(std::move(cParams), 0);
  return false;
}

void CBrumoDevice::vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32 ulFlags) {
  // Adds the device's own state to the reported values: whether a preset is being applied, and
  // whether the routing wizard is open, as set by vRunRoutingWizard.
  vApplyReportedWithFlags(cParams, ulFlags, m_bApplyingPreset, m_bRoutingWizardOpen);
}
