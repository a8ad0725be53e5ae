// Karvo routing modes, channel names, the channel menu and copy and paste.
#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstring>

#include "Core/Core.h"
#include "Core/Devices/DSPRouting.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/KarvoGlue.h"
#include "Core/XPAssert.h"

// --- routing modes ---

bool CKarvoDevice::bGetAutoNames(ULONG32 ulMode, std::string astrNames[KARVO_NUM_CHANNELS]) {
  // An out-of-range mode returns before astrNames is touched, so the caller's strings stay as they
  // were and the false result is the sign not to use them.
  if (ulMode >= ROUTING_NUM_MODES) return false;
  // Names are made for all KARVO_NUM_CHANNELS slots, not just the channels this model has, so a
  // caller can copy the whole array without checking the model.
  for (ULONG32 c = 0; c < KARVO_NUM_CHANNELS; ++c)
    astrNames[c] = strGetRoutingModeChannelName(ulMode, c, bIsAmplifierDevice());
  return true;
}

// Takes the names for the stored routing mode from bGetAutoNames, writes them over the current
// ones and queues the header section for the device.
void CKarvoDevice::vAutoRenameCurrentMemoryChannelNames() {
  {
    // The lock covers the mode read, the name writes and the message, so no other holder of
    // m_cMutex can change the mode between them. It ends before the panel redraw is posted.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    std::string astrNames[KARVO_NUM_CHANNELS];
    // A damaged mode byte names nothing: the names stay.
    if (!bGetAutoNames(m_sCurrentMemoryInfo.ucRoutingMode, astrNames)) return;
    for (ULONG32 c = 0; c < KARVO_NUM_CHANNELS; ++c)
      vKarvoPutName(m_sCurrentMemoryInfo.ucChannelNames[c], KARVO_CHANNEL_NAME_SIZE, astrNames[c]);
    vAddCommsMessage(pcGetPresetSetMessage(0, KARVO_SECTION_HEADER));
  }
  // Without an open panel there is nothing to redraw, but the renaming above has still taken
  // place.
  if (m_pcControlPanel)
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

// Copies one channel's processing onto another of the same kind. vSetRoutingMode hands it to
// vStoreDSPRoutingMode as a callback and holds the mutex for it; locking again in here would
// deadlock, as std::mutex is not recursive.
void CKarvoDevice::vCopyChannelSettings(ULONG32 ulFrom, ULONG32 ulTo) {
  // m_cMutex held by the caller.
  CKarvoProcObjs& s = m_cCurrentProcObjs;
  if (ulFrom >= KARVO_NUM_CHANNELS || ulTo >= KARVO_NUM_CHANNELS) return;
  // Inputs and outputs have different processing blocks, so a copy from one kind to the other is
  // dropped. Without this test an output number would index the input arrays below, or an input
  // number would wrap round in the subtraction for the outputs.
  if ((ulFrom < KARVO_MAX_INPUTS) != (ulTo < KARVO_MAX_INPUTS)) return;
  // Gain, delay and level meter arrays span inputs and outputs together, so they take the channel
  // number as it is.
  s.m_cGain[ulTo] = s.m_cGain[ulFrom];
  s.m_cDelay[ulTo] = s.m_cDelay[ulFrom];
  s.m_cLevelMeter[ulTo].m_lLevel = s.m_cLevelMeter[ulFrom].m_lLevel;
  if (ulFrom < KARVO_MAX_INPUTS) {
    for (ULONG32 b = 0; b < KARVO_NUM_INPUT_PEQ; ++b) s.m_cInputPEQ[ulTo][b] = s.m_cInputPEQ[ulFrom][b];
    s.m_cInputHPF[ulTo] = s.m_cInputHPF[ulFrom];
    for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b) s.m_cInputDEQ[ulTo][b] = s.m_cInputDEQ[ulFrom][b];
    s.m_cCompressor[ulTo] = s.m_cCompressor[ulFrom];
    return;
  }
  // The output-only arrays start at 0 while output channel numbers follow the inputs: channel
  // KARVO_MAX_INPUTS + 2 has its filters and limiter at index 2.
  const ULONG32 f = ulFrom - KARVO_MAX_INPUTS, t = ulTo - KARVO_MAX_INPUTS;
  for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) s.m_cOutputPEQ[t][b] = s.m_cOutputPEQ[f][b];
  s.m_cOutputHPF[t] = s.m_cOutputHPF[f];
  s.m_cOutputLPF[t] = s.m_cOutputLPF[f];
  for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b) s.m_cOutputDEQ[t][b] = s.m_cOutputDEQ[f][b];
  s.m_cLimiter[t] = s.m_cLimiter[f];
}

