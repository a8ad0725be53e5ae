// The simulated Corvel unit that the end-to-end tests talk to, driven
// without a network: its device information and options, its channel
// reports read back through the device's decoder and against fixed bytes,
// edits packed by the device's own processing objects landing in its model,
// its preset slots, and malformed frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelReports.h"
#include "Core/Devices/Corvel/CorvelSections.h"
#include "Core/XPArchive.h"
#include "support/RecordingPlatform.h"
#include "support/SimulatedCorvelUnit.h"

namespace vantor_test {
namespace {

// The device id used in parameter references. Crosspoint references also carry it as their index.
constexpr ULONG32 DEVICE = 9;

// Runs the unit in the test's own thread: a test hands it a frame, gets its answers as strings,
// and compares them with a copy of the unit's model.
class SimulatedCorvelUnitTest : public testing::Test {
 protected:
  void SetUp() override {
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);  // the unit takes a new device's settings
    // The 501 and the six bytes come back in the device information, where
    // DeviceInformationAndOptions checks them.
    m_pcUnit = std::make_unique<CSimulatedCorvelUnit>("127.0.0.2", 0, CSimulatedUnit::NO_DISCOVERY, 501,
                                                      std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x4E, 0x07});
  }
  void TearDown() override {
    // The unit goes first because it depends on the core, and the platform is drained while the
    // core still exists.
    m_pcUnit.reset();
    m_cPlatform.ulDrain();
    m_pcCore.reset();
  }
  // The unit's answers to one frame, as its thread makes them.
  std::vector<std::string> cAnswer(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload) {
    return cLayerAnswers(m_pcUnit->engine(), *m_pcUnit, lChannel, lSubIndex, ulID, strPayload);
  }
  std::string strAnswer(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload) {
    const std::vector<std::string> c = cAnswer(lChannel, lSubIndex, ulID, strPayload);
    EXPECT_EQ(c.size(), 1u);
    // An acknowledgement, or no answer at all, becomes an empty string; anything else loses its
    // frame header and leaves the payload. More or fewer than one answer has already failed the
    // test.
    return c.empty() || c[0] == "ack" ? std::string() : c[0].substr(COMMS_HEADER_LENGTH);
  }
  // The device information as the engine answers 104 with it.
  std::string strInfo() {
    // The payload is built directly here and not through a frame, so the engine's mutex has to be
    // taken by hand.
    std::lock_guard<std::mutex> cLock(m_pcUnit->engine().cMutex());
    return m_pcUnit->strDeviceInfoPayload();
  }
  // Sends a message made by the device code, taking channel, sub-index, id and payload from the
  // message itself.
  std::vector<std::string> cAnswer(const CCommsMessage& c) {
    return cAnswer(c.lGetChannel(), c.lGetSubIndex(), c.ulGetMessageID(),
                   std::string(reinterpret_cast<const char*>(c.pchGetPayload()), c.ulGetPayloadLength()));
  }

  // Declared before the core, which is given its address, so that it is destroyed after it.
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  std::unique_ptr<CSimulatedCorvelUnit> m_pcUnit;
};

// Gains can be negative and are read as signed; other types are read as unsigned words. Widening
// both lets one comparison serve all of them.
long long llValue(const CParam& c) {
  return c.ulGetParamType() == PARAM_GAIN ? c.lGetValue() : static_cast<long long>(c.ulGetValue());
}

// Reads the word at a byte offset. There is no bounds check, so callers assert the payload's size
// first.
ULONG32 ulAt(const std::string& s, size_t ul) { return ulXPGetULONG32(reinterpret_cast<const UCHAR*>(&s[ul])); }

