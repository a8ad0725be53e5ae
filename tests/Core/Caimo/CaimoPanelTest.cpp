// The wall panel's control panel and its two lists against a system of
// processors whose offers the tests set: rows, selection and rename in
// place, the page kinds' lists and edits, the layout and the painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CaimoPanelFixture.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/CheckBoxControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/XPRecordingGraphics.h"
#include "support/XPPrinters.h"

namespace vantor_test {
namespace {

// Drives the control panel through parameter writes and simulated clicks, then reads back rows,
// page data, visibility, rectangles and recorded drawing. The numbers here are the parameter
// numbers handed to vSet. Edits work on the device's selected page, so a test adds a page first;
// the list edits then take their entry from the m_ulSelected of the matching list. What the
// processors offer is put straight into them before the page is added, so the panel's lists can be
// filled from it.
enum : ULONG32 {
  P_ADD_PRESET_PAGE = 3, P_ADD_GAIN_PAGE = 4, P_ADD_ROUTING_PAGE = 5, P_SELECTED_PAGE = 9,
  P_ADD_PRESET = 14, P_REMOVE_PRESET = 15, P_ADD_GAIN = 18, P_ADD_MUTE = 24, P_ADD_SOURCE_PAGE = 35,
  P_ADD_OUTPUT = 38, P_REMOVE_OUTPUT = 39, P_ADD_SOURCE = 42, P_SELECTED_STATE = 44, P_ADD_STATE = 45,
  P_REMOVE_STATE = 46,
};

// An output is a WALL_TARGET_CHANNEL target with its number in the fourth argument and 0 for the
// input. Offers and expected results are both built here, so lists are compared by value.
CDeviceGainChangeInfo cOutput(UCHAR ucMAC, ULONG32 ulChannel) {
  return CDeviceGainChangeInfo(cOfferMAC(ucMAC), FAKE_TYPE_A, WALL_TARGET_CHANNEL, ulChannel, 0, 0);
}
// Takes the output before the input: cCrosspoint(1, 4, 1) is input 1 feeding output 4. The output
// goes in the same argument as cOutput's channel, which is what ties a crosspoint to the page
// output it feeds.
CDeviceGainChangeInfo cCrosspoint(UCHAR ucMAC, ULONG32 ulOutput, ULONG32 ulInput) {
  return CDeviceGainChangeInfo(cOfferMAC(ucMAC), FAKE_TYPE_A, WALL_TARGET_MATRIX, ulOutput, ulInput, 0);
}

class CaimoPanelTest : public CCaimoPanelFixture {
 protected:
  // Switches the panel's background cache off, and leaves it off for the rest of the test, then
  // draws into a new context, so a recording holds the operations of one draw alone. The default
  // dirty rectangle is the whole 840 by 700 panel.
  CXPRecordingGraphicsContext cBackground(const CXPRect& rcDirty = CXPRect(0, 0, 840, 700)) {
    m_pcPanel->m_bCacheBackground = false;
    CXPRecordingGraphicsContext c(840, 700);
    m_pcPanel->vDrawBackgroundQuartzMac(&c, rcDirty);
    return c;
  }
  // Keeps the order of the recording, so a comparison checks the drawing order as well as the
  // wording. The strings are copied out, which lets callers pass a temporary context.
  std::vector<std::string> cTexts(const CXPRecordingGraphicsContext& c) {
    std::vector<std::string> v;
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_DRAW_TEXT, true)) v.push_back(pc->m_strText.strRef());
    return v;
  }
  // Controls the panel creates but shows on no page kind. They still exist and may hold a place in
  // the layout, so the tests check that they are hidden and not that they are missing.
  std::vector<CBaseControl*> cNeverShown() {
    CCaimoControlPanel* p = m_pcPanel;
    return {p->m_pcLockButton, p->m_pcAddSourceSelectButton, p->m_pcPageGainText, p->m_pcGainStepCombo,
            p->m_pcDisplayAsPercentageCheck, p->m_pcMinimumValueMutesCheck};
  }
};

// --- the two lists ---

