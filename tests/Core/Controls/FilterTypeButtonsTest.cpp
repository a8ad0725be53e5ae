// The crossover-type list and the EQ-type strip: geometry, the 48 dB rows,
// choosing with one undo record, the bypass rule and the shared icons.
#include "Core/Controls/EQTypeButtonControl.h"
#include "Core/Controls/XoverTypeButtonControl.h"
#include "support/TestImages.h"
#include "tests/Core/Controls/ControlsFixture.h"

namespace vantor_test {
namespace {

class CTypeButtonTest : public CControlsTest {
 protected:
  void SetUp() override {
    CControlsTest::SetUp();
    m_pcPanel->vSetClientSize(1000, 600);
    m_cXover = cRef(1, 3, 4, 10);
    vPut(m_cXover, 108, PARAM_MULTI);
  }
  std::vector<std::string> vecNames(const CXoverTypeButtonControl& c) {
    std::vector<std::string> v;
    for (const CXoverTypeItem* p : c.m_cItems) v.push_back(std::to_string(p->m_lType));
    return v;
  }
  CTestImageLoader m_cLoader{true};
  CParamRef m_cXover;
};

TEST_F(CTypeButtonTest, CrossoverListGeometryAndRows) {
  auto* pc = pcAdd(new CXoverTypeButtonControl(m_pcPanel.get(), CXPRect(100, 300, 140, 330), m_cXover, nullptr,
                                               nullptr, 0xFF3366CC, XOVER_BUTTON_HPF));
  ASSERT_EQ(pc->m_cItems.size(), 9u);
  EXPECT_EQ(pc->m_cItems[8]->m_strName, "24dB Linkwitz-Riley");
  EXPECT_EQ(pc->m_cItems[1]->m_strShortName, "BE-12");
  EXPECT_EQ(pc->rcGetListRect(), CXPRect(10, 93, 230, 293));
  cMouse(XP_MOUSE_LBUTTONDOWN, 120, 310);
  cMouse(XP_MOUSE_LBUTTONUP, 120, 310);
  ASSERT_TRUE(pc->m_bListOpen);
  EXPECT_EQ(m_pcPanel->m_pcCaptureControl, pc);
  EXPECT_EQ(pc->m_cItems[0]->m_rcItem, CXPRect(20, 103, 220, 123));
  EXPECT_EQ(pc->m_cItems[8]->m_rcItem, CXPRect(20, 263, 220, 283));
  EXPECT_EQ(pc->rcGetUpdateRect(), CXPRect(9, 92, 231, 331));

  // Between rows (in the list's margin): nothing, the list stays open.
  cMouse(XP_MOUSE_MOVE, 15, 200);
  EXPECT_EQ(pc->m_lHoverItem, -1);
  cMouse(XP_MOUSE_LBUTTONDOWN, 15, 200);
  EXPECT_TRUE(pc->m_bListOpen);
  // Choose "24dB Linkwitz-Riley" after another row.
  EXPECT_EQ(cMouse(XP_MOUSE_MOVE, 50, 110).size(), 1u);
  cMouse(XP_MOUSE_MOVE, 50, 270);
  EXPECT_EQ(pc->m_lHoverItem, 8);
  vPut(m_cXover, 102, PARAM_MULTI);
  cMouse(XP_MOUSE_LBUTTONDOWN, 50, 270);
  EXPECT_FALSE(pc->m_bListOpen);
  EXPECT_EQ(cRead(m_cXover).ulGetValue(), 108u);
  EXPECT_EQ(cRead(m_cXover).ulGetParamType(), PARAM_MULTI);
  ASSERT_EQ(ulUndoCount(), 1u);
  EXPECT_EQ(m_pcCore->cGetUndoStack()[0]->m_cParams[0]->ulGetValue(), 102u);
  EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);

