/*
 * Builds rounded rectangles, clipped gradients and placed text from the context's primitive calls.
 * Rounded rectangles set a colour or line width first, then add the path and paint it, which
 * consumes the path; those settings stay in the context afterwards. Text and gradient operations
 * instead wrap their changes in a saved state. The free functions assert the context and forward
 * to its virtual methods, so an overriding context sees those calls too.
 */
#include "Core/XPGraphics.h"

#include <cmath>

#include "Core/XPAssert.h"

namespace {
const double XP_PI = 3.14159265358979323846;
}

CXPGradient::CXPGradient(const std::vector<CXPContextColour>& vecColours) {
  const size_t n = vecColours.size();
  for (size_t i = 0; i < n; ++i) {
    // Three colours land at 0, 0.5 and 1; a single colour goes to 0, which avoids dividing by
    // zero.
    vAddStop(n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0, vecColours[i]);
  }
}

CXPGradient::CXPGradient(const std::vector<CXPContextColour>& vecColours, const std::vector<double>& vecLocations) {
  // The loop indexes both lists by the colour count, so the locations must not be fewer.
  XP_ASSERT(vecColours.size() == vecLocations.size());
  for (size_t i = 0; i < vecColours.size(); ++i) vAddStop(vecLocations[i], vecColours[i]);
}

CXPGraphicsContext::~CXPGraphicsContext() = default;

double dXPArcSweep(double dStart, double dEnd, bool bClockwise) {
  const double dTurn = 2 * XP_PI;
  // The turn is measured as positive in the asked direction and gets its sign back at the return.
  // Falling from -pi/2 to pi gives -3pi/2 here, wraps to pi/2 and returns -pi/2.
  double d = bClockwise ? dEnd - dStart : dStart - dEnd;
  if (d >= dTurn) {
    d = dTurn;
  } else if (d < 0) {
    d = std::fmod(d, dTurn) + dTurn;
    // A difference of exactly minus one turn leaves remainder 0 and becomes a full turn above; it
    // counts as no sweep.
    if (d >= dTurn) d = 0;
  }
  return bClockwise ? d : -d;
}

// Only the arcs are added: the line that joins each arc to the current point forms the straight
// sides. No new path is begun, so points already in the current path would be joined to the first
// corner. A radius above half the shorter side makes the corners overlap.
void CXPGraphicsContext::vAddRoundedRectPath(const CXPRect& rc, ULONG32 ulRadius) {
  // The arcs run with a falling angle: on the y-down panel that is the
  // bottom-left, bottom-right, top-right, top-left corner in turn.
  const double r = ulRadius;
  // With left 10 and radius 4 the centre is at x 14.5, so the side runs at x 10.5.
  vAddArc(rc.left + r + 0.5, rc.bottom - r + 0.5, r, XP_PI, XP_PI / 2, false);
  vAddArc(rc.right - r + 0.5, rc.bottom - r + 0.5, r, XP_PI / 2, 0, false);
  vAddArc(rc.right - r + 0.5, rc.top + r + 0.5, r, 0, -XP_PI / 2, false);
  // Falling from -pi/2 ends at -pi, the same direction as the pi given here, so this is a quarter
  // turn like the others.
  vAddArc(rc.left + r + 0.5, rc.top + r + 0.5, r, -XP_PI / 2, XP_PI, false);
  vClosePath();
}

void CXPGraphicsContext::vFillRoundedRect(const CXPRect& rc, ULONG32 ulRadius) {
  vAddRoundedRectPath(rc, ulRadius);
  vFillPath();
}

void CXPGraphicsContext::vFillRectLinearGradient(const CXPRect& rc, const CXPGradient& cGradient, double dX0,
                                                 double dY0, double dX1, double dY1, ULONG32 ulOptions) {
  // The gradient paints the whole clip area, so the clip confines it to the rectangle; without the
  // restore, later drawing would stay clipped too.
  vSaveState();
  vClipToRect(rc);
  vDrawLinearGradient(cGradient, dX0, dY0, dX1, dY1, ulOptions);
  vRestoreState();
}

void CXPGraphicsContext::vFillRoundedRectColour(const CXPRect& rc, ULONG32 ulRadius, const CXPColour& cColour) {
  vSetFillColour(CXPContextColour(cColour));
  vAddRoundedRectPath(rc, ulRadius);
  vFillPath();
}

void CXPGraphicsContext::vFillRoundedRectRGBA(const CXPRect& rc, ULONG32 ulRadius, float fRed, float fGreen,
                                              float fBlue, float fAlpha) {
  vSetFillColour(CXPContextColour(fRed, fGreen, fBlue, fAlpha));
  vAddRoundedRectPath(rc, ulRadius);
  vFillPath();
}

void CXPGraphicsContext::vStrokeRoundedRect(const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth) {
  vSetLineWidth(ulLineWidth);
  vAddRoundedRectPath(rc, ulRadius);
  vStrokePath();
}

void CXPGraphicsContext::vStrokeRoundedRectColour(const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth,
                                                  const CXPColour& cColour) {
  vSetStrokeColour(CXPContextColour(cColour));
  // Goes through the virtual stroke method, so an override of that one is reached as well.
  vStrokeRoundedRect(rc, ulRadius, ulLineWidth);
}