// The object a reference addresses in a block (written here, not taken from
// the unit, so that the unit's own addressing is what is tested).
CProcObj* pcObjectOf(CCorvelProcObjs& c, const CParamRef& r) {
  // For an input channel o wraps round to a huge number, so it may only be used where the channel
  // is an output. Channel 15 gives output 7. Matrix and limiter references must therefore always
  // name an output.
  const ULONG32 ch = r.ulGetChannel(), o = ch - CORVEL_FIRST_OUTPUT, i = r.ulGetIndex();
  const bool bInput = ch < CORVEL_FIRST_OUTPUT;
  switch (r.ulGetObject()) {
    case CORVEL_OBJ_GAIN: return &c.m_cGain[ch];
    case CORVEL_OBJ_LOCAL_MATRIX: return &c.m_cLocalMatrixGain[r.ulGetSubChannel()][o];
    case CORVEL_OBJ_NETWORK_MATRIX: return &c.m_cNetworkMatrixGain[r.ulGetSubChannel()][o];
    case CORVEL_OBJ_DELAY: return &c.m_cDelay[ch];
    case CORVEL_OBJ_FILTER:
      // Filter indexes run past the bands: on an input 0-7 are bands and 8 is the high-pass, on an
      // output 0-15 are bands, 16 is the high-pass and 17 the low-pass. Higher indexes are not
      // rejected but fall to the last filter.
      return bInput ? (i < 8 ? &c.m_cInputPEQ[ch][i] : &c.m_cInputHPF[ch])
                    : (i < 16 ? &c.m_cOutputPEQ[o][i] : i == 16 ? &c.m_cOutputHPF[o] : &c.m_cOutputLPF[o]);
    case CORVEL_OBJ_LIMITER: return &c.m_cLimiter[o];
    case CORVEL_OBJ_COMPRESSOR: return &c.m_cCompressor[ch];
    case CORVEL_OBJ_DEQ: return &c.m_cInputDEQ[ch][i];
    default: return nullptr;
  }
}

TEST_F(SimulatedCorvelUnitTest, DeviceInformationAndOptions) {
  const std::string str = strInfo();
  ASSERT_EQ(str.size(), 8u + 132);
  EXPECT_EQ(str.substr(0, 8), strWord(501) + strWord(132));
  // The length is given so that the closing zero byte is compared too; a plain literal would end
  // before it.
  EXPECT_EQ(str.substr(8, 15), std::string("Unit 127.0.0.2\0", 15));
  // The six address bytes sit at offset 52 and are followed by two zero bytes.
  EXPECT_EQ(str.substr(8 + 52, 8), std::string("\x00\x1B\x2C\x3D\x4E\x07\x00\x00", 8));
  EXPECT_EQ(ulAt(str, 8 + 60), static_cast<ULONG32>(CORVEL_UNIT_FIRMWARE));
  EXPECT_EQ(ulAt(str, 8 + 64), 96000u);
  EXPECT_EQ(str[8 + 86], 64);
  EXPECT_EQ(ulAt(str, 8 + 88 + 4 * 7), 7u);  // the spare map 0-7
  // The options as set, and the input set-up echoed.
  EXPECT_EQ(strAnswer(-1, 0, GET_DEVICE_OPTIONS, strWord(0)), std::string(4, '\0'));
  // The options contain a zero byte, so the string needs its explicit length of 4.
  EXPECT_EQ(cAnswer(-1, 0, SET_DEVICE_OPTIONS, std::string("\x01\x02\x00\x01", 4)), std::vector<std::string>{"ack"});
  EXPECT_EQ(strAnswer(-1, 0, GET_DEVICE_OPTIONS, strWord(0)), std::string("\x01\x02\x00\x01", 4));
  EXPECT_EQ(strAnswer(-1, 0, SET_AES_SETUP, strWord(3)), strWord(3));
  // The information is fetched again because the earlier string was made before the set-up and the
  // options were changed.
  EXPECT_EQ(strInfo()[8 + 85], 3);
  EXPECT_EQ(strInfo()[8 + 120], 1);
}

