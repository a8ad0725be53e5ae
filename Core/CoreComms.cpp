// Discovery and the system object's side of the communications thread: the
// discovery sockets and timer, the datagrams they receive, and the main-thread
// handling of discovery replies and wall-panel item events.
#include <sys/socket.h>

#include <boost/asio/post.hpp>
#include <cstring>
#include <memory>
#include <shared_mutex>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Device.h"
#include "Core/XPAssert.h"
#include "Core/XPMACAddress.h"
#include "Core/XPTrace.h"

namespace asio = boost::asio;
using boost::asio::ip::udp;

namespace {
typedef asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT> reuse_port;

// Offsets within a discovery reply's payload.
constexpr ULONG32 DEVICE_INFO_TYPE_OFFSET = 0;
constexpr ULONG32 DEVICE_INFO_MAC_OFFSET = 60;
constexpr ULONG32 DEVICE_INFO_MIN_LENGTH = DEVICE_INFO_MAC_OFFSET + 6;
// Extra zero bytes behind every payload copy handed to the families, so that
// a family reading a fixed-size record never reads past the copy.
constexpr ULONG32 PAYLOAD_PADDING = COMMS_MAX_PAYLOAD;

std::vector<UCHAR> cPaddedCopy(const UCHAR* puc, ULONG32 ulLength) {
  std::vector<UCHAR> c(static_cast<size_t>(ulLength) + PAYLOAD_PADDING, 0);
  if (ulLength) std::memcpy(c.data(), puc, ulLength);
  return c;
}
}  // namespace

// --- starting and stopping ---

void CCore::vStartComms() {
  bool bRunning;
  {
    std::lock_guard<std::mutex> cLock(m_cCommsMutex);
    bRunning = m_pcDiscoveryTimer || m_pcSockets[0] || m_pcSockets[1];
  }
  if (bRunning) vKillCommsThread();  // a second start must not leak the first one's sockets
  std::unique_lock<std::mutex> cLock(m_cCommsMutex);
  m_bCommsRunning = true;
  ++m_ulCommsGeneration;
  const CCommsSettings& cSet = m_cCommsSettings;
  ULONG32 ulSockets = 0;
  try {
    m_pcDiscoveryTimer = new asio::steady_timer(m_cIOService);

    std::vector<SLocalInterface> cInterfaces;
    if (cSet.bUseInterfaceList) {
      cInterfaces = cSet.cInterfaces;
    } else {
      std::vector<SLocalInterface> cAll;
      vGetLocalInterfaces(cAll);
      cInterfaces = cSelectDiscoveryInterfaces(cAll);
    }
    const size_t ulMax = cSet.ulMaxSockets < 2 ? cSet.ulMaxSockets : 2;
    if (cInterfaces.size() > ulMax) cInterfaces.resize(ulMax);
    m_cCommsInterfaces = cInterfaces;
    m_cCommsSubnets.clear();
    for (const SLocalInterface& s : cInterfaces) {
      boost::system::error_code e1, e2;
      const asio::ip::address_v4 cIf = asio::ip::make_address_v4(s.strAddress, e1);
      const asio::ip::address_v4 cMask = asio::ip::make_address_v4(s.strNetmask, e2);
      if (!e1 && !e2) m_cCommsSubnets.emplace_back(cIf.to_uint() & cMask.to_uint(), cMask.to_uint());
    }
    ulSockets = static_cast<ULONG32>(cInterfaces.size());

    const udp::endpoint cBind(asio::ip::make_address(cSet.strLocalBindAddress), cSet.usLocalBindPort);
    for (ULONG32 i = 0; i < ulSockets; ++i) {
      m_pcSockets[i] = new udp::socket(m_cIOService);
      m_pcSockets[i]->open(udp::v4());
      m_pcSockets[i]->set_option(asio::socket_base::reuse_address(true));
      m_pcSockets[i]->set_option(reuse_port(true));
      m_pcSockets[i]->set_option(asio::socket_base::broadcast(true));
      if (cSet.ulDiscoveryReceiveBufferBytes) {
        // A smaller buffer than asked for is no reason to stop communications.
        boost::system::error_code cError;
        m_pcSockets[i]->set_option(
            asio::socket_base::receive_buffer_size(static_cast<int>(cSet.ulDiscoveryReceiveBufferBytes)), cError);
        if (cError) vXPTrace("vStartComms - receive buffer not set, %s\n", cError.message().c_str());
      }
      m_pcSockets[i]->bind(cBind);
    }
    vStartDiscoveryTimerLocked(cSet.ulDiscoveryFirstMs);
    vSendDiscoveryMessageLocked();
    for (ULONG32 i = 0; i < ulSockets; ++i) vStartCommsReceive(i);
  } catch (const std::exception& e) {
    vXPTrace("vStartComms failed - %s\n", e.what());
    cLock.unlock();
    vKillCommsThread();
  }
}

