// Device-level frames from a Corvel unit: what each one does to the model,
// the send queue and the values posted for the routing, or that it is
// ignored; recalls by their flags; meters; wall-panel item events; the
// firmware exchange.
#include <algorithm>
#include <climits>
#include <functional>

#include "CorvelDeviceFixture.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Devices/Corvel/CorvelSections.h"
#include "Core/XPArchive.h"

namespace vantor_test {
namespace {

using CDevice_ = CRecordingCorvel;

// Frames are sequences of 32-bit words, so the tests build payloads by joining strWord results in
// list order, with no padding between them.
std::string strWords(std::initializer_list<ULONG32> c) {
  std::string str;
  for (ULONG32 ul : c) str += strWord(ul);
  return str;
}

// Builds a device information payload of 140 bytes: a type word, a length word and 132 bytes of
// data. The offsets below are written as 8 plus the position in that data. The parameters let a
// case spoil one thing at a time: type 511, length word 84, or a total size of 139.
std::string strDeviceInfo(ULONG32 ulType, ULONG32 ulLengthWord, size_t ulSize = 140) {
  std::string str = strWords({ulType, ulLengthWord}) + std::string(132, '\0');
  // Copies the ten letters without a terminator; the zero fill behind them ends the name.
  std::memcpy(&str[8], "Front Fill", 10);
  vPutWord(str, 8 + 60, 200075);
  vPutWord(str, 8 + 64, 48000);
  vPutWord(str, 8 + 76, 0x00021234);  // PIN 0x1234, restricted panel
  // Cutting comes last, because the writes above need the full buffer. With 139 the type and
  // length words are still right and one byte is missing from the end.
  str.resize(ulSize, '\0');
  return str;
}

// The preset word is one-based and 0 means the current settings: preset 5 lands in
// m_sMemoryInfo[4], and 101 is refused. The length word that one case overwrites follows at offset
// 4.
std::string strHeaderPayload(ULONG32 ulPreset, const CorvelDeviceMemoryInfo& s) {
  UCHAR auc[CORVEL_HEADER_PAYLOAD_SIZE];
  const ULONG32 ul = ulWriteCorvelHeaderPayload(s, ulPreset, auc, sizeof(auc));
  return std::string(reinterpret_cast<const char*>(auc), ul);
}

// Unlike the header payload, this one takes a zero-based slot: 9 fills m_cPresetProcObjs[9]. The
// payload starts with three words, the slot at 0, the section id at 4 and the data length at 8,
// and the damaged cases patch them at those offsets.
std::string strSectionPayload(ULONG32 ulSlot, ULONG32 ulSection, const CCorvelProcObjs& c) {
  UCHAR auc[DSP_SECTION_BUFFER_SIZE];
  const ULONG32 ul = ulWriteCorvelSectionPayload(c, ulSlot, ulSection, auc, sizeof(auc));
  return std::string(reinterpret_cast<const char*>(auc), ul);
}

class CorvelFramesTest : public CCorvelDeviceFixture {};

// One row of the frame table. fnPayload may also prepare the device, for instance by marking a
// slot as used, because it runs before the model is recorded for the comparison.
struct SFrameCase {
  const char* pchName;
  ULONG32 ulID;
  std::function<std::string(CDevice_&)> fnPayload;       // built from the device (its records)
  std::function<void(CDevice_&, CorvelFramesTest&)> fnCheck;  // null: ignored
};

// Runs each row on a fresh device: build the payload, record the model, deliver the frame, then
// call the row's check or require that model, queue and writes are untouched.
TEST_F(CorvelFramesTest, DeviceLevelFrames) {
  using T = CorvelFramesTest;
  const SFrameCase asCases[] = {
      {"104 device information", GET_DEVICE_INFO, [](CDevice_&) { return strDeviceInfo(501, 132); },
       [](CDevice_& d, T&) {
         EXPECT_EQ(d.m_sDeviceInfo.ulFirmwareVersion, 200075u);
         EXPECT_EQ(d.m_sDeviceInfo.ulSampleRate, 48000u);
         EXPECT_EQ(d.m_sDeviceInfo.ulLockCode, 0x00021234u);
         EXPECT_EQ(d.strGetName(), "Front Fill");
       }},
      {"104 of another type", GET_DEVICE_INFO, [](CDevice_&) { return strDeviceInfo(511, 132); }, nullptr},
      {"104 with a length word other than 132", GET_DEVICE_INFO, [](CDevice_&) { return strDeviceInfo(501, 84); },
       nullptr},
      {"104 cut short", GET_DEVICE_INFO, [](CDevice_&) { return strDeviceInfo(501, 132, 139); }, nullptr},
      {"114 stored slot 40, name bounded to 63", STORE_PRESET,
       [](CDevice_& d) {
         // Marks the current settings with a delay that can be recognised, so the check can tell
         // that storing copies them into the slot.
         d.m_cProcObjs.m_cDelay[3].m_ulDelay = 999;
         // Word 0 is the zero-based slot, word 1 the recall flags, word 2 the name length. The
         // length claims 200 bytes where 70 follow, and the stored name must still end at 63
         // characters.
         return strWords({39, 0x6, 200}) + std::string(70, 'n');
       },
       [](CDevice_& d, T&) {
         EXPECT_EQ(d.m_ucPresetUsed[39], 1);
         EXPECT_EQ(d.m_sMemoryInfo[39].ulRecallFlags, 0x6u);
         EXPECT_EQ(d.m_sMemoryInfo[39].strGetName(), std::string(63, 'n'));
         EXPECT_EQ(d.m_sMemoryInfo[39].strGetChannelName(8), "Output 1");
         EXPECT_EQ(d.m_cPresetProcObjs[39].m_cDelay[3].m_ulDelay, 999u);
         // The current preset is kept one-based, so slot index 39 reads 40 here, and 0 is left
         // free to mean that no preset is current.
         EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 40);
       }},
      {"114 name longer than the frame", STORE_PRESET, [](CDevice_&) { return strWords({2, 0, 64}) + "Hall"; },
       [](CDevice_& d, T&) { EXPECT_EQ(d.m_sMemoryInfo[2].strGetName(), "Hall"); }},
      {"114 slot 100", STORE_PRESET, [](CDevice_&) { return strWords({100, 0, 4}) + "Hall"; }, nullptr},
      {"114 cut short", STORE_PRESET, [](CDevice_&) { return strWords({2, 0}); }, nullptr},
      {"115 recall of an unused slot", RECALL_PRESET, [](CDevice_&) { return strWord(7); }, nullptr},
      {"115 slot 100", RECALL_PRESET, [](CDevice_&) { return strWord(100); }, nullptr},
      {"116 clear of the current preset", CLEAR_PRESET,
       [](CDevice_& d) {
         d.m_ucPresetUsed[8] = 1;
         // 0x89 is bit 7 plus 9, the one-based number of slot index 8. The clear must recognise
         // its own slot although bit 7 is set; a plain comparison of 0x89 with 9 would miss it.
         d.m_sDeviceInfo.ucCurrentPreset = 0x89;
         d.m_sMemoryInfo[8].ulRecallFlags = 3;
         d.m_sMemoryInfo[8].vSetName("Old");
         return strWord(8);
       },
       [](CDevice_& d, T&) {
         EXPECT_EQ(d.m_ucPresetUsed[8], 0);
         // A cleared slot falls back to a name made from its one-based number, so index 8 gives
         // Preset 9.
         EXPECT_EQ(d.m_sMemoryInfo[8].strGetName(), "Preset 9");
         EXPECT_EQ(d.m_sMemoryInfo[8].ulRecallFlags, 0u);
         EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 0);
       }},
      {"116 clear of another slot", CLEAR_PRESET,
       [](CDevice_& d) {
         d.m_ucPresetUsed[8] = 1;
         // 3 stands for slot index 2, so clearing index 8 must leave the current preset alone.
         d.m_sDeviceInfo.ucCurrentPreset = 0x03;
         return strWord(8);
       },
       [](CDevice_& d, T&) {
         EXPECT_EQ(d.m_ucPresetUsed[8], 0);
         EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 3);
       }},
      {"116 slot 4000000000", CLEAR_PRESET, [](CDevice_&) { return strWord(4000000000u); }, nullptr},
      {"117 new name", SET_PRESET_NAME, [](CDevice_&) { return strWords({5, 4}) + "Quiz"; },
       [](CDevice_& d, T&) { EXPECT_EQ(d.m_sMemoryInfo[5].strGetName(), "Quiz"); }},
      {"117 slot 100", SET_PRESET_NAME, [](CDevice_&) { return strWords({100, 4}) + "Quiz"; }, nullptr},
      {"117 cut short", SET_PRESET_NAME, [](CDevice_&) { return strWord(5); }, nullptr},
      {"118 with a count other than 100", GET_PRESET_STATUS,
       [](CDevice_&) { return strWord(99) + std::string(100, '\x01'); }, nullptr},
      {"118 cut short", GET_PRESET_STATUS, [](CDevice_&) { return strWord(100) + std::string(99, '\x01'); }, nullptr},
      {"119 current header", GET_PRESET_INFO,
       [](CDevice_& d) {
         CorvelDeviceMemoryInfo s = d.m_sCurrentMemoryInfo;
         s.ucRoutingMode = 3;
         return strHeaderPayload(0, s);
       },
       [](CDevice_& d, T& t) {
         EXPECT_EQ(d.m_sCurrentMemoryInfo.ucRoutingMode, 3);
         // The current header needs no follow-up, whereas the header of a stored slot makes the
         // device ask for that slot's sections.
         EXPECT_TRUE(t.cQueueIDs().empty());
       }},
      {"119 slot 5 asks for its sections 0-6", GET_PRESET_INFO,
       [](CDevice_& d) {
         CorvelDeviceMemoryInfo s = d.m_sCurrentMemoryInfo;
         s.vSetName("Five");
         return strHeaderPayload(5, s);
       },
       [](CDevice_& d, T& t) {
         EXPECT_EQ(d.m_sMemoryInfo[4].strGetName(), "Five");
         ASSERT_EQ(t.cQueueIDs(), (std::vector<ULONG32>(7, GET_PRESET_DATA)));
         for (ULONG32 n = 0; n < 7; ++n) {
           // The requests go back to zero-based slots: header preset 5 becomes slot word 4,
           // followed by the section number n in the word at offset 4.
           EXPECT_EQ(t.ulQueuedWord(n, 0), 4u);
           EXPECT_EQ(t.ulQueuedWord(n, 4), n);
           EXPECT_TRUE(t.pcQueued(n)->bKeep());
         }
       }},
      {"119 preset 101", GET_PRESET_INFO, [](CDevice_& d) { return strHeaderPayload(101, d.m_sCurrentMemoryInfo); },
       nullptr},
      {"119 with a length word other than 512", GET_PRESET_INFO,
       [](CDevice_& d) {
         // Starts from a valid header and spoils just the length word, so no other check can be
         // the reason for the frame being ignored.
         std::string str = strHeaderPayload(3, d.m_sCurrentMemoryInfo);
         vPutWord(str, 4, 256);
         return str;
       },
       nullptr},
      {"120 section 5 of slot 9 keeps its band gains", GET_PRESET_DATA,
       [](CDevice_& d) {
         // The slot holds -11 and the sender's objects hold -99. The two values differ so that the
         // check can tell a kept band gain from one that was replaced, while the limiter attack of
         // 4321 shows that the section itself was loaded.
         d.m_cPresetProcObjs[9].m_cBandGain[1].m_lGain = -11;
         CCorvelProcObjs c = d.m_cProcObjs;
         c.m_cLimiter[2].m_ulAttack = 4321;
         c.m_cBandGain[1].m_lGain = -99;
         return strSectionPayload(9, 5, c);
       },
       [](CDevice_& d, T&) {
         EXPECT_EQ(d.m_cPresetProcObjs[9].m_cLimiter[2].m_ulAttack, 4321u);
         EXPECT_EQ(d.m_cPresetProcObjs[9].m_cBandGain[1].m_lGain, -11);
       }},
      {"120 section id 7", GET_PRESET_DATA,
       [](CDevice_& d) {
         std::string str = strSectionPayload(9, 2, d.m_cProcObjs);
         // Ids 0 to 6 are the sections requested for a slot, so 7 is the first one past the end.
         vPutWord(str, 4, 7);
         return str;
       },
       nullptr},
      {"120 slot 100", GET_PRESET_DATA, [](CDevice_& d) { return strSectionPayload(100, 2, d.m_cProcObjs); }, nullptr},
      {"120 length word beyond the frame", GET_PRESET_DATA,
       [](CDevice_& d) {
         std::string str = strSectionPayload(9, 2, d.m_cProcObjs);
         // The length word comes from the frame and must be compared with the bytes that arrived
         // before anything is read by it.
         vPutWord(str, 8, 100000);
         return str;
       },
       nullptr},
      {"120 section cut short", GET_PRESET_DATA,
       [](CDevice_& d) { return strSectionPayload(9, 2, d.m_cProcObjs).substr(0, 100); }, nullptr},
      {"126 reply outside a library load only counts", SET_PRESET_DATA, [](CDevice_&) { return strWords({1, 0}); },
       [](CDevice_& d, T&) { EXPECT_EQ(d.sLibraryLoad().ulReceivedReplies, 1u); }},
      {"128 calibration", GET_CAL_INFO,
       [](CDevice_&) {
         std::string str(76, '\0');
         // The serial number is the last word of the 76 bytes, so a frame of 75 bytes cuts into it
         // and has to be refused as a whole.
         vPutWord(str, 72, 778899);
         return str;
       },
       [](CDevice_& d, T&) { EXPECT_EQ(d.m_sCalInfo.ulSerialNumber, 778899u); }},
      {"128 cut short", GET_CAL_INFO, [](CDevice_&) { return std::string(75, '\x01'); }, nullptr},
      {"130 input set-up", SET_AES_SETUP, [](CDevice_&) { return strWord(0x2A5); },
       [](CDevice_& d, T&) { EXPECT_EQ(d.m_sDeviceInfo.ucInputSetup, 0xA5); }},
      {"131 lock code", SET_LOCK_CODE, [](CDevice_&) { return strWord(0x00014321); },
       [](CDevice_& d, T&) { EXPECT_EQ(d.m_sDeviceInfo.ulLockCode, 0x00014321u); }},
      {"131 cut short", SET_LOCK_CODE, [](CDevice_&) { return std::string(3, '\x01'); }, nullptr},
      {"132 new crossover reads the header and every channel back", SET_NEW_XOVER, [](CDevice_&) { return ""; },
       [](CDevice_&, T& t) {
         // The header request comes first, then one request for each of the 16 channels. That puts
         // channel 0 at queue index 1 and channel 15 at index 16.
         std::vector<ULONG32> c = {119};
         c.insert(c.end(), 16, GET_DEVICE_INFO);
         ASSERT_EQ(t.cQueueIDs(), c);
         EXPECT_EQ(t.pcQueued(1)->lGetChannel(), 0);
         EXPECT_EQ(t.pcQueued(16)->lGetChannel(), 15);
         EXPECT_EQ(t.pcQueued(16)->lGetSubIndex(), -1);
       }},
      {"141 device options", GET_DEVICE_OPTIONS, [](CDevice_&) { return strHex("01 00 03 02"); },
       [](CDevice_& d, T&) {
         EXPECT_EQ(std::string(reinterpret_cast<char*>(d.m_sDeviceInfo.ucDeviceOptions), 4), strHex("01 00 03 02"));
         // Each of the four option bytes is posted as its own parameter. The third write carries
         // index 2 and the value of the third byte, 3, and is not marked for sending, since the
         // value came from the unit.
         ASSERT_EQ(d.m_cWrites.size(), 4u);
         EXPECT_EQ(d.m_cWrites[2].cParam.cGetParamRef(),
                   CParamRef(d.ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, 36, 2));
         EXPECT_EQ(d.m_cWrites[2].cParam.ulGetValue(), 3u);
         EXPECT_FALSE(d.m_cWrites[2].bSend);
       }},
      {"141 cut short", GET_DEVICE_OPTIONS, [](CDevice_&) { return strHex("01 00 03"); }, nullptr},
      {"133 lock flags echo", 133, [](CDevice_&) { return strWord(5); }, nullptr},
      {"136 gains report (not a Corvel frame)", CONTROL_PANEL_GET_GAINS,
       [](CDevice_&) { return std::string(300, '\0'); }, nullptr},
  };
  for (const SFrameCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    // Rebuilds the fixture for each row so that no row sees the changes of an earlier one. The
    // calls stay paired, as the framework runs SetUp before the test body and TearDown after it.
    // m_pcDevice must be read again after this point.
    TearDown();
    SetUp();
    const std::string strPayload = c.fnPayload(*m_pcDevice);
    // Taken after fnPayload, so that the row's own preparations are not mistaken for an effect of
    // the frame.
    const std::string strBefore = strModel();
    CTraceCapture cTrace;
    vDeviceFrame(c.ulID, strPayload);
    // 4660 is 0x1234 in decimal. The check runs for every row, ignored frames included.
    EXPECT_FALSE(cTrace.bContains("4660"));  // the PIN 0x1234 is never traced
    if (c.fnCheck) {
      c.fnCheck(*m_pcDevice, *this);
      continue;
    }
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole model strings.
    EXPECT_TRUE(strModel() == strBefore) << "the model changed";
    EXPECT_TRUE(cQueueIDs().empty());
    EXPECT_TRUE(m_pcDevice->m_cWrites.empty());
  }
}

