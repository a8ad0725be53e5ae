// The Brumo send queue and the settings transfer of going online: the push
// and pull orders, the locked-settings rule, the repeat and busy rules of the
// queue, the name message and recalls.
#include "BrumoDeviceFixture.h"

namespace vantor_test {
namespace {

// Drives the device's send queue directly and compares it as text. vSynchronise and vAdd fill the
// queue, and cQueueText turns each message into its id plus slot, section and channel, so a whole
// order can be checked as one list. Both fill helpers take the device's mutex themselves and must
// not be called with it held, as std::mutex is not recursive. Tests that call the device directly
// take the lock in a block of their own and leave it before reading the queue.
class BrumoTransferTest : public CBrumoDeviceFixture {
 public:
  // Mode 1 queues a push of the settings held here, mode 0 a pull from the unit.
  void vSynchronise(ULONG32 ulMode) {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vSynchroniseSettings(ulMode);
  }
  // Ids of the queue, with the section of each 125/126 as "125:p" / "126:p.s".
  std::vector<std::string> cQueueText() {
    std::vector<std::string> c;
    const std::vector<ULONG32> cIDs = cQueueIDs();
    for (size_t i = 0; i < cIDs.size(); ++i) {
      std::string str = std::to_string(cIDs[i]);
      if (cIDs[i] == SET_PRESET_HEADER) str += ":" + std::to_string(ulQueuedWord(i, 0));
      if (cIDs[i] == SET_PRESET_DATA) str += ":" + std::to_string(ulQueuedWord(i, 0)) + "." + std::to_string(ulQueuedWord(i, 4));
      // A negative channel marks a message for the unit as a whole, which gets no suffix.
      if (pcQueued(i)->lGetChannel() >= 0) str += "@" + std::to_string(pcQueued(i)->lGetChannel());
      c.push_back(str);
    }
    return c;
  }
  void vAdd(LONG32 lChannel, LONG32 lSub, ULONG32 ulID, ULONG32 ulWord, bool bKeep = false) {
    // The raw pointer is handed to the device's queue and is neither used nor deleted here
    // afterwards.
    CCommsMessage* pc = new CCommsMessage;
    const std::string str = strWord(ulWord);
    pc->vInit(lChannel, lSub, ulID, 4, str.data(), true);
    pc->vSetKeep(bKeep);
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vAddCommsMessage(pc);
  }
};

// The name goes first, then the header of slot 0 and its sections. Section 2, with the matrix and
// delays, comes after both output sections.
const std::vector<std::string> g_cPushOfCurrent = {"113", "125:0", "126:0.0", "126:0.1", "126:0.3",
                                                   "126:0.4", "126:0.2", "104", "124"};

TEST_F(BrumoTransferTest, PushOrderWithAndWithoutUsedSlots) {
  vSynchronise(1);
  EXPECT_EQ(cQueueText(), g_cPushOfCurrent);
  vClearQueue();
  // The array counts from 0 but the messages number saved slots from 1, as 0 is the current
  // settings: index 2 is sent as slot 3 and index 29 as slot 30.
  m_pcDevice->m_ucPresetUsed[2] = 1;
  m_pcDevice->m_ucPresetUsed[29] = 1;
  m_pcDevice->m_ucPresetUsed[30] = 1;  // beyond the saved slots: never pushed
  vSynchronise(1);
  std::vector<std::string> cExpected = g_cPushOfCurrent;
  // The slot number is inserted after the fourth character, so "126:.3" becomes "126:30.3" for
  // slot 30. Used slots follow the complete push of the current settings.
  for (const char* pch : {"3", "30"})
    for (const std::string& str : {std::string("125:"), std::string("126:.0"), std::string("126:.1"),
                                   std::string("126:.3"), std::string("126:.4"), std::string("126:.2")})
      cExpected.push_back(str.substr(0, 4) + pch + str.substr(4));
  EXPECT_EQ(cQueueText(), cExpected);
  // Every settings message keeps its place (keep flag), 50 ms on an internal link.
  EXPECT_TRUE(pcQueued(1)->bKeep());
  EXPECT_EQ(pcQueued(1)->ulGetTimeout(), 50u);
}

TEST_F(BrumoTransferTest, PullOrder) {
  vSynchronise(0);
  std::vector<std::string> cExpected = {"104", "119"};
  for (int c = 0; c < 12; ++c) cExpected.push_back("104@" + std::to_string(c));
  cExpected.push_back("118");
  EXPECT_EQ(cQueueText(), cExpected);
  // Entry 2 is the request for channel 0, behind the two requests for the whole unit.
  EXPECT_EQ(pcQueued(2)->lGetSubIndex(), -1);  // a whole-channel report
}

TEST_F(BrumoTransferTest, LockedSettingsPullFromFirmwareThatCannotHoldThem) {
  struct SCase {
    ULONG32 ulFirmware;
    bool bPull;
  } const asCases[] = {{100120, true}, {1, true}, {100121, false}, {0, false}};
  m_pcDevice->m_cPresetSettings[2].m_cLimiter[1].m_ucLock = 1;  // slot 3 holds locked settings
  m_pcDevice->m_ucPresetUsed[2] = 1;
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulFirmware);
    // Notes are counted per case, so those of the case before must go first.
    m_cPlatform.vClearNotes();
    m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = c.ulFirmware;
    // Each case asks for a push; the first message in the queue tells whether it became a pull.
    vSynchronise(1);
    const std::vector<ULONG32> cIDs = cQueueIDs();
    EXPECT_EQ(cIDs.front(), c.bPull ? GET_DEVICE_INFO : SET_DEVICE_NAME);
    m_cPlatform.ulDrain();  // the warning is shown on the main thread
    const std::vector<std::string> cNotes = m_cPlatform.cNotes();
    EXPECT_EQ(cNotes.size(), c.bPull ? 1u : 0u);
    vClearQueue();
  }
}

