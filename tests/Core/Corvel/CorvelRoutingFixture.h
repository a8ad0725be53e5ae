#pragma once
// A system object over the recording platform with Corvel devices in it,
// online (no link) so that their changes queue messages, and the send queue
// read back as message ids with section numbers. The devices record the
// writes the routing makes into them before applying them (their reads
// answer a value no write has, so the system object passes every write on).
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "support/RecordingPlatform.h"

namespace vantor_test {

class CRoutingCorvel : public CCorvelDevice {
 public:
  using CCorvelDevice::CCorvelDevice;
  struct SWrite {
    CParam cParam;
    bool bSend;
    bool bKeep;
  };
  void vSetParameter(CParam* pcParam, bool bSend, bool bKeep) override {
    m_cWrites.push_back({*pcParam, bSend, bKeep});
    CCorvelDevice::vSetParameter(pcParam, bSend, bKeep);
  }
  // Never equal to a value written: every write reaches vSetParameter.
  CParam cGetParameter(CParamRef cRef) override { return CParam(cRef, 0xDEADBEEF, PARAM_MULTI); }
  std::vector<SWrite> m_cWrites;
};

class CCorvelRoutingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vRegisterCorvelFamily();
    for (ULONG32 ulType : {501u, 511u, 521u})
      CDeviceFactory::cInstance().vRegister(
          ulType, DEVICE_FAMILY_CORVEL,
          [](CCore* pcCore, ULONG32 ulT, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC) {
            return new CRoutingCorvel(pcCore, ulT, ulID, strName, cMAC);
          });
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd(521);
    m_pcCore->m_bOnline = true;
  }
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    vRegisterCorvelFamily();  // the plain devices again
  }

 public:
  CRoutingCorvel* pcAdd(ULONG32 ulType) {
    auto* pc = dynamic_cast<CRoutingCorvel*>(m_pcCore->pcCreateAndAddDevice(ulType, ""));
    EXPECT_TRUE(pc);
    if (!pc) return nullptr;
    pc->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07));
    vClearQueue(pc);
    return pc;
  }
  CCorvelProcObjs& objs(CCorvelDevice* pc = nullptr) { return (pc ? pc : m_pcDevice)->m_cProcObjs; }
  CorvelDeviceMemoryInfo& header(CCorvelDevice* pc = nullptr) {
    return (pc ? pc : m_pcDevice)->m_sCurrentMemoryInfo;
  }
  // The queue, head first: a settings section as "126:<section>", anything
  // else by its id.
  std::vector<std::string> cQueue(CCorvelDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    std::vector<std::string> c;
    for (size_t i = 0; i < pc->ulGetQueueLength(); ++i) {
      const CCommsMessage* pcMessage = pc->pcGetQueuedMessage(i);
      std::string str = std::to_string(pcMessage->ulGetMessageID());
      if (pcMessage->ulGetMessageID() == SET_PRESET_DATA)
        str += ":" + std::to_string(ulXPGetULONG32(reinterpret_cast<const UCHAR*>(pcMessage->pchGetPayload()) + 4));
      c.push_back(str);
    }
    return c;
  }
  void vClearQueue(CCorvelDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->vClearMessageQueue();
  }
  std::string strName(ULONG32 ulChannel, CCorvelDevice* pc = nullptr) {
    return header(pc).strGetChannelName(ulChannel);
  }

  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CRoutingCorvel* m_pcDevice = nullptr;
  // Every channel alone: inputs 0-7, outputs 0-7.
  UCHAR m_aucLinks[16] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
                          0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
};

}  // namespace vantor_test
