// The Tarvex panel's background layer through the recording context: the
// meter and graph repaints that skip it, the global-mute frame, what each
// view paints ("BW" for "Q", locked captions left out), the model text and
// the window title.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Core/XPRecordingGraphics.h"
#include "TarvexPanelFixture.h"

namespace vantor_test {
namespace {

// Paints the panel into a recording context and checks the drawing operations, so no screen or
// reference picture is needed. A test sets the view, or the state the background reads, then calls
// cBackground for the layer under the controls or cPaint for a whole paint, and searches the
// result by kind of operation, text or rectangle. The view decides where controls lie and which
// captions are drawn, so vSetView has to come before the paint. cAll and ulTimes reduce a
// background to its texts and count exact matches.
class TarvexPanelDrawTest : public CTarvexPanelFixture {
 protected:
  static CXPRecordingGraphicsContext cPaint(CTarvexControlPanel* p, const CXPRect& rcDirty) {
    // Each call starts with a new context of the panel's size, so the result holds the operations
    // of this one paint.
    CXPRecordingGraphicsContext c(840, 700);
    p->vDrawQuartzMac(&c, rcDirty);
    return c;
  }
  static CXPRecordingGraphicsContext cBackground(CTarvexControlPanel* p, const CXPRect& rcDirty) {
    CXPRecordingGraphicsContext c(840, 700);
    p->vDrawBackgroundQuartzMac(&c, rcDirty);
    return c;
  }
  static std::vector<std::string> cAll(CTarvexControlPanel* p) {
    std::vector<std::string> v;
    // The dirty rectangle covers the whole panel, since a smaller one may leave captions out and
    // spoil the counts.
    const CXPRecordingGraphicsContext c = cBackground(p, CXPRect(0, 0, 840, 700));
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_DRAW_TEXT, true)) v.push_back(pc->m_strText.strRef());
    // Rotated captions are a separate kind of operation and would be missed by the first search.
    // They come after the upright ones, so the list is not in drawing order.
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_DRAW_ROTATED_TEXT, true)) v.push_back(pc->m_strText.strRef());
    return v;
  }
  static ULONG32 ulTimes(const std::vector<std::string>& v, const std::string& str) {
    // Whole strings are compared: "1" does not count "16", and "EQ" does not count "Bypass All
    // EQ".
    return static_cast<ULONG32>(std::count(v.begin(), v.end(), str));
  }
};

TEST_F(TarvexPanelDrawTest, AMeterOrGraphRepaintSkipsTheBackground) {
  CTarvexControlPanel* p = m_pcPanel;
  const struct {
    const char* pchName;
    ULONG32 ulView;
    CBaseControl* pc;
    bool bSkips;
  } as[] = {
      {"meter 1 on view 0", 0, p->m_pcOutputMeter[0], true},
      {"gain reduction 8 on view 0", 0, p->m_pcGainReductionMeter[7], true},
      {"meter 9 on view 1", 1, p->m_pcOutputMeter[8], true},
      {"meter 16 on view 1", 1, p->m_pcOutputMeter[15], true},
      {"graph on view 2", 2, p->m_pcPEQGraph[0], true},
      {"meter 1 on view 1: off the panel's half", 1, p->m_pcOutputMeter[0], false},
      {"meter 1 on view 6", 6, p->m_pcOutputMeter[0], false},
      {"graph on view 3", 3, p->m_pcPEQGraph[0], false},
  };
  for (const auto& s : as) {
    SCOPED_TRACE(s.pchName);
    // The view is set before the rectangle is read, because the same control can lie elsewhere on
    // another view.
    p->vSetView(s.ulView);
    // View 1 lays the first half out of the panel: read its place on view 0.
    const CXPRect rc = s.pc->rcGetRect();
    ASSERT_FALSE(rc.bIsEmpty());
    // A skipped background records no operation at all, so an empty list is the sign of the
    // shortcut.
    EXPECT_EQ(s.bSkips, cBackground(p, rc).vecGetOps().empty());
    // One unit more is an ordinary repaint: the alternate colour first.
    const CXPRecordingGraphicsContext c = cBackground(p, CXPRect(rc.left - 1, rc.top, rc.right, rc.bottom));
    const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
    // Reading the first fill needs at least one. It must start at the dirty rectangle's left edge,
    // one unit left of the control.
    ASSERT_FALSE(cFills.empty());
    EXPECT_DOUBLE_EQ(rc.left - 1, cFills[0]->m_dX);
  }
  // A whole paint of a meter's rectangle draws the meter alone: no caption.
  p->vSetView(TARVEX_VIEW_OUTPUTS_1_8);
  // cPaint includes the controls, unlike cBackground: something must be drawn here, yet no caption
  // and no rounded backdrop.
  const CXPRecordingGraphicsContext c = cPaint(p, p->m_pcOutputMeter[2]->rcGetRect());
  EXPECT_FALSE(c.vecGetOps().empty());
  EXPECT_EQ(0u, c.ulCount(XP_OP_DRAW_TEXT, true));
  EXPECT_EQ(0u, c.ulCount(XP_OP_FILL_ROUNDED_RECT_RGBA, true));
  // An empty rectangle draws nothing at all.
  EXPECT_EQ(0u, cPaint(p, CXPRect(10, 10, 10, 300)).vecGetOps().size());
}

