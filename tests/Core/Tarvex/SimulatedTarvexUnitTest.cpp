// The simulated Tarvex unit that the end-to-end tests talk to, driven
// without a network: its device information, its whole-channel blocks
// against fixed bytes and read back through the device's decoder, edits
// packed by the device's own processing objects landing in its model, its
// preset slots and current-settings sections, and malformed frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexReports.h"
#include "Core/Devices/Tarvex/TarvexSections.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedTarvexUnit.h"

namespace vantor_test {
namespace {

// Feeds message payloads straight into the simulated unit's engine and checks two things: the
// replies, and the unit's model read afterwards. Replies come back as strings, either the word
// "ack" or a frame whose payload starts after the comms header. Tests prepare state by editing the
// model directly or by sending messages, and compare copies of the model's processing objects with
// what the device-side decoders make of the same bytes.
constexpr ULONG32 DEVICE = 9;

class SimulatedTarvexUnitTest : public testing::Test {
 protected:
  void SetUp() override {
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);  // the unit takes a new device's settings
    m_pcUnit = std::make_unique<CSimulatedTarvexUnit>("127.0.0.2", 0, CSimulatedUnit::NO_DISCOVERY, 502,
                                                      std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x4E, 0x08});
  }
  void TearDown() override {
    // The unit goes first, then the platform's pending work is drained while the core is still
    // alive, and only then is the core destroyed. The platform is declared before both, so it
    // outlives them.
    m_pcUnit.reset();
    m_cPlatform.ulDrain();
    m_pcCore.reset();
  }
  std::vector<std::string> cAnswer(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload) {
    return cLayerAnswers(m_pcUnit->engine(), *m_pcUnit, lChannel, lSubIndex, ulID, strPayload);
  }
  // Sends a message built by a device object with its own channel, sub index and ID, so its
  // addressing is tested as well as its payload. The explicit length keeps zero bytes in the
  // payload.
  std::vector<std::string> cAnswer(const CCommsMessage& c) {
    return cAnswer(c.lGetChannel(), c.lGetSubIndex(), c.ulGetMessageID(),
                   std::string(reinterpret_cast<const char*>(c.pchGetPayload()), c.ulGetPayloadLength()));
  }
  // Expects exactly one reply and returns its payload without the header. An ack gives an empty
  // string, so callers check the size before they read at an offset.
  std::string strAnswer(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload) {
    const std::vector<std::string> c = cAnswer(lChannel, lSubIndex, ulID, strPayload);
    EXPECT_EQ(c.size(), 1u);
    return c.empty() || c[0] == "ack" ? std::string() : c[0].substr(COMMS_HEADER_LENGTH);
  }
  std::string strInfo() {
    // The payload is built by a direct call and not through a frame, so the engine's mutex is
    // taken here for as long as the call reads the unit.
    std::lock_guard<std::mutex> cLock(m_pcUnit->engine().cMutex());
    return m_pcUnit->strDeviceInfoPayload();
  }

  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  std::unique_ptr<CSimulatedTarvexUnit> m_pcUnit;
};

// Gains are signed and the other types unsigned. The wider result holds both, so a gain of -700
// stays -700 and does not compare as 4294966596.
long long llValue(const CParam& c) {
  return c.ulGetParamType() == PARAM_GAIN ? c.lGetValue() : static_cast<long long>(c.ulGetValue());
}

// The caller must make sure that four bytes exist at the offset; nothing is checked here.
ULONG32 ulAt(const std::string& s, size_t ul) { return ulXPGetULONG32(reinterpret_cast<const UCHAR*>(&s[ul])); }

// The object a reference addresses in a block, written here so that the
// unit's own addressing is what is tested.
CProcObj* pcObjectOf(CTarvexProcObjs& c, const CParamRef& r) {
  // The result points into the caller's set of objects and is valid only as long as that set is.
  const ULONG32 o = r.ulGetChannel(), e = r.ulGetIndex();
  switch (r.ulGetObject()) {
    case TARVEX_OBJ_OUTPUT_GAIN: return &c.m_cGain[o];
    case TARVEX_OBJ_DELAY: return &c.m_cDelay[o];
    case TARVEX_OBJ_FILTER:
      // Elements 0 to 15 are the bands, 16 is the high-pass filter, and what is left, 17 in these
      // tests, is the low-pass filter.
      return e < 16 ? &c.m_cOutputPEQ[o][e] : e == 16 ? &c.m_cOutputHPF[o] : &c.m_cOutputLPF[o];
    case TARVEX_OBJ_LIMITER: return &c.m_cLimiter[o];
    // The input comes first and the output second: sub channel 15 on channel 12 is
    // m_cMatrixGain[15][12]. The reference's index, which holds the device number in the edit
    // cases, plays no part.
    case TARVEX_OBJ_MATRIX_GAIN: return &c.m_cMatrixGain[r.ulGetSubChannel()][o];
    case TARVEX_OBJ_EQ_GAIN: return &c.m_cEQGain[o];
    case TARVEX_OBJ_NETWORK_INPUT_GAIN: return &c.m_cNetworkInputGain[o];
    default: return nullptr;
  }
}

