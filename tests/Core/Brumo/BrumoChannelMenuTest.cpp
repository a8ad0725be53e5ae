// The Brumo channel menu: its items by lock options and copy buffers, and
// copy and paste through the Brumo and Karvo buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BrumoRoutingFixture.h"
#include "Core/Devices/Brumo/BrumoChannelMenu.h"
#include "Core/Devices/Brumo/BrumoDeviceCopyData.h"
#include "Core/Devices/Trelis/KarvoDeviceCopyData.h"

namespace vantor_test {
namespace {

// Reduces a menu to its tags in menu order. The captions and the third value of an item drop out
// of the comparison, but a reordered menu still fails.
std::vector<ULONG32> cTags(const std::vector<SFamilyMenuItem>& c) {
  std::vector<ULONG32> cOut;
  for (const SFamilyMenuItem& s : c) cOut.push_back(s.ulTag);
  return cOut;
}

// Takes bit numbers, not masks, and marks the device as restricted. A bit in the list forbids its
// operation, so sRestricted({15}) is a locked panel with bit 15 denied and the rest allowed.
SDSPMenuAccess sRestricted(std::initializer_list<ULONG32> cBits) { return {true, ulDSPLockBits(cBits)}; }

// One state object runs through all four checks, so a field that is not reassigned keeps its value
// from the check before. The access member is left at its default, which forbids nothing. Captions
// are compared here as well as tags.
TEST(BrumoChannelMenuItems, TheListsOfAnUnrestrictedDevice) {
  SBrumoMenuState s;
  s.bInput = true;
  s.ulKarvoState = KARVO_COPY_DATA_IP_CH;
  // Menu order is not tag order: Copy Device, tag 5, comes after the pastes. The graphic EQ paste
  // is offered for a Karvo input too, although carrying it out changes no band.
  EXPECT_EQ(cBrumoChannelMenuItems(s), (std::vector<SFamilyMenuItem>{{"Copy Input Channel", 3},
                                                                     {"Paste Input Channel", 6},
                                                                     {"Paste Input Channel EQ Only", 9},
                                                                     {"Paste Input Channel DEQ Only", 10},
                                                                     {"Paste Input Channel GEQ Only", 12},
                                                                     {"Copy Device", 5}}));
  // Turning to an output and emptying the Karvo state together leaves no paste at all, only load,
  // save and the two copies.
  s.bInput = false;
  s.ulKarvoState = DEVICE_COPY_DATA_EMPTY;
  EXPECT_EQ(cBrumoChannelMenuItems(s), (std::vector<SFamilyMenuItem>{{"Load Output Channel Settings", 1},
                                                                     {"Save Output Channel Settings", 2, true},
                                                                     {"Copy Output Channel", 4},
                                                                     {"Copy Device", 5}}));
  // An output in the Brumo buffer adds tags 7 and 11 between the output copy and Copy Device; the
  // Karvo state is still empty from above.
  s.ulBrumoState = BRUMO_COPY_DATA_OP_CH;
  EXPECT_EQ(cBrumoChannelMenuItems(s), (std::vector<SFamilyMenuItem>{{"Load Output Channel Settings", 1},
                                                                     {"Save Output Channel Settings", 2, true},
                                                                     {"Copy Output Channel", 4},
                                                                     {"Paste Output Channel", 7},
                                                                     {"Paste Output Channel EQ + Xover Only", 11},
                                                                     {"Copy Device", 5}}));
  // A copied device replaces the channel pastes with a single Paste Device. It follows Copy
  // Device, so looking at the last item is enough.
  s.ulBrumoState = BRUMO_COPY_DATA_DEVICE;
  EXPECT_EQ(cBrumoChannelMenuItems(s).back(), (SFamilyMenuItem{"Paste Device", 8}));
}

// One row is a complete menu state and the tags it must give. The two buffer states are separate
// fields because either buffer can supply a paste item.
struct SMenuCase {
  // Becomes the test's name through the lambda at the end of the table, so it must be unique among
  // the rows and made of letters and digits, as googletest requires.
  const char* pchName;
  bool bInput;
  SDSPMenuAccess sAccess;
  ULONG32 ulBrumoState;
  ULONG32 ulKarvoState;
  // Compared in order, so a row has to list Copy Device after the pastes, as in 3, 6, 10, 12, 5.
  std::vector<ULONG32> cExpected;
};

class BrumoChannelMenuRestricted : public ::testing::TestWithParam<SMenuCase> {};

// Builds the state from the row alone. The suite has no set-up, so the rows cannot affect each
// other.
TEST_P(BrumoChannelMenuRestricted, Items) {
  const SMenuCase& c = GetParam();
  SBrumoMenuState s;
  s.bInput = c.bInput;
  s.sAccess = c.sAccess;
  s.ulBrumoState = c.ulBrumoState;
  s.ulKarvoState = c.ulKarvoState;
  EXPECT_EQ(cTags(cBrumoChannelMenuItems(s)), c.cExpected);
}

// Read each row against the unrestricted list. With an input in a buffer that is 3, 6, 9, 10, 12,
// 5. Bit 2 takes out just the EQ paste, 9. Bit 11 takes out Copy Device, 5, and the whole paste,
// 6, while the partial pastes stay. With an output in the Brumo buffer the list is 1, 2, 4, 7, 11,
// 5, and bit 12 leaves 11 alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrumoChannelMenuRestricted,
    ::testing::Values(
        // Viewing the output EQ forbidden: no output item and no device item.
        SMenuCase{"ViewOutputEQ", false, sRestricted({15}), BRUMO_COPY_DATA_OP_CH, 0, {}},
        // Editing the output gains forbidden: only the EQ paste is left.
        SMenuCase{"EditOutputGains", false, sRestricted({12}), BRUMO_COPY_DATA_OP_CH, 0, {11}},
        // The Karvo output-DEQ options do not touch a Brumo output.
        SMenuCase{"KarvoOutputDEQBits", false, sRestricted({16, 17}), 0, KARVO_COPY_DATA_DEVICE, {1, 2, 4, 5, 8}},
        // Input DEQ editing forbidden: no copy, no whole paste, no DEQ or GEQ.
        SMenuCase{"EditInputDEQ", true, sRestricted({4}), BRUMO_COPY_DATA_IP_CH, 0, {9}},
        // The matrix forbidden: the channel items stay, the device items go.
        SMenuCase{"Matrix", true, sRestricted({11}), BRUMO_COPY_DATA_IP_CH, 0, {3, 9, 10, 12}},
        // The input EQ is not among the device's options: only its own paste goes.
        SMenuCase{"InputEQ", true, sRestricted({2}), 0, KARVO_COPY_DATA_IP_CH, {3, 6, 10, 12, 5}},
        // Options without the restricted mode restrict nothing.
        SMenuCase{"NotRestricted", true, SDSPMenuAccess{false, 0xFFFFFFFF}, BRUMO_COPY_DATA_DEVICE, 0, {3, 5, 8}},
        // An output in a buffer offers nothing on an input.
        SMenuCase{"OutputOnInput", true, SDSPMenuAccess{}, BRUMO_COPY_DATA_OP_CH, 0, {3, 5}}),
    [](const ::testing::TestParamInfo<SMenuCase>& i) { return std::string(i.param.pchName); });

// The lock word needs both a PIN in its low part and the 0x20000 mode bit before the flags count.
// The flags are the same in all four calls, so the results differ by the lock word alone. In the
// last call bit 10 is among the set flags and is therefore refused.
TEST(BrumoChannelMenuItems, OnlyALockedRestrictedDeviceIsRestricted) {
  const ULONG32 ulAll = 0xFFFFFFFF;
  EXPECT_FALSE(SDSPMenuAccess::sFromLock(0x20000, ulAll).bRestricted);          // no PIN
  EXPECT_FALSE(SDSPMenuAccess::sFromLock(0x10000 | 1234, ulAll).bRestricted);   // front-panel recall only
  EXPECT_TRUE(SDSPMenuAccess::sFromLock(0x20000 | 1234, ulAll).bRestricted);
  EXPECT_FALSE(SDSPMenuAccess::sFromLock(0x20000 | 1234, ulAll).bAllows(1u << 10));
}

}  // namespace
}  // namespace vantor_test

