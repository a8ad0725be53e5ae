// Layout of the Scarn control panel: one pass that places every control of
// the three views for the panel rectangle, visible or not. The strips are
// C = (W - 420) / N wide (N the channels, 400 for the system column and 20
// of margins), the outputs 8 further right than the inputs; the EQ view's
// band columns and the DEQ view's bands share the inner width W - 20.
// Also the panel's title and meter invalidation.
#include <string>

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
#include "Core/Controls/ScarnPresetControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPImage.h"

namespace {

using PanelLayout::lHeight;
using PanelLayout::lWidth;
using PanelLayout::S;
using PanelLayout::vRect;

LONG32 lImgW(const char* pch) { return CScarnControlPanel::lGetSharedImageWidth(pch); }
LONG32 lImgH(const char* pch) { return CScarnControlPanel::lGetSharedImageHeight(pch); }

// Own size, top-left corner at (x, y).
void vAt(CBaseControl* pc, LONG32 x, LONG32 y) { PanelLayout::vAt(pc, x, y); }
// Own size, right edge at r, top y.
void vRightAt(CBaseControl* pc, LONG32 r, LONG32 y) { PanelLayout::vAt(pc, r - lWidth(pc), y); }
// Centred on the strip's centre line c (each half width truncated), top y,
// own width and the given (or own) height.
void vCentred(CBaseControl* pc, LONG32 c, LONG32 y, LONG32 h) { PanelLayout::vMid(pc, c, y, h); }
void vCentred(CBaseControl* pc, LONG32 c, LONG32 y) { PanelLayout::vMid(pc, c, y); }
LONG32 lBottom(CBaseControl* pc) { return pc->rcGetRect().bottom; }
LONG32 lTop(CBaseControl* pc) { return pc->rcGetRect().top; }
LONG32 lRight(CBaseControl* pc) { return pc->rcGetRect().right; }

}  // namespace

LONG32 CScarnControlPanel::lStripWidth(LONG32 W, ULONG32 ulChannels) {
  // A panel narrower than its margins gets strips of width 0, never a
  // width wrapped by the unsigned division.
  const LONG32 lSpan = W - S(20) - S(400);
  if (lSpan <= 0 || ulChannels == 0) return 0;
  return static_cast<LONG32>(static_cast<ULONG32>(lSpan) / ulChannels);
}

LONG32 CScarnControlPanel::lLogoWidth(ULONG32 ulType, bool bFerrow, LONG32 lImageWidth) {
  if (bFerrow) return lImageWidth;
  return ulType == 205 ? S(200) : S(100);
}

LONG32 CScarnControlPanel::lLogoTop(bool bOwnBrand, bool bFerrow) {
  return (bOwnBrand ? 0 : S(6)) + (bFerrow ? S(15) : 0);
}

