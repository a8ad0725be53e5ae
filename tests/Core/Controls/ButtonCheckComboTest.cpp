// Buttons, check box, combo box and image control: looks, hit areas,
// update rectangles, what a click writes and which undo records it leaves.
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/CheckBoxControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/XPImage.h"
#include "support/TestImages.h"
#include "tests/Core/Controls/ControlsFixture.h"

namespace vantor_test {
namespace {

// Puts a value on a fake device, builds a control bound to it, then checks what the control draws
// and what mouse events make it write. Drawings go into a recording context whose operations are
// looked up by kind; clicks go through the panel's dispatch, which answers the rectangles to
// redraw, and the stored value is read back afterwards. The tests share the fixture's panel,
// device and undo stack, so values, enabled states and controls left by one step are still there
// for the next. The base SetUp has to run first because it builds that rig.
class CButtonTest : public CControlsTest {
 protected:
  void SetUp() override {
    CControlsTest::SetUp();
    m_cRef = cRef(1, 4, 2);
  }
  // Each call puts another button on the same rectangle, (10, 10) to (50, 30), bound to m_cRef.
  // Tests that only draw may stack them, but a test that clicks at (20, 20) needs just one there.
  CButtonControl* pcButton(ULONG32 ulStyle, CXPImage* pcOff = nullptr, CXPImage* pcOn = nullptr) {
    return pcAdd(new CButtonControl(m_pcPanel.get(), CXPRect(10, 10, 50, 30), m_cRef, pcOff, pcOn, 0xFF804020,
                                    ulStyle));
  }
  // The whole control is passed as the dirty rectangle, and the depth check proves that every
  // saved graphics state was restored. Keep the returned context in a variable if its operations
  // are needed beyond one statement.
  CXPRecordingGraphicsContext cDraw(CBaseControl* pc) {
    CXPRecordingGraphicsContext c;
    pc->vDrawQuartzMac(&c, pc->m_rcControl);
    EXPECT_EQ(c.ulGetStateDepth(), 0u);
    return c;
  }
  CParamRef m_cRef;
};

TEST_F(CButtonTest, LooksTable) {
  const CXPContextColour cFull(0x80 / 255.0, 0x40 / 255.0, 0x20 / 255.0, 1.0);
  // Dimming halves the three colour channels and leaves alpha at 1, so the face gets darker, not
  // translucent: 0x80 becomes about 0.251 instead of 0.502.
  const CXPContextColour cHalf(static_cast<float>(0x80 / 255.0f * 0.5f), static_cast<float>(0x40 / 255.0f * 0.5f),
                               static_cast<float>(0x20 / 255.0f * 0.5f), 1.0);
  struct SCase {
    ULONG32 ulStyle;
    ULONG32 ulValue;
    bool bFull;
  };
  // Only the value 1 counts as on, so 2 looks off. Inversion swaps the looks. A momentary button
  // looks off even at 1, and inverting that off look gives the full colour in the last case.
  const SCase asCases[] = {{0, 1, true},  {0, 0, false}, {0, 2, false}, {BUTTON_STYLE_INVERTED, 1, false},
                           {BUTTON_STYLE_INVERTED, 0, true}, {BUTTON_STYLE_MOMENTARY, 1, false},
                           {BUTTON_STYLE_MOMENTARY | BUTTON_STYLE_INVERTED, 1, true}};
  for (const SCase& s : asCases) {
    SCOPED_TRACE(::testing::Message() << s.ulStyle << "/" << s.ulValue);
    vPut(m_cRef, s.ulValue, PARAM_BOOL);
    CButtonControl* pc = pcButton(s.ulStyle);
    CXPRecordingGraphicsContext c = cDraw(pc);
    // The two looks use different fill operations, so counting each kind tells them apart: exactly
    // one of the two lists has an entry.
    const std::vector<const CXPDrawOp*> cFullFills = c.vecFind(XP_OP_FILL_ROUNDED_RECT_COLOUR, true);
    const std::vector<const CXPDrawOp*> cHalfFills = c.vecFind(XP_OP_FILL_ROUNDED_RECT_RGBA, true);
    EXPECT_EQ(cFullFills.size(), s.bFull ? 1u : 0u);
    EXPECT_EQ(cHalfFills.size(), s.bFull ? 0u : 1u);
    if (!cHalfFills.empty()) {
      EXPECT_EQ(cHalfFills[0]->m_cColourArg, cHalf);
      EXPECT_EQ(cHalfFills[0]->m_ulRadius, 5u);
    }
    if (!cFullFills.empty()) {
      EXPECT_EQ(CXPContextColour(cFullFills[0]->m_cColour), cFull);
    }
    // The plain frame: one light grey stroke.
    ASSERT_EQ(c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true).size(), 1u);
    EXPECT_EQ(c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true)[0]->m_cColour, CXPColour(0xFF, 0xD0, 0xD0, 0xD0));
  }
}

