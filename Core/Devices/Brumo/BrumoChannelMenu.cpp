// The Brumo channel menu: its items, and copy and paste through the Brumo
// and Karvo copy buffers.
#include "Core/Devices/Brumo/BrumoChannelMenu.h"

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoDeviceCopyData.h"
#include "Core/Devices/Brumo/BrumoFiles.h"
#include "Core/Devices/Brumo/BrumoSections.h"
#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/Trelis/KarvoDeviceCopyData.h"
#include "Core/Devices/Brumo/BrumoGlue.h"

namespace {

// A Brumo output has no dynamic EQ: its block leaves out those options.
const ULONG32 g_ulOutputBits = ulDSPLockBits({12, 13, 14, 15, 18, 19, 20, 21, 23, 24, 25});
const ULONG32 g_ulDeviceBits = DSP_MENU_INPUT_BITS | g_ulOutputBits | DSP_MENU_MATRIX_BITS;

}  // namespace

std::vector<SFamilyMenuItem> cBrumoChannelMenuItems(const SBrumoMenuState& s) {
  // Either buffer serves a paste (the Karvo one through the conversion).
  auto bHolds = [&s](ULONG32 ulState) { return s.ulBrumoState == ulState || s.ulKarvoState == ulState; };
  static_assert(BRUMO_COPY_DATA_DEVICE == KARVO_COPY_DATA_DEVICE && BRUMO_COPY_DATA_OP_CH == KARVO_COPY_DATA_OP_CH &&
                BRUMO_COPY_DATA_IP_CH == KARVO_COPY_DATA_IP_CH);
  SDSPMenuShape sShape;
  sShape.bInput = s.bInput;
  sShape.sAccess = s.sAccess;
  sShape.ulOutputBits = g_ulOutputBits;
  sShape.ulDeviceBits = g_ulDeviceBits;
  sShape.bHoldsInput = bHolds(BRUMO_COPY_DATA_IP_CH);
  sShape.bHoldsOutput = bHolds(BRUMO_COPY_DATA_OP_CH);
  sShape.bHoldsDevice = bHolds(BRUMO_COPY_DATA_DEVICE);
  // The graphic EQ goes with the dynamic EQ's options.
  return cDSPChannelMenuItems(sShape, [&](std::vector<SFamilyMenuItem>& c) {
    if (sShape.bInput && sShape.bHoldsInput && s.sAccess.bAllows(ulDSPLockBits({4, 5})))
      c.push_back(SFamilyMenuItem{"Paste Input Channel GEQ Only", BRUMO_MENU_PASTE_INPUT_GEQ});
  });
}

// --- the device's menu ---

SBrumoMenuState CBrumoDevice::sGetChannelMenuState(ULONG32 ulChannel) {
  SBrumoMenuState s;
  s.bInput = ulChannel < ulGetNumInputChannels();
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    s.sAccess = SDSPMenuAccess::sFromLock(m_sDeviceInfo.ulLockCode, m_sDeviceInfo.ulRestrictionFlags);
  }
  s.ulBrumoState = m_pcCore->pcGetBrumoCopyData()->ulCurrentState;
  s.ulKarvoState = m_pcCore->pcGetKarvoCopyData()->ulCurrentState;
  return s;
}

void CBrumoDevice::vShowChannelMenu(ULONG32 ulChannel, const CXPPoint& /*cPoint*/) {
  if (ulChannel >= ulGetNumChannels()) return;
  // Only a tag the menu offered is carried out.
  const ULONG32 ulTag = ulPopUpDSPChannelMenu(cBrumoChannelMenuItems(sGetChannelMenuState(ulChannel)));
  if (ulTag != 0) vHandleChannelMenuSelection(ulTag, ulChannel);
}

void CBrumoDevice::vHandleChannelMenuSelection(ULONG32 ulTag, ULONG32 ulChannel) {
  if (ulChannel >= ulGetNumChannels()) return;
  const bool bInput = ulChannel < ulGetNumInputChannels();
  // Pastes and loads change the settings wholesale: one undo step each.
  auto vChange = [this](const std::function<void()>& fn) { m_pcCore->vChangeDeviceSettings(this, fn); };
  switch (ulTag) {
    case BRUMO_MENU_LOAD_OUTPUT:
      if (!bInput) vChange([&] { BrumoGlue::vOpenOutputChannelFile(this, ulChannel); });
      return;
    case BRUMO_MENU_SAVE_OUTPUT:
      if (!bInput) BrumoGlue::bGetSaveOutputChannelPath(this, ulChannel);
      return;
    case BRUMO_MENU_COPY_INPUT:
      if (bInput) vCopyToBuffer(BRUMO_COPY_DATA_IP_CH, ulChannel);
      return;
    case BRUMO_MENU_COPY_OUTPUT:
      if (!bInput) vCopyToBuffer(BRUMO_COPY_DATA_OP_CH, ulChannel);
      return;
    case BRUMO_MENU_COPY_DEVICE:
      vCopyToBuffer(BRUMO_COPY_DATA_DEVICE, ulChannel);
      return;
    case BRUMO_MENU_PASTE_INPUT:
    case BRUMO_MENU_PASTE_INPUT_EQ:
    case BRUMO_MENU_PASTE_INPUT_DEQ:
    case BRUMO_MENU_PASTE_INPUT_GEQ:
      if (bInput) vChange([&] { vPasteInput(ulTag, ulChannel); });
      return;
    case BRUMO_MENU_PASTE_OUTPUT:
    case BRUMO_MENU_PASTE_OUTPUT_EQ:
      if (!bInput) vChange([&] { vPasteOutput(ulTag, ulChannel); });
      return;
    case BRUMO_MENU_PASTE_DEVICE:
      vChange([&] { vPasteDevice(); });
      return;
    default:  // no item carries another tag
      return;
  }
}

