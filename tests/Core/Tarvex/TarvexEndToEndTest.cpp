// A Tarvex device against a simulated Tarvex unit on loopback: the unit's
// settings and thirty presets fetched, the device's model sent, an edit
// reaching the unit once, the unit's own channel blocks and meters, and a
// pull through frames lost, duplicated and cut short; then the preset
// commands, a library load and the output links as the panel runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "Core/Devices/Tarvex/TarvexGlue.h"
#include "Core/Devices/Tarvex/TarvexParams.h"
#include "Core/FamilyDialogs.h"
#include "Core/FamilyShell.h"
#include "Core/Karvo/StubSysMon.h"
#include "Core/XPArchive.h"
#include "TarvexCommsFixture.h"
#include "support/MeterLists.h"
#include "support/ScriptedFamilyShell.h"
#include "support/TestSupport.h"
#include "support/UnitChecks.h"

namespace vantor_test {
namespace {

class TarvexEndToEndTest : public CTarvexCommsFixture {
 protected:
  static std::string strRecord(CTarvexDevice* pc) {
    std::string str;
    CXPArchive cArchive(&str);
    pc->vXPSerialise(&cArchive);
    return str;
  }
  CParam cGain(CTarvexDevice* pc, ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulIndex, LONG32 l,
               ULONG32 ulSub = 0) {
    return CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), ulChannel, ulObject, ulParameter, ulIndex, ulSub), l);
  }
};

TEST_F(TarvexEndToEndTest, APullTakesTheUnitsSettingsAndThirtyPresets) {
  m_pcUnit->vEdit([](STarvexUnitModel& m) {
    CTarvexProcObjs& c = m.cCurrent;
    c.m_cGain[1].m_lGain = -450;
    c.m_cGain[12].m_ucFlags = 0x3;  // muted and inverted
    c.m_cEQGain[4].m_lGain = -120;
    c.m_cNetworkInputGain[9].m_lGain = -300;
    c.m_cMatrixGain[6][5].m_ucFlags = 0x0;  // input 7 reaches output 6
    c.m_cMatrixGain[0][0].m_lGain = -600;
    c.m_cOutputPEQ[7][3].m_ulFrequency = 123400;
    c.m_cOutputPEQ[7][3].m_ulType = FILTER_TYPE_PHASE;  // setting it resets Q to 90
    c.m_cOutputPEQ[7][3].m_ulQ = 150;
    c.m_cLimiter[7].m_lThreshold = 2200 - 300;
    c.m_cOutputHPF[2].m_ulFrequency = 8000;
    c.m_cDelay[15].m_ulDelay = 2500;
    m.sCurrentHeader.vSetChannelName(14, "Sub L");
    m.sCurrentHeader.ucRoutingMode = 1;
    for (ULONG32 n = 0; n < TARVEX_NUM_NAMED_PRESETS; ++n) {
      m.ucUsed[n] = 1;
      m.cPresets[n].m_cGain[0].m_lGain = -static_cast<LONG32>(10 * n);
      m.cPresets[n].m_cOutputPEQ[n % 16][n % 16].m_lGain = static_cast<LONG32>(n);
      m.cPresets[n].m_cMatrixGain[n % 16][(n + 1) % 16].m_lGain = -static_cast<LONG32>(n);
      m.sPresetHeader[n].vSetName("Slot " + std::to_string(n + 1));
    }
    m.ucUsed[57] = 1;  // beyond what the system file keeps
    m.cPresets[57].m_cDelay[3].m_ulDelay = 777;
  });
  CTarvexDevice* pc = pcAddTarvex();
  ASSERT_TRUE(pc);
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 30000));
  m_cPlatform.ulDrain();
  const STarvexUnitModel m = m_pcUnit->sModel();
  tRead(pc, [&](CTarvexDevice& d) {
    // The current settings arrive value by value, the header as a record.
    EXPECT_TRUE(strStored(d.m_cCurrentProcObjs, d.m_cCurrentMemoryInfo) == strStored(m.cCurrent, m.sCurrentHeader));
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cLimiter[7].m_lThreshold, 1900);
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cOutputPEQ[7][3].m_ulQ, 150u);  // after the type that resets it
    for (ULONG32 n = 0; n < TARVEX_MAX_NUM_PRESETS; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(d.m_ucPresetUsed[n], m.ucUsed[n]);
      if (m.ucUsed[n])
        EXPECT_TRUE(strStored(d.m_cPresetProcObjs[n], d.m_cPresetMemoryInfo[n]) ==
                    strStored(m.cPresets[n], m.sPresetHeader[n]));
    }
    EXPECT_FALSE(d.sPresetTransfer().bBusy);
    EXPECT_EQ(d.sPresetTransfer().ulReceivedSections, 31u);
    EXPECT_EQ(d.m_cInfo.ulFirmwareVersion, static_cast<ULONG32>(TARVEX_UNIT_FIRMWARE));
    // The unit's values do not mark a preset modified.
    EXPECT_EQ(d.m_cInfo.ucCurrentPreset & TARVEX_CURRENT_PRESET_MODIFIED, 0);
    return 0;
  });
  EXPECT_EQ(tRead(pc, [](CTarvexDevice& d) { return d.strGetName(); }), "Unit 127.0.0.2");
  // Each section asked once (a late reply may make the link resend one).
  EXPECT_GE(m.ulCurrentSectionsAsked, 10u);
  EXPECT_EQ(ulRequests(m_pcUnit->unit(), GET_CURRENT_SETTINGS_SECTION), 10u);
  EXPECT_EQ(ulRequests(m_pcUnit->unit(), GET_PRESET_DATA), 310u);
  // A pull sends nothing of the model back.
  EXPECT_EQ(m_pcUnit->unit().ulCount(SET_PRESET_DATA), 0u);
  EXPECT_EQ(m_pcUnit->unit().ulCount(SET_PRESET_HEADER), 0u);
}