void CCore::vKillCommsThread() {
  vXPTrace("vKillCommsThread()\n");
  std::lock_guard<std::mutex> cLock(m_cCommsMutex);
  m_bCommsRunning = false;
  ++m_ulCommsGeneration;
  if (m_pcDiscoveryTimer) {
    m_pcDiscoveryTimer->cancel();
    delete m_pcDiscoveryTimer;
    m_pcDiscoveryTimer = nullptr;
  }
  for (udp::socket*& pcSocket : m_pcSockets) {
    if (!pcSocket) continue;
    boost::system::error_code cIgnored;
    pcSocket->cancel(cIgnored);
    pcSocket->close(cIgnored);
    delete pcSocket;
    pcSocket = nullptr;
  }
  m_cCommsInterfaces.clear();
  m_cCommsSubnets.clear();
}

ULONG32 CCore::ulGetNumCommsSockets() {
  std::lock_guard<std::mutex> cLock(m_cCommsMutex);
  return (m_pcSockets[0] ? 1 : 0) + (m_pcSockets[1] ? 1 : 0);
}

// --- discovery timer and requests ---

void CCore::vStartDiscoveryTimer(ULONG32 ulPeriodMs) {
  std::lock_guard<std::mutex> cLock(m_cCommsMutex);
  vStartDiscoveryTimerLocked(ulPeriodMs);
}

void CCore::vStartDiscoveryTimerLocked(ULONG32 ulPeriodMs) {
  if (!m_pcDiscoveryTimer) return;
  const ULONG32 ulGeneration = m_ulCommsGeneration;
  m_pcDiscoveryTimer->expires_after(m_cCommsSettings.cScaled(ulPeriodMs));
  m_pcDiscoveryTimer->async_wait(
      [this, ulGeneration](const boost::system::error_code& cError) { vDiscoveryOnTimeout(ulGeneration, cError); });
}

void CCore::vDiscoveryOnTimeout(ULONG32 ulGeneration, const boost::system::error_code& cError) {
  if (bTraceCommsError(cError, "vOnTimeout", " trying to reconnect")) return;
  std::lock_guard<std::mutex> cLock(m_cCommsMutex);
  if (ulGeneration != m_ulCommsGeneration || !m_pcDiscoveryTimer) return;
  if (!m_bOnline) return;
  vSendDiscoveryMessageLocked();
  vStartDiscoveryTimerLocked(m_cCommsSettings.ulDiscoveryRepeatMs);
}

void CCore::vSendDiscoveryMessage() {
  std::lock_guard<std::mutex> cLock(m_cCommsMutex);
  vSendDiscoveryMessageLocked();
}

void CCore::vSendDiscoveryMessageLocked() {
  CCommsMessage cMessage;
  cMessage.vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, GET_DEVICE_INFO, 4, nullptr, false);
  try {
    std::vector<udp::endpoint> cTargets;
    for (const std::string& str : m_cCommsSettings.cDiscoveryAddresses)
      cTargets.emplace_back(asio::ip::make_address(str), m_cCommsSettings.usDiscoveryPort);
    for (udp::socket* pcSocket : m_pcSockets) {
      if (!pcSocket) continue;
      for (const udp::endpoint& cTarget : cTargets) {
        pcSocket->send_to(asio::buffer(cMessage.pchGetFrame(), cMessage.ulGetTotalLength()), cTarget);
        ++m_ulDiscoverySends;
      }
    }
  } catch (const std::exception& e) {
    vXPTrace("vSendDiscoveryMessage() error - %s\n", e.what());
  }
}

