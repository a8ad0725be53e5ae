// Page and channel switching of the Karvo control panel: which controls are
// visible is recomputed on every switch from the page, the channel, the
// device type, the sample rate, the routing mode and the lock options.
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/FaderControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/KarvoPresetControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPAssert.h"

namespace {
// Types whose sample rate is fixed: no sample-rate button.
bool bFixedSampleRate(ULONG32 t) {
  // Linear scan over a short list that vShowSystemPage consults. Type 202 is found, so its
  // sample-rate button stays hidden whatever the lock options say. Type 201 runs off the end and
  // returns false, which leaves the decision to the lock bit.
  static const ULONG32 a[] = {202, 203, 205, 206, 207, 210, 211, 213, 214, 220,
                              221, 222, 225, 228, 230, 231, 232, 233, 242, 243};
  for (ULONG32 u : a)
    if (u == t) return true;
  return false;
}
}  // namespace

// The device is asked on every call and nothing is cached in the panel, so a changed lock option
// takes effect at the next page switch without any extra bookkeeping here.
bool bKarvoLockBitInForce(CKarvoDevice* d, ULONG32 ulBit) { return d->bLockBitApplies(ulBit); }

// The page counts as hidden only when both sides are locked. With just the input side locked it
// stays reachable, and vShowEQPage moves the active channel to the outputs.
bool bIsEQPageHidden(CKarvoDevice* d) {
  return bKarvoLockBitInForce(d, KARVO_LOCK_VIEW_INPUT_EQ) && bKarvoLockBitInForce(d, KARVO_LOCK_VIEW_OUTPUT_EQ);
}

// Same both-sides rule as for the EQ page, on the DEQ bits. The sample rate is not part of this
// answer, so callers that show the page button add the 48000 test themselves.
bool bIsDEQPageHidden(CKarvoDevice* d) {
  return bKarvoLockBitInForce(d, KARVO_LOCK_VIEW_INPUT_DEQ) && bKarvoLockBitInForce(d, KARVO_LOCK_VIEW_OUTPUT_DEQ);
}

bool CKarvoControlPanel::bLocked(ULONG32 ulBit) const { return bKarvoLockBitInForce(m_pcDevice, ulBit); }

// Switches pages in a fixed order: focus list, active page number, layout, then visibility. The
// visibility part runs the show method of each other page with false before it runs the target's
// with true.
void CKarvoControlPanel::vSetActivePage(ULONG32 ulPage) {
  // The list is built from the argument, not from m_ulActivePage, so it may run before the new
  // page number is stored.
  vBuildFocusList(ulPage);
  m_ulActivePage = ulPage;
  // A number above the last page is still recorded as active, but no control changes visibility.
  // The return also keeps such a number from indexing past the rows of aulOrder below.
  if (ulPage > KARVO_VIEW_MONITOR) return;
  // The main and monitor pages show many of the same controls, such as the mute buttons, gain
  // faders and delay texts, so the layout is run again when either is entered. m_ulActivePage
  // already holds the new page at this point.
  if (ulPage == KARVO_VIEW_MAIN || ulPage == KARVO_VIEW_MONITOR) {
    CXPRect rc(0, 0, m_cClientSize.cx, m_cClientSize.cy);
    rc.vNormalise();
    vOnSize(rc);
  }
  // Every other page hidden first, the target last, so a control on several
  // pages ends as the target's rules say.
  auto vShowPage = [this](ULONG32 p, bool b) {
    switch (p) {
      case KARVO_VIEW_MAIN: vShowMainPage(b); break;
      case KARVO_VIEW_EQ: vShowEQPage(b); break;
      case KARVO_VIEW_DEQ: vShowDEQPage(b); break;
      case KARVO_VIEW_PRESETS: vShowPresetsPage(b); break;
      case KARVO_VIEW_SYSTEM: vShowSystemPage(b); break;
      default: vShowMonitorPage(b); break;
    }
  };
  // The row is the target page and its entries are the five other pages. Row 2, for example, holds
  // 0, 3, 4, 1, 5 and leaves out 2 itself. A new page needs a row of its own, an entry in every
  // other row and a case in the switch above.
  static const ULONG32 aulOrder[KARVO_NUM_PAGES][5] = {
      {1, 2, 3, 4, 5}, {0, 3, 4, 2, 5}, {0, 3, 4, 1, 5}, {0, 1, 2, 4, 5}, {0, 1, 2, 3, 5}, {0, 1, 2, 3, 4}};
  vShowPageOverOthers(ulPage, aulOrder[ulPage], vShowPage);
}

