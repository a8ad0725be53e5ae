/*
 * Turns the raw bytes of a channel report into a list of parameter values. The reader's block
 * methods each decode one object at a given offset and append its fields through vAdd, which
 * stamps them with the reader's device and channel. The free functions behind them chain those
 * blocks into a whole input, a whole output or a single object. Only the single-object decoder
 * compares a length before it reads; the other paths index the payload unchecked. The meter
 * conversion stands apart and works on a plain number.
 */
#include "Core/Devices/DSPReports.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Core/ProcObjs/CompressorObj.h"
#include "Core/ProcObjs/DEQObj.h"
#include "Core/ProcObjs/DelayObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"

LONG32 lDSPMeterLevel(double dValue, int iShift, LONG32 lOffset) {
  // A double holds every int32 exactly, so clamping to these two limits makes the final cast
  // unable to overflow.
  constexpr double dLowest = static_cast<double>(std::numeric_limits<LONG32>::min());
  constexpr double dHighest = static_cast<double>(std::numeric_limits<LONG32>::max());
  // The offset comes after the truncation, and a no-signal reading takes it
  // too (where it stays inside the range).
  double dLevel = dLowest;
  // A reading of 2^iShift gives 0 and half of it gives -602 (from -602.06). NaN fails the
  // comparison and so counts as no signal.
  if (dValue > 0.0) dLevel = std::clamp(std::trunc(2000.0 * std::log10(std::ldexp(dValue, -iShift))), dLowest, dHighest);
  // The sum is made in double and clamped again: no signal with an offset of 500 gives
  // -2147483148, with -500 it stays at the lowest value.
  return static_cast<LONG32>(std::clamp(dLevel + lOffset, dLowest, dHighest));
}

// The cast restores the sign of a gain word: 0xFFFFFF9C becomes -100.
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

// Reads 17 bytes, up to the bypass byte at + 16. A lock byte behind it is left to the caller, as
// vDSPOutputReport does.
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
  // Two int32 values are added in 64 bits, so the sum is exact before the clamp: 2147483000 + 1000
  // ends at 2147483647. The result travels as an unsigned word and gets its sign back in
  // cDSPReportedValue, so it must be added as PARAM_GAIN.
  const long long ll = static_cast<long long>(lXPGetLONG32(m_puc + ulOffset)) + lReference;
  return static_cast<ULONG32>(static_cast<LONG32>(std::clamp<long long>(ll, INT32_MIN, INT32_MAX)));
}

void CDSPReportReader::vDEQ(ULONG32 ulOffset, ULONG32 ulBand, LONG32 lReference, ULONG32 ulThresholdAt) {
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_TYPE, ulBand, PARAM_MULTI, ulWord(ulOffset));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_FREQ, ulBand, PARAM_FREQ, ulWord(ulOffset + 4));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_RANGE, ulBand, PARAM_GAIN, ulWord(ulOffset + 8));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_Q, ulBand, PARAM_Q, ulWord(ulOffset + 12));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_BYPASS, ulBand, PARAM_BOOL, ucByte(ulOffset + 16));
  // Everything from the threshold on moves with this base, so one body serves both band layouts:
  // the attack is at + 22 in the packed band and at + 24 in the aligned one.
  const ULONG32 t = ulOffset + ulThresholdAt;
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_THRESHOLD, ulBand, PARAM_GAIN, ulRelative(t, lReference));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_ATTACK, ulBand, PARAM_TIME_US, ulWord(t + 4));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_RELEASE, ulBand, PARAM_TIME_US, ulWord(t + 8));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_GAIN, ulBand, PARAM_GAIN, ulWord(t + 12));
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_RATIO, ulBand, PARAM_RATIO, ulWord(t + 16));
  // One word carries two parameters. The high part is masked but not shifted down, so its value
  // keeps its place in the word.
  const ULONG32 ulMode = ulWord(t + 20);
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_MODE_LOW, ulBand, PARAM_MULTI, ulMode & 0xFF);
  vAdd(DSP_OBJ_DEQ, DEQOBJ_PARAM_MODE_HIGH, ulBand, PARAM_MULTI, ulMode & DEQOBJ_MODE_HIGH_MASK);
}

void CDSPReportReader::vCompressor(ULONG32 ulOffset, LONG32 lReference) {
  vAdd(DSP_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD, 0, PARAM_GAIN, ulRelative(ulOffset, lReference));
  vAdd(DSP_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_ATTACK, 0, PARAM_TIME_US, ulWord(ulOffset + 4));
  vAdd(DSP_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_RELEASE, 0, PARAM_TIME_US, ulWord(ulOffset + 8));
  vAdd(DSP_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_KNEE, 0, PARAM_GAIN, ulWord(ulOffset + 12));
  vAdd(DSP_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_RATIO, 0, PARAM_RATIO, ulWord(ulOffset + 16));
}

// Only the main threshold is relative to the reference; the clip threshold is taken as sent. The
// block spans 24 bytes, the auto word being the last although it is appended first.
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
  // Bits 0 and 1 of the flag byte are separate switches: a byte of 2 gives flag 0 off and flag 1
  // on.
  vAdd(DSP_OBJ_GAIN, GAINOBJ_PARAM_FLAG0, 0, PARAM_BOOL, ucByte(ulOffset + 12) & 1);
  vAdd(DSP_OBJ_GAIN, GAINOBJ_PARAM_FLAG1, 0, PARAM_BOOL, (ucByte(ulOffset + 12) >> 1) & 1);
}

