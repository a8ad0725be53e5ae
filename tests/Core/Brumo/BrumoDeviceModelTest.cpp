// The Brumo device model: what the factory makes, a new device's settings,
// the small slots, its system-file record and its snapshot block.
#include <memory>

#include "BrumoDeviceFixture.h"
#include "Core/Devices/DSPModelRecord.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "Core/XPImage.h"
#include "support/RecordTestHelpers.h"

namespace vantor_test {
namespace {

// The tests work on the fixture's offline recording device: they set its public members directly,
// call one operation, and read the result back from the members, the stored bytes or the send
// queue. Record tests compare bytes first and then load them into a second device, so both
// directions are covered. The icon, the instance count and the family registration are shared by
// the whole test binary, which is why the tests compare counts with a starting value and leave
// restoring the registration to the fixture's TearDown.
class BrumoDeviceModelTest : public CBrumoDeviceFixture {};

// Each row gives the expected pair selection for one type code. The two flags are separate
// answers: 306 has selectable input pairs but no output pairs, so one cannot be derived from the
// other.
TEST_F(BrumoDeviceModelTest, FactoryMakesABrumoDeviceForEveryCodeOfTheFamily) {
  vRegisterBrumoFamily();  // plain devices, not the fixture's recording ones
  struct SCase {
    ULONG32 ulType;
    bool bInputPairs, bOutputPairs;
  } const asCases[] = {{235, true, true},   {240, false, false}, {241, false, false},
                       {301, true, true},   {302, false, false}, {303, false, false},
                       {304, true, true},   {305, true, true},   {306, true, false}};
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulType);
    auto* pc = dynamic_cast<CBrumoDevice*>(m_pcCore->pcCreateAndAddDevice(c.ulType, ""));
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->ulGetDeviceFamily(), DEVICE_FAMILY_BRUMO);
    EXPECT_EQ(pc->ulGetNumInputChannels(), 4u);
    EXPECT_EQ(pc->ulGetNumOutputChannels(), 8u);
    // Inputs and outputs share one channel numbering, 4 + 8 = 12, with the inputs first.
    EXPECT_EQ(pc->ulGetNumChannels(), 12u);
    EXPECT_EQ(pc->bHasSelectableInputPairs(), c.bInputPairs);
    EXPECT_EQ(pc->bHasSelectableOutputPairs(), c.bOutputPairs);
  }
  // A code outside the family has no channels.
  CBrumoDevice cOther(m_pcCore.get(), 239, 77, "", CXPMACAddress());
  EXPECT_EQ(cOther.ulGetNumChannels(), 0u);
}

TEST_F(BrumoDeviceModelTest, NewDeviceNamesItsSettingsAndUsesNoSlot) {
  CBrumoDevice& d = *m_pcDevice;
  EXPECT_EQ(strFixedName(d.m_sCurrentMemoryInfo.ucPresetName, 64), "Current Settings");
  EXPECT_EQ(strFixedName(d.m_sPresetMemoryInfo[0].ucPresetName, 64), "Preset 1");
  EXPECT_EQ(strFixedName(d.m_sPresetMemoryInfo[29].ucPresetName, 64), "Preset 30");
  EXPECT_EQ(strFixedName(d.m_sPresetMemoryInfo[30].ucPresetName, 64), "");  // slots 31-100 stay unnamed
  for (ULONG32 n = 0; n < BRUMO_MAX_NUM_PRESETS; ++n) ASSERT_EQ(d.m_ucPresetUsed[n], 0) << n;
  // Output names follow the four inputs, so index 5 is output 5 - 4 = 1 counted from zero, the
  // second output.
  EXPECT_EQ(strFixedName(d.m_sCurrentMemoryInfo.ucChannelNames[5], 12), "Output 2");
  EXPECT_EQ(d.m_sDeviceInfo.ulSampleRate, 96000u);
  EXPECT_EQ(d.m_sDeviceInfo.ucOptionByte, 0x40);
  // Slot 70 has no default name, yet its sample rate is still filled in.
  EXPECT_EQ(d.m_sPresetMemoryInfo[70].ulSampleRate, 96000u);
  EXPECT_FALSE(d.m_bApplyingPreset);
  EXPECT_FALSE(d.bIsLocked());
  EXPECT_FALSE(d.bFirmwareUpdateAvailable());  // version 0: never, whatever the folder holds
}

