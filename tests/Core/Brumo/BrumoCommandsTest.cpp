// The Brumo device-level commands: names, the AES set-up, recall with its
// flags, bypass-all EQ, the lock, recall options, the panel's pages, the
// questions before the slot operations, and the link flags; each with the
// messages it queues (online or not).
#include <deque>

#include "BrumoParamsFixture.h"
#include "Core/FirmwareImage.h"
#include "Core/LinkObject.h"
#include "support/ScriptedControlPlatform.h"

namespace vantor_test {
namespace {

// Sends device-level parameters to one Brumo device and compares its fields with the messages in
// its queue. The queue and the platform's notes are cumulative, so a test clears them before each
// step it wants to judge alone.
class BrumoCommandsTest : public CBrumoParamsFixture {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because it creates the device. What it queued and noted
    // is then thrown away, so a test starts with nothing pending.
    CBrumoParamsFixture::SetUp();
    vClearQueue();
    m_cPlatform.vClearNotes();
  }
  // The default value of 1 stands for a button press. Index, sub-index and object have a different
  // meaning for each parameter: a slot, an option or a channel.
  void vCommand(ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0, ULONG32 ulObject = 0,
                ULONG32 ulValue = 1) {
    vSet(CParam(cDev(ulParameter, ulIndex, ulSub, ulObject), ulValue, PARAM_BOOL));
  }
  void vText(ULONG32 ulParameter, const std::string& str, ULONG32 ulIndex = 0, ULONG32 ulObject = 0) {
    vSet(CParam(cDev(ulParameter, ulIndex, 0, ulObject), str));
  }
};

// Preset and channel names keep one byte of their field for the ending zero: 63 of 64 characters
// and 11 of 12. The device name goes by another rule, where 50 characters are kept whole and 51
// are cut to 49. A channel name queues the routing mode message after the names.
TEST_F(BrumoCommandsTest, NamesAreCutToTheirFields) {
  struct SCase {
    const char* pchName;
    ULONG32 ulParameter, ulIndex, ulObject;
    size_t ulLength, ulKept;
    std::vector<ULONG32> cQueued;
  };
  const SCase aCases[] = {
      {"device name of 51", BRUMO_PARAM_DEVICE_NAME, 0, 0, 51, 49, {SET_DEVICE_NAME}},
      {"device name of 50", BRUMO_PARAM_DEVICE_NAME, 0, 0, 50, 50, {SET_DEVICE_NAME}},
      {"preset name of 64", BRUMO_PARAM_PRESET_NAME, 3, 0, 64, 63, {SET_PRESET_NAME}},
      {"preset name of 63", BRUMO_PARAM_PRESET_NAME, 3, 0, 63, 63, {SET_PRESET_NAME}},
      {"channel name of 12", BRUMO_PARAM_CHANNEL_NAME, 0, 2, 12, 11, {SET_CHANNEL_NAMES, SET_ROUTING_MODE}},
      {"channel name of 11", BRUMO_PARAM_CHANNEL_NAME, 0, 9, 11, 11, {SET_CHANNEL_NAMES, SET_ROUTING_MODE}},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    const std::string str(s.ulLength, 'n');
    vText(s.ulParameter, str, s.ulIndex, s.ulObject);
    std::string strKept;
    // Each kind of name is read back from where it is stored: the device, the slot's header or the
    // current settings. A new kind of row needs a line here, or its kept name stays empty.
    if (s.ulParameter == BRUMO_PARAM_DEVICE_NAME) strKept = m_pcDevice->strGetName();
    if (s.ulParameter == BRUMO_PARAM_PRESET_NAME)
      strKept = strFixedName(m_pcDevice->m_sPresetMemoryInfo[s.ulIndex].ucPresetName, DSP_PRESET_NAME_SIZE);
    if (s.ulParameter == BRUMO_PARAM_CHANNEL_NAME) strKept = m_pcDevice->strGetChannelName(s.ulObject);
    EXPECT_EQ(strKept, str.substr(0, s.ulKept));
    EXPECT_EQ(cQueueIDs(), s.cQueued);
  }
  // Slots beyond 30 and channels beyond 12 change nothing.
  vClearQueue();
  // Slots and channels count from 0, so 30 and 12 are the first values out of range.
  vText(BRUMO_PARAM_PRESET_NAME, "x", 30);
  vText(BRUMO_PARAM_CHANNEL_NAME, "x", 0, 12);
  EXPECT_TRUE(cQueueIDs().empty());
}

// The preset list renames the row the edit began on, which the selection
// may have left: that slot's name goes to the unit.
TEST_F(BrumoCommandsTest, APresetNameGoesToTheUnitForTheSlotRenamed) {
  // The selection is put on another slot than the one renamed, so that a message built from the
  // selection would carry 5 and not 3.
  m_pcDevice->m_ulSelectedPreset = 5;
  vText(BRUMO_PARAM_PRESET_NAME, "Band", 3);
  ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{SET_PRESET_NAME});
  // The payload is the slot index, the field length 0x40 and then the full 64-byte field, 4
  // letters and 60 zeros. Both numbers are little-endian.
  EXPECT_EQ(strToHex(strPayload(0)),
            strToHex(strHex("03 00 00 00  40 00 00 00  42 61 6E 64") + std::string(60, '\0')));
  // Two renames of different slots both reach the unit.
  vText(BRUMO_PARAM_PRESET_NAME, "Other", 4);
  // The two messages have the same ID, so a queue that let a newer message replace an older one by
  // ID alone would lose the first rename.
  EXPECT_EQ(cQueueIDs().size(), 2u);
  EXPECT_TRUE(bKept(0) && bKept(1));
}

