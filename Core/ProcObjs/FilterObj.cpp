/*
 * Keeps one filter's settings within ranges that depend on its type, exchanges them with messages,
 * device blocks and the archive, and computes biquad coefficients from them. A parameter change is
 * limited on the way in and then sent as the complete filter. Device blocks are stored as read,
 * while archive loading repairs Q and frequency only, so bIsValid is needed to judge an object
 * filled by either route. Setting, repair and validation share the gain and Q limits, so a change
 * to a clamp function moves all of its users together.
 */
#include "Core/ProcObjs/FilterObj.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/XPArchive.h"
#include "Core/XPAssert.h"

namespace {
const ULONG32 FREQ_XOVER_MIN = 1000;      // 10 Hz
const ULONG32 FREQ_MIN = 2000;            // 20 Hz
const ULONG32 FREQ_HIGH_SHELF_MIN = 10000;  // 100 Hz
const ULONG32 FREQ_LOW_SHELF_MAX = 1200000;  // 12 kHz
const ULONG32 FREQ_MAX = 2000000;         // 20 kHz
const ULONG32 FREQ_SENT_AS_OFF = 1000;    // 10 Hz and below go to the unit as 0

bool bIsShelf(ULONG32 ulType) { return ulType == FILTER_TYPE_LOW_SHELF || ulType == FILTER_TYPE_HIGH_SHELF; }
bool bIsEQPass(ULONG32 ulType) { return ulType == FILTER_TYPE_HPF || ulType == FILTER_TYPE_LPF; }
}  // namespace

void CFilterObj::vSetDefaults() {
  m_lGain = 0;
  m_ulFrequency = 100000;
  m_ulQ = 300;
  m_ulType = FILTER_TYPE_PARAMETRIC;
  m_ucBypass = 0;
  m_ucLock = 0;
}

void CFilterObj::vSetDefaultsAtFreq(ULONG32 ulFrequency) {
  vSetDefaults();
  m_ulFrequency = ulFrequency;
}

void CFilterObj::vSetHPFDefaults() {
  m_lGain = 0;
  m_ulFrequency = 1000;
  m_ulQ = 100;
  // Offset 8 in the slope list is the 24 dB Linkwitz-Riley, so the code becomes 108 here and 208
  // in the low-pass defaults.
  m_ulType = XOVER_HPF_FIRST + 8;
  m_ucBypass = 0;
  m_ucLock = 0;
}

void CFilterObj::vSetLPFDefaults() {
  m_lGain = 0;
  m_ulFrequency = 2000000;
  m_ulQ = 100;
  m_ulType = XOVER_LPF_FIRST + 8;
  m_ucBypass = 1;
  m_ucLock = 0;
}

// Only the parametric type may cut below -15 dB: -2000 stays -2000 for type 0 but becomes -1500
// for a shelf. The other types, crossovers included, use the narrower range too, although they
// have no gain control.
LONG32 CFilterObj::lClampGain(LONG32 lGain, ULONG32 ulType) {
  return std::clamp<LONG32>(lGain, ulType == FILTER_TYPE_PARAMETRIC ? -3000 : -1500, 1500);
}

// The limits are in 1/100, except for the phase type, where the number is an angle from 1 to 179
// degrees. A request of 500 therefore gives 200 on a shelf, 300 on an EQ pass filter, 179 on a
// phase filter and 500 on a parametric band. Crossover codes fall through to the last range.
ULONG32 CFilterObj::ulClampQForSet(ULONG32 ulQ, ULONG32 ulType) {
  if (bIsShelf(ulType)) return std::clamp<ULONG32>(ulQ, 25, 200);
  if (bIsEQPass(ulType)) return std::clamp<ULONG32>(ulQ, 25, 300);
  if (ulType == FILTER_TYPE_PHASE) return std::clamp<ULONG32>(ulQ, 1, 179);
  return std::clamp<ULONG32>(ulQ, 40, 12800);
}

// The load repair uses the same ranges as the set rule and the validity test.
ULONG32 CFilterObj::ulRepairQ(ULONG32 ulQ, ULONG32 ulType) { return ulClampQForSet(ulQ, ulType); }

