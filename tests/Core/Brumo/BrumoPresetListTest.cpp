// The preset list the Brumo, Corvel and Tarvex panels embed, against the
// fake device standing in for each family: rows and boxes, the family's
// option and name parameters, click, toggle and the in-place rename.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Core/Controls/BrumoPresetControl.h"
#include "BrumoParamsFixture.h"
#include "Core/Controls/ControlsFixture.h"

namespace vantor_test {
namespace {

constexpr ULONG32 LIST = 18, ROWS = 30;
const CXPRect RC_LIST(10, 20, 310, 450);

class BrumoPresetListTest : public CControlsTest {
 protected:
  // The list over the device standing in for a family.
  void vMakeList(ULONG32 ulFamily) {
    m_pcDevice->vSetFamily(ulFamily);
    m_pcList = pcAdd(new CBrumoPresetControl(m_pcPanel.get(), RC_LIST, cList(0), ROWS, 0));
    m_pcList->m_bCacheLayers = false;  // the rows drawn straight, so that they are seen
  }
  virtual ULONG32 ulFamily() const { return PRESET_LIST_FAMILY_BRUMO; }
  void SetUp() override {
    CControlsTest::SetUp();
    vMakeList(ulFamily());
    vUse(4, "Evening");
    vUse(6, "Night");
    vSelect(6);
  }
  CParamRef cList(ULONG32 ulRow, ULONG32 ulSub = 0) const { return cRef(DEVICE_LEVEL_CHANNEL, 0, LIST, ulRow, ulSub); }
  CParamRef cDev(ULONG32 ulParam, ULONG32 ulRow, ULONG32 ulSub = 0) const {
    return cRef(DEVICE_LEVEL_CHANNEL, 0, ulParam, ulRow, ulSub);
  }
  void vUse(ULONG32 ulRow, const char* pchName) {
    m_pcDevice->vPutValue(CParam(cList(ulRow), pchName));
    vPut(cList(ulRow, 1), 1, PARAM_BOOL);
  }
  void vSelect(ULONG32 ulRow) { vPut(cList(ROWS), ulRow, PARAM_MULTI); }
  ULONG32 ulSelected() { return cRead(cList(ROWS)).ulGetValue(); }
  static CXPPoint ptCentre(const CXPRect& rc) { return CXPPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }
  CXPPoint ptName(ULONG32 ulRow) const {
    const CXPRect rc = m_pcList->rcGetRowRect(ulRow);
    return CXPPoint(rc.left + 40, (rc.top + rc.bottom) / 2);
  }
  std::vector<CXPRect> cClick(const CXPPoint& pt) {
    std::vector<CXPRect> c = cMouse(XP_MOUSE_LBUTTONDOWN, pt.x, pt.y);
    cMouse(XP_MOUSE_LBUTTONUP, pt.x, pt.y);
    return c;
  }
  void vDoubleClick(const CXPPoint& pt) { cMouse(XP_MOUSE_LBUTTONDBLCLK, pt.x, pt.y); }