// Adjusts x in place against this device's limiter reference. vSetRoutingMode passes it on so that
// the shared routing code can apply this device's limits.
void CKarvoDevice::vLimitXoverInfo(XoverInfo& x) const { vLimitDSPXoverInfo(x, lGetLimiterReference()); }

ULONG32 CKarvoDevice::ulGetWizardXoverTypes() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // Only a rate of exactly 48000 gives 12; any other value, zero included, gives 9.
  return m_sDeviceInfo.ulSampleRate == 48000 ? 12 : 9;
}

// Works in order: an optional reset of the processing, the routing write with optional crossovers,
// then storing the mode and links and queuing the messages, and last the panel. The mutex is taken
// separately for the reset and the store, and is free during the routing write between them.
void CKarvoDevice::vSetRoutingMode(ULONG32 ulRoutingMode, const UCHAR* pucLinking, const XoverInfo* pcXoverInfo,
                                   bool bApplyXoverSettings, bool bResetSettingsToDefault) {
  XP_ASSERT(ulRoutingMode < ROUTING_NUM_MODES);
  // A bad mode or a missing link table returns before the reset, so a refused call leaves the
  // settings unchanged.
  if (ulRoutingMode >= ROUTING_NUM_MODES || !pucLinking) return;
  const ULONG32 n = ulGetNumInputChannels();
  const ULONG32 ulOutputs = ulGetNumOutputChannels();
  // The reset has to come first: run any later, it would put the defaults back over crossover
  // settings applied by the routing write and over channels copied for linking.
  if (bResetSettingsToDefault) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CKarvoProcObjs& s = m_cCurrentProcObjs;
    const LONG32 lDynamicRef = lGetCompressorReference();
    const LONG32 lLimiterRef = lGetLimiterReference();
    // The reset loops run to the fixed array sizes rather than to the model's channel counts, so
    // slots that this model doesn't use are reset as well.
    for (ULONG32 c = 0; c < KARVO_NUM_CHANNELS; ++c) {
      s.m_cGain[c].vSetDefaults();
      s.m_cDelay[c].vSetDefaults();
      s.m_cLevelMeter[c].m_lLevel = -6000;
    }
    // The reference level is set after the defaults so that it is the value left standing. Input
    // and output DEQs share this helper and the compressor reference; the output limiters get
    // their own reference further down.
    auto vDEQ = [lDynamicRef](CDEQObj& c) {
      c.vSetDefaults();
      c.vSetReferenceLevel(lDynamicRef);
    };
    for (ULONG32 i = 0; i < KARVO_MAX_INPUTS; ++i) {
      for (ULONG32 b = 0; b < KARVO_NUM_INPUT_PEQ; ++b) s.m_cInputPEQ[i][b].vSetDefaultsAtFreq(g_aulPEQFrequencies[b]);
      s.m_cInputHPF[i].vSetHPFDefaults();
      for (CDEQObj& c : s.m_cInputDEQ[i]) vDEQ(c);
      s.m_cCompressor[i].vSetDefaults();
      s.m_cCompressorMeter[i].m_lLevel = -6000;
      s.m_cCompressor[i].vSetReferenceLevel(lDynamicRef);
    }
    for (ULONG32 o = 0; o < KARVO_MAX_OUTPUTS; ++o) {
      for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) s.m_cOutputPEQ[o][b].vSetDefaultsAtFreq(g_aulPEQFrequencies[b]);
      s.m_cOutputHPF[o].vSetHPFDefaults();
      s.m_cOutputLPF[o].vSetLPFDefaults();
      for (CDEQObj& c : s.m_cOutputDEQ[o]) vDEQ(c);
      s.m_cLimiter[o].vSetDefaults();
      s.m_cLimiter[o].vSetReferenceLevel(lLimiterRef);
    }
  }
  const SDSPRoutingTarget sTarget(m_ulDeviceID, n, ulOutputs, KARVO_OUTPUT_HPF, KARVO_OUTPUT_LPF, false);
  // A null crossover pointer stands for routing alone, so pcXoverInfo has no effect unless
  // bApplyXoverSettings is set. The callback lets the shared code limit a crossover without
  // knowing this device type.
  vWriteDSPRoutingMode(m_pcCore, sTarget, ulRoutingMode, bApplyXoverSettings ? pcXoverInfo : nullptr,
                       [this](XoverInfo& x) { vLimitXoverInfo(x); });

  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The link copying runs through vCopyChannelSettings, which relies on the lock taken just
    // above.
    vStoreDSPRoutingMode(m_sCurrentMemoryInfo, ulRoutingMode, pucLinking, n, ulOutputs,
                         [this](ULONG32 ulFrom, ULONG32 ulTo) { vCopyChannelSettings(ulFrom, ulTo); });
    vSendChannelNamesAndLinks();
    // The sections are queued after the store and under the same lock, so they are built from the
    // new mode and the already copied channels.
    for (ULONG32 ulSection : {0u, 1u, 2u, 3u}) vAddCommsMessage(pcGetPresetSetMessage(0, ulSection));
  }
  if (m_pcControlPanel) {
    // The current page is shown again before its graphs are recomputed, and the redraw is posted
    // last.
    vShowPanelPage(m_ulPanelPage);
    vRecomputePanelGraphs(KARVO_GRAPH_ALL);
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
  }
}

