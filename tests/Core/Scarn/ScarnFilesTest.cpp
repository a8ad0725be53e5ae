// The Scarn device files against their byte layouts, loads of cut or
// damaged files (nothing changes), the library load's queue and progress
// count, the locked preset's password and locks, and the glue around them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/Devices/Trelis/ScarnGlue.h"
#include "Core/XPString.h"
#include "support/RecordTestHelpers.h"
#include "support/RecordingPlatform.h"
#include "support/ScriptedControlPlatform.h"
#include "support/ScriptedFamilyShell.h"
#include "support/DeviceFrames.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

// The refusal texts, compared whole with what the message box or the shell's error list receives,
// so a changed wording fails here. The plain and the locked preset share the settings text; only
// the library has its own.
const char* const pchLibrary = "Load Failed - Library file corrupt";
const char* const pchSettings = "Load Failed - Settings file corrupt";
const char* const pchVersion = "Load Failed - Unrecognised file version";
const char* const pchPassword = "Load Failed - Password incorrect";

struct CScarnAccess : CScarnDevice {
  static void vSetConnected(CScarnDevice* pc, bool b) {
    // Naming the member through the derived struct meets the access rule for protected members,
    // while the pointer's type stays that of CDevice. It can therefore be applied to a device that
    // is not a CScarnAccess, without a cast.
    std::atomic<bool> CDevice::*p = &CScarnAccess::m_bConnected;
    (pc->*p) = b;
  }
};

// Stands in for the real panel and keeps the argument of each graph recompute, so a test can check
// both how often a load asks for one and with which mask.
struct CRecordingPanel : CDevicePanelBase {
  CXPString strGetPanelName() override { return CXPString("Stub Panel"); }
  void vRefreshFromDevice() override {}
  void vRecomputeFamilyGraphs(ULONG32 ul) override { cGraphs.push_back(ul); }
  std::vector<ULONG32> cGraphs;
};

// The dialogs with a linking sheet that edits the bytes and answers as told.
struct CLinkingDialogs : CScriptedDialogs {
  ULONG32 ulRunLinkingSheet(CLinkingSheetDevice* pc) override {
    ulInputs = pc->ulGetNumInputs();
    UCHAR auc[LINKING_SHEET_LINK_BYTES];
    pc->vGetLinks(auc);
    cSeen.assign(auc, auc + LINKING_SHEET_LINK_BYTES);
    // The links are read before the answer is given and written back unless the answer is cancel,
    // so one run shows both what the sheet was handed and what it returned.
    if (ulAnswer != LINKING_SHEET_CANCEL) pc->vSetLinks(aucNew);
    return ulAnswer;
  }
  ULONG32 ulAnswer = LINKING_SHEET_OK;
  // One byte per channel slot, four inputs then four outputs; each byte is a mask of the slots of
  // its own group linked with it. 0x03, 0x03 links the first two inputs, 0x05 in bytes 4 and 6
  // links outputs 1 and 3, and the others hold only their own bit.
  UCHAR aucNew[LINKING_SHEET_LINK_BYTES] = {0x03, 0x03, 0x04, 0x08, 0x05, 0x02, 0x05, 0x08};
  ULONG32 ulInputs = 0;
  std::vector<UCHAR> cSeen;
};

class ScarnFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vSetFamilyDialogs(&m_cDialogs);
    vSetFamilyShell(&m_cShell);
    vRegisterScarnFamily();
    m_pcCore = std::make_unique<CCore>(&m_cPlatform);
    m_pc = pcAdd();
    // Work posted while the device was added runs now, and its messages are dropped, so that a
    // test sees only what it causes itself.
    m_cPlatform.ulDrain();
    m_cPlatform.vClearMessages();
  }
  void TearDown() override {
    // Drained while the core and its devices still exist, since posted work may refer to them; the
    // second drain takes what the destruction itself posted.
    m_cPlatform.ulDrain();
    m_pcCore.reset();
    m_cPlatform.ulDrain();
    // The hooks are static and would carry a panel maker into the next test. The dialogs and the
    // shell are reset for a similar reason: the registered pointers lead to members of this
    // fixture, which is about to go.
    CScarnDevice::sHooks() = CScarnDevice::SHooks();
    vSetFamilyDialogs(nullptr);
    vSetFamilyShell(nullptr);
  }
  CScarnDevice* pcAdd(ULONG32 ulType = 223) {
    auto* pc = static_cast<CScarnDevice*>(m_pcCore->pcCreateAndAddDevice(ulType, ""));
    // Whatever the creation queued is dropped, so the counts and indexes in the tests start from
    // an empty queue.
    vClearQueue(pc);
    return pc;
  }
  CScarnProcObjs& objs(CScarnDevice* pc = nullptr) { return (pc ? pc : m_pc)->m_cProcObjs; }
  std::wstring wPath(const char* pch) { return m_cPlatform.cGetTempDir().wstrFile(pch); }
  std::string strPath(const char* pch) { return m_cPlatform.cGetTempDir().strFile(pch); }
  template <class F>
  auto tQueue(CScarnDevice* pc, F fn) {
    // The queue is only to be looked at under the device's mutex, which is held until the callback
    // returns.
    std::lock_guard<std::mutex> cLock(pc->m_cMutex);
    return fn(*pc);
  }
  std::vector<ULONG32> cQueueIDs(CScarnDevice* pc = nullptr) {
    return tQueue(pc ? pc : m_pc, [](CScarnDevice& d) {
      std::vector<ULONG32> c;
      for (size_t i = 0; i < d.ulGetQueueLength(); ++i) c.push_back(d.pcGetQueuedMessage(i)->ulGetMessageID());
      return c;
    });
  }
  const CCommsMessage* pcMessage(CScarnDevice* pc, size_t i) {
    // The pointer is used after the lock is released, so it holds only as long as the queue is
    // left alone; fetch it again after a load or a clear.
    return tQueue(pc, [i](CScarnDevice& d) { return d.pcGetQueuedMessage(i); });
  }
  std::string strPayload(CScarnDevice* pc, size_t i) {
    const CCommsMessage* p = pcMessage(pc, i);
    // Built with an explicit length because the payloads are binary: the word for preset 0 is four
    // zero bytes and would end a C string at once.
    return std::string(reinterpret_cast<const char*>(p->pchGetPayload()), p->ulGetPayloadLength());
  }
  void vClearQueue(CScarnDevice* pc) {
    tQueue(pc, [](CScarnDevice& d) {
      d.vClearMessageQueue();
      return 0;
    });
  }
  std::vector<std::string> cBoxTexts() { return m_cPlatform.cMessageBoxTexts(); }
  // Everything a load may change, as bytes.
  std::string strState(CScarnDevice* pc) {
    std::string str = strStoreOf(pc->m_sCurrentMemoryInfo) + strStoreOf(pc->m_cProcObjs);
    // All slots are included, also those past the 25 that a library carries, so a stray write
    // beyond them shows up too. The message queue is not part of this state and is checked
    // separately.
    str += std::string(reinterpret_cast<const char*>(pc->m_ucPresetUsed), SCARN_MAX_NUM_PRESETS);
    for (ULONG32 n = 0; n < SCARN_MAX_NUM_PRESETS; ++n)
      str += strStoreOf(pc->m_sMemoryInfo[n]) + strStoreOf(pc->m_cPresetProcObjs[n]);
    return str + static_cast<char>(pc->m_sDeviceInfo.ucCurrentPreset);
  }
  // A recognisable state of the current settings.
  void vKnownState(CScarnDevice* pc) {
    objs(pc).m_cGain[0].m_lGain = -300;
    // Gains are indexed by channel, inputs first: with the two inputs of type 223, index 5 is
    // output 4. The PEQ, delay and limiter arrays have indexes of their own.
    objs(pc).m_cGain[5].m_lGain = -150;
    objs(pc).m_cDelay[4].m_ulDelay = 4321;
    objs(pc).m_cOutputPEQ[3][7].m_lGain = 450;
    objs(pc).m_cLimiter[1].m_lThreshold = 1000;
    pc->m_sCurrentMemoryInfo.vSetName("Show");
    // The header has fixed places, four for inputs and four for outputs, so index 5 here is output
    // 2, unlike index 5 of the gains.
    pc->m_sCurrentMemoryInfo.vSetChannelName(5, "Sub");
    // Bytes 4 to 7 are the outputs; 0x05 has bits 0 and 2 set, which links outputs 1 and 3, and
    // both carry the same mask.
    pc->m_sCurrentMemoryInfo.ucLinks[4] = pc->m_sCurrentMemoryInfo.ucLinks[6] = 0x05;
  }

  CLinkingDialogs m_cDialogs;
  CScriptedShell m_cShell;
  CScriptedControlPlatform m_cControls;
  CRecordingPlatform m_cPlatform;
  std::unique_ptr<CCore> m_pcCore;
  CScarnDevice* m_pc = nullptr;
};

