// Brumo routing modes: the wizard's mode, crossover and links, the channel
// names a mode gives, and the copy of one channel's settings to another.
#include <cstring>
#include <mutex>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoSections.h"

void CBrumoDevice::vLimitXoverInfo(XoverInfo& x) const { vLimitDSPXoverInfo(x, BRUMO_MAX_OUTPUT_LEVEL); }

void CBrumoDevice::vSetRoutingMode(ULONG32 ulRoutingMode, const UCHAR* pucLinking, const XoverInfo* pcXoverInfo,
                                   bool bApplyXoverSettings, bool bResetSettingsToDefault) {
  // The wizard offers modes 0-7 only; anything else changes nothing.
  if (ulRoutingMode >= ROUTING_NUM_MODES || !pucLinking) return;
  ULONG32 ulSampleRate;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (bResetSettingsToDefault) vSetBrumoChannelDefaults(m_cCurrentSettings);
    ulSampleRate = m_sCurrentMemoryInfo.ulSampleRate;
  }

  // Mutes, crossover and matrix go through the system object, so the
  // previous link groups take them and the preset is marked modified; the
  // wizard flag keeps the crosspoints from dropping the mode. A crossover
  // asked for with a mode of no ways (0-2) is simply not applied.
  const SDSPRoutingTarget sTarget(m_ulDeviceID, BRUMO_MAX_INPUTS, BRUMO_MAX_OUTPUTS, BRUMO_OUTPUT_HPF, BRUMO_OUTPUT_LPF,
                                  true);
  vWriteDSPRoutingMode(m_pcCore, sTarget, ulRoutingMode, bApplyXoverSettings ? pcXoverInfo : nullptr,
                       [this, ulSampleRate](XoverInfo& x) {
                         vLimitXoverInfo(x);
                         // The list offers every type; at 96 kHz the unit runs no 48 dB one.
                         vLimitDSPXoverTypes(x, ulSampleRate);
                       });

  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vStoreDSPRoutingMode(m_sCurrentMemoryInfo, ulRoutingMode, pucLinking, BRUMO_MAX_INPUTS, BRUMO_MAX_OUTPUTS,
                         [this](ULONG32 ulFrom, ULONG32 ulTo) { vCopyChannelSettings(ulFrom, ulTo); });
    vSendChannelNamesAndRouting();
    vQueueSections({BRUMO_SECTION_INPUT_DYNAMICS, BRUMO_SECTION_INPUT_EQ, BRUMO_SECTION_OUTPUTS_1_4,
                    BRUMO_SECTION_OUTPUTS_5_8, BRUMO_SECTION_MATRIX_DELAYS});
  }
  if (m_pcControlPanel) {
    vShowPanelPage(m_ulPanelPage);
    m_pcControlPanel->vRecomputeGraphs(BRUMO_GRAPH_ALL);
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
  if (ulFrom >= BRUMO_NUM_CHANNELS || ulTo >= BRUMO_NUM_CHANNELS) return;
  if ((ulFrom < BRUMO_MAX_INPUTS) != (ulTo < BRUMO_MAX_INPUTS)) return;
  CBrumoProcObjs& s = m_cCurrentSettings;
  s.m_cLevelMeter[ulTo].m_lLevel = s.m_cLevelMeter[ulFrom].m_lLevel;
  if (ulFrom < BRUMO_MAX_INPUTS)
    vCopyInput(s, ulFrom, ulTo, 0);
  else
    vCopyOutput(s, ulFrom - BRUMO_MAX_INPUTS, ulTo - BRUMO_MAX_INPUTS, 0, false);
}

void CBrumoDevice::vQueueSections(std::initializer_list<ULONG32> cSections) {
  for (ULONG32 ulSection : cSections)
    if (CCommsMessage* pc = pcGetPresetSetMessage(0, ulSection)) vAddCommsMessage(pc);
}
