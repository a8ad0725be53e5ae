// Drawing of the Karvo control panel: the background layer (fill, global
// mute frame, header, boxes and captions of the current page) under the
// visible controls. Meter and graph updates redraw only their own
// rectangle and skip the background.
#include <algorithm>
#include <cstdio>
#include <string>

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
#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoControlPanel.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/FirmwareImage.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

using PanelLayout::rcAbove;
using PanelLayout::S;
using SPainter = SPanelPainter;

const CXPColour& g_cWhite = SPanelPainter::cWhite();
// The arguments run alpha, red, green, blue: full alpha, red and green with no blue gives an
// opaque yellow.
const CXPColour g_cYellow(255, 255, 255, 0);

bool bMeets(const CXPRect& rc, const CXPRect& rcDirty) { return bRectsMeet(rc, rcDirty); }

// The low hex digit follows the first letter (L 1, C 2, R 4) and the high digit the second (T 1, M
// 2, B 4), so RM is 0x20 | 0x04 = 0x24.
constexpr ULONG32 LM = 0x21, CM = 0x22, CT = 0x12, CB = 0x42, LT = 0x11, RM = 0x24;

LONG32 lHeightOf(CBaseControl* pc) { return PanelLayout::lHeight(pc); }

}  // namespace

// Compares the dirty rectangle for exact equality with the rectangles of the controls that update
// by themselves on the active page. A dirty area that merely overlaps such a control, or joins two
// of them, returns false and gets the full background. A control that redraws alone has to be
// listed here under its page.
bool CKarvoControlPanel::bSkipsBackground(const CXPRect& rcDirty) {
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 nCh = m_pcDevice->ulGetNumChannels();
  switch (m_ulActivePage) {
    case KARVO_VIEW_EQ:
      // Testing graph 0 is enough for every channel, because vOnSize gives all PEQ graphs the same
      // rectangle.
      return m_pcPEQGraphs[0] && rcDirty == m_pcPEQGraphs[0]->rcGetRect();
    case KARVO_VIEW_DEQ:
      // The value rectangle of the graph is redrawn apart from the graph itself, so either one
      // counts as a match.
      return rcDirty == m_pcDEQGraph->rcGetRect() || rcDirty == m_pcDEQGraph->rcGetValueRect();
    case KARVO_VIEW_MAIN:
      for (ULONG32 c = 0; c < nCh; ++c) {
        if (rcDirty == m_pcMeters[c]->rcGetRect()) return true;
        // The test c >= nIn must come first: the reduction meters exist per output, and c - nIn
        // would wrap for an input.
        if (c >= nIn && (rcDirty == m_pcLimiterGRMeters[c - nIn]->rcGetRect() ||
                         rcDirty == m_pcMonitorGRMeters[c - nIn]->rcGetRect()))
          return true;
        // Compressor graphs exist for inputs, so c < nIn guards the index.
        if (c < nIn && rcDirty == m_pcCompGraphs[c]->rcGetRect()) return true;
      }
      return false;
    case KARVO_VIEW_MONITOR:
      for (ULONG32 c = 0; c < nCh; ++c) {
        if (rcDirty == m_pcMonitorMeters[c]->rcGetRect()) return true;
        if (c >= nIn && rcDirty == m_pcMonitorGRMeters[c - nIn]->rcGetRect()) return true;
      }
      return false;
    default:
      return false;
  }
}

