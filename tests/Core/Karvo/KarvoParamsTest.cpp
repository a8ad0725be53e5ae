// Parameter access: channel links inside the device, lock options, the
// crossover modes' crosspoint rule, the device-level parameters, names,
// recalls and the EQ bypass switch.
#include "KarvoScripted.h"

namespace vantor_test {
namespace {

// Each test changes the scripted device through vSet or vEdit, then looks at two places: the
// values the device object now holds and the messages waiting in its queue. The queue is emptied
// between steps, so a count or an ID list covers only the edits since the last clearing. Channels
// 0 to 3 are inputs and 4 to 11 are outputs, while output-only arrays such as the limiters start
// again at 0.
class KarvoParamsTest : public CKarvoScriptedFixture {
 protected:
  // The queue is emptied last, so whatever setup put there cannot enter a test's counts.
  void SetUp() override {
    CKarvoScriptedFixture::SetUp();
    m_pcCore->m_bOnline = true;
    vClearQueue();
  }
  // Bit o stands for output o, whose mask sits at index 4 + o. Every member stores the whole mask:
  // 0x0B is binary 1011, so channels 4, 5 and 7 each get 0x0B, and channels outside the group keep
  // the mask they had.
  void vLinkOutputs(UCHAR ucMask) {
    for (ULONG32 o = 0; o < 8; ++o)
      if (ucMask & (1u << o)) m_pcDevice->m_sCurrentMemoryInfo.ucLinkMask[4 + o] = ucMask;
  }
  // The code and the restricted flag share one field, so a test lifts the restriction by writing
  // plain 1234 back. The flags are replaced, not added to, so a second call leaves only its own
  // bits in force.
  void vRestrict(ULONG32 ulFlags) {
    m_pcDevice->m_sDeviceInfo.ulLockCode = 1234 | KARVO_LOCK_RESTRICTED_PANEL;
    m_pcDevice->m_sDeviceInfo.ulRestrictionFlags = ulFlags;
  }
  // A reference to the live objects, so tests can both plant starting values and read results,
  // with no message queued by the access itself.
  CKarvoProcObjs& objs() { return m_pcDevice->m_cCurrentProcObjs; }
};

// The edit addresses channel 5, yet 4 and 7 take the same -600 in the device's own copy, while
// channel 6, whose bit is clear in the mask, does not. The queue holds one message, for channel 5
// alone.
TEST_F(KarvoParamsTest, ALinkGroupChangesEveryMemberButSendsOnlyTheAddressedMessage) {
  vLinkOutputs(0x0B);  // outputs 1, 2 and 4
  vEdit(CParam::cMakeGain(cRef(5, KARVO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -600));
  for (ULONG32 c : {4u, 5u, 7u}) EXPECT_EQ(objs().m_cGain[c].m_lGain, -600) << c;
  EXPECT_NE(objs().m_cGain[6].m_lGain, -600);
  // Held to the end of the test, so the message pointer is read while the queue cannot change
  // under it.
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  ASSERT_EQ(m_pcDevice->ulGetQueueLength(), 1u);
  EXPECT_EQ(m_pcDevice->pcGetQueuedMessage(0)->lGetChannel(), 5);
}

// Two edits in turn: the later one replaces the earlier in the queue only
// when both address the same object part (band, DEQ band, crosspoint input).
TEST_F(KarvoParamsTest, RepeatRuleKeepsEditsOfDifferentBandsAndCrosspoints) {
  // For filters and DEQs ulIndex picks the band. The crosspoint rows put the device ID there and
  // name the input in ulSubChannel, with the output as ulChannel.
  struct Edit {
    ULONG32 ulChannel, ulObject, ulParameter, ulIndex, ulSubChannel;
    LONG32 lValue;  // the negative ones are gains
  };
  // ulQueued is the count of matching frames left after both edits: 1 when the second replaced the
  // first, 2 when both must be sent.
  struct Case {
    const char* pchName;
    Edit sFirst, sSecond;
    size_t ulQueued;
  };
  const ULONG32 D = m_pcDevice->ulGetDeviceID();
  const ULONG32 F = KARVO_OBJ_FILTER, Q = KARVO_OBJ_DEQ, X = KARVO_OBJ_MATRIX;
  // The two edits of a row never carry the same value, or the check that a replaced frame differs
  // would prove nothing. The row with gain then frequency shows that the parameter is not part of
  // the rule: both touch band 2, so one frame remains. High-pass and low-pass filters share the
  // filter object with the bands and are told apart only by their index.
  const Case acCases[] = {
      {"input PEQ, same band twice", {0, F, FILTEROBJ_PARAM_GAIN, 2, 0, -100}, {0, F, FILTEROBJ_PARAM_GAIN, 2, 0, -200}, 1},
      {"input PEQ, gain then frequency of one band", {1, F, FILTEROBJ_PARAM_GAIN, 2, 0, -100},
       {1, F, FILTEROBJ_PARAM_FREQ, 2, 0, 50000}, 1},
      {"input PEQ, bands 0 and 3", {2, F, FILTEROBJ_PARAM_GAIN, 0, 0, -100}, {2, F, FILTEROBJ_PARAM_GAIN, 3, 0, -200}, 2},
      {"input PEQ band 0 and the input high-pass", {3, F, FILTEROBJ_PARAM_FREQ, 0, 0, 50000},
       {3, F, FILTEROBJ_PARAM_FREQ, KARVO_INPUT_HPF, 0, 5000}, 2},
      {"output PEQ, bands 1 and 7", {5, F, FILTEROBJ_PARAM_GAIN, 1, 0, -300}, {5, F, FILTEROBJ_PARAM_GAIN, 7, 0, -400}, 2},
      {"output high-pass and low-pass", {6, F, FILTEROBJ_PARAM_FREQ, KARVO_OUTPUT_HPF, 0, 5000},
       {6, F, FILTEROBJ_PARAM_FREQ, KARVO_OUTPUT_LPF, 0, 1000000}, 2},
      {"input DEQ, same band twice", {0, Q, DEQOBJ_PARAM_GAIN, 1, 0, -100}, {0, Q, DEQOBJ_PARAM_GAIN, 1, 0, -200}, 1},
      {"input DEQ, bands 0 and 1", {1, Q, DEQOBJ_PARAM_GAIN, 0, 0, -100}, {1, Q, DEQOBJ_PARAM_GAIN, 1, 0, -200}, 2},
      {"output DEQ, bands 0 and 1", {7, Q, DEQOBJ_PARAM_GAIN, 0, 0, -100}, {7, Q, DEQOBJ_PARAM_GAIN, 1, 0, -200}, 2},
      {"crosspoint in2 to out1 twice", {4, X, GAINOBJ_PARAM_GAIN, D, 2, -100}, {4, X, GAINOBJ_PARAM_GAIN, D, 2, -200}, 1},
      {"crosspoints in0 and in1 to out2", {5, X, GAINOBJ_PARAM_GAIN, D, 0, -100}, {5, X, GAINOBJ_PARAM_GAIN, D, 1, -200}, 2},
      {"crosspoints in1 and in3 to out3", {6, X, GAINOBJ_PARAM_GAIN, D, 1, -100}, {6, X, GAINOBJ_PARAM_GAIN, D, 3, -200}, 2},
      {"channel gain twice", {8, KARVO_OBJ_GAIN, GAINOBJ_PARAM_GAIN, 0, 0, -100},
       {8, KARVO_OBJ_GAIN, GAINOBJ_PARAM_GAIN, 0, 0, -200}, 1},
      {"delay twice", {9, KARVO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, 0, 100}, {9, KARVO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, 0, 200}, 1},
      {"limiter twice", {10, KARVO_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD, 0, 0, -100},
       {10, KARVO_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD, 0, 0, -200}, 1},
      {"compressor twice", {2, KARVO_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD, 0, 0, -100},
       {2, KARVO_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD, 0, 0, -200}, 1},
  };
  // The queued frames for one kind of object (a high-pass edit may also move a tracking limiter).
  auto cChannelFrames = [&](ULONG32 ulObject) {
    // The lock ends with each call of the lambda, so it is not held while the next edit runs.
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    std::vector<std::string> c;
    for (size_t i = 0; i < m_pcDevice->ulGetQueueLength(); ++i) {
      const CCommsMessage* pc = m_pcDevice->pcGetQueuedMessage(i);
      // Device-level messages are left out first, since their sub-index could equal an object
      // number by chance. The whole frame is kept as hex, so a difference in any byte shows in the
      // comparison.
      if (pc->lGetChannel() != COMMS_DEVICE_LEVEL_CHANNEL && pc->lGetSubIndex() == static_cast<LONG32>(ulObject))
        c.push_back(strToHex(std::string(reinterpret_cast<const char*>(pc->pchGetFrame()), pc->ulGetTotalLength())));
    }
    return c;
  };
  // The sign of the value selects the constructor: -100 becomes a gain, 50000 an unsigned value.
  // The delay rows take the unsigned path as well, so a new row with a gain of 0 or more would be
  // built as the wrong type.
  auto vEditOf = [&](const Edit& e) {
    const CParamRef c = cRef(e.ulChannel, e.ulObject, e.ulParameter, e.ulIndex, e.ulSubChannel);
    vEdit(e.lValue < 0 ? CParam::cMakeGain(c, e.lValue) : CParam(c, static_cast<ULONG32>(e.lValue), PARAM_FREQ));
  };
  // Only the queue is reset per row, and edited values stay in the device. A new row should
  // therefore address a part that no earlier row has set.
  for (const Case& k : acCases) {
    vClearQueue();
    vEditOf(k.sFirst);
    const std::vector<std::string> cFirst = cChannelFrames(k.sFirst.ulObject);
    // Stops the test here if the first edit queued nothing, because cFirst[0] is read below.
    ASSERT_EQ(cFirst.size(), 1u) << k.pchName;
    vEditOf(k.sSecond);
    const std::vector<std::string> cBoth = cChannelFrames(k.sFirst.ulObject);
    ASSERT_EQ(cBoth.size(), k.ulQueued) << k.pchName;
    // The older edit stays whole where it is kept; a replaced one leaves only the newer.
    if (k.ulQueued == 2)
      EXPECT_EQ(cBoth[0], cFirst[0]) << k.pchName;
    else
      EXPECT_NE(cBoth[0], cFirst[0]) << k.pchName;
  }
}

// Channels 4 and 5 are linked by mask 0x03, but flags are not shared like gains. FLAG0 and FLAG1
// land in bits 0 and 1, so channel 4 reads 3 and its partner stays at 0.
TEST_F(KarvoParamsTest, MuteAndPolarityStayOnTheAddressedChannel) {
  vLinkOutputs(0x03);
  vEdit(CParam(cRef(4, KARVO_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1u, PARAM_BOOL));
  vEdit(CParam(cRef(4, KARVO_OBJ_GAIN, GAINOBJ_PARAM_FLAG1), 1u, PARAM_BOOL));
  EXPECT_EQ(objs().m_cGain[4].m_ucFlags & 3, 3);
  EXPECT_EQ(objs().m_cGain[5].m_ucFlags & 3, 0);
  // An unlinked channel changes alone.
  vEdit(CParam::cMakeGain(cRef(8, KARVO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -100));
  EXPECT_EQ(objs().m_cGain[8].m_lGain, -100);
  EXPECT_EQ(objs().m_cGain[9].m_lGain, 0);
}

// Each row tries one edit twice: refused under the lock bit, then accepted once the restriction is
// lifted. The second half shows that the lock, not a bad edit, caused the refusal.
TEST_F(KarvoParamsTest, LockOptionsRefuseWhatTheyDisableOnlyWhileRestricted) {
  struct SCase {
    CParamRef cRef;
    ULONG32 ulBit;
  };
  // ulBit is a bit number, shifted when used. The VIEW bits in the table refuse an edit just as
  // the EDIT bits do, although a VIEW bit alone leaves bParameterEnabled true.
  const SCase aCases[] = {
      {cRef(0, KARVO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), KARVO_LOCK_EDIT_INPUT_GAINS},
      {cRef(0, KARVO_OBJ_GAIN, GAINOBJ_PARAM_FLAG1), KARVO_LOCK_VIEW_INPUT_PHASE},
      {cRef(4, KARVO_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), KARVO_LOCK_VIEW_OUTPUT_MUTES},
      {cRef(4, KARVO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), KARVO_LOCK_VIEW_OUTPUT_GAINS},
      {cRef(4, KARVO_OBJ_MATRIX, GAINOBJ_PARAM_GAIN, 0, 2), KARVO_LOCK_EDIT_MATRIX},
      {cRef(1, KARVO_OBJ_DELAY, 0), KARVO_LOCK_VIEW_INPUT_DELAY},
      {cRef(6, KARVO_OBJ_FILTER, FILTEROBJ_PARAM_GAIN, 3), KARVO_LOCK_EDIT_OUTPUT_EQ},
      {cRef(6, KARVO_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), KARVO_LOCK_EDIT_OUTPUT_LIMITERS},
      {cRef(2, KARVO_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD), KARVO_LOCK_VIEW_INPUT_COMP},
      {cRef(9, KARVO_OBJ_DEQ, DEQOBJ_PARAM_GAIN, 1), KARVO_LOCK_EDIT_OUTPUT_DEQ},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.ulBit);
    vRestrict(1u << s.ulBit);
    const CParam cBefore = cGet(s.cRef);
    CParam cNew = cBefore;
    // Both the signed and the unsigned value are altered, so the same lines produce a real change
    // for a gain and for a flag; the xor turns a flag of 0 into 1.
    cNew.vSetLValue(cBefore.lGetValue() - 100);
    cNew.vSetValue(cBefore.ulGetValue() ^ 1);
    vSet(cNew);
    EXPECT_EQ(cGet(s.cRef), cBefore);
    EXPECT_TRUE(cQueueIDs().empty());
    // A lock without the restricted mode restricts nothing.
    m_pcDevice->m_sDeviceInfo.ulLockCode = 1234;
    vSet(cNew);
    EXPECT_NE(cGet(s.cRef), cBefore);
    EXPECT_EQ(cQueueIDs().size(), 1u);
    // Without this the accepted edit would still be queued when the next row expects an empty
    // queue.
    vClearQueue();
  }
  // Values the unit reports are not user edits: no lock applies.
  vRestrict(1u << KARVO_LOCK_EDIT_OUTPUT_GAINS);
  // The final false marks the value as a report from the unit, so it gets through although editing
  // output gains is locked.
  vSet(CParam::cMakeGain(cRef(4, KARVO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -900), nullptr, false);
  EXPECT_EQ(objs().m_cGain[4].m_lGain, -900);
}

// The input EQ bit disables the filters of channel 0 but not of channel 4, and the output EQ bit
// does the reverse. Each vRestrict call drops the previous bit, which is why channel 0 is enabled
// again in the second part.
TEST_F(KarvoParamsTest, EnabledFollowsTheEditBitsAndTheStripButtonsFollowOutputEQ) {
  vRestrict(1u << KARVO_LOCK_EDIT_INPUT_EQ);
  EXPECT_FALSE(m_pcDevice->bParameterEnabled(cRef(0, KARVO_OBJ_FILTER, FILTEROBJ_PARAM_GAIN, 0)));
  EXPECT_TRUE(m_pcDevice->bParameterEnabled(cRef(4, KARVO_OBJ_FILTER, FILTEROBJ_PARAM_GAIN, 0)));
  // The input strip's bypass and "Force Flat" follow bit 14, not bit 2.
  EXPECT_TRUE(m_pcDevice->bParameterEnabled(cDev(KARVO_PARAM_EQ_BYPASS, 0)));
  vRestrict(1u << KARVO_LOCK_EDIT_OUTPUT_EQ);
  EXPECT_FALSE(m_pcDevice->bParameterEnabled(cDev(KARVO_PARAM_EQ_BYPASS, 0)));
  EXPECT_FALSE(m_pcDevice->bParameterEnabled(cDev(KARVO_PARAM_FORCE_FLAT, 1)));
  EXPECT_TRUE(m_pcDevice->bParameterEnabled(cRef(0, KARVO_OBJ_FILTER, FILTEROBJ_PARAM_GAIN, 0)));
  // View bits do not disable.
  vRestrict(1u << KARVO_LOCK_VIEW_OUTPUT_GAINS);
  EXPECT_TRUE(m_pcDevice->bParameterEnabled(cRef(4, KARVO_OBJ_GAIN, GAINOBJ_PARAM_GAIN)));
  // An object number the device does not know counts as disabled even though no lock bit covers
  // it.
  EXPECT_FALSE(m_pcDevice->bParameterEnabled(cRef(4, 42, 0)));
  EXPECT_FALSE(m_pcDevice->bParameterHidden(cDev(KARVO_PARAM_LOCK)));
}

// Modes 0 and 1 survive a crosspoint edit; modes 2 to 7 fall back to 1, because a hand-set
// crosspoint no longer matches the fixed pattern of the mode.
TEST_F(KarvoParamsTest, ACrosspointEditInACrossoverModeDropsToFreeRouting) {
  const CParamRef cCross = cRef(5, KARVO_OBJ_MATRIX, GAINOBJ_PARAM_GAIN, 0, 1);
  for (ULONG32 ulMode = 0; ulMode < 8; ++ulMode) {
    SCOPED_TRACE(ulMode);
    m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = static_cast<UCHAR>(ulMode);
    // The gain runs from -100 to -107, a new value on each pass, so a result left by the previous
    // pass cannot satisfy the check.
    vSet(CParam::cMakeGain(cCross, -100 - static_cast<LONG32>(ulMode)));
    EXPECT_EQ(objs().m_cMatrixGain[1][1].m_lGain, -100 - static_cast<LONG32>(ulMode));
    const std::vector<ULONG32> cIDs = cQueueIDs();
    // A mode change adds two messages: 122 and 127 go ahead of the rest, making three in all. In
    // modes 0 and 1 the edit queues a single message.
    if (ulMode >= 2) {
      EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, 1);
      ASSERT_EQ(cIDs.size(), 3u);
      EXPECT_EQ(cIDs[0], 122u);
      EXPECT_EQ(cIDs[1], 127u);
      EXPECT_EQ(strQueuedPayload(0).back(), '\x01');  // the names carry the new mode
    } else {
      EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, ulMode);
      EXPECT_EQ(cIDs.size(), 1u);
    }
    vClearQueue();
  }
  // The routing wizard sets a mode's crosspoints without leaving it.
  m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = 4;
  // Mode 4 fell to 1 in the loop above under the same kind of edit; this flag is the only thing
  // that keeps it now.
  m_pcDevice->m_bRoutingWizardOpen = true;
  vSet(CParam::cMakeGain(cCross, -700));
  EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, 4);
}

// The recall takes its slot from the list selection, so that has to be set first. Flags of 0 copy
// everything and mute the outputs, and the device object applies the copy itself: only message 115
// is queued, with slot 2 as a little-endian 32-bit number.
TEST_F(KarvoParamsTest, RecallCopiesByItsFlagsAndMutesWithoutMarkingTheSlotModified) {
  m_pcDevice->m_ucPresetUsed[2] = 1;
  CKarvoProcObjs& cSlot = m_pcDevice->m_cPresetProcObjs[2];
  cSlot.m_cGain[0].m_lGain = -111;
  cSlot.m_cMatrixGain[3][7].m_lGain = -222;
  cSlot.m_cGain[6].m_lGain = -333;
  KarvoDeviceMemoryInfo& sSlot = m_pcDevice->m_sPresetMemoryInfo[2];
  vKarvoPutName(sSlot.ucChannelNames[0], 12, "Slot In");
  vKarvoPutName(sSlot.ucChannelNames[6], 12, "Slot Out");
  sSlot.ucRoutingMode = 5;
  sSlot.ulRecallFlags = 0;
  // Set beforehand so that the check at the end of the recall can see it cleared; the recalled
  // values make the old bypass record obsolete.
  m_pcDevice->m_bEQBypassed[3] = true;
  vSet(CParam(cDev(KARVO_PARAM_PRESET_LIST, KARVO_PRESET_LIST_SELECTION), 2u, PARAM_MULTI));
  vSet(CParam(cDev(KARVO_PARAM_RECALL), 1u, PARAM_BOOL));
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{115}));
  EXPECT_EQ(strToHex(strQueuedPayload(0)), strToHex(strHex("02 00 00 00")));
  EXPECT_EQ(objs().m_cGain[0].m_lGain, -111);
  EXPECT_EQ(objs().m_cMatrixGain[3][7].m_lGain, -222);
  EXPECT_EQ(objs().m_cGain[6].m_lGain, -333);
  EXPECT_EQ(m_pcDevice->strGetChannelName(0), "Slot In");
  EXPECT_EQ(m_pcDevice->strGetChannelName(6), "Slot Out");
  EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, 5);
  for (ULONG32 c = 4; c < 12; ++c) EXPECT_EQ(objs().m_cGain[c].m_ucFlags & 1, 1) << c;
  // The current preset is stored one above the slot index, so slot 2 gives 3.
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 3);  // no modified mark
  EXPECT_FALSE(m_pcDevice->m_bEQBypassed[3]);

  // Bit 0 set keeps the mutes; bit 1 set keeps the inputs and their names.
  for (ULONG32 c = 4; c < 12; ++c) objs().m_cGain[c].m_ucFlags = 0;
  objs().m_cGain[0].m_lGain = 0;
  vKarvoPutName(m_pcDevice->m_sCurrentMemoryInfo.ucChannelNames[0], 12, "Mine");
  sSlot.ulRecallFlags = 0x3;
  vSet(CParam(cDev(KARVO_PARAM_RECALL), 1u, PARAM_BOOL));
  EXPECT_EQ(objs().m_cGain[4].m_ucFlags & 1, 0);
  EXPECT_EQ(objs().m_cGain[0].m_lGain, 0);
  EXPECT_EQ(m_pcDevice->strGetChannelName(0), "Mine");

  // An unused slot: nothing sent, nothing changed.
  vClearQueue();
  vSet(CParam(cDev(KARVO_PARAM_PRESET_LIST, KARVO_PRESET_LIST_SELECTION), 4u, PARAM_MULTI));
  vSet(CParam(cDev(KARVO_PARAM_RECALL), 1u, PARAM_BOOL));
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 3);
}

