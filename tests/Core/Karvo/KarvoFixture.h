#pragma once
// A system object over the recording platform with one Karvo device in it
// (offline), and helpers to hand the device frames as its link would.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedUnit.h"
#include "support/TestSupport.h"

namespace vantor_test {

class CKarvoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vRegisterKarvoFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd(201);
  }
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
  }

 public:
  CKarvoDevice* pcAdd(ULONG32 ulType) {
    CKarvoDevice* pc = static_cast<CKarvoDevice*>(m_pcCore->pcCreateAndAddDevice(ulType, ""));
    EXPECT_TRUE(pc);
    pc->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07));
    return pc;
  }
  // A device-level frame, handled as the link does (mutex held), then the
  // posted work run as the main thread would.
  void vDeviceFrame(ULONG32 ulID, const std::string& strPayload, CKarvoDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    {
      std::lock_guard<std::mutex> cLock(pc->m_cMutex);
      pc->vHandleDeviceMessage(ulID, static_cast<ULONG32>(strPayload.size()),
                               reinterpret_cast<const UCHAR*>(strPayload.data()));
    }
    m_cPlatform.ulDrain();
  }
  bool bChannelFrame(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload,
                     CKarvoDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    CCommsMessage cFrame;
    cFrame.vInit(lChannel, lSubIndex, ulID, static_cast<ULONG32>(strPayload.size()), strPayload.data(), true);
    bool b;
    {
      std::lock_guard<std::mutex> cLock(pc->m_cMutex);
      b = pc->bHandleChannelMessage(&cFrame);
    }
    m_cPlatform.ulDrain();
    return b;
  }
  // Ids of the send queue, head first.
  std::vector<ULONG32> cQueueIDs(CKarvoDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    std::vector<ULONG32> c;
    for (size_t i = 0; i < pc->ulGetQueueLength(); ++i) c.push_back(pc->pcGetQueuedMessage(i)->ulGetMessageID());
    return c;
  }
  std::string strQueuedPayload(size_t ulIndex, CKarvoDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    const CCommsMessage* pcMessage = pc->pcGetQueuedMessage(ulIndex);
    return std::string(reinterpret_cast<const char*>(pcMessage->pchGetPayload()), pcMessage->ulGetPayloadLength());
  }
  void vClearQueue(CKarvoDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->vClearMessageQueue();
  }

  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CKarvoDevice* m_pcDevice = nullptr;
};

}  // namespace vantor_test
