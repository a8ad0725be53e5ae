// The Scarn panel's preset list over a Scarn device: 20 rows from the
// control's top whatever its height, the four recall-flag boxes and what a
// click on each writes, the double-click rule and the in-place rename.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/Controls/ControlsFixture.h"
#include "Core/Controls/ScarnPresetControl.h"
#include "ScarnParamsFixture.h"

namespace vantor_test {
namespace {

constexpr ULONG32 ROWS = 20;
const CXPRect RC_LIST(10, 20, 310, 270);  // 300 x 250, as the panel creates it

class ScarnPresetListTest : public CScarnParamsFixture {
 protected:
  void SetUp() override {
    CScarnParamsFixture::SetUp();
    m_pcHost = std::make_unique<CTestPanel>(m_pcCore.get());
    m_pcList = new CScarnPresetControl(m_pcHost.get(), RC_LIST, cDev(D_::SCARN_PARAM_PRESET_LIST), ROWS, 0);
    m_pcList->m_bCacheLayers = false;  // the rows drawn straight, so that they are seen
    m_pcHost->m_cControls.push_back(m_pcList);
    vUseSlot(4, "Evening");  // no flags: outputs not muted, everything recalled
    vUseSlot(15, "Last");
    vSelect(4);
  }
  void TearDown() override {
    m_pcHost.reset();
    CScarnParamsFixture::TearDown();
  }
  std::vector<CXPRect> cMouse(ULONG32 ulKind, const CXPPoint& pt) {
    std::vector<CXPRect> c;
    m_pcHost->vOnMouse(ulKind, pt, 0, c, 0);
    m_cPlatform.ulDrain();
    return c;
  }
  std::vector<CXPRect> cClick(const CXPPoint& pt) {
    std::vector<CXPRect> c = cMouse(XP_MOUSE_LBUTTONDOWN, pt);
    cMouse(XP_MOUSE_LBUTTONUP, pt);
    return c;
  }
  static CXPPoint ptCentre(const CXPRect& rc) { return CXPPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }
  CXPPoint ptName(ULONG32 ulRow) const {
    const CXPRect rc = m_pcList->rcGetRowRect(ulRow);
    return CXPPoint(rc.left + 40, (rc.top + rc.bottom) / 2);
  }
  ULONG32& flags(ULONG32 ulSlot) { return m_pcDevice->m_sMemoryInfo[ulSlot].ulRecallFlags; }

