// A Corvel device against a simulated Corvel unit on loopback: edited
// offline, then online with the settings sent or fetched (30 stored
// presets), an edit, meters, the unit falling silent and coming back, and
// the reports of a four-input unit's upper outputs; then the preset
// commands, a library load and the routing wizard as the panel runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "CorvelCommsFixture.h"
#include "Core/Karvo/StubSysMon.h"
#include "Core/XPArchive.h"
#include "support/SimulatedCorvelUnit.h"
#include "support/TestSupport.h"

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
  EXPECT_EQ(m.ulSettingsSent, 1u);
  EXPECT_EQ(std::count(std::begin(m.ucUsed), std::end(m.ucUsed), 1), 2);
  // Name, the current header and sections, 104, 124, then two slots of eight.
  EXPECT_EQ(m_pcUnit->unit().ulCount(SET_PRESET_HEADER), 3u);
  EXPECT_EQ(m_pcUnit->unit().ulCount(CURRENT_SETTINGS_SENT), 1u);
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
  const std::wstring strPath = m_cPlatform.cGetTempDir().wstrFile("corvel.r5t");
  m_pcCore->vSetOnline(false);
  m_cPlatform.ulDrain();
  ASSERT_TRUE(m_pcCore->bSaveFile(strPath));
  ASSERT_TRUE(m_pcCore->bOpenFile(strPath));
  m_cPlatform.ulDrain();
  ASSERT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  CCorvelDevice* pcLoaded = dynamic_cast<CCorvelDevice*>(m_pcCore->pcGetDevice(0));
  ASSERT_TRUE(pcLoaded);
  EXPECT_TRUE(strRecord(pcLoaded) == strBefore);
  EXPECT_EQ(pcLoaded->m_ucPresetUsed[57], 0);  // the file keeps slots 1-30
  EXPECT_EQ(pcLoaded->m_ucPresetUsed[29], 1);
}

TEST_F(CorvelEndToEndTest, AnEditReachesTheUnitOnceAndMetersMove) {
  CStubSysMon* pcSysMon = new CStubSysMon;  // the system object owns it
  m_pcCore->m_pcSysMonPanel = pcSysMon;
  m_pcCore->m_pcMainPanel = pcSysMon;
  std::mutex cMeterMutex;
  std::vector<std::vector<CParam>> cMeterLists;
  m_cPlatform.m_fnOnMessage = [&](const SCoreMessage& s) {
    if (s.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
    std::vector<CParam> c;
    for (const CParam* p : *reinterpret_cast<CParamList*>(s.ulData1)) c.push_back(*p);
    std::lock_guard<std::mutex> cLock(cMeterMutex);
    cMeterLists.push_back(c);
  };
  auto ulMeterLists = [&] {
    std::lock_guard<std::mutex> cLock(cMeterMutex);
    return cMeterLists.size();
  };
  CCorvelDevice* pc = pcAddCorvel();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bSettled(pc); }, 20000));
  m_cPlatform.ulDrain();
  m_pcUnit->unit().vClearFrames();

  const CParam cEdit = cGain(pc, 9, CORVEL_OBJ_GAIN, 0, 0, -1250);
  vSetParameter(cEdit);
  ASSERT_TRUE(m_pcUnit->unit().bWaitFor([&] { return m_pcUnit->sModel().cCurrent.m_cGain[9].m_lGain == -1250; },
                                        std::chrono::seconds(10)));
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
  {
    std::lock_guard<std::mutex> cLock(cMeterMutex);
    cMeterLists.clear();
  }
  ASSERT_TRUE(m_pcUnit->bSendMeters(0x00800000));  // 0 dB on the converter scale
  ASSERT_TRUE(bUntil([&] { return ulMeterLists() == 1; }, 10000));
  ASSERT_TRUE(m_pcUnit->bSendMeters(0x00100000, true, 5));
  ASSERT_TRUE(bUntil([&] { return ulMeterLists() == 2; }, 10000));
  auto lLevel = [&](const std::vector<CParam>& c, ULONG32 ulChannel) {
    const CParamRef cRef(pc->ulGetDeviceID(), ulChannel, CORVEL_OBJ_LEVEL_METER, 0, 0, 0);
    for (const CParam& p : c)
      if (p.cGetParamRef() == cRef) return p.lGetValue();
    return 0;
  };
  {
    std::lock_guard<std::mutex> cLock(cMeterMutex);
    EXPECT_EQ(lLevel(cMeterLists[0], 0), 76);     // inputs: + 76
    EXPECT_EQ(lLevel(cMeterLists[0], 15), -76);   // outputs: - 76
    EXPECT_EQ(lLevel(cMeterLists[1], 7), -1730);  // 1/8 of full scale
  }
  EXPECT_TRUE(bUntil([&] { return tRead(pc, [](CCorvelDevice& d) { return d.m_ulMessageErrorCount; }) == 5u; }));
  m_cPlatform.m_fnOnMessage = nullptr;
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

}  // namespace
}  // namespace vantor_test
