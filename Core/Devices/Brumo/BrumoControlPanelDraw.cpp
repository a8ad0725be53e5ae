// Painting of the Brumo control panel's background layer: the panel colour,
// the global-mute frame, the header, and the boxes and captions of the page
// shown. The visible controls draw on top (CDevicePanelBase); a repaint of
// exactly a meter's or a graph's rectangle skips the layer.
#include <cstdio>
#include <mutex>
#include <string>

#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/FaderControl.h"
#include "Core/Controls/GEQControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/FirmwareImage.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

using PanelLayout::S;

// The first letter gives the horizontal alignment (C centre, L left) and the second the vertical
// one (T top, M middle, B bottom).
constexpr ULONG32 CM = XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, CT = XP_TEXT_HCENTRE | XP_TEXT_TOP,
                  LT = XP_TEXT_LEFT | XP_TEXT_TOP, LM = XP_TEXT_LEFT | XP_TEXT_VCENTRE,
                  LB = XP_TEXT_LEFT | XP_TEXT_BOTTOM;

// Edges worked out from the panel size can cross, for example when H - S(6) lies above rg.bottom +
// S(6) on a very low panel, so every rectangle built through here is normalised before use.
CXPRect rcNorm(LONG32 l, LONG32 t, LONG32 r, LONG32 b) {
  CXPRect rc(l, t, r, b);
  rc.vNormalise();
  return rc;
}
// The caption places around a control C (l, t, r, b), h its height.
CXPRect rcAbove(CBaseControl* pc, LONG32 n) {
  // The strip is as wide as the control and ends at its top edge. n is used as pixels, so callers
  // scale it first, as in S(10).
  const CXPRect& r = pc->rcGetRect();
  return rcNorm(r.left, r.top - n, r.right, r.top);
}
// A caption place as tall as the control itself, moved up by its height less one pixel: a control
// from 100 to 120 gives 81 to 101. lWiden adds the same number of pixels on both sides, for
// captions such as "Max Effect" that need more width than their value box.
CXPRect rcOver1(CBaseControl* pc, LONG32 lWiden = 0) {
  const CXPRect& r = pc->rcGetRect();
  return rcNorm(r.left - lWiden, r.top - r.lGetHeight() + 1, r.right + lWiden, r.top + 1);
}

// Captions in band order, indexed by the same b as m_pcGEQFader. The k stands where the decimal
// point would, so "1k25" is 1.25 kHz. A change in the number of bands needs a matching entry here,
// because a missing one would be a null pointer.
const char* const g_apchGEQBands[GEQ_NUM_BANDS] = {"31",  "40",  "50",  "63",  "80",  "100", "125", "160", "200", "250",
                                                   "315", "400", "500", "630", "800", "1k",  "1k25", "1k6", "2k",
                                                   "2k5", "3k15", "4k", "5k",  "6k3", "8k",  "10k", "12k5", "16k"};

}  // namespace

// Types outside the three, and a type that psBrumoType does not find, give "" and not null:
// vPaintBackground reads the first character without a null test.
const char* CBrumoControlPanel::pchModelCaption(ULONG32 ulDeviceType) {
  if (ulDeviceType != 301 && ulDeviceType != 302 && ulDeviceType != 305) return "";
  const SBrumoType* ps = psBrumoType(ulDeviceType);
  return ps ? ps->pchModel : "";
}

// The match has to be exact. A dirty rectangle that is even one pixel larger, or that joins two
// meters, fails the comparison and the layer is painted. The Presets and System pages have no such
// rectangle and take the default.
bool CBrumoControlPanel::bSkipsBackground(const CXPRect& rcDirty) {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nOut = m_pcDevice->ulGetNumOutputChannels();
  const ULONG32 nCh = m_pcDevice->ulGetNumChannels();
  switch (m_ulActivePage) {
    case BRUMO_VIEW_EQ: return rcDirty == m_pcPEQGraph[0]->rcGetRect();
    case BRUMO_VIEW_DEQ: return rcDirty == m_pcDEQGraph->rcGetRect() || rcDirty == m_pcDEQGraph->rcGetValueRect();
    case BRUMO_VIEW_GEQ: return rcDirty == m_pcGEQGraph->rcGetRect();
    case BRUMO_VIEW_ROUTING:
      // One counter serves three numberings: c is a channel for the level meters, an output for
      // the gain-reduction meters and an input for the compressor graphs. With 4 inputs and 8
      // outputs, c = 2 tests channel 2's meter, the third output's gain reductions and the third
      // input's graph. The bounds nOut and nIn keep the shorter arrays from being read past the
      // device's controls.
      for (ULONG32 c = 0; c < nCh; ++c) {
        if (rcDirty == m_pcMeter[c]->rcGetRect()) return true;
        if (c < nOut &&
            (rcDirty == m_pcLimiterGRMeter[c]->rcGetRect() || rcDirty == m_pcMonitorGRMeter[c]->rcGetRect()))
          return true;
        if (c < nIn && rcDirty == m_pcCompGraph[c]->rcGetRect()) return true;
      }
      return false;
    case BRUMO_VIEW_MONITOR:
      for (ULONG32 c = 0; c < nCh; ++c) {
        if (rcDirty == m_pcMonitorMeter[c]->rcGetRect()) return true;
        if (c < nOut && rcDirty == m_pcMonitorGRMeter[c]->rcGetRect()) return true;
      }
      return false;
    default: return false;
  }
}

