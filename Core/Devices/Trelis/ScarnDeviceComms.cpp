// The Scarn messages: the settings sections, push and pull, the device-level
// frames and the channel links.
//
// Every frame handler runs with m_cMutex held and reads only inside the
// payload it was given: a frame that does not hold what it announces is
// ignored with a trace. Values that must pass through the system object are
// posted; the main thread applies them.
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPReports.h"
#include "Core/Devices/DSPSections.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPAssert.h"
#include "Core/XPTrace.h"

namespace {
ULONG32 ulGet(const UCHAR* puc, ULONG32 ulOffset) { return ulXPGetULONG32(puc + ulOffset); }

enum : ULONG32 {
  SCARN_SECTION_TIMEOUT_MS = 100,  // SET_PRESET_HEADER and SET_PRESET_DATA
  SCARN_SECTION_HEADER = 125,      // pcGetPresetSetMessage's section for the header
  SCARN_MIXER_VIEW = 0,
  // Object kinds of the meter values.
  SCARN_OBJ_LEVEL_METER = 7,
  SCARN_OBJ_LIMITER_METER = 8,
  SCARN_OBJ_DEQ_METER = 9,
  SCARN_OBJ_INPUT_METER2 = 10
};

// Bytes of section 0 or 1 for a unit of ulInputs inputs (0 for another).
// Measured by writing a block's section, so the length and the blocks agree.
ULONG32 ulScarnSectionLength(ULONG32 ulSection, ULONG32 ulInputs) {
  static const CScarnProcObjs s_cSizer;
  UCHAR aucScratch[DSP_SECTION_BUFFER_SIZE];
  return ulWriteDSPSection([&](auto fnVisit) { s_cSizer.vWalkSection(ulSection, ulInputs, fnVisit); }, aucScratch,
                           sizeof(aucScratch));
}

ULONG32 ulTwoInputSectionLength(ULONG32 ulSection) { return ulScarnSectionLength(ulSection, SCARN_NUM_INPUTS); }
}  // namespace

// --- settings transfer ---

CCommsMessage* CScarnDevice::pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection) {
  XP_ASSERT(ulPreset <= SCARN_NUM_SAVED_PRESETS);
  if (ulPreset > SCARN_NUM_SAVED_PRESETS) return nullptr;
  const CScarnProcObjs& cObjs = ulPreset == 0 ? m_cProcObjs : m_cPresetProcObjs.cRead(ulPreset - 1);
  const ScarnDeviceMemoryInfo& sInfo = ulPreset == 0 ? m_sCurrentMemoryInfo : m_sMemoryInfo[ulPreset - 1];
  const ULONG32 ulInputs = ulGetNumInputChannels();
  UCHAR aucBuffer[DSP_SECTION_BUFFER_SIZE] = {};
  ULONG32 ulLength = 0;
  ULONG32 ulID = 0;
  if (ulSection == SCARN_SECTION_HEADER) {
    ulLength = ulWriteDSPHeaderPayload(sInfo, SCARN_MEMORY_INFO_SIZE, ulPreset, aucBuffer, sizeof(aucBuffer));
    ulID = SET_PRESET_HEADER;
  } else if (ulSection <= 1) {
    ulLength = ulWriteDSPSectionPayload(
        ulPreset, ulSection, ulScarnSectionLength(ulSection, ulInputs),
        [&](UCHAR* puc, ULONG32 ulSpace) {
          return ulWriteDSPSection([&](auto fnVisit) { cObjs.vWalkSection(ulSection, ulInputs, fnVisit); }, puc,
                                   ulSpace);
        },
        aucBuffer, sizeof(aucBuffer));
    ulID = SET_PRESET_DATA;
  }
  if (ulLength == 0) return nullptr;
  CCommsMessage* pcMessage = new CCommsMessage;
  pcMessage->vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, ulID, ulLength, aucBuffer, true);
  pcMessage->vSetKeep(true);
  pcMessage->vSetTimeout(SCARN_SECTION_TIMEOUT_MS);
  return pcMessage;
}

