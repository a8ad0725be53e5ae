#pragma once
// A named picture of every device's settings, recalled as a whole.
#include <vector>

#include "Core/GUID.h"
#include "Core/XPString.h"
#include "Core/XPTypes.h"

class CXPArchive;

// One device's part of a snapshot: the settings as its family packed them.
class CDeviceSnapshotData {
 public:
  explicit CDeviceSnapshotData(ULONG32 ulDeviceID, bool bValid = true);
  CDeviceSnapshotData(ULONG32 ulDeviceID, const void* pData, LONG32 lLength);
  CDeviceSnapshotData(const CDeviceSnapshotData& cOther) = default;
  CDeviceSnapshotData& operator=(const CDeviceSnapshotData& cOther) = default;
  ~CDeviceSnapshotData() = default;

  ULONG32 ulGetDeviceID() const { return m_ulDeviceID; }
  bool bIsValid() const { return m_bValid; }
  const UCHAR* pucGetData() const { return m_cData.empty() ? nullptr : m_cData.data(); }
  LONG32 lGetLength() const { return static_cast<LONG32>(m_cData.size()); }
  void vSetData(const void* pData, LONG32 lLength);

  // Entry record: version 1, device id, valid, length, bytes.
  void vXPSerialise(CXPArchive* pcArchive);

 private:
  ULONG32 m_ulDeviceID;
  bool m_bValid;
  std::vector<UCHAR> m_cData;
};

class CSystemSnapshot {
 public:
  explicit CSystemSnapshot(const CXPString& strName);
  ~CSystemSnapshot();
  CSystemSnapshot(const CSystemSnapshot&) = delete;
  CSystemSnapshot& operator=(const CSystemSnapshot&) = delete;

  CXPString m_strName;
  CGUID m_cGUID;
  std::vector<CDeviceSnapshotData*> m_cDeviceData;  // owned

  // Takes ownership; a null entry is ignored.
  void vAddDeviceData(CDeviceSnapshotData* pcData);
  // Drops this snapshot's entries and takes copies of the source's; name and GUID stay.
  void vCopyDeviceDataFrom(const CSystemSnapshot& cSource);
  void vDeleteDeviceData();
  ULONG32 ulGetNumEntries() const { return static_cast<ULONG32>(m_cDeviceData.size()); }
  // The entry for a device, or null.
  const CDeviceSnapshotData* pcFindDeviceData(ULONG32 ulDeviceID) const;

  // Snapshot record: version 1, GUID record, count, (id, entry record)*, name.
  void vXPSerialise(CXPArchive* pcArchive);
};
