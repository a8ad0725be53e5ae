// Parameter routing into devices, link groups and panels, and the core
// parameters 1 to 35.
#include <gtest/gtest.h>

#include <functional>

#include "Core/CommsMessage.h"
#include "Core/LinkObject.h"
#include "Core/ProcObjs/ProcObj.h"
#include "Core/SystemSnapshot.h"
#include "Core/UndoRedo.h"
#include "SystemFixture.h"

namespace vantor_test {
namespace {

// Drives the core through parameter writes, reads and enablement queries and checks the outcome on
// fakes that record it: devices log their writes, panels log what they are told, and the platform
// keeps posted messages, notes and scripted answers. A write to a device goes on through the link
// groups to other devices and to the panels, while a write to a core parameter runs a command.
// Posted messages pile up in the platform, so a test clears those of its setup before the step it
// checks. Death tests run their statement in a child process, so a failing write leaves the
// parent's system as it was.
class RoutingTest : public CSystemTest {
 protected:
  // A device link (or channel link) of the given members, selected.
  CLinkObject* pcLink(ULONG32 ulType, std::vector<CParamRef> cMembers) {
    // Types other than the device type give a channel link here, so tests of object links write
    // the core parameter themselves.
    vWriteCore(ulType == LINK_TYPE_DEVICE ? CORE_PARAM_ADD_DEVICE_LINK : CORE_PARAM_ADD_CHANNEL_LINK);
    // A new group goes to the end of the list, so it is found by the last index and not through
    // the selection.
    CLinkObject* pc = m_pcCore->pcGetLink(m_pcCore->ulGetNumLinks() - 1);
    for (const CParamRef& c : cMembers) pc->vAddMember(c);
    return pc;
  }
};

// Three results must agree in each case: the write logged by A, the copy logged by B over the
// device link, and the modified flag. A write dropped as equal must leave no trace in them.
TEST_F(RoutingTest, AWriteReachesTheDeviceOnlyWhenTheValueChanges) {
  struct SCase {
    const char* pchName;
    CParam cCurrent;  // what the device holds (device word filled in below)
    CParam cWritten;
    bool bReaches;
  };
  // Device 0 is a placeholder, since the real id is known once the case has made its devices.
  const CParamRef r(0, 2, 3, 1, 0, 0);
  // This address is exempt from the comparison: 7 written over 7 still goes through, while the
  // equal writes at the other address are dropped.
  const CParamRef rLimiter(0, 5, 4, 6, 0, 0);
  // The pairs differ by the smallest step, as -300 and -301 or 1000 and 1001. The texts abc and
  // abd have equal length, so comparing lengths alone would wrongly drop the write.
  const SCase asCases[] = {
      {"equal gain", CParam::cMakeGain(r, -300), CParam::cMakeGain(r, -300), false},
      {"other gain", CParam::cMakeGain(r, -300), CParam::cMakeGain(r, -301), true},
      {"equal unsigned", CParam(r, 1000, PARAM_FREQ), CParam(r, 1000, PARAM_FREQ), false},
      {"other unsigned", CParam(r, 1000, PARAM_FREQ), CParam(r, 1001, PARAM_FREQ), true},
      {"text of the same length", CParam(r, "abc"), CParam(r, "abd"), true},
      {"equal text", CParam(r, "abc"), CParam(r, "abc"), false},
      {"object 4 parameter 6 always", CParam(rLimiter, 7, PARAM_FREQ), CParam(rLimiter, 7, PARAM_FREQ), true},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    // Each case gets a new core, so links, devices and logs of the case before cannot add to its
    // counts.
    vMakeCore(true);
    CFakeDevice* pcA = pcAdd();
    CFakeDevice* pcB = pcAdd();
    pcLink(LINK_TYPE_DEVICE, {cRef(pcA, 0, 0, 0), cRef(pcB, 0, 0, 0)});
    CParam cCurrent = s.cCurrent, cWritten = s.cWritten;
    cCurrent.pcGetParamRef()->vSetDeviceID(pcA->ulGetDeviceID());
    cWritten.pcGetParamRef()->vSetDeviceID(pcA->ulGetDeviceID());
    pcA->vPutValue(cCurrent);
    // Adding devices and links and placing the value may set the flag or fill the log, so both are
    // cleared right before the write under test.
    m_pcCore->vClearModified();
    pcA->vClearWrites();

    vWrite(cWritten);

    EXPECT_EQ(pcA->cGetWrites().size(), s.bReaches ? 1u : 0u);
    EXPECT_EQ(pcB->cGetWrites().size(), s.bReaches ? 1u : 0u) << "the link follows the device";
    EXPECT_EQ(m_pcCore->bIsModified(), s.bReaches);
  }
}

// A is in two groups at once, so one write must reach B through the device link and C through the
// channel link.
TEST_F(RoutingTest, LinkGroupsCarryTheChangeWithTheCallersFlags) {
  CFakeDevice* pcA = pcAdd();
  CFakeDevice* pcB = pcAdd();
  CFakeDevice* pcC = pcAdd();
  pcLink(LINK_TYPE_DEVICE, {cRef(pcA, 0, 0, 0), cRef(pcB, 0, 0, 0)});
  // The channel link pairs channel 3 of A with channel 6 of C, so a forwarded write must have its
  // channel replaced.
  pcLink(LINK_TYPE_CHANNEL, {CParamRef(pcA->ulGetDeviceID(), 3, 0, 0), CParamRef(pcC->ulGetDeviceID(), 6, 0, 0)});

  // Channel 3, object 2, parameter 1 of A becomes the same address on B, as a device link changes
  // the device alone, and channel 6, object 2, parameter 1 on C. The two flags must arrive
  // unchanged as bSend and bKeep.
  vWrite(CParam::cMakeGain(cRef(pcA, 3, 2, 1), -700), true, true);
  ASSERT_EQ(pcB->cGetWrites().size(), 1u);
  EXPECT_EQ(pcB->cGetWrites()[0].cParam.cGetParamRef(), cRef(pcB, 3, 2, 1));
  EXPECT_TRUE(pcB->cGetWrites()[0].bSend);
  EXPECT_TRUE(pcB->cGetWrites()[0].bKeep);
  ASSERT_EQ(pcC->cGetWrites().size(), 1u);
  EXPECT_EQ(pcC->cGetWrites()[0].cParam.cGetParamRef(), cRef(pcC, 6, 2, 1));
  EXPECT_EQ(pcC->cGetWrites()[0].cParam.lGetValue(), -700);

  // Object 0, parameter 2 stays with its device; so does a write without links.
  for (CFakeDevice* pc : {pcA, pcB, pcC}) pc->vClearWrites();
  vWrite(CParam(cRef(pcA, 3, 0, 2), 1, PARAM_BOOL));
  // The last argument switches link following off. The value moves from -700 to -800 so that A
  // itself does not drop the write as equal; A then has two writes and the others none.
  vWrite(CParam::cMakeGain(cRef(pcA, 3, 2, 1), -800), true, false, false);
  EXPECT_EQ(pcA->cGetWrites().size(), 2u);
  EXPECT_TRUE(pcB->cGetWrites().empty());
  EXPECT_TRUE(pcC->cGetWrites().empty());
}

// Two panels are open but one of them shows the parameter, which separates being told of a change
// from having something to redraw.
TEST_F(RoutingTest, OpenPanelsGetTheirRectanglesPosted) {
  CFakeDevice* pcA = pcAdd();
  const CParamRef r = cRef(pcA, 1, 0, 1);
  CFakePanel& cShowing = m_cPanelA;
  CFakePanel& cOther = m_cPanelB;
  cShowing.m_cShown = {r};
  // The second rectangle has no width (5 to 5) and the third no height (3 to 3), so two of the
  // four are left to post.
  cShowing.m_cRects = {CXPRect(1, 2, 11, 12), CXPRect(5, 5, 5, 9), CXPRect(0, 3, 8, 3), CXPRect(20, 20, 30, 40)};
  m_pcCore->ulAddOpenPanel(&cShowing);
  m_pcCore->ulAddOpenPanel(&cOther);
  m_cPanels.m_pcSysMon->m_cShown = {r};
  m_cPanels.m_pcSysMon->m_cRects = {CXPRect(0, 0, 50, 50)};
  // Opening panels and adding the device may post messages of their own, which would spoil the
  // count of two below.
  cPostedAndClear();

  vWrite(CParam::cMakeGain(r, -100));

  m_cPlatform.ulDrain();
  std::vector<SCoreMessage> cPosted = m_cPlatform.cMessages();
  ASSERT_EQ(cPosted.size(), 2u) << "zero-width and zero-height rectangles are not posted";
  for (const SCoreMessage& s : cPosted) {
    EXPECT_EQ(s.ulCode, CORE_MSG_REDRAW_PANEL_RECT);
    // The first data word carries the panel's address, which tells the receiver whose rectangle to
    // redraw.
    EXPECT_EQ(s.ulData1, reinterpret_cast<uintptr_t>(&cShowing));
  }
  EXPECT_EQ(cPosted[0].rcRect, CXPRect(1, 2, 11, 12));
  EXPECT_EQ(cPosted[1].rcRect, CXPRect(20, 20, 30, 40));
  // An open panel is told of the change even when it does not show the parameter; it just returns
  // no rectangles.
  EXPECT_EQ(cOther.m_cChanged.size(), 1u);
  EXPECT_EQ(m_cPanels.m_pcSysMon->m_cChanged.size(), 1u) << "the main panel is told, nothing posted for it";

  // The calling panel given to the panel update collects its own rectangles.
  m_cPlatform.vClearMessages();
  CParam c = CParam::cMakeGain(r, -100);
  std::vector<CXPRect> cRects;
  // With the showing panel as the caller, its rectangles come back in cRects instead of being
  // posted. The empty ones are not filtered on this path, hence four and not two.
  m_pcCore->vUpdatePanelsForParameter(&c, cRects, &cShowing);
  EXPECT_EQ(cRects.size(), 4u);
  EXPECT_TRUE(m_cPlatform.cMessages().empty());
}

// The link and the open panel are there so that a reading treated as an ordinary write would show
// up: as a copy in B, as a modified system or in the panel's m_cChanged.
TEST_F(RoutingTest, MeterReadingsSkipComparisonLinksAndTheModifiedFlag) {
  CFakeDevice* pcA = pcAdd();
  CFakeDevice* pcB = pcAdd();
  pcLink(LINK_TYPE_DEVICE, {cRef(pcA, 0, 0, 0), cRef(pcB, 0, 0, 0)});
  CFakePanel& cPanel = m_cPanelA;
  m_pcCore->ulAddOpenPanel(&cPanel);
  m_pcCore->vClearModified();
  CParam c = CParam::cMakeGain(cRef(pcA, 0, 9, 0), 0);  // equal to what the model holds
  std::vector<CXPRect> cRects;
  // An ordinary write of an equal value would be dropped before the device; this path hands it
  // over regardless and tells the panel through m_cMeterChanged.
  m_pcCore->vSetMeterParameter(&c, cRects, nullptr, false);
  EXPECT_EQ(pcA->cGetWrites().size(), 1u);
  EXPECT_TRUE(pcB->cGetWrites().empty());
  EXPECT_FALSE(m_pcCore->bIsModified());
  EXPECT_EQ(cPanel.m_cMeterChanged.size(), 1u);
  EXPECT_TRUE(cPanel.m_cChanged.empty());
}

TEST_F(RoutingTest, UnknownDevices) {
  CFakeDevice* pcA = pcAdd();
  // With a single device in the system, an id 50 above its own matches nothing.
  const CParamRef cUnknown(pcA->ulGetDeviceID() + 50, 0, 0, 1, 0, 0);
  const CParamRef cNone(0, 0, 0, 1, 0, 0);
  for (const CParamRef& r : {cUnknown, cNone}) {
    // Reads and queries of an unknown device are tolerated and give a default parameter, not
    // enabled and not hidden. Writes to the same address stop the process, as the death tests
    // below show.
    EXPECT_EQ(m_pcCore->cGetParameter(r), CParam());
    EXPECT_FALSE(m_pcCore->bParameterEnabled(r));
    EXPECT_FALSE(m_pcCore->bParameterHidden(r));
  }
  // A hidden parameter of a real device proves that the false answers above come from the missing
  // device and not from a query that is false throughout.
  pcA->vSetHidden(cRef(pcA, 0, 0, 1), true);
  EXPECT_TRUE(m_pcCore->bParameterHidden(cRef(pcA, 0, 0, 1)));
  EXPECT_FALSE(m_pcCore->bParameterHidden(cCoreParamRef(CORE_PARAM_ONLINE)));
  // The pattern is searched for in the child's error output, where the failed assertion prints its
  // expression.
  EXPECT_DEATH(vWrite(CParam::cMakeGain(cUnknown, 1)), "false");
  EXPECT_DEATH(vWrite(CParam::cMakeGain(cNone, 1)), "false");
  CParam c = CParam::cMakeGain(cUnknown, 1);
  std::vector<CXPRect> cRects;
  EXPECT_DEATH(m_pcCore->vSetMeterParameter(&c, cRects, nullptr, false), "false");
}

TEST_F(RoutingTest, CoreParameterReads) {
  pcAdd();
  vWriteCore(CORE_PARAM_ADD_DEVICE_LINK);
  vWriteCore(CORE_PARAM_ADD_CHANNEL_LINK);
  // Flag writes and reads act on the selected group, so the second group is selected before its
  // flags are set.
  vWriteCore(CORE_PARAM_SELECTED_LINK, 1);
  // The index carries the mask and the value says set or clear. A new group starts with 0x1, so
  // setting 0x100 gives 0x101; below, mask 0x100 reads 1 and mask 0x200 reads 0.
  vWriteCore(CORE_PARAM_LINK_FLAGS, 1, 0x100);  // flags 0x101
  struct SCase {
    ULONG32 ulParameter, ulIndex, ulType, ulValue;
  } const asCases[] = {
      {CORE_PARAM_ONLINE, 0, PARAM_BOOL, 0},
      {CORE_PARAM_GLOBAL_MUTE, 0, PARAM_BOOL, 0},
      {CORE_PARAM_SHOW_LINKING_PANEL, 0, PARAM_BOOL, 1},
      {CORE_PARAM_SELECTED_LINK, 0, PARAM_MULTI, 1},
      {CORE_PARAM_LINK_FLAGS, 0x100, PARAM_BOOL, 1},
      {CORE_PARAM_LINK_FLAGS, 0x200, PARAM_BOOL, 0},
      {CORE_PARAM_SELECTED_SNAPSHOT, 0, PARAM_MULTI, 0},
      {CORE_PARAM_SHOW_SNAPSHOT_PANEL, 0, PARAM_BOOL, 0},
      {CORE_PARAM_UNDO, 0, PARAM_BOOL, 0},
      {18, 0, PARAM_BOOL, 0},
      {27, 0, PARAM_BOOL, 0},
      {32, 0, PARAM_BOOL, 0},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.ulParameter);
    const CParam c = cReadCore(s.ulParameter, s.ulIndex);
    // The answer carries the address it was asked for, index included, so a caller can match it to
    // its request.
    EXPECT_EQ(c.cGetParamRef(), cCoreParamRef(s.ulParameter, s.ulIndex));
    EXPECT_EQ(c.ulGetParamType(), s.ulType);
    EXPECT_EQ(c.ulGetValue(), s.ulValue);
  }
  // 0 and 36 lie just outside the range of 1 to 35 and must assert instead of returning a value.
  EXPECT_DEATH(cReadCore(0), "false");
  EXPECT_DEATH(cReadCore(36), "false");
}

// The patterns join the public method's name to the failed expression, so an assertion raised on
// behalf of a read must not name the write, nor a meter write the ordinary one.
TEST_F(RoutingTest, ProgrammingErrorsNameTheOperationTheCallerUsed) {
  // No link group and no snapshot: every selection is out of range.
  CParam cMeter = CParam::cMakeGain(CParamRef(99, 0, 0, 1, 0, 0), 1);
  std::vector<CXPRect> cRects;
  struct SCase {
    const char* pchName;
    // The call is stored and not made here, because it has to run inside the death test's child
    // process.
    std::function<void()> fnCall;
    const char* pchMessage;
  } const asCases[] = {
      {"read of 36", [&] { cReadCore(36); }, "in cGetParameter .*: false"},
      {"enablement of 27", [&] { m_pcCore->bParameterEnabled(cCoreParamRef(27)); }, "in bParameterEnabled .*: false"},
      {"selected link", [&] { vWriteCore(CORE_PARAM_SELECTED_LINK, 0); }, "in vSetParameter .*: false"},
      {"link flags", [&] { vWriteCore(CORE_PARAM_LINK_FLAGS, 1, 4); }, "in vSetParameter .*: false"},
      {"delete snapshot", [&] { vWriteCore(CORE_PARAM_DELETE_SNAPSHOT); }, "in vSetParameter .*: false"},
      {"selected snapshot", [&] { vWriteCore(CORE_PARAM_SELECTED_SNAPSHOT, 0); }, "in vSetParameter .*: false"},
      {"unknown device", [&] { vWrite(CParam::cMakeGain(CParamRef(99, 0, 0, 1, 0, 0), 1)); },
       "in vSetParameter .*: false"},
      {"meter of an unknown device", [&] { m_pcCore->vSetMeterParameter(&cMeter, cRects, nullptr, false); },
       "in vSetMeterParameter .*: false"},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    EXPECT_DEATH(s.fnCall(), s.pchMessage);
  }
}

// The value decides the state here: 1 goes online and 0 offline, unlike the global mute command,
// which toggles.
TEST_F(RoutingTest, OnlineCommandFollowsTheValueWritten) {
  vWriteCore(CORE_PARAM_ONLINE, 1);
  EXPECT_TRUE(m_pcCore->bIsOnline());
  EXPECT_EQ(cReadCore(CORE_PARAM_ONLINE).ulGetValue(), 1u);
  // The codes are compared as a list, so their order counts as well as their presence.
  EXPECT_EQ(cPostedAndClear(),
            (std::vector<ULONG32>{CORE_MSG_REDRAW_RACK, CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_UPDATE_SYSMON_METERS}));
  vWriteCore(CORE_PARAM_ONLINE, 0);
  EXPECT_FALSE(m_pcCore->bIsOnline());
  EXPECT_EQ(cReadCore(CORE_PARAM_ONLINE).ulGetValue(), 0u);
}

TEST_F(RoutingTest, LinkingManagerCommands) {
  vWriteCore(CORE_PARAM_ADD_DEVICE_LINK);
  vWriteCore(CORE_PARAM_ADD_CHANNEL_LINK);
  cPostedAndClear();
  CFakeLinkingPanel& cLinking = *m_cPanels.m_pcLinking;
  // Making the first group has already rebuilt the panel, so the count is compared with this
  // starting value and not with zero.
  const int iRebuilds = cLinking.m_iRebuilds;
  vWriteCore(CORE_PARAM_SELECTED_LINK, 1);
  EXPECT_EQ(m_pcCore->ulGetSelectedLink(), 1u);
  EXPECT_EQ(cLinking.m_iRebuilds, iRebuilds + 1);
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_MAIN_VIEW}));

  // The core does not edit the group itself for these commands: each passes on to one call of the
  // linking panel, which knows the selected device or channel, and then the main view is redrawn.
  struct SCase {
    ULONG32 ulParameter;
    const char* pchCall;
  } const asCases[] = {
      {CORE_PARAM_ADD_DEVICE_TO_LINK, "vAddSelectedDeviceToLink"},
      {CORE_PARAM_REMOVE_DEVICE_FROM_LINK, "vRemoveSelectedDeviceFromLink"},
      {CORE_PARAM_ADD_CHANNEL_TO_LINK, "vAddSelectedChannelToLink"},
      {CORE_PARAM_REMOVE_CHANNEL_FROM_LINK, "vRemoveSelectedChannelFromLink"},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchCall);
    cLinking.m_cCalls.clear();
    vWriteCore(s.ulParameter);
    EXPECT_EQ(cLinking.m_cCalls, std::vector<std::string>{s.pchCall});
    EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_MAIN_VIEW}));
  }

  cLinking.m_cCalls.clear();
  // These two are methods of the core and not parameters, but they end in the linking panel in the
  // same way.
  m_pcCore->vCopySettingsFromLinkedDeviceAndLink();
  m_pcCore->vCopySettingsFromLinkedChannelAndLink();
  EXPECT_EQ(cLinking.m_cCalls, (std::vector<std::string>{"vCopySettingsFromLinkedDeviceAndLink",
                                                         "vCopySettingsFromLinkedChannelAndLink"}));
}

