// The Corvel messages: whole settings to and from the unit, recalls and the
// device-level frames.
//
// Every frame handler runs with m_cMutex held and reads only inside the
// payload it was given: a frame that does not hold what it announces is
// ignored with a trace. Values that must pass through the system object are
// posted; the main thread applies them.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelSections.h"
#include "Core/Devices/DSPReports.h"
#include "Core/FirmwareImage.h"
#include "Core/XPAssert.h"
#include "Core/XPTrace.h"

namespace {
// Does no bounds check: callers must have tested that four bytes from ulOffset lie inside the
// payload.
ULONG32 ulGet(const UCHAR* puc, ULONG32 ulOffset) { return ulXPGetULONG32(puc + ulOffset); }

enum : ULONG32 {
  CORVEL_SECTION_TIMEOUT_MS = 100,  // SET_PRESET_HEADER and SET_PRESET_DATA
  // The meter words take 4 * 48 = 192 bytes. The error count is word 48, right behind them, so a
  // payload holding it has at least 4 * 49 = 196 bytes.
  CORVEL_METER_WORDS = 48,
  CORVEL_METER_ERROR_COUNT_LENGTH = 4 * (CORVEL_METER_WORDS + 1),
  CORVEL_DEVICE_OPTIONS_MIN_FIRMWARE = 200075,  // 0.2.0.75 answers GET_DEVICE_OPTIONS
  CORVEL_DEVICE_OPTION_COUNT = 4,
  // The panel's views the messages look at.
  VIEW_INPUTS = 0,
  VIEW_OUTPUTS = 1,
  VIEW_DEQ = 3,
  VIEW_PRESETS = 6,
  VIEW_SYSTEM = 7,
  // Device-level parameters the messages redraw or set.
  PARAM_CURRENT_SETTINGS_NAME = 31,
  PARAM_DEVICE_OPTION = 36
};

}  // namespace

// --- settings transfer ---

CCommsMessage* CCorvelDevice::pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection) {
  // Number 0 means the current settings, and 1 upwards means the saved slots, so preset 3 reads
  // slot 2 in both arrays below.
  XP_ASSERT(ulPreset <= CORVEL_NUM_NAMED_PRESETS);
  // Repeats the assertion as a real test, so that a number out of range gives no message even in a
  // build without assertions. vSendPreset relies on the null.
  if (ulPreset > CORVEL_NUM_NAMED_PRESETS) return nullptr;
  const auto& cObjs = ulPreset == 0 ? m_cProcObjs : m_cPresetProcObjs.cRead(ulPreset - 1);
  const auto& sInfo = ulPreset == 0 ? m_sCurrentMemoryInfo : m_sMemoryInfo[ulPreset - 1];
  const bool bHeader = ulSection == CORVEL_SECTION_HEADER;
  // The writer captures this function's locals by reference, so it may be called only before this
  // function returns. It gets the space available and picks the header or section layout.
  return pcMakeDSPPresetSetMessage(
      bHeader,
      [&](UCHAR* puc, ULONG32 ulSpace) {
        return bHeader ? ulWriteCorvelHeaderPayload(sInfo, ulPreset, puc, ulSpace)
                       : ulWriteCorvelSectionPayload(cObjs, ulPreset, ulSection, puc, ulSpace);
      },
      CORVEL_SECTION_TIMEOUT_MS);
}

// Queues the header, then the sections in ascending order. Null messages are left out, so a preset
// number beyond the named slots queues nothing.
void CCorvelDevice::vSendPreset(ULONG32 ulPreset) {
  if (CCommsMessage* pc = pcGetPresetSetMessage(ulPreset, CORVEL_SECTION_HEADER)) vAddCommsMessage(pc);
  for (ULONG32 ulSection = 0; ulSection < CORVEL_NUM_SECTIONS; ++ulSection)
    if (CCommsMessage* pc = pcGetPresetSetMessage(ulPreset, ulSection)) vAddCommsMessage(pc);
}

