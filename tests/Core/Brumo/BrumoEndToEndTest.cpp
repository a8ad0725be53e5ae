// A Brumo device of type 240 against a simulated Brumo unit on loopback:
// added and edited offline, then online with the settings sent or fetched;
// an edit, meters, firmware, the unit falling silent, losing and
// duplicating frames, sending malformed ones and rebooting; the preset
// commands, a library load and the routing wizard as the panel runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "BrumoCommsFixture.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoGlue.h"
#include "Core/Devices/Brumo/BrumoSections.h"
#include "Core/Karvo/StubSysMon.h"
#include "Core/XPArchive.h"
#include "support/MeterLists.h"
#include "support/ScriptedFamilyShell.h"
#include "support/SimulatedBrumoUnit.h"
#include "support/TestSupport.h"
#include "support/UnitChecks.h"

namespace vantor_test {
namespace {

// The settings a unit stores of a block and its header, as bytes: the five
// sections and the header record.
std::string strStored(const CBrumoProcObjs& c, const BrumoDeviceMemoryInfo& h) {
  std::string str;
  for (ULONG32 ulSection = 0; ulSection < BRUMO_NUM_SECTIONS; ++ulSection) {
    UCHAR auc[BRUMO_SECTION_BUFFER_SIZE] = {};  // bytes no field covers stay 0
    str.append(reinterpret_cast<const char*>(auc), ulWriteBrumoSection(c, ulSection, auc, sizeof auc));
  }
  UCHAR auc[DSP_PRESET_HEADER_SIZE] = {};
  h.vWrite(auc);
  str.append(reinterpret_cast<const char*>(auc), DSP_PRESET_HEADER_SIZE);
  return str;
}

class BrumoEndToEndTest : public CBrumoCommsFixture {
 protected:
  static std::string strRecord(CBrumoDevice* pc) {
    std::string str;
    CXPArchive cArchive(&str);
    pc->vXPSerialise(&cArchive);
    return str;
  }
  void vSetParameter(CParam c) {
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
  }
};

TEST_F(BrumoEndToEndTest, SendSettingsLeavesTheUnitHoldingTheDevicesModel) {
  CBrumoDevice* pc = pcAddBrumo();
  ASSERT_TRUE(pc);
  EXPECT_EQ(pc->ulGetDeviceType(), BRUMO_TYPE);
  pc->vSetName("Stage Left");
  // Edits as the panel makes them, while offline: the model takes them.
  const ULONG32 id = pc->ulGetDeviceID();
  auto cGain = [id](ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex, LONG32 l,
                    ULONG32 ulSub = 0) {
    return CParam::cMakeGain(CParamRef(id, ulChannel, ulObject, ulParameter, ulIndex, ulSub), l);
  };
  vSetParameter(cGain(5, BRUMO_OBJ_GAIN, 0, 0, -700));
  vSetParameter(CParam(CParamRef(id, 1, BRUMO_OBJ_GAIN, 2, 0, 0), 1, PARAM_BOOL));
  vSetParameter(cGain(11, BRUMO_OBJ_FILTER, 1, 12, 350));
  vSetParameter(cGain(3, BRUMO_OBJ_DEQ, 5, 2, 900));
  vSetParameter(cGain(2, BRUMO_OBJ_GEQ, 0, 13, -450));
  vSetParameter(cGain(0, BRUMO_OBJ_COMPRESSOR, 0, 0, 1500));
  vSetParameter(cGain(10, BRUMO_OBJ_LIMITER, 0, 0, 1800));
  vSetParameter(cGain(10, BRUMO_OBJ_MATRIX, 0, id, -1100, 2));
  vSetParameter(CParam(CParamRef(id, 2, BRUMO_OBJ_DELAY, 0, 0, 0), 1200, PARAM_DELAY));
  {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    const CBrumoProcObjs& c = pc->m_cCurrentSettings;
    EXPECT_EQ(c.m_cGain[5].m_lGain, -700);
    EXPECT_EQ(c.m_cGain[1].m_ucFlags, 0x2);
    EXPECT_EQ(c.m_cOutputPEQ[7][12].m_lGain, 350);
    EXPECT_EQ(c.m_cInputDEQ[3][2].m_lThreshold, 900);
    EXPECT_EQ(c.m_cGEQ[2].m_alBandGain[13], -450);
    EXPECT_EQ(c.m_cMatrixGain[2][6].m_lGain, -1100);
    EXPECT_EQ(c.m_cDelay[2].m_ulDelay, 1200u);
    EXPECT_EQ(pc->ulGetQueueLength(), 0u);  // offline, an edit's message is dropped
    vPutFixedName(pc->m_sCurrentMemoryInfo.ucPresetName, DSP_PRESET_NAME_SIZE, "Show");
    vPutFixedName(pc->m_sCurrentMemoryInfo.ucChannelNames[4], DSP_CHANNEL_NAME_SIZE, "Main L");
    pc->m_sCurrentMemoryInfo.ucLinkMask[0] = 0x3;
    pc->m_ucPresetUsed[4] = pc->m_ucPresetUsed[29] = 1;
    pc->m_cPresetSettings[4].m_cGain[0].m_lGain = -900;
    pc->m_cPresetSettings[29].m_cOutputLPF[0].m_ulFrequency = 700000;
    vPutFixedName(pc->m_sPresetMemoryInfo[29].ucPresetName, DSP_PRESET_NAME_SIZE, "Last");
  }
  vGoOnline(1);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc) && m_pcUnit->sModel().ucUsed[29] == 1; }, 10000));
  const SBrumoUnitModel m = m_pcUnit->sModel();
  tRead(pc, [&](CBrumoDevice& d) {
    EXPECT_TRUE(strStored(m.cCurrent, m.sCurrentHeader) == strStored(d.m_cCurrentSettings, d.m_sCurrentMemoryInfo));
    for (ULONG32 n : {4u, 29u})
      EXPECT_TRUE(strStored(m.cPresets[n], m.sPresetHeader[n]) ==
                  strStored(d.m_cPresetSettings[n], d.m_sPresetMemoryInfo[n]))
          << "slot " << n;
    return 0;
  });
  EXPECT_EQ(m.cCurrent.m_cGain[5].m_lGain, -700);
  EXPECT_EQ(m.cCurrent.m_cInputDEQ[3][2].m_lThreshold, 900);
  EXPECT_EQ(strFixedName(m.sInfo.ucDeviceName, DSP_DEVICE_NAME_SIZE), "Stage Left");
  EXPECT_GE(m.ulSettingsSent, 1u);  // a late reply may make the link resend it
  EXPECT_EQ(ulRequests(m_pcUnit->unit(), CURRENT_SETTINGS_SENT), 1u);
  EXPECT_EQ(std::count(std::begin(m.ucUsed), std::end(m.ucUsed), 1), 2);
  // Nothing of the unit's came back over the model.
  EXPECT_EQ(tRead(pc, [](CBrumoDevice& d) { return d.m_cCurrentSettings.m_cGain[5].m_lGain; }), -700);
}