// One core is carried through the whole test, so each block depends on the state left by the one
// before: empty, one device, online, offline again, then with link groups.
TEST_F(RoutingTest, CoreParameterEnablement) {
  EXPECT_TRUE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_FILE_OPEN)));
  // Parameter 31 counts as enabled although writing it does nothing.
  EXPECT_TRUE(m_pcCore->bParameterEnabled(cCoreParamRef(31)));
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_DELETE_DEVICE))) << "no device";
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_STORE_SNAPSHOT)));
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_STORE_GLOBAL_PRESET)));
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_UNDO)));
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_DELETE_LINK)));
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_DELETE_RACK)));

  // The second argument makes the addition undoable, which is why the undo command becomes enabled
  // below. A plain pcAdd leaves nothing on the undo stack.
  pcAdd(FAKE_TYPE_A, true);
  EXPECT_TRUE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_DELETE_DEVICE)));
  EXPECT_TRUE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_UNDO)));
  EXPECT_TRUE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_STORE_SNAPSHOT)));
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_DELETE_RACK))) << "first rack";

  m_pcCore->m_cAppPreferences.m_ulGoOnlineDefault = 0;
  m_pcCore->vSetOnline(true);
  // Going online takes back what the device had just enabled: deleting it and undoing its
  // addition, and also opening a file.
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_FILE_OPEN)));
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_DELETE_DEVICE)));
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_UNDO))) << "an addition online";
  m_pcCore->vSetOnline(false);

  // After deleting the last link group the selection may equal the count.
  vWriteCore(CORE_PARAM_ADD_DEVICE_LINK);
  vWriteCore(CORE_PARAM_ADD_DEVICE_LINK);
  // The later of two groups is selected, so deleting it leaves a count of 1 and a selection of 1,
  // one past the end.
  vWriteCore(CORE_PARAM_SELECTED_LINK, 1);
  EXPECT_TRUE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_ADD_DEVICE_TO_LINK)));
  vWriteCore(CORE_PARAM_DELETE_LINK);
  EXPECT_EQ(m_pcCore->ulGetSelectedLink(), 1u);
  // In that state the commands that need a selected group must report disabled instead of reaching
  // for a group that is not there.
  for (ULONG32 ul : {CORE_PARAM_DELETE_LINK, CORE_PARAM_LINK_FLAGS, CORE_PARAM_ADD_DEVICE_TO_LINK,
                     CORE_PARAM_REMOVE_DEVICE_FROM_LINK, CORE_PARAM_ADD_CHANNEL_TO_LINK,
                     CORE_PARAM_REMOVE_CHANNEL_FROM_LINK})
    EXPECT_FALSE(m_pcCore->bParameterEnabled(cCoreParamRef(ul))) << ul;
  // Reading the flags is tolerated too and gives 0, whereas writing them with such a selection
  // asserts.
  EXPECT_EQ(cReadCore(CORE_PARAM_LINK_FLAGS, 1).ulGetValue(), 0u);

  // 18, 27 and 32 can be read but have no enablement rule, so they assert here like the
  // out-of-range 0 and 36.
  for (ULONG32 ul : {0u, 18u, 27u, 32u, 36u}) EXPECT_DEATH(m_pcCore->bParameterEnabled(cCoreParamRef(ul)), "false");
}

