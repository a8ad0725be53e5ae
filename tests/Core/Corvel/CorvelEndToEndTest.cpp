// A Corvel device against a simulated Corvel unit on loopback: edited
// offline, then online with the settings sent or fetched (30 stored
// presets), an edit, meters, the unit falling silent and coming back, and
// the reports of a four-input unit's upper outputs; then the preset
// commands, a library load and the routing wizard as the panel runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <thread>

#include "CorvelCommsFixture.h"
#include "Core/Devices/Corvel/CorvelGlue.h"
#include "Core/Devices/Corvel/CorvelParams.h"
#include "Core/FamilyDialogs.h"
#include "Core/Karvo/StubSysMon.h"
#include "Core/XPArchive.h"
#include "support/MeterLists.h"
#include "support/ScriptedFamilyShell.h"
#include "support/SimulatedCorvelUnit.h"
#include "support/TestSupport.h"
#include "support/UnitChecks.h"

namespace vantor_test {
namespace {

class CorvelEndToEndTest : public CCorvelCommsFixture {
 protected:
  static std::string strRecord(CCorvelDevice* pc) {
    std::string str;
    CXPArchive cArchive(&str);
    pc->vXPSerialise(&cArchive);
    return str;
  }
  CParam cGain(CCorvelDevice* pc, ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex, LONG32 l,
               ULONG32 ulSub = 0) {
    return CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), ulChannel, ulObject, ulParameter, ulIndex, ulSub), l);
  }
};

TEST_F(CorvelEndToEndTest, SendSettingsLeavesTheUnitHoldingTheDevicesModel) {
  CCorvelDevice* pc = pcAddCorvel();
  ASSERT_TRUE(pc);
  pc->vSetName("Foyer");
  const ULONG32 id = pc->ulGetDeviceID();
  // Edits as the panel makes them, while offline: the model takes them.
  vSetParameter(cGain(pc, 6, CORVEL_OBJ_GAIN, 0, 0, -700));
  vSetParameter(cGain(pc, 13, CORVEL_OBJ_FILTER, 1, 12, 350));
  vSetParameter(cGain(pc, 3, CORVEL_OBJ_DEQ, 5, 1, 900));
  vSetParameter(cGain(pc, 0, CORVEL_OBJ_COMPRESSOR, 0, 0, 1500));
  vSetParameter(cGain(pc, 10, CORVEL_OBJ_LIMITER, 0, 0, 1800));
  vSetParameter(cGain(pc, 15, CORVEL_OBJ_LOCAL_MATRIX, 0, id, -1100, 7));
  vSetParameter(cGain(pc, 8, CORVEL_OBJ_NETWORK_MATRIX, 0, id, -600, 2));
  vSetParameter(CParam(CParamRef(id, 2, CORVEL_OBJ_DELAY, 0, 0, 0), 1200, PARAM_DELAY));
  tRead(pc, [](CCorvelDevice& d) {
    const CCorvelProcObjs& c = d.m_cProcObjs;
    EXPECT_EQ(c.m_cGain[6].m_lGain, -700);
    EXPECT_EQ(c.m_cOutputPEQ[5][12].m_lGain, 350);
    EXPECT_EQ(c.m_cInputDEQ[3][1].m_lThreshold, 900);
    EXPECT_EQ(c.m_cLocalMatrixGain[7][7].m_lGain, -1100);
    EXPECT_EQ(c.m_cNetworkMatrixGain[2][0].m_lGain, -600);
    EXPECT_EQ(c.m_cDelay[2].m_ulDelay, 1200u);
    EXPECT_EQ(d.ulGetQueueLength(), 0u);  // offline, an edit's message is dropped
    d.m_sCurrentMemoryInfo.vSetName("Show");
    d.m_sCurrentMemoryInfo.vSetChannelName(9, "Main R");
    d.m_sCurrentMemoryInfo.ucLinkMask[0] = 0x3;
    d.m_ucPresetUsed[1] = d.m_ucPresetUsed[29] = 1;
    d.m_ucPresetUsed[40] = 1;  // beyond the 30 a push sends
    d.m_cPresetProcObjs[1].m_cGain[0].m_lGain = -900;
    d.m_cPresetProcObjs[29].m_cOutputLPF[0].m_ulFrequency = 700000;
    d.m_sMemoryInfo[29].vSetName("Last");
    return 0;
  });
  vGoOnline(1);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc) && m_pcUnit->sModel().ucUsed[29] == 1; }, 20000));
  const SCorvelUnitModel m = m_pcUnit->sModel();
  tRead(pc, [&](CCorvelDevice& d) {
    EXPECT_TRUE(strStored(m.cCurrent, m.sCurrentHeader) == strStored(d.m_cProcObjs, d.m_sCurrentMemoryInfo));
    for (ULONG32 n : {1u, 29u})
      EXPECT_TRUE(strStored(m.cPresets[n], m.sPresetHeader[n]) == strStored(d.m_cPresetProcObjs[n], d.m_sMemoryInfo[n]))
          << "slot " << n;
    return 0;
  });
  EXPECT_EQ(m.cCurrent.m_cNetworkMatrixGain[2][0].m_lGain, -600);
  EXPECT_EQ(m.sInfo.strGetDeviceName(), "Foyer");
  EXPECT_GE(m.ulSettingsSent, 1u);  // a late reply may make the link resend it
  EXPECT_EQ(std::count(std::begin(m.ucUsed), std::end(m.ucUsed), 1), 2);
  // Name, the current header and sections, 104, 124, then two slots of eight.
  EXPECT_EQ(ulRequests(m_pcUnit->unit(), SET_PRESET_HEADER), 3u);
  EXPECT_EQ(ulRequests(m_pcUnit->unit(), CURRENT_SETTINGS_SENT), 1u);
  EXPECT_EQ(tRead(pc, [](CCorvelDevice& d) { return d.m_cProcObjs.m_cGain[6].m_lGain; }), -700);
}