TEST_F(TarvexPanelDrawTest, GlobalMuteFrameOnEveryViewAndPartialRepaint) {
  CTarvexControlPanel* p = m_pcPanel;
  // The flag is set on the core without any notice to the panel; the next background paint has to
  // read it.
  m_pcCore->m_bGlobalMute = true;
  for (ULONG32 v = 0; v < TARVEX_PANEL_NUM_VIEWS; ++v) {
    SCOPED_TRACE(v);
    p->vSetView(v);
    // The second rectangle is 40 x 20 in the middle of the panel, far from the edges, and the
    // frame must still be issued whole.
    for (const CXPRect& rc : {CXPRect(0, 0, 840, 700), CXPRect(300, 300, 340, 320)}) {
      const CXPRecordingGraphicsContext c = cBackground(p, rc);
      const auto cFrames = c.vecFind(XP_OP_STROKE_RECT, true);
      ASSERT_EQ(1u, cFrames.size());
      EXPECT_EQ(CXPContextColour(1, 0, 0, 1), cFrames[0]->m_cStroke);
      EXPECT_DOUBLE_EQ(6.0, cFrames[0]->m_dLineWidth);
      EXPECT_DOUBLE_EQ(2.0, cFrames[0]->m_dX);
      EXPECT_DOUBLE_EQ(2.0, cFrames[0]->m_dY);
      EXPECT_DOUBLE_EQ(836.0, cFrames[0]->m_dWidth);
      EXPECT_DOUBLE_EQ(696.0, cFrames[0]->m_dHeight);
    }
  }
  m_pcCore->m_bGlobalMute = false;
  EXPECT_EQ(0u, cBackground(p, CXPRect(0, 0, 840, 700)).ulCount(XP_OP_STROKE_RECT, true));
}

TEST_F(TarvexPanelDrawTest, WhatEachViewPaints) {
  struct SCase {
    const char* pchName;
    ULONG32 ulView;
    bool bBandwidth;
    std::vector<std::pair<std::string, ULONG32>> vecTexts;  // text and how often
  };
  // Counts are per view. A strip has two "Threshold" captions, so 8 strips give 16. In the EQ,
  // "Freq" and "Type" stand over 16 bands and two filters, 18 in all, while "Gain" and "Q" belong
  // to the bands alone. A count of 0 states that a text must be absent.
  const SCase as[] = {
      {"outputs 1-8", 0, false,
       {{"Limiter", 8}, {"Threshold", 16}, {"Clip", 16}, {"Release", 16}, {"EQ", 8}, {"Delay", 8}, {"1", 1},
        {"8", 1}, {"9", 0}, {"View", 1}, {"Tarvex", 1}}},
      {"outputs 9-16", 1, false, {{"9", 1}, {"16", 1}, {"1", 0}, {"Attack", 8}}},
      {"EQ", 2, false,
       {{"HPF", 1}, {"LPF", 1}, {"16", 1}, {"Q", 16}, {"BW", 0}, {"Gain", 16}, {"Freq", 18}, {"Type", 18},
        {"Outputs", 1}, {"Bypass All EQ", 1}, {"Band Gain", 1}}},
      {"EQ, Q as bandwidth", 2, true, {{"BW", 16}, {"Q", 0}}},
      {"matrix", 3, false,
       {{"Output Channels", 1}, {"16", 2}, {"1", 2}, {"Input Gain", 1}, {"Network Input Channels", 1}}},
      {"presets", 4, false,
       {{"Presets", 1}, {"Current Settings", 1}, {"Preset Library", 1}, {"Mute On Recall", 1}, {"Recall Matrix", 1},
        {"Recall Outputs", 1}, {"Recall Inputs", 0}}},
      {"system", 5, false, {{"Information", 1}, {"GPIO Configuration", 1}, {"1.", 1}}},
      {"all outputs", 6, false, {{"Limiter", 16}, {"Threshold", 16}, {"16", 1}}},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.pchName);
    // The preference is set for every case, so the bandwidth case does not carry over into the
    // matrix case after it.
    m_pcCore->cGetAppPrefsRef().m_bDisplayQasBandwidth = s.bBandwidth;
    m_pcPanel->vSetView(s.ulView);
    const std::vector<std::string> v = cAll(m_pcPanel);
    for (const auto& t : s.vecTexts) EXPECT_EQ(t.second, ulTimes(v, t.first)) << t.first;
  }
}