TEST_F(CButtonTest, ImagesCaptionFrameAndVeil) {
  // Declared before the images so that it is destroyed after them.
  CTestImageLoader cLoader(true);
  CXPImage cOff("Off"), cOn("On");
  vPut(m_cRef, 0, PARAM_BOOL);
  EXPECT_EQ(cDraw(pcButton(0, &cOff, nullptr)).vecFind(XP_OP_DRAW_IMAGE)[0]->m_strImage, "Off");
  EXPECT_TRUE(cDraw(pcButton(0, nullptr, &cOn)).vecFind(XP_OP_DRAW_IMAGE).empty());  // nothing while off
  vPut(m_cRef, 1, PARAM_BOOL);
  // Without an on image the off image serves both states. The fallback does not work the other
  // way: with only an on image, an off button draws none.
  EXPECT_EQ(cDraw(pcButton(0, &cOff, nullptr)).vecFind(XP_OP_DRAW_IMAGE)[0]->m_strImage, "Off");
  EXPECT_EQ(cDraw(pcButton(0, &cOff, &cOn)).vecFind(XP_OP_DRAW_IMAGE)[0]->m_strImage, "On");
  EXPECT_EQ(cDraw(pcButton(BUTTON_STYLE_INVERTED, &cOff, &cOn)).vecFind(XP_OP_DRAW_IMAGE)[0]->m_strImage, "Off");

  // Disabled image button: the half-transparent grey veil; no frame with NO_FRAME.
  m_pcDevice->vSetEnabled(m_cRef, false);
  CButtonControl* pc = pcButton(BUTTON_STYLE_NO_FRAME, &cOff, &cOn);
  pc->m_strText = "Mute";
  CXPRecordingGraphicsContext c = cDraw(pc);
  // Exactly one fill is expected, the veil: with images the button's own colour is not filled in.
  ASSERT_EQ(c.vecFind(XP_OP_FILL_ROUNDED_RECT_COLOUR, true).size(), 1u);
  EXPECT_EQ(c.vecFind(XP_OP_FILL_ROUNDED_RECT_COLOUR, true)[0]->m_cColour, CXPColour(0x80, 0x80, 0x80, 0x80));
  EXPECT_TRUE(c.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true).empty());
  const CXPDrawOp* pcText = c.pcFindDrawText("Mute");
  ASSERT_NE(pcText, nullptr);
  EXPECT_EQ(pcText->m_ulAlign, 0x22u);
  EXPECT_EQ(pcText->m_lSize, 10);
  EXPECT_EQ(pcText->m_strFace, "Helvetica");

  // Hover on an enabled button: the frame grey by the pressed state, then a five-stop gradient.
  m_pcDevice->vSetEnabled(m_cRef, true);
  CButtonControl* pcHover = pcButton(0);
  // The flags are set directly instead of through mouse events, so this part tests drawing alone.
  pcHover->m_bMouseOver = true;
  for (bool bPressed : {false, true}) {
    pcHover->m_bPressed = bPressed;
    CXPRecordingGraphicsContext c2 = cDraw(pcHover);
    const UCHAR uc = bPressed ? 0x20 : 0xD0;
    EXPECT_EQ(c2.vecFind(XP_OP_STROKE_ROUNDED_RECT_COLOUR, true)[0]->m_cColour, CXPColour(0xFF, uc, uc, uc));
    const std::vector<const CXPDrawOp*> g = c2.vecFind(XP_OP_LINEAR_GRADIENT);
    ASSERT_EQ(g.size(), 1u);
    const auto& stops = g[0]->m_cGradient.vecGetStops();
    ASSERT_EQ(stops.size(), 5u);
    EXPECT_DOUBLE_EQ(stops[2].m_dLocation, 0.5);
    // Both overlays have alpha 0.2; a pressed button is tinted with 0.4 grey, a released one with
    // white.
    EXPECT_EQ(stops[1].m_cColour, bPressed ? CXPContextColour(0.4, 0.4, 0.4, 0.2) : CXPContextColour(1, 1, 1, 0.2));
    EXPECT_EQ(g[0]->m_dY, 10);
    EXPECT_EQ(g[0]->m_dY2, 30);
  }
}

