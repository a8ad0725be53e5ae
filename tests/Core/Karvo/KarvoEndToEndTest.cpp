// A Karvo device against a simulated Karvo unit on loopback: pulling and
// pushing the settings when going online, an edit, meters, the unit falling
// silent and coming back, and the system file.
#include <gtest/gtest.h>

#include <thread>

#include "KarvoCommsFixture.h"
#include "StubSysMon.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/FamilyShell.h"
#include "Core/XPArchive.h"
#include "support/SimulatedKarvoUnit.h"
#include "support/UnitChecks.h"

namespace vantor_test {
namespace {

// Runs a device over the communications link against a simulated unit and checks both ends after
// each exchange. Most tests prepare one side, go online and poll until the other side shows the
// result. The argument of vGoOnline picks the direction: after 0 the unit's settings are expected
// in the device, after 1 the device's in the unit. The link works on its own thread, so device
// fields are read through tRead or under m_cMutex. Frame counts are treated as lower limits, since
// a late reply may cause a resend.
class KarvoEndToEndTest : public CKarvoCommsFixture {
 protected:
  // Connected, and every request of the pull answered, seen at one moment
  // under the mutex: a link lost meanwhile has emptied the queue.
  bool bPullDone(CKarvoDevice* pc) {
    // An empty queue alone proves little, because a device that is not connected has one too. The
    // message being sent is checked apart from the queue length.
    return tRead(pc, [](CKarvoDevice& d) {
             return d.bIsConnected() && !d.sGetPresetTransfer().bBusy && d.ulGetQueueLength() == 0 &&
                    d.pcGetCurrentMessage() == nullptr;
           });
  }
  // Turns the whole device into one string, so two states compare with a single equality. A field
  // that is not serialised does not show up here.
  static std::string strRecord(CKarvoDevice* pc) {
    std::string str;
    CXPArchive cArchive(&str);
    pc->vXPSerialise(&cArchive);
    return str;
  }
};

TEST_F(KarvoEndToEndTest, GetSettingsPullsTheUnitIntoTheModel) {
  m_pcUnit->vEdit([](SKarvoUnitModel& m) {
    m.cCurrent.m_cGain[1].m_lGain = -450;
    // Gain channels count the four inputs first, so index 6 is 6 - 4 = 2, the third output. The
    // matrix below has separate input and output indices, both from zero.
    m.cCurrent.m_cGain[6].m_ucFlags = 0x3;               // output 3 muted and inverted
    m.cCurrent.m_cMatrixGain[2][5].m_ucFlags = 0x1;       // input C into output 6 muted
    m.cCurrent.m_cInputPEQ[0][3].m_ulFrequency = 123400;
    m.cCurrent.m_cCompressor[2].m_lThreshold = m.cCurrent.m_cCompressor[2].m_lReferenceLevel - 600;
    m.cCurrent.m_cLimiter[1].m_lThreshold = m.cCurrent.m_cLimiter[1].m_lReferenceLevel - 300;
    m.cCurrent.m_cDelay[9].m_ulDelay = 2500;
    vKarvoPutName(m.sCurrentHeader.ucChannelNames[4], KARVO_CHANNEL_NAME_SIZE, "Sub L");
    m.ucUsed[2] = 1;
    vKarvoPutName(m.sPresetHeader[2].ucPresetName, KARVO_PRESET_NAME_SIZE, "Evening");
    m.cPresets[2].m_cGain[0].m_lGain = -1200;
  });
  CKarvoDevice* pc = pcAddKarvo();
  vGoOnline(0);
  // Waits for a value of a stored preset and one of the current settings, with the transfer idle.
  // One of them alone could arrive while the rest is still on its way.
  ASSERT_TRUE(bUntil([&] {
    return tRead(pc, [](CKarvoDevice& d) {
      return d.m_cPresetProcObjs[2].m_cGain[0].m_lGain == -1200 && !d.sGetPresetTransfer().bBusy &&
             d.m_cCurrentProcObjs.m_cDelay[9].m_ulDelay == 2500;
    });
  }));
  m_cPlatform.ulDrain();
  tRead(pc, [](CKarvoDevice& d) {
    const CKarvoProcObjs& c = d.m_cCurrentProcObjs;
    EXPECT_EQ(c.m_cGain[1].m_lGain, -450);
    EXPECT_EQ(c.m_cGain[6].m_ucFlags & 0x3, 0x3);
    EXPECT_EQ(c.m_cMatrixGain[2][5].m_ucFlags & 0x1, 0x1);
    EXPECT_EQ(c.m_cInputPEQ[0][3].m_ulFrequency, 123400u);
    // The unit's threshold was set relative to its own reference level, so the literal also pins
    // that level at 2200: the results are 1600 here and 1900 for the limiter.
    EXPECT_EQ(c.m_cCompressor[2].m_lThreshold, 2200 - 600);
    EXPECT_EQ(c.m_cLimiter[1].m_lThreshold, 2200 - 300);
    EXPECT_EQ(strKarvoName(d.m_sCurrentMemoryInfo.ucChannelNames[4], 12), "Sub L");
    EXPECT_EQ(d.m_ucPresetUsed[2], 1);
    EXPECT_EQ(strKarvoName(d.m_sPresetMemoryInfo[2].ucPresetName, 64), "Evening");
    EXPECT_EQ(d.m_sDeviceInfo.ulFirmwareVersion, 60040000u);
    // Values from the unit do not mark a recalled preset modified.
    EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset & 0x80, 0);
    // tRead passes the lambda's result on, hence the dummy value. It also rules out ASSERT macros
    // inside, whose plain return would not fit a lambda returning int.
    return 0;
  });
  EXPECT_EQ(pc->strGetName(), "Unit 127.0.0.2");
  // A pull sends nothing of the model back.
  EXPECT_EQ(m_pcUnit->unit().ulCount(SET_PRESET_DATA), 0u);
  // ID 0 is what a single gain edit uses in a later test, so neither whole sections nor single
  // edits went out during the pull.
  EXPECT_EQ(m_pcUnit->unit().ulCount(0), 0u);

