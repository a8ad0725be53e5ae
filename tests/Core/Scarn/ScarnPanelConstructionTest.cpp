// The Scarn control panel's construction: every control in its creation
// order with its binding, the view lists, the ranges and looks by type, and
// the pictures every Scarn panel shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScarnPanelFixture.h"

namespace vantor_test {
namespace {

// Checks freshly built panels against expectations written out by hand. strSignature turns a
// control into a string, S builds the same string from plain numbers, and cExpectedOrder lists
// those strings for a given number of outputs; the first test walks both lists side by side. The
// other tests read ranges, colours, styles and visibility from the panel's members and follow the
// use count of the shared pictures. Strip arrays count the inputs first (0 and 1) and the outputs
// from 2, while output-side arrays such as the limiter's start at 0. The fixture supplies one
// panel, and pcAddPanel adds other types beside it.
constexpr ULONG32 DEV = DEVICE_LEVEL_CHANNEL;

// The control's class, most derived first, and its six reference words.
std::string strSignature(CBaseControl* pc) {
  // dynamic_cast also succeeds for a base class, so a derived class has to be tested before its
  // base: with CButtonControl first, a class derived from it would come out as "Button". A control
  // of none of these classes keeps "?", which cExpectedOrder never produces, so the comparison
  // fails on it.
  const char* pch = "?";
  if (dynamic_cast<CScarnPresetControl*>(pc)) pch = "List";
  else if (dynamic_cast<CXoverTypeButtonControl*>(pc)) pch = "Xover";
  else if (dynamic_cast<CEQTypeButtonControl*>(pc)) pch = "Type";
  else if (dynamic_cast<CEQButtonControl*>(pc)) pch = "EQButton";
  else if (dynamic_cast<CButtonControl*>(pc)) pch = "Button";
  else if (dynamic_cast<CTextControl*>(pc)) pch = "Text";
  else if (dynamic_cast<CFaderControl*>(pc)) pch = "Fader";
  else if (dynamic_cast<CGRMeterControl*>(pc)) pch = "GR";
  else if (dynamic_cast<CMeterControl*>(pc)) pch = "Meter";
  else if (dynamic_cast<CKnobControl*>(pc)) pch = "Knob";
  else if (dynamic_cast<CCompGraphControl*>(pc)) pch = "Comp";
  else if (dynamic_cast<CPEQControl*>(pc)) pch = "PEQ";
  else if (dynamic_cast<CDEQControl*>(pc)) pch = "DEQ";
  else if (dynamic_cast<CComboBoxControl*>(pc)) pch = "Combo";
  else if (dynamic_cast<CImageControl*>(pc)) pch = "Image";
  // The casts above would accept a null pc, but the reference is read through it here, so callers
  // must pass a real control.
  const CParamRef& r = pc->cGetParamRef();
  // Class, channel, object, parameter, index and sub-channel, in exactly the format S writes;
  // change both together. Both sides print the channel as a signed number, so device-level
  // references compare equal.
  return std::string(pch) + " " + std::to_string(static_cast<LONG32>(r.ulGetChannel())) + "," +
         std::to_string(r.ulGetObject()) + "," + std::to_string(r.ulGetParameter()) + "," +
         std::to_string(r.ulGetIndex()) + "," + std::to_string(r.ulGetSubChannel());
}

// The expected side of strSignature. Index and sub-channel default to 0, so S("Text", 0, 5, 2)
// gives "Text 0,5,2,0,0".
std::string S(const char* pch, ULONG32 c, ULONG32 ob, ULONG32 p, ULONG32 i = 0, ULONG32 sub = 0) {
  return std::string(pch) + " " + std::to_string(static_cast<LONG32>(c)) + "," + std::to_string(ob) + "," +
         std::to_string(p) + "," + std::to_string(i) + "," + std::to_string(sub);
}

// The creation order written out from the control tables, two inputs and
// nOut outputs, for the device id.
std::vector<std::string> cExpectedOrder(ULONG32 nOut, ULONG32 D) {
  // For two outputs this adds 6 heading entries, 2 x 19 and 2 x 16 for the strips, 2 x 34 and 2 x
  // 46 for the equalisers, 45 for the DEQ and 12 at the end, 293 in all. Four outputs lengthen the
  // input strips to 23 and give 425.
  std::vector<std::string> v;
  // Parameter lists like this one are in creation order, not numeric order; sorting them would
  // break the comparison.
  for (ULONG32 p : {7u, 19u, 0u, 1u, 2u}) v.push_back(S("Button", DEV, 0, p));
  v.push_back(S("Text", DEV, 0, 18));
  const ULONG32 nIn = 2;
  for (ULONG32 c = 0; c < nIn + nOut; ++c) {
    const bool bIn = c < nIn;
    v.push_back(S("Button", DEV, c, 3));
    v.push_back(S("Text", c, 0, 0));
    v.push_back(S("Fader", c, 0, 0));
    v.push_back(S("Meter", c, 7, 0));
    // The gain reduction meter exists on outputs and sits directly after the level meter, so the
    // entries that follow are one place later there than on an input strip.
    if (!bIn) v.push_back(S("GR", c, 8, 0));
    // Here the object number carries the channel: inputs use 0 and 1, outputs start at 4, so
    // channel 2 gives 4 and channel 5 gives 7.
    v.push_back(S("Text", DEV, bIn ? c : 4 + c - nIn, 5));
    v.push_back(S("Button", c, 0, 1));
    v.push_back(S("Text", c, 2, 0));
    v.push_back(S("Button", c, 0, 2));
    if (bIn) {
      v.push_back(S("Comp", c, 5, 0));
      for (ULONG32 p : {0u, 2u, 3u, 1u, 4u}) v.push_back(S("Text", c, 5, p));
      for (ULONG32 o = 0; o < nOut; ++o) {
        // A crosspoint is bound to its output's channel, with the device id as index and the input
        // as sub-channel. Input 1 into the second output is "Knob 3,1,0,D,1"; the knob and its
        // text share one reference.
        v.push_back(S("Knob", nIn + o, 1, 0, D, c));
        v.push_back(S("Text", nIn + o, 1, 0, D, c));
      }
    } else {
      v.push_back(S("Button", c, 4, 5));
      for (ULONG32 p : {0u, 1u, 2u, 3u, 4u}) v.push_back(S("Text", c, 4, p));
    }
    // These buttons agree in channel, object, parameter and index, so the sub-channel is what
    // tells one strip's button from the next.
    v.push_back(S("EQButton", DEV, 0, 1, 1, c));
  }
  // A second pass over the channels, because the EQ controls are created after the last strip and
  // not inside their own.
  for (ULONG32 c = 0; c < nIn + nOut; ++c) {
    const bool bIn = c < nIn;
    v.push_back(S("PEQ", c, 3, 99));
    for (ULONG32 b = 0; b < (bIn ? 6u : 8u); ++b) {
      v.push_back(S("Type", c, 3, 4, b));
      for (ULONG32 p : {1u, 2u, 3u}) v.push_back(S("Text", c, 3, p, b));
      v.push_back(S("Button", c, 3, 5, b));
    }
    if (bIn) {
      // The input's high-pass takes the index after its six bands (0 to 5).
      v.push_back(S("Xover", c, 3, 4, 6));
      v.push_back(S("Text", c, 3, 2, 6));
      v.push_back(S("Button", c, 3, 5, 6));
    } else {
      // The two output filters take indices 8 and 9 after the eight bands. They are created type
      // by type, both type buttons before both frequency texts, and a single button with index 9
      // closes the group.
      v.push_back(S("Xover", c, 3, 4, 8));
      v.push_back(S("Xover", c, 3, 4, 9));
      v.push_back(S("Text", c, 3, 2, 8));
      v.push_back(S("Text", c, 3, 2, 9));
      v.push_back(S("Button", c, 3, 5, 9));
    }
  }
  v.push_back(S("DEQ", 0, 6, 5));
  // Both DEQ sets are expected with the same references, all on channel 0, so s changes nothing in
  // the strings and merely repeats the 22 entries of the two bands.
  for (ULONG32 s = 0; s < 2; ++s)
    for (ULONG32 b = 0; b < 2; ++b) {
      v.push_back(S("Type", 0, 6, 4, b));
      for (ULONG32 p : {1u, 2u, 3u}) v.push_back(S("Text", 0, 6, p, b));
      v.push_back(S("Button", 0, 6, 11, b));
      for (ULONG32 p : {5u, 7u, 8u, 6u}) v.push_back(S("Text", 0, 6, p, b));
      v.push_back(S("Comp", 0, 6, 0, b));
      v.push_back(S("Combo", 0, 6, 10, b));
    }
  v.push_back(S("Image", 0, 0, 0));
  v.push_back(S("Text", DEV, 0, 4));
  for (ULONG32 p : {6u, 8u, 9u, 10u, 11u}) v.push_back(S("Button", DEV, 0, p));
  v.push_back(S("List", DEV, 0, 13));
  for (ULONG32 p : {20u, 21u, 17u, 16u}) v.push_back(S("Button", DEV, 0, p));
  return v;
}

class ScarnPanelConstructionTest : public CScarnPanelFixture {};

TEST_F(ScarnPanelConstructionTest, ControlsInCreationOrderWithTheirViewsPerOutputCount) {
  // Two types for each output count, as the order has to depend on the number of outputs and not
  // on the type. The three view lists together exceed the control total (84 + 172 + 57 = 313
  // against 293), since some controls belong to more than one view.
  const struct {
    ULONG32 ulType, nOut;
    size_t ulControls, ulMixer, ulEQ, ulDEQ, ulMeters;
  } as[] = {{203, 2, 293, 84, 172, 57, 9}, {219, 2, 293, 84, 172, 57, 9}, {223, 4, 425, 122, 266, 59, 13},
            {238, 4, 425, 122, 266, 59, 13}};
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    CScarnControlPanel* p = pcAddPanel(s.ulType);
    ASSERT_NE(nullptr, p);
    // The device id is taken from the live unit because the crosspoint references contain it.
    const std::vector<std::string> cWant = cExpectedOrder(s.nOut, p->m_pcDevice->ulGetDeviceID());
    // The table is held against the written-out order first, then the panel against the table.
    // Equal sizes also keep the index into m_cControls within range below.
    ASSERT_EQ(s.ulControls, cWant.size());
    ASSERT_EQ(s.ulControls, p->m_cControls.size());
    // Stops at the first difference: one missing or extra control shifts all later ones, and their
    // failures would hide the cause.
    for (size_t n = 0; n < cWant.size(); ++n) ASSERT_EQ(cWant[n], strSignature(p->m_cControls[n])) << "control " << n;
    ASSERT_EQ(3u, p->m_cPageControls.size());
    EXPECT_EQ(s.ulMixer, p->m_cPageControls[SCARN_VIEW_MIXER].size());
    EXPECT_EQ(s.ulEQ, p->m_cPageControls[SCARN_VIEW_EQ].size());
    EXPECT_EQ(s.ulDEQ, p->m_cPageControls[SCARN_VIEW_DEQ].size());
    EXPECT_EQ(s.ulMeters, p->m_cMeterControls.size());
    // The heading: five buttons, the settings name, the logo, the name.
    const std::vector<CBaseControl*> cCommon = {p->m_pcFlashIDButton,      p->m_pcLinkingButton,  p->m_pcMixerViewButton,
                                                p->m_pcEQViewButton,       p->m_pcDEQViewButton,  p->m_pcCurrentSettingsText,
                                                p->m_pcLogoControl,        p->m_pcDeviceNameText};
    // Compared as pointers and in order, so the same eight controls in another order fail too.
    EXPECT_EQ(cCommon, std::vector<CBaseControl*>(p->m_cCommonControls.begin(), p->m_cCommonControls.end()));
    // The Mixer view with input A, its list drawn.
    EXPECT_EQ(0u, p->ulGetActiveView());
    EXPECT_EQ(0u, p->m_ulActiveChannel.load());
    // Compares addresses: the active list must be the Mixer view's own list, not a copy with equal
    // contents.
    EXPECT_EQ(&p->m_cPageControls[SCARN_VIEW_MIXER], p->pcGetActiveControls());
    EXPECT_EQ(840, p->m_cClientSize.cx);
    EXPECT_EQ(700, p->m_cClientSize.cy);
    // Captions "A", "B", then the outputs from "1"; absent outputs stay null.
    const char* apchCaptions[] = {"A", "B", "1", "2", "3", "4"};
    for (ULONG32 c = 0; c < 2 + s.nOut; ++c) EXPECT_EQ(apchCaptions[c], p->m_pcChannelButton[c]->m_strText.strRef());
    // Covers the slots beyond the unit's outputs and runs zero times when the unit fills them all.
    // Code that loops over SCARN_PANEL_OUTPUTS therefore has to expect null here.
    for (ULONG32 o = s.nOut; o < SCARN_PANEL_OUTPUTS; ++o) {
      EXPECT_EQ(nullptr, p->m_pcLimiterMeter[o]);
      EXPECT_EQ(nullptr, p->m_pcOutputLPFTypeButton[o]);
      EXPECT_EQ(nullptr, p->m_pcMatrixKnob[0][o]);
      // The channel buttons are indexed by strip, so output o is at 2 + o, unlike the output-side
      // arrays above.
      EXPECT_EQ(nullptr, p->m_pcChannelButton[2 + o]);
    }
  }
}

TEST_F(ScarnPanelConstructionTest, RangesAndBoundsByTypeAndSide) {
  auto vRange = [](CTextControl* pc, LONG32 lMin, LONG32 lMax, const char* pch) {
    // ASSERT leaves just this lambda, so a null control is reported by name and the remaining
    // ranges are still checked.
    ASSERT_NE(nullptr, pc) << pch;
    EXPECT_EQ(lMin, pc->m_lMin) << pch;
    EXPECT_EQ(lMax, pc->m_lMax) << pch;
  };
  // Compressor and DEQ thresholds reach the input reference level, the
  // limiter the output one; 223 and 229 share 1200 for both.
  const struct {
    ULONG32 ulType;
    LONG32 lComp, lLimit;
  } as[] = {{203, 2200, 1400}, {226, 2200, 1400}, {223, 1200, 1200}, {229, 1200, 1200}};
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    CScarnControlPanel* p = pcAddPanel(s.ulType);
    vRange(p->m_pcDelayText[0], 0, 85000, "input delay");
    vRange(p->m_pcDelayText[1], 0, 85000, "input delay B");
    // The delay texts are indexed by strip: 0 and 1 are the inputs, 2 is the first output with its
    // shorter range.
    vRange(p->m_pcDelayText[2], 0, 10000, "output delay");
    vRange(p->m_pcGainText[3], -3000, 1500, "gain");
    vRange(p->m_pcCompThresholdText[1], -3000, s.lComp, "compressor threshold");
    vRange(p->m_pcCompReleaseText[0], 200, 720000, "compressor release");
    vRange(p->m_pcLimiterThresholdText[1], -3000, s.lLimit, "limiter threshold");
    vRange(p->m_pcLimiterReleaseText[0], 2, 32, "limiter release");
    vRange(p->m_pcLimiterClipText[1], 200, 1200, "clip");
    // First index is the input, second the output.
    vRange(p->m_pcMatrixText[1][1], -4500, 0, "crosspoint");
    vRange(p->m_pcInputHPFFreqText[0], 1000, 2000000, "input HPF");
    vRange(p->m_pcOutputHPFFreqText[0], 1000, 2000000, "output HPF");
    vRange(p->m_pcOutputLPFFreqText[0], 2000, 2000000, "output LPF");
    vRange(p->m_pcChannelNameText[2], 0, 1300000, "name");
    // Set 1 serves the outputs, yet its thresholds end at the same level as those of set 0: on
    // type 203 both stop at 2200, not at the limiter's 1400.
    for (ULONG32 set = 0; set < 2; ++set) {
      vRange(p->m_pcDEQThresholdText[set][1], -3000, s.lComp, "DEQ threshold");
      vRange(p->m_pcDEQRangeText[set][0], 600, 1800, "DEQ max effect");
      // The graph's axis has the same ends as the threshold text, so any threshold that can be
      // entered lies on the plot.
      EXPECT_EQ(s.lComp, p->m_pcDEQCompGraph[set][0]->m_lAxisMax);
      EXPECT_EQ(-3000, p->m_pcDEQCompGraph[set][0]->m_lAxisMin);
    }
    EXPECT_EQ(s.lComp, p->m_pcCompGraph[0]->m_lAxisMax);
    EXPECT_EQ(-3000, p->m_pcCompGraph[0]->m_lAxisMin);
    // Curves: inputs six bands and the high-pass, outputs eight, HPF, LPF.
    EXPECT_EQ(7u, p->m_pcEQButton[0]->m_cCurveData.size());
    EXPECT_EQ(10u, p->m_pcEQButton[2]->m_cCurveData.size());
    EXPECT_EQ(7u, p->m_pcPEQGraph[1]->m_cCurveData.size());
    EXPECT_EQ(10u, p->m_pcPEQGraph[3]->m_cCurveData.size());
    // The DEQ mode list.
    const CComboBoxControl* pcMode = p->m_pcDEQModeCombo[1][1];
    // The values are not list positions: the fourth item, "Cut Below", stands at position 3 but
    // carries 8. Code that reads the combo has to go through m_cItemValues.
    EXPECT_EQ((std::vector<LONG32>{1, 2, 4, 8}), pcMode->m_cItemValues);
    EXPECT_EQ("Cut Below", pcMode->m_cItemTexts[3].strRef());
  }
}