// Every value of both whole-channel reports, read by the device's decoder,
// is the unit's; a few fields are checked at their offsets as well.
TEST_F(SimulatedCorvelUnitTest, ChannelReportsCarryTheModel) {
  // One input, channel 5, and one output, channel 15, get values that differ from field to field.
  // Thresholds are held as absolute levels in the model: 2200 - 1500 stores 700, and the report
  // must carry -1500.
  m_pcUnit->vEdit([](SCorvelUnitModel& m) {
    CCorvelProcObjs& c = m.cCurrent;
    c.m_cGain[5].m_lGain = -450;
    c.m_cGain[5].m_ucFlags = 0x2;
    c.m_cCompressor[5].m_lThreshold = 1200;
    c.m_cInputDEQ[5][1].m_lThreshold = 2200 - 1500;
    c.m_cInputDEQ[5][1].m_ulMode = 0x10000002;
    c.m_cInputPEQ[5][7].m_ulFrequency = 123400;
    c.m_cInputHPF[5].m_ucBypass = 1;
    c.m_cDelay[5].m_ulDelay = 2500;
    c.m_cOutputPEQ[7][15].m_lGain = 350;
    c.m_cOutputLPF[7].m_ulFrequency = 800000;
    c.m_cGain[15].m_lGain = -700;
    c.m_cLimiter[7].m_lThreshold = 2200 - 300;
    c.m_cLimiter[7].m_ulAuto = 1;
    c.m_cLocalMatrixGain[6][7].m_lGain = -1200;
    c.m_cLocalMatrixGain[6][7].m_ucFlags = 0x2;
    c.m_cNetworkMatrixGain[6][7].m_lGain = -300;  // not in the report
    c.m_cDelay[15].m_ulDelay = 777;
  });
  const SCorvelUnitModel m = m_pcUnit->sModel();
  // Sub-index -1 asks for the report of the whole channel; the input form is 304 bytes long and
  // the output form 520.
  const std::string strIn = strAnswer(5, -1, GET_DEVICE_INFO, strWord(0));
  const std::string strOut = strAnswer(15, -1, GET_DEVICE_INFO, strWord(0));
  ASSERT_EQ(strIn.size(), 304u);
  ASSERT_EQ(strOut.size(), 520u);
  // The model holds 1200, and 1200 - 2200 is -1000.
  EXPECT_EQ(ulAt(strIn, 16), static_cast<ULONG32>(-1000));       // compressor threshold, relative
  EXPECT_EQ(ulAt(strIn, 84 + 20), static_cast<ULONG32>(-1500));  // DEQ band 1 threshold
  EXPECT_EQ(ulAt(strIn, 84 + 40), 0x10000002u);                  // its mode word
  // Input bands start at byte 128 and take 20 bytes each, with the frequency 4 bytes in, so band
  // 7's frequency is at 272.
  EXPECT_EQ(ulAt(strIn, 128 + 20 * 7 + 4), 123400u);
  EXPECT_EQ(strIn[296], 1);  // high-pass bypass
  EXPECT_EQ(ulAt(strIn, 300), 2500u);
  // Output bands start at byte 0 with the same 20-byte step; band 15 begins at 300 and its gain is
  // at 308.
  EXPECT_EQ(ulAt(strOut, 20 * 15 + 8), 350u);
  EXPECT_EQ(ulAt(strOut, 336), 800000u);
  EXPECT_EQ(ulAt(strOut, 344), static_cast<ULONG32>(-700));
  EXPECT_EQ(ulAt(strOut, 360), static_cast<ULONG32>(-300));
  EXPECT_EQ(ulAt(strOut, 380), 1u);
  // The crosspoints start at byte 388, 16 bytes per input, so input 6 begins at 484 and its flags
  // byte is at 496. Eight of them end at 516, where the delay takes the last four bytes.
  EXPECT_EQ(ulAt(strOut, 388 + 16 * 6), static_cast<ULONG32>(-1200));
  EXPECT_EQ(strOut[388 + 16 * 6 + 12], 2);
  EXPECT_EQ(ulAt(strOut, 516), 777u);

  // A copy that is not const, because pcObjectOf returns pointers through which a block can be
  // changed.
  CCorvelProcObjs c = m.cCurrent;
  for (ULONG32 ch : {5u, 15u}) {
    const std::string& str = ch == 5 ? strIn : strOut;
    std::vector<CParam> cValues;
    // The decoder is given the reference level, so the thresholds it returns are absolute again
    // and compare directly with the model.
    ASSERT_TRUE(bDecodeCorvelChannelReport(DEVICE, ch, reinterpret_cast<const UCHAR*>(str.data()),
                                           static_cast<ULONG32>(str.size()), CORVEL_REFERENCE_LEVEL, cValues));
    for (const CParam& p : cValues) {
      const CParamRef& r = p.cGetParamRef();
      SCOPED_TRACE(testing::Message() << "channel " << ch << " object " << r.ulGetObject() << " parameter "
                                      << r.ulGetParameter() << " index " << r.ulGetIndex());
      const CProcObj* pc = pcObjectOf(c, r);
      ASSERT_NE(pc, nullptr);
      CParam cRequest;
      cRequest.m_cParamRef = r;
      // The request only carries the reference. If the object answers with an empty one, the value
      // is not compared.
      const CParam cWant = pc->cGetParameter(&cRequest);
      // The decoder reports a crosspoint's mute as 0 or 1 whatever the flags byte holds, so flags
      // of 0x2 must read as 1. The output is fixed at 7 because only channel 15 reports
      // crosspoints here.
      if (r.ulGetObject() == CORVEL_OBJ_LOCAL_MATRIX && r.ulGetParameter() == 1)
        EXPECT_EQ(p.ulGetValue(), c.m_cLocalMatrixGain[r.ulGetSubChannel()][7].m_ucFlags != 0 ? 1u : 0u);
      else if (!cWant.cGetParamRef().bIsEmpty())
        EXPECT_EQ(llValue(p), llValue(cWant));
    }
  }
}

