// Frames from a Karvo unit: what each one does to the model and the send
// queue, or that it is ignored.
#include <functional>

#include "Core/Controls/DevicePanelBase.h"
#include "KarvoFixture.h"
#include "StubSysMon.h"

namespace vantor_test {
namespace {

// Grows the string with zero bytes when the word would end past it, so a put can lengthen a frame;
// a builder that needs an exact size has to resize after its last put.
void vPut(std::string& str, size_t ulOffset, ULONG32 ul) {
  if (str.size() < ulOffset + 4) str.resize(ulOffset + 4, '\0');
  std::memcpy(&str[ulOffset], strWord(ul).data(), 4);
}
// The one-byte counterpart of vPut, for flag, lock and mode bytes that sit between the words at
// odd offsets; it grows the string in the same way.
void vPutByte(std::string& str, size_t ulOffset, UCHAR uc) {
  if (str.size() < ulOffset + 1) str.resize(ulOffset + 1, '\0');
  str[ulOffset] = static_cast<char>(uc);
}

// Two words come first, then the 84 bytes that the length word counts: 8 + 84 = 92. A ulSize of 91
// therefore leaves a frame one byte short of what it announces, while ulLengthWord can be wrong on
// its own with the size still right.
std::string strDeviceInfo(ULONG32 ulLengthWord, ULONG32 ulFirmware, size_t ulSize = 92) {
  std::string str(ulSize, '\0');
  vPut(str, 0, 201);
  vPut(str, 4, ulLengthWord);
  std::memcpy(&str[8], "Amp Rack 2", 10);       // name
  vPut(str, 8 + 60, ulFirmware);                  // firmware
  vPut(str, 8 + 64, 48000);                       // sample rate
  vPut(str, 8 + 72, 0x00021234);                  // lock code: PIN 0x1234, restricted
  // Sets the requested size again, since a put beyond a small ulSize would have lengthened the
  // frame and hidden the cut.
  str.resize(ulSize);
  return str;
}

// Everything not put here stays zero. The last value ends at byte 247 of 248, so the case that
// drops the final byte still carries every value below, and only the length check can make the
// device refuse it.
std::string strInputReport() {
  std::string str(248, '\0');
  vPut(str, 0, static_cast<ULONG32>(-600));        // gain
  vPutByte(str, 12, 0x3);                          // muted, inverted
  // The bands start at 14 and are 18 bytes apart, with the frequency 4 bytes into each: 14 + 36 +
  // 4 = 54.
  vPut(str, 14 + 18 * 2 + 4, 150000);              // PEQ band 2 frequency
  vPut(str, 122, static_cast<ULONG32>(-600));      // compressor threshold, relative
  vPut(str, 138, 4);                               // ratio
  vPut(str, 143, 3000);                            // delay
  vPut(str, 152, 105);                             // high-pass type
  // Bands of 43 bytes start at 162, and two of them end at 248, the size of the report. The mode
  // of the second is at 162 + 43 + 38 = 243.
  vPut(str, 162 + 43 + 38, 0x30000012);            // DEQ band 1 filter mode
  return str;
}

// The report of one output: four crosspoints of 14 bytes come first, one for each input, followed
// by the output's own processing. Thresholds are relative to a reference that depends on the
// device type, so the zero below does not read back as zero.
std::string strOutputReport() {
  std::string str(354, '\0');
  // The flag travels as value 2 in this byte but is expected as bit 0 of the model's crosspoint
  // flags, so the device has to translate it rather than copy it.
  for (ULONG32 i = 0; i < 4; ++i) vPutByte(str, 14 * i + 12, 2);  // every crosspoint flagged
  vPut(str, 14 * 3, static_cast<ULONG32>(-300));                   // crosspoint gain from input D
  vPut(str, 210, 211);                                              // low-pass type
  vPutByte(str, 210 + 9, 0x80);                                     // low-pass lock
  vPut(str, 306, static_cast<ULONG32>(-250));                       // output gain
  vPut(str, 320, 0);                                                // limiter threshold, relative
  vPut(str, 345, 4000);                                             // delay
  return str;
}

// One row of the table: a device of type ulType is made, fnFeed hands it frames and fnCheck looks
// at the model and the queue afterwards. Both get the device as an argument because the fixture's
// helpers fall back to m_pcDevice, which is a different one.
struct SFrameCase {
  const char* pchName;
  ULONG32 ulType;
  std::function<void(CKarvoFixture&, CKarvoDevice*)> fnFeed;
  std::function<void(CKarvoFixture&, CKarvoDevice*)> fnCheck;
};

class KarvoFramesTest : public CKarvoFixture {};

// A count word and one byte for each of 100 slots, 104 bytes in all. The numbers in cUsed count
// from 0, so {0, 4, 99} marks presets 1, 5 and 100. A ulSize of 103 cuts off the byte of the last
// slot.
std::string strPresetStatus(ULONG32 ulCount, std::initializer_list<int> cUsed, size_t ulSize = 104) {
  std::string str = strWord(ulCount) + std::string(100, '\0');
  for (int n : cUsed) str[4 + n] = 1;
  str.resize(ulSize);
  return str;
}

// ulPreset counts from 1 here, and 0 stands for the current settings. The two words are followed
// by 256 bytes, the only length the device accepts; offsets below are 8 plus the place within
// those bytes.
std::string strPresetHeader(ULONG32 ulPreset, ULONG32 ulLengthWord) {
  std::string str = strWord(ulPreset) + strWord(ulLengthWord) + std::string(256, '\0');
  std::memcpy(&str[8], "Late Show", 9);
  vPut(str, 8 + 216, 0x5);
  vPutByte(str, 8 + 225, 3);  // routing mode
  return str;
}

// ulSlot counts from 0, unlike the number in a preset header. Three words precede the data, which
// holds 56 bytes for each output: 8 * 56 = 448. The length word and the real data size are
// separate arguments so that they can disagree, or agree on a section that is too short.
std::string strSection3(ULONG32 ulSlot, ULONG32 ulLengthWord, size_t ulData) {
  std::string str = strWord(ulSlot) + strWord(3) + strWord(ulLengthWord) + std::string(ulData, '\0');
  // Output 3 has index 2, so its gain is at 12 + 112 = 124. The model keeps the four inputs first
  // in m_cGain, which makes this m_cGain[6].
  vPut(str, 12 + 56 * 2, static_cast<ULONG32>(-800));  // output 3 gain
  return str;
}

TEST_F(KarvoFramesTest, EachFrameChangesWhatItCarriesOrNothing) {
  // Taken before any frame arrives, as the reference for the case in which a filter reply must
  // leave all input filters as they were.
  const CKarvoProcObjs cDefaults = m_pcDevice->m_cCurrentProcObjs;
  const SFrameCase asCases[] = {
      {"104 device information", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_DEVICE_INFO, strDeviceInfo(84, 60040123), pc); },
       [](auto&, CKarvoDevice* pc) {
         EXPECT_EQ(pc->m_sDeviceInfo.ulFirmwareVersion, 60040123u);
         EXPECT_EQ(pc->m_sDeviceInfo.ulSampleRate, 48000u);
         EXPECT_EQ(pc->strGetName(), "Amp Rack 2");
         // The upper half of the lock code, 2 here, is the lock mode, and that makes the device
         // count as locked.
         EXPECT_TRUE(pc->bIsLocked());
       }},
      {"104 with a global mute the system does not have", 201,
       [](auto& f, auto* pc) {
         std::string str = strDeviceInfo(84, 7);
         // The mute word lies between the sample rate at 64 and the lock code at 72.
         vPut(str, 8 + 68, 1);
         f.vDeviceFrame(GET_DEVICE_INFO, str, pc);
       },
       [](auto& f, CKarvoDevice* pc) {
         // The device does not take over the unit's mute: it queues a single frame 123 with
         // payload 0, which sends the system's unmuted state back.
         ASSERT_EQ(f.cQueueIDs(pc), (std::vector<ULONG32>{123}));
         EXPECT_EQ(f.strQueuedPayload(0, pc), strWord(0));
       }},
      {"104 with length word 83", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_DEVICE_INFO, strDeviceInfo(83, 7), pc); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_sDeviceInfo.ulFirmwareVersion, 0u); }},
      {"104 cut short", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_DEVICE_INFO, strDeviceInfo(84, 7, 91), pc); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_sDeviceInfo.ulFirmwareVersion, 0u); }},
      {"111 with the error count", 201,
       [](auto& f, auto* pc) { f.vDeviceFrame(METER_DATA, std::string(192, '\0') + strWord(7) + std::string(32, '\0'), pc); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_ulMessageErrorCount, 7u); }},
      {"111 of 196 bytes", 201,
       [](auto& f, auto* pc) { f.vDeviceFrame(METER_DATA, std::string(192, '\0') + strWord(7), pc); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_ulMessageErrorCount, 0u); }},
      {"118 with slots 1, 5 and 100 used", 201,
       [](auto& f, auto* pc) { f.vDeviceFrame(GET_PRESET_STATUS, strPresetStatus(100, {0, 4, 99}), pc); },
       [](auto& f, CKarvoDevice* pc) {
         // One header request is queued for each used slot, in slot order. The requests count from
         // 1, so indexes 0, 4 and 99 become 1, 5 and 100.
         EXPECT_EQ(f.cQueueIDs(pc), (std::vector<ULONG32>{119, 119, 119}));
         EXPECT_EQ(f.strQueuedPayload(0, pc), strWord(1));
         EXPECT_EQ(f.strQueuedPayload(1, pc), strWord(5));
         EXPECT_EQ(f.strQueuedPayload(2, pc), strWord(100));
         EXPECT_TRUE(pc->sGetPresetTransfer().bBusy);
         // One for each used slot, although a header later asks for four sections of its slot. The
         // transfer test below relies on the same count when three section 3 frames end the
         // transfer.
         EXPECT_EQ(pc->sGetPresetTransfer().ulExpectedSections, 3u);
         EXPECT_EQ(pc->m_ucPresetUsed[4], 1);
       }},
      {"118 with count 99", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_PRESET_STATUS, strPresetStatus(99, {0}), pc); },
       [](auto& f, CKarvoDevice* pc) {
         // A wrong count rejects the frame as a whole: no request goes out, and the used byte of
         // slot 1 is not stored either.
         EXPECT_TRUE(f.cQueueIDs(pc).empty());
         EXPECT_EQ(pc->m_ucPresetUsed[0], 0);
       }},
      {"118 cut short", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_PRESET_STATUS, strPresetStatus(100, {0}, 103), pc); },
       [](auto& f, CKarvoDevice* pc) { EXPECT_TRUE(f.cQueueIDs(pc).empty()); }},
      {"119 for preset 5", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_PRESET_INFO, strPresetHeader(5, 256), pc); },
       [](auto& f, CKarvoDevice* pc) {
         // Preset 5 on the wire is index 4 in the model.
         EXPECT_EQ(strKarvoName(pc->m_sPresetMemoryInfo[4].ucPresetName, 64), "Late Show");
         EXPECT_EQ(pc->m_sPresetMemoryInfo[4].ulRecallFlags, 5u);
         // A preset's header leads on to its data: four requests, for sections 0 to 3. These name
         // the slot from 0, so preset 5 is asked for as 4.
         EXPECT_EQ(f.cQueueIDs(pc), (std::vector<ULONG32>{120, 120, 120, 120}));
         for (ULONG32 s = 0; s < 4; ++s) EXPECT_EQ(f.strQueuedPayload(s, pc), strWord(4) + strWord(s));
       }},
      {"119 for the current settings", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_PRESET_INFO, strPresetHeader(0, 256), pc); },
       [](auto& f, CKarvoDevice* pc) {
         // Number 0 fills the current settings instead of a slot, and no section requests follow.
         EXPECT_EQ(pc->m_sCurrentMemoryInfo.ucRoutingMode, 3);
         EXPECT_TRUE(f.cQueueIDs(pc).empty());
       }},
      {"119 with length word 255", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_PRESET_INFO, strPresetHeader(5, 255), pc); },
       [](auto& f, CKarvoDevice* pc) {
         EXPECT_EQ(pc->m_sPresetMemoryInfo[4].ulRecallFlags, 0u);
         EXPECT_TRUE(f.cQueueIDs(pc).empty());
       }},
      {"119 for preset 101", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_PRESET_INFO, strPresetHeader(101, 256), pc); },
       [](auto& f, CKarvoDevice* pc) { EXPECT_TRUE(f.cQueueIDs(pc).empty()); }},
      {"120 section 3 of slot 4", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_PRESET_DATA, strSection3(4, 448, 448), pc); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_cPresetProcObjs[4].m_cGain[6].m_lGain, -800); }},
      {"120 announcing more data than it holds", 201,
       [](auto& f, auto* pc) { f.vDeviceFrame(GET_PRESET_DATA, strSection3(4, 448, 447), pc); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_cPresetProcObjs[4].m_cGain[6].m_lGain, 0); }},
      {"120 with a section cut short", 201,
       [](auto& f, auto* pc) { f.vDeviceFrame(GET_PRESET_DATA, strSection3(4, 440, 440), pc); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_cPresetProcObjs[4].m_cGain[6].m_lGain, 0); }},
      {"120 for slot 100", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_PRESET_DATA, strSection3(100, 448, 448), pc); },
       [](auto&, CKarvoDevice*) {}},
      {"132 crossover changed on the unit", 206, [](auto& f, auto* pc) { f.vDeviceFrame(SET_NEW_XOVER, "", pc); },
       [](auto& f, CKarvoDevice* pc) {
         // The settings header is asked for again, then a full report of each channel. Type 206
         // has four inputs and six outputs, hence ten requests.
         std::vector<ULONG32> c = {119};
         for (int n = 0; n < 10; ++n) c.push_back(104);  // every channel of the type
         EXPECT_EQ(f.cQueueIDs(pc), c);
       }},
      {"130 AES set-up", 201, [](auto& f, auto* pc) { f.vDeviceFrame(SET_AES_SETUP, strWord(0x125), pc); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_sDeviceInfo.ucAESSetup, 0x25); }},
      {"128 calibration", 201,
       [](auto& f, auto* pc) {
         // The serial number is the last word of the 60 bytes, so the 59-byte case cuts into it.
         // That case is filled with 0x01 so that a partial copy would show up as a serial number
         // other than 0.
         std::string str(60, '\0');
         vPut(str, 56, 4242);
         f.vDeviceFrame(GET_CAL_INFO, str, pc);
       },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_sCalInfo.ulSerialNumber, 4242u); }},
      {"128 cut short", 201, [](auto& f, auto* pc) { f.vDeviceFrame(GET_CAL_INFO, std::string(59, '\x01'), pc); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_sCalInfo.ulSerialNumber, 0u); }},
      {"full input report on type 216", 216,
       [](auto& f, auto* pc) { EXPECT_TRUE(f.bChannelFrame(1, -1, GET_DEVICE_INFO, strInputReport(), pc)); },
       [](auto&, CKarvoDevice* pc) {
         const CKarvoProcObjs& c = pc->m_cCurrentProcObjs;
         EXPECT_EQ(c.m_cGain[1].m_lGain, -600);
         // Bit 0 is mute and bit 1 is polarity, both passed on as the unit sent them.
         EXPECT_EQ(c.m_cGain[1].m_ucFlags & 3, 3);
         EXPECT_EQ(c.m_cInputPEQ[1][2].m_ulFrequency, 150000u);
         // The reference is 1000 on this type. The next case sends the same -600 to type 201 and
         // expects 1600, a reference of 2200.
         EXPECT_EQ(c.m_cCompressor[1].m_lThreshold, 400);  // -600 plus the type-216 reference
         EXPECT_EQ(c.m_cDelay[1].m_ulDelay, 3000u);
         EXPECT_EQ(c.m_cInputHPF[1].m_ulType, 105u);
         EXPECT_EQ(c.m_cInputDEQ[1][1].m_ulMode, 0x30000012u);
         // Report values are not an edit: the recalled preset stays unmodified.
         EXPECT_EQ(pc->m_sDeviceInfo.ucCurrentPreset & 0x80, 0);
       }},
      {"full input report on type 201", 201,
       [](auto& f, auto* pc) { EXPECT_TRUE(f.bChannelFrame(0, -1, GET_DEVICE_INFO, strInputReport(), pc)); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_cCurrentProcObjs.m_cCompressor[0].m_lThreshold, 1600); }},
      {"input report with extreme compressor thresholds", 201,
       [](auto& f, auto* pc) {
         // Channel 3 gets the maximum and channel 2 the minimum. With a positive reference only
         // the maximum can overflow: 2147483647 + 2200 would wrap to a negative value, which the
         // sign checks below would catch.
         for (LONG32 l : {INT32_MAX, INT32_MIN}) {
           std::string str = strInputReport();
           vPut(str, 122, static_cast<ULONG32>(l));
           EXPECT_TRUE(f.bChannelFrame(l < 0 ? 2 : 3, -1, GET_DEVICE_INFO, str, pc));
         }
       },
       // Saturated rather than wrapped: the top word stays the highest threshold.
       [](auto&, CKarvoDevice* pc) {
         EXPECT_GT(pc->m_cCurrentProcObjs.m_cCompressor[3].m_lThreshold, 0);
         EXPECT_LT(pc->m_cCurrentProcObjs.m_cCompressor[2].m_lThreshold, 0);
       }},
      {"input report of 247 bytes", 201,
       [](auto& f, auto* pc) { EXPECT_FALSE(f.bChannelFrame(0, -1, GET_DEVICE_INFO, strInputReport().substr(0, 247), pc)); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[0].m_lGain, 0); }},
      {"full output report on an amplifier type", 206,
       [](auto& f, auto* pc) { EXPECT_TRUE(f.bChannelFrame(5, -1, GET_DEVICE_INFO, strOutputReport(), pc)); },
       [](auto&, CKarvoDevice* pc) {
         // Channel 5 is the second output, because channels 0 to 3 are inputs. Arrays kept for
         // outputs alone use index 1, while gain and delay, shared by inputs and outputs, use 5.
         const CKarvoProcObjs& c = pc->m_cCurrentProcObjs;
         for (ULONG32 i = 0; i < 4; ++i) EXPECT_EQ(c.m_cMatrixGain[i][1].m_ucFlags & 1, 1) << i;
         EXPECT_EQ(c.m_cMatrixGain[3][1].m_lGain, -300);
         EXPECT_EQ(c.m_cOutputLPF[1].m_ulType, 211u);
         EXPECT_EQ(c.m_cOutputLPF[1].m_ucLock, 0x80);
         EXPECT_EQ(c.m_cGain[5].m_lGain, -250);
         // The report holds 0, so this is the bare output reference of type 206; type 216 gives
         // 1000 in the next case.
         EXPECT_EQ(c.m_cLimiter[1].m_lThreshold, 1400);
         EXPECT_EQ(c.m_cDelay[5].m_ulDelay, 4000u);
       }},
      {"full output report on type 216", 216,
       [](auto& f, auto* pc) { EXPECT_TRUE(f.bChannelFrame(4, -1, GET_DEVICE_INFO, strOutputReport(), pc)); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_cCurrentProcObjs.m_cLimiter[0].m_lThreshold, 1000); }},
      {"output report of 353 bytes", 201,
       [](auto& f, auto* pc) { EXPECT_FALSE(f.bChannelFrame(4, -1, GET_DEVICE_INFO, strOutputReport().substr(0, 353), pc)); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[4].m_lGain, 0); }},
      {"channel 10 of a six-output type", 206,
       [](auto& f, auto* pc) { EXPECT_FALSE(f.bChannelFrame(10, -1, GET_DEVICE_INFO, strOutputReport(), pc)); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[10].m_lGain, 0); }},
      {"short gain reply", 201,
       [](auto& f, auto* pc) {
         // A reply about the gain alone is 13 bytes, the gain word first and the flags at byte 12,
         // so the four-byte reply in the next case is too short to be used.
         std::string str = strWord(static_cast<ULONG32>(-420)) + std::string(9, '\0');
         str[12] = 1;
         // The result is false although the gain is stored, so false does not mean that a frame
         // was ignored. The full reports above return true when they are taken.
         EXPECT_FALSE(f.bChannelFrame(8, 0, 0, str, pc));
       },
       [](auto&, CKarvoDevice* pc) {
         EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[8].m_lGain, -420);
         EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[8].m_ucFlags & 1, 1);
       }},
      {"short gain reply cut short", 201,
       [](auto& f, auto* pc) { f.bChannelFrame(8, 0, 0, strWord(static_cast<ULONG32>(-420)), pc); },
       [](auto&, CKarvoDevice* pc) { EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[8].m_lGain, 0); }},
      {"short reply for input filter 7", 201,
       [](auto& f, auto* pc) { f.bChannelFrame(0, 3, 4, strWord(7) + strWord(3) + strWord(50000) + std::string(10, '\0'), pc); },
       [&cDefaults](auto&, CKarvoDevice* pc) {
         // Filter number 7 on an input matches neither one of the six bands nor the high-pass, so
         // the reply must not spill into any of them.
         for (ULONG32 b = 0; b < 6; ++b)
           EXPECT_TRUE(pc->m_cCurrentProcObjs.m_cInputPEQ[0][b] == cDefaults.m_cInputPEQ[0][b]);
         EXPECT_TRUE(pc->m_cCurrentProcObjs.m_cInputHPF[0] == cDefaults.m_cInputHPF[0]);
       }},
      {"short reply for output filter 9", 201,
       [](auto& f, auto* pc) { f.bChannelFrame(6, 3, 4, strWord(9) + strWord(206) + strWord(800000) + std::string(1, '\0'), pc); },
       [](auto&, CKarvoDevice* pc) {
         // Number 9 on an output is the low-pass. Channel 6 minus the four inputs gives output
         // index 2.
         EXPECT_EQ(pc->m_cCurrentProcObjs.m_cOutputLPF[2].m_ulType, 206u);
         EXPECT_EQ(pc->m_cCurrentProcObjs.m_cOutputLPF[2].m_ulFrequency, 800000u);
       }},
  };
  // A new device for each row keeps one case's model and queue out of the next.
  for (const SFrameCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CKarvoDevice* pc = pcAdd(s.ulType);
    s.fnFeed(*this, pc);
    s.fnCheck(*this, pc);  // offline: nothing else touches the model
  }
}

