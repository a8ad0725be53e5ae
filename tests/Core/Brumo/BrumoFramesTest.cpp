// Frames from a Brumo unit: what each one does to the model, the send queue
// and the values posted for the routing, or that it is ignored; the meter
// words; the firmware block echo.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>

#include "BrumoDeviceFixture.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Devices/Brumo/BrumoReports.h"
#include "Core/Devices/Brumo/BrumoSections.h"
#include "Core/Devices/DSPModelRecord.h"
#include "support/RecordTestHelpers.h"

namespace vantor_test {
namespace {

using CDevice_ = CRecordingBrumo;

// The frame is an 8-byte lead followed by the 84-byte record, 92 in all, and the record offsets
// count from byte 8. It is built whole and then resized, so 91 drops just the last byte.
std::string strDeviceInfo(ULONG32 ulLengthWord, ULONG32 ulFirmware, size_t ulSize = 92) {
  std::string str(92, '\0');
  CBrumoDeviceFixture::vPut(str, 0, 240);
  CBrumoDeviceFixture::vPut(str, 4, ulLengthWord);
  // Copies the ten letters without a terminator; the zero bytes already in the string end the
  // name.
  std::memcpy(&str[8], "Front Fill", 10);
  CBrumoDeviceFixture::vPut(str, 8 + 60, ulFirmware);
  CBrumoDeviceFixture::vPut(str, 8 + 64, 48000);
  CBrumoDeviceFixture::vPut(str, 8 + 72, 0x00021234);  // PIN 0x1234, restricted
  str.resize(ulSize, '\0');
  return str;
}

// The result is trimmed to the length the writer returns, so tests send exactly what the device
// code would and can cut or patch it from there.
std::string strHeaderPayload(ULONG32 ulPreset, const BrumoDeviceMemoryInfo& s) {
  UCHAR auc[BRUMO_HEADER_PAYLOAD_SIZE];
  const ULONG32 ul = ulWriteBrumoHeaderPayload(s, ulPreset, auc, sizeof(auc));
  return std::string(reinterpret_cast<const char*>(auc), ul);
}

// The slot counts from 0 here, while the preset number in a header payload counts from 1 and uses
// 0 for the current settings.
std::string strSectionPayload(ULONG32 ulSlot, ULONG32 ulSection, const CBrumoProcObjs& c) {
  UCHAR auc[BRUMO_SECTION_BUFFER_SIZE];
  const ULONG32 ul = ulWriteBrumoSectionPayload(c, ulSlot, ulSection, auc, sizeof(auc));
  return std::string(reinterpret_cast<const char*>(auc), ul);
}

std::string strWords(std::initializer_list<ULONG32> c) {
  std::string str;
  for (ULONG32 ul : c) str += strWord(ul);
  return str;
}

// The count word and the flags are set separately, so a wrong count can be sent with a table of
// the right size. A slot number must be below 100, the number of flag bytes.
std::string strPresetTable(std::initializer_list<ULONG32> cUsed, ULONG32 ulCount = 100) {
  std::string str = strWord(ulCount) + std::string(100, '\0');
  for (ULONG32 n : cUsed) str[4 + n] = 1;
  return str;
}

class BrumoFramesTest : public CBrumoDeviceFixture {
 public:
  // The whole device as bytes; a frame that should be ignored must leave this string unchanged.
  std::string strModel() { return strStoreOf(*m_pcDevice); }
};

// --- device-level frames ---

struct SFrameCase {
  const char* pchName;
  ULONG32 ulID;
  // It runs after the case has its fresh device and may alter the device first, as the clear of
  // the current preset does.
  std::function<std::string(CDevice_&)> fnPayload;  // built from the device (its records)
  std::function<void(CDevice_&, BrumoFramesTest&)> fnCheck;  // null: ignored
};

TEST_F(BrumoFramesTest, DeviceLevelFrames) {
  using T = BrumoFramesTest;
  auto fnQueue = [](T& t) { return t.cQueueIDs(); };
  const SFrameCase asCases[] = {
      {"104 device information", GET_DEVICE_INFO, [](CDevice_&) { return strDeviceInfo(84, 10203004); },
       [](CDevice_& d, T&) {
         EXPECT_EQ(d.m_sDeviceInfo.ulFirmwareVersion, 10203004u);
         EXPECT_EQ(d.m_sDeviceInfo.ulSampleRate, 48000u);
         EXPECT_EQ(d.strGetName(), "Front Fill");
       }},
      {"104 with a length word other than 84", GET_DEVICE_INFO, [](CDevice_&) { return strDeviceInfo(80, 1); }, nullptr},
      {"104 cut short", GET_DEVICE_INFO, [](CDevice_&) { return strDeviceInfo(84, 1, 91); }, nullptr},
      {"114 stored slot 40, name bounded by its field", STORE_PRESET,
       [](CDevice_&) { return strWords({39, 0x6, 200}) + std::string(70, 'n'); },
       [](CDevice_& d, T&) {
         // The frame numbers slots from 0 and the current preset number counts from 1, so slot 39
         // becomes current preset 40. The name claims 200 bytes and 70 are sent, but the field
         // takes 64.
         EXPECT_EQ(d.m_ucPresetUsed[39], 1);
         EXPECT_EQ(d.m_sPresetMemoryInfo[39].ulRecallFlags, 0x6u);
         EXPECT_EQ(strFixedName(d.m_sPresetMemoryInfo[39].ucPresetName, 64), std::string(64, 'n'));
         EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 40);
         // The slot holds the current settings with their reference levels.
         EXPECT_EQ(d.m_cPresetSettings[39].m_cInputDEQ[1][0].m_lThreshold,
                   d.m_cCurrentSettings.m_cInputDEQ[1][0].m_lThreshold);
         EXPECT_EQ(d.m_cPresetSettings[39].m_cLimiter[2].m_lThreshold, d.m_cCurrentSettings.m_cLimiter[2].m_lThreshold);
       }},
      {"114 name longer than the frame", STORE_PRESET, [](CDevice_&) { return strWords({2, 0, 64}) + "Hall"; },
       [](CDevice_& d, T&) { EXPECT_EQ(strFixedName(d.m_sPresetMemoryInfo[2].ucPresetName, 64), "Hall"); }},
      {"114 slot 100", STORE_PRESET, [](CDevice_&) { return strWords({100, 0, 4}) + "Hall"; }, nullptr},
      {"114 cut short", STORE_PRESET, [](CDevice_&) { return strWords({2, 0}); }, nullptr},
      {"115 recall of an unused slot", RECALL_PRESET, [](CDevice_&) { return strWord(7); }, nullptr},
      {"115 slot 100", RECALL_PRESET, [](CDevice_&) { return strWord(100); }, nullptr},
      {"116 clear of the current preset", CLEAR_PRESET,
       [](CDevice_& d) {
         d.m_ucPresetUsed[8] = 1;
         // 0x89 is 9 with the top bit set, and 9 is slot index 8 counted from 1. The clear must
         // recognise it as the current preset in spite of that bit.
         d.m_sDeviceInfo.ucCurrentPreset = 0x89;
         d.m_sPresetMemoryInfo[8].ulRecallFlags = 3;
         vPutFixedName(d.m_sPresetMemoryInfo[8].ucPresetName, 64, "Old");
         return strWord(8);
       },
       [](CDevice_& d, T&) {
         // A cleared slot gets the default name for its number, counted from 1, and its recall
         // flags go back to 0.
         EXPECT_EQ(d.m_ucPresetUsed[8], 0);
         EXPECT_EQ(strFixedName(d.m_sPresetMemoryInfo[8].ucPresetName, 64), "Preset 9");
         EXPECT_EQ(d.m_sPresetMemoryInfo[8].ulRecallFlags, 0u);
         EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 0);
       }},
      {"116 slot 4000000000", CLEAR_PRESET, [](CDevice_&) { return strWord(4000000000u); }, nullptr},
      {"117 new name", SET_PRESET_NAME, [](CDevice_&) { return strWords({5, 4}) + "Quiz"; },
       [](CDevice_& d, T&) { EXPECT_EQ(strFixedName(d.m_sPresetMemoryInfo[5].ucPresetName, 64), "Quiz"); }},
      {"117 slot 100", SET_PRESET_NAME, [](CDevice_&) { return strWords({100, 4}) + "Quiz"; }, nullptr},
      {"118 three used slots start the transfer", GET_PRESET_STATUS,
       [](CDevice_&) { return strPresetTable({1, 4, 77}); },
       [fnQueue](CDevice_& d, T& t) {
         // One header request per used slot, numbered from 1, so the third asks for 77 + 1 = 78.
         // Three sections are expected, not fifteen, because one section per slot is counted.
         EXPECT_EQ(fnQueue(t), (std::vector<ULONG32>{119, 119, 119}));
         EXPECT_EQ(t.ulQueuedWord(2, 0), 78u);
         EXPECT_TRUE(t.pcQueued(0)->bKeep());
         EXPECT_TRUE(d.sPresetTransfer().bBusy);
         EXPECT_EQ(d.sPresetTransfer().ulExpectedSections, 3u);
         EXPECT_EQ(d.m_ucPresetUsed[77], 1);
       }},
      {"118 with a count other than 100", GET_PRESET_STATUS, [](CDevice_&) { return strPresetTable({1}, 99); },
       nullptr},
      {"118 cut short", GET_PRESET_STATUS, [](CDevice_&) { return strPresetTable({1}).substr(0, 103); }, nullptr},
      {"119 current header", GET_PRESET_INFO,
       [](CDevice_& d) {
         // Preset number 0 addresses the current settings. Their header is stored and nothing is
         // requested after it.
         BrumoDeviceMemoryInfo s = d.m_sCurrentMemoryInfo;
         s.ucRoutingMode = 3;
         return strHeaderPayload(0, s);
       },
       [fnQueue](CDevice_& d, T& t) {
         EXPECT_EQ(d.m_sCurrentMemoryInfo.ucRoutingMode, 3);
         EXPECT_TRUE(fnQueue(t).empty());
       }},
      {"119 slot 5 asks for its sections 0, 1, 3, 4, 2", GET_PRESET_INFO,
       [](CDevice_& d) {
         // Header number 5 is slot index 4, and the section requests that follow use 4.
         BrumoDeviceMemoryInfo s = d.m_sCurrentMemoryInfo;
         vPutFixedName(s.ucPresetName, 64, "Five");
         return strHeaderPayload(5, s);
       },
       [fnQueue](CDevice_& d, T& t) {
         EXPECT_EQ(strFixedName(d.m_sPresetMemoryInfo[4].ucPresetName, 64), "Five");
         ASSERT_EQ(fnQueue(t), (std::vector<ULONG32>(5, GET_PRESET_DATA)));
         std::vector<ULONG32> c;
         for (size_t i = 0; i < 5; ++i) {
           EXPECT_EQ(t.ulQueuedWord(i, 0), 4u);
           c.push_back(t.ulQueuedWord(i, 4));
         }
         // Section 2 is asked for last. Its arrival counts as the end of a slot in the transfer,
         // so moving it forward would let the transfer end before the other sections are in.
         EXPECT_EQ(c, (std::vector<ULONG32>{0, 1, 3, 4, 2}));
       }},
      {"119 preset 101", GET_PRESET_INFO, [](CDevice_& d) { return strHeaderPayload(101, d.m_sCurrentMemoryInfo); },
       nullptr},
      {"119 with a length word other than 256", GET_PRESET_INFO,
       [](CDevice_& d) {
         // A valid header whose length word alone is changed from 256 to 255, so the refusal can
         // only come from that word.
         std::string str = strHeaderPayload(3, d.m_sCurrentMemoryInfo);
         CBrumoDeviceFixture::vPut(str, 4, 255);
         return str;
       },
       nullptr},
      {"120 section 2 of slot 9", GET_PRESET_DATA,
       [](CDevice_& d) {
         // Section 2 carries the delays. The slot number 9 is an index counted from 0, unlike the
         // number in a header frame.
         CBrumoProcObjs c = d.m_cCurrentSettings;
         c.m_cDelay[7].m_ulDelay = 4321;
         return strSectionPayload(9, 2, c);
       },
       [](CDevice_& d, T&) { EXPECT_EQ(d.m_cPresetSettings[9].m_cDelay[7].m_ulDelay, 4321u); }},
      {"120 section id 7", GET_PRESET_DATA,
       [](CDevice_& d) {
         // The section bytes themselves are good; only the id in the second word is changed, so
         // the frame must be judged by its id.
         std::string str = strSectionPayload(9, 2, d.m_cCurrentSettings);
         CBrumoDeviceFixture::vPut(str, 4, 7);
         return str;
       },
       nullptr},
      {"120 slot 100", GET_PRESET_DATA, [](CDevice_& d) { return strSectionPayload(100, 2, d.m_cCurrentSettings); },
       nullptr},
      {"120 length word beyond the frame", GET_PRESET_DATA,
       [](CDevice_& d) {
         // The length word claims far more than the frame holds. It has to be checked against the
         // real size before any section byte is read.
         std::string str = strSectionPayload(9, 2, d.m_cCurrentSettings);
         CBrumoDeviceFixture::vPut(str, 8, 100000);
         return str;
       },
       nullptr},
      {"120 section cut short", GET_PRESET_DATA,
       [](CDevice_& d) { return strSectionPayload(9, 2, d.m_cCurrentSettings).substr(0, 600); }, nullptr},
      {"128 calibration", GET_CAL_INFO,
       [](CDevice_&) {
         // The serial number is the last word of the 60 bytes, so the shortest accepted frame ends
         // right behind it.
         std::string str(60, '\0');
         CBrumoDeviceFixture::vPut(str, 56, 778899);
         return str;
       },
       [](CDevice_& d, T&) { EXPECT_EQ(d.m_sCalInfo.ulSerialNumber, 778899u); }},
      {"128 cut short", GET_CAL_INFO, [](CDevice_&) { return std::string(59, '\x01'); }, nullptr},
      {"130 AES set-up", SET_AES_SETUP, [](CDevice_&) { return strWord(0x2A5); },
       [](CDevice_& d, T&) { EXPECT_EQ(d.m_sDeviceInfo.ucAESSetup, 0xA5); }},
      {"131 lock code", SET_LOCK_CODE, [](CDevice_&) { return strWord(0x00014321); },
       [](CDevice_& d, T&) { EXPECT_EQ(d.m_sDeviceInfo.ulLockCode, 0x00014321u); }},
      {"131 cut short", SET_LOCK_CODE, [](CDevice_&) { return std::string(3, '\x01'); }, nullptr},
      {"132 new crossover reads the header and every channel back", SET_NEW_XOVER, [](CDevice_&) { return ""; },
       [fnQueue](CDevice_&, T& t) {
         // One header request and one request for each of the 12 channels. These share the id of
         // the device information request and are told apart by their channel, so entry 12 is
         // channel 11.
         std::vector<ULONG32> c = {119};
         c.insert(c.end(), 12, GET_DEVICE_INFO);
         EXPECT_EQ(fnQueue(t), c);
         EXPECT_EQ(t.pcQueued(12)->lGetChannel(), 11);
       }},
      {"133 lock flags echo", 133, [](CDevice_&) { return strWord(5); }, nullptr},
      {"136 gains report (not a Brumo frame)", CONTROL_PANEL_GET_GAINS, [](CDevice_&) { return std::string(300, '\0'); },
       nullptr},
  };
  for (const SFrameCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    // Every case needs an untouched device. The order keeps the calls paired: this ends the set-up
    // made by the test framework, and the framework's own TearDown ends the last one made here.
    TearDown();
    SetUp();
    m_cPlatform.vClearNotes();
    const std::string strPayload = c.fnPayload(*m_pcDevice);
    // Taken after the payload is built, because building it may change the device, and before the
    // frame arrives.
    const std::string strBefore = strModel();
    CTraceCapture cTrace;
    vDeviceFrame(c.ulID, strPayload);
    EXPECT_FALSE(cTrace.bContains("4660"));  // the PIN 0x1234 is never traced
    // Device-level frames change the model directly and must not pass through the parameter
    // routing, which the recording device would have noted.
    EXPECT_TRUE(m_pcDevice->m_cWrites.empty());
    if (c.fnCheck) {
      c.fnCheck(*m_pcDevice, *this);
      continue;
    }
    // Compared as a flag, so a mismatch prints true or false instead of the bytes of two whole
    // devices.
    EXPECT_EQ(strModel() == strBefore, true) << "the model changed";
    EXPECT_TRUE(cQueueIDs().empty());
  }
}

