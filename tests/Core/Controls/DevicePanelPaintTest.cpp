// A device panel's paint asks only the controls that can meet the dirty
// rectangle: a small one is drawn by the controls inside it without the
// others being visited, and moves, hides and shows are followed.
#include "Core/Controls/DevicePanelBase.h"
#include "tests/Core/Controls/ControlsFixture.h"

namespace vantor_test {
namespace {

class CTestDevicePanel : public CDevicePanelBase {
 public:
  using CDevicePanelBase::CDevicePanelBase;
  CXPString strGetPanelName() override { return "Test"; }
};

// Counts the panel's questions about its update rectangle; with a reach,
// the update rectangle is the control's grown by it on every side.
class CCountingControl : public CProbeControl {
 public:
  CCountingControl(CBaseControlPanel* pc, const std::string& str, const CXPRect& rc, std::vector<std::string>* pcLog,
                   LONG32 lReach = 0)
      : CProbeControl(pc, str, rc, CParamRef(), pcLog), m_lReach(lReach) {}
  CXPRect rcGetUpdateRect() override {
    ++m_iAsked;
    const CXPRect& r = m_rcControl;
    return CXPRect(r.left - m_lReach, r.top - m_lReach, r.right + m_lReach, r.bottom + m_lReach);
  }
  bool bUpdateRectIsControlRect() const override { return m_lReach == 0; }
  int m_iAsked = 0;
  LONG32 m_lReach;
};

class DevicePanelPaintTest : public ::testing::Test, public TControlRig<CTestDevicePanel> {
 protected:
  void SetUp() override {
    vMakeRig();
    m_pcPanel->vSetClientSize(840, 700);
    m_pcPanel->m_bCacheBackground = false;
    // A grid of 20 x 20 controls, 40 apart.
    for (LONG32 y = 0; y < 10; ++y)
      for (LONG32 x = 0; x < 20; ++x)
        m_cGrid.push_back(pcAdd(new CCountingControl(m_pcPanel.get(), std::to_string(y * 20 + x),
                                                     CXPRect(x * 40, y * 40, x * 40 + 20, y * 40 + 20), &m_cLog)));
  }
  void TearDown() override { vFreeRig(); }
  std::vector<std::string> cPaint(const CXPRect& rc) {
    for (CCountingControl* pc : m_cGrid) pc->m_iAsked = 0;
    CXPRecordingGraphicsContext cContext;
    m_pcPanel->vDrawQuartzMac(&cContext, rc);
    std::vector<std::string> c;
    c.swap(m_cLog);
    return c;
  }
  int iAsked() const {
    int n = 0;
    for (const CCountingControl* pc : m_cGrid) n += pc->m_iAsked;
    return n;
  }
  std::vector<std::string> m_cLog;
  std::vector<CCountingControl*> m_cGrid;
};

TEST_F(DevicePanelPaintTest, ASmallDirtyRectangleVisitsOnlyTheControlsThatCanMeetIt) {
  EXPECT_EQ(200u, cPaint(CXPRect(0, 0, 840, 700)).size());
  // Inside control 21 (40..60, 40..60): it alone is drawn, and only the
  // controls of the rectangle's neighbourhood are asked.
  EXPECT_EQ((std::vector<std::string>{"21:draw"}), cPaint(CXPRect(45, 45, 50, 50)));
  EXPECT_LE(iAsked(), 4);
  // Edges are inclusive: a rectangle touching two controls draws both.
  EXPECT_EQ((std::vector<std::string>{"0:draw", "1:draw"}), cPaint(CXPRect(20, 5, 40, 6)));

  // A control moved into the rectangle is found there, not at its old place.
  m_cGrid[199]->vSetRect(CXPRect(46, 46, 48, 48));
  EXPECT_EQ((std::vector<std::string>{"21:draw", "199:draw"}), cPaint(CXPRect(45, 45, 50, 50)));
  EXPECT_TRUE(cPaint(CXPRect(770, 370, 775, 375)).empty());
  // Hidden, it is not drawn; shown again, it is.
  m_cGrid[21]->vSetVisible(false);
  EXPECT_EQ((std::vector<std::string>{"199:draw"}), cPaint(CXPRect(45, 45, 50, 50)));
  m_cGrid[21]->vSetVisible(true);
  EXPECT_EQ((std::vector<std::string>{"21:draw", "199:draw"}), cPaint(CXPRect(45, 45, 50, 50)));

  // A control whose update rectangle reaches beyond its own is asked at
  // every paint, and drawn where its reach meets the rectangle.
  auto* pcWide = pcAdd(new CCountingControl(m_pcPanel.get(), "wide", CXPRect(600, 600, 610, 610), &m_cLog, 560));
  EXPECT_EQ((std::vector<std::string>{"21:draw", "199:draw", "wide:draw"}), cPaint(CXPRect(45, 45, 50, 50)));
  EXPECT_GE(pcWide->m_iAsked, 1);
  // A new size of the panel is followed too.
  m_pcPanel->vSetClientSize(1680, 1400);
  EXPECT_EQ((std::vector<std::string>{"21:draw", "199:draw", "wide:draw"}), cPaint(CXPRect(45, 45, 50, 50)));
}

}  // namespace
}  // namespace vantor_test
