// The Brumo device files against their byte layouts, the Karvo files a
// Brumo device imports, loads of cut or damaged files (nothing changes), the
// locked preset's password, and the library load's progress sheet.
#include <algorithm>
#include <memory>
#include <regex>

#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoGlue.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPString.h"
#include "Core/XPUnicode.h"
#include "BrumoParamsFixture.h"
#include "support/RecordTestHelpers.h"
#include "support/ScriptedControlPlatform.h"

namespace vantor_test {
namespace {

// What the tests reach of the device that the link and its replies set.
struct CBrumoAccess : CBrumoDevice {
  // The member pointer is formed through CBrumoAccess, which satisfies the access check for an
  // inherited member, but its type names CDevice. It can therefore be applied to a plain
  // CBrumoDevice without casting the object to this struct.
  static void vSetConnected(CBrumoDevice* pc, bool b) {
    std::atomic<bool> CDevice::*p = &CBrumoAccess::m_bConnected;
    (pc->*p) = b;
  }
  // The unit's answer to a settings section, as the link hands it.
  static void vReply(CBrumoDevice* pc) {
    // Eight zero bytes are enough for the reply to count towards a library load, which is all the
    // progress test needs from it.
    const UCHAR auc[8] = {};
    // The message handler is entered with the device's mutex held. A std::mutex is not recursive,
    // so a caller of vReply must not hold it already.
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->vHandleDeviceMessage(SET_PRESET_DATA, sizeof(auc), auc);
  }
};

// Taking the record by value means that serialising works on a copy, so the device's own header
// stays as it was.
std::string strHeader(BrumoDeviceMemoryInfo s) { return strStoreOf(s); }
template <class T>
std::string strRec(T c) {
  return strStoreOf(c);
}

class BrumoFilesTest : public CBrumoParamsFixture {
 protected:
  // The base fixture comes first because it sets up the core and the first Brumo device; the Karvo
  // family is registered before a test asks the core for type 201.
  void SetUp() override {
    CBrumoParamsFixture::SetUp();
    vRegisterKarvoFamily();
  }
  // The clock hook is static and outlives a test. The progress test installs a lambda that refers
  // to a local variable, so leaving the hook set would let a later load call it after that
  // variable is gone.
  void TearDown() override {
    CDSPDevice::fnLoadProgressClock() = nullptr;
    CBrumoParamsFixture::TearDown();
  }
  // The cast is unchecked: it relies on type 301 giving a CBrumoDevice, as 201 below gives a
  // CKarvoDevice.
  CBrumoDevice* pcAdd() { return static_cast<CBrumoDevice*>(m_pcCore->pcCreateAndAddDevice(301, "")); }
  CKarvoDevice* pcAddKarvo() { return static_cast<CKarvoDevice*>(m_pcCore->pcCreateAndAddDevice(201, "")); }
  std::wstring wPath(const char* pch) { return m_cPlatform.cGetTempDir().wstrFile(pch); }
  std::string strPath(const char* pch) { return m_cPlatform.cGetTempDir().strFile(pch); }
  // Without an argument this is the fixture's own device. The result is a reference into the
  // model, so tests plant values directly, without passing through the parameter routing or the
  // send queue.
  CBrumoProcObjs& objs(CBrumoDevice* pc = nullptr) { return (pc ? pc : m_pc)->m_cCurrentSettings; }
  void vClearQueueOf(CBrumoDevice* pc) {
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    pc->vClearMessageQueue();
  }
  // Everything a load may change, as bytes.
  std::string strState(CBrumoDevice* pc) {
    // The records are joined in a fixed order, so two snapshots are equal when no compared byte
    // moved. Take the snapshot after planting test values and before the load under test.
    std::string str = strHeader(pc->m_sCurrentMemoryInfo) + strRec(pc->m_cCurrentSettings);
    str += std::string(reinterpret_cast<const char*>(pc->m_ucPresetUsed), BRUMO_MAX_NUM_PRESETS);
    // The used flags above cover the whole preset table, but headers and settings are compared
    // only below BRUMO_NUM_SAVED_PRESETS. A change to the record of a higher slot would not show.
    for (ULONG32 n = 0; n < BRUMO_NUM_SAVED_PRESETS; ++n)
      str += strHeader(pc->m_sPresetMemoryInfo[n]) + strRec(pc->m_cPresetSettings[n]);
    str += static_cast<char>(pc->m_sDeviceInfo.ucCurrentPreset);
    return str;
  }
  // A recognisable state of the current settings.
  void vKnownState(CBrumoDevice* pc) {
    // The values are spread over different kinds of record, so a load or save that skips one is
    // noticed. The locked preset test also looks for the -300 to tell a finished load from a
    // refused one.
    objs(pc).m_cGain[0].m_lGain = -300;
    objs(pc).m_cOutputPEQ[1][12].m_lGain = 450;
    objs(pc).m_cGEQ[2].m_alBandGain[5] = -600;
    objs(pc).m_cLimiter[3].m_lThreshold = 1800;
    vPutFixedName(pc->m_sCurrentMemoryInfo.ucChannelNames[5], 12, "Sub");
    pc->m_sCurrentMemoryInfo.ucRoutingMode = 3;
  }

