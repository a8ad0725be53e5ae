// Page and channel switching of the Corvel control panel: which controls are
// visible is recomputed on every switch from the page, the unit's inputs and
// type, the active slot and the lock options; the Tab order follows the
// page; the refreshes the device asks for after wholesale changes.
#include <algorithm>

#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/FaderControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/XPAssert.h"

// Works out which Corvel panel controls are visible, and the Tab order, whenever the page or the
// active slot changes. A page switch rebuilds the focus list, stores the page, lays the strip
// pages out again and hands a show-or-hide routine for the pages to vShowPageOverOthers. Those
// routines share controls and the active slot: a hide can blank something the shown page needs,
// and the EQ and DEQ routines may move the slot while they show. Changing the slot alone rebinds
// the DEQ controls and the focus list but recomputes no visibility.
bool bCorvelRestricted(CCorvelDevice* d, ULONG32 ulBit) { return d->bLockOptionInForce(ulBit); }

// The EQ page is closed only when both sides are locked. With one side locked it stays reachable,
// and vShowEQPage moves the active slot to the other side.
bool bIsEQPageLocked(CCorvelDevice* d) {
  return bCorvelRestricted(d, CORVEL_VIEW_LOCK_INPUT_EQ) && bCorvelRestricted(d, CORVEL_VIEW_LOCK_OUTPUT_EQ);
}

// False for types 511 to 514 only, so 501 and 521 to 525 have the page. The tab, the Tab order and
// the page routine all ask here and so agree.
bool CCorvelControlPanel::bHasNetworkMatrixPage() const {
  const ULONG32 t = m_pcDevice->ulGetDeviceType();
  return t < 511 || t > 514;
}

// --- what the device asks ---

void CCorvelControlPanel::vRefreshFromDevice() {
  // The rate goes first, so the graphs hold it before the page comes up. Setting the current page
  // again reruns its visibility, which picks up changed lock options.
  vApplySampleRate(m_pcDevice->ulGetUnitSampleRate());
  vSetActivePage(m_ulActivePage);
}

// The two calls cannot be swapped: vSetActiveChannel rebinds the DEQ controls only once the DEQ
// page is stored, and it needs the slot as the page routine left it, which may have gone from an
// output to input 0.
void CCorvelControlPanel::vShowDevicePage(ULONG32 ulPage) {
  vSetActivePage(ulPage);
  // The device may have set the slot itself: the DEQ controls follow it.
  vSetActiveChannel(m_ulActiveChannel);
}

// Judges by page and slot, not by lock options. The All Channels page gets false for every kind,
// as its strips leave the meters out.
bool CCorvelControlPanel::bShowsMeter(ULONG32 ulKind, ULONG32 ulChannel, ULONG32 /*ulBand*/) const {
  const ULONG32 ulPage = m_ulActivePage;
  switch (ulKind) {
    case CORVEL_OBJ_LEVEL_METER:
      return ulPage == (ulChannel < CORVEL_PANEL_INPUTS ? CORVEL_VIEW_INPUTS : CORVEL_VIEW_OUTPUTS);
    case CORVEL_OBJ_INPUT_METER2:
      return ulPage == CORVEL_VIEW_INPUTS;
    case CORVEL_OBJ_LIMITER_METER:
      return ulPage == CORVEL_VIEW_OUTPUTS;
    case CORVEL_OBJ_DEQ_METER:
      return ulPage == CORVEL_VIEW_DEQ && ulChannel == m_ulActiveChannel;
    default:
      return false;
  }
}

void CCorvelControlPanel::vRecomputeFamilyGraphs(ULONG32 ulGraphs) {
  if (ulGraphs & GRAPH_PEQ) vInvalidateEQGraphs();
  if (ulGraphs & GRAPH_DEQ) vInvalidateDEQGraph();
  if (ulGraphs & GRAPH_COMPRESSOR) vRecalcCompGraphs();
}

