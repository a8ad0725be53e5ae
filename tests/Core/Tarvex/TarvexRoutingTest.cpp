// Tarvex output links, the channel menu's copy and paste, going offline,
// and the platform glue over the scripted shell and dialogs.
#include "Core/Devices/Brumo/BrumoDeviceCopyData.h"
#include "Core/Devices/Corvel/CorvelDeviceCopyData.h"
#include "Core/Devices/Tarvex/TarvexChannelMenu.h"
#include "Core/Devices/Tarvex/TarvexDeviceCopyData.h"
#include "Core/Devices/Tarvex/TarvexGlue.h"
#include "Core/Devices/Trelis/KarvoDeviceCopyData.h"
#include "TarvexOpsFixture.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

// Drives a device through its output links, its channel menu and the glue functions, then reads
// the outcome from the settings blocks, the message queue and the scripted shell and dialogs. The
// tests mark an output with a recognisable value, link or paste, and look at which settings
// arrived and which sections were queued. The copy buffer belongs to the core, so what one device
// copies a second one can paste. Steps within a test build on the buffer, locks and connection
// state left by the steps before, so their order matters. The codes here join message and section:
// 126006 is message 126 with section 6.
const std::vector<ULONG32> OUTPUT_SECTIONS{126006, 126007, 126008, 126009};

// Masks for sixteen unlinked outputs: each output's mask holds its own bit and no other, so output
// index 9 gets 0x200. An all-zero mask is a different case, in which a paste reaches no output at
// all.
std::vector<ULONG32> cAlone() {
  std::vector<ULONG32> c(16);
  for (ULONG32 k = 0; k < 16; ++k) c[k] = 1u << k;
  return c;
}

class TarvexRoutingTest : public CTarvexOpsFixture {
 protected:
  // Output o's settings all marked with v.
  void vMark(ULONG32 o, LONG32 v) {
    // One field per kind of setting is enough to tell whether that kind was copied. The tests pass
    // a negative v; unsigned fields take -v, so a mark of -600 is stored as 600 in the delay,
    // limiter and filter fields. For the matrix it is the crosspoint of input index 3, for the PEQ
    // band index 9.
    CTarvexProcObjs& c = objs();
    c.m_cGain[o].m_lGain = v;
    c.m_cEQGain[o].m_lGain = v;
    c.m_cDelay[o].m_ulDelay = static_cast<ULONG32>(-v);
    c.m_cLimiter[o].m_ulAttack = static_cast<ULONG32>(-v);
    c.m_cOutputPEQ[o][9].m_lGain = v;
    c.m_cOutputHPF[o].m_ulFrequency = static_cast<ULONG32>(-v);
    c.m_cOutputLPF[o].m_ulQ = static_cast<ULONG32>(-v);
    c.m_cMatrixGain[3][o].m_lGain = v;
  }
  // Which of output o's settings carry v: gain, EQ gain, delay, limiter,
  // PEQ, HPF, LPF, matrix.
  std::string strMarks(ULONG32 o, LONG32 v, CTarvexDevice* pc = nullptr) {
    // Must look at exactly the fields vMark writes, with the same sign change. Each position holds
    // its letter or a dash, so a failed comparison names the setting: "GEDLPHW-" means that all
    // but the matrix arrived.
    const CTarvexProcObjs& c = objs(pc);
    std::string s;
    s += c.m_cGain[o].m_lGain == v ? 'G' : '-';
    s += c.m_cEQGain[o].m_lGain == v ? 'E' : '-';
    s += c.m_cDelay[o].m_ulDelay == static_cast<ULONG32>(-v) ? 'D' : '-';
    s += c.m_cLimiter[o].m_ulAttack == static_cast<ULONG32>(-v) ? 'L' : '-';
    s += c.m_cOutputPEQ[o][9].m_lGain == v ? 'P' : '-';
    s += c.m_cOutputHPF[o].m_ulFrequency == static_cast<ULONG32>(-v) ? 'H' : '-';
    s += c.m_cOutputLPF[o].m_ulQ == static_cast<ULONG32>(-v) ? 'W' : '-';
    s += c.m_cMatrixGain[3][o].m_lGain == v ? 'M' : '-';
    return s;
  }
};

