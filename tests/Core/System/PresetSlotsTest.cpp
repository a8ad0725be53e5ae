// Preset slots of every processor family: a new device's slots cost nothing
// and read as the type's defaults; the first change gives a slot its own
// record, which holds its own values while the other slots, and the slots
// of every other device of the type, still read as the defaults.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/XPArchive.h"
#include "support/EveryFamily.h"

namespace vantor_test {
namespace {

// The archive bytes of a block, taken from a copy so that a slot read here
// is not given a record of its own.
template <class TObjs>
std::string strBlockBytes(const TObjs& c) {
  TObjs cCopy(c);
  std::string str;
  CXPArchive cArchive(&str);
  cCopy.vXPSerialise(&cArchive);
  return str;
}

struct SFamilyCase {
  const char* pchName;
  ULONG32 ulType;
  // Runs the checks over a system with the family registered.
  std::function<void(CCore&, ULONG32)> fnCheck;
};

template <class TDevice, auto pSlots>
void vCheckSlots(CCore& cCore, ULONG32 ulType) {
  auto pcNew = [&] {
    auto* pc = dynamic_cast<TDevice*>(cCore.pcCreateAndAddDevice(ulType, ""));
    EXPECT_NE(nullptr, pc);
    return pc;
  };
  TDevice* pcA = pcNew();
  TDevice* pcB = pcNew();
  ASSERT_TRUE(pcA && pcB);
  auto& cA = pcA->*pSlots;
  const auto& cB = pcB->*pSlots;
  const size_t ulSlots = cA.size();
  const size_t ulHigh = ulSlots - 1;
  for (size_t n = 0; n < ulSlots; ++n) ASSERT_FALSE(cA.bOwnRecord(n)) << n;
  const std::string strLow = strBlockBytes(cA.cRead(1)), strHigh = strBlockBytes(cA.cRead(ulHigh));
  EXPECT_EQ(strLow, strBlockBytes(cB[1]));
  EXPECT_EQ(strHigh, strBlockBytes(cB[ulHigh]));

  {
    std::lock_guard<std::mutex> cLock(pcA->m_cMutex);
    cA[1].m_cGain[0].m_lGain = -1234;
    cA[ulHigh].m_cGain[0].m_lGain = -567;
  }
  for (size_t n = 0; n < ulSlots; ++n) EXPECT_EQ(n == 1 || n == ulHigh, cA.bOwnRecord(n)) << n;
  EXPECT_EQ(-1234, cA.cRead(1).m_cGain[0].m_lGain);
  EXPECT_EQ(-567, cA.cRead(ulHigh).m_cGain[0].m_lGain);
  // The rest of a changed slot is its default, reference levels included.
  auto cExpected = cB.cRead(1);
  cExpected.m_cGain[0].m_lGain = -1234;
  EXPECT_EQ(strBlockBytes(cExpected), strBlockBytes(cA.cRead(1)));
  // Untouched slots, the other device's and a later device's read as before.
  EXPECT_EQ(strLow, strBlockBytes(cA.cRead(2)));
  EXPECT_EQ(strHigh, strBlockBytes(cA.cRead(ulHigh - 1)));
  EXPECT_EQ(strLow, strBlockBytes(cB.cRead(1)));
  EXPECT_EQ(strHigh, strBlockBytes(cB.cRead(ulHigh)));
  TDevice* pcC = pcNew();
  ASSERT_TRUE(pcC);
  EXPECT_EQ(strLow, strBlockBytes((pcC->*pSlots).cRead(1)));
  EXPECT_EQ(strHigh, strBlockBytes((pcC->*pSlots).cRead(ulHigh)));
  EXPECT_FALSE((pcC->*pSlots).bOwnRecord(1));
}

class PresetSlotsTest : public ::testing::TestWithParam<SFamilyCase>, public CEveryFamilySystem {
 protected:
  void SetUp() override { vStart(false); }
  void TearDown() override { vEnd(); }
};

TEST_P(PresetSlotsTest, AChangedSlotHoldsItsValuesAndTheOthersReadAsTheDefaults) {
  GetParam().fnCheck(*m_pcCore, GetParam().ulType);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFamily, PresetSlotsTest,
    ::testing::Values(SFamilyCase{"Karvo", 201, vCheckSlots<CKarvoDevice, &CKarvoDevice::m_cPresetProcObjs>},
                      SFamilyCase{"KarvoAmplifier", 206, vCheckSlots<CKarvoDevice, &CKarvoDevice::m_cPresetProcObjs>},
                      SFamilyCase{"Brumo", 301, vCheckSlots<CBrumoDevice, &CBrumoDevice::m_cPresetSettings>},
                      SFamilyCase{"Morvane", 501, vCheckSlots<CCorvelDevice, &CCorvelDevice::m_cPresetProcObjs>},
                      SFamilyCase{"Corvel", 521, vCheckSlots<CCorvelDevice, &CCorvelDevice::m_cPresetProcObjs>},
                      SFamilyCase{"Scarn", 208, vCheckSlots<CScarnDevice, &CScarnDevice::m_cPresetProcObjs>},
                      SFamilyCase{"Tarvex", 502, vCheckSlots<CTarvexDevice, &CTarvexDevice::m_cPresetProcObjs>}),
    [](const ::testing::TestParamInfo<SFamilyCase>& s) { return std::string(s.param.pchName); });

}  // namespace
}  // namespace vantor_test