void CCorvelControlPanel::vRecalcCompGraphs() {
  for (ULONG32 i = 0; i < m_pcDevice->ulGetNumInputChannels() && i < CORVEL_PANEL_INPUTS; ++i) {
    m_pcCompGraph[i]->vCalcCurve();
    // Setting the same rectangle marks the whole graph for its next redraw.
    m_pcCompGraph[i]->vSetRect(m_pcCompGraph[i]->rcGetRect());
  }
}

void CCorvelControlPanel::vInvalidateDEQGraph() { m_pcDEQGraph->vInvalidateCurves(); }

// Slots are invalidated whether or not the page shows them, so a graph brought up later does not
// return with an old curve. The strip's EQ button holds curves of its own and has to follow the
// large graph.
void CCorvelControlPanel::vInvalidateEQGraphs() {
  for (ULONG32 s = 0; s < CORVEL_PANEL_SLOTS; ++s) {
    m_pcPEQGraph[s]->vInvalidateCurves();
    m_pcEQButton[s]->vInvalidateCurves();
  }
}

// Set on the graph of every slot, so the choice holds when another slot becomes active. Nothing is
// invalidated or redrawn from here.
void CCorvelControlPanel::vSetShowGlobalEQ(bool bShow) {
  for (CPEQControl* pc : m_pcPEQGraph) pc->m_bShowOtherGraphs = bShow;
}

void CCorvelControlPanel::vRenameCurrentlySelectedPreset() {
  // A rename asked for while another page shows would open the editor over
  // a hidden list: it is ignored, not a stop.
  if (m_ulActivePage == CORVEL_VIEW_PRESETS) m_pcPresetList->vRenameCurrentlySelectedPreset();
}

void CCorvelControlPanel::vApplySampleRate(ULONG32 ulSampleRate) {
  for (CPEQControl* pc : m_pcPEQGraph) pc->m_ulSampleRate = ulSampleRate;
  // Every rate offers the 48 dB crossover types.
  for (ULONG32 o = 0; o < m_pcDevice->ulGetNumOutputChannels() && o < CORVEL_PANEL_OUTPUTS; ++o) {
    m_pcOutputHPFTypeButton[o]->vShow48dBTypes(true);
    m_pcOutputLPFTypeButton[o]->vShow48dBTypes(true);
  }
}

void CCorvelControlPanel::vSetSampleRate(ULONG32 ulSampleRate) {
  vApplySampleRate(ulSampleRate);
  vLayOut();
  // Posted rather than drawn at once, and left out when the panel has no core. The message carries
  // the panel as a plain address, without ownership.
  if (m_pcCore) m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(this));
}

// --- the page switch ---

