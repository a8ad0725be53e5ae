// The Tarvex settings transfer: the header, section and name messages
// against their bytes, the family's queue rules, and the push and pull
// sequences.
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "Core/Devices/Tarvex/TarvexSections.h"
#include "TarvexDeviceFixture.h"

namespace vantor_test {
namespace {

// Builds the settings messages, compares their bytes with expected payloads assembled by hand, and
// reads some of them back through the parsers. The rest feeds messages into the device's queue, or
// starts a whole push or pull, and checks what is queued and in which order. Set 0 stands for the
// current settings and set n for preset slot n - 1. The helpers reach the device through tLocked,
// so building, queueing and synchronising go through the same locked access. Queue tests clear the
// queue and set the transfer's busy flag first, because both decide where a new message goes.
class TarvexTransferTest : public CTarvexDeviceFixture {
 public:
  // Mode 1 pushes the settings to the unit and mode 0 asks the unit for them. The lambda returns 0
  // merely because tLocked passes a result back.
  void vSynchronise(ULONG32 ulMode) {
    tLocked([ulMode](CTarvexDevice& d) {
      d.vSynchroniseSettings(ulMode);
      return 0;
    });
  }
  // Takes a raw pointer made with new and does not delete it, so the caller must not use or free
  // the message after this call.
  void vQueue(CCommsMessage* pc) {
    tLocked([pc](CTarvexDevice& d) {
      d.vAddCommsMessage(pc);
      return 0;
    });
  }
  // The caller owns the message. The result is empty for a section number the family does not
  // have.
  std::unique_ptr<CCommsMessage> pcSetMessage(ULONG32 ulSet, ULONG32 ulSection) {
    return std::unique_ptr<CCommsMessage>(
        tLocked([&](CTarvexDevice& d) { return d.pcGetPresetSetMessage(ulSet, ulSection); }));
  }
  // Built with an explicit length, since payloads are full of zero bytes that would end a plain C
  // string.
  static std::string strPayload(const CCommsMessage& c) {
    return std::string(reinterpret_cast<const char*>(c.pchGetPayload()), c.ulGetPayloadLength());
  }
  // The set and section words of the queued SET_PRESET_HEADER / _DATA.
  std::vector<std::pair<ULONG32, ULONG32>> cSetSections() {
    std::vector<std::pair<ULONG32, ULONG32>> c;
    const std::vector<ULONG32> cIDs = cQueueIDs();
    for (size_t i = 0; i < cIDs.size(); ++i) {
      // The header message has no section word: its second word is the length, 512. The section
      // constant is put in its place so that headers and sections can be compared in one list.
      if (cIDs[i] == SET_PRESET_HEADER) c.push_back({ulQueuedWord(i, 0), TARVEX_SECTION_HEADER});
      if (cIDs[i] == SET_PRESET_DATA) c.push_back({ulQueuedWord(i, 0), ulQueuedWord(i, 4)});
    }
    return c;
  }
};

// A complete set as it should be queued: the header first, then sections 0 to 9, eleven entries in
// all.
std::vector<std::pair<ULONG32, ULONG32>> cSetOf(ULONG32 ulSet) {
  std::vector<std::pair<ULONG32, ULONG32>> c = {{ulSet, TARVEX_SECTION_HEADER}};
  for (ULONG32 n = 0; n < 10; ++n) c.push_back({ulSet, n});
  return c;
}

// The prefix of a SET_PRESET_DATA payload.
std::string strPrefix(ULONG32 ulSet, ULONG32 ulSection, ULONG32 ulLength) {
  // Twelve bytes, three little-endian words. Offsets into section payloads in the tests below
  // therefore start at 12.
  return strWord(ulSet) + strWord(ulSection) + strWord(ulLength);
}

TEST_F(TarvexTransferTest, MessageAttributesAndLengths) {
  // Each length is prefix plus data. Sections have a 12-byte prefix: 12 + 192 = 204, 12 + 256 =
  // 268, 12 + 1024 = 1036 and 12 + 1328 = 1340. The header has 8 bytes before its 512, giving 520.
  struct SCase {
    ULONG32 ulSet, ulSection, ulID, ulLength;
  } const asCases[] = {{0, 125, 125, 520}, {30, 125, 125, 520}, {0, 0, 126, 204},  {1, 1, 126, 268},
                       {0, 2, 126, 1036},  {0, 5, 126, 1036},   {0, 6, 126, 1340}, {30, 9, 126, 1340}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(std::to_string(c.ulSet) + "/" + std::to_string(c.ulSection));
    std::unique_ptr<CCommsMessage> pc = pcSetMessage(c.ulSet, c.ulSection);
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->ulGetMessageID(), c.ulID);
    EXPECT_EQ(pc->ulGetPayloadLength(), c.ulLength);
    EXPECT_EQ(pc->lGetChannel(), -1);
    EXPECT_EQ(pc->lGetSubIndex(), 0);
    EXPECT_TRUE(pc->bKeep());
    EXPECT_TRUE(pc->bExpectReply());
    EXPECT_EQ(pc->ulGetTimeout(), 100u);
    EXPECT_EQ(ulXPGetULONG32(pc->pchGetPayload()), c.ulSet);
  }
  // No message for a section the family does not have.
  for (ULONG32 ulSection : {10u, 124u, 126u}) EXPECT_FALSE(pcSetMessage(0, ulSection)) << ulSection;
}

TEST_F(TarvexTransferTest, DefaultSectionsAgainstTheirBytes) {
  // Delays 0, locks clear: 192 zero bytes.
  EXPECT_EQ(strToHex(strPayload(*pcSetMessage(0, 0))), strToHex(strPrefix(0, 0, 192) + std::string(192, '\0')));
  // Network input gains: sixteen gain blocks at 0 dB, unmuted.
  EXPECT_EQ(strToHex(strPayload(*pcSetMessage(0, 1))), strToHex(strPrefix(0, 1, 256) + std::string(256, '\0')));

  // Crosspoints, output by output, inputs 0-15 each: one to one, every
  // other input muted (flag byte 12 of its block).
  for (ULONG32 ulSection = 2; ulSection <= 5; ++ulSection) {
    SCOPED_TRACE(ulSection);
    std::string strWant = strPrefix(0, ulSection, 1024) + std::string(1024, '\0');
    // Each section carries four outputs with 256 bytes each, 16 per input. In section 3, k = 1 is
    // output 5, so input 4 * 1 + 1 = 5 stays open and the flag byte of the other fifteen inputs
    // becomes 1.
    for (ULONG32 k = 0; k < 4; ++k)
      for (ULONG32 i = 0; i < 16; ++i)
        if (i != 4 * (ulSection - 2) + k) strWant[12 + 256 * k + 16 * i + 12] = 1;
    EXPECT_EQ(strToHex(strPayload(*pcSetMessage(0, ulSection))), strToHex(strWant));
  }

  // One output group of sections 6-9: PEQ bands at their table
  // frequencies (Q 3.00, parametric), HPF 10 Hz type 108, LPF 20 kHz type
  // 208 bypassed, EQ gain and output gain at 0 dB, the limiter's threshold
  // relative to the reference: 0.
  std::string strGroup;
  // Sixteen bands of four words make 256 bytes, so the filters begin at offset 256 of the group.
  for (ULONG32 b = 0; b < 16; ++b) strGroup += strWord(TARVEX_PEQ_FREQS[b]) + strWord(0) + strWord(300) + strWord(0);
  // Frequencies travel in hundredths of a hertz: E8 03 is 1000 for 10 Hz, and 80 84 1E is 2000000
  // for 20 kHz. 6C and D0 are the types 108 and 208, and the 01 behind D0 is the bypass flag.
  strGroup += strHex("E8 03 00 00 6C 00 00 00") + strHex("80 84 1E 00 D0 01 00 00");
  strGroup += std::string(32, '\0');
  // The limiter's times and clip values are taken from the device, so this test pins their place
  // in the layout and not their default values.
  const CLimiterObj& cLimiter = m_pcDevice->m_cCurrentProcObjs.m_cLimiter[0];
  strGroup += strWord(0) + strWord(cLimiter.m_ulAttack) + strWord(cLimiter.m_ulReleaseMultiple) +
              strWord(static_cast<ULONG32>(cLimiter.m_lClipThreshold)) + strWord(cLimiter.m_ulClipReleaseMultiple) +
              strWord(1) + std::string(4, '\0');
  // 256 for the PEQ, 16 for the filters, 32 for the two gains and 28 for the limiter. Four such
  // groups give the 1328 bytes in the prefix.
  ASSERT_EQ(strGroup.size(), 332u);
  const std::string strSection6 = strPayload(*pcSetMessage(0, 6));
  EXPECT_EQ(strToHex(strSection6), strToHex(strPrefix(0, 6, 1328) + strGroup + strGroup + strGroup + strGroup));
  EXPECT_EQ(strSection6.substr(12 + 256, 8), strHex("E8 03 00 00 6C 00 00 00"));
}

TEST_F(TarvexTransferTest, SectionsCarryTheirOwnObjects) {
  CTarvexProcObjs& c = m_pcDevice->m_cPresetProcObjs[6];  // set 7
  c.m_cDelay[15].m_ulDelay = 0x01020304;
  c.m_cNetworkInputGain[2].m_lGain = -300;
  c.m_cMatrixGain[9][13].m_lGain = -450;  // input 9 to output 13: section 5, block 1, input 9
  c.m_cOutputPEQ[10][3].m_ulFrequency = 0x00ABCDEF;  // section 8, output group 2
  c.m_cGain[7].m_ucFlags = 3;                        // section 7, group 3, muted and inverted
  c.m_cEQGain[12].m_lGain = -100;                    // section 9, group 0
  c.m_cLimiter[5].m_lThreshold = 1200;               // section 7, group 1: 1200 - 2200
  // The offsets follow from the object's index. Output 13 of the matrix is in section 2 + 13 / 4 =
  // 5, block 13 % 4 = 1, and input 9 adds 9 * 16. Limiter 5 is in section 6 + 5 / 4 = 7, group 1,
  // at 304 within the group; its 1200 is sent as 1200 - 2200 = -1000, which is 18 FC FF FF.
  struct SCase {
    ULONG32 ulSection;
    size_t ulOffset;
    std::string strBytes;
  } const asCases[] = {
      {0, 12 + 15 * 12, strHex("04 03 02 01")},
      {1, 12 + 2 * 16, strHex("D4 FE FF FF")},
      {5, 12 + 256 + 9 * 16, strHex("3E FE FF FF")},
      {8, 12 + 2 * 332 + 3 * 16, strHex("EF CD AB 00")},
      {7, 12 + 3 * 332 + 288 + 12, strHex("03")},
      {9, 12 + 272, strHex("9C FF FF FF")},
      {7, 12 + 332 + 304, strHex("18 FC FF FF")},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.ulSection);
    const std::string str = strPayload(*pcSetMessage(7, s.ulSection));
    EXPECT_EQ(str.substr(0, 8), strWord(7) + strWord(s.ulSection));
    EXPECT_EQ(strToHex(str.substr(s.ulOffset, s.strBytes.size())), strToHex(s.strBytes));
  }
  // Each section reads back into another block what it carries.
  CTarvexProcObjs cBack;
  // The threshold arrives relative to the reference level, so the receiving block needs the same
  // reference before it reads: -1000 + 2200 gives 1200 again. With another reference the threshold
  // would come out shifted.
  for (CLimiterObj& cLimiter : cBack.m_cLimiter) cLimiter.vSetReferenceLevel(2200);
  for (ULONG32 ulSection = 0; ulSection < 10; ++ulSection) {
    const std::string str = strPayload(*pcSetMessage(7, ulSection));
    SDSPSectionPayload s;
    // The parser checks the prefix and points s at the data inside str, so str has to outlive the
    // read on the next line.
    ASSERT_TRUE(bParseTarvexSectionPayload(reinterpret_cast<const UCHAR*>(str.data()), str.size(), s));
    ASSERT_TRUE(bReadTarvexSection(cBack, s.ulSection, s.pucData, s.ulLength));
  }
  EXPECT_EQ(cBack.m_cDelay[15].m_ulDelay, 0x01020304u);
  EXPECT_EQ(cBack.m_cMatrixGain[9][13].m_lGain, -450);
  EXPECT_EQ(cBack.m_cOutputPEQ[10][3].m_ulFrequency, 0x00ABCDEFu);
  EXPECT_EQ(cBack.m_cLimiter[5].m_lThreshold, 1200);
  EXPECT_EQ(cBack.m_cEQGain[12].m_lGain, -100);
}

