// A Scarn device drawn outside its panel: its front in the sidebar's racks
// and its strip of meter bars in the system monitor, over the drawing the
// four-input families share. Inputs are channels 0-1, outputs 2 on.
#include <mutex>
#include <string>

#include "Core/Core.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPAssert.h"
#include "Core/XPColour.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

using ELogo = CDSPDevice::ERackLogo;
using SRackLook = CDSPDevice::SDSPRackLook;

const CXPColour g_cGrey(255, 200, 200, 200);

// Type 203 the Trelis burgundy with a logo half the front high; 205 and 227
// purple with the logo in the corner; 234 grey with the logo at half size;
// the rest grey with the logo at its size. The model text is grey on all.
SRackLook sRackLook(ULONG32 ulType) {
  switch (ulType) {
    case 203: return SRackLook{true, {0.39, 0.08, 0.24}, {0.51, 0.11, 0.31}, ELogo::HALF_HEIGHT, g_cGrey, true};
    case 205:
    case 227: return SRackLook{true, {0.39, 0.0, 0.39}, {0.51, 0.0, 0.51}, ELogo::CORNER, g_cGrey, false};
    case 234: return SRackLook{true, {0.08, 0.08, 0.08}, {0.16, 0.16, 0.16}, ELogo::HALF_IMAGE, g_cGrey, false};
    default: return SRackLook{true, {0.08, 0.08, 0.08}, {0.16, 0.16, 0.16}, ELogo::IMAGE, g_cGrey, false};
  }
}

}  // namespace

const char* CScarnDevice::pchModelName() const {
  switch (m_ulDeviceType) {
    case 203: return "Trelis SC 2.2";
    case 205: return "Marvik SC 2.2";
    case 208: return "Scarn 2.2 Compact";
    case 219: return "Scarn 2.2 Install";
    case 223: return "Scarn 2.4 Fixed";
    case 226: return "Scarn 2.4";
    case 227: return "Marvik SC 2.4";
    case 229: return "Velmor SC 2.4";
    case 234: return "Sendra SC 2.4";
    case 238: return "Ferrow SC 2.4";
    default: return "Scarn";
  }
}

ULONG32 CScarnDevice::ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pc, CXPRect* prcItem) {
  if (!pc || !prcItem) return 40;
  // The pictures are loaded on first drawing (the logo the same as the panel's).
  if (!m_piLogoImage) m_piLogoImage = new CXPImage(pchLogoName());
  if (!s_pcWarningIcon && m_bConnected && bFirmwareUpdateAvailable()) s_pcWarningIcon = new CXPImage("WarningIcon");
  return ulDrawDSPRackItem(pc, *prcItem, sRackLook(m_ulDeviceType), m_piLogoImage, pchModelName(), s_pcWarningIcon);
}

ULONG32 CScarnDevice::ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pc, bool bMetersOnly, const CXPRect& rcStrip) {
  return ulDrawDSPSystemStrip(pc, bMetersOnly, rcStrip);
}

CXPRect CScarnDevice::rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcStrip) {
  return rcDrawDSPStripMeters(pc, rcStrip, true);
}

CXPRect CScarnDevice::rcGetSystemMetersRect(const CXPRect& rcStrip) { return rcDSPStripMetersRect(rcStrip); }

CDSPDevice::SDSPStripChannel CScarnDevice::sReadStripChannel(ULONG32 ulChannel) {
  const bool bOutput = ulChannel >= ulGetNumInputChannels();
  SDSPStripChannel s;
  if (bOutput) {
    // The top of the output's scale: its limiter's threshold above the
    // output reference. cGetParameter takes the mutex itself.
    const CParam cParamMax = cGetParameter(CParamRef(m_ulDeviceID, ulChannel, SCARN_OBJ_LEVEL_METER, 1, 0, 0));
    XP_ASSERT(cParamMax.ulGetParamType() == PARAM_GAIN);
    s.fCeiling = static_cast<float>(cParamMax.lGetValue()) / 100.0f;
  }
  s.fLevel = fGetChannelLevel(ulChannel);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  s.bMuted = (m_cProcObjs.m_cGain[ulChannel].m_ucFlags & 0x01) != 0;
  if (bOutput) s.lLimiterMeter = m_cProcObjs.m_cLimiterMeter[ulChannel - ulGetNumInputChannels()].m_lLevel;
  return s;
}
