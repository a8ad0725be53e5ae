// The Corvel settings transfer: the messages a preset is sent in, the push
// and pull sequences, and the family's queue rules.
#include "CorvelDeviceFixture.h"
#include "Core/Devices/Corvel/CorvelSections.h"

namespace vantor_test {
namespace {

class CorvelTransferTest : public CCorvelDeviceFixture {
 public:
  // Mode 1 queues a push to the device and mode 0 a pull from it.
  void vSynchronise(ULONG32 ulMode) {
    tLocked([ulMode](CCorvelDevice& d) {
      d.vSynchroniseSettings(ulMode);
      return 0;
    });
  }
  // Takes a message made with new; the tests never delete one after queueing it.
  void vQueue(CCommsMessage* pc) {
    tLocked([pc](CCorvelDevice& d) {
      d.vAddCommsMessage(pc);
      return 0;
    });
  }
  // The preset and section words of the SET_PRESET_HEADER / _DATA messages.
  std::vector<std::pair<ULONG32, ULONG32>> cPresetSections() {
    std::vector<std::pair<ULONG32, ULONG32>> c;
    const std::vector<ULONG32> cIDs = cQueueIDs();
    for (size_t i = 0; i < cIDs.size(); ++i) {
      // A header message carries no section word, so the header's id is put in its place. Data
      // messages have the preset at offset 0 and the section at offset 4.
      if (cIDs[i] == SET_PRESET_HEADER) c.push_back({ulQueuedWord(i, 0), CORVEL_SECTION_HEADER});
      if (cIDs[i] == SET_PRESET_DATA) c.push_back({ulQueuedWord(i, 0), ulQueuedWord(i, 4)});
    }
    return c;
  }
};

// One preset goes out as eight messages: the header first, then sections 0 to 6 in order.
std::vector<std::pair<ULONG32, ULONG32>> cPresetOf(ULONG32 ulPreset) {
  std::vector<std::pair<ULONG32, ULONG32>> c = {{ulPreset, CORVEL_SECTION_HEADER}};
  for (ULONG32 n = 0; n < 7; ++n) c.push_back({ulPreset, n});
  return c;
}

TEST_F(CorvelTransferTest, PresetMessages) {
  m_pcDevice->m_sMemoryInfo[4].vSetName("Five");
  m_pcDevice->m_cPresetProcObjs[4].m_cDelay[2].m_ulDelay = 321;
  // Each length is the data plus its prefix: a section adds 12 bytes, so 1056 becomes 1068, and
  // the 512-byte header adds 8. Preset 0 stands for the current settings.
  struct SCase {
    ULONG32 ulPreset, ulSection, ulID, ulLength;
  } const asCases[] = {{0, 125, SET_PRESET_HEADER, 520}, {5, 125, SET_PRESET_HEADER, 520},
                       {0, 0, SET_PRESET_DATA, 1068},    {30, 1, SET_PRESET_DATA, 1068},
                       {5, 2, SET_PRESET_DATA, 204},     {0, 3, SET_PRESET_DATA, 1036},
                       {0, 4, SET_PRESET_DATA, 1036},    {0, 5, SET_PRESET_DATA, 1340},
                       {0, 6, SET_PRESET_DATA, 1340}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(std::to_string(c.ulPreset) + "/" + std::to_string(c.ulSection));
    std::unique_ptr<CCommsMessage> pc(
        tLocked([&c](CCorvelDevice& d) { return d.pcGetPresetSetMessage(c.ulPreset, c.ulSection); }));
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->ulGetMessageID(), c.ulID);
    EXPECT_EQ(pc->ulGetPayloadLength(), c.ulLength);
    EXPECT_EQ(pc->lGetChannel(), -1);
    EXPECT_EQ(pc->lGetSubIndex(), 0);
    // The seven data messages of a preset share one id and channel. Without the keep flag the
    // queue would take each for a repeat of the one before and replace it.
    EXPECT_TRUE(pc->bKeep());
    EXPECT_TRUE(pc->bExpectReply());
    EXPECT_EQ(pc->ulGetTimeout(), 100u);
    EXPECT_EQ(ulXPGetULONG32(pc->pchGetPayload()), c.ulPreset);
  }
  // The slot's own records go out: preset n is slot index n - 1.
  std::unique_ptr<CCommsMessage> pcHeader(
      tLocked([](CCorvelDevice& d) { return d.pcGetPresetSetMessage(5, CORVEL_SECTION_HEADER); }));
  CorvelDeviceMemoryInfo sSent;
  ULONG32 ulPreset = 0;
  ASSERT_TRUE(bReadCorvelHeaderPayload(pcHeader->pchGetPayload(), 520, ulPreset, sSent));
  EXPECT_EQ(sSent.strGetName(), "Five");
  std::unique_ptr<CCommsMessage> pcDelays(tLocked([](CCorvelDevice& d) { return d.pcGetPresetSetMessage(5, 2); }));
  // The offset skips the 12-byte prefix and two delays of 12 bytes, which lands on m_cDelay[2].
  EXPECT_EQ(ulXPGetULONG32(pcDelays->pchGetPayload() + 12 + 2 * 12), 321u);
  // An unknown section makes no message.
  EXPECT_EQ(tLocked([](CCorvelDevice& d) { return d.pcGetPresetSetMessage(0, 7); }), nullptr);
}

TEST_F(CorvelTransferTest, PushSendsTheNameCurrentSettingsAndUsedSlotsOneToThirty) {
  vSynchronise(1);
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{113, 125, 126, 126, 126, 126, 126, 126, 126, 104, 124}));
  EXPECT_EQ(cPresetSections(), cPresetOf(0));
  // The payload is a length word of 50 followed by 50 bytes.
  EXPECT_EQ(pcQueued(0)->ulGetPayloadLength(), 54u);
  EXPECT_EQ(ulQueuedWord(0, 0), 50u);

  tLocked([](CCorvelDevice& d) {
    // The first push is still queued; without this its messages would be counted with the second.
    d.vClearMessageQueue();
    d.m_ucPresetUsed[1] = d.m_ucPresetUsed[4] = 1;  // slots 2 and 5
    d.m_ucPresetUsed[40] = 1;                       // never pushed
    return 0;
  });
  vSynchronise(1);
  std::vector<std::pair<ULONG32, ULONG32>> cWant = cPresetOf(0);
  // Used slots follow the current settings in ascending order, eight messages each, which makes 11
  // + 16 in total. The array index is one less than the preset number on the wire.
  for (ULONG32 n : {2u, 5u})
    for (const auto& p : cPresetOf(n)) cWant.push_back(p);
  EXPECT_EQ(cPresetSections(), cWant);
  EXPECT_EQ(cQueueIDs().size(), 11u + 16u);
}

