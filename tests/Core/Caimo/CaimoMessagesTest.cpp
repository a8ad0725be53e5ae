// The wall panel's messages: page records and their stores, the status and
// page replies, the bitmap blocks, the information record, the lock, the
// synchronisation and the firmware upload.
#include <gtest/gtest.h>

#include <numeric>

#include "CaimoFixture.h"
#include "Core/FamilyDialogs.h"
#include "support/TestImages.h"

namespace vantor_test {
namespace {

class CaimoMessages : public CCaimoFixture {
 protected:
  // The 114 payload of page 0 when it is the only page.
  std::string strStoreOf(CCaimoItemData* pcItem) {
    vAddPages({pcItem});
    {
      // The send is called with the device mutex held, and the scope releases it before the queue
      // is read.
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      m_pcDevice->vSendPageUpdateMessage(0);
    }
    const std::vector<std::string> c = cPayloadsOf(STORE_PRESET);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_EQ(c.size(), 1u);
    return c.empty() ? std::string() : c[0];
  }
};

// The lengths add up from a 12 byte header (length, page, kind) and a 60 byte name. Two presets
// add a count and twice a 6 byte MAC address with a 4 byte index: 72 + 4 + 20 = 96. One gain adds
// min, max, step and count (16), a target of 22, its gain (4), then page gain and options (8):
// 122. An empty routing page has just its count, 76, and an empty source select page 8 bytes after
// the name, 80.
TEST_F(CaimoMessages, PageRecordLengthsAndPayloads) {
  struct SCase {
    const char* pchName;
    std::function<CCaimoItemData*()> fnMake;
    ULONG32 ulLength;
  } const asCases[] = {
      {"two presets",
       [] {
         auto* pc = new CCaimoPresetRecallItemData("P");
         pc->m_cPresets = {{cTargetMAC(7), 1}, {cTargetMAC(8), 2}};
         return pc;
       },
       96},
      {"one gain",
       [] {
         auto* pc = new CCaimoGainChangeItemData("G");
         pc->m_cGains.emplace_back(cTargetMAC(7), 201, WALL_TARGET_CHANNEL, 4, 0, 0);
         return pc;
       },
       122},
      {"empty routing", [] { return new CCaimoRoutingChangeItemData("R"); }, 76},
      {"empty source select", [] { return new CCaimoSourceSelectItemData("S"); }, 80},
  };
  for (const SCase& s : asCases) {
    // Each case starts on a new device, so that its page is page 0 and its store is the only one
    // queued.
    SetUp();
    const std::string str = strStoreOf(s.fnMake());
    // The length word counts the record including itself but not the four zero bytes that follow
    // it. This has to stop the test on a mismatch, since the reads below rely on the size.
    ASSERT_EQ(str.size(), s.ulLength + 4u) << s.pchName;
    EXPECT_EQ(ulXPGetULONG32(reinterpret_cast<const UCHAR*>(str.data())), s.ulLength) << s.pchName;
    EXPECT_EQ(str.substr(s.ulLength), std::string(4, '\0')) << s.pchName;
    EXPECT_TRUE(pcQueuedMessage(*m_pcDevice, 0)->bKeep()) << s.pchName;
    TearDown();
  }
  // gtest runs TearDown once more after the body, so a live device is left for it.
  SetUp();
}

// Pins the byte layout, with all numbers little-endian. The range and step are not set here, so
// the record shows their defaults: -1000, 1000 and 50. The target's own gain, -300 (D4 FE FF FF),
// follows the target, while the page gain, -250 (06 FF FF FF), comes after the whole target list.
TEST_F(CaimoMessages, GainPageRecordBytes) {
  auto* pc = new CCaimoGainChangeItemData("Volume");
  pc->m_lPageGain = -250;
  pc->m_ulGainOptions = CAIMO_GAIN_DISPLAY_PERCENT;
  pc->m_cGains.emplace_back(cTargetMAC(7), 201, WALL_TARGET_MATRIX, 5, 2, -300);
  std::string strName = "Volume";
  strName.resize(60, '\0');
  EXPECT_EQ(strStoreOf(pc), strHex("7A 00 00 00  00 00 00 00  02 00 00 00") + strName  // length 122, page 0, kind 2
                                + strHex("18 FC FF FF  E8 03 00 00  32 00 00 00  01 00 00 00")  // min, max, step, n
                                + strHex("00 1B 2C 3D 4E 07  C9 00 00 00  01 00 00 00  05 00 00 00  02 00 00 00")
                                + strHex("D4 FE FF FF")                  // the target's gain
                                + strHex("06 FF FF FF  01 00 00 00")     // page gain, options
                                + std::string(4, '\0'));
}

TEST_F(CaimoMessages, PageNamesReachTheUnitAsFiftyNineBytesAndANul) {
  const std::string strLong(70, 'x');
  std::string str = strStoreOf(new CCaimoRoutingChangeItemData(strLong));
  // The name field starts at byte 12, after length, page and kind. A name of 70 characters is cut
  // to 59 so that the last of the 60 bytes is still a NUL.
  EXPECT_EQ(str.substr(12, 60), std::string(59, 'x') + '\0');
  // A new device is needed, or the second page would become page 1 and strStoreOf would send the
  // first one again.
  TearDown();
  SetUp();
  str = strStoreOf(new CCaimoRoutingChangeItemData("Hello"));
  EXPECT_EQ(str.substr(12, 60), std::string("Hello") + std::string(55, '\0'));
}

TEST_F(CaimoMessages, StatusReplyRequestsUsedSlotsAndDeletesFreeOnes) {
  vAddPages({new CCaimoPresetRecallItemData("A"), new CCaimoPresetRecallItemData("B"),
             new CCaimoPresetRecallItemData("C")});
  m_pcDevice->m_ulSelectedPage = CAIMO_NO_PAGE;
  // The reply is a slot count and then one byte per slot: 0 and 2 are used, 1 is free.
  vDeliver(GET_PRESET_STATUS, strWord(3) + strHex("01 00 01"));
  const std::vector<std::string> c = cPayloadsOf(GET_PRESET_DATA);
  ASSERT_EQ(c.size(), 2u);  // both kept: neither repeats the other
  EXPECT_EQ(c[0], strWord(0));
  EXPECT_EQ(c[1], strWord(2));
  EXPECT_TRUE(pcQueuedMessage(*m_pcDevice, 0)->bKeep());
  EXPECT_EQ(m_pcDevice->pcGetPage(1), nullptr);
  EXPECT_EQ(m_pcDevice->m_ulSelectedPage, 1u);

  // The unit's page 2 becomes page 1 here (no gap), and moves on the unit too.
  vClearQueue();
  // A complete routing record: length 0x4C (76), page 2, kind 3, the name padded to 60 bytes and a
  // target count of zero. The reply puts the page number in front of it once more.
  std::string strRecord = strHex("4C 00 00 00  02 00 00 00  03 00 00 00") + "Two" + std::string(57, '\0') + strWord(0);
  vDeliver(GET_PRESET_DATA, strWord(2) + strRecord);
  ASSERT_NE(m_pcDevice->pcGetPage(1), nullptr);
  EXPECT_EQ(m_pcDevice->pcGetPage(1)->m_strName, "Two");
  EXPECT_EQ(m_pcDevice->pcGetPage(1)->ulGetItemType(), static_cast<ULONG32>(CAIMO_ROUTING_CHANGE_ITEM));
  // The move is a store under the new number, found in the word after the length, together with a
  // clear of the old number. Without the clear the unit would hold the page twice.
  ASSERT_EQ(cPayloadsOf(STORE_PRESET).size(), 1u);
  EXPECT_EQ(cPayloadsOf(STORE_PRESET)[0].substr(4, 4), strWord(1));
  EXPECT_EQ(cPayloadsOf(CLEAR_PRESET), std::vector<std::string>{strWord(2)});
}

TEST_F(CaimoMessages, StatusReplyWithoutPages) {
  // No slots, two free slots, and a count far beyond the bytes that follow it: all three must
  // leave no page selected and redraw the panel once.
  for (const std::string& strReply : {strWord(0), strWord(2) + strHex("00 00"), strWord(0xFFFFFFFF)}) {
    SetUp();
    vAddPages({new CCaimoPresetRecallItemData("A"), new CCaimoPresetRecallItemData("B")});
    vDeliver(GET_PRESET_STATUS, strReply);
    EXPECT_EQ(m_pcDevice->m_ulSelectedPage, static_cast<ULONG32>(CAIMO_NO_PAGE));
    EXPECT_EQ(ulPosted(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(m_pcDevice->m_pcControlPanel)), 1u);
    TearDown();
  }
  SetUp();
}

// What the unit sends that the model cannot use is left alone.
TEST_F(CaimoMessages, RepliesOutsideTheModelAreIgnored) {
  vAddPages({new CCaimoPresetRecallItemData("A")});
  // The record is complete in itself, so each page reply below fails for the one thing noted
  // beside it. Its name is empty, so page 0 still being called A at the end shows that none of
  // them was applied.
  const std::string strRecord = strHex("4C 00 00 00  00 00 00 00  03 00 00 00") + std::string(60, '\0') + strWord(0);
  vDeliver(GET_PRESET_DATA, strWord(40) + strRecord);                     // no page 40
  vDeliver(GET_PRESET_DATA, strWord(0) + strRecord.substr(0, 40));        // cut short
  vDeliver(GET_PRESET_DATA, strWord(0) + strRecord.substr(0, 8) + strWord(9) + strRecord.substr(12));  // kind 9
  vDeliver(GET_PRESET_DATA, strWord(5) + strRecord);                      // would leave a gap
  vDeliver(GET_PRESET_STATUS, strHex("01"));
  vDeliver(GET_DEVICE_INFO, strWord(401) + strWord(100) + std::string(108, 'x'));  // not 108
  vDeliver(GET_DEVICE_INFO, strWord(401) + strWord(108) + std::string(50, 'x'));   // cut short
  vDeliver(GET_CAL_INFO, strWord(1));
  ASSERT_EQ(m_pcDevice->ulGetNumPageItems(), 1u);
  EXPECT_EQ(m_pcDevice->pcGetPage(0)->m_strName, "A");
  EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 0u);
  // A status reply longer than the 40 slots asks for 40 at most.
  vDeliver(GET_PRESET_STATUS, strWord(300) + std::string(300, '\x01'));
  EXPECT_EQ(cPayloadsOf(GET_PRESET_DATA).size(), 40u);
}

TEST_F(CaimoMessages, InformationRecordReplacesTheModelAndNamesTheDevice) {
  // The record is 108 bytes, with the name at 0, the MAC address at 52, the firmware version at 60
  // and the screensaver timeout at 84. The reply puts the device type and the record length in
  // front.
  std::string strInfo(108, '\0');
  std::memcpy(&strInfo[0], "Lobby", 5);
  // The address begins with a zero byte, so it is copied by size; as a C string it would end at
  // once.
  std::memcpy(&strInfo[52], "\x00\x1B\x2C\x3D\x4E\x5F", 6);
  std::memcpy(&strInfo[60], strWord(10200003).data(), 4);
  std::memcpy(&strInfo[84], strWord(45).data(), 4);
  vDeliver(GET_DEVICE_INFO, strWord(401) + strWord(108) + strInfo);
  EXPECT_EQ(m_pcDevice->strGetName(), "Lobby");
  EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 10200003u);
  EXPECT_EQ(m_pcDevice->m_cInfo.ulScreensaverTimeout(), 45u);
  // The address is printed in decimal, 1B as 27 and 5F as 95, and version 10200003 as 1.2.0.3.
  EXPECT_EQ(m_pcDevice->strGetDeviceInfoText(),
            "IP Address : \nMAC Address : 0:27:44:61:78:95\nFirmware Version : 1.2.0.3\n");
  EXPECT_EQ(ulPosted(CORE_MSG_REDRAW_RACK, 0), 1u);
}

