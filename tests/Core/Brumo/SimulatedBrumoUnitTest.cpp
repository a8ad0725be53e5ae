// The simulated Brumo unit that the end-to-end tests talk to, driven
// without a network: its channel reports read back through the device's
// decoder and against fixed bytes, edits packed by the device's own
// processing objects landing in its model, and its preset slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Devices/Brumo/BrumoReports.h"
#include "Core/Devices/Brumo/BrumoSections.h"
#include "Core/XPArchive.h"
#include "support/SimulatedBrumoUnit.h"

namespace vantor_test {
namespace {

constexpr ULONG32 DEVICE = 9;

class SimulatedBrumoUnitTest : public testing::Test {
 protected:
  void SetUp() override {
    m_pcUnit = std::make_unique<CSimulatedBrumoUnit>("127.0.0.2", 0, CSimulatedUnit::NO_DISCOVERY, 240,
                                                     std::vector<UCHAR>{0, 0x1B, 0x2C, 0x3D, 0x4E, 0x07});
  }
  // The unit's answers to one frame, as its thread makes them.
  std::vector<std::string> cAnswer(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload) {
    return cLayerAnswers(m_pcUnit->engine(), *m_pcUnit, lChannel, lSubIndex, ulID, strPayload);
  }
  std::vector<std::string> cAnswer(const CCommsMessage& c) {
    return cAnswer(c.lGetChannel(), c.lGetSubIndex(), c.ulGetMessageID(),
                   std::string(reinterpret_cast<const char*>(c.pchGetPayload()), c.ulGetPayloadLength()));
  }
  static std::string strPayloadOf(const std::string& strFrame) { return strFrame.substr(COMMS_HEADER_LENGTH); }

