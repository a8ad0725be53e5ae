// The EQ response maths against values worked out independently: the
// analogue prototypes of the audio-EQ cookbook, the closed forms of
// Butterworth and Linkwitz-Riley magnitudes and the Bessel polynomials,
// written out here rather than taken from the code under test.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "Core/Controls/CurveData.h"
#include "Core/ProcObjs/FilterObj.h"

namespace {

typedef std::complex<double> cd;
const double PI = 3.14159265358979323846;

double dB(double dAmplitude) { return 20.0 * std::log10(dAmplitude); }

// Cookbook peaking EQ, H(s) = (s^2 + s A/Q + 1) / (s^2 + s/(A Q) + 1).
double dPeakRef(double dGain, double Q, double w) {
  const double A = std::pow(10.0, dGain / 40.0), x = 1 - w * w;
  return 10.0 * std::log10((x * x + std::pow(A * w / Q, 2)) / (x * x + std::pow(w / (A * Q), 2)));
}
// Cookbook low shelf, H(s) = A (s^2 + (sqrt A/Q) s + A) / (A s^2 + (sqrt A/Q) s + 1).
double dLowShelfRef(double dGain, double Q, double w) {
  const double A = std::pow(10.0, dGain / 40.0);
  const cd s(0, w);
  return dB(std::abs(A * (s * s + std::sqrt(A) / Q * s + A) / (A * s * s + std::sqrt(A) / Q * s + 1.0)));
}
// Cookbook high shelf, H(s) = A (A s^2 + (sqrt A/Q) s + 1) / (s^2 + (sqrt A/Q) s + A).
double dHighShelfRef(double dGain, double Q, double w) {
  const double A = std::pow(10.0, dGain / 40.0);
  const cd s(0, w);
  return dB(std::abs(A * (A * s * s + std::sqrt(A) / Q * s + 1.0) / (s * s + std::sqrt(A) / Q * s + A)));
}
// Butterworth of order n: |H|^2 = 1 / (1 + w^(2n)) low-pass, w^-1 for high-pass.
double dButterworthRef(int n, double w) { return -10.0 * std::log10(1.0 + std::pow(w, 2 * n)); }
// Linkwitz-Riley of order 2n: the Butterworth of order n squared.
double dLinkwitzRef(int n, double w) { return 2.0 * dButterworthRef(n, w); }
// Reverse Bessel polynomial theta_n, coefficients from s^0 up.
const std::vector<double>& vecBessel(int n) {
  static const std::vector<double> s2{3, 3, 1}, s3{15, 15, 6, 1}, s4{105, 105, 45, 10, 1},
      s8{2027025, 2027025, 945945, 270270, 51975, 6930, 630, 36, 1};
  return n == 2 ? s2 : n == 3 ? s3 : n == 4 ? s4 : s8;
}
double dBesselRaw(int n, double w) {
  const std::vector<double>& a = vecBessel(n);
  cd p(0), s(0, w), sk(1);
  for (double c : a) {
    p += c * sk;
    sk *= s;
  }
  return dB(a[0] / std::abs(p));
}
// The Bessel low-pass normalised so that it is 3.01 dB down at w = 1; the
// -3 dB frequency of theta_n is found by bisection.
double dBesselRef(int n, double w) {
  double lo = 0.1, hi = 10;
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (lo + hi);
    (dBesselRaw(n, m) > -10.0 * std::log10(2.0) ? lo : hi) = m;
  }
  return dBesselRaw(n, w * lo);
}