// Also serves bIsValid, which accepts a frequency only if this function returns it unchanged.
// Crossovers may go down to 10 Hz, the other types to 20 Hz, and each shelf has one tighter limit:
// 50 Hz on a high shelf becomes 100 Hz.
ULONG32 CFilterObj::ulRepairFrequency(ULONG32 ulFrequency, ULONG32 ulType) {
  if (bIsXoverType(ulType)) return std::clamp(ulFrequency, FREQ_XOVER_MIN, FREQ_MAX);
  if (ulType == FILTER_TYPE_HIGH_SHELF) return std::clamp(ulFrequency, FREQ_HIGH_SHELF_MIN, FREQ_MAX);
  if (ulType == FILTER_TYPE_LOW_SHELF) return std::clamp(ulFrequency, FREQ_MIN, FREQ_LOW_SHELF_MAX);
  return std::clamp(ulFrequency, FREQ_MIN, FREQ_MAX);
}

// Switches the type and brings the dependent settings along. For example, a parametric band at -20
// dB, 15 kHz and Q 3.00 that turns into a low shelf ends at -15 dB, 12 kHz and Q 0.70. The type
// must be stored before the gain is clamped, because the clamp uses the new type.
void CFilterObj::vApplyType(const CParam* pcParam, ULONG32 ulNewType) {
  const ULONG32 ulOldType = m_ulType;
  const ULONG32 ulOldFrequency = m_ulFrequency;
  m_ulType = ulNewType;
  if (ulNewType != ulOldType) {
    // The shelves and the EQ pass filters start from Q 0.70, whatever the old type was.
    if (ulNewType >= FILTER_TYPE_LOW_SHELF && ulNewType <= FILTER_TYPE_LPF) {
      m_ulQ = 70;
      if (ulNewType == FILTER_TYPE_LOW_SHELF)
        m_ulFrequency = std::min(m_ulFrequency, FREQ_LOW_SHELF_MAX);
      else if (ulNewType == FILTER_TYPE_HIGH_SHELF)
        m_ulFrequency = std::max(m_ulFrequency, FREQ_HIGH_SHELF_MIN);
    } else if (ulNewType == FILTER_TYPE_PHASE) {
      // Q changes its unit here, from hundredths to degrees, so the old number cannot be carried
      // over. The branch below does the reverse: it replaces the angle with Q 3.00 when a phase
      // filter becomes a type not handled above.
      m_ulQ = 90;
    } else if (ulOldType == FILTER_TYPE_PHASE) {
      m_ulQ = 300;
    }
  }
  // The gain follows the range of the new type even when the type is unchanged.
  m_lGain = lClampGain(m_lGain, m_ulType);

  // Listeners get the settings this change may have altered as a side effect. Gain and Q are
  // announced even if they kept their values, frequency only if it moved. The reference is a copy,
  // so the caller's parameter keeps its own number.
  CParamRef cRef = pcParam->cGetParamRef();
  cRef.vSetParameter(FILTEROBJ_PARAM_GAIN);
  vNotifyParameterChanged(CParam::cMakeGain(cRef, m_lGain));
  cRef.vSetParameter(FILTEROBJ_PARAM_Q);
  vNotifyParameterChanged(CParam(cRef, m_ulQ, PARAM_Q));
  if (m_ulFrequency != ulOldFrequency) {
    cRef.vSetParameter(FILTEROBJ_PARAM_FREQ);
    vNotifyParameterChanged(CParam(cRef, m_ulFrequency, PARAM_FREQ));
  }
}

