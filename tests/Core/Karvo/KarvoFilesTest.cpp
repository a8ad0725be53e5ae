// The Karvo device files against their byte layout, their loads (cut at every
// record boundary they change nothing), the locked preset's password field,
// and the preset-slot operations.
#include <regex>

#include "Core/LockedPresetPassword.h"
#include "Core/XPArchive.h"
#include "KarvoScripted.h"

namespace vantor_test {
namespace {

// The bytes a record writes (the memory archive's version word dropped).
template <class F>
std::string strRecord(F f) {
  std::string str;
  {
    // The archive has its own block, so it is finished with str before the version word is cut
    // off.
    CXPArchive c(&str);
    f(&c);
  }
  return str.substr(4);
}

// Works on a copy, so serialising cannot alter the device's own header. The two helpers below do
// the same for whole settings and for single objects.
std::string strHeader(KarvoDeviceMemoryInfo s) {
  return strRecord([&s](CXPArchive* pc) { s.vXPSerialise(pc); });
}
std::string strObjs(CKarvoProcObjs c) {
  return strRecord([&c](CXPArchive* pc) { c.vXPSerialise(pc); });
}
template <class T>
std::string strObj(T c) {
  return strRecord([&c](CXPArchive* pc) { c.vXPSerialise(pc); });
}

class KarvoFilesTest : public CKarvoScriptedFixture {
 protected:
  std::wstring wPath(const char* pch) { return m_cPlatform.cGetTempDir().wstrFile(pch); }
  std::string strPath(const char* pch) { return m_cPlatform.cGetTempDir().strFile(pch); }
  // Gives a reference to the live settings, so a write through it changes the device under test.
  CKarvoProcObjs& objs() { return m_pcDevice->m_cCurrentProcObjs; }
  // A small known state of the current settings.
  void vKnownState() {
    objs().m_cGain[0].m_lGain = -300;
    objs().m_cOutputPEQ[1][2].m_lGain = 450;
    // Channel 5 is 5 - 4 = 1, the second output, the same one whose PEQ band is changed above. Its
    // default name, seen in the version 1 test, is "Output 2".
    vKarvoPutName(m_pcDevice->m_sCurrentMemoryInfo.ucChannelNames[5], 12, "Sub");
    m_pcDevice->m_sCurrentMemoryInfo.ucRoutingMode = 3;
  }
  // Every cut at a record boundary (and one byte short of the end) fails to
  // load and leaves the device's settings and queue as they were.
  void vExpectCutsChangeNothing(const std::string& strFile, const std::vector<size_t>& cBoundaries,
                                const std::function<bool(const std::wstring&)>& fnLoad, const std::string& strText) {
    // The snapshot is taken once, before the first cut, so a change made by one failed load would
    // show in each later round as well. The caller must come with an empty queue, since the queue
    // is checked but not cleared here.
    const std::string strBefore = strObjs(objs()) + strHeader(m_pcDevice->m_sCurrentMemoryInfo);
    const std::vector<std::string> cSlotsBefore = cSlots();
    std::vector<size_t> c = cBoundaries;
    // One byte short of the end falls inside the last record, so this also covers a file that
    // breaks off within a record.
    c.push_back(strFile.size() - 1);
    for (size_t ulCut : c) {
      SCOPED_TRACE(ulCut);
      vWriteFile(strPath("cut"), strFile.substr(0, ulCut));
      m_cPlatform.vClearNotes();
      EXPECT_FALSE(fnLoad(wPath("cut")));
      // Comparing the whole list means exactly one alert: a silent failure or a second message
      // fails too.
      EXPECT_EQ(cBoxTexts(), std::vector<std::string>{strText});
      EXPECT_EQ(strObjs(objs()) + strHeader(m_pcDevice->m_sCurrentMemoryInfo), strBefore);
      EXPECT_EQ(cSlots(), cSlotsBefore);
      EXPECT_TRUE(cQueueIDs().empty());
    }
  }
  // One string for each of the 30 slots a library file carries: the used flag, the header and the
  // settings. A load that changed a single slot and then gave up would show here.
  std::vector<std::string> cSlots() {
    std::vector<std::string> c;
    for (ULONG32 n = 0; n < 30; ++n)
      c.push_back(std::to_string(m_pcDevice->m_ucPresetUsed[n]) + strHeader(m_pcDevice->m_sPresetMemoryInfo[n]) +
                  strObjs(m_pcDevice->m_cPresetProcObjs[n]));
    return c;
  }
};

TEST_F(KarvoFilesTest, PresetFileLayoutAndLoad) {
  vKnownState();
  ASSERT_TRUE(m_pcDevice->vSavePreset(wPath("a.karvopre")));
  const std::string strHead = strHeader(m_pcDevice->m_sCurrentMemoryInfo);
  const std::string strBody = strObjs(objs());
  // Archive version 2, the header record (its version 3), the settings (version 2).
  EXPECT_EQ(strToHex(strHead.substr(0, 4)), strToHex(strHex("03 00 00 00")));
  EXPECT_EQ(strToHex(strBody.substr(0, 4)), strToHex(strHex("02 00 00 00")));
  const std::string strFile = strReadFile(strPath("a.karvopre"));
  EXPECT_EQ(strToHex(strFile), strToHex(strHex("02 00 00 00") + strHead + strBody));

  // Another device takes it whole and sends header and sections.
  CKarvoDevice* pcOther = pcAdd(201);
  // Leaves only what the load itself queues for the ID check below.
  vClearQueue(pcOther);
  // A preset number and an EQ bypass switch that the load must reset. Both describe the settings
  // being replaced, and the checks expect 0 and false afterwards.
  pcOther->m_sDeviceInfo.ucCurrentPreset = 4;
  pcOther->m_bEQBypassed[2] = true;
  ASSERT_TRUE(pcOther->vLoadPreset(wPath("a.karvopre")));
  EXPECT_EQ(pcOther->m_cCurrentProcObjs.m_cGain[0].m_lGain, -300);
  EXPECT_EQ(pcOther->strGetChannelName(5), "Sub");
  EXPECT_EQ(pcOther->m_sDeviceInfo.ucCurrentPreset, 0);
  EXPECT_FALSE(pcOther->m_bEQBypassed[2]);
  // One header message, then the settings in four sections, in that order.
  EXPECT_EQ(cQueueIDs(pcOther), (std::vector<ULONG32>{125, 126, 126, 126, 126}));

  // The cuts leave an empty file, the archive version alone, and a whole header without its
  // settings. The last one shows that a header already read is not applied on its own.
  vExpectCutsChangeNothing(strFile, {0, 4, 4 + strHead.size()},
                           [this](const std::wstring& s) { return m_pcDevice->vLoadPreset(s); },
                           "Load Failed - Settings file corrupt");
}

TEST_F(KarvoFilesTest, LibraryFileLayoutAndLoad) {
  m_pcDevice->m_ucPresetUsed[0] = 1;
  m_pcDevice->m_ucPresetUsed[2] = 1;
  // The file holds 100 flags but only 30 slots, so flag 40 travels without a header or settings.
  m_pcDevice->m_ucPresetUsed[40] = 1;  // flagged beyond the slots the file carries
  m_pcDevice->m_cPresetProcObjs[2].m_cDelay[3].m_ulDelay = 777;
  ASSERT_TRUE(m_pcDevice->vSaveLibrary(wPath("l.karvolib")));
  std::string strExpected = strHex("02 00 00 00 01 00 00 00");
  std::string strFlags(100, '\0');
  strFlags[0] = strFlags[2] = strFlags[40] = 1;
  strExpected += strFlags;
  // The ends of the archive version, the file version and the flags: 4, 4 + 4 = 8 and 8 + 100 =
  // 108. Each slot then adds one boundary after its header and one after its settings.
  std::vector<size_t> cBoundaries = {0, 4, 8, 108};
  for (ULONG32 n = 0; n < 30; ++n) {
    strExpected += strHeader(m_pcDevice->m_sPresetMemoryInfo[n]);
    cBoundaries.push_back(strExpected.size());
    strExpected += strObjs(m_pcDevice->m_cPresetProcObjs[n]);
    cBoundaries.push_back(strExpected.size());
  }
  // The last boundary is the end of the complete file, which would load, so it does not belong
  // among the cuts.
  cBoundaries.pop_back();
  const std::string strFile = strReadFile(strPath("l.karvolib"));
  EXPECT_EQ(strToHex(strFile), strToHex(strExpected));

  CKarvoDevice* pcOther = pcAdd(201);
  vClearQueue(pcOther);
  KarvoDeviceMemoryInfo sHigh;
  vKarvoPutName(sHigh.ucPresetName, 64, "Kept");
  // Slot 50 lies past the 30 slots in the file, so the load must leave its header alone even
  // though the flags cover it.
  pcOther->m_sPresetMemoryInfo[50] = sHigh;
  ASSERT_TRUE(pcOther->vLoadLibrary(wPath("l.karvolib")));
  EXPECT_EQ(pcOther->m_ucPresetUsed[40], 1);
  EXPECT_EQ(strKarvoName(pcOther->m_sPresetMemoryInfo[50].ucPresetName, 64), "Kept");
  EXPECT_EQ(pcOther->m_cPresetProcObjs[2].m_cDelay[3].m_ulDelay, 777u);
  // Used slots send header and four sections; the others are cleared, each
  // clear kept in the queue.
  const std::vector<ULONG32> cIDs = cQueueIDs(pcOther);
  // Two of the 30 slots are used, so 28 are cleared, and the two used ones send 2 x 4 = 8
  // sections.
  EXPECT_EQ(std::count(cIDs.begin(), cIDs.end(), 116u), 28);
  EXPECT_EQ(std::count(cIDs.begin(), cIDs.end(), 126u), 8);
  // The progress counts the sections sent and reaches its end.
  EXPECT_EQ(pcOther->sGetLoadLibraryInfo().ulExpectedReplies, 8u);
  m_cShell.bProgressShown = true;
  // Eight replies are fed in by hand, one for each section expected, so the last one brings the
  // progress to 8 of 8.
  for (int i = 0; i < 8; ++i) vDeviceFrame(SET_PRESET_DATA, std::string(4, '\0'), pcOther);
  EXPECT_EQ(m_cShell.cProgress.back(), 100u);
  EXPECT_EQ(pcOther->ulGetLoadProgressPercent(), 100u);

  vExpectCutsChangeNothing(strFile, cBoundaries, [this](const std::wstring& s) { return m_pcDevice->vLoadLibrary(s); },
                           "Load Failed - Library file corrupt");
  // Another version.
  std::string strV2 = strFile;
  // Byte 4 is the low byte of the file's own version, just behind the four-byte archive version.
  // The rest of the file is whole, so only the version can be the reason for the refusal.
  strV2[4] = 2;
  vWriteFile(strPath("v2"), strV2);
  m_cPlatform.vClearNotes();
  EXPECT_FALSE(m_pcDevice->vLoadLibrary(wPath("v2")));
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>{"Load Failed - Unrecognised file version"});
}

TEST_F(KarvoFilesTest, LibraryWithNoPresetsClearsEverySlotAndLockedSettingsNeedNewFirmware) {
  ASSERT_TRUE(m_pcDevice->vSaveLibrary(wPath("e.karvolib")));
  vClearQueue();
  ASSERT_TRUE(m_pcDevice->vLoadLibrary(wPath("e.karvolib")));
  // With no slot in use, each of the 30 is cleared and no section is sent. The load then has no
  // replies to count, hence the 0 below.
  EXPECT_EQ(cQueueIDs(), std::vector<ULONG32>(30, 116));
  EXPECT_EQ(m_pcDevice->sGetLoadLibraryInfo().ulExpectedReplies, 0u);

  m_pcDevice->m_ucPresetUsed[1] = 1;
  m_pcDevice->m_cPresetProcObjs[1].m_cLimiter[0].m_ucLock = 0x80;
  ASSERT_TRUE(m_pcDevice->vSaveLibrary(wPath("k.karvolib")));
  // Both ends of the refused range and their neighbours: 1 and 600371 are refused, 600372 loads.
  // Version 0 lies outside the range and loads as well.
  for (ULONG32 ulVersion : {0u, 600372u, 1u, 600371u}) {
    SCOPED_TRACE(ulVersion);
    m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = ulVersion;
    m_cPlatform.vClearNotes();
    const bool bOld = ulVersion >= 1 && ulVersion <= 600371;
    EXPECT_EQ(m_pcDevice->vLoadLibrary(wPath("k.karvolib")), !bOld);
    if (bOld) {
      EXPECT_EQ(cBoxTexts(), std::vector<std::string>{
                                 "Cannot load locked settings into this firmware version - update firmware to latest "
                                 "version"});
    }
  }
}

TEST_F(KarvoFilesTest, OutputChannelFileLayoutAndLoadIntoALinkGroupAt96k) {
  objs().m_cOutputHPF[2].m_ulType = 110;
  objs().m_cOutputLPF[2].m_ulType = 211;
  objs().m_cGain[6].m_lGain = -420;
  objs().m_cOutputDEQ[2][1].m_lThreshold = 1500;  // absolute, above 0 dB
  objs().m_cLimiter[2].m_lThreshold = 1800;
  ASSERT_TRUE(m_pcDevice->vSaveOutputChannel(6, wPath("o.karvoopc")));
  std::string strExpected = strHex("02 00 00 00 01 00 00 00");
  std::vector<size_t> cBoundaries = {0, 4, 8};
  // Adds one record to the expected bytes and notes where it ends, so the cut test can break the
  // file between any two records.
  auto vAdd = [&](const std::string& str) {
    strExpected += str;
    cBoundaries.push_back(strExpected.size());
  };
  // Gain and delay are indexed by channel, 6 here, while the limiter, filters and DEQ are indexed
  // by output, 6 - 4 = 2.
  vAdd(strObj(objs().m_cGain[6]));
  vAdd(strObj(objs().m_cDelay[6]));
  vAdd(strObj(objs().m_cLimiter[2]));
  for (const CFilterObj& c : objs().m_cOutputPEQ[2]) vAdd(strObj(c));
  vAdd(strObj(objs().m_cOutputHPF[2]));
  vAdd(strObj(objs().m_cOutputLPF[2]));
  for (const CDEQObj& c : objs().m_cOutputDEQ[2]) vAdd(strObj(c));
  cBoundaries.pop_back();
  const std::string strFile = strReadFile(strPath("o.karvoopc"));
  EXPECT_EQ(strToHex(strFile), strToHex(strExpected));

  // Outputs 1, 4 and 5 linked, at 96 kHz: all three take the file, the first
  // included, with the types the rate allows.
  CKarvoDevice* pc = pcAdd(201);
  // 0x19 is binary 11001, so bits 0, 3 and 4 are set: outputs 1, 4 and 5, which are channels 4, 7
  // and 8. Each member carries the same mask.
  for (ULONG32 c : {4u, 7u, 8u}) pc->m_sCurrentMemoryInfo.ucLinkMask[c] = 0x19;
  pc->m_sCurrentMemoryInfo.ulSampleRate = 96000;
  vClearQueue(pc);
  ASSERT_TRUE(pc->vLoadOutputChannel(4, wPath("o.karvoopc")));
  // The saved types 110 and 211 become 108 and 208 at this rate, while gain and thresholds arrive
  // unchanged.
  for (ULONG32 o : {0u, 3u, 4u}) {
    EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[4 + o].m_lGain, -420) << o;
    EXPECT_EQ(pc->m_cCurrentProcObjs.m_cOutputHPF[o].m_ulType, 108u) << o;
    EXPECT_EQ(pc->m_cCurrentProcObjs.m_cOutputLPF[o].m_ulType, 208u) << o;
    EXPECT_EQ(pc->m_cCurrentProcObjs.m_cOutputDEQ[o][1].m_lThreshold, 1500) << o;
    EXPECT_EQ(pc->m_cCurrentProcObjs.m_cLimiter[o].m_lThreshold, 1800) << o;
  }
  // Channel 5 is the second output and its bit is not in the mask, so it keeps its gain. The queue
  // then holds three sections, as many as the group has outputs.
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[5].m_lGain, 0);
  EXPECT_EQ(cQueueIDs(pc), (std::vector<ULONG32>{126, 126, 126}));
  // At 48 kHz the types stay.
  pc->m_sCurrentMemoryInfo.ulSampleRate = 48000;
  // Channel 9 is output index 5, outside the link group, so this load concerns that output alone.
  ASSERT_TRUE(pc->vLoadOutputChannel(9, wPath("o.karvoopc")));
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cOutputHPF[5].m_ulType, 110u);

  vExpectCutsChangeNothing(strFile, cBoundaries,
                           [this](const std::wstring& s) { return m_pcDevice->vLoadOutputChannel(4, s); },
                           "Load Failed - Settings file corrupt");
}