// A block is half a row, 64 pixels of 4 bytes. Block b takes row 127 - b / 2, the left half when b
// is even and the right half when odd, so block 0 is the bottom left and block 255 the right half
// of the top row.
TEST_F(CaimoMessages, BitmapGoesInTwoHundredAndFiftySixBlocksBottomRowFirst) {
  CTestImageLoader cLoader;
  // Top row red, bottom row a ramp of blue, the rest grey.
  std::vector<ULONG32> cPixels(128 * 128, 0xFF808080);
  for (ULONG32 x = 0; x < 128; ++x) {
    cPixels[x] = 0xFFFF0000;
    // Alpha 0x80, green 0x10 and blue x differ from each other, so a swapped byte order or a lost
    // alpha shows in block 0.
    cPixels[127 * 128 + x] = 0x80000000 | (0x10 << 8) | x;
  }
  cLoader.vAddFile(L"/pictures/logo.png", cMakePixels(128, 128, cPixels));
  std::vector<ULONG32> cProgress;
  CCaimoDevice::sHooks().fnBitmapProgress = [&](CCaimoDevice*, ULONG32 ul) { cProgress.push_back(ul); };
  ASSERT_TRUE(m_pcDevice->bStartBitmapUpload(new CXPImage(std::wstring(L"/pictures/logo.png"))));
  ASSERT_EQ(cQueuedIDs(*m_pcDevice), std::vector<ULONG32>{SEND_BITMAP_BLOCK});
  std::string strBlock0 = strWord(0);
  for (ULONG32 x = 0; x < 64; ++x) strBlock0 += std::string{static_cast<char>(x), '\x10', '\0', '\x80'};  // B, G, R, A
  EXPECT_EQ(strPayload(0), strBlock0);

  std::string strLast;
  // Step n sends block n - 1, and its reply queues block n. Block 255 is therefore read after step
  // 255, before the last reply empties the queue.
  for (ULONG32 n = 1; n <= 256; ++n) {
    vWrite();
    vReply(SEND_BITMAP_BLOCK, "");
    if (n == 255) strLast = strPayload(0);
    EXPECT_EQ(cQueuedIDs(*m_pcDevice).size(), n < 256 ? 1u : 0u) << n;
  }
  std::string strBlock255 = strWord(255);
  for (ULONG32 x = 0; x < 64; ++x) strBlock255 += strHex("00 00 FF FF");
  EXPECT_EQ(strLast, strBlock255);
  ASSERT_EQ(cProgress.size(), 256u);
  // Entry 127 follows the 128th reply: 128 of 256 is 50 percent.
  EXPECT_EQ(cProgress[127], 50u);
  EXPECT_EQ(cProgress.back(), 100u);
  vDeliver(SEND_BITMAP_BLOCK, "");  // a late reply sends nothing more
  EXPECT_TRUE(cQueuedIDs(*m_pcDevice).empty());

  // Another size sends nothing.
  cLoader.vAddFile(L"/pictures/small.png", cMakeSolidPixels(64, 64, 0xFFFFFFFF));
  EXPECT_FALSE(m_pcDevice->bStartBitmapUpload(new CXPImage(std::wstring(L"/pictures/small.png"))));
  EXPECT_TRUE(cQueuedIDs(*m_pcDevice).empty());
}

