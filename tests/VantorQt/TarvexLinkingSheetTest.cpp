// The Tarvex output-linking sheet driven through its boxes and buttons: the
// tags, the change and display rules over sixteen 32-bit masks, and what
// reaches the device on OK, close and Cancel.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <vector>

#include "Core/FamilyDialogs.h"
#include "VantorQt/QtFamilyDialogs.h"
#include "VantorQt/QtSheets.h"
#include "VantorQt/TarvexLinkingWindowController.h"

namespace {

// The tests put the sheet's controller over a fake device that holds sixteen masks, where bit k of
// a mask stands for output k + 1. Clicks change only the controller's working masks; the device
// gets them when the sheet ends. The first two tests build the controller directly. The others go
// through CQtFamilyDialogs with a sheet runner that plays the user, and put the former runner back
// afterwards.
typedef std::vector<ULONG32> Masks;

// The unlinked state: each output's mask holds only its own bit, so output 9 (k = 8) has 0x0100.
Masks cAlone() {
  Masks c(16);
  for (ULONG32 k = 0; k < 16; ++k) c[k] = 1u << k;
  return c;
}

struct CFakeDevice : COutputLinkingSheetDevice {
  void vGetOutputLinks(ULONG32 aul[OUTPUT_LINKING_SHEET_OUTPUTS]) override {
    for (ULONG32 k = 0; k < 16; ++k) aul[k] = cLinks[k];
  }
  void vSetOutputLinks(const ULONG32 aul[OUTPUT_LINKING_SHEET_OUTPUTS]) override {
    cLinks.assign(aul, aul + 16);
    ++ulSets;
  }
  Masks cLinks = cAlone();
  // Counts the writes, because sending masks equal to the old ones would not show in cLinks.
  ULONG32 ulSets = 0;
};

Masks cWorking(const TarvexLinkingWindowController& c) { return Masks(c.pulWorkingLinks(), c.pulWorkingLinks() + 16); }

TEST(TarvexLinkingSheetTest, BoxesAreNamedAndTaggedByRowAndColumnInArrayOrder) {
  CFakeDevice d;
  TarvexLinkingWindowController c(&d);
  // Only pairs with column >= row have a box, diagonal included: 16 * 17 / 2 = 136.
  ASSERT_EQ(c.outputLinks.size(), 136);
  // Index 16r - r(r - 1)/2 + (c - r): 1_16 is 15, 2_2 is 16, 16_16 is 135.
  struct {
    int iIndex;
    const char* pchName;
    // 30000 + 100 * row + column, so 10_16 has 31016.
    int iTag;
  } const asBoxes[] = {{0, "linkCheck1_1", 30101},    {15, "linkCheck1_16", 30116}, {16, "linkCheck2_2", 30202},
                       {22, "linkCheck2_8", 30208},   {114, "linkCheck10_16", 31016}, {135, "linkCheck16_16", 31616}};
  for (const auto& s : asBoxes) {
    SCOPED_TRACE(s.pchName);
    EXPECT_EQ(c.outputLinks[s.iIndex]->objectName().toStdString(), s.pchName);
    EXPECT_EQ(TarvexLinkingWindowController::iTag(c.outputLinks[s.iIndex]), s.iTag);
  }
  EXPECT_EQ(c.linkCheck(10, 16), c.outputLinks[114]);
  // Below the diagonal, or past column 16, there is no box and the lookup gives null.
  EXPECT_EQ(c.linkCheck(2, 1), nullptr);
  EXPECT_EQ(c.linkCheck(1, 17), nullptr);
  for (QCheckBox* pc : c.outputLinks) EXPECT_FALSE(pc->isHidden());
}

TEST(TarvexLinkingSheetTest, TickingAndClearingMergeAndSplitGroups) {
  struct SCase {
    const char* pchName;
    Masks cStart;
    ULONG32 ulRow, ulColumn;  // from 1
    Masks cEnd;
  };
  Masks cNineAndOne = cAlone(), cMerged = cAlone();
  // Outputs 1 and 9 are bits 0 and 8, hence 0x0101. Ticking 2_9 adds bit 1 and must reach the
  // whole group, so outputs 1, 2 and 9 all end with 0x0103.
  cNineAndOne[0] = cNineAndOne[8] = 0x0101;
  cMerged[0] = cMerged[1] = cMerged[8] = 0x0103;
  Masks cTail = cAlone(), cSplit = cAlone();
  // Outputs 10 to 16 are bits 9 to 15, 0xFE00. Clearing 10_16 takes bit 15 from the six that
  // remain, 0x7E00, and leaves output 16 with its own bit 0x8000 from cAlone.
  for (ULONG32 k = 9; k < 16; ++k) cTail[k] = 0xFE00;
  for (ULONG32 k = 9; k < 15; ++k) cSplit[k] = 0x7E00;
  Masks cHigh = cAlone(), cHighCleared = cAlone();
  cHigh[0] = cHigh[1] = 0x00030003;  // stray bits above output 16
  cHighCleared[0] = 0x0001;
  const SCase asCases[] = {
      {"groups {1,9} {2}: tick 2_9", cNineAndOne, 2, 9, cMerged},
      {"outputs 10-16: clear 10_16", cTail, 10, 16, cSplit},
      {"a diagonal box", cTail, 10, 10, cTail},
      {"clearing drops bits above 16", cHigh, 1, 2, cHighCleared},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CFakeDevice d;
    d.cLinks = s.cStart;
    TarvexLinkingWindowController c(&d);
    QCheckBox* pc = c.linkCheck(s.ulRow, s.ulColumn);
    // click() does nothing on a disabled box, and the diagonal case, which expects no change,
    // would then pass without testing anything.
    ASSERT_TRUE(pc->isEnabled());
    pc->click();
    EXPECT_EQ(cWorking(c), s.cEnd);
    EXPECT_TRUE(c.linkCheck(s.ulRow, s.ulRow)->isChecked());  // the diagonal stays on
    EXPECT_EQ(d.ulSets, 0u);                                   // the device only at the end
  }

  // Outputs 10-16 linked: only row 10 edits the group; clearing 10_16
  // frees output 16, whose row becomes enabled.
  CFakeDevice d;
  d.cLinks = cTail;
  TarvexLinkingWindowController c(&d);
  EXPECT_TRUE(c.linkCheck(10, 16)->isChecked());
  EXPECT_FALSE(c.linkCheck(11, 12)->isEnabled());
  EXPECT_FALSE(c.linkCheck(16, 16)->isEnabled());
  EXPECT_TRUE(c.linkCheck(1, 16)->isEnabled());
  c.linkCheck(10, 16)->click();
  EXPECT_TRUE(c.linkCheck(16, 16)->isEnabled());
  EXPECT_FALSE(c.linkCheck(15, 16)->isEnabled());
  EXPECT_FALSE(c.linkCheck(10, 16)->isChecked());
  EXPECT_TRUE(c.linkCheck(10, 15)->isChecked());
}

TEST(TarvexLinkingSheetTest, OkAndCloseApplyChangedMasksCancelNever) {
  struct SCase {
    const char* pchName;
    bool bEdit;
    int iEnd;  // 0 OK, 1 window closed, 2 Cancel
    ULONG32 ulResult;
    ULONG32 ulSets;
  };
  const SCase asCases[] = {
      {"OK changed", true, 0, LINKING_SHEET_OK, 1},         {"closed changed", true, 1, LINKING_SHEET_CLOSED, 1},
      {"Cancel changed", true, 2, LINKING_SHEET_CANCEL, 0}, {"OK unchanged", false, 0, LINKING_SHEET_OK, 0},
      {"closed unchanged", false, 1, LINKING_SHEET_CLOSED, 0},
  };
  Masks cLinked = cAlone();
  // Outputs 15 and 16 are bits 14 and 15, together 0xC000: the result of ticking 15_16.
  cLinked[14] = cLinked[15] = 0xC000;
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CFakeDevice d;
    // The runner is called in place of showing the sheet and ends it in one of three ways. It
    // captures s by reference, so it must be replaced before this pass of the loop ends.
    auto cOld = CQtSheets::cSetSheetRunner([&s](CQtDialogController& cDialog, ESheetParent) {
      auto& c = static_cast<TarvexLinkingWindowController&>(cDialog);
      if (s.bEdit) c.linkCheck(15, 16)->click();
      if (s.iEnd == 0) c.okPressed();
      if (s.iEnd == 1) c.window()->reject();  // the window's close button
      if (s.iEnd == 2) c.cancelPressed();
    });
    CQtFamilyDialogs cDialogs;
    EXPECT_EQ(cDialogs.ulRunOutputLinkingSheet(&d), s.ulResult);
    CQtSheets::cSetSheetRunner(cOld);
    EXPECT_EQ(d.ulSets, s.ulSets);
    // An expected write means the linked masks; otherwise the device must still hold its starting
    // ones.
    EXPECT_EQ(d.cLinks, s.ulSets ? cLinked : cAlone());
  }
}

