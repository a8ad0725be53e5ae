/*
 * Runs the UDP link to one device: it queues messages, sends them one at a time, matches replies
 * to requests, sends keepalives and reconnects or gives up when the unit stays silent. vGoOnline
 * starts vConnect; from then on write completions and the send timer lead back to
 * vSendNextMessage, while received datagrams go through vReadHandler to vParseDatagram. The
 * completion handlers take m_cMutex and compare a generation or sequence number captured at the
 * start, so a closed socket or a replaced timer has no late effect. A second counter,
 * m_ulEditSequence, dates local writes so that an old reply does not overwrite a newer value. A
 * device is deleted only after its pending operations have run out.
 */
#include "Core/Devices/Device.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <cstring>
#include <ctime>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/FirmwareImage.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"
#include "Core/XPTrace.h"

namespace asio = boost::asio;
using boost::asio::ip::udp;

// Answers true for every error, whether cancelled, reset or other, and false only on success, so a
// handler can return at once on true. pchResetNote is added only to the reset line.
bool bTraceCommsError(const boost::system::error_code& cError, const char* pchHandler, const char* pchResetNote) {
  if (cError == asio::error::operation_aborted) {
    vXPTrace("%s received ECANCELED\n", pchHandler);
    return true;
  }
  if (cError == asio::error::connection_reset) {
    vXPTrace("%s received ECONNRESET%s\n", pchHandler, pchResetNote);
    return true;
  }
  if (cError) {
    vXPTrace("%s error, %s\n", pchHandler, cError.message().c_str());
    return true;
  }
  return false;
}

CDevice::CDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                 const CXPMACAddress& cMACAddress)
    : m_pcCore(pcCore),
      m_strName(strName),
      m_cMACAddress(cMACAddress),
      m_ulDeviceType(ulDeviceType),
      m_ulDeviceID(ulDeviceID) {
  XP_ASSERT(pcCore);
  // Type 0 is not a valid type; vXPSerialise refuses it on loading too.
  XP_ASSERT(ulDeviceType);
  m_pcFirmwareUpgrade = new CFirmwareUpgrade();
  m_tLastACK = CCommsClock::now();
}

CDevice::~CDevice() {
  // The link is closed before a device is freed (vDestroy); these only
  // release what a device that never went offline still holds.
  delete m_pcSocket;
  delete m_pcSendTimer;
  delete m_pcSecondTimer;
  delete m_pcCurrentMessage;
  vClearMessageQueue();
  delete m_pcFirmwareUpgrade;
  // The channel vectors are declared by the record but never filled.
}

CDSPDevice::CDSPDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                       const CXPMACAddress& cMACAddress)
    : CDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {}

CDSPDevice::~CDSPDevice() = default;

// --- deletion after the last completion ---

CDyingDevice::~CDyingDevice() {
  // Reached with the device still here only when neither the posted task nor
  // the system object's sweep ran, i.e. on the way out of the process.
  vFree();
}

// The exchange hands the pointer to one caller only. The posted task, the sweep and the destructor
// may each get here, and the later ones delete null, which does nothing.
void CDyingDevice::vFree() { delete m_pcDevice.exchange(nullptr); }

// Freeing the link cancels its operations, but their handlers still run afterwards and use the
// device, so the delete has to wait for them. The lock is released before any delete because the
// mutex is part of the device. A device without an I/O service has not started an operation and
// goes at once.
void CDevice::vDestroy(CDevice* pcDevice) {
  if (!pcDevice) return;
  CCore* pcCore = pcDevice->m_pcCore;
  asio::io_context* pcIO;
  {
    std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
    pcIO = pcDevice->m_pcIOService;
    pcDevice->vFreeLink();
  }
  // Nothing pending means nothing can start again: the link is closed.
  if (!pcIO || (pcDevice->m_ulPendingOps.load() == 0 && !pcCore->bIsCommsThread())) {
    delete pcDevice;
    return;
  }
  auto pcDying = std::make_shared<CDyingDevice>(pcDevice);
  pcCore->vKeepDyingDevice(pcDying);
  // Watches on the communications thread, where the completions run, and
  // hands the delete to the main thread once the last one has.
  struct SWatch {
    std::shared_ptr<CDyingDevice> pcDying;
    asio::io_context* pcIO;
    CCore* pcCore;
    // Posts itself again for as long as operations are pending, which lets the other handlers run
    // in between. Each copy holds the shared pointer, so the CDyingDevice lives as long as the
    // watch.
    void operator()() const {
      CDevice* pc = pcDying->pcGetDevice();
      if (!pc) return;  // freed by the system object's last sweep
      if (pc->m_ulPendingOps.load() == 0)
        pcCore->vPostToMainThread([pcDying = pcDying]() { pcDying->vFree(); });
      else
        asio::post(*pcIO, SWatch{*this});
    }
  };
  asio::post(*pcIO, SWatch{pcDying, pcIO, pcCore});
}

// Wraps a completion handler so that vDestroy can tell when the device is no longer used. The
// count rises when the operation is started, not when it completes, so there is no gap in which a
// delete could slip in. It falls after cHandler has returned and released m_cMutex. Every
// asynchronous operation that captures this must be started through it.
template <class F>
auto CDevice::cTrack(F cHandler) {
  ++m_ulPendingOps;
  return [this, cHandler](auto&&... args) mutable {
    cHandler(std::forward<decltype(args)>(args)...);
    --m_ulPendingOps;  // the last access to the device
  };
}

// --- record ---

void CDevice::vXPSerialise(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<LONG32>(DEVICE_BASE_RECORD_VERSION);
    *pcArchive << m_strName;
    *pcArchive << m_ulDeviceType;
  } else if (pcArchive->bIsLoading()) {
    // The values go into locals first and reach the members only after all checks, so a failed
    // load leaves the name and type as they were. The read order must match the store order above.
    LONG32 lVersion = 0;
    *pcArchive >> lVersion;
    if (pcArchive->bFailed() || lVersion != static_cast<LONG32>(DEVICE_BASE_RECORD_VERSION)) {
      pcArchive->vSetFailed();
      return;
    }
    std::string strName;
    ULONG32 ulType = 0;
    *pcArchive >> strName;
    *pcArchive >> ulType;
    if (pcArchive->bFailed() || ulType == 0) {
      pcArchive->vSetFailed();
      return;
    }
    m_strName = strName;
    if (m_ulDeviceType != ulType) ++sm_ulStripWidthChanges;  // the strip's width follows the type
    m_ulDeviceType = ulType;
  } else {
    XP_ASSERT(false);
  }
}

// --- parameter defaults ---

void CDevice::vSetParameter(CParam* pcParam, bool, bool) {
  // The base class holds no parameters: setting one changes nothing and reading one gives a
  // default CParam. The asserts check that the reference is addressed to this device.
  XP_ASSERT(pcParam->pcGetParamRef()->ulGetDeviceID() == m_ulDeviceID);
}

