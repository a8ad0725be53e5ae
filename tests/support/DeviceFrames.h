#pragma once
// A device's frames handed over as its link would (mutex held, then the
// posted work run as the main thread would), and its send queue read back.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Devices/Device.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedUnit.h"
#include "support/TestSupport.h"

namespace vantor_test {

inline void vDeliverDeviceFrame(CDevice& d, CRecordingPlatform& cPlatform, ULONG32 ulID, const std::string& strPayload) {
  {
    std::lock_guard<std::mutex> cLock(d.m_cMutex);
    d.vHandleDeviceMessage(ulID, static_cast<ULONG32>(strPayload.size()),
                           reinterpret_cast<const UCHAR*>(strPayload.data()));
  }
  cPlatform.ulDrain();
}

// A channel frame, handled as the link does (mutex held), then the posted
// work run; answers bHandleChannelMessage's result.
inline bool bDeliverChannelFrame(CDevice& d, CRecordingPlatform& cPlatform, LONG32 lChannel, LONG32 lSubIndex,
                                 ULONG32 ulID, const std::string& strPayload) {
  CCommsMessage cFrame;
  cFrame.vInit(lChannel, lSubIndex, ulID, static_cast<ULONG32>(strPayload.size()), strPayload.data(), true);
  bool b;
  {
    std::lock_guard<std::mutex> cLock(d.m_cMutex);
    b = d.bHandleChannelMessage(&cFrame);
  }
  cPlatform.ulDrain();
  return b;
}

// Ids of the send queue, head first.
inline std::vector<ULONG32> cQueuedIDs(CDevice& d) {
  std::lock_guard<std::mutex> cLock(d.m_cMutex);
  std::vector<ULONG32> c;
  for (size_t i = 0; i < d.ulGetQueueLength(); ++i) c.push_back(d.pcGetQueuedMessage(i)->ulGetMessageID());
  return c;
}

// Header channels of the send queue, head first.
inline std::vector<LONG32> cQueuedChannels(CDevice& d) {
  std::lock_guard<std::mutex> cLock(d.m_cMutex);
  std::vector<LONG32> c;
  for (size_t i = 0; i < d.ulGetQueueLength(); ++i) c.push_back(d.pcGetQueuedMessage(i)->lGetChannel());
  return c;
}

// The payload of the first queued message of the id, as hex ("none" when
// none is queued), and its keep flag.
inline std::string strQueuedPayloadHex(CDevice& d, ULONG32 ulID) {
  std::lock_guard<std::mutex> cLock(d.m_cMutex);
  for (size_t i = 0; i < d.ulGetQueueLength(); ++i) {
    const CCommsMessage* pc = d.pcGetQueuedMessage(i);
    if (pc->ulGetMessageID() == ulID)
      return strToHex(std::string(reinterpret_cast<const char*>(pc->pchGetPayload()), pc->ulGetPayloadLength()));
  }
  return "none";
}

inline bool bQueuedKept(CDevice& d, ULONG32 ulID) {
  std::lock_guard<std::mutex> cLock(d.m_cMutex);
  for (size_t i = 0; i < d.ulGetQueueLength(); ++i)
    if (d.pcGetQueuedMessage(i)->ulGetMessageID() == ulID) return d.pcGetQueuedMessage(i)->bKeep();
  return false;
}

inline void vClearQueued(CDevice& d) {
  std::lock_guard<std::mutex> cLock(d.m_cMutex);
  d.vClearMessageQueue();
}

inline const CCommsMessage* pcQueuedMessage(CDevice& d, size_t ulIndex) {
  std::lock_guard<std::mutex> cLock(d.m_cMutex);
  return d.pcGetQueuedMessage(ulIndex);
}

inline ULONG32 ulQueuedPayloadWord(CDevice& d, size_t ulIndex, size_t ulOffset) {
  return ulXPGetULONG32(pcQueuedMessage(d, ulIndex)->pchGetPayload() + ulOffset);
}

// Writes a little-endian word at ulOffset, growing the string as needed.
inline void vPutWord(std::string& str, size_t ulOffset, ULONG32 ul) {
  if (str.size() < ulOffset + 4) str.resize(ulOffset + 4, '\0');
  std::memcpy(&str[ulOffset], strWord(ul).data(), 4);
}

}  // namespace vantor_test