TEST_F(ScarnFilesTest, EachFormIsWrittenInItsLayoutAndReadBackByteForByte) {
  vKnownState(m_pc);
  // Slot 40 lies past the 25 slots whose settings are written, but its mark still belongs in the
  // file: the table of used marks has 50 bytes.
  m_pc->m_ucPresetUsed[0] = m_pc->m_ucPresetUsed[2] = m_pc->m_ucPresetUsed[40] = 1;
  m_pc->m_cPresetProcObjs[2].m_cDelay[3].m_ulDelay = 777;
  const std::string strArchive = strHex("02 00 00 00"), strVersion1 = strHex("01 00 00 00");
  const std::string strHead = strStoreOf(m_pc->m_sCurrentMemoryInfo), strBody = strStoreOf(objs());
  // The header record is version 2 (168 bytes after its word), the block 1.
  ASSERT_EQ(strHead.size(), 172u);
  ASSERT_EQ(strBody.size(), 3016u);
  EXPECT_EQ(strHead.substr(0, 4 + 5), strHex("02 00 00 00") + "Show" + std::string(1, '\0'));
  EXPECT_EQ(strBody.substr(0, 4), strVersion1);
  std::string strUsed(50, '\0');
  strUsed[0] = strUsed[2] = strUsed[40] = 1;
  std::string strLibrary = strArchive + strVersion1 + strUsed;
  // The settings of 25 slots follow, used or not: 4 + 4 + 50 + 25 * (172 + 3016) = 79758 bytes,
  // the size expected below.
  for (ULONG32 n = 0; n < 25; ++n) strLibrary += strStoreOf(m_pc->m_sMemoryInfo[n]) + strStoreOf(m_pc->m_cPresetProcObjs[n]);

  struct SForm {
    const char* pchFile;
    size_t ulSize;
    std::string strExpected;
    std::function<bool(CScarnDevice*, const std::wstring&)> fnSave, fnLoad;
  };
  const SForm asForms[] = {
      {"a.Scarnlib", 79758, strLibrary, [](CScarnDevice* pc, const std::wstring& s) { return pc->vSaveLibrary(s); },
       [](CScarnDevice* pc, const std::wstring& s) { return pc->vLoadLibrary(s); }},
      // No file version: the header record's own version comes first.
      {"a.fendopre", 3192, strArchive + strHead + strBody,
       [](CScarnDevice* pc, const std::wstring& s) { return pc->vSavePreset(s); },
       [](CScarnDevice* pc, const std::wstring& s) { return pc->vLoadPreset(s); }},
  };
  for (const SForm& s : asForms) {
    SCOPED_TRACE(s.pchFile);
    ASSERT_TRUE(s.fnSave(m_pc, wPath(s.pchFile)));
    const std::string strFile = strReadFile(strPath(s.pchFile));
    EXPECT_EQ(strFile.size(), s.ulSize);
    EXPECT_EQ(strToHex(strFile), strToHex(s.strExpected));
    // A fresh device, so that what it saves again can only match if the load really took it from
    // the file. Comparing the second file with the first covers fields that no single check names.
    CScarnDevice* pcOther = pcAdd();
    ASSERT_TRUE(s.fnLoad(pcOther, wPath(s.pchFile)));
    ASSERT_TRUE(s.fnSave(pcOther, wPath("again")));
    EXPECT_EQ(strToHex(strReadFile(strPath("again"))), strToHex(strFile));
  }

  // The locked preset stays at version 1; its field (a string record of 98
  // bytes) is "$", the salt, ":" and the digest in hex: "$" is outside the
  // Base64 alphabet.
  objs().m_cLimiter[1].m_ucLock = 0x80;
  ASSERT_TRUE(m_pc->vWriteLockedPresetFile(wPath("a.fendolpre"), objs(), m_pc->m_sCurrentMemoryInfo, "pw"));
  const std::string strLocked = strReadFile(strPath("a.fendolpre"));
  const std::string strLockedBody = strStoreOf(m_pc->m_sCurrentMemoryInfo) + strStoreOf(objs());
  ASSERT_EQ(strLocked.size(), 16u + 98 + strLockedBody.size());
  // Four little-endian words: the archive's 2, the file version 1, the string record's version 1
  // and its length, 0x62 = 98.
  EXPECT_EQ(strToHex(strLocked.substr(0, 16)), strToHex(strHex("02 00 00 00 01 00 00 00 01 00 00 00 62 00 00 00")));
  // Only the form can be checked here, not the bytes themselves: 1 + 32 + 1 + 64 = 98 characters,
  // and regex_match has to cover the whole field.
  EXPECT_TRUE(std::regex_match(strLocked.substr(16, 98), std::regex("\\$[0-9a-f]{32}:[0-9a-f]{64}")));
  EXPECT_EQ(strToHex(strLocked.substr(114)), strToHex(strLockedBody));
}

