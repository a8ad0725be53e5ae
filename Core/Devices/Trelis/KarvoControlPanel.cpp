// Construction of the Karvo control panel: every control of every page, in
// the order the base walks them for drawing and hit-testing; the shared
// images; colours, title and the right-click channel menu.
#include "Core/Devices/Trelis/KarvoControlPanel.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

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
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

// pcImg finds an image by these strings, so a name changed here must change in its pcImg, lW and
// lH calls as well. If KARVO_PANEL_NUM_IMAGES were larger than the list, the remaining entries
// would be null pointers.
const char* const g_apchImageNames[KARVO_PANEL_NUM_IMAGES] = {
    "FaderKnobBlue",   "FaderKnobRed",    "MuteButtonOn",     "MuteButtonOff",
    "PhaseButtonOn",   "PhaseButtonOff",  "RoutingButtonOn",  "RoutingButtonOff",
    "GainTextBackground", "GainTextBackgroundInverse",
    // Brand logos: the maker's own (default), Trelis, Marvik, Sendra, Vardel,
    // Ferrow, Wendel, type 216, type 224.
    "KarvoLogo",       "KarvoLogoTrelis", "KarvoLogoMarvik",  "KarvoLogoSendra",
    "KarvoLogoVardel", "KarvoLogoFerrow", "KarvoLogoWendel",  "KarvoLogo216",
    "KarvoLogo224",
    "TinyKnob",        "AutoButtonOff",   "AutoButtonOn",     "BypassButtonOff",
    "BypassButtonOn",  "TrelisButtonOn",  "FileOpenIcon",     "FileSaveIcon",
    "WarningIcon"};

using PanelLayout::rcSize;

// One row of the model table. The prefix carries its own separator, because the device's name is
// appended to it directly.
struct STitle {
  ULONG32 ulType;
  const char* pchPrefix;
  const char* pchModel;
};
// Our own model names per type code (prefix of the window title, short name
// under the logo).
const STitle g_asTitles[] = {
    {201, "Karvo KV-4800 - ", "KV-4800"},   {202, "Karvo KV-4800A - ", "KV-4800A"},
    {204, "Karvo KV-4800W - ", "KV-4800W"}, {206, "Karvo KV-4600 - ", "KV-4600"},
    {207, "Karvo KV-4600S - ", "KV-4600S"}, {209, "Karvo KX-48 - ", "KX-48"},
    {210, "Karvo KV-4600W - ", "KV-4600W"}, {211, "Karvo KV-4600WS - ", "KV-4600WS"},
    {212, "Karvo KV-48R - ", "KV-48R"},     {213, "Karvo KV-46C - ", "KV-46C"},
    {214, "Karvo KV-46CS - ", "KV-46CS"},   {215, "Trelis TP-48 - ", "TP-48"},
    {216, "Karvo KT-48 - ", "KT-48"},       {217, "Karvo KV-4800D - ", "KV-4800D"},
    {218, "Karvo KV-4800DS - ", "KV-4800DS"}, {220, "Marvik MX-48 - ", "MX-48"},
    {221, "Karvo KA-46 - ", "KA-46"},       {222, "Karvo KA-46S - ", "KA-46S"},
    {224, "Karvo KR-48 - ", "KR-48"},       {225, "Sendra SX-46 - ", "SX-46"},
    {228, "Vardel VD-46 - ", "VD-46"},      {230, "Ferrow FR-46 - ", "FR-46"},
    {231, "Ferrow FR-46S - ", "FR-46S"},    {232, "Wendel WD-46 - ", "WD-46"},
    {233, "Wendel WD-46S - ", "WD-46S"},    {239, "Karvo KV-4800X - ", "KV-4800X"},
    {242, "Karvo KV-4600X - ", "KV-4600X"}, {243, "Karvo KV-4600XS - ", "KV-4600XS"},
};

// Searches the table from the start and answers null for a type that is not listed, which both
// callers must handle.
const STitle* psTitle(ULONG32 ulType) {
  for (const STitle& s : g_asTitles)
    if (s.ulType == ulType) return &s;
  return nullptr;
}

}  // namespace

// Gives an empty string, not null, for an unlisted type. The text is a literal, so the caller may
// keep the pointer and must not free it.
const char* CKarvoControlPanel::pchGetModelName(ULONG32 ulDeviceType) {
  const STitle* ps = psTitle(ulDeviceType);
  return ps ? ps->pchModel : "";
}

namespace {
// Bits 0 to 5, one for each page number given to PG below.
constexpr ULONG32 ALL_PAGES = 0x3F;
// Turns a page number into its bit in a control's page mask; PG(1) | PG(2) is 6 and shows a
// control on pages 1 and 2.
constexpr ULONG32 PG(ULONG32 p) { return 1u << p; }
}  // namespace

