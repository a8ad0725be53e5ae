// Construction of the Corvel control panel: every control of every page, in
// the order the base walks them for drawing and hit-testing; the shared
// pictures; the brand colours and the window title.
#include "Core/Devices/Corvel/CorvelControlPanel.h"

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
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/XPAssert.h"
#include "Core/XPImage.h"

namespace {

// In the order they are loaded; the six brand logos are ours (the maker's
// own first), one per brand group.
const char* const g_apchImageNames[CORVEL_PANEL_NUM_IMAGES] = {
    "FaderKnobBlue",        "FaderKnobRed",      "FaderKnobSmall",      "MuteButtonOn",
    "MuteButtonOff",        "PhaseButtonOn",     "PhaseButtonOff",      "RoutingButtonOn",
    "RoutingButtonOff",     "GainTextBackground", "GainTextBackgroundInverse",
    "CorvelLogo",           "CorvelLogoTrelis",  "CorvelLogoMarvik",    "CorvelLogoSendra",
    "CorvelLogoGrelt",      "CorvelLogoVelmor",  "NetworkLogoVertical", "TinyKnob",
    "TrelisMixerButton",    "TrelisEQButton",    "AutoButtonOff",       "AutoButtonOn",
    "BypassButtonOff",      "BypassButtonOn",    "BypassButtonNarrowOff", "BypassButtonNarrowOn",
    "TrelisButtonOn",       "FileOpenIcon",      "FileSaveIcon",        "WarningIcon",
    "TavriButtonOn"};

using PanelLayout::rcSize;

// Turns a page number into its bit in a page mask, so that one control can be on several pages:
// PG(3) is 8, and PG(0) | PG(3) is 9. The page number must stay below 32, the width of the shifted
// value.
constexpr ULONG32 PG(ULONG32 p) { return 1u << p; }
// One bit set for each page from 0 up: with five pages it would be 32 - 1 = 31, bits 0 to 4. It
// follows the page count by itself, so a new page gets the header controls without a change here.
constexpr ULONG32 ALL_PAGES = (1u << CORVEL_PANEL_NUM_PAGES) - 1;
// The two pages that work on one chosen channel: they carry the channel buttons and the
// linked-names lines.
constexpr ULONG32 SELECT_PAGES = PG(CORVEL_VIEW_EQ) | PG(CORVEL_VIEW_DEQ);
constexpr ULONG32 P_EQ = PG(CORVEL_VIEW_EQ);
constexpr ULONG32 P_DEQ = PG(CORVEL_VIEW_DEQ);
constexpr ULONG32 P_PRESETS = PG(CORVEL_VIEW_PRESETS);
constexpr ULONG32 P_SYSTEM = PG(CORVEL_VIEW_SYSTEM);

// A device-level reference; a slot goes in the object word, an index or a
// slot of the Bypass All and Force Flat buttons in the index word.
CParamRef cDev(ULONG32 id, ULONG32 p, ULONG32 ulIndex = 0, ULONG32 ulSub = 0, ULONG32 ulObject = 0) {
  // The arguments are reordered on the way: ulObject comes last in cDev, as few references need
  // it, but goes third into CParamRef. A caller that wants slot s in the object word must
  // therefore fill the two before it, as in cDev(id, p, 0, 0, s); cDev(id, p, s) puts it in the
  // index word instead.
  return CParamRef(id, DEVICE_LEVEL_CHANNEL, ulObject, p, ulIndex, ulSub);
}

}  // namespace

// Hands out the same static table the constructor gives the base class, so the pointer stays valid
// without a panel. The table has CORVEL_PANEL_NUM_IMAGES entries and no terminator.
const char* const* CCorvelControlPanel::apchSharedImageNames() { return g_apchImageNames; }

// Only the Trelis test chooses here; every other unit shows the plain logo. The result must be one
// of the names in g_apchImageNames, since the logo control looks its picture up by it.
const char* CCorvelControlPanel::pchLogoName(CCorvelDevice* d) {
  return d->bIsTrelisDevice() ? "CorvelLogoTrelis" : "CorvelLogo";
}

// The colour of the compressor curves and the one handed to the EQ and DEQ graphs. It depends on
// the Trelis test alone, unlike ulGetPanelColour, which tells more makers apart.
ULONG32 CCorvelControlPanel::ulGetFirstColour() const {
  return m_pcDevice->bIsTrelisDevice() ? 0xFF60123Au : 0xFF006D85u;
}

