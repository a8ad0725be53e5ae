#pragma once
// A system object over the recording platform with one Brumo device in it,
// online (no link) so that channel edits queue their messages, and the send
// queue read back as message ids with their section numbers.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "support/RecordingPlatform.h"

namespace vantor_test {

class CBrumoRoutingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vRegisterBrumoFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pcDevice = pcAdd();
    m_pcCore->m_bOnline = true;
  }
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
  }

 public:
  CBrumoDevice* pcAdd(ULONG32 ulType = 240) {
    CBrumoDevice* pc = static_cast<CBrumoDevice*>(m_pcCore->pcCreateAndAddDevice(ulType, ""));
    EXPECT_TRUE(pc);
    vClearQueue(pc);
    return pc;
  }
  CBrumoProcObjs& objs(CBrumoDevice* pc = nullptr) { return (pc ? pc : m_pcDevice)->m_cCurrentSettings; }
  BrumoDeviceMemoryInfo& header(CBrumoDevice* pc = nullptr) { return (pc ? pc : m_pcDevice)->m_sCurrentMemoryInfo; }
  // The queue, head first: a settings section as "126:<section>", a header
  // as "125", anything else by its id.
  std::vector<std::string> cQueue(CBrumoDevice* pc = nullptr) {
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
  void vClearQueue(CBrumoDevice* pc = nullptr) {
    if (!pc) pc = m_pcDevice;
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->vClearMessageQueue();
  }
  std::string strName(ULONG32 ulChannel, CBrumoDevice* pc = nullptr) {
    return strFixedName(header(pc).ucChannelNames[ulChannel], DSP_CHANNEL_NAME_SIZE);
  }

  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CBrumoDevice* m_pcDevice = nullptr;
  // Every channel alone.
  UCHAR m_aucLinks[12] = {0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
};

}  // namespace vantor_test
