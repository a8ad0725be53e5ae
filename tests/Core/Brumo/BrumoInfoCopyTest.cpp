// The Brumo device-information text, the settings copies of a link group
// and the wall-panel targets.
#include "BrumoDeviceFixture.h"
#include "Core/WallPanelTargets.h"

namespace vantor_test {
namespace {

// Adds to the device fixture a reader that turns the message queue into a short list of strings,
// so the copy tests can compare which sections were queued and in what order with one assertion.
class BrumoInfoCopyTest : public CBrumoDeviceFixture {
 public:
  std::vector<std::string> cQueuedSections() {
    std::vector<std::string> c;
    const std::vector<ULONG32> cIDs = cQueueIDs();
    // A preset header is listed under a fixed label, without reading its word; any other message
    // is named by its word 4.
    for (size_t i = 0; i < cIDs.size(); ++i)
      c.push_back(cIDs[i] == SET_PRESET_HEADER ? "125" : std::to_string(ulQueuedWord(i, 4)));
    return c;
  }
};

TEST_F(BrumoInfoCopyTest, DeviceInformationText) {
  m_pcDevice->vSetMACAddress(CXPMACAddress(0, 26, 43, 60, 77, 94));
  // The version is packed in decimal fields: 10203004 splits into 1, 2, 3 and 4. The MAC bytes
  // also print in decimal, without padding.
  m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 1 * 10000000 + 2 * 100000 + 3 * 1000 + 4;
  m_pcDevice->m_ulMeterStatus = 7;
  EXPECT_EQ(m_pcDevice->strGetDeviceInfoText(),
            "IP Address : \nMAC Address : 0:26:43:60:77:94\nSample Rate : 96000\nFirmware Version : 1.2.3.4\n"
            "Message Error Count : 7\n");
  m_pcDevice->m_sCalInfo.ulSerialNumber = 0xFFFFFFFF;  // not reported
  EXPECT_EQ(m_pcDevice->strGetDeviceInfoText().find("Serial"), std::string::npos);
  // Above 2147483647, so a signed conversion would print a negative number. The searched text
  // includes its neighbours to pin the line's place between firmware and error count.
  m_pcDevice->m_sCalInfo.ulSerialNumber = 4000000000u;
  EXPECT_NE(m_pcDevice->strGetDeviceInfoText().find("Firmware Version : 1.2.3.4\nSerial Number : 4000000000\nMessage"),
            std::string::npos);
}

TEST_F(BrumoInfoCopyTest, WallPanelTargets) {
  CBrumoDevice& d = *m_pcDevice;
  d.vSetName("Stage");
  d.m_ucPresetUsed[2] = d.m_ucPresetUsed[5] = 1;
  vPutFixedName(d.m_sPresetMemoryInfo[5].ucPresetName, 64, "Talk");
  std::vector<CDevicePresetRecallInfo> cPresets;
  d.vGetPresetItems(cPresets);
  ASSERT_EQ(cPresets.size(), 2u);
  // The item carries the preset's own index, not its position in the list: slot 5 comes second
  // because only slots 2 and 5 are in use.
  EXPECT_EQ(cPresets[1].m_ulPresetIndex, 5u);
  EXPECT_EQ(d.strGetPresetItemText(5), "Stage - Talk");
  EXPECT_EQ(d.strGetPresetItemText(6), "Stage - Invalid Preset");
  EXPECT_EQ(d.strGetPresetItemText(100), "Stage - Invalid Preset");

  // Selector 0 gives the 12 channel gains plus 4 x 8 = 32 crosspoints, 44 in all; an unknown
  // selector adds nothing.
  struct SCase {
    ULONG32 ulSelector;
    size_t ulCount;
  } const asCases[] = {{0, 44}, {1, 8}, {2, 32}, {3, 0}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulSelector);
    std::vector<CDeviceGainChangeInfo> cItems;
    d.vGetGainItems(cItems, c.ulSelector);
    EXPECT_EQ(cItems.size(), c.ulCount);
  }
  std::vector<CDeviceGainChangeInfo> cAll;
  d.vGetGainItems(cAll, 0);
  // Channel gains come first, then the crosspoints output by output with four inputs each. Outputs
  // start at channel 4, so item 12 is channel 4 with input 0 and item 15 is the same channel with
  // input 3.
  EXPECT_EQ(cAll[11].m_ulChannel, 11u);
  EXPECT_EQ(cAll[12].m_ulKind, static_cast<ULONG32>(WALL_TARGET_MATRIX));
  EXPECT_EQ(cAll[12].m_ulChannel, 4u);
  EXPECT_EQ(cAll[15].m_ulMatrixInput, 3u);
  std::vector<CDeviceRoutingChangeInfo> cMutes;
  d.vGetMuteItems(cMutes);
  EXPECT_EQ(cMutes.size(), 44u);
  // Channel 5 is the second output because four inputs precede it, and input index 2 is written as
  // C.
  EXPECT_EQ(d.strGetGainItemText(5, 2, 1), "Stage - Output 2 - Matrix Gain from Input C");
  EXPECT_EQ(d.strGetMuteItemText(5, 2, 1), "Stage - Output 2 - Matrix Mute from Input C");
  EXPECT_EQ(d.strGetGainItemText(0, 0, 2), "Stage - Invalid Gain");
  EXPECT_EQ(d.strGetMuteItemText(12, 40, 1), "Stage -  - Matrix Mute from ");  // stored items may hold anything

