// Discovery: the system object's sockets and timer, and what it makes of
// discovery replies and wall-panel item events.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "CommsFixture.h"
#include "Core/DeviceFactory.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

using std::chrono::milliseconds;

// A discovery reply frame: type code at payload bytes 0-3, MAC at 60-65.
std::string strDeviceInfo(ULONG32 ulType, UCHAR ucMACLast, ULONG32 ulLength = 66) {
  std::string strPayload(ulLength, '\0');
  if (ulLength >= 4) strPayload.replace(0, 4, strWord(ulType));
  if (ulLength >= 66) {
    const char ac[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, static_cast<char>(ucMACLast)};
    strPayload.replace(60, 6, ac, 6);
  }
  return strFrame(-1, 0, GET_DEVICE_INFO, strPayload);
}

class DiscoveryTest : public CCommsFixture {
 protected:
  // Online with the loopback interface but no unit listening.
  void vGoOnline(ULONG32 ulSyncMode) {
    m_cPlatform.m_sGoOnlineAnswer.ulSyncMode = ulSyncMode;
    m_pcCore->vSetOnline(true);
    m_cPlatform.ulDrain();
    ASSERT_TRUE(m_pcCore->bIsOnline());
  }
  // Hands a datagram to the discovery side as the communications thread
  // would, then lets the main thread handle what it posted.
  void vReceive(const std::string& str, const std::string& strSender) {
    vHandOver(str, strSender);
    m_cPlatform.ulDrain();
  }
  // The communications thread's step alone: what it posts stays queued.
  void vHandOver(const std::string& str, const std::string& strSender) {
    std::lock_guard<std::mutex> cLock(m_pcCore->m_cCommsMutex);
    m_pcCore->vHandleDiscoveryDatagram(reinterpret_cast<const UCHAR*>(str.data()), str.size(),
                                       boost::asio::ip::make_address(strSender));
  }
};

TEST_F(DiscoveryTest, OneSocketPerInterfaceUpToTwo) {
  struct SCase {
    size_t ulInterfaces;
    ULONG32 ulSockets;
  } const asCases[] = {{3, 2}, {1, 1}, {0, 0}};
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.ulInterfaces);
    auto pcUnit1 = pcUnit("127.0.0.2", FAKE_TYPE_A, 1);
    CCommsSettings cSettings = cLoopbackSettings({"127.0.0.2"});
    cSettings.cInterfaces.assign(s.ulInterfaces, cSettings.cInterfaces.front());
    m_pcCore->vSetCommsSettings(cSettings);
    // Read between cycles: a cycle sends on every socket under the comms mutex.
    auto ulSent = [&] {
      std::lock_guard<std::mutex> cLock(m_pcCore->m_cCommsMutex);
      return m_pcCore->m_ulDiscoverySends.load();
    };
    m_pcCore->vSetOnline(true);
    EXPECT_EQ(m_pcCore->ulGetNumCommsSockets(), s.ulSockets);
    // One request per socket at once, and again each cycle (100 ms here).
    EXPECT_EQ(ulSent(), s.ulSockets);
    EXPECT_TRUE(pcUnit1->bWaitFor([&] { return pcUnit1->ulDiscoveryRequests() >= s.ulSockets; }, milliseconds(10000)));
    // The next cycle comes after the first 500 ms period, however late its
    // thread runs; without a socket, nothing is sent in that time either.
    if (s.ulSockets) {
      const auto tGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (ulSent() < 2 * s.ulSockets && std::chrono::steady_clock::now() < tGiveUp)
        std::this_thread::sleep_for(milliseconds(10));
    } else {
      std::this_thread::sleep_for(milliseconds(700));
    }
    const ULONG32 ulSends = ulSent();
    EXPECT_EQ(ulSends % (s.ulSockets ? s.ulSockets : 1), 0u);
    if (s.ulSockets)
      EXPECT_GE(ulSends, 2 * s.ulSockets);
    else
      EXPECT_EQ(ulSends, 0u);
    m_pcCore->vSetOnline(false);
    EXPECT_EQ(m_pcCore->ulGetNumCommsSockets(), 0u);
    TearDown();
    SetUp();
  }
}

