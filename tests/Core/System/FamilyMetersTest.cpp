// The meter words of every processor family and meter kind, as the levels
// the unit's meter message gives: trunc(2000 x log10(word x scale)) and
// then the kind's offset, a no-signal word reading the lowest level plus
// the offset, and every word unsigned unless the kind's row says signed.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Karvo/StubSysMon.h"
#include "support/ProcessorFamilies.h"
#include "support/SimulatedUnit.h"

namespace vantor_test {
namespace {

constexpr long long NO_SIGNAL = INT_MIN;
enum : ULONG32 { LEVEL = 7, REDUCTION = 8, DEQ = 9, SECOND = 10 };  // meter kinds (object words)
constexpr LONG32 SYSMON = -1;  // the meter shows on the system monitor

struct SMeterCase {
  size_t ulFamily;  // row of the family table
  const char* pchName;
  LONG32 lPage;     // the panel's page showing the meter, or SYSMON
  ULONG32 ulWord;   // index in the message
  ULONG32 ulValue;
  ULONG32 ulChannel, ulKind, ulBand;
  long long llLevel;
};

enum : size_t { KARVO, BRUMO, CORVEL, SCARN, TARVEX };
// Message lengths: 48, 36, 48, 16 x 2 inputs + 80 and 32 words.
const size_t aulWords[PROCESSOR_FAMILIES] = {48, 36, 48, 28, 32};

const SMeterCase asCases[] = {
    // Input levels: scale 2^-23, top two bits masked, all ones no signal, + 76.
    {KARVO, "input level at 2^23", SYSMON, 4, 1u << 23, 1, LEVEL, 0, 76},
    {KARVO, "input level 0", SYSMON, 4, 0, 1, LEVEL, 0, NO_SIGNAL + 76},
    {KARVO, "input level all ones", SYSMON, 4, 0xFFFFFFFF, 1, LEVEL, 0, NO_SIGNAL + 76},
    {BRUMO, "input level 0", SYSMON, 5, 0, 1, LEVEL, 0, -2147483572},
    {BRUMO, "input level with the top bits", SYSMON, 5, (1u << 23) | 0xC0000000, 1, LEVEL, 0, 76},
    {CORVEL, "input level 0", SYSMON, 4, 0, 1, LEVEL, 0, NO_SIGNAL + 76},
    {CORVEL, "input level at 2^23 + 1", SYSMON, 4, (1u << 23) + 1, 1, LEVEL, 0, 76},
    {SCARN, "input level 0", SYSMON, 4, 0, 1, LEVEL, 0, NO_SIGNAL + 76},
    // Output levels: scale 2^-23, all ones no signal, - 76 after the
    // truncation (a word just above 2^23 reads -76), no signal the lowest.
    {KARVO, "output level just above 2^23", SYSMON, 25, (1u << 23) + 1, 5, LEVEL, 0, -76},
    {KARVO, "output level all ones", SYSMON, 25, 0xFFFFFFFF, 5, LEVEL, 0, NO_SIGNAL},
    {BRUMO, "output level just above 2^23", SYSMON, 25, (1u << 23) + 1, 5, LEVEL, 0, -76},
    {BRUMO, "output level 0", SYSMON, 25, 0, 5, LEVEL, 0, NO_SIGNAL},
    {CORVEL, "output level just above 2^23", SYSMON, 37, (1u << 23) + 1, 9, LEVEL, 0, -76},
    {CORVEL, "output level 2^24", SYSMON, 37, 1u << 24, 9, LEVEL, 0, 526},
    {SCARN, "output level just above 2^23", SYSMON, 25, (1u << 23) + 1, 3, LEVEL, 0, -76},
    {SCARN, "output level all ones", SYSMON, 25, 0xFFFFFFFF, 3, LEVEL, 0, NO_SIGNAL},
    {TARVEX, "output level just above 2^23", SYSMON, 5, (1u << 23) + 1, 1, LEVEL, 0, -76},
    {TARVEX, "output level 0", SYSMON, 5, 0, 1, LEVEL, 0, NO_SIGNAL},
    // Limiter reductions and Tarvex's second meter: unsigned, scale 2^-24.
    {KARVO, "reduction at 2^24", SYSMON, 17, 1u << 24, 5, REDUCTION, 0, 0},
    {KARVO, "reduction of 2^31", SYSMON, 17, 0x80000000, 5, REDUCTION, 0, 4214},
    {BRUMO, "reduction of 2^31", SYSMON, 21, 0x80000000, 5, REDUCTION, 0, 4214},
    {CORVEL, "reduction all ones", SYSMON, 33, 0xFFFFFFFF, 9, REDUCTION, 0, 4816},
    {SCARN, "reduction of 2^31", SYSMON, 21, 0x80000000, 3, REDUCTION, 0, 4214},
    {SCARN, "reduction all ones", SYSMON, 21, 0xFFFFFFFF, 3, REDUCTION, 0, 4816},
    {SCARN, "reduction 0", SYSMON, 21, 0, 3, REDUCTION, 0, NO_SIGNAL},
    {TARVEX, "second meter all ones", SYSMON, 1, 0xFFFFFFFF, 1, REDUCTION, 0, 4816},
    {TARVEX, "second meter 2^20", SYSMON, 1, 1u << 20, 1, REDUCTION, 0, -2408},
    // Second input meters and DEQ meters.
    {KARVO, "compressor meter, signed", 0, 5, 0xFFFFFFFF, 1, SECOND, 0, NO_SIGNAL},
    {KARVO, "compressor meter at 2^23", 0, 5, 1u << 23, 1, SECOND, 0, 0},
    {KARVO, "DEQ meter, signed", 2, 6, 0x80000000, 1, DEQ, 0, NO_SIGNAL},
    {BRUMO, "compressor meter at 2^23", 0, 6, 1u << 23, 1, SECOND, 0, 0},
    {BRUMO, "DEQ meter, signed", 2, 8, 0xFFFFFFFF, 1, DEQ, 1, NO_SIGNAL},
    {CORVEL, "second input meter at 2^23", 0, 5, 1u << 23, 1, SECOND, 0, 0},
    {CORVEL, "DEQ meter at 2^24", 3, 6, 1u << 24, 1, DEQ, 0, 0},
    {SCARN, "second input meter, signed", SYSMON, 5, 0xFFFFFFFF, 1, SECOND, 0, NO_SIGNAL},
    {SCARN, "second input meter at 2^24", SYSMON, 5, 1u << 24, 1, SECOND, 0, 0},
    {SCARN, "input DEQ meter, signed", SYSMON, 7, 0x80000000, 1, DEQ, 1, NO_SIGNAL},
    {SCARN, "output DEQ meter at 2^24", SYSMON, 11, 1u << 24, 3, DEQ, 1, 0},
};

class FamilyMetersTest : public TFamilySystemTest<> {};

TEST_F(FamilyMetersTest, EachWordReadsItsKindsLevel) {
  for (size_t f = 0; f < PROCESSOR_FAMILIES; ++f) {
    sProcessorFamily(f).pfnRegister();
    sProcessorFamily(f).pfnRegisterPanel();
  }
  m_pcCore = std::make_unique<CCore>(&m_cPlatform);
  auto* pcSysMon = new CStubSysMon;  // the system object owns it
  m_pcCore->m_pcSysMonPanel = pcSysMon;
  CDevice* apcDevices[PROCESSOR_FAMILIES];
  for (size_t f = 0; f < PROCESSOR_FAMILIES; ++f) {
    apcDevices[f] = m_pcCore->pcCreateAndAddDevice(sProcessorFamily(f).ulType, "");
    ASSERT_TRUE(apcDevices[f]);
  }
  m_cPlatform.ulDrain();
  std::vector<CParam> cLevels;
  m_cPlatform.m_fnOnMessage = [&](const SCoreMessage& s) {
    if (s.ulCode != CORE_MSG_METER_UPDATE_PARAMETER) return;
    for (const CParam* p : *reinterpret_cast<CParamList*>(s.ulData1)) cLevels.push_back(*p);
  };
  for (const SMeterCase& c : asCases) {
    SCOPED_TRACE(::testing::Message() << sProcessorFamily(c.ulFamily).pchName << ", " << c.pchName);
    CDevice* pc = apcDevices[c.ulFamily];
    CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(pc);
    ASSERT_TRUE(pcPanel);
    const bool bSysMon = c.lPage == SYSMON;
    m_pcCore->m_pcMainPanel = bSysMon ? pcSysMon : nullptr;
    pcPanel->vSetOpen(!bSysMon);
    pcPanel->m_bInWindow = !bSysMon;
    pcPanel->m_ulActivePage = bSysMon ? 0u : static_cast<ULONG32>(c.lPage);
    pcPanel->m_ulActiveChannel = c.ulChannel;
    std::string strFrame(4 * aulWords[c.ulFamily], '\0');
    std::memcpy(&strFrame[4 * c.ulWord], strWord(c.ulValue).data(), 4);
    cLevels.clear();
    {
      std::lock_guard<std::mutex> cLock(pc->m_cMutex);
      pc->vHandleDeviceMessage(METER_DATA, static_cast<ULONG32>(strFrame.size()),
                               reinterpret_cast<const UCHAR*>(strFrame.data()));
    }
    m_cPlatform.ulDrain();
    std::vector<long long> cFound;
    for (const CParam& p : cLevels)
      if (p.cGetParamRef() == CParamRef(pc->ulGetDeviceID(), c.ulChannel, c.ulKind, 0, c.ulBand, 0))
        cFound.push_back(p.lGetValue());
    EXPECT_EQ(cFound, std::vector<long long>{c.llLevel});
  }
  m_pcCore->m_pcMainPanel = nullptr;
}

}  // namespace
}  // namespace vantor_test
