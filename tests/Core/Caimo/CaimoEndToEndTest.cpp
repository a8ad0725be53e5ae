// A wall panel and a Karvo processor on loopback, both simulated: the
// panel's pages reach the model when going online, pages edited here reach
// the panel with its bitmap, the processors' gains reach it, and an item
// event from it recalls a preset on the processor. Saves while the pages
// arrive, gain blocks of two processors at once, and the bitmap over a
// link that loses, repeats and delays.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>

#include "Core/Comms/CommsFixture.h"
#include "Core/Devices/Caimo/CaimoDevice.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "support/SimulatedCaimoUnit.h"
#include "support/RecordTestHelpers.h"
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
  // Online, taking the units' settings; the wall panel once its link is idle.
  CCaimoDevice* pcOnlineAndIdle() {
    m_pcCore->cGetAppPrefsRef().m_ulGoOnlineDefault = 0;
    m_pcCore->vSetOnline(true);
    CCaimoDevice* pcWall = nullptr;
    const bool bIdle = bUntil([&] {
      pcWall = pcFind<CCaimoDevice>();
      return pcWall && pcWall->bIsConnected() && pcWall->strGetName() == "Wall Panel" &&
             tRead(pcWall, [](CCaimoDevice& d) { return d.ulGetQueueLength() == 0 && !d.pcGetCurrentMessage(); });
    });
    return bIdle ? pcWall : nullptr;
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

TEST_F(CaimoEndToEnd, SavesWhileThePagesArriveWriteWholePages) {
  // Forty pages: the pull takes one per send tick, and the save runs meanwhile.
  m_pcWall->vEdit([&](SCaimoUnitModel& m) {
    for (ULONG32 n = 0; n < CAIMO_MAX_NUM_PAGES; ++n)
      m.cPages[n] = strBuildCaimoPageRecord(CCaimoRoutingChangeItemData("Page " + std::to_string(n)), n);
  });
  m_pcWall->vSetInfo("Atrium", 10200003);
  m_pcCore->cGetAppPrefsRef().m_ulGoOnlineDefault = 0;
  m_pcCore->vSetOnline(true);
  CCaimoDevice* pcWall = nullptr;
  std::string strSaved;
  ULONG32 ulSaves = 0;
  ASSERT_TRUE(bUntil([&] {
    pcWall = pcFind<CCaimoDevice>();
    if (!pcWall) return false;
    for (int i = 0; i < 20; ++i, ++ulSaves) strSaved = strStoreArchive([&](CXPArchive* a) { pcWall->vXPSerialise(a); });
    return tRead(pcWall, [](CCaimoDevice& d) {
      return d.ulGetNumPageItems() == CAIMO_MAX_NUM_PAGES && d.pcGetPage(39)->m_strName == "Page 39";
    }) && pcWall->strGetName() == "Atrium";
  }));
  EXPECT_GT(ulSaves, 2u);
  strSaved = strStoreArchive([&](CXPArchive* a) { pcWall->vXPSerialise(a); });
  // Loaded into a device outside the system: discovery, still running, reads
  // the listed devices' MAC addresses, which a load writes (the system file
  // is only ever opened offline).
  std::unique_ptr<CDevice> pcLoaded(m_pcCore->pcCreateDevice(CAIMO_DEVICE_TYPE, 0, ""));
  auto* pcCopy = dynamic_cast<CCaimoDevice*>(pcLoaded.get());
  ASSERT_TRUE(pcCopy);
  ASSERT_TRUE(bLoadArchive(strSaved, [&](CXPArchive* a) { pcCopy->vXPSerialise(a); }));
  EXPECT_EQ(pcCopy->strGetName(), "Atrium");
  ASSERT_EQ(pcCopy->ulGetNumPageItems(), CAIMO_MAX_NUM_PAGES);
  EXPECT_EQ(pcCopy->pcGetPage(39)->m_strName, "Page 39");
}

TEST_F(CaimoEndToEnd, GainBlocksOfTwoProcessorsQueuedTogetherBothArrive) {
  CCaimoDevice* pcWall = pcOnlineAndIdle();
  ASSERT_TRUE(pcWall);
  // Type, MAC address, two zero bytes, a count, the gains: two processors,
  // the first twice, in one main-thread turn.
  auto strBlock = [](const char* pchMAC, const char* pchGain) {
    return strHex((std::string("C9 00 00 00 00 1B 2C 3D 4E ") + pchMAC + " 00 00 01 00 00 00 " + pchGain).c_str());
  };
  const std::string strFirst = strBlock("07", "10 00 00 00"), strOther = strBlock("08", "20 00 00 00"),
                    strNewer = strBlock("07", "30 00 00 00");
  for (const std::string* pstr : {&strFirst, &strOther, &strNewer})
    m_pcCore->vSendControlPanelGains(static_cast<ULONG32>(pstr->size()), pstr->data());
  auto bLastOf = [](const std::vector<std::string>& c, const std::string& strMAC, const std::string& strWanted) {
    for (auto it = c.rbegin(); it != c.rend(); ++it)
      if (it->substr(4, 6) == strMAC) return *it == strWanted;
    return false;
  };
  ASSERT_TRUE(m_pcWall->unit().bWaitFor(
      [&] {
        const std::vector<std::string> c = m_pcWall->sModel().cGainBlocks;
        return bLastOf(c, strHex("00 1B 2C 3D 4E 07"), strNewer) && bLastOf(c, strHex("00 1B 2C 3D 4E 08"), strOther);
      },
      std::chrono::seconds(10)));
}

// The unit held an older picture. Block 230's first reply is late and comes
// while block 231, lost on the way, waits for its own; a reply is lost, one
// is sent twice, one is held until the block comes again, and a block is
// lost: the unit ends with the picture chosen, block for block.
TEST_F(CaimoEndToEnd, TheBitmapArrivesWholeOverALinkThatLosesAndRepeats) {
  std::vector<ULONG32> cPixels(128 * 128);
  for (ULONG32 i = 0; i < cPixels.size(); ++i) cPixels[i] = 0xFF000000 | ((i * 2654435761u) & 0xFFFFFF);
  auto strBlockBytes = [&](ULONG32 b) {
    std::string str;
    const ULONG32 ulRow = 127 - b / 2, ulX0 = 64 * (b % 2);
    for (ULONG32 x = 0; x < 64; ++x) str += strWord(cPixels[ulRow * 128 + ulX0 + x]);
    return str;
  };
  m_pcWall->vEdit([](SCaimoUnitModel& m) {
    for (ULONG32 b = 0; b < 256; ++b) m.cBitmapBlocks[b] = std::string(256, '\x55');
  });
  CCaimoDevice* pcWall = pcOnlineAndIdle();
  ASSERT_TRUE(pcWall);

  std::mutex cMutex;
  std::string strLate;                    // block 230's first reply, held back
  std::map<ULONG32, unsigned> cArrivals;  // unit thread only
  CSimulatedUnit& cUnit = m_pcWall->unit();
  m_pcWall->engine().vSetReplyFilter([&](const SUnitFrame& s, std::vector<std::string>& cReplies) {
    if (s.ulMessageID != SEND_BITMAP_BLOCK || s.strPayload.size() < 4) return;
    const ULONG32 b = ulXPGetULONG32(reinterpret_cast<const UCHAR*>(s.strPayload.data()));
    const unsigned uArrival = ++cArrivals[b];
    if (b == 230 && uArrival == 1) {
      std::lock_guard<std::mutex> cLock(cMutex);
      strLate = cReplies.at(0);
      cReplies.clear();
    } else if (b == 230 && uArrival == 2) {
      cUnit.vDropIncoming(1);  // block 231
    } else if (uArrival == 1) {
      switch (b) {
        case 236: cUnit.vDropReplies(1); break;
        case 240: cUnit.vDuplicateReplies(1); break;
        case 244: cUnit.vHoldReplyUntilResend(); break;
        case 248: cUnit.vDropIncoming(1); break;  // block 249
        default: break;
      }
    }
  });
  CTestImageLoader cLoader;
  cLoader.vAddFile(L"/pictures/wall.png", cMakePixels(128, 128, cPixels));
  ASSERT_TRUE(pcWall->bStartBitmapUpload(new CXPImage(std::wstring(L"/pictures/wall.png"))));
  auto bLost231 = [&] {
    for (const SUnitFrame& s : cUnit.cFrames())
      if (s.bDropped && s.ulMessageID == SEND_BITMAP_BLOCK && s.strPayload.substr(0, 4) == strWord(231)) return true;
    return false;
  };
  ASSERT_TRUE(cUnit.bWaitFor(bLost231, std::chrono::seconds(20)));
  {
    std::lock_guard<std::mutex> cLock(cMutex);
    ASSERT_FALSE(strLate.empty());
    ASSERT_TRUE(cUnit.bSendToPeer(strLate));
  }
  ASSERT_TRUE(bUntil([&] { return tRead(pcWall, [](CCaimoDevice& d) { return d.m_ulBitmapBlock == 256; }); }));
  m_pcWall->engine().vSetReplyFilter(nullptr);
  const SCaimoUnitModel m = m_pcWall->sModel();
  for (ULONG32 b = 0; b < 256; ++b) EXPECT_EQ(m.cBitmapBlocks.at(b), strBlockBytes(b)) << "block " << b;
}

}  // namespace
}  // namespace vantor_test