// The icon is static and shared by all instances, so it has to outlive any single device. The
// inner scope destroys the second device while the fixture's is still alive; only when that one
// goes too may the pointer become null.
TEST_F(BrumoDeviceModelTest, TheLastDeviceFreesTheWarningIcon) {
  const ULONG32 ulBefore = CBrumoDevice::ulGetInstanceCount();
  {
    CBrumoDevice cSecond(m_pcCore.get(), 240, 90, "", CXPMACAddress());
    EXPECT_EQ(CBrumoDevice::ulGetInstanceCount(), ulBefore + 1);
    CBrumoDevice::pcWarningIcon() = new CXPImage();
  }
  EXPECT_NE(CBrumoDevice::pcWarningIcon(), nullptr);  // the fixture's device still draws it
  // The core owns the fixture's device, so m_pcDevice dangles from here on. TearDown's own reset
  // then finds an empty pointer and does nothing.
  m_pcCore.reset();
  EXPECT_EQ(CBrumoDevice::ulGetInstanceCount(), ulBefore - 1);
  EXPECT_EQ(CBrumoDevice::pcWarningIcon(), nullptr);
}

// The mark is the top bit of ucCurrentPreset and the lower bits keep the slot number: 0x05 | 0x80
// = 0x85, and clearing gives 0x05 again. With slot 0 there is nothing to mark, and the writes made
// while a preset is being applied must not make it look edited.
TEST_F(BrumoDeviceModelTest, PresetModifiedMark) {
  struct SCase {
    const char* pchName;
    UCHAR ucBefore;
    bool bApplying;
    bool bModified;
    UCHAR ucAfter;
  } const asCases[] = {
      {"marks the current preset", 0x05, false, true, 0x85},
      {"no current preset", 0x00, false, true, 0x00},
      {"already marked", 0x85, false, true, 0x85},
      {"while a preset applies", 0x05, true, true, 0x05},
      {"cleared", 0x85, false, false, 0x05},
  };
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.pchName);
    m_pcDevice->m_sDeviceInfo.ucCurrentPreset = c.ucBefore;
    m_pcDevice->m_bApplyingPreset = c.bApplying;
    m_pcDevice->vSetPresetModified(c.bModified);
    EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, c.ucAfter);
  }
}

// The left edge moves in by 20 and the top by 10, while the bottom ends 30 above the strip's, 190
// - 30 = 160. Taking the same amounts off a strip 20 high would put the bottom at -10, above the
// top at 10, so it is held at the top instead.
TEST_F(BrumoDeviceModelTest, SystemMonitorMetersRectangle) {
  const CXPRect rc = m_pcDevice->rcGetSystemMetersRect(CXPRect(100, 50, 400, 190));
  EXPECT_EQ(rc.left, 120);
  EXPECT_EQ(rc.right, 268);  // 100 + (12 x 1.5 + 3) x 8
  EXPECT_EQ(rc.top, 60);
  EXPECT_EQ(rc.bottom, 160);
  const CXPRect rcLow = m_pcDevice->rcGetSystemMetersRect(CXPRect(0, 0, 300, 20));
  EXPECT_EQ(rcLow.bottom, rcLow.top);  // never above its top
}