TEST_F(TarvexTransferTest, SectionPayloadsFromTheUnitAreChecked) {
  const std::string str6 = strPayload(*pcSetMessage(0, 6));
  // The reply for the current settings has no set word. Dropping the first four bytes turns a
  // preset section into one.
  const std::string strCurrent = str6.substr(4);  // 140's reply: section, length, data
  // The damaged payloads break one rule each. The length word sits at offset 8 and must match both
  // the section's size, 1328, and the bytes present, so 1327 and 1329 both fail. Eleven bytes are
  // one short of the prefix.
  struct SCase {
    const char* pchName;
    std::string strPayload;
    bool bCurrent;
    bool bParsed;
  } const asCases[] = {
      {"section 6", str6, false, true},
      {"one byte short", str6.substr(0, str6.size() - 1), false, false},
      {"length word short of the section", str6.substr(0, 8) + strWord(1327) + str6.substr(12), false, false},
      {"length word past the payload", str6.substr(0, 8) + strWord(1329) + str6.substr(12), false, false},
      {"section 10", strWord(0) + strWord(10) + strWord(4) + strWord(0), false, false},
      {"prefix only", str6.substr(0, 11), false, false},
      {"current section 6", strCurrent, true, true},
      {"current section cut", strCurrent.substr(0, 100), true, false},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    SDSPSectionPayload s;
    const UCHAR* puc = reinterpret_cast<const UCHAR*>(c.strPayload.data());
    const ULONG32 ulLength = static_cast<ULONG32>(c.strPayload.size());
    EXPECT_EQ(c.bCurrent ? bParseTarvexCurrentSectionPayload(puc, ulLength, s)
                         : bParseTarvexSectionPayload(puc, ulLength, s),
              c.bParsed);
    // The parsed fields are looked at only after a success; for a refused payload the test asks
    // nothing of them.
    if (c.bParsed) {
      EXPECT_EQ(s.ulSection, 6u);
      EXPECT_EQ(s.ulLength, 1328u);
    }
  }
  // A section cut short reads nothing.
  CTarvexProcObjs c;
  // A value unlike the default shows that a refused read leaves the block as it was, instead of
  // filling it as far as the data goes.
  c.m_cOutputPEQ[0][0].m_ulFrequency = 777;
  EXPECT_FALSE(bReadTarvexSection(c, 6, reinterpret_cast<const UCHAR*>(str6.data()) + 12, 1327));
  EXPECT_EQ(c.m_cOutputPEQ[0][0].m_ulFrequency, 777u);
}

