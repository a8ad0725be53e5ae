// System snapshots through the system object: store, overwrite, delete,
// rename, recall online and offline, and the global preset.
#include <gtest/gtest.h>

#include "Core/DeviceFactory.h"
#include "Core/SystemSnapshot.h"
#include "SystemFileFixture.h"

using namespace vantor_test;

namespace {

// Drives snapshots mostly as parameter writes to the core and checks the questions asked, the
// messages posted, the modified flag and the device values that result. A test starts with two
// devices, A at gain -100 and B at -200, an unmodified system and no pending messages. The
// platform object plays the user: answers are queued before a write, and the questions are read
// back as notes afterwards. Some tests call the core's snapshot methods directly to set up a
// state.
const ULONG32 CONNECTABLE_TYPE = 951;

// The test family as it is (its own snapshot entries and recall), with a
// connection state the test sets.
class CConnectableDevice : public CFakeDevice {
 public:
  using CFakeDevice::CFakeDevice;
  void vSetConnected(bool b) { m_bConnected = b; }
};

const char* const kRecallQuestion = "bMessageBox1:This will overwrite current settings in all devices. Continue snapshot recall?";
const char* const kOfflineQuestion = "bMessageBox1:Not all devices in this snapshot are online. Continue snapshot recall?";

class Snapshot : public CSystemTest {
 protected:
  // The type has to be registered before pcAdd, which creates the devices through the factory.
  // Draining and clearing come last, so a test does not see the effects of this set-up.
  void SetUp() override {
    CDeviceFactory::cInstance().vRegister(
        CONNECTABLE_TYPE, 1, [](CCore* pc, ULONG32 ulType, ULONG32 ulID, const std::string& strName,
                                const CXPMACAddress& cMAC) { return new CConnectableDevice(pc, ulType, ulID, strName, cMAC); });
    m_pcA = static_cast<CConnectableDevice*>(pcAdd(CONNECTABLE_TYPE));
    m_pcB = static_cast<CConnectableDevice*>(pcAdd(CONNECTABLE_TYPE));
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null device.
    ASSERT_TRUE(m_pcA && m_pcB);
    vSetGain(m_pcA, -100);
    vSetGain(m_pcB, -200);
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
    m_pcCore->vClearModified();
  }
  // The core is destroyed later, in the base fixture's destructor, so the online flag must be back
  // before then. The factory outlives the test; taking the type out lets the next SetUp register
  // it afresh.
  void TearDown() override {
    m_pcCore->m_bOnline = false;  // only ever pretended
    CDeviceFactory::cInstance().vUnregister(CONNECTABLE_TYPE);
  }
  static void vSetGain(CFakeDevice* pc, LONG32 l) {
    pc->vPutValue(CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), 0, 0, 1), l));
  }
  static LONG32 lGain(CFakeDevice* pc) { return pc->cGetParameter(CParamRef(pc->ulGetDeviceID(), 0, 0, 1)).lGetValue(); }
  // With pchText the value is a string parameter, otherwise a boolean one. The selection is an
  // index, so it is rebuilt as PARAM_MULTI to carry values such as 2.
  void vCoreWrite(ULONG32 ulParameter, ULONG32 ulValue = 0, const char* pchText = nullptr) {
    CParam c = pchText ? CParam(cCoreParamRef(ulParameter), pchText) : CParam(cCoreParamRef(ulParameter), ulValue, PARAM_BOOL);
    if (ulParameter == CORE_PARAM_SELECTED_SNAPSHOT) c = CParam(cCoreParamRef(ulParameter), ulValue, PARAM_MULTI);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
  }

  CConnectableDevice* m_pcA = nullptr;
  CConnectableDevice* m_pcB = nullptr;
};

}  // namespace