  std::unique_ptr<CSimulatedBrumoUnit> m_pcUnit;
};

// The signed value of a gain, the word of any other type.
long long llValue(const CParam& c) {
  return c.ulGetParamType() == PARAM_GAIN ? c.lGetValue() : static_cast<long long>(c.ulGetValue());
}

const CParam* pcFind(const std::vector<CParam>& c, const CParamRef& cRef) {
  for (const CParam& p : c)
    if (p.cGetParamRef() == cRef) return &p;
  return nullptr;
}

// The object a reference addresses in a block (written here, not taken from
// the unit, so that the unit's own addressing is what is tested).
CProcObj* pcObjectOf(CBrumoProcObjs& c, const CParamRef& r) {
  const ULONG32 ch = r.ulGetChannel(), o = ch - 4, i = r.ulGetIndex();
  switch (r.ulGetObject()) {
    case BRUMO_OBJ_GAIN: return &c.m_cGain[ch];
    case BRUMO_OBJ_MATRIX: return &c.m_cMatrixGain[r.ulGetSubChannel()][o];
    case BRUMO_OBJ_DELAY: return &c.m_cDelay[ch];
    case BRUMO_OBJ_FILTER:
      return ch < 4 ? (i < 8 ? &c.m_cInputPEQ[ch][i] : &c.m_cInputHPF[ch])
                    : (i < 16 ? &c.m_cOutputPEQ[o][i] : i == 16 ? &c.m_cOutputHPF[o] : &c.m_cOutputLPF[o]);
    case BRUMO_OBJ_LIMITER: return &c.m_cLimiter[o];
    case BRUMO_OBJ_COMPRESSOR: return &c.m_cCompressor[ch];
    case BRUMO_OBJ_DEQ: return &c.m_cInputDEQ[ch][i];
    case BRUMO_OBJ_GEQ: return &c.m_cGEQ[ch];
    default: return nullptr;
  }
}

// Every value of both whole-channel reports, read by the device's decoder,
// is the unit's; a few fields are checked at their offsets as well.
TEST_F(SimulatedBrumoUnitTest, ChannelReportsCarryTheModel) {
  CBrumoProcObjs c;
  BrumoDeviceMemoryInfo h;
  vInitialiseBrumoSettings(c, h, "");
  c.m_cGain[2].m_lGain = -450;
  c.m_cGain[2].m_ucFlags = 0x2;
  c.m_cCompressor[2].m_lThreshold = 1200;
  c.m_cInputDEQ[2][1].m_lThreshold = 2200 - 1500;
  c.m_cInputDEQ[2][1].m_ulMode = 0x30000004;
  c.m_cInputPEQ[2][7].m_ulFrequency = 123400;
  c.m_cInputHPF[2].m_ucBypass = 1;
  c.m_cGEQ[2].m_alBandGain[27] = -600;
  c.m_cGEQ[2].m_ucBypass = 1;
  c.m_cDelay[2].m_ulDelay = 2500;
  c.m_cOutputPEQ[5][15].m_lGain = 350;
  c.m_cOutputLPF[5].m_ulFrequency = 800000;
  c.m_cGain[9].m_lGain = -700;
  c.m_cLimiter[5].m_lThreshold = 2200 - 300;
  c.m_cLimiter[5].m_ulAuto = 1;
  c.m_cMatrixGain[3][5].m_lGain = -1200;
  c.m_cMatrixGain[3][5].m_ucFlags = 0x1;
  c.m_cDelay[9].m_ulDelay = 777;

  const std::string strIn = strBrumoInputReport(c, 2), strOut = strBrumoOutputReport(c, 5);
  ASSERT_EQ(strIn.size(), 464u);
  ASSERT_EQ(strOut.size(), 456u);
  auto ulAt = [](const std::string& s, size_t ul) { return ulXPGetULONG32(reinterpret_cast<const UCHAR*>(&s[ul])); };
  EXPECT_EQ(ulAt(strIn, 16), static_cast<ULONG32>(-1000));  // compressor threshold, relative
  EXPECT_EQ(ulAt(strIn, 40 + 44 + 20), static_cast<ULONG32>(-1500));  // DEQ band 1 threshold
  EXPECT_EQ(ulAt(strIn, 40 + 44 + 40), 0x30000004u);  // its mode word
  EXPECT_EQ(ulAt(strIn, 172 + 20 * 7 + 4), 123400u);
  EXPECT_EQ(strIn[340], 1);  // high-pass bypass
  EXPECT_EQ(ulAt(strIn, 344 + 4 * 27), static_cast<ULONG32>(-600));
  EXPECT_EQ(strIn[456], 1);
  EXPECT_EQ(ulAt(strIn, 460), 2500u);
  EXPECT_EQ(ulAt(strOut, 20 * 15 + 8), 350u);
  EXPECT_EQ(ulAt(strOut, 332 + 4), 800000u);
  EXPECT_EQ(ulAt(strOut, 344), static_cast<ULONG32>(-700));
  EXPECT_EQ(ulAt(strOut, 360), static_cast<ULONG32>(-300));
  EXPECT_EQ(ulAt(strOut, 380), 1u);
  EXPECT_EQ(ulAt(strOut, 388 + 48), static_cast<ULONG32>(-1200));
  EXPECT_EQ(strOut[388 + 48 + 12], 1);
  EXPECT_EQ(ulAt(strOut, 452), 777u);

  // Every value the decoder reads equals what the block holds.
  CBrumoProcObjs cBack;
  for (ULONG32 ch : {2u, 9u}) {
    const std::string& str = ch == 2 ? strIn : strOut;
    std::vector<CParam> cValues;
    ASSERT_TRUE(bDecodeBrumoChannelReport(DEVICE, ch, reinterpret_cast<const UCHAR*>(str.data()),
                                          static_cast<ULONG32>(str.size()), cValues));
    for (const CParam& p : cValues) {
      const CParamRef& r = p.cGetParamRef();
      SCOPED_TRACE(testing::Message() << "channel " << ch << " object " << r.ulGetObject() << " parameter "
                                      << r.ulGetParameter() << " index " << r.ulGetIndex());
      CParam cRequest;
      cRequest.m_cParamRef = r;
      const CProcObj* pc = pcObjectOf(c, r);
      const ULONG32 o = ch - 4;
      ASSERT_NE(pc, nullptr);
      const CParam cWant = pc->cGetParameter(&cRequest);
      if (r.ulGetObject() == BRUMO_OBJ_MATRIX && r.ulGetParameter() == 1) {
        // any flag bit reads as off
        EXPECT_EQ(p.ulGetValue(), c.m_cMatrixGain[r.ulGetSubChannel()][o].m_ucFlags != 0 ? 1u : 0u);
      } else if (!cWant.cGetParamRef().bIsEmpty()) {
        EXPECT_EQ(llValue(p), llValue(cWant));
      }
    }
  }
}

// Each edit is packed by the device's own processing object, as the device
// sends it; the unit's object ends up with the value, and where the unit
// answers with the object's report the decoder reads the value back.
TEST_F(SimulatedBrumoUnitTest, EditsOfEveryKindLandInTheModel) {
  struct SCase {
    const char* pchName;
    ULONG32 ulChannel, ulObject, ulParameter, ulIndex, ulSub, ulType;
    LONG32 lValue;
    bool bReported;  // answered with the object's report
  };
  const SCase asCases[] = {
      {"input gain", 1, BRUMO_OBJ_GAIN, 0, 0, 0, PARAM_GAIN, -1250, true},
      {"output mute", 7, BRUMO_OBJ_GAIN, 1, 0, 0, PARAM_BOOL, 1, true},
      {"crosspoint gain", 6, BRUMO_OBJ_MATRIX, 0, DEVICE, 3, PARAM_GAIN, -900, false},
      {"delay", 11, BRUMO_OBJ_DELAY, 0, 0, 0, PARAM_DELAY, 4800, true},
      {"input band gain", 0, BRUMO_OBJ_FILTER, 1, 7, 0, PARAM_GAIN, 450, true},
      {"input high-pass frequency", 3, BRUMO_OBJ_FILTER, 2, 8, 0, PARAM_FREQ, 9000, true},
      {"output band Q", 4, BRUMO_OBJ_FILTER, 3, 15, 0, PARAM_Q, 250, true},
      {"output low-pass frequency", 10, BRUMO_OBJ_FILTER, 2, 17, 0, PARAM_FREQ, 500000, true},
      {"limiter threshold", 8, BRUMO_OBJ_LIMITER, 0, 0, 0, PARAM_GAIN, 1500, true},
      {"compressor threshold", 2, BRUMO_OBJ_COMPRESSOR, 0, 0, 0, PARAM_GAIN, 1000, false},
      {"DEQ band 2 threshold", 1, BRUMO_OBJ_DEQ, 5, 2, 0, PARAM_GAIN, 900, false},
      {"GEQ band 27", 3, BRUMO_OBJ_GEQ, 0, 27, 0, PARAM_GAIN, -700, false},
      {"GEQ bypass", 0, BRUMO_OBJ_GEQ, 1, 0, 0, PARAM_BOOL, 1, false},
  };
  for (const SCase& k : asCases) {
    SCOPED_TRACE(k.pchName);
    const CParamRef cRef(DEVICE, k.ulChannel, k.ulObject, k.ulParameter, k.ulIndex, k.ulSub);
    const CParam cParam =
        k.ulType == PARAM_GAIN ? CParam::cMakeGain(cRef, k.lValue) : CParam(cRef, static_cast<ULONG32>(k.lValue), k.ulType);
    // The device's object: the unit's state, then the edit.
    CBrumoProcObjs cDevice = m_pcUnit->sModel().cCurrent;
    std::unique_ptr<CCommsMessage> pcMessage(pcObjectOf(cDevice, cRef)->pcSetParameter(&cParam, true));
    ASSERT_TRUE(pcMessage);
    const std::vector<std::string> cReplies = cAnswer(*pcMessage);
    ASSERT_EQ(cReplies.size(), 1u);

    CBrumoProcObjs cUnit = m_pcUnit->sModel().cCurrent;
    CParam cRequest;
    cRequest.m_cParamRef = cRef;
    EXPECT_EQ(llValue(pcObjectOf(cUnit, cRef)->cGetParameter(&cRequest)), k.lValue);
    if (!k.bReported) {
      EXPECT_EQ(cReplies[0], "ack");
      continue;
    }
    // The answer repeats the frame's channel, object and id, so it frees the edit.
    ASSERT_GE(cReplies[0].size(), size_t{COMMS_HEADER_LENGTH});
    EXPECT_EQ(cReplies[0].substr(0, 12), std::string(reinterpret_cast<const char*>(pcMessage->pchGetFrame()), 12));
    const std::string str = strPayloadOf(cReplies[0]);
    std::vector<CParam> cValues;
    ASSERT_TRUE(bDecodeBrumoObjectReport(DEVICE, k.ulChannel, k.ulObject, reinterpret_cast<const UCHAR*>(str.data()),
                                         static_cast<ULONG32>(str.size()), cValues));
    const CParam* pc = pcFind(cValues, cRef);
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(llValue(*pc), k.lValue);
  }
}

TEST_F(SimulatedBrumoUnitTest, PresetSlotsStoredSentRecalledAndCleared) {
  // A settings block sent into slot 3 (preset word 3): header and sections.
  CBrumoProcObjs cSent;
  BrumoDeviceMemoryInfo sSent;
  vInitialiseBrumoSettings(cSent, sSent, "Matinee");
  cSent.m_cGain[0].m_lGain = -300;  // input
  cSent.m_cGain[5].m_lGain = -600;  // output
  cSent.m_cMatrixGain[1][1].m_lGain = -2000;
  vPutFixedName(sSent.ucChannelNames[0], DSP_CHANNEL_NAME_SIZE, "Vox");
  vPutFixedName(sSent.ucChannelNames[5], DSP_CHANNEL_NAME_SIZE, "Sub");
  sSent.ulRecallFlags = BRUMO_RECALL_NO_INPUTS | BRUMO_RECALL_NO_MATRIX;
  std::string strHeader(BRUMO_HEADER_PAYLOAD_SIZE, '\0');
  ulWriteBrumoHeaderPayload(sSent, 3, reinterpret_cast<UCHAR*>(&strHeader[0]), BRUMO_HEADER_PAYLOAD_SIZE);
  EXPECT_EQ(cAnswer(-1, 0, SET_PRESET_HEADER, strHeader), std::vector<std::string>{"ack"});
  for (ULONG32 ulSection : {0u, 1u, 3u, 4u, 2u}) {
    std::string str(BRUMO_SECTION_BUFFER_SIZE, '\0');
    str.resize(ulWriteBrumoSectionPayload(cSent, 3, ulSection, reinterpret_cast<UCHAR*>(&str[0]),
                                          BRUMO_SECTION_BUFFER_SIZE));
    const std::vector<std::string> c = cAnswer(-1, 0, SET_PRESET_DATA, str);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(strPayloadOf(c[0]), strWord(3) + strWord(ulSection));
  }
  // Asked back: used, with that header and those sections.
  std::vector<std::string> c = cAnswer(-1, 0, GET_PRESET_STATUS, strWord(0));
  ASSERT_EQ(c.size(), 1u);
  ASSERT_EQ(strPayloadOf(c[0]).size(), 104u);
  EXPECT_EQ(strPayloadOf(c[0]).substr(0, 4), strWord(100));
  EXPECT_EQ(strPayloadOf(c[0])[4 + 2], 1);
  EXPECT_EQ(strPayloadOf(c[0])[4 + 3], 0);
  c = cAnswer(-1, 0, GET_PRESET_INFO, strWord(3));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(strPayloadOf(c[0]), strHeader);
  c = cAnswer(-1, 0, GET_PRESET_DATA, strWord(2) + strWord(2));
  ASSERT_EQ(c.size(), 1u);
  std::string strWant(BRUMO_SECTION_BUFFER_SIZE, '\0');
  strWant.resize(ulWriteBrumoSectionPayload(cSent, 2, 2, reinterpret_cast<UCHAR*>(&strWant[0]), 1500));
  EXPECT_EQ(strPayloadOf(c[0]), strWant);  // slot index 2, section 2, its length, the data

  // Recall with no inputs and no matrix: outputs, their names, the name; outputs muted.
  EXPECT_EQ(cAnswer(-1, 0, RECALL_PRESET, strWord(2)), std::vector<std::string>{"ack"});
  SBrumoUnitModel m = m_pcUnit->sModel();
  EXPECT_EQ(m.cCurrent.m_cGain[5].m_lGain, -600);
  EXPECT_EQ(m.cCurrent.m_cGain[5].m_ucFlags & 1, 1);
  EXPECT_EQ(m.cCurrent.m_cGain[0].m_lGain, 0);
  EXPECT_EQ(m.cCurrent.m_cGain[0].m_ucFlags & 1, 0);
  EXPECT_EQ(m.cCurrent.m_cMatrixGain[1][1].m_lGain, 0);
  EXPECT_EQ(strFixedName(m.sCurrentHeader.ucPresetName, 64), "Matinee");
  EXPECT_EQ(strFixedName(m.sCurrentHeader.ucChannelNames[5], 12), "Sub");
  EXPECT_EQ(strFixedName(m.sCurrentHeader.ucChannelNames[0], 12), "Input A");
  EXPECT_EQ(m.sInfo.ucCurrentPreset, 3);

  // Stored into slot 10 under the slot's own name; then cleared.
  std::string strStore = strWord(9) + strWord(221);
  std::string strName(64, '\0');
  strName.replace(0, 5, "Night");
  strStore += strName + std::string(144, 'n') + std::string(12, '\x0F') + std::string(1, '\x03');
  EXPECT_EQ(cAnswer(-1, 0, STORE_PRESET, strStore), std::vector<std::string>{"ack"});
  m = m_pcUnit->sModel();
  EXPECT_EQ(m.ucUsed[9], 1);
  EXPECT_EQ(m.cPresets[9].m_cGain[5].m_lGain, -600);
  EXPECT_EQ(strFixedName(m.sPresetHeader[9].ucPresetName, 64), "Night");
  EXPECT_EQ(m.sPresetHeader[9].ucRoutingMode, 3);
  EXPECT_EQ(m.sPresetHeader[9].ucLinkMask[11], 0x0F);
  EXPECT_EQ(m.sInfo.ucCurrentPreset, 10);
  cAnswer(-1, 0, CLEAR_PRESET, strWord(9));
  m = m_pcUnit->sModel();
  EXPECT_EQ(m.ucUsed[9], 0);
  EXPECT_EQ(strFixedName(m.sPresetHeader[9].ucPresetName, 64), "Preset 10");
  EXPECT_EQ(m.sInfo.ucCurrentPreset, 0);
}

// Everything the unit holds of its settings and slots, as bytes.
std::string strHeld(SBrumoUnitModel m) {
  std::string str;
  CXPArchive cArchive(&str);
  m.cCurrent.vXPSerialise(&cArchive);
  for (CBrumoProcObjs& c : m.cPresets) c.vXPSerialise(&cArchive);
  str.append(reinterpret_cast<const char*>(m.ucUsed), sizeof m.ucUsed);
  std::string strHeader(DSP_PRESET_HEADER_SIZE, '\0');
  for (int p = -1; p < static_cast<int>(BRUMO_MAX_NUM_PRESETS); ++p) {
    (p < 0 ? m.sCurrentHeader : m.sPresetHeader[p]).vWrite(reinterpret_cast<UCHAR*>(&strHeader[0]));
    str += strHeader;
  }
  return str;
}

// Frames that do not hold what they announce change nothing, whatever
// their counts, slots, indexes and section ids say.
TEST_F(SimulatedBrumoUnitTest, MalformedFramesChangeNothing) {
  const std::string strSection = strWord(1) + strWord(0) + strWord(688) + std::string(600, '\x7F');
  const struct {
    const char* pchName;
    LONG32 lChannel, lSubIndex;
    ULONG32 ulID;
    std::string strPayload;
  } asCases[] = {
      {"section cut short", -1, 0, SET_PRESET_DATA, strSection},
      {"section of slot 31", -1, 0, SET_PRESET_DATA, strWord(31) + strWord(0) + strWord(0)},
      {"section 7", -1, 0, SET_PRESET_DATA, strWord(1) + strWord(7) + strWord(4) + strWord(0)},
      {"header of slot 31", -1, 0, SET_PRESET_HEADER, strWord(31) + strWord(256) + std::string(256, 'x')},
      {"header cut short", -1, 0, SET_PRESET_HEADER, strWord(0) + strWord(256) + std::string(200, 'x')},
      {"store into slot 100", -1, 0, STORE_PRESET, strWord(100) + strWord(221) + std::string(221, 'x')},
      {"store cut short", -1, 0, STORE_PRESET, strWord(1) + strWord(221)},
      {"recall of slot 100", -1, 0, RECALL_PRESET, strWord(100)},
      {"name of slot 100", -1, 0, SET_PRESET_NAME, strWord(100) + strWord(64) + std::string(64, 'x')},
      {"filter band 18", 4, BRUMO_OBJ_FILTER, 0, std::string(16, '\0') + strWord(18) + std::string(2, '\0')},
      {"limiter of an input", 1, BRUMO_OBJ_LIMITER, 0, std::string(25, '\x01')},
      {"compressor of an output", 5, BRUMO_OBJ_COMPRESSOR, 0, std::string(21, '\x01')},
      {"DEQ band 3", 0, BRUMO_OBJ_DEQ, 0, strWord(3) + std::string(43, '\x01')},
      {"GEQ band 28", 0, BRUMO_OBJ_GEQ, 0, strWord(28) + strWord(600)},
      {"gain cut short", 0, BRUMO_OBJ_GAIN, 0, std::string(5, '\x01')},
      {"channel 12", 12, BRUMO_OBJ_GAIN, 0, std::string(14, '\x01')},
  };
  const std::string strBefore = strHeld(m_pcUnit->sModel());
  for (const auto& k : asCases) {
    SCOPED_TRACE(k.pchName);
    cAnswer(k.lChannel, k.lSubIndex, k.ulID, k.strPayload);
    EXPECT_TRUE(strHeld(m_pcUnit->sModel()) == strBefore);
  }
}

}  // namespace
}  // namespace vantor_test
