// The Tarvex device model: what the factory makes and a new device's
// settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/XPImage.h"
#include "support/RecordingPlatform.h"

namespace vantor_test {
namespace {

// Checks the device model on its own, with no unit and no connection. The fixture registers the
// family and builds a system object over a recording platform; each test then makes devices
// through that object or constructs them directly and reads their public fields. The default
// values checked here are where a new device starts before a user or unit changes it. The last
// test relies on a count and an icon shared by all devices in the process.
class TarvexDeviceModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vRegisterTarvexFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
  }
  void TearDown() override {
    // Posted work runs while the system object still exists; the second drain takes whatever its
    // destruction posts.
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
  }
  // Declared before the system object, which holds a pointer to it: members are destroyed in
  // reverse order, so the platform outlives its user.
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
};

TEST_F(TarvexDeviceModelTest, FactoryMakesType502WithSixteenOutputs) {
  EXPECT_TRUE(CDeviceFactory::cInstance().bIsKnownType(TARVEX_DEVICE_TYPE));
  EXPECT_FALSE(CDeviceFactory::cInstance().bIsKnownType(503));
  auto* pc = dynamic_cast<CTarvexDevice*>(m_pcCore->pcCreateAndAddDevice(TARVEX_DEVICE_TYPE, ""));
  // Catches both a failed creation and a device of another class, since the cast gives null for
  // either.
  ASSERT_TRUE(pc);
  EXPECT_EQ(pc->ulGetNumInputChannels(), 0u);
  EXPECT_EQ(pc->ulGetNumOutputChannels(), 16u);
  EXPECT_EQ(pc->ulGetNumChannels(), 16u);
  EXPECT_EQ(pc->ulGetDeviceFamily(), static_cast<ULONG32>(DEVICE_FAMILY_TARVEX));
  EXPECT_EQ(pc->pcGetControlPanel(), nullptr);  // no panel hook installed
}

TEST_F(TarvexDeviceModelTest, NewDeviceHoldsTheFamilyDefaults) {
  auto* pc = dynamic_cast<CTarvexDevice*>(m_pcCore->pcCreateAndAddDevice(TARVEX_DEVICE_TYPE, ""));
  ASSERT_TRUE(pc);
  const CTarvexDevice& d = *pc;
  const TarvexDeviceMemoryInfo& s = d.m_cCurrentMemoryInfo;
  const CTarvexProcObjs& c = d.m_cCurrentProcObjs;
  EXPECT_EQ(s.strGetName(), "Current Settings");
  EXPECT_EQ(s.ucRoutingMode, 0);
  EXPECT_EQ(s.ulSampleRate, 96000u);
  for (ULONG32 n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(s.strGetChannelName(n), "Output " + std::to_string(n + 1));
    // A mask with only the output's own bit means it is linked to nothing else: output 3 (n = 2)
    // holds 0x4.
    EXPECT_EQ(s.ulLinkMasks[n], 1u << n);
    EXPECT_EQ(s.ulLinkMasks2[n], 1u << n);
    EXPECT_EQ(s.ulLinkMasks3[n], 1u << n);
    EXPECT_EQ(c.m_cOutputMeter[n].m_lLevel, -6000);
    EXPECT_EQ(c.m_cSecondMeter[n].m_lLevel, 0);
    // Limiter reference 22 dB, the threshold raised by it.
    EXPECT_EQ(c.m_cLimiter[n].m_lReferenceLevel, 2200);
    EXPECT_EQ(c.m_cLimiter[n].m_lThreshold, 2200);
    EXPECT_EQ(c.m_cOutputHPF[n].m_ulFrequency, 1000u);
    EXPECT_EQ(c.m_cOutputHPF[n].m_ulType, 108u);
    EXPECT_EQ(c.m_cOutputHPF[n].m_ucBypass, 0);
    EXPECT_EQ(c.m_cOutputLPF[n].m_ulFrequency, 2000000u);
    EXPECT_EQ(c.m_cOutputLPF[n].m_ulType, 208u);
    EXPECT_EQ(c.m_cOutputLPF[n].m_ucBypass, 1);
    for (ULONG32 b = 0; b < 16; ++b) ASSERT_EQ(c.m_cOutputPEQ[n][b].m_ulFrequency, TARVEX_PEQ_FREQS[b]);
    // One to one: input n reaches output n only.
    for (ULONG32 i = 0; i < 16; ++i) ASSERT_EQ(c.m_cMatrixGain[i][n].m_ucFlags, i == n ? 0 : 1) << i;
  }
  // The loop above compares with the table itself and would follow a change to it; these literals
  // pin its two ends.
  EXPECT_EQ(c.m_cOutputPEQ[0][0].m_ulFrequency, 3175u);
  EXPECT_EQ(c.m_cOutputPEQ[0][15].m_ulFrequency, 560000u);
  // Presets 1-30 named and defaulted; slots 31-100 unnamed with an open
  // matrix; no slot used.
  EXPECT_EQ(d.m_cPresetMemoryInfo[0].strGetName(), "Preset 1");
  EXPECT_EQ(d.m_cPresetMemoryInfo[29].strGetName(), "Preset 30");
  EXPECT_EQ(d.m_cPresetMemoryInfo[29].strGetChannelName(15), "Output 16");
  EXPECT_EQ(d.m_cPresetProcObjs[29].m_cMatrixGain[1][0].m_ucFlags, 1);
  // Index 30 is slot 31, the first one past the named presets.
  EXPECT_EQ(d.m_cPresetMemoryInfo[30].strGetName(), "");
  EXPECT_EQ(d.m_cPresetMemoryInfo[30].strGetChannelName(0), "");
  EXPECT_EQ(d.m_cPresetMemoryInfo[99].ulSampleRate, 96000u);
  // Zero, unlike the named presets' defaults: not even the output's own bit is set.
  EXPECT_EQ(d.m_cPresetMemoryInfo[99].ulLinkMasks[3], 0u);
  EXPECT_EQ(d.m_cPresetProcObjs[99].m_cMatrixGain[1][0].m_ucFlags, 0);
  // Their limiters read unit blocks against the family's reference all the same.
  EXPECT_EQ(d.m_cPresetProcObjs[99].m_cLimiter[0].m_lReferenceLevel, 2200);
  for (ULONG32 n = 0; n < 100; ++n) ASSERT_EQ(d.m_ucPresetUsed[n], 0) << n;
  EXPECT_EQ(d.m_ulSelectedPreset, 0u);
  // The information's defaults.
  EXPECT_EQ(d.m_cInfo.ulSampleRate, 96000u);
  EXPECT_EQ(d.m_cInfo.ulSecondRate, 96000u);
  EXPECT_EQ(d.m_cInfo.ucSpare86, 64);
  EXPECT_FALSE(d.m_bIgnorePresetModified);
  EXPECT_FALSE(pc->bIsLocked());
  EXPECT_FALSE(pc->bFirmwareUpdateAvailable());  // version 0: never
}

