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