TEST_F(BrumoFramesTest, TheLastSectionOfTheTransferEndsIt) {
  vDeviceFrame(GET_PRESET_STATUS, strPresetTable({3, 6}));  // the header requests stay queued
  for (ULONG32 ulSlot : {3u, 6u}) {
    // The transfer must still be busy before each of the two slots, so the first slot's section
    // alone does not end it.
    EXPECT_TRUE(m_pcDevice->sPresetTransfer().bBusy);
    // Section 2 is sent without the four others, which shows that the end of the transfer depends
    // on this section alone.
    vDeviceFrame(GET_PRESET_DATA, strSectionPayload(ulSlot, 2, m_pcDevice->m_cCurrentSettings));
  }
  EXPECT_FALSE(m_pcDevice->sPresetTransfer().bBusy);
  EXPECT_EQ(m_pcDevice->sPresetTransfer().ulReceivedSections, 2u);
}

TEST_F(BrumoFramesTest, LibraryProgressOnlyForTheDeviceThatLoads) {
  std::vector<ULONG32> cProgress;
  CBrumoDevice::sHooks().fnLibraryProgress = [&](CBrumoDevice*, ULONG32 ul) { cProgress.push_back(ul); };
  // No library load has been started, so the same frame that counts below must not reach the hook.
  vDeviceFrame(SET_PRESET_DATA, strWords({1, 0}));  // no load of this device
  EXPECT_TRUE(cProgress.empty());
  m_pcDevice->sLibraryLoad() = LoadLibraryInfo();
  m_pcDevice->sLibraryLoad().ulExpectedReplies = 4;
  // Five replies arrive for four expected ones. Each of the first four adds 25, and the fifth
  // gives no further call, so progress does not pass 100.
  for (int n = 0; n < 5; ++n) vDeviceFrame(SET_PRESET_DATA, strWords({1, 0}));
  EXPECT_EQ(cProgress, (std::vector<ULONG32>{25, 50, 75, 100}));
}

