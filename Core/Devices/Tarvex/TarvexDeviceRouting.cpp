// Tarvex output links, the copy of one output onto another, the channel
// menu's copy and paste through the Tarvex copy buffer, and going offline.
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/Tarvex/TarvexChannelMenu.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexDeviceCopyData.h"
#include "Core/Devices/Tarvex/TarvexGlue.h"
#include "Core/Devices/Tarvex/TarvexSections.h"

namespace {
// The outputs whose bit the mask holds, ascending.
std::vector<ULONG32> cOutputsOf(ULONG32 ulMask) {
  std::vector<ULONG32> c;
  for (ULONG32 i = 0; i < TARVEX_NUM_OUTPUTS; ++i)
    if ((ulMask >> i) & 1u) c.push_back(i);
  return c;
}
}  // namespace

// --- output links ---

void CTarvexDevice::vCopyOutputChannel(ULONG32 ulFrom, ULONG32 ulTo) {
  if (ulFrom >= TARVEX_NUM_OUTPUTS || ulTo >= TARVEX_NUM_OUTPUTS || ulFrom == ulTo) return;
  // The matrix, the network input gains and the names stay.
  vCopyOutputGroups(m_cCurrentProcObjs, ulFrom, ulTo, 0, false, true);
}

void CTarvexDevice::vSetOutputLinks(const ULONG32 aulMasks[TARVEX_NUM_OUTPUTS]) {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    TarvexDeviceMemoryInfo& h = m_cCurrentMemoryInfo;
    for (ULONG32 n = 0; n < ulGetNumOutputChannels(); ++n) h.ulLinkMasks[n] = aulMasks[n];
    const std::vector<UCHAR> cPayload = cDSPLinkMasksPayload(sChannelTable(h));
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_ROUTING_MODE, cPayload.data(), static_cast<ULONG32>(cPayload.size()),
                  m_ulInternalTimeoutMs, false);
    // A group's lowest output is its master: each member takes its settings.
    bool bCopied = false;
    for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
      const ULONG32 m = aulMasks[n] & 0xFFFF;
      if ((m & ((1u << n) - 1)) != 0 || (m >> (n + 1)) == 0) continue;
      for (ULONG32 j : cOutputsOf(m))
        if (j > n) {
          vCopyOutputChannel(n, j);
          bCopied = true;
        }
    }
    // The sections carry the copies, the delays in their own.
    if (bCopied) vQueueCurrentSections({TARVEX_SECTION_DELAYS});
    vQueueCurrentSections({6, 7, 8, 9});
  }
  if (!m_pcControlPanel) return;
  m_pcControlPanel->vRefreshFromDevice();
  m_pcControlPanel->vRecomputeGraphs(PANEL_GRAPHS_ALL);
  m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

// --- the channel menu ---

STarvexMenuState CTarvexDevice::sGetChannelMenuState(ULONG32 ulOutput) {
  STarvexMenuState s;
  s.bInput = ulOutput < ulGetNumInputChannels();
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    s.sAccess = SDSPMenuAccess::sFromLock(m_cInfo.ulLockCode, m_cInfo.ulRestrictionFlags);
  }
  s.ulTarvexState = m_pcCore->pcGetTarvexCopyData()->ulCurrentState;
  return s;
}

void CTarvexDevice::vShowChannelMenu(ULONG32 ulOutput) { TarvexGlue::vShowChannelContextMenu(this, ulOutput); }

