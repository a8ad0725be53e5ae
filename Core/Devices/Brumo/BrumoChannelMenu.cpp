// The Brumo channel menu: its items, and copy and paste through the Brumo
// and Karvo copy buffers.
#include "Core/Devices/Brumo/BrumoChannelMenu.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <type_traits>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoDeviceCopyData.h"
#include "Core/Devices/Brumo/BrumoSections.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/Trelis/KarvoDeviceCopyData.h"
#include "Core/Devices/Brumo/BrumoGlue.h"

namespace {

// A Brumo output has no dynamic EQ: its block leaves out those options.
const ULONG32 g_ulOutputBits = ulDSPLockBits({12, 13, 14, 15, 18, 19, 20, 21, 23, 24, 25});
const ULONG32 g_ulDeviceBits = DSP_MENU_INPUT_BITS | g_ulOutputBits | DSP_MENU_MATRIX_BITS;

}  // namespace

std::vector<SFamilyMenuItem> cBrumoChannelMenuItems(const SBrumoMenuState& s) {
  std::vector<SFamilyMenuItem> c;
  auto vAdd = [&c](const char* pch, ULONG32 ulTag, bool bSeparator = false) {
    c.push_back(SFamilyMenuItem{pch, ulTag, bSeparator});
  };
  // Either buffer serves a paste (the Karvo one through the conversion).
  auto bHolds = [&s](ULONG32 ulState) { return s.ulBrumoState == ulState || s.ulKarvoState == ulState; };
  static_assert(BRUMO_COPY_DATA_DEVICE == KARVO_COPY_DATA_DEVICE && BRUMO_COPY_DATA_OP_CH == KARVO_COPY_DATA_OP_CH &&
                BRUMO_COPY_DATA_IP_CH == KARVO_COPY_DATA_IP_CH);
  const bool bDevice = s.sAccess.bAllows(g_ulDeviceBits);
  if (s.bInput) {
    const bool bDEQ = s.sAccess.bAllows(ulDSPLockBits({4, 5}));
    if (s.sAccess.bAllows(DSP_MENU_INPUT_BITS)) vAdd("Copy Input Channel", BRUMO_MENU_COPY_INPUT);
    if (bHolds(BRUMO_COPY_DATA_IP_CH)) {
      if (bDevice) vAdd("Paste Input Channel", BRUMO_MENU_PASTE_INPUT);
      if (s.sAccess.bAllows(ulDSPLockBits({2, 3}))) vAdd("Paste Input Channel EQ Only", BRUMO_MENU_PASTE_INPUT_EQ);
      if (bDEQ) {
        vAdd("Paste Input Channel DEQ Only", BRUMO_MENU_PASTE_INPUT_DEQ);
        vAdd("Paste Input Channel GEQ Only", BRUMO_MENU_PASTE_INPUT_GEQ);
      }
    }
  } else {
    const bool bHoldsOutput = bHolds(BRUMO_COPY_DATA_OP_CH);
    if (s.sAccess.bAllows(g_ulOutputBits)) {
      vAdd("Load Output Channel Settings", BRUMO_MENU_LOAD_OUTPUT);
      vAdd("Save Output Channel Settings", BRUMO_MENU_SAVE_OUTPUT, true);
      vAdd("Copy Output Channel", BRUMO_MENU_COPY_OUTPUT);
      if (bHoldsOutput) vAdd("Paste Output Channel", BRUMO_MENU_PASTE_OUTPUT);
    }
    if (bHoldsOutput && s.sAccess.bAllows(ulDSPLockBits({14, 15})))
      vAdd("Paste Output Channel EQ + Xover Only", BRUMO_MENU_PASTE_OUTPUT_EQ);
  }
  if (bDevice) {
    vAdd("Copy Device", BRUMO_MENU_COPY_DEVICE);
    if (bHolds(BRUMO_COPY_DATA_DEVICE)) vAdd("Paste Device", BRUMO_MENU_PASTE_DEVICE);
  }
  return c;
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

// A Karvo input's EQ into a Brumo input: its six bands, the rest at their
// defaults, and the high-pass.
template <class TTo, class TFrom>
void vPasteInputEQ(TTo& cTo, ULONG32 t, const TFrom& cFrom, ULONG32 s) {
  const ULONG32 ulBands = std::min<ULONG32>(std::size(cFrom.m_cInputPEQ[s]), BRUMO_NUM_INPUT_PEQ);
  for (ULONG32 b = 0; b < BRUMO_NUM_INPUT_PEQ; ++b)
    if (b < ulBands)
      cTo.m_cInputPEQ[t][b] = cFrom.m_cInputPEQ[s][b];
    else
      cTo.m_cInputPEQ[t][b].vSetDefaults();
  cTo.m_cInputHPF[t] = cFrom.m_cInputHPF[s];
}

// The dynamic-EQ bands the source has; the rest as a new Brumo band. A
// Karvo threshold is fitted to this device's reference level.
template <class TTo, class TFrom>
void vPasteInputDEQ(TTo& cTo, ULONG32 t, const TFrom& cFrom, ULONG32 s) {
  const ULONG32 ulBands = std::min<ULONG32>(std::size(cFrom.m_cInputDEQ[s]), BRUMO_NUM_DEQ);
  for (ULONG32 b = 0; b < BRUMO_NUM_DEQ; ++b)
    if (b < ulBands)
      vCopyDynamics(cTo.m_cInputDEQ[t][b], cFrom.m_cInputDEQ[s][b]);
    else
      vSetBrumoDEQDefaults(cTo.m_cInputDEQ[t][b]);
}

// Output o's EQ and crossover: the source's bands (eight from a Karvo),
// the rest at their defaults, the high-pass and the low-pass.
template <class TTo, class TFrom>
void vPasteOutputEQ(TTo& cTo, ULONG32 t, const TFrom& cFrom, ULONG32 s) {
  const ULONG32 ulBands = std::min<ULONG32>(std::size(cFrom.m_cOutputPEQ[s]), BRUMO_NUM_OUTPUT_PEQ);
  for (ULONG32 b = 0; b < BRUMO_NUM_OUTPUT_PEQ; ++b)
    if (b < ulBands)
      cTo.m_cOutputPEQ[t][b] = cFrom.m_cOutputPEQ[s][b];
    else
      cTo.m_cOutputPEQ[t][b].vSetDefaults();
  cTo.m_cOutputHPF[t] = cFrom.m_cOutputHPF[s];
  cTo.m_cOutputLPF[t] = cFrom.m_cOutputLPF[s];
}

// Input s of a block into input t (channel numbers): gain, delay,
// compressor, EQ and DEQ; the graphic EQ only from a Brumo block.
template <class TFrom>
void vPasteWholeInput(CBrumoProcObjs& cTo, ULONG32 t, const TFrom& cFrom, ULONG32 s) {
  cTo.m_cGain[t] = cFrom.m_cGain[s];
  cTo.m_cDelay[t] = cFrom.m_cDelay[s];
  vCopyDynamics(cTo.m_cCompressor[t], cFrom.m_cCompressor[s]);
  vPasteInputEQ(cTo, t, cFrom, s);
  vPasteInputDEQ(cTo, t, cFrom, s);
  if constexpr (std::is_same_v<TFrom, CBrumoProcObjs>) cTo.m_cGEQ[t] = cFrom.m_cGEQ[s];
}

// Output s into output t (0-7): gain, delay, limiter, EQ and crossover.
template <class TFrom>
void vPasteWholeOutput(CBrumoProcObjs& cTo, ULONG32 t, const TFrom& cFrom, ULONG32 s) {
  cTo.m_cGain[BRUMO_MAX_INPUTS + t] = cFrom.m_cGain[BRUMO_MAX_INPUTS + s];
  cTo.m_cDelay[BRUMO_MAX_INPUTS + t] = cFrom.m_cDelay[BRUMO_MAX_INPUTS + s];
  vCopyDynamics(cTo.m_cLimiter[t], cFrom.m_cLimiter[s]);
  vPasteOutputEQ(cTo, t, cFrom, s);
}

}  // namespace

