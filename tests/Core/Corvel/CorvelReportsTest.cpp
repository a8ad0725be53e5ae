// The Corvel channel reports decoded into parameter values: the 304-byte
// input and 520-byte output reports against bytes laid out field by field,
// the single-object frames, and the malformed forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Devices/Corvel/CorvelReports.h"
#include "Core/Devices/DSPReports.h"
#include "Core/ProcObjs/DelayObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"
#include "support/ReportTestHelpers.h"

namespace vantor_test {
namespace {

// Builds Corvel reports field by field, decodes them and checks the address, type and value of the
// parameters that come out. Two tests decode whole channel reports, one decodes frames holding a
// single object, and the last feeds frames the decoder has to refuse. The channel number picks the
// layout: 0-7 are read as inputs and 8-15 as outputs, which differ in length, in the objects they
// hold and in their filter bands. Gains and thresholds are in hundredths of a dB.
constexpr ULONG32 DEVICE = 0x2345;
// Thresholds arrive relative to this level and are delivered as absolute values by adding it: a
// reported -1000 becomes -1000 + 2200 = 1200.
constexpr LONG32 LIMITER_REF = 2200;

// Payload words are unsigned, so a negative gain goes in as its two's complement pattern: -1200 is
// stored as 0xFFFFFB50 and has to come back as -1200.
ULONG32 w(LONG32 l) { return static_cast<ULONG32>(l); }

// Bytes that are not set stay zero but still decode to parameters. The wanted list therefore names
// only chosen values, and the size check accounts for the rest.
TEST(CorvelReports, WholeInputReport) {
  SPayload s(CORVEL_INPUT_REPORT_SIZE);
  // The flags share one byte at offset 12: bit 0 becomes parameter 1 and bit 1 parameter 2, so
  // 0x01 must give 1 and 0.
  s.w(0, w(-1200)).b(12, 0x01);                                            // gain -12 dB, muted
  s.w(16, w(-1000)).w(20, 5000).w(24, 100000).w(28, 300).w(32, 4);         // compressor, threshold relative
  // Band 1 fills bytes 84 to 127. The order of the fields is not the order of the parameter
  // numbers: the type at 84 is parameter 4, the gain at 92 is parameter 1.
  s.w(84, 1).w(88, 100000).w(92, w(-600)).w(96, 141).b(100, 1);            // DEQ band 1: type .. bypass
  s.w(104, w(-500)).w(108, 2000).w(112, 50000).w(116, w(-300)).w(120, 3);  // threshold .. ratio
  s.w(124, 0x10000002);                                                    // mode word
  // A PEQ band takes 20 bytes and band 0 starts at 128, so band 7 starts at 128 + 7 * 20 = 268.
  s.w(268, 1).w(272, 400000).w(276, 250).w(280, 70).b(284, 1);             // PEQ band 7
  // The high-pass is reported as filter index 8, right after the eight PEQ bands. It has no gain
  // or Q, so it gives three parameters where a band gives five.
  s.w(288, 103).w(292, 8000).b(296, 1);                                    // high-pass
  s.w(300, 2500);                                                          // delay
  std::vector<CParam> c;
  ASSERT_TRUE(bDecodeCorvelChannelReport(DEVICE, 5, s.auc.data(), s.ulLength(), LIMITER_REF, c));
  // Gain, compressor, two DEQ bands, eight PEQ bands, high-pass and delay: 76 parameters in all.
  EXPECT_EQ(c.size(), 3u + 5 + 2 * 12 + 8 * 5 + 3 + 1);
  vExpectReported(c, DEVICE, 5,
                  {{0, 0, 0, 0, PARAM_GAIN, -1200},
                   {0, 1, 0, 0, PARAM_BOOL, 1},
                   {0, 2, 0, 0, PARAM_BOOL, 0},
                   {5, 0, 0, 0, PARAM_GAIN, 1200},  // -10 dB below the 22 dB reference
                   {5, 2, 0, 0, PARAM_TIME_US, 5000},
                   {5, 3, 0, 0, PARAM_TIME_US, 100000},
                   {5, 4, 0, 0, PARAM_GAIN, 300},
                   {5, 1, 0, 0, PARAM_RATIO, 4},
                   {6, 4, 1, 0, PARAM_MULTI, 1},
                   {6, 2, 1, 0, PARAM_FREQ, 100000},
                   {6, 1, 1, 0, PARAM_GAIN, -600},
                   {6, 3, 1, 0, PARAM_Q, 141},
                   {6, 11, 1, 0, PARAM_BOOL, 1},
                   {6, 5, 1, 0, PARAM_GAIN, 1700},
                   {6, 7, 1, 0, PARAM_TIME_US, 2000},
                   {6, 8, 1, 0, PARAM_TIME_US, 50000},
                   {6, 9, 1, 0, PARAM_GAIN, -300},
                   {6, 6, 1, 0, PARAM_RATIO, 3},
                   {6, 10, 1, 0, PARAM_MULTI, 2},           // mode low: the low byte
                   {6, 12, 1, 0, PARAM_MULTI, 0x10000000},  // mode high, not shifted
                   {6, 5, 0, 0, PARAM_GAIN, 2200},          // band 0's zero threshold is the reference
                   {3, 4, 7, 0, PARAM_MULTI, 1},
                   {3, 2, 7, 0, PARAM_FREQ, 400000},
                   {3, 1, 7, 0, PARAM_GAIN, 250},
                   {3, 3, 7, 0, PARAM_Q, 70},
                   {3, 5, 7, 0, PARAM_BOOL, 1},
                   {3, 4, 8, 0, PARAM_MULTI, 103},
                   {3, 2, 8, 0, PARAM_FREQ, 8000},
                   {3, 5, 8, 0, PARAM_BOOL, 1},
                   {2, 0, 0, 0, PARAM_DELAY, 2500}});
  EXPECT_EQ(c.front().cGetParamRef(), CParamRef(DEVICE, 5, DSP_OBJ_GAIN, GAINOBJ_PARAM_GAIN));
  EXPECT_EQ(c.back().cGetParamRef(), CParamRef(DEVICE, 5, DSP_OBJ_DELAY, DELAYOBJ_PARAM_DELAY));
}

// Here the filters, the gain and the limiter each carry a lock byte that the input report does not
// have. That makes six parameters for a PEQ band instead of five, and four for the gain instead of
// three.
TEST(CorvelReports, WholeOutputReportWithEightCrosspoints) {
  SPayload s(CORVEL_OUTPUT_REPORT_SIZE);
  // Band 15 starts at 15 * 20 = 300. The byte at 316 is delivered as a boolean, while the lock
  // beside it keeps its whole value, 0x81.
  s.w(300, 2).w(304, 560000).w(308, w(-300)).w(312, 200).b(316, 1).b(317, 0x81);  // PEQ band 15
  s.w(320, 104).w(324, 4000).b(328, 1).b(329, 0x81);                               // HPF
  // The switch byte at 340 stays zero, so parameter 5 must be 0 although the lock next to it is
  // set; reading the wrong one of the two would show here.
  s.w(332, 207).w(336, 1600000).b(341, 0x01);                                      // LPF, lock only
  s.w(344, w(-400)).b(356, 0x03).b(357, 0x81);                                     // gain, mute and phase, lock
  s.w(360, 0).w(364, 1000).w(368, 8).w(372, 600).w(376, 16).w(380, 1).b(384, 0x81);  // limiter
  s.w(388, w(-100));                                                               // input 0, unmuted
  // Crosspoints lie 16 bytes apart, so input 7 starts at 388 + 7 * 16 = 500 and its flags follow
  // 12 bytes later.
  s.w(500, w(-600)).b(512, 0x02);                                                  // input 7, flags 2
  s.w(516, 7000);                                                                  // delay
  // The same bytes are decoded against two references. Only the limiter threshold may follow the
  // reference; the other gains must stay as reported.
  for (LONG32 lRef : {2200, 1400}) {
    SCOPED_TRACE(lRef);
    std::vector<CParam> c;
    ASSERT_TRUE(bDecodeCorvelChannelReport(DEVICE, 12, s.auc.data(), s.ulLength(), lRef, c));
    // Sixteen bands, two pass filters, gain, limiter, eight crosspoints and the delay: 132
    // parameters.
    EXPECT_EQ(c.size(), 16u * 6 + 2 * 4 + 4 + 7 + 8 * 2 + 1);
    vExpectReported(c, DEVICE, 12,
                    {{3, 6, 15, 0, PARAM_MULTI, 0x81},
                     {3, 4, 15, 0, PARAM_MULTI, 2},
                     {3, 2, 15, 0, PARAM_FREQ, 560000},
                     {3, 1, 15, 0, PARAM_GAIN, -300},
                     {3, 3, 15, 0, PARAM_Q, 200},
                     {3, 5, 15, 0, PARAM_BOOL, 1},
                     {3, 6, 16, 0, PARAM_MULTI, 0x81},
                     {3, 4, 16, 0, PARAM_MULTI, 104},
                     {3, 2, 16, 0, PARAM_FREQ, 4000},
                     {3, 5, 16, 0, PARAM_BOOL, 1},
                     {3, 6, 17, 0, PARAM_MULTI, 1},
                     {3, 4, 17, 0, PARAM_MULTI, 207},
                     {3, 2, 17, 0, PARAM_FREQ, 1600000},
                     {3, 5, 17, 0, PARAM_BOOL, 0},
                     {0, 6, 0, 0, PARAM_MULTI, 0x81},
                     {0, 0, 0, 0, PARAM_GAIN, -400},
                     {0, 1, 0, 0, PARAM_BOOL, 1},
                     {0, 2, 0, 0, PARAM_BOOL, 1},
                     {4, 7, 0, 0, PARAM_MULTI, 0x81},
                     {4, 5, 0, 0, PARAM_BOOL, 1},
                     {4, 0, 0, 0, PARAM_GAIN, lRef},  // a reported 0 is the reference level
                     {4, 1, 0, 0, PARAM_TIME_US, 1000},
                     {4, 2, 0, 0, PARAM_MULTI, 8},
                     {4, 3, 0, 0, PARAM_GAIN, 600},
                     {4, 4, 0, 0, PARAM_MULTI, 16},
                     {1, 0, DEVICE, 0, PARAM_GAIN, -100},
                     {1, 1, DEVICE, 0, PARAM_BOOL, 0},
                     {1, 0, DEVICE, 7, PARAM_GAIN, -600},
                     {1, 1, DEVICE, 7, PARAM_BOOL, 1},  // any flag bit mutes
                     {2, 0, 0, 0, PARAM_DELAY, 7000}});
    // Locks before their objects, the crosspoints after the limiter, the delay last.
    EXPECT_EQ(c.front().cGetParamRef(), CParamRef(DEVICE, 12, DSP_OBJ_FILTER, FILTEROBJ_PARAM_LOCK, 0));
    // The last 17 entries are the eight crosspoints with two parameters each and the delay, so the
    // 18th from the end, index 114 of 132, is the limiter's final parameter.
    EXPECT_EQ(c[c.size() - 18].cGetParamRef().ulGetParameter(), LIMITEROBJ_PARAM_CLIP_RELEASE);
    EXPECT_EQ(c.back().cGetParamRef(), CParamRef(DEVICE, 12, DSP_OBJ_DELAY, DELAYOBJ_PARAM_DELAY));
  }
}

TEST(CorvelReports, SingleObjectFrames) {
  struct SCase {
    const char* pchName;
    // The object numbers used here are 0 for gain, 2 for delay, 3 for a filter and 4 for the
    // limiter.
    ULONG32 ulChannel, ulObject;
    SPayload sPayload;
    std::vector<SWant> asWant;
    // The exact number of parameters the frame must give, since asWant may name fewer: the output
    // band lists one of its five.
    size_t ulCount;
  };
  // A filter frame opens with a word holding the band, so its fields sit 4 bytes later than in the
  // whole report's block: type at 4, frequency at 8. Index 8 is the high-pass on an input; on an
  // output 16 is the high-pass and 17 the low-pass. The limiter threshold again gets the
  // reference: -800 + 2200 = 1400.
  const SCase asCases[] = {
      {"output gain, flags 0x03", 15, 0, SPayload(13).w(0, w(-250)).b(12, 0x03),
       {{0, 0, 0, 0, PARAM_GAIN, -250}, {0, 1, 0, 0, PARAM_BOOL, 1}, {0, 2, 0, 0, PARAM_BOOL, 1}}, 3},
      {"input delay", 7, 2, SPayload(4).w(0, 1500), {{2, 0, 0, 0, PARAM_DELAY, 1500}}, 1},
      {"input band 7", 3, 3, SPayload(21).w(0, 7).w(4, 1).w(8, 12500).w(12, 300).w(16, 90).b(20, 1),
       {{3, 4, 7, 0, PARAM_MULTI, 1},
        {3, 2, 7, 0, PARAM_FREQ, 12500},
        {3, 1, 7, 0, PARAM_GAIN, 300},
        {3, 3, 7, 0, PARAM_Q, 90},
        {3, 5, 7, 0, PARAM_BOOL, 1}},
       5},
      {"input high-pass", 6, 3, SPayload(13).w(0, 8).w(4, 102).w(8, 5000).b(12, 1),
       {{3, 4, 8, 0, PARAM_MULTI, 102}, {3, 2, 8, 0, PARAM_FREQ, 5000}, {3, 5, 8, 0, PARAM_BOOL, 1}}, 3},
      {"output band 15, its lock not applied", 8, 3, SPayload(22).w(0, 15).w(8, 560000).b(21, 0x81),
       {{3, 2, 15, 0, PARAM_FREQ, 560000}}, 5},
      {"output HPF", 11, 3, SPayload(13).w(0, 16).w(4, 104).w(8, 9000), {{3, 2, 16, 0, PARAM_FREQ, 9000}}, 3},
      {"output LPF", 14, 3, SPayload(13).w(0, 17).w(4, 203).w(8, 2000000),
       {{3, 4, 17, 0, PARAM_MULTI, 203}, {3, 2, 17, 0, PARAM_FREQ, 2000000}}, 3},
      {"output limiter", 9, 4, SPayload(24).w(0, w(-800)).w(8, 8).w(20, 1),
       {{4, 5, 0, 0, PARAM_BOOL, 1}, {4, 0, 0, 0, PARAM_GAIN, 1400}, {4, 2, 0, 0, PARAM_MULTI, 8}}, 6},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    std::vector<CParam> c;
    ASSERT_TRUE(bDecodeCorvelObjectReport(DEVICE, s.ulChannel, s.ulObject, s.sPayload.auc.data(),
                                          s.sPayload.ulLength(), LIMITER_REF, c));
    vExpectReported(c, DEVICE, s.ulChannel, s.asWant);
    // This also catches a lock that slips through: the 22-byte output band contains one, yet must
    // give 5 parameters and not 6.
    EXPECT_EQ(c.size(), s.ulCount);
    // With no lock in front, the auto switch leads the list, although its word is the last one in
    // the frame, at offset 20.
    if (s.ulObject == 4) EXPECT_EQ(c.front().cGetParamRef().ulGetParameter(), LIMITEROBJ_PARAM_AUTO);
  }
}

// Every malformed form leaves the list as it was and answers false.
TEST(CorvelReports, MalformedFramesAreIgnored) {
  // Marks a case for the whole-report decoder; it cannot collide with the object numbers in the
  // table.
  constexpr ULONG32 WHOLE = 0xFFFFFFFF;
  struct SCase {
    const char* pchName;
    ULONG32 ulChannel, ulObject;
    SPayload sPayload;
  };
  // The 64-byte payloads exceed the single-object lengths accepted above, so their refusal has to
  // come from the object, channel or band number. The short frames mostly miss by one byte: 12 for
  // a gain of 13, 23 for a limiter of 24. Band -1 is there because a signed comparison against the
  // upper bound alone would let it pass.
  const SCase asCases[] = {
      {"input report one byte short", 0, WHOLE, SPayload(303)},
      {"output report one byte short", 8, WHOLE, SPayload(519)},
      {"output report with an input's length", 15, WHOLE, SPayload(304)},
      {"whole report of channel 16", 16, WHOLE, SPayload(520)},
      {"input object 1", 0, 1, SPayload(64)},
      {"input object 4", 7, 4, SPayload(64)},
      {"output object 1", 8, 1, SPayload(64)},
      {"output object 5", 8, 5, SPayload(64)},
      {"object 12", 8, 12, SPayload(64)},
      {"object frame of channel 16", 16, 0, SPayload(64)},
      {"gain of 12 bytes", 8, 0, SPayload(12)},
      {"delay of 3 bytes", 0, 2, SPayload(3)},
      {"filter without its band", 0, 3, SPayload(3)},
      {"input band of 20 bytes", 0, 3, SPayload(20).w(0, 7)},
      {"input high-pass of 12 bytes", 0, 3, SPayload(12).w(0, 8)},
      {"input band 9", 0, 3, SPayload(64).w(0, 9)},
      {"input band 16", 4, 3, SPayload(64).w(0, 16)},
      {"output band 18", 8, 3, SPayload(64).w(0, 18)},
      {"output band -1", 8, 3, SPayload(64).w(0, 0xFFFFFFFF)},
      {"limiter of 23 bytes", 8, 4, SPayload(23)},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    // Starting with one element exposes both a decoder that clears the list (size 0) and one that
    // adds parameters before it finds the error (size above 1).
    std::vector<CParam> c(1);  // what the caller held
    const bool b = s.ulObject == WHOLE
                       ? bDecodeCorvelChannelReport(DEVICE, s.ulChannel, s.sPayload.auc.data(), s.sPayload.ulLength(),
                                                    LIMITER_REF, c)
                       : bDecodeCorvelObjectReport(DEVICE, s.ulChannel, s.ulObject, s.sPayload.auc.data(),
                                                   s.sPayload.ulLength(), LIMITER_REF, c);
    EXPECT_FALSE(b);
    EXPECT_EQ(c.size(), 1u);
  }
}

}  // namespace
}  // namespace vantor_test
