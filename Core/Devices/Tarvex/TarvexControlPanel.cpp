// Construction of the Tarvex control panel: every control of the seven
// views, in the order the base walks them for drawing and hit-testing; the
// shared pictures; the brand colours and the window title.
#include "Core/Devices/Tarvex/TarvexControlPanel.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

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
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexParams.h"
#include "Core/XPAssert.h"
#include "Core/XPImage.h"

namespace {

// In the order they are loaded; the six brand logos are ours (the maker's
// own last), one per brand group.
const char* const g_apchImageNames[] = {
    "FaderKnobBlue",   "FaderKnobRed",      "MuteButtonOff",         "MuteButtonOn",
    "PhaseButtonOff",  "PhaseButtonOn",     "AutoButtonOff",         "AutoButtonOn",
    "BypassButtonOff", "BypassButtonOn",    "BypassButtonNarrowOff", "BypassButtonNarrowOn",
    "TrelisButtonOn",  "FileOpenIcon",      "FileSaveIcon",          "WarningIcon",
    "NetworkLogoVertical", "TarvexLogoTrelis", "TarvexLogoMarvik",   "TarvexLogoSendra",
    "TarvexLogoGrelt", "TarvexLogoVelmor",     "TarvexLogo"};

using PanelLayout::rcSize;

// Turns a view number into its bit, so the views a control appears in can be joined with "|": view
// 0 gives 1, view 1 gives 2, and both together give 3.
constexpr ULONG32 PG(ULONG32 p) { return 1u << p; }
// One bit per view from bit 0 up. With seven views this is (1 << 7) - 1 = 127, so a view added to
// the count is included without a change here.
constexpr ULONG32 ALL_VIEWS = (1u << TARVEX_PANEL_NUM_VIEWS) - 1;
constexpr ULONG32 P_EQ = PG(TARVEX_VIEW_EQ);
constexpr ULONG32 P_MATRIX = PG(TARVEX_VIEW_MATRIX);
constexpr ULONG32 P_PRESETS = PG(TARVEX_VIEW_PRESETS);
constexpr ULONG32 P_SYSTEM = PG(TARVEX_VIEW_SYSTEM);
constexpr ULONG32 P_ALL_OUTPUTS = PG(TARVEX_VIEW_ALL_OUTPUTS);



// A device-level reference: (id, D, object, parameter, element, second).
CParamRef cDev(ULONG32 id, ULONG32 p, ULONG32 ulObject = 0, ULONG32 ulElement = 0, ULONG32 ulSecond = 0) {
  // The argument order differs from CParamRef: here the parameter comes before the object. A
  // channel index passed third therefore lands in the object word, and one passed fourth in the
  // element word. Both forms are used below, so check which word a parameter expects before
  // copying a call.
  return CParamRef(id, DEVICE_LEVEL_CHANNEL, ulObject, p, ulElement, ulSecond);
}

// Changes the size alone, by handing the font's present face and colour back to it.
void vTextFont(CTextControl* pc, float fSize) { pc->m_cFont.vSetFont(pc->m_cFont.strGetFace(), pc->m_cFont.cGetColour(), fSize); }

}  // namespace

const char* const* CTarvexControlPanel::apchSharedImageNames() { return g_apchImageNames; }

// Counted from the table itself, so a picture added there needs no second edit. Callers of
// apchSharedImageNames need this count, because the array has no end marker.
ULONG32 CTarvexControlPanel::ulGetNumSharedImages() { return static_cast<ULONG32>(std::size(g_apchImageNames)); }

const char* CTarvexControlPanel::pchLogoName(CTarvexDevice* d) { return d->pchLogoName(); }

bool CTarvexControlPanel::bRestricted(ULONG32 ulBit) const { return m_pcDevice->bLockOptionInForce(ulBit); }

