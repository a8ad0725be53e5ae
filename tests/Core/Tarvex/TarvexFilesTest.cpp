// The Tarvex device files against their byte layouts, loads of cut or
// damaged files (nothing changes, nothing is queued), the library load's
// queue and progress count, the output channel's link group and the locked
// preset's password.
#include <cstring>
#include <algorithm>
#include <deque>
#include <functional>

#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/Devices/Tarvex/TarvexFiles.h"
#include "Core/Devices/Tarvex/TarvexGlue.h"
#include "Core/XPArchive.h"
#include "Core/XPString.h"
#include "TarvexOpsFixture.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

// The loads must show exactly these texts. The tests compare them with the last message box or
// with the shell's error list, so a change of wording in the device code has to be made here too.
const char* const pchLibrary = "Load Failed - Library file corrupt";
const char* const pchSettings = "Load Failed - Settings file corrupt";
const char* const pchVersion = "Load Failed - Unrecognised file version";
const char* const pchPassword = "Load Failed - Password incorrect";

// Little-endian words and bytes, as the Part writes the records.
struct SBytes {
  // Grows with each call. Both writers return the object itself, so a whole record can be written
  // as one chain in the order of its fields.
  std::string str;
  // The low byte goes first whatever the byte order of the machine running the test: w(4321) is
  // 0x10E1 and appends E1 10 00 00.
  SBytes& w(ULONG32 ul) {
    for (int i = 0; i < 4; ++i) str += static_cast<char>((ul >> (8 * i)) & 0xFF);
    return *this;
  }
  SBytes& b(UCHAR uc) {
    str += static_cast<char>(uc);
    return *this;
  }
};

// Adds to the operations fixture what the file tests share: one fully set output, the expected
// bytes of a filter record, and a locked preset image built by hand.
class TarvexFilesTest : public CTarvexOpsFixture {
 protected:
  // Output 3 with every field of its records set.
  void vSetOutput3(CTarvexProcObjs& c) {
    // The gain, delay and limiter values differ from one another, so two fields written in the
    // wrong order would show up in the byte comparison.
    c.m_cGain[3].m_lGain = -300;
    c.m_cGain[3].m_lSecondGain = 5;
    c.m_cGain[3].m_lThirdGain = -7;
    c.m_cGain[3].m_ucFlags = 0x03;
    c.m_cGain[3].m_ucLock = 0x02;
    c.m_cDelay[3].m_ulDelay = 4321;
    c.m_cDelay[3].m_ulSecondDelay = 9;
    c.m_cDelay[3].m_ucLock = 0x80;
    CLimiterObj& l = c.m_cLimiter[3];
    l.m_lThreshold = 1800;
    l.m_ulAttack = 20000;
    l.m_ulReleaseMultiple = 8;
    l.m_lClipThreshold = 300;
    l.m_ulClipReleaseMultiple = 4;
    l.m_ulAuto = 0;
    l.m_ucLock = 0x01;
    // Each band gets its own values, so bands written out of order are noticed: band 15 has gain
    // 150, frequency 3500, Q 115 and bypass 1. The expected bytes in the layout test repeat these
    // formulas, so change both together.
    for (ULONG32 b = 0; b < 16; ++b) vSetFilter(c.m_cOutputPEQ[3][b], 10 * b, 2000 + 100 * b, 100 + b, 0, b & 1);
    vSetFilter(c.m_cOutputHPF[3], 0, 5000, 100, 108, 0);
    vSetFilter(c.m_cOutputLPF[3], 0, 1800000, 100, 208, 1);
  }
  // Sets the lock to 0 as well, which is why vFilterBytes can write a fixed 0 as its last byte.
  static void vSetFilter(CFilterObj& f, LONG32 lGain, ULONG32 ulFreq, ULONG32 ulQ, ULONG32 ulType, UCHAR ucBypass) {
    f.m_ulType = ulType;
    f.m_lGain = lGain;
    f.m_ulFrequency = ulFreq;
    f.m_ulQ = ulQ;
    f.m_ucBypass = ucBypass;
    f.m_ucLock = 0;
  }
  static void vFilterBytes(SBytes& s, LONG32 lGain, ULONG32 ulFreq, ULONG32 ulQ, ULONG32 ulType, UCHAR ucBypass) {
    // A filter record is 22 bytes: five words, the first of them the record's version 1, then the
    // bypass and lock bytes. The type comes last among the words, after gain, frequency and Q.
    s.w(1).w(static_cast<ULONG32>(lGain)).w(ulFreq).w(ulQ).w(ulType).b(ucBypass).b(0);
  }
  // A locked preset of version lVersion with the password's field, the
  // header and the block.
  std::string strLockedImage(LONG32 lVersion, const std::string& strField, TarvexDeviceMemoryInfo sHeader,
                             CTarvexProcObjs& cObjs) {
    std::string str;
    CXPArchive c(&str);
    // The order is the format: version, password field, header, block. The field goes in exactly
    // as given, so callers pass it already in Base64. The header parameter is a copy, so
    // serialising it here leaves the caller's header alone.
    c << lVersion;
    CXPString(strField).vXPSerialise(&c);
    sHeader.vXPSerialise(&c);
    cObjs.vXPSerialise(&c);
    return str;
  }
  // A memory archive's image begins with the archive word, as the file does.
  void vWrite(const char* pchFile, const std::string& strImage) { vWriteFile(strPath(pchFile), strImage); }
};

