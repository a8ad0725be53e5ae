// The Tarvex device-level commands: views, names and their limits, the
// small messages, the selection, recalling a preset by its flags, Bypass
// All EQ, the lock and its PIN dialogues, and the firmware button, driven
// through the scripted dialogs and message boxes.
#include "Core/FirmwareImage.h"
#include "Core/LinkObject.h"
#include "TarvexParamsFixture.h"
#include "support/ScriptedControlPlatform.h"

namespace vantor_test {
namespace {

// Adds nothing to its fixture and serves as the base of the recall and lock tests further down, so
// a helper added here reaches those too. The tests share one pattern: issue a command through
// vSet(), vCommand() or vText(), then compare the local settings, the queued messages and what the
// panel or the platform recorded.
class TarvexCommandsTest : public CTarvexParamsFixture {};

TEST_F(TarvexCommandsTest, ViewsAndTheOutputShownGoToThePanel) {
  struct SCase {
    const char* pchName;
    CParamRef cRef;
    ULONG32 ulPage, ulOutput;
  };
  pcPanel()->m_ulActiveChannel = 5;
  // The rows build on each other, as page and output are not reset between them. "Output 12 on the
  // current view" expects page 2 only because the row before it opened the EQ view, and the system
  // view still expects output 12 from two rows earlier. Reordering or inserting a row changes what
  // the later ones must expect.
  const SCase aCases[] = {
      {"matrix view", cDev(3), 3, 5},
      {"EQ view keeps the output", cDev(2), 2, 5},
      {"EQ view of output 9", cDev(2, 1, 9), 2, 9},
      {"output 12 on the current view", cDev(7, 0, 0, 12), 2, 12},
      {"output 16 names none", cDev(7, 0, 0, 16), 2, 12},
      {"system view", cDev(5), 5, 12},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vSet(CParam(s.cRef, 1u, PARAM_BOOL));
    EXPECT_EQ(pcPanel()->m_ulActivePage, s.ulPage);
    EXPECT_EQ(pcPanel()->m_ulActiveChannel, s.ulOutput);
  }
  // A panel redraw whole followed each shown view.
  const std::vector<ULONG32> cSent = m_cPlatform.cSentCodes();
  // Six rows but five redraws: the output 16 row leaves both page and output as they were, so it
  // adds none.
  EXPECT_EQ(std::count(cSent.begin(), cSent.end(), CORE_MSG_REDRAW_PANEL_ALL), 5);
  // Without a panel the panel's commands do nothing.
  m_pcDevice = pcAdd(false);
  // The loop mixes view numbers with other panel commands; each has to cope with a device that has
  // no panel to act on.
  for (ULONG32 p : {0u, 2u, 7u, 14u, 31u}) vCommand(p);
  EXPECT_FALSE(m_pcDevice->m_bShowGlobalEQ);
  EXPECT_TRUE(m_cPlatform.cSentCodes().empty());
}

// The file and linking buttons reach the glue (Shift picks the locked
// preset); the global-EQ button toggles the panel's graphs.
TEST_F(TarvexCommandsTest, FileAndLinkingButtonsReachTheGlue) {
  std::vector<std::string> cCalls;
  CTarvexDevice::SCommandGlue& g = CTarvexDevice::sGlue();
  // The recorded text depends on the flag at the moment of the call. "linking open" therefore
  // proves that m_bRoutingWizardOpen was already set while the sheet ran, and the check after the
  // command proves that it was cleared again once the sheet returned.
  g.fnRunLinkingSheet = [&](CTarvexDevice* pc) -> ULONG32 {
    cCalls.push_back(pc->m_bRoutingWizardOpen ? "linking open" : "linking");
    return 1;
  };
  g.fnOpenPresetFile = [&](CTarvexDevice*) { cCalls.push_back("open preset"); };
  g.fnSavePresetFile = [&](CTarvexDevice*) { cCalls.push_back("save preset"); };
  g.fnSaveLockedPreset = [&](CTarvexDevice*) { cCalls.push_back("save locked preset"); };
  g.fnSaveLibrary = [&](CTarvexDevice*) { cCalls.push_back("save library"); };
  g.fnOpenLibrary = [&](CTarvexDevice*) { cCalls.push_back("open library"); };
  CScriptedControlPlatform cControls;
  vCommand(TARVEX_PARAM_OUTPUT_LINKING);
  EXPECT_FALSE(m_pcDevice->m_bRoutingWizardOpen);
  vCommand(TARVEX_PARAM_OPEN_PRESET_FILE);
  vCommand(TARVEX_PARAM_SAVE_PRESET_FILE);
  // Shift is set after the first save and stays held to the end. The same save command thus gives
  // "save preset" and then "save locked preset", while the two library commands that follow must
  // ignore the key.
  cControls.m_bShift = true;
  vCommand(TARVEX_PARAM_SAVE_PRESET_FILE);
  vCommand(TARVEX_PARAM_SAVE_LIBRARY_FILE);
  vCommand(TARVEX_PARAM_OPEN_LIBRARY_FILE);
  EXPECT_EQ(cCalls, (std::vector<std::string>{"linking open", "open preset", "save preset", "save locked preset",
                                              "save library", "open library"}));
  vCommand(TARVEX_PARAM_SHOW_GLOBAL_EQ);
  vCommand(TARVEX_PARAM_SHOW_GLOBAL_EQ);
  EXPECT_EQ(pcPanel()->cGlobalEQ, (std::vector<bool>{true, false}));
}

TEST_F(TarvexCommandsTest, NamesAreCutToTheirLimits) {
  struct SCase {
    size_t ulLength, ulKept;
  };
  // 50 and 49 stand on either side of the limit. The first three rows all end in the same
  // 49-character name, yet each must queue SET_DEVICE_NAME and post the rename, so a new name
  // equal to the old one is not skipped.
  for (const SCase& s : {SCase{60, 49}, SCase{50, 49}, SCase{49, 49}, SCase{3, 3}}) {
    vClearQueue();
    vText(TARVEX_PARAM_DEVICE_NAME, std::string(s.ulLength, 'd'));
    EXPECT_EQ(m_pcDevice->strGetName(), std::string(s.ulKept, 'd')) << s.ulLength;
    EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{SET_DEVICE_NAME});
  }
  const std::vector<ULONG32> cPosted = m_cPlatform.cPostedCodes();
  EXPECT_EQ(std::count(cPosted.begin(), cPosted.end(), CORE_MSG_DEVICE_RENAMED), 4);

