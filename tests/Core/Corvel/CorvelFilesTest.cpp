// The Corvel device files against their byte layouts, loads of cut or
// damaged files (nothing changes), the library load's queue and progress
// count, the output channel's link group, the locked preset's password
// and the Karvo files a Corvel device imports.
#include <regex>

#include "Core/Devices/Corvel/CorvelFiles.h"
#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPString.h"
#include "CorvelPresetFixture.h"

namespace vantor_test {
namespace {

// Gives the tests a way to set the protected connection flag. C++ lets a derived class form a
// pointer to an inherited protected member only when it names the member through itself, yet the
// result has type std::atomic<bool> CDevice::*, so it can then be applied to any CCorvelDevice,
// not just to a CCorvelAccess.
struct CCorvelAccess : CCorvelDevice {
  static void vSetConnected(CCorvelDevice* pc, bool b) {
    std::atomic<bool> CDevice::*p = &CCorvelAccess::m_bConnected;
    (pc->*p) = b;
  }
};

// The exact texts expected from a refused load. The tests compare whole strings, either with the
// message boxes noted by the platform or with the errors noted by the shell, so a change of
// wording has to be made here as well.
const char* const pchLibrary = "Load Failed - Library file corrupt";
const char* const pchSettings = "Load Failed - Settings file corrupt";
const char* const pchVersion = "Load Failed - Unrecognised file version";
const char* const pchPassword = "Load Failed - Password incorrect";

class CorvelFilesTest : public CCorvelPresetFixture {
 protected:
  // The base fixture has to be set up first, as it makes the core and the device. The Karvo family
  // is registered on top so that the import test can create a Karvo device to write its source
  // files.
  void SetUp() override {
    CCorvelPresetFixture::SetUp();
    vRegisterKarvoFamily();
  }
  // A recognisable state of the current settings.
  void vKnownState(CCorvelDevice* pc) {
    // Gains and delays are indexed by channel, with inputs at 0-7 and outputs at 8-15, while
    // filters and limiters are indexed by output. Index 12 here and index 4 below therefore mean
    // the same output: 8 + 4 = 12. Channel 12 is the one whose output file the tests save.
    objs(pc).m_cGain[0].m_lGain = -300;
    objs(pc).m_cGain[12].m_lGain = -150;
    objs(pc).m_cDelay[12].m_ulDelay = 4321;
    objs(pc).m_cOutputPEQ[4][13].m_lGain = 450;
    objs(pc).m_cOutputHPF[4].m_ulType = 105;
    objs(pc).m_cLimiter[4].m_lThreshold = 1800;
    objs(pc).m_cNetworkMatrixGain[2][6].m_lGain = -900;
    pc->m_sCurrentMemoryInfo.vSetName("Show");
    pc->m_sCurrentMemoryInfo.vSetChannelName(13, "Sub");
    pc->m_sCurrentMemoryInfo.ucLinkMask2[3] = 0x09;
    pc->m_sCurrentMemoryInfo.ucRoutingMode = 3;
  }
  // Builds the record part of an output channel file for output o (0-7), in file order: gain,
  // delay, limiter, PEQ bands, high-pass, low-pass. Gain and delay are taken at 8 + o because the
  // inputs come first in those arrays. It serves both as the expected file content and as a way to
  // compare two outputs completely.
  std::string strOutputRecords(CCorvelProcObjs& c, ULONG32 o) {
    std::string str = strStoreOf(c.m_cGain[8 + o]) + strStoreOf(c.m_cDelay[8 + o]) + strStoreOf(c.m_cLimiter[o]);
    for (CFilterObj& b : c.m_cOutputPEQ[o]) str += strStoreOf(b);
    return str + strStoreOf(c.m_cOutputHPF[o]) + strStoreOf(c.m_cOutputLPF[o]);
  }
};

// Builds the expected bytes of each form by hand from the stored records, then compares them with
// the saved file. A second device loads that file and saves it again; equal bytes show that the
// load lost and altered nothing.
TEST_F(CorvelFilesTest, EachFormIsWrittenInItsLayoutAndReadBackByteForByte) {
  vKnownState(m_pc);
  // Slot 40 lies beyond the 30 presets a library carries, but its flag is still among the 100 flag
  // bytes, so the file must show it as used.
  m_pc->m_ucPresetUsed[0] = m_pc->m_ucPresetUsed[2] = m_pc->m_ucPresetUsed[40] = 1;
  m_pc->m_cPresetProcObjs[2].m_cDelay[3].m_ulDelay = 777;
  const std::string strArchive = strHex("02 00 00 00"), strVersion1 = strHex("01 00 00 00");
  const std::string strHead = strStoreOf(m_pc->m_sCurrentMemoryInfo), strBody = strStoreOf(objs());
  // The records' own version words and sizes: a 512-byte header stored in
  // 516 bytes, the settings block in 8,908.
  ASSERT_EQ(strHead.size(), 516u);
  ASSERT_EQ(strBody.size(), 8908u);
  // The first 9 bytes are the 4-byte version word, then the name with its terminator: 4 characters
  // and a zero byte.
  EXPECT_EQ(strHead.substr(0, 4 + 5), strVersion1 + "Show" + std::string(1, '\0'));
  EXPECT_EQ(strBody.substr(0, 4), strVersion1);
  std::string strUsed(100, '\0');
  strUsed[0] = strUsed[2] = strUsed[40] = 1;
  std::string strLibrary = strArchive + strVersion1 + strUsed;
  // All 30 slots are written, used or not, so the size is fixed: 4 + 4 + 100 + 30 * (516 + 8,908)
  // = 282,828 bytes.
  for (ULONG32 n = 0; n < 30; ++n) strLibrary += strStoreOf(m_pc->m_sMemoryInfo[n]) + strStoreOf(m_pc->m_cPresetProcObjs[n]);
  const std::string strOutput = strArchive + strVersion1 + strOutputRecords(objs(), 4);

  struct SForm {
    const char* pchFile;
    size_t ulSize;
    std::string strExpected;
    std::function<bool(CCorvelDevice*, const std::wstring&)> fnSave, fnLoad;
  };
  // Sizes are written as plain numbers so that a change in a record's size fails here even if the
  // saved and expected bytes change together. The preset is 4 + 516 + 8,908 = 9,428 bytes; the
  // output channel is two 4-byte words and 456 bytes of records.
  const SForm asForms[] = {
      {"a.morvanelib", 282828, strLibrary,
       [](CCorvelDevice* pc, const std::wstring& s) { return pc->vSaveLibrary(s); },
       [](CCorvelDevice* pc, const std::wstring& s) { return pc->vLoadLibrary(s); }},
      // No file version: the header record's own version comes first.
      {"a.morvanepre", 9428, strArchive + strHead + strBody,
       [](CCorvelDevice* pc, const std::wstring& s) { return pc->vSavePreset(s); },
       [](CCorvelDevice* pc, const std::wstring& s) { return pc->vLoadPreset(s); }},
      {"a.morvaneopc", 464, strOutput,
       [](CCorvelDevice* pc, const std::wstring& s) { return pc->vSaveOutputChannel(12, s); },
       [](CCorvelDevice* pc, const std::wstring& s) { return pc->vLoadOutputChannel(12, s); }},
  };
  for (const SForm& s : asForms) {
    SCOPED_TRACE(s.pchFile);
    ASSERT_TRUE(s.fnSave(m_pc, wPath(s.pchFile)));
    const std::string strFile = strReadFile(strPath(s.pchFile));
    EXPECT_EQ(strFile.size(), s.ulSize);
    EXPECT_EQ(strToHex(strFile), strToHex(s.strExpected));
    // A new device starts without the known state, so whatever it saves again can have come only
    // from the file.
    CCorvelDevice* pcOther = pcAdd();
    ASSERT_TRUE(s.fnLoad(pcOther, wPath(s.pchFile)));
    ASSERT_TRUE(s.fnSave(pcOther, wPath("again")));
    EXPECT_EQ(strToHex(strReadFile(strPath("again"))), strToHex(strFile));
  }

  // The locked preset stays at version 1: the field (string record version
  // 1, 98 bytes) is "$", the salt, ":" and the digest in hex; "$" is not in
  // the Base64 alphabet, so the field cannot be taken for the older form.
  objs().m_cLimiter[1].m_ucLock = 0x80;
  ASSERT_TRUE(m_pc->vWriteLockedPresetFile(wPath("a.morvanelpre"), objs(), m_pc->m_sCurrentMemoryInfo, "pw"));
  const std::string strLocked = strReadFile(strPath("a.morvanelpre"));
  const std::string strLockedBody = strStoreOf(m_pc->m_sCurrentMemoryInfo) + strStoreOf(objs());
  // The 16 bytes are four words: archive version, file version, the string record's version and
  // its length, 0x62 = 98. The 98 characters are "$", 32 hex digits of salt, ":" and 64 hex digits
  // of digest.
  ASSERT_EQ(strLocked.size(), 16u + 98 + strLockedBody.size());
  EXPECT_EQ(strToHex(strLocked.substr(0, 16)), strToHex(strHex("02 00 00 00 01 00 00 00 01 00 00 00 62 00 00 00")));
  EXPECT_TRUE(std::regex_match(strLocked.substr(16, 98), std::regex("\\$[0-9a-f]{32}:[0-9a-f]{64}")));
  // Offset 114 is 16 + 98, the first byte after the password field. From there on the layout is
  // that of a preset: header, then settings block.
  EXPECT_EQ(strToHex(strLocked.substr(114)), strToHex(strLockedBody));
  CCorvelDevice* pcOther = pcAdd();
  ASSERT_TRUE(pcOther->vLoadLockedPreset(wPath("a.morvanelpre")));
  EXPECT_EQ(objs(pcOther).m_cLimiter[1].m_ucLock, 0x80);
  ASSERT_TRUE(
      pcOther->vWriteLockedPresetFile(wPath("again"), objs(pcOther), pcOther->m_sCurrentMemoryInfo, "pw"));
  // The password field is left out of this comparison, because its bytes depend on the salt and
  // not on the password alone.
  EXPECT_EQ(strToHex(strReadFile(strPath("again")).substr(114)), strToHex(strLocked.substr(114)));
}

// Follows one library load through its three results: what is stored in the device, what is queued
// for the unit, and how many replies the progress count waits for. A second load with a damaged
// used slot then has to leave all of them alone.
TEST_F(CorvelFilesTest, LibraryLoadSendsEachUsedSlotClearsTheOthersKeptAndCountsWhatItSends) {
  // Slot 0 unused, 3 marked 2, 29 used; 40 used beyond what a library
  // carries; the unused slot 5 damaged.
  m_pc->m_ucPresetUsed[3] = 2;
  m_pc->m_ucPresetUsed[29] = m_pc->m_ucPresetUsed[40] = 1;
  m_pc->m_cPresetProcObjs[29].m_cDelay[3].m_ulDelay = 777;
  // This gain is out of range, but the slot is not marked used, so the first load must accept the
  // file. Marking the same slot as used further down is enough to have it refused.
  m_pc->m_cPresetProcObjs[5].m_cGain[0].m_lGain = 99999;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("l.morvanelib")));
  CCorvelDevice* pc = pcAdd();
  // The name of slot 40, the current gain and the current preset number are set on the receiving
  // device because a library load must leave them as they are.
  pc->m_sMemoryInfo[40].vSetName("Kept");
  objs(pc).m_cGain[2].m_lGain = -100;
  pc->m_sDeviceInfo.ucCurrentPreset = 4;
  ASSERT_TRUE(pc->vLoadLibrary(wPath("l.morvanelib")));
  EXPECT_EQ(pc->m_ucPresetUsed[3], 1);  // any byte but 0 is used, taken as 1
  // The flag of slot 40 is set as in the file, which carries 100 flags, while its name stays,
  // since the file has header and settings records for slots 0-29 only.
  EXPECT_EQ(pc->m_ucPresetUsed[40], 1);
  EXPECT_EQ(pc->m_sMemoryInfo[40].strGetName(), "Kept");
  EXPECT_EQ(pc->m_cPresetProcObjs[29].m_cDelay[3].m_ulDelay, 777u);
  EXPECT_EQ(objs(pc).m_cGain[2].m_lGain, -100);
  EXPECT_EQ(pc->m_sDeviceInfo.ucCurrentPreset, 4);

