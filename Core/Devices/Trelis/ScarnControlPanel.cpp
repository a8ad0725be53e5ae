// Construction of the Scarn control panel: every control of the three views,
// in the order the base walks them for drawing and hit-testing; the shared
// pictures; the brand colours.
#include "Core/Devices/Trelis/ScarnControlPanel.h"

#include <iterator>
#include <string>
#include <vector>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/ControlArena.h"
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
#include "Core/Controls/ScarnPresetControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPAssert.h"
#include "Core/XPImage.h"

namespace {

// In the order they are loaded; the six brand logos are ours (the maker's
// own first), one per brand group.
const char* const g_apchImageNames[SCARN_PANEL_NUM_IMAGES] = {
    "FaderKnobBlue",   "FaderKnobRed",      "MuteButtonOn",      "MuteButtonOff",   "PhaseButtonOn",
    "PhaseButtonOff",  "GainTextBackground", "GainTextBackgroundInverse",
    "ScarnLogo",       "ScarnLogoTrelis",   "ScarnLogoSendra",   "ScarnLogoMarvik", "ScarnLogoVelmor",
    "ScarnLogoFerrow", "TinyKnob",          "TrelisMixerButton", "TrelisEQButton",  "AutoButtonOff",
    "AutoButtonOn",    "BypassButtonOff",   "BypassButtonOn",    "TrelisButtonOn",  "FileOpenIcon",
    "FileSaveIcon",    "WarningIcon"};

using PanelLayout::rcSize;

// One bit per view, shifted by the view's number: the mixer is 1, EQ 2 and DEQ 4, so ALL is 7. A
// control's mask may combine bits, as the channel buttons do with EQ | DEQ (6).
constexpr ULONG32 MX = 1u << SCARN_VIEW_MIXER;
constexpr ULONG32 EQ = 1u << SCARN_VIEW_EQ;
constexpr ULONG32 DEQ = 1u << SCARN_VIEW_DEQ;
constexpr ULONG32 ALL = MX | EQ | DEQ;

// A device-level reference; a channel or name slot goes in the object word.
CParamRef cDev(ULONG32 id, ULONG32 p, ULONG32 ulIndex = 0, ULONG32 ulSub = 0, ULONG32 ulObject = 0) {
  // The helper's arguments are not in CParamRef's order: the object word comes third there but
  // last here, because few device-level references need it. Pass a channel or name slot as the
  // fifth argument, with explicit zeros for index and sub.
  return CParamRef(id, DEVICE_LEVEL_CHANNEL, ulObject, p, ulIndex, ulSub);
}

// The brands with the second icon set on their type and crossover buttons.
bool bSecondIcons(CScarnDevice* d) { return d->bIsOrvaneDevice() || d->bIsFerrowDevice() || d->bIsSendraDevice(); }

}  // namespace

// The array's length is fixed at SCARN_PANEL_NUM_IMAGES (25). A name added without raising that
// constant does not compile, but raising the constant without adding a name leaves a null pointer
// at the end of the table.
const char* const* CScarnControlPanel::apchSharedImageNames() { return g_apchImageNames; }

// The first match wins, and the brand tests come before the one test by type code. Each name
// returned here must also stand in g_apchImageNames, because vCreateTail looks the picture up by
// it.
const char* CScarnControlPanel::pchLogoName(CScarnDevice* d) {
  if (d->bIsTrelisDevice()) return "ScarnLogoTrelis";
  if (d->bIsMarvikDevice()) return "ScarnLogoMarvik";
  if (d->bIsSendraDevice()) return "ScarnLogoSendra";
  if (d->bIsFerrowDevice()) return "ScarnLogoFerrow";
  if (d->ulGetDeviceType() == 229) return "ScarnLogoVelmor";
  return "ScarnLogo";
}

// There is no Ferrow case here, unlike in the plot and phase colours, so Ferrow units get the
// default. The DEQ bands' compressor graphs take this colour too, through the look that vCreateDEQ
// fills in.
ULONG32 CScarnControlPanel::ulGetCompressorColour() const {
  if (m_pcDevice->bIsTrelisDevice()) return 0xFF60123Au;
  if (m_pcDevice->bIsMarvikDevice()) return 0xFF600060u;
  return 0xFF006D85u;
}