TEST_F(TarvexRoutingTest, SettingLinksCopiesEachGroupsLowestOutputAndSendsTheMasksFirst) {
  // The masks and outputs here are zero-based, the case names one-based. Outputs 10 and 13 are
  // bits 9 and 12, 0x200 + 0x1000 = 0x1200, and the lowest bit, 9, gives the output the others
  // copy from. The cOthers lists include direct neighbours of the groups to catch a copy that
  // lands one output off.
  struct SCase {
    const char* pchName;
    std::vector<std::pair<ULONG32, ULONG32>> cMasks;  // output, mask
    ULONG32 ulMaster;
    std::vector<ULONG32> cMembers, cOthers;
  };
  const SCase asCases[] = {
      {"outputs 1-3", {{0, 0x7}, {1, 0x7}, {2, 0x7}}, 0, {1, 2}, {3, 15}},
      {"outputs 10 and 13", {{9, 0x1200}, {12, 0x1200}}, 9, {12}, {8, 10, 11, 13}},
      {"no group", {}, 4, {}, {0, 5}},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    // The device is shared by all cases, so the queue, the marks and all sixteen masks are set
    // afresh for each one.
    vClearQueue();
    // Every output gets a mark of its own, so a copied value tells where it came from: in the
    // second case output 12 starts at -1012 and must end at -1009, the mark of output 9.
    for (ULONG32 o = 0; o < 16; ++o) vMark(o, -1000 - static_cast<LONG32>(o));
    std::vector<ULONG32> cMasks = cAlone();
    for (const auto& p : s.cMasks) cMasks[p.first] = p.second;
    m_sPanel.cGraphs.clear();
    m_pc->vSetOutputLinks(cMasks.data());
    for (ULONG32 o = 0; o < 16; ++o) EXPECT_EQ(header().ulLinkMasks[o], cMasks[o]) << o;
    const LONG32 v = -1000 - static_cast<LONG32>(s.ulMaster);
    // A member takes everything but the matrix; nothing else moves.
    for (ULONG32 j : s.cMembers) EXPECT_EQ(strMarks(j, v), "GEDLPHW-") << j;
    // Outputs outside the group must still carry their own marks, matrix included.
    for (ULONG32 j : s.cOthers) EXPECT_EQ(strMarks(j, -1000 - static_cast<LONG32>(j)), "GEDLPHWM") << j;
    EXPECT_EQ(strMarks(s.ulMaster, v), "GEDLPHWM");

    // SET_ROUTING_MODE first: the sixteen masks as little-endian words;
    // the delays' section only when a delay was copied.
    std::vector<ULONG32> cExpected{SET_ROUTING_MODE};
    // With no group nothing is copied and the delay section stays out, yet the masks and sections
    // 6 to 9 are still queued.
    if (!s.cMembers.empty()) cExpected.push_back(126000);
    cExpected.insert(cExpected.end(), OUTPUT_SECTIONS.begin(), OUTPUT_SECTIONS.end());
    ASSERT_EQ(cQueue(), cExpected);
    std::string strMasks;
    // Builds the payload byte by byte, lowest byte first, independent of the host's byte order:
    // 0x1200 becomes 00 12 00 00.
    for (ULONG32 ul : cMasks)
      for (int i = 0; i < 4; ++i) strMasks += static_cast<char>((ul >> (8 * i)) & 0xFF);
    EXPECT_EQ(strToHex(strPayload(0)), strToHex(strMasks));
    EXPECT_EQ(pcQueued(0)->lGetChannel(), -1);
    EXPECT_EQ(pcQueued(0)->ulGetTimeout(), 50u);
    EXPECT_EQ(m_sPanel.cGraphs.size(), 1u);
  }
}

