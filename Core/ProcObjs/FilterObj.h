#pragma once
// One filter of a channel: a parametric-EQ band (parametric, shelving, EQ
// high- and low-pass, notch, phase, all-pass, band-pass) or one of the
// channel's crossover filters (high-pass and low-pass, 6 to 48 dB slopes).
// The range rules depend on the filter type.
#include "Core/ProcObjs/ProcObj.h"

#define FILTEROBJ_VERSION 1

// Filter-type codes. Crossover codes are the first code plus the slope:
// 0 6 dB first order; 1-3 12 dB Bessel, Butterworth, Linkwitz-Riley; 4-5 18 dB
// Bessel, Butterworth; 6-8 24 dB Bessel, Butterworth, Linkwitz-Riley; 9-11
// 48 dB Bessel, Butterworth, Linkwitz-Riley.
enum : ULONG32 {
  FILTER_TYPE_PARAMETRIC = 0,
  FILTER_TYPE_LOW_SHELF = 1,
  FILTER_TYPE_HIGH_SHELF = 2,
  FILTER_TYPE_HPF = 3,
  FILTER_TYPE_LPF = 4,
  FILTER_TYPE_NOTCH = 5,
  FILTER_TYPE_PHASE = 6,
  FILTER_TYPE_ALLPASS = 7,
  FILTER_TYPE_BANDPASS = 8,
  FILTER_TYPE_EQ_END = 13,  // codes below this count as EQ types
  XOVER_HPF_FIRST = 100,
  XOVER_HPF_LAST = 111,
  XOVER_LPF_FIRST = 200,
  XOVER_LPF_LAST = 211
};

enum : ULONG32 {
  FILTEROBJ_PARAM_GAIN = 1,
  FILTEROBJ_PARAM_FREQ = 2,
  FILTEROBJ_PARAM_Q = 3,
  FILTEROBJ_PARAM_TYPE = 4,
  FILTEROBJ_PARAM_BYPASS = 5,
  FILTEROBJ_PARAM_LOCK = 6,
  FILTEROBJ_PARAM_ALWAYS_ENABLED = 99,  // enabled and shown whatever the type and lock
  FILTEROBJ_BLOCK_SIZE = 16,
  FILTEROBJ_XOVER_BLOCK_SIZE = 8,
  FILTEROBJ_PAYLOAD_SIZE = 22,
  FILTEROBJ_PAIRED_BLOCK_SIZE = 32,
  FILTEROBJ_BIQUAD_SAMPLE_RATE = 96000,
  FILTEROBJ_BIQUAD_FRACTION_BITS = 24
};

// Biquad coefficients b0, b1, b2, a1, a2, each divided by a0, as signed
// fixed-point numbers with 24 fractional bits (1.0 is 0x01000000). The
// filter runs y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
struct SBiquadCoefficients {
  LONG32 lB0 = 0, lB1 = 0, lB2 = 0, lA1 = 0, lA2 = 0;
  bool operator==(const SBiquadCoefficients&) const = default;
};

class CFilterObj : public CProcObj {
 public:
  CFilterObj() { vSetDefaults(); }

