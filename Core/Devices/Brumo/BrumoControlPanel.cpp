// Construction of the Brumo control panel: every control of every page, in
// the order the base walks them for drawing and hit-testing; the shared
// pictures; the brand colours and the window title.
#include "Core/Devices/Brumo/BrumoControlPanel.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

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
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/XPAssert.h"
#include "Core/XPImage.h"

namespace {

// In the order they are loaded; the eight brand logos are ours (the maker's
// own first), one per brand group.
const char* const g_apchImageNames[BRUMO_PANEL_NUM_IMAGES] = {
    "FaderKnobBlue",      "FaderKnobRed",          "FaderKnobSmall",       "MuteButtonOn",
    "MuteButtonOff",      "PhaseButtonOn",         "PhaseButtonOff",       "RoutingButtonOn",
    "RoutingButtonOff",   "GainTextBackground",    "GainTextBackgroundInverse",
    "BrumoLogo",          "BrumoLogoTrelis",       "BrumoLogoMarvik",      "BrumoLogoSendra",
    "BrumoLogoGrelt",     "BrumoLogoVelmor",       "BrumoLogoWendel",      "BrumoLogoVardel",
    "TinyKnob",           "TrelisMixerButton",     "TrelisEQButton",       "AutoButtonOff",
    "AutoButtonOn",       "BypassButtonOff",       "BypassButtonOn",       "BypassButtonNarrowOff",
    "BypassButtonNarrowOn", "TrelisButtonOn",      "FileOpenIcon",         "FileSaveIcon",
    "WarningIcon"};

using PanelLayout::rcSize;

// Page masks hold one bit per view number. 0x7F sets bits 0 to 6, so a control that must also show
// on a view numbered 7 or higher would need a wider mask.
constexpr ULONG32 ALL_PAGES = 0x7F;
constexpr ULONG32 PG(ULONG32 p) { return 1u << p; }
constexpr ULONG32 STRIP_PAGES = PG(BRUMO_VIEW_ROUTING) | PG(BRUMO_VIEW_MONITOR);
constexpr ULONG32 SELECT_PAGES = PG(BRUMO_VIEW_EQ) | PG(BRUMO_VIEW_DEQ) | PG(BRUMO_VIEW_GEQ);

// A reference to a device-level parameter. The argument order differs from CParamRef's: o comes
// last here but lands in the object place. Callers put a channel number in e, s or o depending on
// the parameter, so check the call before adding another for the same parameter.
CParamRef cDev(ULONG32 id, ULONG32 p, ULONG32 e = 0, ULONG32 s = 0, ULONG32 o = 0) {
  return CParamRef(id, DEVICE_LEVEL_CHANNEL, o, p, e, s);
}

// The output-level ceiling of thresholds, the same on every Brumo type.
LONG32 lCeiling() { return BRUMO_MAX_OUTPUT_LEVEL; }

// The filter of a channel by its number: bands from 0, then the crossovers.
CFilterObj* pcFilter(CBrumoDevice* d, ULONG32 c, ULONG32 f) {
  // The result points into the device's live settings, not at a copy, so it is valid only as long
  // as the device. There is no range check: f must be a band the channel has or one of its
  // crossover numbers.
  CBrumoProcObjs& s = d->m_cCurrentSettings;
  if (c < BRUMO_MAX_INPUTS) return f == BRUMO_INPUT_HPF ? &s.m_cInputHPF[c] : &s.m_cInputPEQ[c][f];
  // Channels are numbered inputs first, so channel BRUMO_MAX_INPUTS is output 0.
  const ULONG32 o = c - BRUMO_MAX_INPUTS;
  if (f == BRUMO_OUTPUT_HPF) return &s.m_cOutputHPF[o];
  if (f == BRUMO_OUTPUT_LPF) return &s.m_cOutputLPF[o];
  return &s.m_cOutputPEQ[o][f];
}

}  // namespace

// The first matching brand wins, and a device that matches none gets the plain logo. A name
// returned here must also stand in g_apchImageNames, because pcLogoImage looks the picture up by
// it.
const char* CBrumoControlPanel::pchLogoName(CBrumoDevice* d) {
  if (d->bIsTrelisDevice()) return "BrumoLogoTrelis";
  if (d->bIsMarvikDevice()) return "BrumoLogoMarvik";
  if (d->bIsSendraDevice()) return "BrumoLogoSendra";
  if (d->bIsVardelDevice()) return "BrumoLogoVardel";
  if (d->bIsWendelDevice()) return "BrumoLogoWendel";
  if (d->bIsGreltDevice()) return "BrumoLogoGrelt";
  if (d->ulGetDeviceType() == 216) return "BrumoLogoVelmor";
  return "BrumoLogo";
}

CXPImage* CBrumoControlPanel::pcLogoImage() const { return pcImg(pchLogoName(m_pcDevice)); }

