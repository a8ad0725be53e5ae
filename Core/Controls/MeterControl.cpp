/*
 * Draws vertical level and gain-reduction meters as a plain bar or as a stack of segments. Both
 * kinds save the context state, let the base class paint the scale, turn the parameter value into
 * a fraction f from 0 to 1, and pass it to vDrawBar or vDrawSegments; vEndDraw then closes the
 * pass. m_bFullRedraw ties drawing to invalidation: setting the rectangle or the visibility raises
 * it, a finished pass clears it, and until then updates ask for the whole control.
 */
#include "Core/Controls/MeterControl.h"

#include <cmath>

#include "Core/AppProperties.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

// The range is in hundredths of a dB with a mark at steps of 500, both ends included: 6000 gives
// 13 marks. Without a range there is one mark, too few for a scale.
CBarMeterControl::CBarMeterControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                                   ULONG32 ulStyle, LONG32 lRange, ULONG32 ulSegmentedBit)
    : CBaseControl(pcParent, rc, cParamRef, ulStyle),
      m_lRange(lRange),
      m_ulNumMarks(lRange > 0 ? static_cast<ULONG32>(lRange / 500 + 1) : 1),
      m_cScaleColour(255, 255, 255, 255),
      m_ulSegmentedBit(ulSegmentedBit) {}

// The bar is the middle half of the control: a width of 20 gives 5 to 15. Integer division can
// make this rectangle slightly wider than the painted bar but not narrower.
CXPRect CBarMeterControl::rcGetBarRect() const {
  const CXPRect& R = m_rcControl;
  const LONG32 w = R.right - R.left;
  return CXPRect(R.left + w / 4, R.top, R.right - w / 4, R.bottom);
}

CXPRect CBarMeterControl::rcOnParamChanged(const CParam&) {
  if (!bIsVisible()) return CXPRect();
  return m_bFullRedraw ? m_rcControl : rcGetUpdateRect();
}

void CBarMeterControl::vSetRect(const CXPRect& rc) {
  if (!(m_rcControl == rc)) vNoteGeometryChange();
  m_rcControl = rc;
  m_bFullRedraw = true;
}

CXPRect CBarMeterControl::rcGetUpdateRect() {
  return (m_bFullRedraw || bIsSegmented()) ? m_rcControl : rcGetBarRect();
}

CXPRect CBarMeterControl::rcGetValueRect() { return bIsSegmented() ? m_rcControl : rcGetBarRect(); }

void CBarMeterControl::vSetVisible(bool bVisible) {
  if (m_bVisible != bVisible) vNoteGeometryChange();
  m_bVisible = bVisible;
  m_bFullRedraw = true;
}

void CBarMeterControl::vDrawScale(CXPGraphicsContext* pcContext, const CXPRect& rcDirty, bool bAllowed) {
  // A single mark would make the division by m_ulNumMarks - 1 below a division by zero.
  if (!bAllowed || !m_bShowScale || bIsSegmented() || m_ulNumMarks < 2) return;
  // A meter-only redraw covers the bar alone; anything wider repaints the
  // control from nothing, scale included.
  const CXPRect rcBar = rcGetBarRect();
  const bool bBarOnly = rcDirty.left >= rcBar.left && rcDirty.right <= rcBar.right && rcDirty.top >= rcBar.top &&
                        rcDirty.bottom <= rcBar.bottom;
  if (!m_bFullRedraw && bBarOnly) return;
  const CXPRect& R = m_rcControl;
  auto vPaint = [&](CXPGraphicsContext* pc) {
    pc->vSetLineWidth(1);
    pc->vSetStrokeColour(cXPTextColour(m_cScaleColour));
    pc->vSetLineCap(XP_LINE_CAP_ROUND);
    // With a height of 121 and 13 marks, h is 120 and S is 10. Floor keeps the lines on half
    // units. The last mark would fall on R.bottom + 0.5, where the line after the loop is drawn.
    const double h = R.bottom - R.top - 1;
    const double S = h / (m_ulNumMarks - 1);
    const double s = m_ulNumMinorTicks >= 2 ? S / (m_ulNumMinorTicks - 1) : 0.0;
    for (ULONG32 i = 0; i + 1 < m_ulNumMarks; ++i) {
      const double y = R.top + 1.5 + std::floor(i * S);
      pc->vStrokeLine(R.left + 1.5, y, R.right + 0.5, y);
      if (m_ulNumMinorTicks >= 2)
        for (ULONG32 j = 1; j < m_ulNumMinorTicks; ++j) {
          const double y2 = R.top + 1.5 + std::floor(j * s + i * S);
          pc->vStrokeLine(R.left + 3.5, y2, R.right - 2.5, y2);
        }
    }
    pc->vStrokeLine(R.left + 1.5, R.bottom + 0.5, R.right + 0.5, R.bottom + 0.5);
  };
  if (!m_bCacheLayers) {
    vPaint(pcContext);
    return;
  }
  // Dozens of round-capped lines a meter, the same at every full paint: one
  // copy of a layer instead. The caps reach one unit beyond the right and
  // bottom edges.
  const CXPRect rcLayer(R.left, R.top, R.right + 2, R.bottom + 2);
  // The key holds what vPaint reads apart from the position; a new input to the drawing has to be
  // added to it, or an outdated layer could be reused.
  m_cScaleLayer.vDraw(pcContext, rcLayer,
                      strLayerKey(R.lGetWidth(), R.lGetHeight(), m_ulNumMarks, m_ulNumMinorTicks, m_cScaleColour),
                      vPaint);
}

