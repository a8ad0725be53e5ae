// The Corvel settings sections and header payload against their layouts,
// their parsers' bounds, and the values a current-settings section reports.
#include <cstring>
#include <string>

#include "CorvelDeviceFixture.h"
#include "Core/Devices/Corvel/CorvelSections.h"

namespace vantor_test {
namespace {

// Turns an object into exactly the bytes its ulWriteDeviceData writes. The string is built with
// the returned length, so zero bytes inside the block survive and the unused rest of the buffer
// stays out. A block longer than 64 bytes would need a larger buffer here.
template <class T>
std::string strBlock(const T& c) {
  UCHAR auc[64] = {};
  const ULONG32 ul = c.ulWriteDeviceData(auc, sizeof(auc));
  return std::string(reinterpret_cast<char*>(auc), ul);
}

// Does the same for high-pass and low-pass filters, which go into a section through
// ulWriteXoverData and not through ulWriteDeviceData.
std::string strXover(const CFilterObj& c) {
  UCHAR auc[16] = {};
  const ULONG32 ul = c.ulWriteXoverData(auc, sizeof(auc));
  return std::string(reinterpret_cast<char*>(auc), ul);
}

// Gives the whole payload, prefix words included. A refused write returns 0 and so comes out as an
// empty string, which is how the test for section 7 sees it.
std::string strPayload(const CCorvelProcObjs& c, ULONG32 ulPreset, ULONG32 ulSection) {
  UCHAR auc[DSP_SECTION_BUFFER_SIZE] = {};
  const ULONG32 ul = ulWriteCorvelSectionPayload(c, ulPreset, ulSection, auc, sizeof(auc));
  return std::string(reinterpret_cast<char*>(auc), ul);
}

// A block whose objects differ from one another.
CCorvelProcObjs cDistinct() {
  CCorvelProcObjs c;
  for (ULONG32 k = 0; k < 16; ++k) {
    // The extra -1 gives channel 0 a gain other than 0; channel 11 gets -1101.
    c.m_cGain[k].m_lGain = -100 * static_cast<LONG32>(k) - 1;
    c.m_cDelay[k].m_ulDelay = 10 + k;
  }
  for (ULONG32 i = 0; i < 8; ++i) {
    // Input and band both show in the number: input 2, band 7 gets 2008, a value
    // CurrentSectionValues looks up again.
    for (ULONG32 b = 0; b < 8; ++b) c.m_cInputPEQ[i][b].m_ulFrequency = 1000 * i + b + 1;
    c.m_cInputHPF[i].m_ulFrequency = 2000 + i;
    c.m_cCompressor[i].m_lKnee = 30 + static_cast<LONG32>(i);
    for (ULONG32 b = 0; b < 2; ++b) c.m_cInputDEQ[i][b].m_ulFrequency = 5000 + 10 * i + b;
    // The two matrices differ by 100 and the indices by place, so a swapped matrix or a transposed
    // index shows: input 3 to output 6 is -36 locally and -136 on the network, while input 6 to
    // output 3 is -63.
    for (ULONG32 o = 0; o < 8; ++o) {
      c.m_cLocalMatrixGain[i][o].m_lGain = -static_cast<LONG32>(10 * i + o);
      c.m_cNetworkMatrixGain[i][o].m_lGain = -static_cast<LONG32>(100 + 10 * i + o);
    }
  }
  for (ULONG32 o = 0; o < 8; ++o) {
    for (ULONG32 b = 0; b < 16; ++b) c.m_cOutputPEQ[o][b].m_ulFrequency = 3000 * o + b + 1;
    c.m_cOutputHPF[o].m_ulFrequency = 7000 + o;
    c.m_cOutputLPF[o].m_ulFrequency = 8000 + o;
    // These are never 0, so a band gain that was read can be told from one left at its initial 0.
    c.m_cBandGain[o].m_lGain = -7 - static_cast<LONG32>(o);
    c.m_cLimiter[o].m_ulAttack = 900 + o;
  }
  return c;
}

TEST(CorvelSectionsTest, SectionLengths) {
  // The lengths are whole blocks: 1056 is 4 inputs of 264 bytes, 192 is 16 delays of 12, 1024 is
  // 64 crosspoints of 16, and 1328 is 4 outputs of 332. The final 0 is the answer for section 7,
  // which does not exist.
  const ULONG32 aul[] = {1056, 1056, 192, 1024, 1024, 1328, 1328, 0};
  for (ULONG32 n = 0; n < 8; ++n) EXPECT_EQ(ulCorvelSectionLength(n), aul[n]) << n;
  EXPECT_EQ(ulCorvelSectionLength(CORVEL_SECTION_HEADER), 0u);
}

TEST(CorvelSectionsTest, SectionPayloadsFollowTheLayout) {
  const CCorvelProcObjs c = cDistinct();
  // Section 1 of preset 7: inputs 4-7, 264 bytes each.
  std::string strWant = strWord(7) + strWord(1) + strWord(1056);
  // The expected bytes come from the objects' own writers, so this test pins the order of the
  // blocks and the three prefix words, not the contents of a block.
  for (ULONG32 i = 4; i < 8; ++i) {
    strWant += strBlock(c.m_cGain[i]);
    for (ULONG32 b = 0; b < 8; ++b) strWant += strBlock(c.m_cInputPEQ[i][b]);
    strWant += strXover(c.m_cInputHPF[i]) + strBlock(c.m_cCompressor[i]);
    strWant += strBlock(c.m_cInputDEQ[i][0]) + strBlock(c.m_cInputDEQ[i][1]);
  }
  EXPECT_EQ(strPayload(c, 7, 1), strWant);
  // Section 2: the sixteen delays.
  strWant = strWord(0) + strWord(2) + strWord(192);
  for (ULONG32 k = 0; k < 16; ++k) strWant += strBlock(c.m_cDelay[k]);
  EXPECT_EQ(strPayload(c, 0, 2), strWant);
  // Sections 3 and 4: per output the crosspoints of inputs 0-7.
  for (ULONG32 ulSection : {3u, 4u}) {
    strWant = strWord(30) + strWord(ulSection) + strWord(1024);
    // The output is the outer loop although the arrays are indexed by input first. The second
    // block of section 3 is therefore input 1 to output 0, with a gain of -10.
    for (ULONG32 o = 0; o < 8; ++o)
      for (ULONG32 i = 0; i < 8; ++i)
        strWant += strBlock(ulSection == 3 ? c.m_cLocalMatrixGain[i][o] : c.m_cNetworkMatrixGain[i][o]);
    EXPECT_EQ(strPayload(c, 30, ulSection), strWant) << ulSection;
  }
  // Section 6: outputs 5-8, 332 bytes each; the whole payload is 1340.
  strWant = strWord(2) + strWord(6) + strWord(1328);
  for (ULONG32 o = 4; o < 8; ++o) {
    for (ULONG32 b = 0; b < 16; ++b) strWant += strBlock(c.m_cOutputPEQ[o][b]);
    strWant += strXover(c.m_cOutputHPF[o]) + strXover(c.m_cOutputLPF[o]);
    // The sixteen gains hold the inputs first, so the gain of output index 4 is m_cGain[12]. It
    // sits between the band gain and the limiter.
    strWant += strBlock(c.m_cBandGain[o]) + strBlock(c.m_cGain[8 + o]) + strBlock(c.m_cLimiter[o]);
  }
  EXPECT_EQ(strPayload(c, 2, 6), strWant);
  EXPECT_EQ(strWant.size(), 1340u);
  // No section 7, and none that does not fit.
  EXPECT_EQ(strPayload(c, 0, 7), "");
  // One byte less than the 1340 needed, so the writer has to return 0 instead of a shortened
  // section.
  UCHAR auc[1339];
  EXPECT_EQ(ulWriteCorvelSectionPayload(c, 0, 6, auc, sizeof(auc)), 0u);
}

TEST(CorvelSectionsTest, HeaderPayload) {
  CorvelDeviceMemoryInfo s;
  s.vSetName("Hall");
  s.ucRoutingMode = 5;
  UCHAR aucHeader[512];
  // All 512 bytes are compared below and the buffer starts uninitialised, so the test relies on
  // vWrite filling the whole record.
  s.vWrite(aucHeader);
  UCHAR auc[600] = {};
  ASSERT_EQ(ulWriteCorvelHeaderPayload(s, 12, auc, sizeof(auc)), 520u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(auc), 520),
            strWord(12) + strWord(512) + std::string(reinterpret_cast<char*>(aucHeader), 512));
  EXPECT_EQ(ulWriteCorvelHeaderPayload(s, 0, auc, 519), 0u);
  ULONG32 ulPreset = 0;
  CorvelDeviceMemoryInfo sBack;
  ASSERT_TRUE(bReadCorvelHeaderPayload(auc, 520, ulPreset, sBack));
  EXPECT_EQ(ulPreset, 12u);
  EXPECT_EQ(sBack.strGetName(), "Hall");
  EXPECT_EQ(sBack.ucRoutingMode, 5);
  EXPECT_FALSE(bReadCorvelHeaderPayload(auc, 519, ulPreset, sBack));
  // The payload still has its full 520 bytes, but the length word at offset 4 now says 256 and not
  // 512, and that alone must make the reader refuse it.
  vXPPutULONG32(auc + 4, 256);
  EXPECT_FALSE(bReadCorvelHeaderPayload(auc, 520, ulPreset, sBack));
}

TEST(CorvelSectionsTest, ParsersKeepInsideThePayload) {
  const CCorvelProcObjs c = cDistinct();
  const std::string strGood = strPayload(c, 9, 2);
  // Copies the good payload and overwrites one word: offset 4 is the section, offset 8 the length.
  // With 0xFFFFFFF8 as the length, adding the 12 prefix bytes in 32 bits gives 4, so a bound
  // checked by such a sum would let it through.
  auto strWith = [&strGood](size_t ulOffset, ULONG32 ul) {
    std::string str = strGood;
    vPutWord(str, ulOffset, ul);
    return str;
  };
  // The same verdict is expected from both parsers. The good payload is 204 bytes, 12 of prefix
  // and 192 of delays; the second case keeps the length word at 192 and adds eight bytes, so
  // trailing bytes are accepted.
  struct SCase {
    const char* pchName;
    std::string strPayload;
    bool bParses;
  } const asCases[] = {
      {"whole", strGood, true},
      {"longer length word inside the payload", strGood + std::string(8, '\0'), true},
      {"prefix only", strGood.substr(0, 12), false},
      {"cut short", strGood.substr(0, strGood.size() - 1), false},
      {"length word below the section", strWith(8, 191), false},
      {"length word beyond the payload", strWith(8, 193), false},
      {"length word that would wrap", strWith(8, 0xFFFFFFF8), false},
      {"section 7", strWith(4, 7), false},
      {"section 125", strWith(4, 125), false},
      {"eleven bytes", strGood.substr(0, 11), false},
  };
  for (const SCase& s : asCases) {
    SCOPED_TRACE(s.pchName);
    SDSPSectionPayload sPayload;
    EXPECT_EQ(bParseCorvelSectionPayload(reinterpret_cast<const UCHAR*>(s.strPayload.data()),
                                         static_cast<ULONG32>(s.strPayload.size()), sPayload),
              s.bParses);
    // The current-settings reply has no preset word in front.
    const std::string strCurrent = s.strPayload.size() >= 4 ? s.strPayload.substr(4) : std::string();
    // Dropping the first four bytes leaves the section word, the length word and the data, so each
    // case keeps its defect. The eleven bytes become seven, still short of the two words.
    EXPECT_EQ(bParseCorvelCurrentSectionPayload(reinterpret_cast<const UCHAR*>(strCurrent.data()),
                                                static_cast<ULONG32>(strCurrent.size()), sPayload),
              s.bParses);
  }
}

TEST(CorvelSectionsTest, ReadingSectionsFiveAndSixCanKeepTheBandGains) {
  const CCorvelProcObjs cFrom = cDistinct();
  // bReadCorvelSection takes the bare section, so the three prefix words are cut off first.
  const std::string str = strPayload(cFrom, 0, 5).substr(12);
  for (bool bKeep : {true, false}) {
    CCorvelProcObjs c;
    // The target is new in each round, so a kept band gain shows as 0, while a read one shows as
    // -9 for output 2.
    ASSERT_TRUE(bReadCorvelSection(c, 5, reinterpret_cast<const UCHAR*>(str.data()), 1328, bKeep));
    EXPECT_EQ(c.m_cOutputPEQ[3][15].m_ulFrequency, cFrom.m_cOutputPEQ[3][15].m_ulFrequency);
    EXPECT_EQ(c.m_cLimiter[0].m_ulAttack, cFrom.m_cLimiter[0].m_ulAttack);
    EXPECT_EQ(c.m_cGain[11].m_lGain, cFrom.m_cGain[11].m_lGain);
    EXPECT_EQ(c.m_cBandGain[2].m_lGain, bKeep ? 0 : cFrom.m_cBandGain[2].m_lGain);
    EXPECT_EQ(c.m_cBandGain[6].m_lGain, 0);  // section 6's outputs untouched
    EXPECT_FALSE(bReadCorvelSection(c, 5, reinterpret_cast<const UCHAR*>(str.data()), 1327, bKeep));
  }
}

// --- the values of a current-settings section ---

// A gain's signed value, any other type's word.
long long lValueOf(const std::vector<CParam>& c, const CParamRef& cRef, size_t* pulAt = nullptr) {
  // Stops at the first match and stores its position, which the checks on reporting order compare.
  // A second report of the same reference would go unnoticed.
  for (size_t n = 0; n < c.size(); ++n)
    if (c[n].cGetParamRef() == cRef) {
      if (pulAt) *pulAt = n;
      if (c[n].ulGetParamType() == PARAM_GAIN) return c[n].lGetValue();
      return c[n].ulGetValue();
    }
  // A missing value fails the test but does not stop it; the position is then left as the caller
  // set it.
  ADD_FAILURE() << "not reported";
  return 0;
}

TEST(CorvelSectionsTest, CurrentSectionValues) {
  const ULONG32 ID = 7;
  // Thresholds travel relative to 2200: -1000 on the wire is 1200.
  CCorvelProcObjs cDevice;
  // Each compressor, DEQ band and limiter holds a reference level of its own, so all three kinds
  // are set before the copies below are made.
  for (auto& c : cDevice.m_cCompressor) c.vSetReferenceLevel(2200);
  for (auto& a : cDevice.m_cInputDEQ)
    for (auto& c : a) c.vSetReferenceLevel(2200);
  for (auto& c : cDevice.m_cLimiter) c.vSetReferenceLevel(2200);
  std::string strSection = strPayload(cDistinct(), 0, 0).substr(12);
  // Input 1 is the second 264-byte block, and its threshold lies 152 bytes into that block, at
  // byte 416 once the prefix is gone.
  vPutWord(strSection, 264 + 152, static_cast<ULONG32>(-1000));  // input 1's compressor threshold
  CCorvelProcObjs c = cDevice;
  ASSERT_TRUE(bReadCorvelSection(c, 0, reinterpret_cast<const UCHAR*>(strSection.data()), 1056, false));
  std::vector<CParam> cValues;
  vCorvelSectionValues(c, 0, ID, cValues);
  // Per input: 3 gain, 8 x 5 bands, 3 high-pass, 5 compressor, 2 x 12 DEQ.
  EXPECT_EQ(cValues.size(), 4u * (3 + 40 + 3 + 5 + 24));
  EXPECT_EQ(lValueOf(cValues, CParamRef(ID, 1, CORVEL_OBJ_COMPRESSOR, 0, 0, 0)), 1200);
  EXPECT_EQ(lValueOf(cValues, CParamRef(ID, 2, CORVEL_OBJ_FILTER, 2, 7, 0)), 2008);
  EXPECT_EQ(lValueOf(cValues, CParamRef(ID, 3, CORVEL_OBJ_FILTER, 2, CORVEL_INPUT_HPF, 0)), 2003);
  EXPECT_EQ(lValueOf(cValues, CParamRef(ID, 3, CORVEL_OBJ_DEQ, 2, 1, 0)), 5031);
  EXPECT_EQ(lValueOf(cValues, CParamRef(ID, 0, CORVEL_OBJ_GAIN, 0, 0, 0)), -1);
  // A filter's type goes before its frequency.
  size_t ulType = 0, ulFreq = 0;
  // Only the position is wanted here, so the returned value is dropped.
  lValueOf(cValues, CParamRef(ID, 2, CORVEL_OBJ_FILTER, 4, 3, 0), &ulType);
  lValueOf(cValues, CParamRef(ID, 2, CORVEL_OBJ_FILTER, 2, 3, 0), &ulFreq);
  EXPECT_LT(ulType, ulFreq);

  // Crosspoints: the index word is the device id, mute when the flags are not 0.
  CCorvelProcObjs cMatrix;
  cMatrix.m_cNetworkMatrixGain[3][6].m_ucFlags = 0x4;
  cMatrix.m_cNetworkMatrixGain[3][6].m_lGain = -450;
  cValues.clear();
  vCorvelSectionValues(cMatrix, 4, ID, cValues);
  // Section 4 holds 64 crosspoints, and each reports a gain and a mute.
  EXPECT_EQ(cValues.size(), 128u);
  // Output index 6 is channel 14 because outputs start at channel 8; the input, 3, is the last
  // argument of the reference.
  EXPECT_EQ(lValueOf(cValues, CParamRef(ID, 14, CORVEL_OBJ_NETWORK_MATRIX, 0, ID, 3)), -450);
  EXPECT_EQ(lValueOf(cValues, CParamRef(ID, 14, CORVEL_OBJ_NETWORK_MATRIX, 1, ID, 3)), 1);
  EXPECT_EQ(lValueOf(cValues, CParamRef(ID, 14, CORVEL_OBJ_NETWORK_MATRIX, 1, ID, 2)), 0);

  // Outputs: the limiter's lock byte first; band gains report nothing.
  CCorvelProcObjs cOut = cDevice;
  cOut.m_cLimiter[5].m_ucLock = 0x81;
  cValues.clear();
  vCorvelSectionValues(cOut, 6, ID, cValues);
  // That is 96 values per output and 384 in all; the limiter accounts for the 7.
  EXPECT_EQ(cValues.size(), 4u * (16 * 5 + 3 + 3 + 3 + 7));
  size_t ulLock = 0, ulThreshold = 0;
  EXPECT_EQ(lValueOf(cValues, CParamRef(ID, 13, CORVEL_OBJ_LIMITER, 7, 0, 0), &ulLock), 0x81);
  lValueOf(cValues, CParamRef(ID, 13, CORVEL_OBJ_LIMITER, 0, 0, 0), &ulThreshold);
  EXPECT_LT(ulLock, ulThreshold);
}

}  // namespace
}  // namespace vantor_test
