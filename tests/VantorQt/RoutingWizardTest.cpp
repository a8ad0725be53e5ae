// The routing wizard and its crossover tab, driven through their actions and
// widgets without a modal loop.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QApplication>
#include <algorithm>
#include <clocale>
#include <functional>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/FamilyDialogs.h"
#include "VantorQt/OnlyIntegerValueFormatter.h"
#include "VantorQt/QtFamilyDialogs.h"
#include "VantorQt/RoutingWizardWindowController.h"
#include "support/EveryFamily.h"
#include "support/RecordingPlatform.h"
#include "support/TestSupport.h"

using vantor_test::strHex;

namespace {

// The device as a family's glue presents it, recording the wizard's calls.
struct CRecordingRoutingDevice : CRoutingWizardDevice {
  // One entry for each vSetRoutingMode call. The link bytes and the crossover record are copied
  // here instead of kept as pointers, so a test can still compare them once the wizard is gone.
  struct SCall {
    ULONG32 ulMode;
    std::string strLinks;  // the bytes the model reads (12 or 16)
    XoverInfo cXover;
    bool bApply;
    bool bReset;
  };

  ERoutingLinkLayout eLayout = ROUTING_LINKS_4_INPUTS;
  bool bSixOutputs = false;
  ULONG32 ulTypes = XOVER_NUM_TYPES;
  ULONG32 ulMode = ROUTING_MODE_MIX_MATRIX;
  // A byte's bits name the channels in that channel's link group, so a byte with just its own bit
  // means unlinked. In the 4-input layout bytes 0 to 3 are inputs A to D and bytes 4 to 11 are
  // outputs 1 to 8; the last four are then never copied out.
  UCHAR aucLinks[ROUTING_NUM_LINK_BYTES] = {0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08,
                                            0x10, 0x20, 0x40, 0x80, 0x00, 0x00, 0x00, 0x00};
  std::vector<SCall> cCalls;
  int iRenames = 0;

  ERoutingLinkLayout eGetLinkLayout() override { return eLayout; }
  bool bIsSixOutputDevice() override { return bSixOutputs; }
  bool bOffersFreeRouting() override { return eLayout == ROUTING_LINKS_4_INPUTS; }
  ULONG32 ulGetNumXoverTypes() override { return ulTypes; }
  ULONG32 ulGetRoutingMode() override { return ulMode; }
  // Copies 12 or 16 bytes as the layout asks, so with four inputs the tail of the caller's buffer
  // stays as it was.
  void vGetLinkBytes(UCHAR* puc) override { std::memcpy(puc, aucLinks, ulDeviceBytes()); }
  void vSetRoutingMode(ULONG32 ulRoutingMode, const UCHAR* pucLinks, const XoverInfo* pcXover, bool bApply,
                       bool bReset) override {
    // The explicit length matters: a string built from the pointer alone would end at the first
    // zero byte.
    cCalls.push_back({ulRoutingMode, std::string(reinterpret_cast<const char*>(pucLinks), ulDeviceBytes()), *pcXover,
                      bApply, bReset});
  }
  void vAutoRenameCurrentMemoryChannelNames() override { ++iRenames; }

