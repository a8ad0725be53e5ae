#pragma once
// One frame exchanged with a unit: a 16-byte little-endian header (channel,
// sub-index, message id, payload length) and the payload, plus what the
// per-device send queue needs to know about it.
#include <cstring>

#include "Core/XPTypes.h"

// Header and limits.
enum : ULONG32 {
  COMMS_HEADER_LENGTH = 16,
  COMMS_MAX_PAYLOAD = 4096,         // a receiver accepts no larger payload per frame
  COMMS_DEFAULT_TIMEOUT = 50,       // ms per send tick while in flight
  COMMS_WHOLE_OBJECT_ID = 0xFFFFFFFF  // channel message asking for one object's whole state
};
// Channel word of a device-level message.
constexpr LONG32 COMMS_DEVICE_LEVEL_CHANNEL = -1;

// Message ids of device-level messages (one space for all families).
enum : ULONG32 {
  START_FIRMWARE_LOAD = 100,
  SEND_FIRMWARE_BLOCK = 101,
  END_FIRMWARE_LOAD = 102,
  FIRMWARE_LOAD_ERROR = 103,
  GET_DEVICE_INFO = 104,
  REBOOT_DEVICE = 108,
  METER_DATA = 111,
  FLASH_ID = 112,
  SET_DEVICE_NAME = 113,
  STORE_PRESET = 114,
  RECALL_PRESET = 115,
  CLEAR_PRESET = 116,
  SET_PRESET_NAME = 117,
  GET_PRESET_STATUS = 118,
  GET_PRESET_INFO = 119,
  GET_PRESET_DATA = 120,
  SET_SAMPLE_RATE = 121,
  SET_CHANNEL_NAMES = 122,
  SET_GLOBAL_MUTE = 123,
  CURRENT_SETTINGS_SENT = 124,
  SET_PRESET_HEADER = 125,
  SET_PRESET_DATA = 126,
  SET_ROUTING_MODE = 127,
  GET_CAL_INFO = 128,
  SET_CAL_INFO = 129,
  SET_AES_SETUP = 130,
  SET_LOCK_CODE = 131,
  SET_NEW_XOVER = 132,
  SET_LOCK_FLAGS = 133,
  SET_PRESET_RECALL_FLAGS = 134,
  CAIMO_ITEM_EVENT = 135,
  CONTROL_PANEL_GET_GAINS = 136,
  SEND_BITMAP_BLOCK = 137,
  SET_DISPLAY_TIMEOUTS = 138,
  CONTROL_PANEL_GET_MUTES = 139,
  GET_CURRENT_SETTINGS_SECTION = 140,
  GET_DEVICE_OPTIONS = 141,
  SET_DEVICE_OPTIONS = 142,
  KEEPALIVE_MESSAGE = 1066,
  COMMS_ACK = 2222
};

// Little-endian field access for frames, payloads and device blocks. The
// caller has checked that the bytes are there.
inline void vXPPutULONG32(UCHAR* puc, ULONG32 ul) {
  puc[0] = static_cast<UCHAR>(ul);
  puc[1] = static_cast<UCHAR>(ul >> 8);
  puc[2] = static_cast<UCHAR>(ul >> 16);
  puc[3] = static_cast<UCHAR>(ul >> 24);
}
inline void vXPPutLONG32(UCHAR* puc, LONG32 l) { vXPPutULONG32(puc, static_cast<ULONG32>(l)); }
inline void vXPPutUSHORT16(UCHAR* puc, USHORT16 us) {
  puc[0] = static_cast<UCHAR>(us);
  puc[1] = static_cast<UCHAR>(us >> 8);
}
inline ULONG32 ulXPGetULONG32(const UCHAR* puc) {
  return static_cast<ULONG32>(puc[0]) | (static_cast<ULONG32>(puc[1]) << 8) | (static_cast<ULONG32>(puc[2]) << 16) |
         (static_cast<ULONG32>(puc[3]) << 24);
}
inline LONG32 lXPGetLONG32(const UCHAR* puc) { return static_cast<LONG32>(ulXPGetULONG32(puc)); }
inline USHORT16 usXPGetUSHORT16(const UCHAR* puc) {
  return static_cast<USHORT16>(puc[0] | (puc[1] << 8));
}

class CCommsMessage {
 public:
  // No frame yet, total length 0, time-out 50 ms.
  CCommsMessage() = default;
  ~CCommsMessage();
  CCommsMessage(const CCommsMessage&) = delete;
  CCommsMessage& operator=(const CCommsMessage&) = delete;

