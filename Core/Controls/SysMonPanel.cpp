/*
 * Places the device strips side by side in rows that wrap at the client width, with a band for the
 * rack beneath them, and draws the rows a dirty rectangle reaches. Lookups and drawing pass
 * through vUpdateLayout, which rebuilds the layout when width, scale, racks or strip widths have
 * changed and then publishes which devices are in view. Items are stored in row order, with an
 * index of row starts for drawing and a map from device to strip for lookups. The published list
 * has its own mutex, so bShowsDevice can answer without touching the layout.
 */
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
  // Strict comparisons do this: spans 0 to 10 and 10 to 20 do not meet, 0 to 11 and 10 to 20 do.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
}  // namespace

CSysMonPanelImpl::CSysMonPanelImpl(CCore* pcCore) : CSysMonPanel(pcCore), m_pcLogo(new CXPImage("WendelLogo")) {}

CSysMonPanelImpl::~CSysMonPanelImpl() {
  delete m_pcLogo;
  m_pcLogo = nullptr;
}

bool CSysMonPanelImpl::bLayoutMatches() {
  if (!m_bLayoutValid || m_lLayoutWidth != m_cClientSize.cx) return false;
  if (m_ulWidthChanges != CDevice::sm_ulStripWidthChanges.load(std::memory_order_relaxed)) return false;
  if (m_lLayoutRow != static_cast<LONG32>(ulScale(SYSMON_ROW_HEIGHT))) return false;
  const ULONG32 n = m_pcCore->ulGetNumRacks();
  if (n != m_vecRackStamps.size()) return false;
  // No rack made or changed since: the same racks (a removed rack changes the
  // count; one added takes a new stamp).
  if (m_ulLastStamp == CRackObject::ulGetLastListStamp() && (n == 0 || m_vecRackStamps[0].first == m_pcCore->pcGetRack(0)))
    return true;
  // The global stamp has moved, which may come from a rack outside this panel's list, so each rack
  // is compared with the stamp noted at the build.
  for (ULONG32 r = 0; r < n; ++r) {
    const CRackObject* pcRack = m_pcCore->pcGetRack(r);
    if (m_vecRackStamps[r].first != pcRack || m_vecRackStamps[r].second != pcRack->ulGetListStamp()) return false;
  }
  // Noting the new stamp lets the next call take the short way. It also makes vUpdateLayout
  // publish again, without which bShowsDevice would go on answering true for everything.
  m_ulLastStamp = CRackObject::ulGetLastListStamp();  // only other racks changed
  return true;
}

void CSysMonPanelImpl::vUpdateLayout() {
  // The layout comes first, because publishing reads its items.
  if (!bLayoutMatches()) vBuildLayout();
  if (m_bShownStale || m_ulShownStamp != m_ulLastStamp) vPublishShown();
}

CXPRect CSysMonPanelImpl::rcShownArea() const {
  return m_bShownRectSet ? m_rcShown : CXPRect(0, 0, m_cClientSize.cx, m_cClientSize.cy);
}

void CSysMonPanelImpl::vPublishShown() {
  const CXPRect rcArea = rcShownArea();
  std::vector<const CDevice*> vec;
  size_t ulFrom = 0, ulTo = 0;
  // This must be the variant that does not update the layout: vRowItems would call vUpdateLayout,
  // which would come back here while the list is still marked stale.
  if (!rcArea.bIsEmpty()) vLaidOutRowItems(rcArea, ulFrom, ulTo);
  for (size_t i = ulFrom; i < ulTo; ++i)
    if (m_vecItems[i].pcDevice && bMeets(m_vecItems[i].rc, rcArea)) vec.push_back(m_vecItems[i].pcDevice);
  // Sorted by pointer for the binary search in bShowsDevice.
  std::sort(vec.begin(), vec.end());
  m_bShownStale = false;
  // The list is built before the lock is taken, so the lock covers just the swap and the stamps.
  // The old list is freed after the lock is released, as vec was declared earlier.
  std::lock_guard<std::mutex> cLock(m_cShownMutex);
  m_vecShown.swap(vec);
  m_ulShownStamp = m_ulLastStamp;
  m_ulShownWidthChanges = m_ulWidthChanges;
  m_bShownKnown = true;
}