// The first match wins: the brand tests come first, then the two type codes with a logo of their
// own. A device that matches none keeps the default logo.
CXPImage* CKarvoControlPanel::pcLogoImage() const {
  CKarvoDevice* d = m_pcDevice;
  const char* pch = "KarvoLogo";
  if (d->bIsTrelisDevice()) pch = "KarvoLogoTrelis";
  else if (d->bIsMarvikDevice()) pch = "KarvoLogoMarvik";
  else if (d->bIsFerrowDevice()) pch = "KarvoLogoFerrow";
  else if (d->bIsWendelDevice()) pch = "KarvoLogoWendel";
  else if (d->bIsVardelDevice()) pch = "KarvoLogoVardel";
  else if (d->bIsSendraDevice()) pch = "KarvoLogoSendra";
  else if (d->ulGetDeviceType() == 216) pch = "KarvoLogo216";
  else if (d->ulGetDeviceType() == 224) pch = "KarvoLogo224";
  return pcImg(pch);
}

CKarvoControlPanel::CKarvoControlPanel(CDevice* pcDevice, CCore* pcCore)
    : CFamilyPanel(static_cast<CKarvoDevice*>(pcDevice), pcCore, KARVO_NUM_PAGES, g_apchImageNames) {
  // The panel's controls in one block of memory, freed with the panel.
  static size_t s_ulArenaBytes = 0;
  // The scope object lives until the constructor ends, so every control created below falls within
  // it. The byte count is static and therefore shared by all panels of this class.
  const CControlArena::CPanelScope cArenaScope(m_cControlArena, s_ulArenaBytes);
  // Reserving up front spares the vector repeated reallocation while the controls are added.
  m_cControls.reserve(1024);  // 922 for the largest models

  vCreateHeader();
  // Must be set before the strips and pages are built, since their graphs take their colour from
  // this member.
  m_ulAccentColour = ulGetAccentColour();
  // The strips come before the EQ page because vCreateEQPage adds its curves to the EQ buttons
  // that the strips create.
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels(); ++c) vCreateStrip(c);
  vCreateEQPage();
  vCreateDEQPage();
  vCreateOtherPages();
  // The page is chosen last, when the controls it has to show or hide exist.
  vSetActivePage(KARVO_VIEW_MAIN);
  vBuildFocusList(KARVO_VIEW_MAIN);
}

// Members and base classes are destroyed only after this body, so the controls are deleted while
// the panel's other parts, the arena included, still exist.
CKarvoControlPanel::~CKarvoControlPanel() { vDeleteControls(); }

void CKarvoControlPanel::vCreateHeader() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  // Only the Trelis brand has an image for the lit state; the other brands pass null.
  CXPImage* pcTrelisOn = m_pcDevice->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  // The number serves as the button's device-level parameter. Every tab gets ALL_PAGES, so the
  // user can change page from anywhere.
  auto pcTab = [&](ULONG32 p, const char* pch) {
    return pcAddCaptionButton(id, p, 50, 20, pch, 9, ulColour, ALL_PAGES, pcTrelisOn);
  };
  m_pcIdentifyButton = pcAddCaptionButton(id, 11, 50, 20, "ID", 9, ulColour, ALL_PAGES);
  m_pcEQPageButton = pcTab(1, "EQ");
  m_pcDEQPageButton = pcTab(2, "DEQ");
  m_pcPresetsPageButton = pcTab(3, "Presets");
  m_pcSystemPageButton = pcTab(4, "System");
  m_pcMonitorPageButton = pcTab(5, "Monitor");
  m_pcRoutingModeText = pcAddHeaderLine(id, 22, ALL_PAGES);
  m_pcPresetNameText = pcAddHeaderLine(id, 30, ALL_PAGES);
  m_pcRoutingViewButton = pcTab(8, "Routing");
  m_pcLimitersViewButton = pcTab(9, "Limiters");
  // Shown on page 0 only, where the strips have their matrix controls; the global EQ button below
  // belongs to page 1 alone.
  m_pcRoutingWizardButton = pcAddCaptionButton(id, 21, 100, 15, "Routing Wizard", 8, ulColour, PG(0));
  m_pcShowGlobalEQButton = pcAddCaptionButton(id, 32, 100, 15, "Show Global EQ", 8, ulColour, PG(1), pcTrelisOn);
}

