// A Karvo device drawn outside its panel: its front panel in the rack and
// its strip of meter bars in the system monitor.
#include <algorithm>
#include <string>

#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

LONG32 S(LONG32 l) { return static_cast<LONG32>(ulScale(static_cast<ULONG32>(l))); }

const CXPColour g_cNameColour(255, 200, 200, 200);
const CXPColour g_cScaleColour(255, 221, 221, 221);

// The logo image of a device's brand group (the same pictures the panel uses).
const char* pchLogoName(CKarvoDevice* d) {
  if (d->bIsTrelisDevice()) return "KarvoLogoTrelis";
  if (d->bIsMarvikDevice()) return "KarvoLogoMarvik";
  if (d->bIsFerrowDevice()) return "KarvoLogoFerrow";
  if (d->bIsWendelDevice()) return "KarvoLogoWendel";
  if (d->bIsVardelDevice()) return "KarvoLogoVardel";
  if (d->bIsSendraDevice()) return "KarvoLogoSendra";
  if (d->ulGetDeviceType() == 216) return "KarvoLogo216";
  if (d->ulGetDeviceType() == 224) return "KarvoLogo224";
  return "KarvoLogo";
}

}  // namespace

// The short model name shown on the front panel; defined with the panel.
const char* pchKarvoModelName(ULONG32 ulDeviceType);

ULONG32 CKarvoDevice::ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pc, CXPRect* prcStrip) {
  const ULONG32 ulHeight = ulScale(40);
  if (!pc || !prcStrip) return ulHeight;
  const CXPRect rc = *prcStrip;
  const LONG32 L = rc.left, T = rc.top, R = rc.right, B = rc.bottom, h = B - T;
  if (!m_piLogoImage) m_piLogoImage = new CXPImage(pchLogoName(this));
  pc->vSaveState();
  pc->vClipToRect(rc);
  // 1. Background gradient of the brand group, outline.
  double a0[3] = {0.2, 0.2, 0.2}, a1[3] = {0.27, 0.27, 0.27};
  const ULONG32 t = m_ulDeviceType;
  auto vSetStops = [&](double r0, double g0, double b0, double r1, double g1, double b1) {
    a0[0] = r0, a0[1] = g0, a0[2] = b0, a1[0] = r1, a1[1] = g1, a1[2] = b1;
  };
  if (bIsTrelisDevice()) vSetStops(0.39, 0.08, 0.24, 0.51, 0.11, 0.31);
  else if (bIsMarvikDevice()) vSetStops(0.39, 0, 0.39, 0.51, 0, 0.51);
  else if (bIsFerrowDevice() || bIsWendelDevice() || bIsSendraDevice() || bIsVardelDevice() || t == 209 || t == 216 ||
           t == 224)
    vSetStops(0.08, 0.08, 0.08, 0.16, 0.16, 0.16);
  const CXPContextColour c0(a0[0], a0[1], a0[2], 1.0), c1(a1[0], a1[1], a1[2], 1.0);
  pc->vDrawLinearGradient(CXPGradient({c0, c1, c0}), L, T, L, B, 0);
  pc->vSetStrokeColour(0.8, 0.8, 0.8, 1.0);
  pc->vSetLineWidth(1.0);
  pc->vStrokeRect(L + 0.5, T + 0.5, R - L - 1.0, B - T - 1.0);

  // 2. Logo; a missing picture (size 0) gets an empty rectangle.
  const LONG32 w = m_piLogoImage->GetWidth(), v = m_piLogoImage->GetHeight();
  CXPRect rcLogo;
  if (bIsTrelisDevice()) {
    const double s = v > 0 ? static_cast<double>(h) / (2.0 * v) : 0.0;
    rcLogo = CXPRect(L + S(5), T + h / 4, L + static_cast<LONG32>(w * s), T + h / 4 + static_cast<LONG32>(v * s));
  } else if (bIsMarvikDevice()) {
    rcLogo = CXPRect(L + S(5), T + S(5), L + S(5) + w, T + S(5) + v);
  } else if (bIsSendraDevice()) {
    rcLogo = CXPRect(L + S(5), T + S(8), L + S(5) + w / 2, T + S(8) + v / 2);
  } else if (t == 224) {
    rcLogo = CXPRect(L + S(5), T + S(11), L + S(5) + w, T + S(11) + v);
  } else {
    rcLogo = CXPRect(L + S(5), T + S(8), L + S(5) + w, T + S(8) + v);
  }
  if (w > 0 && v > 0) m_piLogoImage->vDraw(pc, rcLogo);

  // 3, 4. Name and model name.
  const std::string strModel = pchKarvoModelName(t);
  if (bIsMarvikDevice()) {
    vDrawText(pc, CXPRect(L + S(2), T + v, R - S(5), B), "Helvetica", S(12), m_strName, XP_TEXT_LEFT | XP_TEXT_VCENTRE,
              g_cNameColour);
    vDrawText(pc, CXPRect(L + S(5) + w, T + S(5), R, T + S(5) + v), "Helvetica", S(10), strModel,
              XP_TEXT_LEFT | XP_TEXT_TOP, g_cNameColour);
  } else {
    const CXPRect rcName(rcLogo.right + S(5), T, R - S(5), T + h / 2);
    vDrawText(pc, rcName, "Helvetica", S(12), m_strName, XP_TEXT_LEFT | XP_TEXT_BOTTOM, g_cNameColour);
    const CXPRect rcModel(rcName.left + S(1), rcName.bottom + S(2), rcName.right + S(1),
                          rcName.bottom + S(2) + rcName.lGetHeight());
    vDrawText(pc, rcModel, "Helvetica", S(10), strModel, XP_TEXT_LEFT | XP_TEXT_TOP, g_cNameColour);
  }

  // 5. Status lamp, and the warning icon beside a yellow one.
  const bool bConnected = m_bConnected;
  const bool bUpdate = bConnected && bFirmwareUpdateAvailable();
  vDrawStatusLEDQuartzMac(pc, !bConnected ? 0 : bUpdate ? 2 : 1, CXPRect(R - S(20), B - S(15), R - S(10), B - S(5)));
  if (bUpdate) {
    if (!s_piWarningIcon) s_piWarningIcon = new CXPImage("WarningIcon");
    const LONG32 iw = s_piWarningIcon->GetWidth();
    s_piWarningIcon->vDraw(pc, CXPRect(R - S(22) - iw, B - iw, R - S(22), B - S(1)));
  }
  pc->vRestoreState();
  return ulHeight;
}

