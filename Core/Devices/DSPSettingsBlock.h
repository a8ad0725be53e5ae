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