TEST_F(TarvexFilesTest, OutputChannelFileIsTheCorvelLayoutByteForByte) {
  vSetOutput3(objs());
  ASSERT_TRUE(m_pc->vSaveOutputChannel(3, wPath("o.morvaneopc")));
  SBytes s;
  s.w(2).w(1);                                                  // archive, file version
  // Negative gains go out as two's complement words: -300 is 0xFFFFFED4, in the file D4 FE FF FF.
  s.w(1).w(static_cast<ULONG32>(-300)).w(5).w(static_cast<ULONG32>(-7)).b(0x03).b(0x02);  // gain
  s.w(1).w(4321).w(9).b(0x80);                                  // delay
  s.w(1).w(1800).w(20000).w(8).w(300).w(4).w(0).b(0x01);        // limiter
  // The sixteen bands come first, then the high-pass and low-pass records in the same 22-byte
  // form. With 8 bytes of leading words, 18 of gain, 13 of delay and 29 of limiter, the 18 filters
  // bring the file to 464 bytes.
  for (ULONG32 b = 0; b < 16; ++b) vFilterBytes(s, 10 * b, 2000 + 100 * b, 100 + b, 0, b & 1);
  vFilterBytes(s, 0, 5000, 100, 108, 0);
  vFilterBytes(s, 0, 1800000, 100, 208, 1);
  const std::string strFile = strReadFile(strPath("o.morvaneopc"));
  EXPECT_EQ(strFile.size(), static_cast<size_t>(TARVEX_OUTPUT_CHANNEL_FILE_SIZE));
  // Compared as hex text, so a mismatch prints readable bytes and not raw binary.
  EXPECT_EQ(strToHex(strFile), strToHex(s.str));
}