TEST_F(TarvexPanelDrawTest, WhereTheStripsAndColumnsStand) {
  CTarvexControlPanel* p = m_pcPanel;
  // Eight strip outlines 103 apart, 3 in from each strip's left, in the maker's colour.
  const CXPRecordingGraphicsContext c = cBackground(p, CXPRect(0, 0, 840, 700));
  // The strips are picked out by their top and bottom, 70 and 694, because other outlines may use
  // the same operation.
  std::vector<CXPRect> vecStrips;
  for (const CXPDrawOp* pc : c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true))
    if (pc->m_rc.top == 70 && pc->m_rc.bottom == 694) {
      vecStrips.push_back(pc->m_rc);
      // The same colour as the panel colour 0xFF009CBE: 0x9C is 156 and 0xBE is 190.
      EXPECT_EQ(CXPColour(255, 0, 156, 190), pc->m_cColour);
    }
  ASSERT_EQ(8u, vecStrips.size());
  EXPECT_EQ(CXPRect(9, 70, 109, 694), vecStrips[0]);
  // The eighth strip is 7 * 103 = 721 further right, from 730 to 830, which leaves 10 units to the
  // panel's edge.
  EXPECT_EQ(CXPRect(9 + 7 * 103, 70, 109 + 7 * 103, 694), vecStrips[7]);
  // The "EQ" caption 10 above its button; "Delay" 12 above its box.
  EXPECT_EQ(CXPRect(32, 345, 82, 355), c.pcFindDrawText("EQ")->m_rc);
  EXPECT_EQ(CXPRect(27, 414, 87, 426), c.pcFindDrawText("Delay")->m_rc);
  // The "View" box over the "Matrix" tab, captioned 12 below the tab's bottom.
  const CXPDrawOp* pcView = c.pcFindDrawText("View");
  ASSERT_TRUE(pcView);
  EXPECT_EQ(CXPRect(111, 29, 180, 63), pcView->m_rc);
  // EQ view: 18 columns of 46, the first "HPF".
  p->vSetView(TARVEX_VIEW_EQ);
  const CXPRecordingGraphicsContext cEQ = cBackground(p, CXPRect(0, 0, 840, 700));
  std::vector<CXPRect> vecColumns;
  for (const CXPDrawOp* pc : cEQ.vecFind(XP_OP_FILL_ROUNDED_RECT_RGBA, true))
    if (pc->m_rc.top == 520 && pc->m_rc.bottom == 689) vecColumns.push_back(pc->m_rc);
  ASSERT_EQ(18u, vecColumns.size());
  EXPECT_EQ(CXPRect(11, 520, 47, 689), vecColumns[0]);
  EXPECT_EQ(CXPRect(11, 520, 47, 532), cEQ.pcFindDrawText("HPF")->m_rc);
  // The last column starts at 11 + 782 = 793 and ends at 829. Columns are 36 wide with gaps of 10,
  // and a caption has the width of its column.
  EXPECT_EQ(CXPRect(11 + 17 * 46, 520, 47 + 17 * 46, 532), cEQ.pcFindDrawText("LPF")->m_rc);
}