// Builds one channel's controls for the main and monitor pages, plus the two texts and buttons
// that the EQ and DEQ pages use for it. Inputs get a compressor and a row of matrix controls,
// outputs get a limiter and gain reduction meters. Channel c counts the inputs first and then the
// outputs.
void CKarvoControlPanel::vCreateStrip(ULONG32 c) {
  CKarvoDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const ULONG32 nIn = d->ulGetNumInputChannels();
  const ULONG32 nOut = d->ulGetNumOutputChannels();
  const bool bInput = c < nIn;
  // The output's own index. With 4 inputs, channel 6 is output index 2 and is captioned 3. For an
  // input the unsigned subtraction wraps round, so j may be used only where bInput is false.
  const ULONG32 j = c - nIn;
  const ULONG32 ulColour = ulGetPanelColour();
  CXPImage* pcGainBack = pcImg("GainTextBackground");
  CXPImage* pcTrelisOn = d->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  // Argument order is channel, object, parameter, element, last word; the final two default to 0.
  auto cRef = [id](ULONG32 ch, ULONG32 o, ULONG32 p, ULONG32 e = 0, ULONG32 s = 0) { return CParamRef(id, ch, o, p, e, s); };
  auto pcText = [&](const CParamRef& r, LONG32 lMin, LONG32 lMax, ULONG32 ulPages, LONG32 w = 52,
                    ULONG32 ulStyle = 0x4A3101) {
    return pcAdd(new CTextControl(this, rcSize(w, 15), r, lMin, lMax, pcGainBack, ulStyle), ulPages);
  };
  // Top of the compressor threshold, with the bottom always 5200 below it: -3000 to 2200, or -4200
  // to 1000 on type 216.
  const LONG32 t = d->ulGetDeviceType() == 216 ? 1000 : 2200;
  // The amplifier test comes first, so an amplifier gets 1400 whatever its type code.
  const LONG32 lLimiterCeiling = d->bIsAmplifierDevice() ? 1400 : d->ulGetDeviceType() == 216 ? 1000 : 2200;

  // A device-level parameter: the channel travels in the object word, since the channel word is
  // taken by DEVICE_LEVEL_CHANNEL.
  CTextControl* pcLinked = pcAdd(
      new CTextControl(this, rcSize(250, 25), CParamRef(id, DEVICE_LEVEL_CHANNEL, c, 29), 0, 0, nullptr, 0x840004),
      PG(1) | PG(2));
  pcLinked->m_cFont.vSetFont(pcLinked->m_cFont.strGetFace(), pcLinked->m_cFont.cGetColour(), 11.0f);
  m_pcLinkedChannelsTexts[c] = pcLinked;
  char szCaption[8];
  // Inputs are lettered from A, outputs numbered from 1.
  if (bInput) std::snprintf(szCaption, sizeof(szCaption), "%c", static_cast<char>('A' + c));
  else std::snprintf(szCaption, sizeof(szCaption), "%d", static_cast<int>(j + 1));
  m_pcChannelSelectButtons[c] = pcAdd(
      pcWithCaption(new CButtonControl(this, rcSize(30, 20), CParamRef(id, DEVICE_LEVEL_CHANNEL, c, 6), nullptr, pcTrelisOn,
                                   ulColour, 0),
                szCaption, 10),
      PG(1) | PG(2));
  // The text and the fader below use the same reference and the same limits, -3000 to 1500, so
  // they are two views of one value. A changed limit has to be changed in both.
  m_pcGainTexts[c] = pcText(cRef(c, 0, 0), -3000, 1500, PG(0) | PG(5));
  const char* pchKnob = bInput ? "FaderKnobBlue" : "FaderKnobRed";
  // The width is taken from the blue knob for both colours, so input and output strips get faders
  // of equal width.
  m_pcGainFaders[c] =
      pcAdd(new CFaderControl(this, rcSize(lW("FaderKnobBlue"), 200), pcImg(pchKnob), cRef(c, 0, 0), 0, 1500, -3000),
            PG(0) | PG(5));
  // Two meters follow the same level parameter, one for the main page and one in another style for
  // the monitor page.
  m_pcMeters[c] = pcAdd(new CMeterControl(this, rcSize(12, 200), cRef(c, 7, 0), 0, 3000), PG(0), true);
  m_pcMonitorMeters[c] = pcAdd(new CMeterControl(this, rcSize(15, 200), cRef(c, 7, 0), 2, 3000), PG(5), true);
  if (!bInput) {
    // Arrays that hold only outputs are indexed by j, while the parameter reference keeps the full
    // channel number c.
    m_pcLimiterGRMeters[j] = pcAdd(new CGRMeterControl(this, rcSize(12, 30), cRef(c, 8, 0), 0, 1000), PG(0), true);
    m_pcMonitorGRMeters[j] = pcAdd(new CGRMeterControl(this, rcSize(15, 200), cRef(c, 8, 0), 1, 1000), PG(5), true);
  }
  // The name is a device-level parameter with the channel in the object word, like the
  // linked-channels text above.
  CTextControl* pcName = pcAdd(new CTextControl(this, rcSize(60, 15), CParamRef(id, DEVICE_LEVEL_CHANNEL, c, 20), 0,
                                                1300000, pcImg("GainTextBackgroundInverse"), 0x4A3101),
                               PG(0) | PG(5));
  pcName->m_cFont.vSetFont(pcName->m_cFont.strGetFace(), pcName->m_cFont.cGetColour(), 8.0f);
  pcName->m_cTextColour = CXPColour(0xFF000000u);
  m_pcChannelNameTexts[c] = pcName;
  m_pcMuteButtons[c] = pcAdd(new CButtonControl(this, rcSize(52, 15), cRef(c, 0, 1), pcImg("MuteButtonOff"),
                                                pcImg("MuteButtonOn"), 0xFF800000u, 0),
                             PG(0) | PG(5));
  m_pcDelayTexts[c] = pcText(cRef(c, 2, 0), 0, 1300000, PG(0) | PG(5), 60);
  m_pcPhaseButtons[c] = pcAdd(new CButtonControl(this, rcSize(52, 15), cRef(c, 0, 2), pcImg("PhaseButtonOff"),
                                                 pcImg("PhaseButtonOn"), 0xFFD0D000u, 0),
                              PG(0) | PG(5));
  if (bInput) {
    // The graph spans the same threshold range as the text below it, so every threshold that can
    // be entered lies on the graph.
    m_pcCompGraphs[c] = pcAdd(new CCompGraphControl(this, rcSize(52, 52), cRef(c, 5, 0), 1, t, t - 5200,
                                                    CXPColour(0xFFCCCCCCu), CXPColour(m_ulAccentColour)),
                              PG(0), true);
    m_pcCompThresholdTexts[c] = pcText(cRef(c, 5, 0), t - 5200, t, PG(0));
    m_pcCompAttackTexts[c] = pcText(cRef(c, 5, 2), 100, 100000, PG(0));
    m_pcCompReleaseTexts[c] = pcText(cRef(c, 5, 3), 200, 720000, PG(0));
    m_pcCompRatioTexts[c] = pcText(cRef(c, 5, 1), 1, 16, PG(0));
    m_pcCompKneeTexts[c] = pcText(cRef(c, 5, 4), 0, 1200, PG(0), 52, 0x14A3101);
    // Looked up once for the row, not per output.
    CXPImage* pcTinyKnob = pcImg("TinyKnob");
    CXPImage* pcRoutingOff = pcImg("RoutingButtonOff");
    CXPImage* pcRoutingOn = pcImg("RoutingButtonOn");
    const CXPRect rcRouting = rcSize(lW("RoutingButtonOff"), lH("RoutingButtonOff"));
    // A crosspoint belongs to the output: the reference has the output as its channel, the device
    // ID in the element word and the input in the last word. With 4 inputs, input 1 into output 2
    // is channel 6 with last word 1.
    for (ULONG32 o = 0; o < nOut; ++o) {
      const ULONG32 ch = nIn + o;
      // The knob and the text after it share parameter 0 and the range -4500 to 0; the button uses
      // parameter 1 of the same crosspoint.
      CKnobControl* pcKnob =
          pcAdd(new CKnobControl(this, rcSize(34, 34), pcTinyKnob, cRef(ch, 1, 0, id, c), 0, -4500, 0), PG(0));
      pcKnob->m_ulLineWidth = 6;
      m_pcMatrixKnobs[c][o] = pcKnob;
      m_pcMatrixTexts[c][o] = pcText(cRef(ch, 1, 0, id, c), -4500, 0, PG(0));
      m_pcMatrixButtons[c][o] =
          pcAdd(new CButtonControl(this, rcRouting, cRef(ch, 1, 1, id, c), pcRoutingOff, pcRoutingOn, 0, 0xC), PG(0));
    }
  } else {
    m_pcLimiterAutoButtons[j] = pcAdd(new CButtonControl(this, rcSize(52, 15), cRef(c, 4, 5), pcImg("AutoButtonOff"),
                                                         pcImg("AutoButtonOn"), 0, 0),
                                      PG(0));
    // The threshold also appears on the monitor page; the four other limiter values stay on the
    // main page.
    m_pcLimiterThresholdTexts[j] = pcText(cRef(c, 4, 0), -3000, lLimiterCeiling, PG(0) | PG(5));
    // The second index follows the parameter number less one: entry 0 shows limiter parameter 1
    // and entry 3 shows parameter 4. Each has its own limits.
    m_pcLimiterParamTexts[j][0] = pcText(cRef(c, 4, 1), 100, 100000, PG(0));
    m_pcLimiterParamTexts[j][1] = pcText(cRef(c, 4, 2), 2, 32, PG(0));
    m_pcLimiterParamTexts[j][2] = pcText(cRef(c, 4, 3), 200, 1200, PG(0));
    m_pcLimiterParamTexts[j][3] = pcText(cRef(c, 4, 4), 2, 32, PG(0));
  }
  // Uses device-level parameter 1, the number of the EQ tab, with this strip's channel in the last
  // word. The button starts without curves; vCreateEQPage adds them.
  CEQButtonControl* pcEQ = pcAdd(new CEQButtonControl(this, rcSize(50, 30), CParamRef(id, DEVICE_LEVEL_CHANNEL, 0, 1, 1, c),
                                                      nullptr, nullptr, 0xFF008000u, 0x10001),
                                 PG(0) | PG(5));
  pcEQ->m_cCurveColour = CXPColour(0xFFD0D0D0u);
  m_pcEQButtons[c] = pcEQ;
}

