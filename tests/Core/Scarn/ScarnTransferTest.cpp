// The Scarn settings transfer and device-level frames: the section and
// header messages, push and pull, the queue rules, device information,
// meters, preset status, headers and sections, calibration, the firmware
// start, and the channel links.
#include <climits>
#include <cstring>

#include "Core/Devices/DSPSections.h"
#include "Core/FamilyDialogs.h"
#include "Core/XPArchive.h"
#include "ScarnDeviceFixture.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

// Checks the messages a device queues and the way it applies the frames a unit sends back. The
// outgoing tests change the model, start a transfer, copy or upload, and compare the queue as
// short text; the incoming tests build raw frames, pass them to vDeviceFrame and look at the
// model, the queue and the posted window messages. Many replies cause the next request, so the
// queue is cleared between steps. Preset numbers are 0 for the current settings and slot + 1 for
// stored ones in most messages, but some messages carry the slot itself.
class ScarnTransferTest : public CScarnDeviceFixture {
 public:
  // Mode 1 pushes the settings to the unit and mode 0 pulls them from it, as the two tests below
  // rely on.
  void vSynchronise(ULONG32 ulMode) {
    tLocked([ulMode](CScarnDevice& d) {
      d.vSynchroniseSettings(ulMode);
      return 0;
    });
  }
  // Section 125 selects the preset's header; 0 and 1 select the input and output data. The result
  // is null when the section has no message, so callers test it before use.
  std::unique_ptr<CCommsMessage> pcSetMessage(ULONG32 ulPreset, ULONG32 ulSection) {
    return std::unique_ptr<CCommsMessage>(
        tLocked([=](CScarnDevice& d) { return d.pcGetPresetSetMessage(ulPreset, ulSection); }));
  }
  // Built with an explicit length, so zero bytes within the payload are kept.
  std::string strPayload(const CCommsMessage& c) {
    return std::string(reinterpret_cast<const char*>(c.pchGetPayload()), c.ulGetPayloadLength());
  }
  // Each queued message as "id" or "id:word0" or "id:word0/word1".
  std::vector<std::string> cQueueText(size_t ulWords) {
    std::vector<std::string> c;
    const std::vector<ULONG32> cIDs = cQueueIDs();
    for (size_t i = 0; i < cIDs.size(); ++i) {
      std::string str = std::to_string(cIDs[i]);
      const CCommsMessage* pc = pcQueued(i);
      if (pc->lGetChannel() != -1) str += "@" + std::to_string(pc->lGetChannel());
      // Stops at the last whole word of the payload, so a short message is printed with fewer
      // words than asked. A channel message reads as in "200@1:2": ID 200, channel 1, first word
      // 2.
      for (size_t w = 0; w < ulWords && pc->ulGetPayloadLength() >= 4 * (w + 1); ++w)
        str += (w ? "/" : ":") + std::to_string(ulQueuedWord(i, 4 * w));
      c.push_back(str);
    }
    return c;
  }
};

