// Painting of the Corvel control panel's background layer (the panel colour,
// the global-mute frame, the header and the boxes and captions of the page
// shown; the visible controls draw on top, CDevicePanelBase), the meter
// repaints that skip it, and the right-click on a channel.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/FirmwareImage.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

using PanelLayout::S;

// In each name the first letter is the horizontal alignment (centre, left, right) and the second
// the vertical one (middle, top, bottom).
constexpr ULONG32 CM = XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, CT = XP_TEXT_HCENTRE | XP_TEXT_TOP,
                  LT = XP_TEXT_LEFT | XP_TEXT_TOP, LM = XP_TEXT_LEFT | XP_TEXT_VCENTRE,
                  LB = XP_TEXT_LEFT | XP_TEXT_BOTTOM, RM = XP_TEXT_RIGHT | XP_TEXT_VCENTRE;

// (x, y, w, h) normalised.
CXPRect rcXYWH(LONG32 x, LONG32 y, LONG32 w, LONG32 h) {
  // Widths and heights come from subtractions and can drop below zero in a very small window: a
  // strip width of 0 less S(6) is negative. Normalising keeps the edges in order for such input.
  CXPRect rc(x, y, x + w, y + h);
  rc.vNormalise();
  return rc;
}
// The caption above a control: lHeight high, its width.
CXPRect rcCaptionAbove(CBaseControl* pc, LONG32 lHeight) {
  // Reads the rectangle the last layout gave the control, so the caption follows it wherever it is
  // placed. A control with its top at 200 and a height of 10 gives a caption from 190 to 200.
  const CXPRect& r = pc->rcGetRect();
  return rcXYWH(r.left, r.top - lHeight, r.lGetWidth(), lHeight);
}

}  // namespace

// True only when the dirty rectangle is exactly that of one control that repaints often. A larger
// or merged rectangle compares unequal and gets the background painted, so a control listed here
// must cover its whole rectangle by itself.
bool CCorvelControlPanel::bSkipsBackground(const CXPRect& rcDirty) {
  switch (m_ulActivePage) {
    // The graphs of all slots lie in the same place, so slot 0's rectangle stands for whichever
    // channel is active.
    case CORVEL_VIEW_EQ: return rcDirty == m_pcPEQGraph[0]->rcGetRect();
    // The graph has a second rectangle for its values, which may be repainted without the graph.
    case CORVEL_VIEW_DEQ: return rcDirty == m_pcDEQGraph->rcGetRect() || rcDirty == m_pcDEQGraph->rcGetValueRect();
    case CORVEL_VIEW_INPUTS:
      for (ULONG32 i = 0; i < CORVEL_PANEL_INPUTS; ++i)
        if (rcDirty == m_pcLevelMeter[i]->rcGetRect() || rcDirty == m_pcCompGraph[i]->rcGetRect()) return true;
      return false;
    case CORVEL_VIEW_OUTPUTS:
      // Level meters are indexed by slot, where outputs start at 8, but limiter meters by output:
      // output 2 has level meter 10 and limiter meter 2.
      for (ULONG32 o = 0; o < CORVEL_PANEL_OUTPUTS; ++o)
        if (rcDirty == m_pcLevelMeter[8 + o]->rcGetRect() || rcDirty == m_pcLimiterMeter[o]->rcGetRect()) return true;
      return false;
    default: return false;
  }
}

// Describes the state the background is drawn from. A new value drawn by the painting code that
// can change without a layout pass has to find its way into this key, or the old picture could
// stay on screen.
std::string CCorvelControlPanel::strBackgroundKey() {
  CCorvelDevice* d = m_pcDevice;
  ULONG32 ulLockCode = 0, ulFlags = 0;
  {
    // Copies both fields under one lock so they belong together, then releases it before the
    // device calls below. The mutex is not recursive, so a call that took it again while it was
    // held here would deadlock.
    std::lock_guard<std::mutex> cLock(d->m_cMutex);
    ulLockCode = d->m_sDeviceInfo.ulLockCode;
    ulFlags = d->m_sDeviceInfo.ulRestrictionFlags;
  }
  // The lock code and restriction flags are included because they decide which captions are
  // painted; the layout count is there because captions and boxes are placed from control
  // rectangles.
  std::string str = strCommonBackgroundKey(0, m_ulLayoutCount, ulLockCode, ulFlags,
                                           d->bIsConnected() && d->bFirmwareUpdateAvailable(),
                                           m_pcUpgradeFirmwareButton->bIsVisible());
  // Only the System page prints the firmware version and the device information, so a change in
  // them does not alter the key of another page. Without a core the version is 0, the same value
  // the painting passes.
  if (m_ulActivePage == CORVEL_VIEW_SYSTEM) {
    str += " " + std::to_string(m_pcCore ? m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_MORVANE).ulVersion : 0) + "\n";
    str += d->strGetDeviceInformation();
  }
  return str;
}