  // Slots 1-30 in order: a kept clear of the slot, or the header and the
  // seven sections of the preset.
  std::vector<ULONG32> cExpected;
  // The list has 28 clears and two presets of eight messages each, 44 in all. Slots 0-2 give one
  // clear each, so the header of slot 3 is at index 3; the last eight entries belong to slot 29.
  for (ULONG32 n = 0; n < 30; ++n) {
    if (n == 3 || n == 29)
      cExpected.insert(cExpected.end(), {125, 126, 126, 126, 126, 126, 126, 126});
    else
      cExpected.push_back(116);
  }
  ASSERT_EQ(cQueueIDs(pc), cExpected);
  // A clear names its slot counted from 0, while the preset header below counts from 1: slot 3 is
  // sent as 4 and slot 29 as 30, or 0x1E.
  EXPECT_EQ(strPayload(0, pc), strHex("00 00 00 00"));
  EXPECT_TRUE(bKept(0, pc));
  EXPECT_EQ(strPayload(3, pc).substr(0, 4), strHex("04 00 00 00"));  // preset 4's header
  EXPECT_EQ(strPayload(cExpected.size() - 8, pc).substr(0, 4), strHex("1E 00 00 00"));  // preset 30
  for (size_t i = 0; i < cExpected.size(); ++i) EXPECT_TRUE(bKept(i, pc)) << i;
  // Two used slots with seven sections each make 14. The two headers and the 28 clears are queued
  // but not counted as expected replies.
  EXPECT_EQ(pc->sLibraryLoad().ulExpectedReplies, 14u);
  EXPECT_EQ(pc->sLibraryLoad().ulReceivedReplies, 0u);