TEST_F(CButtonTest, ClickWritesAndRecordsUndo) {
  struct SCase {
    ULONG32 ulStyle;
    ULONG32 ulBefore;
    ULONG32 ulAfter;
    ULONG32 ulUndo;
  };
  // A click turns anything but 1 into 1, so 2 and 0 both end at 1, and 1 goes to 0. With the
  // no-undo style the value is still written but no record is left.
  const SCase asCases[] = {{0, 2, 1, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {BUTTON_STYLE_NO_UNDO, 0, 1, 0}};
  for (const SCase& s : asCases) {
    SCOPED_TRACE(::testing::Message() << s.ulStyle << "/" << s.ulBefore);
    m_pcCore->vClearUndoRedo();
    CButtonControl* pc = pcButton(s.ulStyle);
    // Stored as PARAM_MULTI on purpose: the click must write PARAM_BOOL whatever type was there
    // before.
    vPut(m_cRef, s.ulBefore, PARAM_MULTI);
    EXPECT_EQ(cMouse(XP_MOUSE_LBUTTONDOWN, 20, 20).size(), 1u);
    EXPECT_TRUE(pc->m_bPressed);
    std::vector<CXPRect> c = cMouse(XP_MOUSE_LBUTTONUP, 20, 20);
    EXPECT_FALSE(pc->m_bPressed);
    EXPECT_EQ(cRead(m_cRef).ulGetValue(), s.ulAfter);
    EXPECT_EQ(cRead(m_cRef).ulGetParamType(), PARAM_BOOL);
    ASSERT_EQ(ulUndoCount(), s.ulUndo);
    if (s.ulUndo) {
      const CUndoRedoObject* pcUndo = m_pcCore->cGetUndoStack().back();
      EXPECT_EQ(pcUndo->m_ulType, static_cast<unsigned long long>(UNDO_REDO_SET_PARAMETERS));
      ASSERT_EQ(pcUndo->m_cParams.size(), 1u);
      // The record keeps the raw earlier value, so undoing the first case brings back 2, not just
      // "off".
      EXPECT_EQ(pcUndo->m_cParams[0]->ulGetValue(), s.ulBefore);
    }
    EXPECT_EQ(c.back(), pc->m_rcControl);
    // Emptied before the delete so that the list never holds a dead pointer and the next case's
    // button is alone under the mouse.
    m_pcPanel->m_cControls.clear();
    delete pc;
  }
}

TEST_F(CButtonTest, ReleaseElsewhereAndDisabledWriteNothing) {
  CButtonControl* pc = pcButton(0);
  pcAdd(new CProbeControl(m_pcPanel.get(), "other", CXPRect(100, 100, 120, 120), cRef(0, 0, 0), nullptr));
  vPut(m_cRef, 0, PARAM_BOOL);
  // The mouse has to be over the button first, so that the later move to (110, 110) counts as
  // leaving it.
  cMouse(XP_MOUSE_MOVE, 20, 20);
  cMouse(XP_MOUSE_LBUTTONDOWN, 20, 20);
  std::vector<CXPRect> c = cMouse(XP_MOUSE_MOVE, 110, 110);  // leaves the button: not pressed
  EXPECT_FALSE(pc->m_bPressed);
  ASSERT_FALSE(c.empty());
  // The button that was left comes first in the update list, since it must lose its pressed look.
  EXPECT_EQ(c[0], pc->m_rcControl);
  cMouse(XP_MOUSE_LBUTTONUP, 110, 110);
  cMouse(XP_MOUSE_LBUTTONUP, 20, 20);  // not pressed any more
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 0u);
  EXPECT_EQ(ulUndoCount(), 0u);

  m_pcDevice->vSetEnabled(m_cRef, false);
  EXPECT_TRUE(cMouse(XP_MOUSE_LBUTTONDOWN, 20, 20).empty());
  cMouse(XP_MOUSE_LBUTTONUP, 20, 20);
  EXPECT_EQ(cRead(m_cRef).ulGetValue(), 0u);
}

