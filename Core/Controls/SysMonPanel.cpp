#include "Core/Controls/SysMonPanel.h"

#include <algorithm>

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/RackObject.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

namespace {
// Rectangles as painted areas: sharing an edge is not meeting.
bool bMeets(const CXPRect& a, const CXPRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
}  // namespace

CSysMonPanelImpl::CSysMonPanelImpl(CCore* pcCore) : CSysMonPanel(pcCore), m_pcLogo(new CXPImage("WendelLogo")) {}

CSysMonPanelImpl::~CSysMonPanelImpl() {
  delete m_pcLogo;
  m_pcLogo = nullptr;
}

void CSysMonPanelImpl::vWalk(const std::function<bool(CRackObject*, CDevice*, const CXPRect&)>& fnStrip,
                             const std::function<void(CRackObject*, const CXPRect&)>& fnBand) {
  const LONG32 lRow = static_cast<LONG32>(ulScale(SYSMON_ROW_HEIGHT));
  const LONG32 lStrip = static_cast<LONG32>(ulScale(SYSMON_STRIP_HEIGHT));
  LONG32 lX = 0, lY = 0;
  auto vBand = [&](CRackObject* pcRack, LONG32 lFrom) {
    if (fnBand) fnBand(pcRack, CXPRect(lFrom, lY + lStrip, lX, lY + lRow));
  };
  for (ULONG32 r = 0; r < m_pcCore->ulGetNumRacks(); ++r) {
    CRackObject* pcRack = m_pcCore->pcGetRack(r);
    LONG32 lBandStart = lX;
    for (CDevice* pcDevice : pcRack->m_cDevices) {
      const LONG32 lWidth = static_cast<LONG32>(pcDevice->ulDrawSystemMetersQuartzMac(nullptr, true, CXPRect()));
      if (lWidth > 0 && m_cClientSize.cx < lX + lWidth) {
        vBand(pcRack, lBandStart);
        lY += lRow;
        lX = 0;
        lBandStart = 0;
      }
      if (fnStrip && fnStrip(pcRack, pcDevice, CXPRect(lX, lY, lX + lWidth, lY + lStrip))) return;
      lX += lWidth;
    }
    vBand(pcRack, lBandStart);
  }
}

CXPRect CSysMonPanelImpl::rcStripOf(CDevice* pcDevice) {
  CXPRect rcFound;
  vWalk(
      [&](CRackObject*, CDevice* pc, const CXPRect& rc) {
        if (pc != pcDevice) return false;
        rcFound = rc;
        return true;
      },
      nullptr);
  return rcFound;
}

CXPRect CSysMonPanelImpl::rcGetDeviceRect(ULONG32 ulIndex) {
  CDevice* pcDevice = m_pcCore->pcGetDevice(ulIndex);
  XP_ASSERT(pcDevice);
  return rcStripOf(pcDevice);
}

CXPRect CSysMonPanelImpl::rcGetDeviceMeterRect(CDevice* pcDevice, bool bFull) {
  const CXPRect rcStrip = rcStripOf(pcDevice);
  if (rcStrip.bIsNull() || bFull) return rcStrip;
  return pcDevice->rcGetSystemMetersRect(rcStrip);
}

void CSysMonPanelImpl::vDrawDevice(CXPGraphicsContext* pcContext, CDevice* pcDevice, bool bWhole) {
  const CXPRect rcStrip = rcStripOf(pcDevice);
  if (rcStrip.bIsNull()) return;
  if (bWhole)
    pcDevice->ulDrawSystemMetersQuartzMac(pcContext, false, rcStrip);
  else
    pcDevice->rcDrawSystemMetersOnlyQuartzMac(pcContext, rcStrip);
}

void CSysMonPanelImpl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  if (!pcContext) return;
  pcContext->vSaveState();
  pcContext->vClipToRect(rcDirty);
  const LONG32 lW = m_cClientSize.cx, lH = m_cClientSize.cy;
  const CXPGradient cGradient({CXPContextColour(0.2, 0.2, 0.2, 1), CXPContextColour(0.35, 0.35, 0.35, 1),
                               CXPContextColour(0.2, 0.2, 0.2, 1)});
  pcContext->vDrawLinearGradient(cGradient, 0, 0, 0, lH, 0);

  if (m_pcLogo && m_pcLogo->GetWidth() > 0) {
    const double dScale = static_cast<double>(lW / 5) / m_pcLogo->GetWidth();
    const LONG32 lHalfW = static_cast<LONG32>(m_pcLogo->GetWidth() * dScale);
    const LONG32 lHalfH = static_cast<LONG32>(m_pcLogo->GetHeight() * dScale);
    const CXPRect rcLogo(lW / 2 - lHalfW, lH / 2 - lHalfH, lW / 2 + lHalfW, lH / 2 + lHalfH);
    if (bMeets(rcLogo, rcDirty)) m_pcLogo->vDrawWithAlpha(pcContext, rcLogo, 0.3f);
  }

  vWalk(
      [&](CRackObject*, CDevice* pcDevice, const CXPRect& rcStrip) {
        if (pcDevice->rcGetSystemMetersRect(rcStrip) == rcDirty)
          pcDevice->ulDrawSystemMetersQuartzMac(pcContext, true, rcStrip);
        else if (bMeets(rcStrip, rcDirty))
          pcDevice->ulDrawSystemMetersQuartzMac(pcContext, false, rcStrip);
        return false;
      },
      [&](CRackObject* pcRack, const CXPRect& rcBand) {
        if (bMeets(rcBand, rcDirty)) pcRack->vDrawSystemMetersHeaderQuartzMac(pcContext, rcBand);
      });
  pcContext->vRestoreState();
}

void CSysMonPanelImpl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>&, LONG32) {
  if (ulKind != XP_MOUSE_LBUTTONDBLCLK) return;
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumDevices(); ++i) {
    CDevice* pcDevice = m_pcCore->pcGetDevice(i);
    const CXPRect rc = rcGetDeviceRect(i);
    if (!rc.bIsNull() && rc.bContainsPoint(pt) && pcDevice->pcGetControlPanel()) {
      pcDevice->vOpenControlPanel();
      return;
    }
  }
}

// --- scrolling ---

CXPSize CSysMonPanelImpl::cSetViewSize(const CXPSize& cSize) {
  // The rows wrap at the width asked about, not the one last laid out.
  const CXPSize cClient = m_cClientSize;
  m_cClientSize.cx = cSize.cx;
  LONG32 lBottom = 0;
  vWalk(nullptr, [&](CRackObject*, const CXPRect& rc) { lBottom = std::max(lBottom, rc.bottom); });
  m_cClientSize = cClient;
  m_cViewSize = CXPSize(cSize.cx, std::max(cSize.cy, lBottom));
  return m_cViewSize;
}

CXPRect CSysMonPanelImpl::rcGetSelectedItemRect(const void*& pvItem) {
  CDevice* pcDevice = m_pcCore->pcGetSidebar() ? m_pcCore->pcGetSidebar()->pcGetSelectedDevice() : nullptr;
  pvItem = pcDevice;
  return pcDevice ? rcStripOf(pcDevice) : CXPRect();
}