TEST_F(BrumoFramesTest, WallPanelEventsNameThisDeviceAndCarryTheSendFlag) {
  // Kind 2 (gain change): the text, the count at 80, 26-byte entries, the
  // gain 8 bytes before the end.
  auto strGainEvent = [](const CXPMACAddress& cMAC, ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulInput) {
    // Two words and 72 bytes of text bring the count to byte 80. The entry follows at 84 with 6
    // address bytes and five words, 6 + 20 = 26, and then come the gain and one closing word.
    std::string str = strWord(0) + strWord(2) + std::string(72, '\0') + strWord(1);
    str += std::string(reinterpret_cast<const char*>(cMAC.m_ucAddress), 6);
    str += strWords({240, ulKind, ulChannel, ulInput, 0});
    str += strWord(static_cast<ULONG32>(-1200)) + strWord(0);
    return str;
  };
  // The entry names another unit's address, so this device must not take it.
  vDeviceFrame(CAIMO_ITEM_EVENT, strGainEvent(CXPMACAddress(1, 2, 3, 4, 5, 6), 0, 5, 0));
  EXPECT_TRUE(m_pcDevice->m_cWrites.empty());
  vDeviceFrame(CAIMO_ITEM_EVENT, strGainEvent(m_pcDevice->cGetMACAddress(), 1, 6, 2));
  ASSERT_EQ(m_pcDevice->m_cWrites.size(), 1u);
  const CRecordingBrumo::SWrite& w = m_pcDevice->m_cWrites[0];
  // With kind 1 the gain belongs to a crosspoint: the output is the channel, 6, and the input is
  // the last index, 2.
  EXPECT_EQ(w.cParam.cGetParamRef(), CParamRef(m_pcDevice->ulGetDeviceID(), 6, BRUMO_OBJ_MATRIX, 0,
                                               m_pcDevice->ulGetDeviceID(), 2));
  EXPECT_EQ(w.cParam.lGetValue(), -1200);
  // The send flag is set, unlike for values from channel reports: here the model takes the change
  // and passes it on to the unit.
  EXPECT_TRUE(w.bSend);
}