TEST_F(TarvexRoutingTest, CopyOutputFillsTheBufferAndEmptiesTheOtherFamilies) {
  // Non-zero states in the other three families' buffers make the emptying visible; starting from
  // zero the checks below would pass without it.
  m_pcCore->pcGetKarvoCopyData()->ulCurrentState = 1;
  m_pcCore->pcGetBrumoCopyData()->ulCurrentState = 2;
  m_pcCore->pcGetCorvelCopyData()->ulCurrentState = 3;
  vMark(6, -600);
  m_pc->vHandleChannelMenuSelection(TARVEX_MENU_COPY_OUTPUT, 6);
  // A reference, not a copy, so the checks after the second copy see the buffer's new content.
  const CTarvexDeviceCopyData& b = *m_pcCore->pcGetTarvexCopyData();
  EXPECT_EQ(b.ulCurrentState, static_cast<ULONG32>(TARVEX_COPY_DATA_OP_CH));
  EXPECT_EQ(b.ulOutputChannel, 6u);
  // The buffer holds a settings block in which the copied output sits at its own index, 6;
  // ulOutputChannel tells a later paste where to look.
  EXPECT_EQ(b.cProcObjs.m_cGain[6].m_lGain, -600);
  EXPECT_EQ(m_pcCore->pcGetKarvoCopyData()->ulCurrentState, 0u);
  EXPECT_EQ(m_pcCore->pcGetBrumoCopyData()->ulCurrentState, 0u);
  EXPECT_EQ(m_pcCore->pcGetCorvelCopyData()->ulCurrentState, 0u);
  EXPECT_TRUE(cQueue().empty());

  header().vSetName("Whole");
  // A device copy takes over the same buffer, so the state moves from output to device.
  m_pc->vHandleChannelMenuSelection(TARVEX_MENU_COPY_DEVICE, 0);
  EXPECT_EQ(b.ulCurrentState, static_cast<ULONG32>(TARVEX_COPY_DATA_DEVICE));
  EXPECT_EQ(b.sMemoryInfo.strGetName(), "Whole");
}