  CBrumoPresetControl* m_pcList = nullptr;
};

TEST_F(BrumoPresetListTest, RowsAreFourteenHighWithTheBoxesAtTheRightEnd) {
  for (ULONG32 r : {0u, 1u, 29u})
    EXPECT_EQ(CXPRect(11, 22 + 14 * static_cast<LONG32>(r), 309, 36 + 14 * static_cast<LONG32>(r)),
              m_pcList->rcGetRowRect(r));
  EXPECT_EQ(CXPRect(253, 106, 267, 120), m_pcList->rcGetBoxRect(6, 0));
  EXPECT_EQ(CXPRect(295, 106, 309, 120), m_pcList->rcGetBoxRect(6, 3));

  // Numbers, a point and a blank before each name; the selected row filled
  // in the list's own colour; four outlines a row.
  vPut(cDev(19, 4, 2), 1, PARAM_BOOL);
  CXPRecordingGraphicsContext c = cDrawControl(m_pcList, RC_LIST);
  EXPECT_EQ(ROWS, c.ulCount(XP_OP_DRAW_TEXT, true));
  EXPECT_TRUE(c.pcFindDrawText("1. "));
  EXPECT_TRUE(c.pcFindDrawText("5. Evening"));
  EXPECT_TRUE(c.pcFindDrawText("7. Night"));
  EXPECT_TRUE(c.pcFindDrawText("30. "));
  EXPECT_EQ(4 * ROWS, c.ulCount(XP_OP_STROKE_RECT, true));
  const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
  ASSERT_EQ(2u, cFills.size());  // row 5's option 2, then the selected row
  EXPECT_EQ(m_pcList->rcGetBoxRect(4, 2).left + 2, cFills[0]->m_dX);
  EXPECT_EQ(m_pcList->rcGetRowRect(6).top, cFills[1]->m_dY);
  EXPECT_EQ(CXPContextColour(CXPColour(255, 0x81, 0x1B, 0x50)), cFills[1]->m_cFill);

  // A panel's own colour for the selection is drawn opaque.
  m_pcList->vSetSelectionColour(CXPColour(0x40, 0x10, 0x20, 0x30));
  c = cDrawControl(m_pcList, RC_LIST);
  EXPECT_EQ(CXPContextColour(CXPColour(255, 0x10, 0x20, 0x30)), c.vecFind(XP_OP_FILL_RECT, true)[1]->m_cFill);
}

// Per family: boxes a row, and for each box the option it toggles
// (parameter, second channel); a rename writes the family's name parameter.
struct SFamilyCase {
  const char* pchName;
  ULONG32 ulFamily, ulBoxes, ulOption, aulSub[4], ulName;
};
void PrintTo(const SFamilyCase& s, std::ostream* pcOut) { *pcOut << s.pchName; }
const SFamilyCase g_asFamilies[] = {
    {"Brumo", PRESET_LIST_FAMILY_BRUMO, 4, 19, {0, 1, 2, 3}, 17},
    {"Corvel", PRESET_LIST_FAMILY_CORVEL, 4, 19, {0, 1, 2, 3}, 17},
    {"Tarvex", PRESET_LIST_FAMILY_TARVEX, 3, 17, {0, 2, 3}, 15},
};

class BrumoPresetListFamilyTest : public BrumoPresetListTest, public ::testing::WithParamInterface<SFamilyCase> {
 protected:
  ULONG32 ulFamily() const override { return GetParam().ulFamily; }
};

TEST_P(BrumoPresetListFamilyTest, BoxesOptionsAndRenameFollowTheDevicesFamily) {
  const SFamilyCase& s = GetParam();
  const ULONG32 n = s.ulBoxes;
  EXPECT_EQ(n * ROWS, cDrawControl(m_pcList, RC_LIST).ulCount(XP_OP_STROKE_RECT, true));
  const CXPRect rcRow = m_pcList->rcGetRowRect(2);
  EXPECT_EQ(rcRow.right, m_pcList->rcGetBoxRect(2, n - 1).right);
  EXPECT_EQ(rcRow.right - 14 * static_cast<LONG32>(n), m_pcList->rcGetBoxRect(2, 0).left);

  // Box j of row 2: the row is selected and that option alone turns on;
  // a second click turns it off again.
  for (ULONG32 j = 0; j < n; ++j) {
    vSelect(9);
    cClick(ptCentre(m_pcList->rcGetBoxRect(2, j)));
    EXPECT_EQ(2u, ulSelected()) << j;
    for (ULONG32 k = 0; k < n; ++k)
      EXPECT_EQ(k == j ? 1u : 0u, cRead(cDev(s.ulOption, 2, s.aulSub[k])).ulGetValue()) << j << " " << k;
    cClick(ptCentre(m_pcList->rcGetBoxRect(2, j)));
    EXPECT_EQ(0u, cRead(cDev(s.ulOption, 2, s.aulSub[j])).ulGetValue()) << j;
  }

  vUse(2, "Matinee");
  vDoubleClick(ptName(2));
  ASSERT_TRUE(m_cControlPlatform.bEditorOpen());
  m_cControlPlatform.vEnd("Gala", XP_EDIT_COMMIT);
  EXPECT_EQ("Gala", cRead(cDev(s.ulName, 2)).strGetValue());
}

INSTANTIATE_TEST_SUITE_P(Families, BrumoPresetListFamilyTest, ::testing::ValuesIn(g_asFamilies),
                         [](const ::testing::TestParamInfo<SFamilyCase>& i) { return std::string(i.param.pchName); });

TEST_F(BrumoPresetListTest, AClickOnANameSelectsOnlyAndOneBelowTheRowsStillRedraws) {
  cClick(ptName(4));
  EXPECT_EQ(4u, ulSelected());
  for (ULONG32 j = 0; j < 4; ++j) EXPECT_EQ(0u, cRead(cDev(19, 4, j)).ulGetValue());
  // Row 30 ends at 22 + 14 * 30 = 442; the list at 450.
  const std::vector<CXPRect> c = cClick(CXPPoint(100, 446));
  EXPECT_EQ(4u, ulSelected());
  EXPECT_NE(c.end(), std::find(c.begin(), c.end(), RC_LIST));
  EXPECT_EQ(nullptr, m_pcPanel->m_pcCaptureControl);
}

TEST_F(BrumoPresetListTest, DoubleClickOpensTheEditorOnlyOnTheSelectedUsedRowsName) {
  vDoubleClick(ptName(3));                                     // not the selected row
  vDoubleClick(ptCentre(m_pcList->rcGetBoxRect(6, 1)));        // on a box of it
  vSelect(8);
  vDoubleClick(ptName(8));                                     // an empty slot
  EXPECT_TRUE(m_cControlPlatform.m_cOpened.empty());
  vSelect(6);
  vDoubleClick(ptName(6));
  ASSERT_TRUE(m_cControlPlatform.bEditorOpen());
  EXPECT_EQ("Night", m_cControlPlatform.sEdit().strText.strRef());
  EXPECT_EQ(CXPRect(10, 105, 310, 121), m_cControlPlatform.sEdit().rcFrame);
  EXPECT_EQ(-1, m_cControlPlatform.sEdit().lSelLength);  // the whole name selected
}

TEST_F(BrumoPresetListTest, EscapeKeepsTheNameAndReturnWritesTheSlotThatWasOpened) {
  vDoubleClick(ptName(6));
  m_cControlPlatform.vEnd("Dawn", XP_EDIT_CANCEL);
  EXPECT_EQ("", cRead(cDev(17, 6)).strGetValue());
  EXPECT_EQ("Night", cRead(cList(6)).strGetValue());

  // The panel's Rename button, then the selection moves before Return.
  m_pcList->vRenameCurrentlySelectedPreset();
  cClick(ptName(4));
  m_cPlatform.vClearMessages();
  m_cControlPlatform.vEnd("Late Show", XP_EDIT_COMMIT);
  EXPECT_EQ("Late Show", cRead(cDev(17, 6)).strGetValue());
  EXPECT_EQ("", cRead(cDev(17, 4)).strGetValue());
  bool bPosted = false;
  for (const auto& s : m_cPlatform.cMessages()) bPosted |= s.ulCode == CORE_MSG_REDRAW_PANEL_RECT && s.rcRect == RC_LIST;
  EXPECT_TRUE(bPosted);
}

// The list over a Brumo device: what the boxes show and write is the
// device's recall flags, a rename the slot's name.
class BrumoPresetListOnTheDeviceTest : public CBrumoParamsFixture {
 protected:
  void SetUp() override {
    CBrumoParamsFixture::SetUp();
    m_pcHost = std::make_unique<CTestPanel>(m_pcCore.get());
    m_pcList = new CBrumoPresetControl(m_pcHost.get(), RC_LIST, cDev(BRUMO_PARAM_PRESET_LIST), ROWS, 0);
    m_pcList->m_bCacheLayers = false;  // the rows drawn straight, so that they are seen
    m_pcHost->m_cControls.push_back(m_pcList);
    m_pcDevice->m_ucPresetUsed[4] = 1;
    vPutFixedName(m_pcDevice->m_sPresetMemoryInfo[4].ucPresetName, DSP_PRESET_NAME_SIZE, "Evening");
    m_pcDevice->m_sPresetMemoryInfo[4].ulRecallFlags = 0;
  }
  void TearDown() override {
    m_pcHost.reset();
    CBrumoParamsFixture::TearDown();
  }
  void vMouse(ULONG32 ulKind, const CXPPoint& pt) {
    std::vector<CXPRect> c;
    m_pcHost->vOnMouse(ulKind, pt, 0, c, 0);
    m_cPlatform.ulDrain();
  }