namespace vantor_test {
namespace {

// Runs copies and pastes between devices of one core. The copy buffers belong to the core and not
// to a device, which is how a copy made on one device can be pasted on another. Tests either fill
// a buffer with a copy command or write into it directly.
class BrumoPasteTest : public CBrumoRoutingFixture {
 protected:
  // Hands the tag straight to the handler, past the check that the menu offered it. That lets a
  // test carry out a paste the menu would have hidden. Without a device argument the fixture's own
  // device is used.
  void vMenu(ULONG32 ulTag, ULONG32 ulChannel, CBrumoDevice* pc = nullptr) {
    (pc ? pc : m_pcDevice)->vHandleChannelMenuSelection(ulTag, ulChannel);
    m_cPlatform.ulDrain();
  }
  // A reference into the core's buffer, so a test can plant Karvo settings without a Karvo device.
  CKarvoDeviceCopyData& karvo() { return *m_pcCore->pcGetKarvoCopyData(); }
  CBrumoDeviceCopyData& brumo() { return *m_pcCore->pcGetBrumoCopyData(); }
};

// Three names compete for the targets: the source's, the target channel's own, and the one the
// pasting device has for the copied channel number. The last one wins: channel 2 was copied, so
// inputs 1 and 3 both end up with this device's name for channel 2.
TEST_F(BrumoPasteTest, AnInputPastesIntoItsLinkGroupWithThePastingDevicesName) {
  CBrumoDevice* pcFrom = pcAdd();
  CBrumoProcObjs& s = objs(pcFrom);
  s.m_cGain[2].m_lGain = -450;
  s.m_cCompressor[2].m_ulRatio = 6;
  s.m_cGEQ[2].m_alBandGain[27] = 900;
  s.m_cInputPEQ[2][7].m_ulFrequency = 7777;
  s.m_cInputDEQ[2][2].m_ulFrequency = 8888;
  vPutFixedName(header(pcFrom).ucChannelNames[2], DSP_CHANNEL_NAME_SIZE, "Theirs");
  vPutFixedName(header().ucChannelNames[2], DSP_CHANNEL_NAME_SIZE, "Ours");
  // The other families' buffers start out occupied, so that the zeros checked after the copy show
  // that it emptied them.
  m_pcCore->pcGetCorvelCopyData()->ulCurrentState = 2;
  m_pcCore->pcGetTarvexCopyData()->ulCurrentState = 1;
  karvo().ulCurrentState = KARVO_COPY_DATA_DEVICE;
  vMenu(BRUMO_MENU_COPY_INPUT, 2, pcFrom);
  EXPECT_EQ(brumo().ulCurrentState, BRUMO_COPY_DATA_IP_CH);
  EXPECT_EQ(brumo().ulInputChannel, 2u);
  EXPECT_EQ(karvo().ulCurrentState, 0u);
  EXPECT_EQ(m_pcCore->pcGetCorvelCopyData()->ulCurrentState, 0u);
  EXPECT_EQ(m_pcCore->pcGetTarvexCopyData()->ulCurrentState, 0u);
  EXPECT_TRUE(cQueue(pcFrom).empty());  // a copy sends nothing

  // 0x0A has bits 1 and 3 set. Both members carry the same mask, and pasting on input 1 must reach
  // input 3 through it.
  header().ucLinkMask[1] = header().ucLinkMask[3] = 0x0A;
  vMenu(BRUMO_MENU_PASTE_INPUT, 1);
  for (ULONG32 t : {1u, 3u}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(objs().m_cGain[t].m_lGain, -450);
    EXPECT_EQ(objs().m_cCompressor[t].m_ulRatio, 6u);
    EXPECT_EQ(objs().m_cGEQ[t].m_alBandGain[27], 900);
    EXPECT_EQ(objs().m_cInputPEQ[t][7].m_ulFrequency, 7777u);
    EXPECT_EQ(objs().m_cInputDEQ[t][2].m_ulFrequency, 8888u);
    EXPECT_EQ(strName(t), "Ours");
  }
  // Input 2 has the number of the copied channel but lies outside the mask, so a paste that used
  // the source number as its target would show here.
  EXPECT_EQ(objs().m_cGain[2].m_lGain, 0);  // not in the group
  // The two sections are queued once for the whole group, not once for each target.
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:0", "126:1"}));

  // Copying a device leaves the Corvel and Tarvex buffers as they were.
  m_pcCore->pcGetCorvelCopyData()->ulCurrentState = 3;
  vMenu(BRUMO_MENU_COPY_DEVICE, 0, pcFrom);
  EXPECT_EQ(brumo().ulCurrentState, BRUMO_COPY_DATA_DEVICE);
  EXPECT_EQ(m_pcCore->pcGetCorvelCopyData()->ulCurrentState, 3u);
}

// Karvo inputs have fewer bands: two dynamic EQ bands against the Brumo's three, and no parametric
// band at index 6. A paste resets the bands it cannot fill instead of leaving the old settings
// among the new ones.
TEST_F(BrumoPasteTest, KarvoInputPartsArriveWithTheMissingBandsAtTheirDefaults) {
  karvo().ulCurrentState = KARVO_COPY_DATA_IP_CH;
  // The source channel is 1 and the target 0, so mixing up the two indexes would not go unnoticed.
  karvo().ulInputChannel = 1;
  CKarvoProcObjs& k = karvo().cProcObjs;
  k.m_cInputDEQ[1][0].m_ulFrequency = 3000;
  k.m_cInputDEQ[1][1].m_ulFrequency = 6000;
  k.m_cInputPEQ[1][5].m_ulFrequency = 5555;
  k.m_cGain[1].m_lGain = -222;
  // These four values dirty the target. Which of them survive tells what each kind of paste resets
  // and what it leaves.
  objs().m_cInputDEQ[0][2].m_ulFrequency = 9999;
  objs().m_cInputDEQ[0][2].m_lThreshold = -4000;
  objs().m_cInputPEQ[0][6].m_lGain = 300;
  objs().m_cGEQ[0].m_alBandGain[3] = -100;
  vMenu(BRUMO_MENU_PASTE_INPUT_DEQ, 0);
  EXPECT_EQ(objs().m_cInputDEQ[0][0].m_ulFrequency, 3000u);
  EXPECT_EQ(objs().m_cInputDEQ[0][1].m_ulFrequency, 6000u);
  CBrumoProcObjs cFresh;
  BrumoDeviceMemoryInfo sFresh;
  // The expected defaults come from the initialiser itself, so this check follows a change of the
  // defaults.
  vInitialiseBrumoSettings(cFresh, sFresh, "");
  EXPECT_EQ(objs().m_cInputDEQ[0][2].m_ulFrequency, cFresh.m_cInputDEQ[0][2].m_ulFrequency);
  EXPECT_EQ(objs().m_cInputDEQ[0][2].m_lThreshold, cFresh.m_cInputDEQ[0][2].m_lThreshold);  // as a new band
  EXPECT_EQ(objs().m_cInputDEQ[0][2].m_lReferenceLevel, 2200);
  EXPECT_EQ(objs().m_cInputPEQ[0][6].m_lGain, 300);  // the DEQ paste leaves the EQ
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:0", "126:1"}));

  vClearQueue();
  vMenu(BRUMO_MENU_PASTE_INPUT, 0);
  // The whole paste now brings the gain, which the dynamic EQ paste before it had left behind.
  EXPECT_EQ(objs().m_cGain[0].m_lGain, -222);
  EXPECT_EQ(objs().m_cInputPEQ[0][5].m_ulFrequency, 5555u);
  EXPECT_EQ(objs().m_cInputPEQ[0][6].m_lGain, 0);       // past the Karvo bands: defaults
  EXPECT_EQ(objs().m_cGEQ[0].m_alBandGain[3], -100);    // a Karvo input has no graphic EQ
  EXPECT_EQ(strName(0), "Input A");

  // The GEQ-only paste has nothing to take from a Karvo input.
  vClearQueue();
  vMenu(BRUMO_MENU_PASTE_INPUT_GEQ, 0);
  EXPECT_EQ(objs().m_cGEQ[0].m_alBandGain[3], -100);
  // One section is still queued although no band changed, so an empty graphic EQ paste is not
  // silent on the link.
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:1"}));
}

// Outputs are numbered in two ways. Names and delays are indexed by channel, 4 to 11, while
// filters, EQ and limiters are indexed by output, 0 to 7. Channel 6 is therefore output index 2,
// and the paste on channel 9 lands on index 5. At 96 kHz type 111 becomes 108 and 209 becomes 208,
// in each linked output.
TEST_F(BrumoPasteTest, ABrumoOutputGivesUpItsSteepTypesAt96kHzInEveryLinkedOutput) {
  CBrumoDevice* pcFrom = pcAdd();
  objs(pcFrom).m_cOutputHPF[2].m_ulType = 111;
  objs(pcFrom).m_cOutputLPF[2].m_ulType = 209;
  objs(pcFrom).m_cOutputPEQ[2][15].m_ulFrequency = 1616;
  objs(pcFrom).m_cLimiter[2].m_ulAttack = 4321;
  objs(pcFrom).m_cDelay[6].m_ulDelay = 2500;
  vPutFixedName(header().ucChannelNames[6], DSP_CHANNEL_NAME_SIZE, "Ours 3");
  vMenu(BRUMO_MENU_COPY_OUTPUT, 6, pcFrom);
  EXPECT_EQ(brumo().ulOutputChannel, 6u);
  // Output masks count from the first output, not from channel 0: 0x21 has bits 0 and 5 set,
  // stored at mask entries 4 and 9.
  header().ucLinkMask[4 + 0] = header().ucLinkMask[4 + 5] = 0x21;  // outputs 1 and 6
  vMenu(BRUMO_MENU_PASTE_OUTPUT, 9);
  for (ULONG32 t : {0u, 5u}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(objs().m_cOutputHPF[t].m_ulType, 108u);
    EXPECT_EQ(objs().m_cOutputLPF[t].m_ulType, 208u);
    EXPECT_EQ(objs().m_cOutputPEQ[t][15].m_ulFrequency, 1616u);
    EXPECT_EQ(objs().m_cLimiter[t].m_ulAttack, 4321u);
    EXPECT_EQ(objs().m_cDelay[4 + t].m_ulDelay, 2500u);
    EXPECT_EQ(strName(4 + t), "Ours 3");
  }
  EXPECT_EQ(objs().m_cOutputPEQ[2][15].m_ulFrequency, 560000u);  // not linked
  // The type fixes go without the send flag: the sections carry them.
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:3", "126:4", "126:2"}));
  // The EQ-only paste keeps the steep types; so does any paste at 48 kHz.
  vMenu(BRUMO_MENU_PASTE_OUTPUT_EQ, 7);
  // Type 111 is still in the buffer, so the earlier paste replaced the types in its targets and
  // not in the copied data.
  EXPECT_EQ(objs().m_cOutputHPF[3].m_ulType, 111u);
  header().ulSampleRate = 48000;
  vMenu(BRUMO_MENU_PASTE_OUTPUT, 8);
  EXPECT_EQ(objs().m_cOutputLPF[4].m_ulType, 209u);
}

// Unlike an output from a Brumo buffer, this one brings types 111 and 211 through a whole paste at
// 96 kHz unchanged.
TEST_F(BrumoPasteTest, AKarvoOutputKeepsItsCrossoverTypesAt96kHz) {
  // At 48 kHz the types would survive anyway and the test would prove nothing, so the rate is made
  // a precondition.
  ASSERT_EQ(header().ulSampleRate, 96000u);
  karvo().ulCurrentState = KARVO_COPY_DATA_OP_CH;
  // Karvo outputs also begin at channel 4, so channel 5 is index 1 in the Karvo arrays below.
  karvo().ulOutputChannel = 5;
  CKarvoProcObjs& k = karvo().cProcObjs;
  k.m_cOutputHPF[1].m_ulType = 111;
  k.m_cOutputLPF[1].m_ulType = 211;
  k.m_cOutputPEQ[1][7].m_ulFrequency = 7070;
  k.m_cLimiter[1].m_ulAttack = 1234;
  objs().m_cOutputPEQ[3][12].m_lGain = 400;
  // The buffer is given a reference level of its own, so that the check after the paste can tell a
  // kept level from a copied one.
  k.m_cLimiter[1].vSetReferenceLevel(1000);
  const LONG32 lReference = objs().m_cLimiter[3].m_lReferenceLevel;
  vMenu(BRUMO_MENU_PASTE_OUTPUT, 7);
  EXPECT_EQ(objs().m_cOutputHPF[3].m_ulType, 111u);
  EXPECT_EQ(objs().m_cOutputLPF[3].m_ulType, 211u);
  EXPECT_EQ(objs().m_cOutputPEQ[3][7].m_ulFrequency, 7070u);
  EXPECT_EQ(objs().m_cOutputPEQ[3][12].m_lGain, 0);
  EXPECT_EQ(objs().m_cLimiter[3].m_ulAttack, 1234u);
  EXPECT_EQ(objs().m_cLimiter[3].m_lReferenceLevel, lReference);  // the target keeps its own
  EXPECT_EQ(strName(7), "Output 4");
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:3", "126:4", "126:2"}));
  vClearQueue();
  vMenu(BRUMO_MENU_PASTE_OUTPUT_EQ, 8);
  EXPECT_EQ(objs().m_cOutputHPF[4].m_ulType, 111u);
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:3", "126:4"}));
}

// Goes through three buffer states in turn, and each stage builds on the settings the one before
// left in the device.
TEST_F(BrumoPasteTest, PasteDeviceFromEitherBuffer) {
  CBrumoDevice* pcFrom = pcAdd();
  objs(pcFrom).m_cGEQ[2].m_alBandGain[0] = 500;
  objs(pcFrom).m_cOutputPEQ[7][15].m_ulFrequency = 1515;
  header(pcFrom).ucRoutingMode = 6;
  // A reserved byte is set to show that the whole header is copied, not just the fields with a
  // known use; the memcmp below covers it.
  header(pcFrom).ucReserved5[15] = 0x5A;
  vPutFixedName(header(pcFrom).ucPresetName, DSP_PRESET_NAME_SIZE, "Source");
  vMenu(BRUMO_MENU_COPY_DEVICE, 4, pcFrom);
  // A recalled preset is named before the paste, so that its fall to 0 can be seen. The pasted
  // settings no longer match that slot.
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 7;
  vMenu(BRUMO_MENU_PASTE_DEVICE, 0);
  EXPECT_EQ(objs().m_cGEQ[2].m_alBandGain[0], 500);
  EXPECT_EQ(objs().m_cOutputPEQ[7][15].m_ulFrequency, 1515u);
  EXPECT_EQ(std::memcmp(&header(), &header(pcFrom), sizeof(BrumoDeviceMemoryInfo)), 0);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 0);
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"125", "126:0", "126:1", "126:3", "126:4", "126:2"}));

  // From the Karvo buffer: the graphic EQs stay, the crosspoints come over.
  vClearQueue();
  // Empties the Brumo buffer, so the device pasted next can only come from the Karvo one.
  brumo().ulCurrentState = 0;
  karvo().ulCurrentState = KARVO_COPY_DATA_DEVICE;
  CKarvoProcObjs& k = karvo().cProcObjs;
  k.m_cMatrixGain[3][1].m_lGain = -1200;
  k.m_cOutputPEQ[7][7].m_ulFrequency = 777;
  k.m_cCompressor[0].m_ulRatio = 9;
  k.m_cCompressor[0].vSetReferenceLevel(1000);
  const LONG32 lReference = objs().m_cCompressor[0].m_lReferenceLevel;
  karvo().sMemoryInfo.ucRoutingMode = 2;
  vPutFixedName(karvo().sMemoryInfo.ucPresetName, DSP_PRESET_NAME_SIZE, "Karvo");
  vMenu(BRUMO_MENU_PASTE_DEVICE, 5);
  // 500 came with the Brumo paste above and is still there, since the Karvo buffer has no graphic
  // EQ to put in its place.
  EXPECT_EQ(objs().m_cGEQ[2].m_alBandGain[0], 500);
  EXPECT_EQ(objs().m_cMatrixGain[3][1].m_lGain, -1200);
  EXPECT_EQ(objs().m_cOutputPEQ[7][7].m_ulFrequency, 777u);
  EXPECT_NE(objs().m_cOutputPEQ[7][15].m_ulFrequency, 1515u);  // past the Karvo bands: defaults
  EXPECT_EQ(objs().m_cCompressor[0].m_ulRatio, 9u);
  EXPECT_EQ(objs().m_cCompressor[0].m_lReferenceLevel, lReference);
  EXPECT_EQ(header().ucRoutingMode, 2);
  EXPECT_EQ(strFixedName(header().ucPresetName, DSP_PRESET_NAME_SIZE), "Karvo");
  EXPECT_EQ(cQueue().size(), 6u);

  // Neither buffer holds a device: nothing is copied or sent, but the
  // device no longer names a recalled preset.
  vClearQueue();
  karvo().ulCurrentState = 0;
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 3;
  vMenu(BRUMO_MENU_PASTE_DEVICE, 5);
  EXPECT_TRUE(cQueue().empty());
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 0);
}

