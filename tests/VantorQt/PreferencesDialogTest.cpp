// The preferences sheet: how each control shows and stores its field, and
// what the Preferences command changes after Save.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include "Core/Core.h"
#include "Core/XPArchive.h"
#include "DialogTestSupport.h"
#include "VantorQt/ApplicationPrefsDialogWindowController.h"
#include "VantorQt/QtSoftwareUpdater.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"
#include "QtTestPlatform.h"

namespace vantor_test {
namespace {

// Tests the preferences sheet on its own and then the Preferences command built around it. The
// first two tests construct an ApplicationPrefsDialogWindowController from a CAppPreferences, read
// or click its widgets, end it with Save, Cancel or a closed window, and compare the stored fields
// through strFields. The fixture tests call bShowPreferencesDialog with a core, a file name, an
// updater, a timer and a redraw callback. There a script registered beforehand plays the user,
// because the command returns only after the sheet has been answered.
CAppPreferences cPrefs(ULONG32 ulAutosave, ULONG32 ulLoadLast, ULONG32 ulCheck, bool bQ, ULONG32 ulOnline,
                       ULONG32 ulDelay, bool bFader) {
  CAppPreferences c;
  c.m_ulAutosaveTime = ulAutosave;
  c.m_ulLoadLastFileOnStartup = ulLoadLast;
  c.m_ulCheckForUpdates = ulCheck;
  c.m_bDisplayQasBandwidth = bQ;
  c.m_ulGoOnlineDefault = ulOnline;
  c.m_ulDelayUnits = ulDelay;
  c.m_bTextBoxesWorkAsFaders = bFader;
  return c;
}

// Puts the seven fields cPrefs sets into one labelled string, so that a single comparison covers
// them and a failure message names the field that differs. The bools print as 0 or 1.
std::string strFields(const CAppPreferences& c) {
  return "autosave " + std::to_string(c.m_ulAutosaveTime) + ", load " + std::to_string(c.m_ulLoadLastFileOnStartup) +
         ", check " + std::to_string(c.m_ulCheckForUpdates) + ", Q " + std::to_string(c.m_bDisplayQasBandwidth) +
         ", online " + std::to_string(c.m_ulGoOnlineDefault) + ", delay " + std::to_string(c.m_ulDelayUnits) +
         ", fader " + std::to_string(c.m_bTextBoxesWorkAsFaders);
}

// Each case is a round trip: build the sheet, check its widgets, then Save without an edit. Values
// the widgets cannot show therefore come back normalised. In the last case load 2 and check 7 show
// as unticked and are stored as 0, while online 7 and delay 9 select the third button and are
// stored as 2.
TEST(PreferencesDialog, ShowsAndStoresEachField) {
  struct SCase {
    const char* pchName;
    CAppPreferences cIn;
    // shown
    bool bAutoSave;
    // Index in the interval list, not minutes: 0 is 1 minute, 1 is 2, 3 is 10 and 4 is 20. An
    // autosave time of 0 unticks the box and leaves the list at 0, and 3 minutes, which is not in
    // the list, also falls back to index 0.
    int iPosition;
    bool bLoadLast, bCheck;
    int iOnlineButton;  // 0 get, 1 send, 2 ask
    int iDelayButton;   // 0 ms, 1 m, 2 ft
    // stored by Save without touching anything
    CAppPreferences cSaved;
  } const asCases[] = {
      {"defaults", cPrefs(0, 0, 1, false, 2, 0, true), false, 0, false, true, 2, 0, cPrefs(0, 0, 1, false, 2, 0, true)},
      {"3 minutes shows 1 and saves 1", cPrefs(3, 1, 0, true, 0, 1, false), true, 0, true, false, 0, 1,
       cPrefs(1, 1, 0, true, 0, 1, false)},
      {"each interval", cPrefs(10, 0, 1, false, 1, 2, true), true, 3, false, true, 1, 2,
       cPrefs(10, 0, 1, false, 1, 2, true)},
      {"20 minutes", cPrefs(20, 0, 1, false, 1, 0, true), true, 4, false, true, 1, 0,
       cPrefs(20, 0, 1, false, 1, 0, true)},
      {"other values ask, feet, off", cPrefs(2, 2, 7, false, 7, 9, true), true, 1, false, false, 2, 2,
       cPrefs(2, 0, 0, false, 2, 2, true)},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    ApplicationPrefsDialogWindowController c(s.cIn);
    // A list that cannot be typed into keeps the stored interval to one of its five entries.
    EXPECT_FALSE(c.autoSaveTime()->isEditable());
    EXPECT_EQ(c.autoSave()->isChecked(), s.bAutoSave);
    EXPECT_EQ(c.autoSaveTime()->isEnabled(), s.bAutoSave);
    EXPECT_EQ(c.autoSaveTime()->count(), 5);
    EXPECT_EQ(c.autoSaveTime()->currentIndex(), s.iPosition);
    EXPECT_EQ(c.loadLastFile()->isChecked(), s.bLoadLast);
    EXPECT_EQ(c.checkForUpdates()->isChecked(), s.bCheck);
    // The two bool fields have no values to normalise, so the input itself is the expected state.
    EXPECT_EQ(c.QAsBandwidth()->isChecked(), s.cIn.m_bDisplayQasBandwidth);
    EXPECT_EQ(c.textBoxAsFader()->isChecked(), s.cIn.m_bTextBoxesWorkAsFaders);
    // The order of both arrays must match the numbering of iOnlineButton and iDelayButton. The
    // loop then proves that the expected button is checked and that the other two in its group are
    // not.
    QRadioButton* apcOnline[] = {c.getParameterRadio(), c.sendParameterRadio(), c.askParameterRadio()};
    QRadioButton* apcDelay[] = {c.delayMsRadio(), c.delayMRadio(), c.delayFtRadio()};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(apcOnline[i]->isChecked(), i == s.iOnlineButton) << i;
      EXPECT_EQ(apcDelay[i]->isChecked(), i == s.iDelayButton) << i;
    }
    c.savePressed();
    EXPECT_EQ(c.result(), 1u);
    EXPECT_EQ(strFields(c.cGetAppPrefs()), strFields(s.cSaved));
  }
}

TEST(PreferencesDialog, EditsAreStoredOnSaveOnly) {
  // Starts with autosave on, so the first click on its box below turns it off and the second turns
  // it on.
  const CAppPreferences cIn = cPrefs(5, 0, 1, false, 2, 0, true);
  for (int iEnd : {0, 1, 2}) {  // Save, Cancel, window closed
    SCOPED_TRACE(iEnd);
    ApplicationPrefsDialogWindowController c(cIn);
    c.autoSave()->click();  // off
    EXPECT_FALSE(c.autoSaveTime()->isEnabled());
    c.autoSave()->click();  // on again, with 10 minutes
    EXPECT_TRUE(c.autoSaveTime()->isEnabled());
    c.autoSaveTime()->setCurrentIndex(3);
    c.loadLastFile()->click();
    c.checkForUpdates()->click();
    c.QAsBandwidth()->click();
    c.textBoxAsFader()->click();
    c.getParameterRadio()->click();
    c.delayMRadio()->click();
    if (iEnd == 0) c.savePressed();
    if (iEnd == 1) c.cancelPressed();
    if (iEnd == 2) c.windowWillClose();
    // Cancelling and closing the window give the same result, 0; only Save gives 1.
    EXPECT_EQ(c.result(), iEnd == 0 ? 1u : 0u);
    // The edits change every one of the seven fields, from 5, 0, 1, false, 2, 0, true to 10, 1, 0,
    // true, 0, 1, false. A field that Save forgot, or that leaked out after Cancel, would show in
    // the string.
    EXPECT_EQ(strFields(c.cGetAppPrefs()), strFields(iEnd == 0 ? cPrefs(10, 1, 0, true, 0, 1, false) : cIn));
  }
  ApplicationPrefsDialogWindowController c(cIn);
  c.autoSave()->click();
  c.savePressed();
  EXPECT_EQ(c.cGetAppPrefs().m_ulAutosaveTime, 0u) << "autosave off stores 0";
}

// The Preferences command over a system object.
class PreferencesCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new UUID in the name keeps the updater of each test apart from those of other tests and
    // earlier runs.
    m_pcUpdater = std::make_unique<CQtSoftwareUpdater>("test-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The targets hold plain pointers into this fixture, which keeps owning the core, the updater
    // and the timer.
    m_sTargets.pcCore = &m_cCore;
    m_sTargets.strPrefsFilename = m_cPlatform.cGetTempDir().wstrFile("AppPrefs.dat");
    m_sTargets.pcUpdater = m_pcUpdater.get();
    m_sTargets.pcAutosaveTimer = &m_cTimer;
    m_sTargets.fnRedrawAllOpenPanels = [this] { ++m_uRedraws; };
  }
  std::string strPrefsFile() const { return m_cPlatform.cGetTempDir().strFile("AppPrefs.dat"); }
  // Runs the command with the script answering the sheet.
  bool bRun(std::function<void(ApplicationPrefsDialogWindowController&)> fn) {
    // The script has to be registered first, since the call on the next line shows the sheet and
    // waits for its answer.
    m_cSheets.vOn<ApplicationPrefsDialogWindowController>(std::move(fn));
    return bShowPreferencesDialog(m_sTargets);
  }