  // Inputs plus eight outputs at one byte each: 4 + 8 = 12, or 8 + 8 = 16. A six-output device
  // still carries the bytes of outputs 7 and 8.
  size_t ulDeviceBytes() const { return eLayout == ROUTING_LINKS_4_INPUTS ? 12 : 16; }
  // Switches to eight inputs, with the output bytes now starting at 8, and to nine filter types.
  // The layout change also makes bOffersFreeRouting return false. The tests call this before they
  // build the wizard, which takes its starting state from the device.
  void vUseCorvel() {
    eLayout = ROUTING_LINKS_8_INPUTS;
    std::memcpy(aucLinks, strHex("01 02 04 08 10 20 40 80 01 02 04 08 10 20 40 80").data(), 16);
    ulTypes = 9;
  }
};

// Hex text of part of the wizard's own working bytes, not the device's; the device learns of
// changes through vSetRoutingMode alone. The caller picks the offset by layout: outputs start at
// byte 4 with four inputs and at byte 8 with eight.
std::string strLinks(const RoutingWizardWindowController& c, size_t ulFrom, size_t ulCount) {
  return vantor_test::strToHex(std::string(reinterpret_cast<const char*>(c.pucGetLinking()) + ulFrom, ulCount));
}
// Turns the hex text into bytes and back, so that both sides of a comparison have the same
// spelling whatever the spacing in the literal.
std::string strExpect(const char* pchHex) { return vantor_test::strToHex(strHex(pchHex)); }

// The device's mode and its layout decide which button starts checked and which are hidden. A mode
// is also its button's index, so the hidden lists hold mode numbers: six outputs hide 2 to 5,
// eight outputs hide 6 and 7.
TEST(RoutingWizard, ModeButtonsFollowTheModeAndTheOutputs) {
  struct SCase {
    const char* pchName;
    bool bSix;
    bool bCorvel;
    ULONG32 ulDeviceMode;
    ULONG32 ulChecked;                    // the button that is on
    std::vector<ULONG32> cHidden;         // buttons hidden
  } cases[] = {
      {"EightOutputs2x4", false, false, 3, 3, {6, 7}},
      {"EightOutputs1x8", false, false, 2, 2, {6, 7}},
      {"SixOutputs2x2Aux", true, false, 7, 7, {2, 3, 4, 5}},
      {"SixOutputs2x3", true, false, 6, 6, {2, 3, 4, 5}},
      {"CorvelHasNoFreeRouting", false, true, 5, 5, {1, 6, 7}},
      // A damaged routing-mode byte starts in Mix Matrix.
      {"ModeByteAbove7", false, false, 9, 0, {6, 7}},
  };
  for (const SCase& t : cases) {
    SCOPED_TRACE(t.pchName);
    CRecordingRoutingDevice cDevice;
    if (t.bCorvel) cDevice.vUseCorvel();
    cDevice.bSixOutputs = t.bSix;
    cDevice.ulMode = t.ulDeviceMode;
    // The device has to be complete by here, because the checks below read the state the
    // constructor leaves.
    RoutingWizardWindowController c(&cDevice);
    EXPECT_EQ(c.ulGetRoutingMode(), t.ulChecked);
    for (ULONG32 m = 0; m < ROUTING_NUM_MODES; ++m) {
      EXPECT_EQ(c.routingModeButtons[m]->isChecked(), m == t.ulChecked) << "button " << m;
      const bool bHidden = std::find(t.cHidden.begin(), t.cHidden.end(), m) != t.cHidden.end();
      // isHidden reports an explicit hide. isVisible would be false for each button here, since
      // the window is never shown.
      EXPECT_EQ(c.routingModeButtons[m]->isHidden(), bHidden) << "button " << m;
      // The tag is 100 plus the mode, the same number routingChanged takes: mode 4 has tag 104.
      EXPECT_EQ(c.routingModeButtons[m]->property("tag").toInt(), 100 + static_cast<int>(m));
    }
  }
}

// Crossover modes overwrite the link bytes with their own pattern, while Mix Matrix and Free
// Routing leave what is there. The order of the clicks matters, as each check starts from the
// bytes the step before it left.
TEST(RoutingWizard, ChoosingAModeSetsItsLinkPattern) {
  CRecordingRoutingDevice cDevice;
  RoutingWizardWindowController c(&cDevice);
  c.routingModeButtons[ROUTING_MODE_2X4_XOVER]->click();
  EXPECT_EQ(c.ulGetRoutingMode(), 3u);
  // 2x4 links inputs A and B (01 | 02 = 03) and pairs outputs four apart: 11 is outputs 1 and 5,
  // the same way of the two speakers.
  EXPECT_EQ(strLinks(c, 0, 12), strExpect("03 03 04 08 11 22 44 88 11 22 44 88"));
  // Mix Matrix, Free Routing and the mode already set keep the bytes.
  c.routingModeButtons[ROUTING_MODE_MIX_MATRIX]->click();
  c.routingModeButtons[ROUTING_MODE_FREE_ROUTING]->click();
  // A second click on the checked button, which must neither clear the mode nor touch the bytes.
  c.routingModeButtons[ROUTING_MODE_FREE_ROUTING]->click();
  EXPECT_EQ(c.ulGetRoutingMode(), 1u);
  EXPECT_EQ(strLinks(c, 0, 12), strExpect("03 03 04 08 11 22 44 88 11 22 44 88"));
  c.routingChanged(104);
  // 4x2 unlinks the inputs again and groups the outputs alternately: 55 has bits 0, 2, 4 and 6, so
  // outputs 1, 3, 5 and 7, and AA has the even outputs.
  EXPECT_EQ(strLinks(c, 0, 12), strExpect("01 02 04 08 55 AA 55 AA 55 AA 55 AA"));
  // Tags outside 101 to 107 select Mix Matrix.
  for (int iTag : {99, 100, 108, -1}) {
    // Goes back to 4x2 first, so that ending in mode 0 shows the tag had an effect and is not left
    // over from the previous round.
    c.routingChanged(104);
    c.routingChanged(iTag);
    EXPECT_EQ(c.ulGetRoutingMode(), 0u) << iTag;
    EXPECT_TRUE(c.routingModeMatrix()->isChecked());
  }

  CRecordingRoutingDevice cSix;
  cSix.bSixOutputs = true;
  // Outputs 7 and 8 start linked to each other (40 | 80 = C0), a value the mode's pattern would
  // not produce, so a write to them would show.
  std::memcpy(cSix.aucLinks, strHex("01 02 04 08 01 02 04 08 10 20 C0 C0").data(), 12);
  RoutingWizardWindowController cSixWizard(&cSix);
  cSixWizard.routingModeButtons[ROUTING_MODE_2X2_XOVER_2AUX]->click();
  // 05 joins outputs 1 and 3, 0A joins 2 and 4, and the two aux outputs 5 and 6 stay alone as 10
  // and 20.
  EXPECT_EQ(strLinks(cSixWizard, 0, 12), strExpect("03 03 04 08 05 0A 05 0A 10 20 C0 C0"))
      << "outputs 7 and 8 keep their bytes";
}

// The grids are upper triangles: a box links its row's channel with its column's channel. Ticking
// merges two groups, and clearing takes the column's channel out of the row's group. A group is
// edited from the row of its lowest member, and the rows of the others are disabled.
TEST(RoutingWizard, LinkGridBoxesJoinAndSplitGroups) {
  CRecordingRoutingDevice cDevice;
  RoutingWizardWindowController c(&cDevice);
  QCheckBox* pcAB = c.inputLinkBoxes[0][1];
  QCheckBox* pcCD = c.inputLinkBoxes[2][3];
  // The tag's digits are the side (4 for inputs, 3 for outputs), then row and column counted from
  // 1, while the array indices count from 0. Box [0][1] is therefore 412.
  EXPECT_EQ(pcAB->property("tag").toInt(), 412);
  EXPECT_EQ(pcCD->property("tag").toInt(), 434);
  EXPECT_EQ(c.outputLinkBoxes[0][4]->property("tag").toInt(), 315);
  EXPECT_EQ(c.outputLinkBoxes[7][7]->property("tag").toInt(), 388);
  // Four inputs give 4 * 5 / 2 = 10 boxes with the diagonal, and eight outputs give 8 * 9 / 2 =
  // 36. This list leaves out the boxes of inputs E to H, which inputLinkBoxes still holds.
  EXPECT_EQ(c.inputLinks.size(), 10u);
  EXPECT_EQ(c.outputLinks.size(), 36u);

  pcAB->click();
  // Both members carry the whole group: A and B each become 01 | 02 = 03.
  EXPECT_EQ(strLinks(c, 0, 4), strExpect("03 03 04 08"));
  // Row B now follows A: its boxes are disabled; row A stays enabled.
  EXPECT_FALSE(c.inputLinkBoxes[1][1]->isEnabled());
  EXPECT_FALSE(c.inputLinkBoxes[1][3]->isEnabled());
  EXPECT_TRUE(c.inputLinkBoxes[0][3]->isEnabled());
  EXPECT_TRUE(c.inputLinkBoxes[1][1]->isChecked());
  pcCD->click();
  // C and D become 04 | 08 = 0C and the A-B group is untouched, so separate groups can exist side
  // by side.
  EXPECT_EQ(strLinks(c, 0, 4), strExpect("03 03 0C 0C"));
  pcAB->click();
  EXPECT_EQ(strLinks(c, 0, 4), strExpect("01 02 0C 0C"));
  // A diagonal box goes back to its bit.
  c.inputLinkBoxes[0][0]->click();
  EXPECT_TRUE(c.inputLinkBoxes[0][0]->isChecked());
  EXPECT_EQ(strLinks(c, 0, 4), strExpect("01 02 0C 0C"));

  c.outputLinkBoxes[0][4]->click();  // outputs 1 and 5
  // Outputs start at byte 4 here. Bytes 0 and 4 of that part become 01 | 10 = 11, and the other
  // six keep their own bit.
  EXPECT_EQ(strLinks(c, 4, 8), strExpect("11 02 04 08 11 20 40 80"));
  c.resetOutputLinksPressed();
  c.resetInputLinksPressed();
  EXPECT_EQ(strLinks(c, 0, 12), strExpect("01 02 04 08 01 02 04 08 10 20 40 80"));
  // Neither editing links nor resetting them moves the wizard out of Mix Matrix.
  EXPECT_EQ(c.ulGetRoutingMode(), 0u);

  // The 4-input layout hides inputs E to H.
  EXPECT_TRUE(c.inputLinkBoxes[3][4]->isHidden());
  EXPECT_TRUE(c.labelInputRow[4]->isHidden());
  EXPECT_TRUE(c.labelInputColumn[7]->isHidden());
  // The last box inside the layout, D with itself, so the hiding starts exactly at input E.
  EXPECT_FALSE(c.inputLinkBoxes[3][3]->isHidden());
  EXPECT_FALSE(c.outputLinkBoxes[6][7]->isHidden());
}

// Hiding goes by column as well as by row: a box disappears if either of its channels is missing
// from the device.
TEST(RoutingWizard, SixOutputsHideOutputs7And8AndCorvelShowsEightInputs) {
  CRecordingRoutingDevice cSix;
  cSix.bSixOutputs = true;
  RoutingWizardWindowController c(&cSix);
  EXPECT_TRUE(c.outputLinkBoxes[0][6]->isHidden());
  EXPECT_TRUE(c.outputLinkBoxes[6][7]->isHidden());
  EXPECT_TRUE(c.labelOutputRow[7]->isHidden());
  EXPECT_TRUE(c.labelOutputColumn[6]->isHidden());
  // Outputs 1 and 6, the last column a six-output device has.
  EXPECT_FALSE(c.outputLinkBoxes[0][5]->isHidden());

  CRecordingRoutingDevice cCorvel;
  cCorvel.vUseCorvel();
  RoutingWizardWindowController cWide(&cCorvel);
  // Eight inputs give 8 * 9 / 2 = 36 boxes, so the list grows with the layout.
  EXPECT_EQ(cWide.inputLinks.size(), 36u);
  EXPECT_FALSE(cWide.inputLinkBoxes[6][7]->isHidden());
  EXPECT_TRUE(cWide.routingModeFreeRouting()->isHidden());
  cWide.inputLinkBoxes[4][7]->click();  // E_H
  // E and H are bytes 4 and 7, and both become 10 | 80 = 90. The outputs follow from byte 8 and
  // stay unlinked.
  EXPECT_EQ(strLinks(cWide, 0, 16), strExpect("01 02 04 08 90 20 40 90 01 02 04 08 10 20 40 80"));
}

// OK calls vSetRoutingMode if the mode or links differ from the device's, or if apply or reset is
// ticked. Renaming channels is a separate call that can happen without it.
TEST(RoutingWizard, OkCallsTheModelOnlyWhenSomethingIsToBeApplied) {
  struct SCase {
    const char* pchName;
    std::function<void(RoutingWizardWindowController&)> fnEdit;
    bool bCalls;
    bool bApply;
    bool bReset;
    int iRenames;
  } cases[] = {
      {"Unchanged", [](RoutingWizardWindowController&) {}, false, false, false, 0},
      {"RenameOnly", [](RoutingWizardWindowController& c) { c.autoChannelNaming->click(); }, false, false, false, 1},
      {"ModeChanged", [](RoutingWizardWindowController& c) { c.routingModeButtons[3]->click(); }, true, false, false, 0},
      {"LinksChanged", [](RoutingWizardWindowController& c) { c.outputLinkBoxes[1][2]->click(); }, true, false, false, 0},
      {"LinksChangedAndBack",
       [](RoutingWizardWindowController& c) {
         c.outputLinkBoxes[0][2]->click();  // output 3 leaves the LF group and joins again
         // The comparison is between bytes, not a record of clicks: output 1's byte goes from 55
         // to 51 and back to 55, so nothing is left to send.
         c.outputLinkBoxes[0][2]->click();
       },
       false, false, false, 0},
      {"Reset", [](RoutingWizardWindowController& c) { c.resetSettingsRoutingTab->click(); }, true, false, true, 0},
      {"ApplyAndRename",
       [](RoutingWizardWindowController& c) {
         c.applySettingsXoverTab->click();
         c.autoChannelNaming->click();
       },
       true, true, false, 1},
  };
  for (const SCase& t : cases) {
    SCOPED_TRACE(t.pchName);
    CRecordingRoutingDevice cDevice;
    // The mode and the bytes match the pattern 4x2 sets by itself, so the unchanged case starts
    // without a difference.
    cDevice.ulMode = ROUTING_MODE_4X2_XOVER;
    std::memcpy(cDevice.aucLinks, strHex("01 02 04 08 55 AA 55 AA 55 AA 55 AA").data(), 12);
    RoutingWizardWindowController c(&cDevice);
    t.fnEdit(c);
    c.okButton->click();
    // The result is 1 for OK even when no call to the model was needed.
    EXPECT_EQ(c.result(), 1u);
    EXPECT_EQ(cDevice.iRenames, t.iRenames);
    // Asserted, not just expected, because cCalls[0] is read below.
    ASSERT_EQ(cDevice.cCalls.size(), t.bCalls ? 1u : 0u);
    if (!t.bCalls) continue;
    const auto& s = cDevice.cCalls[0];
    EXPECT_EQ(s.ulMode, c.ulGetRoutingMode());
    EXPECT_EQ(vantor_test::strToHex(s.strLinks), strLinks(c, 0, 12));
    EXPECT_EQ(s.bApply, t.bApply);
    EXPECT_EQ(s.bReset, t.bReset);
    EXPECT_TRUE(s.cXover == XoverInfo()) << "the fields and the record still hold the defaults";
  }
}

// Mode, reset and rename are all pending here, so a path that let one of them through would leave
// a call or a rename behind.
TEST(RoutingWizard, CancelAndClosingChangeNothing) {
  for (int iWay = 0; iWay < 2; ++iWay) {
    CRecordingRoutingDevice cDevice;
    RoutingWizardWindowController c(&cDevice);
    c.routingModeButtons[3]->click();
    c.resetSettingsRoutingTab->click();
    c.autoChannelNaming->click();
    if (iWay == 0) {
      c.cancelButton->click();
    } else {
      c.reject();  // the window's close button, Escape
    }
    EXPECT_EQ(c.result(), 0u);
    EXPECT_TRUE(cDevice.cCalls.empty());
    EXPECT_EQ(cDevice.iRenames, 0);
  }
}

// The two boxes show one flag: a click on either updates the other, and the second click clears
// the flag from the opposite tab.
TEST(RoutingWizard, ResetBoxesOfBothTabsAgree) {
  CRecordingRoutingDevice cDevice;
  RoutingWizardWindowController c(&cDevice);
  c.resetSettingsRoutingTab->click();
  EXPECT_TRUE(c.resetSettingsXoverTab->isChecked());
  EXPECT_TRUE(c.bResetSettingsToDefault());
  c.resetSettingsXoverTab->click();
  EXPECT_FALSE(c.resetSettingsRoutingTab->isChecked());
  EXPECT_FALSE(c.bResetSettingsToDefault());
}

// --- crossover tab ---

std::vector<QString> cShownTexts(const std::array<QLabel*, XOVER_MAX_WAYS>& a) {
  std::vector<QString> c;
  for (QLabel* pc : a) {
    if (!pc->isHidden()) c.push_back(pc->text());
  }
  return c;
}
// The overloads differ in the array length alone, four ways against five rows. Both drop hidden
// labels and keep the order, so the result compares directly with the list a mode should show.
std::vector<QString> cShownTexts(const std::array<QLabel*, XOVER_MAX_ROWS>& a) {
  std::vector<QString> c;
  for (QLabel* pc : a) {
    if (!pc->isHidden()) c.push_back(pc->text());
  }
  return c;
}

// A mode with n ways shows n columns of gain, delay and limiter fields and n + 1 filter rows: a
// high-pass below the lowest way, n - 1 crossovers between neighbours and a low-pass above the
// highest. For 2x4 that is four columns and five rows.
TEST(RoutingWizardCrossover, RowsOfEachMode) {
  struct SCase {
    ULONG32 ulMode;
    std::vector<QString> cWays;
    std::vector<QString> cRows;
  } cases[] = {
      {3, {"LF", "LMF", "HMF", "HF"}, {"HPF", "LF/LMF Xover", "LMF/HMF Xover", "HMF/HF Xover", "LPF"}},
      {4, {"LF", "HF"}, {"HPF", "LF/HF Xover", "LPF"}},
      {5, {"LF", "MF", "HF"}, {"HPF", "LF/MF Xover", "MF/HF Xover", "LPF"}},
  };
  for (const SCase& t : cases) {
    SCOPED_TRACE(t.ulMode);
    CRecordingRoutingDevice cDevice;
    cDevice.ulMode = t.ulMode;
    RoutingWizardWindowController c(&cDevice);
    // The count is asserted first because the tab is then looked up at index 2.
    ASSERT_EQ(c.tabView->count(), 3);
    EXPECT_EQ(c.tabView->tabText(2), "Crossover");
    EXPECT_FALSE(c.bCrossoverTabHidden());
    EXPECT_EQ(cShownTexts(c.delayLabel), t.cWays);
    EXPECT_EQ(cShownTexts(c.xoverLabel), t.cRows);
    const size_t n = t.cWays.size();
    for (size_t i = 0; i < XOVER_MAX_WAYS; ++i) {
      EXPECT_EQ(c.gainValue[i]->isHidden(), i >= n);
      EXPECT_EQ(c.dBLimLabel[i]->isHidden(), i >= n);
    }
    for (size_t j = 0; j < XOVER_MAX_ROWS; ++j) {
      // Compares with > where the ways use >=, as there is one row more than ways: with two ways,
      // rows 0 to 2 stay and rows 3 and 4 go.
      EXPECT_EQ(c.xoverTypeCombo[j]->isHidden(), j > n);
      EXPECT_EQ(c.hzLabel[j]->isHidden(), j > n);
    }
    EXPECT_FALSE(c.applySettingsXoverTab->isHidden());
  }

  // 4x2 shows the defaults: 10, 50 and 200 Hz, 24 dB Linkwitz-Riley.
  CRecordingRoutingDevice cDevice;
  cDevice.ulMode = ROUTING_MODE_4X2_XOVER;
  RoutingWizardWindowController c(&cDevice);
  EXPECT_EQ(c.xoverValue[0]->text(), "10");
  EXPECT_EQ(c.xoverValue[1]->text(), "50");
  EXPECT_EQ(c.xoverValue[2]->text(), "200");
  for (int j = 0; j < 3; ++j) EXPECT_EQ(c.xoverTypeCombo[j]->currentText(), "24dB Linkwitz-Riley");
  EXPECT_EQ(c.delayValue[0]->text(), "0.000");
  EXPECT_EQ(c.gainValue[1]->text(), "0.0");

  // Modes without ways take the tab out, with its two option boxes.
  for (ULONG32 ulMode : {0u, 1u, 2u}) {
    // The first round takes the tab out. The later rounds start with it already gone, and the
    // count has to stay at 2.
    c.routingChanged(100 + static_cast<int>(ulMode));
    EXPECT_EQ(c.tabView->count(), 2) << ulMode;
    EXPECT_TRUE(c.bCrossoverTabHidden());
    EXPECT_TRUE(c.applySettingsXoverTab->isHidden());
    EXPECT_TRUE(c.resetSettingsXoverTab->isHidden());
  }
  c.routingChanged(103);
  EXPECT_EQ(c.tabView->count(), 3);
  // The tab returns to its old place at index 2, with its title.
  EXPECT_EQ(c.tabView->tabText(2), "Crossover");
}

// The device's number of types cuts the list off at the end. Entries keep their index, so item 8
// is the same filter with nine types as with twelve, and the stored code can follow from the
// index.
TEST(RoutingWizardCrossover, FilterTypesOffered) {
  for (ULONG32 ulTypes : {9u, 12u}) {
    CRecordingRoutingDevice cDevice;
    cDevice.ulTypes = ulTypes;
    cDevice.ulMode = ROUTING_MODE_2X4_XOVER;
    RoutingWizardWindowController c(&cDevice);
    EXPECT_EQ(c.xoverTypeCombo[0]->count(), static_cast<int>(ulTypes));
    EXPECT_EQ(c.xoverTypeCombo[4]->itemText(0), "6dB First Order");
    EXPECT_EQ(c.xoverTypeCombo[4]->itemText(8), "24dB Linkwitz-Riley");
    // Index 11 exists just in the longer list; with nine types the last index is 8.
    if (ulTypes == 12) {
      EXPECT_EQ(c.xoverTypeCombo[4]->itemText(11), "48dB Linkwitz-Riley");
    }
  }
}

// Decimal-comma locale for Qt and, where the system has one, for C.
class DecimalCommaLocale {
 public:
  // QLocale() copies the current default, so it must be taken before setDefault replaces it.
  DecimalCommaLocale() : m_cOld(QLocale()) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // setlocale returns null and leaves the C locale alone if the system lacks this one. The test
    // then still covers Qt's side.
    const char* pch = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    m_bC = pch != nullptr;
  }
  ~DecimalCommaLocale() {
    QLocale::setDefault(m_cOld);
    std::setlocale(LC_NUMERIC, "C");
  }

