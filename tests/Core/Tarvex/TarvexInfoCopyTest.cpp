// The Tarvex information text, the system-monitor meters, the wall-panel
// targets and their texts, and the copies a link makes from its first
// member.
#include <cstring>

#include "Core/Controls/BrumoPresetControl.h"
#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/Tarvex/TarvexSections.h"
#include "Core/WallPanelTargets.h"
#include "TarvexOpsFixture.h"

namespace vantor_test {
namespace {

// The panel's preset list picks its Tarvex row (three boxes on parameter 17,
// names on 15) by the device's family.
static_assert(static_cast<ULONG32>(DEVICE_FAMILY_TARVEX) == static_cast<ULONG32>(PRESET_LIST_FAMILY_TARVEX));

// Adds to the shared fixture only a way to give a device a MAC address; the device the fixture
// sets up has none until a test asks for it.
class TarvexInfoCopyTest : public CTarvexOpsFixture {
 protected:
  // The target lists depend on this address: the same getters give nothing before this call and
  // full lists after it, and a preset target carries the address to name its device.
  void vBind(CTarvexDevice* pc) {
    const UCHAR auc[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0xFF};
    pc->vSetMACAddress(CXPMACAddress(auc));
  }
};

TEST_F(TarvexInfoCopyTest, InfoTextHasItsLinesAndLeavesOutAnUnsetSerialNumber) {
  m_pc->vSetIPAddress("10.0.0.7");
  const UCHAR auc[6] = {1, 0x1B, 3, 4, 5, 200};
  // The address is printed byte by byte in decimal, without padding, so 0x1B shows as 27 and 3
  // stays a single digit.
  std::memcpy(m_pc->m_cInfo.ucMACAddress, auc, 6);
  m_pc->m_cInfo.ulSampleRate = 48000;
  m_pc->m_cInfo.ulFirmwareVersion = 10203004;  // 1.2.3.4
  m_pc->m_ulMessageErrorCount = 17;
  const std::string strHead =
      "IP Address : 10.0.0.7\nMAC Address : 1:27:3:4:5:200\nSample Rate : 48000\nFirmware Version : 1.2.3.4\n";
  // Zero and all ones both count as unset. The whole serial line is then left out, and the error
  // count follows the firmware version directly.
  for (ULONG32 ulSerial : {0u, 0xFFFFFFFFu}) {
    m_pc->m_cCalInfo.ulSerialNumber = ulSerial;
    EXPECT_EQ(m_pc->strGetDeviceInfoText(), strHead + "Message Error Count : 17\n");
  }
  m_pc->m_cCalInfo.ulSerialNumber = 123456;
  EXPECT_EQ(m_pc->strGetDeviceInfoText(), strHead + "Serial Number : 123456\nMessage Error Count : 17\n");
}

TEST_F(TarvexInfoCopyTest, MeterRectangleAndOutputLevels) {
  // The left edge moves in by 20 and the top by 10, the bottom ends 30 above the panel's, and the
  // width is 196 whatever the panel's: 100 + 20 + 196 = 316, and 350 - 30 = 320. The second
  // rectangle is only 10 wide and still gets 196.
  EXPECT_EQ(m_pc->rcGetSystemMetersRect(CXPRect(100, 50, 400, 350)), CXPRect(120, 60, 316, 320));
  // 40 units or fewer high: no height.
  EXPECT_EQ(m_pc->rcGetSystemMetersRect(CXPRect(0, 0, 10, 40)), CXPRect(20, 10, 216, 10));

  // Levels are held in hundredths, so -1250 reads as -12.5. It is stored before the device is
  // connected, so the first read shows that the connection, not the value, decides the -200 floor.
  objs().m_cOutputMeter[4].m_lLevel = -1250;
  EXPECT_EQ(m_pc->fGetOutputMeterLevel(4), -200.0f);  // not connected
  vSetConnected(m_pc, true);
  EXPECT_EQ(m_pc->fGetOutputMeterLevel(4), -12.5f);
  // Index 16 is one past the last output and gives the floor even while connected.
  EXPECT_EQ(m_pc->fGetOutputMeterLevel(16), -200.0f);
  vSetConnected(m_pc, false);
}

TEST_F(TarvexInfoCopyTest, TargetListsOfABoundDevice) {
  std::vector<CDevicePresetRecallInfo> cPresets;
  std::vector<CDeviceGainChangeInfo> cGains;
  std::vector<CDeviceRoutingChangeInfo> cMutes;
  m_pc->m_ucPresetUsed[2] = m_pc->m_ucPresetUsed[99] = 1;
  // Only a mark of exactly 1 makes a slot a target; slot 5, marked 2, must be missing from the two
  // presets listed below.
  m_pc->m_ucPresetUsed[5] = 2;
  // Never bound to a unit: no targets at all.
  m_pc->vGetPresetItems(cPresets);
  m_pc->vGetGainItems(cGains, WALL_GAIN_ITEMS_ALL);
  m_pc->vGetMuteItems(cMutes);
  EXPECT_TRUE(cPresets.empty() && cGains.empty() && cMutes.empty());

  vBind(m_pc);
  m_pc->vGetPresetItems(cPresets);
  ASSERT_EQ(cPresets.size(), 2u);
  EXPECT_EQ(cPresets[0].m_ulPresetIndex, 2u);
  EXPECT_EQ(cPresets[1].m_ulPresetIndex, 99u);
  EXPECT_TRUE(cPresets[1].m_cMACAddress == m_pc->cGetMACAddress());

  m_pc->vGetGainItems(cGains, WALL_GAIN_ITEMS_CHANNELS);
  EXPECT_TRUE(cGains.empty());  // no output-gain targets in this family
  for (ULONG32 ulSelector : {WALL_GAIN_ITEMS_ALL, WALL_GAIN_ITEMS_MATRIX}) {
    // Emptied for each selector, so that the 256 counts one call's targets alone: 16 outputs by 16
    // network inputs.
    cGains.clear();
    m_pc->vGetGainItems(cGains, ulSelector);
    ASSERT_EQ(cGains.size(), 256u);
    // The input runs fastest, so target i is output i / 16 and input i % 16. Target 1 is {output
    // 0, input 1}, which would be {1, 0} if the outputs ran fastest; 255 is {15, 15}.
    for (size_t i : {size_t(0), size_t(1), size_t(255)}) {
      EXPECT_EQ(cGains[i].m_ulDeviceType, 502u);
      EXPECT_EQ(cGains[i].m_ulKind, 12u);
      EXPECT_EQ(cGains[i].m_ulChannel, i / 16) << i;
      EXPECT_EQ(cGains[i].m_ulMatrixInput, i % 16) << i;
      EXPECT_EQ(cGains[i].m_lGain, 0);
    }
  }

  m_pc->vGetMuteItems(cMutes);
  // The 16 output mutes come first, then the 256 crosspoints, so a crosspoint sits at 16 + output
  // * 16 + input. The last is 16 + 15 * 16 + 15 = 271.
  ASSERT_EQ(cMutes.size(), 272u);
  EXPECT_EQ(cMutes[15].m_ulKind, 0u);
  EXPECT_EQ(cMutes[15].m_ulChannel, 15u);
  EXPECT_EQ(cMutes[16].m_ulKind, 12u);  // the 17th: crosspoint {output 0, input 0}
  EXPECT_EQ(cMutes[16].m_ulChannel, 0u);
  EXPECT_EQ(cMutes[16].m_ulMatrixInput, 0u);
  EXPECT_EQ(cMutes[271].m_ulChannel, 15u);
  EXPECT_EQ(cMutes[271].m_ulMatrixInput, 15u);
  EXPECT_EQ(cMutes[271].m_ulDeviceType, 502u);
}

TEST_F(TarvexInfoCopyTest, TargetTexts) {
  m_pc->vSetName("Stage");
  header().vSetChannelName(2, "Fill Left");
  m_pc->m_ucPresetUsed[7] = 1;
  m_pc->m_cPresetMemoryInfo[7].vSetName("Matinee");
  struct SCase {
    const char* pchName;
    std::string strText, strExpected;
  };
  // The texts are made while this table is built, so names and used slots have to be set above it.
  // Outputs and inputs are passed from zero but inputs are shown from one: input 4 reads as
  // Channel 5. The device is never bound here, and the texts don't need it.
  const SCase asCases[] = {
      {"preset", m_pc->strGetPresetItemText(7), "Stage - Matinee"},
      {"free slot", m_pc->strGetPresetItemText(8), "Stage - Invalid Preset"},
      {"slot 100", m_pc->strGetPresetItemText(100), "Stage - Invalid Preset"},
      {"crosspoint gain", m_pc->strGetGainItemText(2, 4, 12),
       "Stage - Fill Left - Network Matrix Gain from Dante Ip Channel 5"},
      {"crosspoint mute", m_pc->strGetMuteItemText(2, 15, 12),
       "Stage - Fill Left - Network Matrix Mute from Dante Ip Channel 16"},
      {"output gain", m_pc->strGetGainItemText(2, 0, 0), "Stage - Fill Left"},
      {"output mute", m_pc->strGetMuteItemText(2, 0, 0), "Stage - Fill Left"},
      {"a local crosspoint, which the family has not", m_pc->strGetGainItemText(2, 4, 1), "Stage - Invalid Gain"},
      {"another kind", m_pc->strGetMuteItemText(2, 4, 7), "Stage - Invalid Mute"},
      {"output 17", m_pc->strGetGainItemText(16, 0, 0), "Stage - Invalid Gain"},
      {"network input 17", m_pc->strGetMuteItemText(0, 16, 12), "Stage - Invalid Mute"},
  };
  for (const SCase& s : asCases) EXPECT_EQ(s.strText, s.strExpected) << s.pchName;
}

TEST_F(TarvexInfoCopyTest, DeviceCopyTakesTheGroupsTheFlagsLeaveInAndTheHeaderAlways) {
  CTarvexDevice* pcFrom = pcAdd();
  CTarvexProcObjs& f = objs(pcFrom);
  // Values that a new device doesn't hold, so that each group's arrival can be seen. Gains and
  // delays also differ by output, which would show a copy landing on the wrong one: output 9 has
  // gain -109 and delay 1009.
  for (ULONG32 o = 0; o < 16; ++o) {
    f.m_cGain[o].m_lGain = -100 - static_cast<LONG32>(o);
    f.m_cEQGain[o].m_lGain = -200;
    f.m_cDelay[o].m_ulDelay = 1000 + o;
    f.m_cLimiter[o].m_lThreshold = 1500;
    f.m_cOutputPEQ[o][15].m_lGain = 600;
    f.m_cOutputHPF[o].m_ulFrequency = 8000;
    f.m_cOutputLPF[o].m_ucBypass = 0;
    f.m_cMatrixGain[o][o].m_lGain = -600;
    // The flags are changed one crosspoint off the diagonal, on [1][0] up to [15][14] and then
    // [0][15], so gain and flags are checked on different crosspoints.
    f.m_cMatrixGain[(o + 1) % 16][o].m_ucFlags = 0;
    f.m_cNetworkInputGain[o].m_lGain = -50;
    f.m_cOutputMeter[o].m_lLevel = -1;  // meters are never copied
  }
  TarvexDeviceMemoryInfo& h = header(pcFrom);
  h.vSetName("Master");
  h.vSetChannelName(15, "Sub");
  h.ulSampleRate = 48000;
  h.ulReserved1 = 0x260;
  h.ulRecallFlags = 0x5;
  h.ulReserved2 = 0x268;
  h.ucMemVersion = 7;
  h.ucRoutingMode = 3;
  h.ucReserved274[1] = 0x75;
  h.ulLinkMasks[0] = h.ulLinkMasks[1] = 0x3;
  h.ulLinkMasks2[4] = 0x30;
  h.ulLinkMasks3[9] = 0x200;

  // The three booleans say which groups must arrive; a group marked false must not show the
  // source's values.
  struct SCase {
    const char* pchName;
    ULONG32 ulFlags;
    bool bEQ, bGain, bMatrix;
  };
  // A group flag leaves its group out only together with DSP_COPY_ALL_EXCEPT. Alone, as in the
  // second case, it restricts nothing and everything is copied.
  const SCase asCases[] = {
      {"all", 0, true, true, true},
      {"EQ alone without all-except", DSP_COPY_OUTPUT_EQ, true, true, true},
      {"all except EQ", DSP_COPY_ALL_EXCEPT | DSP_COPY_OUTPUT_EQ, false, true, true},
      {"all except gains and matrix", DSP_COPY_ALL_EXCEPT | DSP_COPY_OUTPUT_GAIN | DSP_COPY_MATRIX, true, false, false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    // A new target for each case, so nothing copied by an earlier case can pass for this one's
    // result.
    CTarvexDevice* pc = pcAdd(true);
    // Set to something other than zero so that the copy's reset of the current preset can be seen.
    pc->m_cInfo.ucCurrentPreset = 0x85;
    // The stub panels share this one record, so it is emptied just before the copy to count that
    // copy's requests alone.
    m_sPanel.cGraphs.clear();
    pc->vCopySettingsFromDevice(pcFrom, s.ulFlags);
    const CTarvexProcObjs& t = objs(pc);
    for (ULONG32 o : {0u, 9u, 15u}) {
      // Comparing with the case's boolean checks both ways: the value arrived when the group is
      // in, and did not when it is out.
      EXPECT_EQ(t.m_cOutputPEQ[o][15].m_lGain == 600, s.bEQ) << o;
      EXPECT_EQ(t.m_cOutputHPF[o].m_ulFrequency == 8000, s.bEQ) << o;
      EXPECT_EQ(t.m_cOutputLPF[o].m_ucBypass == 0, s.bEQ) << o;
      EXPECT_EQ(t.m_cGain[o].m_lGain == -100 - static_cast<LONG32>(o), s.bGain) << o;
      EXPECT_EQ(t.m_cEQGain[o].m_lGain == -200, s.bGain) << o;
      EXPECT_EQ(t.m_cMatrixGain[o][o].m_lGain == -600, s.bMatrix) << o;
      EXPECT_EQ(t.m_cMatrixGain[(o + 1) % 16][o].m_ucFlags == 0, s.bMatrix) << o;
      EXPECT_EQ(t.m_cNetworkInputGain[o].m_lGain == -50, s.bMatrix) << o;
      // No case excludes delays or limiters, so both must arrive every time.
      EXPECT_EQ(t.m_cDelay[o].m_ulDelay, 1000 + o);
      EXPECT_EQ(t.m_cLimiter[o].m_lThreshold, 1500);
      EXPECT_NE(t.m_cOutputMeter[o].m_lLevel, -1);
    }
    // The header's fields whatever the flags, the sample rate and the
    // routing mode with them.
    const TarvexDeviceMemoryInfo& g = header(pc);
    EXPECT_EQ(g.strGetName(), "Master");
    EXPECT_EQ(g.strGetChannelName(15), "Sub");
    EXPECT_EQ(g.ulSampleRate, 48000u);
    EXPECT_EQ(g.ulReserved1, 0x260u);
    EXPECT_EQ(g.ulRecallFlags, 0x5u);
    EXPECT_EQ(g.ulReserved2, 0x268u);
    EXPECT_EQ(g.ucMemVersion, 7);
    EXPECT_EQ(g.ucRoutingMode, 3);
    EXPECT_EQ(g.ucReserved274[1], 0x75);
    EXPECT_EQ(g.ulLinkMasks[1], 0x3u);
    EXPECT_EQ(g.ulLinkMasks2[4], 0x30u);
    EXPECT_EQ(g.ulLinkMasks3[9], 0x200u);
    EXPECT_EQ(pc->m_cInfo.ucCurrentPreset, 0);
    // Message 125 goes first, then sections 0 to 9 in order. The queue is the same for every case,
    // even when the flags kept a group from being copied.
    EXPECT_EQ(cQueue(pc), (std::vector<ULONG32>{125, 126000, 126001, 126002, 126003, 126004, 126005, 126006, 126007,
                                                126008, 126009}));
    EXPECT_EQ(m_sPanel.cGraphs.size(), 1u);  // the curves, after the copy
  }
  // The source is only read.
  EXPECT_TRUE(cQueue(pcFrom).empty());
}

TEST_F(TarvexInfoCopyTest, ChannelCopyTakesOneOutputAndQueuesItsSection) {
  CTarvexDevice* pcFrom = pcAdd();
  objs(pcFrom).m_cGain[1].m_lGain = -400;
  objs(pcFrom).m_cEQGain[1].m_lGain = -300;
  objs(pcFrom).m_cDelay[1].m_ulDelay = 77;
  objs(pcFrom).m_cOutputPEQ[1][3].m_lGain = 250;
  objs(pcFrom).m_cMatrixGain[4][1].m_lGain = -900;

  // Output index 1 of the source goes to index 13 of the fixture's own device, with no flags set.
  m_pc->vCopyChannelSettingsFromDevice(pcFrom, 1, 13, 0);
  EXPECT_EQ(objs().m_cGain[13].m_lGain, -400);
  // Unlike the device copy, where the EQ gain travels with the output gain, a channel copy leaves
  // the target's EQ gain as it was.
  EXPECT_EQ(objs().m_cEQGain[13].m_lGain, 0);  // the output gain alone
  EXPECT_EQ(objs().m_cDelay[13].m_ulDelay, 77u);
  EXPECT_EQ(objs().m_cOutputPEQ[13][3].m_lGain, 250);
  // The second index is the output, so this is the crosspoint that the source's [4][1] would have
  // landed on.
  EXPECT_EQ(objs().m_cMatrixGain[4][13].m_lGain, 0);  // no matrix
  // Section 9 holds output 14; the delays go in theirs.
  EXPECT_EQ(cQueue(), (std::vector<ULONG32>{126009, 126000}));

  // Without the delay, only the output's section.
  vClearQueue();
  // Index 2 was not touched by the copy above, so its delay is still zero. With the delay left
  // out, section 0 is not queued either.
  m_pc->vCopyChannelSettingsFromDevice(pcFrom, 1, 2, DSP_COPY_ALL_EXCEPT | DSP_COPY_OUTPUT_DELAY);
  EXPECT_EQ(objs().m_cDelay[2].m_ulDelay, 0u);
  EXPECT_EQ(cQueue(), (std::vector<ULONG32>{126006}));

  // An output past 16 copies and queues nothing.
  vClearQueue();
  // The snapshot takes in the header, the current objects, the preset slots and the EQ bypass
  // state, so a stray write to any of these would show. The two calls try a bad source index and
  // then a bad target index.
  const std::string strBefore = strState();
  m_pc->vCopyChannelSettingsFromDevice(pcFrom, 16, 2, 0);
  m_pc->vCopyChannelSettingsFromDevice(pcFrom, 1, 16, 0);
  EXPECT_EQ(strState(), strBefore);
  EXPECT_TRUE(cQueue().empty());
}

}  // namespace
}  // namespace vantor_test
