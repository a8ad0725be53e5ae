// Layout of the Brumo control panel: one pass that places every control of
// the seven pages for the panel rectangle, and the refreshes the device
// model calls after it changed settings wholesale.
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
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/XPImage.h"

namespace {

using PanelLayout::lHeight;
using PanelLayout::lWidth;
using PanelLayout::S;

// The layout centres several controls on the size of a shared picture rather than on the control's
// own size, so a picture swapped for one of another size moves the controls placed from it.
LONG32 lImgW(const char* pch) { return CBrumoControlPanel::lGetSharedImageWidth(pch); }
LONG32 lImgH(const char* pch) { return CBrumoControlPanel::lGetSharedImageHeight(pch); }

using PanelLayout::vAt;
using PanelLayout::vMid;
using PanelLayout::vRect;

}  // namespace

// The range test comes before the unsigned cast further down, so a negative difference never
// reaches the division, and a device with no channels gives 0 instead of a division by zero.
LONG32 CBrumoControlPanel::lColumnWidth(LONG32 lWidth, ULONG32 ulChannels) {
  // Under the 20 units of margins and gap there is no room: 0, not a
  // wrapped unsigned width.
  if (lWidth < S(20) || ulChannels == 0) return 0;
  // The division drops its remainder: with S(20) equal to 20, a panel 1010 wide and 8 channels
  // give 990 / 8 = 123, and the 6 pixels left over stay empty at the right.
  return static_cast<LONG32>(static_cast<ULONG32>(lWidth - S(20)) / ulChannels);
}