void CBarMeterControl::vDrawBar(CXPGraphicsContext* pcContext, const CXPGradient& cGradient, double f,
                                bool bFromTop) {
  const CXPRect& R = m_rcControl;
  const LONG32 w = R.right - R.left, h = R.bottom - R.top;
  const LONG32 lLit = static_cast<LONG32>(f * h);
  const double x = R.left + w / 4;
  pcContext->vSetFillColour(CXPContextColour(0.2, 0.2, 0.2, 1));
  pcContext->vFillRect(x, bFromTop ? R.top + lLit : R.top, w / 2, h - lLit);
  pcContext->vSaveState();
  // The clip cuts a gradient that spans the whole control, so a colour belongs to a height and not
  // to the level.
  pcContext->vClipToRect(x, bFromTop ? R.top : R.bottom - lLit, w / 2, lLit);
  pcContext->vDrawLinearGradient(cGradient, R.left, R.top, R.left, R.bottom, 0);
  pcContext->vRestoreState();
}

void CBarMeterControl::vDrawSegments(CXPGraphicsContext* pcContext, const CXPGradient& cGradient, double f,
                                     bool bFromTop) {
  const CXPRect& R = m_rcControl;
  pcContext->vSetFillColour(CXPContextColour(0.1, 0.1, 0.1, 1));
  pcContext->vFillRect(R);
  const ULONG32 n = ulSegments();
  if (n == 0) {  // a range under one dB has no segments: one clamped bar
    vDrawBar(pcContext, cGradient, f, bFromTop);
    return;
  }
  const double h = R.bottom - R.top;
  // With h 120 and 60 segments, dGap is 1 and the pitch p is 2: one unit lit, one dark. Despite
  // its name dGap is the lit height.
  const double dGap = (h - n) / n;
  const double p = dGap + 1.0;
  const LONG32 lLit = lRoundFloat(static_cast<float>(m_lRange * f / 100.0));
  for (LONG32 i = 0; i < lLit; ++i) {
    const double y = bFromTop ? R.top + i * p : R.bottom - std::floor((i + 1) * p);
    const double dH = bFromTop ? dGap : std::floor(dGap);
    if (y == std::floor(y) && dH == std::floor(dH)) {
      // Whole units: the context's rectangle fill paints what the clip and
      // the gradient paint, without a clip and a state a segment.
      const CXPRect rc(R.left, static_cast<LONG32>(y), R.right, static_cast<LONG32>(y + dH));
      pcContext->vFillRectLinearGradient(rc, cGradient, R.left, R.top, R.left, R.bottom, 0);
      continue;
    }
    pcContext->vSaveState();
    pcContext->vClipToRect(R.left, y, R.right - R.left, dH);
    pcContext->vDrawLinearGradient(cGradient, R.left, R.top, R.left, R.bottom, 0);
    pcContext->vRestoreState();
  }
}