TEST_F(CaimoPanelTest, PageListRowsSelectionAndRenameInPlace) {
  CCaimoPageListControl* pcList = m_pcPanel->m_pcPageList;
  // No pages: no rows, a click selects nothing, a double click opens nothing.
  vClickRow(pcList, 0);
  vClickRow(pcList, 0, XP_MOUSE_LBUTTONDBLCLK);
  EXPECT_EQ(0u, pcList->ulGetNumItems());
  EXPECT_TRUE(m_cControlPlatform.m_cOpened.empty());

  // Adding a page also selects it, so page 2 is selected after the loop. Rows count from 1 while
  // page numbers count from 0.
  for (ULONG32 p : {P_ADD_PRESET_PAGE, P_ADD_GAIN_PAGE, P_ADD_ROUTING_PAGE}) vSet(p);
  EXPECT_EQ((std::vector<std::string>{"1. Preset Recall", "2. Gain Change", "3. Routing Change"}), cRows(pcList));
  vClickRow(pcList, 1);
  EXPECT_EQ(1u, m_pcDevice->m_ulSelectedPage);
  // Selected elsewhere: the next draw highlights the device's page.
  vSet(P_SELECTED_PAGE, 2);
  CXPRecordingGraphicsContext c(840, 700);
  // The write above changed the device; the list takes over the device's selection when it draws,
  // so the draw has to come before the check.
  pcList->vDrawQuartzMac(&c, pcList->rcGetRect());
  EXPECT_EQ(2u, pcList->m_ulSelected);

  // Only a double click on the selected row's text renames.
  vClickRow(pcList, 0, XP_MOUSE_LBUTTONDBLCLK);
  // Page 2 is selected, so the double click on row 0 opens no editor.
  EXPECT_TRUE(m_cControlPlatform.m_cOpened.empty());
  vClickRow(pcList, 2, XP_MOUSE_LBUTTONDBLCLK);
  ASSERT_EQ(1u, m_cControlPlatform.m_cOpened.size());
  // The editor starts with the bare name. The "3. " in the row is added for display and must not
  // become part of the name.
  EXPECT_EQ("Routing Change", m_cControlPlatform.sEdit().strText.strRef());
  const CXPRect rcRow = pcList->rcGetItemRect(2);
  // The edit frame is the row's rectangle grown by one unit on each side.
  EXPECT_EQ(CXPRect(rcRow.left - 1, rcRow.top - 1, rcRow.right + 1, rcRow.bottom + 1), m_cControlPlatform.sEdit().rcFrame);
  m_cControlPlatform.vEnd("Lobby", XP_EDIT_CANCEL);
  EXPECT_EQ("3. Routing Change", pcList->strGetItemText(2).strGetString());
  // The rename button's way; a second rename replaces the first, whose end
  // commits its own text.
  vSet(7);
  vSet(7);
  // m_cOpened counts the editors opened so far, not those still open: one from the double click
  // and two from the rename parameter.
  EXPECT_EQ(3u, m_cControlPlatform.m_cOpened.size());
  m_cControlPlatform.vEnd("Lobby", XP_EDIT_COMMIT);
  EXPECT_EQ("3. Lobby", pcList->strGetItemText(2).strGetString());
}

TEST_F(CaimoPanelTest, StateListRowsSelectionAndRename) {
  // States belong to a source-select page, so that page has to be there before P_ADD_STATE can do
  // anything.
  vSet(P_ADD_SOURCE_PAGE);
  vSet(P_ADD_STATE);
  vSet(P_ADD_STATE);
  CSourceSelectListControl* pcList = m_pcPanel->m_pcStateList;
  EXPECT_EQ((std::vector<std::string>{"1. State 1", "2. State 2"}), cRows(pcList));
  // With two states, index 2 is one past the end and gives an empty text.
  EXPECT_EQ("", pcList->strGetItemText(2).strGetString());
  vClickRow(pcList, 1);
  EXPECT_EQ(1u, m_pcDevice->m_ulSelectedState);
  vClickRow(pcList, 1, XP_MOUSE_LBUTTONDBLCLK);
  ASSERT_TRUE(m_cControlPlatform.bEditorOpen());
  EXPECT_EQ("State 2", m_cControlPlatform.sEdit().strText.strRef());
  m_cControlPlatform.vEnd("Cinema", XP_EDIT_COMMIT);
  EXPECT_EQ((std::vector<std::string>{"1. State 1", "2. Cinema"}), cRows(pcList));
  // Another page resets the device's state: the highlight follows it.
  vSet(P_ADD_PRESET_PAGE);
  vSet(P_SELECTED_PAGE, 0);
  // State 1 was selected before the page changed, so 0 here shows the reset and not a value left
  // from the start.
  EXPECT_EQ(0u, pcList->m_ulSelected);
}

