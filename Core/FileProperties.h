#pragma once
// The first record of every system file; carries the next device id.
#include "Core/XPTypes.h"

class CXPArchive;

#define FILE_PROPERTIES_VERSION 1

class CFileProperties {
 public:
  CFileProperties() = default;
  virtual ~CFileProperties() = default;
  CFileProperties(const CFileProperties&) = default;
  CFileProperties& operator=(const CFileProperties&) = default;

  // Store: true (false when the archive failed). Load: true, or false with
  // the archive failed and nothing changed, for an unknown version or a
  // record cut short.
  bool bXPSerialise(CXPArchive* pcArchive);

  // Kept only so that files keep their form; nothing reads them.
  bool m_bFlag1 = false;
  bool m_bFlag2 = true;
  ULONG32 m_ulWord1 = 0;
  LONG32 m_lWord2 = -1;
  ULONG32 m_ulWord3 = 0;
  // The id the next device created in the system receives.
  ULONG32 m_ulNextDeviceID = 1;
};
