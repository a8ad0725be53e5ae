#pragma once
// What the settings blocks of the four-input families (CKarvoProcObjs,
// CBrumoProcObjs) share: both name their objects alike (m_cGain and m_cDelay
// per channel, inputs 0-3 first; m_cOutputPEQ, m_cOutputHPF, m_cOutputLPF
// and m_cLimiter per output), so these walks serve both.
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