TEST_F(SimulatedTarvexUnitTest, DeviceInformation) {
  const std::string str = strInfo();
  // Two words come first, the unit's 502 and the length 132 of the rest, so the offsets below are
  // written as 8 plus the place in that rest.
  ASSERT_EQ(str.size(), 8u + 132);
  EXPECT_EQ(str.substr(0, 8), strWord(502) + strWord(132));
  // The count of 15 takes in the terminating zero: 14 characters and one null byte.
  EXPECT_EQ(str.substr(8, 15), std::string("Unit 127.0.0.2\0", 15));
  // The six address bytes are padded with two zeros to eight.
  EXPECT_EQ(str.substr(8 + 52, 8), std::string("\x00\x1B\x2C\x3D\x4E\x08\x00\x00", 8));
  EXPECT_EQ(ulAt(str, 8 + 60), static_cast<ULONG32>(TARVEX_UNIT_FIRMWARE));
  EXPECT_EQ(ulAt(str, 8 + 64), 96000u);
  EXPECT_EQ(cAnswer(-1, 0, SET_DEVICE_OPTIONS, std::string("\x01\x02\x00\x01", 4)), std::vector<std::string>{"ack"});
  EXPECT_EQ(strAnswer(-1, 0, GET_DEVICE_OPTIONS, strWord(0)), std::string("\x01\x02\x00\x01", 4));
  // Setting the lock code echoes the code where setting the options only gives an ack. The code
  // must then also show in the device information.
  EXPECT_EQ(strAnswer(-1, 0, SET_LOCK_CODE, strWord(0x00024321)), strWord(0x00024321));
  EXPECT_EQ(ulAt(strInfo(), 8 + 76), 0x00024321u);
  // The 64-byte link masks and the 197-byte names with the routing mode.
  std::string strMasks;
  // Each output has only its own bit, except output 2, which gets 0x0006 in place of 0x0004, so a
  // table that was never taken over would show. These masks travel under SET_ROUTING_MODE, while
  // the routing mode itself is the last byte of the names message.
  for (ULONG32 o = 0; o < 16; ++o) strMasks += strWord(o == 2 ? 0x0006 : 1u << o);
  cAnswer(-1, 0, SET_ROUTING_MODE, strMasks);
  std::string strNames = strWord(192) + std::string(192, '\0') + std::string(1, '\x05');
  // Names are 12 bytes each after the length word, so name 3 starts at byte 4 + 36 = 40.
  strNames.replace(4 + 12 * 3, 4, "Sub4");
  cAnswer(-1, 0, SET_CHANNEL_NAMES, strNames);
  const TarvexDeviceMemoryInfo h = m_pcUnit->sModel().sCurrentHeader;
  EXPECT_EQ(h.ulLinkMasks[2], 0x0006u);
  EXPECT_EQ(h.ulLinkMasks[15], 0x8000u);
  EXPECT_EQ(h.strGetChannelName(3), "Sub4");
  EXPECT_EQ(h.ucRoutingMode, 5);
}