void CBrumoDevice::vCopyToBuffer(ULONG32 ulState, ULONG32 ulChannel) {
  m_pcCore->pcGetKarvoCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
  if (ulState != BRUMO_COPY_DATA_DEVICE) {
    m_pcCore->pcGetCorvelCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
    m_pcCore->pcGetTarvexCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
  }
  CBrumoDeviceCopyData* pcBuffer = m_pcCore->pcGetBrumoCopyData();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  pcBuffer->ulCurrentState = ulState;
  if (ulState == BRUMO_COPY_DATA_IP_CH) pcBuffer->ulInputChannel = ulChannel;
  if (ulState == BRUMO_COPY_DATA_OP_CH) pcBuffer->ulOutputChannel = ulChannel;
  pcBuffer->cProcObjs = m_cCurrentSettings;
  if (ulState == BRUMO_COPY_DATA_DEVICE) pcBuffer->sMemoryInfo = m_sCurrentMemoryInfo;
}

namespace {

// What a paste reads: the Brumo buffer's block as it is, or the Karvo
// buffer's converted to this family's (the extra bands at the Brumo
// defaults; a Karvo block has no graphic EQ to give).
struct SPasteSource {
  const CBrumoProcObjs* pcObjs = nullptr;  // null: neither buffer holds the kind
  bool bKarvo = false;
  ULONG32 ulInputChannel = 0;
  ULONG32 ulOutputChannel = 0;
  std::unique_ptr<CBrumoProcObjs> pcConverted;
};

SPasteSource sPasteSource(CCore* pcCore, ULONG32 ulState) {
  SPasteSource s;
  const CBrumoDeviceCopyData* pcBrumo = pcCore->pcGetBrumoCopyData();
  const CKarvoDeviceCopyData* pcKarvo = pcCore->pcGetKarvoCopyData();
  if (pcBrumo->ulCurrentState == ulState) {
    s.pcObjs = &pcBrumo->cProcObjs;
    s.ulInputChannel = pcBrumo->ulInputChannel;
    s.ulOutputChannel = pcBrumo->ulOutputChannel;
  } else if (pcKarvo->ulCurrentState == ulState) {
    s.pcConverted = std::make_unique<CBrumoProcObjs>();
    BrumoDeviceMemoryInfo sUnused;
    vInitialiseBrumoSettings(*s.pcConverted, sUnused, "");
    vConvertKarvoSettings(pcKarvo->cProcObjs, *s.pcConverted);
    s.pcObjs = s.pcConverted.get();
    s.bKarvo = true;
    s.ulInputChannel = pcKarvo->ulInputChannel;
    s.ulOutputChannel = pcKarvo->ulOutputChannel;
  }
  return s;
}

// The groups of the link-copy flags a paste leaves out ("all except").
constexpr ULONG32 ulExcept(ULONG32 ulGroups) { return DSP_COPY_ALL_EXCEPT | ulGroups; }
constexpr ULONG32 INPUT_GROUPS = DSP_COPY_INPUT_GAIN | DSP_COPY_INPUT_COMPRESSOR | DSP_COPY_INPUT_EQ |
                                 DSP_COPY_INPUT_DELAY | DSP_COPY_INPUT_DEQ | DSP_COPY_INPUT_GEQ;
constexpr ULONG32 ulInputOnly(ULONG32 ulGroup) { return ulExcept(INPUT_GROUPS & ~ulGroup); }

}  // namespace