// Packs state that decides what the background shows into one string, so that a change in it gives
// a different string. New state read by the vBackground methods should be added here too, or the
// key will not reflect it.
std::string CKarvoControlPanel::strBackgroundKey() {
  CKarvoDevice* d = m_pcDevice;
  ULONG32 ulLockCode, ulFlags;
  {
    // The mutex covers just the copy of these two fields, so that both come from the same moment.
    // The inner scope releases it before the device calls below.
    std::lock_guard<std::mutex> cLock(d->m_cMutex);
    ulLockCode = d->m_sDeviceInfo.ulLockCode;
    ulFlags = d->m_sDeviceInfo.ulRestrictionFlags;
  }
  // Same two conditions as the update notice in vPaintBackground, so the key changes when that
  // notice comes or goes.
  const bool bUpdate = d->bIsConnected() && d->bFirmwareUpdateAvailable();
  const bool bMute = m_pcCore && m_pcCore->bGetGlobalMute();
  // Large enough for the worst case: six unsigned values of 10 digits, two signed ones of 11
  // characters, three flags, ten spaces and the terminator make 96 bytes.
  char sz[160];
  // The layout count stands in for the control positions. Boxes and captions are derived from
  // control rectangles, so a layout pass at an unchanged client size must still change the key.
  std::snprintf(sz, sizeof(sz), "%u %u %u %d %d %u %d %u %u %d %d", static_cast<unsigned>(m_ulActivePage.load()),
                static_cast<unsigned>(m_ulMatrixLimitersView), static_cast<unsigned>(m_ulActiveChannel.load()),
                static_cast<int>(m_cClientSize.cx), static_cast<int>(m_cClientSize.cy),
                static_cast<unsigned>(m_ulLayoutCount), bMute ? 1 : 0, static_cast<unsigned>(ulLockCode),
                static_cast<unsigned>(ulFlags), bUpdate ? 1 : 0, m_pcUpgradeFirmwareButton->bIsVisible() ? 1 : 0);
  std::string str = sz;
  // The System page prints the firmware version and the device text, which change without a new
  // layout. They are added for that page alone, so other pages keep their key when the text
  // changes.
  if (m_ulActivePage == KARVO_VIEW_SYSTEM) {
    str += " " + std::to_string(m_pcCore ? m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_KARVO).ulVersion : 0) + "\n";
    str += d->strGetDeviceInfoText();
  }
  return str;
}