// Picks between two sets of style bits for the filter type buttons: true gives 0x2000 instead of
// 0x1000 on the EQ bands, 0xA000 instead of 0x3000 on high-passes, 0xC000 instead of 0x5000 on
// low-passes and 0x6000 instead of 0x5000 on the DEQ bands.
bool CBrumoControlPanel::bFirstIconSet() const {
  CBrumoDevice* d = m_pcDevice;
  return d->bIsOrvaneDevice() || d->bIsWendelDevice() || d->bIsFerrowDevice() || d->bIsSendraDevice() ||
         d->bIsVardelDevice();
}

CBrumoControlPanel::CBrumoControlPanel(CBrumoDevice* pcDevice, CCore* pcCore)
    : CFamilyPanel(pcDevice, pcCore, BRUMO_NUM_PAGES, g_apchImageNames) {
  // The panel's controls in one block of memory, freed with the panel.
  static size_t s_ulArenaBytes = 0;
  // The scope object lives to the end of the constructor body, so it spans the vCreate calls below
  // and must stay ahead of them.
  const CControlArena::CPanelScope cArenaScope(m_cControlArena, s_ulArenaBytes);
  m_ulMatrixLimitersView = BRUMO_VIEW_MATRIX;
  // Set before any control is made: the strip, EQ, DEQ and GEQ builders read the member for their
  // graph colours.
  m_ulAccentColour = ulGetAccentColour();
  vCreateHeader();
  // Strips come before EQs because vCreateEQ adds its filters to the m_pcEQButton that
  // vCreateStrip made for the same channel. Joining the two loops would keep that rule but change
  // the order in which the controls are walked.
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels(); ++c) vCreateStrip(c);
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels(); ++c) vCreateEQ(c);
  // Input and output graphs are linked as two separate groups of the same array. With 4 inputs and
  // 8 outputs the first call takes entries 0 to 3 and the second entries 4 to 11. Both need the
  // graphs that vCreateEQ has just stored.
  vLinkGlobalGraphs(m_pcPEQGraph, m_pcDevice->ulGetNumInputChannels());
  vLinkGlobalGraphs(m_pcPEQGraph + m_pcDevice->ulGetNumInputChannels(), m_pcDevice->ulGetNumOutputChannels());
  vCreateDEQPage();
  vCreateGEQPage();
  vCreateOtherPages();
  // Left to the end, when the controls of each page exist.
  vSetActivePage(BRUMO_VIEW_ROUTING);
  vRebuildFocusControls(BRUMO_VIEW_ROUTING);
}

// Deleting the controls in this body means they go while the panel's own members are still alive,
// since members and bases are destroyed after it.
CBrumoControlPanel::~CBrumoControlPanel() { vDeleteControls(); }

// Makes the page tabs, the two header lines and the page-specific header buttons through small
// lambdas that fix the shared arguments. The tabs carry ALL_PAGES so that the user can leave
// whichever page is showing.
void CBrumoControlPanel::vCreateHeader() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  // Null on other brands, which then have no picture for the lit state. The ID and Routing Wizard
  // buttons pass null on a Trelis device too.
  CXPImage* pcTrelisOn = m_pcDevice->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  auto pcButton = [&](ULONG32 p, LONG32 w, LONG32 h, CXPImage* pcOn, const char* pch, ULONG32 ulFont, ULONG32 ulPages) {
    return pcAddCaptionButton(id, p, w, h, pch, ulFont, ulColour, ulPages, pcOn);
  };
  auto pcTab = [&](ULONG32 p, const char* pch) { return pcButton(p, 50, 20, pcTrelisOn, pch, 9, ALL_PAGES); };
  auto pcLine = [&](ULONG32 p) { return pcAddHeaderLine(id, p, ALL_PAGES); };
  m_pcIdentifyButton = pcButton(BRUMO_PARAM_IDENTIFY, 50, 20, nullptr, "ID", 9, ALL_PAGES);
  m_pcEQPageButton = pcTab(BRUMO_PARAM_PAGE_EQ, "EQ");
  m_pcDEQPageButton = pcTab(BRUMO_PARAM_PAGE_DEQ, "DEQ");
  m_pcGEQPageButton = pcTab(BRUMO_PARAM_PAGE_GEQ, "GEQ");
  m_pcPresetsPageButton = pcTab(BRUMO_PARAM_PAGE_PRESETS, "Presets");
  m_pcSystemPageButton = pcTab(BRUMO_PARAM_PAGE_SYSTEM, "System");
  m_pcMonitorPageButton = pcTab(BRUMO_PARAM_PAGE_MONITOR, "Monitor");
  m_pcRoutingModeText = pcLine(BRUMO_PARAM_ROUTING_MODE_TEXT);
  m_pcPresetNameText = pcLine(BRUMO_PARAM_CURRENT_PRESET_NAME);
  m_pcRoutingPageButton = pcTab(BRUMO_PARAM_VIEW_MATRIX, "Routing");
  m_pcLimitersPageButton = pcTab(BRUMO_PARAM_VIEW_LIMITERS, "Limiters");
  m_pcRoutingWizardButton = pcButton(BRUMO_PARAM_ROUTING_WIZARD, 100, 15, nullptr, "Routing Wizard", 8, PG(BRUMO_VIEW_ROUTING));
  m_pcShowGlobalEQButton = pcButton(BRUMO_PARAM_SHOW_GLOBAL_EQ, 100, 15, pcTrelisOn, "Show Global EQ", 8, PG(BRUMO_VIEW_EQ));
}