  CScriptedControlPlatform m_cControls;
  // A reference to the fixture's pointer, not a copy: it is bound before SetUp runs and still
  // shows whatever device the fixture stores there later.
  CBrumoDevice*& m_pc = m_pcDevice;
};

TEST_F(BrumoFilesTest, EachFormIsWrittenInItsLayoutAndReadBackByteForByte) {
  vKnownState(m_pc);
  // Slot index 40 lies beyond the 30 records a library holds. Its flag must still be written and
  // read back, although no header or settings go with it.
  m_pc->m_ucPresetUsed[0] = m_pc->m_ucPresetUsed[2] = m_pc->m_ucPresetUsed[40] = 1;
  m_pc->m_cPresetSettings[2].m_cDelay[3].m_ulDelay = 777;
  // Words are little-endian. All forms here start with the archive word 2; the library and the
  // output channel follow it with a file version of 1, while the preset goes straight on to its
  // header record.
  const std::string strArchive = strHex("02 00 00 00"), strVersion1 = strHex("01 00 00 00");
  const std::string strHead = strHeader(m_pc->m_sCurrentMemoryInfo), strBody = strRec(objs());
  EXPECT_EQ(strToHex(strHead.substr(0, 4)), "03 00 00 00");  // the header record's version
  EXPECT_EQ(strToHex(strBody.substr(0, 4)), "02 00 00 00");  // the settings record's
  std::string strUsed(100, '\0');
  strUsed[0] = strUsed[2] = strUsed[40] = 1;
  // The fixed part is 4 + 4 + 100 = 108 bytes. The 30 header and settings pairs follow whether or
  // not their slots are used.
  std::string strLibrary = strArchive + strVersion1 + strUsed;
  for (ULONG32 n = 0; n < 30; ++n) strLibrary += strHeader(m_pc->m_sPresetMemoryInfo[n]) + strRec(m_pc->m_cPresetSettings[n]);
  // Gain and delay are indexed by channel, limiter and output filters by output. The four inputs
  // come first, so channel 5 is output index 5 - 4 = 1.
  std::string strOutput = strArchive + strVersion1 + strRec(objs().m_cGain[5]) + strRec(objs().m_cDelay[5]) +
                          strRec(objs().m_cLimiter[1]);
  for (const CFilterObj& c : objs().m_cOutputPEQ[1]) strOutput += strRec(c);
  strOutput += strRec(objs().m_cOutputHPF[1]) + strRec(objs().m_cOutputLPF[1]);

  // One row per file form: the exact bytes expected, and the save and load calls, which take the
  // device so that the same row can run on a second one.
  struct SForm {
    const char* pchFile;
    std::string strExpected;
    std::function<bool(CBrumoDevice*, const std::wstring&)> fnSave, fnLoad;
  };
  const SForm asForms[] = {
      {"a.brumolib", strLibrary, [](CBrumoDevice* pc, const std::wstring& s) { return pc->vSaveLibrary(s); },
       [](CBrumoDevice* pc, const std::wstring& s) { return pc->vLoadLibrary(s); }},
      {"a.brumopre", strArchive + strHead + strBody,
       [](CBrumoDevice* pc, const std::wstring& s) { return pc->vSavePreset(s); },
       [](CBrumoDevice* pc, const std::wstring& s) { return pc->vLoadPreset(s); }},
      {"a.brumoopc", strOutput, [](CBrumoDevice* pc, const std::wstring& s) { return pc->vSaveOutputChannel(5, s); },
       [](CBrumoDevice* pc, const std::wstring& s) { return pc->vLoadOutputChannel(5, s); }},
  };
  for (const SForm& s : asForms) {
    SCOPED_TRACE(s.pchFile);
    ASSERT_TRUE(s.fnSave(m_pc, wPath(s.pchFile)));
    const std::string strFile = strReadFile(strPath(s.pchFile));
    EXPECT_EQ(strToHex(strFile), strToHex(s.strExpected));
    // The file is loaded into a fresh device and saved again. A field that the load dropped would
    // come out of the second save with its default and make the bytes differ, as the delay of 777
    // in slot index 2 would.
    CBrumoDevice* pcOther = pcAdd();
    ASSERT_TRUE(s.fnLoad(pcOther, wPath(s.pchFile)));
    ASSERT_TRUE(s.fnSave(pcOther, wPath("again")));
    EXPECT_EQ(strToHex(strReadFile(strPath("again"))), strToHex(strFile));
  }

  // The locked preset stays at version 1: the field (string record version
  // 1, 98 bytes) is the verifier behind its mark, then the header and the
  // settings.
  objs().m_cLimiter[1].m_ucLock = 0x80;
  // Limiter 1 was locked just before, so the byte comparison of the reloaded preset also shows
  // that its lock survives.
  ASSERT_TRUE(m_pc->vSaveLockedPresetFile(wPath("a.brumolpre"), objs(), m_pc->m_sCurrentMemoryInfo, "pw"));
  const std::string strLocked = strReadFile(strPath("a.brumolpre"));
  const std::string strLockedBody = strHeader(m_pc->m_sCurrentMemoryInfo) + strRec(objs());
  // 114 is the sum of the archive word, the file version, the string record's version and its
  // length, four bytes each, and the 98 bytes of the string.
  ASSERT_EQ(strLocked.size(), 114 + strLockedBody.size());
  EXPECT_EQ(strToHex(strLocked.substr(0, 16)), strToHex(strHex("02 00 00 00 01 00 00 00 01 00 00 00 62 00 00 00")));
  // 98 = 1 for the mark, 32 hex digits, 1 for the colon and 64 hex digits.
  EXPECT_TRUE(std::regex_match(strLocked.substr(16, 98), std::regex("\\$[0-9a-f]{32}:[0-9a-f]{64}")));
  EXPECT_EQ(strToHex(strLocked.substr(114)), strToHex(strLockedBody));
  // A version 2 file is refused, kept or opened with its password alike.
  vWriteFile(strPath("v2.brumolpre"), strHex("02 00 00 00 02") + strLocked.substr(5));
  CBrumoDevice* pcRefusing = pcAdd();
  // The file holds -300 here, so finding -700 after both attempts shows that neither wrote to the
  // settings.
  objs(pcRefusing).m_cGain[0].m_lGain = -700;
  m_cShell.cErrors.clear();
  // The right password is on offer, so a refusal can only come from the version and not from the
  // password check.
  m_cShell.cPasswords = {"pw"};
  m_cPlatform.vClearNotes();
  // The two ways in report differently: this one through the platform's message box, the one with
  // a password through the shell's error list.
  EXPECT_FALSE(pcRefusing->vLoadLockedPreset(wPath("v2.brumolpre")));
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>{"Load Failed - Unrecognised file version"});
  EXPECT_FALSE(pcRefusing->bLoadLockedPresetWithPassword(wPath("v2.brumolpre")));
  EXPECT_EQ(m_cShell.cErrors, std::vector<std::string>{"Load Failed - Unrecognised file version"});
  EXPECT_EQ(objs(pcRefusing).m_cGain[0].m_lGain, -700);
  CBrumoDevice* pcOther = pcAdd();
  ASSERT_TRUE(pcOther->vLoadLockedPreset(wPath("a.brumolpre")));
  ASSERT_TRUE(pcOther->vSaveLockedPresetFile(wPath("again"), objs(pcOther), pcOther->m_sCurrentMemoryInfo, "pw"));
  // The comparison starts at byte 114, behind the verifier, so two saves with the same password
  // are not required to produce the same verifier.
  EXPECT_EQ(strToHex(strReadFile(strPath("again")).substr(114)), strToHex(strLocked.substr(114)));
}

TEST_F(BrumoFilesTest, LibraryLoadSendsTheUsedSlotsClearsTheOthersAndKeepsTheRest) {
  // Index 39 is a used slot without a record in the file: its flag must arrive, but the receiving
  // device must keep its own header for it.
  m_pc->m_ucPresetUsed[0] = m_pc->m_ucPresetUsed[1] = m_pc->m_ucPresetUsed[39] = 1;
  m_pc->m_cPresetSettings[1].m_cDelay[3].m_ulDelay = 777;
  m_pc->m_cPresetSettings[6].m_cGain[0].m_lGain = 99999;  // unused record 7 is not checked
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("l.brumolib")));
  CBrumoDevice* pc = pcAdd();
  // These marks on the receiving device stand for what a library load must leave alone: a slot
  // above the 30 records, the current settings and the current preset number.
  vPutFixedName(pc->m_sPresetMemoryInfo[39].ucPresetName, 64, "Kept");
  objs(pc).m_cGain[2].m_lGain = -100;
  pc->m_sDeviceInfo.ucCurrentPreset = 4;
  // Creating the device may have queued messages; emptying the queue leaves only what the load
  // itself adds.
  vClearQueueOf(pc);
  ASSERT_TRUE(pc->vLoadLibrary(wPath("l.brumolib")));
  EXPECT_EQ(pc->m_ucPresetUsed[39], 1);
  EXPECT_EQ(strFixedName(pc->m_sPresetMemoryInfo[39].ucPresetName, 64), "Kept");
  EXPECT_EQ(pc->m_cPresetSettings[1].m_cDelay[3].m_ulDelay, 777u);
  EXPECT_EQ(objs(pc).m_cGain[2].m_lGain, -100);
  EXPECT_EQ(pc->m_sDeviceInfo.ucCurrentPreset, 4);
  // Slots 1 and 2: the header and five sections each; 3-30 cleared, each kept.
  std::vector<ULONG32> cExpected;
  for (int i = 0; i < 2; ++i) cExpected.insert(cExpected.end(), {125, 126, 126, 126, 126, 126});
  // 30 records less the 2 used ones leave 28 clears, so the queue holds 2 x 6 + 28 = 40 messages.
  cExpected.insert(cExpected.end(), 28, 116);
  EXPECT_EQ(cQueueIDs(pc), cExpected);
  // The first 12 entries belong to the two used slots. The clears then start at slot index 2, so
  // the fifth of them, entry 16, carries slot index 6.
  EXPECT_EQ(strToHex(strPayload(12 + 4, pc)), "06 00 00 00");  // record 7
  // Two used slots with five sections each. Neither the headers nor the clears count as expected
  // replies.
  EXPECT_EQ(pc->sGetLoadLibraryInfo().ulExpectedReplies, 10u);

  // A locked used slot is refused by firmware 1 to 100120 only.
  m_pc->m_cPresetSettings[0].m_cLimiter[0].m_ucLock = 0x80;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("k.brumolib")));
  // Both ends of the refused range and their neighbours: 1 and 100120 are refused with one message
  // box, 0 and 100121 load. Version 0 needs its own test because a plain comparison with 100120
  // would put it among the old ones.
  for (ULONG32 ulVersion : {0u, 100121u, 1u, 100120u}) {
    SCOPED_TRACE(ulVersion);
    pc->m_sDeviceInfo.ulFirmwareVersion = ulVersion;
    m_cPlatform.vClearNotes();
    const bool bOld = ulVersion != 0 && ulVersion <= 100120;
    EXPECT_EQ(pc->vLoadLibrary(wPath("k.brumolib")), !bOld);
    EXPECT_EQ(cBoxTexts().size(), bOld ? 1u : 0u);
  }
}