TEST_F(DiscoveryTest, FetchModeAddsAnUnknownUnitWithAnUndoRecord) {
  auto pcUnit1 = pcUnit("127.0.0.2", FAKE_TYPE_A, 7);
  m_pcCore->vSetCommsSettings(cLoopbackSettings({"127.0.0.2"}));
  vGoOnline(0);
  ASSERT_TRUE(bUntil([&] { return m_pcCore->ulGetNumDevices() == 1; }));
  CFakeDevice* pcDevice = static_cast<CFakeDevice*>(m_pcCore->pcGetDevice(0));
  EXPECT_TRUE(pcDevice->cGetMACAddress() == cMAC(7));
  EXPECT_EQ(pcDevice->strGetIPAddress(), "127.0.0.2");
  EXPECT_EQ(pcDevice->strGetName(), "Device 1");
  EXPECT_EQ(m_pcCore->ulGetUndoCount(), 1u);
  // It connects and fetches its settings; its slot 7 saw the reply first.
  ASSERT_TRUE(bUntil([&] { return pcDevice->bIsConnected(); }));
  EXPECT_EQ(pcDevice->ulGetSynchroniseMode(), 0u);
  ASSERT_FALSE(pcDevice->cGetDeviceMessages().empty());
  EXPECT_EQ(pcDevice->cGetDeviceMessages().front(), static_cast<ULONG32>(GET_DEVICE_INFO));
  // Later answers of the same unit add nothing.
  std::this_thread::sleep_for(milliseconds(300));
  m_cPlatform.ulDrain();
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
}

// More units answer than posts may wait for the main thread, which is busy
// until every reply has reached the communications thread. The replies go
// over together, so one request brings every unit online; when even the
// batch overflows, the next request goes out at the repeat period rather
// than after the long first one. A connected unit's reply is dropped before
// anything is posted.
TEST_F(DiscoveryTest, MoreUnitsThanThePostCapComeOnline) {
  constexpr ULONG32 UNITS = 12;
  struct SCase {
    const char* pchName;
    ULONG32 ulMaxReplies;
    size_t ulFirstBatch;
    bool bAskedAgain;
  } const asCases[] = {{"one batch holds them", 4096, UNITS, false}, {"the batch overflows", 4, 4, true}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    std::vector<std::unique_ptr<CSimulatedUnit>> cUnits;
    std::vector<std::string> cAddresses;
    for (ULONG32 i = 0; i < UNITS; ++i) {
      cAddresses.push_back("127.0.0." + std::to_string(30 + i));
      cUnits.push_back(pcUnit(cAddresses.back(), FAKE_TYPE_A, static_cast<UCHAR>(30 + i)));
    }
    CCommsSettings cSettings = cLoopbackSettings(cAddresses);
    cSettings.ulMaxPendingPosts = 4;
    cSettings.ulMaxPendingDiscoveryReplies = c.ulMaxReplies;
    cSettings.ulDiscoveryFirstMs = 600000;  // a minute at the test's scale
    m_pcCore->vSetCommsSettings(cSettings);
    m_pcCore->vSetOnline(true);
    const auto ulWaiting = [&] {
      std::lock_guard<std::mutex> cLock(m_pcCore->m_cDiscoveryBatchMutex);
      return m_pcCore->m_cDiscoveryBatch.size();
    };
    const auto tGiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ulWaiting() < c.ulFirstBatch && std::chrono::steady_clock::now() < tGiveUp)
      std::this_thread::sleep_for(milliseconds(2));
    EXPECT_EQ(ulWaiting(), c.ulFirstBatch);
    EXPECT_LE(*m_pcCore->m_pcPendingCommsPosts, 1u);
    // With the first period a minute long, only a dropped reply sends a
    // second round; wait for it before the main thread runs, since on a
    // slow machine the other replies may not have come yet.
    if (c.bAskedAgain) {
      while (m_pcCore->m_ulDiscoverySends < 2 * UNITS && std::chrono::steady_clock::now() < tGiveUp)
        std::this_thread::sleep_for(milliseconds(2));
      EXPECT_GE(m_pcCore->m_ulDiscoverySends, 2 * UNITS);
      EXPECT_EQ(ulWaiting(), c.ulFirstBatch);
    }

    const auto bAllConnected = [&] {
      if (m_pcCore->ulGetNumDevices() != UNITS) return false;
      for (ULONG32 i = 0; i < UNITS; ++i)
        if (!m_pcCore->pcGetDevice(i)->bIsConnected()) return false;
      return true;
    };
    EXPECT_TRUE(bUntil(bAllConnected));
    for (const auto& pc : cUnits) {
      if (c.bAskedAgain)  // a connected unit may not have counted the second round yet
        EXPECT_TRUE(pc->bWaitFor([&] { return pc->ulDiscoveryRequests() >= 2u; }, milliseconds(5000)))
            << pc->strAddress();
      else
        EXPECT_EQ(pc->ulDiscoveryRequests(), 1u) << pc->strAddress();
    }

    m_cPlatform.ulDrain();
    const size_t ulBefore = ulWaiting();
    const ULONG32 ulPostsBefore = *m_pcCore->m_pcPendingCommsPosts;
    vHandOver(strDeviceInfo(FAKE_TYPE_A, 30), "127.0.0.30");
    EXPECT_EQ(ulWaiting(), ulBefore);
    EXPECT_EQ(*m_pcCore->m_pcPendingCommsPosts, ulPostsBefore);
    TearDown();
    SetUp();
  }
}