// Only the timeout is passed, so the name comes from the device itself. vSetDeviceName stores it
// first and calls this with m_cMutex held.
void CCorvelDevice::vSendDeviceName() { vQueueDeviceNameMessage(m_ulInternalTimeoutMs); }

void CCorvelDevice::vSynchroniseSettings(ULONG32 ulMode) {
  // Tells the shared synchronisation what is particular to this device: the table of used slots,
  // the number of saved slots, and how to ask for the current settings.
  SDSPSyncLayout s;
  s.pucUsed = m_ucPresetUsed;
  s.ulSavedSlots = CORVEL_NUM_NAMED_PRESETS;
  // The unit reports its current settings section by section; the device
  // options only from the firmware known before this pull.
  s.fnPullCurrentSettings = [this]() {
    // The requests share one message ID and differ only in the section number. The final true
    // keeps them from replacing one another in the queue.
    for (ULONG32 ulSection = 0; ulSection < CORVEL_NUM_SECTIONS; ++ulSection)
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_CURRENT_SETTINGS_SECTION, &ulSection, 4, m_ulInternalTimeoutMs,
                    true);
    const ULONG32 ulZero = 0;
    // Versions are compared as plain numbers: 200075 is asked for its options, 200074 is not.
    if (m_sDeviceInfo.ulFirmwareVersion >= CORVEL_DEVICE_OPTIONS_MIN_FIRMWARE)
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_DEVICE_OPTIONS, &ulZero, 4, m_ulInternalTimeoutMs, false);
  };
  vSynchroniseDSP(ulMode, false, s, sHooks().fnWarning);
}

// --- recalls ---

void CCorvelDevice::vCopyRecalledMemoryInfo(CorvelDeviceMemoryInfo& sTo, const CorvelDeviceMemoryInfo& sFrom,
                                            ULONG32 ulRecallFlags) {
  // The name, sample rate, recall flags, routing mode and reserved bytes are taken over whatever
  // the flags say. Only the channel names and link masks further down depend on them.
  std::memcpy(sTo.szName, sFrom.szName, sizeof(sTo.szName));
  sTo.ulSampleRate = sFrom.ulSampleRate;
  sTo.ulReserved1 = sFrom.ulReserved1;
  sTo.ulRecallFlags = sFrom.ulRecallFlags;
  sTo.ulReserved2 = sFrom.ulReserved2;
  sTo.ucMemVersion = sFrom.ucMemVersion;
  sTo.ucRoutingMode = sFrom.ucRoutingMode;
  std::memcpy(sTo.ucReserved274, sFrom.ucReserved274, sizeof(sTo.ucReserved274));
  std::memcpy(sTo.ucReserved324, sFrom.ucReserved324, sizeof(sTo.ucReserved324));
  // Uses the same input and output bits as vCopyRecalledSettings, so a channel's name and links
  // change only when its processing does.
  for (ULONG32 k = 0; k < CORVEL_NUM_CHANNELS; ++k) {
    const bool bInput = k < CORVEL_FIRST_OUTPUT;
    if (ulRecallFlags & (bInput ? CORVEL_RECALL_FLAG_NO_INPUTS : CORVEL_RECALL_FLAG_NO_OUTPUTS)) continue;
    std::memcpy(sTo.szChannelNames[k], sFrom.szChannelNames[k], CORVEL_CHANNEL_NAME_SIZE);
    // The three masks of a channel are copied together; taking only some would mix the old links
    // with the recalled ones.
    sTo.ucLinkMask[k] = sFrom.ucLinkMask[k];
    sTo.ucLinkMask2[k] = sFrom.ucLinkMask2[k];
    sTo.ucLinkMask3[k] = sFrom.ucLinkMask3[k];
  }
}

