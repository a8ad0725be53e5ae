// Link groups: which members a change reaches, the modes and exclusions, and the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <chrono>
#include <future>

#include "Core/LinkObject.h"
#include "Core/XPArchive.h"
#include "SystemFileFixture.h"

using namespace vantor_test;

namespace {

// Checks how a link group carries a parameter change from one member to the others, and how groups
// are stored and loaded. The tests build groups over three fake devices, make a change either on
// the group directly or through the core, and then collect what the devices were told to write as
// pairs of device and channel. Collecting also empties the devices' logs, so it is done once
// before a change to discard older writes and once after it to get the result. The record tests
// compare stored groups byte for byte.
struct SWrite {
  ULONG32 ulDevice;
  ULONG32 ulChannel;
  bool operator==(const SWrite& s) const { return ulDevice == s.ulDevice && ulChannel == s.ulChannel; }
};

// The same vXPSerialise works in both directions: an archive made on a string pointer stores into
// it, and one made on bytes and a length loads from them.
std::string strStore(CLinkObject& c) {
  std::string str;
  CXPArchive a(&str);
  c.vXPSerialise(&a);
  return str;
}

class LinkGroup : public CSystemTest {
 protected:
  void SetUp() override {
    // The tests name devices by these ids, while pcDevice counts from 0, so pcDevice(0) is the
    // device with id 1.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pcAdd(FAKE_TYPE_A));  // ids 1, 2, 3: 4 inputs, 8 outputs
  }
  // Every write the devices took since the last call, as (device, channel).
  std::vector<SWrite> cTakeWrites(const CParam* pcExpectSameAs = nullptr) {
    std::vector<SWrite> c;
    for (ULONG32 ul = 0; ul < m_pcCore->ulGetNumDevices(); ++ul) {
      CFakeDevice* pc = pcDevice(ul);
      for (const SFakeWrite& w : pc->cGetWrites()) {
        c.push_back({w.cParam.cGetParamRef().ulGetDeviceID(), w.cParam.cGetParamRef().ulGetChannel()});
        // A copy must be addressed to the device that receives it, so the link has to replace the
        // device id of the original change.
        EXPECT_EQ(w.cParam.cGetParamRef().ulGetDeviceID(), pc->ulGetDeviceID());
        // Only device and channel may differ between the change and its copies. In the channel
        // link row {1, 0, 2, 4, 1} must arrive as {2, 5, 2, 4, 1} with the same value.
        if (pcExpectSameAs) {
          EXPECT_EQ(w.cParam.cGetParamRef().ulGetObject(), pcExpectSameAs->cGetParamRef().ulGetObject());
          EXPECT_EQ(w.cParam.cGetParamRef().ulGetParameter(), pcExpectSameAs->cGetParamRef().ulGetParameter());
          EXPECT_EQ(w.cParam.cGetParamRef().ulGetIndex(), pcExpectSameAs->cGetParamRef().ulGetIndex());
          EXPECT_EQ(w.cParam.lGetValue(), pcExpectSameAs->lGetValue());
          EXPECT_TRUE(w.bSend);
        }
      }
      // Emptying the log here is what makes each call return only the writes since the previous
      // one.
      pc->vClearWrites();
    }
    return c;
  }
};

}  // namespace

