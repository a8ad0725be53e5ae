// Editing the Corvel channel parameters: what each reference reaches, the
// link spread inside the device, the lock options, the crosspoint rule of
// the crossover modes, the limiters' automatic attack and the wall panels'
// gains note.
#include <algorithm>
#include <functional>

#include "CorvelParamsFixture.h"
#include "Core/Devices/RoutingMode.h"
#include "support/FakeFamily.h"

namespace vantor_test {
namespace {

// Sends single parameter edits to a Corvel device and compares three outcomes: the value in the
// settings block, the messages left in the send queue, and what open panels are told. The tests
// mostly walk tables whose rows pair a prepared parameter with a small reader that picks the
// expected element straight out of the block. The helpers act on the device in m_pcDevice, and the
// queue and settings outlive a row, so a row clears or rereads what it compares before it edits.
// Inputs A to H are channels 0 to 7 and outputs 1 to 8 are channels 8 to 15 throughout.
class CorvelParamsTest : public CCorvelParamsFixture {};

using FValue = std::function<LONG32(CCorvelProcObjs&)>;

// Which element of the current settings a reference reaches, or none.
TEST_F(CorvelParamsTest, AddressingReachesTheNamedElementAndNothingOutOfRange) {
  // Arrays that exist only for outputs are indexed by channel minus 8, those with a slot for each
  // channel by the channel itself: channel 13 is m_cLimiter[5], channel 15 is m_cGain[15].
  struct SCase {
    const char* pchName;
    ULONG32 ulType;
    CParam cParam;
    FValue fnValue;  // null: the reference names no object
  };
  // cCross takes the output channel first and the input second, the reverse of the matrix arrays:
  // cCross(10, 6) must land in m_cLocalMatrixGain[6][2], since 10 - 8 is 2. Filter numbers run
  // through the bands and on into the pass filters, so on an input 7 is the last band, 8 the
  // high-pass and 9 is refused, while on an output 15 is the last band, 17 the low-pass and 18 is
  // refused. The 511 rows show that a DEQ is bounded by the type's four inputs and a compressor is
  // not.
  const SCase aCases[] = {
      {"input H gain", 501, cGain(cRef(7, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -500),
       [](CCorvelProcObjs& b) { return b.m_cGain[7].m_lGain; }},
      {"output 8 gain", 501, cGain(cRef(15, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -700),
       [](CCorvelProcObjs& b) { return b.m_cGain[15].m_lGain; }},
      {"local crosspoint G to 3", 501, cGain(cCross(10, 6), -300),
       [](CCorvelProcObjs& b) { return b.m_cLocalMatrixGain[6][2].m_lGain; }},
      {"network crosspoint B to 8", 501, cGain(cCross(15, 1, CORVEL_OBJ_NETWORK_MATRIX), -200),
       [](CCorvelProcObjs& b) { return b.m_cNetworkMatrixGain[1][7].m_lGain; }},
      {"output delay", 501, cWord(cRef(9, CORVEL_OBJ_DELAY, DELAYOBJ_PARAM_DELAY), 1000, PARAM_DELAY),
       [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cDelay[9].m_ulDelay); }},
      {"input band 8", 501, cWord(cRef(6, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 7), 50000),
       [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cInputPEQ[6][7].m_ulFrequency); }},
      {"input high-pass", 501, cWord(cRef(2, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 8), 5000),
       [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cInputHPF[2].m_ulFrequency); }},
      {"output band 16", 501, cWord(cRef(9, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 15), 80000),
       [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cOutputPEQ[1][15].m_ulFrequency); }},
      {"output low-pass", 501, cWord(cRef(11, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 17), 1000000),
       [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cOutputLPF[3].m_ulFrequency); }},
      {"limiter", 501, cGain(cRef(13, CORVEL_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 1000),
       [](CCorvelProcObjs& b) { return b.m_cLimiter[5].m_lThreshold; }},
      {"compressor", 501, cGain(cRef(5, CORVEL_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD), 1000),
       [](CCorvelProcObjs& b) { return b.m_cCompressor[5].m_lThreshold; }},
      {"DEQ band 2 of input H", 501, cWord(cRef(7, CORVEL_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 1), 100000),
       [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cInputDEQ[7][1].m_ulFrequency); }},
      {"compressor of input H on a four-input type", 511,
       cGain(cRef(7, CORVEL_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD), 1000),
       [](CCorvelProcObjs& b) { return b.m_cCompressor[7].m_lThreshold; }},
      {"second input meter", 501, cGain(cRef(3, CORVEL_OBJ_INPUT_METER2, 0), -900),
       [](CCorvelProcObjs& b) { return b.m_cInputMeter2[3].m_lLevel; }},
      // Out of range: a damaged control or wall-panel entry.
      {"channel 16", 501, cGain(cRef(16, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -500), nullptr},
      {"DEQ of input E on a four-input type", 511, cWord(cRef(4, CORVEL_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 0), 100000), nullptr},
      {"DEQ band 3", 501, cWord(cRef(0, CORVEL_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 2), 100000), nullptr},
      {"crosspoint of an input", 501, cGain(cCross(7, 0), -500), nullptr},
      {"crosspoint input 9", 501, cGain(cCross(8, 8, CORVEL_OBJ_NETWORK_MATRIX), -500), nullptr},
      {"input filter 9", 501, cWord(cRef(0, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 9), 5000), nullptr},
      {"output filter 18", 501, cWord(cRef(8, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 18), 5000), nullptr},
      {"limiter of an input", 501, cGain(cRef(0, CORVEL_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 1000), nullptr},
      {"compressor of an output", 501, cGain(cRef(8, CORVEL_OBJ_COMPRESSOR, 0), 1000), nullptr},
      {"kind 11", 501, cGain(cRef(0, CORVEL_OBJ_NONE, 0), -300), nullptr},
      {"kind 13", 501, cGain(cRef(0, 13, 0), -300), nullptr},
  };
  CCorvelDevice* pc501 = m_pcDevice;
  CCorvelDevice* pc511 = pcAdd(511, false);
  ASSERT_TRUE(pc511);
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    m_pcDevice = s.ulType == 501 ? pc501 : pc511;
    vClearQueue();
    CParam cParam = s.cParam;
    // The table was built while the 501 was current, so the copy has to be given the ID of the
    // device this row uses.
    cParam.pcGetParamRef()->vSetDeviceID(D());
    // A crosspoint reference carries a device ID in its index as well, and both must name the
    // current device.
    if (cParam.cGetParamRef().ulGetObject() == CORVEL_OBJ_LOCAL_MATRIX ||
        cParam.cGetParamRef().ulGetObject() == CORVEL_OBJ_NETWORK_MATRIX)
      cParam.pcGetParamRef()->vSetIndex(D());
    const CParamRef& r = cParam.cGetParamRef();
    const LONG32 lWritten =
        cParam.ulGetParamType() == PARAM_GAIN ? cParam.lGetValue() : static_cast<LONG32>(cParam.ulGetValue());
    vSet(cParam);
    // A reference to no object has to come to nothing on every path: the edit queues nothing, a
    // read answers PARAM_NONE, and the control is neither enabled nor hidden.
    if (!s.fnValue) {
      EXPECT_TRUE(cQueueIDs().empty());
      EXPECT_EQ(cGet(r).ulGetParamType(), static_cast<ULONG32>(PARAM_NONE));
      EXPECT_FALSE(m_pcDevice->bParameterEnabled(r));
      EXPECT_FALSE(m_pcDevice->bParameterHidden(r));
      continue;
    }
    // The block is read directly before cGet is tried, because a wrong index shared by the set and
    // get paths would still agree with itself.
    EXPECT_EQ(s.fnValue(objs()), lWritten);
    // This meter's level is stored in the model but queues no message, so the read-back and the
    // channel check are skipped.
    if (r.ulGetObject() == CORVEL_OBJ_INPUT_METER2) {
      EXPECT_TRUE(cQueueIDs().empty());
      continue;
    }
    const CParam c = cGet(r);
    EXPECT_EQ(c.ulGetParamType() == PARAM_GAIN ? c.lGetValue() : static_cast<LONG32>(c.ulGetValue()), lWritten);
    // The edit's own message goes to the unit on its channel.
    const std::vector<LONG32> cChannels = cQueueChannels();
    ASSERT_FALSE(cChannels.empty());
    for (LONG32 l : cChannels) EXPECT_EQ(l, static_cast<LONG32>(r.ulGetChannel()));
  }
  m_pcDevice = pc501;
}

