#pragma once
// Settings sections of the four-input families: a section is the device
// blocks of a run of objects, packed back to back. A family names the run
// (a walk that hands each object to a visitor, with whether a filter goes as
// its shorter crossover block); these pack and unpack it.
#include <type_traits>

#include "Core/ProcObjs/FilterObj.h"
#include "Core/XPTypes.h"

// Writes the walk's blocks into at most ulSpace bytes and answers the bytes
// written. It stops at the first block that does not fit, so a short buffer
// holds a clean prefix, never a later block in an earlier one's place.
template <class Walk>
ULONG32 ulWriteDSPSection(Walk fnWalk, UCHAR* puc, ULONG32 ulSpace) {
  ULONG32 ulPos = 0;
  bool bFull = puc == nullptr;
  fnWalk([&](const auto& cObj, bool bXover) {
    if (bFull) return;
    ULONG32 ulWritten = 0;
    if constexpr (std::is_same_v<std::decay_t<decltype(cObj)>, CFilterObj>) {
      ulWritten = bXover ? cObj.ulWriteXoverData(puc + ulPos, ulSpace - ulPos)
                         : cObj.ulWriteDeviceData(puc + ulPos, ulSpace - ulPos);
    } else {
      ulWritten = cObj.ulWriteDeviceData(puc + ulPos, ulSpace - ulPos);
    }
    if (ulWritten == 0) bFull = true;
    ulPos += ulWritten;
  });
  return ulPos;
}

// Reads the walk's blocks from ulLength bytes. False, changing nothing, when
// the section has no length (ulNeed 0) or the data is shorter than ulNeed,
// the section's whole length; the caller works ulNeed out from the walk.
template <class Walk>
bool bReadDSPSection(Walk fnWalk, ULONG32 ulNeed, const UCHAR* puc, ULONG32 ulLength) {
  if (!puc || ulNeed == 0 || ulLength < ulNeed) return false;
  ULONG32 ulPos = 0;
  fnWalk([&](auto& cObj, bool bXover) {
    if constexpr (std::is_same_v<std::decay_t<decltype(cObj)>, CFilterObj>) {
      ulPos += bXover ? cObj.ulReadXoverData(puc + ulPos, ulLength - ulPos)
                      : cObj.ulReadDeviceData(puc + ulPos, ulLength - ulPos);
    } else {
      ulPos += cObj.ulReadDeviceData(puc + ulPos, ulLength - ulPos);
    }
  });
  return true;
}