SFilterSettings sFilter(ULONG32 ulType, double dHz, double dQ = 1.0, double dGain = 0.0) {
  SFilterSettings s;
  s.ulType = ulType;
  s.ulFrequency = static_cast<ULONG32>(std::lround(dHz * 100));
  s.ulQ = static_cast<ULONG32>(std::lround(dQ * 100));
  s.lGain = static_cast<LONG32>(std::lround(dGain * 100));
  return s;
}
SCurveRules sRules(ULONG32 ulKind, ULONG32 ulRate = 96000) {
  SCurveRules r;
  r.ulKind = ulKind;
  r.ulSampleRate = ulRate;
  return r;
}
double dAt(const SFilterSettings& s, double dHz, ULONG32 ulKind = CURVE_RULES_BUTTON, ULONG32 ulRate = 96000) {
  return dFilterMagnitudeAt(s, sRules(ulKind, ulRate), dHz);
}
double dPhaseAt(const SFilterSettings& s, double dHz, ULONG32 ulKind) {
  SCurvePoint p{0, 0};
  vCalcFilterCurve(&p, SCurveAxis::cAt(dHz), s, sRules(ulKind));
  return p.dPhase;
}

// Every filter type of the table at its corner and at a few other places.
TEST(CurveResponse, EveryTypeFollowsItsTextbookPrototype) {
  struct SCase {
    const char* pchName;
    SFilterSettings s;
    ULONG32 ulKind;
    double dRatio;  // f / fc
    double dExpected;
    double dTolerance;
  };
  const double fc = 1000.0;
  std::vector<SCase> v;
  for (double w : {0.25, 0.5, 1.0, 2.0, 8.0}) {
    v.push_back({"peak +12 plain Q", sFilter(0, fc, 1.0, 12), CURVE_RULES_BUTTON, w, dPeakRef(12, 1.0, w), 1e-9});
    v.push_back({"peak -9 plain Q 2.5", sFilter(0, fc, 2.5, -9), CURVE_RULES_BUTTON, w, dPeakRef(-9, 2.5, w), 1e-9});
    // Gain-scaled Q: Q / 10^(|G|/40) in the same prototype.
    v.push_back({"peak +12 scaled Q", sFilter(0, fc, 1.0, 12), CURVE_RULES_PEQ, w,
                 dPeakRef(12, 1.0 / std::pow(10.0, 12 / 40.0), w), 1e-9});
    v.push_back({"peak -12 scaled Q (DEQ)", sFilter(0, fc, 1.0, -12), CURVE_RULES_DEQ, w,
                 dPeakRef(-12, 1.0 / std::pow(10.0, 12 / 40.0), w), 1e-9});
    v.push_back({"low shelf +6", sFilter(1, fc, 0.7, 6), CURVE_RULES_BUTTON, w, dLowShelfRef(6, 0.7, w), 1e-9});
    v.push_back({"high shelf -10", sFilter(2, fc, 1.0, -10), CURVE_RULES_PEQ, w, dHighShelfRef(-10, 1.0, w), 1e-9});
    v.push_back({"BW-12 LP", sFilter(202, fc), CURVE_RULES_BUTTON, w, dButterworthRef(2, w), 1e-9});
    v.push_back({"BW-12 HP", sFilter(102, fc), CURVE_RULES_BUTTON, w, dButterworthRef(2, 1 / w), 1e-9});
    v.push_back({"BW-18 HP", sFilter(105, fc), CURVE_RULES_PEQ, w, dButterworthRef(3, 1 / w), 1e-9});
    v.push_back({"BW-24 LP", sFilter(207, fc), CURVE_RULES_PEQ, w, dButterworthRef(4, w), 1e-9});
    v.push_back({"BW-48 HP", sFilter(110, fc), CURVE_RULES_PEQ, w, dButterworthRef(8, 1 / w), 1e-9});
    v.push_back({"1st order HP", sFilter(100, fc), CURVE_RULES_BUTTON, w, dButterworthRef(1, 1 / w), 1e-9});
    v.push_back({"LR-12 HP", sFilter(103, fc), CURVE_RULES_PEQ, w, dLinkwitzRef(1, 1 / w), 1e-9});
    v.push_back({"LR-24 LP", sFilter(208, fc), CURVE_RULES_BUTTON, w, dLinkwitzRef(2, w), 1e-9});
    v.push_back({"LR-48 LP", sFilter(211, fc), CURVE_RULES_PEQ, w, dLinkwitzRef(4, w), 1e-9});
    // The table normalises each Bessel order within about 1 % of its -3 dB
    // point: a few tenths of a dB on the slopes.
    v.push_back({"BE-12 LP", sFilter(201, fc), CURVE_RULES_BUTTON, w, dBesselRef(2, w), 0.3});
    v.push_back({"BE-18 HP", sFilter(104, fc), CURVE_RULES_BUTTON, w, dBesselRef(3, 1 / w), 0.3});
    v.push_back({"BE-24 LP", sFilter(206, fc), CURVE_RULES_BUTTON, w, dBesselRef(4, w), 0.3});
    v.push_back({"BE-48 HP", sFilter(109, fc), CURVE_RULES_BUTTON, w, dBesselRef(8, 1 / w), 0.3});
    // Band pass s/Q / (s^2 + s/Q + 1): |H| = (w/Q) / sqrt((1-w^2)^2 + (w/Q)^2).
    v.push_back({"band pass Q 2", sFilter(8, fc, 2.0), CURVE_RULES_BUTTON, w,
                 dB((w / 2) / std::hypot(1 - w * w, w / 2)), 1e-9});
    // EQ high-pass s^2 / (s^2 + s/Q + 1).
    v.push_back({"EQ HPF Q 0.71", sFilter(3, fc, 0.71), CURVE_RULES_PEQ, w,
                 dB(w * w / std::hypot(1 - w * w, w / 0.71)), 1e-9});
    v.push_back({"EQ LPF Q 0.71", sFilter(4, fc, 0.71), CURVE_RULES_PEQ, w, dB(1 / std::hypot(1 - w * w, w / 0.71)),
                 1e-9});
    // All-pass and phase types are flat in magnitude.
    v.push_back({"allpass", sFilter(7, fc, 1.0), CURVE_RULES_BUTTON, w, 0.0, 1e-9});
    v.push_back({"phase", sFilter(6, fc, 0.9), CURVE_RULES_PEQ, w, 0.0, 1e-9});
  }
  for (const SCase& c : v) {
    SCOPED_TRACE(::testing::Message() << c.pchName << " at " << c.dRatio << " fc");
    EXPECT_NEAR(dAt(c.s, fc * c.dRatio, c.ulKind), c.dExpected, c.dTolerance);
  }
}

