// The device link against a simulated unit on loopback, with faults on the
// way. Periods run at a tenth: a message tick of 5 ms, a resend after eleven
// ticks, keepalives from 100 ms and a disconnect about 500 ms after the last
// sign of life.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/post.hpp>
#include <future>
#include <thread>

#include "CommsFixture.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr ULONG32 GAIN_ID = FAKE_OBJECT_GAIN * 256 + 1;
constexpr ULONG32 OTHER_ID = FAKE_OBJECT_GAIN * 256 + 2;

class LinkFaultsTest : public CCommsFixture {
 protected:
  void vStart(const std::string& strUnit = "127.0.0.2") {
    m_pcUnit = pcUnit(strUnit, FAKE_TYPE_A, 1);
    m_pcCore->vSetCommsSettings(cLoopbackSettings({strUnit}));
    m_pcDevice = pcAddDevice(FAKE_TYPE_A, strUnit, 1);
    m_pcCore->vSetOnline(true);
    ASSERT_TRUE(bUntil([&] {
      return m_pcDevice->bIsConnected() && ulPosted(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(m_pcDevice));
    }));
  }
  void TearDown() override {
    CCommsFixture::TearDown();
    m_pcUnit.reset();
  }
  void vEdit(LONG32 lValue, ULONG32 ulParameter = 1) {
    CParam c = CParam::cMakeGain(CParamRef(m_pcDevice->ulGetDeviceID(), 8, FAKE_OBJECT_GAIN, ulParameter, 0, 0), lValue);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
  }
  bool bIdle() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    return m_pcDevice->pcGetCurrentMessage() == nullptr && m_pcDevice->ulGetQueueLength() == 0;
  }
  // Frames of one id at the unit: all, and those it actually got.
  std::pair<size_t, size_t> cCounts(ULONG32 ulID) {
    size_t ulAll = 0, ulGot = 0;
    for (const SUnitFrame& s : m_pcUnit->cFrames()) {
      if (s.ulMessageID != ulID) continue;
      ++ulAll;
      if (!s.bDropped) ++ulGot;
    }
    return {ulAll, ulGot};
  }
  // Frames of one id after the first are resends: each waited out ten ticks
  // of the message's time-out (5 ms here), so it reached the unit's socket at
  // least 50 ms after the one before.
  void vExpectSpacedAsResends(ULONG32 ulID) {
    std::vector<steady_clock::time_point> cSends;
    for (const SUnitFrame& s : m_pcUnit->cFrames())
      if (s.ulMessageID == ulID) cSends.push_back(s.tWhen);
    for (size_t i = 1; i < cSends.size(); ++i)
      EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(cSends[i] - cSends[i - 1]).count(), 49000)
          << "send " << i;
  }
  bool bWaitOffline(int iMs) {
    return bUntil([&] { return !m_pcDevice->bIsConnected(); }, iMs);
  }

  std::unique_ptr<CSimulatedUnit> m_pcUnit;
  CFakeDevice* m_pcDevice = nullptr;
};