TEST_F(CorvelEndToEndTest, GetSettingsTakesTheUnitsSettingsAndThirtyPresets) {
  m_pcUnit->vEdit([](SCorvelUnitModel& m) {
    CCorvelProcObjs& c = m.cCurrent;
    c.m_cGain[1].m_lGain = -450;
    c.m_cGain[12].m_ucFlags = 0x3;  // output 5 muted and inverted
    c.m_cLocalMatrixGain[6][5].m_ucFlags = 0x1;
    c.m_cLocalMatrixGain[0][0].m_lGain = -600;
    c.m_cNetworkMatrixGain[7][3].m_ucFlags = 0;
    c.m_cInputPEQ[7][3].m_ulFrequency = 123400;
    c.m_cCompressor[2].m_lThreshold = 2200 - 1000;
    c.m_cInputDEQ[5][1].m_ulMode = 0x10000002;
    c.m_cLimiter[7].m_lThreshold = 2200 - 300;
    c.m_cOutputHPF[2].m_ulFrequency = 8000;
    c.m_cDelay[15].m_ulDelay = 2500;
    m.sCurrentHeader.vSetChannelName(14, "Sub L");
    m.sCurrentHeader.ucRoutingMode = 1;
    for (ULONG32 n = 0; n < CORVEL_NUM_NAMED_PRESETS; ++n) {
      m.ucUsed[n] = 1;
      m.cPresets[n].m_cGain[0].m_lGain = -static_cast<LONG32>(10 * n);
      m.cPresets[n].m_cOutputPEQ[n % 8][n % 16].m_lGain = static_cast<LONG32>(n);
      m.sPresetHeader[n].vSetName("Slot " + std::to_string(n + 1));
    }
    m.ucUsed[57] = 1;  // beyond what the system file keeps
    m.cPresets[57].m_cDelay[3].m_ulDelay = 777;
  });
  CCorvelDevice* pc = pcAddCorvel();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 30000));
  m_cPlatform.ulDrain();
  const SCorvelUnitModel m = m_pcUnit->sModel();
  tRead(pc, [&](CCorvelDevice& d) {
    // The current settings arrive value by value, the header as a record.
    EXPECT_TRUE(strStored(d.m_cProcObjs, d.m_sCurrentMemoryInfo) == strStored(m.cCurrent, m.sCurrentHeader));
    EXPECT_EQ(d.m_cProcObjs.m_cCompressor[2].m_lThreshold, 1200);
    for (ULONG32 n = 0; n < CORVEL_MAX_NUM_PRESETS; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(d.m_ucPresetUsed[n], m.ucUsed[n]);
      if (m.ucUsed[n])
        EXPECT_TRUE(strStored(d.m_cPresetProcObjs[n], d.m_sMemoryInfo[n]) ==
                    strStored(m.cPresets[n], m.sPresetHeader[n]));
    }
    EXPECT_EQ(d.m_sDeviceInfo.ulFirmwareVersion, CORVEL_UNIT_FIRMWARE);
    EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset & CORVEL_CURRENT_PRESET_MODIFIED, 0);
    return 0;
  });
  EXPECT_EQ(tRead(pc, [](CCorvelDevice& d) { return d.strGetName(); }), "Unit 127.0.0.2");
  // A pull sends nothing of the model back.
  EXPECT_EQ(m_pcUnit->unit().ulCount(SET_PRESET_DATA), 0u);
  EXPECT_EQ(m_pcUnit->unit().ulCount(SET_PRESET_HEADER), 0u);

  // The system file holding the device saves, reloads and compares equal.
  const std::string strBefore = strRecord(pc);
  CCorvelDevice* pcLoaded = pcSaveAndReopen<CCorvelDevice>("corvel.r5t");
  ASSERT_TRUE(pcLoaded);
  EXPECT_TRUE(strRecord(pcLoaded) == strBefore);
  EXPECT_EQ(pcLoaded->m_ucPresetUsed[57], 0);  // the file keeps slots 1-30
  EXPECT_EQ(pcLoaded->m_ucPresetUsed[29], 1);
}

