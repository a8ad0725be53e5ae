// A Brumo device drawn outside its panel: its item in the sidebar's racks
// and its strip of meter bars in the system monitor.
#include <mutex>
#include <string>

#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoControlPanel.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/XPAssert.h"
#include "Core/XPColour.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

// How the rack item of each brand group looks (none for type 302).
using ELogo = CDSPDevice::ERackLogo;
using SRackLook = CDSPDevice::SDSPRackLook;

const CXPColour g_cGrey(255, 200, 200, 200);
const CXPColour g_cOwnBrand(255, 0, 156, 190);

// Types 305 and 306 share one look, and four codes share the dark half-image one. Type 302 and any
// code without a case reach the default, whose first field is false and whose colours are all
// zero.
SRackLook sRackLook(ULONG32 ulType) {
  constexpr double DARK[3] = {0.08, 0.08, 0.08}, DARK_MID[3] = {0.16, 0.16, 0.16};
  // The colours are copied element by element because an array member cannot be initialised from
  // another array.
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
  // The null test comes before the images are created, so a refused call returns 40 and changes
  // nothing.
  if (!pc || !prcItem) return 40;
  // The same pictures as the panel's logo, loaded on first drawing.
  if (!m_piLogoImage) m_piLogoImage = new CXPImage(CBrumoControlPanel::pchLogoName(this));
  XP_ASSERT(m_piLogoImage);
  const SBrumoType* psType = psBrumoType(m_ulDeviceType);
  XP_ASSERT(psType);
  // The icon is made at most once, by the first drawing that finds a connected unit with an update
  // available. Assigning through pcWarningIcon() works because the call yields the stored pointer
  // itself.
  if (!pcWarningIcon() && m_bConnected && bFirmwareUpdateAvailable()) pcWarningIcon() = new CXPImage("WarningIcon");
  return ulDrawDSPRackItem(pc, *prcItem, sRackLook(m_ulDeviceType), m_piLogoImage, psType->pchModel, pcWarningIcon());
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
  // Meters count inputs first and then outputs, so with 4 inputs meter 4 is the first output.
  // Inputs keep the ceiling and limiter reading that a new SDSPStripChannel starts with.
  if (ulMeter >= nIn) {
    // The ceiling is read without the mutex: cGetParameter takes it itself.
    const CParam cParamMax = cGetParameter(CParamRef(m_ulDeviceID, ulMeter, BRUMO_OBJ_LEVEL_METER, 1, 0, 0));
    XP_ASSERT(cParamMax.ulGetParamType() == PARAM_GAIN);
    // Hundredths become whole units here: 2200 gives 22.0.
    s.fCeiling = static_cast<float>(cParamMax.lGetValue()) / 100.0f;
  }
  // Taken only after cGetParameter has returned, since a std::mutex must not be locked twice by
  // one thread. Mute flag and limiter reading then come from the same settings state.
  std::lock_guard<std::mutex> cLock(m_cMutex);
  s.bMuted = (m_cCurrentSettings.m_cGain[ulMeter].m_ucFlags & 0x01) != 0;
  // Limiter meters are indexed by output, not by channel: with 4 inputs, meter 6 reads entry 2.
  if (ulMeter >= nIn) s.lLimiterMeter = m_cCurrentSettings.m_cLimiterMeter[ulMeter - nIn].m_lLevel;
  return s;
}

CXPRect CBrumoDevice::vDrawMeterBar(XPGraphicsContextRef pc, const CXPRect& rcMeter, bool bPeak, bool bMuted,
                                    float fLevel, float fMaximum, float fMinimum) {
  return rcDrawMeterBarQuartzMac(pc, rcMeter, bPeak, bMuted, fLevel, fMaximum, fMinimum);
}