// An open panel that records the parameters it is told of.
class CRecordingPanel : public CBaseControlPanel {
 public:
  explicit CRecordingPanel(CCore* pc) : CBaseControlPanel(pc) {}
  CXPString strGetPanelName() override { return CXPString("Recording"); }
  // Keeps each reference in order of arrival, repeats included, so a test can count how often one
  // was told. The value and the list of rectangles are ignored.
  void vOnParamChanged(const CParam& c, std::vector<CXPRect>&) override { cRefs.push_back(c.cGetParamRef()); }
  std::vector<CParamRef> cRefs;
};

// Inputs C and F linked, outputs 2 and 5: an edit of the first changes the
// second in the model only; mute, polarity and crosspoints stay.
TEST_F(CorvelParamsTest, LinkedChannelsFollowInTheModelButOnlyTheAddressedMessageIsQueued) {
  struct SCase {
    const char* pchName;
    CParam cParam;
    ULONG32 ulLinked;   // the linked channel
    FValue fnLinked;    // the same element of it
    bool bSpreads;
  };
  // The links tie channel 2 to 5 and channel 9 to 12, so in the output arrays the linked element
  // is 12 - 8, index 4. Mute is bit 0 of m_ucFlags and polarity bit 1, hence the shift.
  const SCase aCases[] = {
      {"gain", cGain(cRef(2, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -600), 5,
       [](CCorvelProcObjs& b) { return b.m_cGain[5].m_lGain; }, true},
      {"mute", cWord(cRef(2, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL), 5,
       [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cGain[5].m_ucFlags & 1); }, false},
      {"polarity", cWord(cRef(9, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_FLAG1), 1, PARAM_BOOL), 12,
       [](CCorvelProcObjs& b) { return static_cast<LONG32>((b.m_cGain[12].m_ucFlags >> 1) & 1); }, false},
      {"delay", cWord(cRef(9, CORVEL_OBJ_DELAY, DELAYOBJ_PARAM_DELAY), 2000, PARAM_DELAY), 12,
       [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cDelay[12].m_ulDelay); }, true},
      {"input band", cWord(cRef(2, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 3), 70000), 5,
       [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cInputPEQ[5][3].m_ulFrequency); }, true},
      {"output low-pass", cWord(cRef(9, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 17), 900000), 12,
       [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cOutputLPF[4].m_ulFrequency); }, true},
      {"compressor", cGain(cRef(2, CORVEL_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD), 1200), 5,
       [](CCorvelProcObjs& b) { return b.m_cCompressor[5].m_lThreshold; }, true},
      {"DEQ", cWord(cRef(2, CORVEL_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 1), 120000), 5,
       [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cInputDEQ[5][1].m_ulFrequency); }, true},
      {"limiter", cGain(cRef(9, CORVEL_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 1100), 12,
       [](CCorvelProcObjs& b) { return b.m_cLimiter[4].m_lThreshold; }, true},
      {"crosspoint", cGain(cCross(9, 1), -900), 12,
       [](CCorvelProcObjs& b) { return b.m_cLocalMatrixGain[1][4].m_lGain; }, false},
  };
  // A mask has one bit for each channel of its own side, counted from 0: 0x24 is 32 + 4, bits 5
  // and 2.
  vLink(true, 0x24);   // inputs C and F
  // 0x12 is 16 + 2, bits 4 and 1, which stand for channels 8 + 4 and 8 + 1.
  vLink(false, 0x12);  // outputs 2 and 5
  CRecordingPanel cPanel(m_pcCore.get());
  // The core is given a pointer to a panel on the stack, so the panel has to be removed again
  // before the test returns.
  m_pcCore->ulAddOpenPanel(&cPanel);
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    cPanel.cRefs.clear();
    // Taken afresh in each row, since the rows share one device and the settings are not reset
    // between them.
    const LONG32 lBefore = s.fnLinked(objs());
    const LONG32 lWritten = s.cParam.ulGetParamType() == PARAM_GAIN ? s.cParam.lGetValue()
                                                                    : static_cast<LONG32>(s.cParam.ulGetValue());
    vEdit(s.cParam);
    EXPECT_EQ(s.fnLinked(objs()), s.bSpreads ? lWritten : lBefore);
    EXPECT_EQ(cQueueChannels(), std::vector<LONG32>{static_cast<LONG32>(s.cParam.cGetParamRef().ulGetChannel())});
    CParamRef cLinkedRef = s.cParam.cGetParamRef();
    cLinkedRef.vSetChannel(s.ulLinked);
    // Exactly one notice is expected, so telling a panel twice about the same linked element fails
    // as well as not telling it.
    EXPECT_EQ(std::count(cPanel.cRefs.begin(), cPanel.cRefs.end(), cLinkedRef), s.bSpreads ? 1 : 0);
  }
  m_pcCore->vRemoveOpenPanel(&cPanel);
}