// Makes one channel's controls for the routing and monitor pages, plus its title and select button
// for the EQ, DEQ and GEQ pages. Inputs add a compressor and a row of matrix crosspoints, outputs
// add a limiter and gain reduction meters. Arrays that cover both kinds are indexed by c,
// output-only ones by o.
void CBrumoControlPanel::vCreateStrip(ULONG32 c) {
  CBrumoDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const ULONG32 nIn = d->ulGetNumInputChannels();
  const ULONG32 nOut = d->ulGetNumOutputChannels();
  const bool bInput = c < nIn;
  // Unsigned, so for an input this wraps to a huge number; use o only where bInput is false. With
  // 4 inputs, channel 5 gives o = 1 and the caption "2", while channel 1 is an input with the
  // caption "B".
  const ULONG32 o = c - nIn;
  const ULONG32 ulColour = ulGetPanelColour();
  CXPImage* pcGainBack = pcImg("GainTextBackground");
  CXPImage* pcTrelisOn = d->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  auto cRef = [id](ULONG32 ch, ULONG32 ob, ULONG32 p, ULONG32 e = 0, ULONG32 s = 0) {
    return CParamRef(id, ch, ob, p, e, s);
  };
  auto pcText = [&](const CParamRef& r, LONG32 lMin, LONG32 lMax, ULONG32 ulPages, LONG32 w = 52,
                    ULONG32 ulStyle = 0x4A3101) {
    return pcAdd(new CTextControl(this, rcSize(w, 15), r, lMin, lMax, pcGainBack, ulStyle), ulPages);
  };

  CTextControl* pcTitle =
      pcAdd(new CTextControl(this, rcSize(250, 25), cDev(id, BRUMO_PARAM_LINKED_CHANNEL_NAMES, 0, 0, c), 0, 0, nullptr, 0x840004),
            SELECT_PAGES);
  pcTitle->m_cFont.vSetFont(pcTitle->m_cFont.strGetFace(), pcTitle->m_cFont.cGetColour(), 11.0f);
  m_pcChannelTitleText[c] = pcTitle;
  char szCaption[8];
  if (bInput) std::snprintf(szCaption, sizeof(szCaption), "%c", static_cast<char>('A' + c));
  else std::snprintf(szCaption, sizeof(szCaption), "%d", static_cast<int>(o + 1));
  m_pcChannelSelectButton[c] = pcAdd(
      pcWithCaption(new CButtonControl(this, rcSize(30, 20), cDev(id, BRUMO_PARAM_SELECT_CHANNEL, 0, 0, c), nullptr, pcTrelisOn,
                                       ulColour, 0),
                    szCaption, 10),
      SELECT_PAGES);
  // The gain text and the fader below edit the same parameter, so their ranges must stay equal.
  // The text takes its limits low first (-3000, 1500), the fader high first (1500, -3000).
  m_pcGainText[c] = pcText(cRef(c, BRUMO_OBJ_GAIN, 0), -3000, 1500, STRIP_PAGES);
  CFaderControl* pcFader =
      pcAdd(new CFaderControl(this, rcSize(lW("FaderKnobBlue"), 200), pcImg(bInput ? "FaderKnobBlue" : "FaderKnobRed"),
                              cRef(c, BRUMO_OBJ_GAIN, 0), 0, 1500, -3000),
            STRIP_PAGES);
  if (bInput) m_pcInputGainFader[c] = pcFader;
  else m_pcOutputGainFader[o] = pcFader;
  m_pcMeter[c] = pcAdd(new CMeterControl(this, rcSize(12, 200), cRef(c, BRUMO_OBJ_LEVEL_METER, 0), 0, 3000),
                       PG(BRUMO_VIEW_ROUTING), true);
  m_pcMonitorMeter[c] = pcAdd(new CMeterControl(this, rcSize(15, 200), cRef(c, BRUMO_OBJ_LEVEL_METER, 0), 2, 3000),
                              PG(BRUMO_VIEW_MONITOR), true);
  // Only outputs have a limiter to meter, so these two arrays are indexed by output number.
  if (!bInput) {
    m_pcLimiterGRMeter[o] = pcAdd(new CGRMeterControl(this, rcSize(12, 30), cRef(c, BRUMO_OBJ_LIMITER_METER, 0), 0, 1000),
                                  PG(BRUMO_VIEW_ROUTING), true);
    m_pcMonitorGRMeter[o] = pcAdd(new CGRMeterControl(this, rcSize(15, 200), cRef(c, BRUMO_OBJ_LIMITER_METER, 0), 1, 1000),
                                  PG(BRUMO_VIEW_MONITOR), true);
  }
  CTextControl* pcName = pcAdd(new CTextControl(this, rcSize(60, 15), cDev(id, BRUMO_PARAM_CHANNEL_NAME, 0, 0, c), 0, 1300000,
                                                pcImg("GainTextBackgroundInverse"), 0x4A3101),
                               STRIP_PAGES);
  // Keeps the face and colour the control came with and changes only the size.
  pcName->m_cFont.vSetFont(pcName->m_cFont.strGetFace(), pcName->m_cFont.cGetColour(), 8.0f);
  // Dark text on the light inverse background.
  pcName->m_cTextColour = CXPColour(0xFF000000u);
  m_pcChannelNameText[c] = pcName;
  // Mute is parameter 1 and phase parameter 2 of the gain object, whose parameter 0 is the gain
  // itself.
  m_pcMuteButton[c] = pcAdd(new CButtonControl(this, rcSize(52, 15), cRef(c, BRUMO_OBJ_GAIN, 1), pcImg("MuteButtonOff"),
                                               pcImg("MuteButtonOn"), 0xFF800000u, 0),
                            STRIP_PAGES);
  m_pcDelayText[c] = pcText(cRef(c, BRUMO_OBJ_DELAY, 0), 0, 1300000, STRIP_PAGES, 60);
  m_pcPhaseButton[c] = pcAdd(new CButtonControl(this, rcSize(52, 15), cRef(c, BRUMO_OBJ_GAIN, 2),
                                                pcImg("PhaseButtonOff"), pcImg("PhaseButtonOn"), 0xFFD0D000u, 0),
                             STRIP_PAGES);
  if (bInput) {
    // The compressor's threshold range hangs from the output ceiling: with a ceiling of 2000 it
    // would run from -3200 to 2000. The graph and the threshold text both use this window and must
    // be changed together.
    const LONG32 t = lCeiling();
    m_pcCompGraph[c] = pcAdd(new CCompGraphControl(this, rcSize(52, 52), cRef(c, BRUMO_OBJ_COMPRESSOR, 0), 1, t, t - 5200,
                                                   CXPColour(0xFFCCCCCCu), CXPColour(m_ulAccentColour)),
                             PG(BRUMO_VIEW_ROUTING), true);
    const ULONG32 P0 = PG(BRUMO_VIEW_ROUTING);
    // The controls are not made in the order of their parameter numbers: attack (2) and release
    // (3) come before ratio (1) and knee (4).
    m_pcCompThresholdText[c] = pcText(cRef(c, BRUMO_OBJ_COMPRESSOR, 0), t - 5200, t, P0);
    m_pcCompAttackText[c] = pcText(cRef(c, BRUMO_OBJ_COMPRESSOR, 2), 100, 100000, P0);
    m_pcCompReleaseText[c] = pcText(cRef(c, BRUMO_OBJ_COMPRESSOR, 3), 200, 720000, P0);
    m_pcCompRatioText[c] = pcText(cRef(c, BRUMO_OBJ_COMPRESSOR, 1), 1, 16, P0);
    m_pcCompKneeText[c] = pcText(cRef(c, BRUMO_OBJ_COMPRESSOR, 4), 0, 1200, P0, 52, 0x14A3101);
    // Crosspoints are made from the input side only, so each input and output pair gets its knob,
    // text and button once. The output branch adds none.
    for (ULONG32 k = 0; k < nOut; ++k) {
      // A crosspoint: the output's channel, the device's own id, the input.
      const ULONG32 ch = nIn + k;
      // With 4 inputs, input c = 1 into output k = 2 is addressed as channel 6 with 1 in the last
      // place, but stored at [1][2], input first. Knob and text share the parameter and its range
      // of -4500 to 0; the route button is parameter 1 of the same crosspoint.
      CKnobControl* pcKnob = pcAdd(
          new CKnobControl(this, rcSize(34, 34), pcImg("TinyKnob"), cRef(ch, BRUMO_OBJ_MATRIX, 0, id, c), 0, -4500, 0), P0);
      pcKnob->m_ulLineWidth = 6;
      m_pcMatrixGainKnob[c][k] = pcKnob;
      m_pcMatrixGainText[c][k] = pcText(cRef(ch, BRUMO_OBJ_MATRIX, 0, id, c), -4500, 0, P0);
      m_pcMatrixRouteButton[c][k] =
          pcAdd(new CButtonControl(this, rcSize(lW("RoutingButtonOff"), lH("RoutingButtonOff")),
                                   cRef(ch, BRUMO_OBJ_MATRIX, 1, id, c), pcImg("RoutingButtonOff"),
                                   pcImg("RoutingButtonOn"), 0, 0xC),
                P0);
    }
  } else {
    const ULONG32 P0 = PG(BRUMO_VIEW_ROUTING);
    m_pcLimiterAutoButton[o] = pcAdd(new CButtonControl(this, rcSize(52, 15), cRef(c, BRUMO_OBJ_LIMITER, 5),
                                                        pcImg("AutoButtonOff"), pcImg("AutoButtonOn"), 0, 0),
                                     P0);
    // The threshold shows on the routing and monitor pages, the other limiter controls on routing
    // only. Its lower limit is a fixed -3000, not an offset from the ceiling as for the
    // compressor.
    m_pcLimiterThresholdText[o] = pcText(cRef(c, BRUMO_OBJ_LIMITER, 0), -3000, lCeiling(), STRIP_PAGES);
    m_pcLimiterAttackText[o] = pcText(cRef(c, BRUMO_OBJ_LIMITER, 1), 100, 100000, P0);
    m_pcLimiterReleaseText[o] = pcText(cRef(c, BRUMO_OBJ_LIMITER, 2), 2, 32, P0);
    m_pcLimiterClipThresholdText[o] = pcText(cRef(c, BRUMO_OBJ_LIMITER, 3), 200, 1200, P0);
    m_pcLimiterClipReleaseText[o] = pcText(cRef(c, BRUMO_OBJ_LIMITER, 4), 2, 32, P0);
  }
  // Uses the same parameter as the header's EQ tab, with the channel in the last place to tell
  // which strip was clicked. It has no curve yet: vCreateEQ adds the filters.
  CEQButtonControl* pcEQ = pcAdd(new CEQButtonControl(this, rcSize(50, 30), cDev(id, BRUMO_PARAM_PAGE_EQ, 1, c), nullptr, nullptr,
                                                      0xFF008000u, 0x10001),
                                 STRIP_PAGES);
  pcEQ->m_cCurveColour = CXPColour(0xFFD0D0D0u);
  m_pcEQButton[c] = pcEQ;
}

