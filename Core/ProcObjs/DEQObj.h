#pragma once
// One band of a channel's dynamic EQ: a parametric, low-shelf or high-shelf
// band whose gain moves between 0 and a range as the signal crosses a
// threshold. The threshold is held as an absolute level and travels to the
// unit relative to the reference level the owning family sets.
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/ProcObj.h"

#define DEQOBJ_VERSION 1

enum : ULONG32 {
  DEQOBJ_PARAM_RANGE = 1,
  DEQOBJ_PARAM_FREQ = 2,
  DEQOBJ_PARAM_Q = 3,
  DEQOBJ_PARAM_TYPE = 4,
  DEQOBJ_PARAM_THRESHOLD = 5,
  DEQOBJ_PARAM_RATIO = 6,
  DEQOBJ_PARAM_ATTACK = 7,
  DEQOBJ_PARAM_RELEASE = 8,
  DEQOBJ_PARAM_GAIN = 9,
  DEQOBJ_PARAM_MODE_LOW = 10,   // bits 0-27 of the mode word
  DEQOBJ_PARAM_BYPASS = 11,
  DEQOBJ_PARAM_MODE_HIGH = 12,  // bits 28-31 of the mode word, not shifted
  DEQOBJ_MODE_LOW_MASK = 0x0FFFFFFF,
  DEQOBJ_MODE_HIGH_MASK = 0xF0000000,
  DEQOBJ_BLOCK_SIZE = 44,
  DEQOBJ_PAYLOAD_SIZE = 47
};

class CDEQObj : public CProcObj {
 public:
  CDEQObj() { vSetDefaults(); }
  CDEQObj(const CDEQObj&) = default;
  // Every field but the reference level, which belongs to the owning channel.
  CDEQObj& operator=(const CDEQObj& c);

  CCommsMessage* pcSetParameter(const CParam* pcParam, bool bSend) override;
  CParam cGetParameter(const CParam* pcParam) const override;
  ULONG32 ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) override;
  ULONG32 ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const override;
  // Every field but the reference level.
  void vSetDefaults() override;
  bool bParameterEnabled(const CParamRef&) const override { return true; }
  bool bParameterHidden(const CParamRef&) const override { return false; }
  bool bIsValid() const override { return bCheckRanges(); }
  void vSetDefaultsAtFreq(ULONG32 ulFrequency) override;

  bool bCheckRanges() const;
  bool bHasValidType() const { return m_ulType < 3; }
  // True for the filter-type codes 0 to 2 and 5 to 10.
  bool bIsBandType() const { return m_ulType <= 2 || (m_ulType >= 5 && m_ulType <= 10); }
  // The band's biquad at 96 kHz with the range as its gain (the filter
  // object's routine); false for a type that routine does not compute.
  bool bGetBiquadCoefficients(SBiquadCoefficients& sCoefficients) const;
  // The reference level becomes lLevel and the threshold rises by lLevel, as
  // the families do after resetting a band (threshold 0 then reads as the
  // reference).
  void vSetReferenceLevel(LONG32 lLevel);
  // Brings the threshold into the window below the reference level, as
  // loading and a copy from a channel of another reference level need.
  void vFitThreshold();

  // Record: version 1, range, frequency, Q, type, threshold (absolute),
  // ratio, attack, release, gain, mode, bypass and the two spare bytes; the
  // reference level is not stored. Loading brings threshold and Q into range
  // and resets a band that is still not valid; another version or a record
  // cut short fails the archive and leaves the band unchanged.
  void vXPSerialise(CXPArchive* pcArchive);

  bool bSameSettings(const CDEQObj& c) const;

  LONG32 m_lRange;        // 1/100 dB, depth of the dynamic gain
  ULONG32 m_ulFrequency;  // 1/100 Hz
  ULONG32 m_ulQ;          // 1/100
  ULONG32 m_ulType;       // 0 parametric, 1 low shelf, 2 high shelf
  LONG32 m_lThreshold;    // 1/100 dB, absolute
  ULONG32 m_ulRatio;
  ULONG32 m_ulAttack;   // microseconds
  ULONG32 m_ulRelease;  // microseconds
  LONG32 m_lGain;       // 1/100 dB
  ULONG32 m_ulMode;
  UCHAR m_ucBypass;
  UCHAR m_ucSecondByte;  // carried through, set by no parameter
  UCHAR m_ucThirdByte;   // carried through, set by no parameter
  LONG32 m_lReferenceLevel = 0;

};
