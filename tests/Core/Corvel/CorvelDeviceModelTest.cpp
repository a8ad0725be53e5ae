// The Corvel device model: what the factory makes, a new device's settings
// and the shared warning icon's lifetime.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/XPImage.h"
#include "support/RecordingPlatform.h"

namespace vantor_test {
namespace {

// Exercises the device model without a link: the tests build Corvel devices on a system object
// over a recording platform and read their public state directly. One device comes from the
// factory through the system object; the others are constructed in place with a pointer to that
// object, so they must be gone before teardown resets it. Setup registers the family before
// creating the system object, and teardown empties the platform's posted work on both sides of its
// destruction.
class CorvelDeviceModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vRegisterCorvelFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
  }
  void TearDown() override {
    // Work already posted runs while the system object still exists; the second drain takes
    // whatever its destruction posts.
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
  }
  // Declared before the system object, which holds a pointer to it, so reverse member destruction
  // removes the platform last.
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
};

TEST_F(CorvelDeviceModelTest, ChannelCountsFollowTheTypeTable) {
  struct SCase {
    // The zero rows are the codes bordering the valid ranges, for example 510 and 515 around
    // 511-514, so a range that is one too wide fails here.
    ULONG32 ulType, ulInputs, ulOutputs;
  } const asCases[] = {{501, 8, 8}, {511, 4, 8}, {512, 4, 8}, {513, 4, 8}, {514, 4, 8}, {521, 4, 8}, {522, 4, 8},
                       {523, 4, 8}, {524, 4, 8}, {525, 4, 8}, {502, 0, 0}, {510, 0, 0}, {515, 0, 0}, {520, 0, 0},
                       {500, 0, 0}, {526, 0, 0}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulType);
    // Constructed directly, since the factory does not know the zero-channel codes and their
    // counts could not be read otherwise.
    CCorvelDevice d(m_pcCore.get(), c.ulType, 7, "", CXPMACAddress());
    EXPECT_EQ(d.ulGetNumInputChannels(), c.ulInputs);
    EXPECT_EQ(d.ulGetNumOutputChannels(), c.ulOutputs);
    EXPECT_EQ(d.ulGetNumChannels(), c.ulInputs + c.ulOutputs);
    // Slots do not follow the channel count: a 511 has 4 + 8 = 12 channels but still 16 slots.
    EXPECT_EQ(d.ulGetChannelSlotCount(), 16u);
    EXPECT_EQ(d.ulGetDeviceFamily(), static_cast<ULONG32>(DEVICE_FAMILY_CORVEL));
    // The factory serves exactly the codes with channels.
    EXPECT_EQ(CDeviceFactory::cInstance().bIsKnownType(c.ulType), c.ulInputs != 0);
  }
}

TEST_F(CorvelDeviceModelTest, NewDeviceHoldsTheFamilyDefaults) {
  auto* pc = dynamic_cast<CCorvelDevice*>(m_pcCore->pcCreateAndAddDevice(501, ""));
  ASSERT_TRUE(pc);
  CCorvelDevice& d = *pc;
  const CorvelDeviceMemoryInfo& s = d.m_sCurrentMemoryInfo;
  EXPECT_EQ(s.strGetName(), "Current Settings");
  const char* const apchNames[16] = {"Input A",  "Input B",  "Input C",  "Input D",  "Input E",  "Input F",
                                     "Input G",  "Input H",  "Output 1", "Output 2", "Output 3", "Output 4",
                                     "Output 5", "Output 6", "Output 7", "Output 8"};
  for (ULONG32 k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s.strGetChannelName(k), apchNames[k]);
    // Link bits are numbered within each group of eight, so slots 3 and 11 both expect 0x08: every
    // channel is linked to itself alone.
    const UCHAR ucBit = static_cast<UCHAR>(1u << (k % 8));
    EXPECT_EQ(s.ucLinkMask[k], ucBit);
    EXPECT_EQ(s.ucLinkMask2[k], ucBit);
    EXPECT_EQ(s.ucLinkMask3[k], ucBit);
    EXPECT_EQ(d.m_cProcObjs.m_cLevelMeter[k].m_lLevel, -6000);
  }
  EXPECT_EQ(s.ucRoutingMode, 0);
  EXPECT_EQ(s.ulSampleRate, 96000u);
  // Both matrices are the identity.
  for (ULONG32 i = 0; i < 8; ++i)
    for (ULONG32 o = 0; o < 8; ++o) {
      // Bit 0 is the mute flag, so input 2 passes to output 2 (0) and is muted towards output 3
      // (1). The mask leaves the other flags untested.
      EXPECT_EQ(d.m_cProcObjs.m_cLocalMatrixGain[i][o].m_ucFlags & 1, i == o ? 0 : 1) << i << "," << o;
      EXPECT_EQ(d.m_cProcObjs.m_cNetworkMatrixGain[i][o].m_ucFlags & 1, i == o ? 0 : 1) << i << "," << o;
    }
  // Frequencies and reference levels.
  EXPECT_EQ(d.m_cProcObjs.m_cInputPEQ[3][0].m_ulFrequency, 3175u);
  EXPECT_EQ(d.m_cProcObjs.m_cInputPEQ[3][7].m_ulFrequency, 400000u);
  EXPECT_EQ(d.m_cProcObjs.m_cOutputPEQ[5][1].m_ulFrequency, 4375u);
  EXPECT_EQ(d.m_cProcObjs.m_cOutputPEQ[5][15].m_ulFrequency, 560000u);
  EXPECT_EQ(d.m_cProcObjs.m_cLimiter[2].m_lReferenceLevel, 2200);
  EXPECT_EQ(d.m_cProcObjs.m_cCompressor[2].m_lReferenceLevel, 2200);
  EXPECT_EQ(d.m_cProcObjs.m_cInputDEQ[2][1].m_lReferenceLevel, 2200);
  EXPECT_EQ(d.m_cProcObjs.m_cInputMeter2[2].m_lLevel, -6000);
  // Presets 1-30 are named, none is used.
  EXPECT_EQ(d.m_sMemoryInfo[0].strGetName(), "Preset 1");
  EXPECT_EQ(d.m_sMemoryInfo[29].strGetName(), "Preset 30");
  // Slots count from zero, so index 29 is "Preset 30" and index 30 is the first without a name,
  // though later slots still get the default sample rate.
  EXPECT_EQ(d.m_sMemoryInfo[30].strGetName(), "");
  EXPECT_EQ(d.m_sMemoryInfo[70].ulSampleRate, 96000u);
  // ASSERT ends the test at the first bad slot instead of reporting up to a hundred.
  for (ULONG32 n = 0; n < 100; ++n) ASSERT_EQ(d.m_ucPresetUsed[n], 0) << n;
  // The device information's defaults.
  EXPECT_EQ(d.m_sDeviceInfo.ulSampleRate, 96000u);
  EXPECT_EQ(d.m_sDeviceInfo.ulSpareRate, 96000u);
  EXPECT_EQ(d.m_sDeviceInfo.ucSpare86, 64);
  EXPECT_EQ(d.m_sDeviceInfo.ulSpareMap[7], 7u);
  EXPECT_FALSE(d.m_bUpdatingFromDevice);
  EXPECT_FALSE(d.bFirmwareUpdateAvailable());  // version 0: never
}