  // Drawn: the short name in the lower half, the plain icon; the glow on hover.
  CXPRecordingGraphicsContext g;
  pc->vDrawQuartzMac(&g, pc->m_rcControl);
  ASSERT_NE(g.pcFindDrawText("LR-24"), nullptr);
  EXPECT_EQ(g.pcFindDrawText("LR-24")->m_rc, CXPRect(100, 315, 140, 330));
  ASSERT_EQ(g.vecFind(XP_OP_DRAW_IMAGE).size(), 1u);
  EXPECT_EQ(g.vecFind(XP_OP_DRAW_IMAGE)[0]->m_strImage, "HPFButtonIcon");
  EXPECT_EQ(g.vecFind(XP_OP_DRAW_IMAGE)[0]->m_dX, 110);
  pc->m_bMouseOver = true;
  CXPRecordingGraphicsContext g2;
  pc->vDrawQuartzMac(&g2, pc->m_rcControl);
  EXPECT_EQ(g2.vecFind(XP_OP_DRAW_IMAGE)[0]->m_strImage, "HPFButtonIcon_Glow");

  // A click outside the open list closes it without a write.
  cMouse(XP_MOUSE_LBUTTONDOWN, 120, 310);
  cMouse(XP_MOUSE_LBUTTONUP, 120, 310);
  ASSERT_TRUE(pc->m_bListOpen);
  cMouse(XP_MOUSE_LBUTTONDOWN, 600, 500);
  EXPECT_FALSE(pc->m_bListOpen);
  EXPECT_EQ(ulUndoCount(), 1u);

