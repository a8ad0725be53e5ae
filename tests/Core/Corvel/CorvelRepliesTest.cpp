// The unit's channel frames reaching a Corvel device: which frames are
// taken and with which flags they are written (a device that records the
// routing's writes), and what they do to a real model: a report equal to
// the model, link groups (a channel's own mask bit missing included), a
// crossover mode left as it is, and the preset-modified mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CorvelDeviceFixture.h"
#include "CorvelParamsFixture.h"
#include "Core/Devices/Corvel/CorvelReports.h"
#include "support/DeviceFrames.h"
#include "support/SimulatedCorvelUnit.h"

namespace vantor_test {
namespace {

class CorvelChannelFramesTest : public CCorvelDeviceFixture {
 protected:
  bool bChannelFrame(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload) {
    // Passes on the device's own return value, which the cases below check separately from the
    // writes it causes.
    return bDeliverChannelFrame(*m_pcDevice, m_cPlatform, lChannel, lSubIndex, ulID, strPayload);
  }
};

TEST_F(CorvelChannelFramesTest, FramesArePostedWithTheirFlags) {
  const ULONG32 ulID = m_pcDevice->ulGetDeviceID();
  std::string strInput(CORVEL_INPUT_REPORT_SIZE, '\0');
  // The gain is the first word of an input report, here in the same signed units the model uses.
  vPutWord(strInput, 0, static_cast<ULONG32>(-600));
  std::string strOutput(CORVEL_OUTPUT_REPORT_SIZE, '\0');
  // This is offset 388 + 112 = 500, close to the end of the 520-byte report, so the far part of
  // the payload is not all zero either.
  vPutWord(strOutput, 388 + 16 * 7, static_cast<ULONG32>(-300));
  std::vector<CParam> cInput, cOutput;
  // The decoder is run directly to learn how many values a report holds; the cases then expect
  // exactly that many writes instead of a fixed number.
  ASSERT_TRUE(bDecodeCorvelChannelReport(ulID, 3, reinterpret_cast<const UCHAR*>(strInput.data()),
                                         CORVEL_INPUT_REPORT_SIZE, CORVEL_REFERENCE_LEVEL, cInput));
  ASSERT_TRUE(bDecodeCorvelChannelReport(ulID, 12, reinterpret_cast<const UCHAR*>(strOutput.data()),
                                         CORVEL_OUTPUT_REPORT_SIZE, CORVEL_REFERENCE_LEVEL, cOutput));
  // A complete gain frame is 4 + 8 + 1 = 13 bytes and gives three writes. The case with 12 bytes
  // is one short and must write nothing.
  const std::string strGain = strWord(static_cast<ULONG32>(-450)) + std::string(8, '\0') + std::string(1, '\x02');
  struct SCase {
    const char* pchName;
    // An object of -1 addresses the whole channel; other numbers address a single object of it.
    LONG32 lChannel, lObject;
    ULONG32 ulID;
    std::string strPayload;
    // True only for a whole-channel report that was accepted. A single-object frame returns false
    // even when its values are written, so the number of writes has to be checked as well.
    bool bResult;
    size_t ulWrites;  // values written through the routing
    bool bReport;     // written with m_bUpdatingFromDevice held
  } const asCases[] = {
      {"input report, 304 bytes", 3, -1, GET_DEVICE_INFO, strInput, true, cInput.size(), true},
      {"input report, 303 bytes", 3, -1, GET_DEVICE_INFO, strInput.substr(0, 303), false, 0, false},
      {"output report, 520 bytes", 12, -1, GET_DEVICE_INFO, strOutput, true, cOutput.size(), true},
      {"output report, 519 bytes", 12, -1, GET_DEVICE_INFO, strOutput.substr(0, 519), false, 0, false},
      {"output report of slot 15", 15, -1, GET_DEVICE_INFO, strOutput, true, cOutput.size(), true},
      {"whole-channel object with id 119", 3, -1, GET_PRESET_INFO, strInput, false, 0, false},
      {"gain frame of an output", 12, 0, 200, strGain, false, 3, false},
      {"gain frame cut short", 12, 0, 200, strGain.substr(0, 12), false, 0, false},
      {"object 1 on an input", 1, 1, 200, strGain, false, 0, false},
      {"object 12 on an output", 9, 12, 200, strGain, false, 0, false},
      {"limiter on an input", 7, 4, 200, std::string(24, '\0'), false, 0, false},
      {"limiter on an output", 8, 4, 200, std::string(24, '\0'), false, 6, false},
      {"input filter band 9", 1, 3, 200, strWord(9) + std::string(20, '\0'), false, 0, false},
      {"output filter band 18", 9, 3, 200, strWord(18) + std::string(20, '\0'), false, 0, false},
      {"channel 16", 16, 0, 200, strGain, false, 0, false},
      {"channel -1", -1, -1, GET_DEVICE_INFO, strInput, false, 0, false},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    // The recorder collects across calls, so it is emptied before each frame to keep the counts
    // per case.
    m_pcDevice->m_cWrites.clear();
    EXPECT_EQ(bChannelFrame(c.lChannel, c.lObject, c.ulID, c.strPayload), c.bResult);
    ASSERT_EQ(m_pcDevice->m_cWrites.size(), c.ulWrites);
    for (const CRecordingCorvel::SWrite& w : m_pcDevice->m_cWrites) {
      // The values came from the unit, so none of them may be sent back to it.
      EXPECT_FALSE(w.bSend);
      EXPECT_EQ(w.bUpdating, c.bReport);
      // The crosspoints of an output report keep the routing mode.
      EXPECT_EQ(w.bWizard, c.bReport && w.cParam.cGetParamRef().ulGetObject() == CORVEL_OBJ_LOCAL_MATRIX);
      EXPECT_EQ(w.cParam.cGetParamRef().ulGetChannel(), static_cast<ULONG32>(c.lChannel));
    }
  }
  EXPECT_TRUE(cQueueIDs().empty());
  // A report inside the routing wizard or a recall gives both flags back set.
  m_pcDevice->m_cWrites.clear();
  // Both flags are set beforehand, because only then can restoring the earlier value be told apart
  // from simply clearing the flag at the end.
  m_pcDevice->m_bUpdatingFromDevice = true;
  m_pcDevice->m_bRoutingWizardOpen = true;
  EXPECT_TRUE(bChannelFrame(8, -1, GET_DEVICE_INFO, strOutput));
  EXPECT_EQ(m_pcDevice->m_cWrites.size(), cOutput.size());
  EXPECT_TRUE(m_pcDevice->m_bUpdatingFromDevice);
  EXPECT_TRUE(m_pcDevice->m_bRoutingWizardOpen);
}

// The same frames into the family's own parameter code.
class CorvelRepliesTest : public CCorvelParamsFixture {
 protected:
  bool bChannelFrame(LONG32 lChannel, LONG32 lSubIndex, ULONG32 ulID, const std::string& strPayload) {
    return bDeliverChannelFrame(*m_pcDevice, m_cPlatform, lChannel, lSubIndex, ulID, strPayload);
  }
  // Delivers a whole-channel report built from the given settings. Channels below
  // CORVEL_FIRST_OUTPUT use the input layout; for the others the channel is turned into an output
  // index, so channel 12 reports output 4.
  bool bReport(ULONG32 ulChannel, const CCorvelProcObjs& c) {
    return bChannelFrame(static_cast<LONG32>(ulChannel), -1, GET_DEVICE_INFO,
                         ulChannel < CORVEL_FIRST_OUTPUT ? strCorvelInputReport(c, ulChannel)
                                                         : strCorvelOutputReport(c, ulChannel - CORVEL_FIRST_OUTPUT));
  }
};

TEST_F(CorvelRepliesTest, AReportEqualToTheModelChangesNothing) {
  // A preset without the modified mark, so that a mark set by mistake would change the value.
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 2;
  const std::string strBefore = strStoreOf(*m_pcDevice);
  const CCorvelProcObjs c = objs();
  // The first and the last channel of each kind: inputs 0 and 7, outputs 8 and 15.
  for (ULONG32 ch : {0u, 7u, 8u, 15u}) EXPECT_TRUE(bReport(ch, c));
  EXPECT_TRUE(strStoreOf(*m_pcDevice) == strBefore);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 2);
  EXPECT_TRUE(cQueueIDs().empty());
}

TEST_F(CorvelRepliesTest, ReportedValuesFollowTheLinksWithoutSending) {
  struct SCase {
    const char* pchName;
    // One bit per channel: 0x18 is channels 3 and 4, 0x10 is channel 4 alone. In the second case
    // channel 3 must still take its own value although its mask does not name it.
    UCHAR ucMask3, ucMask4;
  } const asCases[] = {
      {"inputs 3 and 4 linked", 0x18, 0x18},
      {"input 3's own bit missing from its mask", 0x10, 0x18},
  };
  for (const SCase& k : asCases) {
    SCOPED_TRACE(k.pchName);
    header().ucLinkMask[3] = k.ucMask3;
    header().ucLinkMask[4] = k.ucMask4;
    // Both gains start equal in every case, so the change on channel 4 can only come through the
    // link.
    objs().m_cGain[3].m_lGain = objs().m_cGain[4].m_lGain = 0;
    // A copy, so the model itself stays at 0 until the report arrives. Only channel 3 is reported;
    // channel 4 gets no frame of its own.
    CCorvelProcObjs c = objs();
    c.m_cGain[3].m_lGain = -900;
    EXPECT_TRUE(bReport(3, c));
    EXPECT_EQ(objs().m_cGain[3].m_lGain, -900);
    EXPECT_EQ(objs().m_cGain[4].m_lGain, -900);
    // A per-object frame of channel 3 reaches it the same way.
    EXPECT_FALSE(bChannelFrame(3, CORVEL_OBJ_DELAY, 0, strWord(2500)));
    EXPECT_EQ(objs().m_cDelay[3].m_ulDelay, 2500u);
    EXPECT_EQ(objs().m_cDelay[4].m_ulDelay, 2500u);
    // Puts the delays back to 0 so that the second case cannot pass on the first one's values.
    objs().m_cDelay[3].m_ulDelay = objs().m_cDelay[4].m_ulDelay = 0;
    EXPECT_TRUE(cQueueIDs().empty());
  }
}

TEST_F(CorvelRepliesTest, AnOutputReportKeepsTheCrossoverMode) {
  header().ucRoutingMode = 3;
  CCorvelProcObjs c = objs();
  // The second index is the output, so 4 belongs to channel 12, the one reported below.
  c.m_cLocalMatrixGain[1][4].m_lGain = -1200;
  c.m_cLocalMatrixGain[0][4].m_ucFlags = 0x2;
  EXPECT_TRUE(bReport(12, c));
  EXPECT_EQ(header().ucRoutingMode, 3);
  EXPECT_EQ(objs().m_cLocalMatrixGain[1][4].m_lGain, -1200);
  // The settings behind the report had only bit 1 set in this flag byte; the model ends up with
  // bit 0 set.
  EXPECT_EQ(objs().m_cLocalMatrixGain[0][4].m_ucFlags & 1, 1);
  // The flag is held only while the crosspoints are written and is back to false afterwards.
  EXPECT_FALSE(m_pcDevice->m_bRoutingWizardOpen);
  EXPECT_TRUE(cQueueIDs().empty());  // no channel names, no masks
}

TEST_F(CorvelRepliesTest, OnlyASingleObjectFrameMarksThePresetModified) {
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 2;
  CCorvelProcObjs c = objs();
  // Changed in the copy only, so the report really differs from the model and its value has to be
  // written.
  c.m_cGain[10].m_lGain = -300;
  EXPECT_TRUE(bReport(10, c));
  EXPECT_EQ(objs().m_cGain[10].m_lGain, -300);
  // The gain has changed, yet the preset byte is still a plain 2: a whole-channel report does not
  // count as an edit.
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 2);
  EXPECT_FALSE(m_pcDevice->m_bUpdatingFromDevice);
  // The same gain as a single-object frame of 4 + 9 = 13 bytes. It returns false as these frames
  // do, but its value is applied and this time the modified mark is added to the preset number.
  EXPECT_FALSE(bChannelFrame(10, CORVEL_OBJ_GAIN, 0, strWord(static_cast<ULONG32>(-500)) + std::string(9, '\0')));
  EXPECT_EQ(objs().m_cGain[10].m_lGain, -500);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 2 | CORVEL_CURRENT_PRESET_MODIFIED);
}

}  // namespace
}  // namespace vantor_test