CParam CDevice::cGetParameter(CParamRef cParamRef) {
  XP_ASSERT(cParamRef.ulGetDeviceID() == m_ulDeviceID);
  return CParam();
}

std::string CDevice::strGetFirmwareUpdateText() {
  return bFirmwareUpdateAvailable() ? std::string("Firmware update available") : std::string();
}

CXPRect CDevice::rcGetSystemMetersRect(const CXPRect&) { return CXPRect(); }

// --- helpers ---

void CDevice::vSetIPAddress(const std::string& strIPAddress) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_strIPAddress = strIPAddress;
}

void CDevice::vSetGlobalMute(ULONG32 ulMute) {
  UCHAR aucPayload[4];
  vXPPutULONG32(aucPayload, ulMute);
  CCommsMessage* pcMessage = new CCommsMessage();
  pcMessage->vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, SET_GLOBAL_MUTE, 4, aucPayload, true);
  pcMessage->vSetTimeout(COMMS_DEFAULT_TIMEOUT);
  vAddCommsMessage(pcMessage);
}

// Index 0 gives red, 1 green, 2 yellow and any other value black. The colour fades from opaque at
// the centre to a tenth at the edge. The centre uses whole-number division and the radius does
// not: a width of 15 puts the centre 7 from the left with a radius of 7.5.
void CDevice::vDrawStatusLEDQuartzMac(XPGraphicsContextRef pcContext, ULONG32 ulColourIndex, const CXPRect& rcRect) {
  double dRed = 0.0, dGreen = 0.0;
  switch (ulColourIndex) {
    case 0: dRed = 255; break;
    case 1: dGreen = 255; break;
    case 2: dRed = 255; dGreen = 255; break;
    default: break;
  }
  dRed /= 255.0;
  dGreen /= 255.0;
  const LONG32 lWidth = rcRect.right - rcRect.left;
  const LONG32 lHeight = rcRect.bottom - rcRect.top;
  const double dCX = rcRect.left + lWidth / 2;
  const double dCY = rcRect.top + lHeight / 2;
  CXPGradient cGradient;
  cGradient.vAddStop(0.0, CXPContextColour(dRed, dGreen, 0.0, 1.0));
  cGradient.vAddStop(1.0, CXPContextColour(dRed, dGreen, 0.0, 0.1));
  pcContext->vSaveState();
  pcContext->vDrawRadialGradient(cGradient, dCX, dCY, 0.0, dCX, dCY, lWidth / 2.0, 0);
  pcContext->vRestoreState();
}

// Frees the waiting messages only. The message in flight is not in either list, so a caller that
// drops the link must delete m_pcCurrentMessage itself.
void CDevice::vClearMessageQueue() {
  for (CCommsMessage* pc : m_cCommsMessages) delete pc;
  m_cCommsMessages.clear();
  for (CCommsMessage* pc : m_cDeferredMessages) delete pc;
  m_cDeferredMessages.clear();
}