// What holds however late either side's thread runs: a lost frame is sent
// again, a resend waits out its time-out (measured by when the frames reached
// the unit's socket), nothing of an edit leaves once the link has let it go,
// and the unit and the model end with the values edited. A reply that comes
// after the time-out makes a resend right, so no row caps the sends.
TEST_F(LinkFaultsTest, FaultScripts) {
  struct SRow {
    const char* pchName;
    std::function<void(CSimulatedUnit&)> fnFault;
    CSimulatedUnit::EReply eReply;
    size_t ulMinSent;  // frames of the edit that left the device, at least
    size_t ulReached;  // of those, how many the unit got, at least (0: no check)
  };
  const SRow asRows[] = {
      {"no fault", [](CSimulatedUnit&) {}, CSimulatedUnit::REPLY_ACK, 1, 1},
      {"first send lost", [](CSimulatedUnit& u) { u.vDropIncoming(1); }, CSimulatedUnit::REPLY_ACK, 2, 1},
      {"acknowledgement lost", [](CSimulatedUnit& u) { u.vDropReplies(1); }, CSimulatedUnit::REPLY_ACK, 2, 2},
      {"acknowledgement duplicated", [](CSimulatedUnit& u) { u.vDuplicateReplies(1); }, CSimulatedUnit::REPLY_ACK, 1,
       1},
      // The reply to the first send comes right behind the resend.
      {"reply after a resend", [](CSimulatedUnit& u) { u.vHoldReplyUntilResend(); }, CSimulatedUnit::REPLY_ECHO, 2,
       0},
      {"replies reordered", [](CSimulatedUnit& u) { u.vReorderNext(); }, CSimulatedUnit::REPLY_ACK, 1, 0},
  };
  auto strLastPayload = [&](ULONG32 ulID) {
    std::string str;
    for (const SUnitFrame& s : m_pcUnit->cFrames())
      if (s.ulMessageID == ulID && !s.bDropped) str = s.strPayload;
    return str;
  };
  for (const SRow& r : asRows) {
    SCOPED_TRACE(r.pchName);
    vStart();
    m_pcUnit->vSetReply(r.eReply);
    m_pcUnit->vClearFrames();
    r.fnFault(*m_pcUnit);
    vEdit(600);
    vEdit(-300, 2);  // a second edit queued behind it, which a stray acknowledgement must not free
    ASSERT_TRUE(bUntil([&] { return cCounts(OTHER_ID).second >= 1 && bIdle(); }, 5000));
    const auto cAtIdle = std::make_pair(cCounts(GAIN_ID).first, cCounts(OTHER_ID).first);
    // Late replies to resends have had time to arrive.
    std::this_thread::sleep_for(milliseconds(150));
    m_cPlatform.ulDrain();
    const auto cEdit = cCounts(GAIN_ID);
    EXPECT_GE(cEdit.first, r.ulMinSent);
    // Freed edits are not sent again.
    EXPECT_EQ(std::make_pair(cEdit.first, cCounts(OTHER_ID).first), cAtIdle);
    vExpectSpacedAsResends(GAIN_ID);
    if (r.ulReached) {
      EXPECT_GE(cEdit.second, r.ulReached);
    }
    EXPECT_GE(cCounts(OTHER_ID).first, 1u);
    EXPECT_TRUE(m_pcDevice->bIsConnected());
    EXPECT_EQ(ulPosted(CORE_MSG_DEVICE_OFFLINE, reinterpret_cast<uintptr_t>(m_pcDevice)), 0u);
    // The unit holds the edited values, and so does the model the user sees.
    EXPECT_EQ(strToHex(strLastPayload(GAIN_ID)), strToHex(strWord(600)));
    EXPECT_EQ(strToHex(strLastPayload(OTHER_ID)), strToHex(strWord(static_cast<ULONG32>(-300))));
    EXPECT_EQ(m_pcDevice->cGetParameter(CParamRef(m_pcDevice->ulGetDeviceID(), 8, 0, 1, 0, 0)).lGetValue(), 600);
    TearDown();
    SetUp();
  }
}