  // The system file holding the device saves, reloads and compares equal.
  const std::string strBefore = strRecord(pc);
  CKarvoDevice* pcLoaded = pcSaveAndReopen<CKarvoDevice>("karvo.r5t");
  ASSERT_TRUE(pcLoaded);
  EXPECT_EQ(strRecord(pcLoaded), strBefore);
  EXPECT_TRUE(pcLoaded->cGetMACAddress() == cMAC(0x07));
}

TEST_F(KarvoEndToEndTest, SendSettingsPushesTheModelToTheUnit) {
  CKarvoDevice* pc = pcAddKarvo();
  pc->vSetName("Stage Left");
  {
    // The link's thread shares these fields, so they are written under the mutex, and before going
    // online so that the push finds them complete.
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->m_cCurrentProcObjs.m_cGain[5].m_lGain = -700;
    pc->m_cCurrentProcObjs.m_cOutputPEQ[7][2].m_lGain = 350;
    pc->m_cCurrentProcObjs.m_cDelay[2].m_ulDelay = 1200;
    vKarvoPutName(pc->m_sCurrentMemoryInfo.ucPresetName, 64, "Show");
    pc->m_ucPresetUsed[4] = 1;
    pc->m_cPresetProcObjs[4].m_cGain[0].m_lGain = -900;
  }
  vGoOnline(1);
  // Only this preset value is waited for, and the rest is checked straight after. That relies on
  // the push delivering the current settings, names and used flags no later than this section.
  ASSERT_TRUE(bUnitWaitFor(
      *m_pcUnit, [&](const auto& m) { return m.cPresets[4].m_cGain[0].m_lGain == -900; }, std::chrono::seconds(20)));
  const SKarvoUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.cCurrent.m_cGain[5].m_lGain, -700);
  EXPECT_EQ(m.cCurrent.m_cOutputPEQ[7][2].m_lGain, 350);
  EXPECT_EQ(m.cCurrent.m_cDelay[2].m_ulDelay, 1200u);
  EXPECT_EQ(strKarvoName(m.sCurrentHeader.ucPresetName, 64), "Show");
  EXPECT_EQ(strKarvoName(m.sInfo.ucDeviceName, 50), "Stage Left");
  EXPECT_EQ(m.ucUsed[4], 1);
  // Slot 5 was not marked in the model, so a push that flagged slots regardless would fail here.
  EXPECT_EQ(m.ucUsed[5], 0);
}

