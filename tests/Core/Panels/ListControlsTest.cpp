// The link, device, channel and wall-panel target lists, and the snapshot
// list: what a click writes, the in-place renames, the mute check boxes.
#include "Core/Controls/LinkListControl.h"
#include "Core/Controls/SnapshotListControl.h"
#include "Core/LinkObject.h"

#include "PanelsFixture.h"

namespace vantor_test {
namespace {

// Puts single list controls on a bare host panel at rectangles the test chooses, so that clicks
// can be worked out from the row geometry: a top margin of 2 and rows 14 high.
class CListControlsTest : public CPanelsTest {
 protected:
  void SetUp() override {
    CPanelsTest::SetUp();
    m_pcHost = std::make_unique<CListHostPanel>(m_pcCore.get());
  }
  void TearDown() override {
    // Hosted controls belong to the fixture. They are deleted and taken off the host's list before
    // the host goes, and the host goes before the base class frees the core it was built with.
    for (CBaseControl* pc : m_pcHost->m_cControls) delete pc;
    m_pcHost->m_cControls.clear();
    m_pcHost.reset();
    CPanelsTest::TearDown();
  }
  template <class T>
  T* pcHost(T* pc) {
    // Expects a control made with new, since TearDown() deletes it. A control on the stack must
    // not be passed in.
    m_pcHost->m_cControls.push_back(pc);
    return pc;
  }
  // Reads the selection back from the core, so a test sees what the click wrote there and not just
  // the control's own state.
  ULONG32 ulSelectedLink() {
    return m_pcCore->cGetParameter(CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_SELECTED_LINK, 0, 0)).ulGetValue();
  }
  ULONG32 ulSelectedSnapshot() {
    return m_pcCore->cGetParameter(CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_SELECTED_SNAPSHOT, 0, 0)).ulGetValue();
  }
  std::unique_ptr<CListHostPanel> m_pcHost;
};

TEST_F(CListControlsTest, LinkListClickSelectsTheLinkInTheSystem) {
  for (int i = 0; i < 3; ++i) vCore(CORE_PARAM_ADD_DEVICE_LINK);
  vSettle();
  auto* pc = pcHost(new CLinkListControl(m_pcHost.get(), CXPRect(0, 0, 200, 250),
                                         CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_SELECTED_LINK, 0, 0), 0));
  EXPECT_EQ(pc->strGetItemText(1), m_pcCore->strGetLinkName(1));
  // Row 2 starts at 2 + 2 * 14 = 30, so y 35 is inside it.
  vClick(m_pcHost.get(), 50, 2 + 2 * 14 + 5);  // row 2
  EXPECT_EQ(ulSelectedLink(), 2u);
  EXPECT_EQ(pc->m_ulSelected, 2u);
  // (200 - 2) / 14 gives row 14, but there are three links, so the selection must not move.
  vClick(m_pcHost.get(), 50, 200);  // below the last link
  EXPECT_EQ(ulSelectedLink(), 2u);
  // The release has let go of the mouse, even for a click that hit no row.
  EXPECT_EQ(m_pcHost->m_pcCaptureControl, nullptr);
}

