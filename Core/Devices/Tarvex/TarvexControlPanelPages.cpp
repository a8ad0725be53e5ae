// View and channel switching of the Tarvex control panel: which controls are
// visible is recomputed on every switch from the view, the active output and
// the lock options; the Tab order follows the view; the right-click on an
// output; the refreshes the device asks for after wholesale changes.
#include <algorithm>

#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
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
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/XPAssert.h"

// --- what the device asks ---

bool CTarvexControlPanel::bShowsMeter(ULONG32 ulKind, ULONG32 ulChannel, ULONG32 /*ulBand*/) const {
  // Two meter kinds qualify, and only on the two strip views, each for its own half. With sixteen
  // outputs ulHalf is 8, so channel 7 shows on the first view and channel 8 on the second; the
  // all-outputs view answers false.
  if (ulKind != TARVEX_OBJ_OUTPUT_METER && ulKind != TARVEX_OBJ_SECOND_METER) return false;
  const ULONG32 ulView = m_ulActivePage;
  const ULONG32 ulHalf = TARVEX_PANEL_OUTPUTS / 2;
  if (ulView == TARVEX_VIEW_OUTPUTS_1_8) return ulChannel < ulHalf;
  if (ulView == TARVEX_VIEW_OUTPUTS_9_16) return ulChannel >= ulHalf && ulChannel < TARVEX_PANEL_OUTPUTS;
  return false;
}

// An output's curves are drawn both by its graph and by its strip's EQ button, so both are marked
// stale. Slots without a control are skipped.
void CTarvexControlPanel::vRefreshEQCurves() {
  for (ULONG32 c = 0; c < TARVEX_PANEL_OUTPUTS; ++c) {
    if (m_pcPEQGraph[c]) m_pcPEQGraph[c]->vInvalidateCurves();
    if (m_pcEQButton[c]) m_pcEQButton[c]->vInvalidateCurves();
  }
}

// Only sets the flag on each graph; nothing is invalidated here.
void CTarvexControlPanel::vSetShowGlobalEQ(bool bShow) {
  for (CPEQControl* pc : m_pcPEQGraph)
    if (pc) pc->m_bShowOtherGraphs = bShow;
}

void CTarvexControlPanel::vRenameCurrentlySelectedPreset() {
  // The in-place editor opens only over a list that is on screen.
  if (m_ulActivePage == TARVEX_VIEW_PRESETS) m_pcPresetList->vRenameCurrentlySelectedPreset();
}

// Stores the rate in every graph but neither lays out nor redraws. Both callers follow up
// themselves: one runs the view switch again, the other lays out and posts a redraw.
void CTarvexControlPanel::vApplySampleRate(LONG32 lSampleRate) {
  for (CPEQControl* pc : m_pcPEQGraph)
    if (pc) pc->m_ulSampleRate = static_cast<ULONG32>(lSampleRate);
  // Every rate offers the 48 dB crossover types.
  for (ULONG32 c = 0; c < TARVEX_PANEL_OUTPUTS; ++c) {
    if (m_pcHPFTypeButton[c]) m_pcHPFTypeButton[c]->vShow48dBTypes(true);
    if (m_pcLPFTypeButton[c]) m_pcLPFTypeButton[c]->vShow48dBTypes(true);
  }
}

// Switching to the view already active recomputes visibility, so changed lock options, the lock
// caption and the firmware button take effect. It also rebuilds the Tab order and drops the
// current focus.
void CTarvexControlPanel::vRefreshFromDevice() {
  vApplySampleRate(static_cast<LONG32>(m_pcDevice->ulGetUnitSampleRate()));
  vSetView(m_ulActivePage);
}

void CTarvexControlPanel::vSetSampleRate(LONG32 lSampleRate) {
  vApplySampleRate(lSampleRate);
  vLayOut();
  // The redraw is posted rather than done here, and carries this panel's address so the receiver
  // knows which panel is meant.
  if (m_pcCore) m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(this));
}

// --- the view switch ---

