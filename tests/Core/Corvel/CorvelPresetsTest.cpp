// Corvel preset operations: store, delete, reset of the current settings
// and of the PEQ, and the routing wizard's flag.
#include <cstring>
#include <set>

#include "Core/Devices/Corvel/CorvelControlPanel.h"
#include "CorvelPresetFixture.h"

namespace vantor_test {
namespace {

using CorvelPresetsTest = CCorvelPresetFixture;

// A store takes its settings, channel names and masks from the current header and objects, while
// the slot keeps its own name. The values set first are all unlike the defaults, so a field that
// is not copied shows up in the slot or in the payload.
TEST_F(CorvelPresetsTest, StoreKeepsTheSlotsNameAndItsRecallFlagsOnlyWhenUsed) {
  CorvelDeviceMemoryInfo& sCurrent = m_pc->m_sCurrentMemoryInfo;
  sCurrent.vSetName("Live");
  sCurrent.vSetChannelName(9, "Sub L");
  sCurrent.ucLinkMask[9] = 0x03;
  sCurrent.ucLinkMask2[4] = 0x11;
  sCurrent.ucLinkMask3[15] = 0x80;
  sCurrent.ucRoutingMode = 4;
  sCurrent.ulRecallFlags = 0x10;
  objs().m_cDelay[3].m_ulDelay = 1234;
  // Slot 6 is marked unused but still holds flags 0x3, which the store must drop to 0. Slots 4 and
  // 99 are in use and keep 0x5 and 0x8. 99 is the highest slot accepted.
  struct SCase {
    ULONG32 ulSlot;
    UCHAR ucUsed;
    ULONG32 ulFlagsBefore, ulFlagsAfter;
  } const asCases[] = {{4, 1, 0x5, 0x5}, {6, 0, 0x3, 0}, {99, 1, 0x8, 0x8}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulSlot);
    // Queue and sent codes are compared as whole lists below, so each pass has to start with both
    // empty.
    vClearQueue();
    m_cPlatform.vClearMessages();
    CorvelDeviceMemoryInfo& sSlot = m_pc->m_sMemoryInfo[c.ulSlot];
    sSlot.vSetName("Kept " + std::to_string(c.ulSlot));
    sSlot.ulRecallFlags = c.ulFlagsBefore;
    m_pc->m_ucPresetUsed[c.ulSlot] = c.ucUsed;
    m_pc->vStorePreset(c.ulSlot);

    EXPECT_EQ(sSlot.strGetName(), "Kept " + std::to_string(c.ulSlot));
    EXPECT_EQ(sSlot.ulRecallFlags, c.ulFlagsAfter);
    // The current flags follow the slot and not the other way round: the 0x10 set above gives way
    // to 0x5, then to 0, then to 0x8.
    EXPECT_EQ(sCurrent.ulRecallFlags, c.ulFlagsAfter);
    EXPECT_EQ(m_pc->m_ucPresetUsed[c.ulSlot], 1);
    EXPECT_EQ(sSlot.strGetChannelName(9), "Sub L");
    EXPECT_EQ(sSlot.ucRoutingMode, 4);
    EXPECT_EQ(m_pc->m_cPresetProcObjs[c.ulSlot].m_cDelay[3].m_ulDelay, 1234u);
    // The current number counts from 1, so that 0 can stand for no preset: slot 4 gives 5.
    EXPECT_EQ(m_pc->m_sDeviceInfo.ucCurrentPreset, c.ulSlot + 1);

    // STORE_PRESET: slot, 305, the slot's own name, the current channel
    // names, the three mask arrays and the routing mode; kept.
    ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{114});
    EXPECT_TRUE(bKept(0));
    const std::string str = strPayload(0);
    // 8 bytes of slot and length, then 64 for the name, 192 for the channel names, 3 x 16 for the
    // masks and 1 for the mode: 8 + 305 = 313. The length 305 is 0x131, sent low byte first as 31
    // 01 00 00.
    ASSERT_EQ(str.size(), 313u);
    std::string strExpected = std::string(1, static_cast<char>(c.ulSlot)) + strHex("00 00 00 31 01 00 00");
    strExpected += std::string(sSlot.szName, 64);
    strExpected += std::string(&sCurrent.szChannelNames[0][0], 192);
    strExpected += std::string(reinterpret_cast<const char*>(sCurrent.ucLinkMask), 16);
    strExpected += std::string(reinterpret_cast<const char*>(sCurrent.ucLinkMask2), 16);
    strExpected += std::string(reinterpret_cast<const char*>(sCurrent.ucLinkMask3), 16);
    strExpected += strHex("04");
    EXPECT_EQ(strToHex(str), strToHex(strExpected));
    // The names start at 8 + 64 = 72 and take 12 bytes each, so channel 9 is at 180. The masks
    // follow from 72 + 192 = 264 in steps of 16. These offsets are spelled out so that the layout
    // is checked apart from the struct sizes.
    EXPECT_EQ(str.substr(72 + 9 * 12, 6), std::string("Sub L\0", 6));
    EXPECT_EQ(static_cast<UCHAR>(str[264 + 9]), 0x03);
    EXPECT_EQ(static_cast<UCHAR>(str[280 + 4]), 0x11);
    EXPECT_EQ(static_cast<UCHAR>(str[296 + 15]), 0x80);
    EXPECT_EQ(m_cPlatform.cSentCodes(), std::vector<ULONG32>{CORE_MSG_REDRAW_PANEL_ALL});
  }
}

