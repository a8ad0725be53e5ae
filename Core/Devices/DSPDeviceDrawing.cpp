// What the four-input processor families draw alike outside their panels:
// the meter bar, the system-monitor strip around the bars, and the name and
// status parts of the rack item.
#include <algorithm>
#include <string>
#include <utility>

#include "Core/Devices/Device.h"
#include "Core/XPColour.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

// Draws a unit's level bars, the system-monitor strip and the rack item through a graphics
// context. ulDrawDSPSystemStrip sets the clip, has the bars drawn and then adds scale, name and
// frame; rcDrawDSPStripMeters places one rcDrawDSPMeterBar for each input and output. The strip,
// bar and rack item functions still return their size or area when the context is null, so layout
// code can ask without drawing. The positions of scale, bars and invalid area are worked out
// separately and must be changed together. S takes non-negative lengths.
LONG32 S(LONG32 l) { return static_cast<LONG32>(ulScale(static_cast<ULONG32>(l))); }

const CXPColour g_cNameColour(255, 200, 200, 200);
const CXPColour g_cScaleColour(255, 221, 221, 221);

}  // namespace

// Only the left, top and bottom of rcBar count; the width is S(8), and the returned rectangle is
// the area really covered.
CXPRect CDSPDevice::rcDrawDSPMeterBar(XPGraphicsContextRef pc, const CXPRect& rcBar, bool bPeak, bool bMuted,
                                      float fLevel, float fTop, float fBottom, bool bWholeUnits) {
  const LONG32 x = rcBar.left, t = rcBar.top, b = rcBar.bottom, w = S(8);
  const CXPRect rc(x, t, x + w, b);
  if (!pc) return rc;
  // S(8) is left free at each end for the lamps. With t = 0, b = 100 and S(8) = 8 the bar runs
  // from 8 to 92, so H is 84. The min and max keep H from going negative on a very short bar.
  const double dTop = std::min(t + S(8), b - S(8)), dBottom = std::max(t + S(8), b - S(8));
  const double H = dBottom - dTop;
  double dUnlit = H;
  // A scale without height (top at its bottom) shows nothing lit.
  if (fTop > fBottom) {
    // The unlit part grows with the distance from the top of the scale: level -10 on a scale of 0
    // to -40 with H = 84 leaves 10 / 40 * 84 = 21 dark. Levels outside the scale are caught by the
    // clamp below. Whole units cut the fraction off.
    if (bWholeUnits)
      dUnlit = static_cast<double>(static_cast<LONG32>((fTop - fLevel) / (fTop - fBottom) * static_cast<float>(H)));
    else
      dUnlit = H * (fTop - fLevel) / (fTop - fBottom);
  }
  dUnlit = std::clamp(dUnlit, 0.0, H);
  // A peak lights the full bar, whatever the level says.
  if (bPeak) dUnlit = 0.0;
  if (!bWholeUnits || dUnlit > 0.0) {
    pc->vSetFillColour(0.2, 0.2, 0.2, 1.0);
    pc->vFillRect(x, dTop, w, dUnlit);
  }
  // The gradient spans the whole bar, and only the clip follows the level, so a given height keeps
  // its colour while the level moves.
  if (H - dUnlit > 0.0) {
    pc->vSaveState();
    pc->vClipToRect(x, dTop + dUnlit, w, H - dUnlit);
    const CXPGradient cGradient({CXPContextColour(0.9, 0.0, 0.0, 1.0), CXPContextColour(0.9, 0.9, 0.0, 1.0),
                                 CXPContextColour(0.0, 0.9, 0.0, 1.0)});
    pc->vDrawLinearGradient(cGradient, x, t, x, b, 0);
    pc->vRestoreState();
  }
  // The lower lamp shows that a signal is present: it lights above 60 below the top of the scale,
  // which is further down than the bar itself reaches with a range of 40.
  if (fLevel > fTop - 60.0f) pc->vSetFillColour(0.0, 0.9, 0.0, 1.0);
  else pc->vSetFillColour(0.2, 0.2, 0.2, 1.0);
  pc->vFillRect(x, b - S(4), w, S(4));
  if (bPeak || bMuted) pc->vSetFillColour(1.0, 0.0, 0.0, 1.0);
  else pc->vSetFillColour(0.2, 0.2, 0.2, 1.0);
  pc->vFillRect(x, t, w, S(4));
  return rc;
}

CXPRect rcDrawMeterBarQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcBar, bool bTopLamp, bool bMute, float fLevel,
                                float fTop, float fBottom) {
  return CDSPDevice::rcDrawDSPMeterBar(pc, rcBar, bTopLamp, bMute, fLevel, fTop, fBottom, true);
}