// Many rectangles are derived from ones set earlier in the same pass, so a block may only move if
// everything it reads back with rcGetRect() is still placed before it. Vertical positions hang
// either from fixed offsets at the top or from H, the bottom of the view.
void CBrumoControlPanel::vOnSize(const CXPRect& rcView) {
  CBrumoDevice* d = m_pcDevice;
  const LONG32 W = rcView.right - rcView.left;
  const LONG32 H = rcView.bottom;
  // Inputs take the channel numbers below NI and outputs the rest. Arrays kept per channel are
  // indexed with c, arrays kept per output with c - NI.
  const ULONG32 N = d->ulGetNumChannels();
  const ULONG32 NI = d->ulGetNumInputChannels();
  const LONG32 colW = lColumnWidth(W, N);
  const LONG32 half = colW / 2;
  // Outputs start 8 units further right than the inputs. That gap, the 6 units at the left and 6
  // at the right are the 20 that lColumnWidth takes off. With 4 inputs, colW 100 and S(1) equal to
  // 1, channel 3 spans 306 to 406 and channel 4 starts at 414.
  auto x0 = [&](ULONG32 c) { return (c < NI ? S(6) : S(14)) + static_cast<LONG32>(c) * colW; };
  // An input's EQ page is divided into 9 columns and an output's into 18, whose first column holds
  // the high-pass and, for outputs, whose last holds the low-pass. q3 is the width of one DEQ
  // block.
  const LONG32 q9 = (W - S(12)) / 9, q18 = (W - S(12)) / 18, q3 = (W - S(20)) / 3;
  // Some controls serve both of these pages at different places. When neither flag is set they
  // keep their last rectangle, which is why vSetActivePage lays the panel out again on entering
  // either page.
  const bool bPage0 = m_ulActivePage == BRUMO_VIEW_ROUTING;
  const bool bPage6 = m_ulActivePage == BRUMO_VIEW_MONITOR;

  // Header and tab row.
  {
    CXPImage* pcLogo = m_pcLogoImage->m_pcImage;
    // A missing picture counts as 0 by 0. The logo then has no height, yet its right edge stays at
    // S(106), so the name and the tabs that start from it do not move.
    const LONG32 iw = pcLogo ? pcLogo->GetWidth() : 0, ih = pcLogo ? pcLogo->GetHeight() : 0;
    const LONG32 lTop = d->bIsOrvaneDevice() ? 0 : S(6);
    // The logo is always 100 units wide and its height keeps the picture's proportions: a 200 by
    // 60 picture becomes 30 units high. The test on iw avoids a division by zero.
    const LONG32 lLogoH = iw > 0 ? static_cast<LONG32>(static_cast<float>(ih) * (S(100) / static_cast<float>(iw))) : 0;
    vRect(m_pcLogoImage, S(6), lTop, S(106), lTop + lLogoH);
  }
  const CXPRect rcLogo = m_pcLogoImage->rcGetRect();
  vRect(m_pcDeviceNameText, rcLogo.right + S(5), S(4), W - S(11) - lWidth(m_pcIdentifyButton),
        S(4) + lHeight(m_pcDeviceNameText));
  vRect(m_pcIdentifyButton, W - S(6) - lWidth(m_pcIdentifyButton), S(4), W - S(6), S(4) + lHeight(m_pcIdentifyButton));
  const LONG32 Y = m_pcDeviceNameText->rcGetRect().bottom + S(2);
  {
    // The table runs from left to right. vSetPageButtons hides the same four lockable tabs, so a
    // lock tested there but not here would leave a hole in the row.
    const struct {
      CButtonControl* pc;
      bool bSkip;
    } asTabs[] = {{m_pcRoutingPageButton, false},      {m_pcLimitersPageButton, bRestricted(21)},
                  {m_pcEQPageButton, bEQPageLocked(d)}, {m_pcDEQPageButton, bRestricted(5)},
                  {m_pcGEQPageButton, bRestricted(17)}, {m_pcPresetsPageButton, false},
                  {m_pcSystemPageButton, false},       {m_pcMonitorPageButton, false}};
    LONG32 x = rcLogo.right + S(7);
    for (const auto& s : asTabs) {
      // A skipped tab takes no space and keeps its old rectangle, so the tabs after it close up.
      if (s.bSkip) continue;
      vAt(s.pc, x, Y);
      x += lWidth(s.pc) + S(5);
    }
  }
  vRect(m_pcRoutingWizardButton, W - S(8) - lWidth(m_pcRoutingWizardButton), Y, W - S(8),
        Y + lHeight(m_pcRoutingWizardButton));
  // This button takes the same corner as the wizard button. The routing page shows one and the EQ
  // page the other.
  vRect(m_pcShowGlobalEQButton, W - S(8) - lWidth(m_pcShowGlobalEQButton), Y, W - S(8),
        Y + lHeight(m_pcShowGlobalEQButton));
  {
    const CXPRect rcWizard = m_pcRoutingWizardButton->rcGetRect();
    // The Monitor tab is the last in the row and is never skipped, so its right edge marks where
    // the tabs end. The tab loop must have run by now.
    const LONG32 lTextLeft = m_pcMonitorPageButton->rcGetRect().right + S(5);
    vRect(m_pcPresetNameText, lTextLeft, rcWizard.bottom, W - S(8), rcWizard.bottom + lHeight(m_pcPresetNameText));
    const CXPRect rcPreset = m_pcPresetNameText->rcGetRect();
    // The mode text stands directly on top of the preset text and borrows its height, but stops
    // short of the wizard button.
    vRect(m_pcRoutingModeText, lTextLeft, rcPreset.top - rcPreset.lGetHeight(), rcWizard.left - S(2), rcPreset.top);
  }

  // Channel buttons, titles and strips.
  const LONG32 ys = m_pcSystemPageButton->rcGetRect().top;
  const LONG32 kbw = lImgW("FaderKnobBlue"), kbh = lImgH("FaderKnobBlue");
  const LONG32 krw = lImgW("FaderKnobRed"), krh = lImgH("FaderKnobRed");
  // A strip's fader on page 0 (delay box down to the gain box) or page 6
  // (320 + knob above the gain box), and its two level meters from a third
  // of the knob travel (the third is of the fader less the red knob's
  // height, whichever knob the fader has) to the travel's foot.
  auto vFaderAndMeters = [&](ULONG32 c, CFaderControl* pcFader, LONG32 kw, LONG32 kh) {
    // The gain box must already be placed, and on page 0 the delay box too, because the fader is
    // stretched between them. On the remaining pages the fader is left alone and the meters follow
    // its old rectangle.
    const LONG32 X0 = x0(c), X1 = X0 + colW, xc = X0 + half;
    const LONG32 lGainTop = m_pcGainText[c]->rcGetRect().top;
    if (bPage0)
      vRect(pcFader, xc - kw / 2, m_pcDelayText[c]->rcGetRect().bottom + S(5), X1 - half + kbw / 2, lGainTop - S(5));
    else if (bPage6)
      vRect(pcFader, xc - kw / 2, lGainTop - S(320) - kh, X1 - half + kbw / 2, lGainTop - S(5));
    const CXPRect rcFader = pcFader->rcGetRect();
    // With both knobs 30 high and a fader from 0 to 330, the meters start at 15 + 300 / 3 = 115
    // and end at 330 - 15 = 315, beside the lower two thirds of the knob's travel.
    const LONG32 lTop = rcFader.top + kh / 2 + (rcFader.lGetHeight() - krh) / 3;
    const LONG32 lBottom = rcFader.bottom - kh / 2;
    vRect(m_pcMeter[c], X0 + S(3), lTop, X0 + S(3) + lWidth(m_pcMeter[c]), lBottom);
    vRect(m_pcMonitorMeter[c], X0 + S(4), lTop, X0 + S(4) + lWidth(m_pcMonitorMeter[c]), lBottom);
    return rcFader;
  };
  // The loop must start at channel 0, since each title ends at the select button of that channel.
  // Within a strip, mute, name and gain are built from the bottom edge and the rest downwards from
  // the top; the fader then fills what remains between.
  for (ULONG32 c = 0; c < N; ++c) {
    const bool bInput = c < NI;
    const LONG32 k = static_cast<LONG32>(N - c);
    // k counts from the right, 1 for the last channel. With W 1000 and S(1) equal to 1, the last
    // output's button spans 969 to 994. Inputs sit 10 units further left, which sets the two
    // groups apart.
    const LONG32 lSel = W - (bInput ? S(11) : S(1)) - S(30) * k;
    vRect(m_pcChannelSelectButton[c], lSel, ys + S(40), lSel + S(25), ys + S(60));
    const CXPRect rcSel = m_pcChannelSelectButton[c]->rcGetRect();
    // The titles lie on top of each other, which works because vSetChannelSelection shows just the
    // active channel's.
    vRect(m_pcChannelTitleText[c], S(16), rcSel.top - S(3), m_pcChannelSelectButton[0]->rcGetRect().left - S(20),
          rcSel.bottom + S(3));

    const LONG32 X0 = x0(c), X1 = X0 + colW, xc = X0 + half;
    vMid(m_pcMuteButton[c], xc + S(1), H - S(40), lImgH("MuteButtonOn"));
    const CXPRect rcMute = m_pcMuteButton[c]->rcGetRect();
    vRect(m_pcChannelNameText[c], X0 + S(5), rcMute.bottom + S(4), X1 - S(3),
          rcMute.bottom + S(4) + lHeight(m_pcChannelNameText[c]));
    // The gain box is placed upwards from the mute button by its own height, and the fader's foot
    // is later measured from it.
    vMid(m_pcGainText[c], xc, rcMute.top - S(4) - lHeight(m_pcGainText[c]));
    CEQButtonControl* pcEQ = m_pcEQButton[c];
    if (bInput) {
      vMid(m_pcCompGraph[c], xc, S(100));
      // y carries the running position: each box starts 20 units below the bottom of the one
      // before, so a taller box pushes down those after it.
      LONG32 y = m_pcCompGraph[c]->rcGetRect().bottom + S(28);
      for (CTextControl* pc : {m_pcCompThresholdText[c], m_pcCompAttackText[c], m_pcCompReleaseText[c],
                               m_pcCompRatioText[c], m_pcCompKneeText[c]}) {
        vMid(pc, xc, y);
        y = pc->rcGetRect().bottom + S(20);
      }
      // The phase button and the delay box below hang from the EQ button, so this one choice moves
      // the three together between the two pages.
      if (bPage0) vMid(pcEQ, xc, m_pcCompKneeText[c]->rcGetRect().bottom + S(27));
      else if (bPage6) vMid(pcEQ, xc, S(140));
      vMid(m_pcPhaseButton[c], xc, pcEQ->rcGetRect().bottom + S(6), lImgH("PhaseButtonOn"));
      vMid(m_pcDelayText[c], xc + S(1), m_pcPhaseButton[c]->rcGetRect().bottom + S(15));
      // This comes last for an input because the fader reads the gain and delay boxes.
      vFaderAndMeters(c, m_pcInputGainFader[c], kbw, kbh);
      continue;
    }
    const ULONG32 o = c - NI;
    for (ULONG32 i = 0; i < NI; ++i) {
      CKnobControl* pcKnob = m_pcMatrixGainKnob[i][o];
      // With a knob 40 high, a text 15 high and S(1) equal to 1, rows are 72 apart and input 2
      // starts at 90 + 144 = 234.
      const LONG32 lTop =
          S(90) + static_cast<LONG32>(i) * (lHeight(pcKnob) + lHeight(m_pcMatrixGainText[i][o]) + S(17));
      vMid(pcKnob, xc, lTop);
      // Knob and route button share one spot; vShowRoutingPage shows one or the other by routing
      // mode.
      vMid(m_pcMatrixRouteButton[i][o], xc, lTop);
      vMid(m_pcMatrixGainText[i][o], xc, pcKnob->rcGetRect().bottom + S(10));
    }
    {
      const LONG32 aw = lImgW("AutoButtonOff");
      vRect(m_pcLimiterAutoButton[o], xc - aw / 2, S(110), xc + aw / 2, S(110) + lImgH("AutoButtonOff"));
    }
    if (bPage0) vMid(m_pcLimiterThresholdText[o], xc, m_pcLimiterAutoButton[o]->rcGetRect().bottom + S(30));
    else if (bPage6) vMid(m_pcLimiterThresholdText[o], xc, S(110));
    // The other limiter boxes follow the threshold on the monitor page as well, although that page
    // shows the threshold alone.
    vMid(m_pcLimiterAttackText[o], xc, m_pcLimiterThresholdText[o]->rcGetRect().bottom + S(20));
    vMid(m_pcLimiterReleaseText[o], xc, m_pcLimiterAttackText[o]->rcGetRect().bottom + S(20));
    vMid(m_pcLimiterClipThresholdText[o], xc, m_pcLimiterReleaseText[o]->rcGetRect().bottom + S(35));
    vMid(m_pcLimiterClipReleaseText[o], xc, m_pcLimiterClipThresholdText[o]->rcGetRect().bottom + S(25));
    // NI - 1 is the last matrix row, placed in the loop above, so the device needs at least one
    // input.
    if (bPage0) vMid(pcEQ, xc, m_pcMatrixGainText[NI - 1][o]->rcGetRect().bottom + S(15));
    else if (bPage6) vMid(pcEQ, xc, S(140));
    vMid(m_pcPhaseButton[c], xc, pcEQ->rcGetRect().bottom + S(5), lImgH("PhaseButtonOn"));
    vMid(m_pcDelayText[c], xc, m_pcPhaseButton[c]->rcGetRect().bottom + S(16));
    const CXPRect rcFader = vFaderAndMeters(c, m_pcOutputGainFader[o], krw, krh);
    const LONG32 lFaderH = rcFader.lGetHeight();
    // This meter fills the space between the delay box and the level meter's top, so it can be
    // placed only after vFaderAndMeters has set that meter.
    vRect(m_pcLimiterGRMeter[o], X0 + S(3), m_pcDelayText[c]->rcGetRect().bottom + S(20),
          X0 + S(3) + lWidth(m_pcMeter[c]), m_pcMeter[c]->rcGetRect().top - S(20));
    // The height is 10/45 of the knob's travel, 100 for a travel of 450. Multiplying before
    // dividing keeps the integer result from collapsing to 0.
    vRect(m_pcMonitorGRMeter[o], X0 + S(4), rcFader.top + krh / 2, X0 + S(4) + lWidth(m_pcMonitorGRMeter[o]),
          rcFader.top + krh / 2 + (10 * (lFaderH - krh)) / 45);
  }

  // EQ page.
  const LONG32 Bw = lImgW("BypassButtonOff"), Bh = lImgH("BypassButtonOff");
  const LONG32 Bnw = lImgW("BypassButtonNarrowOff"), Bnh = lImgH("BypassButtonNarrowOff");
  // "Force Flat" keeps its own width (its caption does not fit the bypass
  // picture's) at the bypass picture's height.
  auto vForceFlat = [&](CBaseControl* pc) { vRect(pc, S(12), H - S(202), S(12) + lWidth(pc), H - S(202) + Bh); };
  for (ULONG32 c = 0; c < N; ++c) {
    const bool bInput = c < NI;
    const LONG32 q = bInput ? q9 : q18;
    auto lLeft = [&](LONG32 j) { return S(6) + j * q; };
    auto cx = [&](LONG32 j) { return lLeft(j) + q / 2; };
    // Column j of a band: the text boxes inset from the column's edges, the
    // type button and the bypass picture (w x h) centred.
    auto vBand = [&](LONG32 j, LONG32 lInset, LONG32 w, LONG32 h, CBaseControl* pcType, CBaseControl* pcGain,
                     CBaseControl* pcFreq, CBaseControl* pcQ, CBaseControl* pcBypass) {
      // With q 100, an inset of 15 and S(1) equal to 1, column 1 spans 106 to 206 and its boxes
      // 121 to 191.
      const LONG32 l = lLeft(j) + lInset, r = S(6) + (j + 1) * q - lInset;
      vRect(pcType, cx(j) - S(15), H - S(152), cx(j) + S(15), H - S(122));
      // On screen the boxes run gain, Q, frequency from top to bottom, the order in which
      // vRebuildFocusControls adds them for Tab.
      vRect(pcGain, l, H - S(109), r, H - S(94));
      vRect(pcFreq, l, H - S(53), r, H - S(38));
      vRect(pcQ, l, H - S(81), r, H - S(66));
      vRect(pcBypass, cx(j) - w / 2, H - S(35), cx(j) + w / 2, H - S(35) + h);
    };
    if (bInput) {
      vRect(m_pcInputHPFTypeButton[c], cx(0) - S(30), H - S(126), cx(0) + S(30), H - S(66));
      // The box has the same 15 unit inset as the bands: 21 is 6 + 15, and q9 - 9 is the column's
      // right edge, 6 + q9, less 15.
      vRect(m_pcInputHPFFreqText[c], S(21), H - S(53), q9 - S(9), H - S(38));
      vRect(m_pcInputHPFBypassButton[c], cx(0) - Bw / 2, H - S(35), cx(0) + Bw / 2, H - S(35) + Bh);
      vForceFlat(m_pcResetPEQButton[c]);
      vRect(m_pcInputEQAllBypassButton[c], W - S(12) - Bw, H - S(202), W - S(12), H - S(202) + Bh);
      // Bands start at column 1 because column 0 belongs to the high-pass.
      for (LONG32 b = 0; b < static_cast<LONG32>(BRUMO_NUM_INPUT_PEQ); ++b)
        vBand(b + 1, S(15), Bw, Bh, m_pcInputEQTypeButton[c][b], m_pcInputEQGainText[c][b], m_pcInputEQFreqText[c][b],
              m_pcInputEQQText[c][b], m_pcInputEQBypassButton[c][b]);
    } else {
      // Output controls are indexed by o, except the reset button and the graph, which exist per
      // channel and take c.
      const ULONG32 o = c - NI;
      vRect(m_pcOutputHPFTypeButton[o], cx(0) - S(19), H - S(120), cx(0) + S(19), H - S(80));
      vRect(m_pcOutputLPFTypeButton[o], cx(17) - S(19), H - S(120), cx(17) + S(19), H - S(80));
      vRect(m_pcOutputHPFFreqText[o], S(11), H - S(53), S(6) + q18 - S(5), H - S(38));
      vRect(m_pcOutputLPFFreqText[o], S(6) + 17 * q18 + S(5), H - S(53), S(6) + 18 * q18 - S(5), H - S(38));
      vRect(m_pcOutputEQAllBypassButton[o], W - S(12) - Bw, H - S(202), W - S(12), H - S(202) + Bh);
      vForceFlat(m_pcResetPEQButton[c]);
      vRect(m_pcOutputXoverBypassButton[o], cx(17) - Bnw / 2, H - S(35), cx(17) + Bnw / 2, H - S(35) + Bnh);
      for (LONG32 b = 0; b < static_cast<LONG32>(BRUMO_NUM_OUTPUT_PEQ); ++b)
        vBand(b + 1, S(5), Bnw, Bnh, m_pcOutputEQTypeButton[o][b], m_pcOutputEQGainText[o][b],
              m_pcOutputEQFreqText[o][b], m_pcOutputEQQText[o][b], m_pcOutputEQBypassButton[o][b]);
    }
    // The graphs of the different channels share one rectangle; vShowEQPage shows the active
    // channel's.
    vRect(m_pcPEQGraph[c], S(6), S(110), W - S(6), H - S(206));
  }

  // DEQ page.
  vRect(m_pcDEQGraph, S(6), S(110), W - S(6), H - S(206));
  // There is one set of DEQ controls for the whole panel, not one per channel. vSetActiveChannel
  // binds it to the channel in view, so no channel loop is needed.
  for (LONG32 b = 0; b < static_cast<LONG32>(BRUMO_NUM_DEQ); ++b) {
    const LONG32 xb = S(6) + b * q3;
    vRect(m_pcDEQTypeButton[b], xb + S(210), H - S(155), xb + S(240), H - S(125));
    vRect(m_pcDEQMaxEffectText[b], xb + S(80), H - S(115), xb + S(140), H - S(100));
    vRect(m_pcDEQFreqText[b], xb + S(80), H - S(90), xb + S(140), H - S(75));
    vRect(m_pcDEQQText[b], xb + S(80), H - S(65), xb + S(140), H - S(50));
    vRect(m_pcDEQBypassButton[b], xb + S(110) - Bw / 2, H - S(43), xb + S(110) + Bw / 2, H - S(43) + Bh);
    vRect(m_pcDEQThresholdText[b], xb + S(10), H - S(115), xb + S(70), H - S(100));
    vRect(m_pcDEQAttackText[b], xb + S(10), H - S(90), xb + S(70), H - S(75));
    vRect(m_pcDEQReleaseText[b], xb + S(10), H - S(65), xb + S(70), H - S(50));
    vRect(m_pcDEQRatioText[b], xb + S(10), H - S(40), xb + S(70), H - S(25));
    vRect(m_pcDEQModeCombo[b], xb + S(30), H - S(145), xb + S(120), H - S(130));
    vRect(m_pcDEQCompGraph[b], xb + S(150), H - S(115), xb + S(240), H - S(25));
  }

  // GEQ page: the faders step across the graph's plot area, whose left (a
  // coordinate of the graph's own space) is used as a panel coordinate.
  vRect(m_pcGEQGraph, S(6), S(110), W - S(6), H - S(306));
  {
    const CXPRect rcGraph = m_pcGEQGraph->rcGetRect();
    const LONG32 L = S(40), R = rcGraph.lGetWidth() - S(10);
    // For a graph 1000 wide with S(1) equal to 1, R is 990 and the step is (990 - 40 - 45) / 28 =
    // 32. The first fader is then centred on 40 + 50 + 16 = 106 and the next on 138.
    const LONG32 lStep = (R - L - S(45)) / 28;
    // A panel too narrow for the faders has a negative step: its half is
    // taken signed, not as a wrapped unsigned value.
    const LONG32 s = lStep / 2;
    const LONG32 kw = static_cast<LONG32>(static_cast<ULONG32>(lImgW("FaderKnobSmall")) / 2);
    for (LONG32 k = 0; k < static_cast<LONG32>(GEQ_NUM_BANDS); ++k)
      vRect(m_pcGEQFader[k], L + S(50) + s - kw + k * lStep, rcGraph.bottom + S(20), L + S(50) + s + kw + k * lStep,
            H - S(10));
    vRect(m_pcGEQBypassButton, rcGraph.left + S(10), rcGraph.bottom + S(30), rcGraph.left + S(10) + Bw,
          rcGraph.bottom + S(30) + Bh);
    const CXPRect rcBypass = m_pcGEQBypassButton->rcGetRect();
    // "Force Flat" keeps its own size below the bypass button: its caption
    // does not fit the bypass picture's.
    vRect(m_pcGEQFlatButton, rcBypass.left, rcBypass.bottom + S(10), rcBypass.left + lWidth(m_pcGEQFlatButton),
          rcBypass.bottom + S(10) + lHeight(m_pcGEQFlatButton));
  }

  // System page.
  vAt(m_pcLockButton, S(16), S(215));
  vAt(m_pcUpgradeFirmwareButton, S(16), m_pcLockButton->rcGetRect().bottom + S(10));
  vAt(m_pcAESModeCombo[0], S(106), S(360));
  // Each combo starts one combo height below the previous one's bottom: at a height of 20 the tops
  // are 360, 400, 440 and so on. The loop starts at 1 because it reads p - 1.
  for (ULONG32 p = 1; p < 6; ++p)
    vAt(m_pcAESModeCombo[p], S(106), m_pcAESModeCombo[p - 1]->rcGetRect().bottom + lHeight(m_pcAESModeCombo[p]));

  // Presets page.
  vAt(m_pcPresetStoreButton, S(12), S(100));
  // Each button starts from the right edge of its neighbour, so the row must be placed from left
  // to right.
  vAt(m_pcPresetRecallButton, m_pcPresetStoreButton->rcGetRect().right + S(20), S(100));
  vAt(m_pcPresetRenameButton, m_pcPresetRecallButton->rcGetRect().right + S(20), S(100));
  vAt(m_pcPresetDeleteButton, m_pcPresetRenameButton->rcGetRect().right + S(20), S(100));
  // The list is tied to the bottom edge with a fixed height of 440 units, so a taller panel moves
  // it down instead of stretching it.
  vRect(m_pcPresetList, S(12), H - S(460), S(12) + lWidth(m_pcPresetList), H - S(20));
  vAt(m_pcPresetFileSaveButton, S(418), S(100));
  vAt(m_pcPresetFileOpenButton, m_pcPresetFileSaveButton->rcGetRect().right + S(20), S(100));
  vAt(m_pcResetSettingsButton, m_pcPresetFileOpenButton->rcGetRect().right + S(20), S(100));
  vAt(m_pcLibrarySaveButton, S(418), S(186));
  vAt(m_pcLibraryOpenButton, m_pcLibrarySaveButton->rcGetRect().right + S(20), S(186));

  ++m_ulLayoutCount;
  // A pass run just for a page switch keeps the size and skips the curve work. This has to follow
  // the placement, so that the curves are refreshed for the new rectangles.
  if (W != m_cClientSize.cx || H - rcView.top != m_cClientSize.cy) {
    vRecalcCompressorGraphs();
    m_pcDEQGraph->vInvalidateCurves();
    vInvalidatePEQGraphs();
  }
  CBaseControlPanel::vOnSize(rcView);
}