ULONG32 CKarvoDevice::ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pc, bool bMetersOnly, const CXPRect& rcStrip) {
  const LONG32 N = static_cast<LONG32>(ulGetNumChannels());
  const LONG32 W = static_cast<LONG32>(ulScale(static_cast<ULONG32>(static_cast<LONG32>(N * 1.5 + 6) * 8 + 10)));
  if (!pc) return static_cast<ULONG32>(W);
  const LONG32 X = rcStrip.left, Y = rcStrip.top, H = S(140);
  pc->vSaveState();
  pc->vClipToRect(CXPRect(X, Y, X + W, Y + H));
  rcDrawSystemMetersOnlyQuartzMac(pc, CXPRect(X, Y, X + W, Y + H));
  if (!bMetersOnly) {
    pc->vSetStrokeColour(0.8, 0.8, 0.8, 1.0);
    pc->vSetLineWidth(1.0);
    for (LONG32 k = 0; k <= 40; k += 10) {
      const LONG32 y = Y + S(18) + S(static_cast<LONG32>(k / 40.0 * 84));
      pc->vStrokeLine(X + S(24) + S(12) * N, y, X + S(27) + S(12) * N, y);
      vDrawText(pc, CXPRect(X + S(12) * N + S(28), y - S(5), X + S(12) * N + S(37), y + S(3)), "Helvetica", S(7),
                std::to_string(-k), XP_TEXT_LEFT | XP_TEXT_VCENTRE, g_cScaleColour);
    }
    const CXPRect rcName(X + S(20), Y + S(112), X + W - S(32), Y + S(124));
    pc->vSaveState();
    pc->vClipToRect(rcName);
    vDrawText(pc, rcName, "Helvetica", S(9), m_strName, XP_TEXT_LEFT | XP_TEXT_VCENTRE, g_cScaleColour);
    pc->vRestoreState();
    const CXPRect rcFrame(X + S(5), Y + S(5), X + W - S(10), Y + S(130));
    vStrokeRoundedRectColour(pc, rcFrame, S(6), S(4), m_bConnected ? CXPColour(255, 0, 160, 0) : CXPColour(255, 160, 0, 0));
    vStrokeRoundedRectColour(pc, CXPRect(rcFrame.left - S(4), rcFrame.top - S(4), rcFrame.right + S(4), rcFrame.bottom + S(4)),
                             S(10), S(1), g_cScaleColour);
  }
  pc->vRestoreState();
  return static_cast<ULONG32>(W);
}

CXPRect CKarvoDevice::rcGetSystemMetersRect(const CXPRect& rcStrip) {
  const LONG32 N = static_cast<LONG32>(ulGetNumChannels());
  const LONG32 L = rcStrip.left, T = rcStrip.top, h = rcStrip.bottom - rcStrip.top;
  CXPRect rc(L + S(20), T + S(10), L + S(12) * N + S(24), T + S(10) + std::max<LONG32>(0, h - S(40)));
  rc.vNormalise();
  return rc;
}