void CCore::vSendFlashIDMessage(const std::string& ip_addr) {
  XP_ASSERT(ip_addr.size() != 0);
  boost::system::error_code cError;
  const asio::ip::address cAddress = asio::ip::make_address(ip_addr, cError);
  if (cError) {
    vXPTrace("vSendFlashIDMessage() error - %s\n", cError.message().c_str());
    return;
  }
  CCommsMessage cMessage;
  cMessage.vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, FLASH_ID, 4, nullptr, false);
  std::lock_guard<std::mutex> cLock(m_cCommsMutex);
  if (!m_pcSockets[0]) return;
  try {
    m_pcSockets[0]->send_to(asio::buffer(cMessage.pchGetFrame(), cMessage.ulGetTotalLength()),
                            udp::endpoint(cAddress, m_cCommsSettings.usDevicePort));
  } catch (const std::exception& e) {
    vXPTrace("vSendFlashIDMessage() error - %s\n", e.what());
  }
}

// --- receiving ---

void CCore::vStartCommsReceive(ULONG32 ulSocket) {
  if (!m_pcSockets[ulSocket]) return;
  const ULONG32 ulGeneration = m_ulCommsGeneration;
  m_pcSockets[ulSocket]->async_receive_from(
      asio::buffer(m_cReceiveBuffers[ulSocket], sizeof(m_cReceiveBuffers[ulSocket])), m_cSenderEndpoints[ulSocket],
      [this, ulSocket, ulGeneration](const boost::system::error_code& cError, size_t ulBytes) {
        vCommsReadHandler(ulSocket, ulGeneration, cError, ulBytes);
      });
}

void CCore::vCommsReadHandler(ULONG32 ulSocket, ULONG32 ulGeneration, const boost::system::error_code& cError,
                              size_t ulBytes) {
  if (bTraceCommsError(cError, "vReadHandler")) return;
  std::lock_guard<std::mutex> cLock(m_cCommsMutex);
  if (ulGeneration != m_ulCommsGeneration || !m_pcSockets[ulSocket]) return;
  vHandleDiscoveryDatagram(m_cReceiveBuffers[ulSocket], ulBytes, m_cSenderEndpoints[ulSocket].address());
  vStartCommsReceive(ulSocket);
}

bool CCore::bIsLocalSubnetAddress(const asio::ip::address& cAddress) {
  asio::ip::address_v4 cV4;
  if (cAddress.is_v4()) {
    cV4 = cAddress.to_v4();
  } else if (cAddress.is_v6() && cAddress.to_v6().is_v4_mapped()) {
    cV4 = asio::ip::make_address_v4(asio::ip::v4_mapped, cAddress.to_v6());
  } else {
    return false;
  }
  const ULONG32 ulAddress = cV4.to_uint();
  for (const auto& cSubnet : m_cCommsSubnets)
    if ((ulAddress & cSubnet.second) == cSubnet.first) return true;
  return false;
}

namespace {
// One share of the count of posts waiting; released when the task is gone.
struct SPendingPost {
  explicit SPendingPost(std::shared_ptr<std::atomic<ULONG32>> pcCount) : m_pcCount(std::move(pcCount)) { ++*m_pcCount; }
  ~SPendingPost() { --*m_pcCount; }
  SPendingPost(const SPendingPost&) = delete;
  SPendingPost& operator=(const SPendingPost&) = delete;
  std::shared_ptr<std::atomic<ULONG32>> m_pcCount;
};
}  // namespace

bool CCore::bPostFromComms(std::function<void()> fnTask) {
  // A main thread that stalls while a peer floods must not queue without
  // end: what cannot wait is dropped, as the network would drop it.
  if (*m_pcPendingCommsPosts >= m_cCommsSettings.ulMaxPendingPosts) {
    if (!m_bDroppingCommsPosts)
      vXPTrace("vReadHandler - %u datagrams wait for the main thread, dropping new ones\n",
               static_cast<unsigned>(m_pcPendingCommsPosts->load()));
    m_bDroppingCommsPosts = true;
    vAskAgainSoonLocked();
    return false;
  }
  m_bDroppingCommsPosts = false;
  auto pcShare = std::make_shared<SPendingPost>(m_pcPendingCommsPosts);
  vPostToMainThread([pcShare = std::move(pcShare), fnTask = std::move(fnTask)]() mutable {
    auto pcDone = std::move(pcShare);  // counted as waiting until it runs
    pcDone.reset();
    fnTask();
  });
  return true;
}