TEST_F(ScarnTransferTest, SectionAndHeaderMessages) {
  // Slot 2 is changed and read back as preset 3, so an error of one in the numbering would show in
  // the contents.
  CScarnDevice& d = *m_pcDevice;
  d.m_sMemoryInfo[2].vSetName("Three");
  d.m_cPresetProcObjs[2].m_cDelay[1].m_ulDelay = 321;     // input 1's delay: the last block of its 244
  d.m_cPresetProcObjs[2].m_cMatrixGain[1][3].m_lGain = -77;  // output 3's second crosspoint
  struct SCase {
    // Header payloads are 8 bytes of prefix plus 168 of data. Section payloads have a 12-byte
    // prefix and 2 inputs x 244 = 488 or 4 outputs x 320 = 1280 bytes of data.
    ULONG32 ulPreset, ulSection, ulID, ulLength;
  } const asCases[] = {{0, 125, SET_PRESET_HEADER, 176}, {3, 125, SET_PRESET_HEADER, 176},
                       {0, 0, SET_PRESET_DATA, 12 + 488},  {25, 0, SET_PRESET_DATA, 12 + 488},
                       {0, 1, SET_PRESET_DATA, 12 + 1280}, {3, 1, SET_PRESET_DATA, 12 + 1280}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(std::to_string(c.ulPreset) + "/" + std::to_string(c.ulSection));
    std::unique_ptr<CCommsMessage> pc = pcSetMessage(c.ulPreset, c.ulSection);
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->ulGetMessageID(), c.ulID);
    EXPECT_EQ(pc->ulGetPayloadLength(), c.ulLength);
    EXPECT_EQ(pc->lGetChannel(), -1);
    EXPECT_EQ(pc->lGetSubIndex(), 0);
    EXPECT_TRUE(pc->bKeep());
    EXPECT_TRUE(pc->bExpectReply());
    EXPECT_EQ(pc->ulGetTimeout(), 100u);
    const std::string str = strPayload(*pc);
    EXPECT_EQ(ulXPGetULONG32(reinterpret_cast<const UCHAR*>(str.data())), c.ulPreset);
    // The second word differs by message: a header carries its data size there, a data message its
    // section number.
    EXPECT_EQ(ulXPGetULONG32(reinterpret_cast<const UCHAR*>(str.data()) + 4),
              c.ulSection == 125 ? 168u : c.ulSection);
    if (c.ulSection != 125) {
      // Data messages have a third word, the size of what follows the prefix: 488 or 1280.
      EXPECT_EQ(ulXPGetULONG32(reinterpret_cast<const UCHAR*>(str.data()) + 8), c.ulLength - 12);
    }
  }
  // Preset n is slot n - 1, at the offsets of the section layout.
  const std::string strHeader = strPayload(*pcSetMessage(3, 125));
  // The name follows the two prefix words. Six characters are compared so that the terminating
  // zero is included.
  EXPECT_EQ(strHeader.substr(8, 6), std::string("Three\0", 6));
  const std::string strInputs = strPayload(*pcSetMessage(3, 0));
  // Prefix 12, then input 0's 244 bytes, then 232 bytes into input 1, where its 12-byte delay
  // block begins.
  EXPECT_EQ(ulXPGetULONG32(reinterpret_cast<const UCHAR*>(strInputs.data()) + 12 + 244 + 232), 321u);
  // Output 3 starts at 3 x 320; its gain (16) and crosspoint 0 (16) come first.
  const std::string strOutputs = strPayload(*pcSetMessage(3, 1));
  CGainObj cCrosspoint;
  // Offset 12 + 960 + 32 = 1004. The 16 bytes are decoded by the gain object itself, which spares
  // the test a second copy of that block's layout.
  cCrosspoint.ulReadDeviceData(reinterpret_cast<const UCHAR*>(strOutputs.data()) + 12 + 3 * 320 + 32, 16);
  EXPECT_EQ(cCrosspoint.m_lGain, -77);
  // Another section makes no message.
  EXPECT_EQ(pcSetMessage(0, 2), nullptr);
}

TEST_F(ScarnTransferTest, PushSendsCurrentSettingsThenUsedSlotsZeroToTwentyFour) {
  CScarnDevice& d = *m_pcDevice;
  // Of the three marked slots only slot 3 is to be sent: slot 30 lies above 24, and slot 7 has a
  // flag other than 1.
  d.m_ucPresetUsed[3] = 1;
  d.m_ucPresetUsed[30] = 1;
  d.m_ucPresetUsed[7] = 2;  // only a flag of exactly 1 counts
  d.m_sMemoryInfo[3].vSetName("Four");
  vSynchronise(1);
  // The current settings go as preset 0, header before sections. For the stored slot the name
  // message carries the slot, 3, while its data messages carry the preset number, 4.
  EXPECT_EQ(cQueueText(2), (std::vector<std::string>{"104:0", "125:0/168", "126:0/0", "126:0/1", "124:0",
                                                     "117:3/44", "126:4/0", "126:4/1"}));
  const CCommsMessage* pcName = pcQueued(5);
  // Two prefix words plus 44 bytes, the size given in the message's second word.
  EXPECT_EQ(pcName->ulGetPayloadLength(), 52u);
  EXPECT_TRUE(pcName->bKeep());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pcName->pchGetPayload()) + 8, 5), std::string("Four\0", 5));
  // These two are the messages 104 and 124 that frame the current settings; they use a shorter
  // timeout than the 100 of the preset messages.
  for (size_t i : {0u, 4u}) EXPECT_EQ(pcQueued(i)->ulGetTimeout(), 50u);
}

TEST_F(ScarnTransferTest, PullAsksEachChannelsReport) {
  for (ULONG32 ulType : {203u, 223u}) {
    SCOPED_TRACE(ulType);
    m_pcDevice = pcAdd(ulType);
    vSynchronise(0);
    // A pull asks for the device information and the current header first, then one report per
    // channel. Type 203 has two inputs and two outputs, so channels 0 to 3; type 223 has four
    // outputs and adds 4 and 5.
    std::vector<std::string> cExpected = {"104:0", "119:0", "104@0", "104@1", "104@2", "104@3"};
    if (ulType == 223) cExpected.insert(cExpected.end(), {"104@4", "104@5"});
    cExpected.push_back("118:0");
    std::vector<std::string> cText = cQueueText(1);
    for (std::string& str : cText)
      if (str.find('@') != std::string::npos) str = str.substr(0, str.find(':'));
    EXPECT_EQ(cText, cExpected);
    // The channel requests use sub-index -1, the same one the unit's channel reports carry.
    EXPECT_EQ(pcQueued(2)->lGetSubIndex(), -1);
  }
}