// Recalls the same slot once for each set of flags and checks every part of the settings against
// what the flags let through.
TEST_F(CorvelFramesTest, RecallByTheSlotsFlags) {
  CCorvelDevice& d = *m_pcDevice;
  // Slot 3 differs from the current settings in every part a recall takes.
  CCorvelProcObjs& cSlot = d.m_cPresetProcObjs[2];
  cSlot.m_cGain[1].m_lGain = -100;
  cSlot.m_cInputDEQ[0][1].m_ulFrequency = 5555;
  cSlot.m_cLocalMatrixGain[0][3].m_lGain = -200;
  cSlot.m_cNetworkMatrixGain[1][3].m_lGain = -300;
  cSlot.m_cLimiter[4].m_ulAttack = 777;
  cSlot.m_cBandGain[4].m_lGain = -400;  // never recalled
  d.m_sMemoryInfo[2].vSetChannelName(0, "Vocal");
  d.m_sMemoryInfo[2].vSetChannelName(9, "Sub");
  d.m_sMemoryInfo[2].ucLinkMask[9] = 0x3;
  d.m_sMemoryInfo[2].ucRoutingMode = 4;
  // Without this mark the recall would be ignored, as the unused-slot row of the frame table
  // shows.
  d.m_ucPresetUsed[2] = 1;
  // As the rows show, a set bit holds something back: bit 0 the muting of the outputs, bit 1 the
  // inputs, bit 2 the matrix and bit 3 the outputs. So 0x0 recalls everything and leaves the
  // outputs muted, 0xF recalls none of the three parts, and 0x10 acts like 0x0.
  struct SCase {
    ULONG32 ulFlags;
    bool bInputs, bMatrix, bOutputs, bMuted;
  } const asCases[] = {
      {0x0, true, true, true, true},   {0x1, true, true, true, false},  {0x2, false, true, true, true},
      {0x4, true, false, true, true},  {0x8, true, true, false, true},  {0xF, false, false, false, false},
      {0x10, true, true, true, true},
  };
  const CCorvelProcObjs cBefore = d.m_cProcObjs;
  const CorvelDeviceMemoryInfo sBefore = d.m_sCurrentMemoryInfo;
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulFlags);
    // Each recall starts from the same settings; otherwise a part taken over in one row would
    // still be there in a row that expects it to be left out.
    d.m_cProcObjs = cBefore;
    d.m_sCurrentMemoryInfo = sBefore;
    d.m_sMemoryInfo[2].ulRecallFlags = c.ulFlags;
    vDeviceFrame(RECALL_PRESET, strWord(2));
    const CCorvelProcObjs& o = d.m_cProcObjs;
    EXPECT_EQ(o.m_cGain[1].m_lGain, c.bInputs ? -100 : 0);
    EXPECT_EQ(o.m_cInputDEQ[0][1].m_ulFrequency, c.bInputs ? 5555u : cBefore.m_cInputDEQ[0][1].m_ulFrequency);
    EXPECT_EQ(o.m_cInputDEQ[0][1].m_lReferenceLevel, 2200);
    EXPECT_EQ(o.m_cLocalMatrixGain[0][3].m_lGain, c.bMatrix ? -200 : 0);
    EXPECT_EQ(o.m_cNetworkMatrixGain[1][3].m_lGain, c.bMatrix ? -300 : 0);
    EXPECT_EQ(o.m_cLimiter[4].m_ulAttack, c.bOutputs ? 777u : cBefore.m_cLimiter[4].m_ulAttack);
    EXPECT_EQ(o.m_cBandGain[4].m_lGain, 0);
    // Channels 8 to 15 are the outputs, and bit 0 of m_ucFlags is their mute.
    for (ULONG32 k = 8; k < 16; ++k) EXPECT_EQ(o.m_cGain[k].m_ucFlags & 1, c.bMuted ? 1 : 0) << k;
    const CorvelDeviceMemoryInfo& s = d.m_sCurrentMemoryInfo;
    EXPECT_EQ(s.strGetChannelName(0), c.bInputs ? "Vocal" : "Input A");
    EXPECT_EQ(s.strGetChannelName(9), c.bOutputs ? "Sub" : "Output 2");
    // Names and link masks follow their channel's side: channel 0 goes with the inputs flag,
    // channel 9 with the outputs flag.
    EXPECT_EQ(s.ucLinkMask[9], c.bOutputs ? 0x3 : 0x2);
    // Routing mode, preset name and current preset number are taken over whatever the flags say,
    // even with 0xF.
    EXPECT_EQ(s.ucRoutingMode, 4);
    EXPECT_EQ(s.strGetName(), "Preset 3");
    EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 3);
    EXPECT_TRUE(cQueueIDs().empty());  // the unit recalled it itself
  }
}