// The names message ends with the routing mode, and the routing mode message that follows it
// carries the twelve link masks. Both must agree with the header at the time of the rename.
TEST_F(BrumoCommandsTest, ChannelNamesCarryTheRoutingModeAndTheLinksFollow) {
  m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = ROUTING_MODE_2X4_XOVER;
  m_pcDevice->m_sCurrentMemoryInfo.ucLinkMask[4] = m_pcDevice->m_sCurrentMemoryInfo.ucLinkMask[5] = 0x03;
  vText(BRUMO_PARAM_CHANNEL_NAME, "Sub L", 0, 4);
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{SET_CHANNEL_NAMES, SET_ROUTING_MODE}));
  const std::string strNames = strPayload(0);
  // 4 bytes of length, 12 names of 12 bytes and 1 byte of routing mode make 149. The length field
  // counts what follows it, 145 or 0x91.
  ASSERT_EQ(strNames.size(), 149u);
  EXPECT_EQ(strToHex(strNames.substr(0, 4)), strToHex(strHex("91 00 00 00")));
  EXPECT_EQ(strNames.substr(4, 12), std::string("Input A") + std::string(5, '\0'));
  // A name starts at 4 plus 12 times its channel, so channel 4 begins at byte 52.
  EXPECT_EQ(strNames.substr(4 + 4 * 12, 12), std::string("Sub L") + std::string(7, '\0'));
  EXPECT_EQ(strNames[148], ROUTING_MODE_2X4_XOVER);
  // A channel that is not linked has just its own bit. The bits start again at 01 for the first
  // output, so the two linked outputs show 03 03 and the last output 80.
  EXPECT_EQ(strToHex(strPayload(1)), strToHex(strHex("01 02 04 08  03 03 04 08 10 20 40 80")));
}

// A pair number is a bit position: pair 5 on an empty byte gives 0x20, and clearing pair 0 of 0x03
// gives 0x02. Numbers from 8 up must be refused before the shift, since shifting a 32-bit value by
// 40 is undefined in C++. The payload is the byte and three zeros.
TEST_F(BrumoCommandsTest, AESPairsSetTheirBitAndAlwaysQueueTheByte) {
  struct SCase {
    UCHAR ucBefore;
    ULONG32 ulPair, ulValue;
    UCHAR ucAfter;
  };
  const SCase aCases[] = {
      {0x01, 1, 1, 0x03},  {0x03, 0, 0, 0x02}, {0x00, 5, 1, 0x20}, {0x00, 7, 1, 0x80},
      {0x01, 8, 1, 0x01},  // no such pair: unchanged, still queued
      {0x01, 40, 0, 0x01},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.ulPair);
    vClearQueue();
    m_pcDevice->m_sDeviceInfo.ucAESSetup = s.ucBefore;
    vSet(CParam(cDev(BRUMO_PARAM_AES_MODE, s.ulPair), s.ulValue, PARAM_MULTI));
    EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucAESSetup, s.ucAfter);
    ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{SET_AES_SETUP});
    EXPECT_EQ(strToHex(strPayload(0)), strToHex(std::string(1, static_cast<char>(s.ucAfter)) + std::string(3, '\0')));
  }
}