// Rules for the header buttons, shared by all six page methods. Each method passes its own bShow,
// so the hiding passes clear the buttons and the target's pass, which runs last, decides their
// final state. At 96000 the DEQ button stays hidden even when no lock is in force, because it
// needs exactly 48000.
void CKarvoControlPanel::vSetHeaderRules(bool bShow) {
  vShowControl(m_pcLimitersViewButton, bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_LIMITERS));
  vShowControl(m_pcEQPageButton, bShow && !bIsEQPageHidden(m_pcDevice));
  vShowControl(m_pcDEQPageButton, bShow && m_pcDevice->ulGetUnitSampleRate() == 48000 && !bIsDEQPageHidden(m_pcDevice));
}

// The page list is applied first and the individual rules afterwards, so the later calls win for a
// control that has both. In the opposite order the list could bring back a control that a lock
// option has just hidden.
void CKarvoControlPanel::vShowMainPage(bool bShow) {
  vSetPageList(KARVO_VIEW_MAIN, bShow);
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  const ULONG32 m = m_pcDevice->ulGetCurrentRoutingMode();
  // The matrix and the limiter controls exclude each other through m_ulMatrixLimitersView. This
  // flag covers the matrix half and bLimiters below covers the other, so a change of view needs
  // this method to run again before it shows.
  const bool bMatrix = bShow && !bLocked(KARVO_LOCK_VIEW_MATRIX) && m_ulMatrixLimitersView == KARVO_PARAM_VIEW_ROUTING;
  for (ULONG32 i = 0; i < nIn; ++i) {
    for (ULONG32 j = 0; j < nOut; ++j) {
      // Routing mode 0 gives each crosspoint a knob and a text, and every other mode gives it a
      // button instead. The tests are exact opposites, so a crosspoint never shows both kinds.
      vShowControl(m_pcMatrixKnobs[i][j], bMatrix && m == 0);
      vShowControl(m_pcMatrixTexts[i][j], bMatrix && m == 0);
      vShowControl(m_pcMatrixButtons[i][j], bMatrix && m != 0);
    }
    vShowControl(m_pcMuteButtons[i], bShow && !bLocked(KARVO_LOCK_VIEW_INPUT_GAINS));
    vShowControl(m_pcPhaseButtons[i], bShow && !bLocked(KARVO_LOCK_VIEW_INPUT_PHASE));
    vShowControl(m_pcGainTexts[i], bShow && !bLocked(KARVO_LOCK_VIEW_INPUT_GAINS));
    vShowControl(m_pcGainFaders[i], bShow && !bLocked(KARVO_LOCK_VIEW_INPUT_GAINS));
    vShowControl(m_pcDelayTexts[i], bShow && !bLocked(KARVO_LOCK_VIEW_INPUT_DELAY));
    const bool bComp = bShow && !bLocked(KARVO_LOCK_VIEW_INPUT_COMP);
    vShowControl(m_pcCompThresholdTexts[i], bComp);
    vShowControl(m_pcCompAttackTexts[i], bComp);
    vShowControl(m_pcCompReleaseTexts[i], bComp);
    vShowControl(m_pcCompRatioTexts[i], bComp);
    vShowControl(m_pcCompKneeTexts[i], bComp);
    vShowControl(m_pcEQButtons[i], bShow && !bLocked(KARVO_LOCK_VIEW_INPUT_EQ));
  }
  const bool bLimiters = bShow && m_ulMatrixLimitersView == KARVO_PARAM_VIEW_LIMITERS && !bLocked(KARVO_LOCK_VIEW_OUTPUT_LIMITERS);
  const bool b48k = m_pcDevice->ulGetUnitSampleRate() == 48000;
  for (ULONG32 j = 0; j < nOut; ++j) {
    // Arrays that cover all channels hold the inputs first and the outputs after them, while the
    // limiter arrays are indexed by output alone. With four inputs, output 2 is channel 6 in
    // m_pcMuteButtons but stays 2 in m_pcLimiterThresholdTexts.
    const ULONG32 c = nIn + j;
    vShowControl(m_pcLimiterAutoButtons[j], bLimiters);
    vShowControl(m_pcLimiterThresholdTexts[j], bLimiters);
    vShowControl(m_pcLimiterParamTexts[j][0], bLimiters);
    vShowControl(m_pcLimiterParamTexts[j][1], bLimiters);
    // The last two limiter parameters are offered only at 48000, while the first two follow the
    // limiter view at any rate.
    vShowControl(m_pcLimiterParamTexts[j][2], bLimiters && b48k);
    vShowControl(m_pcLimiterParamTexts[j][3], bLimiters && b48k);
    vShowControl(m_pcMuteButtons[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_MUTES));
    vShowControl(m_pcPhaseButtons[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_PHASE));
    vShowControl(m_pcGainTexts[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_GAINS));
    vShowControl(m_pcGainFaders[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_GAINS));
    vShowControl(m_pcDelayTexts[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_DELAY));
    vShowControl(m_pcEQButtons[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_EQ));
  }
  vSetHeaderRules(bShow);
  vShowControl(m_pcRoutingWizardButton, bShow && !bLocked(KARVO_LOCK_ROUTING_WIZARD));
}

