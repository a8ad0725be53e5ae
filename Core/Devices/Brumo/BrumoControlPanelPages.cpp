// Page and channel switching of the Brumo control panel: which controls are
// visible is recomputed on every switch from the page, the active channel,
// the page-0 view, the routing mode and the lock options; the Tab order
// follows the page; a right click on a channel opens its menu.
#include <mutex>

#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/FaderControl.h"
#include "Core/Controls/GEQControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/DSPParams.h"
#include "Core/XPAssert.h"

// Takes the device as an argument, so that bEQPageLocked can ask about a lock without having a
// panel.
bool bBrumoRestricted(CBrumoDevice* d, ULONG32 ulBit) { return d->bLockOptionInForce(ulBit); }

// The EQ page serves inputs and outputs, so it is closed only when both are locked. With one of
// them locked the page stays reachable, and vSetChannelSelection hides the locked half of its
// channels.
bool bEQPageLocked(CBrumoDevice* d) {
  return bBrumoRestricted(d, BRUMO_VIEW_LOCK_INPUT_EQ) && bBrumoRestricted(d, BRUMO_VIEW_LOCK_OUTPUT_EQ);
}

// The page stays the same, but its visibility is worked out again, so changed locks, routing mode
// or view take effect. The sample rate goes first because it lays the panel out again.
void CBrumoControlPanel::vRefreshFromDevice() {
  vSetSampleRate(m_pcDevice->ulGetUnitSampleRate());
  vShowDevicePage(m_ulActivePage);
}

// Brings panel and device into step: it takes the view and channel from the device, switches the
// page, then writes back the channel that resulted. A page number out of range changes nothing.
void CBrumoControlPanel::vShowDevicePage(ULONG32 ulPage) {
  if (ulPage >= BRUMO_NUM_PAGES) return;
  // Any value other than the limiters one falls back to the matrix, which satisfies the assertion
  // in the setter. The view must be set before vSetActivePage, since both the Tab order and the
  // routing page read it.
  vSetMatrixLimitersActive(m_pcDevice->m_ulPanelView == BRUMO_PARAM_VIEW_LIMITERS ? BRUMO_VIEW_LIMITERS
                                                                                 : BRUMO_VIEW_MATRIX);
  const ULONG32 ulChannel = m_pcDevice->m_ulActiveChannel;
  // A channel the device does not have is ignored and the panel keeps its own. m_ulActivePage is
  // still the old page here, so this call does not bind the controls of a DEQ or GEQ page about to
  // open.
  if (ulChannel < m_pcDevice->ulGetNumChannels() && ulChannel != m_ulActiveChannel) vSetActiveChannel(ulChannel);
  vSetActivePage(ulPage);
  // vSetActivePage may have moved the active channel, and the shared controls of these two pages
  // must be bound to the final one. Opening the DEQ page with an output active, for instance,
  // first moves the selection to channel 0 and then binds channel 0 here.
  if (ulPage == BRUMO_VIEW_DEQ || ulPage == BRUMO_VIEW_GEQ) vSetActiveChannel(m_ulActiveChannel);
  // Written back last, because the page switch may have moved the selection off a channel the page
  // does not offer.
  m_pcDevice->m_ulActiveChannel = m_ulActiveChannel;
}

// Depends on the page, and on the channel just for the DEQ meters: those belong to the single set
// of DEQ controls, which shows one channel at a time. An unknown kind counts as not shown.
bool CBrumoControlPanel::bShowsMeter(ULONG32 ulKind, ULONG32 ulChannel, ULONG32 /*ulBand*/) const {
  const ULONG32 ulPage = m_ulActivePage;
  switch (ulKind) {
    case BRUMO_OBJ_LEVEL_METER:
    case BRUMO_OBJ_LIMITER_METER:
      return ulPage == BRUMO_VIEW_ROUTING || ulPage == BRUMO_VIEW_MONITOR;
    case BRUMO_OBJ_COMP_LEVEL_METER:
      return ulPage == BRUMO_VIEW_ROUTING;
    case BRUMO_OBJ_DEQ_METER:
      return ulPage == BRUMO_VIEW_DEQ && ulChannel == m_ulActiveChannel;
    default:
      return false;
  }
}

