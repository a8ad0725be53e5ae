// The Brumo settings sections and their payloads against fixed bytes, round
// trips, and every section cut short.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Core/Devices/Brumo/BrumoSections.h"
#include "support/TestSupport.h"

namespace vantor_test {
namespace {

// Checks the byte form of the settings sections in both directions. pcSample builds one block with
// known values, strSection writes a section of it, and the tests compare the result with hex
// literals, read it into a second block or offer it cut short. The payload tests put a section
// behind a 12-byte prefix of slot, section and length, and the header record behind an 8-byte one.
// Whether a block changed is judged by strAllSections, so a difference shows only if some section
// carries it.
std::string strBytes(const UCHAR* puc, size_t ul) { return std::string(reinterpret_cast<const char*>(puc), ul); }
const UCHAR* pucOf(const std::string& str) { return reinterpret_cast<const UCHAR*>(str.data()); }

// A block at the defaults with a value of its own in each field the fixed
// bytes below look at, and a distinct gain and delay on every channel.
std::unique_ptr<CBrumoProcObjs> pcSample() {
  auto pc = std::make_unique<CBrumoProcObjs>();
  BrumoDeviceMemoryInfo sHeader;
  // The defaults go in first, because the assignments below replace only some of them.
  vInitialiseBrumoSettings(*pc, sHeader, "Sample");
  // The values make a mixed-up channel visible in the bytes: channel 4 has gain -400 (70 FE FF
  // FF), channel 8 has -800 (E0 FC FF FF) and channel 5 has delay 5000 (88 13 00 00). Channel 0's
  // gain is replaced just below.
  for (ULONG32 c = 0; c < BRUMO_NUM_CHANNELS; ++c) {
    pc->m_cGain[c].m_lGain = -100 * static_cast<LONG32>(c);
    pc->m_cDelay[c].m_ulDelay = 1000 * c;
  }
  CGainObj& cGain = pc->m_cGain[0];
  cGain.m_lGain = -1200;
  cGain.m_lSecondGain = cGain.m_lThirdGain = 0;
  cGain.m_ucFlags = 0x02;
  cGain.m_ucLock = 0;
  CCompressorObj& cComp = pc->m_cCompressor[0];
  // Thresholds are held here without the 2200 reference that the wire form subtracts: 1200 is
  // written as 1200 - 2200 = -1000, bytes 18 FC FF FF.
  cComp.m_lThreshold = 1200;
  cComp.m_ulAttack = 5000;
  cComp.m_ulRelease = 100000;
  cComp.m_ulRatio = 4;
  cComp.m_lKnee = 300;
  cComp.m_ulFlags = 0;
  CDEQObj& cDEQ = pc->m_cInputDEQ[0][0];
  cDEQ.m_lThreshold = 1700;
  cDEQ.m_ulAttack = 2000;
  cDEQ.m_ulRelease = 50000;
  cDEQ.m_ulRatio = 3;
  cDEQ.m_lGain = -300;
  cDEQ.m_ucThirdByte = 0;
  // Frequencies count hundredths of a hertz, so 100000 is 1 kHz; gains and Q are in hundredths
  // too.
  cDEQ.m_ulFrequency = 100000;
  cDEQ.m_lRange = -600;
  cDEQ.m_ulQ = 141;
  cDEQ.m_ulType = 2;
  cDEQ.m_ucBypass = 1;
  cDEQ.m_ucSecondByte = 0;
  cDEQ.m_ulMode = 0x30000004;
  CFilterObj& cPEQ = pc->m_cInputPEQ[0][0];
  cPEQ.m_ulFrequency = 3175;
  cPEQ.m_lGain = 250;
  cPEQ.m_ulQ = 70;
  cPEQ.m_ulType = 0;
  cPEQ.m_ucBypass = 1;
  cPEQ.m_ucLock = 0;
  CFilterObj& cHPF = pc->m_cInputHPF[0];
  cHPF.m_ulFrequency = 8000;
  cHPF.m_ulType = 103;
  cHPF.m_ucBypass = 0;
  cHPF.m_ucLock = 0;
  pc->m_cGEQ[0].m_alBandGain[0] = -450;
  pc->m_cGEQ[0].m_ucBypass = 1;
  pc->m_cGEQ[0].m_ucSecondByte = 0;
  // The first index is the input and the second the output, while the section groups crosspoints
  // by output. With 16 bytes each, a crosspoint sits at 64 * output + 16 * input: [1][0] at 16 and
  // [0][1] at 64. The two different gains would expose swapped indexes.
  pc->m_cMatrixGain[1][0].m_lGain = -600;
  pc->m_cMatrixGain[0][1].m_lGain = -700;
  pc->m_cOutputHPF[0].m_ulFrequency = 4000;
  pc->m_cOutputHPF[0].m_ulType = 100;
  pc->m_cOutputHPF[0].m_ucBypass = pc->m_cOutputHPF[0].m_ucLock = 0;
  pc->m_cOutputLPF[0].m_ucBypass = 0;
  pc->m_cOutputLPF[0].m_ulFrequency = 1600000;
  pc->m_cOutputLPF[0].m_ulType = 207;
  // A lock value other than 0 or 1 shows that the byte travels whole and is not reduced to a flag.
  pc->m_cOutputLPF[0].m_ucLock = 0x81;
  pc->m_cOutputPEQ[1][3].m_ulFrequency = 12345;
  CLimiterObj& cLim = pc->m_cLimiter[0];
  cLim.m_lThreshold = 1400;
  cLim.m_ulAttack = 1000;
  cLim.m_ulReleaseMultiple = 8;
  cLim.m_lClipThreshold = 600;
  cLim.m_ulClipReleaseMultiple = 16;
  cLim.m_ulAuto = 1;
  cLim.m_ucLock = 0x81;
  pc->m_cLimiter[4].m_lThreshold = 2200;  // 0 on the wire
  return pc;
}

std::string strSection(const CBrumoProcObjs& c, ULONG32 ulSection) {
  UCHAR auc[BRUMO_SECTION_BUFFER_SIZE] = {};
  // The returned length sets the size of the string, so a section that is refused comes back as an
  // empty string.
  return strBytes(auc, ulWriteBrumoSection(c, ulSection, auc, sizeof(auc)));
}

std::string strAllSections(const CBrumoProcObjs& c) {
  std::string str;
  for (ULONG32 s = 0; s < BRUMO_NUM_SECTIONS; ++s) str += strSection(c, s);
  return str;
}

TEST(BrumoSections, LengthsAndTheBlocksOfTheFirstChannelAgainstFixedBytes) {
  const auto pc = pcSample();
  // One run of expected bytes inside a section. A section may appear in several cases, each with
  // its own offset.
  struct SCase {
    ULONG32 ulSection;
    ULONG32 ulLength;
    ULONG32 ulOffset;
    // The number of bytes given here is also the number compared; the rest of the section is not
    // looked at by that case.
    const char* pchHex;
  };
  // Offsets follow from the block sizes. An input's dynamics take 16 for the gain, 24 for the
  // compressor and 3 * 44 for the DEQ bands, 172 in all, and four inputs make 688. An input's EQ
  // takes 8 * 16 for the PEQ, 8 for the high-pass and 116 for the GEQ, 252 in all. An output takes
  // 16 * 16 for the PEQ, 2 * 8 for the crossovers, 16 for the gain and 28 for the limiter, 316 in
  // all. The delays follow 8 * 64 bytes of crosspoints.
  const SCase asCases[] = {
      {BRUMO_SECTION_INPUT_DYNAMICS, 688, 0,
       "50 FB FF FF 00 00 00 00 00 00 00 00"  // input A gain -12 dB, second and third gain
       "02 00 00 00"                          // flags (polarity), lock, padding
       "18 FC FF FF"                          // compressor threshold 12 dB - 22 dB reference
       "88 13 00 00 A0 86 01 00"              // attack 5 ms, release 100 ms
       "04 00 00 00 2C 01 00 00"              // ratio 4, knee 3 dB
       "00 00 00 00"                          // flags, padding
       "0C FE FF FF"                          // DEQ 0 threshold 17 dB - reference
       "D0 07 00 00 50 C3 00 00"              // attack 2 ms, release 50 ms
       "03 00 00 00 D4 FE FF FF"              // ratio 3, gain -3 dB
       "00 00 00 00"                          // third byte, padding
       "A0 86 01 00 A8 FD FF FF 8D 00 00 00"  // 1 kHz, range -6 dB, Q 1.41
       "02 01 00 00"                          // type, bypass, second byte, padding
       "04 00 00 30"},                        // mode word
      {BRUMO_SECTION_INPUT_DYNAMICS, 688, 172, "9C FF FF FF"},  // input B's gain follows A's 172 bytes
      {BRUMO_SECTION_INPUT_EQ, 1008, 0,
       "67 0C 00 00 FA 00 00 00 46 00 00 00"  // PEQ 0: 31.75 Hz, +2.5 dB, Q 0.7
       "00 01 00 00"},                        // type, bypass, lock, padding
      {BRUMO_SECTION_INPUT_EQ, 1008, 128,
       "40 1F 00 00 67 00 00 00"  // high-pass as a crossover block: 80 Hz, type 103, bypass, lock
       "3E FE FF FF"},            // then the GEQ: band 0 -4.5 dB
      {BRUMO_SECTION_INPUT_EQ, 1008, 136 + 112, "01 00"},  // GEQ bypass, second byte
      {BRUMO_SECTION_MATRIX_DELAYS, 656, 16, "A8 FD FF FF"},  // input B to output 1
      {BRUMO_SECTION_MATRIX_DELAYS, 656, 64, "44 FD FF FF"},  // input A to output 2
      {BRUMO_SECTION_MATRIX_DELAYS, 656, 512 + 5 * 12, "88 13 00 00"},  // delay of channel 5
      {BRUMO_SECTION_OUTPUTS_1_4, 1264, 256,
       "A0 0F 00 00 64 00 00 00"   // output 1 high-pass: 40 Hz, its type
       "00 6A 18 00 CF 00 81 00"   // low-pass: 16 kHz, type 207, bypass 0, lock
       "70 FE FF FF"},             // then the gain of channel 4
      {BRUMO_SECTION_OUTPUTS_1_4, 1264, 288,
       "E0 FC FF FF E8 03 00 00"   // limiter threshold 14 dB - reference, attack 1 ms
       "08 00 00 00 58 02 00 00"   // release x8, clip 6 dB
       "10 00 00 00 01 00 00 00"   // clip release x16, auto
       "81 00 00 00"},             // lock, padding
      {BRUMO_SECTION_OUTPUTS_1_4, 1264, 316 + 3 * 16, "39 30 00 00"},  // output 2's PEQ 3
      {BRUMO_SECTION_OUTPUTS_5_8, 1264, 272, "E0 FC FF FF"},  // output 5's gain (channel 8)
      {BRUMO_SECTION_OUTPUTS_5_8, 1264, 288, "00 00 00 00"},  // its limiter at the reference
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(testing::Message() << "section " << s.ulSection << " at " << s.ulOffset);
    EXPECT_EQ(ulBrumoSectionLength(s.ulSection), s.ulLength);
    const std::string str = strSection(*pc, s.ulSection);
    // This must stop the test on a mismatch, because substr throws when the offset lies past the
    // end of the string.
    ASSERT_EQ(str.size(), s.ulLength);
    const std::string strWant = strHex(s.pchHex);
    EXPECT_EQ(strToHex(str.substr(s.ulOffset, strWant.size())), strToHex(strWant));
  }
  // Sections run from 0 to 4, so 5 is the first id past them. An id without a section has length 0
  // and writes nothing.
  for (ULONG32 ul : {5u, 124u, 125u, 0xFFFFFFFFu}) {
    EXPECT_EQ(ulBrumoSectionLength(ul), 0u);
    EXPECT_EQ(strSection(*pc, ul), "");
  }
}

TEST(BrumoSections, RoundTripAndAShortBufferHoldsACleanPrefix) {
  const auto pc = pcSample();
  auto pcBack = std::make_unique<CBrumoProcObjs>();
  BrumoDeviceMemoryInfo sHeader;
  // The target starts from the defaults, so the sample's values can reach it only through the
  // sections.
  vInitialiseBrumoSettings(*pcBack, sHeader, "Other");
  for (ULONG32 s = 0; s < BRUMO_NUM_SECTIONS; ++s) {
    const std::string str = strSection(*pc, s);
    ASSERT_TRUE(bReadBrumoSection(*pcBack, s, pucOf(str), static_cast<ULONG32>(str.size())));
  }
  EXPECT_EQ(strToHex(strAllSections(*pcBack)), strToHex(strAllSections(*pc)));
  EXPECT_EQ(pcBack->m_cCompressor[0].m_lThreshold, 1200);  // the reference is added back
  EXPECT_EQ(pcBack->m_cLimiter[0].m_ucLock, 0x81);

  // Section 0 in 120 bytes: input A's gain, compressor and DEQ band 0 (84
  // bytes); band 1 would not fit whole, and nothing smaller comes after it.
  UCHAR auc[120];
  // The fill value tells bytes that were never written from bytes written as zero.
  std::memset(auc, 0xEE, sizeof(auc));
  // Gain, compressor and one DEQ band make 16 + 24 + 44 = 84. The next band would end at 128, past
  // the 120 available, and the return value counts only whole blocks.
  EXPECT_EQ(ulWriteBrumoSection(*pc, BRUMO_SECTION_INPUT_DYNAMICS, auc, sizeof(auc)), 84u);
  EXPECT_EQ(auc[84], 0xEE);
  EXPECT_EQ(ulWriteBrumoSection(*pc, BRUMO_SECTION_INPUT_DYNAMICS, nullptr, 1000), 0u);
}

TEST(BrumoSections, EverySectionCutShortIsRefusedAndChangesNothing) {
  const auto pc = pcSample();
  auto pcTarget = std::make_unique<CBrumoProcObjs>();
  BrumoDeviceMemoryInfo sHeader;
  vInitialiseBrumoSettings(*pcTarget, sHeader, "Target");
  // Taken once before any attempt and compared once at the end, so a trace left by any of the
  // refused reads shows up.
  const std::string strBefore = strAllSections(*pcTarget);
  for (ULONG32 s = 0; s < BRUMO_NUM_SECTIONS; ++s) {
    const std::string str = strSection(*pc, s);
    // Tries each length from 0 to one byte below the full size, 4880 reads over the five sections.
    // The assertion ends the test at the first wrong acceptance instead of reporting thousands.
    for (ULONG32 ul = 0; ul < str.size(); ++ul) {
      ASSERT_FALSE(bReadBrumoSection(*pcTarget, s, pucOf(str), ul)) << "section " << s << " cut to " << ul;
    }
    EXPECT_FALSE(bReadBrumoSection(*pcTarget, s, nullptr, static_cast<ULONG32>(str.size())));
  }
  // 1500 bytes is more than the longest section, 1264, so these refusals come from the section id
  // and not from the length.
  const std::string strAny(1500, '\x11');
  EXPECT_FALSE(bReadBrumoSection(*pcTarget, 5, pucOf(strAny), 1500));
  EXPECT_FALSE(bReadBrumoSection(*pcTarget, BRUMO_SECTION_HEADER, pucOf(strAny), 1500));
  EXPECT_EQ(strAllSections(*pcTarget), strBefore);
}

TEST(BrumoSections, SectionPayloadAgainstFixedBytes) {
  const auto pc = pcSample();
  UCHAR auc[BRUMO_SECTION_BUFFER_SIZE];
  std::memset(auc, 0xEE, sizeof(auc));
  const ULONG32 ul = ulWriteBrumoSectionPayload(*pc, 2, BRUMO_SECTION_OUTPUTS_5_8, auc, sizeof(auc));
  ASSERT_EQ(ul, 12u + 1264u);
  EXPECT_EQ(strToHex(strBytes(auc, 12)), strToHex(strHex("02 00 00 00"    // preset slot 2
                                                         "04 00 00 00"    // section 4
                                                         "F0 04 00 00")));  // 1264 data bytes
  EXPECT_EQ(strBytes(auc + 12, 1264), strSection(*pc, BRUMO_SECTION_OUTPUTS_5_8));  // padding as 0, not 0xEE
  // The byte just behind the payload still has the fill value, so the writer stops at the length
  // it returns.
  EXPECT_EQ(auc[ul], 0xEE);
  // The largest payload fits the message buffer; one too few bytes writes nothing.
  EXPECT_EQ(ulWriteBrumoSectionPayload(*pc, 0, BRUMO_SECTION_OUTPUTS_1_4, auc, 1275), 0u);
  // The header has a payload writer of its own, so its id is refused here like an id that has no
  // section.
  EXPECT_EQ(ulWriteBrumoSectionPayload(*pc, 0, BRUMO_SECTION_HEADER, auc, sizeof(auc)), 0u);
  EXPECT_EQ(ulWriteBrumoSectionPayload(*pc, 0, 5, auc, sizeof(auc)), 0u);
}

TEST(BrumoSections, SectionPayloadsFromTheUnitAreCheckedAgainstTheFrame) {
  const auto pc = pcSample();
  UCHAR aucGood[BRUMO_SECTION_BUFFER_SIZE + 8] = {};
  const ULONG32 ulGood = ulWriteBrumoSectionPayload(*pc, 7, BRUMO_SECTION_MATRIX_DELAYS, aucGood, sizeof(aucGood));
  // 12 prefix bytes and 656 data bytes; the case table below relies on these sizes.
  ASSERT_EQ(ulGood, 668u);
  const std::string strGood = strBytes(aucGood, ulGood);
  // Builds a variant of the good payload: 8 zero bytes are appended, the section word at 4 and the
  // length word at 8 are overwritten, and the result is cut to ulCut bytes. The extra bytes allow
  // a frame of up to 676.
  auto strWith = [&](ULONG32 ulSection, ULONG32 ulData, size_t ulCut) {
    std::string str = strGood + std::string(8, '\0');
    vXPPutULONG32(reinterpret_cast<UCHAR*>(str.data()) + 4, ulSection);
    vXPPutULONG32(reinterpret_cast<UCHAR*>(str.data()) + 8, ulData);
    return str.substr(0, ulCut);
  };
  struct SCase {
    const char* pchName;
    std::string strPayload;
    bool bAccepted;
  };
  // The length word must cover the section's 656 bytes and stay within the frame less its prefix.
  // 664 in a 676-byte frame does both; 655 fails the first and 657 in 668 bytes the second.
  // 0xFFFFFFF8 + 12 wraps to 4 in 32 bits, so a check that adds before comparing would let it
  // pass. Section 0 needs 688 bytes and gets 656.
  const SCase asCases[] = {
      {"whole", strGood, true},
      {"a longer section inside the frame", strWith(2, 664, 676), true},
      {"no prefix", strGood.substr(0, 11), false},
      {"prefix only", strGood.substr(0, 12), false},
      {"data cut short", strGood.substr(0, 667), false},
      {"length word short of the section", strWith(2, 655, 668), false},
      {"length word beyond the frame", strWith(2, 657, 668), false},
      {"length word that wraps an addition", strWith(2, 0xFFFFFFF8u, 668), false},
      {"section 5", strWith(5, 656, 668), false},
      {"section 125", strWith(125, 656, 668), false},
      {"section 0 with too few bytes for it", strWith(0, 656, 668), false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    SBrumoSectionPayload sPayload;
    // A marker value that a refused parse has to leave in place.
    sPayload.ulPreset = 99;
    const bool b = bParseBrumoSectionPayload(pucOf(s.strPayload), static_cast<ULONG32>(s.strPayload.size()), sPayload);
    EXPECT_EQ(b, s.bAccepted);
    if (!b) {
      EXPECT_EQ(sPayload.ulPreset, 99u);
      EXPECT_EQ(sPayload.pucData, nullptr);
      continue;
    }
    EXPECT_EQ(sPayload.ulPreset, 7u);
    EXPECT_EQ(sPayload.ulSection, BRUMO_SECTION_MATRIX_DELAYS);
    // The result points into the caller's buffer, so that buffer must outlive the parsed payload.
    EXPECT_EQ(sPayload.pucData, pucOf(s.strPayload) + 12);
    auto pcBack = std::make_unique<CBrumoProcObjs>();
    EXPECT_TRUE(bReadBrumoSection(*pcBack, sPayload.ulSection, sPayload.pucData, sPayload.ulLength));
    EXPECT_EQ(strSection(*pcBack, BRUMO_SECTION_MATRIX_DELAYS), strSection(*pc, BRUMO_SECTION_MATRIX_DELAYS));
  }
  SBrumoSectionPayload sPayload;
  EXPECT_FALSE(bParseBrumoSectionPayload(nullptr, 668, sPayload));
}

TEST(BrumoSections, HeaderPayloadAgainstFixedBytesAndItsMalformedForms) {
  BrumoDeviceMemoryInfo sHeader;
  CBrumoProcObjs cObjs;
  vInitialiseBrumoSettings(cObjs, sHeader, "Front of house");
  // Differs from the 0 of a fresh record, so a refused read that still stored the record would be
  // noticed below.
  sHeader.ucRoutingMode = 3;
  UCHAR auc[300];
  std::memset(auc, 0xEE, sizeof(auc));
  ASSERT_EQ(ulWriteBrumoHeaderPayload(sHeader, 30, auc, sizeof(auc)), 264u);
  UCHAR aucRecord[256];
  // The expected record comes from vWrite itself, so only the prefix and the start of the name are
  // held against literal bytes.
  sHeader.vWrite(aucRecord);
  EXPECT_EQ(strToHex(strBytes(auc, 264)), strToHex(strHex("1E 00 00 00"      // preset slot 30
                                                          "00 01 00 00")     // 256 record bytes
                                                   + strBytes(aucRecord, 256)));
  EXPECT_EQ(strBytes(auc, 14), strHex("1E 00 00 00 00 01 00 00") + "Front ");
  EXPECT_EQ(auc[264], 0xEE);
  // One byte too few must leave the buffer as it was, since strGood is copied from it next.
  EXPECT_EQ(ulWriteBrumoHeaderPayload(sHeader, 0, auc, 263), 0u);

  const std::string strGood = strBytes(auc, 264);
  std::string strBadLength = strGood;
  // Byte 5 is the second byte of the little-endian length word at offset 4, which turns 0x0100
  // into 0x0200.
  strBadLength[5] = 0x02;  // 512
  struct SCase {
    const char* pchName;
    std::string strPayload;
    bool bAccepted;
  };
  const SCase asCases[] = {
      {"whole", strGood, true},
      {"one byte short", strGood.substr(0, 263), false},
      {"prefix only", strGood.substr(0, 8), false},
      {"length word not 256", strBadLength, false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    BrumoDeviceMemoryInfo sBack;
    ULONG32 ulPreset = 99;
    EXPECT_EQ(bReadBrumoHeaderPayload(pucOf(s.strPayload), static_cast<ULONG32>(s.strPayload.size()), ulPreset, sBack),
              s.bAccepted);
    UCHAR aucBack[256];
    sBack.vWrite(aucBack);
    if (s.bAccepted) {
      EXPECT_EQ(ulPreset, 30u);
      EXPECT_EQ(strBytes(aucBack, 256), strBytes(aucRecord, 256));
    } else {
      EXPECT_EQ(ulPreset, 99u);
      EXPECT_EQ(sBack.ucRoutingMode, 0);
    }
  }
}

}  // namespace
}  // namespace vantor_test
