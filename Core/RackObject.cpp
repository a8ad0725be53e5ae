/*
 * Keeps a rack's ordered device list and lays it out twice, downwards in the sidebar and sideways
 * in the system monitor. Both layouts begin with a fixed header, then walk m_cDevices and ask each
 * device to measure itself without a context, so rectangle lookups and hit tests follow the
 * drawing order. The lookups move a running rectangle along, which lets a caller pass it from rack
 * to rack. Edits through the list methods take a fresh stamp from one global counter, by which a
 * cached layout is known to be stale. Devices are only pointed to and are not freed here.
 */
#include "Core/RackObject.h"

#include <algorithm>
#include <atomic>

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

namespace {
// One tick of a collapse or expand animation of lSize. Collapsing steps down
// by ulStep (ulFineStep below lFineBelow) to lClosed; expanding clears the
// collapsed flag, then steps up by ulStep to the full size fnFull() gives.
// True while an animation runs.
template <class FnFull>
bool bStepSizeAnimation(ULONG32& ulState, LONG32& lSize, bool& bCollapsed, LONG32 lClosed, LONG32 lFineBelow,
                        ULONG32 ulFineStep, ULONG32 ulStep, FnFull fnFull) {
  // With bStepAnimation's numbers taken unscaled (closed 20, fine below 50, steps 3 and 10), a
  // height of 62 goes 52, 42, 39, 36 and so on to 21; the next step gives 18, which is clamped to
  // 20 and ends the run.
  if (ulState == RACK_ANIMATION_COLLAPSING) {
    lSize -= lSize < lFineBelow ? ulFineStep : ulStep;
    if (lSize <= lClosed) {
      lSize = lClosed;
      ulState = RACK_ANIMATION_NONE;
      bCollapsed = true;
    }
    // The tick that reaches the end also returns true, so a caller that redraws on true shows the
    // final size.
    return true;
  }
  if (ulState == RACK_ANIMATION_EXPANDING) {
    // Must come before fnFull(): the measuring methods give only the header size while the flag is
    // set, and the expansion would end at once at that size.
    bCollapsed = false;
    const LONG32 lFull = static_cast<LONG32>(fnFull());
    lSize += ulStep;
    if (lSize >= lFull) {
      lSize = lFull;
      ulState = RACK_ANIMATION_NONE;
    }
    return true;
  }
  return false;
}
}  // namespace

CRackObject::CRackObject(CCore* pcCore)
    : m_pcCore(pcCore),
      m_strName("Rack"),
      m_bCollapsed(false),
      m_bMetersCollapsed(false),
      m_ulAnimationState(RACK_ANIMATION_NONE),
      m_lAnimatedHeight(0),
      m_ulMetersAnimationState(RACK_ANIMATION_NONE),
      m_lMetersAnimatedWidth(0) {
  XP_ASSERT(pcCore);
  // A new rack takes a stamp of its own, so ulGetLastListStamp moves even while the list is still
  // empty.
  vListChanged();
}

namespace {
// Racks are made and edited on the main thread only; atomic for the tests'
// systems in other threads.
std::atomic<ULONG32> g_ulListStamps{0};
}  // namespace

// One counter serves all racks, which keeps two racks from sharing a stamp. It is raised before
// use, so the first stamp is 1 and 0 means that no rack has been made yet.
void CRackObject::vListChanged() { m_ulListStamp = ++g_ulListStamps; }

ULONG32 CRackObject::ulGetLastListStamp() { return g_ulListStamps.load(); }