// A block resent after a late reply is answered twice. The second answer,
// while the next block still waits to go, must not replace that block with
// the one after it: every block reaches the unit, each once.
TEST_F(CaimoMessages, ASecondReplyToAResentBlockSkipsNoBlock) {
  CTestImageLoader cLoader;
  cLoader.vAddFile(L"/pictures/logo.png", cMakeSolidPixels(128, 128, 0xFF102030));
  ASSERT_TRUE(m_pcDevice->bStartBitmapUpload(new CXPImage(std::wstring(L"/pictures/logo.png"))));
  // Block 0 is queued by the start itself, before any reply.
  std::vector<ULONG32> cSent{0};
  for (ULONG32 n = 1; n <= 256; ++n) {
    vWrite();                   // the link sends the block
    // At n = 50 block 49 goes out twice. Its first reply queues block 50, and the second finds
    // block 50 still unsent and must leave it there; moving on would put 51 in its place and leave
    // a gap in cSent.
    if (n % 50 == 0) vWrite();  // and sends it again
    vReply(SEND_BITMAP_BLOCK, "");
    if (n % 50 == 0) vReply(SEND_BITMAP_BLOCK, "");  // the answer to the resend
    const std::vector<std::string> cQueued = cPayloadsOf(SEND_BITMAP_BLOCK);
    ASSERT_EQ(cQueued.size(), n < 256 ? 1u : 0u) << n;
    if (n < 256) cSent.push_back(ulXPGetULONG32(reinterpret_cast<const UCHAR*>(cQueued[0].data())));
  }
  std::vector<ULONG32> cAll(256);
  std::iota(cAll.begin(), cAll.end(), 0u);
  EXPECT_EQ(cSent, cAll);
}

