// Painting of the Scarn control panel's background layer: the alternate
// colour, the global-mute frame, the header's boxes, the firmware notice,
// the model text and the boxes and captions of the view shown. The visible
// controls draw on top (CDevicePanelBase); an exact repaint of a meter or a
// graph of the view shown leaves the layer alone.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/CompGraphControl.h"
#include "Core/Controls/DEQControl.h"
#include "Core/Controls/EQButtonControl.h"
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/KnobControl.h"
#include "Core/Controls/MeterControl.h"
#include "Core/Controls/PEQControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/ScarnPresetControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/ScarnControlPanel.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"
#include "Core/XPPoint.h"

namespace {

using PanelLayout::S;

constexpr ULONG32 LT = XP_TEXT_LEFT | XP_TEXT_TOP, CM = XP_TEXT_HCENTRE | XP_TEXT_VCENTRE,
                  LM = XP_TEXT_LEFT | XP_TEXT_VCENTRE, RM = XP_TEXT_RIGHT | XP_TEXT_VCENTRE;

CXPRect rcNorm(LONG32 l, LONG32 t, LONG32 r, LONG32 b) {
  CXPRect rc(l, t, r, b);
  rc.vNormalise();
  return rc;
}
CXPRect rcMoved(const CXPRect& r, LONG32 dx, LONG32 dy) { return rcNorm(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy); }
// A group box's title: 5 in from its left and top, 15 high, ending 20
// short of its right.
CXPRect rcTitle(const CXPRect& rcBox) {
  return rcNorm(rcBox.left + S(5), rcBox.top + S(5), rcBox.right - S(20), rcBox.top + S(20));
}
// The box round a row of buttons, from the first's to the last's, 15 below
// them for the caption.
CXPRect rcAround(CBaseControl* pcFirst, CBaseControl* pcLast) {
  const CXPRect& rf = pcFirst->rcGetRect();
  return rcNorm(rf.left - S(2), rf.top - S(2), pcLast->rcGetRect().right + S(2), rf.bottom + S(15));
}

}  // namespace

std::vector<std::string> CScarnControlPanel::vecInfoLines(const std::string& strInfo) {
  // A last line without its line feed is not drawn.
  return vecTextLines(strInfo, false);
}

bool CScarnControlPanel::bSkipsBackground(const CXPRect& rcDirty) {
  const ULONG32 NI = m_pcDevice->ulGetNumInputChannels(), N = m_pcDevice->ulGetNumChannels();
  switch (m_ulActivePage.load()) {
    case SCARN_VIEW_EQ: return rcDirty == m_pcPEQGraph[0]->rcGetRect();
    case SCARN_VIEW_DEQ: return rcDirty == m_pcDEQGraph->rcGetRect() || rcDirty == m_pcDEQGraph->rcGetValueRect();
    case SCARN_VIEW_MIXER:
      for (ULONG32 c = 0; c < N; ++c) {
        if (rcDirty == m_pcLevelMeter[c]->rcGetRect()) return true;
        if (c >= NI && rcDirty == m_pcLimiterMeter[c - NI]->rcGetRect()) return true;
      }
      return false;
    default: return false;
  }
}

std::string CScarnControlPanel::strBackgroundKey() {
  CScarnDevice* d = m_pcDevice;
  const ULONG32 ulView = m_ulActivePage.load();
  std::string str = strCommonBackgroundKey(ulView, m_ulLayoutCount, 0, 0, d->bIsConnected() && d->bFirmwareUpdateAvailable(),
                                           m_pcUpgradeFirmwareButton->bIsVisible());
  str += " " + std::to_string(m_ulActiveChannel.load());
  if (ulView == SCARN_VIEW_MIXER) {
    str += " " + std::to_string(m_pcCore ? m_pcCore->cGetFirmwareInfo(ulScarnFirmwareSlot(d->ulGetDeviceType())).ulVersion : 0);
    str += "\n" + d->strGetDeviceInformation();
  }
  return str;
}