// The limiter boxes follow the "Auto" picture's height: with the product's
// 15-high one, captions in fixed rows ran into their boxes, and the fixed
// backdrop into the "EQ" caption.
TEST_F(TarvexPanelDrawTest, LimiterCaptionsStayClearOfTheirBoxes) {
  for (LONG32 lAutoHeight : {20, 15}) {
    SCOPED_TRACE(lAutoHeight);
    // The panel goes with its device, so both pointers must be renewed before anything below uses
    // them.
    vRemove(m_pcDevice);
    m_cImages.vAddNamed("AutoButtonOff", cMakeSolidPixels(40, lAutoHeight, 0xFF808080u));
    m_pcDevice = pcAdd();
    m_pcPanel = pcPanel(m_pcDevice);
    // The new panel has not been given its size yet; the rectangles read below belong to a panel
    // of 840 x 700.
    m_pcPanel->vOnSize(CXPRect(0, 0, 840, 700));
    const CXPRecordingGraphicsContext c = cBackground(m_pcPanel, CXPRect(0, 0, 840, 700));
    const std::vector<const CXPDrawOp*> vecTexts = c.vecFind(XP_OP_DRAW_TEXT, true);
    std::vector<CXPRect> vecBackdrops, vecEQ;
    for (const CXPDrawOp* pc : c.vecFind(XP_OP_FILL_ROUNDED_RECT_RGBA, true))
      if (pc->m_rc.top == 82) vecBackdrops.push_back(pc->m_rc);
    for (const CXPDrawOp* pc : vecTexts)
      if (pc->m_strText.strRef() == "EQ") vecEQ.push_back(pc->m_rc);
    ASSERT_EQ(8u, vecBackdrops.size());
    ASSERT_EQ(8u, vecEQ.size());
    // Backdrops and "EQ" captions were gathered in the order they were drawn, so entry n is taken
    // as that of output n + 1.
    for (ULONG32 n = 0; n < 8; ++n) {
      // The backdrop's end is tied to the clip release box, 10 below it, and so moves when the
      // picture's height moves the box.
      EXPECT_EQ(m_pcPanel->m_pcLimiterText[4][n]->rcGetRect().bottom + 10, vecBackdrops[n].bottom);
      // The backdrop may touch the "EQ" caption but not run into it.
      EXPECT_LE(vecBackdrops[n].bottom, vecEQ[n].top);
      std::vector<CXPRect> vecBoxes;
      for (ULONG32 b = 0; b < TARVEX_PANEL_LIMITER_BOXES; ++b)
        vecBoxes.push_back(m_pcPanel->m_pcLimiterText[b][n]->rcGetRect());
      // Each box has its last caption line 2 above it, in its strip.
      for (const CXPRect& rb : vecBoxes) {
        // A caption belongs to a box when it ends 2 above it and reaches past it on both sides;
        // the sideways test keeps captions of other strips from counting.
        const bool bCaptioned = std::any_of(vecTexts.begin(), vecTexts.end(), [&](const CXPDrawOp* pc) {
          return pc->m_rc.bottom == rb.top - 2 && pc->m_rc.left < rb.left && pc->m_rc.right > rb.right;
        });
        EXPECT_TRUE(bCaptioned) << "output " << n + 1 << " box at " << rb.top;
      }
      for (const CXPDrawOp* pc : vecTexts) {
        const std::string& str = pc->m_strText.strRef();
        // Only the limiter's own words are tested against the boxes; other texts are passed over.
        if (str != "Threshold" && str != "Attack" && str != "Release" && str != "Clip") continue;
        for (const CXPRect& rb : vecBoxes) {
          CXPRect rcMeet;
          // Only the returned bool matters; rcMeet merely receives the overlap.
          EXPECT_FALSE(bIntersectRect(rcMeet, pc->m_rc, rb))
              << str << " at " << pc->m_rc.top << " meets the box at " << rb.top;
        }
      }
    }
  }
}