 private:
  QLocale m_cOld;
  bool m_bC = false;
};

// Fields hold decimal text and the record holds integers: hertz and decibels times 100,
// milliseconds times 1000. The same texts have to give the same integers when the locale would
// expect a comma.
TEST(RoutingWizardCrossover, FieldsReadBackInEveryLocale) {
  for (bool bComma : {false, true}) {
    SCOPED_TRACE(bComma ? "decimal comma" : "C locale");
    // Declared ahead of the wizard, so it is destroyed after it: the fields are filled, read and
    // torn down under one locale.
    std::unique_ptr<DecimalCommaLocale> pcLocale;
    if (bComma) pcLocale = std::make_unique<DecimalCommaLocale>();
    CRecordingRoutingDevice cDevice;
    cDevice.ulMode = ROUTING_MODE_2X4_XOVER;
    RoutingWizardWindowController c(&cDevice);
    // What the fields show is written with a point whatever the locale.
    EXPECT_EQ(c.delayValue[0]->text(), "0.000");
    EXPECT_EQ(c.limValue[3]->text(), "0.0");

    c.xoverValue[1]->setText("1250.5");
    c.gainValue[2]->setText("-3.5");
    c.limValue[0]->setText("-12.3");
    c.delayValue[3]->setText("1.25");
    c.delayValue[1]->setText("1.001");  // 1000.999... in binary
    c.xoverTypeCombo[2]->setCurrentIndex(3);
    c.xoverTypeCombo[3]->setCurrentIndex(-1);  // nothing selected keeps the code
    c.applySettingsXoverTab->click();
    c.okPressed();
    ASSERT_EQ(cDevice.cCalls.size(), 1u);
    const XoverInfo& x = cDevice.cCalls[0].cXover;
    EXPECT_TRUE(cDevice.cCalls[0].bApply);
    // 1250.5 Hz times 100. Row 0 below was not edited and still gives its default of 10 Hz as
    // 1000.
    EXPECT_EQ(x.ulFreqs[1], 125050u);
    EXPECT_EQ(x.ulFreqs[0], 1000u);
    EXPECT_EQ(x.lGains[2], -350);
    EXPECT_EQ(x.lLimiters[0], -1230);
    EXPECT_EQ(x.ulDelays[3], 1250u);
    // Needs rounding: 1.001 * 1000 falls just below 1001 in binary, and plain truncation would
    // store 1000.
    EXPECT_EQ(x.ulDelays[1], 1001u);
    // The code is 100 plus the list index, so index 3 gives 103. The untouched rows hold 108,
    // index 8, which is 24 dB Linkwitz-Riley.
    EXPECT_EQ(x.ulXoverTypes[2], 103u);
    EXPECT_EQ(x.ulXoverTypes[3], 108u);
    EXPECT_EQ(x.ulXoverTypes[4], 108u);
  }
}

