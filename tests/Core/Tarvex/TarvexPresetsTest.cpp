// Tarvex preset operations: storing (the 457-byte request, the slot's name
// and recall flags, Bypass All EQ undone in the stored copy), deleting,
// resetting the current settings and the PEQ, and the recalled preset's
// modified mark.
#include "TarvexParamsFixture.h"

namespace vantor_test {
namespace {

class TarvexPresetsTest : public CTarvexParamsFixture {};

TEST_F(TarvexPresetsTest, StoreSendsTheSlotsOwnNameWithTheCurrentNamesMasksAndMode) {
  header().vSetName("Live Mix");
  header().vSetChannelName(2, "Sub");
  header().ulLinkMasks[0] = header().ulLinkMasks[1] = 0x0003;
  header().ulLinkMasks2[5] = 0x00AA;
  header().ulLinkMasks3[15] = 0x8001;
  header().ucRoutingMode = 4;
  m_pcDevice->vStorePreset(5);
  ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{STORE_PRESET});
  auto strField = [](const std::string& str, size_t ulSize) { return str + std::string(ulSize - str.size(), '\0'); };
  std::string strExpected = strHex("05 00 00 00  C1 01 00 00") + strField("Preset 6", 64);  // slot, 449, its name
  for (ULONG32 n = 0; n < 16; ++n) strExpected += strField(n == 2 ? "Sub" : "Output " + std::to_string(n + 1), 12);
  for (ULONG32 n = 0; n < 16; ++n) strExpected += strWord(n < 2 ? 0x3 : 1u << n);       // masks at 264
  for (ULONG32 n = 0; n < 16; ++n) strExpected += strWord(n == 5 ? 0xAA : 1u << n);      // at 328
  for (ULONG32 n = 0; n < 16; ++n) strExpected += strWord(n == 15 ? 0x8001 : 1u << n);   // at 392
  strExpected += strHex("04");                                                           // mode at 456
  ASSERT_EQ(strExpected.size(), 457u);
  EXPECT_EQ(strPayloadOf(STORE_PRESET), strToHex(strExpected));
  // The slot keeps its name and takes the rest of the header and the block.
  const TarvexDeviceMemoryInfo& h = m_pcDevice->m_cPresetMemoryInfo[5];
  EXPECT_EQ(h.strGetName(), "Preset 6");
  EXPECT_EQ(h.strGetChannelName(2), "Sub");
  EXPECT_EQ(h.ucRoutingMode, 4);
  EXPECT_EQ(header().strGetName(), "Live Mix");
  EXPECT_EQ(m_pcDevice->m_ucPresetUsed[5], 1);
  EXPECT_EQ(info().ucCurrentPreset, 6);
  const std::vector<ULONG32> cSent = m_cPlatform.cSentCodes();
  EXPECT_EQ(std::count(cSent.begin(), cSent.end(), CORE_MSG_REDRAW_PANEL_ALL), 1);
  // Stores to two slots both wait for the unit (both kept); the selected
  // slot is the store button's.
  m_pcDevice->m_ulSelectedPreset = 9;
  m_pcDevice->vStoreSelectedPreset();
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{STORE_PRESET, STORE_PRESET}));
  EXPECT_EQ(ulQueuedPayloadWord(*m_pcDevice, 1, 0), 9u);
  EXPECT_TRUE(bKeptOf(STORE_PRESET));
  m_pcDevice->vStorePreset(100);  // no such slot
  EXPECT_EQ(cQueueIDs().size(), 2u);
}

TEST_F(TarvexPresetsTest, StoreKeepsTheRecallFlagsOfAUsedSlotOnly) {
  struct SCase {
    const char* pchName;
    UCHAR ucUsed;
    ULONG32 ulSlotFlags, ulStored;
  };
  const SCase aCases[] = {
      {"a used slot keeps its flags", 1, 0x0C, 0x0C},
      {"an empty slot has none", 0, 0x0C, 0},
      {"a used byte other than 1 counts as empty", 2, 0x0C, 0},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    m_pcDevice->m_ucPresetUsed[7] = s.ucUsed;
    m_pcDevice->m_cPresetMemoryInfo[7].ulRecallFlags = s.ulSlotFlags;
    header().ulRecallFlags = 0x1F;
    m_pcDevice->vStorePreset(7);
    EXPECT_EQ(m_pcDevice->m_cPresetMemoryInfo[7].ulRecallFlags, s.ulStored);
    EXPECT_EQ(header().ulRecallFlags, s.ulStored);
  }
}

