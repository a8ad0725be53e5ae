/*
 * Packs four channel bytes into one 32-bit word and back, and passes them through an archive
 * behind their own version word.
 */
#include "Core/XPColour.h"

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {
const ULONG32 XPCOLOUR_VERSION = 1;
}

CXPColour::CXPColour(ULONG32 ulARGB) { vSetColour(ulARGB); }

// Each cast keeps only the low byte of the shifted value: 0x80FF4010 gives alpha 128, red 255,
// green 64 and blue 16.
void CXPColour::vSetColour(ULONG32 ulARGB) {
  m_ucAlpha = static_cast<UCHAR>(ulARGB >> 24);
  m_ucRed = static_cast<UCHAR>(ulARGB >> 16);
  m_ucGreen = static_cast<UCHAR>(ulARGB >> 8);
  m_ucBlue = static_cast<UCHAR>(ulARGB);
}

ULONG32 CXPColour::ulGetARGB() const {
  return (static_cast<ULONG32>(m_ucAlpha) << 24) | (static_cast<ULONG32>(m_ucRed) << 16) |
         (static_cast<ULONG32>(m_ucGreen) << 8) | m_ucBlue;
}

void CXPColour::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << XPCOLOUR_VERSION << m_ucAlpha << m_ucRed << m_ucGreen << m_ucBlue;
    return;
  }
  XP_ASSERT(pcArchive->bIsLoading());
  if (!bXPLoadVersion(pcArchive, XPCOLOUR_VERSION)) return;
  // Read into locals first, so a record cut short leaves the colour as it was, not half loaded.
  UCHAR a = 0, r = 0, g = 0, b = 0;
  *pcArchive >> a >> r >> g >> b;
  if (pcArchive->bFailed()) return;
  m_ucAlpha = a;
  m_ucRed = r;
  m_ucGreen = g;
  m_ucBlue = b;
}