  CQtTestModeGuard m_cTestMode;
  CRecordingPlatform m_cPlatform;
  // Takes the address of m_cPlatform, so the platform must stay declared above it: members are
  // built in this order and destroyed in reverse.
  CCore m_cCore{&m_cPlatform};
  CScriptedSheets m_cSheets;
  std::unique_ptr<CQtSoftwareUpdater> m_pcUpdater;
  QTimer m_cTimer;
  unsigned m_uRedraws = 0;
  SPreferencesTargets m_sTargets;
};

TEST_F(PreferencesCommandTest, SaveWritesTheFileAndRestartsTheAutosaveTimer) {
  EXPECT_TRUE(bRun([](ApplicationPrefsDialogWindowController& c) {
    c.autoSave()->setChecked(true);
    c.autoSaveTime()->setCurrentIndex(3);
    c.savePressed();
  }));
  EXPECT_EQ(m_cCore.cGetAppPrefs().m_ulAutosaveTime, 10u);
  EXPECT_TRUE(m_cTimer.isActive());
  EXPECT_FALSE(m_cTimer.isSingleShot());
  // QTimer counts in milliseconds: 10 minutes are 600 seconds, or 600000.
  EXPECT_EQ(m_cTimer.interval(), 600 * 1000);
  // The file holds what the system object took.
  CAppPreferences cRead;
  CXPArchive cArchive(wstrFromUTF8(strPrefsFile()), CXPArchive::load);
  ASSERT_TRUE(cRead.bXPSerialise(&cArchive));
  EXPECT_EQ(cRead.m_ulAutosaveTime, 10u);

  // A new interval restarts it; the same interval leaves it running as it is.
  bRun([](ApplicationPrefsDialogWindowController& c) {
    c.autoSaveTime()->setCurrentIndex(1);
    c.savePressed();
  });
  EXPECT_EQ(m_cTimer.interval(), 120 * 1000);
  // The interval would read 120 seconds with or without a restart, so the timer id is compared
  // instead; starting a QTimer again registers it anew.
  const int iTimerId = m_cTimer.timerId();
  bRun([](ApplicationPrefsDialogWindowController& c) { c.savePressed(); });
  EXPECT_EQ(m_cTimer.timerId(), iTimerId);
  // Off stops it.
  bRun([](ApplicationPrefsDialogWindowController& c) {
    c.autoSave()->setChecked(false);
    c.savePressed();
  });
  EXPECT_FALSE(m_cTimer.isActive());
  EXPECT_EQ(m_cCore.cGetAppPrefs().m_ulAutosaveTime, 0u);
}

