// Routing modes and auto-rename, locking with scripted PIN answers, the
// firmware start, the channel menu and copy and paste.
#include "Core/LinkObject.h"
#include "Core/SystemSnapshot.h"
#include "Core/UndoRedo.h"
#include "KarvoScripted.h"
#include "support/SimulatedKarvoUnit.h"

namespace vantor_test {
namespace {

class KarvoRoutingTest : public CKarvoScriptedFixture {
 protected:
  // The device is put online first and the queue emptied last, so that a test finds only the
  // messages it caused itself.
  void SetUp() override {
    CKarvoScriptedFixture::SetUp();
    m_pcCore->m_bOnline = true;
    vClearQueue();
  }
  // Without an argument the fixture's own device is meant.
  CKarvoProcObjs& objs(CKarvoDevice* pc = nullptr) { return (pc ? pc : m_pcDevice)->m_cCurrentProcObjs; }
  // Where two records first differ, -1 when they are the same.
  static int iFirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return -1;
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    // If one record is the beginning of the other, this is the length of the shorter one: "ab"
    // against "abc" gives 2.
    return static_cast<int>(i);
  }
  // What a paste or the wizard changes and an undo puts back: the settings
  // header, and every channel's gain and input PEQ. (The recall behind an
  // undo keeps the unit's reference levels, as a snapshot recall does.)
  static std::string strSettings(CKarvoDevice* pc) {
    // The header goes in as raw bytes, so names, link masks, recall flags, rate and routing mode
    // all take part in the comparison.
    std::string str(reinterpret_cast<const char*>(&pc->m_sCurrentMemoryInfo), sizeof(pc->m_sCurrentMemoryInfo));
    // The comma keeps neighbouring numbers apart: without it, gains of 1 and 23 would read the
    // same as 12 and 3.
    for (const auto& c : pc->m_cCurrentProcObjs.m_cGain) str += std::to_string(c.m_lGain) + ",";
    for (const auto& a : pc->m_cCurrentProcObjs.m_cInputPEQ)
      for (const auto& c : a) str += std::to_string(c.m_lGain) + ",";
    return str;
  }
  // The input whose crosspoint of output k is open, or -1 (none or several).
  int iOpenInput(ULONG32 k, CKarvoDevice* pc = nullptr) {
    int iInput = -1;
    // Bit 0 of a crosspoint's flags is its mute, so a clear bit means that the input reaches the
    // output.
    for (ULONG32 j = 0; j < 4; ++j)
      if (!(objs(pc).m_cMatrixGain[j][k].m_ucFlags & 1)) {
        // A second open input ends the search with -2, while -1 is left for an output with no open
        // input. Neither can be mistaken for an input number from 0 to 3.
        if (iInput >= 0) return -2;
        iInput = static_cast<int>(j);
      }
    return iInput;
  }
  // Each channel linked to itself alone. The bits start again at 0x01 with the first output, which
  // is entry 4.
  UCHAR m_aucLinks[12] = {0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
};

TEST_F(KarvoRoutingTest, EachCrossoverModeOpensOneInputPerOutput) {
  // One row for each mode from 2 to 7 and one column for each output, holding the input that feeds
  // it. Row 1 is mode 3: input 0 feeds outputs 0 to 3 and input 1 feeds outputs 4 to 7.
  const std::vector<std::vector<int>> aExpected = {
      {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 1, 2, 2, 3, 3},
      {0, 0, 0, 1, 1, 1, 2, 3}, {0, 0, 0, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 2, 3, 2, 3}};
  for (ULONG32 ulMode = 2; ulMode <= 7; ++ulMode) {
    SCOPED_TRACE(ulMode);
    // Gains other than 0 everywhere, so that the reset of the crosspoint gains can be seen in
    // every mode.
    for (auto& a : objs().m_cMatrixGain)
      for (CGainObj& g : a) g.m_lGain = -500;
    m_pcDevice->vSetRoutingMode(ulMode, m_aucLinks, nullptr, false, false);
    m_cPlatform.ulDrain();
    for (ULONG32 k = 0; k < 8; ++k) {
      EXPECT_EQ(iOpenInput(k), aExpected[ulMode - 2][k]) << k;
      for (ULONG32 j = 0; j < 4; ++j) EXPECT_EQ(objs().m_cMatrixGain[j][k].m_lGain, 0);
    }
    EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, ulMode);  // the crosspoints kept the mode
  }
}

TEST_F(KarvoRoutingTest, MixMatrixAndFreeRouting) {
  objs().m_cMatrixGain[1][2].m_lGain = -700;
  objs().m_cMatrixGain[1][2].m_ucFlags = 1;
  UCHAR aucLinks[12];
  std::memcpy(aucLinks, m_aucLinks, 12);
  // Entries 4 and 5 are the first two outputs; 0x03 in both links them as a pair.
  aucLinks[4] = aucLinks[5] = 0x03;
  m_pcDevice->vSetRoutingMode(0, aucLinks, nullptr, false, false);
  m_cPlatform.ulDrain();
  // Mode 0 leaves the crosspoints as they are, but mutes all eight outputs.
  EXPECT_EQ(objs().m_cMatrixGain[1][2].m_lGain, -700);
  for (ULONG32 c = 4; c < 12; ++c) EXPECT_EQ(objs().m_cGain[c].m_ucFlags & 1, 1);
  EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucLinkMask[5], 0x03);
  // The mutes went at once and are kept; then names, links and sections 0-3.
  const std::vector<ULONG32> cIDs = cQueueIDs();
  ASSERT_EQ(cIDs.size(), 8u + 2 + 4);
  // Only the last six messages are compared. The eight in front of them match the eight outputs
  // that were muted.
  EXPECT_EQ(std::vector<ULONG32>(cIDs.end() - 6, cIDs.end()), (std::vector<ULONG32>{122, 127, 126, 126, 126, 126}));
  m_pcDevice->vSetRoutingMode(1, aucLinks, nullptr, false, false);
  m_cPlatform.ulDrain();
  // Mode 1 sets the crosspoint's gain back to 0 but keeps its mute, where mode 0 had kept both.
  EXPECT_EQ(objs().m_cMatrixGain[1][2].m_lGain, 0);
  EXPECT_EQ(objs().m_cMatrixGain[1][2].m_ucFlags & 1, 1);  // no mute changed
}