void CTarvexDevice::vHandleChannelMenuSelection(ULONG32 ulTag, ULONG32 ulOutput) {
  if (ulOutput >= TARVEX_NUM_OUTPUTS) return;
  // Pastes and loads change the settings wholesale: one undo step each.
  auto vChange = [this](const std::function<void()>& fn) { m_pcCore->vChangeDeviceSettings(this, fn); };
  switch (ulTag) {
    case TARVEX_MENU_LOAD_OUTPUT:
      vChange([&] { TarvexGlue::vOpenOutputChannelFile(this, ulOutput); });
      return;
    case TARVEX_MENU_SAVE_OUTPUT:
      TarvexGlue::bGetSaveOutputChannelPath(this, ulOutput);
      return;
    case TARVEX_MENU_COPY_OUTPUT:
      vCopyToBuffer(TARVEX_COPY_DATA_OP_CH, ulOutput);
      return;
    case TARVEX_MENU_COPY_DEVICE:
      vCopyToBuffer(TARVEX_COPY_DATA_DEVICE, ulOutput);
      return;
    case TARVEX_MENU_PASTE_OUTPUT:
    case TARVEX_MENU_PASTE_OUTPUT_EQ:
      vChange([&] { vPasteOutput(ulTag, ulOutput); });
      return;
    case TARVEX_MENU_PASTE_DEVICE:
      vChange([&] { vPasteDevice(); });
      return;
    default:  // no item carries another tag
      return;
  }
}

void CTarvexDevice::vCopyToBuffer(ULONG32 ulState, ULONG32 ulOutput) {
  // One family's buffer is full at a time.
  m_pcCore->pcGetKarvoCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
  m_pcCore->pcGetBrumoCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
  m_pcCore->pcGetCorvelCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
  CTarvexDeviceCopyData* pcBuffer = m_pcCore->pcGetTarvexCopyData();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  pcBuffer->ulCurrentState = ulState;
  if (ulState == TARVEX_COPY_DATA_OP_CH) pcBuffer->ulOutputChannel = ulOutput;
  pcBuffer->cProcObjs = m_cCurrentProcObjs;
  if (ulState == TARVEX_COPY_DATA_DEVICE) pcBuffer->sMemoryInfo = m_cCurrentMemoryInfo;
}

void CTarvexDevice::vPasteOutput(ULONG32 ulTag, ULONG32 ulOutput) {
  const CTarvexDeviceCopyData* pcBuffer = m_pcCore->pcGetTarvexCopyData();
  const ULONG32 b = pcBuffer->ulOutputChannel;
  const bool bWhole = ulTag == TARVEX_MENU_PASTE_OUTPUT;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // A buffer that holds no output changes nothing; the sections still go.
    const bool bHeld = pcBuffer->ulCurrentState == TARVEX_COPY_DATA_OP_CH && b < TARVEX_NUM_OUTPUTS;
    bool bPasted = false;
    if (bHeld)
      for (ULONG32 i : cOutputsOf(m_cCurrentMemoryInfo.ulLinkMasks[ulOutput])) {
        bPasted = true;
        if (!bWhole) {
          vCopyOutputGroups(pcBuffer->cProcObjs, b, i, DSP_COPY_ALL_EXCEPT | DSP_COPY_OUTPUT_GAIN | DSP_COPY_LIMITER |
                                                           DSP_COPY_OUTPUT_DELAY,
                            false, false);
          continue;
        }
        vCopyOutputGroups(pcBuffer->cProcObjs, b, i, 0, false, true);
        // The name this device gives the copied output.
        std::memmove(m_cCurrentMemoryInfo.ucChannelNames[i], m_cCurrentMemoryInfo.ucChannelNames[b],
                     TARVEX_CHANNEL_NAME_SIZE);
      }
    if (bPasted && bWhole) {
      // No message carries the names: an older header must not undo them.
      vNoteLocalModelWrite(MODEL_HEADER);
      // The delays travel in their own section.
      vQueueCurrentSections({TARVEX_SECTION_DELAYS});
    }
    vQueueCurrentSections({6, 7, 8, 9});
  }
  vRefreshPanel(true);
}

void CTarvexDevice::vPasteDevice() {
  const CTarvexDeviceCopyData* pcBuffer = m_pcCore->pcGetTarvexCopyData();
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (pcBuffer->ulCurrentState == TARVEX_COPY_DATA_DEVICE) {
      m_cCurrentProcObjs = pcBuffer->cProcObjs;
      vCopyLinkedHeader(pcBuffer->sMemoryInfo);
      vSendPreset(0);
    }
    m_cInfo.ucCurrentPreset = 0;
  }
  // The view again too: the routing mode and the names came along.
  if (m_pcControlPanel) m_pcControlPanel->vRefreshFromDevice();
  vRefreshPanel(true);
}
