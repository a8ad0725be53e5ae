/*
 * Keeps a limiter's threshold, time constants and clip stage, and converts them to and from
 * messages, device blocks and archive records. The threshold is absolute in the object and in the
 * record, but relative to m_lReferenceLevel in messages and blocks; vPutFields subtracts the level
 * and ulReadDeviceData adds it back. The reference level must therefore be right before a message
 * is built, a block is written or a record is loaded. Changes to auto or the crossover frequency
 * also notify the controls that depend on them.
 */
#include "Core/ProcObjs/LimiterObj.h"

#include <algorithm>

#include "Core/ProcObjs/WrapArithmetic.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {
const long long THRESHOLD_SPAN = 5200;  // the load window reaches this far below the reference
const LONG32 THRESHOLD_MIN = -3000;     // absolute floor of a valid threshold
const LONG32 CLIP_DEFAULT = 400;
const ULONG32 MULTIPLE_DEFAULT = 16;

bool bMultipleInRange(ULONG32 ul) { return ul >= 2 && ul <= 32; }
bool bClipInRange(LONG32 l) { return l >= 200 && l <= 1200; }
}  // namespace

// The first row whose limit lies above the frequency wins, so the rows must stay in ascending
// order. 99999 gives 1000 microseconds, while 100000 is no longer below that limit and gives 500.
// From 200000 upwards the result is 300.
ULONG32 ulLimiterAttackForFreq(ULONG32 ulFrequency) {
  static const struct {
    ULONG32 ulBelow;
    ULONG32 ulAttack;
  } asTable[] = {{3100, 45000}, {6300, 16000}, {12500, 8000}, {25000, 4000},
                 {50000, 2000}, {100000, 1000}, {200000, 500}};
  for (const auto& s : asTable)
    if (ulFrequency < s.ulBelow) return s.ulAttack;
  return 300;
}

// Auto starts on, so parameters 1 to 4 start disabled. The attack equals the table's value for the
// lowest frequencies.
void CLimiterObj::vSetDefaults() {
  m_lThreshold = 0;
  m_ulAttack = 45000;
  m_ulReleaseMultiple = MULTIPLE_DEFAULT;
  m_lClipThreshold = CLIP_DEFAULT;
  m_ulClipReleaseMultiple = MULTIPLE_DEFAULT;
  m_ulAuto = 1;
  m_ucLock = 0;
  m_lReferenceLevel = 0;
}

// Written out by hand to leave m_lReferenceLevel alone, so a new field has to be added here too.
// The copied threshold is absolute and may lie above this object's reference; vFitThreshold brings
// it back into range. The copy constructor, by contrast, takes the reference level as well.
CLimiterObj& CLimiterObj::operator=(const CLimiterObj& c) {
  CProcObj::operator=(c);
  m_lThreshold = c.m_lThreshold;
  m_ulAttack = c.m_ulAttack;
  m_ulReleaseMultiple = c.m_ulReleaseMultiple;
  m_lClipThreshold = c.m_lClipThreshold;
  m_ulClipReleaseMultiple = c.m_ulClipReleaseMultiple;
  m_ulAuto = c.m_ulAuto;
  m_ucLock = c.m_ucLock;
  return *this;
}

LONG32 CLimiterObj::lFitThreshold(LONG32 lThreshold, LONG32 lReference) {
  // std::clamp needs its lower bound no higher than its upper one, and the inner min ensures that
  // when the reference is below -3000. With reference 500, a threshold of 900 becomes 500 and
  // -4000 becomes -3000; with reference -3500 both bounds are -3500.
  return std::clamp(lThreshold, std::min(THRESHOLD_MIN, lReference), lReference);
}

void CLimiterObj::vSetReferenceLevel(LONG32 lLevel) {
  m_lReferenceLevel = lLevel;
  // The level is added to the threshold as it stands, so the threshold has to be relative to zero
  // beforehand, as after vSetDefaults. Threshold 0 and level 1000 give 1000, which vPutFields
  // sends as 0. A second call adds its level on top of the first.
  m_lThreshold = lWrapAdd(m_lThreshold, lLevel);
}

// Parameters 1 to 4 follow auto and the crossover frequency; their controls redraw.
void CLimiterObj::vNotifyTimeConstants(const CParam* pcParam) const {
  // The copy keeps the device, channel and object of the request. Index and sub-channel are
  // cleared so that the notices name the plain parameters.
  CParamRef cRef = pcParam->cGetParamRef();
  cRef.vSetIndex(0);
  cRef.vSetSubChannel(0);
  cRef.vSetParameter(LIMITEROBJ_PARAM_ATTACK);
  vNotifyParameterChanged(CParam(cRef, m_ulAttack, PARAM_TIME_US));
  cRef.vSetParameter(LIMITEROBJ_PARAM_RELEASE);
  vNotifyParameterChanged(CParam(cRef, m_ulReleaseMultiple, PARAM_MULTI));
  cRef.vSetParameter(LIMITEROBJ_PARAM_CLIP_THRESHOLD);
  vNotifyParameterChanged(CParam::cMakeGain(cRef, m_lClipThreshold));
  cRef.vSetParameter(LIMITEROBJ_PARAM_CLIP_RELEASE);
  vNotifyParameterChanged(CParam(cRef, m_ulClipReleaseMultiple, PARAM_MULTI));
}