bool CSysMonPanelImpl::bShowsDevice(const CDevice* pcDevice) const {
  // This never waits. A busy lock, a list not yet published or an outdated stamp gives true, so
  // true can mean "not known" while false comes only from a list that is still current.
  std::unique_lock<std::mutex> cLock(m_cShownMutex, std::try_to_lock);
  if (!cLock.owns_lock() || !m_bShownKnown) return true;
  if (m_ulShownStamp != CRackObject::ulGetLastListStamp() ||
      m_ulShownWidthChanges != CDevice::sm_ulStripWidthChanges.load(std::memory_order_relaxed))
    return true;
  return std::binary_search(m_vecShown.begin(), m_vecShown.end(), pcDevice);
}

void CSysMonPanelImpl::vSetShownRect(const CXPRect& rc) {
  // An unchanged rectangle ends here, so repeated calls do not publish again.
  if (m_bShownRectSet && rc == m_rcShown) return;
  m_bShownRectSet = true;
  m_rcShown = rc;
  m_bShownStale = true;
  vUpdateLayout();
}

void CSysMonPanelImpl::vOnSize(const CXPRect& rcView) {
  CSysMonPanel::vOnSize(rcView);
  // Without a rectangle set, the shown area is the client area, so a new height must be published
  // even when the width, and with it the layout, stays the same.
  m_bShownStale = true;
  vUpdateLayout();
}

void CSysMonPanelImpl::vBuildLayout() {
  ++m_ulLayoutBuilds;
  m_vecItems.clear();
  // Row r owns the items from entry r up to entry r + 1. The first row starts at 0, and the
  // closing entry after the loop ends the last one.
  m_vecRowStart.assign(1, 0);
  m_mapStrip.clear();
  m_vecRackStamps.clear();
  m_lLayoutWidth = m_cClientSize.cx;
  // Both counters are read before any strip is measured, so a change counted during the build is
  // noticed at the next check.
  m_ulLastStamp = CRackObject::ulGetLastListStamp();
  m_ulWidthChanges = CDevice::sm_ulStripWidthChanges.load(std::memory_order_relaxed);
  const LONG32 lRow = static_cast<LONG32>(ulScale(SYSMON_ROW_HEIGHT));
  m_lLayoutRow = lRow;
  const LONG32 lStrip = static_cast<LONG32>(ulScale(SYSMON_STRIP_HEIGHT));
  LONG32 lX = 0, lY = 0;
  auto vBand = [&](CRackObject* pcRack, LONG32 lFrom) {
    // The band fills the row below the strips, from lFrom to the current lX; both positions are
    // captured by reference and so must still be those of the row being closed.
    m_vecItems.push_back({pcRack, nullptr, CXPRect(lFrom, lY + lStrip, lX, lY + lRow)});
  };
  for (ULONG32 r = 0; r < m_pcCore->ulGetNumRacks(); ++r) {
    CRackObject* pcRack = m_pcCore->pcGetRack(r);
    m_vecRackStamps.push_back({pcRack, pcRack->ulGetListStamp()});
    LONG32 lBandStart = lX;
    for (CDevice* pcDevice : pcRack->m_cDevices) {
      // Called without a context, the device's drawing routine gives its strip width.
      const LONG32 lWidth = static_cast<LONG32>(pcDevice->ulDrawSystemMetersQuartzMac(nullptr, true, CXPRect()));
      // A strip of zero width never closes a row.
      if (lWidth > 0 && m_cClientSize.cx < lX + lWidth) {
        // The band is stored before the new row start is noted, so it belongs to the row it
        // closes. At width 300 with strips of 120, the third would end at 360: row 0 gets a band
        // from 0 to 240 and the strip starts row 1. A rack that wraps thus has a band in each of
        // its rows.
        vBand(pcRack, lBandStart);
        m_vecRowStart.push_back(m_vecItems.size());
        lY += lRow;
        lX = 0;
        lBandStart = 0;
      }
      m_mapStrip.emplace(pcDevice, m_vecItems.size());  // the first place of a device listed twice
      m_vecItems.push_back({pcRack, pcDevice, CXPRect(lX, lY, lX + lWidth, lY + lStrip)});
      lX += lWidth;
    }
    // Closes the rack without ending the row; the next rack goes on at the same lX.
    vBand(pcRack, lBandStart);
  }
  m_vecRowStart.push_back(m_vecItems.size());
  m_bLayoutValid = true;
  m_bShownStale = true;
}

