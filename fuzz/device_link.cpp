// Arbitrary datagrams into a device link's parser: every frame is read within
// the bytes received, a bad header ends the datagram, nothing crashes. The
// frames of the input are queued as outgoing messages first, so the queue's
// repeat rule runs and a reply meets the message it answers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/XPMACAddress.h"
#include "Core/XPTrace.h"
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
  // Each frame of the input (its payload cut to 64 bytes) joins the queue as
  // a message awaiting a reply; odd sub-indices are kept from the repeat rule.
  // The first queued becomes the message in flight.
  void vQueueFrames(const uint8_t* puc, size_t ul) {
    size_t ulPos = 0;
    for (int i = 0; i < 64 && ulPos + COMMS_HEADER_LENGTH <= ul; ++i) {
      const uint8_t* pucFrame = puc + ulPos;
      const size_t ulRemain = ul - ulPos - COMMS_HEADER_LENGTH;
      size_t ulLength = ulXPGetULONG32(pucFrame + 12);
      if (ulLength > ulRemain) ulLength = ulRemain;
      if (ulLength > 64) ulLength = 64;
      CCommsMessage* pc = new CCommsMessage();
      pc->vInit(lXPGetLONG32(pucFrame), lXPGetLONG32(pucFrame + 4), ulXPGetULONG32(pucFrame + 8),
                static_cast<ULONG32>(ulLength), pucFrame + COMMS_HEADER_LENGTH, true);
      pc->vSetKeep((lXPGetLONG32(pucFrame + 4) & 1) != 0);
      vAddCommsMessage(pc);
      ulPos += COMMS_HEADER_LENGTH + ulLength;
    }
    if (!m_cCommsMessages.empty() && (puc[0] & 1)) {
      delete m_pcCurrentMessage;
      m_pcCurrentMessage = m_cCommsMessages.front();
      m_cCommsMessages.erase(m_cCommsMessages.begin());
    }
  }
  void vClear() {
    vClearMessageQueue();
    delete m_pcCurrentMessage;
    m_pcCurrentMessage = nullptr;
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
  static const bool s_bQuiet = [] {
    cXPSetTraceSink([](const std::string&) {});
    return true;
  }();
  (void)s_bQuiet;
  std::lock_guard<std::mutex> cLock(s_pcDevice->m_cMutex);
  s_pcDevice->vSetInFlight(pucData, ulSize);
  s_pcDevice->vQueueFrames(pucData, ulSize);
  s_pcDevice->vParseDatagram(pucData, ulSize);
  s_pcDevice->vClear();
  return 0;
}
