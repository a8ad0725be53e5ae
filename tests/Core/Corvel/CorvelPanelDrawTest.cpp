// The Corvel panel's background layer through the recording context: the
// meter and graph repaints that skip it, the global-mute frame, what each
// page paints (strips, 9 or 18 EQ columns, "BW" for "Q", the DEQ bands, the
// matrices' rows, the all-channels strips), the lock hiding captions, and
// the right-click regions that open a channel's menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CorvelPanelFixture.h"
#include "Core/XPRecordingGraphics.h"

namespace vantor_test {
namespace {

// Paints the panel into a recording context and checks the list of drawing operations instead of
// pixels. A test chooses page and slot with vShow, which also lays the controls out, then records
// the background and searches the operations for texts, fills and frames. Coordinates are those of
// the 840 x 700 client area, so changes in the layout show up as changed numbers here. The global
// mute flag, the bandwidth preference and the lock are state outside the panel, and the tests
// change them before painting. The final test sends mouse events and catches the result through a
// static callback.
class CorvelPanelDrawTest : public CCorvelPanelFixture {
 protected:
  // The callback is static and holds a lambda that refers to a local variable of the test, so it
  // must be cleared before another test can trigger it. This place is also reached when a fatal
  // check ends the test early.
  void TearDown() override {
    CCorvelControlPanel::fnChannelMenu() = nullptr;
    CCorvelPanelFixture::TearDown();
  }
  // Goes through the panel's whole drawing entry, while cBackground below records the background
  // layer alone. Both start with a fresh context, so the result holds the operations of one call
  // only.
  static CXPRecordingGraphicsContext cPaint(CCorvelControlPanel* p, const CXPRect& rcDirty) {
    CXPRecordingGraphicsContext c(840, 700);
    p->vDrawQuartzMac(&c, rcDirty);
    return c;
  }
  static CXPRecordingGraphicsContext cBackground(CCorvelControlPanel* p, const CXPRect& rcDirty) {
    CXPRecordingGraphicsContext c(840, 700);
    p->vDrawBackgroundQuartzMac(&c, rcDirty);
    return c;
  }
  // The layout comes last, so that rectangles read afterwards fit the page and slot just chosen.
  // Calling only the two setters would leave that to chance.
  static void vShow(CCorvelControlPanel* p, ULONG32 ulPage, ULONG32 ulChannel = 0) {
    p->vSetActivePage(ulPage);
    p->vSetActiveChannel(ulChannel);
    p->vOnSize(CXPRect(0, 0, 840, 700));
  }
  static std::vector<std::string> cTexts(const CXPRecordingGraphicsContext& c) {
    std::vector<std::string> v;
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_DRAW_TEXT, true)) v.push_back(pc->m_strText.strRef());
    return v;
  }
  // Counts whole strings that are equal, not parts of strings: looking for "8" does not count
  // "18", and "Freq" does not count "Frequency".
  static ULONG32 ulTimes(const std::vector<std::string>& v, const std::string& str) {
    return static_cast<ULONG32>(std::count(v.begin(), v.end(), str));
  }
  static std::vector<std::string> cAll(CCorvelControlPanel* p) { return cTexts(cBackground(p, CXPRect(0, 0, 840, 700))); }
};