// Makes one channel's EQ page: the graph, the bypass-all and Force Flat buttons, a set of controls
// per band, then the crossovers. Each filter is also handed to the graph and to the strip's small
// EQ button, so vCreateStrip must have run for this channel.
void CBrumoControlPanel::vCreateEQ(ULONG32 c) {
  CBrumoDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const bool bInput = c < d->ulGetNumInputChannels();
  const ULONG32 o = c - d->ulGetNumInputChannels();
  const ULONG32 ulColour = ulGetPanelColour();
  const bool bSetA = bFirstIconSet();
  const ULONG32 P1 = PG(BRUMO_VIEW_EQ);
  CXPImage* pcGainBack = pcImg("GainTextBackground");
  CXPImage* pcTrelisOn = d->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  // Inputs have the plain bypass lamps, output bands and the crossover the
  // narrow ones.
  const char* pchBandOff = bInput ? "BypassButtonOff" : "BypassButtonNarrowOff";
  const char* pchBandOn = bInput ? "BypassButtonOn" : "BypassButtonNarrowOn";
  // The channel and the filter object are fixed here. Bands and crossovers share the parameter
  // numbers 1 gain, 2 frequency, 3 Q, 4 type and 5 bypass, and b is either a band or a crossover
  // number.
  auto cRef = [id, c](ULONG32 p, ULONG32 b) { return CParamRef(id, c, BRUMO_OBJ_FILTER, p, b, 0); };
  auto pcText = [&](const CParamRef& r, LONG32 lMin, LONG32 lMax, ULONG32 ulStyle = 0x4A3101) {
    return pcAdd(new CTextControl(this, rcSize(70, 15), r, lMin, lMax, pcGainBack, ulStyle), P1);
  };
  auto pcBypass = [&](const CParamRef& r, const char* pchOff, const char* pchOn) {
    return pcAdd(new CButtonControl(this, rcSize(15, 15), r, pcImg(pchOff), pcImg(pchOn), 0, 0), P1);
  };
  auto pcXover = [&](ULONG32 f, ULONG32 ulStyle) {
    return pcAdd(new CXoverTypeButtonControl(this, rcSize(30, 30), cRef(4, f), nullptr, nullptr, ulColour, ulStyle), P1);
  };
  // Graph and button get the same pointer into the live settings, so both draw from one filter.
  // m_pcPEQGraph[c] must be set before the first call.
  auto vAddCurve = [&](ULONG32 f) {
    m_pcPEQGraph[c]->vAddFilter(pcFilter(d, c, f));
    m_pcEQButton[c]->vAddFilter(pcFilter(d, c, f));
  };

  CPEQControl* pcGraph = pcAdd(new CPEQControl(this, rcSize(15, 15), cRef(99, 0), 0), P1);
  vSetGraphLook(pcGraph, m_ulAccentColour, ulGetPanelAltColour());
  pcGraph->m_cPhaseColour = CXPColour(0xFF009CBEu);
  m_pcPEQGraph[c] = pcGraph;
  // The bypass-all button uses the plain lamps on outputs too, unlike the band bypasses. The
  // channel number c goes in the element place for inputs and outputs alike, though outputs are
  // stored by o.
  CButtonControl* pcAll = pcBypass(cDev(id, BRUMO_PARAM_BYPASS_ALL_EQ, c), "BypassButtonOff", "BypassButtonOn");
  if (bInput) m_pcInputEQAllBypassButton[c] = pcAll;
  else m_pcOutputEQAllBypassButton[o] = pcAll;
  m_pcResetPEQButton[c] = pcAdd(
      pcWithCaption(new CButtonControl(this, rcSize(50, 30), cDev(id, BRUMO_PARAM_RESET_PEQ, c), nullptr, pcTrelisOn, 0, 0),
                    "Force Flat", 7),
      P1);

  const ULONG32 nBands = bInput ? BRUMO_PANEL_INPUT_BANDS : BRUMO_PANEL_OUTPUT_BANDS;
  // Inputs and outputs have the same ranges for gain, frequency and Q; only the text styles of
  // output gain and frequency differ.
  for (ULONG32 b = 0; b < nBands; ++b) {
    CEQTypeButtonControl* pcType = pcAdd(
        new CEQTypeButtonControl(this, rcSize(30, 30), cRef(4, b), nullptr, nullptr, ulColour, bSetA ? 0x2000 : 0x1000), P1);
    if (bInput) {
      m_pcInputEQTypeButton[c][b] = pcType;
      m_pcInputEQGainText[c][b] = pcText(cRef(1, b), -3000, 1500);
      m_pcInputEQFreqText[c][b] = pcText(cRef(2, b), 2000, 2000000);
      m_pcInputEQQText[c][b] = pcText(cRef(3, b), 40, 12800);
      m_pcInputEQBypassButton[c][b] = pcBypass(cRef(5, b), pchBandOff, pchBandOn);
    } else {
      m_pcOutputEQTypeButton[o][b] = pcType;
      m_pcOutputEQGainText[o][b] = pcText(cRef(1, b), -3000, 1500, 0x480101);
      m_pcOutputEQFreqText[o][b] = pcText(cRef(2, b), 2000, 2000000, 0x2480101);
      m_pcOutputEQQText[o][b] = pcText(cRef(3, b), 40, 12800);
      m_pcOutputEQBypassButton[o][b] = pcBypass(cRef(5, b), pchBandOff, pchBandOn);
    }
    // Filters are added in band order, so the graph and the button hold band b at position b, with
    // the crossovers after the bands.
    vAddCurve(b);
  }
  if (bInput) {
    vAddCurve(BRUMO_INPUT_HPF);
    m_pcInputHPFTypeButton[c] = pcXover(BRUMO_INPUT_HPF, bSetA ? 0xA000 : 0x3000);
    m_pcInputHPFFreqText[c] = pcText(cRef(2, BRUMO_INPUT_HPF), 1000, 2000000);
    m_pcInputHPFBypassButton[c] = pcBypass(cRef(5, BRUMO_INPUT_HPF), pchBandOff, pchBandOn);
    // An input has a high-pass but no low-pass. The lines below index by o, which has wrapped for
    // an input, so this return must stay.
    return;
  }
  // The graph takes both crossover filters before the button does.
  m_pcPEQGraph[c]->vAddFilter(pcFilter(d, c, BRUMO_OUTPUT_HPF));
  m_pcPEQGraph[c]->vAddFilter(pcFilter(d, c, BRUMO_OUTPUT_LPF));
  m_pcEQButton[c]->vAddFilter(pcFilter(d, c, BRUMO_OUTPUT_HPF));
  m_pcEQButton[c]->vAddFilter(pcFilter(d, c, BRUMO_OUTPUT_LPF));
  m_pcOutputHPFTypeButton[o] = pcXover(BRUMO_OUTPUT_HPF, bSetA ? 0xA000 : 0x3000);
  m_pcOutputLPFTypeButton[o] = pcXover(BRUMO_OUTPUT_LPF, bSetA ? 0xC000 : 0x5000);
  // The high-pass may go down to 1000, the low-pass only to 2000; both stop at 2000000.
  m_pcOutputHPFFreqText[o] = pcText(cRef(2, BRUMO_OUTPUT_HPF), 1000, 2000000, 0x2480101);
  m_pcOutputLPFFreqText[o] = pcText(cRef(2, BRUMO_OUTPUT_LPF), 2000, 2000000, 0x2480101);
  // One crossover bypass per output, bound to the low-pass.
  m_pcOutputXoverBypassButton[o] = pcBypass(cRef(5, BRUMO_OUTPUT_LPF), pchBandOff, pchBandOn);
}

