/*
 * Maps gain and frequency to panel positions and back, and builds the shared drawing and mouse
 * editing of the EQ graphs on that mapping. A scale is made from the current rectangles and limits
 * whenever one is needed, so painting, hit testing and dragging agree. Derived graphs supply the
 * handle rectangles and the record count; a press selects a band through them, and moves and wheel
 * turns then write that band's parameters. vSetRect has to run before the graph area is used,
 * because it alone computes that area here.
 */
#include "Core/Controls/EQGraphBase.h"

#include <cmath>
#include <cstdio>

#include "Core/AppProperties.h"
#include "Core/Controls/BaseControlPanel.h"
#include "Core/Core.h"
#include "Core/UndoRedo.h"
#include "Core/XPGraphics.h"

SEQGraphScale::SEQGraphScale(const CXPRect& rcC, const CXPRect& rcG, LONG32 lMin, LONG32 lMax, ULONG32 ulMinF,
                             ULONG32 ulMaxF)
    : rcControl(rcC), rcGraph(rcG), lMinGain(lMin), lMaxGain(lMax), ulMinFreq(ulMinF), ulMaxFreq(ulMaxF) {
  W = rcG.lGetWidth();
  H = rcG.lGetHeight();
  const LONG32 lSpan = (lMax - lMin) / 100;
  U = lSpan > 0 ? H / static_cast<double>(lSpan) : 0.0;
  y0 = rcG.top + (lMax / 100) * U;
  // Logarithms of the frequency in Hz: 1000 is 10 Hz and gives 1, 2000000 is 20 kHz and gives
  // about 4.3. The lower limit must be above 0.
  L0f = std::log10(ulMinF / 100.0f);
  L1f = std::log10(ulMaxF / 100.0f);
}

LONG32 SEQGraphScale::lFrequencyX(ULONG32 ulFrequency) const {
  // A frequency of 0 has no place on a log axis: it stands at the bottom end.
  const float fLog = ulFrequency > 0 ? std::log10(ulFrequency / 100.0f) : L0f;
  const float fSpan = L1f - L0f;
  // On an axis from 10 Hz to 20 kHz, 1 kHz lies (3 - 1) / 3.301, about 61 percent, along the
  // width. The result is not limited: a frequency below the axis falls left of the graph.
  const double dX = fSpan != 0 ? (fLog - L0f) * W / fSpan : 0.0;
  return static_cast<LONG32>(rcControl.left + rcGraph.left + dX);
}

CXPRect SEQGraphScale::rcHandle(ULONG32 ulFrequency, double dGainDB) const {
  const LONG32 x = lFrequencyX(ulFrequency);
  // Panel y grows downwards, so gain is subtracted. It is not limited here, and a gain beyond the
  // axis puts the handle outside the graph.
  const LONG32 y = static_cast<LONG32>(rcControl.top + y0 - dGainDB * U);
  const LONG32 r = static_cast<LONG32>(ulScale(10));
  return CXPRect(x - r, y - r, x + r, y + r);
}

// The inverse of the handle position: with U = 10, a point 30 units above the 0 dB line gives 300,
// which is 3 dB. A graph without width answers the lowest frequency, and one without a gain scale
// answers 0 dB, limited to the axis.
void SEQGraphScale::vPointToGainAndFrequency(const CXPPoint& pt, LONG32& lGain, ULONG32& ulFrequency) const {
  // Limited in double before the conversion: a point far off a flat graph
  // would overflow an int32.
  const double dGain = U > 0 ? (rcControl.top + y0 - pt.y) / U * 100 : 0.0;
  lGain = dGain <= lMinGain ? lMinGain : dGain >= lMaxGain ? lMaxGain : static_cast<LONG32>(dGain);
  const float fFraction = W > 0 ? static_cast<float>(pt.x - rcControl.left - rcGraph.left) / W : 0.0f;
  const double dFreq = 100.0 * std::pow(10.0, L0f + (L1f - L0f) * fFraction);
  ulFrequency = dFreq <= ulMinFreq ? ulMinFreq : dFreq >= ulMaxFreq ? ulMaxFreq : static_cast<ULONG32>(dFreq);
}

