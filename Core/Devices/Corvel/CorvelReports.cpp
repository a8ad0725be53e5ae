/*
 * Turns the payload of a channel or object report into parameter values appended to the caller's
 * list. The channel number alone picks the input or output layout; the shared DSP report routines
 * do the field decoding.
 */
#include "Core/Devices/Corvel/CorvelReports.h"

#include "Core/Devices/DSPReports.h"
#include "Core/ProcObjs/DelayObj.h"

static_assert(CORVEL_OUTPUT_REPORT_SIZE == ulDSPOutputReportLength(CORVEL_MAX_INPUTS));
static_assert(CORVEL_INPUT_HPF == CORVEL_NUM_INPUT_PEQ && CORVEL_OUTPUT_HPF == CORVEL_NUM_OUTPUT_PEQ &&
              CORVEL_OUTPUT_LPF == CORVEL_OUTPUT_HPF + 1);

bool bDecodeCorvelChannelReport(ULONG32 ulDeviceID, ULONG32 ulChannel, const UCHAR* puc, ULONG32 ulLength,
                                LONG32 lLimiterReference, std::vector<CParam>& cOut) {
  if (!puc || ulChannel >= CORVEL_NUM_CHANNELS) return false;
  const bool bInput = ulChannel < CORVEL_MAX_INPUTS;
  // Checked before anything is decoded, so a refused report leaves cOut as it was. Channel 3 needs
  // 304 bytes and channel 8 needs 520; a longer payload passes.
  if (ulLength < (bInput ? CORVEL_INPUT_REPORT_SIZE : CORVEL_OUTPUT_REPORT_SIZE)) return false;
  CDSPReportReader r(ulDeviceID, ulChannel, puc, cOut);
  if (bInput) {
    // The head's return value is where the delay word is read, so the head has to be decoded
    // first.
    const ULONG32 ulDelay = ulDSPInputReportHead(r, CORVEL_NUM_DEQ, CORVEL_NUM_INPUT_PEQ, CORVEL_REFERENCE_LEVEL);
    r.vAdd(DSP_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(ulDelay));
  } else {
    vDSPOutputReport(r, CORVEL_MAX_INPUTS, lLimiterReference);
  }
  return true;
}

bool bDecodeCorvelObjectReport(ULONG32 ulDeviceID, ULONG32 ulChannel, ULONG32 ulObject, const UCHAR* puc,
                               ULONG32 ulLength, LONG32 lLimiterReference, std::vector<CParam>& cOut) {
  if (!puc || ulChannel >= CORVEL_NUM_CHANNELS) return false;
  CDSPReportReader r(ulDeviceID, ulChannel, puc, cOut);
  return bDecodeDSPObjectReport(r, ulObject, ulChannel < CORVEL_MAX_INPUTS,
                                {CORVEL_NUM_INPUT_PEQ, CORVEL_NUM_OUTPUT_PEQ}, ulLength, lLimiterReference);
}