void CScarnControlPanel::vPaintBackground(CXPGraphicsContext* pc, const CXPRect& rcDirty) {
  CScarnDevice* d = m_pcDevice;
  const LONG32 W = m_cClientSize.cx, H = m_cClientSize.cy;
  const ULONG32 NI = d->ulGetNumInputChannels(), N = d->ulGetNumChannels();
  const ULONG32 ulView = m_ulActivePage.load();
  SPanelPainter p{pc, rcDirty, m_cFont};

  // The alternate colour, the global-mute frame, the name's box and, for a
  // connected unit with newer firmware on disk, the notice in it.
  p.vHeader(ulGetPanelAltColour(), m_pcCore && m_pcCore->bGetGlobalMute(), W, H, m_pcDeviceNameText->rcGetRect(),
            SPanelPainter::cWhite(), pcGetSharedImage("WarningIcon"), d->bIsConnected() && d->bFirmwareUpdateAvailable(),
            false);

  // The model text under the logo: the maker's own blue, Sendra's white.
  if (d->bIsOrvaneDevice() || d->bIsSendraDevice()) {
    const CXPRect& rl = m_pcLogoControl->rcGetRect();
    p.vText(rcNorm(rl.left, rl.bottom, rl.right, rl.bottom + S(10)), 10, pchModelCaption(d->ulGetDeviceType()), LT,
            d->bIsOrvaneDevice() ? CXPColour(255, 0, 156, 190) : SPanelPainter::cWhite());
  }

  // The view buttons' box spans "Mixer" and "EQ" whether "DEQ" shows or not.
  p.vCaptionedBox(rcAround(m_pcMixerViewButton, m_pcEQViewButton), "View");
  if (ulView == SCARN_VIEW_EQ || ulView == SCARN_VIEW_DEQ) {
    p.vCaptionedBox(rcAround(m_pcChannelButton[0], m_pcChannelButton[NI - 1]), "Inputs");
    p.vCaptionedBox(rcAround(m_pcChannelButton[NI], m_pcChannelButton[N - 1]), "Outputs");
  }

  switch (ulView) {
    case SCARN_VIEW_MIXER: vBackgroundMixer(p); break;
    case SCARN_VIEW_EQ: vBackgroundEQ(p); break;
    case SCARN_VIEW_DEQ: vBackgroundDEQ(p); break;
    default: break;
  }
}

