#pragma once
// A channel's limiter with its clip stage. The threshold is held as an
// absolute level and travels to the unit relative to the reference level the
// owning family sets; releases are multiples of the attack.
#include "Core/ProcObjs/ProcObj.h"

#define LIMITEROBJ_VERSION 1

enum : ULONG32 {
  LIMITEROBJ_PARAM_THRESHOLD = 0,
  LIMITEROBJ_PARAM_ATTACK = 1,
  LIMITEROBJ_PARAM_RELEASE = 2,  // release multiple
  LIMITEROBJ_PARAM_CLIP_THRESHOLD = 3,
  LIMITEROBJ_PARAM_CLIP_RELEASE = 4,  // clip release multiple
  LIMITEROBJ_PARAM_AUTO = 5,
  LIMITEROBJ_PARAM_ATTACK_FROM_FREQ = 6,  // a crossover frequency in 1/100 Hz
  LIMITEROBJ_PARAM_LOCK = 7,
  LIMITEROBJ_BLOCK_SIZE = 28,
  LIMITEROBJ_PAYLOAD_SIZE = 25
};

// Attack in microseconds suited to a crossover frequency in 1/100 Hz.
ULONG32 ulLimiterAttackForFreq(ULONG32 ulFrequency);

class CLimiterObj : public CProcObj {
 public:
  CLimiterObj() { vSetDefaults(); }
  CLimiterObj(const CLimiterObj&) = default;
  // Every field but the reference level, which belongs to the owning channel.
  CLimiterObj& operator=(const CLimiterObj& c);

  CCommsMessage* pcSetParameter(const CParam* pcParam, bool bSend) override;
  CParam cGetParameter(const CParam* pcParam) const override;
  ULONG32 ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) override;
  ULONG32 ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const override;
  // Every field, the reference level included (the family sets it again).
  void vSetDefaults() override;
  bool bParameterEnabled(const CParamRef& cParamRef) const override;
  bool bParameterHidden(const CParamRef& cParamRef) const override;
  bool bIsValid() const override;

  // The reference level becomes lLevel and the threshold rises by lLevel.
  void vSetReferenceLevel(LONG32 lLevel);
  // lThreshold limited to what a limiter at lReference accepts as valid.
  static LONG32 lFitThreshold(LONG32 lThreshold, LONG32 lReference);
  // The threshold limited so, as a copy from a channel of another reference
  // level needs.
  void vFitThreshold() { m_lThreshold = lFitThreshold(m_lThreshold, m_lReferenceLevel); }

  // Record: version 1, threshold (absolute), attack, release multiple, clip
  // threshold, clip release multiple, auto, lock; the reference level is not
  // stored. Loading repairs out-of-range values; another version or a record
  // cut short fails the archive and leaves the object unchanged.
  void vXPSerialise(CXPArchive* pcArchive);

  bool bSameSettings(const CLimiterObj& c) const {
    return m_lThreshold == c.m_lThreshold && m_ulAttack == c.m_ulAttack &&
           m_ulReleaseMultiple == c.m_ulReleaseMultiple && m_lClipThreshold == c.m_lClipThreshold &&
           m_ulClipReleaseMultiple == c.m_ulClipReleaseMultiple && m_ulAuto == c.m_ulAuto && m_ucLock == c.m_ucLock;
  }

  LONG32 m_lThreshold;  // 1/100 dB, absolute
  ULONG32 m_ulAttack;   // microseconds
  ULONG32 m_ulReleaseMultiple;
  LONG32 m_lClipThreshold;  // 1/100 dB
  ULONG32 m_ulClipReleaseMultiple;
  ULONG32 m_ulAuto;  // 1: automatic time constants
  UCHAR m_ucLock;
  LONG32 m_lReferenceLevel;

 private:
  void vNotifyTimeConstants(const CParam* pcParam) const;
  // The LIMITEROBJ_PAYLOAD_SIZE bytes that open both the message and the block.
  void vPutFields(UCHAR* puc) const;
  static UCHAR ucLockMask(ULONG32 ulParameter);
};
