#pragma once
// A channel's compressor. The threshold is held as an absolute level and
// travels to the unit relative to the reference level the owning family sets;
// attack and release are kept coupled (release above twice the attack).
#include "Core/ProcObjs/ProcObj.h"

#define COMPRESSOROBJ_VERSION 1

enum : ULONG32 {
  COMPRESSOROBJ_PARAM_THRESHOLD = 0,
  COMPRESSOROBJ_PARAM_RATIO = 1,
  COMPRESSOROBJ_PARAM_ATTACK = 2,
  COMPRESSOROBJ_PARAM_RELEASE = 3,
  COMPRESSOROBJ_PARAM_KNEE = 4,
  COMPRESSOROBJ_BLOCK_SIZE = 24,
  COMPRESSOROBJ_PAYLOAD_SIZE = 21
};

class CCompressorObj : public CProcObj {
 public:
  CCompressorObj() { vSetDefaults(); }
  CCompressorObj(const CCompressorObj&) = default;
  // Every field but the reference level, which belongs to the owning channel.
  CCompressorObj& operator=(const CCompressorObj& c);

  CCommsMessage* pcSetParameter(const CParam* pcParam, bool bSend) override;
  CParam cGetParameter(const CParam* pcParam) const override;
  ULONG32 ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) override;
  ULONG32 ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const override;
  // Every field but the reference level.
  void vSetDefaults() override;
  bool bParameterEnabled(const CParamRef&) const override { return true; }
  bool bParameterHidden(const CParamRef&) const override { return false; }
  bool bIsValid() const override;

  // The reference level becomes lLevel and the threshold rises by lLevel, so
  // a threshold set before keeps its level relative to the reference.
  void vSetReferenceLevel(LONG32 lLevel);
  // Brings the threshold into the window below the reference level, as a
  // copy from a channel of another reference level needs.
  void vFitThreshold();

  // Record: version 1, threshold (absolute), ratio, attack, release, knee,
  // flags; the reference level is not stored. Loading brings the threshold
  // into the window below the reference; another version or a record cut
  // short fails the archive and leaves the object unchanged.
  void vXPSerialise(CXPArchive* pcArchive);

  bool operator==(const CCompressorObj& c) const {
    return m_lThreshold == c.m_lThreshold && m_ulRatio == c.m_ulRatio && m_ulAttack == c.m_ulAttack &&
           m_ulRelease == c.m_ulRelease && m_lKnee == c.m_lKnee && m_ulFlags == c.m_ulFlags &&
           m_lReferenceLevel == c.m_lReferenceLevel;
  }

  LONG32 m_lThreshold;  // 1/100 dB, absolute
  ULONG32 m_ulRatio;
  ULONG32 m_ulAttack;   // microseconds
  ULONG32 m_ulRelease;  // microseconds
  LONG32 m_lKnee;       // 1/100 dB
  ULONG32 m_ulFlags;    // only the low byte reaches the unit
  LONG32 m_lReferenceLevel = 0;

 private:
  void vNotify(const CParam* pcParam, ULONG32 ulParameter, ULONG32 ulValue);
};