  // A damaged used slot refuses the whole file.
  m_pc->m_ucPresetUsed[5] = 1;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("bad.morvanelib")));
  // The first load left its messages in the queue. Without this the final check for an empty queue
  // could not show that the refused load sent nothing.
  vClearQueue(pc);
  const std::string strBefore = strState(pc);
  m_cPlatform.vClearNotes();
  EXPECT_FALSE(pc->vLoadLibrary(wPath("bad.morvanelib")));
  EXPECT_EQ(cBoxTexts(), std::vector<std::string>{pchLibrary});
  EXPECT_EQ(strState(pc), strBefore);
  EXPECT_TRUE(cQueueIDs(pc).empty());
}

// The sheet needs both conditions, so each is missing once: first replies are expected but the
// device is not connected, then it is connected but the library has no used slot. The third load
// meets both and gives the single run.
TEST_F(CorvelFilesTest, ProgressSheetShowsOnlyWhenRepliesAreExpectedFromAConnectedDevice) {
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("empty.morvanelib")));  // no slot used
  m_pc->m_ucPresetUsed[1] = 1;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("one.morvanelib")));
  CCorvelDevice* pc = pcAdd();
  m_pcCore->m_bOnline = true;
  ASSERT_TRUE(pc->vLoadLibrary(wPath("one.morvanelib")));
  pc->vRunLoadProgressSheet();  // not connected
  CCorvelAccess::vSetConnected(pc, true);
  ASSERT_TRUE(pc->vLoadLibrary(wPath("empty.morvanelib")));
  // An empty library still loads and still clears the slots, but it sends no sections, so the
  // count is 0 and the percentage has to be handled apart from received / expected.
  EXPECT_EQ(pc->sLibraryLoad().ulExpectedReplies, 0u);
  EXPECT_EQ(pc->ulGetLoadProgressPercent(), 100u);  // nothing expected: done, no division
  pc->vRunLoadProgressSheet();
  EXPECT_EQ(m_cShell.ulProgressRuns, 0u);
  ASSERT_TRUE(pc->vLoadLibrary(wPath("one.morvanelib")));
  EXPECT_EQ(pc->sLibraryLoad().ulExpectedReplies, 7u);
  pc->vRunLoadProgressSheet();
  EXPECT_EQ(m_cShell.ulProgressRuns, 1u);
  // Connection and online state are put back before the fixture is torn down.
  CCorvelAccess::vSetConnected(pc, false);
  m_pcCore->m_bOnline = false;
}

