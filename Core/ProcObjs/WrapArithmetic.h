#pragma once
// Sums and differences of 1/100 dB words that wrap as the unit's 32-bit
// words do: a unit may send any word, and a value built from one must never
// overflow (undefined in C++) on its way to a panel or back to the unit.
#include "Core/XPTypes.h"

inline LONG32 lWrapAdd(LONG32 lA, LONG32 lB) {
  return static_cast<LONG32>(static_cast<ULONG32>(lA) + static_cast<ULONG32>(lB));
}
inline LONG32 lWrapSub(LONG32 lA, LONG32 lB) {
  return static_cast<LONG32>(static_cast<ULONG32>(lA) - static_cast<ULONG32>(lB));
}
