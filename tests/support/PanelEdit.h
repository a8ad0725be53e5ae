#pragma once
// A control dragged with the mouse as the panel window hands the moves on,
// the edit undone against a simulated unit, and whether the panel was asked
// to redraw a rectangle.
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "Core/Controls/BaseControl.h"
#include "Core/Controls/BaseControlPanel.h"
#include "Core/Core.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedUnit.h"

namespace vantor_test {

// The left button pressed on the control's centre, moved up lUp units in
// steps of 5 and released there.
inline void vDragUp(CBaseControlPanel* pcPanel, CBaseControl* pcControl, LONG32 lUp) {
  const CXPRect rc = pcControl->rcGetRect();
  const CXPPoint pt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  std::vector<CXPRect> cRects;
  pcPanel->vOnMouse(XP_MOUSE_LBUTTONDOWN, pt, 0, cRects, 0);
  for (LONG32 dy = 5; dy <= lUp; dy += 5) pcPanel->vOnMouse(XP_MOUSE_MOVE, CXPPoint(pt.x, pt.y - dy), 0, cRects, 0);
  pcPanel->vOnMouse(XP_MOUSE_LBUTTONUP, CXPPoint(pt.x, pt.y - lUp), 0, cRects, 0);
}

// The last record undone, with the platform's record of messages cleared
// first: true once the unit holds the old value again (fnUnitBack) and its
// answer has had time to arrive and be handled on the main thread.
inline bool bUndoReachesTheUnit(CCore& cCore, CRecordingPlatform& cPlatform, CSimulatedUnit& cUnit,
                                const std::function<bool()>& fnUnitBack) {
  cPlatform.vClearMessages();
  cCore.vUndo(1);
  if (!cUnit.bWaitFor(fnUnitBack, std::chrono::seconds(20))) return false;
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  cPlatform.ulDrain();
  return true;
}

// Whether a redraw of exactly the rectangle was posted to the panel.
inline bool bRedrawPosted(CRecordingPlatform& cPlatform, const CBaseControlPanel* pcPanel, const CXPRect& rc) {
  for (const auto& s : cPlatform.cMessages())
    if (s.ulCode == CORE_MSG_REDRAW_PANEL_RECT && s.ulData1 == reinterpret_cast<uintptr_t>(pcPanel) && s.rcRect == rc)
      return true;
  return false;
}

}  // namespace vantor_test