TEST_F(KarvoFilesTest, PasswordFieldIsASaltedDigest) {
  // PBKDF2-HMAC-SHA256, 210000 iterations, of the NFD bytes of "café" under
  // the salt 00 01 ... 0F.
  unsigned char aucSalt[16];
  for (int i = 0; i < 16; ++i) aucSalt[i] = static_cast<unsigned char>(i);
  // The accent is a separate combining character, the bytes CC 81 after a plain e. The digest is
  // taken over bytes, so a password in composed form would give another result.
  const std::string strNFD = "cafe\xCC\x81";
  EXPECT_EQ(strLockedPresetPasswordField(strNFD, aucSalt),
            "000102030405060708090a0b0c0d0e0f:c9a21b70edb51255fdd64e66996f977a823bd019f8a250f9f78b85644389f739");
  const std::string strField = strMakeLockedPresetPasswordField(strNFD);
  EXPECT_TRUE(std::regex_match(strField, std::regex("[0-9a-f]{32}:[0-9a-f]{64}")));
  EXPECT_NE(strField, strMakeLockedPresetPasswordField(strNFD));  // a fresh salt each time
  EXPECT_TRUE(bCheckLockedPresetPassword(2, strField, strNFD));
  // Without the two accent bytes it is a different password.
  EXPECT_FALSE(bCheckLockedPresetPassword(2, strField, "cafe"));
  // Empty, a bare separator, characters that are not hex, parts that are too short, and a salt
  // with no digest. Each has to count as a wrong password.
  for (const char* pch : {"", ":", "zz:zz", "0001:02", "000102030405060708090a0b0c0d0e0f"})
    EXPECT_FALSE(bCheckLockedPresetPassword(2, pch, strNFD)) << pch;
  // In version 1 the field is the password itself in Base64, with no salt, so the same password
  // gives the same field.
  EXPECT_TRUE(bCheckLockedPresetPassword(1, "b3BkktNgJHFgqZC=", "open sesame"));
  EXPECT_FALSE(bCheckLockedPresetPassword(1, "b3BkktNgJHFgqZC=", "open sesam"));
  // The field and password match under version 2, so only the unknown version number can refuse
  // them.
  EXPECT_FALSE(bCheckLockedPresetPassword(3, strField, strNFD));
}