TEST_F(CListControlsTest, LinkListRenamesInPlace) {
  vCore(CORE_PARAM_ADD_DEVICE_LINK);
  vCore(CORE_PARAM_ADD_DEVICE_LINK);
  vCore(CORE_PARAM_SELECTED_LINK, 1);
  vSettle();
  auto* pc = pcHost(new CLinkListControl(m_pcHost.get(), CXPRect(0, 0, 200, 250),
                                         CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_SELECTED_LINK, 0, 0), 0));
  const CXPString strOld = m_pcCore->strGetLinkName(1);
  // The order counts: the cancelled case runs first, while the link still has the name saved in
  // strOld. An empty name is accepted when committed.
  struct {
    ULONG32 ulHow;
    const char* pchTyped;
    const char* pchName;  // null: unchanged
  } aCases[] = {{XP_EDIT_CANCEL, "Left", nullptr}, {XP_EDIT_COMMIT, "Front fills", "Front fills"},
                {XP_EDIT_COMMIT, "", ""}};
  for (const auto& s : aCases) {
    cMouse(m_pcHost.get(), XP_MOUSE_LBUTTONDBLCLK, 180, 240);  // anywhere in the list opens it
    ASSERT_TRUE(m_cEditor.bEditorOpen());
    // Row 1 spans y 16 to 30, and one pixel more at top and bottom gives 15 to 31.
    EXPECT_EQ(m_cEditor.sEdit().rcFrame, CXPRect(0, 15, 200, 31));  // row 1 grown by one
    EXPECT_EQ(m_cEditor.sEdit().lSelLength, -1);                     // all selected
    // Cleared after opening the editor, so the posted codes compared below come from the commit
    // alone.
    m_cPlatform.vClearMessages();
    m_cEditor.vEnd(s.pchTyped, s.ulHow);
    EXPECT_EQ(m_pcCore->strGetLinkName(1), s.pchName ? CXPString(s.pchName) : strOld) << s.pchTyped;
    if (s.ulHow != XP_EDIT_CANCEL) EXPECT_EQ(m_cPlatform.cPostedCodes(), std::vector<ULONG32>{CORE_MSG_REDRAW_MAIN_VIEW});
  }
  // This is the text the last case was opened with, the name committed by the case before it, not
  // the empty text typed afterwards.
  EXPECT_EQ(m_cEditor.sEdit().strText, CXPString("Front fills"));
  (void)pc;
}

TEST_F(CListControlsTest, ChannelAndDeviceRowsAndEmptySelections) {
  CFakeDevice* pcA = pcAdd(FAKE_TYPE_A, "Stage L");
  auto* pcDevices = pcHost(new CDeviceListControl(m_pcHost.get(), CXPRect(0, 0, 180, 200), CParamRef(), 0));
  auto* pcChannels = pcHost(new CChannelListControl(m_pcHost.get(), CXPRect(0, 300, 180, 500), CParamRef(), 0));
  // With no rows the lookups must not index the list: the device is null and the channel 0.
  EXPECT_EQ(pcDevices->pcGetSelectedDevice(), nullptr);
  EXPECT_EQ(pcChannels->ulGetSelectedChannel(), 0u);
  pcDevices->vAddItem(pcA);
  pcChannels->vAddItem(pcA, 3);
  pcChannels->vAddItem(pcA, 5);
  EXPECT_EQ(pcDevices->strGetItemText(0), CXPString("Stage L"));
  EXPECT_EQ(pcChannels->strGetItemText(0), CXPString("Stage L - "));  // the fake names no channel
  // This list starts at y 300, so row 1 spans 316 to 330 and the click at 319 picks the second
  // item, channel 5.
  vClick(m_pcHost.get(), 20, 300 + 2 + 14 + 3);
  EXPECT_EQ(pcChannels->ulGetSelectedChannel(), 5u);
  // Clearing the items leaves the selection at 1. With a single row added afterwards that index
  // points past the end, and the lookup has to notice.
  pcChannels->vClearItems();
  pcChannels->vAddItem(pcA, 1);
  EXPECT_EQ(pcChannels->ulClampScrollOffset(), 14u);
  EXPECT_EQ(pcChannels->pcGetSelectedDevice(), nullptr);  // the selection is beyond the one row
}

