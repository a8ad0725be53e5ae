// The Corvel device-level commands: names and their limits, the small
// messages, recalling a preset by its switches, Bypass All EQ, the lock
// and its PIN sheets, opening the panel and the firmware button.
#include <deque>

#include "CorvelParamsFixture.h"
#include "Core/FirmwareImage.h"
#include "Core/LinkObject.h"
#include "support/ScriptedControlPlatform.h"

namespace vantor_test {
namespace {

class CorvelCommandsTest : public CCorvelParamsFixture {
 protected:
  // The defaults describe a plain button press: index and sub-index 0, value 1, sent as a bool.
  // The object comes last here but is passed to cDev along with the address, apart from value and
  // type.
  void vCommand(ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0, ULONG32 ulValue = 1,
                ULONG32 ulType = PARAM_BOOL, ULONG32 ulObject = 0) {
    vSet(CParam(cDev(ulParameter, ulIndex, ulSub, ulObject), ulValue, ulType));
  }
  // Text goes in as a string CParam with sub-index 0. A preset name picks its slot by ulIndex, a
  // channel name its channel by ulObject.
  void vText(ULONG32 ulParameter, const std::string& str, ULONG32 ulIndex = 0, ULONG32 ulObject = 0) {
    vSet(CParam(cDev(ulParameter, ulIndex, 0, ulObject), str));
  }
};

TEST_F(CorvelCommandsTest, NamesAreCutToTheirFields) {
  const std::string str60(60, 'x');
  // A device name of 50 is kept whole, a longer one cut to 49.
  vText(CORVEL_PARAM_DEVICE_NAME, std::string(50, 'd'));
  EXPECT_EQ(m_pcDevice->strGetName(), std::string(50, 'd'));
  vText(CORVEL_PARAM_DEVICE_NAME, std::string(51, 'e'));
  EXPECT_EQ(m_pcDevice->strGetName(), std::string(49, 'e'));
  // Taken after both renames, so the count of 2 below means one rack redraw for each, the
  // shortened name included.
  const std::vector<ULONG32> cPosted = m_cPlatform.cPostedCodes();
  EXPECT_EQ(std::count(cPosted.begin(), cPosted.end(), CORE_MSG_REDRAW_RACK), 2);
  // A channel name keeps 11 characters and goes with the masks.
  vClearQueue();
  // "Left Main S" is 4 + 1 + 4 + 1 + 1 = 11 characters, which leaves the last byte of the 12-byte
  // field for the terminating null.
  vText(CORVEL_PARAM_CHANNEL_NAME, "Left Main Speaker", 0, 13);
  EXPECT_EQ(header().strGetChannelName(13), "Left Main S");
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{SET_CHANNEL_NAMES, SET_ROUTING_MODE}));
  // The payload comes as hex text with three characters to a byte, two digits and a space. Byte
  // 160 therefore starts at character 480, and 12 bytes take 35 characters once the last space is
  // left off.
  const std::string strNames = strPayloadOf(SET_CHANNEL_NAMES);
  // Channel 13's field starts at byte 4 + 13 * 12 = 160.
  EXPECT_EQ(strNames.substr(160 * 3, 12 * 3 - 1), strToHex(std::string("Left Main S") + '\0'));
  vClearQueue();
  // Channels run from 0 to 15, so 16 is the first number past the end and must queue nothing.
  vText(CORVEL_PARAM_CHANNEL_NAME, "None", 0, 16);
  EXPECT_TRUE(cQueueIDs().empty());
  // A preset name keeps 63; SET_PRESET_NAME names the slot renamed, which
  // the selection may have left since.
  vUseSlot(3, "Old");
  // The selection moves away from slot 3 before the rename, so a rename that followed the
  // selection instead of its index would show up in slot 7.
  m_pcDevice->m_ulSelectedPreset = 7;
  vClearQueue();
  vText(CORVEL_PARAM_PRESET_NAME, std::string(70, 'p'), 3);
  EXPECT_EQ(m_pcDevice->m_sMemoryInfo[3].strGetName(), std::string(63, 'p'));
  // Slot 7 still has its default name, which counts slots from one.
  EXPECT_EQ(m_pcDevice->m_sMemoryInfo[7].strGetName(), "Preset 8");
  EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{SET_PRESET_NAME});
  // The payload is the slot as a little-endian word, then the length 0x40 = 64, which is 63
  // characters plus the null, then the text itself.
  EXPECT_EQ(strPayloadOf(SET_PRESET_NAME),
            strToHex(strHex("03 00 00 00  40 00 00 00") + std::string(63, 'p') + '\0'));
  EXPECT_TRUE(bKeptOf(SET_PRESET_NAME));
  // Slot 31 is not a list row: nothing.
  vClearQueue();
  vText(CORVEL_PARAM_PRESET_NAME, "Hidden", 30);
  EXPECT_TRUE(cQueueIDs().empty());
}