// Paints from back to front: fill, mute frame, header, channel selection boxes, then the part that
// belongs to the active page. Later steps draw over earlier ones, so the order matters. Positions
// are read from the controls, which means vOnSize must have placed them first.
void CKarvoControlPanel::vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  const LONG32 Wc = m_cClientSize.cx, Hc = m_cClientSize.cy;
  // The fill covers just the dirty rectangle and has to come first, since it would wipe out
  // whatever was drawn there before it.
  vFillAltColour(pc, rcDirty);
  if (m_pcCore && m_pcCore->bGetGlobalMute()) {
    pc->vSetStrokeColour(1.0, 0.0, 0.0, 1.0);
    pc->vSetLineWidth(S(6));
    pc->vStrokeRect(S(2), S(2), Wc - S(4), Hc - S(4));
  }
  SPainter p{pc, rcDirty, m_cFont};
  CKarvoDevice* d = m_pcDevice;

  // Header.
  CXPRect rcName = m_pcDeviceNameText->rcGetRect();
  // rcName is a copy, so trimming it leaves the control's own rectangle alone. The update icon
  // below is centred on the trimmed height.
  rcName.bottom -= S(2);
  p.vDarkBox(rcName);
  // The picture may be missing; the condition below tests the pointer, and without it neither the
  // icon nor its caption is drawn.
  CXPImage* pcWarning = pcGetSharedImage("WarningIcon");
  if (d->bIsConnected() && d->bFirmwareUpdateAvailable() && pcWarning) {
    const LONG32 iw = pcWarning->GetWidth(), ih = pcWarning->GetHeight();
    const LONG32 lCentre = (rcName.top + rcName.bottom) / 2;
    // The bottom is the top plus ih, not the centre plus ih / 2, which keeps odd heights whole:
    // with ih = 15 the icon runs from centre - 7 to centre + 8, 15 rows instead of 14.
    const CXPRect rcIcon(rcName.right - S(2) - iw, lCentre - ih / 2, rcName.right - S(2), lCentre - ih / 2 + ih);
    if (bMeets(rcIcon, rcDirty)) pcWarning->vDraw(pc, rcIcon);
    // The caption is right-aligned in a strip 300 units wide that ends where the icon begins, so
    // it grows to the left.
    p.vText(CXPRect(rcIcon.left - S(300), rcIcon.top, rcIcon.left, rcIcon.bottom), 10, "Firmware Update Available", RM,
            g_cYellow);
  }
  // The result goes straight into a std::string, so pchGetModelName must return a valid pointer
  // for every device type; an empty text means no caption.
  const std::string strModel = pchGetModelName(d->ulGetDeviceType());
  if (!strModel.empty()) {
    // The caption hangs from the bottom of the logo. With a missing logo picture that bottom
    // equals its top, and the caption moves up to there.
    const CXPRect& rl = m_pcLogoImage->rcGetRect();
    p.vText(CXPRect(rl.left, rl.bottom, rl.right, rl.bottom + S(10)), 10, strModel,
            d->ulGetDeviceType() == 224 ? CB : LT);
  }
  {
    // One box spans the tab row from the routing tab to the monitor tab. The 15 units below the
    // buttons leave room for the box's caption.
    const CXPRect& rr = m_pcRoutingViewButton->rcGetRect();
    const CXPRect& rm = m_pcMonitorPageButton->rcGetRect();
    p.vCaptionedBox(CXPRect(rr.left - S(2), rr.top - S(2), rm.right + S(2), rr.bottom + S(15)), "View");
  }

  // Channel selection boxes.
  const ULONG32 nIn = d->ulGetNumInputChannels();
  const ULONG32 nCh = d->ulGetNumChannels();
  // The EQ and DEQ pages work on one channel at a time, so these two draw frames around the
  // channel buttons. The indexes nIn - 1 and nCh - 1 need at least one input and one output.
  if (m_ulActivePage == KARVO_VIEW_EQ || m_ulActivePage == KARVO_VIEW_DEQ) {
    const bool bEQ = m_ulActivePage == KARVO_VIEW_EQ;
    const CXPRect& ri0 = m_pcChannelSelectButtons[0]->rcGetRect();
    const CXPRect& riN = m_pcChannelSelectButtons[nIn - 1]->rcGetRect();
    // The page picks the lock bit, so inputs can be hidden on the EQ page and still be framed on
    // the DEQ page. Outputs below follow the same scheme.
    if (!bLocked(bEQ ? KARVO_LOCK_VIEW_INPUT_EQ : KARVO_LOCK_VIEW_INPUT_DEQ)) {
      p.vCaptionedBox(CXPRect(ri0.left - S(2), ri0.top - S(2), riN.right + S(2), riN.bottom + S(15)), "Inputs");
    }
    const CXPRect& ro0 = m_pcChannelSelectButtons[nIn]->rcGetRect();
    const CXPRect& roN = m_pcChannelSelectButtons[nCh - 1]->rcGetRect();
    if (!bLocked(bEQ ? KARVO_LOCK_VIEW_OUTPUT_EQ : KARVO_LOCK_VIEW_OUTPUT_DEQ)) {
      p.vCaptionedBox(CXPRect(ro0.left - S(2), ro0.top - S(2), roN.right + S(2), roN.bottom + S(15)), "Outputs");
    }
    // Backs the linked channels text, which vOnSize places from S(16) to 20 units left of the
    // first button; the box reaches further on both sides. It is drawn whatever the locks say.
    p.vDarkBox(CXPRect(S(6), ro0.top - S(2), ri0.left - S(12), ro0.bottom + S(15)));
  }

  // Main and Monitor share one method, told apart by its last argument, as both show the same
  // channel columns.
  switch (m_ulActivePage) {
    case KARVO_VIEW_MAIN: vBackgroundMain(pc, rcDirty, false); break;
    case KARVO_VIEW_EQ: vBackgroundEQ(pc, rcDirty); break;
    case KARVO_VIEW_DEQ: vBackgroundDEQ(pc, rcDirty); break;
    case KARVO_VIEW_PRESETS: vBackgroundPresets(pc, rcDirty); break;
    case KARVO_VIEW_SYSTEM: vBackgroundSystem(pc, rcDirty); break;
    case KARVO_VIEW_MONITOR: vBackgroundMain(pc, rcDirty, true); break;
    default: break;
  }
}

