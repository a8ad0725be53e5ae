/*
 * Lists the type changes that bring the given outputs' crossovers within what a 96 kHz unit has;
 * the filters are only read here, so nothing changes until the caller applies the list.
 */
#include "Core/Devices/DSPCopy.h"

#include "Core/Devices/DSPReports.h"

std::vector<CParam> cDSPCrossoverClamps(ULONG32 ulDeviceID, ULONG32 ulSampleRate, const CFilterObj* pcHPF,
                                        const CFilterObj* pcLPF, const std::vector<ULONG32>& cOutputs,
                                        ULONG32 ulFirstOutput, ULONG32 ulHPF, ULONG32 ulLPF) {
  std::vector<CParam> cChanges;
  if (ulSampleRate != DSP_96K_SAMPLE_RATE) return cChanges;
  for (ULONG32 o : cOutputs) {
    const ULONG32 ulChannel = ulFirstOutput + o;
    // Type 108 stays and 109 yields a write of 108. The low-pass is tested separately, so one
    // output can add two writes.
    if (pcHPF[o].m_ulType > DSP_96K_LAST_HPF_TYPE)
      cChanges.emplace_back(CParamRef(ulDeviceID, ulChannel, DSP_OBJ_FILTER, FILTEROBJ_PARAM_TYPE, ulHPF),
                            DSP_96K_LAST_HPF_TYPE, PARAM_MULTI);
    if (pcLPF[o].m_ulType > DSP_96K_LAST_LPF_TYPE)
      cChanges.emplace_back(CParamRef(ulDeviceID, ulChannel, DSP_OBJ_FILTER, FILTEROBJ_PARAM_TYPE, ulLPF),
                            DSP_96K_LAST_LPF_TYPE, PARAM_MULTI);
  }
  return cChanges;
}
