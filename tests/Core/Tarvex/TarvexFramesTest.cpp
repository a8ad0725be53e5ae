// Frames from a Tarvex unit (and the wall panels' item events): what each
// one does to the model, the send queue and the values posted for the
// routing, or that it is ignored; recalls by their flags; meters; channel
// frames; the firmware exchange; the library-load count.
#include <algorithm>
#include <climits>
#include <functional>

#include "Core/CommsMessage.h"
#include "Core/Devices/Tarvex/TarvexReports.h"
#include "Core/Devices/Tarvex/TarvexSections.h"
#include "Core/FamilyShell.h"
#include "Core/XPArchive.h"
#include "TarvexRepliesFixture.h"
#include "support/ScriptedFamilyShell.h"

namespace vantor_test {
namespace {

using D = CRecordingTarvex;

// Builds a 140-byte reply: the type and length words, then 132 bytes of data. The offsets are
// written as 8 plus the place in the data, so the name is at 8, the firmware version at 68 and the
// mute at 80. A smaller ulSize cuts the end off; 139 is one byte short.
std::string strDeviceInfo(ULONG32 ulType, ULONG32 ulLengthWord, size_t ulSize = 140, ULONG32 ulMute = 0) {
  std::string str = strWords({ulType, ulLengthWord}) + std::string(132, '\0');
  // Copies the seven letters without a terminator; the zero fill behind them ends the name.
  std::memcpy(&str[8], "Balcony", 7);
  vPutWord(str, 8 + 60, 10203004);
  vPutWord(str, 8 + 64, 48000);
  vPutWord(str, 8 + 72, ulMute);
  vPutWord(str, 8 + 76, 0x00021234);  // PIN 0x1234, restricted panel
  str.resize(ulSize, '\0');
  return str;
}

// ulSet counts from 1 for the stored presets, and 0 means the current header. Set 3 therefore
// lands in slot index 2.
std::string strHeaderPayload(ULONG32 ulSet, const TarvexDeviceMemoryInfo& s) {
  UCHAR auc[TARVEX_HEADER_PAYLOAD_SIZE];
  // The writer fills the buffer and returns its length while the string's arguments are evaluated,
  // so the bytes are in place when the string copies them.
  return std::string(reinterpret_cast<const char*>(auc), ulWriteTarvexHeaderPayload(s, ulSet, auc, sizeof auc));
}

// The GET_PRESET_DATA reply: slot index, section, length, data.
std::string strSectionPayload(ULONG32 ulSlot, ULONG32 ulSection, const CTarvexProcObjs& c) {
  // Unlike the header's set number, the slot here is the 0-based index.
  UCHAR auc[DSP_SECTION_BUFFER_SIZE];
  return std::string(reinterpret_cast<const char*>(auc),
                     ulWriteTarvexSectionPayload(c, ulSlot, ulSection, auc, sizeof auc));
}

class TarvexFramesTest : public CTarvexRepliesFixture {};

// One frame and what must come of it. The table tests run fnPayload, send its result as a frame
// with ulID and then call fnCheck.
struct SFrameCase {
  const char* pchName;
  ULONG32 ulID;
  // May also change the device first, for example to mark a slot as used. It runs before the model
  // is recorded, so such changes do not count as the frame's effect.
  std::function<std::string(D&)> fnPayload;                // built from the device (its records)
  std::function<void(D&, TarvexFramesTest&)> fnCheck;      // null: ignored
};

TEST_F(TarvexFramesTest, DeviceLevelFrames) {
  using T = TarvexFramesTest;
  // Checks ten queued requests from ulFirst on: each must be a kept GET_PRESET_DATA with the slot
  // index in its first word and the section 0 to 9, in order, in the word at byte 4.
  auto bKept120s = [](T& t, ULONG32 ulSlot, size_t ulFirst) {
    for (ULONG32 n = 0; n < 10; ++n) {
      const CCommsMessage* pc = t.pcQueued(ulFirst + n);
      if (pc->ulGetMessageID() != GET_PRESET_DATA || !pc->bKeep() || t.ulQueuedWord(ulFirst + n, 0) != ulSlot ||
          t.ulQueuedWord(ulFirst + n, 4) != n)
        return false;
    }
    return true;
  };
  const SFrameCase asCases[] = {
      {"104 device information", GET_DEVICE_INFO, [](D&) { return strDeviceInfo(502, 132); },
       [](D& d, T& t) {
         EXPECT_EQ(d.m_cInfo.ulFirmwareVersion, 10203004u);
         EXPECT_EQ(d.m_cInfo.ulSampleRate, 48000u);
         EXPECT_EQ(d.m_cInfo.ulLockCode, 0x00021234u);
         EXPECT_EQ(d.strGetName(), "Balcony");
         EXPECT_TRUE(t.cQueueIDs().empty());  // the unit's global mute is the system's
       }},
      {"104 of another type word is taken", GET_DEVICE_INFO, [](D&) { return strDeviceInfo(999, 132); },
       [](D& d, T&) { EXPECT_EQ(d.m_cInfo.ulFirmwareVersion, 10203004u); }},
      {"104 muted while the system is not: the unit follows", GET_DEVICE_INFO,
       [](D&) { return strDeviceInfo(502, 132, 140, 1); },
       [](D&, T& t) {
         // The unit reports itself muted and the system is not, so one message with the value 0
         // goes back to lift the mute. The unit's report does not change the system.
         ASSERT_EQ(t.cQueueIDs(), std::vector<ULONG32>{SET_GLOBAL_MUTE});
         EXPECT_EQ(t.ulQueuedWord(0, 0), 0u);
       }},
      {"104 length word 84", GET_DEVICE_INFO, [](D&) { return strDeviceInfo(502, 84); }, nullptr},
      {"104 cut short", GET_DEVICE_INFO, [](D&) { return strDeviceInfo(502, 132, 139); }, nullptr},
      {"114 store, name cut to 63 bytes", STORE_PRESET,
       [](D& d) {
         // A store copies the current settings. This delay is set in the current block only, so
         // finding it in slot 40 proves the copy.
         d.m_cCurrentProcObjs.m_cDelay[3].m_ulDelay = 999;
         return strWords({39, 0x6, 200}) + std::string(70, 'n');
       },
       [](D& d, T&) {
         EXPECT_EQ(d.m_ucPresetUsed[39], 1);
         EXPECT_EQ(d.m_cPresetMemoryInfo[39].ulRecallFlags, 0x6u);
         // The length word says 200 and only 70 bytes follow, yet neither decides the result: the
         // name field keeps 63 bytes, and byte 63 stays 0 as the terminator.
         EXPECT_EQ(d.m_cPresetMemoryInfo[39].strGetName(), std::string(63, 'n'));
         EXPECT_EQ(d.m_cPresetMemoryInfo[39].ucName[63], 0);
         EXPECT_EQ(d.m_cPresetMemoryInfo[39].strGetChannelName(15), "Output 16");
         EXPECT_EQ(d.m_cPresetProcObjs[39].m_cDelay[3].m_ulDelay, 999u);
         // The current preset is counted from 1 and the slot in the frame from 0, so slot 39
         // becomes preset 40.
         EXPECT_EQ(d.m_cInfo.ucCurrentPreset, 40);
       }},
      {"114 a short name leaves no tail of the current one", STORE_PRESET,
       [](D&) { return strWords({2, 0, 3}) + "Bar"; },
       [](D& d, T&) { EXPECT_EQ(d.m_cPresetMemoryInfo[2].strGetName(), "Bar"); }},
      {"114 without name bytes keeps the current header's name", STORE_PRESET,
       [](D& d) {
         // Two different names, one in the current header and one in the slot, tell whether an
         // empty name keeps the current one or leaves the slot's old one.
         d.m_cCurrentMemoryInfo.vSetName("Stage");
         d.m_cPresetMemoryInfo[4].vSetName("Old");
         return strWords({4, 0, 0});
       },
       [](D& d, T&) {
         EXPECT_EQ(d.m_ucPresetUsed[4], 1);
         EXPECT_EQ(d.m_cPresetMemoryInfo[4].strGetName(), "Stage");
       }},
      {"114 slot 100", STORE_PRESET, [](D&) { return strWords({100, 0, 4}) + "Hall"; }, nullptr},
      {"114 cut short", STORE_PRESET, [](D&) { return strWords({2, 0}); }, nullptr},
      {"115 recall of an unused slot", RECALL_PRESET, [](D&) { return strWord(7); }, nullptr},
      {"115 slot 100", RECALL_PRESET, [](D&) { return strWord(100); }, nullptr},
      {"116 clear of the current preset", CLEAR_PRESET,
       [](D& d) {
         d.m_ucPresetUsed[8] = 1;
         // 0x89 is preset 9 with the top bit set. The low seven bits decide whether the cleared
         // slot is the current one: index 8 is preset 9, so the number goes to 0.
         d.m_cInfo.ucCurrentPreset = 0x89;
         d.m_cPresetMemoryInfo[8].ulRecallFlags = 3;
         d.m_cPresetMemoryInfo[8].vSetName("Old");
         return strWord(8);
       },
       [](D& d, T&) {
         EXPECT_EQ(d.m_ucPresetUsed[8], 0);
         // A cleared slot gets its default name back, numbered from 1, and loses its recall flags.
         EXPECT_EQ(d.m_cPresetMemoryInfo[8].strGetName(), "Preset 9");
         EXPECT_EQ(d.m_cPresetMemoryInfo[8].ulRecallFlags, 0u);
         EXPECT_EQ(d.m_cInfo.ucCurrentPreset, 0);
       }},
      {"116 clear of another slot", CLEAR_PRESET,
       [](D& d) {
         d.m_ucPresetUsed[8] = 1;
         // Preset 3 is current while index 8 is cleared, so the number must stay.
         d.m_cInfo.ucCurrentPreset = 0x03;
         return strWord(8);
       },
       [](D& d, T&) {
         EXPECT_EQ(d.m_ucPresetUsed[8], 0);
         EXPECT_EQ(d.m_cInfo.ucCurrentPreset, 3);
       }},
      {"116 slot 4000000000", CLEAR_PRESET, [](D&) { return strWord(4000000000u); }, nullptr},
      {"117 a shorter name than the old one", SET_PRESET_NAME,
       [](D& d) {
         // The old name is longer than the new one: copying just three bytes over it would leave
         // "Barset 12".
         d.m_cPresetMemoryInfo[11].vSetName("Fooset 12");
         return strWords({11, 3}) + "Bar";
       },
       [](D& d, T&) { EXPECT_EQ(d.m_cPresetMemoryInfo[11].strGetName(), "Bar"); }},
      {"117 slot 100", SET_PRESET_NAME, [](D&) { return strWords({100, 4}) + "Quiz"; }, nullptr},
      {"117 cut short", SET_PRESET_NAME, [](D&) { return strWord(5); }, nullptr},
      {"118 slots 0, 5 and 7 used: their headers asked, the fetch busy", GET_PRESET_STATUS,
       [](D&) {
         // The table is a count word and one byte per slot, which is why the slot indices below
         // are offset by 4.
         std::string str = strWord(100) + std::string(100, '\0');
         str[4 + 0] = str[4 + 5] = 1;
         str[4 + 7] = 2;  // any byte but 0 is used, taken as 1
         return str;
       },
       [](D& d, T& t) {
         ASSERT_EQ(t.cQueueIDs(), (std::vector<ULONG32>{GET_PRESET_INFO, GET_PRESET_INFO, GET_PRESET_INFO}));
         // The requests count presets from 1: indices 0, 5 and 7 are asked for as 1, 6 and 8.
         EXPECT_EQ(t.ulQueuedWord(0, 0), 1u);
         EXPECT_EQ(t.ulQueuedWord(1, 0), 6u);
         EXPECT_EQ(t.ulQueuedWord(2, 0), 8u);
         EXPECT_TRUE(t.pcQueued(1)->bKeep());
         EXPECT_TRUE(d.sPresetTransfer().bBusy);
         // Counts the used slots, one for each header asked, although each slot is later fetched
         // in ten sections.
         EXPECT_EQ(d.sPresetTransfer().ulExpectedSections, 3u);
         EXPECT_EQ(d.m_ucPresetUsed[5], 1);
         EXPECT_EQ(d.m_ucPresetUsed[7], 1);
       }},
      {"118 with no used slot asks nothing", GET_PRESET_STATUS, [](D&) { return strWord(100) + std::string(100, '\0'); },
       [](D& d, T& t) {
         EXPECT_TRUE(t.cQueueIDs().empty());
         EXPECT_FALSE(d.sPresetTransfer().bBusy);
       }},
      {"118 with a count other than 100", GET_PRESET_STATUS,
       [](D&) { return strWord(99) + std::string(100, '\x01'); }, nullptr},
      {"118 cut short", GET_PRESET_STATUS, [](D&) { return strWord(100) + std::string(99, '\x01'); }, nullptr},
      {"119 of slot 3 asks its ten sections, kept", GET_PRESET_INFO,
       [](D& d) {
         // Starts from the current header and changes one field, so the rest of the record stays
         // valid and the effect can be traced to that field.
         TarvexDeviceMemoryInfo s = d.m_cCurrentMemoryInfo;
         s.vSetName("Three");
         return strHeaderPayload(3, s);
       },
       [bKept120s](D& d, T& t) {
         EXPECT_EQ(d.m_cPresetMemoryInfo[2].strGetName(), "Three");
         // The header's arrival is what starts the fetch of the slot's data. The frame names set
         // 3, while the requests carry index 2.
         ASSERT_EQ(t.cQueueIDs(), std::vector<ULONG32>(10, GET_PRESET_DATA));
         EXPECT_TRUE(bKept120s(t, 2, 0));
       }},
      {"119 current header, same routing mode", GET_PRESET_INFO,
       [](D& d) {
         TarvexDeviceMemoryInfo s = d.m_cCurrentMemoryInfo;
         s.vSetChannelName(4, "Fill");
         return strHeaderPayload(0, s);
       },
       [](D& d, T& t) {
         EXPECT_EQ(d.m_cCurrentMemoryInfo.strGetChannelName(4), "Fill");
         // A channel name alone must not cause the view to be selected again; only a change of
         // routing mode does that, as the next case shows.
         EXPECT_EQ(t.m_pcPanel->ulRefreshes, 0u);
         EXPECT_TRUE(t.cQueueIDs().empty());
       }},
      {"119 current header, new routing mode: the view is selected again", GET_PRESET_INFO,
       [](D& d) {
         TarvexDeviceMemoryInfo s = d.m_cCurrentMemoryInfo;
         s.ucRoutingMode = 3;
         return strHeaderPayload(0, s);
       },
       [](D& d, T& t) {
         EXPECT_EQ(d.m_cCurrentMemoryInfo.ucRoutingMode, 3);
         EXPECT_EQ(t.m_pcPanel->ulRefreshes, 1u);
       }},
      {"119 preset 101", GET_PRESET_INFO, [](D& d) { return strHeaderPayload(101, d.m_cCurrentMemoryInfo); }, nullptr},
      {"119 length word 256", GET_PRESET_INFO,
       [](D& d) {
         std::string str = strHeaderPayload(3, d.m_cCurrentMemoryInfo);
         // The word at byte 4 is the length. The rest of the payload stays correct, so only the
         // wrong length can be the reason for ignoring it.
         vPutWord(str, 4, 256);
         return str;
       },
       nullptr},
      {"120 section 3 fills the crosspoints of outputs 4-7", GET_PRESET_DATA,
       [](D& d) {
         CTarvexProcObjs c = d.m_cCurrentProcObjs;
         // Crosspoints are indexed by input first and output second. Both changed ones, outputs 4
         // and 7, are the ends of the range section 3 carries.
         c.m_cMatrixGain[9][4].m_lGain = -450;
         c.m_cMatrixGain[0][7].m_ucFlags = 1;
         return strSectionPayload(2, 3, c);
       },
       [](D& d, T&) {
         EXPECT_EQ(d.m_cPresetProcObjs[2].m_cMatrixGain[9][4].m_lGain, -450);
         EXPECT_EQ(d.m_cPresetProcObjs[2].m_cMatrixGain[0][7].m_ucFlags, 1);
         EXPECT_EQ(d.m_cPresetProcObjs[2].m_cMatrixGain[0][3].m_ucFlags, 1);  // outputs 0-3 not in it: as before
       }},
      {"120 section 7 fills outputs 4-7", GET_PRESET_DATA,
       [](D& d) {
         CTarvexProcObjs c = d.m_cCurrentProcObjs;
         // One value from each of three object types, on outputs 5, 7 and 6, to show that the
         // section carries more than the filters.
         c.m_cOutputPEQ[5][3].m_ulFrequency = 123400;
         c.m_cLimiter[7].m_ulAttack = 4321;
         c.m_cEQGain[6].m_lGain = -75;
         return strSectionPayload(60, 7, c);
       },
       [](D& d, T&) {
         EXPECT_EQ(d.m_cPresetProcObjs[60].m_cOutputPEQ[5][3].m_ulFrequency, 123400u);
         EXPECT_EQ(d.m_cPresetProcObjs[60].m_cLimiter[7].m_ulAttack, 4321u);
         EXPECT_EQ(d.m_cPresetProcObjs[60].m_cEQGain[6].m_lGain, -75);
       }},
      {"120 section id 10", GET_PRESET_DATA,
       [](D& d) {
         std::string str = strSectionPayload(9, 2, d.m_cCurrentProcObjs);
         // The payload is built as a valid section 2 and only the section word is then changed.
         // Valid sections are 0 to 9, so 10 is the first one refused.
         vPutWord(str, 4, 10);
         return str;
       },
       nullptr},
      {"120 slot 100", GET_PRESET_DATA, [](D& d) { return strSectionPayload(100, 2, d.m_cCurrentProcObjs); }, nullptr},
      {"120 length word beyond the frame", GET_PRESET_DATA,
       [](D& d) {
         std::string str = strSectionPayload(9, 2, d.m_cCurrentProcObjs);
         // The length word at byte 8 now claims far more data than the frame holds; the handler
         // must refuse it before reading.
         vPutWord(str, 8, 100000);
         return str;
       },
       nullptr},
      {"120 section cut short", GET_PRESET_DATA,
       [](D& d) { return strSectionPayload(9, 6, d.m_cCurrentProcObjs).substr(0, 1000); }, nullptr},
      {"126 outside a library load only counts", SET_PRESET_DATA, [](D&) { return strWords({1, 0}); },
       [](D& d, T&) { EXPECT_EQ(d.sLibraryLoad().ulReceivedReplies, 1u); }},
      {"128 calibration", GET_CAL_INFO,
       [](D&) {
         std::string str(76, '\0');
         // The serial number is the last word of the 76 bytes, so a frame of 75 bytes cannot hold
         // it and is ignored in the next case.
         vPutWord(str, 72, 778899);
         return str;
       },
       [](D& d, T& t) {
         EXPECT_EQ(d.m_cCalInfo.ulSerialNumber, 778899u);
         const std::vector<ULONG32> c = t.m_cPlatform.cCodes();
         // The arrival is also posted to the platform as a message. Only its presence is checked,
         // not its place among others.
         EXPECT_NE(std::find(c.begin(), c.end(), static_cast<ULONG32>(CORE_MSG_CAL_INFO_RECEIVED)), c.end());
       }},
      {"128 cut short", GET_CAL_INFO, [](D&) { return std::string(75, '\x01'); }, nullptr},
      {"130 input set-up", SET_AES_SETUP, [](D&) { return strWord(0x2A5); },
       [](D& d, T&) { EXPECT_EQ(d.m_cInfo.ucAESSetup, 0xA5); }},
      {"131 lock code", SET_LOCK_CODE, [](D&) { return strWord(0x00011234); },
       [](D& d, T&) { EXPECT_EQ(d.m_cInfo.ulLockCode, 0x00011234u); }},
      {"131 cut short", SET_LOCK_CODE, [](D&) { return std::string(3, '\x01'); }, nullptr},
      {"132 new crossover reads the header and every output back", SET_NEW_XOVER, [](D&) { return ""; },
       [](D&, T& t) {
         // One request for the header and sixteen for the outputs, in that order. Set 0 in the
         // first one asks for the current header and not for a preset.
         std::vector<ULONG32> c = {GET_PRESET_INFO};
         c.insert(c.end(), 16, GET_DEVICE_INFO);
         ASSERT_EQ(t.cQueueIDs(), c);
         EXPECT_EQ(t.ulQueuedWord(0, 0), 0u);
         for (LONG32 o = 0; o < 16; ++o) {
           // The output requests are told apart by their channel, 0 to 15, with -1 as the
           // sub-index.
           EXPECT_EQ(t.pcQueued(1 + o)->lGetChannel(), o);
           EXPECT_EQ(t.pcQueued(1 + o)->lGetSubIndex(), -1);
         }
       }},
      {"141 device options", GET_DEVICE_OPTIONS, [](D&) { return strHex("01 00 02 01"); },
       [](D& d, T&) {
         EXPECT_EQ(std::string(reinterpret_cast<char*>(d.m_cInfo.ucDeviceOptions), 4), strHex("01 00 02 01"));
       }},
      {"141 cut short", GET_DEVICE_OPTIONS, [](D&) { return strHex("01 00 03"); }, nullptr},
      {"142 reply", SET_DEVICE_OPTIONS, [](D&) { return strHex("01 00 03 00"); }, nullptr},
      {"112 reply", 112, [](D&) { return strWord(1); }, nullptr},
      {"113 reply", SET_DEVICE_NAME, [](D&) { return strWord(50) + std::string(50, 'x'); }, nullptr},
      {"keepalive", 1066, [](D&) { return strWord(0); }, nullptr},
      {"136 gains block", CONTROL_PANEL_GET_GAINS, [](D&) { return std::string(300, '\0'); }, nullptr},
  };
  for (const SFrameCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    // Builds the fixture anew for each case, so used slots, names and queued messages from one
    // case cannot decide the next. The framework's own TearDown then ends the last one.
    TearDown();
    SetUp();
    const std::string strPayload = c.fnPayload(*m_pcDevice);
    // Taken after the payload function, which may change the device itself, and before the frame.
    // Only then does a difference mean that the frame changed the model.
    const std::string strBefore = strModel();
    vKeepFuzzSeed(c.pchName, -1, 0, c.ulID, strPayload);
    CTraceCapture cTrace;
    vDeviceFrame(c.ulID, strPayload);
    // 0x1234 is 4660 in decimal, the form searched for in the trace.
    EXPECT_FALSE(cTrace.bContains("4660"));  // the PIN 0x1234 is never traced
    EXPECT_TRUE(m_pcDevice->m_cWrites.empty());  // device-level frames write nothing through the routing
    if (c.fnCheck) {
      c.fnCheck(*m_pcDevice, *this);
      continue;
    }
    // Compared inside a truth test, so a failure prints the short text and not two whole models.
    EXPECT_TRUE(strModel() == strBefore) << "the model changed";
    EXPECT_TRUE(cQueueIDs().empty());
  }
}

TEST_F(TarvexFramesTest, TheLastSectionOfTheLastSlotEndsTheFetch) {
  std::string strTable = strWord(100) + std::string(100, '\0');
  // Indices 1 and 3 are used, so the headers that answer below are sets 2 and 4.
  strTable[4 + 1] = strTable[4 + 3] = 1;
  vDeviceFrame(GET_PRESET_STATUS, strTable);
  ASSERT_TRUE(m_pcDevice->sPresetTransfer().bBusy);
  vDeviceFrame(GET_PRESET_INFO, strHeaderPayload(2, m_pcDevice->m_cCurrentMemoryInfo));
  vDeviceFrame(GET_PRESET_INFO, strHeaderPayload(4, m_pcDevice->m_cCurrentMemoryInfo));
  // The two header requests are still in the queue, and each header reply has added ten section
  // requests: 2 + 20.
  EXPECT_EQ(cQueueIDs().size(), 2u + 20);
  for (ULONG32 ulSlot : {1u, 3u})
    for (ULONG32 s = 0; s < 10; ++s) {
      vDeviceFrame(GET_PRESET_DATA, strSectionPayload(ulSlot, s, m_pcDevice->m_cCurrentProcObjs));
      // Busy until section 9 of index 3 has arrived. The last section of index 1 must not end the
      // fetch, because another used slot is still to come.
      EXPECT_EQ(m_pcDevice->sPresetTransfer().bBusy, !(ulSlot == 3 && s == 9)) << ulSlot << " " << s;
    }
  // Grows once for each finished slot, not for each of the twenty sections, to match the expected
  // count of used slots.
  EXPECT_EQ(m_pcDevice->sPresetTransfer().ulReceivedSections, 2u);
}

// --- recalls ---

TEST_F(TarvexFramesTest, RecallByTheSlotsFlags) {
  CTarvexDevice& d = *m_pcDevice;
  // Slot 3 differs from the current settings in every part a recall takes.
  CTarvexProcObjs& cSlot = d.m_cPresetProcObjs[2];
  cSlot.m_cGain[1].m_lGain = -100;
  cSlot.m_cOutputPEQ[4][2].m_ulFrequency = 5555;
  cSlot.m_cLimiter[4].m_ulAttack = 777;
  cSlot.m_cEQGain[5].m_lGain = -40;
  cSlot.m_cMatrixGain[1][3].m_lGain = -300;
  cSlot.m_cNetworkInputGain[6].m_lGain = -250;
  d.m_cPresetMemoryInfo[2].vSetChannelName(9, "Sub");
  d.m_cPresetMemoryInfo[2].ulLinkMasks[9] = 0x600;
  d.m_cPresetMemoryInfo[2].ucRoutingMode = 4;
  d.m_ucPresetUsed[2] = 1;
  struct SCase {
    ULONG32 ulFlags;
    bool bMatrix, bOutputs, bMuted;
  } const asCases[] = {
      {0x0, true, true, true}, {0x1, true, true, false}, {0x4, false, true, true},
      {0x8, true, false, true}, {0xD, false, false, false}, {0x12, true, true, true},
  };
  const CTarvexProcObjs cBefore = d.m_cCurrentProcObjs;
  const TarvexDeviceMemoryInfo sBefore = d.m_cCurrentMemoryInfo;
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulFlags);
    // Each round starts from the same settings; otherwise values taken over by an earlier recall
    // would still be there when a flag should have kept them out.
    d.m_cCurrentProcObjs = cBefore;
    d.m_cCurrentMemoryInfo = sBefore;
    d.m_cPresetMemoryInfo[2].ulRecallFlags = c.ulFlags;
    m_pcPanel->ulGraphRecomputes = 0;
    vDeviceFrame(RECALL_PRESET, strWord(2));
    const CTarvexProcObjs& o = d.m_cCurrentProcObjs;
    EXPECT_EQ(o.m_cMatrixGain[1][3].m_lGain, c.bMatrix ? -300 : 0);
    EXPECT_EQ(o.m_cNetworkInputGain[6].m_lGain, c.bMatrix ? -250 : 0);
    EXPECT_EQ(o.m_cGain[1].m_lGain, c.bOutputs ? -100 : 0);
    EXPECT_EQ(o.m_cOutputPEQ[4][2].m_ulFrequency, c.bOutputs ? 5555u : cBefore.m_cOutputPEQ[4][2].m_ulFrequency);
    EXPECT_EQ(o.m_cLimiter[4].m_ulAttack, c.bOutputs ? 777u : cBefore.m_cLimiter[4].m_ulAttack);
    // The same in each case: a recall that takes the limiters must not disturb the reference
    // level.
    EXPECT_EQ(o.m_cLimiter[4].m_lReferenceLevel, TARVEX_REF_LEVEL);
    EXPECT_EQ(o.m_cEQGain[5].m_lGain, c.bOutputs ? -40 : 0);
    // Muting does not depend on the outputs being taken: with 0x8 the gains stay as they were but
    // the mute bit is set on all 16.
    for (ULONG32 k = 0; k < 16; ++k) EXPECT_EQ(o.m_cGain[k].m_ucFlags & 1, c.bMuted ? 1 : 0) << k;
    const TarvexDeviceMemoryInfo& s = d.m_cCurrentMemoryInfo;
    EXPECT_EQ(s.strGetChannelName(9), c.bOutputs ? "Sub" : "Output 10");
    // 0x200 is bit 9, output 10 linked with itself alone. Names and link masks go with the
    // outputs, so 0x8 keeps them.
    EXPECT_EQ(s.ulLinkMasks[9], c.bOutputs ? 0x600u : 0x200u);
    // The routing mode and the preset's name are taken whatever the flags say, even with 0xD,
    // where both matrix and outputs stay.
    EXPECT_EQ(s.ucRoutingMode, 4);
    EXPECT_EQ(s.strGetName(), "Preset 3");
    EXPECT_EQ(d.m_cInfo.ucCurrentPreset, 3);
    EXPECT_EQ(m_pcPanel->ulGraphRecomputes, 1u);
    EXPECT_TRUE(cQueueIDs().empty());  // the unit recalled it itself
    EXPECT_TRUE(m_pcDevice->m_cWrites.empty());  // nothing through the routing
  }
}

