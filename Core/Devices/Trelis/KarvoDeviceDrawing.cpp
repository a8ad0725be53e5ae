// A Karvo device drawn outside its panel: its front panel in the rack and
// its strip of meter bars in the system monitor.
#include <algorithm>
#include <string>

#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

// Sizes go through ULONG32 for ulScale, so pass non-negative ones. The signed result keeps sums
// with the strip's LONG32 edges in signed arithmetic.
LONG32 S(LONG32 l) { return static_cast<LONG32>(ulScale(static_cast<ULONG32>(l))); }

const CXPColour g_cNameColour(255, 200, 200, 200);

// The logo image of a device's brand group (the same pictures the panel uses).
const char* pchLogoName(CKarvoDevice* d) {
  // The first match wins, so the type numbers 216 and 224 are only looked at for a device that
  // none of the group tests above them claims.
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

// Called without a context or strip, this draws nothing and just answers the height the row needs.
// When it does draw, it fills whatever rectangle it was given, but the answer is still the scaled
// 40.
ULONG32 CKarvoDevice::ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pc, CXPRect* prcStrip) {
  const ULONG32 ulHeight = ulScale(40);
  if (!pc || !prcStrip) return ulHeight;
  const CXPRect rc = *prcStrip;
  const LONG32 L = rc.left, T = rc.top, R = rc.right, B = rc.bottom, h = B - T;
  // The picture is loaded at the first draw and kept in the member, so later draws reuse it while
  // the pointer stays set.
  if (!m_piLogoImage) m_piLogoImage = new CXPImage(pchLogoName(this));
  // The clip set next applies until vRestoreState at the end, so any early return added between
  // the two would leave it in force for the caller.
  pc->vSaveState();
  pc->vClipToRect(rc);
  // 1. Background gradient of the brand group, outline.
  double a0[3] = {0.2, 0.2, 0.2}, a1[3] = {0.27, 0.27, 0.27};
  const ULONG32 t = m_ulDeviceType;
  // Writes through to a0 and a1, the outer and middle colours. A type that matches no case below
  // keeps the two greys they start with.
  auto vSetStops = [&](double r0, double g0, double b0, double r1, double g1, double b1) {
    a0[0] = r0, a0[1] = g0, a0[2] = b0, a1[0] = r1, a1[1] = g1, a1[2] = b1;
  };
  if (bIsTrelisDevice()) vSetStops(0.39, 0.08, 0.24, 0.51, 0.11, 0.31);
  else if (bIsMarvikDevice()) vSetStops(0.39, 0, 0.39, 0.51, 0, 0.51);
  else if (bIsFerrowDevice() || bIsWendelDevice() || bIsSendraDevice() || bIsVardelDevice() || t == 209 || t == 216 ||
           t == 224)
    vSetStops(0.08, 0.08, 0.08, 0.16, 0.16, 0.16);
  const CXPContextColour c0(a0[0], a0[1], a0[2], 1.0), c1(a1[0], a1[1], a1[2], 1.0);
  // The stops run c0, c1, c0 down the left edge from T to B, so the strip is brightest halfway
  // down and darker at top and bottom.
  pc->vDrawLinearGradient(CXPGradient({c0, c1, c0}), L, T, L, B, 0);
  pc->vSetStrokeColour(0.8, 0.8, 0.8, 1.0);
  pc->vSetLineWidth(1.0);
  // The half-pixel inset centres the one-wide line on pixel centres, which keeps it whole inside
  // the clip. With L = 0 and R = 100 the sides lie at 0.5 and 99.5.
  pc->vStrokeRect(L + 0.5, T + 0.5, R - L - 1.0, B - T - 1.0);

  // 2. Logo; a missing picture (size 0) gets an empty rectangle.
  const LONG32 w = m_piLogoImage->GetWidth(), v = m_piLogoImage->GetHeight();
  CXPRect rcLogo;
  if (bIsTrelisDevice()) {
    // Scales the picture to half the strip's height. With h = 40 and v = 80, s is 0.25 and the
    // logo is 20 high, from T + 10 to T + 30. The test on v avoids dividing by zero when the
    // picture is missing.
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
  // On this group the name goes below the logo, starting at T + v, and the model name to its
  // right. The other groups get both names to the right of the logo, in the upper half of the
  // strip.
  if (bIsMarvikDevice()) {
    vDrawText(pc, CXPRect(L + S(2), T + v, R - S(5), B), "Helvetica", S(12), m_strName, XP_TEXT_LEFT | XP_TEXT_VCENTRE,
              g_cNameColour);
    vDrawText(pc, CXPRect(L + S(5) + w, T + S(5), R, T + S(5) + v), "Helvetica", S(10), strModel,
              XP_TEXT_LEFT | XP_TEXT_TOP, g_cNameColour);
  } else {
    vDrawRackNames(pc, CXPRect(rcLogo.right + S(5), T, R - S(5), T + h / 2), strModel, g_cNameColour);
  }

  // 5. Status lamp, and the warning icon beside a yellow one.
  if (!s_piWarningIcon && m_bConnected && bFirmwareUpdateAvailable()) s_piWarningIcon = new CXPImage("WarningIcon");
  // The icon pointer may still be null here, since the icon is only loaded once a connected device
  // with a firmware update available is drawn.
  vDrawRackStatus(pc, rc, s_piWarningIcon);
  pc->vRestoreState();
  return ulHeight;
}

ULONG32 CKarvoDevice::ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pc, bool bMetersOnly, const CXPRect& rcStrip) {
  return ulDrawDSPSystemStrip(pc, bMetersOnly, rcStrip);
}