void CCorvelDevice::vApplyRecalledPreset(ULONG32 ulSlot) {
  // Checked before anything is handed to the main thread, since the slot is used there as an index
  // without another range test.
  if (ulSlot >= CORVEL_MAX_NUM_PRESETS) {
    vXPTrace("CCorvelDevice: recall of slot %u ignored\n", static_cast<unsigned>(ulSlot));
    return;
  }
  // The panel's graphs read the current settings: changed on the main thread.
  vApplyOnMainThread([this, ulSlot]() {
    // Tested when the work runs and not when the frame arrives, because the slot may have been
    // cleared in between.
    if (m_ucPresetUsed[ulSlot] != 1) return;
    vXPTrace("RECALL_PRESET %d\n", static_cast<int>(ulSlot + 1));
    const CCorvelProcObjs& cFrom = m_cPresetProcObjs.cRead(ulSlot);
    CCorvelProcObjs& cTo = m_cProcObjs;
    const ULONG32 ulFlags = m_sMemoryInfo[ulSlot].ulRecallFlags;
    // The copy comes before the mute step below, because it replaces whole gain objects and would
    // wipe out mute bits already set.
    vCopyRecalledSettings(cTo, cFrom, ulFlags);
    vCopyRecalledMemoryInfo(m_sCurrentMemoryInfo, m_sMemoryInfo[ulSlot], ulFlags);
    // "Mute On Recall" of the recalled slot, as the unit applies it.
    if (!(ulFlags & CORVEL_RECALL_FLAG_NO_MUTE))
      for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) cTo.m_cGain[CORVEL_FIRST_OUTPUT + o].m_ucFlags |= 0x1;
    // Counted from 1, so slot 0 is stored as 1 and zero remains free for no current preset.
    m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(ulSlot + 1);
    vPostPanelGraphsAndRedrawAll();
  });
}

// --- device-level frames ---

bool CCorvelDevice::bPanelOnView(ULONG32 ulView) const {
  // The panel must be known to be open before its pointer is followed, so the order of the two
  // tests matters.
  return bPanelOpen() && m_pcControlPanel->m_ulActivePage == ulView;
}

void CCorvelDevice::vPostDeviceParameterUpdate(ULONG32 ulParameter) {
  if (!m_pcControlPanel) return;
  // The core and device pointers are copied for the posted function. It runs later, when the
  // device may be gone, so it asks the core whether the device is still there before following the
  // pointer.
  CCore* pcCore = m_pcCore;
  CCorvelDevice* pcDevice = this;
  pcCore->vPostToMainThread([pcCore, pcDevice, ulParameter]() {
    if (pcCore->bContainsDevice(pcDevice)) pcDevice->vUpdatePanelsForDeviceParameter(ulParameter);
  });
}

void CCorvelDevice::vPostPanelGraphsAndRedrawAll() {
  if (!m_pcControlPanel) return;
  CCore* pcCore = m_pcCore;
  CCorvelDevice* pcDevice = this;
  pcCore->vPostToMainThread([pcCore, pcDevice]() {
    // The device may have been removed since this was posted. The panel is then looked up afresh,
    // as it may have closed in the meantime.
    if (!pcCore->bContainsDevice(pcDevice)) return;
    // The mask has all bits set, so no graph is left out after a recall.
    if (CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(pcDevice)) pcPanel->vRecomputeGraphs(0xFFFFFFFF);
    pcCore->vPostUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcDevice->pcGetControlPanel()));
  });
}

void CCorvelDevice::vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32 ulFlags) {
  // Unpacks the two flag bits into separate arguments and adds the wizard state, which is read
  // when the values are applied and not when they were posted.
  vApplyReportedWithFlags(cParams, (ulFlags & REPORTED_UNIT_SETTINGS) != 0,
                          (ulFlags & REPORTED_CROSSPOINTS_KEEP_MODE) != 0, m_bUpdatingFromDevice, m_bRoutingWizardOpen);
}