// The page has one set of controls for the whole panel, not one per channel, and their own
// references start at channel 0.
void CBrumoControlPanel::vCreateDEQPage() {
  CBrumoDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  const LONG32 t = lCeiling();
  const ULONG32 P2 = PG(BRUMO_VIEW_DEQ);
  CXPImage* pcGainBack = pcImg("GainTextBackground");
  m_pcDEQGraph = pcAdd(new CDEQControl(this, rcSize(15, 15), CParamRef(id, 0, BRUMO_OBJ_DEQ, 5, 0, 0), 0), P2, true);
  vSetGraphLook(m_pcDEQGraph, m_ulAccentColour, ulGetPanelAltColour());
  // The fields are filled by position. The u suffixes matter: a signed value chosen at run time
  // would be a narrowing conversion inside the braces and would not compile.
  const SDEQBandLook sLook{P2, ulColour, bFirstIconSet() ? 0x6000u : 0x5000u, t, m_ulAccentColour, pcGainBack,
                           pcImg("BypassButtonOff"), pcImg("BypassButtonOn")};
  // The helper fills these member arrays by position, so their order must match what it declares.
  vAddDEQBands(id, BRUMO_PANEL_DEQ_BANDS, sLook,
               {m_pcDEQTypeButton, m_pcDEQMaxEffectText, m_pcDEQFreqText, m_pcDEQQText, m_pcDEQBypassButton,
                m_pcDEQThresholdText, m_pcDEQAttackText, m_pcDEQReleaseText, m_pcDEQRatioText, m_pcDEQCompGraph,
                m_pcDEQModeCombo});
}