TEST_F(TarvexFilesTest, PresetAndLibraryHaveTheirSizesAndRecordsWhereThePartPutsThem) {
  header().vSetName("Show");
  // Slot 41 (index 40) has no record in a library, which carries 30, but its byte still belongs to
  // the table of 100 used bytes and must appear there.
  m_pc->m_ucPresetUsed[0] = m_pc->m_ucPresetUsed[2] = m_pc->m_ucPresetUsed[40] = 1;
  m_pc->m_cPresetMemoryInfo[29].vSetName("Last");
  ASSERT_TRUE(m_pc->vSavePresetFile(wPath("p.tarvexpre")));
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("l.tarvexlib")));
  const std::string strPreset = strReadFile(strPath("p.tarvexpre"));
  const std::string strLibrary = strReadFile(strPath("l.tarvexlib"));
  ASSERT_EQ(strPreset.size(), static_cast<size_t>(TARVEX_PRESET_FILE_SIZE));
  ASSERT_EQ(strLibrary.size(), static_cast<size_t>(TARVEX_LIBRARY_FILE_SIZE));
  // Preset: archive word, then the header record (its version, the name) and
  // at 520 the block record's version.
  EXPECT_EQ(strToHex(strPreset.substr(0, 13)), strToHex(SBytes().w(2).w(1).str + "Show" + std::string(1, '\0')));
  // The block follows the archive word and the 516-byte header record: 4 + 516 = 520.
  EXPECT_EQ(strToHex(strPreset.substr(520, 4)), "01 00 00 00");
  // Library: archive word, version 1, the 100 used bytes, then 30 pairs of
  // 516 + 12,484 bytes; slot 30's header at 108 + 29 x 13,000.
  std::string strUsed(100, '\0');
  strUsed[0] = strUsed[2] = strUsed[40] = 1;
  EXPECT_EQ(strToHex(strLibrary.substr(0, 108)), strToHex(SBytes().w(2).w(1).str + strUsed));
  // Slot 30 has index 29, so 29 pairs of 13,000 bytes lie before it and its header starts at
  // 377,108. Its version word comes first, then the name.
  EXPECT_EQ(strToHex(strLibrary.substr(108 + 29 * 13000, 8)), strToHex(SBytes().w(1).str + "Last"));
  EXPECT_EQ(strToHex(strLibrary.substr(108 + 516, 4)), "01 00 00 00");

  // Each form reads back to the same bytes on another device.
  struct SForm {
    const char* pchFile;
    std::function<bool(CTarvexDevice*, const std::wstring&)> fnSave, fnLoad;
  };
  // Save and load are paired per form, so one loop can run the same round trip for both kinds of
  // file.
  const SForm asForms[] = {
      {"l.tarvexlib", [](CTarvexDevice* pc, const std::wstring& s) { return pc->vSaveLibrary(s); },
       [](CTarvexDevice* pc, const std::wstring& s) { return pc->vLoadLibrary(s); }},
      {"p.tarvexpre", [](CTarvexDevice* pc, const std::wstring& s) { return pc->vSavePresetFile(s); },
       [](CTarvexDevice* pc, const std::wstring& s) { return pc->vLoadPresetFile(s); }},
  };
  for (const SForm& s : asForms) {
    SCOPED_TRACE(s.pchFile);
    // A new device for each form: the bytes can agree only if the load really carried them over,
    // not because the saving device still held them.
    CTarvexDevice* pcOther = pcAdd();
    ASSERT_TRUE(s.fnLoad(pcOther, wPath(s.pchFile)));
    ASSERT_TRUE(s.fnSave(pcOther, wPath("again")));
    EXPECT_EQ(strToHex(strReadFile(strPath("again"))), strToHex(strReadFile(strPath(s.pchFile))));
  }
}

