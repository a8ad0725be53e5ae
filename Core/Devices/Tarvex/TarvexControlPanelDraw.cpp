// Painting of the Tarvex control panel's background layer (the panel colour,
// the global-mute frame, the header and the boxes and captions of the view
// shown; the visible controls draw on top, CDevicePanelBase) and the meter
// repaints that skip it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexControlPanel.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/FirmwareImage.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

using PanelLayout::S;

constexpr ULONG32 CM = XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, CT = XP_TEXT_HCENTRE | XP_TEXT_TOP,
                  LT = XP_TEXT_LEFT | XP_TEXT_TOP, LM = XP_TEXT_LEFT | XP_TEXT_VCENTRE,
                  RM = XP_TEXT_RIGHT | XP_TEXT_VCENTRE;

// Used for the strip frames, the matrix column frames and the model caption, so changing it
// recolours all three.
const CXPColour g_cOwnBrand(255, 0, 156, 190);

// Edges are often computed from the panel's height and can cross on a small panel: a frame from
// S(70) to H - S(6) turns upside down once H is below 76 unscaled. Normalising here spares each
// caller that check.
CXPRect rcLTRB(LONG32 l, LONG32 t, LONG32 r, LONG32 b) {
  CXPRect rc(l, t, r, b);
  rc.vNormalise();
  return rc;
}

// The caption above a control, lHeight high, its width.
CXPRect rcCaptionAbove(CBaseControl* pc, LONG32 lHeight) {
  const CXPRect& r = pc->rcGetRect();
  return rcLTRB(r.left, r.top - lHeight, r.right, r.top);
}

}  // namespace

// True only when the dirty rectangle equals a meter's or the EQ graph's rectangle exactly. A
// larger or merged rectangle also uncovers background, so it gets false and the layer is painted.
bool CTarvexControlPanel::bSkipsBackground(const CXPRect& rcDirty) {
  const ULONG32 ulView = m_ulActivePage;
  // Graph 0 stands for whichever channel is active, because vOnSize gives every output's graph the
  // same rectangle. The pointer is null on a type without outputs.
  if (ulView == TARVEX_VIEW_EQ) return m_pcPEQGraph[0] && rcDirty == m_pcPEQGraph[0]->rcGetRect();
  if (ulView != TARVEX_VIEW_OUTPUTS_1_8 && ulView != TARVEX_VIEW_OUTPUTS_9_16) return false;
  const ULONG32 ulHalf = TARVEX_PANEL_OUTPUTS / 2, ulFirst = ulView == TARVEX_VIEW_OUTPUTS_1_8 ? 0 : ulHalf;
  for (ULONG32 n = ulFirst; n < ulFirst + ulHalf; ++n) {
    // Outputs the device type lacks have no meters.
    if (!m_pcOutputMeter[n]) continue;
    if (rcDirty == m_pcOutputMeter[n]->rcGetRect() || rcDirty == m_pcGainReductionMeter[n]->rcGetRect()) return true;
  }
  return false;
}

// Names everything the background depends on, so that the layer is painted again when one of these
// inputs changes. Anything new that vPaintBackground reads must be reflected here too, or a stale
// layer could stay on screen.
std::string CTarvexControlPanel::strBackgroundKey() {
  CTarvexDevice* d = m_pcDevice;
  // The lock options the painter leaves captions out by.
  ULONG32 ulRestricted = 0;
  // Each option sets the bit of its own number: EQ (3) and delay (7) locked give 8 + 128 = 136. A
  // painter that starts leaving out captions by another lock needs that lock in this list.
  for (ULONG32 b : {TARVEX_VIEW_LOCK_OUTPUT_EQ, TARVEX_VIEW_LOCK_OUTPUT_DELAY, TARVEX_VIEW_LOCK_OUTPUT_LIMITERS,
                    TARVEX_VIEW_LOCK_NETWORK_MATRIX})
    if (bRestricted(b)) ulRestricted |= 1u << b;
  std::string str = strCommonBackgroundKey(m_ulActivePage, m_ulLayoutCount, d->bIsLocked() ? 1 : 0, ulRestricted,
                                           d->bIsConnected() && d->bFirmwareUpdateAvailable(),
                                           m_pcUpgradeFirmwareButton->bIsVisible());
  // Only the System page prints the firmware version and the device text, so only there do they
  // enter the key; elsewhere a change in them does not force a repaint. The newline keeps the
  // version's digits apart from the text that follows.
  if (m_ulActivePage == TARVEX_VIEW_SYSTEM) {
    str += " " + std::to_string(m_pcCore ? m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_TARVEX).ulVersion : 0) + "\n";
    str += m_pcDevice->strGetDeviceInfoText();
  }
  return str;
}