// The phase curve's colour in the EQ graphs, chosen by the same test as the first colour so that
// the two stay a pair.
ULONG32 CCorvelControlPanel::ulGetSecondColour() const {
  return m_pcDevice->bIsTrelisDevice() ? 0xFF811B50u : 0xFF009CBEu;
}

// Builds the whole panel at once, for all pages; which page a control is on is only a mask given
// when it is added. The order of the calls matters twice: it is the order of drawing and
// hit-testing, and later steps use pointers that earlier ones stored.
CCorvelControlPanel::CCorvelControlPanel(CCorvelDevice* pcDevice, CCore* pcCore)
    : CFamilyPanel(pcDevice, pcCore, CORVEL_PANEL_NUM_PAGES, g_apchImageNames) {
  // The panel's controls in one block of memory, freed with the panel.
  static size_t s_ulArenaBytes = 0;
  // The scope object lives until the constructor returns, so it covers the controls made in all
  // the vCreate calls below. The byte count is static and thus shared by all Corvel panels.
  const CControlArena::CPanelScope cArenaScope(m_cControlArena, s_ulArenaBytes);
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  vCreateHeader();
  // Strips are made for every slot, also for inputs the unit lacks. They must come before the EQ
  // controls, because vCreateEQ adds its filters to the m_pcEQButton that vCreateStrip made for
  // the same slot.
  for (ULONG32 s = 0; s < CORVEL_PANEL_SLOTS; ++s) vCreateStrip(s);
  // Each side's graphs show the others of that side in the global view, as
  // soon as the side's EQ controls exist.
  for (ULONG32 s = 0; s < CORVEL_PANEL_INPUTS; ++s) vCreateEQ(s);
  // Only the inputs the unit has are linked: with four inputs these are graphs 0 to 3, and graphs
  // 4 to 7 exist but stay out of the global view.
  vLinkGlobalGraphs(m_pcPEQGraph, nIn);
  for (ULONG32 s = CORVEL_PANEL_INPUTS; s < CORVEL_PANEL_SLOTS; ++s) vCreateEQ(s);
  // The outputs' graphs follow the inputs' in the same array, so the pointer is moved past all the
  // input places, not past nIn.
  vLinkGlobalGraphs(m_pcPEQGraph + CORVEL_PANEL_INPUTS, nOut);
  vCreateDEQPage();
  vCreateMatrices();
  vCreateSystemAndPresets();
  // Comes last, when the controls of every page exist and their pointers are set.
  vSetActivePage(CORVEL_VIEW_INPUTS);
}

// The controls are deleted here, in the derived destructor's body, while this class's members and
// the base are still whole.
CCorvelControlPanel::~CCorvelControlPanel() { vDeleteControls(); }

// Makes the controls at the top of the panel, most of them on every page. The button and line
// helpers fill in the device, colour and fonts, so a new tab needs only its view number and
// caption.
void CCorvelControlPanel::vCreateHeader() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  // Null on all but Trelis units; the buttons that take it then have no picture for their lit
  // state and are left with the brand colour.
  CXPImage* pcTrelisOn = m_pcDevice->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  auto pcButton = [&](ULONG32 p, LONG32 w, LONG32 h, CXPImage* pcOn, const char* pch, ULONG32 ulFont,
                      ULONG32 ulPages) { return pcAddCaptionButton(id, p, w, h, pch, ulFont, ulColour, ulPages, pcOn); };
  // A tab's parameter is the number of the view it stands for, not a CORVEL_PARAM value. The two
  // sets of numbers share one parameter word at device level, so they must not overlap.
  auto pcTab = [&](ULONG32 p, const char* pch) { return pcButton(p, 50, 20, pcTrelisOn, pch, 9, ALL_PAGES); };
  auto pcLine = [&](ULONG32 p) { return pcAddHeaderLine(id, p, ALL_PAGES); };
  m_pcFlashIDButton = pcButton(CORVEL_PARAM_FLASH_ID, 50, 20, nullptr, "ID", 9, ALL_PAGES);
  m_pcEQPageButton = pcTab(CORVEL_VIEW_EQ, "EQ");
  m_pcDEQPageButton = pcTab(CORVEL_VIEW_DEQ, "DEQ");
  m_pcMatrixPageButton = pcTab(CORVEL_VIEW_MATRIX, "Matrix");
  m_pcNetworkPageButton = pcTab(CORVEL_VIEW_NETWORK_MATRIX, "Network");
  m_pcPresetsPageButton = pcTab(CORVEL_VIEW_PRESETS, "Presets");
  m_pcSystemPageButton = pcTab(CORVEL_VIEW_SYSTEM, "System");
  m_pcRoutingModeText = pcLine(CORVEL_PARAM_ROUTING_MODE_TEXT);
  m_pcCurrentSettingsText = pcLine(CORVEL_PARAM_CURRENT_SETTINGS_NAME);
  m_pcInputsPageButton = pcTab(CORVEL_VIEW_INPUTS, "Inputs");
  m_pcOutputsPageButton = pcTab(CORVEL_VIEW_OUTPUTS, "Outputs");
  m_pcRoutingWizardButton = pcButton(CORVEL_PARAM_ROUTING_WIZARD, 100, 15, nullptr, "Routing Wizard", 8,
                                     PG(CORVEL_VIEW_INPUTS) | PG(CORVEL_VIEW_OUTPUTS));
  m_pcShowGlobalEQButton = pcButton(CORVEL_PARAM_SHOW_GLOBAL_EQ, 100, 15, pcTrelisOn, "Show Global EQ", 8, P_EQ);
}

