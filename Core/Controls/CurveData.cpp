/*
 * Turns filter settings into the points of a response curve. vecCurveSections maps the settings to
 * analogue sections, sEvaluateSection gives the response of one section at one frequency, and
 * vCalcFilterCurve adds them up along the axis; decibels and angles add where complex responses
 * multiply. The record classes copy settings out of their filter objects, size their points and
 * clear the recalculate flag. A filter without effect yields an empty section list, which leaves
 * its record flat.
 */
#include "Core/Controls/CurveData.h"

#include <cmath>

#include "Core/ProcObjs/DEQObj.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/XPAssert.h"

SCurveAxis SCurveAxis::cMake(ULONG32 ulMinFreq, ULONG32 ulMaxFreq, LONG32 lDivisions, LONG32 lNumPoints) {
  SCurveAxis c;
  if (lDivisions <= 0 || lNumPoints <= 0 || ulMinFreq == 0 || ulMaxFreq == 0) return c;
  // For 2000 to 2000000 (20 Hz to 20 kHz) in 100 divisions, dL0 is 1.301 and dStep 0.03. Point 100
  // would be 20 kHz, so an axis of 100 points ends at point 99, about 18.7 kHz.
  c.dL0 = std::log10(ulMinFreq / 100.0);
  c.dStep = (std::log10(ulMaxFreq / 100.0) - c.dL0) / lDivisions;
  c.ulNumPoints = static_cast<ULONG32>(lNumPoints);
  return c;
}

SCurveAxis SCurveAxis::cAt(double dHz) {
  SCurveAxis c;
  // Written as a negated test so that NaN is refused too; the axis then has no points.
  if (!(dHz > 0.0)) return c;
  c.dL0 = std::log10(dHz);
  c.ulNumPoints = 1;
  return c;
}

double SCurveAxis::dFrequency(ULONG32 i) const { return std::pow(10.0, dL0 + i * dStep); }

LONG32 lDEQSignedRange(LONG32 lRange, ULONG32 ulMode) {
  const ULONG32 ulLow = ulMode & DEQOBJ_MODE_LOW_MASK;
  // The higher mode bits are masked off first. A range of 600 becomes -600 in modes 2 and 8 and
  // stays 600 in the others.
  return (ulLow == 2 || ulLow == 8) ? -lRange : lRange;
}

double dClampBesselCorner(double dHz, ULONG32 ulSampleRate) {
  const double dTop = ulSampleRate == 48000 ? 22000.0 : 44000.0;
  if (dHz > dTop) dHz = dTop;
  if (dHz < 10.0) dHz = 10.0;
  return dHz;
}

namespace {

constexpr double SQRT3 = 1.7320508075688772;
constexpr double SQRT2 = 1.4142135623730951;
constexpr double BW4_K1 = 1.8477590650225735;
constexpr double BW4_K2 = 0.7653668647301795;
constexpr double NULL_K = 1.074709263010234;

// One crossover section of the high-pass shape: k 0 is first order s/(s+1),
// otherwise s^2/(s^2+k s+1). dFactor 0 keeps the corner; otherwise it is a
// Bessel factor that divides it.
struct SXoverStage {
  double dK;
  double dFactor;
};

// The crossover table, one row per slope code 0 .. 11.
const std::vector<SXoverStage>& vecXoverStages(ULONG32 ulSlope) {
  // Built once, on the first call, so the returned reference stays valid. ulSlope must be 0 to 11.
  // A second-order section has magnitude 1/k at its corner: the row with two SQRT2 sections is
  // about 6 dB down there, the row with BW4_K1 and BW4_K2 about 3 dB.
  static const std::vector<SXoverStage> s_avec[12] = {
      {{0, 0}},
      {{SQRT3, 1.2736}},
      {{SQRT2, 0}},
      {{0, 0}, {0, 0}},
      {{1.447, 1.4524}, {0, 1.327}},
      {{1.0, 0}, {0, 0}},
      {{1.916, 1.4192}, {1.241, 1.5912}},
      {{BW4_K1, 0}, {BW4_K2, 0}},
      {{SQRT2, 0}, {SQRT2, 0}},
      {{1.9763, 1.7837}, {1.787, 1.8376}, {1.4067, 1.9591}, {0.8158, 2.1953}},
      {{1.9615705608064609, 0}, {1.6629392246050905, 0}, {1.1111404660392046, 0}, {0.3901806440322566, 0}},
      {{BW4_K1, 0}, {BW4_K1, 0}, {BW4_K2, 0}, {BW4_K2, 0}},
  };
  return s_avec[ulSlope];
}

// Types 11 and 12 use the fixed NULL_K and the crossovers their table, so a Q of 0 does not matter
// to them. The phase type reads the Q word as an angle and does its own zero test.
bool bUsesQ(ULONG32 ulType) { return ulType <= 10 && ulType != FILTER_TYPE_PHASE; }

}  // namespace