void vStrokePolyline(CXPGraphicsContext* pcContext, const SGraphPoint* p, ULONG32 n) {
  // Must precede the read of p[0], which an empty curve does not have.
  if (n == 0) return;
  pcContext->vBeginPath();
  pcContext->vMoveTo(p[0].x, p[0].y);
  for (ULONG32 k = 1; k < n; ++k) pcContext->vAddLineTo(p[k].x, p[k].y);
  pcContext->vStrokePath();
}

void CEQGraphBase::vStrokeCurves(CXPGraphicsContext* pcContext, const SCurveStroke& sFirst,
                                 const SCurveStroke& sSecond) {
  auto vPaint = [&](CXPGraphicsContext* pc) {
    pc->vSetLineWidth(3);
    for (const SCurveStroke* ps : {&sFirst, &sSecond}) {
      if (!ps->p || ps->n == 0) continue;
      pc->vSetStrokeColour(cXPTextColour(ps->cColour));
      vStrokePolyline(pc, ps->p, ps->n);
    }
  };
  if (!m_bCacheLayers) {
    vPaint(pcContext);
    return;
  }
  // Both counts are in the key because the points follow without a separator: curves of 3 and 2
  // points could otherwise give the same bytes as curves of 2 and 3.
  std::string strKey = strLayerKey(sFirst.n, sFirst.cColour, sSecond.n, sSecond.cColour);
  for (const SCurveStroke* ps : {&sFirst, &sSecond})
    if (ps->p) strKey.append(reinterpret_cast<const char*>(ps->p), ps->n * sizeof(SGraphPoint));
  m_cCurveLayer.vDraw(pcContext, rcGetGraphRect(), strKey, vPaint);
}

void vAddAreaPath(CXPGraphicsContext* pc, const SEQGraphScale& s, const SCurvePoint* p, double dFactor,
                  double dShift) {
  const double dLeft = s.rcControl.left + s.rcGraph.left + dShift;
  const double dY0 = s.rcControl.top + s.y0 + dShift;
  const double dBottom = s.lMinGain / 100, dTop = s.lMaxGain / 100;
  pc->vBeginPath();
  pc->vMoveTo(dLeft, dY0);
  // One point per unit of width with both edges included, so p must hold W + 1 points.
  for (LONG32 k = 0; k <= s.W; ++k) {
    double m = p[k].dMagnitude * dFactor;
    // A magnitude of 24 dB on an 18 dB axis is drawn at 18, which keeps the area inside the graph.
    m = m < dBottom ? dBottom : m > dTop ? dTop : m;
    pc->vAddLineTo(dLeft + k, dY0 - m * s.U);
  }
  // Ends on the 0 dB line, where the path began, so that closing it runs along that line.
  pc->vAddLineTo(s.rcControl.left + s.rcGraph.right + dShift, dY0);
  pc->vClosePath();
}

CEQGraphBase::CEQGraphBase(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef, ULONG32 ulStyle,
                           LONG32 lMinGain, LONG32 lMaxGain, ULONG32 ulMinFreq, ULONG32 ulMaxFreq,
                           ULONG32 ulBandObject, ULONG32 ulRightMargin)
    : CBaseControl(pcParent, rc, cParamRef, ulStyle),
      m_lMaxGain(lMaxGain),
      m_lMinGain(lMinGain),
      m_ulMaxFreq(ulMaxFreq),
      m_ulMinFreq(ulMinFreq),
      m_ulBandObject(ulBandObject),
      m_ulRightMargin(ulRightMargin) {}

SEQGraphScale CEQGraphBase::sGetScale() const {
  return SEQGraphScale(m_rcControl, m_rcGraph, m_lMinGain, m_lMaxGain, m_ulMinFreq, m_ulMaxFreq);
}

CXPRect CEQGraphBase::rcGetGraphRect() const {
  CXPRect rc = m_rcGraph;
  rc.vOffset(m_rcControl.left, m_rcControl.top);
  return rc;
}

void CEQGraphBase::vSetRect(const CXPRect& rc) {
  // Control-local, unlike m_rcControl. Where ulScale leaves values unchanged, a 400 by 200 control
  // with a right margin of 20 gets the area 40, 10 to 380, 170. The casts keep the subtractions
  // signed for a control smaller than its margins.
  m_rcGraph = CXPRect(ulScale(40), ulScale(10), rc.lGetWidth() - static_cast<LONG32>(ulScale(m_ulRightMargin)),
                      rc.lGetHeight() - static_cast<LONG32>(ulScale(30)));
  // Compared before the assignment below, which would hide the change.
  if (!(m_rcControl == rc)) vNoteGeometryChange();
  m_rcControl = rc;
}

