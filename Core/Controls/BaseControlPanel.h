#pragma once
// Base of every panel and view: the content of one platform view. The view
// hands the panel its size, the context with the rectangles to draw, mouse
// events and (in a device control-panel window) keys; the panel dispatches
// them to its controls and answers the rectangles to redraw. Main thread
// only.
//
// Ownership: the lists do not own the controls. A derived panel creates its
// controls, appends them to the lists it wants and may delete them itself,
// taking each out of m_cControls as it goes; the base destructor deletes the
// controls still left in m_cControls. Controls a panel creates inside a
// CControlArena::CScope of m_cControlArena live in that arena, which is
// freed after the base destructor has deleted what is left.
#include <atomic>
#include <vector>

#include "Core/Controls/BaseControl.h"
#include "Core/Controls/ControlArena.h"
#include "Core/XPPoint.h"
#include "Core/XPRect.h"
#include "Core/XPSize.h"
#include "Core/XPString.h"
#include "Core/XPTypes.h"

class CCore;
class CDevice;
class CParam;
class CXPGraphicsContext;

// The platform view that shows a panel.
class CXPPanelView {
 public:
  virtual ~CXPPanelView() = default;
  // Closes the window of the view: the panel's own control-panel window.
  virtual void vCloseWindow() = 0;
};

// Holder of the platform view; owned by the panel.
struct MainViewImpl {
  CXPPanelView* wrapped = nullptr;
};

typedef std::vector<CBaseControl*> CControlList;

class CBaseControlPanel {
 public:
  explicit CBaseControlPanel(CCore* pcCore = nullptr);
  virtual ~CBaseControlPanel();  // 0, 1
  CBaseControlPanel(const CBaseControlPanel&) = delete;
  CBaseControlPanel& operator=(const CBaseControlPanel&) = delete;