// Just sets flags on the meters. Per-channel meters take c and gain reduction meters c - NI: with
// 4 inputs, channel 5 owns reduction meter 1.
void CBrumoControlPanel::vInvalidateAll() {
  const ULONG32 NI = m_pcDevice->ulGetNumInputChannels();
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels(); ++c) {
    m_pcMeter[c]->m_bFullRedraw = true;
    if (c < NI) {
      m_pcMonitorMeter[c]->m_bFullRedraw = true;
      continue;
    }
    m_pcLimiterGRMeter[c - NI]->m_bFullRedraw = true;
    m_pcMonitorMeter[c]->m_bFullRedraw = true;
    m_pcMonitorGRMeter[c - NI]->m_bFullRedraw = true;
  }
}

// Only inputs have a compressor graph, so the loop stops at the input count.
void CBrumoControlPanel::vRecalcCompressorGraphs() {
  for (ULONG32 i = 0; i < m_pcDevice->ulGetNumInputChannels(); ++i) {
    m_pcCompGraph[i]->vCalcCurve();
    // Setting the same rectangle marks the whole graph for its next redraw.
    m_pcCompGraph[i]->vSetRect(m_pcCompGraph[i]->rcGetRect());
  }
}

void CBrumoControlPanel::vInvalidateDEQGraph() { m_pcDEQGraph->vInvalidateCurves(); }