// The count gives the name: none present makes "Snapshot 1", one present makes "Snapshot 2", even
// though the first has been renamed by then. The toolbar redraw comes with the step from none to
// one and not with the second store.
TEST_F(Snapshot, StoringNamesByCountAndRedrawsTheToolbarForTheFirst) {
  vCoreWrite(CORE_PARAM_STORE_SNAPSHOT);  // no snapshot yet: no question
  EXPECT_TRUE(m_cPlatform.cNotes().empty());
  ASSERT_EQ(m_pcCore->ulGetNumSnapshots(), 1u);
  EXPECT_EQ(m_pcCore->strGetSnapshotName(0), "Snapshot 1");
  EXPECT_EQ(m_pcCore->pcGetSnapshot(0)->ulGetNumEntries(), 2u);
  EXPECT_EQ(m_cPlatform.cPostedCodes(), (std::vector<ULONG32>{CORE_MSG_REDRAW_MAIN_VIEW, CORE_MSG_REDRAW_TOOLBAR}));
  // Snapshots are part of the system file: each edit marks the system.
  EXPECT_TRUE(m_pcCore->bIsModified());

  m_pcCore->vClearModified();
  vCoreWrite(CORE_PARAM_RENAME_SNAPSHOT, 0, "Walk-in");
  EXPECT_EQ(m_pcCore->strGetSnapshotName(0), "Walk-in");
  EXPECT_TRUE(m_pcCore->bIsModified());
  m_cPlatform.vClearMessages();
  m_cPlatform.m_cSnapshotAnswers = {1};  // "Create New"
  vCoreWrite(CORE_PARAM_STORE_SNAPSHOT);
  EXPECT_EQ(m_cPlatform.cNotes(),
            std::vector<std::string>{"ulAskNewOrOverwriteSnapshot:Do you want to overwrite 'Walk-in' or create a new snapshot?"});
  ASSERT_EQ(m_pcCore->ulGetNumSnapshots(), 2u);
  EXPECT_EQ(m_pcCore->strGetSnapshotName(1), "Snapshot 2");
  EXPECT_EQ(m_pcCore->ulGetSelectedSnapshot(), 0u);
  EXPECT_EQ(m_cPlatform.cPostedCodes(), std::vector<ULONG32>{CORE_MSG_REDRAW_MAIN_VIEW});

  m_cPlatform.m_cSnapshotAnswers = {0};  // "Cancel"
  vCoreWrite(CORE_PARAM_STORE_SNAPSHOT);
  EXPECT_EQ(m_pcCore->ulGetNumSnapshots(), 2u);
  EXPECT_EQ(m_pcCore->strGetSnapshotName(99), "");
}

TEST_F(Snapshot, OverwriteKeepsNameAndGUIDAndReplacesEveryEntry) {
  m_pcCore->vStoreNewSnapshot();
  m_pcCore->pcGetSnapshot(0)->m_strName = "Show";
  const CGUID cGUID = m_pcCore->pcGetSnapshot(0)->m_cGUID;
  // A moves from -100 to -700 after the store, so the old and the new entry differ and the recall
  // below can tell them apart.
  vSetGain(m_pcA, -700);
  m_cPlatform.m_cSnapshotAnswers = {2};  // "Overwrite"
  m_pcCore->vClearModified();
  vCoreWrite(CORE_PARAM_STORE_SNAPSHOT);
  ASSERT_EQ(m_pcCore->ulGetNumSnapshots(), 1u);
  EXPECT_TRUE(m_pcCore->bIsModified());
  CSystemSnapshot* pc = m_pcCore->pcGetSnapshot(0);
  EXPECT_EQ(pc->m_strName, "Show");
  EXPECT_EQ(pc->m_cGUID, cGUID);
  ASSERT_EQ(pc->ulGetNumEntries(), 2u);
  // The entry now holds the new value: recalling after another change brings -700 back.
  vSetGain(m_pcA, 0);
  m_pcCore->vRecallSelectedSnapshot();
  EXPECT_EQ(lGain(m_pcA), -700);
}

TEST_F(Snapshot, OverwritingWithoutASelectionIsAProgrammingError) {
  // With no snapshot the size is 0, so no index can pass the check. The pattern is a regular
  // expression, hence the escaped parentheses.
  EXPECT_DEATH(m_pcCore->vOverwriteExistingSnapshot(), "m_ulSelectedSnapshot < \\(ULONG32\\)m_cSnapshots.size\\(\\)");
}

