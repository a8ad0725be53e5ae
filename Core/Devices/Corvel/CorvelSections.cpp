/*
 * Converts Corvel settings between the object set, the wire bytes of a section and a list of
 * parameter values. One template walk fixes the object order for both writing and reading, and
 * ulCorvelSectionLength supplies the byte count that reading and payload parsing are given. The
 * payload functions hand the Corvel lengths and the walk to the shared DSP helpers, which deal
 * with the prefix. vCorvelSectionValues works on objects already filled, so a section is read
 * first and reported after. A change to a section's contents has to be made in the walk, the
 * length and the values alike.
 */
#include "Core/Devices/Corvel/CorvelSections.h"

#include <initializer_list>

#include "Core/CommsMessage.h"

namespace {
// One walk over a section's objects in wire order, for both directions:
// fnVisit(object, is-crossover-block).
template <class Objs, class Visit>
void vWalkSection(Objs& c, ULONG32 ulSection, Visit fnVisit) {
  // Objs is deduced const for writing and non-const for reading, so the same visits serve both.
  // The visit order is the byte order: moving one visit shifts the blocks after it and breaks
  // exchange with the unit.
  switch (ulSection) {
    case CORVEL_SECTION_INPUTS_1_4:
    case CORVEL_SECTION_INPUTS_5_8: {
      const ULONG32 ulFirst = ulSection == CORVEL_SECTION_INPUTS_1_4 ? 0 : 4;
      for (ULONG32 i = ulFirst; i < ulFirst + 4; ++i) {
        fnVisit(c.m_cGain[i], false);
        for (auto& cBand : c.m_cInputPEQ[i]) fnVisit(cBand, false);
        // PEQ bands and crossovers are both filter objects but have different block sizes, so the
        // flag has to tell the visitor which form to use.
        fnVisit(c.m_cInputHPF[i], true);
        fnVisit(c.m_cCompressor[i], false);
        for (auto& cBand : c.m_cInputDEQ[i]) fnVisit(cBand, false);
      }
      break;
    }
    case CORVEL_SECTION_DELAYS:
      for (auto& cDelay : c.m_cDelay) fnVisit(cDelay, false);
      break;
    case CORVEL_SECTION_LOCAL_MATRIX:
    case CORVEL_SECTION_NETWORK_MATRIX: {
      auto& acMatrix = ulSection == CORVEL_SECTION_LOCAL_MATRIX ? c.m_cLocalMatrixGain : c.m_cNetworkMatrixGain;
      // The wire runs output by output while the array is indexed input first. With 8 inputs, the
      // visit at position 10 (from 0) is o = 1, i = 2, which is acMatrix[2][1].
      for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o)
        for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) fnVisit(acMatrix[i][o], false);
      break;
    }
    case CORVEL_SECTION_OUTPUTS_1_4:
    case CORVEL_SECTION_OUTPUTS_5_8: {
      const ULONG32 ulFirst = ulSection == CORVEL_SECTION_OUTPUTS_1_4 ? 0 : 4;
      for (ULONG32 o = ulFirst; o < ulFirst + 4; ++o) {
        for (auto& cBand : c.m_cOutputPEQ[o]) fnVisit(cBand, false);
        fnVisit(c.m_cOutputHPF[o], true);
        fnVisit(c.m_cOutputLPF[o], true);
        fnVisit(c.m_cBandGain[o], false);
        // Gains are kept by channel and the other output objects by output, hence the offset:
        // output 0 has its gain at index 8.
        fnVisit(c.m_cGain[CORVEL_FIRST_OUTPUT + o], false);
        fnVisit(c.m_cLimiter[o], false);
      }
      break;
    }
    default:
      break;
  }
}
}  // namespace