// The index of the flags parameter is a mask naming one choice. Whether it is enabled depends on
// the group's type and mode and on the family and channel of its member, so each case builds a
// group with at most one member.
TEST_F(RoutingTest, LinkFlagsEnablement) {
  CFakeDevice* pcA = pcAdd(FAKE_TYPE_A);  // family 1, 4 inputs of 12 channels
  CFakeDevice* pcB = pcAdd(FAKE_TYPE_B);  // family 2
  CFakeDevice* pcC = pcAdd(FAKE_TYPE_C);  // family 3
  // Family 1 has inputs 0 to 3 and outputs 4 to 11. So mask 0x4 is enabled for channel 3, mask
  // 0x100 for channel 4 but not for 3, and channel 12 is already past the end.
  struct SCase {
    const char* pchName;
    ULONG32 ulType, ulFlags;
    // A null master means that no member is added, which leaves no family to judge by and disables
    // the mask.
    CDevice* pcMaster;
    ULONG32 ulChannel, ulMask;
    bool bEnabled;
  } const asCases[] = {
      {"device link, link all except", LINK_TYPE_DEVICE, 0x2, pcA, 0, 0x4, true},
      {"device link, link all", LINK_TYPE_DEVICE, 0x1, pcA, 0, 0x4, false},
      {"mode choice always", LINK_TYPE_DEVICE, 0x1, pcA, 0, 0x1, true},
      {"channel link, link all", LINK_TYPE_CHANNEL, 0x1, pcA, 0, 0x4, false},
      {"family 1 input gain", LINK_TYPE_CHANNEL, 0x2, pcA, 3, 0x4, true},
      {"family 1 input, output bit", LINK_TYPE_CHANNEL, 0x2, pcA, 3, 0x100, false},
      {"family 1 output gain", LINK_TYPE_CHANNEL, 0x2, pcA, 4, 0x100, true},
      {"family 1 beyond the channels", LINK_TYPE_CHANNEL, 0x2, pcA, 12, 0x100, false},
      {"family 2 input GEQ", LINK_TYPE_CHANNEL, 0x2, pcB, 0, 0x2000, true},
      {"family 2 output DEQ bit", LINK_TYPE_CHANNEL, 0x2, pcB, 5, 0x1000, false},
      {"family 2 output EQ", LINK_TYPE_CHANNEL, 0x2, pcB, 5, 0x400, true},
      {"other family", LINK_TYPE_CHANNEL, 0x2, pcC, 0, 0x4, false},
      {"no member", LINK_TYPE_CHANNEL, 0x2, nullptr, 0, 0x4, false},
      {"object link", LINK_TYPE_OBJECT, 0x2, pcA, 0, 0x4, false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    while (m_pcCore->ulGetNumLinks()) {
      // Deleting acts on the selection and can leave it past the end, so the first group is
      // selected again before each deletion.
      vWriteCore(CORE_PARAM_SELECTED_LINK, 0);
      vWriteCore(CORE_PARAM_DELETE_LINK);
    }
    vWriteCore(s.ulType == LINK_TYPE_DEVICE    ? CORE_PARAM_ADD_DEVICE_LINK
               : s.ulType == LINK_TYPE_CHANNEL ? CORE_PARAM_ADD_CHANNEL_LINK
                                               : CORE_PARAM_ADD_OBJECT_LINK);
    CLinkObject* pcL = m_pcCore->pcGetLink(0);
    // The flags are put in directly, replacing the link-all mode of a new group, so the case does
    // not depend on how flag writes combine.
    pcL->m_ulFlags = s.ulFlags;
    if (s.pcMaster) pcL->vAddMember(CParamRef(s.pcMaster->ulGetDeviceID(), s.ulChannel, 0, 0));
    EXPECT_EQ(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_LINK_FLAGS, s.ulMask)), s.bEnabled);
  }
}