TEST_F(TarvexTransferTest, HeaderMessageAgainstItsBytes) {
  // The defaults of the current header, byte by byte.
  std::string strHeader(512, '\0');
  // The 16 characters are copied without an end mark; the zeros already in the string supply it.
  std::memcpy(&strHeader[0], "Current Settings", 16);
  for (ULONG32 n = 0; n < 16; ++n) {
    const std::string strName = "Output " + std::to_string(n + 1);
    // Channel names are 12 bytes apart starting at 64, so the sixteen fill 192 bytes and end at
    // 256, where the next word follows.
    std::memcpy(&strHeader[64 + 12 * n], strName.data(), strName.size());
    // Three mask tables of 64 bytes each follow one another, and by default every output is linked
    // to itself alone: output index 9 has 0x200 in all three.
    vPutWord(strHeader, 276 + 4 * n, 1u << n);
    vPutWord(strHeader, 340 + 4 * n, 1u << n);
    vPutWord(strHeader, 404 + 4 * n, 1u << n);
  }
  vPutWord(strHeader, 256, 96000);
  EXPECT_EQ(strToHex(strPayload(*pcSetMessage(0, TARVEX_SECTION_HEADER))),
            strToHex(strHex("00 00 00 00 00 02 00 00") + strHeader));
  // A preset set carries its slot's header under its 1-based number.
  m_pcDevice->m_cPresetMemoryInfo[29].ulRecallFlags = 0x15;
  const std::string str30 = strPayload(*pcSetMessage(30, TARVEX_SECTION_HEADER));
  EXPECT_EQ(str30.substr(0, 8), strHex("1E 00 00 00 00 02 00 00"));
  EXPECT_EQ(str30.substr(8, 9), "Preset 30");
  EXPECT_EQ(str30.substr(8 + 264, 4), strWord(0x15));
  ULONG32 ulSet = 0;
  TarvexDeviceMemoryInfo sBack;
  ASSERT_TRUE(bReadTarvexHeaderPayload(reinterpret_cast<const UCHAR*>(str30.data()), 520, ulSet, sBack));
  EXPECT_EQ(ulSet, 30u);
  EXPECT_EQ(sBack.strGetName(), "Preset 30");
  // One byte less than 520 is refused, so a header cut short is not taken over in part.
  EXPECT_FALSE(bReadTarvexHeaderPayload(reinterpret_cast<const UCHAR*>(str30.data()), 519, ulSet, sBack));
}