  // An output name keeps 11 characters and goes with the link masks: 197
  // bytes (193, the 16 names, the routing mode), then 64.
  vClearQueue();
  // Any value other than the default would do; it has to reappear as the last byte of the
  // SET_CHANNEL_NAMES payload built below.
  header().ucRoutingMode = 2;
  vText(TARVEX_PARAM_OUTPUT_NAME, std::string(20, 'o'), 0, 13);
  EXPECT_EQ(header().strGetChannelName(13), std::string(11, 'o'));
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{SET_CHANNEL_NAMES, SET_ROUTING_MODE}));
  // The leading word is the length of what follows it, low byte first: 16 names of 12 bytes plus
  // one byte of routing mode is 193, or 0xC1.
  std::string strNames = strHex("C1 00 00 00");
  for (ULONG32 n = 0; n < 16; ++n) {
    // Names fill fixed 12-byte fields padded with zeros, so the limit of 11 characters always
    // leaves a terminator. "Output 1" takes 8 bytes and 4 zeros. The default names count from 1
    // while n counts from 0.
    const std::string str = n == 13 ? std::string(11, 'o') : "Output " + std::to_string(n + 1);
    strNames += str + std::string(12 - str.size(), '\0');
  }
  strNames += strHex("02");
  EXPECT_EQ(strPayloadOf(SET_CHANNEL_NAMES), strToHex(strNames));
  std::string strMasks;
  // Without links each output's mask holds only its own bit, for example 0x2000 for output 13.
  // Sixteen such words make the 64 bytes.
  for (ULONG32 n = 0; n < 16; ++n) strMasks += strWord(1u << n);
  EXPECT_EQ(strPayloadOf(SET_ROUTING_MODE), strToHex(strMasks));
  vClearQueue();
  vText(TARVEX_PARAM_OUTPUT_NAME, "None", 0, 16);
  EXPECT_TRUE(cQueueIDs().empty());

  // A preset name keeps 63; SET_PRESET_NAME names the slot renamed, which
  // the selection may have left since.
  vUseSlot(3, "Old");
  // The selection is moved away from slot 3 on purpose. If the rename used the selected slot
  // instead of the index it is given, slot 7 would lose its name "Preset 8" and the payload would
  // begin with 07.
  m_pcDevice->m_ulSelectedPreset = 7;
  vClearQueue();
  vText(TARVEX_PARAM_PRESET_NAME, std::string(70, 'p'), 3);
  EXPECT_EQ(m_pcDevice->m_cPresetMemoryInfo[3].strGetName(), std::string(63, 'p'));
  EXPECT_EQ(m_pcDevice->m_cPresetMemoryInfo[7].strGetName(), "Preset 8");
  // Two words come before the text: the slot, then the length 0x40, which is 63 characters plus
  // the terminating zero.
  EXPECT_EQ(strPayloadOf(SET_PRESET_NAME), strToHex(strHex("03 00 00 00  40 00 00 00") + std::string(63, 'p') + '\0'));
  EXPECT_TRUE(bKeptOf(SET_PRESET_NAME));
  // Slot 31 is not a list row: nothing.
  vClearQueue();
  // The index counts from 0, so 30 is the slot that the comment above calls 31.
  vText(TARVEX_PARAM_PRESET_NAME, "Hidden", 30);
  EXPECT_TRUE(cQueueIDs().empty());
}