TEST_F(CorvelFilesTest, PresetLoadReplacesTheCurrentSettingsAndEndsBypassAllEQ) {
  vKnownState(m_pc);
  ASSERT_TRUE(m_pc->vSavePreset(wPath("p.morvanepre")));
  CCorvelDevice* pc = pcAdd();
  // Bypass remembers which bands it switched off. Those bits describe the settings being replaced,
  // so the load must drop them together with the flag; otherwise ending the bypass later would act
  // on bands of the new preset.
  pc->m_bBypassAllEQ[3] = true;
  pc->m_ulBypassAllEQBands[3] = 0x5;
  pc->m_sDeviceInfo.ucCurrentPreset = 7;
  ASSERT_TRUE(pc->vLoadPreset(wPath("p.morvanepre")));
  EXPECT_EQ(strStoreOf(objs(pc)), strStoreOf(objs()));
  EXPECT_EQ(pc->m_sCurrentMemoryInfo.strGetName(), "Show");
  EXPECT_FALSE(pc->m_bBypassAllEQ[3]);
  EXPECT_EQ(pc->m_ulBypassAllEQBands[3], 0u);
  // Settings loaded from a file are no longer those of a stored preset, so the number goes from 7
  // to 0. A library load, which leaves the current settings alone, keeps its number.
  EXPECT_EQ(pc->m_sDeviceInfo.ucCurrentPreset, 0);
  EXPECT_EQ(cQueueIDs(pc), (std::vector<ULONG32>{125, 126, 126, 126, 126, 126, 126, 126}));
}

// A value the unit reported before the load (a report still waiting for
// the main thread) is older than the file: applied afterwards it must not
// undo the file's value.
TEST_F(CorvelFilesTest, AValueReportedBeforeAPresetLoadDoesNotUndoIt) {
  vKnownState(m_pc);
  ASSERT_TRUE(m_pc->vSavePreset(wPath("p.morvanepre")));
  CCorvelDevice* pc = pcAdd();
  ULONG32 ulSequence;
  {
    // The sequence is read under the device's mutex and before the load, so it marks the report as
    // older than the file. The inner block releases the mutex before the load runs.
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    ulSequence = pc->ulGetEditSequence();
  }
  // Posting leaves the value waiting; it reaches the settings only when the reports are applied.
  // The load is placed between these two steps on purpose, since that is the order in which an old
  // value could win.
  m_pcCore->vPostReportedParameters(
      {CParam::cMakeGain(CParamRef(pc->ulGetDeviceID(), 0, CORVEL_OBJ_GAIN, GAINOBJ_PARAM_GAIN, 0, 0), -900)}, 0,
      ulSequence);
  ASSERT_TRUE(pc->vLoadPreset(wPath("p.morvanepre")));
  m_pcCore->vApplyReportedParameters();
  // The file holds -300 for this gain and the report -900, so the result tells which of them was
  // taken last.
  EXPECT_EQ(objs(pc).m_cGain[0].m_lGain, -300);
}

