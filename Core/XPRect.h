#pragma once
// Rectangles in panel units (origin top left, y growing downward). The
// all-zero rectangle is what callers use for "no rectangle".
#include <utility>

#include "Core/XPPoint.h"
#include "Core/XPSize.h"
#include "Core/XPTypes.h"

class CXPArchive;

class CXPRect {
 public:
  CXPRect() = default;
  // Built from computed edges, so the edges are put in order
  // (left <= right, top <= bottom).
  CXPRect(LONG32 lLeft, LONG32 lTop, LONG32 lRight, LONG32 lBottom)
      : left(lLeft), top(lTop), right(lRight), bottom(lBottom) {
    vNormalise();
  }

  // Inline: panels build tens of thousands of rectangles in a layout.
  void vNormalise() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  void vSetEmpty() { left = top = right = bottom = 0; }
  // Empty: no width or no height.
  bool bIsEmpty() const { return left == right || top == bottom; }
  // All four edges zero.
  bool bIsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  LONG32 lGetWidth() const { return right - left; }
  LONG32 lGetHeight() const { return bottom - top; }
  CXPSize cGetSize() const { return CXPSize(lGetWidth(), lGetHeight()); }
  // Edges inclusive, as the hit tests of the controls need.
  bool bContainsPoint(const CXPPoint& pt) const {
    return pt.x >= left && pt.x <= right && pt.y >= top && pt.y <= bottom;
  }
  void vOffset(LONG32 lDX, LONG32 lDY) { left += lDX; right += lDX; top += lDY; bottom += lDY; }

  bool operator==(const CXPRect& rc) const {
    return left == rc.left && top == rc.top && right == rc.right && bottom == rc.bottom;
  }
  bool operator!=(const CXPRect& rc) const { return !(*this == rc); }

  // Record: version 1, then left, right, top, bottom (not the memory order).
  void vXPSerialise(CXPArchive* pcArchive);

  LONG32 left = 0;
  LONG32 top = 0;
  LONG32 right = 0;
  LONG32 bottom = 0;
};

// Union: an empty first gives the second (result: second not empty); an empty
// second keeps the first (true); otherwise the bounding rectangle (true).
// The destination may be the first rectangle, never the second.
bool bUnionRect(CXPRect* prcDest, const CXPRect* prcFirst, const CXPRect* prcSecond);
bool bUnionRect(CXPRect& rcDest, const CXPRect& rcFirst, const CXPRect& rcSecond);

// Intersection: rectangles that only touch meet, giving a zero width or
// height. When they do not meet the destination is all zero and false.
bool bIntersectRect(CXPRect* prcDest, const CXPRect* prcFirst, const CXPRect* prcSecond);
bool bIntersectRect(CXPRect& rcDest, const CXPRect& rcFirst, const CXPRect& rcSecond);
