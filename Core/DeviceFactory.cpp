/*
 * Builds devices from a map that ties a device type code to a family number and a maker. One mutex
 * guards the map, and each method that reads or changes it holds the lock just for that access, so
 * registering, querying and making may run on different threads.
 */
#include "Core/DeviceFactory.h"

CDeviceFactory& CDeviceFactory::cInstance() {
  // Built on the first call, thread-safely, so registration may run before main.
  static CDeviceFactory cFactory;
  return cFactory;
}

void CDeviceFactory::vRegister(ULONG32 ulDeviceType, ULONG32 ulFamily, CDeviceMaker cMaker) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cMakers[ulDeviceType] = SEntry{ulFamily, std::move(cMaker)};
}

void CDeviceFactory::vUnregister(ULONG32 ulDeviceType) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cMakers.erase(ulDeviceType);
}

bool CDeviceFactory::bIsKnownType(ULONG32 ulDeviceType) const {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_cMakers.count(ulDeviceType) != 0;
}

ULONG32 CDeviceFactory::ulGetFamily(ULONG32 ulDeviceType) const {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  auto it = m_cMakers.find(ulDeviceType);
  return it == m_cMakers.end() ? 0 : it->second.ulFamily;
}

CDevice* CDeviceFactory::pcMake(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                                const CXPMACAddress& cMACAddress) const {
  CDeviceMaker cMaker;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    auto it = m_cMakers.find(ulDeviceType);
    if (it == m_cMakers.end()) return nullptr;
    // The copy stays callable even if another thread unregisters the type before the call below.
    cMaker = it->second.cMaker;
  }
  // Made outside the lock: a family constructor may itself look up types.
  return cMaker(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress);
}

CDeviceFactory::CRegistrations CDeviceFactory::cGetRegistrations() const {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_cMakers;
}

void CDeviceFactory::vSetRegistrations(CRegistrations cRegistrations) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The old map leaves in the parameter, which is destroyed after the lock is released.
  m_cMakers.swap(cRegistrations);
}