void CBrumoDevice::vPasteInput(ULONG32 ulTag, ULONG32 ulChannel) {
  const CBrumoDeviceCopyData* pcBrumo = m_pcCore->pcGetBrumoCopyData();
  const CKarvoDeviceCopyData* pcKarvo = m_pcCore->pcGetKarvoCopyData();
  const bool bBrumo = pcBrumo->ulCurrentState == BRUMO_COPY_DATA_IP_CH;
  // The Karvo buffer has no graphic EQ to give.
  const bool bKarvo = !bBrumo && pcKarvo->ulCurrentState == KARVO_COPY_DATA_IP_CH && ulTag != BRUMO_MENU_PASTE_INPUT_GEQ;
  const ULONG32 s = bBrumo ? pcBrumo->ulInputChannel : pcKarvo->ulInputChannel;
  const bool bCopy = (bBrumo || bKarvo) && s < BRUMO_MAX_INPUTS;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CBrumoProcObjs& cTo = m_cCurrentSettings;
    for (ULONG32 t : bCopy ? cDSPLinkGroup(m_sCurrentMemoryInfo, ulChannel) : std::vector<ULONG32>()) {
      switch (ulTag) {
        case BRUMO_MENU_PASTE_INPUT:
          if (bBrumo) {
            vPasteWholeInput(cTo, t, pcBrumo->cProcObjs, s);
            std::memmove(m_sCurrentMemoryInfo.ucChannelNames[t], m_sCurrentMemoryInfo.ucChannelNames[s],
                        DSP_CHANNEL_NAME_SIZE);
          } else {
            vPasteWholeInput(cTo, t, pcKarvo->cProcObjs, s);
          }
          break;
        case BRUMO_MENU_PASTE_INPUT_EQ:
          bBrumo ? vPasteInputEQ(cTo, t, pcBrumo->cProcObjs, s) : vPasteInputEQ(cTo, t, pcKarvo->cProcObjs, s);
          break;
        case BRUMO_MENU_PASTE_INPUT_DEQ:
          bBrumo ? vPasteInputDEQ(cTo, t, pcBrumo->cProcObjs, s) : vPasteInputDEQ(cTo, t, pcKarvo->cProcObjs, s);
          break;
        default:  // the graphic EQ
          cTo.m_cGEQ[t] = pcBrumo->cProcObjs.m_cGEQ[s];
          break;
      }
    }
    if (ulTag == BRUMO_MENU_PASTE_INPUT_GEQ)
      vQueueSections({BRUMO_SECTION_INPUT_EQ});
    else
      vQueueSections({BRUMO_SECTION_INPUT_DYNAMICS, BRUMO_SECTION_INPUT_EQ});
  }
  vRefreshPanelGraphs(ulTag == BRUMO_MENU_PASTE_INPUT      ? BRUMO_GRAPH_PEQ | BRUMO_GRAPH_DEQ | BRUMO_GRAPH_GEQ |
                                                                 BRUMO_GRAPH_COMPRESSOR
                      : ulTag == BRUMO_MENU_PASTE_INPUT_EQ  ? BRUMO_GRAPH_PEQ
                      : ulTag == BRUMO_MENU_PASTE_INPUT_DEQ ? BRUMO_GRAPH_DEQ
                                                            : BRUMO_GRAPH_GEQ);
  if (m_pcControlPanel) m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