TEST_F(CorvelCommandsTest, TheSelectionTakesSlotsOfTheUnitOnly) {
  struct SCase {
    ULONG32 ulIndex, ulValue, ulSelected;
  };
  // The rows build on each other. Index 30 sets the selection and 99 is the last slot it takes;
  // 100 and 0xFFFFFFFF are refused and leave 99 standing, and index 29 does not touch the
  // selection at all. The loop ends on slot 99, the empty slot the recall below needs.
  const SCase aCases[] = {{30, 5, 5}, {30, 99, 99}, {30, 100, 99}, {30, 0xFFFFFFFF, 99}, {29, 3, 99}};
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.ulValue);
    vCommand(CORVEL_PARAM_PRESET_LIST, s.ulIndex, 0, s.ulValue, PARAM_MULTI);
    EXPECT_EQ(m_pcDevice->m_ulSelectedPreset, s.ulSelected);
  }
  // A recall with the selection at an empty slot does nothing.
  vClearQueue();
  vCommand(CORVEL_PARAM_RECALL_PRESET);
  EXPECT_TRUE(cQueueIDs().empty());
}

// The device-level messages the commands queue, byte for byte.
TEST_F(CorvelCommandsTest, SmallCommandsQueueTheirMessages) {
  // The slot starts with recall flags 0x10, so that switch 4 has a set bit to clear and the switch
  // 1 rows can show that they leave that bit alone.
  vUseSlot(2, "Two", 0x10);
  struct SCase {
    const char* pchName;
    ULONG32 ulParameter, ulIndex, ulSub, ulValue;
    ULONG32 ulID;
    const char* pchPayload;
  };
  // The rows run in order on one device, and each payload holds what the rows before it left. The
  // input set-up goes 08, 09, 01: a nonzero value such as 5 only turns its bit on, and bit 40
  // changes nothing yet the word is still sent. The options are one byte per index, so 0x102
  // leaves 02 in byte 1. The recall flags go 0x10, 0x12, 0x02, 0x00: switch 1 is stored inverted,
  // off being a set bit, while switch 4 is not.
  const SCase aCases[] = {
      {"identify", CORVEL_PARAM_FLASH_ID, 0, 0, 1, FLASH_ID, "00 00 00 00"},
      {"input set-up bit 3 on", CORVEL_PARAM_INPUT_SETUP, 3, 0, 1, SET_AES_SETUP, "08 00 00 00"},
      {"input set-up bit 0 on", CORVEL_PARAM_INPUT_SETUP, 0, 0, 5, SET_AES_SETUP, "09 00 00 00"},
      {"input set-up bit 3 off", CORVEL_PARAM_INPUT_SETUP, 3, 0, 0, SET_AES_SETUP, "01 00 00 00"},
      {"input set-up bit 40 names none", CORVEL_PARAM_INPUT_SETUP, 40, 0, 1, SET_AES_SETUP, "01 00 00 00"},
      {"option 1 takes the low byte", CORVEL_PARAM_DEVICE_OPTION, 1, 0, 0x102, SET_DEVICE_OPTIONS, "00 02 00 00"},
      {"option 3", CORVEL_PARAM_DEVICE_OPTION, 3, 0, 1, SET_DEVICE_OPTIONS, "00 02 00 01"},
      {"switch 1 off sets its bit", CORVEL_PARAM_RECALL_FLAG, 2, 1, 0, SET_PRESET_RECALL_FLAGS,
       "02 00 00 00  12 00 00 00"},
      {"switch 4 off clears its bit", CORVEL_PARAM_RECALL_FLAG, 2, 4, 0, SET_PRESET_RECALL_FLAGS,
       "02 00 00 00  02 00 00 00"},
      {"switch 1 on clears it", CORVEL_PARAM_RECALL_FLAG, 2, 1, 1, SET_PRESET_RECALL_FLAGS,
       "02 00 00 00  00 00 00 00"},
      {"switch 5 changes nothing but is sent", CORVEL_PARAM_RECALL_FLAG, 2, 5, 1, SET_PRESET_RECALL_FLAGS,
       "02 00 00 00  00 00 00 00"},
      {"a slot not used is sent as it is", CORVEL_PARAM_RECALL_FLAG, 40, 0, 0, SET_PRESET_RECALL_FLAGS,
       "28 00 00 00  00 00 00 00"},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    vCommand(s.ulParameter, s.ulIndex, s.ulSub, s.ulValue);
    // The whole list is compared, so a command that queued a second message would fail as well.
    EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{s.ulID});
    // The expected text is parsed to bytes and formatted again, so the wider gap between two words
    // in the table does not matter.
    EXPECT_EQ(strPayloadOf(s.ulID), strToHex(strHex(s.pchPayload)));
  }
  EXPECT_TRUE(bKeptOf(SET_PRESET_RECALL_FLAGS));
  // Option index 4 and a recall switch of slot 100 name nothing.
  vClearQueue();
  // The options have indexes 0 to 3 and the slots 0 to 99, so both commands are one past the end.
  vCommand(CORVEL_PARAM_DEVICE_OPTION, 4, 0, 1);
  vCommand(CORVEL_PARAM_RECALL_FLAG, 100, 0, 0);
  EXPECT_TRUE(cQueueIDs().empty());
}

// --- recall ---

