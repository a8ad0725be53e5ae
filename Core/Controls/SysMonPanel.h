#pragma once
// The system monitor: every device as its meter strip, rack after rack, in
// rows of 160 units that wrap at the panel's width, each rack's name band
// under its strips and a faint logo behind. A dirty rectangle equal to one
// device's meters rectangle repaints that device's meters alone, so live
// meters refresh without redrawing the strips. Nothing is cached: every
// drawing and query walks the current racks.
#include <functional>
#include <vector>

#include "Core/CorePanels.h"
#include "Core/XPImage.h"

class CSysMonPanelImpl : public CSysMonPanel {
 public:
  enum : ULONG32 { SYSMON_ROW_HEIGHT = 160, SYSMON_STRIP_HEIGHT = 140 };

  explicit CSysMonPanelImpl(CCore* pcCore);
  ~CSysMonPanelImpl() override;

  CXPRect rcGetDeviceMeterRect(CDevice* pcDevice, bool bFull) override;
  void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override;
  // The view's meter-only rectangles are those of rcGetDeviceMeterRect: the
  // drawing above repaints them (only the meters for a meters rectangle, the
  // strip for a full one). The base would draw only meter controls, which
  // this panel has none of.
  void vDrawMetersQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) override {
    vDrawQuartzMac(pcContext, rcDirty);
  }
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

  CXPImage* m_pcLogo = nullptr;

 private:
  // The layout, in order: each strip (rack, device, strip rectangle) and each
  // piece of a rack's name band. A strip of zero width never closes a row.
  void vWalk(const std::function<bool(CRackObject*, CDevice*, const CXPRect&)>& fnStrip,
             const std::function<void(CRackObject*, const CXPRect&)>& fnBand);
  CXPRect rcStripOf(CDevice* pcDevice);
};