void CTarvexControlPanel::vSetView(ULONG32 ulView) {
  // Runs ahead of the range check below, so a view number out of range still clears the list and
  // the focus, while no control is shown or hidden.
  vBuildFocusList(ulView);
  // Must be set before the layout and the show routines run, since strip places depend on the
  // view; the meter query and the right-click read it too.
  m_ulActivePage = ulView;
  if (ulView >= TARVEX_PANEL_NUM_VIEWS) return;
  // The strips of views 0, 1 and 6 sit at places that depend on the view.
  if (ulView == TARVEX_VIEW_OUTPUTS_1_8 || ulView == TARVEX_VIEW_OUTPUTS_9_16 || ulView == TARVEX_VIEW_ALL_OUTPUTS)
    vLayOut();
  // Out-of-range numbers have already returned, so the default case stands for the all-outputs
  // view.
  auto vShow = [this](ULONG32 v, bool b) {
    switch (v) {
      case TARVEX_VIEW_OUTPUTS_1_8: vShowOutputs1To8View(b); break;
      case TARVEX_VIEW_OUTPUTS_9_16: vShowOutputs9To16View(b); break;
      case TARVEX_VIEW_EQ: vShowEQView(b); break;
      case TARVEX_VIEW_MATRIX: vShowMatrixView(b); break;
      case TARVEX_VIEW_PRESETS: vShowPresetsView(b); break;
      case TARVEX_VIEW_SYSTEM: vShowSystemView(b); break;
      default: vShowAllOutputsView(b); break;
    }
  };
  // Holds every view but the new one, hence one entry fewer than there are views; the loop below
  // fills it exactly.
  ULONG32 aulHidden[TARVEX_PANEL_NUM_VIEWS - 1];
  ULONG32 k = 0;
  for (ULONG32 v = 0; v < TARVEX_PANEL_NUM_VIEWS; ++v)
    if (v != ulView) aulHidden[k++] = v;
  // The views share controls such as tabs and strips. A hide routine running after the show
  // routine would take away controls the new view needs, so keep the order in this helper.
  vShowPageOverOthers(ulView, aulHidden, vShow);
}

// Takes the view as an argument because vSetView calls it before m_ulActivePage changes. Views
// without a case, such as presets and system, end with an empty list.
void CTarvexControlPanel::vBuildFocusList(ULONG32 ulView) {
  m_cFocusControls.clear();
  // The old focus may belong to a control that is not in the new list.
  m_pcFocusControl = nullptr;
  auto vAdd = [this](CBaseControl* pc) {
    if (pc) m_cFocusControls.push_back(pc);
  };
  // Limiter thresholds, then delays, then gains of outputs [f, f + n).
  auto vStrips = [&](ULONG32 f, ULONG32 n) {
    // Separate loops make Tab run across all strips before moving to the next kind of field. For
    // outputs 0-7 with all controls present, entries 0-7 are thresholds, 8-15 delays and 16-23
    // gains.
    for (ULONG32 o = f; o < f + n; ++o) vAdd(m_pcLimiterText[0][o]);
    for (ULONG32 o = f; o < f + n; ++o) vAdd(m_pcDelayText[o]);
    for (ULONG32 o = f; o < f + n; ++o) vAdd(m_pcGainText[o]);
  };
  const ULONG32 ulHalf = TARVEX_PANEL_OUTPUTS / 2;
  const ULONG32 a = m_ulActiveChannel;
  switch (ulView) {
    case TARVEX_VIEW_OUTPUTS_1_8: vStrips(0, ulHalf); break;
    case TARVEX_VIEW_OUTPUTS_9_16: vStrips(ulHalf, ulHalf); break;
    case TARVEX_VIEW_ALL_OUTPUTS: vStrips(0, TARVEX_PANEL_OUTPUTS); break;
    case TARVEX_VIEW_EQ:
      // The active channel indexes the control arrays below, so one out of range leaves the list
      // empty.
      if (a >= TARVEX_PANEL_OUTPUTS) break;
      vAdd(m_pcHPFFreqText[a]);
      vAdd(m_pcEQGainText[a]);
      for (ULONG32 b = 0; b < TARVEX_PANEL_BANDS; ++b)
        vAdd(m_pcBandGainText[a][b]), vAdd(m_pcBandQText[a][b]), vAdd(m_pcBandFreqText[a][b]);
      vAdd(m_pcLPFFreqText[a]);
      break;
    case TARVEX_VIEW_MATRIX:
      // Tab walks all outputs of one network input before going on to the next input.
      for (ULONG32 i = 0; i < TARVEX_PANEL_NET_INPUTS; ++i)
        for (ULONG32 o = 0; o < TARVEX_PANEL_OUTPUTS; ++o) vAdd(m_pcCrosspointText[i][o]);
      break;
    default: break;
  }
}

// Changes the channel and the Tab order, not what is visible: vShowEQView picks up the new channel
// at the next vSetView.
void CTarvexControlPanel::vSetActiveChannel(ULONG32 ulChannel) {
  XP_ASSERT(ulChannel < m_pcDevice->ulGetNumChannels());
  m_ulActiveChannel = ulChannel;
  vBuildFocusList(m_ulActivePage);
}

// --- the view routines ---