namespace {
// Finds the filter object behind a channel and filter index. It points into the device's current
// settings and is no copy, so a control that holds it follows later edits and must not be used
// after the device is gone.
CFilterObj* pcFilter(CKarvoDevice* d, ULONG32 c, ULONG32 f) {
  CKarvoProcObjs& s = d->m_cCurrentProcObjs;
  // The crossover indices are tested before the band array is indexed, here and for the outputs
  // below, because they are not band numbers.
  if (c < KARVO_MAX_INPUTS) return f == KARVO_INPUT_HPF ? &s.m_cInputHPF[c] : &s.m_cInputPEQ[c][f];
  const ULONG32 o = c - KARVO_MAX_INPUTS;
  if (f == KARVO_OUTPUT_HPF) return &s.m_cOutputHPF[o];
  if (f == KARVO_OUTPUT_LPF) return &s.m_cOutputLPF[o];
  return &s.m_cOutputPEQ[o][f];
}
}  // namespace

// Builds the EQ controls of every channel, inputs first and then outputs. For each channel the
// graph comes first, then the bands, then the crossovers, because each filter is added to a graph
// that must already exist.
void CKarvoControlPanel::vCreateEQPage() {
  CKarvoDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const ULONG32 nIn = d->ulGetNumInputChannels();
  const ULONG32 nOut = d->ulGetNumOutputChannels();
  const ULONG32 ulColour = ulGetPanelColour();
  // Chooses between two style words for the type buttons below; these brands take the first of
  // each pair.
  const bool bFirstIcons =
      d->bIsOrvaneDevice() || d->bIsWendelDevice() || d->bIsFerrowDevice() || d->bIsSendraDevice() || d->bIsVardelDevice();
  CXPImage* pcGainBack = pcImg("GainTextBackground");
  CXPImage* pcBypassOff = pcImg("BypassButtonOff");
  CXPImage* pcBypassOn = pcImg("BypassButtonOn");
  CXPImage* pcTrelisOn = d->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  auto cRef = [id](ULONG32 ch, ULONG32 o, ULONG32 p, ULONG32 e = 0, ULONG32 s = 0) { return CParamRef(id, ch, o, p, e, s); };
  auto pcText = [&](const CParamRef& r, LONG32 lMin, LONG32 lMax) {
    return pcAdd(new CTextControl(this, rcSize(70, 15), r, lMin, lMax, pcGainBack, 0x4A3101), PG(1));
  };
  auto pcBypass = [&](const CParamRef& r) {
    return pcAdd(new CButtonControl(this, rcSize(15, 15), r, pcBypassOff, pcBypassOn, 0, 0), PG(1));
  };
  auto pcGraph = [&](ULONG32 c) {
    CPEQControl* pc = pcAdd(new CPEQControl(this, rcSize(15, 15), cRef(c, 3, 99), 0), PG(1));
    vSetGraphLook(pc, m_ulAccentColour, ulGetPanelAltColour());
    pc->m_cPhaseColour = CXPColour(0xFF009CBEu);
    // Stored at once, since vAddCurve reaches the graph through this array.
    m_pcPEQGraphs[c] = pc;
    return pc;
  };
  // The channel travels in the element word here, as in the bypass-all buttons, while the strip's
  // EQ button carries it in the last word.
  auto pcForceFlat = [&](ULONG32 c) {
    m_pcForceFlatButtons[c] = pcAdd(
        pcWithCaption(new CButtonControl(this, rcSize(50, 30), CParamRef(id, DEVICE_LEVEL_CHANNEL, 0, 34, c), nullptr,
                                     pcTrelisOn, 0, 0),
                  "Force Flat", 7),
        PG(1));
  };
  // Adds the same filter object to the large graph and to the strip's small EQ button, so both
  // draw from the same settings. The strip must have been created before.
  auto vAddCurve = [&](ULONG32 c, ULONG32 f) {
    m_pcPEQGraphs[c]->vAddFilter(pcFilter(d, c, f));
    m_pcEQButtons[c]->vAddFilter(pcFilter(d, c, f));
  };
  // One PEQ band's controls in table order, and its curve on the graph and the EQ button.
  auto vAddBand = [&](ULONG32 c, ULONG32 b, auto*& pcTypeOut, auto*& pcGainOut, auto*& pcFreqOut, auto*& pcQOut,
                      auto*& pcBypassOut) {
    // The caller's array slots are passed by reference because inputs and outputs keep their
    // controls in separate arrays. The band number goes into the element word of all five
    // references; only the parameter number differs.
    pcTypeOut = pcAdd(new CEQTypeButtonControl(this, rcSize(30, 30), cRef(c, 3, 4, b), nullptr, nullptr, ulColour,
                                               bFirstIcons ? 0x2000 : 0x1000),
                      PG(1));
    pcGainOut = pcText(cRef(c, 3, 1, b), -3000, 1500);
    pcFreqOut = pcText(cRef(c, 3, 2, b), 2000, 2000000);
    pcQOut = pcText(cRef(c, 3, 3, b), 40, 12800);
    pcBypassOut = pcBypass(cRef(c, 3, 5, b));
    vAddCurve(c, b);
  };
  // Inputs need no offset: the channel number is also the index into the input arrays.
  for (ULONG32 c = 0; c < nIn; ++c) {
    pcGraph(c);
    m_pcInputBypassEQButtons[c] = pcBypass(CParamRef(id, DEVICE_LEVEL_CHANNEL, 0, 33, c));
    pcForceFlat(c);
    for (ULONG32 b = 0; b < KARVO_PANEL_INPUT_BANDS; ++b) {
      vAddBand(c, b, m_pcInputEQTypeButtons[c][b], m_pcInputEQGainTexts[c][b], m_pcInputEQFreqTexts[c][b],
               m_pcInputEQQTexts[c][b], m_pcInputEQBypassButtons[c][b]);
    }
    // Inputs have a high-pass as their only crossover; it follows the bands as one more curve.
    vAddCurve(c, KARVO_INPUT_HPF);
    m_pcInputHPFTypeButtons[c] = pcAdd(new CXoverTypeButtonControl(this, rcSize(30, 30), cRef(c, 3, 4, KARVO_INPUT_HPF),
                                                                   nullptr, nullptr, ulColour, bFirstIcons ? 0xA000 : 0x3000),
                                       PG(1));
    // The high-pass may go down to 1000, whereas the bands start at 2000.
    m_pcInputHPFFreqTexts[c] = pcText(cRef(c, 3, 2, KARVO_INPUT_HPF), 1000, 2000000);
    m_pcInputHPFBypassButtons[c] = pcBypass(cRef(c, 3, 5, KARVO_INPUT_HPF));
  }
  // Inputs and outputs are linked as two separate groups.
  vLinkGlobalGraphs(m_pcPEQGraphs, nIn);

  // The output arrays are indexed by j, while graphs, curves and parameter references use the full
  // channel number c.
  for (ULONG32 j = 0; j < nOut; ++j) {
    const ULONG32 c = nIn + j;
    pcGraph(c);
    m_pcOutputBypassEQButtons[j] = pcBypass(CParamRef(id, DEVICE_LEVEL_CHANNEL, 0, 33, c));
    pcForceFlat(c);
    for (ULONG32 b = 0; b < KARVO_PANEL_OUTPUT_BANDS; ++b) {
      vAddBand(c, b, m_pcOutputEQTypeButtons[j][b], m_pcOutputEQGainTexts[j][b], m_pcOutputEQFreqTexts[j][b],
               m_pcOutputEQQTexts[j][b], m_pcOutputEQBypassButtons[j][b]);
    }
    // Both crossover curves are added after the bands, the high-pass first.
    vAddCurve(c, KARVO_OUTPUT_HPF);
    vAddCurve(c, KARVO_OUTPUT_LPF);
    m_pcOutputHPFTypeButtons[j] = pcAdd(new CXoverTypeButtonControl(this, rcSize(30, 30), cRef(c, 3, 4, KARVO_OUTPUT_HPF),
                                                                    nullptr, nullptr, ulColour, bFirstIcons ? 0xA000 : 0x3000),
                                        PG(1));
    // The low-pass takes its own style words, so it is drawn apart from the high-pass although
    // both use the same control class.
    m_pcOutputLPFTypeButtons[j] = pcAdd(new CXoverTypeButtonControl(this, rcSize(30, 30), cRef(c, 3, 4, KARVO_OUTPUT_LPF),
                                                                    nullptr, nullptr, ulColour, bFirstIcons ? 0xC000 : 0x5000),
                                        PG(1));
    m_pcOutputHPFFreqTexts[j] = pcText(cRef(c, 3, 2, KARVO_OUTPUT_HPF), 1000, 2000000);
    m_pcOutputLPFFreqTexts[j] = pcText(cRef(c, 3, 2, KARVO_OUTPUT_LPF), 2000, 2000000);
    m_pcOutputLPFBypassButtons[j] = pcBypass(cRef(c, 3, 5, KARVO_OUTPUT_LPF));
  }
  // The graphs of all channels share one array with the inputs in front, so the outputs' group
  // begins nIn entries in.
  vLinkGlobalGraphs(m_pcPEQGraphs + nIn, nOut);
}