void CScarnControlPanel::vOnSize(const CXPRect& rcView) {
  CScarnDevice* d = m_pcDevice;
  const LONG32 W = rcView.right - rcView.left;
  const LONG32 H = rcView.bottom - rcView.top;
  const ULONG32 NI = d->ulGetNumInputChannels(), N = d->ulGetNumChannels();
  const LONG32 C = lStripWidth(W, N);
  const LONG32 NC = static_cast<LONG32>(N) * C;
  const LONG32 V = W - S(20);

  // Header: the logo, the name row, the view buttons and the channel buttons.
  {
    CXPImage* pcLogo = m_pcLogoControl->m_pcImage;
    const LONG32 iw = pcLogo ? pcLogo->GetWidth() : 0, ih = pcLogo ? pcLogo->GetHeight() : 0;
    const LONG32 w = lLogoWidth(d->ulGetDeviceType(), d->bIsFerrowDevice(), iw);
    const LONG32 h = iw > 0 ? static_cast<LONG32>(static_cast<float>(ih) * static_cast<float>(w) / static_cast<float>(iw)) : 0;
    const LONG32 t = lLogoTop(d->bIsOrvaneDevice(), d->bIsFerrowDevice());
    vRect(m_pcLogoControl, S(6), t, S(6) + w, t + h);
  }
  vRightAt(m_pcFlashIDButton, W - S(6), S(6));
  vRightAt(m_pcLinkingButton, W - S(6), lBottom(m_pcFlashIDButton) + S(6));
  vRect(m_pcDeviceNameText, S(17) + static_cast<LONG32>(NI) * C, S(6), W - S(11) - lWidth(m_pcFlashIDButton),
        S(6) + lHeight(m_pcDeviceNameText));
  const LONG32 Y = lBottom(m_pcDeviceNameText);
  vAt(m_pcMixerViewButton, S(26) + NC, Y);
  vAt(m_pcEQViewButton, lRight(m_pcMixerViewButton) + S(5), Y);
  vAt(m_pcDEQViewButton, lRight(m_pcEQViewButton) + S(5), Y);
  {
    const LONG32 t = lBottom(m_pcMixerViewButton) + S(15);
    vRect(m_pcCurrentSettingsText, S(26) + NC, t, W - S(8), t + lHeight(m_pcCurrentSettingsText));
  }
  for (ULONG32 c = 0; c < N; ++c) {
    // The output buttons leave a gap of 10 after the inputs'.
    const LONG32 l = lRight(m_pcEQViewButton) + (c < NI ? S(20) : S(30)) + S(30) * static_cast<LONG32>(c);
    vRect(m_pcChannelButton[c], l, Y, l + S(25), Y + S(20));
  }

  // Mixer view: the strips, bottom up, then top down.
  const LONG32 lMuteH = lImgH("MuteButtonOn"), lPhaseH = lImgH("PhaseButtonOn");
  const LONG32 Kh = lImgH("FaderKnobBlue"), Rh = lImgH("FaderKnobRed");
  auto vFoot = [&](ULONG32 c, LONG32 x0, LONG32 xc) {
    vCentred(m_pcMuteButton[c], xc, H - S(40), lMuteH);
    const LONG32 t = lBottom(m_pcMuteButton[c]) + S(5);
    vRect(m_pcChannelNameText[c], x0 + S(4), t, x0 + C - S(4), t + lHeight(m_pcChannelNameText[c]));
    vCentred(m_pcGainText[c], xc, lTop(m_pcMuteButton[c]) - S(5) - lHeight(m_pcGainText[c]));
  };
  // From the EQ button down: polarity, delay, the fader between the delay
  // and the gain boxes, the level meter over the knob's travel.
  auto vLower = [&](ULONG32 c, LONG32 x0, LONG32 xc, const char* pchKnob, LONG32 lKnobH) {
    vCentred(m_pcPhaseButton[c], xc, lBottom(m_pcEQButton[c]) + S(5), lPhaseH);
    vCentred(m_pcDelayText[c], xc, lBottom(m_pcPhaseButton[c]) + S(15));
    const LONG32 Kw = lImgW(pchKnob);
    vRect(m_pcGainFader[c], xc - Kw / 2, lBottom(m_pcDelayText[c]) + S(5), x0 + C - C / 2 + Kw / 2,
          lTop(m_pcGainText[c]) - S(5));
    const CXPRect rf = m_pcGainFader[c]->rcGetRect();
    vRect(m_pcLevelMeter[c], x0 + S(3), rf.top + lKnobH / 2 + (rf.lGetHeight() - Rh) / 3,
          x0 + S(3) + lWidth(m_pcLevelMeter[c]), rf.bottom - lKnobH / 2);
  };
  for (ULONG32 i = 0; i < NI; ++i) {
    const LONG32 x0 = S(6) + static_cast<LONG32>(i) * C, xc = x0 + C / 2;
    vFoot(i, x0, xc);
    vCentred(m_pcCompGraph[i], xc, S(110));
    LONG32 y = lBottom(m_pcCompGraph[i]) + S(28);
    for (CTextControl* pc : {m_pcCompThresholdText[i], m_pcCompAttackText[i], m_pcCompReleaseText[i],
                             m_pcCompRatioText[i], m_pcCompKneeText[i]}) {
      vCentred(pc, xc, y);
      y = lBottom(pc) + S(20);
    }
    vCentred(m_pcEQButton[i], xc, lBottom(m_pcCompKneeText[i]) + S(25));
    vLower(i, x0, xc, "FaderKnobBlue", Kh);
  }
  const LONG32 lAutoW = lImgW("AutoButtonOff"), lAutoH = lImgH("AutoButtonOff");
  for (ULONG32 c = NI; c < N; ++c) {
    const ULONG32 o = c - NI;
    const LONG32 x0 = S(14) + static_cast<LONG32>(c) * C, xc = x0 + C / 2;
    vFoot(c, x0, xc);
    vRect(m_pcLimiterAutoButton[o], xc - lAutoW / 2, Y + S(25), xc + lAutoW / 2, Y + S(25) + lAutoH);
    LONG32 y = lBottom(m_pcLimiterAutoButton[o]) + S(12);
    for (CTextControl* pc : {m_pcLimiterThresholdText[o], m_pcLimiterAttackText[o], m_pcLimiterReleaseText[o],
                             m_pcLimiterClipText[o], m_pcLimiterClipReleaseText[o]}) {
      if (!pc) continue;
      vCentred(pc, xc, y);
      y = lBottom(pc) + S(12);
    }
    const LONG32 lKnobsTop = y - S(12) + S(20);
    LONG32 lLastValue = lKnobsTop;
    for (ULONG32 u = 0; u < NI; ++u) {
      CKnobControl* pcKnob = m_pcMatrixKnob[u][o];
      CTextControl* pcValue = m_pcMatrixText[u][o];
      vCentred(pcKnob, xc, lKnobsTop + static_cast<LONG32>(u) * (S(17) + lHeight(pcKnob) + lHeight(pcValue)));
      vCentred(pcValue, xc, lBottom(pcKnob) + S(10));
      lLastValue = lBottom(pcValue);
    }
    vCentred(m_pcEQButton[c], xc, lLastValue + S(15));
    vLower(c, x0, xc, "FaderKnobRed", Rh);
    vRect(m_pcLimiterMeter[o], x0 + S(3), lBottom(m_pcDelayText[c]) + S(20), x0 + S(3) + lWidth(m_pcLevelMeter[c]),
          lTop(m_pcLevelMeter[c]) - S(20));
  }

  // Mixer view: the system column.
  vRightAt(m_pcUpgradeFirmwareButton, W - S(12), S(86));
  vAt(m_pcSavePresetButton, S(148) + NC, S(204));
  vAt(m_pcOpenPresetButton, lRight(m_pcSavePresetButton) + S(8), S(204));
  vAt(m_pcSaveLibraryButton, S(148) + NC, lBottom(m_pcSavePresetButton) + S(16));
  vAt(m_pcOpenLibraryButton, lRight(m_pcSaveLibraryButton) + S(8), lTop(m_pcSaveLibraryButton));
  vAt(m_pcStorePresetButton, S(28) + NC, S(327));
  vAt(m_pcRecallPresetButton, lRight(m_pcStorePresetButton) + S(20), S(327));
  vAt(m_pcDeletePresetButton, lRight(m_pcRecallPresetButton) + S(20), S(327));
  vAt(m_pcRenamePresetButton, lRight(m_pcDeletePresetButton) + S(20), S(327));
  vRect(m_pcPresetList, S(28) + NC, lBottom(m_pcRenamePresetButton) + S(25), W - S(12), H - S(12));

  // EQ view: every channel's graph in one place, the band columns below.
  const LONG32 Bw = lImgW("BypassButtonOff"), Bh = lImgH("BypassButtonOff");
  for (ULONG32 c = 0; c < N; ++c) {
    vRect(m_pcPEQGraph[c], S(6), S(80), W - S(6), H - S(206));
    const bool bInput = c < NI;
    const LONG32 Q = V / (bInput ? 7 : 10);
    auto lLeft = [&](LONG32 k) { return S(6) + k * Q; };
    auto lCentre = [&](LONG32 k) { return lLeft(k) + Q / 2; };
    auto vBox = [&](CBaseControl* pc, LONG32 k, LONG32 t, LONG32 b) {
      vRect(pc, lLeft(k) + S(15), H - S(t), lLeft(k) + Q - S(15), H - S(b));
    };
    auto vBypass = [&](CBaseControl* pc, LONG32 k) {
      vRect(pc, lCentre(k) - Bw / 2, H - S(45), lCentre(k) + Bw / 2, H - S(45) + Bh);
    };
    auto vFilterType = [&](CBaseControl* pc, LONG32 k) {
      vRect(pc, lCentre(k) - S(30), H - S(140), lCentre(k) + S(30), H - S(80));
    };
    auto vBand = [&](LONG32 k, CBaseControl* pcType, CBaseControl* pcGain, CBaseControl* pcQ, CBaseControl* pcFreq,
                     CBaseControl* pcBypass) {
      vRect(pcType, lCentre(k) - S(15), H - S(170), lCentre(k) + S(15), H - S(140));
      vBox(pcGain, k, 125, 110);
      vBox(pcQ, k, 95, 80);
      vBox(pcFreq, k, 65, 50);
      vBypass(pcBypass, k);
    };
    if (bInput) {
      vFilterType(m_pcInputHPFTypeButton[c], 0);
      vBox(m_pcInputHPFFreqText[c], 0, 65, 50);
      vBypass(m_pcInputHPFBypassButton[c], 0);
      for (LONG32 b = 0; b < 6; ++b)
        vBand(b + 1, m_pcInputPEQTypeButton[c][b], m_pcInputPEQGainText[c][b], m_pcInputPEQQText[c][b],
              m_pcInputPEQFreqText[c][b], m_pcInputPEQBypassButton[c][b]);
      continue;
    }
    const ULONG32 o = c - NI;
    vFilterType(m_pcOutputHPFTypeButton[o], 0);
    vBox(m_pcOutputHPFFreqText[o], 0, 65, 50);
    for (LONG32 b = 0; b < 8; ++b)
      vBand(b + 1, m_pcOutputPEQTypeButton[o][b], m_pcOutputPEQGainText[o][b], m_pcOutputPEQQText[o][b],
            m_pcOutputPEQFreqText[o][b], m_pcOutputPEQBypassButton[o][b]);
    vFilterType(m_pcOutputLPFTypeButton[o], 9);
    vBox(m_pcOutputLPFFreqText[o], 9, 65, 50);
    vBypass(m_pcOutputLPFBypassButton[o], 9);
  }

  // DEQ view: the graph where the EQ graphs are, each band in half the
  // inner width; the input and the output sets share the places.
  vRect(m_pcDEQGraph, S(6), S(80), W - S(6), H - S(206));
  {
    const LONG32 D = V / 2;
    for (ULONG32 s = 0; s < 2; ++s)
      for (LONG32 k = 0; k < 2; ++k) {
        const LONG32 X0 = S(6) + k * D, Xc = X0 + D;
        auto vR = [&](CBaseControl* pc, LONG32 l, LONG32 t, LONG32 r, LONG32 b) { vRect(pc, l, H - t, r, H - b); };
        vR(m_pcDEQTypeButton[s][k], Xc - S(65), S(155), Xc - S(35), S(125));
        vR(m_pcDEQRangeText[s][k], Xc - S(80), S(115), Xc - S(20), S(100));
        vR(m_pcDEQFreqText[s][k], Xc - S(80), S(90), Xc - S(20), S(75));
        vR(m_pcDEQQText[s][k], Xc - S(80), S(65), Xc - S(20), S(50));
        vRect(m_pcDEQBypassButton[s][k], Xc - S(50) - Bw / 2, H - S(40), Xc - S(50) + Bw / 2, H - S(40) + Bh);
        vR(m_pcDEQThresholdText[s][k], X0 + S(80), S(115), X0 + S(140), S(100));
        vR(m_pcDEQAttackText[s][k], X0 + S(80), S(90), X0 + S(140), S(75));
        vR(m_pcDEQReleaseText[s][k], X0 + S(80), S(65), X0 + S(140), S(50));
        vR(m_pcDEQRatioText[s][k], X0 + S(80), S(40), X0 + S(140), S(25));
        vR(m_pcDEQModeCombo[s][k], X0 + S(150), S(145), X0 + S(240), S(130));
        vR(m_pcDEQCompGraph[s][k], X0 + S(150), S(115), X0 + S(240), S(25));
      }
  }

  ++m_ulLayoutCount;
  CBaseControlPanel::vOnSize(rcView);
}

void CScarnControlPanel::vInvalidateAll() {
  const ULONG32 NI = m_pcDevice->ulGetNumInputChannels(), N = m_pcDevice->ulGetNumChannels();
  for (ULONG32 c = 0; c < N; ++c) {
    if (m_pcLevelMeter[c]) m_pcLevelMeter[c]->m_bFullRedraw = true;
    if (c >= NI && m_pcLimiterMeter[c - NI]) m_pcLimiterMeter[c - NI]->m_bFullRedraw = true;
  }
}

CXPString CScarnControlPanel::strGetPanelName() {
  // Every type code of the family has its brand and model text.
  const std::string strPrefix =
      psScarnTypeInfo(m_pcDevice->ulGetDeviceType()) ? std::string(m_pcDevice->pchModelName()) + " - " : std::string();
  return strPrefix + m_pcDevice->strGetName();
}
