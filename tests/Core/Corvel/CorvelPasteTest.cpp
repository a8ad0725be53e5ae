// Corvel copy and paste through the system object's copy buffers: what each
// menu command copies, where a paste lands (the channel's link group, the
// channel itself always), what it queues, and that a buffer of another kind
// pastes nothing.
#include <string>
#include <vector>

#include "Core/Devices/Brumo/BrumoDeviceCopyData.h"
#include "Core/Devices/Corvel/CorvelChannelMenu.h"
#include "Core/Devices/Corvel/CorvelDeviceCopyData.h"
#include "Core/Devices/Tarvex/TarvexDeviceCopyData.h"
#include "Core/Devices/Trelis/KarvoDeviceCopyData.h"
#include "CorvelRoutingFixture.h"

namespace vantor_test {
namespace {

// Issues the channel menu's copy and paste commands and examines the shared copy buffer, the
// receiving settings and the queued messages. A copy writes the settings block into the core's
// buffer and marks its kind in ulCurrentState, with the source channel kept in a field for its
// side; a paste acts only when that kind matches the command. Because the buffer belongs to the
// core, one device can copy and another paste, and some tests fill it by hand instead. vMenu
// drains the platform after each command, so the checks see finished work.
class CorvelPasteTest : public CCorvelRoutingFixture {
 protected:
  void vMenu(ULONG32 ulTag, ULONG32 ulChannel, CCorvelDevice* pc = nullptr) {
    (pc ? pc : m_pcDevice)->vHandleChannelMenuSelection(ulTag, ulChannel);
    m_cPlatform.ulDrain();
  }
  CCorvelDeviceCopyData& buffer() { return *m_pcCore->pcGetCorvelCopyData(); }
  // Any nonzero state will do here; it only has to be visible that a Corvel copy sets it back to
  // 0.
  void vFillOtherBuffers() {
    m_pcCore->pcGetKarvoCopyData()->ulCurrentState = 1;
    m_pcCore->pcGetBrumoCopyData()->ulCurrentState = 2;
    m_pcCore->pcGetTarvexCopyData()->ulCurrentState = 3;
  }
  void vExpectOtherBuffersEmpty() {
    EXPECT_EQ(m_pcCore->pcGetKarvoCopyData()->ulCurrentState, 0u);
    EXPECT_EQ(m_pcCore->pcGetBrumoCopyData()->ulCurrentState, 0u);
    EXPECT_EQ(m_pcCore->pcGetTarvexCopyData()->ulCurrentState, 0u);
  }
};

TEST_F(CorvelPasteTest, EveryCopyFillsTheCorvelBufferAndEmptiesTheOthers) {
  struct SCase {
    ULONG32 ulTag, ulChannel, ulState;
  } const asCases[] = {{CORVEL_MENU_COPY_INPUT, 2, CORVEL_COPY_DATA_IP_CH},
                       {CORVEL_MENU_COPY_OUTPUT, 13, CORVEL_COPY_DATA_OP_CH},
                       {CORVEL_MENU_COPY_DEVICE, 9, CORVEL_COPY_DATA_DEVICE}};
  header().vSetName("Mine");
  for (const SCase& c : asCases) {
    SCOPED_TRACE(c.ulTag);
    vFillOtherBuffers();
    buffer().sMemoryInfo.vSetName("Before");
    // Channel 5 is not the copied channel in any row, so finding its gain in the buffer shows that
    // the whole block went over. The tag makes the value different in each row, so a block from an
    // earlier copy cannot pass.
    objs().m_cGain[5].m_lGain = -static_cast<LONG32>(c.ulTag);
    vMenu(c.ulTag, c.ulChannel);
    EXPECT_EQ(buffer().ulCurrentState, c.ulState);
    vExpectOtherBuffersEmpty();
    EXPECT_EQ(buffer().cProcObjs.m_cGain[5].m_lGain, -static_cast<LONG32>(c.ulTag));  // the whole block
    // Only a device copy takes the header.
    EXPECT_EQ(buffer().sMemoryInfo.strGetName(), c.ulState == CORVEL_COPY_DATA_DEVICE ? "Mine" : "Before");
    EXPECT_TRUE(cQueue().empty());
  }
  // The input and output copies keep separate channels, and the device copy that ran last, from
  // channel 9, changed neither.
  EXPECT_EQ(buffer().ulInputChannel, 2u);
  EXPECT_EQ(buffer().ulOutputChannel, 13u);
  // A copy from a channel of the wrong side, or one the unit lacks, copies nothing.
  buffer().ulCurrentState = 0;
  vMenu(CORVEL_MENU_COPY_INPUT, 9);
  vMenu(CORVEL_MENU_COPY_INPUT, 5);  // a four-input unit
  vMenu(CORVEL_MENU_COPY_OUTPUT, 3);
  EXPECT_EQ(buffer().ulCurrentState, 0u);
}

TEST_F(CorvelPasteTest, AnInputPastesIntoItsGroupWithTheNameOfTheCopiedSlot) {
  CRoutingCorvel* pcFrom = pcAdd(521);
  CCorvelProcObjs& s = objs(pcFrom);
  s.m_cGain[2].m_lGain = -450;
  s.m_cDelay[2].m_ulDelay = 333;
  s.m_cCompressor[2].m_ulRatio = 6;
  s.m_cInputPEQ[2][7].m_ulFrequency = 7777;
  s.m_cInputHPF[2].m_ulFrequency = 2222;
  s.m_cInputDEQ[2][1].m_ulFrequency = 8888;
  // The two devices name slot 2 differently, because the paste takes the name from the receiving
  // device's own slot and not from the source.
  header(pcFrom).vSetChannelName(2, "Theirs");
  header().vSetChannelName(2, "Ours");
  vMenu(CORVEL_MENU_COPY_INPUT, 2, pcFrom);

  // Input 1's mask names input 3 but lacks its own bit: input 1 is still
  // part of its group.
  header().ucLinkMask[1] = 0x08;
  // 0x0A is bits 1 and 3, while 0x08 above is bit 3 alone.
  header().ucLinkMask[3] = 0x0A;
  vMenu(CORVEL_MENU_PASTE_INPUT, 1);
  for (ULONG32 t : {1u, 3u}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(objs().m_cGain[t].m_lGain, -450);
    EXPECT_EQ(objs().m_cDelay[t].m_ulDelay, 333u);
    EXPECT_EQ(objs().m_cCompressor[t].m_ulRatio, 6u);
    EXPECT_EQ(objs().m_cInputPEQ[t][7].m_ulFrequency, 7777u);
    EXPECT_EQ(objs().m_cInputHPF[t].m_ulFrequency, 2222u);
    EXPECT_EQ(objs().m_cInputDEQ[t][1].m_ulFrequency, 8888u);
    EXPECT_EQ(strName(t), "Ours");
  }
  EXPECT_EQ(objs().m_cGain[2].m_lGain, 0);  // not in the group
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:0", "126:1", "126:2"}));
}

TEST_F(CorvelPasteTest, PartialPastesTakeTheirGroupOnly) {
  // Filled by hand, so each group carries a value of its own that can be looked for after the
  // paste.
  buffer().ulCurrentState = CORVEL_COPY_DATA_IP_CH;
  buffer().ulInputChannel = 0;
  CCorvelProcObjs& b = buffer().cProcObjs;
  b.m_cGain[0].m_lGain = -1;
  b.m_cInputPEQ[0][4].m_ulFrequency = 4444;
  b.m_cInputHPF[0].m_ulFrequency = 1111;
  b.m_cInputDEQ[0][0].m_ulFrequency = 5555;
  vMenu(CORVEL_MENU_PASTE_INPUT_EQ, 3);
  EXPECT_EQ(objs().m_cInputPEQ[3][4].m_ulFrequency, 4444u);
  EXPECT_EQ(objs().m_cInputHPF[3].m_ulFrequency, 1111u);
  // An input's EQ paste covers the bands and the high-pass; the DEQ has its own command, tested
  // next.
  EXPECT_NE(objs().m_cInputDEQ[3][0].m_ulFrequency, 5555u);
  EXPECT_EQ(objs().m_cGain[3].m_lGain, 0);
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:0", "126:1"}));
  vClearQueue();
  vMenu(CORVEL_MENU_PASTE_INPUT_DEQ, 2);
  EXPECT_EQ(objs().m_cInputDEQ[2][0].m_ulFrequency, 5555u);
  EXPECT_NE(objs().m_cInputPEQ[2][4].m_ulFrequency, 4444u);
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:0", "126:1"}));

  // The EQ + crossover paste of an output changes its PEQ, HPF and LPF only.
  vClearQueue();
  buffer().ulCurrentState = CORVEL_COPY_DATA_OP_CH;
  // The buffer holds a channel number here, so output 1 is 8: its gain is entry 8 but its filters
  // and limiter are entry 0.
  buffer().ulOutputChannel = 8;
  b.m_cOutputPEQ[0][15].m_ulFrequency = 15151;
  b.m_cOutputHPF[0].m_ulFrequency = 3030;
  b.m_cOutputLPF[0].m_ulFrequency = 909090;
  b.m_cGain[8].m_lGain = -808;
  b.m_cLimiter[0].m_ulAttack = 99;
  // 0x50 is 64 + 16, bits 6 and 4, so outputs 7 and 5, channels 14 and 12, form the group.
  header().ucLinkMask[12] = header().ucLinkMask[14] = 0x50;
  vMenu(CORVEL_MENU_PASTE_OUTPUT_EQ, 12);
  for (ULONG32 k : {4u, 6u}) {
    EXPECT_EQ(objs().m_cOutputPEQ[k][15].m_ulFrequency, 15151u);
    EXPECT_EQ(objs().m_cOutputHPF[k].m_ulFrequency, 3030u);
    EXPECT_EQ(objs().m_cOutputLPF[k].m_ulFrequency, 909090u);
    EXPECT_EQ(objs().m_cGain[8 + k].m_lGain, 0);
    EXPECT_NE(objs().m_cLimiter[k].m_ulAttack, 99u);
  }
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:5", "126:6"}));

  // The whole output, with the name this device gives the copied slot.
  vClearQueue();
  header().vSetChannelName(8, "Main L");
  m_pcDevice->m_bBypassAllEQ[12] = true;
  vMenu(CORVEL_MENU_PASTE_OUTPUT, 12);
  EXPECT_EQ(objs().m_cGain[14].m_lGain, -808);
  EXPECT_EQ(objs().m_cLimiter[6].m_ulAttack, 99u);
  EXPECT_EQ(strName(12), "Main L");
  EXPECT_EQ(strName(14), "Main L");
  EXPECT_TRUE(m_pcDevice->m_bBypassAllEQ[12]);  // the paste keeps the Bypass All EQ entry
  // The whole output queues the EQ paste's 126:5 and 126:6 and then 126:2.
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"126:5", "126:6", "126:2"}));
}

