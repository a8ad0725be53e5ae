// The Corvel device-information text, the wall-panel targets and the
// settings copies of a link.
#include <string>
#include <tuple>
#include <vector>

#include "Core/Devices/DSPCopy.h"
#include "Core/WallPanelTargets.h"
#include "CorvelRoutingFixture.h"

namespace vantor_test {
namespace {

using CorvelInfoTest = CCorvelRoutingFixture;

TEST_F(CorvelInfoTest, DeviceInformationLinesAndTheSerialNumber) {
  CCorvelDevice& d = *m_pcDevice;
  // Eight bytes are stored but the text shows the first six, in decimal and without padding. The
  // two trailing 99s are there to show up in the line if too many bytes were printed.
  const UCHAR aucMAC[8] = {0, 26, 43, 60, 77, 94, 99, 99};
  std::memcpy(d.m_sDeviceInfo.ucMACAddress, aucMAC, 8);
  d.m_sDeviceInfo.ulSampleRate = 48000;
  // The version is packed in decimal digits: this sum is 12345678, which the text splits into 1,
  // 23, 45 and 678.
  d.m_sDeviceInfo.ulFirmwareVersion = 1 * 10000000 + 23 * 100000 + 45 * 1000 + 678;
  d.m_ulMessageErrorCount = 7;
  const std::string strHead =
      "IP Address : \nMAC Address : 0:26:43:60:77:94\nSample Rate : 48000\nFirmware Version : 1.23.45.678\n";
  for (ULONG32 ulSerial : {0u, 0xFFFFFFFFu}) {
    d.m_sCalInfo.ulSerialNumber = ulSerial;  // not reported: no line
    EXPECT_EQ(d.strGetDeviceInformation(), strHead + "Message Error Count : 7\n");
  }
  // This value is above 2147483647, so formatting it as a signed 32-bit number would print a
  // negative serial number and fail the comparison.
  d.m_sCalInfo.ulSerialNumber = 4000000000u;
  EXPECT_EQ(d.strGetDeviceInformation(), strHead + "Serial Number : 4000000000\nMessage Error Count : 7\n");
}

// (kind, channel, input) of each entry.
template <class T>
std::vector<std::tuple<ULONG32, ULONG32, ULONG32>> cEntries(const std::vector<T>& c) {
  std::vector<std::tuple<ULONG32, ULONG32, ULONG32>> cOut;
  for (const T& s : c) cOut.emplace_back(s.m_ulKind, s.m_ulChannel, s.m_ulMatrixInput);
  return cOut;
}
// Builds the expected list in the order the device must report it: input channels, output
// channels, local crosspoints (kind 1), then network crosspoints (kind 12). For cExpected(4, true,
// true, true) that is 4 + 8 + 32 + 32 = 76 entries. The vectors are compared element by element,
// so a right set in another order fails.
std::vector<std::tuple<ULONG32, ULONG32, ULONG32>> cExpected(ULONG32 ulInputs, bool bChannels, bool bInputs,
                                                             bool bNetwork) {
  std::vector<std::tuple<ULONG32, ULONG32, ULONG32>> c;
  for (ULONG32 i = 0; i < ulInputs && bChannels && bInputs; ++i) c.emplace_back(0, i, 0);
  // Outputs are numbered from 8 whatever the input count, so a four-input unit has no entries for
  // channels 4 to 7.
  for (ULONG32 o = 8; o < 16 && bChannels; ++o) c.emplace_back(0, o, 0);
  for (ULONG32 ulKind : {1u, 12u}) {
    if (ulKind == 12 && !bNetwork) continue;
    for (ULONG32 o = 8; o < 16; ++o)
      for (ULONG32 i = 0; i < ulInputs; ++i) c.emplace_back(ulKind, o, i);
  }
  return c;
}

TEST_F(CorvelInfoTest, GainAndMuteTargetsByTypeAndFilter) {
  // Four inputs with a network matrix: 4 + 8 channels, then 32 local and 32
  // network crosspoints, outputs outer.
  std::vector<CDeviceRoutingChangeInfo> cMutes;
  m_pcDevice->vGetMuteItems(cMutes);
  EXPECT_EQ(cEntries(cMutes), cExpected(4, true, true, true));
  // An assertion rather than an expectation, because the next lines index the first element.
  ASSERT_FALSE(cMutes.empty());
  EXPECT_EQ(cMutes[0].m_ulDeviceType, 521u);
  EXPECT_EQ(cMutes[0].m_cMACAddress, m_pcDevice->cGetMACAddress());

  std::vector<CDeviceGainChangeInfo> cGains;
  m_pcDevice->vGetGainItems(cGains, WALL_GAIN_ITEMS_ALL);
  EXPECT_EQ(cEntries(cGains), cExpected(4, true, true, true));
  cGains.clear();
  // Unlike the full list, this filter leaves the input channels out. Passing 0 inputs to cExpected
  // also empties both crosspoint loops, which leaves channels 8 to 15.
  m_pcDevice->vGetGainItems(cGains, WALL_GAIN_ITEMS_CHANNELS);  // the outputs only
  EXPECT_EQ(cEntries(cGains), (cExpected(0, true, false, false)));
  cGains.clear();
  m_pcDevice->vGetGainItems(cGains, WALL_GAIN_ITEMS_MATRIX);
  EXPECT_EQ(cEntries(cGains), cExpected(4, false, false, true));

  // The eight-input matrix processor; a type without a network matrix offers none.
  cMutes.clear();
  // Eight inputs give 8 + 8 channels and 64 + 64 crosspoints, 144 entries. Type 511 below gives 4
  // + 8 + 32 = 44, as the kind 12 block drops out.
  pcAdd(501)->vGetMuteItems(cMutes);
  EXPECT_EQ(cEntries(cMutes), cExpected(8, true, true, true));
  cMutes.clear();
  pcAdd(511)->vGetMuteItems(cMutes);
  EXPECT_EQ(cEntries(cMutes), cExpected(4, true, true, false));
}

TEST_F(CorvelInfoTest, ADeviceWithoutAUnitOffersNoTargets) {
  m_pcDevice->vSetMACAddress(CXPMACAddress());
  // A used preset makes the empty preset list meaningful: it is the default MAC address that holds
  // the preset back, not a lack of presets to offer.
  m_pcDevice->m_ucPresetUsed[0] = 1;
  std::vector<CDevicePresetRecallInfo> cPresets;
  std::vector<CDeviceGainChangeInfo> cGains;
  std::vector<CDeviceRoutingChangeInfo> cMutes;
  m_pcDevice->vGetPresetItems(cPresets);
  m_pcDevice->vGetGainItems(cGains, WALL_GAIN_ITEMS_ALL);
  m_pcDevice->vGetMuteItems(cMutes);
  EXPECT_TRUE(cPresets.empty());
  EXPECT_TRUE(cGains.empty());
  EXPECT_TRUE(cMutes.empty());
}

TEST_F(CorvelInfoTest, TargetTexts) {
  CCorvelDevice& d = *m_pcDevice;
  d.vSetName("Stage");
  // Only slots marked as used are listed, in rising index order. Slot 3 is left unmarked and 100
  // lies past the last one used here; both get the invalid text below.
  d.m_ucPresetUsed[2] = d.m_ucPresetUsed[99] = 1;
  d.m_sMemoryInfo[99].vSetName("Talk");
  std::vector<CDevicePresetRecallInfo> cPresets;
  d.vGetPresetItems(cPresets);
  ASSERT_EQ(cPresets.size(), 2u);
  EXPECT_EQ(cPresets[0].m_ulPresetIndex, 2u);
  EXPECT_EQ(cPresets[1].m_ulPresetIndex, 99u);
  EXPECT_EQ(d.strGetPresetItemText(99), "Stage - Talk");
  EXPECT_EQ(d.strGetPresetItemText(3), "Stage - Invalid Preset");
  EXPECT_EQ(d.strGetPresetItemText(100), "Stage - Invalid Preset");

  // A name that fills its field is read to its end only.
  std::memset(header().szChannelNames[9], 'N', CORVEL_CHANNEL_NAME_SIZE);
  header().vSetChannelName(2, "Vox");
  // The field was filled to its last byte with no terminating zero, so the reader has to stop at
  // the field size. Twelve characters are expected, with nothing from the memory behind them.
  const std::string strTwelve(12, 'N');
  // The arguments are channel, matrix input and kind. Kind 0 is the channel itself, and its input
  // argument does not appear in the text.
  EXPECT_EQ(d.strGetGainItemText(9, 0, 0), "Stage - " + strTwelve);
  EXPECT_EQ(d.strGetGainItemText(9, 2, 1), "Stage - " + strTwelve + " - Local Matrix Gain from Vox");
  // A network source is named by number, counted from one, so input 2 reads as channel 3. A local
  // source uses the name of the input channel instead, as with Vox above.
  EXPECT_EQ(d.strGetGainItemText(8, 2, 12), "Stage - Output 1 - Network Matrix Gain from Dante Ip Channel 3");
  // Kind 2 is neither a channel, a local nor a network crosspoint, so the device name is followed
  // by the invalid text although channel and input are in range.
  EXPECT_EQ(d.strGetGainItemText(8, 2, 2), "Stage - Invalid Gain");
  EXPECT_EQ(d.strGetMuteItemText(8, 2, 1), "Stage - Output 1 - Matrix Mute from Vox");
  EXPECT_EQ(d.strGetMuteItemText(8, 7, 12), "Stage - Output 1 - Network Matrix Mute from Dante Ip Channel 8");
  EXPECT_EQ(d.strGetMuteItemText(8, 0, 5), "Stage - Invalid Mute");
}

class CorvelCopyTest : public CCorvelRoutingFixture {
 protected:
  // A source whose every group differs from the defaults.
  CRoutingCorvel* pcSource() {
    CRoutingCorvel* pc = pcAdd(521);
    CCorvelProcObjs& s = objs(pc);
    // The index is part of the value, so a result tells which channel it came from: gain -103 can
    // only be from channel 3 and delay 1015 from channel 15.
    for (ULONG32 c = 0; c < 16; ++c) {
      s.m_cGain[c].m_lGain = -100 - static_cast<LONG32>(c);
      s.m_cDelay[c].m_ulDelay = 1000 + c;
    }
    for (ULONG32 i = 0; i < 8; ++i) {
      s.m_cCompressor[i].m_ulRatio = 5;
      s.m_cInputPEQ[i][7].m_ulFrequency = 7000 + i;
      s.m_cInputHPF[i].m_ulFrequency = 3000 + i;
      s.m_cInputDEQ[i][1].m_ulFrequency = 9000 + i;
    }
    for (ULONG32 o = 0; o < 8; ++o) {
      s.m_cOutputPEQ[o][15].m_ulFrequency = 15000 + o;
      s.m_cOutputHPF[o].m_ulFrequency = 4000 + o;
      s.m_cOutputLPF[o].m_ulFrequency = 800000 + o;
      s.m_cLimiter[o].m_ulAttack = 77;
      // The first index is the matrix input and the second the output, so one input row is filled
      // across all eight outputs.
      s.m_cLocalMatrixGain[3][o].m_lGain = -300;
      s.m_cNetworkMatrixGain[5][o].m_lGain = -500;
    }
    header(pc).vSetName("Theirs");
    header(pc).vSetChannelName(10, "Fill");
    // Rate, routing mode and the reserved byte are given values unlike the target's, so that a
    // device copy which took them over by mistake would be noticed.
    header(pc).ulSampleRate = 48000;
    header(pc).ucRoutingMode = 4;
    header(pc).ulRecallFlags = 0x9;
    header(pc).ucLinkMask[8] = header(pc).ucLinkMask[9] = 0x03;
    header(pc).ucLinkMask3[2] = 0x44;
    header(pc).ucReserved324[0] = 0x5A;
    return pc;
  }
};

TEST_F(CorvelCopyTest, ADeviceCopyTakesEveryGroupAndTheHeaderButRateAndMode) {
  CRoutingCorvel* pcFrom = pcSource();
  // A nonzero current preset, so that its reset to 0 by the device copy can be seen. A channel
  // copy leaves this field alone.
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 0x83;
  header().ucRoutingMode = 2;
  m_pcDevice->vCopySettingsFromDevice(pcFrom, 0x1);  // Link All
  const CCorvelProcObjs& t = objs();
  EXPECT_EQ(t.m_cGain[3].m_lGain, -103);
  EXPECT_EQ(t.m_cDelay[15].m_ulDelay, 1015u);
  EXPECT_EQ(t.m_cCompressor[6].m_ulRatio, 5u);
  EXPECT_EQ(t.m_cInputPEQ[6][7].m_ulFrequency, 7006u);
  EXPECT_EQ(t.m_cInputDEQ[2][1].m_ulFrequency, 9002u);
  EXPECT_EQ(t.m_cOutputLPF[7].m_ulFrequency, 800007u);
  EXPECT_EQ(t.m_cLimiter[4].m_ulAttack, 77u);
  EXPECT_EQ(t.m_cLocalMatrixGain[3][6].m_lGain, -300);
  EXPECT_EQ(t.m_cNetworkMatrixGain[5][1].m_lGain, -500);
  EXPECT_EQ(header().strGetName(), "Theirs");
  EXPECT_EQ(strName(10), "Fill");
  EXPECT_EQ(header().ulRecallFlags, 0x9u);
  EXPECT_EQ(header().ucLinkMask[9], 0x03);
  EXPECT_EQ(header().ucLinkMask3[2], 0x44);
  EXPECT_EQ(header().ulSampleRate, 96000u);  // kept
  EXPECT_EQ(header().ucRoutingMode, 2);       // kept
  EXPECT_EQ(header().ucReserved324[0], 0);    // kept
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 0);
  // The target queues 125 once and then 126 for sections 0 to 6 in order. The source is only read,
  // so its own queue stays empty.
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"125", "126:0", "126:1", "126:2", "126:3", "126:4", "126:5", "126:6"}));
  EXPECT_TRUE(cQueue(pcFrom).empty());
}

