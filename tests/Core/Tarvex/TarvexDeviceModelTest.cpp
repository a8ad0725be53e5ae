// The Tarvex device model: what the factory makes and a new device's
// settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "support/RecordingPlatform.h"

namespace vantor_test {
namespace {

class TarvexDeviceModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vRegisterTarvexFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
  }
  void TearDown() override {
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
  }
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
};

TEST_F(TarvexDeviceModelTest, FactoryMakesType502WithSixteenOutputs) {
  EXPECT_TRUE(CDeviceFactory::cInstance().bIsKnownType(TARVEX_DEVICE_TYPE));
  EXPECT_FALSE(CDeviceFactory::cInstance().bIsKnownType(503));
  auto* pc = dynamic_cast<CTarvexDevice*>(m_pcCore->pcCreateAndAddDevice(TARVEX_DEVICE_TYPE, ""));
  ASSERT_TRUE(pc);
  EXPECT_EQ(pc->ulGetNumInputChannels(), 0u);
  EXPECT_EQ(pc->ulGetNumOutputChannels(), 16u);
  EXPECT_EQ(pc->ulGetNumChannels(), 16u);
  EXPECT_EQ(pc->ulGetDeviceFamily(), static_cast<ULONG32>(DEVICE_FAMILY_TARVEX));
  EXPECT_EQ(pc->pcGetControlPanel(), nullptr);  // no panel hook installed
}

}  // namespace
}  // namespace vantor_test
