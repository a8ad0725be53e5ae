// System snapshots of the system object.
#include <cstdio>
#include <mutex>

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPAssert.h"

namespace {

// Every device's entry, in system order; a device that gives none is left out.
void vCollectDeviceData(const std::vector<CDevice*>& cDevices, CSystemSnapshot* pcSnapshot) {
  for (CDevice* pcDevice : cDevices) pcSnapshot->vAddDeviceData(pcDevice->pcCreateSnapshotData());
}

}  // namespace

// Gives null for an index past the end, which includes any index into an empty list, so callers
// test the pointer instead of the range.
CSystemSnapshot* CCore::pcGetSnapshot(ULONG32 ulIndex) {
  return ulIndex < m_cSnapshots.size() ? m_cSnapshots[ulIndex] : nullptr;
}

void CCore::vStoreNewSnapshot() {
  char achName[32];
  // 32 bytes are enough: nine characters of text, at most eleven for the number and the
  // terminating null make 21.
  std::snprintf(achName, sizeof achName, "Snapshot %d", static_cast<int>(m_cSnapshots.size() + 1));
  CSystemSnapshot* pcSnapshot = new CSystemSnapshot(CXPString(achName));
  vCollectDeviceData(m_cDevices, pcSnapshot);
  m_cSnapshots.push_back(pcSnapshot);
  m_bModified = true;
  vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
  if (m_cSnapshots.size() == 1) vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR);
}

void CCore::vOverwriteExistingSnapshot() {
  XP_ASSERT(m_ulSelectedSnapshot < (ULONG32)m_cSnapshots.size());
  CSystemSnapshot* pcSelected = m_cSnapshots[m_ulSelectedSnapshot];
  // The data is gathered in a temporary and then copied into the existing object, so the snapshot
  // keeps its name, its place in the list and its address.
  CSystemSnapshot cTemp(pcSelected->m_strName);
  vCollectDeviceData(m_cDevices, &cTemp);
  pcSelected->vCopyDeviceDataFrom(cTemp);
  m_bModified = true;
  vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
  if (m_cSnapshots.size() == 1) vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR);
}

void CCore::vDeleteSelectedSnapshot() {
  if (m_ulSelectedSnapshot >= m_cSnapshots.size()) return;
  // Worked out before the erase changes the size. With three snapshots and number 2 selected, 2 +
  // 1 equals 3 and the selection steps back to 1. With number 0 selected it stays 0 and names the
  // former number 1.
  const bool bWasLast = m_ulSelectedSnapshot + 1 == m_cSnapshots.size();
  delete m_cSnapshots[m_ulSelectedSnapshot];
  m_cSnapshots.erase(m_cSnapshots.begin() + m_ulSelectedSnapshot);
  m_bModified = true;
  if (bWasLast) {
    if (!m_cSnapshots.empty())
      --m_ulSelectedSnapshot;
    else
      vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR);
  }
  vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
}

// True tells the caller to do the recall. Offline that is the answer at once, since no connection
// has to be checked.
bool CCore::bConfirmSnapshotRecall() {
  if (!m_bOnline) return true;
  CSystemSnapshot* pcSnapshot = pcGetSnapshot(m_ulSelectedSnapshot);
  if (pcSnapshot) {
    for (const CDeviceSnapshotData* pcData : pcSnapshot->m_cDeviceData) {
      CDevice* pcDevice = pcFindDevice(pcData->ulGetDeviceID());
      // The first unconnected device settles it, so the question comes up once at most. Entries
      // whose device has left the system do not count.
      if (pcDevice && !pcDevice->bIsConnected())
        return bMessageBox("Not all devices in this snapshot are online. Continue snapshot recall?", 1);
    }
  }
  // Nothing stands in the way: recall here and tell the caller not to.
  vRecallSelectedSnapshot();
  return false;
}

void CCore::vRecallSelectedSnapshot() {
  CSystemSnapshot* pcSnapshot = pcGetSnapshot(m_ulSelectedSnapshot);
  if (!pcSnapshot) return;
  for (CDeviceSnapshotData* pcData : pcSnapshot->m_cDeviceData) {
    // Entries of devices no longer in the system are skipped.
    if (CDevice* pcDevice = pcFindDevice(pcData->ulGetDeviceID())) pcDevice->vRecallSnapshot(pcData);
  }
  m_bModified = true;
}
