/*
 * Turns one channel's raw report into a list of parameter values by reading fields at fixed byte
 * offsets. The entry point checks type, channel and length once, then hands a reader over the
 * payload to the input or the output layout. The layouts do no length checks of their own, so a
 * new field must stay within the length tested there.
 */
#include "Core/Devices/Trelis/ScarnReports.h"

#include "Core/Devices/DSPReports.h"
#include "Core/ProcObjs/DelayObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"

namespace {

// The crossover filters are numbered straight after the PEQ bands, so they share one filter index
// range with them.
enum : ULONG32 { INPUT_HPF = SCARN_NUM_INPUT_PEQ, OUTPUT_HPF = SCARN_NUM_OUTPUT_PEQ, OUTPUT_LPF = OUTPUT_HPF + 1 };

void vInputReport(CDSPReportReader& r, LONG32 lReference) {
  r.vGain(0);
  for (ULONG32 j = 0; j < SCARN_NUM_INPUT_PEQ; ++j) r.vPEQ(16 + 20 * j, j);
  r.vXover(136, INPUT_HPF);
  r.vCompressor(148, lReference);
  r.vAdd(DSP_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(260));
}

void vOutputReport(CDSPReportReader& r, ULONG32 ulDeviceID, ULONG32 ulInputs, LONG32 lReference) {
  auto vLock = [&r](ULONG32 ulObject, ULONG32 ulParameter, ULONG32 ulElement, ULONG32 ulOffset) {
    r.vAdd(ulObject, ulParameter, ulElement, PARAM_MULTI, r.ucByte(ulOffset));
  };
  vLock(DSP_OBJ_GAIN, GAINOBJ_PARAM_LOCK, 0, 13);
  r.vGain(0);
  // Crosspoints carry the device id in the index word and the input as sub-channel.
  for (ULONG32 i = 0; i < ulInputs; ++i) {
    // Each input has a 16-byte crosspoint block after the gain block: input 1 starts at 32, with
    // its flag at 44 and its lock at 45.
    const ULONG32 x = 16 + 16 * i;
    r.vAdd(DSP_OBJ_MATRIX, GAINOBJ_PARAM_LOCK, ulDeviceID, PARAM_MULTI, r.ucByte(x + 13), i);
    r.vAdd(DSP_OBJ_MATRIX, GAINOBJ_PARAM_GAIN, ulDeviceID, PARAM_GAIN, r.ulWord(x), i);
    r.vAdd(DSP_OBJ_MATRIX, GAINOBJ_PARAM_FLAG0, ulDeviceID, PARAM_BOOL, r.ucByte(x + 12) != 0, i);
  }
  // Everything after the crosspoints moves with the input count. With two inputs B is 48, and the
  // last lock, B + 308, is byte 356 of the 360 required.
  const ULONG32 B = 16 + 16 * ulInputs;
  for (ULONG32 j = 0; j < SCARN_NUM_OUTPUT_PEQ; ++j) {
    vLock(DSP_OBJ_FILTER, FILTEROBJ_PARAM_LOCK, j, B + 20 * j + 17);
    r.vPEQ(B + 20 * j, j);
  }
  vLock(DSP_OBJ_FILTER, FILTEROBJ_PARAM_LOCK, OUTPUT_HPF, B + 169);
  r.vXover(B + 160, OUTPUT_HPF);
  vLock(DSP_OBJ_FILTER, FILTEROBJ_PARAM_LOCK, OUTPUT_LPF, B + 181);
  r.vXover(B + 172, OUTPUT_LPF);
  vLock(DSP_OBJ_LIMITER, LIMITEROBJ_PARAM_LOCK, 0, B + 296);
  r.vLimiter(B + 272, lReference);
  vLock(DSP_OBJ_DELAY, DELAYOBJ_PARAM_LOCK, 0, B + 308);
  r.vAdd(DSP_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(B + 300));
}

}  // namespace

bool bDecodeScarnChannelReport(ULONG32 ulDeviceID, ULONG32 ulDeviceType, ULONG32 ulChannel, const UCHAR* puc,
                               ULONG32 ulLength, std::vector<CParam>& cOut) {
  const ULONG32 ulInputs = ulScarnInputs(ulDeviceType);
  if (ulInputs == 0 || ulChannel >= ulInputs + ulScarnOutputs(ulDeviceType) || !puc) return false;
  const bool bInput = ulChannel < ulInputs;
  // A longer payload is accepted and its extra bytes are ignored.
  if (ulLength < (bInput ? static_cast<ULONG32>(SCARN_INPUT_REPORT_LENGTH) : ulScarnOutputReportLength(ulInputs)))
    return false;
  CDSPReportReader r(ulDeviceID, ulChannel, puc, cOut);
  if (bInput)
    vInputReport(r, lScarnInputReference(ulDeviceType));
  else
    vOutputReport(r, ulDeviceID, ulInputs, lScarnOutputReference(ulDeviceType));
  return true;
}
