#include "Core/Devices/Brumo/BrumoReports.h"

#include <algorithm>
#include <cstdint>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPReports.h"

namespace {

// The shared report reader at the Brumo reference level, with the Brumo DEQ
// band, whose fields are laid out apart from the other family's.
class CReader : public CDSPReportReader {
 public:
  CReader(ULONG32 ulDeviceID, ULONG32 ulChannel, const UCHAR* puc, std::vector<CParam>& cOut)
      : CDSPReportReader(ulDeviceID, ulChannel, puc, cOut), m_ulDeviceID(ulDeviceID) {}
  ULONG32 ulRelative(ULONG32 ulOffset) const {
    return CDSPReportReader::ulRelative(ulOffset, BRUMO_MAX_OUTPUT_LEVEL);
  }
  void vLimiter(ULONG32 ulOffset) { CDSPReportReader::vLimiter(ulOffset, BRUMO_MAX_OUTPUT_LEVEL); }
  // One 44-byte Brumo DEQ band at ulOffset: its fields are word-aligned.
  void vDEQ(ULONG32 ulOffset, ULONG32 ulBand) {
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_TYPE, ulBand, PARAM_MULTI, ulWord(ulOffset));
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_FREQ, ulBand, PARAM_FREQ, ulWord(ulOffset + 4));
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_RANGE, ulBand, PARAM_GAIN, ulWord(ulOffset + 8));
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_Q, ulBand, PARAM_Q, ulWord(ulOffset + 12));
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_BYPASS, ulBand, PARAM_BOOL, ucByte(ulOffset + 16));
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_THRESHOLD, ulBand, PARAM_GAIN, ulRelative(ulOffset + 20));
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_ATTACK, ulBand, PARAM_TIME_US, ulWord(ulOffset + 24));
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_RELEASE, ulBand, PARAM_TIME_US, ulWord(ulOffset + 28));
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_GAIN, ulBand, PARAM_GAIN, ulWord(ulOffset + 32));
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_RATIO, ulBand, PARAM_RATIO, ulWord(ulOffset + 36));
    const ULONG32 ulMode = ulWord(ulOffset + 40);
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_MODE_LOW, ulBand, PARAM_MULTI, ulMode & 0xFF);
    vAdd(BRUMO_OBJ_DEQ, DEQOBJ_PARAM_MODE_HIGH, ulBand, PARAM_MULTI, ulMode & DEQOBJ_MODE_HIGH_MASK);
  }
  ULONG32 ulDeviceID() const { return m_ulDeviceID; }

 private:
  ULONG32 m_ulDeviceID;
};

void vInputReport(CReader& r) {
  r.vGain(0);
  r.vAdd(BRUMO_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_THRESHOLD, 0, PARAM_GAIN, r.ulRelative(16));
  r.vAdd(BRUMO_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_ATTACK, 0, PARAM_TIME_US, r.ulWord(20));
  r.vAdd(BRUMO_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_RELEASE, 0, PARAM_TIME_US, r.ulWord(24));
  r.vAdd(BRUMO_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_KNEE, 0, PARAM_GAIN, r.ulWord(28));
  r.vAdd(BRUMO_OBJ_COMPRESSOR, COMPRESSOROBJ_PARAM_RATIO, 0, PARAM_RATIO, r.ulWord(32));
  for (ULONG32 b = 0; b < BRUMO_NUM_DEQ; ++b) r.vDEQ(40 + 44 * b, b);
  for (ULONG32 n = 0; n < BRUMO_NUM_INPUT_PEQ; ++n) r.vPEQ(172 + 20 * n, n);
  r.vXover(332, BRUMO_INPUT_HPF);
  for (ULONG32 g = 0; g < GEQ_NUM_BANDS; ++g)
    r.vAdd(BRUMO_OBJ_GEQ, GEQOBJ_PARAM_BAND_GAIN, g, PARAM_GAIN, r.ulWord(344 + 4 * g));
  r.vAdd(BRUMO_OBJ_GEQ, GEQOBJ_PARAM_BYPASS, 0, PARAM_BOOL, r.ucByte(456));
  r.vAdd(BRUMO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(460));
}