// After an erase the next message moves into slot i, so i advances only when nothing was removed.
// A repeat already in flight is not in this list and stays.
void CDevice::vRemoveRepeatsOf(const CCommsMessage* pcMessage) {
  for (size_t i = 0; i < m_cCommsMessages.size();) {
    if (m_cCommsMessages[i]->bIsRepeatOf(pcMessage)) {
      vXPTrace("vAddCommsMessage - repeat message deleted\n");
      delete m_cCommsMessages[i];
      m_cCommsMessages.erase(m_cCommsMessages.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

// A new message goes directly behind the last queued one with the same address, so writes to one
// address keep their order; otherwise it goes to index 1, ahead of older traffic. In a queue A, B,
// X, C a new message addressed like X lands at index 3. The head needs no test, since index 1 is
// already behind it. An empty queue gives 0.
size_t CDevice::ulBehindHeadPosition(const CCommsMessage* pcMessage) const {
  size_t ulAt = std::min<size_t>(1, m_cCommsMessages.size());
  for (size_t i = m_cCommsMessages.size(); i > ulAt; --i)
    if (m_cCommsMessages[i - 1]->bAddressesSameAs(pcMessage)) return i;
  return ulAt;
}

// Takes ownership of pcMessage. The completion handlers work on the same queue under m_cMutex, so
// the caller must hold it. Repeats are removed before the position is worked out, because each
// removal shifts the indexes.
void CDevice::vAddCommsMessage(CCommsMessage* pcMessage) {
  vNoteQueuedWrite(pcMessage);
  vRemoveRepeatsOf(pcMessage);
  m_cCommsMessages.insert(m_cCommsMessages.begin() + static_cast<std::ptrdiff_t>(ulBehindHeadPosition(pcMessage)),
                          pcMessage);
  vWakeIdleLink();
}

// Cuts a long idle sleep short so that a newly queued message does not wait for it to end. It acts
// only if the timer now running is the one recorded as an idle sleep; with a message in flight or
// a write pending, the link returns to the queue by itself.
void CDevice::vWakeIdleLink() {
  if (!m_pcSendTimer || m_ulIdleSleepSequence != m_ulTimerSequence || m_pcCurrentMessage || m_bWritePending) return;
  m_ulIdleSleepSequence = 0;
  const CCommsSettings& cSet = cSettings();
  const auto cTick = std::chrono::duration_cast<CCommsClock::duration>(cSet.cScaled(cSet.ulIdleTickMs));
  const auto tNow = CCommsClock::now();
  // The first idle tick, counted from the last check, not before now.
  auto tNext = m_tLastCheck + cTick;
  // Rounds up to a whole number of ticks after the last check. With a 20 ms tick and 50 ms gone,
  // tNext starts at 20 and gains two ticks, giving 60; at exactly 60 ms gone it is also 60.
  if (tNow > tNext) tNext += ((tNow - tNext + cTick - CCommsClock::duration(1)) / cTick) * cTick;
  if (tNext >= m_tIdleWake) return;  // the sleep ends by then anyway
  // Remembers which timer is being replaced, so that vOnTimeout does not trace its cancellation.
  m_ulWokenSequence = m_ulTimerSequence;
  try {
    vStartSendTimer(std::chrono::duration_cast<std::chrono::microseconds>(tNext - tNow));
  } catch (const std::exception& e) {
    vXPTrace("Exception caught : %s\n", e.what());
    vDisconnect();
  }
}

// Works out how long an idle link may sleep before its next keepalive check. With a 100 ms tick, a
// check due at 1230 ms wakes at 1300, and one due at exactly 1300 wakes at 1400, because
// vSendNextMessage tests for strictly more than the period. The wait is counted from m_tLastCheck,
// which must therefore be set just before the call.
std::chrono::microseconds CDevice::cIdleWait() {
  const CCommsSettings& cSet = cSettings();
  const std::chrono::microseconds cTick = cSet.cScaled(cSet.ulIdleTickMs);
  if (m_bFirmwareUpgradeActive || cTick.count() <= 0) return cTick;
  // Right after a keepalive the next one is due one period on, once it is
  // answered, so the usual answer costs no extra wake.
  const auto tDue = std::min(m_tLastACK + cSet.cScaled((m_ulRetryCount + 1) * cSet.ulKeepaliveBaseMs),
                             m_tLastCheck + cSet.cScaled(cSet.ulKeepaliveBaseMs));
  // Wake at the first idle tick past that time, within one tick of where a
  // tick every idle period would have found it due. The ticks are counted on
  // one grid for all links, so sleeping links wake together and the thread
  // wakes once for all of them.
  const auto cDue = std::chrono::duration_cast<std::chrono::microseconds>(
      std::max(tDue, m_tLastCheck).time_since_epoch());
  const auto cWake = (cDue / cTick + 1) * cTick;
  return cWake - std::chrono::duration_cast<std::chrono::microseconds>(m_tLastCheck.time_since_epoch());
}

const CCommsSettings& CDevice::cSettings() const { return m_pcCore->cGetCommsSettings(); }

// --- going online and offline ---

void CDevice::vGoOnline(asio::io_context* pcIOService, ULONG32 ulSyncMode) {
  if (m_bConnected) return;
  vXPTrace("vGoOnline\n");
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (m_bConnected) return;  // connected while this call waited for the mutex
  m_bFirmwareUpgradeActive = false;
  m_ulFrameOffset = 0;
  vClearMessageQueue();
  if (m_strIPAddress.empty() && !m_pvExternalLink) return;  // discovery calls again once the unit is found
  m_pcIOService = pcIOService;
  auto vReplaceTimer = [this](asio::steady_timer*& pcTimer) {
    if (pcTimer) {
      pcTimer->cancel();
      delete pcTimer;
    }
    pcTimer = new asio::steady_timer(*m_pcIOService);
  };
  // Raised before the timers are replaced, so that a handler of an old timer that has already
  // expired finds its number out of date and does nothing.
  ++m_ulTimerSequence;
  vReplaceTimer(m_pcSendTimer);
  if (!m_pvExternalLink) {
    if (!m_pcSocket) {
      m_pcSocket = new udp::socket(*m_pcIOService);
      ++m_ulSocketGeneration;
    }
    vReplaceTimer(m_pcSecondTimer);
  }
  // The settings exchange is started with m_cMutex held, and over a socket before the connect has
  // completed.
  vConnect();
  vSynchroniseSettings(ulSyncMode);
}

// Tears the link down without telling the user interface; vGoOffline does that and vDestroy needs
// no message. The caller must hold m_cMutex. Raising both counters makes completions that are
// already queued recognise themselves as out of date. m_bWritePending is cleared here because a
// write completion from the old socket will no longer do it.
void CDevice::vFreeLink() {
  m_bConnected = false;
  m_sGetSetPresetInfo.bBusy = false;
  m_pvExternalLink = nullptr;
  ++m_ulTimerSequence;
  ++m_ulSocketGeneration;
  for (asio::steady_timer** ppc : {&m_pcSendTimer, &m_pcSecondTimer}) {
    if (*ppc) {
      (*ppc)->cancel();
      delete *ppc;
      *ppc = nullptr;
    }
  }
  if (m_pcSocket) {
    boost::system::error_code cIgnored;
    m_pcSocket->cancel(cIgnored);
    m_pcSocket->close(cIgnored);
    delete m_pcSocket;
    m_pcSocket = nullptr;
  }
  m_bWritePending = false;
  delete m_pcCurrentMessage;
  m_pcCurrentMessage = nullptr;
  vClearMessageQueue();
  m_cRepliesOwed.clear();
}

void CDevice::vGoOffline() {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vFreeLink();
  }
  vXPTrace("vGoOffline\n");
  m_pcCore->vPostUIMessage(CORE_MSG_DEVICE_OFFLINE, reinterpret_cast<uintptr_t>(this), 0);
}

// --- connecting ---

void CDevice::vConnect() {
  if (m_pvExternalLink) {
    // No socket in this mode: connected at once, the send tick runs on its own.
    m_bConnected = true;
    vSendNextMessage();
    m_pcCore->vPostUIMessage(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(this), 0);
    return;
  }
  if (!m_pcSocket || m_strIPAddress.empty()) return;
  vXPTrace("vConnect\n");
  boost::system::error_code cError;
  asio::ip::address cAddress = asio::ip::make_address(m_strIPAddress, cError);
  if (cError) {
    vXPTrace("vConnect - invalid address %s, %s\n", m_strIPAddress.c_str(), cError.message().c_str());
    return;
  }
  udp::endpoint cEndpoint(cAddress, cSettings().usDevicePort);
  if (!m_pcSocket->is_open()) {
    m_pcSocket->open(cEndpoint.protocol(), cError);
    if (cError) {
      vXPTrace("vConnect - cannot open socket, %s\n", cError.message().c_str());
      return;
    }
  }
  // Two numbers are needed: the generation tells one socket from the next, while the connect
  // sequence tells apart several connects on the same open socket, which happen when vOnTimeout
  // calls vConnect again.
  const ULONG32 ulGeneration = m_ulSocketGeneration;
  const ULONG32 ulConnect = ++m_ulConnectSequence;
  m_pcSocket->async_connect(cEndpoint, cTrack([this, ulGeneration, ulConnect](const boost::system::error_code& cErr) {
    vConnectHandler(ulGeneration, ulConnect, cErr);
  }));
  // The send timer doubles as the connect time-out. Raising its sequence retires any send tick
  // still outstanding, so only one purpose is active at a time. It is armed whatever becomes of
  // the connect, and that is what keeps the attempts going.
  if (m_pcSendTimer) {
    try {
      m_pcSendTimer->cancel();
      const ULONG32 ulSequence = ++m_ulTimerSequence;
      m_pcSendTimer->expires_after(cSettings().cScaled(cSettings().ulConnectTimeoutMs));
      m_pcSendTimer->async_wait(cTrack([this, ulSequence](const boost::system::error_code& cErr) {
        vOnConnectTimeout(ulSequence, cErr);
      }));
    } catch (const boost::system::system_error& e) {
      vXPTrace("Error setting vOnConnectTimeout timer - %s\n", e.what());
    }
  }
}

void CDevice::vConnectHandler(ULONG32 ulGeneration, ULONG32 ulConnect, const boost::system::error_code& cError) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (cError == asio::error::operation_aborted) {
    vXPTrace("vConnectHandler received ECANCELED\n");
    return;
  }
  if (ulGeneration != m_ulSocketGeneration || !m_pcSocket) {
    vXPTrace("vConnectHandler - no valid socket, aborting...\n");
    return;
  }
  if (ulConnect != m_ulConnectSequence) return;  // a later connect on this socket completes the link
  if (cError) {
    vXPTrace("vConnectHandler canceled, %s\n", cError.message().c_str());
    return;  // the connect time-out tries again
  }
  vXPTrace("vConnectHandler OK\n");
  m_bConnected = true;
  // The age of the last sign of life counts from the connect, not from
  // construction or an earlier session, so a new link gets its keepalives.
  m_tLastACK = CCommsClock::now();
  m_ulRetryCount = 0;
  boost::system::error_code cIgnored;
  // Ends whatever was still outstanding on the socket, and so has to come before vStartReceive,
  // whose new receive it would otherwise cancel. The raised timer sequence stops a connect
  // time-out that has expired but not yet run.
  m_pcSocket->cancel(cIgnored);
  ++m_ulTimerSequence;
  if (m_pcSendTimer) m_pcSendTimer->cancel();
  vStartReceive();
  vSendNextMessage();
  m_pcCore->vPostUIMessage(CORE_MSG_DEVICE_ONLINE, reinterpret_cast<uintptr_t>(this), 0);
}

void CDevice::vOnConnectTimeout(ULONG32 ulSequence, const boost::system::error_code& cError) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (cError == asio::error::operation_aborted) {
    vXPTrace("vOnConnectTimeout received ECANCELED\n");
    return;
  }
  if (cError || ulSequence != m_ulTimerSequence) return;
  vXPTrace("vOnConnectTimeout received timeout - try again...\n");
  // The socket object is kept and only closed; vConnect opens it again. The new generation makes
  // the abandoned connect's handler drop out.
  if (m_pcSocket) {
    boost::system::error_code cIgnored;
    m_pcSocket->cancel(cIgnored);
    m_pcSocket->close(cIgnored);
    ++m_ulSocketGeneration;
    m_bWritePending = false;  // a write on the old socket completes as stale
  }
  vConnect();
}

// --- sending ---

void CDevice::vStartSendTimer(std::chrono::microseconds cPeriod) {
  if (!m_pcSendTimer) return;
  const ULONG32 ulSequence = ++m_ulTimerSequence;
  m_pcSendTimer->expires_after(cPeriod);
  m_pcSendTimer->async_wait(
      cTrack([this, ulSequence](const boost::system::error_code& cErr) { vOnTimeout(ulSequence, cErr); }));
}

void CDevice::vOnTimeout(ULONG32 ulSequence, const boost::system::error_code& cError) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (cError == asio::error::operation_aborted) {
    if (ulSequence != m_ulWokenSequence) vXPTrace("vOnTimeout received ECANCELED\n");
    return;
  }
  if (ulSequence != m_ulTimerSequence) return;  // superseded by a newer arm
  if (cError == asio::error::connection_reset) {
    vXPTrace("vOnTimeout received ECONNRESET trying to reconnect\n");
    vConnect();
    return;
  }
  if (cError) {
    vXPTrace("vOnTimeout error, %s trying to reconnect\n", cError.message().c_str());
    vConnect();
    return;
  }
  // An external link has no socket to test, so it goes straight on to sending.
  if (m_pvExternalLink || (m_pcSocket && m_pcSocket->is_open())) {
    vSendNextMessage();
  } else {
    vXPTrace("vOnTimeout - no socket open, trying to reconnect\n");
    vConnect();
  }
}

