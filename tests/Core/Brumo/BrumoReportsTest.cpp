// The Brumo channel reports decoded into parameter values: the whole-channel
// reports of an input and an output against bytes laid out field by field,
// the single-object reports, and the malformed forms.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Devices/Brumo/BrumoReports.h"
#include "support/ReportTestHelpers.h"

namespace vantor_test {
namespace {

// Builds raw report bytes field by field, runs them through the whole-channel and single-object
// decoders, and compares the parameters that come out with a table of wanted values. Channels 0-3
// are inputs and 4-11 outputs, and the two kinds have whole reports of different layout and
// length. A wanted row reads as object, parameter, two indices, type and value. Where order
// matters to the device, the tests also look at the first and last entries. Malformed input has to
// return false with the caller's list unchanged.
constexpr ULONG32 DEVICE = 0x1234;

// Binds the device number, so a row in a table needs only what varies inside one channel.
void vExpectValues(const std::vector<CParam>& c, ULONG32 ulChannel, const std::vector<SWant>& asWant) {
  vExpectReported(c, DEVICE, ulChannel, asWant);
}

TEST(BrumoReports, WholeInputReport) {
  // The blocks follow each other without gaps: gain at 0, compressor at 16, three DEQ bands of 44
  // bytes from 40, eight PEQ bands of 20 bytes from 172, high-pass at 332, 28 GEQ gains from 344
  // with their flag byte at 456, and the delay at 460, for 464 bytes in all.
  SPayload s(BRUMO_INPUT_REPORT_LENGTH);
  // In the flag byte, bit 0 becomes parameter 1 and bit 1 becomes parameter 2, so 0x02 has to give
  // 0 and then 1.
  s.w(0, static_cast<ULONG32>(-1200)).b(12, 0x02);  // gain -12 dB, polarity
  s.w(16, static_cast<ULONG32>(-1000))              // compressor threshold, relative
      .w(20, 5000).w(24, 100000).w(28, 300).w(32, 4);
  // DEQ band 1 is used rather than band 0 so that the 44-byte stride counts: its first word is at
  // 40 + 44 = 84.
  s.w(40 + 44, 1).w(44 + 44, 100000).w(48 + 44, static_cast<ULONG32>(-600)).w(52 + 44, 141).b(56 + 44, 1);  // DEQ 1
  s.w(60 + 44, static_cast<ULONG32>(-500)).w(64 + 44, 2000).w(68 + 44, 50000).w(72 + 44, static_cast<ULONG32>(-300));
  // The last word carries two parameters: 0x30000004 splits into 4 from its low byte and
  // 0x30000000 from the bits above.
  s.w(76 + 44, 3).w(80 + 44, 0x30000004);
  // The last of the eight bands starts at 172 + 20 * 7 = 312 and ends at 332, where the high-pass
  // begins, so a wrong stride or band count shows here.
  s.w(172 + 20 * 7, 1).w(176 + 20 * 7, 400000).w(180 + 20 * 7, 250).w(184 + 20 * 7, 70).b(188 + 20 * 7, 1);  // PEQ 7
  s.w(332, 103).w(336, 8000).b(340, 1);                                                          // high-pass
  s.w(344, static_cast<ULONG32>(-450)).w(344 + 4 * 27, 600).b(456, 1);                           // GEQ bands 0, 27
  s.w(460, 2500);                                                                                // delay
  std::vector<CParam> c;
  ASSERT_TRUE(bDecodeBrumoChannelReport(DEVICE, 2, s.auc.data(), BRUMO_INPUT_REPORT_LENGTH, c));
  // The terms are gain, compressor, DEQ, PEQ, high-pass, GEQ (28 bands and one flag) and delay,
  // 117 in total. Fields left at zero are reported too, so the count catches an entry that the
  // table below does not list.
  EXPECT_EQ(c.size(), 3u + 5 + 3 * 12 + 8 * 5 + 3 + 29 + 1);
  vExpectValues(c, 2,
                {{0, 0, 0, 0, PARAM_GAIN, -1200},
                 {0, 1, 0, 0, PARAM_BOOL, 0},
                 {0, 2, 0, 0, PARAM_BOOL, 1},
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
                 {6, 10, 1, 0, PARAM_MULTI, 4},  // the low byte of the mode word
                 {6, 12, 1, 0, PARAM_MULTI, 0x30000000},
                 {6, 5, 0, 0, PARAM_GAIN, 2200},  // band 0's zero threshold is the reference
                 {3, 4, 7, 0, PARAM_MULTI, 1},
                 {3, 2, 7, 0, PARAM_FREQ, 400000},
                 {3, 1, 7, 0, PARAM_GAIN, 250},
                 {3, 3, 7, 0, PARAM_Q, 70},
                 {3, 5, 7, 0, PARAM_BOOL, 1},
                 {3, 4, 8, 0, PARAM_MULTI, 103},
                 {3, 2, 8, 0, PARAM_FREQ, 8000},
                 {3, 5, 8, 0, PARAM_BOOL, 1},
                 {11, 0, 0, 0, PARAM_GAIN, -450},
                 {11, 0, 27, 0, PARAM_GAIN, 600},
                 {11, 1, 0, 0, PARAM_BOOL, 1},
                 {2, 0, 0, 0, PARAM_DELAY, 2500}});
  // The order the device applies them: gain first, the delay last.
  EXPECT_EQ(c.front().cGetParamRef(), CParamRef(DEVICE, 2, BRUMO_OBJ_GAIN, GAINOBJ_PARAM_GAIN));
  EXPECT_EQ(c.back().cGetParamRef(), CParamRef(DEVICE, 2, BRUMO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY));
}

TEST(BrumoReports, WholeOutputReport) {
  // An output report starts with sixteen 20-byte bands, then high-pass at 320, low-pass at 332,
  // gain at 344, limiter at 360, four 16-byte crosspoints from 388 and the delay at 452, 456 bytes
  // in all.
  SPayload s(BRUMO_OUTPUT_REPORT_LENGTH);
  s.w(20 * 15, 2).w(20 * 15 + 4, 560000).w(20 * 15 + 8, static_cast<ULONG32>(-300)).w(20 * 15 + 12, 200);  // PEQ 15
  // Byte 16 of a band is its on/off parameter and byte 17 its lock. The lock is passed on as a
  // whole byte, 0x81 and not just 1.
  s.b(20 * 15 + 16, 1).b(20 * 15 + 17, 0x81);
  s.w(320, 104).w(324, 4000).b(328, 1).b(329, 0x81);  // high-pass
  // The byte at 340 stays zero while the lock at 341 is set, so a decoder that mixed up the two
  // neighbours would fail.
  s.w(332, 207).w(336, 1600000).b(341, 0x01);         // low-pass, lock only
  s.w(344, static_cast<ULONG32>(-400)).b(356, 0x03).b(357, 0x81);  // gain, mute and polarity, lock
  // Only the first of the two thresholds is relative: -800 becomes 2200 - 800 = 1400, while 600
  // comes out as 600.
  s.w(360, static_cast<ULONG32>(-800)).w(364, 1000).w(368, 8).w(372, 600).w(376, 16).w(380, 1).b(384, 0x81);
  // The fourth crosspoint starts at 388 + 48 = 436 and has its flag byte 12 further on. The
  // decoded entry carries the device number as first index and the input, 3, as second.
  s.w(388 + 16 * 3, static_cast<ULONG32>(-600)).b(388 + 16 * 3 + 12, 0x02);  // input D to this output
  s.w(452, 7000);                                                            // delay
  std::vector<CParam> c;
  ASSERT_TRUE(bDecodeBrumoChannelReport(DEVICE, 11, s.auc.data(), BRUMO_OUTPUT_REPORT_LENGTH, c));
  // Six per band, four per pass filter, four for the gain, seven for the limiter, two per
  // crosspoint and one delay make 124. Locks account for the extra entry compared with an input's
  // band, pass filter or gain.
  EXPECT_EQ(c.size(), 16u * 6 + 2 * 4 + 4 + 7 + 4 * 2 + 1);
  vExpectValues(c, 11,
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
                 {4, 0, 0, 0, PARAM_GAIN, 1400},
                 {4, 1, 0, 0, PARAM_TIME_US, 1000},
                 {4, 2, 0, 0, PARAM_MULTI, 8},
                 {4, 3, 0, 0, PARAM_GAIN, 600},  // the clip threshold is not relative
                 {4, 4, 0, 0, PARAM_MULTI, 16},
                 {1, 0, DEVICE, 3, PARAM_GAIN, -600},
                 {1, 1, DEVICE, 3, PARAM_BOOL, 1},  // any flag bit mutes the crosspoint
                 {1, 1, DEVICE, 0, PARAM_BOOL, 0},
                 {2, 0, 0, 0, PARAM_DELAY, 7000}});
  // The lock of filter 0 has to come before the filter's own values.
  EXPECT_EQ(c.front().cGetParamRef(), CParamRef(DEVICE, 11, BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_LOCK, 0));
  EXPECT_EQ(c.back().cGetParamRef(), CParamRef(DEVICE, 11, BRUMO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY));
}

// The decoder adds 2200 to a relative threshold. The sum must stop at the end of the 32-bit range
// instead of wrapping round to a negative level.
TEST(BrumoReports, ThresholdsRelativeToTheReferenceSaturate) {
  struct SCase {
    LONG32 lWire;
    long long llModel;
  };
  // INT_MAX - 2199 is the smallest wire value whose sum overflows: adding 2200 gives INT_MAX + 1,
  // held at INT_MAX. At the other end INT_MIN + 2200 still fits, so nothing is limited there.
  const SCase asCases[] = {{-1000, 1200}, {0, 2200}, {INT_MAX, INT_MAX}, {INT_MAX - 2199, INT_MAX},
                           {INT_MIN, static_cast<long long>(INT_MIN) + 2200}};
  for (const SCase& sCase : asCases) {
    SCOPED_TRACE(sCase.lWire);
    const ULONG32 ulWire = static_cast<ULONG32>(sCase.lWire);
    SPayload sIn(BRUMO_INPUT_REPORT_LENGTH);
    // One wire value goes into the compressor at 16 and into DEQ band 0, whose threshold is 20
    // bytes into its block, so both conversions are held to the same result.
    sIn.w(16, ulWire).w(40 + 20, ulWire);
    std::vector<CParam> c;
    ASSERT_TRUE(bDecodeBrumoChannelReport(DEVICE, 0, sIn.auc.data(), BRUMO_INPUT_REPORT_LENGTH, c));
    vExpectValues(c, 0, {{5, 0, 0, 0, PARAM_GAIN, sCase.llModel}, {6, 5, 0, 0, PARAM_GAIN, sCase.llModel}});
    SPayload sLimiter(24);
    sLimiter.w(0, ulWire);
    // Emptied so that the limiter is looked up among its own report's entries alone.
    c.clear();
    ASSERT_TRUE(bDecodeBrumoObjectReport(DEVICE, 4, BRUMO_OBJ_LIMITER, sLimiter.auc.data(), 24, c));
    vExpectValues(c, 4, {{4, 0, 0, 0, PARAM_GAIN, sCase.llModel}});
  }
}

TEST(BrumoReports, SingleObjectReports) {
  struct SCase {
    const char* pchName;
    ULONG32 ulChannel, ulObject;
    SPayload sPayload;
    std::vector<SWant> asWant;
  };
  // A filter report opens with the filter's index, which moves each field four bytes on from its
  // place in the whole report: type at 4, frequency at 8. Index 8 is an input's high-pass and 17
  // an output's low-pass. Single reports may also end right after their last field, as the 21-byte
  // input band does.
  const SCase asCases[] = {
      {"gain, flags 0x02", 1, 0, SPayload(16).w(0, static_cast<ULONG32>(-250)).b(12, 0x02),
       {{0, 0, 0, 0, PARAM_GAIN, -250}, {0, 1, 0, 0, PARAM_BOOL, 0}, {0, 2, 0, 0, PARAM_BOOL, 1}}},
      {"delay", 6, 2, SPayload(4).w(0, 1500), {{2, 0, 0, 0, PARAM_DELAY, 1500}}},
      {"input band 7", 3, 3, SPayload(21).w(0, 7).w(4, 1).w(8, 12500).w(12, 300).w(16, 90).b(20, 1),
       {{3, 4, 7, 0, PARAM_MULTI, 1},
        {3, 2, 7, 0, PARAM_FREQ, 12500},
        {3, 1, 7, 0, PARAM_GAIN, 300},
        {3, 3, 7, 0, PARAM_Q, 90},
        {3, 5, 7, 0, PARAM_BOOL, 1}}},
      {"input high-pass", 0, 3, SPayload(13).w(0, 8).w(4, 102).w(8, 5000).b(12, 1),
       {{3, 4, 8, 0, PARAM_MULTI, 102}, {3, 2, 8, 0, PARAM_FREQ, 5000}, {3, 5, 8, 0, PARAM_BOOL, 1}}},
      {"output band 15", 4, 3, SPayload(22).w(0, 15).w(8, 560000).b(21, 0x81),
       {{3, 2, 15, 0, PARAM_FREQ, 560000}}},
      {"output low-pass", 9, 3, SPayload(13).w(0, 17).w(4, 203).w(8, 2000000),
       {{3, 4, 17, 0, PARAM_MULTI, 203}, {3, 2, 17, 0, PARAM_FREQ, 2000000}}},
      {"limiter, auto and release x8", 5, 4, SPayload(24).w(0, 0).w(8, 8).w(20, 1),
       {{4, 5, 0, 0, PARAM_BOOL, 1}, {4, 0, 0, 0, PARAM_GAIN, 2200}, {4, 2, 0, 0, PARAM_MULTI, 8}}},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    std::vector<CParam> c;
    ASSERT_TRUE(bDecodeBrumoObjectReport(DEVICE, s.ulChannel, s.ulObject, s.sPayload.auc.data(),
                                         static_cast<ULONG32>(s.sPayload.auc.size()), c));
    vExpectValues(c, s.ulChannel, s.asWant);
  }
  std::vector<CParam> c;
  // An all-zero payload is a valid report, since zero is a value and not a missing field.
  ASSERT_TRUE(bDecodeBrumoObjectReport(DEVICE, 7, 4, SPayload(24).auc.data(), 24, c));
  EXPECT_EQ(c.front().cGetParamRef().ulGetParameter(), LIMITEROBJ_PARAM_AUTO);  // auto first, as the device applies it
  // One fewer than the seven of the whole report, because the 24-byte form ends before the lock
  // byte.
  EXPECT_EQ(c.size(), 6u);
}

// Every malformed form leaves the list as it was and answers false.
TEST(BrumoReports, MalformedReportsAreIgnored) {
  // Marks the rows that go to the whole-channel decoder instead of the single-object one.
  const ULONG32 WHOLE = BRUMO_OBJECT_WHOLE_CHANNEL;
  struct SCase {
    const char* pchName;
    ULONG32 ulChannel, ulObject;
    SPayload sPayload;
  };
  // The 64-byte payloads are longer than the single-object forms above, so those rows can be
  // refused only for their channel, object or index. The short ones stop just before a needed
  // byte: a 12-byte gain lacks the flags at offset 12, a 20-byte band the flag at 20.
  const SCase asCases[] = {
      {"input report one byte short", 0, WHOLE, SPayload(463)},
      {"output report one byte short", 4, WHOLE, SPayload(455)},
      {"input report with an output's length", 3, WHOLE, SPayload(456)},
      {"whole report of channel 12", 12, WHOLE, SPayload(464)},
      {"whole report of channel -1", 0xFFFFFFFF, WHOLE, SPayload(464)},
      {"input object 1", 0, 1, SPayload(64)},
      {"input object 4", 0, 4, SPayload(64)},
      {"input object 5", 0, 5, SPayload(64)},
      {"output object 1", 4, 1, SPayload(64)},
      {"output object 5", 4, 5, SPayload(64)},
      {"output object 6", 4, 6, SPayload(64)},
      {"object word -1 as an object", 4, WHOLE, SPayload(12)},
      {"object report of channel 12", 12, 0, SPayload(64)},
      {"gain of 12 bytes", 0, 0, SPayload(12)},
      {"delay of 3 bytes", 4, 2, SPayload(3)},
      {"filter without its index", 0, 3, SPayload(3)},
      {"input band of 20 bytes", 0, 3, SPayload(20).w(0, 7)},
      {"input high-pass of 12 bytes", 0, 3, SPayload(12).w(0, 8)},
      {"input filter index 9", 0, 3, SPayload(64).w(0, 9)},
      {"input filter index 16", 0, 3, SPayload(64).w(0, 16)},
      {"output filter index 18", 4, 3, SPayload(64).w(0, 18)},
      {"output filter index -1", 4, 3, SPayload(64).w(0, 0xFFFFFFFF)},
      {"output low-pass of 12 bytes", 4, 3, SPayload(12).w(0, 17)},
      {"limiter of 23 bytes", 4, 4, SPayload(23)},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    // Starting with one entry lets the size check catch both an added entry and a cleared list.
    std::vector<CParam> c(1);  // what the caller held
    const ULONG32 ulLength = static_cast<ULONG32>(s.sPayload.auc.size());
    const bool b = s.ulObject == WHOLE
                       ? bDecodeBrumoChannelReport(DEVICE, s.ulChannel, s.sPayload.auc.data(), ulLength, c)
                       : bDecodeBrumoObjectReport(DEVICE, s.ulChannel, s.ulObject, s.sPayload.auc.data(), ulLength, c);
    EXPECT_FALSE(b);
    EXPECT_EQ(c.size(), 1u);
  }
  std::vector<CParam> c;
  // Length, channel and object are valid in both calls, which leaves the null pointer as the only
  // reason to refuse.
  EXPECT_FALSE(bDecodeBrumoChannelReport(DEVICE, 0, nullptr, 464, c));
  EXPECT_FALSE(bDecodeBrumoObjectReport(DEVICE, 0, 0, nullptr, 16, c));
  EXPECT_TRUE(c.empty());
}

}  // namespace
}  // namespace vantor_test