// Draws one column per channel, inputs first, then outputs. The column arithmetic repeats that of
// vOnSize, so a change to margins or widths has to be made in both, or frames and controls drift
// apart.
void CKarvoControlPanel::vBackgroundMain(CXPGraphicsContext* pc, const CXPRect& rcDirty, bool bMonitor) {
  SPainter p{pc, rcDirty, m_cFont};
  CKarvoDevice* d = m_pcDevice;
  const LONG32 Wc = m_cClientSize.cx, Hc = m_cClientSize.cy;
  const ULONG32 nIn = d->ulGetNumInputChannels();
  const ULONG32 nCh = d->ulGetNumChannels();
  // The 20 units are the same margin that vOnSize subtracts as S(8) + 2 * S(6).
  const LONG32 lSpace = Wc - S(20);
  // Zero channels or a panel narrower than its margins gives width 0 and avoids the division. For
  // example, with S(n) = n, a width of 820 and 8 channels give 100 per column, and column 3 starts
  // at 306.
  const LONG32 lS = nCh == 0 || lSpace <= 0 ? 0 : lSpace / static_cast<LONG32>(nCh);
  for (ULONG32 c = 0; c < nCh; ++c) {
    const LONG32 x = S(6) + static_cast<LONG32>(c) * lS;
    if (c < nIn) {
      const CXPRect rcFrame(x + S(3), S(70), x + lS - S(3), Hc - S(6));
      if (bMeets(rcFrame, rcDirty)) {
        // Device type 224 gets a thicker red frame around its inputs on the Main page; the Monitor
        // page keeps the thin white one.
        const bool bRed = !bMonitor && d->ulGetDeviceType() == 224;
        vStrokeRoundedRectColour(pc, rcFrame, S(5), bRed ? S(3) : S(1), bRed ? CXPColour(255, 176, 0, 0) : g_cWhite);
      }
      // Inputs are lettered from A by index, so index 2 shows C.
      const std::string strLetter(1, static_cast<char>('A' + c));
      if (!bMonitor) {
        p.vGreyBox(CXPRect(x + S(6), S(80), x + lS - S(6), S(352)));
        p.vText(CXPRect(x + S(3), S(71), x + lS - S(3), S(81)), 9, strLetter, CT);
        p.vText(CXPRect(x + S(3), S(88), x + lS - S(3), S(98)), 8, "Compressor", CM);
        // The lock hides the five captions but not the grey box and the word Compressor above, so
        // the column keeps its shape.
        if (!bLocked(KARVO_LOCK_VIEW_INPUT_COMP)) {
          const char* apch[] = {"Threshold", "Attack", "Release", "Ratio", "Knee"};
          // Fixed tops 35 units apart, while vOnSize stacks the value texts by their own height
          // plus 20. The two agree for a text height of 15, so a different height needs new
          // numbers here.
          const LONG32 alTop[] = {168, 203, 238, 273, 308};
          for (int k = 0; k < 5; ++k)
            p.vText(CXPRect(x + S(3), S(alTop[k]), x + lS - S(3), S(alTop[k] + 10)), 8, apch[k], CM);
        }
        // This caption and the delay one follow the rectangles of their controls, so they move
        // along with vOnSize without changes here.
        if (!bLocked(KARVO_LOCK_VIEW_INPUT_EQ)) p.vText(rcAbove(m_pcEQButtons[c], S(10)), 8, "EQ", CM);
        if (!bLocked(KARVO_LOCK_VIEW_INPUT_DELAY)) p.vText(rcAbove(m_pcDelayTexts[c], S(12)), 8, "Delay", CM);
      } else {
        p.vText(CXPRect(x + S(3), S(71), x + lS - S(3), S(81)), 9, strLetter, CT);
        if (!bLocked(KARVO_LOCK_VIEW_INPUT_EQ)) p.vText(rcAbove(m_pcEQButtons[c], S(10)), 8, "EQ", CT);
        if (!bLocked(KARVO_LOCK_VIEW_INPUT_DELAY)) p.vText(rcAbove(m_pcDelayTexts[c], S(12)), 8, "Delay", CM);
      }
      // Ends the input case; below this point c >= nIn holds, so c - nIn cannot wrap.
      continue;
    }
    const ULONG32 j = c - nIn;
    // The input frame's edges, x + 3 and x + lS - 3, moved 8 units right become x + 11 and x + lS
    // + 5. This is the offset vOnSize gives the controls of output strips.
    p.vBox(CXPRect(x + S(11), S(70), x + lS + S(5), Hc - S(6)), 5, 0.8f, 0.8f, 0.8f, 0.5f);
    char sz[8];
    // Outputs are numbered from 1, except that amplifier devices show letters on the Main page.
    // The Monitor page uses numbers for every device.
    if (!bMonitor && d->bIsAmplifierDevice()) std::snprintf(sz, sizeof(sz), "%c", static_cast<char>('A' + j));
    else std::snprintf(sz, sizeof(sz), "%u", static_cast<unsigned>(j + 1));
    p.vText(CXPRect(x + S(11), S(71), x + lS + S(5), S(81)), 9, sz, bMonitor ? CM : CT);
    if (!bMonitor) {
      if (!bLocked(KARVO_LOCK_VIEW_MATRIX)) {
        // The height grows with the number of inputs: 72 + 70 * 4 = 352 for four, which is the
        // bottom of the grey compressor box in the input columns.
        p.vBox(CXPRect(x + S(14), S(80), x + lS + S(2), S(72) + S(70) * static_cast<LONG32>(nIn)), 3, 0.1f, 0.1f, 0.1f, 0.3f);
        // Row letters belong to the routing view. They are 66 units apart, so input 2 gets the
        // strip from 83 + 132 = 215 to 227; this step has to match the knob rows in vOnSize.
        if (m_ulMatrixLimitersView == KARVO_PARAM_VIEW_ROUTING)
          for (ULONG32 i = 0; i < nIn; ++i)
            p.vText(CXPRect(x + S(13), S(83) + S(66) * static_cast<LONG32>(i), x + S(22), S(95) + S(66) * static_cast<LONG32>(i)),
                    8, std::string(1, static_cast<char>('A' + i)), LM);
      }
      if (m_ulMatrixLimitersView == KARVO_PARAM_VIEW_LIMITERS && !bLocked(KARVO_LOCK_VIEW_OUTPUT_LIMITERS)) {
        p.vText(CXPRect(x + S(11), S(88), x + lS + S(5), S(98)), 8, "Limiter", CM);
        // Each caption sits right above its value box (the boxes follow the
        // auto button's and the texts' heights), two lines for the clip values.
        const struct {
          // The value box that the caption sits above; just the top of its rectangle is used, as
          // the caption spans the whole column.
          CBaseControl* pc;
          const char* pchFirst;
          // Null for a caption of one line.
          const char* pchSecond;
        } asCaptions[] = {{m_pcLimiterThresholdTexts[j], "Threshold", nullptr},
                          {m_pcLimiterParamTexts[j][0], "Attack", nullptr},
                          {m_pcLimiterParamTexts[j][1], "Release", nullptr},
                          {m_pcLimiterParamTexts[j][2], "Clip", "Threshold"},
                          {m_pcLimiterParamTexts[j][3], "Clip", "Release"}};
        for (const auto& sCaption : asCaptions)
          p.vCaptionAbove(x + S(11), x + lS + S(5), sCaption.pc->rcGetRect().top, sCaption.pchFirst, sCaption.pchSecond);
      }
    } else if (!bLocked(KARVO_LOCK_VIEW_OUTPUT_LIMITERS)) {
      p.vText(CXPRect(x + S(11), S(88), x + lS + S(5), S(98)), 8, "Limiter", CM);
      // The two caption lines end at 108, just above the threshold text that vOnSize puts at 110
      // on the Monitor page.
      p.vText(CXPRect(x + S(11), S(98), x + lS + S(5), S(108)), 8, "Threshold", CM);
    }
    // Shared by both pages; the captions follow their controls, which sit at different heights on
    // each page.
    if (!bLocked(KARVO_LOCK_VIEW_OUTPUT_EQ)) p.vText(rcAbove(m_pcEQButtons[c], S(10)), 8, "EQ", CM);
    if (!bLocked(KARVO_LOCK_VIEW_OUTPUT_DELAY)) p.vText(rcAbove(m_pcDelayTexts[c], S(12)), 8, "Delay", CM);
  }
}

