// The Karvo messages: whole settings to and from the unit, the device-level
// frames (firmware, device information, meters, presets, calibration, locks,
// wall-panel events, gain and mute reports) and the channel reports.
//
// Every frame handler runs with m_cMutex held and reads only inside the
// payload it was given: a frame that does not hold what it announces is
// ignored. Values that must pass through the system object are posted.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPReports.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/KarvoGlue.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/XPAssert.h"
#include "Core/WallPanelTargets.h"
#include "Core/XPTrace.h"

namespace {

// Reads one word at a byte offset with no bounds check, so a handler must have tested the payload
// length before it calls this.
ULONG32 ulGet(const UCHAR* puc, ULONG32 ulOffset) { return ulXPGetULONG32(puc + ulOffset); }

// Main thread: the firmware sheet's progress (the hook replaces the glue).
void vReportFirmwareProgress(CKarvoDevice* pcDevice, ULONG32 ulProgress) {
  if (CKarvoDevice::sHooks().fnFirmwareProgress)
    CKarvoDevice::sHooks().fnFirmwareProgress(pcDevice, ulProgress);
  else
    KarvoGlue::vUpdateFirmwareUploadProgress(ulProgress);
}

}  // namespace

// --- settings transfer ---

CCommsMessage* CKarvoDevice::pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection) {
  XP_ASSERT(ulPreset <= KARVO_NUM_SAVED_PRESETS);
  // Preset 0 stands for the current settings and the saved presets count from 1, while the arrays
  // count from 0: preset 5 reads index 4. A larger number is refused here because it would index
  // slots that are not sent to the unit.
  if (ulPreset > KARVO_NUM_SAVED_PRESETS) return nullptr;
  const CKarvoProcObjs& cObjs = ulPreset == 0 ? m_cCurrentProcObjs : m_cPresetProcObjs.cRead(ulPreset - 1);
  const KarvoDeviceMemoryInfo& sInfo = ulPreset == 0 ? m_sCurrentMemoryInfo : m_sPresetMemoryInfo[ulPreset - 1];
  std::vector<UCHAR> cBuffer(KARVO_SECTION_SCRATCH_SIZE, 0);
  CCommsMessage* pcMessage = new CCommsMessage;
  // The header frame holds the preset number, the record's size and then the record from byte 8.
  // vHandlePresetInfo expects the same layout and ignores a frame whose size word differs.
  if (ulSection == KARVO_SECTION_HEADER) {
    vXPPutULONG32(cBuffer.data(), ulPreset);
    vXPPutULONG32(cBuffer.data() + 4, KARVO_MEMORY_INFO_SIZE);
    sInfo.vWrite(cBuffer.data() + 8);
    pcMessage->vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, SET_PRESET_HEADER, 8 + KARVO_MEMORY_INFO_SIZE, cBuffer.data(), true);
  } else if (ulSection <= KARVO_SECTION_OUTPUT_DYNAMICS) {
    vXPPutULONG32(cBuffer.data(), ulPreset);
    vXPPutULONG32(cBuffer.data() + 4, ulSection);
    // The section's data starts at byte 12, behind three words. Its length is known only once it
    // is written, so the third word is filled in afterwards: 400 bytes of data give a payload of
    // 412. The writer is told that 12 bytes of the scratch buffer are already taken.
    const ULONG32 ulData = ulWriteKarvoSection(cObjs, ulSection, ulGetNumInputChannels(), cBuffer.data() + 12,
                                               KARVO_SECTION_SCRATCH_SIZE - 12);
    vXPPutULONG32(cBuffer.data() + 8, ulData);
    pcMessage->vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, SET_PRESET_DATA, 12 + ulData, cBuffer.data(), true);
  } else {
    // The message was allocated before the section number was examined, so it has to be freed here
    // before null is returned.
    delete pcMessage;
    return nullptr;
  }
  pcMessage->vSetKeep(true);
  pcMessage->vSetTimeout(ulTimeout(KARVO_PRESET_EXTERNAL_TIMEOUT_MS));
  return pcMessage;
}