// Paints from back to front: the panel colour and header first, then the boxes shared between
// pages, then the active page. Later steps draw over earlier ones, so the order matters. Positions
// come from the controls' rectangles, which vOnSize must have set.
void CCorvelControlPanel::vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  CCorvelDevice* d = m_pcDevice;
  const LONG32 W = m_cClientSize.cx, H = m_cClientSize.cy;
  const ULONG32 NI = d->ulGetNumInputChannels(), NO = d->ulGetNumOutputChannels();
  SPanelPainter p{pc, rcDirty, m_cFont};

  // 2-5. Panel colour, global-mute frame, the name's box and the firmware notice.
  p.vHeader(ulGetPanelAltColour(), m_pcCore && m_pcCore->bGetGlobalMute(), W, H, m_pcDeviceNameText->rcGetRect(),
            cNameFrameColour(d->bIsGreltDevice(), d->bIsTrelisDevice()), pcGetSharedImage("WarningIcon"),
            d->bIsConnected() && d->bFirmwareUpdateAvailable());

  // 6. The model's name under the logo of type 501.
  if (d->bIsOrvaneDevice()) {
    // The caption hangs from the logo's bottom edge and takes its width, so it moves with the
    // logo.
    const CXPRect& rl = m_pcLogoControl->rcGetRect();
    p.vText(rcXYWH(rl.left, rl.bottom, rl.lGetWidth(), S(10)), 10, pchModelCaption(d->ulGetDeviceType()), LT,
            CXPColour(255, 0, 156, 190));
  }

  // 7. The page buttons' box, over the whole row whatever the lock left out.
  {
    const CXPRect& ri = m_pcInputsPageButton->rcGetRect();
    // Spans from the Inputs button to the System button, which relies on these being the first and
    // last of the row.
    CXPRect rc(ri.left - S(2), ri.top - S(2), m_pcSystemPageButton->rcGetRect().right + S(2), ri.bottom + S(15));
    rc.vNormalise();
    p.vCaptionedBox(rc, "View");
  }

  // 8. The channel buttons' boxes on the EQ and DEQ pages.
  const ULONG32 ulPage = m_ulActivePage;
  // The selector boxes run from the first to the last button the unit has: with four inputs and
  // eight outputs these are slots 0 to 3 and 8 to 15. The last flag is false on the DEQ page,
  // which serves inputs only.
  if (ulPage == CORVEL_VIEW_EQ || ulPage == CORVEL_VIEW_DEQ)
    p.vChannelSelectorBoxes(m_pcChannelButton[0]->rcGetRect(), m_pcChannelButton[NI - 1]->rcGetRect(),
                            m_pcChannelButton[8]->rcGetRect(), m_pcChannelButton[7 + NO]->rcGetRect(),
                            !bRestricted(ulPage == CORVEL_VIEW_EQ ? CORVEL_VIEW_LOCK_INPUT_EQ : CORVEL_VIEW_LOCK_INPUT_DEQ),
                            ulPage == CORVEL_VIEW_EQ && !bRestricted(CORVEL_VIEW_LOCK_OUTPUT_EQ));

  // 9. The page.
  switch (ulPage) {
    case CORVEL_VIEW_INPUTS: vBackgroundInputs(p); break;
    case CORVEL_VIEW_OUTPUTS: vBackgroundOutputs(p); break;
    case CORVEL_VIEW_EQ: vBackgroundEQ(p); break;
    case CORVEL_VIEW_DEQ: vBackgroundDEQ(p); break;
    case CORVEL_VIEW_MATRIX:
    case CORVEL_VIEW_NETWORK_MATRIX: vBackgroundMatrix(p, ulPage == CORVEL_VIEW_NETWORK_MATRIX); break;
    case CORVEL_VIEW_PRESETS: p.vPresetsPage(W, H, m_pcPresetList->rcGetRect(), 12); break;
    case CORVEL_VIEW_SYSTEM: {
      // Without a core there is no firmware information to read, so a null button and version 0
      // are passed instead.
      p.vSystemPage(d->strGetDeviceInformation(), m_pcCore ? m_pcUpgradeFirmwareButton : nullptr,
                    m_pcCore ? m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_MORVANE).ulVersion : 0, false, false, false, {});
      const CXPRect& rg = m_pcGPIOCombo[0]->rcGetRect();
      p.vText(rcXYWH(S(11), rg.top - S(25), S(375), S(15)), 12, "GPIO Configuration", LM);
      p.vText(rcXYWH(S(11), rg.top, S(10), rg.lGetHeight()), 10, "1.", LM);
      break;
    }
    case CORVEL_VIEW_ALL_CHANNELS: vBackgroundAllChannels(p); break;
    default: break;
  }
}