// The messages the small commands queue, byte for byte.
TEST_F(TarvexCommandsTest, SmallCommandsQueueTheirMessages) {
  // Starting values for the table below: recall flags 0x10 in slot 2 and bit 0 of the input
  // set-up. The payloads in the rows are worked out from these.
  vUseSlot(2, "Two", 0x10);
  info().ucAESSetup = 0x01;
  struct SCase {
    const char* pchName;
    ULONG32 ulParameter, ulIndex, ulSub, ulValue;
    ULONG32 ulID;
    const char* pchPayload;
  };
  // State carries over from row to row. The input set-up goes from 01 to 09 and then 08, and bit
  // 40 leaves 08 but is still sent. The GPIO options fill one byte each, so 0x101 is stored as 01
  // beside the 02 set before it. The recall flags go from 0x10 to 0x11, 0x01 and 0x05: types 0 and
  // 2 are stored inverted, so switching them off sets their bit, while type 4 is stored directly
  // and switching it off clears bit 4.
  const SCase aCases[] = {
      {"identify", TARVEX_PARAM_FLASH_ID, 0, 0, 1, FLASH_ID, "00 00 00 00"},
      {"input set-up bit 3 on", TARVEX_PARAM_INPUT_SETUP, 3, 0, 1, SET_AES_SETUP, "09 00 00 00"},
      {"input set-up bit 0 off", TARVEX_PARAM_INPUT_SETUP, 0, 0, 0, SET_AES_SETUP, "08 00 00 00"},
      {"input set-up bit 40 names none", TARVEX_PARAM_INPUT_SETUP, 40, 0, 1, SET_AES_SETUP, "08 00 00 00"},
      {"GPIO option 2 fire alarm mute open", TARVEX_PARAM_GPIO_OPTION, 2, 0, 2, SET_DEVICE_OPTIONS, "00 00 02 00"},
      {"GPIO option 0 takes the low byte", TARVEX_PARAM_GPIO_OPTION, 0, 0, 0x101, SET_DEVICE_OPTIONS, "01 00 02 00"},
      {"mute on recall off sets bit 0", TARVEX_PARAM_RECALL_FLAG, 2, 0, 0, SET_PRESET_RECALL_FLAGS,
       "02 00 00 00  11 00 00 00"},
      {"flag 4 off clears its bit", TARVEX_PARAM_RECALL_FLAG, 2, 4, 0, SET_PRESET_RECALL_FLAGS,
       "02 00 00 00  01 00 00 00"},
      {"recall matrix off sets bit 2", TARVEX_PARAM_RECALL_FLAG, 2, 2, 0, SET_PRESET_RECALL_FLAGS,
       "02 00 00 00  05 00 00 00"},
      {"flag type 5 changes nothing but is sent", TARVEX_PARAM_RECALL_FLAG, 2, 5, 1, SET_PRESET_RECALL_FLAGS,
       "02 00 00 00  05 00 00 00"},
      {"an empty slot is sent as it is", TARVEX_PARAM_RECALL_FLAG, 6, 0, 0, SET_PRESET_RECALL_FLAGS,
       "06 00 00 00  00 00 00 00"},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    vCommand(s.ulParameter, s.ulIndex, s.ulSub, s.ulValue, PARAM_MULTI);
    EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{s.ulID});
    EXPECT_EQ(strPayloadOf(s.ulID), strToHex(strHex(s.pchPayload)));
  }
  EXPECT_TRUE(bKeptOf(SET_PRESET_RECALL_FLAGS));
  // On a used slot the same command would have set bit 0. Here the message goes out with the flags
  // unchanged.
  EXPECT_EQ(m_pcDevice->m_cPresetMemoryInfo[6].ulRecallFlags, 0u);  // an empty slot keeps its flags
  // GPIO option 4, a recall flag of slot 30 and parameters 18 and 35 name nothing.
  vClearQueue();
  vCommand(TARVEX_PARAM_GPIO_OPTION, 4, 0, 1);
  vCommand(TARVEX_PARAM_RECALL_FLAG, 30, 0, 0);
  vCommand(TARVEX_PARAM_NOTHING);
  vCommand(35);
  EXPECT_TRUE(cQueueIDs().empty());
}