// Two equal keys mean the same picture. Anything new that vPaintBackground or its page routines
// depend on has to move this text when it changes, or an old layer could stay on screen.
std::string CBrumoControlPanel::strBackgroundKey() {
  CBrumoDevice* d = m_pcDevice;
  ULONG32 ulLockCode = 0, ulFlags = 0;
  {
    // Both lock fields are copied under one lock so that they belong together. The block ends
    // before the calls below, so none of them runs with the device's mutex held.
    std::lock_guard<std::mutex> cLock(d->m_cMutex);
    ulLockCode = d->m_sDeviceInfo.ulLockCode;
    ulFlags = d->m_sDeviceInfo.ulRestrictionFlags;
  }
  // The raw lock code and flags go in, not the outcome of single bRestricted tests, so a change of
  // any lock-option bit gives a new key without listing which bits each page uses. The firmware
  // condition is the same one vPaintBackground hands to vHeader.
  std::string str = strCommonBackgroundKey(m_ulMatrixLimitersView, m_ulLayoutCount, ulLockCode, ulFlags,
                                           d->bIsConnected() && d->bFirmwareUpdateAvailable(),
                                           m_pcUpgradeFirmwareButton->bIsVisible());
  // The firmware version and the device text are drawn on the System page alone. Leaving them out
  // elsewhere keeps their changes from renewing the layers of other pages. Without a core the
  // version counts as 0, as it does when painting.
  if (m_ulActivePage == BRUMO_VIEW_SYSTEM) {
    str += " " + std::to_string(m_pcCore ? m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_BRUMO).ulVersion : 0) + "\n";
    str += d->strGetDeviceInfoText();
  }
  return str;
}