// Makes one channel's strip, and its channel button and linked-names line for the EQ and DEQ
// pages. Slots below CORVEL_PANEL_INPUTS are inputs and get a compressor; the rest are outputs and
// get a limiter with its meter.
void CCorvelControlPanel::vCreateStrip(ULONG32 s) {
  CCorvelDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const bool bInput = s < CORVEL_PANEL_INPUTS;
  // The output's own index, for the arrays that hold outputs only: slot 10 with eight input slots
  // gives 2. For an input the unsigned subtraction wraps to a huge number, so o may be used only
  // where bInput is false.
  const ULONG32 o = s - CORVEL_PANEL_INPUTS;
  const ULONG32 ulColour = ulGetPanelColour();
  // Strip controls are on the side's page and the all-channels page.
  const ULONG32 STRIP = PG(bInput ? CORVEL_VIEW_INPUTS : CORVEL_VIEW_OUTPUTS);
  // The all-channels page shows a shorter strip: controls added with STRIP alone, such as the
  // level meters and most dynamics values, are left out there.
  const ULONG32 STRIP_ALL = STRIP | PG(CORVEL_VIEW_ALL_CHANNELS);
  CXPImage* pcTrelisOn = d->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  // For the values that belong to a channel: the slot goes in the channel word. Names, selection
  // and the EQ button use cDev instead, with the slot in another word.
  auto cRef = [id, s](ULONG32 ob, ULONG32 p) { return CParamRef(id, s, ob, p, 0, 0); };
  auto pcText = [&](const CParamRef& r, LONG32 lMin, LONG32 lMax, ULONG32 ulPages, LONG32 w = 52,
                    ULONG32 ulStyle = 0x4A3101) {
    return pcAdd(new CTextControl(this, rcSize(w, 15), r, lMin, lMax, nullptr, ulStyle), ulPages);
  };

  m_pcLinkedNamesText[s] = pcAdd(
      new CTextControl(this, rcSize(250, 25), cDev(id, CORVEL_PARAM_LINKED_CHANNEL_NAMES, 0, 0, s), 0, 0, nullptr, 0x840004),
      SELECT_PAGES);
  char szCaption[8];
  // Both sides are numbered from 1: with eight input slots, slot 7 reads "8" and slot 8, the first
  // output, reads "1".
  std::snprintf(szCaption, sizeof(szCaption), "%d", static_cast<int>(bInput ? s + 1 : o + 1));
  m_pcChannelButton[s] = pcAdd(
      pcWithCaption(new CButtonControl(this, rcSize(30, 20), cDev(id, CORVEL_PARAM_SELECT_CHANNEL, 0, 0, s), nullptr,
                                       pcTrelisOn, ulColour, 0),
                    szCaption, 10),
      SELECT_PAGES);
  // The text and the fader below share one reference and one range, -3000 to 1500, so both show
  // and set the same gain. Change the limits in both places.
  m_pcGainText[s] = pcText(cRef(CORVEL_OBJ_GAIN, 0), -3000, 1500, STRIP_ALL);
  // Blue knobs on the inputs the unit has, red on the rest.
  const char* pchKnob = s < d->ulGetNumInputChannels() ? "FaderKnobBlue" : "FaderKnobRed";
  // The width comes from the blue knob's picture even when the red one is drawn, so all faders are
  // equally wide.
  m_pcGainFader[s] = pcAdd(new CFaderControl(this, rcSize(lW("FaderKnobBlue"), 200), pcImg(pchKnob),
                                             cRef(CORVEL_OBJ_GAIN, 0), 0, 1500, -3000),
                           STRIP_ALL);
  m_pcLevelMeter[s] = pcAdd(new CMeterControl(this, rcSize(16, 200), cRef(CORVEL_OBJ_LEVEL_METER, 0), 0, 3000), STRIP, true);
  if (!bInput)
    m_pcLimiterMeter[o] =
        pcAdd(new CGRMeterControl(this, rcSize(16, 30), cRef(CORVEL_OBJ_LIMITER_METER, 0), 0, 1000), STRIP, true);
  m_pcChannelNameText[s] =
      pcText(cDev(id, CORVEL_PARAM_CHANNEL_NAME, 0, 0, s), 0, 1300000, STRIP_ALL, 60);
  // Mute is parameter 1 of the gain object and phase, further down, is parameter 2; parameter 0 is
  // the gain itself.
  m_pcMuteButton[s] = pcAdd(new CButtonControl(this, rcSize(52, 15), cRef(CORVEL_OBJ_GAIN, 1), pcImg("MuteButtonOff"),
                                               pcImg("MuteButtonOn"), 0xFF800000u, 0),
                            STRIP_ALL);
  m_pcDelayText[s] = pcText(cRef(CORVEL_OBJ_DELAY, 0), 0, 1300000, STRIP_ALL, 60);
  m_pcPhaseButton[s] = pcAdd(new CButtonControl(this, rcSize(52, 15), cRef(CORVEL_OBJ_GAIN, 2),
                                                pcImg("PhaseButtonOff"), pcImg("PhaseButtonOn"), 0xFFD0D000u, 0),
                             STRIP_ALL);
  if (bInput) {
    // The threshold range hangs from the device's reference level: a level of 2000 would give
    // -3200 to 2000. The graph and the threshold text must use the same two limits, or the curve
    // and the number would disagree about the ends.
    const LONG32 t = d->lGetCompressorReferenceLevel();
    m_pcCompGraph[s] = pcAdd(new CCompGraphControl(this, rcSize(52, 52), cRef(CORVEL_OBJ_COMPRESSOR, 0), 1, t, t - 5200,
                                                   CXPColour(0xFFCCCCCCu), CXPColour(ulGetFirstColour())),
                             STRIP, true);
    m_pcCompThresholdText[s] = pcText(cRef(CORVEL_OBJ_COMPRESSOR, 0), t - 5200, t, STRIP);
    // The parameter numbers follow the compressor object, not the order on the strip: ratio is 1,
    // attack 2, release 3 and knee 4.
    m_pcCompAttackText[s] = pcText(cRef(CORVEL_OBJ_COMPRESSOR, 2), 100, 100000, STRIP);
    m_pcCompReleaseText[s] = pcText(cRef(CORVEL_OBJ_COMPRESSOR, 3), 200, 720000, STRIP);
    m_pcCompRatioText[s] = pcText(cRef(CORVEL_OBJ_COMPRESSOR, 1), 1, 16, STRIP);
    m_pcCompKneeText[s] = pcText(cRef(CORVEL_OBJ_COMPRESSOR, 4), 0, 1200, STRIP, 52, 0x14A3101);
  } else {
    m_pcLimiterAutoButton[o] = pcAdd(new CButtonControl(this, rcSize(52, 15), cRef(CORVEL_OBJ_LIMITER, 5),
                                                        pcImg("AutoButtonOff"), pcImg("AutoButtonOn"), 0, 0),
                                     STRIP);
    // The one limiter value that is also on the all-channels page. Its upper limit comes from the
    // device, while the lower one is fixed.
    m_pcLimiterThresholdText[o] = pcText(cRef(CORVEL_OBJ_LIMITER, 0), -3000, d->lGetLimiterReferenceLevel(), STRIP_ALL);
    m_pcLimiterAttackText[o] = pcText(cRef(CORVEL_OBJ_LIMITER, 1), 100, 100000, STRIP);
    m_pcLimiterReleaseText[o] = pcText(cRef(CORVEL_OBJ_LIMITER, 2), 2, 32, STRIP);
    m_pcLimiterClipText[o] = pcText(cRef(CORVEL_OBJ_LIMITER, 3), 200, 1200, STRIP);
    m_pcLimiterClipReleaseText[o] = pcText(cRef(CORVEL_OBJ_LIMITER, 4), 2, 32, STRIP);
  }
  // Carries the EQ view's number like the header's EQ tab, but with index 1 and the slot in the
  // last word, which tells the two apart and says which channel was meant. Its curve has no
  // filters until vCreateEQ adds them.
  CEQButtonControl* pcEQ = pcAdd(new CEQButtonControl(this, rcSize(50, 30), cDev(id, CORVEL_VIEW_EQ, 1, s),
                                                      nullptr, nullptr, 0xFF008000u, 0x10001),
                                 STRIP_ALL);
  pcEQ->m_cCurveColour = CXPColour(0xFFD0D0D0u);
  m_pcEQButton[s] = pcEQ;
}