ULONG32 CDSPDevice::ulDrawDSPSystemStrip(XPGraphicsContextRef pc, bool bMetersOnly, const CXPRect& rcStrip) {
  // The bars the unit has: a family may number more channel slots.
  const LONG32 N = static_cast<LONG32>(ulGetNumInputChannels() + ulGetNumOutputChannels());
  // For 8 bars this is (12 + 6) * 8 + 10 = 154 before scaling. With an odd count the half is
  // dropped: 7 bars give 16 * 8 + 10 = 138.
  const LONG32 W = static_cast<LONG32>(ulScale(static_cast<ULONG32>(static_cast<LONG32>(N * 1.5 + 6) * 8 + 10)));
  if (!pc) return static_cast<ULONG32>(W);
  const LONG32 X = rcStrip.left, Y = rcStrip.top, H = S(140);
  pc->vSaveState();
  pc->vClipToRect(CXPRect(X, Y, X + W, Y + H));
  rcDrawSystemMetersOnlyQuartzMac(pc, CXPRect(X, Y, X + W, Y + H));
  if (!bMetersOnly) {
    // The scale of the input bars, 0 to -40 dB.
    const LONG32 MH = std::max<LONG32>(0, S(84));
    pc->vSetStrokeColour(0.8, 0.8, 0.8, 1.0);
    pc->vSetLineWidth(1.0);
    for (LONG32 k = 0; k <= 40; k += 10) {
      const LONG32 y = Y + S(10) + static_cast<LONG32>(k / 40.0 * MH) + S(8);
      // The ticks start at the right edge of the last bar: with 8 bars, unscaled, 24 + 96 = 120,
      // and the last output bar covers 112 to 120.
      const LONG32 x1 = X + S(24) + S(12 * N), x2 = x1 + S(3);
      pc->vStrokeLine(x1, y, x2, y);
      vDrawText(pc, CXPRect(x2 + S(1), y - S(5), x2 + S(10), y + S(3)), "Helvetica", S(7), std::to_string(-k),
                XP_TEXT_LEFT | XP_TEXT_VCENTRE, g_cScaleColour);
    }
    const CXPRect rcName(X + S(20), Y + S(112), X + W - S(32), Y + S(124));
    // A clip of its own stops a long name from running into the frame; the strip's clip is back
    // after the restore.
    pc->vSaveState();
    pc->vClipToRect(rcName);
    vDrawText(pc, rcName, "Helvetica", S(9), m_strName, XP_TEXT_LEFT | XP_TEXT_VCENTRE, g_cScaleColour);
    pc->vRestoreState();
    CXPRect rcFrame(X + S(5), Y + S(5), X + W - S(10), Y + S(130));
    rcFrame.vNormalise();
    vStrokeRoundedRectColour(pc, rcFrame, S(6), S(4), m_bConnected ? CXPColour(255, 0, 160, 0) : CXPColour(255, 160, 0, 0));
    vStrokeRoundedRectColour(pc, CXPRect(rcFrame.left - S(4), rcFrame.top - S(4), rcFrame.right + S(4), rcFrame.bottom + S(4)),
                             S(10), S(1), g_cScaleColour);
  }
  pc->vRestoreState();
  return static_cast<ULONG32>(W);
}