// Covers the life of the groups in order: making one of each type, changing flags on the first,
// then deleting them until none is left. Later steps rely on the indexes made earlier.
TEST_F(RoutingTest, LinkGroupCommands) {
  struct SCase {
    ULONG32 ulParameter;
    const char* pchName;
    ULONG32 ulType;
  } const asCases[] = {
      {CORE_PARAM_ADD_DEVICE_LINK, "Device Link 1", LINK_TYPE_DEVICE},
      {CORE_PARAM_ADD_CHANNEL_LINK, "Channel Link 2", LINK_TYPE_CHANNEL},
      {CORE_PARAM_ADD_OBJECT_LINK, "Object Link 3", LINK_TYPE_OBJECT},
      {CORE_PARAM_ADD_PARAMETER_LINK, "Parameter Link 4", LINK_TYPE_PARAMETER},
  };
  // The number in the name comes from the place in the whole list and not from a count per type,
  // so the first channel link is called Channel Link 2.
  for (const SCase& s : asCases) {
    vWriteCore(s.ulParameter);
    CLinkObject* pc = m_pcCore->pcGetLink(m_pcCore->ulGetNumLinks() - 1);
    EXPECT_EQ(pc->m_strName, s.pchName);
    EXPECT_EQ(pc->m_ulLinkType, s.ulType);
    EXPECT_EQ(pc->m_ulFlags, LINK_FLAG_LINK_ALL);
  }
  EXPECT_EQ(m_pcCore->ulGetSelectedLink(), 0u) << "a new link group is not selected";
  EXPECT_EQ(m_cPanels.m_pcLinking->m_iRebuilds, 1) << "only when the first group is made";
  // Four additions give five codes: the first group also redraws the toolbar, the other three just
  // the main view.
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_MAIN_VIEW, CORE_MSG_REDRAW_TOOLBAR,
                                                      CORE_MSG_REDRAW_MAIN_VIEW, CORE_MSG_REDRAW_MAIN_VIEW,
                                                      CORE_MSG_REDRAW_MAIN_VIEW}));

  // The flags: the two modes exclude each other; other masks set or clear.
  struct SFlags {
    // The rows build on each other, starting from 0x1. Choosing 0x2 replaces 0x1 even with value
    // 0; 0x104 with 1 gives 0x106; 0x4 with 0 gives 0x102; choosing 0x1 gives 0x101. The last row
    // clears 0x100 with value 3, so a nonzero value is not enough to set a bit.
    ULONG32 ulMask, ulValue, ulFlagsAfter;
  } const asFlags[] = {
      {0x2, 0, 0x2}, {0x104, 1, 0x106}, {0x4, 0, 0x102}, {0x1, 7, 0x101}, {0x100, 3, 0x1},
  };
  for (const SFlags& s : asFlags) {
    vWriteCore(CORE_PARAM_LINK_FLAGS, s.ulValue, s.ulMask);
    EXPECT_EQ(m_pcCore->pcGetLink(0)->m_ulFlags, s.ulFlagsAfter) << s.ulMask;
  }

  // The last of four groups is deleted while selected. The selection stays at 3 with three groups
  // left, so a flag write, or selecting 3 anew, must assert.
  vWriteCore(CORE_PARAM_SELECTED_LINK, 3);
  vWriteCore(CORE_PARAM_DELETE_LINK);
  EXPECT_EQ(m_pcCore->ulGetNumLinks(), 3u);
  EXPECT_EQ(m_pcCore->ulGetSelectedLink(), 3u);
  EXPECT_DEATH(vWriteCore(CORE_PARAM_LINK_FLAGS, 1, 4), "false");
  EXPECT_DEATH(vWriteCore(CORE_PARAM_SELECTED_LINK, 3), "false");
  cPostedAndClear();
  for (int i = 0; i < 3; ++i) {
    vWriteCore(CORE_PARAM_SELECTED_LINK, 0);
    vWriteCore(CORE_PARAM_DELETE_LINK);
  }
  const std::vector<ULONG32> cCodes = cPostedAndClear();
  // The toolbar is redrawn when the list becomes empty, the counterpart of its redraw for the
  // first group. The codes before it are left unchecked.
  EXPECT_EQ(cCodes.back(), CORE_MSG_REDRAW_TOOLBAR) << "the last group gone";
}