// Builds the dynamic EQ page. One graph serves all channels, unlike the EQ page with its graph for
// each channel.
void CKarvoControlPanel::vCreateDEQPage() {
  CKarvoDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  const bool bFirstIcons =
      d->bIsOrvaneDevice() || d->bIsWendelDevice() || d->bIsFerrowDevice() || d->bIsSendraDevice() || d->bIsVardelDevice();
  // The same ceiling as for the compressor threshold in vCreateStrip; the two expressions have to
  // agree.
  const LONG32 t = d->ulGetDeviceType() == 216 ? 1000 : 2200;
  CXPImage* pcGainBack = pcImg("GainTextBackground");
  // The reference starts on channel 0, whichever channel is active when the panel is built.
  m_pcDEQGraph = pcAdd(new CDEQControl(this, rcSize(15, 15), CParamRef(id, 0, 6, 5), 0), PG(2), true);
  vSetGraphLook(m_pcDEQGraph, m_ulAccentColour, ulGetPanelAltColour());
  // Bundles what both passes of the loop have in common: page, colours, icon style, threshold
  // ceiling and images.
  const SDEQBandLook sLook{PG(2), ulColour, bFirstIcons ? 0x6000u : 0x5000u, t, m_ulAccentColour, pcGainBack,
                           pcImg("BypassButtonOff"), pcImg("BypassButtonOn")};
  // Each pass fills row s of every DEQ array. The arrays are matched by their position in the
  // braces, so their order must stay as vAddDEQBands expects it.
  for (ULONG32 s = 0; s < 2; ++s)
    vAddDEQBands(id, 2, sLook,
                 {m_pcDEQTypeButtons[s], m_pcDEQMaxEffectTexts[s], m_pcDEQFreqTexts[s], m_pcDEQQTexts[s],
                  m_pcDEQBypassButtons[s], m_pcDEQThresholdTexts[s], m_pcDEQAttackTexts[s], m_pcDEQReleaseTexts[s],
                  m_pcDEQRatioTexts[s], m_pcDEQCompGraphs[s], m_pcDEQModeCombos[s]});
}

