// Settings copies between Karvo devices, the wall-panel targets and texts,
// wall-panel item events, the information text and the meter readings.
#include <climits>

#include "StubSysMon.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Devices/Trelis/KarvoGlue.h"
#include "Core/WallPanelTargets.h"
#include "KarvoFixture.h"
#include "support/RecordTestHelpers.h"

namespace vantor_test {
namespace {

// Gives these tests a suite name of their own; the devices, the platform and the queue helpers
// come from CKarvoFixture.
class KarvoCopyTargetsTest : public CKarvoFixture {};

TEST_F(KarvoCopyTargetsTest, DeviceCopyHonoursTheExclusionsAndKeepsOwnModeAndRate) {
  struct SCase {
    ULONG32 ulFlags;
    bool bMatrixCopied;
  };
  // The first two cases differ in bit 0x2 alone, so that bit is what keeps the matrix out of the
  // copy. Bit 0x80 changes nothing checked here.
  for (const SCase& s : {SCase{0x2 | 0x80, false}, SCase{0x80, true}, SCase{0, true}}) {
    SCOPED_TRACE(s.ulFlags);
    // New devices in each round, so that no value or queued message is left from the case before.
    CKarvoDevice* pcFrom = pcAdd(216);  // 48 kHz
    CKarvoDevice* pcTo = pcAdd(201);    // 96 kHz
    pcFrom->m_cCurrentProcObjs.m_cMatrixGain[1][2].m_lGain = -600;
    pcFrom->m_cCurrentProcObjs.m_cGain[3].m_lGain = -150;
    // Neither type is available at the target's 96 kHz, so the copy has to replace them: 211
    // becomes 208 and 110 becomes 108.
    pcFrom->m_cCurrentProcObjs.m_cOutputLPF[2].m_ulType = 211;
    pcFrom->m_cCurrentProcObjs.m_cOutputHPF[2].m_ulType = 110;
    pcFrom->m_sCurrentMemoryInfo.ucRoutingMode = 3;
    pcFrom->m_sCurrentMemoryInfo.ucLinkMask[4] = 0x3;
    vKarvoPutName(pcFrom->m_sCurrentMemoryInfo.ucChannelNames[4], 12, "Low");
    // The copied settings no longer belong to preset 5, so the copy must set the current preset
    // back to 0.
    pcTo->m_sDeviceInfo.ucCurrentPreset = 5;
    pcTo->vCopySettingsFromDevice(pcFrom, s.ulFlags);
    m_cPlatform.ulDrain();
    const CKarvoProcObjs& c = pcTo->m_cCurrentProcObjs;
    EXPECT_EQ(c.m_cMatrixGain[1][2].m_lGain, s.bMatrixCopied ? -600 : 0);
    EXPECT_EQ(c.m_cGain[3].m_lGain, -150);
    // 96 kHz has no 48 dB crossover types.
    EXPECT_EQ(c.m_cOutputLPF[2].m_ulType, 208u);
    EXPECT_EQ(c.m_cOutputHPF[2].m_ulType, 108u);
    EXPECT_EQ(c.m_cLimiter[0].m_lReferenceLevel, 2200);  // its own
    // Routing mode and sample rate stay the target's own, although the source has mode 3 and 48
    // kHz. Link masks and channel names do come across.
    EXPECT_EQ(pcTo->m_sCurrentMemoryInfo.ucRoutingMode, 0);
    EXPECT_EQ(pcTo->m_sCurrentMemoryInfo.ulSampleRate, 96000u);
    EXPECT_EQ(pcTo->m_sCurrentMemoryInfo.ucLinkMask[4], 0x3);
    EXPECT_EQ(pcTo->strGetChannelName(4), "Low");
    EXPECT_EQ(pcTo->m_sDeviceInfo.ucCurrentPreset, 0);
    // One message 125, then four of 126. The queue is the same whether or not the matrix was
    // excluded.
    EXPECT_EQ(cQueueIDs(pcTo), (std::vector<ULONG32>{125, 126, 126, 126, 126}));
  }
  // At 48 kHz the types stay.
  CKarvoDevice* pcFrom = pcAdd(201);
  // The source is of the 96 kHz type but holds 211, set directly. The type survives, so the
  // target's rate decides and not the source's.
  CKarvoDevice* pcTo = pcAdd(202);
  pcFrom->m_cCurrentProcObjs.m_cOutputLPF[0].m_ulType = 211;
  pcTo->vCopySettingsFromDevice(pcFrom, 0);
  m_cPlatform.ulDrain();
  EXPECT_EQ(pcTo->m_cCurrentProcObjs.m_cOutputLPF[0].m_ulType, 211u);
}

// The threshold word an object's block carries to the unit.
template <class T>
LONG32 lSentThreshold(const T& c) {
  // The threshold is the first word of the block. The buffer starts as zeros, so the size check is
  // needed: a call that wrote nothing would otherwise pass for a threshold of 0.
  UCHAR auc[64] = {};
  EXPECT_GT(c.ulWriteDeviceData(auc, sizeof(auc)), 0u);
  return lXPGetLONG32(auc);
}

// The words sent for one object of each dynamics kind. The defaulted comparison lets a whole set
// be checked at once.
struct SSentThresholds {
  LONG32 lCompressor, lInputDEQ, lLimiter, lOutputDEQ;
  bool operator==(const SSentThresholds&) const = default;
};
SSentThresholds sSent(const CKarvoProcObjs& c) {
  return {lSentThreshold(c.m_cCompressor[0]), lSentThreshold(c.m_cInputDEQ[0][1]), lSentThreshold(c.m_cLimiter[0]),
          lSentThreshold(c.m_cOutputDEQ[0][1])};
}
// Google Test finds this by the argument's namespace and prints the four words when a comparison
// fails, in place of raw bytes.
void PrintTo(const SSentThresholds& s, std::ostream* pc) {
  *pc << s.lCompressor << " " << s.lInputDEQ << " " << s.lLimiter << " " << s.lOutputDEQ;
}

// Dynamics copied between types of other reference levels keep the target's
// reference; the threshold keeps its level (limited to the target's range),
// and the unit gets the same word before and after the settings are saved
// and loaded again (the reference level is not stored).
TEST_F(KarvoCopyTargetsTest, DynamicsCopiedAcrossReferenceLevelsSendTheSameBeforeAndAfterAReload) {
  // The four ways settings travel between devices. Each must convert thresholds alike.
  enum EPath { DEVICE_COPY, DEVICE_PASTE, CHANNEL_COPY, CHANNEL_PASTE };
  struct SCase {
    EPath ePath;
    ULONG32 ulFrom, ulTo;
    LONG32 lThreshold;  // absolute, given to every object of the source
    LONG32 lExpected;   // absolute, as the target holds it
  };
  // 500 and -2900 fit the range of type 201 and arrive unchanged. 2000 is above what type 216
  // allows, so it arrives as 1000.
  const SCase acCases[] = {
      {DEVICE_COPY, 216, 201, 500, 500},     {DEVICE_PASTE, 216, 201, 500, 500},
      {CHANNEL_COPY, 216, 201, 500, 500},    {CHANNEL_PASTE, 216, 201, 500, 500},
      {DEVICE_PASTE, 216, 201, -2900, -2900}, {DEVICE_PASTE, 201, 216, 2000, 1000},
      {CHANNEL_PASTE, 201, 216, 2000, 1000},  {DEVICE_COPY, 201, 216, 2000, 1000},
  };
  for (const SCase& s : acCases) {
    SCOPED_TRACE(::testing::Message() << s.ePath << " " << s.ulFrom << " -> " << s.ulTo);
    CKarvoDevice* pcFrom = pcAdd(s.ulFrom);
    CKarvoDevice* pcTo = pcAdd(s.ulTo);
    // Read before the copy, so that the checks below notice if the source's reference level comes
    // across.
    const LONG32 lReference = pcTo->m_cCurrentProcObjs.m_cCompressor[0].m_lReferenceLevel;
    CKarvoProcObjs& cFrom = pcFrom->m_cCurrentProcObjs;
    cFrom.m_cCompressor[0].m_lThreshold = cFrom.m_cInputDEQ[0][1].m_lThreshold = s.lThreshold;
    cFrom.m_cLimiter[0].m_lThreshold = cFrom.m_cOutputDEQ[0][1].m_lThreshold = s.lThreshold;
    switch (s.ePath) {
      case DEVICE_COPY:
        pcTo->vCopySettingsFromDevice(pcFrom, 0);
        break;
      case DEVICE_PASTE:
        // The copy must run on the source first, since the paste call names no source device.
        pcFrom->vHandleChannelMenuSelection(KARVO_MENU_COPY_DEVICE, 0);
        pcTo->vHandleChannelMenuSelection(KARVO_MENU_PASTE_DEVICE, 0);
        break;
      case CHANNEL_COPY:
        // Channel 0 is an input and channel 4 the first output. The compressor and the input DEQ
        // belong to the first, the limiter and the output DEQ to the second, so both sides have to
        // be copied to reach all four objects.
        pcTo->vCopyChannelSettingsFromDevice(pcFrom, 0, 0, 0);
        pcTo->vCopyChannelSettingsFromDevice(pcFrom, 4, 4, 0);
        break;
      case CHANNEL_PASTE:
        pcFrom->vHandleChannelMenuSelection(KARVO_MENU_COPY_INPUT, 0);
        pcTo->vHandleChannelMenuSelection(KARVO_MENU_PASTE_INPUT, 0);
        pcFrom->vHandleChannelMenuSelection(KARVO_MENU_COPY_OUTPUT, 4);
        pcTo->vHandleChannelMenuSelection(KARVO_MENU_PASTE_OUTPUT, 4);
        break;
    }
    m_cPlatform.ulDrain();
    const CKarvoProcObjs& cTo = pcTo->m_cCurrentProcObjs;
    EXPECT_EQ(cTo.m_cCompressor[0].m_lReferenceLevel, lReference);
    EXPECT_EQ(cTo.m_cCompressor[0].m_lThreshold, s.lExpected);
    EXPECT_EQ(cTo.m_cLimiter[0].m_lThreshold, s.lExpected);
    EXPECT_EQ(cTo.m_cInputDEQ[0][1].m_lThreshold, s.lExpected);
    EXPECT_TRUE(cTo.bIsValid());
    const SSentThresholds sBefore = sSent(cTo);
    // The unit gets the threshold relative to the reference level. With a reference of 2200, for
    // example, an absolute 500 would go out as -1700.
    EXPECT_EQ(sBefore.lCompressor, s.lExpected - lReference);

    const std::string strRecord = strStoreArchive([pcTo](CXPArchive* pc) { pcTo->vXPSerialise(pc); });
    // The new device is of the target's type, because the reference level is not in the record and
    // has to come from the type.
    CKarvoDevice* pcReloaded = pcAdd(s.ulTo);
    ASSERT_TRUE(bLoadArchive(strRecord, [pcReloaded](CXPArchive* pc) { pcReloaded->vXPSerialise(pc); }));
    // Had the copy left the source's reference in the target, the first set of words would be
    // relative to one reference and the reloaded set to another, and they would differ.
    EXPECT_EQ(sSent(pcReloaded->m_cCurrentProcObjs), sBefore);
  }
}

TEST_F(KarvoCopyTargetsTest, ChannelCopySendsOnlyItsSections) {
  CKarvoDevice* pcFrom = pcAdd(201);
  pcFrom->m_cCurrentProcObjs.m_cGain[2].m_lGain = -90;
  pcFrom->m_cCurrentProcObjs.m_cGain[5].m_lGain = -80;
  // Outputs start at channel 4, so channel 5 is matrix column 1 and channel 7 is column 3. A
  // matrix copied along with the channel would therefore show at [0][3].
  pcFrom->m_cCurrentProcObjs.m_cMatrixGain[0][1].m_lGain = -70;
  // The arguments are the source channel, the destination channel and the flags: input 2 goes to
  // input 0.
  m_pcDevice->vCopyChannelSettingsFromDevice(pcFrom, 2, 0, 0);
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cGain[0].m_lGain, -90);
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{126}));
  // The word at byte 4 of the payload is the section number. An input copy sends section 0, an
  // output copy sections 1 to 3.
  EXPECT_EQ(strQueuedPayload(0).substr(4, 4), strWord(0));
  vClearQueue();
  m_pcDevice->vCopyChannelSettingsFromDevice(pcFrom, 5, 7, 0);
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cGain[7].m_lGain, -80);
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cMatrixGain[0][3].m_lGain, 0);  // the matrix is never copied here
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{126, 126, 126}));
  for (ULONG32 n = 0; n < 3; ++n) EXPECT_EQ(strQueuedPayload(n).substr(4, 4), strWord(n + 1));
  // A destination on the other side, or past the device, is no copy.
  vClearQueue();
  // Channel 2 is an input and 9 an output. Below, 11 lies past the last channel of type 206, whose
  // 4 inputs and 6 outputs are numbered 0 to 9.
  m_pcDevice->vCopyChannelSettingsFromDevice(pcFrom, 2, 9, 0);
  CKarvoDevice* pcSix = pcAdd(206);
  pcSix->vCopyChannelSettingsFromDevice(pcFrom, 5, 11, 0);
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_TRUE(cQueueIDs(pcSix).empty());
}