TEST_F(TarvexEndToEndTest, APushLeavesTheUnitHoldingTheDevicesModel) {
  CTarvexDevice* pc = pcAddTarvex();
  ASSERT_TRUE(pc);
  pc->vSetName("Foyer");
  const ULONG32 id = pc->ulGetDeviceID();
  // Edits as the panel makes them, while offline: the model takes them.
  vSetParameter(cGain(pc, 6, TARVEX_OBJ_OUTPUT_GAIN, 0, 0, -700));
  vSetParameter(cGain(pc, 13, TARVEX_OBJ_FILTER, 1, 12, 350));
  vSetParameter(cGain(pc, 10, TARVEX_OBJ_LIMITER, 0, 0, 1800));
  vSetParameter(cGain(pc, 8, TARVEX_OBJ_MATRIX_GAIN, 0, id, -600, 2));
  vSetParameter(cGain(pc, 3, TARVEX_OBJ_NETWORK_INPUT_GAIN, 0, 0, -150));
  vSetParameter(CParam(CParamRef(id, 2, TARVEX_OBJ_DELAY, 0, 0, 0), 1200, PARAM_DELAY));
  tRead(pc, [](CTarvexDevice& d) {
    const CTarvexProcObjs& c = d.m_cCurrentProcObjs;
    EXPECT_EQ(c.m_cGain[6].m_lGain, -700);
    EXPECT_EQ(c.m_cOutputPEQ[13][12].m_lGain, 350);
    EXPECT_EQ(c.m_cMatrixGain[2][8].m_lGain, -600);
    EXPECT_EQ(c.m_cDelay[2].m_ulDelay, 1200u);
    EXPECT_EQ(d.ulGetQueueLength(), 0u);  // offline, an edit's message is dropped
    d.m_cCurrentMemoryInfo.vSetName("Show");
    d.m_cCurrentMemoryInfo.vSetChannelName(9, "Main R");
    d.m_ucPresetUsed[2] = 1;
    d.m_ucPresetUsed[40] = 1;  // beyond the 30 a push sends
    d.m_cPresetProcObjs[2].m_cGain[0].m_lGain = -900;
    d.m_cPresetProcObjs[2].m_cOutputLPF[0].m_ulFrequency = 700000;
    d.m_cPresetMemoryInfo[2].vSetName("Third");
    return 0;
  });
  vGoOnline(1);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc) && m_pcUnit->sModel().ucUsed[2] == 1; }, 20000));
  const STarvexUnitModel m = m_pcUnit->sModel();
  tRead(pc, [&](CTarvexDevice& d) {
    EXPECT_TRUE(strStored(m.cCurrent, m.sCurrentHeader) == strStored(d.m_cCurrentProcObjs, d.m_cCurrentMemoryInfo));
    EXPECT_TRUE(strStored(m.cPresets[2], m.sPresetHeader[2]) ==
                strStored(d.m_cPresetProcObjs[2], d.m_cPresetMemoryInfo[2]));
    return 0;
  });
  EXPECT_EQ(m.cCurrent.m_cNetworkInputGain[3].m_lGain, -150);
  EXPECT_EQ(strFixedName(m.sInfo.ucDeviceName, sizeof m.sInfo.ucDeviceName), "Foyer");
  EXPECT_GE(m.ulSettingsSent, 1u);
  EXPECT_EQ(ulRequests(m_pcUnit->unit(), CURRENT_SETTINGS_SENT), 1u);
  EXPECT_EQ(std::count(std::begin(m.ucUsed), std::end(m.ucUsed), 1), 1);  // set 3 only
  EXPECT_EQ(ulRequests(m_pcUnit->unit(), SET_PRESET_HEADER), 2u);
  EXPECT_EQ(ulRequests(m_pcUnit->unit(), SET_PRESET_DATA), 20u);
}