// Paints from the bottom up: header, tab box, channel selector boxes, then the page. Nearly all
// positions are read back from the controls' rectangles, so vOnSize must have placed them first; a
// control moved there takes its box or caption along.
void CBrumoControlPanel::vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  CBrumoDevice* d = m_pcDevice;
  const LONG32 W = m_cClientSize.cx, H = m_cClientSize.cy;
  const ULONG32 nIn = d->ulGetNumInputChannels();
  const ULONG32 nCh = d->ulGetNumChannels();
  SPanelPainter p{pc, rcDirty, m_cFont};

  // 2-5. Panel colour, global-mute frame, the device name's box in the
  // brand's colour and the firmware notice at its right end.
  p.vHeader(ulGetPanelAltColour(), m_pcCore && m_pcCore->bGetGlobalMute(), W, H, m_pcDeviceNameText->rcGetRect(),
            cNameFrameColour(d->bIsGreltDevice(), d->bIsTrelisDevice()), pcGetSharedImage("WarningIcon"),
            d->bIsConnected() && d->bFirmwareUpdateAvailable());

  // 6. Model caption under the logo.
  const char* pchCaption = pchModelCaption(d->ulGetDeviceType());
  if (*pchCaption) {
    const CXPRect& rl = m_pcLogoImage->rcGetRect();
    const CXPColour cCaption = d->bIsOrvaneDevice()   ? CXPColour(255, 0, 156, 190)
                               : d->bIsTrelisDevice() ? CXPColour(255, 255, 255, 255)
                                                      : CXPColour(255, 0, 0, 0);
    p.vText(rcNorm(rl.left, rl.bottom, rl.right, rl.bottom + S(10)), 10, pchCaption, LT, cCaption);
  }

  // 7. The tabs' box.
  {
    // The routing and monitor buttons are taken as the two ends of the tab row and give the box
    // its width. A tab placed outside them would fall outside the box.
    const CXPRect& rr = m_pcRoutingPageButton->rcGetRect();
    const CXPRect& rm = m_pcMonitorPageButton->rcGetRect();
    p.vCaptionedBox(rcNorm(rr.left - S(2), rr.top - S(2), rm.right + S(2), rr.bottom + S(15)), "View");
  }

  // 8. The channel buttons' boxes on the EQ, DEQ and GEQ pages.
  const ULONG32 ulPage = m_ulActivePage;
  if (ulPage == BRUMO_VIEW_EQ || ulPage == BRUMO_VIEW_DEQ || ulPage == BRUMO_VIEW_GEQ) {
    // Inputs come first in the channel numbering, so the four corners are indices 0, nIn - 1, nIn
    // and nCh - 1: 0, 3, 4 and 11 for 4 inputs and 8 outputs. This needs at least one input and
    // one output, since nIn - 1 is unsigned.
    const CXPRect& ri0 = m_pcChannelSelectButton[0]->rcGetRect();
    const CXPRect& riN = m_pcChannelSelectButton[nIn - 1]->rcGetRect();
    const CXPRect& ro0 = m_pcChannelSelectButton[nIn]->rcGetRect();
    const CXPRect& roN = m_pcChannelSelectButton[nCh - 1]->rcGetRect();
    // Each of the three pages has its own lock bit for the inputs. The outputs' box belongs to the
    // EQ page alone, because the DEQ and GEQ pages offer no output channels.
    const ULONG32 ulInputBit = ulPage == BRUMO_VIEW_EQ    ? BRUMO_VIEW_LOCK_INPUT_EQ
                               : ulPage == BRUMO_VIEW_DEQ ? BRUMO_VIEW_LOCK_INPUT_DEQ
                                                          : BRUMO_VIEW_LOCK_INPUT_GEQ;
    p.vChannelSelectorBoxes(ri0, riN, ro0, roN, !bRestricted(ulInputBit),
                            ulPage == BRUMO_VIEW_EQ && !bRestricted(BRUMO_VIEW_LOCK_OUTPUT_EQ));
  }

  // 9. The page.
  switch (ulPage) {
    case BRUMO_VIEW_ROUTING: vBackgroundStrips(pc, rcDirty, false); break;
    case BRUMO_VIEW_EQ: vBackgroundEQ(pc, rcDirty); break;
    case BRUMO_VIEW_DEQ: vBackgroundDEQ(pc, rcDirty); break;
    case BRUMO_VIEW_GEQ: vBackgroundGEQ(pc, rcDirty); break;
    case BRUMO_VIEW_PRESETS: p.vPresetsPage(W, H, m_pcPresetList->rcGetRect(), 12); break;
    case BRUMO_VIEW_SYSTEM:
      // Without a core there is no firmware version to report, so the button is passed as null
      // along with version 0. The last argument is a pointer range over all six pair combos,
      // inputs before outputs.
      p.vSystemPage(d->strGetDeviceInfoText(), m_pcCore ? m_pcUpgradeFirmwareButton : nullptr,
                    m_pcCore ? m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_BRUMO).ulVersion : 0,
                    !bRestricted(BRUMO_VIEW_LOCK_AES_CONFIG), d->bHasSelectableInputPairs(),
                    d->bHasSelectableOutputPairs(), {m_pcAESModeCombo, m_pcAESModeCombo + BRUMO_PANEL_PAIRS});
      break;
    case BRUMO_VIEW_MONITOR: vBackgroundStrips(pc, rcDirty, true); break;
    default: break;
  }
}