// Reuses controls of the main page, so the lock bits tested here have to stay the same as in
// vShowMainPage, or a locked control would reappear on this page. The limiter thresholds differ on
// purpose of the page: here they ignore m_ulMatrixLimitersView and depend on the lock bit alone.
void CKarvoControlPanel::vShowMonitorPage(bool bShow) {
  vSetPageList(KARVO_VIEW_MONITOR, bShow);
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  for (ULONG32 i = 0; i < nIn; ++i) {
    const bool bGains = bShow && !bLocked(KARVO_LOCK_VIEW_INPUT_GAINS);
    vShowControl(m_pcMuteButtons[i], bGains);
    vShowControl(m_pcGainTexts[i], bGains);
    vShowControl(m_pcGainFaders[i], bGains);
    vShowControl(m_pcPhaseButtons[i], bShow && !bLocked(KARVO_LOCK_VIEW_INPUT_PHASE));
    vShowControl(m_pcDelayTexts[i], bShow && !bLocked(KARVO_LOCK_VIEW_INPUT_DELAY));
    vShowControl(m_pcEQButtons[i], bShow && !bLocked(KARVO_LOCK_VIEW_INPUT_EQ));
  }
  for (ULONG32 j = 0; j < nOut; ++j) {
    const ULONG32 c = nIn + j;
    vShowControl(m_pcMuteButtons[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_MUTES));
    vShowControl(m_pcPhaseButtons[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_PHASE));
    vShowControl(m_pcGainTexts[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_GAINS));
    vShowControl(m_pcGainFaders[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_GAINS));
    vShowControl(m_pcDelayTexts[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_DELAY));
    vShowControl(m_pcLimiterThresholdTexts[j], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_LIMITERS));
    vShowControl(m_pcEQButtons[c], bShow && !bLocked(KARVO_LOCK_VIEW_OUTPUT_EQ));
  }
  vSetHeaderRules(bShow);
}

namespace {
// Step 1 of the EQ and DEQ pages: the channel-select buttons and linked
// texts, moving the active channel off a side that may not be viewed.
}  // namespace