// Each name keeps one character less than its field: 11 of 12 for a channel, 63 of 64 for a
// preset. The device name is tried at the limit of 49 and one above it, and both give the same
// text.
TEST_F(KarvoParamsTest, NamesAreCut) {
  const std::string str50(50, 'n');
  vSet(CParam(cDev(KARVO_PARAM_DEVICE_NAME), str50.substr(0, 49)));
  EXPECT_EQ(m_pcDevice->strGetName(), str50.substr(0, 49));
  vSet(CParam(cDev(KARVO_PARAM_DEVICE_NAME), str50));
  EXPECT_EQ(m_pcDevice->strGetName(), str50.substr(0, 49));
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{113}));  // the second name replaced the first
  vClearQueue();
  // A name with format directives is text, never a format.
  vSet(CParam(cDev(KARVO_PARAM_CHANNEL_NAME, 0, 0, 3), std::string("%s%n%x123456")));
  EXPECT_EQ(m_pcDevice->strGetChannelName(3), "%s%n%x12345");
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{122, 127}));
  EXPECT_EQ(strQueuedPayload(0).size(), 149u);
  // The default masks link each channel only to itself. Bits count from 0 within the inputs and
  // again within the outputs, hence 01 to 08 and then 01 to 80.
  EXPECT_EQ(strToHex(strQueuedPayload(1)), strToHex(strHex("01 02 04 08 01 02 04 08 10 20 40 80")));
  m_pcDevice->m_ucPresetUsed[7] = 1;
  vSet(CParam(cDev(KARVO_PARAM_PRESET_NAME, 7), std::string(64, 'p')));
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_PRESET_LIST, 7)).strGetValue(), std::string(63, 'p'));
}

