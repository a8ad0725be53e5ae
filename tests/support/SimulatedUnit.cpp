/*
 * Runs a device on loopback UDP sockets with a thread of its own, and spoils its replies on
 * request. A datagram is split into frames; each is logged, then answered by a frame handler or a
 * canned reply, and replies pass through vSendReply, where the faults are applied, to vSendNow.
 * Sockets, timers and the epoch belong to the io thread once it runs, so calls from tests reach
 * them through asio::post. The log, the peer and the fault settings are shared with the test's
 * thread under m_cMutex, which is released before a handler runs or a datagram is sent.
 */
#include "support/SimulatedUnit.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <cstring>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <time.h>

#include "Core/CommsMessage.h"

namespace asio = boost::asio;
using boost::asio::ip::udp;

namespace vantor_test {

// Confines the communications to loopback: the units' own addresses stand in for broadcast
// discovery targets, and the given interface list, with lo alone, is used.
CCommsSettings cLoopbackCommsSettings(const std::vector<std::string>& cUnits, unsigned short usDiscoveryPort,
                                      unsigned short usLocalPort, unsigned short usUnitPort,
                                      ULONG32 ulTimeScalePercent) {
  CCommsSettings s;
  s.cDiscoveryAddresses = cUnits;
  s.usDiscoveryPort = usDiscoveryPort;
  s.strLocalBindAddress = "127.0.0.1";
  s.usLocalBindPort = usLocalPort;
  s.usDevicePort = usUnitPort;
  s.bUseInterfaceList = true;
  SLocalInterface sLo;
  sLo.strName = "lo";
  sLo.strAddress = "127.0.0.1";
  sLo.strNetmask = "255.0.0.0";
  s.cInterfaces = {sLo};
  s.ulTimeScalePercent = ulTimeScalePercent;
  return s;
}

// Port 0 lets the system choose. The socket closes on return, so the port was free a moment ago
// but is not reserved, and another socket could still take it.
unsigned short usFreeUdpPort() {
  asio::io_context cIO;
  udp::socket cSocket(cIO, udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return cSocket.local_endpoint().port();
}

std::string strWord(ULONG32 ul) {
  UCHAR auc[4];
  vXPPutULONG32(auc, ul);
  return std::string(reinterpret_cast<const char*>(auc), 4);
}

// The header is four words: channel, sub-index, message and payload length. Channel -1 travels as
// 0xFFFFFFFF, and a 4-byte payload makes a 20-byte frame.
std::string strFrame(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulMessageID, const std::string& strPayload) {
  return strWord(static_cast<ULONG32>(lChannel)) + strWord(static_cast<ULONG32>(lSubIndex)) + strWord(ulMessageID) +
         strWord(static_cast<ULONG32>(strPayload.size())) + strPayload;
}

CSimulatedUnit::CSimulatedUnit(const std::string& strAddress, unsigned short usUnitPort,
                               unsigned short usDiscoveryPort, ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC)
    : m_strAddress(strAddress),
      m_usUnitPort(usUnitPort),
      m_usDiscoveryPort(usDiscoveryPort),
      m_ulDeviceType(ulDeviceType),
      m_cMAC(cMAC) {
  m_cMAC.resize(6);
  // Opens before the thread starts, so nothing runs concurrently yet, and a failed bind throws to
  // the creator with no thread left to join.
  vOpen();
  // Keeps run() from returning while no socket is open, as happens during a reboot.
  m_pcWork = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(m_cIO.get_executor());
  m_cThread = std::thread([this] { m_cIO.run(); });
}

CSimulatedUnit::~CSimulatedUnit() {
  // The sockets are closed on the io thread, which is the one using them. Cancelling the reboot
  // timer spares the join from waiting out the down time.
  asio::post(m_cIO, [this] {
    vClose();
    if (m_pcRebootTimer) m_pcRebootTimer->cancel();
  });
  m_pcWork.reset();
  // The timers of delayed replies are not cancelled, so the join waits for them; their handlers
  // then find a newer epoch and send nothing.
  m_cThread.join();
}

void CSimulatedUnit::vOpen() {
  // No address reuse: a port another socket holds fails the bind instead of
  // being shared with it. A reboot binds the ports the first open got.
  const auto cAddress = asio::ip::make_address(m_strAddress);
  m_pcUnitSocket = std::make_unique<udp::socket>(m_cIO, udp::endpoint(cAddress, m_usUnitPort));
  // Stores the port actually bound. If 0 was asked for, this is the system's choice, and a reboot
  // comes back on it.
  m_usUnitPort = m_pcUnitSocket->local_endpoint().port();
  // The first stamp request turns on the kernel's receive stamps for this
  // socket (it has none to give yet).
  timespec sIgnored{};
  ::ioctl(m_pcUnitSocket->native_handle(), SIOCGSTAMPNS, &sIgnored);
  vStartUnitReceive();
  if (m_usDiscoveryPort != NO_DISCOVERY) {
    m_pcDiscoverySocket = std::make_unique<udp::socket>(m_cIO, udp::endpoint(cAddress, m_usDiscoveryPort));
    m_usDiscoveryPort = m_pcDiscoverySocket->local_endpoint().port();
    vStartDiscoveryReceive();
  }
}

void CSimulatedUnit::vClose() {
  // Handlers started before this point carry the old epoch and return at once, so an aborted
  // receive cannot start a second receive loop on a socket opened later.
  ++m_uEpoch;
  boost::system::error_code cIgnored;
  if (m_pcUnitSocket) m_pcUnitSocket->close(cIgnored);
  if (m_pcDiscoverySocket) m_pcDiscoverySocket->close(cIgnored);
  m_pcUnitSocket.reset();
  m_pcDiscoverySocket.reset();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // Replies held back for a fault are lost with the sockets, as in a real restart. The fault
  // counters and the frame log are kept.
  m_strHeldReply.clear();
  m_strHeldForResend.clear();
}

// When the datagram just read reached the socket, on the steady clock: the
// kernel's stamp, so a unit thread that runs late does not move it. Without a
// stamp, now.
std::chrono::steady_clock::time_point CSimulatedUnit::tArrived() {
  // Must run right after the read and before the next one, because the kernel gives the stamp of
  // the last datagram passed to the program. The stamp is wall-clock time, so its age is worked
  // out there and taken off the steady clock: a datagram stamped 3 ms ago gives now minus 3 ms.
  const auto tNow = std::chrono::steady_clock::now();
  timespec s{};
  if (::ioctl(m_pcUnitSocket->native_handle(), SIOCGSTAMPNS, &s) != 0) return tNow;
  const auto cStamp = std::chrono::seconds(s.tv_sec) + std::chrono::nanoseconds(s.tv_nsec);
  const auto cAge = std::chrono::system_clock::now().time_since_epoch() - cStamp;
  if (cAge < std::chrono::nanoseconds(0) || cAge > std::chrono::seconds(10)) return tNow;  // the wall clock moved
  return tNow - std::chrono::duration_cast<std::chrono::steady_clock::duration>(cAge);
}

void CSimulatedUnit::vStartUnitReceive() {
  // Buffer and sender are members used by one receive at a time, so the next receive starts after
  // the current datagram has been dealt with.
  const unsigned uEpoch = m_uEpoch;
  m_pcUnitSocket->async_receive_from(asio::buffer(m_aucUnitBuffer), m_cUnitSender,
                                     [this, uEpoch](const boost::system::error_code& cError, size_t ulBytes) {
                                       if (uEpoch != m_uEpoch || !m_pcUnitSocket) return;
                                       if (!cError) {
                                         {
                                           std::lock_guard<std::mutex> cLock(m_cMutex);
                                           // Set before the frames are handled, so that their
                                           // replies go to this sender.
                                           m_cPeer = m_cUnitSender;
                                           m_bHasPeer = true;
                                         }
                                         vOnUnitFrame(m_aucUnitBuffer, ulBytes, tArrived());
                                       }
                                       if (m_pcUnitSocket) vStartUnitReceive();
                                     });
}

void CSimulatedUnit::vStartDiscoveryReceive() {
  const unsigned uEpoch = m_uEpoch;
  m_pcDiscoverySocket->async_receive_from(
      asio::buffer(m_aucDiscoveryBuffer), m_cDiscoverySender,
      [this, uEpoch](const boost::system::error_code& cError, size_t ulBytes) {
        if (uEpoch != m_uEpoch || !m_pcDiscoverySocket) return;
        // Discovery uses the same 16-byte header, with the message at byte 8. Other datagrams are
        // ignored and not counted.
        if (!cError && ulBytes >= 16 && ulXPGetULONG32(m_aucDiscoveryBuffer + 8) == GET_DEVICE_INFO) {
          bool bSilent;
          ULONG32 ulLength;
          {
            std::lock_guard<std::mutex> cLock(m_cMutex);
            ++m_ulDiscoveryRequests;
            m_bHasDiscoveryPeer = m_cDiscoverySender.address().is_loopback();
            if (m_bHasDiscoveryPeer) m_cDiscoveryPeer = m_cDiscoverySender;
            m_strLastDiscoveryRequest.assign(reinterpret_cast<const char*>(m_aucDiscoveryBuffer), ulBytes);
            // A silent unit still counts and keeps the request; it just does not answer.
            bSilent = m_bSilent;
            ulLength = m_ulDiscoveryReplyLength;
          }
          m_cChanged.notify_all();
          if (!bSilent) {
            std::string strPayload(ulLength, '\0');
            // The type fills bytes 0-3 and the MAC address bytes 60-65, each written if the chosen
            // length has room for it. A length of 10 gives the type and six zeros.
            if (ulLength >= 4) std::memcpy(&strPayload[0], strWord(m_ulDeviceType).data(), 4);
            if (ulLength >= 66) std::memcpy(&strPayload[60], m_cMAC.data(), 6);
            {
              std::lock_guard<std::mutex> cLock(m_cMutex);
              // A payload set by the test replaces the built one completely, its length included.
              if (!m_strDiscoveryPayload.empty()) strPayload = m_strDiscoveryPayload;
            }
            boost::system::error_code cIgnored;
            m_pcDiscoverySocket->send_to(asio::buffer(strFrame(-1, 0, GET_DEVICE_INFO, strPayload)),
                                         m_cDiscoverySender, 0, cIgnored);
          }
        }
        if (m_pcDiscoverySocket) vStartDiscoveryReceive();
      });
}

void CSimulatedUnit::vOnUnitFrame(const UCHAR* puc, size_t ulBytes, std::chrono::steady_clock::time_point tWhen) {
  // Frames are taken one after the other within the datagram.
  size_t ulPos = 0;
  // A 40-byte datagram whose first frame has 8 payload bytes gives 24 bytes for that frame and 16
  // for a second one with no payload. Fewer than 16 bytes left over are ignored.
  while (ulBytes - ulPos >= 16) {
    SUnitFrame sFrame;
    sFrame.lChannel = lXPGetLONG32(puc + ulPos);
    sFrame.lSubIndex = lXPGetLONG32(puc + ulPos + 4);
    sFrame.ulMessageID = ulXPGetULONG32(puc + ulPos + 8);
    const ULONG32 ulPayload = ulXPGetULONG32(puc + ulPos + 12);
    // A length that runs past the datagram ends the parsing; frames already taken stand. The
    // subtraction cannot wrap, since at least 16 bytes remain, whereas adding 16 to a huge length
    // could.
    if (ulPayload > ulBytes - ulPos - 16) break;
    sFrame.strPayload.assign(reinterpret_cast<const char*>(puc + ulPos + 16), ulPayload);
    sFrame.tWhen = tWhen;
    const std::string strRequest(reinterpret_cast<const char*>(puc + ulPos), 16 + ulPayload);
    sFrame.strBytes = strRequest;
    ulPos += 16 + ulPayload;

    std::string strReply, strHeld;
    CFrameHandler fnHandler;
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      // The first 12 bytes are channel, sub-index and message. A request that matches the held
      // reply in all three counts as the resend, and its payload is not compared.
      if (!m_strHeldForResend.empty() && strRequest.compare(0, 12, m_strHeldForResend, 0, 12) == 0) {
        strHeld.swap(m_strHeldForResend);
      }
      // The frame is logged as dropped and gets no reply, as if lost on the way; ulCount and
      // ulUnanswered leave it out.
      if (m_uDropIncoming > 0) {
        --m_uDropIncoming;
        sFrame.bDropped = true;
        m_cFrames.push_back(sFrame);
        continue;
      }
      if (!m_bSilent) {
        // Keepalives are settled before the handler and the reply mode, so neither of those
        // affects them.
        const bool bKeepalive = sFrame.ulMessageID == KEEPALIVE_MESSAGE;
        if (bKeepalive) {
          if (m_bKeepaliveAck)
            strReply = strFrame(sFrame.lChannel, sFrame.lSubIndex, sFrame.ulMessageID, strWord(COMMS_ACK));
        } else if (m_fnFrameHandler) {
          fnHandler = m_fnFrameHandler;
        } else if (m_eReply == REPLY_ACK) {
          strReply = strFrame(sFrame.lChannel, sFrame.lSubIndex, sFrame.ulMessageID, strWord(COMMS_ACK));
        } else if (m_eReply == REPLY_ECHO) {
          strReply = strRequest;
        }
      }
      // A frame given to a handler counts as answered even if the handler adds no reply.
      sFrame.bAnswered = !strReply.empty() || fnHandler;
      m_cFrames.push_back(sFrame);
    }
    // Called on the io thread from a copy made under the lock and with the lock released, so the
    // handler may use methods of this class that lock. The frame is already in the log by now, so
    // a polling test can see it before the handler has finished.
    if (fnHandler) {
      std::vector<std::string> cReplies;
      fnHandler(sFrame, cReplies);
      for (const std::string& str : cReplies) vSendReply(str);
    }
    m_cChanged.notify_all();
    // The held reply goes first and straight out, past the faults; the resend's own reply follows
    // it.
    if (!strHeld.empty()) vSendNow(strHeld);
    if (!strReply.empty()) vSendReply(strReply);
  }
}

// Faults are tried in a fixed order: drop, hold until resend, reorder, then duplicate and delay. A
// reply caught by one of the first three returns at once, so the later ones stay armed for the
// next reply.
void CSimulatedUnit::vSendReply(const std::string& strDatagram) {
  std::vector<std::string> cOut;
  std::chrono::milliseconds cDelay;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (m_uDropReplies > 0) {
      --m_uDropReplies;
      return;
    }
    if (m_bHoldUntilResend) {
      m_bHoldUntilResend = false;
      m_strHeldForResend = strDatagram;
      return;
    }
    if (m_bReorderNext) {
      m_bReorderNext = false;
      m_strHeldReply = strDatagram;
      return;
    }
    cOut.push_back(strDatagram);
    if (m_uDuplicateReplies > 0) {
      --m_uDuplicateReplies;
      cOut.push_back(strDatagram);
    }
    // Completes a reorder: with A held, B is sent first and then A. If B is also duplicated, the
    // order is B, B, A.
    if (!m_strHeldReply.empty()) {
      cOut.push_back(m_strHeldReply);
      m_strHeldReply.clear();
    }
    cDelay = m_uDelayCount > 0 ? m_cDelay : std::chrono::milliseconds(0);
    // A count of ~0u is never reduced, so it delays replies until the setting is changed. The
    // whole group in cOut uses up one count.
    if (m_uDelayCount > 0 && m_uDelayCount != ~0u) --m_uDelayCount;
  }
  if (cDelay.count() == 0) {
    for (const std::string& str : cOut) vSendNow(str);
    return;
  }
  auto pcTimer = std::make_shared<asio::steady_timer>(m_cIO, cDelay);
  const unsigned uEpoch = m_uEpoch;
  // The handler holds the shared pointer, which keeps the timer alive until it fires. The epoch
  // check discards a reply from before a reboot.
  pcTimer->async_wait([this, pcTimer, cOut, uEpoch](const boost::system::error_code& cError) {
    if (cError || uEpoch != m_uEpoch) return;
    for (const std::string& str : cOut) vSendNow(str);
  });
}