// A mask that lost the channel's own bit (from a unit, a file or the
// wizard) still lets the edit reach that channel, and its group.
TEST_F(CorvelParamsTest, AnEditReachesItsChannelWhenItsOwnBitIsMissing) {
  // 0x20 is bit 5 alone; a complete mask for inputs C and F would be 0x24.
  header().ucLinkMask[2] = 0x20;  // input C names only input F
  vEdit(cGain(cRef(2, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -450));
  EXPECT_EQ(objs().m_cGain[2].m_lGain, -450);
  EXPECT_EQ(objs().m_cGain[5].m_lGain, -450);
  EXPECT_EQ(cQueueChannels(), std::vector<LONG32>{2});
  // ucLinkMask is indexed by channel, so output 3 is entry 10, while the bits inside an output's
  // mask count from output 1.
  header().ucLinkMask[10] = 0x00;  // output 3 with no bit at all
  vEdit(cWord(cRef(10, CORVEL_OBJ_DELAY, DELAYOBJ_PARAM_DELAY), 700, PARAM_DELAY));
  EXPECT_EQ(objs().m_cDelay[10].m_ulDelay, 700u);
}

// With the send flag, while locked with the restricted control panel, a set
// option bit of the edit's group refuses it: nothing changes and nothing is
// queued. The same value without the send flag (a unit's report) is taken.
TEST_F(CorvelParamsTest, LockOptionsRefuseUserEditsOfTheirGroupOnly) {
  struct SCase {
    const char* pchName;
    CParam cParam;
    ULONG32 ulBit;
    bool bRefused;
    FValue fnValue;
  };
  auto fnInGain = [](CCorvelProcObjs& b) { return b.m_cGain[0].m_lGain; };
  auto fnOutGain = [](CCorvelProcObjs& b) { return b.m_cGain[8].m_lGain; };
  auto fnInFlags = [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cGain[0].m_ucFlags); };
  auto fnOutFlags = [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cGain[8].m_ucFlags); };
  auto fnInDelay = [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cDelay[0].m_ulDelay); };
  auto fnOutDelay = [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cDelay[8].m_ulDelay); };
  auto fnInEQ = [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cInputHPF[0].m_ulFrequency); };
  auto fnOutEQ = [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cOutputPEQ[0][2].m_ulFrequency); };
  auto fnDEQ = [](CCorvelProcObjs& b) { return static_cast<LONG32>(b.m_cInputDEQ[0][0].m_ulFrequency); };
  auto fnComp = [](CCorvelProcObjs& b) { return b.m_cCompressor[0].m_lThreshold; };
  auto fnLocal = [](CCorvelProcObjs& b) { return b.m_cLocalMatrixGain[0][0].m_lGain; };
  auto fnNetwork = [](CCorvelProcObjs& b) { return b.m_cNetworkMatrixGain[0][0].m_lGain; };
  auto fnLimiter = [](CCorvelProcObjs& b) { return b.m_cLimiter[0].m_lThreshold; };
  // One parameter for each group, on input A and output 1, shared by several rows. Each value must
  // differ from the default, because a refusal is recognised by an unchanged value.
  const CParam cInGain = cGain(cRef(0, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -500);
  const CParam cOutGain = cGain(cRef(8, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -500);
  const CParam cInMute = cWord(cRef(0, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL);
  const CParam cOutMute = cWord(cRef(8, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL);
  const CParam cInPhase = cWord(cRef(0, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_FLAG1), 1, PARAM_BOOL);
  const CParam cOutPhase = cWord(cRef(8, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_FLAG1), 1, PARAM_BOOL);
  const CParam cInDelay = cWord(cRef(0, CORVEL_OBJ_DELAY, 0), 500, PARAM_DELAY);
  const CParam cOutDelay = cWord(cRef(8, CORVEL_OBJ_DELAY, 0), 500, PARAM_DELAY);
  const CParam cInEQ = cWord(cRef(0, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 8), 6000);
  const CParam cOutEQ = cWord(cRef(8, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 2), 6000);
  const CParam cDEQ = cWord(cRef(0, CORVEL_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 0), 90000);
  const CParam cComp = cGain(cRef(0, CORVEL_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD), 900);
  const CParam cLocal = cGain(cCross(8, 0), -400);
  const CParam cNetwork = cGain(cCross(8, 0, CORVEL_OBJ_NETWORK_MATRIX), -400);
  const CParam cLimiter = cGain(cRef(8, CORVEL_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 900);
  // Apart from phase, a group owns an even bit for edit and the next odd bit for view, and either
  // of them refuses the edit. For phase, bit 22 covers inputs and bit 23 outputs. An input mute
  // falls under the input gains, bits 0 and 1, whereas output mutes have bits 24 and 25 of their
  // own. Rows marked false set another group's bit, which must not leak over.
  const SCase aCases[] = {
      {"input gain, edit input gains", cInGain, 0, true, fnInGain},
      {"input gain, view input gains", cInGain, 1, true, fnInGain},
      {"input gain, edit output gains", cInGain, 12, false, fnInGain},
      {"output gain, edit output gains", cOutGain, 12, true, fnOutGain},
      {"output gain, view output gains", cOutGain, 13, true, fnOutGain},
      {"output gain, edit output mutes", cOutGain, 24, false, fnOutGain},
      {"input mute, edit input gains", cInMute, 0, true, fnInFlags},
      {"input mute, view input gains", cInMute, 1, true, fnInFlags},
      {"output mute, edit output mutes", cOutMute, 24, true, fnOutFlags},
      {"output mute, view output mutes", cOutMute, 25, true, fnOutFlags},
      {"output mute, edit output gains", cOutMute, 12, false, fnOutFlags},
      {"input phase, view input phase", cInPhase, 22, true, fnInFlags},
      {"input phase, edit input gains", cInPhase, 0, false, fnInFlags},
      {"output phase, view output phase", cOutPhase, 23, true, fnOutFlags},
      {"output phase, view input phase", cOutPhase, 22, false, fnOutFlags},
      {"input delay, edit", cInDelay, 6, true, fnInDelay},
      {"input delay, view", cInDelay, 7, true, fnInDelay},
      {"output delay, edit", cOutDelay, 18, true, fnOutDelay},
      {"output delay, view", cOutDelay, 19, true, fnOutDelay},
      {"input high-pass, edit input EQ", cInEQ, 2, true, fnInEQ},
      {"input high-pass, view input EQ", cInEQ, 3, true, fnInEQ},
      {"input high-pass, edit output EQ", cInEQ, 14, false, fnInEQ},
      {"output band, edit output EQ", cOutEQ, 14, true, fnOutEQ},
      {"output band, view output EQ", cOutEQ, 15, true, fnOutEQ},
      {"DEQ, edit", cDEQ, 4, true, fnDEQ},
      {"DEQ, view", cDEQ, 5, true, fnDEQ},
      {"compressor, edit", cComp, 8, true, fnComp},
      {"compressor, view", cComp, 9, true, fnComp},
      {"local crosspoint, edit local matrix", cLocal, 10, true, fnLocal},
      {"local crosspoint, view local matrix", cLocal, 11, true, fnLocal},
      {"local crosspoint, edit network matrix", cLocal, 16, false, fnLocal},
      {"network crosspoint, edit network matrix", cNetwork, 16, true, fnNetwork},
      {"network crosspoint, view network matrix", cNetwork, 17, true, fnNetwork},
      {"network crosspoint, edit local matrix", cNetwork, 10, false, fnNetwork},
      {"limiter, edit", cLimiter, 20, true, fnLimiter},
      {"limiter, view", cLimiter, 21, true, fnLimiter},
      {"limiter, edit output gains", cLimiter, 12, false, fnLimiter},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    // The report at the end of the previous row has already written its value, so without this
    // reset the next edit of the same parameter would change nothing and look refused.
    m_pcDevice->vSetDefaultSettings(objs(), header(), "Current Settings");
    vClearQueue();
    vRestrict(1u << s.ulBit);
    const LONG32 lBefore = s.fnValue(objs());
    vSet(s.cParam);
    EXPECT_EQ(s.fnValue(objs()) == lBefore, s.bRefused);
    EXPECT_EQ(cQueueIDs().empty(), s.bRefused);
    // The control is disabled by the edit option only (and the phase options).
    const bool bEditBit = s.ulBit % 2 == 0 || s.ulBit == 23;
    // Refusing and disabling are separate: bit 13, view output gains, refuses the edit but is odd,
    // so the control stays enabled, while bit 12 does both. Bit 23 is odd and still disables,
    // because phase has no separate edit bit.
    EXPECT_EQ(m_pcDevice->bParameterEnabled(s.cParam.cGetParamRef()), !(s.bRefused && bEditBit));
    // A unit's report passes whatever the options.
    vSet(s.cParam, false);
    // This also proves that the written value differs from the default, without which the refusal
    // check above would mean nothing.
    EXPECT_NE(s.fnValue(objs()), lBefore);
  }
  // The options hold only while locked with the restricted control panel.
  struct SLock {
    const char* pchName;
    ULONG32 ulCode;
    bool bRefused;
  };
  // The lock code holds the PIN and the panel flags in one word, and both a PIN and the
  // restricted-panel flag are needed before the options count.
  const SLock aLocks[] = {
      {"PIN and restricted panel", 1234 | CORVEL_LOCK_RESTRICTED_PANEL, true},
      {"PIN, front-panel recall only", 1234 | CORVEL_LOCK_FRONT_PANEL_RECALL, false},
      {"restricted panel without a PIN", CORVEL_LOCK_RESTRICTED_PANEL, false},
  };
  for (const SLock& s : aLocks) {
    SCOPED_TRACE(s.pchName);
    // Written straight into the model as the baseline: an accepted edit leaves -500 here and a
    // refused one leaves 0.
    objs().m_cGain[0].m_lGain = 0;
    m_pcDevice->m_sDeviceInfo.ulLockCode = s.ulCode;
    m_pcDevice->m_sDeviceInfo.ulRestrictionFlags = 0xFFFFFFFF;
    vSet(cInGain);
    EXPECT_EQ(objs().m_cGain[0].m_lGain == 0, s.bRefused);
  }
}

// A dropped mode is seen in four places: the header's mode, the two extra messages, the panel's
// page and the posted redraw. The send flag governs the crosspoint's own message only, so an
// unsent edit in a crossover mode still queues the names and the masks.
TEST_F(CorvelParamsTest, ALocalCrosspointEditInACrossoverModeDropsToFreeRoutingUnlessTheWizardIsOpen) {
  struct SCase {
    const char* pchName;
    ULONG32 ulKind;
    UCHAR ucMode;
    bool bWizard;
    bool bSend;
    UCHAR ucModeAfter;
    std::vector<ULONG32> cQueued;
  };
  // The ID of that message is not compared; 0 marks its place in the expected order, after the
  // names and the routing mode.
  const ULONG32 X = 0;  // the crosspoint's own message
  const SCase aCases[] = {
      {"2x4 crossover", CORVEL_OBJ_LOCAL_MATRIX, ROUTING_MODE_2X4_XOVER, false, true, ROUTING_MODE_FREE_ROUTING,
       {SET_CHANNEL_NAMES, SET_ROUTING_MODE, X}},
      {"1x8 crossover", CORVEL_OBJ_LOCAL_MATRIX, ROUTING_MODE_1X8_XOVER, false, true, ROUTING_MODE_FREE_ROUTING,
       {SET_CHANNEL_NAMES, SET_ROUTING_MODE, X}},
      {"2x2 crossover + 2 aux without the send flag", CORVEL_OBJ_LOCAL_MATRIX, ROUTING_MODE_2X2_XOVER_2AUX, false,
       false, ROUTING_MODE_FREE_ROUTING, {SET_CHANNEL_NAMES, SET_ROUTING_MODE}},
      {"2x4 crossover with the wizard open", CORVEL_OBJ_LOCAL_MATRIX, ROUTING_MODE_2X4_XOVER, true, true,
       ROUTING_MODE_2X4_XOVER, {X}},
      {"mix matrix", CORVEL_OBJ_LOCAL_MATRIX, ROUTING_MODE_MIX_MATRIX, false, true, ROUTING_MODE_MIX_MATRIX, {X}},
      {"free routing", CORVEL_OBJ_LOCAL_MATRIX, ROUTING_MODE_FREE_ROUTING, false, true, ROUTING_MODE_FREE_ROUTING, {X}},
      {"a network crosspoint keeps the mode", CORVEL_OBJ_NETWORK_MATRIX, ROUTING_MODE_2X4_XOVER, false, true,
       ROUTING_MODE_2X4_XOVER, {X}},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    // Work left from the previous row is run first and its traces are cleared after; the other way
    // round, a late page or message would be counted for this row.
    m_cPlatform.ulDrain();
    m_sPanel.cPages.clear();
    m_cPlatform.vClearMessages();
    header().ucRoutingMode = s.ucMode;
    m_pcDevice->m_bRoutingWizardOpen = s.bWizard;
    vSet(cGain(cCross(9, 1, s.ulKind), -1000), s.bSend);
    EXPECT_EQ(header().ucRoutingMode, s.ucModeAfter);
    std::vector<ULONG32> cIDs = cQueueIDs();
    // Any ID besides the two of the drop becomes X, so the comparison still checks the number and
    // order of the messages.
    for (ULONG32& ul : cIDs)
      if (ul != SET_CHANNEL_NAMES && ul != SET_ROUTING_MODE) ul = X;
    EXPECT_EQ(cIDs, s.cQueued);
    const bool bDropped = s.ucMode != s.ucModeAfter;
    // The panel shows its page again on the main thread, then redraws.
    EXPECT_EQ(m_sPanel.cPages.size(), bDropped ? 1u : 0u);
    const std::vector<ULONG32> cPosted = m_cPlatform.cPostedCodes();
    EXPECT_EQ(std::count(cPosted.begin(), cPosted.end(), CORE_MSG_REDRAW_DEVICE_PANEL), bDropped ? 1 : 0);
    if (bDropped) {
      // 197 bytes: 193, the 16 names, the new mode; then the 16 masks.
      const std::string strNames = strPayloadOf(SET_CHANNEL_NAMES);
      // The first four bytes are 193 as a little-endian word, C1 in hex, and do not count
      // themselves: 192 bytes of names, 12 for each, and 1 for the mode make 193, and 4 more make
      // 197.
      EXPECT_EQ(strNames.substr(0, 11), "C1 00 00 00");
      // Each byte prints as two digits and a space, except that the last has no space: 197 * 3 - 1
      // is 590 characters.
      EXPECT_EQ(strNames.size(), 197u * 3 - 1);
      EXPECT_EQ(strNames.substr(strNames.size() - 2), "01");
      // The expected bytes are read from the header after the edit, so this checks that the
      // message agrees with the model, not which links the drop leaves.
      EXPECT_EQ(strPayloadOf(SET_ROUTING_MODE), strToHex(std::string(reinterpret_cast<const char*>(header().ucLinkMask), 16)));
    }
  }
  m_pcDevice->m_bRoutingWizardOpen = false;
}

// An output's limiter with automatic attack takes its high-pass frequency,
// or 0 with the filter bypassed, as parameter 6 (the attack from a
// frequency); linked outputs follow in the model.
TEST_F(CorvelParamsTest, TheAutomaticAttackFollowsTheHighPassFilter) {
  // Computes the expected attack with the limiter's own setter, on a copy, so the model is
  // untouched and the test holds no attack figures. The result is for output 1's limiter as it
  // stands at the call.
  auto ulAttackFor = [&](ULONG32 ulFreq) {
    CLimiterObj c = objs().m_cLimiter[0];
    CParam p(cRef(8, CORVEL_OBJ_LIMITER, LIMITEROBJ_PARAM_ATTACK_FROM_FREQ), ulFreq, PARAM_FREQ);
    // The returned object belongs to the caller, hence the delete, which does nothing for a null
    // result.
    delete c.pcSetParameter(&p, false);
    return c.m_ulAttack;
  };
  // If both frequencies gave the same attack, the checks below could not tell a followed filter
  // from an ignored one.
  ASSERT_NE(ulAttackFor(8000), ulAttackFor(0));
  vLink(false, 0x03);  // outputs 1 and 2
  objs().m_cLimiter[0].m_ulAuto = objs().m_cLimiter[1].m_ulAuto = 1;
  vEdit(cWord(cRef(8, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, CORVEL_OUTPUT_HPF), 8000));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulAttackFor(8000));
  EXPECT_EQ(objs().m_cLimiter[1].m_ulAttack, ulAttackFor(8000));
  // The edited output sends its filter and its limiter; the linked one nothing.
  EXPECT_EQ(cQueueChannels(), (std::vector<LONG32>{8, 8}));
  vEdit(cWord(cRef(8, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, CORVEL_OUTPUT_HPF), 1, PARAM_BOOL));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulAttackFor(0));
  // Without automatic attack the limiter keeps its attack.
  objs().m_cLimiter[0].m_ulAuto = objs().m_cLimiter[1].m_ulAuto = 0;
  // At this point the attack is still the one for frequency 0. Ending the bypass would bring back
  // the one for 8000 if auto were on, so an unchanged value shows that the flag is honoured.
  const ULONG32 ulAttack = objs().m_cLimiter[0].m_ulAttack;
  vEdit(cWord(cRef(8, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, CORVEL_OUTPUT_HPF), 0, PARAM_BOOL));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulAttack);

  // Switching auto on takes the addressed output's HPF into every linked
  // limiter, in the model: the auto flag is the one message.
  vClearQueue();
  objs().m_cOutputHPF[0].m_ulFrequency = 8000;
  objs().m_cOutputHPF[0].m_ucBypass = 0;
  // Cleared so that a leftover attack on the linked limiter cannot pass for a new one.
  objs().m_cLimiter[1].m_ulAttack = 0;
  vEdit(cWord(cRef(8, CORVEL_OBJ_LIMITER, LIMITEROBJ_PARAM_AUTO), 1, PARAM_BOOL));
  for (ULONG32 o : {0u, 1u}) {
    EXPECT_EQ(objs().m_cLimiter[o].m_ulAttack, ulAttackFor(8000)) << o;
    EXPECT_EQ(objs().m_cLimiter[o].m_ulAuto, 1u) << o;
  }
  EXPECT_EQ(cQueueChannels(), std::vector<LONG32>{8});
}

// The note after a gain edit: type, MAC, 144, the 16 channel gains, then
// the local and the network crosspoints output by output.
TEST_F(CorvelParamsTest, TheWallPanelGainsNoteHoldsEveryGainInItsPlace) {
  CFakeFamilyRegistration cFakes;
  CDevice* pcWall = m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_WALL, "");
  ASSERT_TRUE(pcWall);
  for (ULONG32 c = 0; c < CORVEL_NUM_CHANNELS; ++c) objs().m_cGain[c].m_lGain = 0;
  for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i)
    for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o)
      objs().m_cLocalMatrixGain[i][o].m_lGain = objs().m_cNetworkMatrixGain[i][o].m_lGain = 0;
  objs().m_cLocalMatrixGain[2][1].m_lGain = -50;     // input C to output 2: local word 8 * 1 + 2
  objs().m_cNetworkMatrixGain[7][7].m_lGain = -300;  // input H to output 8: network word 63
  vClearQueue(pcWall);
  vEdit(cGain(cRef(15, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -600));
  ASSERT_EQ(cQueueIDs(pcWall), std::vector<ULONG32>{CONTROL_PANEL_GET_GAINS});
  auto strZeros = [](size_t n) { return std::string(4 * n, '\0'); };
  // Words are little-endian two's complement: -600 is FFFFFDA8, sent as A8 FD FF FF, -50 is CE FF
  // FF FF and -300 is D4 FE FF FF. Each matrix takes 64 words, so local word 10 has 10 zeros
  // before it and 53 after, and network word 63 comes last.
  const std::string strExpected =
      strHex("F5 01 00 00  00 1B 2C 3D  4E 07 00 00  90 00 00 00") +  // 501, MAC 0-3, MAC 4-5, 144 gains
      strZeros(15) + strHex("A8 FD FF FF") +                         // channels 0-15, output 8 -600
      strZeros(10) + strHex("CE FF FF FF") + strZeros(53) +          // local
      strZeros(63) + strHex("D4 FE FF FF");                          // network
  // Guards the hand-built text: 16 bytes of head and 144 gains of 4 bytes, 16 + 576.
  ASSERT_EQ(strExpected.size(), 592u);
  EXPECT_EQ(strPayloadOf(CONTROL_PANEL_GET_GAINS, pcWall), strToHex(strExpected));
  // A crosspoint gain of either matrix sends it too; a mute, a report and a
  // refused edit do not.
  for (ULONG32 ulKind : {CORVEL_OBJ_LOCAL_MATRIX, CORVEL_OBJ_NETWORK_MATRIX}) {
    vClearQueue(pcWall);
    vEdit(cGain(cCross(9, 2, ulKind), -70));
    EXPECT_EQ(cQueueIDs(pcWall).size(), 1u) << ulKind;
  }
  vClearQueue(pcWall);
  vEdit(cWord(cRef(0, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL));
  vSet(cGain(cRef(0, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -800), false);
  // The restriction comes last because bit 0 also refuses input mutes; set earlier, it would stop
  // the mute above for the wrong reason.
  vRestrict(1u << 0);
  vEdit(cGain(cRef(0, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -900));
  EXPECT_TRUE(cQueueIDs(pcWall).empty());
}

// A second edit of the same object takes the place of the first one's waiting message, unless the
// first was queued with keep, which leaves both. The online state and the send flag decide only
// what is queued, while the model changes in each case.
TEST_F(CorvelParamsTest, OnlyTheEditsOwnMessageIsQueuedOnlineWithTheSendFlagAndKeepProtectsIt) {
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
    vSet(cGain(cRef(12, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -300), s.bSend, s.bKeep);
    EXPECT_EQ(objs().m_cGain[12].m_lGain, -300);
    vSet(cGain(cRef(12, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -400), s.bSend, false);
    EXPECT_EQ(cQueueIDs().size(), s.ulQueuedAfterTwo);
  }
}

}  // namespace
}  // namespace vantor_test