// --- the page switch ---

void CBrumoControlPanel::vSetActivePage(ULONG32 ulPage) {
  // The page is passed as an argument because m_ulActivePage still holds the old one at this
  // point.
  vRebuildFocusControls(ulPage);
  m_ulActivePage = ulPage;
  // A page number out of range leaves the Tab order empty and the visible controls as they were.
  // It must not get further, as it would index past the end of aulHidden.
  if (ulPage >= BRUMO_NUM_PAGES) return;
  // These two pages place shared controls such as faders and EQ buttons differently, and vOnSize
  // decides by m_ulActivePage, so the layout must come after the assignment above.
  if (ulPage == BRUMO_VIEW_ROUTING || ulPage == BRUMO_VIEW_MONITOR) vLayOut();
  auto vShowPage = [this](ULONG32 p, bool b) {
    switch (p) {
      case BRUMO_VIEW_ROUTING: vShowRoutingPage(b); break;
      case BRUMO_VIEW_EQ: vShowEQPage(b); break;
      case BRUMO_VIEW_DEQ: vShowDEQPage(b); break;
      case BRUMO_VIEW_GEQ: vShowGEQPage(b); break;
      case BRUMO_VIEW_PRESETS: vShowPresetsPage(b); break;
      case BRUMO_VIEW_SYSTEM: vShowSystemPage(b); break;
      default: vShowMonitorPage(b); break;
    }
  };
  // Every other page hidden first and the target last, so a control on
  // several pages ends as the target's rules say.
  static const ULONG32 aulHidden[BRUMO_NUM_PAGES][BRUMO_NUM_PAGES - 1] = {
      {1, 2, 3, 4, 5, 6}, {0, 4, 5, 2, 3, 6}, {0, 4, 5, 1, 3, 6}, {0, 4, 5, 1, 6, 2},
      {0, 1, 2, 3, 5, 6}, {0, 1, 2, 3, 4, 6}, {0, 1, 2, 3, 4, 5}};
  // Row ulPage names the six other pages; row 3, for example, holds 0, 4, 5, 1, 6 and 2. A page
  // missing from its row would leave its controls on screen.
  vShowPageOverOthers(ulPage, aulHidden[ulPage], vShowPage);
}

