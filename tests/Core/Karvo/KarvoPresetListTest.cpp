// The preset list of the Karvo panel against the device's parameter access:
// rows and names, selection and recall options in one click, the in-place
// rename and its delegate.
#include <gtest/gtest.h>

#include "KarvoPanelFixture.h"
#include "Core/XPRecordingGraphics.h"

namespace vantor_test {
namespace {

class KarvoPresetListTest : public CKarvoPanelFixture {
 protected:
  void SetUp() override {
    CKarvoPanelFixture::SetUp();
    m_pcPanel->vSetActivePage(KARVO_VIEW_PRESETS);
    m_pcList = m_pcPanel->m_pcPresetList;
    m_pcList->m_bCacheLayers = false;  // the rows drawn straight, so that they are seen
    vUse(4, "Evening");
    vUse(6, "Night");
  }
  void vUse(ULONG32 ulSlot, const char* pchName) {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->m_ucPresetUsed[ulSlot] = 1;
    vKarvoPutName(m_pcDevice->m_sPresetMemoryInfo[ulSlot].ucPresetName, KARVO_PRESET_NAME_SIZE, pchName);
    m_pcDevice->m_sPresetMemoryInfo[ulSlot].ulRecallFlags = 0;
  }
  // The centre of row r's name, or of box j of the row.
  CXPPoint ptName(ULONG32 r) const {
    const CXPRect rc = m_pcList->rcGetRowRect(r);
    return CXPPoint(rc.left + 40, (rc.top + rc.bottom) / 2);
  }
  CXPPoint ptBox(ULONG32 r, ULONG32 j) const {
    const CXPRect rc = m_pcList->rcGetBoxRect(r, j);
    return CXPPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  }
  std::vector<CXPRect> cMouse(ULONG32 ulKind, const CXPPoint& pt) {
    std::vector<CXPRect> c;
    m_pcPanel->vOnMouse(ulKind, pt, 0, c, 0);
    return c;
  }
  void vClick(const CXPPoint& pt) {
    cMouse(XP_MOUSE_LBUTTONDOWN, pt);
    cMouse(XP_MOUSE_LBUTTONUP, pt);
  }
  bool bOption(ULONG32 r, ULONG32 j) {
    return m_pcCore->cGetParameter(CParamRef(m_pcDevice->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, 18, r, j)).ulGetValue() != 0;
  }

