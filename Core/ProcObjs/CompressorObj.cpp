/*
 * Keeps one compressor's settings and translates them between parameter requests, the unit's
 * messages and data blocks, and archive records. Inside the object the threshold is absolute; the
 * reference level is subtracted on the way to the unit and added on the way back, while archives
 * hold the absolute value. A change to attack or release may move the other one, which is then
 * reported through a notice. The reference level belongs to the object in place, so copying,
 * loading and defaults leave it alone.
 */
#include "Core/ProcObjs/CompressorObj.h"

#include <algorithm>

#include "Core/ProcObjs/WrapArithmetic.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {
// Held in 64 bits to match the doubled attack it is compared with, which could wrap in 32 bits.
const unsigned long long RELEASE_MAX = 720000;
const ULONG32 ATTACK_MIN = 100;
const long long THRESHOLD_SPAN = 5200;  // the window reaches this far below the reference
}  // namespace

void CCompressorObj::vSetDefaults() {
  m_lThreshold = 0;
  m_ulRatio = 1;
  m_ulAttack = 45000;
  m_ulRelease = 45000;
  m_lKnee = 400;
  m_ulFlags = 0;
}

// The absolute threshold is copied without fitting. A threshold of 2000 copied to an object with
// reference 0 lies above its window until vFitThreshold brings it to 0.
CCompressorObj& CCompressorObj::operator=(const CCompressorObj& c) {
  const LONG32 lReference = m_lReferenceLevel;
  CProcObj::operator=(c);
  m_lThreshold = c.m_lThreshold;
  m_ulRatio = c.m_ulRatio;
  m_ulAttack = c.m_ulAttack;
  m_ulRelease = c.m_ulRelease;
  m_lKnee = c.m_lKnee;
  m_ulFlags = c.m_ulFlags;
  m_lReferenceLevel = lReference;
  return *this;
}

void CCompressorObj::vFitThreshold() {
  // 64-bit bounds keep the subtraction from overflowing near the lowest LONG32.
  const long long llReference = m_lReferenceLevel;
  m_lThreshold = static_cast<LONG32>(std::clamp<long long>(m_lThreshold, llReference - THRESHOLD_SPAN, llReference));
}

void CCompressorObj::vSetReferenceLevel(LONG32 lLevel) {
  m_lReferenceLevel = lLevel;
  // Adds the whole level, not the difference from the previous one, so it expects a threshold
  // still relative to 0: -500 with level 2000 becomes 1500.
  m_lThreshold = lWrapAdd(m_lThreshold, lLevel);
}

// The notice borrows the request's device, channel and object words, so listeners see the coupled
// value change on the same compressor.
void CCompressorObj::vNotify(const CParam* pcParam, ULONG32 ulParameter, ULONG32 ulValue) {
  CParamRef cRef = pcParam->cGetParamRef();
  cRef.vSetParameter(ulParameter);
  cRef.vSetIndex(0);
  cRef.vSetSubChannel(0);
  vNotifyParameterChanged(CParam(cRef, ulValue, PARAM_TIME_US));
}

CCommsMessage* CCompressorObj::pcSetParameter(const CParam* pcParam, bool bSend) {
  // A whole-object request is answered before any field changes, and whatever bSend says.
  if (bIsWholeObjectRequest(pcParam)) return pcMakeWholeObjectRequest(pcParam);

  const ULONG32 ulValue = pcParam->ulGetValue();
  switch (pcParam->cGetParamRef().ulGetParameter()) {
    case COMPRESSOROBJ_PARAM_THRESHOLD:
      m_lThreshold = pcParam->lGetValue();
      break;
    case COMPRESSOROBJ_PARAM_RATIO:
      m_ulRatio = ulValue;
      break;
    case COMPRESSOROBJ_PARAM_ATTACK:
      // The release stays above twice the attack; an attack that breaks that
      // pushes the release up (to its ceiling) and is then fitted below it.
      if (ulValue < m_ulRelease / 2) {
        m_ulAttack = ulValue;
      } else {
        // With release 60000, an attack of 40000 is not below 30000, so the release becomes 80000
        // and the attack 40000.
        m_ulRelease = static_cast<ULONG32>(std::min(2ull * ulValue, RELEASE_MAX));
        // Taken from the release rather than from the request, so that the pair still fits when
        // the ceiling cut the release.
        m_ulAttack = m_ulRelease / 2;
        vNotify(pcParam, COMPRESSOROBJ_PARAM_RELEASE, m_ulRelease);
      }
      break;
    case COMPRESSOROBJ_PARAM_RELEASE:
      if (ulValue > 2ull * m_ulAttack) {
        m_ulRelease = ulValue;
      } else {
        // With attack 45000, a release of 50000 pulls the attack down to 25000. A release of 150
        // stops at attack 100 and so becomes 200.
        m_ulAttack = std::max(ulValue / 2, ATTACK_MIN);
        m_ulRelease = 2 * m_ulAttack;
        vNotify(pcParam, COMPRESSOROBJ_PARAM_ATTACK, m_ulAttack);
      }
      break;
    case COMPRESSOROBJ_PARAM_KNEE:
      m_lKnee = pcParam->lGetValue();
      break;
    default:
      break;
  }
  // Without bSend the new values and notices stand, but no message is built.
  if (!bSend) return nullptr;

  // The message carries all settings, whichever one changed. Its order differs from the data
  // block: here the ratio comes before attack and release, there after them.
  UCHAR aucPayload[COMPRESSOROBJ_PAYLOAD_SIZE];
  vXPPutLONG32(aucPayload, lWrapSub(m_lThreshold, m_lReferenceLevel));
  vXPPutULONG32(aucPayload + 4, m_ulRatio);
  vXPPutULONG32(aucPayload + 8, m_ulAttack);
  vXPPutULONG32(aucPayload + 12, m_ulRelease);
  vXPPutLONG32(aucPayload + 16, m_lKnee);
  aucPayload[20] = static_cast<UCHAR>(m_ulFlags);
  return pcMakeMessage(pcParam, 0, aucPayload, COMPRESSOROBJ_PAYLOAD_SIZE);
}