// The record after the base's: the processor families' model record over
// this device's members, slots 1-30 only.
TEST_F(BrumoDeviceModelTest, SystemFileRecordOfTheDevice) {
  CBrumoDevice& d = *m_pcDevice;
  d.m_ucPresetUsed[1] = 1;
  d.m_ucPresetUsed[39] = 1;  // beyond the saved slots: not stored
  d.m_cPresetSettings[1].m_cGain[6].m_lGain = -77;
  d.m_cCurrentSettings.m_cDelay[2].m_ulDelay = 1234;
  const std::string strRecord = strStoreOf(d);
  // Stored before the test writes the MAC address into m_sDeviceInfo, so the address in these
  // bytes does not come from the copy below.
  UCHAR aucMAC[6];
  std::memcpy(aucMAC, d.cGetMACAddress().m_ucAddress, 6);
  d.m_sDeviceInfo.vSetMAC(aucMAC);
  // The expected bytes come from the shared serialiser itself, so the comparison checks which
  // members and slot limits the device passes to it, not the layout of the model record.
  const std::string strModel = strStoreRecord([&d](CXPArchive* pc) {
    vSerialiseDSPModel<CBrumoProcObjs, CBrumoPresetSlots&>(
        pc, {d.m_sDeviceInfo, d.m_cCurrentSettings, d.m_sCurrentMemoryInfo, d.m_ucPresetUsed, d.m_sPresetMemoryInfo,
             d.m_cPresetSettings, BRUMO_MAX_NUM_PRESETS, BRUMO_NUM_SAVED_PRESETS}, 1);
  });
  ASSERT_GT(strRecord.size(), strModel.size());
  // The base's record comes first and its length is not fixed here, so the start of the model
  // record is found from the difference in size.
  const size_t ulBase = strRecord.size() - strModel.size();
  EXPECT_EQ(strRecord.substr(ulBase), strModel);
  EXPECT_EQ(strRecord.substr(ulBase, 4), strHex("01 00 00 00"));

  // A fresh device takes it, with the MAC address of the stored information.
  CRecordingBrumo cLoaded(m_pcCore.get(), 240, 91, "", CXPMACAddress());
  ASSERT_TRUE(bLoadInto(cLoaded, strRecord));
  // The device was built with an empty address, so this one can only have come from the record.
  EXPECT_EQ(cLoaded.cGetMACAddress(), CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x07));
  EXPECT_EQ(cLoaded.m_ucPresetUsed[1], 1);
  EXPECT_EQ(cLoaded.m_ucPresetUsed[39], 0);
  EXPECT_EQ(cLoaded.m_cPresetSettings[1].m_cGain[6].m_lGain, -77);
  EXPECT_EQ(cLoaded.m_cCurrentSettings.m_cDelay[2].m_ulDelay, 1234u);

  std::string strOther = strRecord;
  // Only the leading little-endian word changes, from 1 to 2; the rest stays valid, so the refusal
  // is due to that word alone.
  strOther.replace(ulBase, 4, strHex("02 00 00 00"));
  CRecordingBrumo cRefused(m_pcCore.get(), 240, 92, "", CXPMACAddress());
  EXPECT_FALSE(bLoadInto(cRefused, strOther));
}

TEST_F(BrumoDeviceModelTest, SystemFileWithBrumoDevicesSavesAndReloadsEqual) {
  CRecordingBrumo* pcSecond = pcAdd(240);
  pcSecond->vSetMACAddress(CXPMACAddress(0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x08));
  pcSecond->m_ucPresetUsed[4] = 1;
  vPutFixedName(pcSecond->m_sPresetMemoryInfo[4].ucPresetName, 64, "Evening");
  // Not read back by name after the reload; the byte comparison at the end is what covers it.
  m_pcDevice->m_cCurrentSettings.m_cGEQ[1].m_alBandGain[3] = -450;
  std::string strFirst, strSecond;
  {
    CXPArchive cStore(&strFirst);
    ASSERT_TRUE(m_pcCore->bXPSerialise(&cStore));
  }
  // The pointers taken before this belong to the old system, so the reloaded devices are fetched
  // from the core again.
  m_pcCore->vNewSystem(false);
  m_cPlatform.ulDrain();
  {
    CXPArchive cLoad(strFirst.data(), static_cast<ULONG32>(strFirst.size()));
    ASSERT_TRUE(m_pcCore->bXPSerialise(&cLoad));
  }
  ASSERT_EQ(m_pcCore->ulGetNumDevices(), 2u);
  auto* pcBack = dynamic_cast<CBrumoDevice*>(m_pcCore->pcGetDevice(1));
  ASSERT_TRUE(pcBack);
  EXPECT_EQ(pcBack->m_ucPresetUsed[4], 1);
  EXPECT_EQ(strFixedName(pcBack->m_sPresetMemoryInfo[4].ucPresetName, 64), "Evening");
  {
    CXPArchive cStore(&strSecond);
    ASSERT_TRUE(m_pcCore->bXPSerialise(&cStore));
  }
  // Must stop the test on a mismatch, because the loop below indexes both strings up to the first
  // one's size.
  ASSERT_EQ(strSecond.size(), strFirst.size());
  size_t ulAt = 0;
  while (ulAt < strFirst.size() && strFirst[ulAt] == strSecond[ulAt]) ++ulAt;
  // Comparing the offset reached, not the strings, makes a failure name the first differing byte
  // without dumping two binary records.
  EXPECT_EQ(ulAt, strFirst.size()) << "first difference at byte " << ulAt;
}