// With Bypass All EQ on output 3 and bands 0 and 2 in its mask, the stored
// copy has bands 0 and 2 active and every other band bypassed; the current
// settings and the other outputs stay as they are.
TEST_F(TarvexPresetsTest, StoreUndoesBypassAllEQInTheStoredCopy) {
  m_pcDevice->m_bEQBypassed[3] = true;
  m_pcDevice->m_ulEQBypassedBands[3] = 0x0005;
  for (CFilterObj& c : objs().m_cOutputPEQ[3]) c.m_ucBypass = 1;
  objs().m_cOutputPEQ[4][1].m_ucBypass = 1;
  m_pcDevice->vStorePreset(0);
  const CTarvexProcObjs& p = m_pcDevice->m_cPresetProcObjs[0];
  for (ULONG32 b = 0; b < 16; ++b) {
    EXPECT_EQ(p.m_cOutputPEQ[3][b].m_ucBypass, b == 0 || b == 2 ? 0 : 1) << b;
    EXPECT_EQ(objs().m_cOutputPEQ[3][b].m_ucBypass, 1) << b;
    EXPECT_EQ(p.m_cOutputPEQ[4][b].m_ucBypass, b == 1 ? 1 : 0) << b;
  }
}

TEST_F(TarvexPresetsTest, DeleteEmptiesTheSlotAndForgetsTheCurrentPresetOfThatSlotOnly) {
  struct SCase {
    ULONG32 ulSlot;
    UCHAR ucCurrentAfter;
  };
  for (const SCase& s : {SCase{5, 0x85}, SCase{4, 0}}) {
    SCOPED_TRACE(s.ulSlot);
    vClearQueue();
    vUseSlot(s.ulSlot, "Matinee", 0x1F);
    info().ucCurrentPreset = 0x85;  // preset 5 (slot 4), modified
    m_pcDevice->m_ulSelectedPreset = s.ulSlot;
    m_pcDevice->vDeleteSelectedPreset();
    EXPECT_EQ(m_pcDevice->m_ucPresetUsed[s.ulSlot], 0);
    EXPECT_EQ(m_pcDevice->m_cPresetMemoryInfo[s.ulSlot].strGetName(), "Preset " + std::to_string(s.ulSlot + 1));
    EXPECT_EQ(m_pcDevice->m_cPresetMemoryInfo[s.ulSlot].ulRecallFlags, 0u);
    EXPECT_EQ(info().ucCurrentPreset, s.ucCurrentAfter);
    EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{CLEAR_PRESET});
    EXPECT_EQ(strPayloadOf(CLEAR_PRESET), strToHex(strWord(s.ulSlot)));
    EXPECT_TRUE(bKeptOf(CLEAR_PRESET));
  }
}

TEST_F(TarvexPresetsTest, ResetMutesEveryOutputAndQueuesTheWholeSettings) {
  objs().m_cGain[3].m_lGain = -900;
  header().vSetName("Old");
  info().ucCurrentPreset = 0x83;
  m_pcDevice->m_bEQBypassed[2] = true;
  m_pcDevice->m_ulEQBypassedBands[2] = 0xFF;
  m_pcDevice->vResetCurrentSettings();
  for (ULONG32 n = 0; n < 16; ++n) EXPECT_EQ(objs().m_cGain[n].m_ucFlags & 1, 1) << n;
  EXPECT_EQ(objs().m_cGain[3].m_lGain, 0);
  EXPECT_EQ(header().strGetName(), "Current Settings");
  EXPECT_EQ(info().ucCurrentPreset, 0);
  EXPECT_FALSE(m_pcDevice->m_bEQBypassed[2]);
  EXPECT_EQ(m_pcDevice->m_ulEQBypassedBands[2], 0u);
  std::vector<ULONG32> cExpected{SET_PRESET_HEADER};
  cExpected.insert(cExpected.end(), 10, SET_PRESET_DATA);
  EXPECT_EQ(cQueueIDs(), cExpected);
  // Section 6 carries output 0 muted (its gain block's flags at 12 + 288 + 12).
  EXPECT_EQ(ulQueuedPayloadWord(*m_pcDevice, 7, 4), 6u);
  EXPECT_EQ(pcQueuedMessage(*m_pcDevice, 7)->pchGetPayload()[12 + 288 + 12] & 1, 1);
  EXPECT_EQ(m_sPanel.cGraphs, std::vector<ULONG32>{CTarvexDevice::PANEL_GRAPHS_ALL});
}

