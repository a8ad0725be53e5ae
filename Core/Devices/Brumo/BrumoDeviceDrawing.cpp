// A Brumo device drawn outside its panel: its item in the sidebar's racks
// and its strip of meter bars in the system monitor.
#include <mutex>
#include <string>
#include <utility>

#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/XPAssert.h"
#include "Core/XPColour.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

LONG32 S(LONG32 l) { return static_cast<LONG32>(ulScale(static_cast<ULONG32>(l))); }

// How the rack item of each brand group looks: the background gradient's
// outer and middle colours (none for type 302), how the logo is sized and
// the model text's colour.
enum class ELogo { HALF_HEIGHT, HALF_IMAGE, IMAGE };
struct SRackLook {
  bool bBackground;
  double adOuter[3], adMiddle[3];
  ELogo eLogo;
  CXPColour cModel;
  bool bNarrowClip;  // the clip one unit narrower
};

const CXPColour g_cGrey(255, 200, 200, 200);
const CXPColour g_cOwnBrand(255, 0, 156, 190);

SRackLook sRackLook(ULONG32 ulType) {
  constexpr double DARK[3] = {0.08, 0.08, 0.08}, DARK_MID[3] = {0.16, 0.16, 0.16};
  auto sDark = [&](ELogo e) {
    return SRackLook{true, {DARK[0], DARK[1], DARK[2]}, {DARK_MID[0], DARK_MID[1], DARK_MID[2]}, e, g_cGrey, false};
  };
  switch (ulType) {
    case 305:
    case 306: return SRackLook{true, {0.39, 0.08, 0.24}, {0.51, 0.11, 0.31}, ELogo::HALF_HEIGHT, g_cGrey, true};
    case 303:
    case 304:
    case 241:
    case 235: return sDark(ELogo::HALF_IMAGE);
    case 240: return sDark(ELogo::IMAGE);
    case 301: return SRackLook{true, {0.2, 0.2, 0.2}, {0.27, 0.27, 0.27}, ELogo::IMAGE, g_cOwnBrand, false};
    default: return SRackLook{false, {0, 0, 0}, {0, 0, 0}, ELogo::IMAGE, g_cOwnBrand, false};
  }
}

}  // namespace

ULONG32 CBrumoDevice::ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pc, CXPRect* prcItem) {
  constexpr ULONG32 ulHeight = 40;
  if (!pc || !prcItem) return ulHeight;
  const CXPRect rc = *prcItem;
  const LONG32 L = rc.left, T = rc.top, R = rc.right, B = rc.bottom, h = B - T, m = S(5);
  const SRackLook s = sRackLook(m_ulDeviceType);

  // 1. Background and border.
  if (s.bBackground) {
    pc->vSaveState();
    pc->vClipToRect(CXPRect(L, T, s.bNarrowClip ? R - 1 : R, B));
    const CXPContextColour c0(s.adOuter[0], s.adOuter[1], s.adOuter[2], 1.0);
    const CXPContextColour c1(s.adMiddle[0], s.adMiddle[1], s.adMiddle[2], 1.0);
    pc->vDrawLinearGradient(CXPGradient({c0, c1, c0}), L, T, L, B, 0);
    pc->vRestoreState();
    pc->vSetStrokeColour(0.8, 0.8, 0.8, 1.0);
    pc->vSetLineWidth(1.0);
    pc->vStrokeRect(L + 0.5, T + 0.5, (R - L) - 0.5, h - 0.5);
  }

  // 2. Logo, loaded on first drawing; a picture that failed to load (size
  // 0) is not drawn and never divided by.
  // The same pictures as the panel's logo.
  if (!m_piLogoImage) m_piLogoImage = new CXPImage(CBrumoControlPanel::pchLogoName(this));
  XP_ASSERT(m_piLogoImage);
  const LONG32 w = m_piLogoImage->GetWidth(), v = m_piLogoImage->GetHeight();
  CXPRect rcLogo;
  switch (s.eLogo) {
    case ELogo::HALF_HEIGHT: {
      const double dScale = v > 0 ? static_cast<double>(h) / (2.0 * v) : 0.0;
      // The right edge does not add the margin: the logo is m narrower.
      rcLogo = CXPRect(L + m, T + h / 4, L + static_cast<LONG32>(w * dScale), T + h / 4 + static_cast<LONG32>(v * dScale));
      break;
    }
    case ELogo::HALF_IMAGE: rcLogo = CXPRect(L + m, T + S(8), L + m + S(w / 2), T + S(8) + S(v / 2)); break;
    case ELogo::IMAGE: rcLogo = CXPRect(L + m, T + S(8), L + m + S(w), T + S(8) + S(v)); break;
  }
  rcLogo.vNormalise();
  if (w > 0 && v > 0) m_piLogoImage->vDraw(pc, rcLogo);

  // 3, 4. Name and model text.
  CXPRect rcName(rcLogo.right + m, T, R - m, T + h / 2);
  if (rcName.right < rcName.left) std::swap(rcName.left, rcName.right);
  if (rcName.bottom - rcName.top < -1) std::swap(rcName.top, rcName.bottom);
  const SBrumoType* psType = psBrumoType(m_ulDeviceType);
  XP_ASSERT(psType);
  vDrawRackNames(pc, rcName, psType->pchModel, s.cModel);

  // 5, 6. Status lamp and the update sign.
  if (!pcWarningIcon() && m_bConnected && bFirmwareUpdateAvailable()) pcWarningIcon() = new CXPImage("WarningIcon");
  vDrawRackStatus(pc, rc, pcWarningIcon());
  return ulHeight;
}

ULONG32 CBrumoDevice::ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pc, bool bMetersOnly, const CXPRect& rcStrip) {
  return ulDrawDSPSystemStrip(pc, bMetersOnly, rcStrip);
}

CXPRect CBrumoDevice::rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcStrip) {
  return rcDrawDSPStripMeters(pc, rcStrip, true);
}

CDSPDevice::SDSPStripChannel CBrumoDevice::sReadStripChannel(ULONG32 ulMeter) {
  const ULONG32 nIn = ulGetNumInputChannels();
  SDSPStripChannel s;
  s.fLevel = fGetChannelMeterLevel(ulMeter);
  if (ulMeter >= nIn) {
    // The ceiling is read without the mutex: cGetParameter takes it itself.
    const CParam cParamMax = cGetParameter(CParamRef(m_ulDeviceID, ulMeter, BRUMO_OBJ_LEVEL_METER, 1, 0, 0));
    XP_ASSERT(cParamMax.ulGetParamType() == PARAM_GAIN);
    s.fCeiling = static_cast<float>(cParamMax.lGetValue()) / 100.0f;
  }
  std::lock_guard<std::mutex> cLock(m_cMutex);
  s.bMuted = (m_cCurrentSettings.m_cGain[ulMeter].m_ucFlags & 0x01) != 0;
  if (ulMeter >= nIn) s.lLimiterMeter = m_cCurrentSettings.m_cLimiterMeter[ulMeter - nIn].m_lLevel;
  return s;
}

CXPRect CBrumoDevice::vDrawMeterBar(XPGraphicsContextRef pc, const CXPRect& rcMeter, bool bPeak, bool bMuted,
                                    float fLevel, float fMaximum, float fMinimum) {
  return rcDrawDSPMeterBar(pc, rcMeter, bPeak, bMuted, fLevel, fMaximum, fMinimum, true);
}