TEST_F(CorvelFramesTest, CurrentSettingsSectionsArePostedAsTheUnitsValues) {
  CCorvelProcObjs c = m_pcDevice->m_cProcObjs;
  // The first index is the input and the second the output. Outputs are numbered from channel 8,
  // so [2][1] is posted as channel 9 with input 2.
  c.m_cLocalMatrixGain[2][1].m_lGain = -640;
  // Cutting four bytes removes the slot word, which leaves the section id at offset 0.
  std::string strPayload = strSectionPayload(0, 3, c).substr(4);  // no preset word
  vDeviceFrame(GET_CURRENT_SETTINGS_SECTION, strPayload);
  const ULONG32 ID = m_pcDevice->ulGetDeviceID();
  ASSERT_EQ(m_pcDevice->m_cWrites.size(), 128u);
  bool bFound = false;
  for (const CRecordingCorvel::SWrite& w : m_pcDevice->m_cWrites) {
    EXPECT_FALSE(w.bSend);
    // The updating flag must be set while the values are posted and cleared again once the frame
    // is done, as checked after the loop; the same holds for the wizard flag.
    EXPECT_TRUE(w.bUpdating);
    EXPECT_TRUE(w.bWizard);  // crosspoints keep the routing mode
    if (w.cParam.cGetParamRef() == CParamRef(ID, 9, CORVEL_OBJ_LOCAL_MATRIX, 0, ID, 2)) {
      EXPECT_EQ(w.cParam.lGetValue(), -640);
      bFound = true;
    }
  }
  EXPECT_TRUE(bFound);
  EXPECT_FALSE(m_pcDevice->m_bUpdatingFromDevice);
  EXPECT_FALSE(m_pcDevice->m_bRoutingWizardOpen);
  // The model itself is written only through the routing.
  EXPECT_EQ(m_pcDevice->m_cProcObjs.m_cLocalMatrixGain[2][1].m_lGain, 0);
  // Damaged sections are not posted.
  m_pcDevice->m_cWrites.clear();
  vDeviceFrame(GET_CURRENT_SETTINGS_SECTION, strPayload.substr(0, 500));
  std::string strBad = strPayload;
  // Section id 9 is out of range. The rest of the payload is whole, so the id alone must stop the
  // frame.
  vPutWord(strBad, 0, 9);
  vDeviceFrame(GET_CURRENT_SETTINGS_SECTION, strBad);
  EXPECT_TRUE(m_pcDevice->m_cWrites.empty());
}