void CDevice::vStartWrite(const CCommsMessage* pcMessage) {
  // The completion is posted, not called directly, because vWriteHandler locks m_cMutex and the
  // caller already holds it; a std::mutex cannot be locked twice by one thread.
  if (m_pvExternalLink || !m_pcSocket) {
    // Without a socket the frame goes nowhere; complete it as written.
    asio::post(*m_pcIOService, cTrack([this, ulGeneration = m_ulSocketGeneration]() {
      vWriteHandler(ulGeneration, boost::system::error_code());
    }));
    m_bWritePending = true;
    return;
  }
  // The frame is copied: a reply may free the message before the send completes.
  auto pcFrame = std::make_shared<std::vector<UCHAR>>(pcMessage->pchGetFrame(),
                                                      pcMessage->pchGetFrame() + pcMessage->ulGetTotalLength());
  m_bWritePending = true;
  const ULONG32 ulGeneration = m_ulSocketGeneration;
  m_pcSocket->async_send(asio::buffer(*pcFrame),
                         cTrack([this, pcFrame, ulGeneration](const boost::system::error_code& cErr, size_t) {
                           vWriteHandler(ulGeneration, cErr);
                         }));
}

void CDevice::vWriteHandler(ULONG32 ulGeneration, const boost::system::error_code& cError) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const bool bCurrent = ulGeneration == m_ulSocketGeneration;
  // Cleared before the error tests so that a cancelled write does not block sending. Only a write
  // of the current socket may clear it, since a late one from an old socket would hide a write now
  // under way.
  if (bCurrent) m_bWritePending = false;
  if (cError == asio::error::operation_aborted) {
    vXPTrace("vWriteHandler received ECANCELED\n");
    return;
  }
  if (!bCurrent) return;
  if (cError) {
    if (cError == asio::error::connection_reset)
      vXPTrace("vWriteHandler received ECONNRESET\n");
    else
      vXPTrace("vWriteHandler error: %s\n", cError.message().c_str());
    // Keep the link ticking: the message in flight stays there, so the
    // resend and disconnect rules apply to it as to an unanswered send.
    try {
      // A message that expects no reply is given up when its write fails; one that expects a reply
      // stays in flight and is sent again by the tick count in vSendNextMessage.
      if (m_pcCurrentMessage && !m_pcCurrentMessage->bExpectReply()) {
        delete m_pcCurrentMessage;
        m_pcCurrentMessage = nullptr;
      }
      if (m_pcCurrentMessage)
        vStartSendTimer(cSettings().cScaled(m_pcCurrentMessage->ulGetTimeout()));
      else
        vStartSendTimer(cSettings().cScaled(cSettings().ulIdleTickMs));
    } catch (const std::exception& e) {
      vXPTrace("Exception caught : %s\n", e.what());
      vDisconnect();
    }
    return;
  }
  // The write is all such a message needed. One that expects a reply stays, and vSendNextMessage
  // starts its time-out. The pointer may already be null if the answer arrived before this
  // completion.
  if (m_pcCurrentMessage && !m_pcCurrentMessage->bExpectReply()) {
    delete m_pcCurrentMessage;
    m_pcCurrentMessage = nullptr;
  }
  vSendNextMessage();
}

