// The scrollable list base: when the bar shows, thumb size and travel, the
// arrow boxes, thumb drag and wheel, and the selection clamp.
#include "Core/Controls/ScrollableListControl.h"

#include "PanelsFixture.h"

namespace vantor_test {
namespace {

class CCountList : public CScrollableListControl {
 public:
  CCountList(CBaseControlPanel* pcParent, const CXPRect& rc) : CScrollableListControl(pcParent, rc, CParamRef(), 0) {}
  ULONG32 ulGetNumItems() override { return m_ulRows; }
  CXPString strGetItemText(ULONG32 ulRow) override { return CXPString("row " + std::to_string(ulRow)); }
  CXPRect rcOnParamChanged(const CParam&) override { return CXPRect(); }
  ULONG32 m_ulRows = 0;
};

class CScrollListTest : public CPanelsTest {
 protected:
  void SetUp() override {
    CPanelsTest::SetUp();
    m_pcHost = std::make_unique<CListHostPanel>(m_pcCore.get());
  }
  void TearDown() override {
    m_pcList.reset();
    m_pcHost.reset();
    CPanelsTest::TearDown();
  }
  // A list at (10, 20) of the given height and 100 wide.
  CCountList& cList(LONG32 lHeight, ULONG32 ulRows) {
    m_pcList.reset();
    m_pcList = std::make_unique<CCountList>(m_pcHost.get(), CXPRect(10, 20, 110, 20 + lHeight));
    m_pcList->m_ulRows = ulRows;
    return *m_pcList;
  }
  std::vector<CXPRect> cListMouse(ULONG32 ulKind, LONG32 lX, LONG32 lY, LONG32 lDelta = 0) {
    std::vector<CXPRect> c;
    m_pcList->vOnMouse(ulKind, CXPPoint(lX, lY), 0, c, lDelta);
    return c;
  }
  std::unique_ptr<CListHostPanel> m_pcHost;
  std::unique_ptr<CCountList> m_pcList;
};

TEST_F(CScrollListTest, BarShowsOnlyWhenRowsAreTallerThanTheBox) {
  CCountList& c = cList(140, 10);  // exactly 140 units of rows
  EXPECT_FALSE(c.bNeedsScrollBar());
  EXPECT_EQ(c.rcGetItemRect(0), CXPRect(11, 22, 109, 36));
  c.m_ulRows = 11;
  EXPECT_TRUE(c.bNeedsScrollBar());
  EXPECT_EQ(c.rcGetItemRect(1), CXPRect(11, 36, 94, 50));  // ends 16 left of the right edge

  CXPRecordingGraphicsContext cContext;
  c.vDrawQuartzMac(&cContext, c.rcGetRect());
  // Three outlines of the bar, two arrows, then the thumb's outline.
  EXPECT_GE(cContext.ulCount(XP_OP_STROKE_RECT, true), 5u);
  EXPECT_EQ(cContext.ulCount(XP_OP_STROKE_PATH, true), 2u);
}

TEST_F(CScrollListTest, ThumbLengthAndTravel) {
  struct {
    LONG32 lHeight;
    ULONG32 ulRows, ulOffset;
    CXPRect rcThumb;
  } aCases[] = {
      {140, 20, 0, CXPRect(96, 35, 109, 90)},      // C 280: thumb 55 at T + 15
      {140, 20, 140, CXPRect(96, 90, 109, 145)},   // at the maximum it ends at B - 15
      {140, 14000, 0, CXPRect(96, 35, 109, 36)},   // very long: never shorter than one unit
  };
  for (const auto& s : aCases) {
    CCountList& c = cList(s.lHeight, s.ulRows);
    c.m_ulScrollOffset = s.ulOffset;
    EXPECT_EQ(c.rcGetThumbRect(), s.rcThumb) << s.ulRows << " rows at " << s.ulOffset;
  }
}

TEST_F(CScrollListTest, ArrowsDragAndWheelStayInRange) {
  struct {
    const char* pchCase;
    ULONG32 ulStart;
    ULONG32 ulKind;
    LONG32 lX, lY, lDelta;
    ULONG32 ulExpected;
  } aCases[] = {
      {"up arrow from 10", 10, XP_MOUSE_LBUTTONDOWN, 100, 25, 0, 0},
      {"up arrow from 15", 15, XP_MOUSE_LBUTTONDOWN, 100, 25, 0, 1},
      {"down arrow at the maximum", 140, XP_MOUSE_LBUTTONDOWN, 100, 155, 0, 140},
      {"down arrow", 0, XP_MOUSE_LBUTTONDOWN, 100, 155, 0, 14},
      {"double click on down arrow", 0, XP_MOUSE_LBUTTONDBLCLK, 100, 155, 0, 14},
      // The desktop's wheel: a notch up (+1) shows earlier rows, three at a time.
      {"wheel down past the end", 100, XP_MOUSE_WHEEL, 50, 50, -500, 140},
      {"wheel up past the start", 30, XP_MOUSE_WHEEL, 50, 50, 500, 0},
      {"one notch up shows three earlier rows", 100, XP_MOUSE_WHEEL, 50, 50, 1, 58},
      {"one notch down shows three later rows", 0, XP_MOUSE_WHEEL, 50, 50, -1, 42},
  };
  for (const auto& s : aCases) {
    cList(140, 20).m_ulScrollOffset = s.ulStart;
    cListMouse(s.ulKind, s.lX, s.lY, s.lDelta);
    EXPECT_EQ(m_pcList->m_ulScrollOffset, s.ulExpected) << s.pchCase;
  }
}

TEST_F(CScrollListTest, ThumbDragFollowsThePointerAndEndsOnRelease) {
  CCountList& c = cList(140, 20);
  cListMouse(XP_MOUSE_LBUTTONDOWN, 100, 40);  // on the thumb (35 .. 90)
  EXPECT_TRUE(c.m_bThumbDragging);
  EXPECT_EQ(m_pcHost->m_pcCaptureControl, &c);
  EXPECT_EQ(cListMouse(XP_MOUSE_MOVE, 100, 51).size(), 1u);
  EXPECT_EQ(c.m_ulScrollOffset, 28u);
  cListMouse(XP_MOUSE_MOVE, 100, 400);
  EXPECT_EQ(c.m_ulScrollOffset, 140u);
  cListMouse(XP_MOUSE_LBUTTONUP, 300, 400);  // released outside: the capture brought it here
  EXPECT_FALSE(c.m_bThumbDragging);
  EXPECT_EQ(m_pcHost->m_pcCaptureControl, nullptr);
}

TEST_F(CScrollListTest, ABoxNoTallerThanItsArrowsDoesNotScroll) {
  CCountList& c = cList(30, 5);  // no track
  cListMouse(XP_MOUSE_WHEEL, 50, 30, -100);
  EXPECT_EQ(c.m_ulScrollOffset, 0u);
  cListMouse(XP_MOUSE_LBUTTONDOWN, 100, 36);  // on the thumb
  cListMouse(XP_MOUSE_MOVE, 100, 300);
  EXPECT_LE(c.m_ulScrollOffset, 5u * 14 - 30);
}

TEST_F(CScrollListTest, SelectionAndOffsetFollowShorterContent) {
  CCountList& c = cList(140, 3);
  c.m_ulSelected = 7;
  CXPRecordingGraphicsContext cContext;
  c.vDrawQuartzMac(&cContext, c.rcGetRect());
  EXPECT_EQ(c.m_ulSelected, 2u);
  c.m_ulRows = 0;
  c.vDrawQuartzMac(&cContext, c.rcGetRect());
  EXPECT_EQ(c.m_ulSelected, 2u);  // an empty list keeps its selection

  c.m_ulRows = 40;
  c.m_ulScrollOffset = 400;
  c.m_ulRows = 20;
  EXPECT_EQ(c.ulClampScrollOffset(), 280u);
  EXPECT_EQ(c.m_ulScrollOffset, 140u);
}

}  // namespace
}  // namespace vantor_test