TEST_F(RoutingTest, GlobalMuteTogglesWhateverIsWritten) {
  CFakeDevice* pcA = pcAdd();
  m_pcCore->vClearModified();
  // Writing 0 turns the mute on and writing 1 later turns it off, so the value cannot be what
  // decides.
  vWriteCore(CORE_PARAM_GLOBAL_MUTE, 0);
  EXPECT_TRUE(m_pcCore->bGetGlobalMute());
  {
    // The queue is guarded by the device's mutex. The block releases it before the next core
    // command, which could otherwise wait on a mutex this thread already holds.
    std::lock_guard<std::mutex> cLock(pcA->m_cMutex);
    ASSERT_EQ(pcA->ulGetQueueLength(), 1u);
    EXPECT_EQ(pcA->pcGetQueuedMessage(0)->ulGetMessageID(), (ULONG32)SET_GLOBAL_MUTE);
    // The payload is the new state, 1, and not the 0 that was written.
    EXPECT_EQ(ulXPGetULONG32(pcA->pcGetQueuedMessage(0)->pchGetPayload()), 1u);
  }
  EXPECT_EQ(cPostedAndClear(),
            (std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_REDRAW_RACK, CORE_MSG_REDRAW_MAIN_VIEW}));
  vWriteCore(CORE_PARAM_GLOBAL_MUTE, 1);
  EXPECT_FALSE(m_pcCore->bGetGlobalMute());
  EXPECT_FALSE(m_pcCore->bIsModified()) << "core actions do not mark the system modified";
}

