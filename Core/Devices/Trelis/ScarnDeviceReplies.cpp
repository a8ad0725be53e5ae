// The Scarn unit's channel reports and the link copies between Scarn
// devices.
//
// Threads: a channel report arrives on the communications thread with
// m_cMutex held; it is decoded there and its values posted, and the main
// thread writes them through the system object (vApplyReportedParameters),
// never the read handler. The copies run on the main thread and read the
// source under its own mutex before this device's is taken.
#include <cstring>
#include <mutex>
#include <utility>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/Devices/Trelis/ScarnReports.h"
#include "Core/XPTrace.h"

namespace {

enum : ULONG32 { REPORTED_CHANNEL_REPORT = 0x1 };

}  // namespace

bool CScarnDevice::bHandleChannelMessage(CCommsMessage* pcMessage) {
  const LONG32 lChannel = pcMessage->lGetChannel();
  if (lChannel < 0 || static_cast<ULONG32>(lChannel) >= ulGetNumChannels()) return false;
  if (pcMessage->lGetSubIndex() != -1 || pcMessage->ulGetMessageID() != GET_DEVICE_INFO) return false;
  const ULONG32 c = static_cast<ULONG32>(lChannel);
  std::vector<CParam> cParams;
  if (!bDecodeScarnChannelReport(m_ulDeviceID, m_ulDeviceType, c, pcMessage->pchGetPayload(),
                                 pcMessage->ulGetPayloadLength(), cParams)) {
    vXPTrace("CScarnDevice::bHandleChannelMessage channel = %d: report of %u bytes ignored\n",
             static_cast<int>(lChannel), static_cast<unsigned>(pcMessage->ulGetPayloadLength()));
    return false;
  }
  vXPTrace("CScarnDevice::bHandleChannelMessage channel = %d\n", static_cast<int>(lChannel));
  // The report's DEQ blocks are not the unit's bands: the channel's bands go
  // back to their defaults (reference levels kept) on the main thread, where
  // the graphs read them, when its values are applied.
  m_ulReportedChannels |= 1u << c;
  vPostReportedValues(std::move(cParams), REPORTED_CHANNEL_REPORT);
  return true;
}

void CScarnDevice::vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32 ulFlags) {
  if (ulFlags & REPORTED_CHANNEL_REPORT) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 ulInputs = ulGetNumInputChannels();
    for (ULONG32 c = 0; c < ulGetNumChannels(); ++c) {
      if (!(m_ulReportedChannels & (1u << c))) continue;
      CDEQObj* pcBands = c < ulInputs ? m_cProcObjs.m_cInputDEQ[c] : m_cProcObjs.m_cOutputDEQ[c - ulInputs];
      for (ULONG32 b = 0; b < SCARN_NUM_DEQ; ++b) pcBands[b].vSetDefaults();
    }
    m_ulReportedChannels = 0;
  }
  bool bNoWizard = false;  // the family has no routing wizard
  vApplyReportedWithFlags(cParams, (ulFlags & REPORTED_CHANNEL_REPORT) != 0, false, m_bUpdatingFromDevice, bNoWizard);
}

// --- copies from a link master ---

void CScarnDevice::vCopyOutput(const CScarnProcObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags) {
  vDSPCopyOutputGroups(m_cProcObjs, cFrom, ulFrom, ulTo, SCARN_FIRST_OUTPUT, ulFlags);
  // The output's DEQ bands keep their own reference levels.
  if (bDSPCopies(ulFlags, DSP_COPY_OUTPUT_DEQ))
    for (ULONG32 b = 0; b < SCARN_NUM_DEQ; ++b) vCopyDynamics(m_cProcObjs.m_cOutputDEQ[ulTo][b], cFrom.m_cOutputDEQ[ulFrom][b]);
}

void CScarnDevice::vRefreshPanelAfterCopy() {
  if (CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this)) pcPanel->vRecomputeGraphs(0xFFFFFFFF);
  vPostPanelRedrawAll();
}

void CScarnDevice::vCopySettingsFromDevice(CDevice* pcSource, ULONG32 ulFlags) {
  CScarnDevice* pcFrom = dynamic_cast<CScarnDevice*>(pcSource);
  if (!pcFrom || pcFrom == this) return;
  // No code holds two devices' mutexes at once: the master is copied first.
  CScarnProcObjs cFrom;
  ScarnDeviceMemoryInfo sFrom;
  {
    std::lock_guard<std::mutex> cLock(pcFrom->m_cMutex);
    cFrom = pcFrom->m_cProcObjs;
    sFrom = pcFrom->m_sCurrentMemoryInfo;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 ulInputs = ulGetNumInputChannels();
    for (ULONG32 i = 0; i < ulInputs; ++i) vDSPCopyInputGroups(m_cProcObjs, cFrom, i, i, ulFlags);
    // Always the block's four outputs, whatever the types' counts.
    for (ULONG32 o = 0; o < SCARN_BLOCK_OUTPUTS; ++o) {
      vCopyOutput(cFrom, o, o, ulFlags);
      if (bDSPCopies(ulFlags, DSP_COPY_MATRIX))
        for (ULONG32 i = 0; i < SCARN_BLOCK_INPUTS; ++i) m_cProcObjs.m_cMatrixGain[i][o] = cFrom.m_cMatrixGain[i][o];
    }
    // The header but this unit's sample rate and byte 165.
    ScarnDeviceMemoryInfo& h = m_sCurrentMemoryInfo;
    const ULONG32 ulSampleRate = h.ulSampleRate;
    const UCHAR uc165 = h.ucReserved165[0];
    h = sFrom;
    h.ulSampleRate = ulSampleRate;
    h.ucReserved165[0] = uc165;
    for (ULONG32 ulSection : {125u, 0u, 1u})
      if (CCommsMessage* pc = pcGetPresetSetMessage(0, ulSection)) vAddCommsMessage(pc);
    m_sDeviceInfo.ucCurrentPreset = SCARN_NO_CURRENT_PRESET;
  }
  vRefreshPanelAfterCopy();
}

void CScarnDevice::vCopyChannelSettingsFromDevice(CDevice* pcSource, ULONG32 a, ULONG32 b, ULONG32 ulFlags) {
  CScarnDevice* pcFrom = dynamic_cast<CScarnDevice*>(pcSource);
  if (!pcFrom) return;
  const ULONG32 ulInputs = ulGetNumInputChannels();
  const ULONG32 ulChannels = ulGetNumChannels();
  const bool bInput = a < ulInputs;
  // Both channels of one group and inside both units: anything else would
  // address past the block's arrays.
  const bool bValid = bInput ? b < ulInputs
                             : (a < ulChannels && a < pcFrom->ulGetNumChannels() && b >= ulInputs && b < ulChannels);
  if (!bValid) {
    vXPTrace("CScarnDevice: channel copy from %u to %u ignored\n", static_cast<unsigned>(a), static_cast<unsigned>(b));
    return;
  }
  CScarnProcObjs cFrom;
  {
    std::lock_guard<std::mutex> cLock(pcFrom->m_cMutex);
    cFrom = pcFrom->m_cProcObjs;
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (bInput)
      vDSPCopyInputGroups(m_cProcObjs, cFrom, a, b, ulFlags);
    else
      vCopyOutput(cFrom, a - ulInputs, b - ulInputs, ulFlags);
    if (CCommsMessage* pc = pcGetPresetSetMessage(0, bInput ? 0 : 1)) vAddCommsMessage(pc);
  }
  vRefreshPanelAfterCopy();
}