void CTarvexControlPanel::vSetTabs(bool bShow, bool bOutputsByLimiters) {
  vShowControl(m_pcEQViewButton, bShow && !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_EQ));
  vShowControl(m_pcMatrixViewButton, bShow && !bRestricted(TARVEX_VIEW_LOCK_NETWORK_MATRIX));
  // With bOutputsByLimiters, as the presets, system and all-outputs views pass it, the limiter
  // lock hides both output tabs. The other views keep them whatever that lock says.
  const bool bOutputs = bShow && !(bOutputsByLimiters && bRestricted(TARVEX_VIEW_LOCK_OUTPUT_LIMITERS));
  vShowControls(bOutputs, m_pcOutputs1To8ViewButton, m_pcOutputs9To16ViewButton);
}

void CTarvexControlPanel::vSetHeader(bool bShow) {
  vShowControls(bShow, m_pcPresetsViewButton, m_pcSystemViewButton, m_pcIdentifyButton, m_pcLogo, m_pcNameText,
                m_pcRoutingModeText, m_pcPresetNameText);
}

// Each lock option hides its own group of controls in every strip, so a strip may be partly shown.
// bShow false hides a group whatever the locks.
void CTarvexControlPanel::vSetStrips(ULONG32 ulFirst, ULONG32 ulCount, bool bShow, bool bAll) {
  const bool bLimiters = bShow && !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_LIMITERS);
  const bool bMutes = bShow && !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_MUTES);
  const bool bPhase = bShow && !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_PHASE);
  const bool bGains = bShow && !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_GAINS);
  const bool bDelay = bShow && !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_DELAY);
  const bool bEQ = bShow && !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_EQ);
  for (ULONG32 n = ulFirst; n < ulFirst + ulCount && n < TARVEX_PANEL_OUTPUTS; ++n) {
    vShowControl(m_pcLimiterText[0][n], bLimiters);
    // With bAll these controls are left untouched, not hidden. They disappear because vSetView
    // also runs the hide routines of the two eight-output views.
    if (!bAll)
      vShowControls(bLimiters, m_pcLimiterAutoButton[n], m_pcLimiterText[1][n], m_pcLimiterText[2][n],
                    m_pcLimiterText[3][n], m_pcLimiterText[4][n]);
    vShowControl(m_pcMuteButton[n], bMutes);
    vShowControl(m_pcPhaseButton[n], bPhase);
    vShowControls(bGains, m_pcGainText[n], m_pcGainFader[n]);
    vShowControl(m_pcDelayText[n], bDelay);
    vShowControl(m_pcEQButton[n], bEQ);
  }
}

void CTarvexControlPanel::vShowOutputs1To8View(bool bShow) {
  // The page list goes first, so the lock-dependent strips, tabs and linking button set after it
  // have the last word.
  vSetPageList(TARVEX_VIEW_OUTPUTS_1_8, bShow);
  vSetStrips(0, TARVEX_PANEL_OUTPUTS / 2, bShow, false);
  vShowControl(m_pcOutputs1To8ViewButton, bShow);
  vSetTabs(bShow, false);
  vShowControl(m_pcLinkingButton, bShow && !bRestricted(TARVEX_VIEW_LOCK_ROUTING));
}

void CTarvexControlPanel::vShowOutputs9To16View(bool bShow) {
  vSetPageList(TARVEX_VIEW_OUTPUTS_9_16, bShow);
  vSetStrips(TARVEX_PANEL_OUTPUTS / 2, TARVEX_PANEL_OUTPUTS / 2, bShow, false);
  vShowControl(m_pcOutputs9To16ViewButton, bShow);
  vSetTabs(bShow, false);
  vShowControl(m_pcLinkingButton, bShow && !bRestricted(TARVEX_VIEW_LOCK_ROUTING));
}

void CTarvexControlPanel::vShowEQView(bool bShow) {
  const bool bEQ = !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_EQ);
  const ULONG32 a = m_ulActiveChannel;
  for (ULONG32 n = 0; n < TARVEX_PANEL_OUTPUTS; ++n) {
    vShowControl(m_pcChannelButton[n], bShow && bEQ);
    vShowControl(m_pcLinkedChannelsText[n], bShow && n == a && bEQ);
  }
  // Only the active output's EQ is ever shown.
  for (ULONG32 n = 0; n < TARVEX_PANEL_OUTPUTS; ++n) {
    // Every output is visited, not just the active one, so a change of channel hides the previous
    // set. With channel 2 active, b is true for n = 2 alone.
    const bool b = bShow && n == a;
    for (ULONG32 k = 0; k < TARVEX_PANEL_BANDS; ++k)
      vShowControls(b, m_pcBandTypeButton[n][k], m_pcBandGainText[n][k], m_pcBandFreqText[n][k], m_pcBandQText[n][k],
                    m_pcBandBypassButton[n][k]);
    vShowControls(b, m_pcPEQGraph[n], m_pcHPFTypeButton[n], m_pcLPFTypeButton[n], m_pcHPFFreqText[n],
                  m_pcLPFFreqText[n], m_pcEQGainText[n], m_pcLPFBypassButton[n], m_pcBypassAllEQButton[n],
                  m_pcForceFlatButton[n]);
  }
  vSetTabs(bShow, false);
  // This view does not go through vSetPageList, so it sets the header controls itself.
  vSetHeader(bShow);
  vShowControl(m_pcShowGlobalEQButton, bShow);
}