CXPRect CKarvoDevice::rcGetSystemMetersRect(const CXPRect& rcStrip) { return rcDSPStripMetersRect(rcStrip); }

// Takes a channel number that counts the device's real inputs first and its outputs straight
// after, and maps it to the fixed storage where outputs start at 4. On a two-input device channel
// 3 is the second output, stored at 4 + (3 - 2) = 5. Stored levels are in hundredths, so -1250
// reads as -12.5; a disconnected device or a channel out of range reads as -200.
float CKarvoDevice::fGetMeterLevel(ULONG32 ulChannel) {
  if (!m_bConnected || ulChannel >= ulGetNumChannels()) return -200.0f;
  const ULONG32 c = ulChannel < ulGetNumInputChannels() ? ulChannel : KARVO_MAX_INPUTS + (ulChannel - ulGetNumInputChannels());
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return static_cast<float>(m_cCurrentProcObjs.m_cLevelMeter[c].m_lLevel) / 100.0f;
}

CDSPDevice::SDSPStripChannel CKarvoDevice::sReadStripChannel(ULONG32 ulMeter) {
  const ULONG32 nIn = ulGetNumInputChannels();
  SDSPStripChannel s;
  // Must come before any lock is taken below: fGetMeterLevel locks m_cMutex itself, and a
  // std::mutex may not be locked twice by one thread.
  s.fLevel = fGetMeterLevel(ulMeter);
  if (ulMeter < nIn) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    s.bMuted = (m_cCurrentProcObjs.m_cGain[ulMeter].m_ucFlags & 0x01) != 0;
    // Inputs leave here, so their ceiling and limiter fields keep the values a fresh
    // SDSPStripChannel has.
    return s;
  }
  // Two indices for one output: j for the per-output arrays and c for the arrays holding inputs
  // and outputs together. With two inputs, meter 3 gives j = 1 and c = 5.
  const ULONG32 j = ulMeter - nIn, c = KARVO_MAX_INPUTS + j;
  // The top of the output's scale: its meter-maximum parameter.
  s.fCeiling = static_cast<float>(cGetParameter(CParamRef(m_ulDeviceID, c, KARVO_OBJ_LEVEL_METER, 1)).lGetValue()) / 100.0f;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  s.lLimiterMeter = m_cCurrentProcObjs.m_cLimiterMeter[j].m_lLevel;
  s.bMuted = (m_cCurrentProcObjs.m_cGain[c].m_ucFlags & 0x01) != 0;
  return s;
}

CXPRect CKarvoDevice::rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcStrip) {
  return rcDrawDSPStripMeters(pc, rcStrip, false);
}

CXPRect CKarvoDevice::rcDrawMeterQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcBar, bool bClip, bool bMute,
                                           float fLevel, float fTop, float fBottom) {
  return rcDrawDSPMeterBar(pc, rcBar, bClip, bMute, fLevel, fTop, fBottom, false);
}