// Decides the link's next step, with m_cMutex held. With nothing to send it looks after the
// keepalive and sleeps; with no message in flight it sends the head of the queue; otherwise it
// counts another tick of waiting for the reply. Unless a write is pending or the link is dropped,
// it ends by starting a write or a timer, and either of these brings control back here.
void CDevice::vSendNextMessage() {
  if (m_bWritePending) return;  // its completion runs this again
  try {
    const CCommsSettings& cSet = cSettings();
    if (m_cCommsMessages.empty() && !m_pcCurrentMessage) {
      m_tLastCheck = CCommsClock::now();
      const auto cSince = m_tLastCheck - m_tLastACK;
      // The allowed silence grows by one base period with each keepalive. With a limit of 3 and a
      // base of 1000 ms, keepalives go out after more than 1, 2 and 3 seconds of silence, and a
      // connected link is dropped after more than 4. A running firmware upgrade suspends this
      // check.
      if (!m_bFirmwareUpgradeActive && cSince > cSet.cScaled((m_ulRetryCount + 1) * cSet.ulKeepaliveBaseMs)) {
        if (m_ulRetryCount >= cSet.ulRetryLimit && m_bConnected) {
          vDisconnect();
          return;
        }
        ++m_ulRetryCount;
        if (m_pcSocket && !m_pvExternalLink) {
          CCommsMessage cKeepalive;
          cKeepalive.vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, KEEPALIVE_MESSAGE, 4, nullptr, false);
          // This send is synchronous and throws on an error; the catch below then drops the link.
          m_pcSocket->send(asio::buffer(cKeepalive.pchGetFrame(), cKeepalive.ulGetTotalLength()));
        }
      }
      const std::chrono::microseconds cWait = cIdleWait();
      vStartSendTimer(cWait);
      // Only a sleep longer than one tick is recorded for vWakeIdleLink to shorten. This must
      // follow vStartSendTimer, which raises the sequence number stored here.
      if (cWait > cSet.cScaled(cSet.ulIdleTickMs)) {
        m_ulIdleSleepSequence = m_ulTimerSequence;
        m_tIdleWake = m_tLastCheck + cWait;
      }
      return;
    }
    if (!m_pcCurrentMessage) {
      m_pcCurrentMessage = m_cCommsMessages.front();
      m_cCommsMessages.erase(m_cCommsMessages.begin());
      m_ulRetryCount = 0;
      m_bExpectingReply = 0;
      vCountSend(m_pcCurrentMessage);
      vStartWrite(m_pcCurrentMessage);
      return;
    }
    // m_bExpectingReply is a counter: 1 after the write completes, then one more for each
    // time-out. With ulResendTicks at 2, the second time-out brings it to 3 and the message is
    // sent again. With ulRetryLimit at 3, the first send and three resends go unanswered before
    // the link is dropped.
    XP_ASSERT(m_pcCurrentMessage->bExpectReply());
    if (m_bExpectingReply == 0) {
      m_bExpectingReply = 1;
    } else {
      vXPTrace("vSendNextMessage() but m_bExpectingReply ch=%d, ob=%d, me=%d, timeout=%dms\n",
               m_pcCurrentMessage->lGetChannel(), m_pcCurrentMessage->lGetSubIndex(),
               static_cast<int>(m_pcCurrentMessage->ulGetMessageID()),
               static_cast<int>(m_pcCurrentMessage->ulGetTimeout()));
      ++m_bExpectingReply;
      if (m_bExpectingReply >= cSet.ulResendTicks + 1) {
        if (m_ulRetryCount >= cSet.ulRetryLimit) {
          vDisconnect();
          return;
        }
        vXPTrace("Resending message...\n");
        m_bExpectingReply = 0;
        ++m_ulRetryCount;
        vCountSend(m_pcCurrentMessage);
        vStartWrite(m_pcCurrentMessage);
        return;
      }
    }
    vStartSendTimer(cSet.cScaled(m_pcCurrentMessage->ulGetTimeout()));
  } catch (const std::exception& e) {
    vXPTrace("Exception caught : %s\n", e.what());
    vDisconnect();
  }
}

// --- receiving ---

void CDevice::vStartReceive() {
  // m_cReadBuffer belongs to the device, so only one receive may be outstanding; vReadHandler
  // starts the next one after it has parsed the data.
  if (!m_pcSocket) return;
  const ULONG32 ulGeneration = m_ulSocketGeneration;
  m_pcSocket->async_receive(asio::buffer(m_cReadBuffer, sizeof(m_cReadBuffer)),
                            cTrack([this, ulGeneration](const boost::system::error_code& cErr, size_t ulBytes) {
                              vReadHandler(ulGeneration, cErr, ulBytes);
                            }));
}

void CDevice::vReadHandler(ULONG32 ulGeneration, const boost::system::error_code& cError, size_t ulBytes) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (bTraceCommsError(cError, "vReadHandler")) return;
  if (ulGeneration != m_ulSocketGeneration) return;  // a socket closed since
  if (ulBytes == 0)
    vXPTrace("vReadHandler Error - no read data\n");
  else
    vParseDatagram(m_cReadBuffer, ulBytes);
  // Tested again in case handling the datagram closed or replaced the socket.
  if (m_pcSocket && ulGeneration == m_ulSocketGeneration) vStartReceive();
}

void CDevice::vCountSend(CCommsMessage* pcMessage) {
  ++pcMessage->m_ulSends;
  // Only the first send dates a message; a resend keeps that number. An edit raises the counter
  // and is noted as the latest write to its object: at counter 7 it gets 8, and a plain request
  // sent next also gets 8. That request's reply is then as new as the edit.
  if (pcMessage->m_ulSends == 1) {
    pcMessage->m_ulSentSequence = m_ulEditSequence;
    if (pcMessage->bIsEdit()) {
      const ULONG32* pul = pcMessage->pulEditOf();
      m_cLastEditOf[{pul[0], pul[1], pul[2], pul[3]}] = pcMessage->m_ulSentSequence = ++m_ulEditSequence;
    }
  }
  // Every request owes its replies: a second answer to a resent request is
  // as old as the first send, whatever was written since.
  if (!pcMessage->bExpectReply()) return;
  SRepliesOwed& s = m_cRepliesOwed[{pcMessage->lGetChannel(), pcMessage->lGetSubIndex(), pcMessage->ulGetMessageID()}];
  // The oldest number is set only when no reply was owed. A request first sent at 8 and sent once
  // more leaves a count of 2 and an oldest of 8.
  if (s.ulCount++ == 0) s.ulOldestSequence = pcMessage->m_ulSentSequence;
}

// An allowance for a request with the default time-out to use up its resends. A limit of 3 and 2
// resend ticks give 4 times 3, or 12 time-outs.
std::chrono::microseconds CDevice::cReplyLifetime() const {
  const CCommsSettings& cSet = cSettings();
  return cSet.cScaled((cSet.ulRetryLimit + 1) * (cSet.ulResendTicks + 1) * COMMS_DEFAULT_TIMEOUT);
}