  d.vSetMACAddress(CXPMACAddress());  // not matched to a unit: no targets
  // Emptied first, so that anything found afterwards must have been added by the three calls
  // below.
  cPresets.clear();
  cAll.clear();
  cMutes.clear();
  d.vGetPresetItems(cPresets);
  d.vGetGainItems(cAll, 0);
  d.vGetMuteItems(cMutes);
  EXPECT_TRUE(cPresets.empty() && cAll.empty() && cMutes.empty());
}

TEST_F(BrumoInfoCopyTest, WholeDeviceCopyByLinkFlags) {
  CRecordingBrumo* pcMaster = pcAdd(240);
  CBrumoProcObjs& m = pcMaster->m_cCurrentSettings;
  m.m_cGain[1].m_lGain = -100;
  m.m_cGEQ[2].m_alBandGain[7] = 300;
  m.m_cMatrixGain[1][3].m_lGain = -900;
  m.m_cLimiter[4].m_ulAttack = 1234;
  m.m_cOutputHPF[2].m_ulType = 110;
  vPutFixedName(pcMaster->m_sCurrentMemoryInfo.ucChannelNames[4], 12, "Left");
  // Rate and routing mode differ from the target's, so a copy that overwrote them would show up.
  pcMaster->m_sCurrentMemoryInfo.ulSampleRate = 48000;
  pcMaster->m_sCurrentMemoryInfo.ucRoutingMode = 5;
  vPutFixedName(m_pcDevice->m_sPresetMemoryInfo[0].ucPresetName, 64, "Mine");

  // In these cases 0x80 holds back the crosspoints only together with 0x2; alone it excludes
  // nothing.
  struct SCase {
    const char* pchName;
    ULONG32 ulFlags;
    ULONG32 ulRate;
    bool bMatrix;
    bool bClamp;
  } const asCases[] = {
      {"all but the crosspoints", 0x2 | 0x80, 96000, false, true},
      {"the matrix bit alone copies everything", 0x80, 96000, true, true},
      {"at 48 kHz the type stays", 0, 48000, true, false},
      {"output EQ excluded: the type is not looked at", 0x2 | 0x400, 96000, true, false},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    vClearQueue();
    m_pcDevice->m_cWrites.clear();
    // The same target serves each case, so values left by the previous copy must go, or a case
    // that copies nothing could still pass. Preset 4 is set so that the later 0 proves the copy
    // resets it.
    m_pcDevice->m_cCurrentSettings.m_cMatrixGain[1][3].m_lGain = 0;
    m_pcDevice->m_cCurrentSettings.m_cOutputHPF[2].m_ulType = 0;
    m_pcDevice->m_sCurrentMemoryInfo.ulSampleRate = c.ulRate;
    m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = 1;
    m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 4;
    m_pcDevice->vCopySettingsFromDevice(pcMaster, c.ulFlags);
    const CBrumoProcObjs& t = m_pcDevice->m_cCurrentSettings;
    EXPECT_EQ(t.m_cGain[1].m_lGain, -100);
    EXPECT_EQ(t.m_cGEQ[2].m_alBandGain[7], 300);
    EXPECT_EQ(t.m_cLimiter[4].m_ulAttack, 1234u);
    EXPECT_EQ(t.m_cMatrixGain[1][3].m_lGain, c.bMatrix ? -900 : 0);
    EXPECT_EQ(strFixedName(m_pcDevice->m_sCurrentMemoryInfo.ucChannelNames[4], 12), "Left");
    EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ulSampleRate, c.ulRate);  // its own rate and mode stay
    EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, 1);
    EXPECT_EQ(strFixedName(m_pcDevice->m_sPresetMemoryInfo[0].ucPresetName, 64), "Mine");
    EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 0);
    EXPECT_EQ(cQueuedSections(), (std::vector<std::string>{"125", "0", "1", "3", "4", "2"}));
    // The 96 kHz rule goes through the routing, after the copy.
    bool bClamped = false;
    // Output index 2 is channel 6 after the four inputs. The copied type 110 must come back as a
    // write of 108 that is stored without being sent.
    for (const CRecordingBrumo::SWrite& w : m_pcDevice->m_cWrites)
      bClamped |= w.cParam.cGetParamRef() == CParamRef(m_pcDevice->ulGetDeviceID(), 6, BRUMO_OBJ_FILTER,
                                                        FILTEROBJ_PARAM_TYPE, BRUMO_OUTPUT_HPF) &&
                  w.cParam.ulGetValue() == 108 && !w.bSend;
    EXPECT_EQ(bClamped, c.bClamp);
  }
}