TEST_F(ScarnPanelConstructionTest, LogosColoursAndIconSetsByType) {
  // ulPlot and ulPhase belong to the PEQ graph, ulDEQPlot to the DEQ graph and ulComp to the
  // compressor graphs of both the strips and the DEQ. Types 208 and 226 differ in ulTypeStyle
  // alone, which shows that the icon set does not follow the logo or the colours.
  const struct {
    ULONG32 ulType;
    const char* pchLogo;
    ULONG32 ulPanel, ulAlt, ulPlot, ulPhase, ulDEQPlot, ulComp, ulTypeStyle;
  } as[] = {
      {203, "ScarnLogoTrelis", 0xFF811B50, 0xFF811B50, 0xFF60123A, 0xFF811B50, 0xFF60123A, 0xFF60123A, 0x1000},
      {205, "ScarnLogoMarvik", 0xFF6B006B, 0xFF6B006B, 0xFF600060, 0xFF8C008C, 0xFF600060, 0xFF600060, 0x1000},
      // The other Marvik type keeps the default DEQ plot colour.
      {227, "ScarnLogoMarvik", 0xFF6B006B, 0xFF6B006B, 0xFF600060, 0xFF8C008C, 0xFF006D85, 0xFF600060, 0x1000},
      {208, "ScarnLogo", 0xFF009CBE, 0xFF606060, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0xFF006D85, 0x2000},
      {226, "ScarnLogo", 0xFF009CBE, 0xFF606060, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0xFF006D85, 0x1000},
      // No brand test holds, yet its own logo.
      {229, "ScarnLogoVelmor", 0xFF009CBE, 0xFF202020, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0xFF006D85, 0x1000},
      {234, "ScarnLogoSendra", 0xFF2B2B2B, 0xFF2B2B2B, 0xFF006D85, 0xFF009CBE, 0xFF006D85, 0xFF006D85, 0x2000},
      {238, "ScarnLogoFerrow", 0xFF929191, 0xFF202020, 0xFF929191, 0xFFC2C1C1, 0xFF006D85, 0xFF006D85, 0x2000},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(s.ulType);
    CScarnControlPanel* p = pcAddPanel(s.ulType);
    // Comparing pointers proves that the logo is the shared picture itself and not a second load
    // of it.
    EXPECT_EQ(CScarnControlPanel::pcGetSharedImage(s.pchLogo), p->m_pcLogoControl->m_pcImage);
    // Made a quarter of the Trelis logo, then laid out: 6 from the left, 100
    // wide (200 on type 205, the picture's own width on Ferrow units).
    const CXPRect& rcLogo = p->m_pcLogoControl->rcGetRect();
    EXPECT_EQ(6, rcLogo.left);
    EXPECT_EQ(s.ulType == 205 ? 200 : s.ulType == 238 ? p->m_pcLogoControl->m_pcImage->GetWidth() : 100,
              rcLogo.lGetWidth());
    EXPECT_EQ(s.ulPanel, p->ulGetPanelColour());
    EXPECT_EQ(s.ulAlt, p->ulGetPanelAltColour());
    EXPECT_EQ(CXPColour(s.ulPanel), p->m_pcChannelButton[1]->m_cColour);
    EXPECT_EQ(CXPColour(s.ulPanel), p->m_pcPresetList->m_cSelectionColour);
    CPEQControl* pcGraph = p->m_pcPEQGraph[2];
    EXPECT_EQ(CXPColour(s.ulPlot), pcGraph->m_cGradientColour);
    EXPECT_EQ(CXPColour(s.ulPhase), pcGraph->m_cPhaseColour);
    EXPECT_EQ(CXPColour(0xFFD0D0D0u), pcGraph->m_cCurveColour);
    EXPECT_EQ(CXPColour(s.ulAlt), pcGraph->m_cMarginColour);
    EXPECT_EQ(CXPColour(s.ulDEQPlot), p->m_pcDEQGraph->m_cGradientColour);
    EXPECT_EQ(CXPColour(s.ulComp), p->m_pcCompGraph[1]->m_cGradientColour);
    EXPECT_EQ(CXPColour(s.ulComp), p->m_pcDEQCompGraph[1][0]->m_cGradientColour);
    EXPECT_EQ(s.ulTypeStyle, p->m_pcInputPEQTypeButton[0][0]->ulGetStyle());
    // The band icon style settles the filter styles as well: 0x2000 goes with 0xA000 and 0xC000,
    // 0x1000 with 0x3000 and 0x5000.
    const bool b2 = s.ulTypeStyle == 0x2000;
    EXPECT_EQ(b2 ? 0xA000u : 0x3000u, p->m_pcOutputHPFTypeButton[0]->ulGetStyle());
    EXPECT_EQ(b2 ? 0xC000u : 0x5000u, p->m_pcOutputLPFTypeButton[1]->ulGetStyle());
    // The DEQ's type buttons follow the device's own test and not ulTypeStyle, so they are checked
    // apart from b2.
    EXPECT_EQ(p->m_pcDevice->bIsOrvaneDevice() ? 0x6000u : 0x5000u, p->m_pcDEQTypeButton[1][1]->ulGetStyle());
    // Inputs get the blue fader knob, outputs the red one.
    EXPECT_EQ(CScarnControlPanel::pcGetSharedImage("FaderKnobBlue"), p->m_pcGainFader[1]->m_pcCapImage);
    EXPECT_EQ(CScarnControlPanel::pcGetSharedImage("FaderKnobRed"), p->m_pcGainFader[2]->m_pcCapImage);
  }
}