// Each channel has its own set of EQ controls, and only the active channel's set is shown. The
// first loop handles the select buttons and may move the active channel, the next two show or hide
// the input and output sets, and the rest deals with the header.
void CKarvoControlPanel::vShowEQPage(bool bShow) {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  const ULONG32 nCh = nIn + nOut;
  for (ULONG32 c = 0; c < nCh; ++c) {
    const bool bView = !bLocked(c < nIn ? KARVO_LOCK_VIEW_INPUT_EQ : KARVO_LOCK_VIEW_OUTPUT_EQ);
    vShowControl(m_pcChannelSelectButtons[c], bShow && bView);
    vShowControl(m_pcLinkedChannelsTexts[c], bShow && c == m_ulActiveChannel && bView);
    if (bShow && !bView) {
      // Leaves a side that may not be viewed. With four inputs, active channel 2 and the input
      // side locked, the round for channel 0 sets the active channel to 4. The remaining input
      // rounds then change nothing, because 4 is no longer below nIn. Hiding passes skip this, so
      // they cannot move the channel.
      if (c < nIn && m_ulActiveChannel < nIn) m_ulActiveChannel = nIn;
      else if (c >= nIn && m_ulActiveChannel >= nIn) m_ulActiveChannel = 0;
    }
  }
  // Read only after the loop above, since that loop may have moved the active channel. Taken
  // earlier, it could show the bands of a side that is locked.
  const ULONG32 a = m_ulActiveChannel;
  // The fold over the comma operator calls vShowControl once for each pointer passed, which lets
  // controls of different classes share one call without casts.
  const auto vShowBand = [this](bool b, auto*... pcControls) { (vShowControl(pcControls, b), ...); };
  for (ULONG32 c = 0; c < nIn; ++c) {
    const bool b = bShow && c == a;
    for (ULONG32 k = 0; k < KARVO_PANEL_INPUT_BANDS; ++k)
      vShowBand(b, m_pcInputEQTypeButtons[c][k], m_pcInputEQGainTexts[c][k], m_pcInputEQFreqTexts[c][k],
                m_pcInputEQQTexts[c][k], m_pcInputEQBypassButtons[c][k]);
    vShowControl(m_pcPEQGraphs[c], b);
    vShowControl(m_pcInputHPFTypeButtons[c], b);
    vShowControl(m_pcInputHPFFreqTexts[c], b);
    vShowControl(m_pcInputHPFBypassButtons[c], b);
    vShowControl(m_pcInputBypassEQButtons[c], b);
    vShowControl(m_pcForceFlatButtons[c], b);
  }
  for (ULONG32 j = 0; j < nOut; ++j) {
    const ULONG32 c = nIn + j;
    const bool b = bShow && c == a;
    for (ULONG32 k = 0; k < KARVO_PANEL_OUTPUT_BANDS; ++k)
      vShowBand(b, m_pcOutputEQTypeButtons[j][k], m_pcOutputEQGainTexts[j][k], m_pcOutputEQFreqTexts[j][k],
                m_pcOutputEQQTexts[j][k], m_pcOutputEQBypassButtons[j][k]);
    vShowControl(m_pcPEQGraphs[c], b);
    vShowControl(m_pcOutputHPFTypeButtons[j], b);
    vShowControl(m_pcOutputLPFTypeButtons[j], b);
    vShowControl(m_pcOutputHPFFreqTexts[j], b);
    vShowControl(m_pcOutputLPFFreqTexts[j], b);
    vShowControl(m_pcOutputLPFBypassButtons[j], b);
    vShowControl(m_pcOutputBypassEQButtons[j], b);
    vShowControl(m_pcForceFlatButtons[c], b);
  }
  vShowControl(m_pcRoutingViewButton, bShow);
  vSetHeaderRules(bShow);
  // The elements of a braced list in a range-based for must share one type, so each pointer is
  // cast to the common base class.
  for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcPresetsPageButton), static_cast<CBaseControl*>(m_pcSystemPageButton),
                           static_cast<CBaseControl*>(m_pcMonitorPageButton), static_cast<CBaseControl*>(m_pcIdentifyButton),
                           static_cast<CBaseControl*>(m_pcLogoImage), static_cast<CBaseControl*>(m_pcDeviceNameText),
                           static_cast<CBaseControl*>(m_pcRoutingModeText), static_cast<CBaseControl*>(m_pcPresetNameText),
                           static_cast<CBaseControl*>(m_pcShowGlobalEQButton)})
    vShowControl(pc, bShow);
}

