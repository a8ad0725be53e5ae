// Wall-panel item targets: plain records, found again by the unit's MAC address.
#include <gtest/gtest.h>

#include "Core/DeviceFactory.h"
#include "Core/WallPanelTargets.h"
#include "SystemFileFixture.h"

using namespace vantor_test;

namespace {

// Puts fake devices of a type registered with the factory into a core and asks the core for item
// texts by MAC address. The fake writes its name and the arguments it got into the text, so one
// string shows which device answered and how the values were passed on. The record test needs no
// core.
const ULONG32 TARGET_TYPE = 952;

// Answers the item texts the way the families do: name, " - ", then what the target is.
class CTargetDevice : public CFakeDevice {
 public:
  using CFakeDevice::CFakeDevice;
  std::string strGetPresetItemText(ULONG32 ulPreset) override { return m_strName + " - P" + std::to_string(ulPreset); }
  // The numbers are channel/input/kind: G6/2/1 is channel 6, input 2, kind 1, so swapped arguments
  // would give another text.
  std::string strGetGainItemText(ULONG32 ulChannel, ULONG32 ulInput, ULONG32 ulKind) override {
    return m_strName + " - G" + std::to_string(ulChannel) + "/" + std::to_string(ulInput) + "/" + std::to_string(ulKind);
  }
  std::string strGetMuteItemText(ULONG32 ulChannel, ULONG32 ulInput, ULONG32 ulKind) override {
    return m_strName + " - M" + std::to_string(ulChannel) + "/" + std::to_string(ulInput) + "/" + std::to_string(ulKind);
  }
};

class WallPanelTarget : public CSystemTest {
 protected:
  void SetUp() override {
    CDeviceFactory::cInstance().vRegister(
        TARGET_TYPE, 1, [](CCore* pc, ULONG32 ulType, ULONG32 ulID, const std::string& strName,
                           const CXPMACAddress& cMAC) { return new CTargetDevice(pc, ulType, ulID, strName, cMAC); });
  }
  // The factory instance is shared beyond this fixture, so a type left registered would still be
  // there for later tests.
  void TearDown() override { CDeviceFactory::cInstance().vUnregister(TARGET_TYPE); }
  // The core holds the new device. The returned pointer goes stale once the core deletes it.
  CDevice* pcAddWithMAC(const CXPMACAddress& cMAC) {
    CDevice* pc = m_pcCore->pcCreateAndAddDevice(TARGET_TYPE, "");
    pc->vSetMACAddress(cMAC);
    return pc;
  }
};

const CXPMACAddress kMAC1(0x00, 0x50, 0xC2, 0x01, 0x02, 0x03);
const CXPMACAddress kMAC2(0x00, 0x50, 0xC2, 0x01, 0x02, 0x04);  // differs in the last byte only

}  // namespace

TEST(WallPanelTargetRecords, AllFieldsStartAtZero) {
  CDevicePresetRecallInfo cPreset;
  CDeviceGainChangeInfo cGain;
  CDeviceRoutingChangeInfo cRouting;
  EXPECT_TRUE(cPreset.m_cMACAddress.bIsNull());
  EXPECT_EQ(cPreset.m_ulPresetIndex, 0u);
  EXPECT_EQ(cGain, CDeviceGainChangeInfo(CXPMACAddress(), 0, 0, 0, 0, 0));
  EXPECT_EQ(cRouting, CDeviceRoutingChangeInfo(CXPMACAddress(), 0, 0, 0, 0, 0));
  EXPECT_EQ(cRouting.m_ulDeviceType, 0u);
  // Only the last value differs, so equality has to compare that field too.
  EXPECT_FALSE(CDeviceGainChangeInfo(kMAC1, 201, WALL_TARGET_MATRIX, 5, 2, -600) ==
               CDeviceGainChangeInfo(kMAC1, 201, WALL_TARGET_MATRIX, 5, 2, -500));
}

TEST_F(WallPanelTarget, TextsComeFromTheDeviceWithTheMACAddress) {
  CDevice* pcOne = pcAddWithMAC(kMAC1);
  pcAddWithMAC(kMAC2);
  EXPECT_EQ(m_pcCore->pcFindDeviceByMAC(kMAC1), pcOne);
  EXPECT_EQ(m_pcCore->strGetPresetItemText(CDevicePresetRecallInfo(kMAC2, 3), 3), "Device 2 - P3");
  // The core takes the kind before channel and input, the device takes it last. Matrix arrives as
  // 1 here, channel as 0 in the mute text below.
  EXPECT_EQ(m_pcCore->strGetGainItemText(kMAC1, WALL_TARGET_MATRIX, 6, 2), "Device 1 - G6/2/1");
  EXPECT_EQ(m_pcCore->strGetMuteItemText(kMAC2, WALL_TARGET_CHANNEL, 4, 0), "Device 2 - M4/0/0");

  // A target whose device was deleted shows an empty text.
  m_pcCore->vDeleteDevice(pcOne->ulGetDeviceID(), true);
  // From here the lookup gives null, which the text calls must turn into an empty string.
  EXPECT_EQ(m_pcCore->pcFindDeviceByMAC(kMAC1), nullptr);
  EXPECT_EQ(m_pcCore->strGetPresetItemText(CDevicePresetRecallInfo(kMAC1, 0), 0), "");
  EXPECT_EQ(m_pcCore->strGetGainItemText(kMAC1, WALL_TARGET_CHANNEL, 0, 0), "");
  EXPECT_EQ(m_pcCore->strGetMuteItemText(kMAC1, WALL_TARGET_CHANNEL, 0, 0), "");
}

// A null address is looked up like any other, and duplicates are allowed: the device added first
// wins.
TEST_F(WallPanelTarget, SameAddressAnswersTheFirstInSystemOrder) {
  CDevice* pcFirst = pcAddWithMAC(CXPMACAddress());
  pcAddWithMAC(CXPMACAddress());
  EXPECT_EQ(m_pcCore->pcFindDeviceByMAC(CXPMACAddress()), pcFirst);
}
