#pragma once
// Checks of the controls that keep layers in off-screen images: what a paint
// puts on the page, with each image's contents where it is copied, against
// the straight paint, and every layer holding what is painted into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/Core/Controls/ControlsFixture.h"

namespace vantor_test {

// What a paint puts on the page, in order, with the contents of each
// off-screen image where it is copied: one line per painting call (paths by
// their points, in the user space they were given in, so that an image's
// own transform does not count).
inline std::vector<std::string> cPainted(const std::vector<CXPDrawOp>& vecOps) {
  std::vector<std::string> v;
  char ach[160];
  for (const CXPDrawOp& op : vecOps) {
    if (op.m_ulDepth != 0) continue;
    switch (op.m_eKind) {
      case XP_OP_DRAW_OFFSCREEN: {
        const std::vector<std::string> vInner = cPainted(op.m_vecOffscreen);
        v.insert(v.end(), vInner.begin(), vInner.end());
        break;
      }
      case XP_OP_STROKE_PATH:
      case XP_OP_FILL_PATH:
      case XP_OP_CLIP: {
        // Only what the call uses: a clip takes neither colour.
        if (op.m_eKind == XP_OP_STROKE_PATH)
          std::snprintf(ach, sizeof(ach), "stroke width %g cap %u join %u colour %g %g %g %g:", op.m_dLineWidth,
                        op.m_ulLineCap, op.m_ulLineJoin, op.m_cStroke.m_dRed, op.m_cStroke.m_dGreen,
                        op.m_cStroke.m_dBlue, op.m_cStroke.m_dAlpha);
        else if (op.m_eKind == XP_OP_FILL_PATH)
          std::snprintf(ach, sizeof(ach), "fill colour %g %g %g %g:", op.m_cFill.m_dRed, op.m_cFill.m_dGreen,
                        op.m_cFill.m_dBlue, op.m_cFill.m_dAlpha);
        else
          std::snprintf(ach, sizeof(ach), "clip:");
        std::string str = ach;
        for (const CXPDrawOp& e : op.m_vecPath) str += " " + e.strDescribe();
        v.push_back(str);
        break;
      }
      case XP_OP_DRAW_IMAGE:
      case XP_OP_DRAW_TEXT:
      case XP_OP_FILL_ROUNDED_RECT_COLOUR:
      case XP_OP_STROKE_ROUNDED_RECT_COLOUR:
      case XP_OP_LINEAR_GRADIENT:
        v.push_back(op.strDescribe());
        break;
      default:
        break;
    }
  }
  return v;
}

// The first call where two paints part, for a readable failure.
inline void vExpectSamePaint(const std::vector<std::string>& cCached, const std::vector<std::string>& cStraight) {
  for (size_t i = 0; i < std::max(cCached.size(), cStraight.size()); ++i) {
    const std::string strA = i < cCached.size() ? cCached[i] : "(nothing)";
    const std::string strB = i < cStraight.size() ? cStraight[i] : "(nothing)";
    if (strA != strB) {
      ADD_FAILURE() << "call " << i << " cached: " << strA << "\n straight: " << strB;
      return;
    }
  }
}

// Every point, arc and text box painted into an off-screen image lies within
// the rectangle the image is copied to, half a line width in from its edge.
inline void vExpectLayersHoldTheirPaint(const CXPRecordingGraphicsContext& c) {
  for (const CXPDrawOp* pcLayer : c.vecFind(XP_OP_DRAW_OFFSCREEN)) {
    const double L = pcLayer->m_dX, T = pcLayer->m_dY, R = L + pcLayer->m_dWidth, B = T + pcLayer->m_dHeight;
    auto vInside = [&](double x0, double y0, double x1, double y1, const std::string& strWhat) {
      EXPECT_TRUE(x0 >= L && y0 >= T && x1 <= R && y1 <= B)
          << strWhat << " reaches " << x0 << " " << y0 << " " << x1 << " " << y1 << " beyond " << L << " " << T << " "
          << R << " " << B;
    };
    for (const CXPDrawOp& op : pcLayer->m_vecOffscreen) {
      if (op.m_eKind == XP_OP_DRAW_TEXT) vInside(op.m_rc.left, op.m_rc.top, op.m_rc.right, op.m_rc.bottom, "text");
      if (op.m_eKind != XP_OP_STROKE_PATH || op.m_ulDepth != 0) continue;
      const double w = op.m_dLineWidth / 2;
      for (const CXPDrawOp& e : op.m_vecPath) {
        if (e.m_eKind == XP_OP_MOVE_TO || e.m_eKind == XP_OP_LINE_TO)
          vInside(e.m_dX - w, e.m_dY - w, e.m_dX + w, e.m_dY + w, "a line");
        if (e.m_eKind == XP_OP_ARC)
          vInside(e.m_dX - e.m_dRadius - w, e.m_dY - e.m_dRadius - w, e.m_dX + e.m_dRadius + w,
                  e.m_dY + e.m_dRadius + w, "an arc");
      }
    }
  }
}

}  // namespace vantor_test