  // --- virtual operations, in slot order ---
  virtual CXPRect rcGetDeviceMeterRect(CDevice* pcDevice, bool bFull);                       // 2
  virtual void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty);        // 3
  virtual void vReservedPanelHook() {}                                                       // 4
  virtual void vOnSize(const CXPRect& rcView);                                               // 5
  virtual void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                        LONG32 lWheelDelta);                                                 // 6
  virtual CXPRect rcOnMouseLeave();                                                          // 7
  virtual void vOnParamChanged(const CParam& cParam, std::vector<CXPRect>& cUpdateRects);    // 8
  virtual void vOnMeterParamChanged(const CParam& cParam, std::vector<CXPRect>& cUpdateRects);  // 9
  virtual void vReservedPanelHook10(LONG32 /*lCode*/, LONG32 /*lValue*/) {}                         // 10
  virtual void vInvalidateAll() {}                                                           // 11
  virtual ULONG32 ulGetPanelColour() { return 0; }                                           // 12
  virtual ULONG32 ulGetPanelAltColour() { return 0; }                                        // 13
  virtual void vReservedPanelHook14() {}                                                     // 14
  virtual bool bHitTest(const CXPPoint& pt);                                                 // 15
  virtual CXPString strGetPanelName() = 0;                                                   // 16
  virtual CXPString strGetToolTip(const CXPPoint& pt);                                       // 17
  virtual void vSetScrollX(LONG32 l) { m_ptScroll.x = l; }                                   // 18
  virtual void vSetScrollY(LONG32 l) { m_ptScroll.y = l; }                                   // 19
  virtual LONG32 lGetScrollX() { return m_ptScroll.x; }                                      // 20
  virtual LONG32 lGetScrollY() { return m_ptScroll.y; }                                      // 21
  virtual CControlList* pcGetActiveControls() { return m_pcActiveControls; }                 // 22
  virtual CXPSize cSetViewSize(const CXPSize& cSize);                                        // 23
  // For a view that scrolls to follow the selection: the selected item (any
  // pointer that names it) and its rectangle; none by default.
  virtual CXPRect rcGetSelectedItemRect(const void*& pvItem) {
    pvItem = nullptr;
    return CXPRect();
  }

  // Key dispatch: Escape and the arrows go to the focus control, Tab moves
  // the focus (backward with Shift) without starting an edit, Return edits
  // the focus control; everything else is ignored.
  void vOnKeyDown(ULONG32 ulKey, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects);
  // After an in-place edit ended with Tab: moves the focus on and edits the
  // next control. The direction is the Shift state, or given.
  void vTabToNextControl();
  void vTabToNextControl(bool bBackward);
  // Neighbours in m_cFocusControls, wrapping; null for a control not there.
  CBaseControl* pcGetNextFocusControl(CBaseControl* pcControl);
  CBaseControl* pcGetPrevFocusControl(CBaseControl* pcControl);
  // The meter-only redraw: the visible meter controls meeting the rectangle.
  // Virtual so that a panel that draws its meters itself (the system
  // monitor) answers it.
  virtual void vDrawMetersQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty);
  void vSetClientSize(LONG32 lWidth, LONG32 lHeight) { m_cClientSize = CXPSize(lWidth, lHeight); }
  // Index of the control in the list, -1 when it is not there.
  static LONG32 lFindControl(const CControlList& cList, const CBaseControl* pcControl);

  // --- platform half ---
  // A null view, or a panel without its holder, is a programming error.
  void vSetParent(CXPPanelView* pcView);
  CXPPanelView* pcGetParent();
  // The view installed, or null; for callers that cope without one.
  CXPPanelView* pcGetParentOrNull() const { return m_pcParentWndImpl ? m_pcParentWndImpl->wrapped : nullptr; }
  // A view that lets the panel go, or is destroyed, is forgotten if it is the
  // panel's.
  void vForgetParent(const CXPPanelView* pcView) {
    if (m_pcParentWndImpl && m_pcParentWndImpl->wrapped == pcView) m_pcParentWndImpl->wrapped = nullptr;
  }
  // Closes the panel's own window when it is shown in one (clearing
  // m_bInWindow first); otherwise nothing. Virtual so a host can watch it.
  virtual void vCloseParentWindow();

  CCore* pcGetCore() const { return m_pcCore; }
  // Posts CORE_MSG_REDRAW_PANEL_RECT for this panel with a heap copy.
  void vPostRedraw(const CXPRect& rc);
  bool bIsFocusControl(const CBaseControl* pc) const { return pc && pc == m_pcFocusControl; }
  bool bHasFocusControl() const { return m_pcFocusControl != nullptr; }

  void* m_pPlatformObject = nullptr;  // declared; the base neither sets nor reads it
  MainViewImpl* m_pcParentWndImpl = nullptr;
  CXPSize m_cViewSize;
  CXPPoint m_ptScroll;  // both coordinates 0 or negative
  CXPSize m_cClientSize;
  CXPSize m_cReservedSize1;
  CXPSize m_cReservedSize2;
  CXPPoint m_ptReserved;
  CCore* m_pcCore;
  bool m_bInWindow = false;
  // Listed among the system object's open panels (its window is up). Set on
  // the main thread; the communications thread reads it to decide which
  // meters anybody sees.
  bool bIsOpen() const { return m_bOpen.load(std::memory_order_relaxed); }
  void vSetOpen(bool b) { m_bOpen.store(b, std::memory_order_relaxed); }
  CBaseControl* m_pcCaptureControl = nullptr;
  CBaseControl* m_pcFocusControl = nullptr;
  CBaseControl* m_pcMouseOverControl = nullptr;
  CControlList m_cControls;

 private:
  std::atomic<bool> m_bOpen{false};

 public:
  CControlList m_cMeterControls;
  CControlList* m_pcActiveControls;
  CControlList m_cFocusControls;
  std::vector<CXPRect> m_cDeferredRects;

 protected:
  // A member of the base: it goes after the derived panel's members and
  // after the base destructor has deleted the controls left in the lists.
  CControlArena m_cControlArena;
  void vCreateParentWndImpl();
  // Where a change's rectangle goes: the deferred list during a batch.
  std::vector<CXPRect>& cRectsFor(std::vector<CXPRect>& cUpdateRects);
  void vFanOut(const CControlList& cList, const CParam& cParam, std::vector<CXPRect>& cUpdateRects);
  void vDrawList(const CControlList& cList, CXPGraphicsContext* pcContext, const CXPRect& rcDirty);
};
