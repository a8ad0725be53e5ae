#pragma once
// Unicode normalisation the core needs without a toolkit: the canonical
// decomposition (NFD) of UTF-8 text, and the byte form of a password.
#include <cstdint>
#include <string>

#include "Core/XPString.h"

// The text in normalisation form D (canonical decomposition, combining marks
// in canonical order), as UTF-8. Bytes that are not valid UTF-8 are kept as
// they stand, so no two different inputs become one.
std::string strNFDFromUTF8(const std::string& str);

// One code point fully decomposed (appended to the output); for tests.
void vAppendCanonicalDecomposition(uint32_t uCodePoint, std::u32string& strOut);
// The canonical combining class of a code point (0 for starters).
uint8_t ucCanonicalCombiningClass(uint32_t uCodePoint);

// The bytes a password is kept and compared as: the typed text in UTF-8,
// decomposed (NFD) as file systems that decompose names store them. The
// password dialog and the locked-preset files of every family use this one
// form, so a password typed with a composed accent matches one stored
// decomposed.
CXPString strPasswordBytes(const std::wstring& wstrTyped);
CXPString strPasswordBytesFromUTF8(const std::string& strTyped);