// Slot 3 holds settings that differ from the current ones everywhere.
class BrumoRecallTest : public BrumoCommandsTest {
 protected:
  // Gives each part that a recall can leave out at least one telling value: inputs, matrix,
  // outputs, names and link masks. A value that equalled the current one could not show whether it
  // was taken.
  void SetUp() override {
    BrumoCommandsTest::SetUp();
    CBrumoProcObjs& f = m_pcDevice->m_cPresetSettings[2];
    f.m_cGain[0].m_lGain = -111;
    f.m_cInputPEQ[1][7].m_ulFrequency = 77700;
    f.m_cGEQ[3].m_alBandGain[0] = -50;
    f.m_cMatrixGain[1][2].m_lGain = -222;
    f.m_cGain[6].m_lGain = -333;
    f.m_cLimiter[7].m_lThreshold = 1500;
    f.m_cLimiter[7].m_ucLock = 0x80;
    BrumoDeviceMemoryInfo& h = m_pcDevice->m_sPresetMemoryInfo[2];
    vPutFixedName(h.ucPresetName, DSP_PRESET_NAME_SIZE, "Recall Me");
    vPutFixedName(h.ucChannelNames[0], DSP_CHANNEL_NAME_SIZE, "Vox");
    vPutFixedName(h.ucChannelNames[6], DSP_CHANNEL_NAME_SIZE, "Sub");
    h.ucLinkMask[0] = h.ucLinkMask[1] = 0x03;
    h.ucLinkMask[6] = h.ucLinkMask[7] = 0x0C;
    h.ucRoutingMode = ROUTING_MODE_2X4_XOVER;
    // Without this mark the slot counts as free and the recall would do nothing.
    m_pcDevice->m_ucPresetUsed[2] = 1;
    m_pcDevice->m_ulSelectedPreset = 2;
    // Bypass state left over on output 1, for the recall to clear.
    m_pcDevice->m_abEQBypassAll[4] = true;
    m_pcDevice->m_aulEQBypassMask[4] = 0x3;
  }
  // True when each of the eight outputs has its mute bit equal to bAll. Passing false therefore
  // asks that none is muted, and a mixture fails both ways.
  bool bOutputsMuted(bool bAll) {
    for (ULONG32 c = 4; c < 12; ++c)
      if (((objs().m_cGain[c].m_ucFlags & 1) != 0) != bAll) return false;
    return true;
  }
};

// The flags say what to leave out, so BRUMO_RECALL_NO_INPUTS keeps the current inputs along with
// their names and links. The preset name and the routing mode come over in every row, and leaving
// out the outputs does not stop them from being muted.
TEST_F(BrumoRecallTest, RecallTakesWhatItsFlagsLeaveAndMutesWithoutMessages) {
  struct SCase {
    const char* pchName;
    ULONG32 ulFlags;
    bool bInputs, bMatrix, bOutputs, bMuted;
  };
  const SCase aCases[] = {
      {"no inputs, no matrix", BRUMO_RECALL_NO_INPUTS | BRUMO_RECALL_NO_MATRIX, false, false, true, true},
      {"everything, no mute", BRUMO_RECALL_NO_MUTE, true, true, true, false},
      {"no outputs", BRUMO_RECALL_NO_OUTPUTS, true, true, false, true},
  };
  // The start state is saved and put back for each row; otherwise values recalled by one row would
  // look recalled in the next.
  const CBrumoProcObjs cStart = objs();
  const BrumoDeviceMemoryInfo sStart = m_pcDevice->m_sCurrentMemoryInfo;
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    objs() = cStart;
    m_pcDevice->m_sCurrentMemoryInfo = sStart;
    vClearQueue();
    // The flags are read from the slot's own header, not from the current settings.
    m_pcDevice->m_sPresetMemoryInfo[2].ulRecallFlags = s.ulFlags;
    m_pcDevice->m_abEQBypassAll[4] = true;
    vCommand(BRUMO_PARAM_RECALL_PRESET);
    // The recall is the one message queued, with the slot index counted from 0. The changes made
    // here, the mutes included, send nothing of their own.
    ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{RECALL_PRESET});
    EXPECT_EQ(strToHex(strPayload(0)), strToHex(strHex("02 00 00 00")));
    EXPECT_EQ(objs().m_cGain[0].m_lGain == -111, s.bInputs);
    EXPECT_EQ(objs().m_cInputPEQ[1][7].m_ulFrequency == 77700, s.bInputs);
    EXPECT_EQ(objs().m_cGEQ[3].m_alBandGain[0] == -50, s.bInputs);
    EXPECT_EQ(objs().m_cMatrixGain[1][2].m_lGain == -222, s.bMatrix);
    EXPECT_EQ(objs().m_cGain[6].m_lGain == -333, s.bOutputs);
    EXPECT_EQ(objs().m_cLimiter[7].m_lThreshold == 1500 && objs().m_cLimiter[7].m_ucLock == 0x80, s.bOutputs);
    EXPECT_TRUE(bOutputsMuted(s.bMuted));
    const BrumoDeviceMemoryInfo& h = m_pcDevice->m_sCurrentMemoryInfo;
    EXPECT_EQ(strFixedName(h.ucPresetName, DSP_PRESET_NAME_SIZE), "Recall Me");
    EXPECT_EQ(strFixedName(h.ucChannelNames[0], DSP_CHANNEL_NAME_SIZE), s.bInputs ? "Vox" : "Input A");
    EXPECT_EQ(strFixedName(h.ucChannelNames[6], DSP_CHANNEL_NAME_SIZE), s.bOutputs ? "Sub" : "Output 3");
    // An input that was left out keeps 0x02, its own bit, which means it is not linked.
    EXPECT_EQ(h.ucLinkMask[1], s.bInputs ? 0x03 : 0x02);
    EXPECT_EQ(h.ucLinkMask[7], s.bOutputs ? 0x0C : 0x08);
    EXPECT_EQ(h.ucRoutingMode, ROUTING_MODE_2X4_XOVER);
    // Slot 3 is current and not modified; bypass-all starts afresh.
    EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 3);
    // The current preset counts from 1, so index 2 is shown as 3, while 0 means that none is
    // current.
    EXPECT_FALSE(m_pcDevice->m_abEQBypassAll[4]);
    EXPECT_EQ(m_pcDevice->m_aulEQBypassMask[4], 0u);
  }
  // A slot that is not used recalls nothing.
  m_pcDevice->m_ulSelectedPreset = 6;
  vClearQueue();
  vCommand(BRUMO_PARAM_RECALL_PRESET);
  EXPECT_TRUE(cQueueIDs().empty());
  // Still 3 from the last row: the refused recall did not touch it.
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 3);
}