TEST_F(BrumoFilesTest, KarvoLibraryPresetAndOutputChannelAreImported) {
  CKarvoDevice* pcKarvo = pcAddKarvo();
  // One value is planted per kind of record. Input band 5, DEQ band 1 and output band 7 are the
  // last ones the import fills; the checks further down expect the bands after them at their
  // defaults.
  CKarvoProcObjs& k = pcKarvo->m_cCurrentProcObjs;
  k.m_cGain[6].m_lGain = -420;
  k.m_cInputPEQ[1][5].m_lGain = 300;
  k.m_cInputDEQ[2][1].m_ulFrequency = 123400;
  k.m_cOutputPEQ[3][7].m_lGain = -250;
  k.m_cOutputHPF[2].m_ulType = 105;
  k.m_cMatrixGain[1][6].m_lGain = -1200;
  k.m_cLimiter[2].m_ucLock = 0x80;  // a current Karvo block keeps its locks
  vPutFixedName(pcKarvo->m_sCurrentMemoryInfo.ucPresetName, 64, "From Karvo");
  ASSERT_TRUE(pcKarvo->vSavePreset(wPath("k.karvopre")));
  ASSERT_TRUE(pcKarvo->vSaveOutputChannel(6, wPath("k.karvoopc")));  // ends with two DEQ records
  // The same settings and header also go into slot index 4, so the library import can be checked
  // against the numbers used for the preset.
  pcKarvo->m_ucPresetUsed[4] = 1;
  pcKarvo->m_cPresetProcObjs[4] = k;
  pcKarvo->m_sPresetMemoryInfo[4] = pcKarvo->m_sCurrentMemoryInfo;
  ASSERT_TRUE(pcKarvo->vSaveLibrary(wPath("k.karvolib")));

  objs().m_cInputPEQ[1][6].m_lGain = 500;  // replaced by the defaults
  ASSERT_TRUE(m_pc->vLoadPresetFromKarvo(wPath("k.karvopre")));
  // The reference defaults are built apart from the device, so the checks do not depend on what
  // the device held before the import.
  CBrumoProcObjs cDefaults;
  BrumoDeviceMemoryInfo sDefaults;
  vInitialiseBrumoSettings(cDefaults, sDefaults, "x");
  // This refers to the live settings, so it reads what the import has just written.
  const CBrumoProcObjs& b = objs();
  EXPECT_EQ(b.m_cGain[6].m_lGain, -420);
  EXPECT_EQ(b.m_cInputPEQ[1][5].m_lGain, 300);
  EXPECT_EQ(b.m_cInputDEQ[2][1].m_ulFrequency, 123400u);
  EXPECT_EQ(b.m_cOutputPEQ[3][7].m_lGain, -250);
  EXPECT_EQ(b.m_cOutputHPF[2].m_ulType, 105u);
  EXPECT_EQ(b.m_cMatrixGain[1][6].m_lGain, -1200);
  EXPECT_EQ(b.m_cLimiter[2].m_ucLock, 0x80);
  EXPECT_EQ(b.m_cLimiter[2].m_lThreshold, k.m_cLimiter[2].m_lThreshold);
  // What Karvo has not stays at the Brumo defaults.
  for (ULONG32 i = 0; i < 4; ++i) {
    for (ULONG32 n : {6u, 7u}) EXPECT_TRUE(b.m_cInputPEQ[i][n] == cDefaults.m_cInputPEQ[i][n]) << i << n;
    EXPECT_EQ(strRec(b.m_cInputDEQ[i][2]), strRec(cDefaults.m_cInputDEQ[i][2]));
    EXPECT_EQ(strRec(b.m_cGEQ[i]), strRec(cDefaults.m_cGEQ[i]));
  }
  for (ULONG32 o = 0; o < 8; ++o)
    for (ULONG32 n = 8; n < 16; ++n) EXPECT_TRUE(b.m_cOutputPEQ[o][n] == cDefaults.m_cOutputPEQ[o][n]);
  EXPECT_EQ(strFixedName(m_pc->m_sCurrentMemoryInfo.ucPresetName, 64), "From Karvo");
  // An imported preset is sent exactly like a native one: one header message and five section
  // messages.
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{125, 126, 126, 126, 126, 126}));

  // The library: slot 5 converted with the Karvo header.
  vClearQueue();
  ASSERT_TRUE(m_pc->vLoadKarvoLibrary(wPath("k.karvolib")));
  EXPECT_EQ(m_pc->m_ucPresetUsed[4], 1);
  EXPECT_EQ(m_pc->m_cPresetSettings[4].m_cOutputPEQ[3][7].m_lGain, -250);
  EXPECT_EQ(strFixedName(m_pc->m_sPresetMemoryInfo[4].ucPresetName, 64), "From Karvo");
  // One used slot gives 1 x 5 section replies.
  EXPECT_EQ(m_pc->sGetLoadLibraryInfo().ulExpectedReplies, 5u);

  // The output channel into linked outputs 2 and 3 (channels 5 and 6): the
  // file's DEQ records after the low-pass filter are left unread.
  m_pc->m_sCurrentMemoryInfo.ucLinkMask[5] = m_pc->m_sCurrentMemoryInfo.ucLinkMask[6] = 0x06;
  // Band index 12 is past the eight bands a Karvo file brings. It must fall back to a blank
  // filter; keeping the 900 would mix the old channel with the new one.
  objs().m_cOutputPEQ[2][12].m_lGain = 900;
  vClearQueue();
  ASSERT_TRUE(m_pc->vLoadOutputChannelFromKarvo(6, wPath("k.karvoopc")));
  // The mask 0x06 has bits 1 and 2 set, which are output indexes 1 and 2 and therefore channels 4
  // + 1 = 5 and 4 + 2 = 6. Both get the values though only channel 6 was named.
  for (ULONG32 o : {1u, 2u}) {
    EXPECT_EQ(objs().m_cGain[4 + o].m_lGain, -420) << o;
    EXPECT_EQ(objs().m_cOutputHPF[o].m_ulType, 105u) << o;
    CFilterObj cBlank;
    cBlank.vSetDefaults();
    EXPECT_TRUE(objs().m_cOutputPEQ[o][12] == cBlank) << o;
  }
  // Two outputs changed but three messages are queued, so the sending is not simply repeated for
  // each linked output.
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{126, 126, 126}));

  // Two corrupt used records: each named, nothing loaded.
  pcKarvo->m_ucPresetUsed[7] = 1;
  // The save does not check ranges, which is how a file with bad values can be made here: a gain
  // of 99999 in slot index 4 and an oversized delay in slot index 7.
  pcKarvo->m_cPresetProcObjs[4].m_cGain[0].m_lGain = 99999;
  pcKarvo->m_cPresetProcObjs[7].m_cDelay[0].m_ulDelay = 0xFFFFFFF;
  ASSERT_TRUE(pcKarvo->vSaveLibrary(wPath("bad.karvolib")));
  const std::string strBefore = strState(m_pc);
  m_cPlatform.vClearNotes();
  EXPECT_FALSE(m_pc->vLoadKarvoLibrary(wPath("bad.karvolib")));
  // Two boxes mean that the check goes on after the first bad record. The snapshot below then
  // shows that good records were not applied either.
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>(2, "Load Failed - Library file corrupt"));
  EXPECT_EQ(strState(m_pc), strBefore);
}