  CKarvoPresetControl* m_pcList = nullptr;
};

TEST_F(KarvoPresetListTest, RowsDrawNumberAndNameWithTheSelectionAndBoxes) {
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->m_ulSelectedPreset = 6;
    m_pcDevice->m_sPresetMemoryInfo[6].ulRecallFlags = 0x5;  // boxes 0 and 2 off
  }
  // Geometry: rows 14 high from the top + 2, boxes 14 square at the right.
  EXPECT_EQ(CXPRect(13, 242, 311, 256), m_pcList->rcGetRowRect(0));
  EXPECT_EQ(CXPRect(13, 648, 311, 662), m_pcList->rcGetRowRect(29));
  EXPECT_EQ(CXPRect(255, 326, 269, 340), m_pcList->rcGetBoxRect(6, 0));
  EXPECT_EQ(CXPRect(297, 326, 311, 340), m_pcList->rcGetBoxRect(6, 3));
  CXPRecordingGraphicsContext c;
  m_pcList->vDrawQuartzMac(&c, m_pcList->rcGetRect());
  const std::vector<std::string> cTexts = c.vecGetShownText();
  EXPECT_TRUE(c.pcFindDrawText("1. --"));
  EXPECT_TRUE(c.pcFindDrawText("5. Evening"));
  EXPECT_TRUE(c.pcFindDrawText("7. Night"));
  EXPECT_TRUE(c.pcFindDrawText("30. --"));
  EXPECT_EQ(30u, c.ulCount(XP_OP_DRAW_TEXT, true));
  // Row 5's four options on; the selected row 7 filled in the panel colour,
  // then its boxes 1 and 3 filled inside; 120 box outlines.
  const auto cFills = c.vecFind(XP_OP_FILL_RECT, true);
  ASSERT_EQ(7u, cFills.size());
  EXPECT_EQ(298 + 2, cFills[0]->m_dY);
  EXPECT_EQ(326, cFills[4]->m_dY);
  EXPECT_EQ(CXPContextColour(CXPColour(m_pcPanel->ulGetPanelColour())), cFills[4]->m_cFill);
  EXPECT_EQ(269 + 2, cFills[5]->m_dX);
  EXPECT_EQ(297 + 2, cFills[6]->m_dX);
  EXPECT_EQ(120u, c.ulCount(XP_OP_STROKE_RECT, true));
  EXPECT_EQ(0u, c.ulGetStateDepth());
}

TEST_F(KarvoPresetListTest, ClickOnABoxSelectsTheRowAndTogglesTheOption) {
  ASSERT_TRUE(bOption(4, 2));
  std::vector<CXPRect> c = cMouse(XP_MOUSE_LBUTTONDOWN, ptBox(4, 2));
  cMouse(XP_MOUSE_LBUTTONUP, ptBox(4, 2));
  EXPECT_EQ(4u, m_pcDevice->m_ulSelectedPreset);
  EXPECT_FALSE(bOption(4, 2));
  EXPECT_TRUE(bOption(4, 1));
  EXPECT_FALSE(c.empty());
  // On the name: only the selection moves.
  vClick(ptName(6));
  EXPECT_EQ(6u, m_pcDevice->m_ulSelectedPreset);
  EXPECT_TRUE(bOption(6, 0));
  EXPECT_FALSE(bOption(4, 2));
  // The list released the mouse after the press.
  EXPECT_EQ(nullptr, m_pcPanel->m_pcCaptureControl);
}

TEST_F(KarvoPresetListTest, DoubleClickRenamesOnlyAUsedSelectedRowsName) {
  vClick(ptName(4));
  cMouse(XP_MOUSE_LBUTTONDBLCLK, ptName(4));
  ASSERT_TRUE(m_cControlPlatform.bEditorOpen());
  EXPECT_EQ("Evening", m_cControlPlatform.sEdit().strText.strRef());
  EXPECT_EQ(CXPRect(12, 297, 312, 313), m_cControlPlatform.sEdit().rcFrame);
  EXPECT_EQ(-1, m_cControlPlatform.sEdit().lSelLength);
  m_cControlPlatform.vEnd("", XP_EDIT_CANCEL);
  // On a box, on another row, on an empty slot: no editor.
  cMouse(XP_MOUSE_LBUTTONDBLCLK, ptBox(4, 1));
  cMouse(XP_MOUSE_LBUTTONDBLCLK, ptName(5));
  vClick(ptName(2));
  cMouse(XP_MOUSE_LBUTTONDBLCLK, ptName(2));
  EXPECT_EQ(1u, m_cControlPlatform.m_cOpened.size());
  // Escape kept the name.
  EXPECT_EQ("Evening", strKarvoName(m_pcDevice->m_sPresetMemoryInfo[4].ucPresetName, KARVO_PRESET_NAME_SIZE));
}

TEST_F(KarvoPresetListTest, RenameWritesTheRowItBeganOn) {
  vClick(ptName(4));
  // The panel's rename request (device parameter 15) on the Presets page.
  m_pcPanel->vRenameCurrentlySelectedPreset();
  ASSERT_TRUE(m_cControlPlatform.bEditorOpen());
  vClick(ptName(6));
  m_cPlatform.vClearMessages();
  m_cControlPlatform.vEnd("Late Show", XP_EDIT_COMMIT);
  EXPECT_EQ("Late Show", strKarvoName(m_pcDevice->m_sPresetMemoryInfo[4].ucPresetName, KARVO_PRESET_NAME_SIZE));
  EXPECT_EQ("Night", strKarvoName(m_pcDevice->m_sPresetMemoryInfo[6].ucPresetName, KARVO_PRESET_NAME_SIZE));
  // The list's rectangle is posted for redrawing.
  bool bPosted = false;
  for (const auto& s : m_cPlatform.cMessages())
    bPosted |= s.ulCode == CORE_MSG_REDRAW_PANEL_RECT && s.rcRect == m_pcList->rcGetRect();
  EXPECT_TRUE(bPosted);
}

TEST_F(KarvoPresetListTest, HiddenListDrawsNothingAndIgnoresClicks) {
  m_pcPanel->vSetActivePage(KARVO_VIEW_MAIN);
  ASSERT_FALSE(m_pcList->bIsVisible());
  CXPRecordingGraphicsContext c;
  m_pcList->vDrawQuartzMac(&c, m_pcList->rcGetRect());
  EXPECT_TRUE(c.vecGetOps().empty());
  std::vector<CXPRect> cRects;
  m_pcList->vOnMouse(XP_MOUSE_LBUTTONDOWN, ptBox(4, 2), 0, cRects, 0);
  m_pcList->vOnMouse(XP_MOUSE_LBUTTONUP, ptBox(4, 2), 0, cRects, 0);
  EXPECT_EQ(0u, m_pcDevice->m_ulSelectedPreset);
  EXPECT_TRUE(bOption(4, 2));
  EXPECT_TRUE(m_pcList->rcOnParamChanged(CParam(m_pcList->cGetParamRef(), 1u, PARAM_MULTI)).bIsNull());
}

}  // namespace
}  // namespace vantor_test
