/*
 * Routes each frame a simulated unit receives: the family's layer sees it first, and what it
 * declines falls to the built-in device information, firmware and reboot handling, then to a plain
 * acknowledgement. One mutex guards the layer's model, the firmware state and the reply filter.
 * Frames sent on command go straight to the peer, so the reply filter never sees them.
 */
#include "support/SimulatedDSPUnit.h"

#include "Core/CommsMessage.h"

namespace vantor_test {

CSimulatedDSPUnit::CSimulatedDSPUnit(const std::string& strAddress, unsigned short usUnitPort,
                                     unsigned short usDiscoveryPort, ULONG32 ulDeviceType,
                                     const std::vector<UCHAR>& cMAC, CUnitLayer& cLayer)
    : m_ulType(ulDeviceType), m_cMAC(cMAC), m_cLayer(cLayer) {
  // Exactly six bytes reach the unit: a shorter address is padded with zeros, a longer one cut.
  m_cMAC.resize(6);
  m_pcUnit = std::make_unique<CSimulatedUnit>(strAddress, usUnitPort, usDiscoveryPort, ulDeviceType, m_cMAC);
  m_pcUnit->vSetFrameHandler([this](const SUnitFrame& s, std::vector<std::string>& c) {
    CReplyFilter fnFilter;
    {
      // The filter is copied under the lock but run after its release, so a test's filter may
      // itself call strFirmware() or vSetReplyFilter(), which take this non-recursive mutex.
      std::lock_guard<std::mutex> cLock(m_cMutex);
      vHandle(s, c);
      fnFilter = m_fnReplyFilter;
    }
    if (fnFilter) fnFilter(s, c);
  });
}

void CSimulatedDSPUnit::vRefreshDiscoveryPayload() {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    str = m_cLayer.strDeviceInfoPayload();
  }
  m_pcUnit->vSetDiscoveryPayload(str);
}

std::string CSimulatedDSPUnit::strFirmware() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_strFirmware;
}

bool CSimulatedDSPUnit::bRebooted() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_bRebooted;
}

void CSimulatedDSPUnit::vSetReplyFilter(CReplyFilter fnFilter) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_fnReplyFilter = std::move(fnFilter);
}

std::string CSimulatedDSPUnit::strReplyTo(const SUnitFrame& s, const std::string& strPayload) {
  return strFrame(s.lChannel, s.lSubIndex, s.ulMessageID, strPayload);
}

void CSimulatedDSPUnit::vHandle(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  if (m_cLayer.bAnswer(s, cReplies)) return;
  if (s.lChannel < 0) {
    switch (s.ulMessageID) {
      case GET_DEVICE_INFO:
        cReplies.push_back(strReplyTo(s, m_cLayer.strDeviceInfoPayload()));
        return;
      case START_FIRMWARE_LOAD:
        m_strFirmware.clear();
        // No block number from 0 up equals -1, so the first block of a new load is not mistaken
        // for a resend.
        m_lLastFirmwareBlock = -1;
        cReplies.push_back(strReplyTo(s, strWord(0)));
        return;
      case SEND_FIRMWARE_BLOCK:
        // A resend (its reply came late) carries the number of the block before.
        if (s.lSubIndex == m_lLastFirmwareBlock) m_strFirmware.resize(m_ulLastFirmwareBlockAt);
        m_lLastFirmwareBlock = s.lSubIndex;
        // With 1000-byte blocks, block 1 starts at 1000; sent again, it cuts the string from 2000
        // back to 1000 before being appended. Only the latest block can be replaced this way.
        m_ulLastFirmwareBlockAt = m_strFirmware.size();
        m_strFirmware += s.strPayload;
        cReplies.push_back(strReplyTo(s, strWord(0) + strWord(static_cast<ULONG32>(s.lSubIndex))));
        return;
      case END_FIRMWARE_LOAD:
        cReplies.push_back(strReplyTo(s, strWord(0)));
        return;
      case REBOOT_DEVICE:
        m_bRebooted = true;
        return;  // no reply expected
      default:
        break;
    }
  }
  // Reached by unanswered channel frames as well as device-level ones, since the switch runs only
  // for negative channels.
  cReplies.push_back(strReplyTo(s, strWord(COMMS_ACK)));
}

std::vector<std::string> cLayerAnswers(CSimulatedDSPUnit& cEngine, CUnitLayer& cLayer, LONG32 lChannel,
                                       LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload) {
  SUnitFrame s;
  s.lChannel = lChannel;
  s.lSubIndex = lSubIndex;
  s.ulMessageID = ulID;
  s.strPayload = strPayload;
  std::vector<std::string> c;
  // Taken here because bAnswer expects the mutex held; the caller must not hold it already.
  std::lock_guard<std::mutex> cLock(cEngine.cMutex());
  if (!cLayer.bAnswer(s, c)) c.push_back("ack");
  return c;
}

bool CSimulatedDSPUnit::bSendDeviceFrame(ULONG32 ulMessageID, const std::string& strPayload) {
  return m_pcUnit->bSendToPeer(strFrame(-1, 0, ulMessageID, strPayload));
}

bool CSimulatedDSPUnit::bSendMeterWords(const std::vector<ULONG32>& cWords, size_t ulWords) {
  std::string str;
  // Words beyond ulWords are dropped: three given for a two-word frame send the first two.
  for (size_t n = 0; n < ulWords; ++n) str += strWord(n < cWords.size() ? cWords[n] : 0);
  return bSendDeviceFrame(METER_DATA, str);
}

bool CSimulatedDSPUnit::bSendDeviceInfo() {
  std::string str;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    str = m_cLayer.strDeviceInfoPayload();
  }
  return bSendDeviceFrame(GET_DEVICE_INFO, str);
}

}  // namespace vantor_test
