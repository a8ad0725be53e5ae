/*
 * Pins the byte layout and queueing rules of CCommsMessage by building frames with vInit, parsing
 * them with bInitFromFrame and comparing the results with literal hex. Both routes fill the same
 * message, so the getters, bIsAck and the strFrame and strPayload helpers read it the same way
 * whichever was used. vInit comes first in an outgoing message's life: it clears keep and
 * addressing, so vSetKeep and vSetAddressing have to follow it. bIsRepeatOf then decides whether a
 * queued message and an incoming one are the same edit.
 */
#include <gtest/gtest.h>

#include "Core/CommsMessage.h"
#include "Core/ProcObjs/GEQObj.h"
#include "ProcObjTestHelpers.h"
#include "support/TestSupport.h"

using namespace procobj_test;
using vantor_test::strHex;
using vantor_test::strToHex;

namespace {

// Before the first vInit there is no buffer at all: both pointers are null and the total length is
// 0, not the 16 bytes of an empty frame. The timeout already holds its default of 50.
TEST(CommsMessage, NewMessageHasNoFrame) {
  CCommsMessage c;
  EXPECT_EQ(c.pchGetFrame(), nullptr);
  EXPECT_EQ(c.pchGetPayload(), nullptr);
  EXPECT_EQ(c.ulGetTotalLength(), 0u);
  EXPECT_EQ(c.ulGetTimeout(), 50u);
  EXPECT_FALSE(c.bKeep());
}

// The header is four 32-bit little-endian words, so a frame is 16 bytes plus the payload: 3
// payload bytes give 19. A channel of -1 goes out as FF FF FF FF.
TEST(CommsMessage, FrameIsHeaderThenPayload) {
  CCommsMessage c;
  const UCHAR aucPayload[] = {0xAA, 0xBB, 0xCC};
  c.vInit(-1, 7, SET_SAMPLE_RATE, 3, aucPayload, true);
  EXPECT_EQ(strToHex(strFrame(c)), strToHex(strHex("FF FF FF FF"    // channel -1: device level
                                                    "07 00 00 00"    // sub-index
                                                    "79 00 00 00"    // message id 121
                                                    "03 00 00 00"    // payload length
                                                    "AA BB CC")));   // payload
  EXPECT_EQ(c.ulGetTotalLength(), 19u);
  EXPECT_EQ(c.lGetChannel(), -1);
  EXPECT_EQ(c.lGetSubIndex(), 7);
  EXPECT_EQ(c.ulGetMessageID(), 121u);
  EXPECT_EQ(c.ulGetPayloadLength(), 3u);
  EXPECT_TRUE(c.bExpectReply());

  // A null payload pointer is accepted with length 0 and leaves a bare 16-byte header.
  CCommsMessage cEmpty;
  cEmpty.vInit(2, 0, 0, 0, nullptr, false);
  EXPECT_EQ(cEmpty.ulGetTotalLength(), 16u);
  EXPECT_EQ(strToHex(strFrame(cEmpty)), strToHex(strHex("02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00")));
}

// The timeout survives vInit, while keep and the reply flag do not. The second payload is shorter
// on purpose: the frame must shrink from 24 bytes to 17, with no tail of the earlier payload
// behind the 09.
TEST(CommsMessage, SecondInitReplacesFrameClearsKeepAndLeavesTimeout) {
  CCommsMessage c;
  c.vSetTimeout(250);
  const UCHAR aucLong[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  c.vInit(0, 3, 1, 8, aucLong, true);
  c.vSetKeep(true);
  const UCHAR aucShort[1] = {9};
  c.vInit(1, 4, 2, 1, aucShort, false);
  EXPECT_FALSE(c.bKeep());
  EXPECT_FALSE(c.bExpectReply());
  EXPECT_EQ(c.ulGetTimeout(), 250u);
  EXPECT_EQ(strToHex(strFrame(c)), strToHex(strHex("01 00 00 00 04 00 00 00 02 00 00 00 01 00 00 00 09")));
}

// The largest length the check lets through is 0xFFFFFFFF - 16 = 0xFFFFFFEF. With 0xFFFFFFF1 the
// total would wrap to 1, giving a tiny frame for a huge payload. The string is matched against the
// assertion output, so rewording the condition in vInit breaks this test.
TEST(CommsMessageDeathTest, PayloadLengthThatWrapsTheFrameLengthIsAProgrammingError) {
  CCommsMessage c;
  EXPECT_DEATH(c.vInit(0, 0, 0, 0xFFFFFFF1u, nullptr, false), "ulPayloadLength <= 0xFFFFFFFFu - COMMS_HEADER_LENGTH");
}

// The queued message is the object and the incoming one the argument. The two roles are not
// interchangeable, because keep is looked at on the queued side.
TEST(CommsMessage, RepeatNeedsAllFourHeaderWordsAndNoKeep) {
  struct Case {
    const char* pchName;
    LONG32 lChannel, lSubIndex;
    ULONG32 ulID, ulLength;
    bool bQueuedKeep;
    bool bRepeat;
  };
  // The queued message is always channel 2, object 3, id 1, 14 bytes.
  const Case acCases[] = {
      {"same header, other payload", 2, 3, 1, 14, false, true},
      {"other payload length", 2, 3, 1, 22, false, false},
      {"other channel", 1, 3, 1, 14, false, false},
      {"other object", 2, 4, 1, 14, false, false},
      {"other parameter", 2, 3, 0, 14, false, false},
      {"queued one kept", 2, 3, 1, 14, true, false},
  };
  for (const Case& k : acCases) {
    // The payloads differ in their first byte in each row, so the one expected repeat shows that
    // payload content is ignored when no addressing is set. 32 bytes cover the longest length
    // used, 22.
    UCHAR aucA[32] = {1};
    UCHAR aucB[32] = {2};
    CCommsMessage cQueued, cIncoming;
    cQueued.vInit(2, 3, 1, 14, aucA, true);
    cQueued.vSetKeep(k.bQueuedKeep);
    cIncoming.vInit(k.lChannel, k.lSubIndex, k.ulID, k.ulLength, aucB, true);
    EXPECT_EQ(cQueued.bIsRepeatOf(&cIncoming), k.bRepeat) << k.pchName;
  }
  // Keep on the incoming message does not protect the queued one.
  CCommsMessage cQueued, cIncoming;
  cQueued.vInit(2, 3, 1, 0, nullptr, true);
  cIncoming.vInit(2, 3, 1, 0, nullptr, true);
  cIncoming.vSetKeep(true);
  EXPECT_TRUE(cQueued.bIsRepeatOf(&cIncoming));
}

// Some payloads carry their own address, such as a band number, so equal headers do not prove the
// same target. vSetAddressing names that range by offset and length; both messages must name the
// same range and hold the same bytes in it. Bytes outside it may differ, as 11 and 22 do at byte
// 0.
TEST(CommsMessage, RepeatAlsoNeedsTheSameAddressingBytes) {
  struct Case {
    const char* pchName;
    ULONG32 ulOffset, ulLength;  // the incoming message's addressing
    UCHAR ucAddressByte, ucValueByte;
    bool bRepeat;
  };
  // The queued message addresses payload bytes 4-7 (04 00 00 00) and holds 11 at byte 0.
  const Case acCases[] = {
      {"same address, other value", 4, 4, 0x04, 0x22, true},
      {"other address", 4, 4, 0x05, 0x11, false},
      {"no addressing named", 0, 0, 0x04, 0x22, false},
      {"other addressing range", 0, 4, 0x04, 0x22, false},
  };
  for (const Case& k : acCases) {
    UCHAR aucQueued[8] = {0x11, 0, 0, 0, 0x04, 0, 0, 0};
    UCHAR aucIncoming[8] = {k.ucValueByte, 0, 0, 0, k.ucAddressByte, 0, 0, 0};
    CCommsMessage cQueued, cIncoming;
    cQueued.vInit(2, 3, 0, 8, aucQueued, true);
    cQueued.vSetAddressing(4, 4);
    cIncoming.vInit(2, 3, 0, 8, aucIncoming, true);
    // Length 0 in the table means that vSetAddressing is not called, so that row tests a message
    // without any addressing.
    if (k.ulLength) cIncoming.vSetAddressing(k.ulOffset, k.ulLength);
    EXPECT_EQ(cQueued.bIsRepeatOf(&cIncoming), k.bRepeat) << k.pchName;
  }
  // A new frame forgets the addressing of the old one.
  CCommsMessage c;
  // If vInit kept the old range 0-3, c would name addressing and cPlain none, and the last check
  // would fail as in the "no addressing named" row.
  c.vInit(2, 3, 0, 8, nullptr, true);
  c.vSetAddressing(0, 4);
  c.vInit(2, 3, 0, 8, nullptr, true);
  CCommsMessage cPlain;
  cPlain.vInit(2, 3, 0, 8, nullptr, true);
  EXPECT_TRUE(c.bIsRepeatOf(&cPlain));

  // Graphic EQ bands: one band twice is one edit, two bands are two.
  CGEQObj cGEQ;
  // The caller owns the message that pcSetParameter returns, hence the unique_ptr. All calls
  // change the same cGEQ, so the messages come from successive states of one object.
  auto pcBand = [&](ULONG32 ulBand, LONG32 lGain) {
    const CParam cParam = CParam::cMakeGain(CParamRef(8, 2, 4, GEQOBJ_PARAM_BAND_GAIN, ulBand, 0), lGain);
    return std::unique_ptr<CCommsMessage>(cGEQ.pcSetParameter(&cParam, true));
  };
  // Held in a variable because it plays the queued message twice; the incoming ones are
  // temporaries that last just for their comparison.
  const auto pcBand3 = pcBand(3, -100);
  EXPECT_TRUE(pcBand3->bIsRepeatOf(pcBand(3, -200).get()));
  EXPECT_FALSE(pcBand3->bIsRepeatOf(pcBand(4, -100).get()));
}

// 2222 is 0x08AE, sent as AE 08 00 00. It counts as an acknowledgement either as the whole 4-byte
// payload of a channel frame or as the message id of a device-level frame. The id alone on channel
// 3, or the word followed by a fifth byte, does not count.
TEST(CommsMessage, AcknowledgementForms) {
  struct Case {
    const char* pchName;
    const char* pchFrame;
    bool bAck;
  };
  const Case acCases[] = {
      {"channel frame with payload 2222", "00 00 00 00 01 00 00 00 00 00 00 00 04 00 00 00 AE 08 00 00", true},
      {"device-level id 2222", "FF FF FF FF 00 00 00 00 AE 08 00 00 00 00 00 00", true},
      {"channel id 2222 without the word", "03 00 00 00 00 00 00 00 AE 08 00 00 00 00 00 00", false},
      {"2222 in a longer payload", "00 00 00 00 00 00 00 00 00 00 00 00 05 00 00 00 AE 08 00 00 00", false},
      {"other word", "00 00 00 00 00 00 00 00 00 00 00 00 04 00 00 00 AF 08 00 00", false},
  };
  for (const Case& k : acCases) {
    const std::string str = strHex(k.pchFrame);
    CCommsMessage c;
    ULONG32 ulUsed = 0;
    ASSERT_TRUE(c.bInitFromFrame(pucBytes(str), static_cast<ULONG32>(str.size()), ulUsed)) << k.pchName;
    EXPECT_EQ(c.bIsAck(), k.bAck) << k.pchName;
  }
}

// ulUsed reports how many bytes a frame took, 16 plus its payload, and the caller advances by that
// amount to reach the next frame in the buffer.
TEST(CommsMessage, ReceivedFramesAreTakenInTurnAndShortOnesRefused) {
  const std::string strTwo = strHex(
      "05 00 00 00 02 00 00 00 00 00 00 00 02 00 00 00 11 22"  // channel 5, object 2, 2 bytes
      "FF FF FF FF 00 00 00 00 6F 00 00 00 00 00 00 00");      // METER_DATA, no payload
  CCommsMessage c;
  ULONG32 ulUsed = 0;
  ASSERT_TRUE(c.bInitFromFrame(pucBytes(strTwo), static_cast<ULONG32>(strTwo.size()), ulUsed));
  EXPECT_EQ(ulUsed, 18u);
  EXPECT_EQ(c.lGetChannel(), 5);
  EXPECT_EQ(strToHex(strPayload(c)), "11 22");
  ASSERT_TRUE(c.bInitFromFrame(pucBytes(strTwo) + 18, static_cast<ULONG32>(strTwo.size() - 18), ulUsed));
  EXPECT_EQ(ulUsed, 16u);
  EXPECT_EQ(c.ulGetMessageID(), METER_DATA);

  // Cut anywhere, the first frame is refused and the message keeps what it held.
  for (ULONG32 ulCut = 0; ulCut < 18; ++ulCut) {
    // Cuts 0 to 15 end inside the header, 16 and 17 inside the payload. METER_DATA is the id from
    // the second frame, so finding it again proves that a refused parse wrote nothing.
    EXPECT_FALSE(c.bInitFromFrame(pucBytes(strTwo), ulCut, ulUsed)) << "cut at " << ulCut;
    EXPECT_EQ(c.ulGetMessageID(), METER_DATA);
  }
  // A payload length beyond what a receiver accepts.
  std::string strHuge = strHex("00 00 00 00 00 00 00 00 00 00 00 00 01 10 00 00") + std::string(4097, '\0');
  // The length word 0x1001 is 4097 and all 4097 bytes are present, so the limit refuses this
  // frame, not a shortage of data. 4096 is the last length accepted.
  EXPECT_FALSE(c.bInitFromFrame(pucBytes(strHuge), static_cast<ULONG32>(strHuge.size()), ulUsed));
  std::string strMax = strHex("00 00 00 00 00 00 00 00 00 00 00 00 00 10 00 00") + std::string(4096, '\0');
  EXPECT_TRUE(c.bInitFromFrame(pucBytes(strMax), static_cast<ULONG32>(strMax.size()), ulUsed));
  // A length word near 2^32 must not wrap the bounds check.
  std::string strWrap = strHex("00 00 00 00 00 00 00 00 00 00 00 00 F8 FF FF FF 00 00 00 00");
  // 0xFFFFFFF8 + 16 wraps to 8, which would seem to fit in the 20 bytes supplied.
  EXPECT_FALSE(c.bInitFromFrame(pucBytes(strWrap), static_cast<ULONG32>(strWrap.size()), ulUsed));
}

// The numbers are spelled out since they travel in the header's third word: renumbering a constant
// would compile without complaint but change the protocol. The ids are not contiguous; 105 to 107,
// 109 and 110 have no entry here.
TEST(CommsMessage, DeviceLevelMessageIds) {
  struct Id {
    ULONG32 ulConstant, ulWire;
  };
  const Id acIds[] = {
      {START_FIRMWARE_LOAD, 100}, {SEND_FIRMWARE_BLOCK, 101},  {END_FIRMWARE_LOAD, 102},
      {FIRMWARE_LOAD_ERROR, 103}, {GET_DEVICE_INFO, 104},      {REBOOT_DEVICE, 108},
      {METER_DATA, 111},          {FLASH_ID, 112},             {SET_DEVICE_NAME, 113},
      {STORE_PRESET, 114},        {RECALL_PRESET, 115},        {CLEAR_PRESET, 116},
      {SET_PRESET_NAME, 117},     {GET_PRESET_STATUS, 118},    {GET_PRESET_INFO, 119},
      {GET_PRESET_DATA, 120},     {SET_SAMPLE_RATE, 121},      {SET_CHANNEL_NAMES, 122},
      {SET_GLOBAL_MUTE, 123},     {CURRENT_SETTINGS_SENT, 124}, {SET_PRESET_HEADER, 125},
      {SET_PRESET_DATA, 126},     {SET_ROUTING_MODE, 127},     {GET_CAL_INFO, 128},
      {SET_CAL_INFO, 129},        {SET_AES_SETUP, 130},        {SET_LOCK_CODE, 131},
      {SET_NEW_XOVER, 132},       {SET_LOCK_FLAGS, 133},       {SET_PRESET_RECALL_FLAGS, 134},
      {CAIMO_ITEM_EVENT, 135},    {CONTROL_PANEL_GET_GAINS, 136}, {SEND_BITMAP_BLOCK, 137},
      {SET_DISPLAY_TIMEOUTS, 138}, {CONTROL_PANEL_GET_MUTES, 139}, {GET_CURRENT_SETTINGS_SECTION, 140},
      {GET_DEVICE_OPTIONS, 141},  {SET_DEVICE_OPTIONS, 142},   {KEEPALIVE_MESSAGE, 1066},
      {COMMS_ACK, 2222},
  };
  for (const Id& k : acIds) EXPECT_EQ(k.ulConstant, k.ulWire);
}

}  // namespace