// Builds the logo and device name seen on every page, the presets page and the system page.
void CKarvoControlPanel::vCreateOtherPages() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  auto cDev = [id](ULONG32 p, ULONG32 e = 0) { return CParamRef(id, DEVICE_LEVEL_CHANNEL, 0, p, e, 0); };
  // Takes a page number, not a mask, and places the button on that one page.
  auto pcButton = [&](ULONG32 p, LONG32 w, LONG32 h, const char* pch, ULONG32 ulPage) {
    return pcAddCaptionButton(id, p, w, h, pch, 8, ulColour, PG(ulPage));
  };
  m_pcLogoImage = pcAdd(new CImageControl(this, CXPRect(), CParamRef(id, 0, 0, 0), pcLogoImage(), 0), ALL_PAGES);
  CTextControl* pcName = pcAdd(new CTextControl(this, rcSize(500, 25), cDev(7), 0, 0, nullptr, 0x440000), ALL_PAGES);
  pcName->m_cFont.vSetFont(pcName->m_cFont.strGetFace(), pcName->m_cFont.cGetColour(), 14.0f);
  m_pcDeviceNameText = pcName;
  m_pcUpgradeFirmwareButton = pcButton(10, 120, 15, "Upgrade Firmware", 4);
  m_pcSampleRateButton = pcButton(19, 120, 15, "Switch Sample Rate", 4);
  m_pcLockButton = pcButton(31, 120, 15, "Lock Device", 4);
  // Store, recall, delete, rename, the list, preset file save and open,
  // reset, library open and save.
  const SPresetControls c =
      sAddPresetControls<CKarvoPresetControl>({12, 13, 14, 15, 17, 24, 23, 25, 28, 27}, KARVO_PANEL_PRESET_ROWS, ulColour, PG(3));
  // Copies the shared helper's result into this panel's own members. The helper fills a plain
  // record, so a control that is not copied here could not be reached by name later.
  m_pcStorePresetButton = c.pcStore;
  m_pcRecallPresetButton = c.pcRecall;
  m_pcDeletePresetButton = c.pcDelete;
  m_pcRenamePresetButton = c.pcRename;
  // The downcast holds because the helper was instantiated with CKarvoPresetControl as the type of
  // its list.
  m_pcPresetList = static_cast<CKarvoPresetControl*>(c.pcList);
  m_pcSavePresetButton = c.pcSaveFile;
  m_pcOpenPresetButton = c.pcOpenFile;
  m_pcResetSettingsButton = c.pcReset;
  m_pcOpenLibraryButton = c.pcOpenLibrary;
  m_pcSaveLibraryButton = c.pcSaveLibrary;
  // Runs from 5 down to 0, so the last combo box is created first, and the base walks controls in
  // creation order. The counter is signed because an unsigned one would satisfy k >= 0 for ever.
  for (LONG32 k = 5; k >= 0; --k) {
    // The input's number is the element word, so the reverse creation order does not change which
    // input a box controls.
    CComboBoxControl* pc = pcAdd(new CComboBoxControl(this, rcSize(100, 15), cDev(26, static_cast<ULONG32>(k)), ulColour, 0),
                                 PG(4));
    pc->vAddItem("Analogue", 0);
    pc->vAddItem("AES", 1);
    m_pcAESInputCombos[k] = pc;
  }
}

