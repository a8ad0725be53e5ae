/*
 * Holds two delays and a lock byte and moves them between parameter messages, the unit's 12-byte
 * block and the archive. Setting, block reading and loading store a delay as it comes; bIsValid
 * alone compares it with the limit. The lock byte steers only what is reported about the first
 * delay being enabled or hidden, and does not stop pcSetParameter from changing it.
 */
#include "Core/ProcObjs/DelayObj.h"

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

void CDelayObj::vSetDefaults() {
  m_ulDelay = 0;
  m_ulSecondDelay = 0;
  m_ucLock = 0;
}

CCommsMessage* CDelayObj::pcSetParameter(const CParam* pcParam, bool bSend) {
  if (bIsWholeObjectRequest(pcParam)) return pcMakeWholeObjectRequest(pcParam);

  const ULONG32 ulParameter = pcParam->cGetParamRef().ulGetParameter();
  switch (ulParameter) {
    case DELAYOBJ_PARAM_DELAY:
      m_ulDelay = pcParam->ulGetValue();
      break;
    case DELAYOBJ_PARAM_SECOND_DELAY:
      m_ulSecondDelay = pcParam->ulGetValue();
      break;
    case DELAYOBJ_PARAM_LOCK:
      m_ucLock = static_cast<UCHAR>(pcParam->ulGetValue());
      break;
    default:
      break;
  }
  if (!bSend) return nullptr;

  // The payload carries all three fields whichever one changed. An unknown parameter changes
  // nothing, yet still produces a message when bSend is set.
  UCHAR aucPayload[DELAYOBJ_PAYLOAD_SIZE];
  vXPPutULONG32(aucPayload, m_ulDelay);
  vXPPutULONG32(aucPayload + 4, m_ulSecondDelay);
  aucPayload[8] = m_ucLock;
  return pcMakeMessage(pcParam, ulParameter, aucPayload, DELAYOBJ_PAYLOAD_SIZE);
}

CParam CDelayObj::cGetParameter(const CParam* pcParam) const {
  switch (pcParam->cGetParamRef().ulGetParameter()) {
    case DELAYOBJ_PARAM_DELAY:
      return cMakeAnswer(pcParam, PARAM_DELAY, m_ulDelay);
    case DELAYOBJ_PARAM_SECOND_DELAY:
      return cMakeAnswer(pcParam, PARAM_DELAY, m_ulSecondDelay);
    default:
      return CParam();
  }
}

ULONG32 CDelayObj::ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) {
  // A block under 12 bytes is refused before the first field is touched, so the object is never
  // half updated; 0 tells the caller that nothing was consumed.
  if (!pucData || ulLength < DELAYOBJ_BLOCK_SIZE) return 0;
  m_ulDelay = ulXPGetULONG32(pucData);
  m_ulSecondDelay = ulXPGetULONG32(pucData + 4);
  m_ucLock = pucData[8];
  return DELAYOBJ_BLOCK_SIZE;
}

ULONG32 CDelayObj::ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const {
  if (!pucData || ulLength < DELAYOBJ_BLOCK_SIZE) return 0;
  vXPPutULONG32(pucData, m_ulDelay);
  vXPPutULONG32(pucData + 4, m_ulSecondDelay);
  pucData[8] = m_ucLock;
  return DELAYOBJ_BLOCK_SIZE;
}

bool CDelayObj::bParameterEnabled(const CParamRef& cParamRef) const {
  if (cParamRef.ulGetParameter() == DELAYOBJ_PARAM_DELAY) return bLockEnabled(m_ucLock, 0x81);
  return true;
}

bool CDelayObj::bParameterHidden(const CParamRef& cParamRef) const {
  if (cParamRef.ulGetParameter() == DELAYOBJ_PARAM_DELAY) return bLockHidden(m_ucLock, 0x81);
  return true;
}

bool CDelayObj::bIsValid() const { return m_ulDelay <= DELAYOBJ_MAX_DELAY && m_ulSecondDelay <= DELAYOBJ_MAX_DELAY; }

void CDelayObj::vXPSerialise(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(DELAYOBJ_VERSION) << m_ulDelay << m_ulSecondDelay << m_ucLock;
  } else if (pcArchive->bIsLoading()) {
    if (!bLoadVersion(pcArchive, DELAYOBJ_VERSION)) return;
    // The temporary takes the reads, so a failure partway cannot leave new delays beside an old
    // lock byte.
    CDelayObj c;
    *pcArchive >> c.m_ulDelay >> c.m_ulSecondDelay >> c.m_ucLock;
    if (pcArchive->bFailed()) return;
    *this = c;
  } else {
    XP_ASSERT(false);
  }
}