CXPRect CDSPDevice::rcDrawDSPStripMeters(XPGraphicsContextRef pc, const CXPRect& rcStrip, bool bWholeUnits) {
  const ULONG32 nIn = ulGetNumInputChannels();
  const ULONG32 nOut = ulGetNumOutputChannels();
  const LONG32 L = rcStrip.left, T = rcStrip.top, u = S(8), lStep = static_cast<LONG32>(1.5 * u);
  const LONG32 lBottom = T + S(10) + std::max<LONG32>(0, rcStrip.lGetHeight() - S(40));
  const bool bConnected = m_bConnected;
  CXPRect rcUnion;
  bool bFirst = true;
  auto vJoin = [&](const CXPRect& rc) {
    // The first bar is taken as it is, because joining it to the default rectangle could stretch
    // the union beyond the bars.
    if (bFirst) rcUnion = rc;
    else
      rcUnion = CXPRect(std::min(rcUnion.left, rc.left), std::min(rcUnion.top, rc.top), std::max(rcUnion.right, rc.right),
                        std::max(rcUnion.bottom, rc.bottom));
    bFirst = false;
  };
  for (ULONG32 i = 0; i < nIn; ++i) {
    const SDSPStripChannel s = sReadStripChannel(i);
    // Offline or muted inputs are set to -60. That is below the scale, and not above the lower
    // lamp's threshold, so both the bar and that lamp stay dark.
    float fLevel = bConnected ? s.fLevel : -60.0f;
    if (s.bMuted) fLevel = -60.0f;
    const LONG32 x = L + u + static_cast<LONG32>(i + 1) * lStep;
    vJoin(rcDrawDSPMeterBar(pc, CXPRect(x, T + S(10), x + u, lBottom), fLevel >= -1.0f, s.bMuted, fLevel, 0.0f, -40.0f,
                            bWholeUnits));
  }
  for (ULONG32 o = 0; o < nOut; ++o) {
    // Output channels follow the inputs in the strip's numbering, and one extra bar width
    // separates the two groups on screen.
    const SDSPStripChannel s = sReadStripChannel(nIn + o);
    const float C = s.fCeiling;
    const LONG32 x = L + 2 * u + static_cast<LONG32>(nIn + o + 1) * lStep;
    // An output's scale hangs from its own ceiling: a ceiling of -6 gives -6 to -46, with the
    // level capped at -6. Its peak comes from the limiter meter instead of from the level.
    vJoin(rcDrawDSPMeterBar(pc, CXPRect(x, T + S(10), x + u, lBottom), bConnected && s.lLimiterMeter < -50, s.bMuted,
                            std::min(s.fLevel, C), C, C - 40.0f, bWholeUnits));
  }
  return rcUnion;
}

CXPRect CDSPDevice::rcDSPStripMetersRect(const CXPRect& rcStrip) {
  const LONG32 N = static_cast<LONG32>(ulGetNumInputChannels() + ulGetNumOutputChannels());
  const LONG32 L = rcStrip.left, T = rcStrip.top, h = rcStrip.bottom - rcStrip.top;
  // This has to cover what rcDrawDSPStripMeters draws. Unscaled with 8 bars it spans 20 to 120:
  // the first input starts at 8 + 12 and the last output ends at 112 + 8.
  CXPRect rc(L + S(20), T + S(10), L + S(12) * N + S(24), T + S(10) + std::max<LONG32>(0, h - S(40)));
  rc.vNormalise();
  return rc;
}