TEST_F(BrumoFilesTest, OutputChannelGoesToTheLinkGroupWithTheTypes96kHzRuns) {
  // The file keeps types 110 and 211 as saved. At 96 kHz the load turns them into 108 and 208, and
  // at 48 kHz it takes 110 unchanged.
  objs().m_cOutputHPF[3].m_ulType = 110;
  objs().m_cOutputLPF[3].m_ulType = 211;
  objs().m_cGain[7].m_lGain = -100;
  ASSERT_TRUE(m_pc->vSaveOutputChannel(7, wPath("o.brumoopc")));
  CBrumoDevice* pc = pcAdd();
  // With mask 0x06, loading into channel 6 also fills channel 5. Channel 4, output index 0, is
  // outside the mask and keeps its gain of 0.
  pc->m_sCurrentMemoryInfo.ucLinkMask[5] = pc->m_sCurrentMemoryInfo.ucLinkMask[6] = 0x06;
  vClearQueueOf(pc);
  ASSERT_TRUE(pc->vLoadOutputChannel(6, wPath("o.brumoopc")));  // 96 kHz by default
  for (ULONG32 o : {1u, 2u}) {
    EXPECT_EQ(objs(pc).m_cGain[4 + o].m_lGain, -100) << o;
    EXPECT_EQ(objs(pc).m_cOutputHPF[o].m_ulType, 108u) << o;
    EXPECT_EQ(objs(pc).m_cOutputLPF[o].m_ulType, 208u) << o;
  }
  EXPECT_EQ(objs(pc).m_cGain[4].m_lGain, 0);
  EXPECT_EQ(cQueueIDs(pc), (std::vector<ULONG32>{126, 126, 126}));
  pc->m_sCurrentMemoryInfo.ulSampleRate = 48000;
  // Channel 11 is output index 7. Loading the same file again shows that the type is adapted on
  // the way in, by the receiving device's sample rate.
  ASSERT_TRUE(pc->vLoadOutputChannel(11, wPath("o.brumoopc")));
  EXPECT_EQ(objs(pc).m_cOutputHPF[7].m_ulType, 110u);
}