void CScarnControlPanel::vBackgroundMixer(const SPanelPainter& p) {
  CScarnDevice* d = m_pcDevice;
  const LONG32 W = m_cClientSize.cx, H = m_cClientSize.cy;
  const ULONG32 NI = d->ulGetNumInputChannels(), N = d->ulGetNumChannels();
  const LONG32 C = lStripWidth(W, N);
  const LONG32 X = S(22) + static_cast<LONG32>(N) * C;  // the system column's left

  // Presets: the box, its title and the recall options' headings over the
  // list's last four columns, rotated to read upwards.
  {
    const CXPRect rcBox = rcNorm(X, S(296), W - S(6), H - S(6));
    p.vDarkBox(rcBox);
    p.vText(rcTitle(rcBox), 12, "Presets", LT);
    const CXPRect& rl = m_pcPresetList->rcGetRect();
    const char* apch[] = {"Mute On Recall", "Recall Inputs", "Recall Matrix", "Recall Outputs"};
    const LONG32 alInset[] = {47, 33, 19, 5};
    // Each heading rises from its point; tested as a column 12 to either
    // side of it, from the box's top down to the point.
    for (int k = 0; k < 4; ++k) {
      const CXPPoint pt(rl.right - S(alInset[k]), rl.top - S(2));
      if (!bRectsMeet(rcNorm(pt.x - S(12), rcBox.top, pt.x + S(12), pt.y), p.rcDirty)) continue;
      m_cFont.vSetFont(m_cFont.strGetFace(), m_cFont.cGetColour(), 9.0f);
      vDrawRotatedText(p.pc, pt, m_cFont.strGetFace(), S(9), apch[k], 0, SPanelPainter::cWhite(), 270);
    }
  }

  // System information: the device's text, one line per line feed.
  {
    const CXPRect rcBox = rcNorm(X, S(80), W - S(6), S(180));
    p.vDarkBox(rcBox);
    const CXPRect rcTitleRect = rcTitle(rcBox);
    p.vText(rcTitleRect, 12, "System Info", LT);
    const std::vector<std::string> vecLines = vecInfoLines(d->strGetDeviceInformation());
    for (size_t n = 0; n < vecLines.size(); ++n)
      p.vText(rcMoved(rcTitleRect, 0, S(30) + S(15) * static_cast<LONG32>(n)), 10, vecLines[n], LT);
  }

  // The file buttons' box and captions.
  p.vDarkBox(rcNorm(X, S(188), W - S(6), S(288)));
  for (const auto& s : {std::make_pair(static_cast<CBaseControl*>(m_pcSavePresetButton), "Current Settings"),
                        std::make_pair(static_cast<CBaseControl*>(m_pcSaveLibraryButton), "Preset Library")}) {
    const CXPRect& rb = s.first->rcGetRect();
    p.vText(rcNorm(rb.left - S(120), rb.top, rb.left - S(5), rb.bottom), 10, s.second, LM);
  }

  // The newest firmware's version under a shown upgrade button, in yellow.
  if (m_pcUpgradeFirmwareButton->bIsVisible()) {
    const CXPRect& rb = m_pcUpgradeFirmwareButton->rcGetRect();
    const ULONG32 ulVersion = m_pcCore ? m_pcCore->cGetFirmwareInfo(ulScarnFirmwareSlot(d->ulGetDeviceType())).ulVersion : 0;
    p.vText(rcMoved(rb, 0, rb.lGetHeight()), 10, strFirmwareAvailableText(ulVersion), LT, CXPColour(255, 255, 255, 0));
  }

  // The input strips: the strip, the compressor's section and the captions.
  for (ULONG32 i = 0; i < NI; ++i) {
    const LONG32 x0 = S(6) + static_cast<LONG32>(i) * C;
    auto rcRow = [&](LONG32 lTop) { return rcNorm(x0 + S(3), S(lTop), x0 + C - S(3), S(lTop) + S(10)); };
    p.vDarkBox(rcNorm(x0 + S(3), S(80), x0 + C - S(3), H - S(6)));
    p.vGreyBox(rcNorm(x0 + S(6), S(90), x0 + C - S(6), S(360)));
    p.vText(rcNorm(x0 + S(3), S(81), x0 + C - S(3), S(91)), 9, std::string(1, static_cast<char>('A' + i)), CM);
    const char* apch[] = {"Compressor", "Threshold", "Attack", "Release", "Ratio", "Knee", "EQ", "Delay"};
    const LONG32 alTop[] = {98, 178, 213, 248, 283, 318, 360, 423};
    for (int k = 0; k < 8; ++k) p.vText(rcRow(alTop[k]), 8, apch[k], CM);
  }

  // The output strips: the strip, the limiter's and the crosspoints'
  // sections (type 208's drawn 15 lower) and the captions.
  const LONG32 lCrossShift = d->ulGetDeviceType() == 208 ? S(15) : 0;
  for (ULONG32 c = NI; c < N; ++c) {
    const ULONG32 o = c - NI;
    const LONG32 x0 = S(14) + static_cast<LONG32>(c) * C;
    auto rcRow = [&](LONG32 lTop) { return rcNorm(x0 + S(3), lTop, x0 + C - S(3), lTop + S(10)); };
    p.vBox(rcNorm(x0 + S(3), S(30), x0 + C - S(3), H - S(6)), 5, 0.8f, 0.8f, 0.8f, 0.5f);
    p.vText(rcNorm(x0 + S(3), S(31), x0 + C - S(3), S(41)), 9, std::to_string(o + 1), CM);
    p.vBox(rcNorm(x0 + S(6), S(40), x0 + C - S(6), S(215)), 3, 0.1f, 0.1f, 0.1f, 0.3f);
    p.vText(rcRow(S(43)), 8, "Limiter", CM);
    // Each limiter caption in the 10 rows right above its value box: the
    // boxes follow the "Auto" picture's height (a 20-high picture puts
    // them at 78, 105, 132, 159 and 186).
    const std::pair<CBaseControl*, const char*> as[] = {{m_pcLimiterThresholdText[o], "Threshold"},
                                                        {m_pcLimiterAttackText[o], "Attack"},
                                                        {m_pcLimiterReleaseText[o], "Release"},
                                                        {m_pcLimiterClipText[o], "Clip Threshold"},
                                                        {m_pcLimiterClipReleaseText[o], "Clip Release"}};
    for (const auto& s : as)
      if (s.first) p.vText(rcRow(s.first->rcGetRect().top - S(10)), 8, s.second, CM);
    p.vBox(rcNorm(x0 + S(6), S(221) + lCrossShift, x0 + C - S(6), S(223) + S(70) * static_cast<LONG32>(NI) + lCrossShift),
           3, 0.1f, 0.1f, 0.1f, 0.3f);
    for (ULONG32 u = 0; u < NI; ++u) {
      const LONG32 t = S(223) + S(66) * static_cast<LONG32>(u);
      p.vText(rcNorm(x0 + S(5), t, x0 + S(14), t + S(12)), 8, std::string(1, static_cast<char>('A' + u)), CM);
    }
    const LONG32 lEQTop = m_pcEQButton[c]->rcGetRect().top;
    p.vText(rcRow(lEQTop - S(10)), 8, "EQ", CM);
    p.vText(rcRow(lEQTop - S(10) + S(63)), 8, "Delay", CM);
  }
}

