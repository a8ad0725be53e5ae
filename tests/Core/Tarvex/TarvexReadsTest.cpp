// Reading the Tarvex parameters: the device-level answers with and without
// a panel, the preset list and the current preset's name, the channel
// answers with the meters' fallbacks, enabling by the lock options, the
// recall flags and the link flags.
#include "TarvexParamsFixture.h"

namespace vantor_test {
namespace {

// Sets fields of the Tarvex model directly and checks what the device answers when a parameter is
// read, so an expected value can be traced to the field it came from. Device-level references come
// from cDev, channel references from cRef, and strText keeps only the text of an answer. The order
// inside a test counts: the model is filled first, and several tests change it halfway and read
// again. Enabling, preset recall flags and link flags are asked of the device directly.
class TarvexReadsTest : public CTarvexParamsFixture {
 protected:
  std::string strText(const CParamRef& r) { return cGet(r).strGetValue(); }
};

TEST_F(TarvexReadsTest, DeviceLevelReadsFollowTheTable) {
  pcPanel()->m_ulActivePage = 3;
  // Output 1 is the shown one and lies in the mask 0x0007 linked below, so parameter 7 reads 1 for
  // output 2 and 0 for output 3.
  pcPanel()->m_ulActiveChannel = 1;
  vLink(0x0007);  // outputs 0-2
  header().ucRoutingMode = 5;
  // 0x05 has bits 0 and 2 set: parameter 25 reads 1 for bit 2 and 0 for bit 1.
  info().ucAESSetup = 0x05;
  info().ucDeviceOptions[2] = 2;
  m_pcDevice->m_bEQBypassed[4] = true;
  m_pcDevice->m_bShowGlobalEQ = true;
  m_pcDevice->vSetName("Stage Left");
  struct SCase {
    const char* pchName;
    CParamRef cRef;
    ULONG32 ulType;
    ULONG32 ulValue;
    const char* pchText;
  };
  // String rows leave ulValue at 0 and the other rows leave pchText empty; the loop compares only
  // the one that fits the row's type.
  const SCase aCases[] = {
      {"the view shown", cDev(3), PARAM_BOOL, 1, ""},
      {"another view", cDev(0), PARAM_BOOL, 0, ""},
      {"output 2 is in the shown output's group", cDev(7, 0, 0, 2), PARAM_BOOL, 1, ""},
      {"output 3 is not", cDev(7, 0, 0, 3), PARAM_BOOL, 0, ""},
      {"output 16 names none", cDev(7, 0, 0, 16), PARAM_BOOL, 0, ""},
      {"device name", cDev(8), PARAM_STRING, 0, "Stage Left"},
      {"firmware button", cDev(9), PARAM_BOOL, 0, ""},
      {"PEQ reset button", cDev(33), PARAM_BOOL, 0, ""},
      {"output name", cDev(19, 0, 0, 15), PARAM_STRING, 0, "Output 16"},
      {"routing mode", cDev(21), PARAM_STRING, 0, "Routing Mode : 2x3 Crossover + 2 Aux"},
      {"input set-up bit 2", cDev(25, 2), PARAM_MULTI, 1, ""},
      {"input set-up bit 1", cDev(25, 1), PARAM_MULTI, 0, ""},
      {"linked names", cDev(28, 0, 0, 1), PARAM_STRING, 0, "Output 1 \\ Output 2 \\ Output 3"},
      {"an output alone", cDev(28, 0, 0, 5), PARAM_STRING, 0, "Output 6"},
      {"show global EQ", cDev(31), PARAM_BOOL, 1, ""},
      {"bypass all EQ of output 5", cDev(32, 4), PARAM_BOOL, 1, ""},
      {"GPIO option 3", cDev(34, 2), PARAM_MULTI, 2, ""},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    const CParam c = cGet(s.cRef);
    // An answer carries the reference it was asked with, unlike the unanswered reads of the bare
    // device below.
    EXPECT_EQ(c.cGetParamRef(), s.cRef);
    EXPECT_EQ(c.ulGetParamType(), s.ulType);
    if (s.ulType == PARAM_STRING) {
      EXPECT_EQ(c.strGetValue(), s.pchText);
    } else {
      EXPECT_EQ(c.ulGetValue(), s.ulValue);
    }
  }
  // Mode 9 has no text, so the name reads empty.
  header().ucRoutingMode = 9;
  EXPECT_EQ(strText(cDev(21)), "");
  // These parameters give no value even though the panel is there.
  for (ULONG32 p : {10u, 11u, 12u, 13u, 14u, 15u, 18u, 20u, 22u, 23u, 24u, 26u, 27u, 30u, 35u}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(cGet(cDev(p)).ulGetParamType(), static_cast<ULONG32>(PARAM_NONE));
  }
  // Without a panel the views and the output buttons read empty.
  CTarvexDevice* pcBare = pcAdd(false);
  // Parameters 3 and 7 were answered above; without a panel even the reference comes back as a
  // default one.
  for (ULONG32 p = 0; p <= 7; ++p) {
    const CParam c = pcBare->cGetParameter(CParamRef(pcBare->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, p, 0, 0));
    EXPECT_EQ(c.ulGetParamType(), static_cast<ULONG32>(PARAM_NONE)) << p;
    EXPECT_EQ(c.cGetParamRef(), CParamRef()) << p;
  }
}

TEST_F(TarvexReadsTest, ThePresetListAndTheCurrentPresetName) {
  vUseSlot(3, "Evening");
  m_pcDevice->m_ulSelectedPreset = 3;
  // The second argument is the slot and the third picks the name (0) or the used flag (1). With 30
  // as the slot the answer is the selected preset instead.
  EXPECT_EQ(strText(cDev(16, 3)), "Evening");
  EXPECT_EQ(strText(cDev(16, 4)), "--");
  EXPECT_EQ(cGet(cDev(16, 3, 1)).ulGetValue(), 1u);  // the used flag
  EXPECT_EQ(cGet(cDev(16, 4, 1)).ulGetValue(), 0u);
  const CParam cSelection = cGet(cDev(16, 30, 0, 7));
  EXPECT_EQ(cSelection.ulGetParamType(), static_cast<ULONG32>(PARAM_MULTI));
  EXPECT_EQ(cSelection.ulGetValue(), 3u);
  EXPECT_EQ(cSelection.cGetParamRef(), cDev(16, 30, 0, 7));
  struct SCase {
    UCHAR ucCurrent;
    const char* pchName;
  };
  // The low seven bits count presets from one and 0x80 adds the star: 0x84 is 0x80 + 4, so slot 3
  // with the mark. Number 0 and numbers above 100 name no preset.
  const SCase aCases[] = {{0x00, ""}, {0x04, "Evening"}, {0x84, "*Evening"}, {0x80, ""}, {101, ""}};
  for (const SCase& s : aCases) {
    info().ucCurrentPreset = s.ucCurrent;
    EXPECT_EQ(strText(cDev(29)), s.pchName) << static_cast<int>(s.ucCurrent);
  }
  // A recall, then one change: the name reads with the mark.
  vCommand(TARVEX_PARAM_RECALL_PRESET);
  // The loop left 101 in the byte, which names nothing, so this name can only come from the
  // recall.
  EXPECT_EQ(strText(cDev(29)), "Evening");
  vEdit(cGain(cRef(0, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -100));
  EXPECT_EQ(strText(cDev(29)), "*Evening");
}

TEST_F(TarvexReadsTest, ChannelReadsAndTheMetersOfAnUnconnectedUnit) {
  objs().m_cLimiter[4].m_lThreshold = 2200;
  objs().m_cLimiter[5].m_lThreshold = 0;
  objs().m_cOutputMeter[4].m_lLevel = -1500;
  objs().m_cSecondMeter[4].m_lLevel = -300;
  // Parameter 1 is the top of the meter's scale, taken from the output's limiter: a threshold of
  // 2200 gives 0 and a threshold of 0 gives -2200.
  EXPECT_EQ(cGet(cRef(4, TARVEX_OBJ_OUTPUT_METER, 1)).lGetValue(), 0);
  EXPECT_EQ(cGet(cRef(5, TARVEX_OBJ_OUTPUT_METER, 1)).lGetValue(), -2200);
  // Not connected: silence and no reduction, whatever the model holds.
  EXPECT_EQ(cGet(cRef(4, TARVEX_OBJ_OUTPUT_METER, 0)).lGetValue(), -20000);
  EXPECT_EQ(cGet(cRef(4, TARVEX_OBJ_SECOND_METER, 0)).lGetValue(), 0);
  // Connecting only changes which value is answered; the levels set above were in the model all
  // along.
  CTarvexAccess::vSetConnected(m_pcDevice, true);
  EXPECT_EQ(cGet(cRef(4, TARVEX_OBJ_OUTPUT_METER, 0)).lGetValue(), -1500);
  EXPECT_EQ(cGet(cRef(4, TARVEX_OBJ_SECOND_METER, 0)).lGetValue(), -300);
  CTarvexAccess::vSetConnected(m_pcDevice, false);
  // A crosspoint is read by its second word, whatever its element word.
  objs().m_cMatrixGain[9][2].m_lGain = -1234;
  // The indexes swap: channel 2 is the output and the model's second index, the last word 9 is the
  // input and its first.
  EXPECT_EQ(cGet(CParamRef(D(), 2, TARVEX_OBJ_MATRIX_GAIN, 0, 77, 9)).lGetValue(), -1234);
  EXPECT_EQ(m_pcDevice->strGetChannelName(15), "Output 16");
  EXPECT_EQ(m_pcDevice->strGetChannelName(16), "");
}

// In restricted mode with only the output-EQ edit option, every filter,
// EQ gain and the two whole-EQ buttons are disabled and nothing else.
TEST_F(TarvexReadsTest, TheEditOptionOfTheOutputEQDisablesTheEQOnly) {
  struct SCase {
    const char* pchName;
    CParamRef cRef;
    bool bDisabled;
  };
  const SCase aCases[] = {
      {"band", cRef(1, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 7), true},
      {"high-pass", cRef(1, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, TARVEX_HPF_ELEMENT), true},
      {"low-pass", cRef(1, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, TARVEX_LPF_ELEMENT), true},
      {"EQ gain", cRef(1, TARVEX_OBJ_EQ_GAIN, GAINOBJ_PARAM_GAIN), true},
      {"bypass all EQ", cDev(32, 1), true},
      {"PEQ reset", cDev(33), true},
      {"gain", cRef(1, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), false},
      {"delay", cRef(1, TARVEX_OBJ_DELAY, DELAYOBJ_PARAM_DELAY), false},
      {"limiter", cRef(1, TARVEX_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), false},
      {"crosspoint", cCross(1, 3), false},
      {"store", cDev(11), false},
  };
  // The restriction flags are the same in all three rounds. Only the first code has the restricted
  // bit, so the other two show that the flags alone disable nothing, with or without a code.
  for (ULONG32 ulCode : {1234u | TARVEX_LOCK_RESTRICTED_PANEL, 1234u, 0u}) {
    info().ulLockCode = ulCode;
    info().ulRestrictionFlags = TARVEX_LOCK_EDIT_OUTPUT_EQ;
    for (const SCase& s : aCases) {
      SCOPED_TRACE(s.pchName);
      const bool bRestricted = ulCode & TARVEX_LOCK_RESTRICTED_PANEL;
      EXPECT_EQ(m_pcDevice->bParameterEnabled(s.cRef), !(bRestricted && s.bDisabled)) << ulCode;
      // A restricted control is disabled but stays visible.
      EXPECT_FALSE(m_pcDevice->bParameterHidden(s.cRef));
    }
  }
  // A band's own lock still disables it.
  info().ulLockCode = 0;
  // The same band was enabled in the loop's last round, also with code 0, so only this lock byte
  // can make the difference.
  objs().m_cOutputPEQ[1][7].m_ucLock = 0x80;
  EXPECT_FALSE(m_pcDevice->bParameterEnabled(cRef(1, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 7)));
}

TEST_F(TarvexReadsTest, RecallFlagsReadInvertedAndLinkFlagsByParameter) {
  vUseSlot(2, "Two", 0x0);
  vUseSlot(3, "Three", 0x1D);  // bits 0, 2, 3, 4
  struct SCase {
    ULONG32 ulSlot, ulType;
    bool bOn;
  };
  // Types 0 to 3 read on when their bit is clear, type 4 when it is set. Slot 3 holds 0x1D: bit 1
  // is clear, so type 1 is on; bit 2 is set, so type 2 is off. An unused slot reads off even for
  // the inverted types.
  const SCase aCases[] = {{2, 0, true}, {2, 3, true},  {2, 4, false}, {3, 0, false}, {3, 1, true},
                          {3, 2, false}, {3, 4, true}, {3, 5, false}, {4, 0, false}, {30, 0, false}};
  for (const SCase& s : aCases) {
    EXPECT_EQ(m_pcDevice->bGetPresetRecallFlag(s.ulSlot, s.ulType), s.bOn) << s.ulSlot << "/" << s.ulType;
    EXPECT_EQ(cGet(cDev(17, s.ulSlot, s.ulType)).ulGetValue(), s.bOn ? 1u : 0u);
  }
  struct SFlags {
    std::vector<ULONG32> cParameters;
    ULONG32 ulFlags;
  };
  // 10 is 8 + 2, so the second group has the first group's bit and one more.
  const SFlags aFlags[] = {
      {{0, 6, 7, 8, 9, 10, 14, 15, 16, 17, 28, 31, 35}, 2},
      {{11, 12, 13, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 34}, 10},
      {{32, 33}, 1},
  };
  for (const SFlags& s : aFlags)
    for (ULONG32 p : s.cParameters) EXPECT_EQ(m_pcDevice->ulGetLinkFlags(cDev(p)), s.ulFlags) << p;
  EXPECT_EQ(m_pcDevice->ulGetLinkFlags(cRef(3, TARVEX_OBJ_OUTPUT_GAIN, 0)), 1u);
}

}  // namespace
}  // namespace vantor_test
