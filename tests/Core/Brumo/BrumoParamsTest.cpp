// Editing and reading the Brumo parameters: the addressing of the twelve
// object kinds, the link spread inside the device, the lock options, the
// crosspoint rule of the crossover modes, the limiters' automatic attack,
// the wall panels' gain block, the modified mark, and the read, enable and
// hide tables.
#include <algorithm>
#include <functional>

#include "BrumoParamsFixture.h"
#include "Core/LinkObject.h"
#include "support/FakeFamily.h"

namespace vantor_test {
namespace {

// Drives parameter edits and readings of one Brumo device and checks four results: the current
// settings, the send queue, the modified bit of the current preset and what readers return. Edits
// go in either through the system object, as a user's would, or straight into the device, where
// the send flag tells a user's edit from a unit's report. Most tests walk a table of cases over
// the same device, so a row starts by resetting whatever its checks depend on, such as the queue,
// the preset mark or the lock. The device must be online before an edit can queue anything, so
// set-up ends by going online and emptying the queue.
class BrumoParamsTest : public CBrumoParamsFixture {
 protected:
  void SetUp() override {
    CBrumoParamsFixture::SetUp();
    m_pcCore->m_bOnline = true;
    vClearQueue();
  }
  // Slot 1 current and not modified.
  void vCurrentPreset() {
    // The used table counts from 0 and the current preset from 1, so slot 1 is entry 0 here and
    // the value 1 below. Writing plain 1 also clears the 0x80 bit, which is the modified mark.
    m_pcDevice->m_ucPresetUsed[0] = 1;
    m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 1;
  }
  // The mark shares a byte with the slot number: slot 1 reads 0x01 when unmodified and 0x81 when
  // modified. Compare the number only after masking this bit.
  bool bModified() { return (m_pcDevice->m_sDeviceInfo.ucCurrentPreset & 0x80) != 0; }
};

// Gains are signed and in hundredths of a dB, so -500 is -5 dB. The same scale holds for
// thresholds and meter levels.
CParam cGain(const CParamRef& c, LONG32 l) { return CParam::cMakeGain(c, l); }
// For the unsigned values. The type defaults to a frequency, so delays and switches must pass
// theirs, or the parameter carries the wrong type.
CParam cWord(const CParamRef& c, ULONG32 ul, ULONG32 ulType = PARAM_FREQ) { return CParam(c, ul, ulType); }

// Which element of the current settings a reference reaches, or none.
TEST_F(BrumoParamsTest, AddressingReachesTheNamedElementAndNothingOutOfRange) {
  using FValue = std::function<LONG32(CBrumoProcObjs&)>;
  // The expected element is read straight from the settings by a function and not through the
  // device's own getter. A setter and getter that shared the same wrong index would otherwise
  // agree with each other and pass.
  struct SCase {
    const char* pchName;
    CParam cParam;
    FValue fnValue;  // null: the reference names no object
    bool bMeter;
  };
  // Channels 0 to 3 are inputs and 4 to 11 outputs, while output-only arrays count from 0: the
  // limiter of channel 9 is element 9 - 4 = 5. Crosspoints are stored input first, so output
  // channel 4 with input 2 is element [2][0]. Filter indexes run on past the bands: an input has
  // bands 0 to 7 and its high-pass at 8, an output has bands 0 to 15, the high-pass at 16 and the
  // low-pass at 17.
  const SCase aCases[] = {
      {"input gain", cGain(cRef(0, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -500),
       [](CBrumoProcObjs& b) { return b.m_cGain[0].m_lGain; }, false},
      {"output 8 gain", cGain(cRef(11, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -700),
       [](CBrumoProcObjs& b) { return b.m_cGain[11].m_lGain; }, false},
      {"crosspoint C to 1", cGain(cCross(4, 2), -300), [](CBrumoProcObjs& b) { return b.m_cMatrixGain[2][0].m_lGain; },
       false},
      {"crosspoint D to 8", cGain(cCross(11, 3), -200), [](CBrumoProcObjs& b) { return b.m_cMatrixGain[3][7].m_lGain; },
       false},
      {"input delay", cWord(cRef(1, BRUMO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY), 1000, PARAM_DELAY),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cDelay[1].m_ulDelay); }, false},
      {"input band 8", cWord(cRef(1, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 7), 50000),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cInputPEQ[1][7].m_ulFrequency); }, false},
      {"input high-pass", cWord(cRef(2, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 8), 5000),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cInputHPF[2].m_ulFrequency); }, false},
      {"output band 16", cWord(cRef(5, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 15), 80000),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cOutputPEQ[1][15].m_ulFrequency); }, false},
      {"output high-pass", cWord(cRef(6, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 16), 8000),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cOutputHPF[2].m_ulFrequency); }, false},
      {"output low-pass", cWord(cRef(7, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 17), 1000000),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cOutputLPF[3].m_ulFrequency); }, false},
      {"limiter", cGain(cRef(9, BRUMO_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 1000),
       [](CBrumoProcObjs& b) { return b.m_cLimiter[5].m_lThreshold; }, false},
      {"compressor", cGain(cRef(3, BRUMO_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD), 1000),
       [](CBrumoProcObjs& b) { return b.m_cCompressor[3].m_lThreshold; }, false},
      {"DEQ band 3", cWord(cRef(0, BRUMO_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 2), 100000),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cInputDEQ[0][2].m_ulFrequency); }, false},
      {"graphic EQ band 28", cGain(cRef(1, BRUMO_OBJ_GEQ, GEQOBJ_PARAM_BAND_GAIN, 27), -600),
       [](CBrumoProcObjs& b) { return b.m_cGEQ[1].m_alBandGain[27]; }, false},
      {"level meter", cGain(cRef(2, BRUMO_OBJ_LEVEL_METER, 0), -1500),
       [](CBrumoProcObjs& b) { return b.m_cLevelMeter[2].m_lLevel; }, true},
      {"limiter meter", cGain(cRef(10, BRUMO_OBJ_LIMITER_METER, 0), -300),
       [](CBrumoProcObjs& b) { return b.m_cLimiterMeter[6].m_lLevel; }, true},
      {"DEQ meter", cGain(cRef(3, BRUMO_OBJ_DEQ_METER, 0, 1), -400),
       [](CBrumoProcObjs& b) { return b.m_cInputDEQMeter[3][1].m_lLevel; }, true},
      {"compressor level", cGain(cRef(1, BRUMO_OBJ_COMP_LEVEL_METER, 0), -900),
       [](CBrumoProcObjs& b) { return b.m_cCompressorMeter[1].m_lLevel; }, true},
      // Out of range: a damaged control or wall-panel entry.
      {"channel 12", cGain(cRef(12, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -500), nullptr, false},
      {"crosspoint of an input", cGain(cCross(3, 0), -500), nullptr, false},
      {"crosspoint input 4", cGain(cCross(4, 4), -500), nullptr, false},
      {"input filter 9", cWord(cRef(0, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 9), 5000), nullptr, false},
      {"output filter 18", cWord(cRef(4, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 18), 5000), nullptr, false},
      {"limiter of an input", cGain(cRef(0, BRUMO_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 1000), nullptr, false},
      {"compressor of an output", cGain(cRef(4, BRUMO_OBJ_COMPRESSOR, 0), 1000), nullptr, false},
      {"DEQ of an output", cWord(cRef(4, BRUMO_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 0), 100000), nullptr, false},
      {"DEQ band 4", cWord(cRef(0, BRUMO_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 3), 100000), nullptr, false},
      {"graphic EQ band 29", cGain(cRef(0, BRUMO_OBJ_GEQ, 0, 28), -600), nullptr, false},
      {"graphic EQ of an output", cGain(cRef(4, BRUMO_OBJ_GEQ, 0, 0), -600), nullptr, false},
      {"limiter meter of an input", cGain(cRef(0, BRUMO_OBJ_LIMITER_METER, 0), -300), nullptr, false},
      {"DEQ meter of an output", cGain(cRef(4, BRUMO_OBJ_DEQ_METER, 0, 0), -300), nullptr, false},
      {"compressor level of an output", cGain(cRef(4, BRUMO_OBJ_COMP_LEVEL_METER, 0), -300), nullptr, false},
      {"object 12", cGain(cRef(0, 12, 0), -300), nullptr, false},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    // The previous row may have marked the preset and left messages behind, so both are reset
    // before the edit. Otherwise a row that should change nothing would fail on its predecessor's
    // traces.
    vCurrentPreset();
    vClearQueue();
    const CParamRef& r = s.cParam.cGetParamRef();
    // Gains are read with the signed accessor and the rest with the unsigned one, then both are
    // brought to one signed type so that a single comparison serves all rows.
    const LONG32 lWritten = s.cParam.ulGetParamType() == PARAM_GAIN ? s.cParam.lGetValue()
                                                                    : static_cast<LONG32>(s.cParam.ulGetValue());
    // Going straight into the device makes the refusal of a bad reference the device's own, not
    // something the system object filtered out before.
    vSet(s.cParam);
    // A reference to no object has to be harmless on all paths: the write leaves no message and no
    // mark, and the read gives the empty type instead of a value from a neighbouring element.
    if (!s.fnValue) {
      EXPECT_TRUE(cQueueIDs().empty());
      EXPECT_FALSE(bModified());
      EXPECT_EQ(cGet(r).ulGetParamType(), static_cast<ULONG32>(PARAM_NONE));
      // Such a reference is disabled and yet not hidden, so neither answer can be derived from the
      // other.
      EXPECT_FALSE(m_pcDevice->bParameterEnabled(r));
      EXPECT_FALSE(m_pcDevice->bParameterHidden(r));
      continue;
    }
    EXPECT_EQ(s.fnValue(objs()), lWritten);
    // A meter accepts the written value without marking the preset. The row stops here because
    // reading a meter of an unconnected unit gives a fall-back value, not the one just written, so
    // the comparison further down would fail.
    if (s.bMeter) {
      EXPECT_FALSE(bModified());
      continue;
    }
    EXPECT_TRUE(bModified());
    // (An output's high-pass edit may move its limiter's automatic attack too.)
    const std::vector<LONG32> cChannels = cQueueChannels();
    // Without this stop an empty queue would let the loop below pass without checking anything.
    ASSERT_FALSE(cChannels.empty());
    for (LONG32 l : cChannels) EXPECT_EQ(l, static_cast<LONG32>(r.ulGetChannel()));
    // The value is now read back through the device. The accessor follows the type the device
    // answers with, so an answer of the wrong type shows up as a wrong value.
    const CParam c = cGet(r);
    EXPECT_EQ(c.ulGetParamType() == PARAM_GAIN ? c.lGetValue() : static_cast<LONG32>(c.ulGetValue()), lWritten);
    EXPECT_TRUE(m_pcDevice->bParameterEnabled(r));
  }
}

