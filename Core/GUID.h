#pragma once
// A 16-byte identifier; random ones are version-4 UUIDs.
#include "Core/XPTypes.h"

class CXPArchive;

class CGUID {
 public:
  // bNull set: all zero; clear: a fresh random value.
  explicit CGUID(bool bNull);
  // The 16 bytes as given.
  explicit CGUID(const UCHAR* pucBytes);

  bool operator==(const CGUID& cOther) const;
  bool operator!=(const CGUID& cOther) const { return !(*this == cOther); }
  bool bIsNull() const;
  const UCHAR* pucGetBytes() const { return m_ucBytes; }

  // GUID record: version 1, then the 16 bytes as they are.
  void vXPSerialise(CXPArchive* pcArchive);

 private:
  UCHAR m_ucBytes[16];
};