// Loads a file saved from output 4 into channel 9 and checks every output: those in the link group
// must match the source record for record, the others must not have its delay.
TEST_F(CorvelFilesTest, OutputChannelGoesToEveryLinkedOutputAndSendsTheOutputsOnce) {
  vKnownState(m_pc);
  ASSERT_TRUE(m_pc->vSaveOutputChannel(12, wPath("o.morvaneopc")));
  CCorvelDevice* pc = pcAdd();
  // Channel 9's mask names outputs 2 and 5 (channels 10 and 13) but not
  // its own bit: it takes the file too.
  pc->m_sCurrentMemoryInfo.ucLinkMask[9] = 0x24;
  // Channel 11 is output 3, which is outside the group, so this value must survive the load.
  objs(pc).m_cGain[11].m_lGain = -50;
  ASSERT_TRUE(pc->vLoadOutputChannel(9, wPath("o.morvaneopc")));
  for (ULONG32 o = 0; o < 8; ++o) {
    SCOPED_TRACE(o);
    // Output 1 is the channel asked for (9 - 8); outputs 2 and 5 come from its mask, 0x24 = bits 2
    // and 5.
    const bool bGroup = o == 1 || o == 2 || o == 5;
    if (bGroup) {
      EXPECT_EQ(strOutputRecords(objs(pc), o), strOutputRecords(objs(), 4));
    } else {
      EXPECT_NE(objs(pc).m_cDelay[8 + o].m_ulDelay, 4321u);
    }
  }
  EXPECT_EQ(objs(pc).m_cGain[11].m_lGain, -50);
  // Three outputs were changed but only two messages are queued. They differ in their second word,
  // 5 and 6, so the output settings go out once as a whole and not once for each linked output.
  EXPECT_EQ(cQueueIDs(pc), (std::vector<ULONG32>{126, 126}));
  EXPECT_EQ(strPayload(0, pc).substr(0, 8), strHex("00 00 00 00 05 00 00 00"));
  EXPECT_EQ(strPayload(1, pc).substr(0, 8), strHex("00 00 00 00 06 00 00 00"));
  // Inputs are no output channels.
  for (ULONG32 c : {0u, 7u, 16u}) {
    EXPECT_FALSE(pc->vLoadOutputChannel(c, wPath("o.morvaneopc"))) << c;
    EXPECT_FALSE(pc->vSaveOutputChannel(c, wPath("x.morvaneopc"))) << c;
  }
}

TEST_F(CorvelFilesTest, ACutOrDamagedFileOfEachFormChangesNothing) {
  vKnownState(m_pc);
  // Slot 0 has to be used, because the damage below is put into its settings record and an unused
  // slot is not refused for bad content.
  m_pc->m_ucPresetUsed[0] = 1;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("f.morvanelib")));
  ASSERT_TRUE(m_pc->vSavePreset(wPath("f.morvanepre")));
  ASSERT_TRUE(m_pc->vWriteLockedPresetFile(wPath("f.morvanelpre"), objs(), m_pc->m_sCurrentMemoryInfo, "pw"));
  ASSERT_TRUE(m_pc->vSaveOutputChannel(8, wPath("f.morvaneopc")));
  const size_t ulHead = 516;
  // One byte less than the full size: the cut that is easiest to miss, as all but the last record
  // is complete.
  auto ulEnd = [this](const char* pch) { return strReadFile(strPath(pch)).size() - 1; };
  struct SCase {
    const char* pchFile;
    std::vector<std::pair<size_t, const char*>> cCuts;  // a cut and its message
    size_t ulDamage;                                     // a record's version word made unknown
    const char* pchDamage;
    // False for the preset, which has no file version: its bytes 4-7 are already the header
    // record's own version word.
    bool bFileVersion;
    std::function<bool(CCorvelDevice*, const std::wstring&)> fnLoad;
  };
  // The cuts fall on the borders between parts. For the library these are an empty file, the end
  // of the archive word (4), of the file version (8), of the flags (108) and of the first header
  // (108 + 516 = 624). Each damage offset is the first byte of a record, where its version word
  // begins.
  const SCase asCases[] = {
      {"f.morvanelib",
       {{0, pchVersion}, {4, pchVersion}, {8, pchLibrary}, {108, pchLibrary}, {108 + ulHead, pchLibrary},
        {ulEnd("f.morvanelib"), pchLibrary}},
       108 + ulHead, pchLibrary, true, [](CCorvelDevice* pc, const std::wstring& s) { return pc->vLoadLibrary(s); }},
      {"f.morvanepre", {{0, pchSettings}, {4, pchSettings}, {4 + ulHead, pchSettings}, {ulEnd("f.morvanepre"), pchSettings}},
       4 + ulHead, pchSettings, false, [](CCorvelDevice* pc, const std::wstring& s) { return pc->vLoadPreset(s); }},
      {"f.morvanelpre",
       {{0, pchSettings}, {8, pchSettings}, {114, pchSettings}, {114 + ulHead, pchSettings},
        {ulEnd("f.morvanelpre"), pchSettings}},
       114 + ulHead, pchSettings, true,
       [](CCorvelDevice* pc, const std::wstring& s) { return pc->vLoadLockedPreset(s); }},
      {"f.morvaneopc", {{0, pchSettings}, {8, pchSettings}, {ulEnd("f.morvaneopc"), pchSettings}}, 8, pchSettings,
       true, [](CCorvelDevice* pc, const std::wstring& s) { return pc->vLoadOutputChannel(8, s); }},
  };
  CCorvelDevice* pc = pcAdd();
  // These values differ from those in the files, so a load that stored even a part before it
  // failed would show in the state.
  objs(pc).m_cGain[1].m_lGain = -700;
  pc->m_ucPresetUsed[3] = 1;
  pc->m_bBypassAllEQ[2] = true;
  pc->m_sDeviceInfo.ucCurrentPreset = 4;
  const std::string strBefore = strState(pc);
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchFile);
    const std::string strFile = strReadFile(strPath(s.pchFile));
    std::vector<std::pair<std::string, std::string>> cBad;  // bytes, message
    for (const auto& [ulCut, pchText] : s.cCuts) cBad.emplace_back(strFile.substr(0, ulCut), pchText);
    std::string strDamaged = strFile;
    // Words are stored low byte first, so changing this one byte turns the record's version from 1
    // into 9, which is unknown, and leaves the file's length as it was.
    strDamaged[s.ulDamage] = 9;
    cBad.emplace_back(strDamaged, s.pchDamage);
    if (s.bFileVersion) {  // another file version
      std::string strOther = strFile;
      // Byte 4 is the low byte of the file version, right after the archive word. All other
      // content stays valid, so the version message must come from this word alone.
      strOther[4] = 2;
      cBad.emplace_back(strOther, pchVersion);
    }
    for (const auto& [strBytes, strText] : cBad) {
      SCOPED_TRACE(strBytes.size());
      vWriteFile(strPath("bad"), strBytes);
      // The noted boxes are cleared for each file, so the comparison demands exactly one message
      // from this load, with no second one from a later step.
      m_cPlatform.vClearNotes();
      EXPECT_FALSE(s.fnLoad(pc, wPath("bad")));
      EXPECT_EQ(cBoxTexts(), std::vector<std::string>{strText});
      EXPECT_EQ(strState(pc), strBefore);
      EXPECT_TRUE(cQueueIDs(pc).empty());
    }
  }
}