  // Builds the frame: header words then ulPayloadLength bytes from pPayload
  // (zeros when pPayload is null). Stores the header words and the reply
  // flag, clears m_bKeep and the addressing bytes, replaces any frame
  // already held. The time-out is left as it is.
  void vInit(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulMessageID, ULONG32 ulPayloadLength, const void* pPayload,
             bool bExpectReply);

  // Wraps one received frame from the start of pucData (ulAvailable bytes).
  // False, leaving the message as it was, when the header or the payload it
  // announces is cut short or the payload exceeds COMMS_MAX_PAYLOAD. On
  // success ulConsumed is the frame length, so several frames of one
  // datagram can be taken in turn.
  bool bInitFromFrame(const UCHAR* pucData, ULONG32 ulAvailable, ULONG32& ulConsumed);

  // Called on a queued message with an incoming one: true when both address
  // the same object parameter (all four header words, the same addressing
  // range and the same bytes in it) and this (queued) message is not marked
  // to keep.
  bool bIsRepeatOf(const CCommsMessage* pcIncoming) const;
  // The same object parameter, kept or not.
  bool bAddressesSameAs(const CCommsMessage* pcOther) const;

  // Names the payload bytes that say which part of an object a message is
  // for (a band, a crosspoint's input): two messages that differ there set
  // different things, so neither replaces the other in the queue. The range
  // must lie inside the payload.
  void vSetAddressing(ULONG32 ulOffset, ULONG32 ulLength);
  // An edit of one object's settings names that object (channel, object,
  // index, sub-channel of the parameter it was built for); the link uses it
  // to tell a late reply from a new one and a value the unit reports from a
  // newer edit still on its way. vInit clears it.
  void vSetEditOf(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulIndex, ULONG32 ulSubChannel);
  bool bIsEdit() const { return m_bEdit; }
  bool bEditsObject(ULONG32 ulChannel, ULONG32 ulObject, ULONG32 ulIndex, ULONG32 ulSubChannel) const;
  // The object an edit names (channel, object, index, sub-channel).
  const ULONG32* pulEditOf() const { return m_aulEditOf; }

  // An acknowledgement: any frame whose payload is exactly the
  // 4-byte word 2222, or a device-level frame with message id COMMS_ACK.
  bool bIsAck() const;

  LONG32 lGetChannel() const { return m_lChannel; }
  LONG32 lGetSubIndex() const { return m_lSubIndex; }
  ULONG32 ulGetMessageID() const { return m_ulMessageID; }
  ULONG32 ulGetPayloadLength() const { return m_ulPayloadLength; }
  ULONG32 ulGetTotalLength() const { return m_ulTotalLength; }
  const UCHAR* pchGetFrame() const { return m_pchFrame; }
  // Null while there is no frame.
  const UCHAR* pchGetPayload() const { return m_pchFrame ? m_pchFrame + COMMS_HEADER_LENGTH : nullptr; }
  bool bExpectReply() const { return m_bExpectReply; }
  bool bKeep() const { return m_bKeep; }
  ULONG32 ulGetTimeout() const { return m_ulTimeout; }
  void vSetKeep(bool b) { m_bKeep = b; }
  void vSetTimeout(ULONG32 ul) { m_ulTimeout = ul; }
  void vSetExpectReply(bool b) { m_bExpectReply = b; }

  ULONG32 m_ulTotalLength = 0;
  UCHAR* m_pchFrame = nullptr;
  bool m_bExpectReply = false;
  bool m_bKeep = false;
  ULONG32 m_ulTimeout = COMMS_DEFAULT_TIMEOUT;
  LONG32 m_lChannel = 0;
  LONG32 m_lSubIndex = 0;
  ULONG32 m_ulMessageID = 0;
  ULONG32 m_ulPayloadLength = 0;
  ULONG32 m_ulAddressOffset = 0;
  ULONG32 m_ulAddressLength = 0;
  // Times the link has written it (a resend counts again).
  ULONG32 m_ulSends = 0;
  // The device's edit sequence when it was first written: a reply to it is
  // as old as that (CDevice::bEditSupersedes, bUnitMayWrite).
  ULONG32 m_ulSentSequence = 0;
  // The parts of the current model it writes whole (CDevice::MODEL_*), set
  // when it is queued: until it is answered, nothing the unit reports of
  // those parts is taken.
  ULONG32 m_ulModelParts = 0;

 private:
  bool m_bEdit = false;
  ULONG32 m_aulEditOf[4] = {};
};