// The order of the steps matters. vCreateEQ adds filters to the EQ buttons that vCreateStrip
// makes, so the strips come first; the graphs can be linked only once they all exist; and the
// first view is set when there are controls to show.
CTarvexControlPanel::CTarvexControlPanel(CTarvexDevice* pcDevice, CCore* pcCore)
    : CFamilyPanel(pcDevice, pcCore, TARVEX_PANEL_NUM_VIEWS, g_apchImageNames) {
  // The panel's controls in one block of memory, freed with the panel.
  static size_t s_ulArenaBytes = 0;
  // A named local, so the scope stays open until the constructor ends and covers every control
  // created below. The byte count is static and keeps its value from one panel to the next.
  const CControlArena::CPanelScope cArenaScope(m_cControlArena, s_ulArenaBytes);
  // Limits the loops to the number of outputs the panel has room for; a unit with fewer gets fewer
  // strips and graphs, and its graphs are then not linked for the global view.
  const ULONG32 nOut = std::min<ULONG32>(m_pcDevice->ulGetNumOutputChannels(), TARVEX_PANEL_OUTPUTS);
  vCreateHeader();
  for (ULONG32 n = 0; n < nOut; ++n) vCreateStrip(n);
  for (ULONG32 c = 0; c < nOut; ++c) vCreateEQ(c);
  // Each graph shows the fifteen others in the global view.
  if (nOut == TARVEX_PANEL_OUTPUTS) vLinkGlobalGraphs(m_pcPEQGraph, nOut);
  vCreateMatrix();
  vCreateSystemAndPresets();
  // The panel opens on the first bank of outputs.
  vSetView(TARVEX_VIEW_OUTPUTS_1_8);
}

// Deleting the controls in this body means they go while the members of this class and of its
// bases still exist.
CTarvexControlPanel::~CTarvexControlPanel() { vDeleteControls(); }

void CTarvexControlPanel::vCreateHeader() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  // Null on other brands, so their tabs are created without an "on" picture.
  CXPImage* pcTrelisOn = m_pcDevice->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  // Shared builder for the captioned header buttons. It captures locals by reference and so must
  // not outlive this method.
  auto pcButton = [&](const CParamRef& r, LONG32 w, LONG32 h, CXPImage* pcOn, const char* pch, ULONG32 ulFont,
                      ULONG32 ulViews) {
    return pcAdd(pcWithCaption(new CButtonControl(this, rcSize(w, h), r, nullptr, pcOn, ulColour, 0), pch, ulFont),
                 ulViews);
  };
  // A tab's parameter is the number of the view itself, so the view constants and the
  // TARVEX_PARAM_ codes share one number range at device level and must not collide.
  auto pcTab = [&](ULONG32 p, const char* pch) { return pcButton(cDev(id, p), 65, 20, pcTrelisOn, pch, 9, ALL_VIEWS); };
  auto pcLine = [&](ULONG32 p) { return pcAddHeaderLine(id, p, ALL_VIEWS); };
  m_pcIdentifyButton = pcButton(cDev(id, TARVEX_PARAM_FLASH_ID), 65, 20, nullptr, "ID", 9, ALL_VIEWS);
  m_pcEQViewButton = pcTab(TARVEX_VIEW_EQ, "EQ");
  m_pcMatrixViewButton = pcTab(TARVEX_VIEW_MATRIX, "Matrix");
  m_pcPresetsViewButton = pcTab(TARVEX_VIEW_PRESETS, "Presets");
  m_pcSystemViewButton = pcTab(TARVEX_VIEW_SYSTEM, "System");
  m_pcRoutingModeText = pcLine(TARVEX_PARAM_ROUTING_MODE_TEXT);
  m_pcPresetNameText = pcLine(TARVEX_PARAM_CURRENT_PRESET_NAME);
  m_pcOutputs1To8ViewButton = pcTab(TARVEX_VIEW_OUTPUTS_1_8, "Outputs 1-8");
  m_pcOutputs9To16ViewButton = pcTab(TARVEX_VIEW_OUTPUTS_9_16, "Outputs 9-16");
  // Offered in the two strip views only, not in the view of all outputs.
  m_pcLinkingButton = pcButton(cDev(id, TARVEX_PARAM_OUTPUT_LINKING), 80, 15, nullptr, "Linking", 8,
                               PG(TARVEX_VIEW_OUTPUTS_1_8) | PG(TARVEX_VIEW_OUTPUTS_9_16));
  m_pcShowGlobalEQButton = pcButton(cDev(id, TARVEX_PARAM_SHOW_GLOBAL_EQ), 100, 15, pcTrelisOn, "Show Global EQ", 8, P_EQ);
}