  // At the panel's left edge the list moves right; at its right edge, left.
  CXoverTypeButtonControl cLeft(m_pcPanel.get(), CXPRect(0, 300, 40, 330), m_cXover, nullptr, nullptr, 0,
                                XOVER_BUTTON_LPF | XOVER_BUTTON_CINDRAL_ICONS);
  EXPECT_EQ(cLeft.rcGetListRect(), CXPRect(0, 93, 220, 293));
  EXPECT_EQ(cLeft.m_pcLPFGlowImage->strGetName(), "LPFButtonIcon_Glow_Cindral");
  CXoverTypeButtonControl cRight(m_pcPanel.get(), CXPRect(960, 300, 1000, 330), m_cXover, nullptr, nullptr, 0,
                                 XOVER_BUTTON_HPF | XOVER_BUTTON_TRELIS_ICONS);
  EXPECT_EQ(cRight.rcGetListRect(), CXPRect(780, 93, 1000, 293));
  EXPECT_EQ(cRight.m_pcHPFGlowImage->strGetName(), "HPFButtonIcon_Glow_Trelis");
}

TEST_F(CTypeButtonTest, FortyEightDBRowsAndSharedIcons) {
  const LONG32 lBefore = CXoverTypeButtonControl::cGetSharedIcons().lGetUseCount();
  {
    CXoverTypeButtonControl c(m_pcPanel.get(), CXPRect(100, 300, 140, 330), m_cXover, nullptr, nullptr, 0,
                              XOVER_BUTTON_LPF);
    EXPECT_EQ(CXoverTypeButtonControl::cGetSharedIcons().lGetUseCount(), lBefore + 1);
    c.vShow48dBTypes(true);
    c.vShow48dBTypes(true);
    ASSERT_EQ(c.m_cItems.size(), 12u);
    EXPECT_EQ(vecNames(c).back(), "211");
    EXPECT_EQ(c.m_cItems[9]->m_strShortName, "BE-48");
    EXPECT_EQ(c.rcGetListRect().top, 300 - 267);
    c.vShow48dBTypes(false);
    EXPECT_EQ(c.m_cItems.size(), 9u);
    c.vShow48dBTypes(false);
    EXPECT_EQ(vecNames(c).front(), "200");
    // A value no row has: body and frame only; a click still opens the list.
    vPut(m_cXover, 209, PARAM_MULTI);
    CXPRecordingGraphicsContext g;
    c.vDrawQuartzMac(&g, c.m_rcControl);
    EXPECT_TRUE(g.vecFind(XP_OP_DRAW_IMAGE).empty());
    EXPECT_TRUE(g.vecFind(XP_OP_DRAW_TEXT).empty());
  }
  EXPECT_EQ(CXoverTypeButtonControl::cGetSharedIcons().lGetUseCount(), lBefore);
  // Kept after the last control goes: the next ones do not load them again.
  EXPECT_NE(CXoverTypeButtonControl::cGetSharedIcons().pcGet("HPFButtonIcon"), nullptr);
  m_cLoader.m_vecNamedRequests.clear();
  {
    CXoverTypeButtonControl c1(m_pcPanel.get(), CXPRect(), m_cXover, nullptr, nullptr, 0, XOVER_BUTTON_HPF);
    CXoverTypeButtonControl c2(m_pcPanel.get(), CXPRect(), m_cXover, nullptr, nullptr, 0, XOVER_BUTTON_HPF);
    EXPECT_EQ(m_cLoader.m_vecNamedRequests.size(), 0u);
  }
  EXPECT_DEATH(CXoverTypeButtonControl(m_pcPanel.get(), CXPRect(), m_cXover, nullptr, nullptr, 0, 0), "false");
}

TEST_F(CTypeButtonTest, EQTypeStripAndBypassRule) {
  const CParamRef cType = cRef(2, 3, 4, 1), cBypass = cRef(2, 3, 5, 1);
  vPut(cType, 0, PARAM_MULTI);
  vPut(cBypass, 0, PARAM_BOOL);
  m_cLoader.m_vecNamedRequests.clear();
  auto* pc = pcAdd(new CEQTypeButtonControl(m_pcPanel.get(), CXPRect(300, 300, 340, 340), cType, nullptr, nullptr,
                                            0xFF3366CC, 0));
  EXPECT_EQ(m_cLoader.m_vecNamedRequests.size(), 36u);
  ASSERT_EQ(pc->cItems().size(), 9u);
  EXPECT_EQ(pc->rcGetListRect(), CXPRect(90, 223, 550, 293));  // 460 x 70
  EXPECT_EQ(pc->cItems()[3]->m_strName, "Band Pass");
  EXPECT_EQ(pc->cItems()[3]->m_pcGlowImage->strGetName(), "BandPassButtonIcon_Glow");
  EXPECT_EQ(pc->m_apcGlowIcons[1]->strGetName(), "HPFButtonIcon_Glow");

  // Not bypassed: the strip opens with the hint and the next click closes it.
  cMouse(XP_MOUSE_LBUTTONDOWN, 310, 310);
  cMouse(XP_MOUSE_LBUTTONUP, 310, 310);
  ASSERT_TRUE(pc->m_bListOpen);
  EXPECT_EQ(pc->cItems()[0]->m_rcItem, CXPRect(100, 233, 140, 273));
  cMouse(XP_MOUSE_MOVE, 120, 250);
  EXPECT_EQ(pc->m_lHoverItem, -1);  // no hover while not bypassed
  CXPRecordingGraphicsContext g;
  pc->vDrawQuartzMac(&g, pc->m_rcControl);
  EXPECT_NE(g.pcFindDrawText("Bypass filter to change type"), nullptr);
  cMouse(XP_MOUSE_LBUTTONDOWN, 120, 250);
  EXPECT_FALSE(pc->m_bListOpen);
  EXPECT_EQ(cRead(cType).ulGetValue(), 0u);
  EXPECT_EQ(ulUndoCount(), 0u);

  // Bypassed: a click on a hovered icon writes its code with one undo record.
  vPut(cBypass, 1, PARAM_BOOL);
  EXPECT_TRUE(pc->bIsBandBypassed());
  cMouse(XP_MOUSE_LBUTTONDOWN, 310, 310);
  cMouse(XP_MOUSE_LBUTTONUP, 310, 310);
  cMouse(XP_MOUSE_MOVE, 100 + 50 * 4 + 20, 250);  // Notch
  EXPECT_EQ(pc->m_lHoverItem, 4);
  CXPRecordingGraphicsContext g2;
  pc->vDrawQuartzMac(&g2, pc->m_rcControl);
  EXPECT_NE(g2.pcFindDrawText("Notch"), nullptr);
  std::vector<std::string> vecImages;
  for (const CXPDrawOp* p : g2.vecFind(XP_OP_DRAW_IMAGE)) vecImages.push_back(p->m_strImage.strGetString());
  ASSERT_EQ(vecImages.size(), 10u);
  EXPECT_EQ(vecImages[5], "NotchButtonIcon_Glow");
  cMouse(XP_MOUSE_LBUTTONDOWN, 100 + 50 * 4 + 20, 250);
  EXPECT_EQ(cRead(cType).ulGetValue(), 5u);
  EXPECT_EQ(ulUndoCount(), 1u);

  // The dynamic-EQ strip: three shelf types, 160 wide, the two-line hint.
  const CParamRef cDEQType = cRef(2, 6, 4, 0);
  vPut(cDEQType, 2, PARAM_MULTI);
  CEQTypeButtonControl cShelf(m_pcPanel.get(), CXPRect(300, 300, 340, 340), cDEQType, nullptr, nullptr, 0,
                              EQTYPE_BUTTON_SHELF_TYPES | EQTYPE_BUTTON_CINDRAL_ICONS);
  EXPECT_EQ(cShelf.cItems().size(), 3u);
  EXPECT_EQ(cShelf.rcGetListRect().lGetWidth(), 160);
  EXPECT_EQ(cShelf.pcGetSelectedItem()->m_strName, "High Shelf");
  EXPECT_EQ(cShelf.pcGetSelectedItem()->m_pcGlowImage->strGetName(), "HighShelfButtonIcon_Glow_Cindral");
  std::vector<CXPRect> r;
  cShelf.vOnButtonClicked(r);
  CXPRecordingGraphicsContext g3;
  cShelf.vDrawQuartzMac(&g3, cShelf.m_rcControl);
  EXPECT_NE(g3.pcFindDrawText("Bypass filter"), nullptr);
  EXPECT_NE(g3.pcFindDrawText("to change type"), nullptr);
  // Kill focus closes it and answers both rectangles joined.
  EXPECT_EQ(cShelf.rcOnKillFocus(), CXPRect(239, 222, 401, 341));
  EXPECT_FALSE(cShelf.m_bListOpen);
}

// The glow icons follow each button's style, and a button made after every
// other one was gone (the icons loaded again) holds the new images.
TEST_F(CTypeButtonTest, EQTypeGlowIconsByStyleAcrossReloads) {
  const CParamRef cType = cRef(2, 3, 4, 1);
  vPut(cType, 0, PARAM_MULTI);
  const struct {
    ULONG32 ulStyle;
    const char* pchHPF;
  } aCases[] = {{0, "HPFButtonIcon_Glow"},
                {EQTYPE_BUTTON_TRELIS_ICONS, "HPFButtonIcon_Glow_Trelis"},
                {EQTYPE_BUTTON_CINDRAL_ICONS, "HPFButtonIcon_Glow_Cindral"}};
  for (int iRound = 0; iRound < 2; ++iRound) {
    m_cLoader.m_vecNamedRequests.clear();
    std::vector<std::unique_ptr<CEQTypeButtonControl>> vec;
    for (const auto& c : aCases) {
      vec.push_back(std::make_unique<CEQTypeButtonControl>(m_pcPanel.get(), CXPRect(), cType, nullptr, nullptr, 0,
                                                           c.ulStyle));
      const CEQTypeButtonControl& b = *vec.back();
      ASSERT_NE(b.m_apcGlowIcons[1], nullptr) << c.ulStyle;
      EXPECT_EQ(b.m_apcGlowIcons[1]->strGetName(), c.pchHPF);
      EXPECT_EQ(b.m_apcGlowIcons[1], CEQTypeButtonControl::cGetSharedIcons().pcGet(c.pchHPF));
      EXPECT_EQ(b.m_apcGlowIcons[8], CEQTypeButtonControl::cGetSharedIcons().pcGet(
                                         std::string("BandPassButtonIcon") + (c.pchHPF + 13)));
    }
    // Loaded in the first round only: the second finds them kept.
    EXPECT_EQ(m_cLoader.m_vecNamedRequests.size(), iRound == 0 ? 36u : 0u);
  }
}

}  // namespace
}  // namespace vantor_test
