#pragma once
// A width and height in panel units. Has no archive record.
#include "Core/XPTypes.h"

class CXPSize {
 public:
  CXPSize() = default;
  CXPSize(LONG32 lWidth, LONG32 lHeight) : cx(lWidth), cy(lHeight) {}

  bool operator==(const CXPSize& sz) const { return cx == sz.cx && cy == sz.cy; }
  bool operator!=(const CXPSize& sz) const { return !(*this == sz); }

  LONG32 cx = 0;  // width
  LONG32 cy = 0;  // height
};