TEST_F(KarvoFilesTest, LockedPresetWrittenAsVersion2AndLoadedWithOrWithoutItsLocks) {
  vKnownState();
  objs().m_cLimiter[1].m_ucLock = 0x80;
  const std::string strPassword = "se\xCC\x81same";
  ASSERT_TRUE(m_pcDevice->vWriteLockedPresetFile(wPath("p.karvolpre"), objs(), m_pcDevice->m_sCurrentMemoryInfo,
                                                 strPassword));
  const std::string strFile = strReadFile(strPath("p.karvolpre"));
  const std::string strHead = strHeader(m_pcDevice->m_sCurrentMemoryInfo);
  const std::string strBody = strObjs(objs());
  // 16 is four 4-byte words: archive version, file version, string record version and string
  // length. The field is 32 + 1 + 64 = 97 characters, 0x61 in the length word, so the header
  // starts at 16 + 97 = 113.
  ASSERT_EQ(strFile.size(), 16u + 97 + strHead.size() + strBody.size());
  EXPECT_EQ(strToHex(strFile.substr(0, 16)), strToHex(strHex("02 00 00 00 02 00 00 00 01 00 00 00 61 00 00 00")));
  const std::string strField = strFile.substr(16, 97);
  EXPECT_TRUE(std::regex_match(strField, std::regex("[0-9a-f]{32}:[0-9a-f]{64}")));
  EXPECT_EQ(strFile.find("same"), std::string::npos);  // no password in the clear
  EXPECT_EQ(strToHex(strFile.substr(113)), strToHex(strHead + strBody));

  // Without Shift: loaded with its locks, no password asked.
  CKarvoDevice* pc = pcAdd(201);
  ASSERT_TRUE(pc->vLoadLockedPreset(wPath("p.karvolpre")));
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cLimiter[1].m_ucLock, 0x80);
  EXPECT_EQ(m_cShell.ulPasswordAsks, 0u);
  // The password-checked load: a wrong password changes nothing.
  pc->m_cCurrentProcObjs.vClearLocks();
  // Puts the gain back to 0, so a later -300 can only come from the password-checked load.
  pc->m_cCurrentProcObjs.m_cGain[0].m_lGain = 0;
  // The same letters without the accent. The scripted shell uses up one entry for each ask, so the
  // next load finds the list empty, which counts as Cancel.
  m_cShell.cPasswords = {"sesame"};
  EXPECT_FALSE(KarvoGlue::vLoadLockedPresetFile(pc, wPath("p.karvolpre")));
  EXPECT_EQ(m_cShell.cErrors, std::vector<std::string>{"Load Failed - Password incorrect"});
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[0].m_lGain, 0);
  // Cancel: nothing, no alert.
  m_cShell.cErrors.clear();
  EXPECT_FALSE(KarvoGlue::vLoadLockedPresetFile(pc, wPath("p.karvolpre")));
  EXPECT_TRUE(m_cShell.cErrors.empty());
  // The right one loads without the locks.
  m_cShell.cPasswords = {strPassword};
  EXPECT_TRUE(KarvoGlue::vLoadLockedPresetFile(pc, wPath("p.karvolpre")));
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cGain[0].m_lGain, -300);
  // The file still holds the lock, as the load without a password showed with 0x80. Giving the
  // password is what leaves it out.
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cLimiter[1].m_ucLock, 0);

  // Cut files are refused before the password is asked.
  m_cShell.ulPasswordAsks = 0;
  // The cuts fall in an empty file, after the file version, before the field, after the field, and
  // between header and settings. Each must give one error with the ask count still at 0.
  for (size_t ulCut : {size_t(0), size_t(8), size_t(16), size_t(113), size_t(113) + strHead.size()}) {
    vWriteFile(strPath("cut"), strFile.substr(0, ulCut));
    m_cShell.cErrors.clear();
    EXPECT_FALSE(KarvoGlue::vLoadLockedPresetFile(pc, wPath("cut"))) << ulCut;
    ASSERT_EQ(m_cShell.cErrors.size(), 1u);
  }
  EXPECT_EQ(m_cShell.ulPasswordAsks, 0u);
  vExpectCutsChangeNothing(strFile, {0, 4, 8, 113, 113 + strHead.size()},
                           [this](const std::wstring& s) { return m_pcDevice->vLoadLockedPreset(s); },
                           "Load Failed - Settings file corrupt");
}