TEST(TarvexLinkingSheetTest, ResetUnlinksEveryOutputAndOkSendsIt) {
  CFakeDevice d;
  // Two groups of eight, outputs 1 to 8 and 9 to 16.
  for (ULONG32 k = 0; k < 16; ++k) d.cLinks[k] = k < 8 ? 0x00FF : 0xFF00;
  auto cOld = CQtSheets::cSetSheetRunner([](CQtDialogController& cDialog, ESheetParent) {
    auto& c = static_cast<TarvexLinkingWindowController&>(cDialog);
    c.resetOutputLinksPressed();
    EXPECT_EQ(cWorking(c), cAlone());
    // While outputs are linked, the higher rows of a group are disabled; after the reset every row
    // must be editable again.
    for (ULONG32 r = 1; r <= 16; ++r) EXPECT_TRUE(c.linkCheck(r, r)->isEnabled()) << r;
    c.okPressed();
  });
  CQtFamilyDialogs cDialogs;
  EXPECT_EQ(cDialogs.ulRunOutputLinkingSheet(&d), LINKING_SHEET_OK);
  CQtSheets::cSetSheetRunner(cOld);
  // All sixteen masks go out in a single call.
  EXPECT_EQ(d.ulSets, 1u);
  EXPECT_EQ(d.cLinks, cAlone());
}

}  // namespace