void CCore::vQueueDiscoveryReply(const UCHAR* pucPayload, ULONG32 ulPayload, std::string strSender) {
  // Replies wait in one batch, which is posted once: a whole period's
  // answers reach the main thread in one task, whatever the post cap.
  bool bPost = false;
  {
    std::lock_guard<std::mutex> cLock(m_cDiscoveryBatchMutex);
    if (m_cDiscoveryBatch.size() >= m_cCommsSettings.ulMaxPendingDiscoveryReplies) {
      if (!m_bDroppingDiscoveryReplies)
        vXPTrace("vReadHandler - %u discovery replies wait for the main thread, dropping new ones\n",
                 static_cast<unsigned>(m_cDiscoveryBatch.size()));
      m_bDroppingDiscoveryReplies = true;
      vAskAgainSoonLocked();
      return;
    }
    m_bDroppingDiscoveryReplies = false;
    m_cDiscoveryBatch.push_back({std::vector<UCHAR>(pucPayload, pucPayload + ulPayload), std::move(strSender)});
    bPost = !m_bDiscoveryBatchPosted;
    m_bDiscoveryBatchPosted = true;
  }
  if (!bPost) return;
  const bool bPosted = bPostFromComms([this]() {
    if (gvpCore != this) return;
    std::vector<SDiscoveryReply> cReplies;
    {
      std::lock_guard<std::mutex> cLock(m_cDiscoveryBatchMutex);
      cReplies.swap(m_cDiscoveryBatch);
      m_bDiscoveryBatchPosted = false;
    }
    for (const SDiscoveryReply& s : cReplies) {
      if (!m_bOnline) return;  // replies that arrive after going offline are dropped
      CDevice* pcNew =
          pcHandleDeviceInfo(s.cPayload.data(), static_cast<ULONG32>(s.cPayload.size()), s.strSender, nullptr);
      if (pcNew) vHandleNewDiscoveredDevice(pcNew);
    }
  });
  if (bPosted) return;
  std::lock_guard<std::mutex> cLock(m_cDiscoveryBatchMutex);
  m_cDiscoveryBatch.clear();
  m_bDiscoveryBatchPosted = false;
}

void CCore::vAskAgainSoonLocked() {
  // What was dropped is asked for again at the repeat period, not after
  // the longer first one.
  if (!m_pcDiscoveryTimer) return;
  const auto tSoon = boost::asio::steady_timer::clock_type::now() +
                     m_cCommsSettings.cScaled(m_cCommsSettings.ulDiscoveryRepeatMs);
  if (m_pcDiscoveryTimer->expiry() > tSoon) vStartDiscoveryTimerLocked(m_cCommsSettings.ulDiscoveryRepeatMs);
}

bool CCore::bMayBeWallPanel(const std::string& strSender) {
  // The list lock is never held while a device's mutex is taken; a try
  // cannot wait for one, and a busy wall panel is left to the main thread's
  // own check.
  std::shared_lock<std::shared_mutex> cLock(m_cListMutex);
  for (CDevice* pcDevice : m_cDevices) {
    if (pcDevice->ulGetDeviceType() != 401) continue;
    std::unique_lock<std::mutex> cDeviceLock(pcDevice->m_cMutex, std::try_to_lock);
    if (!cDeviceLock.owns_lock() || pcDevice->strGetIPAddress() == strSender) return true;
  }
  return false;
}