// --- current settings sections (140) ---

TEST_F(TarvexFramesTest, CurrentSettingsSectionsArePostedAsTheUnitsValues) {
  const ULONG32 ID = ulID();
  CTarvexProcObjs c = m_pcDevice->m_cCurrentProcObjs;
  const ULONG32 ulQBefore = c.m_cOutputPEQ[5][2].m_ulQ;
  c.m_cLimiter[5].m_lThreshold = TARVEX_REF_LEVEL - 1000;  // travels as -1000
  c.m_cOutputPEQ[5][2].m_ulType = 3;
  c.m_cOutputPEQ[5][2].m_ulQ = 777;
  // This frame begins with the section word, so the four bytes of the slot word are dropped from
  // the payload built for a preset section.
  const std::string strPayload = strSectionPayload(0, 7, c).substr(4);  // no slot word
  vDeviceFrame(GET_CURRENT_SETTINGS_SECTION, strPayload);
  const std::vector<CParam> cWrites = m_pcDevice->cWritten();
  // Per output: 16 bands of 5, two crossovers of 3, the EQ gain, the gain's
  // three, the limiter's lock and six.
  ASSERT_EQ(cWrites.size(), 4u * (80 + 6 + 1 + 3 + 7));
  for (const CRecordingTarvex::SWrite& w : m_pcDevice->m_cWrites) {
    EXPECT_FALSE(w.bSend);
    EXPECT_TRUE(w.bIgnoring);  // the unit's values never mark the preset
  }
  // Gives the place of the first write to a parameter, or -1 if there is none. Since -1 is below
  // any real place, a comparison of two places means something only once the first is known to be
  // there.
  auto nAt = [&](const CParamRef& r) {
    for (size_t n = 0; n < cWrites.size(); ++n)
      if (cWrites[n].cGetParamRef() == r) return static_cast<long>(n);
    return -1L;
  };
  const long nThreshold = nAt(CParamRef(ID, 5, TARVEX_OBJ_LIMITER, 0, 0, 0));
  ASSERT_GE(nThreshold, 0);
  // The limiter's threshold travels relative to the reference level and is posted as an absolute
  // value: -1000 gives 1200, so the reference level is 2200.
  EXPECT_EQ(cWrites[nThreshold].lGetValue(), 1200);
  EXPECT_LT(nAt(CParamRef(ID, 5, TARVEX_OBJ_LIMITER, 5, 0, 0)), nAt(CParamRef(ID, 5, TARVEX_OBJ_LIMITER, 2, 0, 0)));
  // The type before the Q it resets, so the reported Q stands.
  const long nType = nAt(CParamRef(ID, 5, TARVEX_OBJ_FILTER, 4, 2, 0)), nQ = nAt(CParamRef(ID, 5, TARVEX_OBJ_FILTER, 3, 2, 0));
  ASSERT_GE(nType, 0);
  EXPECT_LT(nType, nQ);
  EXPECT_EQ(cWrites[nQ].ulGetValue(), 777u);
  EXPECT_GE(nAt(CParamRef(ID, 4, TARVEX_OBJ_EQ_GAIN, 0, 0, 0)), 0);
  EXPECT_EQ(nAt(CParamRef(ID, 3, TARVEX_OBJ_EQ_GAIN, 0, 0, 0)), -1);  // output 3 is section 6's
  // The flag was set during the writes, as seen above, and must be down again afterwards, or later
  // changes by the user would not mark the preset either.
  EXPECT_FALSE(m_pcDevice->m_bIgnorePresetModified);
  // The model itself is written only through the routing.
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cOutputPEQ[5][2].m_ulQ, ulQBefore);

  // A crosspoint section: gain and mute, the device id in the element word.
  m_pcDevice->m_cWrites.clear();
  c.m_cMatrixGain[14][9].m_lGain = -640;
  c.m_cMatrixGain[14][9].m_ucFlags = 1;
  vDeviceFrame(GET_CURRENT_SETTINGS_SECTION, strSectionPayload(0, 4, c).substr(4));
  // Four outputs with 16 inputs each and two values per crosspoint, gain and mute: 128 writes.
  ASSERT_EQ(m_pcDevice->m_cWrites.size(), 4u * 16 * 2);
  const std::vector<CParam> cMatrix = m_pcDevice->cWritten();
  // Section 4 covers outputs 8 to 11, so output 9 is the second group of 16. Input 14 there is
  // crosspoint 30, with its gain at place 60 and its mute at 61.
  EXPECT_EQ(cMatrix[2 * (16 * 1 + 14)], CParam::cMakeGain(CParamRef(ID, 9, TARVEX_OBJ_MATRIX_GAIN, 0, ID, 14), -640));
  EXPECT_EQ(cMatrix[2 * (16 * 1 + 14) + 1], CParam(CParamRef(ID, 9, TARVEX_OBJ_MATRIX_GAIN, 1, ID, 14), 1, PARAM_BOOL));

  // Damaged sections are not posted.
  m_pcDevice->m_cWrites.clear();
  vDeviceFrame(GET_CURRENT_SETTINGS_SECTION, strPayload.substr(0, 500));
  std::string strBad = strPayload;
  // Section 10 does not exist. The frame before it was cut to 500 bytes, and the one after it
  // announces 100 bytes of data but brings none.
  vPutWord(strBad, 0, 10);
  vDeviceFrame(GET_CURRENT_SETTINGS_SECTION, strBad);
  vDeviceFrame(GET_CURRENT_SETTINGS_SECTION, strWords({0, 100}));
  EXPECT_TRUE(m_pcDevice->m_cWrites.empty());
}

