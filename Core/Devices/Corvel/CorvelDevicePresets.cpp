// Corvel preset operations: store and delete a slot, reset the current
// settings, reset the PEQ of the panel's active channel, and the routing
// wizard. The slot work the families share is in DSPPresetSlots.
#include <cstring>
#include <mutex>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelFiles.h"
#include "Core/Devices/Corvel/CorvelSections.h"
#include "Core/Devices/DSPPresetSlots.h"
#include "Core/Devices/DSPTargets.h"

namespace {

enum : ULONG32 {
  CORVEL_STORE_PRESET_SIZE = 313,
  CORVEL_STORE_TIMEOUT_MS = 300,
  CORVEL_CURRENT_SETTINGS_NAME = 31  // the device-level parameter the panels show
};

// STORE_PRESET: the slot index, the length of the rest (305), the slot's own
// name, then the current header's channel names, three link-mask arrays
// and routing mode.
void vStorePresetPayload(UCHAR* puc, ULONG32 ulSlot, const CorvelDeviceMemoryInfo& sSlot,
                         const CorvelDeviceMemoryInfo& sCurrent) {
  std::memset(puc, 0, CORVEL_STORE_PRESET_SIZE);
  vXPPutULONG32(puc, ulSlot);
  vXPPutULONG32(puc + 4, CORVEL_STORE_PRESET_SIZE - 8);
  std::memcpy(puc + 8, sSlot.szName, CORVEL_NAME_SIZE);
  std::memcpy(puc + 72, sCurrent.szChannelNames, sizeof(sCurrent.szChannelNames));
  std::memcpy(puc + 264, sCurrent.ucLinkMask, CORVEL_NUM_CHANNELS);
  std::memcpy(puc + 280, sCurrent.ucLinkMask2, CORVEL_NUM_CHANNELS);
  std::memcpy(puc + 296, sCurrent.ucLinkMask3, CORVEL_NUM_CHANNELS);
  puc[312] = sCurrent.ucRoutingMode;
}

}  // namespace

void CCorvelDevice::vRefreshPanel(ULONG32 ulGraphs) {
  if (!m_pcControlPanel) return;
  if (ulGraphs) m_pcControlPanel->vRecomputeGraphs(ulGraphs);
  vRedrawPanelAllNow();
}

void CCorvelDevice::vStorePreset(ULONG32 n) {
  if (n >= CORVEL_MAX_NUM_PRESETS) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CorvelDeviceMemoryInfo& sSlot = m_sMemoryInfo[n];
    UCHAR auc[CORVEL_STORE_PRESET_SIZE];
    vStorePresetPayload(auc, n, sSlot, m_sCurrentMemoryInfo);
    // A slot that holds a preset keeps its recall flags, a fresh one has none.
    m_sCurrentMemoryInfo.ulRecallFlags = m_ucPresetUsed[n] != 0 ? sSlot.ulRecallFlags : 0;
    m_ucPresetUsed[n] = 1;
    m_cPresetProcObjs[n] = m_cProcObjs;
    vDSPStoreSlotHeader(sSlot, m_sCurrentMemoryInfo, m_sCurrentMemoryInfo.ulRecallFlags);
    // The unit stores its own bands; only the model's copy is corrected.
    vDSPRestoreBypassedPEQ(m_cPresetProcObjs[n], m_bBypassAllEQ, m_ulBypassAllEQBands);
    vQueueStorePreset(auc, sizeof(auc), CORVEL_STORE_TIMEOUT_MS);
    m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(n + 1);
  }
  vRefreshPanel(0);
}

void CCorvelDevice::vStoreSelectedPreset() { vStorePreset(m_ulSelectedPreset); }

void CCorvelDevice::vDeleteSelectedPreset() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 s = m_ulSelectedPreset;
    if (s >= CORVEL_MAX_NUM_PRESETS) return;
    vQueueClearPreset(s);
    m_ucPresetUsed[s] = 0;
    vDSPClearSlot(m_sMemoryInfo[s], s, m_sDeviceInfo.ucCurrentPreset);
  }
  if (m_pcControlPanel) vUpdatePanelsForDeviceParameter(CORVEL_CURRENT_SETTINGS_NAME);
  vRefreshPanel(0);
}

void CCorvelDevice::vResetCurrentSettings() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vSetDefaultSettings(m_cProcObjs, m_sCurrentMemoryInfo, "Current Settings");
    // The defaults leave the band gains alone (a fresh block has them at 0):
    // a reset gives 0 too, so no old value goes out with the sections.
    for (CGainObj& c : m_cProcObjs.m_cBandGain) c.vSetDefaults();
    std::memset(m_bBypassAllEQ, 0, sizeof(m_bBypassAllEQ));
    std::memset(m_ulBypassAllEQBands, 0, sizeof(m_ulBypassAllEQBands));
    for (ULONG32 c = CORVEL_FIRST_OUTPUT; c < CORVEL_NUM_CHANNELS; ++c) m_cProcObjs.m_cGain[c].m_ucFlags |= 0x1;
    vSendPreset(0);
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  vRefreshPanel(PANEL_GRAPHS_ALL);
}

std::function<ULONG32(CCorvelDevice*)>& CCorvelDevice::fnRoutingWizardSheet() {
  static std::function<ULONG32(CCorvelDevice*)> fn;
  return fn;
}

void CCorvelDevice::vShowRoutingWizard() { ulShowRoutingWizard(); }

ULONG32 CCorvelDevice::ulShowRoutingWizard() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_bRoutingWizardOpen = true;
  }
  // The wizard writes what the user chose itself.
  ULONG32 ulResult = 0;
  if (fnRoutingWizardSheet())
    m_pcCore->vChangeDeviceSettings(this, [this, &ulResult] { ulResult = fnRoutingWizardSheet()(this); });
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bRoutingWizardOpen = false;
  return ulResult;
}

void CCorvelDevice::vResetPEQ() {
  // The channel the panel's EQ and DEQ pages show; only its commands reach here.
  if (!m_pcControlPanel) return;
  const ULONG32 c = m_pcControlPanel->m_ulActiveChannel;
  if (c >= CORVEL_NUM_CHANNELS) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vDSPResetUnlockedPEQ(m_cProcObjs, cLinkGroup(c),
                         CORVEL_PEQ_INPUT_FREQS, CORVEL_PEQ_OUTPUT_FREQS);
    if (c < CORVEL_FIRST_OUTPUT)
      vQueuePresetSections(0, {CORVEL_SECTION_INPUTS_1_4, CORVEL_SECTION_INPUTS_5_8});
    else
      vQueuePresetSections(0, {CORVEL_SECTION_OUTPUTS_1_4, CORVEL_SECTION_OUTPUTS_5_8});
  }
  vRefreshPanel(CCorvelControlPanel::GRAPH_PEQ);
}