TEST_F(SimulatedTarvexUnitTest, ChannelBlocksCarryTheModel) {
  m_pcUnit->vEdit([](STarvexUnitModel& m) {
    CTarvexProcObjs& c = m.cCurrent;
    c.m_cOutputPEQ[6][15].m_lGain = 350;
    c.m_cOutputPEQ[6][15].m_ucLock = 0x21;
    c.m_cOutputLPF[6].m_ulFrequency = 800000;
    c.m_cGain[6].m_lGain = -700;
    c.m_cGain[6].m_ucFlags = 0x3;
    // The model stores 1900, and the block must carry the distance from 2200, which is the -300
    // read at offset 360.
    c.m_cLimiter[6].m_lThreshold = 2200 - 300;
    c.m_cLimiter[6].m_ulAuto = 1;
    c.m_cDelay[6].m_ulDelay = 777;
    c.m_cMatrixGain[2][6].m_lGain = -900;  // not in the block
  });
  const std::string str = strAnswer(6, -1, GET_DEVICE_INFO, strWord(0));
  // The bands take 16 x 20 = 320 bytes, the two pass filters run up to 344, the gain to 360, the
  // limiter to 388, and the delay is the last word.
  ASSERT_EQ(str.size(), 392u);
  // Band 15 starts at byte 300, with its gain at 308 and its lock byte at 317.
  EXPECT_EQ(ulAt(str, 20 * 15 + 8), 350u);
  EXPECT_EQ(str[20 * 15 + 17], 0x21);
  EXPECT_EQ(ulAt(str, 320), 108u);     // the default high-pass type
  EXPECT_EQ(ulAt(str, 324), 1000u);    // 10 Hz
  // Frequencies are in hundredths of a hertz, so 800000 is 8000 Hz.
  EXPECT_EQ(ulAt(str, 336), 800000u);
  EXPECT_EQ(str[340], 1);              // the low-pass filter is bypassed by default
  EXPECT_EQ(ulAt(str, 344), static_cast<ULONG32>(-700));
  EXPECT_EQ(str[356], 3);
  EXPECT_EQ(ulAt(str, 360), static_cast<ULONG32>(-300));
  EXPECT_EQ(ulAt(str, 380), 1u);
  EXPECT_EQ(ulAt(str, 388), 777u);
  // Channels count from 0, so 16 is the first one past the end. One reply must still come, but
  // without a payload.
  EXPECT_EQ(strAnswer(16, -1, GET_DEVICE_INFO, strWord(0)), "");  // no output 17

  CTarvexProcObjs c = m_pcUnit->sModel().cCurrent;
  std::vector<CParam> cValues;
  ASSERT_TRUE(bDecodeTarvexChannelBlock(DEVICE, 6, reinterpret_cast<const UCHAR*>(str.data()),
                                        static_cast<ULONG32>(str.size()), TARVEX_REF_LEVEL, cValues));
  // 96 + 8 + 4 + 7 + 1 = 116 values. Without this count the loop below would also pass on a short
  // or empty list.
  EXPECT_EQ(cValues.size(), 16u * 6 + 2 * 4 + 4 + 7 + 1);
  for (const CParam& p : cValues) {
    const CParamRef& r = p.cGetParamRef();
    SCOPED_TRACE(testing::Message() << "object " << r.ulGetObject() << " parameter " << r.ulGetParameter()
                                    << " element " << r.ulGetIndex());
    const CProcObj* pc = pcObjectOf(c, r);
    ASSERT_NE(pc, nullptr);
    // The objects do not read their lock bytes back as parameters.
    const bool bLock = r.ulGetParameter() == (r.ulGetObject() == TARVEX_OBJ_LIMITER ? 7u : 6u);
    // Lock values are checked against the bytes set above: 0x21 for band 15 and 0 for the others.
    if (bLock)
      EXPECT_EQ(p.ulGetValue(), r.ulGetObject() == TARVEX_OBJ_FILTER && r.ulGetIndex() == 15 ? 0x21u : 0u);
    else
      EXPECT_EQ(llValue(p), llValue(pc->cGetParameterOf(r)));
  }
}

