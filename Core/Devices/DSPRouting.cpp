/*
 * Works out and applies what a change of routing mode does to a device. The edits are first built
 * as an ordered list without touching the device, then passed one by one to the system object, so
 * list order is the order of effect. Crossover values enter the list as they stand, so the record
 * has to be limited before the list is built. Storing the mode and links in the preset header is a
 * separate step that also copies settings across link groups.
 */
#include "Core/Devices/DSPRouting.h"

#include <algorithm>
#include <cstring>

#include "Core/Core.h"

#include "Core/Devices/DSPCopy.h"
#include "Core/Devices/DSPReports.h"
#include "Core/ProcObjs/DelayObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"

std::vector<SDSPRoutingEdit> cDSPRoutingModeEdits(const SDSPRoutingTarget& s, ULONG32 ulRoutingMode,
                                                  const XoverInfo* pcXover) {
  std::vector<SDSPRoutingEdit> c;
  const ULONG32 n = s.ulFirstOutput;
  auto cRef = [&s](ULONG32 ulChannel, ULONG32 ulKind, ULONG32 ulParameter, ULONG32 ulIndex = 0, ULONG32 ulSub = 0) {
    return CParamRef(s.ulDeviceID, ulChannel, ulKind, ulParameter, ulIndex, ulSub);
  };
  auto vAdd = [&c](CParam cParam, bool bSendAndKeep = false) { c.push_back({std::move(cParam), bSendAndKeep}); };

  // The mutes come first so that the filter and matrix changes are made on muted outputs. No later
  // edit in the list takes them off.
  for (ULONG32 o = 0; o < s.ulOutputs; ++o)
    vAdd(CParam(cRef(n + o, DSP_OBJ_GAIN, GAINOBJ_PARAM_FLAG0), 1u, PARAM_BOOL), true);

  // Capping the ways at the output count keeps n + w on an existing output. Without a crossover
  // record the count is 0 and the whole block is skipped.
  const ULONG32 ulWays = pcXover ? std::min<ULONG32>(ulGetXoverWays(ulRoutingMode), s.ulOutputs) : 0;
  if (ulWays > 0) {
    const XoverInfo& x = *pcXover;
    for (ULONG32 w = 0; w < ulWays; ++w) {
      vAdd(CParam(cRef(n + w, DSP_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, s.ulOutputHPF), x.ulFreqs[w], PARAM_FREQ));
      // Neighbouring ways share an entry: it is the low-pass of way w and the high-pass of way w +
      // 1. Three ways therefore read entries 0 to 3, one more than there are ways.
      vAdd(CParam(cRef(n + w, DSP_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, s.ulOutputLPF), x.ulFreqs[w + 1], PARAM_FREQ));
    }
    for (ULONG32 w = 0; w < ulWays; ++w) {
      vAdd(CParam(cRef(n + w, DSP_OBJ_FILTER, FILTEROBJ_PARAM_TYPE, s.ulOutputHPF), x.ulXoverTypes[w], PARAM_MULTI));
      // Low-pass types are numbered 100 above the record's rows, so a row of 3 is sent as 103. Any
      // limit on the rows has to come before this addition.
      vAdd(CParam(cRef(n + w, DSP_OBJ_FILTER, FILTEROBJ_PARAM_TYPE, s.ulOutputLPF), x.ulXoverTypes[w + 1] + 100,
                  PARAM_MULTI));
    }
    for (ULONG32 w = 0; w < ulWays; ++w)
      vAdd(CParam(cRef(n + w, DSP_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, s.ulOutputLPF), 0u, PARAM_BOOL));
    for (ULONG32 w = 0; w < ulWays; ++w) vAdd(CParam(cRef(n + w, DSP_OBJ_DELAY, 0), x.ulDelays[w], PARAM_DELAY));
    for (ULONG32 w = 0; w < ulWays; ++w) vAdd(CParam::cMakeGain(cRef(n + w, DSP_OBJ_GAIN, GAINOBJ_PARAM_GAIN), x.lGains[w]));
    for (ULONG32 w = 0; w < ulWays; ++w)
      vAdd(CParam::cMakeGain(cRef(n + w, DSP_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD), x.lLimiters[w]));
  }

  if (ulRoutingMode == ROUTING_MODE_MIX_MATRIX) return c;
  if (ulRoutingMode >= ROUTING_NUM_MODES && !s.bUnknownModeMutesMatrix) return c;
  const ULONG32 ulIndex = s.bCrosspointIndexIsDevice ? s.ulDeviceID : 0;
  for (ULONG32 o = 0; o < s.ulOutputs; ++o)
    for (ULONG32 i = 0; i < s.ulInputs; ++i) {
      if (ulRoutingMode != ROUTING_MODE_FREE_ROUTING) {
        // The flag is a mute, hence the inversion: a crosspoint that feeds its output gets 0. Free
        // routing skips this and keeps the flags as they are.
        const bool bOn = bRoutingModeFeeds(ulRoutingMode, o, i);
        vAdd(CParam(cRef(n + o, DSP_OBJ_MATRIX, GAINOBJ_PARAM_FLAG0, ulIndex, i), bOn ? 0u : 1u, PARAM_BOOL));
      }
      vAdd(CParam::cMakeGain(cRef(n + o, DSP_OBJ_MATRIX, GAINOBJ_PARAM_GAIN, ulIndex, i), 0));
    }
  return c;
}