TEST_F(KarvoFilesTest, AVersion1LockedPresetOpensWithTheRightPasswordOnly) {
  vKnownState();
  const std::string strHead = strHeader(m_pcDevice->m_sCurrentMemoryInfo);
  const std::string strBody = strObjs(objs());
  // The last word, 0x10, is the length of the 16-character field that follows.
  vWriteFile(strPath("v1.karvolpre"), strHex("02 00 00 00 01 00 00 00 01 00 00 00 10 00 00 00") +
                                          "b3BkktNgJHFgqZC=" + strHead + strBody);
  CKarvoDevice* pc = pcAdd(201);
  // One entry for each of the two loads, the wrong password first. The default channel name
  // checked in between shows that the refused load changed nothing.
  m_cShell.cPasswords = {"open sesam", "open sesame"};
  EXPECT_FALSE(KarvoGlue::vLoadLockedPresetFile(pc, wPath("v1.karvolpre")));
  EXPECT_EQ(pc->strGetChannelName(5), "Output 2");
  EXPECT_TRUE(KarvoGlue::vLoadLockedPresetFile(pc, wPath("v1.karvolpre")));
  EXPECT_EQ(pc->strGetChannelName(5), "Sub");
  // An unknown version.
  vWriteFile(strPath("v3.karvolpre"), strHex("02 00 00 00 03 00 00 00") + strHead);
  m_cShell.cErrors.clear();
  EXPECT_FALSE(KarvoGlue::vLoadLockedPresetFile(pc, wPath("v3.karvolpre")));
  EXPECT_EQ(m_cShell.cErrors, std::vector<std::string>{"Load Failed - Unrecognised file version"});
}