// --- channel menu and copy and paste ---

void CKarvoDevice::vOpenChannelMenu(LONG32 lChannel, const CXPPoint& /*cPosition*/) {
  // A negative channel, or one past the model's count, opens no menu.
  if (lChannel < 0 || static_cast<ULONG32>(lChannel) >= ulGetNumChannels()) return;
  KarvoGlue::vShowChannelContextMenu(this, static_cast<ULONG32>(lChannel));
}

void CKarvoDevice::vCopyToBuffer(ULONG32 ulState, ULONG32 ulChannel) {
  // Emptying the other families' buffers leaves the Karvo buffer as the only one of these four to
  // hold a copy. A Brumo output copied earlier is therefore no longer offered for pasting once
  // something is copied here.
  m_pcCore->pcGetBrumoCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
  m_pcCore->pcGetCorvelCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
  m_pcCore->pcGetTarvexCopyData()->ulCurrentState = DEVICE_COPY_DATA_EMPTY;
  CKarvoDeviceCopyData* pcBuffer = m_pcCore->pcGetKarvoCopyData();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The state tells the paste methods what the buffer may be used for; each of them checks it
  // before reading anything else.
  pcBuffer->ulCurrentState = ulState;
  if (ulState == KARVO_COPY_DATA_IP_CH) pcBuffer->ulInputChannel = ulChannel;
  if (ulState == KARVO_COPY_DATA_OP_CH) pcBuffer->ulOutputChannel = ulChannel;
  // Even a single-channel copy stores the whole processing model, and the channel index saved
  // above picks the part to paste. Copying output channel KARVO_MAX_INPUTS + 1, for instance,
  // makes vPasteOutput read output index 1.
  pcBuffer->cProcObjs = m_cCurrentProcObjs;
  // Only a device copy refreshes the memory info. After a channel copy that field may still hold
  // older data, which vPasteDevice never reads because the state doesn't match.
  if (ulState == KARVO_COPY_DATA_DEVICE) pcBuffer->sMemoryInfo = m_sCurrentMemoryInfo;
}