void vWriteDSPRoutingMode(CCore* pcCore, const SDSPRoutingTarget& sTarget, ULONG32 ulRoutingMode,
                          const XoverInfo* pcXover, const std::function<void(XoverInfo&)>& fnLimit) {
  XoverInfo x;
  if (pcXover) {
    x = *pcXover;
    if (fnLimit) fnLimit(x);
  }
  // The list gets the limited copy, not the caller's record, which stays unchanged.
  for (SDSPRoutingEdit& s : cDSPRoutingModeEdits(sTarget, ulRoutingMode, pcXover ? &x : nullptr)) {
    std::vector<CXPRect> cRects;
    pcCore->vSetParameter(&s.cParam, cRects, nullptr, s.bSendAndKeep, s.bSendAndKeep, true);
  }
}

// The new mask must be in the header before the groups are spread, because the spreading reads it
// from there.
void vStoreDSPRoutingMode(SDSPPresetHeader& sHeader, ULONG32 ulRoutingMode, const UCHAR* pucLinks, ULONG32 ulInputs,
                          ULONG32 ulOutputs, const std::function<void(ULONG32, ULONG32)>& fnCopy) {
  sHeader.ucRoutingMode = static_cast<UCHAR>(ulRoutingMode);
  std::memcpy(sHeader.ucLinkMask, pucLinks, sizeof(sHeader.ucLinkMask));
  vSpreadLinkGroups(sHeader.ucLinkMask, ulInputs, ulOutputs, fnCopy);
}

void vLimitDSPXoverTypes(XoverInfo& x, ULONG32 ulSampleRate) {
  if (ulSampleRate != DSP_96K_SAMPLE_RATE) return;
  // Lower types pass unchanged. The rows carry no low-pass offset yet, so one limit fits both
  // filter sides.
  for (ULONG32& ul : x.ulXoverTypes) ul = std::min<ULONG32>(ul, DSP_96K_LAST_HPF_TYPE);
}

// Limits whole arrays in place, entries the mode will not use included. Filter types are not
// touched here; they depend on the sample rate and have their own function.
void vLimitDSPXoverInfo(XoverInfo& x, LONG32 lLimiterReference) {
  for (ULONG32& ul : x.ulFreqs) ul = CFilterObj::ulRepairFrequency(ul, XOVER_HPF_FIRST);
  for (ULONG32& ul : x.ulDelays) ul = std::min<ULONG32>(ul, DELAYOBJ_MAX_DELAY);
  for (LONG32& l : x.lGains) l = CGainObj::lLimitGain(l);
  for (LONG32& l : x.lLimiters) l = CLimiterObj::lFitThreshold(l, lLimiterReference);
}