// Follows the same steps as vShowEQPage but with the DEQ lock bits. The band controls are not one
// set per channel: there are two sets, one for each side, and vSetActiveChannel binds them to the
// channel being edited.
void CKarvoControlPanel::vShowDEQPage(bool bShow) {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nCh = m_pcDevice->ulGetNumChannels();
  for (ULONG32 c = 0; c < nCh; ++c) {
    const bool bView = !bLocked(c < nIn ? KARVO_LOCK_VIEW_INPUT_DEQ : KARVO_LOCK_VIEW_OUTPUT_DEQ);
    vShowControl(m_pcChannelSelectButtons[c], bShow && bView);
    vShowControl(m_pcLinkedChannelsTexts[c], bShow && c == m_ulActiveChannel && bView);
    if (bShow && !bView) {
      if (c < nIn && m_ulActiveChannel < nIn) m_ulActiveChannel = nIn;
      else if (c >= nIn && m_ulActiveChannel >= nIn) m_ulActiveChannel = 0;
    }
  }
  const ULONG32 a = m_ulActiveChannel;
  for (ULONG32 s = 0; s < 2; ++s) {
    // Set 0 serves channels 0 to 3 and set 1 serves channel 4 and above, so exactly one set is
    // visible while the page is shown. Active channel 5, for example, shows set 1.
    const bool b = bShow && (s == 0 ? a < 4 : a > 3);
    for (ULONG32 k = 0; k < 2; ++k)
      for (CBaseControl* pc :
           {static_cast<CBaseControl*>(m_pcDEQTypeButtons[s][k]), static_cast<CBaseControl*>(m_pcDEQMaxEffectTexts[s][k]),
            static_cast<CBaseControl*>(m_pcDEQFreqTexts[s][k]), static_cast<CBaseControl*>(m_pcDEQQTexts[s][k]),
            static_cast<CBaseControl*>(m_pcDEQBypassButtons[s][k]), static_cast<CBaseControl*>(m_pcDEQThresholdTexts[s][k]),
            static_cast<CBaseControl*>(m_pcDEQAttackTexts[s][k]), static_cast<CBaseControl*>(m_pcDEQReleaseTexts[s][k]),
            static_cast<CBaseControl*>(m_pcDEQRatioTexts[s][k]), static_cast<CBaseControl*>(m_pcDEQCompGraphs[s][k]),
            static_cast<CBaseControl*>(m_pcDEQModeCombos[s][k])})
        vShowControl(pc, b);
  }
  // There is a single DEQ graph for all channels, so it follows the page alone. Which curves it
  // draws is decided in vSetActiveChannel.
  vShowControl(m_pcDEQGraph, bShow);
  vShowControl(m_pcRoutingViewButton, bShow);
  vSetHeaderRules(bShow);
  for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcPresetsPageButton), static_cast<CBaseControl*>(m_pcSystemPageButton),
                           static_cast<CBaseControl*>(m_pcMonitorPageButton), static_cast<CBaseControl*>(m_pcIdentifyButton),
                           static_cast<CBaseControl*>(m_pcLogoImage), static_cast<CBaseControl*>(m_pcDeviceNameText),
                           static_cast<CBaseControl*>(m_pcRoutingModeText), static_cast<CBaseControl*>(m_pcPresetNameText)})
    vShowControl(pc, bShow);
}

void CKarvoControlPanel::vShowPresetsPage(bool bShow) {
  vSetPageList(KARVO_VIEW_PRESETS, bShow);
  vSetHeaderRules(bShow);
  // One lock bit covers everything that alters a stored preset: store, delete and rename. Recall
  // has its own bit, so a device can allow recalling while storing is locked.
  const bool bStore = bShow && !bLocked(KARVO_LOCK_PRESET_STORE);
  vShowControl(m_pcStorePresetButton, bStore);
  vShowControl(m_pcDeletePresetButton, bStore);
  vShowControl(m_pcRenamePresetButton, bStore);
  vShowControl(m_pcRecallPresetButton, bShow && !bLocked(KARVO_LOCK_PRESET_RECALL));
  // The reset button shares the bit for opening and saving files, so locking file access also
  // removes the reset.
  const bool bFiles = bShow && !bLocked(KARVO_LOCK_OPEN_SAVE_FILES);
  vShowControl(m_pcOpenLibraryButton, bFiles);
  vShowControl(m_pcSaveLibraryButton, bFiles);
  vShowControl(m_pcOpenPresetButton, bFiles);
  vShowControl(m_pcSavePresetButton, bFiles);
  vShowControl(m_pcResetSettingsButton, bFiles);
}

void CKarvoControlPanel::vShowSystemPage(bool bShow) {
  vSetPageList(KARVO_VIEW_SYSTEM, bShow);
  CKarvoDevice* d = m_pcDevice;
  const bool bAES = bShow && !bLocked(KARVO_LOCK_EDIT_AES_CONFIG);
  // The first two combos need AES inputs and the other four need AES outputs. Type 202 has inputs
  // only, so it shows combos 0 and 1 and hides 2 to 5.
  for (ULONG32 k = 0; k < 6; ++k) vShowControl(m_pcAESInputCombos[k], bAES && (k < 2 ? d->bHasAESInputs() : d->bHasAESOutputs()));
  vShowControl(m_pcSampleRateButton,
        !bFixedSampleRate(d->ulGetDeviceType()) && bShow && !bLocked(KARVO_LOCK_SAMPLE_RATE_CHANGE));
  // The caption is brought up to date on every pass, including the hiding ones, and names the
  // action a press would take rather than the present state.
  m_pcLockButton->m_strText = d->bIsLocked() ? "Unlock Device" : "Lock Device";
  vShowControl(m_pcUpgradeFirmwareButton, bShow && d->bFirmwareUpdateAvailable());
  vSetHeaderRules(bShow);
}