// Each edit is packed by the device's own processing object, as the device
// sends it; the unit's object ends up with the value, and where the unit
// answers with the object's frame the decoder reads the value back.
TEST_F(SimulatedCorvelUnitTest, EditsOfEveryKindLandInTheModel) {
  struct SCase {
    const char* pchName;
    ULONG32 ulChannel, ulObject, ulParameter, ulIndex, ulSub, ulType;
    LONG32 lValue;
    bool bReported;  // answered with the object's frame
  };
  // For crosspoints ulIndex is the device id and ulSub the input; for filters and DEQ ulIndex
  // picks the band. The channels and bands are mostly at the ends of their ranges, such as input
  // 7, output band 15 and the low-pass at 17.
  const SCase asCases[] = {
      {"input gain", 7, CORVEL_OBJ_GAIN, 0, 0, 0, PARAM_GAIN, -1250, true},
      {"output mute", 15, CORVEL_OBJ_GAIN, 1, 0, 0, PARAM_BOOL, 1, true},
      {"local crosspoint gain", 12, CORVEL_OBJ_LOCAL_MATRIX, 0, DEVICE, 7, PARAM_GAIN, -900, false},
      {"network crosspoint mute", 8, CORVEL_OBJ_NETWORK_MATRIX, 1, DEVICE, 6, PARAM_BOOL, 0, false},
      {"delay", 14, CORVEL_OBJ_DELAY, 0, 0, 0, PARAM_DELAY, 4800, true},
      {"input band gain", 6, CORVEL_OBJ_FILTER, 1, 7, 0, PARAM_GAIN, 450, true},
      {"input high-pass frequency", 3, CORVEL_OBJ_FILTER, 2, 8, 0, PARAM_FREQ, 9000, true},
      {"output band Q", 8, CORVEL_OBJ_FILTER, 3, 15, 0, PARAM_Q, 250, true},
      {"output low-pass frequency", 13, CORVEL_OBJ_FILTER, 2, 17, 0, PARAM_FREQ, 500000, true},
      {"limiter threshold", 11, CORVEL_OBJ_LIMITER, 0, 0, 0, PARAM_GAIN, 1500, true},
      {"compressor threshold", 7, CORVEL_OBJ_COMPRESSOR, 0, 0, 0, PARAM_GAIN, 1000, false},
      {"DEQ band 1 threshold", 4, CORVEL_OBJ_DEQ, 5, 1, 0, PARAM_GAIN, 900, false},
  };
  for (const SCase& k : asCases) {
    SCOPED_TRACE(k.pchName);
    const CParamRef cRef(DEVICE, k.ulChannel, k.ulObject, k.ulParameter, k.ulIndex, k.ulSub);
    const CParam cParam = k.ulType == PARAM_GAIN ? CParam::cMakeGain(cRef, k.lValue)
                                                 : CParam(cRef, static_cast<ULONG32>(k.lValue), k.ulType);
    // The packing starts from a copy of the unit's present state, so the other fields of the
    // object go out with the values the unit already has.
    CCorvelProcObjs cDevice = m_pcUnit->sModel().cCurrent;
    std::unique_ptr<CCommsMessage> pcMessage(pcObjectOf(cDevice, cRef)->pcSetParameter(&cParam, true));
    ASSERT_TRUE(pcMessage);
    const std::vector<std::string> cReplies = cAnswer(*pcMessage);
    ASSERT_EQ(cReplies.size(), 1u);
    // A new copy is needed, since the one above was taken before the unit handled the message.
    CCorvelProcObjs cUnit = m_pcUnit->sModel().cCurrent;
    CParam cRequest;
    cRequest.m_cParamRef = cRef;
    EXPECT_EQ(llValue(pcObjectOf(cUnit, cRef)->cGetParameter(&cRequest)), k.lValue);
    // Crosspoints, the compressor and the DEQ are only acknowledged, so for them the model is the
    // one place to see the edit.
    if (!k.bReported) {
      EXPECT_EQ(cReplies[0], "ack");
      continue;
    }
    ASSERT_GE(cReplies[0].size(), size_t{COMMS_HEADER_LENGTH});
    // A reported edit comes back under the first twelve header bytes of the message that made it.
    EXPECT_EQ(cReplies[0].substr(0, 12), std::string(reinterpret_cast<const char*>(pcMessage->pchGetFrame()), 12));
    const std::string str = cReplies[0].substr(COMMS_HEADER_LENGTH);
    std::vector<CParam> cValues;
    ASSERT_TRUE(bDecodeCorvelObjectReport(DEVICE, k.ulChannel, k.ulObject, reinterpret_cast<const UCHAR*>(str.data()),
                                          static_cast<ULONG32>(str.size()), CORVEL_REFERENCE_LEVEL, cValues));
    // Stays false both when the reference is missing from the report and when its value is wrong.
    bool bFound = false;
    for (const CParam& p : cValues)
      if (p.cGetParamRef() == cRef) bFound = llValue(p) == k.lValue;
    EXPECT_TRUE(bFound);
  }
}