TEST_F(LinkFaultsTest, SilentUnitGoesOfflineAfterFourKeepalivesAndDiscoveryBringsItBack) {
  vStart();
  m_pcUnit->vClearFrames();
  m_pcUnit->vSetSilent(true);
  const auto tSilent = steady_clock::now();
  ASSERT_TRUE(bWaitOffline(5000));
  const auto cAfter = std::chrono::duration_cast<milliseconds>(steady_clock::now() - tSilent);
  // About 5 s at full scale: the four keepalives at 1, 2, 3 and 4 s, then the
  // disconnect. Only the lower bound holds however late the link runs; the
  // count of keepalives bounds it from above.
  EXPECT_GE(cAfter.count(), 400);
  EXPECT_EQ(m_pcUnit->ulUnanswered(KEEPALIVE_MESSAGE), 4u);
  ASSERT_TRUE(bUntil([&] { return ulPosted(CORE_MSG_DEVICE_OFFLINE, reinterpret_cast<uintptr_t>(m_pcDevice)) == 1; }));

  // The unit answers again: the next discovery cycle reconnects the same device.
  m_pcUnit->vSetSilent(false);
  // The link is up a moment before its online message is posted.
  ASSERT_TRUE(bUntil(
      [&] {
        return m_pcDevice->bIsConnected() && ulPosted(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(m_pcDevice)) >= 2;
      },
      5000));
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  EXPECT_EQ(ulPosted(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(m_pcDevice)), 2u);
}

// An idle link sleeps until its keepalive is due (100 ms here); an edit queued
// meanwhile must still leave at the next idle tick (10 ms), not with the
// keepalive: queuing it brings the send tick forward to within one idle tick.
TEST_F(LinkFaultsTest, EditOnAnIdleLinkLeavesAtTheNextIdleTick) {
  vStart();
  ASSERT_TRUE(bUntil([&] { return bIdle(); }));
  for (LONG32 l = 1; l <= 5; ++l) {
    // Just after a keepalive was answered: the link sleeps for most of a keepalive period.
    const size_t ulKeepalives = m_pcUnit->ulCount(KEEPALIVE_MESSAGE);
    ASSERT_TRUE(m_pcUnit->bWaitFor([&] { return m_pcUnit->ulCount(KEEPALIVE_MESSAGE) > ulKeepalives; }, milliseconds(3000)));
    std::this_thread::sleep_for(milliseconds(15));
    const size_t ulEdits = m_pcUnit->ulCount(GAIN_ID);
    vEdit(l);
    {
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      const auto cTick = m_pcDevice->cLastQueuedTick();
      EXPECT_LE(cTick.second - cTick.first, milliseconds(10)) << "edit " << l;
    }
    ASSERT_TRUE(m_pcUnit->bWaitFor([&] { return m_pcUnit->ulCount(GAIN_ID) > ulEdits; }, milliseconds(3000)));
    ASSERT_TRUE(bUntil([&] { return bIdle(); }));
  }
}

TEST_F(LinkFaultsTest, RebootMidStreamReconnectsAndLaterEditsArrive) {
  vStart();
  m_pcUnit->vSetReply(CSimulatedUnit::REPLY_ACK);
  for (int i = 0; i < 10; ++i) vEdit(i + 1);
  m_pcUnit->vReboot(milliseconds(300));
  for (int i = 0; i < 10; ++i) vEdit(100 + i, 2);
  // Receiving failed while the unit was away, so the link gives up and
  // discovery brings the unit back.
  ASSERT_TRUE(bUntil([&] { return ulPosted(CORE_MSG_DEVICE_OFFLINE, reinterpret_cast<uintptr_t>(m_pcDevice)) >= 1; },
                     5000));
  ASSERT_TRUE(bUntil([&] { return m_pcDevice->bIsConnected(); }, 5000));
  m_pcUnit->vClearFrames();
  vEdit(4242);
  ASSERT_TRUE(bUntil([&] { return cCounts(GAIN_ID).second == 1 && bIdle(); }, 5000));
  const auto cFrames = m_pcUnit->cFrames();
  bool bFound = false;
  for (const SUnitFrame& s : cFrames)
    if (s.ulMessageID == GAIN_ID) bFound = s.strPayload == strWord(4242);
  EXPECT_TRUE(bFound);
}