TEST_F(KarvoFilesTest, StoringAndClearingTwoSlotsInARowSendsBoth) {
  m_pcDevice->m_sPresetMemoryInfo[3].ulRecallFlags = 0x5;
  m_pcDevice->m_bEQBypassed[0] = true;
  m_pcDevice->m_ulEQBypassMask[0] = 0x01;  // band 1 was in circuit before the switch
  // Sets the live bands as the bypass switch leaves them. What each band was before is known only
  // from the mask above.
  for (CFilterObj& f : objs().m_cInputPEQ[0]) f.m_ucBypass = 1;
  m_pcDevice->vStorePreset(3);
  m_pcDevice->vStorePreset(4);
  // Both messages stay queued; if the second replaced the first, slot 3 would not reach the unit.
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{114, 114}));
  const std::string str = strQueuedPayload(0);
  // Two 4-byte words, the slot and the length 0xDD = 221, then 221 bytes: 8 + 221 = 229. The last
  // byte is therefore at index 228.
  ASSERT_EQ(str.size(), 229u);
  EXPECT_EQ(strToHex(str.substr(0, 16)), strToHex(strHex("03 00 00 00 DD 00 00 00") + "Preset 4"));
  EXPECT_EQ(str[228], 0);
  EXPECT_EQ(m_pcDevice->m_sPresetMemoryInfo[3].ulRecallFlags, 0x5u);
  EXPECT_EQ(strKarvoName(m_pcDevice->m_sPresetMemoryInfo[3].ucPresetName, 64), "Preset 4");
  // The stored copy takes its bypass state from the mask: bit 0 is set, so the first band is
  // stored in circuit, and bit 1 is clear, so the second stays bypassed.
  EXPECT_EQ(m_pcDevice->m_cPresetProcObjs[3].m_cInputPEQ[0][0].m_ucBypass, 0);  // as before the switch
  EXPECT_EQ(m_pcDevice->m_cPresetProcObjs[3].m_cInputPEQ[0][1].m_ucBypass, 1);
  EXPECT_EQ(objs().m_cInputPEQ[0][0].m_ucBypass, 1);  // the live settings stay bypassed
  // Slot 4 was stored last, and the current preset is held as slot + 1. Deleting that slot below
  // brings it back to 0.
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 5);
  vClearQueue();
  m_pcDevice->m_ulSelectedPreset = 3;
  m_pcDevice->vDeleteSelectedPreset();
  m_pcDevice->m_ulSelectedPreset = 4;
  m_pcDevice->vDeleteSelectedPreset();
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{116, 116}));
  EXPECT_EQ(m_pcDevice->m_sPresetMemoryInfo[3].ulRecallFlags, 0u);
  EXPECT_EQ(m_pcDevice->m_ucPresetUsed[4], 0);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 0);
}

