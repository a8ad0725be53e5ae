// Devices of the system: the factory, adding, deleting and the lookups.
#include <cstdio>

#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Device.h"
#include "Core/LinkObject.h"
#include "Core/RackObject.h"
#include "Core/UndoRedo.h"
#include "Core/XPAssert.h"
#include "Core/XPMACAddress.h"

// Makes devices and moves them in and out of the system. A device is made unlisted; vAddDevice
// enters it in the list and the id index under one exclusive lock, puts it in the first rack,
// informs the panels and, when online, starts its link last. vDeleteDevice takes these steps back,
// link first, and can hand the device to an undo record. The lookups lock m_cListMutex themselves,
// so their callers must not hold it. Discovered devices wait in a separate list under its own
// mutex.
CDevice* CCore::pcCreateDevice(ULONG32 ulType, ULONG32 ulDeviceID, const std::string& strAddress) {
  // An empty address is never a duplicate; a given one is refused only if a device of the same
  // type has it.
  if (!strAddress.empty()) {
    std::shared_lock<std::shared_mutex> cLock(m_cListMutex);
    for (CDevice* pc : m_cDevices)
      if (pc->ulGetDeviceType() == ulType && pc->strGetIPAddress() == strAddress) return nullptr;
  }
  char szName[32];
  // The number follows the device count, not the id: with three devices the next is "Device 4",
  // whatever its id.
  std::snprintf(szName, sizeof(szName), "Device %u", static_cast<unsigned>(ulGetNumDevices() + 1));

  CDeviceFactory& cFactory = CDeviceFactory::cInstance();
  // Checked before an id is drawn, so an unknown type uses none up.
  if (!cFactory.bIsKnownType(ulType)) return nullptr;
  if (ulDeviceID == 0) {
    // Ids are not reused while the program runs; once they are used up no
    // device is made.
    if (!bIsValidDeviceID(m_cFileProperties.m_ulNextDeviceID)) return nullptr;
    // With the counter at 7 the device gets 7 and the counter moves to 8. A caller's own id leaves
    // the counter alone.
    ulDeviceID = m_cFileProperties.m_ulNextDeviceID++;
  }
  CDevice* pcDevice = cFactory.pcMake(this, ulType, ulDeviceID, szName, CXPMACAddress());
  if (pcDevice) pcDevice->vSetIPAddress(strAddress);
  return pcDevice;
}

CDevice* CCore::pcCreateAndAddDevice(ULONG32 ulType, const std::string& strAddress) {
  CDevice* pcDevice = pcCreateDevice(ulType, 0, strAddress);
  if (pcDevice) vAddDevice(pcDevice, 0, true);
  return pcDevice;
}

void CCore::vAddDevice(CDevice* pcExistingDevice, ULONG32 ulSyncMode, bool bAddUndo) {
  XP_ASSERT(pcExistingDevice);
  XP_ASSERT(!m_cRacks.empty());
  {
    std::unique_lock<std::shared_mutex> cLock(m_cListMutex);
    m_cDevices.push_back(pcExistingDevice);
    vIndexDevice(pcExistingDevice);
  }
  m_cRacks.front()->vAddDevice(pcExistingDevice);
  if (m_pcSidebar) m_pcSidebar->vSelectLastDevice();

  // The record names the opposite action: undoing an add is a delete.
  if (bAddUndo) vAddUndoObject(new CUndoRedoObject(UNDO_REDO_DELETE_DEVICE, pcExistingDevice));

  vPostUIMessage(CORE_MSG_ADD_DEVICE, reinterpret_cast<uintptr_t>(pcExistingDevice));

  if (bIsLinkingPanelMain()) {
    m_pcLinkingPanel->vRebuildLists();
    vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
  }
  if (m_bOnline) pcExistingDevice->vGoOnline(&m_cIOService, ulSyncMode);
  m_bModified = true;
}

void CCore::vDeleteDevice(ULONG32 ulDeviceID, bool bAddUndo) {
  CDevice* pcDevice = pcFindDevice(ulDeviceID);
  XP_ASSERT(pcDevice);

  // A device that leaves the system leaves the network with it: its link
  // must not go on running (and posting) while an undo record keeps it.
  if (m_bOnline) pcDevice->vGoOffline();

  {
    std::unique_lock<std::shared_mutex> cLock(m_cListMutex);
    for (auto it = m_cDevices.begin(); it != m_cDevices.end(); ++it) {
      if (*it == pcDevice) {
        m_cDevices.erase(it);
        // Must follow the erase: vUnindexDevice searches the list for another holder of the id and
        // would otherwise index this device again.
        vUnindexDevice(pcDevice);

        ++m_ulDeviceListChanges;
        break;
      }
    }
  }

  CBaseControlPanel* pcPanel = pcDevice->pcGetControlPanel();
  if (pcPanel) {
    for (CBaseControlPanel* pc : m_cOpenPanels) {
      if (pc == pcPanel) {
        // Closing may change m_cOpenPanels, so the loop is left at once.
        pcPanel->vCloseParentWindow();
        break;
      }
    }
    // Closing normally removes it; make sure no update reaches the panel of a
    // device that is gone.
    vRemoveOpenPanel(pcPanel);
  }

  for (CRackObject* pcRack : m_cRacks)
    while (pcRack->bRemoveDevice(pcDevice)) {
    }

  // Takes m_cListMutex exclusively itself, so it must run after the block above has released it.
  vRemoveDeviceFromLinks(ulDeviceID);

  if (m_pcSidebar) m_pcSidebar->vClampSelectedDevice();

  if (bAddUndo) vAddUndoObject(new CUndoRedoObject(UNDO_REDO_ADD_DEVICE, pcDevice));

  // Carries the id, where the add message carries the pointer.
  vSendUIMessage(CORE_MSG_DELETE_DEVICE, ulDeviceID);
  m_bModified = true;
}