// --- the page kinds ---

TEST_F(CaimoPanelTest, PresetOffersOnePerDeviceFromBoundDevicesInDeviceOrder) {
  COfferingDevice* a = pcAddProcessor(1, "A");
  // MAC number 0 makes a processor without a bound unit. Its preset must be missing from the
  // offers, which leaves two from A and one from B.
  COfferingDevice* unbound = pcAddProcessor(0, "Unbound");
  COfferingDevice* b = pcAddProcessor(2, "B");
  a->m_cPresets = {CDevicePresetRecallInfo(cOfferMAC(1), 0), CDevicePresetRecallInfo(cOfferMAC(1), 3)};
  unbound->m_cPresets = {CDevicePresetRecallInfo(CXPMACAddress(), 1)};
  b->m_cPresets = {CDevicePresetRecallInfo(cOfferMAC(2), 5)};
  CDevicePresetListControl* pcOffers = m_pcPanel->m_pcAvailablePresetList;

  // Nothing to remove and nothing offered yet: the page stays as it was.
  vSet(P_ADD_PRESET_PAGE);
  ASSERT_EQ(3u, pcOffers->m_cItems.size());
  EXPECT_EQ(a->m_cPresets[0], pcOffers->m_cItems[0]);
  EXPECT_EQ(a->m_cPresets[1], pcOffers->m_cItems[1]);
  EXPECT_EQ(b->m_cPresets[0], pcOffers->m_cItems[2]);
  // The page holds no preset yet, so the remove has no entry to work on and must leave the list
  // empty.
  vSet(P_REMOVE_PRESET);
  EXPECT_TRUE(cSelectedPage<CCaimoPresetRecallItemData>().m_cPresets.empty());

  // Index 1 is A's preset 3.
  pcOffers->m_ulSelected = 1;
  vSet(P_ADD_PRESET);
  EXPECT_EQ(std::vector<CDevicePresetRecallInfo>{a->m_cPresets[1]}, cSelectedPage<CCaimoPresetRecallItemData>().m_cPresets);
  // A page recalls at most one preset per device. Taking A's preset 3 therefore withdraws A's
  // preset 0 as well, and the offers drop from three to one.
  EXPECT_EQ(std::vector<CDevicePresetRecallInfo>{b->m_cPresets[0]}, pcOffers->m_cItems);
  vSet(P_REMOVE_PRESET);
  EXPECT_TRUE(cSelectedPage<CCaimoPresetRecallItemData>().m_cPresets.empty());
  // With A's preset off the page, both of A's presets are offered again.
  EXPECT_EQ(3u, pcOffers->m_cItems.size());
  vSet(P_REMOVE_PRESET);  // a second remove does nothing
  EXPECT_TRUE(cSelectedPage<CCaimoPresetRecallItemData>().m_cPresets.empty());
}