void CScarnDevice::vSendPreset(ULONG32 ulPreset) {
  for (ULONG32 ulSection : {static_cast<ULONG32>(SCARN_SECTION_HEADER), 0u, 1u})
    if (CCommsMessage* pc = pcGetPresetSetMessage(ulPreset, ulSection)) vAddCommsMessage(pc);
}

void CScarnDevice::vSynchroniseSettings(ULONG32 ulMode) {
  SDSPSyncLayout s;
  s.pucUsed = m_ucPresetUsed;
  s.ulSavedSlots = SCARN_NUM_SAVED_PRESETS;
  s.ulSettingsSentExternalTimeoutMs = m_ulInternalTimeoutMs;
  s.ulPresetStatusExternalTimeoutMs = m_ulInternalTimeoutMs;
  s.bDeviceInfoFirst = true;
  // A pushed slot is its name and its two sections; its header stays the
  // unit's. The name goes kept: names of other slots look alike in the
  // queue.
  s.fnPushSlot = [this](ULONG32 ulPreset) {
    UCHAR auc[8 + SCARN_PRESET_NAME_SIZE] = {};
    vXPPutULONG32(auc, ulPreset - 1);
    vXPPutULONG32(auc + 4, SCARN_PRESET_NAME_SIZE);
    std::memcpy(auc + 8, m_sMemoryInfo[ulPreset - 1].szName, SCARN_PRESET_NAME_SIZE);
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_PRESET_NAME, auc, sizeof(auc), m_ulInternalTimeoutMs, true);
    for (ULONG32 ulSection : {0u, 1u})
      if (CCommsMessage* pc = pcGetPresetSetMessage(ulPreset, ulSection)) vAddCommsMessage(pc);
  };
  vSynchroniseDSP(ulMode, false, s, sHooks().fnWarning);
}

void CScarnDevice::vSendFlashID() {
  const ULONG32 ulZero = 0;
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, FLASH_ID, &ulZero, 4, m_ulInternalTimeoutMs, false);
}

// --- channel links ---

bool CScarnDevice::bChannelsLinked(ULONG32 a, ULONG32 b) const {
  const ULONG32 ulInputs = ulScarnInputs(m_ulDeviceType);
  const ULONG32 ulChannels = ulInputs + ulScarnOutputs(m_ulDeviceType);
  if (a >= ulChannels || b >= ulChannels) return false;
  if (a < ulInputs && b < ulInputs) return (m_sCurrentMemoryInfo.ucLinks[a] >> b) & 1;
  if (a >= ulInputs && b >= ulInputs)
    return (m_sCurrentMemoryInfo.ucLinks[SCARN_HEADER_FIRST_OUTPUT + a - ulInputs] >> (b - ulInputs)) & 1;
  return false;
}

