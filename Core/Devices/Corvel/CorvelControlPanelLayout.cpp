// Layout of the Corvel control panel: one pass that places every control of
// the nine pages for the panel rectangle. Inputs use strips of (W - 12) /
// inputs, outputs strips of (W - 12) / outputs; the EQ page 9 or 18
// columns, the matrices columns of (W - 70) / outputs from 64.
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
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/XPImage.h"

namespace {

using PanelLayout::lHeight;
using PanelLayout::lWidth;
using PanelLayout::S;
using PanelLayout::vAt;
using PanelLayout::vMid;
using PanelLayout::vRect;

// Sizes come from the shared picture with the given name, so rows and buttons measured with it
// follow the artwork instead of fixed numbers.
LONG32 lImgW(const char* pch) { return CCorvelControlPanel::lGetSharedImageWidth(pch); }
LONG32 lImgH(const char* pch) { return CCorvelControlPanel::lGetSharedImageHeight(pch); }

using PanelLayout::lPitch;

}  // namespace

// Later steps read back the rectangles that earlier ones set, through rcGetRect, so the order of
// the steps is part of the layout. Horizontal positions count from 0 and use W as the right edge,
// while B is the bottom coordinate itself, not a height.
void CCorvelControlPanel::vOnSize(const CXPRect& rcView) {
  CCorvelDevice* d = m_pcDevice;
  const LONG32 W = rcView.right - rcView.left;
  const LONG32 B = rcView.bottom;
  const ULONG32 NI = d->ulGetNumInputChannels();
  const ULONG32 NO = d->ulGetNumOutputChannels();
  const ULONG32 ulPage = m_ulActivePage;
  // Most controls are placed whichever page is active, but the strips, EQ buttons, limiter
  // thresholds and faders depend on these flags. Changing to a page with another arrangement
  // therefore needs a new pass even at the same size.
  const bool bInputsPage = ulPage == CORVEL_VIEW_INPUTS, bOutputsPage = ulPage == CORVEL_VIEW_OUTPUTS;
  const bool bAllPage = ulPage == CORVEL_VIEW_ALL_CHANNELS;

  // 1. Logo: 100 wide, its picture's proportions; at the top on type 501.
  {
    CXPImage* pcLogo = m_pcLogoControl->m_pcImage;
    const LONG32 iw = pcLogo ? pcLogo->GetWidth() : 0, ih = pcLogo ? pcLogo->GetHeight() : 0;
    const LONG32 lTop = d->bIsOrvaneDevice() ? 0 : S(6);
    // The iw test avoids a division by zero and gives a logo without a picture no height. With
    // S(n) = n, a 200 by 80 picture gives 80 * (100 / 200) = 40.
    const LONG32 lLogoH = iw > 0 ? static_cast<LONG32>(static_cast<float>(ih) * (S(100) / static_cast<float>(iw))) : 0;
    vRect(m_pcLogoControl, S(6), lTop, S(106), lTop + lLogoH);
  }
  const CXPRect rcLogo = m_pcLogoControl->rcGetRect();

  // 2. Name row.
  vRect(m_pcFlashIDButton, W - S(6) - lWidth(m_pcFlashIDButton), S(4), W - S(6), S(4) + lHeight(m_pcFlashIDButton));
  // The right edge is S(5) short of the flash button: its S(6) margin plus that gap makes the
  // S(11).
  vRect(m_pcDeviceNameText, rcLogo.right + S(5), S(4), W - S(11) - lWidth(m_pcFlashIDButton),
        S(4) + lHeight(m_pcDeviceNameText));
  const LONG32 Y = m_pcDeviceNameText->rcGetRect().bottom + S(2);

  // 3. Page buttons; one whose page the lock hides leaves its place to the next.
  {
    // Table order is the order on the panel from left to right. The System button must stay
    // unskipped, because the status texts and the channel buttons below take their position from
    // its rectangle.
    const struct {
      CButtonControl* pc;
      bool bSkip;
    } asTabs[] = {{m_pcInputsPageButton, false},
                  {m_pcEQPageButton, bIsEQPageLocked(d)},
                  {m_pcDEQPageButton, bRestricted(CORVEL_VIEW_LOCK_INPUT_DEQ)},
                  {m_pcMatrixPageButton, bRestricted(CORVEL_VIEW_LOCK_LOCAL_MATRIX)},
                  {m_pcNetworkPageButton, bRestricted(CORVEL_VIEW_LOCK_NETWORK_MATRIX) || !bHasNetworkMatrixPage()},
                  {m_pcOutputsPageButton, false},
                  {m_pcPresetsPageButton, false},
                  {m_pcSystemPageButton, false}};
    LONG32 x = rcLogo.right + S(7);
    for (const auto& s : asTabs) {
      // A skipped button keeps its old rectangle and x does not advance. Hiding it is not done
      // here.
      if (s.bSkip) continue;
      vAt(s.pc, x, Y);
      x = s.pc->rcGetRect().right + S(5);
    }
  }

  // 4. The right end of the row.
  vRect(m_pcRoutingWizardButton, W - S(8) - lWidth(m_pcRoutingWizardButton), Y, W - S(8),
        Y + lHeight(m_pcRoutingWizardButton));
  // Shares its right edge and top with the routing wizard button, so the two would overlap if both
  // were visible.
  vRect(m_pcShowGlobalEQButton, W - S(8) - lWidth(m_pcShowGlobalEQButton), Y, W - S(8),
        Y + lHeight(m_pcShowGlobalEQButton));
  {
    const CXPRect rcWizard = m_pcRoutingWizardButton->rcGetRect();
    const LONG32 lTextLeft = m_pcSystemPageButton->rcGetRect().right + S(5);
    vRect(m_pcCurrentSettingsText, lTextLeft, rcWizard.bottom, W - S(8),
          rcWizard.bottom + lHeight(m_pcCurrentSettingsText));
    const CXPRect rcCurrent = m_pcCurrentSettingsText->rcGetRect();
    // Ends level with the wizard button's bottom edge, because the settings text starts there, and
    // stops S(2) to the left of that button.
    vRect(m_pcRoutingModeText, lTextLeft, rcCurrent.top - rcCurrent.lGetHeight(), rcWizard.left - S(2), rcCurrent.top);
  }

  // 5. Channel buttons and strips: the inputs' slots, then the outputs'.
  const LONG32 lButtonTop = m_pcSystemPageButton->rcGetRect().top + S(40);
  const LONG32 SWi = lPitch(W - S(12), NI), SWo = lPitch(W - S(12), NO);
  // The cast comes before the subtraction so that the result is signed: no outputs gives -1, not a
  // huge unsigned value.
  const LONG32 Om = static_cast<LONG32>(NO) - 1;
  auto vChannelButton = [&](ULONG32 s, LONG32 lLeft) {
    vRect(m_pcChannelButton[s], lLeft, lButtonTop, lLeft + S(25), lButtonTop + S(20));
  };
  // Both groups are packed from the right edge at a pitch of 30, with 10 more between them. With
  // S(n) = n, W = 1000, 4 inputs and 8 outputs, the inputs start at 629, 659, 689 and 719 and the
  // outputs run from 759 to 969, the last ending at 994.
  for (ULONG32 i = 0; i < NI; ++i)
    vChannelButton(i, W - S(31) - S(30) * Om - S(10) - S(30) * static_cast<LONG32>(NI - i));
  // Slots 0 to 7 belong to inputs and outputs start at 8, however many inputs the device has.
  // Arrays indexed by slot depend on this offset throughout.
  for (ULONG32 o = 0; o < NO; ++o) vChannelButton(8 + o, W - S(31) - S(30) * (Om - static_cast<LONG32>(o)));
  // Reads the leftmost input button, so it has to follow the loop that places it.
  const LONG32 lNamesRight = m_pcChannelButton[0]->rcGetRect().left - S(20);
  // The strip rows both sides share: mute, name and gain at the foot; the
  // fader from lFaderTop (or kh + 315 high on page 8) to above the gain
  // text on the pages that show it, the level meter over its travel.
  auto vFoot = [&](ULONG32 s, LONG32 X, LONG32 SW) {
    const CXPRect& rb = m_pcChannelButton[s]->rcGetRect();
    // The linked names of every slot get the same band left of the channel buttons, S(3) taller
    // than a button at top and bottom.
    vRect(m_pcLinkedNamesText[s], S(16), rb.top - S(3), lNamesRight, rb.top - S(3) + rb.lGetHeight() + S(6));
    const LONG32 xc = X + SW / 2;
    vMid(m_pcMuteButton[s], xc + S(1), B - S(40), lImgH("MuteButtonOn"));
    const CXPRect rcMute = m_pcMuteButton[s]->rcGetRect();
    vRect(m_pcChannelNameText[s], X + S(5), rcMute.bottom + S(3), X + S(5) + SW - S(8),
          rcMute.bottom + S(3) + lHeight(m_pcChannelNameText[s]));
    vMid(m_pcGainText[s], xc, rcMute.top - S(4) - lHeight(m_pcGainText[s]));
  };
  // Needs the gain and delay texts already in place. On a page that is neither the side's own nor
  // the all-channels page, the fader keeps its earlier rectangle and the meter is placed from
  // that.
  auto vFaderAndMeter = [&](ULONG32 s, LONG32 X, LONG32 SW, bool bOwnPage, const char* pchKnob) {
    const LONG32 kw = lImgW(pchKnob), kh = lImgH(pchKnob);
    const LONG32 lGainTop = m_pcGainText[s]->rcGetRect().top;
    // Rounding the two halves separately makes the fader one unit wider in an odd strip: SW = 101
    // and kw = 20 give X + 40 to X + 61.
    const LONG32 l = X + SW / 2 - kw / 2, r = X + (SW - SW / 2) + kw / 2;
    if (bOwnPage) vRect(m_pcGainFader[s], l, m_pcDelayText[s]->rcGetRect().bottom + S(5), r, lGainTop - S(5));
    else if (bAllPage) vRect(m_pcGainFader[s], l, lGainTop - S(5) - (kh + S(315)), r, lGainTop - S(5));
    const CXPRect rcFader = m_pcGainFader[s]->rcGetRect();
    // Covers the lower two thirds of the path of the knob's centre. For a fader 355 high and a
    // knob 40 high, the travel is 315, so the meter starts 20 + 105 = 125 below the fader's top
    // and ends 20 above its bottom, 210 high.
    vRect(m_pcLevelMeter[s], X + S(10), rcFader.top + kh / 2 + (rcFader.lGetHeight() - kh) / 3,
          X + S(10) + lWidth(m_pcLevelMeter[s]), rcFader.bottom - kh / 2);
  };
  // The all-channels page lines its strips up with the inputs + outputs
  // narrow strips its background draws, the outputs 8 further right.
  const LONG32 SW8 = lPitch(W - S(20), NI + NO);
  // k counts within its own side. With S(n) = n, W = 1220, 4 inputs and 8 outputs, SW8 is 100:
  // input 3 spans 306 to 406, output 0 starts at 414 and output 7 ends at 1214, 6 short of the
  // edge. On other pages both sides start at S(6) and lie over each other.
  auto lStripLeft = [&](ULONG32 k, bool bOutput) {
    if (bAllPage) return (bOutput ? S(14) : S(6)) + static_cast<LONG32>(k + (bOutput ? NI : 0)) * SW8;
    return S(6) + static_cast<LONG32>(k) * (bOutput ? SWo : SWi);
  };
  for (ULONG32 i = 0; i < NI; ++i) {
    const LONG32 SWi8 = bAllPage ? SW8 : SWi;
    const LONG32 X = lStripLeft(i, false), xc = X + SWi8 / 2;
    vFoot(i, X, SWi8);
    vMid(m_pcCompGraph[i], xc, S(100));
    // Each text hangs on the bottom of the one before, so a taller text pushes down everything
    // under it, on the inputs page as far as the fader's top.
    LONG32 y = m_pcCompGraph[i]->rcGetRect().bottom + S(28);
    for (CTextControl* pc : {m_pcCompThresholdText[i], m_pcCompAttackText[i], m_pcCompReleaseText[i],
                             m_pcCompRatioText[i], m_pcCompKneeText[i]}) {
      vMid(pc, xc, y);
      y = pc->rcGetRect().bottom + S(20);
    }
    // On pages other than these two the EQ button is not moved, and the phase button and delay
    // text follow wherever it stands.
    if (bInputsPage) vMid(m_pcEQButton[i], xc, m_pcCompKneeText[i]->rcGetRect().bottom + S(27));
    else if (bAllPage) vMid(m_pcEQButton[i], xc, S(140));
    vMid(m_pcPhaseButton[i], xc, m_pcEQButton[i]->rcGetRect().bottom + S(6), lImgH("PhaseButtonOn"));
    vMid(m_pcDelayText[i], xc + S(1), m_pcPhaseButton[i]->rcGetRect().bottom + S(15));
    vFaderAndMeter(i, X, SWi8, bInputsPage, "FaderKnobBlue");
  }
  for (ULONG32 o = 0; o < NO; ++o) {
    // Limiter arrays are indexed by output o, the arrays shared with the inputs by slot s; mixing
    // them up reaches another channel's control.
    const ULONG32 s = 8 + o;
    const LONG32 SWo8 = bAllPage ? SW8 : SWo;
    const LONG32 X = lStripLeft(o, true), xc = X + SWo8 / 2;
    vFoot(s, X, SWo8);
    {
      const LONG32 aw = lImgW("AutoButtonOff");
      vRect(m_pcLimiterAutoButton[o], xc - aw / 2, S(110), xc + aw / 2, S(110) + lImgH("AutoButtonOff"));
    }
    // The all-channels page puts the threshold in the row where the auto button stands, instead of
    // under it.
    if (bOutputsPage) vMid(m_pcLimiterThresholdText[o], xc, m_pcLimiterAutoButton[o]->rcGetRect().bottom + S(30));
    else if (bAllPage) vMid(m_pcLimiterThresholdText[o], xc, S(110));
    vMid(m_pcLimiterAttackText[o], xc, m_pcLimiterThresholdText[o]->rcGetRect().bottom + S(20));
    vMid(m_pcLimiterReleaseText[o], xc, m_pcLimiterAttackText[o]->rcGetRect().bottom + S(20));
    vMid(m_pcLimiterClipText[o], xc, m_pcLimiterReleaseText[o]->rcGetRect().bottom + S(35));
    vMid(m_pcLimiterClipReleaseText[o], xc, m_pcLimiterClipText[o]->rcGetRect().bottom + S(25));
    // On the all-channels page the limiter's lower rows are hidden: the EQ
    // button takes the inputs' row rather than sitting on the fader.
    vMid(m_pcEQButton[s], xc, bAllPage ? S(140) : m_pcLimiterClipReleaseText[o]->rcGetRect().bottom + S(20));
    vMid(m_pcPhaseButton[s], xc, m_pcEQButton[s]->rcGetRect().bottom + S(5), lImgH("PhaseButtonOn"));
    vMid(m_pcDelayText[s], xc, m_pcPhaseButton[s]->rcGetRect().bottom + S(16));
    vFaderAndMeter(s, X, SWo8, bOutputsPage, "FaderKnobRed");
    // Fills the space between the delay text and the level meter at the level meter's width, so it
    // must come after vFaderAndMeter.
    vRect(m_pcLimiterMeter[o], X + S(10), m_pcDelayText[s]->rcGetRect().bottom + S(20),
          X + S(10) + lWidth(m_pcLevelMeter[s]), m_pcLevelMeter[s]->rcGetRect().top - S(20));
  }

  // 6, 7. EQ pages: every channel's controls in the same places.
  const LONG32 Bw = lImgW("BypassButtonOff"), Bh = lImgH("BypassButtonOff");
  const LONG32 Bnw = lImgW("BypassButtonNarrowOff"), Bnh = lImgH("BypassButtonNarrowOff");
  // Column 0 holds the high-pass filter and the bands start at column 1. Outputs also use column
  // 17 for the low-pass filter, so they need 18 columns and their bands must fit in columns 1 to
  // 16. With S(n) = n and W = 912, an input column is 100 wide with boxes of 70, an output column
  // 50 with boxes of 40.
  auto vColumns = [&](ULONG32 s, ULONG32 nColumns, LONG32 lInset, LONG32 bw, LONG32 bh) {
    const LONG32 CW = lPitch(W - S(12), nColumns);
    auto lLeft = [&](LONG32 k) { return S(6) + k * CW; };
    auto xc = [&](LONG32 k) { return lLeft(k) + CW / 2; };
    // A band's column k: type button, the three value boxes, the bypass.
    auto vBand = [&](LONG32 k, CBaseControl* pcType, CBaseControl* pcGain, CBaseControl* pcQ, CBaseControl* pcFreq,
                     CBaseControl* pcBypass) {
      const LONG32 l = lLeft(k) + lInset, r = l + CW - 2 * lInset;
      vRect(pcType, xc(k) - S(15), B - S(152), xc(k) + S(15), B - S(122));
      vRect(pcGain, l, B - S(109), r, B - S(94));
      vRect(pcQ, l, B - S(81), r, B - S(66));
      vRect(pcFreq, l, B - S(53), r, B - S(38));
      vRect(pcBypass, xc(k) - bw / 2, B - S(35), xc(k) + bw / 2, B - S(35) + bh);
    };
    // "Force Flat" keeps its own width (its caption does not fit the
    // bypass picture's) at the bypass picture's height.
    vRect(m_pcResetPEQButton[s], S(12), B - S(202), S(12) + lWidth(m_pcResetPEQButton[s]), B - S(202) + Bh);
    // Stops S(4) above the row with the Force Flat and bypass-all buttons, which starts at B -
    // S(202).
    vRect(m_pcPEQGraph[s], S(6), S(110), W - S(6), B - S(206));
    if (s < 8) {
      vRect(m_pcInputHPFTypeButton[s], xc(0) - S(30), B - S(126), xc(0) + S(30), B - S(66));
      vRect(m_pcInputHPFFreqText[s], lLeft(0) + lInset, B - S(53), lLeft(0) + CW - lInset, B - S(38));
      vRect(m_pcInputHPFBypassButton[s], xc(0) - bw / 2, B - S(35), xc(0) + bw / 2, B - S(35) + bh);
      // Uses the wide picture's Bw and Bh, not bw and bh, because this button stands outside the
      // columns and need not fit one.
      vRect(m_pcInputBypassAllButton[s], W - S(12) - Bw, B - S(202), W - S(12), B - S(202) + Bh);
      for (LONG32 b = 0; b < static_cast<LONG32>(CORVEL_PANEL_INPUT_BANDS); ++b)
        vBand(b + 1, m_pcInputPEQTypeButton[s][b], m_pcInputPEQGainText[s][b], m_pcInputPEQQText[s][b],
              m_pcInputPEQFreqText[s][b], m_pcInputPEQBypassButton[s][b]);
      return;
    }
    const ULONG32 o = s - 8;
    vRect(m_pcOutputHPFTypeButton[o], xc(0) - S(19), B - S(120), xc(0) + S(19), B - S(80));
    vRect(m_pcOutputLPFTypeButton[o], xc(17) - S(19), B - S(120), xc(17) + S(19), B - S(80));
    vRect(m_pcOutputHPFFreqText[o], lLeft(0) + lInset, B - S(53), lLeft(0) + CW - lInset, B - S(38));
    vRect(m_pcOutputLPFFreqText[o], lLeft(17) + lInset, B - S(53), lLeft(17) + CW - lInset, B - S(38));
    vRect(m_pcOutputBypassAllButton[o], W - S(12) - Bw, B - S(202), W - S(12), B - S(202) + Bh);
    vRect(m_pcOutputLPFBypassButton[o], xc(17) - bw / 2, B - S(35), xc(17) + bw / 2, B - S(35) + bh);
    for (LONG32 b = 0; b < static_cast<LONG32>(CORVEL_PANEL_OUTPUT_BANDS); ++b)
      vBand(b + 1, m_pcOutputPEQTypeButton[o][b], m_pcOutputPEQGainText[o][b], m_pcOutputPEQQText[o][b],
            m_pcOutputPEQFreqText[o][b], m_pcOutputPEQBypassButton[o][b]);
  };
  // The wide bypass picture goes with the 9 input columns and the narrow one with the 18 output
  // columns; the inset shrinks to match.
  for (ULONG32 i = 0; i < NI; ++i) vColumns(i, 9, S(15), Bw, Bh);
  for (ULONG32 o = 0; o < CORVEL_PANEL_OUTPUTS; ++o) vColumns(8 + o, 18, S(5), Bnw, Bnh);

  // 8. DEQ page: two halves of HD.
  vRect(m_pcDEQGraph, S(6), S(110), W - S(6), B - S(206));
  {
    const LONG32 HD = (W - S(20)) / 2;
    for (LONG32 b = 0; b < static_cast<LONG32>(CORVEL_PANEL_DEQ_BANDS); ++b) {
      // One group of controls hangs on the half's left edge L and the other on its right edge R,
      // so extra width opens between them. With S(n) = n and W = 1020, band 0 has its left boxes
      // at 86 to 146, its graph at 156 to 246 and its right boxes at 426 to 486.
      const LONG32 R = (b + 1) * HD, L = b * HD;
      auto vBox = [&](CBaseControl* pc, LONG32 x, LONG32 y, LONG32 w, LONG32 h) { vRect(pc, x, y, x + w, y + h); };
      vBox(m_pcDEQTypeButton[b], R - S(59), B - S(155), S(30), S(30));
      vBox(m_pcDEQRangeText[b], R - S(74), B - S(115), S(60), S(15));
      vBox(m_pcDEQFreqText[b], R - S(74), B - S(90), S(60), S(15));
      vBox(m_pcDEQQText[b], R - S(74), B - S(65), S(60), S(15));
      // R - S(44) is the common centre line of the type button, the three value boxes and this
      // button.
      vBox(m_pcDEQBypassButton[b], R - S(44) - Bw / 2, B - S(40), Bw, Bh);
      vBox(m_pcDEQThresholdText[b], L + S(86), B - S(115), S(60), S(15));
      vBox(m_pcDEQAttackText[b], L + S(86), B - S(90), S(60), S(15));
      vBox(m_pcDEQReleaseText[b], L + S(86), B - S(65), S(60), S(15));
      vBox(m_pcDEQRatioText[b], L + S(86), B - S(40), S(60), S(15));
      vBox(m_pcDEQModeCombo[b], L + S(156), B - S(145), S(90), S(15));
      vBox(m_pcDEQCompGraph[b], L + S(156), B - S(115), S(90), S(90));
    }
  }

  // 9. Matrix pages: a knob over its value in each output's column.
  {
    const LONG32 CWm = lPitch(W - S(70), NO);
    auto vMatrix = [&](CKnobControl* (*apcKnob)[CORVEL_PANEL_OUTPUTS], CTextControl* (*apcText)[CORVEL_PANEL_OUTPUTS],
                       ULONG32 nRows) {
      for (ULONG32 r = 0; r < nRows; ++r)
        for (ULONG32 c = 0; c < NO; ++c) {
          CKnobControl* pcKnob = apcKnob[r][c];
          CTextControl* pcText = apcText[r][c];
          // A cell without both controls is left out, so the arrays may have gaps.
          if (!pcKnob || !pcText) continue;
          const LONG32 xc = S(64) + static_cast<LONG32>(c) * CWm + CWm / 2;
          // The row pitch comes from this cell's own heights, so rows line up only while knobs and
          // texts are equally high. A knob of 40 and a text of 15 give a pitch of 72: the text
          // ends at 185 and the next knob starts at 192.
          vMid(pcKnob, xc, S(120) + static_cast<LONG32>(r) * (lHeight(pcKnob) + lHeight(pcText) + S(17)));
          vMid(pcText, xc, pcKnob->rcGetRect().bottom + S(10));
        }
    };
    vMatrix(m_pcMatrixKnob, m_pcMatrixText, NI);
    // Rows run to the panel's fixed input count here, not to the device's NI as in the local
    // matrix.
    vMatrix(m_pcNetworkMatrixKnob, m_pcNetworkMatrixText, CORVEL_PANEL_INPUTS);
  }

  // 10. System page: the first GPIO line only.
  vAt(m_pcLockButton, S(16), S(215));
  {
    const LONG32 lTop = m_pcLockButton->rcGetRect().bottom + S(10);
    // Takes the lock button's width so that the two line up as a column.
    vRect(m_pcUpgradeFirmwareButton, S(16), lTop, S(16) + lWidth(m_pcLockButton),
          lTop + lHeight(m_pcUpgradeFirmwareButton));
  }
  vAt(m_pcGPIOCombo[0], S(31), m_pcUpgradeFirmwareButton->rcGetRect().bottom + S(70));
  // Runs on every pass, so a combo shown elsewhere is hidden again at the next layout.
  for (ULONG32 g = 1; g < CORVEL_PANEL_GPIO; ++g) m_pcGPIOCombo[g]->vSetVisible(false);

  // 11. Presets page.
  vAt(m_pcStorePresetButton, S(12), S(100));
  vAt(m_pcRecallPresetButton, m_pcStorePresetButton->rcGetRect().right + S(20), S(100));
  vAt(m_pcRenamePresetButton, m_pcRecallPresetButton->rcGetRect().right + S(20), S(100));
  vAt(m_pcDeletePresetButton, m_pcRenamePresetButton->rcGetRect().right + S(20), S(100));
  // Anchored to the foot with a fixed height of S(440), so a taller panel moves the list down
  // instead of lengthening it.
  vRect(m_pcPresetList, S(12), B - S(460), S(12) + lWidth(m_pcPresetList), B - S(20));
  vAt(m_pcSavePresetButton, S(418), S(100));
  vAt(m_pcOpenPresetButton, m_pcSavePresetButton->rcGetRect().right + S(20), S(100));
  vAt(m_pcResetSettingsButton, m_pcOpenPresetButton->rcGetRect().right + S(20), S(100));
  vAt(m_pcSaveLibraryButton, S(418), S(186));
  vAt(m_pcOpenLibraryButton, m_pcSaveLibraryButton->rcGetRect().right + S(20), S(186));

  // 12, 13. A new size renews the cached graphs; then the base keeps the size.
  ++m_ulLayoutCount;
  // The comparison needs the previous size, so it must stay ahead of the base call; after it the
  // sizes would match and the graphs would keep their old shape. A pass at an unchanged size skips
  // this work.
  if (W != m_cClientSize.cx || B != m_cClientSize.cy) {
    vRecalcCompGraphs();
    vInvalidateDEQGraph();
    vInvalidateEQGraphs();
  }
  CBaseControlPanel::vOnSize(rcView);
}

// Only sets the meters' full-redraw flags. Input slots from the device's count up to 7 are passed
// over: with 4 inputs, slots 4 to 7 stay untouched. Slots from 8 are marked whatever the device's
// output count, each with its limiter meter at s - 8.
void CCorvelControlPanel::vInvalidateAll() {
  const ULONG32 NI = m_pcDevice->ulGetNumInputChannels();
  for (ULONG32 s = 0; s < CORVEL_PANEL_SLOTS; ++s) {
    if (s < NI) {
      m_pcLevelMeter[s]->m_bFullRedraw = true;
    } else if (s >= 8) {
      m_pcLevelMeter[s]->m_bFullRedraw = true;
      m_pcLimiterMeter[s - 8]->m_bFullRedraw = true;
    }
  }
}