class CorvelRecallTest : public CorvelCommandsTest {
 protected:
  // Slot 3 differs from the current settings in every group.
  void vFillSlot(ULONG32 ulFlags) {
    // One or more values are changed in each recall group, so a test can tell from any of them
    // whether its group was taken. Channel 1 stands for the inputs and channel 10 for the outputs.
    // The limiter and low-pass arrays count outputs only, so their index 2 is channel 10 - 8.
    vUseSlot(3, "Show", ulFlags);
    CCorvelProcObjs& p = m_pcDevice->m_cPresetProcObjs[3];
    CorvelDeviceMemoryInfo& h = m_pcDevice->m_sMemoryInfo[3];
    p.m_cGain[1].m_lGain = -100;
    p.m_cInputPEQ[1][2].m_ulFrequency = 77700;
    p.m_cInputDEQ[1][0].m_ulFrequency = 88800;
    p.m_cLocalMatrixGain[1][2].m_lGain = -200;
    p.m_cNetworkMatrixGain[2][1].m_lGain = -250;
    p.m_cGain[10].m_lGain = -300;
    // Bit 0 is the mute. It is cleared in the slot so that, if this output is muted after a
    // recall, the recall did it and not the stored gain.
    p.m_cGain[10].m_ucFlags = 0;
    p.m_cLimiter[2].m_lThreshold = 500;
    p.m_cOutputLPF[2].m_ulFrequency = 999900;
    h.vSetChannelName(1, "Vocal");
    h.vSetChannelName(10, "Sub");
    h.ucLinkMask[1] = 0x03;
    h.ucLinkMask2[10] = 0x44;
    // These two fields belong to no switch's group; they show what is copied regardless of the
    // flags.
    h.ulReserved1 = 0x1234;
    h.ucReserved324[5] = 0x77;
    // The recall command carries no slot number of its own and acts on the selection, so the slot
    // has to be selected here.
    m_pcDevice->m_ulSelectedPreset = 3;
  }
};

// A set flag means its switch is off, hence flags 0 recall everything. Each flag is tried alone,
// which shows that it holds back its own group and no other.
TEST_F(CorvelRecallTest, RecallTakesWhatTheSwitchesSay) {
  struct SCase {
    const char* pchName;
    ULONG32 ulFlags;
    bool bInputs, bMatrix, bOutputs, bMuted;
  };
  const SCase aCases[] = {
      {"every switch on", 0, true, true, true, true},
      {"recall inputs off", CORVEL_RECALL_FLAG_NO_INPUTS, false, true, true, true},
      {"recall matrix off", CORVEL_RECALL_FLAG_NO_MATRIX, true, false, true, true},
      {"recall outputs off", CORVEL_RECALL_FLAG_NO_OUTPUTS, true, true, false, true},
      {"mute on recall off", CORVEL_RECALL_FLAG_NO_MUTE, true, true, true, false},
      {"switch 4 has no effect here", CORVEL_RECALL_FLAG_4, true, true, true, true},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    // The current settings go back to defaults for every row. Otherwise values recalled by an
    // earlier row would still be there, and a group that must not be recalled would look as if it
    // had been.
    m_pcDevice->vSetDefaultSettings(objs(), header(), "Current Settings");
    // The current preset, the bypass state and its band mask get values the recall has to replace,
    // so the checks at the end cannot pass on leftovers.
    m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 0x85;
    m_pcDevice->m_bBypassAllEQ[9] = true;
    m_pcDevice->m_ulBypassAllEQBands[9] = 0x3;
    m_sPanel.cGraphs.clear();
    vFillSlot(s.ulFlags);
    vClearQueue();
    vCommand(CORVEL_PARAM_RECALL_PRESET);
    // Only the recall goes to the unit, which mutes its outputs itself.
    EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{RECALL_PRESET});
    EXPECT_EQ(strPayloadOf(RECALL_PRESET), "03 00 00 00");
    const CCorvelProcObjs& b = objs();
    const CorvelDeviceMemoryInfo& h = header();
    // Comparing the match with the switch tests both ways at once: the slot's value must be there
    // when the group is on and must be absent when it is off.
    EXPECT_EQ(b.m_cGain[1].m_lGain == -100, s.bInputs);
    EXPECT_EQ(b.m_cInputPEQ[1][2].m_ulFrequency == 77700, s.bInputs);
    EXPECT_EQ(b.m_cInputDEQ[1][0].m_ulFrequency == 88800, s.bInputs);
    EXPECT_EQ(h.strGetChannelName(1) == "Vocal", s.bInputs);
    EXPECT_EQ(h.ucLinkMask[1] == 0x03, s.bInputs);
    EXPECT_EQ(b.m_cLocalMatrixGain[1][2].m_lGain == -200, s.bMatrix);
    EXPECT_EQ(b.m_cNetworkMatrixGain[2][1].m_lGain == -250, s.bMatrix);
    EXPECT_EQ(b.m_cGain[10].m_lGain == -300, s.bOutputs);
    EXPECT_EQ(b.m_cLimiter[2].m_lThreshold == 500, s.bOutputs);
    EXPECT_EQ(b.m_cOutputLPF[2].m_ulFrequency == 999900, s.bOutputs);
    EXPECT_EQ(h.strGetChannelName(10) == "Sub", s.bOutputs);
    EXPECT_EQ(h.ucLinkMask2[10] == 0x44, s.bOutputs);
    // The name and the shared bytes come whatever the switches.
    EXPECT_EQ(h.strGetName(), "Show");
    EXPECT_EQ(h.ulReserved1, 0x1234u);
    EXPECT_EQ(h.ucReserved324[5], 0x77);
    // The slot's flags become those of the current settings too, even the ones that held a group
    // back.
    EXPECT_EQ(h.ulRecallFlags, s.ulFlags);
    // Every output muted in the model, none marked modified.
    for (ULONG32 c = 8; c < 16; ++c) EXPECT_EQ((b.m_cGain[c].m_ucFlags & 1) != 0, s.bMuted) << c;
    // Slot 3 is reported counted from one, as 4, and the high bit of the earlier 0x85 is gone.
    EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 4);
    EXPECT_FALSE(m_pcDevice->m_bUpdatingFromDevice);
    // The mask names bands of the settings just replaced, so it must be forgotten; a later
    // switch-off would otherwise change bands it had not bypassed.
    EXPECT_FALSE(m_pcDevice->m_bBypassAllEQ[9]);
    EXPECT_EQ(m_pcDevice->m_ulBypassAllEQBands[9], 0u);
    EXPECT_EQ(m_sPanel.cGraphs, std::vector<ULONG32>{CCorvelDevice::PANEL_GRAPHS_ALL});
  }
}