void CCorvelControlPanel::vSetActivePage(ULONG32 ulPage) {
  // Built from the parameter, since m_ulActivePage still holds the page being left.
  vBuildFocusControls(ulPage);
  // Stored before vLayOut, whose rows depend on it, and before the range check: a page beyond the
  // last keeps its number, has an empty Tab order and leaves visibility as it was.
  m_ulActivePage = ulPage;
  if (ulPage >= CORVEL_PANEL_NUM_PAGES) return;
  // Four rows of the strip pages depend on the page.
  if (ulPage == CORVEL_VIEW_INPUTS || ulPage == CORVEL_VIEW_OUTPUTS || ulPage == CORVEL_VIEW_ALL_CHANNELS) vLayOut();
  // Called with false, a page routine also hides shared controls such as the tab buttons, so the
  // shown page's routine has to come after the hides.
  auto vShowPage = [this](ULONG32 p, bool b) {
    switch (p) {
      case CORVEL_VIEW_INPUTS: vShowInputsPage(b); break;
      case CORVEL_VIEW_OUTPUTS: vShowOutputsPage(b); break;
      case CORVEL_VIEW_EQ: vShowEQPage(b); break;
      case CORVEL_VIEW_DEQ: vShowDEQPage(b); break;
      case CORVEL_VIEW_MATRIX: vShowMatrixPage(b); break;
      case CORVEL_VIEW_NETWORK_MATRIX: vShowNetworkMatrixPage(b); break;
      case CORVEL_VIEW_PRESETS: vShowPresetsPage(b); break;
      case CORVEL_VIEW_SYSTEM: vShowSystemPage(b); break;
      default: vShowAllChannelsPage(b); break;
    }
  };
  // Row p lists the eight pages other than p: row 4 holds 1, 0, 6, 7, 2, 8, 3 and 5. A new page
  // needs its own row and an entry in each other row, or its controls could stay up behind another
  // page.
  static const ULONG32 aulHidden[CORVEL_PANEL_NUM_PAGES][CORVEL_PANEL_NUM_PAGES - 1] = {
      {2, 3, 6, 7, 8, 4, 5, 1}, {2, 3, 6, 7, 8, 4, 5, 0}, {1, 0, 6, 7, 3, 8, 4, 5},
      {1, 0, 6, 7, 2, 4, 5, 8}, {1, 0, 6, 7, 2, 8, 3, 5}, {1, 0, 6, 7, 2, 8, 3, 4},
      {1, 0, 2, 3, 7, 8, 4, 5}, {1, 0, 2, 3, 6, 8, 4, 5}, {1, 0, 2, 3, 6, 7, 4, 5}};
  const ULONG32 ulActive = m_ulActiveChannel;
  vShowPageOverOthers(ulPage, aulHidden[ulPage], vShowPage);
  // The EQ and DEQ pages may move the active slot off a side they cannot
  // show: the Tab order follows the slot shown, not the one left.
  if (m_ulActiveChannel != ulActive) vBuildFocusControls(ulPage);
}