// Progress is the number of replies received as a percentage of those expected, so it can be
// traced only while some are expected.
TEST_F(CorvelFramesTest, LibraryProgressIsNeverDividedByNothing) {
  CTraceCapture cTrace;
  m_pcDevice->sLibraryLoad() = LoadLibraryInfo();
  vDeviceFrame(SET_PRESET_DATA, strWords({1, 0}));
  EXPECT_FALSE(cTrace.bContains("Set preset data block"));
  // The frame above has already been counted, so the record is reset to make the next reply the
  // first one. One reply of four gives the 25 at the end of the trace line.
  m_pcDevice->sLibraryLoad() = LoadLibraryInfo();
  m_pcDevice->sLibraryLoad().ulExpectedReplies = 4;
  vDeviceFrame(SET_PRESET_DATA, strWords({1, 0}));
  EXPECT_TRUE(cTrace.bContains("Set preset data block 1, 0 - 25"));
}

// --- meters ---

struct CViewPanel : CDevicePanelBase {
  CXPString strGetPanelName() override { return CXPString("Stub Panel"); }
};

// Feeds one meter message to a panel in different views and checks which levels are posted and how
// the raw words become hundredths of a decibel.
TEST_F(CorvelFramesTest, MeterWordsAndWhatIsShown) {
  // The hook is set before the device is added and asked for its panel, so that the panel is the
  // stub, whose page and channel the test can set directly.
  CCorvelDevice::sHooks().fnMakePanel = [](CCorvelDevice*, CCore*) -> CDevicePanelBase* { return new CViewPanel; };
  m_pcDevice = pcAdd();
  auto* pcPanel = static_cast<CDevicePanelBase*>(m_pcDevice->pcGetControlPanel());
  ASSERT_TRUE(pcPanel);
  std::vector<CParam> cPosted;
  m_cPlatform.m_fnOnMessage = [&](const SCoreMessage& s) {
    if (s.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
    // Copies each parameter while the message is being delivered, so the checks do not depend on
    // how long the posted list lives.
    for (const CParam* pc : *reinterpret_cast<CParamList*>(s.ulData1)) cPosted.push_back(*pc);
  };
  // Lies outside the range of a 32-bit value, so a level that was not posted cannot be confused
  // with INT_MIN, which stands for no signal.
  const long long NONE = 1LL << 40;
  auto lLevel = [&](ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulBand) -> long long {
    for (const CParam& c : cPosted)
      if (c.cGetParamRef() == CParamRef(m_pcDevice->ulGetDeviceID(), ulChannel, ulKind, 0, ulBand, 0))
        return c.lGetValue();
    return NONE;
  };
  // 48 words make the 192 bytes of a message. Each input has four words: level, second meter, then
  // DEQ bands from the third word. The first four outputs have their limiters from word 32 and
  // levels from word 36; output 5's level is word 44. The filler 0x00800000 is 2^23, which is 0 dB
  // for levels.
  std::vector<ULONG32> aul(48, 0x00800000);
  // 2^20 is an eighth of 2^23, and 20 log10(1/8) is -18.06 dB, or -1806. The input offset of 76
  // makes it -1730.
  aul[4] = 0x00100000;   // input 2: -1806 + 76
  aul[8] = 0x40800000;   // input 3: bits 30 and 31 dropped, 76
  // All bits set means no signal. It must not be treated like input 3's word, where the two top
  // bits are dropped and a level remains.
  aul[12] = 0xFFFFFFFF;  // input 4: no signal
  aul[13] = 0;           // input 4's second meter: no signal
  aul[6] = 0x01000000;   // input 2, DEQ band 0: 0 dB at 2^-24
  // Limiter and DEQ words have their 0 dB at 2^24, one doubling above the levels. This is 2^25, so
  // it reads +6.02 dB.
  aul[32] = 0x02000000;  // output 1 limiter: 602
  aul[36] = 0;           // output 1 level: no signal, no offset
  aul[37] = 0xFFFFFFFF;  // output 2 likewise
  aul[44] = 0x00800000;  // output 5: -76
  std::string strMeters;
  for (ULONG32 w : aul) strMeters += strWord(w);
  // View 0 shows the inputs, 1 the outputs, 3 the DEQ of the active channel and 7 the system page.
  // The flags name the groups of meters that must be posted; in a row without any, nothing may be
  // posted at all.
  struct SCase {
    const char* pchName;
    bool bOpen;
    ULONG32 ulView, ulActive;
    bool bInputs, bOutputs, bDEQ;
  } const asCases[] = {
      {"closed panel, no monitor: nothing", false, 0, 0, false, false, false},
      {"inputs view", true, 0, 1, true, false, false},
      {"outputs view", true, 1, 1, false, true, false},
      {"DEQ view of input 2", true, 3, 1, false, false, true},
      {"DEQ view of input 1", true, 3, 0, false, false, true},
      {"system view", true, 7, 1, false, false, false},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    pcPanel->vSetOpen(c.bOpen);
    pcPanel->m_ulActivePage = c.ulView;
    pcPanel->m_ulActiveChannel = c.ulActive;
    cPosted.clear();
    m_cPlatform.vClearMessages();
    vDeviceFrame(METER_DATA, strMeters);
    if (!c.bInputs && !c.bOutputs && !c.bDEQ) {
      EXPECT_TRUE(cPosted.empty());
      continue;
    }
    EXPECT_EQ(lLevel(0, CORVEL_OBJ_LEVEL_METER, 0), c.bInputs ? 76 : NONE);
    // The second input meter gets no offset: the filler reads 0 here and 76 on the first meter.
    EXPECT_EQ(lLevel(0, CORVEL_OBJ_INPUT_METER2, 0), c.bInputs ? 0 : NONE);
    if (c.bInputs) {
      EXPECT_EQ(lLevel(1, CORVEL_OBJ_LEVEL_METER, 0), -1730);
      EXPECT_EQ(lLevel(2, CORVEL_OBJ_LEVEL_METER, 0), 76);
      EXPECT_EQ(lLevel(3, CORVEL_OBJ_LEVEL_METER, 0), INT_MIN + 76);  // no signal, then the input's offset
      EXPECT_EQ(lLevel(3, CORVEL_OBJ_INPUT_METER2, 0), INT_MIN);
    }
    EXPECT_EQ(lLevel(8, CORVEL_OBJ_LIMITER_METER, 0), c.bOutputs ? 602 : NONE);
    if (c.bOutputs) {
      // The outputs' offset of -76 is not applied when there is no signal, as INT_MIN - 76 would
      // overflow a signed 32-bit value.
      EXPECT_EQ(lLevel(8, CORVEL_OBJ_LEVEL_METER, 0), INT_MIN);
      EXPECT_EQ(lLevel(9, CORVEL_OBJ_LEVEL_METER, 0), INT_MIN);
      EXPECT_EQ(lLevel(12, CORVEL_OBJ_LEVEL_METER, 0), -76);
      EXPECT_EQ(lLevel(15, CORVEL_OBJ_LEVEL_METER, 0), -76);
    }
    // Only the active input's DEQ bands.
    EXPECT_EQ(lLevel(1, CORVEL_OBJ_DEQ_METER, 0), c.bDEQ && c.ulActive == 1 ? 0 : NONE);
    // The filler 2^23 is half of the DEQ reference 2^24, hence -602.
    EXPECT_EQ(lLevel(0, CORVEL_OBJ_DEQ_METER, 0), c.bDEQ && c.ulActive == 0 ? -602 : NONE);
  }
  // The error count: a 192-byte message holds none, a 196-byte one does and
  // redraws a panel on the System view.
  pcPanel->vSetOpen(true);
  pcPanel->m_ulActivePage = 7;
  vDeviceFrame(METER_DATA, strMeters);
  EXPECT_EQ(m_pcDevice->m_ulMessageErrorCount, 0u);
  m_cPlatform.vClearMessages();
  // The count is a 49th word at offset 192, right behind the 48 meter words.
  vDeviceFrame(METER_DATA, strMeters + strWord(17));
  EXPECT_EQ(m_pcDevice->m_ulMessageErrorCount, 17u);
  const std::vector<ULONG32> cCodes = m_cPlatform.cPostedCodes();
  EXPECT_EQ(std::count(cCodes.begin(), cCodes.end(), CORE_MSG_REDRAW_DEVICE_PANEL), 1);
  vDeviceFrame(METER_DATA, strMeters.substr(0, 191) + strWord(18));  // 195 bytes: short of the count
  EXPECT_EQ(m_pcDevice->m_ulMessageErrorCount, 17u);
  vDeviceFrame(METER_DATA, strMeters.substr(0, 191));  // short: ignored
  EXPECT_EQ(m_pcDevice->m_ulMessageErrorCount, 17u);
  // The handler refers to cPosted, a local of this test, so it must be removed before that goes
  // out of scope.
  m_cPlatform.m_fnOnMessage = nullptr;
}

// --- wall-panel item events ---

std::string strEntry(const CXPMACAddress& cMAC, std::initializer_list<ULONG32> cWords) {
  // An entry is six address bytes followed by words without padding: five words give 26 bytes,
  // four give 22.
  return std::string(reinterpret_cast<const char*>(cMAC.m_ucAddress), 6) + strWords(cWords);
}

// An item event can name several units. The device must find the entries with its own address,
// skip the others, and turn them into parameter writes.
TEST_F(CorvelFramesTest, WallPanelItemEvents) {
  const ULONG32 ID = m_pcDevice->ulGetDeviceID();
  const CXPMACAddress cMine = m_pcDevice->cGetMACAddress(), cOther(1, 2, 3, 4, 5, 6);
  // The head is a zero word, the kind and a block of zeros. 72 zeros put the count at offset 80,
  // and 60 put it at 68.
  auto strHead = [](ULONG32 ulKind, size_t ulText) { return strWords({0, ulKind}) + std::string(ulText, '\0'); };
  // Kind 2: count at 80, 26-byte entries from 84, the gain 8 bytes before the end.
  auto strGain = [&](ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulInput) {
    // The other unit's entry stands first, so taking the first entry without comparing addresses
    // would give a gain for channel 9 in every case.
    return strHead(2, 72) + strWord(2) + strEntry(cOther, {501, 0, 9, 0, 0}) +
           strEntry(cMine, {501, ulKind, ulChannel, ulInput, 0}) + strWord(static_cast<ULONG32>(-1200)) + strWord(0);
  };
  // Kind 3: count at 68, 26-byte entries from 72 with the state last.
  auto strRouting = [&](ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulInput) {
    return strHead(3, 60) + strWord(1) + strEntry(cMine, {501, ulKind, ulChannel, ulInput, 1});
  };
  // An empty cWant means the event must cause no write. In the entries, kind 0 is the channel
  // itself, 1 a local crosspoint and 12 a network crosspoint. The row whose count is 2 holds just
  // one entry; although that entry is valid, the whole event is dropped.
  struct SCase {
    const char* pchName;
    std::string strPayload;
    std::vector<CParam> cWant;
  } const asCases[] = {
      {"gain of a channel", strGain(0, 3, 0), {CParam::cMakeGain(CParamRef(ID, 3, CORVEL_OBJ_GAIN, 0, 0, 0), -1200)}},
      {"gain of a local crosspoint",
       strGain(1, 9, 2),
       {CParam::cMakeGain(CParamRef(ID, 9, CORVEL_OBJ_LOCAL_MATRIX, 0, ID, 2), -1200)}},
      {"gain of a network crosspoint",
       strGain(12, 9, 5),
       {CParam::cMakeGain(CParamRef(ID, 9, CORVEL_OBJ_NETWORK_MATRIX, 0, ID, 5), -1200)}},
      {"gain of an unknown kind", strGain(7, 9, 5), {}},
      {"mute of a channel", strRouting(0, 12, 0), {CParam(CParamRef(ID, 12, CORVEL_OBJ_GAIN, 1, 0, 0), 1, PARAM_BOOL)}},
      {"mute of a network crosspoint",
       strRouting(12, 10, 7),
       {CParam(CParamRef(ID, 10, CORVEL_OBJ_NETWORK_MATRIX, 1, ID, 7), 1, PARAM_BOOL)}},
      {"a count beyond the data", strHead(3, 60) + strWord(2) + strEntry(cMine, {501, 0, 12, 0, 1}), {}},
      {"cut short", strHead(2, 10), {}},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    m_pcDevice->m_cWrites.clear();
    vDeviceFrame(CAIMO_ITEM_EVENT, c.strPayload);
    std::vector<CParam> cGot;
    for (const auto& w : m_pcDevice->m_cWrites) {
      cGot.push_back(w.cParam);
      EXPECT_FALSE(w.bSend);  // the units apply the event themselves
    }
    EXPECT_EQ(cGot, c.cWant);
  }

  // Kind 4: output 9 with on-states for local inputs 0 and 3 and network
  // input 6; entries of 22 bytes.
  std::string str = strHead(4, 60) + strWord(1) + strEntry(cMine, {501, 1, 9, 0}) + strWord(4);
  str += strEntry(cMine, {501, 1, 9, 0}) + strEntry(cMine, {501, 1, 9, 3}) + strEntry(cMine, {501, 12, 9, 6});
  // The other unit's on-state for input 5 must not count, so this device's local input 5 is
  // expected to be muted.
  str += strEntry(cOther, {501, 1, 9, 5});
  m_pcDevice->m_cWrites.clear();
  vDeviceFrame(CAIMO_ITEM_EVENT, str);
  // The listed on-states describe the whole output: all 8 local and all 8 network crosspoints are
  // written, and those not listed are muted.
  ASSERT_EQ(m_pcDevice->m_cWrites.size(), 16u);
  for (ULONG32 n = 0; n < 16; ++n) {
    const ULONG32 ulInput = n % 8;
    const bool bLocal = n < 8;
    const bool bOn = bLocal ? (ulInput == 0 || ulInput == 3) : ulInput == 6;
    // The parameter is a mute, so on is written as 0 and off as 1.
    EXPECT_EQ(m_pcDevice->m_cWrites[n].cParam,
              CParam(CParamRef(ID, 9, bLocal ? CORVEL_OBJ_LOCAL_MATRIX : CORVEL_OBJ_NETWORK_MATRIX, 1, ID, ulInput),
                     bOn ? 0 : 1, PARAM_BOOL))
        << n;
  }

  // Kind 1: a recall of this device's slot 4.
  m_pcDevice->m_ucPresetUsed[4] = 1;
  // Recall entries are 10 bytes, an address and a zero-based slot word. The other unit recalls
  // slot 1, which must not be followed here; this device's slot 4 becomes current preset 5. The
  // slot is marked as used first, since a recall of an unused slot is ignored.
  vDeviceFrame(CAIMO_ITEM_EVENT, strHead(1, 60) + strWord(2) + strEntry(cOther, {1}).substr(0, 10) +
                                     strEntry(cMine, {4}).substr(0, 10));
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 5);
}