// The dirty rectangle is first exactly the control's own and then one unit wider on the left. The
// pair fixes the border of the shortcut: a repaint that stays inside the meter or graph needs no
// background, and one that reaches beyond it does.
TEST_F(CorvelPanelDrawTest, AMeterOrGraphRepaintSkipsTheBackgroundAndOneUnitMoreDoesNot) {
  CCorvelControlPanel* p = m_pcPanel;
  const struct {
    const char* pchName;
    ULONG32 ulPage;
    CBaseControl* pc;
  } as[] = {
      {"input level meter", CORVEL_VIEW_INPUTS, p->m_pcLevelMeter[0]},
      {"last input's level meter", CORVEL_VIEW_INPUTS, p->m_pcLevelMeter[7]},
      {"compressor graph", CORVEL_VIEW_INPUTS, p->m_pcCompGraph[3]},
      {"output level meter", CORVEL_VIEW_OUTPUTS, p->m_pcLevelMeter[15]},
      {"limiter meter", CORVEL_VIEW_OUTPUTS, p->m_pcLimiterMeter[2]},
      {"PEQ graph", CORVEL_VIEW_EQ, p->m_pcPEQGraph[0]},
      {"DEQ graph", CORVEL_VIEW_DEQ, p->m_pcDEQGraph},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(s.pchName);
    vShow(p, s.ulPage);
    const CXPRect rc = s.pc->rcGetRect();
    // An empty rectangle draws nothing anyway, so without this check a control that was never laid
    // out would pass the next line for the wrong reason.
    ASSERT_FALSE(rc.bIsEmpty());
    EXPECT_EQ(0u, cBackground(p, rc).vecGetOps().size());
    const CXPRecordingGraphicsContext c = cBackground(p, CXPRect(rc.left - 1, rc.top, rc.right, rc.bottom));
    const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
    ASSERT_FALSE(cFills.empty());
    EXPECT_DOUBLE_EQ(rc.left - 1, cFills[0]->m_dX);  // the alternate colour over the dirty rectangle
  }
  // An output's meter on the Inputs page, an input's on the Outputs page: the layer is painted.
  vShow(p, CORVEL_VIEW_INPUTS);
  // Having a meter's rectangle is not enough for the shortcut; the meter must belong to the page
  // being shown. Index 8 is the first output and 0 the first input.
  EXPECT_NE(0u, cBackground(p, p->m_pcLevelMeter[8]->rcGetRect()).ulCount(XP_OP_FILL_RECT));
  vShow(p, CORVEL_VIEW_OUTPUTS);
  EXPECT_NE(0u, cBackground(p, p->m_pcLevelMeter[0]->rcGetRect()).ulCount(XP_OP_FILL_RECT));
  // An empty rectangle draws nothing at all.
  EXPECT_EQ(0u, cPaint(p, CXPRect(10, 10, 10, 300)).vecGetOps().size());
}

// The small rectangle lies far from the border, yet the same full-size frame is expected. The
// frame's size must come from the client area and not from the dirty rectangle, or a partial
// repaint would draw a red box in the middle of the panel.
TEST_F(CorvelPanelDrawTest, GlobalMuteFrameOnEveryPageAndPartialRepaint) {
  CCorvelControlPanel* p = m_pcPanel;
  m_pcCore->m_bGlobalMute = true;
  for (ULONG32 ulPage = 0; ulPage < CORVEL_PANEL_NUM_PAGES; ++ulPage) {
    SCOPED_TRACE(ulPage);
    vShow(p, ulPage);
    for (const CXPRect& rc : {CXPRect(0, 0, 840, 700), CXPRect(300, 300, 340, 320)}) {
      const CXPRecordingGraphicsContext c = cBackground(p, rc);
      const auto cFrames = c.vecFind(XP_OP_STROKE_RECT, true);
      ASSERT_EQ(1u, cFrames.size());
      EXPECT_EQ(CXPContextColour(1, 0, 0, 1), cFrames[0]->m_cStroke);
      EXPECT_DOUBLE_EQ(6.0, cFrames[0]->m_dLineWidth);
      EXPECT_DOUBLE_EQ(2.0, cFrames[0]->m_dX);
      // The frame is inset by 2 on every side: 840 - 4 = 836 wide and 700 - 4 = 696 high.
      EXPECT_DOUBLE_EQ(836.0, cFrames[0]->m_dWidth);
      EXPECT_DOUBLE_EQ(696.0, cFrames[0]->m_dHeight);
    }
  }
  m_pcCore->m_bGlobalMute = false;
  // With the flag cleared the same panel draws no plain frame at all, which shows that the state
  // is read at each paint.
  EXPECT_EQ(0u, cBackground(p, CXPRect(0, 0, 840, 700)).ulCount(XP_OP_STROKE_RECT, true));
}

