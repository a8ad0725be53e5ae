// The Scarn parameters: what a channel reference reaches, the spread to
// linked channels, the limiter's automatic attack, the modified mark of
// channel edits, the device-level writes and the reads.
#include <algorithm>
#include <functional>
#include <limits>

#include "ScarnParamsFixture.h"

namespace vantor_test {
namespace {

// Writes parameters to one simulated device and checks the outcome in the model objects, the
// values read back and the send queue. vSet goes straight to the device, while vEdit takes the
// path through the core. Some tests seed model fields directly so that an edit starts from a known
// state. Queued messages stay until cleared, so a test that compares the queue exactly after
// earlier edits calls vClearQueue first. The helpers build their references from m_pcDevice, so a
// test that assigns another device there redirects them all.
class ScarnParamsTest : public CScarnParamsFixture {};

using FValue = std::function<LONG32(CScarnProcObjs&)>;

// Each row writes one value through a reference. A row with fnValue expects it in exactly that
// model element; a row without one expects the reference to be refused on write, on read and in
// the enabled query.
TEST_F(ScarnParamsTest, AddressingReachesTheNamedElementAndNothingOutOfRange) {
  struct SCase {
    const char* pchName;
    CParam cParam;
    FValue fnValue;  // null: the reference names no object
  };
  // Channels 0 and 1 are inputs and outputs start at 2, so per-output arrays use the channel minus
  // 2: channel 3 is m_cLimiter[1]. m_cGain is indexed by the channel itself. The matrix is indexed
  // input first, so cCross(2, 1) lands in m_cMatrixGain[1][0]. Filter indexes continue past the
  // bands: on an input, 6 is the high-pass and 7 names nothing; on an output, 7 is band 8, 9 the
  // low-pass and 10 names nothing.
  const SCase aCases[] = {
      {"output 2 gain", cGain(cRef(3, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -700),
       [](CScarnProcObjs& b) { return b.m_cGain[3].m_lGain; }},
      {"crosspoint B to output 1", cGain(cCross(2, 1), -300),
       [](CScarnProcObjs& b) { return b.m_cMatrixGain[1][0].m_lGain; }},
      {"input high-pass", cWord(cRef(1, D_::SCARN_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 6), 5000),
       [](CScarnProcObjs& b) { return static_cast<LONG32>(b.m_cInputHPF[1].m_ulFrequency); }},
      {"output band 8", cWord(cRef(3, D_::SCARN_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 7), 80000),
       [](CScarnProcObjs& b) { return static_cast<LONG32>(b.m_cOutputPEQ[1][7].m_ulFrequency); }},
      {"output low-pass", cWord(cRef(2, D_::SCARN_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 9), 1000000),
       [](CScarnProcObjs& b) { return static_cast<LONG32>(b.m_cOutputLPF[0].m_ulFrequency); }},
      {"limiter", cGain(cRef(3, D_::SCARN_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 1000),
       [](CScarnProcObjs& b) { return b.m_cLimiter[1].m_lThreshold; }},
      {"output DEQ band 2", cWord(cRef(3, D_::SCARN_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 1), 100000),
       [](CScarnProcObjs& b) { return static_cast<LONG32>(b.m_cOutputDEQ[1][1].m_ulFrequency); }},
      {"output DEQ meter", cGain(cRef(2, D_::SCARN_OBJ_DEQ_METER, 0, 1), -900),
       [](CScarnProcObjs& b) { return b.m_cOutputDEQMeter[0][1].m_lLevel; }},
      {"channel 4 of a two-output type", cGain(cRef(4, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -500), nullptr},
      {"DEQ band 3", cWord(cRef(0, D_::SCARN_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 2), 100000), nullptr},
      {"input filter 7", cWord(cRef(0, D_::SCARN_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 7), 5000), nullptr},
      {"output filter 10", cWord(cRef(2, D_::SCARN_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 10), 5000), nullptr},
      {"crosspoint of input C", cGain(cCross(2, 2), -500), nullptr},
      {"limiter of an input", cGain(cRef(0, D_::SCARN_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), 1000), nullptr},
      {"compressor of an output", cGain(cRef(2, D_::SCARN_OBJ_COMPRESSOR, 0), 1000), nullptr},
      {"kind 11", cGain(cRef(0, 11, 0), -300), nullptr},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    const CScarnProcObjs cBefore = objs();
    vSet(s.cParam);
    if (s.fnValue) {
      // Gains are held as signed values and the other parameters as unsigned words, so the
      // expected value is taken with the getter that fits its type.
      const LONG32 lWant =
          s.cParam.ulGetParamType() == PARAM_GAIN ? s.cParam.lGetValue() : static_cast<LONG32>(s.cParam.ulGetValue());
      EXPECT_EQ(s.fnValue(objs()), lWant);
      EXPECT_EQ(cGet(s.cParam.cGetParamRef()).ulGetParamType(), s.cParam.ulGetParamType());
    } else {
      // A refused write must queue no message. The read reports refusal through the type
      // PARAM_NONE, because a value of 0 could be a genuine reading.
      EXPECT_TRUE(cQueueIDs().empty());
      EXPECT_EQ(cGet(s.cParam.cGetParamRef()).ulGetParamType(), static_cast<ULONG32>(PARAM_NONE));
      EXPECT_FALSE(m_pcDevice->bParameterEnabled(s.cParam.cGetParamRef()));
    }
  }
}

// Inputs 0 and 1 linked, outputs 2 and 3 linked: what reaches the other
// channel of the pair, and that only the addressed channel's message goes.
TEST_F(ScarnParamsTest, EditsSpreadToLinkedChannelsExceptMuteAndPolarityAndCrosspoints) {
  // The mask 0x03 has bits 0 and 1 set, so this writes 0x03 into header bytes 0 and 1. The same
  // mask for the outputs goes into bytes 4 and 5, which stand for channels 2 and 3.
  vLink(true, 0x03);
  vLink(false, 0x03);
  struct SCase {
    const char* pchName;
    CParam cParam;
    FValue fnOther;  // the linked channel's element
    bool bSpreads;
  };
  // The rows run on one model and their edits add up. The two DEQ rows test the link in both
  // directions and use different frequencies, 120000 and then 130000, so the second cannot pass on
  // what the first left behind.
  const SCase aCases[] = {
      {"input gain", cGain(cRef(1, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -600),
       [](CScarnProcObjs& b) { return b.m_cGain[0].m_lGain; }, true},
      {"input mute", cWord(cRef(1, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL),
       [](CScarnProcObjs& b) { return b.m_cGain[0].m_ucFlags & 1; }, false},
      {"output polarity", cWord(cRef(2, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_FLAG1), 1, PARAM_BOOL),
       [](CScarnProcObjs& b) { return (b.m_cGain[3].m_ucFlags >> 1) & 1; }, false},
      {"output DEQ band 1 from 2", cWord(cRef(2, D_::SCARN_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 0), 120000),
       [](CScarnProcObjs& b) { return static_cast<LONG32>(b.m_cOutputDEQ[1][0].m_ulFrequency); }, true},
      {"output DEQ band 1 from 3", cWord(cRef(3, D_::SCARN_OBJ_DEQ, DEQOBJ_PARAM_FREQ, 0), 130000),
       [](CScarnProcObjs& b) { return static_cast<LONG32>(b.m_cOutputDEQ[0][0].m_ulFrequency); }, true},
      {"input delay", cWord(cRef(0, D_::SCARN_OBJ_DELAY, DELAYOBJ_PARAM_DELAY), 1000, PARAM_DELAY),
       [](CScarnProcObjs& b) { return static_cast<LONG32>(b.m_cDelay[1].m_ulDelay); }, true},
      {"output band", cWord(cRef(3, D_::SCARN_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 2), 70000),
       [](CScarnProcObjs& b) { return static_cast<LONG32>(b.m_cOutputPEQ[0][2].m_ulFrequency); }, true},
      {"crosspoint A to output 1", cGain(cCross(2, 0), -1200),
       [](CScarnProcObjs& b) { return b.m_cMatrixGain[0][1].m_lGain; }, false},
  };
  for (const SCase& s : aCases) {
    SCOPED_TRACE(s.pchName);
    vClearQueue();
    // Taken before the edit because a row that must not spread is checked against the partner's
    // own earlier value, not against a default.
    const LONG32 lBefore = s.fnOther(objs());
    vSet(s.cParam);
    const LONG32 lWant =
        s.cParam.ulGetParamType() == PARAM_GAIN ? s.cParam.lGetValue() : static_cast<LONG32>(s.cParam.ulGetValue());
    EXPECT_EQ(s.fnOther(objs()), s.bSpreads ? lWant : lBefore);
    // The comparison is with a one-element list, so a second message for the linked channel would
    // fail here even though that channel's model value has changed.
    EXPECT_EQ(cQueueChannels(), std::vector<LONG32>{static_cast<LONG32>(s.cParam.cGetParamRef().ulGetChannel())});
  }
  // Unlinked channels stay apart.
  vSet(cGain(cRef(4, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_GAIN), 0));  // no channel 4 here
  // The input and output groups hold the same mask value, 0x03, so this shows that an output edit
  // stays within its own group and does not reach input 0.
  vSet(cGain(cRef(2, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -900));
  EXPECT_NE(objs().m_cGain[0].m_lGain, -900);
}

// The limiter of an output follows its high-pass filter while its attack is
// automatic: the limiter's message goes before the filter's.
TEST_F(ScarnParamsTest, TheHighPassDrivesTheAutomaticLimiterAttack) {
  // The checks below tell an active filter from a bypassed one by the attack alone, so they would
  // prove nothing if both frequencies gave the same attack.
  ASSERT_NE(ulAttackFor(12000), ulAttackFor(0));
  const CParamRef cHPFFreq = cRef(2, D_::SCARN_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, D_::SCARN_OUTPUT_HPF);
  const CParamRef cHPFBypass = cRef(2, D_::SCARN_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, D_::SCARN_OUTPUT_HPF);
  objs().m_cLimiter[0].m_ulAuto = 1;
  objs().m_cOutputHPF[0].m_ucBypass = 0;
  // Sent through the core with the filter active and auto on, both seeded just above. The queue is
  // still empty from SetUp, so exactly two messages are expected.
  vEdit(cWord(cHPFFreq, 12000));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulAttackFor(12000));
  // The limiter's parameter-6 message goes before the filter's.
  EXPECT_EQ(cQueueKinds(), (std::vector<LONG32>{D_::SCARN_OBJ_LIMITER, D_::SCARN_OBJ_FILTER}));
  EXPECT_EQ(cQueueChannels(), (std::vector<LONG32>{2, 2}));

  // A bypassed high-pass counts as frequency 0 for the attack. The filter keeps its 12000, which
  // the auto switch further down relies on.
  vEdit(cWord(cHPFBypass, 1, PARAM_BOOL));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulAttackFor(0));

  // With auto off, making the filter active again must leave the attack alone, so it stays at the
  // value for frequency 0 instead of returning to the one for 12000.
  objs().m_cLimiter[0].m_ulAuto = 0;
  vEdit(cWord(cHPFBypass, 0, PARAM_BOOL));
  EXPECT_EQ(objs().m_cLimiter[0].m_ulAttack, ulAttackFor(0));

  // Switching auto on copies the addressed output's frequency into every
  // linked limiter, in the model: the auto flag is the one message.
  vLink(false, 0x03);
  // Zeroed so that limiter 1 can reach the expected attack only through the edit below. The value
  // comes from the high-pass of output channel 2, which is active at 12000 by now.
  objs().m_cLimiter[1].m_ulAttack = 0;
  vClearQueue();
  vEdit(cWord(cRef(2, D_::SCARN_OBJ_LIMITER, LIMITEROBJ_PARAM_AUTO), 1, PARAM_BOOL));
  for (ULONG32 o : {0u, 1u}) {
    EXPECT_EQ(objs().m_cLimiter[o].m_ulAttack, ulAttackFor(12000)) << o;
    EXPECT_EQ(objs().m_cLimiter[o].m_ulAuto, 1u) << o;
  }
  EXPECT_EQ(cQueueChannels(), std::vector<LONG32>{2});
}

// The modified mark is bit 0x80 of the current-preset byte. Mute edits, meter writes and writes
// made while the device is being updated from the unit leave it clear; a polarity edit sets it.
TEST_F(ScarnParamsTest, ChannelEditsMarkThePresetModifiedAndOfflineEditsSendNothing) {
  vUseSlot(3, "Stage");
  current() = 3;
  vSet(cWord(cRef(2, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1, PARAM_BOOL));
  vSet(cGain(cRef(2, D_::SCARN_OBJ_LEVEL_METER, 0), -1000));
  EXPECT_EQ(current(), 3);
  m_pcDevice->m_bUpdatingFromDevice = true;
  vSet(cGain(cRef(2, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -1000), false);
  m_pcDevice->m_bUpdatingFromDevice = false;
  EXPECT_EQ(current(), 3);
  // Polarity counts as a change where mute did not: slot 3 becomes 3 | 0x80 = 0x83, and the name
  // is then read with a leading asterisk.
  vSet(cWord(cRef(2, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_FLAG1), 1, PARAM_BOOL));
  EXPECT_EQ(current(), 0x83);
  EXPECT_EQ(strCurrentName(), "*Stage");

  // Being offline stops only the sending; the model still takes the new gain. The queue is cleared
  // because the online edits above have left messages in it.
  m_pcCore->m_bOnline = false;
  vClearQueue();
  vSet(cGain(cRef(0, D_::SCARN_OBJ_GAIN, GAINOBJ_PARAM_GAIN), -1500));
  EXPECT_EQ(objs().m_cGain[0].m_lGain, -1500);
  EXPECT_TRUE(cQueueIDs().empty());
}

// --- device level ---

TEST_F(ScarnParamsTest, TheSampleRateToggles) {
  // The command carries no rate: the new one follows from the current one. 48000 goes to 96000,
  // and both 96000 and 44100 go to 48000.
  const std::pair<ULONG32, ULONG32> aCases[] = {{48000, 96000}, {96000, 48000}, {44100, 48000}};
  for (const auto& c : aCases) {
    vClearQueue();
    m_pcDevice->m_sDeviceInfo.ulSampleRate = c.first;
    const ULONG32 ulRefreshes = pcPanel()->ulRefreshes;
    vCommand(D_::SCARN_PARAM_SAMPLE_RATE);
    EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulSampleRate, c.second);
    // The payload is the new rate as one little-endian word, so 48000 (0xBB80) travels as the
    // bytes 80 BB 00 00.
    EXPECT_EQ(cPayloadsOf(SET_SAMPLE_RATE), std::vector<std::string>{strWord(c.second)});
    EXPECT_EQ(pcPanel()->ulRefreshes, ulRefreshes + 1);
  }
}

// A device name of 50 characters is kept whole, while one of 51 is cut to 49. A channel name is
// cut to 11, which leaves room for the terminator in its 12-byte field.
TEST_F(ScarnParamsTest, NamesAreCutToTheirFields) {
  const std::string str50(50, 'n');
  vSet(CParam(cDev(D_::SCARN_PARAM_DEVICE_NAME), str50));
  EXPECT_EQ(m_pcDevice->strGetName(), str50);
  vSet(CParam(cDev(D_::SCARN_PARAM_DEVICE_NAME), std::string(51, 'm')));
  EXPECT_EQ(m_pcDevice->strGetName(), std::string(49, 'm'));
  const std::vector<std::string> cNames = cPayloadsOf(SET_DEVICE_NAME);
  ASSERT_EQ(cNames.size(), 1u);  // the second replaced the first
  // The leading word gives the field size, 50, made up of the 49 characters and a terminating
  // zero.
  EXPECT_EQ(cNames[0], strWord(50) + std::string(49, 'm') + '\0');

  vClearQueue();
  // For a channel name the channel travels in the object field of a device-level reference. Name 5
  // is the second output, as the outputs start at 4.
  vSet(CParam(cDev(D_::SCARN_PARAM_CHANNEL_NAME, 0, 0, 5), std::string("Subwoofer Left")));
  EXPECT_EQ(header().strGetChannelName(5), "Subwoofer L");
  EXPECT_EQ(cGet(cDev(D_::SCARN_PARAM_CHANNEL_NAME, 0, 0, 5)).strGetValue(), "Subwoofer L");
  const std::string strPayload = strPayloadOf(SET_CHANNEL_NAMES);
  // Changing one name sends all eight: a length word of 4 bytes plus 8 x 12 = 96 bytes of names
  // makes 100. Name 5 therefore starts at 4 + 60 = 64.
  ASSERT_EQ(strPayload.size(), 100u);
  EXPECT_EQ(strPayload.substr(0, 4), strWord(96));
  EXPECT_EQ(strPayload.substr(4 + 5 * 12, 12), std::string("Subwoofer L") + '\0');
  EXPECT_EQ(strPayload.substr(4 + 4 * 12, 12), std::string("Output 1") + std::string(4, '\0'));
}

TEST_F(ScarnParamsTest, TheFirmwareSheetGivesTheImageVersionOnlyWhenTheUploadFinished) {
  m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 100100;
  m_cDialogs.ulFirmwareResult = 0;
  vCommand(D_::SCARN_PARAM_UPGRADE_FIRMWARE);
  // Shows that the sheet really was opened, since an unchanged version would also result from a
  // command that did nothing.
  ASSERT_EQ(m_cDialogs.cFirmwarePaths.size(), 1u);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulFirmwareVersion, 100100u);
  m_cDialogs.ulFirmwareResult = 1;
  vCommand(D_::SCARN_PARAM_UPGRADE_FIRMWARE);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulFirmwareVersion,
            m_pcCore->cGetFirmwareInfo(ulScarnFirmwareSlot(203)).ulVersion);
}

// The view command takes its channel from the sub-index, the channel selection from the object
// field. Without a panel the write shows no page and the read gives PARAM_NONE.
TEST_F(ScarnParamsTest, ViewsNeedAPanel) {
  vSet(CParam(cDev(D_::SCARN_PARAM_VIEW_EQ, 0, 3), 1u, PARAM_BOOL));
  EXPECT_EQ(pcPanel()->m_ulActiveChannel, 3u);
  EXPECT_EQ(cGet(cDev(D_::SCARN_PARAM_VIEW_EQ)).ulGetValue(), 1u);
  vSet(CParam(cDev(D_::SCARN_PARAM_SELECT_CHANNEL, 0, 0, 1), 1u, PARAM_BOOL));
  EXPECT_EQ(m_sPanel.cPages, (std::vector<ULONG32>{1, 1}));
  EXPECT_EQ(cGet(cDev(D_::SCARN_PARAM_SELECT_CHANNEL, 0, 0, 1)).ulGetValue(), 1u);

  m_pcDevice = pcAdd(205, false);
  vSet(CParam(cDev(D_::SCARN_PARAM_VIEW_DEQ, 0, 1), 1u, PARAM_BOOL));
  EXPECT_EQ(cGet(cDev(D_::SCARN_PARAM_VIEW_DEQ)).ulGetParamType(), static_cast<ULONG32>(PARAM_NONE));
  // Still the two pages shown by the first device, so the write to the device without a panel
  // added none.
  EXPECT_EQ(m_sPanel.cPages.size(), 2u);
}

// --- reads ---

TEST_F(ScarnParamsTest, MeterReadsOfflineAndTheOutputMetersThreshold) {
  // With the unit not connected, the level and second input meters read -20000, while the limiter
  // and DEQ meters read 0. Parameter 1 of a level meter is the limiter threshold on an output; on
  // input 0 it reads 0.
  const struct {
    ULONG32 ulChannel, ulKind, ulParameter;
    LONG32 lOffline;
  } aCases[] = {{2, D_::SCARN_OBJ_LEVEL_METER, 0, -20000},
                {0, D_::SCARN_OBJ_INPUT_METER2, 0, -20000},
                {3, D_::SCARN_OBJ_LIMITER_METER, 0, 0},
                {1, D_::SCARN_OBJ_DEQ_METER, 0, 0},
                {0, D_::SCARN_OBJ_LEVEL_METER, 1, 0}};
  for (const auto& c : aCases) {
    const CParamRef cMeter = cRef(c.ulChannel, c.ulKind, c.ulParameter);
    const CParam cRead = cGet(cMeter);
    EXPECT_EQ(cRead.lGetValue(), c.lOffline) << c.ulKind;
    EXPECT_EQ(cRead.cGetParamRef(), cMeter);
  }
  // The limiter threshold over the output reference level, online or not.
  for (ULONG32 ulType : {203u, 223u, 229u}) {
    m_pcDevice = pcAdd(ulType, false);
    m_pcDevice->m_cProcObjs.m_cLimiter[1].m_lThreshold = 1600;
    // The reference level depends on the type: 1600 - 1400 = 200 for type 203, and 1600 - 1200 =
    // 400 for types 223 and 229.
    const LONG32 lWant = 1600 - (ulType == 203 ? 1400 : 1200);
    EXPECT_EQ(cGet(cRef(3, D_::SCARN_OBJ_LEVEL_METER, 1)).lGetValue(), lWant) << ulType;
    CScarnAccess::vSetConnected(m_pcDevice, true);
    EXPECT_EQ(cGet(cRef(3, D_::SCARN_OBJ_LEVEL_METER, 1)).lGetValue(), lWant) << ulType;
    CScarnAccess::vSetConnected(m_pcDevice, false);
  }
  // A section from the unit may carry any threshold word (read as the word
  // plus the reference): the reading wraps as the word does.
  m_pcDevice->m_cProcObjs.m_cLimiter[1].m_lThreshold = std::numeric_limits<LONG32>::min() + 5;
  // The device is the last one from the loop. The expected value is worked out unsigned because
  // the signed subtraction would overflow: 0x80000005 - 1200 = 0x7FFFFB55, so a very low threshold
  // reads as a large positive number.
  EXPECT_EQ(cGet(cRef(3, D_::SCARN_OBJ_LEVEL_METER, 1)).lGetValue(),
            static_cast<LONG32>(0x80000005u - 1200u));  // type 229
}

}  // namespace
}  // namespace vantor_test
