// The match sheet on an offline system: which devices it offers, and how
// each button settles the first waiting unit.
#include <gtest/gtest.h>

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "DialogTestSupport.h"
#include "VantorQt/MatchDeviceWindowController.h"
#include "VantorQt/ProgressDialogWindowController.h"
#include "support/FakeFamily.h"
#include "support/RecordingPlatform.h"

namespace vantor_test {
namespace {

class MatchDeviceDialogTest : public ::testing::Test {
 protected:
  // Addresses differ only in the last byte, so a test can name a unit by one small number.
  static CXPMACAddress cMAC(UCHAR uc) { return CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, uc); }
  // With ucMAC left at 0 no address is set, and the device counts as unbound, which makes it a
  // candidate for a match.
  CDevice* pcAdd(ULONG32 ulType, UCHAR ucMAC = 0) {
    CDevice* pc = m_cCore.pcCreateAndAddDevice(ulType, "");
    if (ucMAC) pc->vSetMACAddress(cMAC(ucMAC));
    return pc;
  }
  // A unit that answered discovery and waits for a match.
  CDevice* pcWaiting(ULONG32 ulType, UCHAR ucMAC, const std::string& strAddress, const std::string& strName) {
    // Unlike pcCreateAndAddDevice, this creates the device without placing it in the system; it is
    // handed to the list of discovered devices instead.
    CDevice* pc = m_cCore.pcCreateDevice(ulType, 0, std::string());
    pc->vSetMACAddress(cMAC(ucMAC));
    pc->vSetIPAddress(strAddress);
    pc->vSetName(strName);
    m_cCore.vAddDiscoveredDevice(pc);
    return pc;
  }
  // Runs while all the fixture's members still exist, so work drained from the platform can still
  // reach the core.
  void TearDown() override { m_cPlatform.ulDrain(); }