TEST_F(CaimoPanelTest, GainAndMuteOffersLeaveOutTargetsOnThePage) {
  COfferingDevice* a = pcAddProcessor(1);
  // Output 4 and the crosspoint from input 0 to output 4 share a number but differ in target kind.
  // Adding the output must leave the crosspoint on offer, so the match has to cover the whole
  // target and not just the channel.
  a->m_cGains = {cOutput(1, 4), cCrosspoint(1, 4, 0)};
  a->m_cMutes = {CDeviceRoutingChangeInfo(cOfferMAC(1), FAKE_TYPE_A, WALL_TARGET_CHANNEL, 4, 0, 0),
                 CDeviceRoutingChangeInfo(cOfferMAC(1), FAKE_TYPE_A, WALL_TARGET_CHANNEL, 5, 0, 0)};
  vSet(P_ADD_GAIN_PAGE);
  EXPECT_EQ(a->m_cGains, m_pcPanel->m_pcAvailableGainList->m_cItems);
  vSet(P_ADD_GAIN);
  EXPECT_EQ(std::vector<CDeviceGainChangeInfo>{a->m_cGains[0]}, m_pcPanel->m_pcPageGainList->m_cItems);
  EXPECT_EQ(std::vector<CDeviceGainChangeInfo>{a->m_cGains[1]}, m_pcPanel->m_pcAvailableGainList->m_cItems);

  vSet(P_ADD_ROUTING_PAGE);
  // Index 1 is the mute of channel 5, so channel 4 is the one left on offer.
  m_pcPanel->m_pcAvailableMuteList->m_ulSelected = 1;
  vSet(P_ADD_MUTE);
  EXPECT_EQ(std::vector<CDeviceRoutingChangeInfo>{a->m_cMutes[1]}, cSelectedPage<CCaimoRoutingChangeItemData>().m_cMutes);
  EXPECT_EQ(std::vector<CDeviceRoutingChangeInfo>{a->m_cMutes[0]}, m_pcPanel->m_pcAvailableMuteList->m_cItems);
  // An edit for another kind's list changes nothing on this page.
  vSet(P_ADD_GAIN);
  EXPECT_EQ(1u, cSelectedPage<CCaimoRoutingChangeItemData>().m_cMutes.size());
}

TEST_F(CaimoPanelTest, SourceSelectOutputsStatesAndSources) {
  COfferingDevice* a = pcAddProcessor(1);
  // Two outputs, 4 and 5, and three crosspoints: inputs 0 and 1 into output 4, and input 0 into
  // output 5. The output lists and the source lists are both fed from this one list of gains,
  // split by target kind.
  a->m_cGains = {cOutput(1, 4), cOutput(1, 5), cCrosspoint(1, 4, 0), cCrosspoint(1, 4, 1), cCrosspoint(1, 5, 0)};
  CCaimoControlPanel* p = m_pcPanel;
  vSet(P_ADD_SOURCE_PAGE);
  // The same write twice adds both outputs: the first add takes 4 off the offers, which leaves 5
  // for the second.
  vSet(P_ADD_OUTPUT);
  vSet(P_ADD_OUTPUT);
  EXPECT_EQ((std::vector<CDeviceGainChangeInfo>{cOutput(1, 4), cOutput(1, 5)}), p->m_pcPageOutputList->m_cItems);
  EXPECT_TRUE(p->m_pcAvailableOutputList->m_cItems.empty());
  // Without a state no source is offered, even with outputs.
  EXPECT_TRUE(p->m_pcAvailableSourceList->m_cItems.empty());

  for (int i = 0; i < 5; ++i) vSet(P_ADD_STATE);  // the fifth adds nothing
  EXPECT_EQ((std::vector<std::string>{"1. State 1", "2. State 2", "3. State 3", "4. State 4"}), cRows(p->m_pcStateList));
  // Only crosspoints feeding a page output are offered.
  EXPECT_EQ((std::vector<CDeviceGainChangeInfo>{cCrosspoint(1, 4, 0), cCrosspoint(1, 4, 1), cCrosspoint(1, 5, 0)}),
            p->m_pcAvailableSourceList->m_cItems);
  vSet(P_ADD_SOURCE);  // state 1 gets 4 <- 0
  vSet(P_SELECTED_STATE, 1);
  vSet(P_ADD_SOURCE);  // state 2 gets 4 <- 0
  // A selection the shorter list left behind adds nothing.
  p->m_pcAvailableSourceList->m_ulSelected = 2;
  vSet(P_ADD_SOURCE);
  EXPECT_EQ(1u, cSelectedPage<CCaimoSourceSelectItemData>().m_cStates[1].m_cSources.size());
  // Index 1 of the two remaining offers is 5 <- 0.
  p->m_pcAvailableSourceList->m_ulSelected = 1;
  vSet(P_ADD_SOURCE);  // and 5 <- 0
  EXPECT_EQ((std::vector<CDeviceGainChangeInfo>{cCrosspoint(1, 4, 0), cCrosspoint(1, 5, 0)}),
            p->m_pcActiveSourceList->m_cItems);

  // Removing output 4 takes its crosspoints out of every state; 5's stay.
  p->m_pcPageOutputList->m_ulSelected = 0;
  vSet(P_REMOVE_OUTPUT);
  // A copy of the page as it is after the removal; later edits don't show in it, so the checks
  // below must come before the next change.
  auto c = cSelectedPage<CCaimoSourceSelectItemData>();
  EXPECT_EQ(std::vector<CDeviceGainChangeInfo>{cOutput(1, 5)}, c.m_cOutputs);
  // State 1 held nothing but 4 <- 0. It loses its source but stays on the page as an empty state.
  EXPECT_TRUE(c.m_cStates[0].m_cSources.empty());
  EXPECT_EQ(std::vector<CDeviceGainChangeInfo>{cCrosspoint(1, 5, 0)}, c.m_cStates[1].m_cSources);

  // Named from the count: after removing the first of two states the next
  // one is "State 2" again.
  vSet(P_SELECTED_STATE, 0);
  vSet(P_REMOVE_STATE);
  vSet(P_REMOVE_STATE);
  vSet(P_REMOVE_STATE);
  EXPECT_EQ((std::vector<std::string>{"1. State 4"}), cRows(p->m_pcStateList));
  // One state is left, so the new one is called "State 2" although "State 4" stands before it. The
  // number in a name is thus neither the row number nor a unique key.
  vSet(P_ADD_STATE);
  EXPECT_EQ((std::vector<std::string>{"1. State 4", "2. State 2"}), cRows(p->m_pcStateList));
}