void CKarvoDevice::vSendPreset(ULONG32 ulPreset) {
  // These are the five sections pcGetPresetSetMessage knows, so with a valid preset number none of
  // the calls returns null.
  for (ULONG32 ulSection : {static_cast<ULONG32>(KARVO_SECTION_HEADER), 0u, 1u, 2u, 3u})
    vAddCommsMessage(pcGetPresetSetMessage(ulPreset, ulSection));
}

void CKarvoDevice::vSendDeviceName() { vQueueDeviceNameMessage(ulTimeout(KARVO_PRESET_EXTERNAL_TIMEOUT_MS)); }

bool CKarvoDevice::bLockedSettingsSupported() {
  // Takes m_cMutex itself, and a std::mutex cannot be locked twice by one thread. Code that
  // already holds it, such as the frame handlers, calls bLockedFirmware instead.
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return !bLockedFirmware();
}

bool CKarvoDevice::bLockedFirmware() const {
  const ULONG32 ulVersion = m_sDeviceInfo.ulFirmwareVersion;
  // The limit itself is included: 600371 answers true and 600372 false. Version 0 also answers
  // false, so a unit with that version is treated as able to hold locks.
  return ulVersion >= 1 && ulVersion <= KARVO_LOCKED_SETTINGS_FIRMWARE;
}

void CKarvoDevice::vSynchroniseSettings(ULONG32 ulMode) {
  // One locked object in the current settings or in a saved slot is enough, so the scan stops at
  // the first it finds.
  bool bLocked = m_cCurrentProcObjs.bAnyLocked();
  for (ULONG32 n = 0; n < KARVO_NUM_SAVED_PRESETS && !bLocked; ++n)
    bLocked = m_cPresetProcObjs.cRead(n).bAnyLocked();
  SDSPSyncLayout s;
  s.pucUsed = m_ucPresetUsed;
  s.ulSavedSlots = KARVO_NUM_SAVED_PRESETS;
  s.ulSettingsSentExternalTimeoutMs = KARVO_SETTINGS_SENT_EXTERNAL_TIMEOUT_MS;
  s.ulPresetStatusExternalTimeoutMs = KARVO_PRESET_STATUS_EXTERNAL_TIMEOUT_MS;
  // Locks matter only together with firmware that cannot hold them, so the two conditions go in as
  // one flag, along with the hook that can warn the user.
  vSynchroniseDSP(ulMode, bLocked && bLockedFirmware(), s, sHooks().fnWarning);
}

// --- values for the main thread ---

void CKarvoDevice::vPostValues(std::vector<CParam> cParams, bool bReport, bool bCrosspointsKeepMode) {
  vPostReportedValues(std::move(cParams), (bReport ? REPORTED_CHANNEL_REPORT : 0) |
                                              (bCrosspointsKeepMode ? REPORTED_CROSSPOINTS_KEEP_MODE : 0));
}

void CKarvoDevice::vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32 ulFlags) {
  // Both members are handed over so that they can be set while the values are applied: a channel
  // report must not mark the preset modified, and reported crosspoints must not change the
  // crossover mode.
  vApplyReportedWithFlags(cParams, ulFlags, m_bReceivingSettings, m_bRoutingWizardOpen);
}

// --- channel frames ---

bool CKarvoDevice::bHandleChannelMessage(CCommsMessage* pcMessage) {
  const LONG32 lChannel = pcMessage->lGetChannel();
  // The decoders cast the channel to unsigned and use it to tell inputs from outputs, so anything
  // outside the unit's channels stops here. With four inputs and eight outputs, 0 to 11 pass.
  if (lChannel < 0 || static_cast<ULONG32>(lChannel) >= ulGetNumChannels()) return false;
  std::vector<CParam> cParams;
  if (pcMessage->lGetSubIndex() == -1) {
    // Sub-index -1 marks a report of the whole channel. The decoder tests the length before it
    // adds a value, so a short report posts nothing.
    if (pcMessage->ulGetMessageID() != GET_DEVICE_INFO || !bDecodeChannelReport(pcMessage, cParams)) return false;
    vXPTrace("CKarvoDevice::bHandleChannelMessage channel = %d\n", static_cast<int>(lChannel));
    // The last argument is true for outputs only, because only their reports carry matrix
    // crosspoints.
    vPostValues(std::move(cParams), true, static_cast<ULONG32>(lChannel) >= ulGetNumInputChannels());
    return true;
  }
  vDecodeShortReply(pcMessage, cParams);
  vPostValues(std::move(cParams), false, false);
  // A reply about a single object answers false even though its values were posted; true is kept
  // for a decoded full report.
  return false;
}

