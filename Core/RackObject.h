#pragma once
// A named, ordered group of the system's devices as the user arranges them,
// with the geometry, drawing and hit tests of the sidebar and the system
// monitor. The rack does not own its devices; the system object does.
#include <unordered_set>
#include <vector>

#include "Core/XPPoint.h"
#include "Core/XPRect.h"
#include "Core/XPString.h"
#include "Core/XPTypes.h"

class CCore;
class CDevice;
class CXPArchive;
class CXPGraphicsContext;

enum : ULONG32 {
  RACK_HEADER_HEIGHT = 20,        // sidebar header bar
  RACK_METERS_NAME_WIDTH = 30,    // system-monitor name column
  RACK_ANIMATION_NONE = 0,
  RACK_ANIMATION_COLLAPSING = 1,
  RACK_ANIMATION_EXPANDING = 2
};

class CRackObject {
 public:
  explicit CRackObject(CCore* pcCore);

  CCore* m_pcCore;
  std::vector<CDevice*> m_cDevices;  // display order; not owned
  CXPString m_strName;
  bool m_bCollapsed;
  bool m_bMetersCollapsed;
  ULONG32 m_ulAnimationState;
  LONG32 m_lAnimatedHeight;
  ULONG32 m_ulMetersAnimationState;
  LONG32 m_lMetersAnimatedWidth;

  // Rack record: version 1, name, collapsed, meters collapsed, count, device ids.
  // Loading finds each device by id; an id of no device, or a device this
  // rack or one loaded before it (pcRacked, which grows) already holds, fails
  // the archive where it is met.
  void vXPSerialise(CXPArchive* pcArchive, std::unordered_set<const CDevice*>* pcRacked = nullptr);

  // Changes whenever the list changes, and is never the same for two racks
  // or two states of one: a view that caches a layout of the racks keeps the
  // stamps it was built from (the list itself is public, so code that edits
  // it directly must call vListChanged).
  ULONG32 ulGetListStamp() const { return m_ulListStamp; }
  void vListChanged();
  // The last stamp given to any rack: while it stays, no rack was made or
  // changed its list.
  static ULONG32 ulGetLastListStamp();

  // --- the list ---
  ULONG32 ulGetNumDevices() const { return static_cast<ULONG32>(m_cDevices.size()); }
  CDevice* pcGetDevice(ULONG32 ulIndex) const { return ulIndex < m_cDevices.size() ? m_cDevices[ulIndex] : nullptr; }
  void vAddDevice(CDevice* pcDevice);
  // Before the device at the index; at or past the end appends.
  void vInsertDevice(CDevice* pcDevice, ULONG32 ulIndex);
  // Removes the first occurrence.
  bool bRemoveDevice(CDevice* pcDevice);
  bool bContainsDevice(const CDevice* pcDevice) const;
  bool bMoveDeviceUp(CDevice* pcDevice);
  bool bMoveDeviceDown(CDevice* pcDevice);

  // --- sidebar ---
  ULONG32 ulGetHeight() const;
  // No context or an all-zero rectangle measures only. Returns the height.
  ULONG32 ulDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcRect, bool bHeaderOnly);
  void vDrawHeaderQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcHeader);
  // rcRunning's top enters at the rack's top and leaves past what was walked,
  // so the racks can be asked in turn. All zero when not found or collapsed.
  CXPRect rcGetDeviceRect(const CDevice* pcDevice, CXPRect& rcRunning) const;
  CDevice* pcHitTestDevice(const CXPPoint& pt, CXPRect& rcRunning) const;
  CRackObject* pcHitTestHeader(const CXPPoint& pt, const CXPRect& rcRect);
  void vOnHeaderClick(ULONG32 ulMouseKind, const CXPPoint& pt, const CXPRect& rcHeader);
  static CXPRect rcGetCollapseButtonRect(const CXPRect& rcHeader);
  static CXPRect rcGetNameEditRect(const CXPRect& rcHeader);
  // One step of the collapse or expand animation; false when none runs.
  bool bStepAnimation();

  // --- system monitor ---
  void vDrawSystemMetersHeaderQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcRect);
  // The name column, then each device's meter strip; returns the width.
  ULONG32 ulDrawSystemMetersQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcRect);
  ULONG32 ulGetSystemMetersWidth() const;
  // rcRunning's left enters at the rack's left and leaves past what was walked.
  CXPRect rcGetSystemMetersDeviceRect(const CDevice* pcDevice, CXPRect& rcRunning) const;
  CDevice* pcHitTestSystemMetersDevice(const CXPPoint& pt, CXPRect& rcRunning) const;
  CRackObject* pcHitTestSystemMetersHeader(const CXPPoint& pt, const CXPRect& rcRect);
  bool bStepSystemMetersAnimation();

 private:
  static ULONG32 ulMeasureDevice(CDevice* pcDevice, const CXPRect& rcAt);
  static ULONG32 ulMeasureMeters(CDevice* pcDevice, LONG32 lX, LONG32 lY);
  ULONG32 m_ulListStamp;
};