// The propagation table: a change reaches every member it should and no other.
TEST_F(LinkGroup, ChangeReachesExactlyTheMembersItShould) {
  // References read device, channel, object, parameter, index, with trailing parts left out. In a
  // device link the member's channel plays no part and the copy keeps the channel of the change: 3
  // on device 1 goes to 3 on device 2. In a channel link the copy takes the member's channel, so 0
  // on device 1 goes to 5 on device 2. The expected list leaves out the changed member, since the
  // group does not write to it.
  struct Case {
    const char* pchName;
    ULONG32 ulType;
    std::vector<CParamRef> cMembers;
    ULONG32 ulFlags;
    ULONG32 ulMasterLinkFlags;  // what the master answers for the changed parameter
    CParamRef cChange;
    std::vector<SWrite> cExpected;
  } aCases[] = {
      {"device link of one member", LINK_TYPE_DEVICE, {{1, 0, 0, 0}}, LINK_FLAG_LINK_ALL, 1, {1, 3, 0, 1}, {}},
      {"device link: A's channel 3 reaches B and C", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}},
       LINK_FLAG_LINK_ALL, 1, {1, 3, 0, 1, 2}, {{2, 3}, {3, 3}}},
      {"device link: a change on C reaches A and B", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}},
       LINK_FLAG_LINK_ALL, 1, {3, 6, 3, 2, 1}, {{1, 6}, {2, 6}}},
      {"channel link: A 0 reaches B 5", LINK_TYPE_CHANNEL, {{1, 0, 0, 0}, {2, 5, 0, 0}}, LINK_FLAG_LINK_ALL, 1,
       {1, 0, 2, 4, 1}, {{2, 5}}},
      {"Link All: master answers 2", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {2, 0, 0, 0}}, LINK_FLAG_LINK_ALL, 2,
       {1, 3, 0, 1}, {}},
      {"except input gains: input gain stays", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {2, 0, 0, 0}},
       LINK_FLAG_LINK_ALL_EXCEPT | LINK_FLAG_INPUT_GAINS, 1, {1, 1, 0, 1}, {}},
      {"except input gains: output gain is carried", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {2, 0, 0, 0}},
       LINK_FLAG_LINK_ALL_EXCEPT | LINK_FLAG_INPUT_GAINS, 1, {1, 4, 0, 1}, {{2, 4}}},
      {"except input gains: matrix on an input is carried", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {2, 0, 0, 0}},
       LINK_FLAG_LINK_ALL_EXCEPT | LINK_FLAG_INPUT_GAINS, 1, {1, 1, 1, 0}, {{2, 1}}},
      {"except matrix: matrix on an input stays", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {2, 0, 0, 0}},
       LINK_FLAG_LINK_ALL_EXCEPT | LINK_FLAG_MATRIX, 1, {1, 1, 1, 0}, {}},
      {"except matrix: matrix on an output stays", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {2, 0, 0, 0}},
       LINK_FLAG_LINK_ALL_EXCEPT | LINK_FLAG_MATRIX, 1, {1, 9, 1, 0}, {}},
      {"except output limiters: input kind 4 is carried", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {2, 0, 0, 0}},
       LINK_FLAG_LINK_ALL_EXCEPT | LINK_FLAG_OUTPUT_LIMITERS, 1, {1, 2, 4, 0}, {{2, 2}}},
      {"except input GEQ: kind 11 on an input stays", LINK_TYPE_CHANNEL, {{1, 2, 0, 0}, {2, 3, 0, 0}},
       LINK_FLAG_LINK_ALL_EXCEPT | LINK_FLAG_INPUT_GEQ, 1, {1, 2, 11, 0}, {}},
      {"except mode ignores the master's flags for channel changes", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {2, 0, 0, 0}},
       LINK_FLAG_LINK_ALL_EXCEPT, 2, {1, 2, 3, 0}, {{2, 2}}},
      {"except mode, device-level change: the master's flags decide", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {2, 0, 0, 0}},
       LINK_FLAG_LINK_ALL_EXCEPT, 2, {1, DEVICE_LEVEL_CHANNEL, 3, 0}, {}},
      {"object link does nothing", LINK_TYPE_OBJECT, {{1, 0, 0, 0}, {2, 0, 0, 0}}, LINK_FLAG_LINK_ALL, 1,
       {1, 0, 0, 0}, {}},
      {"member of a device not in the system is skipped", LINK_TYPE_DEVICE, {{1, 0, 0, 0}, {7, 0, 0, 0}, {3, 0, 0, 0}},
       LINK_FLAG_LINK_ALL, 1, {1, 2, 0, 1}, {{3, 2}}},
      {"an absent first member does not silence the group", LINK_TYPE_DEVICE,
       {{7, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}}, LINK_FLAG_LINK_ALL, 1, {2, 2, 0, 1}, {{1, 2}}},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pchName);
    CLinkObject cLink(c.ulType);
    cLink.m_ulFlags = c.ulFlags;
    for (const CParamRef& r : c.cMembers) cLink.vAddMember(r);
    CParamRef cFlagRef = c.cChange;
    // The master is the first member whose device is in the system. In the last row device 7 is
    // absent, so the second member, device 1, answers instead.
    CFakeDevice* pcMaster = static_cast<CFakeDevice*>(m_pcCore->pcFindDevice(c.cMembers[0].ulGetDeviceID()));
    if (!pcMaster) pcMaster = static_cast<CFakeDevice*>(m_pcCore->pcFindDevice(c.cMembers[1].ulGetDeviceID()));
    // The answer is filed under the changed parameter even when another member changed: in the
    // third row the change is on device 3 and device 1 is the master.
    pcMaster->vSetLinkFlags(cFlagRef, c.ulMasterLinkFlags);
    CParam cParam = CParam::cMakeGain(c.cChange, -1234);
    std::vector<CXPRect> cRects;
    // Discards whatever the devices logged before this row.
    cTakeWrites();
    cLink.vUpdateParams(m_pcCore.get(), &cParam, cRects, nullptr, true, false);
    std::vector<SWrite> cGot = cTakeWrites(&cParam);
    // The equal count together with finding each expected pair rules out extra writes, without
    // fixing the order in which members are reached.
    EXPECT_EQ(cGot.size(), c.cExpected.size());
    for (const SWrite& s : c.cExpected) EXPECT_NE(std::find(cGot.begin(), cGot.end(), s), cGot.end()) << s.ulDevice;
    // The devices live through the whole table, so the answer goes back to 1 before the next row
    // can meet it.
    pcMaster->vSetLinkFlags(cFlagRef, 1);
  }
  // A change that is merely not carried, for whatever reason in the table, must stay silent. Only
  // the refusal tested further down shows a message.
  EXPECT_TRUE(m_cPlatform.cNotes().empty());
}