bool CKarvoDevice::bDecodeChannelReport(const CCommsMessage* pcMessage, std::vector<CParam>& cParams) {
  const ULONG32 ulChannel = static_cast<ULONG32>(pcMessage->lGetChannel());
  const ULONG32 ulLength = pcMessage->ulGetPayloadLength();
  const UCHAR* puc = pcMessage->pchGetPayload();
  const LONG32 lCompRef = lGetCompressorReference();
  CDSPReportReader r(m_ulDeviceID, ulChannel, puc, cParams);
  if (ulChannel < ulGetNumInputChannels()) {
    // This one test covers all the fixed offsets below. The records lie end to end: six PEQ bands
    // of 18 bytes from 14 reach the compressor at 122, and two DEQ bands of 43 bytes from 162 end
    // at 248, the required length.
    if (ulLength < KARVO_INPUT_REPORT_LENGTH) return false;
    r.vGain(0);
    for (ULONG32 b = 0; b < KARVO_NUM_INPUT_PEQ; ++b) r.vPEQ(14 + 18 * b, b);
    r.vCompressor(122, lCompRef);
    r.vAdd(KARVO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(143));
    r.vXover(152, KARVO_INPUT_HPF);
    for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b) r.vDEQ(162 + 43 * b, b, lCompRef);
    return true;
  }
  const ULONG32 ulInputs = ulGetNumInputChannels();
  // As for inputs, one test covers the whole layout: four crosspoints of 14 bytes end at 56, eight
  // PEQ bands at 200, the two crossover filters at 220 and the DEQ bands at 306. Gain, limiter and
  // delay fill the rest up to 354.
  if (ulLength < KARVO_OUTPUT_REPORT_LENGTH) return false;
  for (ULONG32 i = 0; i < ulInputs; ++i) {
    // A crosspoint passes the device ID where other objects pass their element number, and names
    // its input in the last argument. Input 2 has its gain word at byte 28 and its flag at byte
    // 40, where any non-zero value becomes 1.
    r.vAdd(KARVO_OBJ_MATRIX, GAINOBJ_PARAM_GAIN, m_ulDeviceID, PARAM_GAIN, r.ulWord(14 * i), i);
    r.vAdd(KARVO_OBJ_MATRIX, GAINOBJ_PARAM_FLAG0, m_ulDeviceID, PARAM_BOOL, r.ucByte(14 * i + 12) != 0 ? 1 : 0, i);
  }
  for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) {
    // Each output object's lock is added ahead of its values. It is the last byte of the object's
    // record: band 3 starts at 110 and has its lock at 127.
    r.vAdd(KARVO_OBJ_FILTER, FILTEROBJ_PARAM_LOCK, b, PARAM_MULTI, r.ucByte(56 + 18 * b + 17));
    r.vPEQ(56 + 18 * b, b);
  }
  for (ULONG32 f : {static_cast<ULONG32>(KARVO_OUTPUT_HPF), static_cast<ULONG32>(KARVO_OUTPUT_LPF)}) {
    const ULONG32 ulOffset = f == KARVO_OUTPUT_HPF ? 200 : 210;
    r.vAdd(KARVO_OBJ_FILTER, FILTEROBJ_PARAM_LOCK, f, PARAM_MULTI, r.ucByte(ulOffset + 9));
    r.vXover(ulOffset, f);
  }
  for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b) r.vDEQ(220 + 43 * b, b, lGetCompressorReference());
  r.vAdd(KARVO_OBJ_GAIN, GAINOBJ_PARAM_LOCK, 0, PARAM_MULTI, r.ucByte(319));
  r.vGain(306);
  r.vAdd(KARVO_OBJ_LIMITER, LIMITEROBJ_PARAM_LOCK, 0, PARAM_MULTI, r.ucByte(344));
  r.vLimiter(320, lGetLimiterReference());
  r.vAdd(KARVO_OBJ_DELAY, DELAYOBJ_PARAM_LOCK, 0, PARAM_MULTI, r.ucByte(353));
  r.vAdd(KARVO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(345));
  return true;
}