// The steps work on one list: 3 snapshots, still 3 after the cancel, then 2, 1 and 0. Deleting
// index 2 of 3 moves the selection to 1, while deleting index 0 of 2 leaves it at 0, now on the
// snapshot that followed.
TEST_F(Snapshot, DeleteMovesTheSelectionAsItShould) {
  for (int i = 0; i < 3; ++i) m_pcCore->vStoreNewSnapshot();
  struct Step {
    ULONG32 ulSelect;
    bool bAnswer;
    ULONG32 ulCountAfter, ulSelectedAfter;
    std::vector<ULONG32> cPosted;
  } aSteps[] = {
      {2, false, 3, 2, {}},                                                   // "Cancel"
      {2, true, 2, 1, {CORE_MSG_REDRAW_MAIN_VIEW}},                           // the last: select the one before
      {0, true, 1, 0, {CORE_MSG_REDRAW_MAIN_VIEW}},                           // not the last: stays
      {0, true, 0, 0, {CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_REDRAW_MAIN_VIEW}},  // the only one
  };
  for (const Step& s : aSteps) {
    SCOPED_TRACE(s.ulCountAfter);
    // Selecting comes before the clearing, so that its own messages and any effect on the modified
    // flag stay out of the checks.
    vCoreWrite(CORE_PARAM_SELECTED_SNAPSHOT, s.ulSelect);
    m_cPlatform.vClearMessages();
    m_cPlatform.vClearNotes();
    m_cPlatform.m_cMessageBoxAnswers = {s.bAnswer};
    m_pcCore->vClearModified();
    vCoreWrite(CORE_PARAM_DELETE_SNAPSHOT);
    EXPECT_EQ(m_cPlatform.cNotes(), std::vector<std::string>{
                                        "bMessageBox1:This will delete the currently selected snapshot permanently. Continue?"});
    EXPECT_EQ(m_pcCore->ulGetNumSnapshots(), s.ulCountAfter);
    EXPECT_EQ(m_pcCore->ulGetSelectedSnapshot(), s.ulSelectedAfter);
    EXPECT_EQ(m_cPlatform.cPostedCodes(), s.cPosted);
    EXPECT_EQ(m_pcCore->bIsModified(), s.bAnswer) << "a deletion marks the system";
  }
  // Which snapshot went: the survivors of deleting the third and then the first.
  for (int i = 0; i < 3; ++i) m_pcCore->vStoreNewSnapshot();
  // The list was empty before these three were stored, so the names restart at 1. Index 1 is the
  // middle one, which leaves "Snapshot 1" and "Snapshot 3".
  m_pcCore->m_ulSelectedSnapshot = 1;
  m_pcCore->vDeleteSelectedSnapshot();
  EXPECT_EQ(m_pcCore->strGetSnapshotName(0), "Snapshot 1");
  EXPECT_EQ(m_pcCore->strGetSnapshotName(1), "Snapshot 3");
}

// Offline neither device is connected, yet just the overwrite question comes. Online, one
// unconnected device is enough for the second question, and a no to either must leave both devices
// as they are.
TEST_F(Snapshot, RecallOfflineAndOnline) {
  m_pcCore->vStoreNewSnapshot();
  struct Case {
    const char* pchName;
    bool bOnline, bAConnected, bBConnected;
    std::deque<bool> cAnswers;
    std::vector<std::string> cQuestions;
    bool bRecalled;
  } aCases[] = {
      {"offline", false, false, false, {true}, {kRecallQuestion}, true},
      {"offline, cancelled", false, false, false, {false}, {kRecallQuestion}, false},
      {"online, all connected", true, true, true, {true}, {kRecallQuestion}, true},
      {"online, B not connected, go on", true, true, false, {true, true}, {kRecallQuestion, kOfflineQuestion}, true},
      {"online, B not connected, cancel", true, true, false, {true, false}, {kRecallQuestion, kOfflineQuestion}, false},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pchName);
    m_pcCore->m_bOnline = c.bOnline;
    m_pcA->vSetConnected(c.bAConnected);
    m_pcB->vSetConnected(c.bBConnected);
    // 5 and 6 differ from the stored -100 and -200, so an untouched value and a recalled one
    // cannot be confused.
    vSetGain(m_pcA, 5);
    vSetGain(m_pcB, 6);
    const ULONG32 ulRecallsBefore = m_pcA->ulGetRecalls();
    m_cPlatform.vClearNotes();
    m_cPlatform.vClearMessages();
    m_cPlatform.m_cMessageBoxAnswers = c.cAnswers;
    vCoreWrite(CORE_PARAM_RECALL_SNAPSHOT);
    EXPECT_EQ(m_cPlatform.cNotes(), c.cQuestions);
    EXPECT_EQ(m_pcA->ulGetRecalls() - ulRecallsBefore, c.bRecalled ? 1u : 0u);  // exactly once
    EXPECT_EQ(lGain(m_pcA), c.bRecalled ? -100 : 5);
    EXPECT_EQ(lGain(m_pcB), c.bRecalled ? -200 : 6);
    m_pcA->vSetConnected(false);
    m_pcB->vSetConnected(false);
  }
}