void CScarnControlPanel::vBackgroundEQ(const SPanelPainter& p) {
  const LONG32 W = m_cClientSize.cx, H = m_cClientSize.cy;
  const ULONG32 NI = m_pcDevice->ulGetNumInputChannels();
  const bool bInput = m_ulActiveChannel.load() < NI;
  const bool bBW = m_pcCore && m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth;
  const CXPRect& rg = m_pcPEQGraph[0]->rcGetRect();
  const CXPRect rcDark = rcNorm(rg.left, rg.bottom + S(6), rg.right, H - S(6));
  p.vDarkBox(rcDark);
  const LONG32 n = bInput ? 7 : 10;
  const LONG32 Q = (W - S(20)) / n;
  // Every channel's controls share their places: channel 0's or the first
  // output's stand for all.
  const ULONG32 o = 0;
  for (LONG32 k = 0; k < n; ++k) {
    const CXPRect rcBox = rcNorm(S(6) + k * Q + S(5), rcDark.top + S(10), S(6) + (k + 1) * Q - S(5), rcDark.bottom - S(10));
    p.vGreyBox(rcBox);
    const CXPRect rcHead = rcNorm(rcBox.left + S(5), rcBox.top + S(5), rcBox.right - S(5), rcBox.top + S(20));
    const bool bHPF = k == 0, bLPF = !bInput && k == n - 1;
    if (bHPF || bLPF) p.vText(rcHead, 12, bHPF ? "HPF" : "LPF", CM);
    else p.vText(rcHead, 12, std::to_string(k), LM);
    SPanelPainter::SEQColumn c{};
    if (bInput) {
      c = bHPF ? SPanelPainter::SEQColumn{m_pcInputHPFTypeButton[0], m_pcInputHPFFreqText[0], nullptr, nullptr}
               : SPanelPainter::SEQColumn{m_pcInputPEQTypeButton[0][k - 1], m_pcInputPEQFreqText[0][k - 1],
                                          m_pcInputPEQGainText[0][k - 1], m_pcInputPEQQText[0][k - 1]};
    } else if (bHPF || bLPF) {
      c = bHPF ? SPanelPainter::SEQColumn{m_pcOutputHPFTypeButton[o], m_pcOutputHPFFreqText[o], nullptr, nullptr}
               : SPanelPainter::SEQColumn{m_pcOutputLPFTypeButton[o], m_pcOutputLPFFreqText[o], nullptr, nullptr};
    } else {
      c = SPanelPainter::SEQColumn{m_pcOutputPEQTypeButton[o][k - 1], m_pcOutputPEQFreqText[o][k - 1],
                                   m_pcOutputPEQGainText[o][k - 1], m_pcOutputPEQQText[o][k - 1]};
    }
    p.vEQColumnCaptions(c, bBW, false);
  }
}

