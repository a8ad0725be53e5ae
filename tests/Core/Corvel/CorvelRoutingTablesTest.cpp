// The Corvel routing tables: which crosspoints each mode opens on four- and
// eight-input units, the 2-way crossover's writes, and the names the
// auto-rename gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/DSPReports.h"
#include "Core/Devices/DSPRouting.h"
#include "Core/ProcObjs/GainObj.h"

namespace vantor_test {
namespace {

// Asks the routing code for the list of edits a mode produces and checks that list directly,
// without a device object or a send queue. The edits fall into three groups: mutes of the outputs,
// crosspoint writes to the matrix and, when crossover data is passed, the settings of each way.
// cCrosspoints folds the matrix edits into a map that the feed and mode tests compare with their
// expectations, while the crossover test looks at what remains. The name tests are separate and
// query the channel name for each mode and slot.
constexpr ULONG32 ID = 7;

// Crosspoint writes of a mode: per (output slot, input) the mute value
// written (-1 none) and whether the gain was set to 0 dB.
struct SCross {
  // Staying at -1 tells a crosspoint whose mute was left alone from one that was explicitly opened
  // with 0.
  int iMute = -1;
  bool bGain = false;
};
// Keys are the output's channel slot, 8-15, and the input, 0-7. The rules that hold for every
// matrix edit are checked on the way, so each caller gets them too.
std::map<std::pair<ULONG32, ULONG32>, SCross> cCrosspoints(const std::vector<SDSPRoutingEdit>& c) {
  std::map<std::pair<ULONG32, ULONG32>, SCross> m;
  for (const SDSPRoutingEdit& s : c) {
    const CParamRef& r = *s.cParam.pcGetParamRef();
    // Output mutes and crossover settings travel in the same list and are not crosspoints.
    if (r.ulGetObject() != DSP_OBJ_MATRIX) continue;
    EXPECT_EQ(r.ulGetIndex(), ID);  // the index word names the device
    EXPECT_FALSE(s.bSendAndKeep);
    // The entry is created by the first write to a crosspoint, so the size of the map is the
    // number of distinct crosspoints touched.
    SCross& x = m[{r.ulGetChannel(), r.ulGetSubChannel()}];
    if (r.ulGetParameter() == GAINOBJ_PARAM_FLAG0) {
      // Edits are visited in list order, so a gain already noted here means that it was written
      // ahead of its mute.
      EXPECT_FALSE(x.bGain) << "the mute goes before the gain";
      x.iMute = static_cast<int>(s.cParam.ulGetValue());
    } else if (r.ulGetParameter() == GAINOBJ_PARAM_GAIN) {
      EXPECT_EQ(s.cParam.lGetValue(), 0);
      x.bGain = true;
    }
  }
  return m;
}

// The inputs (letters) that feed outputs 1-8 on an eight-input unit; a
// four-input unit takes the letters up to D.
struct SFeedCase {
  ULONG32 ulMode;
  // One letter per input that is open, with 'A' as input 0. Several letters mean the output mixes
  // them: "CEG" opens inputs 2, 4 and 6.
  const char* apchFeeds[8];
};
// Modes 0 and 1 are absent because they write no crosspoint mutes, so there is no open or closed
// state to compare; a separate test covers them.
const SFeedCase g_asFeeds[] = {
    {2, {"A", "A", "A", "A", "A", "A", "A", "A"}},
    {3, {"A", "A", "A", "A", "B", "B", "B", "B"}},
    {4, {"A", "A", "B", "B", "C", "C", "D", "D"}},
    {5, {"A", "A", "A", "B", "B", "B", "CEG", "DFH"}},
    {6, {"A", "A", "A", "B", "B", "B", "B", "B"}},
    {7, {"A", "A", "B", "B", "CEG", "DFH", "CEG", "DFH"}},
};

class CorvelFeedTable : public ::testing::TestWithParam<std::tuple<SFeedCase, ULONG32>> {};

// On a four-input unit the loop ends at D, so a feed of "CEG" shrinks to input C alone and "DFH"
// to D.
TEST_P(CorvelFeedTable, OpensExactlyTheModesCrosspoints) {
  const auto& [sCase, ulInputs] = GetParam();
  const auto c = cDSPRoutingModeEdits(CCorvelDevice::sGetRoutingTarget(ID, ulInputs), sCase.ulMode, nullptr);
  const auto m = cCrosspoints(c);
  // The expected size is 32 or 64. A larger map would mean a write to an input beyond the unit's
  // own.
  EXPECT_EQ(m.size(), 8 * ulInputs);  // no input the unit lacks
  for (ULONG32 o = 0; o < 8; ++o)
    for (ULONG32 i = 0; i < ulInputs; ++i) {
      SCOPED_TRACE("output " + std::to_string(o + 1) + " input " + std::to_string(i));
      // A letter found in the feed string means open, so the mute must be written as 0; a missing
      // one requires 1. Both differ from the -1 of an untouched mute, so closed crosspoints need
      // an explicit write as well.
      const bool bOpen = std::string(sCase.apchFeeds[o]).find(static_cast<char>('A' + i)) != std::string::npos;
      // Outputs are channels 8-15. This stops the test before the at() calls below would throw on
      // a missing key.
      ASSERT_TRUE(m.count({8 + o, i}));
      EXPECT_EQ(m.at({8 + o, i}).iMute, bOpen ? 0 : 1);
      EXPECT_TRUE(m.at({8 + o, i}).bGain);
    }
}

INSTANTIATE_TEST_SUITE_P(ModesAndInputs, CorvelFeedTable,
                         ::testing::Combine(::testing::ValuesIn(g_asFeeds), ::testing::Values(4u, 8u)),
                         [](const auto& i) {
                           // Gives names such as Mode5With4Inputs; gtest requires them to be
                           // unique and free of spaces and punctuation.
                           return "Mode" + std::to_string(std::get<0>(i.param).ulMode) + "With" +
                                  std::to_string(std::get<1>(i.param)) + "Inputs";
                         });

// Covers the modes the feed table cannot express: 0, free routing (1) and two values outside the
// known modes.
TEST(CorvelRoutingEdits, OutputsMutedFirstThenTheMatrixByMode) {
  for (ULONG32 ulMode : {0u, 1u, 8u, 200u}) {
    SCOPED_TRACE(ulMode);
    const auto c = cDSPRoutingModeEdits(CCorvelDevice::sGetRoutingTarget(ID, 8), ulMode, nullptr);
    // Every output slot 8-15 muted, sent and kept, before anything else.
    ASSERT_GE(c.size(), 8u);
    // The position in the list matters: the first eight edits must be the mutes, in slot order, so
    // the outputs are silent before the matrix changes.
    for (ULONG32 o = 0; o < 8; ++o) {
      const CParamRef& r = *c[o].cParam.pcGetParamRef();
      EXPECT_EQ(r, CParamRef(ID, 8 + o, DSP_OBJ_GAIN, GAINOBJ_PARAM_FLAG0));
      EXPECT_EQ(c[o].cParam.ulGetValue(), 1u);
      EXPECT_TRUE(c[o].bSendAndKeep);
    }
    const auto m = cCrosspoints(c);
    if (ulMode == 0) {
      EXPECT_TRUE(m.empty());  // the matrix is not touched
      continue;
    }
    EXPECT_EQ(m.size(), 64u);
    for (const auto& [k, x] : m) {
      EXPECT_TRUE(x.bGain);
      // Mode 1 still sets each of the 64 gains to 0 dB, but must leave iMute at -1.
      EXPECT_EQ(x.iMute, ulMode == 1 ? -1 : 1);  // free routing keeps the mutes; an unknown mode closes all
    }
  }
}

// Each way lies between two neighbouring entries: way k takes its high-pass (index 16) from entry
// k and its low-pass (index 17) from entry k + 1. So 180000 is both the low-pass of output 8 and
// the high-pass of output 9. Low-pass types are written 100 higher, so 105 becomes 205.
TEST(CorvelRoutingEdits, TwoWayCrossoverValuesOnTheFirstTwoOutputs) {
  XoverInfo x;
  const ULONG32 p = 4000, q = 180000, r = 2000000, u = 101, v = 105, w = 110;
  x.ulFreqs[0] = p, x.ulFreqs[1] = q, x.ulFreqs[2] = r;
  x.ulXoverTypes[0] = u, x.ulXoverTypes[1] = v, x.ulXoverTypes[2] = w;
  x.ulDelays[0] = 100, x.ulDelays[1] = 250;
  x.lGains[0] = -300, x.lGains[1] = 150;
  x.lLimiters[0] = -1000, x.lLimiters[1] = -500;
  const auto c = cDSPRoutingModeEdits(CCorvelDevice::sGetRoutingTarget(ID, 4), 4, &x);
  std::vector<std::pair<CParamRef, int64_t>> cWays;
  for (const SDSPRoutingEdit& s : c) {
    const CParamRef& ref = *s.cParam.pcGetParamRef();
    // Drops the matrix edits and the output mutes, the only edits here that are sent and kept,
    // which leaves the crossover settings.
    if (ref.ulGetObject() == DSP_OBJ_MATRIX || s.bSendAndKeep) continue;
    // Gains and limiter levels can be negative; read as unsigned, -300 would turn into 4294966996
    // and never match.
    const bool bSigned = ref.ulGetObject() == DSP_OBJ_LIMITER ||
                         (ref.ulGetObject() == DSP_OBJ_GAIN && ref.ulGetParameter() == GAINOBJ_PARAM_GAIN);
    cWays.emplace_back(ref, bSigned ? s.cParam.lGetValue() : static_cast<int64_t>(s.cParam.ulGetValue()));
  }
  auto F = [](ULONG32 ch, ULONG32 par, ULONG32 idx) { return CParamRef(ID, ch, DSP_OBJ_FILTER, par, idx); };
  // Compared as a sequence, so the order counts too: frequencies of both outputs, then types,
  // low-pass switches, delays, gains and limiters. An edit for a third output would also fail the
  // comparison.
  const std::vector<std::pair<CParamRef, int64_t>> cExpected = {
      {F(8, 2, 16), p},        {F(8, 2, 17), q},        {F(9, 2, 16), q},        {F(9, 2, 17), r},
      {F(8, 4, 16), u},        {F(8, 4, 17), v + 100},  {F(9, 4, 16), v},        {F(9, 4, 17), w + 100},
      {F(8, 5, 17), 0},        {F(9, 5, 17), 0},
      {CParamRef(ID, 8, DSP_OBJ_DELAY, 0), 100},       {CParamRef(ID, 9, DSP_OBJ_DELAY, 0), 250},
      {CParamRef(ID, 8, DSP_OBJ_GAIN, 0), -300},       {CParamRef(ID, 9, DSP_OBJ_GAIN, 0), 150},
      {CParamRef(ID, 8, DSP_OBJ_LIMITER, 0), -1000},   {CParamRef(ID, 9, DSP_OBJ_LIMITER, 0), -500}};
  EXPECT_EQ(cWays, cExpected);

  // Modes without ways and a value above 7 write no crossover.
  for (ULONG32 ulMode : {0u, 1u, 2u, 9u}) {
    for (const SDSPRoutingEdit& s : cDSPRoutingModeEdits(CCorvelDevice::sGetRoutingTarget(ID, 8), ulMode, &x))
      EXPECT_TRUE(s.bSendAndKeep || s.cParam.pcGetParamRef()->ulGetObject() == DSP_OBJ_MATRIX) << ulMode;
  }
}

// The names of the sixteen slots (inputs 1-8, outputs 1-8) by mode.
struct SNameCase {
  ULONG32 ulMode;
  // Indexed by slot: inputs in 0-7, outputs in 8-15.
  std::vector<std::string> cNames;
};
const std::vector<std::string> PLAIN_OUTPUTS = {"Output 1", "Output 2", "Output 3", "Output 4",
                                                "Output 5", "Output 6", "Output 7", "Output 8"};
const std::vector<std::string> LETTERED_INPUTS = {"Input A", "Input B", "Input C", "Input D",
                                                  "Input E", "Input F", "Input G", "Input H"};
// The first list is taken by value, so appending to it leaves the shared constants unchanged.
std::vector<std::string> cJoin(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::vector<SNameCase>& cNameCases() {
  static const std::vector<SNameCase> c = {
      {0, cJoin(LETTERED_INPUTS, PLAIN_OUTPUTS)},
      {1, cJoin(LETTERED_INPUTS, PLAIN_OUTPUTS)},
      {2, cJoin({"Input A", "Unused", "Unused", "Unused", "Unused", "Unused", "Unused", "Unused"}, PLAIN_OUTPUTS)},
      {3, {"In Left", "In Right", "Unused", "Unused", "Unused", "Unused", "Unused", "Unused", "Left LF", "Left LMF",
           "Left HMF", "Left HF", "Right LF", "Right LMF", "Right HMF", "Right HF"}},
      {4, cJoin(LETTERED_INPUTS, {"A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"})},
      {5, {"In Left", "In Right", "Aux In 1", "Aux In 2", "Aux In 3", "Aux In 4", "Aux In 5", "Aux In 6", "Left LF",
           "Left MF", "Left HF", "Right LF", "Right MF", "Right HF", "Aux Out 1", "Aux Out 2"}},
      {6, {"In Left", "In Right", "Unused", "Unused", "Unused", "Unused", "Unused", "Unused", "Left LF", "Left MF",
           "Left HF", "Right LF", "Right MF", "Right HF", "Unused", "Unused"}},
      {7, {"In Left", "In Right", "Aux In 1", "Aux In 2", "Aux In 3", "Aux In 4", "Aux In 5", "Aux In 6", "Left LF",
           "Left HF", "Right LF", "Right HF", "Aux Out 1", "Aux Out 2", "Unused", "Unused"}},
  };
  return c;
}

TEST(CorvelAutoRenameNames, EveryModeNamesAllSixteenSlots) {
  for (const SNameCase& s : cNameCases()) {
    SCOPED_TRACE(s.ulMode);
    // Stops a list of the wrong length before the loop indexes past its end.
    ASSERT_EQ(s.cNames.size(), 16u);
    for (ULONG32 c = 0; c < 16; ++c)
      EXPECT_EQ(strGetRoutingModeChannelName(s.ulMode, c, false, ROUTING_LINKS_8_INPUTS), s.cNames[c]) << c;
  }
  // Past the modes and the slots: nothing.
  EXPECT_EQ(strGetRoutingModeChannelName(8, 0, false, ROUTING_LINKS_8_INPUTS), "");
  // Slots count from zero, so 16 is the first one past the outputs.
  EXPECT_EQ(strGetRoutingModeChannelName(0, 16, false, ROUTING_LINKS_8_INPUTS), "");
  // The four-input layout is as it was: outputs from slot 4.
  EXPECT_EQ(strGetRoutingModeChannelName(0, 4, false, ROUTING_LINKS_4_INPUTS), "Output 1");
}

}  // namespace
}  // namespace vantor_test