TEST_F(TarvexDeviceModelTest, LockedByThePinOnly) {
  CTarvexDevice d(m_pcCore.get(), TARVEX_DEVICE_TYPE, 7, "", CXPMACAddress());
  struct SCase {
    ULONG32 ulLockCode;
    // Only the low 16 bits decide: 0x30000 leaves 0 there and is unlocked, while 0x2FFFF leaves
    // 0xFFFF and is locked.
    bool bLocked;
  } const asCases[] = {{0, false}, {0x30000, false}, {1, true}, {0x2FFFF, true}, {0x10000 | 4321, true}};
  for (const SCase& c : asCases) {
    d.m_cInfo.ulLockCode = c.ulLockCode;
    EXPECT_EQ(d.bIsLocked(), c.bLocked) << c.ulLockCode;
  }
}

TEST_F(TarvexDeviceModelTest, TheLastDeviceFreesTheWarningIcon) {
  // Counted relative to this value, as other devices may already be alive in the process.
  const ULONG32 ulBefore = CTarvexDevice::ulGetInstanceCount();
  auto pcFirst = std::make_unique<CTarvexDevice>(m_pcCore.get(), TARVEX_DEVICE_TYPE, 1, "", CXPMACAddress());
  // Ownership passes to the class: the test never deletes the image.
  CTarvexDevice::pcWarningIcon() = new CXPImage();
  {
    CTarvexDevice cSecond(m_pcCore.get(), TARVEX_DEVICE_TYPE, 2, "", CXPMACAddress());
    EXPECT_EQ(CTarvexDevice::ulGetInstanceCount(), ulBefore + 2);
  }
  EXPECT_TRUE(CTarvexDevice::pcWarningIcon());  // one device left keeps it
  pcFirst.reset();
  // Only with no earlier devices does the reset bring the count to zero. The pointer must then be
  // null, not merely freed, or a later device would find a dangling one.
  if (ulBefore == 0) {
    EXPECT_FALSE(CTarvexDevice::pcWarningIcon());
  }
}

}  // namespace
}  // namespace vantor_test