void CTarvexControlPanel::vShowMatrixView(bool bShow) {
  vSetPageList(TARVEX_VIEW_MATRIX, bShow);
  vSetTabs(bShow, false);
}

void CTarvexControlPanel::vShowPresetsView(bool bShow) {
  vSetPageList(TARVEX_VIEW_PRESETS, bShow);
  vSetTabs(bShow, true);
  // Storing, deleting and renaming share one lock; recall has its own, so a unit can allow recalls
  // while its presets stay protected from changes.
  vShowControls(bShow && !bRestricted(TARVEX_VIEW_LOCK_PRESET_STORE), m_pcStoreButton, m_pcDeleteButton,
                m_pcRenameButton);
  vShowControl(m_pcRecallButton, bShow && !bRestricted(TARVEX_VIEW_LOCK_PRESET_RECALL));
  // The reset button follows the files lock together with the load and save buttons.
  vShowControls(bShow && !bRestricted(TARVEX_VIEW_LOCK_FILES), m_pcSavePresetFileButton, m_pcLoadPresetFileButton,
                m_pcLoadLibraryButton, m_pcSaveLibraryButton, m_pcResetButton);
}

void CTarvexControlPanel::vShowSystemView(bool bShow) {
  vSetPageList(TARVEX_VIEW_SYSTEM, bShow);
  CTarvexDevice* d = m_pcDevice;
  // Whatever bShow: every view switch leaves the caption current.
  m_pcLockButton->m_strText = d->bIsLocked() ? "Unlock Device" : "Lock Device";
  // Needs both the view and an available update, so it can appear or vanish on a refresh of the
  // same view.
  vShowControl(m_pcUpgradeFirmwareButton, bShow && d->bFirmwareUpdateAvailable());
  // Only the first GPIO input is offered.
  for (ULONG32 k = 0; k < TARVEX_PANEL_GPIO; ++k) vShowControl(m_pcGPIOCombo[k], k == 0 && bShow);
  vSetTabs(bShow, true);
}

void CTarvexControlPanel::vShowAllOutputsView(bool bShow) {
  vSetPageList(TARVEX_VIEW_ALL_OUTPUTS, bShow);
  vSetStrips(0, TARVEX_PANEL_OUTPUTS, bShow, true);
  vSetTabs(bShow, true);
}

// --- the right-click ---

void CTarvexControlPanel::vOnRightClick(const CXPPoint& pt) {
  // Capped at the panel's array size; the device reports 0 outputs for a type it does not know,
  // which makes N / 2 zero as well.
  const ULONG32 N = std::min<ULONG32>(m_pcDevice->ulGetNumOutputChannels(), TARVEX_PANEL_OUTPUTS);
  // The family has no input channels, so half of all channels is also the first output of the
  // second strip view: 16 / 2 = 8.
  const ULONG32 ulHalf = m_pcDevice->ulGetNumChannels() / 2;
  const ULONG32 a = m_ulActiveChannel;
  // Stays negative when no output is hit or the view has no outputs to click, and then no menu
  // opens.
  LONG32 lOutput = -1;
  // One half of the outputs per strip view, no gap between strips.
  switch (m_ulActivePage) {
    case TARVEX_VIEW_OUTPUTS_1_8: lOutput = lRightClickChannel(pt, true, nullptr, 0, N / 2, 0, a, 0); break;
    case TARVEX_VIEW_OUTPUTS_9_16: lOutput = lRightClickChannel(pt, true, nullptr, 0, N / 2, ulHalf, a, 0); break;
    case TARVEX_VIEW_EQ:
      // The active channel picks the graph, so it is checked before it is used as an index.
      if (a < TARVEX_PANEL_OUTPUTS) lOutput = lRightClickChannel(pt, false, m_pcPEQGraph[a], 0, N, 0, a, 0);
      break;
    default: break;
  }
  if (lOutput >= 0) vOpenChannelMenu(static_cast<ULONG32>(lOutput), pt);
}

void CTarvexControlPanel::vShowDeviceChannelMenu(ULONG32 ulOutput, const CXPPoint& /*pt*/) {
  m_pcDevice->vShowChannelMenu(ulOutput);
}