// Starts from nothing and drops the current focus, so no control of the page left stays in the
// list. The order of the vAdd calls is the Tab order; lock options are not read here.
void CCorvelControlPanel::vBuildFocusControls(ULONG32 ulPage) {
  m_cFocusControls.clear();
  m_pcFocusControl = nullptr;
  const ULONG32 nIn = std::min<ULONG32>(m_pcDevice->ulGetNumInputChannels(), CORVEL_PANEL_INPUTS);
  const ULONG32 nOut = std::min<ULONG32>(m_pcDevice->ulGetNumOutputChannels(), CORVEL_PANEL_OUTPUTS);
  auto vAdd = [this](CBaseControl* pc) {
    if (pc) m_cFocusControls.push_back(pc);
  };
  // The slots the unit has: its inputs, then its outputs.
  auto vSlots = [&](CTextControl* const* apc, bool bInputs, bool bOutputs) {
    // Outputs start at CORVEL_PANEL_INPUTS whatever nIn is: on a four-input unit slots 0 to 3 are
    // followed by slot 8.
    if (bInputs)
      for (ULONG32 s = 0; s < nIn; ++s) vAdd(apc[s]);
    if (bOutputs)
      for (ULONG32 o = 0; o < nOut; ++o) vAdd(apc[CORVEL_PANEL_INPUTS + o]);
  };
  const ULONG32 a = m_ulActiveChannel;
  switch (ulPage) {
    case CORVEL_VIEW_INPUTS:
      for (ULONG32 s = 0; s < nIn; ++s) vAdd(m_pcCompThresholdText[s]);
      vSlots(m_pcDelayText, true, false);
      vSlots(m_pcGainText, true, false);
      break;
    case CORVEL_VIEW_OUTPUTS:
      for (ULONG32 o = 0; o < nOut; ++o) vAdd(m_pcLimiterThresholdText[o]);
      vSlots(m_pcDelayText, false, true);
      vSlots(m_pcGainText, false, true);
      break;
    case CORVEL_VIEW_EQ:
      // These boxes exist per slot, so only the active slot's are added. On a four-input unit
      // slots 4 to 7 match neither branch and the list stays empty.
      if (a < nIn) {
        vAdd(m_pcInputHPFFreqText[a]);
        for (ULONG32 b = 0; b < CORVEL_PANEL_INPUT_BANDS; ++b)
          vAdd(m_pcInputPEQGainText[a][b]), vAdd(m_pcInputPEQQText[a][b]), vAdd(m_pcInputPEQFreqText[a][b]);
      } else if (a >= CORVEL_PANEL_INPUTS && a < CORVEL_PANEL_SLOTS) {
        const ULONG32 o = a - CORVEL_PANEL_INPUTS;
        vAdd(m_pcOutputHPFFreqText[o]);
        for (ULONG32 b = 0; b < CORVEL_PANEL_OUTPUT_BANDS; ++b)
          vAdd(m_pcOutputPEQGainText[o][b]), vAdd(m_pcOutputPEQQText[o][b]), vAdd(m_pcOutputPEQFreqText[o][b]);
        vAdd(m_pcOutputLPFFreqText[o]);
      }
      break;
    case CORVEL_VIEW_DEQ:
      if (a < nIn)
        for (ULONG32 b = 0; b < CORVEL_PANEL_DEQ_BANDS; ++b)
          vAdd(m_pcDEQThresholdText[b]), vAdd(m_pcDEQRangeText[b]), vAdd(m_pcDEQFreqText[b]), vAdd(m_pcDEQQText[b]);
      break;
    case CORVEL_VIEW_MATRIX:
      for (ULONG32 i = 0; i < nIn; ++i)
        for (ULONG32 o = 0; o < nOut; ++o) vAdd(m_pcMatrixText[i][o]);
      break;
    // The rows run over all panel inputs rather than nIn, so a four-input, eight-output type 521
    // gets 8 times 8, or 64, boxes.
    case CORVEL_VIEW_NETWORK_MATRIX:
      // Types without a network matrix never show its boxes.
      if (bHasNetworkMatrixPage())
        for (ULONG32 i = 0; i < CORVEL_PANEL_INPUTS; ++i)
          for (ULONG32 o = 0; o < nOut; ++o) vAdd(m_pcNetworkMatrixText[i][o]);
      break;
    case CORVEL_VIEW_ALL_CHANNELS:
      for (ULONG32 o = 0; o < nOut; ++o) vAdd(m_pcLimiterThresholdText[o]);
      vSlots(m_pcDelayText, true, true);
      vSlots(m_pcGainText, true, true);
      break;
    default:
      break;
  }
}

// --- the page routines ---

void CCorvelControlPanel::vSetTabs(bool bShow, bool bOutputsByLimiters) {
  vShowControl(m_pcEQPageButton, bShow && !bIsEQPageLocked(m_pcDevice));
  vShowControl(m_pcDEQPageButton, bShow && !bRestricted(CORVEL_VIEW_LOCK_INPUT_DEQ));
  vShowControl(m_pcMatrixPageButton, bShow && !bRestricted(CORVEL_VIEW_LOCK_LOCAL_MATRIX));
  vShowControl(m_pcNetworkPageButton,
               bShow && !bRestricted(CORVEL_VIEW_LOCK_NETWORK_MATRIX) && bHasNetworkMatrixPage());
  // The caller chooses whether the limiter lock takes this tab away. The All Channels, Presets and
  // System pages pass true; on the others the tab follows bShow alone.
  vShowControl(m_pcOutputsPageButton,
               bShow && !(bOutputsByLimiters && bRestricted(CORVEL_VIEW_LOCK_OUTPUT_LIMITERS)));
  vShowControl(m_pcInputsPageButton, bShow);
}

// Serves the EQ and DEQ pages, which do not go through vSetPageList. It reads no lock option, so
// vSetTabs runs after it and has the last word on the buttons both of them set.
void CCorvelControlPanel::vSetHeader(bool bShow) {
  vShowControls(bShow, m_pcInputsPageButton, m_pcOutputsPageButton, m_pcPresetsPageButton, m_pcSystemPageButton,
                m_pcFlashIDButton, m_pcLogoControl, m_pcDeviceNameText, m_pcRoutingModeText,
                m_pcCurrentSettingsText);
}