// The slot comes from the parameter's index, not from the selection, so slot 9 keeps its name
// while 3 is renamed.
TEST_F(KarvoParamsTest, RenameSendsTheSlotTheEditBeganOn) {
  m_pcDevice->m_ucPresetUsed[3] = 1;
  m_pcDevice->m_ucPresetUsed[9] = 1;
  // The editor was opened on slot 3; the selection has moved to 9 since.
  vSet(CParam(cDev(KARVO_PARAM_PRESET_LIST, KARVO_PRESET_LIST_SELECTION), 9u, PARAM_MULTI));
  vSet(CParam(cDev(KARVO_PARAM_PRESET_NAME, 3), std::string("Stage")));
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{117}));
  const std::string str = strQueuedPayload(0);
  // Four bytes of slot, four of name length (hex 40 is 64) and the 64-byte name field make 72.
  ASSERT_EQ(str.size(), 72u);
  EXPECT_EQ(strToHex(str.substr(0, 13)), strToHex(strHex("03 00 00 00 40 00 00 00 53 74 61 67 65")));
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_PRESET_LIST, 9)).strGetValue(), "Preset 10");
  // A slot above 29 is ignored.
  vClearQueue();
  vSet(CParam(cDev(KARVO_PARAM_PRESET_NAME, 30), std::string("x")));
  EXPECT_TRUE(cQueueIDs().empty());
}

