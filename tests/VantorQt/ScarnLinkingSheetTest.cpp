// The Scarn linking sheet driven through its boxes and buttons: the change
// and display rules, and what reaches the device on OK, close and Cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <cstring>
#include <vector>

#include "Core/FamilyDialogs.h"
#include "VantorQt/QtFamilyDialogs.h"
#include "VantorQt/QtSheets.h"
#include "VantorQt/ScarnLinkingWindowController.h"

namespace {

// Ticks and clears the sheet's link boxes and compares the eight bytes it works on: four for
// inputs, then four for outputs, each with the bits of its channel's group. A fake device supplies
// the starting bytes and counts writes, which separates the sheet's working copy from what reaches
// the device. The fake has to be set up before the sheet is built, as the sheet takes its links
// and number of inputs from it. Most tests build the sheet directly; the last runs it through the
// application's dialogs with a runner that presses the buttons.
typedef std::vector<UCHAR> Bytes;

struct CFakeDevice : CLinkingSheetDevice {
  ULONG32 ulGetNumInputs() override { return ulInputs; }
  void vGetLinks(UCHAR auc[LINKING_SHEET_LINK_BYTES]) override { std::memcpy(auc, cLinks.data(), 8); }
  void vSetLinks(const UCHAR auc[LINKING_SHEET_LINK_BYTES]) override {
    cLinks.assign(auc, auc + 8);
    // Counted apart from the bytes, because writing back equal links would not show in cLinks.
    ++ulSets;
  }
  ULONG32 ulInputs = 4;
  Bytes cLinks = {1, 2, 4, 8, 1, 2, 4, 8};
  ULONG32 ulSets = 0;
};

Bytes cWorking(const ScarnLinkingWindowController& c) { return Bytes(c.pucWorkingLinks(), c.pucWorkingLinks() + 8); }

// The box of row r, column c (0-based, c >= r) of a side.
QCheckBox* pcBox(const QList<QCheckBox*>& cBoxes, int r, int c) {
  // Counts through the upper triangle row by row, the order of the sheet's lists. Rows hold 4, 3,
  // 2 and 1 boxes, so row 1, column 2 is index 4 + 1 = 5.
  int i = 0;
  for (int rr = 0; rr < 4; ++rr)
    for (int cc = rr; cc < 4; ++cc, ++i)
      if (rr == r && cc == c) return cBoxes[i];
  // Reached for a box below the diagonal or outside the grid; the callers use the pointer
  // unchecked, so they must pass c >= r.
  return nullptr;
}

TEST(ScarnLinkingSheetTest, BoxesCarryTheirTagsInArrayOrder) {
  CFakeDevice d;
  ScarnLinkingWindowController c(&d);
  ASSERT_EQ(c.inputLinks.size(), 10);
  ASSERT_EQ(c.outputLinks.size(), 10);
  // The digits are side, row and column, the last two from 1: 423 links inputs B and C. The output
  // lists have the same order with 3 as the first digit, hence the 100 less below.
  const int aiInputs[] = {411, 412, 413, 414, 422, 423, 424, 433, 434, 444};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(ScarnLinkingWindowController::iTag(c.inputLinks[i]), aiInputs[i]);
    EXPECT_EQ(ScarnLinkingWindowController::iTag(c.outputLinks[i]), aiInputs[i] - 100);
  }
}

// Ticking joins the whole groups of row and column: {1,3} is 05 and {2} is 02, so their three
// bytes become 07. Clearing takes out just the column's channel: without output 3, 07 becomes 03
// for outputs 1 and 2, and output 3 returns to 04.
TEST(ScarnLinkingSheetTest, TickingAndClearingMergeAndSplitGroupsOnlyFromTheLowestRow) {
  struct SCase {
    const char* pchName;
    Bytes cStart;
    bool bOutputs;
    int r, c;
    Bytes cEnd;
  };
  const SCase asCases[] = {
      {"outputs {1,3} {2}: tick 2_3", {1, 2, 4, 8, 0x05, 0x02, 0x05, 0x08}, true, 1, 2, {1, 2, 4, 8, 7, 7, 7, 8}},
      {"outputs 1-3: clear 1_3", {1, 2, 4, 8, 7, 7, 7, 8}, true, 0, 2, {1, 2, 4, 8, 3, 3, 4, 8}},
      {"inputs A B: clear A_B", {3, 3, 4, 8, 1, 2, 4, 8}, false, 0, 1, {1, 2, 4, 8, 1, 2, 4, 8}},
      {"inputs: tick A_D", {1, 2, 4, 8, 1, 2, 4, 8}, false, 0, 3, {9, 2, 4, 9, 1, 2, 4, 8}},
      {"a diagonal box", {3, 3, 4, 8, 1, 2, 4, 8}, false, 0, 0, {3, 3, 4, 8, 1, 2, 4, 8}},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CFakeDevice d;
    d.cLinks = s.cStart;
    ScarnLinkingWindowController c(&d);
    const QList<QCheckBox*>& cBoxes = s.bOutputs ? c.outputLinks : c.inputLinks;
    QCheckBox* pc = pcBox(cBoxes, s.r, s.c);
    // click does nothing on a disabled box, so without this check a wrongly disabled row would
    // look like a wrong result.
    ASSERT_TRUE(pc->isEnabled());
    pc->click();
    EXPECT_EQ(cWorking(c), s.cEnd);
    EXPECT_TRUE(pcBox(cBoxes, s.r, s.r)->isChecked());  // the diagonal stays on
    EXPECT_EQ(d.ulSets, 0u);                            // the device only at the end
  }

  // Outputs 1-3 linked: row 2 disabled; clearing 1_3 leaves it so and
  // enables row 3.
  CFakeDevice d;
  d.cLinks = {1, 2, 4, 8, 7, 7, 7, 8};
  ScarnLinkingWindowController c(&d);
  // Output 2 belongs to a group whose lowest member is output 1, so its row is disabled, its
  // diagonal box included.
  EXPECT_FALSE(pcBox(c.outputLinks, 1, 1)->isEnabled());
  EXPECT_FALSE(pcBox(c.outputLinks, 2, 3)->isEnabled());
  EXPECT_TRUE(pcBox(c.outputLinks, 3, 3)->isEnabled());
  pcBox(c.outputLinks, 0, 2)->click();
  EXPECT_FALSE(pcBox(c.outputLinks, 1, 2)->isEnabled());
  // Output 3 is now alone and so the lowest of its own group, which gives its row back.
  EXPECT_TRUE(pcBox(c.outputLinks, 2, 3)->isEnabled());
  EXPECT_TRUE(pcBox(c.outputLinks, 0, 1)->isChecked());
  EXPECT_FALSE(pcBox(c.outputLinks, 0, 2)->isChecked());
}

