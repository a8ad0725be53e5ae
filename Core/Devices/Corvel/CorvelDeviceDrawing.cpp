// A Corvel device drawn outside its panel: its front in the sidebar's racks
// and its strip of meter bars in the system monitor. Inputs are slots 0-7
// and outputs slots 8-15 on every type; a strip shows the bars the unit has.
#include <mutex>
#include <string>

#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/XPAssert.h"
#include "Core/XPColour.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

namespace {

using ELogo = CDSPDevice::ERackLogo;
using SRackLook = CDSPDevice::SDSPRackLook;

const CXPColour g_cGrey(255, 200, 200, 200);
const CXPColour g_cOwnBrand(255, 0, 156, 190);

// The Trelis units' burgundy front with a logo half the front high; the
// 8 x 8 unit's dark front; type 525 draws neither background nor frame.
SRackLook sRackLook(CCorvelDevice* d) {
  if (d->bIsTrelisDevice()) return SRackLook{true, {0.39, 0.08, 0.24}, {0.51, 0.11, 0.31}, ELogo::HALF_HEIGHT, g_cGrey, true};
  if (d->ulGetDeviceType() == 501)
    return SRackLook{true, {0.08, 0.08, 0.08}, {0.16, 0.16, 0.16}, ELogo::NATURAL, g_cOwnBrand, false};
  return SRackLook{false, {0, 0, 0}, {0, 0, 0}, ELogo::NATURAL, g_cOwnBrand, false};
}

}  // namespace

ULONG32 CCorvelDevice::ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pc, CXPRect* prcItem) {
  if (!pc || !prcItem) return 40;
  // The pictures are loaded on first drawing (the logo the same as the panel's).
  if (!m_piLogoImage) m_piLogoImage = new CXPImage(pchLogoName());
  if (!s_pcWarningIcon && m_bConnected && bFirmwareUpdateAvailable()) s_pcWarningIcon = new CXPImage("WarningIcon");
  // Type 525 repeats the device's name on the model line.
  const std::string strModel = m_ulDeviceType == 525 ? m_strName : std::string(pchCorvelModelName(m_ulDeviceType));
  return ulDrawDSPRackItem(pc, *prcItem, sRackLook(this), m_piLogoImage, strModel, s_pcWarningIcon);
}

ULONG32 CCorvelDevice::ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pc, bool bMetersOnly, const CXPRect& rcStrip) {
  return ulDrawDSPSystemStrip(pc, bMetersOnly, rcStrip);
}

CXPRect CCorvelDevice::rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcStrip) {
  return rcDrawDSPStripMeters(pc, rcStrip, true);
}

CXPRect CCorvelDevice::rcGetSystemMetersRect(const CXPRect& rcStrip) { return rcDSPStripMetersRect(rcStrip); }

CDSPDevice::SDSPStripChannel CCorvelDevice::sReadStripChannel(ULONG32 ulMeter) {
  const ULONG32 nIn = ulGetNumInputChannels();
  const bool bOutput = ulMeter >= nIn;
  const ULONG32 ulSlot = bOutput ? CORVEL_MAX_INPUTS + (ulMeter - nIn) : ulMeter;
  SDSPStripChannel s;
  if (bOutput) {
    // The top of the output's scale, read without the mutex: cGetParameter
    // takes it itself.
    const CParam cParamMax = cGetParameter(CParamRef(m_ulDeviceID, ulSlot, CORVEL_OBJ_LEVEL_METER, 1, 0, 0));
    XP_ASSERT(cParamMax.ulGetParamType() == PARAM_GAIN);
    s.fCeiling = static_cast<float>(cParamMax.lGetValue()) / 100.0f;
  }
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (m_bConnected) s.fLevel = static_cast<float>(m_cProcObjs.m_cLevelMeter[ulSlot].m_lLevel) / 100.0f;
  s.bMuted = (m_cProcObjs.m_cGain[ulSlot].m_ucFlags & 0x01) != 0;
  if (bOutput) s.lLimiterMeter = m_cProcObjs.m_cLimiterMeter[ulSlot - CORVEL_MAX_INPUTS].m_lLevel;
  return s;
}
