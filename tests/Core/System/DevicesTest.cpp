// Devices of the system: the factory, numbering, adding, deleting and lookups.
#include <gtest/gtest.h>

#include "Core/CommsMessage.h"
#include "Core/DeviceFactory.h"
#include "Core/LinkObject.h"
#include "Core/UndoRedo.h"
#include "Core/XPMACAddress.h"
#include "SystemFixture.h"

namespace vantor_test {
namespace {

// Checks how the system object creates, adds, finds and deletes devices, using fake devices and a
// platform that records the messages it receives. The fixture supplies the system object, and
// pcAdd puts a fake device into it. Ownership decides the order of many steps: a device that was
// only created, or was deleted without an undo record, must be destroyed by the test, while a
// delete with undo leaves it to the record. Tests that go online go offline again before they end.
class DevicesTest : public CSystemTest {};

TEST_F(DevicesTest, FactoryNamesByCountAndRefusesUnknownCodes) {
  CFakeDevice* pcA = pcAdd();
  pcAdd();
  pcAdd();
  // The new name shows that numbering goes by the count of devices and not by the names in use:
  // three devices give "Device 4", not "Device 10".
  pcA->vSetName("Device 9");
  CDevice* pcFourth = m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, "");
  ASSERT_NE(pcFourth, nullptr);
  EXPECT_EQ(pcFourth->strGetName(), "Device 4");
  EXPECT_EQ(pcFourth->ulGetDeviceType(), (ULONG32)FAKE_TYPE_A);
  EXPECT_TRUE(pcFourth->cGetMACAddress().bIsNull());
  EXPECT_EQ(m_pcCore->pcGetRack(0)->m_cDevices.back(), pcFourth);

  const ULONG32 ulNext = m_pcCore->cGetFileProperties().m_ulNextDeviceID;
  for (ULONG32 ulType : {212u, 300u, 0u}) EXPECT_EQ(m_pcCore->pcCreateAndAddDevice(ulType, ""), nullptr) << ulType;
  EXPECT_EQ(m_pcCore->cGetFileProperties().m_ulNextDeviceID, ulNext) << "an unknown code uses no id";
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 4u);

  // A given id is kept and takes nothing from the counter.
  CDevice* pcGiven = m_pcCore->pcCreateDevice(FAKE_TYPE_B, 77, "");
  EXPECT_EQ(pcGiven->ulGetDeviceID(), 77u);
  EXPECT_EQ(m_pcCore->cGetFileProperties().m_ulNextDeviceID, ulNext);
  // pcCreateDevice only makes the device and does not add it to the system, so the test has to
  // free it.
  CDevice::vDestroy(pcGiven);
}

TEST_F(DevicesTest, AddressesAndIdsAreUnique) {
  // Two by hand: both have an empty address.
  EXPECT_NE(m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, ""), nullptr);
  EXPECT_NE(m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, ""), nullptr);
  CDevice* pcUnit = m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, "127.0.0.5");
  ASSERT_NE(pcUnit, nullptr);
  EXPECT_EQ(pcUnit->strGetIPAddress(), "127.0.0.5");
  // Type and address together must be unique: a second type A device at this address is refused,
  // while type B at the same address is accepted below.
  EXPECT_EQ(m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, "127.0.0.5"), nullptr);
  CDevice* pcOtherType = m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_B, "127.0.0.5");
  EXPECT_NE(pcOtherType, nullptr);

  // Read before vNewSystem empties the system, so that pcOtherType is not used afterwards.
  const ULONG32 ulLast = pcOtherType->ulGetDeviceID();
  m_pcCore->vNewSystem(true);
  CDevice* pcAfterNew = m_pcCore->pcCreateAndAddDevice(FAKE_TYPE_A, "");
  EXPECT_EQ(pcAfterNew->ulGetDeviceID(), ulLast + 1) << "ids are not reused after New";
  // Names start again from the count, now zero, although the ids carry on.
  EXPECT_EQ(pcAfterNew->strGetName(), "Device 1");
}

