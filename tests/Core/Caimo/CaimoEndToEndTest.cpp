// A wall panel and a Karvo processor on loopback, both simulated: the
// panel's pages reach the model when going online, pages edited here reach
// the panel with its bitmap, the processors' gains reach it, and an item
// event from it recalls a preset on the processor.
#include <gtest/gtest.h>

#include <memory>

#include "Core/Comms/CommsFixture.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "support/SimulatedCaimoUnit.h"
#include "support/SimulatedKarvoUnit.h"
#include "support/TestImages.h"

namespace vantor_test {
namespace {

class CaimoEndToEnd : public CCommsFixture {
 protected:
  void SetUp() override {
    vRegisterCaimoFamily();
    vRegisterKarvoFamily();
    CCommsFixture::SetUp();
    m_pcCore->vSetCommsSettings(cLoopbackSettings({"127.0.0.2", "127.0.0.3"}));
    m_pcWall = std::make_unique<CSimulatedCaimoUnit>("127.0.0.2", 0, 0, 401, std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x4E, 0x21});
    vUseUnitPorts(m_pcWall->unit());
    m_pcKarvo = std::make_unique<CSimulatedKarvoUnit>("127.0.0.3", m_usUnitPort, m_usDiscoveryPort, 201,
                                                      std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x4E, 0x07});
  }
  void TearDown() override {
    CCommsFixture::TearDown();
    m_pcWall.reset();
    m_pcKarvo.reset();
  }
  template <class T>
  T* pcFind() {
    for (ULONG32 n = 0; n < m_pcCore->ulGetNumDevices(); ++n)
      if (auto* pc = dynamic_cast<T*>(m_pcCore->pcGetDevice(n))) return pc;
    return nullptr;
  }
  template <class T, class F>
  static auto tRead(T* pc, F fn) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return fn(*pc);
  }
  std::unique_ptr<CSimulatedCaimoUnit> m_pcWall;
  std::unique_ptr<CSimulatedKarvoUnit> m_pcKarvo;
};

TEST_F(CaimoEndToEnd, PagesBitmapGainsAndAnItemEventRecallingAPreset) {
  // The panel holds one page: recall the processor's third preset.
  CCaimoPresetRecallItemData cPage("Evening");
  cPage.m_cPresets.emplace_back(CXPMACAddress(0, 0x1B, 0x2C, 0x3D, 0x4E, 0x07), 2);
  const std::string strPage = strBuildCaimoPageRecord(cPage, 0);
  m_pcWall->vEdit([&](SCaimoUnitModel& m) { m.cPages[0] = strPage; });
  m_pcKarvo->vEdit([](SKarvoUnitModel& m) {
    m.ucUsed[2] = 1;
    m.cPresets[2].m_cGain[0].m_lGain = -1200;
  });

  m_pcCore->cGetAppPrefsRef().m_ulGoOnlineDefault = 0;
  m_pcCore->vSetOnline(true);
  CCaimoDevice* pcWall = nullptr;
  CKarvoDevice* pcKarvo = nullptr;
  ASSERT_TRUE(bUntil([&] {
    pcWall = pcFind<CCaimoDevice>();
    pcKarvo = pcFind<CKarvoDevice>();
    return pcWall && pcKarvo && tRead(pcWall, [](CCaimoDevice& d) { return d.ulGetNumPageItems() == 1; }) &&
           tRead(pcKarvo, [](CKarvoDevice& d) { return d.m_ucPresetUsed[2] == 1 && !d.sGetPresetTransfer().bBusy; });
  }));
  EXPECT_EQ(pcWall->strGetName(), "Wall Panel");
  tRead(pcWall, [&](CCaimoDevice& d) {
    EXPECT_EQ(d.pcGetPage(0)->m_strName, "Evening");
    auto* pc = dynamic_cast<CCaimoPresetRecallItemData*>(d.pcGetPage(0));
    EXPECT_TRUE(pc && pc->m_cPresets == cPage.m_cPresets);
    return 0;
  });

  // A page added and filled here reaches the panel.
  CParam cAdd(pcWall->cRef(5), 0, PARAM_MULTI);
  pcWall->vSetParameter(&cAdd, true, false);
  ASSERT_TRUE(pcWall->bEditSelectedPage([](CCaimoItemData& c) {
    static_cast<CCaimoRoutingChangeItemData&>(c).m_cMutes.emplace_back(CXPMACAddress(0, 0x1B, 0x2C, 0x3D, 0x4E, 0x07),
                                                                       201, WALL_TARGET_CHANNEL, 4, 0, 1);
  }));
  CParam cStore(pcWall->cRef(47), 0, PARAM_MULTI);
  pcWall->vSetParameter(&cStore, true, false);
  const std::string strExpected = tRead(pcWall, [](CCaimoDevice& d) { return strBuildCaimoPageRecord(*d.pcGetPage(1), 1); });
  ASSERT_TRUE(m_pcWall->unit().bWaitFor([&] { return m_pcWall->sModel().cPages[1] == strExpected; },
                                        std::chrono::seconds(10)));

  // The bitmap, in 256 blocks.
  CTestImageLoader cLoader;
  cLoader.vAddFile(L"/pictures/wall.png", cMakeSolidPixels(128, 128, 0xFF102030));
  ASSERT_TRUE(pcWall->bStartBitmapUpload(new CXPImage(std::wstring(L"/pictures/wall.png"))));
  ASSERT_TRUE(m_pcWall->unit().bWaitFor([&] { return m_pcWall->sModel().cBitmapBlocks.size() == 256; },
                                        std::chrono::seconds(20)));
  EXPECT_EQ(m_pcWall->sModel().cBitmapBlocks[7].substr(0, 4), strHex("30 20 10 FF"));

  // The processors' gain blocks go to the wall panels.
  m_pcCore->vSendControlPanelGains(8, strHex("C9 00 00 00 01 00 00 00").data());
  ASSERT_TRUE(m_pcWall->unit().bWaitFor([&] { return !m_pcWall->sModel().cGainBlocks.empty(); },
                                        std::chrono::seconds(10)));
  EXPECT_EQ(m_pcWall->sModel().cGainBlocks[0], strHex("C9 00 00 00 01 00 00 00"));

  // The user works page 0 on the wall: the processor recalls its third preset.
  ASSERT_TRUE(m_pcWall->bSendItemEvent(0));
  ASSERT_TRUE(bUntil([&] {
    return tRead(pcKarvo, [](CKarvoDevice& d) { return d.m_sDeviceInfo.ucCurrentPreset == 3; });
  }));
  EXPECT_EQ(tRead(pcKarvo, [](CKarvoDevice& d) { return d.m_cCurrentProcObjs.m_cGain[0].m_lGain; }), -1200);
}

}  // namespace
}  // namespace vantor_test