// An open panel that records the parameters it is told of.
class CRecordingPanel : public CBaseControlPanel {
 public:
  explicit CRecordingPanel(CCore* pc) : CBaseControlPanel(pc) {}
  CXPString strGetPanelName() override { return CXPString("Recording"); }
  // Keeps one entry per call, duplicates included, so a test can tell a change announced once from
  // one announced twice. The new values are not kept.
  void vOnParamChanged(const CParam& c, std::vector<CXPRect>&) override { cRefs.push_back(c.cGetParamRef()); }
  std::vector<CParamRef> cRefs;
};

// Input A linked with B, output 1 with 2: an edit of the first changes the
// second in the model only; mute, polarity and crosspoints stay.
TEST_F(BrumoParamsTest, LinkedChannelsFollowInTheModelButOnlyTheAddressedMessageIsQueued) {
  using FValue = std::function<LONG32(CBrumoProcObjs&)>;
  // The function looks at the neighbour of the edited channel, not at the edited one. The flag
  // tells whether that neighbour is expected to take the new value or keep its old one.
  struct SCase {
    const char* pchName;
    CParam cParam;
    FValue fnLinked;  // the same element of the linked channel
    bool bSpreads;
  };
  const SCase aCases[] = {
      {"gain", cGain(cRef(0, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -600),
       [](CBrumoProcObjs& b) { return b.m_cGain[1].m_lGain; }, true},
      {"mute", cWord(cRef(0, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cGain[1].m_ucFlags & 1); }, false},
      {"polarity", cWord(cRef(4, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_FLAG1), 1, PARAM_BOOL),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>((b.m_cGain[5].m_ucFlags >> 1) & 1); }, false},
      {"delay", cWord(cRef(4, BRUMO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY), 2000, PARAM_DELAY),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cDelay[5].m_ulDelay); }, true},
      {"input band", cWord(cRef(0, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 3), 70000),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cInputPEQ[1][3].m_ulFrequency); }, true},
      {"output low-pass", cWord(cRef(4, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 17), 900000),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cOutputLPF[1].m_ulFrequency); }, true},
      {"compressor", cGain(cRef(0, BRUMO_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD), 1200),
       [](CBrumoProcObjs& b) { return b.m_cCompressor[1].m_lThreshold; }, true},
      {"DEQ", cWord(cRef(0, BRUMO_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 1), 120000),
       [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cInputDEQ[1][1].m_ulFrequency); }, true},
      {"graphic EQ", cGain(cRef(0, BRUMO_OBJ_GEQ, GEQOBJ_PARAM_BAND_GAIN, 5), -400),
       [](CBrumoProcObjs& b) { return b.m_cGEQ[1].m_alBandGain[5]; }, true},
      {"limiter", cGain(cRef(4, BRUMO_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 1100),
       [](CBrumoProcObjs& b) { return b.m_cLimiter[1].m_lThreshold; }, true},
      {"crosspoint", cGain(cCross(4, 1), -900), [](CBrumoProcObjs& b) { return b.m_cMatrixGain[1][1].m_lGain; }, false},
  };
  // The mask bits count within a side, so 0x03 means channels 0 and 1 for the inputs and channels
  // 4 and 5 for the outputs. The mask is stored at both members of the pair.
  vLink(true, 0x03);
  vLink(false, 0x03);
  CRecordingPanel cPanel(m_pcCore.get());
  // The panel is registered by address and lives on this function's stack, so it has to be taken
  // off the list again before the function ends.
  m_pcCore->ulAddOpenPanel(&cPanel);
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    cPanel.cRefs.clear();
    // Read afresh for each row, since the rows share one device. Rows that must not spread are
    // compared with this value and not with a fixed default.
    const LONG32 lBefore = s.fnLinked(objs());
    const LONG32 lWritten = s.cParam.ulGetParamType() == PARAM_GAIN ? s.cParam.lGetValue()
                                                                    : static_cast<LONG32>(s.cParam.ulGetValue());
    // The edit goes through the system object with links on, the path a user's edit takes, and
    // that path also notifies the open panels.
    vEdit(s.cParam);
    EXPECT_EQ(s.fnLinked(objs()), s.bSpreads ? lWritten : lBefore);
    // The queue holds one message, for the addressed channel, even where two channels changed in
    // the model. The gain row, for example, changes channels 0 and 1 but queues channel 0 alone.
    EXPECT_EQ(cQueueChannels(), std::vector<LONG32>{static_cast<LONG32>(s.cParam.cGetParamRef().ulGetChannel())});
    // The panels are told of the linked channel's change.
    CParamRef cLinkedRef = s.cParam.cGetParamRef();
    // The pairs are neighbours, so the linked reference is the same one with the channel raised by
    // 1: 0 becomes 1 and 4 becomes 5. For the crosspoint this is the same input on output 2.
    cLinkedRef.vSetChannel(cLinkedRef.ulGetChannel() + 1);
    // An exact count catches a missing notice as well as a doubled one. Rows that do not spread
    // must give none for the neighbour.
    EXPECT_EQ(std::count(cPanel.cRefs.begin(), cPanel.cRefs.end(), cLinkedRef), s.bSpreads ? 1 : 0);
  }
  m_pcCore->vRemoveOpenPanel(&cPanel);
}