// The transfer is counted down by section 3 frames, and while it runs an edit must not wait behind
// the remaining requests.
TEST_F(KarvoFramesTest, PresetTransferEndsWithTheLastSectionAndInsertsEditsBehindTheHead) {
  vDeviceFrame(GET_PRESET_STATUS, strPresetStatus(100, {0, 4, 99}));
  // Three headers asked for; a gain edit during the transfer goes to position 1.
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    CCommsMessage* pc = new CCommsMessage;
    pc->vInit(4, 0, 0, 14, nullptr, true);
    m_pcDevice->vAddCommsMessage(pc);
    UCHAR auc[8] = {};
    CCommsMessage* pcData = new CCommsMessage;
    // A data request on channel -1 is no edit, so it shows that only channel edits move forward
    // during a transfer.
    pcData->vInit(-1, 0, GET_PRESET_DATA, 8, auc, true);
    m_pcDevice->vAddCommsMessage(pcData);
  }
  // The head stays where it is, the edit comes right after it, and the data request goes to the
  // end.
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{119, 0, 119, 119, 120}));
  // Two of the three expected sections arrive, which leaves the transfer busy; slot 99 is the
  // third and ends it.
  for (ULONG32 ulSlot : {0u, 4u}) vDeviceFrame(GET_PRESET_DATA, strSection3(ulSlot, 448, 448));
  EXPECT_TRUE(m_pcDevice->sGetPresetTransfer().bBusy);
  vDeviceFrame(GET_PRESET_DATA, strSection3(99, 448, 448));
  EXPECT_FALSE(m_pcDevice->sGetPresetTransfer().bBusy);
  // With no transfer running an edit is appended.
  vClearQueue();
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    for (ULONG32 ul : {1u, 2u}) {
      CCommsMessage* pc = new CCommsMessage;
      pc->vInit(4, 0, ul, 14, nullptr, true);
      m_pcDevice->vAddCommsMessage(pc);
    }
  }
  // Two edits keep the order in which they were added. Inserting at position 1 would show no
  // difference with two entries in an empty queue, so the transfer state above is what matters for
  // the longer case.
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{1, 2}));
}

