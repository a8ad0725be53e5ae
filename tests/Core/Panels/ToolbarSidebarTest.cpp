// Toolbar: layout, looks and writes from the system's state. Sidebar:
// selection, dragging devices across racks, collapsed racks, rack names.
#include "Core/Controls/SidebarView.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/CheckBoxControl.h"
#include "Core/Controls/ToolbarView.h"

#include "PanelsFixture.h"

namespace vantor_test {
namespace {

class CToolbarTest : public CPanelsTest {
 protected:
  CToolbarViewImpl& cToolbar() { return *static_cast<CToolbarViewImpl*>(m_pcCore->pcGetToolbar()); }
  static LONG32 lLeft(CButtonControl* pc) { return pc->rcGetRect().left; }
  void vClickButton(CButtonControl* pc) {
    const CXPRect& rc = pc->rcGetRect();
    cMouse(&cToolbar(), XP_MOUSE_MOVE, rc.left + 2, rc.top + 2);
    vClick(&cToolbar(), rc.left + 2, rc.top + 2);
    m_cPlatform.ulDrain();
  }
};

TEST_F(CToolbarTest, LayoutAtANarrowAndAWideWidth) {
  CToolbarViewImpl& c = cToolbar();
  ASSERT_EQ(c.m_cControls.size(), 14u);
  EXPECT_EQ(c.m_cControls[0], c.m_pcOnline);
  EXPECT_EQ(c.m_pcSnapshots->strGetToolTip(), CXPString("Show System Snapshot Manager"));
  // The test images are 16 x 16.
  c.vOnSize(CXPRect(0, 0, 1280, 40));
  EXPECT_EQ(c.m_pcPreferences->rcGetRect(), CXPRect(20, 12, 36, 28));
  const std::vector<LONG32> cRow = {lLeft(c.m_pcSave),       lLeft(c.m_pcOpen),    lLeft(c.m_pcUndo),
                                    lLeft(c.m_pcRedo),       lLeft(c.m_pcAddDevice), lLeft(c.m_pcDeleteDevice),
                                    lLeft(c.m_pcAddRack),    lLeft(c.m_pcDeleteRack), lLeft(c.m_pcSysMon),
                                    lLeft(c.m_pcLinking),    lLeft(c.m_pcSnapshots)};
  EXPECT_EQ(cRow, (std::vector<LONG32>{40, 60, 96, 116, 152, 172, 208, 228, 284, 304, 324}));
  EXPECT_EQ(lLeft(c.m_pcOnline), 632);
  EXPECT_EQ(lLeft(c.m_pcGlobalMute), 1248);
  c.vOnSize(CXPRect(0, 0, 300, 40));
  EXPECT_EQ(lLeft(c.m_pcOnline), 360);      // pushed 20 past the snapshot button
  EXPECT_EQ(lLeft(c.m_pcGlobalMute), 396);  // and 20 past the online button, beyond the edge
}

TEST_F(CToolbarTest, EnabledStatesAndClicksFollowTheSystem) {
  CToolbarViewImpl& c = cToolbar();
  c.vOnSize(CXPRect(0, 0, 1280, 40));
  CXPRecordingGraphicsContext cContext;
  CRecordingImageCanvas cCanvas;
  auto vDraw = [&] {
    cContext.vClear();
    c.vDrawQuartzMac(&cContext, CXPRect(0, 0, 1280, 40));
  };
  // No devices: delete device is greyed (a veil over its image) and a click on it does nothing.
  vDraw();
  ULONG32 ulVeils = 0;
  for (const CXPDrawOp* p : cContext.vecFind(XP_OP_FILL_ROUNDED_RECT_COLOUR))
    if (p->m_cColour == CXPColour(0x80808080u)) ++ulVeils;
  EXPECT_EQ(ulVeils, 4u);  // delete device, delete rack, undo, redo
  vClickButton(c.m_pcDeleteDevice);
  EXPECT_TRUE(m_cPlatform.cNotes().empty());
  vClickButton(c.m_pcOpen);
  EXPECT_EQ(m_cPlatform.cNotes(), std::vector<std::string>{"OnFileOpen"});

  // The global mute toggles on every click and turns the background red.
  vClickButton(c.m_pcGlobalMute);
  EXPECT_TRUE(m_pcCore->bGetGlobalMute());
  vDraw();
  const std::vector<const CXPDrawOp*> cGradients = cContext.vecFind(XP_OP_LINEAR_GRADIENT, true);
  ASSERT_FALSE(cGradients.empty());
  EXPECT_EQ(cGradients[0]->m_cGradient.vecGetStops()[1].m_cColour, CXPContextColour(175 / 255.0, 0, 0, 1));
  vClickButton(c.m_pcGlobalMute);
  EXPECT_FALSE(m_pcCore->bGetGlobalMute());
  vDraw();
  EXPECT_EQ(cContext.vecFind(XP_OP_LINEAR_GRADIENT, true)[0]->m_cGradient.vecGetStops()[1].m_cColour,
            CXPContextColour(72 / 255.0, 72 / 255.0, 72 / 255.0, 1));

  // The linking button shows its "on" image once a link exists and then writes 0.
  vCore(CORE_PARAM_ADD_DEVICE_LINK);
  vSettle();
  EXPECT_EQ(m_pcCore->cGetParameter(c.m_pcLinking->cGetParamRef()).ulGetValue(), 1u);
  vClickButton(c.m_pcLinking);
  EXPECT_EQ(m_pcCore->pcGetMainPanel(), m_pcCore->pcGetLinkingPanel());
}

class CSidebarTest : public CPanelsTest {
 protected:
  // Main Rack: d0, d1 (rows 20-60, 60-100); "Rack 2" header 100-120: d2
  // (120-160); "Rack 3" header 160-180: d3, d4 (180-220, 220-260).
  void SetUp() override {
    CPanelsTest::SetUp();
    for (int i = 0; i < 5; ++i) m_apc[i] = pcAdd(FAKE_TYPE_A, "D" + std::to_string(i));
    m_pcRack2 = pcAddRack();
    m_pcRack3 = pcAddRack();
    vPutInRack(m_apc[2], m_pcRack2);
    vPutInRack(m_apc[3], m_pcRack3);
    vPutInRack(m_apc[4], m_pcRack3);
    cSidebar().vOnSize(CXPRect(0, 0, 200, 600));
    vSettle();
  }
  CSidebarViewImpl& cSidebar() { return *static_cast<CSidebarViewImpl*>(m_pcCore->pcGetSidebar()); }
  std::vector<CDevice*> cDevicesOf(CRackObject* pc) { return pc->m_cDevices; }
  void vDrag(LONG32 lFromY, LONG32 lToY) {
    m_cRects = cMouse(&cSidebar(), XP_MOUSE_LBUTTONDOWN, 50, lFromY);
    vSettle();
    m_cRects = cMouse(&cSidebar(), XP_MOUSE_MOVE, 50, lToY);
    cMouse(&cSidebar(), XP_MOUSE_LBUTTONUP, 50, lToY);
  }
  CFakeDevice* m_apc[5] = {};
  CRackObject* m_pcRack2 = nullptr;
  CRackObject* m_pcRack3 = nullptr;
  std::vector<CXPRect> m_cRects;
};

TEST_F(CSidebarTest, ClicksSelectAndTheSelectionDrivesDeleteRack) {
  CParamRef cDeleteRack(CORE_DEVICE_ID, 0, 0, CORE_PARAM_DELETE_RACK, 0, 0);
  cMouse(&cSidebar(), XP_MOUSE_RBUTTONDOWN, 50, 200);  // right click on d3
  EXPECT_EQ(cSidebar().ulGetSelectedDeviceIndex(), 3u);
  EXPECT_EQ(m_cPlatform.cPostedCodes(), std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR});
  EXPECT_EQ(cSidebar().pcGetSelectedRack(), m_pcRack3);
  EXPECT_TRUE(m_pcCore->bParameterEnabled(cDeleteRack));
  cMouse(&cSidebar(), XP_MOUSE_LBUTTONDOWN, 50, 30);
  cMouse(&cSidebar(), XP_MOUSE_LBUTTONUP, 50, 30);
  EXPECT_EQ(cSidebar().ulGetSelectedDeviceIndex(), 0u);
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cDeleteRack));  // a device of the first rack

  CXPRecordingGraphicsContext cContext;
  cSidebar().vDrawQuartzMac(&cContext, CXPRect(0, 0, 200, 600));
  bool bMarked = false;
  for (const CXPDrawOp* p : cContext.vecFind(XP_OP_FILL_RECT, true))
    bMarked |= p->m_dY == 20 && p->m_dHeight == 40 && p->m_cFill == CXPContextColour(1, 1, 1, 0.3);
  EXPECT_TRUE(bMarked);
  EXPECT_EQ(cSidebar().strGetToolTip(CXPPoint(50, 30)), CXPString(""));
  m_apc[3]->m_bFirmwareUpdate = true;
  EXPECT_EQ(cSidebar().strGetToolTip(CXPPoint(50, 200)), CXPString("Firmware update available"));
  EXPECT_EQ(cSidebar().strGetToolTip(CXPPoint(50, 170)), CXPString(""));  // a header
}