// --- Bypass All EQ ---

TEST_F(CorvelRecallTest, BypassAllEQRestoresExactlyTheBandsItBypassed) {
  vLink(false, 0x03);  // outputs 1 and 2
  CCorvelProcObjs& b = objs();
  b.m_cOutputPEQ[0][0].m_ucBypass = 1;       // bypassed before
  b.m_cOutputPEQ[0][1].m_ucLock = 0x10;      // bypass locked
  b.m_cOutputPEQ[0][2].m_ucLock = 0x80;      // all locked
  b.m_cOutputPEQ[1][4].m_ucLock = 0x80;      // a linked channel's locked band
  b.m_cOutputHPF[0].m_ucBypass = 0;
  vCommand(CORVEL_PARAM_BYPASS_ALL_EQ, 8);
  EXPECT_TRUE(m_pcDevice->m_bBypassAllEQ[8]);
  EXPECT_TRUE(m_pcDevice->m_bBypassAllEQ[9]);
  // From all 16 bands, 0xFFFF, bit 0 drops out as already bypassed and bits 1 and 2 as locked,
  // which leaves 0xFFF8.
  EXPECT_EQ(m_pcDevice->m_ulBypassAllEQBands[8], 0xFFF8u);  // bands 3-15
  // The linked channel is judged by its own bands: 0 to 2 are free there and get bypassed, while
  // its locked band 4 stays out.
  EXPECT_EQ(m_pcDevice->m_ulBypassAllEQBands[9], 0xFFEFu);  // all but band 4
  for (ULONG32 n = 3; n < 16; ++n) EXPECT_EQ(b.m_cOutputPEQ[0][n].m_ucBypass, 1) << n;
  EXPECT_EQ(b.m_cOutputPEQ[0][1].m_ucBypass, 0);
  EXPECT_EQ(b.m_cOutputPEQ[0][2].m_ucBypass, 0);
  EXPECT_EQ(b.m_cOutputPEQ[1][4].m_ucBypass, 0);
  EXPECT_EQ(b.m_cOutputHPF[0].m_ucBypass, 0);  // the crossover filters are not touched
  // Output 1's 13 bands go to the unit, kept; output 2 follows in the model.
  const std::vector<LONG32> cChannels = cQueueChannels();
  EXPECT_EQ(cChannels, std::vector<LONG32>(13, 8));
  EXPECT_TRUE(bKeptOf(cQueueIDs().front()));
  vClearQueue();
  // The same command with the same value 1 now turns the bypass off, so the device goes by its own
  // state and not by the value sent.
  vCommand(CORVEL_PARAM_BYPASS_ALL_EQ, 8);
  EXPECT_FALSE(m_pcDevice->m_bBypassAllEQ[9]);
  EXPECT_EQ(b.m_cOutputPEQ[0][0].m_ucBypass, 1);  // bypassed before, stays
  for (ULONG32 n = 3; n < 16; ++n) EXPECT_EQ(b.m_cOutputPEQ[0][n].m_ucBypass, 0) << n;
  // All 16 bands of the linked channel end up active: 15 are restored, and band 4 was never
  // bypassed.
  for (ULONG32 n = 0; n < 16; ++n) EXPECT_EQ(b.m_cOutputPEQ[1][n].m_ucBypass, 0) << n;
  EXPECT_EQ(m_pcDevice->m_ulBypassAllEQBands[8], 0u);
  // Switching off sends the same 13 bands again, once more for the first channel only.
  EXPECT_EQ(cQueueChannels(), std::vector<LONG32>(13, 8));

  // A recall between on and off forgets what was bypassed: the bands stay.
  vCommand(CORVEL_PARAM_BYPASS_ALL_EQ, 8);
  // With outputs left out of the recall, the bypassed bands survive it while the masks are
  // cleared. A recall that took the outputs would overwrite the bands and hide the effect.
  vFillSlot(CORVEL_RECALL_FLAG_NO_OUTPUTS | CORVEL_RECALL_FLAG_NO_MUTE);
  vCommand(CORVEL_PARAM_RECALL_PRESET);
  vCommand(CORVEL_PARAM_BYPASS_ALL_EQ, 8);  // on again: nothing left to bypass
  vCommand(CORVEL_PARAM_BYPASS_ALL_EQ, 8);  // off: nothing to restore
  for (ULONG32 n = 3; n < 16; ++n) EXPECT_EQ(b.m_cOutputPEQ[0][n].m_ucBypass, 1) << n;
  // An input's 8 bands; channel 16 is none.
  vClearQueue();
  vCommand(CORVEL_PARAM_BYPASS_ALL_EQ, 0);
  // An input has 8 PEQ bands against an output's 16, so the full mask is 0xFF.
  EXPECT_EQ(m_pcDevice->m_ulBypassAllEQBands[0], 0xFFu);
  vClearQueue();
  vCommand(CORVEL_PARAM_BYPASS_ALL_EQ, 16);
  EXPECT_TRUE(cQueueIDs().empty());
}