  CScriptedControlPlatform m_cControlPlatform;
  std::unique_ptr<CTestPanel> m_pcHost;
  CScarnPresetControl* m_pcList = nullptr;
};

TEST_F(ScarnPresetListTest, TwentyRowsFromTheTopWithFourBoxesAtTheRightEnd) {
  for (ULONG32 r : {0u, 1u, 19u})
    EXPECT_EQ(CXPRect(11, 22 + 14 * static_cast<LONG32>(r), 309, 36 + 14 * static_cast<LONG32>(r)),
              m_pcList->rcGetRowRect(r));
  EXPECT_EQ(302, m_pcList->rcGetRowRect(19).bottom);  // past the 250 units the panel first gives
  for (ULONG32 f = 0; f < 4; ++f)
    EXPECT_EQ(CXPRect(309 - 14 * static_cast<LONG32>(4 - f), 78, 309 - 14 * static_cast<LONG32>(3 - f), 92),
              m_pcList->rcGetBoxRect(4, f));

  // Rows 1-20 show slots 0-19; unused slots read "--". Slot 4's boxes 1-3
  // are on (recalled), box 0 off (not muted); the selected row is filled.
  CXPRecordingGraphicsContext c = cDrawControl(m_pcList, RC_LIST);
  EXPECT_EQ(ROWS, c.ulCount(XP_OP_DRAW_TEXT, true));
  EXPECT_TRUE(c.pcFindDrawText("1. --"));
  EXPECT_TRUE(c.pcFindDrawText("5. Evening"));
  EXPECT_TRUE(c.pcFindDrawText("16. Last"));
  EXPECT_TRUE(c.pcFindDrawText("20. --"));
  EXPECT_EQ(4 * ROWS, c.ulCount(XP_OP_STROKE_RECT, true));
  const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
  ASSERT_EQ(1u + 3u + 3u, cFills.size());  // row 5 and its boxes 1-3, row 16's boxes 1-3
  EXPECT_EQ(CXPContextColour(CXPColour(255, 0x81, 0x1B, 0x50)), cFills[0]->m_cFill);
  EXPECT_EQ(m_pcList->rcGetBoxRect(4, 1).left + 2, cFills[1]->m_dX);
}

TEST_F(ScarnPresetListTest, AClickOnABoxSelectsTheRowAndTogglesThatFlag) {
  struct SCase {
    ULONG32 ulBox, ulFlag;
  };
  const SCase as[] = {{0, SCARN_RECALL_FLAG_MUTE_OUTPUTS},
                      {1, SCARN_RECALL_FLAG_NO_INPUTS},
                      {2, SCARN_RECALL_FLAG_NO_MATRIX},
                      {3, SCARN_RECALL_FLAG_NO_OUTPUTS}};
  for (const SCase& s : as) {
    SCOPED_TRACE(s.ulBox);
    vSelect(0);
    flags(15) = 0;
    cClick(ptCentre(m_pcList->rcGetBoxRect(15, s.ulBox)));
    EXPECT_EQ(15u, m_pcDevice->m_ulSelectedPreset);
    EXPECT_EQ(s.ulFlag, flags(15));
    cClick(ptCentre(m_pcList->rcGetBoxRect(15, s.ulBox)));
    EXPECT_EQ(0u, flags(15));
  }
  // The name only selects; the frame's margin left of every row does
  // nothing but report the list and capture until the button goes up.
  cClick(ptName(4));
  EXPECT_EQ(4u, m_pcDevice->m_ulSelectedPreset);
  EXPECT_EQ(0u, flags(4));
  const std::vector<CXPRect> c = cMouse(XP_MOUSE_LBUTTONDOWN, CXPPoint(10, 100));
  EXPECT_EQ(4u, m_pcDevice->m_ulSelectedPreset);
  EXPECT_NE(c.end(), std::find(c.begin(), c.end(), RC_LIST));
  EXPECT_EQ(m_pcList, m_pcHost->m_pcCaptureControl);
  cMouse(XP_MOUSE_LBUTTONUP, CXPPoint(10, 100));
  EXPECT_EQ(nullptr, m_pcHost->m_pcCaptureControl);
  // Row 20 lies below the 250-unit control: not reached until the layout
  // makes the list taller.
  cClick(ptName(19));
  EXPECT_EQ(4u, m_pcDevice->m_ulSelectedPreset);
}

TEST_F(ScarnPresetListTest, DoubleClickRenamesOnlyTheSelectedUsedRowsName) {
  struct SCase {
    const char* pchWhere;
    ULONG32 ulSelected;
    CXPPoint pt;
    bool bOpens;
  };
  const SCase as[] = {
      {"another row's name", 4, ptName(15), false},
      {"a box of the selected row", 4, ptCentre(m_pcList->rcGetBoxRect(4, 0)), false},
      {"an unused selected slot", 7, ptName(7), false},
      {"one unit into the first box", 4, CXPPoint(m_pcList->rcGetBoxRect(4, 0).left + 1, 85), true},
      {"the selected used row's name", 15, ptName(15), true},
  };
  for (const SCase& s : as) {
    SCOPED_TRACE(s.pchWhere);
    m_cControlPlatform.m_cOpened.clear();
    vSelect(s.ulSelected);
    cMouse(XP_MOUSE_LBUTTONDBLCLK, s.pt);
    EXPECT_EQ(s.bOpens, !m_cControlPlatform.m_cOpened.empty());
    if (m_cControlPlatform.bEditorOpen()) m_cControlPlatform.vEnd("x", XP_EDIT_CANCEL);
  }
}

TEST_F(ScarnPresetListTest, EscapeKeepsTheNameAndReturnWritesTheSlotThatWasOpened) {
  cMouse(XP_MOUSE_LBUTTONDBLCLK, ptName(4));
  ASSERT_TRUE(m_cControlPlatform.bEditorOpen());
  EXPECT_EQ("Evening", m_cControlPlatform.sEdit().strText.strRef());
  m_cControlPlatform.vEnd("Dawn", XP_EDIT_CANCEL);
  EXPECT_EQ("Evening", cGet(cDev(D_::SCARN_PARAM_PRESET_LIST, 4)).strGetValue());

  cMouse(XP_MOUSE_LBUTTONDBLCLK, ptName(4));
  cClick(ptName(15));  // the selection moves before Return
  m_cPlatform.vClearMessages();
  m_cControlPlatform.vEnd("Late Show", XP_EDIT_COMMIT);
  EXPECT_EQ("Late Show", cGet(cDev(D_::SCARN_PARAM_PRESET_LIST, 4)).strGetValue());
  EXPECT_EQ("Last", cGet(cDev(D_::SCARN_PARAM_PRESET_LIST, 15)).strGetValue());
  bool bPosted = false;
  for (const auto& s : m_cPlatform.cMessages()) bPosted |= s.ulCode == CORE_MSG_REDRAW_PANEL_RECT && s.rcRect == RC_LIST;
  EXPECT_TRUE(bPosted);
  m_cPlatform.ulDrain();
}

}  // namespace
}  // namespace vantor_test