// Like the DEQ page, one set of controls bound to channel 0. Force Flat is a device-level command
// and carries no channel, whereas the PEQ's Force Flat names its own.
void CBrumoControlPanel::vCreateGEQPage() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const ULONG32 P3 = PG(BRUMO_VIEW_GEQ);
  CXPImage* pcTrelisOn = m_pcDevice->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  m_pcGEQGraph = pcAdd(new CGEQControl(this, rcSize(15, 15), CParamRef(id, 0, BRUMO_OBJ_GEQ, 5, 0, 0), 0), P3);
  vSetGraphLook(m_pcGEQGraph, m_ulAccentColour, ulGetPanelAltColour());
  m_pcGEQBypassButton = pcAdd(new CButtonControl(this, rcSize(15, 15), CParamRef(id, 0, BRUMO_OBJ_GEQ, 1, 0, 0),
                                                 pcImg("BypassButtonOff"), pcImg("BypassButtonOn"), 0, 0),
                              P3);
  m_pcGEQFlatButton = pcAdd(
      pcWithCaption(new CButtonControl(this, rcSize(50, 30), cDev(id, BRUMO_PARAM_GEQ_FLAT), nullptr, pcTrelisOn, 0, 0),
                    "Force Flat", 7),
      P3);
  // Each band's fader is parameter 0 with the band as element. The limits go in high first, 1200
  // then -1200, as for the gain faders.
  for (ULONG32 b = 0; b < BRUMO_PANEL_GEQ_BANDS; ++b)
    m_pcGEQFader[b] = pcAdd(new CFaderControl(this, rcSize(lW("FaderKnobSmall"), 200), pcImg("FaderKnobSmall"),
                                              CParamRef(id, 0, BRUMO_OBJ_GEQ, 0, b, 0), 1, 1200, -1200),
                            P3);
}

