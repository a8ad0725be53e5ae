/*
 * Stores and loads the window placement as a versioned record, reading the fields in the order
 * they were written.
 */
#include "Core/XPWinPos.h"

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {
const ULONG32 XPWINPOS_VERSION = 1;
}

void CXPWindowPosition::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << XPWINPOS_VERSION << ulFlags << ulShowCmd;
    ptMaxPosition.vXPSerialise(pcArchive);
    ptMinPosition.vXPSerialise(pcArchive);
    rcNormalPosition.vXPSerialise(pcArchive);
    return;
  }
  XP_ASSERT(pcArchive->bIsLoading());
  if (!bXPLoadVersion(pcArchive, XPWINPOS_VERSION)) return;
  // Loading fills a temporary object, so an archive that fails halfway leaves the current
  // placement untouched instead of half replaced.
  CXPWindowPosition cLoaded;
  *pcArchive >> cLoaded.ulFlags >> cLoaded.ulShowCmd;
  cLoaded.ptMaxPosition.vXPSerialise(pcArchive);
  cLoaded.ptMinPosition.vXPSerialise(pcArchive);
  cLoaded.rcNormalPosition.vXPSerialise(pcArchive);
  if (pcArchive->bFailed()) return;
  *this = cLoaded;
}
