// A new Scarn device: the factory, the defaults of its records and blocks
// by type, its channel counts, information text and shared warning icon.
#include "Core/XPImage.h"
#include "ScarnDeviceFixture.h"

namespace vantor_test {
namespace {

class ScarnDeviceModelTest : public CScarnDeviceFixture {};

// The two types differ only in outputs, 203 having two and 223 four, which gives 4 and 6 channels
// with the two inputs.
TEST_F(ScarnDeviceModelTest, NewDeviceDefaults) {
  for (ULONG32 ulType : {203u, 223u}) {
    SCOPED_TRACE(ulType);
    CScarnDevice& d = *pcAdd(ulType);
    EXPECT_EQ(d.ulGetDeviceFamily(), 3u);
    EXPECT_EQ(d.ulGetNumInputChannels(), 2u);
    EXPECT_EQ(d.ulGetNumOutputChannels(), ulType == 203 ? 2u : 4u);
    EXPECT_EQ(d.ulGetNumChannels(), ulType == 203 ? 4u : 6u);
    EXPECT_EQ(d.m_sDeviceInfo.ucCurrentPreset, 255);
    EXPECT_EQ(d.m_sDeviceInfo.ulSampleRate, 96000u);
    EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetName(), "");
    EXPECT_EQ(d.m_ulSelectedPreset, 0u);
    EXPECT_TRUE(d.bOutputControlsAtAnyRate());
    EXPECT_EQ(d.pcGetControlPanel(), nullptr);  // no panel hook
    for (ULONG32 n = 0; n < 50; ++n) {
      // Slots count from 0 and names from 1, so slot 0 is "Preset 1" and slot 49 is "Preset 50".
      EXPECT_EQ(d.m_sMemoryInfo[n].strGetName(), "Preset " + std::to_string(n + 1));
      EXPECT_EQ(d.m_ucPresetUsed[n], 0);
      EXPECT_EQ(d.m_sMemoryInfo[n].ulSampleRate, 96000u);
    }
    // Whatever the output count: Input A-D, Output 1-4, each channel alone.
    const char* const apch[8] = {"Input A",  "Input B",  "Input C",  "Input D",
                                 "Output 1", "Output 2", "Output 3", "Output 4"};
    for (const ScarnDeviceMemoryInfo* ps : {&d.m_sCurrentMemoryInfo, &d.m_sMemoryInfo[0], &d.m_sMemoryInfo[24]}) {
      for (ULONG32 k = 0; k < 8; ++k) EXPECT_EQ(ps->strGetChannelName(k), apch[k]);
      // Inputs and outputs number their bits separately, so the output half starts again at 01. A
      // byte holding only its own bit means the channel is linked to nobody.
      EXPECT_EQ(strToHex(std::string(reinterpret_cast<const char*>(ps->ucLinks), 8)), "01 02 04 08 01 02 04 08");
    }
  }
}

TEST_F(ScarnDeviceModelTest, ReferenceLevelsByTypeOnlyInTheCurrentBlockAndSlotsZeroToTwentyFour) {
  struct SCase {
    ULONG32 ulType;
    LONG32 lInput, lOutput;
  } const asCases[] = {{203, 2200, 1400}, {223, 1200, 1200}, {229, 1200, 1200}, {238, 2200, 1400}};
  // Freshly built objects supply the plain defaults, so the checks below measure only what the
  // device adds to them.
  const CCompressorObj cPlainCompressor;
  const CDEQObj cPlainBand;
  const CFilterObj cPlainFilter;
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulType);
    CScarnDevice& d = *pcAdd(c.ulType);
    EXPECT_EQ(d.lGetInputReferenceLevel(), c.lInput);
    EXPECT_EQ(d.lGetOutputReferenceLevel(), c.lOutput);
    for (ULONG32 b = 0; b < 50; ++b) {
      SCOPED_TRACE(b);
      // Slots 0 to 24 are set up for the type's levels; 25 to 49 stay as their objects were
      // constructed, with reference level 0.
      const bool bSet = b < 25;
      const CScarnProcObjs& o = d.m_cPresetProcObjs[b];
      for (ULONG32 n = 0; n < 4; ++n) {
        EXPECT_EQ(o.m_cCompressor[n].m_lReferenceLevel, bSet ? c.lInput : 0);
        // The default threshold is moved up by the reference level: on type 203 it is the plain
        // value plus 2200, on type 223 plus 1200.
        EXPECT_EQ(o.m_cCompressor[n].m_lThreshold, cPlainCompressor.m_lThreshold + (bSet ? c.lInput : 0));
        EXPECT_EQ(o.m_cInputDEQ[n][1].m_lReferenceLevel, bSet ? c.lInput : 0);
        EXPECT_EQ(o.m_cInputDEQ[n][0].m_lThreshold, cPlainBand.m_lThreshold + (bSet ? c.lInput : 0));
        // The output DEQ takes the input reference level; of the output blocks checked here only
        // the limiter takes the output one. Types 203 and 238 show the difference, 2200 against
        // 1400, whereas 223 and 229 use 1200 for both.
        EXPECT_EQ(o.m_cOutputDEQ[n][0].m_lReferenceLevel, bSet ? c.lInput : 0);
        EXPECT_EQ(o.m_cLimiter[n].m_lReferenceLevel, bSet ? c.lOutput : 0);
        EXPECT_EQ(o.m_cInputMeter2[n].m_lLevel, bSet ? -6000 : 0);
        // Preset blocks keep the plain filter defaults.
        EXPECT_EQ(o.m_cOutputHPF[n], cPlainFilter);
      }
      for (ULONG32 k = 0; k < 8; ++k) EXPECT_EQ(o.m_cLevelMeter[k].m_lLevel, bSet ? -6000 : 0);
    }
    const CScarnProcObjs& cur = d.m_cProcObjs;
    EXPECT_EQ(cur.m_cCompressor[3].m_lReferenceLevel, c.lInput);
    EXPECT_EQ(cur.m_cLimiter[3].m_lReferenceLevel, c.lOutput);
    EXPECT_EQ(cur.m_cOutputDEQ[3][1].m_lReferenceLevel, c.lInput);
    EXPECT_EQ(cur.m_cLevelMeter[7].m_lLevel, -6000);
    // Only the current block has the crossover defaults.
    CFilterObj cHPF, cLPF;
    // A high-pass and a low-pass filter start from different defaults, so each is compared with an
    // object prepared by the matching call.
    cHPF.vSetHPFDefaults();
    cLPF.vSetLPFDefaults();
    EXPECT_EQ(cur.m_cInputHPF[1], cHPF);
    EXPECT_EQ(cur.m_cOutputHPF[2], cHPF);
    EXPECT_EQ(cur.m_cOutputLPF[2], cLPF);
  }
}