TEST_F(DevicesTest, AddingPostsSelectsAndMarksModified) {
  m_pcCore->vShowLinkingPanel();
  // Drops what showing the panel posted, so that the two messages counted below come from
  // vAddDevice alone.
  cPostedAndClear();
  CDevice* pc = m_pcCore->pcCreateDevice(FAKE_TYPE_A, 0, "");
  m_pcCore->vAddDevice(pc, 0, false);
  EXPECT_EQ(m_pcCore->ulGetUndoCount(), 0u);
  EXPECT_TRUE(m_pcCore->bIsModified());
  EXPECT_EQ(m_cPanels.m_pcSidebar->m_ulSelected, 0u);
  EXPECT_EQ(m_cPanels.m_pcLinking->m_iRebuilds, 1);
  // Posted messages reach the platform's record when the queue is drained, so this must come
  // before cMessages is read.
  m_cPlatform.ulDrain();
  const std::vector<SCoreMessage> cMessages = m_cPlatform.cMessages();
  ASSERT_EQ(cMessages.size(), 2u);
  EXPECT_EQ(cMessages[0].ulCode, CORE_MSG_ADD_DEVICE);
  EXPECT_EQ(cMessages[0].ulData1, reinterpret_cast<uintptr_t>(pc));
  EXPECT_EQ(cMessages[1].ulCode, CORE_MSG_REDRAW_MAIN_VIEW);
  // The death test runs the call in a child process, so this process and its system object carry
  // on.
  EXPECT_DEATH(m_pcCore->vAddDevice(nullptr, 0, false), "pcExistingDevice");
}

TEST_F(DevicesTest, DeletingRemovesTheDeviceFromRacksLinksAndPanels) {
  CFakeDevice* pcA = pcAdd();
  CFakeDevice* pcB = pcAdd();
  const ULONG32 ulA = pcA->ulGetDeviceID();
  vWriteCore(CORE_PARAM_ADD_DEVICE_LINK);
  vWriteCore(CORE_PARAM_ADD_CHANNEL_LINK);
  m_pcCore->pcGetLink(0)->vAddMember(CParamRef(ulA, 0, 0, 0));
  m_pcCore->pcGetLink(0)->vAddMember(CParamRef(pcB->ulGetDeviceID(), 0, 0, 0));
  // Link 1 holds device A twice with B between, so deletion must take out every member of A and
  // not stop at the first. Three members become one.
  m_pcCore->pcGetLink(1)->vAddMember(CParamRef(ulA, 1, 0, 0));
  m_pcCore->pcGetLink(1)->vAddMember(CParamRef(pcB->ulGetDeviceID(), 1, 0, 0));
  m_pcCore->pcGetLink(1)->vAddMember(CParamRef(ulA, 2, 0, 0));
  vWriteCore(CORE_PARAM_ADD_RACK);
  m_pcCore->pcGetRack(1)->vAddDevice(pcA);  // standing in a second rack as well
  pcA->vSetPanel(&m_cPanelA);
  m_pcCore->vShowControlPanel(&m_cPanelA);
  // Messages and the modified mark are cleared last in the set-up, so what is checked below comes
  // from the delete alone.
  m_cPlatform.vClearMessages();
  m_pcCore->vClearModified();

  m_pcCore->vDeleteDevice(ulA, false);

  EXPECT_EQ(m_pcCore->pcFindDevice(ulA), nullptr);
  EXPECT_FALSE(m_pcCore->bContainsDevice(pcA));
  EXPECT_TRUE(m_pcCore->bContainsDevice(pcB));
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i) EXPECT_FALSE(m_pcCore->pcGetRack(i)->bContainsDevice(pcA));
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumLinks(); ++i)
    for (const CParamRef& c : m_pcCore->pcGetLink(i)->m_cMembers) EXPECT_NE(c.ulGetDeviceID(), ulA);
  EXPECT_EQ(m_pcCore->pcGetLink(1)->ulGetNumMembers(), 1u);
  EXPECT_EQ(m_cPanelA.m_iClosed, 1);
  EXPECT_EQ(m_pcCore->ulGetNumOpenPanels(), 0u);
  EXPECT_TRUE(m_pcCore->bIsModified());
  // Nothing is drained first, so the message must have reached the platform by the time
  // vDeleteDevice returns. It carries the id, where adding carries the pointer.
  ASSERT_EQ(m_cPlatform.cSentCodes(), (std::vector<ULONG32>{CORE_MSG_DELETE_DEVICE}));
  EXPECT_EQ(m_cPlatform.cMessages()[0].ulData1, ulA);
  EXPECT_EQ(m_pcCore->ulGetUndoCount(), 0u);
  CDevice::vDestroy(pcA);  // without an undo record the caller owns it
  EXPECT_DEATH(m_pcCore->vDeleteDevice(ulA, false), "pcDevice");
}