TEST_F(CorvelCopyTest, ExcludedGroupsKeepTheirValues) {
  CRoutingCorvel* pcFrom = pcSource();
  // Held by value, not by reference: the copy below writes to the same objects, and a reference
  // would compare the new values with themselves.
  const CCorvelProcObjs cBefore = objs();
  // With DSP_COPY_ALL_EXCEPT the other bits name the groups to leave out. Output EQ covers the
  // output PEQ and both the high-pass and low-pass filters, but not the output gain.
  m_pcDevice->vCopySettingsFromDevice(pcFrom, DSP_COPY_ALL_EXCEPT | DSP_COPY_OUTPUT_EQ);
  const CCorvelProcObjs& t = objs();
  for (ULONG32 o = 0; o < 8; ++o) {
    EXPECT_EQ(t.m_cOutputPEQ[o][15].m_ulFrequency, cBefore.m_cOutputPEQ[o][15].m_ulFrequency);
    EXPECT_EQ(t.m_cOutputHPF[o].m_ulFrequency, cBefore.m_cOutputHPF[o].m_ulFrequency);
    EXPECT_EQ(t.m_cOutputLPF[o].m_ulFrequency, cBefore.m_cOutputLPF[o].m_ulFrequency);
    EXPECT_EQ(t.m_cGain[8 + o].m_lGain, -108 - static_cast<LONG32>(o));  // the rest follows
  }
  EXPECT_EQ(t.m_cInputPEQ[0][7].m_ulFrequency, 7000u);

  // The bits of groups a Corvel unit lacks change nothing; the matrix bit keeps both matrices.
  m_pcDevice->vCopySettingsFromDevice(pcAdd(521), DSP_COPY_ALL_EXCEPT | DSP_COPY_MATRIX | DSP_COPY_OUTPUT_DEQ |
                                                      DSP_COPY_INPUT_GEQ);
  // The matrices still hold what the first copy brought, while the input PEQ is back at its
  // default from the fresh unit. The latter shows that the second copy really ran.
  EXPECT_EQ(objs().m_cLocalMatrixGain[3][0].m_lGain, -300);
  EXPECT_EQ(objs().m_cNetworkMatrixGain[5][0].m_lGain, -500);
  EXPECT_EQ(objs().m_cInputPEQ[0][7].m_ulFrequency, cBefore.m_cInputPEQ[0][7].m_ulFrequency);
}