void CKarvoDevice::vDecodeShortReply(const CCommsMessage* pcMessage, std::vector<CParam>& cParams) {
  // bDecodeDSPObjectReport is given only the numbers of PEQ bands, so the crossover filters must
  // be numbered directly after them: 6 on an input, 8 and 9 on an output. A change to either set
  // of constants that breaks this stops the build.
  static_assert(KARVO_INPUT_HPF == KARVO_NUM_INPUT_PEQ && KARVO_OUTPUT_HPF == KARVO_NUM_OUTPUT_PEQ &&
                KARVO_OUTPUT_LPF == KARVO_OUTPUT_HPF + 1);
  const ULONG32 ulChannel = static_cast<ULONG32>(pcMessage->lGetChannel());
  CDSPReportReader r(m_ulDeviceID, ulChannel, pcMessage->pchGetPayload(), cParams);
  bDecodeDSPObjectReport(r, static_cast<ULONG32>(pcMessage->lGetSubIndex()), ulChannel < ulGetNumInputChannels(),
                         {KARVO_NUM_INPUT_PEQ, KARVO_NUM_OUTPUT_PEQ}, pcMessage->ulGetPayloadLength(),
                         lGetLimiterReference());
}

// --- device-level frames ---

void CKarvoDevice::vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  // A missing payload is treated as an empty one, so that the length tests reject the frame before
  // anything is read through the pointer.
  if (!puc) ulLength = 0;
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
    case METER_DATA:
      vHandleMeters(ulLength, puc);
      break;
    case RECALL_PRESET:
      if (ulLength >= 4) {
        // The slot is read now and captured by value, so the posted work does not depend on the
        // payload.
        const ULONG32 ulSlot = ulGet(puc, 0);
        vApplyOnMainThread([this, ulSlot]() { vApplyPresetRecall(ulSlot); });
      }
      break;
    case GET_PRESET_STATUS:
      vHandlePresetStatus(ulLength, puc);
      break;
    case GET_PRESET_INFO:
      vHandlePresetInfo(ulLength, puc);
      // Runs even when the handler ignored the frame; it decides by the transfer's state, not by
      // this frame.
      vEndPresetTransferIfDone();
      break;
    case GET_PRESET_DATA:
      vHandlePresetData(ulLength, puc);
      vEndPresetTransferIfDone();
      break;
    case SET_PRESET_DATA:
      vCountLoadReply();
      break;
    case GET_CAL_INFO:
    case SET_CAL_INFO:
    case SET_AES_SETUP:
    case SET_LOCK_CODE:
      if (bTakeSystemReply(m_sDeviceInfo, m_sCalInfo, ulMessageID, ulLength, puc)) vPostPanelRefresh();
      break;
    case SET_NEW_XOVER: {
      vXPTrace("Received SET_NEW_XOVER");
      // The frame's own content is not used. The header of preset 0, the current settings, is
      // asked for again and comes back through vHandlePresetInfo, and the channel reports come
      // back through bHandleChannelMessage.
      const ULONG32 ulZero = 0;
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_PRESET_INFO, &ulZero, 4, KARVO_PRESET_TIMEOUT_MS, false);
      vQueueChannelReports();
      break;
    }
    case CAIMO_ITEM_EVENT:
      vHandleItemEvent(ulLength, puc);
      break;
    case CONTROL_PANEL_GET_GAINS:
    case CONTROL_PANEL_GET_MUTES:
      vHandleGainsOrMutes(ulMessageID, ulLength, puc);
      break;
    default:
      break;
  }
}

std::function<void(ULONG32)> CKarvoDevice::fnFirmwareProgress() {
  // The returned function holds a plain pointer to the device, so it must not be called after the
  // device is destroyed.
  CKarvoDevice* pcDevice = this;
  return [pcDevice](ULONG32 ulProgress) { vReportFirmwareProgress(pcDevice, ulProgress); };
}