const CSysMonPanelImpl::SItem* CSysMonPanelImpl::pcStripOf(CDevice* pcDevice) {
  vUpdateLayout();
  auto it = m_mapStrip.find(pcDevice);
  // The pointer leads into m_vecItems and is good until the next rebuild; rcStripOf copies the
  // rectangle out.
  return it == m_mapStrip.end() ? nullptr : &m_vecItems[it->second];
}

CXPRect CSysMonPanelImpl::rcStripOf(CDevice* pcDevice) {
  const SItem* p = pcStripOf(pcDevice);
  return p ? p->rc : CXPRect();
}

CXPRect CSysMonPanelImpl::rcGetDeviceRect(ULONG32 ulIndex) {
  CDevice* pcDevice = m_pcCore->pcGetDevice(ulIndex);
  XP_ASSERT(pcDevice);
  return rcStripOf(pcDevice);
}

CXPRect CSysMonPanelImpl::rcGetDeviceMeterRect(CDevice* pcDevice, bool bFull) {
  const CXPRect rcStrip = rcStripOf(pcDevice);
  // A device without a strip gets a null rectangle and is not asked for its meters.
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

void CSysMonPanelImpl::vDrawBackground(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  const LONG32 lW = m_cClientSize.cx, lH = m_cClientSize.cy;
  static const CXPGradient cGradient({CXPContextColour(0.2, 0.2, 0.2, 1), CXPContextColour(0.35, 0.35, 0.35, 1),
                                      CXPContextColour(0.2, 0.2, 0.2, 1)});
  // Only the dirty part is filled, but the gradient runs over the whole panel height, so partial
  // and full drawing give the same colours.
  pcContext->vFillRectLinearGradient(rcDirty, cGradient, 0, 0, 0, lH, 0);

  // An image without width is skipped, which also keeps the division below from dividing by zero.
  if (m_pcLogo && m_pcLogo->GetWidth() > 0) {
    // The scaled width is used on each side of the centre, so the logo covers two fifths of the
    // panel: at width 1000 and an image 400 wide the scale is 0.5 and the logo runs from 300 to
    // 700.
    const double dScale = static_cast<double>(lW / 5) / m_pcLogo->GetWidth();
    const LONG32 lHalfW = static_cast<LONG32>(m_pcLogo->GetWidth() * dScale);
    const LONG32 lHalfH = static_cast<LONG32>(m_pcLogo->GetHeight() * dScale);
    const CXPRect rcLogo(lW / 2 - lHalfW, lH / 2 - lHalfH, lW / 2 + lHalfW, lH / 2 + lHalfH);
    if (bMeets(rcLogo, rcDirty)) m_pcLogo->vDrawWithAlpha(pcContext, rcLogo, 0.3f);
  }
}

void CSysMonPanelImpl::vRowItems(const CXPRect& rcDirty, size_t& ulFrom, size_t& ulTo) {
  vUpdateLayout();
  vLaidOutRowItems(rcDirty, ulFrom, ulTo);
}

void CSysMonPanelImpl::vLaidOutRowItems(const CXPRect& rcDirty, size_t& ulFrom, size_t& ulTo) const {
  const LONG32 lRow = static_cast<LONG32>(ulScale(SYSMON_ROW_HEIGHT));
  const LONG32 lRows = static_cast<LONG32>(m_vecRowStart.size()) - 1;
  const LONG32 lFirst = std::max<LONG32>(0, rcDirty.top / lRow);
  // The bottom edge is exclusive, hence the minus one: with rows 100 high, 100 to 200 reaches row
  // 1 alone. The inner maximum keeps an empty rectangle in the row of its top.
  const LONG32 lLast = std::min<LONG32>(lRows - 1, std::max(rcDirty.top, rcDirty.bottom - 1) / lRow);
  ulFrom = ulTo = 0;
  if (lRows > 0 && lFirst <= lLast) {
    ulFrom = m_vecRowStart[static_cast<size_t>(lFirst)];
    ulTo = m_vecRowStart[static_cast<size_t>(lLast) + 1];
  }
}

void CSysMonPanelImpl::vDrawMetersQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  if (!pcContext) return;
  size_t ulFrom = 0, ulTo = 0;
  vRowItems(rcDirty, ulFrom, ulTo);
  for (size_t i = ulFrom; i < ulTo; ++i) {
    const SItem& s = m_vecItems[i];
    // Only an exact match takes the short way; a larger or shifted rectangle could also touch a
    // band or a neighbour and goes to the full drawing below.
    if (!s.pcDevice || s.pcDevice->rcGetSystemMetersRect(s.rc) != rcDirty) continue;
    // The caller clipped to the rectangle, and nothing else meets it (the
    // strips and bands do not overlap): the background and that device's
    // meters, as the full drawing paints them there.
    vDrawBackground(pcContext, rcDirty);
    s.pcDevice->ulDrawSystemMetersQuartzMac(pcContext, true, s.rc);
    return;
  }
  vDrawQuartzMac(pcContext, rcDirty);
}