TEST_F(TarvexCommandsTest, TheSelectionTakesSlotsOfTheUnitOnly) {
  struct SCase {
    ULONG32 ulIndex, ulValue, ulSelected;
  };
  // Only index 30 with a value from 0 to 99 moves the selection. A refused value leaves the
  // previous one, which is why the last three rows still expect 99 from the second.
  const SCase aCases[] = {{30, 5, 5}, {30, 99, 99}, {30, 100, 99}, {30, 0xFFFFFFFF, 99}, {29, 3, 99}};
  for (const SCase& s : aCases) {
    vCommand(TARVEX_PARAM_PRESET_LIST, s.ulIndex, 0, s.ulValue, PARAM_MULTI);
    EXPECT_EQ(m_pcDevice->m_ulSelectedPreset, s.ulSelected) << s.ulValue;
  }
}

// Store, delete, rename and recall of the selected slot: the questions
// asked, and nothing for an empty slot.
TEST_F(TarvexCommandsTest, PresetButtonsAskForUsedSlotsOnly) {
  m_pcDevice->m_ulSelectedPreset = 4;
  // Empty slot: store asks nothing; delete, rename and recall do nothing.
  vCommand(TARVEX_PARAM_DELETE_PRESET);
  vCommand(TARVEX_PARAM_RENAME_PRESET);
  vCommand(TARVEX_PARAM_RECALL_PRESET);
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_EQ(m_sPanel.ulRenames, 0u);
  // Storing also marks slot 4 as used, and the second half of the test relies on that: the same
  // buttons now ask first, and rename reaches the panel.
  vCommand(TARVEX_PARAM_STORE_PRESET);
  EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{STORE_PRESET});
  EXPECT_TRUE(cBoxTexts().empty());
  // Used: store and delete ask, and "Cancel" does nothing.
  vClearQueue();
  // One scripted "Cancel" for each of the two questions. Both are used up here, so the later
  // delete meets no refusal and goes through.
  m_cPlatform.m_cMessageBoxAnswers = {false, false};
  vCommand(TARVEX_PARAM_STORE_PRESET);
  vCommand(TARVEX_PARAM_DELETE_PRESET);
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_EQ(cBoxTexts(), (std::vector<std::string>{"This will overwrite the currently stored preset. Continue?",
                                                   "This will permanently delete the currently selected preset. Continue?"}));
  vCommand(TARVEX_PARAM_RENAME_PRESET);
  EXPECT_EQ(m_sPanel.ulRenames, 1u);
  vCommand(TARVEX_PARAM_DELETE_PRESET);
  EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{CLEAR_PRESET});
  EXPECT_EQ(m_pcDevice->m_ucPresetUsed[4], 0);
  // Reset and PEQ reset ask first too.
  vClearQueue();
  m_cPlatform.m_cMessageBoxAnswers = {false, false};
  vCommand(TARVEX_PARAM_RESET_SETTINGS);
  vCommand(TARVEX_PARAM_RESET_PEQ);
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_EQ(cBoxTexts().back(), "This will reset all PEQ to default settings. Are you sure you want to continue?");
}

// --- recall ---

