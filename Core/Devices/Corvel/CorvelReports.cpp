#include "Core/Devices/Corvel/CorvelReports.h"

#include "Core/Devices/DSPReports.h"
#include "Core/ProcObjs/DelayObj.h"

namespace {

constexpr ULONG32 INPUT_BANDS = 8, OUTPUT_BANDS = 16, DEQ_BANDS = 2;
static_assert(CORVEL_OUTPUT_REPORT_SIZE == ulDSPOutputReportLength(CORVEL_REPORT_INPUTS));

}  // namespace

bool bDecodeCorvelChannelReport(ULONG32 ulDeviceID, ULONG32 ulChannel, const UCHAR* puc, ULONG32 ulLength,
                                LONG32 lLimiterReference, std::vector<CParam>& cOut) {
  if (!puc || ulChannel >= CORVEL_REPORT_CHANNELS) return false;
  const bool bInput = ulChannel < CORVEL_REPORT_INPUTS;
  if (ulLength < (bInput ? CORVEL_INPUT_REPORT_SIZE : CORVEL_OUTPUT_REPORT_SIZE)) return false;
  CDSPReportReader r(ulDeviceID, ulChannel, puc, cOut);
  if (bInput) {
    const ULONG32 ulDelay = ulDSPInputReportHead(r, DEQ_BANDS, INPUT_BANDS, CORVEL_REPORT_DYNAMICS_REFERENCE);
    r.vAdd(DSP_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(ulDelay));
  } else {
    vDSPOutputReport(r, CORVEL_REPORT_INPUTS, lLimiterReference);
  }
  return true;
}

bool bDecodeCorvelObjectReport(ULONG32 ulDeviceID, ULONG32 ulChannel, ULONG32 ulObject, const UCHAR* puc,
                               ULONG32 ulLength, LONG32 lLimiterReference, std::vector<CParam>& cOut) {
  if (!puc || ulChannel >= CORVEL_REPORT_CHANNELS) return false;
  CDSPReportReader r(ulDeviceID, ulChannel, puc, cOut);
  return bDecodeDSPObjectReport(r, ulObject, ulChannel < CORVEL_REPORT_INPUTS, {INPUT_BANDS, OUTPUT_BANDS}, ulLength,
                                lLimiterReference);
}
