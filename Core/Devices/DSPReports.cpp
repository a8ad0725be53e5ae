#include "Core/Devices/DSPReports.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Core/ProcObjs/DEQObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"

LONG32 lDSPMeterLevel(double dValue, int iShift, LONG32 lOffset) {
  const LONG32 lNoSignal = std::numeric_limits<LONG32>::min();
  if (!(dValue > 0.0)) return lNoSignal;
  const double dLevel = std::trunc(2000.0 * std::log10(std::ldexp(dValue, -iShift)) + lOffset);
  if (dLevel <= static_cast<double>(lNoSignal)) return lNoSignal;
  if (dLevel >= static_cast<double>(std::numeric_limits<LONG32>::max())) return std::numeric_limits<LONG32>::max();
  return static_cast<LONG32>(dLevel);
}

CParam cDSPReportedValue(const CParamRef& cRef, ULONG32 ulType, ULONG32 ulValue) {
  if (ulType == PARAM_GAIN) return CParam::cMakeGain(cRef, static_cast<LONG32>(ulValue));
  return CParam(cRef, ulValue, ulType);
}

ULONG32 CDSPReportReader::ulWord(ULONG32 ulOffset) const { return ulXPGetULONG32(m_puc + ulOffset); }

void CDSPReportReader::vAdd(ULONG32 ulKind, ULONG32 ulParameter, ULONG32 ulElement, ULONG32 ulType, ULONG32 ulValue,
                            ULONG32 ulSecond) {
  m_cOut.push_back(cDSPReportedValue(CParamRef(m_ulDeviceID, m_ulChannel, ulKind, ulParameter, ulElement, ulSecond),
                                     ulType, ulValue));
}

void CDSPReportReader::vPEQ(ULONG32 ulOffset, ULONG32 ulBand) {
  vAdd(DSP_OBJ_FILTER, FILTEROBJ_PARAM_TYPE, ulBand, PARAM_MULTI, ulWord(ulOffset));
  vAdd(DSP_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, ulBand, PARAM_FREQ, ulWord(ulOffset + 4));
  vAdd(DSP_OBJ_FILTER, FILTEROBJ_PARAM_GAIN, ulBand, PARAM_GAIN, ulWord(ulOffset + 8));
  vAdd(DSP_OBJ_FILTER, FILTEROBJ_PARAM_Q, ulBand, PARAM_Q, ulWord(ulOffset + 12));
  vAdd(DSP_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, ulBand, PARAM_BOOL, ucByte(ulOffset + 16));
}

void CDSPReportReader::vXover(ULONG32 ulOffset, ULONG32 ulFilter) {
  vAdd(DSP_OBJ_FILTER, FILTEROBJ_PARAM_TYPE, ulFilter, PARAM_MULTI, ulWord(ulOffset));
  vAdd(DSP_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, ulFilter, PARAM_FREQ, ulWord(ulOffset + 4));
  vAdd(DSP_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, ulFilter, PARAM_BOOL, ucByte(ulOffset + 8));
}

ULONG32 CDSPReportReader::ulRelative(ULONG32 ulOffset, LONG32 lReference) const {
  const long long ll = static_cast<long long>(lXPGetLONG32(m_puc + ulOffset)) + lReference;
  return static_cast<ULONG32>(static_cast<LONG32>(std::clamp<long long>(ll, INT32_MIN, INT32_MAX)));
}

void CDSPReportReader::vDEQ(ULONG32 ulOffset, ULONG32 ulBand, LONG32 lReference) {
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_TYPE, ulBand, PARAM_MULTI, ulWord(ulOffset));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_FREQ, ulBand, PARAM_FREQ, ulWord(ulOffset + 4));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_RANGE, ulBand, PARAM_GAIN, ulWord(ulOffset + 8));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_Q, ulBand, PARAM_Q, ulWord(ulOffset + 12));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_BYPASS, ulBand, PARAM_BOOL, ucByte(ulOffset + 16));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_THRESHOLD, ulBand, PARAM_GAIN, ulRelative(ulOffset + 18, lReference));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_ATTACK, ulBand, PARAM_TIME_US, ulWord(ulOffset + 22));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_RELEASE, ulBand, PARAM_TIME_US, ulWord(ulOffset + 26));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_GAIN, ulBand, PARAM_GAIN, ulWord(ulOffset + 30));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_RATIO, ulBand, PARAM_RATIO, ulWord(ulOffset + 34));
  const ULONG32 ulMode = ulWord(ulOffset + 38);
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_MODE_LOW, ulBand, PARAM_MULTI, ulMode & 0xFF);
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_MODE_HIGH, ulBand, PARAM_MULTI, ulMode & DEQOBJ_MODE_HIGH_MASK);
}

void CDSPReportReader::vLimiter(ULONG32 ulOffset, LONG32 lReference) {
  vAdd(DSP_OBJ_LIMITER, LIMITEROBJ_PARAM_AUTO, 0, PARAM_BOOL, ulWord(ulOffset + 20));
  vAdd(DSP_OBJ_LIMITER, LIMITEROBJ_PARAM_THRESHOLD, 0, PARAM_GAIN, ulRelative(ulOffset, lReference));
  vAdd(DSP_OBJ_LIMITER, LIMITEROBJ_PARAM_ATTACK, 0, PARAM_TIME_US, ulWord(ulOffset + 4));
  vAdd(DSP_OBJ_LIMITER, LIMITEROBJ_PARAM_RELEASE, 0, PARAM_MULTI, ulWord(ulOffset + 8));
  vAdd(DSP_OBJ_LIMITER, LIMITEROBJ_PARAM_CLIP_THRESHOLD, 0, PARAM_GAIN, ulWord(ulOffset + 12));
  vAdd(DSP_OBJ_LIMITER, LIMITEROBJ_PARAM_CLIP_RELEASE, 0, PARAM_MULTI, ulWord(ulOffset + 16));
}

void CDSPReportReader::vGain(ULONG32 ulOffset) {
  vAdd(DSP_OBJ_GAIN, GAINOBJ_PARAM_GAIN, 0, PARAM_GAIN, ulWord(ulOffset));
  vAdd(DSP_OBJ_GAIN, GAINOBJ_PARAM_FLAG0, 0, PARAM_BOOL, ucByte(ulOffset + 12) & 1);
  vAdd(DSP_OBJ_GAIN, GAINOBJ_PARAM_FLAG1, 0, PARAM_BOOL, (ucByte(ulOffset + 12) >> 1) & 1);
}