// Pastes the buffered input onto each channel of the target's link group, so that linked inputs
// stay alike. ulWhat is the menu command itself: whole input, EQ only, or otherwise DEQ.
void CKarvoDevice::vPasteInput(ULONG32 ulChannel, ULONG32 ulWhat) {
  const CKarvoDeviceCopyData* pcBuffer = m_pcCore->pcGetKarvoCopyData();
  XP_ASSERT(pcBuffer->ulCurrentState == KARVO_COPY_DATA_IP_CH);
  if (pcBuffer->ulCurrentState != KARVO_COPY_DATA_IP_CH || ulChannel >= KARVO_MAX_INPUTS) return;
  const ULONG32 s = pcBuffer->ulInputChannel;
  if (s >= KARVO_MAX_INPUTS) return;
  const CKarvoProcObjs& cFrom = pcBuffer->cProcObjs;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CKarvoProcObjs& cTo = m_cCurrentProcObjs;
    for (ULONG32 i : cLinkGroup(ulChannel)) {
      if (ulWhat == KARVO_MENU_PASTE_INPUT) {
        vCopyInput(cFrom, s, i, 0);
        std::memcpy(m_sCurrentMemoryInfo.ucChannelNames[i], m_sCurrentMemoryInfo.ucChannelNames[s],
                    KARVO_CHANNEL_NAME_SIZE);
        // No message carries the names: an older header must not undo them.
        vNoteLocalModelWrite(MODEL_HEADER);
      } else if (ulWhat == KARVO_MENU_PASTE_INPUT_EQ) {
        for (ULONG32 b = 0; b < KARVO_NUM_INPUT_PEQ; ++b) cTo.m_cInputPEQ[i][b] = cFrom.m_cInputPEQ[s][b];
        cTo.m_cInputHPF[i] = cFrom.m_cInputHPF[s];
      } else {
        for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b) vCopyDynamics(cTo.m_cInputDEQ[i][b], cFrom.m_cInputDEQ[s][b]);
      }
    }
    // Queued once after the loop, so a single section message follows the changes to the whole
    // link group.
    vAddCommsMessage(pcGetPresetSetMessage(0, KARVO_SECTION_INPUTS));
  }
  // Every graph, as after a whole-model change: the curves of other pages
  // (EQ buttons, the DEQ page's dynamics graphs) show the pasted channel too.
  vRecomputePanelGraphs(KARVO_GRAPH_ALL);
  vRedrawPanelAllNow();
}

// Output counterpart of vPasteInput, with a crossover clamp between the model change and the
// messages. The mutex is released for the clamp and taken again to queue.
void CKarvoDevice::vPasteOutput(ULONG32 ulChannel, ULONG32 ulWhat) {
  const CKarvoDeviceCopyData* pcBuffer = m_pcCore->pcGetKarvoCopyData();
  XP_ASSERT(pcBuffer->ulCurrentState == KARVO_COPY_DATA_OP_CH);
  if (pcBuffer->ulCurrentState != KARVO_COPY_DATA_OP_CH || ulChannel < KARVO_MAX_INPUTS) return;
  const ULONG32 f = pcBuffer->ulOutputChannel;
  if (f < KARVO_MAX_INPUTS || f >= KARVO_NUM_CHANNELS) return;
  const ULONG32 fo = f - KARVO_MAX_INPUTS;
  const CKarvoProcObjs& cFrom = pcBuffer->cProcObjs;
  // Gathers the output indices written below, counted from 0, because vClampCrossoverTypes takes
  // outputs and not channel numbers.
  std::vector<ULONG32> cOutputs;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CKarvoProcObjs& cTo = m_cCurrentProcObjs;
    for (ULONG32 j : cLinkGroup(ulChannel)) {
      const ULONG32 g = j - KARVO_MAX_INPUTS;
      cOutputs.push_back(g);
      if (ulWhat == KARVO_MENU_PASTE_OUTPUT) {
        vCopyOutput(cFrom, fo, g, 0, false);
        std::memcpy(m_sCurrentMemoryInfo.ucChannelNames[j], m_sCurrentMemoryInfo.ucChannelNames[f],
                    KARVO_CHANNEL_NAME_SIZE);
        // No message carries the names: an older header must not undo them.
        vNoteLocalModelWrite(MODEL_HEADER);
      } else if (ulWhat == KARVO_MENU_PASTE_OUTPUT_EQ) {
        for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) cTo.m_cOutputPEQ[g][b] = cFrom.m_cOutputPEQ[fo][b];
        cTo.m_cOutputHPF[g] = cFrom.m_cOutputHPF[fo];
        cTo.m_cOutputLPF[g] = cFrom.m_cOutputLPF[fo];
      } else {
        for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b) vCopyDynamics(cTo.m_cOutputDEQ[g][b], cFrom.m_cOutputDEQ[fo][b]);
      }
    }
  }
  // A DEQ paste leaves the high-pass and low-pass filters alone and needs no clamp. For the other
  // pastes it must run before the messages are queued, or they would be built from unclamped
  // types.
  if (ulWhat != KARVO_MENU_PASTE_OUTPUT_DEQ) vClampCrossoverTypes(cOutputs);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vAddCommsMessage(pcGetPresetSetMessage(0, KARVO_SECTION_OUTPUTS_1_4));
    vAddCommsMessage(pcGetPresetSetMessage(0, KARVO_SECTION_OUTPUTS_5_8));
    if (ulWhat == KARVO_MENU_PASTE_OUTPUT) vAddCommsMessage(pcGetPresetSetMessage(0, KARVO_SECTION_OUTPUT_DYNAMICS));
  }
  vRecomputePanelGraphs(KARVO_GRAPH_ALL);  // every graph, as an input paste
  vRedrawPanelAllNow();
}