TEST_F(CaimoPanelTest, EachPageKindShowsItsGroupAndTheSixOthersStayHidden) {
  CCaimoControlPanel* p = m_pcPanel;
  struct SGroup {
    const char* pch;
    std::vector<CBaseControl*> c;
  };
  // The position in this table is the page number, because the pages are added below in the same
  // order. A new kind must go to the same position in both places.
  const SGroup as[] = {
      {"preset", {p->m_pcPagePresetList, p->m_pcAvailablePresetList, p->m_pcAddPresetButton, p->m_pcRemovePresetButton}},
      {"gain",
       {p->m_pcPageGainList, p->m_pcAvailableGainList, p->m_pcAddGainButton, p->m_pcRemoveGainButton, p->m_pcMinGainText,
        p->m_pcMaxGainText}},
      {"routing", {p->m_pcPageMuteList, p->m_pcAvailableMuteList, p->m_pcAddMuteButton, p->m_pcRemoveMuteButton}},
      {"source select",
       {p->m_pcPageOutputList, p->m_pcAvailableOutputList, p->m_pcAddOutputButton, p->m_pcRemoveOutputButton,
        p->m_pcActiveSourceList, p->m_pcAvailableSourceList, p->m_pcAddSourceButton, p->m_pcRemoveSourceButton,
        p->m_pcStateList, p->m_pcAddStateButton, p->m_pcRemoveStateButton}},
  };
  // Checks the four groups on each call: the given group must be visible and the other three
  // hidden. -1 matches no group, so it expects them all hidden.
  auto vExpectShown = [&](LONG32 lGroup) {
    for (LONG32 g = 0; g < 4; ++g)
      for (CBaseControl* pc : as[g].c) EXPECT_EQ(g == lGroup, pc->bIsVisible()) << as[g].pch;
    for (CBaseControl* pc : cNeverShown()) EXPECT_FALSE(pc->bIsVisible());
  };
  // The groups and cNeverShown cover 31 of the 44 controls; the visibility of the other 13 isn't
  // checked here. A control added to the panel changes this count and, if it belongs to a page
  // kind, needs a place in a group.
  EXPECT_EQ(44u, p->m_cControls.size());
  vExpectShown(-1);  // no page
  for (ULONG32 k : {P_ADD_PRESET_PAGE, P_ADD_GAIN_PAGE, P_ADD_ROUTING_PAGE, P_ADD_SOURCE_PAGE}) vSet(k);
  // The order jumps about and comes back to page 1, so a control left visible by the page before
  // would be noticed.
  for (ULONG32 ulPage : {1u, 2u, 0u, 3u, 1u}) {
    SCOPED_TRACE(ulPage);
    vSet(P_SELECTED_PAGE, ulPage);
    vExpectShown(static_cast<LONG32>(ulPage));
  }
  EXPECT_EQ("Lock Device", p->m_pcLockButton->m_strText.strGetString());
}