// Gives the edit number as of which a frame's contents can be relied on, and uses up one owed
// reply. Say the request in flight was sent once at 8 while three replies are owed, the oldest
// from 5: two belong to earlier sends, so the frame counts as of 5. If only its own reply were
// owed, the answer would be 8. A frame that nobody asked for counts as current.
ULONG32 CDevice::ulFrameSequence(const CCommsMessage* pcFrame) {
  const bool bInFlight = m_pcCurrentMessage && m_pcCurrentMessage->bExpectReply() &&
                         m_pcCurrentMessage->lGetChannel() == pcFrame->lGetChannel() &&
                         m_pcCurrentMessage->lGetSubIndex() == pcFrame->lGetSubIndex() &&
                         m_pcCurrentMessage->ulGetMessageID() == pcFrame->ulGetMessageID();
  const ULONG32 ulSequence = bInFlight ? m_pcCurrentMessage->m_ulSentSequence : m_ulEditSequence;
  const auto it = m_cRepliesOwed.find({pcFrame->lGetChannel(), pcFrame->lGetSubIndex(), pcFrame->ulGetMessageID()});
  if (it == m_cRepliesOwed.end()) return ulSequence;
  // Replies owed beyond the sends of the message in flight belong to older
  // sends, and answers need not come in the order of the sends: any of them
  // may be this one. None is forgotten, however late: a late answer is
  // still older than every write after its send.
  const ULONG32 ulOwn = bInFlight ? m_pcCurrentMessage->m_ulSends : 0;
  const bool bStale = it->second.ulCount > ulOwn;
  const ULONG32 ulOldest = it->second.ulOldestSequence;
  if (--it->second.ulCount == 0) m_cRepliesOwed.erase(it);
  if (!bStale) return ulSequence;
  vXPTrace("vParseDatagram - reply ch=%d, ob=%d, me=%d may be late, taken as of its oldest send\n",
           pcFrame->lGetChannel(), pcFrame->lGetSubIndex(), static_cast<int>(pcFrame->ulGetMessageID()));
  return std::min(ulSequence, ulOldest);
}

// Tells which parts of the local model a message replaces as a whole. A preset data set whose
// first payload word is 0 touches the current settings; one with 3 there, or with fewer than four
// bytes, touches none. Single-parameter edits are tracked by address, not here.
ULONG32 CDevice::ulModelPartsOf(const CCommsMessage& c) {
  if (c.lGetChannel() != COMMS_DEVICE_LEVEL_CHANNEL) return 0;
  // Preset 0 of a section or header set is the current settings.
  const UCHAR* puc = c.pchGetPayload();
  const bool bCurrent = puc && c.ulGetPayloadLength() >= 4 && ulXPGetULONG32(puc) == 0;
  switch (c.ulGetMessageID()) {
    case SET_PRESET_DATA:
      return bCurrent ? static_cast<ULONG32>(MODEL_SETTINGS) : 0u;
    case SET_PRESET_HEADER:
      return bCurrent ? static_cast<ULONG32>(MODEL_HEADER) : 0u;
    case SET_CHANNEL_NAMES:
      return MODEL_HEADER;
    case SET_ROUTING_MODE:
    case RECALL_PRESET:
      return MODEL_SETTINGS | MODEL_HEADER;
    case SET_SAMPLE_RATE:
      return MODEL_SAMPLE_RATE;
    default:
      return 0;
  }
}

// The parts are worked out once and kept on the message, so the pending checks only test bits.
// Whole writes are dated when queued, whereas queued edits are dated at their first send.
void CDevice::vNoteQueuedWrite(CCommsMessage* pcMessage) {
  if (!pcMessage) return;
  pcMessage->m_ulModelParts = ulModelPartsOf(*pcMessage);
  if (pcMessage->m_ulModelParts != 0) vNoteLocalModelWrite(pcMessage->m_ulModelParts);
}

// A message in flight counts as pending too: until it is answered, the unit may still report what
// it held before.
bool CDevice::bModelWritePending(ULONG32 ulParts) const {
  if (m_pcCurrentMessage && (m_pcCurrentMessage->m_ulModelParts & ulParts)) return true;
  for (const CCommsMessage* pc : m_cCommsMessages)
    if (pc->m_ulModelParts & ulParts) return true;
  return false;
}

// A pending write of the whole settings counts as an edit of every parameter.
bool CDevice::bEditPendingFor(const CParamRef& cRef) const {
  auto bFor = [&cRef](const CCommsMessage* pc) {
    return (pc->m_ulModelParts & MODEL_SETTINGS) ||
           pc->bEditsObject(cRef.ulGetChannel(), cRef.ulGetObject(), cRef.ulGetIndex(), cRef.ulGetSubChannel());
  };
  if (m_pcCurrentMessage && bFor(m_pcCurrentMessage)) return true;
  for (const CCommsMessage* pc : m_cCommsMessages)
    if (bFor(pc)) return true;
  return false;
}

// Tells whether a reported value must give way to a local one. A value taken at 8 loses to an edit
// dated 9 but not to one dated 8, which was sent no later than the request. With NO_EDIT_SEQUENCE
// the value has no date, so only pending edits count. Index 0 holds the date for bit 0 of the
// parts.
bool CDevice::bEditSupersedes(const CParamRef& cRef, ULONG32 ulSequence) const {
  if (bEditPendingFor(cRef)) return true;
  if (ulSequence == NO_EDIT_SEQUENCE) return false;
  if (m_aulModelWriteSequence[0] > ulSequence) return true;
  const auto it =
      m_cLastEditOf.find({cRef.ulGetChannel(), cRef.ulGetObject(), cRef.ulGetIndex(), cRef.ulGetSubChannel()});
  return it != m_cLastEditOf.end() && it->second > ulSequence;
}

void CDevice::vNoteLocalEdit(const CParamRef& cRef) {
  m_cLastEditOf[{cRef.ulGetChannel(), cRef.ulGetObject(), cRef.ulGetIndex(), cRef.ulGetSubChannel()}] =
      ++m_ulEditSequence;
}

// All parts written together share one new number. Bit n of ulParts selects entry n, so a value of
// 5 dates entries 0 and 2.
void CDevice::vNoteLocalModelWrite(ULONG32 ulParts) {
  ++m_ulEditSequence;
  for (size_t n = 0; n < m_aulModelWriteSequence.size(); ++n)
    if (ulParts & (1u << n)) m_aulModelWriteSequence[n] = m_ulEditSequence;
}

// Asks whether a record from the unit may replace part of the model. While a frame is handled its
// own date is used; outside one the current number applies, so only a pending write can refuse.
bool CDevice::bUnitMayWrite(ULONG32 ulPart) const {
  if (bModelWritePending(ulPart)) return false;
  const ULONG32 ulSequence = m_ulFrameSequence == NO_EDIT_SEQUENCE ? m_ulEditSequence : m_ulFrameSequence;
  for (size_t n = 0; n < m_aulModelWriteSequence.size(); ++n)
    if ((ulPart & (1u << n)) && m_aulModelWriteSequence[n] > ulSequence) return false;
  return true;
}

void CDevice::vTraceRecordKept(ULONG32 ulPart) const {
  vXPTrace("CDevice: the unit's record (part %u) is older than the model's write, not taken\n",
           static_cast<unsigned>(ulPart));
}

void CDevice::vPostReportedValues(std::vector<CParam> cParams, ULONG32 ulFlags) {
  vDropValuesWithEditsPending(cParams);
  // The number travels with the values, so that an edit made after this point can still be weighed
  // against them with bEditSupersedes.
  const ULONG32 ulSequence = m_ulFrameSequence == NO_EDIT_SEQUENCE ? m_ulEditSequence : m_ulFrameSequence;
  m_pcCore->vPostReportedParameters(std::move(cParams), ulFlags, ulSequence);
}