TEST_F(KarvoEndToEndTest, GainEditReachesTheUnitOnceAndMetersMove) {
  CStubSysMon* pcSysMon = new CStubSysMon;  // the system object owns it
  m_pcCore->m_pcSysMonPanel = pcSysMon;
  m_pcCore->m_pcMainPanel = pcSysMon;
  std::vector<std::vector<CParam>> cMeterLists;
  // The message carries a list of pointers. The parameters are copied by value while the message
  // is handled, so the later checks do not depend on how long that list lives.
  m_cPlatform.m_fnOnMessage = [&](const SCoreMessage& s) {
    if (s.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
    std::vector<CParam> c;
    for (const CParam* p : *reinterpret_cast<CParamList*>(s.ulData1)) c.push_back(*p);
    cMeterLists.push_back(c);
  };
  CKarvoDevice* pc = pcAddKarvo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bPullDone(pc); }));
  m_cPlatform.ulDrain();
  // Drops the frames of the pull, so the count below starts with the edit.
  m_pcUnit->unit().vClearFrames();

  CParam cGain = CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), 7, KARVO_OBJ_GAIN, 0, 0, 0), -1250);
  std::vector<CXPRect> cRects;
  m_pcCore->vSetParameter(&cGain, cRects, nullptr, true, false, true);
  ASSERT_TRUE(bUnitWaitFor(
      *m_pcUnit, [&](const auto& m) { return m.cCurrent.m_cGain[7].m_lGain == -1250; }, std::chrono::seconds(20)));
  // The short reply frees the message: once the link has let it go it is not
  // sent again (a reply later than the time-out makes a resend right, so the
  // count before that is not fixed).
  auto ulGainFrames = [&] {
    size_t ul = 0;
    for (const SUnitFrame& s : m_pcUnit->unit().cFrames())
      if (s.lChannel == 7 && s.lSubIndex == 0 && s.ulMessageID == 0) ++ul;
    return ul;
  };
  ASSERT_TRUE(bUntil([&] {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return pc->pcGetCurrentMessage() == nullptr && pc->ulGetQueueLength() == 0;
  }));
  const size_t ulFreed = ulGainFrames();
  // No condition can be polled for something that must not happen, so a fixed pause gives a wrong
  // resend time to show.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  m_cPlatform.ulDrain();
  EXPECT_GE(ulFreed, 1u);
  EXPECT_EQ(ulGainFrames(), ulFreed);
  EXPECT_EQ(m_pcCore->cGetParameter(cGain.cGetParamRef()).lGetValue(), -1250);

  // Meters: two readings of the unit give two levels.
  cMeterLists.clear();
  ASSERT_TRUE(m_pcUnit->bSendMeters(1u << 23));  // 0 dB on the converter scale
  ASSERT_TRUE(bUntil([&] { return cMeterLists.size() == 1; }));
  // Sent only after the first list has arrived, so cMeterLists[0] and cMeterLists[1] match the
  // order of the readings.
  ASSERT_TRUE(m_pcUnit->bSendMeters(1u << 20));
  ASSERT_TRUE(bUntil([&] { return cMeterLists.size() == 2; }));
  const CParamRef cInputA(pc->ulGetDeviceID(), 0, KARVO_OBJ_LEVEL_METER, 0, 0, 0);
  // Gives 0 when the input's meter is missing from the list. Neither expected level is 0, so a
  // missing meter fails the checks.
  auto lLevel = [&](const std::vector<CParam>& c) {
    for (const CParam& p : c)
      if (p.cGetParamRef() == cInputA) return p.lGetValue();
    return 0;
  };
  EXPECT_EQ(lLevel(cMeterLists[0]), 76);
  // The second reading is 2^20 / 2^23 = 1/8 of the first. 2000 log10(1/8) is -1806.18, cut to
  // -1806, so the level is -1730.
  EXPECT_EQ(lLevel(cMeterLists[1]), 76 - 1806);  // 2000 log10(1/8), truncated
  // The handler refers to locals of this test, so it is removed before they go out of scope.
  m_cPlatform.m_fnOnMessage = nullptr;
}