void CBrumoControlPanel::vRebuildFocusControls(ULONG32 ulPage) {
  // The focus pointer is reset together with the list, so that it cannot name a control that is no
  // longer in it. The order of the vAdd calls below is the Tab order.
  m_cFocusControls.clear();
  m_pcFocusControl = nullptr;
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  const ULONG32 nCh = m_pcDevice->ulGetNumChannels();
  auto vAdd = [this](CBaseControl* pc) {
    // A control that was not created is left out, so the list holds no null pointers.
    if (pc) m_cFocusControls.push_back(pc);
  };
  auto vDelaysAndGains = [&]() {
    // Two loops rather than one, so that Tab runs across the delay boxes of the strips first and
    // then across the gain boxes.
    for (ULONG32 c = 0; c < nCh; ++c) vAdd(m_pcDelayText[c]);
    for (ULONG32 c = 0; c < nCh; ++c) vAdd(m_pcGainText[c]);
  };
  const ULONG32 a = m_ulActiveChannel;
  switch (ulPage) {
    case BRUMO_VIEW_ROUTING:
      for (ULONG32 i = 0; i < nIn; ++i) vAdd(m_pcCompThresholdText[i]);
      // Matrix and limiter boxes belong to alternative views of the same page, so just the boxes
      // of the current view join the Tab order.
      if (m_ulMatrixLimitersView == BRUMO_VIEW_MATRIX) {
        // Tab goes row by row: with 2 inputs and 3 outputs, input 0 to outputs 0, 1 and 2, then
        // input 1 to the same three.
        for (ULONG32 i = 0; i < nIn; ++i)
          for (ULONG32 k = 0; k < nOut; ++k) vAdd(m_pcMatrixGainText[i][k]);
      } else {
        for (ULONG32 k = 0; k < nOut; ++k) vAdd(m_pcLimiterThresholdText[k]);
      }
      vDelaysAndGains();
      break;
    case BRUMO_VIEW_EQ:
      // Only the active channel's boxes are listed, so vSetActiveChannel has to rebuild the list
      // on each change of channel.
      if (a < nIn) {
        vAdd(m_pcInputHPFFreqText[a]);
        for (ULONG32 b = 0; b < BRUMO_PANEL_INPUT_BANDS; ++b)
          vAdd(m_pcInputEQGainText[a][b]), vAdd(m_pcInputEQQText[a][b]), vAdd(m_pcInputEQFreqText[a][b]);
      } else if (a < nCh) {
        const ULONG32 o = a - nIn;
        vAdd(m_pcOutputHPFFreqText[o]);
        for (ULONG32 b = 0; b < BRUMO_PANEL_OUTPUT_BANDS; ++b)
          vAdd(m_pcOutputEQGainText[o][b]), vAdd(m_pcOutputEQQText[o][b]), vAdd(m_pcOutputEQFreqText[o][b]);
        // The low-pass sits in the last column of the page, so it is also last in the Tab order.
        vAdd(m_pcOutputLPFFreqText[o]);
      }
      break;
    case BRUMO_VIEW_DEQ:
      // The DEQ belongs to inputs; with an output active the list stays empty.
      if (a < nIn)
        for (ULONG32 b = 0; b < BRUMO_PANEL_DEQ_BANDS; ++b)
          vAdd(m_pcDEQThresholdText[b]), vAdd(m_pcDEQMaxEffectText[b]), vAdd(m_pcDEQFreqText[b]), vAdd(m_pcDEQQText[b]);
      break;
    case BRUMO_VIEW_MONITOR:
      // Here the thresholds are listed whatever m_ulMatrixLimitersView says, because the monitor
      // page shows them in either view.
      for (ULONG32 k = 0; k < nOut; ++k) vAdd(m_pcLimiterThresholdText[k]);
      vDelaysAndGains();
      break;
    default:
      break;
  }
}

// --- the page routines ---

void CBrumoControlPanel::vSetPageButtons(bool bShow) {
  // Called by each page routine, with false while the other pages are hidden and with true for the
  // target. The tabs survive a switch only because the target's call comes last.
  vShowControl(m_pcLimitersPageButton, bShow && !bRestricted(BRUMO_VIEW_LOCK_OUTPUT_LIMITERS));
  vShowControl(m_pcEQPageButton, bShow && !bEQPageLocked(m_pcDevice));
  vShowControl(m_pcDEQPageButton, bShow && !bRestricted(BRUMO_VIEW_LOCK_INPUT_DEQ));
  vShowControl(m_pcGEQPageButton, bShow && !bRestricted(BRUMO_VIEW_LOCK_INPUT_GEQ));
}

void CBrumoControlPanel::vSetHeader(bool bShow) {
  vShowControls(bShow, m_pcRoutingPageButton, m_pcPresetsPageButton, m_pcSystemPageButton, m_pcMonitorPageButton,
           m_pcIdentifyButton, m_pcLogoImage, m_pcDeviceNameText, m_pcRoutingModeText, m_pcPresetNameText);
}