// The peer is looked up now, not when the request came, so a held or delayed reply goes to whoever
// spoke last. While the unit is down there is no socket, and the datagram is lost without notice.
void CSimulatedUnit::vSendNow(const std::string& strDatagram) {
  udp::endpoint cPeer;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (!m_bHasPeer) return;
    cPeer = m_cPeer;
  }
  if (!m_pcUnitSocket) return;
  // Only ever back to the loopback peer.
  if (!cPeer.address().is_loopback()) return;
  boost::system::error_code cIgnored;
  m_pcUnitSocket->send_to(asio::buffer(strDatagram), cPeer, 0, cIgnored);
}

// True means that the datagram was queued for the io thread, not that it was sent. It bypasses the
// reply faults and the silent setting.
bool CSimulatedUnit::bSendToPeer(const std::string& strDatagram) {
  if (!bHasPeer()) return false;
  asio::post(m_cIO, [this, strDatagram] { vSendNow(strDatagram); });
  return true;
}

bool CSimulatedUnit::bSendToDiscoveryPeer(const std::string& strDatagram) {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (!m_bHasDiscoveryPeer) return false;
  }
  // The address is read on the io thread, which is also where discovery requests set it.
  asio::post(m_cIO, [this, strDatagram] {
    if (!m_pcDiscoverySocket) return;
    boost::system::error_code cIgnored;
    m_pcDiscoverySocket->send_to(asio::buffer(strDatagram), m_cDiscoveryPeer, 0, cIgnored);
  });
  return true;
}