void CCorvelControlPanel::vSetInputStrips(bool bShow, bool bAllChannels) {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const bool bGains = !bRestricted(CORVEL_VIEW_LOCK_INPUT_GAINS);
  const bool bPhase = !bRestricted(CORVEL_VIEW_LOCK_INPUT_PHASE);
  const bool bDelay = !bRestricted(CORVEL_VIEW_LOCK_INPUT_DELAY);
  const bool bComp = !bRestricted(CORVEL_VIEW_LOCK_INPUT_COMP);
  const bool bEQ = !bRestricted(CORVEL_VIEW_LOCK_INPUT_EQ);
  for (ULONG32 s = 0; s < CORVEL_PANEL_INPUTS; ++s) {
    // The slots a four-input unit does not have are never shown.
    const bool en = bShow && s < nIn;
    // On inputs the gain lock also takes the mute button; outputs have a mute lock of their own.
    vShowControls(en && bGains, m_pcMuteButton[s], m_pcGainText[s], m_pcGainFader[s]);
    vShowControl(m_pcPhaseButton[s], en && bPhase);
    vShowControl(m_pcDelayText[s], en && bDelay);
    vShowControl(m_pcEQButton[s], en && bEQ);
    vShowControl(m_pcChannelNameText[s], en);
    // The compressor boxes, meter and graph are skipped, not hidden: the Inputs page's own hide
    // has to put them away.
    if (bAllChannels) continue;
    vShowControls(en && bComp, m_pcCompThresholdText[s], m_pcCompAttackText[s], m_pcCompReleaseText[s],
                  m_pcCompRatioText[s], m_pcCompKneeText[s]);
    vShowControls(en, m_pcLevelMeter[s], m_pcCompGraph[s]);
  }
}

void CCorvelControlPanel::vSetOutputStrips(bool bShow, bool bAllChannels) {
  const ULONG32 nOut = std::min<ULONG32>(m_pcDevice->ulGetNumOutputChannels(), CORVEL_PANEL_OUTPUTS);
  const bool bLimiters = bShow && !bRestricted(CORVEL_VIEW_LOCK_OUTPUT_LIMITERS);
  const bool bMutes = bShow && !bRestricted(CORVEL_VIEW_LOCK_OUTPUT_MUTES);
  const bool bPhase = bShow && !bRestricted(CORVEL_VIEW_LOCK_OUTPUT_PHASE);
  const bool bGains = bShow && !bRestricted(CORVEL_VIEW_LOCK_OUTPUT_GAINS);
  const bool bDelay = bShow && !bRestricted(CORVEL_VIEW_LOCK_OUTPUT_DELAY);
  const bool bEQ = bShow && !bRestricted(CORVEL_VIEW_LOCK_OUTPUT_EQ);
  for (ULONG32 o = 0; o < nOut; ++o) {
    const ULONG32 s = CORVEL_PANEL_INPUTS + o;
    vShowControl(m_pcLimiterThresholdText[o], bLimiters);
    if (!bAllChannels)
      vShowControls(bLimiters, m_pcLimiterAutoButton[o], m_pcLimiterAttackText[o], m_pcLimiterReleaseText[o],
                    m_pcLimiterClipText[o], m_pcLimiterClipReleaseText[o]);
    vShowControl(m_pcMuteButton[s], bMutes);
    vShowControl(m_pcPhaseButton[s], bPhase);
    vShowControls(bGains, m_pcGainText[s], m_pcGainFader[s]);
    vShowControl(m_pcDelayText[s], bDelay);
    vShowControl(m_pcEQButton[s], bEQ);
  }
}

void CCorvelControlPanel::vShowInputsPage(bool bShow) {
  // The list is set first and the lock options after it, so the list cannot bring back what a lock
  // takes away.
  vSetPageList(CORVEL_VIEW_INPUTS, bShow);
  vSetInputStrips(bShow, false);
  vSetTabs(bShow, false);
  vShowControl(m_pcRoutingWizardButton, bShow && !bRestricted(CORVEL_VIEW_LOCK_ROUTING_WIZARD));
}