// Builds what belongs to output n. Values of the output itself carry n in the channel word (cRef),
// while names, selection and linked names are device-level references that carry n in the object
// word.
void CTarvexControlPanel::vCreateStrip(ULONG32 n) {
  CTarvexDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  // With 16 outputs the half is 8, so n = 0 to 7 go to the first strip view and n = 8 to 15 to the
  // second.
  const ULONG32 ulHalf = d->ulGetNumOutputChannels() / 2;
  // "strip" is view 0 for the first half of the outputs, view 1 for the rest.
  const ULONG32 STRIP = PG(n < ulHalf ? TARVEX_VIEW_OUTPUTS_1_8 : TARVEX_VIEW_OUTPUTS_9_16);
  // Controls with this mask are single objects shown in both places, not copies; those with STRIP
  // alone are absent from the view of all outputs.
  const ULONG32 STRIP_ALL = STRIP | P_ALL_OUTPUTS;
  CXPImage* pcTrelisOn = d->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  auto cRef = [id, n](ULONG32 ob, ULONG32 p) { return CParamRef(id, n, ob, p, 0, 0); };
  auto pcText = [&](const CParamRef& r, LONG32 lMin, LONG32 lMax, ULONG32 ulViews, LONG32 w = 52) {
    return pcAdd(new CTextControl(this, rcSize(w, 15), r, lMin, lMax, nullptr, 0x4A3101), ulViews);
  };
  auto pcPictureButton = [&](const CParamRef& r, const char* pchOff, const char* pchOn, ULONG32 ulFill, ULONG32 ulViews) {
    return pcAdd(new CButtonControl(this, rcSize(52, 15), r, pcImg(pchOff), pcImg(pchOn), ulFill, 0), ulViews);
  };

  m_pcLinkedChannelsText[n] =
      pcAdd(new CTextControl(this, rcSize(250, 25), cDev(id, TARVEX_PARAM_LINKED_NAMES, n), 0, 0, nullptr, 0x840004), P_EQ);
  vTextFont(m_pcLinkedChannelsText[n], 11.0f);
  char szCaption[8];
  // The caption counts from 1 while the reference keeps n counted from 0: output 0 is labelled
  // "1".
  std::snprintf(szCaption, sizeof(szCaption), "%d", static_cast<int>(n + 1));
  m_pcChannelButton[n] = pcAdd(
      pcWithCaption(new CButtonControl(this, rcSize(30, 20), cDev(id, TARVEX_PARAM_SELECT_OUTPUT, n), nullptr, pcTrelisOn, ulColour, 0),
                    szCaption, 10),
      P_EQ);
  m_pcGainText[n] = pcText(cRef(TARVEX_OBJ_OUTPUT_GAIN, 0), -3000, 1500, STRIP_ALL);
  // Bound to the same reference as the gain text above, so both edit one value. The limits must
  // agree, but the fader takes the upper one first.
  m_pcGainFader[n] = pcAdd(new CFaderControl(this, rcSize(lW("FaderKnobBlue"), 200), pcImg("FaderKnobRed"),
                                             cRef(TARVEX_OBJ_OUTPUT_GAIN, 0), 0, 1500, -3000),
                           STRIP_ALL);
  m_pcOutputMeter[n] = pcAdd(new CMeterControl(this, rcSize(16, 200), cRef(TARVEX_OBJ_OUTPUT_METER, 0), 0, 3000), STRIP, true);
  m_pcGainReductionMeter[n] =
      pcAdd(new CGRMeterControl(this, rcSize(16, 30), cRef(TARVEX_OBJ_SECOND_METER, 0), 0, 1000), STRIP, true);
  m_pcChannelNameText[n] = pcText(cDev(id, TARVEX_PARAM_OUTPUT_NAME, n), 0, 1300000, STRIP_ALL, 60);
  vTextFont(m_pcChannelNameText[n], 8.0f);
  // Mute and phase are parameters 1 and 2 of the output gain object, whose parameter 0 is the
  // gain.
  m_pcMuteButton[n] = pcPictureButton(cRef(TARVEX_OBJ_OUTPUT_GAIN, 1), "MuteButtonOff", "MuteButtonOn", 0xFF800000u, STRIP_ALL);
  m_pcDelayText[n] = pcText(cRef(TARVEX_OBJ_DELAY, 0), 0, 1300000, STRIP_ALL, 60);
  m_pcPhaseButton[n] = pcPictureButton(cRef(TARVEX_OBJ_OUTPUT_GAIN, 2), "PhaseButtonOff", "PhaseButtonOn", 0xFFD0D000u, STRIP_ALL);
  m_pcLimiterAutoButton[n] = pcPictureButton(cRef(TARVEX_OBJ_LIMITER, 5), "AutoButtonOff", "AutoButtonOn", 0, STRIP);
  // The upper limit is read from the device once, here; an open panel keeps it even if the
  // device's reference level changes later.
  m_pcLimiterText[0][n] = pcText(cRef(TARVEX_OBJ_LIMITER, 0), -3000, d->lGetLimiterReferenceLevel(), STRIP_ALL);
  m_pcLimiterText[1][n] = pcText(cRef(TARVEX_OBJ_LIMITER, 1), 100, 100000, STRIP);
  m_pcLimiterText[2][n] = pcText(cRef(TARVEX_OBJ_LIMITER, 2), 2, 32, STRIP);
  m_pcLimiterText[3][n] = pcText(cRef(TARVEX_OBJ_LIMITER, 3), 200, 1200, STRIP);
  m_pcLimiterText[4][n] = pcText(cRef(TARVEX_OBJ_LIMITER, 4), 2, 32, STRIP);
  // Uses the parameter of the EQ tab, but with 1 in the element word and the output in the second
  // word; the tab leaves both at 0. That is how a press here can be told from a press on the tab
  // and which output it means.
  CEQButtonControl* pcEQ = pcAdd(new CEQButtonControl(this, rcSize(50, 30), cDev(id, TARVEX_VIEW_EQ, 0, 1, n), nullptr,
                                                      nullptr, 0xFF008000u, 0x10001),
                                 STRIP_ALL);
  pcEQ->m_cCurveColour = CXPColour(0xFFD0D0D0u);
  m_pcEQButton[n] = pcEQ;
}