// Goes by brand, while ulGetDEQPlotColour goes by type code, so the EQ and DEQ graphs of one unit
// can differ. A Ferrow unit gets 0xFF929191 here but 0xFF006D85 there.
ULONG32 CScarnControlPanel::ulGetPlotColour() const {
  if (m_pcDevice->bIsTrelisDevice()) return 0xFF60123Au;
  if (m_pcDevice->bIsMarvikDevice()) return 0xFF600060u;
  if (m_pcDevice->bIsFerrowDevice()) return 0xFF929191u;
  return 0xFF006D85u;
}

// Tests the same brands in the same order as ulGetPlotColour, so each phase curve goes with its
// own plot area. A brand added to one needs a case in the other.
ULONG32 CScarnControlPanel::ulGetPhaseColour() const {
  if (m_pcDevice->bIsTrelisDevice()) return 0xFF811B50u;
  if (m_pcDevice->bIsMarvikDevice()) return 0xFF8C008Cu;
  if (m_pcDevice->bIsFerrowDevice()) return 0xFFC2C1C1u;
  return 0xFF009CBEu;
}

ULONG32 CScarnControlPanel::ulGetDEQPlotColour() const {
  // By type code alone: the other Marvik type keeps the default.
  switch (m_pcDevice->ulGetDeviceType()) {
    // These two values repeat the Trelis and Marvik values of ulGetPlotColour, so a change of
    // brand colour has to be made in both places.
    case 203: return 0xFF60123Au;
    case 205: return 0xFF600060u;
    default: return 0xFF006D85u;
  }
}

// Returns the pointer with its own type, so a caller can create, register and store a control in
// one expression. The template's body is in this source file, so only code here can use it.
template <class T>
T* CScarnControlPanel::pcAddTo(T* pcControl, ULONG32 ulViews, bool bMeter) {
  pcAdd(pcControl, ulViews, bMeter);
  // Only the full mask counts as common. A control in two views, such as a channel button with EQ
  // | DEQ, stays out of the list.
  if (ulViews == ALL) m_cCommonControls.push_back(pcControl);
  return pcControl;
}

CScarnControlPanel::CScarnControlPanel(CScarnDevice* pcDevice, CCore* pcCore)
    : CFamilyPanel(pcDevice, pcCore, SCARN_PANEL_NUM_VIEWS, g_apchImageNames) {
  // The panel's controls in one block of memory, freed with the panel.
  static size_t s_ulArenaBytes = 0;
  // The scope object lives until the constructor ends, so the controls made by all the vCreate
  // calls below fall within it. The byte count is static and therefore carries over from one panel
  // to the next.
  const CControlArena::CPanelScope cArenaScope(m_cControlArena, s_ulArenaBytes);
  // With two inputs, four outputs and the clip controls: 6 in the heading, 2 x 23 and 4 x 16 in
  // the strips, 2 x 34 and 4 x 46 in the EQ pages, 45 for DEQ and 12 in the tail make 425. Recount
  // when adding a control.
  m_cControls.reserve(432);  // 425 on the four-output types

  vCreateHeading();
  // Strips and EQ pages have separate loops so that every strip control comes before every EQ
  // control in the walking order; one merged loop would interleave them. The second bound keeps
  // the channel index inside the eight-entry arrays.
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels() && c < SCARN_PANEL_CHANNELS; ++c) vCreateStrip(c);
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels() && c < SCARN_PANEL_CHANNELS; ++c) vCreateEQ(c);
  vCreateDEQ();
  vCreateTail();
  // Must come last, since showing one view and hiding the others works on controls that the calls
  // above have created.
  vSetView(SCARN_VIEW_MIXER);
}

CScarnControlPanel::~CScarnControlPanel() {
  // The controls are deleted here, while the base part of the panel, which holds their memory
  // block, still exists. The common list only borrows pointers to the same controls, so it is
  // cleared and nothing in it is deleted a second time.
  vDeleteControls();
  m_cCommonControls.clear();
}