// --- the lock ---

// Dialogs that note whether the device's mutex was free while they ran.
class CMutexCheckingDialogs : public CScriptedDialogs {
 public:
  // Both overrides check the mutex first and then let the scripted base answer, so recorded setups
  // and queued PINs work as without the check.
  ULONG32 ulRunPinDialog(const SPinDialogSetup& s, ULONG32* pulFlags) override {
    vCheck();
    return CScriptedDialogs::ulRunPinDialog(s, pulFlags);
  }
  ULONG32 ulRunFirmwareUploadSheet(CDevice* pc, const std::wstring& str) override {
    vCheck();
    return CScriptedDialogs::ulRunFirmwareUploadSheet(pc, str);
  }
  // A try_lock that succeeds is undone at once and leaves the mutex as it was. A failure sets
  // bHeld, which nothing sets back, so one dialog run under the lock is enough to fail the test at
  // its end.
  void vCheck() {
    if (!pcDevice) return;
    if (pcDevice->m_cMutex.try_lock())
      pcDevice->m_cMutex.unlock();
    else
      bHeld = true;
  }
  // Null until SetUp fills it in; while it is null the check is skipped.
  CDevice* pcDevice = nullptr;
  bool bHeld = false;
};

class CorvelLockTest : public CorvelCommandsTest {
 protected:
  // The base runs first because the device pointer it leaves behind is copied here. The checking
  // dialogs then take over as the family's dialogs for the test.
  void SetUp() override {
    CorvelCommandsTest::SetUp();
    vSetFamilyDialogs(&m_cChecking);
    m_cChecking.pcDevice = m_pcDevice;
  }
  // Checking here covers each test of this fixture without a line of its own, and it happens
  // before the base takes the device down.
  void TearDown() override {
    EXPECT_FALSE(m_cChecking.bHeld);
    CorvelCommandsTest::TearDown();
  }
  CMutexCheckingDialogs m_cChecking;
};

