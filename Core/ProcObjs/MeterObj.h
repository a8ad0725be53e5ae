#pragma once
// Holds one meter level (1/100 dB). No device block, no record, no message
// beyond the whole-object request.
#include "Core/ProcObjs/ProcObj.h"

class CMeterObj : public CProcObj {
 public:
  CCommsMessage* pcSetParameter(const CParam* pcParam, bool bSend) override;
  CParam cGetParameter(const CParam* pcParam) const override;
  ULONG32 ulReadDeviceData(const UCHAR*, ULONG32) override { return 0; }
  ULONG32 ulWriteDeviceData(UCHAR*, ULONG32) const override { return 0; }
  void vSetDefaults() override { m_lLevel = 0; }
  bool bParameterEnabled(const CParamRef&) const override { return true; }
  bool bParameterHidden(const CParamRef&) const override { return false; }
  bool bIsValid() const override { return true; }

  LONG32 m_lLevel = 0;
};
