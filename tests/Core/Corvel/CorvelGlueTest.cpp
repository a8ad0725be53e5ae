// The Corvel platform glue over the scripted shell and dialogs: the file
// panels and what a chosen file does, the library progress sheet, the
// routing wizard's view of the device, the PIN sheet's family and the
// channel context menu.
#include <atomic>
#include <string>
#include <vector>

#include "Core/Devices/Corvel/CorvelChannelMenu.h"
#include "Core/Devices/Corvel/CorvelDeviceCopyData.h"
#include "Core/Devices/Corvel/CorvelGlue.h"
#include "Core/Devices/Corvel/CorvelParams.h"
#include "CorvelPresetFixture.h"

namespace vantor_test {
namespace {

struct CGlueAccess : CCorvelDevice {
  static void vSetConnected(CCorvelDevice* pc, bool b) {
    std::atomic<bool> CDevice::*p = &CGlueAccess::m_bConnected;
    (pc->*p) = b;
  }
};

class CorvelGlueTest : public CCorvelPresetFixture {
 protected:
  void SetUp() override {
    CCorvelPresetFixture::SetUp();
    CorvelGlue::vInstall();
  }
  void TearDown() override {
    CCorvelDevice::sGlue() = CCorvelDevice::SCommandGlue();
    CCorvelPresetFixture::TearDown();
  }
};

TEST_F(CorvelGlueTest, LibraryPanelLoadsTheFamilysFileAndShowsProgressOnlyWhenConnected) {
  m_pc->m_ucPresetUsed[1] = 1;
  m_pc->m_sMemoryInfo[1].vSetName("Evening");
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("one.morvanelib")));
  CCorvelDevice* pc = pcAdd();
  m_pcCore->m_bOnline = true;

  // Cancelled: 0, nothing loaded.
  EXPECT_EQ(CorvelGlue::vOpenLibraryFile(pc), 0u);
  EXPECT_EQ(m_cShell.cOpenTypes.back(), (std::vector<std::string>{"morvanelib"}));
  // A name whose extension differs in case is not the family's file.
  m_cShell.wstrOpen = wPath("one.MORVANELIB");
  EXPECT_EQ(CorvelGlue::vOpenLibraryFile(pc), 1u);
  EXPECT_EQ(pc->m_ucPresetUsed[1], 0);
  // Not connected: loaded and queued, no sheet.
  m_cShell.wstrOpen = wPath("one.morvanelib");
  EXPECT_EQ(CorvelGlue::vOpenLibraryFile(pc), 1u);
  EXPECT_EQ(pc->m_sMemoryInfo[1].strGetName(), "Evening");
  EXPECT_FALSE(cQueueIDs(pc).empty());
  EXPECT_EQ(m_cShell.ulProgressRuns, 0u);
  // Connected: the sheet runs; the unit going away ends it.
  CGlueAccess::vSetConnected(pc, true);
  m_cShell.fnWhileProgress = [pc](const std::function<ULONG32()>& fnPoll) {
    EXPECT_LT(fnPoll(), 100u);
    CGlueAccess::vSetConnected(pc, false);
    EXPECT_EQ(fnPoll(), static_cast<ULONG32>(FAMILY_LOAD_PROGRESS_ENDED));
  };
  EXPECT_EQ(CorvelGlue::vOpenLibraryFile(pc), 1u);
  EXPECT_EQ(m_cShell.ulProgressRuns, 1u);
  EXPECT_FALSE(CorvelGlue::bIsLibraryLoadProgressShown());
  EXPECT_EQ(CorvelGlue::bUpdateLibraryLoadProgress(pc, 50), 0u);  // no sheet up
  m_pcCore->m_bOnline = false;
}

TEST_F(CorvelGlueTest, SavePanelsAndThePresetPanelsDispatch) {
  EXPECT_EQ(CorvelGlue::bGetSaveLibraryPath(m_pc), 0u);  // cancelled
  m_cShell.wstrSave = wPath("s.morvanepre");
  objs().m_cGain[3].m_lGain = -333;
  EXPECT_EQ(CorvelGlue::bGetSavePresetPath(m_pc), 1u);
  EXPECT_EQ(m_cShell.cSaveTypes, (std::vector<std::string>{"morvanelib", "morvanepre"}));
  EXPECT_EQ(CorvelGlue::vSaveLockedPreset(m_pc), 0u);  // this family saves no locked preset
  EXPECT_EQ(m_cShell.cSaveTypes.size(), 2u);

  objs().m_cGain[3].m_lGain = 0;
  m_cShell.wstrOpen = wPath("s.morvanepre");
  EXPECT_EQ(CorvelGlue::vOpenPresetFile(m_pc), 1u);
  EXPECT_EQ(m_cShell.cOpenTypes.back(), (std::vector<std::string>{"morvanepre", "morvanelpre"}));
  EXPECT_EQ(objs().m_cGain[3].m_lGain, -333);

  // The output channel panels, by the channel's own file.
  m_cShell.wstrSave = wPath("o.morvaneopc");
  objs().m_cOutputHPF[2].m_ulFrequency = 12345;
  CorvelGlue::bGetSaveOutputChannelPath(m_pc, 10);
  EXPECT_EQ(m_cShell.cSaveTypes.back(), "morvaneopc");
  m_cShell.wstrOpen = wPath("o.morvaneopc");
  CorvelGlue::vOpenOutputChannelFile(m_pc, 13);
  EXPECT_EQ(m_cShell.cOpenTypes.back(), (std::vector<std::string>{"morvaneopc"}));
  EXPECT_EQ(objs().m_cOutputHPF[5].m_ulFrequency, 12345u);
}