TEST_F(CorvelPanelDrawTest, WhatEachPagePaints) {
  struct SCase {
    const char* pchName;
    ULONG32 ulType, ulPage, ulChannel;
    bool bBandwidth;
    std::vector<std::pair<std::string, ULONG32>> vecTexts;  // text and how often
  };
  // The counts follow from the channels and filters. An input has "Type" 9 times for eight bands
  // and the HPF, but "Q" 8 times since the HPF has none. "EQ" on the all-channels page is one per
  // strip: 8 + 8 = 16, or 4 + 8 = 12 with four inputs. In a local matrix of four rows and eight
  // columns "4" appears twice and "5" once. A count of 0 states that the text must be absent.
  const SCase as[] = {
      {"Inputs", 501, CORVEL_VIEW_INPUTS, 0, false,
       {{"Compressor", 8}, {"Knee", 8}, {"EQ", 8}, {"Delay", 8}, {"8", 1}, {"View", 1}, {"Limiter", 0}}},
      {"Inputs of a four-input unit", 521, CORVEL_VIEW_INPUTS, 0, false, {{"Compressor", 4}, {"4", 1}, {"5", 0}}},
      {"Outputs", 501, CORVEL_VIEW_OUTPUTS, 0, false,
       {{"Limiter", 8}, {"Threshold", 16}, {"Clip", 16}, {"Release", 16}, {"EQ", 8}, {"8", 1}, {"Compressor", 0}}},
      {"EQ of an input", 501, CORVEL_VIEW_EQ, 2, false,
       {{"HPF", 1}, {"LPF", 0}, {"8", 1}, {"9", 0}, {"Q", 8}, {"Gain", 8}, {"Frequency", 9}, {"Type", 9},
        {"Inputs", 1}, {"Outputs", 1}, {"Bypass All EQ", 1}}},
      {"EQ of an output, Q as bandwidth", 501, CORVEL_VIEW_EQ, 9, true,
       {{"HPF", 1}, {"LPF", 1}, {"1", 1}, {"16", 1}, {"BW", 16}, {"Q", 0}, {"Freq", 18}, {"Frequency", 0},
        {"Type", 18}, {"Gain", 16}}},
      {"DEQ of an input, Q as bandwidth", 501, CORVEL_VIEW_DEQ, 1, true,
       {{"2", 1}, {"Max Effect", 2}, {"BW", 2}, {"Q", 0}, {"Filter", 2}, {"Type", 2}, {"Mode", 2}, {"Ratio", 2},
        {"Inputs", 1}, {"Outputs", 0}}},
      {"DEQ of an output: the box under the graph alone", 501, CORVEL_VIEW_DEQ, 10, false,
       {{"Max Effect", 0}, {"Mode", 0}, {"Inputs", 1}}},
      {"local matrix", 501, CORVEL_VIEW_MATRIX, 0, false,
       {{"Output Channels", 1}, {"8", 2}}},
      {"local matrix of a four-input unit", 521, CORVEL_VIEW_MATRIX, 0, false, {{"4", 2}, {"5", 1}, {"8", 1}}},
      {"network matrix of a four-input unit", 521, CORVEL_VIEW_NETWORK_MATRIX, 0, false,
       {{"8", 2}, {"Output Channels", 1}}},
      {"Presets", 501, CORVEL_VIEW_PRESETS, 0, false, {{"Presets", 1}, {"Current Settings", 1}, {"Preset Library", 1}}},
      {"System", 501, CORVEL_VIEW_SYSTEM, 0, false, {{"Information", 1}, {"GPIO Configuration", 1}, {"1.", 1}}},
      {"all channels", 501, CORVEL_VIEW_ALL_CHANNELS, 0, false,
       {{"A", 1}, {"H", 1}, {"8", 1}, {"Limiter", 8}, {"EQ", 16}, {"Delay", 16}}},
      {"all channels of a four-input unit", 521, CORVEL_VIEW_ALL_CHANNELS, 0, false,
       {{"D", 1}, {"E", 0}, {"8", 1}, {"EQ", 12}}},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.pchName);
    // Set for every row, so a row never inherits the setting of the one before. The 501 panel
    // already exists when this changes, so its captions have to follow the preference at paint
    // time.
    m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth = s.bBandwidth;
    // The 501 rows share one panel, which means they also check that nothing of the previous page
    // is left after a switch.
    CCorvelControlPanel* p = s.ulType == 501 ? m_pcPanel : pcAddPanel(s.ulType);
    vShow(p, s.ulPage, s.ulChannel);
    const std::vector<std::string> v = cAll(p);
    // The expected value and the number found are both for the full page, so captions under a
    // control would be counted as well.
    for (const auto& t : s.vecTexts) EXPECT_EQ(t.second, ulTimes(v, t.first)) << t.first;
  }
}

