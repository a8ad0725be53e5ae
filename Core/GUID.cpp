/*
 * Holds an identifier as sixteen raw bytes that are zeroed, drawn at random or copied from the
 * caller, and are compared and archived as they stand.
 */
#include "Core/GUID.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <cstring>

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

CGUID::CGUID(bool bNull) {
  std::memset(m_ucBytes, 0, sizeof m_ucBytes);
  if (!bNull) {
    // Seeded from the system's random source on every use; snapshots are rare.
    boost::uuids::random_generator cGen;
    boost::uuids::uuid cUUID = cGen();
    std::memcpy(m_ucBytes, cUUID.data, sizeof m_ucBytes);
  }
}

// The caller must supply at least 16 readable bytes.
CGUID::CGUID(const UCHAR* pucBytes) { std::memcpy(m_ucBytes, pucBytes, sizeof m_ucBytes); }

bool CGUID::operator==(const CGUID& cOther) const {
  return std::memcmp(m_ucBytes, cOther.m_ucBytes, sizeof m_ucBytes) == 0;
}

bool CGUID::bIsNull() const {
  for (UCHAR uc : m_ucBytes)
    if (uc) return false;
  return true;
}

void CGUID::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(1);
    pcArchive->vWrite(m_ucBytes, sizeof m_ucBytes);
  } else if (pcArchive->bIsLoading()) {
    // A refused version leaves the bytes as they were. This method returns nothing, so the failure
    // shows only in the archive's state.
    if (!bXPLoadVersion(pcArchive, 1)) return;
    pcArchive->vRead(m_ucBytes, sizeof m_ucBytes);
  } else {
    XP_ASSERT(false);
  }
}
