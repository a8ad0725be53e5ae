// The wall panel's parameters: pages added and deleted, the gain limits, the
// time-outs, the lock dialogue, the firmware version after an upgrade, and
// the cases where a parameter must do nothing.
#include <gtest/gtest.h>

#include "CaimoFixture.h"
#include "Core/FamilyDialogs.h"

namespace vantor_test {
namespace {

// Writes parameters to the wall panel's device and checks three results: the device's own fields,
// the values read back through cGet, and the messages waiting in its send queue. The queue is
// never sent here, so it shows what the unit would get and in which order. Tests with a table
// rebuild the whole fixture for each case with SetUp and TearDown, and call SetUp once more at the
// end, because the framework runs its own TearDown afterwards. Where a test queues messages
// itself, it holds the device's mutex while doing so.
class CaimoParams : public CCaimoFixture {
 protected:
  std::vector<std::string> cNames() {
    std::vector<std::string> c;
    for (ULONG32 n = 0; n < m_pcDevice->ulGetNumPageItems(); ++n) c.push_back(m_pcDevice->pcGetPage(n)->m_strName);
    return c;
  }
  // The queue as it will go out: id and page word of each message.
  std::vector<std::pair<ULONG32, ULONG32>> cWire() {
    // In a STORE_PRESET payload the page number is the second word, at byte 4; for the other
    // messages the first word is taken. A FLASH_ID message therefore shows up with its own first
    // word.
    std::vector<std::pair<ULONG32, ULONG32>> c;
    const std::vector<ULONG32> cIDs = cQueuedIDs(*m_pcDevice);
    for (size_t i = 0; i < cIDs.size(); ++i)
      c.emplace_back(cIDs[i], ulQueuedPayloadWord(*m_pcDevice, i, cIDs[i] == STORE_PRESET ? 4 : 0));
    return c;
  }
  // Looks the page up anew on each call, so it follows a change of selection.
  CCaimoGainChangeItemData* pcGainPage() { return m_pcDevice->pcSelectedPageAs<CCaimoGainChangeItemData>(); }
};

TEST_F(CaimoParams, AddingPagesSelectsAndStoresThemUpToForty) {
  vSet(3);
  vSet(4);
  vSet(5);
  vSet(35);
  EXPECT_EQ(cNames(), (std::vector<std::string>{"Preset Recall", "Gain Change", "Routing Change", "Source Select"}));
  // The newest page is the selected one: index 3 of four.
  EXPECT_EQ(m_pcDevice->m_ulSelectedPage, 3u);
  EXPECT_EQ(cPayloadsOf(STORE_PRESET).size(), 4u);  // kept: none replaces another
  EXPECT_EQ(cPanel().m_ulShows, 4u);
  EXPECT_EQ(cGet(10).ulGetValue(), 4u);
  EXPECT_EQ(cGet(11, 1).strGetValue(), "Gain Change");
  // The last slot, 39, holds no page yet, and its name reads as empty.
  EXPECT_EQ(cGet(11, 39).strGetValue(), "");
  // Four pages exist, so 36 more fill the 40 slots.
  for (int n = 4; n < 40; ++n) vSet(3);
  // Drops the stores of the successful adds, so the empty queue below speaks for the refused add
  // alone.
  vClearQueue();
  vSet(4);  // a 41st has no slot
  EXPECT_EQ(m_pcDevice->ulGetNumPageItems(), 40u);
  EXPECT_EQ(m_pcDevice->m_ulSelectedPage, 39u);
  EXPECT_TRUE(cQueuedIDs(*m_pcDevice).empty());
}

TEST_F(CaimoParams, DeletingAPageMovesTheFollowingOnesDownOnTheUnitToo) {
  struct SCase {
    ULONG32 ulPages, ulSelected;
    std::vector<std::string> cLeft;
    ULONG32 ulSelectedAfter;
    // In the first case page 1 of three goes: slot 1 is cleared, C moves from slot 2 to slot 1,
    // the old slot 2 is cleared and slot 1 is stored with C. With a selection of 5 and two pages
    // there is nothing to delete, and neither the pages, the selection nor the queue may change.
    std::vector<std::pair<ULONG32, ULONG32>> cWire;  // in the order the unit gets them
  } const asCases[] = {
      {3, 1, {"A", "C"}, 1, {{CLEAR_PRESET, 1}, {CLEAR_PRESET, 2}, {STORE_PRESET, 1}}},
      {3, 2, {"A", "B"}, 1, {{CLEAR_PRESET, 2}, {CLEAR_PRESET, 2}, {STORE_PRESET, 1}}},
      {1, 0, {}, 0, {{CLEAR_PRESET, 0}}},
      {2, 5, {"A", "B"}, 5, {}},  // nothing selected there
  };
  for (const SCase& s : asCases) {
    // The framework has already run SetUp once; this call replaces that state, so no case sees the
    // pages or the queue of the one before.
    SetUp();
    const char* apch[] = {"A", "B", "C"};
    for (ULONG32 n = 0; n < s.ulPages; ++n) vAddPages({new CCaimoRoutingChangeItemData(apch[n])});
    m_pcDevice->m_ulSelectedPage = s.ulSelected;
    // Something already waits: the deletion still reaches the unit in order.
    {
      // The lock ends with this block, before the parameter is written, so the device isn't called
      // with its mutex already held by the test.
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      m_pcDevice->vQueue(FLASH_ID, strWord(0).data(), 4);
    }
    vSet(6);
    EXPECT_EQ(cNames(), s.cLeft) << s.ulPages << "/" << s.ulSelected;
    EXPECT_EQ(m_pcDevice->m_ulSelectedPage, s.ulSelectedAfter) << s.ulPages << "/" << s.ulSelected;
    auto cWireAfterHead = cWire();
    // Removes the FLASH_ID queued above. It was first in the queue and must still be, otherwise
    // the comparison fails.
    cWireAfterHead.erase(cWireAfterHead.begin());
    EXPECT_EQ(cWireAfterHead, s.cWire) << s.ulPages << "/" << s.ulSelected;
    // Byte 12 of the payload is the first letter of the page's name. It shows that slot 1 gets C's
    // contents and not just a message with the right number.
    if (!s.cWire.empty() && s.ulPages == 3 && s.ulSelected == 1)
      EXPECT_EQ(cPayloadsOf(STORE_PRESET)[0].substr(12, 1), "C");  // the former page 2
    TearDown();
  }
  // Leaves a complete fixture for the framework's TearDown; the loop has already torn down the
  // last one.
  SetUp();
}

TEST_F(CaimoParams, GainLimits) {
  // A new page starts with limits of 1000 and -1000. A value on the wrong side of the other limit
  // is refused and not stored: -1200 as the upper limit leaves 1000. A value too far out is
  // clamped and stored: 2000 becomes 1500 and -4000 becomes -3000. With a crosspoint on the page
  // the upper limit stops at 0.
  struct SCase {
    bool bCrosspoint;
    ULONG32 ulParameter;
    LONG32 lValue;
    LONG32 lMax, lMin;
    bool bStored;
  } const asCases[] = {
      {false, 20, -1200, 1000, -1000, false},  // not above the lower limit
      {false, 20, 2000, 1500, -1000, true},
      {false, 20, 800, 800, -1000, true},
      {true, 20, 2000, 0, -1000, true},
      {false, 21, 1200, 1000, -1000, false},  // not below the upper limit
      {false, 21, -4000, 1000, -3000, true},
      {false, 21, -500, 1000, -500, true},
  };
  for (const SCase& s : asCases) {
    SetUp();
    auto* pc = new CCaimoGainChangeItemData("G");
    // Put in directly and not through an edit of the page, so the upper limit is still 1000 when
    // the parameter is written, and the cap of 0 comes from that write.
    if (s.bCrosspoint) pc->m_cGains.emplace_back(cTargetMAC(7), 201, WALL_TARGET_MATRIX, 4, 0, 0);
    vAddPages({pc});
    vSetGain(s.ulParameter, s.lValue);
    EXPECT_EQ(pc->m_lMaxGain, s.lMax) << s.ulParameter << " " << s.lValue;
    EXPECT_EQ(pc->m_lMinGain, s.lMin) << s.ulParameter << " " << s.lValue;
    EXPECT_EQ(cPayloadsOf(STORE_PRESET).size(), s.bStored ? 1u : 0u) << s.ulParameter << " " << s.lValue;
    EXPECT_EQ(cGet(s.ulParameter).lGetValue(), s.ulParameter == 20 ? s.lMax : s.lMin);
    TearDown();
  }
  SetUp();
}

TEST_F(CaimoParams, APageEditedAgainBeforeItsStoreWentReachesTheUnitAsLastEdited) {
  // Behind a waiting message, each store would go in front of the one
  // before; only the newest write to a slot may be left to send.
  for (bool bWaiting : {false, true}) {
    SetUp();
    auto* pc = new CCaimoGainChangeItemData("G");
    // Two pages, so the test can tell "replace the older store of this page" from "replace every
    // waiting store".
    vAddPages({new CCaimoGainChangeItemData("F"), pc});
    m_pcDevice->m_ulSelectedPage = 1;
    {
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      if (bWaiting) m_pcDevice->vQueue(FLASH_ID, strWord(0).data(), 4);
      m_pcDevice->vQueue(CLEAR_PRESET, strWord(1).data(), 4, true);
      m_pcDevice->vSendPageUpdateMessage(0);
    }
    // Three edits of page 1, each with a store of its own; the one with 600 has to survive.
    for (LONG32 l : {800, 700, 600}) vSetGain(20, l);
    std::vector<std::string> cStores = cPayloadsOf(STORE_PRESET);
    ASSERT_EQ(cStores.size(), 2u) << bWaiting;  // page 0's stays
    // Leaves the stores for page 1 by their page word. The place of page 0's store among them
    // isn't checked.
    std::erase_if(cStores, [](const std::string& str) { return str.substr(4, 4) != strWord(1); });
    // The payload is the page record followed by four zero bytes.
    EXPECT_EQ(cStores, std::vector<std::string>{strBuildCaimoPageRecord(*pc, 1) + std::string(4, '\0')}) << bWaiting;
    EXPECT_EQ(pc->m_lMaxGain, 600);
    EXPECT_TRUE(cPayloadsOf(CLEAR_PRESET).empty()) << bWaiting;  // overwritten anyway
    EXPECT_EQ(cPayloadsOf(FLASH_ID).size(), bWaiting ? 1u : 0u);
    TearDown();
  }
  SetUp();
}

TEST_F(CaimoParams, AddingACrosspointLowersTheUpperLimitAndAFullPageRefusesTargets) {
  vAddPages({new CCaimoGainChangeItemData("G")});
  // Parameter 18 is passed to the panel, which picks the target. This callback plays that choice
  // and changes the page through bEditSelectedPage, the way that checks limits and size and stores
  // the page.
  cPanel().fnAddGain = [this] {
    m_pcDevice->bEditSelectedPage([](CCaimoItemData& c) {
      static_cast<CCaimoGainChangeItemData&>(c).m_cGains.emplace_back(cTargetMAC(7), 201, WALL_TARGET_MATRIX, 4, 0, 0);
    });
  };
  vSet(18);
  // The limit was 1000; the crosspoint pulls it down to 0 without a write to parameter 20.
  EXPECT_EQ(pcGainPage()->m_lMaxGain, 0);
  EXPECT_EQ(cPayloadsOf(STORE_PRESET).size(), 1u);

  // 54 targets fill the unit's 1500 bytes; a 55th is refused.
  auto fnAdd = [](CCaimoItemData& c) {
    static_cast<CCaimoGainChangeItemData&>(c).m_cGains.emplace_back(cTargetMAC(8), 201, WALL_TARGET_CHANNEL, 1, 0, 0);
  };
  // Starts at 1 because the crosspoint is already on the page: 1 + 53 makes 54.
  for (int n = 1; n < 54; ++n) ASSERT_TRUE(m_pcDevice->bEditSelectedPage(fnAdd)) << n;
  EXPECT_EQ(ulCaimoPageRecordLength(*pcGainPage()), 1500u);
  // The refused edit must leave the page as it was, so the count below is still 54.
  EXPECT_FALSE(m_pcDevice->bEditSelectedPage(fnAdd));
  EXPECT_EQ(pcGainPage()->m_cGains.size(), 54u);
  vClearQueue();
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  m_pcDevice->vSendPageUpdateMessage(0);
  EXPECT_EQ(m_pcDevice->ulGetQueueLength(), 1u);
  // The full record of 1500 bytes and the four bytes after it; the largest page still goes out as
  // one message.
  EXPECT_EQ(m_pcDevice->pcGetQueuedMessage(0)->ulGetPayloadLength(), 1504u);
}

TEST_F(CaimoParams, TimeoutsAreClampedAndSentTogether) {
  struct SCase {
    ULONG32 ulParameter, ulValue;
    // Both time-outs travel in every message, parameter 28's first and 29's second, so a change to
    // one repeats the other's current value, here 10. Values are held between 1 and 120: 0 is sent
    // as 1, and 500 and 121 as 120.
    std::string strPayload;
  } const asCases[] = {
      {28, 0, strWord(1) + strWord(10)},
      {28, 500, strWord(120) + strWord(10)},
      {29, 45, strWord(10) + strWord(45)},
      {29, 121, strWord(10) + strWord(120)},
  };
  for (const SCase& s : asCases) {
    SetUp();
    vSet(s.ulParameter, s.ulValue);
    EXPECT_EQ(cPayloadsOf(SET_DISPLAY_TIMEOUTS), std::vector<std::string>{s.strPayload}) << s.ulValue;
    // Reads the expected value from the payload's own word, at byte 0 for parameter 28 and byte 4
    // for 29, so what is read back must be the clamped value that was sent.
    EXPECT_EQ(cGet(s.ulParameter).ulGetValue(), ulXPGetULONG32(reinterpret_cast<const UCHAR*>(s.strPayload.data()) +
                                                              (s.ulParameter == 28 ? 0 : 4)));
    TearDown();
  }
  SetUp();
}

TEST_F(CaimoParams, ParametersWithoutTheirPageDoNothing) {
  vAddPages({new CCaimoPresetRecallItemData("P"), new CCaimoRoutingChangeItemData("R")});
  auto* pcRouting = static_cast<CCaimoRoutingChangeItemData*>(m_pcDevice->pcGetPage(1));
  pcRouting->m_cMutes.emplace_back(cTargetMAC(7), 201, WALL_TARGET_CHANNEL, 4, 0, 0);
  // Page 0 is no routing page: a mute state there does nothing.
  vSet(26, 0, 0, 1);
  EXPECT_EQ(pcRouting->m_cMutes[0].m_ulState, 0u);
  // The upper gain limit has no value while the selected page isn't a gain page, so the read gives
  // an empty parameter and not a 0.
  EXPECT_EQ(cGet(20).ulGetParamType(), static_cast<ULONG32>(PARAM_NONE));
  vSetGain(31, 300);
  vSet(48);
  EXPECT_TRUE(cQueuedIDs(*m_pcDevice).empty());
  // A selection past the slots is ignored; within them it resets the state.
  m_pcDevice->m_ulSelectedState = 2;
  // Slots run from 0 to 39, so 40 is the first number past them.
  vSet(9, 40);
  EXPECT_EQ(m_pcDevice->m_ulSelectedPage, 0u);
  vSet(9, 1);
  EXPECT_EQ(m_pcDevice->m_ulSelectedPage, 1u);
  EXPECT_EQ(m_pcDevice->m_ulSelectedState, 0u);
  // The page has one mute, entry 0, so entry 5 must neither be written nor cause a store.
  vSet(26, 0, 5, 1);  // no such entry
  EXPECT_TRUE(cQueuedIDs(*m_pcDevice).empty());
  vSet(26, 0, 0, 1);
  EXPECT_EQ(pcRouting->m_cMutes[0].m_ulState, 1u);
  EXPECT_EQ(cPayloadsOf(STORE_PRESET).size(), 1u);
  // Another channel is no wall-panel parameter.
  CParam c(CParamRef(m_pcDevice->ulGetDeviceID(), 0, 0, 9, 0, 0), 0, PARAM_MULTI);
  m_pcDevice->vSetParameter(&c, true, false);
  EXPECT_EQ(m_pcDevice->m_ulSelectedPage, 1u);
  EXPECT_FALSE(m_pcDevice->bParameterEnabled(c.cGetParamRef()));
}

TEST_F(CaimoParams, GainPageFields) {
  vAddPages({new CCaimoGainChangeItemData("G")});
  vSet(32, 0);
  EXPECT_EQ(cGet(32).ulGetValue(), 10u);  // a step of 0 reads as 10
  // Parameters 33 and 34 switch separate bits of one option word. Setting both and clearing 33
  // must leave 34's bit alone.
  vSet(33, 1);
  vSet(34, 1);
  vSet(33, 0);
  EXPECT_EQ(pcGainPage()->m_ulGainOptions, static_cast<ULONG32>(CAIMO_GAIN_MIN_VALUE_MUTES));
  vSetGain(31, -450);
  EXPECT_EQ(cGet(31).lGetValue(), -450);
  // Five edits, each stored; the unsent ones gave way to the newest.
  EXPECT_EQ(cPayloadsOf(STORE_PRESET), std::vector<std::string>{strBuildCaimoPageRecord(*pcGainPage(), 0) + std::string(4, '\0')});
}

TEST_F(CaimoParams, RenamingTheDeviceSendsFortyNineBytes) {
  // 60 characters are cut to 49. The length word says 50 because it counts the closing zero, which
  // is sent too.
  vSetText(0, std::string(60, 'n'));
  EXPECT_EQ(m_pcDevice->strGetName(), std::string(49, 'n'));
  EXPECT_EQ(cPayloadsOf(SET_DEVICE_NAME), std::vector<std::string>{strWord(50) + std::string(49, 'n') + std::string(1, '\0')});
  EXPECT_EQ(m_pcDevice->m_cInfo.strName(), "");  // until the unit reports it
}

TEST_F(CaimoParams, LockDialogue) {
  struct SCase {
    // The answers to the PIN questions in order. When they run out, the next question counts as
    // cancelled, which ends the dialogue without a message or a lock.
    std::vector<ULONG32> cPins;
    const char* pchMessage;  // null: none
    bool bLocked;
  } const asCases[] = {
      {{0x10000}, "Cannot lock device with a PIN of 0000", false},
      {{1234, 4321}, "Confirmation PIN does not match", false},
      {{1234}, nullptr, false},  // the confirmation cancelled
      {{}, nullptr, false},
      {{1234, 1234}, nullptr, true},
  };
  for (const SCase& s : asCases) {
    SetUp();
    m_pcCore->vClearUndoRedo();
    m_cDialogs.cPins.assign(s.cPins.begin(), s.cPins.end());
    vSet(30);
    const std::vector<std::string> cTexts = m_cPlatform.cMessageBoxTexts();
    EXPECT_EQ(cTexts.size(), s.pchMessage ? 1u : 0u);
    // The count was checked with EXPECT, which lets the test go on, so the emptiness test keeps a
    // failed case from reading past the vector.
    if (s.pchMessage && !cTexts.empty()) EXPECT_EQ(cTexts[0], s.pchMessage);
    EXPECT_EQ(m_pcDevice->bIsLocked(), s.bLocked);
    EXPECT_EQ(cPayloadsOf(SET_LOCK_CODE).size(), s.bLocked ? 1u : 0u);
    TearDown();
  }
  SetUp();
  // Locked: the right PIN unlocks, a wrong one says so, and the panel asks first.
  m_pcDevice->m_cInfo.vSetWord(CaimoDeviceInfo::OFFSET_LOCK, 0x00010000 | 1234);
  // One wrong answer for the lock parameter and one for opening the panel, hence two messages.
  m_cDialogs.cPins = {1111, 1111};
  vSet(30);
  m_pcDevice->vOpenControlPanel();
  EXPECT_EQ(m_cPlatform.cMessageBoxTexts(), (std::vector<std::string>{"Wrong PIN number", "Wrong PIN number"}));
  EXPECT_TRUE(m_pcDevice->bIsLocked());
  m_cDialogs.cPins = {1234};
  vSet(30);
  EXPECT_FALSE(m_pcDevice->bIsLocked());
  // A single message: the wrong PINs queued nothing.
  EXPECT_EQ(cPayloadsOf(SET_LOCK_CODE), std::vector<std::string>{strWord(0x00010000)});
}

TEST_F(CaimoParams, FirmwareVersionBecomesTheNewestOnlyAfterAnUpload) {
  // The core hands its firmware table out as const; the cast lets the test set the newest version
  // without a firmware file.
  const_cast<sFirmwareInfo&>(m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_PELLIN)).ulVersion = 10300000;
  m_pcDevice->m_cInfo.vSetWord(CaimoDeviceInfo::OFFSET_FIRMWARE, 10200000);
  // The dialogue still runs, but with a result of 0 the version the unit reported must stay.
  m_cDialogs.ulFirmwareResult = 0;
  vSet(1, 1);
  EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 10200000u);
  m_cDialogs.ulFirmwareResult = 1;
  vSet(1, 1);
  EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 10300000u);
  EXPECT_EQ(m_cDialogs.cFirmwarePaths.size(), 2u);
}

TEST_F(CaimoParams, AFreshWallPanel) {
  EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 0u);
  EXPECT_FALSE(m_pcDevice->bIsLocked());
  EXPECT_FALSE(m_pcDevice->bFirmwareUpdateAvailable());
  // Both time-outs read 10 before a unit has reported anything.
  EXPECT_EQ(cGet(28).ulGetValue(), 10u);
  EXPECT_EQ(cGet(29).ulGetValue(), 10u);
  EXPECT_EQ(cGet(9).ulGetValue(), 0u);
  EXPECT_EQ(m_pcDevice->ulGetNumPageItems(), 0u);
  EXPECT_EQ(m_pcDevice->strGetDeviceInfoText(), "IP Address : \nMAC Address : 0:0:0:0:0:0\nFirmware Version : 0.0.0.0\n");
  // Without a context there is nothing to draw on, but the caller still gets the rack height of
  // 40.
  EXPECT_EQ(m_pcDevice->ulDrawRackDeviceQuartzMac(nullptr, nullptr), 40u);
  EXPECT_EQ(m_pcDevice->ulDrawSystemMetersQuartzMac(nullptr, false, CXPRect()), 0u);
}

}  // namespace
}  // namespace vantor_test