TEST(CurveResponse, CornerValuesAndLimits) {
  const double d3 = -10.0 * std::log10(2.0), d6 = 2 * d3;
  for (ULONG32 t : {103u, 108u, 111u, 203u, 208u, 211u}) EXPECT_NEAR(dAt(sFilter(t, 500), 500), d6, 1e-9) << t;
  EXPECT_NEAR(d6, -6.02, 0.005);
  for (ULONG32 t : {102u, 105u, 107u, 110u, 202u, 205u, 207u, 210u}) EXPECT_NEAR(dAt(sFilter(t, 500), 500), d3, 1e-9) << t;
  for (ULONG32 t : {101u, 104u, 106u, 109u, 201u, 204u, 206u, 209u}) {
    const double d = dAt(sFilter(t, 500), 500);
    EXPECT_LE(d, -2.985) << t;  // -2.99 to -3.06 to two places
    EXPECT_GE(d, -3.065) << t;
  }
  // s^2 + sqrt(3) s + 1 at its own corner: 1/sqrt(3), -4.77 dB.
  const double dAtCorner = dB(1 / std::sqrt(3.0));
  const SFilterSettings cBe12 = sFilter(201, 20000);
  // 20 kHz * 1.2736 = 25472 Hz: limited to 22 kHz at 48 kHz, kept at 96 kHz;
  // the button has no limit.
  EXPECT_NEAR(dAt(cBe12, 22000, CURVE_RULES_PEQ, 48000), dAtCorner, 1e-9);
  EXPECT_NEAR(dAt(cBe12, 25472, CURVE_RULES_PEQ, 96000), dAtCorner, 1e-9);
  EXPECT_NEAR(dAt(cBe12, 25472, CURVE_RULES_BUTTON, 48000), dAtCorner, 1e-9);
  // 40 kHz * 1.2736 is limited to 44 kHz at 96 kHz.
  EXPECT_NEAR(dAt(sFilter(201, 40000), 44000, CURVE_RULES_PEQ, 96000), dAtCorner, 1e-9);
  // A high-pass at 12 Hz: 12 / 1.2736 = 9.42 Hz is raised to 10 Hz.
  EXPECT_NEAR(dAt(sFilter(101, 12), 10, CURVE_RULES_PEQ), dAtCorner, 1e-9);
  EXPECT_NEAR(dAt(sFilter(101, 12), 12 / 1.2736, CURVE_RULES_BUTTON), dAtCorner, 1e-9);
  // Non-Bessel corners are not limited.
  EXPECT_NEAR(dAt(sFilter(202, 20000), 20000, CURVE_RULES_PEQ, 48000), d3, 1e-9);

  // Shelves: half the gain at the corner, the plateau far away.
  EXPECT_NEAR(dAt(sFilter(1, 100, 1, 6), 100), 3.0, 1e-9);
  EXPECT_NEAR(dAt(sFilter(1, 100, 1, 6), 1), 6.0, 1e-3);
  EXPECT_NEAR(dAt(sFilter(1, 100, 1, 6), 10000), 0.0, 1e-3);
  EXPECT_NEAR(dAt(sFilter(2, 10000, 1, 6), 10000), 3.0, 1e-9);
  EXPECT_NEAR(dAt(sFilter(2, 10000, 1, 6), 1e6), 6.0, 1e-3);
  // Types 11 and 12 settle at 20 log10(0.25) on their far side.
  EXPECT_NEAR(dAt(sFilter(11, 1000), 1e6), dB(0.25), 1e-3);
  EXPECT_NEAR(dAt(sFilter(12, 1000), 1e-2), dB(0.25), 1e-3);
  // On a zero the term is the floor, never -infinity.
  EXPECT_EQ(dAt(sFilter(11, 1000), 2000), CURVE_MIN_DB);
  EXPECT_EQ(dAt(sFilter(12, 1000), 500), CURVE_MIN_DB);
  EXPECT_EQ(dAt(sFilter(5, 1000, 2), 1000), CURVE_MIN_DB);
  // The button's notch is the plain prototype; it is deep beside its centre.
  EXPECT_NEAR(dAt(sFilter(5, 1000, 2), 1100), dB(std::fabs(1 - 1.21) / std::hypot(1 - 1.21, 1.1 / 2)), 1e-9);
}

