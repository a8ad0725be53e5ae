// The small dialogs: go online, global preset, password, progress, and the
// runner that shows them. Controllers are driven through their fields and
// actions; only the runner's own test uses a real modal loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <thread>

#include "Core/Core.h"
#include "Core/XPUnicode.h"
#include "DialogTestSupport.h"
#include "VantorQt/ApplicationPrefsDialogWindowController.h"
#include "VantorQt/GlobalPresetWindowController.h"
#include "VantorQt/GoOnlineWindowController.h"
#include "VantorQt/MatchDeviceWindowController.h"
#include "VantorQt/PasswordDialogWindowController.h"
#include "VantorQt/ProgressDialogWindowController.h"
#include "VantorQt/QtCorePlatform.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

// --- the runner ---

TEST(QtSheets, DefaultRunnerShowsTheDialogModallyOverTheMainWindowUntilClosed) {
  // The window is a local of this test while CQtSheets keeps a pointer to it, so the registration
  // must be taken back with nullptr before the test returns.
  QMainWindow cMain;
  cMain.show();
  CQtSheets::vSetMainWindow(&cMain);
  GoOnlineWindowController cDialog;
  bool bSeenModal = false;
  // The timer has to be armed before ulRunSheet, which blocks until the dialog closes. Visibility,
  // parent and modality exist only while that loop runs, so they are stored in a flag and checked
  // afterwards.
  QTimer::singleShot(10, [&] {
    bSeenModal = cDialog.window()->isVisible() && cDialog.window()->parentWidget() == &cMain &&
                 cDialog.window()->windowModality() == Qt::WindowModal;
    // Choosing Send makes the online choice 1, and goOnlinePressed closes the dialog with result
    // 1, which is what lets ulRunSheet return.
    cDialog.pcSendButton()->click();
    cDialog.goOnlinePressed();
  });
  EXPECT_EQ(CQtSheets::ulRunSheet(cDialog, ESheetParent::MainWindow), 1u);
  EXPECT_TRUE(bSeenModal);
  EXPECT_FALSE(cDialog.window()->isVisible());
  EXPECT_EQ(cDialog.window()->parentWidget(), nullptr) << "handed back, so the main window never deletes it";
  EXPECT_EQ(cDialog.onlineChoice(), 1u);

  // Without any window the question is application-modal.
  cMain.hide();
  CQtSheets::vSetMainWindow(nullptr);
  GlobalPresetWindowController cPreset;
  Qt::WindowModality eModality = Qt::NonModal;
  // The modality is read from inside the loop, just before cancelPressed ends it with 0.
  QTimer::singleShot(10, [&] {
    eModality = cPreset.window()->windowModality();
    cPreset.cancelPressed();
  });
  EXPECT_EQ(CQtSheets::ulRunSheet(cPreset, ESheetParent::MainWindow), 0u);
  EXPECT_EQ(eModality, Qt::ApplicationModal);
}

// The answer is 1000 plus the position of the button in the request: Yes gives 1000, No 1001 and
// Cancel 1002. A real message box is clicked here, as no script is installed.
TEST(QtSheets, DefaultAlertAnswersTheButtonPosition) {
  for (int iButton : {0, 1, 2}) {
    SCOPED_TRACE(iButton);
    QTimer::singleShot(10, [iButton] {
      QMessageBox* pcBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_TRUE(pcBox);
      EXPECT_EQ(pcBox->text(), "Warning");
      // The button is found by its label, so the order in which the box lists its buttons does not
      // matter. The labels carry an ampersand that the request does not have.
      for (QAbstractButton* pc : pcBox->buttons())
        if (pc->text() == QStringList({"&Yes", "&No", "&Cancel"}).at(iButton)) pc->click();
    });
    EXPECT_EQ(CQtSheets::ulRunAlert({"Warning", "t", {"Yes", "No", "Cancel"}}, ESheetParent::KeyWindow),
              1000u + iButton);
  }
}