void CBrumoDevice::vPasteOutput(ULONG32 ulTag, ULONG32 ulChannel) {
  const CBrumoDeviceCopyData* pcBrumo = m_pcCore->pcGetBrumoCopyData();
  const CKarvoDeviceCopyData* pcKarvo = m_pcCore->pcGetKarvoCopyData();
  const bool bBrumo = pcBrumo->ulCurrentState == BRUMO_COPY_DATA_OP_CH;
  const bool bKarvo = !bBrumo && pcKarvo->ulCurrentState == KARVO_COPY_DATA_OP_CH;
  const ULONG32 f = bBrumo ? pcBrumo->ulOutputChannel : pcKarvo->ulOutputChannel;
  const bool bCopy = (bBrumo || bKarvo) && f >= BRUMO_MAX_INPUTS && f < BRUMO_NUM_CHANNELS;
  const ULONG32 s = f - BRUMO_MAX_INPUTS;
  std::vector<ULONG32> cOutputs;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CBrumoProcObjs& cTo = m_cCurrentSettings;
    for (ULONG32 j : bCopy ? cDSPLinkGroup(m_sCurrentMemoryInfo, ulChannel) : std::vector<ULONG32>()) {
      const ULONG32 t = j - BRUMO_MAX_INPUTS;
      cOutputs.push_back(t);
      if (ulTag == BRUMO_MENU_PASTE_OUTPUT && bBrumo) {
        vPasteWholeOutput(cTo, t, pcBrumo->cProcObjs, s);
        std::memmove(m_sCurrentMemoryInfo.ucChannelNames[j], m_sCurrentMemoryInfo.ucChannelNames[f],
                    DSP_CHANNEL_NAME_SIZE);
      } else if (ulTag == BRUMO_MENU_PASTE_OUTPUT) {
        vPasteWholeOutput(cTo, t, pcKarvo->cProcObjs, s);
      } else {
        bBrumo ? vPasteOutputEQ(cTo, t, pcBrumo->cProcObjs, s) : vPasteOutputEQ(cTo, t, pcKarvo->cProcObjs, s);
      }
    }
  }
  // A whole Brumo output at 96 kHz gives up its 48 dB types; a Karvo one
  // keeps them, as an EQ paste does.
  if (ulTag == BRUMO_MENU_PASTE_OUTPUT && bBrumo) {
    std::vector<CParam> cFixes;
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      cFixes = cDSPHighRateTypeFixes(m_cCurrentSettings, m_sCurrentMemoryInfo.ulSampleRate, sRoutingTarget(), cOutputs);
    }
    for (CParam& c : cFixes) {
      std::vector<CXPRect> cRects;
      m_pcCore->vSetParameter(&c, cRects, m_pcControlPanel, false, false, true);
    }
  }
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (ulTag == BRUMO_MENU_PASTE_OUTPUT)
      vQueueSections({BRUMO_SECTION_OUTPUTS_1_4, BRUMO_SECTION_OUTPUTS_5_8, BRUMO_SECTION_MATRIX_DELAYS});
    else
      vQueueSections({BRUMO_SECTION_OUTPUTS_1_4, BRUMO_SECTION_OUTPUTS_5_8});
  }
  vRefreshPanelGraphs(ulTag == BRUMO_MENU_PASTE_OUTPUT ? BRUMO_GRAPH_PEQ | BRUMO_GRAPH_DEQ : BRUMO_GRAPH_PEQ);
  if (m_pcControlPanel) m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