TEST_F(CorvelTransferTest, PullAsksForTheOptionsOnlyFromFirmwareThatHasThem) {
  // 200074 and 200075 lie on either side of the limit, and a version of 0 counts as too old.
  struct SCase {
    ULONG32 ulFirmware;
    bool bOptions;
  } const asCases[] = {{0, false}, {200074, false}, {200075, true}, {10203004, true}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulFirmware);
    tLocked([&c](CCorvelDevice& d) {
      d.vClearMessageQueue();
      d.m_sDeviceInfo.ulFirmwareVersion = c.ulFirmware;
      // A pull has to clear this flag. Left set, it would keep ordinary messages going in behind
      // the head of the queue, as QueueRules shows.
      d.sPresetTransfer().bBusy = true;  // left from a link that dropped
      return 0;
    });
    vSynchronise(0);
    std::vector<ULONG32> cWant = {104, 119, 140, 140, 140, 140, 140, 140, 140};
    // The options request comes after the seven sections and before the closing 118.
    if (c.bOptions) cWant.push_back(141);
    cWant.push_back(118);
    EXPECT_EQ(cQueueIDs(), cWant);
    EXPECT_FALSE(m_pcDevice->sPresetTransfer().bBusy);
    for (ULONG32 n = 0; n < 7; ++n) {
      // The section requests start at queue position 2, behind 104 and 119, and each names its
      // section in its first word. They share one id, so they too need the keep flag.
      EXPECT_EQ(ulQueuedWord(2 + n, 0), n);
      EXPECT_TRUE(pcQueued(2 + n)->bKeep());
    }
    EXPECT_EQ(ulQueuedWord(1, 0), 0u);
  }
}