TEST_F(CorvelFilesTest, LockedPresetKeepsItsLocksUnlessOpenedWithShiftAndItsPassword) {
  vKnownState(m_pc);
  objs().m_cLimiter[2].m_ucLock = 0x80;
  objs().m_cOutputPEQ[2][14].m_ucLock = 0x80;
  // An "e" followed by a combining acute accent in UTF-8. It checks that the password is compared
  // as bytes: plain "sesame", tried below, has to be wrong.
  const std::string strPasswordBytes = "se\xCC\x81same";
  ASSERT_TRUE(
      m_pc->vWriteLockedPresetFile(wPath("p.morvanelpre"), objs(), m_pc->m_sCurrentMemoryInfo, strPasswordBytes));
  const std::string strFile = strReadFile(strPath("p.morvanelpre"));
  // The file must not give the password away, neither as plain bytes nor in the Base64 form that
  // older files used.
  EXPECT_EQ(strFile.find(strPasswordBytes), std::string::npos);
  EXPECT_EQ(strFile.find(strBase64Encode(reinterpret_cast<const unsigned char*>(strPasswordBytes.data()),
                                         strPasswordBytes.size())),
            std::string::npos);

  // Without Shift: loaded with its locks, no password asked.
  CCorvelDevice* pc = pcAdd();
  ASSERT_TRUE(pc->bOpenLockedPresetFile(wPath("p.morvanelpre")));
  EXPECT_EQ(objs(pc).m_cLimiter[2].m_ucLock, 0x80);
  EXPECT_EQ(objs(pc).m_cOutputPEQ[2][14].m_ucLock, 0x80);
  EXPECT_EQ(m_cShell.ulPasswordAsks, 0u);

  // With Shift: cancelled or wrong changes nothing; the right password loads
  // the same settings without the locks.
  objs(pc).vClearLocks();
  // The file has -300 here, so 0 makes it visible whether a load took place: it must still be 0
  // after a cancelled or wrong password and -300 after the right one.
  objs(pc).m_cGain[0].m_lGain = 0;
  const std::string strBefore = strState(pc);
  m_cControls.m_bShift = true;
  EXPECT_FALSE(pc->bOpenLockedPresetFile(wPath("p.morvanelpre")));  // no password: cancelled
  EXPECT_TRUE(m_cShell.cErrors.empty());
  // The answers are used up in order, one for each time the password is asked: the first open
  // below gets the wrong one, the second the right one.
  m_cShell.cPasswords = {"sesame", strPasswordBytes};
  EXPECT_FALSE(pc->bOpenLockedPresetFile(wPath("p.morvanelpre")));
  EXPECT_EQ(m_cShell.cErrors, std::vector<std::string>{pchPassword});
  EXPECT_EQ(strState(pc), strBefore);
  ASSERT_TRUE(pc->bOpenLockedPresetFile(wPath("p.morvanelpre")));
  EXPECT_EQ(objs(pc).m_cGain[0].m_lGain, -300);
  // The file itself still holds the two 0x80 locks, so finding none here shows that opening with
  // the password removed them after reading.
  EXPECT_FALSE(objs(pc).bAnyOutputLocked());
  EXPECT_EQ(m_cShell.cErrors.size(), 1u);

  // The older form (Base64 of the password) opens with the password it
  // encodes; a version 1 field that is neither form is a damaged file; the
  // family reads no version 2.
  const std::string strBody = strStoreOf(m_pc->m_sCurrentMemoryInfo) + strStoreOf(objs());
  // The length word 0x10 is the 16 characters of the Base64 text. The header and settings follow
  // it directly, as in the newer form.
  vWriteFile(strPath("v1.morvanelpre"),
             strHex("02 00 00 00 01 00 00 00 01 00 00 00 10 00 00 00") + "b3BlbiBzZXNhbWU=" + strBody);
  m_cShell.cPasswords = {"open sesame"};
  objs(pc).m_cGain[0].m_lGain = 0;
  EXPECT_TRUE(pc->bLoadLockedPresetWithPassword(wPath("v1.morvanelpre")));
  EXPECT_EQ(objs(pc).m_cGain[0].m_lGain, -300);
  // "!!" does not start with "$" and is not in the Base64 alphabet, so it fits neither form. Its
  // length word of 2 is correct, which leaves the content as the only thing wrong.
  vWriteFile(strPath("bad.morvanelpre"), strHex("02 00 00 00 01 00 00 00 01 00 00 00 02 00 00 00") + "!!" + strBody);
  // The first five bytes are replaced and the rest is kept, so only the file version changes, from
  // 1 to 2.
  vWriteFile(strPath("v2.morvanelpre"), strHex("02 00 00 00 02") + strFile.substr(5));
  m_cShell.cErrors.clear();
  m_cShell.cPasswords = {"pw", "pw"};
  EXPECT_FALSE(pc->bLoadLockedPresetWithPassword(wPath("bad.morvanelpre")));
  EXPECT_FALSE(pc->bLoadLockedPresetWithPassword(wPath("v2.morvanelpre")));
  EXPECT_EQ(m_cShell.cErrors, (std::vector<std::string>{pchSettings, pchVersion}));
  m_cControls.m_bShift = false;
}