TEST_F(CorvelPanelDrawTest, EQColumnsAndStripsWhereTheLayoutPutThem) {
  CCorvelControlPanel* p = m_pcPanel;
  // 18 columns of 46 under the graph for an output.
  vShow(p, CORVEL_VIEW_EQ, 12);
  const CXPRecordingGraphicsContext c = cBackground(p, CXPRect(0, 0, 840, 700));
  std::vector<CXPRect> vecColumns;
  // Other rounded rectangles are painted on this page too. The columns are recognised by their
  // top, 26 below the box that starts at 494, and their common bottom of 689.
  for (const CXPDrawOp* pc : c.vecFind(XP_OP_FILL_ROUNDED_RECT_RGBA, true))
    if (pc->m_rc.top == 494 + 26 && pc->m_rc.bottom == 689) vecColumns.push_back(pc->m_rc);
  ASSERT_EQ(18u, vecColumns.size());
  EXPECT_EQ(CXPRect(11, 520, 47, 689), vecColumns[0]);
  // The last column starts at 11 + 17 x 46 = 793 and ends at 829. Each column is 36 wide and is
  // followed by a gap of 10.
  EXPECT_EQ(CXPRect(11 + 17 * 46, 520, 47 + 17 * 46, 689), vecColumns[17]);
  const CXPDrawOp* pcLPF = c.pcFindDrawText("LPF");
  ASSERT_TRUE(pcLPF);
  // The caption takes the top 12 units of the last column, which ties the LPF to column 17 and not
  // just to the page.
  EXPECT_EQ(CXPRect(11 + 17 * 46, 520, 47 + 17 * 46, 532), pcLPF->m_rc);
  // Inputs: a dark strip framed white 3 in from each of the eight 103-wide strips.
  vShow(p, CORVEL_VIEW_INPUTS);
  ULONG32 nStrips = 0;
  const CXPRecordingGraphicsContext cInputs = cBackground(p, CXPRect(0, 0, 840, 700));
  for (const CXPDrawOp* pc : cInputs.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true))
    if (pc->m_rc.top == 70 && pc->m_rc.bottom == 694) {
      // Strip n starts at 6 + 103 x n and its box 3 further in, so the boxes begin at 9, 112, 215
      // and so on. Each is 103 - 6 = 97 wide. The count doubles as the strip number, so the frames
      // must be recorded from left to right.
      EXPECT_EQ(9 + 103 * static_cast<LONG32>(nStrips), pc->m_rc.left);
      EXPECT_EQ(pc->m_rc.left + 97, pc->m_rc.right);
      ++nStrips;
    }
  // The loop passes when nothing matches, so the count is what proves that the strips were drawn.
  EXPECT_EQ(8u, nStrips);
}

