// Editing the Tarvex channel parameters: what each reference reaches, the
// link spread over the output links, the lock options' refusals, the
// limiters' automatic attack, the wall panels' gains note and when the
// edit's message is queued.
#include <algorithm>
#include <functional>

#include "Core/Controls/BaseControlPanel.h"
#include "TarvexParamsFixture.h"
#include "support/FakeFamily.h"

namespace vantor_test {
namespace {

class TarvexParamsTest : public CTarvexParamsFixture {};

using FValue = std::function<LONG32(CTarvexProcObjs&)>;

// An open panel that records the parameters it is told of.
class CRecordingPanel : public CBaseControlPanel {
 public:
  explicit CRecordingPanel(CCore* pc) : CBaseControlPanel(pc) {}
  CXPString strGetPanelName() override { return CXPString("Recording"); }
  void vOnParamChanged(const CParam& c, std::vector<CXPRect>&) override { cParams.push_back(c); }
  size_t ulCount(const CParamRef& r) const {
    return std::count_if(cParams.begin(), cParams.end(), [&](const CParam& c) { return c.cGetParamRef() == r; });
  }
  std::vector<CParam> cParams;
};

// Which object of the current settings a reference reaches, or none.
TEST_F(TarvexParamsTest, AddressingReachesTheNamedObjectAndNothingOutOfRange) {
  struct SCase {
    const char* pchName;
    CParam cParam;
    FValue fnValue;  // null: the reference names no object
  };
  const SCase aCases[] = {
      {"output 16 gain", cGain(cRef(15, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -700),
       [](CTarvexProcObjs& b) { return b.m_cGain[15].m_lGain; }},
      {"delay", cWord(cRef(9, TARVEX_OBJ_DELAY, DELAYOBJ_PARAM_DELAY), 1000, PARAM_DELAY),
       [](CTarvexProcObjs& b) { return static_cast<LONG32>(b.m_cDelay[9].m_ulDelay); }},
      {"band 16", cWord(cRef(4, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 15), 80000),
       [](CTarvexProcObjs& b) { return static_cast<LONG32>(b.m_cOutputPEQ[4][15].m_ulFrequency); }},
      {"high-pass", cWord(cRef(4, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, TARVEX_HPF_ELEMENT), 5000),
       [](CTarvexProcObjs& b) { return static_cast<LONG32>(b.m_cOutputHPF[4].m_ulFrequency); }},
      {"low-pass", cWord(cRef(4, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, TARVEX_LPF_ELEMENT), 1000000),
       [](CTarvexProcObjs& b) { return static_cast<LONG32>(b.m_cOutputLPF[4].m_ulFrequency); }},
      {"limiter", cGain(cRef(5, TARVEX_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 1000),
       [](CTarvexProcObjs& b) { return b.m_cLimiter[5].m_lThreshold; }},
      {"crosspoint input 12 to output 3", cGain(cCross(3, 12), -300),
       [](CTarvexProcObjs& b) { return b.m_cMatrixGain[12][3].m_lGain; }},
      {"EQ gain", cGain(cRef(6, TARVEX_OBJ_EQ_GAIN, GAINOBJ_PARAM_GAIN), -200),
       [](CTarvexProcObjs& b) { return b.m_cEQGain[6].m_lGain; }},
      {"network input gain", cGain(cRef(11, TARVEX_OBJ_NETWORK_INPUT_GAIN, GAINOBJ_PARAM_GAIN), -400),
       [](CTarvexProcObjs& b) { return b.m_cNetworkInputGain[11].m_lGain; }},
      {"second meter", cGain(cRef(2, TARVEX_OBJ_SECOND_METER, 0), -900),
       [](CTarvexProcObjs& b) { return b.m_cSecondMeter[2].m_lLevel; }},
      // Out of range: a damaged control or wall-panel entry.
      {"output 16", cGain(cRef(16, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -500), nullptr},
      {"filter 18", cWord(cRef(0, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 18), 5000), nullptr},
      {"crosspoint input 16", cGain(cCross(0, 16), -500), nullptr},
      {"kind 1", cGain(cRef(0, 1, 0), -300), nullptr},
      {"kind 5", cGain(cRef(0, 5, 0), -300), nullptr},
      {"kind 11", cGain(cRef(0, 11, 0), -300), nullptr},
      {"kind 15", cGain(cRef(0, 15, 0), -300), nullptr},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    const CParamRef& r = s.cParam.cGetParamRef();
    const LONG32 lWritten =
        s.cParam.ulGetParamType() == PARAM_GAIN ? s.cParam.lGetValue() : static_cast<LONG32>(s.cParam.ulGetValue());
    vSet(s.cParam);
    if (!s.fnValue) {
      EXPECT_TRUE(cQueueIDs().empty());
      EXPECT_EQ(cGet(r).ulGetParamType(), static_cast<ULONG32>(PARAM_NONE));
      EXPECT_FALSE(m_pcDevice->bParameterEnabled(r));
      EXPECT_FALSE(m_pcDevice->bParameterHidden(r));
      continue;
    }
    EXPECT_EQ(s.fnValue(objs()), lWritten);
    if (r.ulGetObject() == TARVEX_OBJ_SECOND_METER) continue;
    const CParam c = cGet(r);
    EXPECT_EQ(c.ulGetParamType() == PARAM_GAIN ? c.lGetValue() : static_cast<LONG32>(c.ulGetValue()), lWritten);
    // The edit's own message goes to the unit on its channel (a high-pass
    // edit also sends the automatic limiter's).
    const std::vector<LONG32> cChannels = cQueueChannels();
    ASSERT_FALSE(cChannels.empty());
    for (LONG32 l : cChannels) EXPECT_EQ(l, static_cast<LONG32>(r.ulGetChannel()));
  }
}

// Outputs 0, 1 and 2 linked: an edit of output 1 changes the group in the
// model and sends one message for output 1; mute and polarity stay per
// output, crosspoints and network input gains are never linked.
TEST_F(TarvexParamsTest, LinkedOutputsFollowInTheModelButOnlyTheAddressedMessageIsQueued) {
  struct SCase {
    const char* pchName;
    CParam cParam;
    std::function<LONG32(CTarvexProcObjs&, ULONG32)> fnOf;  // the element on output n
    bool bSpreads;
  };
  const SCase aCases[] = {
      {"gain", cGain(cRef(1, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -600),
       [](CTarvexProcObjs& b, ULONG32 n) { return b.m_cGain[n].m_lGain; }, true},
      {"mute", cWord(cRef(1, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL),
       [](CTarvexProcObjs& b, ULONG32 n) { return static_cast<LONG32>(b.m_cGain[n].m_ucFlags & 1); }, false},
      {"polarity", cWord(cRef(1, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_FLAG1), 1, PARAM_BOOL),
       [](CTarvexProcObjs& b, ULONG32 n) { return static_cast<LONG32>((b.m_cGain[n].m_ucFlags >> 1) & 1); }, false},
      {"second gain", cGain(cRef(1, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_SECOND_GAIN), -300),
       [](CTarvexProcObjs& b, ULONG32 n) { return b.m_cGain[n].m_lSecondGain; }, true},
      {"delay", cWord(cRef(1, TARVEX_OBJ_DELAY, DELAYOBJ_PARAM_DELAY), 2000, PARAM_DELAY),
       [](CTarvexProcObjs& b, ULONG32 n) { return static_cast<LONG32>(b.m_cDelay[n].m_ulDelay); }, true},
      {"EQ gain mute", cWord(cRef(1, TARVEX_OBJ_EQ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL),
       [](CTarvexProcObjs& b, ULONG32 n) { return static_cast<LONG32>(b.m_cEQGain[n].m_ucFlags & 1); }, true},
      {"band", cWord(cRef(1, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 3), 70000),
       [](CTarvexProcObjs& b, ULONG32 n) { return static_cast<LONG32>(b.m_cOutputPEQ[n][3].m_ulFrequency); }, true},
      {"low-pass", cWord(cRef(1, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, TARVEX_LPF_ELEMENT), 900000),
       [](CTarvexProcObjs& b, ULONG32 n) { return static_cast<LONG32>(b.m_cOutputLPF[n].m_ulFrequency); }, true},
      {"limiter", cGain(cRef(1, TARVEX_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 1100),
       [](CTarvexProcObjs& b, ULONG32 n) { return b.m_cLimiter[n].m_lThreshold; }, true},
      {"crosspoint", cGain(cCross(1, 1), -900),
       [](CTarvexProcObjs& b, ULONG32 n) { return b.m_cMatrixGain[1][n].m_lGain; }, false},
      {"network input gain", cGain(cRef(1, TARVEX_OBJ_NETWORK_INPUT_GAIN, GAINOBJ_PARAM_GAIN), -900),
       [](CTarvexProcObjs& b, ULONG32 n) { return b.m_cNetworkInputGain[n].m_lGain; }, false},
  };
  vLink(0x0007);
  CRecordingPanel cPanel(m_pcCore.get());
  m_pcCore->ulAddOpenPanel(&cPanel);
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    cPanel.cParams.clear();
    const LONG32 lBefore0 = s.fnOf(objs(), 0), lBefore3 = s.fnOf(objs(), 3);
    const LONG32 lWritten = s.cParam.ulGetParamType() == PARAM_GAIN ? s.cParam.lGetValue()
                                                                    : static_cast<LONG32>(s.cParam.ulGetValue());
    vEdit(s.cParam);
    EXPECT_EQ(s.fnOf(objs(), 1), lWritten);
    for (ULONG32 n : {0u, 2u}) {
      EXPECT_EQ(s.fnOf(objs(), n), s.bSpreads ? lWritten : lBefore0) << n;
      CParamRef r = s.cParam.cGetParamRef();
      r.vSetChannel(n);
      EXPECT_EQ(cPanel.ulCount(r), s.bSpreads ? 1u : 0u) << n;
    }
    EXPECT_EQ(s.fnOf(objs(), 3), lBefore3);  // not in the group
    EXPECT_EQ(cQueueChannels(), std::vector<LONG32>{1});
  }
  m_pcCore->vRemoveOpenPanel(&cPanel);
}

// With the send flag, in restricted mode, a set option bit of the edit's
// row refuses it: nothing changes and nothing is queued. The same value
// without the send flag (a unit's report) is taken. Only the edit options
// (and the phase option) disable the control.
TEST_F(TarvexParamsTest, LockOptionsRefuseUserEditsOfTheirRowOnly) {
  struct SCase {
    const char* pchName;
    CParam cParam;
    ULONG32 ulFlags;
    bool bRefused;
    bool bDisabled;
    FValue fnValue;
  };
  auto fnGain = [](CTarvexProcObjs& b) { return b.m_cGain[0].m_lGain; };
  auto fnFlags = [](CTarvexProcObjs& b) { return static_cast<LONG32>(b.m_cGain[0].m_ucFlags); };
  auto fnSecond = [](CTarvexProcObjs& b) { return b.m_cGain[0].m_lSecondGain; };
  auto fnDelay = [](CTarvexProcObjs& b) { return static_cast<LONG32>(b.m_cDelay[0].m_ulDelay); };
  auto fnBand = [](CTarvexProcObjs& b) { return static_cast<LONG32>(b.m_cOutputPEQ[0][2].m_ulFrequency); };
  auto fnHPF = [](CTarvexProcObjs& b) { return static_cast<LONG32>(b.m_cOutputHPF[0].m_ulFrequency); };
  auto fnEQGain = [](CTarvexProcObjs& b) { return b.m_cEQGain[0].m_lGain; };
  auto fnLimiter = [](CTarvexProcObjs& b) { return b.m_cLimiter[0].m_lThreshold; };
  auto fnCross = [](CTarvexProcObjs& b) { return b.m_cMatrixGain[0][0].m_lGain; };
  auto fnInput = [](CTarvexProcObjs& b) { return b.m_cNetworkInputGain[0].m_lGain; };
  auto fnMeter = [](CTarvexProcObjs& b) { return b.m_cOutputMeter[0].m_lLevel; };
  const CParam cGain0 = cGain(cRef(0, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -500);
  const CParam cMute = cWord(cRef(0, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL);
  const CParam cPhase = cWord(cRef(0, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_FLAG1), 1, PARAM_BOOL);
  const CParam cSecond = cGain(cRef(0, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_SECOND_GAIN), -500);
  const CParam cDelay = cWord(cRef(0, TARVEX_OBJ_DELAY, 0), 500, PARAM_DELAY);
  const CParam cBand = cWord(cRef(0, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 2), 6000);
  const CParam cHPF = cWord(cRef(0, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, TARVEX_HPF_ELEMENT), 6000);
  const CParam cEQGain = cGain(cRef(0, TARVEX_OBJ_EQ_GAIN, GAINOBJ_PARAM_GAIN), -400);
  const CParam cLimiter = cGain(cRef(0, TARVEX_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 900);
  const CParam cCrossGain = cGain(cCross(0, 0), -400);
  const CParam cInput = cGain(cRef(0, TARVEX_OBJ_NETWORK_INPUT_GAIN, GAINOBJ_PARAM_GAIN), -400);
  const CParam cMeter = cGain(cRef(0, TARVEX_OBJ_OUTPUT_METER, 0), -1200);
  const SCase aCases[] = {
      {"gain, edit gains", cGain0, 0x1, true, true, fnGain},
      {"gain, view gains", cGain0, 0x2, true, false, fnGain},
      {"gain, edit mutes", cGain0, 0x800, false, false, fnGain},
      {"mute, edit mutes", cMute, 0x800, true, true, fnFlags},
      {"mute, view mutes", cMute, 0x1000, true, false, fnFlags},
      {"mute, edit gains", cMute, 0x1, false, false, fnFlags},
      {"polarity, view phase", cPhase, 0x400, true, true, fnFlags},
      {"polarity, edit gains", cPhase, 0x1, false, false, fnFlags},
      {"second gain, every option", cSecond, TARVEX_LOCK_ALL_OPTIONS, false, false, fnSecond},
      {"delay, edit", cDelay, 0x40, true, true, fnDelay},
      {"delay, view", cDelay, 0x80, true, false, fnDelay},
      {"band, edit EQ", cBand, 0x4, true, true, fnBand},
      {"band, view EQ", cBand, 0x8, true, false, fnBand},
      {"high-pass, edit EQ", cHPF, 0x4, true, true, fnHPF},
      {"EQ gain, edit EQ", cEQGain, 0x4, true, true, fnEQGain},
      {"EQ gain, view EQ", cEQGain, 0x8, true, false, fnEQGain},
      {"limiter, edit", cLimiter, 0x100, true, true, fnLimiter},
      {"limiter, view", cLimiter, 0x200, true, false, fnLimiter},
      {"limiter, edit EQ", cLimiter, 0x4, false, false, fnLimiter},
      {"crosspoint, edit matrix", cCrossGain, 0x10, true, true, fnCross},
      {"crosspoint, view matrix", cCrossGain, 0x20, true, false, fnCross},
      {"network input, edit matrix", cInput, 0x10, true, true, fnInput},
      {"network input, view matrix", cInput, 0x20, true, false, fnInput},
      {"meter, every option", cMeter, TARVEX_LOCK_ALL_OPTIONS, false, false, fnMeter},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    objs() = CTarvexProcObjs();
    m_pcDevice->vSetDefaultSettings(objs(), header(), "Current Settings");
    vClearQueue();
    vRestrict(s.ulFlags);
    const LONG32 lBefore = s.fnValue(objs());
    vSet(s.cParam);
    EXPECT_EQ(s.fnValue(objs()) == lBefore, s.bRefused);
    if (s.cParam.cGetParamRef().ulGetObject() != TARVEX_OBJ_OUTPUT_METER) {
      EXPECT_EQ(cQueueIDs().empty(), s.bRefused);
    }
    EXPECT_EQ(m_pcDevice->bParameterEnabled(s.cParam.cGetParamRef()), !s.bDisabled);
    // A unit's report passes whatever the options.
    vSet(s.cParam, false);
    EXPECT_NE(s.fnValue(objs()), lBefore);
  }
  // The options hold only while locked with the restricted control panel.
  struct SLock {
    const char* pchName;
    ULONG32 ulCode;
    bool bRefused;
  };
  const SLock aLocks[] = {
      {"PIN and restricted panel", 1234 | TARVEX_LOCK_RESTRICTED_PANEL, true},
      {"PIN without restricted panel", 1234, false},
      {"restricted panel without a PIN", TARVEX_LOCK_RESTRICTED_PANEL, false},
      {"unlocked", 0, false},
  };
  for (const SLock& s : aLocks) {
    SCOPED_TRACE(s.pchName);
    objs().m_cGain[0].m_lGain = 0;
    info().ulLockCode = s.ulCode;
    info().ulRestrictionFlags = TARVEX_LOCK_ALL_OPTIONS;
    vSet(cGain0);
    EXPECT_EQ(objs().m_cGain[0].m_lGain == 0, s.bRefused);
    EXPECT_EQ(m_pcDevice->bParameterEnabled(cBand.cGetParamRef()), !s.bRefused);
  }
}

// An output's limiter with automatic attack takes its high-pass frequency,
// or 0 with the filter bypassed, as parameter 6 through the routing; the
// linked outputs follow.
TEST_F(TarvexParamsTest, TheAutomaticAttackFollowsTheHighPassFilter) {
  CRecordingPanel cPanel(m_pcCore.get());
  m_pcCore->ulAddOpenPanel(&cPanel);
  auto lAttackSet = [&](ULONG32 n) -> LONG32 {
    const CParamRef r = cRef(n, TARVEX_OBJ_LIMITER, LIMITEROBJ_PARAM_ATTACK_FROM_FREQ);
    for (auto it = cPanel.cParams.rbegin(); it != cPanel.cParams.rend(); ++it)
      if (it->cGetParamRef() == r) return static_cast<LONG32>(it->ulGetValue());
    return -1;  // never set
  };
  vLink(0x0018);  // outputs 3 and 4
  objs().m_cLimiter[3].m_ulAuto = objs().m_cLimiter[4].m_ulAuto = 1;
  vEdit(cWord(cRef(3, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, TARVEX_HPF_ELEMENT), 8000));
  EXPECT_EQ(lAttackSet(3), 8000);
  EXPECT_EQ(lAttackSet(4), 8000);
  EXPECT_EQ(objs().m_cLimiter[3].m_ulAttack, ulLimiterAttackForFreq(8000));
  // The edited output sends its limiter and its filter; the linked one nothing.
  EXPECT_EQ(cQueueChannels(), (std::vector<LONG32>{3, 3}));
  cPanel.cParams.clear();
  vEdit(cWord(cRef(3, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, TARVEX_HPF_ELEMENT), 1, PARAM_BOOL));
  EXPECT_EQ(lAttackSet(3), 0);
  EXPECT_EQ(objs().m_cLimiter[3].m_ulAttack, ulLimiterAttackForFreq(0));
  // A frequency edit of a bypassed filter also gives 0.
  cPanel.cParams.clear();
  vEdit(cWord(cRef(3, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, TARVEX_HPF_ELEMENT), 12000));
  EXPECT_EQ(lAttackSet(3), 0);
  // Without automatic attack nothing follows; the low-pass never drives it.
  objs().m_cLimiter[3].m_ulAuto = objs().m_cLimiter[4].m_ulAuto = 0;
  cPanel.cParams.clear();
  vEdit(cWord(cRef(3, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, TARVEX_HPF_ELEMENT), 0, PARAM_BOOL));
  objs().m_cLimiter[3].m_ulAuto = 1;
  vEdit(cWord(cRef(3, TARVEX_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, TARVEX_LPF_ELEMENT), 500000));
  EXPECT_EQ(lAttackSet(3), -1);
  EXPECT_EQ(lAttackSet(4), -1);

  // Switching auto on takes the addressed output's HPF (12000, not
  // bypassed) into every linked limiter; the auto flag is the one message.
  objs().m_cLimiter[3].m_ulAuto = 0;
  vClearQueue();
  cPanel.cParams.clear();
  vEdit(cWord(cRef(3, TARVEX_OBJ_LIMITER, LIMITEROBJ_PARAM_AUTO), 1, PARAM_BOOL));
  EXPECT_EQ(lAttackSet(3), 12000);
  EXPECT_EQ(lAttackSet(4), 12000);
  EXPECT_EQ(objs().m_cLimiter[4].m_ulAuto, 1u);
  EXPECT_EQ(cQueueChannels(), std::vector<LONG32>{3});
  m_pcCore->vRemoveOpenPanel(&cPanel);
}

// The note after a user's gain or crosspoint edit: type, MAC, 528, the 16
// output gains, the 256 crosspoints output by output, then 256 empty slots.
TEST_F(TarvexParamsTest, TheWallPanelGainsNoteHoldsEveryGainInItsPlace) {
  CFakeFamilyRegistration cFakes;
  CDevice* pcWall = m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_WALL, "");
  ASSERT_TRUE(pcWall);
  for (ULONG32 i = 0; i < TARVEX_NUM_NETWORK_INPUTS; ++i)
    for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) objs().m_cMatrixGain[i][n].m_lGain = 0;
  objs().m_cMatrixGain[2][1].m_lGain = -50;  // input 2 to output 1: slot 16 * 1 + 2
  vClearQueue(pcWall);
  vEdit(cGain(cCross(15, 15), -300));  // slot 255
  ASSERT_EQ(cQueueIDs(pcWall), std::vector<ULONG32>{CONTROL_PANEL_GET_GAINS});
  EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>{0});  // the crosspoint's own message, once
  auto strZeros = [](size_t n) { return std::string(4 * n, '\0'); };
  const std::string strExpected =
      strHex("F6 01 00 00  00 1B 2C 3D  4E 07 00 00  10 02 00 00") +  // 502, MAC 0-3, MAC 4-5, 528 slots
      strZeros(16) +                                                  // output gains
      strZeros(18) + strHex("CE FF FF FF") + strZeros(236) + strHex("D4 FE FF FF") +  // crosspoints
      strZeros(256);
  ASSERT_EQ(strExpected.size(), 2128u);
  EXPECT_EQ(strPayloadOf(CONTROL_PANEL_GET_GAINS, pcWall), strToHex(strExpected));
  // An output gain sends it too, with every linked output's new gain.
  vLink(0x0003);
  vClearQueue(pcWall);
  vEdit(cGain(cRef(0, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -600));
  EXPECT_EQ(strPayloadOf(CONTROL_PANEL_GET_GAINS, pcWall).substr(16 * 3, 8 * 3 - 1),
            strToHex(strHex("A8 FD FF FF  A8 FD FF FF")));
  // A mute, a report, a network input gain and a refused edit do not.
  vClearQueue(pcWall);
  vEdit(cWord(cRef(0, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL));
  vSet(cGain(cRef(0, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -800), false);
  vSet(cGain(cCross(1, 1), -800), false);
  vEdit(cGain(cRef(0, TARVEX_OBJ_NETWORK_INPUT_GAIN, GAINOBJ_PARAM_GAIN), -800));
  vRestrict(TARVEX_LOCK_EDIT_OUTPUT_GAINS);
  vEdit(cGain(cRef(0, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -900));
  EXPECT_TRUE(cQueueIDs(pcWall).empty());
}

TEST_F(TarvexParamsTest, OnlyTheEditsOwnMessageIsQueuedOnlineWithTheSendFlagAndKeepProtectsIt) {
  struct SCase {
    const char* pchName;
    bool bOnline, bSend, bKeep;
    size_t ulQueuedAfterTwo;  // after the edit and a later plain one of the same object
  };
  const SCase aCases[] = {
      {"online, sent", true, true, false, 1},
      {"online, sent and kept", true, true, true, 2},
      {"offline", false, true, false, 0},
      {"online, a report", true, false, false, 0},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    m_pcCore->m_bOnline = s.bOnline;
    vSet(cGain(cRef(12, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -300), s.bSend, s.bKeep);
    EXPECT_EQ(objs().m_cGain[12].m_lGain, -300);
    vSet(cGain(cRef(12, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -400), s.bSend, false);
    EXPECT_EQ(cQueueIDs().size(), s.ulQueuedAfterTwo);
  }
}

// A recalled preset is marked modified by a counting edit only: not by a
// mute, a meter, a refused edit or while the mark is held off.
TEST_F(TarvexParamsTest, EditsMarkTheRecalledPresetModified) {
  struct SCase {
    const char* pchName;
    CParam cParam;
    bool bRestricted, bIgnore, bMarks;
  };
  const SCase aCases[] = {
      {"gain", cGain(cRef(2, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -100), false, false, true},
      {"crosspoint", cGain(cCross(2, 5), -100), false, false, true},
      {"mute", cWord(cRef(2, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL), false, false, false},
      {"meter", cGain(cRef(2, TARVEX_OBJ_OUTPUT_METER, 0), -100), false, false, false},
      {"refused", cGain(cRef(2, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -200), true, false, false},
      {"held off", cGain(cRef(2, TARVEX_OBJ_OUTPUT_GAIN, GAINOBJ_PARAM_GAIN), -300), false, true, false},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    info().ucCurrentPreset = 0x05;
    vRestrict(s.bRestricted ? ULONG32{TARVEX_LOCK_ALL_OPTIONS} : 0u);
    m_pcDevice->m_bIgnorePresetModified = s.bIgnore;
    vSet(s.cParam);
    EXPECT_EQ(info().ucCurrentPreset, s.bMarks ? 0x85 : 0x05);
  }
  m_pcDevice->m_bIgnorePresetModified = false;
}

}  // namespace
}  // namespace vantor_test