CCommsMessage* CFilterObj::pcSetParameter(const CParam* pcParam, bool bSend) {
  if (bIsWholeObjectRequest(pcParam)) return pcMakeWholeObjectRequest(pcParam);

  const CParamRef& cRef = pcParam->cGetParamRef();
  switch (cRef.ulGetParameter()) {
    case FILTEROBJ_PARAM_GAIN:
      m_lGain = lClampGain(pcParam->lGetValue(), m_ulType);
      break;
    // The limits follow the current type, so the type has to be set before a frequency meant for
    // it. Crossover codes take the value as given, which lets them hold 10 Hz or less.
    case FILTEROBJ_PARAM_FREQ: {
      ULONG32 ulFrequency = pcParam->ulGetValue();
      if (m_ulType == FILTER_TYPE_HIGH_SHELF)
        ulFrequency = std::max(ulFrequency, FREQ_HIGH_SHELF_MIN);
      else if (m_ulType == FILTER_TYPE_LOW_SHELF)
        ulFrequency = std::clamp(ulFrequency, FREQ_MIN, FREQ_LOW_SHELF_MAX);
      else if (m_ulType < XOVER_HPF_FIRST)
        ulFrequency = std::max(ulFrequency, FREQ_MIN);
      m_ulFrequency = ulFrequency;
      break;
    }
    case FILTEROBJ_PARAM_Q:
      m_ulQ = ulClampQForSet(pcParam->ulGetValue(), m_ulType);
      break;
    case FILTEROBJ_PARAM_TYPE:
      vApplyType(pcParam, pcParam->ulGetValue());
      break;
    case FILTEROBJ_PARAM_BYPASS:
      m_ucBypass = static_cast<UCHAR>(pcParam->ulGetValue());
      break;
    case FILTEROBJ_PARAM_LOCK:
      m_ucLock = static_cast<UCHAR>(pcParam->ulGetValue());
      break;
    default:
      break;
  }
  if (!bSend) return nullptr;

  // The payload describes the whole filter and starts with the gain, whereas the device block
  // starts with the frequency; the two layouts are not interchangeable.
  UCHAR aucPayload[FILTEROBJ_PAYLOAD_SIZE];
  vXPPutLONG32(aucPayload, m_lGain);
  // Only the message carries the 0; the field keeps its value. A filter with the high-pass
  // defaults, at 1000, is sent as 0, while 1001 goes out unchanged.
  vXPPutULONG32(aucPayload + 4, m_ulFrequency <= FREQ_SENT_AS_OFF ? 0 : m_ulFrequency);
  vXPPutULONG32(aucPayload + 8, m_ulQ);
  vXPPutULONG32(aucPayload + 12, m_ulType);
  // The index sits at offset 16 and takes four bytes, the same pair given to vSetAddressing below;
  // moving one means changing the other.
  vXPPutULONG32(aucPayload + 16, cRef.ulGetIndex());
  aucPayload[20] = m_ucBypass;
  aucPayload[21] = m_ucLock;
  CCommsMessage* pcMessage = pcMakeMessage(pcParam, 0, aucPayload, FILTEROBJ_PAYLOAD_SIZE);
  pcMessage->vSetAddressing(16, 4);  // the band
  return pcMessage;
}

CParam CFilterObj::cGetParameter(const CParam* pcParam) const {
  switch (pcParam->cGetParamRef().ulGetParameter()) {
    case FILTEROBJ_PARAM_GAIN:
      return cMakeGainAnswer(pcParam, m_lGain);
    case FILTEROBJ_PARAM_FREQ:
      return cMakeAnswer(pcParam, PARAM_FREQ, m_ulFrequency);
    case FILTEROBJ_PARAM_Q:
      return cMakeAnswer(pcParam, PARAM_Q, m_ulQ);
    case FILTEROBJ_PARAM_TYPE:
      return cMakeAnswer(pcParam, PARAM_MULTI, m_ulType);
    case FILTEROBJ_PARAM_BYPASS:
      return cMakeAnswer(pcParam, PARAM_BOOL, m_ucBypass != 0 ? 1 : 0);
    default:
      return CParam();
  }
}

ULONG32 CFilterObj::ulReadDeviceData(const UCHAR* pucData, ULONG32 ulLength) {
  if (!pucData || ulLength < FILTEROBJ_BLOCK_SIZE) return 0;
  m_ulFrequency = ulXPGetULONG32(pucData);
  m_lGain = lXPGetLONG32(pucData + 4);
  m_ulQ = ulXPGetULONG32(pucData + 8);
  // The type is a single byte in the block, so a type written as 255 comes back as 255 and then
  // fails bIsValid.
  m_ulType = pucData[12];
  m_ucBypass = pucData[13];
  m_ucLock = pucData[14];
  return FILTEROBJ_BLOCK_SIZE;
}

