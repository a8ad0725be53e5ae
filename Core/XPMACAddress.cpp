/*
 * Holds six address bytes with comparison, an all-zero test and archiving; a load either replaces
 * all six bytes or leaves the address as it was.
 */
#include "Core/XPMACAddress.h"

#include <cstring>

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {
const ULONG32 XPMACADDRESS_VERSION = 1;
}

// Copies six bytes, so pucBytes must point to at least that many.
CXPMACAddress::CXPMACAddress(const UCHAR* pucBytes) {
  XP_ASSERT(pucBytes);
  std::memcpy(m_ucAddress, pucBytes, sizeof m_ucAddress);
}

CXPMACAddress::CXPMACAddress(UCHAR uc0, UCHAR uc1, UCHAR uc2, UCHAR uc3, UCHAR uc4, UCHAR uc5)
    : m_ucAddress{uc0, uc1, uc2, uc3, uc4, uc5} {}

bool CXPMACAddress::operator==(const CXPMACAddress& c) const {
  return std::memcmp(m_ucAddress, c.m_ucAddress, sizeof m_ucAddress) == 0;
}

bool CXPMACAddress::bIsNull() const {
  for (UCHAR uc : m_ucAddress)
    if (uc != 0) return false;
  return true;
}

void CXPMACAddress::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << XPMACADDRESS_VERSION;
    for (UCHAR uc : m_ucAddress) *pcArchive << uc;
    return;
  }
  XP_ASSERT(pcArchive->bIsLoading());
  if (!bXPLoadVersion(pcArchive, XPMACADDRESS_VERSION)) return;
  // Read into a local first: an archive that fails at the fourth byte must not leave a half-new
  // address.
  UCHAR ucBytes[6] = {0, 0, 0, 0, 0, 0};
  for (UCHAR& uc : ucBytes) *pcArchive >> uc;
  if (pcArchive->bFailed()) return;
  std::memcpy(m_ucAddress, ucBytes, sizeof m_ucAddress);
}
