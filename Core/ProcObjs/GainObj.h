#pragma once
// Channel gain block: three gains, switch flags (mute, polarity and a third,
// as the family's controls use them) and the lock byte.
#include "Core/ProcObjs/ProcObj.h"

#define GAINOBJ_VERSION 1

enum : ULONG32 {
  GAINOBJ_PARAM_GAIN = 0,
  GAINOBJ_PARAM_FLAG0 = 1,
  GAINOBJ_PARAM_FLAG1 = 2,
  GAINOBJ_PARAM_FLAG2 = 3,
  GAINOBJ_PARAM_SECOND_GAIN = 4,
  GAINOBJ_PARAM_THIRD_GAIN = 5,
  GAINOBJ_PARAM_LOCK = 6,
  GAINOBJ_BLOCK_SIZE = 16,
  GAINOBJ_PAYLOAD_SIZE = 14,
  GAINOBJ_CROSSPOINT_PAYLOAD_SIZE = 22
};

class CGainObj : public CProcObj {
 public:
  CGainObj() { vSetDefaults(); }

  CCommsMessage* pcSetParameter(const CParam* pcParam, bool bSend) override;
  CParam cGetParameter(const CParam* pcParam) const override;
  ULONG32 ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) override;
  ULONG32 ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const override;
  void vSetDefaults() override;
  bool bParameterEnabled(const CParamRef& cParamRef) const override;
  bool bParameterHidden(const CParamRef& cParamRef) const override;
  // Gains within -30 dB to +15 dB and no flag above bit 1.
  bool bIsValid() const override;
  // lGain limited to the range bIsValid accepts.
  static LONG32 lLimitGain(LONG32 lGain);

  // Record: version 1, three gains, flags, lock. Another version or a record
  // cut short fails the archive and leaves the object unchanged.
  void vXPSerialise(CXPArchive* pcArchive);

  bool operator==(const CGainObj& c) const {
    return m_lGain == c.m_lGain && m_lSecondGain == c.m_lSecondGain && m_lThirdGain == c.m_lThirdGain &&
           m_ucFlags == c.m_ucFlags && m_ucLock == c.m_ucLock;
  }

  LONG32 m_lGain;
  LONG32 m_lSecondGain;
  LONG32 m_lThirdGain;
  UCHAR m_ucFlags;
  UCHAR m_ucLock;

 private:
  static UCHAR ucLockMask(ULONG32 ulParameter);
};