TEST_F(TarvexPanelDrawTest, LockedCaptionsAreLeftOut) {
  CTarvexControlPanel* p = m_pcPanel;
  // The bits make the flags 0x200 + 0x08 + 0x80 = 0x288, and vRestrict adds the mode bit 0x20000
  // to the lock code. They are written straight into the device's info, so the next paint has to
  // read them there.
  vRestrict(m_pcDevice, {9, 3, 7});
  p->vSetView(TARVEX_VIEW_OUTPUTS_1_8);
  std::vector<std::string> v = cAll(p);
  for (const char* pch : {"Limiter", "Threshold", "Clip", "EQ", "Delay"}) EXPECT_EQ(0u, ulTimes(v, pch)) << pch;
  // The output number stays, which shows that the strips are still painted and only the captions
  // have gone.
  EXPECT_EQ(1u, ulTimes(v, "8"));
  p->vSetView(TARVEX_VIEW_EQ);
  EXPECT_EQ(0u, ulTimes(cAll(p), "Outputs"));
  // Locked without the restricted mode: every caption.
  vLock(m_pcDevice, 0, {9, 3, 7});
  // The option bits are the same as before and only the mode bit is missing, so the bits alone
  // must not hide a caption.
  p->vSetView(TARVEX_VIEW_OUTPUTS_1_8);
  v = cAll(p);
  EXPECT_EQ(8u, ulTimes(v, "Limiter"));
  EXPECT_EQ(8u, ulTimes(v, "Delay"));
}

TEST_F(TarvexPanelDrawTest, SystemViewLinesOneUnderAnother) {
  m_pcPanel->vSetView(TARVEX_VIEW_SYSTEM);
  const std::string strInfo = m_pcDevice->strGetDeviceInfoText();
  // The text must end in a line break for the count of breaks below to equal the count of lines.
  ASSERT_EQ('\n', strInfo.back());
  const CXPRecordingGraphicsContext c = cBackground(m_pcPanel, CXPRect(0, 0, 840, 700));
  const std::string strFirst = strInfo.substr(0, strInfo.find('\n'));
  const CXPDrawOp* pcFirst = c.pcFindDrawText(strFirst);
  ASSERT_TRUE(pcFirst) << strFirst;
  EXPECT_EQ(CXPRect(11, 105, 386, 122), pcFirst->m_rc);
  const CXPDrawOp* pcLast = c.pcFindDrawText("Message Error Count : 0");
  ASSERT_TRUE(pcLast);
  const LONG32 nLines = static_cast<LONG32>(std::count(strInfo.begin(), strInfo.end(), '\n'));
  // Lines are 15 apart from 105 on, so with 5 lines the last would start at 105 + 15 * 4 = 165.
  EXPECT_EQ(105 + 15 * (nLines - 1), pcLast->m_rc.top);
  EXPECT_EQ(CXPRect(11, 300, 386, 315), c.pcFindDrawText("GPIO Configuration")->m_rc);
}

TEST_F(TarvexPanelDrawTest, TitleAndModelText) {
  m_pcDevice->vSetName("Balcony");
  const std::string str = m_pcPanel->strGetPanelName().strRef();
  EXPECT_NE("Balcony", str);
  // The suffix " - Balcony" has 3 + 7 = 10 characters. A longer title keeps substr in range and
  // proves that some text stands before the name.
  ASSERT_GT(str.size(), 10u);
  EXPECT_EQ(" - Balcony", str.substr(str.size() - 10));
  const CXPRect& rl = m_pcPanel->m_pcLogo->rcGetRect();
  const CXPRecordingGraphicsContext c = cBackground(m_pcPanel, CXPRect(0, 0, 840, 700));
  const CXPDrawOp* pc = c.pcFindDrawText("Tarvex");
  ASSERT_TRUE(pc);
  // The model text hangs from the logo's rectangle, as wide as the logo and 10 high, so it moves
  // with the logo.
  EXPECT_EQ(CXPRect(rl.left, rl.bottom, rl.right, rl.bottom + 10), pc->m_rc);
  EXPECT_EQ(CXPColour(255, 0, 156, 190), pc->m_cColour);
  // Offline, no firmware notice.
  EXPECT_FALSE(c.pcFindDrawText("Firmware Update Available"));
}

}  // namespace
}  // namespace vantor_test