TEST_F(BrumoEndToEndTest, GetSettingsTakesTheUnitsSettingsAndItsUsedSlots) {
  m_pcUnit->vEdit([](SBrumoUnitModel& m) {
    CBrumoProcObjs& c = m.cCurrent;
    c.m_cGain[1].m_lGain = -450;
    c.m_cGain[6].m_ucFlags = 0x3;          // output 3 muted and inverted
    c.m_cMatrixGain[2][5].m_ucFlags = 0x1;  // input C into output 6 off
    c.m_cMatrixGain[0][0].m_lGain = -600;
    c.m_cInputPEQ[0][3].m_ulFrequency = 123400;
    c.m_cCompressor[2].m_lThreshold = 2200 - 600;
    c.m_cInputDEQ[1][2].m_ulMode = 0x30000004;
    c.m_cGEQ[3].m_alBandGain[20] = 300;
    c.m_cLimiter[1].m_lThreshold = 2200 - 300;
    c.m_cOutputHPF[2].m_ulFrequency = 8000;
    c.m_cDelay[9].m_ulDelay = 2500;
    vPutFixedName(m.sCurrentHeader.ucChannelNames[4], DSP_CHANNEL_NAME_SIZE, "Sub L");
    m.sCurrentHeader.ucRoutingMode = 1;
    for (ULONG32 n = 0; n < BRUMO_NUM_SAVED_PRESETS; ++n) {
      m.ucUsed[n] = 1;
      m.cPresets[n].m_cGain[0].m_lGain = -static_cast<LONG32>(10 * n);
      vPutFixedName(m.sPresetHeader[n].ucPresetName, DSP_PRESET_NAME_SIZE, "Slot " + std::to_string(n + 1));
    }
    m.ucUsed[57] = 1;  // beyond what the system file keeps
    m.cPresets[57].m_cDelay[3].m_ulDelay = 777;
  });
  CBrumoDevice* pc = pcAddBrumo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 10000));
  m_cPlatform.ulDrain();
  const SBrumoUnitModel m = m_pcUnit->sModel();
  tRead(pc, [&](CBrumoDevice& d) {
    // The unit's current settings arrive as channel reports, its header as such.
    EXPECT_TRUE(strStored(d.m_cCurrentSettings, d.m_sCurrentMemoryInfo) == strStored(m.cCurrent, m.sCurrentHeader));
    EXPECT_EQ(d.m_cCurrentSettings.m_cCompressor[2].m_lThreshold, 2200 - 600);
    for (ULONG32 n = 0; n < BRUMO_MAX_NUM_PRESETS; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(d.m_ucPresetUsed[n], m.ucUsed[n]);
      if (m.ucUsed[n]) {
        EXPECT_TRUE(strStored(d.m_cPresetSettings[n], d.m_sPresetMemoryInfo[n]) ==
                    strStored(m.cPresets[n], m.sPresetHeader[n]));
      }
    }
    EXPECT_EQ(d.m_sDeviceInfo.ulFirmwareVersion, BRUMO_UNIT_FIRMWARE);
    // Values from the unit do not mark a recalled preset modified.
    EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset & 0x80, 0);
    return 0;
  });
  EXPECT_EQ(tRead(pc, [](CBrumoDevice& d) { return d.strGetName(); }), "Unit 127.0.0.2");
  // A pull sends nothing of the model back.
  EXPECT_EQ(m_pcUnit->unit().ulCount(SET_PRESET_DATA), 0u);
  EXPECT_EQ(m_pcUnit->unit().ulCount(SET_PRESET_HEADER), 0u);

  // The system file holding the device saves, reloads and compares equal.
  const std::string strBefore = strRecord(pc);
  CBrumoDevice* pcLoaded = pcSaveAndReopen<CBrumoDevice>("brumo.r5t");
  ASSERT_TRUE(pcLoaded);
  EXPECT_TRUE(strRecord(pcLoaded) == strBefore);
  EXPECT_EQ(pcLoaded->m_ucPresetUsed[57], 0);  // the file keeps slots 1-30
  EXPECT_EQ(pcLoaded->m_ucPresetUsed[29], 1);
}