// No script is installed for either dialog, so the runner only counts the call and notes the
// parent kind.
TEST(QtSheets, AClosedDialogIsNotShownAndScriptsSeeTheParentKind) {
  CScriptedSheets cSheets;
  ProgressDialogWindowController cDialog;
  // Progress 100 closes the dialog with result 1 before it is ever run. ulRunSheet then returns
  // that result without calling the runner, so the count stays 0.
  cDialog.vSetProgress(100);
  EXPECT_EQ(CQtSheets::ulRunSheet(cDialog, ESheetParent::KeyWindow), 1u);
  EXPECT_EQ(cSheets.m_uSheets, 0u) << "a transfer that finished before the sheet came up shows none";
  GoOnlineWindowController cGoOnline;
  CQtSheets::ulRunSheet(cGoOnline, ESheetParent::MainWindow);
  // A single entry also shows that the KeyWindow call above never reached the runner.
  EXPECT_EQ(cSheets.m_cParents, std::vector<ESheetParent>{ESheetParent::MainWindow});
}

// The window's own close button and Escape give each dialog its close code.
TEST(QtSheets, ClosingTheWindowGivesEachDialogsCloseCode) {
  // The platform is declared first because the core is given its address; locals are destroyed in
  // reverse order, so the core goes before it.
  CRecordingPlatform cPlatform;
  CCore cCore(&cPlatform);
  // Each case holds a factory instead of a dialog, since closing is final and both ways of closing
  // need a fresh one. With bCloses false the dialog must stay open, and ulCode is then its
  // untouched result.
  struct SCase {
    const char* pchName;
    std::function<CQtDialogController*()> fnMake;
    bool bCloses;
    ULONG32 ulCode;
  } const asCases[] = {
      {"go online", [] { return new GoOnlineWindowController; }, true, 0},
      {"global preset", [] { return new GlobalPresetWindowController; }, true, 0},
      {"password", [] { return new PasswordDialogWindowController; }, true, 0xFFFFFFFF},
      {"progress", [] { return new ProgressDialogWindowController; }, true, 0},
      {"preferences", [] { return new ApplicationPrefsDialogWindowController(CAppPreferences()); }, true, 0},
      {"match (no cancel)", [&] { return new MatchDeviceWindowController(&cCore); }, false, 0},
  };
  for (const SCase& s : asCases) {
    for (bool bEscape : {false, true}) {
      SCOPED_TRACE(std::string(s.pchName) + (bEscape ? ", Escape" : ", close button"));
      // Owning the dialog here also disposes of the match dialog, which is still visible at the
      // end of its turn.
      std::unique_ptr<CQtDialogController> pc(s.fnMake());
      pc->window()->show();
      if (bEscape) {
        // The key event is sent straight to the window, so it is handled before sendEvent returns
        // and needs no keyboard focus.
        QKeyEvent cKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(pc->window(), &cKey);
      } else {
        pc->window()->close();
      }
      EXPECT_EQ(pc->bIsClosed(), s.bCloses);
      EXPECT_EQ(pc->window()->isVisible(), !s.bCloses);
      EXPECT_EQ(pc->result(), s.ulCode);
    }
  }
}

// --- go online ---

TEST(GoOnlineDialog, ChoiceRememberAndResult) {
  // A fresh dialog has Read selected, which is choice 0. The two buttons exclude each other, so
  // clicking one is enough to leave the other.
  GoOnlineWindowController c;
  EXPECT_EQ(c.onlineChoice(), 0u);
  EXPECT_TRUE(c.pcReadButton()->isChecked());
  EXPECT_EQ(c.result(), 0u);
  c.pcSendButton()->click();
  EXPECT_EQ(c.onlineChoice(), 1u);
  c.pcReadButton()->click();
  EXPECT_EQ(c.onlineChoice(), 0u);
  c.pcSendButton()->click();
  c.pcRememberBox()->click();
  EXPECT_TRUE(c.rememberChoice());
  c.goOnlinePressed();
  // The answer bundles the result, the chosen mode and the remember box, so a caller needs no
  // access to the widgets.
  const SGoOnlineAnswer s = c.cAnswer();
  EXPECT_EQ(s.ulResult, 1u);
  EXPECT_EQ(s.ulSyncMode, 1u);
  EXPECT_TRUE(s.bRemember);

  // Send is selected before cancelling, to show that a choice already made does not turn the
  // result into 1.
  GoOnlineWindowController cCancelled;
  cCancelled.pcSendButton()->click();
  cCancelled.cancelPressed();
  EXPECT_EQ(cCancelled.cAnswer().ulResult, 0u);
}