class TarvexRecallTest : public TarvexCommandsTest {
 protected:
  // Slot 3 differs from the current settings in every group.
  void vFillSlot(ULONG32 ulFlags) {
    // Each value is unlike the defaults, so a check can tell whether a group came from the slot or
    // stayed as it was.
    vUseSlot(3, "Show", ulFlags);
    CTarvexProcObjs& p = m_pcDevice->m_cPresetProcObjs[3];
    TarvexDeviceMemoryInfo& h = m_pcDevice->m_cPresetMemoryInfo[3];
    p.m_cMatrixGain[1][2].m_lGain = -200;
    p.m_cNetworkInputGain[4].m_lGain = -250;
    p.m_cGain[10].m_lGain = -300;
    // The slot itself holds output 10 unmuted, so a mute found after the recall was added by the
    // recall and not copied.
    p.m_cGain[10].m_ucFlags = 0;
    p.m_cEQGain[10].m_lGain = -350;
    p.m_cDelay[10].m_ulDelay = 1234;
    p.m_cLimiter[2].m_lThreshold = 500;
    p.m_cOutputPEQ[2][15].m_ulFrequency = 77700;
    p.m_cOutputLPF[2].m_ulFrequency = 999900;
    p.m_cOutputMeter[2].m_lLevel = -123;
    h.vSetChannelName(10, "Fill");
    // 0x0C00 is bits 10 and 11: the two outputs are linked to each other, and both masks must say
    // so.
    h.ulLinkMasks[10] = h.ulLinkMasks[11] = 0x0C00;
    h.ucRoutingMode = 3;
    m_pcDevice->m_ulSelectedPreset = 3;
    // Remembered bypass state of an output that the slot does not otherwise touch. It describes
    // the settings before the recall, so the recall has to drop it.
    m_pcDevice->m_bEQBypassed[6] = true;
    m_pcDevice->m_ulEQBypassedBands[6] = 0x5;
  }
};

TEST_F(TarvexRecallTest, ByFlagsZeroEverythingComesFromTheSlotAndTheOutputsAreMuted) {
  vFillSlot(0);
  // Differs from the -123 stored in the slot, so a recall that copied the meters along with the
  // other objects would be noticed.
  objs().m_cOutputMeter[2].m_lLevel = -4000;
  vCommand(TARVEX_PARAM_RECALL_PRESET);
  // The settings are copied from the slot into the local objects, and the unit gets only the slot
  // number. No changed value is queued on its own.
  EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{RECALL_PRESET});
  EXPECT_EQ(strPayloadOf(RECALL_PRESET), strToHex(strHex("03 00 00 00")));
  EXPECT_EQ(objs().m_cMatrixGain[1][2].m_lGain, -200);
  EXPECT_EQ(objs().m_cNetworkInputGain[4].m_lGain, -250);
  EXPECT_EQ(objs().m_cGain[10].m_lGain, -300);
  EXPECT_EQ(objs().m_cEQGain[10].m_lGain, -350);
  EXPECT_EQ(objs().m_cDelay[10].m_ulDelay, 1234u);
  EXPECT_EQ(objs().m_cLimiter[2].m_lThreshold, 500);
  EXPECT_EQ(objs().m_cOutputPEQ[2][15].m_ulFrequency, 77700u);
  EXPECT_EQ(objs().m_cOutputLPF[2].m_ulFrequency, 999900u);
  EXPECT_EQ(objs().m_cOutputMeter[2].m_lLevel, -4000);  // meters stay
  EXPECT_EQ(header().strGetChannelName(10), "Fill");
  EXPECT_EQ(header().ulLinkMasks[11], 0x0C00u);
  EXPECT_EQ(header().ucRoutingMode, 3);
  EXPECT_EQ(header().strGetName(), "Show");
  for (ULONG32 n = 0; n < 16; ++n) EXPECT_EQ(objs().m_cGain[n].m_ucFlags & 1, 1) << n;
  // Muting sends nothing and does not mark the preset modified.
  EXPECT_EQ(info().ucCurrentPreset, 4);
  EXPECT_FALSE(m_pcDevice->m_bEQBypassed[6]);
  EXPECT_EQ(m_pcDevice->m_ulEQBypassedBands[6], 0u);
  EXPECT_EQ(m_sPanel.cGraphs, std::vector<ULONG32>{CTarvexDevice::PANEL_GRAPHS_ALL});
}