// Besides showing the buttons, this may change m_ulActiveChannel, so callers that depend on the
// active channel must read it afterwards. It moves the channel only when bShow is set; otherwise
// hiding a page would disturb the selection of the one being opened.
void CBrumoControlPanel::vSetChannelSelection(bool bShow, ULONG32 ulInputBit, bool bOutputs) {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nCh = m_pcDevice->ulGetNumChannels();
  for (ULONG32 c = 0; c < nCh; ++c) {
    if (c < nIn) {
      const bool bView = !bRestricted(ulInputBit);
      vShowControl(m_pcChannelSelectButton[c], bShow && bView);
      vShowControl(m_pcChannelTitleText[c], bShow && c == m_ulActiveChannel && bView);
      // With locked inputs an active input gives way to the first output. With 4 inputs and input
      // 2 active, the channel becomes 4 at c = 0, and the loop then shows the title of channel 4
      // when it gets there, provided outputs are offered.
      if (bShow && !bView && m_ulActiveChannel < nIn) m_ulActiveChannel = nIn;
    } else {
      // Only the EQ page offers outputs; the others move an output off.
      const bool bView = bOutputs && !bRestricted(BRUMO_VIEW_LOCK_OUTPUT_EQ);
      vShowControl(m_pcChannelSelectButton[c], bShow && bView);
      vShowControl(m_pcChannelTitleText[c], bShow && c == m_ulActiveChannel && bView);
      // Where outputs are not offered, the selection returns to input 0. This also catches a
      // selection that the input branch has just moved to nIn, so when neither group is available
      // the result is channel 0.
      if (bShow && !bView && m_ulActiveChannel >= nIn) m_ulActiveChannel = 0;
    }
  }
}

void CBrumoControlPanel::vShowRoutingPage(bool bShow) {
  vSetPageList(BRUMO_VIEW_ROUTING, bShow);
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  ULONG32 ulMode;
  {
    // The communications thread replaces the header when the unit reports it.
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    // Only the mode is copied under the lock. The code below works on the copy, so one mode
    // applies to the whole matrix even if the header is replaced meanwhile.
    ulMode = m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode;
  }
  // Lock and view must both agree. Matrix and limiters occupy the same part of the output strips,
  // and the view lets at most one of them show.
  const bool bMatrix = bShow && !bRestricted(BRUMO_VIEW_LOCK_MATRIX) && m_ulMatrixLimitersView == BRUMO_VIEW_MATRIX;
  const bool bInputGains = bShow && !bRestricted(BRUMO_VIEW_LOCK_INPUT_GAINS);
  const bool bComp = bShow && !bRestricted(BRUMO_VIEW_LOCK_INPUT_COMP);
  for (ULONG32 i = 0; i < nIn; ++i) {
    for (ULONG32 k = 0; k < nOut; ++k) {
      // Mode 0 offers a gain for each crosspoint; any other mode offers a route button in the same
      // spot. The two conditions exclude each other, so the controls never overlap.
      vShowControls(bMatrix && ulMode == 0, m_pcMatrixGainKnob[i][k], m_pcMatrixGainText[i][k]);
      vShowControl(m_pcMatrixRouteButton[i][k], bMatrix && ulMode != 0);
    }
    // For inputs the mute button goes with the gains option, whereas outputs have a separate
    // option for mutes in vSetOutputStrips.
    vShowControls(bInputGains, m_pcMuteButton[i], m_pcGainText[i], m_pcInputGainFader[i]);
    vShowControl(m_pcPhaseButton[i], bShow && !bRestricted(BRUMO_VIEW_LOCK_INPUT_PHASE));
    vShowControl(m_pcDelayText[i], bShow && !bRestricted(BRUMO_VIEW_LOCK_INPUT_DELAY));
    vShowControls(bComp, m_pcCompThresholdText[i], m_pcCompAttackText[i], m_pcCompReleaseText[i], m_pcCompRatioText[i],
             m_pcCompKneeText[i]);
    vShowControl(m_pcEQButton[i], bShow && !bRestricted(BRUMO_VIEW_LOCK_INPUT_EQ));
  }
  const bool bLimiters =
      bShow && !bRestricted(BRUMO_VIEW_LOCK_OUTPUT_LIMITERS) && m_ulMatrixLimitersView == BRUMO_VIEW_LIMITERS;
  for (ULONG32 k = 0; k < nOut; ++k) {
    vShowControls(bLimiters, m_pcLimiterAutoButton[k], m_pcLimiterThresholdText[k], m_pcLimiterAttackText[k],
             m_pcLimiterReleaseText[k], m_pcLimiterClipThresholdText[k], m_pcLimiterClipReleaseText[k]);
  }
  // Shared with the monitor page, so that a lock on the output strips acts the same way on both.
  vSetOutputStrips(bShow);
  vShowControl(m_pcRoutingWizardButton, bShow && !bRestricted(BRUMO_VIEW_LOCK_ROUTING_WIZARD));
  vSetPageButtons(bShow);
}

