// Corvel routing modes: the wizard's mode, crossover and links, the names a
// mode gives, the copy of one channel's settings to another, the preset
// mark and the network-matrix query.
#include <cstring>
#include <memory>
#include <mutex>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelParams.h"
#include "Core/Devices/Corvel/CorvelSections.h"
#include "Core/Devices/DSPCopy.h"

SDSPRoutingTarget CCorvelDevice::sGetRoutingTarget(ULONG32 ulDeviceID, ULONG32 ulInputs) {
  SDSPRoutingTarget s(ulDeviceID, ulInputs, CORVEL_MAX_OUTPUTS, CORVEL_OUTPUT_HPF, CORVEL_OUTPUT_LPF, true);
  s.ulFirstOutput = CORVEL_FIRST_OUTPUT;
  s.bUnknownModeMutesMatrix = true;
  return s;
}

void CCorvelDevice::vLimitXoverInfo(XoverInfo& x) const { vLimitDSPXoverInfo(x, lGetLimiterReferenceLevel()); }

bool CCorvelDevice::bHasNetworkMatrix() const { return m_ulDeviceType < 511 || m_ulDeviceType > 514; }

void CCorvelDevice::vSetRoutingMode(ULONG32 ulRoutingMode, const UCHAR* pucLinking, const XoverInfo* pcXoverInfo,
                                    bool bApplyXoverSettings, bool bResetSettingsToDefault) {
  if (!pucLinking) return;
  const ULONG32 ulInputs = ulGetNumInputChannels();
  if (bResetSettingsToDefault) {
    // The factory channels, in the model only: the matrices stay.
    auto pcFresh = std::make_unique<CCorvelProcObjs>();
    auto psUnused = std::make_unique<CorvelDeviceMemoryInfo>();
    vSetDefaultSettings(*pcFresh, *psUnused, "");
    for (CGainObj& c : pcFresh->m_cBandGain) c.vSetDefaults();
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i)
      for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) {
        pcFresh->m_cLocalMatrixGain[i][o] = m_cProcObjs.m_cLocalMatrixGain[i][o];
        pcFresh->m_cNetworkMatrixGain[i][o] = m_cProcObjs.m_cNetworkMatrixGain[i][o];
      }
    m_cProcObjs = *pcFresh;
  }

  // Mutes, crossover and matrix go through the system object, so the
  // previous link groups take them and the preset is marked modified; the
  // wizard flag keeps the crosspoints from dropping the mode. A crossover
  // asked for with a mode of no ways (0-2, above 7) is simply not applied.
  vWriteDSPRoutingMode(m_pcCore, sGetRoutingTarget(m_ulDeviceID, ulInputs), ulRoutingMode,
                       bApplyXoverSettings ? pcXoverInfo : nullptr, [this](XoverInfo& x) { vLimitXoverInfo(x); });

  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // A value above 7 is kept as the wizard handed it back.
    m_sCurrentMemoryInfo.ucRoutingMode = static_cast<UCHAR>(ulRoutingMode);
    std::memcpy(m_sCurrentMemoryInfo.ucLinkMask, pucLinking, sizeof(m_sCurrentMemoryInfo.ucLinkMask));
    vSendChannelNames();
    vSpreadLinkGroups(m_sCurrentMemoryInfo.ucLinkMask, ulInputs, CORVEL_FIRST_OUTPUT, CORVEL_MAX_OUTPUTS,
                      [this](ULONG32 ulFrom, ULONG32 ulTo) { vCopyChannelSettings(ulFrom, ulTo); });
    vQueueCurrentSections({0, 1, 2, 3, 4, 5, 6});
  }
  if (m_pcControlPanel) m_pcControlPanel->vRecomputeGraphs(PANEL_GRAPHS_ALL);
  // The panel shows its page again, then redraws.
  vPostPanelRefresh();
}

void CCorvelDevice::vAutoRenameCurrentMemoryChannelNames() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 ulMode = m_sCurrentMemoryInfo.ucRoutingMode;
    // The tables know modes 0-7: another value keeps the names.
    if (ulMode >= ROUTING_NUM_MODES) return;
    for (ULONG32 c = 0; c < CORVEL_NUM_CHANNELS; ++c)
      m_sCurrentMemoryInfo.vSetChannelName(
          c, strGetRoutingModeChannelName(ulMode, c, bIsAmplifierDevice(), ROUTING_LINKS_8_INPUTS));
    vQueueCurrentSections({CORVEL_SECTION_HEADER});
  }
  if (m_pcControlPanel)
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

void CCorvelDevice::vCopyChannelSettings(ULONG32 ulFrom, ULONG32 ulTo) {
  if (ulFrom >= CORVEL_NUM_CHANNELS || ulTo >= CORVEL_NUM_CHANNELS) return;
  if ((ulFrom < CORVEL_FIRST_OUTPUT) != (ulTo < CORVEL_FIRST_OUTPUT)) return;
  CCorvelProcObjs& s = m_cProcObjs;
  if (ulFrom < CORVEL_FIRST_OUTPUT) {
    vCopyInput(s, ulFrom, ulTo, 0);
    return;
  }
  const ULONG32 f = ulFrom - CORVEL_FIRST_OUTPUT, t = ulTo - CORVEL_FIRST_OUTPUT;
  vCopyOutput(s, f, t, 0, false);
  s.m_cBandGain[t] = s.m_cBandGain[f];
}

void CCorvelDevice::vSetPresetModified(bool bModified) {
  bool bUpdate = false;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    UCHAR& uc = m_sDeviceInfo.ucCurrentPreset;
    if (!bModified) {
      uc &= CORVEL_CURRENT_PRESET_MASK;
      return;
    }
    if (m_bUpdatingFromDevice || (uc & CORVEL_CURRENT_PRESET_MASK) == 0 || (uc & CORVEL_CURRENT_PRESET_MODIFIED)) return;
    uc |= CORVEL_CURRENT_PRESET_MODIFIED;
    bUpdate = m_pcControlPanel != nullptr;
  }
  // The name now reads with a "*" in front; the routing is called with no
  // mutex held.
  if (bUpdate) vUpdatePanelsForDeviceParameter(CORVEL_PARAM_CURRENT_SETTINGS_NAME);
}

void CCorvelDevice::vQueueCurrentSections(std::initializer_list<ULONG32> cSections) {
  vQueuePresetSections(0, cSections);
}

void CCorvelDevice::vRedrawPanelGraphsNow(ULONG32 ulGraphs) {
  if (!m_pcControlPanel) return;
  m_pcControlPanel->vRecomputeGraphs(ulGraphs);
  m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}