  CScriptedControlPlatform m_cControlPlatform;
  std::unique_ptr<CTestPanel> m_pcHost;
  CBrumoPresetControl* m_pcList = nullptr;
};

TEST_F(BrumoPresetListOnTheDeviceTest, BoxesShowAndWriteTheSlotsRecallFlagsAndARenameItsName) {
  // No "keep" bit set: all four options of the used slot are on.
  CXPRecordingGraphicsContext c = cDrawControl(m_pcList, RC_LIST);
  EXPECT_TRUE(c.pcFindDrawText("5. Evening"));
  EXPECT_EQ(4u + 1u, c.vecFind(XP_OP_FILL_RECT, true).size());  // row 1 selected, row 5's boxes

  const CXPRect rcBox = m_pcList->rcGetBoxRect(4, 1);
  const CXPPoint ptBox((rcBox.left + rcBox.right) / 2, (rcBox.top + rcBox.bottom) / 2);
  vMouse(XP_MOUSE_LBUTTONDOWN, ptBox);
  vMouse(XP_MOUSE_LBUTTONUP, ptBox);
  EXPECT_EQ(4u, m_pcDevice->m_ulSelectedPreset);
  EXPECT_EQ(static_cast<ULONG32>(BRUMO_RECALL_NO_INPUTS), m_pcDevice->m_sPresetMemoryInfo[4].ulRecallFlags);

  const CXPRect rcRow = m_pcList->rcGetRowRect(4);
  vMouse(XP_MOUSE_LBUTTONDBLCLK, CXPPoint(rcRow.left + 40, (rcRow.top + rcRow.bottom) / 2));
  ASSERT_TRUE(m_cControlPlatform.bEditorOpen());
  EXPECT_EQ("Evening", m_cControlPlatform.sEdit().strText.strRef());
  m_cControlPlatform.vEnd("Late Show", XP_EDIT_COMMIT);
  m_cPlatform.ulDrain();
  EXPECT_EQ("Late Show", strFixedName(m_pcDevice->m_sPresetMemoryInfo[4].ucPresetName, DSP_PRESET_NAME_SIZE));
}

}  // namespace
}  // namespace vantor_test