// Input A linked with B; band 4 of A already bypassed, band 6's bypass
// locked.
TEST_F(BrumoCommandsTest, BypassAllRecordsOnlyTheBandsItBypassesAndLiftsOnlyThose) {
  vLink(true, 0x03);
  objs().m_cInputPEQ[0][3].m_ucBypass = 1;
  objs().m_cInputPEQ[0][5].m_ucLock = 0x10;
  objs().m_cInputPEQ[1][2].m_ucLock = 0x80;
  // Packs the bypass states of a channel's eight bands into a mask, with band 1 in bit 0.
  auto ulBypassed = [&](ULONG32 c) {
    ULONG32 ul = 0;
    for (ULONG32 b = 0; b < 8; ++b)
      if (objs().m_cInputPEQ[c][b].m_ucBypass) ul |= 1u << b;
    return ul;
  };
  struct SStep {
    const char* pchName;
    ULONG32 ulBypassedA, ulMaskA, ulBypassedB;
    size_t ulMessages;
  };
  // For A, 0xDF is all bands but the locked band 6. The record 0xD7 also lacks 0x08, the band that
  // was bypassed before. 0xD7 has six bits set, hence six messages. B gets 0xFB: its own lock on
  // band 3 counts, and A's lock on band 6 does not hold it back.
  const SStep aSteps[] = {
      {"on", 0xDF, 0xD7, 0xFB, 6},   // A: bands 1-3, 5, 7, 8 sent; B follows (its band 3 locked)
      {"off", 0x08, 0x00, 0x00, 6},  // exactly those lifted; A's band 4 stays bypassed
  };
  for (const SStep& s : aSteps) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    // The same command serves both steps; it turns to the opposite of the state the device is in.
    vCommand(BRUMO_PARAM_BYPASS_ALL_EQ, 0);
    EXPECT_EQ(ulBypassed(0), s.ulBypassedA);
    EXPECT_EQ(m_pcDevice->m_aulEQBypassMask[0], s.ulMaskA);
    EXPECT_EQ(ulBypassed(1), s.ulBypassedB);
    EXPECT_EQ(m_pcDevice->m_abEQBypassAll[1], m_pcDevice->m_abEQBypassAll[0]);
    // Six messages, all for channel 0. The linked input changes along with it and adds none.
    EXPECT_EQ(cQueueChannels(), std::vector<LONG32>(s.ulMessages, 0));
    for (size_t i = 0; i < s.ulMessages; ++i) EXPECT_TRUE(bKept(i)) << i;
  }
  EXPECT_EQ(objs().m_cInputPEQ[0][5].m_ucBypass, 0);
  // Channel 12 is no channel.
  vClearQueue();
  vCommand(BRUMO_PARAM_BYPASS_ALL_EQ, 12);
  EXPECT_TRUE(cQueueIDs().empty());
}