TEST_F(CButtonTest, CrosspointMuteMatchesItsCrosspoint) {
  CButtonControl cMute(m_pcPanel.get(), CXPRect(0, 0, 10, 10), cRef(3, 1, 1, 0, 2), nullptr, nullptr, 0, 0);
  // The mute differs from this gain in the third and fourth numbers and still answers to it. The
  // first and fifth must agree, as the next two checks show.
  EXPECT_TRUE(cMute.bIsControlParam(CParam::cMakeGain(cRef(3, 1, 0, 5, 2), 0)));
  EXPECT_FALSE(cMute.bIsControlParam(CParam::cMakeGain(cRef(3, 1, 0, 0, 1), 0)));
  EXPECT_FALSE(cMute.bIsControlParam(CParam::cMakeGain(cRef(2, 1, 0, 0, 2), 0)));
  CButtonControl cGain(m_pcPanel.get(), CXPRect(0, 0, 10, 10), cRef(3, 1, 0, 0, 2), nullptr, nullptr, 0, 0);
  // The link goes one way: a button bound to the gain does not answer even to its own reference
  // here.
  EXPECT_FALSE(cGain.bIsControlParam(CParam::cMakeGain(cRef(3, 1, 0, 0, 2), 0)));
  CButtonControl cOther(m_pcPanel.get(), CXPRect(0, 0, 10, 10), cRef(3, 4, 2, 1, 2), nullptr, nullptr, 0, 0);
  EXPECT_TRUE(cOther.bIsControlParam(CParam(cRef(3, 4, 2, 1, 2), 0, PARAM_BOOL)));
  // For other parameters the fourth number counts too.
  EXPECT_FALSE(cOther.bIsControlParam(CParam(cRef(3, 4, 2, 0, 2), 0, PARAM_BOOL)));
  // Invisible buttons ask for no redraw.
  cOther.vSetVisible(false);
  EXPECT_TRUE(cOther.rcOnParamChanged(CParam()).bIsNull());
}

TEST_F(CButtonTest, CheckBoxSquareLabelAndClick) {
  const CParamRef c = cRef(0, 2, 7);
  vPut(c, 0, PARAM_BOOL);
  CCheckBoxControl* pc = pcAdd(new CCheckBoxControl(m_pcPanel.get(), "Link", c, CXPRect(0, 0, 100, 16), 0x440000));
  // The square's side is the control's height; the rest of the 100 units is label, and a press
  // there, at x 17, does nothing.
  EXPECT_EQ(pc->rcGetCheckRect(), CXPRect(0, 0, 16, 16));
  EXPECT_TRUE(cMouse(XP_MOUSE_LBUTTONDOWN, 17, 8).empty());
  EXPECT_EQ(cRead(c).ulGetValue(), 0u);
  // The square's edges are inclusive, so (16, 16) still hits. The press alone toggles, with no
  // release needed.
  std::vector<CXPRect> cRects = cMouse(XP_MOUSE_LBUTTONDOWN, 16, 16);
  EXPECT_EQ(cRead(c).ulGetValue(), 1u);
  EXPECT_EQ(cRects.back(), CXPRect(0, 0, 100, 16));
  EXPECT_EQ(ulUndoCount(), 0u);
  // Hearing back the value it has just written asks for no second redraw.
  EXPECT_TRUE(pc->rcOnParamChanged(cRead(c)).bIsNull());

  CXPRecordingGraphicsContext g;
  pc->vDrawQuartzMac(&g, pc->m_rcControl);
  const std::vector<const CXPDrawOp*> t = g.vecFind(XP_OP_SHOW_TEXT);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0]->m_dX, 18);  // beside the square
  // The halving is integer division: 5 / 2 is 2, which gives 14 and not 13.5.
  EXPECT_EQ(t[0]->m_dY, 14);  // 16 - (16 - 11) / 2
  EXPECT_EQ(g.vecFind(XP_OP_SELECT_FONT)[0]->m_dValue, 11);
  const std::vector<const CXPDrawOp*> f = g.vecFind(XP_OP_FILL_RECT);
  ASSERT_EQ(f.size(), 1u);
  // The mark is inset by 2 on each side of the 16-unit square: 2 + 12 + 2.
  EXPECT_EQ(f[0]->m_dX, 2);
  EXPECT_EQ(f[0]->m_dWidth, 12);
  EXPECT_EQ(g.vecFind(XP_OP_STROKE_RECT)[0]->m_dX, 0.5);
  EXPECT_EQ(g.vecFind(XP_OP_STROKE_RECT)[0]->m_dWidth, 15);

  // Disabled: grey label, still toggles.
  m_pcDevice->vSetEnabled(c, false);
  CXPRecordingGraphicsContext g2;
  pc->vDrawQuartzMac(&g2, pc->m_rcControl);
  EXPECT_EQ(g2.vecFind(XP_OP_SET_FILL_COLOUR)[0]->m_cColourArg, CXPContextColour(0.5, 0.5, 0.5, 1));
  EXPECT_TRUE(g2.vecFind(XP_OP_FILL_RECT).empty() == false);
  cMouse(XP_MOUSE_LBUTTONDOWN, 5, 5);
  EXPECT_EQ(cRead(c).ulGetValue(), 0u);
}

