#pragma once
// What the processor families (Karvo, Brumo, Corvel) keep of a device in
// the system file and in a snapshot, over the family's settings block TObjs:
//
// system-file record (after the CDevice base record): int32 version, the
// device information, the current settings, the current header, int32
// count of used slots among the saved ones, then per used slot its int32
// index (0-based), header and settings;
// snapshot block: an archive image of int32 version, the current header and
// the current settings.
#include <memory>
#include <mutex>
#include <string>

#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"

// The model's parts the record reads and writes; the arrays hold ulSlots
// entries, of which the first ulSavedSlots are stored. TPresets is an array
// or a slot container indexed like one (only used slots are touched).
// TInfo and THeader are the family's records (the four-input families share
// theirs; Corvel has its own), each with its own vXPSerialise.
template <class TObjs, class TPresets = TObjs*, class TInfo = SDSPDeviceInfo, class THeader = SDSPPresetHeader>
struct TDSPModelRecord {
  TInfo& sInfo;
  TObjs& cCurrent;
  THeader& sCurrentHeader;
  UCHAR* pucUsed;
  THeader* psHeaders;
  TPresets pcPresets;
  ULONG32 ulSlots;
  ULONG32 ulSavedSlots;
};

// Stores or loads the system-file record. A load of another version than
// lVersion, a count or slot index outside the table, or a record cut short
// fails the archive; what was read so far stays in the model, so the caller
// discards a device whose record failed. The caller sets the device's MAC
// address from sInfo after a sound load.
template <class TObjs, class TPresets, class TInfo = SDSPDeviceInfo, class THeader = SDSPPresetHeader>
void vSerialiseDSPModel(CXPArchive* pcArchive, TDSPModelRecord<TObjs, TPresets, TInfo, THeader> s, LONG32 lVersion) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << lVersion;
    s.sInfo.vXPSerialise(pcArchive);
    s.cCurrent.vXPSerialise(pcArchive);
    s.sCurrentHeader.vXPSerialise(pcArchive);
    LONG32 lCount = 0;
    for (ULONG32 n = 0; n < s.ulSavedSlots; ++n)
      if (s.pucUsed[n] == 1) ++lCount;
    *pcArchive << lCount;
    for (ULONG32 n = 0; n < s.ulSavedSlots; ++n) {
      if (s.pucUsed[n] != 1) continue;
      *pcArchive << static_cast<LONG32>(n);
      s.psHeaders[n].vXPSerialise(pcArchive);
      s.pcPresets[n].vXPSerialise(pcArchive);
    }
    return;
  }
  if (!bXPLoadVersion(pcArchive, static_cast<ULONG32>(lVersion))) return;
  s.sInfo.vXPSerialise(pcArchive);
  s.cCurrent.vXPSerialise(pcArchive);
  s.sCurrentHeader.vXPSerialise(pcArchive);
  LONG32 lCount = 0;
  *pcArchive >> lCount;
  if (pcArchive->bFailed()) return;
  if (lCount < 0 || lCount > static_cast<LONG32>(s.ulSlots)) {
    pcArchive->vSetFailed();
    return;
  }
  for (LONG32 e = 0; e < lCount && !pcArchive->bFailed(); ++e) {
    LONG32 lIndex = -1;
    *pcArchive >> lIndex;
    if (pcArchive->bFailed()) return;
    if (lIndex < 0 || lIndex >= static_cast<LONG32>(s.ulSlots)) {
      pcArchive->vSetFailed();
      return;
    }
    s.pucUsed[lIndex] = 1;
    s.psHeaders[lIndex].vXPSerialise(pcArchive);
    s.pcPresets[lIndex].vXPSerialise(pcArchive);
  }
}

// The snapshot block of a header and settings (no temporary file: the
// archive is built in memory).
template <class TObjs, class THeader>
std::string strDSPSnapshotBlock(THeader sHeader, TObjs& cObjs, LONG32 lVersion) {
  std::string strBlock;
  CXPArchive cArchive(&strBlock);
  cArchive << lVersion;
  sHeader.vXPSerialise(&cArchive);
  cObjs.vXPSerialise(&cArchive);
  return strBlock;
}

// Reads a snapshot block over sHeader and cObjs (the caller passes copies of
// its own, so reference levels stay the device's); false, with the archive
// failed, for another version or a damaged block.
template <class TObjs, class THeader>
bool bLoadDSPSnapshotBlock(const UCHAR* puc, ULONG32 ulLength, THeader& sHeader, TObjs& cObjs, LONG32 lVersion) {
  if (!puc) return false;
  CXPArchive cArchive(puc, ulLength);
  if (!bXPLoadVersion(&cArchive, static_cast<ULONG32>(lVersion))) return false;
  sHeader.vXPSerialise(&cArchive);
  cObjs.vXPSerialise(&cArchive);
  return !cArchive.bFailed();
}

// A device's snapshot of its current header and settings, read under
// cMutex. With bClosingZero one zero byte ends the block (its length counts
// it).
template <class TObjs, class THeader>
CDeviceSnapshotData* pcMakeDSPSnapshot(ULONG32 ulDeviceID, std::mutex& cMutex, const THeader& sHeader, TObjs& cObjs,
                                       LONG32 lVersion, bool bClosingZero) {
  std::string strBlock;
  {
    std::lock_guard<std::mutex> cLock(cMutex);
    strBlock = strDSPSnapshotBlock(sHeader, cObjs, lVersion);
  }
  if (bClosingZero) strBlock.push_back('\0');
  return new CDeviceSnapshotData(ulDeviceID, strBlock.data(), static_cast<LONG32>(strBlock.size()));
}

// Reads a snapshot over copies of the current header and settings taken
// under cMutex: the settings are copy-constructed, not assigned, so every
// object keeps the device's reference levels (a scratch at reference 0
// would squeeze the dynamics thresholds on loading). Null, with sHeader
// undefined, for no data or a damaged block; the caller then keeps what it
// has.
template <class TObjs, class THeader>
std::unique_ptr<TObjs> pcReadDSPSnapshot(const CDeviceSnapshotData* pcData, std::mutex& cMutex,
                                         const THeader& sCurrentHeader, const TObjs& cCurrent, THeader& sHeader,
                                         LONG32 lVersion) {
  if (!pcData || !pcData->pucGetData()) return nullptr;
  std::unique_ptr<TObjs> pcObjs;
  {
    std::lock_guard<std::mutex> cLock(cMutex);
    sHeader = sCurrentHeader;
    pcObjs = std::make_unique<TObjs>(cCurrent);
  }
  if (!bLoadDSPSnapshotBlock(pcData->pucGetData(), static_cast<ULONG32>(pcData->lGetLength()), sHeader, *pcObjs,
                             lVersion))
    return nullptr;
  return pcObjs;
}