// The queue is not cleared between the four calls, so two requests share each message ID and two
// share each slot. None may replace or cancel another.
TEST_F(CorvelPresetsTest, StoresAndDeletesOfDifferentSlotsAllReachTheUnitAndASlotOf100IsIgnored) {
  m_pc->vStorePreset(2);
  m_pc->vStorePreset(3);
  m_pc->m_ulSelectedPreset = 2;
  m_pc->vDeleteSelectedPreset();
  m_pc->m_ulSelectedPreset = 3;
  m_pc->vDeleteSelectedPreset();
  // Each request with its slot, in any queue order.
  std::multiset<std::string> cRequests;
  const std::vector<ULONG32> cIDs = cQueueIDs();
  // The first four payload bytes are the slot, low byte first, in both kinds of request; that is
  // enough to tell the four apart.
  for (size_t i = 0; i < cIDs.size(); ++i) cRequests.insert(std::to_string(cIDs[i]) + ":" + strToHex(strPayload(i).substr(0, 4)));
  EXPECT_EQ(cRequests, (std::multiset<std::string>{"114:02 00 00 00", "114:03 00 00 00", "116:02 00 00 00",
                                                   "116:03 00 00 00"}));

  vClearQueue();
  const std::string strBefore = strState();
  // 100 is the first index past the slots. 0xFFFFFFFF catches a range check that adds one first,
  // as the sum would wrap to 0.
  for (ULONG32 ulSlot : {100u, 101u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(ulSlot);
    m_pc->vStorePreset(ulSlot);
    // The selection itself is not part of strState, so changing it here does not disturb the
    // comparison below.
    m_pc->m_ulSelectedPreset = ulSlot;
    m_pc->vStoreSelectedPreset();
    m_pc->vDeleteSelectedPreset();
    EXPECT_TRUE(cQueueIDs().empty());
    EXPECT_EQ(strState(), strBefore);
  }
}

// The stored copy is worked out from the band masks: a set bit marks a band that Bypass All EQ
// switched off, and only those bands go back to not bypassed in the slot.
TEST_F(CorvelPresetsTest, StoredCopyHasThePEQAsBeforeBypassAllEQAndTheCurrentSettingsStay) {
  // Input 2: Bypass All EQ switched bands 1 and 3 off, band 6 (locked) was
  // bypassed already. Output channel 9: band 15 was switched off.
  for (CFilterObj& c : objs().m_cInputPEQ[2]) c.m_ucBypass = 1;
  objs().m_cInputPEQ[2][6].m_ucLock = 0x80;
  // Outputs start at channel 8, so PEQ 1 here is channel 9 in the per-channel arrays below.
  for (CFilterObj& c : objs().m_cOutputPEQ[1]) c.m_ucBypass = 1;
  m_pc->m_bBypassAllEQ[2] = m_pc->m_bBypassAllEQ[9] = true;
  m_pc->m_ulBypassAllEQBands[2] = (1u << 1) | (1u << 3);
  m_pc->m_ulBypassAllEQBands[9] = 1u << 15;
  objs().m_cInputPEQ[5][0].m_ucBypass = 1;  // a channel without Bypass All EQ is stored as it is
  const std::string strCurrent = strStoreOf(objs());
  m_pc->vStorePreset(7);

  const CCorvelProcObjs& s = m_pc->m_cPresetProcObjs[7];
  // Bands 1 and 3 have their mask bits set and come back as 0. The others, the locked band 6 among
  // them, were bypassed without a bit and stay at 1.
  for (ULONG32 b = 0; b < CORVEL_NUM_INPUT_PEQ; ++b)
    EXPECT_EQ(s.m_cInputPEQ[2][b].m_ucBypass, b == 1 || b == 3 ? 0 : 1) << b;
  for (ULONG32 b = 0; b < CORVEL_NUM_OUTPUT_PEQ; ++b) EXPECT_EQ(s.m_cOutputPEQ[1][b].m_ucBypass, b == 15 ? 0 : 1) << b;
  EXPECT_EQ(s.m_cInputPEQ[5][0].m_ucBypass, 1);
  EXPECT_EQ(s.m_cInputPEQ[0][0].m_ucBypass, 0);
  // The undoing must happen in the copy only; the live objects are byte for byte what they were
  // before the store.
  EXPECT_EQ(strStoreOf(objs()), strCurrent);
  EXPECT_TRUE(m_pc->m_bBypassAllEQ[2]);
}

TEST_F(CorvelPresetsTest, DeleteEmptiesTheSlotAndClearsTheCurrentNumberOnlyForItsOwnPreset) {
  // Slot 4 is preset 5. Bit 0x80 marks a modified preset and must be masked off before comparing,
  // so 0x85 is cleared like 5. 6 belongs to slot 5 and stays.
  struct SCase {
    UCHAR ucCurrentBefore, ucCurrentAfter;
  } const asCases[] = {{5, 0}, {5 | 0x80, 0}, {6, 6}, {0, 0}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(static_cast<int>(c.ucCurrentBefore));
    vClearQueue();
    m_pc->m_ucPresetUsed[4] = 1;
    m_pc->m_sMemoryInfo[4].vSetName("Show");
    m_pc->m_sMemoryInfo[4].ulRecallFlags = 0x7;
    m_pc->m_sDeviceInfo.ucCurrentPreset = c.ucCurrentBefore;
    m_pc->m_ulSelectedPreset = 4;
    m_pc->vDeleteSelectedPreset();
    EXPECT_EQ(m_pc->m_ucPresetUsed[4], 0);
    EXPECT_EQ(m_pc->m_sMemoryInfo[4].strGetName(), "Preset 5");
    EXPECT_EQ(m_pc->m_sMemoryInfo[4].ulRecallFlags, 0u);
    EXPECT_EQ(m_pc->m_sDeviceInfo.ucCurrentPreset, c.ucCurrentAfter);
    // The request goes out in all four cases, whether or not the deleted preset is the current
    // one.
    EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{116});
    EXPECT_TRUE(bKept(0));
  }
}