// With nothing queued or in flight no value can be in conflict, so the list is left as it is. A
// pending settings write empties it, as every value is about to change.
void CDevice::vDropValuesWithEditsPending(std::vector<CParam>& cParams) const {
  if (!m_pcCurrentMessage && m_cCommsMessages.empty()) return;
  if (bModelWritePending(MODEL_SETTINGS)) {
    cParams.clear();
    return;
  }
  std::erase_if(cParams, [this](const CParam& c) { return bEditPendingFor(c.cGetParamRef()); });
}

void CDevice::vApplyReportedParameters(std::vector<CParam>& cParams, ULONG32) {
  // What a unit reported is its own: written into this device's model only,
  // never through its link groups into models whose units did not report it.
  for (CParam& c : cParams) {
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, false, false, false);
  }
}

void CDevice::vAbandonFirmwareUpgrade() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  vAbandonFirmwareUpgradeLocked();
}

// For callers that already hold m_cMutex; vAbandonFirmwareUpgrade takes it for the others. Leaves
// the link and all other queued messages in place.
void CDevice::vAbandonFirmwareUpgradeLocked() {
  if (m_bFirmwareUpgradeActive) vXPTrace("Firmware upgrade abandoned\n");
  m_bFirmwareUpgradeActive = false;
  m_pcFirmwareUpgrade->vClose();
  // Relies on the firmware message IDs forming one unbroken run from START_FIRMWARE_LOAD to
  // END_FIRMWARE_LOAD. The channel is tested too, as the same number on another channel is not a
  // firmware message.
  auto bFirmware = [](const CCommsMessage* pc) {
    const ULONG32 ulID = pc->ulGetMessageID();
    return pc->lGetChannel() == COMMS_DEVICE_LEVEL_CHANNEL && ulID >= START_FIRMWARE_LOAD && ulID <= END_FIRMWARE_LOAD;
  };
  std::erase_if(m_cCommsMessages, [&bFirmware](CCommsMessage* pc) {
    if (!bFirmware(pc)) return false;
    delete pc;
    return true;
  });
  // A block still waiting for its answer is not sent again (a write under
  // way has its own copy of the frame).
  if (m_pcCurrentMessage && bFirmware(m_pcCurrentMessage)) {
    delete m_pcCurrentMessage;
    m_pcCurrentMessage = nullptr;
  }
}

// On the communications thread the change is passed to the main thread. By the time it runs the
// device may have been removed, so pcDevice is used only after the core confirms that it still
// holds it.
void CDevice::vTakeUnitName(const std::string& strName) {
  if (!m_pcCore->bIsCommsThread()) {
    m_strName = strName;
    return;
  }
  CCore* pcCore = m_pcCore;
  CDevice* pcDevice = this;
  pcCore->vPostToMainThread([pcCore, pcDevice, strName]() {
    if (!pcCore->bContainsDevice(pcDevice) || pcDevice->m_strName == strName) return;
    pcDevice->m_strName = strName;
    pcCore->vPostUIMessage(CORE_MSG_REDRAW_RACK);
  });
}

// The retry count serves both keepalives and resends, so a sign of life also gives a message in
// flight its full number of resends again.
void CDevice::vSignOfLife() {
  m_tLastACK = CCommsClock::now();
  m_ulRetryCount = 0;
}

// Moves the head of the queue into flight and counts it as sent without writing anything. A
// message already in flight is counted once more, like a resend.
void CDevice::vWriteOffline() {
  if (!m_pcCurrentMessage) {
    if (m_cCommsMessages.empty()) return;
    m_pcCurrentMessage = m_cCommsMessages.front();
    m_cCommsMessages.erase(m_cCommsMessages.begin());
  }
  vCountSend(m_pcCurrentMessage);
}

// Splits a datagram into its frames and handles each in turn. The first frame that is cut short,
// too long or addressed to an unknown channel ends the loop, and the rest of the datagram is
// dropped, since the start of the next frame can no longer be found.
void CDevice::vParseDatagram(const UCHAR* pucData, size_t ulLength) {
  // Only the bytes received are read; frames never continue in a later datagram.
  const size_t ulSpace = sizeof(m_cFrameBuffer) - m_ulFrameOffset;
  const ULONG32 ulEnd = static_cast<ULONG32>(m_ulFrameOffset + (ulLength < ulSpace ? ulLength : ulSpace));
  if (pucData != m_cFrameBuffer + m_ulFrameOffset) std::memmove(m_cFrameBuffer + m_ulFrameOffset, pucData, ulEnd - m_ulFrameOffset);
  ULONG32 ulPos = 0;
  while (ulPos < ulEnd) {
    const ULONG32 ulRemain = ulEnd - ulPos;
    const UCHAR* pucFrame = m_cFrameBuffer + ulPos;
    if (ulRemain < COMMS_HEADER_LENGTH) break;
    const LONG32 lChannel = lXPGetLONG32(pucFrame);
    const ULONG32 ulPayload = ulXPGetULONG32(pucFrame + 12);
    // The header test above must come first, or this unsigned subtraction could wrap to a huge
    // number.
    if (ulPayload > ulRemain - COMMS_HEADER_LENGTH) break;  // cut short
    if (ulPayload > COMMS_MAX_PAYLOAD) break;
    // The cast turns a negative channel into a very large number, so one comparison rejects both
    // ends of the range.
    if (lChannel != COMMS_DEVICE_LEVEL_CHANNEL && static_cast<ULONG32>(lChannel) >= ulGetChannelSlotCount()) break;
    CCommsMessage* pcFrame = new CCommsMessage();
    ULONG32 ulConsumed = 0;
    // A frame that consumed nothing would leave ulPos where it is and repeat the loop for ever.
    if (!pcFrame->bInitFromFrame(pucFrame, ulRemain, ulConsumed) || ulConsumed == 0) {
      delete pcFrame;
      break;
    }
    pcFrame->vSetExpectReply(true);
    m_ulFrameOffset = 0;
    // The handler's writes are checked against what was written since.
    m_ulFrameSequence = ulFrameSequence(pcFrame);
    m_ulRepliedSends = 0;
    if (m_pcCurrentMessage && m_pcCurrentMessage->bExpectReply() &&
        m_pcCurrentMessage->lGetChannel() == pcFrame->lGetChannel() &&
        m_pcCurrentMessage->lGetSubIndex() == pcFrame->lGetSubIndex() &&
        m_pcCurrentMessage->ulGetMessageID() == pcFrame->ulGetMessageID()) {
      // Lets the handler see how often the answered request was sent; 0 means that the frame
      // answers no request in flight.
      m_ulRepliedSends = m_pcCurrentMessage->m_ulSends;
      delete m_pcCurrentMessage;
      m_pcCurrentMessage = nullptr;
    }
    bool bLife = false;
    if (pcFrame->bIsAck()) {
      bLife = true;
    } else if (pcFrame->lGetChannel() == COMMS_DEVICE_LEVEL_CHANNEL) {
      vHandleDeviceMessage(pcFrame->ulGetMessageID(), pcFrame->ulGetPayloadLength(), pcFrame->pchGetPayload());
      // Meter data is not taken as a sign of life, so a unit that sends only meters still gets
      // keepalives.
      bLife = pcFrame->ulGetMessageID() != METER_DATA;
    } else {
      bLife = bHandleChannelMessage(pcFrame);
    }
    // The payload goes with the frame, so a handler that needs it later must copy it.
    delete pcFrame;
    m_ulFrameSequence = NO_EDIT_SEQUENCE;
    if (bLife) vSignOfLife();
    ulPos += ulConsumed;
  }
  m_ulFrameOffset = 0;
  m_ulRepliedSends = 0;
}