// --- library-load count (126) ---

TEST_F(TarvexFramesTest, TheLastReplyOfALibraryLoadGivesAHundred) {
  CScriptedShell cShell;
  // The shell is a local object known to the library by its address, so it has to be taken out
  // again before the test ends.
  vSetFamilyShell(&cShell);
  cShell.bProgressShown = true;
  m_pcDevice->sLibraryLoad().ulExpectedReplies = 40;
  // Two replies short of the end: the next one gives 39 of 40, 97.5 percent cut to 97, and the
  // last one gives 100.
  m_pcDevice->sLibraryLoad().ulReceivedReplies = 38;
  CTraceCapture cTrace;
  vDeviceFrame(SET_PRESET_DATA, strWords({3, 9}));
  vDeviceFrame(SET_PRESET_DATA, strWords({4, 9}));
  EXPECT_EQ(cShell.cProgress, (std::vector<ULONG32>{97, 100}));
  EXPECT_TRUE(cTrace.bContains("Set preset data block 4, 9 - 100"));
  // Without the sheet only the count grows.
  cShell.bProgressShown = false;
  // The count starts over while the sheet is hidden. One reply must raise it to 1 without adding a
  // third value to the progress list.
  m_pcDevice->sLibraryLoad().ulReceivedReplies = 0;
  vDeviceFrame(SET_PRESET_DATA, strWords({1, 0}));
  EXPECT_EQ(cShell.cProgress.size(), 2u);
  EXPECT_EQ(m_pcDevice->sLibraryLoad().ulReceivedReplies, 1u);
  // Without this the pointer would outlive cShell and later tests would reach a destroyed object.
  vSetFamilyShell(nullptr);
}

}  // namespace
}  // namespace vantor_test