TEST_F(CorvelPresetsTest, ResetGivesTheDefaultsWithTheOutputsMutedAndSendsThemAll) {
  objs().m_cGain[1].m_lGain = -500;
  objs().m_cOutputPEQ[3][4].m_lGain = 300;
  objs().m_cBandGain[2].m_lGain = -400;  // an output band gain goes back to 0 too
  m_pc->m_sCurrentMemoryInfo.vSetName("Show");
  m_pc->m_sCurrentMemoryInfo.ucRoutingMode = 5;
  m_pc->m_bBypassAllEQ[3] = true;
  m_pc->m_ulBypassAllEQBands[3] = 0x6;
  m_pc->m_sDeviceInfo.ucCurrentPreset = 3;
  m_sPanel.cGraphs.clear();
  m_pc->vResetCurrentSettings();

  // The expected state is built by the device's own defaults routine into local objects, and the
  // mute bit is then added for channels 8 to 15, the one difference a reset makes.
  CCorvelProcObjs cDefaults;
  CorvelDeviceMemoryInfo sDefaults;
  m_pc->vSetDefaultSettings(cDefaults, sDefaults, "Current Settings");
  for (ULONG32 c = 8; c < 16; ++c) cDefaults.m_cGain[c].m_ucFlags |= 0x1;
  EXPECT_EQ(strStoreOf(objs()), strStoreOf(cDefaults));
  EXPECT_EQ(strStoreOf(m_pc->m_sCurrentMemoryInfo), strStoreOf(sDefaults));
  // Checked once more without the defaults routine, so that a change in those defaults cannot hide
  // an input that comes up muted.
  for (ULONG32 c = 0; c < 16; ++c) EXPECT_EQ(objs().m_cGain[c].m_ucFlags & 0x1, c >= 8 ? 1 : 0) << c;
  EXPECT_EQ(objs().m_cBandGain[2].m_lGain, 0);
  EXPECT_FALSE(m_pc->m_bBypassAllEQ[3]);
  EXPECT_EQ(m_pc->m_ulBypassAllEQBands[3], 0u);
  EXPECT_EQ(m_pc->m_sDeviceInfo.ucCurrentPreset, 0);
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{125, 126, 126, 126, 126, 126, 126, 126}));
  EXPECT_EQ(m_sPanel.cGraphs, std::vector<ULONG32>{CCorvelDevice::PANEL_GRAPHS_ALL});
  EXPECT_EQ(m_cPlatform.cSentCodes(), std::vector<ULONG32>{CORE_MSG_REDRAW_PANEL_ALL});

  // Toggling the sample rate does nothing in this family.
  vClearQueue();
  const std::string strBefore = strState();
  m_pc->vToggleSampleRate();
  EXPECT_EQ(strState(), strBefore);
  EXPECT_TRUE(cQueueIDs().empty());
}