void CCorvelDevice::vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  // A missing payload counts as empty, so the length tests turn it away before a byte is read.
  if (!puc) ulLength = 0;
  switch (ulMessageID) {
    case GET_DEVICE_INFO: {
      // The payload is the device type, the size of the block, then the block from byte 8. The
      // length is tested first because the other two tests already read those words. Extra bytes
      // at the end are accepted.
      if (ulLength < 8 + CORVEL_DEVICE_INFO_SIZE || ulGet(puc, 0) != m_ulDeviceType ||
          ulGet(puc, 4) != CORVEL_DEVICE_INFO_SIZE) {
        vXPTrace("CCorvelDevice: device information of %u bytes ignored\n", static_cast<unsigned>(ulLength));
        break;
      }
      vReadUnitInfo(m_sDeviceInfo, [&] { m_sDeviceInfo.vRead(puc + 8); });
      // The panel takes the new sample rate when it refreshes (posted here).
      vDeviceInfoTaken(m_sDeviceInfo.strGetDeviceName(), m_sDeviceInfo.ulFirmwareVersion, m_sDeviceInfo.ulGlobalMute,
                       "Corvel");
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
    case SET_LOCK_CODE: {
      // The reply is written straight into the device's fields through these pointers. It is taken
      // before the page is looked at, so the model is up to date even when the System view is not
      // showing.
      const SDSPSystemFields s{&m_sDeviceInfo.ucInputSetup, &m_sDeviceInfo.ulLockCode, CORVEL_CAL_INFO_SIZE,
                               [this](const UCHAR* p) { m_sCalInfo.vRead(p); }};
      // The System view shows the input set-up and the lock.
      if (bTakeSystemReply(s, ulMessageID, ulLength, puc) && bPanelOnView(VIEW_SYSTEM)) vPostPanelRefresh();
      break;
    }
    case SET_NEW_XOVER: {
      vXPTrace("Received SET_NEW_XOVER");
      const ULONG32 ulZero = 0;
      // Zero is the number vHandlePresetInfo treats as the current settings, so its answer renews
      // the current header.
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_PRESET_INFO, &ulZero, 4, m_ulInternalTimeoutMs, false);
      // The same request then goes out per channel, with the channel in the message address: the
      // full set of inputs, but only as many outputs as the unit has.
      for (ULONG32 c = 0; c < CORVEL_MAX_INPUTS; ++c)
        vQueueRequest(static_cast<LONG32>(c), GET_DEVICE_INFO, &ulZero, 4, m_ulInternalTimeoutMs, false);
      for (ULONG32 o = 0; o < ulGetNumOutputChannels(); ++o)
        vQueueRequest(static_cast<LONG32>(CORVEL_FIRST_OUTPUT + o), GET_DEVICE_INFO, &ulZero, 4,
                      m_ulInternalTimeoutMs, false);
      break;
    }
    case CAIMO_ITEM_EVENT: {
      // Delivered by the system object with m_cMutex already held.
      SDSPItemLayout s;
      s.bNetworkMatrix = true;
      s.ulMatrixInputs = CORVEL_MAX_INPUTS;
      vHandleItemEvent(ulLength, puc, s);
      break;
    }
    case GET_CURRENT_SETTINGS_SECTION:
      vHandleCurrentSection(ulLength, puc);
      break;
    case GET_DEVICE_OPTIONS:
      vHandleDeviceOptions(ulLength, puc);
      break;
    default:
      // Whatever has no case above is offered to the shared handler. Its result is dropped, so a
      // message unknown there too is not traced here.
      bHandleSharedDeviceMessage(ulMessageID, ulLength, puc);
      break;
  }
}