TEST_F(ScarnTransferTest, QueueRepeatsAndKeptMessages) {
  // Queues a message with one word of payload. Channel, ID and the keep mark are what the queue's
  // repeat rule looks at here; the value tells the messages apart.
  auto vQueue = [this](LONG32 lChannel, ULONG32 ulID, ULONG32 ulValue, bool bKeep) {
    tLocked([=](CScarnDevice& d) {
      CCommsMessage* pc = new CCommsMessage;
      pc->vInit(lChannel, 0, ulID, 4, &ulValue, true);
      pc->vSetKeep(bKeep);
      d.vAddCommsMessage(pc);
      return 0;
    });
  };
  vQueue(0, 200, 1, false);   // a gain of input 0
  vQueue(1, 200, 2, false);
  vQueue(0, 200, 3, false);   // replaces the first
  vQueue(-1, 126, 4, true);
  vQueue(-1, 126, 5, true);   // kept: both stay
  // The newer message does not take the old one's place: the first is removed and the new one
  // joins the end, so input 1's gain now comes first.
  EXPECT_EQ(cQueueText(1), (std::vector<std::string>{"200@1:2", "200@0:3", "126:4", "126:5"}));
  // While a transfer is busy, a new message goes behind the first, except a
  // device-level GET_PRESET_DATA. (Nothing in this family marks one busy.)
  tLocked([](CScarnDevice& d) { return d.sPresetTransfer().bBusy = true; });
  vQueue(2, 200, 6, false);
  vQueue(-1, GET_PRESET_DATA, 7, true);
  // The gain with value 6 goes to position 1, ahead of three messages that were queued earlier.
  // The preset data request with value 7 joins the end as usual.
  EXPECT_EQ(cQueueText(1),
            (std::vector<std::string>{"200@1:2", "200@2:6", "200@0:3", "126:4", "126:5", "120:7"}));
}

// --- device-level frames ---

std::string strInfoFrame(ULONG32 ulType, ULONG32 ulRate, ULONG32 ulMute, ULONG32 ulLengthWord = 84) {
  // Two prefix words, type and length, come before 84 bytes of data, 92 in total. Within the data
  // the name is at 0, the rate at 64, the mute at 68 and the current preset in byte 81.
  std::string str = strWords({ulType, ulLengthWord}) + std::string(84, '\0');
  // Nine characters without their terminator; the zero fill behind them ends the name.
  std::memcpy(&str[8], "Side Fill", 9);
  vPutWord(str, 8 + 60, 10203004);
  vPutWord(str, 8 + 64, ulRate);
  vPutWord(str, 8 + 68, ulMute);
  str[8 + 81] = 4;
  return str;
}

TEST_F(ScarnTransferTest, DeviceInformationRedrawsThePanelOnlyForANewRate) {
  CScarnStubPanel* pcPanel = pcUsePanelDevice(226);
  ASSERT_TRUE(pcPanel);
  // The order matters: the device starts at a rate of 96000, which makes the fourth frame "the
  // same rate", and the fifth changes it. The first three must be refused and leave that rate in
  // place.
  struct SCase {
    const char* pchName;
    std::string strFrame;
    bool bTaken, bRedraw;
  } const asCases[] = {
      {"another type", strInfoFrame(227, 48000, 0), false, false},
      {"another length word", strInfoFrame(226, 48000, 0, 80), false, false},
      {"cut short", strInfoFrame(226, 48000, 0).substr(0, 91), false, false},
      {"the same rate", strInfoFrame(226, 96000, 0), true, false},
      {"a new rate", strInfoFrame(226, 48000, 0), true, true},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    m_cPlatform.vClearMessages();
    // The counter runs on through the cases, so each is judged by its difference.
    const ULONG32 ulRefreshes = pcPanel->m_ulRefreshes;
    vDeviceFrame(GET_DEVICE_INFO, c.strFrame);
    const std::vector<ULONG32> cCodes = m_cPlatform.cPostedCodes();
    auto bPosted = [&cCodes](ULONG32 ul) { return std::find(cCodes.begin(), cCodes.end(), ul) != cCodes.end(); };
    EXPECT_EQ(bPosted(CORE_MSG_REDRAW_DEVICE_PANEL), c.bRedraw);
    EXPECT_EQ(bPosted(CORE_MSG_REDRAW_RACK), c.bTaken);
    EXPECT_EQ(bPosted(CORE_MSG_UPDATE_SYSMON_METERS), c.bTaken);
    // The panel is refreshed for each frame that is taken, whereas the redraw message needs a
    // changed rate.
    EXPECT_EQ(pcPanel->m_ulRefreshes, ulRefreshes + (c.bTaken ? 1 : 0));
  }
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulSampleRate, 48000u);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 4);
  EXPECT_EQ(m_pcDevice->strGetName(), "Side Fill");
  EXPECT_TRUE(cQueueIDs().empty());  // the unit's mute agrees with the system's
}

