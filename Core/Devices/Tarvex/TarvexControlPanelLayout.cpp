// Layout of the Tarvex control panel: one pass that places every control of
// the seven views for the panel rectangle. The strips have a pitch of
// (W - 12) / 8, the EQ band area 18 columns of (W - 12) / 18, the matrix
// columns of (W - 90) / 16 from 92; the Presets and System views are fixed.
#include <algorithm>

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
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/XPImage.h"

namespace {

using PanelLayout::lHeight;
using PanelLayout::lWidth;
using PanelLayout::S;
using PanelLayout::vRect;

LONG32 lImgW(const char* pch) { return CTarvexControlPanel::lGetSharedImageWidth(pch); }
LONG32 lImgH(const char* pch) { return CTarvexControlPanel::lGetSharedImageHeight(pch); }

using PanelLayout::lPitch;

// (x, y) with width and height, normalised.
void vBox(CBaseControl* pc, LONG32 x, LONG32 y, LONG32 w, LONG32 h) { vRect(pc, x, y, x + w, y + h); }

}  // namespace

void CTarvexControlPanel::vOnSize(const CXPRect& rcView) {
  CTarvexDevice* d = m_pcDevice;
  const LONG32 W = rcView.right - rcView.left;
  const LONG32 H = rcView.bottom - rcView.top;
  const ULONG32 ulView = m_ulActivePage;
  const ULONG32 N = std::min<ULONG32>(d->ulGetNumOutputChannels(), TARVEX_PANEL_OUTPUTS);

  // Header: the logo 100 wide (200 on the wide-logo types) in its picture's
  // proportions, at the top on the maker's own units.
  {
    CXPImage* pcLogo = m_pcLogo->m_pcImage;
    const LONG32 iw = pcLogo ? pcLogo->GetWidth() : 0, ih = pcLogo ? pcLogo->GetHeight() : 0;
    const ULONG32 t = d->ulGetDeviceType();
    const LONG32 lWide = (t == 204 || t == 210 || t == 211) ? S(200) : S(100);
    const LONG32 lTop = d->bIsOrvaneDevice() ? 0 : S(6);
    vBox(m_pcLogo, S(6), lTop, lWide, iw > 0 ? ih * lWide / iw : 0);
  }
  const CXPRect rcLogo = m_pcLogo->rcGetRect();
  const LONG32 lIDWidth = lWidth(m_pcIdentifyButton);
  vRect(m_pcIdentifyButton, W - S(6) - lIDWidth, S(4), W - S(6), S(4) + lHeight(m_pcIdentifyButton));
  vRect(m_pcNameText, rcLogo.right + S(5), S(4), W - S(6) - lIDWidth - S(5), S(29));
  const LONG32 Y = m_pcNameText->rcGetRect().bottom + S(2);
  {
    // A tab the lock hides leaves its place to the next; it is not moved.
    const struct {
      CButtonControl* pc;
      bool bSkip;
    } asTabs[] = {{m_pcMatrixViewButton, bRestricted(TARVEX_VIEW_LOCK_NETWORK_MATRIX)},
                  {m_pcEQViewButton, bRestricted(TARVEX_VIEW_LOCK_OUTPUT_EQ)},
                  {m_pcOutputs1To8ViewButton, false},
                  {m_pcOutputs9To16ViewButton, false},
                  {m_pcPresetsViewButton, false},
                  {m_pcSystemViewButton, false}};
    LONG32 x = rcLogo.right + S(7);
    for (const auto& s : asTabs) {
      if (s.bSkip) continue;
      PanelLayout::vAt(s.pc, x, Y);
      x = s.pc->rcGetRect().right + S(5);
    }
  }
  vRect(m_pcLinkingButton, W - S(8) - lWidth(m_pcLinkingButton), Y, W - S(8), Y + lHeight(m_pcLinkingButton));
  vRect(m_pcShowGlobalEQButton, W - S(8) - lWidth(m_pcShowGlobalEQButton), Y, W - S(8),
        Y + lHeight(m_pcShowGlobalEQButton));
  {
    const LONG32 lLeft = m_pcSystemViewButton->rcGetRect().right + S(5);
    vRect(m_pcRoutingModeText, lLeft, Y, m_pcLinkingButton->rcGetRect().left - S(2), Y + S(15));
    vRect(m_pcPresetNameText, lLeft, Y + S(15), W - S(8), Y + S(30));
  }

  // Output strips: every layout places all sixteen; the other half of the
  // outputs lies outside the panel.
  {
    const LONG32 SP = lPitch(W - S(12), N / 2);
    const LONG32 aw = lImgW("AutoButtonOff"), ah = lImgH("AutoButtonOff");
    const LONG32 kw = lImgW("FaderKnobRed"), kh = lImgH("FaderKnobRed"), bw = lImgW("FaderKnobBlue");
    for (ULONG32 n = 0; n < N; ++n) {
      const LONG32 k = static_cast<LONG32>(ulView == TARVEX_VIEW_OUTPUTS_9_16 ? n - N / 2 : n);
      const LONG32 x0 = S(6) + k * SP, c = x0 + SP / 2;
      vRect(m_pcLimiterAutoButton[n], c - aw / 2, S(110), c + aw / 2, S(110) + ah);
      // View 6 keeps this pitch and starts the column at the threshold.
      LONG32 y = ulView == TARVEX_VIEW_ALL_OUTPUTS ? S(110) : m_pcLimiterAutoButton[n]->rcGetRect().bottom + S(30);
      const LONG32 alGap[TARVEX_PANEL_LIMITER_BOXES] = {0, 20, 20, 35, 25};
      for (ULONG32 b = 0; b < TARVEX_PANEL_LIMITER_BOXES; ++b) {
        if (b > 0) y = m_pcLimiterText[b - 1][n]->rcGetRect().bottom + S(alGap[b]);
        vRect(m_pcLimiterText[b][n], c - S(26), y, c + S(26), y + S(15));
      }
      y = m_pcLimiterText[4][n]->rcGetRect().bottom + S(20);
      vRect(m_pcEQButton[n], c - S(25), y, c + S(25), y + S(30));
      y = m_pcEQButton[n]->rcGetRect().bottom + S(5);
      vRect(m_pcPhaseButton[n], c - S(26), y, c + S(26), y + lImgH("PhaseButtonOn"));
      y = m_pcPhaseButton[n]->rcGetRect().bottom + S(16);
      vRect(m_pcDelayText[n], c - S(30), y, c + S(30), y + S(15));
      const LONG32 lDelayBottom = m_pcDelayText[n]->rcGetRect().bottom;
      vRect(m_pcGainText[n], c - S(26), H - S(59), c + S(26), H - S(44));
      // The right edge uses the strip's right half: one unit further right
      // than c when the pitch is odd.
      vRect(m_pcGainFader[n], c - kw / 2, lDelayBottom + S(5), (x0 + SP - SP / 2) + bw / 2,
            m_pcGainText[n]->rcGetRect().top - S(5));
      const CXPRect rcFader = m_pcGainFader[n]->rcGetRect();
      vRect(m_pcOutputMeter[n], x0 + S(10), rcFader.top + kh / 2 + (rcFader.lGetHeight() - kh) / 3,
            x0 + S(10) + lWidth(m_pcOutputMeter[n]), rcFader.bottom - kh / 2);
      vRect(m_pcGainReductionMeter[n], x0 + S(10), lDelayBottom + S(20), x0 + S(10) + lWidth(m_pcGainReductionMeter[n]),
            m_pcOutputMeter[n]->rcGetRect().top - S(20));
      vRect(m_pcMuteButton[n], c - S(25), H - S(40), c + S(27), H - S(40) + lImgH("MuteButtonOn"));
      const LONG32 lMuteBottom = m_pcMuteButton[n]->rcGetRect().bottom;
      vRect(m_pcChannelNameText[n], x0 + S(5), lMuteBottom + S(3), x0 + SP - S(3), lMuteBottom + S(18));
    }
  }

  // EQ view: every output's controls in the same places.
  if (N > 0) {
    for (ULONG32 k = 0; k < N; ++k) {
      const LONG32 x = W - S(31) - S(30) * static_cast<LONG32>(15 - k);
      vRect(m_pcChannelButton[k], x, S(71), x + S(25), S(91));
    }
    const LONG32 lNamesRight = m_pcChannelButton[0]->rcGetRect().left - S(20);
    const LONG32 Bw = lImgW("BypassButtonOff"), Bh = lImgH("BypassButtonOff");
    const LONG32 Bnw = lImgW("BypassButtonNarrowOff"), Bnh = lImgH("BypassButtonNarrowOff");
    const LONG32 P = lPitch(W - S(12), 18);
    auto lX = [&](LONG32 j) { return S(6) + j * P; };
    auto lC = [&](LONG32 j) { return lX(j) + P / 2; };
    auto vValue = [&](CBaseControl* pc, LONG32 j, LONG32 lTop) { vRect(pc, lX(j) + S(5), lTop, lX(j) + P - S(5), lTop + S(15)); };
    auto vBypass = [&](CBaseControl* pc, LONG32 j) {
      vRect(pc, lC(j) - Bnw / 2, H - S(35), lC(j) + Bnw / 2, H - S(35) + Bnh);
    };
    for (ULONG32 c = 0; c < N; ++c) {
      vRect(m_pcLinkedChannelsText[c], S(16), S(68), lNamesRight, S(94));
      vRect(m_pcPEQGraph[c], S(6), S(110), W - S(6), H - S(206));
      const LONG32 gb = m_pcPEQGraph[c]->rcGetRect().bottom;
      // "Force Flat" keeps its own width (its caption does not fit the
      // bypass picture's) at the bypass picture's height.
      vRect(m_pcForceFlatButton[c], S(12), gb + S(4), S(12) + lWidth(m_pcForceFlatButton[c]), gb + S(4) + Bh);
      vRect(m_pcBypassAllEQButton[c], W - S(12) - Bw, gb + S(4), W - S(12), gb + S(4) + Bh);
      vBox(m_pcEQGainText[c], m_pcForceFlatButton[c]->rcGetRect().right + S(100), gb + S(4), S(50), S(15));
      for (LONG32 b = 0; b < static_cast<LONG32>(TARVEX_PANEL_BANDS); ++b) {
        const LONG32 j = b + 1;
        vRect(m_pcBandTypeButton[c][b], lC(j) - S(15), H - S(152), lC(j) + S(15), H - S(122));
        vValue(m_pcBandGainText[c][b], j, H - S(109));
        vValue(m_pcBandQText[c][b], j, H - S(81));
        vValue(m_pcBandFreqText[c][b], j, H - S(53));
        vBypass(m_pcBandBypassButton[c][b], j);
      }
      vRect(m_pcHPFTypeButton[c], lC(0) - S(19), H - S(120), lC(0) + S(19), H - S(80));
      vRect(m_pcLPFTypeButton[c], lC(17) - S(19), H - S(120), lC(17) + S(19), H - S(80));
      vValue(m_pcHPFFreqText[c], 0, H - S(53));
      vValue(m_pcLPFFreqText[c], 17, H - S(53));
      vBypass(m_pcLPFBypassButton[c], 17);
    }
  }

  // Matrix view: a knob over its value in each output's column, the input
  // gains one column to the left.
  {
    const LONG32 Q = lPitch(W - S(90), TARVEX_PANEL_OUTPUTS);
    auto vPair = [&](CBaseControl* pcKnob, CBaseControl* pcText, LONG32 c, LONG32 y) {
      vRect(pcKnob, c - S(8), y, c + S(8), y + S(16));
      vRect(pcText, c - S(19), y + S(21), c + S(19), y + S(31));
    };
    for (ULONG32 r = 0; r < TARVEX_PANEL_NET_INPUTS; ++r) {
      const LONG32 y = S(120) + S(33) * static_cast<LONG32>(r);
      for (ULONG32 j = 0; j < N; ++j)
        vPair(m_pcCrosspointKnob[r][j], m_pcCrosspointText[r][j], S(92) + Q / 2 + static_cast<LONG32>(j) * Q, y);
      vPair(m_pcInputGainKnob[r], m_pcInputGainText[r], S(92) + Q / 2 - Q, y);
    }
  }

  // Presets view: fixed, only the list follows the height.
  vBox(m_pcStoreButton, S(12), S(100), S(60), S(20));
  vBox(m_pcRecallButton, S(92), S(100), S(60), S(20));
  vBox(m_pcRenameButton, S(172), S(100), S(60), S(20));
  vBox(m_pcDeleteButton, S(252), S(100), S(60), S(20));
  vBox(m_pcSavePresetFileButton, S(418), S(100), S(20), S(20));
  vBox(m_pcLoadPresetFileButton, S(458), S(100), S(20), S(20));
  vBox(m_pcResetButton, S(498), S(100), S(200), S(30));
  vBox(m_pcSaveLibraryButton, S(418), S(186), S(20), S(20));
  vBox(m_pcLoadLibraryButton, S(458), S(186), S(20), S(20));
  vRect(m_pcPresetList, S(12), H - S(460), S(312), H - S(20));

  // System view: the first GPIO choice only.
  vBox(m_pcLockButton, S(16), S(215), S(120), S(15));
  vBox(m_pcUpgradeFirmwareButton, S(16), S(240), S(120), S(15));
  PanelLayout::vAt(m_pcGPIOCombo[0], S(31), m_pcUpgradeFirmwareButton->rcGetRect().bottom + S(70));
  for (ULONG32 k = 1; k < TARVEX_PANEL_GPIO; ++k) m_pcGPIOCombo[k]->vSetVisible(false);

  ++m_ulLayoutCount;
  vRefreshEQCurves();
  CBaseControlPanel::vOnSize(rcView);
}

void CTarvexControlPanel::vInvalidateAll() {
  for (ULONG32 n = 0; n < TARVEX_PANEL_OUTPUTS; ++n) {
    if (m_pcOutputMeter[n]) m_pcOutputMeter[n]->m_bFullRedraw = true;
    if (m_pcGainReductionMeter[n]) m_pcGainReductionMeter[n]->m_bFullRedraw = true;
  }
}