// The small EQ button of a strip draws curves as well, so it must be refreshed together with the
// large graph or the two would disagree.
void CBrumoControlPanel::vInvalidatePEQGraphs() {
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels(); ++c) {
    m_pcPEQGraph[c]->vInvalidateCurves();
    m_pcEQButton[c]->vInvalidateCurves();
  }
}

void CBrumoControlPanel::vInvalidateGEQGraph() { m_pcGEQGraph->vInvalidateCurves(); }

// The argument is a set of bits, tested independently: GRAPH_PEQ | GRAPH_GEQ refreshes both of
// those, and 0 refreshes nothing.
void CBrumoControlPanel::vRecomputeFamilyGraphs(ULONG32 ulGraphs) {
  if (ulGraphs & GRAPH_COMPRESSOR) vRecalcCompressorGraphs();
  if (ulGraphs & GRAPH_DEQ) vInvalidateDEQGraph();
  if (ulGraphs & GRAPH_PEQ) vInvalidatePEQGraphs();
  if (ulGraphs & GRAPH_GEQ) vInvalidateGEQGraph();
}

// The flag goes to each channel's graph, not just the visible one, so the choice still holds after
// a channel switch.
void CBrumoControlPanel::vShowGlobalEQ(bool bShow) {
  for (ULONG32 c = 0; c < m_pcDevice->ulGetNumChannels(); ++c) m_pcPEQGraph[c]->m_bShowOtherGraphs = bShow;
}

void CBrumoControlPanel::vRenameCurrentlySelectedPreset() {
  // A rename asked for while another page shows is dropped: the list's
  // editor would open on a hidden control.
  if (m_ulActivePage == BRUMO_VIEW_PRESETS) m_pcPresetList->vRenameCurrentlySelectedPreset();
}