TEST_F(KarvoCopyTargetsTest, WallPanelTargetsAndTexts) {
  CKarvoDevice* pcSix = pcAdd(206);
  struct SCase {
    ULONG32 ulSelector;
    size_t ulCount;
  };
  // Selector 1 gives one item for each of the 6 outputs and 2 one for each of the 4 x 6 matrix
  // points. 0 gives both and 4 more, which matches the number of inputs.
  for (const SCase& s : {SCase{1, 6}, SCase{2, 24}, SCase{0, 34}}) {
    std::vector<CDeviceGainChangeInfo> c;
    pcSix->vGetGainItems(c, s.ulSelector);
    EXPECT_EQ(c.size(), s.ulCount) << s.ulSelector;
  }
  std::vector<CDeviceGainChangeInfo> cGains;
  pcSix->vGetGainItems(cGains, 2);
  // Matrix items name the output by its channel number in the device, so the first is output
  // channel 4 with input 0.
  EXPECT_TRUE(cGains.front() == CDeviceGainChangeInfo(pcSix->cGetMACAddress(), 206, WALL_TARGET_MATRIX, 4, 0, 0));
  std::vector<CDeviceRoutingChangeInfo> cMutes;
  pcSix->vGetMuteItems(cMutes);
  EXPECT_EQ(cMutes.size(), 34u);

  pcSix->m_ucPresetUsed[3] = 1;
  pcSix->m_ucPresetUsed[77] = 1;
  vKarvoPutName(pcSix->m_sPresetMemoryInfo[3].ucPresetName, 64, "Quiet");
  std::vector<CDevicePresetRecallInfo> cPresets;
  pcSix->vGetPresetItems(cPresets);
  ASSERT_EQ(cPresets.size(), 2u);
  // The index is the preset's own number, not its place in the list, which holds just the two used
  // presets.
  EXPECT_EQ(cPresets[1].m_ulPresetIndex, 77u);
  pcSix->vSetName("Amp");
  EXPECT_EQ(pcSix->strGetPresetItemText(3), "Amp - Quiet");
  EXPECT_EQ(pcSix->strGetPresetItemText(4), "Amp - Invalid Preset");
  // Channel 5 is the second output, hence the letter B.
  EXPECT_EQ(pcSix->strGetGainItemText(5, 0, WALL_TARGET_CHANNEL), "Amp - Output B");
  EXPECT_EQ(pcSix->strGetGainItemText(5, 2, WALL_TARGET_MATRIX), "Amp - Output B - Matrix Gain from Input C");
  // 7 is no known target, so the text says so and the call does not fail.
  EXPECT_EQ(pcSix->strGetMuteItemText(5, 2, 7), "Amp - Invalid Mute");

  // No MAC address: no targets.
  pcSix->vSetMACAddress(CXPMACAddress());
  // The lists still hold entries from above, so without clearing them an empty result would prove
  // nothing.
  cPresets.clear();
  cGains.clear();
  pcSix->vGetPresetItems(cPresets);
  pcSix->vGetGainItems(cGains, 0);
  EXPECT_TRUE(cPresets.empty());
  EXPECT_TRUE(cGains.empty());
}