ULONG32 CFilterObj::ulWriteDeviceData(UCHAR* pucData, ULONG32 ulLength) const {
  if (!pucData || ulLength < FILTEROBJ_BLOCK_SIZE) return 0;
  vXPPutULONG32(pucData, m_ulFrequency);
  vXPPutLONG32(pucData + 4, m_lGain);
  vXPPutULONG32(pucData + 8, m_ulQ);
  pucData[12] = ucBlockType(m_ulType);
  pucData[13] = m_ucBypass;
  pucData[14] = m_ucLock;
  return FILTEROBJ_BLOCK_SIZE;
}

// Gain and Q keep their previous values, since this block has no room for them. Set them
// beforehand, for instance through the crossover defaults.
ULONG32 CFilterObj::ulReadXoverData(const UCHAR* pucData, ULONG32 ulLength) {
  if (!pucData || ulLength < FILTEROBJ_XOVER_BLOCK_SIZE) return 0;
  m_ulFrequency = ulXPGetULONG32(pucData);
  m_ulType = pucData[4];
  m_ucBypass = pucData[5];
  m_ucLock = pucData[6];
  return FILTEROBJ_XOVER_BLOCK_SIZE;
}

ULONG32 CFilterObj::ulWriteXoverData(UCHAR* pucData, ULONG32 ulLength) const {
  if (!pucData || ulLength < FILTEROBJ_XOVER_BLOCK_SIZE) return 0;
  vXPPutULONG32(pucData, m_ulFrequency);
  pucData[4] = ucBlockType(m_ulType);
  pucData[5] = m_ucBypass;
  pucData[6] = m_ucLock;
  return FILTEROBJ_XOVER_BLOCK_SIZE;
}

ULONG32 CFilterObj::ulWritePairedBlockData(UCHAR* pucData, ULONG32 ulLength) const {
  if (!pucData || ulLength < FILTEROBJ_PAIRED_BLOCK_SIZE) return 0;
  // The clearing supplies bytes 4 to 7 and 14 to 15 of each half, which the loop does not write.
  // The filter type is not part of this block.
  std::memset(pucData, 0, FILTEROBJ_PAIRED_BLOCK_SIZE);
  for (UCHAR* puc : {pucData, pucData + FILTEROBJ_PAIRED_BLOCK_SIZE / 2}) {
    vXPPutULONG32(puc, m_ulFrequency);
    vXPPutULONG32(puc + 8, m_ulQ);
    puc[12] = m_ucBypass;
    puc[13] = m_ucLock;
  }
  return FILTEROBJ_PAIRED_BLOCK_SIZE;
}

namespace {
// Scales by 2 to the power 24, so 1.0 becomes 16777216 and -1.5 becomes -25165824. The clamp has
// to come before the cast, because converting a double beyond the LONG32 range is undefined;
// values from 128 upwards end at the largest LONG32.
LONG32 lToFixed(double d) {
  const double dScaled = std::round(d * static_cast<double>(1u << FILTEROBJ_BIQUAD_FRACTION_BITS));
  return static_cast<LONG32>(std::clamp(dScaled, -2147483648.0, 2147483647.0));
}
}  // namespace