TEST_F(BrumoEndToEndTest, GainEditReachesTheUnitOnceAndMetersMove) {
  CStubSysMon* pcSysMon = new CStubSysMon;  // the system object owns it
  m_pcCore->m_pcSysMonPanel = pcSysMon;
  m_pcCore->m_pcMainPanel = pcSysMon;
  CMeterLists cMeters(m_cPlatform);
  CBrumoDevice* pc = pcAddBrumo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 10000));
  m_cPlatform.ulDrain();
  m_pcUnit->unit().vClearFrames();

  const CParam cGain = CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), 7, BRUMO_OBJ_GAIN, 0, 0, 0), -1250);
  vSetParameter(cGain);
  ASSERT_TRUE(bUnitWaitFor(
      *m_pcUnit, [&](const auto& m) { return m.cCurrent.m_cGain[7].m_lGain == -1250; }, std::chrono::seconds(20)));
  // The unit's answer frees the message: once the link has let it go it is
  // not sent again (an answer later than the time-out makes a resend right,
  // so the count before that is not fixed).
  auto ulGainFrames = [&] {
    size_t ul = 0;
    for (const SUnitFrame& s : m_pcUnit->unit().cFrames())
      if (s.lChannel == 7 && s.lSubIndex == BRUMO_OBJ_GAIN && s.ulMessageID == 0) ++ul;
    return ul;
  };
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }));
  const size_t ulFreed = ulGainFrames();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  m_cPlatform.ulDrain();
  EXPECT_GE(ulFreed, 1u);
  EXPECT_EQ(ulGainFrames(), ulFreed);
  EXPECT_EQ(m_pcCore->cGetParameter(cGain.cGetParamRef()).lGetValue(), -1250);

  // Meters: two readings of the unit give two levels of input A.
  m_cPlatform.ulDrain();
  cMeters.vClear();
  ASSERT_TRUE(m_pcUnit->bSendMeters(0x00800000));  // 0 dB on the converter scale: 76
  ASSERT_TRUE(bUntil([&] { return cMeters.ulCount() == 1; }));
  ASSERT_TRUE(m_pcUnit->bSendMeters(0x00100000, true, 5));
  ASSERT_TRUE(bUntil([&] { return cMeters.ulCount() == 2; }));
  const CParamRef cInputA(pc->ulGetDeviceID(), 0, BRUMO_OBJ_LEVEL_METER, 0, 0, 0);
  EXPECT_EQ(cMeters.lValue(0, cInputA), 76);
  EXPECT_EQ(cMeters.lValue(1, cInputA), -1730);
  EXPECT_EQ(tRead(pc, [](CBrumoDevice& d) { return d.m_ulMeterStatus; }), 5u);
}

