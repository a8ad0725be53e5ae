// The PIN sheet and the four locking-options sheets, driven through their
// actions; the edit-access button also through its nested sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <string>

#include "Core/FamilyDialogs.h"
#include "VantorQt/LockingOptionsWindowController.h"
#include "VantorQt/PinDialogWindowController.h"
#include "VantorQt/QtFamilyDialogs.h"

namespace {

// Shown and ticked are separate on purpose: a box can be on while hidden, and the sheet has to
// treat the two differently.
SPinDialogSetup sSetup(bool bShowRecall, bool bShowRestricted, bool bRecallTicked, bool bRestrictedTicked) {
  SPinDialogSetup s;
  s.strPrompt = "Enter PIN to lock device";
  s.bShowFrontPanelRecall = bShowRecall;
  s.bShowRestrictedControlPanel = bShowRestricted;
  s.bFrontPanelRecallChecked = bRecallTicked;
  s.bRestrictedControlPanelChecked = bRestrictedTicked;
  s.ulLockFamily = LOCK_FAMILY_KARVO;
  return s;
}

TEST(PinDialog, ResultWordOfThePinAndTheBoxesShown) {
  // The PIN fills the low part of the result and each box adds a bit above it: 0x10000 for recall,
  // 0x20000 for restricted access. With PIN 42 (0x2A) and both boxes that gives 0x3002A. An empty
  // field counts as 0, and "0042" is read as decimal 42, not as octal.
  struct SCase {
    const char* pchName;
    SPinDialogSetup s;
    QString strPin;
    ULONG32 ulResult;
  } cases[] = {
      {"BothShownAndTicked", sSetup(true, true, true, true), "42", 0x3002A},
      {"BothHiddenButOn", sSetup(false, false, true, true), "42", 42},
      {"OnlyRecallShown", sSetup(true, false, true, true), "42", 0x1002A},
      {"ShownNotTicked", sSetup(true, true, false, false), "9999", 9999},
      {"EmptyField", sSetup(true, true, true, true), "", 0x30000},
      {"LeadingZeros", sSetup(false, false, false, false), "0042", 42},
  };
  for (const SCase& t : cases) {
    SCOPED_TRACE(t.pchName);
    ULONG32 ulMask = 0;
    PinDialogWindowController c(t.s, &ulMask);
    EXPECT_EQ(c.labelTextField->text(), "Enter PIN to lock device");
    EXPECT_EQ(c.presetCheck->isHidden(), !t.s.bShowFrontPanelRecall);
    EXPECT_EQ(c.accessCheck->isHidden(), !t.s.bShowRestrictedControlPanel);
    EXPECT_EQ(c.editAccessButton->isHidden(), !t.s.bShowRestrictedControlPanel);
    // A hidden box keeps its tick, yet the expected results leave its bit out: a bit needs the box
    // both shown and ticked.
    EXPECT_EQ(c.presetCheck->isChecked(), t.s.bFrontPanelRecallChecked);
    EXPECT_EQ(c.accessCheck->isChecked(), t.s.bRestrictedControlPanelChecked);
    // insert() runs the field's validator as typing does, whereas setText() would bypass it.
    c.pinTextField->insert(t.strPin);
    c.okPressed();
    EXPECT_EQ(c.result(), t.ulResult);
  }
}

TEST(PinDialog, TheFieldIsMaskedAndTakesAtMostFourDigits) {
  ULONG32 ulMask = 0;
  PinDialogWindowController c(sSetup(false, false, false, false), &ulMask);
  EXPECT_EQ(c.pinTextField->echoMode(), QLineEdit::Password);
  c.pinTextField->insert("1234");
  // With four digits in place, "5" is refused for length and the others because they are not
  // digits; the text stays as it was each time.
  for (const char* pch : {"5", "a", "-", " ", "+"}) {
    c.pinTextField->insert(pch);
    EXPECT_EQ(c.pinTextField->text(), "1234") << pch;
  }
  c.pinTextField->clear();
  // An insertion is taken whole or not at all: "12a" leaves the field empty instead of keeping
  // "12".
  c.pinTextField->insert("12a");
  EXPECT_EQ(c.pinTextField->text(), "");
  PinValueFormatter cFormatter;
  // The empty text is acceptable too, which is what lets OK work on an empty field.
  for (const char* pch : {"", "0", "0000", "9999"}) {
    QString str(pch);
    int iPos = 0;
    EXPECT_EQ(cFormatter.validate(str, iPos), QValidator::Acceptable) << pch;
  }
  for (const char* pch : {"12345", "1a", "-1", " 1", "1.5"}) {
    QString str(pch);
    int iPos = 0;
    EXPECT_EQ(cFormatter.validate(str, iPos), QValidator::Invalid) << pch;
  }
}

TEST(PinDialog, CancelAndClosingAnswerMinusOne) {
  for (int iWay = 0; iWay < 2; ++iWay) {
    ULONG32 ulMask = 5;
    PinDialogWindowController c(sSetup(true, true, true, true), &ulMask);
    // The result starts out as the cancel value. It cannot be mistaken for an accepted PIN, whose
    // largest result is 9999 with both bits, 0x3270F.
    EXPECT_EQ(c.result(), 0xFFFFFFFFu) << "nothing chosen yet";
    c.pinTextField->insert("42");
    if (iWay == 0) {
      c.cancelPressed();
    } else {
      c.reject();
    }
    EXPECT_EQ(c.result(), 0xFFFFFFFFu);
    // The mask belongs to the caller, and leaving the sheet without OK must not disturb it.
    EXPECT_EQ(ulMask, 5u);
  }
}

TEST(PinDialog, EditAccessEditsTheCallersMask) {
  ULONG32 ulMask = 0x80000001;
  PinDialogWindowController c(sSetup(false, true, false, true), &ulMask);
  std::vector<std::pair<ULONG32, ULONG32>> cAsked;
  ULONG32 ulAnswer = 0x80000001;  // Cancel in the sheet answers the mask handed in
  // Takes the place of the nested options sheet, recording what it was asked and returning
  // whatever ulAnswer holds at that moment.
  c.vSetRunLockingOptions([&](ULONG32 ulFamily, ULONG32 ul) {
    cAsked.emplace_back(ulFamily, ul);
    return ulAnswer;
  });
  c.editAccessButton->click();
  EXPECT_EQ(ulMask, 0x80000001u);
  ulAnswer = 0x00001000;
  c.editAccessPressed();
  EXPECT_EQ(ulMask, 0x00001000u);
  // Both calls were handed 0x80000001, because the first answer equalled the mask and left it
  // unchanged; only the second answer replaced it.
  EXPECT_EQ(cAsked, (std::vector<std::pair<ULONG32, ULONG32>>{{LOCK_FAMILY_KARVO, 0x80000001},
                                                                {LOCK_FAMILY_KARVO, 0x80000001}}));
  c.okPressed();
  // No PIN was entered, so the number part is 0 and the flag of the ticked box is all that is
  // left.
  EXPECT_EQ(c.result(), PIN_RESTRICTED_CONTROL_PANEL);

  // A family without a sheet: nothing happens.
  SPinDialogSetup s = sSetup(false, true, false, false);
  s.ulLockFamily = LOCK_FAMILY_NONE;
  ULONG32 ulOther = 7;
  PinDialogWindowController cNone(s, &ulOther);
  // If the sheet asked anyway, the test would fail here, and the returned 0 would also overwrite
  // the 7 checked below.
  cNone.vSetRunLockingOptions([&](ULONG32, ULONG32) -> ULONG32 {
    ADD_FAILURE() << "no sheet for this family";
    return 0;
  });
  cNone.editAccessPressed();
  EXPECT_EQ(ulOther, 7u);
}

TEST(PinDialog, EditAccessRunsTheFamilySheetOverThePinSheet) {
  // Both sheets in their nested loops, answered from timers.
  CQtFamilyDialogs cDialogs;
  ULONG32 ulMask = 0;
  QString strSeenClass;
  // Each sheet blocks in its own event loop, so the step that answers it must be queued before it
  // opens: this timer before the PIN dialog runs, the inner one before editAccessPressed().
  QTimer::singleShot(0, [&] {
    auto* pcPin = qobject_cast<PinDialogWindowController*>(QApplication::activeModalWidget());
    ASSERT_NE(pcPin, nullptr);
    pcPin->pinTextField->insert("1357");
    QTimer::singleShot(0, [&, pcPin] {
      auto* pcOptions = qobject_cast<LockingOptionsWindowController*>(QApplication::activeModalWidget());
      ASSERT_NE(pcOptions, nullptr);
      strSeenClass = pcOptions->metaObject()->className();
      EXPECT_EQ(pcOptions->parentWidget(), pcPin);
      pcOptions->pcCheck("disableRoutingWizardCheck")->setChecked(true);
      pcOptions->okPressed();
      // Queued instead of called directly, so the options sheet can finish and hand back its mask
      // before the PIN sheet under it is closed.
      QTimer::singleShot(0, [pcPin] { pcPin->okPressed(); });
    });
    pcPin->editAccessPressed();
  });
  const ULONG32 ulResult = cDialogs.ulRunPinDialog(sSetup(true, true, false, true), &ulMask);
  // The recall box was shown but not ticked, so only the restricted access bit joins the PIN.
  EXPECT_EQ(ulResult, 1357u | PIN_RESTRICTED_CONTROL_PANEL);
  EXPECT_EQ(strSeenClass, "KarvoLockingOptionsWindowController");
  // The one box ticked in the nested sheet arrives in the caller's mask as bit 28.
  EXPECT_EQ(ulMask, 1u << 28);
}

// --- locking options ---

std::unique_ptr<LockingOptionsWindowController> pcOptions(ULONG32 ulFamily, ULONG32 ulMask) {
  // Wraps the raw pointer so that each controller is deleted when its test drops it; a family
  // without a sheet gives null.
  return std::unique_ptr<LockingOptionsWindowController>(pcCreateLockingOptionsController(ulFamily, ulMask));
}

TEST(LockingOptions, EachLayoutAllTickedAllClearAndCancel) {
  // ulAllTicked has one bit for each box. 0xDFFFFFFF lacks bit 29, hence 31 boxes; 0x9FFFFFFF
  // lacks 29 and 30, hence 30; 0x0001FFFF is the low 17 bits.
  struct SCase {
    ULONG32 ulFamily;
    const char* pchClass;
    size_t ulBoxes;
    ULONG32 ulAllTicked;
  } cases[] = {
      {LOCK_FAMILY_KARVO, "KarvoLockingOptionsWindowController", 32, 0xFFFFFFFF},
      {LOCK_FAMILY_BRUMO, "BrumoLockingOptionsWindowController", 31, 0xDFFFFFFF},
      {LOCK_FAMILY_CORVEL, "MorvaneLockingOptionsWindowController", 30, 0x9FFFFFFF},
      {LOCK_FAMILY_TARVEX, "TarvexLockingOptionsWindowController", 17, 0x0001FFFF},
  };
  for (const SCase& t : cases) {
    SCOPED_TRACE(t.pchClass);
    auto pc = pcOptions(t.ulFamily, 0);
    ASSERT_NE(pc, nullptr);
    EXPECT_STREQ(pc->metaObject()->className(), t.pchClass);
    ASSERT_EQ(pc->cChecks().size(), t.ulBoxes);
    for (QCheckBox* pcBox : pc->cChecks()) EXPECT_FALSE(pcBox->isChecked()) << "mask 0 shows every box clear";
    pc->okPressed();
    EXPECT_EQ(pc->result(), 0u);

    pc = pcOptions(t.ulFamily, 0);
    for (QCheckBox* pcBox : pc->cChecks()) pcBox->click();
    pc->okPressed();
    EXPECT_EQ(pc->result(), t.ulAllTicked);

    // OK with nothing changed drops the bits without a box; Cancel keeps
    // the mask handed in bit for bit.
    pc = pcOptions(t.ulFamily, 0xFFFFFFFF);
    for (QCheckBox* pcBox : pc->cChecks()) EXPECT_TRUE(pcBox->isChecked());
    pc->okPressed();
    EXPECT_EQ(pc->result(), t.ulAllTicked);
    // Cancel has to return the mask it was given, not one rebuilt from the boxes. 0x60000000 holds
    // just bits 29 and 30, for which the Corvel layout has no box, and 0xFFFE0000 starts at bit
    // 17, above the last Tarvex box.
    for (ULONG32 ulMask : {0xFFFFFFFFu, 0xA5A5A5A5u, 0x60000000u, 0xFFFE0000u}) {
      pc = pcOptions(t.ulFamily, ulMask);
      // Flipping each box first makes sure the boxes disagree with the mask when Cancel is
      // pressed.
      for (QCheckBox* pcBox : pc->cChecks()) pcBox->click();
      pc->cancelPressed();
      EXPECT_EQ(pc->result(), ulMask);
    }
    pc = pcOptions(t.ulFamily, 0x12345678);
    pc->reject();
    EXPECT_EQ(pc->result(), 0x12345678u);
  }
  EXPECT_EQ(pcOptions(LOCK_FAMILY_NONE, 0), nullptr);
}

TEST(LockingOptions, OutletsSitAtTheirBits) {
  // Ties bits to outlet names, since a box at the wrong bit would lock a different function. Gaps
  // in a layout are covered by rows whose name is null.
  struct SCase {
    ULONG32 ulFamily;
    ULONG32 ulBit;
    const char* pchOutlet;  // null: no box for the bit
  } cases[] = {
      {LOCK_FAMILY_KARVO, 0, "disableEditInputGainsCheck"},     {LOCK_FAMILY_KARVO, 16, "disableEditOutputDEQCheck"},
      {LOCK_FAMILY_KARVO, 22, "disableViewInputPhaseCheck"},    {LOCK_FAMILY_KARVO, 29, "disableSampleRateChangeCheck"},
      {LOCK_FAMILY_KARVO, 31, "disableOpenSaveFilesCheck"},     {LOCK_FAMILY_BRUMO, 16, "disableEditInputGEQCheck"},
      {LOCK_FAMILY_BRUMO, 17, "disableViewInputGEQCheck"},      {LOCK_FAMILY_BRUMO, 29, nullptr},
      {LOCK_FAMILY_BRUMO, 30, "disableEditAESConfigCheck"},     {LOCK_FAMILY_CORVEL, 10, "disableEditLocalMatrixCheck"},
      {LOCK_FAMILY_CORVEL, 11, "disableViewLocalMatrixCheck"},  {LOCK_FAMILY_CORVEL, 16, "disableEditNetworkMatrixCheck"},
      {LOCK_FAMILY_CORVEL, 29, nullptr},                        {LOCK_FAMILY_CORVEL, 30, nullptr},
      {LOCK_FAMILY_CORVEL, 31, "disableOpenSaveFilesCheck"},    {LOCK_FAMILY_TARVEX, 0, "disableEditOutputGainsCheck"},
      {LOCK_FAMILY_TARVEX, 10, "disableViewOutputPhaseCheck"},  {LOCK_FAMILY_TARVEX, 16, "disableOpenSaveFilesCheck"},
      {LOCK_FAMILY_TARVEX, 17, nullptr},
  };
  for (const SCase& t : cases) {
    SCOPED_TRACE(std::to_string(t.ulFamily) + " bit " + std::to_string(t.ulBit));
    auto pc = pcOptions(t.ulFamily, 0);
    QCheckBox* pcBox = pc->pcCheckForBit(t.ulBit);
    if (!t.pchOutlet) {
      EXPECT_EQ(pcBox, nullptr);
      continue;
    }
    ASSERT_NE(pcBox, nullptr);
    EXPECT_EQ(pcBox->objectName(), t.pchOutlet);
    // Lookup by bit and lookup by name must lead to the same box object.
    EXPECT_EQ(pc->pcCheck(t.pchOutlet), pcBox);
    // Only this box ticked gives only this bit.
    pcBox->click();
    pc->okPressed();
    // The shift uses an unsigned 1 because the rows go up to bit 31, which does not fit a signed
    // 32-bit int.
    EXPECT_EQ(pc->result(), 1u << t.ulBit);
  }
}

TEST(LockingOptions, OnlyTheOnStateSetsABit) {
  auto pc = pcOptions(LOCK_FAMILY_KARVO, 0x80000001);
  EXPECT_TRUE(pc->pcCheckForBit(0)->isChecked());
  EXPECT_TRUE(pc->pcCheckForBit(31)->isChecked());
  EXPECT_FALSE(pc->pcCheckForBit(30)->isChecked());
  pc->pcCheckForBit(0)->setTristate(true);
  // Qt's isChecked() is also true for a partly checked box, so the sheet has to compare the check
  // state itself. Bit 0 drops out and 0x80000001 becomes 0x80000000.
  pc->pcCheckForBit(0)->setCheckState(Qt::PartiallyChecked);
  pc->okPressed();
  EXPECT_EQ(pc->result(), 0x80000000u);
}

}  // namespace