TEST_F(TarvexRecallTest, FlagBitsKeepTheirGroups) {
  struct SCase {
    const char* pchName;
    ULONG32 ulFlags;
    bool bMatrix, bOutputs, bMuted;
  };
  const SCase aCases[] = {
      {"keep the outputs (bit 3)", TARVEX_RECALL_FLAG_NO_OUTPUTS, true, false, true},
      {"keep the matrix (bit 2)", TARVEX_RECALL_FLAG_NO_MATRIX, false, true, true},
      {"no mute (bit 0)", TARVEX_RECALL_FLAG_NO_MUTE, true, true, false},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    // Each pass needs fresh defaults, names and link masks included. The recall of the pass before
    // has already copied slot values, and a group that should be kept would still show them, such
    // as -200 in the matrix.
    objs() = CTarvexProcObjs();
    m_pcDevice->vSetDefaultSettings(objs(), header(), "Current Settings");
    vFillSlot(s.ulFlags);
    vCommand(TARVEX_PARAM_RECALL_PRESET);
    // Each comparison is itself compared with the expected flag, so a row fails both when a kept
    // group is overwritten and when a recalled group is missing. The matrix flag covers the
    // network input gains too. Output 0 shows the mute, which applies even when the outputs are
    // kept.
    EXPECT_EQ(objs().m_cMatrixGain[1][2].m_lGain == -200, s.bMatrix);
    EXPECT_EQ(objs().m_cNetworkInputGain[4].m_lGain == -250, s.bMatrix);
    EXPECT_EQ(objs().m_cGain[10].m_lGain == -300, s.bOutputs);
    EXPECT_EQ(objs().m_cEQGain[10].m_lGain == -350, s.bOutputs);
    EXPECT_EQ(objs().m_cOutputPEQ[2][15].m_ulFrequency == 77700, s.bOutputs);
    EXPECT_EQ(header().strGetChannelName(10) == "Fill", s.bOutputs);
    EXPECT_EQ(header().ulLinkMasks[11] == 0x0C00, s.bOutputs);
    EXPECT_EQ(header().strGetName(), "Show");  // always
    EXPECT_EQ(header().ucRoutingMode, 3);
    EXPECT_EQ((objs().m_cGain[0].m_ucFlags & 1) != 0, s.bMuted);
    EXPECT_EQ(info().ucCurrentPreset, 4);
  }
}

// --- Bypass All EQ ---

TEST_F(TarvexCommandsTest, BypassAllEQSwitchesTheActiveUnlockedBandsOfTheGroupAndRestoresThem) {
  vLink(0x0003);  // outputs 0 and 1
  objs().m_cOutputPEQ[0][2].m_ucBypass = 1;  // bypassed by hand before
  objs().m_cOutputPEQ[0][3].m_ucLock = 0x10;  // bypass locked
  objs().m_cOutputPEQ[1][4].m_ucLock = 0x80;  // filter locked
  vCommand(TARVEX_PARAM_BYPASS_ALL_EQ, 0);
  EXPECT_TRUE(m_pcDevice->m_bEQBypassed[0]);
  EXPECT_TRUE(m_pcDevice->m_bEQBypassed[1]);
  EXPECT_FALSE(m_pcDevice->m_bEQBypassed[2]);
  // The masks remember which bands this command switched. Output 0 leaves out band 2, already
  // bypassed, and band 3, locked: 0xFFFF without bits 2 and 3 is 0xFFF3. Output 1 leaves out only
  // band 4, giving 0xFFEF.
  EXPECT_EQ(m_pcDevice->m_ulEQBypassedBands[0], 0xFFF3u);
  EXPECT_EQ(m_pcDevice->m_ulEQBypassedBands[1], 0xFFEFu);
  EXPECT_EQ(objs().m_cOutputPEQ[0][3].m_ucBypass, 0);
  EXPECT_EQ(objs().m_cOutputPEQ[1][4].m_ucBypass, 0);
  EXPECT_EQ(objs().m_cOutputPEQ[1][0].m_ucBypass, 1);
  EXPECT_EQ(objs().m_cOutputPEQ[2][0].m_ucBypass, 0);
  // Only output 0's bands go to the unit, kept so that none replaces another.
  const std::vector<LONG32> cChannels = cQueueChannels();
  // Fourteen messages for the 14 bits of 0xFFF3. Output 1 changed 15 bands locally, but none of
  // them is queued.
  EXPECT_EQ(cChannels, std::vector<LONG32>(14, 0));
  // A band bypassed in between by hand stays bypassed; the others return.
  objs().m_cOutputPEQ[1][9].m_ucBypass = 1;
  // Restoring acts only on bands whose bit is still in the mask, so taking out bit 9 is what keeps
  // band 9 bypassed. Output 1 is left with 0xFDEF, again 14 bands, which matches the 14 messages
  // expected for channel 1 below.
  m_pcDevice->m_ulEQBypassedBands[1] &= ~(1u << 9);
  vClearQueue();
  vCommand(TARVEX_PARAM_BYPASS_ALL_EQ, 1);  // from the other member
  EXPECT_FALSE(m_pcDevice->m_bEQBypassed[0]);
  EXPECT_FALSE(m_pcDevice->m_bEQBypassed[1]);
  for (ULONG32 b = 0; b < 16; ++b) {
    EXPECT_EQ(objs().m_cOutputPEQ[0][b].m_ucBypass, b == 2 ? 1 : 0) << b;
    EXPECT_EQ(objs().m_cOutputPEQ[1][b].m_ucBypass, b == 9 ? 1 : 0) << b;
  }
  EXPECT_EQ(cQueueChannels(), std::vector<LONG32>(14, 1));
  // It is no edit of the preset.
  EXPECT_EQ(info().ucCurrentPreset, 0);
}