// Makes a channel the one being edited. It sets no visibility, so on the EQ page, where every
// channel has its own controls, the other set appears only when the page's show method runs. On
// the DEQ page the shared controls are bound again here.
void CKarvoControlPanel::vSetActiveChannel(ULONG32 ulChannel) {
  XP_ASSERT(ulChannel < m_pcDevice->ulGetNumChannels() && "ulChannel < m_pcDevice->ulGetNumChannels()");
  if (m_ulActivePage == KARVO_VIEW_DEQ) {
    const ULONG32 id = m_pcDevice->ulGetDeviceID();
    // The old filters go first, because the loop below only adds and the graph would otherwise
    // keep the previous channel's curves beside the new ones.
    m_pcDEQGraph->vRemoveAllFilters();
    m_pcDEQGraph->vSetParamRef(CParamRef(id, ulChannel, 6, 5));
    // Both sets are bound to the same channel, and s only selects the controls while b is the
    // band. Whichever side is visible therefore edits the right channel.
    for (ULONG32 s = 0; s < 2; ++s)
      for (ULONG32 b = 0; b < 2; ++b)
        vBindDEQBand({m_pcDEQTypeButtons[s][b], m_pcDEQMaxEffectTexts[s][b], m_pcDEQFreqTexts[s][b], m_pcDEQQTexts[s][b],
                      m_pcDEQBypassButtons[s][b], m_pcDEQThresholdTexts[s][b], m_pcDEQAttackTexts[s][b],
                      m_pcDEQReleaseTexts[s][b], m_pcDEQRatioTexts[s][b], m_pcDEQModeCombos[s][b],
                      m_pcDEQCompGraphs[s][b]},
                     id, ulChannel, b);
    CKarvoProcObjs& o = m_pcDevice->m_cCurrentProcObjs;
    const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
    // The graph is handed addresses inside the device's current settings, not copies made here.
    // Output objects are numbered from zero, so with four inputs channel 6 is found at
    // m_cOutputDEQ[2].
    for (ULONG32 b = 0; b < KARVO_NUM_DEQ; ++b)
      m_pcDEQGraph->vAddFilter(ulChannel < nIn ? &o.m_cInputDEQ[ulChannel][b] : &o.m_cOutputDEQ[ulChannel - nIn][b]);
    m_pcDEQGraph->vInvalidateCurves();
  }
  // Must be stored before the focus list is built, because the EQ branch of vBuildFocusList reads
  // m_ulActiveChannel.
  m_ulActiveChannel = ulChannel;
  vBuildFocusList(m_ulActivePage);
}

// Stores the choice and nothing else. Visibility follows at the next vShowMainPage and the focus
// order at the next vBuildFocusList.
void CKarvoControlPanel::vSetMatrixLimitersActive(ULONG32 ulActivePage) {
  XP_ASSERT(((ulActivePage == KARVO_PARAM_VIEW_ROUTING) || (ulActivePage == KARVO_PARAM_VIEW_LIMITERS)) &&
            "(ulActivePage == KARVO_VIEW_MATRIX) || (ulActivePage == KARVO_VIEW_LIMITERS)");
  m_ulMatrixLimitersView = ulActivePage;
}