// The panel shows output 2, linked with output 3: both reset their bands
// without a lock to the default frequencies; locked bands, the crossover
// filters and the other outputs stay.
TEST_F(TarvexPresetsTest, PEQResetTakesTheShownOutputsGroupAndSkipsLockedBands) {
  pcPanel()->m_ulActiveChannel = 2;
  vLink(0x000C);
  for (ULONG32 n = 1; n <= 4; ++n)
    for (CFilterObj& c : objs().m_cOutputPEQ[n]) c.m_lGain = 300;
  objs().m_cOutputPEQ[3][5].m_ucLock = 0x01;  // its gain locked
  objs().m_cOutputHPF[2].m_ulFrequency = 9000;
  m_pcDevice->vResetPEQ();
  for (ULONG32 b = 0; b < 16; ++b) {
    EXPECT_EQ(objs().m_cOutputPEQ[2][b].m_lGain, 0) << b;
    EXPECT_EQ(objs().m_cOutputPEQ[2][b].m_ulFrequency, TARVEX_PEQ_FREQS[b]) << b;
    EXPECT_EQ(objs().m_cOutputPEQ[3][b].m_lGain, b == 5 ? 300 : 0) << b;
    EXPECT_EQ(objs().m_cOutputPEQ[1][b].m_lGain, 300) << b;
    EXPECT_EQ(objs().m_cOutputPEQ[4][b].m_lGain, 300) << b;
  }
  EXPECT_EQ(objs().m_cOutputHPF[2].m_ulFrequency, 9000u);
  EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>(4, SET_PRESET_DATA));
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ulQueuedPayloadWord(*m_pcDevice, i, 4), 6 + i);
  // Without a panel no output is shown: nothing.
  CTarvexDevice* pcBare = pcAdd(false);
  pcBare->m_cCurrentProcObjs.m_cOutputPEQ[0][0].m_lGain = 300;
  pcBare->vResetPEQ();
  EXPECT_EQ(pcBare->m_cCurrentProcObjs.m_cOutputPEQ[0][0].m_lGain, 300);
  EXPECT_TRUE(cQueueIDs(pcBare).empty());
}

TEST_F(TarvexPresetsTest, TheModifiedMarkIsSetOnceAndClearedOnRequest) {
  struct SCase {
    UCHAR ucBefore;
    bool bModified;
    UCHAR ucAfter;
  };
  const SCase aCases[] = {{0x05, true, 0x85}, {0x85, true, 0x85}, {0x00, true, 0x00}, {0x85, false, 0x05},
                          {0x05, false, 0x05}};
  for (const SCase& s : aCases) {
    info().ucCurrentPreset = s.ucBefore;
    m_pcDevice->vSetPresetModified(s.bModified);
    EXPECT_EQ(info().ucCurrentPreset, s.ucAfter) << static_cast<int>(s.ucBefore) << "/" << s.bModified;
  }
  // Held off (a recall, a report): no mark.
  info().ucCurrentPreset = 0x05;
  m_pcDevice->m_bIgnorePresetModified = true;
  m_pcDevice->vSetPresetModified(true);
  EXPECT_EQ(info().ucCurrentPreset, 0x05);
  m_pcDevice->m_bIgnorePresetModified = false;
  // The sample-rate toggle does nothing in this family.
  vClearQueue();
  m_pcDevice->vToggleSampleRate();
  EXPECT_TRUE(cQueueIDs().empty());
}

}  // namespace
}  // namespace vantor_test