// Flags 0 and 1 are stored inverted: switching flag 0 off sets bit 0, and flag 1 reads true while
// bit 1 is clear. Flag 4 is stored as it is, so the slot ends at 0x01 + 0x10 = 0x11. An unused
// slot reads false even for an inverted flag.
TEST_F(KarvoParamsTest, RecallFlagsQueueAllThirtySlotsAndNoneReplacesAnother) {
  m_pcDevice->m_ucPresetUsed[1] = 1;
  vSet(CParam(cDev(KARVO_PARAM_RECALL_FLAG, 1, 0), 0u, PARAM_BOOL));
  vSet(CParam(cDev(KARVO_PARAM_RECALL_FLAG, 1, 4), 1u, PARAM_BOOL));
  EXPECT_EQ(m_pcDevice->m_sPresetMemoryInfo[1].ulRecallFlags, 0x11u);
  EXPECT_FALSE(cGet(cDev(KARVO_PARAM_RECALL_FLAG, 1, 0)).ulGetValue());
  EXPECT_TRUE(cGet(cDev(KARVO_PARAM_RECALL_FLAG, 1, 1)).ulGetValue());
  EXPECT_TRUE(cGet(cDev(KARVO_PARAM_RECALL_FLAG, 1, 4)).ulGetValue());
  EXPECT_FALSE(cGet(cDev(KARVO_PARAM_RECALL_FLAG, 2, 1)).ulGetValue());  // unused slot
  // Each flag edit queues one message per slot, so two edits give 2 x 30 = 60.
  EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>(60, 134));
  // Entry 31 is slot 1 of the second batch (30 + 1), so it carries both changes.
  EXPECT_EQ(strToHex(strQueuedPayload(31)), strToHex(strHex("01 00 00 00 11 00 00 00")));
}