// --- global preset ---

TEST(GlobalPresetDialog, AcceptsOneToThirtyAndWarnsOtherwise) {
  // Even without a script this object replaces the alert runner, so a warning is recorded and
  // answered at once instead of opening a box that would block the test.
  CScriptedSheets cSheets;
  {
    GlobalPresetWindowController c;
    EXPECT_EQ(c.presetIndexTextField()->text(), "30");
    c.okayPressed();
    EXPECT_EQ(c.result(), 1u);
    EXPECT_EQ(c.presetIndex(), 30u);
  }
  // Blanks around a number are ignored, but trailing letters are not: "12abc" must not pass as 12.
  // 4294967297 is 2^32 + 1 and would become a valid 1 if it were cut to 32 bits.
  struct SCase {
    const char* pchTyped;
    bool bAccepted;
    ULONG32 ulIndex;
  } const asCases[] = {{"1", true, 1},    {"30", true, 30}, {" 7 ", true, 7}, {"0", false, 0},  {"31", false, 0},
                       {"", false, 0},    {"abc", false, 0}, {"12abc", false, 0}, {"-3", false, 0},
                       {"4294967297", false, 0}};
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchTyped);
    // The alert list grows over the life of cSheets, so it is emptied to compare just this entry's
    // warnings.
    cSheets.m_cAlerts.clear();
    GlobalPresetWindowController c;
    c.presetIndexTextField()->setText(s.pchTyped);
    c.okayPressed();
    EXPECT_EQ(c.bIsClosed(), s.bAccepted);
    // A refused entry leaves the index at 0 and the dialog open, which is why the same dialog can
    // be given a new number below.
    EXPECT_EQ(c.presetIndex(), s.ulIndex);
    if (s.bAccepted) {
      EXPECT_TRUE(cSheets.m_cAlerts.isEmpty());
    } else {
      EXPECT_EQ(cSheets.m_cAlerts, QStringList{"Warning|Preset index must be betweek 1 and 30|OK"});
      // Another entry is taken.
      c.presetIndexTextField()->setText("12");
      c.okayPressed();
      EXPECT_EQ(c.result(), 1u);
      EXPECT_EQ(c.presetIndex(), 12u);
    }
  }
}

// The system object's store-global-preset command over the Qt platform.
TEST(GlobalPresetDialog, StoresEveryDeviceInTheSlotBeforeTheIndex) {
  // The registration comes before the core creates devices, and the casts below rely on both types
  // being made as CFakeDevice.
  CFakeFamilyRegistration cRegistration;
  CQtCorePlatform cPlatform{QString()};
  CCore cCore(&cPlatform);
  CFakeDevice* pc1 = static_cast<CFakeDevice*>(cCore.pcCreateAndAddDevice(FAKE_TYPE_A, ""));
  CFakeDevice* pc2 = static_cast<CFakeDevice*>(cCore.pcCreateAndAddDevice(FAKE_TYPE_B, ""));
  CScriptedSheets cSheets;
  cSheets.vOn<GlobalPresetWindowController>([](GlobalPresetWindowController& c) {
    c.presetIndexTextField()->setText("5");
    c.okayPressed();
  });
  std::vector<CXPRect> cRects;
  CParam cStore(cCoreParamRef(CORE_PARAM_STORE_GLOBAL_PRESET), 1, PARAM_BOOL);
  // The sheet and the question are both answered inside this call, so the results can be checked
  // right after it. The default alert answer 1000 is the first button, Continue.
  cCore.vSetParameter(&cStore, cRects, nullptr, true, false, false);
  EXPECT_EQ(cSheets.m_cAlerts, QStringList{"Warning|This will erase any presets at index 5|Continue,Cancel"});
  // The typed index counts from 1 and the slots from 0, so 5 is stored in slot 4 of both devices.
  EXPECT_EQ(pc1->cGetStoredPresets(), std::vector<ULONG32>{4});
  EXPECT_EQ(pc2->cGetStoredPresets(), std::vector<ULONG32>{4});

  // "Cancel" in the question stores nothing.
  cSheets.m_ulAlertAnswer = 1001;
  cCore.vSetParameter(&cStore, cRects, nullptr, true, false, false);
  EXPECT_EQ(cSheets.m_cAlerts.size(), 2);
  EXPECT_EQ(pc1->cGetStoredPresets().size(), 1u);
  // Cancel in the sheet asks nothing further and stores nothing.
  cSheets.m_ulAlertAnswer = 1000;
  // A later script for the same dialog type is tried first and takes the dialog, so the one that
  // typed 5 is no longer reached.
  cSheets.vOn<GlobalPresetWindowController>([](GlobalPresetWindowController& c) { c.cancelPressed(); });
  cCore.vSetParameter(&cStore, cRects, nullptr, true, false, false);
  EXPECT_EQ(cSheets.m_cAlerts.size(), 2);
  EXPECT_EQ(pc1->cGetStoredPresets().size(), 1u);
  EXPECT_EQ(cSheets.m_cParents,
            (std::vector<ESheetParent>{ESheetParent::MainWindow, ESheetParent::MainWindow, ESheetParent::MainWindow}));
}

