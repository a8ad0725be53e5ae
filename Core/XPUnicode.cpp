/*
 * Converts UTF-8 text to its canonical decomposition and derives the byte form of passwords from
 * it. strNFDFromUTF8 decodes the text and decomposes each code point, sorts the runs of combining
 * marks, then encodes the result. A byte that does not decode travels through these steps with
 * RAW_BYTE_FLAG set and comes out unchanged. The table lookups are binary searches, so they depend
 * on the tables' order.
 */
#include "Core/XPUnicode.h"

#include <algorithm>
#include <vector>

#include "Core/XPUnicodeTables.h"

namespace {

using namespace xp_unicode;

// Hangul syllables decompose by arithmetic, not by table.
constexpr uint32_t HANGUL_S_BASE = 0xAC00, HANGUL_L_BASE = 0x1100, HANGUL_V_BASE = 0x1161, HANGUL_T_BASE = 0x11A7;
constexpr uint32_t HANGUL_V_COUNT = 21, HANGUL_T_COUNT = 28, HANGUL_N_COUNT = HANGUL_V_COUNT * HANGUL_T_COUNT;
// 21 * 28 = 588 syllables for each leading consonant and 19 * 588 = 11172 in all, so the block
// ends at U+D7A3.
constexpr uint32_t HANGUL_S_COUNT = 19 * HANGUL_N_COUNT;

// A byte that was not part of valid UTF-8, carried through as itself.
constexpr uint32_t RAW_BYTE_FLAG = 0x80000000u;

const SDecomposition* psFindDecomposition(uint32_t u) {
  const SDecomposition* psEnd = asDecompositions + ulNumDecompositions;
  const SDecomposition* ps = std::lower_bound(asDecompositions, psEnd, u,
                                              [](const SDecomposition& s, uint32_t v) { return s.uCodePoint < v; });
  return (ps != psEnd && ps->uCodePoint == u) ? ps : nullptr;
}

// Decodes one UTF-8 sequence at i; answers its length, or 0 when the byte
// there does not start a valid, shortest-form sequence.
size_t ulDecode(const std::string& str, size_t i, uint32_t& uOut) {
  const unsigned char c0 = static_cast<unsigned char>(str[i]);
  if (c0 < 0x80) {
    uOut = c0;
    return 1;
  }
  size_t n;
  uint32_t uMin;
  if ((c0 & 0xE0) == 0xC0) {
    n = 2, uMin = 0x80, uOut = c0 & 0x1F;
  } else if ((c0 & 0xF0) == 0xE0) {
    n = 3, uMin = 0x800, uOut = c0 & 0x0F;
  } else if ((c0 & 0xF8) == 0xF0) {
    n = 4, uMin = 0x10000, uOut = c0 & 0x07;
  } else {
    return 0;
  }
  if (i + n > str.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(str[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    uOut = (uOut << 6) | (c & 0x3F);
  }
  // Refuses what the bit patterns let through: overlong forms, surrogates and values above
  // U+10FFFF. C0 80 gives 0, below the minimum of 0x80, so both bytes are later kept raw.
  if (uOut < uMin || uOut > 0x10FFFF || (uOut >= 0xD800 && uOut <= 0xDFFF)) return 0;
  return n;
}

void vEncode(uint32_t u, std::string& strOut) {
  if (u & RAW_BYTE_FLAG)
    strOut += static_cast<char>(u & 0xFF);
  else
    strOut += strUTF8FromWString(std::wstring(1, static_cast<wchar_t>(u)));
}

uint8_t ucClassOf(uint32_t u) { return (u & RAW_BYTE_FLAG) ? 0 : ucCanonicalCombiningClass(u); }

}  // namespace

uint8_t ucCanonicalCombiningClass(uint32_t u) {
  const SCombiningClassRange* psEnd = asCombiningClasses + ulNumCombiningClasses;
  // Finds the first range that does not end before u. The code point may still lie in the gap
  // ahead of that range, hence the test of uFirst.
  const SCombiningClassRange* ps = std::lower_bound(
      asCombiningClasses, psEnd, u, [](const SCombiningClassRange& s, uint32_t v) { return s.uLast < v; });
  return (ps != psEnd && ps->uFirst <= u) ? ps->ucClass : 0;
}

void vAppendCanonicalDecomposition(uint32_t u, std::u32string& strOut) {
  if (u >= HANGUL_S_BASE && u < HANGUL_S_BASE + HANGUL_S_COUNT) {
    // U+AC01 has index 1: both quotients are 0, giving U+1100 and U+1161, and the remainder 1
    // gives U+11A8. A remainder of 0 means there is no trailing consonant.
    const uint32_t uIndex = u - HANGUL_S_BASE;
    strOut += static_cast<char32_t>(HANGUL_L_BASE + uIndex / HANGUL_N_COUNT);
    strOut += static_cast<char32_t>(HANGUL_V_BASE + (uIndex % HANGUL_N_COUNT) / HANGUL_T_COUNT);
    if (uIndex % HANGUL_T_COUNT) strOut += static_cast<char32_t>(HANGUL_T_BASE + uIndex % HANGUL_T_COUNT);
    return;
  }
  const SDecomposition* ps = psFindDecomposition(u);
  if (!ps) {
    strOut += static_cast<char32_t>(u);
    return;
  }
  // A first part can decompose again: U+1EA4 becomes U+00C2 U+0301, and U+00C2 then becomes U+0041
  // U+0302.
  vAppendCanonicalDecomposition(ps->uFirst, strOut);
  if (ps->uSecond) vAppendCanonicalDecomposition(ps->uSecond, strOut);
}

std::string strNFDFromUTF8(const std::string& str) {
  std::u32string cDecomposed;
  cDecomposed.reserve(str.size());
  for (size_t i = 0; i < str.size();) {
    uint32_t u = 0;
    const size_t n = ulDecode(str, i, u);
    if (n == 0) {
      // Only one byte is consumed, so decoding resumes at the very next one.
      cDecomposed += static_cast<char32_t>(RAW_BYTE_FLAG | static_cast<unsigned char>(str[i]));
      ++i;
      continue;
    }
    vAppendCanonicalDecomposition(u, cDecomposed);
    i += n;
  }
  // Canonical order: each run of combining marks sorted by class, stably.
  for (size_t i = 0; i < cDecomposed.size();) {
    if (ucClassOf(cDecomposed[i]) == 0) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < cDecomposed.size() && ucClassOf(cDecomposed[j]) != 0) ++j;
    // Marks of equal class must keep their order, since swapping them would change the text.
    std::stable_sort(cDecomposed.begin() + static_cast<std::ptrdiff_t>(i),
                     cDecomposed.begin() + static_cast<std::ptrdiff_t>(j),
                     [](char32_t a, char32_t b) { return ucClassOf(a) < ucClassOf(b); });
    i = j;
  }
  std::string strOut;
  strOut.reserve(str.size() + str.size() / 2);
  for (char32_t u : cDecomposed) vEncode(u, strOut);
  return strOut;
}

CXPString strPasswordBytesFromUTF8(const std::string& strTyped) { return CXPString(strNFDFromUTF8(strTyped)); }

CXPString strPasswordBytes(const std::wstring& wstrTyped) {
  return strPasswordBytesFromUTF8(strUTF8FromWString(wstrTyped));
}