void CCore::vHandleDiscoveryDatagram(const UCHAR* pucData, size_t ulLength, const asio::ip::address& cSender) {
  // Only the bytes received are read, and only the first frame.
  const ULONG32 ulBytes = static_cast<ULONG32>(ulLength < sizeof(m_cMessageBuffer) ? ulLength : sizeof(m_cMessageBuffer));
  if (pucData != m_cMessageBuffer) std::memmove(m_cMessageBuffer, pucData, ulBytes);
  if (ulBytes < COMMS_HEADER_LENGTH) return;
  const ULONG32 ulMessageID = ulXPGetULONG32(m_cMessageBuffer + 8);
  const ULONG32 ulPayload = ulXPGetULONG32(m_cMessageBuffer + 12);
  if (ulPayload > ulBytes - COMMS_HEADER_LENGTH) return;
  const UCHAR* pucPayload = m_cMessageBuffer + COMMS_HEADER_LENGTH;

  // Everything the main thread would refuse is refused here, before anything
  // is posted; a post carries only the payload, the main thread pads it.
  switch (ulMessageID) {
    case GET_DEVICE_INFO: {
      if (ulPayload < DEVICE_INFO_MIN_LENGTH) return;
      // Replies count only from the subnets of the interfaces in use and
      // for a type some family makes.
      if (!bIsLocalSubnetAddress(cSender)) return;
      const ULONG32 ulType = ulXPGetULONG32(pucPayload + DEVICE_INFO_TYPE_OFFSET);
      if (!CDeviceFactory::cInstance().bIsKnownType(ulType)) return;
      // A unit known and connected keeps its address: the main thread would
      // do nothing with its reply, and every unit answers every request.
      if (bIsConnectedUnit(ulType, CXPMACAddress(pucPayload + DEVICE_INFO_MAC_OFFSET))) return;
      vQueueDiscoveryReply(pucPayload, ulPayload, cSender.to_string());
      break;
    }
    case CAIMO_ITEM_EVENT: {
      if (ulPayload == 0) return;
      std::string strSender = cSender.to_string();
      if (!bMayBeWallPanel(strSender)) return;
      // The families read from the payload's fifth byte on.
      std::vector<UCHAR> cPayload;
      if (ulPayload > 4) cPayload.assign(pucPayload + 4, pucPayload + ulPayload);
      bPostFromComms([this, cPayload = std::move(cPayload), strSender = std::move(strSender), ulPayload]() {
        if (gvpCore != this) return;
        vHandleItemEvent(strSender, ulPayload, cPaddedCopy(cPayload.data(), static_cast<ULONG32>(cPayload.size())));
      });
      break;
    }
    case CONTROL_PANEL_GET_GAINS:
      vXPTrace(ulPayload == 0 ? "CONTROL_PANEL_GET_GAINS Get\n" : "CONTROL_PANEL_GET_GAINS Set\n");
      break;
    case CONTROL_PANEL_GET_MUTES:
      vXPTrace(ulPayload == 0 ? "CONTROL_PANEL_GET_MUTES Get\n" : "CONTROL_PANEL_GET_MUTES Set\n");
      break;
    default:
      break;
  }
}

// --- main thread ---

CDevice* CCore::pcHandleDeviceInfo(const UCHAR* pucPayload, ULONG32 ulPayloadLength, const std::string& strSender,
                                   void* pvExternalLink) {
  // A reply too short to hold the MAC address is ignored.
  if (!pucPayload || ulPayloadLength < DEVICE_INFO_MIN_LENGTH) return nullptr;
  const ULONG32 ulType = ulXPGetULONG32(pucPayload + DEVICE_INFO_TYPE_OFFSET);
  const CXPMACAddress cMAC(pucPayload + DEVICE_INFO_MAC_OFFSET);

  if (CDevice* pcKnown = pcFindDeviceByTypeAndMAC(ulType, cMAC)) {
    // A connected device keeps its address; only one that is not
    // connected takes the new one and reconnects.
    if (!pcKnown->bIsConnected()) {
      pcKnown->vSetIPAddress(strSender);
      if (m_bOnline) pcKnown->vGoOnline(&m_cIOService, m_ulOnlineSyncMode);
    }
    return nullptr;
  }

  CDevice* pcDevice = pcCreateDevice(ulType, 0, std::string());
  if (!pcDevice) return nullptr;
  pcDevice->vSetMACAddress(cMAC);
  pcDevice->vSetIPAddress(strSender);
  if (pvExternalLink) pcDevice->vSetExternalLink(pvExternalLink);
  // The family reads its device-information record from a copy that is long
  // enough for any fixed-size read.
  const std::vector<UCHAR> cPayload = cPaddedCopy(pucPayload, ulPayloadLength);
  {
    std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
    pcDevice->vHandleDeviceMessage(GET_DEVICE_INFO, ulPayloadLength, cPayload.data());
  }
  return pcDevice;
}

