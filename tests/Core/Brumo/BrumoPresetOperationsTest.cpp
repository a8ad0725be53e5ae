// Brumo preset operations against an offline device with a stub panel:
// the store request's bytes and the stored slot, deletes, the queue keeping
// stores and deletes of different slots, the reset's section order, the GEQ
// flattening across a link and the PEQ reset around locked bands.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "BrumoParamsFixture.h"

namespace vantor_test {
namespace {

// A text in a zero-filled field.
std::string strField(const std::string& str, size_t ulSize) { return str + std::string(ulSize - str.size(), '\0'); }

// Drives an offline device and inspects what it leaves behind: the queued messages, the preset
// slots and the messages the fake platform records. The tests set device members directly, call
// one operation and then compare payload bytes and state.
class BrumoPresetOperationsTest : public CBrumoParamsFixture {
 protected:
  // Message ids, with the section id after a SET_PRESET_DATA ("126/2").
  std::vector<std::string> cQueueShape() {
    std::vector<std::string> c;
    // The ids are taken once and then indexed together with strPayload(i), so the queue must not
    // change while this loop runs.
    const std::vector<ULONG32> cIDs = cQueueIDs();
    for (size_t i = 0; i < cIDs.size(); ++i) {
      std::string s = std::to_string(cIDs[i]);
      // A SET_PRESET_DATA payload starts with a four-byte preset word, so the section id is its
      // fifth byte: message 126 with a 2 there becomes "126/2".
      if (cIDs[i] == SET_PRESET_DATA) s += "/" + std::to_string(strPayload(i)[4]);
      c.push_back(s);
    }
    return c;
  }
  // The device's mutex covers only the lookup. The returned pointer is used after the lock is
  // gone, so fetch it once the operation has finished and drop it before the queue changes again.
  const CCommsMessage* pcQueued(size_t i) {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    return m_pcDevice->pcGetQueuedMessage(i);
  }
  // Marks slot index n as used by writing the device's memory only, so nothing is queued. The
  // slot's settings stay as they were; only the used mark, the name and the recall flags change.
  void vUseSlot(ULONG32 n, const char* pchName, ULONG32 ulRecallFlags) {
    m_pcDevice->m_ucPresetUsed[n] = 1;
    vPutFixedName(m_pcDevice->m_sPresetMemoryInfo[n].ucPresetName, DSP_PRESET_NAME_SIZE, pchName);
    m_pcDevice->m_sPresetMemoryInfo[n].ulRecallFlags = ulRecallFlags;
  }
  // Looks for a sent redraw of the whole panel that names this device's panel. Any match in the
  // recorded list is enough, so it tells neither how many redraws there were nor which call caused
  // them.
  bool bRedrawnWhole() {
    const uintptr_t ulPanel = reinterpret_cast<uintptr_t>(m_pcDevice->pcGetControlPanel());
    for (const SCoreMessage& s : m_cPlatform.cMessages())
      if (s.ulCode == CORE_MSG_REDRAW_PANEL_ALL && s.bSent && s.ulData1 == ulPanel) return true;
    return false;
  }
  // Both accessors return references, so a test's writes go straight into the device's live
  // settings and header.
  CBrumoProcObjs& cCurrent() { return m_pcDevice->m_cCurrentSettings; }
  BrumoDeviceMemoryInfo& sHeader() { return m_pcDevice->m_sCurrentMemoryInfo; }
};

TEST_F(BrumoPresetOperationsTest, StoreSendsTheSlotsNameWithTheCurrentChannelsAndKeepsTheSlotsName) {
  static const char* const kNames[12] = {"Vox", "Gtr", "Keys", "Bass", "Top L", "Top R",
                                         "Sub L", "Sub R", "Fill", "Delay", "Mon 1", "Mon 2"};
  // Each channel gets a different name, so a swapped or shifted field in the payload shows up in
  // the byte comparison.
  for (ULONG32 c = 0; c < 12; ++c) vPutFixedName(sHeader().ucChannelNames[c], DSP_CHANNEL_NAME_SIZE, kNames[c]);
  vPutFixedName(sHeader().ucPresetName, DSP_PRESET_NAME_SIZE, "Current Settings");
  // Each member of a link carries the mask of the whole group, so both entries are set to 0x03.
  sHeader().ucLinkMask[0] = sHeader().ucLinkMask[1] = 0x03;  // inputs A and B linked
  sHeader().ucRoutingMode = 3;
  sHeader().ulRecallFlags = 0;
  // The slot's name and recall flags differ from those in the current header, which shows which
  // side each stored value came from.
  vUseSlot(5, "Gala", 0x5);
  // Bit 7 is the modified mark and the rest is the preset number, so this is preset 2, modified.
  // The store has to replace both parts.
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 0x82;

  m_pcDevice->vStorePreset(5);

  ASSERT_EQ(1u, cQueueIDs().size());
  const CCommsMessage* cQ[1] = {pcQueued(0)};
  EXPECT_EQ(static_cast<ULONG32>(STORE_PRESET), cQ[0]->ulGetMessageID());
  EXPECT_EQ(COMMS_DEVICE_LEVEL_CHANNEL, cQ[0]->lGetChannel());
  EXPECT_EQ(0, cQ[0]->lGetSubIndex());
  EXPECT_TRUE(cQ[0]->bExpectReply());
  EXPECT_TRUE(cQ[0]->bKeep());
  EXPECT_EQ(100u, cQ[0]->ulGetTimeout());
  // The explicit lengths keep the zero bytes, at which a plain literal would end. The second word
  // counts what follows it: 64 for the name, 12 x 12 for the channel names, 12 link masks and 1
  // routing byte make 221, and the two leading words bring the payload to 229.
  std::string strExpected = std::string("\x05\x00\x00\x00", 4)  // slot index 5
                            + std::string("\xDD\x00\x00\x00", 4)  // 221 bytes follow
                            + strField("Gala", 64);                // the slot's name, not the current one
  for (const char* pch : kNames) strExpected += strField(pch, 12);  // inputs A-D, outputs 1-8
  // Input and output masks each count from bit 0, so output 1 has 0x01 just as an unlinked input A
  // would.
  strExpected += std::string("\x03\x03\x04\x08\x01\x02\x04\x08\x10\x20\x40\x80", 12);  // link masks
  strExpected += "\x03";                                                                 // routing mode
  ASSERT_EQ(229u, strExpected.size());
  EXPECT_EQ(strExpected, strPayload(0));

  const BrumoDeviceMemoryInfo& sSlot = m_pcDevice->m_sPresetMemoryInfo[5];
  EXPECT_EQ("Gala", strFixedName(sSlot.ucPresetName, DSP_PRESET_NAME_SIZE));
  EXPECT_EQ("Sub R", strFixedName(sSlot.ucChannelNames[7], DSP_CHANNEL_NAME_SIZE));
  EXPECT_EQ(3, sSlot.ucRoutingMode);
  EXPECT_EQ(0x03, sSlot.ucLinkMask[1]);
  // A used slot keeps its recall flags, and the current header takes them.
  EXPECT_EQ(0x5u, sSlot.ulRecallFlags);
  EXPECT_EQ(0x5u, sHeader().ulRecallFlags);
  EXPECT_EQ(6, m_pcDevice->m_sDeviceInfo.ucCurrentPreset);  // slot 6, not modified
  EXPECT_TRUE(bRedrawnWhole());

  // A fresh slot starts with no recall flags, whatever it held.
  m_pcDevice->m_sPresetMemoryInfo[7].ulRecallFlags = 0x3;
  // Slot 7 was not marked as used, so its leftover 0x3 is dropped. The current header follows the
  // slot here too: its 0x5 from the first store becomes 0.
  m_pcDevice->vStorePreset(7);
  EXPECT_EQ(1, m_pcDevice->m_ucPresetUsed[7]);
  EXPECT_EQ(0u, m_pcDevice->m_sPresetMemoryInfo[7].ulRecallFlags);
  EXPECT_EQ(0u, sHeader().ulRecallFlags);
}

TEST_F(BrumoPresetOperationsTest, AStoredSlotHoldsTheEQAsBeforeTheBypassAllCommand) {
  // Input B: bands 0 and 2 were active and the command bypassed all eight;
  // output 3 (channel 6): band 15 likewise.
  for (CFilterObj& c : cCurrent().m_cInputPEQ[1]) c.m_ucBypass = 1;
  m_pcDevice->m_abEQBypassAll[1] = true;
  // The mask remembers the bands that were active before the command, one bit per band: 0x5 is
  // bits 0 and 2. The store uses it to put those bypass flags back in the slot's copy.
  m_pcDevice->m_aulEQBypassMask[1] = 0x5;
  for (CFilterObj& c : cCurrent().m_cOutputPEQ[2]) c.m_ucBypass = 1;
  // These two arrays are indexed by channel, the filters by output: output index 2 is channel 4 +
  // 2 = 6.
  m_pcDevice->m_abEQBypassAll[6] = true;
  m_pcDevice->m_aulEQBypassMask[6] = 0x8000;
  // A value the bypass command has no part in, to show that the rest of the band is copied
  // unchanged.
  cCurrent().m_cInputPEQ[1][4].m_ulFrequency = 123400;

  m_pcDevice->vStorePreset(0);

  const CBrumoProcObjs& cSlot = m_pcDevice->m_cPresetSettings[0];
  for (ULONG32 b = 0; b < BRUMO_NUM_INPUT_PEQ; ++b) {
    // Only the remembered bands are active again in the slot. The live settings keep all eight
    // bypassed, because the command is still in force there.
    EXPECT_EQ(b == 0 || b == 2 ? 0 : 1, cSlot.m_cInputPEQ[1][b].m_ucBypass) << b;
    EXPECT_EQ(1, cCurrent().m_cInputPEQ[1][b].m_ucBypass) << b;
  }
  for (ULONG32 b = 0; b < BRUMO_NUM_OUTPUT_PEQ; ++b)
    EXPECT_EQ(b == 15 ? 0 : 1, cSlot.m_cOutputPEQ[2][b].m_ucBypass) << b;
  EXPECT_EQ(123400u, cSlot.m_cInputPEQ[1][4].m_ulFrequency);
  // A channel without the command is stored as it is.
  EXPECT_EQ(cCurrent().m_cInputPEQ[0][3].m_ucBypass, cSlot.m_cInputPEQ[0][3].m_ucBypass);
}

// All four messages must survive side by side. If a later store replaced a queued one with the
// same id, slot 2 would never reach the device.
TEST_F(BrumoPresetOperationsTest, StoresAndDeletesOfDifferentSlotsAreAllSent) {
  vUseSlot(2, "Two", 0);
  vUseSlot(3, "Three", 0);
  m_pcDevice->vStorePreset(2);
  m_pcDevice->vStorePreset(3);
  // A delete takes its slot from the selection, not from an argument, so the selection is set
  // before each call.
  m_pcDevice->m_ulSelectedPreset = 2;
  m_pcDevice->vDeleteSelectedPreset();
  m_pcDevice->m_ulSelectedPreset = 3;
  m_pcDevice->vDeleteSelectedPreset();
  ASSERT_EQ(4u, cQueueIDs().size());
  const CCommsMessage* cQ[4] = {pcQueued(0), pcQueued(1), pcQueued(2), pcQueued(3)};
  const ULONG32 aulIDs[4] = {STORE_PRESET, STORE_PRESET, CLEAR_PRESET, CLEAR_PRESET};
  const char aucSlots[4] = {2, 3, 2, 3};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(aulIDs[i], cQ[i]->ulGetMessageID()) << i;
    // The slot index is a little-endian word, so for these small indexes its first byte is enough.
    EXPECT_EQ(aucSlots[i], strPayload(i)[0]) << i;
  }
  EXPECT_EQ(std::string("\x03\x00\x00\x00", 4), strPayload(3));  // CLEAR_PRESET: the slot index alone
  EXPECT_TRUE(cQ[3]->bKeep());
  EXPECT_TRUE(cQ[3]->bExpectReply());
}

TEST_F(BrumoPresetOperationsTest, DeleteRenamesTheSlotAndClearsTheCurrentPresetOnlyWhenItIsThatSlot) {
  struct SCase {
    UCHAR ucCurrentBefore, ucCurrentAfter;
  };
  // Slot index 5 is number 6; the modified bit does not prevent the match.
  for (const SCase& s : {SCase{6, 0}, SCase{0x86, 0}, SCase{0x85, 0x85}, SCase{7, 7}}) {
    // The slot is filled again in each round, because the delete before it cleared the used mark,
    // the name and the flags.
    vUseSlot(5, "Gala", 0x9);
    m_pcDevice->m_ulSelectedPreset = 5;
    m_pcDevice->m_sDeviceInfo.ucCurrentPreset = s.ucCurrentBefore;
    m_pcDevice->vDeleteSelectedPreset();
    // With 0x86 the number under the modified bit is 6, which matches index 5 and gives 0. With
    // 0x85 it is 5, another slot, so the byte stays whole with its modified bit.
    EXPECT_EQ(s.ucCurrentAfter, m_pcDevice->m_sDeviceInfo.ucCurrentPreset) << int(s.ucCurrentBefore);
    EXPECT_EQ(0, m_pcDevice->m_ucPresetUsed[5]);
    // The default name uses the number, which is the index plus one.
    EXPECT_EQ("Preset 6", strFixedName(m_pcDevice->m_sPresetMemoryInfo[5].ucPresetName, DSP_PRESET_NAME_SIZE));
    EXPECT_EQ(0u, m_pcDevice->m_sPresetMemoryInfo[5].ulRecallFlags);
  }
  EXPECT_TRUE(bRedrawnWhole());
}

TEST_F(BrumoPresetOperationsTest, ResetQueuesTheMatrixFirstAndMutesEveryOutput) {
  vPutFixedName(sHeader().ucPresetName, DSP_PRESET_NAME_SIZE, "Show");
  sHeader().ucRoutingMode = 5;
  sHeader().ulRecallFlags = 0x7;
  cCurrent().m_cInputPEQ[2][1].m_lGain = 600;
  // The remembered bypass state has to go with the settings. If it stayed, a later store would
  // apply the old mask to bands that have been reset.
  m_pcDevice->m_abEQBypassAll[3] = true;
  m_pcDevice->m_aulEQBypassMask[3] = 0xFF;
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 4;

  m_pcDevice->vResetCurrentSettings();

  // The comparison is exact, so it fixes both the order and the absence of further messages.
  // Message 125 carries no section id and appears bare.
  EXPECT_EQ((std::vector<std::string>{"126/2", "125", "126/0", "126/1", "126/3", "126/4"}), cQueueShape());
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(0, strPayload(i)[0]);  // the current settings
  EXPECT_EQ("Current Settings", strFixedName(sHeader().ucPresetName, DSP_PRESET_NAME_SIZE));
  EXPECT_EQ(0, sHeader().ucRoutingMode);
  EXPECT_EQ(0u, sHeader().ulRecallFlags);
  EXPECT_EQ(0, cCurrent().m_cInputPEQ[2][1].m_lGain);
  for (ULONG32 c = 0; c < BRUMO_NUM_CHANNELS; ++c) {
    // Channels 0 to 3 are inputs and stay open; 4 to 11 are outputs and get the mute bit, bit 0 of
    // the gain flags.
    EXPECT_EQ(c >= BRUMO_MAX_INPUTS, (cCurrent().m_cGain[c].m_ucFlags & 0x1) != 0) << c;
    EXPECT_FALSE(m_pcDevice->m_abEQBypassAll[c]);
    EXPECT_EQ(0u, m_pcDevice->m_aulEQBypassMask[c]);
  }
  EXPECT_EQ(0, m_pcDevice->m_sDeviceInfo.ucCurrentPreset);
  // One graph update with four bits combined, not four separate updates.
  EXPECT_EQ(std::vector<ULONG32>{CBrumoDevice::BRUMO_GRAPH_PEQ | CBrumoDevice::BRUMO_GRAPH_DEQ |
                                 CBrumoDevice::BRUMO_GRAPH_GEQ | CBrumoDevice::BRUMO_GRAPH_COMPRESSOR},
            m_sPanel.cGraphs);
  EXPECT_TRUE(bRedrawnWhole());
}

TEST_F(BrumoPresetOperationsTest, FlatteningTheGEQOfALinkedInputSendsOneMessage) {
  sHeader().ucLinkMask[0] = sHeader().ucLinkMask[1] = 0x03;  // A with B
  // All four inputs start away from flat, so the untouched C and D prove that the change stops at
  // the link.
  for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) cCurrent().m_cGEQ[i].m_alBandGain[10] = -300;
  m_pcDevice->m_ulActiveChannel = 1;