TEST_F(CorvelPanelDrawTest, LockedCaptionsAreLeftOut) {
  CCorvelControlPanel* p = m_pcPanel;
  // Option 9 removes the five captions of the compressor's settings but leaves its title. The
  // title's count of 8 also shows that the page was really painted, so the zeros do not come from
  // an empty layer.
  vRestrict(m_pcDevice, {9});
  vShow(p, CORVEL_VIEW_INPUTS);
  std::vector<std::string> v = cAll(p);
  EXPECT_EQ(8u, ulTimes(v, "Compressor"));
  for (const char* pch : {"Threshold", "Attack", "Release", "Ratio", "Knee"}) EXPECT_EQ(0u, ulTimes(v, pch)) << pch;
  // Without the restricted-panel mode the options hide nothing.
  vLock(m_pcDevice, DSP_LOCK_FRONT_PANEL_RECALL, {9, 21});
  // Option 9 is set here as well, and the captions are back: the mode decides whether the options
  // have an effect on the panel.
  EXPECT_EQ(8u, ulTimes(cAll(p), "Knee"));
  vRestrict(m_pcDevice, {21, 15, 19});
  vShow(p, CORVEL_VIEW_OUTPUTS);
  v = cAll(p);
  for (const char* pch : {"Limiter", "Threshold", "Clip", "EQ", "Delay"}) EXPECT_EQ(0u, ulTimes(v, pch)) << pch;
}

TEST_F(CorvelPanelDrawTest, TitleAndModelNameOfTheEightByEightUnit) {
  m_pcDevice->vSetName("Stage");
  EXPECT_NE("Stage", m_pcPanel->strGetPanelName().strRef());
  // The separator and the name together have 3 + 5 = 8 characters, so the last eight of the title
  // are compared. The model part in front is left open.
  EXPECT_EQ(" - Stage", m_pcPanel->strGetPanelName().strRef().substr(m_pcPanel->strGetPanelName().strRef().size() - 8));
  const CXPRect& rl = m_pcPanel->m_pcLogoControl->rcGetRect();
  const CXPRecordingGraphicsContext c = cBackground(m_pcPanel, CXPRect(0, 0, 840, 700));
  const CXPDrawOp* pc = c.pcFindDrawText(CCorvelControlPanel::pchModelCaption(501));
  ASSERT_TRUE(pc);
  // The caption's position is derived from the logo: same left and right edge, directly below it
  // and 10 high. If the logo moves, the caption has to follow.
  EXPECT_EQ(CXPRect(rl.left, rl.bottom, rl.right, rl.bottom + 10), pc->m_rc);
  // These components are the panel colour of type 501 in decimal: 0x9C is 156 and 0xBE is 190.
  EXPECT_EQ(CXPColour(255, 0, 156, 190), pc->m_cColour);
  CCorvelDevice* pcOther = pcAdd(525);
  pcOther->vSetName("Stage");
  EXPECT_EQ("Stage", pcPanel(pcOther)->strGetPanelName().strRef());
}

TEST_F(CorvelPanelDrawTest, PresetsCaptionsKeepTheirSizeInAPartialRepaint) {
  vShow(m_pcPanel, CORVEL_VIEW_PRESETS);
  // The dirty rectangle covers only part of the page, 422 x 80. A text size worked out from it
  // instead of from the layout would differ from the 12 expected below.
  const CXPRecordingGraphicsContext c = cBackground(m_pcPanel, CXPRect(412, 70, 834, 150));
  const CXPDrawOp* pc = c.pcFindDrawText("Current Settings");
  ASSERT_TRUE(pc);
  EXPECT_EQ(12, pc->m_lSize);
}