TEST_F(KarvoRoutingTest, CrossoverRecordReachesTheWaysOfMode3) {
  XoverInfo x;
  // Five frequencies bound four ways. Way w takes entry w for its high-pass and entry w + 1 for
  // its low-pass, so way 1 runs from 10000 to 50000 and neighbouring ways share a frequency.
  const ULONG32 aulFreqs[5] = {2000, 10000, 50000, 300000, 1800000};
  for (ULONG32 r = 0; r < 5; ++r) {
    x.ulFreqs[r] = aulFreqs[r];
    x.ulXoverTypes[r] = 100 + r;
  }
  for (ULONG32 w = 0; w < 4; ++w) {
    x.ulDelays[w] = 100 * (w + 1);
    x.lGains[w] = -100 * static_cast<LONG32>(w);
    x.lLimiters[w] = -200 * static_cast<LONG32>(w);
  }
  m_pcDevice->vSetRoutingMode(3, m_aucLinks, &x, true, false);
  m_cPlatform.ulDrain();
  for (ULONG32 w = 0; w < 4; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(objs().m_cOutputHPF[w].m_ulFrequency, aulFreqs[w]);
    EXPECT_EQ(objs().m_cOutputLPF[w].m_ulFrequency, aulFreqs[w + 1]);
    EXPECT_EQ(objs().m_cOutputHPF[w].m_ulType, 100 + w);
    // The low-pass takes its type from the upper boundary as well, with 100 added: way 0 uses
    // entry 1, which is 101, and gets 201. The high-pass takes its entry unchanged.
    EXPECT_EQ(objs().m_cOutputLPF[w].m_ulType, 201 + w);
    EXPECT_EQ(objs().m_cOutputLPF[w].m_ucBypass, 0);
    EXPECT_EQ(objs().m_cDelay[4 + w].m_ulDelay, 100 * (w + 1));
    EXPECT_EQ(objs().m_cGain[4 + w].m_lGain, -100 * static_cast<LONG32>(w));
  }
  EXPECT_EQ(objs().m_cOutputLPF[4].m_ucBypass, 1);  // beyond the ways
  // A mode without ways applies no crossover.
  XoverInfo y;
  m_pcDevice->vSetRoutingMode(1, m_aucLinks, &y, true, false);
  m_cPlatform.ulDrain();
  // The first high-pass still has the 2000 of the mode 3 run, so the fresh record y was not
  // applied.
  EXPECT_EQ(objs().m_cOutputHPF[0].m_ulFrequency, aulFreqs[0]);
}

TEST_F(KarvoRoutingTest, LinkGroupsAreCopiedFromTheirLeaderAndResetGivesDefaults) {
  objs().m_cGain[0].m_lGain = -300;
  objs().m_cCompressor[0].m_ulRatio = 7;
  // Channel 2 has a gain of its own, which the leader's value has to replace.
  objs().m_cGain[2].m_lGain = -900;
  UCHAR aucLinks[12];
  std::memcpy(aucLinks, m_aucLinks, 12);
  // Mask 0x07 joins inputs 0, 1 and 2. The lowest of them leads, so its gain of -300 and its ratio
  // of 7 go to the other two, while input 3 stays outside the group and keeps 0.
  aucLinks[0] = aucLinks[1] = aucLinks[2] = 0x07;
  m_pcDevice->vSetRoutingMode(0, aucLinks, nullptr, false, false);
  m_cPlatform.ulDrain();
  for (ULONG32 i : {1u, 2u}) {
    EXPECT_EQ(objs().m_cGain[i].m_lGain, -300) << i;
    EXPECT_EQ(objs().m_cCompressor[i].m_ulRatio, 7u) << i;
  }
  EXPECT_EQ(objs().m_cGain[3].m_lGain, 0);
  // A reset puts every channel back to defaults before the mode applies.
  objs().m_cOutputPEQ[2][7].m_ulFrequency = 1234;
  // The last argument asks for the reset. The links go back to single channels in the same call,
  // so no group copies anything afterwards.
  m_pcDevice->vSetRoutingMode(0, m_aucLinks, nullptr, false, true);
  m_cPlatform.ulDrain();
  EXPECT_EQ(objs().m_cGain[0].m_lGain, 0);
  EXPECT_EQ(objs().m_cOutputPEQ[2][7].m_ulFrequency, 800000u);
  // 2200 is the limiter reference level of this type, where a default threshold starts.
  EXPECT_EQ(objs().m_cLimiter[0].m_lThreshold, 2200);
}

TEST_F(KarvoRoutingTest, ASixOutputModelStopsAtItsSixthOutput) {
  // Type 206 has four inputs and six outputs, so its channels end at 9. Entries 10 and 11 exist in
  // the arrays but have no output behind them.
  CKarvoDevice* pc = pcAdd(206);
  vClearQueue(pc);
  UCHAR aucLinks[12];
  std::memcpy(aucLinks, m_aucLinks, 12);
  aucLinks[10] = aucLinks[11] = 0xC0;
  // A mark on channel 10. If the link 0xC0 were followed past the sixth output, channel 11 would
  // take over the -100.
  pc->m_cCurrentProcObjs.m_cGain[10].m_lGain = -100;
  pc->vSetRoutingMode(6, aucLinks, nullptr, false, false);
  m_cPlatform.ulDrain();
  for (ULONG32 k = 0; k < 6; ++k) EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[4 + k].m_ucFlags & 1, 1);
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[10].m_ucFlags & 1, 0);
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[11].m_lGain, 0);  // byte 10 leads nothing
  // The link bytes are stored as given, also for the channels the model does not have.
  EXPECT_EQ(pc->m_sCurrentMemoryInfo.ucLinkMask[11], 0xC0);
}

