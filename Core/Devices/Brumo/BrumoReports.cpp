/*
 * Turns the bytes of a Brumo unit's reports into parameter values, mostly by giving the shared DSP
 * decoders the Brumo counts and output level. Both entry points check the pointer and the channel,
 * then set a reader over the payload that appends to the caller's vector. The graphic EQ and the
 * delay of an input report are decoded here.
 */
#include "Core/Devices/Brumo/BrumoReports.h"

#include <algorithm>
#include <cstdint>

#include "Core/CommsMessage.h"
#include "Core/Devices/DSPReports.h"

namespace {

constexpr SDSPFilterIndexes BRUMO_FILTERS{BRUMO_NUM_INPUT_PEQ, BRUMO_NUM_OUTPUT_PEQ};
// BRUMO_FILTERS carries only the two PEQ counts, so the crossover filters must follow directly:
// with 16 output bands the high-pass is index 16 and the low-pass 17.
static_assert(BRUMO_INPUT_HPF == BRUMO_NUM_INPUT_PEQ && BRUMO_OUTPUT_HPF == BRUMO_NUM_OUTPUT_PEQ &&
              BRUMO_OUTPUT_LPF == BRUMO_OUTPUT_HPF + 1);
static_assert(BRUMO_OUTPUT_REPORT_LENGTH == ulDSPOutputReportLength(BRUMO_MAX_INPUTS));

void vInputReport(CDSPReportReader& r) {
  // The shared head decoder answers the offset where the GEQ gains begin, one four-byte word per
  // band.
  const ULONG32 ulGEQ = ulDSPInputReportHead(r, BRUMO_NUM_DEQ, BRUMO_NUM_INPUT_PEQ, BRUMO_MAX_OUTPUT_LEVEL);
  for (ULONG32 g = 0; g < GEQ_NUM_BANDS; ++g)
    r.vAdd(BRUMO_OBJ_GEQ, GEQOBJ_PARAM_BAND_GAIN, g, PARAM_GAIN, r.ulWord(ulGEQ + 4 * g));
  r.vAdd(BRUMO_OBJ_GEQ, GEQOBJ_PARAM_BYPASS, 0, PARAM_BOOL, r.ucByte(456));
  // This word ends at byte 464, exactly BRUMO_INPUT_REPORT_LENGTH, so the caller's length check
  // covers it.
  r.vAdd(BRUMO_OBJ_DELAY, DELAYOBJ_PARAM_DELAY, 0, PARAM_DELAY, r.ulWord(460));
}

}  // namespace

bool bDecodeBrumoChannelReport(ULONG32 ulDeviceID, ULONG32 ulChannel, const UCHAR* puc, ULONG32 ulLength,
                               std::vector<CParam>& cOut) {
  if (!puc || ulChannel >= BRUMO_NUM_CHANNELS) return false;
  const bool bInput = ulChannel < BRUMO_MAX_INPUTS;
  // Channel 3, the last input, needs 464 bytes and channel 4, the first output, 456; a longer
  // payload is accepted.
  if (ulLength < (bInput ? BRUMO_INPUT_REPORT_LENGTH : BRUMO_OUTPUT_REPORT_LENGTH)) return false;
  CDSPReportReader r(ulDeviceID, ulChannel, puc, cOut);
  if (bInput)
    vInputReport(r);
  else
    vDSPOutputReport(r, BRUMO_MAX_INPUTS, BRUMO_MAX_OUTPUT_LEVEL);
  return true;
}

bool bDecodeBrumoObjectReport(ULONG32 ulDeviceID, ULONG32 ulChannel, ULONG32 ulObject, const UCHAR* puc,
                              ULONG32 ulLength, std::vector<CParam>& cOut) {
  if (!puc || ulChannel >= BRUMO_NUM_CHANNELS) return false;
  CDSPReportReader r(ulDeviceID, ulChannel, puc, cOut);
  // The length needed depends on the object, so that check is left to the shared decoder.
  return bDecodeDSPObjectReport(r, ulObject, ulChannel < BRUMO_MAX_INPUTS, BRUMO_FILTERS, ulLength,
                                BRUMO_MAX_OUTPUT_LEVEL);
}