// The firmware number has to arrive first, since it decides how the later frames are treated. Both
// the current settings and a preset slot are given a lock that must be gone at the end.
TEST_F(KarvoFramesTest, OldFirmwareClearsTheLocksOfWhatItReports) {
  vDeviceFrame(GET_DEVICE_INFO, strDeviceInfo(84, 600371));
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->m_cCurrentProcObjs.m_cLimiter[2].m_ucLock = 0x80;
  }
  vDeviceFrame(GET_PRESET_STATUS, strPresetStatus(100, {4}));
  std::string strSection = strSection3(4, 448, 448);
  // After the 12 header bytes this is byte 40 of the first output's 56, so it belongs to output 1.
  vPutByte(strSection, 12 + 16 + 24, 0x80);  // output 1 limiter lock byte
  vDeviceFrame(GET_PRESET_DATA, strSection);
  // Taken only after the last frame, because vDeviceFrame locks the same mutex, which cannot be
  // locked twice by one thread.
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  EXPECT_FALSE(m_pcDevice->m_cCurrentProcObjs.bAnyLocked());
  EXPECT_FALSE(m_pcDevice->m_cPresetProcObjs[4].bAnyLocked());
}

// The model must keep the whole lock code, while the trace may show only the lock state and the
// mode from its upper half.
TEST_F(KarvoFramesTest, LockCodeTraceShowsNoPIN) {
  // Has to exist before the frame is handled in order to catch its trace.
  CTraceCapture cTrace;
  vDeviceFrame(SET_LOCK_CODE, strWord(0x00024321));
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulLockCode, 0x00024321u);
  EXPECT_TRUE(cTrace.bContains("New lock code: locked = 1, mode = 2"));
  EXPECT_FALSE(cTrace.bContains("17185"));  // 0x4321
}

