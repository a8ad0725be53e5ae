/*
 * Turns a numeric parameter's value into an angle, paints it as an arc and a turned cap, and turns
 * vertical drags back into values. The value is read afresh for each paint and each move, so no
 * copy of it is kept here. Painting nests two cached layers: the tick scale and black track lie
 * inside the image of the whole knob. A drag needs its press first, because the press sets the
 * span by which later moves turn a height into a value.
 */
#include "Core/Controls/KnobControl.h"

#include <cmath>
#include <cstdio>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

CKnobControl::CKnobControl(CBaseControlPanel* pcParent, const CXPRect& rc, CXPImage* pcKnobImage,
                           const CParamRef& cParamRef, ULONG32 ulStyle, LONG32 lMin, LONG32 lMax)
    : CBaseControl(pcParent, rc, cParamRef, ulStyle),
      m_cArcColour(255, 170, 204, 255),
      m_cSpareColour(255, 0, 255, 128),
      m_cLabelColour(255, 255, 255, 255),
      m_cScaleColour(255, 255, 255, 255),
      m_cFont("Helvetica", m_cScaleColour, 8.0f),
      m_lMax(lMax),
      m_lMin(lMin),
      m_pcKnobImage(pcKnobImage) {}

double CKnobControl::dValue() { return dNumericValue(cReadValue()); }

// Maps the minimum to 0 and the maximum to 1: on a range of 0 to 100, 25 gives 0.25. A range of no
// width answers 0 instead of dividing by zero.
double CKnobControl::dFraction(double dValue) const {
  if (m_lMax == m_lMin) return 0.0;
  return (dValue - m_lMin) / static_cast<double>(m_lMax - m_lMin);
}

// Spreads the fraction over the sweep: 0.25 between -150 and 150 gives -150 + 0.25 * 300 = -75
// degrees.
float CKnobControl::fGetValueAngle() {
  if (bIsMuted()) return static_cast<float>(m_lEndAngle);
  return static_cast<float>(m_lStartAngle + dFraction(dValue()) * (m_lEndAngle - m_lStartAngle));
}

CXPRect CKnobControl::rcGetPointerRect() {
  const CXPRect& R = m_rcControl;
  const double dCX = R.left + (R.right - R.left) * 0.5, dCY = R.top + (R.bottom - R.top) * 0.5;
  const double dA = dDegreesToRadians(fGetValueAngle());
  // Angle 0 points up and y grows downward, hence the sine for x and the subtracted cosine for y:
  // at 0 degrees, centre (50, 50) and radius 3 give (50, 47).
  const LONG32 lX = static_cast<LONG32>(dCX + m_ulPointerRadius * std::sin(dA));
  const LONG32 lY = static_cast<LONG32>(dCY - m_ulPointerRadius * std::cos(dA));
  return CXPRect(lX - 2, lY - 2, lX + 2, lY + 2);
}

void CKnobControl::vDrawScale(CXPGraphicsContext* pcContext) {
  const CXPRect& R = m_rcControl;
  pcContext->vSetLineWidth(1);
  pcContext->vSetStrokeColour(cXPTextColour(m_cScaleColour));
  const LONG32 r = (R.right - R.left) / 2;
  const double dX = R.left + r, dY = R.top + r;
  auto vTick = [&](float fValue, ULONG32 ulFrom, ULONG32 ulTo) {
    const double dTheta = dDegreesToRadians((fValue - m_lMin) / static_cast<double>(m_lMax - m_lMin) *
                                                (m_lEndAngle - m_lStartAngle) +
                                            m_lStartAngle);
    const double a = r + static_cast<double>(ulScale(ulFrom)), b = r + static_cast<double>(ulScale(ulTo));
    pcContext->vStrokeLine(dX + a * std::sin(dTheta), dY - a * std::cos(dTheta), dX + b * std::sin(dTheta),
                           dY - b * std::cos(dTheta));
  };
  if (m_ulNumMajorTicks == 0) return;
  // One major needs no step: its tick stands at the minimum.
  const float fMajor =
      m_ulNumMajorTicks > 1 ? static_cast<float>(m_lMax - m_lMin) / static_cast<float>(m_ulNumMajorTicks - 1) : 0.0f;
  // Splits a major step into one more part than there are minor ticks: 0 to 90 with 10 majors and
  // 5 minors gives steps of 10 and 10 / 6, about 1.67.
  const float fMinor = fMajor / static_cast<float>(m_ulNumMinorTicks + 1);
  float u = static_cast<float>(m_lMin);
  for (ULONG32 i = 0; i < m_ulNumMajorTicks; ++i) {
    vTick(u, 2, 7);
    const float w = u + fMajor;
    // From the last major, w lies about a step beyond the maximum, so the test against m_lMax ends
    // the minor ticks there. With one major the step is zero and the loop is skipped.
    if (fMinor > 0.0f)
      while (u <= w && u <= static_cast<float>(m_lMax)) {
        vTick(u, 2, 4);
        const float fNext = u + fMinor;
        if (fNext == u) break;  // a step below the float's resolution would never end
        u = fNext;
      }
    // Going on from w rather than from the summed minor steps keeps their rounding errors out of
    // the next major tick.
    u = w;
  }
}

void CKnobControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!bIsVisible()) return;
  const CXPRect& R = m_rcControl;
  const double dCX = R.left + (R.right - R.left) * 0.5, dCY = R.top + (R.bottom - R.top) * 0.5;
  const double dRadius = (R.right - R.left) / 2 - 2;
  pcContext->vSaveState();
  const bool bMuted = bIsMuted();
  const float fAngle = fGetValueAngle();

  // The scale and the black track change only with the look: painted once
  // into an image per look and size unless m_bCacheLayers is off.
  const bool bScale = !(m_ulStyle & KNOB_STYLE_NO_SCALE);
  auto vPaintStatic = [&](CXPGraphicsContext* pc) {
    if (bScale) vDrawScale(pc);
    pc->vSetLineWidth(m_ulLineWidth);
    pc->vSetLineCap(XP_LINE_CAP_ROUND);
    pc->vSetStrokeColour(CXPContextColour(0, 0, 0, 1));
    pc->vBeginPath();
    pc->vAddArc(dCX, dCY, dRadius, dDegreesToArcRadians(m_lStartAngle), dDegreesToArcRadians(m_lEndAngle), true);
    pc->vStrokePath();
  };
  // The value's arc and the turned cap: painted again only when the angle,
  // the mute or the cap changes.
  auto vPaintValue = [&](CXPGraphicsContext* pc) {
    // Two units thinner than the track, which leaves a black rim of one unit on either side. The
    // cast precedes the subtraction because m_ulLineWidth is unsigned and a width of 1 would wrap.
    pc->vSetLineWidth(static_cast<double>(m_ulLineWidth) - 2.0);
    pc->vSetLineCap(XP_LINE_CAP_ROUND);
    pc->vSetStrokeColour(bMuted ? CXPContextColour(1, 0, 0, 1) : CXPContextColour(m_cArcColour));
    pc->vBeginPath();
    pc->vAddArc(dCX, dCY, dRadius, dDegreesToArcRadians(m_lStartAngle), dDegreesToArcRadians(fAngle), true);
    pc->vStrokePath();
    if (m_pcKnobImage) {
      pc->vSaveState();
      // The origin moves to the control's centre before the turn, so the cap, drawn around (0, 0),
      // turns about its own middle.
      pc->vTranslate(R.left + (R.right - R.left) / 2, R.top + (R.bottom - R.top) / 2);
      pc->vRotate(dDegreesToRadians(fAngle));
      const LONG32 w = m_pcKnobImage->GetWidth(), h = m_pcKnobImage->GetHeight();
      m_pcKnobImage->vDraw(pc, CXPRect(-w / 2, -h / 2, w / 2, h / 2));
      pc->vRestoreState();
    }
  };
  if (!m_bCacheLayers) {
    vPaintStatic(pcContext);
    vPaintValue(pcContext);
    pcContext->vRestoreState();
    return;
  }
  // The ticks reach r + 7 from the scale's centre, the track half its line
  // beyond its radius; margins for the ends and the antialiasing.
  const LONG32 r = (R.right - R.left) / 2, e = r + static_cast<LONG32>(ulScale(7)) + 2;
  const LONG32 lX = R.left + r, lY = R.top + r;
  // A control 60 wide with a line of 8 gives 28 + 4 + 2 = 34. The absolute value is for controls
  // narrower than 4 units, whose radius is negative.
  const double dTrack = std::fabs(dRadius) + m_ulLineWidth / 2.0 + 2.0;
  const CXPRect rcTrack(static_cast<LONG32>(std::floor(dCX - dTrack)), static_cast<LONG32>(std::floor(dCY - dTrack)),
                        static_cast<LONG32>(std::ceil(dCX + dTrack)), static_cast<LONG32>(std::ceil(dCY + dTrack)));
  CXPRect rcScale = rcTrack;
  if (bScale) bUnionRect(rcScale, rcScale, CXPRect(lX - e, lY - e, lX + e, lY + e));
  // A new setting that alters what vPaintStatic draws must join this key, or the old picture would
  // stay. The position is left out because the layer compares its rectangle itself.
  const std::string strScaleKey =
      strLayerKey(R.lGetWidth(), R.lGetHeight(), m_lMin, m_lMax, m_lStartAngle, m_lEndAngle, m_ulNumMajorTicks,
                  m_ulNumMinorTicks, m_ulLineWidth, bScale, m_cScaleColour.m_ucRed, m_cScaleColour.m_ucGreen,
                  m_cScaleColour.m_ucBlue);
  CXPRect rcValue = rcTrack;
  LONG32 w = 0, h = 0;
  if (m_pcKnobImage) {
    w = m_pcKnobImage->GetWidth();
    h = m_pcKnobImage->GetHeight();
    // The cap turns about the control's centre: its corners stay within
    // half its diagonal.
    const LONG32 lCX = R.left + (R.right - R.left) / 2, lCY = R.top + (R.bottom - R.top) / 2;
    // A cap of 60 by 80 has a diagonal of 100, so d is 50 + 2 = 52.
    const LONG32 d = static_cast<LONG32>(std::ceil(std::hypot(w, h) / 2.0)) + 2;
    bUnionRect(rcValue, rcValue, CXPRect(lCX - d, lCY - d, lCX + d, lCY + d));
  }
  // The whole knob is one layer, copied once a paint; the scale inside it
  // keeps a layer of its own, so a new value repaints only the arc and cap.
  CXPRect rcKnob;
  bUnionRect(rcKnob, rcScale, rcValue);
  const void* pvCap = m_pcKnobImage ? m_pcKnobImage->pcGetPlatformImage() : nullptr;
  // Starts with the scale's key because the scale is part of this image too. A muted arc is red
  // whatever m_cArcColour holds, so a fixed default takes its place and a new arc colour causes no
  // repaint meanwhile.
  const std::string strKey = strScaleKey + strLayerKey(fAngle, bMuted, bMuted ? CXPColour() : m_cArcColour, pvCap, w, h);
  m_cValueImage.vDraw(pcContext, rcKnob, strKey, [&](CXPGraphicsContext* pc) {
    // Both steps draw into pc, the image of the whole knob, with the value last so that it covers
    // the track.
    m_cScaleImage.vDraw(pc, rcScale, strScaleKey, vPaintStatic);
    vPaintValue(pc);
  });
  pcContext->vRestoreState();
}

void CKnobControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>& cUpdateRects,
                            LONG32) {
  switch (ulKind) {
    case XP_MOUSE_LBUTTONDOWN:
      if (bIsMuted() || !bParamEnabled()) return;
      m_bDragging = true;
      // Undo waits for the first move, so a press without a drag pushes no record here.
      m_bUndoRecorded = false;
      vCaptureMouse();
      vSetDragSpan(dFraction(dValue()), pt.y, m_lDragTop, m_lDragBottom);
      break;
    case XP_MOUSE_MOVE: {
      if (!m_bDragging || bIsMuted() || !bParamEnabled()) return;
      CParam cValue = cReadValue();
      if (!m_bUndoRecorded) {
        m_bUndoRecorded = true;
        // Pushed before the write, so the record holds the value from before the drag; the flag
        // limits it to one record per drag.
        vPushUndo(cValue);
      }
      const double f = dDragFraction(m_lDragTop, m_lDragBottom, pt.y);
      // The offset is cut to a whole number before the minimum is added: f = 0.2525 over -100 to
      // 100 gives 50.5, then 50, then -50.
      const LONG32 lNew = m_lMin + static_cast<LONG32>(f * (m_lMax - m_lMin));
      CParam cNew = cValue.ulGetParamType() == PARAM_GAIN ? CParam::cMakeGain(m_cParamRef, lNew) : cValue;
      if (cValue.ulGetParamType() != PARAM_GAIN) cNew.vSetValue(static_cast<ULONG32>(lNew));
      vWrite(cNew, cUpdateRects);
      break;
    }
    case XP_MOUSE_LBUTTONUP:
      vEndDrag(m_bDragging, cUpdateRects);
      break;
    case XP_MOUSE_LBUTTONDBLCLK: {
      // Unlike a drag, this is allowed while muted, or a double click could not take the mute off
      // again.
      if (!bHasMute() || !bParamEnabled()) return;
      CParam cMute = cReadParam(cMuteRef());
      cMute.vSetValue(cMute.ulGetValue() == 1 ? 0 : 1);
      vWrite(cMute, cUpdateRects);
      break;
    }
    default:
      break;
  }
}

bool CKnobControl::bIsControlParam(const CParam& cParam) {
  // The mute is another parameter of the same object and changes the arc, so matching the knob's
  // own parameter alone would miss it.
  return bHasMute() ? bMatchesObjectOf(cParam, true) : CBaseControl::bIsControlParam(cParam);
}

CXPRect CKnobControl::rcOnParamChanged(const CParam&) { return bIsVisible() ? rcGetUpdateRect() : CXPRect(); }