TEST_F(SimulatedTarvexUnitTest, EditsOfEveryKindLandInTheModel) {
  struct SCase {
    const char* pchName;
    ULONG32 ulChannel, ulObject, ulParameter, ulIndex, ulSub, ulType;
    LONG32 lValue;
    bool bReported;  // answered with the object's single frame
  };
  // A crosspoint row has the device number as its index and the input as its sub channel. The
  // object of a new row must be known to pcObjectOf, whose result is used below without a null
  // check.
  const SCase asCases[] = {
      {"output gain", 7, TARVEX_OBJ_OUTPUT_GAIN, 0, 0, 0, PARAM_GAIN, -1250, true},
      {"output mute", 15, TARVEX_OBJ_OUTPUT_GAIN, 1, 0, 0, PARAM_BOOL, 1, true},
      {"network crosspoint gain", 12, TARVEX_OBJ_MATRIX_GAIN, 0, DEVICE, 15, PARAM_GAIN, -900, false},
      {"network crosspoint mute", 0, TARVEX_OBJ_MATRIX_GAIN, 1, DEVICE, 6, PARAM_BOOL, 1, false},
      {"EQ gain", 3, TARVEX_OBJ_EQ_GAIN, 0, 0, 0, PARAM_GAIN, -300, false},
      {"network input gain", 9, TARVEX_OBJ_NETWORK_INPUT_GAIN, 0, 0, 0, PARAM_GAIN, -200, false},
      {"delay", 14, TARVEX_OBJ_DELAY, 0, 0, 0, PARAM_DELAY, 4800, true},
      {"band Q", 8, TARVEX_OBJ_FILTER, 3, 15, 0, PARAM_Q, 250, true},
      {"low-pass frequency", 13, TARVEX_OBJ_FILTER, 2, 17, 0, PARAM_FREQ, 500000, true},
      {"limiter threshold", 11, TARVEX_OBJ_LIMITER, 0, 0, 0, PARAM_GAIN, 1500, true},
  };
  for (const SCase& k : asCases) {
    SCOPED_TRACE(k.pchName);
    const CParamRef cRef(DEVICE, k.ulChannel, k.ulObject, k.ulParameter, k.ulIndex, k.ulSub);
    // Gains can be negative and go through cMakeGain; the other values are passed unsigned with
    // their own type.
    const CParam cParam = k.ulType == PARAM_GAIN ? CParam::cMakeGain(cRef, k.lValue)
                                                 : CParam(cRef, static_cast<ULONG32>(k.lValue), k.ulType);
    // The edit is made on a copy, so only the message can carry it to the unit. The second copy,
    // taken after the reply, shows whether it arrived.
    CTarvexProcObjs cDevice = m_pcUnit->sModel().cCurrent;
    std::unique_ptr<CCommsMessage> pcMessage(pcObjectOf(cDevice, cRef)->pcSetParameter(&cParam, true));
    ASSERT_TRUE(pcMessage);
    const std::vector<std::string> cReplies = cAnswer(*pcMessage);
    ASSERT_EQ(cReplies.size(), 1u);
    CTarvexProcObjs cUnit = m_pcUnit->sModel().cCurrent;
    EXPECT_EQ(llValue(pcObjectOf(cUnit, cRef)->cGetParameterOf(cRef)), k.lValue);
    if (!k.bReported) {
      EXPECT_EQ(cReplies[0], "ack");
      continue;
    }
    const std::string str = cReplies[0].substr(COMMS_HEADER_LENGTH);
    std::vector<CParam> cValues;
    ASSERT_TRUE(bDecodeTarvexObjectReport(DEVICE, k.ulChannel, k.ulObject, reinterpret_cast<const UCHAR*>(str.data()),
                                          static_cast<ULONG32>(str.size()), TARVEX_REF_LEVEL, cValues));
    // Stays false when the report leaves the edited parameter out, so a missing value fails just
    // like a wrong one.
    bool bFound = false;
    for (const CParam& p : cValues)
      if (p.cGetParamRef() == cRef) bFound = llValue(p) == k.lValue;
    EXPECT_TRUE(bFound);
  }
}