// Runs under the comma locale on purpose: "1,5" must be refused and "1.5" accepted there too.
// Delay and gain differ in the sign: a lone minus is refused for a delay but is a valid start for
// a gain, since "-3.5" may follow.
TEST(RoutingWizardCrossover, FieldsTakeOnlyPlainNumbersAndShowWhatTheyRead) {
  DecimalCommaLocale cLocale;
  CRecordingRoutingDevice cDevice;
  cDevice.ulMode = ROUTING_MODE_2X4_XOVER;
  RoutingWizardWindowController c(&cDevice);
  const QValidator* pcDelay = c.delayValue[0]->validator();
  const QValidator* pcGain = c.gainValue[0]->validator();
  struct SCase {
    const QValidator* pcValidator;
    QString str;
    QValidator::State eState;
  } cases[] = {
      {pcDelay, "", QValidator::Acceptable},       {pcDelay, "1.5", QValidator::Acceptable},
      {pcDelay, "1.", QValidator::Acceptable},     {pcDelay, ".5", QValidator::Acceptable},
      {pcDelay, "-", QValidator::Invalid},         {pcDelay, "-1", QValidator::Invalid},
      {pcDelay, "1,5", QValidator::Invalid},       {pcDelay, "1e3", QValidator::Invalid},
      {pcDelay, "x", QValidator::Invalid},         {pcDelay, "inf", QValidator::Invalid},
      {pcGain, "-", QValidator::Intermediate},     {pcGain, "-3.5", QValidator::Acceptable},
      {pcGain, "--3", QValidator::Invalid},        {pcGain, "3-", QValidator::Invalid},
  };
  for (const SCase& t : cases) {
    // validate takes the text by non-const reference, so it gets a copy of the case's string.
    QString str = t.str;
    int iPos = 0;
    EXPECT_EQ(t.pcValidator->validate(str, iPos), t.eState) << t.str.toStdString();
  }
  // Typing goes through the check: a refused character leaves the text.
  c.delayValue[0]->clear();
  // insert passes through the field's validator as typing does, whereas setText bypasses it.
  c.delayValue[0]->insert("1.25");
  c.delayValue[0]->insert("-");
  EXPECT_EQ(c.delayValue[0]->text(), "1.25");

  // At the end of editing each field shows its value with its own digits.
  struct SShown {
    QLineEdit* pcField;
    QString strTyped;
    QString strShown;
  } shown[] = {
      {c.gainValue[0], "-3", "-3.0"},       {c.gainValue[1], "-3.54", "-3.5"},  {c.limValue[0], "6", "6.0"},
      {c.delayValue[0], "1.25", "1.25"},    {c.delayValue[1], "2", "2"},        {c.delayValue[2], "1.23456", "1.235"},
      {c.xoverValue[0], "1250.56", "1250.6"}, {c.xoverValue[1], "80", "80"},
  };
  for (const SShown& t : shown) {
    t.pcField->setText(t.strTyped);
    // setText does not emit this signal, so the test does. The handler then rewrites the text:
    // gains and limiters with one decimal, delays rounded to at most three and frequencies to at
    // most one, so 1.23456 becomes 1.235 and 80 stays 80.
    Q_EMIT t.pcField->editingFinished();
    EXPECT_EQ(t.pcField->text(), t.strShown) << t.strTyped.toStdString();
  }
}

