/*
 * Builds and parses the frames exchanged with a unit and answers the questions a send queue asks
 * about them. Sent and received messages both pass through vInit, which owns the frame buffer and
 * resets the queue's bookkeeping. Marks such as keep, addressing and edit target therefore have to
 * be set after it.
 */
#include "Core/CommsMessage.h"

#include "Core/XPAssert.h"

CCommsMessage::~CCommsMessage() { delete[] m_pchFrame; }

void CCommsMessage::vInit(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulMessageID, ULONG32 ulPayloadLength,
                          const void* pPayload, bool bExpectReply) {
  m_lChannel = lChannel;
  m_lSubIndex = lSubIndex;
  m_ulMessageID = ulMessageID;
  m_ulPayloadLength = ulPayloadLength;
  m_bExpectReply = bExpectReply;
  m_bKeep = false;
  m_ulAddressOffset = 0;
  m_ulAddressLength = 0;
  m_bEdit = false;
  m_ulSends = 0;
  m_ulSentSequence = 0;
  m_ulModelParts = 0;

  // The frame length is a 32-bit word; a payload that would wrap it is a caller's fault.
  XP_ASSERT(ulPayloadLength <= 0xFFFFFFFFu - COMMS_HEADER_LENGTH);
  // The old frame is freed before the copy below, so pPayload must not point into this message's
  // own frame.
  delete[] m_pchFrame;
  // The parentheses zero the buffer, which is what a null pPayload relies on.
  m_pchFrame = new UCHAR[ulPayloadLength + COMMS_HEADER_LENGTH]();
  vXPPutLONG32(m_pchFrame + 0, lChannel);
  vXPPutLONG32(m_pchFrame + 4, lSubIndex);
  vXPPutULONG32(m_pchFrame + 8, ulMessageID);
  vXPPutULONG32(m_pchFrame + 12, ulPayloadLength);
  if (pPayload && ulPayloadLength) std::memcpy(m_pchFrame + COMMS_HEADER_LENGTH, pPayload, ulPayloadLength);
  m_ulTotalLength = ulPayloadLength + COMMS_HEADER_LENGTH;
}

bool CCommsMessage::bInitFromFrame(const UCHAR* pucData, ULONG32 ulAvailable, ULONG32& ulConsumed) {
  if (!pucData || ulAvailable < COMMS_HEADER_LENGTH) return false;
  const ULONG32 ulPayloadLength = ulXPGetULONG32(pucData + 12);
  // The header check above keeps the subtraction from wrapping: with 40 bytes available, a payload
  // of 24 passes and 25 is refused.
  if (ulPayloadLength > COMMS_MAX_PAYLOAD || ulPayloadLength > ulAvailable - COMMS_HEADER_LENGTH) return false;
  vInit(lXPGetLONG32(pucData), lXPGetLONG32(pucData + 4), ulXPGetULONG32(pucData + 8), ulPayloadLength,
        pucData + COMMS_HEADER_LENGTH, false);
  ulConsumed = ulPayloadLength + COMMS_HEADER_LENGTH;
  return true;
}

bool CCommsMessage::bIsRepeatOf(const CCommsMessage* pcIncoming) const {
  return !m_bKeep && bAddressesSameAs(pcIncoming);
}

bool CCommsMessage::bAddressesSameAs(const CCommsMessage* pcIncoming) const {
  // Equal payload lengths and equal ranges are established first, so the byte comparison stays
  // inside both payloads.
  if (m_lChannel != pcIncoming->m_lChannel || m_lSubIndex != pcIncoming->m_lSubIndex ||
      m_ulMessageID != pcIncoming->m_ulMessageID || m_ulPayloadLength != pcIncoming->m_ulPayloadLength)
    return false;
  if (m_ulAddressOffset != pcIncoming->m_ulAddressOffset || m_ulAddressLength != pcIncoming->m_ulAddressLength)
    return false;
  // Without an addressing range the header words alone decide, and the payload pointers, which may
  // be null, are not touched.
  return m_ulAddressLength == 0 ||
         std::memcmp(pchGetPayload() + m_ulAddressOffset, pcIncoming->pchGetPayload() + m_ulAddressOffset,
                     m_ulAddressLength) == 0;
}

void CCommsMessage::vSetAddressing(ULONG32 ulOffset, ULONG32 ulLength) {
  // Comparing against the remaining length avoids the sum ulOffset + ulLength, which could wrap.
  XP_ASSERT(m_pchFrame && ulOffset <= m_ulPayloadLength && ulLength <= m_ulPayloadLength - ulOffset);
  m_ulAddressOffset = ulOffset;
  m_ulAddressLength = ulLength;
}

void CCommsMessage::vSetEditOf(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulIndex, ULONG32 ulSubChannel) {
  m_bEdit = true;
  m_aulEditOf[0] = ulChannel;
  m_aulEditOf[1] = ulObject;
  m_aulEditOf[2] = ulIndex;
  m_aulEditOf[3] = ulSubChannel;
}

bool CCommsMessage::bEditsObject(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulIndex, ULONG32 ulSubChannel) const {
  // The flag is tested first because vInit clears only the flag and leaves the four words of an
  // earlier edit in place.
  return m_bEdit && m_aulEditOf[0] == ulChannel && m_aulEditOf[1] == ulObject && m_aulEditOf[2] == ulIndex &&
         m_aulEditOf[3] == ulSubChannel;
}

bool CCommsMessage::bIsAck() const {
  if (m_lChannel == COMMS_DEVICE_LEVEL_CHANNEL && m_ulMessageID == COMMS_ACK) return true;
  // This form counts on any channel and with any message id; on the wire the payload is AE 08 00
  // 00.
  return m_pchFrame && m_ulPayloadLength == 4 && ulXPGetULONG32(m_pchFrame + COMMS_HEADER_LENGTH) == COMMS_ACK;
}
