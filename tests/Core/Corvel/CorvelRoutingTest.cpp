// Corvel routing modes on the device: what the wizard's confirmation writes,
// stores and queues, the spread of the new link groups, the reset, the
// auto-rename and the preset mark.
#include <mutex>
#include <string>
#include <vector>

#include "Core/Devices/DSPReports.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "CorvelRoutingFixture.h"

namespace vantor_test {
namespace {

using CorvelRoutingTest = CCorvelRoutingFixture;

// The eight output mutes (gain messages), SET_CHANNEL_NAMES, SET_ROUTING_MODE,
// then the sections.
const std::vector<std::string> NAMES_THEN_SECTIONS = {"1",     "1",     "1",     "1",     "1",     "1",
                                                      "1",     "1",     "122",   "127",   "126:0", "126:1",
                                                      "126:2", "126:3", "126:4", "126:5", "126:6"};

TEST_F(CorvelRoutingTest, TwoByFourCrossoverOnAFourInputUnit) {
  XoverInfo x;
  for (ULONG32 k = 0; k < 5; ++k) x.ulFreqs[k] = 5000 * (k + 1);
  for (ULONG32 k = 0; k < 4; ++k) x.lGains[k] = -100 * static_cast<LONG32>(k);
  m_pcDevice->vSetRoutingMode(3, m_aucLinks, &x, true, false);
  EXPECT_EQ(header().ucRoutingMode, 3);
  EXPECT_EQ(cQueue(), NAMES_THEN_SECTIONS);

  // The writes came through the system object: the eight output mutes sent
  // and kept, then four ways on outputs 1-4, then crosspoints of inputs 1-4.
  const auto& c = m_pcDevice->m_cWrites;
  ASSERT_GE(c.size(), 8u);
  for (ULONG32 o = 0; o < 8; ++o) {
    EXPECT_EQ(*c[o].cParam.pcGetParamRef(), CParamRef(m_pcDevice->ulGetDeviceID(), 8 + o, DSP_OBJ_GAIN, 1));
    EXPECT_TRUE(c[o].bSend && c[o].bKeep);
  }
  ULONG32 ulWays = 0, ulCrosspoints = 0;
  for (size_t n = 8; n < c.size(); ++n) {
    const CParamRef& r = *c[n].cParam.pcGetParamRef();
    EXPECT_FALSE(c[n].bSend || c[n].bKeep);
    if (r.ulGetObject() == DSP_OBJ_MATRIX) {
      ++ulCrosspoints;
      EXPECT_LT(r.ulGetSubChannel(), 4u);
    } else {
      ++ulWays;
      EXPECT_GE(r.ulGetChannel(), 8u);
      EXPECT_LT(r.ulGetChannel(), 12u);
    }
  }
  EXPECT_EQ(ulWays, 4u * 8);  // two frequencies, two types, the low-pass switched in, delay, gain, limiter
  EXPECT_EQ(ulCrosspoints, 8u * 4 * 2);
}

TEST_F(CorvelRoutingTest, AModeAboveSevenIsKeptAndWritesNoCrossover) {
  header().ucRoutingMode = 9;
  XoverInfo x;
  m_pcDevice->vSetRoutingMode(9, m_aucLinks, &x, true, false);
  EXPECT_EQ(header().ucRoutingMode, 9);
  EXPECT_EQ(cQueue(), NAMES_THEN_SECTIONS);
  ULONG32 ulMutedCrosspoints = 0;
  for (const auto& w : m_pcDevice->m_cWrites) {
    const CParamRef& r = *w.cParam.pcGetParamRef();
    EXPECT_TRUE(r.ulGetObject() == DSP_OBJ_MATRIX || r.ulGetParameter() == GAINOBJ_PARAM_FLAG0);
    if (r.ulGetObject() == DSP_OBJ_MATRIX && r.ulGetParameter() == GAINOBJ_PARAM_FLAG0 && w.cParam.ulGetValue() == 1)
      ++ulMutedCrosspoints;
  }
  EXPECT_EQ(ulMutedCrosspoints, 32u);

  // The names know modes 0-7 only: another value leaves them and sends nothing.
  vClearQueue();
  header().vSetChannelName(0, "Mine");
  m_pcDevice->vAutoRenameCurrentMemoryChannelNames();
  EXPECT_EQ(strName(0), "Mine");
  EXPECT_TRUE(cQueue().empty());
}

TEST_F(CorvelRoutingTest, NewLinkGroupsCopyFromTheirLowestChannelOnly) {
  CCorvelProcObjs& s = objs();
  for (ULONG32 c = 0; c < 16; ++c) s.m_cGain[c].m_lGain = -10 * static_cast<LONG32>(c);
  s.m_cInputPEQ[0][3].m_ulFrequency = 1234;
  s.m_cCompressor[2].m_ulRatio = 9;
  s.m_cBandGain[1].m_lGain = -700;
  s.m_cOutputLPF[1].m_ulFrequency = 654321;
  s.m_cLocalMatrixGain[0][1].m_lGain = -900;
  header().vSetChannelName(2, "Keep");
  UCHAR auc[16];
  std::memcpy(auc, m_aucLinks, 16);
  auc[0] = auc[2] = 0x05;   // inputs 1 and 3
  auc[9] = auc[11] = 0x0A;  // outputs 2 and 4
  auc[8 + 5] = 0xE0;        // output 6 with 7 and 8, from its own byte only: 6 leads
  m_pcDevice->vSetRoutingMode(0, auc, nullptr, false, false);
  EXPECT_EQ(s.m_cGain[2].m_lGain, 0);  // input 3 took input 1's settings
  EXPECT_EQ(s.m_cInputPEQ[2][3].m_ulFrequency, 1234u);
  EXPECT_EQ(s.m_cCompressor[0].m_ulRatio, s.m_cCompressor[1].m_ulRatio);  // input 1 is never a target
  EXPECT_EQ(s.m_cGain[1].m_lGain, -10);                                   // linked with nothing higher
  EXPECT_EQ(s.m_cGain[11].m_lGain, -90);
  EXPECT_EQ(s.m_cBandGain[3].m_lGain, -700);
  EXPECT_EQ(s.m_cOutputLPF[3].m_ulFrequency, 654321u);
  EXPECT_EQ(s.m_cGain[14].m_lGain, -130);
  EXPECT_EQ(s.m_cGain[15].m_lGain, -130);
  EXPECT_EQ(s.m_cLocalMatrixGain[0][3].m_lGain, 0);  // matrices, names and masks are not copied
  EXPECT_EQ(strName(2), "Keep");
  EXPECT_EQ(header().ucLinkMask[2], 0x05);
  EXPECT_EQ(header().ucLinkMask[13], 0xE0);
  EXPECT_EQ(header().ucRoutingMode, 0);
  // Mode 0 leaves the matrix: only the output mutes are written.
  EXPECT_EQ(m_pcDevice->m_cWrites.size(), 8u);
}

TEST_F(CorvelRoutingTest, TheResetRestoresTheChannelsButNotMatricesOrNames) {
  CCorvelProcObjs& s = objs();
  s.m_cInputPEQ[3][5].m_ulFrequency = 1;
  s.m_cOutputPEQ[7][15].m_ulFrequency = 2;
  s.m_cBandGain[2].m_lGain = -600;
  s.m_cDelay[4].m_ulDelay = 500;
  s.m_cLocalMatrixGain[1][2].m_lGain = -1200;
  s.m_cNetworkMatrixGain[2][1].m_lGain = -1300;
  header().vSetChannelName(8, "Sub");
  m_pcDevice->vSetRoutingMode(0, m_aucLinks, nullptr, false, true);
  EXPECT_EQ(s.m_cInputPEQ[3][5].m_ulFrequency, 100000u);
  EXPECT_EQ(s.m_cOutputPEQ[7][15].m_ulFrequency, 560000u);
  EXPECT_EQ(s.m_cBandGain[2].m_lGain, 0);
  EXPECT_EQ(s.m_cDelay[4].m_ulDelay, 0u);
  EXPECT_EQ(s.m_cLocalMatrixGain[1][2].m_lGain, -1200);
  EXPECT_EQ(s.m_cNetworkMatrixGain[2][1].m_lGain, -1300);
  EXPECT_EQ(s.m_cInputDEQ[0][0].m_lReferenceLevel, 2200);
  EXPECT_EQ(strName(8), "Sub");
}

TEST_F(CorvelRoutingTest, AutoRenameByModeSendsTheHeader) {
  header().ucRoutingMode = 4;
  m_pcDevice->vAutoRenameCurrentMemoryChannelNames();
  const char* const apch[16] = {"Input A", "Input B", "Input C", "Input D", "Input E", "Input F", "Input G", "Input H",
                                "A LF",    "A HF",    "B LF",    "B HF",    "C LF",    "C HF",    "D LF",    "D HF"};
  for (ULONG32 c = 0; c < 16; ++c) EXPECT_EQ(strName(c), apch[c]) << c;
  EXPECT_EQ(cQueue(), (std::vector<std::string>{"125"}));  // the header carries the names, not SET_CHANNEL_NAMES
  header().ucRoutingMode = 0;
  m_pcDevice->vAutoRenameCurrentMemoryChannelNames();
  EXPECT_EQ(strName(8), "Output 1");
  EXPECT_EQ(strName(15), "Output 8");
}

TEST_F(CorvelRoutingTest, ThePresetMarkIsSetOnceAfterARecall) {
  UCHAR& uc = m_pcDevice->m_sDeviceInfo.ucCurrentPreset;
  m_pcDevice->vSetPresetModified(true);
  EXPECT_EQ(uc, 0);  // nothing recalled
  uc = 3;
  m_pcDevice->m_bUpdatingFromDevice = true;
  m_pcDevice->vSetPresetModified(true);
  EXPECT_EQ(uc, 3);  // values from the unit
  m_pcDevice->m_bUpdatingFromDevice = false;
  m_pcDevice->vSetPresetModified(true);
  EXPECT_EQ(uc, 0x83);
  m_pcDevice->vSetPresetModified(true);
  EXPECT_EQ(uc, 0x83);
  m_pcDevice->vSetPresetModified(false);
  EXPECT_EQ(uc, 3);
}

TEST_F(CorvelRoutingTest, OnlyTheFourInputTypesWithoutANetworkLackIt) {
  for (ULONG32 ulType : {501u, 511u, 512u, 513u, 514u, 521u, 522u, 523u, 524u, 525u}) {
    CCorvelDevice d(m_pcCore.get(), ulType, 99, "", CXPMACAddress());
    EXPECT_EQ(d.bHasNetworkMatrix(), ulType < 511 || ulType > 514) << ulType;
  }
}

// A value the unit reported before the wizard confirmed (a pull's answer
// still waiting for the main thread) is older than what the wizard wrote:
// applying it afterwards must not undo the crossover.
TEST_F(CorvelRoutingTest, AValueReportedBeforeTheWizardDoesNotUndoIt) {
  const ULONG32 ulID = m_pcDevice->ulGetDeviceID();
  ULONG32 ulSequence;
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    ulSequence = m_pcDevice->ulGetEditSequence();
  }
  m_pcCore->vPostReportedParameters(
      {CParam(CParamRef(ulID, 8, CORVEL_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, 16, 0), 777, PARAM_FREQ)}, 0, ulSequence);
  XoverInfo x;
  for (ULONG32 k = 0; k < 5; ++k) x.ulFreqs[k] = 5000 * (k + 1);
  m_pcDevice->vSetRoutingMode(3, m_aucLinks, &x, true, false);
  const ULONG32 ulWritten = m_pcDevice->m_cProcObjs.m_cOutputHPF[0].m_ulFrequency;
  ASSERT_NE(ulWritten, 777u);
  m_pcDevice->m_cWrites.clear();
  m_pcCore->vApplyReportedParameters();
  EXPECT_EQ(m_pcDevice->m_cProcObjs.m_cOutputHPF[0].m_ulFrequency, ulWritten);
  EXPECT_TRUE(m_pcDevice->m_cWrites.empty());
}

}  // namespace
}  // namespace vantor_test