// Devices are stored as ids only, so they must already be known to m_pcCore when a rack is loaded.
// Loading appends to whatever m_cDevices holds.
void CRackObject::vXPSerialise(CXPArchive* pcArchive, std::unordered_set<const CDevice*>* pcRacked) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(1);
    m_strName.vXPSerialise(pcArchive);
    *pcArchive << m_bCollapsed << m_bMetersCollapsed << static_cast<ULONG32>(m_cDevices.size());
    for (CDevice* pc : m_cDevices) *pcArchive << pc->ulGetDeviceID();
  } else if (pcArchive->bIsLoading()) {
    ULONG32 ulCount = 0;
    if (!bXPLoadVersion(pcArchive, 1)) return;
    m_strName.vXPSerialise(pcArchive);
    *pcArchive >> m_bCollapsed >> m_bMetersCollapsed >> ulCount;
    std::unordered_set<const CDevice*> cOwn;
    // Without a caller's set a local one still catches repeats within this rack: ids 5, 7, 5 fail
    // at the third, because insert reports that the device is already there.
    std::unordered_set<const CDevice*>& cRacked = pcRacked ? *pcRacked : cOwn;
    for (ULONG32 ul = 0; ul < ulCount && !pcArchive->bFailed(); ++ul) {
      ULONG32 ulID = 0;
      *pcArchive >> ulID;
      if (pcArchive->bFailed()) break;
      CDevice* pcDevice = m_pcCore->pcFindDevice(ulID);
      if (!pcDevice || !cRacked.insert(pcDevice).second) {
        pcArchive->vSetFailed();
        break;
      }
      m_cDevices.push_back(pcDevice);
    }
    // Runs after a failure too, since devices read before it stay in the list.
    vListChanged();
  } else {
    XP_ASSERT(false);
  }
}

// Neither null nor a repeat is checked here, and the measuring walks call through every entry, so
// the caller must pass a real device.
void CRackObject::vAddDevice(CDevice* pcDevice) {
  m_cDevices.push_back(pcDevice);
  vListChanged();
}

void CRackObject::vInsertDevice(CDevice* pcDevice, ULONG32 ulIndex) {
  if (ulIndex >= m_cDevices.size())
    m_cDevices.push_back(pcDevice);
  else
    m_cDevices.insert(m_cDevices.begin() + ulIndex, pcDevice);
  vListChanged();
}

bool CRackObject::bRemoveDevice(CDevice* pcDevice) {
  auto it = std::find(m_cDevices.begin(), m_cDevices.end(), pcDevice);
  // A device that is not in the list leaves the stamp alone, so cached layouts stay valid.
  if (it == m_cDevices.end()) return false;
  m_cDevices.erase(it);
  vListChanged();
  return true;
}

bool CRackObject::bContainsDevice(const CDevice* pcDevice) const {
  return std::find(m_cDevices.begin(), m_cDevices.end(), pcDevice) != m_cDevices.end();
}

bool CRackObject::bMoveDeviceUp(CDevice* pcDevice) {
  auto it = std::find(m_cDevices.begin(), m_cDevices.end(), pcDevice);
  if (it == m_cDevices.end() || it == m_cDevices.begin()) return false;
  std::iter_swap(it, it - 1);
  vListChanged();
  return true;
}

bool CRackObject::bMoveDeviceDown(CDevice* pcDevice) {
  auto it = std::find(m_cDevices.begin(), m_cDevices.end(), pcDevice);
  // The end test must come first, because it + 1 may not be formed from end(). A device already
  // last is reported as not moved and the stamp stays.
  if (it == m_cDevices.end() || it + 1 == m_cDevices.end()) return false;
  std::iter_swap(it, it + 1);
  vListChanged();
  return true;
}

// The null context makes the device measure without drawing. It takes a pointer to a rectangle it
// could change, so it gets a copy.
ULONG32 CRackObject::ulMeasureDevice(CDevice* pcDevice, const CXPRect& rcAt) {
  CXPRect rc = rcAt;
  return pcDevice->ulDrawRackDeviceQuartzMac(nullptr, &rc);
}

ULONG32 CRackObject::ulMeasureMeters(CDevice* pcDevice, LONG32 lX, LONG32 lY) {
  return pcDevice->ulDrawSystemMetersQuartzMac(nullptr, true, CXPRect(lX, lY, lX, lY));
}