TEST_F(TarvexTransferTest, DeviceNameMessage) {
  struct SCase {
    std::string strName, strField;
  } const asCases[] = {{"Stage", "Stage"}, {std::string(49, 'n'), std::string(49, 'n')},
                       {std::string(60, 'x'), std::string(49, 'x')}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.strName);
    tLocked([&c](CTarvexDevice& d) {
      // Cleared within the same locked call that sends, so the queue holds the one name message
      // the check expects.
      d.vClearMessageQueue();
      d.vSetName(c.strName);
      d.vSendDeviceName();
      return 0;
    });
    ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{SET_DEVICE_NAME});
    std::string strWant = strWord(50) + c.strField;
    // Pads to the length word plus the full field, 4 + 50 = 54 bytes, so short names are sent with
    // zeros behind them.
    strWant.resize(54, '\0');
    EXPECT_EQ(strToHex(strQueuedPayload(0)), strToHex(strWant));
    EXPECT_EQ(pcQueued(0)->ulGetTimeout(), 50u);
    EXPECT_FALSE(pcQueued(0)->bKeep());
  }
}

TEST_F(TarvexTransferTest, QueueRules) {
  // A gain edit as the queue sees it: its own channel and no keep flag, so a newer one for the
  // same channel may take its place.
  auto pcGain = [](LONG32 lChannel, LONG32 lValue) {
    CCommsMessage* pc = new CCommsMessage;
    pc->vInit(lChannel, -1, 1, 4, &lValue, true);
    return pc;
  };
  // A request at device level whose first word identifies it in the expected order. With length 8
  // the second word is sent as zero.
  auto pcRequest = [](ULONG32 ulID, ULONG32 ulWord, bool bKeep, ULONG32 ulLength = 4) {
    CCommsMessage* pc = new CCommsMessage;
    const ULONG32 aul[2] = {ulWord, 0};
    pc->vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, ulID, ulLength, aul, true);
    pc->vSetKeep(bKeep);
    return pc;
  };
  struct SCase {
    const char* pchName;
    bool bBusy;
    std::vector<std::function<CCommsMessage*()>> cQueued;
    std::function<CCommsMessage*()> fnNew;
    std::vector<ULONG32> cWant;  // the first payload word of each queued message
    bool bRepeatTraced;
  };
  // A replaced message gives up its place: with 10, 1 queued, adding 11 leaves 1, 11, and adding
  // 20 leaves 1, 20. Messages count as a repeat when ID, channel and payload length agree and they
  // are not marked to be kept. During a fetch everything but a device-level section request goes
  // directly behind the head, as 77 does in 1, 77, 2, 3.
  const SCase asCases[] = {
      {"a repeat replaces the one queued", false,
       {[&] { return pcGain(3, 10); }, [&] { return pcRequest(104, 1, false); }, [&] { return pcGain(3, 11); }},
       [&] { return pcGain(3, 20); },
       {1, 20},
       true},
      {"a kept message is not replaced", false,
       {[&] { return pcRequest(126, 5, true); }},
       [&] { return pcRequest(126, 6, true); },
       {5, 6},
       false},
      {"another channel is no repeat", false,
       {[&] { return pcGain(3, 10); }},
       [&] { return pcGain(4, 20); },
       {10, 20},
       false},
      {"another payload length is no repeat", false,
       {[&] { return pcRequest(120, 1, false, 8); }},
       [&] { return pcRequest(120, 2, false, 4); },
       {1, 2},
       false},
      {"during a fetch: behind the head", true,
       {[&] { return pcRequest(119, 1, true); }, [&] { return pcRequest(120, 2, true, 8); },
        [&] { return pcRequest(120, 3, true, 8); }},
       [&] { return pcGain(5, 77); },
       {1, 77, 2, 3},
       false},
      {"during a fetch: a preset-information request behind the head too", true,
       {[&] { return pcRequest(120, 2, true, 8); }, [&] { return pcRequest(120, 3, true, 8); }},
       [&] { return pcRequest(119, 9, true); },
       {2, 9, 3},
       false},
      {"during a fetch: a section request at the end", true,
       {[&] { return pcRequest(119, 1, true); }, [&] { return pcRequest(120, 2, true, 8); }},
       [&] { return pcRequest(120, 9, true, 8); },
       {1, 2, 9},
       false},
      {"during a fetch: 120 on a channel is no section request", true,
       {[&] { return pcRequest(119, 1, true); }, [&] { return pcRequest(120, 2, true, 8); }},
       [&] {
         // Same ID as a section request but on channel 2. The ID alone must not send it to the end
         // of the queue.
         CCommsMessage* pc = new CCommsMessage;
         const ULONG32 ulWord = 55;
         pc->vInit(2, -1, GET_PRESET_DATA, 4, &ulWord, true);
         return pc;
       },
       {1, 55, 2},
       false},
      {"during a fetch, an empty queue: at the end", true, {}, [&] { return pcGain(5, 77); }, {77}, false},
      {"no fetch: at the end", false,
       {[&] { return pcRequest(119, 1, true); }, [&] { return pcRequest(120, 2, true, 8); }},
       [&] { return pcGain(5, 77); },
       {1, 2, 77},
       false},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    tLocked([](CTarvexDevice& d) {
      d.vClearMessageQueue();
      // The starting messages are queued with no fetch running, so they line up in the order
      // listed; the case's own busy state is set after them.
      d.sPresetTransfer().bBusy = false;
      return 0;
    });
    for (const auto& fn : c.cQueued) vQueue(fn());
    tLocked([&c](CTarvexDevice& d) { return d.sPresetTransfer().bBusy = c.bBusy; });
    // Opened after the starting messages are in, so the replacement of 10 by 11 in the first case
    // is not what the trace check finds.
    CTraceCapture cTrace;
    vQueue(c.fnNew());
    std::vector<ULONG32> cWords;
    for (size_t i = 0; i < cQueueIDs().size(); ++i) cWords.push_back(ulQueuedWord(i, 0));
    EXPECT_EQ(cWords, c.cWant);
    EXPECT_EQ(cTrace.bContains("vAddCommsMessage - repeat message deleted"), c.bRepeatTraced);
  }
}