// --- disconnecting ---

namespace {
// The steady clock has no time of day, so the age of t is subtracted from the present wall clock.
// A result of 01:02:03.004 gives 3723 times 1000 plus 4, or 3723004.
long long llMillisecondsSinceMidnight(CCommsClock::time_point t) {
  // Printed as wall-clock times of day; the link itself uses the steady clock.
  const auto tWall = std::chrono::system_clock::now() -
                     std::chrono::duration_cast<std::chrono::system_clock::duration>(CCommsClock::now() - t);
  const std::time_t tt = std::chrono::system_clock::to_time_t(tWall);
  std::tm sTm{};
  localtime_r(&tt, &sTm);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tWall.time_since_epoch()).count() % 1000;
  return (static_cast<long long>(sTm.tm_hour) * 3600 + sTm.tm_min * 60 + sTm.tm_sec) * 1000 + ms;
}
}  // namespace

// Drops the link from within, with m_cMutex held by the caller. Unlike vFreeLink it also ends a
// firmware upgrade and tells the user interface, and it leaves m_pvExternalLink set. It starts no
// new connect; the link stays down until vGoOnline is called.
void CDevice::vDisconnect() {
  vXPTrace("Disconnecting socket...Last ACK %lld, current time %lld\n", llMillisecondsSinceMidnight(m_tLastACK),
           llMillisecondsSinceMidnight(m_tLastCheck));
  m_ulRetryCount = 0;
  if (m_pcSocket) {
    boost::system::error_code cIgnored;
    m_pcSocket->shutdown(udp::socket::shutdown_both, cIgnored);
    m_pcSocket->cancel(cIgnored);
    m_pcSocket->close(cIgnored);
    delete m_pcSocket;
    m_pcSocket = nullptr;
  }
  ++m_ulSocketGeneration;
  m_bConnected = false;
  // The timers are deleted below, but a handler that has already expired may still run; the new
  // number makes it return.
  ++m_ulTimerSequence;
  for (asio::steady_timer** ppc : {&m_pcSendTimer, &m_pcSecondTimer}) {
    if (*ppc) {
      (*ppc)->cancel();
      delete *ppc;
      *ppc = nullptr;
    }
  }
  m_bWritePending = false;
  delete m_pcCurrentMessage;
  m_pcCurrentMessage = nullptr;
  vClearMessageQueue();
  m_cRepliesOwed.clear();
  // What the link was carrying is gone with it: no transfer or upload waits.
  m_sGetSetPresetInfo.bBusy = false;
  // The exchange reads and clears the flag in one step, so vFirmwareUpgradeCutOff is called once
  // for an upgrade and not at all when none was running.
  if (m_bFirmwareUpgradeActive.exchange(false)) {
    m_pcFirmwareUpgrade->vClose();
    vFirmwareUpgradeCutOff();
  }
  m_pcCore->vPostUIMessage(CORE_MSG_DEVICE_OFFLINE, reinterpret_cast<uintptr_t>(this), 0);
}

// --- type-code groups ---

namespace {
// A set of type codes as bits, built when compiled: a brand query is one
// shift and mask (the panels and models ask it many times a device).
class CTypeSet {
 public:
  // Code 201 goes to word 3, bit 9, since 3 times 64 is 192. The sets are constexpr, so a code
  // beyond the last word fails to compile and does not write outside the array.
  constexpr CTypeSet(std::initializer_list<ULONG32> cCodes) {
    for (ULONG32 c : cCodes) m_aul[c / 64] |= 1ull << (c % 64);
  }
  // The range test makes any code from 576 up answer false without reading past the words.
  constexpr bool bHas(ULONG32 ul) const { return ul < 64 * WORDS && ((m_aul[ul / 64] >> (ul % 64)) & 1u); }

 private:
  // Nine words of 64 bits; a type code above 575 needs a larger count here.
  static constexpr ULONG32 WORDS = 9;  // codes 0-575
  unsigned long long m_aul[WORDS] = {};
};

constexpr CTypeSet g_cOrvane{201, 208, 209, 219, 223, 301, 302, 501, 502, 503, 504};
constexpr CTypeSet g_cTrelis{202, 203, 206, 207, 217, 225, 228, 305, 306, 511, 512, 513, 514, 521, 522, 523, 524};
// This set cuts across the others: each code in it also stands in one of the brand sets, so a new
// amplifier type has to be entered in both.
constexpr CTypeSet g_cAmplifier{206, 207, 210, 211, 213, 214, 221, 222, 225,
                                228, 230, 231, 232, 233, 236, 237, 242, 243};
constexpr CTypeSet g_cMarvik{204, 205, 210, 211, 227, 230, 231};
constexpr CTypeSet g_cSendra{213, 214, 215, 218, 232, 233, 234, 303, 304};
constexpr CTypeSet g_cVardel{241, 242, 243, 525};
constexpr CTypeSet g_cFerrow{220, 221, 222, 236, 237, 238};
}  // namespace

bool CDSPDevice::bIsOrvaneDevice() const { return g_cOrvane.bHas(m_ulDeviceType); }
bool CDSPDevice::bIsTrelisDevice() const { return g_cTrelis.bHas(m_ulDeviceType); }
bool CDSPDevice::bIsAmplifierDevice() const { return g_cAmplifier.bHas(m_ulDeviceType); }
bool CDSPDevice::bIsMarvikDevice() const { return g_cMarvik.bHas(m_ulDeviceType); }
bool CDSPDevice::bIsSendraDevice() const { return g_cSendra.bHas(m_ulDeviceType); }
bool CDSPDevice::bIsVardelDevice() const { return g_cVardel.bHas(m_ulDeviceType); }
bool CDSPDevice::bIsTamselDevice() const { return m_ulDeviceType == 212; }
bool CDSPDevice::bIsGreltDevice() const { return m_ulDeviceType == 235; }
bool CDSPDevice::bIsFerrowDevice() const { return g_cFerrow.bHas(m_ulDeviceType); }
bool CDSPDevice::bIsWendelDevice() const { return m_ulDeviceType == 239 || m_ulDeviceType == 240; }