TEST_F(KarvoRoutingTest, AutoRenameByMode) {
  // The mode is written straight into the header, so that only the renaming runs and no routing
  // messages get into the queue.
  m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = 3;
  m_pcDevice->vAutoRenameCurrentMemoryChannelNames();
  EXPECT_EQ(m_pcDevice->strGetChannelName(0), "In Left");
  EXPECT_EQ(m_pcDevice->strGetChannelName(11), "Right HF");
  // One message carries all the changed names.
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{125}));
  CKarvoDevice* pcAmp = pcAdd(206);
  pcAmp->m_sCurrentMemoryInfo.ucRoutingMode = 4;
  pcAmp->vAutoRenameCurrentMemoryChannelNames();
  EXPECT_EQ(pcAmp->strGetChannelName(3), "Input D");
  EXPECT_EQ(pcAmp->strGetChannelName(4), "A LF");
  // Channel 11 gets its name too, although this type has only six outputs: the names are written
  // for all twelve channels.
  EXPECT_EQ(pcAmp->strGetChannelName(11), "D HF");
  pcAmp->m_sCurrentMemoryInfo.ucRoutingMode = 1;
  pcAmp->vAutoRenameCurrentMemoryChannelNames();
  EXPECT_EQ(pcAmp->strGetChannelName(4), "Output A");
  m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = 2;
  m_pcDevice->vAutoRenameCurrentMemoryChannelNames();
  // Mode 2 feeds every output from input 0, so the second input is named as unused.
  EXPECT_EQ(m_pcDevice->strGetChannelName(1), "Unused");
  EXPECT_EQ(m_pcDevice->strGetChannelName(11), "Output 8");
  // A damaged mode byte leaves the names and sends nothing.
  vClearQueue();
  // One more than 7, the highest mode used in the crossover test above.
  m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = 8;
  m_pcDevice->vAutoRenameCurrentMemoryChannelNames();
  EXPECT_EQ(m_pcDevice->strGetChannelName(11), "Output 8");
  EXPECT_TRUE(cQueueIDs().empty());
}

TEST_F(KarvoRoutingTest, TheWizardCommandRunsTheWizardWithTheFlagSet) {
  bool bOpenDuring = false;
  // This function runs in place of the wizard window. It notes the flag while the wizard is up and
  // then sets a mode, as the wizard does on finishing.
  m_cDialogs.fnWizard = [&](CRoutingWizardDevice* pc) {
    bOpenDuring = m_pcDevice->m_bRoutingWizardOpen;
    EXPECT_EQ(pc->eGetLinkLayout(), ROUTING_LINKS_4_INPUTS);
    EXPECT_EQ(pc->ulGetNumXoverTypes(), 9u);  // 96 kHz
    pc->vSetRoutingMode(5, m_aucLinks, nullptr, false, false);
  };
  vSet(CParam(cDev(KARVO_PARAM_ROUTING_WIZARD), 1u, PARAM_BOOL));
  EXPECT_TRUE(bOpenDuring);
  EXPECT_FALSE(m_pcDevice->m_bRoutingWizardOpen);
  EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, 5);
  // The Device menu's command takes the same path: the flag does not outlive
  // the wizard (a later crosspoint edit must drop the mode again).
  bOpenDuring = false;
  m_pcDevice->vShowRoutingWizard();
  EXPECT_TRUE(bOpenDuring);
  EXPECT_FALSE(m_pcDevice->m_bRoutingWizardOpen);
}

// A report that arrives while the wizard is up (its modal loop runs the
// posted values) leaves the wizard's flag set, so the crosspoints the wizard
// then sets keep the crossover mode and send no extra names and links; a
// report leaves the receiving flag as it found it, too.
TEST_F(KarvoRoutingTest, AReportDuringTheWizardLeavesItsFlagsAsTheyWere) {
  // Mode 3 is set beforehand, so both runs below start from the same routing and their messages
  // can be compared.
  m_pcDevice->vSetRoutingMode(3, m_aucLinks, nullptr, false, false);
  m_cPlatform.ulDrain();
  auto vReport = [this] {
    // The report repeats the device's present settings, so it brings no new values that could
    // change the queue by themselves.
    const std::string str = strKarvoOutputReport(objs(), 1, 2200, 2200);
    EXPECT_TRUE(bChannelFrame(5, -1, GET_DEVICE_INFO, str));
  };
  // One run of the wizard, with or without a report in the middle. The queue is emptied at the
  // start, and the result is the list of messages the run has caused.
  auto cRunWizard = [&](bool bReport) {
    vClearQueue();
    bool bOpenAfterReport = false;
    m_cDialogs.fnWizard = [&](CRoutingWizardDevice* pc) {
      if (bReport) vReport();
      // Read after the report and before the mode is set, which is the moment when a cleared flag
      // would do harm.
      bOpenAfterReport = m_pcDevice->m_bRoutingWizardOpen;
      pc->vSetRoutingMode(3, m_aucLinks, nullptr, false, false);
    };
    m_pcDevice->vShowRoutingWizard();
    m_cPlatform.ulDrain();
    EXPECT_TRUE(bOpenAfterReport);
    EXPECT_EQ(m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode, 3);
    return cQueueIDs();
  };
  const std::vector<ULONG32> cQuiet = cRunWizard(false);
  // The same messages in the same order: had the report cleared the flag, names and links would be
  // sent in addition.
  EXPECT_EQ(cRunWizard(true), cQuiet);
  EXPECT_FALSE(m_pcDevice->m_bRoutingWizardOpen);

  // Set by hand, as if settings were already being received. The report has to put the flag back
  // to this value and not simply to false.
  m_pcDevice->m_bReceivingSettings = true;
  vReport();
  EXPECT_TRUE(m_pcDevice->m_bReceivingSettings);
  m_pcDevice->m_bReceivingSettings = false;
}