// Draws one strip per channel, inputs first, for page 0 or, with bMonitor, page 6. Boxes and most
// headings sit at fixed rows in panel units, while the EQ, Delay and limiter value captions follow
// their controls.
void CBrumoControlPanel::vBackgroundStrips(CXPGraphicsContext* pc, const CXPRect& rcDirty, bool bMonitor) {
  SPanelPainter p{pc, rcDirty, m_cFont};
  CBrumoDevice* d = m_pcDevice;
  const LONG32 H = m_cClientSize.cy;
  const ULONG32 nIn = d->ulGetNumInputChannels();
  const ULONG32 nCh = d->ulGetNumChannels();
  const LONG32 w = lColumnWidth(m_cClientSize.cx, nCh);
  const bool bMatrixShown = !bRestricted(BRUMO_VIEW_LOCK_MATRIX);
  const bool bLimitersShown = !bRestricted(BRUMO_VIEW_LOCK_OUTPUT_LIMITERS);
  for (ULONG32 c = 0; c < nCh; ++c) {
    const bool bInput = c < nIn;
    // Outputs start 8 units further right, which leaves the gap between the two groups. With a
    // scale of 1, w = 60 and 4 inputs, input D covers 186 to 246 and output 1 covers 254 to 314.
    const LONG32 x0 = (bInput ? S(6) : S(14)) + w * static_cast<LONG32>(c), x1 = x0 + w;
    // y and h are unscaled units. Scaling the sum y + h, not the two apart, makes stacked rows
    // meet exactly: the row at 88 ends at S(98), where the row at 98 begins.
    auto rcRow = [&](LONG32 y, LONG32 h = 10) { return rcNorm(x0 + S(3), S(y), x1 - S(3), S(y + h)); };
    if (bInput) {
      p.vChannelStrip(x0, x1, H, true, std::string(1, static_cast<char>('A' + c)), CT);
      if (!bMonitor) {
        p.vGreyBox(rcNorm(x0 + S(6), S(80), x1 - S(6), S(352)));
        p.vText(rcRow(88), 8, "Compressor", CM);
        if (!bRestricted(BRUMO_VIEW_LOCK_INPUT_COMP)) {
          const char* apch[] = {"Threshold", "Attack", "Release", "Ratio", "Knee"};
          // The tops are 35 units apart, one for each caption in apch. The box and the
          // "Compressor" title above are drawn even when the lock option takes these captions
          // away.
          const LONG32 alTop[] = {168, 203, 238, 273, 308};
          for (int k = 0; k < 5; ++k) p.vText(rcRow(alTop[k]), 8, apch[k], CM);
        }
      }
      if (!bRestricted(BRUMO_VIEW_LOCK_INPUT_EQ)) p.vText(rcAbove(m_pcEQButton[c], S(10)), 8, "EQ", bMonitor ? CT : CM);
      if (!bRestricted(BRUMO_VIEW_LOCK_INPUT_DELAY)) p.vText(rcAbove(m_pcDelayText[c], S(12)), 8, "Delay", CM);
      continue;
    }
    const ULONG32 k = c - nIn;
    char sz[8];
    // Amplifier devices letter their outputs on page 0, so k = 0 reads "A" there but "1" on the
    // monitor page. Other devices use numbers on both.
    if (!bMonitor && d->bIsAmplifierDevice()) std::snprintf(sz, sizeof(sz), "%c", static_cast<char>('A' + k));
    else std::snprintf(sz, sizeof(sz), "%u", static_cast<unsigned>(k + 1));
    p.vChannelStrip(x0, x1, H, false, sz, bMonitor ? CM : CT);
    if (!bMonitor) {
      if (bMatrixShown) {
        // The height follows the number of inputs. With 4 of them the bottom is 72 + 4 * 70 = 352
        // units, level with the compressor boxes; with 2 it is 212.
        p.vBox(rcNorm(x0 + S(6), S(80), x1 - S(6), S(72) + S(70) * static_cast<LONG32>(nIn)), 3, 0.1f, 0.1f, 0.1f, 0.3f);
        if (m_ulMatrixLimitersView == BRUMO_VIEW_MATRIX)
          for (ULONG32 r = 0; r < nIn; ++r) {
            // The input letters stand at the left edge of the box, 66 units apart: 83, 149, 215
            // and 281 for inputs A to D.
            const LONG32 y = S(83) + S(66) * static_cast<LONG32>(r);
            p.vText(rcNorm(x0 + S(5), y, x0 + S(14), y + S(12)), 8, std::string(1, static_cast<char>('A' + r)), LM);
          }
      }
      if (m_ulMatrixLimitersView == BRUMO_VIEW_LIMITERS && bLimitersShown) {
        p.vText(rcRow(88), 8, "Limiter", CM);
        // Each caption sits right above its value box, the clip values' on
        // two lines: the boxes follow the auto button's picture and the
        // texts' heights, so fixed rows would run into them.
        const struct {
          CBaseControl* pc;
          const char* pchFirst;
          const char* pchSecond;
        } as[] = {{m_pcLimiterThresholdText[k], "Threshold", nullptr},
                  {m_pcLimiterAttackText[k], "Attack", nullptr},
                  {m_pcLimiterReleaseText[k], "Release", nullptr},
                  {m_pcLimiterClipThresholdText[k], "Clip", "Threshold"},
                  {m_pcLimiterClipReleaseText[k], "Clip", "Release"}};
        for (const auto& s : as) p.vCaptionAbove(x0 + S(3), x1 - S(3), s.pc->rcGetRect().top, s.pchFirst, s.pchSecond);
      }
    } else if (bLimitersShown) {
      p.vText(rcRow(88), 8, "Limiter", CM);
      p.vText(rcRow(98), 8, "Threshold", CM);
    }
    if (!bRestricted(BRUMO_VIEW_LOCK_OUTPUT_EQ)) p.vText(rcAbove(m_pcEQButton[c], S(10)), 8, "EQ", CM);
    if (!bRestricted(BRUMO_VIEW_LOCK_OUTPUT_DELAY)) p.vText(rcAbove(m_pcDelayText[c], S(12)), 8, "Delay", CM);
  }
}