// Makes the logo and device name, which show on each page, then the presets page and the System
// page.
void CBrumoControlPanel::vCreateOtherPages() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  const ULONG32 P4 = PG(BRUMO_VIEW_PRESETS), P5 = PG(BRUMO_VIEW_SYSTEM);
  auto pcButton = [&](ULONG32 p, LONG32 w, LONG32 h, const char* pch, ULONG32 ulPages) {
    return pcAddCaptionButton(id, p, w, h, pch, 8, ulColour, ulPages);
  };
  m_pcLogoImage = pcAdd(new CImageControl(this, CXPRect(), CParamRef(id, 0, 0, 0, 0, 0), pcLogoImage(), 0), ALL_PAGES);
  CTextControl* pcName =
      pcAdd(new CTextControl(this, rcSize(500, 25), cDev(id, BRUMO_PARAM_DEVICE_NAME), 0, 0, nullptr, 0x440000), ALL_PAGES);
  pcName->m_cFont.vSetFont(pcName->m_cFont.strGetFace(), pcName->m_cFont.cGetColour(), 14.0f);
  m_pcDeviceNameText = pcName;
  m_pcUpgradeFirmwareButton = pcButton(BRUMO_PARAM_UPGRADE_FIRMWARE, 120, 15, "Upgrade Firmware", P5);
  // Its caption is set by the System page's routine.
  m_pcLockButton = pcButton(BRUMO_PARAM_LOCK, 120, 15, "", P5);
  // The parameter ids go in by position and the made controls come back in a struct, which is then
  // copied to the panel's members.
  const SPresetControls c = sAddPresetControls<CBrumoPresetControl>(
      {BRUMO_PARAM_STORE_PRESET, BRUMO_PARAM_RECALL_PRESET, BRUMO_PARAM_DELETE_PRESET, BRUMO_PARAM_RENAME_PRESET,
       BRUMO_PARAM_PRESET_LIST, BRUMO_PARAM_SAVE_PRESET_FILE, BRUMO_PARAM_OPEN_PRESET_FILE, BRUMO_PARAM_RESET_SETTINGS,
       BRUMO_PARAM_OPEN_LIBRARY, BRUMO_PARAM_SAVE_LIBRARY},
      BRUMO_PANEL_PRESET_ROWS, ulColour, P4);
  m_pcPresetStoreButton = c.pcStore;
  m_pcPresetRecallButton = c.pcRecall;
  m_pcPresetDeleteButton = c.pcDelete;
  m_pcPresetRenameButton = c.pcRename;
  // The cast holds because the template argument above makes the list a CBrumoPresetControl;
  // change the two together.
  m_pcPresetList = static_cast<CBrumoPresetControl*>(c.pcList);
  m_pcPresetFileSaveButton = c.pcSaveFile;
  m_pcPresetFileOpenButton = c.pcOpenFile;
  m_pcResetSettingsButton = c.pcReset;
  m_pcLibraryOpenButton = c.pcOpenLibrary;
  m_pcLibrarySaveButton = c.pcSaveLibrary;
  // Counts down, so pair 0 is added last and comes last in the walk order. The index must be
  // signed: an unsigned one would satisfy k >= 0 for ever.
  for (LONG32 k = BRUMO_PANEL_PAIRS - 1; k >= 0; --k) {
    CComboBoxControl* pc = pcAdd(
        new CComboBoxControl(this, rcSize(100, 15), cDev(id, BRUMO_PARAM_AES_MODE, static_cast<ULONG32>(k)), ulColour, 0), P5);
    pc->vAddItem("Analogue", 0);
    pc->vAddItem("AES", 1);
    m_pcAESModeCombo[k] = pc;
  }
}