TEST_F(ScarnFilesTest, LibraryLoadSendsEachUsedSlotAndClearsTheOthersKept) {
  // All 25 saved slots used (slot 3 marked 2), and slots 30 and 40 beyond
  // what a library carries.
  for (ULONG32 n = 0; n < 25; ++n) m_pc->m_ucPresetUsed[n] = 1;
  m_pc->m_ucPresetUsed[3] = 2;
  m_pc->m_ucPresetUsed[30] = m_pc->m_ucPresetUsed[40] = 1;
  m_pc->m_cPresetProcObjs[24].m_cDelay[3].m_ulDelay = 777;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("full.Scarnlib")));
  // Only the marks are cleared. The second library still carries the settings of its 25 slots, so
  // what its load sends depends on the marks alone.
  std::memset(m_pc->m_ucPresetUsed, 0, sizeof(m_pc->m_ucPresetUsed));
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("none.Scarnlib")));

  CScarnDevice* pc = pcAdd();
  // Slot 40 is marked used in the file but has no settings there. Its name must survive the load,
  // while its mark is taken over.
  pc->m_sMemoryInfo[40].vSetName("Kept");
  objs(pc).m_cGain[2].m_lGain = -100;
  pc->m_sDeviceInfo.ucCurrentPreset = 4;
  ASSERT_TRUE(pc->vLoadLibrary(wPath("full.Scarnlib")));
  EXPECT_EQ(pc->m_ucPresetUsed[3], 1);  // any byte but 0 is used, taken as 1
  EXPECT_EQ(pc->m_ucPresetUsed[30], 1);
  EXPECT_EQ(pc->m_sMemoryInfo[40].strGetName(), "Kept");
  EXPECT_EQ(pc->m_cPresetProcObjs[24].m_cDelay[3].m_ulDelay, 777u);
  EXPECT_EQ(objs(pc).m_cGain[2].m_lGain, -100);  // the current settings untouched
  EXPECT_EQ(pc->m_sDeviceInfo.ucCurrentPreset, 4);
  // Per slot the header block and sections 0 and 1 of preset k + 1.
  const std::vector<ULONG32> cIDs = cQueueIDs(pc);
  // Three messages for each of 25 slots. The two section messages share an ID that differs from
  // the header block's 125.
  ASSERT_EQ(cIDs.size(), 75u);
  for (size_t i = 0; i < 75; i += 3) {
    EXPECT_EQ(cIDs[i], 125u) << i;
    EXPECT_EQ(cIDs[i + 1], cIDs[i + 2]) << i;
    EXPECT_NE(cIDs[i + 1], 125u) << i;
    // The first word counts presets from 1, because 0 stands for the current settings: at i = 6
    // the slot is 2 and the word is 3. The clears further down carry the slot number from 0
    // instead.
    EXPECT_EQ(strPayload(pc, i).substr(0, 4), strWord(static_cast<ULONG32>(i / 3 + 1))) << i;
  }
  // Two replies per used slot, fewer than the 75 messages queued, so the progress count must not
  // be taken from the queue's length.
  EXPECT_EQ(pc->sLibraryLoad().ulExpectedReplies, 50u);
  EXPECT_EQ(pc->sLibraryLoad().ulReceivedReplies, 0u);

  // None used: 25 kept clears of slots 0-24, 2000 ms on an external link.
  for (bool bExternal : {false, true}) {
    SCOPED_TRACE(bExternal);
    vClearQueue(pc);
    int iLink = 0;
    pc->vSetExternalLink(bExternal ? &iLink : nullptr);
    ASSERT_TRUE(pc->vLoadLibrary(wPath("none.Scarnlib")));
    ASSERT_EQ(cQueueIDs(pc), std::vector<ULONG32>(25, 116u));
    for (ULONG32 n = 0; n < 25; ++n) {
      const CCommsMessage* p = pcMessage(pc, n);
      EXPECT_TRUE(p->bKeep()) << n;
      EXPECT_EQ(p->ulGetTimeout(), bExternal ? 2000u : 100u) << n;
      EXPECT_EQ(strPayload(pc, n), strWord(n));
    }
    EXPECT_EQ(pc->sLibraryLoad().ulExpectedReplies, 0u);
    // The link points at a local of this loop body, so it must be taken off before the body ends.
    pc->vSetExternalLink(nullptr);
  }
  EXPECT_EQ(pc->m_ucPresetUsed[30], 0);  // the file's bytes
}

TEST_F(ScarnFilesTest, PresetLoadReplacesTheCurrentSettingsSendsThemAndMarksNoPreset) {
  vKnownState(m_pc);
  ASSERT_TRUE(m_pc->vSavePreset(wPath("p.fendopre")));
  // Set before the device is added, because the panel is made along with it, and taken back right
  // after so that later devices get their usual one.
  CScarnDevice::sHooks().fnMakePanel = [](CScarnDevice*, CCore*) -> CDevicePanelBase* { return new CRecordingPanel; };
  CScarnDevice* pc = pcAdd();
  CScarnDevice::sHooks().fnMakePanel = nullptr;
  pc->m_sDeviceInfo.ucCurrentPreset = 7;
  ASSERT_TRUE(pc->vLoadPreset(wPath("p.fendopre")));
  EXPECT_EQ(strStoreOf(objs(pc)), strStoreOf(objs()));
  EXPECT_EQ(pc->m_sCurrentMemoryInfo.strGetName(), "Show");
  EXPECT_EQ(pc->m_sDeviceInfo.ucCurrentPreset, SCARN_NO_CURRENT_PRESET);
  const std::vector<ULONG32> cIDs = cQueueIDs(pc);
  // The header block and the two sections, addressed to preset 0, the current settings.
  ASSERT_EQ(cIDs.size(), 3u);
  EXPECT_EQ(cIDs[0], 125u);
  EXPECT_EQ(strPayload(pc, 0).substr(0, 4), strWord(0));
  // Exactly one recompute with every bit set; a second request, or one per channel, would fail the
  // comparison.
  EXPECT_EQ(static_cast<CRecordingPanel*>(pc->pcGetControlPanel())->cGraphs, std::vector<ULONG32>{0xFFFFFFFF});
}