void CCorvelControlPanel::vBackgroundInputs(const SPanelPainter& p) {
  const LONG32 H = m_cClientSize.cy;
  const ULONG32 NI = m_pcDevice->ulGetNumInputChannels();
  // The strip width is divided by this count, so zero has to leave first.
  if (NI == 0) return;
  // The clamp comes before the unsigned cast, as a negative width would turn into a huge one. At
  // scale 1 a client width of 818 leaves 806, and eight inputs get 100 each; the remaining 6
  // pixels stay free at the right.
  const LONG32 SW = static_cast<LONG32>(static_cast<ULONG32>(std::max<LONG32>(0, m_cClientSize.cx - S(12))) / NI);
  // Asked once, ahead of the loop. Every bRestricted call takes the device's mutex, so painting
  // must not be entered with that mutex held.
  const bool bComp = !bRestricted(CORVEL_VIEW_LOCK_INPUT_COMP);
  for (ULONG32 i = 0; i < NI; ++i) {
    const LONG32 X = S(6) + static_cast<LONG32>(i) * SW;
    // y and h are unscaled design units that the lambda scales itself, while X and SW are already
    // in pixels. Passing S(88) here would scale twice.
    auto rcRow = [&](LONG32 y, LONG32 h = 10) { return rcXYWH(X + S(3), S(y), SW - S(6), S(h)); };
    // At scale 1 the strip runs from 70 down to 6 above the client's bottom edge: 70 to 594 for a
    // height of 600.
    const CXPRect rcStrip = rcXYWH(X + S(3), S(70), SW - S(6), H - S(76));
    p.vDarkBox(rcStrip);
    p.vFrame(rcStrip);
    p.vGreyBox(rcXYWH(X + S(6), S(82), SW - S(12), S(268)));
    p.vText(rcRow(71, 12), 12, std::to_string(i + 1), CT);
    p.vText(rcRow(88), 8, "Compressor", CM);
    if (bComp) {
      const char* apch[] = {"Threshold", "Attack", "Release", "Ratio", "Knee"};
      // Fixed rows, 35 units apart. They have to agree with where vOnSize puts the compressor
      // value boxes, since nothing here reads those rectangles.
      const LONG32 alTop[] = {168, 203, 238, 273, 308};
      for (int k = 0; k < 5; ++k) p.vText(rcRow(alTop[k]), 8, apch[k], CM);
    }
    // These two captions follow their controls' rectangles, and each goes away with the lock
    // option that governs its control.
    if (!bRestricted(CORVEL_VIEW_LOCK_INPUT_EQ)) p.vText(rcCaptionAbove(m_pcEQButton[i], S(10)), 8, "EQ", CM);
    if (!bRestricted(CORVEL_VIEW_LOCK_INPUT_DELAY)) p.vText(rcCaptionAbove(m_pcDelayText[i], S(12)), 8, "Delay", CM);
  }
}