TEST_F(ScarnTransferTest, DeviceInformationSendsTheSystemsGlobalMute) {
  // The unit reports its mute as 0 while the system is muted. The system's state wins: it is sent
  // to the unit rather than taken from it.
  m_pcCore->m_bGlobalMute = true;
  vClearQueue();
  vDeviceFrame(GET_DEVICE_INFO, strInfoFrame(223, 96000, 0));
  ASSERT_EQ(cQueueText(1), (std::vector<std::string>{"123:1"}));
}

TEST_F(ScarnTransferTest, MeterWords) {
  // Levels are posted while somebody can see them: here the open panel.
  CScarnStubPanel* pcPanel = pcUsePanelDevice(m_pcDevice->ulGetDeviceType());
  ASSERT_TRUE(pcPanel);
  pcPanel->vSetOpen(true);
  std::vector<CParam> cPosted;
  // Copies the parameters while the message is being handled, since the message holds just a
  // pointer to the list.
  m_cPlatform.m_fnOnMessage = [&](const SCoreMessage& s) {
    if (s.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
    for (const CParam* pc : *reinterpret_cast<CParamList*>(s.ulData1)) cPosted.push_back(*pc);
  };
  // A value no 32-bit level can have. INT_MIN would not do as the mark for "not posted", because
  // it is the value for no signal.
  const long long NONE = 1LL << 40;
  auto lLevel = [&](ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulBand) -> long long {
    for (const CParam& c : cPosted)
      if (c.cGetParamRef() == CParamRef(m_pcDevice->ulGetDeviceID(), ulChannel, ulKind, 0, ulBand, 0))
        return c.lGetValue();
    return NONE;
  };
  // Each input has four words: level, second meter and two DEQ bands. From word 8 on come two DEQ
  // words per output, four reserved words, one limiter word per output and one level word per
  // output: 8 + 8 + 4 + 4 + 4 = 28. Levels are in hundredths of a dB.
  std::vector<ULONG32> aul(28, 0x00800000);
  aul[0] = 0xC0000000;   // input 0: only the two top bits, masked off: no signal
  aul[4] = 0x40800000;   // input 1: bit 30 dropped, 2^-23 x 2^23: 0 dB + 76
  aul[1] = 0x01000000;   // input 0 second meter: 0 dB at 2^-24
  aul[5] = 0xFFFFFFFF;   // negative: no signal
  // Twice the 2^24 full scale, and 20 x log10(2) = 6.02 dB, hence 602. A quarter of it gives -1204
  // in the next line.
  aul[3] = 0x02000000;   // input 0 DEQ band 1: 602
  aul[8 + 5] = 0x00400000;  // output 2 (channel 4) DEQ band 1: 2^-2, -1204
  aul[8 + 8] = 0x12345678;  // reserved, not read
  aul[8 + 12 + 1] = 0x01000000;  // output 1 limiter: 0
  aul[8 + 16] = 0xFFFFFFFF;      // output 0 level: no signal
  aul[8 + 16 + 3] = 0x00800000;  // output 3 level: -76
  std::string strMeters;
  for (ULONG32 w : aul) strMeters += strWord(w);
  ASSERT_EQ(strMeters.size(), 112u);
  vDeviceFrame(METER_DATA, strMeters);
  // Two inputs with four values, four outputs with two DEQ bands, and one limiter and one level
  // for each output make 24. The reserved words must not add to that.
  EXPECT_EQ(cPosted.size(), 2u * 4 + 4 * 2 + 4 + 4);
  EXPECT_EQ(lLevel(0, 7, 0), INT_MIN + 76);  // no signal, then the input's offset
  EXPECT_EQ(lLevel(1, 7, 0), 76);
  EXPECT_EQ(lLevel(0, 10, 0), 0);
  // The two top bits are masked for the input level alone. With the mask, 0xFFFFFFFF would have
  // become a large positive reading here.
  EXPECT_EQ(lLevel(1, 10, 0), INT_MIN);
  EXPECT_EQ(lLevel(0, 9, 1), 602);
  EXPECT_EQ(lLevel(4, 9, 1), -1204);
  EXPECT_EQ(lLevel(3, 8, 0), 0);
  // An output without signal stays at INT_MIN: its offset is -76, and subtracting that would
  // overflow. The input's offset is positive and is added even there.
  EXPECT_EQ(lLevel(2, 7, 0), INT_MIN);
  EXPECT_EQ(lLevel(5, 7, 0), -76);
  // Any other length is ignored.
  for (size_t ulLength : {0u, 104u, 111u, 113u, 128u}) {
    cPosted.clear();
    vDeviceFrame(METER_DATA, std::string(ulLength, '\x01'));
    EXPECT_TRUE(cPosted.empty()) << ulLength;
  }
}

TEST_F(ScarnTransferTest, PresetStatusAsksHeadersOfUsedSlotsZeroToTwentyFour) {
  // A count word of 50 and one flag byte per slot, so slot n is byte 4 + n and the whole frame is
  // 54 bytes.
  std::string str = strWord(50) + std::string(50, '\0');
  str[4 + 2] = 1;
  str[4 + 24] = 1;
  str[4 + 40] = 1;  // used, but no header is asked
  str[4 + 9] = 3;  // used, taken as 1
  vDeviceFrame(GET_PRESET_STATUS, str);
  // The requests carry slot + 1: slots 2, 9 and 24 are asked as 3, 10 and 25.
  EXPECT_EQ(cQueueText(1), (std::vector<std::string>{"119:3", "119:10", "119:25"}));
  EXPECT_TRUE(pcQueued(0)->bKeep());
  EXPECT_EQ(m_pcDevice->m_ucPresetUsed[40], 1);
  // Storing 1 matters for a later push, which sends only slots whose flag is exactly 1.
  EXPECT_EQ(m_pcDevice->m_ucPresetUsed[9], 1);
  EXPECT_FALSE(tLocked([](CScarnDevice& d) { return d.sPresetTransfer().bBusy; }));
  // Another count, or a table cut short, is ignored.
  vClearQueue();
  std::string strBad = str;
  vPutWord(strBad, 0, 49);
  vDeviceFrame(GET_PRESET_STATUS, strBad);
  // One byte short of the 54.
  vDeviceFrame(GET_PRESET_STATUS, str.substr(0, 53));
  EXPECT_TRUE(cQueueIDs().empty());
}

std::string strHeaderFrame(ULONG32 ulPreset, const ScarnDeviceMemoryInfo& s, ULONG32 ulSizeWord = 168) {
  // The same shape as the header message sent to a unit: preset number, size word, then 168 bytes
  // of data. The size word can be falsified without changing the real length.
  std::string str = strWords({ulPreset, ulSizeWord}) + std::string(168, '\0');
  s.vWrite(reinterpret_cast<UCHAR*>(&str[8]));
  return str;
}

TEST_F(ScarnTransferTest, HeaderReplies) {
  CScarnStubPanel* pcPanel = pcUsePanelDevice(223);
  pcPanel->vSetOpen(true);
  ScarnDeviceMemoryInfo s;
  s.vSetName("From Unit");
  s.ucLinks[0] = 3;
  // Preset 0: the current header only, nothing asked or redrawn.
  m_cPlatform.vClearMessages();
  // Preset 0 has no slot, so a reply to it must not start section requests as a stored preset's
  // header does.
  vDeviceFrame(GET_PRESET_INFO, strHeaderFrame(0, s));
  EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.strGetName(), "From Unit");
  EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucLinks[0], 3);
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_TRUE(m_cPlatform.cPostedCodes().empty());
  // Preset 5: slot 4, both its sections asked; the Mixer view redrawn.
  vDeviceFrame(GET_PRESET_INFO, strHeaderFrame(5, s));
  EXPECT_EQ(m_pcDevice->m_sMemoryInfo[4].strGetName(), "From Unit");
  // The header reply numbers presets from 1 but the data request takes the slot: preset 5 leads to
  // requests for 4, sections 0 and 1.
  EXPECT_EQ(cQueueText(2), (std::vector<std::string>{"120:4/0", "120:4/1"}));
  EXPECT_TRUE(pcQueued(1)->bKeep());
  EXPECT_EQ(m_cPlatform.cPostedCodes(), (std::vector<ULONG32>{CORE_MSG_REDRAW_DEVICE_PANEL}));
  // Preset 50 is slot 49; 51, another size word or a cut frame are ignored.
  vClearQueue();
  vDeviceFrame(GET_PRESET_INFO, strHeaderFrame(50, s));
  EXPECT_EQ(m_pcDevice->m_sMemoryInfo[49].strGetName(), "From Unit");
  vClearQueue();
  s.vSetName("Ignored");
  vDeviceFrame(GET_PRESET_INFO, strHeaderFrame(51, s));
  vDeviceFrame(GET_PRESET_INFO, strHeaderFrame(1, s, 164));
  // One byte less than the 176 of a full header frame.
  vDeviceFrame(GET_PRESET_INFO, strHeaderFrame(1, s).substr(0, 175));
  // Two of the refused frames name preset 1, so slot 0 would show "Ignored" if either had been
  // taken.
  EXPECT_EQ(m_pcDevice->m_sMemoryInfo[0].strGetName(), "Preset 1");
  EXPECT_TRUE(cQueueIDs().empty());
}