TEST_F(KarvoEndToEndTest, SilentUnitGoesOfflineAndComesBack) {
  CKarvoDevice* pc = pcAddKarvo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return pc->bIsConnected(); }));
  m_pcUnit->unit().vSetSilent(true);
  ASSERT_TRUE(bUntil([&] { return !pc->bIsConnected(); }, 10000));
  // The link drops its connected flag just before it posts the message.
  EXPECT_TRUE(bUntil([&] { return ulPosted(CORE_MSG_DEVICE_OFFLINE, reinterpret_cast<uintptr_t>(pc)) >= 1u; }));
  m_pcUnit->unit().vSetSilent(false);
  EXPECT_TRUE(bUntil([&] { return pc->bIsConnected(); }, 10000));
  // The unit came back as the same device; a second entry for it would make the count 2.
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
}

// A progress sheet that is always up; reports arrive on the communications thread.
class CProgressShell : public CFamilyShell {
 public:
  bool bIsLoadProgressShown() override { return true; }
  ULONG32 ulUpdateLoadProgress(ULONG32 ulPercent) override {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cReports.push_back(ulPercent);
    return 1;
  }
  // Hands out a copy made under the lock, so a caller can walk it while further reports arrive.
  std::vector<ULONG32> cReports() {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    return m_cReports;
  }

 private:
  std::mutex m_cMutex;
  std::vector<ULONG32> m_cReports;
};

TEST_F(KarvoEndToEndTest, LibraryLoadReachesTheUnitAndItsProgressEnds) {
  CKarvoDevice* pc = pcAddKarvo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bPullDone(pc); }));
  {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->m_ucPresetUsed[1] = pc->m_ucPresetUsed[4] = 1;
    // Set in the model after the pull has finished, so the unit can only get 777 through the
    // library load.
    pc->m_cPresetProcObjs[4].m_cDelay[3].m_ulDelay = 777;
  }
  const std::wstring strPath = m_cPlatform.cGetTempDir().wstrFile("e2e.karvolib");
  ASSERT_TRUE(pc->vSaveLibrary(strPath));
  CProgressShell cShell;
  vSetFamilyShell(&cShell);
  ASSERT_TRUE(pc->vLoadLibrary(strPath));
  // The result is kept and asserted after the shell is unset. A failing ASSERT here would leave
  // the test with the family shell still pointing at the local cShell.
  const bool bDone = bUntil([&] {
    const std::vector<ULONG32> c = cShell.cReports();
    return !c.empty() && c.back() == 100;
  });
  vSetFamilyShell(nullptr);
  ASSERT_TRUE(bDone);
  EXPECT_EQ(cShell.cReports().size(), 8u);  // two slots, four sections each
  ULONG32 ulDelay = 0;
  // Nothing is edited; the call is used to copy one value out of the unit's model.
  m_pcUnit->vEdit([&](SKarvoUnitModel& m) { ulDelay = m.cPresets[4].m_cDelay[3].m_ulDelay; });
  EXPECT_EQ(ulDelay, 777u);
}

TEST_F(KarvoEndToEndTest, PullCompletesThroughLostAndDuplicatedFrames) {
  m_pcUnit->vEdit([](SKarvoUnitModel& m) {
    m.cCurrent.m_cGain[11].m_lGain = -350;
    m.ucUsed[0] = 1;
    m.cPresets[0].m_cDelay[3].m_ulDelay = 777;
  });
  // The faults are armed before going online, so they fall on the first exchanges. The pull has to
  // get past two lost requests, repeated replies and one lost reply.
  m_pcUnit->unit().vDropIncoming(2);
  m_pcUnit->unit().vDuplicateReplies(5);
  m_pcUnit->unit().vDropReplies(1);
  CKarvoDevice* pc = pcAddKarvo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] {
    return tRead(pc, [](CKarvoDevice& d) {
      return d.m_cPresetProcObjs[0].m_cDelay[3].m_ulDelay == 777 && !d.sGetPresetTransfer().bBusy;
    });
  }, 10000));
  m_cPlatform.ulDrain();
  EXPECT_EQ(tRead(pc, [](CKarvoDevice& d) { return d.m_cCurrentProcObjs.m_cGain[11].m_lGain; }), -350);
}