TEST_F(KarvoFilesTest, SampleRateResetAndForceFlat) {
  m_pcDevice->m_sDeviceInfo.ulSampleRate = 44100;
  m_pcDevice->vToggleSampleRate();
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulSampleRate, 48000u);
  m_pcDevice->vToggleSampleRate();
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ulSampleRate, 96000u);
  // The two toggles leave a single message, unlike the two stores above, which are both kept.
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{121}));
  vClearQueue();
  objs().m_cGain[2].m_lGain = -100;
  m_pcDevice->vResetCurrentSettings();
  EXPECT_EQ(objs().m_cGain[2].m_lGain, 0);
  // Channels 4 to 11 are the eight outputs; a reset leaves them muted.
  for (ULONG32 c = 4; c < 12; ++c) EXPECT_EQ(objs().m_cGain[c].m_ucFlags & 1, 1);
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{126, 125, 126, 126, 126}));
  // Force flat on a linked pair of outputs leaves locked bands.
  vClearQueue();
  // Mask 0x03 links the first two outputs, channels 4 and 5. The reset is called on channel 4 but
  // checked on output index 1, so it also proves that the link is followed.
  m_pcDevice->m_sCurrentMemoryInfo.ucLinkMask[4] = m_pcDevice->m_sCurrentMemoryInfo.ucLinkMask[5] = 0x03;
  m_pcDevice->m_ulActiveChannel = 4;
  objs().m_cOutputPEQ[1][3].m_lGain = 600;
  objs().m_cOutputPEQ[1][4].m_lGain = 600;
  // Bands 3 and 4 start with the same gain and differ only in this lock, so the 600 left on band 4
  // is due to the lock.
  objs().m_cOutputPEQ[1][4].m_ucLock = 0x80;
  m_pcDevice->vResetPEQ();
  EXPECT_EQ(objs().m_cOutputPEQ[1][3].m_lGain, 0);
  EXPECT_EQ(objs().m_cOutputPEQ[1][3].m_ulFrequency, 50000u);
  EXPECT_EQ(objs().m_cOutputPEQ[1][4].m_lGain, 600);
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{126, 126}));
}

}  // namespace
}  // namespace vantor_test