TEST_F(TarvexFilesTest, LibraryLoadSendsUsedSlotsClearsTheRestAndExpectsTenRepliesPerSlotMarkedOne) {
  // Slots 1, 5 and 30 used; 8 marked 2 (used: taken as 1, sent and
  // counted); 41 used beyond what a library carries; the unused slot 6
  // damaged.
  for (ULONG32 n : {0u, 4u, 29u, 40u}) m_pc->m_ucPresetUsed[n] = 1;
  // A used byte may be any value but 0. The file is written with the 2, and the load has to bring
  // it down to 1.
  m_pc->m_ucPresetUsed[7] = 2;
  m_pc->m_cPresetProcObjs[29].m_cDelay[3].m_ulDelay = 777;
  // 99999 is out of range for a gain and would stop the load in a used slot. Slot 6 is unused, so
  // its record must not be judged.
  m_pc->m_cPresetProcObjs[5].m_cGain[0].m_lGain = 99999;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("l.tarvexlib")));
  CTarvexDevice* pc = pcAdd();
  // The library has a used byte for slot 41 but no header, so the load sets the byte and must
  // leave this name standing.
  pc->m_cPresetMemoryInfo[40].vSetName("Kept");
  objs(pc).m_cGain[2].m_lGain = -100;
  pc->m_cInfo.ucCurrentPreset = 4;
  ASSERT_TRUE(pc->vLoadLibrary(wPath("l.tarvexlib")));
  EXPECT_EQ(pc->m_ucPresetUsed[7], 1);
  EXPECT_EQ(pc->m_ucPresetUsed[40], 1);
  EXPECT_EQ(pc->m_cPresetMemoryInfo[40].strGetName(), "Kept");
  EXPECT_EQ(pc->m_cPresetProcObjs[29].m_cDelay[3].m_ulDelay, 777u);
  EXPECT_EQ(objs(pc).m_cGain[2].m_lGain, -100);  // the current settings stay
  EXPECT_EQ(pc->m_cInfo.ucCurrentPreset, 4);
  // Ten sections for each of the used slots 1, 5, 8 and 30 make 40. The header messages are not
  // counted, and neither is slot 41, of which nothing is sent.
  EXPECT_EQ(pc->sLibraryLoad().ulExpectedReplies, 40u);
  EXPECT_EQ(pc->sLibraryLoad().ulReceivedReplies, 0u);

  // Slot by slot: a sent slot is its header and sections 0-9, a free one a
  // kept CLEAR_PRESET of its 0-based index.
  const std::vector<ULONG32> cSent{125, 126000, 126001, 126002, 126003, 126004,
                                   126005, 126006, 126007, 126008, 126009};
  std::vector<ULONG32> cExpected;
  ULONG32 ulClears = 0;
  for (ULONG32 n = 0; n < 30; ++n)
    if (n == 0 || n == 4 || n == 7 || n == 29) {
      cExpected.insert(cExpected.end(), cSent.begin(), cSent.end());
    } else {
      cExpected.push_back(CLEAR_PRESET);
      ++ulClears;
    }
  // The whole queue is compared in order: four used slots of 11 messages and 26 clears, 70 in all.
  ASSERT_EQ(cQueue(pc), cExpected);
  EXPECT_EQ(ulClears, 26u);
  // Slot 1 takes entries 0 to 10 with its header and ten sections, so entry 11 belongs to slot 2.
  // Its payload is 1 because a clear counts slots from 0, while the header message checked below
  // counts from 1.
  size_t ulIndex = 11;  // slot 2's clear
  EXPECT_EQ(strToHex(strPayload(ulIndex, pc)), "01 00 00 00");
  EXPECT_TRUE(pcQueued(ulIndex, pc)->bKeep());
  EXPECT_EQ(pcQueued(ulIndex, pc)->ulGetTimeout(), 100u);
  // The header message names its set (slot 1 is set 1).
  EXPECT_EQ(strToHex(strPayload(0, pc).substr(0, 4)), "01 00 00 00");
}

TEST_F(TarvexFilesTest, LibraryWithoutUsedSlotsClearsThirtyAndExpectsNothing) {
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("l.tarvexlib")));
  ASSERT_TRUE(m_pc->vLoadLibrary(wPath("l.tarvexlib")));
  // Loading is not skipped for an empty library: each of the 30 slots it covers is cleared on the
  // unit. No section goes out, so no reply is expected.
  EXPECT_EQ(cQueue(), std::vector<ULONG32>(30, CLEAR_PRESET));
  EXPECT_EQ(m_pc->sLibraryLoad().ulExpectedReplies, 0u);
}