TEST_F(KarvoEndToEndTest, UnitReportsRecallsGainsAndMutes) {
  m_pcUnit->vEdit([](SKarvoUnitModel& m) {
    m.ucUsed[6] = 1;
    m.sPresetHeader[6].ulRecallFlags = 0x1;  // no mute on recall
    m.cPresets[6].m_cGain[2].m_lGain = -640;
  });
  CKarvoDevice* pc = pcAddKarvo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] {
    return tRead(pc, [](CKarvoDevice& d) { return d.m_ucPresetUsed[6] == 1 && !d.sGetPresetTransfer().bBusy; });
  }));
  ASSERT_TRUE(m_pcUnit->bSendRecall(6));
  // The current preset is held as slot + 1, so slot 6 reads 7. Comparing with a bare 7 also
  // requires the modified bit 0x80 to be clear.
  ASSERT_TRUE(bUntil([&] { return tRead(pc, [](CKarvoDevice& d) { return d.m_sDeviceInfo.ucCurrentPreset == 7; }); }));
  EXPECT_EQ(tRead(pc, [](CKarvoDevice& d) { return d.m_cCurrentProcObjs.m_cGain[2].m_lGain; }), -640);

  // The unit's own gain and mute reports come in on the device's link.
  m_pcUnit->vEdit([](SKarvoUnitModel& m) {
    m.cCurrent.m_cGain[9].m_lGain = -1500;
    m.cCurrent.m_cMatrixGain[0][7].m_lGain = -2000;
    m.cCurrent.m_cGain[4].m_ucFlags = 1;
  });
  ASSERT_TRUE(m_pcUnit->bSendGains());
  ASSERT_TRUE(m_pcUnit->bSendMutes());
  EXPECT_TRUE(bUntil([&] {
    return tRead(pc, [](CKarvoDevice& d) {
      const CKarvoProcObjs& c = d.m_cCurrentProcObjs;
      return c.m_cGain[9].m_lGain == -1500 && c.m_cMatrixGain[0][7].m_lGain == -2000 && (c.m_cGain[4].m_ucFlags & 1);
    });
  }));
}

TEST_F(KarvoEndToEndTest, FirmwareBlocksReachTheUnitAndItReboots) {
  std::string strImage;
  // The product is cut to a byte, and as 7 is odd the pattern runs through all 256 values before
  // repeating. 1300 bytes take three blocks, the last one shorter.
  for (int n = 0; n < 1300; ++n) strImage += static_cast<char>(n * 7);
  const std::string strPath = m_cPlatform.cGetTempDir().strFile("karvo.bin");
  vWriteFile(strPath, strImage);
  CKarvoDevice* pc = pcAddKarvo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return pc->bIsConnected(); }));
  {
    // Opening the image, setting the active flag and queueing the start message share one lock, so
    // the link cannot see the upgrade half set up.
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    ASSERT_TRUE(pc->pcGetFirmwareUpgrade()->bOpen(m_cPlatform.cGetTempDir().wstrFile("karvo.bin"), FIRMWARE_BLOCK_SIZE));
    pc->vSetFirmwareUpgradeActive(true);
    CCommsMessage* pcStart = new CCommsMessage;
    // Two 32-bit words, which is the 8 passed to vInit as the payload's length. The first is the
    // image size, 1300.
    const ULONG32 aulPayload[2] = {static_cast<ULONG32>(strImage.size()), 7};
    pcStart->vInit(-1, 0, START_FIRMWARE_LOAD, 8, aulPayload, true);
    pc->vAddCommsMessage(pcStart);
  }
  ASSERT_TRUE(m_pcUnit->unit().bWaitFor([&] { return m_pcUnit->engine().bRebooted(); }, std::chrono::seconds(5)));
  EXPECT_EQ(m_pcUnit->sModel().strFirmware, strImage);
  // Three blocks, each again only as a resend after a late reply.
  EXPECT_GE(m_pcUnit->unit().ulCount(SEND_FIRMWARE_BLOCK), 3u);
  // Drops a block index only when it repeats the one before it. Resends such as 0, 0, 1, 2 become
  // 0, 1, 2, while a step back such as 0, 1, 0, 2 stays and fails.
  std::vector<LONG32> cBlocks;
  for (const SUnitFrame& s : m_pcUnit->unit().cFrames())
    if (s.ulMessageID == SEND_FIRMWARE_BLOCK && (cBlocks.empty() || cBlocks.back() != s.lSubIndex))
      cBlocks.push_back(s.lSubIndex);
  EXPECT_EQ(cBlocks, (std::vector<LONG32>{0, 1, 2}));
  EXPECT_FALSE(pc->bFirmwareUpgradeActive());
}

