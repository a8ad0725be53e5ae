/*
 * Keeps one dynamic equaliser band, a filter with a threshold, ratio and time constants, and
 * translates it between parameter requests, unit messages, data blocks and archive records.
 * Requests are limited according to the current filter type, so the type has to be set before the
 * frequency and Q that depend on it. Changing to a shelf can alter those two, and listeners are
 * told. The threshold is absolute inside the object and relative to the reference level in
 * messages and blocks. Loading repairs what it can, then falls back to the defaults if the ranges
 * still do not hold.
 */
#include "Core/ProcObjs/DEQObj.h"

#include <algorithm>

#include "Core/ProcObjs/WrapArithmetic.h"
#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {
const ULONG32 FREQ_MIN = 2000;               // 20 Hz
const ULONG32 FREQ_HIGH_SHELF_MIN = 10000;   // 100 Hz
const ULONG32 FREQ_LOW_SHELF_MAX = 1000000;  // 10 kHz
const ULONG32 FREQ_MAX = 2000000;            // 20 kHz
const long long THRESHOLD_SPAN = 5200;       // the window reaches this far below the reference

// Type 1 is the low shelf and type 2 the high shelf, as the frequency limits applied to them show.
bool bIsShelf(ULONG32 ulType) { return ulType == 1 || ulType == 2; }
}  // namespace

// The reference level is left alone, and the threshold of 0 is absolute: with reference 2000 the
// unit would receive -2000. A default band starts bypassed.
void CDEQObj::vSetDefaults() {
  m_lRange = 1200;
  m_ulFrequency = 100000;
  m_ulQ = 300;
  m_ulType = 0;
  m_lThreshold = 0;
  m_ulRatio = 8;
  m_ulAttack = 45000;
  m_ulRelease = 45000;
  m_lGain = 0;
  m_ulMode = 0x80000002;
  m_ucBypass = 1;
  m_ucSecondByte = 0;
  m_ucThirdByte = 0;
}

void CDEQObj::vSetDefaultsAtFreq(ULONG32 ulFrequency) {
  vSetDefaults();
  m_ulFrequency = ulFrequency;
}

// The target keeps its own reference level, and the threshold arrives as an absolute value that is
// not fitted to it. Call vFitThreshold after copying between bands whose references differ.
CDEQObj& CDEQObj::operator=(const CDEQObj& c) {
  const LONG32 lReference = m_lReferenceLevel;
  CProcObj::operator=(c);
  m_lRange = c.m_lRange;
  m_ulFrequency = c.m_ulFrequency;
  m_ulQ = c.m_ulQ;
  m_ulType = c.m_ulType;
  m_lThreshold = c.m_lThreshold;
  m_ulRatio = c.m_ulRatio;
  m_ulAttack = c.m_ulAttack;
  m_ulRelease = c.m_ulRelease;
  m_lGain = c.m_lGain;
  m_ulMode = c.m_ulMode;
  m_ucBypass = c.m_ucBypass;
  m_ucSecondByte = c.m_ucSecondByte;
  m_ucThirdByte = c.m_ucThirdByte;
  m_lReferenceLevel = lReference;
  return *this;
}

// The reference level is left out, so bands with different references match when their absolute
// thresholds and other settings agree.
bool CDEQObj::bSameSettings(const CDEQObj& c) const {
  return m_lRange == c.m_lRange && m_ulFrequency == c.m_ulFrequency && m_ulQ == c.m_ulQ && m_ulType == c.m_ulType &&
         m_lThreshold == c.m_lThreshold && m_ulRatio == c.m_ulRatio && m_ulAttack == c.m_ulAttack &&
         m_ulRelease == c.m_ulRelease && m_lGain == c.m_lGain && m_ulMode == c.m_ulMode &&
         m_ucBypass == c.m_ucBypass && m_ucSecondByte == c.m_ucSecondByte && m_ucThirdByte == c.m_ucThirdByte;
}

void CDEQObj::vSetReferenceLevel(LONG32 lLevel) {
  // The old reference is not taken off first, so each call raises the threshold by the full level.
  // A threshold of -1000 with level 1500 becomes 500.
  m_lReferenceLevel = lLevel;
  m_lThreshold = lWrapAdd(m_lThreshold, lLevel);
}