// Goes through locking, unlocking, the refusal for linked devices and the second device type, in
// that order. The answers in cPins are used one at a time: the PIN with its mode flag first, then
// the confirmation. A PIN of 0 is refused before any confirmation is asked for, so its row has one
// answer.
TEST_F(BrumoCommandsTest, LockAndUnlock) {
  struct SCase {
    const char* pchName;
    std::deque<ULONG32> cPins;
    const char* pchText;  // told, or null
    std::vector<ULONG32> cQueued;
    ULONG32 ulCodeAfter;
  };
  const SCase aCases[] = {
      {"PIN with the restricted panel", {1234 | PIN_RESTRICTED_CONTROL_PANEL, 1234}, nullptr,
       {SET_LOCK_CODE, SET_LOCK_FLAGS}, 1234 | BRUMO_LOCK_RESTRICTED_PANEL},
      {"PIN 0", {0 | PIN_RESTRICTED_CONTROL_PANEL}, "Cannot lock device with a PIN of 0000", {}, 0},
      {"confirmation differs", {1111, 1112}, "Confirmation PIN does not match", {}, 0},
      {"cancelled", {PIN_DIALOG_CANCELLED}, nullptr, {}, 0},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    m_pcDevice->m_sDeviceInfo.ulLockCode = 0;
    vClearQueue();
    m_cPlatform.vClearNotes();
    // Gives the history something to lose, because a successful lock must empty it. The edit
    // queues a message of its own, which is cleared again on the next line.
    vEdit(CParam::cMakeGain(cRef(0, BRUMO_OBJ_GAIN, 0), objs().m_cGain[0].m_lGain - 100));  // an undo step
    vClearQueue();
    m_cDialogs.cPins = s.cPins;
    m_cDialogs.cSetups.clear();
    m_cDialogs.ulNewFlags = 0x5;  // the options sheet ticked EditInputGains and EditInputDEQ
    vCommand(BRUMO_PARAM_LOCK);
    EXPECT_EQ(cBoxTexts(), s.pchText ? std::vector<std::string>{s.pchText} : std::vector<std::string>{});
    EXPECT_EQ(cQueueIDs(), s.cQueued);
    EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulLockCode, s.ulCodeAfter);
    ASSERT_FALSE(m_cDialogs.cSetups.empty());
    EXPECT_EQ(m_cDialogs.cSetups[0].ulLockFamily, static_cast<ULONG32>(LOCK_FAMILY_BRUMO));
    EXPECT_FALSE(m_cDialogs.cSetups[0].bShowFrontPanelRecall);
    if (!s.cQueued.empty()) {
      // 0x000204D2 in little-endian order: 0x04D2 is the PIN 1234 and 0x20000 the restricted panel
      // bit.
      EXPECT_EQ(strToHex(strPayload(0)), strToHex(strHex("D2 04 02 00")));
      EXPECT_EQ(strToHex(strPayload(1)), strToHex(strHex("05 00 00 00")));
      EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulRestrictionFlags, 0x5u);
      // The undo and redo counts are added, so neither a step back nor a step forward may be left
      // after locking.
      EXPECT_EQ(m_pcCore->ulGetUndoCount() + m_pcCore->ulGetRedoCount(), 0u);
    }
  }
  // Unlocking keeps the mode; a wrong PIN is told and changes nothing.
  m_pcDevice->m_sDeviceInfo.ulLockCode = 1234 | BRUMO_LOCK_RESTRICTED_PANEL;
  // One answer for each of the two presses that follow, the wrong PIN first.
  m_cDialogs.cPins = {1235, 1234};
  m_cPlatform.vClearNotes();
  vClearQueue();
  vCommand(BRUMO_PARAM_LOCK);
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>{"Wrong PIN number"});
  EXPECT_TRUE(cQueueIDs().empty());
  vCommand(BRUMO_PARAM_LOCK);
  // Unlocking sends the lock word alone and not the restriction flags.
  ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{SET_LOCK_CODE});
  EXPECT_EQ(strToHex(strPayload(0)), strToHex(strHex("00 00 02 00")));
  // The mode bit without a PIN is an unlocked device, so its restriction flags no longer take
  // effect.
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulLockCode, static_cast<ULONG32>(BRUMO_LOCK_RESTRICTED_PANEL));
  // A member of a link is not locked, and nothing is asked.
  CLinkObject* pcLink = new CLinkObject(LINK_TYPE_CHANNEL);
  // One linked channel is enough to keep the whole device from being locked.
  pcLink->vAddMember(CParamRef(D(), 5, 0, 0));
  m_pcCore->m_cLinks.push_back(pcLink);
  m_cDialogs.cSetups.clear();
  m_cPlatform.vClearNotes();
  vClearQueue();
  vCommand(BRUMO_PARAM_LOCK);
  // No dialog was opened: the link is checked before the user is asked for a PIN.
  EXPECT_TRUE(m_cDialogs.cSetups.empty());
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>{"Cannot lock devices in link groups"});
  EXPECT_TRUE(cQueueIDs().empty());
  // Type 301 offers the front-panel recall box.
  CBrumoDevice* pc301 = static_cast<CBrumoDevice*>(m_pcCore->pcCreateAndAddDevice(301, ""));
  m_cDialogs.cPins = {PIN_DIALOG_CANCELLED};
  m_cDialogs.cSetups.clear();
  // Built by hand because the helpers address the fixture's own device, and this command is for
  // the new one.
  CParam cLock(CParamRef(pc301->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, BRUMO_PARAM_LOCK, 0, 0), 1u, PARAM_BOOL);
  pc301->vSetParameter(&cLock, true, false);
  ASSERT_EQ(m_cDialogs.cSetups.size(), 1u);
  EXPECT_TRUE(m_cDialogs.cSetups[0].bShowFrontPanelRecall);
}