TEST_F(RoutingTest, RackCommands) {
  CFakeDevice* pcA = pcAdd();
  vWriteCore(CORE_PARAM_ADD_RACK);
  ASSERT_EQ(m_pcCore->ulGetNumRacks(), 2u);
  EXPECT_EQ(m_pcCore->pcGetRack(1)->m_strName, "Rack 2");
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_RACK}));

  // The selected device stands in the first rack: nothing happens.
  vWriteCore(CORE_PARAM_DELETE_RACK);
  // The first rack cannot be deleted, and the refused command must not post a redraw either.
  EXPECT_EQ(m_pcCore->ulGetNumRacks(), 2u);
  EXPECT_TRUE(cPostedAndClear().empty());

  CFakeDevice* pcB = pcAdd();
  CFakeDevice* pcC = pcAdd();
  // New devices land in the first rack, so each is taken out there before it joins the second;
  // otherwise it would stand in both.
  for (CDevice* pc : {pcB, pcC}) {
    m_pcCore->pcGetRack(0)->bRemoveDevice(pc);
    m_pcCore->pcGetRack(1)->vAddDevice(pc);
  }
  // The rack to delete is that of the device selected in the sidebar. Index 2 is the third device,
  // which now stands in the second rack.
  m_cPanels.m_pcSidebar->m_ulSelected = 2;
  EXPECT_TRUE(m_pcCore->bParameterEnabled(cCoreParamRef(CORE_PARAM_DELETE_RACK)));
  vWriteCore(CORE_PARAM_DELETE_RACK);
  ASSERT_EQ(m_pcCore->ulGetNumRacks(), 1u);
  // Deleting a rack keeps its devices: they join the remaining rack behind those already there, in
  // their old order.
  EXPECT_EQ(m_pcCore->pcGetRack(0)->m_cDevices, (std::vector<CDevice*>{pcA, pcB, pcC}));
  EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_RACK, CORE_MSG_REDRAW_TOOLBAR,
                                                      CORE_MSG_UPDATE_SYSMON_METERS}));
}