TEST_F(ScarnPanelConstructionTest, TheDEQButtonShowsOnlyAt48kHzWhileEvery48dBTypeIsOffered) {
  // The unit starts at 96 kHz: the button is hidden from construction on.
  EXPECT_FALSE(m_pcPanel->m_pcDEQViewButton->bIsVisible());
  // The panel starts in view 0, so 1, 2, 0 makes each call a real change of view; none of them may
  // bring the button back.
  for (ULONG32 v : {1u, 2u, 0u}) {
    m_pcPanel->vSetView(v);
    EXPECT_FALSE(m_pcPanel->m_pcDEQViewButton->bIsVisible()) << v;
  }
  for (ULONG32 o = 0; o < 4; ++o) {
    EXPECT_TRUE(m_pcPanel->m_pcOutputHPFTypeButton[o]->m_b48dBTypesShown);
    EXPECT_TRUE(m_pcPanel->m_pcOutputLPFTypeButton[o]->m_b48dBTypesShown);
  }
  vSetRate(m_pcDevice, 48000);
  // The loop above ended in view 0, so the first pass sets the view that is already active, and
  // the button has to show there too.
  for (ULONG32 v : {0u, 1u, 2u}) {
    m_pcPanel->vSetView(v);
    EXPECT_TRUE(m_pcPanel->m_pcDEQViewButton->bIsVisible()) << v;
  }
  // The rate handed in decides, not the one recorded.
  m_pcPanel->vSetSampleRate(44100);
  EXPECT_FALSE(m_pcPanel->m_pcDEQViewButton->bIsVisible());
  // The 48 dB types stay on offer at 44.1 kHz just as they did at 96 kHz; the rate governs the DEQ
  // button and not these.
  EXPECT_TRUE(m_pcPanel->m_pcOutputLPFTypeButton[3]->m_b48dBTypesShown);
  m_pcPanel->vSetSampleRate(48000);
  EXPECT_TRUE(m_pcPanel->m_pcDEQViewButton->bIsVisible());
}

