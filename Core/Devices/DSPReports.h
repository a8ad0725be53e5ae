#pragma once
// Readers of what a processor unit reports, shared by the processor
// families: the meter-word conversion and the reader of a channel report's
// object blocks. Every offset is from the start of the payload the caller
// hands over; the caller checks the payload is long enough first.
#include <vector>

#include "Core/Parameter.h"
#include "Core/XPTypes.h"

// Object kinds of a channel reference (the object word), common to the
// processor families' parameter maps.
enum : ULONG32 {
  DSP_OBJ_GAIN = 0,
  DSP_OBJ_MATRIX = 1,
  DSP_OBJ_DELAY = 2,
  DSP_OBJ_FILTER = 3,
  DSP_OBJ_LIMITER = 4,
  DSP_OBJ_COMPRESSOR = 5,
  DSP_OBJ_DEQ = 6
};

// trunc(2000 x log10(v x 2^-iShift)) + lOffset in 1/100 dB: the offset is
// added after the truncation. A reading of 0 or below has no logarithm: it
// is "no signal", the lowest int32 value, plus the offset; every result
// stays inside the int32 range (a negative offset leaves no signal lowest).
LONG32 lDSPMeterLevel(double dValue, int iShift, LONG32 lOffset);

// A reported value: a gain word is signed, every other type is the word.
CParam cDSPReportedValue(const CParamRef& cRef, ULONG32 ulType, ULONG32 ulValue);

// Reads fields of one report in order and appends the values.
class CDSPReportReader {
 public:
  CDSPReportReader(ULONG32 ulDeviceID, ULONG32 ulChannel, const UCHAR* puc, std::vector<CParam>& cOut)
      : m_ulDeviceID(ulDeviceID), m_ulChannel(ulChannel), m_puc(puc), m_cOut(cOut) {}
  ULONG32 ulWord(ULONG32 ulOffset) const;
  UCHAR ucByte(ULONG32 ulOffset) const { return m_puc[ulOffset]; }
  void vAdd(ULONG32 ulKind, ULONG32 ulParameter, ULONG32 ulElement, ULONG32 ulType, ULONG32 ulValue,
            ULONG32 ulSecond = 0);
  // type, frequency, gain, Q, bypass of a PEQ band at ulOffset.
  void vPEQ(ULONG32 ulOffset, ULONG32 ulBand);
  // type, frequency, bypass of a crossover filter at ulOffset.
  void vXover(ULONG32 ulOffset, ULONG32 ulFilter);
  // A level sent relative to the reference; a hostile word saturates instead of overflowing.
  ULONG32 ulRelative(ULONG32 ulOffset, LONG32 lReference) const;
  // One DEQ band at ulOffset; the threshold travels relative to lReference.
  // Its fields from the threshold on start at ulThresholdAt: 18 in the
  // packed 43-byte band, 20 in the word-aligned 44-byte one.
  void vDEQ(ULONG32 ulOffset, ULONG32 ulBand, LONG32 lReference, ULONG32 ulThresholdAt = 18);
  // threshold (relative), attack, release, knee, ratio of a compressor block at ulOffset.
  void vCompressor(ULONG32 ulOffset, LONG32 lReference);
  // auto, threshold, attack, release multiple, clip threshold, clip release
  // multiple of a limiter block at ulOffset (threshold first, auto at + 20).
  void vLimiter(ULONG32 ulOffset, LONG32 lReference);
  // gain, mute, polarity of a gain block at ulOffset (flags at + 12).
  void vGain(ULONG32 ulOffset);
  ULONG32 ulDeviceID() const { return m_ulDeviceID; }

 private:
  ULONG32 m_ulDeviceID;
  ULONG32 m_ulChannel;
  const UCHAR* m_puc;
  std::vector<CParam>& m_cOut;
};

// --- the report layouts the four-input families and the matrix family share ---

enum : ULONG32 {
  DSP_REPORT_DEQ_BAND_SIZE = 44,  // word-aligned DEQ band
  DSP_REPORT_BAND_SIZE = 20,
  DSP_REPORT_OUTPUT_MATRIX_AT = 388,  // the output report's first crosspoint
  DSP_REPORT_CROSSPOINT_SIZE = 16
};

// The head of a whole-input report: gain block at 0, compressor at 16,
// ulDEQBands DEQ bands from 40, then ulPEQBands bands and the high-pass
// filter (index ulPEQBands). Returns the offset behind the high-pass block.
ULONG32 ulDSPInputReportHead(CDSPReportReader& r, ULONG32 ulDEQBands, ULONG32 ulPEQBands, LONG32 lDynamicsReference);
// A whole-output report: 16 bands with their locks, HPF (16) at 320, LPF
// (17) at 332, gain with its lock at 344, limiter with its lock at 360,
// ulInputs crosspoints from 388 (gain, then mute when the flags are not
// 0), the delay behind them. The size it reads is
// ulDSPOutputReportLength(ulInputs).
void vDSPOutputReport(CDSPReportReader& r, ULONG32 ulInputs, LONG32 lLimiterReference);
constexpr ULONG32 ulDSPOutputReportLength(ULONG32 ulInputs) {
  return DSP_REPORT_OUTPUT_MATRIX_AT + DSP_REPORT_CROSSPOINT_SIZE * ulInputs + 4;
}

// Which filter indexes a channel's single-object filter report may name.
struct SDSPFilterIndexes {
  ULONG32 ulInputBands;  // the input high-pass filter is the next index
  ULONG32 ulOutputBands;  // the output HPF and LPF are the next two
};
// A single-object report (object word 0 gain, 2 delay, 3 filter, and on an
// output 4 limiter) appended to r. False, appending nothing, for another
// object, a filter index the channel does not have, or a payload shorter
// than the object's fields.
bool bDecodeDSPObjectReport(CDSPReportReader& r, ULONG32 ulObject, bool bInput, const SDSPFilterIndexes& sFilters,
                            ULONG32 ulLength, LONG32 lLimiterReference);