// Typed text lives in the fields alone until it is read. A mode change fills them again from the
// record, so unsaved entries are lost even on return to the same mode.
TEST(RoutingWizardCrossover, ChangingTheModeRefillsTheFieldsFromTheRecord) {
  CRecordingRoutingDevice cDevice;
  cDevice.ulMode = ROUTING_MODE_2X4_XOVER;
  RoutingWizardWindowController c(&cDevice);
  c.delayValue[0]->setText("5");
  c.xoverValue[2]->setText("333");
  // Goes through another mode because choosing the mode already set would be no change.
  c.routingChanged(104);
  c.routingChanged(103);
  EXPECT_EQ(c.delayValue[0]->text(), "0.000");
  EXPECT_EQ(c.xoverValue[2]->text(), "200");
}

// Leaving the crossover modes hides the tab but does not clear its two options or stop its fields
// from being read, so OK in Mix Matrix still passes on apply, reset and the frequencies.
TEST(RoutingWizardCrossover, ApplyStaysSetWhenTheTabIsTakenOut) {
  CRecordingRoutingDevice cDevice;
  cDevice.ulMode = ROUTING_MODE_2X4_XOVER;
  RoutingWizardWindowController c(&cDevice);
  c.applySettingsXoverTab->click();
  c.resetSettingsXoverTab->click();
  c.routingModeMatrix()->click();
  EXPECT_TRUE(c.bCrossoverTabHidden());
  EXPECT_TRUE(c.bApplyXoverSettings());
  c.xoverValue[0]->setText("20");  // hidden fields are read too
  c.okPressed();
  ASSERT_EQ(cDevice.cCalls.size(), 1u);
  EXPECT_EQ(cDevice.cCalls[0].ulMode, 0u);
  EXPECT_TRUE(cDevice.cCalls[0].bApply);
  EXPECT_TRUE(cDevice.cCalls[0].bReset);
  // The 20 Hz typed after the tab was gone, times 100.
  EXPECT_EQ(cDevice.cCalls[0].cXover.ulFreqs[0], 2000u);
}

}  // namespace