std::vector<SCurveSection> vecCurveSections(const SFilterSettings& s, const SCurveRules& r) {
  std::vector<SCurveSection> vec;
  const ULONG32 t = s.ulType;
  if (s.bBypass || s.ulFrequency == 0) return vec;
  switch (r.ulKind) {
    case CURVE_RULES_DEQ:
      if (s.lGain == 0 || t == FILTER_TYPE_HPF || t == FILTER_TYPE_LPF) return vec;
      break;
    case CURVE_RULES_GEQ:
      if (s.lGain == 0) return vec;
      break;
    default:
      if (t >= XOVER_HPF_FIRST && s.ulFrequency <= 1000) return vec;
      // At zero gain A is 1, which makes numerator and denominator of the peak and shelf sections
      // equal; they would add 0 dB at every point.
      if (t <= FILTER_TYPE_HIGH_SHELF && s.lGain == 0) return vec;
      break;
  }
  if (bUsesQ(t) && s.ulQ == 0) return vec;  // no section divides by a Q of 0

  const double fc = s.ulFrequency / 100.0;
  const double Q = s.ulQ / 100.0;
  const double G = s.lGain / 100.0;
  // A is the square root of the linear gain, because the sections apply it twice. For 6 dB, A is
  // 1.41 and A * A is 2.0, which is 6 dB again.
  const double A = std::pow(10.0, G / 40.0);
  const double rA = std::sqrt(A);
  auto vAdd = [&](double a, double b, double c, double d, double e, double f, double dCorner) {
    vec.push_back({a, b, c, d, e, f, dCorner});
  };

  if (r.ulKind == CURVE_RULES_GEQ) {
    // The absolute gain keeps boost and cut exact mirrors: changing the sign of G swaps the b and
    // e terms. At +12 dB and Q 2, Qs is about 1, so e stays 1/Q = 0.5 while b is about 2, four
    // times as much, which is the 12 dB.
    const double Qs = Q / std::pow(10.0, std::fabs(G) / 40.0);
    vAdd(1, A / Qs, 1, 1, 1 / (A * Qs), 1, fc);
    return vec;
  }

  if (t >= XOVER_HPF_FIRST) {
    const bool bHigh = t <= XOVER_HPF_LAST;
    const ULONG32 ulSlope = t - (bHigh ? XOVER_HPF_FIRST : XOVER_LPF_FIRST);
    // This must come before the table lookup: it turns away codes outside both crossover ranges,
    // whose slope would index past the table.
    if (!bHigh && (t < XOVER_LPF_FIRST || t > XOVER_LPF_LAST)) return vec;
    for (const SXoverStage& st : vecXoverStages(ulSlope)) {
      double dCorner = fc;
      if (st.dFactor != 0) {
        // The low-pass mirrors the high-pass around fc, so the factor works the other way. At 1000
        // Hz with 1.2736 the high-pass corner is about 785 Hz and the low-pass corner 1273.6 Hz.
        dCorner = bHigh ? fc / st.dFactor : fc * st.dFactor;
        if (r.ulKind == CURVE_RULES_PEQ) dCorner = dClampBesselCorner(dCorner, r.ulSampleRate);
      }
      // High-pass and low-pass share the denominator; the numerator keeps only the highest power
      // of s or only the constant.
      if (st.dK == 0)
        vAdd(0, bHigh ? 1 : 0, bHigh ? 0 : 1, 0, 1, 1, dCorner);
      else
        vAdd(bHigh ? 1 : 0, 0, bHigh ? 0 : 1, 1, st.dK, 1, dCorner);
    }
    return vec;
  }

  switch (t) {
    case FILTER_TYPE_PARAMETRIC: {
      // The height at fc is A * A with either Q; the scaling changes only the width of the bell.
      const double Qs = r.ulKind == CURVE_RULES_BUTTON ? Q : Q / std::pow(10.0, std::fabs(G) / 40.0);
      vAdd(1, A / Qs, 1, 1, 1 / (A * Qs), 1, fc);
      break;
    }
    case FILTER_TYPE_LOW_SHELF:
      // At low frequencies the ratio tends to c/f = A * A, the full gain, and at high ones to a/d
      // = 1. The high shelf below swaps the two ends.
      vAdd(A, A * rA / Q, A * A, A, rA / Q, 1, fc);
      break;
    case FILTER_TYPE_HIGH_SHELF:
      vAdd(A * A, A * rA / Q, A, 1, rA / Q, A, fc);
      break;
    // Types 3 and 10 share the high-pass shape, 4 and 9 the low-pass. Both have magnitude Q at the
    // corner, so a Q word of 71 gives about -3 dB.
    case 3:
    case 10:
      vAdd(1, 0, 0, 1, 1 / Q, 1, fc);
      break;
    case 4:
    case 9:
      vAdd(0, 0, 1, 1, 1 / Q, 1, fc);
      break;
    case FILTER_TYPE_NOTCH:
      vAdd(1, 0, 1, 1, 1 / Q, 1, fc);
      break;
    case FILTER_TYPE_PHASE:
      if (r.ulKind == CURVE_RULES_PEQ) {
        // The Q word holds the angle: a first-order all-pass at -phi at fc.
        if (s.ulQ == 0) return vec;
        // Dividing by 360 rather than 180 gives half the angle in radians, since the section turns
        // by twice atan(1/k) at fc. A word of 90 gives k = 1 and -90 degrees, the fixed shape the
        // other rules use.
        const double k = 1.0 / std::tan(s.ulQ * CURVE_PI / 360.0);
        vAdd(0, -1, k, 0, 1, k, fc);
      } else {
        vAdd(0, -1, 1, 0, 1, 1, fc);
      }
      break;
    case FILTER_TYPE_ALLPASS:
      vAdd(1, -1 / Q, 1, 1, 1 / Q, 1, fc);
      break;
    case FILTER_TYPE_BANDPASS:
      vAdd(0, 1 / Q, 0, 1, 1 / Q, 1, fc);
      break;
    case 11:
      // The numerator vanishes at w = 2, so a corner of 1000 Hz has its null at 2000 Hz, and far
      // above it the level settles near -12 dB. Type 12 is the mirror image, with its null at 500
      // Hz.
      vAdd(0.25, 0, 1, 1, NULL_K, 1, fc);
      break;
    case 12:
      vAdd(1, 0, 0.25, 1, NULL_K, 1, fc);
      break;
    default:
      break;
  }
  return vec;
}