// The offset runs on through both band loops, so the band counts must match the unit's layout or
// all later blocks are misread. With 2 DEQ and 8 PEQ bands the PEQ starts at 128, the high-pass
// filter at 288, and 300 is returned.
ULONG32 ulDSPInputReportHead(CDSPReportReader& r, ULONG32 ulDEQBands, ULONG32 ulPEQBands, LONG32 lDynamicsReference) {
  r.vGain(0);
  r.vCompressor(16, lDynamicsReference);
  ULONG32 ulOffset = 40;
  for (ULONG32 b = 0; b < ulDEQBands; ++b, ulOffset += DSP_REPORT_DEQ_BAND_SIZE)
    r.vDEQ(ulOffset, b, lDynamicsReference, 20);
  for (ULONG32 b = 0; b < ulPEQBands; ++b, ulOffset += DSP_REPORT_BAND_SIZE) r.vPEQ(ulOffset, b);
  r.vXover(ulOffset, ulPEQBands);
  return ulOffset + 12;
}

void vDSPOutputReport(CDSPReportReader& r, ULONG32 ulInputs, LONG32 lLimiterReference) {
  constexpr ULONG32 BANDS = 16, HPF = 16, LPF = 17;
  for (ULONG32 k = 0; k < BANDS; ++k) {
    // The lock byte sits right behind the bypass byte. Here and below an object's lock is appended
    // before its values, so whoever walks the list meets the lock first.
    r.vAdd(DSP_OBJ_FILTER, FILTEROBJ_PARAM_LOCK, k, PARAM_MULTI, r.ucByte(DSP_REPORT_BAND_SIZE * k + 17));
    r.vPEQ(DSP_REPORT_BAND_SIZE * k, k);
  }
  for (ULONG32 f : {HPF, LPF}) {
    // The 16 bands of 20 bytes end at 320, and each crossover block takes 12 bytes, which leads to
    // 332 and then to the gain block at 344.
    const ULONG32 ulOffset = f == HPF ? 320 : 332;
    r.vAdd(DSP_OBJ_FILTER, FILTEROBJ_PARAM_LOCK, f, PARAM_MULTI, r.ucByte(ulOffset + 9));
    r.vXover(ulOffset, f);
  }
  r.vAdd(DSP_OBJ_GAIN, GAINOBJ_PARAM_LOCK, 0, PARAM_MULTI, r.ucByte(357));
  r.vGain(344);
  r.vAdd(DSP_OBJ_LIMITER, LIMITEROBJ_PARAM_LOCK, 0, PARAM_MULTI, r.ucByte(384));
  r.vLimiter(360, lLimiterReference);
  for (ULONG32 i = 0; i < ulInputs; ++i) {
    const ULONG32 ulOffset = DSP_REPORT_OUTPUT_MATRIX_AT + DSP_REPORT_CROSSPOINT_SIZE * i;
    // A crosspoint is named by the device id as element and the input as second index. Input 3 is
    // read at 388 + 48 = 436.
    r.vAdd(DSP_OBJ_MATRIX, GAINOBJ_PARAM_GAIN, r.ulDeviceID(), PARAM_GAIN, r.ulWord(ulOffset), i);
    r.vAdd(DSP_OBJ_MATRIX, GAINOBJ_PARAM_FLAG0, r.ulDeviceID(), PARAM_BOOL, r.ucByte(ulOffset + 12) != 0 ? 1 : 0, i);
  }
  // The delay is the report's last word: with 4 inputs the length is 456 and the delay is at 452.
  r.vAdd(DSP_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(ulDSPOutputReportLength(ulInputs) - 4));
}

// Each case checks its length before the first append, which is what keeps a refused report from
// leaving half an object in the list.
bool bDecodeDSPObjectReport(CDSPReportReader& r, ULONG32 ulObject, bool bInput, const SDSPFilterIndexes& sFilters,
                            ULONG32 ulLength, LONG32 lLimiterReference) {
  switch (ulObject) {
    case DSP_OBJ_GAIN:
      if (ulLength < 13) return false;
      r.vGain(0);
      return true;
    case DSP_OBJ_DELAY:
      if (ulLength < 4) return false;
      r.vAdd(DSP_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(0));
      return true;
    case DSP_OBJ_FILTER: {
      if (ulLength < 4) return false;
      const ULONG32 ulFilter = r.ulWord(0);  // unsigned: a "negative" index is out of range
      const ULONG32 ulBands = bInput ? sFilters.ulInputBands : sFilters.ulOutputBands;
      // With 16 output bands, 16 and 17 are crossover filters and 18 is refused; an input has just
      // the one index behind its bands.
      const bool bXover = bInput ? ulFilter == ulBands : (ulFilter == ulBands || ulFilter == ulBands + 1);
      if (ulFilter < ulBands) {
        // The index word takes 4 bytes, then a PEQ band needs 17 (21 in all) and a crossover
        // filter 9 (13 in all).
        if (ulLength < 21) return false;
        r.vPEQ(4, ulFilter);
        return true;
      }
      if (!bXover || ulLength < 13) return false;
      r.vXover(4, ulFilter);
      return true;
    }
    case DSP_OBJ_LIMITER:
      if (bInput || ulLength < 24) return false;
      r.vLimiter(0, lLimiterReference);
      return true;
    default:
      return false;
  }
}