void CBrumoDevice::vPasteDevice() {
  const CBrumoDeviceCopyData* pcBrumo = m_pcCore->pcGetBrumoCopyData();
  const CKarvoDeviceCopyData* pcKarvo = m_pcCore->pcGetKarvoCopyData();
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (pcBrumo->ulCurrentState == BRUMO_COPY_DATA_DEVICE) {
      m_cCurrentSettings = pcBrumo->cProcObjs;
      m_sCurrentMemoryInfo = pcBrumo->sMemoryInfo;
    } else if (pcKarvo->ulCurrentState == KARVO_COPY_DATA_DEVICE) {
      const CKarvoProcObjs& cFrom = pcKarvo->cProcObjs;
      for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) vPasteWholeInput(m_cCurrentSettings, i, cFrom, i);
      for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) {
        vPasteWholeOutput(m_cCurrentSettings, o, cFrom, o);
        for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) m_cCurrentSettings.m_cMatrixGain[i][o] = cFrom.m_cMatrixGain[i][o];
      }
      m_sCurrentMemoryInfo = pcKarvo->sMemoryInfo;
    }
    if (pcBrumo->ulCurrentState == BRUMO_COPY_DATA_DEVICE || pcKarvo->ulCurrentState == KARVO_COPY_DATA_DEVICE)
      vQueueSections({BRUMO_SECTION_HEADER, BRUMO_SECTION_INPUT_DYNAMICS, BRUMO_SECTION_INPUT_EQ,
                      BRUMO_SECTION_OUTPUTS_1_4, BRUMO_SECTION_OUTPUTS_5_8, BRUMO_SECTION_MATRIX_DELAYS});
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  vRefreshPanelGraphs(BRUMO_GRAPH_PEQ | BRUMO_GRAPH_DEQ | BRUMO_GRAPH_GEQ | BRUMO_GRAPH_COMPRESSOR);
  vShowPanelPageAgain();
  if (m_pcControlPanel) m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}