TEST_F(PreferencesCommandTest, CancelChangesNothing) {
  // A copy, so it keeps the old values even if the core's own object changes.
  const CAppPreferences cBefore = m_cCore.cGetAppPrefs();
  for (bool bClose : {false, true}) {
    EXPECT_FALSE(bRun([bClose](ApplicationPrefsDialogWindowController& c) {
      // Edits come before the sheet is dismissed, so there is something that could wrongly reach
      // the core, the file or the timer.
      c.autoSave()->setChecked(true);
      c.delayFtRadio()->click();
      bClose ? c.windowWillClose() : c.cancelPressed();
    }));
  }
  EXPECT_EQ(strFields(m_cCore.cGetAppPrefs()), strFields(cBefore));
  EXPECT_TRUE(strReadFile(strPrefsFile()).empty()) << "no file written";
  EXPECT_FALSE(m_cTimer.isActive());
  EXPECT_EQ(m_uRedraws, 0u);
}

TEST_F(PreferencesCommandTest, UpdateChoiceFollowsTheUpdater) {
  // The box shows what the updater does, whatever the preferences say.
  m_pcUpdater->vSetAutomaticallyChecksForUpdates(false);
  // Set to the opposite of the updater's state, so the tick shown tells which of the two the sheet
  // was filled from.
  m_cCore.cGetAppPrefsRef().m_ulCheckForUpdates = 1;
  // Starts as true so that the check below also fails if the script never runs.
  bool bShown = true;
  bRun([&](ApplicationPrefsDialogWindowController& c) {
    bShown = c.checkForUpdates()->isChecked();
    c.checkForUpdates()->setChecked(true);
    c.savePressed();
  });
  EXPECT_FALSE(bShown);
  EXPECT_TRUE(m_pcUpdater->bAutomaticallyChecksForUpdates());
  EXPECT_EQ(m_pcUpdater->uChecksStarted(), 1u) << "switched on: one check at once";
  // Still on: no new check; switched off: none.
  bRun([](ApplicationPrefsDialogWindowController& c) { c.savePressed(); });
  bRun([](ApplicationPrefsDialogWindowController& c) {
    c.checkForUpdates()->setChecked(false);
    c.savePressed();
  });
  EXPECT_FALSE(m_pcUpdater->bAutomaticallyChecksForUpdates());
  EXPECT_EQ(m_cCore.cGetAppPrefs().m_ulCheckForUpdates, 0u);
  // The count stays at 1 over three saves: off to on started a check, on to on and on to off did
  // not.
  EXPECT_EQ(m_pcUpdater->uChecksStarted(), 1u);
}