bool CSimulatedUnit::bSendMeterFrame() {
  return bSendToPeer(strFrame(-1, 0, METER_DATA, std::string(8, '\x10')));
}

// Returns at once; closing and reopening happen on the io thread. Another reboot while the unit is
// down replaces the timer, which cancels the first reopening, so the down time starts again.
void CSimulatedUnit::vReboot(std::chrono::milliseconds cDown) {
  asio::post(m_cIO, [this, cDown] {
    vClose();
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      // As after a real restart, the unit knows no peer until one speaks, and bSendToPeer returns
      // false until then.
      m_bHasPeer = false;
    }
    m_pcRebootTimer = std::make_unique<asio::steady_timer>(m_cIO, cDown);
    m_pcRebootTimer->async_wait([this](const boost::system::error_code& cError) {
      if (cError) return;
      // An exception leaving this handler would escape run() and end the process. vClose also
      // closes the unit socket if it was the discovery port that failed.
      try {
        vOpen();
      } catch (const std::exception&) {
        vClose();  // its port was taken meanwhile: the unit stays away
      }
    });
  });
}

// Has no effect on keepalives, nor while a frame handler is set.
void CSimulatedUnit::vSetReply(EReply eReply) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_eReply = eReply;
}
void CSimulatedUnit::vSetKeepaliveAck(bool b) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bKeepaliveAck = b;
}
// Sets the number still to be dropped and does not add to it; 0 ends the fault. The reply counts
// below work the same way.
void CSimulatedUnit::vDropIncoming(unsigned uCount) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_uDropIncoming = uCount;
}
void CSimulatedUnit::vDropReplies(unsigned uCount) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_uDropReplies = uCount;
}
void CSimulatedUnit::vDuplicateReplies(unsigned uCount) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_uDuplicateReplies = uCount;
}
void CSimulatedUnit::vDelayReplies(std::chrono::milliseconds cDelay, unsigned uCount) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cDelay = cDelay;
  m_uDelayCount = uCount;
}
// One-shot: the next reply waits for the one after it, and without a later reply it is not sent.
void CSimulatedUnit::vReorderNext() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bReorderNext = true;
}
void CSimulatedUnit::vHoldReplyUntilResend() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bHoldUntilResend = true;
}
void CSimulatedUnit::vSetSilent(bool b) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bSilent = b;
}
void CSimulatedUnit::vSetDiscoveryPayload(const std::string& strPayload) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_strDiscoveryPayload = strPayload;
}
// An empty handler brings back the canned reply mode.
void CSimulatedUnit::vSetFrameHandler(CFrameHandler fnHandler) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_fnFrameHandler = std::move(fnHandler);
}
void CSimulatedUnit::vSetDiscoveryReplyLength(ULONG32 ul) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_ulDiscoveryReplyLength = ul;
}