void CBrumoControlPanel::vShowMonitorPage(bool bShow) {
  vSetPageList(BRUMO_VIEW_MONITOR, bShow);
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  // The input gains option hides the input phase here too.
  const bool bInputGains = bShow && !bRestricted(BRUMO_VIEW_LOCK_INPUT_GAINS);
  for (ULONG32 i = 0; i < nIn; ++i) {
    vShowControls(bInputGains, m_pcMuteButton[i], m_pcGainText[i], m_pcInputGainFader[i], m_pcPhaseButton[i]);
    vShowControl(m_pcDelayText[i], bShow && !bRestricted(BRUMO_VIEW_LOCK_INPUT_DELAY));
    vShowControl(m_pcEQButton[i], bShow && !bRestricted(BRUMO_VIEW_LOCK_INPUT_EQ));
  }
  // Unlike the routing page, this one ignores the matrix or limiters view: a threshold box has its
  // own place here, above the EQ button.
  const bool bLimiters = bShow && !bRestricted(BRUMO_VIEW_LOCK_OUTPUT_LIMITERS);
  for (ULONG32 k = 0; k < nOut; ++k) vShowControl(m_pcLimiterThresholdText[k], bLimiters);
  vSetOutputStrips(bShow);
  vSetPageButtons(bShow);
}

// k counts outputs and c is the same output's channel number. Mute, phase, gain, delay and EQ
// arrays are kept per channel and take c; the output fader takes k.
void CBrumoControlPanel::vSetOutputStrips(bool bShow) {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  const bool bMutes = bShow && !bRestricted(BRUMO_VIEW_LOCK_OUTPUT_MUTES);
  const bool bPhase = bShow && !bRestricted(BRUMO_VIEW_LOCK_OUTPUT_PHASE);
  const bool bGains = bShow && !bRestricted(BRUMO_VIEW_LOCK_OUTPUT_GAINS);
  const bool bDelay = bShow && !bRestricted(BRUMO_VIEW_LOCK_OUTPUT_DELAY);
  const bool bEQ = bShow && !bRestricted(BRUMO_VIEW_LOCK_OUTPUT_EQ);
  for (ULONG32 k = 0; k < nOut; ++k) {
    const ULONG32 c = nIn + k;
    vShowControl(m_pcMuteButton[c], bMutes);
    vShowControl(m_pcPhaseButton[c], bPhase);
    vShowControls(bGains, m_pcGainText[c], m_pcOutputGainFader[k]);
    vShowControl(m_pcDelayText[c], bDelay);
    vShowControl(m_pcEQButton[c], bEQ);
  }
}