void CKarvoControlPanel::vBackgroundEQ(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  SPainter p{pc, rcDirty, m_cFont};
  const LONG32 Wc = m_cClientSize.cx, Hc = m_cClientSize.cy;
  const ULONG32 nIn = m_pcDevice->ulGetNumInputChannels();
  const ULONG32 a = m_ulActiveChannel;
  // The active channel is read once into a, and a channel the device does not have ends the method
  // before it can index the control arrays.
  if (a >= m_pcDevice->ulGetNumChannels()) return;
  const bool bInput = a < nIn;
  const CXPRect& rg = m_pcPEQGraphs[a]->rcGetRect();
  p.vDarkBox(CXPRect(rg.left, rg.bottom, rg.right, bInput ? Hc - S(6) : Hc));
  CButtonControl* pcBypass = bInput ? m_pcInputBypassEQButtons[a] : m_pcOutputBypassEQButtons[a - nIn];
  const CXPRect& rb = pcBypass->rcGetRect();
  // The box holds its caption whatever the face's width.
  const LONG32 lCaption = p.lTextWidth("Bypass All EQ", 10);
  // Takes whichever left edge lies further left. With the button at 700 and 40 wide the first
  // candidate is 625; a caption 90 wide gives 700 - 5 - 90 - 6 = 599, so the box starts at 599 and
  // the text fits.
  const LONG32 lBoxLeft = std::min(rb.left - rb.lGetWidth() - S(35), rb.left - S(5) - lCaption - S(6));
  p.vGreyBox(CXPRect(lBoxLeft, rb.top, rb.right, rb.bottom));
  p.vText(CXPRect(lBoxLeft, rb.top, rb.left - S(5), rb.bottom), 10, "Bypass All EQ", RM);
  // An input has a high-pass column and six bands, an output a high-pass column, eight bands and a
  // low-pass column. vOnSize divides the width by the same 7 and 10, and both must change
  // together.
  const LONG32 nCols = bInput ? 7 : 10;
  const LONG32 Q = (Wc - S(12)) / nCols;
  for (LONG32 k = 0; k < nCols; ++k) {
    const LONG32 q = S(6) + k * Q;
    p.vGreyBox(CXPRect(q + S(5), rg.bottom + S(26), q + Q - S(5), bInput ? Hc - S(11) : Hc - S(5)));
    const CXPRect rcCaption(q + S(10), rg.bottom + S(31), q + S(55), rg.bottom + S(46));
    const bool bXover = k == 0 || (!bInput && k == 9);
    if (bXover) {
      p.vText(rcCaption, 12, k == 0 ? "HPF" : "LPF", CM);
    } else {
      // Column 0 is the high-pass, so the column number is also the band number shown, while the
      // band's array index is k - 1.
      p.vText(rcCaption, 12, std::to_string(k), LM);
    }
    CBaseControl* pcType;
    CBaseControl* pcFreq;
    // Gain and Q stay null for the high-pass and low-pass columns, which have no such controls,
    // and their captions are then skipped.
    CBaseControl* pcGain = nullptr;
    CBaseControl* pcQ = nullptr;
    if (bInput) {
      // The cast makes the first arm a base pointer, so that both arms of the conditional share
      // one type.
      pcType = k == 0 ? static_cast<CBaseControl*>(m_pcInputHPFTypeButtons[a]) : m_pcInputEQTypeButtons[a][k - 1];
      pcFreq = k == 0 ? m_pcInputHPFFreqTexts[a] : m_pcInputEQFreqTexts[a][k - 1];
      if (k > 0) {
        pcGain = m_pcInputEQGainTexts[a][k - 1];
        pcQ = m_pcInputEQQTexts[a][k - 1];
      }
    } else {
      const ULONG32 j = a - nIn;
      if (k == 0) {
        pcType = m_pcOutputHPFTypeButtons[j];
        pcFreq = m_pcOutputHPFFreqTexts[j];
      } else if (k == 9) {
        pcType = m_pcOutputLPFTypeButtons[j];
        pcFreq = m_pcOutputLPFFreqTexts[j];
      } else {
        pcType = m_pcOutputEQTypeButtons[j][k - 1];
        pcFreq = m_pcOutputEQFreqTexts[j][k - 1];
        pcGain = m_pcOutputEQGainTexts[j][k - 1];
        pcQ = m_pcOutputEQQTexts[j][k - 1];
      }
    }
    const CXPRect& rt = pcType->rcGetRect();
    // The button's rectangle moved up by 15 and widened by 10 on each side; with the text at the
    // top of it, the caption lands above the button.
    p.vText(CXPRect(rt.left - S(10), rt.top - S(15), rt.right + S(10), rt.bottom - S(15)), 10, "Type", CT);
    if (pcGain) p.vText(rcAbove(pcGain, lHeightOf(pcGain)), 10, "Gain", CM);
    if (pcQ) p.vText(rcAbove(pcQ, lHeightOf(pcQ)), 10, "Q", CM);
    p.vText(rcAbove(pcFreq, lHeightOf(pcFreq), S(10)), 10, "Frequency", CM);
  }
}

