/*
 * Draws one channel's EQ graph by adding up its filters' responses, and answers parameter changes
 * and double clicks with rectangles to redraw. A parameter change only marks curve records; the
 * next draw recomputes the marked ones in bRecalculate, and vBuildSums turns the unlocked records
 * into sums and screen points that stay cached in the control. A draw lays down the cached
 * background image, then the curves, the other graphs' overlays and the handles, so later items
 * cover earlier ones.
 */
#include "Core/Controls/PEQControl.h"

#include <cmath>
#include <cstdio>

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/XPGraphics.h"

namespace {
constexpr double TWO_PI = 6.283185307;
const CXPColour WHITE(255, 255, 255, 255);
}  // namespace

// Limits are in hundredths: -1800 to 1800 is -18 to +18 dB, and 1000 to 2000000 is 10 Hz to 20
// kHz.
CPEQControl::CPEQControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle)
    : CEQGraphBase(pcParent, rc, cParamRef, ulStyle, -1800, 1800, 1000, 2000000, 3, 40) {}

// Recomputes only the records that ask for it and tells whether there were any. A caller must pass
// a true result on to vBuildSums, or the cached sums keep showing the old curves.
bool CPEQControl::bRecalculate() {
  const SCurveAxis cAxis = cGraphAxis(PEQ_NUM_FREQS);
  SCurveRules cRules;
  cRules.ulKind = CURVE_RULES_PEQ;
  cRules.ulSampleRate = m_ulSampleRate;
  cRules.dBottomDB = m_lMinGain / 100;
  bool bAny = false;
  for (CCurveData* pc : m_cCurveData)
    if (pc->bNeedsCalculate(cAxis)) {
      pc->vCalculate(cAxis, cRules);
      bAny = true;
    }
  return bAny;
}

void CPEQControl::vBuildSums() {
  const SEQGraphScale s = sGetScale();
  // The loop below reads points 0 to W inclusive of each record, so W itself must stay below
  // PEQ_NUM_FREQS. Otherwise the old sums and points are left as they were.
  if (s.W < 0 || s.W >= (LONG32)PEQ_NUM_FREQS) return;
  const size_t n = static_cast<size_t>(s.W) + 1;
  m_dSumMagnitude.resize(n);
  m_dSumPhase.resize(n);
  m_ptCurve.resize(n);
  m_ptPhaseCurve.resize(n);
  for (LONG32 k = 0; k <= s.W; ++k) {
    double M = 0.0, P = 0.0;
    for (const CCurveData* pc : m_cCurveData) {
      if (pc->bIsLockedEQ()) continue;
      // Filters in series multiply their responses, which for logarithmic magnitudes and for
      // phases is a plain sum.
      M += pc->m_cPoints[k].dMagnitude;
      P += pc->m_cPoints[k].dPhase;
    }
    const double x = m_rcControl.left + m_rcGraph.left + k;
    m_dSumMagnitude[k] = M;
    m_ptCurve[k] = {x, dMagnitudeY(s, M)};
    m_dSumPhase[k] = P;
    // Only the drawn value is wrapped; m_dSumPhase keeps the running total. A sum of 4 rad becomes
    // about -2.28, and a full turn spans the height H, so +pi lies H / 2 above y0.
    P = std::remainder(P, TWO_PI);  // into -pi .. pi
    m_ptPhaseCurve[k] = {x, m_rcControl.top + s.y0 - P * s.H / TWO_PI};
  }
}

void CPEQControl::vUpdateCurves() {
  // bRecalculate stands first so that it runs every time; the size test catches a changed width
  // when no record was marked.
  if (bRecalculate() || m_ptCurve.size() != static_cast<size_t>(sGetScale().W + 1)) vBuildSums();
}