void CKarvoDevice::vPasteDevice() {
  const CKarvoDeviceCopyData* pcBuffer = m_pcCore->pcGetKarvoCopyData();
  XP_ASSERT(pcBuffer->ulCurrentState == KARVO_COPY_DATA_DEVICE);
  if (pcBuffer->ulCurrentState != KARVO_COPY_DATA_DEVICE) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cCurrentProcObjs = pcBuffer->cProcObjs;
    // The thresholds are fitted under the same lock as the copy, so no other holder of the mutex
    // sees the pasted values unfitted.
    m_cCurrentProcObjs.vFitThresholds();
  }
  // A device paste replaces the filters of all outputs, so the clamp gets the full list of indices
  // instead of one link group.
  vClampCrossoverTypes({0, 1, 2, 3, 4, 5, 6, 7});
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    KarvoDeviceMemoryInfo& s = m_sCurrentMemoryInfo;
    const KarvoDeviceMemoryInfo& sFrom = pcBuffer->sMemoryInfo;
    std::memcpy(s.ucPresetName, sFrom.ucPresetName, sizeof(s.ucPresetName));
    std::memcpy(s.ucChannelNames, sFrom.ucChannelNames, sizeof(s.ucChannelNames));
    s.vCopySettingsWords(sFrom, false);
    std::memcpy(s.ucLinkMask, sFrom.ucLinkMask, sizeof(s.ucLinkMask));
    // The preset goes out only after processing, names, settings words and links are all in place.
    vSendPreset(0);
    m_sDeviceInfo.ucCurrentPreset = 0;
  }
  vRecomputePanelGraphs(KARVO_GRAPH_ALL);
  vShowPanelPage(m_ulPanelPage);
  vRedrawPanelAllNow();
}