// Application actions are left to the platform, which notes the call, while the panel commands
// swap the main panel inside the core.
TEST_F(RoutingTest, ApplicationActionsAndMainPanels) {
  struct SCase {
    ULONG32 ulParameter;
    const char* pchNote;
    bool bToolbarReset;
  } const asCases[] = {
      {CORE_PARAM_FILE_SAVE, "OnFileSave", true},
      {CORE_PARAM_FILE_OPEN, "OnFileOpen", true},
      {CORE_PARAM_SHOW_PREFERENCES, "showPreferencesDialog", true},
      {CORE_PARAM_DEVICE_MENU, "OnDeviceMenu", false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchNote);
    m_cPlatform.vClearNotes();
    m_cPanels.m_pcToolbar->m_cMouse.clear();
    vWriteCore(s.ulParameter);
    EXPECT_EQ(m_cPlatform.cNotes(), std::vector<std::string>{s.pchNote});
    // After three of the actions the toolbar is given a mouse move to the origin and redrawn; the
    // device menu does neither.
    if (s.bToolbarReset) {
      ASSERT_EQ(m_cPanels.m_pcToolbar->m_cMouse.size(), 1u);
      EXPECT_EQ(m_cPanels.m_pcToolbar->m_cMouse[0].first, (ULONG32)XP_MOUSE_MOVE);
      EXPECT_EQ(m_cPanels.m_pcToolbar->m_cMouse[0].second, CXPPoint(0, 0));
      EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_TOOLBAR}));
    } else {
      EXPECT_TRUE(m_cPanels.m_pcToolbar->m_cMouse.empty());
      EXPECT_TRUE(cPostedAndClear().empty());
    }
  }

  const std::pair<ULONG32, CBaseControlPanel*> asPanels[] = {
      {CORE_PARAM_SHOW_LINKING_PANEL, m_cPanels.m_pcLinking},
      {CORE_PARAM_SHOW_SNAPSHOT_PANEL, m_cPanels.m_pcSnapshot},
      {CORE_PARAM_SHOW_SYSMON_PANEL, m_cPanels.m_pcSysMon},
  };
  for (const auto& s : asPanels) {
    vWriteCore(s.first);
    // The core and the platform's main window each hold the current panel, and both must change
    // together.
    EXPECT_EQ(m_pcCore->pcGetMainPanel(), s.second);
    EXPECT_EQ(m_cPlatform.m_pcMainWindowPanel, s.second);
    EXPECT_EQ(cPostedAndClear(), (std::vector<ULONG32>{CORE_MSG_REDRAW_MAIN_VIEW}));
  }
  // Writing 0 or 36 is ignored, although reading them or asking for their enablement asserts.
  for (ULONG32 ul : {18u, 27u, 31u, 32u, 0u, 36u}) vWriteCore(ul);  // do nothing
  EXPECT_TRUE(cPostedAndClear().empty());
}

TEST_F(RoutingTest, DeleteDeviceCommandDeletesTheSelectedDeviceOffline) {
  vWriteCore(CORE_PARAM_DELETE_DEVICE);  // no device: nothing
  EXPECT_TRUE(cPostedAndClear().empty());
  CFakeDevice* pcA = pcAdd();
  pcAdd();
  // The sidebar's selection decides which device goes: index 0 is the first one added.
  m_cPanels.m_pcSidebar->m_ulSelected = 0;
  // The linking panel is made the main panel first, so its rebuild after the deletion can be
  // counted.
  m_pcCore->vShowLinkingPanel();
  const int iRebuilds = m_cPanels.m_pcLinking->m_iRebuilds;
  vWriteCore(CORE_PARAM_DELETE_DEVICE);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  EXPECT_EQ(m_pcCore->pcFindDevice(pcA->ulGetDeviceID()), nullptr);
  EXPECT_EQ(m_cPanels.m_pcLinking->m_iRebuilds, iRebuilds + 1);
  ASSERT_EQ(m_pcCore->ulGetUndoCount(), 1u);
  // The stack stores the action that undoing will perform, so a deletion is recorded as an
  // addition.
  EXPECT_EQ(m_pcCore->cGetUndoStack().back()->m_ulType, (unsigned long long)UNDO_REDO_ADD_DEVICE);

  m_pcCore->m_cAppPreferences.m_ulGoOnlineDefault = 0;
  m_pcCore->vSetOnline(true);
  // The command is ignored online, so the remaining device survives it.
  vWriteCore(CORE_PARAM_DELETE_DEVICE);  // online: nothing
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 1u);
  m_pcCore->vSetOnline(false);

  // A core made this way stops at the sidebar assertion, since the selection is read from there. A
  // device is added first because the command does nothing in an empty system.
  vMakeCore(false);
  pcAdd();
  EXPECT_DEATH(vWriteCore(CORE_PARAM_DELETE_DEVICE), "m_pcSidebar");
}