// Restores the state saved at the start of vDrawQuartzMac, so a path past that save has to end
// here. m_fLastLevel gets the unlit share, 1 - f.
void CBarMeterControl::vEndDraw(CXPGraphicsContext* pcContext, double f) {
  m_bFullRedraw = false;
  m_fLastLevel = static_cast<float>(1.0 - f);
  pcContext->vRestoreState();
}

// --- level meter ---

CMeterControl::CMeterControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                             ULONG32 ulStyle, LONG32 lRange)
    : CBarMeterControl(pcParent, rc, cParamRef, ulStyle, lRange, METER_STYLE_SEGMENTED) {}

void CMeterControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  // Leaves before the state is saved and without clearing m_bFullRedraw, so a full repaint
  // requested while hidden stays pending.
  if (!bIsVisible()) return;
  pcContext->vSaveState();
  const bool bBlank = !bIsSegmented() && (m_ulStyle & METER_STYLE_BLANK);
  vDrawScale(pcContext, rcDirty, !bBlank);

  const CParam cParamMax = cReadParam(CParamRef(m_cParamRef.ulGetDeviceID(), m_cParamRef.ulGetChannel(),
                                                m_cParamRef.ulGetObject(), 1, 0, 0));
  XP_ASSERT(cParamMax.ulGetParamType() == PARAM_GAIN);
  // The scale hangs from the maximum: with 2000 and a range of 6000 the floor is -4000, and a
  // value of -1000 gives f 0.5.
  const double dFloor = static_cast<double>(cParamMax.lGetValue()) - m_lRange;
  const double v = dNumericValue(cReadValue());
  double f;
  if (m_lRange > 0) {
    f = (v - dFloor) / m_lRange;
    // Adds half a segment, which makes the later rounding light a segment already begun: 20 above
    // the floor gives 0.2 + 0.5 = 0.7, so one segment.
    if (bIsSegmented()) f += 50.0 / m_lRange;
  } else {
    f = v >= cParamMax.lGetValue() ? 1.0 : 0.0;  // no range: full at the maximum
  }
  // Clamped after the half segment is added, so a value at the maximum cannot light one too many.
  f = dClamp01(f);

  const CXPGradient cGradient(std::vector<CXPContextColour>{CXPContextColour(0.9, 0, 0, 1), CXPContextColour(0.9, 0.9, 0, 1),
                                                            CXPContextColour(0, 0.9, 0, 1)});
  if (bIsSegmented())
    vDrawSegments(pcContext, cGradient, f, false);
  else if (!bBlank)
    vDrawBar(pcContext, cGradient, f, false);
  vEndDraw(pcContext, f);
}

// --- gain-reduction meter ---

CGRMeterControl::CGRMeterControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                                 ULONG32 ulStyle, LONG32 lRange)
    : CBarMeterControl(pcParent, rc, cParamRef, ulStyle, lRange, GR_METER_STYLE_SEGMENTED) {}

void CGRMeterControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  if (!bIsVisible()) return;
  pcContext->vSaveState();
  vDrawScale(pcContext, rcDirty, true);
  const double v = dNumericValue(cReadValue());
  double f = 0.0;
  if (m_lRange > 0) {
    // Reduction is a negative value, so the sign is turned: -600 with a range of 2400 fills a
    // quarter of a plain bar, from the top down.
    f = -v / m_lRange;
    if (bIsSegmented()) f += 50.0 / m_lRange;
  }
  f = dClamp01(f);
  const CXPGradient cGradient(std::vector<CXPContextColour>{CXPContextColour(0.9, 0.9, 0, 1),
                                                            CXPContextColour(0.9, 0.45, 0, 1),
                                                            CXPContextColour(0.9, 0, 0, 1)});
  if (bIsSegmented())
    vDrawSegments(pcContext, cGradient, f, true);
  else
    vDrawBar(pcContext, cGradient, f, true);
  vEndDraw(pcContext, f);
}