void CBrumoControlPanel::vShowEQPage(bool bShow) {
  vSetPageButtons(bShow);
  vSetHeader(bShow);
  vShowControl(m_pcShowGlobalEQButton, bShow);
  // Must run before m_ulActiveChannel is read below, since it can move the selection off a locked
  // group. Reading first would show the controls of the channel just left.
  vSetChannelSelection(bShow, BRUMO_VIEW_LOCK_INPUT_EQ, true);
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  const ULONG32 a = m_ulActiveChannel;
  // Each channel has its own controls in the same places, so those of inactive channels are
  // explicitly hidden. With 4 inputs and channel 5 active, this loop hides the input controls and
  // the next one shows output 1.
  for (ULONG32 i = 0; i < nIn; ++i) {
    const bool b = bShow && i == a;
    for (ULONG32 k = 0; k < BRUMO_PANEL_INPUT_BANDS; ++k)
      vShowControls(b, m_pcInputEQTypeButton[i][k], m_pcInputEQGainText[i][k], m_pcInputEQFreqText[i][k],
               m_pcInputEQQText[i][k], m_pcInputEQBypassButton[i][k]);
    vShowControls(b, m_pcPEQGraph[i], m_pcInputHPFTypeButton[i], m_pcInputHPFFreqText[i], m_pcInputHPFBypassButton[i],
             m_pcInputEQAllBypassButton[i], m_pcResetPEQButton[i]);
  }
  for (ULONG32 o = 0; o < nOut; ++o) {
    const ULONG32 c = nIn + o;
    const bool b = bShow && c == a;
    for (ULONG32 k = 0; k < BRUMO_PANEL_OUTPUT_BANDS; ++k)
      vShowControls(b, m_pcOutputEQTypeButton[o][k], m_pcOutputEQGainText[o][k], m_pcOutputEQFreqText[o][k],
               m_pcOutputEQQText[o][k], m_pcOutputEQBypassButton[o][k]);
    vShowControls(b, m_pcPEQGraph[c], m_pcOutputHPFTypeButton[o], m_pcOutputLPFTypeButton[o], m_pcOutputHPFFreqText[o],
             m_pcOutputLPFFreqText[o], m_pcOutputXoverBypassButton[o], m_pcOutputEQAllBypassButton[o],
             m_pcResetPEQButton[c]);
  }
}

void CBrumoControlPanel::vShowDEQPage(bool bShow) {
  vSetPageButtons(bShow);
  vSetHeader(bShow);
  // The false keeps outputs out of the selection and moves an active output to input 0. The band
  // test below needs the channel after that move.
  vSetChannelSelection(bShow, BRUMO_VIEW_LOCK_INPUT_DEQ, false);
  // The band controls have no lock test of their own.
  const bool b = bShow && m_ulActiveChannel < BRUMO_PANEL_INPUTS;
  for (ULONG32 k = 0; k < BRUMO_PANEL_DEQ_BANDS; ++k)
    vShowControls(b, m_pcDEQTypeButton[k], m_pcDEQMaxEffectText[k], m_pcDEQFreqText[k], m_pcDEQQText[k],
             m_pcDEQBypassButton[k], m_pcDEQThresholdText[k], m_pcDEQAttackText[k], m_pcDEQReleaseText[k],
             m_pcDEQRatioText[k], m_pcDEQModeCombo[k], m_pcDEQCompGraph[k]);
  // The graph appears with the page, whatever the band test gave.
  vShowControl(m_pcDEQGraph, bShow);
}

void CBrumoControlPanel::vShowGEQPage(bool bShow) {
  vSetPageList(BRUMO_VIEW_GEQ, bShow);
  vSetPageButtons(bShow);
  vSetHeader(bShow);
  // Outputs have no graphic EQ, so they are not offered and an active output gives way to input 0.
  // vShowDevicePage then binds the graph and faders to that input.
  vSetChannelSelection(bShow, BRUMO_VIEW_LOCK_INPUT_GEQ, false);
  vShowControl(m_pcGEQGraph, bShow);
}

// Three separate options rule this page: one for storing, deleting and renaming, one for
// recalling, and one for the file and library buttons.
void CBrumoControlPanel::vShowPresetsPage(bool bShow) {
  vSetPageList(BRUMO_VIEW_PRESETS, bShow);
  vSetPageButtons(bShow);
  vShowControls(bShow && !bRestricted(BRUMO_VIEW_LOCK_PRESET_STORE), m_pcPresetStoreButton, m_pcPresetDeleteButton,
           m_pcPresetRenameButton);
  vShowControl(m_pcPresetRecallButton, bShow && !bRestricted(BRUMO_VIEW_LOCK_PRESET_RECALL));
  // The reset follows the files option, not a preset one.
  vShowControls(bShow && !bRestricted(BRUMO_VIEW_LOCK_FILES), m_pcLibraryOpenButton, m_pcLibrarySaveButton,
           m_pcPresetFileOpenButton, m_pcPresetFileSaveButton, m_pcResetSettingsButton);
}