TEST_F(DevicesTest, DeleteUndoRedoMovesTheSameDevice) {
  pcAdd();
  CFakeDevice* pcB = pcAdd();
  pcAdd();
  const CParamRef r = cRef(pcB, 2, 0, 1);
  // A value set before the delete. Finding -450 again after the undo shows that the device kept
  // its state.
  pcB->vPutValue(CParam::cMakeGain(r, -450));
  vWriteCore(CORE_PARAM_ADD_RACK);
  m_pcCore->vDeleteDevice(pcB->ulGetDeviceID(), true);
  EXPECT_EQ(m_pcCore->ulGetNumDevices(), 2u);

  m_pcCore->vUndo(1);
  ASSERT_EQ(m_pcCore->ulGetNumDevices(), 3u);
  // B stood at index 1 before the delete and comes back at index 2, so undo does not restore the
  // old order.
  EXPECT_EQ(m_pcCore->pcGetDevice(2), pcB) << "appended, the same object";
  EXPECT_EQ(m_pcCore->pcGetRack(0)->m_cDevices.back(), pcB) << "at the end of the main rack";
  EXPECT_EQ(m_pcCore->cGetParameter(r).lGetValue(), -450);

  m_pcCore->vRedo(1);
  EXPECT_EQ(m_pcCore->pcFindDevice(pcB->ulGetDeviceID()), nullptr);
  ASSERT_EQ(m_pcCore->ulGetUndoCount(), 1u);
  EXPECT_EQ(m_pcCore->cGetUndoStack().back()->m_pcObject, pcB);
  // Two devices are in the system and the third is B, kept alive by the undo record's m_pcObject.
  EXPECT_EQ(CFakeDevice::lLiveCount(), 3);
  m_pcCore->vClearUndoRedo();
  EXPECT_EQ(CFakeDevice::lLiveCount(), 2) << "freed with the last record that could bring it back";
}

TEST_F(DevicesTest, DeletingWhileOnlineTakesTheLinkOfflineFirst) {
  CFakeDevice* pcA = pcAdd();
  pcAdd();
  m_pcCore->m_cAppPreferences.m_ulGoOnlineDefault = 0;
  m_pcCore->vSetOnline(true);
  // Counted from here, so that only the delete's own step offline is measured.
  const ULONG32 ulBefore = pcA->ulGetGoOfflineCount();
  // Deleted with undo, so the record keeps the object alive and pcA can still be used to build the
  // reported value below.
  m_pcCore->vDeleteDevice(pcA->ulGetDeviceID(), true);
  EXPECT_EQ(pcA->ulGetGoOfflineCount(), ulBefore + 1);
  // A value the unit reported just before is dropped, not routed to nothing.
  m_pcCore->vPostReportedParameters({CParam::cMakeGain(cRef(pcA, 0, 0, 1), -10)});
  m_cPlatform.ulDrain();
  m_pcCore->vSetOnline(false);
}