void CScarnControlPanel::vCreateHeading() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  // Heading buttons have no pictures and take the panel colour. They are registered for ALL views,
  // so they stay up when the view changes; the DEQ button is additionally shown or hidden by the
  // sample rate.
  auto pcButton = [&](ULONG32 p, const char* pch) {
    return pcAddTo(pcWithCaption(new CButtonControl(this, rcSize(50, 20), cDev(id, p), nullptr, nullptr,
                                                    ulGetPanelColour(), 0),
                                 pch, 9),
                   ALL);
  };
  m_pcFlashIDButton = pcButton(CScarnDevice::SCARN_PARAM_FLASH_ID, "ID");
  m_pcLinkingButton = pcButton(CScarnDevice::SCARN_PARAM_LINKING, "Linking");
  m_pcMixerViewButton = pcButton(CScarnDevice::SCARN_PARAM_VIEW_MIXER, "Mixer");
  m_pcEQViewButton = pcButton(CScarnDevice::SCARN_PARAM_VIEW_EQ, "EQ");
  m_pcDEQViewButton = pcButton(CScarnDevice::SCARN_PARAM_VIEW_DEQ, "DEQ");
  m_pcCurrentSettingsText = pcAddTo(new CTextControl(this, rcSize(300, 15),
                                                     cDev(id, CScarnDevice::SCARN_PARAM_CURRENT_SETTINGS_NAME), 0, 0,
                                                     nullptr, 0x440004),
                                    ALL);
}