// A slot's own recall flags must count, not those of the slot selected in the panel, so the first
// two rows give the two slots opposite mute flags.
TEST_F(KarvoFramesTest, RecallAppliesTheRecalledSlotsFlags) {
  struct SCase {
    const char* pchName;
    // Bit 0 set means the outputs are not muted by the recall, and bit 3 set leaves the outputs
    // out of it: 0x9 has both, so output gains stay at 0.
    ULONG32 ulRecalledFlags;
    ULONG32 ulSelectedFlags;
    bool bOutputsMuted;
    bool bOutputsCopied;
  };
  const SCase asCases[] = {
      {"recalled slot mutes, selected does not", 0x0, 0x1, true, true},
      {"recalled slot does not mute, selected does", 0x1, 0x0, false, true},
      {"outputs not recalled", 0x9, 0x1, false, false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CKarvoDevice* pc = pcAdd(201);
    {
      std::lock_guard<std::mutex> cLock(pc->m_cMutex);
      // Without this mark the recall would be ignored, as the check with slot 50 at the end shows.
      pc->m_ucPresetUsed[2] = 1;
      pc->m_sPresetMemoryInfo[2].ulRecallFlags = s.ulRecalledFlags;
      // Index 9 is an output and index 0 an input; the input gain is expected to be copied in
      // every row, whatever the flags.
      pc->m_cPresetProcObjs[2].m_cGain[9].m_lGain = -333;
      pc->m_cPresetProcObjs[2].m_cGain[0].m_lGain = -111;
      pc->m_ulSelectedPreset = 7;
      pc->m_sPresetMemoryInfo[7].ulRecallFlags = s.ulSelectedFlags;
    }
    vDeviceFrame(RECALL_PRESET, strWord(2), pc);
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[0].m_lGain, -111);
    EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[9].m_lGain, s.bOutputsCopied ? -333 : 0);
    EXPECT_EQ((pc->m_cCurrentProcObjs.m_cGain[9].m_ucFlags & 1) != 0, s.bOutputsMuted);
    // The frame names slot 2 from 0, the device keeps the current preset from 1. A value of
    // exactly 3 also shows that the modified bit, 0x80, is clear.
    EXPECT_EQ(pc->m_sDeviceInfo.ucCurrentPreset, 3);
  }
  // An unused slot changes nothing.
  vDeviceFrame(RECALL_PRESET, strWord(50));
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 0);
}

