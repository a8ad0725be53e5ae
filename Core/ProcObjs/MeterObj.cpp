/*
 * Stores and answers one level under parameter 0; other parameters are ignored when set and
 * answered with the empty CParam.
 */
#include "Core/ProcObjs/MeterObj.h"

CCommsMessage* CMeterObj::pcSetParameter(const CParam* pcParam, bool) {
  if (bIsWholeObjectRequest(pcParam)) return pcMakeWholeObjectRequest(pcParam);
  if (pcParam->cGetParamRef().ulGetParameter() == 0) m_lLevel = pcParam->lGetValue();
  return nullptr;
}

CParam CMeterObj::cGetParameter(const CParam* pcParam) const {
  if (pcParam->cGetParamRef().ulGetParameter() == 0) return cMakeGainAnswer(pcParam, m_lLevel);
  return CParam();
}