TEST_F(ScarnFilesTest, ScratchDefaultsNameTheChannelSlotsOnEveryType) {
  for (ULONG32 ulType : {203u, 223u}) {
    CScarnDevice* pc = pcAdd(ulType);
    CScarnProcObjs c;
    ScarnDeviceMemoryInfo s;
    pc->vSetScratchDefaults(c, s, "Name");
    EXPECT_EQ(s.strGetName(), "Name");
    const char* apch[] = {"Input A", "Input B", "Input C", "Input D", "Output 1", "Output 2", "Output 3", "Output 4"};
    // The names go by the eight fixed places and not by the channels a type has: type 223 has two
    // inputs, yet Input C and Input D are named as well.
    for (ULONG32 k = 0; k < 8; ++k) EXPECT_EQ(s.strGetChannelName(k), apch[k]) << ulType << " " << k;
    EXPECT_TRUE(c.bIsValid());
  }
}

TEST_F(ScarnFilesTest, ACutOrDamagedFileOfEachFormChangesNothingAndSaysWhy) {
  vKnownState(m_pc);
  m_pc->m_ucPresetUsed[0] = 1;
  // Puts the gain of -300 into slot 0 too, so that the byte search below finds the same record in
  // the library as in the preset files.
  m_pc->m_cPresetProcObjs[0].m_cGain[0] = objs().m_cGain[0];
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("f.Scarnlib")));
  ASSERT_TRUE(m_pc->vSavePreset(wPath("f.fendopre")));
  ASSERT_TRUE(m_pc->vWriteLockedPresetFile(wPath("f.fendolpre"), objs(), m_pc->m_sCurrentMemoryInfo, "pw"));
  const size_t ulHead = 172;
  // One byte less than the whole file, the shortest possible cut.
  auto ulEnd = [this](const char* pch) { return strReadFile(strPath(pch)).size() - 1; };
  // A value out of range in the block's first record (the gain of channel 0).
  auto strOutOfRange = [&](const char* pch, size_t ulBlock) {
    std::string str = strReadFile(strPath(pch));
    const std::string strGain = strStoreOf(objs().m_cGain[0]);
    // The search starts at the settings block, so equal bytes in the header before it cannot be
    // hit. The replacement has the same length, which leaves every later offset as it was.
    const size_t ul = str.find(strGain, ulBlock);
    EXPECT_NE(ul, std::string::npos);
    CGainObj cBad = objs().m_cGain[0];
    cBad.m_lGain = 99999;
    return str.replace(ul, strGain.size(), strStoreOf(cBad));
  };
  struct SCase {
    const char* pchFile;
    std::vector<std::pair<size_t, const char*>> cCuts;  // a cut and its message
    std::vector<size_t> cDamage;                         // a record's version word made unknown
    const char* pchDamage;
    bool bFileVersion;
    std::function<bool(CScarnDevice*, const std::wstring&)> fnLoad;
  };
  // The offsets are the starts of records. In the library 58 = 4 + 4 + 50 is the first header, 230
  // its settings block, and the end less 3015 the last block. In the locked preset 8 is the
  // password field and 114 the header. Cuts at 0 and 4 leave a library without a file version,
  // hence the version text; a cut at 8 only loses the marks.
  const SCase asCases[] = {
      {"f.Scarnlib",
       {{0, pchVersion}, {4, pchVersion}, {8, pchLibrary}, {58, pchLibrary}, {58 + ulHead, pchLibrary},
        {ulEnd("f.Scarnlib"), pchLibrary}},
       {58, 58 + ulHead, ulEnd("f.Scarnlib") - 3015},
       pchLibrary,
       true,
       [](CScarnDevice* pc, const std::wstring& s) { return pc->vLoadLibrary(s); }},
      {"f.fendopre", {{0, pchSettings}, {4, pchSettings}, {4 + ulHead, pchSettings}, {ulEnd("f.fendopre"), pchSettings}},
       {4, 4 + ulHead},
       pchSettings,
       false,
       [](CScarnDevice* pc, const std::wstring& s) { return pc->vLoadPreset(s); }},
      {"f.fendolpre",
       {{0, pchSettings}, {8, pchSettings}, {114, pchSettings}, {114 + ulHead, pchSettings},
        {ulEnd("f.fendolpre"), pchSettings}},
       {8, 114, 114 + ulHead},
       pchSettings,
       true,
       [](CScarnDevice* pc, const std::wstring& s) { return pc->vLoadLockedPreset(s); }},
  };
  // One device takes all the bad files in turn. Its odd gain, mark and current preset make an
  // accidental reset to defaults visible as well.
  CScarnDevice* pc = pcAdd();
  objs(pc).m_cGain[1].m_lGain = -700;
  pc->m_ucPresetUsed[3] = 1;
  pc->m_sDeviceInfo.ucCurrentPreset = 4;
  const std::string strBefore = strState(pc);
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchFile);
    const std::string strFile = strReadFile(strPath(s.pchFile));
    std::vector<std::pair<std::string, std::string>> cBad;  // bytes, message
    for (const auto& [ulCut, pchText] : s.cCuts) cBad.emplace_back(strFile.substr(0, ulCut), pchText);
    for (size_t ul : s.cDamage) {
      std::string strDamaged = strFile;
      // The low byte of a little-endian version word, which turns version 1 or 2 into 9.
      strDamaged[ul] = 9;
      cBad.emplace_back(strDamaged, s.pchDamage);
    }
    if (s.bFileVersion) {  // another file version
      std::string strOther = strFile;
      // Byte 4 is the low byte of the file version, right after the archive's word. The plain
      // preset has its header record there instead, so it is left out of this step.
      strOther[4] = 2;
      cBad.emplace_back(strOther, pchVersion);
    }
    for (const auto& [strBytes, strText] : cBad) {
      SCOPED_TRACE(strBytes.size());
      vWriteFile(strPath("bad"), strBytes);
      m_cPlatform.vClearNotes();
      EXPECT_FALSE(s.fnLoad(pc, wPath("bad")));
      // Exactly one box, so a refused load may not report twice, nor add a second reason.
      EXPECT_EQ(cBoxTexts(), std::vector<std::string>{strText});
      EXPECT_EQ(strState(pc), strBefore);
      EXPECT_TRUE(cQueueIDs(pc).empty());
    }
  }
  // A value out of range: the preset forms refuse it, a library stores it as read.
  for (auto [pchFile, ulBlock] : {std::pair<const char*, size_t>{"f.fendopre", 4 + ulHead}, {"f.fendolpre", 114 + ulHead}}) {
    SCOPED_TRACE(pchFile);
    vWriteFile(strPath("bad"), strOutOfRange(pchFile, ulBlock));
    m_cPlatform.vClearNotes();
    EXPECT_FALSE(std::string(pchFile) == "f.fendopre" ? pc->vLoadPreset(wPath("bad")) : pc->vLoadLockedPreset(wPath("bad")));
    EXPECT_EQ(cBoxTexts(), std::vector<std::string>{pchSettings});
    EXPECT_EQ(strState(pc), strBefore);
  }
  vWriteFile(strPath("bad"), strOutOfRange("f.Scarnlib", 58 + ulHead));
  // This load succeeds and changes the device, so it has to come after the comparisons with the
  // state before.
  EXPECT_TRUE(pc->vLoadLibrary(wPath("bad")));
  EXPECT_EQ(pc->m_cPresetProcObjs[0].m_cGain[0].m_lGain, 99999);
}