TEST_F(BrumoFilesTest, ACutOrDamagedFileOfEachFormChangesNothing) {
  vKnownState(m_pc);
  m_pc->m_ucPresetUsed[0] = 1;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("f.brumolib")));
  ASSERT_TRUE(m_pc->vSavePreset(wPath("f.brumopre")));
  ASSERT_TRUE(m_pc->vSaveLockedPresetFile(wPath("f.brumolpre"), objs(), m_pc->m_sCurrentMemoryInfo, "pw"));
  ASSERT_TRUE(m_pc->vSaveOutputChannel(4, wPath("f.brumoopc")));
  CKarvoDevice* pcKarvo = pcAddKarvo();
  pcKarvo->m_ucPresetUsed[0] = 1;
  ASSERT_TRUE(pcKarvo->vSaveLibrary(wPath("f.karvolib")));
  ASSERT_TRUE(pcKarvo->vSavePreset(wPath("f.karvopre")));
  ASSERT_TRUE(pcKarvo->vSaveOutputChannel(4, wPath("f.karvoopc")));
  const size_t ulHead = strHeader(m_pc->m_sCurrentMemoryInfo).size();  // both families' headers
  // The size less one, so a cut at this length loses just the last byte of the file.
  auto ulEnd = [this](const char* pch) { return strReadFile(strPath(pch)).size() - 1; };
  // A Brumo device reads a Karvo output-channel file up to its low-pass
  // filter: the two DEQ records after it are not needed.
  CKarvoProcObjs& k = pcKarvo->m_cCurrentProcObjs;
  // The full size, ulEnd plus 1, less the two trailing DEQ records gives the offset just past the
  // low-pass filter.
  const size_t ulKarvoOutputEnd = ulEnd("f.karvoopc") + 1 - strRec(k.m_cOutputDEQ[0][0]).size() -
                                  strRec(k.m_cOutputDEQ[0][1]).size();

  const char* const pchLibrary = "Load Failed - Library file corrupt";
  const char* const pchSettings = "Load Failed - Settings file corrupt";
  const char* const pchVersion = "Load Failed - Unrecognised file version";
  struct SCase {
    const char* pchFile;
    std::vector<size_t> cCuts;   // record boundaries, one byte short of the records' end
    size_t ulDamage;             // a record's version word that is made unknown
    const char* pchText;         // of a cut or damaged file
    std::function<bool(CBrumoDevice*, const std::wstring&)> fnLoad;
  };
  // The offsets follow the layouts: a library's first header starts at 4 + 4 + 100 = 108, a
  // preset's at 4, a locked preset's at 114, and the settings start ulHead bytes later. An output
  // channel has no header, so its first record starts at 8.
  const SCase asCases[] = {
      {"f.brumolib", {0, 4, 8, 108, 108 + ulHead, ulEnd("f.brumolib")}, 108 + ulHead, pchLibrary,
       [](CBrumoDevice* pc, const std::wstring& s) { return pc->vLoadLibrary(s); }},
      {"f.brumopre", {0, 4, 4 + ulHead, ulEnd("f.brumopre")}, 4 + ulHead, pchSettings,
       [](CBrumoDevice* pc, const std::wstring& s) { return pc->vLoadPreset(s); }},
      {"f.brumolpre", {0, 4, 8, 114, 114 + ulHead, ulEnd("f.brumolpre")}, 114 + ulHead, pchSettings,
       [](CBrumoDevice* pc, const std::wstring& s) { return pc->vLoadLockedPreset(s); }},
      {"f.brumoopc", {0, 4, 8, ulEnd("f.brumoopc")}, 8, pchVersion,
       [](CBrumoDevice* pc, const std::wstring& s) { return pc->vLoadOutputChannel(4, s); }},
      {"f.karvolib", {0, 4, 8, 108, 108 + ulHead, ulEnd("f.karvolib")}, 108 + ulHead, pchLibrary,
       [](CBrumoDevice* pc, const std::wstring& s) { return pc->vLoadKarvoLibrary(s); }},
      {"f.karvopre", {0, 4, 4 + ulHead, ulEnd("f.karvopre")}, 4 + ulHead, pchSettings,
       [](CBrumoDevice* pc, const std::wstring& s) { return pc->vLoadPresetFromKarvo(s); }},
      {"f.karvoopc", {0, 4, 8, ulKarvoOutputEnd - 1}, 8, pchVersion,
       [](CBrumoDevice* pc, const std::wstring& s) { return pc->vLoadOutputChannelFromKarvo(4, s); }},
  };
  CBrumoDevice* pc = pcAdd();
  // This differs from what the files hold, as does the used flag below, so even a partly applied
  // load would change the snapshot.
  objs(pc).m_cGain[1].m_lGain = -700;
  pc->m_ucPresetUsed[3] = 1;
  vClearQueueOf(pc);
  const std::string strBefore = strState(pc);
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchFile);
    const std::string strFile = strReadFile(strPath(s.pchFile));
    std::vector<std::pair<std::string, std::string>> cBad;  // bytes, message
    // A cut at 0 gives an empty file, which must be refused with the same message as the later
    // cuts.
    for (size_t ulCut : s.cCuts) cBad.emplace_back(strFile.substr(0, ulCut), s.pchText);
    std::string strDamaged = strFile;
    // The low byte of a little-endian version word, so the record claims version 9 while the
    // length of the file stays right.
    strDamaged[s.ulDamage] = 9;
    cBad.emplace_back(strDamaged, s.pchText);
    // The forms with a file version word have 8 as their third cut. The two plain preset forms
    // have 4 + ulHead there and no such word, so they skip this variant.
    if (s.cCuts[2] == 8) {  // a file version word: another version
      std::string strOther = strFile;
      strOther[4] = 3;
      cBad.emplace_back(strOther, pchVersion);
    }
    for (const auto& [strBytes, strText] : cBad) {
      SCOPED_TRACE(strBytes.size());
      vWriteFile(strPath("bad"), strBytes);
      m_cPlatform.vClearNotes();
      EXPECT_FALSE(s.fnLoad(pc, wPath("bad")));
      EXPECT_EQ(cBoxTexts(), std::vector<std::string>{strText});
      // As no variant may change the device, one device and one snapshot serve for the whole
      // table, and a leak from an earlier case would show up in the next.
      EXPECT_EQ(strState(pc), strBefore);
      EXPECT_TRUE(cQueueIDs(pc).empty());
    }
  }
  // A Karvo output-channel file that ends with its low-pass filter is whole.
  vWriteFile(strPath("short.karvoopc"), strReadFile(strPath("f.karvoopc")).substr(0, ulKarvoOutputEnd));
  // The same file one byte shorter is refused in the table above, so this fixes the exact length
  // from which it is accepted.
  EXPECT_TRUE(pc->vLoadOutputChannelFromKarvo(4, wPath("short.karvoopc")));
}