void CKarvoDevice::vPasteBrumoOutput(ULONG32 ulChannel) {
  const CBrumoDeviceCopyData* pcBuffer = m_pcCore->pcGetBrumoCopyData();
  XP_ASSERT(pcBuffer->ulCurrentState == BRUMO_COPY_DATA_OP_CH);
  if (pcBuffer->ulCurrentState != BRUMO_COPY_DATA_OP_CH || ulChannel < KARVO_MAX_INPUTS) return;
  const ULONG32 f = pcBuffer->ulOutputChannel;
  if (f < KARVO_MAX_INPUTS || f >= KARVO_NUM_CHANNELS) return;
  const ULONG32 fo = f - KARVO_MAX_INPUTS;
  // The source has the Brumo type, so it can't be assigned whole as in vPasteDevice; each block is
  // copied on its own.
  const auto& cFrom = pcBuffer->cProcObjs;
  std::vector<ULONG32> cOutputs;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CKarvoProcObjs& cTo = m_cCurrentProcObjs;
    for (ULONG32 j : cLinkGroup(ulChannel)) {
      const ULONG32 g = j - KARVO_MAX_INPUTS;
      cOutputs.push_back(g);
      // Gain and delay use channel numbers (j and f), while the limiter and filters below use
      // output indices (g and fo).
      cTo.m_cGain[j] = cFrom.m_cGain[f];
      cTo.m_cDelay[j] = cFrom.m_cDelay[f];
      vCopyDynamics(cTo.m_cLimiter[g], cFrom.m_cLimiter[fo]);
      // The Brumo output's first eight of its sixteen bands.
      for (ULONG32 b = 0; b < KARVO_NUM_OUTPUT_PEQ; ++b) cTo.m_cOutputPEQ[g][b] = cFrom.m_cOutputPEQ[fo][b];
      cTo.m_cOutputHPF[g] = cFrom.m_cOutputHPF[fo];
      cTo.m_cOutputLPF[g] = cFrom.m_cOutputLPF[fo];
    }
  }
  vClampCrossoverTypes(cOutputs);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    for (ULONG32 ulSection : {1u, 2u, 3u}) vAddCommsMessage(pcGetPresetSetMessage(0, ulSection));
  }
  vRecomputePanelGraphs(KARVO_GRAPH_ALL);  // every graph, as an output paste
  vRedrawPanelAllNow();
}

void CKarvoDevice::vHandleChannelMenuSelection(ULONG32 ulCommand, ULONG32 ulChannel) {
  XP_ASSERT(ulCommand >= KARVO_MENU_LOAD_OUTPUT && ulCommand <= KARVO_MENU_PASTE_BRUMO_OUTPUT);
  if (ulChannel >= ulGetNumChannels()) return;
  // Each channel command is checked against this, so an input command on an output, or the
  // reverse, does nothing.
  const bool bInput = ulChannel < ulGetNumInputChannels();
  // Pastes and loads change the settings wholesale: one undo step each.
  auto vChange = [this](const std::function<void()>& fn) { m_pcCore->vChangeDeviceSettings(this, fn); };
  switch (ulCommand) {
    case KARVO_MENU_LOAD_OUTPUT:
      if (!bInput) vChange([&] { KarvoGlue::vOpenOutputChannelFile(this, ulChannel); });
      return;
    case KARVO_MENU_SAVE_OUTPUT:
      // Saving and copying leave the settings as they are, so they bypass vChange and add no undo
      // step.
      if (!bInput) KarvoGlue::bGetSaveOutputChannelPath(this, ulChannel);
      return;
    case KARVO_MENU_COPY_INPUT:
      if (bInput) vCopyToBuffer(KARVO_COPY_DATA_IP_CH, ulChannel);
      return;
    case KARVO_MENU_COPY_OUTPUT:
      if (!bInput) vCopyToBuffer(KARVO_COPY_DATA_OP_CH, ulChannel);
      return;
    case KARVO_MENU_COPY_DEVICE:
      // Works from either kind of channel; for a device copy the buffer ignores ulChannel.
      vCopyToBuffer(KARVO_COPY_DATA_DEVICE, ulChannel);
      return;
    case KARVO_MENU_PASTE_INPUT:
    case KARVO_MENU_PASTE_INPUT_EQ:
    case KARVO_MENU_PASTE_INPUT_DEQ:
      // The command is passed on as ulWhat, which is why the paste methods compare it with menu
      // constants.
      if (bInput) vChange([&] { vPasteInput(ulChannel, ulCommand); });
      return;
    case KARVO_MENU_PASTE_OUTPUT:
    case KARVO_MENU_PASTE_OUTPUT_EQ:
    case KARVO_MENU_PASTE_OUTPUT_DEQ:
      if (!bInput) vChange([&] { vPasteOutput(ulChannel, ulCommand); });
      return;
    case KARVO_MENU_PASTE_DEVICE:
      vChange([&] { vPasteDevice(); });
      return;
    case KARVO_MENU_PASTE_BRUMO_OUTPUT:
      if (!bInput) vChange([&] { vPasteBrumoOutput(ulChannel); });
      return;
    default:
      return;
  }
}
