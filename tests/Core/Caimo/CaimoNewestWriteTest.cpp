// What the unit reports while the model is edited: a page, status or
// information reply never undoes a write made here since its request, a
// second reply to a resent request changes nothing, a reply the model
// cannot trust changes nothing, and a bitmap block is done only on a reply
// it is owed.
#include <gtest/gtest.h>

#include "CaimoFixture.h"
#include "support/TestImages.h"

namespace vantor_test {
namespace {

class CaimoNewestWrite : public CCaimoFixture {
 protected:
  // A page reply for unit slot ulSlot holding a routing page of that name.
  void vPageReply(ULONG32 ulSlot, const std::string& strName) {
    vDeliver(GET_PRESET_DATA, strWord(ulSlot) + strBuildCaimoPageRecord(CCaimoRoutingChangeItemData(strName), ulSlot));
  }
  void vStatus(const std::string& strBytes) {
    vDeliver(GET_PRESET_STATUS, strWord(static_cast<ULONG32>(strBytes.size())) + strBytes);
  }
  std::vector<std::string> cNames() {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    std::vector<std::string> c;
    for (ULONG32 n = 0; n < m_pcDevice->ulGetNumPageItems(); ++n) c.push_back(m_pcDevice->pcGetPage(n)->m_strName);
    return c;
  }
  // The name in the store queued for a slot, or empty.
  std::string strStoredName(ULONG32 ulSlot) {
    for (const std::string& str : cPayloadsOf(STORE_PRESET))
      if (ulXPGetULONG32(reinterpret_cast<const UCHAR*>(str.data()) + 4) == ulSlot) return str.substr(12, 60).c_str();
    return std::string();
  }
  void vRenamePage(ULONG32 ulPage, const std::string& str) {
    CParam c(m_pcDevice->cRef(8, ulPage), str);
    m_pcDevice->vSetParameter(&c, true, false);
  }
};

TEST_F(CaimoNewestWrite, APageReplyLeavesAPageWrittenSinceItsRequest) {
  // Renamed with its store still queued, or already sent.
  for (bool bSent : {false, true}) {
    SetUp();
    vAddPages({new CCaimoRoutingChangeItemData("One"), new CCaimoRoutingChangeItemData("Two")});
    vStatus(strHex("01 01"));
    vRenamePage(0, "Edited");
    EXPECT_EQ(strStoredName(0), "Edited");
    if (bSent) vClearQueue();
    vPageReply(0, "Unit One");
    vPageReply(1, "Unit Two");
    EXPECT_EQ(cNames(), (std::vector<std::string>{"Edited", "Unit Two"})) << bSent;
    TearDown();
  }
  SetUp();
  // A page added while the pull runs takes slot 0 here and on the unit.
  vStatus(strHex("01 01"));
  vSet(5);
  vPageReply(0, "Unit One");
  vPageReply(1, "Unit Two");
  EXPECT_EQ(cNames(), (std::vector<std::string>{"Routing Change", "Unit Two"}));
  EXPECT_EQ(strStoredName(0), "Routing Change");
}

TEST_F(CaimoNewestWrite, ASecondReplyToAPageRequestChangesNothing) {
  struct SCase {
    const char* pchStatus;
    ULONG32 aulSlots[2];
  } const asCases[] = {{"00 01 01", {1, 2}}, {"01 00 01", {0, 2}}};
  for (const SCase& s : asCases) {
    SetUp();
    vStatus(strHex(s.pchStatus));
    vPageReply(s.aulSlots[0], "One");
    vPageReply(s.aulSlots[1], "Two");
    vClearQueue();
    for (ULONG32 ulSlot : s.aulSlots) vPageReply(ulSlot, "Again");
    EXPECT_EQ(cNames(), (std::vector<std::string>{"One", "Two"})) << s.pchStatus;
    EXPECT_TRUE(cQueuedIDs(*m_pcDevice).empty()) << s.pchStatus;
    TearDown();
  }
  SetUp();
}

TEST_F(CaimoNewestWrite, AStatusReplyDeletesOnlyTheSlotsItNames) {
  struct SCase {
    std::string strReply;
    std::vector<std::string> cLeft;
  } const asCases[] = {
      {strWord(3) + strHex("01"), {"A", "B", "C"}},     // shorter than its count
      {strWord(2) + strHex("00 00"), {"C"}},            // all free: the two it names
      {strWord(3) + strHex("00 01"), {"A", "B", "C"}},  // one byte short
  };
  for (const SCase& s : asCases) {
    SetUp();
    vAddPages({new CCaimoRoutingChangeItemData("A"), new CCaimoRoutingChangeItemData("B"),
               new CCaimoRoutingChangeItemData("C")});
    vDeliver(GET_PRESET_STATUS, s.strReply);
    EXPECT_EQ(cNames(), s.cLeft);
    EXPECT_TRUE(cQueuedIDs(*m_pcDevice).empty());
    TearDown();
  }
  SetUp();
}

TEST_F(CaimoNewestWrite, AStatusReplyThatMovesTheSelectionShowsTheSelectedPage) {
  vAddPages({new CCaimoRoutingChangeItemData("A"), new CCaimoRoutingChangeItemData("B"),
             new CCaimoRoutingChangeItemData("C")});
  vSet(9, 2);
  const ULONG32 ulShows = cPanel().m_ulShows;
  vStatus(strHex("01 01 00"));
  EXPECT_EQ(m_pcDevice->m_ulSelectedPage, 1u);
  EXPECT_EQ(cNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(cPanel().m_ulShows, ulShows + 1);
  // A page written since the status request keeps its slot.
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vSynchroniseSettings(0);
  }
  vRenamePage(1, "Edited");
  vStatus(strHex("01 00"));
  EXPECT_EQ(cNames(), (std::vector<std::string>{"A", "Edited"}));
}

TEST_F(CaimoNewestWrite, TheInformationReplyLeavesWhatWasSetSinceItsRequest) {
  std::string strInfo(108, '\0');
  std::memcpy(&strInfo[0], "Unit", 4);
  std::memcpy(&strInfo[84], (strWord(10) + strWord(10)).data(), 8);
  struct SCase {
    const char* pchWhat;
    std::function<void()> fnWrite;
    std::function<void()> fnCheck;
  } const asCases[] = {
      {"time-out", [&] { vSet(28, 30); }, [&] { EXPECT_EQ(m_pcDevice->m_cInfo.ulScreensaverTimeout(), 30u); }},
      {"lock", [&] { m_pcDevice->vLockDevice(0x1234); }, [&] { EXPECT_TRUE(m_pcDevice->bIsLocked()); }},
      {"name",
       [&] {
         CParam c(m_pcDevice->cRef(0), std::string("Foyer"));
         m_pcDevice->vSetParameter(&c, true, false);
       },
       [&] { EXPECT_EQ(m_pcDevice->strGetName(), "Foyer"); }},
  };
  for (const SCase& s : asCases) {
    SetUp();
    {
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      m_pcDevice->vSynchroniseSettings(1);
    }
    s.fnWrite();
    vDeliver(GET_DEVICE_INFO, strWord(401) + strWord(108) + strInfo);
    SCOPED_TRACE(s.pchWhat);
    s.fnCheck();
    TearDown();
  }
  SetUp();
  // Written before the request: the unit's record stands.
  vSet(28, 30);
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->vClearMessageQueue();
    m_pcDevice->vSynchroniseSettings(1);
  }
  vDeliver(GET_DEVICE_INFO, strWord(401) + strWord(108) + strInfo);
  EXPECT_EQ(m_pcDevice->m_cInfo.ulScreensaverTimeout(), 10u);
  EXPECT_EQ(m_pcDevice->strGetName(), "Unit");
}

TEST_F(CaimoNewestWrite, AGainPageCutInsideAnEntryKeepsItsPageGainAndOptions) {
  auto* pcOld = new CCaimoGainChangeItemData("G");
  pcOld->m_lPageGain = -600;
  pcOld->m_ulGainOptions = CAIMO_GAIN_DISPLAY_PERCENT;
  vAddPages({pcOld});
  vStatus(strHex("01"));
  CCaimoGainChangeItemData cUnit("Unit");
  cUnit.m_cGains.resize(2);
  cUnit.m_cGains[0].m_cMACAddress = cTargetMAC(7);
  cUnit.m_cGains[1].m_cMACAddress = cTargetMAC(8);
  cUnit.m_lPageGain = 900;
  cUnit.m_ulGainOptions = CAIMO_GAIN_MIN_VALUE_MUTES;
  // The second entry cut after 13 of its 26 bytes.
  const std::string strRecord = strBuildCaimoPageRecord(cUnit, 0);
  vDeliver(GET_PRESET_DATA, strWord(0) + strRecord.substr(0, strRecord.size() - 8 - 13));
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  const auto* pc = dynamic_cast<const CCaimoGainChangeItemData*>(m_pcDevice->pcGetPage(0));
  ASSERT_TRUE(pc);
  EXPECT_EQ(pc->m_strName, "Unit");
  ASSERT_EQ(pc->m_cGains.size(), 1u);
  EXPECT_EQ(pc->m_cGains[0].m_cMACAddress, cTargetMAC(7));
  EXPECT_EQ(pc->m_lPageGain, -600);
  EXPECT_EQ(pc->m_ulGainOptions, static_cast<ULONG32>(CAIMO_GAIN_DISPLAY_PERCENT));
}

TEST_F(CaimoNewestWrite, APageReplyOfAnUnknownKindRedrawsThePanel) {
  vAddPages({new CCaimoRoutingChangeItemData("A")});
  vStatus(strHex("01"));
  m_cPlatform.vClearMessages();
  std::string strRecord = strBuildCaimoPageRecord(CCaimoRoutingChangeItemData("X"), 0);
  vPutWord(strRecord, 8, 5);
  vDeliver(GET_PRESET_DATA, strWord(0) + strRecord);
  EXPECT_EQ(cNames(), std::vector<std::string>{"A"});
  EXPECT_EQ(ulPosted(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcDevice->m_pcControlPanel)), 1u);
}