// Hands the painter the active side's controls as columns. The graph is indexed by channel, so the
// first output's is nIn, while the output control arrays start again at 0.
void CBrumoControlPanel::vBackgroundEQ(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  SPanelPainter p{pc, rcDirty, m_cFont};
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const bool bInput = m_ulActiveChannel < nIn;
  const bool bBW = m_pcCore && m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth;
  // An input has the high-pass filter and 8 bands, an output the high-pass filter, 16 bands and
  // the low-pass filter.
  const LONG32 n = bInput ? 9 : 18;
  // Every channel's controls share one place: channel 0's and output 1's.
  p.vEQPage(m_cClientSize.cx, m_cClientSize.cy, m_pcPEQGraph[bInput ? 0 : nIn]->rcGetRect(),
            bInput ? m_pcInputEQAllBypassButton[0] : m_pcOutputEQAllBypassButton[0], n, !bInput, bBW, !bInput,
            [&](LONG32 j) -> SPanelPainter::SEQColumn {
              // Column 0 is the high-pass filter, so column j shows band j - 1: column 3 uses
              // index 2. For an output, column 17 is the low-pass filter. The crossover filters
              // have no gain or Q text and give null for both.
              if (bInput) {
                if (j == 0) return {m_pcInputHPFTypeButton[0], m_pcInputHPFFreqText[0], nullptr, nullptr};
                return {m_pcInputEQTypeButton[0][j - 1], m_pcInputEQFreqText[0][j - 1], m_pcInputEQGainText[0][j - 1],
                        m_pcInputEQQText[0][j - 1]};
              }
              if (j == 0) return {m_pcOutputHPFTypeButton[0], m_pcOutputHPFFreqText[0], nullptr, nullptr};
              if (j == n - 1) return {m_pcOutputLPFTypeButton[0], m_pcOutputLPFFreqText[0], nullptr, nullptr};
              return {m_pcOutputEQTypeButton[0][j - 1], m_pcOutputEQFreqText[0][j - 1], m_pcOutputEQGainText[0][j - 1],
                      m_pcOutputEQQText[0][j - 1]};
            });
}