void vOutputReport(CReader& r) {
  for (ULONG32 k = 0; k < BRUMO_NUM_OUTPUT_PEQ; ++k) {
    r.vAdd(BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_LOCK, k, PARAM_MULTI, r.ucByte(20 * k + 17));
    r.vPEQ(20 * k, k);
  }
  for (ULONG32 f : {static_cast<ULONG32>(BRUMO_OUTPUT_HPF), static_cast<ULONG32>(BRUMO_OUTPUT_LPF)}) {
    const ULONG32 ulOffset = f == BRUMO_OUTPUT_HPF ? 320 : 332;
    r.vAdd(BRUMO_OBJ_FILTER, FILTEROBJ_PARAM_LOCK, f, PARAM_MULTI, r.ucByte(ulOffset + 9));
    r.vXover(ulOffset, f);
  }
  r.vAdd(BRUMO_OBJ_GAIN, GAINOBJ_PARAM_LOCK, 0, PARAM_MULTI, r.ucByte(357));
  r.vGain(344);
  r.vAdd(BRUMO_OBJ_LIMITER, LIMITEROBJ_PARAM_LOCK, 0, PARAM_MULTI, r.ucByte(384));
  r.vLimiter(360);
  for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) {
    const ULONG32 ulOffset = 388 + 16 * i;  // a crosspoint record per input
    r.vAdd(BRUMO_OBJ_MATRIX, GAINOBJ_PARAM_GAIN, r.ulDeviceID(), PARAM_GAIN, r.ulWord(ulOffset), i);
    r.vAdd(BRUMO_OBJ_MATRIX, GAINOBJ_PARAM_FLAG0, r.ulDeviceID(), PARAM_BOOL, r.ucByte(ulOffset + 12) != 0 ? 1 : 0,
           i);
  }
  r.vAdd(BRUMO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(BRUMO_OUTPUT_REPORT_LENGTH - 4));
}

}  // namespace

bool bDecodeBrumoChannelReport(ULONG32 ulDeviceID, ULONG32 ulChannel, const UCHAR* puc, ULONG32 ulLength,
                               std::vector<CParam>& cOut) {
  if (!puc || ulChannel >= BRUMO_NUM_CHANNELS) return false;
  const bool bInput = ulChannel < BRUMO_MAX_INPUTS;
  if (ulLength < (bInput ? BRUMO_INPUT_REPORT_LENGTH : BRUMO_OUTPUT_REPORT_LENGTH)) return false;
  CReader r(ulDeviceID, ulChannel, puc, cOut);
  if (bInput)
    vInputReport(r);
  else
    vOutputReport(r);
  return true;
}

bool bDecodeBrumoObjectReport(ULONG32 ulDeviceID, ULONG32 ulChannel, ULONG32 ulObject, const UCHAR* puc,
                              ULONG32 ulLength, std::vector<CParam>& cOut) {
  if (!puc || ulChannel >= BRUMO_NUM_CHANNELS) return false;
  const bool bInput = ulChannel < BRUMO_MAX_INPUTS;
  CReader r(ulDeviceID, ulChannel, puc, cOut);
  switch (ulObject) {
    case BRUMO_OBJ_GAIN:
      if (ulLength < 13) return false;
      r.vGain(0);
      return true;
    case BRUMO_OBJ_DELAY:
      if (ulLength < 4) return false;
      r.vAdd(BRUMO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(0));
      return true;
    case BRUMO_OBJ_FILTER: {
      if (ulLength < 4) return false;
      const ULONG32 ulFilter = r.ulWord(0);  // unsigned: a "negative" index is out of range
      const ULONG32 ulBands = bInput ? BRUMO_NUM_INPUT_PEQ : BRUMO_NUM_OUTPUT_PEQ;
      const bool bXover = bInput ? ulFilter == BRUMO_INPUT_HPF
                                 : (ulFilter == BRUMO_OUTPUT_HPF || ulFilter == BRUMO_OUTPUT_LPF);
      if (ulFilter < ulBands) {
        if (ulLength < 21) return false;
        r.vPEQ(4, ulFilter);
        return true;
      }
      if (!bXover || ulLength < 13) return false;
      r.vXover(4, ulFilter);
      return true;
    }
    case BRUMO_OBJ_LIMITER:
      if (bInput || ulLength < 24) return false;
      r.vLimiter(0);
      return true;
    default:
      return false;
  }
}