// --- lock ---

class TarvexLockTest : public TarvexCommandsTest {};

TEST_F(TarvexLockTest, LockingAsksTwiceAndSendsTheCodeAndTheOptions) {
  // The dialogue's answer carries the PIN in the low bits and the check boxes above them. Bit 17,
  // the restricted panel, must survive into the lock code, bit 16 must be dropped, and the
  // confirmation is compared by PIN alone.
  m_cDialogs.cPins = {0x20000 | 0x10000 | 4321, 4321};
  m_cDialogs.ulNewFlags = 0x0105;
  vCommand(TARVEX_PARAM_LOCK);
  ASSERT_EQ(m_cDialogs.cSetups.size(), 2u);
  const SPinDialogSetup& sFirst = m_cDialogs.cSetups[0];
  EXPECT_EQ(sFirst.strPrompt, "Enter PIN to lock device");
  EXPECT_FALSE(sFirst.bShowFrontPanelRecall);
  EXPECT_TRUE(sFirst.bShowRestrictedControlPanel);
  EXPECT_FALSE(sFirst.bRestrictedControlPanelChecked);
  EXPECT_EQ(sFirst.ulLockFamily, static_cast<ULONG32>(LOCK_FAMILY_TARVEX));
  EXPECT_EQ(m_cDialogs.cSetups[1].strPrompt, "Confirm PIN to lock device");
  EXPECT_FALSE(m_cDialogs.cSetups[1].bShowRestrictedControlPanel);
  // The PIN and the restricted panel; the front-panel recall box is not offered.
  EXPECT_EQ(info().ulLockCode, 0x20000u | 4321);
  EXPECT_EQ(info().ulRestrictionFlags, 0x0105u);
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{SET_LOCK_CODE, SET_LOCK_FLAGS}));
  EXPECT_EQ(strPayloadOf(SET_LOCK_CODE), strToHex(strWord(0x20000 | 4321)));
  EXPECT_EQ(strPayloadOf(SET_LOCK_FLAGS), strToHex(strWord(0x0105)));
  EXPECT_GE(m_sPanel.ulLayOuts, 1u);
  const std::vector<ULONG32> cSent = m_cPlatform.cSentCodes();
  EXPECT_EQ(std::count(cSent.begin(), cSent.end(), CORE_MSG_REDRAW_TOOLBAR), 1);

  // Unlocking keeps bit 17 and sends the code without the PIN; the next
  // lock dialogue shows the restricted box checked.
  vClearQueue();
  m_cDialogs.cSetups.clear();
  // Differs from the stored 0x0105, so the check below shows that unlocking leaves the restriction
  // flags alone and queues no SET_LOCK_FLAGS.
  m_cDialogs.ulNewFlags = 0;
  m_cDialogs.cPins = {4321};
  vCommand(TARVEX_PARAM_LOCK);
  ASSERT_EQ(m_cDialogs.cSetups.size(), 1u);
  EXPECT_EQ(m_cDialogs.cSetups[0].strPrompt, "Enter PIN to unlock device");
  EXPECT_FALSE(m_cDialogs.cSetups[0].bShowRestrictedControlPanel);
  EXPECT_EQ(info().ulLockCode, 0x20000u);
  EXPECT_EQ(info().ulRestrictionFlags, 0x0105u);
  EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{SET_LOCK_CODE});
  EXPECT_EQ(strPayloadOf(SET_LOCK_CODE), strToHex(strWord(0x20000)));
  m_cDialogs.cSetups.clear();
  // The only scripted PIN went to the unlock, and a dialogue without one counts as cancelled. The
  // set-up is recorded all the same, which is what is examined here.
  vCommand(TARVEX_PARAM_LOCK);  // cancelled
  ASSERT_EQ(m_cDialogs.cSetups.size(), 1u);
  EXPECT_TRUE(m_cDialogs.cSetups[0].bRestrictedControlPanelChecked);
}