TEST_F(ScarnTransferTest, SectionRepliesFillTheSlotsBlock) {
  CScarnDevice& d = *m_pcDevice;
  CScarnProcObjs cSource;
  cSource.m_cDelay[1].m_ulDelay = 1111;
  cSource.m_cMatrixGain[1][3].m_lGain = -300;
  cSource.m_cLimiter[3].m_ulAttack = 4321;
  // Builds a reply from cSource as it is at the time of the call. The 12-byte prefix of slot,
  // section and size comes from ulWriteDSPSectionPayload, which calls back for the data, so
  // changing cSource between calls changes the next frame.
  auto strSection = [&cSource](ULONG32 ulSlot, ULONG32 ulSection) {
    UCHAR auc[DSP_SECTION_BUFFER_SIZE];
    const ULONG32 ulData = ulSection == 0 ? 488 : 1280;
    const ULONG32 ul = ulWriteDSPSectionPayload(
        ulSlot, ulSection, ulData,
        [&](UCHAR* puc, ULONG32 ulSpace) {
          return ulWriteDSPSection([&](auto f) { cSource.vWalkSection(ulSection, 2, f); }, puc, ulSpace);
        },
        auc, sizeof(auc));
    return std::string(reinterpret_cast<char*>(auc), ul);
  };
  // The reference level is not part of the data the unit sends, so reading a section must leave
  // the slot's own value standing.
  const LONG32 lReference = d.m_cPresetProcObjs[7].m_cLimiter[3].m_lReferenceLevel;
  vDeviceFrame(GET_PRESET_DATA, strSection(7, 0));
  vDeviceFrame(GET_PRESET_DATA, strSection(7, 1));
  EXPECT_EQ(d.m_cPresetProcObjs[7].m_cDelay[1].m_ulDelay, 1111u);
  EXPECT_EQ(d.m_cPresetProcObjs[7].m_cMatrixGain[1][3].m_lGain, -300);
  EXPECT_EQ(d.m_cPresetProcObjs[7].m_cLimiter[3].m_ulAttack, 4321u);
  EXPECT_EQ(d.m_cPresetProcObjs[7].m_cLimiter[3].m_lReferenceLevel, lReference);
  EXPECT_EQ(d.m_ucPresetUsed[7], 0);  // the flag is the status reply's
  // A slot above 49, a short section, a size word beyond the frame, or
  // another section change nothing.
  cSource.m_cDelay[1].m_ulDelay = 2222;
  std::string strShort = strSection(7, 0);
  // One less than section 0 needs. The next one claims 489 although the frame holds 488 data
  // bytes.
  vPutWord(strShort, 8, 487);
  std::string strLong = strSection(7, 0);
  vPutWord(strLong, 8, 489);
  std::string strOther = strSection(7, 0);
  vPutWord(strOther, 4, 2);
  // The fifth frame is a valid one of 500 bytes with its last byte missing, so the size word says
  // more than is there.
  for (const std::string& str : {strSection(50, 0), strShort, strLong, strOther, strSection(7, 0).substr(0, 499)})
    vDeviceFrame(GET_PRESET_DATA, str);
  EXPECT_EQ(d.m_cPresetProcObjs[7].m_cDelay[1].m_ulDelay, 1111u);
  // A section longer than it needs is read.
  vDeviceFrame(GET_PRESET_DATA, strSection(49, 0) + std::string(8, '\0'));
  std::string strPadded = strSection(49, 0) + std::string(8, '\0');
  // The first frame leaves its eight extra bytes out of the size word; this one counts them, 488 +
  // 8 = 496.
  vPutWord(strPadded, 8, 496);
  vDeviceFrame(GET_PRESET_DATA, strPadded);
  EXPECT_EQ(d.m_cPresetProcObjs[49].m_cDelay[1].m_ulDelay, 2222u);
}

