// Reading the Corvel parameters: the device-level table, the meters of a
// unit that is not connected, the controls the lock options disable, and
// the flags the link groups take.
#include "CorvelParamsFixture.h"

namespace vantor_test {
namespace {

// Checks what a Corvel device answers when its parameters are read, mostly from tables of
// references with the expected type and value. The tests write the device's model directly, then
// ask by reference, so no unit has to report anything. What comes back can also depend on the
// panel, on the connection and on the lock options, and these are varied one at a time. The cases
// of a table share one device, so each pass sets the state it depends on or puts it back before
// the next.
class CorvelReadsTest : public CCorvelParamsFixture {};

// Everything the readings draw on is set once, before the table; only the current-preset byte and
// the routing mode differ from case to case. Out-of-range slots, channels and modes are included
// because they must give an empty or zero answer and not read past an array.
TEST_F(CorvelReadsTest, DeviceLevelReadings) {
  CorvelDeviceMemoryInfo& h = header();
  vUseSlot(2, "Show B");
  // Switches 1 and 2 of this slot read 0 because their NO_ flags are set, and switch 3 reads 1
  // because no such flag is given. Switch 4 is not inverted: its bit set reads as 1.
  vUseSlot(4, "Slot Five", CORVEL_RECALL_FLAG_NO_INPUTS | CORVEL_RECALL_FLAG_NO_MATRIX | CORVEL_RECALL_FLAG_4);
  m_pcDevice->m_ulSelectedPreset = 4;
  // 0x05 has bits 0 and 2 set, so objects 0 and 2 read 1 and object 1 reads 0. Object 40 needs a
  // range check first, since shifting a 32-bit value that far is undefined in C++.
  m_pcDevice->m_sDeviceInfo.ucInputSetup = 0x05;
  m_pcDevice->m_sDeviceInfo.ucDeviceOptions[2] = 2;
  h.ucLinkMask[0] = h.ucLinkMask[1] = h.ucLinkMask[3] = 0x0B;  // inputs A, B and D
  h.ucLinkMask[12] = 0x11;                                     // output 5 names output 1
  m_pcDevice->m_bBypassAllEQ[15] = true;
  m_pcDevice->m_bShowGlobalEQ = true;
  m_pcDevice->vSetName("Stage Left");
  struct SCase {
    const char* pchName;
    UCHAR ucCurrentPreset;
    UCHAR ucMode;
    CParamRef cRef;
    ULONG32 ulType;
    ULONG32 ulValue;
    const char* pchText;
  };
  const ULONG32 B = PARAM_BOOL, T = PARAM_STRING, M = PARAM_MULTI, N = PARAM_NONE;
  // The low seven bits of the current-preset byte count from 1 and 0x80 adds the star: 0x83 is
  // preset 3, slot 2, shown as "*Show B". 0x80 alone has no preset to name, so there is no star
  // either, and 0x7F is 127, past the last slot. In parameter 18 object 30 answers the selection,
  // not a slot.
  const SCase aCases[] = {
      {"current preset 3, modified", 0x83, 0, cDev(31), T, 0, "*Show B"},
      {"current preset 3", 0x03, 0, cDev(31), T, 0, "Show B"},
      {"no current preset", 0x00, 0, cDev(31), T, 0, ""},
      {"modified without a preset", 0x80, 0, cDev(31), T, 0, ""},
      {"current preset beyond the slots", 0x7F, 0, cDev(31), T, 0, ""},
      {"slot 6 not used", 0, 0, cDev(18, 5), T, 0, "--"},
      {"slot 6 used?", 0, 0, cDev(18, 5, 1), B, 0, ""},
      {"slot 5 used?", 0, 0, cDev(18, 4, 1), B, 1, ""},
      {"slot 5 name", 0, 0, cDev(18, 4), T, 0, "Slot Five"},
      {"selection", 0, 0, cDev(18, 30), M, 4, ""},
      {"list row 31", 0, 0, cDev(18, 31), N, 0, ""},
      {"switch 0 mute on recall", 0, 0, cDev(19, 4, 0), B, 1, ""},
      {"switch 1 recall inputs", 0, 0, cDev(19, 4, 1), B, 0, ""},
      {"switch 2 recall matrix", 0, 0, cDev(19, 4, 2), B, 0, ""},
      {"switch 3 recall outputs", 0, 0, cDev(19, 4, 3), B, 1, ""},
      {"switch 4 reads its bit set", 0, 0, cDev(19, 4, 4), B, 1, ""},
      {"switch 4 of a slot without it", 0, 0, cDev(19, 2, 4), B, 0, ""},
      {"switch 5", 0, 0, cDev(19, 4, 5), B, 0, ""},
      {"switch of a slot not used", 0, 0, cDev(19, 5, 0), B, 0, ""},
      {"switch of slot 31", 0, 0, cDev(19, 30, 0), B, 0, ""},
      {"channel name of input D", 0, 0, cDev(21, 0, 0, 3), T, 0, "Input D"},
      {"channel name of output 8", 0, 0, cDev(21, 0, 0, 15), T, 0, "Output 8"},
      {"channel name of channel 16", 0, 0, cDev(21, 0, 0, 16), T, 0, ""},
      {"mode 0", 0, 0, cDev(23), T, 0, "Routing Mode : Mix Matrix"},
      {"mode 1", 0, 1, cDev(23), T, 0, "Routing Mode : Free Routing"},
      {"mode 2", 0, 2, cDev(23), T, 0, "Routing Mode : 1x8 Crossover"},
      {"mode 3", 0, 3, cDev(23), T, 0, "Routing Mode : 2x4 Crossover"},
      {"mode 4", 0, 4, cDev(23), T, 0, "Routing Mode : 4x2 Crossover"},
      {"mode 5", 0, 5, cDev(23), T, 0, "Routing Mode : 2x3 Crossover + 2 Aux"},
      {"mode 6", 0, 6, cDev(23), T, 0, "Routing Mode : 2x3 Crossover"},
      {"mode 7", 0, 7, cDev(23), T, 0, "Routing Mode : 2x2 Crossover + 2 Aux"},
      {"mode 8", 0, 8, cDev(23), T, 0, ""},
      {"input set-up bit 0", 0, 0, cDev(27, 0), M, 1, ""},
      {"input set-up bit 1", 0, 0, cDev(27, 1), M, 0, ""},
      {"input set-up bit 2", 0, 0, cDev(27, 2), M, 1, ""},
      {"input set-up bit 40", 0, 0, cDev(27, 40), M, 0, ""},
      {"names linked with input A", 0, 0, cDev(30, 0, 0, 0), T, 0, "Input A \\ Input B \\ Input D"},
      {"names linked with output 5", 0, 0, cDev(30, 0, 0, 12), T, 0, "Output 1 \\ Output 5"},
      {"names linked with output 2", 0, 0, cDev(30, 0, 0, 9), T, 0, "Output 2"},
      {"names linked with channel 16", 0, 0, cDev(30, 0, 0, 16), T, 0, ""},
      {"device name", 0, 0, cDev(10), T, 0, "Stage Left"},
      {"firmware button", 0, 0, cDev(11), B, 0, ""},
      {"global EQ", 0, 0, cDev(33), B, 1, ""},
      {"bypass all of output 8", 0, 0, cDev(34, 15), B, 1, ""},
      {"bypass all of output 7", 0, 0, cDev(34, 14), B, 0, ""},
      {"bypass all of channel 16", 0, 0, cDev(34, 16), B, 0, ""},
      {"PEQ reset button", 0, 0, cDev(35), B, 0, ""},
      {"option byte 2", 0, 0, cDev(36, 2), M, 2, ""},
      {"option byte 4", 0, 0, cDev(36, 4), M, 0, ""},
      {"store button", 0, 0, cDev(13), N, 0, ""},
      {"parameter 20", 0, 0, cDev(20), N, 0, ""},
      {"parameter 37", 0, 0, cDev(37), N, 0, ""},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    // Both fields are written on every pass, so no case inherits them from the one before.
    m_pcDevice->m_sDeviceInfo.ucCurrentPreset = s.ucCurrentPreset;
    h.ucRoutingMode = s.ucMode;
    const CParam c = cGet(s.cRef);
    EXPECT_EQ(c.ulGetParamType(), s.ulType);
    // Text cases are compared by string and leave ulValue out. The others compare the number,
    // which must be 0 for a reading of type none too.
    if (s.ulType == T) {
      EXPECT_EQ(c.strGetValue(), s.pchText);
    } else {
      EXPECT_EQ(c.ulGetValue(), s.ulValue);
    }
    // A reading that exists has to carry the reference it was asked with; one of type none is not
    // held to that.
    if (s.ulType != N) {
      EXPECT_EQ(c.cGetParamRef(), s.cRef);
    }
  }
  // The name function is also called directly, as it must do its own range check: 16 is one past
  // the last channel, and 8 is the first output.
  EXPECT_EQ(m_pcDevice->strGetChannelName(16), "");
  EXPECT_EQ(m_pcDevice->strGetChannelName(8), "Output 1");
}

// A channel reads as selected when it is the active one or when its own mask names the active one.
// The mask looked at is that of the channel asked about, so output 2 reads 1 although output 4's
// mask does not name it, and output 3 reads 0.
TEST_F(CorvelReadsTest, PagesAndTheChannelSelectionReadThePanelAndAreEmptyWithout) {
  header().ucLinkMask[9] = 0x0A;  // output 2 names output 4; output 4's mask names only itself
  vSet(CParam(cDev(5), 1u, PARAM_BOOL));
  vSet(CParam(cDev(9, 0, 0, 11), 1u, PARAM_BOOL));  // output 4 active
  // This second device has no panel. Pages and selection live in the panel, so it must answer type
  // none to all six references, not a 0 that would look like a real reading.
  CCorvelDevice* pcBare = pcAdd(501, false);
  ASSERT_TRUE(pcBare);
  struct SCase {
    CParamRef cRef;
    ULONG32 ulValue;
  };
  const SCase aCases[] = {
      {cDev(5), 1}, {cDev(0), 0}, {cDev(8), 0}, {cDev(9, 0, 0, 9), 1}, {cDev(9, 0, 0, 11), 1}, {cDev(9, 0, 0, 10), 0},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.cRef.ulGetParameter() * 100 + s.cRef.ulGetObject());
    const CParam c = cGet(s.cRef);
    EXPECT_EQ(c.ulGetParamType(), static_cast<ULONG32>(PARAM_BOOL));
    EXPECT_EQ(c.ulGetValue(), s.ulValue);
    CParamRef cBare = s.cRef;
    // A reference carries the ID of its device, so the copy is redirected before the bare device
    // is asked.
    cBare.vSetDeviceID(pcBare->ulGetDeviceID());
    EXPECT_EQ(pcBare->cGetParameter(cBare).ulGetParamType(), static_cast<ULONG32>(PARAM_NONE));
  }
}

// A unit that is not connected shows its level meters at -200 dB and its
// gain-reduction meters at 0; a connected one what it reported. The level
// meter's second reading is the limiter's threshold under the meter's top.
TEST_F(CorvelReadsTest, MetersOfAUnitThatIsNotConnected) {
  // Levels are in hundredths of a dB: -1500 is -15 dB, and the offline -20000 is -200 dB. The
  // readings are stored while the unit is offline, to show that they are held back and not lost.
  objs().m_cLevelMeter[3].m_lLevel = -1500;
  objs().m_cLevelMeter[9].m_lLevel = -1200;
  objs().m_cLimiterMeter[1].m_lLevel = -300;
  objs().m_cInputDEQMeter[2][1].m_lLevel = -400;
  objs().m_cInputMeter2[3].m_lLevel = -900;
  // Limiter 1 belongs to channel 9. Its threshold of 10 dB lies 12 dB under the meter's top of 22
  // dB, so the second reading is 1000 - 2200 = -1200, connected or not. An input has no limiter
  // here and reads 0.
  objs().m_cLimiter[1].m_lThreshold = 1000;
  struct SCase {
    const char* pchName;
    CParamRef cRef;
    LONG32 lOffline, lOnline;
  };
  const SCase aCases[] = {
      {"input level", cRef(3, CORVEL_OBJ_LEVEL_METER, 0), -20000, -1500},
      {"output level", cRef(9, CORVEL_OBJ_LEVEL_METER, 0), -20000, -1200},
      {"limiter meter", cRef(9, CORVEL_OBJ_LIMITER_METER, 0), 0, -300},
      {"DEQ meter", cRef(2, CORVEL_OBJ_DEQ_METER, 0, 1), 0, -400},
      {"second input meter", cRef(3, CORVEL_OBJ_INPUT_METER2, 0), -20000, -900},
      {"input level, second reading", cRef(3, CORVEL_OBJ_LEVEL_METER, 1), 0, 0},
      {"output level, second reading", cRef(9, CORVEL_OBJ_LEVEL_METER, 1), 1000 - 2200, 1000 - 2200},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    // Stops the test if a pass did not leave the unit offline, since the offline value would then
    // be compared with an online reading.
    ASSERT_FALSE(m_pcDevice->bIsConnected());
    const CParam c = cGet(s.cRef);
    EXPECT_EQ(c.ulGetParamType(), static_cast<ULONG32>(PARAM_GAIN));
    EXPECT_EQ(c.lGetValue(), s.lOffline);
    EXPECT_EQ(c.cGetParamRef(), s.cRef);
    EXPECT_TRUE(m_pcDevice->bParameterEnabled(s.cRef));
    // The same reference is read again with nothing else changed, so a difference can come only
    // from the connection.
    CCorvelAccess::vSetConnected(m_pcDevice, true);
    EXPECT_EQ(cGet(s.cRef).lGetValue(), s.lOnline);
    CCorvelAccess::vSetConnected(m_pcDevice, false);
  }
}

// Bypass All EQ and Force Flat follow the edit-output-EQ option on either
// side; other device-level controls are never disabled.
TEST_F(CorvelReadsTest, TheWholeEQButtonsFollowTheOutputEQOption) {
  // Channel 2 is an input, yet bit 14, the output EQ option, disables its button while bit 2, the
  // input one, does not. The bits count only in the restricted-panel mode: the same bit 14 under
  // front-panel recall leaves the button enabled.
  struct SCase {
    const char* pchName;
    CParamRef cRef;
    ULONG32 ulFlags;
    ULONG32 ulMode;
    bool bEnabled;
  };
  const SCase aCases[] = {
      {"bypass all, input, output EQ locked", cDev(34, 2), 1u << 14, CORVEL_LOCK_RESTRICTED_PANEL, false},
      {"force flat, output EQ locked", cDev(35), 1u << 14, CORVEL_LOCK_RESTRICTED_PANEL, false},
      {"bypass all, input EQ locked", cDev(34, 2), 1u << 2, CORVEL_LOCK_RESTRICTED_PANEL, true},
      {"bypass all, not restricted", cDev(34, 2), 1u << 14, CORVEL_LOCK_FRONT_PANEL_RECALL, true},
      {"store, everything locked", cDev(13), 0xFFFFFFFF, CORVEL_LOCK_RESTRICTED_PANEL, true},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vRestrict(s.ulFlags, s.ulMode);
    EXPECT_EQ(m_pcDevice->bParameterEnabled(s.cRef), s.bEnabled);
    // A lock greys a control out but must not hide it.
    EXPECT_FALSE(m_pcDevice->bParameterHidden(s.cRef));
  }
}

TEST_F(CorvelReadsTest, LinkFlagsTellTheLinkGroupsWhatTravels) {
  // Indexed by parameter number. An entry left out at the end would be filled with 0 by the
  // language and show up as a mismatch. Parameters 34 and 35, the whole-EQ buttons, answer 1 like
  // the channel gain and the matrix crosspoint below. 37 has no reading, as the first test shows,
  // but still answers 2.
  const ULONG32 aulFlags[38] = {
      2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,  // 0-12
      10, 10, 10,                             // 13-15
      2, 2, 2, 2,                             // 16-19
      10, 10, 10, 10, 10, 10, 10, 10, 10, 10, // 20-29
      2, 10, 10, 2,                           // 30-33
      1, 1,                                   // 34, 35
      10, 2};                                 // 36, 37
  for (ULONG32 p = 0; p < 38; ++p) EXPECT_EQ(m_pcDevice->ulGetLinkFlags(cDev(p)), aulFlags[p]) << p;
  EXPECT_EQ(m_pcDevice->ulGetLinkFlags(cRef(3, CORVEL_OBJ_GAIN, 0)), 1u);
  EXPECT_EQ(m_pcDevice->ulGetLinkFlags(cCross(9, 1, CORVEL_OBJ_NETWORK_MATRIX)), 1u);
}

}  // namespace
}  // namespace vantor_test