// --- meters ---

struct CPagePanel : CDevicePanelBase {
  CXPString strGetPanelName() override { return CXPString("Stub Panel"); }
};

TEST_F(BrumoFramesTest, MeterWordsAndWhatIsShown) {
  // The hook has to be in place before the panel is first asked for, since the meter handler looks
  // at that panel's page and channel.
  CBrumoDevice::sHooks().fnMakePanel = [](CBrumoDevice*, CCore*) -> CDevicePanelBase* { return new CPagePanel; };
  m_pcDevice = pcAdd(240);
  auto* pcPanel = static_cast<CDevicePanelBase*>(m_pcDevice->pcGetControlPanel());
  ASSERT_TRUE(pcPanel);
  std::vector<CParam> cPosted;
  // The posted list is read and copied inside the callback, so the checks do not depend on how
  // long it lives.
  m_cPlatform.m_fnOnMessage = [&](const SCoreMessage& s) {
    if (s.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
    for (const CParam* pc : *reinterpret_cast<CParamList*>(s.ulData1)) cPosted.push_back(*pc);
  };
  // Looks up one posted value. The answer for a missing one is 1 shifted by 40, outside the 32-bit
  // range, so it cannot be confused with a level, not even with INT_MIN.
  auto lLevel = [&](ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulBand) -> long long {
    for (const CParam& c : cPosted)
      if (c.cGetParamRef() == CParamRef(m_pcDevice->ulGetDeviceID(), ulChannel, ulKind, 0, ulBand, 0)) return c.lGetValue();
    return 1LL << 40;  // not posted
  };
  // 36 words make the 144-byte message. Words not set below keep 0x00800000, which is 0 dB for a
  // level word.
  std::vector<ULONG32> aul(36, 0x00800000);
  aul[0] = 0x00800000;   // input A: 76
  // An eighth of 0x00800000 is -18.06 dB, so -1806 in hundredths, and the input offset of 76 gives
  // -1730.
  aul[5] = 0x00100000;   // input B: -1730
  aul[10] = 0x40800000;  // input C: bits 30 and 31 dropped, 76
  // Dropping bits 30 and 31 would leave 0x3FFFFFFF, a very high level, so the word of all ones has
  // to be recognised before the bits are dropped.
  aul[15] = 0xFFFFFFFF;  // input D: no signal
  // INT_MIN stands for no signal. Adding the output offset of -76 to it would overflow, so outputs
  // leave it out; the input offset is positive and can be added.
  aul[24] = 0;           // output 1: no signal, no offset
  aul[25] = 0xFFFFFFFF;  // output 2 likewise
  aul[26] = 0x00800000;  // output 3: -76
  // DEQ and limiter words take 0x01000000 as 0 dB, twice the level words' reference. The fill
  // value in input A's band is therefore -602, and 0x02000000 on the limiter is 602.
  aul[8] = 0x01000000;   // input B, DEQ band 1: 0 dB at 2^-24
  aul[20] = 0x02000000;  // output 1 limiter: 602
  std::string strMeters;
  for (ULONG32 w : aul) strMeters += strWord(w);
  const long long NONE = 1LL << 40;

  // One row per panel state and the groups of meters expected to be posted for it. The same
  // message is sent for all rows, so only the panel decides what is shown.
  struct SCase {
    const char* pchName;
    bool bOpen;
    ULONG32 ulPage, ulActive;
    bool bLevels, bCompressor, bDEQ;
  } const asCases[] = {
      {"closed panel, no monitor: nothing", false, 0, 0, false, false, false},
      {"routing page", true, 0, 1, true, true, false},
      {"monitor page", true, 6, 1, true, false, false},
      {"DEQ page of input B", true, 2, 1, false, false, true},
      {"DEQ page of input A", true, 2, 0, false, false, true},
      {"system page", true, 5, 1, false, false, false},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    pcPanel->vSetOpen(c.bOpen);
    pcPanel->m_ulActivePage = c.ulPage;
    pcPanel->m_ulActiveChannel = c.ulActive;
    cPosted.clear();
    m_cPlatform.vClearMessages();
    vDeviceFrame(METER_DATA, strMeters);
    // Both the captured values and the message codes are checked, so posting an empty list would
    // fail too.
    if (!c.bLevels && !c.bCompressor && !c.bDEQ) {
      EXPECT_TRUE(cPosted.empty());
      const std::vector<ULONG32> cCodes = m_cPlatform.cPostedCodes();
      EXPECT_EQ(std::count(cCodes.begin(), cCodes.end(), CORE_MSG_METER_UPDATE_PARAMETER), 0);
      continue;
    }
    EXPECT_EQ(lLevel(0, BRUMO_OBJ_LEVEL_METER, 0), c.bLevels ? 76 : NONE);
    if (c.bLevels) {
      EXPECT_EQ(lLevel(1, BRUMO_OBJ_LEVEL_METER, 0), -1730);
      EXPECT_EQ(lLevel(2, BRUMO_OBJ_LEVEL_METER, 0), 76);
      EXPECT_EQ(lLevel(3, BRUMO_OBJ_LEVEL_METER, 0), INT_MIN + 76);  // no signal, then the input's offset
      EXPECT_EQ(lLevel(4, BRUMO_OBJ_LEVEL_METER, 0), INT_MIN);
      EXPECT_EQ(lLevel(5, BRUMO_OBJ_LEVEL_METER, 0), INT_MIN);
      EXPECT_EQ(lLevel(6, BRUMO_OBJ_LEVEL_METER, 0), -76);
      EXPECT_EQ(lLevel(4, BRUMO_OBJ_LIMITER_METER, 0), 602);
    }
    // Compressor meters appear on the routing page only; the monitor page shows the levels without
    // them.
    EXPECT_EQ(lLevel(1, BRUMO_OBJ_COMP_LEVEL_METER, 0) != NONE, c.bCompressor);
    // Only the active input's DEQ bands.
    EXPECT_EQ(lLevel(1, BRUMO_OBJ_DEQ_METER, 1), c.bDEQ && c.ulActive == 1 ? 0 : NONE);
    // The band of input A holds the fill value, half the DEQ reference, so -602. When the other
    // input is active it must not be posted at all.
    EXPECT_EQ(lLevel(0, BRUMO_OBJ_DEQ_METER, 1), c.bDEQ && c.ulActive == 0 ? -602 : NONE);
  }
  // The status word: a 144-byte message leaves it, a 148-byte one stores it.
  vDeviceFrame(METER_DATA, strMeters);
  EXPECT_EQ(m_pcDevice->m_ulMeterStatus, 0u);
  // A 37th word makes 148 bytes and carries the status.
  vDeviceFrame(METER_DATA, strMeters + strWord(17));
  EXPECT_EQ(m_pcDevice->m_ulMeterStatus, 17u);
  vDeviceFrame(METER_DATA, strMeters.substr(0, 143));  // short: ignored
  EXPECT_EQ(m_pcDevice->m_ulMeterStatus, 17u);
  // The callback refers to a local vector and the platform outlives this function, so a message
  // posted during tear-down would otherwise write to a vector that is gone.
  m_cPlatform.m_fnOnMessage = nullptr;
}

// --- channel frames ---

TEST_F(BrumoFramesTest, ChannelFramesArePostedWithTheirFlags) {
  const ULONG32 ulID = m_pcDevice->ulGetDeviceID();
  std::string strInput(BRUMO_INPUT_REPORT_LENGTH, '\0');
  vPut(strInput, 0, static_cast<ULONG32>(-600));
  std::string strOutput(BRUMO_OUTPUT_REPORT_LENGTH, '\0');
  vPut(strOutput, 388 + 16 * 2, static_cast<ULONG32>(-300));
  std::vector<CParam> cInput, cOutput;
  // The expected number of writes comes from the decoder itself. This test therefore covers how
  // the values are routed and flagged, not whether the decoding is right.
  ASSERT_TRUE(bDecodeBrumoChannelReport(ulID, 2, reinterpret_cast<const UCHAR*>(strInput.data()),
                                        static_cast<ULONG32>(strInput.size()), cInput));
  ASSERT_TRUE(bDecodeBrumoChannelReport(ulID, 7, reinterpret_cast<const UCHAR*>(strOutput.data()),
                                        static_cast<ULONG32>(strOutput.size()), cOutput));
  // 4 + 8 + 1 = 13 bytes, so the case cut to 12 is short by one.
  const std::string strGain = strWord(static_cast<ULONG32>(-450)) + std::string(8, '\0') + std::string(1, '\x02');

  struct SCase {
    const char* pchName;
    // An object of -1 stands for the whole channel, which is how a report addresses it.
    LONG32 lChannel, lObject;
    ULONG32 ulID;
    std::string strPayload;
    // True only for an accepted whole-channel report. A single object returns false even when its
    // values are written, as the gain report with its three writes does.
    bool bResult;
    size_t ulWrites;  // values written through the routing
    bool bReport;     // written with m_bApplyingPreset held
  } const asCases[] = {
      {"input report, 464 bytes", 2, -1, GET_DEVICE_INFO, strInput, true, cInput.size(), true},
      {"input report, 463 bytes", 2, -1, GET_DEVICE_INFO, strInput.substr(0, 463), false, 0, false},
      {"output report, 456 bytes", 7, -1, GET_DEVICE_INFO, strOutput, true, cOutput.size(), true},
      {"output report, 455 bytes", 7, -1, GET_DEVICE_INFO, strOutput.substr(0, 455), false, 0, false},
      {"whole-channel object with id 119", 2, -1, GET_PRESET_INFO, strInput, false, 0, false},
      {"gain report", 5, 0, 200, strGain, false, 3, false},
      {"gain report cut short", 5, 0, 200, strGain.substr(0, 12), false, 0, false},
      {"object 1 on an input", 1, 1, 200, strGain, false, 0, false},
      {"object 4 on an input", 1, 4, 200, std::string(24, '\0'), false, 0, false},
      {"limiter on an output", 9, 4, 200, std::string(24, '\0'), false, 6, false},
      {"input filter index 9", 1, 3, 200, strWord(9) + std::string(20, '\0'), false, 0, false},
      {"output filter index 18", 9, 3, 200, strWord(18) + std::string(20, '\0'), false, 0, false},
      {"channel 12", 12, 0, 200, strGain, false, 0, false},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    // Writes and flags left by the previous row would distort the comparison, so each row starts
    // from an empty list and both flags clear.
    m_pcDevice->m_cWrites.clear();
    m_pcDevice->m_bApplyingPreset = false;
    m_pcDevice->m_bRoutingWizardOpen = false;
    EXPECT_EQ(bChannelFrame(c.lChannel, c.lObject, c.ulID, c.strPayload), c.bResult);
    ASSERT_EQ(m_pcDevice->m_cWrites.size(), c.ulWrites);
    for (const CRecordingBrumo::SWrite& w : m_pcDevice->m_cWrites) {
      // The values came from the unit, so they must not be sent back to it.
      EXPECT_FALSE(w.bSend);
      // Each write recorded the flag as it stood at that moment; looking at the device afterwards
      // would miss a flag that is raised and lowered within the call.
      EXPECT_EQ(w.bApplying, c.bReport);
      // Crosspoints of an output report keep the routing mode.
      EXPECT_EQ(w.bWizard, c.bReport && w.cParam.cGetParamRef().ulGetObject() == BRUMO_OBJ_MATRIX);
    }
  }
  // A report inside the routing wizard or a recall gives both flags back set.
  m_pcDevice->m_cWrites.clear();
  // The handler raises these flags itself while it writes a report. It must put back the values it
  // found; clearing them would end the surrounding recall or wizard early.
  m_pcDevice->m_bApplyingPreset = true;
  m_pcDevice->m_bRoutingWizardOpen = true;
  EXPECT_TRUE(bChannelFrame(7, -1, GET_DEVICE_INFO, strOutput));
  EXPECT_EQ(m_pcDevice->m_cWrites.size(), cOutput.size());
  EXPECT_TRUE(m_pcDevice->m_bApplyingPreset);
  EXPECT_TRUE(m_pcDevice->m_bRoutingWizardOpen);
}

// --- firmware ---

TEST_F(BrumoFramesTest, FirmwareBlockEchoOtherThanTheBlockSentIsIgnored) {
  const std::wstring strPath = m_cPlatform.strGetTempDirectoryPath() + L"/brumo.bin";
  {
    CXPArchive cFile(strPath, CXPArchive::store);
    // 1200 bytes split into blocks of 512, 512 and 176, so the echo of block 0 has another block
    // to bring on.
    const std::string strImage(1200, '\x5A');
    cFile.vWrite(strImage.data(), static_cast<ULONG32>(strImage.size()));
    // The file has to be closed, with its contents written out, before the upgrade opens it by
    // path.
    ASSERT_TRUE(cFile.bClose());
  }
  m_pcDevice->vStartFirmwareUpgrade(strPath);
  // Only the start message is queued at first. The first block waits until the unit echoes the
  // start.
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{START_FIRMWARE_LOAD}));
  vClearQueue();
  vDeviceFrame(START_FIRMWARE_LOAD, strWord(0));
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{SEND_FIRMWARE_BLOCK}));
  EXPECT_EQ(pcQueued(0)->ulGetPayloadLength(), 512u);
  EXPECT_EQ(pcQueued(0)->lGetSubIndex(), 0);
  vClearQueue();
  CTraceCapture cTrace;
  // The second word is the block number. Block 0 is the one outstanding, so an echo of 5 must
  // neither send a block nor move the position.
  vDeviceFrame(SEND_FIRMWARE_BLOCK, strWords({0, 5}));
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_TRUE(cTrace.bContains("not the block last sent"));
  // The right echo still works after the wrong one and brings block 1, which shows that the
  // position was kept.
  vDeviceFrame(SEND_FIRMWARE_BLOCK, strWords({0, 0}));
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{SEND_FIRMWARE_BLOCK}));
  EXPECT_EQ(pcQueued(0)->lGetSubIndex(), 1);
  // Two blocks of the image are still unacknowledged, so the upgrade is ended here and not left
  // running into tear-down.
  m_pcDevice->vAbandonFirmwareUpgrade();
}

}  // namespace
}  // namespace vantor_test