TEST_F(CListControlsTest, MuteListCheckBoxesToggleAndWriteTheirTarget) {
  CFakeDevice* pcWall = pcAdd(FAKE_TYPE_WALL);
  const CParamRef cRef(pcWall->ulGetDeviceID(), 0, 0, 0, 0, 0);
  auto* pcWith = pcHost(new CDeviceMuteListControl(m_pcHost.get(), CXPRect(0, 0, 180, 100), cRef, true, 0));
  // The default address matches no device, so a row's text is its number alone, counted from 1.
  pcWith->vAddItem(CDeviceRoutingChangeInfo(CXPMACAddress(), 1, WALL_TARGET_CHANNEL, 0, 0, 0));
  pcWith->vAddItem(CDeviceRoutingChangeInfo(CXPMACAddress(), 1, WALL_TARGET_CHANNEL, 1, 0, 0));
  EXPECT_EQ(pcWith->strGetItemText(1), CXPString("2. "));  // no device of that address
  // The fake keeps a value per sub-channel; an unchanged one is not passed on.
  pcWall->vPutValue(CParam(CParamRef(pcWall->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, 26, 1, 0), 1, PARAM_BOOL));
  const CXPRect rcBox = pcWith->rcGetCheckBoxRect(1);
  // Row 1 spans y 16 to 30. The box is 14 wide and ends one pixel before the list's right edge at
  // 180, so the clicks at (170, 20) below land in it.
  EXPECT_EQ(rcBox, CXPRect(165, 16, 179, 30));
  // Two clicks on the same box: the state goes from 0 to 1 and back. Writes are cleared before
  // each, so exactly one is expected per click.
  for (ULONG32 ulState : {1u, 0u}) {
    pcWall->vClearWrites();
    vClick(m_pcHost.get(), 170, 20);
    EXPECT_EQ(pcWith->m_cItems[1].m_ulState, ulState);
    const std::vector<SFakeWrite> cWrites = pcWall->cGetWrites();
    ASSERT_EQ(cWrites.size(), 1u);
    // The item's channel, 1, and its new state are both carried in the reference, the state as the
    // last field.
    EXPECT_EQ(cWrites[0].cParam.cGetParamRef(),
              CParamRef(pcWall->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, 26, 1, ulState));
  }
  pcWith->m_cItems[1].m_ulState = 1;
  CXPRecordingGraphicsContext cContext;
  pcWith->vDrawQuartzMac(&cContext, pcWith->rcGetRect());
  bool bRedBox = false;
  // The mark is the box inset by 2 on each side: 165 + 2 = 167, and 14 - 4 = 10 wide. The result
  // is gathered over all fills because other parts of the list may be filled too.
  for (const CXPDrawOp* p : cContext.vecFind(XP_OP_FILL_RECT, true))
    bRedBox |= p->m_cFill == CXPContextColour(1, 0, 0, 1) && p->m_dX == 167 && p->m_dWidth == 10;
  EXPECT_TRUE(bRedBox);

  // Without check boxes the same click only selects.
  m_pcHost->m_cControls.clear();
  // The host's list was emptied first, so neither a click nor TearDown() reaches the deleted
  // control.
  delete pcWith;
  auto* pcWithout = pcHost(new CDeviceMuteListControl(m_pcHost.get(), CXPRect(0, 0, 180, 100), cRef, false, 0));
  pcWithout->vAddItem(CDeviceRoutingChangeInfo(CXPMACAddress(), 1, WALL_TARGET_CHANNEL, 0, 0, 0));
  pcWithout->vAddItem(CDeviceRoutingChangeInfo(CXPMACAddress(), 1, WALL_TARGET_CHANNEL, 1, 0, 0));
  pcWall->vClearWrites();
  vClick(m_pcHost.get(), 170, 20);
  EXPECT_EQ(pcWithout->m_ulSelected, 1u);
  EXPECT_TRUE(pcWall->cGetWrites().empty());
  EXPECT_EQ(pcWithout->cGetSelectedItem().m_ulChannel, 1u);
  pcWithout->vClearItems();
  // With the items gone, the selection left at 1 yields a default item instead of reading past the
  // end.
  EXPECT_EQ(pcWithout->cGetSelectedItem(), CDeviceRoutingChangeInfo());
}