TEST_F(TarvexFilesTest, DamagedOrCutFilesChangeAndSendNothing) {
  // Good files of every form, then damaged and cut copies of them.
  m_pc->m_ucPresetUsed[3] = 1;
  objs().m_cDelay[5].m_ulDelay = 1234;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("good.tarvexlib")));
  ASSERT_TRUE(m_pc->vSavePresetFile(wPath("good.tarvexpre")));
  ASSERT_TRUE(m_pc->vSaveOutputChannel(5, wPath("good.morvaneopc")));
  vWrite("good.tarvexlpre", strLockedImage(1, CXPString("pw").strEncodeBase64().strGetString(), header(), objs()));
  // Saving does not check ranges, so a damaged library can be made by an ordinary save. This must
  // come after the good files are written, and the value is put back to 0 afterwards so that only
  // one file carries it.
  m_pc->m_cPresetProcObjs[3].m_cGain[0].m_lGain = 99999;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("bad.tarvexlib")));
  m_pc->m_cPresetProcObjs[3].m_cGain[0].m_lGain = 0;
  objs().m_cGain[1].m_lGain = 99999;
  ASSERT_TRUE(m_pc->vSavePresetFile(wPath("bad.tarvexpre")));
  objs().m_cGain[1].m_lGain = 0;

  struct SCase {
    const char* pchName;
    const char* pchFrom;
    size_t ulCut;  // bytes kept; 0 for the whole file
    std::function<bool(CTarvexDevice*, const std::wstring&)> fnLoad;
    const char* pchMessage;
  };
  auto fnLibrary = [](CTarvexDevice* pc, const std::wstring& s) { return pc->vLoadLibrary(s); };
  auto fnPreset = [](CTarvexDevice* pc, const std::wstring& s) { return pc->vLoadPresetFile(s); };
  auto fnLocked = [](CTarvexDevice* pc, const std::wstring& s) { return pc->vLoadLockedPreset(s); };
  auto fnOutput = [](CTarvexDevice* pc, const std::wstring& s) { return pc->vLoadOutputChannel(5, s); };
  // The cuts fall in chosen places. 50 bytes end after 42 of the used bytes (4 + 4 + 42), 300 lies
  // inside the preset's header (bytes 4 to 519), and 12 bytes of an output channel keep only the
  // version word of its gain record. A cut of one byte shows that even the last byte is required.
  const SCase asCases[] = {
      {"library, a used slot out of range", "bad.tarvexlib", 0, fnLibrary, pchLibrary},
      {"library cut in slot 30", "good.tarvexlib", TARVEX_LIBRARY_FILE_SIZE - 1, fnLibrary, pchLibrary},
      {"library cut in the used bytes", "good.tarvexlib", 50, fnLibrary, pchLibrary},
      {"library of no bytes but the archive word", "good.tarvexlib", 4, fnLibrary, pchLibrary},
      {"preset out of range", "bad.tarvexpre", 0, fnPreset, pchSettings},
      {"preset cut", "good.tarvexpre", TARVEX_PRESET_FILE_SIZE - 1, fnPreset, pchSettings},
      {"preset cut in the header", "good.tarvexpre", 300, fnPreset, pchSettings},
      {"locked preset cut", "good.tarvexlpre", 2000, fnLocked, pchSettings},
      {"output channel cut", "good.morvaneopc", TARVEX_OUTPUT_CHANNEL_FILE_SIZE - 1, fnOutput, pchSettings},
      {"output channel cut in its gain", "good.morvaneopc", 12, fnOutput, pchSettings},
  };
  // One device serves all the cases, which works because none of them may change it or queue
  // anything.
  CTarvexDevice* pc = pcAdd();
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    std::string strFile = strReadFile(strPath(s.pchFrom));
    if (s.ulCut) strFile.resize(s.ulCut);
    vWriteFile(strPath("case"), strFile);
    // The box texts pile up over the cases, so the count before the load is needed to prove that
    // exactly one box was added, not merely that the last text is right.
    const size_t ulBoxes = cBoxTexts().size();
    const std::string strBefore = strState(pc);
    EXPECT_FALSE(s.fnLoad(pc, wPath("case")));
    EXPECT_EQ(strState(pc), strBefore);
    EXPECT_TRUE(cQueue(pc).empty());
    ASSERT_EQ(cBoxTexts().size(), ulBoxes + 1);
    EXPECT_EQ(cBoxTexts().back(), s.pchMessage);
  }

  // A damaged slot the file marks unused does not stop the load.
  m_pc->m_ucPresetUsed[3] = 0;
  // The same slot and value that made the library fail above, now with its used byte at 0.
  m_pc->m_cPresetProcObjs[3].m_cGain[0].m_lGain = 99999;
  ASSERT_TRUE(m_pc->vSaveLibrary(wPath("unused.tarvexlib")));
  EXPECT_TRUE(pc->vLoadLibrary(wPath("unused.tarvexlib")));
}