TEST_F(TarvexRoutingTest, PastesReachTheWholeGroupOfTheChosenOutput) {
  vMark(1, -111);
  header().vSetChannelName(1, "Copied");
  m_pc->vHandleChannelMenuSelection(TARVEX_MENU_COPY_OUTPUT, 1);
  CTarvexDevice* pc = pcAdd();
  header(pc).vSetChannelName(1, "Theirs 2");
  // 0x0018 is bits 3 and 4, so a paste aimed at output 3 has to reach output 4 as well. The mask
  // is written straight into the header, which copies no settings between the two.
  header(pc).ulLinkMasks[3] = 0x0018;
  // A non-zero preset number shows the difference between the pastes: an output paste leaves it
  // alone, the device paste further down resets it to 0.
  pc->m_cInfo.ucCurrentPreset = 0x82;

  // Whole output: outputs 3 and 4 take the copy and the name of this
  // device's output 2; the matrix stays.
  pc->vHandleChannelMenuSelection(TARVEX_MENU_PASTE_OUTPUT, 3);
  for (ULONG32 o : {3u, 4u}) {
    EXPECT_EQ(strMarks(o, -111, pc), "GEDLPHW-") << o;
    EXPECT_EQ(header(pc).strGetChannelName(o), "Theirs 2") << o;
  }
  // Outputs 2 and 5 lie directly beside the group and must show none of the copied marks.
  EXPECT_EQ(strMarks(2, -111, pc), "--------");
  EXPECT_EQ(strMarks(5, -111, pc), "--------");
  EXPECT_EQ(pc->m_cInfo.ucCurrentPreset, 0x82);
  std::vector<ULONG32> cExpected{126000};
  cExpected.insert(cExpected.end(), OUTPUT_SECTIONS.begin(), OUTPUT_SECTIONS.end());
  EXPECT_EQ(cQueue(pc), cExpected);

  // EQ and crossover only, into output 8 alone.
  vClearQueue(pc);
  // Output 8 still has its own bit alone in its mask. The PEQ and both filters arrive; gain, EQ
  // gain, delay and limiter do not, and without a delay section 0 is not queued.
  pc->vHandleChannelMenuSelection(TARVEX_MENU_PASTE_OUTPUT_EQ, 8);
  EXPECT_EQ(strMarks(8, -111, pc), "----PHW-");
  EXPECT_EQ(cQueue(pc), OUTPUT_SECTIONS);

  // A mask with no bit set changes nothing; the sections still go.
  vClearQueue(pc);
  // The outputs to fill come from the mask, not from the chosen output itself, so clearing the
  // mask leaves out even output 10.
  header(pc).ulLinkMasks[10] = 0;
  pc->vHandleChannelMenuSelection(TARVEX_MENU_PASTE_OUTPUT, 10);
  EXPECT_EQ(strMarks(10, -111, pc), "--------");
  EXPECT_EQ(cQueue(pc), OUTPUT_SECTIONS);

  // A device in the buffer: the output pastes change nothing, the device
  // paste takes everything and the header's fields.
  header().vSetName("Source");
  header().ucRoutingMode = 5;
  // Links set directly in the header give the device paste a recognisable mask to carry over.
  header().ulLinkMasks[0] = header().ulLinkMasks[1] = 0x3;
  m_pc->vHandleChannelMenuSelection(TARVEX_MENU_COPY_DEVICE, 0);
  vClearQueue(pc);
  // Comparing the device's state before and after covers more than the marks of single outputs
  // could.
  const std::string strBefore = strState(pc);
  pc->vHandleChannelMenuSelection(TARVEX_MENU_PASTE_OUTPUT_EQ, 0);
  EXPECT_EQ(strState(pc), strBefore);
  vClearQueue(pc);
  // The 7 selects nothing for a device paste: output 1 is the one checked, and it has its matrix
  // mark too, which output pastes leave out.
  pc->vHandleChannelMenuSelection(TARVEX_MENU_PASTE_DEVICE, 7);
  EXPECT_EQ(strMarks(1, -111, pc), "GEDLPHWM");
  EXPECT_EQ(header(pc).strGetName(), "Source");
  EXPECT_EQ(header(pc).strGetChannelName(1), "Copied");
  EXPECT_EQ(header(pc).ucRoutingMode, 5);
  EXPECT_EQ(header(pc).ulLinkMasks[1], 0x3u);
  EXPECT_EQ(pc->m_cInfo.ucCurrentPreset, 0);
  // Eleven messages are the header, 125, followed by the ten settings sections.
  EXPECT_EQ(cQueue(pc).size(), 11u);
  EXPECT_EQ(cQueue(pc).front(), 125u);
  // Pasting does not empty the buffer.
  EXPECT_EQ(m_pcCore->pcGetTarvexCopyData()->ulCurrentState, static_cast<ULONG32>(TARVEX_COPY_DATA_DEVICE));
}

TEST_F(TarvexRoutingTest, TheContextMenuCarriesOutOnlyAnOfferedItem) {
  CTarvexDeviceCopyData& b = *m_pcCore->pcGetTarvexCopyData();
  // The scripted shell answers the menu with this item, as if the user had picked it.
  m_cShell.ulMenuAnswer = TARVEX_MENU_COPY_OUTPUT;
  m_pc->vShowChannelMenu(5);
  EXPECT_EQ(m_cShell.strMenuTitle, "Contextual Menu");
  EXPECT_EQ(m_cShell.cMenu.size(), 4u);  // load, save, copy output, copy device
  EXPECT_EQ(b.ulCurrentState, static_cast<ULONG32>(TARVEX_COPY_DATA_OP_CH));
  EXPECT_EQ(b.ulOutputChannel, 5u);

  // Not offered (no device in the buffer): nothing happens.
  objs().m_cGain[9].m_lGain = -900;
  // The buffer holds an output at this point, so the device paste is missing from the menu. An
  // answer that was not offered must be dropped rather than carried out.
  m_cShell.ulMenuAnswer = TARVEX_MENU_PASTE_DEVICE;
  m_pc->vShowChannelMenu(9);
  EXPECT_EQ(objs().m_cGain[9].m_lGain, -900);
  EXPECT_TRUE(cQueue().empty());

  // Locked, restricted, the output mutes locked: the EQ paste alone.
  m_pc->m_cInfo.ulLockCode = 1234 | TARVEX_LOCK_RESTRICTED_PANEL;
  m_pc->m_cInfo.ulRestrictionFlags = TARVEX_LOCK_EDIT_OUTPUT_MUTES;
  m_cShell.ulMenuAnswer = 0;
  m_pc->vShowChannelMenu(9);
  // The EQ paste can be offered because the buffer still holds output 5 from the first menu of
  // this test.
  EXPECT_EQ(m_cShell.cMenu, (std::vector<SFamilyMenuItem>{{"Paste Output Channel EQ + Xover Only", 7}}));
  // The output EQ locked: no menu at all.
  m_pc->m_cInfo.ulRestrictionFlags = TARVEX_LOCK_VIEW_OUTPUT_EQ;
  // The shell keeps the title of the last menu shown, so it is cleared first; an empty title
  // afterwards proves that no menu was opened.
  m_cShell.strMenuTitle.clear();
  m_pc->vShowChannelMenu(9);
  EXPECT_TRUE(m_cShell.strMenuTitle.empty());
}

