/*
 * gtest finds these PrintTo overloads by argument-dependent lookup, so they stay outside
 * vantor_test, in the global namespace.
 */
#pragma once
// Readable failure messages for the foundation's value types in gtest.
#include <cstdio>
#include <ostream>

#include "Core/XPColour.h"
#include "Core/XPPoint.h"
#include "Core/XPRect.h"
#include "Core/XPSize.h"

inline void PrintTo(const CXPRect& rc, std::ostream* os) {
  *os << "{l " << rc.left << ", t " << rc.top << ", r " << rc.right << ", b " << rc.bottom << "}";
}
inline void PrintTo(const CXPPoint& pt, std::ostream* os) { *os << "(" << pt.x << ", " << pt.y << ")"; }
inline void PrintTo(const CXPSize& sz, std::ostream* os) { *os << sz.cx << " x " << sz.cy; }
inline void PrintTo(const CXPColour& c, std::ostream* os) {
  char ach[16];
  // Zero-padded to eight digits, so 0x00FF0000 keeps its leading byte; ten characters and the
  // terminator fit in 16.
  std::snprintf(ach, sizeof ach, "0x%08X", static_cast<unsigned>(c.ulGetARGB()));
  *os << ach;
}