TEST_F(DevicesTest, LookupsByMACAddress) {
  CFakeDevice* pcA = pcAdd(FAKE_TYPE_A);
  CFakeDevice* pcB = pcAdd(FAKE_TYPE_A);
  CFakeDevice* pcC = pcAdd(FAKE_TYPE_B);
  const CXPMACAddress cMAC(0, 1, 2, 3, 4, 5);
  pcA->vSetMACAddress(cMAC);
  EXPECT_EQ(m_pcCore->pcFindDeviceByMAC(cMAC), pcA);
  EXPECT_EQ(m_pcCore->pcFindDeviceByMAC(CXPMACAddress(9, 9, 9, 9, 9, 9)), nullptr);

  std::vector<CDevice*> cUnmatched;
  m_pcCore->vGetUnmatchedDevices(cUnmatched, FAKE_TYPE_A);
  // Only B is listed: A has the right type but already has an address, and C is of type B.
  EXPECT_EQ(cUnmatched, std::vector<CDevice*>{pcB});
  m_pcCore->vGetUnmatchedDevices(cUnmatched, FAKE_TYPE_B);
  EXPECT_EQ(cUnmatched, (std::vector<CDevice*>{pcB, pcC})) << "appended";

  struct SCase {
    ULONG32 ulType;
    CXPMACAddress cMAC;
    bool bKnown;
  } const asCases[] = {
      {FAKE_TYPE_A, cMAC, true},
      {FAKE_TYPE_B, cMAC, false},
      {FAKE_TYPE_A, CXPMACAddress(), false},  // an all-zero address matches nothing
      {FAKE_TYPE_A, CXPMACAddress(0, 1, 2, 3, 4, 6), false},
  };
  // A unit is known only if both type and address match a device in the system. The devices made
  // here are never added, so each is destroyed in its turn.
  for (const SCase& s : asCases) {
    CDevice* pcNew = m_pcCore->pcCreateDevice(s.ulType, 0, "");
    pcNew->vSetMACAddress(s.cMAC);
    EXPECT_EQ(m_pcCore->bIsKnownDevice(pcNew), s.bKnown);
    CDevice::vDestroy(pcNew);
  }
}

// Discovery finds known units through an index by MAC address: it must follow
// removals, additions and addresses set after a device joined the system.
TEST_F(DevicesTest, KnownUnitLookupFollowsTheListAndAddressChanges) {
  const CXPMACAddress cM1(0, 1, 2, 3, 4, 1), cM2(0, 1, 2, 3, 4, 2), cM3(0, 1, 2, 3, 4, 3);
  CFakeDevice* pcA = pcAdd(FAKE_TYPE_A);
  CFakeDevice* pcB = pcAdd(FAKE_TYPE_A);
  pcA->vSetMACAddress(cM1);
  pcB->vSetMACAddress(cM2);
  EXPECT_EQ(m_pcCore->pcFindDeviceByTypeAndMAC(FAKE_TYPE_A, cM2), pcB);
  EXPECT_EQ(m_pcCore->pcFindDeviceByTypeAndMAC(FAKE_TYPE_B, cM2), nullptr);

  // B leaves and C takes its place in the list (same size), later given B's address.
  m_pcCore->vDeleteDevice(pcB->ulGetDeviceID(), false);
  CDevice::vDestroy(pcB);
  // B has been freed, so an index entry left behind would give a dangling pointer.
  EXPECT_EQ(m_pcCore->pcFindDeviceByTypeAndMAC(FAKE_TYPE_A, cM2), nullptr);
  CFakeDevice* pcC = pcAdd(FAKE_TYPE_A);
  // The list is back to two devices, as before the delete. An index that was rebuilt only on a
  // change of size would miss the exchange.
  EXPECT_EQ(m_pcCore->pcFindDeviceByTypeAndMAC(FAKE_TYPE_A, cM2), nullptr);
  pcC->vSetMACAddress(cM2);
  EXPECT_EQ(m_pcCore->pcFindDeviceByTypeAndMAC(FAKE_TYPE_A, cM2), pcC);
  pcC->vSetMACAddress(cM3);
  // Setting a new address must also drop the old one from the index, or C would answer to both.
  EXPECT_EQ(m_pcCore->pcFindDeviceByTypeAndMAC(FAKE_TYPE_A, cM2), nullptr);
  EXPECT_EQ(m_pcCore->pcFindDeviceByTypeAndMAC(FAKE_TYPE_A, cM3), pcC);

  // Two devices with one address: the first in system order answers.
  CFakeDevice* pcD = pcAdd(FAKE_TYPE_A);
  pcD->vSetMACAddress(cM1);
  EXPECT_EQ(m_pcCore->pcFindDeviceByTypeAndMAC(FAKE_TYPE_A, cM1), pcA);
  m_pcCore->vDeleteDevice(pcA->ulGetDeviceID(), false);
  CDevice::vDestroy(pcA);
  // D shared the address while A answered for it, so removing A must bring D forward and not lose
  // the address altogether.
  EXPECT_EQ(m_pcCore->pcFindDeviceByTypeAndMAC(FAKE_TYPE_A, cM1), pcD);
}