TEST(CurveResponse, PhaseTerms) {
  // Phase type in the graphs: (k - s)/(k + s) with k = 1/tan(phi/2): -phi at fc.
  EXPECT_NEAR(dPhaseAt(sFilter(6, 1000, 0.90), 1000, CURVE_RULES_PEQ), -PI / 2, 1e-9);
  EXPECT_NEAR(dPhaseAt(sFilter(6, 1000, 0.45), 1000, CURVE_RULES_PEQ), -PI / 4, 1e-9);
  // The button and the dynamic graph take (1 - s)/(1 + s): -90 degrees whatever the angle.
  EXPECT_NEAR(dPhaseAt(sFilter(6, 1000, 0.45), 1000, CURVE_RULES_BUTTON), -PI / 2, 1e-9);
  EXPECT_NEAR(dPhaseAt(sFilter(6, 1000, 0.45, 6), 1000, CURVE_RULES_DEQ), -PI / 2, 1e-9);
  // Second-order all-pass: the argument of its prototype.
  for (double w : {0.3, 0.8, 1.5, 4.0}) {
    const cd s(0, w);
    EXPECT_NEAR(dPhaseAt(sFilter(7, 1000, 1.3), 1000 * w, CURVE_RULES_BUTTON),
                std::arg((s * s - s / 1.3 + 1.0) / (s * s + s / 1.3 + 1.0)), 1e-9);
  }
  // Butterworth 12 dB low-pass: -90 degrees at its corner.
  EXPECT_NEAR(dPhaseAt(sFilter(202, 1000), 1000, CURVE_RULES_BUTTON), -PI / 2, 1e-9);
}