void CCorvelControlPanel::vBackgroundOutputs(const SPanelPainter& p) {
  const LONG32 H = m_cClientSize.cy;
  const ULONG32 NO = m_pcDevice->ulGetNumOutputChannels();
  if (NO == 0) return;
  // Same division as on the Inputs page: clamped to zero before the unsigned cast, with the
  // remainder left at the right.
  const LONG32 SW = static_cast<LONG32>(static_cast<ULONG32>(std::max<LONG32>(0, m_cClientSize.cx - S(12))) / NO);
  const bool bLimiters = !bRestricted(CORVEL_VIEW_LOCK_OUTPUT_LIMITERS);
  for (ULONG32 o = 0; o < NO; ++o) {
    const LONG32 X = S(6) + static_cast<LONG32>(o) * SW;
    auto rcRow = [&](LONG32 y, LONG32 h = 10) { return rcXYWH(X + S(3), S(y), SW - S(6), S(h)); };
    p.vFrame(rcXYWH(X + S(3), S(70), SW - S(6), H - S(76)), cStripFrameColour());
    p.vGreyBox(rcXYWH(X + S(6), S(82), SW - S(12), S(263)));
    p.vText(rcRow(71, 12), 12, std::to_string(o + 1), CT);
    if (bLimiters) {
      p.vText(rcRow(88), 8, "Limiter", CM);
      // Each caption sits right above its value box, the clip values' on two
      // lines: the boxes follow the auto button's picture and the texts'
      // heights, so fixed rows would run into them.
      const struct {
        CBaseControl* pc;
        const char* pchFirst;
        const char* pchSecond;
      } as[] = {{m_pcLimiterThresholdText[o], "Threshold", nullptr},
                {m_pcLimiterAttackText[o], "Attack", nullptr},
                {m_pcLimiterReleaseText[o], "Release", nullptr},
                {m_pcLimiterClipText[o], "Clip", "Threshold"},
                {m_pcLimiterClipReleaseText[o], "Clip", "Release"}};
      // A null second string marks a one-line caption. Only the top edge comes from the value box;
      // the sides are those of the strip.
      for (const auto& s : as) p.vCaptionAbove(X + S(3), X + SW - S(3), s.pc->rcGetRect().top, s.pchFirst, s.pchSecond);
    }
    // The EQ button and delay arrays are indexed by slot, hence 8 + o, while the limiter arrays
    // above take the plain output number.
    if (!bRestricted(CORVEL_VIEW_LOCK_OUTPUT_EQ)) p.vText(rcCaptionAbove(m_pcEQButton[8 + o], S(10)), 8, "EQ", CM);
    if (!bRestricted(CORVEL_VIEW_LOCK_OUTPUT_DELAY))
      p.vText(rcCaptionAbove(m_pcDelayText[8 + o], S(12)), 8, "Delay", CM);
  }
}

void CCorvelControlPanel::vBackgroundEQ(const SPanelPainter& p) {
  // Read once, so that the side, the column count and the array index below all refer to the same
  // channel.
  const ULONG32 c = m_ulActiveChannel;
  const bool bInput = c < 8;
  const bool bBW = m_pcCore && m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth;
  // Inputs have a high-pass column and 8 bands, 9 in all; outputs have a high-pass, 16 bands and a
  // low-pass, 18 in all.
  const LONG32 n = bInput ? 9 : 18;
  // Index within its own side: slot 11 is output index 3.
  const ULONG32 x = bInput ? c : c - 8;
  // Every channel's EQ controls share one place; the active channel's are captioned.
  p.vEQPage(
      m_cClientSize.cx, m_cClientSize.cy, m_pcPEQGraph[0]->rcGetRect(),
      bInput ? m_pcInputBypassAllButton[x] : m_pcOutputBypassAllButton[x], n, !bInput, bBW, !bInput,
      [&](LONG32 j) -> SPanelPainter::SEQColumn {
        // Column 0 is the high-pass, so band index is j - 1: columns 1 to 8 give bands 0 to 7.
        // Crossover columns have neither gain nor Q, hence the two nulls.
        if (bInput) {
          if (j == 0) return {m_pcInputHPFTypeButton[x], m_pcInputHPFFreqText[x], nullptr, nullptr};
          return {m_pcInputPEQTypeButton[x][j - 1], m_pcInputPEQFreqText[x][j - 1], m_pcInputPEQGainText[x][j - 1],
                  m_pcInputPEQQText[x][j - 1]};
        }
        if (j == 0) return {m_pcOutputHPFTypeButton[x], m_pcOutputHPFFreqText[x], nullptr, nullptr};
        // The last column, 17, is the low-pass, which leaves columns 1 to 16 for bands 0 to 15.
        if (j == n - 1) return {m_pcOutputLPFTypeButton[x], m_pcOutputLPFFreqText[x], nullptr, nullptr};
        return {m_pcOutputPEQTypeButton[x][j - 1], m_pcOutputPEQFreqText[x][j - 1], m_pcOutputPEQGainText[x][j - 1],
                m_pcOutputPEQQText[x][j - 1]};
      },
      true);
}

