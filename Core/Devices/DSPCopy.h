#pragma once
// What the four-input processor families share when a link group copies its
// master's settings into a member: the groups the link flags name, and the
// crossover types a unit at 96 kHz does not have.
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

// At 96 kHz a unit has no 48 dB crossover types (high-pass above 108,
// low-pass above 208): the writes that bring the listed outputs' filters
// (pcHPF and pcLPF indexed by output) to 108 and 208, on channel
// ulFirstOutput + output, filter numbers ulHPF and ulLPF. None at another
// sample rate.
std::vector<CParam> cDSPCrossoverClamps(ULONG32 ulDeviceID, ULONG32 ulSampleRate, const CFilterObj* pcHPF,
                                        const CFilterObj* pcLPF, const std::vector<ULONG32>& cOutputs,
                                        ULONG32 ulFirstOutput, ULONG32 ulHPF, ULONG32 ulLPF);
