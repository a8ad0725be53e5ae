// The system object as a whole: construction, emptying, online and offline,
// panels, preferences, and one session from start to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "Core/AppProperties.h"
#include "Core/LinkObject.h"
#include "Core/UndoRedo.h"
#include "Core/XPArchive.h"
#include "SystemFixture.h"

namespace vantor_test {
namespace {

class SystemObjectTest : public CSystemTest {};

void vExpectEmptySystem(CCore& cCore) {
  // An empty system still has one rack. This check is fatal because pcGetRack asserts on an index
  // out of range, which would end the whole test program at the next line.
  ASSERT_EQ(cCore.ulGetNumRacks(), 1u);
  EXPECT_EQ(cCore.pcGetRack(0)->m_strName, "Main Rack");
  EXPECT_EQ(cCore.ulGetNumDevices(), 0u);
  EXPECT_EQ(cCore.ulGetNumLinks(), 0u);
  EXPECT_EQ(cCore.ulGetNumSnapshots(), 0u);
  EXPECT_EQ(cCore.ulGetUndoCount(), 0u);
  EXPECT_EQ(cCore.ulGetRedoCount(), 0u);
  EXPECT_TRUE(cCore.strGetFilename().empty());
  EXPECT_FALSE(cCore.bIsModified());
  EXPECT_EQ(cCore.ulGetSelectedLink(), 0u);
  EXPECT_EQ(cCore.ulGetSelectedSnapshot(), 0u);
}

TEST_F(SystemObjectTest, ConstructionGivesAnEmptySystemWithTheMonitorAsMainPanel) {
  vExpectEmptySystem(*m_pcCore);
  EXPECT_EQ(gvpCore, m_pcCore.get());
  EXPECT_EQ(m_pcCore->pcGetMainPanel(), m_cPanels.m_pcSysMon);
  EXPECT_FALSE(m_pcCore->bIsOnline());
  EXPECT_EQ(m_pcCore->m_ulMaxUndoLevels, 10u);
}

// Each family's buffer: three words 0, the header's sample rate 96000 and
// the words after it 0, reached through its own getter.
template <class T>
void vExpectEmptyCopyBuffer(const T* pc, const void* pvMember) {
  // Compared as plain addresses: the getter has to hand out the member itself, not a copy, or what
  // one caller stores would be lost to the next.
  ASSERT_EQ(static_cast<const void*>(pc), pvMember);
  EXPECT_EQ(pc->ulCurrentState, 0u);
  EXPECT_EQ(pc->ulOutputChannel, 0u);
  EXPECT_EQ(pc->ulInputChannel, 0u);
  EXPECT_EQ(pc->sMemoryInfo.ulSampleRate, 96000u);
  EXPECT_EQ(pc->sMemoryInfo.ulReserved1, 0u);
  EXPECT_EQ(pc->sMemoryInfo.ulRecallFlags, 0u);
  EXPECT_EQ(pc->sMemoryInfo.ulReserved2, 0u);
  // The families' headers differ here: some have one word ulFlagBytes, others have separate byte
  // fields. The test depends on T, so the branch that does not fit a family's header is dropped
  // and need not compile for it.
  if constexpr (requires { pc->sMemoryInfo.ulFlagBytes; }) {
    EXPECT_EQ(pc->sMemoryInfo.ulFlagBytes, 0u);
  } else {
    // The OR is 0 only if both fields are 0.
    EXPECT_EQ(pc->sMemoryInfo.ucMemVersion | pc->sMemoryInfo.ucRoutingMode, 0);
  }
}

TEST_F(SystemObjectTest, CopyBuffersAreBuiltEmpty) {
  vExpectEmptyCopyBuffer(m_pcCore->pcGetKarvoCopyData(), &m_pcCore->m_cKarvoCopyData);
  vExpectEmptyCopyBuffer(m_pcCore->pcGetBrumoCopyData(), &m_pcCore->m_cBrumoCopyData);
  vExpectEmptyCopyBuffer(m_pcCore->pcGetCorvelCopyData(), &m_pcCore->m_cCorvelCopyData);
  vExpectEmptyCopyBuffer(m_pcCore->pcGetTarvexCopyData(), &m_pcCore->m_cTarvexCopyData);
  // A buffer lives as long as the system object: emptying the system keeps it.
  m_pcCore->pcGetKarvoCopyData()->ulCurrentState = KARVO_COPY_DATA_OP_CH;
  m_pcCore->vNewSystem(true);
  EXPECT_EQ(m_pcCore->pcGetKarvoCopyData()->ulCurrentState, static_cast<ULONG32>(KARVO_COPY_DATA_OP_CH));
}

TEST_F(SystemObjectTest, RunsWithoutAnyPanels) {
  // Replaces the core from SetUp by one with no panel factory; each command below must then cope
  // with having no sidebar, toolbar or linking panel.
  vMakeCore(false);
  CFakeDevice* pcDevice = pcAdd();
  vWrite(CParam::cMakeGain(cRef(pcDevice, 0, 0, 1), -300));
  vWriteCore(CORE_PARAM_ADD_RACK);
  vWriteCore(CORE_PARAM_DELETE_RACK);
  vWriteCore(CORE_PARAM_SHOW_LINKING_PANEL);
  EXPECT_EQ(m_pcCore->pcGetMainPanel(), nullptr);
  m_pcCore->vDeleteDevice(pcDevice->ulGetDeviceID(), true);
  // The deletion was recorded for undo, so one step back brings the count from 0 to 1.
  m_pcCore->vUndo(1);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
}

TEST_F(SystemObjectTest, NewSystemEmptiesEverythingAndPostsInOrder) {
  // Added with an undo record, so the empty undo list checked later shows that emptying cleared
  // it. The panel, link, rack and file name below likewise give each check something to clear.
  CFakeDevice* pcDevice = pcAdd(FAKE_TYPE_A, true);
  CFakePanel& cPanel = m_cPanelA;
  pcDevice->vSetPanel(&cPanel);
  m_pcCore->vShowControlPanel(&cPanel);
  vWriteCore(CORE_PARAM_ADD_DEVICE_LINK);
  vWriteCore(CORE_PARAM_ADD_RACK);
  m_pcCore->m_strFilename = L"/some/file.r5t";
  cPostedAndClear();

  m_pcCore->vNewSystem(true);

  vExpectEmptySystem(*m_pcCore);
  // Closed exactly once: emptying the system closes the open panel's window and also takes it off
  // the open list.
  EXPECT_EQ(cPanel.m_iClosed, 1);
  EXPECT_EQ(m_pcCore->ulGetNumOpenPanels(), 0u);
  EXPECT_EQ(cPostedAndClear(),
            (std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_REDRAW_RACK, CORE_MSG_UPDATE_SYSMON_METERS}));
  // The argument decides about messages: true posted the three above, false posts none.
  m_pcCore->vNewSystem(false);
  EXPECT_TRUE(cPostedAndClear().empty());
}

TEST_F(SystemObjectTest, GoingOnlineWithNoDeviceNeverAsks) {
  // 2 is the preference that asks when a device is present, as the table in GoOnlineQuestion
  // shows. With no device there is nothing to sync, so the mode is 0 and no question comes.
  m_pcCore->m_cAppPreferences.m_ulGoOnlineDefault = 2;
  m_pcCore->vSetOnline(true);
  EXPECT_TRUE(m_pcCore->bIsOnline());
  EXPECT_EQ(m_pcCore->ulGetOnlineSyncMode(), 0u);
  for (const std::string& str : m_cPlatform.cNotes()) EXPECT_NE(str, "cAskGoOnline");
  EXPECT_EQ(cPostedAndClear(),
            (std::vector<ULONG32>{CORE_MSG_REDRAW_RACK, CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_UPDATE_SYSMON_METERS}));
  m_pcCore->vSetOnline(false);
  EXPECT_FALSE(m_pcCore->bIsOnline());
  EXPECT_EQ(cPostedAndClear(),
            (std::vector<ULONG32>{CORE_MSG_REDRAW_RACK, CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_UPDATE_SYSMON_METERS}));
}

// Each row gives the stored preference and the user's answer, then what must follow. The answer
// holds whether to go online, the sync mode (1 send, 0 get) and whether to remember it. For
// example, preference 2 with {1, 1, true} asks, goes online in mode 1, stores 1 as the new
// preference and writes the file.
TEST_F(SystemObjectTest, GoOnlineQuestion) {
  struct SCase {
    const char* pchName;
    ULONG32 ulDefault;
    SGoOnlineAnswer sAnswer;
    bool bAsked, bOnline;
    ULONG32 ulMode, ulNewDefault;
    bool bFileWritten;
  } const asCases[] = {
      {"cancelled", 2, {0, 1, true}, true, false, 0, 2, false},
      {"send, remembered", 2, {1, 1, true}, true, true, 1, 1, true},
      {"get, not remembered", 2, {1, 0, false}, true, true, 0, 2, false},
      {"preference send", 1, {0, 0, false}, false, true, 1, 1, false},
      {"preference get", 0, {0, 0, false}, false, true, 0, 0, false},
      {"unknown preference asks", 7, {1, 1, false}, true, true, 1, 7, false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    vMakeCore(true);
    // Without a device the question would never be asked, whatever the preference.
    pcAdd();
    m_pcCore->m_cAppPreferences.m_ulGoOnlineDefault = s.ulDefault;
    m_cPlatform.m_sGoOnlineAnswer = s.sAnswer;
    m_cPlatform.vClearNotes();
    const std::wstring strPrefs = m_pcCore->strGetAppPrefsFilename();
    // The platform, and so the folder, is shared by all rows. A file left by the "send,
    // remembered" row would make the later rows look as if they had written one.
    std::remove(strUTF8FromWString(strPrefs).c_str());
    cPostedAndClear();

    m_pcCore->vSetOnline(true);

    const std::vector<std::string> cNotes = m_cPlatform.cNotes();
    EXPECT_EQ(std::count(cNotes.begin(), cNotes.end(), "cAskGoOnline"), s.bAsked ? 1 : 0);
    EXPECT_EQ(m_pcCore->bIsOnline(), s.bOnline);
    if (s.bOnline) {
      EXPECT_EQ(m_pcCore->ulGetOnlineSyncMode(), s.ulMode);
    } else {
      // A cancelled question must leave no trace, not even a redraw.
      EXPECT_TRUE(cPostedAndClear().empty());
    }
    EXPECT_EQ(m_pcCore->cGetAppPrefs().m_ulGoOnlineDefault, s.ulNewDefault);
    EXPECT_EQ(m_pcCore->bFileExists(strPrefs), s.bFileWritten);
    m_pcCore->vSetOnline(false);
  }
}

TEST_F(SystemObjectTest, GoingOfflineDropsTheDevicesWaitingForAMatch) {
  m_pcCore->vSetOnline(true);
  CDevice* pcWaiting = m_pcCore->pcCreateDevice(FAKE_TYPE_A, 0, "127.0.0.9");
  // Both objects get the same MAC address, which marks them as one unit.
  pcWaiting->vSetMACAddress(CXPMACAddress(1, 2, 3, 4, 5, 6));
  m_pcCore->vAddDiscoveredDevice(pcWaiting);
  // The same unit answering again is not queued twice.
  CDevice* pcAgain = m_pcCore->pcCreateDevice(FAKE_TYPE_A, 0, "127.0.0.9");
  pcAgain->vSetMACAddress(CXPMACAddress(1, 2, 3, 4, 5, 6));
  m_pcCore->vAddDiscoveredDevice(pcAgain);
  EXPECT_EQ(m_pcCore->ulGetNumDiscoveredDevices(), 1u);

  m_pcCore->vSetOnline(false);
  EXPECT_EQ(m_pcCore->ulGetNumDiscoveredDevices(), 0u);
  // The list is empty at once, but the objects may be freed only as queued work runs, so the test
  // waits for it. Both must go, the duplicate that was never queued included; the check below
  // reports it if the wait gives up.
  m_cPlatform.bDrainUntil([] { return CFakeDevice::lLiveCount() == 0; });
  EXPECT_EQ(CFakeDevice::lLiveCount(), 0);
}

TEST_F(SystemObjectTest, DestroyingWhileOnlineTakesEveryDeviceOffline) {
  pcAdd();
  pcAdd();
  // 0 goes online without asking, so the test does not depend on the platform's answer.
  m_pcCore->m_cAppPreferences.m_ulGoOnlineDefault = 0;
  m_pcCore->vSetOnline(true);
  // The counter is a total over all fake devices and may already hold calls from earlier tests, so
  // only the difference of 2, one for each device, is checked.
  const ULONG32 ulBefore = CFakeDevice::ulTotalGoOffline();
  m_pcCore.reset();
  EXPECT_EQ(CFakeDevice::ulTotalGoOffline(), ulBefore + 2);
  EXPECT_EQ(gvpCore, nullptr);
}

TEST_F(SystemObjectTest, ShowControlPanel) {
  CFakePanel& cPanel = m_cPanelA;
  // Null is ignored: it adds no open panel and sends no message, as the counts below show.
  m_pcCore->vShowControlPanel(nullptr);
  m_pcCore->vShowControlPanel(&cPanel);
  m_pcCore->vShowControlPanel(&cPanel);
  EXPECT_EQ(m_pcCore->ulGetNumOpenPanels(), 1u);
  // The first call opens the panel; the second finds it in the list and only reports that, so the
  // count stays 1.
  EXPECT_EQ(m_cPlatform.cSentCodes(),
            (std::vector<ULONG32>{CORE_MSG_SHOW_DEVICE_CONTROL_PANEL, CORE_MSG_PANEL_ALREADY_OPEN}));
  // The message carries the panel's address as an integer, so the panel must still exist when the
  // receiver uses it.
  EXPECT_EQ(m_cPlatform.cMessages()[0].ulData1, reinterpret_cast<uintptr_t>(&cPanel));
  m_pcCore->vRemoveOpenPanel(&cPanel);
  EXPECT_EQ(m_pcCore->ulGetNumOpenPanels(), 0u);
}

TEST_F(SystemObjectTest, ListLookupsOutOfRange) {
  EXPECT_EQ(m_pcCore->pcGetLink(0), nullptr);
  EXPECT_EQ(m_pcCore->strGetLinkName(3), "");
  EXPECT_EQ(m_pcCore->strGetSnapshotName(0), "");
  // Links and names answer an index out of range with null or an empty string, but devices and
  // racks stop the program. The expected text is a regular expression matched against the
  // assertion's own words, hence the escaped brackets; rewording the assertion breaks this test.
  EXPECT_DEATH(m_pcCore->pcGetDevice(0), "\\(int\\)ulIndex < m_cDevices.size\\(\\)");
  // Index 1 is the first one out of range, as the main rack has index 0.
  EXPECT_DEATH(m_pcCore->pcGetRack(1), "ulIndex < \\(ULONG32\\)m_cRacks.size\\(\\)");
}

TEST_F(SystemObjectTest, DeviceIsLinkedOnlyThroughAMemberThatResolvesToIt) {
  CFakeDevice* pcA = pcAdd();
  CFakeDevice* pcB = pcAdd();
  vWriteCore(CORE_PARAM_ADD_DEVICE_LINK);
  m_pcCore->pcGetLink(0)->vAddMember(CParamRef(pcA->ulGetDeviceID(), 0, 0, 0));
  // No device has the ID 999, so this member resolves to nothing and must not make B count as
  // linked.
  m_pcCore->pcGetLink(0)->vAddMember(CParamRef(999, 0, 0, 0));
  EXPECT_TRUE(m_pcCore->bIsDeviceLinked(pcA));
  EXPECT_FALSE(m_pcCore->bIsDeviceLinked(pcB));
}

TEST_F(SystemObjectTest, PreferencesRoundTripAndACutFileChangesNothing) {
  const std::wstring strPath = m_pcCore->strGetAppPrefsFilename();
  EXPECT_EQ(strUTF8FromWString(strPath), m_cPlatform.cGetTempDir().strPath() + "/user/AppPrefs.dat");
  // No file has been written yet, so loading fails.
  EXPECT_FALSE(m_pcCore->bLoadAppPrefs(strPath));

  CAppPreferences cPrefs;
  cPrefs.m_ulAutosaveTime = 5;
  cPrefs.m_ulGoOnlineDefault = 1;
  ASSERT_TRUE(m_pcCore->bSetAppPrefs(cPrefs, strPath));
  const std::string strBytes = strReadFile(strUTF8FromWString(strPath));
  // Pins the length of the stored form: adding or resizing a field changes it.
  EXPECT_EQ(strBytes.size(), 86u);

  // A new core starts from defaults, so the values checked next can only come from the file.
  vMakeCore(true);
  ASSERT_TRUE(m_pcCore->bLoadAppPrefs(strPath));
  EXPECT_EQ(m_pcCore->cGetAppPrefs().m_ulAutosaveTime, 5u);
  EXPECT_EQ(m_pcCore->cGetAppPrefs().m_ulGoOnlineDefault, 1u);

  vMakeCore(true);
  // Keeps 40 of the 86 bytes. Both values must then be the defaults, 0 and 2, and not the stored 5
  // and 1: a load that fails part way applies nothing.
  vWriteFile(strUTF8FromWString(strPath), strBytes.substr(0, 40));
  EXPECT_FALSE(m_pcCore->bLoadAppPrefs(strPath));
  EXPECT_EQ(m_pcCore->cGetAppPrefs().m_ulAutosaveTime, 0u);
  EXPECT_EQ(m_pcCore->cGetAppPrefs().m_ulGoOnlineDefault, 2u);

  // An empty file is a file of version 0: the user is told, nothing changes.
  vMakeCore(true);
  vWriteFile(strUTF8FromWString(strPath), "");
  EXPECT_FALSE(m_pcCore->bLoadAppPrefs(strPath));
  bool bTold = false;
  for (const std::string& str : m_cPlatform.cNotes())
    bTold = bTold || str.find("Cannot open file (probably created in a more recent version)") != std::string::npos;
  EXPECT_TRUE(bTold);
  EXPECT_EQ(m_pcCore->cGetAppPrefs().m_ulGoOnlineDefault, 2u);
}

// The preferences are replaced whole: a save that fails half way (a full
// disk) keeps the old file loadable, and what a killed save left is removed.
TEST_F(SystemObjectTest, PreferencesAreReplacedWhole) {
  const std::wstring strPath = m_pcCore->strGetAppPrefsFilename();
  const std::string strFile = strUTF8FromWString(strPath);
  const std::string strDir = strFile.substr(0, strFile.rfind('/'));
  CAppPreferences cPrefs;
  cPrefs.m_ulAutosaveTime = 5;
  ASSERT_TRUE(m_pcCore->bSetAppPrefs(cPrefs, strPath));
  const std::string strOld = strReadFile(strFile);
  // Has the form of a temporary file that a save leaves when it is killed; the cleanup goes by the
  // name, so this must keep to it.
  const std::string strStale = ".AppPrefs.dat.0123456789abcdef.tmp";
  vWriteFile(strDir + "/" + strStale, strOld.substr(0, 20));
  cPrefs.m_ulAutosaveTime = 10;
  {
    // 40 bytes are fewer than the file needs, so the write breaks off part way. The block ends the
    // limit before the files are read and the next core is made.
    CFileSizeLimit cFull(40);
    EXPECT_FALSE(m_pcCore->bSetAppPrefs(cPrefs, strPath));
  }
  EXPECT_EQ(strReadFile(strFile), strOld);
  // Neither the planted leftover nor the failed save's own temporary file remains.
  EXPECT_EQ(cFolderNames(strDir), std::vector<std::string>{"AppPrefs.dat"});
  vMakeCore(true);
  ASSERT_TRUE(m_pcCore->bLoadAppPrefs(strPath));
  // The 5 of the first save, not the 10 of the failed one.
  EXPECT_EQ(m_pcCore->cGetAppPrefs().m_ulAutosaveTime, 5u);
}

TEST_F(SystemObjectTest, TheWindowPositionOutlivesNewPreferences) {
  CXPWindowPosition cPlaced;
  cPlaced.rcNormalPosition = CXPRect(10, 20, 610, 420);
  m_pcCore->vSetWindowPosition(cPlaced);
  CAppPreferences cFromSheet;
  cFromSheet.m_ulDelayUnits = 2;
  // A position that differs from the placed one, to show that bSetAppPrefs takes the other
  // preferences but keeps the core's own window position.
  cFromSheet.m_cWinPos.rcNormalPosition = CXPRect(0, 0, 1, 1);
  ASSERT_TRUE(m_pcCore->bSetAppPrefs(cFromSheet, m_pcCore->strGetAppPrefsFilename()));
  EXPECT_EQ(m_pcCore->cGetAppPrefs().m_ulDelayUnits, 2u);
  EXPECT_EQ(m_pcCore->cGetAppPrefs().m_cWinPos, cPlaced);
  // The stored file carries the kept position.
  vMakeCore(true);
  ASSERT_TRUE(m_pcCore->bLoadAppPrefs(m_pcCore->strGetAppPrefsFilename()));
  EXPECT_EQ(m_pcCore->cGetAppPrefs().m_cWinPos, cPlaced);
}

// Add, edit, link, delete, undo, redo, then destroy: the posted messages
// come in the order each operation gives them.
TEST_F(SystemObjectTest, ASessionFromStartToEnd) {
  // Called directly and not through pcAdd, which would clear the messages checked below.
  CDevice* pcA = m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, "");
  CDevice* pcB = m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, "");
  ASSERT_TRUE(pcA && pcB);
  EXPECT_EQ(pcB->strGetName(), "Device 2");
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_ADD_DEVICE,
                                                      CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_ADD_DEVICE}));

  vWriteCore(CORE_PARAM_ADD_DEVICE_LINK);
  m_pcCore->pcGetLink(0)->vAddMember(CParamRef(pcA->ulGetDeviceID(), 0, 0, 0));
  m_pcCore->pcGetLink(0)->vAddMember(CParamRef(pcB->ulGetDeviceID(), 0, 0, 0));
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_MAIN_VIEW, CORE_MSG_REDRAW_TOOLBAR}));

  const CParamRef cGainA = cRef(pcA, 4, 0, 1);
  // The record takes the gain as it is now, so it has to be made before the write; afterwards the
  // old value would be gone.
  m_pcCore->vAddUndoObject(new CUndoRedoObject(UNDO_REDO_SET_PARAMETERS, new CParam(m_pcCore->cGetParameter(cGainA))));
  vWrite(CParam::cMakeGain(cGainA, -1200));
  // Only A was written. B has the value because both are members of the link and vWrite passes
  // changes on to links by default.
  EXPECT_EQ(m_pcCore->cGetParameter(cRef(pcB, 4, 0, 1)).lGetValue(), -1200);
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR}));

  vWriteCore(CORE_PARAM_DELETE_DEVICE);  // the sidebar selects the last device added: B
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  // Deleting B also takes it out of the link, which had two members.
  EXPECT_EQ(m_pcCore->pcGetLink(0)->ulGetNumMembers(), 1u);
  // The deletion is sent at once, apart from the redraws, which are posted and wait in the queue.
  EXPECT_EQ(m_cPlatform.cSentCodes(), (std::vector<ULONG32>{CORE_MSG_DELETE_DEVICE}));
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_REDRAW_RACK,
                                                      CORE_MSG_UPDATE_SYSMON_METERS}));

  vWriteCore(CORE_PARAM_UNDO);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 2u);
  // Undo puts back the very same object at its old place, not a new one built from saved data, so
  // pointers to B are valid again.
  EXPECT_EQ(m_pcCore->pcGetDevice(1), pcB);
  EXPECT_EQ(cPostedAndClear(),
            (std::vector<ULONG32>{CORE_MSG_ADD_DEVICE, CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_REDRAW_RACK,
                                  CORE_MSG_UPDATE_SYSMON_METERS, CORE_MSG_REDRAW_TOOLBAR}));
  vWriteCore(CORE_PARAM_REDO);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  // The three messages of the first deletion, then one more toolbar redraw, with which the undo
  // above ends too.
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_REDRAW_RACK,
                                                      CORE_MSG_UPDATE_SYSMON_METERS, CORE_MSG_REDRAW_TOOLBAR}));
  // B is held by the undo record of its deletion; emptying the system frees it.
  m_pcCore.reset();
  EXPECT_EQ(CFakeDevice::lLiveCount(), 0);
}

}  // namespace
}  // namespace vantor_test