// The block is built once the addressed channel changed: a linked channel
// after it still shows its old gain, one before it the new one.
TEST_F(BrumoParamsTest, TheWallPanelGainBlockFollowsTheAddressedChannel) {
  CFakeFamilyRegistration cFakes;
  CDevice* pcWall = m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_WALL, "");
  ASSERT_TRUE(pcWall);
  // With all gains at 0 the expected block is known byte for byte. The values set after these
  // loops and the edits in the rows are then its sole non-zero words.
  for (ULONG32 c = 0; c < BRUMO_NUM_CHANNELS; ++c) objs().m_cGain[c].m_lGain = 0;
  for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i)
    for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) objs().m_cMatrixGain[i][o].m_lGain = 0;
  objs().m_cGain[1].m_lGain = -100;
  objs().m_cMatrixGain[2][1].m_lGain = -50;  // input C to output 2: word 4 * 1 + 2
  vLink(true, 0x03);
  // The wall panel has a queue of its own, guarded by its own mutex, and the fixture's clearing
  // helper empties just the Brumo device's.
  auto vWallQueueClear = [&] {
    std::lock_guard<std::mutex> cLock(pcWall->m_cMutex);
    pcWall->vClearMessageQueue();
  };
  // The 44 gains are the 12 channel gains followed by 4 x 8 = 32 crosspoints. They come after
  // these 16 head bytes as little-endian 32-bit words.
  const char* pchHead =
      "F0 00 00 00  00 1B 2C 3D  4E 07 00 00  2C 00 00 00";  // type 240, MAC 0-3, MAC 4-5, 44 gains
  const std::string strZeros(4 * 10, '\0');
  // The block lists crosspoints output by output, the other way round from the settings array,
  // which is input first. Input C to output 2 is word 6, so 6 zero words, the -50 (CE FF FF FF)
  // and 25 more zero words make up the 32.
  const std::string strMatrix = std::string(4 * 6, '\0') + strHex("CE FF FF FF") + std::string(4 * 25, '\0');
  struct SCase {
    const char* pchName;
    ULONG32 ulChannel;
    const char* pchChannels01;  // the gains of inputs A and B in the block
  };
  // The first row relies on B still holding the -100 set above, so it has to run first: its own
  // edit leaves both A and B at -600. The second row overwrites both and does not depend on what
  // came before.
  const SCase aCases[] = {
      {"input A, B linked after it keeps its old gain", 0, "A8 FD FF FF  9C FF FF FF"},  // -600, -100
      {"input B, A linked before it shows the new one", 1, "E0 FC FF FF  E0 FC FF FF"},  // -800, -800
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vWallQueueClear();
    vClearQueue();
    vEdit(cGain(cRef(s.ulChannel, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), s.ulChannel == 0 ? -600 : -800));
    // One block per edit, although the link changes two channels. A block for the linked channel
    // as well would make this list two entries long.
    ASSERT_EQ(cQueueIDs(pcWall), std::vector<ULONG32>{CONTROL_PANEL_GET_GAINS});
    // Both sides are turned into hex text, so that a mismatch prints readable bytes instead of raw
    // binary.
    EXPECT_EQ(strToHex(strPayload(0, pcWall)),
              strToHex(strHex(pchHead) + strHex(s.pchChannels01) + strZeros + strMatrix));
  }
  // A crosspoint gain is sent too; a mute and a refused edit are not.
  vWallQueueClear();
  vEdit(cGain(cCross(5, 2), -70));
  EXPECT_EQ(cQueueIDs(pcWall).size(), 1u);
  vWallQueueClear();
  // The mute has to be tried before the lock is set. Bit 0 refuses input mutes along with input
  // gains, so in the other order the missing block would only show that the mute was refused, not
  // that mutes send none.
  vEdit(cWord(cRef(0, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL));
  vRestrict(1u << 0);
  vEdit(cGain(cRef(0, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -900));
  EXPECT_TRUE(cQueueIDs(pcWall).empty());
}

// With the send flag, while locked with the restricted control panel, a set
// option bit of the edit's group refuses it: nothing changes and nothing is
// queued, but the preset is marked modified. The same value without the
// send flag (a unit's report) is taken.
TEST_F(BrumoParamsTest, LockOptionsRefuseUserEditsOfTheirGroupOnly) {
  using FValue = std::function<LONG32(CBrumoProcObjs&)>;
  // The bit is a position in the restriction flags, not a mask. The function reads the element the
  // edit aims at, which is how a refusal is told from an accepted edit.
  struct SCase {
    const char* pchName;
    CParam cParam;
    ULONG32 ulBit;
    bool bRefused;
    FValue fnValue;
  };
  auto fnInGain = [](CBrumoProcObjs& b) { return b.m_cGain[0].m_lGain; };
  auto fnOutGain = [](CBrumoProcObjs& b) { return b.m_cGain[4].m_lGain; };
  // The whole flag byte is read because mute is bit 0 and polarity bit 1 of the same byte. One
  // reader therefore serves both kinds of edit.
  auto fnInFlags = [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cGain[0].m_ucFlags); };
  auto fnOutFlags = [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cGain[4].m_ucFlags); };
  const CParam cInGain = cGain(cRef(0, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -500);
  const CParam cOutGain = cGain(cRef(4, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -500);
  const CParam cInMute = cWord(cRef(0, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL);
  const CParam cOutMute = cWord(cRef(4, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL);
  const CParam cInPhase = cWord(cRef(0, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_FLAG1), 1, PARAM_BOOL);
  const CParam cOutPhase = cWord(cRef(4, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_FLAG1), 1, PARAM_BOOL);
  const CParam cInDelay = cWord(cRef(0, BRUMO_OBJ_DELAY, 0), 500, PARAM_DELAY);
  const CParam cOutDelay = cWord(cRef(4, BRUMO_OBJ_DELAY, 0), 500, PARAM_DELAY);
  const CParam cInEQ = cWord(cRef(0, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 8), 6000);
  const CParam cOutEQ = cWord(cRef(4, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 2), 6000);
  const CParam cDEQ = cWord(cRef(0, BRUMO_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 0), 90000);
  const CParam cComp = cGain(cRef(0, BRUMO_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD), 900);
  const CParam cGEQ = cGain(cRef(0, BRUMO_OBJ_GEQ, 0, 3), -300);
  const CParam cCrossGain = cGain(cCross(4, 0), -400);
  const CParam cLimiter = cGain(cRef(4, BRUMO_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 900);
  auto fnInDelay = [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cDelay[0].m_ulDelay); };
  auto fnOutDelay = [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cDelay[4].m_ulDelay); };
  auto fnInEQ = [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cInputHPF[0].m_ulFrequency); };
  auto fnOutEQ = [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cOutputPEQ[0][2].m_ulFrequency); };
  auto fnDEQ = [](CBrumoProcObjs& b) { return static_cast<LONG32>(b.m_cInputDEQ[0][0].m_ulFrequency); };
  auto fnComp = [](CBrumoProcObjs& b) { return b.m_cCompressor[0].m_lThreshold; };
  auto fnGEQ = [](CBrumoProcObjs& b) { return b.m_cGEQ[0].m_alBandGain[3]; };
  auto fnCross = [](CBrumoProcObjs& b) { return b.m_cMatrixGain[0][0].m_lGain; };
  auto fnLimiter = [](CBrumoProcObjs& b) { return b.m_cLimiter[0].m_lThreshold; };
  // For writing, a view bit refuses just as the edit bit beside it does. Input mutes go with the
  // input gains on bit 0, but output mutes have their own bits 24 and 25 and ignore bit 12.
  // Polarity answers to bits 22 and 23. The rows marked false set a neighbouring group's bit, to
  // show that one group does not lock another.
  const SCase aCases[] = {
      {"input gain, EditInputGains", cInGain, 0, true, fnInGain},
      {"input gain, ViewInputGains", cInGain, 1, true, fnInGain},
      {"input gain, EditOutputGains", cInGain, 12, false, fnInGain},
      {"output gain, EditOutputGains", cOutGain, 12, true, fnOutGain},
      {"output gain, ViewOutputGains", cOutGain, 13, true, fnOutGain},
      {"output gain, EditInputGains", cOutGain, 0, false, fnOutGain},
      {"input mute, EditInputGains", cInMute, 0, true, fnInFlags},
      {"output mute, EditOutputMutes", cOutMute, 24, true, fnOutFlags},
      {"output mute, ViewOutputMutes", cOutMute, 25, true, fnOutFlags},
      {"output mute, EditOutputGains", cOutMute, 12, false, fnOutFlags},
      {"input polarity, ViewInputPhase", cInPhase, 22, true, fnInFlags},
      {"input polarity, EditInputGains", cInPhase, 0, false, fnInFlags},
      {"output polarity, ViewOutputPhase", cOutPhase, 23, true, fnOutFlags},
      {"input delay, EditInputDelay", cInDelay, 6, true, fnInDelay},
      {"input delay, ViewInputDelay", cInDelay, 7, true, fnInDelay},
      {"output delay, EditOutputDelay", cOutDelay, 18, true, fnOutDelay},
      {"output delay, ViewOutputDelay", cOutDelay, 19, true, fnOutDelay},
      {"input high-pass, EditInputEQ", cInEQ, 2, true, fnInEQ},
      {"input high-pass, ViewInputEQ", cInEQ, 3, true, fnInEQ},
      {"output band, EditOutputEQ", cOutEQ, 14, true, fnOutEQ},
      {"output band, ViewOutputEQ", cOutEQ, 15, true, fnOutEQ},
      {"output band, EditInputEQ", cOutEQ, 2, false, fnOutEQ},
      {"DEQ, EditInputDEQ", cDEQ, 4, true, fnDEQ},
      {"DEQ, ViewInputDEQ", cDEQ, 5, true, fnDEQ},
      {"compressor, EditInputComp", cComp, 8, true, fnComp},
      {"compressor, ViewInputComp", cComp, 9, true, fnComp},
      {"graphic EQ, EditInputGEQ", cGEQ, 16, true, fnGEQ},
      {"graphic EQ, ViewInputGEQ", cGEQ, 17, true, fnGEQ},
      {"crosspoint, EditMatrix", cCrossGain, 10, true, fnCross},
      {"crosspoint, ViewMatrix", cCrossGain, 11, true, fnCross},
      {"limiter, EditOutputLimiters", cLimiter, 20, true, fnLimiter},
      {"limiter, ViewOutputLimiters", cLimiter, 21, true, fnLimiter},
      {"limiter, EditOutputGains", cLimiter, 12, false, fnLimiter},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    // Each row ends with a report that writes the tested value into the settings. Without fresh
    // settings the next row on the same parameter would write a value already there, and an
    // accepted edit would look refused.
    m_pcDevice->m_cCurrentSettings = CBrumoProcObjs();
    vInitialiseBrumoSettings(objs(), m_pcDevice->m_sCurrentMemoryInfo, "Current Settings");
    vCurrentPreset();
    vClearQueue();
    // Sets the one bit under test together with the lock code that makes the options count, after
    // the preset and queue were reset.
    vRestrict(1u << s.ulBit);
    const LONG32 lBefore = s.fnValue(objs());
    vSet(s.cParam);
    // Value and queue have to agree: a refused edit leaves the value as it was and the queue
    // empty, an accepted one changes both.
    EXPECT_EQ(s.fnValue(objs()) == lBefore, s.bRefused);
    EXPECT_EQ(cQueueIDs().empty(), s.bRefused);
    // The expected mark does not depend on whether the edit was refused. It is absent just for a
    // mute, that is, parameter FLAG0 of a gain object; both the object and the parameter are
    // compared because parameter numbers repeat between object kinds.
    EXPECT_EQ(bModified(), s.cParam.cGetParamRef().ulGetObject() != BRUMO_OBJ_GAIN ||
                               s.cParam.cGetParamRef().ulGetParameter() != GAINOBJ_PARAM_FLAG0);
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
  // The lock code carries the PIN and the panel mode in one word, joined by OR. The options take
  // effect when both parts are present, and the last two rows leave out one part each.
  const SLock aLocks[] = {
      {"PIN and restricted panel", 1234 | BRUMO_LOCK_RESTRICTED_PANEL, true},
      {"PIN, front-panel recall only", 1234 | BRUMO_LOCK_FRONT_PANEL_RECALL, false},
      {"restricted panel without a PIN", BRUMO_LOCK_RESTRICTED_PANEL, false},
  };
  for (const SLock& s : aLocks) {
    SCOPED_TRACE(s.pchName);
    // An accepted row leaves -500 behind, so the gain returns to 0 first. After the edit, 0 then
    // means refused.
    objs().m_cGain[0].m_lGain = 0;
    m_pcDevice->m_sDeviceInfo.ulLockCode = s.ulCode;
    // All option bits are set, so the lock code alone decides the outcome.
    m_pcDevice->m_sDeviceInfo.ulRestrictionFlags = 0xFFFFFFFF;
    vSet(cInGain);
    EXPECT_EQ(objs().m_cGain[0].m_lGain == 0, s.bRefused);
  }
}

// A crosspoint edited by hand no longer fits a crossover mode, so the device falls back to free
// routing and queues the names and the mode ahead of the crosspoint itself. A report without the
// send flag causes the same drop: it queues those two messages but none of its own. An open wizard
// suspends the rule, and the mix matrix and free routing modes are left alone.
TEST_F(BrumoParamsTest, ACrosspointEditInACrossoverModeDropsToFreeRoutingUnlessTheWizardIsOpen) {
  struct SCase {
    const char* pchName;
    UCHAR ucMode;
    bool bWizard;
    bool bSend;
    UCHAR ucModeAfter;
    std::vector<ULONG32> cQueued;
  };
  const ULONG32 X = 0;  // the crosspoint's own message (channel 4)
  const SCase aCases[] = {
      {"2x4 crossover", ROUTING_MODE_2X4_XOVER, false, true, ROUTING_MODE_FREE_ROUTING,
       {SET_CHANNEL_NAMES, SET_ROUTING_MODE, X}},
      {"1x8 crossover", ROUTING_MODE_1X8_XOVER, false, true, ROUTING_MODE_FREE_ROUTING,
       {SET_CHANNEL_NAMES, SET_ROUTING_MODE, X}},
      {"2x2 crossover + 2 aux without the send flag", ROUTING_MODE_2X2_XOVER_2AUX, false, false,
       ROUTING_MODE_FREE_ROUTING, {SET_CHANNEL_NAMES, SET_ROUTING_MODE}},
      {"2x4 crossover with the wizard open", ROUTING_MODE_2X4_XOVER, true, true, ROUTING_MODE_2X4_XOVER, {X}},
      {"mix matrix", ROUTING_MODE_MIX_MATRIX, false, true, ROUTING_MODE_MIX_MATRIX, {X}},
      {"free routing", ROUTING_MODE_FREE_ROUTING, false, true, ROUTING_MODE_FREE_ROUTING, {X}},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    // Page requests and posted messages are counted per row, so those of earlier rows have to go
    // first.
    m_sPanel.cPages.clear();
    m_cPlatform.vClearMessages();
    m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = s.ucMode;
    m_pcDevice->m_bRoutingWizardOpen = s.bWizard;
    // Each row lowers the gain by 100 from wherever the last row left it, so the edit is a real
    // change no matter how many rows ran before.
    vSet(cGain(cCross(4, 1), objs().m_cMatrixGain[1][0].m_lGain - 100), s.bSend);
    EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, s.ucModeAfter);
    std::vector<ULONG32> cIDs = cQueueIDs();
    // The crosspoint message's own ID is replaced by the placeholder. The comparison then fixes
    // the number and the order of the messages without tying the test to that ID.
    for (ULONG32& ul : cIDs)
      if (ul != SET_CHANNEL_NAMES && ul != SET_ROUTING_MODE) ul = X;
    EXPECT_EQ(cIDs, s.cQueued);
    // A drop shows as a changed mode. It must bring exactly one page request and one posted redraw
    // of the device panel, and without a drop there must be neither.
    const bool bDropped = s.ucMode != s.ucModeAfter;
    EXPECT_EQ(m_sPanel.cPages.size(), bDropped ? 1u : 0u);
    const std::vector<ULONG32> cPosted = m_cPlatform.cPostedCodes();
    EXPECT_EQ(std::count(cPosted.begin(), cPosted.end(), CORE_MSG_REDRAW_DEVICE_PANEL), bDropped ? 1 : 0);
    if (bDropped) {
      // The names carry the new mode in their last byte.
      const std::string str = strPayload(0);
      // The size is asserted first because the last byte, 148, is then read by index. The names
      // message is at the head of the queue in the rows that drop, which is why payload 0 is the
      // one examined.
      ASSERT_EQ(str.size(), 149u);
      EXPECT_EQ(strToHex(str.substr(0, 4)), strToHex(strHex("91 00 00 00")));
      EXPECT_EQ(str[148], ROUTING_MODE_FREE_ROUTING);
    }
  }
  m_pcDevice->m_bRoutingWizardOpen = false;
}