TEST_F(CButtonTest, ComboBoxGeometryAndChoice) {
  const CParamRef c = cRef(0, 6, 10);
  vPut(c, 2, PARAM_MULTI);
  CComboBoxControl* pc = pcAdd(new CComboBoxControl(m_pcPanel.get(), CXPRect(0, 0, 100, 20), c, 0xFF3366CC, 0));
  // The values are not row numbers: choosing row 2 must write 4.
  for (auto [s, v] : std::vector<std::pair<const char*, LONG32>>{
           {"Boost Above", 1}, {"Cut Above", 2}, {"Boost Below", 4}, {"Cut Below", 8}})
    pc->vAddItem(s, v);
  EXPECT_EQ(pc->rcGetArrowRect(), CXPRect(80, 0, 100, 20));
  // The list covers the closed box's own row plus four items, 5 * 20 = 100 high, and leaves out
  // the arrow's width. Item n therefore starts at (n + 1) * 20.
  EXPECT_EQ(pc->rcGetListRect(), CXPRect(0, 0, 80, 100));
  EXPECT_EQ(pc->rcGetItemRect(1), CXPRect(0, 40, 80, 60));
  EXPECT_EQ(pc->rcGetUpdateRect(), CXPRect(-1, -1, 101, 21));

  CXPRecordingGraphicsContext g;
  pc->vDrawQuartzMac(&g, pc->m_rcControl);
  ASSERT_NE(g.pcFindDrawText("Cut Above"), nullptr);
  EXPECT_EQ(g.pcFindDrawText("Cut Above")->m_rc, CXPRect(0, 0, 80, 20));

  std::vector<CXPRect> r = cMouse(XP_MOUSE_LBUTTONDOWN, 50, 10);
  ASSERT_TRUE(pc->m_bListOpen);
  EXPECT_EQ(r.back(), CXPRect(-1, -1, 81, 101));
  // The open list reaches below the control's rectangle, so it holds the capture to receive the
  // mouse there.
  EXPECT_EQ(m_pcPanel->m_pcCaptureControl, pc);
  cMouse(XP_MOUSE_LBUTTONDOWN, 50, 10);  // own row, nothing highlighted
  EXPECT_TRUE(pc->m_bListOpen);
  EXPECT_EQ(cMouse(XP_MOUSE_MOVE, 50, 70).size(), 1u);  // row 2 spans 60..80
  EXPECT_EQ(pc->m_lHoverItem, 2);
  // Still row 2, so the highlight does not change and nothing is redrawn.
  EXPECT_TRUE(cMouse(XP_MOUSE_MOVE, 50, 75).empty());
  cMouse(XP_MOUSE_LBUTTONUP, 50, 70);
  EXPECT_TRUE(pc->m_bListOpen);  // a release never chooses
  cMouse(XP_MOUSE_LBUTTONDOWN, 50, 70);
  EXPECT_FALSE(pc->m_bListOpen);
  EXPECT_EQ(cRead(c).ulGetValue(), 4u);
  EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
  EXPECT_EQ(ulUndoCount(), 0u);

  // A value no item has shows nothing; 0xFFFFFFFF too.
  for (ULONG32 ul : {3u, 0xFFFFFFFFu}) {
    vPut(c, ul, PARAM_MULTI);
    CXPRecordingGraphicsContext g2;
    pc->vDrawQuartzMac(&g2, pc->m_rcControl);
    EXPECT_TRUE(g2.vecFind(XP_OP_DRAW_TEXT).empty());
  }
  // Outside the list: closes without writing.
  cMouse(XP_MOUSE_LBUTTONDOWN, 10, 10);
  // x 90 is right of the list, which ends at 80. The value stays at what the loop above stored
  // last.
  cMouse(XP_MOUSE_LBUTTONDOWN, 90, 50);
  EXPECT_FALSE(pc->m_bListOpen);
  EXPECT_EQ(cRead(c).ulGetValue(), 0xFFFFFFFFu);
  // Kill focus closes an open list and answers the list rectangle.
  cMouse(XP_MOUSE_LBUTTONDOWN, 10, 10);
  EXPECT_EQ(pc->rcOnKillFocus(), CXPRect(0, 0, 80, 100));
  EXPECT_FALSE(pc->m_bListOpen);
  // Disabled: the mouse is ignored.
  m_pcDevice->vSetEnabled(c, false);
  // Cleared by hand so that the press is dispatched by position and not to a control left holding
  // the capture.
  m_pcPanel->m_pcCaptureControl = nullptr;
  cMouse(XP_MOUSE_LBUTTONDOWN, 10, 10);
  EXPECT_FALSE(pc->m_bListOpen);
}