CXPRect CEQGraphBase::rcOnMouseLeave() {
  m_bMouseOver = false;
  CXPRect rc;
  bUnionRect(rc, m_rcControl, rcGetUpdateRect());
  return rc;
}

bool CEQGraphBase::bIsBandEditable(LONG32 lBand) const {
  // The range test comes first, so that -1, no selection, is not turned into a huge index for
  // rcGetHandleRect.
  return lBand >= 0 && lBand < static_cast<LONG32>(ulGetNumRecords()) &&
         !rcGetHandleRect(static_cast<ULONG32>(lBand)).bIsNull();
}

LONG32 CEQGraphBase::lHitHandle(const CXPPoint& pt) const {
  // Where handles overlap, the lowest index wins.
  for (ULONG32 i = 0; i < ulGetNumRecords(); ++i) {
    const CXPRect rc = rcGetHandleRect(i);
    if (!rc.bIsNull() && rc.bContainsPoint(pt)) return static_cast<LONG32>(i);
  }
  return -1;
}

CXPGraphicsContext* CEQGraphBase::pcRebuildBackground(CXPGraphicsContext* pcContext) {
  // Only the rectangle and the state of the image are tested. A change of colours or axis limits
  // alone does not rebuild the background; the image has to be dropped for that.
  if (m_rcControl == m_rcImage && m_cImage.bIsBuiltFor(m_rcControl)) return nullptr;
  m_rcImage = m_rcControl;
  CXPGraphicsContext* pc = m_cImage.pcBegin(pcContext, m_rcControl);
  // To the caller this looks the same as an image that is still valid: there is nothing to add to.
  if (!pc) return nullptr;
  SEQBackground s;
  s.lWidth = m_rcControl.lGetWidth();
  s.lHeight = m_rcControl.lGetHeight();
  s.rcGraph = m_rcGraph;
  s.ulMinFreq = m_ulMinFreq;
  s.ulMaxFreq = m_ulMaxFreq;
  s.lMinGain = m_lMinGain;
  s.lMaxGain = m_lMaxGain;
  s.cMarginColour = m_cMarginColour;
  s.cGradientColour = m_cGradientColour;
  vDrawEQBackground(pc, s, m_cImage.fGetScale());
  return pc;
}

SCurveAxis CEQGraphBase::cGraphAxis(ULONG32 nMax) const {
  const LONG32 W = m_rcGraph.lGetWidth();
  // The W + 1 points must fit a buffer of nMax: with nMax 1000 the graph may be at most 999 units
  // wide.
  if (W > 0) XP_ASSERT(W < (LONG32)nMax);
  return SCurveAxis::cMake(m_ulMinFreq, m_ulMaxFreq, W, W + 1);
}

// Needs a selected band, since -1 would become the largest index. The mouse code uses parameter 1
// for gain, 2 for frequency and 3 for Q.
CParamRef CEQGraphBase::cBandRef(ULONG32 ulParameter) const {
  return CParamRef(m_cParamRef.ulGetDeviceID(), m_cParamRef.ulGetChannel(), m_ulBandObject, ulParameter,
                   static_cast<ULONG32>(m_lSelectedBand), 0);
}

double CEQGraphBase::dMagnitudeY(const SEQGraphScale& s, double M) const {
  const double dBottom = m_lMinGain / 100, dTop = m_lMaxGain / 100;
  M = M < dBottom ? dBottom : M > dTop ? dTop : M;
  return m_rcControl.top + s.y0 - M * s.U;
}

void CEQGraphBase::vFillSelectedArea(CXPGraphicsContext* pc, const SEQGraphScale& s, const SCurvePoint* pPoints) {
  pc->vSetFillColour(1, 1, 1, 0.5);
  vAddAreaPath(pc, s, pPoints, 1.0, 0.5);
  pc->vFillPath();
}