// Devices are measured at an all-zero rectangle, while ulDrawQuartzMac measures them in place; the
// two totals agree only if a device's height does not depend on where it stands.
ULONG32 CRackObject::ulGetHeight() const {
  ULONG32 ulHeight = ulScale(RACK_HEADER_HEIGHT);
  if (m_bCollapsed) return ulHeight;
  for (CDevice* pc : m_cDevices) ulHeight += ulMeasureDevice(pc, CXPRect());
  return ulHeight;
}

ULONG32 CRackObject::ulDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcRect, bool bHeaderOnly) {
  const LONG32 lHeader = static_cast<LONG32>(ulScale(RACK_HEADER_HEIGHT));
  if (bHeaderOnly) return lHeader;
  const bool bDraw = pcContext && !rcRect.bIsNull();
  if (bDraw) vDrawHeaderQuartzMac(pcContext, CXPRect(rcRect.left, rcRect.top, rcRect.right, rcRect.top + lHeader));
  if (m_bCollapsed) return lHeader;
  LONG32 lY = rcRect.top + lHeader;
  ULONG32 ulHeight = lHeader;
  // Each device is measured at its top edge first, as its height gives the bottom of the rectangle
  // it is drawn in. With a top of 100, a header of 20 and heights 40 and 30, the devices get 120
  // to 160 and 160 to 190, and 90 is returned.
  for (CDevice* pc : m_cDevices) {
    const ULONG32 ulH = ulMeasureDevice(pc, CXPRect(rcRect.left, lY, rcRect.right, lY));
    CXPRect rcDevice(rcRect.left, lY, rcRect.right, lY + static_cast<LONG32>(ulH));
    if (bDraw) pc->ulDrawRackDeviceQuartzMac(pcContext, &rcDevice);
    lY += static_cast<LONG32>(ulH);
    ulHeight += ulH;
  }
  return ulHeight;
}

void CRackObject::vDrawHeaderQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcHeader) {
  if (!pcContext) return;
  pcContext->vSaveState();
  // The bar is inset in unscaled units, so a header from 0 to 20 is painted from 1 to 18. The clip
  // also cuts a long name at the bar and lasts until the state is restored.
  const CXPRect rcBar(rcHeader.left, rcHeader.top + 1, rcHeader.right - 1, rcHeader.bottom - 2);
  pcContext->vClipToRect(rcBar);
  const CXPGradient cGradient({CXPContextColour(0.2, 0.2, 0.2, 1), CXPContextColour(0.4, 0.4, 0.4, 1),
                               CXPContextColour(0.2, 0.2, 0.2, 1)});
  pcContext->vDrawLinearGradient(cGradient, rcBar.left, rcBar.top, rcBar.left, rcBar.bottom, 0);
  pcContext->vSetStrokeColour(0.0, 0.0, 0.0, 1.0);
  pcContext->vStrokeRect(rcBar);
  vDrawText(pcContext, rcBar, "Helvetica", ulScale(9), m_strName, XP_TEXT_LEFT | XP_TEXT_VCENTRE,
            CXPColour(255, 221, 221, 221));
  pcContext->vRestoreState();
}

// When the device is found, rcRunning.top stays at that device's top; otherwise it ends at the
// rack's bottom, where the next rack starts. A collapsed rack moves it by the header alone.
CXPRect CRackObject::rcGetDeviceRect(const CDevice* pcDevice, CXPRect& rcRunning) const {
  rcRunning.top += static_cast<LONG32>(ulScale(RACK_HEADER_HEIGHT));
  if (m_bCollapsed) return CXPRect();
  for (CDevice* pc : m_cDevices) {
    const LONG32 lH = static_cast<LONG32>(ulMeasureDevice(pc, CXPRect(rcRunning.left, rcRunning.top, rcRunning.right, rcRunning.top)));
    if (pc == pcDevice) return CXPRect(rcRunning.left, rcRunning.top, rcRunning.right, rcRunning.top + lH);
    rcRunning.top += lH;
  }
  return CXPRect();
}