// Block 10 goes twice, its first reply late; the second completes it. Block
// 11 is lost on the way, and the late reply arrives while it is in flight:
// block 11 goes again instead of being taken as done.
TEST_F(CaimoNewestWrite, ABitmapBlockIsDoneOnlyOnAReplyItIsOwed) {
  CTestImageLoader cLoader;
  cLoader.vAddFile(L"/pictures/logo.png", cMakeSolidPixels(128, 128, 0xFF102030));
  ASSERT_TRUE(m_pcDevice->bStartBitmapUpload(new CXPImage(std::wstring(L"/pictures/logo.png"))));
  auto ulQueuedBlock = [&] {
    const std::vector<std::string> c = cPayloadsOf(SEND_BITMAP_BLOCK);
    return c.size() == 1 ? ulXPGetULONG32(reinterpret_cast<const UCHAR*>(c[0].data())) : 0xFFFFFFFFu;
  };
  for (ULONG32 n = 0; n < 10; ++n) {
    vWrite();
    vReply(SEND_BITMAP_BLOCK, "");
  }
  ASSERT_EQ(ulQueuedBlock(), 10u);
  vWrite();
  vWrite();
  vReply(SEND_BITMAP_BLOCK, "");
  ASSERT_EQ(ulQueuedBlock(), 11u);
  vWrite();
  vReply(SEND_BITMAP_BLOCK, "");  // the late one
  EXPECT_EQ(ulQueuedBlock(), 11u);
  vWrite();
  vReply(SEND_BITMAP_BLOCK, "");
  EXPECT_EQ(ulQueuedBlock(), 12u);
  // A reply no send is owed (the network repeating one) moves nothing.
  vReply(SEND_BITMAP_BLOCK, "");
  EXPECT_EQ(ulQueuedBlock(), 12u);
  EXPECT_EQ(m_pcDevice->m_ulBitmapBlock, 12u);
}

}  // namespace
}  // namespace vantor_test