TEST_F(CorvelEndToEndTest, AnEditReachesTheUnitOnceAndMetersMove) {
  CStubSysMon* pcSysMon = new CStubSysMon;  // the system object owns it
  m_pcCore->m_pcSysMonPanel = pcSysMon;
  m_pcCore->m_pcMainPanel = pcSysMon;
  CMeterLists cMeters(m_cPlatform);
  CCorvelDevice* pc = pcAddCorvel();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 20000));
  m_cPlatform.ulDrain();
  m_pcUnit->unit().vClearFrames();

  const CParam cEdit = cGain(pc, 9, CORVEL_OBJ_GAIN, 0, 0, -1250);
  vSetParameter(cEdit);
  ASSERT_TRUE(bUnitWaitFor(
      *m_pcUnit, [&](const auto& m) { return m.cCurrent.m_cGain[9].m_lGain == -1250; }, std::chrono::seconds(20)));
  // Once the link has let the answered message go it is not sent again (an
  // answer later than the time-out makes a resend right, so the count before
  // that is not fixed).
  auto ulGainFrames = [&] {
    size_t ul = 0;
    for (const SUnitFrame& s : m_pcUnit->unit().cFrames())
      if (s.lChannel == 9 && s.lSubIndex == CORVEL_OBJ_GAIN) ++ul;
    return ul;
  };
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 10000));
  const size_t ulFreed = ulGainFrames();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  m_cPlatform.ulDrain();
  EXPECT_GE(ulFreed, 1u);
  EXPECT_EQ(ulGainFrames(), ulFreed);
  EXPECT_EQ(m_pcCore->cGetParameter(cEdit.cGetParamRef()).lGetValue(), -1250);

  // Meters: two readings of the unit, the second with the error count.
  cMeters.vClear();
  ASSERT_TRUE(m_pcUnit->bSendMeters(0x00800000));  // 0 dB on the converter scale
  ASSERT_TRUE(bUntil([&] { return cMeters.ulCount() == 1; }, 10000));
  ASSERT_TRUE(m_pcUnit->bSendMeters(0x00100000, true, 5));
  ASSERT_TRUE(bUntil([&] { return cMeters.ulCount() == 2; }, 10000));
  auto cLevel = [&](ULONG32 ulChannel) {
    return CParamRef(pc->ulGetDeviceID(), ulChannel, CORVEL_OBJ_LEVEL_METER, 0, 0, 0);
  };
  EXPECT_EQ(cMeters.lValue(0, cLevel(0)), 76);     // inputs: + 76
  EXPECT_EQ(cMeters.lValue(0, cLevel(15)), -76);   // outputs: - 76
  EXPECT_EQ(cMeters.lValue(1, cLevel(7)), -1730);  // 1/8 of full scale
  EXPECT_TRUE(bUntil([&] { return tRead(pc, [](CCorvelDevice& d) { return d.m_ulMessageErrorCount; }) == 5u; }));
}