CDevice* CRackObject::pcHitTestDevice(const CXPPoint& pt, CXPRect& rcRunning) const {
  rcRunning.top += static_cast<LONG32>(ulScale(RACK_HEADER_HEIGHT));
  if (m_bCollapsed) return nullptr;
  for (CDevice* pc : m_cDevices) {
    const LONG32 lH = static_cast<LONG32>(ulMeasureDevice(pc, CXPRect(rcRunning.left, rcRunning.top, rcRunning.right, rcRunning.top)));
    // Both edges count as inside, so a point on the border of two devices goes to the upper one:
    // with 20 to 60 and 60 to 100, y = 60 hits the first.
    if (pt.x >= rcRunning.left && pt.x <= rcRunning.right && pt.y >= rcRunning.top && pt.y <= rcRunning.top + lH)
      return pc;
    rcRunning.top += lH;
  }
  return nullptr;
}

CRackObject* CRackObject::pcHitTestHeader(const CXPPoint& pt, const CXPRect& rcRect) {
  const LONG32 lHeader = static_cast<LONG32>(ulScale(RACK_HEADER_HEIGHT));
  if (pt.x >= rcRect.left && pt.x <= rcRect.right && pt.y >= rcRect.top && pt.y <= rcRect.top + lHeader) return this;
  return nullptr;
}

// For a header of 0, 0, 200, 20 at unscaled sizes this gives 176, 5, 188, 15.
CXPRect CRackObject::rcGetCollapseButtonRect(const CXPRect& rcHeader) {
  return CXPRect(rcHeader.right - static_cast<LONG32>(ulScale(24)), rcHeader.top + static_cast<LONG32>(ulScale(5)),
                 rcHeader.right - static_cast<LONG32>(ulScale(12)), rcHeader.bottom - static_cast<LONG32>(ulScale(5)));
}

// Ends 48 units short of the right edge, while the collapse button starts at 24, so the two
// rectangles do not overlap.
CXPRect CRackObject::rcGetNameEditRect(const CXPRect& rcHeader) {
  return CXPRect(rcHeader.left + static_cast<LONG32>(ulScale(6)), rcHeader.top + static_cast<LONG32>(ulScale(2)),
                 rcHeader.right - static_cast<LONG32>(ulScale(48)), rcHeader.bottom - static_cast<LONG32>(ulScale(2)));
}

void CRackObject::vOnHeaderClick(ULONG32 ulMouseKind, const CXPPoint& pt, const CXPRect& rcHeader) {
  if (ulMouseKind != 1) return;  // left-button press only
  // Flips the flag at once, without starting an animation. The rack's height changes but its list
  // stamp does not, so a cached layout must watch the flag as well.
  if (rcGetCollapseButtonRect(rcHeader).bContainsPoint(pt)) m_bCollapsed = !m_bCollapsed;
}

// A caller starts a run by setting m_ulAnimationState and the starting m_lAnimatedHeight. The full
// height is measured again on each expanding step, so devices added meanwhile are counted.
bool CRackObject::bStepAnimation() {
  return bStepSizeAnimation(m_ulAnimationState, m_lAnimatedHeight, m_bCollapsed,
                            static_cast<LONG32>(ulScale(RACK_HEADER_HEIGHT)), static_cast<LONG32>(ulScale(50)),
                            ulScale(3), ulScale(10), [this] { return ulGetHeight(); });
}

void CRackObject::vDrawSystemMetersHeaderQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcRect) {
  if (!pcContext || rcRect.lGetWidth() == 0 || rcRect.lGetHeight() == 0) return;
  const LONG32 lInset = static_cast<LONG32>(ulScale(2));
  const CXPRect rcFill(rcRect.left + lInset, rcRect.top, rcRect.right - lInset,
                       rcRect.bottom - static_cast<LONG32>(ulScale(4)));
  vFillRoundedRectColour(pcContext, rcFill, ulScale(5), CXPColour(100, 200, 200, 200));
  const CXPRect rcText(rcFill.left + lInset, rcFill.top, rcFill.right - lInset, rcFill.bottom);
  vDrawText(pcContext, rcText, "Helvetica", ulScale(10), m_strName, XP_TEXT_LEFT | XP_TEXT_VCENTRE,
            CXPColour(255, 255, 255, 255));
}