TEST_F(DiscoveryTest, KnownUnitAtANewAddress) {
  vGoOnline(0);
  CFakeDevice* pcDevice = pcAddDevice(FAKE_TYPE_A, "127.0.0.3", 4);
  // A UDP link counts as connected without an answer; take it offline to
  // have a known unit that is not connected.
  pcDevice->vGoOffline();
  m_cPlatform.ulDrain();
  ASSERT_FALSE(pcDevice->bIsConnected());
  vReceive(strDeviceInfo(FAKE_TYPE_A, 4), "127.0.0.4");
  EXPECT_EQ(pcDevice->strGetIPAddress(), "127.0.0.4");
  EXPECT_TRUE(bUntil([&] { return pcDevice->bIsConnected(); }));
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  // Connected now: another address does not move it.
  vReceive(strDeviceInfo(FAKE_TYPE_A, 4), "127.0.0.5");
  EXPECT_EQ(pcDevice->strGetIPAddress(), "127.0.0.4");
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  // The same MAC under another type code is another unit.
  vReceive(strDeviceInfo(FAKE_TYPE_B, 4), "127.0.0.6");
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 2u);
}

TEST_F(DiscoveryTest, AllZeroMACNeverMatchesAnUnboundDevice) {
  vGoOnline(0);
  pcAddDevice(FAKE_TYPE_A, "", 0)->vSetMACAddress(CXPMACAddress());
  vReceive(strDeviceInfo(FAKE_TYPE_A, 0) /* MAC 00 1B 2C 3D 4E 00 */, "127.0.0.2");
  std::string strZero = strDeviceInfo(FAKE_TYPE_A, 0);
  std::fill(strZero.begin() + 16 + 60, strZero.begin() + 16 + 66, '\0');
  vReceive(strZero, "127.0.0.3");
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 3u);
}