TEST_F(TarvexRoutingTest, GoingOfflineRedrawsAPanelShownInItsWindow) {
  m_pc->vGoOffline();
  m_cPlatform.ulDrain();
  const std::vector<ULONG32> cPosted = m_cPlatform.cPostedCodes();
  EXPECT_EQ(std::count(cPosted.begin(), cPosted.end(), CORE_MSG_REDRAW_DEVICE_PANEL), 0);
  // Without this the messages of the first call would be counted again, and the single offline
  // message expected below would be two.
  m_cPlatform.vClearMessages();
  m_pcPanel->m_bInWindow = true;
  m_pc->vGoOffline();
  const std::vector<ULONG32> cAfter = m_cPlatform.cPostedCodes();
  EXPECT_EQ(std::count(cAfter.begin(), cAfter.end(), CORE_MSG_DEVICE_OFFLINE), 1);
  EXPECT_EQ(std::count(cAfter.begin(), cAfter.end(), CORE_MSG_REDRAW_DEVICE_PANEL), 1);
  m_pcPanel->m_bInWindow = false;
}

// --- the glue ---

TEST_F(TarvexRoutingTest, LibraryPanelShowsProgressOnlyWhileRepliesWillCome) {
  m_pc->m_ucPresetUsed[1] = 1;
  m_pc->m_cPresetMemoryInfo[1].vSetName("Evening");
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("one.tarvexlib")));
  // Same content as the first file, used slot included, so a load that leaves the slot unused can
  // be put down to the extension's case.
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("none.TARVEXLIB")));
  CTarvexDevice* pc = pcAdd();
  m_pcCore->m_bOnline = true;

  // No path has been scripted yet, which the shell reports as a cancelled panel.
  EXPECT_FALSE(TarvexGlue::vOpenLibraryFile(pc));  // cancelled
  EXPECT_EQ(m_cShell.cOpenTypes.back(), (std::vector<std::string>{"tarvexlib"}));
  // Another case of the extension is not the family's file.
  m_cShell.wstrOpen = wPath("none.TARVEXLIB");
  // True means a file was chosen, not that it was loaded: the result is true here although slot
  // index 1 stays unused.
  EXPECT_TRUE(TarvexGlue::vOpenLibraryFile(pc));
  EXPECT_EQ(pc->m_ucPresetUsed[1], 0);
  // Offline: loaded, no sheet.
  m_cShell.wstrOpen = wPath("one.tarvexlib");
  EXPECT_TRUE(TarvexGlue::vOpenLibraryFile(pc));
  EXPECT_EQ(pc->m_cPresetMemoryInfo[1].strGetName(), "Evening");
  EXPECT_EQ(m_cShell.ulProgressRuns, 0u);
  // Connected: the sheet, which this device's reports move (42 sets the
  // bar, 100 ends it) and another's do not; the unit going away ends it.
  vSetConnected(pc, true);
  // Runs while the sheet is up, standing in for the reports and connection changes that arrive
  // meanwhile. An update returns 1 when the sheet takes it and 0 when it belongs to another
  // device.
  m_cShell.fnWhileProgress = [&](const std::function<ULONG32()>& fnPoll) {
    EXPECT_TRUE(TarvexGlue::bLibraryLoadProgressShown());
    EXPECT_EQ(TarvexGlue::vUpdateLibraryLoadProgress(pc, 42), 1u);
    EXPECT_EQ(TarvexGlue::vUpdateLibraryLoadProgress(m_pc, 50), 0u);
    EXPECT_EQ(TarvexGlue::vUpdateLibraryLoadProgress(pc, 100), 1u);
    // While the unit is connected the poll stays below 100 even though 100 was just reported;
    // losing the connection is what makes it return the end code.
    EXPECT_LT(fnPoll(), 100u);
    vSetConnected(pc, false);
    EXPECT_EQ(fnPoll(), static_cast<ULONG32>(FAMILY_LOAD_PROGRESS_ENDED));
  };
  EXPECT_TRUE(TarvexGlue::vOpenLibraryFile(pc));
  EXPECT_EQ(m_cShell.ulProgressRuns, 1u);
  // The 50 sent for the other device is missing, so the rejected update never reached the bar.
  EXPECT_EQ(m_cShell.cProgress, (std::vector<ULONG32>{42, 100}));
  EXPECT_FALSE(TarvexGlue::bLibraryLoadProgressShown());
  EXPECT_EQ(TarvexGlue::vUpdateLibraryLoadProgress(pc, 50), 0u);
  // Going offline ends it as well.
  vSetConnected(pc, true);
  m_cShell.fnWhileProgress = [&](const std::function<ULONG32()>& fnPoll) {
    // The unit stays connected this time, so the end code can come from the core's online flag
    // alone.
    m_pcCore->m_bOnline = false;
    EXPECT_EQ(fnPoll(), static_cast<ULONG32>(FAMILY_LOAD_PROGRESS_ENDED));
  };
  EXPECT_TRUE(TarvexGlue::vOpenLibraryFile(pc));
  EXPECT_EQ(m_cShell.ulProgressRuns, 2u);
  // A library with no used slot expects no reply: no sheet.
  m_pcCore->m_bOnline = true;
  m_cShell.wstrOpen = wPath("none.tarvexlib");
  ASSERT_TRUE(m_pcPanel);
  CTarvexDevice* pcEmpty = pcAdd();
  ASSERT_TRUE(pcEmpty->vSaveLibrary(wPath("none.tarvexlib")));
  EXPECT_TRUE(TarvexGlue::vOpenLibraryFile(pc));
  EXPECT_EQ(m_cShell.ulProgressRuns, 2u);
  vSetConnected(pc, false);
}