TEST_F(CSidebarTest, DraggingAcrossRacks) {
  // The first device of a rack dragged up lands last in the nearest expanded rack above.
  vDrag(140, 110);
  EXPECT_EQ(cDevicesOf(m_pcCore->pcGetRack(0)), (std::vector<CDevice*>{m_apc[0], m_apc[1], m_apc[2]}));
  EXPECT_TRUE(m_pcRack2->m_cDevices.empty());
  EXPECT_TRUE(m_pcCore->bIsModified());
  EXPECT_EQ(m_cPlatform.cPostedCodes(), (std::vector<ULONG32>{CORE_MSG_REDRAW_MAIN_VIEW, CORE_MSG_REDRAW_TOOLBAR}));
  EXPECT_EQ(m_cRects.size(), 4u);  // old row, the target's header, new row, header again

  // The last device of a rack dragged down lands first in the nearest expanded rack below;
  // the empty "Rack 2" (header 140-160) is expanded, so it takes it.
  vSettle();
  vDrag(120, 170);  // d2, now rows 100-140 in the main rack
  EXPECT_EQ(cDevicesOf(m_pcRack2), std::vector<CDevice*>{m_apc[2]});
}

TEST_F(CSidebarTest, CollapsedRacksAreSkippedAndTheFirstRackStops) {
  m_pcRack2->m_bCollapsed = true;  // rows now: d3 at 140-180, d4 at 180-220
  vDrag(160, 130);
  EXPECT_EQ(cDevicesOf(m_pcCore->pcGetRack(0)), (std::vector<CDevice*>{m_apc[0], m_apc[1], m_apc[3]}));

  vSettle();
  m_pcCore->vClearModified();
  vDrag(30, 5);  // the first device of the first rack: nothing moves, still modified
  EXPECT_EQ(m_pcCore->pcGetRack(0)->m_cDevices.front(), m_apc[0]);
  EXPECT_TRUE(m_pcCore->bIsModified());
  EXPECT_TRUE(m_cPlatform.cPostedCodes().empty() ||
              m_cPlatform.cPostedCodes() == std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR});
}