TEST_F(ScarnTransferTest, CalibrationAndLoadProgress) {
  std::string strCal;
  for (ULONG32 n = 0; n < 11; ++n) strCal += strWord(n + 1);
  m_cPlatform.vClearMessages();
  // Ten of the eleven words. The last word is still 0 afterwards, so no part of the short reply
  // was stored.
  vDeviceFrame(GET_CAL_INFO, strCal.substr(0, 40));  // short: ignored
  EXPECT_EQ(m_pcDevice->m_sCalInfo.ulLast, 0u);
  vDeviceFrame(GET_CAL_INFO, strCal);
  EXPECT_EQ(m_pcDevice->m_sCalInfo.ulLast, 11u);
  EXPECT_EQ(m_cPlatform.cPostedCodes(), (std::vector<ULONG32>{CORE_MSG_CAL_INFO_RECEIVED}));
  m_cPlatform.vClearMessages();
  vDeviceFrame(SET_CAL_INFO, strWord(0xFFFFFFFE));
  ASSERT_EQ(m_cPlatform.cMessages().size(), 1u);
  EXPECT_EQ(m_cPlatform.cMessages()[0].ulCode, CORE_MSG_CAL_INFO_SET);
  // The result word is passed on as an unsigned value. ulData1 also carries pointers elsewhere, so
  // a sign extension on the way would show as a wider number.
  EXPECT_EQ(m_cPlatform.cMessages()[0].ulData1, 0xFFFFFFFEu);
  // Each SET_PRESET_DATA reply counts one towards a load.
  tLocked([](CScarnDevice& d) {
    // Four replies are expected and two arrive below. The second has no payload at all and still
    // counts.
    d.sLibraryLoad().ulExpectedReplies = 4;
    d.sLibraryLoad().ulReceivedReplies = 0;
    return 0;
  });
  CTraceCapture cTrace;
  vDeviceFrame(SET_PRESET_DATA, strWords({3, 1}));
  vDeviceFrame(SET_PRESET_DATA, std::string());
  EXPECT_EQ(tLocked([](CScarnDevice& d) { return d.sLibraryLoad().ulReceivedReplies; }), 2u);
  // The words 3 and 1 are those of the reply; 25 is the progress in percent after one reply of
  // four.
  EXPECT_TRUE(cTrace.bContains("Set preset data block 3, 1 - 25"));
}