  CCommsMessage* pcSetParameter(const CParam* pcParam, bool bSend) override;
  CParam cGetParameter(const CParam* pcParam) const override;
  // 16 bytes: frequency, gain, Q, type byte, bypass, lock, one unused byte.
  ULONG32 ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) override;
  ULONG32 ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const override;
  void vSetDefaults() override;
  bool bParameterEnabled(const CParamRef& cParamRef) const override;
  bool bParameterHidden(const CParamRef& cParamRef) const override;
  bool bIsValid() const override;
  void vSetDefaultsAtFreq(ULONG32 ulFrequency) override;

  // Crossover block, 8 bytes: frequency, type byte, bypass, lock, one unused
  // byte; gain and Q are not carried. 0 when the block does not fit.
  ULONG32 ulReadXoverData(const UCHAR* pucData, ULONG32 ulLength);
  ULONG32 ulWriteXoverData(UCHAR* pucData, ULONG32 ulLength) const;

  // 32 bytes: two equal halves of uint32 frequency, a zero word, uint32 Q,
  // the bypass and lock bytes and two zero bytes. 0 when it does not fit.
  ULONG32 ulWritePairedBlockData(UCHAR* pucData, ULONG32 ulLength) const;

  // The gain the type allows: -30 to +15 dB for the parametric type,
  // -15 to +15 dB for any other.
  static LONG32 lClampGain(LONG32 lGain, ULONG32 ulType);

  // The biquad at 96 kHz by the audio-EQ cookbook (Q form for the shelves):
  // parametric as the peaking EQ, the shelves, the EQ high- and low-pass,
  // notch, all-pass and band-pass (0 dB peak). False, with the coefficients
  // left alone, for the phase and crossover types and invalid codes, which
  // are not one cookbook biquad.
  bool bGetBiquadCoefficients(SBiquadCoefficients& sCoefficients) const;
  // The same for any settings (gain 1/100 dB, frequency 1/100 Hz, Q 1/100).
  static bool bCalcBiquadCoefficients(ULONG32 ulType, LONG32 lGain, ULONG32 ulFrequency, ULONG32 ulQ,
                                      SBiquadCoefficients& sCoefficients);

  // 10 Hz, Q 1.00, 24 dB Linkwitz-Riley high-pass, in circuit.
  void vSetHPFDefaults();
  // 20 kHz, Q 1.00, 24 dB Linkwitz-Riley low-pass, bypassed.
  void vSetLPFDefaults();

  bool bHasGain() const { return m_ulType <= FILTER_TYPE_HIGH_SHELF; }
  bool bHasQ() const { return m_ulType <= 10; }
  bool bIsHPF() const { return bIsHPFType(m_ulType); }
  bool bIsLPF() const { return bIsLPFType(m_ulType); }
  bool bIsEQ() const { return m_ulType < FILTER_TYPE_EQ_END; }
  static bool bIsHPFType(ULONG32 ulType) { return ulType >= XOVER_HPF_FIRST && ulType <= XOVER_HPF_LAST; }
  static bool bIsLPFType(ULONG32 ulType) { return ulType >= XOVER_LPF_FIRST && ulType <= XOVER_LPF_LAST; }
  static bool bIsXoverType(ULONG32 ulType) { return bIsHPFType(ulType) || bIsLPFType(ulType); }
  static bool bIsValidType(ULONG32 ulType) { return ulType < FILTER_TYPE_EQ_END || bIsXoverType(ulType); }
  // The type byte of a device block (a filter's or a DEQ band's). A type
  // too large for it (a library keeps what it read) goes as 255, which
  // names no type: cut to its low byte it could name another one.
  static UCHAR ucBlockType(ULONG32 ulType) { return ulType <= 0xFF ? static_cast<UCHAR>(ulType) : 0xFF; }
  // ulFrequency limited to the range of filters of ulType.
  static ULONG32 ulRepairFrequency(ULONG32 ulFrequency, ULONG32 ulType);

  // Record: version 1, gain, frequency, Q, type, bypass, lock. Loading repairs
  // Q and frequency into the ranges of the type; another version or a record
  // cut short fails the archive and leaves the object unchanged.
  void vXPSerialise(CXPArchive* pcArchive);

  bool operator==(const CFilterObj& c) const {
    return m_lGain == c.m_lGain && m_ulFrequency == c.m_ulFrequency && m_ulQ == c.m_ulQ && m_ulType == c.m_ulType &&
           m_ucBypass == c.m_ucBypass && m_ucLock == c.m_ucLock;
  }

  LONG32 m_lGain;         // 1/100 dB
  ULONG32 m_ulFrequency;  // 1/100 Hz
  ULONG32 m_ulQ;          // 1/100; the angle in degrees for the phase type
  ULONG32 m_ulType;
  UCHAR m_ucBypass;
  UCHAR m_ucLock;

 private:
  static ULONG32 ulClampQForSet(ULONG32 ulQ, ULONG32 ulType);
  static ULONG32 ulRepairQ(ULONG32 ulQ, ULONG32 ulType);
  static UCHAR ucLockMask(ULONG32 ulParameter);
  void vApplyType(const CParam* pcParam, ULONG32 ulNewType);
};