// Makes one channel's controls on the EQ page and ties its curves to the device's filters. It runs
// for every slot, so each channel has its own full set. vCreateStrip must have run for the slot.
void CCorvelControlPanel::vCreateEQ(ULONG32 s) {
  CCorvelDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const bool bInput = s < CORVEL_PANEL_INPUTS;
  const ULONG32 o = s - CORVEL_PANEL_INPUTS;
  const ULONG32 ulColour = ulGetPanelColour();
  // The own-brand unit has the first icon set, every other type the second.
  const bool bOwnIcons = d->ulGetDeviceType() == 501;
  CXPImage* pcTrelisOn = d->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  // Inputs have the plain bypass lamps, output bands and the LPF the narrow
  // ones.
  const char* pchBandOff = bInput ? "BypassButtonOff" : "BypassButtonNarrowOff";
  const char* pchBandOn = bInput ? "BypassButtonOn" : "BypassButtonNarrowOn";
  // The index word picks the filter and p its value: 1 gain, 2 frequency, 3 Q, 4 type, 5 bypass.
  // Crossover filters use the same numbering, without gain and Q.
  auto cRef = [id, s](ULONG32 p, ULONG32 b) { return CParamRef(id, s, CORVEL_OBJ_FILTER, p, b, 0); };
  auto pcText = [&](const CParamRef& r, LONG32 lMin, LONG32 lMax, ULONG32 ulStyle = 0x4A3101) {
    return pcAdd(new CTextControl(this, rcSize(70, 15), r, lMin, lMax, nullptr, ulStyle), P_EQ);
  };
  auto pcBypass = [&](const CParamRef& r, const char* pchOff, const char* pchOn) {
    return pcAdd(new CButtonControl(this, rcSize(15, 15), r, pcImg(pchOff), pcImg(pchOn), 0, 0), P_EQ);
  };
  auto pcXover = [&](ULONG32 f, ULONG32 ulStyle) {
    return pcAdd(new CXoverTypeButtonControl(this, rcSize(30, 30), cRef(4, f), nullptr, nullptr, ulColour, ulStyle), P_EQ);
  };

  // Parameter 99 lies outside the filter values 1 to 5, so the graph's reference equals that of no
  // text or button here.
  CPEQControl* pcGraph = pcAdd(new CPEQControl(this, rcSize(15, 15), cRef(99, 0), 0), P_EQ);
  vSetGraphLook(pcGraph, ulGetFirstColour(), ulGetPanelAltColour());
  pcGraph->m_cPhaseColour = CXPColour(ulGetSecondColour());
  m_pcPEQGraph[s] = pcGraph;
  // The reference counts slots across both sides, but the pointer is stored per side: with eight
  // input slots the first output has index 8 in the reference and place 0 in its array.
  CButtonControl* pcAll = pcBypass(cDev(id, CORVEL_PARAM_BYPASS_ALL_EQ, s), "BypassButtonOff", "BypassButtonOn");
  if (bInput) m_pcInputBypassAllButton[s] = pcAll;
  else m_pcOutputBypassAllButton[o] = pcAll;
  m_pcResetPEQButton[s] = pcAdd(
      pcWithCaption(new CButtonControl(this, rcSize(50, 30), cDev(id, CORVEL_PARAM_RESET_PEQ, s), nullptr, pcTrelisOn, 0, 0),
                    "Force Flat", 7),
      P_EQ);

  const ULONG32 nBands = bInput ? CORVEL_PANEL_INPUT_BANDS : CORVEL_PANEL_OUTPUT_BANDS;
  for (ULONG32 b = 0; b < nBands; ++b) {
    CEQTypeButtonControl* pcType = pcAdd(
        new CEQTypeButtonControl(this, rcSize(30, 30), cRef(4, b), nullptr, nullptr, ulColour, bOwnIcons ? 0x2000 : 0x1000),
        P_EQ);
    if (bInput) {
      m_pcInputPEQTypeButton[s][b] = pcType;
      m_pcInputPEQGainText[s][b] = pcText(cRef(1, b), -3000, 1500);
      m_pcInputPEQFreqText[s][b] = pcText(cRef(2, b), 2000, 2000000);
      m_pcInputPEQQText[s][b] = pcText(cRef(3, b), 40, 12800);
      m_pcInputPEQBypassButton[s][b] = pcBypass(cRef(5, b), pchBandOff, pchBandOn);
    } else {
      m_pcOutputPEQTypeButton[o][b] = pcType;
      m_pcOutputPEQGainText[o][b] = pcText(cRef(1, b), -3000, 1500, 0x4A0101);
      m_pcOutputPEQFreqText[o][b] = pcText(cRef(2, b), 2000, 2000000, 0x24A0101);
      m_pcOutputPEQQText[o][b] = pcText(cRef(3, b), 40, 12800);
      m_pcOutputPEQBypassButton[o][b] = pcBypass(cRef(5, b), pchBandOff, pchBandOn);
    }
  }
  if (bInput) {
    // The crossovers are further filters of the same channel, reached by their own index. Their
    // frequency may go down to 1000, where the bands stop at 2000.
    m_pcInputHPFTypeButton[s] = pcXover(CORVEL_INPUT_HPF, bOwnIcons ? 0xA000 : 0x3000);
    m_pcInputHPFFreqText[s] = pcText(cRef(2, CORVEL_INPUT_HPF), 1000, 2000000);
    m_pcInputHPFBypassButton[s] = pcBypass(cRef(5, CORVEL_INPUT_HPF), "BypassButtonOff", "BypassButtonOn");
  } else {
    m_pcOutputHPFTypeButton[o] = pcXover(CORVEL_OUTPUT_HPF, bOwnIcons ? 0xA000 : 0x3000);
    m_pcOutputLPFTypeButton[o] = pcXover(CORVEL_OUTPUT_LPF, bOwnIcons ? 0xC000 : 0x5000);
    m_pcOutputHPFFreqText[o] = pcText(cRef(2, CORVEL_OUTPUT_HPF), 1000, 2000000, 0x24A0101);
    m_pcOutputLPFFreqText[o] = pcText(cRef(2, CORVEL_OUTPUT_LPF), 1000, 2000000, 0x24A0101);
    m_pcOutputLPFBypassButton[o] = pcBypass(cRef(5, CORVEL_OUTPUT_LPF), "BypassButtonNarrowOff", "BypassButtonNarrowOn");
  }
  // The small and the large curve: the bands, then the crossover filters.
  const ULONG32 nFilters = bInput ? CORVEL_INPUT_HPF + 1 : CORVEL_OUTPUT_LPF + 1;
  for (ULONG32 f = 0; f < nFilters; ++f) {
    // Both curves get the same filter object of the device, not one each. The device is asked for
    // every slot, including inputs the unit lacks.
    CFilterObj* pc = d->poGetPEQ(s, f);
    m_pcEQButton[s]->vAddFilter(pc);
    m_pcPEQGraph[s]->vAddFilter(pc);
  }
}