TEST_F(BrumoFilesTest, LockedPresetKeepsItsLocksUnlessOpenedWithShiftAndItsPassword) {
  vKnownState(m_pc);
  m_cDialogs.wstrPassword = L"s\u00e9same";
  // Stands in for the user's choices in the lock dialog: one limiter and one filter band of output
  // index 2. It also checks that the dialog is offered all 16 bands.
  m_cDialogs.fnLocks = [](SLockedPresetLocks& s) {
    EXPECT_EQ(s.ulNumPEQBands, 16u);
    s.asOutputs[2].ucLimiterLock = 0x80;
    s.asOutputs[2].aucPEQLocks[14] = 0x80;
  };
  m_cShell.wstrSave = wPath("p.brumolpre");
  ASSERT_TRUE(BrumoGlue::vSaveLockedPreset(m_pc));
  EXPECT_EQ(m_cShell.cSaveTypes, std::vector<std::string>{"brumolpre"});
  EXPECT_EQ(objs().m_cLimiter[2].m_ucLock, 0);  // only the file's copy is locked
  // The password has a letter outside ASCII, so the bytes it turns into matter. Neither those
  // bytes nor their Base64 form may be found in the saved file.
  const std::string strBytes = strPasswordBytes(L"s\u00e9same").strGetString();
  const std::string strFile = strReadFile(strPath("p.brumolpre"));
  const std::string strBase64 =
      strBase64Encode(reinterpret_cast<const unsigned char*>(strBytes.data()), strBytes.size());
  EXPECT_EQ(strFile.find(strBytes), std::string::npos);
  EXPECT_EQ(strFile.find(strBase64), std::string::npos);

  // Firmware 100120 is not offered the locked form; 100121 and 0 are.
  m_cShell.wstrOpen = wPath("p.brumolpre");
  CBrumoDevice* pc = pcAdd();
  for (ULONG32 ulVersion : {100120u, 100121u, 0u}) {
    pc->m_sDeviceInfo.ulFirmwareVersion = ulVersion;
    // All three rounds open the same locked file and must succeed; what changes with the firmware
    // is the list of types offered to the file panel.
    ASSERT_TRUE(BrumoGlue::vOpenPresetFile(pc));
    const bool bOffered = ulVersion != 100120;
    EXPECT_EQ(m_cShell.cOpenTypes.back(),
              bOffered ? (std::vector<std::string>{"brumopre", "brumolpre", "karvopre"})
                       : (std::vector<std::string>{"brumopre", "karvopre"}));
  }
  // Opened without Shift: loaded with its locks, no password asked.
  EXPECT_EQ(objs(pc).m_cLimiter[2].m_ucLock, 0x80);
  // The band lock comes back as well as the limiter lock, so the saved choices were read from the
  // file and not made up on loading.
  EXPECT_EQ(objs(pc).m_cOutputPEQ[2][14].m_ucLock, 0x80);
  EXPECT_EQ(m_cShell.ulPasswordAsks, 0u);

  // With Shift: a wrong password changes nothing; the right one loads
  // without the locks.
  objs(pc).vClearLocks();
  // The file holds -300. Setting 0 first lets the next checks tell a refused load, which leaves 0,
  // from a finished one.
  objs(pc).m_cGain[0].m_lGain = 0;
  m_cControls.m_bShift = true;
  // The answers are used in order: the same word without its accent, then the right bytes.
  m_cShell.cPasswords = {"sesame", strBytes};
  // The call returns true although the password is wrong, so its result does not say that a preset
  // was loaded; the error list and the gain do.
  ASSERT_TRUE(BrumoGlue::vOpenPresetFile(pc));
  EXPECT_EQ(m_cShell.cErrors, std::vector<std::string>{"Load Failed - Password incorrect"});
  EXPECT_EQ(objs(pc).m_cGain[0].m_lGain, 0);
  ASSERT_TRUE(BrumoGlue::vOpenPresetFile(pc));
  EXPECT_EQ(objs(pc).m_cGain[0].m_lGain, -300);
  EXPECT_EQ(objs(pc).m_cLimiter[2].m_ucLock, 0);
  EXPECT_FALSE(objs(pc).bAnyLocked());
  // Still the one error from the first attempt, so the second added none.
  EXPECT_EQ(m_cShell.cErrors.size(), 1u);

  // The older form (Base64 of the password) opens with the password it encodes.
  const std::string strBody = strHeader(m_pc->m_sCurrentMemoryInfo) + strRec(objs());
  // The string field here is 16 bytes long, hex 10, and has no $ mark, unlike the 98-byte field
  // written today. Eleven password bytes make 16 Base64 characters including the padding.
  vWriteFile(strPath("v1.brumolpre"),
             strHex("02 00 00 00 01 00 00 00 01 00 00 00 10 00 00 00") + "b3BlbiBzZXNhbWU=" + strBody);
  m_cShell.cPasswords = {"open sesame"};
  objs(pc).m_cGain[0].m_lGain = 0;
  EXPECT_TRUE(BrumoGlue::vLoadLockedPresetFile(pc, wPath("v1.brumolpre")));
  EXPECT_EQ(objs(pc).m_cGain[0].m_lGain, -300);
}