SCurvePoint sEvaluateSection(const SCurveSection& c, double dHz) {
  // s = j w: s^2 = -w^2.
  const double w = c.dCorner > 0 ? dHz / c.dCorner : 0.0;
  const double dNumRe = c.c - c.a * w * w, dNumIm = c.b * w;
  const double dDenRe = c.f - c.d * w * w, dDenIm = c.e * w;
  const double dNum = std::hypot(dNumRe, dNumIm), dDen = std::hypot(dDenRe, dDenIm);
  double dMag;
  if (dNum == 0.0)
    dMag = CURVE_MIN_DB;
  else if (dDen == 0.0)
    dMag = CURVE_MAX_DB;
  else
    dMag = 20.0 * std::log10(dNum / dDen);
  // The negated test also sends NaN to the floor, so it cannot spread into the sums.
  if (!(dMag >= CURVE_MIN_DB)) dMag = CURVE_MIN_DB;
  if (dMag > CURVE_MAX_DB) dMag = CURVE_MAX_DB;
  // arg(num / den) = arg(num * conj(den)).
  const double dRe = dNumRe * dDenRe + dNumIm * dDenIm, dIm = dNumIm * dDenRe - dNumRe * dDenIm;
  // atan2 needs no division, so a zero denominator is harmless. Each section's angle lies within
  // -pi to pi, but a sum of several may go beyond.
  return {dMag, std::atan2(dIm, dRe)};
}