TEST_F(TarvexTransferTest, AnEditDuringAFetchIsSentSecond) {
  tLocked([](CTarvexDevice& d) {
    for (ULONG32 n = 0; n < 20; ++n) {
      // Twenty requests for two sets of ten sections: n = 13 asks for set 1, section 3.
      const ULONG32 aul[2] = {n / 10, n % 10};
      CCommsMessage* pc = new CCommsMessage;
      pc->vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, GET_PRESET_DATA, 8, aul, true);
      // They share ID, channel and length, so without the keep flag each would replace the one
      // before and a single request would be left.
      pc->vSetKeep(true);
      d.vAddCommsMessage(pc);
    }
    d.sPresetTransfer().bBusy = true;
    return 0;
  });
  tLocked([](CTarvexDevice& d) {
    CCommsMessage* pc = new CCommsMessage;
    const LONG32 lGain = -600;
    pc->vInit(3, -1, 1, 4, &lGain, true);  // an output gain edit
    d.vAddCommsMessage(pc);
    return 0;
  });
  const std::vector<ULONG32> cIDs = cQueueIDs();
  ASSERT_EQ(cIDs.size(), 21u);
  EXPECT_EQ(cIDs[0], static_cast<ULONG32>(GET_PRESET_DATA));
  // Second place means the edit waits for one request at most, not for the twenty of the fetch,
  // while the head keeps its position.
  EXPECT_NE(cIDs[1], static_cast<ULONG32>(GET_PRESET_DATA));
  for (size_t i = 2; i < cIDs.size(); ++i) EXPECT_EQ(cIDs[i], static_cast<ULONG32>(GET_PRESET_DATA));
}