TEST_F(PreferencesCommandTest, PanelsRedrawWhenValuesAreWrittenDifferently) {
  struct SCase {
    const char* pchName;
    std::function<void(ApplicationPrefsDialogWindowController&)> fnEdit;
    unsigned uRedraws;
  } const asCases[] = {
      {"text boxes as faders only", [](ApplicationPrefsDialogWindowController& c) { c.textBoxAsFader()->click(); }, 0},
      {"load last file only", [](ApplicationPrefsDialogWindowController& c) { c.loadLastFile()->click(); }, 0},
      {"delay unit", [](ApplicationPrefsDialogWindowController& c) { c.delayFtRadio()->click(); }, 1},
      {"Q as bandwidth", [](ApplicationPrefsDialogWindowController& c) { c.QAsBandwidth()->click(); }, 1},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    // The cases share one core, and what each saves is the starting point of the next. Only the
    // counter starts over, so the single redraw expected for Q as bandwidth cannot be left over
    // from the delay unit.
    m_uRedraws = 0;
    bRun([&](ApplicationPrefsDialogWindowController& c) {
      s.fnEdit(c);
      c.savePressed();
    });
    EXPECT_EQ(m_uRedraws, s.uRedraws);
  }
}

}  // namespace
}  // namespace vantor_test