void CPEQControl::vAddPhaseScale(CXPGraphicsContext* pc) {
  const float fScale = m_cImage.fGetScale();
  CXPColour cPhaseText = m_cPhaseColour;
  auto* pcDevice = dynamic_cast<CDSPDevice*>(pcCore()->pcFindDevice(m_cParamRef.ulGetDeviceID()));
  if (pcDevice && (pcDevice->bIsTrelisDevice() || pcDevice->bIsMarvikDevice())) cPhaseText = WHITE;
  SEQBackground s;
  s.rcGraph = m_rcGraph;
  s.lMinGain = m_lMinGain;
  s.lMaxGain = m_lMaxGain;
  const LONG32 lWidth = m_rcControl.lGetWidth();
  pc->vSaveState();
  // One device pixel wide; the half-pixel shift centres each line on a pixel. At scale 2 that is a
  // width of 0.5 and a shift of 0.25.
  pc->vSetLineWidth(1.0 / fScale);
  pc->vTranslate(0.5 / fScale, 0.5 / fScale);
  pc->vSetStrokeColour(1, 1, 1, 1);
  char ach[16];
  for (const auto& [g, y] : vecEQGainLines(s)) {
    pc->vStrokeLine(m_rcGraph.right + 3, y, m_rcGraph.right, y);
    // The phase labels share the gain grid lines: 1800 (18 dB) reads "+180" and -600 reads "-60",
    // which agrees with the phase curve's half turn per half height.
    std::snprintf(ach, sizeof(ach), g > 0 ? "+%d" : "%d", static_cast<int>(g / 10));
    vDrawText(pc, CXPRect(m_rcGraph.right + 4, y - 5, lWidth, y + 5), "Helvetica", 10, ach,
              XP_TEXT_LEFT | XP_TEXT_VCENTRE, cPhaseText);
  }
  // The titles near the image's edges, reading upward.
  const LONG32 lTitleY = m_rcGraph.top + m_rcGraph.lGetHeight() / 2 + 30;
  vDrawRotatedText(pc, CXPPoint(11, lTitleY), "Helvetica", 10, "Gain / dB", 0, WHITE, 270);
  vDrawRotatedText(pc, CXPPoint(lWidth - 2, lTitleY), "Helvetica", 10, "Phase / degrees", 0, cPhaseText, 270);
  pc->vRestoreState();
}

void CPEQControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!bIsVisible()) return;
  pcContext->vSaveState();
  if (CXPGraphicsContext* pcImage = pcRebuildBackground(pcContext))
    if (m_bShowPhase) vAddPhaseScale(pcImage);
  m_cImage.vDraw(pcContext, m_rcControl);
  // The background, whose scales lie outside the graph, has to be drawn before this clip is set.
  pcContext->vClipToRect(rcGetGraphRect());
  vDrawCurves(pcContext);
  if (m_bShowOtherGraphs)
    for (CPEQControl* pc : m_cOtherGraphs)
      if (pc && pc != this) vDrawOverlay(pcContext, *pc);
  if (bParamEnabled()) vDrawHandles(pcContext);
  pcContext->vRestoreState();
}

void CPEQControl::vDrawCurves(CXPGraphicsContext* pcContext) {
  // Recomputed before anything is drawn, because the selected area below reads the band's own
  // points, not the sums.
  const bool bAny = bRecalculate();
  const SEQGraphScale s = sGetScale();
  if (s.W < 0) return;
  if (m_lSelectedBand >= 0 && m_lSelectedBand < static_cast<LONG32>(m_cCurveData.size()) &&
      m_cCurveData[m_lSelectedBand]->m_pcFilter->m_ucLock == 0)
    vFillSelectedArea(pcContext, s, m_cCurveData[m_lSelectedBand]->m_cPoints.data());
  if (bAny || m_ptCurve.size() != static_cast<size_t>(s.W + 1)) vBuildSums();
  if (m_cCurveData.empty()) return;
  const SCurveStroke sSum{m_ptCurve.data(), static_cast<ULONG32>(m_ptCurve.size()), m_cCurveColour};
  if (m_bShowPhase)
    vStrokeCurves(pcContext, sSum, {m_ptPhaseCurve.data(), static_cast<ULONG32>(m_ptPhaseCurve.size()), m_cPhaseColour});
  else
    vStrokeCurves(pcContext, sSum);
}