// Whichever parameter changed, the message has id 0 and carries the full set of fields. An unknown
// parameter changes nothing but still sends that state when bSend is set.
CCommsMessage* CLimiterObj::pcSetParameter(const CParam* pcParam, bool bSend) {
  if (bIsWholeObjectRequest(pcParam)) return pcMakeWholeObjectRequest(pcParam);

  const ULONG32 ulValue = pcParam->ulGetValue();
  switch (pcParam->cGetParamRef().ulGetParameter()) {
    case LIMITEROBJ_PARAM_THRESHOLD:
      m_lThreshold = pcParam->lGetValue();
      break;
    case LIMITEROBJ_PARAM_ATTACK:
      m_ulAttack = ulValue;
      break;
    case LIMITEROBJ_PARAM_RELEASE:
      m_ulReleaseMultiple = ulValue;
      break;
    case LIMITEROBJ_PARAM_CLIP_THRESHOLD:
      m_lClipThreshold = pcParam->lGetValue();
      break;
    case LIMITEROBJ_PARAM_CLIP_RELEASE:
      m_ulClipReleaseMultiple = ulValue;
      break;
    case LIMITEROBJ_PARAM_AUTO:
      m_ulAuto = ulValue;
      // Only the value 1 restores the default multiples and clip threshold; the attack is kept,
      // since it follows the crossover frequency.
      if (m_ulAuto == 1) {
        m_ulReleaseMultiple = MULTIPLE_DEFAULT;
        m_lClipThreshold = CLIP_DEFAULT;
        m_ulClipReleaseMultiple = MULTIPLE_DEFAULT;
      }
      // Sent for every value of auto, because it also decides whether parameters 1 to 4 are
      // enabled.
      vNotifyTimeConstants(pcParam);
      break;
    case LIMITEROBJ_PARAM_ATTACK_FROM_FREQ:
      // The value is a frequency here, not a time: 80000 (800 Hz) sets an attack of 1000
      // microseconds.
      m_ulAttack = ulLimiterAttackForFreq(ulValue);
      vNotifyTimeConstants(pcParam);
      break;
    case LIMITEROBJ_PARAM_LOCK:
      m_ucLock = static_cast<UCHAR>(ulValue);
      break;
    default:
      break;
  }
  if (!bSend) return nullptr;

  UCHAR aucPayload[LIMITEROBJ_PAYLOAD_SIZE];
  vPutFields(aucPayload);
  return pcMakeMessage(pcParam, 0, aucPayload, LIMITEROBJ_PAYLOAD_SIZE);
}

CParam CLimiterObj::cGetParameter(const CParam* pcParam) const {
  switch (pcParam->cGetParamRef().ulGetParameter()) {
    case LIMITEROBJ_PARAM_THRESHOLD:
      return cMakeGainAnswer(pcParam, m_lThreshold);
    case LIMITEROBJ_PARAM_ATTACK:
      return cMakeAnswer(pcParam, PARAM_TIME_US, m_ulAttack);
    case LIMITEROBJ_PARAM_RELEASE:
      return cMakeAnswer(pcParam, PARAM_MULTI, m_ulReleaseMultiple);
    case LIMITEROBJ_PARAM_CLIP_THRESHOLD:
      return cMakeGainAnswer(pcParam, m_lClipThreshold);
    case LIMITEROBJ_PARAM_CLIP_RELEASE:
      return cMakeAnswer(pcParam, PARAM_MULTI, m_ulClipReleaseMultiple);
    case LIMITEROBJ_PARAM_AUTO:
      return cMakeAnswer(pcParam, PARAM_BOOL, m_ulAuto != 0 ? 1 : 0);
    default:
      return CParam();
  }
}

ULONG32 CLimiterObj::ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) {
  if (!pucData || ulLength < LIMITEROBJ_BLOCK_SIZE) return 0;
  // The block holds the threshold relative to the reference: -300 with a reference of 1000 is
  // stored as 700.
  m_lThreshold = lWrapAdd(lXPGetLONG32(pucData), m_lReferenceLevel);
  m_ulAttack = ulXPGetULONG32(pucData + 4);
  m_ulReleaseMultiple = ulXPGetULONG32(pucData + 8);
  m_lClipThreshold = lXPGetLONG32(pucData + 12);
  m_ulClipReleaseMultiple = ulXPGetULONG32(pucData + 16);
  m_ulAuto = ulXPGetULONG32(pucData + 20);
  m_ucLock = pucData[24];
  return LIMITEROBJ_BLOCK_SIZE;
}