// --- layout and painting ---

TEST_F(CaimoPanelTest, LayoutAtItsOwnSizeAndWider) {
  CCaimoControlPanel* p = m_pcPanel;
  // Rectangles are left, top, right, bottom. At a width of 840 the right-hand controls end at 834,
  // six units from the edge. Controls of different page kinds may overlap, as the minimum gain
  // text (down to 155) and the page outputs (from 150) do, because their groups are never shown
  // together.
  const struct {
    const char* pch;
    CBaseControl* pc;
    CXPRect rc;
  } as[] = {
      {"ID", p->m_pcIdentifyButton, CXPRect(784, 6, 834, 26)},
      {"name", p->m_pcNameText, CXPRect(111, 6, 779, 31)},
      {"Set Bitmap", p->m_pcSetBitmapButton, CXPRect(714, 42, 834, 62)},
      {"Upgrade Firmware", p->m_pcUpgradeFirmwareButton, CXPRect(714, 67, 834, 87)},
      {"Add Preset Recall", p->m_pcAddPresetRecallButton, CXPRect(6, 67, 116, 87)},
      {"Add Routing Change", p->m_pcAddRoutingChangeButton, CXPRect(236, 67, 346, 87)},
      {"Delete Page Item", p->m_pcDeletePageItemButton, CXPRect(466, 67, 576, 87)},
      {"Rename Page Item", p->m_pcRenamePageItemButton, CXPRect(581, 67, 691, 87)},
      {"page list", p->m_pcPageList, CXPRect(11, 110, 311, 460)},
      {"screensaver", p->m_pcScreensaverTimeoutText, CXPRect(11, 465, 61, 480)},
      {"display off", p->m_pcDisplayOffTimeoutText, CXPRect(11, 485, 61, 500)},
      {"min gain", p->m_pcMinGainText, CXPRect(386, 140, 436, 155)},
      {"max gain", p->m_pcMaxGainText, CXPRect(506, 140, 556, 155)},
      {"page outputs", p->m_pcPageOutputList, CXPRect(316, 150, 550, 250)},
      {"available outputs", p->m_pcAvailableOutputList, CXPRect(600, 150, 834, 250)},
      {"<<", p->m_pcAddOutputButton, CXPRect(555, 175, 595, 195)},
      {">>", p->m_pcRemoveOutputButton, CXPRect(555, 205, 595, 225)},
      {"states", p->m_pcStateList, CXPRect(316, 280, 466, 380)},
      {"+", p->m_pcAddStateButton, CXPRect(471, 305, 511, 325)},
      {"-", p->m_pcRemoveStateButton, CXPRect(471, 335, 511, 355)},
      {"active sources", p->m_pcActiveSourceList, CXPRect(316, 400, 834, 480)},
      {"available sources", p->m_pcAvailableSourceList, CXPRect(316, 514, 834, 694)},
      {"preset add", p->m_pcAddPresetButton, CXPRect(546, 285, 570, 309)},
      {"preset remove", p->m_pcRemovePresetButton, CXPRect(580, 285, 604, 309)},
  };
  for (const auto& s : as) EXPECT_EQ(s.rc, s.pc->rcGetRect()) << s.pch;
  // The hidden "Add Source Select" keeps its place: a 120-unit gap.
  EXPECT_EQ(120, p->m_pcDeletePageItemButton->rcGetRect().left - p->m_pcAddRoutingChangeButton->rcGetRect().right);
  EXPECT_FALSE(p->m_pcUpgradeFirmwareButton->bIsVisible());  // no newer firmware here

  // Wider and taller: the right edge moves, the page list stays, only the
  // last source list grows downwards.
  p->vOnSize(CXPRect(0, 0, 940, 800));
  EXPECT_EQ(CXPRect(884, 6, 934, 26), p->m_pcIdentifyButton->rcGetRect());
  EXPECT_EQ(879, p->m_pcNameText->rcGetRect().right);
  EXPECT_EQ(CXPRect(11, 110, 311, 460), p->m_pcPageList->rcGetRect());
  EXPECT_EQ(CXPRect(316, 400, 934, 480), p->m_pcActiveSourceList->rcGetRect());
  EXPECT_EQ(CXPRect(316, 514, 934, 794), p->m_pcAvailableSourceList->rcGetRect());
}

