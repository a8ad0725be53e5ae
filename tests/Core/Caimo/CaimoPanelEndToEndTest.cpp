// A page assembled in the wall panel's control panel from what a Karvo and
// a Corvel processor offer, all three simulated on loopback, reaches the
// wall panel, and so does a bitmap chosen through the panel's button.
#include <gtest/gtest.h>

#include <memory>

#include "Core/Comms/CommsFixture.h"
#include "Core/Controls/LinkListControl.h"
#include "Core/Devices/Caimo/CaimoControlPanel.h"
#include "Core/Devices/Caimo/CaimoGlue.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "support/ScriptedFamilyShell.h"
#include "support/SimulatedCaimoUnit.h"
#include "support/SimulatedCorvelUnit.h"
#include "support/SimulatedKarvoUnit.h"
#include "support/TestImages.h"

namespace vantor_test {
namespace {

const CXPMACAddress kKarvoMAC(0, 0x1B, 0x2C, 0x3D, 0x4E, 0x07);
const CXPMACAddress kCorvelMAC(0, 0x1B, 0x2C, 0x3D, 0x4E, 0x08);

class CaimoPanelEndToEnd : public CCommsFixture {
 protected:
  void SetUp() override {
    m_sSavedHooks = CCaimoDevice::sHooks();
    vRegisterCaimoFamily();
    vRegisterCaimoControlPanel();
    CaimoGlue::vInstall();
    vRegisterKarvoFamily();
    vRegisterCorvelFamily();
    vSetFamilyShell(&m_cShell);
    CCommsFixture::SetUp();
    m_pcCore->vSetCommsSettings(cLoopbackSettings({"127.0.0.2", "127.0.0.3", "127.0.0.4"}));
    m_pcWall = std::make_unique<CSimulatedCaimoUnit>("127.0.0.2", 0, 0, 401,
                                                     std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x4E, 0x21});
    vUseUnitPorts(m_pcWall->unit());
    m_pcKarvo = std::make_unique<CSimulatedKarvoUnit>("127.0.0.3", m_usUnitPort, m_usDiscoveryPort, 201,
                                                      std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x4E, 0x07});
    m_pcCorvel = std::make_unique<CSimulatedCorvelUnit>("127.0.0.4", m_usUnitPort, m_usDiscoveryPort, 501,
                                                        std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x4E, 0x08});
  }
  void TearDown() override {
    CCommsFixture::TearDown();
    m_pcWall.reset();
    m_pcKarvo.reset();
    m_pcCorvel.reset();
    vSetFamilyShell(nullptr);
    CCaimoDevice::sHooks() = m_sSavedHooks;
  }
  template <class T>
  T* pcFind() {
    for (ULONG32 n = 0; n < m_pcCore->ulGetNumDevices(); ++n)
      if (auto* pc = dynamic_cast<T*>(m_pcCore->pcGetDevice(n))) return pc;
    return nullptr;
  }
  // A control of the panel sets the parameter (buttons toggle from 0).
  void vPress(CCaimoDevice* pc, ULONG32 ulParameter) {
    CParam c(pc->cRef(ulParameter), 1, PARAM_MULTI);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, pc->pcGetControlPanel(), true, false, false);
  }

  CCaimoDevice::SHooks m_sSavedHooks;
  CTestImageLoader m_cImages{true};
  CScriptedShell m_cShell;
  std::unique_ptr<CSimulatedCaimoUnit> m_pcWall;
  std::unique_ptr<CSimulatedKarvoUnit> m_pcKarvo;
  std::unique_ptr<CSimulatedCorvelUnit> m_pcCorvel;
};