  CFakeFamilyRegistration m_cRegistration;
  // Order matters: the core takes the platform's address, so the platform is built before it and
  // destroyed after it.
  CRecordingPlatform m_cPlatform;
  CCore m_cCore{&m_cPlatform};
};

TEST_F(MatchDeviceDialogTest, OffersTheUnboundDevicesOfTheUnitsTypeAndBindsTheChosenOne) {
  CDevice* pcA1 = pcAdd(FAKE_TYPE_A);
  pcAdd(FAKE_TYPE_B);
  pcAdd(FAKE_TYPE_A, 9);  // bound already
  CDevice* pcA2 = pcAdd(FAKE_TYPE_A);
  pcWaiting(FAKE_TYPE_A, 5, "127.0.0.5", "Unit Five");
  // Setting up the devices may have marked the system as modified. Clearing the mark makes the
  // last check of this test speak for the binding alone.
  m_cCore.vClearModified();

  MatchDeviceWindowController c(&m_cCore);
  EXPECT_EQ(c.deviceLabelTextField()->text(), "Unit Five");
  // The other type and the device that already has an address are left out; the rest keep the
  // order in which they were added.
  EXPECT_EQ(c.cCandidates(), (std::vector<CDevice*>{pcA1, pcA2}));
  ASSERT_EQ(c.deviceList()->count(), 2);
  EXPECT_EQ(c.deviceList()->item(1)->text(), QString::fromStdString(pcA2->strGetName()));
  EXPECT_EQ(c.deviceList()->currentRow(), 0);
  EXPECT_TRUE(c.sendSettingsButton()->isEnabled());

  // Takes the second row, not the preselected first, to show that the sheet binds the device the
  // user chose.
  c.deviceList()->setCurrentRow(1);
  c.sendSettingsPressed();
  EXPECT_EQ(c.result(), MatchDeviceWindowController::RESULT_MATCHED);
  // The chosen device takes over the unit's address and IP, while the other candidate stays
  // unbound. The count of four shows that a match adds no device.
  EXPECT_TRUE(pcA2->cGetMACAddress() == cMAC(5));
  EXPECT_EQ(pcA2->strGetIPAddress(), "127.0.0.5");
  EXPECT_TRUE(pcA1->cGetMACAddress().bIsNull());
  EXPECT_EQ(m_cCore.ulGetNumDiscoveredDevices(), 0u);
  EXPECT_EQ(m_cCore.ulGetNumDevices(), 4u);
  EXPECT_TRUE(m_cCore.bIsModified()) << "the binding belongs to the system file";
}

TEST_F(MatchDeviceDialogTest, NewDeviceJoinsTheMainRackUndoably) {
  pcAdd(FAKE_TYPE_A);
  CDevice* pcUnit = pcWaiting(FAKE_TYPE_A, 6, "127.0.0.6", "Unit Six");
  // Taken after the setup, so the comparison below counts only the step the sheet adds.
  const ULONG32 ulUndo = m_cCore.ulGetUndoCount();
  MatchDeviceWindowController c(&m_cCore);
  c.createNewDevicePressed();
  EXPECT_EQ(c.result(), MatchDeviceWindowController::RESULT_NEW_DEVICE);
  ASSERT_EQ(m_cCore.ulGetNumDevices(), 2u);
  // The waiting object itself moves into the system; the pointer is the same, so no copy was made.
  EXPECT_EQ(m_cCore.pcGetDevice(1), pcUnit);
  EXPECT_EQ(pcUnit->strGetName(), "Unit Six");
  EXPECT_EQ(m_cCore.ulGetNumDiscoveredDevices(), 0u);
  EXPECT_EQ(m_cCore.ulGetUndoCount(), ulUndo + 1);
  // One undo step is enough to take the new device out again.
  m_cCore.vUndo(1);
  EXPECT_EQ(m_cCore.ulGetNumDevices(), 1u);
}

TEST_F(MatchDeviceDialogTest, FlashIDKeepsTheSheetAndSendSettingsNeedsACandidate) {
  pcAdd(FAKE_TYPE_B);  // no device of the unit's type
  pcWaiting(FAKE_TYPE_A, 7, "127.0.0.7", "Unit Seven");
  MatchDeviceWindowController c(&m_cCore);
  for (int i = 0; i < 3; ++i) c.flashIDPressed();
  EXPECT_FALSE(c.bIsClosed());
  EXPECT_EQ(c.deviceList()->count(), 0);
  EXPECT_FALSE(c.sendSettingsButton()->isEnabled());
  c.sendSettingsPressed();  // cannot be clicked; called anyway it does nothing
  EXPECT_FALSE(c.bIsClosed());
  // Neither flashing nor the ineffective send settled the unit, so it is still waiting; creating a
  // new device remains possible without a candidate.
  EXPECT_EQ(m_cCore.ulGetNumDiscoveredDevices(), 1u);
  c.createNewDevicePressed();
  EXPECT_TRUE(c.bIsClosed());
}

TEST_F(MatchDeviceDialogTest, OneSheetPerWaitingUnitAndNoneWhileOneRuns) {
  CScriptedSheets cSheets;
  EXPECT_FALSE(MatchDeviceWindowController::bRunIfWaiting(&m_cCore)) << "nothing waits";
  CDevice* pcA1 = pcAdd(FAKE_TYPE_A);
  pcWaiting(FAKE_TYPE_A, 1, "127.0.0.2", "Unit One");
  pcWaiting(FAKE_TYPE_A, 2, "127.0.0.3", "Unit Two");
  std::vector<QString> cShown;
  cSheets.vOn<MatchDeviceWindowController>([&](MatchDeviceWindowController& c) {
    cShown.push_back(c.deviceLabelTextField()->text());
    EXPECT_TRUE(MatchDeviceWindowController::bIsRunning());
    EXPECT_FALSE(MatchDeviceWindowController::bRunIfWaiting(&m_cCore)) << "no second sheet";
    // Follows what the sheet offers. Unit One finds the unbound device and is matched; by then
    // that device has an address, so Unit Two has no candidate and becomes a new device.
    if (c.sendSettingsButton()->isEnabled())
      c.sendSettingsPressed();
    else
      c.createNewDevicePressed();
  });
  // Each call settles the first unit in the list and returns true; the third finds the list empty
  // and returns false.
  EXPECT_TRUE(MatchDeviceWindowController::bRunIfWaiting(&m_cCore));
  EXPECT_TRUE(MatchDeviceWindowController::bRunIfWaiting(&m_cCore));
  EXPECT_FALSE(MatchDeviceWindowController::bRunIfWaiting(&m_cCore));
  EXPECT_EQ(cShown, (std::vector<QString>{"Unit One", "Unit Two"}));
  EXPECT_TRUE(pcA1->cGetMACAddress() == cMAC(1));
  // The first took the only unbound device; the second became a new one.
  EXPECT_EQ(m_cCore.ulGetNumDevices(), 2u);
  EXPECT_FALSE(MatchDeviceWindowController::bIsRunning());
}

TEST_F(MatchDeviceDialogTest, NoMatchSheetOnTopOfAnotherQuestion) {
  CScriptedSheets cSheets;
  pcAdd(FAKE_TYPE_A);
  pcWaiting(FAKE_TYPE_A, 1, "127.0.0.2", "Unit One");
  // Starts as true, so that false afterwards proves the call was made and refused.
  bool bRan = true;
  cSheets.vOn<ProgressDialogWindowController>([&](ProgressDialogWindowController& c) {
    EXPECT_TRUE(CQtSheets::bAnyRunning());
    bRan = MatchDeviceWindowController::bRunIfWaiting(&m_cCore);
    c.vSetProgress(100);
  });
  ProgressDialogWindowController::ulRun(nullptr);
  EXPECT_FALSE(bRan);
  EXPECT_FALSE(CQtSheets::bAnyRunning());
  cSheets.vOn<MatchDeviceWindowController>([](MatchDeviceWindowController& c) { c.sendSettingsPressed(); });
  // The refusal left the unit in the waiting list, so the same call succeeds once no other sheet
  // is running.
  EXPECT_TRUE(MatchDeviceWindowController::bRunIfWaiting(&m_cCore)) << "once the question is answered";
}

TEST_F(MatchDeviceDialogTest, ListGoneWhileTheSheetIsUpEndsIt) {
  pcAdd(FAKE_TYPE_A);
  pcWaiting(FAKE_TYPE_A, 3, "127.0.0.4", "Unit Three");
  MatchDeviceWindowController c(&m_cCore);
  {
    // Empties the list behind the open sheet's back, destroying the very unit it was opened for.
    // The block ends the lock before the button is pressed, because std::mutex cannot be locked
    // twice by one thread.
    std::lock_guard<std::mutex> cLock(m_cCore.m_cDiscoveryMutex);
    for (CDevice* pc : m_cCore.m_cDiscoveredDevices) m_cCore.vDestroyDevice(pc);
    m_cCore.m_cDiscoveredDevices.clear();
  }
  c.sendSettingsPressed();
  // The sheet must notice that its unit is gone and close without binding the candidate it had
  // offered.
  EXPECT_TRUE(c.bIsClosed());
  EXPECT_TRUE(m_cCore.pcGetDevice(0)->cGetMACAddress().bIsNull());
}

}  // namespace
}  // namespace vantor_test
