#pragma once
// What the settings blocks of the processor families (CKarvoProcObjs,
// CBrumoProcObjs, CCorvelProcObjs) share: they name their objects alike
// (m_cGain and m_cDelay per channel, inputs first, then the outputs;
// m_cOutputPEQ, m_cOutputHPF, m_cOutputLPF and m_cLimiter per output), so
// these walks serve them all.
#include "Core/XPTypes.h"

// Locked settings: any output object (gain, delay, PEQ bands, crossover
// filters, limiter) carries a lock. Inputs and crosspoints do not count.
template <class TObjs>
bool bDSPOutputsLocked(const TObjs& c) {
  constexpr ULONG32 ulOutputs = sizeof(c.m_cLimiter) / sizeof(c.m_cLimiter[0]);
  constexpr ULONG32 ulFirst = sizeof(c.m_cGain) / sizeof(c.m_cGain[0]) - ulOutputs;
  for (ULONG32 o = 0; o < ulOutputs; ++o) {
    if (c.m_cGain[ulFirst + o].m_ucLock || c.m_cDelay[ulFirst + o].m_ucLock) return true;
    for (const auto& cBand : c.m_cOutputPEQ[o])
      if (cBand.m_ucLock) return true;
    if (c.m_cOutputHPF[o].m_ucLock || c.m_cOutputLPF[o].m_ucLock || c.m_cLimiter[o].m_ucLock) return true;
  }
  return false;
}

// The records of output o (0-7) in the order of an output-channel file:
// gain, delay, limiter, the first ulBands PEQ bands, high-pass, low-pass.
template <class TObjs, class F>
void vForDSPOutputRecords(TObjs& c, ULONG32 o, ULONG32 ulBands, F f) {
  constexpr ULONG32 ulOutputs = sizeof(c.m_cLimiter) / sizeof(c.m_cLimiter[0]);
  constexpr ULONG32 ulFirst = sizeof(c.m_cGain) / sizeof(c.m_cGain[0]) - ulOutputs;
  f(c.m_cGain[ulFirst + o]);
  f(c.m_cDelay[ulFirst + o]);
  f(c.m_cLimiter[o]);
  for (ULONG32 b = 0; b < ulBands; ++b) f(c.m_cOutputPEQ[o][b]);
  f(c.m_cOutputHPF[o]);
  f(c.m_cOutputLPF[o]);
}

// Output o of cTo takes output ulFrom's objects of an output-channel file
// from cFrom (gain and delay with their flags and locks, limiter with the
// target's reference level, crossover filters, PEQ bands); PEQ bands from
// ulBands on (a file with fewer) go to their defaults.
template <class TObjs>
void vCopyDSPOutputRecords(TObjs& cTo, ULONG32 o, const TObjs& cFrom, ULONG32 ulFrom, ULONG32 ulBands) {
  constexpr ULONG32 ulOutputs = sizeof(cTo.m_cLimiter) / sizeof(cTo.m_cLimiter[0]);
  constexpr ULONG32 ulFirst = sizeof(cTo.m_cGain) / sizeof(cTo.m_cGain[0]) - ulOutputs;
  constexpr ULONG32 ulAllBands = sizeof(cTo.m_cOutputPEQ[0]) / sizeof(cTo.m_cOutputPEQ[0][0]);
  cTo.m_cGain[ulFirst + o] = cFrom.m_cGain[ulFirst + ulFrom];
  cTo.m_cDelay[ulFirst + o] = cFrom.m_cDelay[ulFirst + ulFrom];
  cTo.m_cLimiter[o] = cFrom.m_cLimiter[ulFrom];
  for (ULONG32 b = 0; b < ulAllBands; ++b) {
    if (b < ulBands)
      cTo.m_cOutputPEQ[o][b] = cFrom.m_cOutputPEQ[ulFrom][b];
    else
      cTo.m_cOutputPEQ[o][b].vSetDefaults();
  }
  cTo.m_cOutputHPF[o] = cFrom.m_cOutputHPF[ulFrom];
  cTo.m_cOutputLPF[o] = cFrom.m_cOutputLPF[ulFrom];
}

// What a recall copies of every input (gain, delay, compressor, PEQ bands,
// high-pass filter, DEQ bands) and of every output (gain, delay, limiter,
// PEQ bands, HPF, LPF), object by object with the locks: assignment keeps
// each target object's reference level, and the meters stay. A family
// copies what else it recalls (its matrices, a graphic EQ) itself.
template <class TObjs>
void vCopyDSPRecalledInputs(TObjs& t, const TObjs& f) {
  constexpr ULONG32 ulInputs = sizeof(t.m_cCompressor) / sizeof(t.m_cCompressor[0]);
  for (ULONG32 i = 0; i < ulInputs; ++i) {
    t.m_cGain[i] = f.m_cGain[i];
    t.m_cDelay[i] = f.m_cDelay[i];
    t.m_cCompressor[i] = f.m_cCompressor[i];
    for (ULONG32 b = 0; b < sizeof(t.m_cInputPEQ[i]) / sizeof(t.m_cInputPEQ[i][0]); ++b)
      t.m_cInputPEQ[i][b] = f.m_cInputPEQ[i][b];
    t.m_cInputHPF[i] = f.m_cInputHPF[i];
    for (ULONG32 b = 0; b < sizeof(t.m_cInputDEQ[i]) / sizeof(t.m_cInputDEQ[i][0]); ++b)
      t.m_cInputDEQ[i][b] = f.m_cInputDEQ[i][b];
  }
}

template <class TObjs>
void vCopyDSPRecalledOutputs(TObjs& t, const TObjs& f) {
  constexpr ULONG32 ulOutputs = sizeof(t.m_cLimiter) / sizeof(t.m_cLimiter[0]);
  constexpr ULONG32 ulBands = sizeof(t.m_cOutputPEQ[0]) / sizeof(t.m_cOutputPEQ[0][0]);
  for (ULONG32 o = 0; o < ulOutputs; ++o) vCopyDSPOutputRecords(t, o, f, o, ulBands);
}
