#pragma once
// The EQ response maths shared by the EQ button and the three EQ graphs:
// each filter becomes one or more analogue sections
//   H(s) = (a s^2 + b s + c) / (d s^2 + e s + f),  s = j f / corner,
// evaluated on a logarithmic frequency axis and added into a record of
// magnitude (dB) and phase (radians) per point. No toolkit, no system
// object: the controls read their filter objects and call in here.
#include <cstddef>
#include <vector>

#include "Core/XPTypes.h"

class CFilterObj;
class CDEQObj;

constexpr ULONG32 PEQ_NUM_FREQS = 2000;
constexpr ULONG32 DEQ_NUM_FREQS = 2000;
constexpr ULONG32 GEQ_NUM_FREQS = 1550;

// A magnitude term is never below or above these (a point on a section's
// zero, a null of types 11 and 12, gives the floor, not minus infinity).
constexpr double CURVE_MIN_DB = -240.0;
constexpr double CURVE_MAX_DB = 240.0;
constexpr double CURVE_PI = 3.1415926535;

struct SCurvePoint {
  double dMagnitude;  // dB
  double dPhase;      // radians
};

// Point i lies at 10^(dL0 + i * dStep) Hz, i = 0 .. ulNumPoints - 1.
struct SCurveAxis {
  double dL0 = 0.0;
  double dStep = 0.0;
  ULONG32 ulNumPoints = 0;

  // The axis from the bottom to the top frequency (1/100 Hz) cut into
  // ulDivisions steps, with ulNumPoints points from the bottom: the EQ button
  // takes 100 divisions and 100 points, a graph W divisions and W + 1 points
  // (the last on the top frequency). No points for 0 divisions or a
  // frequency of 0.
  static SCurveAxis cMake(ULONG32 ulMinFreq, ULONG32 ulMaxFreq, LONG32 lDivisions, LONG32 lNumPoints);
  // One point at a frequency in Hz (tests and measurements).
  static SCurveAxis cAt(double dHz);
  double dFrequency(ULONG32 i) const;
};

// Which rules a curve follows.
enum ECurveRules : ULONG32 {
  CURVE_RULES_BUTTON = 0,  // the table as it stands; peak rule for type 0
  CURVE_RULES_PEQ = 1,     // gain-scaled Q, phase angle, Bessel corner limits, notch and all-pass rules
  CURVE_RULES_DEQ = 2,     // gain-scaled Q; flat at range 0; types 3 and 4 give nothing; no notch rule
  CURVE_RULES_GEQ = 3      // one gain-scaled peaking section per band, no peak rule
};

struct SCurveRules {
  ULONG32 ulKind = CURVE_RULES_BUTTON;
  ULONG32 ulSampleRate = 96000;  // Bessel corner limits (PEQ)
  double dBottomDB = -18.0;      // the notch floor (PEQ)
};

// The settings of one filter, in the units of the filter objects.
struct SFilterSettings {
  ULONG32 ulType = 0;
  ULONG32 ulFrequency = 0;  // 1/100 Hz
  ULONG32 ulQ = 0;          // 1/100; degrees for the phase type
  LONG32 lGain = 0;         // 1/100 dB
  bool bBypass = false;
};

// One analogue section at its corner frequency (Hz).
struct SCurveSection {
  double a, b, c, d, e, f;
  double dCorner;
};

// The sections of a filter under the rules, in evaluation order; empty when
// the filter contributes nothing (bypassed, no gain, a crossover at 10 Hz or
// below, an unknown type, a frequency or Q of 0).
std::vector<SCurveSection> vecCurveSections(const SFilterSettings& s, const SCurveRules& r);

// The complex response of one section at f Hz, as magnitude (dB, limited to
// CURVE_MIN_DB .. CURVE_MAX_DB) and phase.
SCurvePoint sEvaluateSection(const SCurveSection& c, double dHz);

// Computes a filter's record: unless bAccumulate, the points are set to 0
// first; then every section is added at every point, with the rules' peak,
// notch and all-pass terms.
void vCalcFilterCurve(SCurvePoint* pPoints, const SCurveAxis& cAxis, const SFilterSettings& s, const SCurveRules& r,
                      bool bAccumulate = false);

// The magnitude in dB of the filter alone at one frequency (no peak rule).
double dFilterMagnitudeAt(const SFilterSettings& s, const SCurveRules& r, double dHz);

// A record's points are sized when it is first computed, to what its user
// draws (a graph its width plus one, the EQ button 100): a panel holds one
// record per band, per graph and per button, most of them never shown.

// The points a record holds for an axis: at most nMax, and at least the one
// a graph of width 0 reads (its axis has none; the point stays 0).
inline size_t ulRecordPoints(const SCurveAxis& cAxis, ULONG32 nMax) {
  return cAxis.ulNumPoints < 1 ? 1 : cAxis.ulNumPoints < nMax ? cAxis.ulNumPoints : nMax;
}

// One record per filter of a channel.
class CCurveData {
 public:
  explicit CCurveData(CFilterObj* pFilter);
  SFilterSettings sGetSettings() const;
  // Recomputes the record and clears the flag.
  void vCalculate(const SCurveAxis& cAxis, const SCurveRules& r);
  // Flagged, or computed for another number of points (a resized graph).
  bool bNeedsCalculate(const SCurveAxis& cAxis) const {
    return m_bRecalculate || m_cPoints.size() != ulRecordPoints(cAxis, PEQ_NUM_FREQS);
  }
  // An EQ band with a non-zero lock byte is left out of the sums.
  bool bIsLockedEQ() const;

  bool m_bRecalculate = true;
  std::vector<SCurvePoint> m_cPoints;  // empty until computed
  CFilterObj* m_pcFilter;  // not owned
};

// One record per dynamic-EQ band: the band at its signed range (negated in
// the cutting modes 2 and 8).
class CDEQCurveData {
 public:
  explicit CDEQCurveData(CDEQObj* pFilter);
  SFilterSettings sGetSettings() const;
  LONG32 lGetSignedRange() const;
  void vCalculate(const SCurveAxis& cAxis);
  bool bNeedsCalculate(const SCurveAxis& cAxis) const {
    return m_bRecalculate || m_cPoints.size() != ulRecordPoints(cAxis, DEQ_NUM_FREQS);
  }

  bool m_bRecalculate = true;
  std::vector<SCurvePoint> m_cPoints;  // empty until computed
  CDEQObj* m_pcFilter;  // not owned
};

// One band of the graphic EQ: magnitudes only.
class CGEQCurveData {
 public:
  // The band at its centre (1/100 Hz) with its gain and proportional Q.
  void vCalculate(const SCurveAxis& cAxis, ULONG32 ulFrequency, LONG32 lGain, ULONG32 ulQ);
  bool bNeedsCalculate(const SCurveAxis& cAxis) const {
    return m_bRecalculate || m_dMagnitude.size() != ulRecordPoints(cAxis, GEQ_NUM_FREQS);
  }

  bool m_bRecalculate = true;
  std::vector<double> m_dMagnitude;  // empty until computed
};

// The signed range the graphs draw a dynamic-EQ band at.
LONG32 lDEQSignedRange(LONG32 lRange, ULONG32 ulMode);

// Bessel corner limit: 22 kHz at 48 kHz, else 44 kHz; then at least 10 Hz.
double dClampBesselCorner(double dHz, ULONG32 ulSampleRate);