TEST_F(TarvexRoutingTest, SavePanelsAndPresetPanels) {
  // Even a cancelled panel records the type it asked for, which is why tarvexlib comes first in
  // the list checked below.
  EXPECT_FALSE(TarvexGlue::bGetSaveLibraryPath(m_pc));  // cancelled
  m_cShell.wstrSave = wPath("s.tarvexpre");
  objs().m_cGain[3].m_lGain = -333;
  EXPECT_TRUE(TarvexGlue::bGetSavePresetPath(m_pc));
  EXPECT_EQ(m_cShell.cSaveTypes, (std::vector<std::string>{"tarvexlib", "tarvexpre"}));
  // No locked-preset form: nothing asked, nothing written.
  m_cControls.m_bShift = true;
  EXPECT_FALSE(TarvexGlue::vSaveLockedPreset(m_pc));
  EXPECT_EQ(m_cShell.cSaveTypes.size(), 2u);
  m_cControls.m_bShift = false;

  // Cleared so that the -333 read back can come only from the file.
  objs().m_cGain[3].m_lGain = 0;
  m_cShell.wstrOpen = wPath("s.tarvexpre");
  EXPECT_TRUE(TarvexGlue::vOpenPresetFile(m_pc));
  EXPECT_EQ(m_cShell.cOpenTypes.back(), (std::vector<std::string>{"tarvexpre", "tarvexlpre"}));
  EXPECT_EQ(objs().m_cGain[3].m_lGain, -333);

  // Output channels, through the menu's items.
  m_cShell.wstrSave = wPath("o.morvaneopc");
  objs().m_cOutputHPF[2].m_ulFrequency = 12345;
  m_pc->vHandleChannelMenuSelection(TARVEX_MENU_SAVE_OUTPUT, 2);
  EXPECT_EQ(m_cShell.cSaveTypes.back(), "morvaneopc");
  m_cShell.wstrOpen = wPath("o.morvaneopc");
  // Saved from output 2 and loaded into output 13: the chosen output decides the target, not the
  // one the file came from.
  m_pc->vHandleChannelMenuSelection(TARVEX_MENU_LOAD_OUTPUT, 13);
  EXPECT_EQ(m_cShell.cOpenTypes.back(), (std::vector<std::string>{"morvaneopc"}));
  EXPECT_EQ(objs().m_cOutputHPF[13].m_ulFrequency, 12345u);
}

