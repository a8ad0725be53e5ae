// Brumo preset operations: store and delete a slot, reset the current
// settings, reset the PEQ and flatten the GEQ of the panel's active channel.
// The slot work the four-input families share is in DSPPresetSlots.
#include <mutex>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoSections.h"
#include "Core/Devices/DSPPresetSlots.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/XPAssert.h"

void CBrumoDevice::vStorePreset(ULONG32 n) {
  if (n >= BRUMO_MAX_NUM_PRESETS) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    BrumoDeviceMemoryInfo& sSlot = m_sPresetMemoryInfo[n];
    vQueueStorePreset(n, sSlot, m_sCurrentMemoryInfo);
    // A used slot keeps its recall flags, a fresh one starts with none.
    m_sCurrentMemoryInfo.ulRecallFlags = m_ucPresetUsed[n] == 1 ? sSlot.ulRecallFlags : 0;
    m_ucPresetUsed[n] = 1;
    m_cPresetSettings[n] = m_cCurrentSettings;
    vDSPStoreSlotHeader(sSlot, m_sCurrentMemoryInfo, m_sCurrentMemoryInfo.ulRecallFlags);
    vDSPRestoreBypassedPEQ(m_cPresetSettings[n], m_abEQBypassAll, m_aulEQBypassMask);
    m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(n + 1);
  }
  vRedrawPanelAllNow();
}

void CBrumoDevice::vStoreSelectedPreset() { vStorePreset(m_ulSelectedPreset); }

void CBrumoDevice::vDeleteSelectedPreset() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 s = m_ulSelectedPreset;
    if (s >= BRUMO_MAX_NUM_PRESETS) return;
    vQueueClearPreset(s);
    m_ucPresetUsed[s] = 0;
    vDSPClearSlot(m_sPresetMemoryInfo[s], s, m_sDeviceInfo.ucCurrentPreset);
  }
  if (m_pcControlPanel) {
    CParam cName = cGetParameter(CParamRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, 0, BRUMO_PARAM_CURRENT_PRESET_NAME));
    std::vector<CXPRect> cRects;
    m_pcCore->vUpdatePanelsForParameter(&cName, cRects, nullptr);
  }
  vRedrawPanelAllNow();
}

void CBrumoDevice::vResetCurrentSettings() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // A new header: 96 kHz, the reserved words and recall flags 0.
    BrumoDeviceMemoryInfo sHeader;
    vInitialiseBrumoSettings(m_cCurrentSettings, sHeader, "Current Settings");
    m_sCurrentMemoryInfo = sHeader;
    for (ULONG32 c = 0; c < BRUMO_NUM_CHANNELS; ++c) {
      m_abEQBypassAll[c] = false;
      m_aulEQBypassMask[c] = 0;
    }
    for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) m_cCurrentSettings.m_cGain[BRUMO_MAX_INPUTS + o].m_ucFlags |= 0x1;
    for (ULONG32 ulSection : {static_cast<ULONG32>(BRUMO_SECTION_MATRIX_DELAYS), static_cast<ULONG32>(BRUMO_SECTION_HEADER),
                              0u, 1u, 3u, 4u})
      if (CCommsMessage* pc = pcGetPresetSetMessage(0, ulSection)) vAddCommsMessage(pc);
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  vRefreshPanel(BRUMO_GRAPH_PEQ | BRUMO_GRAPH_DEQ | BRUMO_GRAPH_GEQ | BRUMO_GRAPH_COMPRESSOR);
}

// The same sheet as the routing-wizard command, with the flag around it.
void CBrumoDevice::vShowRoutingWizard() { vRunRoutingWizard(); }

void CBrumoDevice::vForceGEQFlat() {
  const ULONG32 ulActive = m_ulActiveChannel;
  // The button lies on the GEQ page, which shows inputs only.
  XP_ASSERT(ulActive < BRUMO_MAX_INPUTS);
  if (ulActive >= BRUMO_MAX_INPUTS) return;
  std::vector<CParam> cFlattened;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 i : cDSPLinkGroup(m_sCurrentMemoryInfo, ulActive)) {
      const CParam cFlat(CParamRef(m_ulDeviceID, i, BRUMO_OBJ_GEQ, GEQOBJ_PARAM_FLATTEN, 0, 0), 1u, PARAM_BOOL);
      // As with any linked edit, only the addressed channel builds a message;
      // the linked inputs change in the model.
      if (CCommsMessage* pc = m_cCurrentSettings.m_cGEQ[i].pcSetParameter(&cFlat, i == ulActive)) {
        pc->vSetKeep(true);
        vAddCommsMessage(pc);
      }
      cFlattened.push_back(cFlat);
    }
  }
  std::vector<CXPRect> cRects;
  for (CParam& c : cFlattened) m_pcCore->vUpdatePanelsForParameter(&c, cRects, nullptr);
}

void CBrumoDevice::vResetPEQ() {
  const ULONG32 c = m_ulActiveChannel;
  if (c >= BRUMO_NUM_CHANNELS) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vDSPResetUnlockedPEQ(m_cCurrentSettings, cDSPLinkGroup(m_sCurrentMemoryInfo, c), g_aulBrumoInputPEQFrequencies,
                         g_aulBrumoOutputPEQFrequencies);
    if (c < BRUMO_MAX_INPUTS) {
      vAddCommsMessage(pcGetPresetSetMessage(0, BRUMO_SECTION_INPUT_EQ));
    } else {
      vAddCommsMessage(pcGetPresetSetMessage(0, BRUMO_SECTION_OUTPUTS_1_4));
      vAddCommsMessage(pcGetPresetSetMessage(0, BRUMO_SECTION_OUTPUTS_5_8));
    }
  }
  vRefreshPanel(BRUMO_GRAPH_PEQ);
}
