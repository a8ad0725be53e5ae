// The Tarvex device-level frames: firmware replies, device information,
// meters, calibration, input set-up and lock code, the new-crossover notice,
// wall-panel item events, device options, and the replies of the preset and
// settings transfer (114-120, 126, 140).
//
// Every handler runs with m_cMutex held (the read handler's, or the system
// object's around an item event) and reads only inside the payload it was
// given: a frame that does not hold what it announces, or names a slot or
// section the model does not have, is ignored with a trace and changes
// nothing. Values that must pass through the system object are posted; the
// main thread writes them through the routing without the send flag, with
// m_bIgnorePresetModified held around a report of the unit's settings.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPPresetSlots.h"
#include "Core/Devices/DSPSections.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexParams.h"
#include "Core/Devices/Tarvex/TarvexReports.h"
#include "Core/Devices/Tarvex/TarvexSections.h"
#include "Core/XPTrace.h"

// The slot name field the shared slot steps write.
static UCHAR* pucDSPSlotName(TarvexDeviceMemoryInfo& s) { return s.ucName; }

namespace {
ULONG32 ulGet(const UCHAR* puc, ULONG32 ulOffset) { return ulXPGetULONG32(puc + ulOffset); }

enum : ULONG32 {
  TARVEX_OPTION_BYTES = 4,
  // The panel's views the messages look at.
  VIEW_OUTPUTS_1_8 = 0,
  VIEW_OUTPUTS_9_16 = 1,
  VIEW_PRESETS = 4,
  VIEW_SYSTEM = 5
};
}  // namespace

// --- what the replies share ---

bool CTarvexDevice::bPanelOnView(ULONG32 ulView) const {
  return bPanelOpen() && m_pcControlPanel->m_ulActivePage == ulView;
}

void CTarvexDevice::vPostCurrentPresetNameUpdate() {
  if (!m_pcControlPanel) return;
  CCore* pcCore = m_pcCore;
  CTarvexDevice* pcDevice = this;
  pcCore->vPostToMainThread([pcCore, pcDevice]() {
    if (pcCore->bContainsDevice(pcDevice)) pcDevice->vUpdatePanelsForDeviceParameter(TARVEX_PARAM_CURRENT_PRESET_NAME);
  });
}

void CTarvexDevice::vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32 ulFlags) {
  bool bNoWizard = false;
  vApplyReportedWithFlags(cParams, (ulFlags & REPORTED_CHANNEL_REPORT) != 0, false, m_bIgnorePresetModified, bNoWizard);
}

// --- the dispatch ---

void CTarvexDevice::vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  if (!puc) ulLength = 0;
  switch (ulMessageID) {
    case GET_DEVICE_INFO:
      vHandleDeviceInfo(ulLength, puc);
      break;
    case GET_PRESET_STATUS:
      if (!bTakePresetTable(m_ucPresetUsed, TARVEX_MAX_NUM_PRESETS, ulLength, puc, m_ulInternalTimeoutMs))
        vXPTrace("CTarvexDevice: preset table of %u bytes ignored\n", static_cast<unsigned>(ulLength));
      break;
    case SET_PRESET_DATA:
      // Counts the reply and moves the library sheet when this device owns it.
      lCountLoadReply(ulLength, puc);
      break;
    case GET_CAL_INFO:
    case SET_CAL_INFO:
    case SET_AES_SETUP:
    case SET_LOCK_CODE: {
      const SDSPSystemFields s{&m_cInfo.ucAESSetup, &m_cInfo.ulLockCode, TARVEX_CAL_INFO_SIZE,
                               [this](const UCHAR* p) { m_cCalInfo.vRead(p); }};
      // The System view shows the input set-up and the lock.
      if (bTakeSystemReply(s, ulMessageID, ulLength, puc) && bPanelOnView(VIEW_SYSTEM))
        vPostPanelRefresh();
      break;
    }
    case SET_NEW_XOVER: {
      vXPTrace("Received SET_NEW_XOVER");
      const ULONG32 ulZero = 0;
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_PRESET_INFO, &ulZero, 4, m_ulInternalTimeoutMs, false);
      // No input channels: output c's block is asked on channel c.
      for (ULONG32 c = 0; c < ulGetNumOutputChannels(); ++c)
        vQueueRequest(static_cast<LONG32>(ulGetNumInputChannels() + c), GET_DEVICE_INFO, &ulZero, 4,
                      m_ulInternalTimeoutMs, false);
      break;
    }
    case CAIMO_ITEM_EVENT: {
      // Delivered by the system object with m_cMutex held; offsets count
      // from the pointer it hands over (the event's fifth byte).
      SDSPItemLayout s;
      s.bNetworkMatrix = true;
      s.ulMatrixInputs = TARVEX_NUM_OUTPUTS;
      s.bLocalMatrix = false;
      vHandleItemEvent(ulLength, puc, s);
      break;
    }
    case GET_CURRENT_SETTINGS_SECTION:
      vHandleCurrentSection(ulLength, puc);
      break;
    case GET_DEVICE_OPTIONS:
      if (ulLength < TARVEX_OPTION_BYTES) {
        vXPTrace("CTarvexDevice: device options of %u bytes ignored\n", static_cast<unsigned>(ulLength));
        break;
      }
      // The panel's option controls show them at their next redraw.
      std::memcpy(m_cInfo.ucDeviceOptions, puc, TARVEX_OPTION_BYTES);
      break;
    default:
      bHandleSharedDeviceMessage(ulMessageID, ulLength, puc);
      break;
  }
}