// --- colours and title ---

ULONG32 CBrumoControlPanel::ulGetPanelColour() {
  // The first matching brand wins. Sendra and Vardel share one colour, and type 216 has its own
  // logo but no colour of its own here, so unless a brand test matches it gets the default at the
  // end.
  CBrumoDevice* d = m_pcDevice;
  if (d->bIsTrelisDevice()) return 0xFF811B50u;
  if (d->bIsMarvikDevice()) return 0xFF6B006Bu;
  if (d->bIsSendraDevice()) return 0xFF2B2B2Bu;
  if (d->bIsVardelDevice()) return 0xFF2B2B2Bu;
  if (d->bIsWendelDevice()) return 0xFF006D85u;
  if (d->bIsGreltDevice()) return 0xFF1160C5u;
  return 0xFF009CBEu;
}

ULONG32 CBrumoControlPanel::ulGetPanelAltColour() {
  const ULONG32 ulColour = ulGetPanelColour();
  const ULONG32 t = m_pcDevice->ulGetDeviceType();
  // The exact type is tested before the brands, so 301 gets its grey whatever its brand. Devices
  // that match neither test use their panel colour, and the two colours are then equal.
  if (t == 301) return 0xFF606060u;
  if (t == 302 || m_pcDevice->bIsGreltDevice() || m_pcDevice->bIsWendelDevice()) return 0xFF202020u;
  return ulColour;
}

// The constructor stores the result in m_ulAccentColour, so a later change of device type would
// not reach controls already made.
ULONG32 CBrumoControlPanel::ulGetAccentColour() const {
  if (m_pcDevice->bIsTrelisDevice()) return 0xFF60123Au;
  if (m_pcDevice->bIsGreltDevice()) return 0xFF063062u;
  return 0xFF006D85u;
}

CXPString CBrumoControlPanel::strGetPanelName() {
  // Null for a type that is not in the table; the title is then the device name without a prefix.
  const SBrumoType* ps = psBrumoType(m_pcDevice->ulGetDeviceType());
  return CXPString((ps ? std::string(ps->pchTitlePrefix) : std::string()) + m_pcDevice->strGetName());
}

// --- registration ---

void vRegisterBrumoControlPanel() {
  // Installs the hook that makes a panel for a Brumo device, so this must run before the hook is
  // called. The panel is returned as a raw pointer from new, and the caller takes it over.
  CBrumoDevice::sHooks().fnMakePanel = [](CBrumoDevice* pcDevice, CCore* pcCore) -> CDevicePanelBase* {
    return new CBrumoControlPanel(pcDevice, pcCore);
  };
}