void CCorvelDevice::vHandleMeters(ULONG32 ulLength, const UCHAR* puc) {
  if (ulLength < 4 * CORVEL_METER_WORDS) {
    vXPTrace("CCorvelDevice: meter message of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  // Turns a word number into a byte offset: word 32 starts at byte 128. The length test above
  // covers words 0 to 47.
  auto ulWord = [puc](ULONG32 n) { return ulGet(puc, 4 * n); };
  // A level word of all ones reads as no signal; an input's top two bits
  // are not part of its level.
  auto dLevel = [](ULONG32 w, ULONG32 ulMask) { return w == 0xFFFFFFFF ? 0.0 : static_cast<double>(w & ulMask); };
  // Meters are built only for what is on screen. The system monitor takes the input and output
  // levels whichever panel page is open.
  const bool bSysMon = bSystemMonitorShown();
  const bool bInputs = bPanelOnView(VIEW_INPUTS);
  const bool bOutputs = bSysMon || bPanelOnView(VIEW_OUTPUTS);
  const bool bDEQ = bPanelOnView(VIEW_DEQ);
  // Read once, so one message is handled for one channel even if the user changes it meanwhile.
  // CORVEL_NUM_CHANNELS stands for none, as no input has that number.
  const ULONG32 ulActive = bDEQ ? m_pcControlPanel->m_ulActiveChannel.load() : CORVEL_NUM_CHANNELS;
  std::vector<CParam> cLevels;
  auto vAdd = [&](ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulIndex, LONG32 lLevel) {
    cLevels.push_back(CParam::cMakeGain(CParamRef(m_ulDeviceID, ulChannel, ulKind, 0, ulIndex, 0), lLevel));
  };
  // Each input has a stride of four words. Input 3 has its level in word 12, its second meter in
  // word 13 and its DEQ meters from word 14 on.
  for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) {
    if (bSysMon || bInputs)
      vAdd(i, CORVEL_OBJ_LEVEL_METER, 0, lDSPMeterLevel(dLevel(ulWord(4 * i), 0x3FFFFFFF), 23, 76));
    if (bInputs) vAdd(i, CORVEL_OBJ_INPUT_METER2, 0, lDSPMeterLevel(ulWord(4 * i + 1), 23, 0));
    if (bDEQ && ulActive == i)
      for (ULONG32 b = 0; b < CORVEL_NUM_DEQ; ++b)
        vAdd(i, CORVEL_OBJ_DEQ_METER, b, lDSPMeterLevel(ulWord(4 * i + 2 + b), 24, 0));
  }
  if (bOutputs) {
    // Outputs 1-4 at words 32-39, 5-8 at 40-47: reductions, then levels.
    for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) {
      // For output index 5 the base is 40, so its reduction is word 41 and its level word 45.
      const ULONG32 ulBase = o < 4 ? 32 : 40;
      const ULONG32 c = CORVEL_FIRST_OUTPUT + o;
      vAdd(c, CORVEL_OBJ_LIMITER_METER, 0, lDSPMeterLevel(ulWord(ulBase + o % 4), 24, 0));
      vAdd(c, CORVEL_OBJ_LEVEL_METER, 0, lDSPMeterLevel(dLevel(ulWord(ulBase + 4 + o % 4), 0xFFFFFFFF), 23, -76));
    }
  }
  // The list is moved away and must not be used after this. It can be empty when no page with
  // meters is showing.
  vPostMeterList(std::move(cLevels), bSysMon);
  // The error count only when the payload holds it.
  if (ulLength >= CORVEL_METER_ERROR_COUNT_LENGTH) {
    const ULONG32 ulCount = ulWord(CORVEL_METER_WORDS);
    // The count is compared and stored whatever page is open, but a redraw is asked for only when
    // it changed and the System view is showing it.
    if (ulCount != m_ulMessageErrorCount) {
      m_ulMessageErrorCount = ulCount;
      if (bPanelOnView(VIEW_SYSTEM))
        m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
    }
  }
}