ULONG32 ulCorvelSectionLength(ULONG32 ulSection) {
  constexpr ULONG32 ulGain = GAINOBJ_BLOCK_SIZE, ulComp = COMPRESSOROBJ_BLOCK_SIZE, ulDEQ = DEQOBJ_BLOCK_SIZE,
                    ulFilter = FILTEROBJ_BLOCK_SIZE, ulXover = FILTEROBJ_XOVER_BLOCK_SIZE,
                    ulDelay = DELAYOBJ_BLOCK_SIZE, ulLimiter = LIMITEROBJ_BLOCK_SIZE;
  // Each sum repeats by hand what vWalkSection visits for that section; an object added to one and
  // not the other makes the length disagree with the bytes walked.
  switch (ulSection) {
    case CORVEL_SECTION_INPUTS_1_4:
    case CORVEL_SECTION_INPUTS_5_8:
      return 4 * (ulGain + CORVEL_NUM_INPUT_PEQ * ulFilter + ulXover + ulComp + CORVEL_NUM_DEQ * ulDEQ);
    case CORVEL_SECTION_DELAYS:
      return CORVEL_NUM_CHANNELS * ulDelay;
    case CORVEL_SECTION_LOCAL_MATRIX:
    case CORVEL_SECTION_NETWORK_MATRIX:
      return CORVEL_MAX_OUTPUTS * CORVEL_MAX_INPUTS * ulGain;
    case CORVEL_SECTION_OUTPUTS_1_4:
    case CORVEL_SECTION_OUTPUTS_5_8:
      // The two gains are the band gain and the channel gain, the two crossovers the high-pass and
      // the low-pass.
      return 4 * (CORVEL_NUM_OUTPUT_PEQ * ulFilter + 2 * ulXover + 2 * ulGain + ulLimiter);
    default:
      return 0;
  }
}

ULONG32 ulWriteCorvelSection(const CCorvelProcObjs& cObjs, ULONG32 ulSection, UCHAR* puc, ULONG32 ulSpace) {
  // The shared writer supplies the visitor and the lambda runs the walk with it. An unknown
  // section visits no object.
  return ulWriteDSPSection([&](auto fnVisit) { vWalkSection(cObjs, ulSection, fnVisit); }, puc, ulSpace);
}

bool bReadCorvelSection(CCorvelProcObjs& cObjs, ULONG32 ulSection, const UCHAR* puc, ULONG32 ulLength,
                        bool bKeepBandGains) {
  // The read overwrites band gains along with the rest of an output section, because their bytes
  // must still be consumed to reach the blocks behind them. Keeping them therefore means saving
  // before the read and restoring after it. All eight are saved whatever the section; for those
  // the read did not touch, the restore changes nothing.
  CGainObj acBandGain[CORVEL_MAX_OUTPUTS];
  if (bKeepBandGains)
    for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) acBandGain[o] = cObjs.m_cBandGain[o];
  const bool bRead = bReadDSPSection([&](auto fnVisit) { vWalkSection(cObjs, ulSection, fnVisit); },
                                     ulCorvelSectionLength(ulSection), puc, ulLength);
  if (bKeepBandGains)
    for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o) cObjs.m_cBandGain[o] = acBandGain[o];
  return bRead;
}

ULONG32 ulWriteCorvelSectionPayload(const CCorvelProcObjs& cObjs, ULONG32 ulPreset, ULONG32 ulSection, UCHAR* puc,
                                    ULONG32 ulSpace) {
  // The lambda writes only the section's data, into the part of the buffer the shared writer hands
  // it.
  return ulWriteDSPSectionPayload(
      ulPreset, ulSection, ulCorvelSectionLength(ulSection),
      [&](UCHAR* pucData, ULONG32 ulData) { return ulWriteCorvelSection(cObjs, ulSection, pucData, ulData); }, puc,
      ulSpace);
}

bool bParseCorvelSectionPayload(const UCHAR* puc, ULONG32 ulLength, SDSPSectionPayload& s) {
  // The length function itself is passed, not a length, because the section id is known only once
  // the payload's prefix has been read.
  return bParseDSPSectionPayload(puc, ulLength, ulCorvelSectionLength, s);
}