TEST(CurveResponse, FlatAndUndefinedInputsGiveNoSection) {
  const SCurveRules rButton = sRules(CURVE_RULES_BUTTON), rPEQ = sRules(CURVE_RULES_PEQ), rDEQ = sRules(CURVE_RULES_DEQ);
  SFilterSettings sBypassed = sFilter(0, 1000, 1, 6);
  sBypassed.bBypass = true;
  EXPECT_TRUE(vecCurveSections(sBypassed, rPEQ).empty());
  for (ULONG32 t : {0u, 1u, 2u}) EXPECT_TRUE(vecCurveSections(sFilter(t, 1000, 1, 0), rButton).empty()) << t;
  // Crossovers at 10 Hz or below draw nothing; at 10.01 Hz their full response.
  EXPECT_TRUE(vecCurveSections(sFilter(108, 10), rPEQ).empty());
  EXPECT_NEAR(dAt(sFilter(108, 10.01), 10.01, CURVE_RULES_PEQ), dLinkwitzRef(2, 1), 1e-9);
  // A zero frequency or Q, or an unknown code: nothing, never NaN.
  EXPECT_TRUE(vecCurveSections(sFilter(0, 0, 1, 6), rPEQ).empty());
  EXPECT_TRUE(vecCurveSections(sFilter(5, 1000, 0), rPEQ).empty());
  EXPECT_TRUE(vecCurveSections(sFilter(6, 1000, 0), rPEQ).empty());
  for (ULONG32 t : {13u, 99u, 112u, 199u, 212u}) EXPECT_TRUE(vecCurveSections(sFilter(t, 1000), rPEQ).empty()) << t;
  // The dynamic graph: flat at range 0 for every type, nothing for types 3
  // and 4, crossover types at any frequency.
  EXPECT_TRUE(vecCurveSections(sFilter(8, 1000, 1, 0), rDEQ).empty());
  EXPECT_TRUE(vecCurveSections(sFilter(3, 1000, 1, 6), rDEQ).empty());
  EXPECT_TRUE(vecCurveSections(sFilter(4, 1000, 1, 6), rDEQ).empty());
  EXPECT_EQ(vecCurveSections(sFilter(108, 10, 1, 6), rDEQ).size(), 2u);
  // No points on an axis of no width or with a bottom frequency of 0.
  EXPECT_EQ(SCurveAxis::cMake(1000, 2000000, 0, 1).ulNumPoints, 0u);
  EXPECT_EQ(SCurveAxis::cMake(1000, 2000000, -5, -4).ulNumPoints, 0u);
  EXPECT_EQ(SCurveAxis::cMake(0, 2000000, 100, 100).ulNumPoints, 0u);
}

TEST(CurveResponse, OppositeGainsCancel) {
  for (ULONG32 ulKind : {CURVE_RULES_BUTTON, CURVE_RULES_PEQ})
    for (ULONG32 t : {0u, 1u, 2u}) {
      const SCurveAxis cAxis = SCurveAxis::cMake(1000, 2000000, 400, 401);
      std::vector<SCurvePoint> v(401);
      vCalcFilterCurve(v.data(), cAxis, sFilter(t, 1003, 1.3, 15), sRules(ulKind));
      vCalcFilterCurve(v.data(), cAxis, sFilter(t, 1003, 1.3, -15), sRules(ulKind), true);
      for (const SCurvePoint& p : v) ASSERT_NEAR(p.dMagnitude, 0.0, 1e-9) << t << " " << ulKind;
    }
}