bool CFilterObj::bCalcBiquadCoefficients(ULONG32 ulType, LONG32 lGain, ULONG32 ulFrequency, ULONG32 ulQ,
                                         SBiquadCoefficients& sCoefficients) {
  // Q is a divisor below, so 0 is turned away here together with the types that have no single
  // biquad. Nothing has been written to sCoefficients at this point.
  if (ulType > FILTER_TYPE_BANDPASS || ulType == FILTER_TYPE_PHASE || ulQ == 0) return false;
  const double dPi = 3.14159265358979323846;
  // Hundredths of a hertz become an angle per sample: 100000 is 1000 Hz, or about 0.0654 radians
  // at 96 kHz.
  const double dW0 = 2.0 * dPi * (ulFrequency / 100.0) / FILTEROBJ_BIQUAD_SAMPLE_RATE;
  const double dCos = std::cos(dW0);
  const double dAlpha = std::sin(dW0) / (2.0 * (ulQ / 100.0));
  // The exponent divides by 40 rather than 20 because dA is the square root of the linear gain.
  // With 600, or 6 dB, dA is about 1.41, and the parametric peak reaches dA squared, about 2.0.
  const double dA = std::pow(10.0, (lGain / 100.0) / 40.0);
  const double dRootA2Alpha = 2.0 * std::sqrt(dA) * dAlpha;
  double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (ulType) {
    case FILTER_TYPE_PARAMETRIC:
      // At 0 dB dA is 1, numerator and denominator match, and the band passes the signal
      // unchanged. The shelves below behave the same way.
      b0 = 1 + dAlpha * dA, b1 = -2 * dCos, b2 = 1 - dAlpha * dA;
      a0 = 1 + dAlpha / dA, a1 = -2 * dCos, a2 = 1 - dAlpha / dA;
      break;
    case FILTER_TYPE_LOW_SHELF:
      b0 = dA * ((dA + 1) - (dA - 1) * dCos + dRootA2Alpha);
      b1 = 2 * dA * ((dA - 1) - (dA + 1) * dCos);
      b2 = dA * ((dA + 1) - (dA - 1) * dCos - dRootA2Alpha);
      a0 = (dA + 1) + (dA - 1) * dCos + dRootA2Alpha;
      a1 = -2 * ((dA - 1) + (dA + 1) * dCos);
      a2 = (dA + 1) + (dA - 1) * dCos - dRootA2Alpha;
      break;
    case FILTER_TYPE_HIGH_SHELF:
      b0 = dA * ((dA + 1) + (dA - 1) * dCos + dRootA2Alpha);
      b1 = -2 * dA * ((dA - 1) + (dA + 1) * dCos);
      b2 = dA * ((dA + 1) + (dA - 1) * dCos - dRootA2Alpha);
      a0 = (dA + 1) - (dA - 1) * dCos + dRootA2Alpha;
      a1 = 2 * ((dA - 1) - (dA + 1) * dCos);
      a2 = (dA + 1) - (dA - 1) * dCos - dRootA2Alpha;
      break;
    default:
      // The gainless types share the denominator.
      a0 = 1 + dAlpha, a1 = -2 * dCos, a2 = 1 - dAlpha;
      switch (ulType) {
        case FILTER_TYPE_HPF: b0 = (1 + dCos) / 2, b1 = -(1 + dCos), b2 = (1 + dCos) / 2; break;
        case FILTER_TYPE_LPF: b0 = (1 - dCos) / 2, b1 = 1 - dCos, b2 = (1 - dCos) / 2; break;
        case FILTER_TYPE_NOTCH: b0 = 1, b1 = -2 * dCos, b2 = 1; break;
        case FILTER_TYPE_ALLPASS: b0 = 1 - dAlpha, b1 = -2 * dCos, b2 = 1 + dAlpha; break;
        default: b0 = dAlpha, b1 = 0, b2 = -dAlpha; break;  // band-pass
      }
      break;
  }
  // Dividing by a0 makes the leading denominator term 1, which is why it needs no field of its
  // own.
  sCoefficients.lB0 = lToFixed(b0 / a0);
  sCoefficients.lB1 = lToFixed(b1 / a0);
  sCoefficients.lB2 = lToFixed(b2 / a0);
  sCoefficients.lA1 = lToFixed(a1 / a0);
  sCoefficients.lA2 = lToFixed(a2 / a0);
  return true;
}

bool CFilterObj::bGetBiquadCoefficients(SBiquadCoefficients& sCoefficients) const {
  return bCalcBiquadCoefficients(m_ulType, m_lGain, m_ulFrequency, m_ulQ, sCoefficients);
}

// The masks have bit 0x80 in common and differ in one lower bit per parameter. Both the enabled
// and the hidden test take their mask from here, so they always look at the same lock bits.
UCHAR CFilterObj::ucLockMask(ULONG32 ulParameter) {
  switch (ulParameter) {
    case FILTEROBJ_PARAM_GAIN:
      return 0x81;
    case FILTEROBJ_PARAM_FREQ:
      return 0x82;
    case FILTEROBJ_PARAM_Q:
      return 0x84;
    case FILTEROBJ_PARAM_TYPE:
      return 0x88;
    case FILTEROBJ_PARAM_BYPASS:
      return 0x90;
    default:
      return 0;
  }
}