TEST_F(BrumoDeviceModelTest, SnapshotRecallQueuesTheCurrentSettingsAndRefusesOtherVersions) {
  m_pcDevice->m_cCurrentSettings.m_cGain[3].m_lGain = -250;
  // The caller owns the returned snapshot.
  std::unique_ptr<CDeviceSnapshotData> pcData(m_pcDevice->pcCreateSnapshotData());
  ASSERT_TRUE(pcData);
  EXPECT_EQ(pcData->ulGetDeviceID(), m_pcDevice->ulGetDeviceID());
  const std::string strBlock(reinterpret_cast<const char*>(pcData->pucGetData()), pcData->lGetLength());
  EXPECT_EQ(strBlock.substr(0, 8), strHex("02 00 00 00 01 00 00 00"));  // archive, snapshot version 1
  EXPECT_EQ(strBlock.substr(8, 260), strStoreOf(m_pcDevice->m_sCurrentMemoryInfo));

  // These three values differ from what a recall leaves behind, so they show both that the refused
  // block touches nothing and that the accepted one resets the preset number and the EQ bypass.
  m_pcDevice->m_cCurrentSettings.m_cGain[3].m_lGain = 0;
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 3;
  m_pcDevice->m_abEQBypassAll[2] = true;
  std::string strOther = strBlock;
  // Byte 4 is the low byte of the snapshot version, the second word, so the block now claims
  // version 2 while the archive word before it stays as it was.
  strOther[4] = 2;
  CDeviceSnapshotData cOther(m_pcDevice->ulGetDeviceID(), strOther.data(), static_cast<LONG32>(strOther.size()));
  m_pcDevice->vRecallSnapshot(&cOther);
  EXPECT_EQ(m_pcDevice->m_cCurrentSettings.m_cGain[3].m_lGain, 0);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 3);
  EXPECT_TRUE(cQueueIDs().empty());

  m_pcDevice->vRecallSnapshot(pcData.get());
  EXPECT_EQ(m_pcDevice->m_cCurrentSettings.m_cGain[3].m_lGain, -250);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 0);
  EXPECT_FALSE(m_pcDevice->m_abEQBypassAll[2]);
  // Also guards the loop below, which reads queue entries 1 to 5.
  ASSERT_EQ(cQueueIDs(), (std::vector<ULONG32>{125, 126, 126, 126, 126, 126}));
  std::vector<ULONG32> cSections;
  // Entry 0 is the single 125 message, so reading starts at 1. The word at payload offset 4 tells
  // the five 126 messages apart, and the expected order is not ascending: section 2 goes last.
  for (size_t i = 1; i < 6; ++i) cSections.push_back(ulQueuedWord(i, 4));
  EXPECT_EQ(cSections, (std::vector<ULONG32>{0, 1, 3, 4, 2}));
}

}  // namespace
}  // namespace vantor_test