TEST_F(CaimoPanelEndToEnd, AGainPageFromTwoProcessorsAndTheBitmapReachTheWallPanel) {
  // The panel already holds a page: its arrival marks the end of the pull,
  // after which a page added here is not replaced by the unit's list.
  CCaimoPresetRecallItemData cFirst("Evening");
  const std::string strFirst = strBuildCaimoPageRecord(cFirst, 0);
  m_pcWall->vEdit([&](SCaimoUnitModel& m) { m.cPages[0] = strFirst; });
  m_pcCore->cGetAppPrefsRef().m_ulGoOnlineDefault = 0;
  m_pcCore->vSetOnline(true);
  CCaimoDevice* pcWall = nullptr;
  ASSERT_TRUE(bUntil([&] {
    pcWall = pcFind<CCaimoDevice>();
    CKarvoDevice* pcKarvo = pcFind<CKarvoDevice>();
    CCorvelDevice* pcCorvel = pcFind<CCorvelDevice>();
    if (!pcWall || !pcKarvo || !pcCorvel || pcKarvo->cGetMACAddress().bIsNull() || pcCorvel->cGetMACAddress().bIsNull())
      return false;
    std::lock_guard<std::mutex> cLock(pcWall->m_cMutex);
    return pcWall->ulGetNumPageItems() == 1;
  }));
  auto* pcPanel = dynamic_cast<CCaimoControlPanel*>(pcWall->pcGetControlPanel());
  ASSERT_TRUE(pcPanel);
  pcPanel->vOnSize(CXPRect(0, 0, 840, 700));

  // "Add Gain Change", then the first gain each processor offers.
  vPress(pcWall, 4);
  CDeviceGainListControl* pcOffers = pcPanel->m_pcAvailableGainList;
  std::vector<CDeviceGainChangeInfo> cChosen;
  for (const CXPMACAddress& cMAC : {kKarvoMAC, kCorvelMAC}) {
    const auto& c = pcOffers->m_cItems;
    const auto it = std::find_if(c.begin(), c.end(), [&](const CDeviceGainChangeInfo& g) { return g.m_cMACAddress == cMAC; });
    ASSERT_NE(it, c.end());
    cChosen.push_back(*it);
    pcOffers->m_ulSelected = static_cast<ULONG32>(it - c.begin());
    vPress(pcWall, 18);
  }
  EXPECT_EQ(cChosen, pcPanel->m_pcPageGainList->m_cItems);
  std::string strExpected;
  {
    std::lock_guard<std::mutex> cLock(pcWall->m_cMutex);
    const auto* pc = dynamic_cast<const CCaimoGainChangeItemData*>(pcWall->pcGetPage(1));
    ASSERT_TRUE(pc);
    EXPECT_EQ(cChosen, pc->m_cGains);
    strExpected = strBuildCaimoPageRecord(*pc, 1);
  }
  ASSERT_TRUE(m_pcWall->unit().bWaitFor([&] { return m_pcWall->sModel().cPages[1] == strExpected; },
                                        std::chrono::seconds(10)));

  // "Set Bitmap": block 0 is the bottom row's left half, blue, green, red, alpha.
  std::vector<ULONG32> cPixels(128 * 128, 0xFF102030);
  for (ULONG32 x = 0; x < 128; ++x) cPixels[127 * 128 + x] = 0xFF0A0B0C;
  m_cImages.vAddFile(L"/pictures/wall.bmp", cMakePixels(128, 128, cPixels));
  m_cShell.wstrOpen = L"/pictures/wall.bmp";
  vPress(pcWall, 27);
  EXPECT_EQ(1u, m_cShell.ulProgressRuns);  // connected: the sheet ran
  ASSERT_TRUE(m_pcWall->unit().bWaitFor([&] { return m_pcWall->sModel().cBitmapBlocks.size() == 256; },
                                        std::chrono::seconds(20)));
  EXPECT_EQ(strHex("0C 0B 0A FF"), m_pcWall->sModel().cBitmapBlocks[0].substr(0, 4));
  EXPECT_EQ(strHex("30 20 10 FF"), m_pcWall->sModel().cBitmapBlocks[2].substr(0, 4));
}

}  // namespace
}  // namespace vantor_test