TEST_F(ScarnFilesTest, LockedPresetKeepsItsLocksUnlessOpenedWithShiftAndItsPassword) {
  vKnownState(m_pc);
  objs().m_cLimiter[2].m_ucLock = 0x80;
  objs().m_cOutputPEQ[2][7].m_ucLock = 0x80;
  // The bytes CC 81 are a combining acute accent in UTF-8. The password looks close to "sesame",
  // which is tried below and has to be refused.
  const std::string strPasswordBytes = "se\xCC\x81same";
  ASSERT_TRUE(m_pc->vWriteLockedPresetFile(wPath("p.fendolpre"), objs(), m_pc->m_sCurrentMemoryInfo, strPasswordBytes));
  const std::string strFile = strReadFile(strPath("p.fendolpre"));
  EXPECT_EQ(strFile.find(strPasswordBytes), std::string::npos);
  m_cShell.wstrOpen = wPath("p.fendolpre");

  // Without Shift: loaded with its locks, no password asked.
  CScarnDevice* pc = pcAdd();
  pc->m_sDeviceInfo.ucCurrentPreset = 2;
  EXPECT_EQ(ScarnGlue::vOpenPresetFile(pc), 1u);
  EXPECT_EQ(m_cShell.cOpenTypes.back(), (std::vector<std::string>{"fendopre", "fendolpre"}));
  EXPECT_EQ(objs(pc).m_cLimiter[2].m_ucLock, 0x80);
  EXPECT_EQ(objs(pc).m_cOutputPEQ[2][7].m_ucLock, 0x80);
  EXPECT_EQ(pc->m_sDeviceInfo.ucCurrentPreset, SCARN_NO_CURRENT_PRESET);
  EXPECT_EQ(m_cShell.ulPasswordAsks, 0u);

  // With Shift: cancelled or wrong changes nothing; the right password loads
  // the settings without their locks.
  objs(pc).vClearLocks();
  // Set away from the file's -300, so that a load that should not have happened, and later the one
  // that should, can be told from the gain.
  objs(pc).m_cGain[0].m_lGain = 0;
  vClearQueue(pc);
  const std::string strBefore = strState(pc);
  m_cControls.m_bShift = true;
  // Returns 1 although nothing was loaded, so this result does not tell whether the settings
  // changed; the direct load below returns 0 for a wrong password.
  EXPECT_EQ(ScarnGlue::vOpenPresetFile(pc), 1u);  // the password sheet cancelled
  EXPECT_EQ(m_cShell.ulPasswordAsks, 1u);
  EXPECT_TRUE(m_cShell.cErrors.empty());
  // Handed out in order, one per question: the first load gets the wrong one, the second the right
  // one.
  m_cShell.cPasswords = {"sesame", strPasswordBytes};
  EXPECT_EQ(ScarnGlue::vLoadLockedPresetFile(pc, wPath("p.fendolpre")), 0u);
  EXPECT_EQ(m_cShell.cErrors, std::vector<std::string>{pchPassword});
  EXPECT_EQ(strState(pc), strBefore);
  EXPECT_TRUE(cQueueIDs(pc).empty());
  EXPECT_EQ(ScarnGlue::vLoadLockedPresetFile(pc, wPath("p.fendolpre")), 1u);
  EXPECT_EQ(objs(pc).m_cGain[0].m_lGain, -300);
  EXPECT_EQ(objs(pc).m_cLimiter[2].m_ucLock, 0);
  EXPECT_EQ(objs(pc).m_cOutputPEQ[2][7].m_ucLock, 0);
  EXPECT_EQ(cQueueIDs(pc).size(), 3u);

  // The older form (Base64 of the password) opens with the password it
  // encodes; a version 1 field of neither form is a damaged file; the
  // family reads no version 2.
  const std::string strBody = strStoreOf(m_pc->m_sCurrentMemoryInfo) + strStoreOf(objs());
  // The third word is the string record's version, and 0x10 = 16 is the length of the Base64 text,
  // which decodes to the 11 bytes of "open sesame".
  vWriteFile(strPath("v1.fendolpre"),
             strHex("02 00 00 00 01 00 00 00 01 00 00 00 10 00 00 00") + "b3BlbiBzZXNhbWU=" + strBody);
  m_cShell.cPasswords = {"open sesame"};
  objs(pc).m_cGain[0].m_lGain = 0;
  EXPECT_TRUE(pc->bLoadLockedPresetWithPassword(wPath("v1.fendolpre")));
  EXPECT_EQ(objs(pc).m_cGain[0].m_lGain, -300);
  vWriteFile(strPath("bad.fendolpre"), strHex("02 00 00 00 01 00 00 00 01 00 00 00 02 00 00 00") + "!!" + strBody);
  // Replaces the archive's word and the low byte of the file version, 5 bytes in all; everything
  // from byte 5 on is the valid file, so only the version can be the reason for the refusal.
  vWriteFile(strPath("v2.fendolpre"), strHex("02 00 00 00 02") + strFile.substr(5));
  m_cShell.cErrors.clear();
  // Left ready on purpose: if either load asked for a password, the count checked below would drop
  // under 2.
  m_cShell.cPasswords = {"pw", "pw"};
  EXPECT_FALSE(pc->bLoadLockedPresetWithPassword(wPath("bad.fendolpre")));
  EXPECT_FALSE(pc->bLoadLockedPresetWithPassword(wPath("v2.fendolpre")));
  EXPECT_EQ(m_cShell.cErrors, (std::vector<std::string>{pchSettings, pchVersion}));
  EXPECT_EQ(m_cShell.cPasswords.size(), 2u);  // asked for neither
  m_cControls.m_bShift = false;
}

