// Arbitrary datagrams into the discovery side: only the first frame is read,
// within the bytes received; a discovery reply too short for the MAC address
// makes no device; a reply reaches a known unit's reconnect, a new device or
// the units waiting to be matched; item events reach the families with a copy
// long enough to read; nothing crashes or leaks.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include <boost/asio/ip/address.hpp>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Device.h"
#include "Core/XPMACAddress.h"
#include "Core/XPTrace.h"
#include "FuzzPlatform.h"

namespace {

// A family that reads a fixed-size device-information record and item events
// as a real one would.
class CFuzzFamilyDevice : public CDSPDevice {
 public:
  CFuzzFamilyDevice(CCore* pcCore, ULONG32 ulType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC)
      : CDSPDevice(pcCore, ulType, ulID, strName, cMAC) {}
  ~CFuzzFamilyDevice() override = default;
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef, CXPRect*) override { return 0; }
  ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef, bool, const CXPRect&) override { return 0; }
  CXPRect rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef, const CXPRect&) override { return CXPRect(); }
  void vHandleDeviceMessage(ULONG32 ulID, ULONG32 ulLength, const UCHAR* puc) override {
    // A record of 128 bytes whatever the reply held; an item event of its length.
    const ULONG32 ulRead = ulID == GET_DEVICE_INFO ? 128 : ulLength;
    for (ULONG32 i = 0; i < ulRead; ++i) m_ulSum += puc[i];
  }
  bool bIsLocked() override { return (m_ulSum & 1) != 0; }
  ULONG32 m_ulSum = 0;
};

CFuzzPlatform g_cPlatform;

const UCHAR KNOWN_MAC[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x01};

// The system every input meets: a wall panel at the sender's address, so
// item events are handed on; a unit of type 201 with a known MAC address, so
// a reply naming it takes the reconnect path; and a type-201 device not yet
// bound to a unit, so a new unit in send mode waits to be matched.
void vMakeSystem(CCore* pcCore) {
  pcCore->vNewSystem(false);
  pcCore->pcCreateAndAddDevice(401, "127.0.0.1");
  CDevice* pcKnown = pcCore->pcCreateAndAddDevice(201, "127.0.0.9");
  if (pcKnown) pcKnown->vSetMACAddress(CXPMACAddress(KNOWN_MAC));
  pcCore->pcCreateAndAddDevice(201, "");
}

CCore* pcMakeCore() {
  cXPSetTraceSink([](const std::string&) {});
  for (ULONG32 ul : {201u, 401u})
    CDeviceFactory::cInstance().vRegister(
        ul, ul == 401 ? 4 : 1,
        [](CCore* pcCore, ULONG32 ulType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC) {
          return new CFuzzFamilyDevice(pcCore, ulType, ulID, strName, cMAC);
        });
  CCore* pcCore = new CCore(&g_cPlatform);
  SLocalInterface sLo;
  sLo.strAddress = "127.0.0.1";
  sLo.strNetmask = "255.0.0.0";
  pcCore->m_cCommsInterfaces = {sLo};
  vMakeSystem(pcCore);
  return pcCore;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  static CCore* s_pcCore = pcMakeCore();
  static const boost::asio::ip::address s_cSender = boost::asio::ip::make_address("127.0.0.1");
  // The communications thread's step (posted work runs at once here; offline,
  // a reply posted to the main thread is dropped there).
  {
    std::lock_guard<std::mutex> cLock(s_pcCore->m_cCommsMutex);
    s_pcCore->vHandleDiscoveryDatagram(pucData, ulSize, s_cSender);
  }
  // The main thread's step for a reply, called directly, in send and in
  // fetch mode (offline, so a reconnect changes the address and starts no link).
  if (ulSize >= COMMS_HEADER_LENGTH) {
    const ULONG32 ulPayload = ulXPGetULONG32(pucData + 12);
    if (ulPayload <= ulSize - COMMS_HEADER_LENGTH && ulXPGetULONG32(pucData + 8) == GET_DEVICE_INFO) {
      for (ULONG32 ulMode : {1u, 0u}) {
        s_pcCore->m_ulOnlineSyncMode = ulMode;
        CDevice* pcNew = s_pcCore->pcHandleDeviceInfo(pucData + COMMS_HEADER_LENGTH, ulPayload, "127.0.0.2", nullptr);
        if (pcNew) s_pcCore->vHandleNewDiscoveredDevice(pcNew);
      }
    }
  }
  // Keep the system small: back to the devices above, nobody waiting.
  if (s_pcCore->ulGetNumDevices() > 8 || s_pcCore->ulGetNumDiscoveredDevices() > 8) {
    std::vector<CDevice*> cWaiting;
    {
      std::lock_guard<std::mutex> cLock(s_pcCore->m_cDiscoveryMutex);
      cWaiting.swap(s_pcCore->m_cDiscoveredDevices);
    }
    for (CDevice* pc : cWaiting) s_pcCore->vDestroyDevice(pc);
    vMakeSystem(s_pcCore);
  }
  return 0;
}