void CKarvoControlPanel::vBackgroundDEQ(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  SPainter p{pc, rcDirty, m_cFont};
  const LONG32 Wc = m_cClientSize.cx, Hc = m_cClientSize.cy;
  const CXPRect& rg = m_pcDEQGraph->rcGetRect();
  p.vDarkBox(CXPRect(rg.left, rg.bottom + S(6), rg.right, Hc - S(6)));
  // Channels 0 to 3 use the first set of controls and later ones the second. vOnSize puts both
  // sets on the same rectangles.
  const ULONG32 s = m_ulActiveChannel < 4 ? 0 : 1;
  const LONG32 D = (Wc - S(20)) / 2;
  for (ULONG32 b = 0; b < 2; ++b) {
    const LONG32 o = static_cast<LONG32>(b) * D;
    // With D = 400 and S(n) = n the boxes run from 11 to 401 and from 411 to 801, leaving 10 units
    // between the two bands.
    p.vGreyBox(CXPRect(S(11) + o, rg.bottom + S(31), D + S(1) + o, Hc - S(16)));
    p.vText(CXPRect(S(16) + o, rg.bottom + S(36), S(31) + o, rg.bottom + S(51)), 12, std::to_string(b + 1), LM);
    // The label starts 70 units left of its value box. The boxes are 60 wide, so an inset of 50
    // lets the label's area reach 10 units into the box, for the longer words, and 70 ends it 10
    // units before the box.
    auto vLabel = [&](CBaseControl* pcControl, const char* pch, LONG32 lRightInset) {
      const CXPRect& r = pcControl->rcGetRect();
      p.vText(CXPRect(r.left - S(70), r.top, r.right - lRightInset, r.bottom), 10, pch, LM);
    };
    vLabel(m_pcDEQMaxEffectTexts[s][b], "Max Effect", S(50));
    vLabel(m_pcDEQFreqTexts[s][b], "Frequency", S(50));
    vLabel(m_pcDEQThresholdTexts[s][b], "Threshold", S(50));
    vLabel(m_pcDEQQTexts[s][b], "Q", S(70));
    vLabel(m_pcDEQAttackTexts[s][b], "Attack", S(70));
    vLabel(m_pcDEQReleaseTexts[s][b], "Release", S(70));
    vLabel(m_pcDEQRatioTexts[s][b], "Ratio", S(70));
    const CXPRect& rt = m_pcDEQTypeButtons[s][b]->rcGetRect();
    p.vText(CXPRect(rt.left - S(85), rt.top + S(10), rt.right + S(15), rt.bottom - S(5)), 10, "Filter Type", LM);
    const CXPRect& rm = m_pcDEQModeCombos[s][b]->rcGetRect();
    // The combo box's rectangle moved 40 units left, so the text begins there and shares its
    // height.
    p.vText(CXPRect(rm.left - S(40), rm.top, rm.right - S(40), rm.bottom), 10, "Mode", LM);
  }
}

void CKarvoControlPanel::vBackgroundPresets(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  SPainter p{pc, rcDirty, m_cFont};
  p.vPresetsPage(m_cClientSize.cx, m_cClientSize.cy, m_pcPresetList->rcGetRect(), 9);
}

void CKarvoControlPanel::vBackgroundSystem(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  SPainter p{pc, rcDirty, m_cFont};
  CKarvoDevice* d = m_pcDevice;
  // Without a core there is no firmware information, so the page gets a null button and version 0.
  // The last argument is a begin and end pointer pair over the six AES combo boxes that vOnSize
  // places.
  p.vSystemPage(d->strGetDeviceInfoText(), m_pcCore ? m_pcUpgradeFirmwareButton : nullptr,
                m_pcCore ? m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_KARVO).ulVersion : 0,
                !bLocked(KARVO_LOCK_EDIT_AES_CONFIG), d->bHasAESInputs(), d->bHasAESOutputs(), {m_pcAESInputCombos, m_pcAESInputCombos + 6});
}