void CCorvelControlPanel::vShowOutputsPage(bool bShow) {
  vSetPageList(CORVEL_VIEW_OUTPUTS, bShow);
  vSetOutputStrips(bShow, false);
  vSetTabs(bShow, false);
  vShowControl(m_pcRoutingWizardButton, bShow && !bRestricted(CORVEL_VIEW_LOCK_ROUTING_WIZARD));
}

void CCorvelControlPanel::vShowAllChannelsPage(bool bShow) {
  vSetPageList(CORVEL_VIEW_ALL_CHANNELS, bShow);
  vSetInputStrips(bShow, true);
  vSetOutputStrips(bShow, true);
  vSetTabs(bShow, true);
}

// The first loop settles which slot may be shown; the later ones show that slot's controls and
// hide the rest. A call with bShow false never moves the slot, as both branches continue before
// the move.
void CCorvelControlPanel::vShowEQPage(bool bShow) {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const bool bInputs = !bRestricted(CORVEL_VIEW_LOCK_INPUT_EQ);
  const bool bOutputs = !bRestricted(CORVEL_VIEW_LOCK_OUTPUT_EQ);
  // The selectors first: a side that may not be viewed moves the active
  // slot to the other side's first channel.
  for (ULONG32 s = 0; s < CORVEL_PANEL_SLOTS; ++s) {
    if (s < CORVEL_PANEL_INPUTS) {
      const bool en = bShow && s < nIn;
      vShowControl(m_pcChannelButton[s], en && bInputs);
      if (!en) {
        vShowControl(m_pcLinkedNamesText[s], false);
        continue;
      }
      vShowControl(m_pcLinkedNamesText[s], s == m_ulActiveChannel && bInputs);
      // This move goes forward: with the inputs locked slot 2 becomes 8, whose heading is decided
      // when the loop gets there.
      if (!bInputs && m_ulActiveChannel < nIn) m_ulActiveChannel = CORVEL_PANEL_INPUTS;
    } else {
      vShowControl(m_pcChannelButton[s], bShow && bOutputs);
      if (!bShow) {
        vShowControl(m_pcLinkedNamesText[s], false);
        continue;
      }
      vShowControl(m_pcLinkedNamesText[s], s == m_ulActiveChannel && bOutputs);
      // This move goes back to a slot the loop has passed, so its heading is set by hand. With the
      // outputs locked, slot 10 becomes 0 at s = 8, and at s = 10 the comparison above no longer
      // matches.
      if (!bOutputs && m_ulActiveChannel >= nIn) {
        m_ulActiveChannel = 0;
        vShowControl(m_pcLinkedNamesText[0], bInputs);
      }
    }
  }
  // Read only after the loop has settled the slot; read earlier, the bands of the side just left
  // would show.
  const ULONG32 a = m_ulActiveChannel;
  for (ULONG32 s = 0; s < CORVEL_PANEL_INPUTS; ++s) {
    const bool b = bShow && s < nIn && s == a;
    for (ULONG32 k = 0; k < CORVEL_PANEL_INPUT_BANDS; ++k)
      vShowControls(b, m_pcInputPEQTypeButton[s][k], m_pcInputPEQGainText[s][k], m_pcInputPEQFreqText[s][k],
                    m_pcInputPEQQText[s][k], m_pcInputPEQBypassButton[s][k]);
    vShowControls(b, m_pcPEQGraph[s], m_pcInputHPFTypeButton[s], m_pcInputHPFFreqText[s], m_pcInputHPFBypassButton[s],
                  m_pcInputBypassAllButton[s], m_pcResetPEQButton[s]);
  }
  for (ULONG32 o = 0; o < CORVEL_PANEL_OUTPUTS; ++o) {
    const ULONG32 s = CORVEL_PANEL_INPUTS + o;
    const bool b = bShow && s == a;
    for (ULONG32 k = 0; k < CORVEL_PANEL_OUTPUT_BANDS; ++k)
      vShowControls(b, m_pcOutputPEQTypeButton[o][k], m_pcOutputPEQGainText[o][k], m_pcOutputPEQFreqText[o][k],
                    m_pcOutputPEQQText[o][k], m_pcOutputPEQBypassButton[o][k]);
    vShowControls(b, m_pcPEQGraph[s], m_pcOutputHPFTypeButton[o], m_pcOutputLPFTypeButton[o], m_pcOutputHPFFreqText[o],
                  m_pcOutputLPFFreqText[o], m_pcOutputLPFBypassButton[o], m_pcOutputBypassAllButton[o],
                  m_pcResetPEQButton[s]);
  }
  vSetHeader(bShow);
  vSetTabs(bShow, false);
  vShowControl(m_pcShowGlobalEQButton, bShow);
}