TEST_F(CSidebarTest, HeaderClicksCollapseAndDoubleClicksRename) {
  cMouse(&cSidebar(), XP_MOUSE_LBUTTONDOWN, 200 - 18, 110);  // the toggle of "Rack 2"
  EXPECT_TRUE(m_pcRack2->m_bCollapsed);
  cMouse(&cSidebar(), XP_MOUSE_LBUTTONDBLCLK, 200 - 30, 110);  // outside the name
  EXPECT_FALSE(m_cEditor.bEditorOpen());
  cMouse(&cSidebar(), XP_MOUSE_LBUTTONDBLCLK, 20, 110);
  ASSERT_TRUE(m_cEditor.bEditorOpen());
  EXPECT_EQ(m_cEditor.sEdit().rcFrame, CXPRect(6, 100, 152, 120));
  EXPECT_EQ(m_cEditor.sEdit().strText, m_pcRack2->m_strName);
  const CXPString strOld = m_pcRack2->m_strName;
  m_cEditor.vEnd("Amps", XP_EDIT_CANCEL);
  EXPECT_EQ(m_pcRack2->m_strName, strOld);
  cMouse(&cSidebar(), XP_MOUSE_LBUTTONDBLCLK, 20, 110);
  m_cEditor.vEnd(strOld.strRef(), XP_EDIT_COMMIT);  // the same name posts nothing
  EXPECT_TRUE(m_cPlatform.cPostedCodes().empty());
  cMouse(&cSidebar(), XP_MOUSE_LBUTTONDBLCLK, 20, 110);
  m_cEditor.vEnd("Amps", XP_EDIT_COMMIT);
  EXPECT_EQ(m_pcRack2->m_strName, CXPString("Amps"));
  EXPECT_EQ(m_cPlatform.cPostedCodes(), (std::vector<ULONG32>{CORE_MSG_REDRAW_RACK, CORE_MSG_REDRAW_MAIN_VIEW}));
}

TEST_F(CSidebarTest, DoubleClickOpensTheDevicesPanel) {
  CListHostPanel cPanel(m_pcCore.get());
  m_apc[1]->vSetPanel(&cPanel);
  cMouse(&cSidebar(), XP_MOUSE_LBUTTONDBLCLK, 50, 80);
  EXPECT_EQ(m_apc[1]->m_ulPanelOpens, 1u);
  m_apc[1]->vSetPanel(nullptr);
}

}  // namespace
}  // namespace vantor_test