TEST_F(ScarnDeviceModelTest, InformationTextAndChannelLevels) {
  CScarnDevice& d = *m_pcDevice;
  const UCHAR aucMAC[6] = {0, 27, 44, 61, 78, 255};
  d.m_sDeviceInfo.vSetMAC(aucMAC);
  d.m_sDeviceInfo.ulSampleRate = 48000;
  // The decimal digits split as 1, 02, 03 and 004, which prints as 1.2.3.4. The MAC bytes are
  // printed in decimal too, without padding.
  d.m_sDeviceInfo.ulFirmwareVersion = 10203004;
  EXPECT_EQ(d.strGetDeviceInformation(),
            "IP Address : \nMAC Address : 0:27:44:61:78:255\nSample Rate : 48000\nFirmware Version : 1.2.3.4\n");
  // The stored level must not show through while the device is offline; -200 is returned in its
  // place.
  d.m_cProcObjs.m_cLevelMeter[5].m_lLevel = -1234;
  EXPECT_EQ(d.fGetChannelLevel(5), -200.0f);  // not connected
  EXPECT_EQ(d.fGetChannelLevel(6), 0.0f);     // no such channel
  // Type 203 has 2 + 2 channels, so index 4 is already past the end, as 6 is for the four-output
  // device.
  EXPECT_EQ(pcAdd(203)->fGetChannelLevel(4), 0.0f);
}

TEST_F(ScarnDeviceModelTest, FirmwareUpdateByTheModelsGroup) {
  CScarnDevice& d = *pcAdd(219);
  EXPECT_FALSE(d.bFirmwareUpdateAvailable());  // version 0: not known yet
  d.m_sDeviceInfo.ulFirmwareVersion = 100;
  EXPECT_FALSE(d.bFirmwareUpdateAvailable());  // no image found
}

TEST_F(ScarnDeviceModelTest, DevicesShareOneWarningIconFreedWithTheLast) {
  // The fixture's device stays: only the two made here come and go.
  const ULONG32 ulBefore = CScarnDevice::ulGetInstanceCount();
  // Built directly and not through the core, so the test decides when each of the two is
  // destroyed.
  auto pcFirst = std::make_unique<CScarnDevice>(m_pcCore.get(), 203, 1, "", CXPMACAddress());
  // The icon is held in a static slot that the devices share. It is set while several instances
  // exist, so the end of cSecond must leave it alone.
  CScarnDevice::pcWarningIcon() = new CXPImage();
  {
    CScarnDevice cSecond(m_pcCore.get(), 226, 2, "", CXPMACAddress());
    EXPECT_EQ(CScarnDevice::ulGetInstanceCount(), ulBefore + 2);
  }
  EXPECT_TRUE(CScarnDevice::pcWarningIcon());
  pcFirst.reset();
  EXPECT_EQ(CScarnDevice::ulGetInstanceCount(), ulBefore);
  EXPECT_TRUE(CScarnDevice::pcWarningIcon());  // the fixture's device keeps it
  // Destroys the fixture's device, the last instance, and with it the icon. m_pcDevice dangles
  // from here on and must not be used; the second reset in TearDown finds an empty pointer and
  // does nothing.
  m_pcCore.reset();
  EXPECT_FALSE(CScarnDevice::pcWarningIcon());
}

}  // namespace
}  // namespace vantor_test