TEST_F(TarvexLockTest, RefusalsShowTheirTextAndSendNothing) {
  struct SCase {
    const char* pchName;
    ULONG32 ulLockCode;
    std::deque<ULONG32> cPins;
    size_t ulPrompts;
    const char* pchText;  // the warning, or "" for none
  };
  // The first row sets bit 17 along with PIN 0, so the zero test has to look at the PIN bits and
  // not at the whole answer. Where the list of PINs runs out, the next dialogue is cancelled, and
  // a cancel shows no warning.
  const SCase aCases[] = {
      {"PIN 0000", 0, {0x20000}, 1, "Cannot lock device with a PIN of 0000"},
      {"a mismatch", 0, {1111, 1112}, 2, "Confirmation PIN does not match"},
      {"cancelled at the confirmation", 0, {1111}, 2, ""},
      {"a wrong PIN to unlock", 0x20000 | 5555, {5556}, 1, "Wrong PIN number"},
      {"unlock cancelled", 5555, {}, 1, ""},
  };
  auto vCheck = [&](const SCase& s) {
    vClearQueue();
    m_cPlatform.vClearNotes();
    m_cDialogs.cSetups.clear();
    m_cDialogs.cPins = s.cPins;
    info().ulLockCode = s.ulLockCode;
    vCommand(TARVEX_PARAM_LOCK);
    EXPECT_EQ(m_cDialogs.cSetups.size(), s.ulPrompts);
    EXPECT_EQ(cBoxTexts(), *s.pchText ? std::vector<std::string>{s.pchText} : std::vector<std::string>{});
    EXPECT_TRUE(cQueueIDs().empty());
    EXPECT_EQ(info().ulLockCode, s.ulLockCode);
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vCheck(s);
  }
  // A member of any link group is refused before any prompt.
  CLinkObject* pcLink = new CLinkObject(LINK_TYPE_CHANNEL);
  pcLink->vAddMember(CParamRef(D(), 9, 0, 0));
  m_pcCore->m_cLinks.push_back(pcLink);
  // The two matching PINs would lock the device if they were asked for. With no prompt expected,
  // they show that the link check comes first.
  vCheck(SCase{"linked", 0, {1111, 1111}, 0, "Cannot lock devices in link groups"});
}

// --- firmware ---

TEST_F(TarvexCommandsTest, OnlyAFinishedUploadTakesTheNewestVersion) {
  m_pcCore->m_sFirmwareInfo[FIRMWARE_SLOT_TARVEX] = {L"/firmware/Tarvex_1.2.0.5.bin", 10200005};
  info().ulFirmwareVersion = 10100000;
  pcPanel()->m_ulActivePage = TARVEX_PARAM_VIEW_SYSTEM;
  // A result of 0 stands for an upload that did not finish: the installed version stays, and the
  // update is still offered.
  m_cDialogs.ulFirmwareResult = 0;
  vCommand(TARVEX_PARAM_UPGRADE_FIRMWARE);
  ASSERT_EQ(m_cDialogs.cFirmwarePaths, std::vector<std::wstring>{L"/firmware/Tarvex_1.2.0.5.bin"});
  EXPECT_EQ(info().ulFirmwareVersion, 10100000u);
  EXPECT_TRUE(m_pcDevice->bFirmwareUpdateAvailable());
  m_cDialogs.ulFirmwareResult = 1;
  // Drops the pages recorded by the first attempt, so the single System view expected below
  // belongs to the finished upload.
  m_sPanel.cPages.clear();
  vCommand(TARVEX_PARAM_UPGRADE_FIRMWARE);
  EXPECT_EQ(info().ulFirmwareVersion, 10200005u);
  EXPECT_FALSE(m_pcDevice->bFirmwareUpdateAvailable());
  // The System view is shown again.
  EXPECT_EQ(m_sPanel.cPages, std::vector<ULONG32>{TARVEX_PARAM_VIEW_SYSTEM});
}

}  // namespace
}  // namespace vantor_test