TEST_F(BrumoTransferTest, RepeatAndBusyRules) {
  struct SCase {
    const char* pchName;
    bool bBusy;
    std::function<void(BrumoTransferTest&)> fnQueue;
    // Left empty for the case with the long queue, which is checked by position after the loop's
    // early exit.
    std::vector<std::string> cExpected;
  };
  const SCase asCases[] = {
      {"the same edit three times leaves the last", false,
       [](BrumoTransferTest& t) {
         for (ULONG32 v : {1u, 2u, 3u}) t.vAdd(4, 0, 200, v);
       },
       {"200@4"}},
      {"settings sections are never repeats", false,
       [](BrumoTransferTest& t) {
         // vSendPreset is called on the device directly and so needs the lock, unlike t.vAdd,
         // which takes it itself.
         std::lock_guard<std::mutex> cLock(t.m_pcDevice->m_cMutex);
         t.m_pcDevice->vSendPreset(0);
         t.m_pcDevice->vSendPreset(0);
       },
       {"125:0", "126:0.0", "126:0.1", "126:0.3", "126:0.4", "126:0.2", "125:0", "126:0.0", "126:0.1", "126:0.3",
        "126:0.4", "126:0.2"}},
      {"while idle an edit goes to the end", false,
       [](BrumoTransferTest& t) {
         for (ULONG32 n = 0; n < 3; ++n) t.vAdd(-1, 0, GET_PRESET_DATA, n, true);
         t.vAdd(4, 0, 200, 7);
       },
       {"120", "120", "120", "200@4"}},
      {"during a transfer an edit goes behind the head, a section request to the end", true,
       [](BrumoTransferTest& t) {
         for (ULONG32 n = 0; n < 40; ++n) t.vAdd(-1, 0, GET_PRESET_DATA, n, true);
         t.vAdd(4, 0, 200, 7);
         t.vAdd(-1, 0, GET_PRESET_DATA, 99, true);
       },
       {}},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    vClearQueue();
    {
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      // The transfer state starts afresh in each case, so nothing but the busy flag differs
      // between them.
      m_pcDevice->sPresetTransfer() = GetSetPresetInfo();
      m_pcDevice->sPresetTransfer().bBusy = c.bBusy;
    }
    c.fnQueue(*this);
    const std::vector<std::string> cText = cQueueText();
    if (!c.cExpected.empty()) {
      EXPECT_EQ(cText, c.cExpected);
      continue;
    }
    // 40 requests, the edit and the last request make 42 messages, so index 41 must be the request
    // carrying 99.
    ASSERT_EQ(cText.size(), 42u);
    EXPECT_EQ(cText[1], "200@4");
    EXPECT_EQ(cText.back(), "120");
    EXPECT_EQ(ulQueuedWord(41, 0), 99u);
  }
  // The repeat left the last value.
  vClearQueue();
  // The text form shows no payload, so the surviving value has to be read from the message itself.
  for (ULONG32 v : {1u, 2u, 3u}) vAdd(4, 0, 200, v);
  EXPECT_EQ(ulQueuedWord(0, 0), 3u);
}