void CPEQControl::vDrawOverlay(CXPGraphicsContext* pcContext, CPEQControl& cOther) {
  // The other graph may not have been drawn since its last change, so its cache is brought up to
  // date here. Its points include its own control's position and line up with this graph only if
  // both controls share a rectangle.
  cOther.vUpdateCurves();
  if (cOther.m_ptCurve.empty() || cOther.m_cCurveData.empty()) return;
  pcContext->vSetLineWidth(3);
  CXPContextColour c = cXPTextColour(cOther.m_cCurveColour);
  c.m_dAlpha = 0.25;
  pcContext->vSetStrokeColour(c);
  vStrokePolyline(pcContext, cOther.m_ptCurve.data(), static_cast<ULONG32>(cOther.m_ptCurve.size()));
}

CXPRect CPEQControl::rcGetHandleRect(ULONG32 ulIndex) const {
  if (ulIndex >= m_cCurveData.size()) return CXPRect();
  const CFilterObj* pf = m_cCurveData[ulIndex]->m_pcFilter;
  // Crossover filters and locked bands have no handle.
  if (CFilterObj::bIsXoverType(pf->m_ulType) || pf->m_ucLock != 0) return CXPRect();
  // Types after the high shelf have no gain to drag and sit on the 0 dB line; for the others a
  // gain of 650 puts the handle at 6.5 dB.
  return sGetScale().rcHandle(pf->m_ulFrequency, pf->m_ulType <= FILTER_TYPE_HIGH_SHELF ? pf->m_lGain / 100.0 : 0.0);
}

void CPEQControl::vDrawHandles(CXPGraphicsContext* pc) {
  vDrawHandleCircles(pc);
  for (ULONG32 i = 0; i < m_cCurveData.size(); ++i) {
    const CXPRect rc = rcGetHandleRect(i);
    const ULONG32 t = m_cCurveData[i]->m_pcFilter->m_ulType;
    if (rc.bIsNull() || (t != FILTER_TYPE_ALLPASS && t != FILTER_TYPE_PHASE)) continue;
    vDrawText(pc, CXPRect(rc.left, rc.top - rc.lGetHeight(), rc.right, rc.top), "Helvetica", 8,
              t == FILTER_TYPE_ALLPASS ? "AP" : "Ph", XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, WHITE);
  }
}

void CPEQControl::vOnDoubleClick(const CXPPoint& pt, std::vector<CXPRect>& cUpdateRects) {
  if (lHitHandle(pt) >= 0) return;
  m_bShowPhase = !m_bShowPhase;
  m_cImage.vRelease();  // rebuilt with or without the phase scale at the next draw
  // The whole control, since the phase scale lies beside the graph.
  cUpdateRects.push_back(m_rcControl);
}

CXPRect CPEQControl::rcOnParamChanged(const CParam& cParam) {
  // bMark comes before the visibility test so that a hidden graph still has its curves marked and
  // is right when shown again.
  if (m_cCurveData.bMark(cParam.cGetParamRef(), m_cParamRef.ulGetDeviceID(), m_cParamRef.ulGetChannel(), 3) &&
      bIsVisible())
    return m_rcControl;
  return CXPRect();
}

bool CPEQControl::bIsControlParam(const CParam& cParam) {
  const CParamRef& c = cParam.cGetParamRef();
  return c.ulGetDeviceID() == m_cParamRef.ulGetDeviceID() && c.ulGetChannel() == m_cParamRef.ulGetChannel() &&
         c.ulGetObject() == 3 && m_cParamRef.ulGetIndex() < m_cCurveData.size();
}