TEST_F(CorvelPasteTest, APasteOfAnotherKindOrAnEmptyBufferChangesNothing) {
  const CCorvelProcObjs cBefore = objs();
  // None of these is the input kind, so both input pastes must be ignored, even though the buffer
  // holds a gain of -5 that would show.
  for (ULONG32 ulState : {0u, static_cast<ULONG32>(CORVEL_COPY_DATA_DEVICE), static_cast<ULONG32>(CORVEL_COPY_DATA_OP_CH)}) {
    buffer().ulCurrentState = ulState;
    buffer().cProcObjs.m_cGain[0].m_lGain = -5;
    vMenu(CORVEL_MENU_PASTE_INPUT, 0);
    vMenu(CORVEL_MENU_PASTE_INPUT_EQ, 0);
  }
  for (ULONG32 ulState : {0u, static_cast<ULONG32>(CORVEL_COPY_DATA_IP_CH)}) {
    buffer().ulCurrentState = ulState;
    vMenu(CORVEL_MENU_PASTE_OUTPUT, 8);
    vMenu(CORVEL_MENU_PASTE_DEVICE, 8);
  }
  // Tags no item carries, and a side the tag is not for.
  buffer().ulCurrentState = CORVEL_COPY_DATA_IP_CH;
  // The kind is right this time; only the channel, an output, is wrong.
  vMenu(CORVEL_MENU_PASTE_INPUT, 8);
  vMenu(12, 0);
  vMenu(0, 0);
  EXPECT_EQ(objs().m_cGain[0].m_lGain, cBefore.m_cGain[0].m_lGain);
  EXPECT_EQ(objs().m_cGain[8].m_lGain, cBefore.m_cGain[8].m_lGain);
  EXPECT_TRUE(cQueue().empty());
}

