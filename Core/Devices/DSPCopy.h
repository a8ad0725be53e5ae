#pragma once
// What the processor families share when a link group copies its master's
// settings into a member: the groups the link flags name, the copies of
// those groups, and the crossover types a unit at 96 kHz does not have.
#include <iterator>
#include <vector>

#include "Core/Parameter.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/XPTypes.h"

// Link flags (m_ulFlags of a link group) as groups of settings.
enum : ULONG32 {
  DSP_COPY_ALL_EXCEPT = 0x2,
  DSP_COPY_INPUT_GAIN = 0x4,
  DSP_COPY_INPUT_COMPRESSOR = 0x8,
  DSP_COPY_INPUT_EQ = 0x10,
  DSP_COPY_INPUT_DELAY = 0x20,
  DSP_COPY_INPUT_DEQ = 0x40,
  DSP_COPY_MATRIX = 0x80,
  DSP_COPY_OUTPUT_GAIN = 0x100,
  DSP_COPY_LIMITER = 0x200,
  DSP_COPY_OUTPUT_EQ = 0x400,
  DSP_COPY_OUTPUT_DELAY = 0x800,
  DSP_COPY_OUTPUT_DEQ = 0x1000,
  DSP_COPY_INPUT_GEQ = 0x2000
};

// A group is copied unless the flags say "all except" and name it.
inline bool bDSPCopies(ULONG32 ulFlags, ULONG32 ulGroup) {
  return !((ulFlags & DSP_COPY_ALL_EXCEPT) && (ulFlags & ulGroup));
}

// A dynamics object (compressor, limiter, dynamic-EQ band) copied from a
// channel of another reference level: the target keeps its own reference
// level, and the threshold its level in dB limited to the target's range.
template <class T>
void vCopyDynamics(T& cTo, const T& cFrom) {
  cTo = cFrom;
  cTo.vFitThreshold();
}

// The input groups of a settings block (TObjs names its objects as the
// families do: m_cGain and m_cDelay by channel, m_cCompressor, m_cInputPEQ,
// m_cInputHPF and m_cInputDEQ by input) from input ulFrom of cFrom to ulTo
// of cTo, each group unless the flags leave it out. The dynamics keep the
// target's reference levels (vCopyDynamics).
template <class TObjs>
void vDSPCopyInputGroups(TObjs& cTo, const TObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFlags) {
  if (bDSPCopies(ulFlags, DSP_COPY_INPUT_GAIN)) cTo.m_cGain[ulTo] = cFrom.m_cGain[ulFrom];
  if (bDSPCopies(ulFlags, DSP_COPY_INPUT_DELAY)) cTo.m_cDelay[ulTo] = cFrom.m_cDelay[ulFrom];
  if (bDSPCopies(ulFlags, DSP_COPY_INPUT_COMPRESSOR)) vCopyDynamics(cTo.m_cCompressor[ulTo], cFrom.m_cCompressor[ulFrom]);
  if (bDSPCopies(ulFlags, DSP_COPY_INPUT_EQ)) {
    for (size_t b = 0; b < std::size(cTo.m_cInputPEQ[ulTo]); ++b) cTo.m_cInputPEQ[ulTo][b] = cFrom.m_cInputPEQ[ulFrom][b];
    cTo.m_cInputHPF[ulTo] = cFrom.m_cInputHPF[ulFrom];
  }
  if (bDSPCopies(ulFlags, DSP_COPY_INPUT_DEQ))
    for (size_t b = 0; b < std::size(cTo.m_cInputDEQ[ulTo]); ++b)
      vCopyDynamics(cTo.m_cInputDEQ[ulTo][b], cFrom.m_cInputDEQ[ulFrom][b]);
}

// The output groups from output ulFrom to ulTo (counted from 0; their
// gain and delay on channel ulFirstOutput + output): gain, delay, limiter,
// and the PEQ bands with the high-pass and low-pass (EQ).
template <class TObjs>
void vDSPCopyOutputGroups(TObjs& cTo, const TObjs& cFrom, ULONG32 ulFrom, ULONG32 ulTo, ULONG32 ulFirstOutput,
                          ULONG32 ulFlags) {
  const ULONG32 c = ulFirstOutput + ulTo, f = ulFirstOutput + ulFrom;
  if (bDSPCopies(ulFlags, DSP_COPY_OUTPUT_GAIN)) cTo.m_cGain[c] = cFrom.m_cGain[f];
  if (bDSPCopies(ulFlags, DSP_COPY_OUTPUT_DELAY)) cTo.m_cDelay[c] = cFrom.m_cDelay[f];
  if (bDSPCopies(ulFlags, DSP_COPY_LIMITER)) vCopyDynamics(cTo.m_cLimiter[ulTo], cFrom.m_cLimiter[ulFrom]);
  if (bDSPCopies(ulFlags, DSP_COPY_OUTPUT_EQ)) {
    for (size_t b = 0; b < std::size(cTo.m_cOutputPEQ[ulTo]); ++b)
      cTo.m_cOutputPEQ[ulTo][b] = cFrom.m_cOutputPEQ[ulFrom][b];
    cTo.m_cOutputHPF[ulTo] = cFrom.m_cOutputHPF[ulFrom];
    cTo.m_cOutputLPF[ulTo] = cFrom.m_cOutputLPF[ulFrom];
  }
}

// At 96 kHz a unit has no 48 dB crossover types (high-pass above 108,
// low-pass above 208).
enum : ULONG32 { DSP_96K_SAMPLE_RATE = 96000, DSP_96K_LAST_HPF_TYPE = 108, DSP_96K_LAST_LPF_TYPE = 208 };
// The writes that bring the listed outputs' filters
// (pcHPF and pcLPF indexed by output) to 108 and 208, on channel
// ulFirstOutput + output, filter numbers ulHPF and ulLPF. None at another
// sample rate.
std::vector<CParam> cDSPCrossoverClamps(ULONG32 ulDeviceID, ULONG32 ulSampleRate, const CFilterObj* pcHPF,
                                        const CFilterObj* pcLPF, const std::vector<ULONG32>& cOutputs,
                                        ULONG32 ulFirstOutput, ULONG32 ulHPF, ULONG32 ulLPF);