// Paints from back to front: the header with the panel colour comes first, then the boxes and
// captions of the active view over it.
void CTarvexControlPanel::vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  CTarvexDevice* d = m_pcDevice;
  const LONG32 W = m_cClientSize.cx, H = m_cClientSize.cy;
  SPanelPainter p{pc, rcDirty, m_cFont};

  // Panel colour, global-mute frame, the name's box and the firmware notice.
  p.vHeader(ulGetPanelAltColour(), m_pcCore && m_pcCore->bGetGlobalMute(), W, H, m_pcNameText->rcGetRect(),
            cNameFrameColour(d->bIsGreltDevice(), d->bIsTrelisDevice()), pcGetSharedImage("WarningIcon"),
            d->bIsConnected() && d->bFirmwareUpdateAvailable());

  // The model's name under the logo of the maker's own units.
  if (d->bIsOrvaneDevice()) {
    const CXPRect& rl = m_pcLogo->rcGetRect();
    p.vText(rcLTRB(rl.left, rl.bottom, rl.right, rl.bottom + S(10)), 10, pchModelCaption(d->ulGetDeviceType()), LT,
            g_cOwnBrand);
  }

  // The "View" box follows the "Matrix" tab, also where the lock leaves
  // that tab out of the row.
  {
    const CXPRect& rm = m_pcMatrixViewButton->rcGetRect();
    p.vCaptionedBox(rcLTRB(rm.left - S(2), rm.top - S(2), rm.right + S(2), rm.bottom + S(15)), "View");
  }

  // A type without outputs has only the header and the fixed views.
  const bool bOutputs = m_pcEQButton[0] != nullptr;
  const ULONG32 ulView = m_ulActivePage;
  // Views 0-3 read per-output controls, which are null on a type without outputs, so there they
  // become 7 and fall to the default. For example view 2 paints no page, while view 4 still paints
  // Presets. View 6 passes this test as well and therefore checks bOutputs itself.
  switch (bOutputs || ulView > TARVEX_VIEW_MATRIX ? ulView : ULONG32{TARVEX_PANEL_NUM_VIEWS}) {
    case TARVEX_VIEW_OUTPUTS_1_8: vBackgroundStrips(p, 0); break;
    case TARVEX_VIEW_OUTPUTS_9_16: vBackgroundStrips(p, TARVEX_PANEL_OUTPUTS / 2); break;
    case TARVEX_VIEW_EQ: vBackgroundEQ(p); break;
    case TARVEX_VIEW_MATRIX: vBackgroundMatrix(p); break;
    case TARVEX_VIEW_PRESETS: vBackgroundPresets(p); break;
    case TARVEX_VIEW_SYSTEM: vBackgroundSystem(p); break;
    case TARVEX_VIEW_ALL_OUTPUTS:
      if (bOutputs) vBackgroundAllOutputs(p);
      break;
    default: break;
  }
}

void CTarvexControlPanel::vBackgroundStrips(const SPanelPainter& p, ULONG32 ulFirst) {
  const LONG32 H = m_cClientSize.cy;
  // Must match the strip pitch in vOnSize, or frames and controls drift apart. With W = 1012 and
  // no scaling the pitch is 1000 / 8 = 125; output 11 on the second view has k = 2, so its strip
  // starts at 6 + 250 = 256 and its frame runs from 259 to 381.
  const LONG32 SP = PanelLayout::lPitch(m_cClientSize.cx - S(12), 8);
  const bool bLimiters = !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_LIMITERS);
  const bool bEQ = !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_EQ);
  const bool bDelay = !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_DELAY);
  for (ULONG32 k = 0; k < TARVEX_PANEL_OUTPUTS / 2; ++k) {
    const ULONG32 n = ulFirst + k;
    const LONG32 x0 = S(6) + static_cast<LONG32>(k) * SP;
    auto rcRow = [&](LONG32 y, LONG32 h = 10) { return rcLTRB(x0 + S(3), S(y), x0 + SP, S(y + h)); };
    p.vFrame(rcLTRB(x0 + S(3), S(70), x0 + SP, H - S(6)), g_cOwnBrand);
    // The limiter backdrop ends 10 below the last limiter box (345 with a
    // 20-high "Auto" picture), so the "EQ" caption stays below it.
    const LONG32 lLimiterBottom = m_pcLimiterText[TARVEX_PANEL_LIMITER_BOXES - 1][n]->rcGetRect().bottom;
    // Drawn even when the limiter lock is in force; the lock removes only the captions below.
    p.vBox(rcLTRB(x0 + S(6), S(82), x0 + SP - S(3), lLimiterBottom + S(10)), 5, 0.5f, 0.5f, 0.5f, 0.5f);
    p.vText(rcRow(71, 12), 12, std::to_string(n + 1), CT);
    if (bLimiters) {
      p.vText(rcRow(88), 8, "Limiter", CM);
      // Each box's caption right above it: the boxes follow the "Auto"
      // picture's height, and fixed rows fit only a 20-high one.
      const struct {
        ULONG32 ulBox;
        const char *pchFirst, *pchSecond;
      } as[] = {{0, "Threshold", nullptr}, {1, "Attack", nullptr}, {2, "Release", nullptr}, {3, "Clip", "Threshold"},
                {4, "Clip", "Release"}};
      // A null second line makes a one-line caption. The two "Clip" captions have two lines, and
      // vOnSize leaves wider gaps above their boxes, 35 and 25 instead of 20.
      for (const auto& s : as)
        p.vCaptionAbove(x0 + S(3), x0 + SP, m_pcLimiterText[s.ulBox][n]->rcGetRect().top, s.pchFirst, s.pchSecond);
    }
    // vOnSize puts the EQ button 20 below the last limiter box. The backdrop takes the first 10
    // and this caption the other 10, so with a 20-high "Auto" picture they meet at 345 and the
    // button starts at 355.
    if (bEQ) p.vText(rcCaptionAbove(m_pcEQButton[n], S(10)), 8, "EQ", CM);
    if (bDelay) p.vText(rcCaptionAbove(m_pcDelayText[n], S(12)), 8, "Delay", CM);
  }
}