// An output's limiter with automatic attack takes its high-pass frequency,
// or 0 with the filter bypassed, as parameter 6 (the attack from a
// frequency).
TEST_F(BrumoParamsTest, TheAutomaticAttackFollowsTheHighPassFilter) {
  // Works out the expected attack with the limiter's own code on a copy, so the device's limiter
  // stays untouched. The result of the set call belongs to the caller and is deleted here.
  auto ulAttackFor = [&](ULONG32 ulFreq) {
    CLimiterObj c = objs().m_cLimiter[0];
    CParam p(cRef(4, BRUMO_OBJ_LIMITER, LIMITEROBJ_PARAM_ATTACK_FROM_FREQ), ulFreq, PARAM_FREQ);
    delete c.pcSetParameter(&p, false);
    return c.m_ulAttack;
  };
  // If both frequencies led to the same attack, the checks below would pass even when the filter
  // was never followed.
  ASSERT_NE(ulAttackFor(8000), ulAttackFor(0));
  // Set directly in the settings, not by an edit, because switching automatic attack on through
  // the device already recalculates the attack.
  objs().m_cLimiter[0].m_ulAuto = 1;
  vEdit(cWord(cRef(4, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, BRUMO_OUTPUT_HPF), 8000));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulAttackFor(8000));
  // The addressed output sends its limiter's change too.
  EXPECT_EQ(cQueueChannels(), (std::vector<LONG32>{4, 4}));
  // Bypassing leaves the stored frequency at 8000, yet the attack has to become the one for 0. The
  // bypass state therefore counts as well as the frequency.
  vEdit(cWord(cRef(4, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, BRUMO_OUTPUT_HPF), 1, PARAM_BOOL));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulAttackFor(0));
  // Without automatic attack the limiter keeps its attack.
  objs().m_cLimiter[0].m_ulAuto = 0;
  // The attack held now is the one for 0. Ending the bypass would bring back the one for 8000 if
  // automatic attack were still on, so an unchanged value shows that the switch is respected.
  const ULONG32 ulAttack = objs().m_cLimiter[0].m_ulAttack;
  vEdit(cWord(cRef(4, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, BRUMO_OUTPUT_HPF), 0, PARAM_BOOL));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulAttack);
}