// Outputs are channels 8-15 on every type: the link hands the family frames
// of all sixteen, also on a four-input unit.
TEST_F(CorvelDeviceModelTest, ChannelFramesReachEverySlotOfTheFamily) {
  struct CChannels : CCorvelDevice {
    using CCorvelDevice::CCorvelDevice;
    // Records the channel of each frame that gets past the link's slot check, in order of arrival.
    bool bHandleChannelMessage(CCommsMessage* pc) override {
      m_cChannels.push_back(pc->lGetChannel());
      return false;
    }
    std::vector<LONG32> m_cChannels;
  };
  CChannels d(m_pcCore.get(), 511, 7, "", CXPMACAddress());
  std::string strFrames;
  // On this 12-channel type, 13 and 15 would be lost if the bound were the channel count; 15 is
  // the last slot and 16 the first beyond.
  for (LONG32 lChannel : {0, 13, 15, 16}) {
    CCommsMessage c;
    const ULONG32 ulZero = 0;
    c.vInit(lChannel, -1, GET_DEVICE_INFO, 4, &ulZero, true);
    // The explicit length keeps the zero bytes in the frame. All four frames go into one datagram,
    // so the parser also has to split them.
    strFrames += std::string(reinterpret_cast<const char*>(c.pchGetFrame()), c.ulGetTotalLength());
  }
  {
    // This is a plain std::mutex, so a handler called from the parse must not lock it again.
    std::lock_guard<std::mutex> cLock(d.m_cMutex);
    d.vParseDatagram(reinterpret_cast<const UCHAR*>(strFrames.data()), strFrames.size());
  }
  EXPECT_EQ(d.m_cChannels, (std::vector<LONG32>{0, 13, 15}));  // 16 and after: dropped
}

TEST_F(CorvelDeviceModelTest, TheLastDeviceFreesTheWarningIcon) {
  // The count is shared by the whole process, so the checks are relative to devices that may
  // already exist.
  const ULONG32 ulBefore = CCorvelDevice::ulGetInstanceCount();
  auto pcFirst = std::make_unique<CCorvelDevice>(m_pcCore.get(), 501, 1, "", CXPMACAddress());
  // The accessor gives the shared pointer itself; the device class deletes the icon, not this
  // test.
  CCorvelDevice::pcWarningIcon() = new CXPImage();
  {
    CCorvelDevice cSecond(m_pcCore.get(), 511, 2, "", CXPMACAddress());
    EXPECT_EQ(CCorvelDevice::ulGetInstanceCount(), ulBefore + 2);
  }
  EXPECT_TRUE(CCorvelDevice::pcWarningIcon());  // one device left keeps it
  pcFirst.reset();
  // With other devices alive, pcFirst was not the last one and the icon may rightly remain.
  if (ulBefore == 0) {
    EXPECT_FALSE(CCorvelDevice::pcWarningIcon());
  }
}

}  // namespace
}  // namespace vantor_test
