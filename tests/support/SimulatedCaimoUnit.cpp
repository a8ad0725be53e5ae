/*
 * Plays the device side for wall panel tests: it keeps page records, bitmap blocks and an
 * information record, and changes them as frames arrive. bAnswer() runs with the engine mutex held
 * and queues its own replies; false leaves a frame to the engine. Tests look at the result through
 * the copy from sModel(), or make the panel speak with the two bSend functions, one of which uses
 * the discovery socket and the other the link.
 */
#include "support/SimulatedCaimoUnit.h"

#include <algorithm>
#include <cstring>

#include "Core/CommsMessage.h"

namespace vantor_test {

namespace {
enum : ULONG32 { INFO_SIZE = 108, PAGES = 40, OFFSET_LOCK = 76, OFFSET_TIMEOUTS = 84, BLOCK_PIXEL_BYTES = 256 };
// A word that lies beyond the end of the payload reads as 0, so a page request without a payload
// asks for page 0.
ULONG32 ulWordAt(const std::string& str, size_t ulOffset) {
  return str.size() >= ulOffset + 4 ? ulXPGetULONG32(reinterpret_cast<const UCHAR*>(str.data()) + ulOffset) : 0;
}
}  // namespace

CSimulatedCaimoUnit::CSimulatedCaimoUnit(const std::string& strAddress, unsigned short usUnitPort,
                                         unsigned short usDiscoveryPort, ULONG32 ulDeviceType,
                                         const std::vector<UCHAR>& cMAC)
    : m_ulType(ulDeviceType), m_cEngine(strAddress, usUnitPort, usDiscoveryPort, ulDeviceType, cMAC, *this) {
  std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
  std::memcpy(m_sModel.aucInfo + 52, m_cEngine.cMAC().data(), 6);
  // Ten characters are copied without a terminator; the record starts zeroed, so byte 10 already
  // ends the name.
  std::memcpy(m_sModel.aucInfo, "Wall Panel", 10);
  vXPPutULONG32(m_sModel.aucInfo + OFFSET_TIMEOUTS, 10);
  vXPPutULONG32(m_sModel.aucInfo + OFFSET_TIMEOUTS + 4, 10);
}

SCaimoUnitModel CSimulatedCaimoUnit::sModel() {
  SCaimoUnitModel s;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    s = m_sModel;
  }
  // The engine keeps these two, and nothing in this class sets them in m_sModel, so they are
  // filled into the copy.
  s.strFirmware = m_cEngine.strFirmware();
  s.bRebooted = m_cEngine.bRebooted();
  return s;
}

void CSimulatedCaimoUnit::vSetInfo(const std::string& strName, ULONG32 ulFirmwareVersion) {
  std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
  std::memset(m_sModel.aucInfo, 0, 50);
  // At most 49 characters go into the 50 bytes just cleared, so a terminating zero remains.
  std::memcpy(m_sModel.aucInfo, strName.data(), std::min<size_t>(strName.size(), 49));
  vXPPutULONG32(m_sModel.aucInfo + 60, ulFirmwareVersion);
}

std::string CSimulatedCaimoUnit::strDeviceInfoPayload() {
  std::string str = strWord(m_ulType) + strWord(INFO_SIZE);
  // The lock word and time-outs live in fields of their own and are written into the record at
  // each build. A change to them shows in the next answer, while a direct edit of these bytes in
  // aucInfo is overwritten. The payload is 4 + 4 + 108 = 116 bytes.
  vXPPutULONG32(m_sModel.aucInfo + OFFSET_LOCK, m_sModel.ulLockWord);
  vXPPutULONG32(m_sModel.aucInfo + OFFSET_TIMEOUTS, m_sModel.aulTimeouts[0]);
  vXPPutULONG32(m_sModel.aucInfo + OFFSET_TIMEOUTS + 4, m_sModel.aulTimeouts[1]);
  str.append(reinterpret_cast<const char*>(m_sModel.aucInfo), INFO_SIZE);
  return str;
}