void CKarvoDevice::vHandleDeviceInfo(ULONG32 ulLength, const UCHAR* puc) {
  // The old rate has to be saved first, because bTakeDeviceInfo is handed the record it is
  // compared with. Other changes to the record cause no refresh here.
  const ULONG32 ulOldRate = m_sDeviceInfo.ulSampleRate;
  if (bTakeDeviceInfo(m_sDeviceInfo, ulLength, puc, "Tebso") && m_sDeviceInfo.ulSampleRate != ulOldRate)
    vPostPanelRefresh();
}

void CKarvoDevice::vHandleMeters(ULONG32 ulLength, const UCHAR* puc) {
  enum : ULONG32 { METER_WORDS = 48, ERROR_COUNT_MIN_LENGTH = 228 };
  // The 48 words are four for each input (0-15), the output limiters (16-23), the output levels
  // (24-31) and two DEQ words for each output (32-47). A shorter frame is dropped whole, so the
  // reads below need no further test.
  if (ulLength < METER_WORDS * 4) return;
  auto ulWord = [puc](ULONG32 n) { return ulGet(puc, 4 * n); };
  const bool bSysMon = bSystemMonitorShown();
  // Whether the device's open panel shows a meter is the panel's answer; a
  // closed panel is sent none.
  const bool bPanel = bPanelOpen();
  auto bPanelShows = [this, bPanel](ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulBand) {
    // bPanel is tested first, so the panel pointer is not used unless the panel is open.
    return bPanel && m_pcControlPanel->bShowsMeter(ulKind, ulChannel, ulBand);
  };
  std::vector<CParam> cLevels;
  auto vAdd = [&](ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulElement, LONG32 lLevel) {
    cLevels.push_back(CParam::cMakeGain(CParamRef(m_ulDeviceID, ulChannel, ulKind, 0, ulElement, 0), lLevel));
  };
  // Goes through the signed type so that a word of all ones becomes -1 and not 4294967295.
  auto dSigned = [](ULONG32 w) { return static_cast<double>(static_cast<LONG32>(w)); };
  const ULONG32 ulInputs = ulGetNumInputChannels();
  const ULONG32 ulOutputs = ulGetNumOutputChannels();
  for (ULONG32 i = 0; i < ulInputs; ++i) {
    if (bSysMon || bPanelShows(KARVO_OBJ_LEVEL_METER, i, 0)) {
      const ULONG32 w = ulWord(4 * i);
      // All ones counts as level 0 and must be tested before the mask, which would turn it into
      // 0x3FFFFFFF, the highest level. For other words the top two bits are dropped: 0xC0000005
      // gives 5.
      const double v = w == 0xFFFFFFFF ? 0.0 : static_cast<double>(w & 0x3FFFFFFF);
      vAdd(i, KARVO_OBJ_LEVEL_METER, 0, lDSPMeterLevel(v, 23, 76));
    }
    if (bPanelShows(KARVO_OBJ_COMPRESSOR_METER, i, 0))
      vAdd(i, KARVO_OBJ_COMPRESSOR_METER, 0, lDSPMeterLevel(dSigned(ulWord(4 * i + 1)), 23, 0));
    for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b)
      if (bPanelShows(KARVO_OBJ_DEQ_METER, i, b))
        vAdd(i, KARVO_OBJ_DEQ_METER, b, lDSPMeterLevel(dSigned(ulWord(4 * i + 2 + b)), 24, 0));
  }
  for (ULONG32 o = 0; o < ulOutputs; ++o) {
    // Output channels are numbered after the inputs, so output 0 is channel 4.
    const ULONG32 c = KARVO_MAX_INPUTS + o;
    if (bSysMon || bPanelShows(KARVO_OBJ_LIMITER_METER, c, 0))
      vAdd(c, KARVO_OBJ_LIMITER_METER, 0, lDSPMeterLevel(ulWord(16 + o), 24, 0));
  }
  for (ULONG32 o = 0; o < ulOutputs; ++o) {
    const ULONG32 c = KARVO_MAX_INPUTS + o;
    if (bSysMon || bPanelShows(KARVO_OBJ_LEVEL_METER, c, 0)) {
      const ULONG32 w = ulWord(24 + o);
      // All ones is level 0 here too, but no bits are masked off as they are for an input.
      vAdd(c, KARVO_OBJ_LEVEL_METER, 0, lDSPMeterLevel(w == 0xFFFFFFFF ? 0.0 : w, 23, -76));
    }
    for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b)
      if (bPanelShows(KARVO_OBJ_DEQ_METER, c, b))
        vAdd(c, KARVO_OBJ_DEQ_METER, b, lDSPMeterLevel(dSigned(ulWord(32 + 2 * o + b)), 24, 0));
  }
  vPostMeterList(std::move(cLevels), bSysMon);
  if (ulLength >= ERROR_COUNT_MIN_LENGTH) {
    // The count is the word right after the levels, at byte 192, yet it is read only from frames
    // of at least 228 bytes. Storing it only when it differs keeps the page from being redrawn for
    // every meter frame.
    const ULONG32 ulErrors = ulWord(METER_WORDS);
    if (ulErrors != m_ulMessageErrorCount) {
      m_ulMessageErrorCount = ulErrors;
      // The count is drawn from the model: a redraw of the System page shows it.
      if (bPanelOnPage(KARVO_PARAM_PAGE_SYSTEM)) vPostPanelRedraw();
    }
  }
}