// Builds the EQ view of output c. The strip of the same output must exist already, since its EQ
// button receives the filters too.
void CTarvexControlPanel::vCreateEQ(ULONG32 c) {
  CTarvexDevice* d = m_pcDevice;
  const ULONG32 id = d->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  // The maker's own icon set on its own, Sendra and Grelt units.
  const bool bOwnIcons = d->bIsOrvaneDevice() || d->bIsSendraDevice() || d->bIsGreltDevice();
  CXPImage* pcTrelisOn = d->bIsTrelisDevice() ? pcImg("TrelisButtonOn") : nullptr;
  // The element word is the filter: a band number, or the high-pass or low-pass element. Going by
  // the controls below, parameter 1 is gain, 2 frequency, 3 Q, 4 type and 5 bypass.
  auto cRef = [id, c](ULONG32 p, ULONG32 b) { return CParamRef(id, c, TARVEX_OBJ_FILTER, p, b, 0); };
  auto pcText = [&](const CParamRef& r, LONG32 lMin, LONG32 lMax, ULONG32 ulStyle, LONG32 w = 70) {
    return pcAdd(new CTextControl(this, rcSize(w, 15), r, lMin, lMax, nullptr, ulStyle), P_EQ);
  };
  auto pcBypass = [&](const CParamRef& r, const char* pchOff, const char* pchOn) {
    return pcAdd(new CButtonControl(this, rcSize(15, 15), r, pcImg(pchOff), pcImg(pchOn), 0, 0), P_EQ);
  };
  auto pcXover = [&](ULONG32 f, ULONG32 ulStyle) {
    return pcAdd(new CXoverTypeButtonControl(this, rcSize(30, 30), cRef(4, f), nullptr, nullptr, ulColour, ulStyle), P_EQ);
  };
  // Gives the same filter object to the large graph and to the small curve on the strip's button,
  // so both draw from one source. Call it only after m_pcPEQGraph[c] is set.
  auto vAddFilter = [&](ULONG32 f) {
    CFilterObj* pc = d->poGetPEQ(c, f);
    m_pcPEQGraph[c]->vAddFilter(pc);
    m_pcEQButton[c]->vAddFilter(pc);
  };

  CPEQControl* pcGraph = pcAdd(new CPEQControl(this, rcSize(15, 15), cRef(99, 0), 0), P_EQ);
  ULONG32 ulFirst = 0xFF006D85u, ulThird = 0xFF009CBEu;
  // The comma joins the two assignments into one statement, so both depend on the condition. The
  // first matching brand wins; a unit that matches none keeps the colours above.
  if (d->bIsTrelisDevice()) ulFirst = 0xFF60123Au, ulThird = 0xFF811B50u;
  else if (d->bIsMarvikDevice()) ulFirst = 0xFF600060u, ulThird = 0xFF8C008Cu;
  else if (d->bIsGreltDevice()) ulFirst = 0xFF063062u, ulThird = 0xFF1160C5u;
  vSetGraphLook(pcGraph, ulFirst, ulGetPanelAltColour());
  pcGraph->m_cPhaseColour = CXPColour(ulThird);
  m_pcPEQGraph[c] = pcGraph;
  // Here the output goes in the element word, with object 0, unlike the channel button of the
  // strip, which puts it in the object word.
  m_pcBypassAllEQButton[c] = pcBypass(cDev(id, TARVEX_PARAM_BYPASS_ALL_EQ, 0, c), "BypassButtonOff", "BypassButtonOn");
  m_pcForceFlatButton[c] = pcAdd(
      pcWithCaption(new CButtonControl(this, rcSize(65, 30), cDev(id, TARVEX_PARAM_RESET_PEQ, 0, c), nullptr, pcTrelisOn, 0, 0),
                    "Force Flat", 7),
      P_EQ);
  for (ULONG32 b = 0; b < TARVEX_PANEL_BANDS; ++b) {
    m_pcBandTypeButton[c][b] = pcAdd(
        new CEQTypeButtonControl(this, rcSize(30, 30), cRef(4, b), nullptr, nullptr, ulColour, bOwnIcons ? 0x2000 : 0x1000),
        P_EQ);
    m_pcBandGainText[c][b] = pcText(cRef(1, b), -3000, 1500, 0x4A0101);
    m_pcBandFreqText[c][b] = pcText(cRef(2, b), 2000, 2000000, 0x24A0101);
    m_pcBandQText[c][b] = pcText(cRef(3, b), 40, 12800, 0x4A3101);
    m_pcBandBypassButton[c][b] = pcBypass(cRef(5, b), "BypassButtonNarrowOff", "BypassButtonNarrowOn");
    vAddFilter(b);
  }
  // The two crossover filters follow the bands, so the graph and the button receive them last.
  vAddFilter(TARVEX_HPF_ELEMENT);
  vAddFilter(TARVEX_LPF_ELEMENT);
  m_pcHPFTypeButton[c] = pcXover(TARVEX_HPF_ELEMENT, bOwnIcons ? 0xA000 : 0x3000);
  m_pcLPFTypeButton[c] = pcXover(TARVEX_LPF_ELEMENT, bOwnIcons ? 0xC000 : 0x5000);
  // The high-pass may go down to 1000, half the lower limit of 2000 that the bands and the
  // low-pass have.
  m_pcHPFFreqText[c] = pcText(cRef(2, TARVEX_HPF_ELEMENT), 1000, 2000000, 0x24A0101);
  m_pcLPFFreqText[c] = pcText(cRef(2, TARVEX_LPF_ELEMENT), 2000, 2000000, 0x24A0101);
  // Spelled out because cRef fixes the object to the filter, and this gain belongs to an object of
  // its own.
  m_pcEQGainText[c] = pcText(CParamRef(id, c, TARVEX_OBJ_EQ_GAIN, 0, 0, 0), -3000, 1500, 0x4A3101, 50);
  m_pcLPFBypassButton[c] = pcBypass(cRef(5, TARVEX_LPF_ELEMENT), "BypassButtonNarrowOff", "BypassButtonNarrowOn");
}