ULONG32 CRackObject::ulGetSystemMetersWidth() const {
  ULONG32 ulWidth = ulScale(RACK_METERS_NAME_WIDTH);
  if (m_bMetersCollapsed) return ulWidth;
  for (CDevice* pc : m_cDevices) ulWidth += ulMeasureMeters(pc, 0, 0);
  return ulWidth;
}

// A null context only measures. Devices get just their top left corner, as a rectangle of no size,
// and each one's returned width places the next.
ULONG32 CRackObject::ulDrawSystemMetersQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcRect) {
  const LONG32 lColumn = static_cast<LONG32>(ulScale(RACK_METERS_NAME_WIDTH));
  if (pcContext) vDrawSystemMetersHeaderQuartzMac(pcContext, CXPRect(rcRect.left, rcRect.top, rcRect.left + lColumn, rcRect.bottom));
  ULONG32 ulWidth = lColumn;
  LONG32 lX = rcRect.left + lColumn;
  for (CDevice* pc : m_cDevices) {
    const ULONG32 ulW = ulMeasureMeters(pc, lX, rcRect.top);
    if (pcContext) pc->ulDrawSystemMetersQuartzMac(pcContext, false, CXPRect(lX, rcRect.top, lX, rcRect.top));
    lX += static_cast<LONG32>(ulW);
    ulWidth += ulW;
  }
  return ulWidth;
}

// The sideways form of rcGetDeviceRect: only rcRunning.left moves. Top and bottom pass straight
// into the result, so the caller must set them beforehand.
CXPRect CRackObject::rcGetSystemMetersDeviceRect(const CDevice* pcDevice, CXPRect& rcRunning) const {
  rcRunning.left += static_cast<LONG32>(ulScale(RACK_METERS_NAME_WIDTH));
  if (m_bMetersCollapsed) return CXPRect();
  for (CDevice* pc : m_cDevices) {
    const LONG32 lW = static_cast<LONG32>(ulMeasureMeters(pc, rcRunning.left, rcRunning.top));
    if (pc == pcDevice) return CXPRect(rcRunning.left, rcRunning.top, rcRunning.left + lW, rcRunning.bottom);
    rcRunning.left += lW;
  }
  return CXPRect();
}

CDevice* CRackObject::pcHitTestSystemMetersDevice(const CXPPoint& pt, CXPRect& rcRunning) const {
  rcRunning.left += static_cast<LONG32>(ulScale(RACK_METERS_NAME_WIDTH));
  if (m_bMetersCollapsed) return nullptr;
  for (CDevice* pc : m_cDevices) {
    const LONG32 lW = static_cast<LONG32>(ulMeasureMeters(pc, rcRunning.left, rcRunning.top));
    // Both side edges count, so a point on a shared border goes to the left device.
    if (pt.x >= rcRunning.left && pt.x <= rcRunning.left + lW && pt.y >= rcRunning.top && pt.y <= rcRunning.bottom)
      return pc;
    rcRunning.left += lW;
  }
  return nullptr;
}

CRackObject* CRackObject::pcHitTestSystemMetersHeader(const CXPPoint& pt, const CXPRect& rcRect) {
  const LONG32 lColumn = static_cast<LONG32>(ulScale(RACK_METERS_NAME_WIDTH));
  if (pt.x >= rcRect.left && pt.x <= rcRect.left + lColumn && pt.y >= rcRect.top && pt.y <= rcRect.bottom) return this;
  return nullptr;
}

// Unscaled, a width of 100 shrinks to 85 and 70, then by 5 a step until it reaches 30.
bool CRackObject::bStepSystemMetersAnimation() {
  return bStepSizeAnimation(m_ulMetersAnimationState, m_lMetersAnimatedWidth, m_bMetersCollapsed,
                            static_cast<LONG32>(ulScale(RACK_METERS_NAME_WIDTH)), static_cast<LONG32>(ulScale(75)),
                            ulScale(5), ulScale(15), [this] { return ulGetSystemMetersWidth(); });
}
