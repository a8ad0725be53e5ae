#pragma once
// Tables of the Unicode character database used by the NFD conversion
// (generated into XPUnicodeTables.cpp; both sorted by code point).
#include <cstddef>
#include <cstdint>

namespace xp_unicode {

// One step of a canonical decomposition: the code point becomes uFirst, then
// uSecond when it is not 0. Steps are applied again to their results.
struct SDecomposition {
  uint32_t uCodePoint;
  uint32_t uFirst;
  uint32_t uSecond;
};

// Code points uFirst to uLast have the canonical combining class ucClass.
struct SCombiningClassRange {
  uint32_t uFirst;
  uint32_t uLast;
  uint8_t ucClass;
};

extern const char* const pchUnicodeVersion;
extern const SDecomposition asDecompositions[];
extern const size_t ulNumDecompositions;
extern const SCombiningClassRange asCombiningClasses[];
extern const size_t ulNumCombiningClasses;

}  // namespace xp_unicode
