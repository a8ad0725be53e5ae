#pragma once
// Base of every control. A control holds no value: it is bound to one
// CParamRef, reads through CCore::cGetParameter and writes through
// CCore::vSetParameter. Style bits belong to each control class. The panel
// that creates a control appends it to its lists; the control never adds
// itself.
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "Core/ObjectProperties.h"
#include "Core/Parameter.h"
#include "Core/XPPoint.h"
#include "Core/XPRect.h"
#include "Core/XPString.h"
#include "Core/XPTypes.h"

class CBaseControlPanel;
class CCore;
class CXPGraphicsContext;

// Mouse kinds given to vOnMouse (points in panel coordinates, y downward).
enum : ULONG32 {
  XP_MOUSE_LBUTTONDOWN = 1,   // click count 1
  XP_MOUSE_LBUTTONUP = 2,
  XP_MOUSE_RBUTTONDOWN = 3,
  XP_MOUSE_RBUTTONUP = 4,
  XP_MOUSE_MOVE = 5,          // moved or dragged
  XP_MOUSE_WHEEL = 6,         // vertical delta in the last argument
  XP_MOUSE_LBUTTONDBLCLK = 7  // click count 2
};

// Key codes of the panels' key dispatch; the platform passes no others.
enum : ULONG32 {
  XP_KEY_TAB = 9,
  XP_KEY_RETURN = 13,
  XP_KEY_SHIFT = 16,
  XP_KEY_ESCAPE = 27,
  XP_KEY_LEFT = 37,
  XP_KEY_UP = 38,
  XP_KEY_RIGHT = 39,
  XP_KEY_DOWN = 40
};