// One set of band controls serves every input, so they are shown or hidden as a whole. Binding
// them to the slot is left to vSetActiveChannel.
void CCorvelControlPanel::vShowDEQPage(bool bShow) {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const bool bView = !bRestricted(CORVEL_VIEW_LOCK_INPUT_DEQ);
  for (ULONG32 s = 0; s < CORVEL_PANEL_INPUTS; ++s) {
    const bool en = bShow && s < nIn;
    vShowControl(m_pcChannelButton[s], en && bView);
    vShowControl(m_pcLinkedNamesText[s], en && s == m_ulActiveChannel && bView);
    if (en && !bView && m_ulActiveChannel < nIn) m_ulActiveChannel = CORVEL_PANEL_INPUTS;
  }
  // Outputs have no dynamic EQ: an output slot moves to the first input,
  // whose heading then shows as the EQ page's move shows it.
  for (ULONG32 s = CORVEL_PANEL_INPUTS; s < CORVEL_PANEL_SLOTS; ++s) {
    // Hidden whatever bShow, which also turns off the output selectors the EQ page uses: this must
    // not run after that page has been shown.
    vShowControls(false, m_pcChannelButton[s], m_pcLinkedNamesText[s]);
    // The test is against nIn, so slots 4 to 7 of a four-input unit move too: slot 6 goes to 0 on
    // the first turn, and later turns find nothing to move.
    if (bShow && m_ulActiveChannel >= nIn) {
      m_ulActiveChannel = 0;
      vShowControl(m_pcLinkedNamesText[0], bView);
    }
  }
  const bool b = bShow && m_ulActiveChannel < CORVEL_PANEL_INPUTS;
  for (ULONG32 k = 0; k < CORVEL_PANEL_DEQ_BANDS; ++k)
    vShowControls(b, m_pcDEQTypeButton[k], m_pcDEQRangeText[k], m_pcDEQFreqText[k], m_pcDEQQText[k],
                  m_pcDEQBypassButton[k], m_pcDEQThresholdText[k], m_pcDEQAttackText[k], m_pcDEQReleaseText[k],
                  m_pcDEQRatioText[k], m_pcDEQModeCombo[k], m_pcDEQCompGraph[k]);
  vShowControl(m_pcDEQGraph, bShow);
  vSetHeader(bShow);
  vSetTabs(bShow, false);
}

void CCorvelControlPanel::vShowMatrixPage(bool bShow) {
  vSetPageList(CORVEL_VIEW_MATRIX, bShow);
  vSetTabs(bShow, false);
}

void CCorvelControlPanel::vShowNetworkMatrixPage(bool bShow) {
  vSetPageList(CORVEL_VIEW_NETWORK_MATRIX, bShow);
  // A type without a network matrix shows none of its crosspoints, even when
  // asked for the page.
  if (!bHasNetworkMatrixPage())
    for (ULONG32 i = 0; i < CORVEL_PANEL_INPUTS; ++i)
      for (ULONG32 o = 0; o < CORVEL_PANEL_OUTPUTS; ++o)
        vShowControls(false, m_pcNetworkMatrixKnob[i][o], m_pcNetworkMatrixText[i][o]);
  vSetTabs(bShow, false);
}

