#pragma once
// Reading the system monitor's meter bars back from a recording context.
#include <vector>

#include "Core/XPRecordingGraphics.h"

namespace vantor_test {

// The three or four fills of one bar, in drawing order.
struct SBar {
  double dUnlit = 0;  // 0 when no unlit fill was drawn
  bool bLit = false;
  CXPContextColour cSignal, cPeak;
};

// Splits the top-level ops of a meters-only drawing into bars: each bar
// ends with its peak lamp, the second of its two lamp fills.
inline std::vector<SBar> cBars(const CXPRecordingGraphicsContext& c) {
  std::vector<SBar> v;
  SBar s;
  int iLamps = 0;
  for (const CXPDrawOp* pc : c.vecFind(XP_OP_FILL_RECT, true)) {
    if (pc->m_dHeight == 4.0) {
      (iLamps++ == 0 ? s.cSignal : s.cPeak) = pc->m_cFill;
      if (iLamps == 2) {
        v.push_back(s);
        s = SBar();
        iLamps = 0;
      }
    } else {
      s.dUnlit = pc->m_dHeight;
    }
  }
  return v;
}

}  // namespace vantor_test