ULONG32 CLimiterObj::ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const {
  if (!pucData || ulLength < LIMITEROBJ_BLOCK_SIZE) return 0;
  vPutFields(pucData);
  return LIMITEROBJ_BLOCK_SIZE;
}

// Offsets must match ulReadDeviceData. These 25 bytes are the whole message but only the start of
// the 28-byte block, whose last three bytes stay as the caller left them.
void CLimiterObj::vPutFields(UCHAR* puc) const {
  vXPPutLONG32(puc, lWrapSub(m_lThreshold, m_lReferenceLevel));
  vXPPutULONG32(puc + 4, m_ulAttack);
  vXPPutULONG32(puc + 8, m_ulReleaseMultiple);
  vXPPutLONG32(puc + 12, m_lClipThreshold);
  vXPPutULONG32(puc + 16, m_ulClipReleaseMultiple);
  vXPPutULONG32(puc + 20, m_ulAuto);
  puc[24] = m_ucLock;
}

UCHAR CLimiterObj::ucLockMask(ULONG32 ulParameter) {
  // Threshold gets 0x81 and auto 0xA0. The bound also keeps the shift small, as shifting by 32 or
  // more would be undefined.
  return ulParameter <= LIMITEROBJ_PARAM_AUTO ? static_cast<UCHAR>(0x80 | (1u << ulParameter)) : 0;
}

bool CLimiterObj::bParameterEnabled(const CParamRef& cParamRef) const {
  const ULONG32 ulParameter = cParamRef.ulGetParameter();
  if (ulParameter > LIMITEROBJ_PARAM_AUTO) return false;
  // Automatic time constants take these four out of the user's hands whatever the lock byte says.
  // They are disabled but not hidden, since bParameterHidden ignores auto.
  if (ulParameter >= LIMITEROBJ_PARAM_ATTACK && ulParameter <= LIMITEROBJ_PARAM_CLIP_RELEASE && m_ulAuto != 0)
    return false;
  return bLockEnabled(m_ucLock, ucLockMask(ulParameter));
}

bool CLimiterObj::bParameterHidden(const CParamRef& cParamRef) const {
  const ULONG32 ulParameter = cParamRef.ulGetParameter();
  if (ulParameter > LIMITEROBJ_PARAM_AUTO) return false;
  return bLockHidden(m_ucLock, ucLockMask(ulParameter));
}

bool CLimiterObj::bIsValid() const {
  // The upper limit is the current reference level, so the same threshold can be valid on one
  // channel and invalid on another. Auto and the lock byte are not checked.
  return m_lThreshold >= THRESHOLD_MIN && m_lThreshold <= m_lReferenceLevel && m_ulAttack >= 100 &&
         m_ulAttack <= 100000 && bMultipleInRange(m_ulReleaseMultiple) && bClipInRange(m_lClipThreshold) &&
         bMultipleInRange(m_ulClipReleaseMultiple);
}

void CLimiterObj::vXPSerialise(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(LIMITEROBJ_VERSION) << m_lThreshold << m_ulAttack << m_ulReleaseMultiple
               << m_lClipThreshold << m_ulClipReleaseMultiple << m_ulAuto << m_ucLock;
  } else if (pcArchive->bIsLoading()) {
    if (!bLoadVersion(pcArchive, LIMITEROBJ_VERSION)) return;
    CLimiterObj c;
    *pcArchive >> c.m_lThreshold >> c.m_ulAttack >> c.m_ulReleaseMultiple >> c.m_lClipThreshold >>
        c.m_ulClipReleaseMultiple >> c.m_ulAuto >> c.m_ucLock;
    if (pcArchive->bFailed()) return;
    // The window comes from this object's level, because the temporary's own reference is 0. With
    // reference 1000 it runs from -4200 to 1000. The wider type keeps the subtraction from
    // overflowing for a very low reference.
    const long long llReference = m_lReferenceLevel;
    c.m_lThreshold =
        static_cast<LONG32>(std::clamp<long long>(c.m_lThreshold, llReference - THRESHOLD_SPAN, llReference));
    // An out-of-range clip threshold or multiple is replaced by its default, not moved to the
    // nearest limit. Attack, auto and lock are taken as stored.
    if (!bClipInRange(c.m_lClipThreshold)) c.m_lClipThreshold = CLIP_DEFAULT;
    if (!bMultipleInRange(c.m_ulClipReleaseMultiple)) c.m_ulClipReleaseMultiple = MULTIPLE_DEFAULT;
    if (!bMultipleInRange(c.m_ulReleaseMultiple)) c.m_ulReleaseMultiple = MULTIPLE_DEFAULT;
    *this = c;  // keeps this object's reference level
  } else {
    XP_ASSERT(false);
  }
}