TEST_F(ScarnTransferTest, FirmwareUploadAndItsErrors) {
  std::vector<ULONG32> cProgress;
  CScarnDevice::sHooks().fnFirmwareProgress = [&cProgress](CScarnDevice*, ULONG32 ul) { cProgress.push_back(ul); };
  const std::wstring strPath = m_cPlatform.strGetTempDirectoryPath() + L"/scarn.bin";
  {
    // The scope ends the archive before the upload opens the same file; bClose is called
    // explicitly so that a failed write stops the test.
    CXPArchive cFile(strPath, CXPArchive::store);
    const std::string strImage(700, '\x5A');
    cFile.vWrite(strImage.data(), static_cast<ULONG32>(strImage.size()));
    ASSERT_TRUE(cFile.bClose());
  }
  m_pcDevice->vStartFirmwareUpgrade(strPath);
  // The image of 700 bytes plus the 4 of the version word gives 704. Nothing but the start message
  // is queued until the unit answers.
  ASSERT_EQ(cQueueText(2), (std::vector<std::string>{"100:704/7"}));  // the archive adds its version word
  EXPECT_EQ(pcQueued(0)->ulGetTimeout(), 1000u);
  vClearQueue();
  // An answer of 0 accepts the start and brings out the first block. The start has a far longer
  // timeout than the blocks, 1000 against 50.
  vDeviceFrame(START_FIRMWARE_LOAD, strWord(0));
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{SEND_FIRMWARE_BLOCK}));
  EXPECT_EQ(pcQueued(0)->ulGetTimeout(), 50u);
  vClearQueue();
  // An error code in a block answer ends the upload: no more blocks, the
  // flag cleared and the sheet told.
  vDeviceFrame(SEND_FIRMWARE_BLOCK, strWords({5, 0}));
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_FALSE(m_pcDevice->bFirmwareUpgradeActive());
  ASSERT_FALSE(cProgress.empty());
  EXPECT_EQ(cProgress.back(), FIRMWARE_PROGRESS_FAILED);
  // A file that cannot be read sends nothing and ends the sheet too.
  cProgress.clear();
  m_pcDevice->vStartFirmwareUpgrade(L"/nonexistent/Scarn.bin");
  // Tasks still waiting are run first, so the list below would also show a second progress call.
  m_cPlatform.ulDrain();
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_FALSE(m_pcDevice->bFirmwareUpgradeActive());
  EXPECT_EQ(cProgress, (std::vector<ULONG32>{FIRMWARE_PROGRESS_FAILED}));
}

// --- links ---