TEST_F(TarvexEndToEndTest, AnEditReachesTheUnitOnceAndTheUnitsReportsComeBack) {
  CStubSysMon* pcSysMon = new CStubSysMon;  // the system object owns it
  m_pcCore->m_pcSysMonPanel = pcSysMon;
  m_pcCore->m_pcMainPanel = pcSysMon;
  CMeterLists cMeters(m_cPlatform);
  CTarvexDevice* pc = pcAddTarvex();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 20000));
  m_cPlatform.ulDrain();
  m_pcUnit->unit().vClearFrames();

  const CParam cEdit = cGain(pc, 9, TARVEX_OBJ_OUTPUT_GAIN, 0, 0, -1250);
  vSetParameter(cEdit);
  ASSERT_TRUE(bUnitWaitFor(
      *m_pcUnit, [&](const auto& m) { return m.cCurrent.m_cGain[9].m_lGain == -1250; }, std::chrono::seconds(20)));
  // Once the link has let the answered message go it is not sent again (an
  // answer later than the time-out makes a resend right, so the count before
  // that is not fixed).
  auto ulGainFrames = [&] {
    size_t ul = 0;
    for (const SUnitFrame& s : m_pcUnit->unit().cFrames())
      if (s.lChannel == 9 && s.lSubIndex == TARVEX_OBJ_OUTPUT_GAIN) ++ul;
    return ul;
  };
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 10000));
  const size_t ulFreed = ulGainFrames();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  m_cPlatform.ulDrain();
  EXPECT_GE(ulFreed, 1u);
  EXPECT_EQ(ulGainFrames(), ulFreed);
  EXPECT_EQ(m_pcCore->cGetParameter(cEdit.cGetParamRef()).lGetValue(), -1250);

  // The unit changes an output itself and reports the whole channel, and a
  // single object.
  m_pcUnit->vEdit([](STarvexUnitModel& m) {
    m.cCurrent.m_cGain[11].m_lGain = -1500;
    m.cCurrent.m_cOutputPEQ[11][4].m_ulFrequency = 654300;
    m.cCurrent.m_cDelay[12].m_ulDelay = 4321;
  });
  ASSERT_TRUE(m_pcUnit->bSendChannelBlock(11));
  ASSERT_TRUE(m_pcUnit->bSendObjectReport(12, TARVEX_OBJ_DELAY));
  EXPECT_TRUE(bUntil([&] {
    return tRead(pc, [](CTarvexDevice& d) {
      const CTarvexProcObjs& c = d.m_cCurrentProcObjs;
      return c.m_cGain[11].m_lGain == -1500 && c.m_cOutputPEQ[11][4].m_ulFrequency == 654300u &&
             c.m_cDelay[12].m_ulDelay == 4321u;
    });
  }, 10000));

  // Meters: two readings, the second with the error count.
  cMeters.vClear();
  ASSERT_TRUE(m_pcUnit->bSendMeters(0x00800000));
  ASSERT_TRUE(bUntil([&] { return cMeters.ulCount() == 1; }, 10000));
  ASSERT_TRUE(m_pcUnit->bSendMeters(0x01000000, true, 5));
  ASSERT_TRUE(bUntil([&] { return cMeters.ulCount() == 2; }, 10000));
  auto cMeter = [&](ULONG32 ulKind, ULONG32 ulOutput) {
    return CParamRef(pc->ulGetDeviceID(), ulOutput, ulKind, 0, 0, 0);
  };
  EXPECT_EQ(cMeters.lValue(0, cMeter(TARVEX_OBJ_OUTPUT_METER, 0)), -76);
  EXPECT_EQ(cMeters.lValue(0, cMeter(TARVEX_OBJ_SECOND_METER, 15)), -602);
  EXPECT_EQ(cMeters.lValue(1, cMeter(TARVEX_OBJ_OUTPUT_METER, 15)), 526);
  EXPECT_TRUE(bUntil([&] { return tRead(pc, [](CTarvexDevice& d) { return d.m_ulMessageErrorCount; }) == 5u; }));
}