TEST_F(LinkGroup, MembershipByDeviceOrByChannel) {
  CLinkObject cDevices(LINK_TYPE_DEVICE), cChannels(LINK_TYPE_CHANNEL), cParams(LINK_TYPE_PARAMETER);
  cDevices.vAddMember(CParamRef(2, 0, 0, 0));
  cChannels.vAddMember(CParamRef(2, 5, 0, 0));
  cParams.vAddMember(CParamRef(2, 5, 0, 0));
  // A device link compares the device alone, so channel 7 matches a member entered with channel 0.
  // A channel link compares device and channel, and ignores the object and parameter.
  EXPECT_TRUE(cDevices.bIsMember(CParamRef(2, 7, 3, 1)));
  EXPECT_FALSE(cDevices.bIsMember(CParamRef(1, 7, 3, 1)));
  EXPECT_TRUE(cChannels.bIsMember(CParamRef(2, 5, 3, 1)));
  EXPECT_FALSE(cChannels.bIsMember(CParamRef(2, 4, 3, 1)));
  // A parameter link answers no even for the exact reference that was added.
  EXPECT_FALSE(cParams.bIsMember(CParamRef(2, 5, 0, 0)));
  // Asking for a member past the end gives a default reference and does not fail.
  EXPECT_EQ(cChannels.cGetMember(1), CParamRef());
  // Members are removed by device id whatever the link type, so the channel member 5 of device 2
  // goes too.
  EXPECT_TRUE(cChannels.bRemoveDevice(2));
  EXPECT_EQ(cChannels.ulGetNumMembers(), 0u);
}

