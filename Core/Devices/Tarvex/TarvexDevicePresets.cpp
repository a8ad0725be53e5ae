// Tarvex preset operations: store and delete a slot, reset the current
// settings, reset the PEQ of the panel's output, the output-linking sheet
// and the recalled preset's modified mark. The slot work the families
// share is in DSPPresetSlots.
#include <cstring>
#include <mutex>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPPresetSlots.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexParams.h"
#include "Core/Devices/Tarvex/TarvexSections.h"

// The name field the shared slot helpers rename and keep.
static UCHAR* pucDSPSlotName(TarvexDeviceMemoryInfo& s) { return s.ucName; }

namespace {

enum : ULONG32 {
  STORE_PRESET_SIZE = 457,
  STORE_TIMEOUT_MS = 300,
};

// STORE_PRESET: the slot, the length of the rest (449), the slot's own
// name, then the current header's output names, its three mask tables one
// after the other and the routing mode.
void vStorePresetPayload(UCHAR* puc, ULONG32 ulSlot, const TarvexDeviceMemoryInfo& sSlot,
                         const TarvexDeviceMemoryInfo& sCurrent) {
  std::memset(puc, 0, STORE_PRESET_SIZE);
  vXPPutULONG32(puc, ulSlot);
  vXPPutULONG32(puc + 4, STORE_PRESET_SIZE - 8);
  std::memcpy(puc + 8, sSlot.ucName, TARVEX_NAME_SIZE);
  std::memcpy(puc + 72, sCurrent.ucChannelNames, sizeof(sCurrent.ucChannelNames));
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    vXPPutULONG32(puc + 264 + 4 * n, sCurrent.ulLinkMasks[n]);
    vXPPutULONG32(puc + 328 + 4 * n, sCurrent.ulLinkMasks2[n]);
    vXPPutULONG32(puc + 392 + 4 * n, sCurrent.ulLinkMasks3[n]);
  }
  puc[456] = sCurrent.ucRoutingMode;
}

}  // namespace

void CTarvexDevice::vRefreshPanel(bool bGraphs) {
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  if (!pcPanel) return;
  if (bGraphs) pcPanel->vRecomputeGraphs(PANEL_GRAPHS_ALL);
  vRedrawPanelAllNow();
}

void CTarvexDevice::vStorePreset(ULONG32 n) {
  if (n >= TARVEX_MAX_NUM_PRESETS) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    TarvexDeviceMemoryInfo& sSlot = m_cPresetMemoryInfo[n];
    UCHAR auc[STORE_PRESET_SIZE];
    vStorePresetPayload(auc, n, sSlot, m_cCurrentMemoryInfo);
    // A slot that holds a preset keeps its recall flags, a fresh one has none.
    m_cCurrentMemoryInfo.ulRecallFlags = m_ucPresetUsed[n] == 1 ? sSlot.ulRecallFlags : 0;
    m_ucPresetUsed[n] = 1;
    m_cPresetProcObjs[n] = m_cCurrentProcObjs;
    vDSPStoreSlotHeader(sSlot, m_cCurrentMemoryInfo, m_cCurrentMemoryInfo.ulRecallFlags);
    // The unit stores its own bands; only the model's copy is corrected to
    // the EQ as it was before Bypass All EQ.
    vDSPRestoreBypassedPEQ(m_cPresetProcObjs[n], m_bEQBypassed, m_ulEQBypassedBands);
    vQueueStorePreset(auc, sizeof(auc), STORE_TIMEOUT_MS);
    m_cInfo.ucCurrentPreset = static_cast<UCHAR>(n + 1);
  }
  vRefreshPanel(false);
}

void CTarvexDevice::vStoreSelectedPreset() {
  ULONG32 ulSlot;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    ulSlot = m_ulSelectedPreset;
  }
  vStorePreset(ulSlot);
}

void CTarvexDevice::vDeleteSelectedPreset() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    const ULONG32 s = m_ulSelectedPreset;
    if (s >= TARVEX_MAX_NUM_PRESETS) return;
    vQueueClearPreset(s);
    m_ucPresetUsed[s] = 0;
    // Its settings block stays as it was.
    vDSPClearSlot(m_cPresetMemoryInfo[s], s, m_cInfo.ucCurrentPreset);
  }
  if (pcGetControlPanel()) vUpdatePanelsForDeviceParameter(TARVEX_PARAM_CURRENT_PRESET_NAME);
  vRefreshPanel(false);
}

void CTarvexDevice::vResetCurrentSettings() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vSetDefaultSettings(m_cCurrentProcObjs, m_cCurrentMemoryInfo, "Current Settings");
    std::memset(m_bEQBypassed, 0, sizeof(m_bEQBypassed));
    std::memset(m_ulEQBypassedBands, 0, sizeof(m_ulEQBypassedBands));
    for (CGainObj& cGain : m_cCurrentProcObjs.m_cGain) cGain.m_ucFlags |= 0x1;
    vSendPreset(0);
    m_cInfo.ucCurrentPreset = 0;
  }
  vRefreshPanel(true);
}

void CTarvexDevice::vShowRoutingWizard() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_bRoutingWizardOpen = true;
  }
  // The sheet stores the links itself; what it changes is one undo step.
  if (sGlue().fnRunLinkingSheet) m_pcCore->vChangeDeviceSettings(this, [this] { sGlue().fnRunLinkingSheet(this); });
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bRoutingWizardOpen = false;
}

void CTarvexDevice::vResetPEQ() {
  // The output the panel's EQ view shows; only its commands reach here.
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  if (!pcPanel) return;
  const ULONG32 c = pcPanel->m_ulActiveChannel;
  if (c >= TARVEX_NUM_OUTPUTS) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // A band with any lock bit keeps its settings; the crossover filters
    // are not touched.
    vDSPResetUnlockedPEQ(m_cCurrentProcObjs, cLinkGroup(c), TARVEX_PEQ_FREQS, TARVEX_PEQ_FREQS, 0xFF);
    vQueueCurrentSections({TARVEX_SECTION_OUTPUTS_1_4, TARVEX_SECTION_OUTPUTS_5_8, TARVEX_SECTION_OUTPUTS_9_12,
                           TARVEX_SECTION_OUTPUTS_13_16});
  }
  vRefreshPanel(true);
}

void CTarvexDevice::vSetPresetModified(bool bModified) {
  bool bUpdate = false;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    UCHAR& uc = m_cInfo.ucCurrentPreset;
    if (!bModified) {
      uc &= TARVEX_CURRENT_PRESET_MASK;
      return;
    }
    if (m_bIgnorePresetModified || (uc & TARVEX_CURRENT_PRESET_MASK) == 0 || (uc & TARVEX_CURRENT_PRESET_MODIFIED))
      return;
    uc |= TARVEX_CURRENT_PRESET_MODIFIED;
    bUpdate = m_pcControlPanel != nullptr;
  }
  // The name now reads with a "*" in front; the routing is called with no
  // mutex held.
  if (bUpdate) vUpdatePanelsForDeviceParameter(TARVEX_PARAM_CURRENT_PRESET_NAME);
}