void CScarnControlPanel::vCreateStrip(ULONG32 c) {
  CScarnDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const ULONG32 nIn = d->ulGetNumInputChannels();
  const ULONG32 nOut = d->ulGetNumOutputChannels();
  const bool bInput = c < nIn;
  // Unsigned, so for an input this wraps: channel 0 with two inputs gives 4294967294. Use it only
  // where bInput is false; there channel 3 gives output 1.
  const ULONG32 o = c - nIn;
  auto cRef = [id, c](ULONG32 ob, ULONG32 p) { return CParamRef(id, c, ob, p, 0, 0); };
  // Makes a value box of the Mixer view. Width and style have defaults, so most calls give only
  // the reference and the range.
  auto pcValue = [&](const CParamRef& r, LONG32 lMin, LONG32 lMax, LONG32 w = 52, ULONG32 ulStyle = 0x4A3101) {
    return pcAddTo(new CTextControl(this, rcSize(w, 15), r, lMin, lMax, pcImg("GainTextBackground"), ulStyle), MX);
  };

  // Inputs are lettered and outputs numbered from 1: with two inputs, channel 1 becomes "B" and
  // channel 3 becomes "2". One character is enough because a panel has at most eight channels.
  const char szCaption[2] = {static_cast<char>(bInput ? 'A' + c : '1' + o), 0};
  m_pcChannelButton[c] = pcAddTo(
      pcWithCaption(new CButtonControl(this, rcSize(30, 20), cDev(id, CScarnDevice::SCARN_PARAM_SELECT_CHANNEL, 0, 0, c),
                                       nullptr, nullptr, ulGetPanelColour(), 0),
                    szCaption, 10),
      EQ | DEQ);
  // The text and the fader share one reference, so both show and set the same gain. Their ranges
  // must stay equal, but the fader takes its upper bound before its lower one.
  m_pcGainText[c] = pcValue(cRef(CScarnDevice::SCARN_OBJ_GAIN, 0), -3000, 1500);
  m_pcGainFader[c] = pcAddTo(new CFaderControl(this, rcSize(lW("FaderKnobBlue"), 200),
                                               pcImg(bInput ? "FaderKnobBlue" : "FaderKnobRed"),
                                               cRef(CScarnDevice::SCARN_OBJ_GAIN, 0), 0, 1500, -3000),
                             MX);
  m_pcLevelMeter[c] =
      pcAddTo(new CMeterControl(this, rcSize(12, 200), cRef(CScarnDevice::SCARN_OBJ_LEVEL_METER, 0), 0, 3000), MX, true);
  if (!bInput)
    m_pcLimiterMeter[o] = pcAddTo(
        new CGRMeterControl(this, rcSize(12, 30), cRef(CScarnDevice::SCARN_OBJ_LIMITER_METER, 0), 0, 1000), MX, true);
  // Names live in fixed header slots: inputs 0-3, outputs 4-7.
  const ULONG32 ulNameSlot = bInput ? c : SCARN_PANEL_INPUTS + o;
  // The slot does not depend on how many inputs the unit has: with two inputs, channel 2 is output
  // 0 and uses slot 4, and slots 2 and 3 stay unused.
  CTextControl* pcName = pcAddTo(
      new CTextControl(this, rcSize(60, 15), cDev(id, CScarnDevice::SCARN_PARAM_CHANNEL_NAME, 0, 0, ulNameSlot), 0,
                       1300000, pcImg("GainTextBackgroundInverse"), 0x4A3101),
      MX);
  // The face and colour are passed back unchanged, so only the size changes.
  pcName->m_cFont.vSetFont(pcName->m_cFont.strGetFace(), pcName->m_cFont.cGetColour(), 8.0f);
  pcName->m_cTextColour = CXPColour(0xFF000000u);
  m_pcChannelNameText[c] = pcName;
  // Gain, mute and phase are parameters 0, 1 and 2 of the same gain object, which is why the mute
  // and phase buttons refer to it too.
  m_pcMuteButton[c] = pcAddTo(new CButtonControl(this, rcSize(52, 15), cRef(CScarnDevice::SCARN_OBJ_GAIN, 1),
                                                 pcImg("MuteButtonOff"), pcImg("MuteButtonOn"), 0xFF800000u, 0),
                              MX);
  // Inputs allow a far longer delay than outputs, 85000 against 10000, and the box is 60 wide
  // instead of the usual 52.
  m_pcDelayText[c] = pcValue(cRef(CScarnDevice::SCARN_OBJ_DELAY, 0), 0, bInput ? 85000 : 10000, 60);
  m_pcPhaseButton[c] = pcAddTo(new CButtonControl(this, rcSize(52, 15), cRef(CScarnDevice::SCARN_OBJ_GAIN, 2),
                                                  pcImg("PhaseButtonOff"), pcImg("PhaseButtonOn"), 0xFFD0D000u, 0),
                               MX);
  if (bInput) {
    // Read once, at construction. It is the upper bound of both the compressor graph and the
    // threshold box, so the two cover the same range.
    const LONG32 t = d->lGetInputReferenceLevel();
    const ULONG32 k = CScarnDevice::SCARN_OBJ_COMPRESSOR;
    m_pcCompGraph[c] = pcAddTo(new CCompGraphControl(this, rcSize(52, 52), cRef(k, 0), 1, t, -3000,
                                                     CXPColour(0xFFCCCCCCu), CXPColour(ulGetCompressorColour())),
                               MX, true);
    // The parameter numbers do not follow the order of the boxes: ratio is 1, attack 2 and release
    // 3. The limiter below numbers its own differently, with attack 1 and release 2.
    m_pcCompThresholdText[c] = pcValue(cRef(k, 0), -3000, t);
    m_pcCompAttackText[c] = pcValue(cRef(k, 2), 100, 100000);
    m_pcCompReleaseText[c] = pcValue(cRef(k, 3), 200, 720000);
    m_pcCompRatioText[c] = pcValue(cRef(k, 1), 1, 16);
    m_pcCompKneeText[c] = pcValue(cRef(k, 4), 0, 1200, 52, 0x14A3101);
    // The crosspoints of this input's row: the output's channel, the
    // device's own id in the index word, the input in the second channel.
    for (ULONG32 k2 = 0; k2 < nOut && k2 < SCARN_PANEL_OUTPUTS; ++k2) {
      // With two inputs, input 1 to output 3 gives channel 5 and second channel 1. The knob and
      // the text below share this reference and the range -4500 to 0.
      const CParamRef r(id, nIn + k2, CScarnDevice::SCARN_OBJ_MATRIX, 0, id, c);
      CKnobControl* pcKnob = pcAddTo(new CKnobControl(this, rcSize(34, 34), pcImg("TinyKnob"), r, 0, -4500, 0), MX);
      pcKnob->m_ulLineWidth = 6;
      m_pcMatrixKnob[c][k2] = pcKnob;
      m_pcMatrixText[c][k2] = pcValue(r, -4500, 0);
    }
  } else {
    const ULONG32 k = CScarnDevice::SCARN_OBJ_LIMITER;
    m_pcLimiterAutoButton[o] = pcAddTo(new CButtonControl(this, rcSize(52, 15), cRef(k, 5), pcImg("AutoButtonOff"),
                                                          pcImg("AutoButtonOn"), 0, 0),
                                       MX);
    m_pcLimiterThresholdText[o] = pcValue(cRef(k, 0), -3000, d->lGetOutputReferenceLevel());
    m_pcLimiterAttackText[o] = pcValue(cRef(k, 1), 100, 100000);
    m_pcLimiterReleaseText[o] = pcValue(cRef(k, 2), 2, 32);
    // On units without these controls both entries stay null, so code that uses them has to check
    // first.
    if (d->bOutputControlsAtAnyRate()) {
      m_pcLimiterClipText[o] = pcValue(cRef(k, 3), 200, 1200);
      m_pcLimiterClipReleaseText[o] = pcValue(cRef(k, 4), 2, 32);
    }
  }
  // Uses the same parameter as the heading's EQ button, but with 1 in the index word and the
  // channel in the sub word. The heading button leaves both at 0, which tells the two apart.
  CEQButtonControl* pcEQ = pcAddTo(new CEQButtonControl(this, rcSize(50, 30),
                                                        cDev(id, CScarnDevice::SCARN_PARAM_VIEW_EQ, 1, c), nullptr,
                                                        nullptr, 0xFF008000u, 0x10001),
                                   MX);
  pcEQ->m_cCurveColour = CXPColour(0xFFD0D0D0u);
  // The filter count is the index of the last filter plus one, so it relies on the high-pass being
  // an input's last filter and the low-pass an output's last.
  const ULONG32 nFilters = bInput ? CScarnDevice::SCARN_INPUT_HPF + 1 : CScarnDevice::SCARN_OUTPUT_LPF + 1;
  for (ULONG32 f = 0; f < nFilters; ++f) pcEQ->vAddFilter(d->poGetPEQ(c, f));
  m_pcEQButton[c] = pcEQ;
}