// Output 1 is edited and output 2 is linked to it. Both limiters must end with the attack that
// belongs to output 1's high-pass, so the group takes one common attack and not one per channel.
TEST_F(BrumoParamsTest, SwitchingAutomaticAttackOnSetsTheGroupsAttackFromTheAddressedHighPass) {
  vLink(false, 0x03);  // outputs 1 and 2
  // Automatic attack has to be off beforehand, since the system object skips an edit that does not
  // change the value and nothing would then be recalculated.
  objs().m_cLimiter[0].m_ulAuto = objs().m_cLimiter[1].m_ulAuto = 0;
  objs().m_cOutputHPF[0].m_ulFrequency = 8000;
  objs().m_cOutputHPF[0].m_ucBypass = 0;
  // The expected attack is taken from a copy before the edit, through the same parameter the
  // device uses for the attack from a frequency.
  CLimiterObj cExpected = objs().m_cLimiter[0];
  CParam p(cRef(4, BRUMO_OBJ_LIMITER, LIMITEROBJ_PARAM_ATTACK_FROM_FREQ), 8000u, PARAM_FREQ);
  delete cExpected.pcSetParameter(&p, false);
  vEdit(cWord(cRef(4, BRUMO_OBJ_LIMITER, LIMITEROBJ_PARAM_AUTO), 1, PARAM_BOOL));
  for (ULONG32 o : {0u, 1u}) {
    EXPECT_EQ(objs().m_cLimiter[o].m_ulAttack, cExpected.m_ulAttack) << o;
    EXPECT_EQ(objs().m_cLimiter[o].m_ulAuto, 1u) << o;
  }
  // The attacks went to the model only: the auto flag is the one message.
  EXPECT_EQ(cQueueChannels(), std::vector<LONG32>{4});
}