// --- locking ---

class KarvoLockTest : public KarvoRoutingTest {
 protected:
  void vLockButton(CKarvoDevice* pc = nullptr) {
    // The same parameter serves for locking and unlocking; which of the two happens depends on the
    // lock code the device has at the time.
    vSet(CParam(cDev(KARVO_PARAM_LOCK, 0, 0, 0, pc), 1u, PARAM_BOOL), pc);
  }
};

TEST_F(KarvoLockTest, LockAsksTwiceAndSendsCodeAndFlags) {
  // An answer is the PIN with the ticked boxes added as extra bits. The second answer comes
  // without them, so the two match only if the bits are left out of the comparison.
  m_cDialogs.cPins = {1234 | PIN_FRONT_PANEL_RECALL | PIN_RESTRICTED_CONTROL_PANEL, 1234};
  m_cDialogs.ulNewFlags = 0x1001;
  // A step in the history, so that the count of 0 below proves that locking has cleared it.
  m_pcCore->vAddUndoObject(new CUndoRedoObject(1));
  vLockButton();
  ASSERT_EQ(m_cDialogs.cSetups.size(), 2u);
  EXPECT_EQ(m_cDialogs.cSetups[0].strPrompt, "Enter PIN to lock device");
  EXPECT_TRUE(m_cDialogs.cSetups[0].bShowFrontPanelRecall);
  EXPECT_TRUE(m_cDialogs.cSetups[0].bShowRestrictedControlPanel);
  EXPECT_EQ(m_cDialogs.cSetups[1].strPrompt, "Confirm PIN to lock device");
  EXPECT_FALSE(m_cDialogs.cSetups[1].bShowFrontPanelRecall || m_cDialogs.cSetups[1].bShowRestrictedControlPanel);
  // The PIN lies in the lower 16 bits and the two boxes become bits 16 and 17. 1234 is 0x04D2, so
  // the code sent is D2 04 03 00.
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulLockCode, 1234u | 0x30000);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulRestrictionFlags, 0x1001u);
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{131, 133}));
  EXPECT_EQ(strToHex(strQueuedPayload(0)), strToHex(strHex("D2 04 03 00")));
  EXPECT_EQ(strToHex(strQueuedPayload(1)), strToHex(strHex("01 10 00 00")));
  EXPECT_EQ(m_pcCore->ulGetUndoCount(), 0u);

  // Unlocking keeps the mode bits and the options; the undo history stays.
  vClearQueue();
  m_pcCore->vAddUndoObject(new CUndoRedoObject(1));
  m_cDialogs.cSetups.clear();
  // The first answer is wrong and the second right. The button is pressed once for each, and the
  // wrong one leaves the device locked.
  m_cDialogs.cPins = {1233, 1234};
  m_cPlatform.vClearNotes();
  vLockButton();
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>{"Wrong PIN number"});
  vLockButton();
  EXPECT_EQ(m_cDialogs.cSetups[0].strPrompt, "Enter PIN to unlock device");
  // Only the PIN part goes to 0. The bits 0x30000 stay in the code, and it is from there that the
  // next lock ticks its boxes.
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulLockCode, 0x30000u);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulRestrictionFlags, 0x1001u);
  // The restriction flags did not change, so only the lock code is sent.
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{131}));
  EXPECT_EQ(strToHex(strQueuedPayload(0)), strToHex(strHex("00 00 03 00")));
  EXPECT_EQ(m_pcCore->ulGetUndoCount(), 1u);
  // The next lock starts with the same boxes ticked.
  m_cDialogs.cSetups.clear();
  vLockButton();
  EXPECT_TRUE(m_cDialogs.cSetups[0].bFrontPanelRecallChecked && m_cDialogs.cSetups[0].bRestrictedControlPanelChecked);
}