// The rows build on each other. Options are stored inverted where the flag means leaving something
// out: unticking option 1 sets bit 1, so 0x10 becomes 0x12. Option 4 is stored directly, and
// unticking it clears 0x10. A free slot or one beyond the list keeps its flags, yet they are
// queued all the same. Index 100 is out of range and queues nothing.
TEST_F(BrumoCommandsTest, RecallOptionsChangeUsedSlotsAndAlwaysQueueTheSlotsFlags) {
  m_pcDevice->m_ucPresetUsed[2] = 1;
  m_pcDevice->m_sPresetMemoryInfo[2].ulRecallFlags = 0x10;
  m_pcDevice->m_sPresetMemoryInfo[40].ulRecallFlags = 0x8;
  struct SCase {
    const char* pchName;
    ULONG32 ulSlot, ulOption, ulValue;
    ULONG32 ulFlagsAfter;
    const char* pchPayload;  // null: nothing queued
  };
  const SCase aCases[] = {
      {"untick Recall Inputs", 2, 1, 0, 0x12, "02 00 00 00  12 00 00 00"},
      {"tick it again", 2, 1, 1, 0x10, "02 00 00 00  10 00 00 00"},
      {"untick option 4", 2, 4, 0, 0x00, "02 00 00 00  00 00 00 00"},
      {"option 5 changes nothing", 2, 5, 0, 0x00, "02 00 00 00  00 00 00 00"},
      {"a slot not used", 3, 1, 0, 0x00, "03 00 00 00  00 00 00 00"},
      {"slot 41, beyond the list", 40, 3, 1, 0x8, "28 00 00 00  08 00 00 00"},
      {"slot 101", 100, 3, 1, 0, nullptr},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    vCommand(BRUMO_PARAM_PRESET_RECALL_OPTION, s.ulSlot, s.ulOption, 0, s.ulValue);
    if (!s.pchPayload) {
      EXPECT_TRUE(cQueueIDs().empty());
      continue;
    }
    EXPECT_EQ(m_pcDevice->m_sPresetMemoryInfo[s.ulSlot].ulRecallFlags, s.ulFlagsAfter);
    ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{SET_PRESET_RECALL_FLAGS});
    EXPECT_EQ(strToHex(strPayload(0)), strToHex(strHex(s.pchPayload)));
    EXPECT_TRUE(bKept(0));
  }
  // Option 1 reads as ticked because its bit is clear. Slot index 3 has the same clear bit but is
  // free, and a free slot reads as unticked.
  EXPECT_TRUE(m_pcDevice->bGetPresetRecallOption(2, 1));
  EXPECT_FALSE(m_pcDevice->bGetPresetRecallOption(3, 1));
}

