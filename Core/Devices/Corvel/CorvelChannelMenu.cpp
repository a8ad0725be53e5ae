// The Corvel channel menu: its items, and copy and paste through the Corvel
// copy buffer.
#include "Core/Devices/Corvel/CorvelChannelMenu.h"

#include <cstring>
#include <functional>
#include <mutex>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelDeviceCopyData.h"
#include "Core/Devices/Corvel/CorvelGlue.h"
#include "Core/Devices/Corvel/CorvelSections.h"
#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/DSPTargets.h"

namespace {

// A whole output: its gain, mute, EQ, delay, limiter and phase options; the
// whole device adds both matrices.
const ULONG32 g_ulOutputBits = ulDSPLockBits({12, 13, 14, 15, 18, 19, 20, 21, 23, 24, 25});
const ULONG32 g_ulDeviceBits = DSP_MENU_INPUT_BITS | g_ulOutputBits | DSP_MENU_MATRIX_BITS | ulDSPLockBits({16, 17});

}  // namespace

ECorvelMenuSide eCorvelMenuSide(ULONG32 ulChannel, ULONG32 ulInputs) {
  if (ulChannel < 8) return ulChannel < ulInputs ? ECorvelMenuSide::INPUT : ECorvelMenuSide::NONE;
  return ulChannel < 16 ? ECorvelMenuSide::OUTPUT : ECorvelMenuSide::NONE;
}

std::vector<SFamilyMenuItem> cCorvelChannelMenuItems(const SCorvelMenuState& s) {
  if (s.eSide == ECorvelMenuSide::NONE) return {};
  SDSPMenuShape sShape;
  sShape.bInput = s.eSide == ECorvelMenuSide::INPUT;
  sShape.sAccess = s.sAccess;
  sShape.ulOutputBits = g_ulOutputBits;
  sShape.ulDeviceBits = g_ulDeviceBits;
  sShape.bHoldsInput = s.ulCorvelState == CORVEL_COPY_DATA_IP_CH;
  sShape.bHoldsOutput = s.ulCorvelState == CORVEL_COPY_DATA_OP_CH;
  sShape.bHoldsDevice = s.ulCorvelState == CORVEL_COPY_DATA_DEVICE;
  return cDSPChannelMenuItems(sShape);
}

// --- the device's menu ---

SCorvelMenuState CCorvelDevice::sGetChannelMenuState(ULONG32 ulChannel) {
  SCorvelMenuState s;
  s.eSide = eCorvelMenuSide(ulChannel, ulGetNumInputChannels());
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    s.sAccess = SDSPMenuAccess::sFromLock(m_sDeviceInfo.ulLockCode, m_sDeviceInfo.ulRestrictionFlags);
  }
  s.ulCorvelState = m_pcCore->pcGetCorvelCopyData()->ulCurrentState;
  return s;
}

void CCorvelDevice::vShowChannelMenu(ULONG32 ulChannel, const CXPPoint& /*cPoint*/) {
  // The glue pops the menu up at the mouse.
  CorvelGlue::vShowChannelContextMenu(this, ulChannel);
}

void CCorvelDevice::vHandleChannelMenuSelection(ULONG32 ulTag, ULONG32 ulChannel) {
  const ECorvelMenuSide eSide = eCorvelMenuSide(ulChannel, ulGetNumInputChannels());
  const bool bInput = eSide == ECorvelMenuSide::INPUT, bOutput = eSide == ECorvelMenuSide::OUTPUT;
  // Pastes and loads change the settings wholesale: one undo step each.
  auto vChange = [this](const std::function<void()>& fn) { m_pcCore->vChangeDeviceSettings(this, fn); };
  switch (ulTag) {
    case CORVEL_MENU_LOAD_OUTPUT:
      if (bOutput) vChange([&] { CorvelGlue::vOpenOutputChannelFile(this, ulChannel); });
      return;
    case CORVEL_MENU_SAVE_OUTPUT:
      if (bOutput) CorvelGlue::bGetSaveOutputChannelPath(this, ulChannel);
      return;
    case CORVEL_MENU_COPY_INPUT:
      if (bInput) vCopyToBuffer(CORVEL_COPY_DATA_IP_CH, ulChannel);
      return;
    case CORVEL_MENU_COPY_OUTPUT:
      if (bOutput) vCopyToBuffer(CORVEL_COPY_DATA_OP_CH, ulChannel);
      return;
    case CORVEL_MENU_COPY_DEVICE:
      if (bInput || bOutput) vCopyToBuffer(CORVEL_COPY_DATA_DEVICE, ulChannel);
      return;
    case CORVEL_MENU_PASTE_INPUT:
    case CORVEL_MENU_PASTE_INPUT_EQ:
    case CORVEL_MENU_PASTE_INPUT_DEQ:
      if (bInput) vChange([&] { vPasteInput(ulTag, ulChannel); });
      return;
    case CORVEL_MENU_PASTE_OUTPUT:
    case CORVEL_MENU_PASTE_OUTPUT_EQ:
      if (bOutput) vChange([&] { vPasteOutput(ulTag, ulChannel); });
      return;
    case CORVEL_MENU_PASTE_DEVICE:
      if (bInput || bOutput) vChange([&] { vPasteDevice(); });
      return;
    default:  // no item carries another tag
      return;
  }
}