namespace {
uint64_t ullMACKey(const CXPMACAddress& c) {
  uint64_t ull = 0;
  for (UCHAR uc : c.m_ucAddress) ull = (ull << 8) | uc;
  return ull;
}
}  // namespace

CDevice* CCore::pcFindDeviceByTypeAndMAC(ULONG32 ulType, const CXPMACAddress& cMAC) {
  if (cMAC.bIsNull()) return nullptr;
  std::shared_lock<std::shared_mutex> cListLock(m_cListMutex);
  return pcFindDeviceByTypeAndMACListLocked(ulType, cMAC);
}

bool CCore::bIsConnectedUnit(ULONG32 ulType, const CXPMACAddress& cMAC) {
  if (cMAC.bIsNull()) return false;
  // The flag is read under the list lock: the device cannot leave meanwhile.
  std::shared_lock<std::shared_mutex> cListLock(m_cListMutex);
  const CDevice* pcDevice = pcFindDeviceByTypeAndMACListLocked(ulType, cMAC);
  return pcDevice && pcDevice->bIsConnected();
}

CDevice* CCore::pcFindDeviceByTypeAndMACListLocked(ULONG32 ulType, const CXPMACAddress& cMAC) {
  std::lock_guard<std::mutex> cLock(m_cMACIndexMutex);
  const ULONG32 ulMACChanges = CDevice::sm_ulMACChanges.load();
  if (m_ulMACIndexListChanges != m_ulDeviceListChanges || m_ulMACIndexSize != m_cDevices.size() ||
      m_ulMACIndexMACChanges != ulMACChanges) {
    m_cMACIndex.clear();
    for (ULONG32 i = 0; i < m_cDevices.size(); ++i)
      if (!m_cDevices[i]->cGetMACAddress().bIsNull())
        m_cMACIndex[ullMACKey(m_cDevices[i]->cGetMACAddress())].push_back(i);
    m_ulMACIndexListChanges = m_ulDeviceListChanges;
    m_ulMACIndexSize = m_cDevices.size();
    m_ulMACIndexMACChanges = ulMACChanges;
  }
  const auto it = m_cMACIndex.find(ullMACKey(cMAC));
  if (it == m_cMACIndex.end()) return nullptr;
  for (ULONG32 i : it->second) {
    CDevice* pcDevice = m_cDevices[i];
    if (pcDevice->ulGetDeviceType() == ulType && pcDevice->cGetMACAddress() == cMAC) return pcDevice;
  }
  return nullptr;
}

void CCore::vHandleNewDiscoveredDevice(CDevice* pcNewDevice) {
  if (bIsKnownDevice(pcNewDevice)) {
    CDevice::vDestroy(pcNewDevice);
    return;
  }
  std::vector<CDevice*> cUnmatched;
  vGetUnmatchedDevices(cUnmatched, pcNewDevice->ulGetDeviceType());
  if (cUnmatched.empty() || m_ulOnlineSyncMode != 1 || pcNewDevice->bIsLocked())
    vAddDevice(pcNewDevice, 0, true);
  else
    vAddDiscoveredDevice(pcNewDevice);
}

void CCore::vHandleItemEvent(const std::string& strSender, ULONG32 ulPayloadLength, const std::vector<UCHAR>& cPayload) {
  // Only a wall panel of this system may send item events.
  bool bFromWallPanel = false;
  for (CDevice* pcDevice : m_cDevices)
    if (pcDevice->ulGetDeviceType() == 401 && !strSender.empty() && pcDevice->strGetIPAddress() == strSender)
      bFromWallPanel = true;
  if (!bFromWallPanel) return;
  const std::vector<CDevice*> cDevices = m_cDevices;
  for (CDevice* pcDevice : cDevices) {
    std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
    pcDevice->vHandleDeviceMessage(CAIMO_ITEM_EVENT, ulPayloadLength, cPayload.data());
  }
}