namespace {

TEST(RoutingWizard, RunsWindowModalOverTheActiveWindowThroughTheFamilyDialogs) {
  QWidget cMain;
  cMain.resize(300, 200);
  cMain.show();
  // Makes the window active without waiting for the window system, so that the wizard can take it
  // as its parent.
  QApplication::setActiveWindow(&cMain);
  CQtFamilyDialogs cDialogs;
  vSetFamilyDialogs(&cDialogs);
  CRecordingRoutingDevice cDevice;
  bool bSeen = false;
  // The zero timer fires once the wizard's modal loop handles events, which is the one chance to
  // act while the call below blocks. Capturing by reference works because that loop runs inside
  // this function.
  QTimer::singleShot(0, [&] {
    auto* pc = qobject_cast<RoutingWizardWindowController*>(QApplication::activeModalWidget());
    // A failed assertion here leaves the lambda, not the test; bSeen then stays false and is
    // checked after the loop.
    ASSERT_NE(pc, nullptr);
    bSeen = true;
    EXPECT_EQ(pc->windowModality(), Qt::WindowModal);
    EXPECT_EQ(pc->parentWidget(), &cMain);
    pc->routingModeButtons[ROUTING_MODE_2X3_XOVER_2AUX]->click();
    // Ends the modal loop, so that ulRunRoutingWizard can return.
    pc->okButton->click();
  });
  EXPECT_EQ(pcGetFamilyDialogs()->ulRunRoutingWizard(&cDevice), 1u);
  // The registered pointer refers to a local object and has to be cleared before that object goes
  // out of scope.
  vSetFamilyDialogs(nullptr);
  EXPECT_TRUE(bSeen);
  ASSERT_EQ(cDevice.cCalls.size(), 1u);
  EXPECT_EQ(cDevice.cCalls[0].ulMode, 5u);
}

// Crossover fields beyond what the objects take are limited before anything
// is applied: the model stays valid, so a preset saved afterwards loads.
TEST(RoutingWizardCrossover, OutOfRangeFieldsLeaveSettingsThatASaveLoadsAgain) {
  // Takes the place of the real dialogs: the device asks for the wizard as usual, and this fills
  // it in and presses OK without showing a window. The real device then receives the values.
  struct CFieldDialogs : CFamilyDialogs {
    ULONG32 ulRunRoutingWizard(CRoutingWizardDevice* pcDevice) override {
      RoutingWizardWindowController c(pcDevice);
      c.routingModeButtons[ROUTING_MODE_4X2_XOVER]->click();
      c.delayValue[0]->setText("2000");  // above 1.3 s
      c.gainValue[1]->setText("25.0");   // above +15 dB
      c.gainValue[0]->setText("-99.0");  // below -30 dB
      c.limValue[0]->setText("30.0");    // above the reference level
      c.limValue[1]->setText("-80.0");
      c.xoverValue[1]->setText("30000");  // above 20 kHz
      c.applySettingsXoverTab->click();
      c.okPressed();
      return c.result();
    }
  } cDialogs;
  vantor_test::CFamilyHooksGuard cHooks;
  vRegisterKarvoFamily();
  vantor_test::CRecordingPlatform cPlatform;
  {
    // The platform is declared outside this block, so it outlives the core that uses it and can be
    // drained once more afterwards.
    CCore cCore(&cPlatform);
    // The cast is unchecked and relies on type 201 creating a CKarvoDevice.
    auto* pcDevice = static_cast<CKarvoDevice*>(cCore.pcCreateAndAddDevice(201, ""));
    ASSERT_TRUE(pcDevice);
    vSetFamilyDialogs(&cDialogs);
    pcDevice->vShowRoutingWizard();
    vSetFamilyDialogs(nullptr);
    cPlatform.ulDrain();
    const CKarvoProcObjs& c = pcDevice->m_cCurrentProcObjs;
    EXPECT_EQ(pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, ROUTING_MODE_4X2_XOVER);
    // Index 4 is output 1, as the four inputs come first. 2000 ms would be 2000000 and is limited
    // to 1300000.
    EXPECT_EQ(c.m_cDelay[4].m_ulDelay, 1300000u);
    // The gain of the second way, HF, goes to output 2, index 4 + 1 = 5: 25.0 dB would be 2500 and
    // stops at 1500.
    EXPECT_EQ(c.m_cGain[5].m_lGain, 1500);
    EXPECT_EQ(c.m_cGain[4].m_lGain, -3000);
    // Limiters are indexed by output alone, so LF is 0. 30.0 would be 3000 and is cut to 2200,
    // while -80.0 below is raised to -3000.
    EXPECT_EQ(c.m_cLimiter[0].m_lThreshold, 2200);
    EXPECT_EQ(c.m_cLimiter[1].m_lThreshold, -3000);
    // The middle row is the LF/HF crossover and sets two filters: the low-pass of output 1 and the
    // high-pass of output 2. Both get 2000000, 20 kHz times 100, instead of 3000000.
    EXPECT_EQ(c.m_cOutputLPF[0].m_ulFrequency, 2000000u);
    EXPECT_EQ(c.m_cOutputHPF[1].m_ulFrequency, 2000000u);
    EXPECT_TRUE(c.bIsValid());

    const std::wstring strPath = cPlatform.cGetTempDir().wstrFile("after-wizard.preset");
    ASSERT_TRUE(pcDevice->vSavePreset(strPath));
    // Loads into a second, fresh device, so the gain checked below can have come only from the
    // file.
    auto* pcOther = static_cast<CKarvoDevice*>(cCore.pcCreateAndAddDevice(201, ""));
    EXPECT_TRUE(pcOther->vLoadPreset(strPath));
    EXPECT_EQ(pcOther->m_cCurrentProcObjs.m_cGain[5].m_lGain, 1500);
    cPlatform.ulDrain();
  }
  cPlatform.ulDrain();
}

}  // namespace