TEST_F(CorvelEndToEndTest, SilentUnitGoesOfflineAndComesBack) {
  CCorvelDevice* pc = pcAddCorvel();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return pc->bIsConnected(); }, 10000));
  m_pcUnit->unit().vSetSilent(true);
  ASSERT_TRUE(bUntil([&] { return !pc->bIsConnected(); }, 20000));
  EXPECT_TRUE(bUntil([&] { return ulPosted(CORE_MSG_DEVICE_OFFLINE, reinterpret_cast<uintptr_t>(pc)) >= 1u; }));
  m_pcUnit->vEdit([](SCorvelUnitModel& m) { m.cCurrent.m_cGain[11].m_lGain = -333; });
  m_pcUnit->unit().vSetSilent(false);
  EXPECT_TRUE(bUntil([&] { return pc->bIsConnected(); }, 20000));
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  // Back online it takes the unit's settings again.
  EXPECT_TRUE(bUntil(
      [&] { return tRead(pc, [](CCorvelDevice& d) { return d.m_cProcObjs.m_cGain[11].m_lGain; }) == -333; }, 20000));
}

TEST_F(CorvelEndToEndTest, APullCompletesThroughLostDuplicatedLateAndMalformedFrames) {
  m_pcUnit->vEdit([](SCorvelUnitModel& m) {
    m.cCurrent.m_cGain[13].m_lGain = -350;
    m.ucUsed[0] = m.ucUsed[7] = 1;
    m.cPresets[7].m_cDelay[3].m_ulDelay = 777;
  });
  m_pcUnit->unit().vDropIncoming(2);
  m_pcUnit->unit().vDuplicateReplies(5);
  m_pcUnit->unit().vDropReplies(1);
  m_pcUnit->unit().vDelayReplies(std::chrono::milliseconds(80), 3);
  CCorvelDevice* pc = pcAddCorvel();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 30000));
  m_cPlatform.ulDrain();
  tRead(pc, [](CCorvelDevice& d) {
    EXPECT_EQ(d.m_cProcObjs.m_cGain[13].m_lGain, -350);
    EXPECT_EQ(d.m_cPresetProcObjs[7].m_cDelay[3].m_ulDelay, 777u);
    EXPECT_EQ(d.m_ucPresetUsed[0], 1);
    return 0;
  });
  // Reports one byte short, a channel beyond the slots, a preset table with
  // the wrong count, a header with the wrong length word, a section
  // announcing more than it holds, a datagram cut inside its header.
  const std::string strBefore = strRecord(pc);
  CSimulatedUnit& u = m_pcUnit->unit();
  ASSERT_TRUE(u.bSendToPeer(strFrame(2, -1, GET_DEVICE_INFO, std::string(303, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(14, -1, GET_DEVICE_INFO, std::string(519, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(16, -1, GET_DEVICE_INFO, std::string(520, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(-1, 0, GET_PRESET_STATUS, strWord(101) + std::string(100, '\x01'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(-1, 0, GET_PRESET_INFO, strWord(0) + strWord(511) + std::string(512, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(
      strFrame(-1, 0, GET_PRESET_DATA, strWord(0) + strWord(0) + strWord(1056) + std::string(600, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(std::string("\xFF\xFF\xFF\xFF\x00", 5)));
  // Then a frame that does count, so the ones before it have been read.
  m_pcUnit->vEdit([](SCorvelUnitModel& m) { m.cCurrent.m_cGain[1].m_lGain = -20; });
  ASSERT_TRUE(m_pcUnit->bSendChannelReport(1));
  ASSERT_TRUE(bUntil(
      [&] { return tRead(pc, [](CCorvelDevice& d) { return d.m_cProcObjs.m_cGain[1].m_lGain; }) == -20; }, 10000));
  EXPECT_TRUE(pc->bIsConnected());
  tRead(pc, [](CCorvelDevice& d) {
    d.m_cProcObjs.m_cGain[1].m_lGain = 0;
    return 0;
  });
  EXPECT_TRUE(strRecord(pc) == strBefore);
}

// A four-input unit numbers its outputs 8-15 all the same: the reports of
// outputs 5-8 (slots 12-15) reach the model through the link.
class CorvelFourInputEndToEndTest : public CorvelEndToEndTest {
 protected:
  ULONG32 ulUnitType() const override { return 511; }
};

TEST_F(CorvelFourInputEndToEndTest, ReportsOfTheUpperOutputsReachTheModel) {
  CCorvelDevice* pc = pcAddCorvel();
  EXPECT_EQ(pc->ulGetNumChannels(), 12u);
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 20000));
  m_pcUnit->vEdit([](SCorvelUnitModel& m) {
    m.cCurrent.m_cGain[15].m_lGain = -1500;
    m.cCurrent.m_cLocalMatrixGain[3][7].m_lGain = -900;
    m.cCurrent.m_cDelay[12].m_ulDelay = 4321;
  });
  ASSERT_TRUE(m_pcUnit->bSendChannelReport(15));
  ASSERT_TRUE(m_pcUnit->bSendObjectReport(12, CORVEL_OBJ_DELAY));
  EXPECT_TRUE(bUntil([&] {
    return tRead(pc, [](CCorvelDevice& d) {
      const CCorvelProcObjs& c = d.m_cProcObjs;
      return c.m_cGain[15].m_lGain == -1500 && c.m_cLocalMatrixGain[3][7].m_lGain == -900 &&
             c.m_cDelay[12].m_ulDelay == 4321u;
    });
  }, 10000));
}

// The panel's device commands, as the preset list and its buttons make them.
class CorvelCommandsEndToEndTest : public CorvelEndToEndTest {
 protected:
  void SetUp() override {
    vSetFamilyDialogs(&m_cDialogs);
    vSetFamilyShell(&m_cShell);
    CorvelGlue::vInstall();
    CorvelEndToEndTest::SetUp();
  }
  void TearDown() override {
    CorvelEndToEndTest::TearDown();
    CDSPDevice::fnLoadProgressClock() = nullptr;
    CCorvelDevice::sGlue() = CCorvelDevice::SCommandGlue();
    vSetFamilyDialogs(nullptr);
    vSetFamilyShell(nullptr);
  }
  CCorvelDevice* pcOnline() {
    CCorvelDevice* pc = pcAddCorvel();
    vGoOnline(0);
    EXPECT_TRUE(bUntil([&] { return bSettled(pc); }, 30000));
    m_cPlatform.ulDrain();  // the unit's values still posted are in the model before a command
    return pc;
  }
  CParamRef cDev(CCorvelDevice* pc, ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0) {
    return CParamRef(pc->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, ulParameter, ulIndex, ulSub);
  }
  void vSelect(CCorvelDevice* pc, ULONG32 ulSlot) {
    vSetParameter(CParam(cDev(pc, CORVEL_PARAM_PRESET_LIST, CORVEL_PRESET_LIST_SELECTION), ulSlot, PARAM_MULTI));
  }
  void vCommand(CCorvelDevice* pc, ULONG32 ulParameter) { vSetParameter(CParam(cDev(pc, ulParameter), 1u, PARAM_MULTI)); }
  void vGain(CCorvelDevice* pc, ULONG32 ulChannel, LONG32 l) { vSetParameter(cGain(pc, ulChannel, CORVEL_OBJ_GAIN, 0, 0, l)); }
  // Both sides settled and fn true of the unit.
  bool bUnit(const std::function<bool(const SCorvelUnitModel&)>& fn, CCorvelDevice* pc) {
    return bUntil([&] { return bSettled(pc) && fn(m_pcUnit->sModel()); }, 20000);
  }
  std::string strDeviceCurrent(CCorvelDevice* pc) {
    return tRead(pc, [](CCorvelDevice& d) { return strStored(d.m_cProcObjs, d.m_sCurrentMemoryInfo); });
  }
  static std::string strSlotName(const SCorvelUnitModel& m, ULONG32 n) { return m.sPresetHeader[n].strGetName(); }

  CScriptedDialogs m_cDialogs;
  CScriptedShell m_cShell;
};

TEST_F(CorvelCommandsEndToEndTest, StoreRenameAndDeleteReachTheUnit) {
  CCorvelDevice* pc = pcOnline();
  vGain(pc, 2, -450);
  vGain(pc, 14, -300);
  vSelect(pc, 5);
  vCommand(pc, CORVEL_PARAM_STORE_PRESET);
  ASSERT_TRUE(bUnit([](const SCorvelUnitModel& m) { return m.ucUsed[5] == 1; }, pc));
  {
    const SCorvelUnitModel m = m_pcUnit->sModel();
    EXPECT_EQ(strSlotName(m, 5), "Preset 6");  // a store keeps the slot's name
    EXPECT_EQ(m.cPresets[5].m_cGain[14].m_lGain, -300);
    EXPECT_EQ(m.sInfo.ucCurrentPreset, 6);
    tRead(pc, [&](CCorvelDevice& d) {
      EXPECT_TRUE(strStored(m.cPresets[5], m.sPresetHeader[5]) ==
                  strStored(d.m_cPresetProcObjs[5], d.m_sMemoryInfo[5]));
      EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 6);
      return 0;
    });
  }
  // A second store, of another slot, queued at once: both reach the unit.
  vSelect(pc, 7);
  vCommand(pc, CORVEL_PARAM_STORE_PRESET);
  vSelect(pc, 8);
  vCommand(pc, CORVEL_PARAM_STORE_PRESET);
  ASSERT_TRUE(bUnit([](const SCorvelUnitModel& m) { return m.ucUsed[7] == 1 && m.ucUsed[8] == 1; }, pc));

  vSetParameter(CParam(cDev(pc, CORVEL_PARAM_PRESET_NAME, 8), std::string("Encore")));
  ASSERT_TRUE(bUnit([](const SCorvelUnitModel& m) { return strSlotName(m, 8) == "Encore"; }, pc));
  vCommand(pc, CORVEL_PARAM_DELETE_PRESET);  // the platform answers its question yes
  ASSERT_TRUE(bUnit([](const SCorvelUnitModel& m) { return m.ucUsed[8] == 0; }, pc));
  const SCorvelUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(strSlotName(m, 8), "Preset 9");
  EXPECT_EQ(m.sInfo.ucCurrentPreset, 0);  // slot 9 was the current preset
  EXPECT_EQ(m.ucUsed[5], 1);
  EXPECT_EQ(tRead(pc, [](CCorvelDevice& d) { return d.m_ucPresetUsed[8]; }), 0);
}

TEST_F(CorvelCommandsEndToEndTest, ALibraryLoadedOnlineReachesTheUnitAndItsProgressEndsAt100) {
  CCorvelDevice* pc = pcOnline();
  tRead(pc, [](CCorvelDevice& d) {
    for (ULONG32 n : {2u, 9u, 29u}) {
      d.m_ucPresetUsed[n] = 1;
      d.m_cPresetProcObjs[n].m_cGain[0].m_lGain = -100 * static_cast<LONG32>(n);
      d.m_cPresetProcObjs[n].m_cNetworkMatrixGain[7][7].m_lGain = -static_cast<LONG32>(n);
      d.m_sMemoryInfo[n].vSetName("Lib " + std::to_string(n));
    }
    return 0;
  });
  m_cShell.wstrSave = m_cPlatform.cGetTempDir().wstrFile("e2e.morvanelib");
  vCommand(pc, CORVEL_PARAM_SAVE_LIBRARY_FILE);
  // The device forgets the slots; the load brings them back on both sides.
  tRead(pc, [](CCorvelDevice& d) {
    d.m_ucPresetUsed[2] = d.m_ucPresetUsed[9] = d.m_ucPresetUsed[29] = 0;
    return 0;
  });
  m_pcUnit->vEdit([](SCorvelUnitModel& m) { m.ucUsed[20] = 1; });  // not in the library: cleared

  // The stall rule's clock stands still: only the replies move the sheet.
  const CCommsClock::time_point tFrozen = CCommsClock::now();
  CDSPDevice::fnLoadProgressClock() = [tFrozen] { return tFrozen; };
  std::vector<ULONG32> cPolled;
  m_cShell.fnWhileProgress = [&](const std::function<ULONG32()>& fnPoll) {
    bUntil(
        [&] {
          cPolled.push_back(fnPoll());
          return cPolled.back() >= 100;
        },
        20000);
  };
  m_cShell.wstrOpen = m_cShell.wstrSave;
  vCommand(pc, CORVEL_PARAM_OPEN_LIBRARY_FILE);
  EXPECT_EQ(m_cShell.ulProgressRuns, 1u);
  EXPECT_FALSE(m_cShell.bIsLoadProgressShown());
  ASSERT_FALSE(cPolled.empty());
  EXPECT_EQ(cPolled.back(), 100u);
  EXPECT_TRUE(std::is_sorted(cPolled.begin(), cPolled.end()));

  ASSERT_TRUE(bUnit([](const SCorvelUnitModel& m) { return m.ucUsed[20] == 0 && m.ucUsed[29] == 1; }, pc));
  const SCorvelUnitModel m = m_pcUnit->sModel();
  for (ULONG32 n : {2u, 9u, 29u}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(m.ucUsed[n], 1);
    EXPECT_EQ(strSlotName(m, n), "Lib " + std::to_string(n));
    EXPECT_EQ(m.cPresets[n].m_cGain[0].m_lGain, -100 * static_cast<LONG32>(n));
    EXPECT_EQ(m.cPresets[n].m_cNetworkMatrixGain[7][7].m_lGain, -static_cast<LONG32>(n));
  }
  EXPECT_EQ(std::count(std::begin(m.ucUsed), std::end(m.ucUsed), 1), 3);
}

TEST_F(CorvelCommandsEndToEndTest, TheRoutingWizardSetsACrossoverModeOnBothSides) {
  CCorvelDevice* pc = pcOnline();
  m_cDialogs.fnWizard = [](CRoutingWizardDevice* p) {
    XoverInfo x;
    const ULONG32 aulFreqs[5] = {2000, 10000, 50000, 300000, 1800000};
    for (ULONG32 r = 0; r < 5; ++r) {
      x.ulFreqs[r] = aulFreqs[r];
      x.ulXoverTypes[r] = 100 + 2 * r;
    }
    // Inputs alone; outputs 1-4 each with one of 5-8.
    const UCHAR aucLinks[16] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
                                0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    p->vLimitXoverInfo(x);
    p->vSetRoutingMode(3, aucLinks, &x, true, false);
  };
  const std::string strBefore = strDeviceCurrent(pc);
  vCommand(pc, CORVEL_PARAM_ROUTING_WIZARD);
  EXPECT_EQ(m_cDialogs.ulWizardRuns, 1u);
  EXPECT_EQ(tRead(pc, [](CCorvelDevice& d) { return d.m_sCurrentMemoryInfo.ucRoutingMode; }), 3);
  EXPECT_FALSE(tRead(pc, [](CCorvelDevice& d) { return d.m_bRoutingWizardOpen; }));
  ASSERT_TRUE(bUnit([](const SCorvelUnitModel& m) { return m.sCurrentHeader.ucRoutingMode == 3; }, pc));
  ASSERT_TRUE(bUnit(
      [&](const SCorvelUnitModel& m) { return strStored(m.cCurrent, m.sCurrentHeader) == strDeviceCurrent(pc); }, pc));
  const SCorvelUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.sCurrentHeader.ucLinkMask[8], 0x11);
  EXPECT_EQ(m.sCurrentHeader.ucLinkMask[15], 0x88);
  EXPECT_FALSE(strDeviceCurrent(pc) == strBefore);  // the crossover changed the outputs
}

TEST_F(CorvelCommandsEndToEndTest, ARecallOfTheSelectedPresetLeavesBothSidesAlike) {
  // Slot 5 on the unit, taken by the pull: it keeps the inputs.
  m_pcUnit->vEdit([](SCorvelUnitModel& m) {
    m.ucUsed[4] = 1;
    m.cPresets[4].m_cGain[1].m_lGain = -100;
    m.cPresets[4].m_cGain[12].m_lGain = -450;
    m.cPresets[4].m_cLocalMatrixGain[2][4].m_lGain = -1500;
    m.cPresets[4].m_cNetworkMatrixGain[3][4].m_lGain = -700;
    m.sPresetHeader[4].vSetName("Matinee");
    m.sPresetHeader[4].vSetChannelName(12, "Fill");
    m.sPresetHeader[4].vSetChannelName(1, "Lectern");
    m.sPresetHeader[4].ulRecallFlags = CORVEL_RECALL_FLAG_NO_INPUTS;
  });
  CCorvelDevice* pc = pcOnline();
  vGain(pc, 1, -900);
  vGain(pc, 12, -1200);
  ASSERT_TRUE(bUnit([](const SCorvelUnitModel& m) { return m.cCurrent.m_cGain[12].m_lGain == -1200; }, pc));
  vSelect(pc, 4);
  vCommand(pc, CORVEL_PARAM_RECALL_PRESET);
  ASSERT_TRUE(bUnit(
      [&](const SCorvelUnitModel& m) {
        return m.sInfo.ucCurrentPreset == 5 && strStored(m.cCurrent, m.sCurrentHeader) == strDeviceCurrent(pc);
      },
      pc));
  const SCorvelUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.cCurrent.m_cGain[1].m_lGain, -900);  // the inputs stayed
  EXPECT_EQ(m.cCurrent.m_cGain[12].m_lGain, -450);
  EXPECT_EQ(m.cCurrent.m_cGain[12].m_ucFlags & 1, 1);  // and the outputs were muted
  EXPECT_EQ(m.cCurrent.m_cLocalMatrixGain[2][4].m_lGain, -1500);
  EXPECT_EQ(m.cCurrent.m_cNetworkMatrixGain[3][4].m_lGain, -700);
  EXPECT_EQ(m.sCurrentHeader.strGetName(), "Matinee");
  EXPECT_EQ(m.sCurrentHeader.strGetChannelName(12), "Fill");
  EXPECT_EQ(m.sCurrentHeader.strGetChannelName(1), "Input B");
  EXPECT_EQ(tRead(pc, [](CCorvelDevice& d) { return d.m_sDeviceInfo.ucCurrentPreset; }), 5);
}

}  // namespace
}  // namespace vantor_test
