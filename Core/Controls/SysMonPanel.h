#pragma once
// The system monitor: every device as its meter strip, rack after rack, in
// rows of 160 units that wrap at the panel's width, each rack's name band
// under its strips and a faint logo behind. A dirty rectangle equal to one
// device's meters rectangle repaints that device's meters alone, so live
// meters refresh without redrawing the strips.
//
// The layout (each strip and band, by row) is kept and built again when the
// racks, a rack's list, the panel's width or scale, or a strip's width
// (CDevice::sm_ulStripWidthChanges) changed: a meter tick of many devices then
// costs a lookup per device and a drawing of the strips that meet each dirty
// rectangle, without measuring any strip again.
//
// It also keeps the devices whose strips meet the part of the panel in view,
// published for the communications thread (bShowsDevice), so that devices
// scrolled out of view or below the panel post no meters at all.
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/CorePanels.h"
#include "Core/XPImage.h"

class CSysMonPanelImpl : public CSysMonPanel {
 public:
  enum : ULONG32 { SYSMON_ROW_HEIGHT = 160, SYSMON_STRIP_HEIGHT = 140 };

  explicit CSysMonPanelImpl(CCore* pcCore);
  ~CSysMonPanelImpl() override;

  CXPRect rcGetDeviceMeterRect(CDevice* pcDevice, bool bFull) override;
  void vOnSize(const CXPRect& rcView) override;
  // Whether the device's strip met the part in view when the layout was last
  // built or the view moved. While a rack's list or a strip's width changed
  // since (stamps read atomically), or the main thread is publishing a new
  // list, the answer is yes: a wrong yes costs one post, a wrong no a meter
  // that stays still.
  bool bShowsDevice(const CDevice* pcDevice) const override;
  void vSetShownRect(const CXPRect& rc) override;
  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  // The view's meter-only rectangles are those of rcGetDeviceMeterRect,
  // painted with the view's clip already set to them (as the base's meter
  // redraw is): a device's meters rectangle gets the background and that
  // device's meters, without a save, clip and restore of its own; any other
  // rectangle (a full strip) the drawing above. The base would draw only meter controls, which
  // this panel has none of.
  void vDrawMetersQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                LONG32 lWheelDelta) override;
  CXPString strGetPanelName() override { return "System Monitor"; }
  // The height the rows need at this width, when more than the view's.
  CXPSize cSetViewSize(const CXPSize& cSize) override;
  // The strip of the device selected in the sidebar.
  CXPRect rcGetSelectedItemRect(const void*& pvItem) override;

  // The strip of the device at this index of the system's device list; empty
  // when it is in no rack.
  CXPRect rcGetDeviceRect(ULONG32 ulIndex);
  // One device at its place: the whole strip, or only its meters.
  void vDrawDevice(CXPGraphicsContext* pcContext, CDevice* pcDevice, bool bWhole);
  // Drops the kept layout (a change the checks above do not see).
  void vInvalidateLayout() { m_bLayoutValid = false; }
  // The part of the panel taken as in view: the rectangle set, else the
  // whole panel.
  CXPRect rcShownArea() const;
  // How often the layout was built (tests).
  ULONG32 ulGetLayoutBuilds() const { return m_ulLayoutBuilds; }

  CXPImage* m_pcLogo = nullptr;

 private:
  // A strip (device set) or a piece of a rack's name band (device null), in
  // the order of the walk: rack after rack, device after device.
  struct SItem {
    CRackObject* pcRack;
    CDevice* pcDevice;
    CXPRect rc;
  };
  // The gradient over the rectangle and the logo where it meets it, under
  // the caller's clip to the rectangle.
  void vDrawBackground(CXPGraphicsContext* pcContext, const CXPRect& rcDirty);
  // The items of the rows the rectangle reaches, [ulFrom, ulTo).
  void vRowItems(const CXPRect& rcDirty, size_t& ulFrom, size_t& ulTo);
  void vLaidOutRowItems(const CXPRect& rcDirty, size_t& ulFrom, size_t& ulTo) const;
  // The kept layout, built again when it no longer matches the racks.
  void vUpdateLayout();
  bool bLayoutMatches();
  void vBuildLayout();
  // The item of a device's strip, or null when it is in no rack.
  const SItem* pcStripOf(CDevice* pcDevice);
  // The devices shown, for bShowsDevice, from the layout as it is now.
  void vPublishShown();
  CXPRect rcStripOf(CDevice* pcDevice);

  bool m_bLayoutValid = false;
  ULONG32 m_ulLayoutBuilds = 0;
  LONG32 m_lLayoutWidth = 0;
  ULONG32 m_ulLastStamp = 0;
  ULONG32 m_ulWidthChanges = 0;  // CDevice::sm_ulStripWidthChanges when laid out
  LONG32 m_lLayoutRow = 0;       // the scaled row height laid out with
  std::vector<std::pair<const CRackObject*, ULONG32>> m_vecRackStamps;
  std::vector<SItem> m_vecItems;
  std::vector<size_t> m_vecRowStart;  // first item of each row, and the end
  std::unordered_map<const CDevice*, size_t> m_mapStrip;

  bool m_bShownRectSet = false;
  CXPRect m_rcShown;
  bool m_bShownStale = true;  // the layout or the area in view changed since vPublishShown
  // Written by the main thread under the mutex; bShowsDevice only tries it.
  mutable std::mutex m_cShownMutex;
  bool m_bShownKnown = false;
  ULONG32 m_ulShownStamp = 0, m_ulShownWidthChanges = 0;
  std::vector<const CDevice*> m_vecShown;  // sorted
};