TEST_F(ScarnTransferTest, LinksCopyEachMasterToItsGroupAndSendTheSettings) {
  CScarnStubPanel* pcPanel = pcUsePanelDevice(223);
  CScarnDevice& d = *m_pcDevice;
  CScarnProcObjs& c = d.m_cProcObjs;
  c.m_cGain[0].m_lGain = -100;
  c.m_cInputPEQ[0][5].m_lGain = 600;
  c.m_cCompressor[0].m_ulRatio = 7;
  c.m_cGain[2].m_lGain = -200;  // output 0
  c.m_cOutputLPF[0].m_ulFrequency = 300000;
  c.m_cLimiter[0].m_ulAttack = 999;
  c.m_cMatrixGain[0][1].m_lGain = -1000;  // crosspoints stay
  d.m_sCurrentMemoryInfo.vSetChannelName(1, "Vox");
  const LONG32 lLimiterReference = c.m_cLimiter[2].m_lReferenceLevel;
  m_cPlatform.vClearMessages();
  // One byte per channel, four for inputs and four for outputs; bit n names member n of that half.
  // 0x03 joins inputs 0 and 1, 0x05 joins outputs 0 and 2, and outputs 1 (0x02) and 3 (0x08) stand
  // alone.
  const UCHAR aucLinks[8] = {0x03, 0x03, 0x04, 0x08, 0x05, 0x02, 0x05, 0x08};
  d.vSetLinks(aucLinks);
  EXPECT_EQ(strToHex(std::string(reinterpret_cast<char*>(d.m_sCurrentMemoryInfo.ucLinks), 8)),
            "03 03 04 08 05 02 05 08");
  EXPECT_EQ(c.m_cGain[1].m_lGain, -100);
  EXPECT_EQ(c.m_cInputPEQ[1][5].m_lGain, 600);
  EXPECT_EQ(c.m_cCompressor[1].m_ulRatio, 7u);
  EXPECT_EQ(c.m_cGain[4].m_lGain, -200);  // output 2
  EXPECT_EQ(c.m_cOutputLPF[2].m_ulFrequency, 300000u);
  EXPECT_EQ(c.m_cLimiter[2].m_ulAttack, 999u);
  // The limiter's settings are copied but its reference level stays with the member.
  EXPECT_EQ(c.m_cLimiter[2].m_lReferenceLevel, lLimiterReference);
  EXPECT_NE(c.m_cGain[3].m_lGain, -200);  // output 1 is alone
  // Input 0's crosspoint to output 1 was set to -1000; linking inputs 0 and 1 must not carry it to
  // input 1's.
  EXPECT_NE(c.m_cMatrixGain[1][1].m_lGain, -1000);
  EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetChannelName(1), "Vox");
  // The link message holds the eight bytes as they are. Read as words with the first byte lowest,
  // 03 03 04 08 is 0x08040303 = 134480643. Both sections of preset 0 follow, so the unit gets the
  // copied values.
  EXPECT_EQ(cQueueText(2), (std::vector<std::string>{"127:134480643/134545925", "126:0/0", "126:0/1"}));
  EXPECT_EQ(pcQueued(0)->ulGetPayloadLength(), 8u);
  // One recompute for the whole call, although two groups were copied.
  EXPECT_EQ(pcPanel->m_ulRecomputes, 1u);
  EXPECT_EQ(m_cPlatform.cPostedCodes(), (std::vector<ULONG32>{CORE_MSG_REDRAW_DEVICE_PANEL}));

  EXPECT_TRUE(d.bChannelsLinked(0, 1));
  EXPECT_TRUE(d.bChannelsLinked(2, 4));
  // A channel counts as linked to itself, even one that is alone in its group.
  EXPECT_TRUE(d.bChannelsLinked(3, 3));
  EXPECT_FALSE(d.bChannelsLinked(2, 3));
  EXPECT_FALSE(d.bChannelsLinked(0, 2));  // different groups
  EXPECT_FALSE(d.bChannelsLinked(5, 6));  // no channel 6
}

TEST_F(ScarnTransferTest, OnlyTheMastersByteDecides) {
  CScarnDevice& d = *m_pcDevice;
  // Three different gains, so the checks can tell which channel, if either, was taken as the
  // master.
  d.m_cProcObjs.m_cGain[0].m_lGain = -100;
  d.m_cProcObjs.m_cGain[1].m_lGain = -50;
  d.m_cProcObjs.m_cGain[2].m_lGain = -300;
  // Input 1 names input 0, but input 0's byte lacks bit 1; output 1's byte
  // (channel 3) has bit 0 below its own: not a master either.
  const UCHAR aucLinks[8] = {0x01, 0x03, 0x04, 0x08, 0x01, 0x03, 0x04, 0x08};
  d.vSetLinks(aucLinks);
  EXPECT_EQ(d.m_cProcObjs.m_cGain[1].m_lGain, -50);
  // Output 1 still equals output 2, which no link touches, so nothing was copied to it. The next
  // line rules out that both received output 0's gain.
  EXPECT_EQ(d.m_cProcObjs.m_cGain[3].m_lGain, d.m_cProcObjs.m_cGain[4].m_lGain);
  EXPECT_NE(d.m_cProcObjs.m_cGain[3].m_lGain, -300);
  // A two-output unit copies within its two outputs only.
  CRecordingScarn& d2 = *pcAdd(203);
  d2.m_cProcObjs.m_cGain[2].m_lGain = -300;
  // Output 0's byte 0x0F names four outputs, but this unit has two. Output 1's own byte, 0x02,
  // does not name output 0, and it still receives the copy, because the master's byte is enough.
  const UCHAR aucTwo[8] = {0x01, 0x02, 0x04, 0x08, 0x0F, 0x02, 0x04, 0x08};
  d2.vSetLinks(aucTwo);
  EXPECT_EQ(d2.m_cProcObjs.m_cGain[3].m_lGain, -300);
  EXPECT_NE(d2.m_cProcObjs.m_cGain[4].m_lGain, -300);
  // Channel 4 does not exist on this unit, so it is not linked even though the master's byte has
  // its bit set.
  EXPECT_FALSE(d2.bChannelsLinked(2, 4));
}

}  // namespace
}  // namespace vantor_test