bool CSimulatedCaimoUnit::bAnswer(const SUnitFrame& s, std::vector<std::string>& cReplies) {
  if (s.lChannel != -1) return false;
  const std::string& p = s.strPayload;
  auto vAck = [&]() { cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, strWord(COMMS_ACK))); };
  switch (s.ulMessageID) {
    case GET_PRESET_STATUS: {
      std::string str = strWord(PAGES);
      // One byte for each slot after the count, 1 where a page is held: 4 + 40 = 44 bytes.
      for (ULONG32 n = 0; n < PAGES; ++n) str += m_sModel.cPages.count(n) ? '\x01' : '\0';
      cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, str));
      return true;
    }
    case GET_PRESET_DATA: {
      const ULONG32 ulPage = ulWordAt(p, 0);
      auto it = m_sModel.cPages.find(ulPage);
      // For a slot without a page the reply is the page number alone.
      cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, strWord(ulPage) + (it == m_sModel.cPages.end() ? "" : it->second)));
      return true;
    }
    case STORE_PRESET: {
      // The record and four zero bytes; the record says its length and slot.
      const ULONG32 ulLength = ulWordAt(p, 0), ulPage = ulWordAt(p, 4);
      // A length word of 72 needs a payload of 76 bytes, of which the first 72 are kept. A record
      // that fails a check is not kept, yet the frame is acknowledged.
      if (ulLength >= 72 && ulLength + 4 == p.size() && ulPage < PAGES) m_sModel.cPages[ulPage] = p.substr(0, ulLength);
      vAck();
      return true;
    }
    case CLEAR_PRESET:
      // The index is noted even if the slot is empty, where the erase does nothing.
      m_sModel.cClears.push_back(ulWordAt(p, 0));
      m_sModel.cPages.erase(ulWordAt(p, 0));
      vAck();
      return true;
    case SEND_BITMAP_BLOCK:
      if (p.size() == 4 + BLOCK_PIXEL_BYTES) m_sModel.cBitmapBlocks[ulWordAt(p, 0)] = p.substr(4);
      cReplies.push_back(CSimulatedDSPUnit::strReplyTo(s, ""));  // the next block follows this reply
      return true;
    case SET_DEVICE_NAME:
      // A word and 50 name bytes make 54. Only 49 are copied, so the last byte of the cleared
      // field stays zero.
      if (p.size() >= 54) {
        std::memset(m_sModel.aucInfo, 0, 50);
        std::memcpy(m_sModel.aucInfo, p.data() + 4, 49);
      }
      vAck();
      return true;
    case SET_LOCK_CODE:
      m_sModel.ulLockWord = ulWordAt(p, 0);
      vAck();
      return true;
    case SET_DISPLAY_TIMEOUTS:
      m_sModel.aulTimeouts[0] = ulWordAt(p, 0);
      m_sModel.aulTimeouts[1] = ulWordAt(p, 4);
      vAck();
      return true;
    case CONTROL_PANEL_GET_GAINS:
      m_sModel.cGainBlocks.push_back(p);
      return true;  // no reply expected
    default:
      return false;
  }
}

bool CSimulatedCaimoUnit::bSendItemEvent(ULONG32 ulPage) {
  std::string strRecord;
  {
    std::lock_guard<std::mutex> cLock(m_cEngine.cMutex());
    auto it = m_sModel.cPages.find(ulPage);
    if (it == m_sModel.cPages.end()) return false;
    // The record is copied under the lock, so a page store arriving during the send cannot alter
    // it.
    strRecord = it->second;
  }
  return unit().bSendToDiscoveryPeer(strFrame(-1, 0, CAIMO_ITEM_EVENT, strRecord));
}

bool CSimulatedCaimoUnit::bSendGainReport(const std::string& strPayload) {
  return m_cEngine.bSendDeviceFrame(CONTROL_PANEL_GET_GAINS, strPayload);
}

}  // namespace vantor_test