TEST_F(KarvoLockTest, RefusedLocks) {
  // For each case: the scripted answers, how many PIN questions come up before the lock is given
  // up, and the text of the message box. No text means that no box appears, as after a cancel.
  struct SCase {
    std::deque<ULONG32> cPins;
    size_t ulQuestions;
    const char* pchText;
  };
  const SCase aCases[] = {
      {{0 | PIN_RESTRICTED_CONTROL_PANEL, 0}, 1, "Cannot lock device with a PIN of 0000"},
      {{1111, 1112}, 2, "Confirmation PIN does not match"},
      {{PIN_DIALOG_CANCELLED}, 1, nullptr},
      {{1111, PIN_DIALOG_CANCELLED}, 2, nullptr},
  };
  // None of the cases locks the device, so all of them can run on the same one. The first is
  // refused after one question although a box was ticked with it, since the PIN itself is 0.
  for (const SCase& s : aCases) {
    m_cDialogs.cPins = s.cPins;
    m_cDialogs.cSetups.clear();
    m_cPlatform.vClearNotes();
    vLockButton();
    EXPECT_EQ(m_cDialogs.cSetups.size(), s.ulQuestions);
    EXPECT_EQ(cBoxTexts(), s.pchText ? std::vector<std::string>{s.pchText} : std::vector<std::string>{});
    EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulLockCode, 0u);
    EXPECT_TRUE(cQueueIDs().empty());
  }
  // A device in a link cannot be locked; nothing is asked.
  CLinkObject* pcLink = new CLinkObject(LINK_TYPE_CHANNEL);
  // One channel of the device in a link is enough for the refusal.
  pcLink->vAddMember(CParamRef(m_pcDevice->ulGetDeviceID(), 5, 0, 0));
  m_pcCore->m_cLinks.push_back(pcLink);
  m_cDialogs.cSetups.clear();
  m_cPlatform.vClearNotes();
  vLockButton();
  EXPECT_TRUE(m_cDialogs.cSetups.empty());
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>{"Cannot lock devices in link groups"});
  // Other types show no front-panel-recall box and never set its bit.
  CKarvoDevice* pc = pcAdd(202);
  vClearQueue(pc);
  // The answer carries the front-panel bit although this type does not offer the box. The stored
  // code has to be plain 42 without it.
  m_cDialogs.cPins = {42 | PIN_FRONT_PANEL_RECALL, 42};
  m_cDialogs.cSetups.clear();
  vLockButton(pc);
  EXPECT_FALSE(m_cDialogs.cSetups[0].bShowFrontPanelRecall);
  EXPECT_EQ(pc->m_sDeviceInfo.ulLockCode, 42u);
}

TEST_F(KarvoLockTest, OpeningALockedPanel) {
  CKarvoDevice* pc = pcAddWithPanel();
  pc->m_sDeviceInfo.ulLockCode = 77;
  // Three attempts: a cancel, a wrong PIN and the right one. The cancel brings no message box, so
  // exactly one text is expected after the first two.
  m_cDialogs.cPins = {PIN_DIALOG_CANCELLED, 78, 77};
  m_cPlatform.vClearNotes();
  m_cPlatform.vClearMessages();
  pc->vOpenControlPanel();
  pc->vOpenControlPanel();
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>{"Wrong PIN number"});
  EXPECT_EQ(m_pcCore->ulGetNumOpenPanels(), 0u);
  pc->vOpenControlPanel();
  EXPECT_EQ(m_cDialogs.cSetups.back().strPrompt, "Enter PIN to open control panel");
  EXPECT_EQ(m_cDialogs.cSetups.size(), 3u);
  // A restricted panel opens without a PIN.
  pc->m_sDeviceInfo.ulLockCode = 77 | KARVO_LOCK_RESTRICTED_PANEL;
  pc->vOpenControlPanel();
  EXPECT_EQ(m_cDialogs.cSetups.size(), 3u);
}

TEST_F(KarvoLockTest, FirmwareStartSendsLengthAndSeven) {
  const std::string strPath = m_cPlatform.cGetTempDir().strFile("fw.bin");
  // 1300 bytes are 0x0514, which gives 14 05 00 00 in front of the 7 in the start message.
  vWriteFile(strPath, std::string(1300, 'x'));
  m_pcDevice->vStartFirmwareUpgrade(m_cPlatform.cGetTempDir().wstrFile("fw.bin"));
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{100}));
  EXPECT_EQ(strToHex(strQueuedPayload(0)), strToHex(strHex("14 05 00 00 07 00 00 00")));
  {
    // The queue belongs to the device's mutex, so the message is looked at while the mutex is
    // held.
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    EXPECT_EQ(m_pcDevice->pcGetQueuedMessage(0)->ulGetTimeout(), 1000u);
  }
  EXPECT_TRUE(m_pcDevice->bFirmwareUpgradeActive());
  // A file that cannot be read sends nothing, and the sheet hears of it.
  vClearQueue();
  // This call also reports the failure that opens the progress list checked at the end.
  m_pcDevice->vStartFirmwareUpgrade(m_cPlatform.cGetTempDir().wstrFile("missing.bin"));
  EXPECT_TRUE(cQueueIDs().empty());
  EXPECT_FALSE(m_pcDevice->bFirmwareUpgradeActive());
  // Progress from the link reaches the sheet through the main thread.
  m_pcDevice->vStartFirmwareUpgrade(m_cPlatform.cGetTempDir().wstrFile("fw.bin"));
  // The unit's answer to the start message, fed in as a frame. It adds the second entry to the
  // progress list, after the failure of the missing file.
  vDeviceFrame(START_FIRMWARE_LOAD, std::string(4, '\0'));
  EXPECT_EQ(m_cDialogs.cProgress, (std::vector<ULONG32>{FIRMWARE_PROGRESS_FAILED, 3938}));
}

TEST_F(KarvoLockTest, TheFirmwareButtonTakesTheFileVersionOnlyAfterAFinishedUpload) {
  // A version that differs from the one in the firmware slot, so that taking over the file's
  // version can be seen.
  m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 600100;
  // Result 0 stands for an upload that did not finish: the sheet was shown, but the version stays.
  // With 1 the device takes the version of its slot.
  m_cDialogs.ulFirmwareResult = 0;
  vSet(CParam(cDev(KARVO_PARAM_FIRMWARE), 1u, PARAM_BOOL));
  ASSERT_EQ(m_cDialogs.cFirmwarePaths.size(), 1u);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulFirmwareVersion, 600100u);
  m_cDialogs.ulFirmwareResult = 1;
  vSet(CParam(cDev(KARVO_PARAM_FIRMWARE), 1u, PARAM_BOOL));
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulFirmwareVersion, m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_KARVO).ulVersion);
}

// --- channel menu and copy and paste ---