TEST_F(TarvexTransferTest, PushSendsTheNameCurrentSettingsAndUsedSlotsOfTheFirstThirty) {
  // With no preset slot used, the push consists of the name, set 0 and two closing messages, 14 in
  // all.
  vSynchronise(1);
  std::vector<ULONG32> cWant = {113, 125};
  cWant.insert(cWant.end(), 10, 126);
  cWant.insert(cWant.end(), {104, 124});
  EXPECT_EQ(cQueueIDs(), cWant);
  EXPECT_EQ(cSetSections(), cSetOf(0));
  EXPECT_EQ(ulQueuedWord(12, 0), 0u);
  EXPECT_EQ(ulQueuedWord(13, 0), 0u);

  // Slots 2 and 40 used: set 3 follows, slot 40 is never pushed.
  tLocked([](CTarvexDevice& d) {
    d.vClearMessageQueue();
    // Slot index 2 is sent as set 3. Slot 40 is marked used as well but lies beyond the thirty
    // slots a push covers.
    d.m_ucPresetUsed[2] = d.m_ucPresetUsed[40] = 1;
    return 0;
  });
  vSynchronise(1);
  std::vector<std::pair<ULONG32, ULONG32>> cWantSets = cSetOf(0);
  for (const auto& p : cSetOf(3)) cWantSets.push_back(p);
  EXPECT_EQ(cSetSections(), cWantSets);
  EXPECT_EQ(cQueueIDs().size(), 14u + 11u);
  // The message that ends the current settings stays at index 13, so the eleven messages of set 3
  // come after it and not in between.
  EXPECT_EQ(cQueueIDs()[13], static_cast<ULONG32>(CURRENT_SETTINGS_SENT));
}

