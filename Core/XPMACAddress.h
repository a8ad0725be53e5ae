#pragma once
// A device's Ethernet address. All zero: no unit bound to the device yet.
#include "Core/XPTypes.h"

class CXPArchive;

class CXPMACAddress {
 public:
  CXPMACAddress() = default;
  explicit CXPMACAddress(const UCHAR* pucBytes);
  CXPMACAddress(UCHAR uc0, UCHAR uc1, UCHAR uc2, UCHAR uc3, UCHAR uc4, UCHAR uc5);

  bool operator==(const CXPMACAddress& c) const;
  bool operator!=(const CXPMACAddress& c) const { return !(*this == c); }
  bool bIsNull() const;

  // Record: version 1, the six bytes in order.
  void vXPSerialise(CXPArchive* pcArchive);

  UCHAR m_ucAddress[6] = {0, 0, 0, 0, 0, 0};
};