void CKarvoDevice::vHandlePresetStatus(ULONG32 ulLength, const UCHAR* puc) {
  // Firmware that cannot hold locks must not leave any in the model. This clears the current
  // settings; vHandlePresetData does the same for each slot.
  if (bLockedFirmware()) vApplyOnMainThread([this]() { m_cCurrentProcObjs.vClearLocks(); });
  bTakePresetTable(m_ucPresetUsed, KARVO_MAX_NUM_PRESETS, ulLength, puc, KARVO_PRESET_REQUEST_EXTERNAL_TIMEOUT_MS);
}

void CKarvoDevice::vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc) {
  if (ulLength < 8 + KARVO_MEMORY_INFO_SIZE || ulGet(puc, 4) != KARVO_MEMORY_INFO_SIZE) return;
  const ULONG32 ulPreset = ulGet(puc, 0);
  // The highest number is allowed because stored presets count from 1 and are indexed by ulPreset
  // - 1.
  if (ulPreset > KARVO_MAX_NUM_PRESETS) return;
  if (ulPreset == 0) {
    const UCHAR ucOldMode = m_sCurrentMemoryInfo.ucRoutingMode;
    // The frame is read into a copy, so the current header stays untouched until bTakeUnitRecord
    // has been given both. Only a changed routing mode needs the panel refreshed.
    KarvoDeviceMemoryInfo sHeader = m_sCurrentMemoryInfo;
    sHeader.vRead(puc + 8);
    if (bTakeUnitRecord(m_sCurrentMemoryInfo, sHeader, MODEL_HEADER) && m_sCurrentMemoryInfo.ucRoutingMode != ucOldMode)
      vPostPanelRefresh();
    return;
  }
  KarvoDeviceMemoryInfo& s = m_sPresetMemoryInfo[ulPreset - 1];
  s.vRead(puc + 8);
  vXPTrace("Preset %d, recall flags = %x, MemVersion=%d\n", static_cast<int>(ulPreset),
           static_cast<unsigned>(s.ulRecallFlags), static_cast<int>(s.ucMemVersion));
  // Section requests count slots from 0, unlike the header: the header of preset 5 asks for the
  // sections of slot 4. Section 3 is asked for last, and vHandlePresetData relies on it to end the
  // slot.
  vQueueSectionRequests(ulPreset - 1, {0, 1, 2, 3}, KARVO_PRESET_REQUEST_EXTERNAL_TIMEOUT_MS);
  // Only the Presets page lists the headers (a page shown again, no new layout).
  if (bPanelOnPage(KARVO_PARAM_PAGE_PRESETS)) vPostPanelRefresh();
}