TEST_F(TarvexTransferTest, PullAsksForEverythingInOrder) {
  tLocked([](CTarvexDevice& d) {
    // A busy flag left set would let later edits jump the queue as if a fetch were running, so
    // starting a pull has to clear it.
    d.sPresetTransfer().bBusy = true;  // left from a link that dropped
    return 0;
  });
  vSynchronise(0);
  std::vector<ULONG32> cWant = {104, 119};
  cWant.insert(cWant.end(), 10, 140);
  cWant.insert(cWant.end(), {141, 118});
  EXPECT_EQ(cQueueIDs(), cWant);
  EXPECT_FALSE(m_pcDevice->sPresetTransfer().bBusy);
  for (size_t i = 0; i < cWant.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pcQueued(i)->ulGetPayloadLength(), 4u);
    // The ten 140 requests begin at index 2, so the section each asks for is i - 2; the word of
    // the others is 0.
    EXPECT_EQ(ulQueuedWord(i, 0), cWant[i] == 140 ? i - 2 : 0u);
    // The section requests differ in their payload word alone and need the keep flag to stand side
    // by side. The other requests occur once each and do without it.
    EXPECT_EQ(pcQueued(i)->bKeep(), cWant[i] == 140);
    EXPECT_TRUE(pcQueued(i)->bExpectReply());
  }
  EXPECT_EQ(pcQueued(2)->ulGetTimeout(), 50u);
}

}  // namespace
}  // namespace vantor_test