// --- password ---

TEST(PasswordDialog, MaskedDecomposedAndOnlyOKGivesAPassword) {
  CScriptedSheets cSheets;
  {
    PasswordDialogWindowController c;
    EXPECT_EQ(c.passwordTextField()->echoMode(), QLineEdit::Password);
    // OK on an empty field warns and keeps the dialog open, so the user can go on to type a
    // password.
    c.okPressed();
    EXPECT_FALSE(c.bIsClosed());
    EXPECT_EQ(cSheets.m_cAlerts, QStringList{"Warning|Must enter password to open a locked file|OK"});
    c.passwordTextField()->setText(QString::fromUtf8("caf\xC3\xA9"));  // composed e acute
    c.okPressed();
    EXPECT_EQ(c.result(), 1u);
    // The composed letter C3 A9 comes back as a plain e (65) followed by the combining accent CC
    // 81. Comparing in hex makes a difference readable, as both forms look alike in print.
    EXPECT_EQ(strToHex(c.password().strGetString()), strToHex(strHex("63 61 66 65 CC 81")));
  }
  // Cancel and closing are tried with a password already typed, so the missing answer is due to
  // how the dialog ended and not to an empty field.
  struct SCase {
    const char* pchName;
    std::function<void(PasswordDialogWindowController&)> fnAnswer;
    bool bGivesPassword;
  } const asCases[] = {
      {"OK", [](PasswordDialogWindowController& c) { c.passwordTextField()->setText("s3cret"), c.okPressed(); }, true},
      {"Cancel", [](PasswordDialogWindowController& c) { c.passwordTextField()->setText("s3cret"), c.cancelPressed(); },
       false},
      {"closed", [](PasswordDialogWindowController& c) { c.passwordTextField()->setText("s3cret"), c.windowWillClose(); },
       false},
      {"closed empty", [](PasswordDialogWindowController& c) { c.windowWillClose(); }, false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    cSheets.vOn<PasswordDialogWindowController>(s.fnAnswer);
    // cAsk makes and runs its own dialog, which the script reaches through the sheet runner. The
    // optional is empty unless the dialog ended with OK.
    const std::optional<CXPString> c = PasswordDialogWindowController::cAsk();
    EXPECT_EQ(c.has_value(), s.bGivesPassword);
    if (c) {
      EXPECT_TRUE(*c == CXPString("s3cret"));
    }
  }
}

// The core's decomposition matches Qt's for every code point, alone and
// after a base letter.
TEST(PasswordDialog, CoreDecompositionMatchesQtForEveryCodePoint) {
  size_t ulChecked = 0;
  for (char32_t u = 1; u <= 0x10FFFF; ++u) {
    // Surrogates are halves of UTF-16 pairs and not characters of their own, so they have no valid
    // UTF-8 form to compare.
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    const QString strQt = QString::fromUcs4(&u, 1);
    // Qt normalises to the version it was built with; compare what is
    // assigned in both.
    if (QChar::unicodeVersion(u) == QChar::Unicode_Unassigned) continue;
    // The trailing U+0323 tests the ordering of marks too. It has a lower combining class than
    // marks placed above, so for U+0301 the sequence a, 0301, 0323 must come out as a, 0323, 0301.
    const QByteArray cIn = (QStringLiteral("a") + strQt + QChar(0x0323)).toUtf8();
    const QByteArray cQt = (QStringLiteral("a") + strQt + QChar(0x0323)).normalized(QString::NormalizationForm_D).toUtf8();
    const std::string strCore = strNFDFromUTF8(std::string(cIn.constData(), static_cast<size_t>(cIn.size())));
    ASSERT_EQ(strToHex(strCore), strToHex(std::string(cQt.constData(), static_cast<size_t>(cQt.size()))))
        << "U+" << std::hex << static_cast<unsigned>(u);
    ++ulChecked;
  }
  // Unassigned code points are skipped, so this lower bound keeps the test from passing after
  // comparing hardly anything.
  EXPECT_GT(ulChecked, 140000u);
}

// --- progress ---

TEST(ProgressDialog, BarRangeAndEnd) {
  ProgressDialogWindowController c;
  EXPECT_EQ(c.progressBar()->minimum(), 0);
  EXPECT_EQ(c.progressBar()->maximum(), 100);
  EXPECT_EQ(c.progressBar()->value(), 0);
  // Any value below 100 just moves the bar; 99 is the last one that leaves the dialog open.
  for (ULONG32 ul : {0u, 1u, 57u, 99u}) {
    c.vSetProgress(ul);
    EXPECT_EQ(c.progressBar()->value(), static_cast<int>(ul));
    EXPECT_FALSE(c.bIsClosed());
  }
  c.vSetProgress(100);
  EXPECT_EQ(c.result(), 1u);
  EXPECT_TRUE(c.bIsClosed());
}

// The script stands in for the sheet's modal loop on the test's thread while a second thread
// reports 25, 50 and 100.
TEST(ProgressDialog, ReportsFromAnotherThreadReachTheRunningSheet) {
  CScriptedSheets cSheets;
  std::thread cTransfer;
  std::vector<int> cSeen;
  cSheets.vOn<ProgressDialogWindowController>([&](ProgressDialogWindowController& c) {
    EXPECT_EQ(ProgressDialogWindowController::pcRunning(), &c);
    // The sheet's loop: events until the transfer ends it.
    QElapsedTimer cTime;
    cTime.start();
    // The time limit turns a lost report into a failed expectation instead of a test that never
    // ends.
    while (!c.bIsClosed() && cTime.elapsed() < 30000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      // Only changes are noted. Several reports may arrive in one round of events, so 25 may be
      // missed, and the check below looks at the last value alone.
      if (cSeen.empty() || cSeen.back() != c.progressBar()->value()) cSeen.push_back(c.progressBar()->value());
    }
  });
  const ULONG32 ulResult = ProgressDialogWindowController::ulRun([&] {
    cTransfer = std::thread([] {
      for (ULONG32 ul : {25u, 50u, 100u}) ProgressDialogWindowController::vReportProgress(ul);
    });
  });
  // A std::thread that is still joinable when destroyed terminates the program, so the join must
  // come before the test returns.
  cTransfer.join();
  EXPECT_EQ(ulResult, 1u);
  // The report of 100 closes the sheet without moving the bar, so 50 is the last value seen.
  EXPECT_EQ(cSeen.back(), 50);
  EXPECT_EQ(ProgressDialogWindowController::pcRunning(), nullptr);
  // A late report finds no sheet and is dropped.
  ProgressDialogWindowController::vReportProgress(40);
  // Running the pending events gives the late report its chance to be handled, so a use of the
  // finished dialog would show up here.
  QCoreApplication::processEvents();

  // Closing the window ends the sheet with 0.
  cSheets.vOn<ProgressDialogWindowController>([](ProgressDialogWindowController& c) { c.windowWillClose(); });
  // The start function may be null; the sheet then runs with nothing feeding it.
  EXPECT_EQ(ProgressDialogWindowController::ulRun(nullptr), 0u);
}

}  // namespace
}  // namespace vantor_test