void CBrumoControlPanel::vShowSystemPage(bool bShow) {
  vSetPageList(BRUMO_VIEW_SYSTEM, bShow);
  vSetPageButtons(bShow);
  CBrumoDevice* d = m_pcDevice;
  const bool bPairs = bShow && !bRestricted(BRUMO_VIEW_LOCK_AES_CONFIG);
  // The first two pairs are inputs and the rest outputs, and each group appears only if the device
  // lets its pairs be selected.
  for (ULONG32 p = 0; p < BRUMO_PANEL_PAIRS; ++p)
    vShowControl(m_pcAESModeCombo[p], bPairs && (p < 2 ? d->bHasSelectableInputPairs() : d->bHasSelectableOutputPairs()));
  vShowControl(m_pcUpgradeFirmwareButton, bShow && d->bFirmwareUpdateAvailable());
  // Whatever bShow: every page switch leaves the caption current.
  m_pcLockButton->m_strText = d->bIsLocked() ? "Unlock Device" : "Lock Device";
}

// --- channel and view ---

void CBrumoControlPanel::vSetActiveChannel(ULONG32 ulChannel) {
  // The channel indexes the settings arrays below, so callers must check the range first, as
  // vShowDevicePage does.
  XP_ASSERT(ulChannel < m_pcDevice->ulGetNumChannels() && "ulChannel < m_pcDevice->ulGetNumChannels()");
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  // The graphs are handed addresses inside these live settings rather than copies, so the settings
  // object must stay where it is while they are bound.
  CBrumoProcObjs& s = m_pcDevice->m_cCurrentSettings;
  const bool bInput = ulChannel < m_pcDevice->ulGetNumInputChannels();
  // Rebinding applies only to the page already active. On the other pages this call just records
  // the channel and rebuilds the Tab order.
  if (m_ulActivePage == BRUMO_VIEW_GEQ) {
    // The filters of the previous channel are removed first; otherwise they would pile up with
    // each switch.
    m_pcGEQGraph->vRemoveAllFilters();
    // Outputs have no graphic EQ: the graph is left without curves rather
    // than given a null object.
    if (bInput) {
      for (ULONG32 b = 0; b < BRUMO_PANEL_GEQ_BANDS; ++b) m_pcGEQGraph->vAddFilter();
      m_pcGEQGraph->vSetGraphicEQ(&s.m_cGEQ[ulChannel]);
    }
    m_pcGEQGraph->vSetParamRef(CParamRef(id, ulChannel, BRUMO_OBJ_GEQ, 5, 0, 0));
    for (ULONG32 b = 0; b < BRUMO_PANEL_GEQ_BANDS; ++b)
      m_pcGEQFader[b]->vSetParamRef(CParamRef(id, ulChannel, BRUMO_OBJ_GEQ, 0, b, 0));
    m_pcGEQBypassButton->vSetParamRef(CParamRef(id, ulChannel, BRUMO_OBJ_GEQ, 1, 0, 0));
    // The flat command is addressed to the device as a whole, so the channel travels as an index
    // of the parameter and not in the channel position used by the references above.
    m_pcGEQFlatButton->vSetParamRef(CParamRef(id, DEVICE_LEVEL_CHANNEL, 0, BRUMO_PARAM_GEQ_FLAT, ulChannel, 0));
    m_pcGEQGraph->vInvalidateCurves();
  } else if (m_ulActivePage == BRUMO_VIEW_DEQ) {
    m_pcDEQGraph->vRemoveAllFilters();
    m_pcDEQGraph->vSetParamRef(CParamRef(id, ulChannel, BRUMO_OBJ_DEQ, 5, 0, 0));
    // Controls are bound for an output too, but the filters added below come from the input
    // settings, which have no entry for an output.
    for (ULONG32 b = 0; b < BRUMO_PANEL_DEQ_BANDS; ++b)
      vBindDEQBand({m_pcDEQTypeButton[b], m_pcDEQMaxEffectText[b], m_pcDEQFreqText[b], m_pcDEQQText[b],
                    m_pcDEQBypassButton[b], m_pcDEQThresholdText[b], m_pcDEQAttackText[b], m_pcDEQReleaseText[b],
                    m_pcDEQRatioText[b], m_pcDEQModeCombo[b], m_pcDEQCompGraph[b]},
                   id, ulChannel, b);
    if (bInput)
      for (ULONG32 b = 0; b < BRUMO_PANEL_DEQ_BANDS; ++b) m_pcDEQGraph->vAddFilter(&s.m_cInputDEQ[ulChannel][b]);
    m_pcDEQGraph->vInvalidateCurves();
  }
  // Must come before the rebuild, which picks the boxes by m_ulActiveChannel.
  m_ulActiveChannel = ulChannel;
  vRebuildFocusControls(m_ulActivePage);
}