TEST_F(CorvelPanelDrawTest, RightClickRegionsOpenTheChannelMenu) {
  std::vector<std::pair<ULONG32, CXPPoint>> vecMenus;
  CCorvelControlPanel::fnChannelMenu() = [&](CCorvelDevice*, ULONG32 ulSlot, const CXPPoint& pt) {
    vecMenus.emplace_back(ulSlot, pt);
  };
  // Returns the slot of the first menu opened by one mouse event, or -1 if none was. The list is
  // cleared first, so a miss cannot return the result of an earlier click.
  auto lClick = [&](CCorvelControlPanel* p, LONG32 x, LONG32 y, ULONG32 ulKind = XP_MOUSE_RBUTTONDOWN) {
    vecMenus.clear();
    std::vector<CXPRect> cRects;
    p->vOnMouse(ulKind, CXPPoint(x, y), 0, cRects, 0);
    return vecMenus.empty() ? -1 : static_cast<LONG32>(vecMenus[0].first);
  };
  CCorvelControlPanel* p = m_pcPanel;
  vShow(p, CORVEL_VIEW_INPUTS);
  // Strips of 103 from 6, each box 3 in: input 1 from 112 to 209.
  EXPECT_EQ(1, lClick(p, 112, 400));
  // The right and bottom edges still belong to the box: 209 and 694 hit, while 210 and 695 miss.
  EXPECT_EQ(1, lClick(p, 209, 694));
  EXPECT_EQ(-1, lClick(p, 210, 400));  // the 6-unit gap between two strips
  EXPECT_EQ(-1, lClick(p, 214, 400));
  EXPECT_EQ(2, lClick(p, 215, 400));
  EXPECT_EQ(-1, lClick(p, 150, 69));   // above the strips
  EXPECT_EQ(-1, lClick(p, 150, 695));  // below
  EXPECT_EQ(-1, lClick(p, 150, 400, XP_MOUSE_LBUTTONDOWN));
  // Only pressing the right button opens the menu, so releasing it at the same spot must not open
  // it a second time.
  EXPECT_EQ(-1, lClick(p, 150, 400, XP_MOUSE_RBUTTONUP));
  vShow(p, CORVEL_VIEW_OUTPUTS);
  // The strips lie where the inputs had theirs, but the slot reported starts at 8 on this page.
  // The last box ends at 9 + 7 x 103 + 97 = 827.
  EXPECT_EQ(8, lClick(p, 9, 400));
  EXPECT_EQ(15, lClick(p, 827, 400));
  EXPECT_EQ(-1, lClick(p, 828, 400));
  vShow(p, CORVEL_VIEW_EQ, 11);
  // The EQ page has a single region, from 6 to 837 and from 494 to 694, and it reports the slot
  // being shown rather than one derived from the position.
  EXPECT_EQ(11, lClick(p, 6, 494));
  EXPECT_EQ(11, lClick(p, 837, 694));
  EXPECT_EQ(-1, lClick(p, 838, 600));
  EXPECT_EQ(-1, lClick(p, 400, 493));
  // These pages have no region at this spot, even though it lies inside a strip on the Inputs and
  // Outputs pages.
  for (ULONG32 ulPage : {CORVEL_VIEW_DEQ, CORVEL_VIEW_MATRIX, CORVEL_VIEW_PRESETS, CORVEL_VIEW_ALL_CHANNELS}) {
    vShow(p, ulPage);
    EXPECT_EQ(-1, lClick(p, 150, 600)) << ulPage;
  }
  // A four-input unit: strips of 207 on the Inputs page.
  CCorvelControlPanel* p4 = pcAddPanel(521);
  vShow(p4, CORVEL_VIEW_INPUTS);
  // With four strips the last one starts at 6 + 3 x 207 = 627 and its box at 630. The strips end
  // at 6 + 4 x 207 = 834, so a click there is already outside the box.
  EXPECT_EQ(3, lClick(p4, 6 + 3 * 207 + 3, 400));
  EXPECT_EQ(-1, lClick(p4, 834, 400));
}

}  // namespace
}  // namespace vantor_test