void CCorvelDevice::vHandlePresetEvent(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  SDSPPresetEvent sEvent;
  // Nothing in the model is touched unless the event was read completely. Its slot counts from 0
  // and is used directly as an index below.
  if (!bReadPresetEvent("CCorvelDevice", ulMessageID, ulLength, puc, CORVEL_MAX_NUM_PRESETS, CORVEL_NAME_SIZE, sEvent))
    return;
  const ULONG32 ulSlot = sEvent.ulSlot;
  // Up to its first NUL, then cut to 63 bytes and terminated by the field.
  const std::string strName = strFixedName(sEvent.pucName, sEvent.ulNameLength);
  switch (ulMessageID) {
    case STORE_PRESET: {
      m_ucPresetUsed[ulSlot] = 1;
      // The frame does not bring the stored settings along: the slot is filled from the device's
      // current settings.
      m_cPresetProcObjs[ulSlot] = m_cProcObjs;
      CorvelDeviceMemoryInfo& s = m_sMemoryInfo[ulSlot];
      // The whole record is copied first, and then the event's flags and name are written over it.
      // In the other order the copy would undo them.
      s = m_sCurrentMemoryInfo;
      s.ulRecallFlags = sEvent.ulRecallFlags;
      s.vSetName(strName);
      m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(ulSlot + 1);
      vPostPanelRefresh();
      break;
    }
    case RECALL_PRESET:
      vApplyRecalledPreset(ulSlot);
      break;
    case CLEAR_PRESET: {
      // Only the mark, the name and the flags are reset. The slot's old processing objects stay in
      // memory, but the recall paths skip a slot whose mark is not 1.
      m_ucPresetUsed[ulSlot] = 0;
      CorvelDeviceMemoryInfo& s = m_sMemoryInfo[ulSlot];
      // The default name counts from 1: slot 4 becomes "Preset 5".
      s.vSetName("Preset " + std::to_string(ulSlot + 1));
      s.ulRecallFlags = 0;
      // The mask leaves just the preset number for the comparison. If the cleared slot was the
      // current one, the whole byte becomes 0.
      if ((m_sDeviceInfo.ucCurrentPreset & CORVEL_CURRENT_PRESET_MASK) == ulSlot + 1) m_sDeviceInfo.ucCurrentPreset = 0;
      if (m_pcControlPanel) {
        vPostDeviceParameterUpdate(PARAM_CURRENT_SETTINGS_NAME);
        vPostPanelRedrawAll();
      }
      break;
    }
    case SET_PRESET_NAME:
      m_sMemoryInfo[ulSlot].vSetName(strName);
      if ((m_sDeviceInfo.ucCurrentPreset & CORVEL_CURRENT_PRESET_MASK) == m_ulSelectedPreset + 1)
        vPostDeviceParameterUpdate(PARAM_CURRENT_SETTINGS_NAME);
      vPostPanelRefresh();
      break;
    default:
      break;
  }
}

void CCorvelDevice::vHandlePresetStatus(ULONG32 ulLength, const UCHAR* puc) {
  // The table of used slots is filled in place; a payload that is refused only leaves a trace.
  if (!bTakePresetTable(m_ucPresetUsed, CORVEL_MAX_NUM_PRESETS, ulLength, puc, m_ulInternalTimeoutMs))
    vXPTrace("CCorvelDevice: preset table of %u bytes ignored\n", static_cast<unsigned>(ulLength));
}