CParam CCompressorObj::cGetParameter(const CParam* pcParam) const {
  switch (pcParam->cGetParamRef().ulGetParameter()) {
    case COMPRESSOROBJ_PARAM_THRESHOLD:
      return cMakeGainAnswer(pcParam, m_lThreshold);
    case COMPRESSOROBJ_PARAM_RATIO:
      return cMakeAnswer(pcParam, PARAM_RATIO, m_ulRatio);
    case COMPRESSOROBJ_PARAM_ATTACK:
      return cMakeAnswer(pcParam, PARAM_TIME_US, m_ulAttack);
    case COMPRESSOROBJ_PARAM_RELEASE:
      return cMakeAnswer(pcParam, PARAM_TIME_US, m_ulRelease);
    case COMPRESSOROBJ_PARAM_KNEE:
      return cMakeGainAnswer(pcParam, m_lKnee);
    default:
      return CParam();
  }
}

ULONG32 CCompressorObj::ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) {
  // A missing or short block changes nothing, and 0 tells the caller that no bytes were used.
  // Values from a full block are stored unchecked; bIsValid judges them.
  if (!pucData || ulLength < COMPRESSOROBJ_BLOCK_SIZE) return 0;
  m_lThreshold = lWrapAdd(lXPGetLONG32(pucData), m_lReferenceLevel);
  m_ulAttack = ulXPGetULONG32(pucData + 4);
  m_ulRelease = ulXPGetULONG32(pucData + 8);
  m_ulRatio = ulXPGetULONG32(pucData + 12);
  m_lKnee = lXPGetLONG32(pucData + 16);
  // The unit's flags byte is signed.
  m_ulFlags = static_cast<ULONG32>(static_cast<LONG32>(static_cast<signed char>(pucData[20])));
  return COMPRESSOROBJ_BLOCK_SIZE;
}

ULONG32 CCompressorObj::ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const {
  if (!pucData || ulLength < COMPRESSOROBJ_BLOCK_SIZE) return 0;
  vXPPutLONG32(pucData, lWrapSub(m_lThreshold, m_lReferenceLevel));
  vXPPutULONG32(pucData + 4, m_ulAttack);
  vXPPutULONG32(pucData + 8, m_ulRelease);
  vXPPutULONG32(pucData + 12, m_ulRatio);
  vXPPutLONG32(pucData + 16, m_lKnee);
  // The low byte undoes the sign extension of reading: 0xFFFFFFFE goes out as 0xFE. Bytes 21 to 23
  // stay as the caller left them.
  pucData[20] = static_cast<UCHAR>(m_ulFlags);
  return COMPRESSOROBJ_BLOCK_SIZE;
}

// The coupling of attack and release is not tested, so the defaults, both 45000, pass.
bool CCompressorObj::bIsValid() const {
  const long long llThreshold = m_lThreshold;
  const long long llReference = m_lReferenceLevel;
  return llThreshold >= llReference - THRESHOLD_SPAN && llThreshold <= llReference && m_ulAttack >= 100 &&
         m_ulAttack <= 100000 && m_ulRelease >= 200 && m_ulRelease <= 720000 && m_ulRatio >= 1 && m_ulRatio <= 16 &&
         m_lKnee >= 0 && m_lKnee <= 1200;
}

void CCompressorObj::vXPSerialise(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(COMPRESSOROBJ_VERSION) << m_lThreshold << m_ulRatio << m_ulAttack
               << m_ulRelease << m_lKnee << m_ulFlags;
  } else if (pcArchive->bIsLoading()) {
    if (!bLoadVersion(pcArchive, COMPRESSOROBJ_VERSION)) return;
    CCompressorObj c;
    *pcArchive >> c.m_lThreshold >> c.m_ulRatio >> c.m_ulAttack >> c.m_ulRelease >> c.m_lKnee >> c.m_ulFlags;
    if (pcArchive->bFailed()) return;
    m_lThreshold = c.m_lThreshold;
    // Fitted against this object's own reference, since the record carries none. The other fields
    // are taken as stored.
    vFitThreshold();
    m_ulRatio = c.m_ulRatio;
    m_ulAttack = c.m_ulAttack;
    m_ulRelease = c.m_ulRelease;
    m_lKnee = c.m_lKnee;
    m_ulFlags = c.m_ulFlags;
  } else {
    XP_ASSERT(false);
  }
}