TEST_F(TarvexFilesTest, OutputChannelLoadFillsTheLinkGroupAndSendsTheDelaysToo) {
  vSetOutput3(objs());
  ASSERT_TRUE(m_pc->vSaveOutputChannel(3, wPath("o.morvaneopc")));
  struct SCase {
    ULONG32 ulMask;
    std::vector<ULONG32> cChanged;
  };
  // Bit n of the mask stands for output n: 0x0200 is output 9 alone, and 0x8201 is bits 0, 9 and
  // 15. Only the mask of the loaded output is set, so the group has to be read from that one.
  for (const SCase& s : {SCase{0x0200, {9}}, SCase{0x8201, {0, 9, 15}}}) {
    SCOPED_TRACE(s.ulMask);
    CTarvexDevice* pc = pcAdd();
    header(pc).ulLinkMasks[9] = s.ulMask;
    pc->m_cInfo.ucCurrentPreset = 0x83;
    ASSERT_TRUE(pc->vLoadOutputChannel(9, wPath("o.morvaneopc")));
    for (ULONG32 o = 0; o < 16; ++o) {
      const bool bChanged = std::find(s.cChanged.begin(), s.cChanged.end(), o) != s.cChanged.end();
      EXPECT_EQ(objs(pc).m_cDelay[o].m_ulDelay, bChanged ? 4321u : 0u) << o;
      // The saved output has Q 100 + b in band b, so band 5 holds 105 on the outputs the load
      // reached.
      EXPECT_EQ(objs(pc).m_cOutputPEQ[o][5].m_ulQ == 105u, bChanged) << o;
    }
    EXPECT_EQ(objs(pc).m_cLimiter[9].m_lThreshold, 1800);
    EXPECT_EQ(objs(pc).m_cOutputLPF[9].m_ulFrequency, 1800000u);
    EXPECT_EQ(pc->m_cInfo.ucCurrentPreset, 0x83);  // not touched
    // The same five sections go out for one changed output as for three. Section 0 is there for
    // the delays; the output sections alone would leave the unit with its old ones.
    EXPECT_EQ(cQueue(pc), (std::vector<ULONG32>{126000, 126006, 126007, 126008, 126009}));
  }
  // A file the Corvel family wrote loads unchanged.
  vRegisterCorvelFamily();
  // The cast relies on type 501 creating a Corvel device, so the family has to be registered
  // first.
  auto* pcCorvel = static_cast<CCorvelDevice*>(m_pcCore->pcCreateAndAddDevice(501, ""));
  ASSERT_TRUE(pcCorvel);
  pcCorvel->m_cProcObjs.m_cDelay[12].m_ulDelay = 2468;
  pcCorvel->m_cProcObjs.m_cOutputPEQ[4][15].m_lGain = -450;
  ASSERT_TRUE(pcCorvel->vSaveOutputChannel(12, wPath("c.morvaneopc")));
  CTarvexDevice* pc = pcAdd();
  // Saved from output 12 and loaded into output 3: the file does not tie its contents to a
  // channel, and saving again from output 3 must give the same bytes.
  ASSERT_TRUE(pc->vLoadOutputChannel(3, wPath("c.morvaneopc")));
  EXPECT_EQ(objs(pc).m_cDelay[3].m_ulDelay, 2468u);
  ASSERT_TRUE(pc->vSaveOutputChannel(3, wPath("again")));
  EXPECT_EQ(strToHex(strReadFile(strPath("again"))), strToHex(strReadFile(strPath("c.morvaneopc"))));
  // Another file version loads nothing.
  std::string strFile = strReadFile(strPath("o.morvaneopc"));
  // Byte 4 is the low byte of the file version, right after the four bytes of the archive word, so
  // this turns version 1 into version 2.
  strFile[4] = 2;
  vWriteFile(strPath("v2"), strFile);
  EXPECT_FALSE(pc->vLoadOutputChannel(3, wPath("v2")));
  EXPECT_EQ(cBoxTexts().back(), pchVersion);
}

