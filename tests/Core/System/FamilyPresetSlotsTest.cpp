// A preset slot's used byte other than 0 and 1, from a library file or the
// unit's preset table, counts as used in every family: the slot is listed,
// kept by the system file, pushed and recalled as a slot marked 1 is.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "support/ProcessorFamilies.h"
#include "support/RecordTestHelpers.h"
#include "support/SimulatedUnit.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

class FamilyPresetSlotsTest : public TFamilySystemTest<::testing::TestWithParam<size_t>> {
 protected:
  void SetUp() override {
    sFamily().pfnRegister();
    sFamily().pfnRegisterPanel();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
  }
  static const SProcessorFamily& sFamily() { return sProcessorFamily(GetParam()); }
  CDevice* pcAdd() {
    CDevice* pc = m_pcCore->pcCreateAndAddDevice(sFamily().ulType, "");
    EXPECT_TRUE(pc);
    m_cPlatform.ulDrain();
    return pc;
  }
  UCHAR ucUsed(CDevice* pc, ULONG32 n) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return sFamily().fnUsed(pc, n);
  }
  // The queue's messages but the device's name, emptied: their ids, and
  // their ids and payloads.
  struct SQueue {
    std::vector<ULONG32> cIDs;
    std::vector<std::string> cMessages;
    bool operator==(const SQueue& o) const { return cMessages == o.cMessages; }
  };
  static SQueue sTakeQueue(CDevice* pc) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    SQueue s;
    for (size_t i = 0; i < pc->ulGetQueueLength(); ++i) {
      const CCommsMessage* p = pc->pcGetQueuedMessage(i);
      if (p->ulGetMessageID() == SET_DEVICE_NAME) continue;
      s.cIDs.push_back(p->ulGetMessageID());
      s.cMessages.push_back(std::to_string(p->ulGetMessageID()) + ":" +
                            std::string(reinterpret_cast<const char*>(p->pchGetPayload()), p->ulGetPayloadLength()));
    }
    pc->vClearMessageQueue();
    return s;
  }
  // The second device sent what the first did (ids shown on a difference).
  static void vExpectSameQueues(CDevice* pcOne, CDevice* pcTwo) {
    const SQueue sOne = sTakeQueue(pcOne), sTwo = sTakeQueue(pcTwo);
    EXPECT_FALSE(sOne.cIDs.empty());
    EXPECT_EQ(sTwo.cIDs, sOne.cIDs);
    EXPECT_TRUE(sTwo == sOne);
  }
  // A wall panel's text of the device's first preset, behind the device's
  // name.
  static std::string strPresetTarget(CDevice* pc) {
    const std::string str = pc->strGetPresetItemText(0);
    return str.substr(std::min(str.size(), pc->strGetName().size()));
  }

};

TEST_P(FamilyPresetSlotsTest, AUsedByteOfTwoInALibraryIsListedSavedPushedAndRecalled) {
  const SProcessorFamily& f = sFamily();
  // A library with slot 0 used, then the same file with its used byte 2
  // (the used bytes follow the archive and file versions).
  CDevice* pcSource = pcAdd();
  {
    std::lock_guard<std::mutex> cLock(pcSource->m_cMutex);
    f.fnUsed(pcSource, 0) = 1;
  }
  const std::wstring wstrOne = m_cPlatform.cGetTempDir().wstrFile("one.lib");
  const std::wstring wstrTwo = m_cPlatform.cGetTempDir().wstrFile("two.lib");
  ASSERT_TRUE(f.fnSaveLibrary(pcSource, wstrOne));
  std::string strLibrary = strReadFile(m_cPlatform.cGetTempDir().strFile("one.lib"));
  ASSERT_GT(strLibrary.size(), 8u);
  ASSERT_EQ(strLibrary[8], 1);
  strLibrary[8] = 2;
  vWriteFile(m_cPlatform.cGetTempDir().strFile("two.lib"), strLibrary);

  m_pcCore->m_bOnline = true;
  CDevice* pcOne = pcAdd();
  CDevice* pcTwo = pcAdd();
  ASSERT_TRUE(f.fnLoadLibrary(pcOne, wstrOne));
  ASSERT_TRUE(f.fnLoadLibrary(pcTwo, wstrTwo));
  m_cPlatform.ulDrain();
  EXPECT_EQ(ucUsed(pcTwo, 0), 1);
  // The library's load sends the slot alike.
  vExpectSameQueues(pcOne, pcTwo);

  // Listed (a wall panel's targets).
  EXPECT_EQ(strPresetTarget(pcTwo), strPresetTarget(pcOne));
  EXPECT_EQ(strPresetTarget(pcOne).find("Invalid"), std::string::npos);

  // Kept by the system file.
  CDevice* pcReloaded = pcAdd();
  const std::string strRecord = strStoreArchive([pcTwo](CXPArchive* pc) { pcTwo->vXPSerialise(pc); });
  ASSERT_TRUE(bLoadArchive(strRecord, [pcReloaded](CXPArchive* pc) { pcReloaded->vXPSerialise(pc); }));
  EXPECT_EQ(ucUsed(pcReloaded, 0), 1);

  // Pushed when the model goes to the unit.
  pcOne->vSynchroniseSettings(1);
  pcTwo->vSynchroniseSettings(1);
  vExpectSameQueues(pcOne, pcTwo);

  // Recalled.
  f.fnRecall(pcOne, 0);
  f.fnRecall(pcTwo, 0);
  m_cPlatform.ulDrain();
  vExpectSameQueues(pcOne, pcTwo);
}

TEST_P(FamilyPresetSlotsTest, AUsedByteOfTwoInTheUnitsTableIsAUsedSlot) {
  const SProcessorFamily& f = sFamily();
  m_pcCore->m_bOnline = true;
  CDevice* apc[2] = {pcAdd(), pcAdd()};
  for (UCHAR ucByte : {1, 2}) {
    SCOPED_TRACE(static_cast<int>(ucByte));
    CDevice* pc = apc[ucByte - 1];
    sTakeQueue(pc);
    std::string strTable = strWord(f.ulSlots) + std::string(f.ulSlots, '\0');
    strTable[4 + 1] = static_cast<char>(ucByte);
    {
      std::lock_guard<std::mutex> cLock(pc->m_cMutex);
      pc->vHandleDeviceMessage(GET_PRESET_STATUS, static_cast<ULONG32>(strTable.size()),
                               reinterpret_cast<const UCHAR*>(strTable.data()));
    }
    m_cPlatform.ulDrain();
    EXPECT_EQ(ucUsed(pc, 1), 1);
    EXPECT_EQ(ucUsed(pc, 0), 0);
  }
  // The slot's header is asked for alike.
  vExpectSameQueues(apc[0], apc[1]);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyPresetSlotsTest, ::testing::Range<size_t>(0, PROCESSOR_FAMILIES),
                         strProcessorFamilyName);

}  // namespace
}  // namespace vantor_test