TEST_F(CorvelCopyTest, AChannelCopySendsTheSectionsOfTheTargetOnly) {
  CRoutingCorvel* pcFrom = pcSource();
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 2;
  m_pcDevice->vCopyChannelSettingsFromDevice(pcFrom, 1, 6, 0x1);
  EXPECT_EQ(objs().m_cGain[6].m_lGain, -101);
  EXPECT_EQ(objs().m_cInputDEQ[6][1].m_ulFrequency, 9001u);
  // Channel 1 is the source's number. The target's own channel 1 must stay at its default, which
  // catches a mix-up of the two indices.
  EXPECT_EQ(objs().m_cGain[1].m_lGain, 0);
  // Section 1 holds input 6; its delay travels in the delay section.
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:1", "126:2"}));
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 2);  // not changed by a channel copy

  vClearQueue();
  m_pcDevice->vCopyChannelSettingsFromDevice(pcFrom, 9, 12, DSP_COPY_ALL_EXCEPT | DSP_COPY_OUTPUT_DELAY);
  // Output arrays are indexed by channel less 8: source channel 9 is entry 1, hence 4001, and
  // target channel 12 is entry 4.
  EXPECT_EQ(objs().m_cOutputHPF[4].m_ulFrequency, 4001u);
  EXPECT_EQ(objs().m_cDelay[12].m_ulDelay, 0u);
  EXPECT_EQ(objs().m_cLocalMatrixGain[3][4].m_lGain, 0);  // no matrix in a channel copy
  // Section 6 carries output 12. Since the delay was left out of the copy, section 2 is not queued
  // this time.
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:6"}));

  // Different sides, or a channel past 15: nothing.
  vClearQueue();
  const CCorvelProcObjs cBefore = objs();
  // Three refusals in turn: an input onto an output, a target of 16 and a source of 16. Channels
  // 10 and 3 are the targets that could have been changed, and the empty queue shows that nothing
  // was sent either.
  m_pcDevice->vCopyChannelSettingsFromDevice(pcFrom, 2, 10, 0x1);
  m_pcDevice->vCopyChannelSettingsFromDevice(pcFrom, 9, 16, 0x1);
  m_pcDevice->vCopyChannelSettingsFromDevice(pcFrom, 16, 3, 0x1);
  EXPECT_EQ(objs().m_cGain[10].m_lGain, cBefore.m_cGain[10].m_lGain);
  EXPECT_EQ(objs().m_cGain[3].m_lGain, cBefore.m_cGain[3].m_lGain);
  EXPECT_TRUE(cQueue().empty());
}

}  // namespace
}  // namespace vantor_test
