// Brumo routing modes: the wizard's mode, crossover and links, the channel
// names a mode gives, and the copy of one channel's settings to another.
#include <cstring>
#include <mutex>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoSections.h"

SDSPRoutingTarget CBrumoDevice::sRoutingTarget() const {
  SDSPRoutingTarget s;
  s.ulDeviceID = m_ulDeviceID;
  s.ulInputs = BRUMO_MAX_INPUTS;
  s.ulOutputs = BRUMO_MAX_OUTPUTS;
  s.ulOutputHPF = BRUMO_OUTPUT_HPF;
  s.ulOutputLPF = BRUMO_OUTPUT_LPF;
  s.bCrosspointIndexIsDevice = true;
  return s;
}

void CBrumoDevice::vLimitXoverInfo(XoverInfo& x) const { vLimitDSPXoverInfo(x, BRUMO_MAX_OUTPUT_LEVEL); }

void CBrumoDevice::vSetRoutingMode(ULONG32 ulRoutingMode, const UCHAR* pucLinking, const XoverInfo* pcXoverInfo,
                                   bool bApplyXoverSettings, bool bResetSettingsToDefault) {
  // The wizard offers modes 0-7 only; anything else changes nothing.
  if (ulRoutingMode >= ROUTING_NUM_MODES || !pucLinking) return;
  if (bResetSettingsToDefault) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vSetBrumoChannelDefaults(m_cCurrentSettings);
  }

  // Mutes, crossover and matrix go through the system object, so the
  // previous link groups take them and the preset is marked modified; the
  // wizard flag keeps the crosspoints from dropping the mode. A crossover
  // asked for with a mode of no ways (0-2) is simply not applied.
  XoverInfo x;
  const bool bXover = bApplyXoverSettings && pcXoverInfo;
  if (bXover) {
    x = *pcXoverInfo;
    vLimitXoverInfo(x);
  }
  for (SDSPRoutingEdit& s : cDSPRoutingModeEdits(sRoutingTarget(), ulRoutingMode, bXover ? &x : nullptr)) {
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&s.cParam, cRects, nullptr, s.bSendAndKeep, s.bSendAndKeep, true);
  }

  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_sCurrentMemoryInfo.ucRoutingMode = static_cast<UCHAR>(ulRoutingMode);
    std::memcpy(m_sCurrentMemoryInfo.ucLinkMask, pucLinking, BRUMO_NUM_CHANNELS);
    vSendChannelNamesAndRouting();
    vSpreadLinkGroups(m_sCurrentMemoryInfo.ucLinkMask, BRUMO_MAX_INPUTS, BRUMO_MAX_OUTPUTS,
                      [this](ULONG32 ulFrom, ULONG32 ulTo) { vCopyChannelSettings(ulFrom, ulTo); });
    vQueueSections({BRUMO_SECTION_INPUT_DYNAMICS, BRUMO_SECTION_INPUT_EQ, BRUMO_SECTION_OUTPUTS_1_4,
                    BRUMO_SECTION_OUTPUTS_5_8, BRUMO_SECTION_MATRIX_DELAYS});
  }
  if (m_pcControlPanel) {
    vShowPanelPageAgain();
    vRefreshPanelGraphs(BRUMO_GRAPH_PEQ | BRUMO_GRAPH_DEQ | BRUMO_GRAPH_GEQ | BRUMO_GRAPH_COMPRESSOR);
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  }
}

void CBrumoDevice::vAutoRenameCurrentMemoryChannelNames() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 ulMode = m_sCurrentMemoryInfo.ucRoutingMode;
    if (ulMode >= ROUTING_NUM_MODES) return;
    for (ULONG32 c = 0; c < BRUMO_NUM_CHANNELS; ++c)
      vPutFixedName(m_sCurrentMemoryInfo.ucChannelNames[c], DSP_CHANNEL_NAME_SIZE,
                    strGetRoutingModeChannelName(ulMode, c, false));
    vQueueSections({BRUMO_SECTION_HEADER});
  }
  if (m_pcControlPanel)
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

void CBrumoDevice::vCopyChannelSettings(ULONG32 ulFrom, ULONG32 ulTo) {
  CBrumoProcObjs& s = m_cCurrentSettings;
  if (ulFrom >= BRUMO_NUM_CHANNELS || ulTo >= BRUMO_NUM_CHANNELS) return;
  if ((ulFrom < BRUMO_MAX_INPUTS) != (ulTo < BRUMO_MAX_INPUTS)) return;
  s.m_cGain[ulTo] = s.m_cGain[ulFrom];
  s.m_cDelay[ulTo] = s.m_cDelay[ulFrom];
  s.m_cLevelMeter[ulTo].m_lLevel = s.m_cLevelMeter[ulFrom].m_lLevel;
  if (ulFrom < BRUMO_MAX_INPUTS) {
    for (ULONG32 b = 0; b < BRUMO_NUM_INPUT_PEQ; ++b) s.m_cInputPEQ[ulTo][b] = s.m_cInputPEQ[ulFrom][b];
    s.m_cInputHPF[ulTo] = s.m_cInputHPF[ulFrom];
    for (ULONG32 b = 0; b < BRUMO_NUM_DEQ; ++b) s.m_cInputDEQ[ulTo][b] = s.m_cInputDEQ[ulFrom][b];
    s.m_cGEQ[ulTo] = s.m_cGEQ[ulFrom];
    s.m_cCompressor[ulTo] = s.m_cCompressor[ulFrom];
    return;
  }
  const ULONG32 f = ulFrom - BRUMO_MAX_INPUTS, t = ulTo - BRUMO_MAX_INPUTS;
  for (ULONG32 b = 0; b < BRUMO_NUM_OUTPUT_PEQ; ++b) s.m_cOutputPEQ[t][b] = s.m_cOutputPEQ[f][b];
  s.m_cOutputHPF[t] = s.m_cOutputHPF[f];
  s.m_cOutputLPF[t] = s.m_cOutputLPF[f];
  s.m_cLimiter[t] = s.m_cLimiter[f];
}

void CBrumoDevice::vQueueSections(std::initializer_list<ULONG32> cSections) {
  for (ULONG32 ulSection : cSections)
    if (CCommsMessage* pc = pcGetPresetSetMessage(0, ulSection)) vAddCommsMessage(pc);
}

void CBrumoDevice::vRefreshPanelGraphs(ULONG32 ulGraphs) {
  if (m_pcControlPanel) m_pcControlPanel->vRecomputeGraphs(ulGraphs);
}

void CBrumoDevice::vShowPanelPageAgain() {
  if (m_pcControlPanel) m_pcControlPanel->vShowDevicePage(m_pcControlPanel->m_ulActivePage);
}