TEST_F(DevicesTest, ConnectingIsForOnlineOnly) {
  CFakeDevice* pcA = pcAdd();
  m_pcCore->vConnectDevice(pcA, 1);
  // Offline, the call has no effect on the device. The same call after vSetOnline(true) makes it
  // synchronise.
  EXPECT_EQ(pcA->ulGetSynchroniseCount(), 0u);
  m_pcCore->m_cAppPreferences.m_ulGoOnlineDefault = 0;
  m_pcCore->vSetOnline(true);
  pcA->vSetIPAddress("127.0.0.77");
  m_pcCore->vConnectDevice(pcA, 1);
  EXPECT_GE(pcA->ulGetSynchroniseCount(), 1u);
  // The second argument of vConnectDevice arrives as the synchronise mode.
  EXPECT_EQ(pcA->ulGetSynchroniseMode(), 1u);
  m_pcCore->vSetOnline(false);
}

TEST_F(DevicesTest, WallPanelGainsReachOnlyWallPanels) {
  CFakeDevice* pcWall = pcAdd(FAKE_TYPE_WALL);
  CFakeDevice* pcOther = pcAdd(FAKE_TYPE_A);
  const std::string strPayload(192, '\x5A');
  m_pcCore->vSendControlPanelGains(static_cast<ULONG32>(strPayload.size()), strPayload.data());
  // The queue is read under the device's mutex. The lock is taken after the send, because a
  // std::mutex must not be locked twice by one thread.
  std::lock_guard<std::mutex> cLockWall(pcWall->m_cMutex);
  ASSERT_EQ(pcWall->ulGetQueueLength(), 1u);
  const CCommsMessage* pcMessage = pcWall->pcGetQueuedMessage(0);
  EXPECT_EQ(pcMessage->ulGetMessageID(), (ULONG32)CONTROL_PANEL_GET_GAINS);
  EXPECT_EQ(pcMessage->lGetChannel(), -1);
  EXPECT_EQ(pcMessage->ulGetPayloadLength(), 192u);
  EXPECT_FALSE(pcMessage->bExpectReply());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pcMessage->pchGetPayload()), 192), strPayload);
  // Both guards last to the end of the test, so the two devices are locked together from here on.
  std::lock_guard<std::mutex> cLockOther(pcOther->m_cMutex);
  EXPECT_EQ(pcOther->ulGetQueueLength(), 0u);
}

TEST_F(DevicesTest, TheRegistryIsTheFactory) {
  CDeviceFactory& c = CDeviceFactory::cInstance();
  EXPECT_TRUE(c.bIsKnownType(FAKE_TYPE_A));
  EXPECT_EQ(c.ulGetFamily(FAKE_TYPE_B), 2u);
  EXPECT_EQ(c.ulGetFamily(212), 0u);
  // The type becomes known but its maker returns null, which is a different failure from an
  // unregistered code.
  c.vRegister(950, 9, [](CCore*, ULONG32, ULONG32, const std::string&, const CXPMACAddress&) { return nullptr; });
  EXPECT_EQ(m_pcCore->pcCreateAndAddDevice(950, ""), nullptr) << "a maker that makes nothing adds nothing";
  // The registry is a single shared instance, so the type would otherwise still be registered for
  // later tests in the process.
  c.vUnregister(950);
  EXPECT_FALSE(c.bIsKnownType(950));
}

}  // namespace
}  // namespace vantor_test