// Unlike the EQ page, this page has a single set of controls, not one per channel; the graph's
// reference starts out on channel 0.
void CCorvelControlPanel::vCreateDEQPage() {
  CCorvelDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  const LONG32 t = d->lGetDEQReferenceLevel();
  m_pcDEQGraph = pcAdd(new CDEQControl(this, rcSize(15, 15), CParamRef(id, 0, CORVEL_OBJ_DEQ, 5, 0, 0), 0), P_DEQ, true);
  vSetGraphLook(m_pcDEQGraph, ulGetFirstColour(), ulGetPanelAltColour());
  // The value boxes have no background picture.
  const SDEQBandLook sLook{P_DEQ, ulColour, d->ulGetDeviceType() == 501 ? 0x6000u : 0x5000u, t, ulGetFirstColour(),
                           nullptr, pcImg("BypassButtonOff"), pcImg("BypassButtonOn")};
  // The arrays are matched by position, and several hold the same kind of control, so two swapped
  // entries could compile and still put values in the wrong boxes.
  vAddDEQBands(id, CORVEL_PANEL_DEQ_BANDS, sLook,
               {m_pcDEQTypeButton, m_pcDEQRangeText, m_pcDEQFreqText, m_pcDEQQText, m_pcDEQBypassButton,
                m_pcDEQThresholdText, m_pcDEQAttackText, m_pcDEQReleaseText, m_pcDEQRatioText, m_pcDEQCompGraph,
                m_pcDEQModeCombo});
}