class CBaseControl : public CObjectProperties {
 public:
  CBaseControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef, ULONG32 ulStyle);
  // Forgets itself as its panel's capture, focus or hover control.
  ~CBaseControl() override;
  CBaseControl(const CBaseControl&) = delete;
  CBaseControl& operator=(const CBaseControl&) = delete;

  // From the arena of the open CControlArena::CScope when there is one,
  // else from the heap; delete of an arena control only runs its destructor
  // (ControlArena.cpp).
  static void* operator new(std::size_t ulBytes);
  static void operator delete(void* pv, std::size_t ulBytes);

  // --- virtual operations, in slot order (0, 1 in CObjectProperties; 2, 3 destructors) ---
  virtual void vSetParamRef(const CParamRef& cParamRef);                                     // 4
  virtual void vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) = 0;  // 5
  virtual void vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags, std::vector<CXPRect>& cUpdateRects,
                        LONG32 lWheelDelta) = 0;                                             // 6
  virtual CXPRect rcOnKeyDown(ULONG32 ulKey, ULONG32 ulFlags);                               // 7
  virtual CXPRect rcOnParamChanged(const CParam& cParam) = 0;                                // 8
  virtual CXPString strGetClassName();                                                       // 9
  virtual void vSetRect(const CXPRect& rc);                                                  // 10
  virtual CXPRect rcGetUpdateRect();                                                         // 11
  virtual CXPRect rcGetValueRect();                                                          // 12
  virtual CXPRect rcOnMouseLeave();                                                          // 13
  virtual CXPRect rcOnMouseEnter();                                                          // 14
  virtual CXPRect rcOnKillFocus();                                                           // 15
  virtual bool bIsVisible();                                                                 // 16
  virtual void vSetVisible(bool bVisible);                                                   // 17
  virtual bool bIsControlParam(const CParam& cParam);                                        // 18
  virtual void vEditControlData();                                                           // 19
  // Whether rcGetUpdateRect is m_rcControl whatever the control's state; a
  // class whose update rectangle reaches further answers false, and a panel
  // then tests it at every paint instead of finding it in its index.
  virtual bool bUpdateRectIsControlRect() const { return true; }                            // 20

  // Changes with every move, resize, show or hide of any control: a panel's
  // index of where its controls are is built again when it has changed.
  // Controls change on the main thread only, so a plain load and store do:
  // a locked add for each of the thousands of rectangles a panel's layout
  // sets was a measurable part of loading a system.
  static ULONG32 ulGeometryStamp() { return s_ulGeometryStamp.load(std::memory_order_relaxed); }
  static void vNoteGeometryChange() {
    s_ulGeometryStamp.store(s_ulGeometryStamp.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

  const CXPRect& rcGetRect() const { return m_rcControl; }
  const CParamRef& cGetParamRef() const { return m_cParamRef; }
  ULONG32 ulGetStyle() const { return m_ulStyle; }
  CBaseControlPanel* pcGetParentPanel() const { return m_pcParent; }
  void vSetToolTip(const CXPString& str) { m_strToolTip = str; }
  const CXPString& strGetToolTip() const { return m_strToolTip; }

  // Object kinds 0, 1 and 12 to 15 have a mute: parameter 1 of the object.
  static bool bIsMuteCapableObject(ULONG32 ulObject) { return ulObject < 16 && ((0xF003u >> ulObject) & 1u); }
  // The signed word of a gain, the unsigned word of anything else.
  static double dNumericValue(const CParam& c);

  CBaseControlPanel* m_pcParent;
  CParamRef m_cParamRef;
  ULONG32 m_ulStyle;
  CXPRect m_rcControl;
  bool m_bMouseOver = false;
  bool m_bVisible = true;
  // A control that keeps parts of its picture in layers (CLayerImage) paints
  // them straight at every paint when this is false; tests compare the two.
  bool m_bCacheLayers = true;
  CXPString m_strToolTip;

 protected:
  inline static std::atomic<ULONG32> s_ulGeometryStamp{0};

  // The panel's system object (the global one for a panel made without).
  CCore* pcCore() const;
  CParam cReadValue() const;
  CParam cReadParam(const CParamRef& cRef) const;
  bool bParamEnabled() const;
  bool bParamHidden() const;
  // The object's mute (parameter 1 of the same object, index and
  // sub-channel of this control) reads 1; only for mute-capable kinds.
  bool bObjectMuted() const;
  CParamRef cMuteRef() const;
  // The way every control writes: send on, keep off, links on.
  void vWrite(CParam& cParam, std::vector<CXPRect>& cUpdateRects);
  // One undo record of kind UNDO_REDO_SET_PARAMETERS holding the value.
  void vPushUndo(const CParam& cValue);
  void vCaptureMouse();
  void vReleaseMouse();
  bool bHasFocus() const;
  // The match of the mute-capable controls: any change of the control's
  // object (device, channel, object, and the sub-channel when asked) for a
  // control bound to the object's parameter 0 or 1; index and the changed
  // parameter word are not compared.
  bool bMatchesObjectOf(const CParam& cParam, bool bCompareSubChannel) const;
  // Leaves the hover look: the control and its update rectangle together.
  CXPRect rcLeaveWithUpdateRect();
  // The left-button up that ends a drag: the control redrawn, the mouse free.
  void vEndDrag(bool& bDragging, std::vector<CXPRect>& cUpdateRects);

  // A vertical drag of 100 units over the whole range, fixed around the
  // press so that the value does not jump: d is the value's fraction.
  static void vSetDragSpan(double dFraction, LONG32 lY, LONG32& lTop, LONG32& lBottom);
  // The fraction (0..1) of the pointer's place in the span.
  static double dDragFraction(LONG32 lTop, LONG32 lBottom, LONG32 lY);
};

// Text for drawing: valid UTF-8 as it stands; each byte that is not part
// of a valid UTF-8 sequence is taken as Latin-1. The stored bytes are not
// changed.
std::string strUTF8ForDisplay(const std::string& str);

// Degrees (0 up, clockwise) in radians of the context (0 right).
constexpr double XP_CONTROL_PI = 3.1415926535;
inline double dDegreesToRadians(double dDegrees) { return dDegrees * XP_CONTROL_PI / 180.0; }
inline double dDegreesToArcRadians(double dDegrees) { return dDegreesToRadians(dDegrees) - 1.57079632675; }