// Writes the three Karvo forms from one set of values and imports each into the Corvel device.
// Karvo has 4 inputs before its outputs and Corvel has 8, so an output channel moves up by 4,
// while anything Karvo lacks must end at the Corvel defaults.
TEST_F(CorvelFilesTest, KarvoLibraryPresetAndOutputChannelAreImported) {
  auto* pcKarvo = static_cast<CKarvoDevice*>(m_pcCore->pcCreateAndAddDevice(201, ""));
  ASSERT_TRUE(pcKarvo);
  // A reference to the live settings, so each change through k is what the next save writes.
  CKarvoProcObjs& k = pcKarvo->m_cCurrentProcObjs;
  k.m_cGain[1].m_lGain = -210;   // input 1
  k.m_cGain[6].m_lGain = -420;   // output 2: Corvel channel 10
  k.m_cDelay[11].m_ulDelay = 55; // output 7: Corvel channel 15
  k.m_cInputPEQ[1][5].m_lGain = 300;
  k.m_cInputDEQ[2][1].m_ulFrequency = 123400;
  k.m_cOutputPEQ[3][7].m_lGain = -250;
  k.m_cOutputHPF[2].m_ulType = 105;
  k.m_cMatrixGain[1][6].m_lGain = -1200;
  KarvoDeviceMemoryInfo& h = pcKarvo->m_sCurrentMemoryInfo;
  vPutFixedName(h.ucPresetName, 64, "From Karvo");
  vPutFixedName(h.ucChannelNames[5], 12, "Top");
  // Karvo channels 5 and 6 are outputs 1 and 2, and 0x06 has bits 1 and 2 set. The mask counts
  // outputs, not channels, so it is carried over unchanged although the channel numbers move.
  h.ucLinkMask[5] = h.ucLinkMask[6] = 0x06;
  h.ulRecallFlags = 0x8;
  h.ucRoutingMode = 2;
  ASSERT_TRUE(pcKarvo->vSavePreset(wPath("k.karvopre")));
  ASSERT_TRUE(pcKarvo->vSaveOutputChannel(6, wPath("k.karvoopc")));  // ends with two DEQ records
  pcKarvo->m_ucPresetUsed[4] = 1;
  // The slot gets a copy of the settings, so the slot and the current settings can be damaged
  // separately at the end.
  pcKarvo->m_cPresetProcObjs[4] = k;
  pcKarvo->m_sPresetMemoryInfo[4] = h;
  ASSERT_TRUE(pcKarvo->vSaveLibrary(wPath("k.karvolib")));

  // Karvo inputs have no band 6 and Karvo has no input 5, so the file brings no value for these
  // two. They must still not survive the import.
  objs().m_cInputPEQ[1][6].m_lGain = 500;  // replaced by the defaults
  objs().m_cGain[5].m_lGain = 500;
  m_pc->m_bBypassAllEQ[1] = true;
  ASSERT_TRUE(m_pc->vLoadKarvoPreset(wPath("k.karvopre")));
  CCorvelProcObjs cDefaults;
  CorvelDeviceMemoryInfo sDefaults;
  m_pc->vSetDefaultSettings(cDefaults, sDefaults, "x");
  CCorvelProcObjs& c = objs();
  const CorvelDeviceMemoryInfo& s = m_pc->m_sCurrentMemoryInfo;
  EXPECT_EQ(c.m_cGain[1].m_lGain, -210);
  EXPECT_EQ(c.m_cGain[10].m_lGain, -420);
  EXPECT_EQ(c.m_cDelay[15].m_ulDelay, 55u);
  EXPECT_EQ(c.m_cInputPEQ[1][5].m_lGain, 300);
  EXPECT_EQ(c.m_cInputDEQ[2][1].m_ulFrequency, 123400u);
  EXPECT_EQ(c.m_cOutputPEQ[3][7].m_lGain, -250);
  EXPECT_EQ(c.m_cOutputHPF[2].m_ulType, 105u);
  EXPECT_EQ(c.m_cLocalMatrixGain[1][6].m_lGain, -1200);
  EXPECT_EQ(s.strGetName(), "From Karvo");
  EXPECT_EQ(s.strGetChannelName(9), "Top");
  // Karvo channel 5 was named "Top", but that name belongs to output 1 and went to Corvel channel
  // 9. Corvel channel 5 is an input that Karvo lacks, so it has its default name, and its mask
  // 0x20 is just its own bit.
  EXPECT_EQ(s.strGetChannelName(5), "Input F");
  EXPECT_EQ(s.ucLinkMask[9], 0x06);
  EXPECT_EQ(s.ucLinkMask[5], 0x20);
  EXPECT_EQ(s.ulRecallFlags, 0x8u);
  EXPECT_EQ(s.ucRoutingMode, 2);
  // What Karvo has not stays at the Corvel defaults.
  for (ULONG32 i = 0; i < 4; ++i)
    for (ULONG32 n : {6u, 7u}) EXPECT_TRUE(c.m_cInputPEQ[i][n] == cDefaults.m_cInputPEQ[i][n]) << i << n;
  for (ULONG32 i = 4; i < 8; ++i) EXPECT_EQ(c.m_cGain[i].m_lGain, cDefaults.m_cGain[i].m_lGain) << i;
  for (ULONG32 o = 0; o < 8; ++o)
    for (ULONG32 n = 8; n < 16; ++n) EXPECT_TRUE(c.m_cOutputPEQ[o][n] == cDefaults.m_cOutputPEQ[o][n]);
  EXPECT_EQ(strStoreOf(c.m_cNetworkMatrixGain[0][0]), strStoreOf(cDefaults.m_cNetworkMatrixGain[0][0]));
  EXPECT_FALSE(m_pc->m_bBypassAllEQ[1]);
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{125, 126, 126, 126, 126, 126, 126, 126}));

  // The library: slot 5 converted, the progress counting its seven sections.
  vClearQueue();
  ASSERT_TRUE(m_pc->vLoadKarvoLibrary(wPath("k.karvolib")));
  EXPECT_EQ(m_pc->m_ucPresetUsed[4], 1);
  EXPECT_EQ(m_pc->m_cPresetProcObjs[4].m_cOutputPEQ[3][7].m_lGain, -250);
  EXPECT_EQ(m_pc->m_sMemoryInfo[4].strGetName(), "From Karvo");
  EXPECT_EQ(m_pc->sLibraryLoad().ulExpectedReplies, 7u);

  // The output channel into linked outputs 2 and 3 (channels 10 and 11):
  // bands 8-15 at their defaults, the file's DEQ records left unread.
  m_pc->m_sCurrentMemoryInfo.ucLinkMask[10] = 0x0C;
  // Band 12 does not exist in a Karvo file. The import must reset it, not leave the old gain of
  // 900 among the new bands.
  objs().m_cOutputPEQ[3][12].m_lGain = 900;
  vClearQueue();
  ASSERT_TRUE(m_pc->vLoadOutputChannelFromKarvo(10, wPath("k.karvoopc")));
  CFilterObj cBlank;
  cBlank.vSetDefaults();
  for (ULONG32 o : {2u, 3u}) {
    // The file was saved from Karvo channel 6, which is output 2, so both linked outputs get its
    // gain of -420 and its high-pass type.
    EXPECT_EQ(objs().m_cGain[8 + o].m_lGain, -420) << o;
    EXPECT_EQ(objs().m_cOutputHPF[o].m_ulType, 105u) << o;
    EXPECT_TRUE(objs().m_cOutputPEQ[o][12] == cBlank) << o;
  }
  EXPECT_EQ(cQueueIDs(), (std::vector<ULONG32>{126, 126}));

  // Two corrupt used records: each named, nothing loaded; a Karvo preset
  // that fails its test changes nothing.
  pcKarvo->m_ucPresetUsed[7] = 1;
  // Each of the two used slots gets one value out of range, so a load that stopped at the first
  // bad record would show one library message instead of two.
  pcKarvo->m_cPresetProcObjs[4].m_cGain[0].m_lGain = 99999;
  pcKarvo->m_cPresetProcObjs[7].m_cDelay[0].m_ulDelay = 0xFFFFFFF;
  ASSERT_TRUE(pcKarvo->vSaveLibrary(wPath("bad.karvolib")));
  k.m_cGain[0].m_lGain = 99999;
  ASSERT_TRUE(pcKarvo->vSavePreset(wPath("bad.karvopre")));
  vClearQueue();
  const std::string strBefore = strState();
  m_cPlatform.vClearNotes();
  EXPECT_FALSE(m_pc->vLoadKarvoLibrary(wPath("bad.karvolib")));
  EXPECT_FALSE(m_pc->vLoadKarvoPreset(wPath("bad.karvopre")));
  // The first two messages come from the library, one for each corrupt slot, and the third from
  // the preset. They are collected over both loads, so the order matters too.
  EXPECT_EQ(cBoxTexts(), (std::vector<std::string>{pchLibrary, pchLibrary, pchSettings}));
  EXPECT_EQ(strState(), strBefore);
  EXPECT_TRUE(cQueueIDs().empty());
}

}  // namespace
}  // namespace vantor_test
