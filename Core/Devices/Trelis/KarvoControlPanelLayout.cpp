// Layout of the Karvo control panel: one pass that places every control of
// every page for the client rectangle, and the graph refreshes beside it.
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
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

using namespace PanelLayout;

// Sizes come from the shared pictures, so replacing a picture with one of another size moves the
// layout along with it.
LONG32 lImgW(const char* pch) { return CKarvoControlPanel::lGetSharedImageWidth(pch); }
LONG32 lImgH(const char* pch) { return CKarvoControlPanel::lGetSharedImageHeight(pch); }

}  // namespace

// Places controls in order of dependency, since many positions are read back from controls placed
// earlier; moving a block can make it use old rectangles. Hidden pages are placed too. The EQ
// buttons, limiter thresholds and gain faders get their position on the Main or Monitor page only
// and keep it otherwise, so switching between those two pages needs another pass.
void CKarvoControlPanel::vOnSize(const CXPRect& rcView) {
  CKarvoDevice* d = m_pcDevice;
  const LONG32 R = rcView.right;
  const LONG32 T = rcView.top;
  const LONG32 B = rcView.bottom;
  const LONG32 W = rcView.right - rcView.left;
  const ULONG32 nIn = d->ulGetNumInputChannels();
  const ULONG32 nCh = d->ulGetNumChannels();
  const ULONG32 t = d->ulGetDeviceType();
  // A panel narrower than its margins gets zero-width strips rather than a
  // wrapped unsigned width.
  const LONG32 lStripSpace = W - S(8) - 2 * S(6);
  // The division drops the remainder, which stays unused at the right: with S(n) = n, a width of
  // 825 and 8 channels give 805 / 8 = 100 and 5 pixels left over.
  const LONG32 lS = nCh == 0 || lStripSpace <= 0 ? 0 : static_cast<LONG32>(static_cast<ULONG32>(lStripSpace) / nCh);
  // Left edge of a strip; with a strip width of 100, x(3) is 306 and the centre m(3) is 356.
  // vBackgroundMain computes the same left edge.
  auto x = [&](ULONG32 c) { return S(6) + static_cast<LONG32>(c) * lS; };
  auto m = [&](ULONG32 c) { return x(c) + lS / 2; };

  // 2. Logo: a missing image (width 0) gets height 0.
  CXPImage* pcLogo = pcLogoImage();
  const LONG32 lImageW = pcLogo ? pcLogo->GetWidth() : 0;
  const LONG32 lImageH = pcLogo ? pcLogo->GetHeight() : 0;
  const bool bWideLogo = t == 204 || t == 210 || t == 211;
  // The wide types win over the Ferrow test. Ferrow devices show the picture at its own width,
  // others at 100 units.
  const LONG32 LW = bWideLogo ? S(200) : d->bIsFerrowDevice() ? lImageW : S(100);
  // Keeps the picture's proportions: 400 by 100 shown 200 wide becomes 50 high. The division is
  // done in float because 200 / 400 in integers would be 0.
  const LONG32 lLogoH = lImageW > 0 ? static_cast<LONG32>(static_cast<float>(LW) / static_cast<float>(lImageW) *
                                                          static_cast<float>(lImageH))
                                    : 0;
  // Orvane devices lose the top margin of 6, and Ferrow devices start 15 units lower.
  LONG32 lLogoTop = T + (d->bIsOrvaneDevice() ? 0 : S(6)) + (d->bIsFerrowDevice() ? S(15) : 0);
  vSet(m_pcLogoImage, S(6), lLogoTop, S(6) + LW, lLogoTop + lLogoH);

  // 3, 4. Name and identify button.
  const CXPRect& rcLogo = m_pcLogoImage->rcGetRect();
  // The identify button is placed after this, so its left edge is worked out from its width and
  // not read from its rectangle.
  vSet(m_pcDeviceNameText, rcLogo.right + S(5), S(4), W - S(6) - lWidth(m_pcIdentifyButton) - S(5),
       S(4) + lHeight(m_pcDeviceNameText));
  vSet(m_pcIdentifyButton, W - S(6) - lWidth(m_pcIdentifyButton), S(4), W - S(6), S(4) + lHeight(m_pcIdentifyButton));

  // 5. Tab row; a left-out tab takes no room and keeps its rectangle.
  const LONG32 Y = m_pcDeviceNameText->rcGetRect().bottom + S(2);
  // Beside a wide logo the tabs start at the left margin; otherwise they start just right of the
  // logo.
  LONG32 lTabX = bWideLogo ? S(6) : rcLogo.right + S(7);
  const bool bLimitersOut = bKarvoLockBitInForce(d, KARVO_LOCK_VIEW_OUTPUT_LIMITERS);
  // The DEQ tab takes part only at a unit sample rate of 48000, and then only if the page is not
  // hidden for this device.
  const bool bDEQOut = !(d->ulGetUnitSampleRate() == 48000 && !bIsDEQPageHidden(d));
  const struct {
    CButtonControl* pc;
    bool bOut;
  } asTabs[] = {{m_pcRoutingViewButton, false}, {m_pcLimitersViewButton, bLimitersOut},
                {m_pcEQPageButton, bIsEQPageHidden(d)}, {m_pcDEQPageButton, bDEQOut},
                {m_pcPresetsPageButton, false},         {m_pcSystemPageButton, false},
                {m_pcMonitorPageButton, false}};
  for (const auto& s : asTabs) {
    if (s.bOut) continue;
    vPlace(s.pc, lTabX, Y);
    // The next tab starts from the actual right edge of this one, so tabs of different widths stay
    // 5 units apart and a left-out tab leaves no gap.
    lTabX = s.pc->rcGetRect().right + S(5);
  }

  // 6, 7. Wizard, global EQ, preset name and routing mode.
  vPlace(m_pcRoutingWizardButton, W - S(8) - lWidth(m_pcRoutingWizardButton), Y);
  // Uses the same right edge and top as the wizard button, so the two occupy the same corner.
  vPlace(m_pcShowGlobalEQButton, W - S(8) - lWidth(m_pcShowGlobalEQButton), Y);
  const CXPRect rcWizard = m_pcRoutingWizardButton->rcGetRect();
  // Read after the tab loop, because the monitor tab's position depends on which tabs were left
  // out before it.
  const LONG32 lMonitorRight = m_pcMonitorPageButton->rcGetRect().right;
  vSet(m_pcPresetNameText, lMonitorRight + S(5), rcWizard.bottom, W - S(8), rcWizard.bottom + lHeight(m_pcPresetNameText));
  const CXPRect rcPreset = m_pcPresetNameText->rcGetRect();
  // Sits directly on top of the preset name with the same height, and ends 2 units before the
  // wizard button.
  vSet(m_pcRoutingModeText, lMonitorRight + S(5), rcPreset.top - rcPreset.lGetHeight(), rcWizard.left - S(2), rcPreset.top);

  // 8. Channel strips.
  const bool bMain = m_ulActivePage == KARVO_VIEW_MAIN;
  const bool bMonitor = m_ulActivePage == KARVO_VIEW_MONITOR;
  const LONG32 lMuteH = lImgH("MuteButtonOn");
  const LONG32 lPhaseH = lImgH("PhaseButtonOn");
  for (ULONG32 c = 0; c < nCh; ++c) {
    const bool bInput = c < nIn;
    const LONG32 o = bInput ? 0 : S(8);  // outputs sit 8 further right
    const LONG32 xc = x(c), mc = m(c);
    // Channel selection of the EQ and DEQ pages.
    const LONG32 lSelectLeft =
        W - S(11) - S(30) * static_cast<LONG32>(nCh) + S(30) * static_cast<LONG32>(c) + (bInput ? 0 : S(10));
    // With S(n) = n, W = 811 and four inputs of eight channels, button 0 starts at 560, button 3
    // at 650 and button 4 at 690. The extra 10 before the outputs makes room for the two frames
    // drawn around the groups.
    vSet(m_pcChannelSelectButtons[c], lSelectLeft, Y + S(40), lSelectLeft + S(25), Y + S(40) + S(20));
    const CXPRect rcSel = m_pcChannelSelectButtons[c]->rcGetRect();
    // Button 0 is placed in the first round of this loop, before this line needs its rectangle, so
    // the order of these two calls matters.
    vSet(m_pcLinkedChannelsTexts[c], S(16), rcSel.top - S(3), m_pcChannelSelectButtons[0]->rcGetRect().left - S(20),
         rcSel.bottom + S(3));

    CButtonControl* pcMute = m_pcMuteButtons[c];
    // The lower part of a strip is built upwards from the bottom edge: mute button, channel name
    // under it, gain text above it. The upper part is built downwards, and the fader takes the
    // space between.
    vCentre(pcMute, mc + S(1) + o, B - S(40), lMuteH);
    const CXPRect rcMute = pcMute->rcGetRect();
    vSet(m_pcChannelNameTexts[c], xc + S(5) + o, rcMute.bottom + S(4), xc + lS - S(3) + o,
         rcMute.bottom + S(4) + lHeight(m_pcChannelNameTexts[c]));
    CTextControl* pcGain = m_pcGainTexts[c];
    vCentre(pcGain, mc + o, rcMute.top - S(4) - lHeight(pcGain));
    const CXPRect rcGain = pcGain->rcGetRect();
    const char* pchKnob = bInput ? "FaderKnobBlue" : "FaderKnobRed";
    // The knob's size sets the width of the fader and, further down, how far the meters stay away
    // from the fader's ends.
    const LONG32 kw = lImgW(pchKnob), kh = lImgH(pchKnob);
    CEQButtonControl* pcEQ = m_pcEQButtons[c];
    if (bInput) {
      // Start of the downward chain for an input: graph, compressor values, EQ button, phase
      // button, delay. Each takes its top from the bottom of the one before.
      vCentre(m_pcCompGraphs[c], mc, S(100));
      LONG32 lTop = m_pcCompGraphs[c]->rcGetRect().bottom + S(28);
      // The list order is the stacking order and has to match the caption order in
      // vBackgroundMain.
      for (CTextControl* pc : {m_pcCompThresholdTexts[c], m_pcCompAttackTexts[c], m_pcCompReleaseTexts[c],
                               m_pcCompRatioTexts[c], m_pcCompKneeTexts[c]}) {
        vCentre(pc, mc, lTop);
        lTop = pc->rcGetRect().bottom + S(20);
      }
      // On pages other than Main and Monitor the EQ button keeps its rectangle, and the phase
      // button and delay text follow it there.
      if (bMain) vCentre(pcEQ, mc, m_pcCompKneeTexts[c]->rcGetRect().bottom + S(27));
      else if (bMonitor) vCentre(pcEQ, mc, S(140));
      vCentre(m_pcPhaseButtons[c], mc, pcEQ->rcGetRect().bottom + S(6), lPhaseH);
      vCentre(m_pcDelayTexts[c], mc + S(1), m_pcPhaseButtons[c]->rcGetRect().bottom + S(15));
    } else {
      const ULONG32 j = c - nIn;
      // Stays 0 when there are no inputs, and the EQ button then sits near the top.
      LONG32 lLastMatrixBottom = 0;
      for (ULONG32 i = 0; i < nIn; ++i) {
        CKnobControl* pcKnob = m_pcMatrixKnobs[i][j];
        // Rows are one knob, one text and 17 units apart. Heights of 34 and 15 give 66, the row
        // step of the letters drawn by vBackgroundMain.
        const LONG32 lTop = S(90) + static_cast<LONG32>(i) * (lHeight(pcKnob) + lHeight(m_pcMatrixTexts[i][j]) + S(17));
        vCentre(pcKnob, mc + o, lTop);
        // The button shares the knob's centre and top, so both occupy the same matrix cell.
        vCentre(m_pcMatrixButtons[i][j], mc + o, lTop);
        vCentre(m_pcMatrixTexts[i][j], mc + o, pcKnob->rcGetRect().bottom + S(10));
        // After the loop this holds the bottom of the last row, from which the EQ button hangs on
        // the Main page.
        lLastMatrixBottom = m_pcMatrixTexts[i][j]->rcGetRect().bottom;
      }
      CButtonControl* pcAuto = m_pcLimiterAutoButtons[j];
      // This rectangle just hands the picture's width to the button; the next call supplies
      // position and height.
      pcAuto->vSetRect(CXPRect(0, 0, lImgW("AutoButtonOff"), 0));
      vCentre(pcAuto, mc + o, S(110), lImgH("AutoButtonOff"));
      CTextControl* pcThreshold = m_pcLimiterThresholdTexts[j];
      if (bMain) vCentre(pcThreshold, mc + o, pcAuto->rcGetRect().bottom + S(30));
      else if (bMonitor) vCentre(pcThreshold, mc + o, S(110));
      LONG32 lPrev = pcThreshold->rcGetRect().bottom;
      // The last two gaps are larger because the captions above those values, Clip Threshold and
      // Clip Release, take two lines.
      const LONG32 alGap[4] = {S(20), S(20), S(35), S(25)};
      for (ULONG32 k = 0; k < 4; ++k) {
        vCentre(m_pcLimiterParamTexts[j][k], mc + o, lPrev + alGap[k]);
        lPrev = m_pcLimiterParamTexts[j][k]->rcGetRect().bottom;
      }
      if (bMain) vCentre(pcEQ, mc + o, lLastMatrixBottom + S(15));
      else if (bMonitor) vCentre(pcEQ, mc + o, S(140));
      vCentre(m_pcPhaseButtons[c], mc + o, pcEQ->rcGetRect().bottom + S(5), lPhaseH);
      vCentre(m_pcDelayTexts[c], mc + o, m_pcPhaseButtons[c]->rcGetRect().bottom + S(16));
    }
    CFaderControl* pcFader = m_pcGainFaders[c];
    const LONG32 lFaderL = mc + o - kw / 2;
    // Mirrors the left edge for odd strip widths. With lS = 101 and kw = 30 the fader runs from xc
    // + 35 to xc + 66, leaving 35 on both sides.
    const LONG32 lFaderR = xc + (lS - lS / 2) + o + kw / 2;
    if (bMain)
      vSet(pcFader, lFaderL, m_pcDelayTexts[c]->rcGetRect().bottom + S(5), lFaderR, rcGain.top - S(5));
    else if (bMonitor)
      vSet(pcFader, lFaderL, rcGain.top - kh - S(320), lFaderR, rcGain.top - S(5));
    // Read after the fader was set, or kept from an earlier pass on other pages; the meters below
    // are measured from it.
    const CXPRect rcFader = pcFader->rcGetRect();
    const LONG32 lFaderH = rcFader.lGetHeight();
    // lFaderH - kh is the knob's travel, and the meter starts a third of it below the knob's
    // highest centre. With kh = 30 and a fader height of 330, that is 15 + 100 = 115 below the
    // fader's top.
    const LONG32 lMeterTop = rcFader.top + kh / 2 + (lFaderH - kh) / 3;
    // Half a knob above the fader's end, level with the knob's centre at its lowest position.
    const LONG32 lMeterBottom = rcFader.bottom - kh / 2;
    vSet(m_pcMeters[c], xc + S(3) + o, lMeterTop, xc + S(3) + o + lWidth(m_pcMeters[c]), lMeterBottom);
    vSet(m_pcMonitorMeters[c], xc + S(4) + o, lMeterTop, xc + S(4) + o + lWidth(m_pcMonitorMeters[c]), lMeterBottom);
    if (!bInput) {
      const ULONG32 j = c - nIn;
      // Fills the space between the delay text and the level meter, 20 units clear of both. The 11
      // is the meter's inset of 3 plus the output offset of 8, so the two line up.
      vSet(m_pcLimiterGRMeters[j], xc + S(11), m_pcDelayTexts[c]->rcGetRect().bottom + S(20),
           xc + S(11) + lWidth(m_pcMeters[c]), lMeterTop - S(20));
      // Takes 10/45 of the travel from the top. The Monitor fader's travel is 315, so this meter
      // is 70 long and ends before the level meter, which starts at 105. Multiplying before
      // dividing keeps the integer result exact to the unit.
      vSet(m_pcMonitorGRMeters[j], xc + S(12), rcFader.top + kh / 2, xc + S(12) + lWidth(m_pcMonitorGRMeters[j]),
           rcFader.top + kh / 2 + (10 * (lFaderH - kh)) / 45);
    }
  }

  // 9. EQ page.
  const LONG32 lBypassW = lImgW("BypassButtonOff"), lBypassH = lImgH("BypassButtonOff");
  // Channels share the same places on this page, so choosing another channel is a matter of which
  // controls are visible.
  for (ULONG32 c = 0; c < nCh; ++c) {
    const bool bInput = c < nIn;
    // Column width for 7 or 10 columns; vBackgroundEQ draws its boxes with the same formula, and
    // the two must stay equal.
    const LONG32 Q = (W - S(12)) / (bInput ? 7 : 10);
    auto q = [&](LONG32 k) { return S(6) + k * Q; };
    auto centre = [&](LONG32 k) { return q(k) + Q / 2; };
    vSet(m_pcPEQGraphs[c], S(6), S(110), W - S(6), B - S(206));
    CButtonControl* pcBypassEQ = bInput ? m_pcInputBypassEQButtons[c] : m_pcOutputBypassEQButtons[c - nIn];
    vSet(pcBypassEQ, R - S(12) - lBypassW, B - S(202), R - S(12), B - S(202) + lBypassH);
    // Its own width (its caption would not fit the bypass picture's), the
    // bypass picture's height.
    vSet(m_pcForceFlatButtons[c], S(12), B - S(202), S(12) + lWidth(m_pcForceFlatButtons[c]), B - S(202) + lBypassH);
    // Places a high-pass or low-pass column: a type button 60 units square, the frequency and, if
    // there is one, a bypass button. pcBypass may be null.
    auto vXover = [&](CBaseControl* pcType, CBaseControl* pcFreq, CBaseControl* pcBypass, LONG32 k) {
      vSet(pcType, centre(k) - S(30), B - S(130), centre(k) + S(30), B - S(70));
      vSet(pcFreq, q(k) + S(15), B - S(55), q(k) + Q - S(15), B - S(40));
      if (pcBypass) vSet(pcBypass, centre(k) - lBypassW / 2, B - S(35), centre(k) + lBypassW / 2, B - S(35) + lBypassH);
    };
    // Places a band column from top to bottom: type, gain, Q, frequency, bypass. Frequency and
    // bypass share their rows with vXover, so they line up across the page. Unlike there, pcBypass
    // must not be null.
    auto vBand = [&](CBaseControl* pcType, CBaseControl* pcGain, CBaseControl* pcQ, CBaseControl* pcFreq,
                     CBaseControl* pcBypass, LONG32 k) {
      vSet(pcType, centre(k) - S(15), B - S(160), centre(k) + S(15), B - S(130));
      vSet(pcGain, q(k) + S(15), B - S(115), q(k) + Q - S(15), B - S(100));
      vSet(pcQ, q(k) + S(15), B - S(85), q(k) + Q - S(15), B - S(70));
      vSet(pcFreq, q(k) + S(15), B - S(55), q(k) + Q - S(15), B - S(40));
      vSet(pcBypass, centre(k) - lBypassW / 2, B - S(35), centre(k) + lBypassW / 2, B - S(35) + lBypassH);
    };
    if (bInput) {
      // Column 0 belongs to the high-pass, which is why the bands below go to column b + 1.
      vXover(m_pcInputHPFTypeButtons[c], m_pcInputHPFFreqTexts[c], m_pcInputHPFBypassButtons[c], 0);
      for (ULONG32 b = 0; b < KARVO_PANEL_INPUT_BANDS; ++b)
        vBand(m_pcInputEQTypeButtons[c][b], m_pcInputEQGainTexts[c][b], m_pcInputEQQTexts[c][b],
              m_pcInputEQFreqTexts[c][b], m_pcInputEQBypassButtons[c][b], static_cast<LONG32>(b) + 1);
    } else {
      const ULONG32 j = c - nIn;
      // The output high-pass has no bypass button of its own, hence the null.
      vXover(m_pcOutputHPFTypeButtons[j], m_pcOutputHPFFreqTexts[j], nullptr, 0);
      // Column 9 is the last of the ten output columns.
      vXover(m_pcOutputLPFTypeButtons[j], m_pcOutputLPFFreqTexts[j], m_pcOutputLPFBypassButtons[j], 9);
      for (ULONG32 b = 0; b < KARVO_PANEL_OUTPUT_BANDS; ++b)
        vBand(m_pcOutputEQTypeButtons[j][b], m_pcOutputEQGainTexts[j][b], m_pcOutputEQQTexts[j][b],
              m_pcOutputEQFreqTexts[j][b], m_pcOutputEQBypassButtons[j][b], static_cast<LONG32>(b) + 1);
    }
  }

  // 10. DEQ page.
  const LONG32 D = (W - S(20)) / 2;
  vSet(m_pcDEQGraph, S(6), S(110), W - S(6), B - S(206));
  // The positions do not depend on s, so both control sets lie on the same rectangles and only one
  // of them should be visible at a time.
  for (ULONG32 s = 0; s < 2; ++s)
    for (LONG32 b = 0; b < 2; ++b) {
      // One group of controls is measured from the half's right edge a, the other from its left
      // offset o. With D = 400, the second band has a = 800 and o = 400: frequency runs from 726
      // to 786 and threshold from 486 to 546.
      const LONG32 a = (b + 1) * D, o = b * D;
      vSet(m_pcDEQTypeButtons[s][b], a - S(59), B - S(155), a - S(29), B - S(125));
      vSet(m_pcDEQMaxEffectTexts[s][b], a - S(74), B - S(115), a - S(14), B - S(100));
      vSet(m_pcDEQFreqTexts[s][b], a - S(74), B - S(90), a - S(14), B - S(75));
      vSet(m_pcDEQQTexts[s][b], a - S(74), B - S(65), a - S(14), B - S(50));
      // Centred on a - 44, which is also the middle of the type button and of the value texts
      // above it.
      vSet(m_pcDEQBypassButtons[s][b], a - S(44) - lBypassW / 2, B - S(40), a - S(44) + lBypassW / 2, B - S(40) + lBypassH);
      vSet(m_pcDEQThresholdTexts[s][b], S(86) + o, B - S(115), S(146) + o, B - S(100));
      vSet(m_pcDEQAttackTexts[s][b], S(86) + o, B - S(90), S(146) + o, B - S(75));
      vSet(m_pcDEQReleaseTexts[s][b], S(86) + o, B - S(65), S(146) + o, B - S(50));
      vSet(m_pcDEQRatioTexts[s][b], S(86) + o, B - S(40), S(146) + o, B - S(25));
      vSet(m_pcDEQModeCombos[s][b], S(156) + o, B - S(145), S(246) + o, B - S(130));
      // 90 by 90 units, as wide as the mode combo box above it.
      vSet(m_pcDEQCompGraphs[s][b], S(156) + o, B - S(115), S(246) + o, B - S(25));
    }

  // 11. System and Presets pages.
  vPlace(m_pcLockButton, S(16), S(215));
  vPlace(m_pcSampleRateButton, S(16), m_pcLockButton->rcGetRect().bottom + S(10));
  vPlace(m_pcUpgradeFirmwareButton, S(16), m_pcSampleRateButton->rcGetRect().bottom + S(10));
  vPlace(m_pcAESInputCombos[0], S(106), S(360));
  // Each combo box leaves a gap of its own height, so the rows are two heights apart. Starting at
  // 1 is needed because each one reads its predecessor's rectangle.
  for (ULONG32 k = 1; k < 6; ++k)
    vPlace(m_pcAESInputCombos[k], S(106), m_pcAESInputCombos[k - 1]->rcGetRect().bottom + lHeight(m_pcAESInputCombos[k]));
  vPlace(m_pcStorePresetButton, S(12), S(100));
  vPlace(m_pcRecallPresetButton, m_pcStorePresetButton->rcGetRect().right + S(20), S(100));
  vPlace(m_pcRenamePresetButton, m_pcRecallPresetButton->rcGetRect().right + S(20), S(100));
  vPlace(m_pcDeletePresetButton, m_pcRenamePresetButton->rcGetRect().right + S(20), S(100));
  // Anchored to the bottom edge with a fixed height of 440 units, so it moves with the panel's
  // height but does not stretch.
  vSet(m_pcPresetList, S(12), B - S(460), S(12) + lWidth(m_pcPresetList), B - S(20));
  vPlace(m_pcSavePresetButton, S(418), S(100));
  vPlace(m_pcOpenPresetButton, m_pcSavePresetButton->rcGetRect().right + S(20), S(100));
  vPlace(m_pcResetSettingsButton, m_pcOpenPresetButton->rcGetRect().right + S(20), S(100));
  vPlace(m_pcSaveLibraryButton, S(418), S(186));
  vPlace(m_pcOpenLibraryButton, m_pcSaveLibraryButton->rcGetRect().right + S(20), S(186));

  // Raised on every pass, even at the same size, because positions also depend on page, locks and
  // device. strBackgroundKey includes it, so the key changes whenever controls may have moved.
  ++m_ulLayoutCount;
  // 12, 13.
  if (W != m_cClientSize.cx || B - T != m_cClientSize.cy) {
    vRefreshCompressorGraphs();
    vRefreshDEQGraph();
    vRefreshEQGraphs();
  }
  CBaseControlPanel::vOnSize(rcView);
}

// Covers the inputs, since outputs have no compressor graph.
void CKarvoControlPanel::vRefreshCompressorGraphs() {
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumInputChannels(); ++c) {
    CCompGraphControl* pc = m_pcCompGraphs[c];
    // The curve is computed before the graph is marked, so the next redraw finds the new one.
    pc->vCalcCurve();
    // Setting the same rectangle marks the whole graph for its next redraw.
    pc->vSetRect(pc->rcGetRect());
  }
}

void CKarvoControlPanel::vRefreshDEQGraph() { m_pcDEQGraph->vInvalidateCurves(); }

// A channel's response appears twice, in the large graph and in its small EQ button, so both have
// to be invalidated together or they would show different curves.
void CKarvoControlPanel::vRefreshEQGraphs() {
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels(); ++c) {
    m_pcPEQGraphs[c]->vInvalidateCurves();
    m_pcEQButtons[c]->vInvalidateCurves();
  }
}