CXPContextColour cXPTextColour(const CXPColour& c) {
  return CXPContextColour(c.m_ucRed / 255.0, c.m_ucGreen / 255.0, c.m_ucBlue / 255.0, 1.0);
}

// For a rectangle from x 10 to 110, size 12 and text width 40: left gives 14 (inset by a third of
// the size), right gives 70 with no inset, centred gives 40. Centred text wider than the rectangle
// sticks out on both sides.
LONG32 lXPTextX(const CXPRect& rc, LONG32 lSize, LONG32 lWidth, ULONG32 ulAlign) {
  if (ulAlign & XP_TEXT_LEFT) return rc.left + lSize / 3;
  if (ulAlign & XP_TEXT_RIGHT) return rc.right - lWidth;
  return rc.left + (rc.right - rc.left - lWidth) / 2;
}

// For top 0, bottom 30 and size 12 the baseline is 12 at the top, 30 at the bottom and 21 centred.
LONG32 lXPTextBaseline(const CXPRect& rc, LONG32 lSize, ULONG32 ulAlign) {
  if (ulAlign & XP_TEXT_TOP) return rc.top + lSize;
  if (ulAlign & XP_TEXT_BOTTOM) return rc.bottom;
  return rc.bottom - (rc.bottom - rc.top - lSize) / 2;
}

void CXPGraphicsContext::vDrawText(const CXPRect& rc, const CXPString& strFace, LONG32 lSize,
                                   const CXPString& strText, ULONG32 ulAlign, const CXPColour& cColour) {
  vSaveState();
  // The font must be selected before the width is measured, since measuring uses the selected
  // font. Size 10 selects 11, while the placement below works with the plain 10.
  vSelectFont(strFace, lSize * 1.1);
  const LONG32 lWidth = static_cast<LONG32>(dGetTextWidth(strText));
  const LONG32 lX = lXPTextX(rc, lSize, lWidth, ulAlign);
  const LONG32 lY = lXPTextBaseline(rc, lSize, ulAlign);
  vSetFillColour(cXPTextColour(cColour));
  vShowTextAt(lX, lY, strText);
  vRestoreState();
}

void CXPGraphicsContext::vDrawRotatedText(const CXPPoint& ptOrigin, const CXPString& strFace, ULONG32 ulSize,
                                          const CXPString& strText, ULONG32 /*ulAlign*/, const CXPColour& cColour,
                                          ULONG32 ulAngle) {
  vSaveState();
  vSelectFont(strFace, ulSize * 1.1);
  vSetFillColour(cXPTextColour(cColour));
  // Moving the origin before turning makes the text rotate about ptOrigin; in the other order the
  // offset itself would be turned.
  vTranslate(ptOrigin.x, ptOrigin.y);
  vRotate(ulAngle * XP_PI / 180.0);
  vShowTextAt(0, 0, strText);
  vRestoreState();
}

void vAddRoundedRectPath(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius) {
  XP_ASSERT(pcContext);
  pcContext->vAddRoundedRectPath(rc, ulRadius);
}

void vFillRoundedRect(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius) {
  XP_ASSERT(pcContext);
  pcContext->vFillRoundedRect(rc, ulRadius);
}

void vFillRoundedRectColour(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius,
                            const CXPColour& cColour) {
  XP_ASSERT(pcContext);
  pcContext->vFillRoundedRectColour(rc, ulRadius, cColour);
}

void vFillRoundedRectRGBA(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius, float fRed,
                          float fGreen, float fBlue, float fAlpha) {
  XP_ASSERT(pcContext);
  pcContext->vFillRoundedRectRGBA(rc, ulRadius, fRed, fGreen, fBlue, fAlpha);
}

void vStrokeRoundedRect(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth) {
  XP_ASSERT(pcContext);
  pcContext->vStrokeRoundedRect(rc, ulRadius, ulLineWidth);
}

void vStrokeRoundedRectColour(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius,
                              ULONG32 ulLineWidth, const CXPColour& cColour) {
  XP_ASSERT(pcContext);
  pcContext->vStrokeRoundedRectColour(rc, ulRadius, ulLineWidth, cColour);
}

void vDrawText(CXPGraphicsContext* pcContext, const CXPRect& rc, const CXPString& strFace, LONG32 lSize,
               const CXPString& strText, ULONG32 ulAlign, const CXPColour& cColour) {
  XP_ASSERT(pcContext);
  pcContext->vDrawText(rc, strFace, lSize, strText, ulAlign, cColour);
}

void vDrawRotatedText(CXPGraphicsContext* pcContext, const CXPPoint& ptOrigin, const CXPString& strFace,
                      ULONG32 ulSize, const CXPString& strText, ULONG32 ulAlign, const CXPColour& cColour,
                      ULONG32 ulAngle) {
  XP_ASSERT(pcContext);
  pcContext->vDrawRotatedText(ptOrigin, strFace, ulSize, strText, ulAlign, cColour, ulAngle);
}

// Allocated with new, so it must be released exactly once, through the function below.
CXPContextColour* pcCreateRGBColour(double dRed, double dGreen, double dBlue, double dAlpha) {
  return new CXPContextColour(dRed, dGreen, dBlue, dAlpha);
}

void vReleaseRGBColour(CXPContextColour* pcColour) { delete pcColour; }