bool bParseCorvelCurrentSectionPayload(const UCHAR* puc, ULONG32 ulLength, SDSPSectionPayload& s) {
  return bParseDSPCurrentSectionPayload(puc, ulLength, ulCorvelSectionLength, s);
}

ULONG32 ulWriteCorvelHeaderPayload(const CorvelDeviceMemoryInfo& sHeader, ULONG32 ulPreset, UCHAR* puc,
                                   ULONG32 ulSpace) {
  return ulWriteDSPHeaderPayload(sHeader, CORVEL_MEMORY_INFO_SIZE, ulPreset, puc, ulSpace);
}

bool bReadCorvelHeaderPayload(const UCHAR* puc, ULONG32 ulLength, ULONG32& ulPreset, CorvelDeviceMemoryInfo& sHeader) {
  return bReadDSPHeaderPayload(puc, ulLength, CORVEL_MEMORY_INFO_SIZE, ulPreset, sHeader);
}

// --- the values of a current-settings section ---

namespace {
// Collects the values of one device. It holds a reference to the caller's vector, which must
// outlive it.
class CValues {
 public:
  CValues(ULONG32 ulDeviceID, std::vector<CParam>& cOut) : m_ulDeviceID(ulDeviceID), m_cOut(cOut) {}
  // The object's own answers for the parameters, in the order given.
  void vAdd(const CProcObj& cObj, ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulIndex, ULONG32 ulSub,
            std::initializer_list<ULONG32> cParams) {
    for (ULONG32 ulParam : cParams) {
      CParam c = cObj.cGetParameterOf(CParamRef(m_ulDeviceID, ulChannel, ulKind, ulParam, ulIndex, ulSub));
      // An answer with an empty reference is dropped, so the list can be shorter than the
      // parameters asked for.
      if (!c.cGetParamRef().bIsEmpty()) m_cOut.push_back(c);
    }
  }
  void vAddValue(ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulParam, ULONG32 ulIndex, ULONG32 ulSub, ULONG32 ulType,
                 ULONG32 ulValue) {
    m_cOut.push_back(CParam(CParamRef(m_ulDeviceID, ulChannel, ulKind, ulParam, ulIndex, ulSub), ulValue, ulType));
  }
  void vGain(const CGainObj& c, ULONG32 ulChannel) { vAdd(c, ulChannel, CORVEL_OBJ_GAIN, 0, 0, {0, 1, 2}); }
  void vPEQ(const CFilterObj& c, ULONG32 ulChannel, ULONG32 ulBand) {
    vAdd(c, ulChannel, CORVEL_OBJ_FILTER, ulBand, 0, {4, 2, 1, 3, 5});
  }
  void vXover(const CFilterObj& c, ULONG32 ulChannel, ULONG32 ulFilter) {
    // Asks for fewer parameters than a PEQ band: 1 and 3 are left out.
    vAdd(c, ulChannel, CORVEL_OBJ_FILTER, ulFilter, 0, {4, 2, 5});
  }
  void vCrosspoint(const CGainObj& c, ULONG32 ulKind, ULONG32 ulOutput, ULONG32 ulInput) {
    // A crosspoint's reference differs from the others: the channel word is the output, the index
    // word carries the device id and the sub-channel word the input.
    vAdd(c, ulOutput, ulKind, m_ulDeviceID, ulInput, {0});
    // Built from the flag byte instead of asked of the object, so that any nonzero byte, such as
    // 2, reports as 1.
    vAddValue(ulOutput, ulKind, 1, m_ulDeviceID, ulInput, PARAM_BOOL, c.m_ucFlags != 0 ? 1 : 0);
  }
  ULONG32 m_ulDeviceID;

 private:
  std::vector<CParam>& m_cOut;
};
}  // namespace