ULONG32 CDevice::ulDrawDSPRackItem(XPGraphicsContextRef pc, const CXPRect& rcItem, const SDSPRackLook& s,
                                      CXPImage* pcLogo, const std::string& strModel, CXPImage* pcWarning) {
  constexpr ULONG32 ulHeight = 40;
  if (!pc) return ulHeight;
  const LONG32 L = rcItem.left, T = rcItem.top, R = rcItem.right, B = rcItem.bottom, h = B - T, m = S(5);

  // Background and frame.
  if (s.bBackground) {
    pc->vSaveState();
    pc->vClipToRect(CXPRect(L, T, s.bNarrowClip ? R - 1 : R, B));
    const CXPContextColour c0(s.adOuter[0], s.adOuter[1], s.adOuter[2], 1.0);
    const CXPContextColour c1(s.adMiddle[0], s.adMiddle[1], s.adMiddle[2], 1.0);
    pc->vDrawLinearGradient(CXPGradient({c0, c1, c0}), L, T, L, B, 0);
    pc->vRestoreState();
    pc->vSetStrokeColour(0.8, 0.8, 0.8, 1.0);
    pc->vSetLineWidth(1.0);
    // The half-unit offset centres the one-wide line on a pixel row instead of across two.
    pc->vStrokeRect(L + 0.5, T + 0.5, (R - L) - 0.5, h - 0.5);
  }

  // Logo; a picture that failed to load (size 0) is not drawn.
  const LONG32 w = pcLogo ? pcLogo->GetWidth() : 0, v = pcLogo ? pcLogo->GetHeight() : 0;
  CXPRect rcLogo;
  switch (s.eLogo) {
    case ERackLogo::HALF_HEIGHT: {
      // For an item 40 high and a picture of 80 by 40 the scale is 40 / 80 = 0.5: the logo is 20
      // high and starts 10 below the top, so it sits in the middle.
      const double dScale = v > 0 ? static_cast<double>(h) / (2.0 * v) : 0.0;
      // The right edge does not add the margin: the logo is m narrower.
      rcLogo = CXPRect(L + m, T + h / 4, L + static_cast<LONG32>(w * dScale), T + h / 4 + static_cast<LONG32>(v * dScale));
      break;
    }
    case ERackLogo::HALF_IMAGE: rcLogo = CXPRect(L + m, T + S(8), L + m + S(w / 2), T + S(8) + S(v / 2)); break;
    case ERackLogo::CORNER: rcLogo = CXPRect(L + m, T + m, L + m + S(w), T + m + S(v)); break;
    case ERackLogo::IMAGE: rcLogo = CXPRect(L + m, T + S(8), L + m + S(w), T + S(8) + S(v)); break;
    case ERackLogo::NATURAL: {
      // A picture taller than the front leaves (8 above and below) is
      // shrunk to that height in its proportions.
      const LONG32 lRoom = std::max<LONG32>(0, h - 2 * S(8));
      // With an item height of 40 and S(8) = 8 the room is 24: a picture of 100 by 48 becomes 50
      // by 24, while a lower one keeps its size. The test on v avoids a division by zero when
      // there is no picture.
      const LONG32 lH = std::min(v, lRoom), lW = v > 0 ? static_cast<LONG32>(static_cast<double>(w) * lH / v) : 0;
      rcLogo = CXPRect(L + m, T + S(8), L + m + lW, T + S(8) + lH);
      break;
    }
  }
  // Without a picture, HALF_HEIGHT yields a right edge to the left of L + m. The edges are put in
  // order here because the texts below are placed from rcLogo.right.
  rcLogo.vNormalise();
  // Both sizes are 0 when pcLogo is null, so this test covers the null case as well.
  if (w > 0 && v > 0) pcLogo->vDraw(pc, rcLogo);

  // Name and model text.
  if (s.eLogo == ERackLogo::CORNER) {
    vDrawText(pc, CXPRect(L + S(2), T + S(v), R - m, B), "Helvetica", S(12), m_strName, XP_TEXT_LEFT | XP_TEXT_VCENTRE,
              g_cNameColour);
    vDrawText(pc, CXPRect(rcLogo.right, T + m, R, rcLogo.bottom), "Helvetica", S(10), strModel,
              XP_TEXT_LEFT | XP_TEXT_TOP, s.cModel);
  } else {
    // The name gets the upper half of the item; vDrawRackNames puts the model text beneath it.
    CXPRect rcName(rcLogo.right + m, T, R - m, T + h / 2);
    if (rcName.right < rcName.left) std::swap(rcName.left, rcName.right);
    if (rcName.bottom - rcName.top < -1) std::swap(rcName.top, rcName.bottom);
    vDrawRackNames(pc, rcName, strModel, s.cModel);
  }

  // Status lamp and the update sign.
  vDrawRackStatus(pc, rcItem, pcWarning);
  return ulHeight;
}

// The name sits at the bottom of rcName and the model at the top of an equally high box S(2)
// below, so the two lines stay together at any height.
void CDevice::vDrawRackNames(XPGraphicsContextRef pc, const CXPRect& rcName, const std::string& strModel,
                                const CXPColour& cModelColour) {
  vDrawText(pc, rcName, "Helvetica", S(12), m_strName, XP_TEXT_LEFT | XP_TEXT_BOTTOM, g_cNameColour);
  const CXPRect rcModel(rcName.left + S(1), rcName.bottom + S(2), rcName.right + S(1),
                        rcName.bottom + S(2) + rcName.lGetHeight());
  vDrawText(pc, rcModel, "Helvetica", S(10), strModel, XP_TEXT_LEFT | XP_TEXT_TOP, cModelColour);
}

void CDevice::vDrawRackStatus(XPGraphicsContextRef pc, const CXPRect& rcItem, CXPImage* pcWarning) {
  const LONG32 R = rcItem.right, B = rcItem.bottom, t = S(10);
  const bool bConnected = m_bConnected;
  // The update sign needs a live connection, so an offline unit shows the plain offline lamp.
  const bool bUpdate = bConnected && bFirmwareUpdateAvailable();
  const CXPRect rcLamp(R - 2 * t, B - static_cast<LONG32>(1.5 * t), R - t, B - static_cast<LONG32>(0.5 * t));
  vDrawStatusLEDQuartzMac(pc, !bConnected ? 0 : bUpdate ? 2 : 1, rcLamp);
  if (bUpdate && pcWarning) {
    const LONG32 iw = pcWarning->GetWidth();
    // The sign is placed by the picture's width alone, which also sets its top edge, so it suits a
    // square picture. It ends S(2) to the left of the lamp.
    CXPRect rc(rcLamp.left - S(2) - iw, B - iw, rcLamp.left - S(2), B - S(1));
    rc.vNormalise();
    pcWarning->vDraw(pc, rc);
  }
}
