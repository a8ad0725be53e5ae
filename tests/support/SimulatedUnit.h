#pragma once
// A unit on the loopback network for link and discovery tests: a UDP peer on
// a 127.0.0.x address with its own thread. It answers discovery requests with
// its type code and MAC address, records every frame it receives on its unit
// port and answers each one (an acknowledgement, or an echo of the frame as a
// reply), and on command loses, duplicates, delays or reorders frames, falls
// silent, reboots, or sends frames and raw datagrams of the test's choosing.
// It never sends anywhere but to the loopback peer that spoke to it.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "Core/CommsSettings.h"
#include "Core/XPTypes.h"

namespace vantor_test {

// A free UDP port on 127.0.0.1 (bound and released).
unsigned short usFreeUdpPort();

// Settings of a system object that talks to simulated units: bound to
// 127.0.0.1 at usLocalPort, discovery sent to the units' addresses, the
// interface list covering 127.0.0.0/8, every period at the time scale.
CCommsSettings cLoopbackCommsSettings(const std::vector<std::string>& cUnits, unsigned short usDiscoveryPort,
                                      unsigned short usLocalPort, unsigned short usUnitPort,
                                      ULONG32 ulTimeScalePercent = 100);

// One frame as the unit received it.
struct SUnitFrame {
  LONG32 lChannel = 0;
  LONG32 lSubIndex = 0;
  ULONG32 ulMessageID = 0;
  std::string strPayload;
  std::string strBytes;  // the whole frame as it arrived, header first
  std::chrono::steady_clock::time_point tWhen;  // when it reached the unit's socket
  bool bDropped = false;  // lost on the way in (a fault); the unit never saw it
  bool bAnswered = false;  // the unit sent something back for it
};

// Builds one frame: header words then the payload bytes.
std::string strFrame(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulMessageID, const std::string& strPayload);
// A 4-byte little-endian word.
std::string strWord(ULONG32 ul);

class CSimulatedUnit {
 public:
  enum EReply {
    REPLY_ACK,   // same channel, sub-index and id; payload the word 2222
    REPLY_ECHO,  // the frame itself back (a reply carrying the value)
    REPLY_NONE,  // record only
  };

  // Port 0: a free port of the unit's own address, taken by binding port 0
  // (read it back with usUnitPort / usDiscoveryPort). Ports are bound
  // without address reuse, so no other socket of any process can share them.
  static constexpr unsigned short NO_DISCOVERY = 0xFFFF;  // no discovery socket
  CSimulatedUnit(const std::string& strAddress, unsigned short usUnitPort, unsigned short usDiscoveryPort,
                 ULONG32 ulDeviceType, const std::vector<UCHAR>& cMAC);
  ~CSimulatedUnit();
  CSimulatedUnit(const CSimulatedUnit&) = delete;
  CSimulatedUnit& operator=(const CSimulatedUnit&) = delete;

  const std::string& strAddress() const { return m_strAddress; }
  unsigned short usUnitPort() const { return m_usUnitPort; }
  unsigned short usDiscoveryPort() const { return m_usDiscoveryPort; }

  // --- behaviour (any thread) ---
  void vSetReply(EReply eReply);
  void vSetKeepaliveAck(bool b);          // answer keepalives (default true)
  void vDropIncoming(unsigned uCount);    // lose the next frames that arrive
  void vDropReplies(unsigned uCount);     // lose the next replies it sends
  void vDuplicateReplies(unsigned uCount);  // send the next replies twice
  // Holds the next uCount replies (all, by default) this long.
  void vDelayReplies(std::chrono::milliseconds cDelay, unsigned uCount = ~0u);
  void vReorderNext();                    // hold the next reply until after the one after it
  // Holds the next reply until the frame it answers arrives again (a resend),
  // then sends it ahead of the answer to the resend.
  void vHoldReplyUntilResend();
  void vSetSilent(bool b);                // answer nothing, discovery included
  void vSetDiscoveryReplyLength(ULONG32 ul);  // payload length of the discovery reply (default 66)
  // The whole discovery reply payload (replaces the type-and-MAC one).
  void vSetDiscoveryPayload(const std::string& strPayload);
  // A family's own answers: called on the unit's thread for every frame it
  // would answer (not keepalives); the datagrams it appends are sent as the
  // replies, subject to the faults above. Replaces the reply mode.
  typedef std::function<void(const SUnitFrame&, std::vector<std::string>&)> CFrameHandler;
  void vSetFrameHandler(CFrameHandler fnHandler);
  // Closes its sockets, stays away for the time, then opens them again
  // (returns at once).
  void vReboot(std::chrono::milliseconds cDown);

