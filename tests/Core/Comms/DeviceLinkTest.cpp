// The device link without sockets: the send queue and the datagram parser.
#include <gtest/gtest.h>

#include <mutex>

#include "CommsFixture.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

class DeviceLinkTest : public CCommsFixture {
 protected:
  void SetUp() override {
    CCommsFixture::SetUp();
    m_pcDevice = std::make_unique<CLinkProbe>(m_pcCore.get(), FAKE_TYPE_A, 5, "D", cMAC(1));  // 12 channels
  }
  void TearDown() override {
    m_pcDevice.reset();
    CCommsFixture::TearDown();
  }
  // The ids of the queue, head first.
  std::vector<ULONG32> cQueueIDs() {
    std::vector<ULONG32> c;
    for (size_t i = 0; i < m_pcDevice->ulGetQueueLength(); ++i) c.push_back(m_pcDevice->pcGetQueuedMessage(i)->ulGetMessageID());
    return c;
  }
  void vParse(const std::string& str) {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vParseDatagram(reinterpret_cast<const UCHAR*>(str.data()), str.size());
  }
  std::unique_ptr<CLinkProbe> m_pcDevice;
};

TEST_F(DeviceLinkTest, NewMessagesGoBehindTheHeadAndRepeatsAreReplaced) {
  CTraceCapture cTrace;
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  m_pcDevice->vAddCommsMessage(pcMessage(0, 0, 0xA, 1));
  m_pcDevice->vAddCommsMessage(pcMessage(0, 0, 0xB, 1));
  m_pcDevice->vAddCommsMessage(pcMessage(0, 0, 0xC, 1));
  m_pcDevice->vAddCommsMessage(pcMessage(0, 0, 0xD, 1));
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{0xA, 0xD, 0xC, 0xB}));
  // A repeat of C (another value): the queued C goes, the new one sits behind A.
  m_pcDevice->vAddCommsMessage(pcMessage(0, 0, 0xC, 2));
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{0xA, 0xC, 0xD, 0xB}));
  EXPECT_EQ(ulXPGetULONG32(m_pcDevice->pcGetQueuedMessage(1)->pchGetPayload()), 2u);
  EXPECT_TRUE(cTrace.bContains("vAddCommsMessage - repeat message deleted"));
  // A repeat of the head replaces it too, and the queue closes up.
  m_pcDevice->vAddCommsMessage(pcMessage(0, 0, 0xA, 3));
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{0xC, 0xA, 0xD, 0xB}));
}

TEST_F(DeviceLinkTest, KeptMessageSurvivesAnIdenticalOne) {
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  CCommsMessage* pcKept = pcMessage(1, 2, 0x10, 1);
  pcKept->vSetKeep(true);
  m_pcDevice->vAddCommsMessage(pcKept);
  m_pcDevice->vAddCommsMessage(pcMessage(1, 2, 0x10, 1));
  ASSERT_EQ(m_pcDevice->ulGetQueueLength(), 2u);
  EXPECT_EQ(m_pcDevice->pcGetQueuedMessage(0), pcKept);
  // A different sub-index or payload length is no repeat either.
  m_pcDevice->vAddCommsMessage(pcMessage(1, 3, 0x10, 1));
  EXPECT_EQ(m_pcDevice->ulGetQueueLength(), 3u);
}

TEST_F(DeviceLinkTest, WritesKeptToOneTargetStayInTheOrderMade) {
  // Each behind the head alone, a second kept write to C would overtake the
  // first and leave the unit with the older value.
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  m_pcDevice->vAddCommsMessage(pcMessage(0, 0, 0xA, 1));
  for (ULONG32 ul : {1u, 2u}) {
    CCommsMessage* pc = pcMessage(0, 0, 0xC, ul);
    pc->vSetKeep(true);
    m_pcDevice->vAddCommsMessage(pc);
  }
  m_pcDevice->vAddCommsMessage(pcMessage(0, 0, 0xC, 3));  // not kept, still after the kept ones
  m_pcDevice->vAddCommsMessage(pcMessage(0, 0, 0xD, 1));  // another target: behind the head
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{0xA, 0xD, 0xC, 0xC, 0xC}));
  for (size_t i = 2; i < 5; ++i)
    EXPECT_EQ(ulXPGetULONG32(m_pcDevice->pcGetQueuedMessage(i)->pchGetPayload()), i - 1);
}