TEST_F(CaimoMessages, LockUnlockAndSynchronisation) {
  m_pcDevice->vLockDevice(0x00031234);
  ASSERT_EQ(cPayloadsOf(SET_LOCK_CODE), std::vector<std::string>{strWord(0x00031234)});
  EXPECT_TRUE(m_pcDevice->bIsLocked());
  EXPECT_EQ(cPanel().m_ulLayOuts, 1u);
  vClearQueue();
  m_pcDevice->vUnlockDevice();
  // Unlocking clears the low 16 bits and sends the rest. The word is still not zero, so the locked
  // state cannot be judged by the whole word.
  EXPECT_EQ(cPayloadsOf(SET_LOCK_CODE), std::vector<std::string>{strWord(0x00030000)});  // the options stay
  EXPECT_FALSE(m_pcDevice->bIsLocked());
  vClearQueue();

  struct SCase {
    ULONG32 ulMode;
    std::vector<ULONG32> cIDs;
  } const asCases[] = {{1, {GET_DEVICE_INFO}}, {0, {GET_DEVICE_INFO, GET_PRESET_STATUS}}};
  // Mode 1 asks for the information record alone. Mode 0 also asks for the page status, whose
  // reply leads to the requests for the pages themselves.
  for (const SCase& s : asCases) {
    {
      std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
      m_pcDevice->vSynchroniseSettings(s.ulMode);
    }
    EXPECT_EQ(cQueuedIDs(*m_pcDevice), s.cIDs) << s.ulMode;
    vClearQueue();
  }
}

