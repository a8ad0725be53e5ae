/*
 * Stores and loads the record field by field behind a version number that is checked before
 * anything else is read.
 */
#include "Core/FileProperties.h"

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

bool CFileProperties::bXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(FILE_PROPERTIES_VERSION) << m_bFlag1 << m_bFlag2 << m_ulWord1 << m_lWord2
               << m_ulWord3 << m_ulNextDeviceID;
    return !pcArchive->bFailed();
  }
  XP_ASSERT(pcArchive->bIsLoading());
  if (!bXPLoadVersion(pcArchive, FILE_PROPERTIES_VERSION)) return false;
  // Read into a temporary and copied over only once the whole record has arrived, so a failure
  // leaves this object unchanged.
  CFileProperties cLoaded;
  *pcArchive >> cLoaded.m_bFlag1 >> cLoaded.m_bFlag2 >> cLoaded.m_ulWord1 >> cLoaded.m_lWord2 >> cLoaded.m_ulWord3 >>
      cLoaded.m_ulNextDeviceID;
  if (pcArchive->bFailed()) return false;
  *this = cLoaded;
  return true;
}