void CScarnDevice::vCopyChannelSettings(ULONG32 ulFrom, ULONG32 ulTo) {
  const ULONG32 ulInputs = ulGetNumInputChannels();
  const ULONG32 ulChannels = ulGetNumChannels();
  CScarnProcObjs& c = m_cProcObjs;
  if (ulFrom < ulInputs && ulTo < ulInputs) {
    vXPTrace("Copy input from channel %d to channel %d\n", static_cast<int>(ulFrom), static_cast<int>(ulTo));
    c.m_cGain[ulTo] = c.m_cGain[ulFrom];
    c.m_cDelay[ulTo] = c.m_cDelay[ulFrom];
    for (ULONG32 b = 0; b < SCARN_NUM_INPUT_PEQ; ++b) c.m_cInputPEQ[ulTo][b] = c.m_cInputPEQ[ulFrom][b];
    c.m_cInputHPF[ulTo] = c.m_cInputHPF[ulFrom];
    // Each band keeps its own reference level.
    for (ULONG32 b = 0; b < SCARN_NUM_DEQ; ++b) c.m_cInputDEQ[ulTo][b] = c.m_cInputDEQ[ulFrom][b];
    c.m_cCompressor[ulTo] = c.m_cCompressor[ulFrom];
    c.m_cCompressor[ulTo].m_lReferenceLevel = c.m_cCompressor[ulFrom].m_lReferenceLevel;
    return;
  }
  if (ulFrom >= ulInputs && ulTo >= ulInputs && ulFrom < ulChannels && ulTo < ulChannels) {
    vXPTrace("Copy output from channel %d to channel %d\n", static_cast<int>(ulFrom), static_cast<int>(ulTo));
    const ULONG32 f = ulFrom - ulInputs, t = ulTo - ulInputs;
    c.m_cGain[ulTo] = c.m_cGain[ulFrom];
    c.m_cDelay[ulTo] = c.m_cDelay[ulFrom];
    for (ULONG32 b = 0; b < SCARN_NUM_OUTPUT_PEQ; ++b) c.m_cOutputPEQ[t][b] = c.m_cOutputPEQ[f][b];
    c.m_cOutputHPF[t] = c.m_cOutputHPF[f];
    c.m_cOutputLPF[t] = c.m_cOutputLPF[f];
    for (ULONG32 b = 0; b < SCARN_NUM_DEQ; ++b) c.m_cOutputDEQ[t][b] = c.m_cOutputDEQ[f][b];
    c.m_cLimiter[t] = c.m_cLimiter[f];  // keeps the reference level
    return;
  }
  vXPTrace("CScarnDevice: copy from channel %u to %u ignored\n", static_cast<unsigned>(ulFrom),
           static_cast<unsigned>(ulTo));
}

void CScarnDevice::vSetLinks(const UCHAR aucLinks[SCARN_NUM_LINK_BYTES]) {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    std::memcpy(m_sCurrentMemoryInfo.ucLinks, aucLinks, SCARN_NUM_LINK_BYTES);
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_ROUTING_MODE, aucLinks, SCARN_NUM_LINK_BYTES, m_ulInternalTimeoutMs,
                  false);
    // A group's master is its lowest member: its byte has a bit above its
    // own and none below. Only the master's byte decides.
    auto vCopyGroups = [this](const UCHAR* pucBytes, ULONG32 ulCount, ULONG32 ulFirstChannel) {
      for (ULONG32 i = 0; i < ulCount; ++i) {
        const ULONG32 ulByte = pucBytes[i];
        const ULONG32 ulBelow = (1u << i) - 1;
        if ((ulByte & ulBelow) != 0 || (ulByte >> (i + 1)) == 0) continue;
        for (ULONG32 j = i + 1; j < ulCount; ++j)
          if (ulByte & (1u << j)) vCopyChannelSettings(ulFirstChannel + i, ulFirstChannel + j);
      }
    };
    const ULONG32 ulInputs = ulGetNumInputChannels();
    vCopyGroups(aucLinks, ulInputs, 0);
    vCopyGroups(aucLinks + SCARN_HEADER_FIRST_OUTPUT, ulGetNumOutputChannels(), ulInputs);
    for (ULONG32 ulSection : {0u, 1u})
      if (CCommsMessage* pc = pcGetPresetSetMessage(0, ulSection)) vAddCommsMessage(pc);
  }
  // Main thread, mutex released: the panel shows the copied settings.
  if (CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this)) {
    pcPanel->vRefreshFromDevice();
    pcPanel->vRecomputeGraphs(0xFFFFFFFF);
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(pcPanel));
  }
}

// --- device-level frames ---

bool CScarnDevice::bPanelOnView(ULONG32 ulView) const {
  return bPanelOpen() && m_pcControlPanel->m_ulActivePage == ulView;
}

CDSPDevice::SDSPFirmwareLayout CScarnDevice::sFirmwareLayout() {
  SDSPFirmwareLayout s;
  // The family's requests keep their time-outs on every link.
  s.ulStartExternalTimeoutMs = s.ulStartTimeoutMs;
  s.ulExternalTimeoutMs = m_ulInternalTimeoutMs;
  return s;
}