std::vector<SUnitFrame> CSimulatedUnit::cFrames() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_cFrames;
}
size_t CSimulatedUnit::ulCount(ULONG32 ulMessageID) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  size_t n = 0;
  for (const SUnitFrame& s : m_cFrames)
    if (s.ulMessageID == ulMessageID && !s.bDropped) ++n;
  return n;
}
// Frames that arrived but got no reply, for example while the unit was silent. Dropped ones are
// left out, since the unit never saw them.
size_t CSimulatedUnit::ulUnanswered(ULONG32 ulMessageID) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  size_t n = 0;
  for (const SUnitFrame& s : m_cFrames)
    if (s.ulMessageID == ulMessageID && !s.bDropped && !s.bAnswered) ++n;
  return n;
}
size_t CSimulatedUnit::ulDiscoveryRequests() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_ulDiscoveryRequests;
}
std::string CSimulatedUnit::strLastDiscoveryRequest() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_strLastDiscoveryRequest;
}
void CSimulatedUnit::vClearFrames() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_cFrames.clear();
}
bool CSimulatedUnit::bHasPeer() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_bHasPeer;
}

// fn runs without the mutex because it usually calls methods such as ulCount that take it, and
// locking it twice on one thread would deadlock. The 5 ms limit on each wait covers a missed
// wake-up and conditions that notify nobody. fn is tried at least once, even with a timeout of
// zero.
bool CSimulatedUnit::bWaitFor(const std::function<bool()>& fn, std::chrono::milliseconds cTimeout) {
  const auto tEnd = std::chrono::steady_clock::now() + cTimeout;
  while (!fn()) {
    if (std::chrono::steady_clock::now() >= tEnd) return false;
    std::unique_lock<std::mutex> cLock(m_cMutex);
    m_cChanged.wait_for(cLock, std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace vantor_test