CCommsMessage* CDEQObj::pcSetParameter(const CParam* pcParam, bool bSend) {
  if (bIsWholeObjectRequest(pcParam)) return pcMakeWholeObjectRequest(pcParam);

  const CParamRef& cRef = pcParam->cGetParamRef();
  const ULONG32 ulValue = pcParam->ulGetValue();
  switch (cRef.ulGetParameter()) {
    case DEQOBJ_PARAM_RANGE:
      m_lRange = std::clamp<LONG32>(pcParam->lGetValue(), 600, 1800);
      break;
    case DEQOBJ_PARAM_FREQ:
      // The limits follow the type held now. A request for 5000 (50 Hz) is raised to 10000 on a
      // high shelf but kept on type 0. Types from 100 up take the value as given.
      if (m_ulType == 2)
        m_ulFrequency = std::max(ulValue, FREQ_HIGH_SHELF_MIN);
      else if (m_ulType == 1)
        m_ulFrequency = std::clamp(ulValue, FREQ_MIN, FREQ_LOW_SHELF_MAX);
      else if (m_ulType < 100)
        m_ulFrequency = std::max(ulValue, FREQ_MIN);
      else
        m_ulFrequency = ulValue;
      break;
    case DEQOBJ_PARAM_Q:
      // Shelves accept Q 0.25 to 2.00, other types 0.40 to 128.00; a request for 300 on a shelf is
      // stored as 200.
      m_ulQ = bIsShelf(m_ulType) ? std::clamp<ULONG32>(ulValue, 25, 200) : std::clamp<ULONG32>(ulValue, 40, 12800);
      break;
    case DEQOBJ_PARAM_TYPE:
      m_ulType = ulValue;
      if (bIsShelf(m_ulType)) {
        // Working on a copy leaves the caller's request intact and keeps its index, so the notices
        // name the same band.
        CParamRef cNotice = cRef;
        // The Q held before, such as the default 300, may lie outside the shelf limits. It is
        // replaced by 0.70 and reported even when it was already 70.
        m_ulQ = 70;
        cNotice.vSetParameter(DEQOBJ_PARAM_Q);
        vNotifyParameterChanged(CParam(cNotice, m_ulQ, PARAM_Q));
        const ULONG32 ulOldFrequency = m_ulFrequency;
        if (m_ulType == 1)
          m_ulFrequency = std::min(m_ulFrequency, FREQ_LOW_SHELF_MAX);
        else
          m_ulFrequency = std::max(m_ulFrequency, FREQ_HIGH_SHELF_MIN);
        // Reported only when the shelf limit moved it: 1500000 becomes 1000000 on a low shelf,
        // while 100000 stays without a notice.
        if (m_ulFrequency != ulOldFrequency) {
          cNotice.vSetParameter(DEQOBJ_PARAM_FREQ);
          vNotifyParameterChanged(CParam(cNotice, m_ulFrequency, PARAM_FREQ));
        }
      }
      break;
    case DEQOBJ_PARAM_THRESHOLD:
      m_lThreshold = pcParam->lGetValue();
      break;
    case DEQOBJ_PARAM_RATIO:
      m_ulRatio = ulValue;
      break;
    case DEQOBJ_PARAM_ATTACK:
      m_ulAttack = ulValue;
      break;
    case DEQOBJ_PARAM_RELEASE:
      m_ulRelease = ulValue;
      break;
    case DEQOBJ_PARAM_GAIN:
      m_lGain = pcParam->lGetValue();
      break;
    case DEQOBJ_PARAM_MODE_LOW:
      // Two parameters share the mode word; each replaces the bits under its own mask and keeps
      // those under the other.
      m_ulMode = (m_ulMode & DEQOBJ_MODE_HIGH_MASK) | (ulValue & DEQOBJ_MODE_LOW_MASK);
      break;
    case DEQOBJ_PARAM_BYPASS:
      m_ucBypass = static_cast<UCHAR>(ulValue);
      break;
    case DEQOBJ_PARAM_MODE_HIGH:
      // The high part is not shifted: the value carries its bits in place, and cGetParameter
      // returns them the same way.
      m_ulMode = (m_ulMode & DEQOBJ_MODE_LOW_MASK) | (ulValue & DEQOBJ_MODE_HIGH_MASK);
      break;
    default:
      break;
  }
  if (!bSend) return nullptr;

  UCHAR aucPayload[DEQOBJ_PAYLOAD_SIZE];
  // The message starts with the band's index, which the object does not store and so takes from
  // the request.
  vXPPutULONG32(aucPayload, cRef.ulGetIndex());
  vXPPutLONG32(aucPayload + 4, m_lRange);
  vXPPutULONG32(aucPayload + 8, m_ulFrequency);
  vXPPutULONG32(aucPayload + 12, m_ulQ);
  vXPPutULONG32(aucPayload + 16, m_ulType);
  vXPPutLONG32(aucPayload + 20, lWrapSub(m_lThreshold, m_lReferenceLevel));
  vXPPutULONG32(aucPayload + 24, m_ulRatio);
  vXPPutULONG32(aucPayload + 28, m_ulAttack);
  vXPPutULONG32(aucPayload + 32, m_ulRelease);
  vXPPutLONG32(aucPayload + 36, m_lGain);
  vXPPutULONG32(aucPayload + 40, m_ulMode);
  aucPayload[44] = m_ucBypass;
  aucPayload[45] = m_ucSecondByte;
  aucPayload[46] = m_ucThirdByte;
  CCommsMessage* pcMessage = pcMakeMessage(pcParam, 0, aucPayload, DEQOBJ_PAYLOAD_SIZE);
  pcMessage->vSetAddressing(0, 4);  // the band
  return pcMessage;
}

