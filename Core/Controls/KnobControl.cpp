#include "Core/Controls/KnobControl.h"

#include <cmath>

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

double CKnobControl::dFraction(double dValue) const {
  if (m_lMax == m_lMin) return 0.0;
  return (dValue - m_lMin) / static_cast<double>(m_lMax - m_lMin);
}

float CKnobControl::fGetValueAngle() {
  if (bIsMuted()) return static_cast<float>(m_lEndAngle);
  return static_cast<float>(m_lStartAngle + dFraction(dValue()) * (m_lEndAngle - m_lStartAngle));
}

CXPRect CKnobControl::rcGetPointerRect() {
  const CXPRect& R = m_rcControl;
  const double dCX = R.left + (R.right - R.left) * 0.5, dCY = R.top + (R.bottom - R.top) * 0.5;
  const double dA = dDegreesToRadians(fGetValueAngle());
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
  const float fMinor = fMajor / static_cast<float>(m_ulNumMinorTicks + 1);
  float u = static_cast<float>(m_lMin);
  for (ULONG32 i = 0; i < m_ulNumMajorTicks; ++i) {
    vTick(u, 2, 7);
    const float w = u + fMajor;
    if (fMinor > 0.0f)
      while (u <= w && u <= static_cast<float>(m_lMax)) {
        vTick(u, 2, 4);
        const float fNext = u + fMinor;
        if (fNext == u) break;  // a step below the float's resolution would never end
        u = fNext;
      }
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

  if (!(m_ulStyle & KNOB_STYLE_NO_SCALE)) vDrawScale(pcContext);

  pcContext->vSetLineWidth(m_ulLineWidth);
  pcContext->vSetLineCap(XP_LINE_CAP_ROUND);
  pcContext->vSetStrokeColour(CXPContextColour(0, 0, 0, 1));
  pcContext->vBeginPath();
  pcContext->vAddArc(dCX, dCY, dRadius, dDegreesToArcRadians(m_lStartAngle), dDegreesToArcRadians(m_lEndAngle), true);
  pcContext->vStrokePath();

  pcContext->vSetLineWidth(static_cast<double>(m_ulLineWidth) - 2.0);
  pcContext->vSetStrokeColour(bMuted ? CXPContextColour(1, 0, 0, 1) : CXPContextColour(m_cArcColour));
  pcContext->vBeginPath();
  pcContext->vAddArc(dCX, dCY, dRadius, dDegreesToArcRadians(m_lStartAngle), dDegreesToArcRadians(fAngle), true);
  pcContext->vStrokePath();

  if (m_pcKnobImage) {
    pcContext->vTranslate(R.left + (R.right - R.left) / 2, R.top + (R.bottom - R.top) / 2);
    pcContext->vRotate(dDegreesToRadians(fAngle));
    const LONG32 w = m_pcKnobImage->GetWidth(), h = m_pcKnobImage->GetHeight();
    m_pcKnobImage->vDraw(pcContext, CXPRect(-w / 2, -h / 2, w / 2, h / 2));
  }
  pcContext->vRestoreState();
}

void CKnobControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>& cUpdateRects,
                            LONG32) {
  switch (ulKind) {
    case XP_MOUSE_LBUTTONDOWN:
      if (bIsMuted() || !bParamEnabled()) return;
      m_bDragging = true;
      m_bUndoRecorded = false;
      vCaptureMouse();
      vSetDragSpan(dFraction(dValue()), pt.y, m_lDragTop, m_lDragBottom);
      break;
    case XP_MOUSE_MOVE: {
      if (!m_bDragging || bIsMuted() || !bParamEnabled()) return;
      CParam cValue = cReadValue();
      if (!m_bUndoRecorded) {
        m_bUndoRecorded = true;
        vPushUndo(cValue);
      }
      const double f = dDragFraction(m_lDragTop, m_lDragBottom, pt.y);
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
  return bHasMute() ? bMatchesObjectOf(cParam, true) : CBaseControl::bIsControlParam(cParam);
}

CXPRect CKnobControl::rcOnParamChanged(const CParam&) { return bIsVisible() ? rcGetUpdateRect() : CXPRect(); }