void CCorvelControlPanel::vBackgroundDEQ(const SPanelPainter& p) {
  const LONG32 W = m_cClientSize.cx, H = m_cClientSize.cy;
  const CXPRect& rd = m_pcDEQGraph->rcGetRect();
  {
    CXPRect rc(rd.left, rd.bottom + S(6), rd.right, H - S(6));
    rc.vNormalise();
    p.vDarkBox(rc);
  }
  // The DEQ captions belong to input slots only; with an output slot active the dark box stays
  // empty.
  if (m_ulActiveChannel >= 8) return;
  const bool bBW = m_pcCore && m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth;
  // Width of one band's half. At scale 1 and a client width of 1020 it is 500, so the grey boxes
  // run from 11 to 501 and from 511 to 1001.
  const LONG32 HD = (W - S(20)) / 2;
  // A caption left of a value box, w wide.
  auto vLeftOf = [&](CBaseControl* pc, const char* pch, LONG32 lWiden) {
    // The caption starts 70 units left of the value box and borrows its width. lWiden adds room
    // for longer words; the text may then reach under the box, which draws on top.
    const CXPRect& r = pc->rcGetRect();
    p.vText(rcXYWH(r.left - S(70), r.top, r.lGetWidth() + lWiden, r.lGetHeight()), 10, pch, LM);
  };
  for (LONG32 b = 0; b < static_cast<LONG32>(CORVEL_PANEL_DEQ_BANDS); ++b) {
    {
      CXPRect rc(b * HD + S(11), rd.bottom + S(31), b * HD + HD + S(1), H - S(16));
      rc.vNormalise();
      p.vGreyBox(rc);
    }
    p.vText(rcXYWH(b * HD + S(16), rd.bottom + S(36), S(15), S(15)), 12, std::to_string(b + 1), LM);
    vLeftOf(m_pcDEQRangeText[b], "Max Effect", S(20));
    vLeftOf(m_pcDEQQText[b], bBW ? "BW" : "Q", 0);
    vLeftOf(m_pcDEQFreqText[b], "Frequency", S(20));
    vLeftOf(m_pcDEQThresholdText[b], "Threshold", S(20));
    vLeftOf(m_pcDEQAttackText[b], "Attack", 0);
    vLeftOf(m_pcDEQReleaseText[b], "Release", 0);
    vLeftOf(m_pcDEQRatioText[b], "Ratio", 0);
    const CXPRect& rt = m_pcDEQTypeButton[b]->rcGetRect();
    // The half rounded up, so an odd height loses no pixel: for 25 it is 13. "Filter" sits at the
    // bottom of 0 to 13 and "Type" starts at 25 - 12 + 1 = 14, which brings the two words together
    // around the middle of the button.
    const LONG32 h = rt.lGetHeight() - rt.lGetHeight() / 2;
    p.vText(rcXYWH(rt.left - rt.lGetWidth(), rt.top, rt.lGetWidth(), h), 10, "Filter", LB);
    p.vText(rcXYWH(rt.left - rt.lGetWidth(), rt.bottom - rt.lGetHeight() / 2 + 1, rt.lGetWidth(), h), 10, "Type", LT);
    const CXPRect& rm = m_pcDEQModeCombo[b]->rcGetRect();
    p.vText(rcXYWH(rm.left - S(40), rm.top, rm.lGetWidth(), rm.lGetHeight()), 10, "Mode", LM);
  }
}