void CKarvoDevice::vHandlePresetData(ULONG32 ulLength, const UCHAR* puc) {
  // Also keeps ulLength - 12 below from wrapping round to a huge number. A frame of 110 bytes can
  // hold 98 bytes of data, so one that announces 100 is ignored.
  if (ulLength < 12) return;
  const ULONG32 ulSlot = ulGet(puc, 0);
  const ULONG32 ulSection = ulGet(puc, 4);
  const ULONG32 ulData = ulGet(puc, 8);
  if (ulSlot >= KARVO_MAX_NUM_PRESETS || ulSection > KARVO_SECTION_OUTPUT_DYNAMICS) return;
  // The data must be inside the frame and hold the whole section.
  if (ulData > ulLength - 12) return;
  if (!bReadKarvoSection(m_cPresetProcObjs[ulSlot], ulSection, ulGetNumInputChannels(), puc + 12, ulData)) return;
  // The count goes up once per slot, when its last section arrives, and not once per section. A
  // section that could not be read has already returned and is not counted.
  if (ulSection != KARVO_SECTION_OUTPUT_DYNAMICS) return;
  if (++m_sGetSetPresetInfo.ulReceivedSections >= m_sGetSetPresetInfo.ulExpectedSections)
    m_sGetSetPresetInfo.bBusy = false;
  // Done after the last section, so that no later section of this slot's transfer can bring locks
  // back.
  if (bLockedFirmware()) m_cPresetProcObjs[ulSlot].vClearLocks();
}

// --- recalls ---

void CKarvoDevice::vCopyRecalledMemoryInfo(KarvoDeviceMemoryInfo& sTo, const KarvoDeviceMemoryInfo& sFrom,
                                           ULONG32 ulRecallFlags) {
  sTo.vCopyRecalled(sFrom, ulRecallFlags);
}

void CKarvoDevice::vApplyPresetRecall(ULONG32 ulSlot) {
  // An unused or out-of-range slot leaves the settings and the current preset number as they were.
  if (ulSlot >= KARVO_MAX_NUM_PRESETS || m_ucPresetUsed[ulSlot] != 1) return;
  vXPTrace("RECALL_PRESET %d\n", static_cast<int>(ulSlot + 1));
  const CKarvoProcObjs& cFrom = m_cPresetProcObjs.cRead(ulSlot);
  const ULONG32 ulFlags = m_sPresetMemoryInfo[ulSlot].ulRecallFlags;
  // A set bit holds its part back: 0x2 the inputs, 0x4 the matrix, 0x8 the outputs. Bit 0x1 set
  // leaves the outputs unmuted by the recall. Flags of 0x6 therefore keep the inputs and matrix,
  // copy the outputs and then mute them all.
  if (!(ulFlags & 0x2))
    for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) vCopyInput(cFrom, i, i, 0);
  if (!(ulFlags & 0x4))
    for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i)
      for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) m_cCurrentProcObjs.m_cMatrixGain[i][o] = cFrom.m_cMatrixGain[i][o];
  // The matrix has its own flag and is handled above, hence the false. The outputs must be copied
  // before the mute step below, or the copy could overwrite the mute bits it sets.
  if (!(ulFlags & 0x8))
    for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) vCopyOutput(cFrom, o, o, 0, false);
  vCopyRecalledMemoryInfo(m_sCurrentMemoryInfo, m_sPresetMemoryInfo[ulSlot], ulFlags);
  // "Mute On Recall" of the recalled slot, as the unit applies it.
  if (!(ulFlags & 0x1))
    for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) m_cCurrentProcObjs.m_cGain[KARVO_MAX_INPUTS + o].m_ucFlags |= 0x1;
  // The stored number counts from 1: slot 4 becomes current preset 5.
  m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(ulSlot + 1);
  vPostPanelRedrawAll();
}

void CKarvoDevice::vSetCalInfo(const KarvoCalInfo& sInfo) {
  // The model takes the new record at once, without waiting for the unit. The reply arrives in
  // vHandleDeviceMessage, which passes m_sCalInfo on to bTakeSystemReply.
  m_sCalInfo = sInfo;
  UCHAR auc[KARVO_CAL_INFO_SIZE];
  sInfo.vWrite(auc);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_CAL_INFO, auc, sizeof(auc), KARVO_PRESET_TIMEOUT_MS, false);
}