TEST_F(TarvexFilesTest, LockedPresetKeepsItsLocksUnlessTheRightPasswordIsGiven) {
  // Locks in two different kinds of object, so that both keeping and removing them is tested
  // beyond a single record type.
  objs().m_cOutputPEQ[2][4].m_ucLock = 0x80;
  objs().m_cGain[6].m_ucLock = 0x01;
  objs().m_cDelay[6].m_ulDelay = 555;
  header().vSetName("Locked");
  vWrite("l.tarvexlpre", strLockedImage(1, CXPString("secret").strEncodeBase64().strGetString(), header(), objs()));
  vWrite("v2.tarvexlpre", strLockedImage(2, CXPString("secret").strEncodeBase64().strGetString(), header(), objs()));
  m_cShell.wstrOpen = wPath("l.tarvexlpre");

  struct SCase {
    const char* pchName;
    bool bShift;
    std::deque<std::string> cTyped;  // none: the password sheet is cancelled
    bool bLoaded, bLocked;
    std::vector<std::string> cErrors;
  };
  // The password has to match in full and in case: a last letter in capitals and a missing last
  // letter are both refused. Cancelling loads nothing either, but shows no error.
  const SCase asCases[] = {
      {"plain opening keeps the locks", false, {}, true, true, {}},
      {"Shift and the password", true, {"secret"}, true, false, {}},
      {"Shift and another password", true, {"secreT"}, false, false, {pchPassword}},
      {"Shift and one byte short", true, {"secre"}, false, false, {pchPassword}},
      {"Shift and cancelled", true, {}, false, false, {}},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    CTarvexDevice* pc = pcAdd();
    // A preset number and a bypassed EQ that a successful load must reset, and that a refused one
    // must leave as they are.
    pc->m_cInfo.ucCurrentPreset = 3;
    pc->m_bEQBypassed[1] = true;
    m_cControls.m_bShift = s.bShift;
    m_cShell.cPasswords = s.cTyped;
    m_cShell.cErrors.clear();
    m_cShell.ulPasswordAsks = 0;
    const std::string strBefore = strState(pc);
    // Returns true even where nothing is loaded, so the outcome has to be read from the state, the
    // queue and the error list.
    EXPECT_TRUE(TarvexGlue::vOpenPresetFile(pc));
    // Asked once at most: a wrong password ends the opening without a second try.
    EXPECT_EQ(m_cShell.ulPasswordAsks, s.bShift ? 1u : 0u);
    EXPECT_EQ(m_cShell.cErrors, s.cErrors);
    if (!s.bLoaded) {
      EXPECT_EQ(strState(pc), strBefore);
      EXPECT_TRUE(cQueue(pc).empty());
      continue;
    }
    EXPECT_EQ(header(pc).strGetName(), "Locked");
    EXPECT_EQ(objs(pc).m_cDelay[6].m_ulDelay, 555u);
    // Without Shift the locks arrive as saved. The right password removes them, while the other
    // settings load the same in both cases.
    EXPECT_EQ(objs(pc).m_cOutputPEQ[2][4].m_ucLock, s.bLocked ? 0x80 : 0);
    EXPECT_EQ(objs(pc).m_cGain[6].m_ucLock, s.bLocked ? 0x01 : 0);
    EXPECT_EQ(pc->m_cInfo.ucCurrentPreset, 0);
    EXPECT_FALSE(pc->m_bEQBypassed[1]);
    EXPECT_EQ(cQueue(pc).size(), 11u);  // the header and sections 0-9
  }

  // Another file version: the message box without Shift, the alert with it.
  m_cShell.wstrOpen = wPath("v2.tarvexlpre");
  m_cControls.m_bShift = false;
  EXPECT_FALSE(m_pc->vLoadLockedPreset(wPath("v2.tarvexlpre")));
  EXPECT_EQ(cBoxTexts().back(), pchVersion);
  m_cShell.cErrors.clear();
  m_cShell.cPasswords = {"secret"};
  EXPECT_FALSE(m_pc->bLoadLockedPresetWithPassword(wPath("v2.tarvexlpre")));
  EXPECT_EQ(m_cShell.cErrors, std::vector<std::string>{pchVersion});
  EXPECT_EQ(m_cShell.cPasswords.size(), 1u);  // checked before the password is asked
}

}  // namespace
}  // namespace vantor_test