// The 100 points of the button: 10 Hz up to one step short of 20 kHz, the
// plain Q and the peak rule.
TEST(CurveRecords, ButtonCurveRules) {
  const SCurveAxis cAxis = SCurveAxis::cMake(1000, 2000000, 100, 100);
  ASSERT_EQ(cAxis.ulNumPoints, 100u);
  EXPECT_NEAR(cAxis.dFrequency(0), 10.0, 1e-9);
  EXPECT_NEAR(cAxis.dFrequency(99), std::pow(10.0, 1 + 99 * (std::log10(20000.0) - 1) / 100), 1e-6);
  std::vector<SCurvePoint> v(100);
  for (double dHz : {1000.0, 1234.5, 63.0}) {
    vCalcFilterCurve(v.data(), cAxis, sFilter(0, dHz, 1, 6), sRules(CURVE_RULES_BUTTON));
    double dMax = -1e9;
    for (const SCurvePoint& p : v) dMax = std::max(dMax, p.dMagnitude);
    EXPECT_DOUBLE_EQ(dMax, 6.0) << dHz;
  }
  // Between the peak and the other points: the plain prototype.
  vCalcFilterCurve(v.data(), cAxis, sFilter(0, 1000, 1, 12), sRules(CURVE_RULES_BUTTON));
  EXPECT_NEAR(v[50].dMagnitude, dPeakRef(12, 1, cAxis.dFrequency(50) / 1000), 1e-9);
  EXPECT_NEAR(dAt(sFilter(0, 1000, 1, 12), 500), 3.96, 0.005);
  EXPECT_NEAR(dAt(sFilter(0, 1000, 1, 12), 2000), 3.96, 0.005);
}

// The W + 1 points of a graph with its notch, all-pass and peak rules.
TEST(CurveRecords, GraphCurveRules) {
  const LONG32 W = 400;
  const SCurveAxis cAxis = SCurveAxis::cMake(1000, 2000000, W, W + 1);
  EXPECT_NEAR(cAxis.dFrequency(W), 20000.0, 1e-6);
  std::vector<SCurvePoint> v(W + 1);
  EXPECT_NEAR(dAt(sFilter(0, 1000, 1, 12), 500, CURVE_RULES_PEQ), 7.46, 0.005);
  EXPECT_NEAR(dAt(sFilter(0, 1000, 1, -12), 2000, CURVE_RULES_PEQ), -7.46, 0.005);

  // The notch: flat-bottomed at -18 dB, reached wherever the centre falls.
  for (double dHz : {1000.0, 1017.3, 333.3}) {
    vCalcFilterCurve(v.data(), cAxis, sFilter(5, dHz, 2), sRules(CURVE_RULES_PEQ));
    ULONG32 ulAtFloor = 0;
    double dMin = 0;
    for (const SCurvePoint& p : v) {
      dMin = std::min(dMin, p.dMagnitude);
      if (p.dMagnitude == -18.0) ++ulAtFloor;
    }
    EXPECT_EQ(dMin, -18.0) << dHz;
    EXPECT_GE(ulAtFloor, 3u) << dHz;  // the centre and the points beside it
    // Away from the floor the prototype holds.
    const double w = cAxis.dFrequency(40) / dHz;
    EXPECT_NEAR(v[40].dMagnitude, dB(std::fabs(1 - w * w) / std::hypot(1 - w * w, w / 2)), 1e-9);
  }
  // Another band at the same frequency adds to the flat bottom.
  vCalcFilterCurve(v.data(), cAxis, sFilter(5, 1000, 2), sRules(CURVE_RULES_PEQ));
  std::vector<SCurvePoint> vPeak(W + 1);
  vCalcFilterCurve(vPeak.data(), cAxis, sFilter(0, 1000, 1, 6), sRules(CURVE_RULES_PEQ));
  ULONG32 iCentre = 0;
  while (cAxis.dFrequency(iCentre) < 1000) ++iCentre;
  for (ULONG32 i = iCentre - 1; i <= iCentre + 1; ++i) EXPECT_EQ(v[i].dMagnitude + vPeak[i].dMagnitude, -18.0 + vPeak[i].dMagnitude);

  // The all-pass: one clean jump from -pi to +pi between two columns.
  vCalcFilterCurve(v.data(), cAxis, sFilter(7, 1000, 1), sRules(CURVE_RULES_PEQ));
  ULONG32 ulJumps = 0;
  for (LONG32 i = 1; i <= W; ++i)
    if (v[i - 1].dPhase == -CURVE_PI && v[i].dPhase == CURVE_PI) ++ulJumps;
  EXPECT_EQ(ulJumps, 1u);
  for (LONG32 i = 1; i <= W; ++i)
    if (v[i].dPhase != CURVE_PI) {
      EXPECT_LT(std::fabs(v[i].dPhase - v[i - 1].dPhase), 0.5) << i;
    }

  // The peak reaches the set gain exactly on the graph too.
  vCalcFilterCurve(v.data(), cAxis, sFilter(0, 1017.3, 1, -9), sRules(CURVE_RULES_PEQ));
  double dMin = 0;
  for (const SCurvePoint& p : v) dMin = std::min(dMin, p.dMagnitude);
  EXPECT_DOUBLE_EQ(dMin, -9.0);
}