TEST_F(Snapshot, RecallSkipsDevicesNoLongerInTheSystem) {
  m_pcCore->vStoreNewSnapshot();
  // The snapshot still holds an entry for A's id, which the recall has to pass over. m_pcA can be
  // read afterwards because the undo record keeps the object.
  m_pcCore->vDeleteDevice(m_pcA->ulGetDeviceID(), true);  // the undo record keeps it
  vSetGain(m_pcB, 9);
  m_pcCore->vRecallSelectedSnapshot();
  EXPECT_EQ(lGain(m_pcB), -200);
  EXPECT_EQ(m_pcA->ulGetRecalls(), 0u);
}

TEST_F(Snapshot, SavedAndReloadedSnapshotIsTheSame) {
  m_pcCore->vStoreNewSnapshot();
  CSystemSnapshot* pc = m_pcCore->pcGetSnapshot(0);
  const CGUID cGUID = pc->m_cGUID;
  // Copied with its length, as the data may hold zero bytes, and before the open, after which the
  // old snapshot pointer is no longer used.
  const std::string strEntry(reinterpret_cast<const char*>(pc->m_cDeviceData[1]->pucGetData()),
                             pc->m_cDeviceData[1]->lGetLength());
  ASSERT_TRUE(m_pcCore->bSaveFile(m_cDir.wstrFile("s.r5t")));
  ASSERT_TRUE(m_pcCore->bOpenFile(m_cDir.wstrFile("s.r5t")));
  ASSERT_EQ(m_pcCore->ulGetNumSnapshots(), 1u);
  pc = m_pcCore->pcGetSnapshot(0);
  EXPECT_EQ(pc->m_cGUID, cGUID);
  EXPECT_EQ(pc->m_strName, "Snapshot 1");
  ASSERT_EQ(pc->ulGetNumEntries(), 2u);
  EXPECT_EQ(pc->m_cDeviceData[1]->ulGetDeviceID(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pc->m_cDeviceData[1]->pucGetData()), pc->m_cDeviceData[1]->lGetLength()),
            strEntry);
  // The reloaded entries still put the devices back.
  vSetGain(pcDevice(0), 77);
  // Devices are fetched by index here, since m_pcA and m_pcB point into the system that the open
  // replaced.
  vSetGain(pcDevice(1), 78);
  m_pcCore->vRecallSelectedSnapshot();
  EXPECT_EQ(lGain(pcDevice(0)), -100);
  EXPECT_EQ(lGain(pcDevice(1)), -200);
}

// The index the user gives counts from 1 and the slot from 0, so 30 is stored in slot 29. Index 0
// stands for a cancel, and a no to the warning also stores nothing.
TEST_F(Snapshot, GlobalPresetStoresIntoOneSlotOfEveryDevice) {
  struct Case {
    const char* pchName;
    ULONG32 ulIndex;
    bool bContinue;
    std::vector<ULONG32> cStored;
  } aCases[] = {
      {"index 1 goes to slot 0", 1, true, {0}},
      {"index 30", 30, true, {29}},
      {"cancelled at the index", 0, true, {}},
      {"cancelled at the warning", 5, false, {}},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pchName);
    // The lists grow across the cases, so the tail alone is compared: in the second case one entry
    // is already there and the tail is {29}.
    const size_t ulBeforeA = m_pcA->cGetStoredPresets().size(), ulBeforeB = m_pcB->cGetStoredPresets().size();
    m_cPlatform.m_ulGlobalPresetIndex = c.ulIndex;
    m_cPlatform.m_bContinueAnswer = c.bContinue;
    vCoreWrite(CORE_PARAM_STORE_GLOBAL_PRESET);
    std::vector<ULONG32> cA = m_pcA->cGetStoredPresets(), cB = m_pcB->cGetStoredPresets();
    EXPECT_EQ(std::vector<ULONG32>(cA.begin() + ulBeforeA, cA.end()), c.cStored);
    EXPECT_EQ(std::vector<ULONG32>(cB.begin() + ulBeforeB, cB.end()), c.cStored);
  }
}