// --- firmware ---

TEST_F(CorvelFramesTest, FirmwareExchangeToTheReboot) {
  const std::wstring strPath = m_cPlatform.strGetTempDirectoryPath() + L"/corvel.bin";
  {
    CXPArchive cFile(strPath, CXPArchive::store);
    // 700 bytes need two blocks, a full one of 512 and a rest of 188, so both the step to a next
    // block and the step to the end are reached.
    const std::string strImage(700, '\x5A');
    cFile.vWrite(strImage.data(), static_cast<ULONG32>(strImage.size()));
    ASSERT_TRUE(cFile.bClose());
  }
  // Empties the queue between the steps, so each check sees only what the latest reply caused.
  auto vClear = [this] {
    tLocked([](CCorvelDevice& d) {
      d.vClearMessageQueue();
      return 0;
    });
  };
  m_pcDevice->vStartFirmwareUpgrade(strPath);
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{START_FIRMWARE_LOAD}));
  vClear();
  vDeviceFrame(START_FIRMWARE_LOAD, strWord(0));
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{SEND_FIRMWARE_BLOCK}));
  EXPECT_EQ(pcQueued(0)->ulGetPayloadLength(), 512u);
  vClear();
  // The reply holds a result code and then the block's index. Code 0 for block 0 moves the upload
  // on to block 1.
  vDeviceFrame(SEND_FIRMWARE_BLOCK, strWords({0, 0}));
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{SEND_FIRMWARE_BLOCK}));
  EXPECT_EQ(pcQueued(0)->lGetSubIndex(), 1);
  vClear();
  // Block 1 was the last, so its reply must lead to the end request and not to another block.
  vDeviceFrame(SEND_FIRMWARE_BLOCK, strWords({0, 1}));
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{END_FIRMWARE_LOAD}));
  vClear();
  vDeviceFrame(END_FIRMWARE_LOAD, strWord(0));
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{REBOOT_DEVICE}));
  // The reboot request waits for no reply, and the upgrade already counts as finished when it is
  // queued.
  EXPECT_FALSE(pcQueued(0)->bExpectReply());
  EXPECT_FALSE(m_pcDevice->bFirmwareUpgradeActive());

  // An error code ends the upload: supervision resumes.
  vClear();
  m_pcDevice->vStartFirmwareUpgrade(strPath);
  ASSERT_TRUE(m_pcDevice->bFirmwareUpgradeActive());
  // A code other than 0 must stop the exchange before the first block is sent.
  vDeviceFrame(START_FIRMWARE_LOAD, strWord(3));
  EXPECT_FALSE(m_pcDevice->bFirmwareUpgradeActive());
  // The queue was not cleared after the start, so the start request may still be in it; what must
  // not appear is a block.
  EXPECT_TRUE(cQueueIDs().empty() || cQueueIDs() == std::vector<ULONG32>{START_FIRMWARE_LOAD});
}

}  // namespace
}  // namespace vantor_test