TEST_F(CListControlsTest, PresetListHoldsOnePresetPerDevice) {
  // Lives on the stack and is not hosted, so TearDown() does not delete it a second time.
  CDevicePresetListControl c(m_pcHost.get(), CXPRect(0, 0, 180, 100), CParamRef(), 0);
  CXPMACAddress cMAC;
  c.vAddItem(CDevicePresetRecallInfo(cMAC, 3));
  // Same address with preset 7 instead of 3 still counts as contained: the device decides, not the
  // preset.
  EXPECT_TRUE(c.bContainsItem(CDevicePresetRecallInfo(cMAC, 7)));
  EXPECT_EQ(c.strGetItemText(0).strRef().substr(0, 3), "1. ");
}

TEST_F(CListControlsTest, SnapshotListSelectsDrawsAndRenames) {
  pcAdd();
  m_cPlatform.m_ulSnapshotDefault = 1;  // "Create New"
  for (int i = 0; i < 3; ++i) vCore(CORE_PARAM_STORE_SNAPSHOT);
  vCore(CORE_PARAM_SELECTED_SNAPSHOT, 1);
  vSettle();
  ASSERT_EQ(m_pcCore->ulGetNumSnapshots(), 3u);
  auto* pc = pcHost(new CSnapshotListControl(m_pcHost.get(), CXPRect(50, 110, 370, 500),
                                             CParamRef(CORE_DEVICE_ID, 0, 0, 27, 0, 0), 0));
  CXPRecordingGraphicsContext cContext;
  pc->vDrawQuartzMac(&cContext, pc->rcGetRect());
  // The one filled rectangle is the highlight of the selected row, at 110 + 2 + 14 = 126.
  const std::vector<const CXPDrawOp*> cFills = cContext.vecFind(XP_OP_FILL_RECT, true);
  ASSERT_EQ(cFills.size(), 1u);
  EXPECT_EQ(cFills[0]->m_dY, 110 + 2 + 14);  // row 1
  ASSERT_NE(cContext.pcFindDrawText(m_pcCore->strGetSnapshotName(2)), nullptr);

  // Row 2 spans y 140 to 154, and the press is at 144. Press and release are sent separately
  // because the rectangles returned by the press are checked.
  const std::vector<CXPRect> cRects = cMouse(m_pcHost.get(), XP_MOUSE_LBUTTONDOWN, 60, 110 + 2 + 28 + 4);
  EXPECT_EQ(ulSelectedSnapshot(), 2u);
  EXPECT_FALSE(cRects.empty());
  cMouse(m_pcHost.get(), XP_MOUSE_LBUTTONUP, 60, 150);
  cMouse(m_pcHost.get(), XP_MOUSE_LBUTTONDOWN, 60, 400);  // below the rows: nothing selected
  cMouse(m_pcHost.get(), XP_MOUSE_LBUTTONUP, 60, 400);
  EXPECT_EQ(ulSelectedSnapshot(), 2u);

  // A double click below the rows still edits the selected snapshot, number 2.
  cMouse(m_pcHost.get(), XP_MOUSE_LBUTTONDBLCLK, 60, 400);
  ASSERT_TRUE(m_cEditor.bEditorOpen());
  EXPECT_EQ(m_cEditor.sEdit().strText, m_pcCore->strGetSnapshotName(2));
  const CXPString strOld = m_pcCore->strGetSnapshotName(2);
  // The same text is first cancelled and then committed, so only the way of ending the edit makes
  // the difference.
  m_cEditor.vEnd("Walk-in", XP_EDIT_CANCEL);
  EXPECT_EQ(m_pcCore->strGetSnapshotName(2), strOld);
  cMouse(m_pcHost.get(), XP_MOUSE_LBUTTONDBLCLK, 60, 400);
  m_cEditor.vEnd("Walk-in", XP_EDIT_COMMIT);
  EXPECT_EQ(m_pcCore->strGetSnapshotName(2), CXPString("Walk-in"));
}

}  // namespace
}  // namespace vantor_test