// These readings are built from the device's current state, so each step plants a state and reads
// the text or value back. Steps build on each other: the preset marked used for its name is the
// one the list shows later.
TEST_F(KarvoParamsTest, DeviceLevelReadings) {
  KarvoDeviceMemoryInfo& s = m_pcDevice->m_sCurrentMemoryInfo;
  const char* const apchModes[] = {"Mix Matrix",    "Free Routing",           "1x8 Crossover", "2x4 Crossover",
                                   "4x2 Crossover", "2x3 Crossover + 2 Aux", "2x3 Crossover", "2x2 Crossover + 2 Aux"};
  for (ULONG32 ulMode = 0; ulMode < 8; ++ulMode) {
    s.ucRoutingMode = static_cast<UCHAR>(ulMode);
    EXPECT_EQ(cGet(cDev(KARVO_PARAM_ROUTING_TEXT)).strGetValue(), std::string("Routing Mode : ") + apchModes[ulMode]);
  }
  // A damaged mode byte names no mode and reads nothing past the table.
  s.ucRoutingMode = 200;
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_ROUTING_TEXT)).strGetValue(), "Routing Mode : ");
  // The link text of a group, in channel order.
  s.ucLinkMask[0] = s.ucLinkMask[2] = 0x05;
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_LINK_TEXT, 0, 0, 2)).strGetValue(), "Input A \\ Input C");
  // The current preset's name, marked once modified.
  m_pcDevice->m_ucPresetUsed[0] = 1;
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 1;
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_CURRENT_PRESET_TEXT)).strGetValue(), "Preset 1");
  vEdit(CParam::cMakeGain(cRef(1, KARVO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -50));
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_CURRENT_PRESET_TEXT)).strGetValue(), "*Preset 1");
  // The preset list: names, "--" for unused, used flags, the selection.
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_PRESET_LIST, 0)).strGetValue(), "Preset 1");
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_PRESET_LIST, 1)).strGetValue(), "--");
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_PRESET_LIST, 0, 1)).ulGetValue(), 1u);
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_PRESET_LIST, KARVO_PRESET_LIST_SELECTION)).ulGetParamType(), PARAM_MULTI);
  // Without a panel the page parameters do nothing and read empty.
  vSet(CParam(cDev(KARVO_PARAM_PAGE_EQ), 1u, PARAM_BOOL));
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_PAGE_EQ)), CParam());
  EXPECT_EQ(cGet(cDev(35)), CParam());
  // Input sources.
  vSet(CParam(cDev(KARVO_PARAM_INPUT_SOURCE, 2), 1u, PARAM_MULTI));
  // Input 2 owns bit 2 of the setup byte, so source 1 there gives 0x04.
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucAESSetup, 0x04);
  EXPECT_EQ(cQueueIDs().back(), 130u);
  // Link flags.
  const std::pair<ULONG32, ULONG32> aLinks[] = {{0, 2},  {11, 2},  {12, 10}, {15, 10}, {16, 2}, {18, 2},
                                                {19, 10}, {28, 10}, {29, 2}, {31, 10}, {32, 2}, {33, 1},
                                                {34, 1},  {40, 2}};
  // Parameters are given by number, so renumbering them would fail here as well.
  for (auto [ulParam, ulFlags] : aLinks) EXPECT_EQ(m_pcDevice->ulGetLinkFlags(cDev(ulParam)), ulFlags) << ulParam;
  EXPECT_EQ(m_pcDevice->ulGetLinkFlags(cRef(4, 0, 0)), 1u);
}