TEST_F(BrumoEndToEndTest, SilentUnitGoesOfflineAndComesBack) {
  CBrumoDevice* pc = pcAddBrumo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return pc->bIsConnected(); }));
  m_pcUnit->unit().vSetSilent(true);
  ASSERT_TRUE(bUntil([&] { return !pc->bIsConnected(); }, 10000));
  // The link drops its connected flag just before it posts the message.
  EXPECT_TRUE(bUntil([&] { return ulPosted(CORE_MSG_DEVICE_OFFLINE, reinterpret_cast<uintptr_t>(pc)) >= 1u; }));
  m_pcUnit->vEdit([](SBrumoUnitModel& m) { m.cCurrent.m_cGain[3].m_lGain = -333; });
  m_pcUnit->unit().vSetSilent(false);
  EXPECT_TRUE(bUntil([&] { return pc->bIsConnected(); }, 10000));
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  // Back online it takes the unit's settings again.
  EXPECT_TRUE(bUntil([&] { return tRead(pc, [](CBrumoDevice& d) { return d.m_cCurrentSettings.m_cGain[3].m_lGain; }) == -333; }, 10000));
}

TEST_F(BrumoEndToEndTest, PullCompletesThroughLostDuplicatedAndLateFrames) {
  m_pcUnit->vEdit([](SBrumoUnitModel& m) {
    m.cCurrent.m_cGain[11].m_lGain = -350;
    m.ucUsed[0] = m.ucUsed[7] = 1;
    m.cPresets[7].m_cDelay[3].m_ulDelay = 777;
  });
  m_pcUnit->unit().vDropIncoming(2);
  m_pcUnit->unit().vDuplicateReplies(5);
  m_pcUnit->unit().vDropReplies(1);
  m_pcUnit->unit().vDelayReplies(std::chrono::milliseconds(80), 3);
  CBrumoDevice* pc = pcAddBrumo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] {
    return tRead(pc, [](CBrumoDevice& d) {
      return d.m_cPresetSettings[7].m_cDelay[3].m_ulDelay == 777 && !d.sGetPresetTransfer().bBusy;
    });
  }, 10000));
  m_cPlatform.ulDrain();
  EXPECT_EQ(tRead(pc, [](CBrumoDevice& d) { return d.m_cCurrentSettings.m_cGain[11].m_lGain; }), -350);
  EXPECT_EQ(tRead(pc, [](CBrumoDevice& d) { return d.m_ucPresetUsed[0]; }), 1);
}

