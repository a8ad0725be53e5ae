// Reads and writes of the channel parameters: each names one processing
// object of the current settings. Device-level parameters (the panel's
// commands), the lock options, channel links inside the device and the
// routing-mode rules belong with the panel's parameter code and are added
// here by it.
#include "Core/Core.h"
#include "Core/Devices/Trelis/KarvoDevice.h"
#include "Core/XPAssert.h"

CProcObj* CKarvoDevice::pcGetObject(const CParamRef& cRef) {
  const ULONG32 c = cRef.ulGetChannel();
  if (c >= ulGetNumChannels()) return nullptr;
  const bool bInput = c < ulGetNumInputChannels();
  const ULONG32 o = c - KARVO_MAX_INPUTS;
  const ULONG32 e = cRef.ulGetIndex();
  CKarvoProcObjs& s = m_cCurrentProcObjs;
  switch (cRef.ulGetObject()) {
    case KARVO_OBJ_GAIN:
      return &s.m_cGain[c];
    case KARVO_OBJ_MATRIX:
      return !bInput && cRef.ulGetSubChannel() < KARVO_MAX_INPUTS ? &s.m_cMatrixGain[cRef.ulGetSubChannel()][o] : nullptr;
    case KARVO_OBJ_DELAY:
      return &s.m_cDelay[c];
    case KARVO_OBJ_FILTER:
      if (bInput) return e < KARVO_NUM_INPUT_PEQ ? &s.m_cInputPEQ[c][e] : e == KARVO_INPUT_HPF ? &s.m_cInputHPF[c] : nullptr;
      if (e < KARVO_NUM_OUTPUT_PEQ) return &s.m_cOutputPEQ[o][e];
      return e == KARVO_OUTPUT_HPF ? &s.m_cOutputHPF[o] : e == KARVO_OUTPUT_LPF ? &s.m_cOutputLPF[o] : nullptr;
    case KARVO_OBJ_LIMITER:
      return bInput ? nullptr : &s.m_cLimiter[o];
    case KARVO_OBJ_COMPRESSOR:
      return bInput ? &s.m_cCompressor[c] : nullptr;
    case KARVO_OBJ_DEQ:
      if (e >= KARVO_NUM_DEQ) return nullptr;
      return bInput ? &s.m_cInputDEQ[c][e] : &s.m_cOutputDEQ[o][e];
    case KARVO_OBJ_LEVEL_METER:
      return &s.m_cLevelMeter[c];
    case KARVO_OBJ_LIMITER_METER:
      return bInput ? nullptr : &s.m_cLimiterMeter[o];
    case KARVO_OBJ_DEQ_METER:
      if (e >= KARVO_NUM_DEQ) return nullptr;
      return bInput ? &s.m_cInputDEQMeter[c][e] : &s.m_cOutputDEQMeter[o][e];
    case KARVO_OBJ_COMPRESSOR_METER:
      return bInput ? &s.m_cCompressorMeter[c] : nullptr;
    default:
      return nullptr;
  }
}

void CKarvoDevice::vSetParameter(CParam* pcParam, bool bSend, bool bKeep) {
  XP_ASSERT(pcParam->cGetParamRef().ulGetDeviceID() == m_ulDeviceID);
  const CParamRef& cRef = pcParam->cGetParamRef();
  if (cRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return;
  const ULONG32 ulKind = cRef.ulGetObject();
  const bool bMeter = ulKind >= KARVO_OBJ_LEVEL_METER;
  const bool bMute = ulKind == KARVO_OBJ_GAIN && cRef.ulGetParameter() == GAINOBJ_PARAM_FLAG0;
  CCommsMessage* pcMessage = nullptr;
  bool bMarkModified = false;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    CProcObj* pcObject = pcGetObject(cRef);
    if (!pcObject) return;
    pcMessage = pcObject->pcSetParameter(pcParam, true);
    if (bMeter) {
      delete pcMessage;
      return;
    }
    bMarkModified = !bMute && !m_bReceivingSettings;
    if (pcMessage && bSend && m_pcCore->bIsOnline()) {
      if (bKeep) pcMessage->vSetKeep(true);
      vAddCommsMessage(pcMessage);
      pcMessage = nullptr;
    }
  }
  delete pcMessage;
  if (bMarkModified) vSetPresetModified(true);
}

CParam CKarvoDevice::cGetParameter(CParamRef cParamRef) {
  XP_ASSERT(cParamRef.ulGetDeviceID() == m_ulDeviceID);
  if (cParamRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return CParam();
  const ULONG32 ulKind = cParamRef.ulGetObject();
  // Meters of a unit that is not connected show no signal.
  if (!m_bConnected && ulKind >= KARVO_OBJ_LEVEL_METER && ulKind <= KARVO_OBJ_COMPRESSOR_METER) {
    const bool bLevel = ulKind == KARVO_OBJ_LEVEL_METER || ulKind == KARVO_OBJ_COMPRESSOR_METER;
    return CParam::cMakeGain(cParamRef, bLevel ? -20000 : 0);
  }
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cParamRef);
  return pcObject ? pcObject->cGetParameterOf(cParamRef) : CParam();
}

void CKarvoDevice::vSetPresetModified(bool bModified) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (!bModified || m_bReceivingSettings) return;
  if ((m_sDeviceInfo.ucCurrentPreset & 0x7F) != 0) m_sDeviceInfo.ucCurrentPreset |= 0x80;
}