TEST_F(ScarnFilesTest, LockedPresetSavePutsTheLocksOnlyInTheFile) {
  vKnownState(m_pc);
  const std::string strBefore = strState(m_pc);
  // The sheet sees output o as channel 2 + o with the header's link byte 4 + o.
  m_cDialogs.fnLocks = [](SLockedPresetLocks& s) {
    EXPECT_EQ(s.ulNumOutputs, 4u);
    EXPECT_EQ(s.ulNumPEQBands, 8u);
    EXPECT_EQ(s.aucOutputLinks[0], 0x05);
    EXPECT_EQ(s.aucOutputLinks[1], 0x02);
    // Output 1 counted from 0 is channel 2 + 1, so this lock is expected at m_cGain[3] after
    // loading. The PEQ lock on output 3 stays at index 3, since those arrays count outputs only.
    s.asOutputs[1].ucGainLock = LOCK_BYTE_WHOLE_OBJECT;
    s.asOutputs[3].aucPEQLocks[7] = LOCK_BYTE_WHOLE_OBJECT;
  };
  m_cDialogs.wstrPassword = L"pw";

  // The sheet cancelled: no save panel; the save panel cancelled: no file.
  m_cDialogs.ulLockedResult = 0;
  EXPECT_EQ(ScarnGlue::vSaveLockedPreset(m_pc), 0u);
  EXPECT_TRUE(m_cShell.cSaveTypes.empty());
  m_cDialogs.ulLockedResult = 1;
  // The shell has no save path yet, which acts as a cancelled panel; the recorded type shows that
  // the panel was reached this time.
  EXPECT_EQ(ScarnGlue::vSaveLockedPreset(m_pc), 0u);
  EXPECT_EQ(m_cShell.cSaveTypes, std::vector<std::string>{"fendolpre"});

  m_cShell.wstrSave = wPath("s.fendolpre");
  EXPECT_EQ(ScarnGlue::vSaveLockedPreset(m_pc), 1u);
  // The locks chosen in the sheet must go into a copy for the file, never into the device's own
  // settings.
  EXPECT_EQ(strState(m_pc), strBefore);
  CScarnDevice* pc = pcAdd();
  ASSERT_TRUE(pc->vLoadLockedPreset(wPath("s.fendolpre")));
  EXPECT_EQ(objs(pc).m_cGain[3].m_ucLock, LOCK_BYTE_WHOLE_OBJECT);
  EXPECT_EQ(objs(pc).m_cOutputPEQ[3][7].m_ucLock, LOCK_BYTE_WHOLE_OBJECT);
  EXPECT_EQ(objs(pc).m_cGain[5].m_lGain, -150);
  m_cShell.cPasswords = {"pw"};
  // The password typed in the sheet as wide text has to match the same characters given as bytes
  // here.
  EXPECT_TRUE(pc->bLoadLockedPresetWithPassword(wPath("s.fendolpre")));
}