TEST(KarvoChannelMenu, ItemsForLockAndBufferState) {
  // Reduces the menu to its tags in the order shown, so each state is checked for both the choice
  // and the order of items.
  auto cTags = [](const SKarvoMenuState& s) {
    std::vector<ULONG32> c;
    for (const SFamilyMenuItem& i : cKarvoChannelMenuItems(s)) c.push_back(i.ulTag);
    return c;
  };
  SKarvoMenuState s;
  EXPECT_EQ(cTags(s), (std::vector<ULONG32>{3, 5}));
  s.ulKarvoState = KARVO_COPY_DATA_IP_CH;
  // With a copied input in the buffer, the tags 6, 9 and 10 join the two that are present with an
  // empty buffer.
  EXPECT_EQ(cTags(s), (std::vector<ULONG32>{3, 6, 9, 10, 5}));
  // The higher rate takes tag 10 away and leaves the other two.
  s.ulSampleRate = 96000;
  EXPECT_EQ(cTags(s), (std::vector<ULONG32>{3, 6, 9, 5}));
  s.bInput = false;
  s.ulKarvoState = KARVO_COPY_DATA_OP_CH;
  EXPECT_EQ(cTags(s), (std::vector<ULONG32>{1, 2, 4, 7, 11, 5}));
  EXPECT_TRUE(cKarvoChannelMenuItems(s)[1].bSeparatorAfter);
  s.ulKarvoState = KARVO_COPY_DATA_DEVICE;
  s.ulBrumoState = BRUMO_COPY_DATA_OP_CH;
  // Two buffers are filled here, and each adds one item of its own: 13 and 8 take the place of 7
  // and 11.
  EXPECT_EQ(cTags(s), (std::vector<ULONG32>{1, 2, 4, 13, 5, 8}));
  // Restricted with EditOutputGains: an output's menu is empty.
  s.bRestricted = true;
  s.ulRestrictionFlags = 1u << 12;
  EXPECT_TRUE(cTags(s).empty());
  // The bits restrict nothing unless the device is restricted.
  s.bRestricted = false;
  EXPECT_EQ(cTags(s).size(), 6u);
  // Restricted with only input EQ locked: the input's EQ paste goes.
  s = SKarvoMenuState();
  // The state starts afresh, so the rate is no longer 96000 and tag 10 is back. Against the list
  // for an unrestricted input, only tag 9 is missing.
  s.ulKarvoState = KARVO_COPY_DATA_IP_CH;
  s.bRestricted = true;
  s.ulRestrictionFlags = 1u << 2;
  EXPECT_EQ(cTags(s), (std::vector<ULONG32>{3, 6, 10, 5}));
}

TEST_F(KarvoRoutingTest, TheMenuCarriesOutOnlyAnOfferedTag) {
  // The scripted answer is a tag that is not among the two items shown. It must be ignored,
  // otherwise an empty buffer would be pasted over the device.
  m_cShell.ulMenuAnswer = KARVO_MENU_PASTE_DEVICE;  // not offered with an empty buffer
  m_pcDevice->vOpenChannelMenu(0);
  EXPECT_EQ(m_cShell.strMenuTitle, "Contextual Menu");
  EXPECT_EQ(m_cShell.cMenu.size(), 2u);
  EXPECT_TRUE(cQueueIDs().empty());
  m_cShell.ulMenuAnswer = KARVO_MENU_COPY_INPUT;
  m_pcDevice->vOpenChannelMenu(0);
  EXPECT_EQ(m_pcCore->pcGetKarvoCopyData()->ulCurrentState, static_cast<ULONG32>(KARVO_COPY_DATA_IP_CH));
}

TEST_F(KarvoRoutingTest, CopyInputPasteIntoALinkedPairOfAnotherDevice) {
  // The buffers of the three other families are filled beforehand, to show that a Karvo copy
  // empties them. Only one family's copy is held at a time.
  m_pcCore->pcGetBrumoCopyData()->ulCurrentState = BRUMO_COPY_DATA_OP_CH;
  m_pcCore->pcGetCorvelCopyData()->ulCurrentState = 2;
  m_pcCore->pcGetTarvexCopyData()->ulCurrentState = 3;
  objs().m_cGain[0].m_lGain = -150;
  objs().m_cInputPEQ[0][4].m_lGain = 330;
  objs().m_cInputDEQ[0][1].m_ulFrequency = 44000;
  m_pcDevice->vHandleChannelMenuSelection(KARVO_MENU_COPY_INPUT, 0);
  const CKarvoDeviceCopyData* pcBuffer = m_pcCore->pcGetKarvoCopyData();
  EXPECT_EQ(pcBuffer->ulInputChannel, 0u);
  EXPECT_EQ(pcBuffer->cProcObjs.m_cGain[0].m_lGain, -150);
  EXPECT_EQ(m_pcCore->pcGetBrumoCopyData()->ulCurrentState, 0u);
  EXPECT_EQ(m_pcCore->pcGetCorvelCopyData()->ulCurrentState, 0u);
  EXPECT_EQ(m_pcCore->pcGetTarvexCopyData()->ulCurrentState, 0u);
  // The source changes after the copy; the pasted gain has to be -150 all the same.
  objs().m_cGain[0].m_lGain = 0;  // later changes of the source do not reach the buffer

  CKarvoDevice* pc = pcAdd(201);
  vClearQueue(pc);
  // 0x0C has bits 2 and 3 set, so inputs 2 and 3 form a pair and a paste into input 2 has to reach
  // both.
  pc->m_sCurrentMemoryInfo.ucLinkMask[2] = pc->m_sCurrentMemoryInfo.ucLinkMask[3] = 0x0C;
  // The buffer came from input 0, so the paste takes the name of input 0 in the target device.
  // This name differs from the source's, so the check below can tell them apart.
  vKarvoPutName(pc->m_sCurrentMemoryInfo.ucChannelNames[0], 12, "Theirs A");
  pc->vHandleChannelMenuSelection(KARVO_MENU_PASTE_INPUT, 2);
  for (ULONG32 i : {2u, 3u}) {
    EXPECT_EQ(objs(pc).m_cGain[i].m_lGain, -150) << i;
    EXPECT_EQ(objs(pc).m_cInputPEQ[i][4].m_lGain, 330) << i;
    EXPECT_EQ(objs(pc).m_cInputDEQ[i][1].m_ulFrequency, 44000u) << i;
    EXPECT_EQ(pc->strGetChannelName(i), "Theirs A") << i;  // the target's own input A
  }
  EXPECT_EQ(objs(pc).m_cGain[1].m_lGain, 0);
  // One message covers the input section with both inputs of the pair.
  EXPECT_EQ(cQueueIDs(pc), (std::vector<ULONG32>{126}));
  // EQ only leaves the gain.
  objs(pc).m_cGain[1].m_lGain = -10;
  // The band is cleared so that the paste can be seen, and the gain of -10 is a value the copied
  // input does not have.
  objs(pc).m_cInputPEQ[1][4].m_lGain = 0;
  pc->vHandleChannelMenuSelection(KARVO_MENU_PASTE_INPUT_EQ, 1);
  EXPECT_EQ(objs(pc).m_cInputPEQ[1][4].m_lGain, 330);
  EXPECT_EQ(objs(pc).m_cGain[1].m_lGain, -10);
}