// A change that linked devices must not carry out: the user is told once, nobody changes.
TEST_F(LinkGroup, NotExecutedOnLinkedDevicesIsToldOnce) {
  CLinkObject cLink(LINK_TYPE_DEVICE);
  for (ULONG32 ul = 1; ul <= 3; ++ul) cLink.vAddMember(CParamRef(ul, 0, 0, 0));
  const CParamRef cRef(1, DEVICE_LEVEL_CHANNEL, 20, 1);
  // The master's answer is a set of bits. Here the refusal bit comes along with another one, so
  // the link must test for the bit and not compare the whole value.
  pcDevice(0)->vSetLinkFlags(cRef, DEVICE_LINK_NOT_EXECUTED | LINK_FLAG_LINK_ALL_EXCEPT);  // 10
  CParam cParam(cRef, 1, PARAM_BOOL);
  std::vector<CXPRect> cRects;
  cTakeWrites();
  cLink.vUpdateParams(m_pcCore.get(), &cParam, cRects, nullptr, true, false);
  // The refusal applies to the whole group: neither device 2 nor device 3 may be written.
  EXPECT_TRUE(cTakeWrites().empty());
  EXPECT_EQ(m_cPlatform.cNotes(),
            std::vector<std::string>{"bMessageBox0:This function will not be executed on linked devices"});

  // Walked on the communications thread (a unit's report): the alert waits for the main thread.
  m_cPlatform.vClearNotes();
  std::promise<void> cDone;
  // The lambda uses cLink, cParam and cRects by reference, so this thread leaves them alone until
  // the promise is set.
  boost::asio::post(m_pcCore->cGetIOService(), [&] {
    cLink.vUpdateParams(m_pcCore.get(), &cParam, cRects, nullptr, false, false);
    cDone.set_value();
  });
  // The limit of ten seconds turns a walk that never finishes into a failed test instead of a
  // hang.
  ASSERT_EQ(cDone.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // Nothing may be shown yet, although the walk is complete. The alert is waiting in the main
  // thread's queue, and ulDrain is what runs it.
  EXPECT_TRUE(m_cPlatform.cNotes().empty());
  m_cPlatform.ulDrain();
  EXPECT_EQ(m_cPlatform.cNotes(),
            std::vector<std::string>{"bMessageBox0:This function will not be executed on linked devices"});
  EXPECT_TRUE(cTakeWrites().empty());
}

TEST_F(LinkGroup, MasterAnsweringNeverIsAProgrammingError) {
  CLinkObject cLink(LINK_TYPE_DEVICE);
  cLink.vAddMember(CParamRef(1, 0, 0, 0));
  cLink.vAddMember(CParamRef(2, 0, 0, 0));
  const CParamRef cRef(1, 0, 0, 1);
  // A master that answers NEVER for a change that still reached the link means the caller broke
  // the rules, so the link stops on an assertion and does not quietly skip the change.
  pcDevice(0)->vSetLinkFlags(cRef, DEVICE_LINK_NEVER);
  CParam cParam = CParam::cMakeGain(cRef, 5);
  std::vector<CXPRect> cRects;
  EXPECT_DEATH(cLink.vUpdateParams(m_pcCore.get(), &cParam, cRects, nullptr, true, false), "false");
}

// Through the system object: the copies travel with links off, so a change
// reaches each member once and goes no further, and the send flag passes on.
TEST_F(LinkGroup, EditThroughTheSystemReachesEachMemberOnce) {
  for (ULONG32 ulType : {LINK_TYPE_DEVICE, LINK_TYPE_DEVICE}) {
    // The groups are handed to the core's own list, because vSetParameter finds the links to
    // follow there.
    CLinkObject* pcLink = new CLinkObject(ulType);
    for (ULONG32 ul = 1; ul <= 3; ++ul) pcLink->vAddMember(CParamRef(ul, 0, 0, 0));
    m_pcCore->m_cLinks.push_back(pcLink);  // two groups holding the same devices
  }
  CParam cParam = CParam::cMakeGain(CParamRef(2, 5, 0, 1), -600);
  std::vector<CXPRect> cRects;
  cTakeWrites();
  m_pcCore->vSetParameter(&cParam, cRects, nullptr, false, false, true);
  std::vector<SWrite> cGot = cTakeWrites();
  // 2 itself, then each group carries it to 1 and 3; the second group finds
  // the values already there and the routing stops them.
  ASSERT_EQ(cGot.size(), 3u);
  // Both groups hold devices 1 and 3, yet each may take the change only once.
  EXPECT_EQ(std::count(cGot.begin(), cGot.end(), SWrite{1, 5}), 1);
  EXPECT_EQ(std::count(cGot.begin(), cGot.end(), SWrite{3, 5}), 1);
}

TEST_F(LinkGroup, RecordAgainstFixedBytes) {
  CLinkObject cNew(LINK_TYPE_CHANNEL);
  // Numbers are stored as four bytes, lowest first. A string is a version word, a length and then
  // its characters, so an empty name takes eight bytes. Comparing hex text keeps a mismatch
  // readable.
  EXPECT_EQ(strToHex(strStore(cNew)), strToHex(strHex("02 00 00 00"     // archive version
                                                       "01 00 00 00"     // record version
                                                       "01 00 00 00"     // channel link
                                                       "00 00 00 00"     // no member
                                                       "01 00 00 00 00 00 00 00"  // empty name
                                                       "01 00 00 00")));  // flags: Link All

  // Each member takes 28 bytes: a version word, the device id and five more words that are zero
  // here. The first member begins at offset 16, after the archive version, link version, type and
  // count.
  const std::string strBytes = strHex(
      "02 00 00 00 01 00 00 00 00 00 00 00"  // archive, version 1, device link
      "02 00 00 00"                          // two members
      "01 00 00 00 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
      "01 00 00 00 09 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
      "01 00 00 00 02 00 00 00 4C 31"        // name "L1"
      "86 00 00 00");                        // Link All Except, input gains, matrix
  // Starting as an object link shows that the type really comes from the bytes, which say device
  // link.
  CLinkObject cLoaded(LINK_TYPE_OBJECT);
  {
    CXPArchive a(strBytes.data(), static_cast<ULONG32>(strBytes.size()));
    cLoaded.vXPSerialise(&a);
    ASSERT_FALSE(a.bFailed());
  }
  EXPECT_EQ(cLoaded.m_ulLinkType, LINK_TYPE_DEVICE);
  EXPECT_EQ(cLoaded.cGetMember(1), CParamRef(9, 0, 0, 0));
  EXPECT_EQ(cLoaded.m_strName, "L1");
  EXPECT_EQ(cLoaded.m_ulFlags, LINK_FLAG_LINK_ALL_EXCEPT | LINK_FLAG_INPUT_GAINS | LINK_FLAG_MATRIX);
  // Storing what was loaded must give the same bytes back, so no field may be lost or changed on
  // the way.
  EXPECT_EQ(strToHex(strStore(cLoaded)), strToHex(strBytes));

  for (size_t ulOffset : {4u, 16u}) {  // the link's and a member's version word
    std::string str = strBytes;
    // The lowest byte comes first, so this turns the version from 1 into 2. A version that is not
    // known must fail the load, for the link and for a single member alike.
    str[ulOffset] = 2;
    CLinkObject c(LINK_TYPE_DEVICE);
    CXPArchive a(str.data(), static_cast<ULONG32>(str.size()));
    c.vXPSerialise(&a);
    EXPECT_TRUE(a.bFailed()) << ulOffset;
  }
}

// Members of devices a file names but the system does not hold are kept and saved.
TEST_F(LinkGroup, AbsentMembersFromAFileAreKeptAndSkipped) {
  ASSERT_TRUE(bOpenBytes(strSystemFileFixture("system-v2.hex")));
  CLinkObject* pcLink = m_pcCore->pcGetLink(0);
  ASSERT_EQ(pcLink->ulGetNumMembers(), 3u);
  // The full list and the present list differ on purpose: the absent device keeps its place in the
  // group but is left out when a change is carried.
  EXPECT_EQ(pcLink->cGetPresentMembers(m_pcCore.get()).size(), 2u);
  CParam cParam = CParam::cMakeGain(CParamRef(1, 0, 0, 1), -100);
  std::vector<CXPRect> cRects;
  cTakeWrites();
  m_pcCore->vSetParameter(&cParam, cRects, nullptr, true, false, true);
  std::vector<SWrite> cGot = cTakeWrites();
  // The first pair is the edit itself and the second its copy. The order comes from cTakeWrites
  // walking the devices in turn, not from the time of the writes.
  EXPECT_EQ(cGot, (std::vector<SWrite>{{1, 0}, {2, 5}}));
  ASSERT_TRUE(m_pcCore->bSaveFile(m_cDir.wstrFile("again.r5t")));
  ASSERT_TRUE(m_pcCore->bOpenFile(m_cDir.wstrFile("again.r5t")));
  // The absent member must also keep its position, index 1 between the two present ones, through a
  // save and a reload.
  EXPECT_EQ(m_pcCore->pcGetLink(0)->cGetMember(1), CParamRef(7, 0, 0, 0));
}