// Each row starts from the page, view and channel the row before it left, so the rows cannot be
// reordered. On the EQ page, index 1 says that the sub-index names a channel, while with index 0
// the sub-index 2 is ignored and channel 6 stays. Selecting a channel keeps the page.
TEST_F(BrumoCommandsTest, PanelCommandsShowPagesViewsAndChannels) {
  struct SCase {
    const char* pchName;
    ULONG32 ulParameter, ulIndex, ulSub, ulObject;
    ULONG32 ulPage, ulView, ulChannel;
  };
  // A view is remembered by the number of the command that shows it, as a page is.
  const ULONG32 M = BRUMO_PARAM_VIEW_MATRIX, L = BRUMO_PARAM_VIEW_LIMITERS;
  const SCase aCases[] = {
      {"presets page", 4, 0, 0, 0, 4, M, 0},
      {"EQ page of output 3", 1, 1, 6, 0, 1, M, 6},
      {"EQ page keeps the channel", 1, 0, 2, 0, 1, M, 6},
      {"select input B", 7, 0, 0, 1, 1, M, 1},
      {"select channel 12", 7, 0, 0, 12, 1, M, 1},
      {"limiters view", 10, 0, 0, 0, 0, L, 1},
      {"graphic EQ page", 3, 0, 0, 0, 3, L, 1},
      {"matrix view", 9, 0, 0, 0, 0, M, 1},
      {"monitor page", 6, 0, 0, 0, 6, M, 1},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    m_sPanel.cPages.clear();
    m_cPlatform.vClearMessages();
    vCommand(s.ulParameter, s.ulIndex, s.ulSub, s.ulObject);
    EXPECT_EQ(m_pcDevice->m_ulPanelPage, s.ulPage);
    EXPECT_EQ(m_pcDevice->m_ulPanelView, s.ulView);
    EXPECT_EQ(m_pcDevice->m_ulActiveChannel, s.ulChannel);
    // Channel 12 is out of range: nothing is shown and no redraw is asked for. A valid command
    // gives exactly one of each.
    const bool bShown = s.ulObject < BRUMO_NUM_CHANNELS;
    EXPECT_EQ(m_sPanel.cPages, bShown ? std::vector<ULONG32>{s.ulPage} : std::vector<ULONG32>{});
    EXPECT_EQ(m_cPlatform.cSentCodes(),
              bShown ? std::vector<ULONG32>{CORE_MSG_REDRAW_PANEL_ALL} : std::vector<ULONG32>{});
  }
  // Both presses carry the value 1, so the command flips the setting and does not take it from the
  // value.
  vCommand(BRUMO_PARAM_SHOW_GLOBAL_EQ);
  EXPECT_TRUE(m_pcDevice->m_bShowGlobalEQ);
  vCommand(BRUMO_PARAM_SHOW_GLOBAL_EQ);
  EXPECT_FALSE(m_pcDevice->m_bShowGlobalEQ);
  // Rename opens the editor only on a used slot.
  m_pcDevice->m_ulSelectedPreset = 1;
  vCommand(BRUMO_PARAM_RENAME_PRESET);
  EXPECT_EQ(m_sPanel.ulRenames, 0u);
  m_pcDevice->m_ucPresetUsed[1] = 1;
  vCommand(BRUMO_PARAM_RENAME_PRESET);
  EXPECT_EQ(m_sPanel.ulRenames, 1u);
  // The selection: a multi value of element 30 only.
  vSet(CParam(cDev(BRUMO_PARAM_PRESET_LIST, 30), 7u, PARAM_MULTI));
  EXPECT_EQ(m_pcDevice->m_ulSelectedPreset, 7u);
  // Neither of these two may move the selection: the first has the wrong element, and the second a
  // slot past the last one, 29.
  vSet(CParam(cDev(BRUMO_PARAM_PRESET_LIST, 3), 9u, PARAM_MULTI));
  vSet(CParam(cDev(BRUMO_PARAM_PRESET_LIST, 30), 30u, PARAM_MULTI));
  EXPECT_EQ(m_pcDevice->m_ulSelectedPreset, 7u);
}

// Confirmation is needed only where a stored slot or current settings would be lost. The order of
// the rows matters: storing on the free slot goes through at once and makes it a used one.
TEST_F(BrumoCommandsTest, QuestionsComeBeforeTheSlotOperationsAndTheIdentify) {
  // Every question is answered with No, so slot index 4 is not overwritten or deleted and is still
  // in use when its delete row comes.
  m_cPlatform.m_bMessageBoxDefault = false;
  m_pcDevice->m_ucPresetUsed[4] = 1;
  struct SCase {
    const char* pchName;
    ULONG32 ulParameter, ulSelected;
    const char* pchQuestion;  // null: none asked
  };
  const SCase aCases[] = {
      {"store on a free slot", BRUMO_PARAM_STORE_PRESET, 3, nullptr},
      {"store on a used slot", BRUMO_PARAM_STORE_PRESET, 4, "This will overwrite the currently stored preset. Continue?"},
      {"delete a free slot", BRUMO_PARAM_DELETE_PRESET, 5, nullptr},  // slot 3 is stored by now
      {"delete a used slot", BRUMO_PARAM_DELETE_PRESET, 4,
       "This will permanently delete the currently selected preset. Continue?"},
      {"reset", BRUMO_PARAM_RESET_SETTINGS, 3, "This will reset the current settings and mute the device. Continue?"},
      {"graphic EQ flat", BRUMO_PARAM_GEQ_FLAT, 3, "This will force all faders to 0dB. Are you sure you want to continue?"},
      {"PEQ reset", BRUMO_PARAM_RESET_PEQ, 3, "This will reset all PEQ to default settings. Are you sure you want to continue?"},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    m_cPlatform.vClearNotes();
    m_pcDevice->m_ulSelectedPreset = s.ulSelected;
    vCommand(s.ulParameter);
    EXPECT_EQ(cBoxTexts(), s.pchQuestion ? std::vector<std::string>{s.pchQuestion} : std::vector<std::string>{});
  }
  // Drops what the rows above may have queued, so that the identify message stands alone.
  vClearQueue();
  vCommand(BRUMO_PARAM_IDENTIFY);
  ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{FLASH_ID});
  EXPECT_EQ(strToHex(strPayload(0)), strToHex(strHex("00 00 00 00")));
}