void CCorvelControlPanel::vBackgroundMatrix(const SPanelPainter& p, bool bNetwork) {
  const LONG32 W = m_cClientSize.cx, H = m_cClientSize.cy;
  const ULONG32 NO = m_pcDevice->ulGetNumOutputChannels();
  // The network matrix has eight rows on every unit; the local one has a row per input of the
  // unit.
  const ULONG32 nRows = bNetwork ? CORVEL_PANEL_INPUTS : m_pcDevice->ulGetNumInputChannels();
  if (NO == 0 || nRows == 0) return;
  // Both matrices have the same dimensions, so a pointer to rows of eight lets the code below
  // serve either one.
  CKnobControl* (*K)[CORVEL_PANEL_OUTPUTS] = bNetwork ? m_pcNetworkMatrixKnob : m_pcMatrixKnob;
  CTextControl* (*T)[CORVEL_PANEL_OUTPUTS] = bNetwork ? m_pcNetworkMatrixText : m_pcMatrixText;
  // The first knob and the last row's text are used further down to find the vertical middle, so
  // both must exist.
  if (!K[0][0] || !T[nRows - 1][0]) return;
  const LONG32 CWm = static_cast<LONG32>(static_cast<ULONG32>(std::max<LONG32>(0, W - S(70))) / NO);
  // The local matrix of the Trelis units has four rows: its frames are half as high.
  const LONG32 Hc = !bNetwork && m_pcDevice->bIsTrelisDevice() ? (H - S(120)) / 2 + S(10) : H - S(120);
  for (ULONG32 c = 0; c < NO; ++c) {
    const LONG32 x = S(64) + static_cast<LONG32>(c) * CWm + S(3);
    p.vFrame(rcXYWH(x, S(106), CWm - S(6), Hc), cStripFrameColour());
    p.vText(rcXYWH(x, S(86), CWm - S(6), S(17)), 12, std::to_string(c + 1), CM);
  }
  p.vText(rcXYWH(S(64), S(70), 8 * CWm, S(16)), 12, "Output Channels", CM);
  for (ULONG32 r = 0; r < nRows; ++r) {
    if (!K[r][0] || !T[r][0]) continue;
    const CXPRect& rk = K[r][0]->rcGetRect();
    // Centres the number on the knob and its text taken as one block. With the knob at 100,
    // heights of 40 and 14 and scale 1, the middle is 127 and the 12-high box runs from 121 to
    // 133.
    p.vText(rcXYWH(S(54), rk.top + (rk.lGetHeight() + T[r][0]->rcGetRect().lGetHeight()) / 2 - S(6), S(10), S(12)), 12,
            std::to_string(r + 1), RM);
  }
  // Middle between the top of the first knob and the bottom of the last text, shared by the
  // rotated title and the logo.
  const LONG32 Ym = (K[0][0]->rcGetRect().top + T[nRows - 1][0]->rcGetRect().bottom) / 2;
  // The title is turned by 270 degrees and starts below the middle; the longer network title
  // starts further down, 70 against 40, to come out roughly centred.
  vDrawRotatedText(p.pc, CXPPoint(S(44), Ym + S(bNetwork ? 70 : 40)), m_cFont.strGetFace(), S(12),
                   bNetwork ? "Network Input Channels" : "Input Channels", LT, SPanelPainter::cWhite(), 270);
  // Null for the local matrix, and the logo is also left out when the picture is not available.
  if (CXPImage* pcLogo = bNetwork ? pcGetSharedImage("NetworkLogoVertical") : nullptr) {
    const LONG32 iw = pcLogo->GetWidth(), ih = pcLogo->GetHeight();
    // Drawn at a quarter of the picture's size and centred on Ym: a 160 by 800 picture becomes 40
    // wide and reaches 100 above and below.
    pcLogo->vDraw(p.pc, CXPRect(S(11), Ym - ih / 8, S(11) + iw / 4, Ym + ih / 8));
  }
}