TEST_F(KarvoRoutingTest, PasteOutputClampsAt96kAndPasteDeviceKeepsRateAndMode) {
  // Output 1 is channel 5: filters are indexed by output and gains by channel, which is four
  // higher.
  objs().m_cOutputHPF[1].m_ulType = 110;
  objs().m_cGain[5].m_lGain = -250;
  m_pcDevice->vHandleChannelMenuSelection(KARVO_MENU_COPY_OUTPUT, 5);
  CKarvoDevice* pc = pcAdd(201);
  vClearQueue(pc);
  pc->m_sCurrentMemoryInfo.ulSampleRate = 96000;
  pc->vHandleChannelMenuSelection(KARVO_MENU_PASTE_OUTPUT, 8);
  // The paste lowers type 110 to 108 at 96000. The buffer keeps 110, as the paste at 48000 below
  // shows.
  EXPECT_EQ(objs(pc).m_cOutputHPF[4].m_ulType, 108u);
  EXPECT_EQ(objs(pc).m_cGain[8].m_lGain, -250);
  EXPECT_EQ(cQueueIDs(pc), (std::vector<ULONG32>{126, 126, 126}));
  pc->m_sCurrentMemoryInfo.ulSampleRate = 48000;
  pc->vHandleChannelMenuSelection(KARVO_MENU_PASTE_OUTPUT, 9);
  EXPECT_EQ(objs(pc).m_cOutputHPF[5].m_ulType, 110u);

  vKarvoPutName(m_pcDevice->m_sCurrentMemoryInfo.ucPresetName, 64, "Source");
  m_pcDevice->m_sCurrentMemoryInfo.ulRecallFlags = 0x6;
  // Name, recall flags and links are set in the source to values that the target has to take over.
  // The routing mode differs on both sides, so keeping the target's own can be told from copying.
  m_pcDevice->m_sCurrentMemoryInfo.ucLinkMask[0] = m_pcDevice->m_sCurrentMemoryInfo.ucLinkMask[1] = 0x03;
  m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = 4;
  m_pcDevice->vHandleChannelMenuSelection(KARVO_MENU_COPY_DEVICE, 0);
  pc->m_sCurrentMemoryInfo.ulSampleRate = 44100;
  pc->m_sCurrentMemoryInfo.ucRoutingMode = 2;
  pc->m_sDeviceInfo.ucCurrentPreset = 0x83;
  vClearQueue(pc);
  pc->vHandleChannelMenuSelection(KARVO_MENU_PASTE_DEVICE, 0);
  EXPECT_EQ(strKarvoName(pc->m_sCurrentMemoryInfo.ucPresetName, 64), "Source");
  EXPECT_EQ(pc->m_sCurrentMemoryInfo.ulRecallFlags, 0x6u);
  EXPECT_EQ(pc->m_sCurrentMemoryInfo.ucLinkMask[1], 0x03);
  EXPECT_EQ(pc->m_sCurrentMemoryInfo.ulSampleRate, 44100u);
  EXPECT_EQ(pc->m_sCurrentMemoryInfo.ucRoutingMode, 2);
  // The target had 0x83 here. After the paste its settings no longer come from a preset, so the
  // number goes back to 0.
  EXPECT_EQ(pc->m_sDeviceInfo.ucCurrentPreset, 0);
  EXPECT_EQ(objs(pc).m_cGain[5].m_lGain, -250);
  // The header goes first and the four sections follow, the same sequence as after a snapshot
  // recall.
  EXPECT_EQ(cQueueIDs(pc), (std::vector<ULONG32>{125, 126, 126, 126, 126}));
}