void CCorvelDevice::vCopyToBuffer(ULONG32 ulState, ULONG32 ulChannel) {
  // One family's buffer is full at a time.
  m_pcCore->pcGetKarvoCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
  m_pcCore->pcGetBrumoCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
  m_pcCore->pcGetTarvexCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
  CCorvelDeviceCopyData* pcBuffer = m_pcCore->pcGetCorvelCopyData();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  pcBuffer->ulCurrentState = ulState;
  if (ulState == CORVEL_COPY_DATA_IP_CH) pcBuffer->ulInputChannel = ulChannel;
  if (ulState == CORVEL_COPY_DATA_OP_CH) pcBuffer->ulOutputChannel = ulChannel;
  pcBuffer->cProcObjs = m_cProcObjs;
  if (ulState == CORVEL_COPY_DATA_DEVICE) pcBuffer->sMemoryInfo = m_sCurrentMemoryInfo;
}

namespace {
// The link-copy flags of a paste that takes only some groups ("all except").
constexpr ULONG32 INPUT_GROUPS = DSP_COPY_INPUT_GAIN | DSP_COPY_INPUT_COMPRESSOR | DSP_COPY_INPUT_EQ |
                                 DSP_COPY_INPUT_DELAY | DSP_COPY_INPUT_DEQ;
constexpr ULONG32 ulInputOnly(ULONG32 ulGroup) { return DSP_COPY_ALL_EXCEPT | (INPUT_GROUPS & ~ulGroup); }
constexpr ULONG32 OUTPUT_EQ_ONLY = DSP_COPY_ALL_EXCEPT | DSP_COPY_OUTPUT_GAIN | DSP_COPY_OUTPUT_DELAY | DSP_COPY_LIMITER;
}  // namespace

void CCorvelDevice::vPasteInput(ULONG32 ulTag, ULONG32 ulChannel) {
  const CCorvelDeviceCopyData* pcBuffer = m_pcCore->pcGetCorvelCopyData();
  const ULONG32 s = pcBuffer->ulInputChannel;
  if (pcBuffer->ulCurrentState != CORVEL_COPY_DATA_IP_CH || s >= CORVEL_MAX_INPUTS) return;
  const bool bWhole = ulTag == CORVEL_MENU_PASTE_INPUT;
  const ULONG32 ulFlags = bWhole ? 0 : ulInputOnly(ulTag == CORVEL_MENU_PASTE_INPUT_EQ ? DSP_COPY_INPUT_EQ : DSP_COPY_INPUT_DEQ);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The channel's group, the channel itself whatever its own bit says.
    for (ULONG32 i : cDSPLinkGroup(sChannelTable(m_sCurrentMemoryInfo), ulChannel)) {
      vCopyInput(pcBuffer->cProcObjs, s, i, ulFlags);
      // The name this device gives the copied slot now.
      if (bWhole) {
        std::memmove(m_sCurrentMemoryInfo.szChannelNames[i], m_sCurrentMemoryInfo.szChannelNames[s],
                     CORVEL_CHANNEL_NAME_SIZE);
        // No message carries the names: an older header must not undo them.
        vNoteLocalModelWrite(MODEL_HEADER);
      }
    }
    vQueueCurrentSections({CORVEL_SECTION_INPUTS_1_4, CORVEL_SECTION_INPUTS_5_8});
    // The delays travel in their own section.
    if (bWhole) vQueueCurrentSections({CORVEL_SECTION_DELAYS});
  }
  // Every graph, as after a whole-model change: the curves of other pages
  // (EQ buttons, the DEQ page's dynamics graphs) show the pasted channel too.
  vRedrawPanelGraphsNow(PANEL_GRAPHS_ALL);
}

void CCorvelDevice::vPasteOutput(ULONG32 ulTag, ULONG32 ulChannel) {
  const CCorvelDeviceCopyData* pcBuffer = m_pcCore->pcGetCorvelCopyData();
  const ULONG32 s = pcBuffer->ulOutputChannel;
  if (pcBuffer->ulCurrentState != CORVEL_COPY_DATA_OP_CH || s < CORVEL_FIRST_OUTPUT || s >= CORVEL_NUM_CHANNELS) return;
  const bool bWhole = ulTag == CORVEL_MENU_PASTE_OUTPUT;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 k : cDSPLinkGroup(sChannelTable(m_sCurrentMemoryInfo), ulChannel)) {
      vCopyOutput(pcBuffer->cProcObjs, s - CORVEL_FIRST_OUTPUT, k - CORVEL_FIRST_OUTPUT, bWhole ? 0 : OUTPUT_EQ_ONLY,
                  false);
      if (bWhole) {
        std::memmove(m_sCurrentMemoryInfo.szChannelNames[k], m_sCurrentMemoryInfo.szChannelNames[s],
                     CORVEL_CHANNEL_NAME_SIZE);
        // No message carries the names: an older header must not undo them.
        vNoteLocalModelWrite(MODEL_HEADER);
      }
    }
    vQueueCurrentSections({CORVEL_SECTION_OUTPUTS_1_4, CORVEL_SECTION_OUTPUTS_5_8});
    if (bWhole) vQueueCurrentSections({CORVEL_SECTION_DELAYS});
  }
  vRedrawPanelGraphsNow(PANEL_GRAPHS_ALL);  // every graph, as an input paste
}

void CCorvelDevice::vPasteDevice() {
  const CCorvelDeviceCopyData* pcBuffer = m_pcCore->pcGetCorvelCopyData();
  if (pcBuffer->ulCurrentState != CORVEL_COPY_DATA_DEVICE) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cProcObjs = pcBuffer->cProcObjs;
    vCopyLinkedHeader(m_sCurrentMemoryInfo, pcBuffer->sMemoryInfo);
    vQueueCurrentSections({CORVEL_SECTION_HEADER, 0, 1, 2, 3, 4, 5, 6});
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  if (m_pcControlPanel) {
    m_pcControlPanel->vRecomputeGraphs(PANEL_GRAPHS_ALL);
    m_pcControlPanel->vRefreshFromDevice();
    m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  }
}
