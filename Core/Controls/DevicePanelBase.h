#pragma once
// Base of every device family's control panel: what the device asks of its
// panel. A family's panel overrides the questions it answers; the defaults
// do nothing, so a panel without graphs or presets writes none of them.
//
// Threads: bShowsMeter is asked on the communications thread with the
// device's mutex held and reads only the two atomic words below; every other
// call comes on the main thread without the device's mutex.
#include <atomic>

#include "Core/Controls/BaseControlPanel.h"

class CDevicePanelBase : public CBaseControlPanel {
 public:
  explicit CDevicePanelBase(CCore* pcCore = nullptr) : CBaseControlPanel(pcCore) {}

  // Posted before a redraw: the panel shows its current page again with
  // what changed on the device (sample rate, locks, channel count).
  virtual void vRefreshFromDevice() {}
  // Whether the current page shows a meter of the kind (the family's object
  // word), channel and band. Must not block.
  virtual bool bShowsMeter(ULONG32 /*ulKind*/, ULONG32 /*ulChannel*/, ULONG32 /*ulBand*/) const { return false; }
  // Shows the page the device asks for, with the device's view and channel.
  virtual void vShowDevicePage(ULONG32 /*ulPage*/) {}
  // Starts the in-place rename of the selected preset.
  virtual void vStartPresetRename() {}
  // The equaliser graphs show the global curve, or the channel's own.
  virtual void vSetGlobalEQShown(bool /*bShow*/) {}
  // Recomputes the graphs of the family's graph bits.
  virtual void vRecomputeGraphs(ULONG32 /*ulGraphs*/) {}
  // Lays the panel out again for its current size (locks hide controls).
  virtual void vLayOut();

  // Posts, for the main thread, the device panel's refresh and then the
  // redraw message; nothing when the device has no such panel or is gone by
  // then.
  static void vPostPanelWork(CDevice* pcDevice, ULONG32 ulRedrawCode);
  // The device's panel when it is a device panel, else null.
  static CDevicePanelBase* pcPanelOf(CDevice* pcDevice);

  // Written on the main thread only; atomic because bShowsMeter reads them
  // on the communications thread.
  std::atomic<ULONG32> m_ulActiveChannel{0};
  std::atomic<ULONG32> m_ulActivePage{0};
};
