// What a Tarvex unit reports by itself or per output, and what the wall
// panels send: meter words and who sees them, the channel frames (only the
// whole-channel block is a sign of life), wall-panel item events as the
// system object hands them over, and the firmware exchange.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include "Core/CommsMessage.h"
#include "Core/Devices/Tarvex/TarvexReports.h"
#include "TarvexRepliesFixture.h"

namespace vantor_test {
namespace {

class TarvexChannelFramesTest : public CTarvexRepliesFixture {
 protected:
  // The levels a meter message posted, per kind and output (NONE: not posted).
  static constexpr long long NONE = 1LL << 40;
  long long llLevel(ULONG32 ulOutput, ULONG32 ulKind) {
    for (const CParam& c : m_cPosted)
      if (c.cGetParamRef() == CParamRef(ulID(), ulOutput, ulKind, 0, 0, 0)) return c.lGetValue();
    return NONE;
  }
  void vCollectMeters() {
    m_cPlatform.m_fnOnMessage = [this](const SCoreMessage& s) {
      if (s.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
      for (const CParam* pc : *reinterpret_cast<CParamList*>(s.ulData1)) m_cPosted.push_back(*pc);
    };
  }
  std::vector<CParam> m_cPosted;
};

TEST_F(TarvexChannelFramesTest, MeterWordsAndWhoSeesThem) {
  struct SWord {
    ULONG32 ulWord;
    long long llSecond, llFirst;  // kind 8, kind 7
  } const asWords[] = {
      {0, INT_MIN, INT_MIN},
      {0xFFFFFFFF, 4816, INT_MIN},
      {16777216, 0, 526},
      {8388608, -602, -76},
      {1048576, -2408, -1882},
  };
  for (const SWord& w : asWords) {
    SCOPED_TRACE(w.ulWord);
    EXPECT_EQ(lTarvexMeterLevel(w.ulWord, false), w.llSecond);
    EXPECT_EQ(lTarvexMeterLevel(w.ulWord, true), w.llFirst);
  }
  // Word order: per group of four outputs the second meters, then the first.
  std::string strMeters;
  for (ULONG32 n = 0; n < 32; ++n) strMeters += strWord(n == 9 ? 16777216 : n == 13 ? 8388608 : 0);
  vCollectMeters();
  struct SCase {
    const char* pchName;
    bool bOpen;
    ULONG32 ulView;
    bool bPosted;
  } const asCases[] = {
      {"closed panel, no monitor", false, 0, false}, {"outputs 1-8", true, 0, true}, {"outputs 9-16", true, 1, true},
      {"EQ view", true, 2, false},                   {"system view", true, 5, false},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    vShowView(c.bOpen, c.ulView);
    m_cPosted.clear();
    vKeepFuzzSeed("meters", -1, 0, METER_DATA, strMeters);
    vDeviceFrame(METER_DATA, strMeters);
    if (!c.bPosted) {
      EXPECT_TRUE(m_cPosted.empty());
      continue;
    }
    EXPECT_EQ(m_cPosted.size(), 32u);
    EXPECT_EQ(llLevel(5, TARVEX_OBJ_SECOND_METER), 0);    // word 9
    EXPECT_EQ(llLevel(5, TARVEX_OBJ_OUTPUT_METER), -76);  // word 13
    EXPECT_EQ(llLevel(15, TARVEX_OBJ_OUTPUT_METER), INT_MIN);
  }
  // The error count: a 128-byte message holds none, a 148-byte one does and
  // redraws a panel on the System view once; the same count posts nothing.
  vShowView(true, 5);
  vDeviceFrame(METER_DATA, strMeters);
  EXPECT_EQ(m_pcDevice->m_ulMessageErrorCount, 0u);
  auto ulRedraws = [this] {
    const std::vector<ULONG32> c = m_cPlatform.cPostedCodes();
    return std::count(c.begin(), c.end(), CORE_MSG_REDRAW_DEVICE_PANEL);
  };
  const std::string strWithCount = strMeters + strWord(17) + std::string(16, '\0');
  ASSERT_EQ(strWithCount.size(), 148u);
  m_cPlatform.vClearMessages();
  vKeepFuzzSeed("meters with the error count", -1, 0, METER_DATA, strWithCount);
  vDeviceFrame(METER_DATA, strWithCount);
  EXPECT_EQ(m_pcDevice->m_ulMessageErrorCount, 17u);
  EXPECT_EQ(ulRedraws(), 1);
  vDeviceFrame(METER_DATA, strWithCount);
  EXPECT_EQ(ulRedraws(), 1);
  vDeviceFrame(METER_DATA, strMeters + strWord(18) + std::string(15, '\0'));  // 147 bytes: no count
  vDeviceFrame(METER_DATA, strMeters.substr(0, 127));                         // short: ignored
  EXPECT_EQ(m_pcDevice->m_ulMessageErrorCount, 17u);
  m_cPlatform.m_fnOnMessage = nullptr;
}

// The 392-byte block of an output with the values given.
std::string strBlock(std::initializer_list<std::pair<size_t, ULONG32>> cWords) {
  std::string str(392, '\0');
  for (const auto& p : cWords) vPutWord(str, p.first, p.second);
  return str;
}

TEST_F(TarvexChannelFramesTest, ChannelFrames) {
  const ULONG32 ID = ulID();
  auto cRef = [ID](ULONG32 o, ULONG32 k, ULONG32 p, ULONG32 e = 0) { return CParamRef(ID, o, k, p, e, 0); };
  std::string strBlock5 = strBlock({{20 * 2, 3}, {20 * 2 + 12, 250}, {360, static_cast<ULONG32>(-500)}, {388, 1500}});
  strBlock5[20 * 2 + 17] = 0x5;  // band 2's lock bits
  strBlock5[356] = 0x2;          // polarity on, mute off
  std::string strFilter = strWords({2, 1, 200000, static_cast<ULONG32>(-300), 141}) + std::string("\x01\x07", 2);
  struct SCase {
    const char* pchName;
    LONG32 lChannel, lSubIndex;
    ULONG32 ulID;
    std::string strPayload;
    bool bResult;
    std::vector<CParam> cSome;  // among the writes, in this order
    size_t ulWrites;
    bool bIgnoring;             // m_bIgnorePresetModified held
  } const asCases[] = {
      {"a whole-channel block",
       5,
       -1,
       GET_DEVICE_INFO,
       strBlock5,
       true,
       {CParam(cRef(5, 3, 6, 2), 5, PARAM_MULTI), CParam(cRef(5, 3, 4, 2), 3, PARAM_MULTI),
        CParam(cRef(5, 3, 3, 2), 250, PARAM_Q), CParam(cRef(5, 0, 1), 0, PARAM_BOOL),
        CParam(cRef(5, 0, 2), 1, PARAM_BOOL), CParam::cMakeGain(cRef(5, 4, 0), 1700),
        CParam(cRef(5, 2, 0), 1500, PARAM_DELAY)},
       116,
       true},
      {"a block of another id", 5, -1, GET_PRESET_INFO, strBlock5, false, {}, 0, false},
      {"a block cut short", 5, -1, GET_DEVICE_INFO, strBlock5.substr(0, 391), false, {}, 0, false},
      {"a block on output 17", 16, -1, GET_DEVICE_INFO, strBlock5, false, {}, 0, false},
      {"a block on channel -1", -1, -1, GET_DEVICE_INFO, strBlock5, false, {}, 0, false},
      {"a gain with flags 0x02",
       3,
       0,
       0,
       strWords({static_cast<ULONG32>(-600), 0, 0}) + std::string("\x02\x09", 2),
       false,
       {CParam::cMakeGain(cRef(3, 0, 0), -600), CParam(cRef(3, 0, 1), 0, PARAM_BOOL), CParam(cRef(3, 0, 2), 1, PARAM_BOOL)},
       3,
       false},
      {"a gain cut short", 3, 0, 0, strWords({0, 0, 0}), false, {}, 0, false},
      {"object 1", 3, 1, 0, std::string(32, '\x01'), false, {}, 0, false},
      {"a delay", 3, 2, 0, strWord(2500), false, {CParam(cRef(3, 2, 0), 2500, PARAM_DELAY)}, 1, false},
      {"a band: type before its Q", 7, 3, 0, strFilter, false,
       {CParam(cRef(7, 3, 4, 2), 1, PARAM_MULTI), CParam(cRef(7, 3, 3, 2), 141, PARAM_Q),
        CParam(cRef(7, 3, 5, 2), 1, PARAM_BOOL)},
       5,
       false},
      {"the high-pass filter reads no gain or Q",
       7,
       3,
       0,
       strWords({16, 108, 4000}) + std::string("\x01\x00\x00\x00", 4),
       false,
       {CParam(cRef(7, 3, 4, 16), 108, PARAM_MULTI), CParam(cRef(7, 3, 2, 16), 4000, PARAM_FREQ),
        CParam(cRef(7, 3, 5, 16), 1, PARAM_BOOL)},
       3,
       false},
      {"filter element 18", 7, 3, 0, strWords({18, 1, 100, 0, 100, 0}), false, {}, 0, false},
      {"a limiter: -500 is stored as 1700, auto first",
       0,
       4,
       0,
       strWords({static_cast<ULONG32>(-500), 3000, 4, 0, 8, 1}),
       false,
       {CParam(cRef(0, 4, 5), 1, PARAM_BOOL), CParam::cMakeGain(cRef(0, 4, 0), 1700),
        CParam(cRef(0, 4, 4), 8, PARAM_MULTI)},
       6,
       false},
      {"a limiter cut short", 0, 4, 0, strWords({0, 0, 0, 0, 0}), false, {}, 0, false},
      {"sub-index 5", 0, 5, 0, std::string(64, '\0'), false, {}, 0, false},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    m_pcDevice->m_cWrites.clear();
    vKeepFuzzSeed(c.pchName, c.lChannel, c.lSubIndex, c.ulID, c.strPayload);
    EXPECT_EQ(bChannelFrame(c.lChannel, c.lSubIndex, c.ulID, c.strPayload), c.bResult);
    const std::vector<CParam> cWrites = m_pcDevice->cWritten();
    EXPECT_EQ(cWrites.size(), c.ulWrites);
    size_t ulAt = 0;
    for (const CParam& cWant : c.cSome) {
      auto it = std::find(cWrites.begin() + static_cast<long>(ulAt), cWrites.end(), cWant);
      EXPECT_NE(it, cWrites.end()) << cWant.cGetParamRef().ulGetObject() << "/" << cWant.cGetParamRef().ulGetParameter();
      if (it != cWrites.end()) ulAt = static_cast<size_t>(it - cWrites.begin());
    }
    for (const CRecordingTarvex::SWrite& w : m_pcDevice->m_cWrites) {
      EXPECT_FALSE(w.bSend);
      EXPECT_EQ(w.bIgnoring, c.bIgnoring);
    }
  }
  EXPECT_FALSE(m_pcDevice->m_bIgnorePresetModified);
}

// --- wall-panel item events (the pointer the system object hands over
// stands at the event's fifth byte; offsets below count from it) ---

std::string strEntry(const CXPMACAddress& cMAC, std::initializer_list<ULONG32> cWords) {
  return std::string(reinterpret_cast<const char*>(cMAC.m_ucAddress), 6) + strWords(cWords);
}

TEST_F(TarvexChannelFramesTest, WallPanelItemEvents) {
  const ULONG32 ID = ulID();
  const CXPMACAddress cMine = m_pcDevice->cGetMACAddress(), cOther(1, 2, 3, 4, 5, 6);
  auto strHead = [](ULONG32 ulKind) { return strWords({0, ulKind}) + std::string(60, '\0'); };
  // Kind 2: count at 80, 26-byte entries from 84, the gain 8 bytes before
  // the end of the length handed over (its last four are the padding).
  auto strGain = [&](ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulInput) {
    return strHead(2) + std::string(12, '\0') + strWord(2) + strEntry(cOther, {502, 0, 9, 0, 0}) +
           strEntry(cMine, {502, ulKind, ulChannel, ulInput, 55}) + strWord(static_cast<ULONG32>(-1200)) + strWord(0);
  };
  // Kind 3: count at 68, 26-byte entries from 72 with the state last.
  auto strRouting = [&](const CXPMACAddress& cMAC, ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulInput) {
    return strHead(3) + strWord(1) + strEntry(cMAC, {502, ulKind, ulChannel, ulInput, 1});
  };
  struct SCase {
    const char* pchName;
    std::string strPayload;
    std::vector<CParam> cWant;
  } const asCases[] = {
      {"gain of an output, from the end of the payload", strGain(0, 3, 0),
       {CParam::cMakeGain(CParamRef(ID, 3, TARVEX_OBJ_OUTPUT_GAIN, 0, 0, 0), -1200)}},
      {"gain of a network crosspoint", strGain(12, 9, 5),
       {CParam::cMakeGain(CParamRef(ID, 9, TARVEX_OBJ_MATRIX_GAIN, 0, ID, 5), -1200)}},
      {"gain of a local crosspoint is named all the same", strGain(1, 9, 5),
       {CParam::cMakeGain(CParamRef(ID, 9, 1, 0, ID, 5), -1200)}},
      {"gain of an unknown kind", strGain(7, 9, 5), {}},
      {"mute of an output", strRouting(cMine, 0, 12, 0),
       {CParam(CParamRef(ID, 12, TARVEX_OBJ_OUTPUT_GAIN, 1, 0, 0), 1, PARAM_BOOL)}},
      {"mute of a network crosspoint", strRouting(cMine, 12, 10, 7),
       {CParam(CParamRef(ID, 10, TARVEX_OBJ_MATRIX_GAIN, 1, ID, 7), 1, PARAM_BOOL)}},
      {"another device's mute", strRouting(cOther, 0, 12, 0), {}},
      {"a count beyond the data", strHead(3) + strWord(2) + strEntry(cMine, {502, 0, 12, 0, 1}), {}},
      {"a kind 5", strHead(5) + strWord(1) + strEntry(cMine, {502, 0, 12, 0, 1}), {}},
      {"cut short", strHead(2).substr(0, 10), {}},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    m_pcDevice->m_cWrites.clear();
    vKeepFuzzSeed(std::string("item event ") + c.pchName, -1, 0, CAIMO_ITEM_EVENT, c.strPayload);
    vDeviceFrame(CAIMO_ITEM_EVENT, c.strPayload);
    EXPECT_EQ(m_pcDevice->cWritten(), c.cWant);
    for (const auto& w : m_pcDevice->m_cWrites) EXPECT_FALSE(w.bSend);  // the units apply the event themselves
  }

  // Kind 4: outputs 9 (this device), 2 (another); on-states for network
  // inputs 3 and 6 of output 9, and one for input 4 of the other device.
  std::string str = strHead(4) + strWord(2) + strEntry(cMine, {502, 12, 9, 0}) + strEntry(cOther, {502, 12, 2, 0});
  str += strWord(3) + strEntry(cMine, {502, 12, 9, 3}) + strEntry(cMine, {502, 12, 9, 6}) +
         strEntry(cOther, {502, 12, 9, 4});
  m_pcDevice->m_cWrites.clear();
  vDeviceFrame(CAIMO_ITEM_EVENT, str);
  ASSERT_EQ(m_pcDevice->m_cWrites.size(), 16u);  // the network matrix only: no local matrix here
  for (ULONG32 i = 0; i < 16; ++i)
    EXPECT_EQ(m_pcDevice->m_cWrites[i].cParam,
              CParam(CParamRef(ID, 9, TARVEX_OBJ_MATRIX_GAIN, 1, ID, i), i == 3 || i == 6 ? 0 : 1, PARAM_BOOL))
        << i;
  // Without on-states every input of the listed output is muted.
  m_pcDevice->m_cWrites.clear();
  vDeviceFrame(CAIMO_ITEM_EVENT, strHead(4) + strWord(1) + strEntry(cMine, {502, 12, 4, 0}) + strWord(0));
  ASSERT_EQ(m_pcDevice->m_cWrites.size(), 16u);
  for (const auto& w : m_pcDevice->m_cWrites) EXPECT_EQ(w.cParam.ulGetValue(), 1u);

  // Kind 1: a recall of this device's slot 4 (10-byte entries from 72).
  m_pcDevice->m_ucPresetUsed[4] = 1;
  vDeviceFrame(CAIMO_ITEM_EVENT,
               strHead(1) + strWord(2) + strEntry(cOther, {1}).substr(0, 10) + strEntry(cMine, {4}).substr(0, 10));
  EXPECT_EQ(m_pcDevice->m_cInfo.ucCurrentPreset, 5);
}

// --- firmware ---

TEST_F(TarvexChannelFramesTest, FirmwareExchangeToTheReboot) {
  const std::wstring strPath = m_cPlatform.strGetTempDirectoryPath() + L"/tarvex.bin";
  {
    std::ofstream cFile(std::filesystem::path(strPath), std::ios::binary);
    cFile << std::string(3 * 512, '\x5A');  // exactly three blocks
  }
  std::vector<ULONG32> cProgress;
  CTarvexDevice::sHooks().fnFirmwareProgress = [&](CTarvexDevice*, ULONG32 ul) { cProgress.push_back(ul); };
  auto vClear = [this] {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vClearMessageQueue();
  };
  m_pcDevice->vStartFirmwareUpgrade(strPath);
  ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{START_FIRMWARE_LOAD});
  vClear();
  vDeviceFrame(START_FIRMWARE_LOAD, strWord(0));
  ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{SEND_FIRMWARE_BLOCK});
  EXPECT_EQ(pcQueued(0)->lGetSubIndex(), 0);
  vClear();
  for (ULONG32 ulBlock = 0; ulBlock < 2; ++ulBlock) {
    vDeviceFrame(SEND_FIRMWARE_BLOCK, strWords({0, ulBlock + 1}));  // not the block last sent
    EXPECT_TRUE(cQueueIDs().empty());
    vDeviceFrame(SEND_FIRMWARE_BLOCK, strWords({0, ulBlock}));
    ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{SEND_FIRMWARE_BLOCK});
    EXPECT_EQ(pcQueued(0)->lGetSubIndex(), static_cast<LONG32>(ulBlock + 1));
    EXPECT_EQ(pcQueued(0)->ulGetPayloadLength(), 512u);
    vClear();
  }
  // The echo of the last block: the image is exhausted, the end follows.
  vDeviceFrame(SEND_FIRMWARE_BLOCK, strWords({0, 2}));
  ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{END_FIRMWARE_LOAD});
  vClear();
  vDeviceFrame(END_FIRMWARE_LOAD, strWord(0));
  ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{REBOOT_DEVICE});
  EXPECT_FALSE(pcQueued(0)->bExpectReply());
  EXPECT_FALSE(m_pcDevice->bFirmwareUpgradeActive());
  ASSERT_FALSE(cProgress.empty());
  EXPECT_EQ(cProgress.back(), 10000u);
  EXPECT_TRUE(std::is_sorted(cProgress.begin(), cProgress.end()));
}

}  // namespace
}  // namespace vantor_test