TEST_F(DiscoveryTest, SendModeWithUnboundDevicesWaitsForAMatchOnce) {
  pcAddDevice(FAKE_TYPE_A, "", 0)->vSetMACAddress(CXPMACAddress());
  pcAddDevice(FAKE_TYPE_A, "", 0)->vSetMACAddress(CXPMACAddress());
  vGoOnline(1);
  const ULONG32 ulNextID = m_pcCore->cGetFileProperties().m_ulNextDeviceID;
  vReceive(strDeviceInfo(FAKE_TYPE_A, 9), "127.0.0.2");
  vReceive(strDeviceInfo(FAKE_TYPE_A, 9), "127.0.0.2");
  EXPECT_EQ(m_pcCore->ulGetNumDiscoveredDevices(), 1u);
  // Each answer built a device, and took an id, before the second was dropped.
  EXPECT_EQ(m_pcCore->cGetFileProperties().m_ulNextDeviceID, ulNextID + 2);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 2u);
  // A unit of another type has no unbound device to match: it is added.
  vReceive(strDeviceInfo(FAKE_TYPE_B, 10), "127.0.0.3");
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 3u);

  // Going offline drops the waiting unit; online again, it waits again.
  m_pcCore->vSetOnline(false);
  m_cPlatform.ulDrain();
  EXPECT_EQ(m_pcCore->ulGetNumDiscoveredDevices(), 0u);
  vReceive(strDeviceInfo(FAKE_TYPE_A, 9), "127.0.0.2");  // offline: dropped
  EXPECT_EQ(m_pcCore->ulGetNumDiscoveredDevices(), 0u);
  vGoOnline(1);
  vReceive(strDeviceInfo(FAKE_TYPE_A, 9), "127.0.0.2");
  EXPECT_EQ(m_pcCore->ulGetNumDiscoveredDevices(), 1u);
  const LONG32 lLive = CFakeDevice::lLiveCount();
  m_pcCore->vSetOnline(false);
  m_cPlatform.ulDrain();
  EXPECT_EQ(CFakeDevice::lLiveCount(), lLive - 1);
}

TEST_F(DiscoveryTest, LockedUnitIsAddedAtOnceEvenInSendMode) {
  // A type whose units report themselves locked.
  constexpr ULONG32 LOCKED_TYPE = 905;
  CDeviceFactory::cInstance().vRegister(
      LOCKED_TYPE, 1, [](CCore* pcCore, ULONG32 ulType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& c) {
        CFakeDevice* pc = new CFakeDevice(pcCore, ulType, ulID, strName, c);
        pc->vSetLocked(true);
        return pc;
      });
  pcAddDevice(LOCKED_TYPE, "", 0)->vSetMACAddress(CXPMACAddress());
  pcAddDevice(LOCKED_TYPE, "", 0)->vSetMACAddress(CXPMACAddress());
  vGoOnline(1);
  vReceive(strDeviceInfo(LOCKED_TYPE, 9), "127.0.0.2");
  EXPECT_EQ(m_pcCore->ulGetNumDiscoveredDevices(), 0u);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 3u);
  m_pcCore->vSetOnline(false);
  m_cPlatform.ulDrain();
  m_pcCore.reset();  // frees the devices while their maker is still known
  CDeviceFactory::cInstance().vUnregister(LOCKED_TYPE);
}