TEST_F(LinkFaultsTest, MeterFramesAloneDoNotKeepTheLinkAlive) {
  vStart();
  // The unit answers nothing (discovery included, so nothing reconnects it
  // while the test looks) but keeps sending its meters.
  m_pcUnit->vSetSilent(true);
  m_pcUnit->vClearFrames();
  std::atomic<bool> bStop{false};
  std::thread cMeters([&] {
    while (!bStop) {
      m_pcUnit->bSendMeterFrame();
      std::this_thread::sleep_for(milliseconds(10));
    }
  });
  const bool bOffline = bWaitOffline(5000);
  bStop = true;
  cMeters.join();
  EXPECT_TRUE(bOffline);
  EXPECT_EQ(m_pcUnit->ulUnanswered(KEEPALIVE_MESSAGE), 4u);
  // The meters did reach the family all along.
  size_t ulMeters = 0;
  for (ULONG32 ul : m_pcDevice->cGetDeviceMessages()) ulMeters += ul == METER_DATA;
  EXPECT_GT(ulMeters, 5u);
}

TEST_F(LinkFaultsTest, NoKeepaliveWhileAFirmwareUploadRuns) {
  vStart();
  m_pcUnit->vSetSilent(true);
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vSetFirmwareUpgradeActive(true);
  }
  m_pcUnit->vClearFrames();
  EXPECT_FALSE(bWaitOffline(1200));  // more than twice the disconnect time
  EXPECT_EQ(m_pcUnit->ulCount(KEEPALIVE_MESSAGE), 0u);
  // Once the upload ends the silent unit is dropped as usual.
  m_pcDevice->vSetFirmwareUpgradeActive(false);
  EXPECT_TRUE(bWaitOffline(5000));
}

TEST_F(LinkFaultsTest, UnitThatNeverAnswersEndsTheLinkWithinTheResendBounds) {
  // Nothing listens at the address: sends fail or go unanswered, and the
  // link must still reach its disconnect rather than stall.
  m_pcCore->vSetCommsSettings(cLoopbackSettings({}));
  m_pcDevice = pcAddDevice(FAKE_TYPE_A, "127.0.0.9", 1);
  m_pcCore->vSetOnline(true);
  ASSERT_TRUE(bUntil([&] { return ulPosted(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(m_pcDevice)) == 1; }));
  vEdit(5);
  vEdit(6, 2);
  EXPECT_TRUE(bUntil([&] { return ulPosted(CORE_MSG_DEVICE_OFFLINE, reinterpret_cast<uintptr_t>(m_pcDevice)) == 1; },
                     5000));
  EXPECT_FALSE(m_pcDevice->bIsConnected());
  EXPECT_TRUE(bIdle());
}

TEST_F(LinkFaultsTest, FramesTheLinkAndDiscoveryWriteHaveFixedBytes) {
  vStart();
  auto strAt = [&](ULONG32 ulID) {
    std::string str;
    m_pcUnit->bWaitFor(
        [&] {
          for (const SUnitFrame& s : m_pcUnit->cFrames())
            if (s.ulMessageID == ulID) str = s.strBytes;
          return !str.empty();
        },
        milliseconds(3000));
    return strToHex(str);
  };
  ASSERT_TRUE(m_pcUnit->bWaitFor([&] { return !m_pcUnit->strLastDiscoveryRequest().empty(); }, milliseconds(3000)));
  EXPECT_EQ(strToHex(m_pcUnit->strLastDiscoveryRequest()),
            strToHex(strHex("FF FF FF FF  00 00 00 00  68 00 00 00  04 00 00 00"  // channel -1, sub 0, id 104, 4 bytes
                            "00 00 00 00")));
  // The idle link's keepalive (about 100 ms after the connect here).
  EXPECT_EQ(strAt(KEEPALIVE_MESSAGE), strToHex(strHex("FF FF FF FF  00 00 00 00  2A 04 00 00  04 00 00 00"  // id 1066
                                                      "00 00 00 00")));
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vSetGlobalMute(1);
  }
  EXPECT_EQ(strAt(SET_GLOBAL_MUTE), strToHex(strHex("FF FF FF FF  00 00 00 00  7B 00 00 00  04 00 00 00"  // id 123
                                                    "01 00 00 00")));                                   // muted
  m_pcCore->vSendFlashIDMessage("127.0.0.2");
  EXPECT_EQ(strAt(FLASH_ID), strToHex(strHex("FF FF FF FF  00 00 00 00  70 00 00 00  04 00 00 00"  // id 112
                                             "00 00 00 00")));
}