void CScarnControlPanel::vCreateEQ(ULONG32 c) {
  CScarnDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const bool bInput = c < d->ulGetNumInputChannels();
  // Wraps for inputs as in vCreateStrip, so only the output branches may use it.
  const ULONG32 o = c - d->ulGetNumInputChannels();
  const bool b2 = bSecondIcons(d);
  // Here the second argument is the filter's index and goes into the index word. Parameters 1 to 5
  // are gain, frequency, Q, type and bypass; the graph uses 99.
  auto cRef = [id, c](ULONG32 p, ULONG32 b) { return CParamRef(id, c, CScarnDevice::SCARN_OBJ_FILTER, p, b, 0); };
  auto pcValue = [&](const CParamRef& r, LONG32 lMin, LONG32 lMax) {
    return pcAddTo(new CTextControl(this, rcSize(70, 15), r, lMin, lMax, pcImg("GainTextBackground"), 0x4A3101), EQ);
  };
  auto pcBypass = [&](const CParamRef& r) {
    return pcAddTo(new CButtonControl(this, rcSize(15, 15), r, pcImg("BypassButtonOff"), pcImg("BypassButtonOn"), 0, 0),
                   EQ);
  };
  auto pcXover = [&](ULONG32 f, ULONG32 ulStyle) {
    return pcAddTo(new CXoverTypeButtonControl(this, rcSize(30, 30), cRef(4, f), nullptr, nullptr, ulGetPanelColour(),
                                               ulStyle),
                   EQ);
  };

  // Created before the band controls because the loop below adds each band's filter to it, which
  // also puts it ahead of them in the walking order. Its 15 by 15 size is provisional, as vOnSize
  // places every control.
  CPEQControl* pcGraph = pcAddTo(new CPEQControl(this, rcSize(15, 15), cRef(99, 0), 0), EQ);
  vSetGraphLook(pcGraph, ulGetPlotColour(), ulGetPanelAltColour());
  pcGraph->m_cPhaseColour = CXPColour(ulGetPhaseColour());
  m_pcPEQGraph[c] = pcGraph;
  const ULONG32 nBands = bInput ? SCARN_PANEL_INPUT_BANDS : SCARN_PANEL_OUTPUT_BANDS;
  for (ULONG32 b = 0; b < nBands; ++b) {
    CEQTypeButtonControl* pcType = pcAddTo(
        new CEQTypeButtonControl(this, rcSize(30, 30), cRef(4, b), nullptr, nullptr, ulGetPanelColour(), b2 ? 0x2000 : 0x1000),
        EQ);
    CTextControl* pcGain = pcValue(cRef(1, b), -3000, 1500);
    CTextControl* pcFreq = pcValue(cRef(2, b), 2000, 2000000);
    CTextControl* pcQ = pcValue(cRef(3, b), 40, 12800);
    CButtonControl* pcBy = pcBypass(cRef(5, b));
    // Filters go in by band first, then the high-pass and, on outputs, the low-pass, so the graph
    // covers the crossover filters as well as the bands.
    pcGraph->vAddFilter(d->poGetPEQ(c, b));
    if (bInput) {
      m_pcInputPEQTypeButton[c][b] = pcType;
      m_pcInputPEQGainText[c][b] = pcGain;
      m_pcInputPEQFreqText[c][b] = pcFreq;
      m_pcInputPEQQText[c][b] = pcQ;
      m_pcInputPEQBypassButton[c][b] = pcBy;
    } else {
      // Output arrays are indexed by output, not by channel: with two inputs, channel 2 fills row
      // 0. The graph array above is indexed by channel.
      m_pcOutputPEQTypeButton[o][b] = pcType;
      m_pcOutputPEQGainText[o][b] = pcGain;
      m_pcOutputPEQFreqText[o][b] = pcFreq;
      m_pcOutputPEQQText[o][b] = pcQ;
      m_pcOutputPEQBypassButton[o][b] = pcBy;
    }
  }
  if (bInput) {
    const ULONG32 f = CScarnDevice::SCARN_INPUT_HPF;
    pcGraph->vAddFilter(d->poGetPEQ(c, f));
    m_pcInputHPFTypeButton[c] = pcXover(f, b2 ? 0xA000 : 0x3000);
    // The high-pass reaches down to 1000, on inputs and outputs alike, while the bands and the
    // low-pass stop at 2000.
    m_pcInputHPFFreqText[c] = pcValue(cRef(2, f), 1000, 2000000);
    m_pcInputHPFBypassButton[c] = pcBypass(cRef(5, f));
  } else {
    const ULONG32 h = CScarnDevice::SCARN_OUTPUT_HPF, l = CScarnDevice::SCARN_OUTPUT_LPF;
    pcGraph->vAddFilter(d->poGetPEQ(c, h));
    pcGraph->vAddFilter(d->poGetPEQ(c, l));
    m_pcOutputHPFTypeButton[o] = pcXover(h, b2 ? 0xA000 : 0x3000);
    m_pcOutputLPFTypeButton[o] = pcXover(l, b2 ? 0xC000 : 0x5000);
    m_pcOutputHPFFreqText[o] = pcValue(cRef(2, h), 1000, 2000000);
    m_pcOutputLPFFreqText[o] = pcValue(cRef(2, l), 2000, 2000000);
    // Outputs have no high-pass bypass.
    m_pcOutputLPFBypassButton[o] = pcBypass(cRef(5, l));
  }
}

