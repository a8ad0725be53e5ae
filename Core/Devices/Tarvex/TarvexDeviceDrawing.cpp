// A Tarvex device drawn outside its panel: its front in the sidebar's racks
// and its strip of sixteen output bars in the system monitor, over the
// drawing the processor families share (CDSPDevice).
#include <mutex>
#include <string>

#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/XPAssert.h"
#include "Core/XPColour.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

ULONG32 CTarvexDevice::ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pc, CXPRect* prcItem) {
  if (!pc || !prcItem) return 40;
  // The pictures are loaded on first drawing.
  if (!m_piLogoImage) m_piLogoImage = new CXPImage(pchLogoName());
  XP_ASSERT(m_piLogoImage && "m_piLogoImage");
  if (!s_pcWarningIcon && m_bConnected && bFirmwareUpdateAvailable()) s_pcWarningIcon = new CXPImage("WarningIcon");
  // The dark front with its grey frame, the logo at its own size (a
  // picture taller than the front leaves room for is shrunk to fit).
  const SDSPRackLook sLook{true, {0.08, 0.08, 0.08}, {0.16, 0.16, 0.16}, ERackLogo::NATURAL, CXPColour(255, 0, 156, 190),
                           false};
  return ulDrawDSPRackItem(pc, *prcItem, sLook, m_piLogoImage, m_ulDeviceType == TARVEX_DEVICE_TYPE ? "Tarvex" : "",
                           s_pcWarningIcon);
}

ULONG32 CTarvexDevice::ulDrawSystemMetersQuartzMac(XPGraphicsContextRef pc, bool bMetersOnly, const CXPRect& rcStrip) {
  return ulDrawDSPSystemStrip(pc, bMetersOnly, rcStrip);
}

CXPRect CTarvexDevice::rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef pc, const CXPRect& rcStrip) {
  // No inputs: the first output bar stands where another family's first
  // input does.
  return rcDrawDSPStripMeters(pc, rcStrip, true, false);
}

CDSPDevice::SDSPStripChannel CTarvexDevice::sReadStripChannel(ULONG32 ulMeter) {
  SDSPStripChannel s;
  if (ulMeter >= TARVEX_NUM_OUTPUTS) return s;
  // The top of the output's scale, read without the mutex: cGetParameter
  // takes it itself.
  const CParam cParamMax = cGetParameter(CParamRef(m_ulDeviceID, ulMeter, TARVEX_OBJ_OUTPUT_METER, 1, 0, 0));
  XP_ASSERT(cParamMax.ulGetParamType() == PARAM_GAIN);
  s.fCeiling = static_cast<float>(cParamMax.lGetValue()) / 100.0f;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (m_bConnected) s.fLevel = static_cast<float>(m_cCurrentProcObjs.m_cOutputMeter[ulMeter].m_lLevel) / 100.0f;
  s.bMuted = (m_cCurrentProcObjs.m_cGain[ulMeter].m_ucFlags & 0x01) != 0;
  s.lLimiterMeter = m_cCurrentProcObjs.m_cSecondMeter[ulMeter].m_lLevel;
  return s;
}