TEST_F(SimulatedCorvelUnitTest, PresetSlotsStoredNamedAndCleared) {
  // The recall flags are set on the current header only, so that the store below can show they are
  // not copied into the slot.
  m_pcUnit->vEdit([](SCorvelUnitModel& m) {
    m.cCurrent.m_cGain[12].m_lGain = -600;
    m.sCurrentHeader.ulRecallFlags = 0x10;
  });
  // Stored into slot 10 under the slot's own name, the current names and masks.
  std::string strStore = strWord(9) + strWord(305);
  std::string strName(64, '\0');
  strName.replace(0, 5, "Night");
  strStore += strName + std::string(192, 'n') + std::string(16, '\x01') + std::string(16, '\x02') +
              std::string(16, '\x04') + std::string(1, '\x03');
  // The record is 64 bytes of name, 192 of channel names, three masks of 16 and one byte of
  // routing mode, 305 in all, behind the slot word and the length word. The masks are filled with
  // 1, 2 and 4 so that a mix-up shows.
  ASSERT_EQ(strStore.size(), 313u);
  EXPECT_EQ(cAnswer(-1, 0, STORE_PRESET, strStore), std::vector<std::string>{"ack"});
  SCorvelUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.ucUsed[9], 1);
  EXPECT_EQ(m.cPresets[9].m_cGain[12].m_lGain, -600);
  EXPECT_EQ(m.sPresetHeader[9].strGetName(), "Night");
  EXPECT_EQ(m.sPresetHeader[9].ulRecallFlags, 0u);  // the slot keeps its own flags
  EXPECT_EQ(m.sPresetHeader[9].ucRoutingMode, 3);
  EXPECT_EQ(m.sPresetHeader[9].ucLinkMask[15], 0x01);
  EXPECT_EQ(m.sPresetHeader[9].ucLinkMask2[0], 0x02);
  EXPECT_EQ(m.sPresetHeader[9].ucLinkMask3[7], 0x04);
  // The current preset is counted from 1, so slot index 9 is reported as 10, and 0 means none.
  EXPECT_EQ(m.sInfo.ucCurrentPreset, 10);
  // The preset table, the header and a section as a pull asks them.
  const std::string strTable = strAnswer(-1, 0, GET_PRESET_STATUS, strWord(0));
  ASSERT_EQ(strTable.size(), 104u);
  EXPECT_EQ(strTable.substr(0, 4), strWord(100));
  EXPECT_EQ(strTable[4 + 9], 1);
  // The header is asked for by preset number, 10, while the section request below names the same
  // slot by its index, 9.
  const std::string strHeader = strAnswer(-1, 0, GET_PRESET_INFO, strWord(10));
  ASSERT_EQ(strHeader.size(), 8u + 512);
  EXPECT_EQ(strHeader.substr(0, 8), strWord(10) + strWord(512));
  EXPECT_EQ(strHeader.substr(8, 6), std::string("Night\0", 6));
  UCHAR auc[1500] = {};
  // Writes the bare section; the three words that precede it in the reply are added in the
  // comparison.
  const ULONG32 n = ulWriteCorvelSection(m.cPresets[9], 5, auc, sizeof auc);
  EXPECT_EQ(strAnswer(-1, 0, GET_PRESET_DATA, strWord(9) + strWord(5)),
            strWord(9) + strWord(5) + strWord(n) + std::string(reinterpret_cast<const char*>(auc), n));
  UCHAR aucCurrent[1500] = {};
  const ULONG32 n0 = ulWriteCorvelSection(m.cCurrent, 0, aucCurrent, sizeof aucCurrent);
  EXPECT_EQ(n0, 1056u);
  // The reply for the current settings has only the section and length words, with no preset in
  // front.
  EXPECT_EQ(strAnswer(-1, 0, GET_CURRENT_SETTINGS_SECTION, strWord(0)),
            strWord(0) + strWord(n0) + std::string(reinterpret_cast<const char*>(aucCurrent), n0));

  // Renamed (at most 63 bytes), its recall flags set, then cleared.
  cAnswer(-1, 0, SET_PRESET_NAME, strWord(9) + strWord(64) + std::string(64, 'x'));
  EXPECT_EQ(m_pcUnit->sModel().sPresetHeader[9].strGetName(), std::string(63, 'x'));
  cAnswer(-1, 0, SET_PRESET_RECALL_FLAGS, strWord(9) + strWord(0x6));
  EXPECT_EQ(m_pcUnit->sModel().sPresetHeader[9].ulRecallFlags, 0x6u);
  // Clearing also puts back the default name, drops the recall flags and, as this slot was the
  // current preset, sets the current preset to 0.
  cAnswer(-1, 0, CLEAR_PRESET, strWord(9));
  m = m_pcUnit->sModel();
  EXPECT_EQ(m.ucUsed[9], 0);
  EXPECT_EQ(m.sPresetHeader[9].strGetName(), "Preset 10");
  EXPECT_EQ(m.sPresetHeader[9].ulRecallFlags, 0u);
  EXPECT_EQ(m.sInfo.ucCurrentPreset, 0);
}

