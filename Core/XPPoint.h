#pragma once
// A point in panel units (origin top left, y growing downward).
#include "Core/XPTypes.h"

class CXPArchive;

class CXPPoint {
 public:
  CXPPoint() = default;
  CXPPoint(LONG32 lX, LONG32 lY) : x(lX), y(lY) {}

  bool operator==(const CXPPoint& pt) const { return x == pt.x && y == pt.y; }
  bool operator!=(const CXPPoint& pt) const { return !(*this == pt); }

  // Record: version 1, x, y.
  void vXPSerialise(CXPArchive* pcArchive);

  LONG32 x = 0;
  LONG32 y = 0;
};
