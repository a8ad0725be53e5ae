/*
 * Holds packed device settings as raw bytes and moves them to and from an archive. A snapshot owns
 * its entries through plain pointers: they are added or read one by one, deep-copied from another
 * snapshot, and deleted with it. Each entry reads and writes its own record inside the snapshot's,
 * and a failed archive stops the load where the failure is met.
 */
#include "Core/SystemSnapshot.h"

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

CDeviceSnapshotData::CDeviceSnapshotData(ULONG32 ulDeviceID, bool bValid)
    : m_ulDeviceID(ulDeviceID), m_bValid(bValid) {}

CDeviceSnapshotData::CDeviceSnapshotData(ULONG32 ulDeviceID, const void* pData, LONG32 lLength)
    : m_ulDeviceID(ulDeviceID), m_bValid(true) {
  vSetData(pData, lLength);
}

// Null data or a length of zero or less leaves the entry empty without touching its valid flag.
// pData must not point into this entry's own bytes, which are cleared first.
void CDeviceSnapshotData::vSetData(const void* pData, LONG32 lLength) {
  m_cData.clear();
  if (pData && lLength > 0) {
    const UCHAR* puc = static_cast<const UCHAR*>(pData);
    m_cData.assign(puc, puc + lLength);
  }
}

void CDeviceSnapshotData::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(1) << m_ulDeviceID << m_bValid
               << static_cast<ULONG32>(m_cData.size());
    if (!m_cData.empty()) pcArchive->vWrite(m_cData.data(), static_cast<ULONG32>(m_cData.size()));
  } else if (pcArchive->bIsLoading()) {
    ULONG32 ulID = 0, ulLength = 0;
    bool bValid = false;
    if (!bXPLoadVersion(pcArchive, 1)) return;
    *pcArchive >> ulID >> bValid >> ulLength;
    // A length the archive cannot hold (or one past int32) is a damaged file.
    if (pcArchive->bFailed() || ulLength > 0x7FFFFFFFu || !pcArchive->bCheckRemaining(ulLength)) {
      pcArchive->vSetFailed();
      return;
    }
    // The length has been checked against what the archive still holds, so a damaged one cannot
    // force a huge allocation. Reading into locals keeps the old entry whole if the read fails.
    std::vector<UCHAR> cData(ulLength);
    if (ulLength) pcArchive->vRead(cData.data(), ulLength);
    if (pcArchive->bFailed()) return;
    m_ulDeviceID = ulID;
    m_bValid = bValid;
    m_cData.swap(cData);
  } else {
    XP_ASSERT(false);
  }
}

CSystemSnapshot::CSystemSnapshot(const CXPString& strName) : m_strName(strName), m_cGUID(false) {}

CSystemSnapshot::~CSystemSnapshot() { vDeleteDeviceData(); }

void CSystemSnapshot::vAddDeviceData(CDeviceSnapshotData* pcData) {
  if (pcData) m_cDeviceData.push_back(pcData);
}

void CSystemSnapshot::vDeleteDeviceData() {
  for (CDeviceSnapshotData* pc : m_cDeviceData) delete pc;
  m_cDeviceData.clear();
}

void CSystemSnapshot::vCopyDeviceDataFrom(const CSystemSnapshot& cSource) {
  // Copying from itself would delete the entries before they could be copied.
  if (&cSource == this) return;
  vDeleteDeviceData();
  m_cDeviceData.reserve(cSource.m_cDeviceData.size());
  for (const CDeviceSnapshotData* pc : cSource.m_cDeviceData) m_cDeviceData.push_back(new CDeviceSnapshotData(*pc));
}

const CDeviceSnapshotData* CSystemSnapshot::pcFindDeviceData(ULONG32 ulDeviceID) const {
  for (const CDeviceSnapshotData* pc : m_cDeviceData)
    if (pc->ulGetDeviceID() == ulDeviceID) return pc;
  return nullptr;
}

void CSystemSnapshot::vXPSerialise(CXPArchive* pcArchive) {
  XP_ASSERT(pcArchive);
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(1);
    m_cGUID.vXPSerialise(pcArchive);
    *pcArchive << static_cast<ULONG32>(m_cDeviceData.size());
    for (CDeviceSnapshotData* pc : m_cDeviceData) {
      *pcArchive << pc->ulGetDeviceID();
      pc->vXPSerialise(pcArchive);
    }
    m_strName.vXPSerialise(pcArchive);
  } else if (pcArchive->bIsLoading()) {
    if (!bXPLoadVersion(pcArchive, 1)) return;
    m_cGUID.vXPSerialise(pcArchive);
    ULONG32 ulCount = 0;
    *pcArchive >> ulCount;
    // A wrong version returns before this and keeps the old entries; a later failure leaves those
    // read so far.
    vDeleteDeviceData();
    for (ULONG32 ul = 0; ul < ulCount && !pcArchive->bFailed(); ++ul) {
      ULONG32 ulID = 0;
      *pcArchive >> ulID;
      if (pcArchive->bFailed()) break;
      // This id is only a start value: the entry's own record carries the id again and replaces
      // it.
      CDeviceSnapshotData* pcData = new CDeviceSnapshotData(ulID, true);
      pcData->vXPSerialise(pcArchive);
      if (pcArchive->bFailed()) {
        // Not yet in the list, so vDeleteDeviceData would never free it.
        delete pcData;
        break;
      }
      m_cDeviceData.push_back(pcData);
    }
    if (pcArchive->bFailed()) return;
    m_strName.vXPSerialise(pcArchive);
  } else {
    XP_ASSERT(false);
  }
}