TEST_F(TarvexEndToEndTest, APullCompletesThroughLostDuplicatedLateAndMalformedFrames) {
  m_pcUnit->vEdit([](STarvexUnitModel& m) {
    m.cCurrent.m_cGain[13].m_lGain = -350;
    m.ucUsed[0] = m.ucUsed[7] = 1;
    m.cPresets[7].m_cDelay[3].m_ulDelay = 777;
  });
  m_pcUnit->unit().vDropIncoming(2);
  m_pcUnit->unit().vDuplicateReplies(5);
  m_pcUnit->unit().vDropReplies(1);
  m_pcUnit->unit().vDelayReplies(std::chrono::milliseconds(80), 3);
  CTarvexDevice* pc = pcAddTarvex();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 30000));
  m_cPlatform.ulDrain();
  tRead(pc, [](CTarvexDevice& d) {
    EXPECT_EQ(d.m_cCurrentProcObjs.m_cGain[13].m_lGain, -350);
    EXPECT_EQ(d.m_cPresetProcObjs[7].m_cDelay[3].m_ulDelay, 777u);
    EXPECT_EQ(d.m_ucPresetUsed[0], 1);
    return 0;
  });
  // A block one byte short, an output beyond 15, a preset table with the
  // wrong count, a header with the wrong length word, a section announcing
  // more than it holds, a datagram cut inside its header.
  const std::string strBefore = strRecord(pc);
  CSimulatedUnit& u = m_pcUnit->unit();
  ASSERT_TRUE(u.bSendToPeer(strFrame(2, -1, GET_DEVICE_INFO, std::string(391, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(16, -1, GET_DEVICE_INFO, std::string(392, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(-1, 0, GET_PRESET_STATUS, strWord(101) + std::string(100, '\x01'))));
  ASSERT_TRUE(u.bSendToPeer(strFrame(-1, 0, GET_PRESET_INFO, strWord(0) + strWord(511) + std::string(512, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(
      strFrame(-1, 0, GET_PRESET_DATA, strWord(0) + strWord(6) + strWord(1328) + std::string(600, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(
      strFrame(-1, 0, GET_CURRENT_SETTINGS_SECTION, strWord(2) + strWord(1024) + std::string(1000, '\x7F'))));
  ASSERT_TRUE(u.bSendToPeer(std::string("\xFF\xFF\xFF\xFF\x00", 5)));
  // Then a frame that does count, so the ones before it have been read.
  m_pcUnit->vEdit([](STarvexUnitModel& m) { m.cCurrent.m_cGain[1].m_lGain = -20; });
  ASSERT_TRUE(m_pcUnit->bSendChannelBlock(1));
  ASSERT_TRUE(bUntil(
      [&] { return tRead(pc, [](CTarvexDevice& d) { return d.m_cCurrentProcObjs.m_cGain[1].m_lGain; }) == -20; },
      10000));
  EXPECT_TRUE(pc->bIsConnected());
  tRead(pc, [](CTarvexDevice& d) {
    d.m_cCurrentProcObjs.m_cGain[1].m_lGain = 0;
    return 0;
  });
  EXPECT_TRUE(strRecord(pc) == strBefore);
}


// The panel's device commands, as the preset list and its buttons make them.
class TarvexCommandsEndToEndTest : public TarvexEndToEndTest {
 protected:
  void SetUp() override {
    vSetFamilyDialogs(&m_cDialogs);
    vSetFamilyShell(&m_cShell);
    m_sSavedGlue = CTarvexDevice::sGlue();
    TarvexGlue::vInstall();
    TarvexEndToEndTest::SetUp();
  }
  void TearDown() override {
    TarvexEndToEndTest::TearDown();
    CDSPDevice::fnLoadProgressClock() = nullptr;
    CTarvexDevice::sGlue() = m_sSavedGlue;
    vSetFamilyDialogs(nullptr);
    vSetFamilyShell(nullptr);
  }
  CTarvexDevice* pcOnline() {
    CTarvexDevice* pc = pcAddTarvex();
    vGoOnline(0);
    EXPECT_TRUE(bUntil([&] { return bSettled(pc); }, 30000));
    m_cPlatform.ulDrain();  // the unit's values still posted are in the model before a command
    return pc;
  }
  CParamRef cDev(CTarvexDevice* pc, ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0) {
    return CParamRef(pc->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, ulParameter, ulIndex, ulSub);
  }
  void vSelect(CTarvexDevice* pc, ULONG32 ulSlot) {
    vSetParameter(CParam(cDev(pc, TARVEX_PARAM_PRESET_LIST, TARVEX_PRESET_LIST_SELECTION), ulSlot, PARAM_MULTI));
  }
  void vCommand(CTarvexDevice* pc, ULONG32 ulParameter) { vSetParameter(CParam(cDev(pc, ulParameter), 1u, PARAM_MULTI)); }
  void vGain(CTarvexDevice* pc, ULONG32 ulOutput, LONG32 l) {
    vSetParameter(cGain(pc, ulOutput, TARVEX_OBJ_OUTPUT_GAIN, 0, 0, l));
  }
  // Both sides settled and fn true of the unit.
  bool bUnit(const std::function<bool(const STarvexUnitModel&)>& fn, CTarvexDevice* pc) {
    return bUntil([&] { return bSettled(pc) && fn(m_pcUnit->sModel()); }, 20000);
  }
  std::string strDeviceCurrent(CTarvexDevice* pc) {
    return tRead(pc, [](CTarvexDevice& d) { return strStored(d.m_cCurrentProcObjs, d.m_cCurrentMemoryInfo); });
  }
  static std::string strSlotName(const STarvexUnitModel& m, ULONG32 n) { return m.sPresetHeader[n].strGetName(); }

  CScriptedDialogs m_cDialogs;
  CScriptedShell m_cShell;
  CTarvexDevice::SCommandGlue m_sSavedGlue;
};

TEST_F(TarvexCommandsEndToEndTest, StoresOfTwoSlotsBothReachTheUnit) {
  CTarvexDevice* pc = pcOnline();
  vGain(pc, 2, -450);
  vGain(pc, 14, -300);
  vSelect(pc, 5);
  vCommand(pc, TARVEX_PARAM_STORE_PRESET);
  ASSERT_TRUE(bUnit([](const STarvexUnitModel& m) { return m.ucUsed[5] == 1; }, pc));
  {
    const STarvexUnitModel m = m_pcUnit->sModel();
    EXPECT_EQ(strSlotName(m, 5), "Preset 6");  // a store keeps the slot's name
    EXPECT_EQ(m.cPresets[5].m_cGain[14].m_lGain, -300);
    EXPECT_EQ(m.sInfo.ucCurrentPreset, 6);
    tRead(pc, [&](CTarvexDevice& d) {
      EXPECT_TRUE(strStored(m.cPresets[5], m.sPresetHeader[5]) ==
                  strStored(d.m_cPresetProcObjs[5], d.m_cPresetMemoryInfo[5]));
      EXPECT_EQ(d.m_cInfo.ucCurrentPreset, 6);
      return 0;
    });
  }
  // Two more stores, of other slots, queued at once: both reach the unit.
  vSelect(pc, 7);
  vCommand(pc, TARVEX_PARAM_STORE_PRESET);
  vSelect(pc, 8);
  vCommand(pc, TARVEX_PARAM_STORE_PRESET);
  ASSERT_TRUE(bUnit([](const STarvexUnitModel& m) { return m.ucUsed[7] == 1 && m.ucUsed[8] == 1; }, pc));
  EXPECT_EQ(m_pcUnit->sModel().cPresets[8].m_cGain[2].m_lGain, -450);
}

TEST_F(TarvexCommandsEndToEndTest, ARecallLeavesBothSidesAlike) {
  // Slot 5 on the unit, taken by the pull: it keeps the outputs (0x8) and
  // mutes them.
  m_pcUnit->vEdit([](STarvexUnitModel& m) {
    m.ucUsed[4] = 1;
    m.cPresets[4].m_cGain[12].m_lGain = -450;
    m.cPresets[4].m_cMatrixGain[3][4].m_lGain = -700;
    m.cPresets[4].m_cNetworkInputGain[2].m_lGain = -250;
    m.sPresetHeader[4].vSetName("Matinee");
    m.sPresetHeader[4].vSetChannelName(12, "Fill");
    m.sPresetHeader[4].ulRecallFlags = TARVEX_RECALL_FLAG_NO_OUTPUTS;
  });
  CTarvexDevice* pc = pcOnline();
  vGain(pc, 12, -1200);
  ASSERT_TRUE(bUnit([](const STarvexUnitModel& m) { return m.cCurrent.m_cGain[12].m_lGain == -1200; }, pc));
  vSelect(pc, 4);
  vCommand(pc, TARVEX_PARAM_RECALL_PRESET);
  ASSERT_TRUE(bUnit(
      [&](const STarvexUnitModel& m) {
        return m.sInfo.ucCurrentPreset == 5 && strStored(m.cCurrent, m.sCurrentHeader) == strDeviceCurrent(pc);
      },
      pc));
  const STarvexUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.cCurrent.m_cGain[12].m_lGain, -1200);     // the outputs stayed
  EXPECT_EQ(m.cCurrent.m_cGain[12].m_ucFlags & 1, 1);  // and were muted
  EXPECT_EQ(m.cCurrent.m_cMatrixGain[3][4].m_lGain, -700);
  EXPECT_EQ(m.cCurrent.m_cNetworkInputGain[2].m_lGain, -250);
  EXPECT_EQ(m.sCurrentHeader.strGetName(), "Matinee");
  EXPECT_EQ(m.sCurrentHeader.strGetChannelName(12), "Output 13");
  EXPECT_EQ(tRead(pc, [](CTarvexDevice& d) { return d.m_cInfo.ucCurrentPreset; }), 5);

  // The unit's own recall (its front panel) follows in the model alike.
  m_pcUnit->vEdit([](STarvexUnitModel& m) { m.sPresetHeader[4].ulRecallFlags = 0x1; });
  tRead(pc, [](CTarvexDevice& d) {
    d.m_cPresetMemoryInfo[4].ulRecallFlags = 0x1;
    return 0;
  });
  vGain(pc, 12, -100);
  ASSERT_TRUE(bUnit([](const STarvexUnitModel& m) { return m.cCurrent.m_cGain[12].m_lGain == -100; }, pc));
  // The unit's front panel recalls the slot and reports it.
  cLayerAnswers(m_pcUnit->engine(), *m_pcUnit, -1, 0, RECALL_PRESET, strWord(4));
  ASSERT_TRUE(m_pcUnit->bSendRecall(4));
  EXPECT_TRUE(bUntil(
      [&] {
        const STarvexUnitModel u = m_pcUnit->sModel();
        return strDeviceCurrent(pc) == strStored(u.cCurrent, u.sCurrentHeader);
      },
      10000));
  EXPECT_EQ(tRead(pc, [](CTarvexDevice& d) { return d.m_cCurrentProcObjs.m_cGain[12].m_lGain; }), -450);
}

TEST_F(TarvexCommandsEndToEndTest, ALibraryLoadedOnlineReachesTheUnitAndItsProgressEndsAt100) {
  CTarvexDevice* pc = pcOnline();
  tRead(pc, [](CTarvexDevice& d) {
    for (ULONG32 n : {2u, 9u, 29u}) {
      d.m_ucPresetUsed[n] = 1;
      d.m_cPresetProcObjs[n].m_cGain[0].m_lGain = -100 * static_cast<LONG32>(n);
      d.m_cPresetProcObjs[n].m_cMatrixGain[7][7].m_lGain = -static_cast<LONG32>(n);
      d.m_cPresetMemoryInfo[n].vSetName("Lib " + std::to_string(n));
    }
    return 0;
  });
  m_cShell.wstrSave = m_cPlatform.cGetTempDir().wstrFile("e2e.tarvexlib");
  vCommand(pc, TARVEX_PARAM_SAVE_LIBRARY_FILE);
  // The device forgets the slots; the load brings them back on both sides.
  tRead(pc, [](CTarvexDevice& d) {
    d.m_ucPresetUsed[2] = d.m_ucPresetUsed[9] = d.m_ucPresetUsed[29] = 0;
    return 0;
  });
  m_pcUnit->vEdit([](STarvexUnitModel& m) { m.ucUsed[20] = 1; });  // not in the library: cleared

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
  vCommand(pc, TARVEX_PARAM_OPEN_LIBRARY_FILE);
  EXPECT_EQ(m_cShell.ulProgressRuns, 1u);
  EXPECT_FALSE(m_cShell.bIsLoadProgressShown());
  ASSERT_FALSE(cPolled.empty());
  EXPECT_EQ(cPolled.back(), 100u);
  EXPECT_TRUE(std::is_sorted(cPolled.begin(), cPolled.end()));
  // Ten section replies per slot sent.
  EXPECT_EQ(tRead(pc, [](CTarvexDevice& d) { return d.sLibraryLoad().ulExpectedReplies; }), 30u);

  ASSERT_TRUE(bUnit([](const STarvexUnitModel& m) { return m.ucUsed[20] == 0 && m.ucUsed[29] == 1; }, pc));
  const STarvexUnitModel m = m_pcUnit->sModel();
  for (ULONG32 n : {2u, 9u, 29u}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(m.ucUsed[n], 1);
    EXPECT_EQ(strSlotName(m, n), "Lib " + std::to_string(n));
    EXPECT_EQ(m.cPresets[n].m_cGain[0].m_lGain, -100 * static_cast<LONG32>(n));
    EXPECT_EQ(m.cPresets[n].m_cMatrixGain[7][7].m_lGain, -static_cast<LONG32>(n));
  }
  EXPECT_EQ(std::count(std::begin(m.ucUsed), std::end(m.ucUsed), 1), 3);
}

TEST_F(TarvexCommandsEndToEndTest, OutputLinksReachTheUnit) {
  CTarvexDevice* pc = pcOnline();
  vGain(pc, 0, -800);
  vSetParameter(CParam(CParamRef(pc->ulGetDeviceID(), 0, TARVEX_OBJ_DELAY, 0, 0, 0), 3000, PARAM_DELAY));
  ULONG32 aulMasks[TARVEX_NUM_OUTPUTS];
  for (ULONG32 o = 0; o < TARVEX_NUM_OUTPUTS; ++o) aulMasks[o] = 1u << o;
  aulMasks[0] = aulMasks[1] = aulMasks[2] = 0x0007;  // outputs 1-3 together
  aulMasks[9] = aulMasks[12] = 0x1200;
  pc->vSetOutputLinks(aulMasks);
  ASSERT_TRUE(bUnit(
      [&](const STarvexUnitModel& m) {
        return m.sCurrentHeader.ulLinkMasks[2] == 0x0007 && strStored(m.cCurrent, m.sCurrentHeader) == strDeviceCurrent(pc);
      },
      pc));
  const STarvexUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.sCurrentHeader.ulLinkMasks[12], 0x1200u);
  EXPECT_EQ(m.sCurrentHeader.ulLinkMasks[5], 0x0020u);
  // The group's lowest output was copied to its members, the delay too.
  EXPECT_EQ(m.cCurrent.m_cGain[2].m_lGain, -800);
  EXPECT_EQ(m.cCurrent.m_cDelay[1].m_ulDelay, 3000u);
}

}  // namespace
}  // namespace vantor_test
