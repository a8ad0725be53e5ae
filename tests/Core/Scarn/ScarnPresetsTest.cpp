// The Scarn presets: store, recall by the slot's recall flags, delete,
// rename, the preset list's rows and selection, the recall-flag boxes, and
// the current-preset byte with its modified mark.
#include <cstring>

#include "ScarnParamsFixture.h"

namespace vantor_test {
namespace {

class ScarnPresetsTest : public CScarnParamsFixture {};

TEST_F(ScarnPresetsTest, StoreKeepsTheSlotsNameAndTakesTheCurrentHeader) {
  vUseSlot(3, "Stage");
  header().vSetChannelName(0, "Vocal");
  header().ucLinks[0] = header().ucLinks[1] = 0x03;
  objs().m_cGain[2].m_lGain = -450;
  current() = 0x85;
  vSelect(3);
  vCommand(D_::SCARN_PARAM_STORE_PRESET);

  const ScarnDeviceMemoryInfo& sSlot = m_pcDevice->m_sMemoryInfo[3];
  EXPECT_EQ(sSlot.strGetName(), "Stage");
  EXPECT_EQ(sSlot.strGetChannelName(0), "Vocal");
  EXPECT_EQ(sSlot.ucLinks[1], 0x03);
  EXPECT_EQ(m_pcDevice->m_cPresetProcObjs[3].m_cGain[2].m_lGain, -450);
  EXPECT_EQ(current(), 3);
  EXPECT_EQ(strCurrentName(), "Stage");
  // Slot, 148, the slot's 44-byte name, the 8 x 12 channel names, the links.
  std::string strWant = strWord(3) + strWord(148) + std::string("Stage") + std::string(39, '\0');
  strWant += std::string(reinterpret_cast<const char*>(header().szChannelNames), 96);
  strWant += std::string(reinterpret_cast<const char*>(header().ucLinks), 8);
  EXPECT_EQ(cPayloadsOf(STORE_PRESET), std::vector<std::string>{strWant});

  // The first counted change after it marks the preset modified.
  vSet(cWord(cRef(2, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL));
  EXPECT_EQ(strCurrentName(), "Stage");
  vSet(cGain(cRef(2, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -100));
  EXPECT_EQ(strCurrentName(), "*Stage");
}

// Recall flags 0x6 (no inputs, no matrix): only the outputs' settings come
// back, but always the channel names and links.
TEST_F(ScarnPresetsTest, RecallFollowsTheSlotsFlags) {
  vUseSlot(5, "Club", SCARN_RECALL_FLAG_NO_INPUTS | SCARN_RECALL_FLAG_NO_MATRIX);
  CScarnProcObjs& f = m_pcDevice->m_cPresetProcObjs[5];
  f.m_cGain[0].m_lGain = -111;
  f.m_cMatrixGain[0][0].m_lGain = -222;
  f.m_cGain[3].m_lGain = -333;
  f.m_cOutputDEQ[1][0].m_ulFrequency = 54321;
  m_pcDevice->m_sMemoryInfo[5].vSetChannelName(6, "Fill");
  m_pcDevice->m_sMemoryInfo[5].ucLinks[4] = 0x03;
  header().vSetName("Current");
  const ULONG32 ulFlags = header().ulRecallFlags;
  const LONG32 lInput = objs().m_cGain[0].m_lGain;
  const LONG32 lCross = objs().m_cMatrixGain[0][0].m_lGain;
  vSelect(5);
  vCommand(D_::SCARN_PARAM_RECALL_PRESET);

  EXPECT_EQ(objs().m_cGain[0].m_lGain, lInput);
  EXPECT_EQ(objs().m_cMatrixGain[0][0].m_lGain, lCross);
  EXPECT_EQ(objs().m_cGain[3].m_lGain, -333);
  EXPECT_EQ(objs().m_cOutputDEQ[1][0].m_ulFrequency, 54321u);
  EXPECT_EQ(header().strGetChannelName(6), "Fill");
  EXPECT_EQ(header().ucLinks[4], 0x03);
  EXPECT_EQ(header().strGetName(), "Current");
  EXPECT_EQ(header().ulRecallFlags, ulFlags);
  EXPECT_EQ(current(), 5);
  EXPECT_EQ(cPayloadsOf(RECALL_PRESET), std::vector<std::string>{strWord(5)});
  EXPECT_EQ(m_sPanel.cGraphs.size(), 1u);

  // An unused slot recalls nothing.
  vClearQueue();
  vSelect(6);
  vCommand(D_::SCARN_PARAM_RECALL_PRESET);
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_EQ(current(), 5);
}

TEST_F(ScarnPresetsTest, RecallWithTheMuteFlagMutesOutputsInTheModelOnly) {
  m_pcDevice = pcAdd(226, false);  // four outputs
  vUseSlot(2, "Quiet", SCARN_RECALL_FLAG_MUTE_OUTPUTS);
  for (CGainObj& c : m_pcDevice->m_cPresetProcObjs[2].m_cGain) c.m_ucFlags &= ~1u;
  vSelect(2);
  vCommand(D_::SCARN_PARAM_RECALL_PRESET);
  for (ULONG32 c = 2; c < 6; ++c) EXPECT_EQ(objs().m_cGain[c].m_ucFlags & 1u, 1u) << c;
  EXPECT_EQ(objs().m_cGain[0].m_ucFlags & 1u, 0u);
  EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{RECALL_PRESET});
  EXPECT_EQ(current(), 2);
  EXPECT_FALSE(m_pcDevice->m_bUpdatingFromDevice);
}

TEST_F(ScarnPresetsTest, DeleteClearsTheUsedFlagAndTheCurrentMarkOfItsSlot) {
  vUseSlot(4, "Show");
  vUseSlot(7, "Other");
  current() = 0x84;
  vSelect(7);
  vCommand(D_::SCARN_PARAM_DELETE_PRESET);
  EXPECT_EQ(current(), 0x84);
  vSelect(4);
  vCommand(D_::SCARN_PARAM_DELETE_PRESET);
  EXPECT_EQ(current(), SCARN_NO_CURRENT_PRESET);
  EXPECT_EQ(strCurrentName(), "");
  EXPECT_EQ(m_pcDevice->m_sMemoryInfo[4].strGetName(), "Show");
  EXPECT_EQ(cGet(cDev(D_::SCARN_PARAM_PRESET_LIST, 4)).strGetValue(), "--");
  // Both clears are queued: each names its slot only in the payload.
  EXPECT_EQ(cPayloadsOf(CLEAR_PRESET), (std::vector<std::string>{strWord(7), strWord(4)}));
  // No current preset: an edit leaves the byte as it is.
  vSet(cGain(cRef(0, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -100));
  EXPECT_EQ(current(), SCARN_NO_CURRENT_PRESET);
}

// The family's requests wait 50 ms for their reply unless their own row
// says otherwise (the store 100 ms).
TEST_F(ScarnPresetsTest, RecallDeleteAndTheSampleRateWaitTheFamilysTimeOut) {
  struct SCase {
    ULONG32 ulCommand, ulMessage, ulTimeout;
  };
  const SCase asCases[] = {
      {D_::SCARN_PARAM_RECALL_PRESET, RECALL_PRESET, 50},
      {D_::SCARN_PARAM_DELETE_PRESET, CLEAR_PRESET, 50},
      {D_::SCARN_PARAM_SAMPLE_RATE, SET_SAMPLE_RATE, 50},
      {D_::SCARN_PARAM_STORE_PRESET, STORE_PRESET, 100},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulMessage);
    vUseSlot(3, "Show");
    vSelect(3);
    vClearQueue();
    vCommand(c.ulCommand);
    std::vector<ULONG32> cTimeouts;
    {
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      for (size_t i = 0; i < m_pcDevice->ulGetQueueLength(); ++i)
        if (m_pcDevice->pcGetQueuedMessage(i)->ulGetMessageID() == c.ulMessage)
          cTimeouts.push_back(m_pcDevice->pcGetQueuedMessage(i)->ulGetTimeout());
    }
    EXPECT_EQ(cTimeouts, std::vector<ULONG32>{c.ulTimeout});
  }
}

TEST_F(ScarnPresetsTest, StoresAndRenamesOfDifferentSlotsAllReachTheUnit) {
  vSelect(1);
  vCommand(D_::SCARN_PARAM_STORE_PRESET);
  vSelect(2);
  vCommand(D_::SCARN_PARAM_STORE_PRESET);
  EXPECT_EQ(cPayloadsOf(STORE_PRESET).size(), 2u);

  // The list's rename names the row it began on, whatever the selection.
  vSet(CParam(cDev(D_::SCARN_PARAM_PRESET_LIST, 6), std::string(60, 'r')));
  vSet(CParam(cDev(D_::SCARN_PARAM_PRESET_NAME, 8), std::string("Eight")));
  EXPECT_EQ(m_pcDevice->m_sMemoryInfo[6].strGetName(), std::string(43, 'r'));
  const std::vector<std::string> cNames = cPayloadsOf(SET_PRESET_NAME);
  ASSERT_EQ(cNames.size(), 2u);
  EXPECT_EQ(cNames[0], strWord(6) + strWord(44) + std::string(43, 'r') + '\0');
  EXPECT_EQ(cNames[1].substr(0, 13), strWord(8) + strWord(44) + "Eight");
  // Rows beyond the list name no slot.
  vClearQueue();
  vSet(CParam(cDev(D_::SCARN_PARAM_PRESET_NAME, 20), std::string("X")));
  EXPECT_TRUE(cQueueIDs().empty());
}

TEST_F(ScarnPresetsTest, TheListsRowsSelectionAndRenameButton) {
  vUseSlot(22, "Hidden");
  EXPECT_EQ(cGet(cDev(D_::SCARN_PARAM_PRESET_LIST, 22, 1)).ulGetValue(), 1u);
  EXPECT_EQ(cGet(cDev(D_::SCARN_PARAM_PRESET_LIST, 21, 1)).ulGetValue(), 0u);
  EXPECT_EQ(cGet(cDev(D_::SCARN_PARAM_PRESET_LIST, 25, 1)).ulGetParamType(), static_cast<ULONG32>(PARAM_NONE));
  vUseSlot(0, "First");
  EXPECT_EQ(cGet(cDev(D_::SCARN_PARAM_PRESET_LIST, 0)).strGetValue(), "First");

  vSelect(49);
  vSelect(50);  // beyond the slots: ignored
  EXPECT_EQ(m_pcDevice->m_ulSelectedPreset, 49u);
  EXPECT_EQ(cGet(cDev(D_::SCARN_PARAM_PRESET_LIST, 20)).ulGetValue(), 49u);

  vCommand(D_::SCARN_PARAM_RENAME_PRESET);  // slot 49 not used
  vSelect(0);
  vCommand(D_::SCARN_PARAM_RENAME_PRESET);
  EXPECT_EQ(m_sPanel.ulRenames, 1u);
}

// Box 0 is the mute flag, boxes 1-3 are on while their "no" flag is clear;
// only used slots of the list change, and only slots 0-24 send a header.
TEST_F(ScarnPresetsTest, RecallFlagBoxes) {
  vUseSlot(3, "Three", SCARN_RECALL_FLAG_NO_MATRIX);
  const struct {
    ULONG32 ulFlag;
    bool bOn;
    ULONG32 ulFlags;
  } aCases[] = {{0, true, 0x5}, {2, true, 0x1}, {1, false, 0x3}, {0, false, 0x2}, {3, false, 0xA}, {4, true, 0xA}};
  for (const auto& c : aCases) {
    vCommand(D_::SCARN_PARAM_PRESET_RECALL_FLAG, 3, c.bOn ? 1 : 0, c.ulFlag);
    EXPECT_EQ(m_pcDevice->m_sMemoryInfo[3].ulRecallFlags, c.ulFlags) << c.ulFlag;
    if (c.ulFlag < 4) EXPECT_EQ(cGet(cDev(D_::SCARN_PARAM_PRESET_RECALL_FLAG, 3, c.ulFlag)).ulGetValue(), c.bOn ? 1u : 0u);
  }
  // An unused slot keeps its flags.
  vCommand(D_::SCARN_PARAM_PRESET_RECALL_FLAG, 4, 1, 0);
  EXPECT_EQ(m_pcDevice->m_sMemoryInfo[4].ulRecallFlags, 0u);
  EXPECT_FALSE(m_pcDevice->bGetPresetRecallFlag(4, 0));
  vClearQueue();
  vCommand(D_::SCARN_PARAM_PRESET_RECALL_FLAG, 30, 1, 0);
  EXPECT_TRUE(cQueueIDs().empty());
}

// A current-preset byte the unit reports beyond the slots names none.
TEST_F(ScarnPresetsTest, ACurrentPresetByteBeyondTheSlotsReadsAsNone) {
  vUseSlot(2, "Two");
  for (UCHAR uc : {UCHAR(50), UCHAR(0xB2), UCHAR(0x7F), UCHAR(255)}) {
    current() = uc;
    EXPECT_EQ(strCurrentName(), "") << int(uc);
    m_pcDevice->vSetPresetModified(true);
    m_pcDevice->vSetPresetModified(false);
    EXPECT_EQ(current(), uc);
  }
  current() = 0x82;
  EXPECT_EQ(strCurrentName(), "*Two");
  m_pcDevice->vSetPresetModified(false);
  EXPECT_EQ(current(), 2);
}

}  // namespace
}  // namespace vantor_test