// A lock runs two dialogs, entry and confirmation, and changes the device only once both agree.
// Each way of stopping short must leave the code and options at 0 and queue nothing.
TEST_F(CorvelLockTest, LockingAsksForThePINTwiceAndKeepsTheOptions) {
  struct SCase {
    const char* pchName;
    std::deque<ULONG32> cPins;
    const char* pchText;  // told, or null
    std::vector<ULONG32> cQueued;
    ULONG32 ulCodeAfter;
  };
  // One number carries the PIN and the ticked boxes. The confirmation is matched on the PIN alone,
  // so 1234 with the panel bit agrees with a plain 1234. PIN 0000 is turned down after the first
  // dialog; a code whose PIN part is 0 counts as unlocked, so it could not hold a lock.
  const SCase aCases[] = {
      {"PIN with the restricted panel", {1234 | PIN_RESTRICTED_CONTROL_PANEL, 1234}, nullptr,
       {SET_LOCK_CODE, SET_LOCK_FLAGS}, 1234 | CORVEL_LOCK_RESTRICTED_PANEL},
      {"front-panel recall is no box of this family", {4321 | PIN_FRONT_PANEL_RECALL, 4321}, nullptr,
       {SET_LOCK_CODE, SET_LOCK_FLAGS}, 4321},
      {"PIN 0000", {0 | PIN_RESTRICTED_CONTROL_PANEL}, "Cannot lock device with a PIN of 0000", {}, 0},
      {"confirmation differs", {1111, 1112}, "Confirmation PIN does not match", {}, 0},
      {"cancelled", {PIN_DIALOG_CANCELLED}, nullptr, {}, 0},
      {"confirmation cancelled", {1111, PIN_DIALOG_CANCELLED}, nullptr, {}, 0},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    m_pcDevice->m_sDeviceInfo.ulLockCode = 0;
    m_pcDevice->m_sDeviceInfo.ulRestrictionFlags = 0;
    // Gives the history something to lose, since a successful lock must leave neither undo nor
    // redo steps. The edit comes before the queue is cleared so that its own messages are not
    // counted as the lock's.
    vEdit(cGain(cRef(0, CORVEL_OBJ_GAIN, 0), objs().m_cGain[0].m_lGain - 100));  // an undo step
    vClearQueue();
    m_cPlatform.vClearNotes();
    m_cChecking.cPins = s.cPins;
    m_cChecking.cSetups.clear();
    // 0x10400 is bit 10 plus bit 16. As a little-endian word it becomes the 00 04 01 00 expected
    // in the SET_LOCK_FLAGS payload.
    m_cChecking.ulNewFlags = 0x10400;  // the options sheet ticked local matrix and network matrix
    m_sPanel.ulLayOuts = 0;
    vCommand(CORVEL_PARAM_LOCK);
    EXPECT_EQ(cBoxTexts(), s.pchText ? std::vector<std::string>{s.pchText} : std::vector<std::string>{});
    EXPECT_EQ(cQueueIDs(), s.cQueued);
    EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulLockCode, s.ulCodeAfter);
    ASSERT_FALSE(m_cChecking.cSetups.empty());
    const SPinDialogSetup& sFirst = m_cChecking.cSetups[0];
    EXPECT_EQ(sFirst.strPrompt, "Enter PIN to lock device");
    EXPECT_EQ(sFirst.ulLockFamily, static_cast<ULONG32>(LOCK_FAMILY_CORVEL));
    EXPECT_FALSE(sFirst.bShowFrontPanelRecall);
    EXPECT_TRUE(sFirst.bShowRestrictedControlPanel);
    // The second setup exists only if the first dialog's answer was accepted; a cancel or PIN 0000
    // ends with one.
    if (m_cChecking.cSetups.size() > 1) {
      EXPECT_EQ(m_cChecking.cSetups[1].strPrompt, "Confirm PIN to lock device");
    }
    if (!s.cQueued.empty()) {
      UCHAR auc[4];
      vXPPutULONG32(auc, s.ulCodeAfter);
      EXPECT_EQ(strPayloadOf(SET_LOCK_CODE), strToHex(std::string(reinterpret_cast<const char*>(auc), 4)));
      EXPECT_EQ(strPayloadOf(SET_LOCK_FLAGS), "00 04 01 00");
      EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulRestrictionFlags, 0x10400u);
      EXPECT_EQ(m_pcCore->ulGetUndoCount() + m_pcCore->ulGetRedoCount(), 0u);
      // The restriction options change what the panel offers, and a successful lock lays it out
      // exactly once.
      EXPECT_EQ(m_sPanel.ulLayOuts, 1u);
    } else {
      EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulRestrictionFlags, 0u);
    }
  }
}

TEST_F(CorvelLockTest, TheBoxesStartFromTheModeBitsAndALinkMemberIsNotLocked) {
  // A code holding just a mode bit has no PIN and counts as unlocked, so the command takes the
  // locking path and the box starts out ticked.
  m_pcDevice->m_sDeviceInfo.ulLockCode = CORVEL_LOCK_RESTRICTED_PANEL;  // unlocked, mode kept
  m_cChecking.cPins = {PIN_DIALOG_CANCELLED};
  vCommand(CORVEL_PARAM_LOCK);
  ASSERT_EQ(m_cChecking.cSetups.size(), 1u);
  EXPECT_TRUE(m_cChecking.cSetups[0].bRestrictedControlPanelChecked);
  // A member of a link is not locked, and nothing is asked.
  CLinkObject* pcLink = new CLinkObject(LINK_TYPE_CHANNEL);
  // A single link member that refers to this device is enough for the lock to be refused.
  pcLink->vAddMember(CParamRef(D(), 9, 0, 0));
  m_pcCore->m_cLinks.push_back(pcLink);
  // Emptied so that the check below proves the refusal comes before any PIN dialog.
  m_cChecking.cSetups.clear();
  m_cPlatform.vClearNotes();
  vClearQueue();
  vCommand(CORVEL_PARAM_LOCK);
  EXPECT_TRUE(m_cChecking.cSetups.empty());
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>{"Cannot lock devices in link groups"});
  EXPECT_TRUE(cQueueIDs().empty());
}

// Unlocking asks for the PIN and keeps the mode bits and the options; a
// wrong PIN is told and changes nothing.
TEST_F(CorvelLockTest, UnlockingKeepsTheModeBits) {
  m_pcDevice->m_sDeviceInfo.ulLockCode = 1234 | CORVEL_LOCK_RESTRICTED_PANEL | CORVEL_LOCK_FRONT_PANEL_RECALL;
  m_pcDevice->m_sDeviceInfo.ulRestrictionFlags = 0x5;
  EXPECT_TRUE(m_pcDevice->bIsLocked());
  // One PIN for each of the two presses. The wrong 1235 ends the first press without a second try,
  // and 1234 is left for the next.
  m_cChecking.cPins = {1235, 1234};
  vCommand(CORVEL_PARAM_LOCK);
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>{"Wrong PIN number"});
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_EQ(m_cChecking.cSetups.back().strPrompt, "Enter PIN to unlock device");
  vCommand(CORVEL_PARAM_LOCK);
  ASSERT_EQ(cQueueIDs(), std::vector<ULONG32>{SET_LOCK_CODE});
  // Only the PIN part is zeroed: the two mode bits remain as 0x30000, sent low byte first.
  // SET_LOCK_FLAGS is not sent, as the options stay the same.
  EXPECT_EQ(strPayloadOf(SET_LOCK_CODE), "00 00 03 00");
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulLockCode,
            static_cast<ULONG32>(CORVEL_LOCK_RESTRICTED_PANEL | CORVEL_LOCK_FRONT_PANEL_RECALL));
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulRestrictionFlags, 0x5u);
  EXPECT_FALSE(m_pcDevice->bIsLocked());
}