void CSysMonPanelImpl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  if (!pcContext) return;
  pcContext->vSaveState();
  pcContext->vClipToRect(rcDirty);
  vDrawBackground(pcContext, rcDirty);

  // Only the rows the rectangle reaches.
  size_t ulFrom = 0, ulTo = 0;
  vRowItems(rcDirty, ulFrom, ulTo);
  for (size_t i = ulFrom; i < ulTo; ++i) {
    const SItem& s = m_vecItems[i];
    // An item without a device is a rack's band.
    if (!s.pcDevice) {
      if (bMeets(s.rc, rcDirty)) s.pcRack->vDrawSystemMetersHeaderQuartzMac(pcContext, s.rc);
    } else if (s.pcDevice->rcGetSystemMetersRect(s.rc) == rcDirty) {
      // The exact match is tested before the overlap, since such a rectangle meets the strip too
      // and would otherwise cause the whole strip to be drawn.
      s.pcDevice->ulDrawSystemMetersQuartzMac(pcContext, true, s.rc);
    } else if (bMeets(s.rc, rcDirty)) {
      s.pcDevice->ulDrawSystemMetersQuartzMac(pcContext, false, s.rc);
    }
  }
  pcContext->vRestoreState();
}

void CSysMonPanelImpl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>&, LONG32) {
  if (ulKind != XP_MOUSE_LBUTTONDBLCLK) return;
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumDevices(); ++i) {
    CDevice* pcDevice = m_pcCore->pcGetDevice(i);
    const CXPRect rc = rcGetDeviceRect(i);
    // A device without a strip has a null rectangle and cannot be hit, and one without a control
    // panel is passed over.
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
  // The layout reads the width from m_cClientSize, so the asked width is put there for the call
  // and taken back afterwards. If the two differ, the next vUpdateLayout sees the mismatch and
  // builds again.
  m_cClientSize.cx = cSize.cx;
  vUpdateLayout();
  LONG32 lBottom = 0;
  for (const SItem& s : m_vecItems) lBottom = std::max(lBottom, s.rc.bottom);
  m_cClientSize = cClient;
  // The height grows to the lowest item: 300 asked for with rows ending at 420 gives 420.
  m_cViewSize = CXPSize(cSize.cx, std::max(cSize.cy, lBottom));
  return m_cViewSize;
}

CXPRect CSysMonPanelImpl::rcGetSelectedItemRect(const void*& pvItem) {
  // The selection belongs to the sidebar; without a sidebar, or with nothing selected, pvItem
  // becomes null and the rectangle is empty.
  CDevice* pcDevice = m_pcCore->pcGetSidebar() ? m_pcCore->pcGetSidebar()->pcGetSelectedDevice() : nullptr;
  pvItem = pcDevice;
  return pcDevice ? rcStripOf(pcDevice) : CXPRect();
}