TEST_F(CorvelPasteTest, ADevicePasteKeepsRateAndModeAndEndsTheRecalledPreset) {
  CRoutingCorvel* pcFrom = pcAdd(501);
  // Set on the crosspoint of input H, which the four-input receiver lacks, to show that the block
  // is pasted whole.
  objs(pcFrom).m_cNetworkMatrixGain[7][7].m_lGain = -1700;
  header(pcFrom).vSetName("Theirs");
  // Rate and mode get values the receiver does not have, 48000 against 96000 and 5 against 0, so
  // the checks below can tell keeping from copying.
  header(pcFrom).ulSampleRate = 48000;
  header(pcFrom).ucRoutingMode = 5;
  header(pcFrom).ucLinkMask2[4] = 0x33;
  header(pcFrom).ucReserved274[1] = 7;
  vMenu(CORVEL_MENU_COPY_DEVICE, 0, pcFrom);
  m_pcDevice->m_sDeviceInfo.ucCurrentPreset = 4;
  vMenu(CORVEL_MENU_PASTE_DEVICE, 10);
  EXPECT_EQ(objs().m_cNetworkMatrixGain[7][7].m_lGain, -1700);
  EXPECT_EQ(header().strGetName(), "Theirs");
  EXPECT_EQ(header().ucLinkMask2[4], 0x33);
  EXPECT_EQ(header().ucReserved274[1], 7);
  EXPECT_EQ(header().ulSampleRate, 96000u);
  EXPECT_EQ(header().ucRoutingMode, 0);
  EXPECT_EQ(m_pcDevice->m_sDeviceInfo.ucCurrentPreset, 0);
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"125", "126:0", "126:1", "126:2", "126:3", "126:4", "126:5", "126:6"}));
}

}  // namespace
}  // namespace vantor_test
