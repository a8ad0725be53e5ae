#pragma once
// 28-band third-octave graphic equaliser of one channel.
#include "Core/ProcObjs/ProcObj.h"

#define GEQOBJ_VERSION 1

enum : ULONG32 {
  GEQ_NUM_BANDS = 28,
  GEQOBJ_PARAM_BAND_GAIN = 0,  // band in the reference's index word
  GEQOBJ_PARAM_BYPASS = 1,
  GEQOBJ_PARAM_FLATTEN = 2,
  GEQOBJ_BLOCK_SIZE = 116,
  GEQOBJ_SLOW_TIMEOUT = 250  // ms, bypass and flatten
};

// Band centres, 1/100 Hz (31.25 Hz to 16 kHz).
extern const ULONG32 GEQ_BAND_FREQUENCIES[GEQ_NUM_BANDS];

// Q x 100 of a band drawn at lGain (1/100 dB): narrower as the gain grows.
ULONG32 ulGEQProportionalQ(LONG32 lGain);

class CGEQObj : public CProcObj {
 public:
  CGEQObj() { vSetDefaults(); }

  CCommsMessage* pcSetParameter(const CParam* pcParam, bool bSend) override;
  CParam cGetParameter(const CParam* pcParam) const override;
  ULONG32 ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) override;
  ULONG32 ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const override;
  void vSetDefaults() override;
  bool bParameterEnabled(const CParamRef&) const override { return true; }
  bool bParameterHidden(const CParamRef&) const override { return false; }
  bool bIsValid() const override { return true; }

  // 0 for a band above 27.
  LONG32 lGetBandGain(ULONG32 ulBand) const { return ulBand < GEQ_NUM_BANDS ? m_alBandGain[ulBand] : 0; }

  // Record: version 1, 28 gains, bypass, second byte. Another version or a
  // record cut short fails the archive and leaves the object unchanged.
  void vXPSerialise(CXPArchive* pcArchive);

  bool operator==(const CGEQObj& c) const;

  LONG32 m_alBandGain[GEQ_NUM_BANDS];
  UCHAR m_ucBypass;
  UCHAR m_ucSecondByte;  // carried in block and record; no parameter sets it
};
