// A Karvo device against a flooding, slow or broken simulated unit: reports
// while the main thread stalls, a late reply to a resent edit, uploads that
// fail, and malformed replies during the preset transfer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "KarvoCommsFixture.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/FamilyDialogs.h"
#include "support/SimulatedKarvoUnit.h"
#include "support/TestSupport.h"
#include "support/UnitChecks.h"

namespace vantor_test {
namespace {

class KarvoLinkFaultsTest : public CKarvoCommsFixture {
 protected:
  bool bIdle(CKarvoDevice* pc) {
    return tRead(pc, [](CKarvoDevice& d) { return d.ulGetQueueLength() == 0 && d.pcGetCurrentMessage() == nullptr; });
  }
  CKarvoDevice* pcOnline() {
    CKarvoDevice* pc = pcAddKarvo();
    vGoOnline(0);
    EXPECT_TRUE(bUntil([&] {
      // At one moment under the mutex: a link lost meanwhile has emptied the queue.
      return tRead(pc, [](CKarvoDevice& d) {
        return d.bIsConnected() && d.ulGetQueueLength() == 0 && !d.pcGetCurrentMessage() && !d.sGetPresetTransfer().bBusy;
      });
    }));
    m_cPlatform.ulDrain();
    return pc;
  }
  // Waits, without running the main thread, until the device has handled
  // every frame sent before: the meter frame's error count lands in the
  // model on the communications thread.
  bool bUnitFramesHandled(CKarvoDevice* pc, ULONG32 ulMarker) {
    EXPECT_TRUE(m_pcUnit->bSendMeters(0, true, ulMarker));
    for (int i = 0; i < 1000; ++i) {
      if (tRead(pc, [](CKarvoDevice& d) { return d.m_ulMessageErrorCount; }) == ulMarker) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  void vEditGain(CKarvoDevice* pc, ULONG32 ulChannel, LONG32 lGain) {
    CParam c = CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), ulChannel, KARVO_OBJ_GAIN, 0, 0, 0), lGain);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
  }
  LONG32 lModelGain(CKarvoDevice* pc, ULONG32 ulChannel) {
    return tRead(pc, [ulChannel](CKarvoDevice& d) { return d.m_cCurrentProcObjs.m_cGain[ulChannel].m_lGain; });
  }
  LONG32 lUnitGain(ULONG32 ulChannel) {
    return tInUnit(*m_pcUnit, [&](const auto& m) { return m.cCurrent.m_cGain[ulChannel].m_lGain; });
  }
};

TEST_F(KarvoLinkFaultsTest, ReportsFloodingAStalledMainThreadWaitOnePerParameter) {
  CKarvoDevice* pc = pcOnline();
  const size_t ulTasksBefore = m_cPlatform.ulQueuedTasks();
  CKarvoProcObjs cUnit = m_pcUnit->sModel().cCurrent;
  // 2,000 reports of input 1, the gain moving in each; the main thread
  // takes none of them meanwhile.
  const int iReports = 2000;
  const int MARKER_EVERY = 50;
  for (int n = 1; n <= iReports; ++n) {
    cUnit.m_cGain[1].m_lGain = -n;
    ASSERT_TRUE(m_pcUnit->unit().bSendToPeer(strFrame(1, -1, GET_DEVICE_INFO, strKarvoInputReport(cUnit, 1, 2200))));
    // In bursts the socket's buffer holds, none of them lost.
    if (n % MARKER_EVERY == 0) {
      ASSERT_TRUE(bUnitFramesHandled(pc, static_cast<ULONG32>(n)));
    }
  }
  // One task waits for all of them (the markers' panel refreshes aside), and
  // at most one value per parameter of one report (gain, PEQ bands,
  // dynamics, delay, filters).
  EXPECT_LE(m_cPlatform.ulQueuedTasks(), ulTasksBefore + 1 + iReports / MARKER_EVERY);
  const size_t ulPending = m_pcCore->ulGetPendingReportedCount();
  EXPECT_GT(ulPending, 0u);
  EXPECT_LT(ulPending, 400u);
  m_cPlatform.ulDrain();
  EXPECT_EQ(m_pcCore->ulGetPendingReportedCount(), 0u);
  EXPECT_EQ(lModelGain(pc, 1), -iReports) << "the latest value wins";
}

TEST_F(KarvoLinkFaultsTest, ValuesBeyondTheBoundAreDroppedAndTheRestApplied) {
  CCommsSettings s = m_pcCore->cGetCommsSettings();
  s.ulMaxPendingReportedValues = 2;
  m_pcCore->vSetCommsSettings(s);
  CKarvoDevice* pc = pcAddKarvo();
  const ULONG32 ulID = pc->ulGetDeviceID();
  auto cGain = [ulID](ULONG32 ulChannel, LONG32 lGain) {
    return CParam::cMakeGain(CParamRef(ulID, ulChannel, KARVO_OBJ_GAIN, 0, 0, 0), lGain);
  };
  m_pcCore->vPostReportedParameters({cGain(0, -100), cGain(1, -200)});
  m_pcCore->vPostReportedParameters({cGain(2, -300), cGain(0, -150)});  // a third parameter; a newer first one
  EXPECT_EQ(m_pcCore->ulGetPendingReportedCount(), 2u);
  m_cPlatform.ulDrain();
  EXPECT_EQ(lModelGain(pc, 0), -150);
  EXPECT_EQ(lModelGain(pc, 1), -200);
  EXPECT_NE(lModelGain(pc, 2), -300);
  // Once taken, the bound is free again.
  m_pcCore->vPostReportedParameters({cGain(2, -300)});
  m_cPlatform.ulDrain();
  EXPECT_EQ(lModelGain(pc, 2), -300);
}

TEST_F(KarvoLinkFaultsTest, ALateReplyToAResentEditNeverUndoesTheNewerEdit) {
  CKarvoDevice* pc = pcOnline();
  // The first answer to the edit comes 700 ms late (at the tests' time
  // scale); the resend before it is answered at once.
  const auto cLate = std::chrono::milliseconds(700 * TEST_TIME_SCALE_PERCENT / 100);
  m_pcUnit->unit().vDelayReplies(cLate, 1);
  vEditGain(pc, 3, -600);
  ASSERT_TRUE(bUntil([&] { return bIdle(pc) && lUnitGain(3) == -600; }));
  vEditGain(pc, 3, -900);
  ASSERT_TRUE(bUntil([&] { return bIdle(pc) && lUnitGain(3) == -900; }));
  // Past the late answer, with everything it caused taken.
  const auto tEnd = std::chrono::steady_clock::now() + 3 * cLate;
  while (std::chrono::steady_clock::now() < tEnd) {
    m_cPlatform.ulDrain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  m_cPlatform.ulDrain();
  EXPECT_EQ(lUnitGain(3), -900);
  EXPECT_EQ(lModelGain(pc, 3), -900);
  EXPECT_TRUE(pc->bIsConnected());
}

TEST_F(KarvoLinkFaultsTest, AReportOlderThanAQueuedEditIsNotApplied) {
  CKarvoDevice* pc = pcOnline();
  CKarvoProcObjs cUnit = m_pcUnit->sModel().cCurrent;
  cUnit.m_cGain[2].m_lGain = -111;
  cUnit.m_cDelay[2].m_ulDelay = 4321;
  // The report is posted; the user edits the gain before the main thread
  // takes it, and the unit stops answering so the edit stays on its way.
  m_pcUnit->unit().vSetSilent(true);
  ASSERT_TRUE(m_pcUnit->unit().bSendToPeer(strFrame(2, -1, GET_DEVICE_INFO, strKarvoInputReport(cUnit, 2, 2200))));
  ASSERT_TRUE(bUnitFramesHandled(pc, 77));
  vEditGain(pc, 2, -222);
  m_cPlatform.ulDrain();
  EXPECT_EQ(lModelGain(pc, 2), -222) << "the edit stands";
  EXPECT_EQ(tRead(pc, [](CKarvoDevice& d) { return d.m_cCurrentProcObjs.m_cDelay[2].m_ulDelay; }), 4321u)
      << "an object without an edit takes the report";
}

// Every way an upload can fail leaves a unit that then falls silent to be
// marked offline: keepalives and silence detection are back on.
TEST_F(KarvoLinkFaultsTest, AFailedUploadEndsAndSupervisionResumes) {
  std::vector<ULONG32> cProgress;
  struct SHook {
    explicit SHook(std::vector<ULONG32>& c) {
      CKarvoDevice::sHooks().fnFirmwareProgress = [&c](CKarvoDevice*, ULONG32 ul) { c.push_back(ul); };
    }
    ~SHook() { CKarvoDevice::sHooks().fnFirmwareProgress = nullptr; }
  } cHook(cProgress);
  struct SCase {
    const char* pchName;
    size_t ulImageBytes;
    ULONG32 ulRefused;  // the message the unit answers with an error (0: none)
    bool bCancel;
  } const cases[] = {
      {"EmptyImage", 0, 0, false},
      {"StartRefused", 2000, START_FIRMWARE_LOAD, false},
      {"BlockAnsweredWithAnError", 2000, SEND_FIRMWARE_BLOCK, false},
      {"UnitReportsALoadError", 2000, FIRMWARE_LOAD_ERROR, false},
      {"Cancelled", 2000000, 0, true},
  };
  for (const SCase& t : cases) {
    SCOPED_TRACE(t.pchName);
    TearDown();
    SetUp();
    cProgress.clear();
    const std::string strPath = m_cPlatform.cGetTempDir().strFile(std::string(t.pchName) + ".bin");
    vWriteFile(strPath, std::string(t.ulImageBytes, '\x5A'));
    const ULONG32 ulRefused = t.ulRefused;
    m_pcUnit->vSetReplyFilter([ulRefused](const SUnitFrame& s, std::vector<std::string>& c) {
      if (ulRefused == 0 || s.lChannel != COMMS_DEVICE_LEVEL_CHANNEL) return;
      if (ulRefused == FIRMWARE_LOAD_ERROR && s.ulMessageID == SEND_FIRMWARE_BLOCK) {
        c = {strFrame(-1, 0, FIRMWARE_LOAD_ERROR, strWord(9))};
      } else if (s.ulMessageID == ulRefused) {
        c = {strFrame(-1, s.lSubIndex, s.ulMessageID, strWord(5) + strWord(static_cast<ULONG32>(s.lSubIndex)))};
      }
    });
    CKarvoDevice* pc = pcOnline();
    pc->vStartFirmwareUpgrade(m_cPlatform.cGetTempDir().wstrFile(std::string(t.pchName) + ".bin"));
    if (t.bCancel) {
      ASSERT_TRUE(m_pcUnit->unit().bWaitFor([&] { return m_pcUnit->unit().ulCount(SEND_FIRMWARE_BLOCK) >= 3; },
                                            std::chrono::seconds(5)));
      pc->vAbandonFirmwareUpgrade();
    }
    ASSERT_TRUE(bUntil([&] { return !pc->bFirmwareUpgradeActive() && bIdle(pc); }));
    m_cPlatform.ulDrain();
    if (!t.bCancel) {
      ASSERT_FALSE(cProgress.empty());
      EXPECT_EQ(cProgress.back(), FIRMWARE_PROGRESS_FAILED) << "the sheet ends";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a block already on its way lands
    const size_t ulBlocks = m_pcUnit->unit().ulCount(SEND_FIRMWARE_BLOCK);
    EXPECT_LT(ulBlocks, 2000000u / 512) << "no more blocks after the end";
    m_pcUnit->unit().vSetSilent(true);
    EXPECT_TRUE(bUntil([&] { return !pc->bIsConnected(); }, 10000)) << "a silent unit goes offline";
    EXPECT_EQ(m_pcUnit->unit().ulCount(SEND_FIRMWARE_BLOCK), ulBlocks);
  }
}

// A unit that falls silent in the middle of an upload takes the link down
// once a block goes unanswered: the sheet ends as failed rather than
// waiting for blocks that will never be asked for.
TEST_F(KarvoLinkFaultsTest, AnUploadCutOffByTheLinkGoingDownEndsTheSheet) {
  std::vector<ULONG32> cProgress;
  struct SHook {
    explicit SHook(std::vector<ULONG32>& c) {
      CKarvoDevice::sHooks().fnFirmwareProgress = [&c](CKarvoDevice*, ULONG32 ul) { c.push_back(ul); };
    }
    ~SHook() { CKarvoDevice::sHooks().fnFirmwareProgress = nullptr; }
  } cHook(cProgress);
  const std::string strPath = m_cPlatform.cGetTempDir().strFile("cut.bin");
  vWriteFile(strPath, std::string(2000000, '\x5A'));
  CKarvoDevice* pc = pcOnline();
  pc->vStartFirmwareUpgrade(m_cPlatform.cGetTempDir().wstrFile("cut.bin"));
  ASSERT_TRUE(m_pcUnit->unit().bWaitFor([&] { return m_pcUnit->unit().ulCount(SEND_FIRMWARE_BLOCK) >= 3; },
                                        std::chrono::seconds(5)));
  m_pcUnit->unit().vSetSilent(true);
  // The sheet is told on the main thread once the link has come down.
  EXPECT_TRUE(bUntil([&] { return !cProgress.empty() && cProgress.back() == FIRMWARE_PROGRESS_FAILED; }, 10000))
      << "the sheet ends";
  EXPECT_FALSE(pc->bIsConnected()) << "the unanswered block ended the link";
  EXPECT_FALSE(pc->bFirmwareUpgradeActive());
}

// The transfer of the unit's presets ends, and so does its busy flag, when
// the replies it asks for are malformed.
TEST_F(KarvoLinkFaultsTest, MalformedTransferRepliesEndThePresetTransfer) {
  const struct {
    const char* pchName;
    ULONG32 ulMessageID;
    bool bCut;  // else every payload byte 0xFF
  } cases[] = {
      {"InfoCut", GET_PRESET_INFO, true},
      {"InfoGarbage", GET_PRESET_INFO, false},
      {"DataCut", GET_PRESET_DATA, true},
      {"DataGarbage", GET_PRESET_DATA, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.pchName);
    TearDown();
    SetUp();
    m_pcUnit->vEdit([](SKarvoUnitModel& m) { m.ucUsed[1] = m.ucUsed[4] = 1; });
    const ULONG32 ulID = t.ulMessageID;
    const bool bCut = t.bCut;
    m_pcUnit->vSetReplyFilter([ulID, bCut](const SUnitFrame& s, std::vector<std::string>& c) {
      if (s.lChannel != COMMS_DEVICE_LEVEL_CHANNEL || s.ulMessageID != ulID) return;
      // The preset being asked for is 1 or more (the current settings' header is 0).
      if (ulID == GET_PRESET_INFO && s.strPayload.size() >= 4 && s.strPayload.substr(0, 4) == strWord(0)) return;
      const std::string strPayload = bCut ? std::string(4, '\0') : std::string(100, '\xFF');
      c = {strFrame(s.lChannel, s.lSubIndex, s.ulMessageID, strPayload)};
    });
    CKarvoDevice* pc = pcAddKarvo();
    vGoOnline(0);
    EXPECT_TRUE(bUntil([&] {
      return pc->bIsConnected() && bIdle(pc) && tRead(pc, [](CKarvoDevice& d) { return d.m_ucPresetUsed[4] == 1; });
    }));
    EXPECT_FALSE(tRead(pc, [](CKarvoDevice& d) { return d.sGetPresetTransfer().bBusy; }));
  }
}

}  // namespace
}  // namespace vantor_test