void CTarvexControlPanel::vCreateMatrix() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const ULONG32 nOut = std::min<ULONG32>(m_pcDevice->ulGetNumOutputChannels(), TARVEX_PANEL_OUTPUTS);
  // Makes a knob and a text on one reference with the same limits, and stores them through the
  // reference parameters into the caller's member slots.
  auto vPair = [&](const CParamRef& r, CKnobControl*& pcKnob, CTextControl*& pcText) {
    pcKnob = pcAdd(new CKnobControl(this, rcSize(16, 16), nullptr, r, 0x1, -4500, 0), P_MATRIX);
    pcKnob->m_ulLineWidth = 6;
    pcKnob->m_cArcColour = CXPColour(0xFF009CBEu);
    pcText = pcAdd(new CTextControl(this, rcSize(38, 10), r, -4500, 0, nullptr, 0x4A3101), P_MATRIX);
    vTextFont(pcText, 9.0f);
    pcText->m_bBoxInLayer = true;  // drawn with the Matrix view's background (272 of them)
  };
  // Each input adds its crosspoints and then its own gain: with 16 inputs and 16 outputs that is
  // 16 x (16 + 1) = 272 pairs.
  for (ULONG32 i = 0; i < TARVEX_PANEL_NET_INPUTS; ++i) {
    // The element word holds the device's own id, as every other writer of
    // crosspoints of this family sends it: redraws match all six words.
    for (ULONG32 n = 0; n < nOut; ++n)
      vPair(CParamRef(id, n, TARVEX_OBJ_MATRIX_GAIN, 0, id, i), m_pcCrosspointKnob[i][n], m_pcCrosspointText[i][n]);
    // The channel word is the network input here; in the crosspoints above it is the output, and
    // the input sits in the second word.
    vPair(CParamRef(id, i, TARVEX_OBJ_NETWORK_INPUT_GAIN, 0, 0, 0), m_pcInputGainKnob[i], m_pcInputGainText[i]);
  }
}