namespace vantor_test {
namespace {

TEST_F(KarvoFilesTest, GlueRunsThePanelsAndSheetsAroundTheFiles) {
  // Save and open a library through the panels; an unconnected unit shows
  // no progress sheet.
  m_cShell.wstrSave = wPath("g.karvolib");
  EXPECT_TRUE(KarvoGlue::bGetSaveLibraryPath(m_pcDevice));
  EXPECT_EQ(m_cShell.cSaveTypes, std::vector<std::string>{"karvolib"});
  m_cShell.wstrOpen = wPath("g.karvolib");
  EXPECT_TRUE(KarvoGlue::vOpenLibraryFile(m_pcDevice));
  EXPECT_EQ(m_cShell.ulProgressRuns, 0u);
  // The preset panel offers locked presets only to firmware that holds them.
  m_cShell.wstrOpen.clear();
  // Lies in the range 1 to 600371 that cannot take locked settings, while version 0 below counts
  // as able to.
  m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 600300;
  EXPECT_FALSE(KarvoGlue::vOpenPresetFile(m_pcDevice));
  m_pcDevice->m_sDeviceInfo.ulFirmwareVersion = 0;
  EXPECT_FALSE(KarvoGlue::vOpenPresetFile(m_pcDevice));
  EXPECT_EQ(m_cShell.cOpenTypes.back(), (std::vector<std::string>{"karvopre", "karvolpre"}));
  // Entry 0 is the library panel from above, so entry 1 is the first preset panel, opened with the
  // older firmware version.
  EXPECT_EQ(m_cShell.cOpenTypes[1], std::vector<std::string>{"karvopre"});

  // A locked preset: the dialog's locks go into the file's copy only.
  m_cDialogs.wstrPassword = L"pw";
  m_cDialogs.fnLocks = [](SLockedPresetLocks& s) {
    EXPECT_EQ(s.ulNumOutputs, 8u);
    s.asOutputs[2].ucLimiterLock = 0x80;
    s.asOutputs[2].aucPEQLocks[5] = 0x80;
  };
  m_cShell.wstrSave = wPath("g.karvolpre");
  EXPECT_TRUE(KarvoGlue::vSaveLockedPreset(m_pcDevice));
  // The dialog set this lock, yet the live settings must stay without it; the device loading the
  // file below gets it.
  EXPECT_EQ(objs().m_cLimiter[2].m_ucLock, 0);
  CKarvoDevice* pc = pcAdd(201);
  ASSERT_TRUE(pc->vLoadLockedPreset(wPath("g.karvolpre")));
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cLimiter[2].m_ucLock, 0x80);
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cOutputPEQ[2][5].m_ucLock, 0x80);
  EXPECT_TRUE(pc->bLoadLockedPresetWithPassword(wPath("g.karvolpre"), "pw"));
  EXPECT_EQ(pc->m_cCurrentProcObjs.m_cLimiter[2].m_ucLock, 0);
  // A cancelled dialog saves nothing.
  m_cDialogs.ulLockedResult = 0;
  m_cShell.cSaveTypes.clear();
  EXPECT_FALSE(KarvoGlue::vSaveLockedPreset(m_pcDevice));
  // The dialog comes before the save panel, so a cancelled dialog must not bring the panel up at
  // all.
  EXPECT_TRUE(m_cShell.cSaveTypes.empty());
  // Output-channel files through the menu's load and save.
  m_cShell.wstrSave = wPath("g.karvoopc");
  m_pcDevice->vHandleChannelMenuSelection(KARVO_MENU_SAVE_OUTPUT, 7);
  EXPECT_FALSE(strReadFile(strPath("g.karvoopc")).empty());
}

}  // namespace
}  // namespace vantor_test