TEST_F(BrumoTransferTest, DeviceNameIsCutToFortyNineCharacters) {
  m_pcDevice->vSetName(std::string(50, 'x'));
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vSendDeviceName();
  }
  const CCommsMessage* pc = pcQueued(0);
  // 4 bytes of length word, 49 characters and a terminating zero. The length word says 50 because
  // it counts the terminator.
  ASSERT_EQ(pc->ulGetPayloadLength(), 54u);
  const std::string str(reinterpret_cast<const char*>(pc->pchGetPayload()), 54);
  EXPECT_EQ(str.substr(0, 4), strWord(50));
  EXPECT_EQ(str.substr(4, 49), std::string(49, 'x'));
  EXPECT_EQ(str[53], '\0');
  EXPECT_EQ(m_pcDevice->strGetName().size(), 50u);  // kept whole here
}

TEST_F(BrumoTransferTest, RecallByTheSlotsFlags) {
  CBrumoDevice& d = *m_pcDevice;
  d.m_ucPresetUsed[4] = 1;
  CBrumoProcObjs& cSlot = d.m_cPresetSettings[4];
  // Channels 0 to 3 are inputs and 4 to 11 outputs, so gain 6 belongs to the same output as
  // low-pass 2.
  cSlot.m_cGain[1].m_lGain = -100;             // input
  cSlot.m_cMatrixGain[0][2].m_lGain = -200;    // crosspoint
  cSlot.m_cGain[6].m_lGain = -300;             // output
  cSlot.m_cOutputLPF[2].m_ulFrequency = 900000;
  cSlot.m_cGEQ[0].m_alBandGain[5] = -600;
  vPutFixedName(d.m_sPresetMemoryInfo[4].ucPresetName, 64, "Late");
  vPutFixedName(d.m_sPresetMemoryInfo[4].ucChannelNames[0], 12, "Vox");
  vPutFixedName(d.m_sPresetMemoryInfo[4].ucChannelNames[6], 12, "Sub");
  d.m_sPresetMemoryInfo[4].ulRecallFlags = BRUMO_RECALL_NO_INPUTS | BRUMO_RECALL_NO_MATRIX;
  {
    std::lock_guard<std::mutex> cLock(d.m_cMutex);
    // Slot indexes count from 0 here. Index 3 is not marked as used, so the current preset stays
    // 0.
    d.vApplyPresetRecall(3);  // unused: nothing
    EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 0);
    d.vApplyPresetRecall(4);
  }
  const CBrumoProcObjs& c = d.m_cCurrentSettings;
  // The inputs keep their default 0 instead of the slot's -100.
  EXPECT_EQ(c.m_cGain[1].m_lGain, 0);
  EXPECT_EQ(c.m_cGEQ[0].m_alBandGain[5], 0);
  EXPECT_NE(c.m_cMatrixGain[0][2].m_lGain, -200);  // kept
  EXPECT_EQ(c.m_cGain[6].m_lGain, -300);
  EXPECT_EQ(c.m_cOutputLPF[2].m_ulFrequency, 900000u);
  EXPECT_EQ(strFixedName(d.m_sCurrentMemoryInfo.ucPresetName, 64), "Late");
  // Channel names follow the same flags as the settings: the input's name stays, while the
  // output's comes from the slot.
  EXPECT_EQ(strFixedName(d.m_sCurrentMemoryInfo.ucChannelNames[0], 12), "Input A");
  EXPECT_EQ(strFixedName(d.m_sCurrentMemoryInfo.ucChannelNames[6], 12), "Sub");
  for (ULONG32 o = 4; o < 12; ++o) EXPECT_EQ(c.m_cGain[o].m_ucFlags & 1, 1) << o;  // muted on recall
  // The current preset is numbered from 1, so slot index 4 reads as 5.
  EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 5);
  EXPECT_TRUE(cQueueIDs().empty());  // the unit recalled it itself
}

}  // namespace
}  // namespace vantor_test
