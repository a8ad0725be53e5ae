#pragma once
// Channel delay: two delays in microseconds and the lock byte.
#include "Core/ProcObjs/ProcObj.h"

#define DELAYOBJ_VERSION 1

enum : ULONG32 {
  DELAYOBJ_PARAM_DELAY = 0,
  DELAYOBJ_PARAM_SECOND_DELAY = 1,
  DELAYOBJ_PARAM_LOCK = 2,
  DELAYOBJ_BLOCK_SIZE = 12,
  DELAYOBJ_PAYLOAD_SIZE = 9,
  DELAYOBJ_MAX_DELAY = 1300000  // 1.3 s
};

class CDelayObj : public CProcObj {
 public:
  CDelayObj() { vSetDefaults(); }

  CCommsMessage* pcSetParameter(const CParam* pcParam, bool bSend) override;
  CParam cGetParameter(const CParam* pcParam) const override;
  ULONG32 ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) override;
  ULONG32 ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const override;
  void vSetDefaults() override;
  // Only the first delay answers to the lock byte; every other index is
  // enabled and reported hidden.
  bool bParameterEnabled(const CParamRef& cParamRef) const override;
  bool bParameterHidden(const CParamRef& cParamRef) const override;
  bool bIsValid() const override;

  // Record: version 1, delay, second delay, lock. Another version or a
  // record cut short fails the archive and leaves the object unchanged.
  void vXPSerialise(CXPArchive* pcArchive);

  bool operator==(const CDelayObj& c) const {
    return m_ulDelay == c.m_ulDelay && m_ulSecondDelay == c.m_ulSecondDelay && m_ucLock == c.m_ucLock;
  }

  ULONG32 m_ulDelay;
  ULONG32 m_ulSecondDelay;
  UCHAR m_ucLock;
};