// The shell's pop-up, answering with a scripted tag.
struct CScriptedMenu : CFamilyShell {
  ULONG32 ulAnswer = 0;
  // Holds the last list shown. It changes only when the pop-up is called, so a marker left in it
  // shows whether that happened.
  std::vector<SFamilyMenuItem> cShown;
  // Returns the scripted tag without looking for it in the list, which is how a test can answer
  // with an item that was not offered.
  ULONG32 ulPopUpMenu(const std::string& strTitle, const std::vector<SFamilyMenuItem>& cItems) override {
    EXPECT_EQ(strTitle, "Contextual Menu");
    cShown = cItems;
    return ulAnswer;
  }
};

TEST_F(BrumoPasteTest, TheMenuCarriesOutOnlyAnOfferedItem) {
  CScriptedMenu cShell;
  vSetFamilyShell(&cShell);
  cShell.ulAnswer = BRUMO_MENU_PASTE_DEVICE;  // not offered: nothing in either buffer
  // Paste Device sets the current preset to 0 even when both buffers are empty. The 4 still being
  // there afterwards shows that the handler was never reached.
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 4;
  m_pcDevice->vShowChannelMenu(6);
  EXPECT_EQ(cTags(cShell.cShown), (std::vector<ULONG32>{1, 2, 4, 5}));
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 4);
  cShell.ulAnswer = BRUMO_MENU_COPY_OUTPUT;
  m_pcDevice->vShowChannelMenu(6);
  EXPECT_EQ(brumo().ulCurrentState, BRUMO_COPY_DATA_OP_CH);
  EXPECT_EQ(brumo().ulOutputChannel, 6u);
  // Locked with the restricted panel and the output EQ hidden: no items at all.
  {
    // The block ends the lock before the menu is opened. A std::mutex cannot be taken twice by one
    // thread, so it must not be held across a call that may lock it.
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcDevice->m_sDeviceInfo.ulLockCode = BRUMO_LOCK_RESTRICTED_PANEL | 4321;
    m_pcDevice->m_sDeviceInfo.ulRestrictionFlags = 1u << 15;
  }
  // A marker entry: had an empty menu popped up, the list would have been replaced and its size
  // would be 0.
  cShell.cShown = {{"x", 99}};
  m_pcDevice->vShowChannelMenu(6);
  EXPECT_EQ(cShell.cShown.size(), 1u);  // nothing popped up
  // The shell is a local object, so the global pointer to it has to be cleared before the test
  // returns.
  vSetFamilyShell(nullptr);
}

}  // namespace
}  // namespace vantor_test