void CBrumoDevice::vPasteInput(ULONG32 ulTag, ULONG32 ulChannel) {
  const SPasteSource sFrom = sPasteSource(m_pcCore, BRUMO_COPY_DATA_IP_CH);
  const ULONG32 s = sFrom.ulInputChannel;
  ULONG32 ulFlags = 0;
  switch (ulTag) {
    case BRUMO_MENU_PASTE_INPUT:
      ulFlags = sFrom.bKarvo ? ulExcept(DSP_COPY_INPUT_GEQ) : 0;
      break;
    case BRUMO_MENU_PASTE_INPUT_EQ:
      ulFlags = ulInputOnly(DSP_COPY_INPUT_EQ);
      break;
    case BRUMO_MENU_PASTE_INPUT_DEQ:
      ulFlags = ulInputOnly(DSP_COPY_INPUT_DEQ);
      break;
    default:
      ulFlags = ulInputOnly(DSP_COPY_INPUT_GEQ);
      break;
  }
  const bool bCopy = sFrom.pcObjs && s < BRUMO_MAX_INPUTS && !(sFrom.bKarvo && ulTag == BRUMO_MENU_PASTE_INPUT_GEQ);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 t : bCopy ? cDSPLinkGroup(m_sCurrentMemoryInfo, ulChannel) : std::vector<ULONG32>()) {
      vCopyInput(*sFrom.pcObjs, s, t, ulFlags);
      // A whole Brumo input takes the name this device gives the source channel.
      if (ulTag == BRUMO_MENU_PASTE_INPUT && !sFrom.bKarvo) {
        std::memmove(m_sCurrentMemoryInfo.ucChannelNames[t], m_sCurrentMemoryInfo.ucChannelNames[s],
                     DSP_CHANNEL_NAME_SIZE);
        // No message carries the names: an older header must not undo them.
        vNoteLocalModelWrite(MODEL_HEADER);
      }
    }
    if (ulTag == BRUMO_MENU_PASTE_INPUT_GEQ)
      vQueueSections({BRUMO_SECTION_INPUT_EQ});
    else
      vQueueSections({BRUMO_SECTION_INPUT_DYNAMICS, BRUMO_SECTION_INPUT_EQ});
  }
  // Every graph, as after a whole-model change: the curves of other pages
  // (EQ buttons, the DEQ page's dynamics graphs) show the pasted channel too.
  vRefreshPanel(BRUMO_GRAPH_ALL);
}

void CBrumoDevice::vPasteOutput(ULONG32 ulTag, ULONG32 ulChannel) {
  const SPasteSource sFrom = sPasteSource(m_pcCore, BRUMO_COPY_DATA_OP_CH);
  const ULONG32 f = sFrom.ulOutputChannel;
  const bool bWhole = ulTag == BRUMO_MENU_PASTE_OUTPUT;
  const ULONG32 ulFlags =
      bWhole ? 0 : ulExcept(DSP_COPY_OUTPUT_GAIN | DSP_COPY_OUTPUT_DELAY | DSP_COPY_LIMITER);
  const bool bCopy = sFrom.pcObjs && f >= BRUMO_MAX_INPUTS && f < BRUMO_NUM_CHANNELS;
  std::vector<ULONG32> cOutputs;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 j : bCopy ? cDSPLinkGroup(m_sCurrentMemoryInfo, ulChannel) : std::vector<ULONG32>()) {
      cOutputs.push_back(j - BRUMO_MAX_INPUTS);
      vCopyOutput(*sFrom.pcObjs, f - BRUMO_MAX_INPUTS, j - BRUMO_MAX_INPUTS, ulFlags, false);
      if (bWhole && !sFrom.bKarvo) {
        std::memmove(m_sCurrentMemoryInfo.ucChannelNames[j], m_sCurrentMemoryInfo.ucChannelNames[f],
                     DSP_CHANNEL_NAME_SIZE);
        // No message carries the names: an older header must not undo them.
        vNoteLocalModelWrite(MODEL_HEADER);
      }
    }
  }
  // A whole Brumo output at 96 kHz gives up its 48 dB types; a Karvo one
  // keeps them, as an EQ paste does.
  if (bWhole && !sFrom.bKarvo) vClampCrossoverTypes(cOutputs);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (bWhole)
      vQueueSections({BRUMO_SECTION_OUTPUTS_1_4, BRUMO_SECTION_OUTPUTS_5_8, BRUMO_SECTION_MATRIX_DELAYS});
    else
      vQueueSections({BRUMO_SECTION_OUTPUTS_1_4, BRUMO_SECTION_OUTPUTS_5_8});
  }
  vRefreshPanel(BRUMO_GRAPH_ALL);  // every graph, as an input paste
}

void CBrumoDevice::vPasteDevice() {
  const SPasteSource sFrom = sPasteSource(m_pcCore, BRUMO_COPY_DATA_DEVICE);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (sFrom.pcObjs && !sFrom.bKarvo) {
      m_cCurrentSettings = *sFrom.pcObjs;
      m_sCurrentMemoryInfo = m_pcCore->pcGetBrumoCopyData()->sMemoryInfo;
    } else if (sFrom.pcObjs) {
      // The graphic EQs stay as they are.
      for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) vCopyInput(*sFrom.pcObjs, i, i, ulExcept(DSP_COPY_INPUT_GEQ));
      for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) vCopyOutput(*sFrom.pcObjs, o, o, 0, true);
      m_sCurrentMemoryInfo = m_pcCore->pcGetKarvoCopyData()->sMemoryInfo;
    }
    if (sFrom.pcObjs)
      vQueueSections({BRUMO_SECTION_HEADER, BRUMO_SECTION_INPUT_DYNAMICS, BRUMO_SECTION_INPUT_EQ,
                      BRUMO_SECTION_OUTPUTS_1_4, BRUMO_SECTION_OUTPUTS_5_8, BRUMO_SECTION_MATRIX_DELAYS});
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  if (m_pcControlPanel) m_pcControlPanel->vRecomputeGraphs(BRUMO_GRAPH_ALL);
  vShowPanelPage(m_ulPanelPage);
  vRedrawPanelAllNow();
}