CParam CDEQObj::cGetParameter(const CParam* pcParam) const {
  switch (pcParam->cGetParamRef().ulGetParameter()) {
    case DEQOBJ_PARAM_RANGE:
      return cMakeGainAnswer(pcParam, m_lRange);
    case DEQOBJ_PARAM_FREQ:
      return cMakeAnswer(pcParam, PARAM_FREQ, m_ulFrequency);
    case DEQOBJ_PARAM_Q:
      return cMakeAnswer(pcParam, PARAM_Q, m_ulQ);
    case DEQOBJ_PARAM_TYPE:
      return cMakeAnswer(pcParam, PARAM_MULTI, m_ulType);
    case DEQOBJ_PARAM_THRESHOLD:
      return cMakeGainAnswer(pcParam, m_lThreshold);
    case DEQOBJ_PARAM_RATIO:
      return cMakeAnswer(pcParam, PARAM_RATIO, m_ulRatio);
    case DEQOBJ_PARAM_ATTACK:
      return cMakeAnswer(pcParam, PARAM_TIME_US, m_ulAttack);
    case DEQOBJ_PARAM_RELEASE:
      return cMakeAnswer(pcParam, PARAM_TIME_US, m_ulRelease);
    case DEQOBJ_PARAM_GAIN:
      return cMakeGainAnswer(pcParam, m_lGain);
    case DEQOBJ_PARAM_MODE_LOW:
      return cMakeAnswer(pcParam, PARAM_MULTI, m_ulMode & DEQOBJ_MODE_LOW_MASK);
    case DEQOBJ_PARAM_BYPASS:
      // Any non-zero byte read from the unit answers as 1, while the byte itself is kept for
      // writing back.
      return cMakeAnswer(pcParam, PARAM_BOOL, m_ucBypass != 0 ? 1 : 0);
    case DEQOBJ_PARAM_MODE_HIGH:
      return cMakeAnswer(pcParam, PARAM_MULTI, m_ulMode & DEQOBJ_MODE_HIGH_MASK);
    default:
      return CParam();
  }
}

ULONG32 CDEQObj::ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) {
  // Refused before any field is touched, so a missing or short block leaves the band as it was.
  if (!pucData || ulLength < DEQOBJ_BLOCK_SIZE) return 0;
  m_lThreshold = lWrapAdd(lXPGetLONG32(pucData), m_lReferenceLevel);
  m_ulAttack = ulXPGetULONG32(pucData + 4);
  m_ulRelease = ulXPGetULONG32(pucData + 8);
  m_ulRatio = ulXPGetULONG32(pucData + 12);
  m_lGain = lXPGetLONG32(pucData + 16);
  m_ucThirdByte = pucData[20];
  m_ulFrequency = ulXPGetULONG32(pucData + 24);
  m_lRange = lXPGetLONG32(pucData + 28);
  m_ulQ = ulXPGetULONG32(pucData + 32);
  // The type is a single byte in the block but a full word in the message.
  m_ulType = pucData[36];
  m_ucBypass = pucData[37];
  m_ucSecondByte = pucData[38];
  m_ulMode = ulXPGetULONG32(pucData + 40);
  return DEQOBJ_BLOCK_SIZE;
}

