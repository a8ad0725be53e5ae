// A wall panel outside its panel: its front in the sidebar's racks (no strip
// in the system monitor) and the information text its panel shows.
#include <cstdio>
#include <mutex>

#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/XPColour.h"
#include "Core/XPImage.h"

namespace {
// Dark grey, the logo at its own size, the model text grey.
const CDevice::SDSPRackLook g_sRackLook{
    true, {0.08, 0.08, 0.08}, {0.16, 0.16, 0.16}, CDevice::ERackLogo::IMAGE, CXPColour(255, 200, 200, 200), false};
}  // namespace

const char* CCaimoDevice::pchLogoName() { return "CaimoLogo"; }
const char* CCaimoDevice::pchModelName() { return "Eskel Wall Panel"; }

ULONG32 CCaimoDevice::ulDrawRackDeviceQuartzMac(XPGraphicsContextRef pcContext, CXPRect* prcRect) {
  if (!pcContext || !prcRect) return 40;
  // The pictures are loaded on first drawing.
  if (!m_piLogoImage) m_piLogoImage = new CXPImage(pchLogoName());
  if (!s_piWarningIcon && m_bConnected && bFirmwareUpdateAvailable()) s_piWarningIcon = new CXPImage("WarningIcon");
  return ulDrawDSPRackItem(pcContext, *prcRect, g_sRackLook, m_piLogoImage, pchModelName(), s_piWarningIcon);
}

ULONG32 CCaimoDevice::ulStatusColourIndex() {
  if (!m_bConnected) return 0;
  return bFirmwareUpdateAvailable() ? 2 : 1;
}

std::string CCaimoDevice::strGetDeviceInfoText() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const UCHAR* puc = m_cInfo.m_aucBytes + CaimoDeviceInfo::OFFSET_MAC;
  const ULONG32 v = m_cInfo.ulFirmwareVersion();
  char sz[256];
  std::snprintf(sz, sizeof sz, "IP Address : %s\nMAC Address : %d:%d:%d:%d:%d:%d\nFirmware Version : %d.%d.%d.%d\n",
                m_strIPAddress.c_str(), puc[0], puc[1], puc[2], puc[3], puc[4], puc[5],
                static_cast<int>(v / 10000000), static_cast<int>((v % 10000000) / 100000),
                static_cast<int>((v % 100000) / 1000), static_cast<int>(v % 1000));
  return sz;
}
