#pragma once
// The device factory as a registry: each family's code registers the type
// codes it makes, with the family number and a maker. A code nobody
// registered makes no device.
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "Core/XPTypes.h"

class CCore;
class CDevice;
class CXPMACAddress;

typedef std::function<CDevice*(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                               const CXPMACAddress& cMACAddress)>
    CDeviceMaker;

class CDeviceFactory {
 public:
  // The registry of the process.
  static CDeviceFactory& cInstance();

  // Registers (or replaces) the maker of one type code.
  void vRegister(ULONG32 ulDeviceType, ULONG32 ulFamily, CDeviceMaker cMaker);
  // Registers TDevice's constructor (the maker's arguments) for each of
  // ulCount type codes.
  template <class TDevice>
  void vRegisterFamily(const ULONG32* pulTypes, ULONG32 ulCount, ULONG32 ulFamily) {
    for (ULONG32 n = 0; n < ulCount; ++n)
      vRegister(pulTypes[n], ulFamily,
                [](CCore* pcCore, ULONG32 ulType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC) {
                  return new TDevice(pcCore, ulType, ulID, strName, cMAC);
                });
  }
  void vUnregister(ULONG32 ulDeviceType);
  bool bIsKnownType(ULONG32 ulDeviceType) const;
  // The family number registered with the type, 0 when unknown.
  ULONG32 ulGetFamily(ULONG32 ulDeviceType) const;
  // A new device, or null for a code nobody registered.
  CDevice* pcMake(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                  const CXPMACAddress& cMACAddress) const;

  struct SEntry {
    ULONG32 ulFamily;
    CDeviceMaker cMaker;
  };
  typedef std::map<ULONG32, SEntry> CRegistrations;
  // Every registration, to be put back whole later (tests that register
  // families leave the registry as they found it).
  CRegistrations cGetRegistrations() const;
  void vSetRegistrations(CRegistrations cRegistrations);

 private:
  mutable std::mutex m_cMutex;
  CRegistrations m_cMakers;
};