// Only records the view. Visibility and Tab order change at the next vSetActivePage, so a caller
// has to switch or refresh the page afterwards.
void CBrumoControlPanel::vSetMatrixLimitersActive(ULONG32 ulView) {
  XP_ASSERT(((ulView == BRUMO_VIEW_MATRIX) || (ulView == BRUMO_VIEW_LIMITERS)) &&
            "(ulActivePage == BRUMO_VIEW_MATRIX) || (ulActivePage == BRUMO_VIEW_LIMITERS)");
  m_ulMatrixLimitersView = ulView;
}

void CBrumoControlPanel::vSetSampleRate(ULONG32 ulSampleRate) {
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels(); ++c) m_pcPEQGraph[c]->m_ulSampleRate = ulSampleRate;
  for (ULONG32 o = 0; o < m_pcDevice->ulGetNumOutputChannels(); ++o) {
    // The 48 dB types are offered at exactly 48000; at 96000, for example, both crossover buttons
    // are told to leave them out.
    m_pcOutputHPFTypeButton[o]->vShow48dBTypes(ulSampleRate == 48000);
    m_pcOutputLPFTypeButton[o]->vShow48dBTypes(ulSampleRate == 48000);
  }
  vLayOut();
  // The redraw is posted as a message instead of being done here, with the panel's address to
  // identify it. Without a core nothing is posted.
  if (m_pcCore) m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(this));
}

// --- right click: the channel menu ---

void CBrumoControlPanel::vOnRightClick(const CXPPoint& pt) {
  const ULONG32 a = m_ulActiveChannel;
  // The flag enables the hit test on the channel strips and the graph the one on the EQ page.
  // Other pages pass false and a null graph.
  const LONG32 lChannel = lRightClickChannel(
      pt, m_ulActivePage == BRUMO_VIEW_ROUTING || m_ulActivePage == BRUMO_VIEW_MONITOR,
      m_ulActivePage == BRUMO_VIEW_EQ ? m_pcPEQGraph[a] : nullptr, m_pcDevice->ulGetNumInputChannels(),
      m_pcDevice->ulGetNumChannels(), BRUMO_MAX_INPUTS, a);
  // A negative result means that no channel was hit, so the sign is tested before the cast to
  // unsigned.
  if (lChannel >= 0) vOpenChannelMenu(static_cast<ULONG32>(lChannel), pt);
}

// The panel just passes channel and position on; the device builds the menu.
void CBrumoControlPanel::vShowDeviceChannelMenu(ULONG32 ulChannel, const CXPPoint& pt) {
  m_pcDevice->vShowChannelMenu(ulChannel, pt);
}