namespace vantor_test {
namespace {

TEST_F(KarvoFilesTest, AnyFlippedByteLoadsAValidStateOrChangesNothing) {
  vKnownState();
  ASSERT_TRUE(m_pcDevice->vSavePreset(wPath("f.karvopre")));
  ASSERT_TRUE(m_pcDevice->vSaveOutputChannel(5, wPath("f.karvoopc")));
  for (const char* pchFile : {"f.karvopre", "f.karvoopc"}) {
    const std::string strFile = strReadFile(strPath(pchFile));
    const bool bPreset = std::string(pchFile) == "f.karvopre";
    // Every byte of the channel file; every fifth of the larger preset file.
    for (size_t i = 0; i < strFile.size(); i += bPreset ? 5 : 1) {
      std::string str = strFile;
      // XOR with a nonzero value changes the byte whatever it was, so no round tests the unchanged
      // file by chance.
      str[i] = static_cast<char>(str[i] ^ 0xA5);
      vWriteFile(strPath("flip"), str);
      CKarvoDevice* pc = m_pcDevice;
      // Taken afresh in each round, because a flipped file that still loads changes the device for
      // the rounds after it.
      const std::string strBefore = strObjs(pc->m_cCurrentProcObjs) + strHeader(pc->m_sCurrentMemoryInfo);
      const bool bLoaded = bPreset ? pc->vLoadPreset(wPath("flip")) : pc->vLoadOutputChannel(5, wPath("flip"));
      // Either outcome is allowed. A flip in a plain value may load, but then the settings must
      // pass bIsValid; a refused file must leave settings and header byte for byte as they were.
      if (bLoaded)
        EXPECT_TRUE(pc->m_cCurrentProcObjs.bIsValid()) << pchFile << " " << i;
      else
        EXPECT_EQ(strObjs(pc->m_cCurrentProcObjs) + strHeader(pc->m_sCurrentMemoryInfo), strBefore) << pchFile << " " << i;
      // A load that succeeds queues its sections, which would otherwise pile up over the many
      // rounds.
      vClearQueue();
    }
  }
}

}  // namespace
}  // namespace vantor_test
