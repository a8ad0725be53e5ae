/*
 * Supplies what the processing objects share: building messages and answers from a request's
 * reference words, and passing on notices of side effects. The notices go through a single
 * process-wide sink, guarded by a mutex.
 */
#include "Core/ProcObjs/ProcObj.h"

#include <mutex>
#include <utility>

#include "Core/XPArchive.h"

namespace {
// Function-local statics are built on first use, so the sink and its mutex work even when called
// during static initialisation.
std::mutex& cSinkMutex() {
  static std::mutex c;
  return c;
}
ProcObjUpdateSink& cSink() {
  static ProcObjUpdateSink c;
  return c;
}
}  // namespace

void CProcObj::vSetDefaultsAtFreq(ULONG32) {}

CParam CProcObj::cGetParameterOf(const CParamRef& cParamRef) const {
  // Only the reference words are filled in, as cGetParameter takes nothing else from the request.
  CParam cRequest;
  cRequest.m_cParamRef = cParamRef;
  return cGetParameter(&cRequest);
}

CCommsMessage* CProcObj::pcMakeWholeObjectRequest(const CParam* pcParam) {
  const UCHAR aucZero[4] = {0, 0, 0, 0};
  CCommsMessage* pcMessage = new CCommsMessage;
  pcMessage->vInit(static_cast<LONG32>(pcParam->cGetParamRef().ulGetChannel()),
                   static_cast<LONG32>(pcParam->cGetParamRef().ulGetObject()), COMMS_WHOLE_OBJECT_ID, 4, aucZero,
                   false);
  pcMessage->m_ulTimeout = COMMS_DEFAULT_TIMEOUT;
  return pcMessage;
}

CCommsMessage* CProcObj::pcMakeMessage(const CParam* pcParam, ULONG32 ulMessageID, const void* pPayload,
                                       ULONG32 ulPayloadLength, ULONG32 ulTimeout) {
  CCommsMessage* pcMessage = new CCommsMessage;
  pcMessage->vInit(static_cast<LONG32>(pcParam->cGetParamRef().ulGetChannel()),
                   static_cast<LONG32>(pcParam->cGetParamRef().ulGetObject()), ulMessageID, ulPayloadLength, pPayload,
                   true);
  const CParamRef& cRef = pcParam->cGetParamRef();
  pcMessage->vSetEditOf(cRef.ulGetChannel(), cRef.ulGetObject(), cRef.ulGetIndex(), cRef.ulGetSubChannel());
  pcMessage->m_ulTimeout = ulTimeout;
  return pcMessage;
}

CParam CProcObj::cMakeAnswer(const CParam* pcRequest, ULONG32 ulParamType, ULONG32 ulValue) {
  CParam c;
  c.m_cParamRef = pcRequest->cGetParamRef();
  c.m_ulParamType = ulParamType;
  c.m_ulValue = ulValue;
  return c;
}

CParam CProcObj::cMakeGainAnswer(const CParam* pcRequest, LONG32 lValue) {
  return CParam::cMakeGain(pcRequest->cGetParamRef(), lValue);
}

bool CProcObj::bLoadVersion(CXPArchive* pcArchive, ULONG32 ulExpected) {
  return bXPLoadVersion(pcArchive, ulExpected);
}

void CProcObj::vNotifyParameterChanged(const CParam& cParam) {
  // The sink is copied under the lock and called after its release, so it may itself raise a
  // notice or install another sink without deadlock. A sink just replaced can therefore still
  // receive a call already under way.
  ProcObjUpdateSink cCopy;
  {
    std::lock_guard<std::mutex> cLock(cSinkMutex());
    cCopy = cSink();
  }
  if (cCopy) cCopy(cParam);
}

ProcObjUpdateSink CProcObj::cSetUpdateSink(ProcObjUpdateSink cNew) {
  std::lock_guard<std::mutex> cLock(cSinkMutex());
  // Swapping under the lock hands back exactly the sink that was replaced, so the caller can
  // restore it later.
  return std::exchange(cSink(), std::move(cNew));
}