// Builds a gain event with one entry: an 84-byte header, then 34 bytes made of the MAC, five
// words, the gain and a closing word. That is 118 bytes, with the gain at byte 110.
std::string strGainEvent(const UCHAR aucMAC[6], ULONG32 ulTarget, ULONG32 ulChannel, ULONG32 ulInput, LONG32 lGain) {
  std::string str(84, '\0');
  std::memcpy(&str[4], strWord(2).data(), 4);    // kind 2: gain change
  std::memcpy(&str[80], strWord(1).data(), 4);   // one entry
  std::string strEntry(reinterpret_cast<const char*>(aucMAC), 6);
  strEntry += strWord(201) + strWord(ulTarget) + strWord(ulChannel) + strWord(ulInput) + strWord(0);
  return str + strEntry + strWord(static_cast<ULONG32>(lGain)) + strWord(0);  // the gain 8 bytes before the end
}

TEST_F(KarvoCopyTargetsTest, WallPanelEventsActOnTheirOwnDeviceOnly) {
  // This has to equal the fixture device's address. The other one differs in the last byte alone,
  // so a partial comparison would be noticed.
  const UCHAR aucMine[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07};
  const UCHAR aucOther[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x08};
  vDeviceFrame(CAIMO_ITEM_EVENT, strGainEvent(aucOther, WALL_TARGET_CHANNEL, 6, 0, -900));
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cGain[6].m_lGain, 0);
  vDeviceFrame(CAIMO_ITEM_EVENT, strGainEvent(aucMine, WALL_TARGET_CHANNEL, 6, 0, -900));
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cGain[6].m_lGain, -900);
  vDeviceFrame(CAIMO_ITEM_EVENT, strGainEvent(aucMine, WALL_TARGET_MATRIX, 6, 3, -450));
  // Channel 6 with input 3 lands in row 3, column 2, since the column is the channel less 4.
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cMatrixGain[3][2].m_lGain, -450);
  // A count the frame does not hold is no event.
  std::string strShort = strGainEvent(aucMine, WALL_TARGET_CHANNEL, 7, 0, -300);
  // Three entries would need 186 bytes and the frame has 118. The whole frame is dropped, even the
  // first entry, which is complete.
  std::memcpy(&strShort[80], strWord(3).data(), 4);
  vDeviceFrame(CAIMO_ITEM_EVENT, strShort);
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cGain[7].m_lGain, 0);
  EXPECT_TRUE(m_pcCore->bIsModified());

  // Source select: output 2 hears only input B.
  std::string str(72, '\0');
  // Kind 4 is the source select; unlike the gain event, it has its count at byte 68.
  std::memcpy(&str[4], strWord(4).data(), 4);
  std::memcpy(&str[68], strWord(1).data(), 4);
  const std::string strMAC(reinterpret_cast<const char*>(aucMine), 6);
  str += strMAC + strWord(201) + strWord(1) + strWord(5) + strWord(0);
  // The second entry names channel 5 and input 1, and this is the route left open in column 1.
  str += strWord(1) + strMAC + strWord(201) + strWord(1) + strWord(5) + strWord(1);
  vDeviceFrame(CAIMO_ITEM_EVENT, str);
  // Bit 0 of the flags is the mute, so it must be clear for input 1 and set for the other three.
  for (ULONG32 i = 0; i < 4; ++i) EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cMatrixGain[i][1].m_ucFlags & 1, i == 1 ? 0 : 1) << i;

  // A gain report names the unit by MAC: it counts only from the device's own link.
  std::string strGains = strWord(201) + strMAC + std::string(2, '\0') + strWord(44);
  // -1000 differs from the untouched gain of 0, so a report that was applied would show.
  for (int n = 0; n < 44; ++n) strGains += strWord(static_cast<ULONG32>(-1000));
  vDeviceFrame(CONTROL_PANEL_GET_GAINS, strGains);
  EXPECT_EQ(m_pcDevice->m_cCurrentProcObjs.m_cGain[0].m_lGain, 0);
}