TEST_F(BrumoEndToEndTest, FirmwareBlocksReachTheUnitAndItReboots) {
  std::string strImage;
  for (int n = 0; n < 1300; ++n) strImage += static_cast<char>(n * 7);
  vWriteFile(m_cPlatform.cGetTempDir().strFile("brumo.bin"), strImage);
  CBrumoDevice* pc = pcAddBrumo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 10000));
  pc->vStartFirmwareUpgrade(m_cPlatform.cGetTempDir().wstrFile("brumo.bin"));
  ASSERT_TRUE(m_pcUnit->unit().bWaitFor([&] { return m_pcUnit->engine().bRebooted(); }, std::chrono::seconds(5)));
  EXPECT_EQ(m_pcUnit->sModel().strFirmware, strImage);
  // Blocks of 512 bytes: three, each again only as a resend after a late reply.
  std::vector<LONG32> cBlocks;
  for (const SUnitFrame& s : m_pcUnit->unit().cFrames())
    if (s.ulMessageID == SEND_FIRMWARE_BLOCK && (cBlocks.empty() || cBlocks.back() != s.lSubIndex)) {
      cBlocks.push_back(s.lSubIndex);
      EXPECT_EQ(s.strPayload.size(), s.lSubIndex < 2 ? 512u : 1300u - 1024u);
    }
  EXPECT_EQ(cBlocks, (std::vector<LONG32>{0, 1, 2}));
  EXPECT_TRUE(bUntil([&] { return !pc->bFirmwareUpgradeActive(); }));
}

// A unit of every type of the family, each on its own address, is found and
// joins as a Brumo device of its type with its name.
TEST_F(BrumoEndToEndTest, DiscoveredUnitsOfEveryTypeJoinAsBrumoDevices) {
  std::vector<std::string> cAddresses{"127.0.0.2"};
  std::vector<std::unique_ptr<CSimulatedBrumoUnit>> cUnits;
  const std::vector<ULONG32>& cTypes = cBrumoDeviceTypes();
  for (size_t n = 0; n < cTypes.size(); ++n) {
    if (cTypes[n] == BRUMO_TYPE) continue;  // the fixture's unit
    const std::string strAddress = "127.0.0." + std::to_string(10 + n);
    cAddresses.push_back(strAddress);
    cUnits.push_back(std::make_unique<CSimulatedBrumoUnit>(
        strAddress, m_usUnitPort, m_usDiscoveryPort, cTypes[n],
        std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x5E, static_cast<UCHAR>(cTypes[n] % 256)}));
  }
  m_pcCore->vSetCommsSettings(cLoopbackSettings(cAddresses));
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return m_pcCore->ulGetNumDevices() == cTypes.size(); }, 10000));
  std::vector<bool> cFound(cAddresses.size(), false);
  for (ULONG32 n = 0; n < m_pcCore->ulGetNumDevices(); ++n) {
    CBrumoDevice* pc = dynamic_cast<CBrumoDevice*>(m_pcCore->pcGetDevice(n));
    ASSERT_TRUE(pc);
    for (size_t ul = 0; ul < cAddresses.size(); ++ul) {
      const ULONG32 ulType = ul == 0 ? BRUMO_TYPE : cUnits[ul - 1]->ulDeviceType();
      if (!(pc->cGetMACAddress() == (ul == 0 ? cMAC(UNIT_MAC_LAST) : CXPMACAddress(0, 0x1B, 0x2C, 0x3D, 0x5E,
                                                                                     static_cast<UCHAR>(ulType % 256)))))
        continue;
      SCOPED_TRACE(ulType);
      cFound[ul] = true;
      EXPECT_EQ(pc->ulGetDeviceType(), ulType);
      EXPECT_TRUE(bUntil([&] { return tRead(pc, [](CBrumoDevice& d) { return d.strGetName(); }) == "Unit " + cAddresses[ul]; }));
      EXPECT_EQ(pc->ulGetNumInputChannels(), 4u);
      EXPECT_EQ(pc->ulGetNumOutputChannels(), 8u);
    }
  }
  EXPECT_EQ(std::count(cFound.begin(), cFound.end(), true), static_cast<long>(cAddresses.size()));
  m_pcCore->vSetOnline(false);
  m_cPlatform.ulDrain();
}