// The panel belongs to a second device, so every reference and call has to pass pc, or it would
// reach the fixture's own device instead.
TEST_F(KarvoParamsTest, PanelPagesAndChannelSelection) {
  CKarvoDevice* pc = pcAddWithPanel();
  m_cPlatform.vClearMessages();
  vSet(CParam(cDev(KARVO_PARAM_PAGE_EQ, 1, 6, 0, pc), 1u, PARAM_BOOL), pc);
  // Opening the EQ page also moves the active channel to the one named in the reference.
  EXPECT_EQ(pc->m_ulActiveChannel, 6u);
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_PAGE_EQ, 0, 0, 0, pc), pc).ulGetValue(), 1u);
  EXPECT_EQ(m_cPlatform.cSentCodes(), (std::vector<ULONG32>{CORE_MSG_REDRAW_PANEL_ALL}));
  vSet(CParam(cDev(KARVO_PARAM_VIEW_LIMITERS, 0, 0, 0, pc), 1u, PARAM_BOOL), pc);
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_VIEW_LIMITERS, 0, 0, 0, pc), pc).ulGetValue(), 1u);
  EXPECT_EQ(cGet(cDev(KARVO_PARAM_VIEW_ROUTING, 0, 0, 0, pc), pc).ulGetValue(), 0u);
  EXPECT_EQ(m_cPages, (std::vector<ULONG32>{1, 0}));
  // Channel select: the active channel's bit in the other channel's mask.
  pc->m_sCurrentMemoryInfo.ucLinkMask[4] = pc->m_sCurrentMemoryInfo.ucLinkMask[6] = 0x05;
  vSet(CParam(cDev(KARVO_PARAM_CHANNEL_SELECT, 0, 0, 4, pc), 1u, PARAM_BOOL), pc);
  EXPECT_EQ(pc->m_ulActiveChannel, 4u);
  // Channel 4 is output bit 0, and the mask 0x05 of channel 6 contains that bit, so 6 shows as
  // selected along with it. Channel 5 is outside the group. Input 0 also has bit 0 in its default
  // mask but must read false: input and output bits are never compared with each other.
  EXPECT_TRUE(cGet(cDev(KARVO_PARAM_CHANNEL_SELECT, 0, 0, 6, pc), pc).ulGetValue());
  EXPECT_FALSE(cGet(cDev(KARVO_PARAM_CHANNEL_SELECT, 0, 0, 5, pc), pc).ulGetValue());
  EXPECT_FALSE(cGet(cDev(KARVO_PARAM_CHANNEL_SELECT, 0, 0, 0, pc), pc).ulGetValue());
  // Rename starts only on a used slot.
  vSet(CParam(cDev(KARVO_PARAM_RENAME, 0, 0, 0, pc), 1u, PARAM_BOOL), pc);
  EXPECT_EQ(m_ulRenames, 0u);
  pc->m_ucPresetUsed[0] = 1;
  vSet(CParam(cDev(KARVO_PARAM_RENAME, 0, 0, 0, pc), 1u, PARAM_BOOL), pc);
  EXPECT_EQ(m_ulRenames, 1u);
}