TEST_F(KarvoEndToEndTest, DiscoveredUnitJoinsWithItsInformation) {
  // No device is added by hand here, so the one that appears comes from going online.
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return m_pcCore->ulGetNumDevices() == 1; }));
  CKarvoDevice* pc = dynamic_cast<CKarvoDevice*>(m_pcCore->pcGetDevice(0));
  ASSERT_TRUE(pc);
  EXPECT_EQ(pc->strGetName(), "Unit 127.0.0.2");
  EXPECT_TRUE(pc->cGetMACAddress() == cMAC(0x07));
  EXPECT_TRUE(bUntil([&] { return pc->bIsConnected(); }));
}

TEST_F(KarvoEndToEndTest, MalformedFramesAreIgnoredAndARebootedUnitIsFoundAgain) {
  CKarvoDevice* pc = pcAddKarvo();
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return bPullDone(pc); }));
  m_cPlatform.ulDrain();
  const std::string strBefore = strRecord(pc);
  // A report one byte short, a status with the wrong count, a header with the
  // wrong length word, a section announcing more than it holds, a datagram cut
  // inside its header.
  ASSERT_TRUE(m_pcUnit->unit().bSendToPeer(strFrame(2, -1, GET_DEVICE_INFO, std::string(247, '\x7F'))));
  ASSERT_TRUE(m_pcUnit->unit().bSendToPeer(strFrame(-1, 0, GET_PRESET_STATUS, strWord(101) + std::string(100, '\x01'))));
  ASSERT_TRUE(m_pcUnit->unit().bSendToPeer(
      strFrame(-1, 0, GET_PRESET_INFO, strWord(0) + strWord(255) + std::string(256, '\x7F'))));
  ASSERT_TRUE(m_pcUnit->unit().bSendToPeer(
      strFrame(-1, 0, GET_PRESET_DATA, strWord(0) + strWord(0) + strWord(976) + std::string(900, '\x7F'))));
  // The explicit length keeps the trailing zero byte, which a plain C string would lose.
  ASSERT_TRUE(m_pcUnit->unit().bSendToPeer(std::string("\xFF\xFF\xFF\xFF\x00", 5)));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  m_cPlatform.ulDrain();
  EXPECT_TRUE(pc->bIsConnected());
  // Compared inside EXPECT_TRUE, so a failure does not print two long binary strings.
  EXPECT_TRUE(strRecord(pc) == strBefore);

  m_pcUnit->unit().vReboot(std::chrono::milliseconds(800));
  // The loss has to be seen first. The flag may still be set just after the reboot starts, and the
  // last check would then pass without any reconnection.
  ASSERT_TRUE(bUntil([&] { return !pc->bIsConnected(); }, 10000));
  EXPECT_TRUE(bUntil([&] { return pc->bIsConnected(); }, 10000));
}

}  // namespace
}  // namespace vantor_test