TEST_F(CorvelLockTest, OpeningThePanelAsksForThePINUnlessTheLockRestrictsThePanel) {
  struct SCase {
    const char* pchName;
    ULONG32 ulCode;
    std::deque<ULONG32> cPins;
    bool bAsked, bOpened;
    const char* pchText;
  };
  // A PIN is asked for when the code holds one and the restricted-panel bit is not set. A wrong
  // PIN is told and a cancel passes silently, but neither opens the panel.
  const SCase aCases[] = {
      {"unlocked", 0, {}, false, true, nullptr},
      {"restricted panel", 1234 | CORVEL_LOCK_RESTRICTED_PANEL, {}, false, true, nullptr},
      {"locked, right PIN", 1234, {1234}, true, true, nullptr},
      {"locked, wrong PIN", 1234, {4321}, true, false, "Wrong PIN number"},
      {"locked, cancelled", 1234, {PIN_DIALOG_CANCELLED}, true, false, nullptr},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    m_pcDevice->m_sDeviceInfo.ulLockCode = s.ulCode;
    m_cChecking.cPins = s.cPins;
    m_cChecking.cSetups.clear();
    m_cPlatform.vClearNotes();
    m_cPlatform.vClearMessages();
    m_pcDevice->vOpenControlPanel();
    // Opening works through posted messages, so they are run before the sent codes are counted.
    m_cPlatform.ulDrain();
    EXPECT_EQ(m_cChecking.cSetups.size(), s.bAsked ? 1u : 0u);
    if (s.bAsked) {
      EXPECT_EQ(m_cChecking.cSetups[0].strPrompt, "Enter PIN to open control panel");
      EXPECT_FALSE(m_cChecking.cSetups[0].bShowRestrictedControlPanel);
    }
    EXPECT_EQ(cBoxTexts(), s.pchText ? std::vector<std::string>{s.pchText} : std::vector<std::string>{});
    const std::vector<ULONG32> cCodes = m_cPlatform.cSentCodes();
    // (Shown once, then brought forward as already open.)
    EXPECT_EQ(std::count(cCodes.begin(), cCodes.end(), CORE_MSG_SHOW_DEVICE_CONTROL_PANEL) +
                  std::count(cCodes.begin(), cCodes.end(), CORE_MSG_PANEL_ALREADY_OPEN),
              s.bOpened ? 1 : 0);
  }
}

// --- firmware ---

// A cancelled or failed upload leaves the version the unit reported; the
// System page shows again either way. A file that cannot be read ends the
// upload at once: nothing sent, the sheet told, keepalives back on.
TEST_F(CorvelLockTest, TheFirmwareButtonAndAnUnreadableImage) {
  m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 100100;
  // This command goes first and the pages noted so far are cleared, so the two 7s expected later
  // come from the two upload commands alone.
  vCommand(7);
  m_sPanel.cPages.clear();
  m_cChecking.ulFirmwareResult = 0;
  vCommand(CORVEL_PARAM_UPGRADE_FIRMWARE);
  ASSERT_EQ(m_cChecking.cFirmwarePaths.size(), 1u);
  EXPECT_EQ(m_cChecking.cFirmwarePaths[0], m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_MORVANE).strPath);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulFirmwareVersion, 100100u);
  // A nonzero result counts as a finished upload, and the model takes its version from the same
  // firmware slot that supplied the path, without waiting for a report from the unit.
  m_cChecking.ulFirmwareResult = 1;
  vCommand(CORVEL_PARAM_UPGRADE_FIRMWARE);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulFirmwareVersion,
            m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_MORVANE).ulVersion);
  EXPECT_EQ(m_sPanel.cPages, (std::vector<ULONG32>{7, 7}));

  vClearQueue();
  std::vector<ULONG32> cProgress;
  CCorvelDevice::sHooks().fnFirmwareProgress = [&](CCorvelDevice*, ULONG32 ul) { cProgress.push_back(ul); };
  // Set beforehand so that the check for false below shows the failed start clearing it, not
  // merely leaving it alone.
  m_pcDevice->vSetFirmwareUpgradeActive(true);  // a previous upload left it set
  m_pcDevice->vStartFirmwareUpgrade(L"/nonexistent/corvel.bin");
  m_cPlatform.ulDrain();
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_FALSE(m_pcDevice->bFirmwareUpgradeActive());
  EXPECT_EQ(cProgress, std::vector<ULONG32>{FIRMWARE_PROGRESS_FAILED});
  // The path is remembered even though the file could not be read.
  EXPECT_EQ(m_pcDevice->m_strFirmwareFile, L"/nonexistent/corvel.bin");
}