TEST_F(CorvelPresetsTest, ResetPEQResetsTheUnlockedBandsOfTheActiveChannelsLinkGroup) {
  // Output channel 10's mask names outputs 0 and 5 (channels 8 and 13) but
  // not its own bit: the channel still belongs to its group.
  m_pc->m_sCurrentMemoryInfo.ucLinkMask[10] = 0x21;
  // Every output band is moved off its default, so each band tells by its gain whether the reset
  // reached it.
  for (ULONG32 o = 0; o < 8; ++o)
    for (CFilterObj& c : objs().m_cOutputPEQ[o]) c.m_lGain = 600;
  objs().m_cOutputPEQ[2][7].m_ucLock = 0x80;
  for (CFilterObj& c : objs().m_cInputPEQ[0]) c.m_lGain = 600;
  m_pcPanel->m_ulActiveChannel = 10;
  m_sPanel.cGraphs.clear();
  m_pc->vResetPEQ();

  CFilterObj cDefault;
  for (ULONG32 o = 0; o < 8; ++o) {
    // Mask 0x21 has bits 0 and 5 set, and channel 10 is itself output 10 - 8 = 2.
    const bool bGroup = o == 0 || o == 2 || o == 5;
    for (ULONG32 b = 0; b < 16; ++b) {
      SCOPED_TRACE(std::to_string(o) + "/" + std::to_string(b));
      const CFilterObj& c = objs().m_cOutputPEQ[o][b];
      if (!bGroup || (o == 2 && b == 7)) {
        EXPECT_EQ(c.m_lGain, 600);
        continue;
      }
      cDefault.vSetDefaultsAtFreq(CORVEL_PEQ_OUTPUT_FREQS[b]);
      EXPECT_TRUE(c == cDefault);
    }
  }
  EXPECT_EQ(objs().m_cInputPEQ[0][0].m_lGain, 600);
  // Three outputs were reset but only two messages are queued: sections 5 and 6, read from payload
  // bytes 4 to 7, serve the whole group.
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{126, 126}));
  EXPECT_EQ(strPayload(0).substr(0, 8), strHex("00 00 00 00 05 00 00 00"));
  EXPECT_EQ(strPayload(1).substr(0, 8), strHex("00 00 00 00 06 00 00 00"));
  EXPECT_EQ(m_sPanel.cGraphs, std::vector<ULONG32>{CCorvelControlPanel::GRAPH_PEQ});

  // An input: its side's table and sections 0 and 1; beyond 15 nothing.
  vClearQueue();
  m_pcPanel->m_ulActiveChannel = 0;
  m_pc->vResetPEQ();
  cDefault.vSetDefaultsAtFreq(CORVEL_PEQ_INPUT_FREQS[3]);
  EXPECT_TRUE(objs().m_cInputPEQ[0][3] == cDefault);
  EXPECT_EQ(objs().m_cInputPEQ[1][3].m_lGain, 0);  // not linked, at the defaults already
  EXPECT_EQ(strPayload(0).substr(4, 4), strHex("00 00 00 00"));
  EXPECT_EQ(strPayload(1).substr(4, 4), strHex("01 00 00 00"));
  vClearQueue();
  const std::string strBefore = strState();
  m_pcPanel->m_ulActiveChannel = 16;
  m_pc->vResetPEQ();
  EXPECT_EQ(strState(), strBefore);
  EXPECT_TRUE(cQueueIDs().empty());
}

TEST_F(CorvelPresetsTest, RoutingWizardRunsWithItsFlagSetAndAnswersTheSheetsResult) {
  bool bOpenDuring = false;
  // The hook is static and captures a local by reference, so it must not outlive this test.
  // Reading the flag inside it is the way to see the flag while the sheet is up.
  CCorvelDevice::fnRoutingWizardSheet() = [&](CCorvelDevice* pc) -> ULONG32 {
    bOpenDuring = pc->m_bRoutingWizardOpen;
    return 1;
  };
  EXPECT_EQ(m_pc->ulShowRoutingWizard(), 1u);
  EXPECT_TRUE(bOpenDuring);
  EXPECT_FALSE(m_pc->m_bRoutingWizardOpen);
  CCorvelDevice::fnRoutingWizardSheet() = nullptr;
  // Without a sheet the answer is 0, and the flag must not be left set.
  EXPECT_EQ(m_pc->ulShowRoutingWizard(), 0u);
  EXPECT_FALSE(m_pc->m_bRoutingWizardOpen);
}

}  // namespace
}  // namespace vantor_test