TEST_F(DiscoveryTest, MalformedOrForeignDatagramsAreIgnored) {
  CCommsSettings cSettings = cLoopbackSettings({});
  cSettings.cInterfaces.front().strNetmask = "255.255.255.0";  // 127.0.0.0/24 only
  m_pcCore->vSetCommsSettings(cSettings);
  vGoOnline(0);
  std::string strLongClaim = strDeviceInfo(FAKE_TYPE_A, 1);
  strLongClaim[12] = 67;  // claims one byte more than it holds
  struct SCase {
    const char* pchName;
    std::string strDatagram;
    const char* pchSender;
  } const asCases[] = {
      {"shorter than a header", strDeviceInfo(FAKE_TYPE_A, 1).substr(0, 15), "127.0.0.2"},
      {"payload claim past the datagram", strLongClaim, "127.0.0.2"},
      {"reply too short for the MAC", strDeviceInfo(FAKE_TYPE_A, 1, 65), "127.0.0.2"},
      {"empty reply", strFrame(-1, 0, GET_DEVICE_INFO, ""), "127.0.0.2"},
      {"sender outside the subnets", strDeviceInfo(FAKE_TYPE_A, 1), "127.0.1.2"},
      {"unknown type code", strDeviceInfo(300, 1), "127.0.0.2"},
      {"other message id", strFrame(-1, 0, FLASH_ID, strWord(0)), "127.0.0.2"},
  };
  const LONG32 lLive = CFakeDevice::lLiveCount();
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    // Refused on the communications thread: nothing reaches the main thread.
    vHandOver(s.strDatagram, s.pchSender);
    EXPECT_EQ(*m_pcCore->m_pcPendingCommsPosts, 0u);
    vReceive(s.strDatagram, s.pchSender);
    EXPECT_EQ(m_pcCore->ulGetNumDevices(), 0u);
    EXPECT_EQ(CFakeDevice::lLiveCount(), lLive);
  }
  // Only the first frame of a datagram counts.
  vReceive(strDeviceInfo(FAKE_TYPE_A, 1) + strDeviceInfo(FAKE_TYPE_B, 2), "127.0.0.2");
  ASSERT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  EXPECT_EQ(m_pcCore->pcGetDevice(0)->ulGetDeviceType(), static_cast<ULONG32>(FAKE_TYPE_A));
}

TEST_F(DiscoveryTest, WallPanelGainAndMuteBlocksAreOnlyLogged) {
  vGoOnline(0);
  CTraceCapture cTrace;
  vReceive(strFrame(-1, 0, CONTROL_PANEL_GET_GAINS, ""), "127.0.0.2");
  vReceive(strFrame(-1, 0, CONTROL_PANEL_GET_GAINS, "abcd"), "127.0.0.2");
  vReceive(strFrame(-1, 0, CONTROL_PANEL_GET_MUTES, ""), "127.0.0.2");
  vReceive(strFrame(-1, 0, CONTROL_PANEL_GET_MUTES, "abcd"), "127.0.0.2");
  const std::string strText = cTrace.strText();
  EXPECT_NE(strText.find("CONTROL_PANEL_GET_GAINS Get"), std::string::npos);
  EXPECT_NE(strText.find("CONTROL_PANEL_GET_GAINS Set"), std::string::npos);
  EXPECT_NE(strText.find("CONTROL_PANEL_GET_MUTES Get"), std::string::npos);
  EXPECT_NE(strText.find("CONTROL_PANEL_GET_MUTES Set"), std::string::npos);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 0u);
}

// Records what slot 7 is given for an item event, reading the whole length it is told.
class CItemProbe : public CFakeDevice {
 public:
  using CFakeDevice::CFakeDevice;
  void vHandleDeviceMessage(ULONG32 ulID, ULONG32 ulLength, const UCHAR* puc) override {
    if (ulID == CAIMO_ITEM_EVENT) {
      m_ulLength = ulLength;
      m_strSeen.assign(reinterpret_cast<const char*>(puc), ulLength + 64);  // a family reading past the frame
    }
    CFakeDevice::vHandleDeviceMessage(ulID, ulLength, puc);
  }
  ULONG32 m_ulLength = 0;
  std::string m_strSeen;
};