ULONG32 CDEQObj::ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const {
  if (!pucData || ulLength < DEQOBJ_BLOCK_SIZE) return 0;
  vXPPutLONG32(pucData, lWrapSub(m_lThreshold, m_lReferenceLevel));
  vXPPutULONG32(pucData + 4, m_ulAttack);
  vXPPutULONG32(pucData + 8, m_ulRelease);
  vXPPutULONG32(pucData + 12, m_ulRatio);
  vXPPutLONG32(pucData + 16, m_lGain);
  pucData[20] = m_ucThirdByte;
  vXPPutULONG32(pucData + 24, m_ulFrequency);
  vXPPutLONG32(pucData + 28, m_lRange);
  vXPPutULONG32(pucData + 32, m_ulQ);
  // The stored type is a 32-bit word, so it is converted to the block's one byte here. Bytes 21 to
  // 23 and 39 are not written and keep the caller's contents.
  pucData[36] = CFilterObj::ucBlockType(m_ulType);
  pucData[37] = m_ucBypass;
  pucData[38] = m_ucSecondByte;
  vXPPutULONG32(pucData + 40, m_ulMode);
  return DEQOBJ_BLOCK_SIZE;
}

bool CDEQObj::bCheckRanges() const {
  // Widened so that the lower edge of the window cannot overflow for a very low reference.
  const long long llThreshold = m_lThreshold;
  const long long llReference = m_lReferenceLevel;
  return m_lRange >= 600 && m_lRange <= 1800 && m_ulFrequency >= FREQ_MIN && m_ulFrequency <= FREQ_MAX &&
         m_ulQ >= 40 && m_ulQ <= 12800 && bHasValidType() && llThreshold >= llReference - THRESHOLD_SPAN &&
         llThreshold <= llReference && m_ulRatio >= 1 && m_ulRatio <= 16 && m_ulAttack >= 100 &&
         m_ulAttack <= 100000 && m_ulRelease >= 200 && m_ulRelease <= 720000;
}

void CDEQObj::vFitThreshold() {
  // With reference 2000 the window is -3200 to 2000, so a threshold of -4000 becomes -3200.
  const long long llReference = m_lReferenceLevel;
  m_lThreshold =
      static_cast<LONG32>(std::clamp<long long>(m_lThreshold, llReference - THRESHOLD_SPAN, llReference));
}

void CDEQObj::vXPSerialise(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(DEQOBJ_VERSION) << m_lRange << m_ulFrequency << m_ulQ << m_ulType
               << m_lThreshold << m_ulRatio << m_ulAttack << m_ulRelease << m_lGain << m_ulMode << m_ucBypass
               << m_ucSecondByte << m_ucThirdByte;
  } else if (pcArchive->bIsLoading()) {
    if (!bLoadVersion(pcArchive, DEQOBJ_VERSION)) return;
    CDEQObj c;
    // The temporary needs this band's reference, because vFitThreshold and bCheckRanges below
    // measure the threshold against it.
    c.m_lReferenceLevel = m_lReferenceLevel;
    *pcArchive >> c.m_lRange >> c.m_ulFrequency >> c.m_ulQ >> c.m_ulType >> c.m_lThreshold >> c.m_ulRatio >>
        c.m_ulAttack >> c.m_ulRelease >> c.m_lGain >> c.m_ulMode >> c.m_ucBypass >> c.m_ucSecondByte >>
        c.m_ucThirdByte;
    if (pcArchive->bFailed()) return;
    c.vFitThreshold();
    // A shelf may hold a Q of 25 to 39, which bCheckRanges rejects. Raising 30 to 40 here saves
    // the rest of the record from being replaced by defaults.
    c.m_ulQ = std::clamp<ULONG32>(c.m_ulQ, 40, 12800);
    // One value out of range discards the whole record, not just that field. The archive is not
    // marked as failed for it.
    if (!c.bCheckRanges()) c.vSetDefaults();
    *this = c;
  } else {
    XP_ASSERT(false);
  }
}

bool CDEQObj::bGetBiquadCoefficients(SBiquadCoefficients& sCoefficients) const {
  // Only type, range, frequency and Q enter the calculation; threshold, ratio, times, gain and
  // bypass do not, so a bypassed band is computed like an active one.
  return CFilterObj::bCalcBiquadCoefficients(m_ulType, m_lRange, m_ulFrequency, m_ulQ, sCoefficients);
}
