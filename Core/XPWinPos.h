#pragma once
// The main window's saved placement, kept in the application preferences.
#include "Core/XPPoint.h"
#include "Core/XPRect.h"
#include "Core/XPTypes.h"

class CXPArchive;

class CXPWindowPosition {
 public:
  CXPWindowPosition() = default;

  bool operator==(const CXPWindowPosition& c) const {
    return ulFlags == c.ulFlags && ulShowCmd == c.ulShowCmd && ptMaxPosition == c.ptMaxPosition &&
           ptMinPosition == c.ptMinPosition && rcNormalPosition == c.rcNormalPosition;
  }
  bool operator!=(const CXPWindowPosition& c) const { return !(*this == c); }

  // Record: version 1, flags, show state, then the point, point and rectangle
  // records, each with its own version word.
  void vXPSerialise(CXPArchive* pcArchive);

  ULONG32 ulFlags = 0;
  ULONG32 ulShowCmd = 3;
  CXPPoint ptMaxPosition{-1, -1};
  CXPPoint ptMinPosition{-1, -1};
  CXPRect rcNormalPosition{-1, -1, 500, 500};
};