  m_pcDevice->vForceGEQFlat();

  ASSERT_EQ(1u, cQueueIDs().size());
  const CCommsMessage* cQ[1] = {pcQueued(0)};
  // The message names the active channel only, although A's bands are flattened locally as well.
  EXPECT_EQ(1, cQ[0]->lGetChannel());
  EXPECT_TRUE(cQ[0]->bKeep());
  EXPECT_EQ(28u * 4, cQ[0]->ulGetPayloadLength());  // every band's gain, all 0 dB
  EXPECT_EQ(std::string(28 * 4, '\0'), strPayload(0));
  EXPECT_EQ(0, cCurrent().m_cGEQ[0].m_alBandGain[10]);
  EXPECT_EQ(0, cCurrent().m_cGEQ[1].m_alBandGain[10]);
  EXPECT_EQ(-300, cCurrent().m_cGEQ[2].m_alBandGain[10]);
  EXPECT_EQ(-300, cCurrent().m_cGEQ[3].m_alBandGain[10]);
}

TEST_F(BrumoPresetOperationsTest, PEQResetSkipsLockedBandsAndSendsTheSidesSections) {
  // Outputs 1 and 2 (channels 4, 5) linked; output 3 alone.
  sHeader().ucLinkMask[4] = sHeader().ucLinkMask[5] = 0x03;
  for (ULONG32 o : {0u, 1u, 2u})
    for (CFilterObj& c : cCurrent().m_cOutputPEQ[o]) c.m_lGain = 450;
  // The locked band is on the linked partner, not on the active channel, so locks must be checked
  // for each output and band separately.
  cCurrent().m_cOutputPEQ[1][7].m_ucLock = 0x80;  // the whole filter locked
  cCurrent().m_cOutputPEQ[1][7].m_ulFrequency = 77700;
  m_pcDevice->m_ulActiveChannel = 4;

  m_pcDevice->vResetPEQ();

  EXPECT_EQ((std::vector<std::string>{"126/3", "126/4"}), cQueueShape());
  for (ULONG32 o : {0u, 1u})
    for (ULONG32 b = 0; b < BRUMO_NUM_OUTPUT_PEQ; ++b) {
      const CFilterObj& c = cCurrent().m_cOutputPEQ[o][b];
      if (o == 1 && b == 7) {
        EXPECT_EQ(450, c.m_lGain);
        // A locked band is skipped as a whole: it keeps its frequency as well as its gain.
        EXPECT_EQ(77700u, c.m_ulFrequency);
        continue;
      }
      EXPECT_EQ(0, c.m_lGain) << o << " " << b;
      EXPECT_EQ(g_aulBrumoOutputPEQFrequencies[b], c.m_ulFrequency) << o << " " << b;
    }
  // Output 3 is outside the link and keeps its gain.
  EXPECT_EQ(450, cCurrent().m_cOutputPEQ[2][0].m_lGain);
  EXPECT_EQ(std::vector<ULONG32>{CBrumoDevice::BRUMO_GRAPH_PEQ}, m_sPanel.cGraphs);
  EXPECT_TRUE(bRedrawnWhole());

  // An input: its own bands at the input frequencies, section 1 alone.
  vClearQueue();
  // Moved off its default first; otherwise the check below would pass even if the reset did
  // nothing.
  cCurrent().m_cInputPEQ[2][5].m_ulFrequency = 1000;
  m_pcDevice->m_ulActiveChannel = 2;
  m_pcDevice->vResetPEQ();
  EXPECT_EQ((std::vector<std::string>{"126/1"}), cQueueShape());
  EXPECT_EQ(g_aulBrumoInputPEQFrequencies[5], cCurrent().m_cInputPEQ[2][5].m_ulFrequency);
}

}  // namespace
}  // namespace vantor_test