void CScarnDevice::vHandleDeviceMessage(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  if (!puc) ulLength = 0;
  switch (ulMessageID) {
    case GET_DEVICE_INFO:
      vHandleDeviceInfo(ulLength, puc);
      break;
    case GET_PRESET_STATUS:
      vHandlePresetStatus(ulLength, puc);
      break;
    case GET_PRESET_INFO:
      vHandlePresetInfo(ulLength, puc);
      break;
    case GET_PRESET_DATA:
      vHandlePresetData(ulLength, puc);
      break;
    case SET_PRESET_DATA:
      lCountLoadReply(ulLength, puc);
      break;
    case GET_CAL_INFO:
    case SET_CAL_INFO: {
      // The family has no set-up byte or lock code: only 128 and 129 come here.
      const SDSPSystemFields s{nullptr, nullptr, SCARN_CAL_INFO_SIZE, [this](const UCHAR* p) { m_sCalInfo.vRead(p); }};
      bTakeSystemReply(s, ulMessageID, ulLength, puc);
      break;
    }
    default:
      bHandleSharedDeviceMessage(ulMessageID, ulLength, puc);
      break;
  }
}

void CScarnDevice::vHandleDeviceInfo(ULONG32 ulLength, const UCHAR* puc) {
  if (ulLength < 8 + SCARN_DEVICE_INFO_SIZE || ulGet(puc, 0) != m_ulDeviceType ||
      ulGet(puc, 4) != SCARN_DEVICE_INFO_SIZE) {
    vXPTrace("CScarnDevice: device information of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  const ULONG32 ulOldRate = m_sDeviceInfo.ulSampleRate;
  vReadUnitInfo(m_sDeviceInfo, [&] { m_sDeviceInfo.vRead(puc + 8); });
  // The panel takes the rate and shows its view again when it refreshes;
  // it is redrawn only for a new rate.
  vDeviceInfoTaken(m_sDeviceInfo.strGetDeviceName(), m_sDeviceInfo.ulFirmwareVersion, m_sDeviceInfo.ulGlobalMute,
                   "Scarn", m_sDeviceInfo.ulSampleRate != ulOldRate);
}

void CScarnDevice::vHandleMeters(ULONG32 ulLength, const UCHAR* puc) {
  const ULONG32 ulInputs = ulGetNumInputChannels();
  if (ulInputs == 0 || ulLength != 16 * ulInputs + 80) {
    vXPTrace("CScarnDevice: meter message of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  // Levels only while somebody can see them: the system monitor or the open panel.
  const bool bSysMon = bSystemMonitorShown();
  if (!bSysMon && !bPanelOpen()) return;
  auto ulWord = [puc](ULONG32 n) { return ulGet(puc, 4 * n); };
  auto lSigned = [puc](ULONG32 n) { return static_cast<double>(lXPGetLONG32(puc + 4 * n)); };
  // A level word of all ones reads as no signal; an input's top two bits
  // are not part of its level.
  auto dLevel = [](ULONG32 w, ULONG32 ulMask) { return w == 0xFFFFFFFF ? 0.0 : static_cast<double>(w & ulMask); };
  std::vector<CParam> cLevels;
  auto vAdd = [&](ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulIndex, LONG32 lLevel) {
    cLevels.push_back(CParam::cMakeGain(CParamRef(m_ulDeviceID, ulChannel, ulKind, 0, ulIndex, 0), lLevel));
  };
  for (ULONG32 n = 0; n < ulInputs; ++n) {
    vAdd(n, SCARN_OBJ_LEVEL_METER, 0, lDSPMeterLevel(dLevel(ulWord(4 * n), 0x3FFFFFFF), 23, 76));
    vAdd(n, SCARN_OBJ_INPUT_METER2, 0, lDSPMeterLevel(lSigned(4 * n + 1), 24, 0));
    for (ULONG32 b = 0; b < SCARN_NUM_DEQ; ++b)
      vAdd(n, SCARN_OBJ_DEQ_METER, b, lDSPMeterLevel(lSigned(4 * n + 2 + b), 24, 0));
  }
  const ULONG32 ulBase = 4 * ulInputs;
  for (ULONG32 o = 0; o < SCARN_BLOCK_OUTPUTS; ++o)
    for (ULONG32 b = 0; b < SCARN_NUM_DEQ; ++b)
      vAdd(ulInputs + o, SCARN_OBJ_DEQ_METER, b, lDSPMeterLevel(lSigned(ulBase + 2 * o + b), 24, 0));
  // Four reserved words, then the limiters' reductions (unsigned) and the
  // levels.
  for (ULONG32 o = 0; o < SCARN_BLOCK_OUTPUTS; ++o)
    vAdd(ulInputs + o, SCARN_OBJ_LIMITER_METER, 0, lDSPMeterLevel(ulWord(ulBase + 12 + o), 24, 0));
  for (ULONG32 o = 0; o < SCARN_BLOCK_OUTPUTS; ++o)
    vAdd(ulInputs + o, SCARN_OBJ_LEVEL_METER, 0, lDSPMeterLevel(dLevel(ulWord(ulBase + 16 + o), 0xFFFFFFFF), 23, -76));
  vPostMeterList(std::move(cLevels), bSysMon);
}

void CScarnDevice::vHandlePresetStatus(ULONG32 ulLength, const UCHAR* puc) {
  // Headers are asked of slots 0-24 only. No transfer is marked busy, so the
  // queue's busy rule stays idle for this family.
  if (!bTakePresetTable(m_ucPresetUsed, SCARN_MAX_NUM_PRESETS, ulLength, puc, m_ulInternalTimeoutMs,
                        SCARN_NUM_SAVED_PRESETS, false))
    vXPTrace("CScarnDevice: preset table of %u bytes ignored\n", static_cast<unsigned>(ulLength));
}

void CScarnDevice::vHandlePresetInfo(ULONG32 ulLength, const UCHAR* puc) {
  ULONG32 ulPreset = 0;
  ScarnDeviceMemoryInfo sHeader;
  if (!bReadDSPHeaderPayload(puc, ulLength, SCARN_MEMORY_INFO_SIZE, ulPreset, sHeader) ||
      ulPreset > SCARN_MAX_NUM_PRESETS) {
    vXPTrace("CScarnDevice: preset header of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  if (ulPreset == 0) {
    bTakeUnitRecord(m_sCurrentMemoryInfo, sHeader, MODEL_HEADER);
    return;
  }
  ScarnDeviceMemoryInfo& s = m_sMemoryInfo[ulPreset - 1];
  s = sHeader;
  vXPTrace("Preset %d, recall flags = %x, MemVersion=%d\n", static_cast<int>(ulPreset),
           static_cast<unsigned>(s.ulRecallFlags), static_cast<int>(s.ucMemVersion));
  vQueueSectionRequests(ulPreset - 1, {0, 1}, m_ulInternalTimeoutMs);
  // The Mixer view lists the presets: shown again with the new name.
  if (bPanelOnView(SCARN_MIXER_VIEW)) vPostPanelRefresh();
}

void CScarnDevice::vHandlePresetData(ULONG32 ulLength, const UCHAR* puc) {
  SDSPSectionPayload s;
  if (!bParseDSPSectionPayload(puc, ulLength, ulTwoInputSectionLength, s) || s.ulPreset >= SCARN_MAX_NUM_PRESETS) {
    vXPTrace("CScarnDevice: preset section of %u bytes ignored\n", static_cast<unsigned>(ulLength));
    return;
  }
  vXPTrace("Got GET_PRESET_DATA, preset index = %d, section ID = %d, data size = %d\n", static_cast<int>(s.ulPreset),
           static_cast<int>(s.ulSection), static_cast<int>(s.ulLength));
  CScarnProcObjs& cObjs = m_cPresetProcObjs[s.ulPreset];
  const ULONG32 ulInputs = SCARN_NUM_INPUTS;
  bReadDSPSection([&](auto fnVisit) { cObjs.vWalkSection(s.ulSection, ulInputs, fnVisit); },
                  ulTwoInputSectionLength(s.ulSection), s.pucData, s.ulLength);
}