// Two edits of the same gain are made in a row. An ordinary queued message gives way to the later
// one, so 1 remains, while a kept message stays and the later one joins it, giving 2. Offline
// edits and reports queue nothing.
TEST_F(BrumoParamsTest, OnlyTheEditsOwnMessageIsQueuedOnlineWithTheSendFlagAndKeepProtectsIt) {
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
    vSet(cGain(cRef(6, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -300), s.bSend, s.bKeep);
    // The settings change in all four cases. Being offline or lacking the send flag stops the
    // message, not the edit.
    EXPECT_EQ(objs().m_cGain[6].m_lGain, -300);
    if (s.bKeep) EXPECT_TRUE(bKept(0));
    // The second edit never asks to be kept, so the row's keep flag matters for the first message
    // alone.
    vSet(cGain(cRef(6, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -400), s.bSend, false);
    EXPECT_EQ(cQueueIDs().size(), s.ulQueuedAfterTwo);
  }
}

// The mark means that the stored part of a preset was changed by an edit. Mutes and meters do not
// count, and neither do the writes made while a preset is being applied, which would otherwise
// mark it as modified straight away.
TEST_F(BrumoParamsTest, MutesMetersAndAppliedPresetsDoNotMarkThePresetModified) {
  struct SCase {
    const char* pchName;
    CParam cParam;
    bool bApplying;
    bool bMarked;
  };
  const SCase aCases[] = {
      {"a gain", cGain(cRef(2, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -100), false, true},
      {"a polarity", cWord(cRef(2, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_FLAG1), 1, PARAM_BOOL), false, true},
      {"a mute", cWord(cRef(2, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL), false, false},
      {"a meter", cGain(cRef(2, BRUMO_OBJ_LEVEL_METER, 0), -100), false, false},
      {"a gain while a preset is applied", cGain(cRef(2, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -200), true, false},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vCurrentPreset();
    m_pcDevice->m_bApplyingPreset = s.bApplying;
    // Sent as a report on purpose: the gain and the polarity still mark the preset, so the mark
    // does not depend on the send flag.
    vSet(s.cParam, false);
    EXPECT_EQ(bModified(), s.bMarked);
  }
  m_pcDevice->m_bApplyingPreset = false;
}

// --- reading ---

TEST_F(BrumoParamsTest, DeviceLevelReadings) {
  BrumoDeviceMemoryInfo& h = m_pcDevice->m_sCurrentMemoryInfo;
  vPutFixedName(m_pcDevice->m_sPresetMemoryInfo[2].ucPresetName, DSP_PRESET_NAME_SIZE, "Show B");
  m_pcDevice->m_ucPresetUsed[2] = 1;
  m_pcDevice->m_ucPresetUsed[4] = 1;
  // The recall flags say what to leave out, while options 1 to 3 say what to recall, so they read
  // inverted: inputs and matrix give 0, and outputs, whose flag is clear, give 1. Option 4 reads 1
  // with 0x10, which is bit 4, set, and option 5 reads 0.
  m_pcDevice->m_sPresetMemoryInfo[4].ulRecallFlags = BRUMO_RECALL_NO_INPUTS | BRUMO_RECALL_NO_MATRIX | 0x10;
  vPutFixedName(m_pcDevice->m_sPresetMemoryInfo[4].ucPresetName, DSP_PRESET_NAME_SIZE, "Slot Five");
  m_pcDevice->m_ulSelectedPreset = 4;
  // One bit per channel pair: 0x05 has bits 0 and 2 set, so pairs A&B and 1&2 read as AES and C&D
  // as analogue.
  m_pcDevice->m_sDeviceInfo.ucAESSetup = 0x05;
  // 0x0B is bits 0, 1 and 3. The mask is stored at each member of the group, so asking for any one
  // of them can name all three.
  h.ucLinkMask[0] = h.ucLinkMask[1] = h.ucLinkMask[3] = 0x0B;  // inputs A, B and D
  m_pcDevice->m_abEQBypassAll[7] = true;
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
  // Numbers that reach past the data must still give a defined answer: an empty text, a 0 or the
  // empty type, depending on the parameter. Current preset 0x7F and pair 40 matter most here, as
  // one would index beyond the slots and the other would shift beyond a 32-bit word. 0x83 is slot
  // 3 plus the modified bit, which shows as a star before the name.
  const SCase aCases[] = {
      {"current preset 3, modified", 0x83, 0, cDev(31), T, 0, "*Show B"},
      {"current preset 3", 0x03, 0, cDev(31), T, 0, "Show B"},
      {"no current preset", 0x00, 0, cDev(31), T, 0, ""},
      {"current preset beyond the slots", 0x7F, 0, cDev(31), T, 0, ""},
      {"slot 6 not used", 0, 0, cDev(18, 5), T, 0, "--"},
      {"slot 6 used?", 0, 0, cDev(18, 5, 1), B, 0, ""},
      {"slot 5 used?", 0, 0, cDev(18, 4, 1), B, 1, ""},
      {"slot 5 name", 0, 0, cDev(18, 4), T, 0, "Slot Five"},
      {"selection", 0, 0, cDev(18, 30), M, 4, ""},
      {"list element 31", 0, 0, cDev(18, 31), N, 0, ""},
      {"used? of element 31", 0, 0, cDev(18, 31, 1), N, 0, ""},
      {"option 0 mute on recall", 0, 0, cDev(19, 4, 0), B, 1, ""},
      {"option 1 recall inputs", 0, 0, cDev(19, 4, 1), B, 0, ""},
      {"option 2 recall matrix", 0, 0, cDev(19, 4, 2), B, 0, ""},
      {"option 3 recall outputs", 0, 0, cDev(19, 4, 3), B, 1, ""},
      {"option 4", 0, 0, cDev(19, 4, 4), B, 1, ""},
      {"option 5", 0, 0, cDev(19, 4, 5), B, 0, ""},
      {"option of a slot not used", 0, 0, cDev(19, 5, 0), B, 0, ""},
      {"option of slot 31", 0, 0, cDev(19, 30, 0), B, 0, ""},
      {"channel name of input D", 0, 0, cDev(21, 0, 0, 3), T, 0, "Input D"},
      {"channel name of channel 12", 0, 0, cDev(21, 0, 0, 12), T, 0, ""},
      {"mode 0", 0, 0, cDev(23), T, 0, "Routing Mode : Mix Matrix"},
      {"mode 1", 0, 1, cDev(23), T, 0, "Routing Mode : Free Routing"},
      {"mode 2", 0, 2, cDev(23), T, 0, "Routing Mode : 1x8 Crossover"},
      {"mode 3", 0, 3, cDev(23), T, 0, "Routing Mode : 2x4 Crossover"},
      {"mode 4", 0, 4, cDev(23), T, 0, "Routing Mode : 4x2 Crossover"},
      {"mode 5", 0, 5, cDev(23), T, 0, "Routing Mode : 2x3 Crossover + 2 Aux"},
      {"mode 6", 0, 6, cDev(23), T, 0, "Routing Mode : 2x3 Crossover"},
      {"mode 7", 0, 7, cDev(23), T, 0, "Routing Mode : 2x2 Crossover + 2 Aux"},
      {"mode 8", 0, 8, cDev(23), T, 0, ""},
      {"pair A&B AES", 0, 0, cDev(27, 0), M, 1, ""},
      {"pair C&D analogue", 0, 0, cDev(27, 1), M, 0, ""},
      {"pair 1&2 AES", 0, 0, cDev(27, 2), M, 1, ""},
      {"pair 8", 0, 0, cDev(27, 8), M, 0, ""},
      {"pair 40", 0, 0, cDev(27, 40), M, 0, ""},
      {"names linked with input A", 0, 0, cDev(30, 0, 0, 0), T, 0, "Input A \\ Input B \\ Input D"},
      {"names linked with output 1", 0, 0, cDev(30, 0, 0, 4), T, 0, "Output 1"},
      {"names linked with channel 12", 0, 0, cDev(30, 0, 0, 12), T, 0, ""},
      {"device name", 0, 0, cDev(8), T, 0, "Stage Left"},
      {"firmware button", 0, 0, cDev(11), B, 0, ""},
      {"global EQ", 0, 0, cDev(33), B, 1, ""},
      {"bypass all of output 4", 0, 0, cDev(34, 7), B, 1, ""},
      {"bypass all of output 5", 0, 0, cDev(34, 8), B, 0, ""},
      {"bypass all of channel 12", 0, 0, cDev(34, 12), B, 0, ""},
      {"GEQ flat button", 0, 0, cDev(35), B, 0, ""},
      {"PEQ reset button", 0, 0, cDev(36), B, 0, ""},
      {"parameter 20", 0, 0, cDev(20), N, 0, ""},
      {"parameter 37", 0, 0, cDev(37), N, 0, ""},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    // The preset byte and the routing mode are set anew for each row, because several readings
    // depend on them and the rows share the device.
    m_pcDevice->m_sDeviceInfo.ucCurrentPreset = s.ucCurrentPreset;
    h.ucRoutingMode = s.ucMode;
    const CParam c = cGet(s.cRef);
    EXPECT_EQ(c.ulGetParamType(), s.ulType);
    if (s.ulType == T) {
      EXPECT_EQ(c.strGetValue(), s.pchText);
    } else {
      EXPECT_EQ(c.ulGetValue(), s.ulValue);
    }
    // A reading carries the reference it was asked for, so the receiver can tell which control it
    // belongs to. The empty answer is exempt.
    if (s.ulType != N) EXPECT_EQ(c.cGetParamRef(), s.cRef);
  }
}

TEST_F(BrumoParamsTest, PanelStateReadingsNeedAPanel) {
  // 0x05 within the outputs is bits 0 and 2, so channels 4 and 6 are linked. Selecting channel 6
  // below must therefore make channel 4 read as active too, but not channel 5.
  m_pcDevice->m_sCurrentMemoryInfo.ucLinkMask[4] = m_pcDevice->m_sCurrentMemoryInfo.ucLinkMask[6] = 0x05;
  vSet(CParam(cDev(BRUMO_PARAM_VIEW_LIMITERS), 1u, PARAM_BOOL));
  vSet(CParam(cDev(BRUMO_PARAM_SELECT_CHANNEL, 0, 0, 6), 1u, PARAM_BOOL));
  struct SCase {
    CParamRef cRef;
    ULONG32 ulValue;
  };
  const SCase aCases[] = {
      {cDev(0), 1},          {cDev(1), 0},          {cDev(6), 0},          {cDev(9), 0}, {cDev(10), 1},
      {cDev(7, 0, 0, 4), 1}, {cDev(7, 0, 0, 5), 0}, {cDev(7, 0, 0, 6), 1}, {cDev(7, 0, 0, 2), 0},
  };
  // The fixture's panel hook was cleared once the first device existed, so this second device is
  // made without a panel.
  CBrumoDevice* pcBare = static_cast<CBrumoDevice*>(m_pcCore->pcCreateAndAddDevice(240, ""));
  ASSERT_TRUE(pcBare);
  for (const SCase& s : aCases) {
    const CParam c = cGet(s.cRef);
    EXPECT_EQ(c.ulGetParamType(), static_cast<ULONG32>(PARAM_BOOL)) << s.cRef.ulGetParameter();
    EXPECT_EQ(c.ulGetValue(), s.ulValue) << s.cRef.ulGetParameter() << " " << s.cRef.ulGetObject();
    // A device without a panel has no page, view or active channel.
    CParamRef cBare = s.cRef;
    // The same question is put to the bare device. The device ID has to be changed because it is
    // part of the reference.
    cBare.vSetDeviceID(pcBare->ulGetDeviceID());
    EXPECT_EQ(pcBare->cGetParameter(cBare).ulGetParamType(), static_cast<ULONG32>(PARAM_NONE));
  }
}

// The settings are filled with meter values that differ from the fall-backs, so a reading that
// passed them through would be noticed. Levels fall back to -20000, which is silence on the scale,
// and gain reductions to 0, meaning none.
TEST_F(BrumoParamsTest, MetersOfAnUnconnectedUnitFallBackAndTheLevelMeterShowsTheLimiter) {
  objs().m_cLevelMeter[4].m_lLevel = -1000;
  objs().m_cLimiterMeter[0].m_lLevel = -600;
  objs().m_cInputDEQMeter[1][2].m_lLevel = -300;
  objs().m_cCompressorMeter[2].m_lLevel = -700;
  // The level meter's parameter 1 shows the threshold relative to a ceiling of 2200: output 1
  // gives 2200 - 2200 = 0 and output 2 gives 1000 - 2200 = -1200.
  objs().m_cLimiter[0].m_lThreshold = 2200;
  objs().m_cLimiter[1].m_lThreshold = 1000;
  struct SCase {
    const char* pchName;
    CParamRef cRef;
    LONG32 lValue;
  };
  const SCase aCases[] = {
      {"level", cRef(4, BRUMO_OBJ_LEVEL_METER, 0), -20000},
      {"limiter gain reduction", cRef(4, BRUMO_OBJ_LIMITER_METER, 0), 0},
      {"DEQ", cRef(1, BRUMO_OBJ_DEQ_METER, 0, 2), 0},
      {"compressor level", cRef(2, BRUMO_OBJ_COMP_LEVEL_METER, 0), -20000},
      {"limiter of output 1 at the ceiling", cRef(4, BRUMO_OBJ_LEVEL_METER, 1), 0},
      {"limiter of output 2 at 10 dB", cRef(5, BRUMO_OBJ_LEVEL_METER, 1), -1200},
      {"no limiter on an input", cRef(0, BRUMO_OBJ_LEVEL_METER, 1), 0},
  };
  for (const SCase& s : aCases) {
    const CParam c = cGet(s.cRef);
    EXPECT_EQ(c.ulGetParamType(), static_cast<ULONG32>(PARAM_GAIN)) << s.pchName;
    EXPECT_EQ(c.lGetValue(), s.lValue) << s.pchName;
  }
  // The accessors hand out pointers into the current settings, not copies, so a change made
  // through one changes the device. They take the overall channel number and return null where a
  // channel has no such object, as with the DEQ and graphic EQ of channel 4.
  EXPECT_EQ(m_pcDevice->poGetPEQ(4, BRUMO_OUTPUT_LPF), &objs().m_cOutputLPF[0]);
  EXPECT_EQ(m_pcDevice->poGetPEQ(2, BRUMO_INPUT_HPF), &objs().m_cInputHPF[2]);
  EXPECT_EQ(m_pcDevice->poGetDEQ(1, 2), &objs().m_cInputDEQ[1][2]);
  EXPECT_EQ(m_pcDevice->poGetDEQ(4, 0), nullptr);
  EXPECT_EQ(m_pcDevice->poGetGEQ(3), &objs().m_cGEQ[3]);
  EXPECT_EQ(m_pcDevice->poGetGEQ(4), nullptr);
  EXPECT_EQ(m_pcDevice->strGetChannelName(11), "Output 8");
  EXPECT_EQ(m_pcDevice->strGetChannelName(12), "");
}

// One edit bit per group disables its controls (polarity: the phase bits);
// view bits do not.
TEST_F(BrumoParamsTest, EnabledFollowsTheEditBitsWhileRestricted) {
  struct SCase {
    const char* pchName;
    CParamRef cRef;
    ULONG32 ulBit;
    bool bEnabled;
  };
  // Unlike writing, being enabled ignores the view bits: bits 1 and 3 leave their controls
  // enabled. Bypass-all and PEQ reset answer to bit 14 for inputs too, although an input's own
  // bands answer to bit 2. The gain object's parameters 0, 1 and 2 are gain, mute and polarity.
  const SCase aCases[] = {
      {"input gain, 0", cRef(0, BRUMO_OBJ_GAIN, 0), 0, false},
      {"input gain, view 1", cRef(0, BRUMO_OBJ_GAIN, 0), 1, true},
      {"input mute, 0", cRef(1, BRUMO_OBJ_GAIN, 1), 0, false},
      {"input polarity, 22", cRef(2, BRUMO_OBJ_GAIN, 2), 22, false},
      {"input polarity, 0", cRef(2, BRUMO_OBJ_GAIN, 2), 0, true},
      {"output gain, 12", cRef(4, BRUMO_OBJ_GAIN, 0), 12, false},
      {"output mute, 24", cRef(5, BRUMO_OBJ_GAIN, 1), 24, false},
      {"output mute, 12", cRef(5, BRUMO_OBJ_GAIN, 1), 12, true},
      {"output polarity, 23", cRef(6, BRUMO_OBJ_GAIN, 2), 23, false},
      {"input delay, 6", cRef(0, BRUMO_OBJ_DELAY, 0), 6, false},
      {"output delay, 18", cRef(4, BRUMO_OBJ_DELAY, 0), 18, false},
      {"input band, 2", cRef(0, BRUMO_OBJ_FILTER, 2, 1), 2, false},
      {"input band, view 3", cRef(0, BRUMO_OBJ_FILTER, 2, 1), 3, true},
      {"input band, 14", cRef(0, BRUMO_OBJ_FILTER, 2, 1), 14, true},
      {"output band, 14", cRef(4, BRUMO_OBJ_FILTER, 2, 1), 14, false},
      {"limiter, 20", cRef(4, BRUMO_OBJ_LIMITER, 0), 20, false},
      {"compressor, 8", cRef(0, BRUMO_OBJ_COMPRESSOR, 0), 8, false},
      {"DEQ, 4", cRef(0, BRUMO_OBJ_DEQ, 2, 1), 4, false},
      {"graphic EQ, 16", cRef(0, BRUMO_OBJ_GEQ, 0, 10), 16, false},
      {"crosspoint, 10", cCross(4, 0), 10, false},
      {"level meter, every bit", cRef(0, BRUMO_OBJ_LEVEL_METER, 0), 0xFF, true},
      {"bypass-all of an input, 14", cDev(34, 0), 14, false},
      {"PEQ reset of an output, 14", cDev(36, 5), 14, false},
      {"bypass-all, 2", cDev(34, 0), 2, true},
      {"GEQ flat, 16", cDev(35), 16, false},
      {"GEQ flat, 14", cDev(35), 14, true},
      {"device name, every bit", cDev(8), 0xFF, true},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    // 0xFF in the table means all bits at once. It is sorted out before the shift, because
    // shifting by 255 would be undefined.
    vRestrict(s.ulBit == 0xFF ? 0xFFFFFFFF : 1u << s.ulBit);
    EXPECT_EQ(m_pcDevice->bParameterEnabled(s.cRef), s.bEnabled);
    // Locked without the restricted panel, everything the objects allow.
    vRestrict(0xFFFFFFFF, 0);
    // The PIN is still set here and so are all option bits. With the restricted-panel mode missing
    // they have no effect.
    EXPECT_TRUE(m_pcDevice->bParameterEnabled(s.cRef));
  }
  // Hidden is the object's answer: a filter whose whole lock is set.
  objs().m_cOutputPEQ[0][1].m_ucLock = 0x80;
  // The lock options are without effect at this point, so the hidden answer comes from the
  // filter's own lock byte. Index 1 of channel 4 is the very band locked above.
  EXPECT_TRUE(m_pcDevice->bParameterHidden(cRef(4, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_GAIN, 1)));
  EXPECT_FALSE(m_pcDevice->bParameterHidden(cDev(34, 0)));
}

}  // namespace
}  // namespace vantor_test