// --- colours and title ---

ULONG32 CKarvoControlPanel::ulGetPanelColour() {
  // The brand is tested before the type code, and the first match wins. Everything else gets the
  // default blue.
  CKarvoDevice* d = m_pcDevice;
  if (d->bIsTrelisDevice()) return 0xFF811B50u;
  if (d->bIsMarvikDevice()) return 0xFF6B006Bu;
  if (d->bIsFerrowDevice()) return 0xFF929191u;
  if (d->bIsWendelDevice()) return 0xFF006D85u;
  if (d->bIsSendraDevice() || d->bIsVardelDevice()) return 0xFF2B2B2Bu;
  if (d->ulGetDeviceType() == 224) return 0xFFB00000u;
  return 0xFF009CBEu;
}

// Follows the same order of tests as ulGetPanelColour, so a new brand has to be added to both. The
// constructor reads this once and keeps the value for the graphs.
ULONG32 CKarvoControlPanel::ulGetAccentColour() const {
  CKarvoDevice* d = m_pcDevice;
  if (d->bIsTrelisDevice()) return 0xFF60123Au;
  if (d->bIsMarvikDevice()) return 0xFF600060u;
  if (d->bIsFerrowDevice()) return 0xFF929191u;
  if (d->bIsWendelDevice()) return 0xFF006D85u;
  // Sendra and Vardel take the default accent, because only their panel colour differs from the
  // usual one.
  if (d->bIsSendraDevice() || d->bIsVardelDevice()) return 0xFF006D85u;
  if (d->ulGetDeviceType() == 224) return 0xFF600000u;
  return 0xFF006D85u;
}

// The second colour handed to the graphs. Certain types and brands get a dark grey; all others
// fall back to the panel colour.
ULONG32 CKarvoControlPanel::ulGetPanelAltColour() {
  const ULONG32 t = m_pcDevice->ulGetDeviceType();
  if (t == 201) return 0xFF606060u;
  if (t == 209 || t == 216 || t == 224 || m_pcDevice->bIsFerrowDevice() || m_pcDevice->bIsWendelDevice())
    return 0xFF202020u;
  return ulGetPanelColour();
}

CXPString CKarvoControlPanel::strGetPanelName() {
  // Type 201 with the name Main gives "Karvo KV-4800 - Main"; a type without a table row gives the
  // device's name alone.
  const STitle* ps = psTitle(m_pcDevice->ulGetDeviceType());
  return CXPString((ps ? std::string(ps->pchPrefix) : std::string()) + m_pcDevice->strGetName());
}