TEST_F(BrumoEndToEndTest, MalformedFramesAreIgnoredAndARebootedUnitIsFoundAgain) {
  CBrumoDevice* pc = pcAddBrumo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 10000));
  m_cPlatform.ulDrain();
  const std::string strBefore = strRecord(pc);
  CSimulatedUnit& u = m_pcUnit->unit();
  // Reports one byte short, a preset table with the wrong count, a header
  // with the wrong length word, a section announcing more than it holds, a
  // slot index of 100, a datagram cut inside its header.
  ASSERT_TRUE(u.bSendToPeer(strFrame(2, -1, GET_DEVICE_INFO, std::string(463, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(6, -1, GET_DEVICE_INFO, std::string(455, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(6, BRUMO_OBJ_LIMITER, 0, std::string(23, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(-1, 0, GET_PRESET_STATUS, strWord(101) + std::string(100, '\x01'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(-1, 0, GET_PRESET_INFO, strWord(0) + strWord(255) + std::string(256, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(
      strFrame(-1, 0, GET_PRESET_DATA, strWord(0) + strWord(0) + strWord(688) + std::string(600, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(-1, 0, STORE_PRESET, strWord(100) + strWord(0) + strWord(4) + "Lost")));
  ASSERT_TRUE(u.bSendToPeer(strFrame(-1, 0, GET_PRESET_INFO, strWord(101) + strWord(256) + std::string(256, 'x'))));
  ASSERT_TRUE(u.bSendToPeer(std::string("\xFF\xFF\xFF\xFF\x00", 5)));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  m_cPlatform.ulDrain();
  EXPECT_TRUE(pc->bIsConnected());
  EXPECT_TRUE(strRecord(pc) == strBefore);

  u.vReboot(std::chrono::milliseconds(800));
  ASSERT_TRUE(bUntil([&] { return !pc->bIsConnected(); }, 10000));
  EXPECT_TRUE(bUntil([&] { return pc->bIsConnected(); }, 10000));
}

// The panel's device commands through the glue, the scripted shell and
// dialogs answering for the sheets.
class BrumoCommandsEndToEndTest : public BrumoEndToEndTest {
 protected:
  void SetUp() override {
    vSetFamilyDialogs(&m_cDialogs);
    vSetFamilyShell(&m_cShell);
    BrumoGlue::vInstall();
    BrumoEndToEndTest::SetUp();
  }
  void TearDown() override {
    BrumoEndToEndTest::TearDown();
    CDSPDevice::fnLoadProgressClock() = nullptr;
    CBrumoDevice::sGlue() = CBrumoDevice::SCommandGlue();
    vSetFamilyDialogs(nullptr);
    vSetFamilyShell(nullptr);
  }
  // Online, the unit's settings taken.
  CBrumoDevice* pcOnline() {
    CBrumoDevice* pc = pcAddBrumo();
    vGoOnline(0);
    EXPECT_TRUE(bUntil([&] { return bSettled(pc); }, 10000));
    return pc;
  }
  CParamRef cDev(CBrumoDevice* pc, ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0) {
    return CParamRef(pc->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, ulParameter, ulIndex, ulSub);
  }
  void vCommand(CBrumoDevice* pc, ULONG32 ulParameter) { vSetParameter(CParam(cDev(pc, ulParameter), 1u, PARAM_MULTI)); }
  void vGain(CBrumoDevice* pc, ULONG32 ulChannel, LONG32 l) {
    vSetParameter(CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), ulChannel, BRUMO_OBJ_GAIN, 0, 0, 0), l));
  }
  bool bUnit(const std::function<bool(const SBrumoUnitModel&)>& fn, CBrumoDevice* pc) {
    return bUntil([&] { return bSettled(pc) && fn(m_pcUnit->sModel()); }, 10000);
  }
  std::string strDeviceCurrent(CBrumoDevice* pc) {
    return tRead(pc, [](CBrumoDevice& d) { return strStored(d.m_cCurrentSettings, d.m_sCurrentMemoryInfo); });
  }
  static std::string strSlotName(const SBrumoUnitModel& m, ULONG32 n) {
    return strFixedName(m.sPresetHeader[n].ucPresetName, DSP_PRESET_NAME_SIZE);
  }

  CScriptedDialogs m_cDialogs;
  CScriptedShell m_cShell;
};

TEST_F(BrumoCommandsEndToEndTest, StoreRecallRenameAndDeleteReachTheUnit) {
  CBrumoDevice* pc = pcOnline();
  vGain(pc, 1, -450);
  vGain(pc, 6, -300);
  vSetParameter(CParam(cDev(pc, BRUMO_PARAM_PRESET_LIST, CBrumoDevice::PRESET_LIST_SELECTION), 5u, PARAM_MULTI));
  vCommand(pc, BRUMO_PARAM_STORE_PRESET);
  ASSERT_TRUE(bUnit([](const SBrumoUnitModel& m) { return m.ucUsed[5] == 1; }, pc));
  {
    const SBrumoUnitModel m = m_pcUnit->sModel();
    EXPECT_EQ(strSlotName(m, 5), "Preset 6");
    EXPECT_EQ(m.cPresets[5].m_cGain[1].m_lGain, -450);
    tRead(pc, [&](CBrumoDevice& d) {
      EXPECT_TRUE(strStored(m.cPresets[5], m.sPresetHeader[5]) ==
                  strStored(d.m_cPresetSettings[5], d.m_sPresetMemoryInfo[5]));
      return 0;
    });
  }

  // Recall leaving the outputs (option 3 unticked), after both sides moved on.
  vSetParameter(CParam(cDev(pc, BRUMO_PARAM_PRESET_RECALL_OPTION, 5, 3), 0u, PARAM_BOOL));
  ASSERT_TRUE(bUnit([](const SBrumoUnitModel& m) { return m.sPresetHeader[5].ulRecallFlags == BRUMO_RECALL_NO_OUTPUTS; }, pc));
  vGain(pc, 1, -900);
  vGain(pc, 6, -1200);
  ASSERT_TRUE(bUnit([](const SBrumoUnitModel& m) { return m.cCurrent.m_cGain[6].m_lGain == -1200; }, pc));
  // The answer to the output edit may still wait for the main thread: the
  // recall's own mute must win over it.
  vCommand(pc, BRUMO_PARAM_RECALL_PRESET);
  // The device takes the unit's recall on the main thread, after the unit
  // has it: wait for both sides to agree rather than sampling one moment.
  ASSERT_TRUE(bUnit(
      [&](const SBrumoUnitModel& m) {
        return m.cCurrent.m_cGain[1].m_lGain == -450 && strStored(m.cCurrent, m.sCurrentHeader) == strDeviceCurrent(pc);
      },
      pc));
  {
    const SBrumoUnitModel m = m_pcUnit->sModel();
    EXPECT_EQ(m.cCurrent.m_cGain[6].m_lGain, -1200);  // the outputs stayed
    EXPECT_EQ(m.cCurrent.m_cGain[6].m_ucFlags & 0x1, 0x1);  // and were muted
    EXPECT_EQ(m.sInfo.ucCurrentPreset, 6);
    EXPECT_EQ(tRead(pc, [](CBrumoDevice& d) { return d.m_sDeviceInfo.ucCurrentPreset; }), 6);
  }

  vSetParameter(CParam(cDev(pc, BRUMO_PARAM_PRESET_NAME, 5), std::string("Encore")));
  ASSERT_TRUE(bUnit([](const SBrumoUnitModel& m) { return strSlotName(m, 5) == "Encore"; }, pc));

  vCommand(pc, BRUMO_PARAM_DELETE_PRESET);  // the platform answers its question yes
  ASSERT_TRUE(bUnit([](const SBrumoUnitModel& m) { return m.ucUsed[5] == 0; }, pc));
  const SBrumoUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(strSlotName(m, 5), "Preset 6");
  EXPECT_EQ(m.sPresetHeader[5].ulRecallFlags, 0u);
  EXPECT_EQ(m.sInfo.ucCurrentPreset, 0);
  EXPECT_EQ(tRead(pc, [](CBrumoDevice& d) { return d.m_ucPresetUsed[5]; }), 0);
}

TEST_F(BrumoCommandsEndToEndTest, LibraryLoadedOnlineReachesTheUnitAndItsProgressEndsAt100) {
  CBrumoDevice* pc = pcOnline();
  tRead(pc, [](CBrumoDevice& d) {
    for (ULONG32 n : {2u, 9u}) {
      d.m_ucPresetUsed[n] = 1;
      d.m_cPresetSettings[n].m_cGain[0].m_lGain = -100 * static_cast<LONG32>(n);
      vPutFixedName(d.m_sPresetMemoryInfo[n].ucPresetName, DSP_PRESET_NAME_SIZE, "Lib " + std::to_string(n));
    }
    return 0;
  });
  m_cShell.wstrSave = m_cPlatform.cGetTempDir().wstrFile("e2e.brumolib");
  vCommand(pc, BRUMO_PARAM_SAVE_LIBRARY);
  // The device forgets the slots; the load brings them back on both sides.
  tRead(pc, [](CBrumoDevice& d) {
    d.m_ucPresetUsed[2] = d.m_ucPresetUsed[9] = 0;
    return 0;
  });
  m_pcUnit->vEdit([](SBrumoUnitModel& m) { m.ucUsed[20] = 1; });  // not in the library: cleared

  // The stall rule's clock stands still: only the replies move the sheet.
  const CCommsClock::time_point tFrozen = CCommsClock::now();
  CDSPDevice::fnLoadProgressClock() = [tFrozen] { return tFrozen; };
  std::vector<ULONG32> cPolled;
  m_cShell.fnWhileProgress = [&](const std::function<ULONG32()>& fnPoll) {
    bUntil([&] {
      cPolled.push_back(fnPoll());
      return cPolled.back() >= 100;
    }, 10000);
  };
  m_cShell.wstrOpen = m_cShell.wstrSave;
  vCommand(pc, BRUMO_PARAM_OPEN_LIBRARY);
  EXPECT_EQ(m_cShell.ulProgressRuns, 1u);
  EXPECT_FALSE(m_cShell.bIsLoadProgressShown());
  ASSERT_FALSE(cPolled.empty());
  EXPECT_EQ(cPolled.back(), 100u);
  EXPECT_TRUE(std::is_sorted(cPolled.begin(), cPolled.end()));

  ASSERT_TRUE(bUnit([](const SBrumoUnitModel& m) { return m.ucUsed[20] == 0; }, pc));
  const SBrumoUnitModel m = m_pcUnit->sModel();
  for (ULONG32 n : {2u, 9u}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(m.ucUsed[n], 1);
    EXPECT_EQ(strSlotName(m, n), "Lib " + std::to_string(n));
    EXPECT_EQ(m.cPresets[n].m_cGain[0].m_lGain, -100 * static_cast<LONG32>(n));
  }
  EXPECT_EQ(std::count(std::begin(m.ucUsed), std::end(m.ucUsed), 1), 2);
}

TEST_F(BrumoCommandsEndToEndTest, RoutingWizardFromTheDeviceSetsMode3OnBothSides) {
  CBrumoDevice* pc = pcOnline();
  m_cDialogs.fnWizard = [](CRoutingWizardDevice* p) {
    XoverInfo x;
    const ULONG32 aulFreqs[5] = {2000, 10000, 50000, 300000, 1800000};
    for (ULONG32 r = 0; r < 5; ++r) {
      x.ulFreqs[r] = aulFreqs[r];
      x.ulXoverTypes[r] = 100 + 2 * r;
    }
    // Inputs alone; outputs 1-4 each with one of 5-8.
    const UCHAR aucLinks[12] = {0x01, 0x02, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    p->vLimitXoverInfo(x);
    p->vSetRoutingMode(3, aucLinks, &x, true, false);
  };
  vSetParameter(CParam(cDev(pc, BRUMO_PARAM_ROUTING_WIZARD), 1u, PARAM_BOOL));
  EXPECT_EQ(m_cDialogs.ulWizardRuns, 1u);
  EXPECT_EQ(tRead(pc, [](CBrumoDevice& d) { return d.m_sCurrentMemoryInfo.ucRoutingMode; }), 3);
  ASSERT_TRUE(bUnit([](const SBrumoUnitModel& m) { return m.sCurrentHeader.ucRoutingMode == 3; }, pc));
  const SBrumoUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.sCurrentHeader.ucLinkMask[4], 0x11);
  EXPECT_TRUE(strStored(m.cCurrent, m.sCurrentHeader) == strDeviceCurrent(pc));
}

}  // namespace
}  // namespace vantor_test
