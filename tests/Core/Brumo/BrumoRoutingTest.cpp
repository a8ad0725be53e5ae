// Brumo routing modes: the matrix of each mode, the crossover and link
// groups of the wizard, the reset, the names a mode gives, and the device as
// the wizard sees it.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "BrumoRoutingFixture.h"
#include "Core/FamilyDialogs.h"

namespace vantor_test {
namespace {

// Drives the device's routing mode changes and reads the outcome from its settings, its header and
// its send queue. A test prepares gains, mutes, links or crossover values, calls vSetRoutingMode
// directly or through a scripted wizard, drains the platform and only then checks. Channels 0-3
// are inputs and 4-11 outputs, while matrix, limiter and output filter arrays count outputs from
// 0, so output 1 is gain channel 4 but filter 0. Bit 0 of a flag byte is the mute, which makes a
// crosspoint open when that bit is clear.
class BrumoRoutingTest : public CBrumoRoutingFixture {
 protected:
  // The input whose crosspoint of output o is on, -1 for none, -2 for several.
  int iOpenInput(ULONG32 o) {
    int iInput = -1;
    for (ULONG32 i = 0; i < 4; ++i)
      if (!(objs().m_cMatrixGain[i][o].m_ucFlags & 1)) {
        // A second open input ends the search, so a correct one cannot hide a wrong one.
        if (iInput >= 0) return -2;
        iInput = static_cast<int>(i);
      }
    return iInput;
  }
  // Leaves two open inputs on each output, at a gain that is not zero: output index 0 has inputs 0
  // and 2 open, index 1 has 1 and 3. A mode that does not rewrite the matrix then shows up as -2
  // from iOpenInput.
  void vScrambleMatrix() {
    for (ULONG32 i = 0; i < 4; ++i)
      for (ULONG32 o = 0; o < 8; ++o) {
        objs().m_cMatrixGain[i][o].m_lGain = -500;
        objs().m_cMatrixGain[i][o].m_ucFlags = (i + o) % 2;
      }
  }
  std::vector<std::string> cLast(size_t n) {
    const std::vector<std::string> c = cQueue();
    return c.size() < n ? c : std::vector<std::string>(c.end() - static_cast<std::ptrdiff_t>(n), c.end());
  }
};

// The routing table of the crossover modes: which input (A-D) feeds each output.
struct SModeRow {
  ULONG32 ulMode;
  // The letter at position o is the input for output index o. Subtracting 'A' turns it into the
  // matrix index, so 'C' is input 2.
  const char* pchInputs;  // outputs 1-8
};

class BrumoModeMatrix : public BrumoRoutingTest, public ::testing::WithParamInterface<SModeRow> {};

TEST_P(BrumoModeMatrix, EachOutputTakesItsInputAtUnityGain) {
  const SModeRow& r = GetParam();
  vScrambleMatrix();
  m_pcDevice->vSetRoutingMode(r.ulMode, m_aucLinks, nullptr, false, false);
  m_cPlatform.ulDrain();
  for (ULONG32 o = 0; o < 8; ++o) {
    EXPECT_EQ(iOpenInput(o), r.pchInputs[o] - 'A') << "output " << o + 1;
    // Gains are checked on the muted crosspoints as well, since the mode has to clear the whole
    // matrix and not only the routes it opens.
    for (ULONG32 i = 0; i < 4; ++i) EXPECT_EQ(objs().m_cMatrixGain[i][o].m_lGain, 0);
  }
  // The wizard's own crosspoint edits keep the crossover mode.
  EXPECT_EQ(header().ucRoutingMode, r.ulMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, BrumoModeMatrix,
                         ::testing::Values(SModeRow{2, "AAAAAAAA"}, SModeRow{3, "AAAABBBB"}, SModeRow{4, "AABBCCDD"},
                                           SModeRow{5, "AAABBBCD"}, SModeRow{6, "AAABBBBB"},
                                           SModeRow{7, "AABBCDCD"}),
                         [](const ::testing::TestParamInfo<SModeRow>& i) { return std::to_string(i.param.ulMode); });

TEST_F(BrumoRoutingTest, MixMatrixKeepsTheMatrixAndFreeRoutingOnlyTheMutes) {
  vScrambleMatrix();
  m_pcDevice->vSetRoutingMode(0, m_aucLinks, nullptr, false, false);
  m_cPlatform.ulDrain();
  // Input 1 and output 2 add up to 3, an odd sum, so the scramble left this crosspoint muted at
  // -500.
  EXPECT_EQ(objs().m_cMatrixGain[1][2].m_lGain, -500);
  EXPECT_EQ(objs().m_cMatrixGain[1][2].m_ucFlags, 1);
  // Runs on the matrix that mode 0 has just left alone. It is not scrambled again, so the mutes
  // checked below are still those of the first scramble.
  m_pcDevice->vSetRoutingMode(1, m_aucLinks, nullptr, false, false);
  m_cPlatform.ulDrain();
  for (ULONG32 i = 0; i < 4; ++i)
    for (ULONG32 o = 0; o < 8; ++o) {
      EXPECT_EQ(objs().m_cMatrixGain[i][o].m_lGain, 0);
      EXPECT_EQ(objs().m_cMatrixGain[i][o].m_ucFlags, (i + o) % 2);
    }
  EXPECT_EQ(header().ucRoutingMode, 1);
}

TEST_F(BrumoRoutingTest, Mode3CrossoverWithLinkedSidesMutesRoutesCopiesAndSends) {
  // Output 3 is muted already: it gets no mute message of its own.
  objs().m_cGain[6].m_ucFlags |= 1;
  XoverInfo x;
  // Five edges bound four ways: way w has its high-pass at edge w and its low-pass at edge w + 1,
  // so the three inner edges each serve two neighbouring ways.
  const ULONG32 aulFreqs[5] = {2000, 10000, 50000, 300000, 1800000};
  for (ULONG32 r = 0; r < 5; ++r) {
    x.ulFreqs[r] = aulFreqs[r];
    x.ulXoverTypes[r] = 100 + 2 * r;
  }
  for (ULONG32 w = 0; w < 4; ++w) {
    // Each way gets values of its own, so a value that lands on the wrong way is noticed.
    x.ulDelays[w] = 100 * (w + 1);
    x.lGains[w] = -100 * static_cast<LONG32>(w + 1);
    x.lLimiters[w] = -300 * static_cast<LONG32>(w + 1);
  }
  x.ulDelays[3] = 5000000;  // beyond the delay's 1.3 s: limited
  // The first four masks are the inputs, each alone. In the output masks bit n stands for output
  // index n, so 0x11 links outputs 1 and 5, and each way of the first side is tied to the same way
  // of the second.
  UCHAR aucLinks[12] = {0x01, 0x02, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
  m_pcDevice->vSetRoutingMode(3, aucLinks, &x, true, false);
  m_cPlatform.ulDrain();
  const CBrumoProcObjs& s = objs();
  for (ULONG32 w = 0; w < 4; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(s.m_cOutputHPF[w].m_ulFrequency, aulFreqs[w]);
    EXPECT_EQ(s.m_cOutputLPF[w].m_ulFrequency, aulFreqs[w + 1]);
    EXPECT_EQ(s.m_cOutputHPF[w].m_ulType, 100 + 2 * w);
    // Low-pass types are numbered 100 above the high-pass ones. Way 0 takes edge 1, type 102, and
    // stores 202.
    EXPECT_EQ(s.m_cOutputLPF[w].m_ulType, 202 + 2 * w);
    EXPECT_EQ(s.m_cOutputLPF[w].m_ucBypass, 0);
    EXPECT_EQ(s.m_cDelay[4 + w].m_ulDelay, w < 3 ? 100 * (w + 1) : 1300000u);
    EXPECT_EQ(s.m_cGain[4 + w].m_lGain, -100 * static_cast<LONG32>(w + 1));
    EXPECT_EQ(s.m_cLimiter[w].m_lThreshold, -300 * static_cast<LONG32>(w + 1));
    // The second side is a copy of the first.
    EXPECT_EQ(s.m_cOutputHPF[w + 4].m_ulFrequency, aulFreqs[w]);
    EXPECT_EQ(s.m_cOutputLPF[w + 4].m_ulFrequency, aulFreqs[w + 1]);
    EXPECT_EQ(s.m_cOutputLPF[w + 4].m_ulType, 202 + 2 * w);
    EXPECT_EQ(s.m_cLimiter[w + 4].m_lThreshold, s.m_cLimiter[w].m_lThreshold);
    EXPECT_EQ(s.m_cGain[8 + w].m_lGain, s.m_cGain[4 + w].m_lGain);
    EXPECT_EQ(s.m_cDelay[8 + w].m_ulDelay, s.m_cDelay[4 + w].m_ulDelay);
    // Mode 3 feeds outputs 1-4 from input A and 5-8 from B. The links copy the settings of a side
    // but must not copy its route.
    EXPECT_EQ(iOpenInput(w), 0);
    EXPECT_EQ(iOpenInput(w + 4), 1);
  }
  // The outputs are still muted once the mode is set.
  for (ULONG32 c = 4; c < 12; ++c) EXPECT_EQ(s.m_cGain[c].m_ucFlags & 1, 1) << c;
  EXPECT_EQ(std::memcmp(header().ucLinkMask, aucLinks, 12), 0);
  EXPECT_EQ(header().ucRoutingMode, 3);
  // Seven mutes went at once (kept); the crossover and the matrix only
  // through the sections that follow the names and the links.
  const std::vector<std::string> c = cQueue();
  // Eight outputs less the one already muted give seven mutes, followed by seven further messages.
  // The check has to be an ASSERT because the next line steps seven entries into the list.
  ASSERT_EQ(c.size(), 7u + 7u);
  EXPECT_EQ(std::vector<std::string>(c.begin() + 7, c.end()),
            (std::vector<std::string>{"122", "127", "126:0", "126:1", "126:3", "126:4", "126:2"}));
}

TEST_F(BrumoRoutingTest, ACrossoverAskedForInAModeWithoutWaysIsLeftOut) {
  XoverInfo x;
  x.ulFreqs[0] = 12345;
  // These modes have no ways to put a crossover on. The request must be dropped without stopping
  // the mode change itself.
  for (ULONG32 ulMode : {0u, 1u, 2u}) {
    m_pcDevice->vSetRoutingMode(ulMode, m_aucLinks, &x, true, false);
    m_cPlatform.ulDrain();
    EXPECT_NE(objs().m_cOutputHPF[0].m_ulFrequency, 12345u) << ulMode;
    EXPECT_EQ(header().ucRoutingMode, ulMode);
  }
  EXPECT_EQ(iOpenInput(7), 0);  // mode 2 still routed its matrix
}

TEST_F(BrumoRoutingTest, InputLinksCopyTheLeaderAndResetGivesTheDefaults) {
  objs().m_cGain[0].m_lGain = -300;
  objs().m_cCompressor[0].m_ulRatio = 7;
  objs().m_cGEQ[0].m_alBandGain[5] = -600;
  objs().m_cInputDEQ[0][2].m_ulFrequency = 4321;
  objs().m_cGain[3].m_lGain = -900;
  UCHAR aucLinks[12];
  std::memcpy(aucLinks, m_aucLinks, 12);
  // Inputs 0-2 share mask 0x07 and input 0, the lowest, is the one copied. Input 3 keeps its own
  // mask, and its -900 shows that the copy stays inside the group.
  aucLinks[0] = aucLinks[1] = aucLinks[2] = 0x07;
  m_pcDevice->vSetRoutingMode(0, aucLinks, nullptr, false, false);
  m_cPlatform.ulDrain();
  // Gain, compressor, GEQ and DEQ are each sampled with one field, so leaving any of these blocks
  // out of the copy fails here.
  for (ULONG32 i : {1u, 2u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(objs().m_cGain[i].m_lGain, -300);
    EXPECT_EQ(objs().m_cCompressor[i].m_ulRatio, 7u);
    EXPECT_EQ(objs().m_cGEQ[i].m_alBandGain[5], -600);
    EXPECT_EQ(objs().m_cInputDEQ[i][2].m_ulFrequency, 4321u);
  }
  EXPECT_EQ(objs().m_cGain[3].m_lGain, -900);

  // The reset: every channel at its defaults, crosspoints and header as they were.
  objs().m_cOutputPEQ[2][15].m_ulFrequency = 1234;
  objs().m_cOutputLPF[6].m_ucBypass = 0;
  objs().m_cOutputLPF[6].m_ulFrequency = 1000;
  objs().m_cMatrixGain[1][2].m_lGain = -700;
  // The last argument asks for the reset. Mode 0 is used because it leaves the matrix alone, so
  // the crosspoint gain of -700 can be followed through the reset.
  m_pcDevice->vSetRoutingMode(0, m_aucLinks, nullptr, false, true);
  m_cPlatform.ulDrain();
  EXPECT_EQ(objs().m_cGain[0].m_lGain, 0);
  // Input 1 got its -600 through the link copy, so the reset has to reach followers as well as the
  // leader.
  EXPECT_EQ(objs().m_cGEQ[1].m_alBandGain[5], 0);
  EXPECT_EQ(objs().m_cOutputPEQ[2][15].m_ulFrequency, 560000u);
  EXPECT_EQ(objs().m_cInputPEQ[3][0].m_ulFrequency, 3175u);
  EXPECT_EQ(objs().m_cOutputLPF[6].m_ucBypass, 1);
  EXPECT_EQ(objs().m_cOutputLPF[6].m_ulFrequency, 2000000u);
  // Thresholds are stored as absolute levels, so the default is the 2200 reference itself and not
  // 0.
  EXPECT_EQ(objs().m_cLimiter[0].m_lThreshold, 2200);
  EXPECT_EQ(objs().m_cInputDEQ[0][0].m_lThreshold, 2200);
  EXPECT_EQ(objs().m_cCompressor[0].m_lReferenceLevel, 2200);
  EXPECT_EQ(objs().m_cMatrixGain[1][2].m_lGain, -700);
  // The mask passed with this call replaces the 0x07 stored by the first one.
  EXPECT_EQ(header().ucLinkMask[1], 0x02);
}

// The names of modes 2, 3 and 7, channels 0-11.
struct SNameRow {
  ULONG32 ulMode;
  // Inputs come first at 0-3, then the outputs at 4-11.
  std::vector<std::string> cNames;
};

TEST_F(BrumoRoutingTest, AutoRenameByMode) {
  // Mode 1 stands last on purpose of the check after the loop, which expects its "Output 8" to be
  // still there.
  const SNameRow aRows[] = {
      {2,
       {"Input A", "Unused", "Unused", "Unused", "Output 1", "Output 2", "Output 3", "Output 4", "Output 5", "Output 6",
        "Output 7", "Output 8"}},
      {3,
       {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left LMF", "Left HMF", "Left HF", "Right LF",
        "Right LMF", "Right HMF", "Right HF"}},
      {7,
       {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left HF", "Right LF", "Right HF", "Aux Out 1",
        "Aux Out 2", "Unused", "Unused"}},
      {1,
       {"Input A", "Input B", "Input C", "Input D", "Output 1", "Output 2", "Output 3", "Output 4", "Output 5",
        "Output 6", "Output 7", "Output 8"}},
  };
  for (const SNameRow& r : aRows) {
    SCOPED_TRACE(r.ulMode);
    vClearQueue();
    // Written straight into the header so that renaming is tested without the matrix and link work
    // of a mode change.
    header().ucRoutingMode = static_cast<UCHAR>(r.ulMode);
    m_pcDevice->vAutoRenameCurrentMemoryChannelNames();
    for (ULONG32 c = 0; c < 12; ++c) EXPECT_EQ(strName(c), r.cNames[c]) << c;
    // All twelve names travel in one header message, not one message per channel.
    EXPECT_EQ(cQueue(), (std::vector<std::string>{"125"}));
  }
  // A damaged mode byte (from a file or the unit) names nothing and sends nothing.
  vClearQueue();
  // The modes used in these tests run from 0 to 7, so 8 is the first value past them.
  header().ucRoutingMode = 8;
  m_pcDevice->vAutoRenameCurrentMemoryChannelNames();
  EXPECT_EQ(strName(11), "Output 8");
  EXPECT_TRUE(cQueue().empty());
}

// The family dialogs' wizard, scripted.
struct CScriptedWizard : CFamilyDialogs {
  // Has to be set before the wizard runs, because calling an empty std::function throws.
  std::function<void(CRoutingWizardDevice*)> fn;
  ULONG32 ulRunRoutingWizard(CRoutingWizardDevice* pc) override {
    fn(pc);
    return 1;
  }
};

// The wizard offers every type; at 96 kHz the 48 dB ones become 24 dB
// Linkwitz-Riley (108, 208), as copies and loads make them.
TEST_F(BrumoRoutingTest, TheWizardsCrossoverAt96kHzTakesOnlyTypesTheUnitRuns) {
  for (ULONG32 ulRate : {48000u, 96000u}) {
    SCOPED_TRACE(ulRate);
    header().ulSampleRate = ulRate;
    XoverInfo x;
    // Three types above 108, one exactly at it and one below: at 96 kHz the first group must
    // change and the other two must stay.
    const ULONG32 aulTypes[5] = {111, 109, 108, 110, 100};
    for (ULONG32 r = 0; r < 5; ++r) {
      x.ulFreqs[r] = 2000 * (r + 1);
      x.ulXoverTypes[r] = aulTypes[r];
    }
    UCHAR aucLinks[12] = {0x01, 0x02, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    m_pcDevice->vSetRoutingMode(3, aucLinks, &x, true, false);
    m_cPlatform.ulDrain();
    for (ULONG32 w = 0; w < 4; ++w) {
      SCOPED_TRACE(w);
      const ULONG32 ulHigh = ulRate == 96000 ? std::min(aulTypes[w], 108u) : aulTypes[w];
      // The limit is applied before the 100 for low-pass is added. At 96 kHz way 0 takes type 109,
      // which becomes 108 and is stored as 208; way 3 takes 100 and stays at 200.
      const ULONG32 ulLow = ulRate == 96000 ? std::min(aulTypes[w + 1], 108u) : aulTypes[w + 1];
      EXPECT_EQ(objs().m_cOutputHPF[w].m_ulType, ulHigh);
      EXPECT_EQ(objs().m_cOutputLPF[w].m_ulType, ulLow + 100);
    }
  }
}

TEST_F(BrumoRoutingTest, TheWizardSeesTheDeviceAndSetsItsMode) {
  CScriptedWizard cWizard;
  vSetFamilyDialogs(&cWizard);
  header().ucLinkMask[4] = header().ucLinkMask[8] = 0x11;
  header().ucRoutingMode = 1;
  cWizard.fn = [this](CRoutingWizardDevice* pc) {
    EXPECT_EQ(pc->eGetLinkLayout(), ROUTING_LINKS_4_INPUTS);
    EXPECT_EQ(pc->ulGetNumXoverTypes(), 12u);
    EXPECT_FALSE(pc->bIsSixOutputDevice());
    EXPECT_TRUE(pc->bOffersFreeRouting());
    EXPECT_EQ(pc->ulGetRoutingMode(), 1u);
    // Zeroed and longer than the device's twelve masks, so a write past them would show in byte
    // 12.
    UCHAR auc[ROUTING_NUM_LINK_BYTES] = {};
    pc->vGetLinkBytes(auc);
    EXPECT_EQ(auc[8], 0x11);
    EXPECT_EQ(auc[12], 0);  // only the device's twelve bytes
    XoverInfo x;
    x.lLimiters[0] = 9000;
    pc->vLimitXoverInfo(x);
    EXPECT_EQ(x.lLimiters[0], 2200);  // at most the reference level
    pc->vSetRoutingMode(4, m_aucLinks, &x, false, false);
    pc->vAutoRenameCurrentMemoryChannelNames();
  };
  EXPECT_EQ(ulRunDSPRoutingWizard(m_pcDevice), 1u);
  // The wizard is a local object, so the registered pointer has to go before the test returns.
  vSetFamilyDialogs(nullptr);
  m_cPlatform.ulDrain();
  EXPECT_EQ(header().ucRoutingMode, 4);
  EXPECT_EQ(strName(4), "A LF");
  // Mode 4 pairs the outputs as AABBCCDD, which gives output 8 input D.
  EXPECT_EQ(iOpenInput(7), 3);
}

TEST_F(BrumoRoutingTest, TheWizardCommandRunsTheWizardWithTheFlagSet) {
  CScriptedWizard cWizard;
  vSetFamilyDialogs(&cWizard);
  // Connects the device's command to the wizard function. Without it the parameter set below would
  // have no wizard to run.
  CBrumoDevice::sGlue().fnRunRoutingWizard = ulRunDSPRoutingWizard<CBrumoDevice>;
  bool bOpenDuring = false;
  cWizard.fn = [&](CRoutingWizardDevice* pc) {
    // The flag is sampled while the wizard runs, since it has to be clear again by the time the
    // command returns.
    bOpenDuring = m_pcDevice->m_bRoutingWizardOpen;
    pc->vSetRoutingMode(5, m_aucLinks, nullptr, false, false);
  };
  CParam c(CParamRef(m_pcDevice->ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, BRUMO_PARAM_ROUTING_WIZARD), 1u, PARAM_BOOL);
  std::vector<CXPRect> cRects;
  m_pcCore->vSetParameter(&c, cRects, nullptr, true, false, true);
  m_cPlatform.ulDrain();
  // The glue is shared by the whole class, so it is put back to its empty state for the tests that
  // follow.
  CBrumoDevice::sGlue() = CBrumoDevice::SCommandGlue();
  vSetFamilyDialogs(nullptr);
  EXPECT_TRUE(bOpenDuring);
  EXPECT_FALSE(m_pcDevice->m_bRoutingWizardOpen);
  EXPECT_EQ(header().ucRoutingMode, 5);  // its crosspoints kept the mode
  // Mode 5 routes AAABBBCD, so output 7 takes input C.
  EXPECT_EQ(iOpenInput(6), 2);
}

}  // namespace
}  // namespace vantor_test