void CScarnControlPanel::vBackgroundDEQ(const SPanelPainter& p) {
  const LONG32 W = m_cClientSize.cx, H = m_cClientSize.cy;
  const ULONG32 s = m_ulActiveChannel.load() < m_pcDevice->ulGetNumInputChannels() ? 0 : 1;
  const bool bBW = m_pcCore && m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth;
  const CXPRect& rg = m_pcDEQGraph->rcGetRect();
  const CXPRect rcDark = rcNorm(rg.left, rg.bottom + S(6), rg.right, H - S(6));
  p.vDarkBox(rcDark);
  const LONG32 B = (W - S(20)) / 2;
  // A caption in the control's rectangle, its right edge lWiden further
  // right, moved lLeft to the left.
  auto vLeftOf = [&](CBaseControl* pc, const char* pch, LONG32 lWiden, LONG32 lLeft) {
    const CXPRect& r = pc->rcGetRect();
    p.vText(rcNorm(r.left - lLeft, r.top, r.right + lWiden - lLeft, r.bottom), 10, pch, CM);
  };
  for (LONG32 k = 0; k < 2; ++k) {
    const CXPRect rcBox = rcNorm(S(6) + k * B + S(5), rcDark.top + S(25), S(6) + (k + 1) * B - S(5), rcDark.bottom - S(10));
    p.vGreyBox(rcBox);
    p.vText(rcNorm(rcBox.left + S(5), rcBox.top + S(5), rcBox.left + S(20), rcBox.top + S(20)), 12, std::to_string(k + 1),
            CM);
    vLeftOf(m_pcDEQRangeText[s][k], "Max Effect", S(20), S(70));
    vLeftOf(m_pcDEQQText[s][k], bBW ? "BW" : "Q", 0, S(70));
    vLeftOf(m_pcDEQFreqText[s][k], "Frequency", S(20), S(70));
    vLeftOf(m_pcDEQThresholdText[s][k], "Threshold", 0, S(70));
    vLeftOf(m_pcDEQAttackText[s][k], "Attack", 0, S(70));
    vLeftOf(m_pcDEQReleaseText[s][k], "Release", 0, S(70));
    vLeftOf(m_pcDEQRatioText[s][k], "Ratio", 0, S(70));
    // Centred, "Filter Type" and "Mode" would run into their controls:
    // each ends 5 short of its control instead, in its rectangle.
    auto vEndsLeftOf = [&](CBaseControl* pc, const CXPRect& rc, const char* pch) {
      p.vText(rcNorm(rc.left, rc.top, std::min(rc.right, pc->rcGetRect().left - S(5)), rc.bottom), 10, pch, RM);
    };
    {
      const CXPRect& rt = m_pcDEQTypeButton[s][k]->rcGetRect();
      vEndsLeftOf(m_pcDEQTypeButton[s][k],
                  CXPRect(rt.left - S(85), rt.top + S(10), rt.right + S(100) - S(85), rt.bottom - S(5)), "Filter Type");
    }
    {
      const CXPRect& rm = m_pcDEQModeCombo[s][k]->rcGetRect();
      vEndsLeftOf(m_pcDEQModeCombo[s][k], rcMoved(rm, -S(40), 0), "Mode");
    }
  }
}

const char* CScarnControlPanel::pchModelCaption(ULONG32 ulType) {
  // The model under the maker's own logo and Sendra's; nothing for the others.
  switch (ulType) {
    case 208: return "2.2 Compact";
    case 219: return "2.2 Install";
    case 223: return "2.4 Fixed";
    case 234: return "SC 2.4";
    default: return "";
  }
}