// An error count or a preset header redraws the open panel only on the page
// that shows it, and never makes it show its page again (a new layout)
// except where the header list must follow.
TEST_F(KarvoFramesTest, ErrorCountAndPresetHeadersRedrawOnlyThePageShowingThem) {
  ULONG32 ulPage = 0;
  ULONG32 ulRefreshes = 0;
  // A panel that shows the test's page and counts the refreshes it is asked for.
  struct CPagePanel : CDevicePanelBase {
    explicit CPagePanel(ULONG32* pul) : m_pulRefreshes(pul) {}
    CXPString strGetPanelName() override { return CXPString("Stub Panel"); }
    void vRefreshFromDevice() override { ++*m_pulRefreshes; }
    ULONG32* m_pulRefreshes;
  };
  // The hook is shared by all devices and captures this test's locals by reference, so it is set
  // before the panel is made and must be reset before the test returns.
  CKarvoDevice::sHooks().fnMakePanel = [&](CKarvoDevice*, CCore*) -> CDevicePanelBase* {
    return new CPagePanel(&ulRefreshes);
  };
  CKarvoDevice* pc = pcAdd(201);
  auto* pcPanel = static_cast<CDevicePanelBase*>(pc->pcGetControlPanel());
  m_pcCore->vShowControlPanel(pc->pcGetControlPanel());
  // Runs what opening the panel has posted, so that it is not counted against the first case.
  m_cPlatform.ulDrain();
  // Counts over all messages recorded so far, for this panel only. The total never starts again,
  // so the cases compare it before and after a frame.
  const auto ulRedraws = [&] {
    size_t n = 0;
    for (const SCoreMessage& s : m_cPlatform.cMessages())
      n += s.ulCode == CORE_MSG_REDRAW_DEVICE_PANEL && s.ulData1 == reinterpret_cast<uintptr_t>(pc->pcGetControlPanel());
    return n;
  };
  const std::string strMeters = std::string(192, '\0');
  // The rows share one device and depend on their order: the third repeats the count of 2 that the
  // second stored, and so must not redraw.
  struct SCase {
    const char* pchName;
    ULONG32 ulPage;
    ULONG32 ulID;
    std::string strPayload;
    bool bRedraw;
    bool bShownAgain;
  } const asCases[] = {
      {"error count, main page", 0, METER_DATA, strMeters + strWord(1) + std::string(32, '\0'), false, false},
      {"error count, system page", 4, METER_DATA, strMeters + strWord(2) + std::string(32, '\0'), true, false},
      {"error count unchanged, system page", 4, METER_DATA, strMeters + strWord(2) + std::string(32, '\0'), false, false},
      {"preset header, main page", 0, GET_PRESET_INFO, strPresetHeader(5, 256), false, false},
      {"preset header, presets page", 3, GET_PRESET_INFO, strPresetHeader(6, 256), true, true},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    ulPage = s.ulPage;
    // Set directly, so that changing the page does not itself ask the panel for a refresh.
    pcPanel->m_ulActivePage = ulPage;
    ulRefreshes = 0;
    const size_t ulBefore = ulRedraws();
    vDeviceFrame(s.ulID, s.strPayload, pc);
    EXPECT_EQ(ulRedraws() - ulBefore, s.bRedraw ? 1u : 0u);
    EXPECT_EQ(ulRefreshes, s.bShownAgain ? 1u : 0u);
  }
  // Closed, the System page is not redrawn for a new count.
  m_pcCore->vRemoveOpenPanel(pc->pcGetControlPanel());
  ulPage = 4;
  pcPanel->m_ulActivePage = ulPage;
  const size_t ulBefore = ulRedraws();
  vDeviceFrame(METER_DATA, strMeters + strWord(3) + std::string(32, '\0'), pc);
  EXPECT_EQ(ulRedraws(), ulBefore);
  EXPECT_EQ(pc->m_ulMessageErrorCount, 3u);
  CKarvoDevice::sHooks() = CKarvoDevice::SHooks();
}

}  // namespace
}  // namespace vantor_test