bool CFilterObj::bParameterEnabled(const CParamRef& cParamRef) const {
  const ULONG32 ulParameter = cParamRef.ulGetParameter();
  const UCHAR ucMask = ucLockMask(ulParameter);
  if (ulParameter == FILTEROBJ_PARAM_ALWAYS_ENABLED) return true;
  switch (ulParameter) {
    case FILTEROBJ_PARAM_FREQ:
    case FILTEROBJ_PARAM_TYPE:
    case FILTEROBJ_PARAM_BYPASS:
      return bLockEnabled(m_ucLock, ucMask);
    case FILTEROBJ_PARAM_GAIN:
      // The type decides before the lock: gain exists for types 0 to 2 only, and Q below for types
      // 0 to 10.
      if (bIsXoverType(m_ulType) || m_ulType > FILTER_TYPE_HIGH_SHELF) return false;
      return bLockEnabled(m_ucLock, ucMask);
    case FILTEROBJ_PARAM_Q:
      if (bIsXoverType(m_ulType) || m_ulType > 10) return false;
      return bLockEnabled(m_ucLock, ucMask);
    default:
      return false;
  }
}

bool CFilterObj::bParameterHidden(const CParamRef& cParamRef) const {
  const ULONG32 ulParameter = cParamRef.ulGetParameter();
  const UCHAR ucMask = ucLockMask(ulParameter);
  if (ulParameter == FILTEROBJ_PARAM_ALWAYS_ENABLED) return false;
  const bool bXover = bIsXoverType(m_ulType);
  switch (ulParameter) {
    case FILTEROBJ_PARAM_FREQ:
    case FILTEROBJ_PARAM_TYPE:
    case FILTEROBJ_PARAM_BYPASS:
      return bLockHidden(m_ucLock, ucMask);
    case FILTEROBJ_PARAM_GAIN:
      // Crossovers report gain and Q as shown even though bParameterEnabled reports them as
      // disabled.
      if (bXover) return false;
      return m_ulType > FILTER_TYPE_HIGH_SHELF || bLockHidden(m_ucLock, ucMask);
    case FILTEROBJ_PARAM_Q:
      if (bXover) return false;
      return m_ulType > 10 || bLockHidden(m_ucLock, ucMask);
    default:
      // Crossover filters report unknown parameters as shown, EQ bands as hidden.
      return !bXover;
  }
}

// Each range test asks whether limiting the value would change it, so no separate limits are kept
// here. A low shelf at -2000 fails because the clamp returns -1500. The lock byte is not examined.
bool CFilterObj::bIsValid() const {
  if (m_lGain != lClampGain(m_lGain, m_ulType)) return false;
  if (m_ulFrequency != ulRepairFrequency(m_ulFrequency, m_ulType)) return false;
  if (m_ulQ != ulRepairQ(m_ulQ, m_ulType)) return false;
  if (!bIsValidType(m_ulType)) return false;
  return m_ucBypass <= 1;
}

void CFilterObj::vXPSerialise(CXPArchive* pcArchive) {
  if (pcArchive->bIsStoring()) {
    *pcArchive << static_cast<ULONG32>(FILTEROBJ_VERSION) << m_lGain << m_ulFrequency << m_ulQ << m_ulType
               << m_ucBypass << m_ucLock;
  } else if (pcArchive->bIsLoading()) {
    if (!bLoadVersion(pcArchive, FILTEROBJ_VERSION)) return;
    CFilterObj c;
    *pcArchive >> c.m_lGain >> c.m_ulFrequency >> c.m_ulQ >> c.m_ulType >> c.m_ucBypass >> c.m_ucLock;
    if (pcArchive->bFailed()) return;
    // Both repairs depend on the loaded type, so they must follow the reads. Gain, type and bypass
    // stay as stored, so a loaded filter can still fail bIsValid.
    c.m_ulQ = ulRepairQ(c.m_ulQ, c.m_ulType);
    c.m_ulFrequency = ulRepairFrequency(c.m_ulFrequency, c.m_ulType);
    *this = c;
  } else {
    XP_ASSERT(false);
  }
}