void CTarvexControlPanel::vBackgroundEQ(const SPanelPainter& p) {
  const ULONG32 a = m_ulActiveChannel;
  // The channel indexes the control arrays below, so a value out of range paints no EQ page.
  if (a >= TARVEX_PANEL_OUTPUTS) return;
  const bool bBW = m_pcCore && m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth;
  const CXPRect& rb0 = m_pcChannelButton[0]->rcGetRect();
  p.vChannelSelectorBoxes(rb0, rb0, rb0, m_pcChannelButton[TARVEX_PANEL_OUTPUTS - 1]->rcGetRect(), false,
                          !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_EQ));
  p.vEQPage(
      m_cClientSize.cx, m_cClientSize.cy, m_pcPEQGraph[a]->rcGetRect(), m_pcBypassAllEQButton[a], 18, true, bBW, true,
      [&](LONG32 j) -> SPanelPainter::SEQColumn {
        // Eighteen columns, in the order vOnSize places them: 0 is the high-pass, 17 the low-pass,
        // and 1-16 are the bands, so column 5 shows band index 4. The crossovers have no gain or Q
        // box, hence the null entries.
        if (j == 0) return {m_pcHPFTypeButton[a], m_pcHPFFreqText[a], nullptr, nullptr};
        if (j == 17) return {m_pcLPFTypeButton[a], m_pcLPFFreqText[a], nullptr, nullptr};
        return {m_pcBandTypeButton[a][j - 1], m_pcBandFreqText[a][j - 1], m_pcBandGainText[a][j - 1],
                m_pcBandQText[a][j - 1]};
      },
      true);
  // The caption fits in the 100 that vOnSize leaves between "Force Flat" and the gain box: it is
  // 50 wide and stops 5 short of the box.
  const CXPRect& rg = m_pcEQGainText[a]->rcGetRect();
  p.vText(rcLTRB(rg.left - S(55), rg.top - S(2), rg.left - S(5), rg.bottom - S(2)), 10, "Band Gain", RM);
}