CDevice* CCore::pcFindDevice(ULONG32 ulDeviceID) {
  std::shared_lock<std::shared_mutex> cLock(m_cListMutex);
  auto it = m_cDeviceIndex.find(ulDeviceID);
  return it == m_cDeviceIndex.end() ? nullptr : it->second;
}

// The caller holds m_cListMutex exclusively. emplace keeps an existing entry, so the first device
// with an id stays the one found.
void CCore::vIndexDevice(CDevice* pcDevice) { m_cDeviceIndex.emplace(pcDevice->ulGetDeviceID(), pcDevice); }

void CCore::vUnindexDevice(CDevice* pcDevice) {
  auto it = m_cDeviceIndex.find(pcDevice->ulGetDeviceID());
  // The entry may belong to another device with the same id, which must stay findable.
  if (it == m_cDeviceIndex.end() || it->second != pcDevice) return;
  m_cDeviceIndex.erase(it);
  // Ids are unique in the system; should another device carry this one, it
  // becomes the one found.
  for (CDevice* pc : m_cDevices) {
    if (pc->ulGetDeviceID() == pcDevice->ulGetDeviceID()) {
      m_cDeviceIndex.emplace(pc->ulGetDeviceID(), pc);
      break;
    }
  }
}

// Compares addresses without dereferencing the argument, so even a pointer to a destroyed device
// can be asked about.
bool CCore::bContainsDevice(const CDevice* pcDevice) const {
  std::shared_lock<std::shared_mutex> cLock(m_cListMutex);
  for (CDevice* pc : m_cDevices)
    if (pc == pcDevice) return true;
  return false;
}

CDevice* CCore::pcFindDeviceByMAC(const CXPMACAddress& cMAC) {
  std::shared_lock<std::shared_mutex> cLock(m_cListMutex);
  for (CDevice* pc : m_cDevices)
    if (pc->cGetMACAddress() == cMAC) return pc;
  return nullptr;
}

bool CCore::bIsKnownDevice(CDevice* pcDevice) {
  if (!pcDevice) return false;
  return pcFindDeviceByTypeAndMAC(pcDevice->ulGetDeviceType(), pcDevice->cGetMACAddress()) != nullptr;
}

// Appends the devices of this type that have no MAC address yet; what the vector already holds
// stays.
void CCore::vGetUnmatchedDevices(std::vector<CDevice*>& cDevices, ULONG32 ulType) {
  std::shared_lock<std::shared_mutex> cLock(m_cListMutex);
  for (CDevice* pc : m_cDevices)
    if (pc->ulGetDeviceType() == ulType && pc->cGetMACAddress().bIsNull()) cDevices.push_back(pc);
}

void CCore::vConnectDevice(CDevice* pcDevice, ULONG32 ulSyncMode) {
  if (m_bOnline && pcDevice) pcDevice->vGoOnline(&m_cIOService, ulSyncMode);
}

void CCore::vRemoveDeviceFromLinks(ULONG32 ulDeviceID) {
  std::unique_lock<std::shared_mutex> cLock(m_cListMutex);
  for (CLinkObject* pcLink : m_cLinks)
    while (pcLink->bRemoveDevice(ulDeviceID)) {
    }
}

// Takes the device over: it is either listed or, if its MAC address is already there, destroyed.
// The type plays no part.
void CCore::vAddDiscoveredDevice(CDevice* pcDevice) {
  if (!pcDevice) return;
  bool bDuplicate = false;
  {
    std::lock_guard<std::mutex> cLock(m_cDiscoveryMutex);
    for (CDevice* pc : m_cDiscoveredDevices)
      if (pc->cGetMACAddress() == pcDevice->cGetMACAddress()) bDuplicate = true;
    if (!bDuplicate) m_cDiscoveredDevices.push_back(pcDevice);
  }
  // Done after the lock is released, so destruction never runs under the discovery mutex.
  if (bDuplicate) vDestroyDevice(pcDevice);
}

ULONG32 CCore::ulGetNumDiscoveredDevices() {
  std::lock_guard<std::mutex> cLock(m_cDiscoveryMutex);
  return static_cast<ULONG32>(m_cDiscoveredDevices.size());
}

void CCore::vDestroyDevice(CDevice* pcDevice) { CDevice::vDestroy(pcDevice); }

void CCore::vKeepDyingDevice(std::shared_ptr<CDyingDevice> pcDying) {
  std::lock_guard<std::mutex> cLock(m_cDyingMutex);
  // Those already freed by their posted task need no keeping.
  std::erase_if(m_cDyingDevices, [](const auto& pc) { return !pc->pcGetDevice(); });
  m_cDyingDevices.push_back(std::move(pcDying));
}