TEST_F(CorvelTransferTest, QueueRules) {
  // Makes a message without setting the keep flag, so a later one for the same channel replaces
  // it.
  auto pcGain = [](LONG32 lChannel, LONG32 lValue) {
    CCommsMessage* pc = new CCommsMessage;
    pc->vInit(lChannel, 0, 1, 4, &lValue, true);
    return pc;
  };
  auto pcRequest = [](ULONG32 ulID, ULONG32 ulWord, bool bKeep) {
    CCommsMessage* pc = new CCommsMessage;
    pc->vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, ulID, 4, &ulWord, true);
    pc->vSetKeep(bKeep);
    return pc;
  };
  // The messages are described by functions, so each is created only when its case runs and can be
  // handed to the queue.
  struct SCase {
    const char* pchName;
    bool bBusy;
    std::vector<std::function<CCommsMessage*()>> cQueued;
    std::function<CCommsMessage*()> fnNew;
    std::vector<ULONG32> cWant;  // the first payload word of each queued message
  };
  // The payload words serve as labels, so the expected list shows both the order and which
  // messages survived. In the first fetch case 1, 2, 3 are queued and 77 goes in second, giving 1,
  // 77, 2, 3; a new 120 request still goes last.
  const SCase asCases[] = {
      {"a repeat replaces the one queued", false,
       {[&] { return pcRequest(104, 1, false); }, [&] { return pcGain(3, 10); }},
       [&] { return pcGain(3, 20); },
       {1, 20}},
      {"a kept message is not replaced", false,
       {[&] { return pcRequest(126, 5, true); }},
       [&] { return pcRequest(126, 6, true); },
       {5, 6}},
      {"another channel is no repeat", false, {[&] { return pcGain(3, 10); }}, [&] { return pcGain(4, 20); }, {10, 20}},
      {"during a fetch: behind the head", true,
       {[&] { return pcRequest(119, 1, true); }, [&] { return pcRequest(120, 2, true); },
        [&] { return pcRequest(120, 3, true); }},
       [&] { return pcGain(5, 77); },
       {1, 77, 2, 3}},
      {"during a fetch: a section request at the end", true,
       {[&] { return pcRequest(119, 1, true); }, [&] { return pcRequest(120, 2, true); }},
       [&] { return pcRequest(120, 9, true); },
       {1, 2, 9}},
      {"during a fetch, an empty queue: at the end", true, {}, [&] { return pcGain(5, 77); }, {77}},
      {"no fetch: at the end", false,
       {[&] { return pcRequest(119, 1, true); }, [&] { return pcRequest(120, 2, true); }},
       [&] { return pcGain(5, 77); },
       {1, 2, 77}},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    tLocked([](CCorvelDevice& d) {
      d.vClearMessageQueue();
      // The starting queue is built with the flag off so that it keeps the order written in the
      // case. The case's own state is set only before the message under test is added.
      d.sPresetTransfer().bBusy = false;
      return 0;
    });
    for (const auto& fn : c.cQueued) vQueue(fn());
    m_pcDevice->sPresetTransfer().bBusy = c.bBusy;
    CTraceCapture cTrace;
    vQueue(c.fnNew());
    std::vector<ULONG32> cWords;
    for (size_t i = 0; i < cQueueIDs().size(); ++i) cWords.push_back(ulQueuedWord(i, 0));
    EXPECT_EQ(cWords, c.cWant);
  }
}

TEST_F(CorvelTransferTest, AFetchEndsWithTheLastSectionOfTheLastPreset) {
  // The table is a count word of 100 and one byte per slot. Setting the bytes at index 3 and 6
  // marks presets 4 and 7 as used, and those are the numbers the two 119 requests carry.
  std::string strTable = strWord(100) + std::string(100, '\0');
  strTable[4 + 3] = strTable[4 + 6] = 1;
  vDeviceFrame(GET_PRESET_STATUS, strTable);
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{119, 119}));
  EXPECT_EQ(ulQueuedWord(0, 0), 4u);
  EXPECT_EQ(ulQueuedWord(1, 0), 7u);
  EXPECT_TRUE(pcQueued(0)->bKeep());
  ASSERT_TRUE(m_pcDevice->sPresetTransfer().bBusy);
  EXPECT_EQ(m_pcDevice->sPresetTransfer().ulExpectedSections, 2u);
  UCHAR auc[DSP_SECTION_BUFFER_SIZE];
  // The data replies name the slot by its index from 0, so 3 and 6 here belong to the requests for
  // 4 and 7.
  for (ULONG32 ulSlot : {3u, 6u}) {
    for (ULONG32 ulSection = 0; ulSection < 7; ++ulSection) {
      // The flag has to hold before each of the fourteen frames and drop only after the last one.
      EXPECT_TRUE(m_pcDevice->sPresetTransfer().bBusy);
      const ULONG32 ul = ulWriteCorvelSectionPayload(m_pcDevice->m_cProcObjs, ulSlot, ulSection, auc, sizeof(auc));
      vDeviceFrame(GET_PRESET_DATA, std::string(reinterpret_cast<char*>(auc), ul));
    }
  }
  EXPECT_FALSE(m_pcDevice->sPresetTransfer().bBusy);
  // Despite fourteen section frames the count is 2: it goes up once per completed preset, matching
  // ulExpectedSections.
  EXPECT_EQ(m_pcDevice->sPresetTransfer().ulReceivedSections, 2u);
}

}  // namespace
}  // namespace vantor_test