TEST_F(TarvexRoutingTest, PinSheetOpensTheTarvexLockingOptions) {
  // The scripted dialog answers with the PIN and the restricted bit in one word, and the glue must
  // hand both back unchanged.
  m_cDialogs.cPins.push_back(1234 | PIN_RESTRICTED_CONTROL_PANEL);
  ULONG32 ulFlags = 0x5;
  EXPECT_EQ(TarvexGlue::ulRunPinDialog(m_pc, "Enter PIN", true, true, false, true, &ulFlags),
            1234u | PIN_RESTRICTED_CONTROL_PANEL);
  ASSERT_EQ(m_cDialogs.cSetups.size(), 1u);
  const SPinDialogSetup& s = m_cDialogs.cSetups[0];
  EXPECT_EQ(s.strPrompt, "Enter PIN");
  // The four booleans arrive as two pairs, first which options are shown, then which are ticked:
  // true, true, false, true shows both and ticks the restricted panel alone.
  EXPECT_TRUE(s.bShowFrontPanelRecall && s.bShowRestrictedControlPanel && s.bRestrictedControlPanelChecked);
  EXPECT_FALSE(s.bFrontPanelRecallChecked);
  EXPECT_EQ(s.ulLockFamily, static_cast<ULONG32>(LOCK_FAMILY_TARVEX));
}

TEST_F(TarvexRoutingTest, TheLinkingSheetSeesTheMasksAndStoresItsOwnResult) {
  // Bits 4 and 5 make 0x30. Writing the masks directly links the outputs without copying, so
  // output 5 does not have output 4's marks yet.
  header().ulLinkMasks[4] = header().ulLinkMasks[5] = 0x30;
  vMark(4, -44);
  m_cDialogs.fnLinking = [this](COutputLinkingSheetDevice* pcSheet) {
    EXPECT_TRUE(m_pc->m_bRoutingWizardOpen);
    ULONG32 aul[16];
    pcSheet->vGetOutputLinks(aul);
    EXPECT_EQ(aul[5], 0x30u);
    EXPECT_EQ(aul[6], 0x40u);
    // 0xC0 is bits 6 and 7. The sheet stores all sixteen masks at once, so the existing group of 4
    // and 5 is applied again as well, and that is how output 5 gets the marks of output 4.
    aul[6] = aul[7] = 0xC0;
    pcSheet->vSetOutputLinks(aul);
  };
  // The device's routing wizard is this sheet.
  m_pc->vShowRoutingWizard();
  EXPECT_FALSE(m_pc->m_bRoutingWizardOpen);
  EXPECT_EQ(m_cDialogs.ulLinkingRuns, 1u);
  EXPECT_EQ(header().ulLinkMasks[7], 0xC0u);
  EXPECT_EQ(strMarks(5, -44), "GEDLPHW-");
  EXPECT_EQ(cQueue().front(), static_cast<ULONG32>(SET_ROUTING_MODE));
  // One undo step puts the settings back.
  ASSERT_TRUE(m_pcCore->bCanUndo());
  // A single step has to restore both the masks and the copied settings: output 7 is back to its
  // own bit, 0x80, and output 5 has lost the marks.
  m_pcCore->vUndo(1);
  EXPECT_EQ(header().ulLinkMasks[7], 0x80u);
  EXPECT_EQ(strMarks(5, -44), "--------");
}

}  // namespace
}  // namespace vantor_test
