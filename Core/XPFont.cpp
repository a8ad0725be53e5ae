/*
 * Builds, compares and archives a font value whose size is kept as an integer count of hundredths
 * of a point. Float sizes pass through one clamping helper, so comparison works on whole numbers.
 * Storing and loading share one method and must keep the same field order; loading fills locals
 * first and assigns the members last.
 */
#include "Core/XPFont.h"

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {
const ULONG32 XPFONT_VERSION = 1;
}

CXPFont::CXPFont() : m_strFace("Arial") {}

namespace {
// Truncated toward zero: 9.5 points gives 950. Out-of-range sizes are
// clamped rather than converted with undefined results.
LONG32 lHundredths(float fPointSize) {
  const float fHundredths = fPointSize * 100.0f;
  // NaN is the one value unequal to itself; it gives size 0.
  if (!(fHundredths == fHundredths)) return 0;
  // As a float this limit rounds up to 2147483648, so the test catches every value too large for
  // the cast.
  if (fHundredths >= 2147483647.0f) return 2147483647;
  if (fHundredths <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<LONG32>(fHundredths);
}
}  // namespace

// Built in place: every text control of a panel makes one.
CXPFont::CXPFont(const char* pchFace, const CXPColour& cColour, float fPointSize)
    : m_cColour(cColour), m_strFace(pchFace), m_lSize(lHundredths(fPointSize)) {}

CXPFont::CXPFont(const CXPFont& cFont)
    : m_cColour(cFont.m_cColour), m_strFace(cFont.m_strFace), m_ulStyle(cFont.m_ulStyle), m_lSize(cFont.m_lSize) {}

CXPFont& CXPFont::operator=(const CXPFont& cFont) {
  m_cColour = cFont.m_cColour;
  m_strFace = cFont.m_strFace;
  m_ulStyle = cFont.m_ulStyle;
  m_lSize = cFont.m_lSize;
  return *this;
}

CXPFont::~CXPFont() = default;

void CXPFont::vSetFont(const char* pchFace, const CXPColour& cColour, float fPointSize) {
  m_strFace = pchFace;
  m_cColour = cColour;
  m_ulStyle = 0;
  m_lSize = lHundredths(fPointSize);
}

void CXPFont::vSetFont(const CXPString& strFace, const CXPColour& cColour, float fPointSize) {
  m_strFace = strFace;
  m_cColour = cColour;
  m_ulStyle = 0;
  m_lSize = lHundredths(fPointSize);
}

// Sizes compare after truncation: 9.999 points is stored as 999, so it differs from 10 points,
// stored as 1000.
bool CXPFont::operator!=(const CXPFont& cFont) const {
  return m_cColour != cFont.m_cColour || m_strFace != cFont.m_strFace || m_ulStyle != cFont.m_ulStyle ||
         m_lSize != cFont.m_lSize;
}

void CXPFont::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << XPFONT_VERSION;
    m_strFace.vXPSerialise(pcArchive);
    *pcArchive << m_ulStyle << m_lSize;
    m_cColour.vXPSerialise(pcArchive);
    return;
  }
  XP_ASSERT(pcArchive->bIsLoading());
  // A refused version leaves the font as it was.
  if (!bXPLoadVersion(pcArchive, XPFONT_VERSION)) return;
  CXPString strFace;
  ULONG32 ulStyle = 0;
  LONG32 lSize = 0;
  CXPColour cColour;
  strFace.vXPSerialise(pcArchive);
  *pcArchive >> ulStyle >> lSize;
  // The reads run without checks in between; the single test below covers them all.
  cColour.vXPSerialise(pcArchive);
  // Only a whole record replaces the font.
  if (pcArchive->bFailed()) return;
  m_strFace = strFace;
  m_ulStyle = ulStyle;
  m_lSize = lSize;
  m_cColour = cColour;
}
