// Dispatch rules of the panel base: capture, hover, hit order, visibility,
// keyboard focus and Tab, fan-out of changed parameters, deferred
// rectangles, drawing, sizing and the platform half.
#include <functional>

#include "Core/Controls/LayoutPanel.h"
#include "tests/Core/Controls/ControlsFixture.h"

namespace vantor_test {
namespace {

// Drives a panel holding three recording probe controls and compares what they were told, which
// rectangles came back and where the focus, hover and capture pointers ended up. SetUp adds A, B
// and C after the base fixture's own set-up, and the probes write into one shared log, which
// cTakeLog empties so that a step is judged on its own entries alone. Mouse and key dispatch are
// tested as tables of cases, the rest as single scenarios. The order in which the probes are added
// matters: hit testing, drawing and Tab all follow it.
class CPanelBaseTest : public CControlsTest {
 protected:
  // The base set-up has to come first, since the probes are built on the panel it provides.
  void SetUp() override {
    CControlsTest::SetUp();
    // A and B overlap on 20..30; C stands apart; all three take the focus.
    m_pcA = pcAdd(new CProbeControl(m_pcPanel.get(), "A", CXPRect(0, 0, 30, 10), cRef(0, 0, 2), &m_cLog), true);
    m_pcB = pcAdd(new CProbeControl(m_pcPanel.get(), "B", CXPRect(20, 0, 50, 10), cRef(0, 0, 3), &m_cLog), true);
    m_pcC = pcAdd(new CProbeControl(m_pcPanel.get(), "C", CXPRect(0, 20, 10, 30), cRef(0, 0, 2), &m_cLog), true);
  }
  // Swapping empties m_cLog but leaves the vector object where it is, so the address the probes
  // hold stays good.
  std::vector<std::string> cTakeLog() {
    std::vector<std::string> c;
    c.swap(m_cLog);
    return c;
  }
  // The probes are handed this vector's address, so their entries form one sequence and the order
  // between controls can be compared too.
  std::vector<std::string> m_cLog;
  // Not owned here: the panel deletes the controls still on its list, so these pointers end with
  // the panel.
  CProbeControl* m_pcA = nullptr;
  CProbeControl* m_pcB = nullptr;
  CProbeControl* m_pcC = nullptr;
};

typedef std::vector<std::string> CLog;
typedef std::vector<CXPRect> CRects;

TEST_F(CPanelBaseTest, MouseDispatchTable) {
  // Values rather than reads of m_pcA and the others, because the probes are replaced for each
  // row.
  const CXPRect rcA(0, 0, 30, 10), rcB(20, 0, 50, 10), rcC(0, 20, 10, 30);
  struct SCase {
    const char* pchName;
    // Brings the panel into the starting state; whatever it makes the probes log is dropped before
    // the event under test.
    std::function<void()> fnPrepare;
    ULONG32 ulKind;
    CXPPoint pt;
    CLog cLog;      // what the controls were told, in order
    // Compared in order: a move from B to C answers the rectangle left, then the one entered.
    CRects cRects;  // the update list answered
    std::function<void()> fnCheck;
  };
  // The lambdas read the fixture's members when they run, so they reach the probes of the current
  // row. In the scroll row the offset is -20 and the point (5, 45): dispatch looks at y 45 and
  // finds no control, while the focus search looks at 45 - 20 = 25 and finds C, which spans 20 to
  // 30.
  const SCase asCases[] = {
      {"overlap: the earlier control gets the event", [] {}, XP_MOUSE_RBUTTONDOWN, {25, 5}, {"A:mouse3@25,5"}, {}, [] {}},
      {"edges are inclusive", [] {}, XP_MOUSE_WHEEL, {50, 10}, {"B:mouse6@50,10/-3"}, {}, [] {}},
      {"over no control nothing happens", [] {}, XP_MOUSE_LBUTTONDBLCLK, {100, 100}, {}, {}, [] {}},
      {"move enters the control under the point", [] {}, XP_MOUSE_MOVE, {40, 5}, {"B:enter", "B:mouse5@40,5"}, {rcB},
       [&] { EXPECT_EQ(m_pcPanel->m_pcMouseOverControl, m_pcB); }},
      {"move from one control to another leaves, then enters",
       [&] { cMouse(XP_MOUSE_MOVE, 40, 5); },
       XP_MOUSE_MOVE, {5, 25}, {"B:leave", "C:enter", "C:mouse5@5,25"}, {rcB, rcC},
       [&] { EXPECT_FALSE(m_pcB->m_bMouseOver); EXPECT_TRUE(m_pcC->m_bMouseOver); }},
      {"move over nothing ends the hover", [&] { cMouse(XP_MOUSE_MOVE, 5, 25); }, XP_MOUSE_MOVE, {100, 100},
       {"C:leave"}, {rcC}, [&] { EXPECT_EQ(m_pcPanel->m_pcMouseOverControl, nullptr); }},
      {"capture takes every event and blocks hover",
       [&] {
         // The hover is put on A first, so that the check can show it staying there while the
         // captured move lies over B.
         cMouse(XP_MOUSE_MOVE, 5, 5);
         // Must be set before the down, which is the event that makes the probe take the capture.
         m_pcA->m_bCaptureOnDown = true;
         cMouse(XP_MOUSE_LBUTTONDOWN, 5, 5);
       },
       XP_MOUSE_MOVE, {40, 5}, {"A:mouse5@40,5"}, {},
       [&] {
         EXPECT_EQ(m_pcPanel->m_pcMouseOverControl, m_pcA);
         EXPECT_FALSE(m_pcB->m_bMouseOver);
         // (500, 500) lies outside all three controls and counts as a hit only because A holds the
         // capture.
         EXPECT_TRUE(m_pcPanel->bHitTest(CXPPoint(500, 500)));
       }},
      {"an invisible control gets no event and no hover", [&] { m_pcA->vSetVisible(false); }, XP_MOUSE_MOVE, {25, 5},
       {"B:enter", "B:mouse5@25,5"}, {rcB},
       [&] {
         // (25, 5) lies in both A and B; with A hidden the search goes on to B.
         EXPECT_FALSE(m_pcA->m_bMouseOver);
         EXPECT_TRUE(m_pcPanel->bHitTest(CXPPoint(5, 5)));  // still hit-tested
       }},
      {"a down on a focus control moves the focus", [&] { m_pcPanel->m_pcFocusControl = m_pcC; },
       XP_MOUSE_LBUTTONDOWN, {40, 5}, {"B:mouse1@40,5"}, {rcC},
       [&] { EXPECT_EQ(m_pcPanel->m_pcFocusControl, m_pcB); }},
      {"a down on a control outside the focus list clears the focus",
       [&] {
         // B stays on the control list, so it still gets the down, but the focus search can't find
         // it and the focus ends up empty. C's rectangle is answered because C loses the focus.
         m_pcPanel->m_cFocusControls = {m_pcA, m_pcC};
         m_pcPanel->m_pcFocusControl = m_pcC;
       },
       XP_MOUSE_LBUTTONDOWN, {40, 5}, {"B:mouse1@40,5"}, {rcC},
       [&] { EXPECT_EQ(m_pcPanel->m_pcFocusControl, nullptr); }},
      {"only the focus search adds the scroll offset", [&] { m_pcPanel->vSetScrollY(-20); }, XP_MOUSE_LBUTTONDOWN,
       {5, 45}, {}, {}, [&] { EXPECT_EQ(m_pcPanel->m_pcFocusControl, m_pcC); }},
      {"no focus list: a down leaves the focus alone",
       [&] {
         m_pcPanel->m_cFocusControls.clear();
         m_pcPanel->m_pcFocusControl = nullptr;
       },
       XP_MOUSE_LBUTTONDOWN, {5, 25}, {"C:mouse1@5,25"}, {}, [&] { EXPECT_EQ(m_pcPanel->m_pcFocusControl, nullptr); }},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    // GoogleTest has already run SetUp once and will run TearDown after the body, so this order
    // keeps the two paired.
    TearDown();  // a fresh panel for each row
    SetUp();
    s.fnPrepare();
    // Drops the entries from fnPrepare, such as the enter logged by a preparing move.
    cTakeLog();
    // Only the wheel carries a delta; the probe logs it behind the slash, as in "/-3".
    EXPECT_EQ(cMouse(s.ulKind, s.pt.x, s.pt.y, s.ulKind == XP_MOUSE_WHEEL ? -3 : 0), s.cRects);
    EXPECT_EQ(cTakeLog(), s.cLog);
    s.fnCheck();
  }
}

// Unlike the mouse table, all rows share one panel: each row sets the focus and the Shift state
// outright, so nothing carries over from the row before.
TEST_F(CPanelBaseTest, KeyDispatchTable) {
  const CXPRect rcA(0, 0, 30, 10), rcB(20, 0, 50, 10), rcC(0, 20, 10, 30);
  // Controls by number: 0 none, 1 A, 2 B, 3 C.
  auto pc = [&](int i) -> CBaseControl* {
    CBaseControl* apc[] = {nullptr, m_pcA, m_pcB, m_pcC};
    return apc[i];
  };
  struct SCase {
    const char* pchName;
    int iFocus;
    bool bShift;
    ULONG32 ulKey;
    CLog cLog;
    // For Tab, the rectangle of the control left comes first, then that of the control entered.
    CRects cRects;
    int iFocusAfter;
  };
  const SCase asCases[] = {
      {"Tab moves on without editing", 1, false, XP_KEY_TAB, {"A:killfocus"}, {rcA, rcB}, 2},
      {"Tab wraps from the last", 3, false, XP_KEY_TAB, {"C:killfocus"}, {rcC, rcA}, 1},
      {"Shift-Tab from the first goes to the last", 1, true, XP_KEY_TAB, {"A:killfocus"}, {rcA, rcC}, 3},
      {"Shift-Tab steps back", 3, true, XP_KEY_TAB, {"C:killfocus"}, {rcC, rcB}, 2},
      {"Return edits, rectangle before and after", 2, false, XP_KEY_RETURN, {"B:edit"}, {rcB, rcB}, 2},
      {"Escape goes to the focus control", 2, false, XP_KEY_ESCAPE, {"B:key27"}, {rcB}, 2},
      {"Left", 2, false, XP_KEY_LEFT, {"B:key37"}, {rcB}, 2},
      {"Up", 2, false, XP_KEY_UP, {"B:key38"}, {rcB}, 2},
      {"Right", 2, false, XP_KEY_RIGHT, {"B:key39"}, {rcB}, 2},
      {"Down", 2, false, XP_KEY_DOWN, {"B:key40"}, {rcB}, 2},
      {"Shift alone is ignored", 2, false, XP_KEY_SHIFT, {}, {}, 2},
      {"an unmapped code is ignored", 2, false, 65, {}, {}, 2},
      {"no focus: Tab does nothing", 0, false, XP_KEY_TAB, {}, {}, 0},
      {"no focus: Return does nothing", 0, false, XP_KEY_RETURN, {}, {}, 0},
      {"no focus: an arrow does nothing", 0, false, XP_KEY_UP, {}, {}, 0},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    // Set directly, so that no kill-focus is logged and no rectangle is answered for it.
    m_pcPanel->m_pcFocusControl = pc(s.iFocus);
    // The key event carries no modifiers; the panel asks the platform for Shift while it handles
    // the key.
    m_cControlPlatform.m_bShift = s.bShift;
    cTakeLog();
    EXPECT_EQ(cKey(s.ulKey), s.cRects);
    EXPECT_EQ(cTakeLog(), s.cLog);
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, pc(s.iFocusAfter));
  }
}

TEST_F(CPanelBaseTest, TabWithOneFocusControlKeepsItAndReportsItTwice) {
  m_pcPanel->m_cFocusControls = {m_pcB};
  m_pcPanel->m_pcFocusControl = m_pcB;
  // The search wraps from B to B, so the same rectangle is answered once as the control left and
  // once as the control entered.
  EXPECT_EQ(cKey(XP_KEY_TAB), (CRects{m_pcB->m_rcControl, m_pcB->m_rcControl}));
  EXPECT_EQ(m_pcPanel->m_pcFocusControl, m_pcB);
  EXPECT_EQ(m_pcPanel->pcGetNextFocusControl(m_pcA), nullptr);  // not in the list
  EXPECT_EQ(m_pcPanel->pcGetPrevFocusControl(m_pcA), nullptr);
}

// This path has no update list to fill, so the rectangles travel as messages. From B it goes
// forward to C and, with Shift down, back to A.
TEST_F(CPanelBaseTest, TabAfterAnEditPostsBothRectanglesAndEditsTheNext) {
  m_pcPanel->m_pcFocusControl = m_pcC;
  for (bool bBackward : {false, true}) {
    SCOPED_TRACE(bBackward);
    m_cControlPlatform.m_bShift = bBackward;
    m_pcPanel->m_pcFocusControl = m_pcB;
    cTakeLog();
    m_pcPanel->vTabToNextControl();
    CProbeControl* pcNext = bBackward ? m_pcA : m_pcC;
    EXPECT_EQ(m_pcPanel->m_pcFocusControl, pcNext);
    EXPECT_EQ(cTakeLog(), (CLog{std::string(bBackward ? "A" : "C") + ":edit"}));  // no kill-focus on this path
    // Drain before reading, so that the posted messages have arrived in the list.
    m_cPlatform.ulDrain();
    std::vector<SCoreMessage> c = m_cPlatform.cMessages();
    // An assertion, because c[0] and c[1] are read below.
    ASSERT_EQ(c.size(), 2u);
    for (const SCoreMessage& s : c) {
      EXPECT_EQ(s.ulCode, CORE_MSG_REDRAW_PANEL_RECT);
      // The message names its panel by address, carried as an integer.
      EXPECT_EQ(s.ulData1, reinterpret_cast<uintptr_t>(m_pcPanel.get()));
    }
    EXPECT_EQ(c[0].rcRect, m_pcB->m_rcControl);
    EXPECT_EQ(c[1].rcRect, pcNext->m_rcControl);
    // Without this the backward pass would count four messages instead of two.
    m_cPlatform.vClearMessages();
  }
}

TEST_F(CPanelBaseTest, FanOutAnswersExactlyTheBoundControlsAndDefersDuringABatch) {
  // A and C show parameter 2, B parameter 3; C is also a meter.
  m_pcPanel->m_cMeterControls = {m_pcC};
  const CParam cChanged = CParam::cMakeGain(cRef(0, 0, 2), -100);
  CRects c;
  m_pcPanel->vOnParamChanged(cChanged, c);
  EXPECT_EQ(c, (CRects{m_pcA->m_rcControl, m_pcC->m_rcControl}));
  c.clear();
  // Only the meter list is searched, so A is not answered although it shows the same parameter.
  m_pcPanel->vOnMeterParamChanged(cChanged, c);
  EXPECT_EQ(c, (CRects{m_pcC->m_rcControl}));
  c.clear();
  m_pcPanel->vOnParamChanged(CParam::cMakeGain(cRef(0, 0, 9), 0), c);  // shown by nobody
  EXPECT_TRUE(c.empty());

  // During a batch the rectangles go to the deferred list instead.
  m_pcCore->vBeginMultiUpdate(false);
  m_pcPanel->vOnParamChanged(cChanged, c);
  m_pcPanel->vOnMeterParamChanged(CParam::cMakeGain(cRef(0, 0, 2), -200), c);
  m_pcCore->vEndMultiUpdate();
  EXPECT_TRUE(c.empty());
  // The parameter change adds A and C, the meter change adds C again: duplicates are kept, and the
  // list outlasts the end of the batch.
  EXPECT_EQ(m_pcPanel->m_cDeferredRects, (CRects{m_pcA->m_rcControl, m_pcC->m_rcControl, m_pcC->m_rcControl}));
}

TEST_F(CPanelBaseTest, DrawingFollowsTheActiveListVisibilityAndDirtyRectangle) {
  CXPRecordingGraphicsContext cContext;
  m_pcB->vSetVisible(false);
  m_pcPanel->vDrawQuartzMac(&cContext, CXPRect(0, 0, 100, 100));
  EXPECT_EQ(cTakeLog(), (CLog{"A:draw", "C:draw"}));
  m_pcB->vSetVisible(true);
  m_pcPanel->vDrawQuartzMac(&cContext, CXPRect(5, 10, 15, 20));  // touches A's bottom and C's top edge
  EXPECT_EQ(cTakeLog(), (CLog{"A:draw", "C:draw"}));
  m_pcPanel->vDrawQuartzMac(&cContext, CXPRect(25, 2, 26, 3));  // overlap: later draws on top
  EXPECT_EQ(cTakeLog(), (CLog{"A:draw", "B:draw"}));

  CControlList cPage{m_pcC};
  // The panel keeps the address and not a copy, so cPage has to live through the draws below.
  m_pcPanel->m_pcActiveControls = &cPage;
  m_pcPanel->vDrawQuartzMac(&cContext, CXPRect(0, 0, 100, 100));
  EXPECT_EQ(cTakeLog(), (CLog{"C:draw"}));

  m_pcPanel->m_cMeterControls = {m_pcB, m_pcC};
  // B is drawn although the active page holds only C: meters go by their own list. C is on that
  // list too but lies outside the dirty rectangle.
  m_pcPanel->vDrawMetersQuartzMac(&cContext, CXPRect(40, 0, 45, 5));
  EXPECT_EQ(cTakeLog(), (CLog{"B:draw"}));
}

TEST_F(CPanelBaseTest, SizeScrollToolTipAndDefaults) {
  m_pcPanel->vSetScrollX(5);
  m_pcPanel->vSetScrollY(-7);
  m_pcPanel->vOnSize(CXPRect(10, 20, 310, 220));
  EXPECT_EQ(m_pcPanel->m_cViewSize, CXPSize(300, 200));
  EXPECT_EQ(m_pcPanel->m_cClientSize, CXPSize(300, 200));
  EXPECT_EQ(m_pcPanel->lGetScrollX(), 0);   // a positive offset is reset
  EXPECT_EQ(m_pcPanel->lGetScrollY(), -7);  // a negative one stays

  m_pcC->vSetToolTip("gain");
  // The point plus the scroll offset: (5, 27) finds C at (5, 20).
  EXPECT_EQ(m_pcPanel->strGetToolTip(CXPPoint(5, 27)), "gain");
  // 20 - 7 = 13 falls between A, which ends at 10, and C, which starts at 20.
  EXPECT_EQ(m_pcPanel->strGetToolTip(CXPPoint(5, 20)), "");
  m_pcC->vSetVisible(false);
  EXPECT_EQ(m_pcPanel->strGetToolTip(CXPPoint(5, 27)), "");

  EXPECT_TRUE(m_pcPanel->rcGetDeviceMeterRect(m_pcDevice, true).bIsNull());
  EXPECT_EQ(m_pcPanel->cSetViewSize(CXPSize(5, 6)), CXPSize(5, 6));
  EXPECT_EQ(m_pcPanel->ulGetPanelColour(), 0u);
  // With no page set, the active list is the full control list.
  EXPECT_EQ(m_pcPanel->pcGetActiveControls(), &m_pcPanel->m_cControls);
  EXPECT_TRUE(m_pcPanel->rcOnMouseLeave().bIsNull());  // nothing hovered
  EXPECT_EQ(CBaseControlPanel::lFindControl(m_pcPanel->m_cControls, m_pcC), 2);
  EXPECT_EQ(CBaseControlPanel::lFindControl(m_pcPanel->m_cFocusControls, nullptr), -1);
}

// The platform view of a test: counts window closes.
class CTestView : public CXPPanelView {
 public:
  // Only counts, so the test can tell one close from two.
  void vCloseWindow() override { ++m_iClosed; }
  int m_iClosed = 0;
};

TEST_F(CPanelBaseTest, CloseParentWindowOnlyWhenShownInAWindowOfItsOwn) {
  CTestView cView;
  m_pcPanel->vSetParent(&cView);
  EXPECT_EQ(m_pcPanel->pcGetParent(), &cView);
  m_pcPanel->vCloseParentWindow();
  EXPECT_EQ(cView.m_iClosed, 0);
  m_pcPanel->m_bInWindow = true;
  m_pcPanel->vCloseParentWindow();
  // The first call clears m_bInWindow, which turns this second one into a no-op.
  m_pcPanel->vCloseParentWindow();
  EXPECT_EQ(cView.m_iClosed, 1);
  EXPECT_FALSE(m_pcPanel->m_bInWindow);
}

TEST_F(CPanelBaseTest, ControlsLeftInTheListAreDeletedAndADeletedControlIsForgotten) {
  m_pcB->m_bCaptureOnDown = true;
  // The move sets the hover and the down sets capture and focus, so all three pointers refer to B
  // when it is deleted.
  cMouse(XP_MOUSE_MOVE, 40, 5);
  cMouse(XP_MOUSE_LBUTTONDOWN, 40, 5);
  ASSERT_EQ(m_pcPanel->m_pcCaptureControl, m_pcB);
  ASSERT_EQ(m_pcPanel->m_pcFocusControl, m_pcB);
  // A page change deletes a control the panel still points at.
  m_pcPanel->m_cControls.erase(m_pcPanel->m_cControls.begin() + 1);
  m_pcPanel->m_cFocusControls.erase(m_pcPanel->m_cFocusControls.begin() + 1);
  delete m_pcB;
  EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
  EXPECT_EQ(m_pcPanel->m_pcFocusControl, nullptr);
  EXPECT_EQ(m_pcPanel->m_pcMouseOverControl, nullptr);
  // A pointer still kept to B would be used here after its memory was freed.
  cMouse(XP_MOUSE_MOVE, 40, 5);  // nothing there any more
  // A and C are freed by the panel (the sanitizer build reports a leak otherwise).
}

TEST_F(CPanelBaseTest, ShiftStateUnderBothNamesAndTheLayoutPanel) {
  m_cControlPlatform.m_bShift = true;
  EXPECT_TRUE(bIsShiftDown());
  EXPECT_TRUE(bIsShiftKeyDown());
  m_cControlPlatform.m_bShift = false;
  EXPECT_FALSE(bIsShiftKeyDown());
  vXPBeep();
  EXPECT_EQ(m_cControlPlatform.m_iBeeps, 1);

  CLayoutPanel cLayout(m_pcCore.get());
  EXPECT_EQ(cLayout.strGetPanelName(), "Layout");
  EXPECT_EQ(cLayout.pcGetCore(), m_pcCore.get());
  CRects c;
  // A layout panel without controls takes a click and answers no rectangle.
  cLayout.vOnMouse(XP_MOUSE_LBUTTONDOWN, CXPPoint(0, 0), 0, c, 0);
  EXPECT_TRUE(c.empty());
}

// EXPECT_DEATH runs its statement in a child process and matches the pattern against the error
// output, so cLayout stays usable from one line to the next.
TEST(PanelBaseDeathTest, ProgrammingErrorsStop) {
  CLayoutPanel cLayout(nullptr);
  CXPRecordingGraphicsContext cContext;
  EXPECT_DEATH(cLayout.vDrawQuartzMac(&cContext, CXPRect()), "false");
  EXPECT_DEATH(cLayout.vSetParent(nullptr), "pParent");
  EXPECT_DEATH(cLayout.pcGetParent(), "wrapped");
}

}  // namespace
}  // namespace vantor_test