void vCorvelSectionValues(const CCorvelProcObjs& c, ULONG32 ulSection, ULONG32 ulDeviceID,
                          std::vector<CParam>& cValues) {
  CValues v(ulDeviceID, cValues);
  switch (ulSection) {
    case CORVEL_SECTION_INPUTS_1_4:
    case CORVEL_SECTION_INPUTS_5_8: {
      const ULONG32 ulFirst = ulSection == CORVEL_SECTION_INPUTS_1_4 ? 0 : 4;
      for (ULONG32 i = ulFirst; i < ulFirst + 4; ++i) {
        v.vGain(c.m_cGain[i], i);
        for (ULONG32 b = 0; b < CORVEL_NUM_INPUT_PEQ; ++b) v.vPEQ(c.m_cInputPEQ[i][b], i, b);
        // The high-pass is numbered straight after the PEQ bands: bands are filters 0-7, so it is
        // filter 8.
        v.vXover(c.m_cInputHPF[i], i, CORVEL_INPUT_HPF);
        v.vAdd(c.m_cCompressor[i], i, CORVEL_OBJ_COMPRESSOR, 0, 0, {0, 2, 3, 4, 1});
        for (ULONG32 b = 0; b < CORVEL_NUM_DEQ; ++b)
          v.vAdd(c.m_cInputDEQ[i][b], i, CORVEL_OBJ_DEQ, b, 0, {4, 2, 1, 3, 11, 5, 7, 8, 9, 6, 10, 12});
      }
      break;
    }
    case CORVEL_SECTION_DELAYS:
      for (ULONG32 k = 0; k < CORVEL_NUM_CHANNELS; ++k) v.vAdd(c.m_cDelay[k], k, CORVEL_OBJ_DELAY, 0, 0, {0});
      break;
    case CORVEL_SECTION_LOCAL_MATRIX:
    case CORVEL_SECTION_NETWORK_MATRIX: {
      const bool bLocal = ulSection == CORVEL_SECTION_LOCAL_MATRIX;
      // Same output-then-input order as the walk, but the channel reported is the output's device
      // channel, so output 1 reports on channel 9.
      for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o)
        for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i)
          v.vCrosspoint(bLocal ? c.m_cLocalMatrixGain[i][o] : c.m_cNetworkMatrixGain[i][o],
                        bLocal ? CORVEL_OBJ_LOCAL_MATRIX : CORVEL_OBJ_NETWORK_MATRIX, CORVEL_FIRST_OUTPUT + o, i);
      break;
    }
    case CORVEL_SECTION_OUTPUTS_1_4:
    case CORVEL_SECTION_OUTPUTS_5_8: {
      const ULONG32 ulFirst = ulSection == CORVEL_SECTION_OUTPUTS_1_4 ? 0 : 4;
      for (ULONG32 o = ulFirst; o < ulFirst + 4; ++o) {
        const ULONG32 ulChannel = CORVEL_FIRST_OUTPUT + o;
        // Filter numbers run on through the output: 0-15 for the PEQ bands, 16 for the high-pass
        // and 17 for the low-pass.
        for (ULONG32 b = 0; b < CORVEL_NUM_OUTPUT_PEQ; ++b) v.vPEQ(c.m_cOutputPEQ[o][b], ulChannel, b);
        v.vXover(c.m_cOutputHPF[o], ulChannel, CORVEL_OUTPUT_HPF);
        v.vXover(c.m_cOutputLPF[o], ulChannel, CORVEL_OUTPUT_LPF);
        v.vGain(c.m_cGain[ulChannel], ulChannel);
        // The lock byte is taken straight from the object and goes ahead of the limiter's other
        // values.
        v.vAddValue(ulChannel, CORVEL_OBJ_LIMITER, 7, 0, 0, PARAM_MULTI, c.m_cLimiter[o].m_ucLock);
        v.vAdd(c.m_cLimiter[o], ulChannel, CORVEL_OBJ_LIMITER, 0, 0, {5, 0, 1, 2, 3, 4});
      }
      break;
    }
    default:
      break;
  }
}