// Makes a knob and a text for each crosspoint of the local and the network matrix, each matrix on
// its own page.
void CCorvelControlPanel::vCreateMatrices() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  // A crosspoint: the output's channel, the device's own id, the input.
  auto vCrosspoint = [&](ULONG32 ulObject, ULONG32 i, ULONG32 k, ULONG32 ulPage, CKnobControl*& pcKnob,
                         CTextControl*& pcText) {
    // Input 2 to output 3, with eight input slots, gives channel 8 + 3 = 11, the device's id in
    // the index word and 2 in the last word. The local and network matrices differ only in the
    // object.
    const CParamRef r(id, CORVEL_PANEL_INPUTS + k, ulObject, 0, id, i);
    // Knob and text share the reference and the range -4500 to 0, so they are two views of one
    // crosspoint.
    pcKnob = pcAdd(new CKnobControl(this, rcSize(34, 34), nullptr, r, 0, -4500, 0), PG(ulPage));
    pcKnob->m_ulLineWidth = 6;
    pcKnob->m_cArcColour = CXPColour(0xFF009CBEu);
    pcText = pcAdd(new CTextControl(this, rcSize(52, 15), r, -4500, 0, nullptr, 0x4A3101), PG(ulPage));
  };
  // Only the unit's inputs have a local matrix row; the network matrix
  // always has eight.
  for (ULONG32 i = 0; i < m_pcDevice->ulGetNumInputChannels() && i < CORVEL_PANEL_INPUTS; ++i)
    for (ULONG32 k = 0; k < CORVEL_PANEL_OUTPUTS; ++k)
      vCrosspoint(CORVEL_OBJ_LOCAL_MATRIX, i, k, CORVEL_VIEW_MATRIX, m_pcMatrixKnob[i][k], m_pcMatrixText[i][k]);
  // Not bounded by the unit's input count as the loop above is. On a four-input unit that loop
  // assigns nothing to rows 4 to 7 of the local arrays, so code walking both matrices needs a
  // separate bound for each.
  for (ULONG32 i = 0; i < CORVEL_PANEL_INPUTS; ++i)
    for (ULONG32 k = 0; k < CORVEL_PANEL_OUTPUTS; ++k)
      vCrosspoint(CORVEL_OBJ_NETWORK_MATRIX, i, k, CORVEL_VIEW_NETWORK_MATRIX, m_pcNetworkMatrixKnob[i][k],
                  m_pcNetworkMatrixText[i][k]);
}

