// A second processor family, written as small as a family can be, goes
// online end to end through the device base and the simulated-unit engine:
// the pull fills its model, an edit reaches the unit, and meters arrive.
#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "UnitOnlineFixture.h"
#include "Core/Core.h"
#include "Core/Devices/DSPReports.h"
#include "Core/ProcObjs/GainObj.h"
#include "support/FakeProcessor.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

class SecondFamilyOnlineTest : public TUnitOnlineFixture<CSimulatedFakeProcessor> {
 protected:
  void SetUp() override {
    CCommsFixture::SetUp();
    vSetUpUnit(FAKE_PROCESSOR_TYPE);
  }
  template <class F>
  auto tRead(CFakeProcessor* pc, F fn) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return fn(*pc);
  }
  bool bIdle(CFakeProcessor* pc) {
    // At one moment under the mutex: a link lost meanwhile has emptied the queue.
    return tRead(pc, [](CFakeProcessor& d) {
      return d.bIsConnected() && d.ulGetQueueLength() == 0 && !d.pcGetCurrentMessage();
    });
  }
  CFakeProcessorRegistration m_cProcessorRegistration;
};

TEST_F(SecondFamilyOnlineTest, PullFillsTheModelAndAnEditReachesTheUnit) {
  m_pcUnit->vEdit([](SFakeProcessorModel& m) {
    m.alGain[0] = -450;
    m.alGain[3] = -1200;
    m.aucFlags[2] = 1;
  });
  CFakeProcessor* pc = pcAddBound<CFakeProcessor>();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] {
    return bIdle(pc) && tRead(pc, [](CFakeProcessor& d) { return d.m_alGain[3] == -1200 && d.m_abMute[2]; });
  }));
  tRead(pc, [](CFakeProcessor& d) {
    EXPECT_EQ(d.m_alGain[0], -450);
    EXPECT_EQ(d.m_alGain[1], 0);
    EXPECT_FALSE(d.m_abMute[0]);
    return 0;
  });
  EXPECT_EQ(pc->ulGetFirmwareVersion(), 10203004u);
  // The pull sent nothing of the model back.
  EXPECT_EQ(m_pcUnit->unit().ulCount(FAKE_PROCESSOR_SET_GAIN), 0u);

  CParam cGain = CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), 1, DSP_OBJ_GAIN, GAINOBJ_PARAM_GAIN, 0, 0), 300);
  std::vector<CXPRect> cRects;
  m_pcCore->vSetParameter(&cGain, cRects, nullptr, true, false, true);
  EXPECT_TRUE(m_pcUnit->unit().bWaitFor([&] { return m_pcUnit->sModel().alGain[1] == 300; }, std::chrono::seconds(5)));
}

TEST_F(SecondFamilyOnlineTest, MetersArriveAsLevels) {
  std::vector<CParam> cLevels;
  m_cPlatform.m_fnOnMessage = [&](const SCoreMessage& s) {
    if (s.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
    for (const CParam* p : *reinterpret_cast<CParamList*>(s.ulData1)) cLevels.push_back(*p);
  };
  CFakeProcessor* pc = pcAddBound<CFakeProcessor>();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bIdle(pc); }));
  // Full scale (2^23) is 0 dB; a tenth of it -20 dB; no signal the lowest level.
  ASSERT_TRUE(m_pcUnit->engine().bSendMeterWords({1u << 23, (1u << 23) / 10, 0, 1u << 23}, FAKE_PROCESSOR_CHANNELS));
  ASSERT_TRUE(bUntil([&] { return cLevels.size() >= FAKE_PROCESSOR_CHANNELS; }));
  EXPECT_EQ(cLevels[0].lGetValue(), 0);
  EXPECT_EQ(cLevels[1].lGetValue(), -2000);
  EXPECT_EQ(cLevels[2].lGetValue(), std::numeric_limits<LONG32>::min());
  EXPECT_EQ(cLevels[3].cGetParamRef().ulGetChannel(), 3u);
}

TEST_F(SecondFamilyOnlineTest, FirmwareUploadRunsThroughTheBase) {
  std::string strImage;
  for (int n = 0; n < 1300; ++n) strImage += static_cast<char>(n * 7);
  vWriteFile(m_cPlatform.cGetTempDir().strFile("fake.bin"), strImage);
  CFakeProcessor* pc = pcAddBound<CFakeProcessor>();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bIdle(pc); }));
  pc->vStartFirmwareUpgrade(m_cPlatform.cGetTempDir().wstrFile("fake.bin"));
  ASSERT_TRUE(m_pcUnit->unit().bWaitFor([&] { return m_pcUnit->engine().bRebooted(); }, std::chrono::seconds(5)));
  EXPECT_EQ(m_pcUnit->engine().strFirmware(), strImage);
  // Blocks of 512 (a late reply may make one go twice).
  std::set<LONG32> cBlocks;
  for (const SUnitFrame& s : m_pcUnit->unit().cFrames())
    if (s.ulMessageID == SEND_FIRMWARE_BLOCK) cBlocks.insert(s.lSubIndex);
  EXPECT_EQ(cBlocks, (std::set<LONG32>{0, 1, 2}));
  EXPECT_TRUE(bUntil([&] { return pc->m_pulFirmwareProgress->load() == 10000; }));
  EXPECT_FALSE(pc->bFirmwareUpgradeActive());
}

}  // namespace
}  // namespace vantor_test