TEST_F(RoutingTest, GlobalPreset) {
  CFakeDevice* pcA = pcAdd();
  CFakeDevice* pcB = pcAdd();
  struct SCase {
    ULONG32 ulIndex;
    bool bContinue;
    // Stored indexes run from 1 to 30 and reach the devices counted from 0, so 1 becomes 0 and 30
    // becomes 29. 0 and 31 store nothing even when the question is answered yes, and index 1 is
    // also tried with a refusal.
    bool bStored;
  } const asCases[] = {{0, true, false}, {1, false, false}, {1, true, true}, {30, true, true}, {31, true, false}};
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.ulIndex);
    // The devices are kept from case to case, so the count before the command is the base for the
    // comparison.
    const size_t ulBefore = pcA->cGetStoredPresets().size();
    m_cPlatform.m_ulGlobalPresetIndex = s.ulIndex;
    m_cPlatform.m_bContinueAnswer = s.bContinue;
    m_cPlatform.vClearNotes();
    vWriteCore(CORE_PARAM_STORE_GLOBAL_PRESET);
    if (s.ulIndex == 1) {
      EXPECT_EQ(m_cPlatform.cNotes().back(), "bAskContinue:This will erase any presets at index 1");
    }
    for (CFakeDevice* pc : {pcA, pcB}) {
      ASSERT_EQ(pc->cGetStoredPresets().size(), ulBefore + (s.bStored ? 1 : 0));
      if (s.bStored) {
        EXPECT_EQ(pc->cGetStoredPresets().back(), s.ulIndex - 1);
      }
    }
  }
}

TEST_F(RoutingTest, SnapshotCommandsAskFirst) {
  pcAdd();
  vWriteCore(CORE_PARAM_STORE_SNAPSHOT);  // none yet: no question
  ASSERT_EQ(m_pcCore->ulGetNumSnapshots(), 1u);
  EXPECT_TRUE(m_cPlatform.cNotes().empty());

  // The answers are taken in order, one for each store command that has to ask.
  m_cPlatform.m_cSnapshotAnswers = {0, 1};
  vWriteCore(CORE_PARAM_STORE_SNAPSHOT);  // cancelled
  vWriteCore(CORE_PARAM_STORE_SNAPSHOT);  // create new
  EXPECT_EQ(m_pcCore->ulGetNumSnapshots(), 2u);
  // The first store asked nothing, so the first note belongs to the cancelled one and names the
  // snapshot then selected.
  EXPECT_EQ(m_cPlatform.cNotes()[0],
            "ulAskNewOrOverwriteSnapshot:Do you want to overwrite 'Snapshot 1' or create a new snapshot?");

  // The new name travels as the parameter's text, so this write is built by hand instead of
  // through the numeric helper. It changes snapshot 0, which shows that making a second snapshot
  // did not move the selection.
  CParam cName(cCoreParamRef(CORE_PARAM_RENAME_SNAPSHOT), "Stage");
  std::vector<CXPRect> cRects;
  m_pcCore->vSetParameter(&cName, cRects, nullptr, true, false, true);
  EXPECT_EQ(m_pcCore->strGetSnapshotName(0), "Stage");

  vWriteCore(CORE_PARAM_SELECTED_SNAPSHOT, 1);
  EXPECT_DEATH(vWriteCore(CORE_PARAM_SELECTED_SNAPSHOT, 2), "false");
  // The first deletion is refused and the second confirmed, so the count stays at 2 and then falls
  // to 1.
  m_cPlatform.m_cMessageBoxAnswers = {false, true};
  vWriteCore(CORE_PARAM_DELETE_SNAPSHOT);
  EXPECT_EQ(m_pcCore->ulGetNumSnapshots(), 2u);
  vWriteCore(CORE_PARAM_DELETE_SNAPSHOT);
  EXPECT_EQ(m_pcCore->ulGetNumSnapshots(), 1u);

  // Recall offline asks only the first question and recalls once.
  m_cPlatform.vClearNotes();
  // Snapshot 1 was selected and has been deleted, so the remaining one is selected before the
  // recall.
  vWriteCore(CORE_PARAM_SELECTED_SNAPSHOT, 0);
  vWriteCore(CORE_PARAM_RECALL_SNAPSHOT);
  // Comparing the complete list of notes also proves that no second question was asked.
  EXPECT_EQ(m_cPlatform.cNotes(),
            std::vector<std::string>{"bMessageBox1:This will overwrite current settings in all devices. Continue snapshot recall?"});
  EXPECT_EQ(static_cast<CFakeDevice*>(m_pcCore->pcGetDevice(0))->ulGetRecalls(), 1u);
}

TEST_F(RoutingTest, SideEffectsOfAProcessingObjectReachThePanelsLater) {
  CFakeDevice* pcA = pcAdd();
  const CParamRef r = cRef(pcA, 1, 0, 2);
  m_cPanelA.m_cShown = {r};
  m_cPanelA.m_cRects = {CXPRect(1, 2, 11, 12)};
  m_pcCore->ulAddOpenPanel(&m_cPanelA);
  // Messages of the setup are dropped so that the single redraw below can come from the
  // notification alone.
  cPostedAndClear();

  // Reported with a device's mutex held: nothing happens until the main thread runs.
  CProcObj::vNotifyParameterChanged(CParam::cMakeGain(r, -300));
  // The panel must be untouched at this point, as telling it here would run panel code while the
  // reporting code may still hold the device's mutex.
  EXPECT_TRUE(m_cPanelA.m_cChanged.empty());

  // Draining runs the waiting notification, which tells the panel and posts its rectangle as an
  // ordinary write would.
  m_cPlatform.ulDrain();
  ASSERT_EQ(m_cPanelA.m_cChanged.size(), 1u);
  EXPECT_EQ(m_cPanelA.m_cChanged[0].cGetParamRef(), r);
  std::vector<SCoreMessage> cPosted = m_cPlatform.cMessages();
  ASSERT_EQ(cPosted.size(), 1u);
  EXPECT_EQ(cPosted[0].ulCode, CORE_MSG_REDRAW_PANEL_RECT);
  EXPECT_EQ(cPosted[0].rcRect, CXPRect(1, 2, 11, 12));
}

}  // namespace
}  // namespace vantor_test