void CCorvelControlPanel::vBackgroundAllChannels(const SPanelPainter& p) {
  const LONG32 H = m_cClientSize.cy;
  const ULONG32 NI = m_pcDevice->ulGetNumInputChannels(), NO = m_pcDevice->ulGetNumOutputChannels();
  if (NI + NO == 0) return;
  // The 20 units taken off are the left margin of 6, the further 8 between inputs and outputs, and
  // 6 at the right.
  const LONG32 SW = static_cast<LONG32>(static_cast<ULONG32>(std::max<LONG32>(0, m_cClientSize.cx - S(20))) / (NI + NO));
  for (ULONG32 k = 0; k < NI + NO; ++k) {
    const bool bInput = k < NI;
    // Strips are numbered without a gap but slots are not: on a four-input unit strip 4 is the
    // first output, slot 8.
    const ULONG32 s = bInput ? k : 8 + (k - NI);
    // The outputs follow the inputs after a further gap of 8.
    const LONG32 x0 = (bInput ? S(6) : S(14)) + static_cast<LONG32>(k) * SW, x1 = x0 + SW;
    if (bInput) {
      // Inputs are lettered and outputs numbered from 1 here, so with four inputs strip 3 shows
      // "D" and strip 5 shows "2".
      p.vChannelStrip(x0, x1, H, true, std::string(1, static_cast<char>('A' + k)), CT);
      if (!bRestricted(CORVEL_VIEW_LOCK_INPUT_EQ)) p.vText(rcCaptionAbove(m_pcEQButton[s], S(10)), 8, "EQ", CT);
      if (!bRestricted(CORVEL_VIEW_LOCK_INPUT_DELAY)) p.vText(rcCaptionAbove(m_pcDelayText[s], S(12)), 8, "Delay", CM);
      continue;
    }
    p.vChannelStrip(x0, x1, H, false, std::to_string(k - NI + 1), CM);
    if (!bRestricted(CORVEL_VIEW_LOCK_OUTPUT_LIMITERS)) {
      p.vText(rcXYWH(x0 + S(3), S(88), SW - S(6), S(10)), 8, "Limiter", CM);
      p.vText(rcXYWH(x0 + S(3), S(98), SW - S(6), S(10)), 8, "Threshold", CM);
    }
    if (!bRestricted(CORVEL_VIEW_LOCK_OUTPUT_EQ)) p.vText(rcCaptionAbove(m_pcEQButton[s], S(10)), 8, "EQ", CM);
    if (!bRestricted(CORVEL_VIEW_LOCK_OUTPUT_DELAY)) p.vText(rcCaptionAbove(m_pcDelayText[s], S(12)), 8, "Delay", CM);
  }
}

CXPColour CCorvelControlPanel::cStripFrameColour() const {
  return m_pcDevice->bIsTrelisDevice() ? CXPColour(255, 255, 255, 255) : CXPColour(255, 0, 156, 190);
}

const char* CCorvelControlPanel::pchModelCaption(ULONG32 ulDeviceType) {
  return ulDeviceType == 501 ? pchCorvelModelName(501) : "";
}

void CCorvelControlPanel::vOnRightClick(const CXPPoint& pt) {
  const ULONG32 NI = m_pcDevice->ulGetNumInputChannels(), NO = m_pcDevice->ulGetNumOutputChannels();
  // Read once, so the range check and the graph index below use the same value even if the active
  // channel changes meanwhile.
  const ULONG32 ulActive = m_ulActiveChannel;
  // Stays -1 when the click hits no channel or the page has no channel menu, and then nothing
  // opens.
  LONG32 lSlot = -1;
  // No gap between the strips' sides: each page shows one side.
  switch (m_ulActivePage) {
    // The counts restrict the hit test to the side shown: NI of NI leaves no outputs here, 0 of NO
    // leaves no inputs on the Outputs page. The 8 is the slot of the first output.
    case CORVEL_VIEW_INPUTS: lSlot = lRightClickChannel(pt, true, nullptr, NI, NI, 8, ulActive, 0); break;
    case CORVEL_VIEW_OUTPUTS: lSlot = lRightClickChannel(pt, true, nullptr, 0, NO, 8, ulActive, 0); break;
    case CORVEL_VIEW_EQ:
      // Guards the array index, as there is one graph for each of the 16 slots.
      if (ulActive < CORVEL_PANEL_SLOTS)
        lSlot = lRightClickChannel(pt, false, m_pcPEQGraph[ulActive], NI, NI + NO, 8, ulActive, 0);
      break;
    default: break;
  }
  if (lSlot >= 0) vOpenChannelMenu(static_cast<ULONG32>(lSlot), pt);
}

void CCorvelControlPanel::vShowDeviceChannelMenu(ULONG32 ulSlot, const CXPPoint& pt) {
  m_pcDevice->vShowChannelMenu(ulSlot, pt);
}