// --- right-click: the channel menu ---

void CKarvoControlPanel::vOnRightClick(const CXPPoint& pt) {
  const ULONG32 a = m_ulActiveChannel;
  // The click is matched against the strips only on the main and monitor pages, and against the
  // active channel's graph only on the EQ page. Elsewhere the flag is false and the graph null,
  // which leaves nothing to hit.
  const LONG32 lChannel = lRightClickChannel(
      pt, m_ulActivePage == KARVO_VIEW_MAIN || m_ulActivePage == KARVO_VIEW_MONITOR,
      m_ulActivePage == KARVO_VIEW_EQ ? m_pcPEQGraphs[a] : nullptr, m_pcDevice->ulGetNumInputChannels(),
      m_pcDevice->ulGetNumChannels(), KARVO_MAX_INPUTS, a);
  // A negative answer means that no channel was hit, so it must be ruled out before the cast to
  // unsigned.
  if (lChannel >= 0) vOpenChannelMenu(static_cast<ULONG32>(lChannel), pt);
}

// The device owns the menu; the panel only passes on which channel was clicked and where.
void CKarvoControlPanel::vShowDeviceChannelMenu(ULONG32 ulChannel, const CXPPoint& pt) {
  m_pcDevice->vOpenChannelMenu(static_cast<LONG32>(ulChannel), pt);
}

// --- what the device asks ---

void vRegisterKarvoControlPanel() {
  // The device makes its panel through this hook and so needs no knowledge of the panel class. It
  // has to be installed before the first panel is asked for.
  CKarvoDevice::sHooks().fnMakePanel = [](CKarvoDevice* pcDevice, CCore* pcCore) -> CDevicePanelBase* {
    return new CKarvoControlPanel(pcDevice, pcCore);
  };
}

void CKarvoControlPanel::vShowDevicePage(ULONG32 ulPage) {
  // Leaves before anything is changed, so a bad page number keeps the current view and channel.
  if (ulPage >= KARVO_NUM_PAGES) return;
  // Every panel view other than the limiters one counts as routing, so the main page shows one of
  // the two whatever view the device holds.
  vSetMatrixLimitersActive(m_pcDevice->m_ulPanelView == KARVO_VIEW_LIMITERS ? KARVO_PARAM_VIEW_LIMITERS
                                                                             : KARVO_PARAM_VIEW_ROUTING);
  const ULONG32 ulChannel = m_pcDevice->m_ulActiveChannel;
  // The device's channel is taken over only if it exists on this model and differs from the one
  // shown.
  if (ulChannel < m_pcDevice->ulGetNumChannels() && ulChannel != m_ulActiveChannel) vSetActiveChannel(ulChannel);
  vSetActivePage(ulPage);
  // Repeated even when the channel is unchanged, and only after the page switch, because the
  // single DEQ graph has to be set up for the active channel each time its page is shown.
  if (ulPage == KARVO_VIEW_DEQ) vSetActiveChannel(m_ulActiveChannel);
  // Writes the panel's channel back, so a device value that was out of range is replaced by the
  // channel really shown.
  m_pcDevice->m_ulActiveChannel = m_ulActiveChannel;
}

void CKarvoControlPanel::vRefreshFromDevice() {
  // The sample rate is set before the page is shown again, so the refresh works with the unit's
  // present rate.
  vSetSampleRate(m_pcDevice->ulGetUnitSampleRate());
  vShowDevicePage(m_ulActivePage);
}

// The argument is a set of bits, so one call can refresh several kinds of graph; bits not tested
// here are ignored.
void CKarvoControlPanel::vRecomputeFamilyGraphs(ULONG32 ulGraphs) {
  if (ulGraphs & KARVO_GRAPH_COMPRESSOR) vRefreshCompressorGraphs();
  if (ulGraphs & KARVO_GRAPH_DEQ) vRefreshDEQGraph();
  if (ulGraphs & KARVO_GRAPH_PEQ) vRefreshEQGraphs();
}

bool CKarvoControlPanel::bShowsMeter(ULONG32 ulKind, ULONG32 ulChannel, ULONG32 /*ulBand*/) const {
  // Reads only the page and channel words: asked on the communications thread.
  const ULONG32 ulPage = m_ulActivePage;
  switch (ulKind) {
    case KARVO_OBJ_LEVEL_METER:
    case KARVO_OBJ_LIMITER_METER:
      return ulPage == KARVO_VIEW_MAIN || ulPage == KARVO_VIEW_MONITOR;
    case KARVO_OBJ_COMPRESSOR_METER:
      return ulPage == KARVO_VIEW_MAIN;
    case KARVO_OBJ_DEQ_METER:
      // The page shows one channel at a time, so meter values of the others have nowhere to
      // appear.
      return ulPage == KARVO_VIEW_DEQ && ulChannel == m_ulActiveChannel;
    default:
      return false;
  }
}

// Lets code outside the panel ask for a model name without using the class; an unlisted type gives
// an empty string.
const char* pchKarvoModelName(ULONG32 ulDeviceType) { return CKarvoControlPanel::pchGetModelName(ulDeviceType); }