float CKarvoDevice::fGetMeterLevel(ULONG32 ulChannel) {
  if (!m_bConnected || ulChannel >= ulGetNumChannels()) return -200.0f;
  const ULONG32 c = ulChannel < ulGetNumInputChannels() ? ulChannel : KARVO_MAX_INPUTS + (ulChannel - ulGetNumInputChannels());
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return static_cast<float>(m_cCurrentProcObjs.m_cLevelMeter[c].m_lLevel) / 100.0f;
}

CXPRect CKarvoDevice::rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcStrip) {
  const ULONG32 nIn = ulGetNumInputChannels();
  const ULONG32 nOut = ulGetNumOutputChannels();
  const LONG32 L = rcStrip.left, T = rcStrip.top, B = rcStrip.bottom;
  const bool bConnected = m_bConnected;
  CXPRect rcUnion;
  bool bFirst = true;
  auto vJoin = [&](const CXPRect& rc) {
    if (bFirst) rcUnion = rc;
    else
      rcUnion = CXPRect(std::min(rcUnion.left, rc.left), std::min(rcUnion.top, rc.top), std::max(rcUnion.right, rc.right),
                        std::max(rcUnion.bottom, rc.bottom));
    bFirst = false;
  };
  for (ULONG32 i = 0; i < nIn; ++i) {
    bool bMuted;
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      bMuted = (m_cCurrentProcObjs.m_cGain[i].m_ucFlags & 0x01) != 0;
    }
    float fLevel = bConnected ? fGetMeterLevel(i) : -60.0f;
    if (bMuted) fLevel = -60.0f;
    const LONG32 x = L + S(20) + S(12) * static_cast<LONG32>(i);
    vJoin(rcDrawMeterQuartzMac(pc, CXPRect(x, T + S(10), x + S(8), B - S(30)), fLevel >= -1.0f, bMuted, fLevel, 0.0f,
                               -40.0f));
  }
  for (ULONG32 j = 0; j < nOut; ++j) {
    const ULONG32 c = KARVO_MAX_INPUTS + j;
    // The top of the output's scale: its meter-maximum parameter.
    const LONG32 lMeterMax = cGetParameter(CParamRef(m_ulDeviceID, c, KARVO_OBJ_LEVEL_METER, 1)).lGetValue();
    LONG32 lLimiterMeter;
    bool bMuted;
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      lLimiterMeter = m_cCurrentProcObjs.m_cLimiterMeter[j].m_lLevel;
      bMuted = (m_cCurrentProcObjs.m_cGain[c].m_ucFlags & 0x01) != 0;
    }
    const float M = static_cast<float>(lMeterMax) / 100.0f;
    const float fLevel = std::min(M, fGetMeterLevel(nIn + j));
    const LONG32 x = L + S(28) + S(12) * static_cast<LONG32>(nIn + j);
    vJoin(rcDrawMeterQuartzMac(pc, CXPRect(x, T + S(10), x + S(8), B - S(30)), bConnected && lLimiterMeter < -50, bMuted,
                               fLevel, M, M - 40.0f));
  }
  return rcUnion;
}

CXPRect CKarvoDevice::rcDrawMeterQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcBar, bool bClip, bool bMute,
                                           float fLevel, float fTop, float fBottom) {
  const LONG32 x = rcBar.left, t = rcBar.top, b = rcBar.bottom, w = S(8);
  const CXPRect rc(x, t, x + w, b);
  if (!pc) return rc;
  const double dTop = t + S(8), dBottom = b - S(8);
  const double H = dBottom - dTop;
  double dUnlit = fTop > fBottom ? H * (fTop - fLevel) / (fTop - fBottom) : H;
  dUnlit = std::clamp(dUnlit, 0.0, std::max(0.0, H));
  if (bClip) dUnlit = 0.0;
  pc->vSetFillColour(0.2, 0.2, 0.2, 1.0);
  pc->vFillRect(x, dTop, w, dUnlit);
  if (H - dUnlit > 0.0) {
    pc->vSaveState();
    pc->vClipToRect(x, dTop + dUnlit, w, H - dUnlit);
    const CXPGradient cGradient({CXPContextColour(0.9, 0.0, 0.0, 1.0), CXPContextColour(0.9, 0.9, 0.0, 1.0),
                                 CXPContextColour(0.0, 0.9, 0.0, 1.0)});
    pc->vDrawLinearGradient(cGradient, x, t, x, b, 0);
    pc->vRestoreState();
  }
  if (fLevel > fTop - 60.0f) pc->vSetFillColour(0.0, 0.9, 0.0, 1.0);
  else pc->vSetFillColour(0.2, 0.2, 0.2, 1.0);
  pc->vFillRect(x, b - S(4), w, S(4));
  if (bClip || bMute) pc->vSetFillColour(1.0, 0.0, 0.0, 1.0);
  else pc->vSetFillColour(0.2, 0.2, 0.2, 1.0);
  pc->vFillRect(x, t, w, S(4));
  return rc;
}