void CBrumoControlPanel::vBackgroundDEQ(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  SPanelPainter p{pc, rcDirty, m_cFont};
  const LONG32 W = m_cClientSize.cx, H = m_cClientSize.cy;
  const CXPRect& rg = m_pcDEQGraph->rcGetRect();
  p.vDarkBox(rcNorm(rg.left, rg.bottom + S(6), rg.right, H - S(6)));
  // An output channel has no DEQ controls to caption, so the page ends with the empty dark box.
  if (m_ulActiveChannel >= m_pcDevice->ulGetNumInputChannels()) return;
  const bool bBW = m_pcCore && m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth;
  // Each of the three bands gets a third of the width. With a scale of 1 and W = 1000, q is 326
  // and the grey boxes run from 11 to 327, 337 to 653 and 663 to 979.
  const LONG32 q = (W - S(20)) / 3;
  for (ULONG32 k = 0; k < BRUMO_PANEL_DEQ_BANDS; ++k) {
    const LONG32 x = S(6) + static_cast<LONG32>(k) * q;
    const CXPRect rcColumn = rcNorm(x + S(5), rg.bottom + S(31), x + q - S(5), H - S(16));
    // This test covers the grey box and the band number together. The captions below stand outside
    // it and are passed to the painter whatever the dirty rectangle.
    if (bRectsMeet(rcColumn, rcDirty)) {
      p.vGreyBox(rcColumn);
      p.vText(rcNorm(rcColumn.left + S(5), rcColumn.top + S(5), rcColumn.left + S(20), rcColumn.top + S(20)), 12,
              std::to_string(k + 1), CM);
    }
    p.vText(rcOver1(m_pcDEQMaxEffectText[k], S(10)), 8, "Max Effect", CM);
    p.vText(rcOver1(m_pcDEQQText[k]), 8, bBW ? "BW" : "Q", CM);
    p.vText(rcOver1(m_pcDEQFreqText[k], S(10)), 8, "Frequency", CM);
    p.vText(rcOver1(m_pcDEQThresholdText[k]), 8, "Threshold", CM);
    p.vText(rcOver1(m_pcDEQAttackText[k]), 8, "Attack", CM);
    p.vText(rcOver1(m_pcDEQReleaseText[k]), 8, "Release", CM);
    p.vText(rcOver1(m_pcDEQRatioText[k]), 8, "Ratio", CM);
    const CXPRect& rt = m_pcDEQTypeButton[k]->rcGetRect();
    const CXPRect rcLeft = rcNorm(rt.left - rt.lGetWidth(), rt.top, rt.left, rt.bottom);
    if (bRectsMeet(rcLeft, rcDirty)) {
      // Splits the space left of the type button, as wide as the button, into two lines that meet
      // at m. For t = 100 and b = 121, m is 111: "Filter" sits at the bottom of 100 to 111 and
      // "Type" at the top of 112 to 123. The second half is as tall as the first and so may end a
      // pixel or two below the button.
      const LONG32 u = rcLeft.left, t = rcLeft.top, v = rcLeft.right, b = rcLeft.bottom, m = b - (b - t) / 2;
      p.vText(rcNorm(u, t, v, m), 8, "Filter", LB);
      p.vText(rcNorm(u, m + 1, v, 2 * m - t + 1), 8, "Type", LT);
    }
    p.vText(rcOver1(m_pcDEQModeCombo[k]), 8, "Mode", CM);
  }
}

void CBrumoControlPanel::vBackgroundGEQ(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  SPanelPainter p{pc, rcDirty, m_cFont};
  const LONG32 H = m_cClientSize.cy;
  const CXPRect& rg = m_pcGEQGraph->rcGetRect();
  const CXPRect rcArea = rcNorm(rg.left, rg.bottom + S(6), rg.right, H - S(6));
  // One test of the whole area stands in for separate tests of the scale and band captions, which
  // are drawn with vTextUntested.
  if (!bRectsMeet(rcArea, rcDirty)) return;
  p.vDarkBox(rcArea);
  // The gain scale beside the first fader's knob travel, 12 dB to -12 dB.
  const CXPRect& rf = m_pcGEQFader[0]->rcGetRect();
  const LONG32 f = rf.lGetWidth();
  // The scale starts and ends about half a fader width inside the fader. With a scale of 1, f = 25
  // and a fader from 100 to 300, y0 is 115 and dStep is (185 - 16) / 8 = 21.125, so 12 stands at
  // 115, 0 at 199 and -12 at 284. The step stays a double because a whole step of 21 would put the
  // last mark at 283.
  const LONG32 y0 = rf.top + (S(5) + f) / 2;
  const double dStep = static_cast<double>((rf.bottom - y0) - (S(8) + f) / 2) / 8.0;
  for (LONG32 k = 0; k <= 8; ++k) {
    const LONG32 y = static_cast<LONG32>(y0 + k * dStep);
    p.vTextUntested(rcNorm(rf.left - f - S(7), y - S(5), rf.left, y + S(5)), 10, std::to_string(12 - 3 * k), LM);
  }
  // Each caption fills the space between the area's top and its own fader. m_pcGEQFader is sized
  // by BRUMO_PANEL_GEQ_BANDS, so GEQ_NUM_BANDS must not exceed it.
  for (ULONG32 b = 0; b < GEQ_NUM_BANDS; ++b) {
    const CXPRect& r = m_pcGEQFader[b]->rcGetRect();
    p.vTextUntested(rcNorm(r.left, rcArea.top, r.right, r.top), 8, g_apchGEQBands[b], LM);
  }
}