// Makes the logo and device name, which are on every page, then the System page's buttons and
// option boxes, then the preset controls.
void CCorvelControlPanel::vCreateSystemAndPresets() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  auto pcButton = [&](ULONG32 p, LONG32 w, LONG32 h, const char* pch, ULONG32 ulPages) {
    return pcAddCaptionButton(id, p, w, h, pch, 8, ulColour, ulPages);
  };
  // A quarter of the Trelis logo's size, whichever logo it shows.
  m_pcLogoControl = pcAdd(new CImageControl(this, rcSize(lW("CorvelLogoTrelis") / 4, lH("CorvelLogoTrelis") / 4),
                                            CParamRef(id, 0, 0, 0, 0, 0), pcImg(pchLogoName(m_pcDevice)), 0),
                          ALL_PAGES);
  m_pcDeviceNameText =
      pcAdd(new CTextControl(this, rcSize(500, 25), cDev(id, CORVEL_PARAM_DEVICE_NAME), 0, 0, nullptr, 0x440000), ALL_PAGES);
  m_pcUpgradeFirmwareButton = pcButton(CORVEL_PARAM_UPGRADE_FIRMWARE, 120, 15, "Upgrade Firmware", P_SYSTEM);
  // Its caption is set each time the System page is shown.
  m_pcLockButton = pcButton(CORVEL_PARAM_LOCK, 120, 15, "", P_SYSTEM);
  // Each box has the same three choices; its number n goes in the index word, which alone tells
  // the boxes apart.
  for (ULONG32 n = 0; n < CORVEL_PANEL_GPIO; ++n) {
    CComboBoxControl* pc =
        pcAdd(new CComboBoxControl(this, rcSize(150, 15), cDev(id, CORVEL_PARAM_DEVICE_OPTION, n), ulColour, 0), P_SYSTEM);
    pc->vAddItem("Disabled", 0);
    pc->vAddItem("Fire Alarm Mute Closed", 1);
    pc->vAddItem("Fire Alarm Mute Open", 2);
    m_pcGPIOCombo[n] = pc;
  }
  // The shared helper makes the buttons and the list from these parameter numbers, which it takes
  // by position; the struct it returns is then copied into the panel's own members.
  const SPresetControls c = sAddPresetControls<CBrumoPresetControl>(
      {CORVEL_PARAM_STORE_PRESET, CORVEL_PARAM_RECALL_PRESET, CORVEL_PARAM_DELETE_PRESET, CORVEL_PARAM_RENAME_PRESET,
       CORVEL_PARAM_PRESET_LIST, CORVEL_PARAM_SAVE_PRESET_FILE, CORVEL_PARAM_OPEN_PRESET_FILE, CORVEL_PARAM_RESET_SETTINGS,
       CORVEL_PARAM_OPEN_LIBRARY_FILE, CORVEL_PARAM_SAVE_LIBRARY_FILE},
      CORVEL_PANEL_PRESET_ROWS, ulColour, P_PRESETS);
  m_pcStorePresetButton = c.pcStore;
  m_pcRecallPresetButton = c.pcRecall;
  m_pcDeletePresetButton = c.pcDelete;
  m_pcRenamePresetButton = c.pcRename;
  // The struct holds the list under a more general type. The cast is right only because the
  // template argument above names CBrumoPresetControl; change the two together.
  m_pcPresetList = static_cast<CBrumoPresetControl*>(c.pcList);
  m_pcSavePresetButton = c.pcSaveFile;
  m_pcOpenPresetButton = c.pcOpenFile;
  m_pcResetSettingsButton = c.pcReset;
  m_pcOpenLibraryButton = c.pcOpenLibrary;
  m_pcSaveLibraryButton = c.pcSaveLibrary;
}

