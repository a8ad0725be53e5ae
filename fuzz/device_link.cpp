// Arbitrary datagrams into a device link's parser: every frame is read within
// the bytes received, a bad header ends the datagram, nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/XPMACAddress.h"
#include "FuzzPlatform.h"

namespace {

// Twelve channels; its handlers read every payload byte they are told of.
class CFuzzLinkDevice : public CDSPDevice {
 public:
  CFuzzLinkDevice(CCore* pcCore) : CDSPDevice(pcCore, 202, 1, "Fuzz", CXPMACAddress()) {}
  ~CFuzzLinkDevice() override = default;
  ULONG32 ulDrawRackDeviceQuartzMac(XPGraphicsContextRef, CXPRect*) override { return 0; }
  ULONG32 ulDrawSystemMetersQuartzMac(XPGraphicsContextRef, bool, const CXPRect&) override { return 0; }
  CXPRect rcDrawSystemMetersOnlyQuartzMac(XPGraphicsContextRef, const CXPRect&) override { return CXPRect(); }
  ULONG32 ulGetNumChannels() override { return 12; }
  void vHandleDeviceMessage(ULONG32, ULONG32 ulLength, const UCHAR* puc) override { vTouch(puc, ulLength); }
  bool bHandleChannelMessage(CCommsMessage* pc) override {
    vTouch(pc->pchGetPayload(), pc->ulGetPayloadLength());
    return (m_ulSum & 1) != 0;
  }
  // An in-flight message whose header the input chooses, so reply matching runs.
  void vSetInFlight(const uint8_t* puc, size_t ul) {
    delete m_pcCurrentMessage;
    m_pcCurrentMessage = nullptr;
    if (ul < 12) return;
    m_pcCurrentMessage = new CCommsMessage();
    m_pcCurrentMessage->vInit(lXPGetLONG32(puc), lXPGetLONG32(puc + 4), ulXPGetULONG32(puc + 8), 4, nullptr, true);
  }
  ULONG32 m_ulSum = 0;

 private:
  void vTouch(const UCHAR* puc, ULONG32 ulLength) {
    for (ULONG32 i = 0; i < ulLength; ++i) m_ulSum += puc[i];
  }
};

CFuzzPlatform g_cPlatform;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t ulSize) {
  static CCore* s_pcCore = new CCore(&g_cPlatform);
  static CFuzzLinkDevice* s_pcDevice = new CFuzzLinkDevice(s_pcCore);
  std::lock_guard<std::mutex> cLock(s_pcDevice->m_cMutex);
  s_pcDevice->vSetInFlight(pucData, ulSize);
  s_pcDevice->vParseDatagram(pucData, ulSize);
  s_pcDevice->vSetInFlight(nullptr, 0);
  return 0;
}