TEST(CurveRecords, GraphicEQBandAndSignedRange) {
  const SCurveAxis cAxis = SCurveAxis::cMake(2000, 2000000, 550, 551);
  CGEQCurveData c;
  c.vCalculate(cAxis, 100000, 1200, 141);
  const double dQs = 1.41 / std::pow(10.0, 12 / 40.0);
  double dMax = -1e9;
  for (ULONG32 i = 0; i <= 550; ++i) {
    ASSERT_NEAR(c.m_dMagnitude[i], dPeakRef(12, dQs, cAxis.dFrequency(i) / 1000), 1e-9);
    dMax = std::max(dMax, c.m_dMagnitude[i]);
  }
  EXPECT_NEAR(dMax, 12.0, 0.05);  // at the centre itself, exactly 12
  EXPECT_NEAR(dPeakRef(12, dQs, 1), 12.0, 1e-12);
  EXPECT_FALSE(c.m_bRecalculate);
  c.vCalculate(cAxis, 100000, 0, 141);
  for (ULONG32 i = 0; i <= 550; ++i) ASSERT_EQ(c.m_dMagnitude[i], 0.0);

  EXPECT_EQ(lDEQSignedRange(1200, 1), 1200);
  EXPECT_EQ(lDEQSignedRange(1200, 2), -1200);
  EXPECT_EQ(lDEQSignedRange(1200, 4), 1200);
  EXPECT_EQ(lDEQSignedRange(1200, 0x10000008), -1200);  // only the low 28 bits
}

TEST(CurveRecords, RecordsReadTheirFilter) {
  CFilterObj cFilter;
  cFilter.m_ulType = 0;
  cFilter.m_ulFrequency = 100000;
  cFilter.m_ulQ = 100;
  cFilter.m_lGain = 600;
  cFilter.m_ucBypass = 0;
  cFilter.m_ucLock = 0;
  CCurveData c(&cFilter);
  EXPECT_TRUE(c.m_bRecalculate);
  c.vCalculate(SCurveAxis::cAt(500), sRules(CURVE_RULES_BUTTON));
  EXPECT_FALSE(c.m_bRecalculate);
  EXPECT_NEAR(c.m_cPoints[0].dMagnitude, dPeakRef(6, 1, 0.5), 1e-9);
  EXPECT_FALSE(c.bIsLockedEQ());
  cFilter.m_ucLock = 1;
  EXPECT_TRUE(c.bIsLockedEQ());
  cFilter.m_ulType = 108;
  EXPECT_FALSE(c.bIsLockedEQ());  // a locked crossover is still summed
  cFilter.m_ulType = 0;
  cFilter.m_ucBypass = 1;
  c.vCalculate(SCurveAxis::cAt(500), sRules(CURVE_RULES_BUTTON));
  EXPECT_EQ(c.m_cPoints[0].dMagnitude, 0.0);
}

}  // namespace