TEST_F(BrumoFilesTest, LibraryLoadProgressShowsForItsDeviceAndEnds) {
  m_pc->m_ucPresetUsed[0] = m_pc->m_ucPresetUsed[1] = 1;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("p.brumolib")));
  std::string strEmpty = strReadFile(strPath("p.brumolib"));
  // The used flags start at byte 8, after the two words. Clearing both set flags gives a valid
  // library for which no section replies are expected.
  strEmpty[8] = strEmpty[9] = 0;
  vWriteFile(strPath("e.brumolib"), strEmpty);
  m_cShell.wstrOpen = wPath("p.brumolib");
  CBrumoDevice* pc = pcAdd();
  CBrumoDevice* pcOther = pcAdd();
  // With the system online, the missing connection is the one reason left for the first load to
  // show no sheet.
  m_pcCore->m_bOnline = true;

  // Not connected, or nothing to answer: no sheet.
  ASSERT_TRUE(BrumoGlue::vOpenLibraryFile(pc));
  CBrumoAccess::vSetConnected(pc, true);
  m_cShell.wstrOpen = wPath("e.brumolib");
  ASSERT_TRUE(BrumoGlue::vOpenLibraryFile(pc));
  EXPECT_EQ(m_cShell.ulProgressRuns, 0u);

  // Ten replies reach 100; the reply counted before the sheet shows is in
  // its first value; another device's replies do not count.
  CCommsClock::time_point tNow = CCommsClock::now();
  // Time moves only when the test changes tNow, so a slow run cannot be taken for a stall.
  CDSPDevice::fnLoadProgressClock() = [&tNow] { return tNow; };
  std::vector<ULONG32> cPolled;
  // One reply is counted before the sheet opens. After four more, 5 of 10 give 50; the last five
  // bring it to 100. The reply of pcOther in between must not shift either figure.
  m_cShell.fnWhileProgress = [&](const std::function<ULONG32()>& fnPoll) {
    CBrumoAccess::vReply(pcOther);
    for (int i = 0; i < 9; ++i) {
      CBrumoAccess::vReply(pc);
      if (i == 3) cPolled.push_back(fnPoll());
    }
    cPolled.push_back(fnPoll());
  };
  // The other device has a load of its own running, so its reply would be countable if the counts
  // were shared.
  ASSERT_TRUE(pcOther->vLoadLibrary(wPath("p.brumolib")));
  ASSERT_TRUE(pc->vLoadLibrary(wPath("p.brumolib")));
  CBrumoAccess::vReply(pc);
  pc->vRunLoadProgressSheet();
  EXPECT_EQ(m_cShell.ulProgressRuns, 1u);
  // The reply that came before the sheet is already in: 1 of 10 gives 10.
  EXPECT_EQ(m_cShell.ulProgressAtStart, 10u);
  EXPECT_EQ(cPolled, (std::vector<ULONG32>{50, 100}));

  // The sheet ends when the device disconnects, the system goes offline,
  // or the replies have stopped for five seconds.
  const std::function<void(CBrumoDevice*)> afnStop[] = {
      [](CBrumoDevice* p) { CBrumoAccess::vSetConnected(p, false); },
      [this](CBrumoDevice*) { m_pcCore->m_bOnline = false; },
      [&tNow](CBrumoDevice*) { tNow += std::chrono::milliseconds(DSP_LOAD_PROGRESS_STALL_MS + 1); },
  };
  // A stop condition from the previous pass is still in force, so connection and online state are
  // restored before the next load.
  for (const auto& fnStop : afnStop) {
    CBrumoAccess::vSetConnected(pc, true);
    m_pcCore->m_bOnline = true;
    std::vector<ULONG32> cSeen;
    m_cShell.fnWhileProgress = [&](const std::function<ULONG32()>& fnPoll) {
      CBrumoAccess::vReply(pc);
      cSeen.push_back(fnPoll());
      fnStop(pc);
      cSeen.push_back(fnPoll());
    };
    // A new load starts the count afresh, which is why the first poll reads 10 in all three
    // passes. The second poll comes after the stop and must return the end value.
    ASSERT_TRUE(pc->vLoadLibrary(wPath("p.brumolib")));
    pc->vRunLoadProgressSheet();
    EXPECT_EQ(cSeen, (std::vector<ULONG32>{10, FAMILY_LOAD_PROGRESS_ENDED}));
  }
}