void CTarvexControlPanel::vCreateSystemAndPresets() {
  const ULONG32 id = m_pcDevice->ulGetDeviceID();
  const ULONG32 ulColour = ulGetPanelColour();
  auto pcButton = [&](ULONG32 p, LONG32 w, LONG32 h, const char* pch, ULONG32 ulViews) {
    return pcAddCaptionButton(id, p, w, h, pch, 8, ulColour, ulViews);
  };
  // Placed by the layout; created with no size.
  m_pcLogo = pcAdd(new CImageControl(this, CXPRect(0, 0, 0, 0), CParamRef(id, 0, 0, 0, 0, 0), pcImg(pchLogoName(m_pcDevice)), 0),
                   ALL_VIEWS);
  m_pcNameText = pcAdd(new CTextControl(this, rcSize(500, 25), cDev(id, TARVEX_PARAM_DEVICE_NAME), 0, 0, nullptr, 0x440000), ALL_VIEWS);
  vTextFont(m_pcNameText, 14.0f);
  m_pcUpgradeFirmwareButton = pcButton(TARVEX_PARAM_UPGRADE_FIRMWARE, 120, 15, "Upgrade Firmware", P_SYSTEM);
  // Its caption is set each time the System view is shown.
  m_pcLockButton = pcButton(TARVEX_PARAM_LOCK, 120, 15, "", P_SYSTEM);
  for (ULONG32 k = 0; k < TARVEX_PANEL_GPIO; ++k) {
    // The element word tells the GPIO boxes apart, as they share one parameter.
    CComboBoxControl* pc = pcAdd(new CComboBoxControl(this, rcSize(150, 15), cDev(id, TARVEX_PARAM_GPIO_OPTION, 0, k), ulColour, 0), P_SYSTEM);
    pc->vAddItem("Disabled", 0);
    pc->vAddItem("Fire Alarm Mute Closed", 1);
    pc->vAddItem("Fire Alarm Mute Open", 2);
    m_pcGPIOCombo[k] = pc;
  }
  // The parameters are matched by position, so swapping two would still compile and tie a button
  // to the wrong command.
  const SPresetControls c = sAddPresetControls<CBrumoPresetControl>(
      {TARVEX_PARAM_STORE_PRESET, TARVEX_PARAM_RECALL_PRESET, TARVEX_PARAM_DELETE_PRESET, TARVEX_PARAM_RENAME_PRESET,
       TARVEX_PARAM_PRESET_LIST, TARVEX_PARAM_SAVE_PRESET_FILE, TARVEX_PARAM_OPEN_PRESET_FILE, TARVEX_PARAM_RESET_SETTINGS,
       TARVEX_PARAM_OPEN_LIBRARY_FILE, TARVEX_PARAM_SAVE_LIBRARY_FILE},
      TARVEX_PANEL_PRESET_ROWS, ulColour, P_PRESETS);
  m_pcStoreButton = c.pcStore;
  m_pcRecallButton = c.pcRecall;
  m_pcDeleteButton = c.pcDelete;
  m_pcRenameButton = c.pcRename;
  // The cast is valid because the call above was instantiated with CBrumoPresetControl; change the
  // two together.
  m_pcPresetList = static_cast<CBrumoPresetControl*>(c.pcList);
  m_pcSavePresetFileButton = c.pcSaveFile;
  m_pcLoadPresetFileButton = c.pcOpenFile;
  m_pcResetButton = c.pcReset;
  m_pcLoadLibraryButton = c.pcOpenLibrary;
  m_pcSaveLibraryButton = c.pcSaveLibrary;
}