TEST_F(ScarnPanelConstructionTest, PicturesAreLoadedOnceForAllPanelsAndKeptAfterTheLast) {
  ASSERT_EQ(1u, CScarnControlPanel::ulGetImageUseCount());
  // Counts afresh on each call, as it captures the fixture by reference and looks through the
  // request log as it stands then.
  const auto ulRequests = [&](const char* pch) {
    return std::count(m_cImages.m_vecNamedRequests.begin(), m_cImages.m_vecNamedRequests.end(), std::string(pch));
  };
  const char* const* apch = CScarnControlPanel::apchSharedImageNames();
  for (ULONG32 n = 0; n < SCARN_PANEL_NUM_IMAGES; ++n) {
    EXPECT_NE(nullptr, CScarnControlPanel::pcGetSharedImage(apch[n])) << apch[n];
    EXPECT_EQ(1, ulRequests(apch[n])) << apch[n];
  }
  // A second panel raises the use count but must not request any picture again.
  CScarnDevice* pcSecond = pcAdd(203);
  EXPECT_EQ(2u, CScarnControlPanel::ulGetImageUseCount());
  EXPECT_EQ(1, ulRequests("TinyKnob"));
  vRemove(pcSecond);
  EXPECT_EQ(1u, CScarnControlPanel::ulGetImageUseCount());
  EXPECT_NE(nullptr, CScarnControlPanel::pcGetSharedImage("TinyKnob"));
  vRemove(m_pcDevice);
  // Cleared so that nothing reaches the removed device through the member. m_pcPanel belonged to
  // that device and must not be used from here on.
  m_pcDevice = nullptr;
  EXPECT_EQ(0u, CScarnControlPanel::ulGetImageUseCount());
  // A use count of 0 does not release the pictures, which is why the next panel finds them without
  // a new request.
  EXPECT_NE(nullptr, CScarnControlPanel::pcGetSharedImage("TinyKnob"));
  m_pcDevice = pcAdd(203);
  EXPECT_EQ(1, ulRequests("TinyKnob"));
}

}  // namespace
}  // namespace vantor_test
