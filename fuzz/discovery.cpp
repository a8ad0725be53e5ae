// Arbitrary datagrams into the discovery side: only the first frame is read,
// within the bytes received; a discovery reply too short for the MAC address
// makes no device; item events reach the families with a copy long enough to
// read; nothing crashes or leaks.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include <boost/asio/ip/address.hpp>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Device.h"
#include "Core/XPMACAddress.h"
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

CCore* pcMakeCore() {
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
  // A wall panel at the sender's address, so item events are handed on.
  CDevice* pcWall = pcCore->pcCreateAndAddDevice(401, "127.0.0.1");
  (void)pcWall;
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
  // The main thread's step for a reply, called directly.
  if (ulSize >= COMMS_HEADER_LENGTH) {
    const ULONG32 ulPayload = ulXPGetULONG32(pucData + 12);
    if (ulPayload <= ulSize - COMMS_HEADER_LENGTH && ulXPGetULONG32(pucData + 8) == GET_DEVICE_INFO) {
      CDevice* pcNew = s_pcCore->pcHandleDeviceInfo(pucData + COMMS_HEADER_LENGTH, ulPayload, "127.0.0.2", nullptr);
      if (pcNew) s_pcCore->vHandleNewDiscoveredDevice(pcNew);
    }
  }
  // Keep the system small: back to the wall panel alone.
  if (s_pcCore->ulGetNumDevices() > 8) {
    s_pcCore->vNewSystem(false);
    s_pcCore->pcCreateAndAddDevice(401, "127.0.0.1");
  }
  return 0;
}