// Everything the unit holds of its settings and slots, as bytes.
std::string strHeld(SCorvelUnitModel m) {
  std::string str;
  CXPArchive cArchive(&str);
  // The serialiser appends to the string, so the settings of the current block and of each slot
  // follow one another in a fixed order.
  m.cCurrent.vXPSerialise(&cArchive);
  for (CCorvelProcObjs& c : m.cPresets) c.vXPSerialise(&cArchive);
  str.append(reinterpret_cast<const char*>(m.ucUsed), sizeof m.ucUsed);
  std::string strHeader(CORVEL_MEMORY_INFO_SIZE, '\0');
  // The pass with -1 takes the current header and the others the slots, so one buffer and one
  // write serve both kinds.
  for (int p = -1; p < static_cast<int>(CORVEL_MAX_NUM_PRESETS); ++p) {
    (p < 0 ? m.sCurrentHeader : m.sPresetHeader[p]).vWrite(reinterpret_cast<UCHAR*>(&strHeader[0]));
    str += strHeader;
  }
  std::string strInfo(CORVEL_DEVICE_INFO_SIZE, '\0');
  m.sInfo.vWrite(reinterpret_cast<UCHAR*>(&strInfo[0]));
  return str + strInfo;
}

// Frames that do not hold what they announce change nothing, whatever
// their counts, slots, indexes and section ids say.
TEST_F(SimulatedCorvelUnitTest, MalformedFramesChangeNothing) {
  // The bad indexes are mostly the first ones out of range: slot 100 of 100, filter band 18 behind
  // the low-pass at 17, input band 9 behind the high-pass at 8, DEQ band 2, channel 16. Most
  // payloads are filled with bytes other than zero, so that accepting one would leave a trace.
  const struct {
    const char* pchName;
    LONG32 lChannel, lSubIndex;
    ULONG32 ulID;
    std::string strPayload;
  } asCases[] = {
      {"section cut short", -1, 0, SET_PRESET_DATA, strWord(1) + strWord(0) + strWord(1056) + std::string(600, 'x')},
      {"section of slot 31", -1, 0, SET_PRESET_DATA, strWord(31) + strWord(2) + strWord(192) + std::string(192, 'x')},
      {"section 7", -1, 0, SET_PRESET_DATA, strWord(1) + strWord(7) + strWord(4) + strWord(0)},
      {"header of slot 31", -1, 0, SET_PRESET_HEADER, strWord(31) + strWord(512) + std::string(512, 'x')},
      {"header cut short", -1, 0, SET_PRESET_HEADER, strWord(0) + strWord(512) + std::string(500, 'x')},
      {"store into slot 100", -1, 0, STORE_PRESET, strWord(100) + strWord(305) + std::string(305, 'x')},
      {"store cut short", -1, 0, STORE_PRESET, strWord(1) + strWord(305) + std::string(300, 'x')},
      {"recall of an empty slot", -1, 0, RECALL_PRESET, strWord(4)},
      {"name of slot 100", -1, 0, SET_PRESET_NAME, strWord(100) + strWord(64) + std::string(64, 'x')},
      {"options cut short", -1, 0, SET_DEVICE_OPTIONS, std::string(3, '\x01')},
      {"names cut short", -1, 0, SET_CHANNEL_NAMES, strWord(193) + std::string(192, 'x')},
      {"masks cut short", -1, 0, SET_ROUTING_MODE, std::string(15, '\x01')},
      {"filter band 18", 8, CORVEL_OBJ_FILTER, 0, std::string(16, '\0') + strWord(18) + std::string(2, '\0')},
      {"input filter band 9", 0, CORVEL_OBJ_FILTER, 0, std::string(16, '\0') + strWord(9) + std::string(2, '\0')},
      {"limiter of an input", 1, CORVEL_OBJ_LIMITER, 0, std::string(25, '\x01')},
      {"compressor of an output", 9, CORVEL_OBJ_COMPRESSOR, 0, std::string(21, '\x01')},
      {"DEQ band 2", 0, CORVEL_OBJ_DEQ, 0, strWord(2) + std::string(43, '\x01')},
      {"crosspoint of input 8", 9, CORVEL_OBJ_LOCAL_MATRIX, 0, strWord(DEVICE) + strWord(8) + std::string(8, '\x01')},
      {"crosspoint to an input", 3, CORVEL_OBJ_NETWORK_MATRIX, 0, strWord(DEVICE) + strWord(1) + std::string(8, '\x01')},
      {"gain cut short", 0, CORVEL_OBJ_GAIN, 0, std::string(5, '\x01')},
      {"channel 16", 16, CORVEL_OBJ_GAIN, 0, std::string(14, '\x01')},
  };
  // Taken once for all cases, so a frame that does change something also makes the cases after it
  // fail; the first failure is the one to look at.
  const std::string strBefore = strHeld(m_pcUnit->sModel());
  for (const auto& k : asCases) {
    SCOPED_TRACE(k.pchName);
    // The answers are ignored, since the test is only about the state the unit holds.
    cAnswer(k.lChannel, k.lSubIndex, k.ulID, k.strPayload);
    // Compared inside EXPECT_TRUE so that a failure does not print two very long binary strings.
    EXPECT_TRUE(strHeld(m_pcUnit->sModel()) == strBefore);
  }
}

}  // namespace
}  // namespace vantor_test