// --- colours and title ---

ULONG32 CTarvexControlPanel::ulGetPanelColour() {
  CTarvexDevice* d = m_pcDevice;
  // Grelt units have no flag of their own here, although vCreateEQ gives their graphs separate
  // colours.
  return ulMakerPanelColour(d->bIsTrelisDevice(), d->bIsMarvikDevice(), d->bIsSendraDevice());
}

ULONG32 CTarvexControlPanel::ulGetPanelAltColour() {
  // Only type 502 gets a dark second graph colour; for other types it equals the panel colour.
  return m_pcDevice->ulGetDeviceType() == 502 ? 0xFF202020u : ulGetPanelColour();
}

CXPString CTarvexControlPanel::strGetPanelName() {
  // A type 502 unit named "Hall" is titled "Orvane Tarvex 16x16 - Hall"; other types show the name
  // alone.
  const std::string strPrefix = m_pcDevice->ulGetDeviceType() == 502 ? "Orvane Tarvex 16x16 - " : "";
  return CXPString(strPrefix + m_pcDevice->strGetName());
}

// Other types get an empty string, not null, so the result can be used as text without a check.
const char* CTarvexControlPanel::pchModelCaption(ULONG32 ulDeviceType) { return ulDeviceType == 502 ? "Tarvex" : ""; }

// --- registration ---

void vRegisterTarvexControlPanel() {
  // Leaves a factory with the device class, which can then open a panel through the base type
  // without naming this one. It must run before the first Tarvex panel is requested.
  CTarvexDevice::sHooks().fnMakePanel = [](CTarvexDevice* pcDevice, CCore* pcCore) -> CDevicePanelBase* {
    return new CTarvexControlPanel(pcDevice, pcCore);
  };
}