TEST_F(CorvelGlueTest, TheWizardSeesEightInputLinksAndNoFreeRouting) {
  m_pc->m_sCurrentMemoryInfo.ucRoutingMode = 11;  // handed to the wizard as stored
  m_pc->m_sCurrentMemoryInfo.ucLinkMask[15] = 0xC0;
  bool bOpen = false;
  m_cDialogs.fnWizard = [&](CRoutingWizardDevice* pcWizard) {
    bOpen = m_pc->m_bRoutingWizardOpen;
    EXPECT_EQ(pcWizard->eGetLinkLayout(), ROUTING_LINKS_8_INPUTS);
    EXPECT_FALSE(pcWizard->bOffersFreeRouting());
    EXPECT_FALSE(pcWizard->bIsSixOutputDevice());
    EXPECT_EQ(pcWizard->ulGetNumXoverTypes(), 9u);  // no 48 dB types
    EXPECT_EQ(pcWizard->ulGetRoutingMode(), 11u);
    UCHAR auc[16] = {};
    pcWizard->vGetLinkBytes(auc);
    EXPECT_EQ(auc[15], 0xC0);
    auc[0] = auc[1] = 0x03;
    pcWizard->vSetRoutingMode(4, auc, nullptr, false, false);
  };
  CParam cWizard(CParamRef(m_pc->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, CORVEL_PARAM_ROUTING_WIZARD), 0u, PARAM_MULTI);
  m_pc->vSetParameter(&cWizard, true, false);
  EXPECT_EQ(m_cDialogs.ulWizardRuns, 1u);
  EXPECT_TRUE(bOpen);
  EXPECT_FALSE(m_pc->m_bRoutingWizardOpen);
  EXPECT_EQ(m_pc->m_sCurrentMemoryInfo.ucRoutingMode, 4);
  EXPECT_EQ(m_pc->m_sCurrentMemoryInfo.ucLinkMask[1], 0x03);
}

TEST_F(CorvelGlueTest, PinSheetOpensTheCorvelLockingOptions) {
  m_cDialogs.cPins.push_back(1234 | PIN_RESTRICTED_CONTROL_PANEL);
  ULONG32 ulFlags = 0x5;
  EXPECT_EQ(CorvelGlue::ulRunPinDialog(m_pc, "Enter PIN", true, true, false, true, &ulFlags),
            1234u | PIN_RESTRICTED_CONTROL_PANEL);
  ASSERT_EQ(m_cDialogs.cSetups.size(), 1u);
  const SPinDialogSetup& s = m_cDialogs.cSetups[0];
  EXPECT_EQ(s.strPrompt, "Enter PIN");
  EXPECT_TRUE(s.bShowFrontPanelRecall && s.bShowRestrictedControlPanel && s.bRestrictedControlPanelChecked);
  EXPECT_FALSE(s.bFrontPanelRecallChecked);
  EXPECT_EQ(s.ulLockFamily, static_cast<ULONG32>(LOCK_FAMILY_CORVEL));
  EXPECT_EQ(CorvelGlue::ulRunPinDialog(m_pc, "", false, false, false, false, &ulFlags), PIN_DIALOG_CANCELLED);
}

TEST_F(CorvelGlueTest, TheContextMenuCarriesOutOnlyAnOfferedItem) {
  CCorvelDeviceCopyData& b = *m_pcCore->pcGetCorvelCopyData();
  m_cShell.ulMenuAnswer = CORVEL_MENU_COPY_INPUT;
  m_pc->vShowChannelMenu(2);
  EXPECT_EQ(m_cShell.strMenuTitle, "Contextual Menu");
  EXPECT_EQ(m_cShell.cMenu, (std::vector<SFamilyMenuItem>{{"Copy Input Channel", 3}, {"Copy Device", 5}}));
  EXPECT_EQ(b.ulCurrentState, static_cast<ULONG32>(CORVEL_COPY_DATA_IP_CH));
  EXPECT_EQ(b.ulInputChannel, 2u);

  // A tag the menu did not hold does nothing: no device in the buffer to paste.
  objs().m_cGain[9].m_lGain = -900;
  m_cShell.ulMenuAnswer = CORVEL_MENU_PASTE_DEVICE;
  m_pc->vShowChannelMenu(9);
  EXPECT_EQ(objs().m_cGain[9].m_lGain, -900);
  EXPECT_EQ(b.ulCurrentState, static_cast<ULONG32>(CORVEL_COPY_DATA_IP_CH));

  // A locked device with the restricted panel and output EQ locked offers an
  // output nothing; no menu is popped up for it.
  m_pc->m_sDeviceInfo.ulLockCode = 1234 | CORVEL_LOCK_RESTRICTED_PANEL;
  m_pc->m_sDeviceInfo.ulRestrictionFlags = 1u << 14;
  m_cShell.cMenu.clear();
  m_cShell.strMenuTitle.clear();
  m_cShell.ulMenuAnswer = CORVEL_MENU_COPY_OUTPUT;
  m_pc->vShowChannelMenu(9);
  EXPECT_TRUE(m_cShell.strMenuTitle.empty());
  EXPECT_EQ(b.ulCurrentState, static_cast<ULONG32>(CORVEL_COPY_DATA_IP_CH));
}

}  // namespace
}  // namespace vantor_test