void CScarnControlPanel::vCreateDEQ() {
  CScarnDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  // Starts bound to channel 0. There is one DEQ graph for all channels, and vSetActiveChannel
  // rebinds it, unlike the EQ graphs, which exist once per channel.
  m_pcDEQGraph =
      pcAddTo(new CDEQControl(this, rcSize(15, 15), CParamRef(id, 0, CScarnDevice::SCARN_OBJ_DEQ, 5, 0, 0), 0), DEQ, true);
  vSetGraphLook(m_pcDEQGraph, ulGetDEQPlotColour(), ulGetPanelAltColour());
  // Thresholds and the graphs reach from -30 dB to the compressor bound.
  const LONG32 t = d->lGetInputReferenceLevel();
  SDEQBandLook sLook{DEQ,
                     ulGetPanelColour(),
                     d->bIsOrvaneDevice() ? 0x6000u : 0x5000u,
                     t,
                     ulGetCompressorColour(),
                     pcImg("GainTextBackground"),
                     pcImg("BypassButtonOff"),
                     pcImg("BypassButtonOn")};
  // The distance from -3000 up to the bound: a bound of 1800 would give a span of 4800.
  sLook.lSpan = t + 3000;
  // Both sets are built alike, and the set number is only the array index here. The pointer arrays
  // must be listed in the order vAddDEQBands expects; the text arrays share one type, so swapping
  // two of them would still compile.
  for (ULONG32 s = 0; s < SCARN_PANEL_DEQ_SETS; ++s)
    vAddDEQBands(id, SCARN_PANEL_DEQ_BANDS, sLook,
                 {m_pcDEQTypeButton[s], m_pcDEQRangeText[s], m_pcDEQFreqText[s], m_pcDEQQText[s], m_pcDEQBypassButton[s],
                  m_pcDEQThresholdText[s], m_pcDEQAttackText[s], m_pcDEQReleaseText[s], m_pcDEQRatioText[s],
                  m_pcDEQCompGraph[s], m_pcDEQModeCombo[s]});
}