// Band 2 is bypassed before the switch is used, so the record is binary 111011, or 0x3B, and only
// the five bands that change are sent. Lifting goes by that record, which leaves band 2 bypassed.
TEST_F(KarvoParamsTest, EQBypassRecordsOnlyBandsItBypassesAndLiftsOnlyThose) {
  objs().m_cInputPEQ[1][2].m_ucBypass = 1;
  vSet(CParam(cDev(KARVO_PARAM_EQ_BYPASS, 1), 1u, PARAM_BOOL));
  EXPECT_TRUE(m_pcDevice->m_bEQBypassed[1]);
  EXPECT_EQ(m_pcDevice->m_ulEQBypassMask[1], 0x3Bu);
  for (ULONG32 b = 0; b < 6; ++b) EXPECT_EQ(objs().m_cInputPEQ[1][b].m_ucBypass, 1) << b;
  EXPECT_EQ(cQueueIDs().size(), 5u);
  vSet(CParam(cDev(KARVO_PARAM_EQ_BYPASS, 1), 0u, PARAM_BOOL));
  for (ULONG32 b = 0; b < 6; ++b) EXPECT_EQ(objs().m_cInputPEQ[1][b].m_ucBypass, b == 2 ? 1 : 0) << b;
  // All bands already bypassed: nothing recorded, lifting leaves them.
  for (CFilterObj& f : objs().m_cInputPEQ[0]) f.m_ucBypass = 1;
  vSet(CParam(cDev(KARVO_PARAM_EQ_BYPASS, 0), 1u, PARAM_BOOL));
  EXPECT_EQ(m_pcDevice->m_ulEQBypassMask[0], 0u);
  vSet(CParam(cDev(KARVO_PARAM_EQ_BYPASS, 0), 0u, PARAM_BOOL));
  for (CFilterObj& f : objs().m_cInputPEQ[0]) EXPECT_EQ(f.m_ucBypass, 1);
}