TEST_F(DiscoveryTest, ItemEventsReachEveryDeviceOnlyFromAWallPanel) {
  vGoOnline(0);
  CDevice* pcWall = pcAddDevice(FAKE_TYPE_WALL, "127.0.0.20", 1);
  auto* pcProbe = new CItemProbe(m_pcCore.get(), FAKE_TYPE_A, 0, "Probe", cMAC(2));
  m_pcCore->vAddDevice(pcProbe, 0, false);
  m_cPlatform.ulDrain();
  const std::string strEvent = strFrame(-1, 2, CAIMO_ITEM_EVENT, std::string("\x01\x02\x03\x04\x05\x06", 6));

  vReceive(strEvent, "127.0.0.21");  // not the wall panel's address
  EXPECT_EQ(pcProbe->m_ulLength, 0u);

  vReceive(strEvent, "127.0.0.20");
  EXPECT_EQ(pcProbe->m_ulLength, 6u);  // the frame's payload length
  ASSERT_GE(pcProbe->m_strSeen.size(), 2u);
  EXPECT_EQ(pcProbe->m_strSeen.substr(0, 2), std::string("\x05\x06", 2));  // from the fifth byte on
  EXPECT_EQ(pcProbe->m_strSeen[2], '\0');  // zeros behind the data
  const auto cWallMessages = static_cast<CFakeDevice*>(pcWall)->cGetDeviceMessages();
  EXPECT_NE(std::find(cWallMessages.begin(), cWallMessages.end(), static_cast<ULONG32>(CAIMO_ITEM_EVENT)),
            cWallMessages.end());
  // A two-byte event is still handed on, with a copy long enough to read.
  vReceive(strFrame(-1, 2, CAIMO_ITEM_EVENT, "\x07\x08"), "127.0.0.20");
  EXPECT_EQ(pcProbe->m_ulLength, 2u);
}

// A peer floods the discovery socket while the main thread is blocked: what
// waits for the main thread stays within the bound, the overflow is traced
// once, and once the main thread runs again new datagrams are taken again.
TEST_F(DiscoveryTest, AFloodWhileTheMainThreadIsBlockedStaysBounded) {
  CCommsSettings cSettings = cLoopbackSettings({});
  cSettings.ulMaxPendingPosts = 16;
  m_pcCore->vSetCommsSettings(cSettings);
  vGoOnline(0);
  pcAddDevice(FAKE_TYPE_WALL, "127.0.0.20", 1);
  m_cPlatform.ulDrain();
  ASSERT_EQ(m_cPlatform.ulQueued(), 0u);

  boost::asio::io_context cIO;
  boost::asio::ip::udp::socket cFlooder(cIO, boost::asio::ip::udp::endpoint(boost::asio::ip::make_address("127.0.0.20"), 0));
  const boost::asio::ip::udp::endpoint cCore(boost::asio::ip::make_address("127.0.0.1"), m_usLocalPort);
  const std::string strReply = strDeviceInfo(FAKE_TYPE_A, 7, 1000);
  const std::string strEvent = strFrame(-1, 2, CAIMO_ITEM_EVENT, std::string(1000, 'e'));
  const auto vFlood = [&] {
    for (int i = 0; i < 1000; ++i) {
      cFlooder.send_to(boost::asio::buffer(i % 2 ? strReply : strEvent), cCore);
      if (i % 50 == 0) std::this_thread::sleep_for(milliseconds(1));  // let the socket drain
    }
  };
  const std::string strDropping = "dropping new ones";
  const auto ulTraced = [&](const CTraceCapture& c) {
    size_t n = 0;
    const std::string str = c.strText();
    for (size_t i = str.find(strDropping); i != std::string::npos; i = str.find(strDropping, i + 1)) ++n;
    return n;
  };
  // Waits until the communications thread has had the flood: it has filled
  // the bound (however late it runs), and nothing more is posted.
  const auto vSettle = [&] {
    for (int i = 0; i < 1000 && *m_pcCore->m_pcPendingCommsPosts < 16u; ++i)
      std::this_thread::sleep_for(milliseconds(10));
    size_t ulLast = ~size_t(0);
    for (int i = 0; i < 100 && ulLast != m_cPlatform.ulQueued(); ++i) {
      ulLast = m_cPlatform.ulQueued();
      std::this_thread::sleep_for(milliseconds(50));
    }
  };
  {
    CTraceCapture cTrace;
    vFlood();
    vSettle();
    EXPECT_EQ(*m_pcCore->m_pcPendingCommsPosts, 16u);
    EXPECT_LE(m_cPlatform.ulQueued(), 16u + 4u);  // and what the links posted meanwhile
    EXPECT_EQ(ulTraced(cTrace), 1u);
  }
  // Once the main thread runs, each task gives its place back (datagrams of
  // the flood still in the socket on a slow machine are taken as it drains).
  EXPECT_TRUE(bUntil([&] { return *m_pcCore->m_pcPendingCommsPosts == 0u; }));
  ASSERT_EQ(m_pcCore->ulGetNumDevices(), 2u);  // the wall panel and the flooding unit, once
  {
    CTraceCapture cTrace;
    vFlood();
    vSettle();
    EXPECT_EQ(*m_pcCore->m_pcPendingCommsPosts, 16u);
    EXPECT_EQ(ulTraced(cTrace), 1u);
  }
  // Tasks that find the system offline still give their place back.
  m_pcCore->vSetOnline(false);
  m_cPlatform.ulDrain();
  EXPECT_EQ(*m_pcCore->m_pcPendingCommsPosts, 0u);
}