TEST_F(DeviceLinkTest, ReplyMatchingAndAcknowledgements) {
  struct SCase {
    const char* pchName;
    std::string strDatagram;
    bool bFreesInFlight;
    bool bSignOfLife;
  };
  const SCase asCases[] = {
      {"reply repeating channel, sub-index and id", strFrame(2, 3, 0x10, strWord(77)), true, true},
      {"same channel and id, other sub-index", strFrame(2, 4, 0x10, strWord(77)), false, true},
      {"acknowledgement of the message", strFrame(2, 3, 0x10, strWord(COMMS_ACK)), true, true},
      {"acknowledgement of another message", strFrame(1, 0, 0x99, strWord(COMMS_ACK)), false, true},
      {"device-level acknowledgement id", strFrame(-1, 0, COMMS_ACK, ""), false, true},
      {"meter frame", strFrame(-1, 0, METER_DATA, std::string(8, '\0')), false, false},
      {"channel frame the family does not count", strFrame(2, 3, 0x11, "xy"), false, false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CCommsMessage* pcInFlight = pcMessage(2, 3, 0x10, 5);
    const auto tOld = CCommsClock::now() - std::chrono::seconds(10);
    {
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      m_pcDevice->vSetInFlight(pcInFlight);
      m_pcDevice->vSetLastACK(tOld);
      m_pcDevice->vSetRetryCount(3);
      m_pcDevice->vAddCommsMessage(pcMessage(5, 0, 0x20, 1));
    }
    vParse(s.strDatagram);
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    EXPECT_EQ(m_pcDevice->pcGetCurrentMessage() == nullptr, s.bFreesInFlight);
    EXPECT_EQ(m_pcDevice->ulGetQueueLength(), 1u);  // nothing queued is freed
    EXPECT_EQ(m_pcDevice->tGetLastACK() != tOld, s.bSignOfLife);
    EXPECT_EQ(m_pcDevice->ulGetRetryCount(), s.bSignOfLife ? 0u : 3u);
    m_pcDevice->vClearMessageQueue();
    m_pcDevice->vSetInFlight(nullptr);
  }
}

TEST_F(DeviceLinkTest, MalformedDatagramsLoseOnlyTheirRest) {
  struct SCase {
    const char* pchName;
    std::string strDatagram;
    std::vector<ULONG32> cHandled;  // device-level ids reaching slot 7
  };
  const std::string strA = strFrame(-1, 0, 0x70, strWord(1));
  const std::string strB = strFrame(-1, 0, 0x71, strWord(2));
  std::string strLong = strFrame(-1, 0, 0x72, strWord(3));
  strLong[12] = 8;  // claims 8 payload bytes, holds 4
  std::string strOversized = strFrame(-1, 0, 0x73, "");
  vXPPutULONG32(reinterpret_cast<UCHAR*>(&strOversized[12]), COMMS_MAX_PAYLOAD + 1);
  const SCase asCases[] = {
      {"two whole frames", strA + strB, {0x70, 0x71}},
      {"second frame cut", strA + strLong, {0x70}},
      {"second frame shorter than a header", strA + strB.substr(0, 15), {0x70}},
      {"channel 12 of 12 rejects the rest", strA + strFrame(12, 0, 1, strWord(1)) + strB, {0x70}},
      {"negative channel other than -1", strFrame(-2, 0, 1, strWord(1)) + strA, {}},
      {"oversized payload claim", strOversized + strA, {}},
      {"empty payload frame", strFrame(-1, 0, 0x74, "") + strA, {0x74, 0x70}},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    auto pcDevice = std::make_unique<CLinkProbe>(m_pcCore.get(), FAKE_TYPE_A, 5, "D", cMAC(1));
    {
      std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
      pcDevice->vParseDatagram(reinterpret_cast<const UCHAR*>(s.strDatagram.data()), s.strDatagram.size());
    }
    EXPECT_EQ(pcDevice->cGetDeviceMessages(), s.cHandled);
  }
}

TEST_F(DeviceLinkTest, ChannelFramesWithinTheDeviceReachTheFamily) {
  // Channel 11 is the last of 12; a device without channels rejects every channel frame.
  vParse(strFrame(11, 0, 0x0001, strWord(300)));
  EXPECT_EQ(m_cPlatform.ulQueued(), 1u);  // the family posted the reported value
  m_cPlatform.ulDrain();
  CLinkProbe cWall(m_pcCore.get(), FAKE_TYPE_WALL, 6, "W", cMAC(2));
  {
    std::lock_guard<std::mutex> cLock(cWall.m_cMutex);
    const std::string str = strFrame(0, 0, 0x0001, strWord(300)) + strFrame(-1, 0, 0x70, "");
    cWall.vParseDatagram(reinterpret_cast<const UCHAR*>(str.data()), str.size());
  }
  EXPECT_EQ(m_cPlatform.ulQueued(), 0u);
  EXPECT_TRUE(cWall.cGetDeviceMessages().empty());
}

TEST_F(DeviceLinkTest, ParserReadsNoMoreThanItsBuffer) {
  // A datagram longer than the 4096-byte buffer is cut there, never overrun.
  std::string str = strFrame(-1, 0, 0x70, std::string(4000, 'x'));
  str += strFrame(-1, 0, 0x71, std::string(200, 'y'));
  vParse(str);
  EXPECT_EQ(m_pcDevice->cGetDeviceMessages(), (std::vector<ULONG32>{0x70}));
}

}  // namespace
}  // namespace vantor_test