// With no unit connected, level and compressor meters rest at -20000 while limiter and DEQ meters
// rest at 0.
TEST_F(KarvoParamsTest, MetersOfAnUnconnectedUnitAndTheLimiterHeadroom) {
  EXPECT_EQ(cGet(cRef(2, KARVO_OBJ_LEVEL_METER, 0)).lGetValue(), -20000);
  EXPECT_EQ(cGet(cRef(2, KARVO_OBJ_COMPRESSOR_METER, 0)).lGetValue(), -20000);
  EXPECT_EQ(cGet(cRef(5, KARVO_OBJ_LIMITER_METER, 0)).lGetValue(), 0);
  EXPECT_EQ(cGet(cRef(5, KARVO_OBJ_DEQ_METER, 0, 1)).lGetValue(), 0);
  objs().m_cLimiter[1].m_lThreshold = 1200;
  // Parameter 1 of the level meter is the threshold minus the ceiling, here -1000, and limiter 1
  // belongs to channel 5. An input channel reads 0 instead.
  EXPECT_EQ(cGet(cRef(5, KARVO_OBJ_LEVEL_METER, 1)).lGetValue(), 1200 - 2200);
  EXPECT_EQ(cGet(cRef(1, KARVO_OBJ_LEVEL_METER, 1)).lGetValue(), 0);
  EXPECT_EQ(m_pcDevice->lGetLimiterThresholdCeiling(), 2200);
  // The ceilings depend on the kind of device added, so none of these numbers can be taken as a
  // common constant.
  EXPECT_EQ(pcAdd(216)->lGetCompressorThresholdCeiling(), 1000);
  EXPECT_EQ(pcAdd(206)->lGetLimiterThresholdCeiling(), 1400);
}

// Switching the automatic mode on sets the attack at once from the current 8000. A bypassed
// high-pass counts as frequency 0, so moving it to 9000 changes nothing until the bypass is
// lifted, when the stored 9000 takes effect.
TEST_F(KarvoParamsTest, ATrackingLimiterFollowsItsHighPass) {
  objs().m_cOutputHPF[0].m_ulFrequency = 8000;
  objs().m_cLimiter[0].m_ulAuto = 0;
  vEdit(CParam(cRef(4, KARVO_OBJ_LIMITER, LIMITEROBJ_PARAM_AUTO), 1u, PARAM_BOOL));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulLimiterAttackForFreq(8000));
  vEdit(CParam(cRef(4, KARVO_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, KARVO_OUTPUT_HPF), 1u, PARAM_BOOL));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulLimiterAttackForFreq(0));
  vEdit(CParam(cRef(4, KARVO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, KARVO_OUTPUT_HPF), 9000u, PARAM_FREQ));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulLimiterAttackForFreq(0));
  vEdit(CParam(cRef(4, KARVO_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, KARVO_OUTPUT_HPF), 0u, PARAM_BOOL));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulLimiterAttackForFreq(9000));
}

}  // namespace
}  // namespace vantor_test