TEST_F(BrumoFilesTest, TheDeviceCommandsReachThePanelsThroughTheGlue) {
  // Installs the glue's hooks, so the commands below travel from the device to the panels by the
  // same route as in the program.
  BrumoGlue::vInstall();
  // A command is a device-level parameter set to 1. It goes in through vSetParameter, so the
  // dispatch of the parameter is tested along with the glue.
  auto vCommand = [this](ULONG32 ulParameter) {
    CParam c(CParamRef(m_pc->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, ulParameter), 1, PARAM_MULTI);
    m_pc->vSetParameter(&c, true, false);
  };
  m_cShell.wstrSave = wPath("g.brumolib");
  vCommand(BRUMO_PARAM_SAVE_LIBRARY);
  m_cShell.wstrSave = wPath("g.brumopre");
  vCommand(BRUMO_PARAM_SAVE_PRESET_FILE);
  m_cControls.m_bShift = true;  // Shift saves a locked preset
  // The locked preset dialog returns 0, after which no file panel opens: the list of save types
  // below stays at two entries for three save commands.
  m_cDialogs.ulLockedResult = 0;
  vCommand(BRUMO_PARAM_SAVE_PRESET_FILE);
  EXPECT_EQ(m_cShell.cSaveTypes, (std::vector<std::string>{"brumolib", "brumopre"}));
  m_cShell.wstrOpen = wPath("g.brumolib");
  vCommand(BRUMO_PARAM_OPEN_LIBRARY);
  m_cShell.wstrOpen = wPath("g.brumopre");
  vCommand(BRUMO_PARAM_OPEN_PRESET_FILE);
  EXPECT_EQ(m_cShell.cOpenTypes, (std::vector<std::vector<std::string>>{{"brumolib", "karvolib"},
                                                                        {"brumopre", "brumolpre", "karvopre"}}));
  vCommand(BRUMO_PARAM_ROUTING_WIZARD);
  EXPECT_EQ(m_cDialogs.ulWizardRuns, 1u);
}

}  // namespace
}  // namespace vantor_test
