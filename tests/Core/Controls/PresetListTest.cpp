// The preset list base over a family table other than the Karvo one: three
// option boxes on second channels 0, 2 and 3, options on parameter 17 and
// names on 15, against the fake device.
#include <gtest/gtest.h>

#include <functional>

#include "Core/Controls/PresetListControl.h"
#include "ControlsFixture.h"
#include "tests/Core/Controls/LayerPaintChecks.h"

namespace vantor_test {
namespace {

constexpr ULONG32 LIST = 20, OPTIONS = 17, NAME = 15, ROWS = 5;
const SPresetListFamily g_sThreeBoxes = {3, OPTIONS, {0, 2, 3, 0}, NAME};

class PresetListTest : public CControlsTest {
 protected:
  void SetUp() override {
    CControlsTest::SetUp();
    m_pcList = pcAdd(new CPresetListControl(m_pcPanel.get(), CXPRect(10, 20, 210, 100), cList(0), ROWS, 0,
                                            g_sThreeBoxes));
    m_pcList->m_bCacheLayers = false;  // the rows drawn straight, so that they are seen
    vPut(cList(ROWS), 2, PARAM_MULTI);  // row 2 selected
  }
  CParamRef cList(ULONG32 ulRow, ULONG32 ulSub = 0) const { return cRef(DEVICE_LEVEL_CHANNEL, 0, LIST, ulRow, ulSub); }
  CParamRef cOption(ULONG32 ulRow, ULONG32 ulSub) const { return cRef(DEVICE_LEVEL_CHANNEL, 0, OPTIONS, ulRow, ulSub); }
  static CXPPoint ptCentre(const CXPRect& rc) { return CXPPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }

  CPresetListControl* m_pcList = nullptr;
};

TEST_F(PresetListTest, TheLastOfTheFamilysBoxesEndsAtTheRowsRightEdge) {
  const CXPRect rcRow = m_pcList->rcGetRowRect(1);
  EXPECT_EQ(CXPRect(rcRow.right - 42, rcRow.top, rcRow.right - 28, rcRow.bottom), m_pcList->rcGetBoxRect(1, 0));
  EXPECT_EQ(CXPRect(rcRow.right - 14, rcRow.top, rcRow.right, rcRow.bottom), m_pcList->rcGetBoxRect(1, 2));
  // Three outlines a row; an option on its box's second channel fills it.
  vPut(cOption(3, 2), 1, PARAM_BOOL);
  CXPRecordingGraphicsContext c = cDrawControl(m_pcList, m_pcList->rcGetRect());
  EXPECT_EQ(3 * ROWS, c.ulCount(XP_OP_STROKE_RECT, true));
  const CXPRect rcBox = m_pcList->rcGetBoxRect(3, 1);
  bool bFilled = false;
  for (const auto* pc : c.vecFind(XP_OP_FILL_RECT, true)) bFilled |= pc->m_dX == rcBox.left + 2 && pc->m_dY == rcBox.top + 2;
  EXPECT_TRUE(bFilled);
}

// The rows are kept in one layer: a paint is the straight paint's, in its
// order; the layer is painted again when a name, an option or the selection
// changes, never for a repaint alone.
TEST_F(PresetListTest, TheLayerPaintsWhatTheStraightPaintDoes) {
  m_pcDevice->vPutValue(CParam(cList(1), std::string("Stage")));
  vPut(cOption(3, 2), 1, PARAM_BOOL);
  const std::vector<std::string> cStraight = cPainted(cDrawControl(m_pcList, m_pcList->m_rcControl).vecGetOps());
  m_pcList->m_bCacheLayers = true;
  const CXPRecordingGraphicsContext c = cDrawControl(m_pcList, m_pcList->m_rcControl);
  EXPECT_EQ(c.ulCount(XP_OP_STROKE_RECT, true), 0u);
  vExpectSamePaint(cPainted(c.vecGetOps()), cStraight);
  vExpectLayersHoldTheirPaint(c);
  const std::function<void()> afnChanges[] = {
      [] {},
      [&] { m_pcDevice->vPutValue(CParam(cList(1), std::string("Foyer"))); },
      [&] { vPut(cOption(3, 2), 0, PARAM_BOOL); },
      [&] { vPut(cList(ROWS), 1, PARAM_MULTI); },
  };
  ULONG32 ulExpected = 0;
  for (const auto& fn : afnChanges) {
    fn();
    EXPECT_EQ(cDrawControl(m_pcList, m_pcList->m_rcControl).ulCount(XP_OP_CREATE_OFFSCREEN), ulExpected);
    ulExpected = 1;
  }
}

TEST_F(PresetListTest, AClickOnABoxSelectsTheRowAndTogglesTheBoxsOption) {
  const CXPPoint pt = ptCentre(m_pcList->rcGetBoxRect(4, 1));
  cMouse(XP_MOUSE_LBUTTONDOWN, pt.x, pt.y);
  cMouse(XP_MOUSE_LBUTTONUP, 0, 0);
  EXPECT_EQ(4u, cRead(cList(ROWS)).ulGetValue());
  EXPECT_EQ(1u, cRead(cOption(4, 2)).ulGetValue());
  EXPECT_EQ(0u, cRead(cOption(4, 1)).ulGetValue());
  EXPECT_EQ(0u, cRead(cOption(4, 0)).ulGetValue());
}

TEST_F(PresetListTest, ARenameWritesTheFamilysNameParameter) {
  m_pcList->m_ulRenamePreset = 2;
  m_pcList->vSetCurrentlySelectedPresetName("Late");
  EXPECT_EQ("Late", cRead(cRef(DEVICE_LEVEL_CHANNEL, 0, NAME, 2, 0)).strGetValue());
}

}  // namespace
}  // namespace vantor_test