TEST_F(LinkFaultsTest, TwoConnectsInFlightBringOneLinkUp) {
  vStart();
  // Hold the communications thread so that both connects are still in
  // flight when the second going-online runs.
  std::promise<void> cBlocked, cRelease;
  std::shared_future<void> cReleased = cRelease.get_future().share();
  boost::asio::post(m_pcCore->cGetIOService(), [&cBlocked, cReleased] {
    cBlocked.set_value();
    cReleased.wait();
  });
  cBlocked.get_future().wait();
  m_pcDevice->vGoOffline();
  m_pcDevice->vGoOnline(&m_pcCore->cGetIOService(), 0);
  m_pcDevice->vGoOnline(&m_pcCore->cGetIOService(), 0);
  cRelease.set_value();
  ASSERT_TRUE(bUntil([&] {
    return m_pcDevice->bIsConnected() && ulPosted(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(m_pcDevice)) >= 2;
  }));
  std::this_thread::sleep_for(milliseconds(100));  // a second link start would have posted by now
  m_cPlatform.ulDrain();
  EXPECT_EQ(ulPosted(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(m_pcDevice)), 2u);  // vStart's and this one
  m_pcUnit->vClearFrames();
  vEdit(77);
  // One link: the edit goes out on it once, or again only as a resend after a late reply.
  EXPECT_TRUE(bUntil([&] { return cCounts(GAIN_ID).second >= 1 && bIdle(); }, 3000));
  vExpectSpacedAsResends(GAIN_ID);
}

TEST_F(LinkFaultsTest, AddressThatCannotBeParsedLeavesTheDeviceUnconnected) {
  CTraceCapture cTrace;
  m_pcDevice = pcAddDevice(FAKE_TYPE_A, "unit-seven", 1);
  m_pcCore->vSetOnline(true);
  std::this_thread::sleep_for(milliseconds(400));  // more than the connect time-out
  m_cPlatform.ulDrain();
  EXPECT_FALSE(m_pcDevice->bIsConnected());
  EXPECT_EQ(ulPosted(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(m_pcDevice)), 0u);
  EXPECT_TRUE(cTrace.bContains("vConnect - invalid address unit-seven"));
}

TEST_F(LinkFaultsTest, GoingOnlineWhenConnectedChangesNothing) {
  vStart();
  const ULONG32 ulSyncs = m_pcDevice->ulGetSynchroniseCount();
  const size_t ulOnline = ulPosted(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(m_pcDevice));
  m_pcDevice->vGoOnline(&m_pcCore->cGetIOService(), 1);
  EXPECT_EQ(m_pcDevice->ulGetSynchroniseCount(), ulSyncs);
  EXPECT_EQ(ulPosted(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(m_pcDevice)), ulOnline);
  EXPECT_TRUE(m_pcDevice->bIsConnected());
}

TEST_F(LinkFaultsTest, GoingOfflineDropsTheQueueAndPostsOffline) {
  vStart();
  m_pcUnit->vSetSilent(true);  // keep the edits queued
  for (int i = 0; i < 5; ++i) vEdit(i + 1, static_cast<ULONG32>(i + 1));
  m_pcCore->vSetOnline(false);
  EXPECT_FALSE(m_pcDevice->bIsConnected());
  EXPECT_TRUE(bIdle());
  m_cPlatform.ulDrain();
  EXPECT_EQ(ulPosted(CORE_MSG_DEVICE_OFFLINE, reinterpret_cast<uintptr_t>(m_pcDevice)), 1u);
}

}  // namespace
}  // namespace vantor_test