// Item events from anyone but a wall panel are refused before anything is
// posted (offline, so no link holds the wall panel's mutex).
TEST_F(DiscoveryTest, ItemEventsFromOthersAreNotPosted) {
  pcAddDevice(FAKE_TYPE_A, "127.0.0.21", 2);
  const std::string strEvent = strFrame(-1, 2, CAIMO_ITEM_EVENT, std::string("\x01\x02\x03\x04\x05\x06", 6));
  vHandOver(strEvent, "127.0.0.21");  // a device, but no wall panel
  EXPECT_EQ(*m_pcCore->m_pcPendingCommsPosts, 0u);
  pcAddDevice(FAKE_TYPE_WALL, "127.0.0.20", 1);
  vHandOver(strEvent, "127.0.0.21");
  EXPECT_EQ(*m_pcCore->m_pcPendingCommsPosts, 0u);
  vHandOver(strEvent, "127.0.0.20");
  EXPECT_EQ(*m_pcCore->m_pcPendingCommsPosts, 1u);
}

TEST_F(DiscoveryTest, IdentifyRequestGoesToTheUnitPort) {
  auto pcUnit1 = pcUnit("127.0.0.2", FAKE_TYPE_A, 1);
  m_pcCore->vSetCommsSettings(cLoopbackSettings({"127.0.0.2"}));
  vGoOnline(0);
  m_pcCore->vSendFlashIDMessage("127.0.0.2");
  EXPECT_TRUE(pcUnit1->bWaitFor([&] { return pcUnit1->ulCount(FLASH_ID) == 1; }, milliseconds(10000)));
  EXPECT_DEATH(m_pcCore->vSendFlashIDMessage(""), "ip_addr.size\\(\\) != 0");
}

TEST_F(DiscoveryTest, NoInterfaceMeansNoSocketButTheTimerRuns) {
  CCommsSettings cSettings = cLoopbackSettings({"127.0.0.2"});
  cSettings.cInterfaces.clear();
  m_pcCore->vSetCommsSettings(cSettings);
  CTraceCapture cTrace;
  vGoOnline(0);
  EXPECT_EQ(m_pcCore->ulGetNumCommsSockets(), 0u);
  std::this_thread::sleep_for(milliseconds(700));
  EXPECT_EQ(m_pcCore->m_ulDiscoverySends.load(), 0u);
  m_pcCore->vSetOnline(false);
  EXPECT_TRUE(cTrace.bContains("vKillCommsThread()"));
}

}  // namespace
}  // namespace vantor_test