TEST(ScarnLinkingSheetTest, TwoInputsShowOnlyTheirBoxesAndCaptions) {
  CFakeDevice d;
  d.ulInputs = 2;
  ScarnLinkingWindowController c(&d);
  for (int i = 0; i < 10; ++i) {
    const int t = ScarnLinkingWindowController::iTag(c.inputLinks[i]);
    // The boxes left are A_A, A_B and B_B. A box is hidden as soon as its row or column is C or D,
    // while the outputs do not depend on the number of inputs.
    EXPECT_EQ(!c.inputLinks[i]->isHidden(), t == 411 || t == 412 || t == 422) << t;
    EXPECT_FALSE(c.outputLinks[i]->isHidden()) << i;
  }
  for (QLabel* pc : {c.labelC, c.labelD, c.labelInputC, c.labelInputD}) EXPECT_TRUE(pc->isHidden());
  CFakeDevice d4;
  ScarnLinkingWindowController c4(&d4);
  for (QLabel* pc : {c4.labelC, c4.labelD, c4.labelInputC, c4.labelInputD}) EXPECT_FALSE(pc->isHidden());
}

TEST(ScarnLinkingSheetTest, ResetRestoresOneSideOnly) {
  CFakeDevice d;
  // Both sides start with links, so a reset that reached across to the other side would change
  // bytes it should keep.
  d.cLinks = {3, 3, 0xC, 0xC, 7, 7, 7, 8};
  ScarnLinkingWindowController c(&d);
  c.resetInputLinksPressed();
  EXPECT_EQ(cWorking(c), (Bytes{1, 2, 4, 8, 7, 7, 7, 8}));
  c.resetOutputLinksPressed();
  EXPECT_EQ(cWorking(c), (Bytes{1, 2, 4, 8, 1, 2, 4, 8}));
}

// Closing the window counts as accepting: it applies changed links like OK and differs in the
// result alone. Unchanged links are not written either way.
TEST(ScarnLinkingSheetTest, OkAndCloseApplyChangedLinksCancelNever) {
  struct SCase {
    const char* pchName;
    bool bEdit;
    int iEnd;  // 0 OK, 1 window closed, 2 Cancel
    ULONG32 ulResult;
    ULONG32 ulSets;
  };
  const SCase asCases[] = {
      {"OK changed", true, 0, LINKING_SHEET_OK, 1},       {"closed changed", true, 1, LINKING_SHEET_CLOSED, 1},
      {"Cancel changed", true, 2, LINKING_SHEET_CANCEL, 0}, {"OK unchanged", false, 0, LINKING_SHEET_OK, 0},
      {"closed unchanged", false, 1, LINKING_SHEET_CLOSED, 0},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CFakeDevice d;
    // Run through the application's dialogs: the runner plays the user.
    auto cOld = CQtSheets::cSetSheetRunner([&s](CQtDialogController& cDialog, ESheetParent) {
      // The unchecked cast holds because the linking sheet is the one dialog this test runs.
      auto& c = static_cast<ScarnLinkingWindowController&>(cDialog);
      if (s.bEdit) pcBox(c.outputLinks, 0, 1)->click();
      if (s.iEnd == 0) c.okPressed();
      if (s.iEnd == 1) c.window()->reject();  // the window's close button
      if (s.iEnd == 2) c.cancelPressed();
    });
    CQtFamilyDialogs cDialogs;
    EXPECT_EQ(cDialogs.ulRunLinkingSheet(&d), s.ulResult);
    CQtSheets::cSetSheetRunner(cOld);
    EXPECT_EQ(d.ulSets, s.ulSets);
    // Ticking 1_2 gives both outputs 01 | 02 = 03; without a write the device keeps its starting
    // bytes.
    EXPECT_EQ(d.cLinks, s.ulSets ? (Bytes{1, 2, 4, 8, 3, 3, 4, 8}) : (Bytes{1, 2, 4, 8, 1, 2, 4, 8}));
  }
}

}  // namespace