// --- questions ---

TEST_F(CorvelCommandsTest, DestructiveCommandsAskFirstAndCancelLeavesThemUndone) {
  // The slot must be in use, because storing to or deleting an empty one asks nothing.
  vUseSlot(0, "Zero");
  m_pcDevice->m_ulSelectedPreset = 0;
  struct SCase {
    ULONG32 ulParameter;
    const char* pchQuestion;
  };
  const SCase aCases[] = {
      {CORVEL_PARAM_STORE_PRESET, "This will overwrite the currently stored preset. Continue?"},
      {CORVEL_PARAM_DELETE_PRESET, "This will permanently delete the currently selected preset. Continue?"},
      {CORVEL_PARAM_RESET_SETTINGS, "This will reset the current settings and mute the device. Continue?"},
      {CORVEL_PARAM_RESET_PEQ, "This will reset all PEQ to default settings. Are you sure you want to continue?"},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.ulParameter);
    m_cPlatform.vClearNotes();
    // One refusal per command, matching the single question each is expected to ask.
    m_cPlatform.m_cMessageBoxAnswers = {false};
    vCommand(s.ulParameter);
    EXPECT_EQ(cBoxTexts(), std::vector<std::string>{s.pchQuestion});
  }
  // An empty slot is stored without a question and deleted without one.
  m_pcDevice->m_ucPresetUsed[0] = 0;
  m_cPlatform.vClearNotes();
  vCommand(CORVEL_PARAM_DELETE_PRESET);
  EXPECT_TRUE(cBoxTexts().empty());
}

TEST_F(CorvelCommandsTest, PanelCommandsReachThePanelAndTheGlue) {
  // View EQ takes the channel from the sub-index and also switches to page 2. Select Channel takes
  // it from the object and leaves the page alone.
  vCommand(CORVEL_PARAM_VIEW_EQ, 1, 12);
  EXPECT_EQ(pcPanel()->m_ulActiveChannel, 12u);
  EXPECT_EQ(pcPanel()->m_ulActivePage, 2u);
  vCommand(CORVEL_PARAM_SELECT_CHANNEL, 0, 0, 1, PARAM_BOOL, 3);
  EXPECT_EQ(pcPanel()->m_ulActiveChannel, 3u);
  EXPECT_EQ(pcPanel()->m_ulActivePage, 2u);
  vCommand(CORVEL_PARAM_SHOW_GLOBAL_EQ);
  // The same press again hides the global EQ, hence true and then false.
  vCommand(CORVEL_PARAM_SHOW_GLOBAL_EQ);
  EXPECT_EQ(pcPanel()->cGlobalEQ, (std::vector<bool>{true, false}));
  vUseSlot(0, "Zero");
  m_pcDevice->m_ulSelectedPreset = 0;
  vCommand(CORVEL_PARAM_RENAME_PRESET);
  EXPECT_EQ(m_sPanel.ulRenames, 1u);

  std::vector<std::string> cCalls;
  // Each glue function is replaced by one that notes its name, so the order and choice of calls
  // can be checked without running a wizard or touching files.
  CCorvelDevice::SCommandGlue& g = CCorvelDevice::sGlue();
  // The text depends on the flag at the moment of the call: "wizard open" proves it was set before
  // the wizard ran, and the check after the command proves it was cleared again.
  g.fnRunRoutingWizard = [&](CCorvelDevice* pc) { cCalls.push_back(pc->m_bRoutingWizardOpen ? "wizard open" : "wizard"); };
  g.fnOpenPresetFile = [&](CCorvelDevice*) { cCalls.push_back("open preset"); };
  g.fnSavePresetFile = [&](CCorvelDevice*) { cCalls.push_back("save preset"); };
  g.fnSaveLockedPreset = [&](CCorvelDevice*) { cCalls.push_back("save locked preset"); };
  g.fnSaveLibrary = [&](CCorvelDevice*) { cCalls.push_back("save library"); };
  g.fnOpenLibrary = [&](CCorvelDevice*) { cCalls.push_back("open library"); };
  CScriptedControlPlatform cControls;
  vCommand(CORVEL_PARAM_ROUTING_WIZARD);
  EXPECT_FALSE(m_pcDevice->m_bRoutingWizardOpen);
  vCommand(CORVEL_PARAM_OPEN_PRESET_FILE);
  vCommand(CORVEL_PARAM_SAVE_PRESET_FILE);
  // With Shift down the same save command goes to the locked-preset function instead. Shift stays
  // down for the library commands, which pay no attention to it.
  cControls.m_bShift = true;
  vCommand(CORVEL_PARAM_SAVE_PRESET_FILE);
  vCommand(CORVEL_PARAM_SAVE_LIBRARY_FILE);
  vCommand(CORVEL_PARAM_OPEN_LIBRARY_FILE);
  EXPECT_EQ(cCalls, (std::vector<std::string>{"wizard open", "open preset", "save preset", "save locked preset",
                                              "save library", "open library"}));
}

}  // namespace
}  // namespace vantor_test