// Rebuilds the list from nothing in the order the controls are added. The focused control is reset
// as well, so it cannot refer to something that is no longer in the list. Pages without a branch
// here, such as presets and system, end with an empty list.
void CKarvoControlPanel::vBuildFocusList(ULONG32 ulPage) {
  m_cFocusControls.clear();
  m_pcFocusControl = nullptr;
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  const ULONG32 nCh = nIn + nOut;
  auto vAdd = [this](CBaseControl* pc) {
    if (pc) m_cFocusControls.push_back(pc);
  };
  auto vDelaysAndGains = [&]() {
    for (ULONG32 c = 0; c < nCh; ++c) vAdd(m_pcDelayTexts[c]);
    for (ULONG32 c = 0; c < nCh; ++c) vAdd(m_pcGainTexts[c]);
  };
  if (ulPage == KARVO_VIEW_MAIN) {
    for (ULONG32 i = 0; i < nIn; ++i) vAdd(m_pcCompThresholdTexts[i]);
    if (m_ulMatrixLimitersView == KARVO_PARAM_VIEW_ROUTING) {
      for (ULONG32 i = 0; i < nIn; ++i)
        for (ULONG32 j = 0; j < nOut; ++j) vAdd(m_pcMatrixTexts[i][j]);
    } else {
      for (ULONG32 j = 0; j < nOut; ++j) vAdd(m_pcLimiterThresholdTexts[j]);
    }
    vDelaysAndGains();
  } else if (ulPage == KARVO_VIEW_EQ) {
    const ULONG32 a = m_ulActiveChannel;
    if (a < nIn) {
      vAdd(m_pcInputHPFFreqTexts[a]);
      for (ULONG32 b = 0; b < KARVO_PANEL_INPUT_BANDS; ++b) {
        vAdd(m_pcInputEQGainTexts[a][b]);
        vAdd(m_pcInputEQQTexts[a][b]);
        vAdd(m_pcInputEQFreqTexts[a][b]);
      }
    } else if (a < nCh) {
      // Output controls are numbered from zero. The order runs through the HPF frequency, then
      // gain, Q and frequency of each band, and ends with the LPF frequency, which inputs do not
      // have.
      const ULONG32 j = a - nIn;
      vAdd(m_pcOutputHPFFreqTexts[j]);
      for (ULONG32 b = 0; b < KARVO_PANEL_OUTPUT_BANDS; ++b) {
        vAdd(m_pcOutputEQGainTexts[j][b]);
        vAdd(m_pcOutputEQQTexts[j][b]);
        vAdd(m_pcOutputEQFreqTexts[j][b]);
      }
      vAdd(m_pcOutputLPFFreqTexts[j]);
    }
  } else if (ulPage == KARVO_VIEW_MONITOR) {
    for (ULONG32 j = 0; j < nOut; ++j) vAdd(m_pcLimiterThresholdTexts[j]);
    vDelaysAndGains();
  }
}

// Sets the flag on the graphs of all channels, not just the active one, so the choice still holds
// after a channel change. No redraw is requested here.
void CKarvoControlPanel::vSetShowGlobalEQ(bool bShow) {
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels(); ++c) m_pcPEQGraphs[c]->m_bShowOtherGraphs = bShow;
}

// Brings everything in the panel that depends on the rate into line: the graphs, the crossover
// choices, the DEQ page button and the layout. The redraw is posted last, after all of that is in
// place.
void CKarvoControlPanel::vSetSampleRate(ULONG32 ulSampleRate) {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  for (ULONG32 c = 0; c < nIn + nOut; ++c) m_pcPEQGraphs[c]->m_ulSampleRate = ulSampleRate;
  for (ULONG32 j = 0; j < nOut; ++j) {
    // The 48 dB crossover types are offered only at 48000, so the choice has to be renewed for
    // each output whenever the rate changes.
    m_pcOutputHPFTypeButtons[j]->vShow48dBTypes(ulSampleRate == 48000);
    m_pcOutputLPFTypeButtons[j]->vShow48dBTypes(ulSampleRate == 48000);
  }
  vShowControl(m_pcDEQPageButton, ulSampleRate == 48000 && !bIsDEQPageHidden(m_pcDevice));
  CXPRect rc(0, 0, m_cClientSize.cx, m_cClientSize.cy);
  rc.vNormalise();
  vOnSize(rc);
  if (m_pcCore) m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(this));
}

// Only marks the meters, so the full redraw happens when each one is next drawn. Gain-reduction
// meters exist for outputs alone, hence the index shifted by nIn.
void CKarvoControlPanel::vInvalidateAll() {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels(); ++c) {
    m_pcMeters[c]->m_bFullRedraw = true;
    m_pcMonitorMeters[c]->m_bFullRedraw = true;
    if (c >= nIn) {
      m_pcLimiterGRMeters[c - nIn]->m_bFullRedraw = true;
      m_pcMonitorGRMeters[c - nIn]->m_bFullRedraw = true;
    }
  }
}

void CKarvoControlPanel::vRenameCurrentlySelectedPreset() {
  if (m_ulActivePage == KARVO_VIEW_PRESETS) m_pcPresetList->vRenameCurrentlySelectedPreset();
}