// The device passes these commands on to replaceable functions. Each one set here writes down its
// name, which lets the test check the order of the calls without opening a dialog.
TEST_F(BrumoCommandsTest, TheWizardAndTheFileCommandsGoToTheGlue) {
  CScriptedControlPlatform cControls;
  std::vector<std::string> cCalls;
  CBrumoDevice::SCommandGlue& g = CBrumoDevice::sGlue();
  // Looks at the open flag from inside the call: it must be set while the wizard runs and cleared
  // again once it returns.
  g.fnRunRoutingWizard = [&](CBrumoDevice* pc) {
    cCalls.push_back(pc->m_bRoutingWizardOpen ? "wizard open" : "wizard closed");
    return 1u;
  };
  g.fnOpenPresetFile = [&](CBrumoDevice*) { cCalls.push_back("open preset"); };
  g.fnSavePresetFile = [&](CBrumoDevice*) { cCalls.push_back("save preset"); };
  g.fnSaveLockedPreset = [&](CBrumoDevice*) { cCalls.push_back("save locked preset"); };
  g.fnSaveLibrary = [&](CBrumoDevice*) { cCalls.push_back("save library"); };
  g.fnOpenLibrary = [&](CBrumoDevice*) { cCalls.push_back("open library"); };
  vCommand(BRUMO_PARAM_ROUTING_WIZARD);
  EXPECT_FALSE(m_pcDevice->m_bRoutingWizardOpen);
  vCommand(BRUMO_PARAM_OPEN_PRESET_FILE);
  vCommand(BRUMO_PARAM_SAVE_PRESET_FILE);
  // With Shift held, the same save command goes to the function for a locked preset.
  cControls.m_bShift = true;
  vCommand(BRUMO_PARAM_SAVE_PRESET_FILE);
  vCommand(BRUMO_PARAM_SAVE_LIBRARY);
  vCommand(BRUMO_PARAM_OPEN_LIBRARY);
  EXPECT_EQ(cCalls, (std::vector<std::string>{"wizard open", "open preset", "save preset", "save locked preset",
                                              "save library", "open library"}));
}

// A cancelled or failed upload leaves the version the unit reported; the
// System page shows again either way.
TEST_F(BrumoCommandsTest, TheFirmwareButtonTakesTheImageVersionOnlyAfterAFinishedUpload) {
  m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 100100;
  // Puts the panel on the System page first. The record of pages is then cleared, so that only
  // what the firmware button shows is counted.
  vCommand(BRUMO_PARAM_PAGE_SYSTEM);
  m_sPanel.cPages.clear();
  // The scripted dialog reports 0 for an upload that did not finish and 1 for one that did.
  m_cDialogs.ulFirmwareResult = 0;
  vCommand(BRUMO_PARAM_UPGRADE_FIRMWARE);
  ASSERT_EQ(m_cDialogs.cFirmwarePaths.size(), 1u);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulFirmwareVersion, 100100u);
  m_cDialogs.ulFirmwareResult = 1;
  vCommand(BRUMO_PARAM_UPGRADE_FIRMWARE);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulFirmwareVersion, m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_BRUMO).ulVersion);
  // One entry for each press of the button, the unsuccessful one included.
  EXPECT_EQ(m_sPanel.cPages, (std::vector<ULONG32>{BRUMO_PARAM_PAGE_SYSTEM, BRUMO_PARAM_PAGE_SYSTEM}));
}

// The ranges cover parameters 0 to 40 without a gap, so a changed flag shows up for any of them. A
// parameter added inside the range shifts the rows after it.
TEST_F(BrumoCommandsTest, LinkFlags) {
  struct SCase {
    ULONG32 ulFirst, ulLast, ulFlags;
  };
  const SCase aCases[] = {{0, 12, 2},  {13, 15, 10}, {16, 19, 2},  {20, 29, 10}, {30, 30, 2},
                          {31, 32, 10}, {33, 33, 2},  {34, 36, 1},  {37, 40, 2}};
  for (const SCase& s : aCases)
    for (ULONG32 p = s.ulFirst; p <= s.ulLast; ++p) EXPECT_EQ(m_pcDevice->ulGetLinkFlags(cDev(p)), s.ulFlags) << p;
  // Ordinary channel objects and matrix crosspoints answer with 1, the same as device parameters
  // 34 to 36.
  EXPECT_EQ(m_pcDevice->ulGetLinkFlags(cRef(3, BRUMO_OBJ_GEQ, 0, 4)), 1u);
  EXPECT_EQ(m_pcDevice->ulGetLinkFlags(cCross(9, 2)), 1u);
}

}  // namespace
}  // namespace vantor_test
