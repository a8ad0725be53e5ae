/*
 * Loads and stores the preferences record through an archive and supplies a few small conversion
 * and path helpers. One method handles both directions, so the field order written and the order
 * read must stay the same. A load fills a temporary object first and copies it over only once the
 * whole record has been read. A refused load reports through a replaceable handler that is shared
 * by the whole process.
 */
#include "Core/AppProperties.h"

#include <cmath>

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"
#include "Core/XPPlatformPaths.h"
#include "Core/XPTrace.h"

namespace {
XPMessageBoxHandler& cPrefsMessageBox() {
  static XPMessageBoxHandler cHandler;
  return cHandler;
}

void vShowLoadFailed() {
  const CXPString strText(APP_PREFS_LOAD_FAILED_TEXT);
  if (cPrefsMessageBox())
    cPrefsMessageBox()(strText, 0);
  else
    vXPTrace("%s\n", strText.pchGet());
}
}  // namespace

XPMessageBoxHandler cXPSetPrefsMessageBox(XPMessageBoxHandler cHandler) {
  XPMessageBoxHandler cOld = std::move(cPrefsMessageBox());
  cPrefsMessageBox() = std::move(cHandler);
  return cOld;
}

// A load also copies through this operator, so a new field left out here would be read from the
// file and then lost.
CAppPreferences& CAppPreferences::operator=(const CAppPreferences& cPrefs) {
  m_ulAutosaveTime = cPrefs.m_ulAutosaveTime;
  m_ulLoadLastFileOnStartup = cPrefs.m_ulLoadLastFileOnStartup;
  m_ulCheckForUpdates = cPrefs.m_ulCheckForUpdates;
  m_bDisplayQasBandwidth = cPrefs.m_bDisplayQasBandwidth;
  m_ulGoOnlineDefault = cPrefs.m_ulGoOnlineDefault;
  m_ulDelayUnits = cPrefs.m_ulDelayUnits;
  m_bTextBoxesWorkAsFaders = cPrefs.m_bTextBoxesWorkAsFaders;
  return *this;
}

bool CAppPreferences::bXPSerialise(CXPArchive* pArchive) {
  XP_ASSERT(pArchive);
  if (pArchive->bIsStoring()) {
    *pArchive << static_cast<ULONG32>(APP_PREFS_VERSION) << m_ulAutosaveTime << m_ulLoadLastFileOnStartup
              << m_ulCheckForUpdates;
    // The window position sits between the version 1 fields and those added later, and the load
    // reads it at the same place.
    m_cWinPos.vXPSerialise(pArchive);
    *pArchive << m_bDisplayQasBandwidth << m_ulGoOnlineDefault << m_ulDelayUnits << m_bTextBoxesWorkAsFaders;
    return !pArchive->bFailed();
  }
  XP_ASSERT(pArchive->bIsLoading());
  ULONG32 ulVersion = 0;
  *pArchive >> ulVersion;
  if (ulVersion < 1 || ulVersion > APP_PREFS_VERSION) {
    vShowLoadFailed();
    // Marking the archive failed lets the caller's own bFailed check see the refusal as well.
    pArchive->vSetFailed();
    return false;
  }
  // Older versions hold a prefix of the fields; the rest keep the defaults.
  CAppPreferences cLoaded;
  *pArchive >> cLoaded.m_ulAutosaveTime >> cLoaded.m_ulLoadLastFileOnStartup >> cLoaded.m_ulCheckForUpdates;
  cLoaded.m_cWinPos.vXPSerialise(pArchive);
  // A version 3 record ends after m_ulGoOnlineDefault, so the delay units stay 0 and the faders
  // flag stays true.
  if (ulVersion >= 2) *pArchive >> cLoaded.m_bDisplayQasBandwidth;
  if (ulVersion >= 3) *pArchive >> cLoaded.m_ulGoOnlineDefault;
  if (ulVersion >= 4) *pArchive >> cLoaded.m_ulDelayUnits;
  if (ulVersion >= 5) *pArchive >> cLoaded.m_bTextBoxesWorkAsFaders;
  if (pArchive->bFailed()) {
    // A file cut short is not taken in part.
    vShowLoadFailed();
    return false;
  }
  *this = cLoaded;
  // The assignment above leaves the window position out, so a load has to copy it separately.
  m_cWinPos = cLoaded.m_cWinPos;
  return true;
}

// Bit i moves to bit 7 - i: 0x16 (bits 1, 2 and 4) gives 0x40 + 0x20 + 0x08 = 0x68.
UCHAR ucReverseBits(UCHAR uc) {
  UCHAR ucOut = 0;
  for (int i = 0; i < 8; ++i)
    if (uc & (1u << i)) ucOut |= static_cast<UCHAR>(0x80u >> i);
  return ucOut;
}

uint64_t ulRoundFloat(float f) {
  if (!(f > 0.0f)) return 0;  // also NaN
  const float fRounded = std::fmod(f, 1.0f) > 0.5f ? std::ceil(f) : std::floor(f);
  // The literal becomes 2^64 as a float, so every value the cast below could not hold stops here.
  if (fRounded >= 18446744073709551615.0f) return UINT64_MAX;
  return static_cast<uint64_t>(fRounded);
}

LONG32 lRoundFloat(float f) {
  if (f != f) return 0;
  const float fFraction = std::fmod(f, 1.0f);
  // fmod keeps the sign of f: -2.25 leaves -0.25 and goes up to -2, while -2.5 leaves -0.5 and
  // goes down to -3.
  const bool bUp = f > 0.0f ? fFraction > 0.5f : fFraction > -0.5f;
  const float fRounded = bUp ? std::ceil(f) : std::floor(f);
  if (fRounded >= 2147483647.0f) return INT32_MAX;
  if (fRounded <= -2147483648.0f) return INT32_MIN;
  return static_cast<LONG32>(fRounded);
}

CXPString strGetResourcePath(const char* pchName) {
  std::string str;
  if (IXPPlatformPaths* pcPaths = pcXPGetPlatformPaths()) str = strUTF8FromWString(pcPaths->wstrGetResourceFolder());
  // An empty folder gets no separator, otherwise the bare name would turn into a path from the
  // root.
  if (!str.empty() && str.back() != '/') str += '/';
  if (pchName) str += pchName;
  return CXPString(str);
}

const char* pchGetFileSystemPath(const std::wstring& wstrPath) {
  static thread_local std::string strBuffer;
  CFileSystemPath cPath(wstrPath);
  // The text is copied because cPath is destroyed on return.
  strBuffer = cPath.pchGet() ? cPath.pchGet() : "";
  return strBuffer.c_str();
}