void CCorvelDevice::vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc) {
  ULONG32 ulPreset = 0;
  // Parsed into a local record, so a header that is refused leaves the stored ones as they were.
  CorvelDeviceMemoryInfo sHeader;
  // Header numbers count from 1, with 0 for the current settings. CORVEL_MAX_NUM_PRESETS itself is
  // therefore valid and lands in the last slot.
  if (!bReadCorvelHeaderPayload(puc, ulLength, ulPreset, sHeader) || ulPreset > CORVEL_MAX_NUM_PRESETS) {
    vXPTrace("CCorvelDevice: preset header of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  if (ulPreset == 0) {
    // Remembered before the record is taken over. Here the panel is refreshed only if the routing
    // mode really changed.
    const UCHAR ucOldMode = m_sCurrentMemoryInfo.ucRoutingMode;
    if (bTakeUnitRecord(m_sCurrentMemoryInfo, sHeader, MODEL_HEADER) && m_sCurrentMemoryInfo.ucRoutingMode != ucOldMode)
      vPostPanelRefresh();
    return;
  }
  CorvelDeviceMemoryInfo& s = m_sMemoryInfo[ulPreset - 1];
  s = sHeader;
  vXPTrace("Preset %d, recall flags = %x, MemVersion=%d\n", static_cast<int>(ulPreset),
           static_cast<unsigned>(s.ulRecallFlags), static_cast<int>(s.ucMemVersion));
  // A slot's header leads to requests for its seven sections, whose answers go to
  // vHandlePresetData. The slot counts from 0 here, so header number 4 asks for the sections of
  // slot 3.
  vQueueSectionRequests(ulPreset - 1, {0, 1, 2, 3, 4, 5, 6}, m_ulInternalTimeoutMs);
  if (bPanelOnView(VIEW_PRESETS)) vPostPanelRefresh();
}

void CCorvelDevice::vHandlePresetData(ULONG32 ulLength, const UCHAR* puc) {
  SDSPSectionPayload s;
  // The tests must stay in this order: the payload is parsed first, then the slot is checked, and
  // only then is it used as an index. The section is read straight into the stored slot, without a
  // scratch copy.
  if (!bParseCorvelSectionPayload(puc, ulLength, s) || s.ulPreset >= CORVEL_MAX_NUM_PRESETS ||
      !bReadCorvelSection(m_cPresetProcObjs[s.ulPreset], s.ulSection, s.pucData, s.ulLength, true)) {
    vXPTrace("CCorvelDevice: preset section of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  // Of a slot's sections, only this one counts, so the counter rises once per slot and not once
  // per section.
  if (s.ulSection != CORVEL_SECTION_OUTPUTS_5_8) return;
  // With three expected, the third such section ends the busy state. The comparison is >=, so an
  // extra one cannot step past the end unnoticed.
  if (++m_sGetSetPresetInfo.ulReceivedSections >= m_sGetSetPresetInfo.ulExpectedSections)
    m_sGetSetPresetInfo.bBusy = false;
}

void CCorvelDevice::vHandleCurrentSection(ULONG32 ulLength, const UCHAR* puc) {
  SDSPSectionPayload s;
  // Read into a copy of the current block, so every object keeps the
  // device's reference levels and a short section changes nothing.
  CCorvelProcObjs cScratch = m_cProcObjs;
  // The scratch copy is simply dropped if the payload does not parse or the section cannot be
  // read. m_cProcObjs is not written in this method.
  if (!bParseCorvelCurrentSectionPayload(puc, ulLength, s) ||
      !bReadCorvelSection(cScratch, s.ulSection, s.pucData, s.ulLength, false)) {
    vXPTrace("CCorvelDevice: current settings section of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  vXPTrace("Got GET_CURRENT_SETTINGS_SECTION, section ID = %d, data size = %d\n", static_cast<int>(s.ulSection),
           static_cast<int>(s.ulLength));
  std::vector<CParam> cValues;
  // The section is turned into a list of parameter values, which the main thread applies like
  // other reported values.
  vCorvelSectionValues(cScratch, s.ulSection, m_ulDeviceID, cValues);
  // The first flag marks the values as the unit's own settings, the second concerns the mode of
  // the crosspoints. vApplyReportedParameters takes the two bits apart.
  vPostReportedValues(std::move(cValues), REPORTED_UNIT_SETTINGS | REPORTED_CROSSPOINTS_KEEP_MODE);
}

void CCorvelDevice::vHandleDeviceOptions(ULONG32 ulLength, const UCHAR* puc) {
  // At least four bytes are needed, one per option. Further bytes are ignored.
  if (ulLength < CORVEL_DEVICE_OPTION_COUNT) {
    vXPTrace("CCorvelDevice: device options of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  std::vector<CParam> cValues;
  for (ULONG32 k = 0; k < CORVEL_DEVICE_OPTION_COUNT; ++k) {
    // The byte is stored at once and also posted as a parameter with the option number as its
    // index, so both use the same numbering.
    m_sDeviceInfo.ucDeviceOptions[k] = puc[k];
    cValues.push_back(
        CParam(CParamRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, 0, PARAM_DEVICE_OPTION, k), puc[k], PARAM_MULTI));
  }
  // No flags are set, so these values are not marked as unit settings.
  vPostReportedValues(std::move(cValues), 0);
}

// Reached for SET_PRESET_DATA replies only; the header reply has no case of its own in
// vHandleDeviceMessage. The value returned by the count is not used.
void CCorvelDevice::vHandleLibraryProgress(ULONG32 ulLength, const UCHAR* puc) {
  // Counts the reply and moves the sheet when this device owns it.
  lCountLoadReply(ulLength, puc);
}