void vCalcFilterCurve(SCurvePoint* pPoints, const SCurveAxis& cAxis, const SFilterSettings& s, const SCurveRules& r,
                      bool bAccumulate) {
  const ULONG32 n = cAxis.ulNumPoints;
  // Clearing comes before the early return, so a filter without sections still leaves a valid flat
  // record.
  if (!bAccumulate)
    for (ULONG32 i = 0; i < n; ++i) pPoints[i] = {0.0, 0.0};
  const std::vector<SCurveSection> vec = vecCurveSections(s, r);
  if (vec.empty() || n == 0) return;

  const bool bPeak = s.ulType == FILTER_TYPE_PARAMETRIC && r.ulKind != CURVE_RULES_GEQ;
  const bool bNotch = s.ulType == FILTER_TYPE_NOTCH && r.ulKind == CURVE_RULES_PEQ;
  const bool bAllpass = s.ulType == FILTER_TYPE_ALLPASS && r.ulKind == CURVE_RULES_PEQ;
  const double dBand = s.ulFrequency / 100.0;

  std::vector<double> vecFreq(n);
  for (ULONG32 i = 0; i < n; ++i) vecFreq[i] = cAxis.dFrequency(i);
  // The first point that passes the band frequency, or n.
  ULONG32 ulCross = n;
  // Both comparisons are strict: a point exactly on the band frequency needs no correction, as the
  // formula gives the true peak or null there. With points at 990 and 1010 Hz and a band at 1000
  // Hz, the second one is taken. A one-point axis never finds a crossing.
  for (ULONG32 i = 1; i < n; ++i)
    if (vecFreq[i - 1] < dBand && dBand < vecFreq[i]) {
      ulCross = i;
      break;
    }

  for (ULONG32 i = 0; i < n; ++i) {
    double dMag = 0.0, dPhase = 0.0;
    for (const SCurveSection& c : vec) {
      const SCurvePoint p = sEvaluateSection(c, vecFreq[i]);
      dMag += p.dMagnitude;
      dPhase += p.dPhase;
    }
    // No point hits the centre exactly, so a narrow bell would be drawn too low; this point takes
    // the full gain instead.
    if (bPeak && i == ulCross) dMag = s.lGain / 100.0;
    if (bNotch) {
      // A floor at the bottom of the graph at every point, not only at the
      // centre: the dip is flat-bottomed and other bands add to it normally.
      if (dMag < r.dBottomDB || i == ulCross) dMag = r.dBottomDB;
    }
    pPoints[i].dMagnitude += dMag;
    // The all-pass phase falls through -pi at its centre and atan2 brings it back near +pi.
    // Pinning the points on both sides, say -3.0 and 3.1, to -pi and +pi draws the jump at full
    // height.
    if (bAllpass && i > 0 && i + 1 < n && pPoints[i - 1].dPhase < 0.0 && dPhase > 0.0) {
      pPoints[i - 1].dPhase = -CURVE_PI;
      pPoints[i].dPhase = CURVE_PI;
    } else {
      pPoints[i].dPhase += dPhase;
    }
  }
}

double dFilterMagnitudeAt(const SFilterSettings& s, const SCurveRules& r, double dHz) {
  SCurvePoint p{0.0, 0.0};
  // For a dHz of 0 or less the axis has no points, and p keeps its 0 dB.
  vCalcFilterCurve(&p, SCurveAxis::cAt(dHz), s, r);
  return p.dMagnitude;
}