// --- device information and meters ---

void CTarvexDevice::vHandleDeviceInfo(ULONG32 ulLength, const UCHAR* puc) {
  // The type word is not compared; the length word must be the record's.
  if (ulLength < 8 + TARVEX_DEVICE_INFO_SIZE || ulGet(puc, 4) != TARVEX_DEVICE_INFO_SIZE) {
    vXPTrace("CTarvexDevice: device information of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  vReadUnitInfo(m_cInfo, [&] { m_cInfo.vRead(puc + 8); });
  vDeviceInfoTaken(strFixedName(m_cInfo.ucDeviceName, sizeof m_cInfo.ucDeviceName), m_cInfo.ulFirmwareVersion,
                   m_cInfo.ulGlobalMute, "Tarvex");
}

void CTarvexDevice::vHandleMeters(ULONG32 ulLength, const UCHAR* puc) {
  if (ulLength < 4 * TARVEX_METER_WORDS) {
    vXPTrace("CTarvexDevice: meter message of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  // Levels only while somebody can see them: the system monitor, or the
  // open panel on an output strip view.
  const bool bSysMon = bSystemMonitorShown();
  if (bSysMon || bPanelOnView(VIEW_OUTPUTS_1_8) || bPanelOnView(VIEW_OUTPUTS_9_16)) {
    std::vector<CParam> cLevels;
    vTarvexMeterValues(m_ulDeviceID, puc, cLevels);
    vPostMeterList(std::move(cLevels), bSysMon);
  }
  // The error count only from a payload that holds it.
  if (ulLength >= TARVEX_METER_ERROR_COUNT_LENGTH) {
    const ULONG32 ulCount = ulGet(puc, 4 * TARVEX_METER_WORDS);
    if (ulCount != m_ulMessageErrorCount) {
      m_ulMessageErrorCount = ulCount;
      if (bPanelOnView(VIEW_SYSTEM))
        m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
    }
  }
}

// --- preset replies ---

void CTarvexDevice::vHandlePresetEvent(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  SDSPPresetEvent sEvent;
  if (!bReadPresetEvent("CTarvexDevice", ulMessageID, ulLength, puc, TARVEX_MAX_NUM_PRESETS, TARVEX_NAME_SIZE, sEvent)) return;
  const ULONG32 ulSlot = sEvent.ulSlot;
  // Up to its first NUL, cut to 63 bytes and terminated in the field, so no
  // tail of a longer old name stays behind.
  const std::string strName = strFixedName(sEvent.pucName, sEvent.ulNameLength);
  switch (ulMessageID) {
    case STORE_PRESET: {
      m_ucPresetUsed[ulSlot] = 1;
      m_cPresetProcObjs[ulSlot] = m_cCurrentProcObjs;
      TarvexDeviceMemoryInfo& s = m_cPresetMemoryInfo[ulSlot];
      s = m_cCurrentMemoryInfo;
      s.ulRecallFlags = sEvent.ulRecallFlags;
      // No name bytes: the slot keeps the current header's name.
      if (sEvent.ulNameLength > 0) vPutFixedName(s.ucName, sizeof s.ucName, strName);
      m_cInfo.ucCurrentPreset = static_cast<UCHAR>(ulSlot + 1);
      vPostPanelRefresh();
      break;
    }
    case RECALL_PRESET:
      vApplyRecalledPreset(ulSlot);
      break;
    case CLEAR_PRESET: {
      m_ucPresetUsed[ulSlot] = 0;
      vDSPClearSlot(m_cPresetMemoryInfo[ulSlot], ulSlot, m_cInfo.ucCurrentPreset);
      vPostCurrentPresetNameUpdate();
      vPostPanelRedrawAll();
      break;
    }
    case SET_PRESET_NAME:
      if (sEvent.ulNameLength > 0) vPutFixedName(m_cPresetMemoryInfo[ulSlot].ucName, TARVEX_NAME_SIZE, strName);
      if ((m_cInfo.ucCurrentPreset & TARVEX_CURRENT_PRESET_MASK) == m_ulSelectedPreset + 1) vPostCurrentPresetNameUpdate();
      vPostPanelRefresh();
      break;
    default:
      break;
  }
}

void CTarvexDevice::vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc) {
  ULONG32 ulPreset = 0;
  TarvexDeviceMemoryInfo sHeader;
  if (!bReadTarvexHeaderPayload(puc, ulLength, ulPreset, sHeader) || ulPreset > TARVEX_MAX_NUM_PRESETS) {
    vXPTrace("CTarvexDevice: preset header of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  if (ulPreset == 0) {
    // The views' layout follows the routing mode.
    const UCHAR ucOldMode = m_cCurrentMemoryInfo.ucRoutingMode;
    if (bTakeUnitRecord(m_cCurrentMemoryInfo, sHeader, MODEL_HEADER) && m_cCurrentMemoryInfo.ucRoutingMode != ucOldMode)
      vPostPanelRefresh();
    return;
  }
  TarvexDeviceMemoryInfo& s = m_cPresetMemoryInfo[ulPreset - 1];
  s = sHeader;
  vXPTrace("Preset %d, recall flags = %x, MemVersion=%d\n", static_cast<int>(ulPreset),
           static_cast<unsigned>(s.ulRecallFlags), static_cast<int>(s.ucMemVersion));
  // Kept: the ten requests look alike to the repeat rule.
  vQueueSectionRequests(ulPreset - 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, m_ulInternalTimeoutMs);
  if (bPanelOnView(VIEW_PRESETS)) vPostPanelRefresh();
}

void CTarvexDevice::vHandlePresetData(ULONG32 ulLength, const UCHAR* puc) {
  SDSPSectionPayload s;
  if (!bParseTarvexSectionPayload(puc, ulLength, s) || s.ulPreset >= TARVEX_MAX_NUM_PRESETS ||
      !bReadTarvexSection(m_cPresetProcObjs[s.ulPreset], s.ulSection, s.pucData, s.ulLength)) {
    vXPTrace("CTarvexDevice: preset section of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  // The last section of a slot counts it; the last slot ends the download.
  if (s.ulSection != TARVEX_SECTION_OUTPUTS_13_16 || !m_sGetSetPresetInfo.bBusy) return;
  if (++m_sGetSetPresetInfo.ulReceivedSections >= m_sGetSetPresetInfo.ulExpectedSections)
    m_sGetSetPresetInfo.bBusy = false;
}

void CTarvexDevice::vHandleCurrentSection(ULONG32 ulLength, const UCHAR* puc) {
  SDSPSectionPayload s;
  // Read into a copy of the current block, so every object keeps the
  // device's reference levels and a short section changes nothing.
  CTarvexProcObjs cScratch = m_cCurrentProcObjs;
  if (!bParseTarvexCurrentSectionPayload(puc, ulLength, s) ||
      !bReadTarvexSection(cScratch, s.ulSection, s.pucData, s.ulLength)) {
    vXPTrace("CTarvexDevice: current settings section of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  vXPTrace("Got GET_CURRENT_SETTINGS_SECTION, section ID = %d, data size = %d\n", static_cast<int>(s.ulSection),
           static_cast<int>(s.ulLength));
  std::vector<CParam> cValues;
  vTarvexSectionValues(cScratch, s.ulSection, m_ulDeviceID, cValues);
  vPostReportedValues(std::move(cValues), REPORTED_CHANNEL_REPORT);
}

// --- recalls ---

void CTarvexDevice::vApplyRecalledPreset(ULONG32 ulSlot) {
  if (ulSlot >= TARVEX_MAX_NUM_PRESETS) {
    vXPTrace("CTarvexDevice: recall of slot %u ignored\n", static_cast<unsigned>(ulSlot));
    return;
  }
  // The panel's graphs read the current settings: changed on the main
  // thread. The unit has recalled the preset itself: nothing is sent.
  vApplyOnMainThread([this, ulSlot]() {
    if (m_ucPresetUsed[ulSlot] != 1) return;
    vXPTrace("RECALL_PRESET %d\n", static_cast<int>(ulSlot + 1));
    const ULONG32 ulFlags = m_cPresetMemoryInfo[ulSlot].ulRecallFlags;
    // The recall's own copies (what the flags take of block and header).
    vCopyRecalledSettings(m_cCurrentProcObjs, m_cPresetProcObjs.cRead(ulSlot), ulFlags);
    vCopyRecalledMemoryInfo(m_cCurrentMemoryInfo, m_cPresetMemoryInfo[ulSlot], ulFlags);
    // "Mute On Recall", as the unit applies it.
    if (!(ulFlags & TARVEX_RECALL_FLAG_NO_MUTE))
      for (ULONG32 o = 0; o < TARVEX_NUM_OUTPUTS; ++o) {
        m_cCurrentProcObjs.m_cGain[o].m_ucFlags |= 0x1;
        vNoteLocalEdit(CParamRef(m_ulDeviceID, o, TARVEX_OBJ_OUTPUT_GAIN, 1, 0, 0));
      }
    m_cInfo.ucCurrentPreset = static_cast<UCHAR>(ulSlot + 1);
    if (!m_pcControlPanel) return;
    CCore* pcCore = m_pcCore;
    CTarvexDevice* pcDevice = this;
    pcCore->vPostToMainThread([pcCore, pcDevice]() {
      if (!pcCore->bContainsDevice(pcDevice)) return;
      if (CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(pcDevice)) pcPanel->vRecomputeGraphs(0xFFFFFFFF);
      pcCore->vPostUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcDevice->pcGetControlPanel()));
    });
  });
}