void CEQGraphBase::vDrawHandleCircles(CXPGraphicsContext* pc) {
  pc->vSetLineWidth(1);
  pc->vSetStrokeColour(0.9, 0.9, 0.9, 1.0);
  CXPContextColour cFill = cXPTextColour(m_cGradientColour);
  cFill.m_dAlpha = 0.8;
  char ach[16];
  for (ULONG32 i = 0; i < ulGetNumRecords(); ++i) {
    const CXPRect rc = rcGetHandleRect(i);
    if (rc.bIsNull()) continue;
    pc->vStrokeEllipseInRect(rc.left, rc.top, rc.lGetWidth(), rc.lGetHeight());
    if (static_cast<LONG32>(i) == m_lSelectedBand) {
      pc->vSetFillColour(cFill);
      pc->vFillEllipseInRect(rc.left, rc.top, rc.lGetWidth(), rc.lGetHeight());
    }
    // Labels count from 1, while m_lSelectedBand and the record index count from 0.
    std::snprintf(ach, sizeof(ach), "%d", static_cast<int>(i + 1));
    vDrawText(pc, rc, "Helvetica", 8, ach, XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, CXPColour(255, 255, 255, 255));
  }
}

void CEQGraphBase::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>& cUpdateRects,
                            LONG32 lWheelDelta) {
  switch (ulKind) {
    case XP_MOUSE_LBUTTONDOWN: {
      if (!bParamEnabled()) return;
      const LONG32 lHit = lHitHandle(pt);
      if (lHit >= 0) {
        m_bDragging = true;
        // Cleared at the press, not at the release: each drag gets its own undo record, and a
        // press without a move adds none.
        m_bUndoRecorded = false;
        m_lSelectedBand = lHit;
        cUpdateRects.push_back(m_rcControl);
        vCaptureMouse();
        if (m_pcParent) m_pcParent->vReservedPanelHook10(100, lHit);
      } else if (m_lSelectedBand != -1) {
        m_lSelectedBand = -1;
        cUpdateRects.push_back(m_rcControl);
        if (m_pcParent) m_pcParent->vReservedPanelHook10(100, -1);
      }
      break;
    }
    case XP_MOUSE_LBUTTONUP:
      m_bDragging = false;
      vReleaseMouse();
      break;
    case XP_MOUSE_MOVE: {
      if (!m_bDragging || !bParamEnabled() || !bIsBandEditable(m_lSelectedBand)) return;
      LONG32 lGain;
      ULONG32 ulFreq;
      vPointToGainAndFrequency(pt, lGain, ulFreq);
      // Read before anything is written, as it serves both as the undo value and as the comparison
      // for the gain write.
      const CParam cGain = cReadParam(cBandRef(1));
      if (!m_bUndoRecorded) {
        // One record per drag, with the band as it was before it.
        m_bUndoRecorded = true;
        CUndoRedoObject* pcUndo = new CUndoRedoObject(UNDO_REDO_SET_PARAMETERS, new CParam(cGain));
        pcUndo->vAddParam(new CParam(cReadParam(cBandRef(2))));
        // Q belongs to the record because the wheel can change it during the same drag.
        pcUndo->vAddParam(new CParam(cReadParam(cBandRef(3))));
        pcCore()->vAddUndoObject(pcUndo);
      }
      if (lGain != cGain.lGetValue()) {
        CParam c = CParam::cMakeGain(cBandRef(1), lDragGain(lGain));
        vWrite(c, cUpdateRects);
      }
      CParam cFreq(cBandRef(2), ulFreq, PARAM_FREQ);
      vWrite(cFreq, cUpdateRects);
      break;
    }
    case XP_MOUSE_WHEEL: {
      if (!m_bDragging || !bParamEnabled() || !bIsBandEditable(m_lSelectedBand)) return;
      const ULONG32 ulQ = cReadParam(cBandRef(3)).ulGetValue();
      ULONG32 ulNew = 40;
      if (ulQ > 0) {
        // Ten wheel steps double or halve Q: 1000 becomes about 1072 after one step up and 2000
        // after ten. The result is held between 40 and 12800, and a Q of 0, which has no
        // logarithm, goes to 40.
        const uint64_t ull =
            ulRoundFloat(static_cast<float>(std::pow(2.0, std::log2(static_cast<double>(ulQ)) + lWheelDelta * 0.1)));
        ulNew = ull < 40 ? 40 : ull > 12800 ? 12800 : static_cast<ULONG32>(ull);
      }
      CParam c(cBandRef(3), ulNew, PARAM_Q);
      vWrite(c, cUpdateRects);
      break;
    }
    case XP_MOUSE_LBUTTONDBLCLK:
      vOnDoubleClick(pt, cUpdateRects);
      break;
    default:
      break;
  }
}