TEST_F(CaimoMessages, FirmwareUpdateAvailableAgainstTheNewestFile) {
  struct SCase {
    ULONG32 ulUnit, ulNewest;
    // An older unit is offered the file, an equal or newer one is not. Zero on either side means
    // no offer; a unit at 0 would pass a plain less-than comparison, so it needs a check of its
    // own.
    bool bAvailable;
  } const asCases[] = {{1020003, 1020004, true}, {1020004, 1020004, false}, {1030000, 1020004, false},
                       {0, 1020004, false}, {1020003, 0, false}};
  for (const SCase& s : asCases) {
    const_cast<sFirmwareInfo&>(m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_PELLIN)).ulVersion = s.ulNewest;
    m_pcDevice->m_cInfo.vSetWord(CaimoDeviceInfo::OFFSET_FIRMWARE, s.ulUnit);
    EXPECT_EQ(m_pcDevice->bFirmwareUpdateAvailable(), s.bAvailable) << s.ulUnit << " " << s.ulNewest;
  }
}

TEST_F(CaimoMessages, GainBlocksGoToTheUnitWithoutAReply) {
  m_pcCore->vSendControlPanelGains(12, strHex("C9 00 00 00 00 1B 2C 3D 4E 07 00 00").data());
  ASSERT_EQ(cQueuedIDs(*m_pcDevice), std::vector<ULONG32>{CONTROL_PANEL_GET_GAINS});
  // No answer comes back for gains, so the message must not be marked as expecting one.
  EXPECT_FALSE(pcQueuedMessage(*m_pcDevice, 0)->bExpectReply());
}

// The upload advances by replies: start, block 0, block 1, end, reboot. The queue is cleared
// between steps so that each check sees just what the last reply caused.
TEST_F(CaimoMessages, FirmwareUploadRunsToTheReboot) {
  const std::wstring strPath = m_cPlatform.cGetTempDir().wstrFile("Pellin.bin");
  vWriteFile(m_cPlatform.cGetTempDir().strFile("Pellin.bin"), std::string(700, 'f'));
  std::vector<ULONG32> cProgress;
  CCaimoDevice::sHooks().fnFirmwareProgress = [&](CCaimoDevice*, ULONG32 ul) { cProgress.push_back(ul); };
  m_pcDevice->vStartFirmwareUpgrade(strPath);
  EXPECT_EQ(cPayloadsOf(START_FIRMWARE_LOAD), std::vector<std::string>{strWord(700) + strWord(7)});
  vClearQueue();
  vDeliver(START_FIRMWARE_LOAD, strWord(0));
  // The 700 byte file goes as 512 bytes and then the remaining 188.
  EXPECT_EQ(cPayloadsOf(SEND_FIRMWARE_BLOCK).at(0).size(), 512u);
  vClearQueue();
  // A block reply holds a status word and the block number. One for block 5 while block 0 is
  // outstanding must not move the upload on.
  vDeliver(SEND_FIRMWARE_BLOCK, strWord(0) + strWord(5));  // not the block last sent
  EXPECT_TRUE(cQueuedIDs(*m_pcDevice).empty());
  vDeliver(SEND_FIRMWARE_BLOCK, strWord(0) + strWord(0));
  EXPECT_EQ(cPayloadsOf(SEND_FIRMWARE_BLOCK).at(0).size(), 188u);
  EXPECT_EQ(pcQueuedMessage(*m_pcDevice, 0)->lGetSubIndex(), 1);
  vClearQueue();
  vDeliver(SEND_FIRMWARE_BLOCK, strWord(0) + strWord(1));
  EXPECT_EQ(cQueuedIDs(*m_pcDevice), std::vector<ULONG32>{END_FIRMWARE_LOAD});
  vClearQueue();
  vDeliver(END_FIRMWARE_LOAD, "");
  EXPECT_EQ(cQueuedIDs(*m_pcDevice), std::vector<ULONG32>{REBOOT_DEVICE});
  EXPECT_FALSE(m_pcDevice->bFirmwareUpgradeActive());
  ASSERT_FALSE(cProgress.empty());
  // Progress runs to 10000 here, not to 100 as for the bitmap.
  EXPECT_EQ(cProgress.back(), 10000u);
}

}  // namespace
}  // namespace vantor_test