void CCorvelControlPanel::vShowPresetsPage(bool bShow) {
  vSetPageList(CORVEL_VIEW_PRESETS, bShow);
  vSetTabs(bShow, true);
  // Three lock options divide the page: one for changing the slots, one for recall, and one for
  // the file buttons and the settings reset.
  vShowControls(bShow && !bRestricted(CORVEL_VIEW_LOCK_PRESET_STORE), m_pcStorePresetButton, m_pcDeletePresetButton,
                m_pcRenamePresetButton);
  vShowControl(m_pcRecallPresetButton, bShow && !bRestricted(CORVEL_VIEW_LOCK_PRESET_RECALL));
  vShowControls(bShow && !bRestricted(CORVEL_VIEW_LOCK_FILES), m_pcOpenLibraryButton, m_pcSaveLibraryButton,
                m_pcOpenPresetButton, m_pcSavePresetButton, m_pcResetSettingsButton);
}

void CCorvelControlPanel::vShowSystemPage(bool bShow) {
  vSetPageList(CORVEL_VIEW_SYSTEM, bShow);
  CCorvelDevice* d = m_pcDevice;
  // Whatever bShow: every page switch leaves the caption current.
  m_pcLockButton->m_strText = d->bIsLocked() ? "Unlock Device" : "Lock Device";
  vShowControl(m_pcUpgradeFirmwareButton, bShow && d->bFirmwareUpdateAvailable());
  // The first selector follows the page; the others are hidden on every call.
  for (ULONG32 n = 0; n < CORVEL_PANEL_GPIO; ++n) vShowControl(m_pcGPIOCombo[n], n == 0 && bShow);
  vSetTabs(bShow, true);
}

// --- the active slot ---

void CCorvelControlPanel::vSetActiveChannel(ULONG32 ulSlot) {
  if (ulSlot >= CORVEL_PANEL_SLOTS) return;
  // The bindings belong to the shared DEQ controls, so on other pages only the slot and the Tab
  // order change. The EQ page's controls for the new slot appear at the next vSetActivePage.
  if (m_ulActivePage == CORVEL_VIEW_DEQ) {
    const ULONG32 id = m_pcDevice->ulGetDeviceID();
    // The graph still holds the filters of the slot being left; without this the new bands would
    // be added to them.
    m_pcDEQGraph->vRemoveAllFilters();
    m_pcDEQGraph->vSetParamRef(CParamRef(id, ulSlot, CORVEL_OBJ_DEQ, 5, 0, 0));
    for (ULONG32 b = 0; b < CORVEL_PANEL_DEQ_BANDS; ++b)
      vBindDEQBand({m_pcDEQTypeButton[b], m_pcDEQRangeText[b], m_pcDEQFreqText[b], m_pcDEQQText[b],
                    m_pcDEQBypassButton[b], m_pcDEQThresholdText[b], m_pcDEQAttackText[b], m_pcDEQReleaseText[b],
                    m_pcDEQRatioText[b], m_pcDEQModeCombo[b], m_pcDEQCompGraph[b]},
                   id, ulSlot, b);
    // A missing input, or an output, leaves the graph without curves.
    if (ulSlot < m_pcDevice->ulGetNumInputChannels())
      for (ULONG32 b = 0; b < CORVEL_PANEL_DEQ_BANDS; ++b) m_pcDEQGraph->vAddFilter(m_pcDevice->poGetDEQ(ulSlot, b));
    m_pcDEQGraph->vInvalidateCurves();
  }
  // Stored before vBuildFocusControls, which reads it to pick the slot's boxes.
  m_ulActiveChannel = ulSlot;
  vBuildFocusControls(m_ulActivePage);
}