TEST_F(KarvoRoutingTest, PasteBrumoOutputTakesEightBandsAndNoNameOrDynamicEQ) {
  CBrumoDeviceCopyData* pcBrumo = m_pcCore->pcGetBrumoCopyData();
  pcBrumo->ulCurrentState = BRUMO_COPY_DATA_OP_CH;
  // Channel 6 is output 2 of the source, which is why the bands are filled at index 2.
  pcBrumo->ulOutputChannel = 6;
  // Sixteen bands with gains from 100 to 115. The target takes the first eight, 100 to 107, and
  // the rest is dropped.
  for (ULONG32 b = 0; b < 16; ++b) pcBrumo->cProcObjs.m_cOutputPEQ[2][b].m_lGain = 100 + static_cast<LONG32>(b);
  pcBrumo->cProcObjs.m_cGain[6].m_lGain = -60;
  // A mark in the dynamic EQ, which this paste has to leave alone.
  objs().m_cOutputDEQ[0][0].m_ulFrequency = 12345;
  m_pcDevice->vHandleChannelMenuSelection(KARVO_MENU_PASTE_BRUMO_OUTPUT, 4);
  for (ULONG32 b = 0; b < 8; ++b) EXPECT_EQ(objs().m_cOutputPEQ[0][b].m_lGain, 100 + static_cast<LONG32>(b));
  EXPECT_EQ(objs().m_cGain[4].m_lGain, -60);
  EXPECT_EQ(objs().m_cOutputDEQ[0][0].m_ulFrequency, 12345u);
  EXPECT_EQ(m_pcDevice->strGetChannelName(4), "Output 1");
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{126, 126, 126}));
}

// Changes a device makes to its settings wholesale are marked and undoable
// one step each, as a knob drag is; one that changes nothing leaves no step.
TEST_F(KarvoRoutingTest, PastesAndTheWizardMarkTheSystemAndUndoInOneStep) {
  m_pcCore->m_bOnline = false;
  objs().m_cGain[0].m_lGain = -150;
  objs().m_cInputPEQ[0][4].m_lGain = 330;
  m_pcDevice->vHandleChannelMenuSelection(KARVO_MENU_COPY_DEVICE, 0);
  CKarvoDevice* pc = pcAdd(201);
  // The state that every undo below has to bring back.
  const std::string strBefore = strSettings(pc);
  struct {
    const char* pchName;
    std::function<void()> fnChange;
  } aCases[] = {
      {"paste device", [&] { pc->vHandleChannelMenuSelection(KARVO_MENU_PASTE_DEVICE, 0); }},
      {"routing wizard", [&] {
         // This wizard links inputs 0 and 1 and sets mode 3, so the header changes even where the
         // gains stay the same.
         m_cDialogs.fnWizard = [](CRoutingWizardDevice* pcWizard) {
           const UCHAR aucLinks[16] = {0x03, 0x03, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
           const XoverInfo sXover{};
           pcWizard->vSetRoutingMode(3, aucLinks, &sXover, false, false);
         };
         pc->vShowRoutingWizard();
       }},
  };
  for (const auto& s : aCases) {
    SCOPED_TRACE(s.pchName);
    // History and modified mark are cleared before each case, so that what is found afterwards
    // comes from this one change.
    m_pcCore->vClearUndoRedo();
    m_pcCore->vClearModified();
    s.fnChange();
    EXPECT_TRUE(m_pcCore->bIsModified());
    ASSERT_TRUE(m_pcCore->bCanUndo());
    EXPECT_TRUE(strSettings(pc) != strBefore);
    m_pcCore->vUndo(1);
    // Compared by position, so a failure names the byte where the two states part.
    EXPECT_EQ(iFirstDifference(strSettings(pc), strBefore), -1);
    EXPECT_FALSE(m_pcCore->bCanUndo()) << "one step";
    m_pcCore->vRedo(1);
    EXPECT_TRUE(strSettings(pc) != strBefore);
    // Undone again after the redo, because the next case starts from the same device and compares
    // with the same state.
    m_pcCore->vUndo(1);
  }
  // A paste of an input into a linked pair, undone: both inputs go back.
  m_pcDevice->vHandleChannelMenuSelection(KARVO_MENU_COPY_INPUT, 0);
  m_pcCore->vClearUndoRedo();
  m_pcCore->vClearModified();
  // The link is written straight into the header, without a step in the history. The comparison
  // state is therefore taken after it, and the undo must not remove the link.
  pc->m_sCurrentMemoryInfo.ucLinkMask[2] = pc->m_sCurrentMemoryInfo.ucLinkMask[3] = 0x0C;
  const std::string strLinked = strSettings(pc);
  pc->vHandleChannelMenuSelection(KARVO_MENU_PASTE_INPUT, 2);
  EXPECT_EQ(objs(pc).m_cGain[3].m_lGain, -150);
  EXPECT_TRUE(m_pcCore->bIsModified());
  m_pcCore->vUndo(1);
  EXPECT_EQ(objs(pc).m_cGain[2].m_lGain, 0);
  EXPECT_EQ(objs(pc).m_cGain[3].m_lGain, 0);
  EXPECT_EQ(iFirstDifference(strSettings(pc), strLinked), -1);
  // The same paste into the source itself changes nothing: no step, not modified.
  m_pcCore->vClearUndoRedo();
  m_pcCore->vClearModified();
  // The buffer was copied from this very input and nothing has changed since, so the paste writes
  // the values already there.
  m_pcDevice->vHandleChannelMenuSelection(KARVO_MENU_PASTE_INPUT, 0);
  EXPECT_FALSE(m_pcCore->bCanUndo());
  EXPECT_FALSE(m_pcCore->bIsModified());
  // A device that has left: its step does nothing and the stacks stay whole.
  m_pcDevice->vHandleChannelMenuSelection(KARVO_MENU_COPY_DEVICE, 0);
  pc->vHandleChannelMenuSelection(KARVO_MENU_PASTE_DEVICE, 0);
  ASSERT_TRUE(m_pcCore->bCanUndo());
  // The device leaves the system while a step for it is still on the undo stack. The object itself
  // lives on until the test destroys it at the end.
  m_pcCore->vDeleteDevice(pc->ulGetDeviceID(), false);  // no undo record: the device is ours
  m_pcCore->vUndo(1);
  // The step has moved to the redo side as usual, although there was no device to apply it to.
  EXPECT_TRUE(m_pcCore->bCanRedo());
  CDevice::vDestroy(pc);
}

}  // namespace
}  // namespace vantor_test