// --- colours and title ---

ULONG32 CCorvelControlPanel::ulGetPanelColour() {
  // Works during construction too, as it needs nothing but m_pcDevice. The vCreate methods read it
  // once each, so the controls keep the colour the device had when the panel was built.
  CCorvelDevice* d = m_pcDevice;
  return ulMakerPanelColour(d->bIsTrelisDevice(), d->bIsMarvikDevice(), d->bIsSendraDevice());
}

ULONG32 CCorvelControlPanel::ulGetPanelAltColour() {
  // Type 501 gets a fixed dark shade in its graphs; for every other type this equals the panel
  // colour.
  const ULONG32 ulColour = ulGetPanelColour();
  return m_pcDevice->ulGetDeviceType() == 501 ? 0xFF202020u : ulColour;
}

CXPString CCorvelControlPanel::strGetPanelName() {
  // Only type 501 has a prefix; other units show the device's name alone. The title is put
  // together at each call, so it uses the name the device has at that moment.
  const std::string strPrefix = m_pcDevice->ulGetDeviceType() == 501 ? "Morvane 8x8 Matrix - " : "";
  return CXPString(strPrefix + m_pcDevice->strGetName());
}

// --- registration ---

void vRegisterCorvelControlPanel() {
  // Lets the device model create its panel through a hook, without knowing this class. It must be
  // set before the first panel is asked for. The panel is made with new and returned as a bare
  // pointer, so the caller takes it over.
  CCorvelDevice::sHooks().fnMakePanel = [](CCorvelDevice* pcDevice, CCore* pcCore) -> CDevicePanelBase* {
    return new CCorvelControlPanel(pcDevice, pcCore);
  };
}