TEST_F(ScarnFilesTest, GlueRunsThePanelsAndSheetsAroundTheModel) {
  m_pc->m_ucPresetUsed[1] = 1;
  m_cShell.wstrSave = wPath("g.Scarnlib");
  EXPECT_EQ(ScarnGlue::bGetSaveLibraryPath(m_pc), 1u);
  m_cShell.wstrSave = wPath("g.fendopre");
  EXPECT_EQ(ScarnGlue::bGetSavePresetPath(m_pc), 1u);
  EXPECT_EQ(m_cShell.cSaveTypes, (std::vector<std::string>{"Scarnlib", "fendopre"}));

  // A library load of a device that is not connected shows no progress sheet.
  CScarnDevice* pc = pcAdd();
  m_cShell.wstrOpen = wPath("g.Scarnlib");
  EXPECT_EQ(ScarnGlue::vOpenLibraryFile(pc), 1u);
  EXPECT_EQ(pc->m_ucPresetUsed[1], 1);
  EXPECT_EQ(m_cShell.ulProgressRuns, 0u);
  // The progress sheet needs both the core online and the device connected. Both are put back
  // afterwards, so the later steps run offline again.
  m_pcCore->m_bOnline = true;
  CScarnAccess::vSetConnected(pc, true);
  EXPECT_EQ(ScarnGlue::vOpenLibraryFile(pc), 1u);
  EXPECT_EQ(m_cShell.ulProgressRuns, 1u);
  CScarnAccess::vSetConnected(pc, false);
  m_pcCore->m_bOnline = false;

  // Another extension from the preset panel loads nothing.
  vClearQueue(pc);
  m_cShell.wstrOpen = wPath("g.Scarnlib");
  // The preset panel is given a library's path. It still returns 1, so the empty queue is what
  // shows that nothing was loaded.
  EXPECT_EQ(ScarnGlue::vOpenPresetFile(pc), 1u);
  EXPECT_TRUE(cQueueIDs(pc).empty());

  // The linking sheet over the device: its inputs and links; what it hands
  // back reaches vSetLinks.
  EXPECT_EQ(ScarnGlue::ulRunLinkingSheet(pc), LINKING_SHEET_OK);
  EXPECT_EQ(m_cDialogs.ulInputs, 2u);
  // A channel without links holds just its own bit, 1, 2, 4 or 8, counted separately for inputs
  // and outputs.
  EXPECT_EQ(m_cDialogs.cSeen, (std::vector<UCHAR>{1, 2, 4, 8, 1, 2, 4, 8}));
  EXPECT_EQ(std::vector<UCHAR>(pc->m_sCurrentMemoryInfo.ucLinks, pc->m_sCurrentMemoryInfo.ucLinks + 8),
            (std::vector<UCHAR>{0x03, 0x03, 0x04, 0x08, 0x05, 0x02, 0x05, 0x08}));
}

}  // namespace
}  // namespace vantor_test