TEST_F(CaimoPanelTest, GlobalMuteFrameAndCaptionsOfEachPageKind) {
  m_pcCore->m_bGlobalMute = true;
  // The second rectangle lies well inside the panel and touches no edge. The frame must be
  // recorded at full size there too, so it may not be cut down to the dirty area.
  for (const CXPRect& rc : {CXPRect(0, 0, 840, 700), CXPRect(300, 300, 340, 320)}) {
    const CXPRecordingGraphicsContext c = cBackground(rc);
    const auto cFrames = c.vecFind(XP_OP_STROKE_RECT, true);
    ASSERT_EQ(1u, cFrames.size());
    EXPECT_EQ(CXPContextColour(1, 0, 0, 1), cFrames[0]->m_cStroke);
    EXPECT_DOUBLE_EQ(6.0, cFrames[0]->m_dLineWidth);
    // Four units less than the panel in each direction: 840 - 4 and 700 - 4.
    EXPECT_DOUBLE_EQ(836.0, cFrames[0]->m_dWidth);
    EXPECT_DOUBLE_EQ(696.0, cFrames[0]->m_dHeight);
  }
  m_pcCore->m_bGlobalMute = false;
  EXPECT_EQ(0u, cBackground().ulCount(XP_OP_STROKE_RECT, true));

  // These five are drawn whether or not there is a page. The address and version texts are those
  // of a panel that no unit has reported to.
  const std::vector<std::string> cCommon = {"Screensaver Timeout (seconds)", "Display Off Timeout (seconds)",
                                            "IP Address : ", "MAC Address : 0:0:0:0:0:0",
                                            "Firmware Version : 0.0.0.0"};
  // Each page kind's captions after the time-outs and the information
  // (the preset page's title comes first); the source-select page has none.
  auto cWith = [&](std::vector<std::string> c, bool bTitleFirst = false) {
    std::vector<std::string> v = cCommon;
    v.insert(v.end(), c.begin(), c.end());
    // Moves one element, the title, to the front and shifts the common captions back by one. For
    // the preset page "Recall Presets" goes from index 5 to 0, while "Presets Available" stays
    // last at index 6.
    if (bTitleFirst) std::rotate(v.begin(), v.end() - static_cast<long>(c.size()), v.end() - static_cast<long>(c.size()) + 1);
    return v;
  };
  EXPECT_EQ(cCommon, cTexts(cBackground()));
  const struct {
    ULONG32 ulAdd;
    std::vector<std::string> cTexts;
  } as[] = {
      {P_ADD_PRESET_PAGE, cWith({"Recall Presets", "Presets Available"}, true)},
      {P_ADD_GAIN_PAGE, cWith({"Gain Change", "Gains Changed", "Gains Available", "Min Gain", "Max Gain"})},
      {P_ADD_ROUTING_PAGE, cWith({"Routing Change & Mutes", "Mutes Changed", "Mute State", "Mutes Available"})},
      {P_ADD_SOURCE_PAGE, cCommon},
  };
  for (const auto& s : as) {
    // The pages pile up over the loop, but each add selects its new page, so the captions are
    // those of the kind just added.
    vSet(s.ulAdd);
    EXPECT_EQ(s.cTexts, cTexts(cBackground())) << s.ulAdd;
  }
}

}  // namespace
}  // namespace vantor_test
