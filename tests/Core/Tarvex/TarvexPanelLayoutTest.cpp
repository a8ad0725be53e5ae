// The Tarvex panel's layout worked out by hand at 840 x 700 with 40 x 20
// pictures and a logo twice as wide as high: the header, strip 0, the EQ,
// matrix, Presets and System views; a wider and a taller panel; the tab row
// under the lock.
#include <gtest/gtest.h>

#include "TarvexPanelFixture.h"

namespace vantor_test {
namespace {

class TarvexPanelLayoutTest : public CTarvexPanelFixture {
 protected:
  static void vLayOut(CTarvexControlPanel* p, LONG32 W = 840, LONG32 H = 700) { p->vOnSize(CXPRect(0, 0, W, H)); }
};

TEST_F(TarvexPanelLayoutTest, WorkedNumbersAt840By700) {
  CTarvexControlPanel* p = m_pcPanel;
  vLayOut(p);
  // Header: the maker's own unit has its logo at the top.
  EXPECT_EQ(CXPRect(6, 0, 106, 50), rc(p->m_pcLogo));
  EXPECT_EQ(CXPRect(111, 4, 764, 29), rc(p->m_pcNameText));
  EXPECT_EQ(CXPRect(769, 4, 834, 24), rc(p->m_pcIdentifyButton));
  const CBaseControl* apcTabs[] = {p->m_pcMatrixViewButton,      p->m_pcEQViewButton,      p->m_pcOutputs1To8ViewButton,
                                   p->m_pcOutputs9To16ViewButton, p->m_pcPresetsViewButton, p->m_pcSystemViewButton};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(CXPRect(113 + 70 * k, 31, 178 + 70 * k, 51), rc(apcTabs[k])) << k;
  EXPECT_EQ(CXPRect(752, 31, 832, 46), rc(p->m_pcLinkingButton));
  EXPECT_EQ(CXPRect(732, 31, 832, 46), rc(p->m_pcShowGlobalEQButton));
  EXPECT_EQ(CXPRect(533, 31, 750, 46), rc(p->m_pcRoutingModeText));
  EXPECT_EQ(CXPRect(533, 46, 832, 61), rc(p->m_pcPresetNameText));
  // Strip 0.
  EXPECT_EQ(CXPRect(37, 110, 77, 130), rc(p->m_pcLimiterAutoButton[0]));
  const LONG32 alTops[] = {160, 195, 230, 280, 320};
  for (int b = 0; b < 5; ++b) EXPECT_EQ(CXPRect(31, alTops[b], 83, alTops[b] + 15), rc(p->m_pcLimiterText[b][0])) << b;
  EXPECT_EQ(CXPRect(32, 355, 82, 385), rc(p->m_pcEQButton[0]));
  EXPECT_EQ(CXPRect(31, 390, 83, 410), rc(p->m_pcPhaseButton[0]));
  EXPECT_EQ(CXPRect(27, 426, 87, 441), rc(p->m_pcDelayText[0]));
  EXPECT_EQ(CXPRect(37, 446, 78, 636), rc(p->m_pcGainFader[0]));
  EXPECT_EQ(CXPRect(16, 512, 32, 626), rc(p->m_pcOutputMeter[0]));
  EXPECT_EQ(CXPRect(16, 461, 32, 492), rc(p->m_pcGainReductionMeter[0]));
  EXPECT_EQ(CXPRect(31, 641, 83, 656), rc(p->m_pcGainText[0]));
  EXPECT_EQ(CXPRect(32, 660, 84, 680), rc(p->m_pcMuteButton[0]));
  EXPECT_EQ(CXPRect(11, 683, 106, 698), rc(p->m_pcChannelNameText[0]));
  // View 0 places the second half one panel further right; view 1 in its place.
  EXPECT_EQ(6 + 8 * 103 + 5, rc(p->m_pcChannelNameText[8]).left);
  p->vSetView(TARVEX_VIEW_OUTPUTS_9_16);
  EXPECT_EQ(CXPRect(11, 683, 106, 698), rc(p->m_pcChannelNameText[8]));
  EXPECT_EQ(6 + 7 * 103 + 5, rc(p->m_pcChannelNameText[15]).left);
  // EQ view.
  EXPECT_EQ(CXPRect(359, 71, 384, 91), rc(p->m_pcChannelButton[0]));
  EXPECT_EQ(CXPRect(809, 71, 834, 91), rc(p->m_pcChannelButton[15]));
  EXPECT_EQ(CXPRect(16, 68, 339, 94), rc(p->m_pcLinkedChannelsText[7]));
  EXPECT_EQ(CXPRect(6, 110, 834, 494), rc(p->m_pcPEQGraph[7]));
  // "Force Flat" keeps its own 65 units of width, at the bypass picture's
  // height; the EQ gain box stays 100 right of it.
  EXPECT_EQ(CXPRect(12, 498, 77, 518), rc(p->m_pcForceFlatButton[7]));
  EXPECT_EQ(CXPRect(788, 498, 828, 518), rc(p->m_pcBypassAllEQButton[7]));
  EXPECT_EQ(CXPRect(177, 498, 227, 513), rc(p->m_pcEQGainText[7]));
  EXPECT_EQ(CXPRect(60, 548, 90, 578), rc(p->m_pcBandTypeButton[7][0]));
  EXPECT_EQ(CXPRect(57, 591, 93, 606), rc(p->m_pcBandGainText[7][0]));
  EXPECT_EQ(CXPRect(57, 619, 93, 634), rc(p->m_pcBandQText[7][0]));
  EXPECT_EQ(CXPRect(57, 647, 93, 662), rc(p->m_pcBandFreqText[7][0]));
  EXPECT_EQ(CXPRect(55, 665, 95, 685), rc(p->m_pcBandBypassButton[7][0]));
  EXPECT_EQ(CXPRect(10, 580, 48, 620), rc(p->m_pcHPFTypeButton[7]));
  EXPECT_EQ(CXPRect(11, 647, 47, 662), rc(p->m_pcHPFFreqText[7]));
  EXPECT_EQ(CXPRect(792, 580, 830, 620), rc(p->m_pcLPFTypeButton[7]));
  EXPECT_EQ(CXPRect(791, 665, 831, 685), rc(p->m_pcLPFBypassButton[7]));
  // Matrix view: pitch 46, column 0 centred at 115, the input gains at 69.
  EXPECT_EQ(CXPRect(107, 120, 123, 136), rc(p->m_pcCrosspointKnob[0][0]));
  EXPECT_EQ(CXPRect(96, 141, 134, 151), rc(p->m_pcCrosspointText[0][0]));
  EXPECT_EQ(CXPRect(107 + 15 * 46, 615, 123 + 15 * 46, 631), rc(p->m_pcCrosspointKnob[15][15]));
  EXPECT_EQ(CXPRect(61, 120 + 33, 77, 136 + 33), rc(p->m_pcInputGainKnob[1]));
  EXPECT_EQ(CXPRect(50, 174, 88, 184), rc(p->m_pcInputGainText[1]));
  // Presets and System views.
  EXPECT_EQ(CXPRect(12, 100, 72, 120), rc(p->m_pcStoreButton));
  EXPECT_EQ(CXPRect(92, 100, 152, 120), rc(p->m_pcRecallButton));
  EXPECT_EQ(CXPRect(172, 100, 232, 120), rc(p->m_pcRenameButton));
  EXPECT_EQ(CXPRect(252, 100, 312, 120), rc(p->m_pcDeleteButton));
  EXPECT_EQ(CXPRect(418, 100, 438, 120), rc(p->m_pcSavePresetFileButton));
  EXPECT_EQ(CXPRect(458, 100, 478, 120), rc(p->m_pcLoadPresetFileButton));
  EXPECT_EQ(CXPRect(498, 100, 698, 130), rc(p->m_pcResetButton));
  EXPECT_EQ(CXPRect(418, 186, 438, 206), rc(p->m_pcSaveLibraryButton));
  EXPECT_EQ(CXPRect(458, 186, 478, 206), rc(p->m_pcLoadLibraryButton));
  EXPECT_EQ(CXPRect(12, 240, 312, 680), rc(p->m_pcPresetList));
  EXPECT_EQ(CXPRect(16, 215, 136, 230), rc(p->m_pcLockButton));
  EXPECT_EQ(CXPRect(16, 240, 136, 255), rc(p->m_pcUpgradeFirmwareButton));
  EXPECT_EQ(CXPRect(31, 325, 181, 340), rc(p->m_pcGPIOCombo[0]));
}

TEST_F(TarvexPanelLayoutTest, WiderAndTallerPanels) {
  CTarvexControlPanel* p = m_pcPanel;
  vLayOut(p);
  const CXPRect rcStore = rc(p->m_pcStoreButton), rcLock = rc(p->m_pcLockButton), rcGPIO = rc(p->m_pcGPIOCombo[0]);
  const CXPRect rcGain = rc(p->m_pcGainText[1]), rcMute = rc(p->m_pcMuteButton[1]), rcName = rc(p->m_pcChannelNameText[1]);
  const CXPRect rcBand = rc(p->m_pcBandQText[0][3]), rcList = rc(p->m_pcPresetList);
  const CXPRect rcThreshold = rc(p->m_pcLimiterText[0][1]);
  vLayOut(p, 1000, 700);
  // Pitches 123 (strips), 56 (matrix), 54 (EQ columns).
  EXPECT_EQ(123, rc(p->m_pcChannelNameText[1]).left - rc(p->m_pcChannelNameText[0]).left);
  EXPECT_EQ(56, rc(p->m_pcCrosspointKnob[0][1]).left - rc(p->m_pcCrosspointKnob[0][0]).left);
  EXPECT_EQ(54, rc(p->m_pcBandQText[0][1]).left - rc(p->m_pcBandQText[0][0]).left);
  EXPECT_EQ(rcStore, rc(p->m_pcStoreButton));
  EXPECT_EQ(rcLock, rc(p->m_pcLockButton));
  EXPECT_EQ(rcGPIO, rc(p->m_pcGPIOCombo[0]));
  // 100 taller: the foot of the strips, the band area and the list move down.
  vLayOut(p, 840, 800);
  const struct {
    CXPRect rcBefore;
    const CBaseControl* pc;
    LONG32 lDown;
  } as[] = {{rcGain, p->m_pcGainText[1], 100},        {rcMute, p->m_pcMuteButton[1], 100},
            {rcName, p->m_pcChannelNameText[1], 100}, {rcBand, p->m_pcBandQText[0][3], 100},
            {rcList, p->m_pcPresetList, 100},         {rcThreshold, p->m_pcLimiterText[0][1], 0}};
  for (const auto& s : as)
    EXPECT_EQ(CXPRect(s.rcBefore.left, s.rcBefore.top + s.lDown, s.rcBefore.right, s.rcBefore.bottom + s.lDown), rc(s.pc));
  EXPECT_EQ(800, p->m_cClientSize.cy);
}

TEST_F(TarvexPanelLayoutTest, LockedTabsLeaveTheRowAndTheOthersCloseUp) {
  CTarvexControlPanel* p = m_pcPanel;
  vLayOut(p);
  vRestrict(m_pcDevice, {5});
  vLayOut(p);
  // "Matrix" keeps the place it had; "EQ" starts the row.
  EXPECT_EQ(113, rc(p->m_pcMatrixViewButton).left);
  EXPECT_EQ(113, rc(p->m_pcEQViewButton).left);
  EXPECT_EQ(CXPRect(393, 31, 458, 51), rc(p->m_pcSystemViewButton));
  EXPECT_EQ(463, rc(p->m_pcRoutingModeText).left);
  EXPECT_EQ(463, rc(p->m_pcPresetNameText).left);
  vRestrict(m_pcDevice, {3, 5});
  vLayOut(p);
  EXPECT_EQ(113, rc(p->m_pcOutputs1To8ViewButton).left);
  EXPECT_EQ(393, rc(p->m_pcRoutingModeText).left);
  // Locked without the restricted mode: the whole row again.
  vLock(m_pcDevice, 0, {3, 5});
  vLayOut(p);
  EXPECT_EQ(183, rc(p->m_pcEQViewButton).left);
  EXPECT_EQ(533, rc(p->m_pcRoutingModeText).left);
}

TEST_F(TarvexPanelLayoutTest, AllOutputsViewStartsTheStripAtTheThreshold) {
  CTarvexControlPanel* p = m_pcPanel;
  p->vSetView(TARVEX_VIEW_ALL_OUTPUTS);
  EXPECT_EQ(CXPRect(31, 110, 83, 125), rc(p->m_pcLimiterText[0][0]));
  EXPECT_EQ(rc(p->m_pcLimiterText[0][0]).left + 103, rc(p->m_pcLimiterText[0][1]).left);
  // Back on view 0 the strips take their own rows again.
  p->vSetView(TARVEX_VIEW_OUTPUTS_1_8);
  EXPECT_EQ(160, rc(p->m_pcLimiterText[0][0]).top);
}

TEST_F(TarvexPanelLayoutTest, InvalidateAllMarksEveryMeter) {
  CTarvexControlPanel* p = m_pcPanel;
  for (ULONG32 n = 0; n < 16; ++n) p->m_pcOutputMeter[n]->m_bFullRedraw = p->m_pcGainReductionMeter[n]->m_bFullRedraw = false;
  p->vInvalidateAll();
  for (ULONG32 n = 0; n < 16; ++n) {
    EXPECT_TRUE(p->m_pcOutputMeter[n]->m_bFullRedraw) << n;
    EXPECT_TRUE(p->m_pcGainReductionMeter[n]->m_bFullRedraw) << n;
  }
}

}  // namespace
}  // namespace vantor_test