void CTarvexControlPanel::vBackgroundMatrix(const SPanelPainter& p) {
  const LONG32 W = m_cClientSize.cx, H = m_cClientSize.cy;
  // The same pitch as the knobs in vOnSize. With W = 1050 and no scaling it is 960 / 16 = 60: the
  // first frame runs from 94 to 150, and its knobs are centred on 122.
  const LONG32 Q = PanelLayout::lPitch(W - S(90), TARVEX_PANEL_OUTPUTS);
  for (LONG32 j = 0; j < static_cast<LONG32>(TARVEX_PANEL_OUTPUTS); ++j) {
    const LONG32 l = S(92) + j * Q + S(2), r = S(92) + (j + 1) * Q - S(2);
    p.vFrame(rcLTRB(l, S(106), r, H - S(14)), g_cOwnBrand);
    p.vText(rcLTRB(l, S(86), r, S(103)), 12, std::to_string(j + 1), CM);
  }
  p.vText(rcLTRB(S(92), S(70), W - S(12), S(86)), 12, "Output Channels", CM);
  for (ULONG32 r = 0; r < TARVEX_PANEL_NET_INPUTS; ++r) {
    // The knob in column 0 gives the height for the whole row, since all knobs of a network input
    // share one top.
    const LONG32 t = m_pcCrosspointKnob[r][0]->rcGetRect().top;
    p.vText(rcLTRB(S(32), t, S(42), t + S(13)), 12, std::to_string(r + 1), RM);
  }
  // The boxes under the crosspoint and input gain values: they move only
  // with the layout, which the layer's key follows.
  const auto vBox = [&p](const CTextControl* pc) {
    // Null entries belong to outputs the type lacks, and a hidden value must not leave an empty
    // box behind.
    if (!pc || !pc->m_bBoxInLayer || !pc->m_bVisible) return;
    // The white fill is set on the shared context, so the state is saved and restored to keep it
    // from reaching later drawing.
    p.pc->vSaveState();
    p.pc->vSetFillColour(CXPContextColour(1, 1, 1, 1));
    pc->vDrawBox(p.pc);
    p.pc->vRestoreState();
  };
  for (ULONG32 r = 0; r < TARVEX_PANEL_NET_INPUTS; ++r) {
    for (const CTextControl* pc : m_pcCrosspointText[r]) vBox(pc);
    vBox(m_pcInputGainText[r]);
  }
  // The input gains sit one pitch left of the first output column. With a pitch of 60 the caption
  // spans 32 to 92 and the knobs are centred on 62.
  p.vText(rcLTRB(S(92) - Q, S(86), S(92), S(103)), 8, "Input Gain", CM);
  p.vFrame(rcLTRB(S(92) - Q + S(2), S(106), S(90), H - S(14)));
  vDrawRotatedText(p.pc, CXPPoint(S(21), S(393)), m_cFont.strGetFace(), S(12), "Network Input Channels", LT,
                   SPanelPainter::cWhite(), 270);
  if (CXPImage* pcLogo = pcGetSharedImage("NetworkLogoVertical")) {
    const LONG32 iw = pcLogo->GetWidth(), ih = pcLogo->GetHeight();
    // Drawn at a fifth of the picture's own pixel size by whole-number division, so a 103-wide
    // picture becomes 20 wide. Only the position goes through S.
    if (iw > 0 && ih > 0) pcLogo->vDraw(p.pc, CXPRect(S(8), S(398), S(8) + iw / 5, S(398) + ih / 5));
  }
}

void CTarvexControlPanel::vBackgroundPresets(const SPanelPainter& p) {
  // The list's rectangle is handed over because it moves with the panel height, while the buttons
  // of this page stay fixed.
  p.vPresetsPage(m_cClientSize.cx, m_cClientSize.cy, m_pcPresetList->rcGetRect(), 9,
                 {"Mute On Recall", "Recall Matrix", "Recall Outputs"});
}

void CTarvexControlPanel::vBackgroundSystem(const SPanelPainter& p) {
  // Only lines ended by a newline are shown.
  std::string strInfo = m_pcDevice->strGetDeviceInfoText();
  // Cuts at the last newline and drops that newline too: "A\nB\nC" becomes "A\nB", and text
  // without a newline becomes empty.
  const size_t ulLast = strInfo.rfind('\n');
  strInfo.resize(ulLast == std::string::npos ? 0 : ulLast);
  p.vSystemPage(strInfo, m_pcCore ? m_pcUpgradeFirmwareButton : nullptr,
                m_pcCore ? m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_TARVEX).ulVersion : 0, false, false, false, {});
  p.vText(rcLTRB(S(11), S(300), S(386), S(315)), 12, "GPIO Configuration", LM);
  // Level with the first GPIO choice, which vOnSize puts 70 below the upgrade button: 240 + 15 +
  // 70 = 325. The other choices are hidden there, so one number is enough.
  p.vText(rcLTRB(S(11), S(325), S(21), S(340)), 10, "1.", LM);
}

void CTarvexControlPanel::vBackgroundAllOutputs(const SPanelPainter& p) {
  const LONG32 H = m_cClientSize.cy;
  const LONG32 SP = PanelLayout::lPitch(m_cClientSize.cx - S(12), TARVEX_PANEL_OUTPUTS);
  const bool bLimiters = !bRestricted(TARVEX_VIEW_LOCK_OUTPUT_LIMITERS);
  for (ULONG32 n = 0; n < TARVEX_PANEL_OUTPUTS; ++n) {
    const LONG32 x0 = S(6) + static_cast<LONG32>(n) * SP;
    p.vChannelStrip(x0, x0 + SP, H, false, std::to_string(n + 1), CM);
    // The strip and its number stay under the limiter lock; only the two caption lines go. They
    // end at 108, just above the threshold box, which vOnSize starts at 110 on this view.
    if (!bLimiters) continue;
    p.vText(rcLTRB(x0 + S(3), S(88), x0 + SP - S(3), S(98)), 8, "Limiter", CM);
    p.vText(rcLTRB(x0 + S(3), S(98), x0 + SP - S(3), S(108)), 8, "Threshold", CM);
  }
}