void CScarnControlPanel::vCreateTail() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  // A quarter of the Trelis logo's size, whichever logo it shows.
  m_pcLogoControl = pcAddTo(new CImageControl(this, rcSize(lW("ScarnLogoTrelis") / 4, lH("ScarnLogoTrelis") / 4),
                                              CParamRef(id, 0, 0, 0, 0, 0), pcImg(pchLogoName(m_pcDevice)), 0),
                            ALL);
  CTextControl* pcName = pcAddTo(
      new CTextControl(this, rcSize(500, 25), cDev(id, CScarnDevice::SCARN_PARAM_DEVICE_NAME), 0, 0, nullptr, 0x440000),
      ALL);
  // As with the channel names, face and colour are kept and only the size is set.
  pcName->m_cFont.vSetFont(pcName->m_cFont.strGetFace(), pcName->m_cFont.cGetColour(), 14.0f);
  m_pcDeviceNameText = pcName;
  m_pcUpgradeFirmwareButton = pcAddCaptionButton(id, CScarnDevice::SCARN_PARAM_UPGRADE_FIRMWARE, 120, 15, "Upgrade Firmware",
                                                 8, ulGetPanelColour(), MX);
  // No Reset button on this family.
  const SPresetControls c = sAddPresetControls<CScarnPresetControl>(
      {CScarnDevice::SCARN_PARAM_STORE_PRESET, CScarnDevice::SCARN_PARAM_RECALL_PRESET,
       CScarnDevice::SCARN_PARAM_DELETE_PRESET, CScarnDevice::SCARN_PARAM_RENAME_PRESET,
       CScarnDevice::SCARN_PARAM_PRESET_LIST, CScarnDevice::SCARN_PARAM_SAVE_PRESET_FILE,
       CScarnDevice::SCARN_PARAM_OPEN_PRESET_FILE, NO_PARAM, CScarnDevice::SCARN_PARAM_OPEN_LIBRARY_FILE,
       CScarnDevice::SCARN_PARAM_SAVE_LIBRARY_FILE},
      SCARN_PANEL_PRESET_ROWS, ulGetPanelColour(), MX);
  // The helper creates and registers the controls; these members only keep pointers to them for
  // later use by name.
  m_pcStorePresetButton = c.pcStore;
  m_pcRecallPresetButton = c.pcRecall;
  m_pcDeletePresetButton = c.pcDelete;
  m_pcRenamePresetButton = c.pcRename;
  // The cast is valid because sAddPresetControls was called with CScarnPresetControl as the list's
  // type. Change both together.
  m_pcPresetList = static_cast<CScarnPresetControl*>(c.pcList);
  m_pcSavePresetButton = c.pcSaveFile;
  m_pcOpenPresetButton = c.pcOpenFile;
  m_pcOpenLibraryButton = c.pcOpenLibrary;
  m_pcSaveLibraryButton = c.pcSaveLibrary;
}

// --- colours ---

ULONG32 CScarnControlPanel::ulGetPanelColour() {
  // Only the Trelis case goes by type code; the rest go by brand. The constructor's helpers call
  // this virtual method while the panel is being built, so an override in a derived class would
  // not affect the colours the controls are created with.
  CScarnDevice* d = m_pcDevice;
  if (d->ulGetDeviceType() == 203) return 0xFF811B50u;
  if (d->bIsMarvikDevice()) return 0xFF6B006Bu;
  if (d->bIsSendraDevice()) return 0xFF2B2B2Bu;
  if (d->bIsFerrowDevice()) return 0xFF929191u;
  return 0xFF009CBEu;
}

ULONG32 CScarnControlPanel::ulGetPanelAltColour() {
  // The type codes are tested before the brand. Where no case applies, the result equals the panel
  // colour, so the graphs given it do not stand out from the panel.
  switch (m_pcDevice->ulGetDeviceType()) {
    case 208:
    case 219:
    case 223:
    case 226:
      return 0xFF606060u;
    case 229:
      return 0xFF202020u;
    default:
      return m_pcDevice->bIsFerrowDevice() ? 0xFF202020u : ulGetPanelColour();
  }
}

// --- registration ---

void vRegisterScarnControlPanel() {
  // The device model creates its panel through this hook and so needs no knowledge of the panel
  // class. The lambda captures nothing, and registering again just stores an equivalent maker, so
  // repeated calls do no harm.
  CScarnDevice::sHooks().fnMakePanel = [](CScarnDevice* pcDevice, CCore* pcCore) -> CDevicePanelBase* {
    return new CScarnControlPanel(pcDevice, pcCore);
  };
}