TEST_F(CButtonTest, ComboBoxStringItems) {
  const CParamRef c = cRef(0, 6, 20);
  m_pcDevice->vPutValue(CParam(c, std::string("Two")));
  CComboBoxControl* pc = pcAdd(new CComboBoxControl(m_pcPanel.get(), CXPRect(0, 0, 100, 20), c, 0xFF3366CC, 0));
  // All items share the value 0, so only their text can tell them apart; on a string parameter the
  // text is what gets written.
  for (const char* s : {"None", "One", "Two"}) pc->vAddItem(s, 0);
  // y 70 is row 70 / 20 - 1 = 2, "Two"; y 30 is row 0, "None", which is stored as an empty string.
  for (auto [lRowY, strExpected] : std::vector<std::pair<LONG32, std::string>>{{70, "Two"}, {30, ""}}) {
    cMouse(XP_MOUSE_LBUTTONDOWN, 10, 10);
    // The move highlights the row; a press with nothing highlighted would choose nothing.
    cMouse(XP_MOUSE_MOVE, 10, lRowY);
    cMouse(XP_MOUSE_LBUTTONDOWN, 10, lRowY);
    EXPECT_EQ(cRead(c).strGetValue(), strExpected);
  }
}

TEST_F(CButtonTest, ImageControlDrawsOnly) {
  CTestImageLoader cLoader(true);
  CXPImage cLogo("Logo");
  CImageControl c(m_pcPanel.get(), CXPRect(5, 5, 45, 25), cRef(0, 0, 0), &cLogo, 0);
  CXPRecordingGraphicsContext g;
  c.vDrawQuartzMac(&g, c.m_rcControl);
  ASSERT_EQ(g.vecFind(XP_OP_DRAW_IMAGE).size(), 1u);
  EXPECT_EQ(g.vecFind(XP_OP_DRAW_IMAGE)[0]->m_dWidth, 40);
  EXPECT_TRUE(c.rcOnMouseEnter().bIsNull());
  EXPECT_FALSE(c.m_bMouseOver);
  c.vSetVisible(false);
  // Unlike a button, a hidden image control still answers its rectangle.
  EXPECT_EQ(c.rcOnParamChanged(CParam()), CXPRect(5, 5, 45, 25));
  // A null image must end the process with a message containing "pcImage"; the death test runs it
  // in a child process.
  EXPECT_DEATH(CImageControl(m_pcPanel.get(), CXPRect(), cRef(0, 0, 0), nullptr, 0), "pcImage");
}

}  // namespace
}  // namespace vantor_test