TEST_F(SimulatedTarvexUnitTest, PresetSlotsAndSections) {
  m_pcUnit->vEdit([](STarvexUnitModel& m) {
    m.cCurrent.m_cGain[12].m_lGain = -600;
    m.cCurrent.m_cMatrixGain[4][5].m_lGain = -1000;
  });
  // Store: slot, 449, the slot's name, names, three mask tables, routing mode.
  std::string strName(64, '\0');
  strName.replace(0, 5, "Night");
  // 449 counts what follows the two words: 64 for the name, 192 for the channel names, 3 x 64 for
  // the masks and 1 for the routing mode. With the two words that makes 457.
  std::string strStore = strWord(9) + strWord(449) + strName + std::string(192, '\0');
  // Each table has its own pattern, so a mix-up shows: for output 1 the three tables hold 2, 4 and
  // 6, and the second one is checked below.
  for (ULONG32 t = 0; t < 3; ++t)
    for (ULONG32 o = 0; o < 16; ++o) strStore += strWord((t + 1) << o);
  strStore += '\x03';
  ASSERT_EQ(strStore.size(), 457u);
  EXPECT_EQ(cAnswer(-1, 0, STORE_PRESET, strStore), std::vector<std::string>{"ack"});
  STarvexUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.ucUsed[9], 1);
  // The store message carries no gains, so -600 must have been copied from the current settings.
  EXPECT_EQ(m.cPresets[9].m_cGain[12].m_lGain, -600);
  EXPECT_EQ(m.sPresetHeader[9].strGetName(), "Night");
  EXPECT_EQ(m.sPresetHeader[9].ulLinkMasks2[1], 4u);
  EXPECT_EQ(m.sPresetHeader[9].ucRoutingMode, 3);
  // The current preset counts from 1 while the store message counts from 0: slot 9 is preset 10.
  // The header request below also takes 10, but the section, recall and clear requests take 9.
  EXPECT_EQ(m.sInfo.ucCurrentPreset, 10);

  // The table, the slot's header and its sections as a pull reads them.
  const std::string strTable = strAnswer(-1, 0, GET_PRESET_STATUS, strWord(0));
  // One word with the number of slots, then one byte for each of the 100 slots.
  ASSERT_EQ(strTable.size(), 104u);
  EXPECT_EQ(ulAt(strTable, 0), 100u);
  EXPECT_EQ(strTable[4 + 9], 1);
  ULONG32 ulSet = 0;
  TarvexDeviceMemoryInfo h;
  const std::string strHeader = strAnswer(-1, 0, GET_PRESET_INFO, strWord(10));
  ASSERT_TRUE(bReadTarvexHeaderPayload(reinterpret_cast<const UCHAR*>(strHeader.data()),
                                       static_cast<ULONG32>(strHeader.size()), ulSet, h));
  EXPECT_EQ(ulSet, 10u);
  EXPECT_EQ(h.strGetName(), "Night");
  const std::string strSection = strAnswer(-1, 0, GET_PRESET_DATA, strWord(9) + strWord(3));
  SDSPSectionPayload s;
  ASSERT_TRUE(bParseTarvexSectionPayload(reinterpret_cast<const UCHAR*>(strSection.data()),
                                         static_cast<ULONG32>(strSection.size()), s));
  EXPECT_EQ(s.ulPreset, 9u);
  EXPECT_EQ(s.ulLength, 1024u);
  // Starts from fresh objects, so the crosspoint's -1000 can only come from the section.
  CTarvexProcObjs c;
  ASSERT_TRUE(bReadTarvexSection(c, 3, s.pucData, s.ulLength));
  EXPECT_EQ(c.m_cMatrixGain[4][5].m_lGain, -1000);
  // The current settings section by section (140: no slot word).
  const std::string strCurrent = strAnswer(-1, 0, GET_CURRENT_SETTINGS_SECTION, strWord(9));
  ASSERT_TRUE(bParseTarvexCurrentSectionPayload(reinterpret_cast<const UCHAR*>(strCurrent.data()),
                                                static_cast<ULONG32>(strCurrent.size()), s));
  EXPECT_EQ(s.ulSection, 9u);
  EXPECT_EQ(s.ulLength, 1328u);

  // Recall with the outputs kept (0x8) but the matrix taken; mute on recall.
  m_pcUnit->vEdit([](STarvexUnitModel& m) {
    // Both values are zeroed so that the recall shows: the output gain must stay 0 although the
    // preset holds -600, and the crosspoint must return to -1000.
    m.cCurrent.m_cGain[12].m_lGain = 0;
    m.cCurrent.m_cMatrixGain[4][5].m_lGain = 0;
    m.sPresetHeader[9].ulRecallFlags = 0x8;
  });
  cAnswer(-1, 0, RECALL_PRESET, strWord(9));
  // m is a copy, so it is fetched again after each message that changes the unit.
  m = m_pcUnit->sModel();
  EXPECT_EQ(m.cCurrent.m_cGain[12].m_lGain, 0);
  EXPECT_EQ(m.cCurrent.m_cMatrixGain[4][5].m_lGain, -1000);
  EXPECT_EQ(m.cCurrent.m_cGain[0].m_ucFlags & 1, 1);

  // Clear, then frames that do not hold what they name.
  cAnswer(-1, 0, CLEAR_PRESET, strWord(9));
  m = m_pcUnit->sModel();
  EXPECT_EQ(m.ucUsed[9], 0);
  EXPECT_EQ(m.sPresetHeader[9].strGetName(), "Preset 10");
  // One byte short of 457. Bad frames are answered with an ack too, so the reply proves nothing
  // and the model is checked at the end: slot 9 must still be unused.
  EXPECT_EQ(cAnswer(-1, 0, STORE_PRESET, strStore.substr(0, 456)), std::vector<std::string>{"ack"});
  // Section 9 is answered above, section 10 is past the end for both a slot and the current
  // settings.
  EXPECT_EQ(cAnswer(-1, 0, GET_PRESET_DATA, strWord(9) + strWord(10)), std::vector<std::string>{"ack"});
  EXPECT_EQ(cAnswer(-1, 0, GET_CURRENT_SETTINGS_SECTION, strWord(10)), std::vector<std::string>{"ack"});
  // One byte short of the 64 for 16 masks. Had any of it been taken, mask 0 would read 0x01010101
  // and not 1.
  EXPECT_EQ(cAnswer(-1, 0, SET_ROUTING_MODE, std::string(63, '\x01')), std::vector<std::string>{"ack"});
  EXPECT_EQ(m_pcUnit->sModel().ucUsed[9], 0);
  EXPECT_EQ(m_pcUnit->sModel().sCurrentHeader.ulLinkMasks[0], 1u);
}

}  // namespace
}  // namespace vantor_test