TEST_F(BrumoInfoCopyTest, ChannelCopy) {
  CRecordingBrumo* pcMaster = pcAdd(240);
  CBrumoProcObjs& m = pcMaster->m_cCurrentSettings;
  m.m_cGain[5].m_lGain = -500;
  m.m_cDelay[5].m_ulDelay = 2500;
  m.m_cLimiter[1].m_ulAttack = 777;
  m.m_cOutputPEQ[1][3].m_lGain = 450;
  m.m_cMatrixGain[0][1].m_lGain = -1500;
  m.m_cGEQ[0].m_alBandGain[0] = -250;
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 3;

  // Channel 5 to 9 means index 5 to 9 in arrays over all channels, but 1 to 5 in the output-only
  // arrays, which leave out the four inputs.
  m_pcDevice->vCopyChannelSettingsFromDevice(pcMaster, 5, 9, 0);
  const CBrumoProcObjs& t = m_pcDevice->m_cCurrentSettings;
  EXPECT_EQ(t.m_cGain[9].m_lGain, -500);
  EXPECT_EQ(t.m_cDelay[9].m_ulDelay, 2500u);
  EXPECT_EQ(t.m_cLimiter[5].m_ulAttack, 777u);
  EXPECT_EQ(t.m_cOutputPEQ[5][3].m_lGain, 450);
  EXPECT_NE(t.m_cMatrixGain[0][5].m_lGain, -1500);  // crosspoints stay
  EXPECT_EQ(cQueuedSections(), (std::vector<std::string>{"3", "4", "2"}));
  // Unlike the whole-device copy, a channel copy leaves the current preset number alone and queues
  // no preset header.
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 3);

  vClearQueue();
  m_pcDevice->vCopyChannelSettingsFromDevice(pcMaster, 0, 2, 0x2 | 0x2000);  // GEQ excluded
  EXPECT_NE(t.m_cGEQ[2].m_alBandGain[0], -250);
  // An input copy queues sections 0 and 1, where the output copy above queued 3, 4 and 2.
  EXPECT_EQ(cQueuedSections(), (std::vector<std::string>{"0", "1"}));

  vClearQueue();
  // Valid channels end at 11. An empty queue after both calls shows that neither refused copy left
  // a partial message behind.
  m_pcDevice->vCopyChannelSettingsFromDevice(pcMaster, 12, 9, 0);  // beyond the channels
  m_pcDevice->vCopyChannelSettingsFromDevice(pcMaster, 5, 2, 0);   // an output into an input
  EXPECT_TRUE(cQueueIDs().empty());
}

}  // namespace
}  // namespace vantor_test