CCurveData::CCurveData(CFilterObj* pFilter) : m_pcFilter(pFilter) { XP_ASSERT(pFilter); }

SFilterSettings CCurveData::sGetSettings() const {
  SFilterSettings s;
  s.ulType = m_pcFilter->m_ulType;
  s.ulFrequency = m_pcFilter->m_ulFrequency;
  s.ulQ = m_pcFilter->m_ulQ;
  s.lGain = m_pcFilter->m_lGain;
  s.bBypass = m_pcFilter->m_ucBypass == 1;
  return s;
}

void CCurveData::vCalculate(const SCurveAxis& cAxis, const SCurveRules& r) {
  SCurveAxis c = cAxis;
  if (c.ulNumPoints > PEQ_NUM_FREQS) c.ulNumPoints = PEQ_NUM_FREQS;
  // Sized from the unclamped axis, as in bNeedsCalculate; ulRecordPoints applies the same limit,
  // so the buffer covers every point of c.
  m_cPoints.assign(ulRecordPoints(cAxis, PEQ_NUM_FREQS), SCurvePoint{0.0, 0.0});
  vCalcFilterCurve(m_cPoints.data(), c, sGetSettings(), r);
  m_bRecalculate = false;
}

bool CCurveData::bIsLockedEQ() const { return m_pcFilter->m_ucLock != 0 && m_pcFilter->m_ulType < FILTER_TYPE_EQ_END; }

CDEQCurveData::CDEQCurveData(CDEQObj* pFilter) : m_pcFilter(pFilter) { XP_ASSERT(pFilter); }

LONG32 CDEQCurveData::lGetSignedRange() const { return lDEQSignedRange(m_pcFilter->m_lRange, m_pcFilter->m_ulMode); }

SFilterSettings CDEQCurveData::sGetSettings() const {
  SFilterSettings s;
  s.ulType = m_pcFilter->m_ulType;
  s.ulFrequency = m_pcFilter->m_ulFrequency;
  s.ulQ = m_pcFilter->m_ulQ;
  s.lGain = lGetSignedRange();
  s.bBypass = m_pcFilter->m_ucBypass == 1;
  return s;
}

void CDEQCurveData::vCalculate(const SCurveAxis& cAxis) {
  SCurveAxis c = cAxis;
  if (c.ulNumPoints > DEQ_NUM_FREQS) c.ulNumPoints = DEQ_NUM_FREQS;
  m_cPoints.assign(ulRecordPoints(cAxis, DEQ_NUM_FREQS), SCurvePoint{0.0, 0.0});
  // The sample rate and notch floor keep their defaults, since only the PEQ rules read them.
  SCurveRules r;
  r.ulKind = CURVE_RULES_DEQ;
  vCalcFilterCurve(m_cPoints.data(), c, sGetSettings(), r);
  m_bRecalculate = false;
}

void CGEQCurveData::vCalculate(const SCurveAxis& cAxis, ULONG32 ulFrequency, LONG32 lGain, ULONG32 ulQ) {
  const ULONG32 n = cAxis.ulNumPoints < GEQ_NUM_FREQS ? cAxis.ulNumPoints : GEQ_NUM_FREQS;
  m_dMagnitude.assign(ulRecordPoints(cAxis, GEQ_NUM_FREQS), 0.0);
  m_bRecalculate = false;
  SFilterSettings s;
  s.ulFrequency = ulFrequency;
  s.lGain = lGain;
  s.ulQ = ulQ;
  SCurveRules r;
  r.ulKind = CURVE_RULES_GEQ;
  const std::vector<SCurveSection> vec = vecCurveSections(s, r);
  // The GEQ rules give at most one section, so vec[0] is the whole band; with none, the zeros
  // assigned above remain.
  for (ULONG32 i = 0; i < n && !vec.empty(); ++i) m_dMagnitude[i] = sEvaluateSection(vec[0], cAxis.dFrequency(i)).dMagnitude;
}
