// The linking manager (who may join, the copy question, masters, locked
// devices, the mode check boxes) and the snapshot panel's buttons.
#include "Core/Controls/LinkListControl.h"
#include "Core/Controls/LinkingPanel.h"
#include "Core/Controls/SnapshotListControl.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/CheckBoxControl.h"
#include "Core/Controls/SystemSnapshotPanel.h"
#include "Core/LinkObject.h"

#include "PanelsFixture.h"

namespace vantor_test {
namespace {

// Fixture with two devices of one type, one of another type and a wall panel, so a test can tell
// "same family" from "any device". Helpers make a link, select it and work the panel through real
// clicks.
class CLinkingTest : public CPanelsTest {
 protected:
  void SetUp() override {
    CPanelsTest::SetUp();
    m_pcA1 = pcAdd(FAKE_TYPE_A, "A1");
    m_pcA2 = pcAdd(FAKE_TYPE_A, "A2");
    m_pcB1 = pcAdd(FAKE_TYPE_B, "B1");
    m_pcWall = pcAdd(FAKE_TYPE_WALL, "Wall");
    // B1 sits in a second rack, so the lists have to gather devices from more than one rack.
    vPutInRack(m_pcB1, pcAddRack());
    // The layout must exist before any press, because the clicks are aimed at the rectangles of
    // the buttons.
    cPanel().vOnSize(CXPRect(0, 0, 900, 600));
  }
  CLinkingPanelImpl& cPanel() { return *static_cast<CLinkingPanelImpl*>(m_pcCore->pcGetLinkingPanel()); }
  // A new link is appended, so its index is the count less one: the first link is selected as 0.
  // The selection matters because the panel's lists show the selected link. Settling also drops
  // earlier notes, so later message boxes belong to the test's own steps.
  CLinkObject* pcNewLink(ULONG32 ulParameter) {
    vCore(ulParameter);
    vCore(CORE_PARAM_SELECTED_LINK, m_pcCore->ulGetNumLinks() - 1);
    vSettle();
    return m_pcCore->pcGetLink(m_pcCore->ulGetNumLinks() - 1);
  }
  static std::vector<CDevice*> cDevices(CDeviceListControl* pc) { return pc->m_cItems; }
  // Selects the device in the available list and presses "<<".
  void vAddDevice(CDevice* pc) {
    CDeviceListControl* pcList = cPanel().m_pcAvailableDevices;
    // The device must be in the available list. If it is not, the old selection stays and the
    // press acts on that one.
    for (ULONG32 i = 0; i < pcList->m_cItems.size(); ++i)
      if (pcList->m_cItems[i] == pc) pcList->m_ulSelected = i;
    vPress(cPanel().m_pcDeviceAdd);
  }
  void vPress(CButtonControl* pcButton) {
    // Three pixels inside the top left corner hits the button wherever the layout put it. The
    // drain runs what the press queued but, unlike vSettle(), keeps the notes, so a test can still
    // read the message boxes.
    const CXPRect& rc = pcButton->rcGetRect();
    vClick(&cPanel(), rc.left + 3, rc.top + 3);
    m_cPlatform.ulDrain();
  }
  CFakeDevice *m_pcA1 = nullptr, *m_pcA2 = nullptr, *m_pcB1 = nullptr, *m_pcWall = nullptr;
};

TEST_F(CLinkingTest, NoLinkSelectedShowsNoListsAndGreysDeleteLink) {
  EXPECT_FALSE(cPanel().m_pcDevicesInLink->bIsVisible());
  EXPECT_FALSE(cPanel().m_pcChannelRemove->bIsVisible());
  EXPECT_TRUE(cPanel().m_pcLinkList->bIsVisible());
  EXPECT_FALSE(m_pcCore->bParameterEnabled(cPanel().m_pcDeleteLink->cGetParamRef()));
  // The terms add up to 26, hence a control added to or taken from the panel changes this sum.
  EXPECT_EQ(cPanel().m_cControls.size(), 3u + 1 + 14 + 4 + 4);
}

TEST_F(CLinkingTest, DeviceLinkJoinsTheFirstSilentlyAndAsksForTheSecond) {
  CLinkObject* pcLink = pcNewLink(CORE_PARAM_ADD_DEVICE_LINK);
  EXPECT_TRUE(cPanel().m_pcDevicesInLink->bIsVisible());
  // An empty link offers every unlinked device, the wall panel included.
  EXPECT_EQ(cDevices(cPanel().m_pcAvailableDevices), (std::vector<CDevice*>{m_pcA1, m_pcA2, m_pcB1, m_pcWall}));
  // The first member becomes the master. There is nothing to copy from yet, so no question is
  // asked.
  vAddDevice(m_pcA1);
  EXPECT_TRUE(cMessageBoxNotes().empty());
  EXPECT_EQ(pcLink->ulGetNumMembers(), 1u);
  // With a master only its family is offered, never a wall panel.
  EXPECT_EQ(cDevices(cPanel().m_pcAvailableDevices), std::vector<CDevice*>{m_pcA2});

  // The answer is scripted before the press, since the question comes up while the press is
  // handled. A "no" must leave both the membership and the device's settings untouched.
  m_cPlatform.m_cMessageBoxAnswers = {false};
  vAddDevice(m_pcA2);
  EXPECT_EQ(cMessageBoxNotes(), std::vector<std::string>{"bMessageBox1:This will copy current settings from A1 to A2"});
  EXPECT_EQ(pcLink->ulGetNumMembers(), 1u);
  EXPECT_TRUE(m_pcA2->m_cCopies.empty());
  m_cPlatform.m_cMessageBoxAnswers = {true};
  vAddDevice(m_pcA2);
  EXPECT_EQ(cDevices(cPanel().m_pcDevicesInLink), (std::vector<CDevice*>{m_pcA1, m_pcA2}));
  // Exactly one copy, from the master and with the link's own flags: the refused attempt before it
  // left none behind.
  ASSERT_EQ(m_pcA2->m_cCopies.size(), 1u);
  EXPECT_EQ(m_pcA2->m_cCopies[0].pcSource, m_pcA1);
  EXPECT_EQ(m_pcA2->m_cCopies[0].ulFlags, pcLink->m_ulFlags);

  // A device in a device link is offered to no other device link.
  pcNewLink(CORE_PARAM_ADD_DEVICE_LINK);
  // A1 and A2 are taken by the first link. The new link is empty, so the type does not matter and
  // the rest are offered.
  EXPECT_EQ(cDevices(cPanel().m_pcAvailableDevices), (std::vector<CDevice*>{m_pcB1, m_pcWall}));
}

// Member 0 is the master, so taking it out moves the next member into its place without further
// steps.
TEST_F(CLinkingTest, RemovingTheMasterPromotesTheNextMember) {
  CLinkObject* pcLink = pcNewLink(CORE_PARAM_ADD_DEVICE_LINK);
  // Members are added to the link directly, past the panel and its copy question, which is why the
  // lists have to be rebuilt by hand afterwards.
  pcLink->vAddMember(CParamRef(m_pcA1->ulGetDeviceID(), 0, 0, 0, 0, 0));
  pcLink->vAddMember(CParamRef(m_pcA2->ulGetDeviceID(), 0, 0, 0, 0, 0));
  cPanel().vRebuildLists();
  cPanel().m_pcDevicesInLink->m_ulSelected = 0;
  vPress(cPanel().m_pcDeviceRemove);
  EXPECT_EQ(pcLink->cGetMember(0).ulGetDeviceID(), m_pcA2->ulGetDeviceID());
  // Row 0 again, but it now stands for A2, which moved up.
  cPanel().m_pcDevicesInLink->m_ulSelected = 0;
  vPress(cPanel().m_pcDeviceRemove);
  EXPECT_EQ(pcLink->ulGetNumMembers(), 0u);
  m_cPlatform.vClearNotes();
  vAddDevice(m_pcB1);  // an emptied link takes the next device without a question
  EXPECT_TRUE(cMessageBoxNotes().empty());
  EXPECT_EQ(pcLink->ulGetNumMembers(), 1u);
}

// An absent device stays a member but gets no row, so row numbers and member numbers drift apart:
// here row 0 is member 1.
TEST_F(CLinkingTest, MembersOfAbsentDevicesAreSkipped) {
  CLinkObject* pcLink = pcNewLink(CORE_PARAM_ADD_DEVICE_LINK);
  pcLink->vAddMember(CParamRef(0x7777, 0, 0, 0, 0, 0));  // kept from the file, device gone
  pcLink->vAddMember(CParamRef(m_pcA1->ulGetDeviceID(), 0, 0, 0, 0, 0));
  cPanel().vRebuildLists();
  EXPECT_EQ(cDevices(cPanel().m_pcDevicesInLink), std::vector<CDevice*>{m_pcA1});
  EXPECT_EQ(cDevices(cPanel().m_pcAvailableDevices), std::vector<CDevice*>{m_pcA2});  // A1 is the master
  m_cPlatform.m_cMessageBoxAnswers = {false};
  vAddDevice(m_pcA2);
  // The question names A1, the first member whose device exists, not the absent member 0.
  EXPECT_EQ(cMessageBoxNotes(), std::vector<std::string>{"bMessageBox1:This will copy current settings from A1 to A2"});
  cPanel().m_pcDevicesInLink->m_ulSelected = 0;  // row 0 is member 1
  vPress(cPanel().m_pcDeviceRemove);
  ASSERT_EQ(pcLink->ulGetNumMembers(), 1u);
  // The absent member survives. Had the row number been used as the member number, 0x7777 would
  // have gone and A1 stayed.
  EXPECT_EQ(pcLink->cGetMember(0).ulGetDeviceID(), 0x7777u);
}

TEST_F(CLinkingTest, ALockedDeviceIsRefused) {
  CLinkObject* pcLink = pcNewLink(CORE_PARAM_ADD_DEVICE_LINK);
  // The link is empty, so an unlocked device would have joined without a question; the lock alone
  // causes the message.
  m_pcA1->vSetLocked(true);
  vAddDevice(m_pcA1);
  EXPECT_EQ(cMessageBoxNotes(), std::vector<std::string>{
                                    "bMessageBox0:Cannot add a locked device to a link - unlock the device first"});
  EXPECT_EQ(pcLink->ulGetNumMembers(), 0u);
}

TEST_F(CLinkingTest, ChannelLinksOfferChannelsOfTheMastersKind) {
  CLinkObject* pcLink = pcNewLink(CORE_PARAM_ADD_CHANNEL_LINK);
  EXPECT_TRUE(cPanel().m_pcChannelsInLink->bIsVisible());
  EXPECT_FALSE(cPanel().m_pcDevicesInLink->bIsVisible());
  // A1, A2 and B1 have 12 channels each, 36 in all, and an empty link offers the lot.
  EXPECT_EQ(cPanel().m_pcAvailableChannels->m_cItems.size(), 12u + 12 + 12);  // the wall panel has none
  struct {
    ULONG32 ulMasterChannel;
    ULONG32 ulOffered;  // channels of A1 and A2 offered
    bool bInputs;
  } aCases[] = {{2, 3 + 4, true}, {9, 7 + 8, false}};
  // The fakes have inputs 0 to 3 and outputs 4 to 11. Master channel 2 is an input: A1 offers its
  // other 3 and A2 all 4, which makes 7. Master channel 9 is an output: 7 others on A1 and 8 on A2
  // make 15.
  for (const auto& s : aCases) {
    pcLink->m_cMembers.clear();
    pcLink->vAddMember(CParamRef(m_pcA1->ulGetDeviceID(), s.ulMasterChannel, 0, 0, 0, 0));
    cPanel().vRebuildLists();
    const auto& cItems = cPanel().m_pcAvailableChannels->m_cItems;
    EXPECT_EQ(cItems.size(), s.ulOffered) << s.ulMasterChannel;
    for (const SDeviceChannel& c : cItems) {
      EXPECT_NE(c.pcDevice, m_pcB1);
      EXPECT_EQ(c.ulChannel < 4, s.bInputs);
    }
  }
  // An output channel beyond the master device's own channels is offered nowhere.
  m_pcA2->vSetChannels(4, 2);
  // A2 is left with 4 inputs and 2 outputs, so its channels end at 5.
  cPanel().vRebuildLists();
  for (const SDeviceChannel& c : cPanel().m_pcAvailableChannels->m_cItems)
    if (c.pcDevice == m_pcA2) EXPECT_LT(c.ulChannel, 6u);

  m_cPlatform.m_cMessageBoxAnswers = {true};
  cPanel().m_pcAvailableChannels->m_ulSelected = 0;  // A1 channel 4
  // Taken by value, because the press changes the link and may rebuild the list that the item came
  // from.
  const SDeviceChannel sFirst = cPanel().m_pcAvailableChannels->m_cItems[0];
  vPress(cPanel().m_pcChannelAdd);
  EXPECT_EQ(pcLink->ulGetNumMembers(), 2u);
  EXPECT_EQ(pcLink->cGetMember(1), CParamRef(m_pcA1->ulGetDeviceID(), sFirst.ulChannel, 0, 0, 0, 0));
  ASSERT_EQ(m_pcA1->m_cCopies.size(), 1u);
  // The master is still channel 9 from the last case above, and the new member is copied from it.
  EXPECT_EQ(m_pcA1->m_cCopies[0].ulSourceChannel, 9u);
}

TEST_F(CLinkingTest, LinkAllAndLinkAllExceptActAsAPair) {
  CLinkObject* pcLink = pcNewLink(CORE_PARAM_ADD_DEVICE_LINK);
  // Settles after the click so that the flags and the enabled state are read once queued work is
  // done.
  auto vTick = [&](int iBox) {
    const CXPRect& rc = cPanel().m_apcCheckBoxes[iBox]->rcGetRect();
    vClick(&cPanel(), rc.left + 2, rc.top + 2);
    vSettle();
  };
  const ULONG32 ulStart = pcLink->m_ulFlags;
  vTick(1);  // Link All Except
  // The two modes share the lowest two bits. Comparing the masked value for equality proves that
  // one is set and the other cleared.
  EXPECT_EQ(pcLink->m_ulFlags & 0x3u, LINK_FLAG_LINK_ALL_EXCEPT);
  EXPECT_TRUE(m_pcCore->bParameterEnabled(cPanel().m_apcCheckBoxes[2]->cGetParamRef()));
  vTick(2);  // Input Gains
  EXPECT_TRUE(pcLink->m_ulFlags & LINK_FLAG_INPUT_GAINS);
  vTick(0);  // Link All
  EXPECT_EQ(pcLink->m_ulFlags & 0x3u, LINK_FLAG_LINK_ALL);
  vTick(0);  // a ticked mode stays ticked
  EXPECT_EQ(pcLink->m_ulFlags & 0x3u, LINK_FLAG_LINK_ALL);
  (void)ulStart;
}

TEST_F(CLinkingTest, ANarrowPanelNormalisesTheListRectangles) {
  cPanel().vOnSize(CXPRect(0, 0, 200, 600));
  const CXPRect& rc = cPanel().m_pcAvailableDevices->rcGetRect();
  // Left may equal right: an empty rectangle is accepted, a reversed one is not.
  EXPECT_LE(rc.left, rc.right);
}

// Starts without any device, the state in which the store buttons are greyed. Presses go through
// real clicks, so a test calls vOnSize() first.
class CSnapshotPanelTest : public CPanelsTest {
 protected:
  CSystemSnapshotPanelImpl& cPanel() {
    return *static_cast<CSystemSnapshotPanelImpl*>(m_pcCore->pcGetSystemSnapshotPanel());
  }
  // Asks the core about the button's parameter, which is where greying is decided, not the control
  // itself.
  bool bEnabled(CButtonControl* pc) { return m_pcCore->bParameterEnabled(pc->cGetParamRef()); }
  void vPress(CButtonControl* pcButton) {
    const CXPRect& rc = pcButton->rcGetRect();
    vClick(&cPanel(), rc.left + 3, rc.top + 3);
    m_cPlatform.ulDrain();
  }
};

TEST_F(CSnapshotPanelTest, LayoutIgnoresTheViewSize) {
  // One view is larger than the layout and one smaller: at 100 by 100 even the list, which starts
  // at y 110, lies outside. The three buttons are 100 wide with gaps of 20, and the list spans
  // them from 50 to 390.
  for (const CXPRect& rcView : {CXPRect(0, 0, 1200, 800), CXPRect(0, 0, 100, 100)}) {
    cPanel().vOnSize(rcView);
    EXPECT_EQ(cPanel().m_pcStore->rcGetRect(), CXPRect(50, 50, 150, 80));
    EXPECT_EQ(cPanel().m_pcRecall->rcGetRect(), CXPRect(170, 50, 270, 80));
    EXPECT_EQ(cPanel().m_pcDelete->rcGetRect(), CXPRect(290, 50, 390, 80));
    EXPECT_EQ(cPanel().m_pcList->rcGetRect(), CXPRect(50, 110, 390, 500));
    EXPECT_EQ(cPanel().m_pcStoreGlobalPreset->rcGetRect(), CXPRect(50, 550, 250, 580));
  }
}

TEST_F(CSnapshotPanelTest, ButtonsDriveTheSnapshotOperations) {
  cPanel().vOnSize(CXPRect(0, 0, 800, 700));
  EXPECT_FALSE(bEnabled(cPanel().m_pcStore));
  EXPECT_FALSE(bEnabled(cPanel().m_pcStoreGlobalPreset));
  EXPECT_FALSE(bEnabled(cPanel().m_pcRecall));
  vPress(cPanel().m_pcStore);  // greyed: nothing
  EXPECT_EQ(m_pcCore->ulGetNumSnapshots(), 0u);

  // One device is enough to make Store work, and a stored snapshot then enables Recall.
  CFakeDevice* pc = pcAdd();
  vPress(cPanel().m_pcStore);
  ASSERT_EQ(m_pcCore->ulGetNumSnapshots(), 1u);
  EXPECT_TRUE(bEnabled(cPanel().m_pcRecall));
  vPress(cPanel().m_pcRecall);
  EXPECT_EQ(pc->ulGetRecalls(), 1u);
  // Deleting asks first, so the consent is scripted before the press.
  m_cPlatform.m_cMessageBoxAnswers = {true};
  vPress(cPanel().m_pcDelete);
  EXPECT_EQ(m_pcCore->ulGetNumSnapshots(), 0u);
  m_cPlatform.m_ulGlobalPresetIndex = 4;
  vPress(cPanel().m_pcStoreGlobalPreset);
  // The platform's index 4 arrives at the device as slot 4 - 1 = 3.
  EXPECT_EQ(pc->cGetStoredPresets(), std::vector<ULONG32>{3});  // slots count from 0
}

}  // namespace
}  // namespace vantor_test