  // --- sending to the peer that last spoke to the unit port ---
  bool bSendToPeer(const std::string& strDatagram);
  // From the discovery socket to the system object that last asked for
  // discovery (where a wall panel's item events go); false before any asked.
  bool bSendToDiscoveryPeer(const std::string& strDatagram);
  // Meter frames: device-level METER_DATA with a small payload.
  bool bSendMeterFrame();

  // --- what happened (any thread) ---
  std::vector<SUnitFrame> cFrames();
  // Frames with that id that reached the unit (not dropped).
  size_t ulCount(ULONG32 ulMessageID);
  // Of those, the ones it left unanswered.
  size_t ulUnanswered(ULONG32 ulMessageID);
  size_t ulDiscoveryRequests();
  // The bytes of the last discovery request that arrived.
  std::string strLastDiscoveryRequest();
  void vClearFrames();
  bool bHasPeer();
  // Waits until fn answers true (checked whenever a frame arrives and every
  // few ms); false on time-out.
  bool bWaitFor(const std::function<bool()>& fn, std::chrono::milliseconds cTimeout);

 private:
  void vOpen();
  void vClose();
  void vStartUnitReceive();
  void vStartDiscoveryReceive();
  void vOnUnitFrame(const UCHAR* puc, size_t ulBytes, std::chrono::steady_clock::time_point tWhen);
  std::chrono::steady_clock::time_point tArrived();
  void vSendReply(const std::string& strDatagram);
  void vSendNow(const std::string& strDatagram);

  std::string m_strAddress;
  unsigned short m_usUnitPort;
  unsigned short m_usDiscoveryPort;
  ULONG32 m_ulDeviceType;
  std::vector<UCHAR> m_cMAC;

  boost::asio::io_context m_cIO;
  std::unique_ptr<boost::asio::ip::udp::socket> m_pcUnitSocket;
  std::unique_ptr<boost::asio::ip::udp::socket> m_pcDiscoverySocket;
  UCHAR m_aucUnitBuffer[8192];
  UCHAR m_aucDiscoveryBuffer[8192];
  boost::asio::ip::udp::endpoint m_cUnitSender;
  boost::asio::ip::udp::endpoint m_cDiscoverySender;
  boost::asio::ip::udp::endpoint m_cPeer;
  bool m_bHasPeer = false;
  boost::asio::ip::udp::endpoint m_cDiscoveryPeer;  // the unit's thread only
  bool m_bHasDiscoveryPeer = false;                 // under m_cMutex
  std::unique_ptr<boost::asio::steady_timer> m_pcRebootTimer;
  unsigned m_uEpoch = 0;  // bumped by each close, so old receives stop

  std::mutex m_cMutex;
  std::condition_variable m_cChanged;
  std::vector<SUnitFrame> m_cFrames;
  size_t m_ulDiscoveryRequests = 0;
  std::string m_strLastDiscoveryRequest;
  EReply m_eReply = REPLY_ACK;
  bool m_bKeepaliveAck = true;
  unsigned m_uDropIncoming = 0;
  unsigned m_uDropReplies = 0;
  unsigned m_uDuplicateReplies = 0;
  std::chrono::milliseconds m_cDelay{0};
  unsigned m_uDelayCount = 0;
  bool m_bReorderNext = false;
  std::string m_strHeldReply;
  bool m_bHoldUntilResend = false;
  std::string m_strHeldForResend;  // the reply; its first 12 bytes name the frame
  bool m_bSilent = false;
  ULONG32 m_ulDiscoveryReplyLength = 66;
  std::string m_strDiscoveryPayload;
  CFrameHandler m_fnFrameHandler;

  std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> m_pcWork;
  std::thread m_cThread;
};

}  // namespace vantor_test