TEST_F(KarvoCopyTargetsTest, MeterReadings) {
  CStubSysMon* pcSysMon = new CStubSysMon;  // the system object owns it
  m_pcCore->m_pcSysMonPanel = pcSysMon;
  // With its own panel closed, a device posts meters just while the system monitor is the main
  // view.
  m_pcCore->m_pcMainPanel = pcSysMon;
  std::vector<CParam> cValues;
  // Copies the parameters while the message is being handled and keeps no pointer into its list.
  m_cPlatform.m_fnOnMessage = [&](const SCoreMessage& s) {
    if (s.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
    for (const CParam* p : *reinterpret_cast<CParamList*>(s.ulData1)) cValues.push_back(*p);
  };
  struct SCase {
    const char* pchName;
    size_t ulWord;  // word index in the frame
    ULONG32 ulReading;
    ULONG32 ulChannel;
    ULONG32 ulKind;
    LONG32 lLevel;
  };
  // Levels are 2000 log10(reading / full scale), in hundredths of a dB. Full scale is 2^23 for the
  // level meters and 2^24 for the limiter. Inputs add 76 and outputs take 76 off: a reading of 1
  // gives -13847 - 76 = -13923. The top two bits of an input word do not count, so 0xC0800000
  // still gives 76. No signal is INT_MIN, and an output leaves it as it is, because taking 76 off
  // would overflow.
  const SCase asCases[] = {
      {"input at full scale", 0, 1u << 23, 0, KARVO_OBJ_LEVEL_METER, 76},
      {"input with the top bits set", 4, (1u << 23) | 0xC0000000, 1, KARVO_OBJ_LEVEL_METER, 76},
      {"input reading 0", 8, 0, 2, KARVO_OBJ_LEVEL_METER, INT_MIN + 76},  // no signal, then the offset
      {"input reading all ones", 12, 0xFFFFFFFF, 3, KARVO_OBJ_LEVEL_METER, INT_MIN + 76},
      {"limiter at unity", 16, 1u << 24, 4, KARVO_OBJ_LIMITER_METER, 0},
      {"limiter reading 0", 17, 0, 5, KARVO_OBJ_LIMITER_METER, INT_MIN},
      {"output at the smallest reading", 24, 1, 4, KARVO_OBJ_LEVEL_METER, -13923},
      {"output reading all ones", 25, 0xFFFFFFFF, 5, KARVO_OBJ_LEVEL_METER, INT_MIN},
  };
  // 48 words: four for each input, then from word 16 the limiters, from 24 the output levels and
  // from 32 two DEQ bands for each output.
  std::string strFrame(192, '\0');
  for (const SCase& s : asCases) std::memcpy(&strFrame[4 * s.ulWord], strWord(s.ulReading).data(), 4);
  vDeviceFrame(METER_DATA, strFrame);
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    // Without this flag a meter that was not posted at all would pass unnoticed.
    bool bFound = false;
    for (const CParam& c : cValues) {
      if (c.cGetParamRef() != CParamRef(m_pcDevice->ulGetDeviceID(), s.ulChannel, s.ulKind, 0, 0, 0)) continue;
      bFound = true;
      EXPECT_EQ(c.lGetValue(), s.lLevel);
    }
    EXPECT_TRUE(bFound);
  }

  // The compressor and DEQ meters go out only while the device's panel is
  // open and shows them: with the system monitor not in the main view, a
  // closed panel is sent no meters at all.
  struct CMeterPanel : CDevicePanelBase {
    CXPString strGetPanelName() override { return CXPString("Stub Panel"); }
    bool bShowsMeter(ULONG32 ulKind, ULONG32 ulChannel, ULONG32 ulBand) const override {
      return (ulKind == KARVO_OBJ_COMPRESSOR_METER && ulChannel == 1) || (ulKind == KARVO_OBJ_DEQ_METER && ulBand == 1);
    }
  };
  // The hooks are shared by all Karvo devices, so this is set before the new device can make its
  // panel and is undone below.
  CKarvoDevice::sHooks().fnMakePanel = [](CKarvoDevice*, CCore*) -> CDevicePanelBase* { return new CMeterPanel; };
  m_pcCore->m_pcMainPanel = nullptr;
  CKarvoDevice* pcPanelled = pcAdd(201);
  std::string strPanelFrame(192, '\0');
  std::memcpy(&strPanelFrame[4 * 5], strWord(1u << 23).data(), 4);          // input B compressor: 0 dB
  std::memcpy(&strPanelFrame[4 * 3], strWord(0x80000000u).data(), 4);       // input A DEQ band 1: negative
  // Word 37: output index 2 is channel 6, and each output has two words. 2^22 is a quarter of this
  // meter's full scale of 2^24.
  std::memcpy(&strPanelFrame[4 * (32 + 2 * 2 + 1)], strWord(1u << 22).data(), 4);  // output 3 DEQ band 1
  const auto ulMeterPosts = [&] {
    size_t n = 0;
    for (const SCoreMessage& s : m_cPlatform.cMessages()) n += s.ulCode == CORE_MSG_METER_UPDATE_PARAMETER;
    return n;
  };
  // Posts from the first part are still counted, so the checks compare with this number and not
  // with 0.
  const size_t ulPostsBefore = ulMeterPosts();
  vDeviceFrame(METER_DATA, strPanelFrame, pcPanelled);
  EXPECT_EQ(ulMeterPosts(), ulPostsBefore);
  m_pcCore->vShowControlPanel(pcPanelled->pcGetControlPanel());
  // Drops the values gathered for the first device and keeps what the open panel gets.
  cValues.clear();
  vDeviceFrame(METER_DATA, strPanelFrame, pcPanelled);
  m_pcCore->vRemoveOpenPanel(pcPanelled->pcGetControlPanel());
  // Back to the default hooks, or later tests would get the stub panel.
  CKarvoDevice::sHooks() = CKarvoDevice::SHooks();
  auto lFind = [&](ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulBand) {
    for (const CParam& c : cValues)
      if (c.cGetParamRef() == CParamRef(pcPanelled->ulGetDeviceID(), ulChannel, ulKind, 0, ulBand, 0)) return c.lGetValue();
    // Marks a meter that was not posted; none of the readings in this frame gives this level.
    return 12345;
  };
  EXPECT_EQ(lFind(1, KARVO_OBJ_COMPRESSOR_METER, 0), 0);
  EXPECT_EQ(lFind(0, KARVO_OBJ_COMPRESSOR_METER, 0), 12345);  // not shown
  EXPECT_EQ(lFind(0, KARVO_OBJ_DEQ_METER, 1), INT_MIN);
  EXPECT_EQ(lFind(6, KARVO_OBJ_DEQ_METER, 1), -1204);          // 2000 log10(1/4), truncated
  EXPECT_EQ(lFind(6, KARVO_OBJ_DEQ_METER, 0), 12345);
  // The handler refers to a local vector, so it must be removed before the test returns.
  m_cPlatform.m_fnOnMessage = nullptr;
}

TEST_F(KarvoCopyTargetsTest, InformationText) {
  m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 600302;
  // The bytes of the MAC address appear in decimal without padding: 1B is 27 and 07 is 7. The last
  // three digits of the version number form its last part, so 600302 ends in 302.
  EXPECT_EQ(m_pcDevice->strGetDeviceInfoText(),
            "IP Address : \nMAC Address : 0:27:44:61:78:7\nSample Rate : 96000\nFirmware Version : 0.6.0.302\n");
  // The text checked above has no error line. With this version and a count of 4 the line must be
  // there.
  m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 600303;
  m_pcDevice->m_ulMessageErrorCount = 4;
  EXPECT_NE(m_pcDevice->strGetDeviceInfoText().find("Message Error Count : 4\n"), std::string::npos);
  EXPECT_TRUE(m_pcDevice->bHasAESInputs());
  EXPECT_FALSE(pcAdd(202)->bHasAESOutputs());
}

}  // namespace
}  // namespace vantor_test
