/*
 * Draws a vertical fader and turns presses and drags on it into gain writes. No cap position is
 * stored: drawing and hit-testing both call rcGetKnobRect, which works from the value the
 * parameter holds at that moment. Painting puts a still layer of scale and slot under a cap layer,
 * each kept in its own CLayerImage while m_bCacheLayers is on. A press on the cap sets the drag
 * state that later moves depend on, and the release ends it.
 */
#include "Core/Controls/FaderControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

CFaderControl::CFaderControl(CBaseControlPanel* pcParent, const CXPRect& rc, CXPImage* pcCapImage,
                             const CParamRef& cParamRef, ULONG32 ulStyle, LONG32 lMax, LONG32 lMin)
    : CBaseControl(pcParent, rc, cParamRef, ulStyle),
      m_cCapColour(255, 128, 0, 0),
      m_cCapFrameColour(255, 176, 176, 176),
      m_cScaleColour(255, 255, 255, 255),
      m_lMax(lMax),
      m_lMin(lMin),
      m_cFontColour(255, 0, 0, 0),
      m_cFont("Helvetica", m_cFontColour, 8.0f),
      m_pcCapImage(pcCapImage) {}

// 0 stands for m_lMin and 1 for m_lMax. With -6000 to 1000, a value of -2500 gives 3500 / 7000 =
// 0.5. An empty range answers 0 instead of dividing by zero.
double CFaderControl::dFraction() {
  if (m_lMax == m_lMin) return 0.0;
  return (dNumericValue(cReadValue()) - m_lMin) / static_cast<double>(m_lMax - m_lMin);
}

CXPRect CFaderControl::rcGetKnobRect() {
  const CXPRect& R = m_rcControl;
  const double f = dFraction();
  if (m_pcCapImage) {
    const LONG32 H = static_cast<LONG32>(ulScale(static_cast<ULONG32>(m_pcCapImage->GetHeight())));
    // The cap travels the control's height less its own, measured up from the bottom. In a control
    // from 0 to 200, a cap 40 high at 0.5 gets o = 80 and spans 80 to 120.
    const LONG32 o = static_cast<LONG32>((R.bottom - R.top - H) * f);
    return CXPRect(R.left, R.bottom - o - H, R.right, R.bottom - o);
  }
  // Without an image the cap is twice as high as the control is wide, and travels by the same
  // rule.
  const LONG32 W = R.right - R.left;
  const LONG32 o = static_cast<LONG32>((R.bottom - 2 * W - R.top) * f);
  return CXPRect(R.left, R.bottom - o - 2 * W, R.right, R.bottom - o);
}

// Takes in the full travel, so one rectangle clears the cap's old place and paints its new one.
CXPRect CFaderControl::rcGetUpdateRect() {
  return CXPRect(m_rcControl.left, m_rcControl.top, m_rcControl.right + 3, m_rcControl.bottom + 3);
}

CXPRect CFaderControl::rcOnMouseLeave() { return rcLeaveWithUpdateRect(); }

void CFaderControl::vDrawScale(CXPGraphicsContext* pcContext, double T, double B) {
  const CXPRect& R = m_rcControl;
  const ULONG32 N = m_ulNumMajorTicks, n = m_ulNumMinorTicks;
  if (N < 2) return;  // a scale needs both ends
  pcContext->vSetLineWidth(1);
  pcContext->vSetStrokeColour(cXPTextColour(m_cScaleColour));
  pcContext->vSetLineCap(XP_LINE_CAP_ROUND);
  const double dValueStep = static_cast<double>(m_lMax - m_lMin) / (N - 1);
  const double P = (B - T) / (N - 1);
  // N ticks leave N - 1 gaps. With n = 5 each gap is cut into quarters: three short ticks stand
  // between two major ones and the fourth meets the next major tick.
  const double dMinorStep = n >= 2 ? P / (n - 1) : 0.0;
  const LONG32 lLabelSize = m_cFont.lGetSize() / 100;
  for (ULONG32 i = 0; i < N; ++i) {
    const double y = T + std::floor(i * P) + 0.5;
    pcContext->vStrokeLine(R.left + 0.5, y, R.right + 0.5, y);
    if (!(m_ulStyle & FADER_STYLE_NO_LABELS)) {
      // Each label from its own place on the scale, rounded to whole dB,
      // so that no error builds up from label to label.
      const double dLabel = m_lMax - i * dValueStep;
      char ach[16];
      std::snprintf(ach, sizeof ach, "%d", static_cast<int>(std::lround(dLabel / 100.0)));
      const CXPRect rcLabel(R.right + 1, static_cast<LONG32>(i * P + T - 5), R.right + 41,
                            static_cast<LONG32>(i * P + T + 5));
      vDrawText(pcContext, rcLabel, "Arial", lLabelSize, ach, XP_TEXT_LEFT | XP_TEXT_VCENTRE, m_cScaleColour);
    }
    if (i + 1 < N && n >= 2)
      for (ULONG32 j = 1; j < n; ++j) {
        const double y2 = std::floor(j * dMinorStep + i * P) + T + 0.5;
        pcContext->vStrokeLine(R.left + (R.right - R.left) / 4 + 0.5, y2, R.right - (R.right - R.left) * 0.25 + 0.5,
                               y2);
      }
  }
}

namespace {
CXPContextColour cOpaque(int r, int g, int b) { return CXPContextColour(r / 255.0, g / 255.0, b / 255.0, 1.0); }
}  // namespace

void CFaderControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!bIsVisible() || bParamHidden()) return;
  const CXPRect& R = m_rcControl;
  const CXPRect K = rcGetKnobRect();
  // T and B are where the cap's middle stands at the two ends of its travel, so the ticks and the
  // slot line up with its centre: a control from 0 to 200 with a cap 40 high gives 20 and 180.
  const LONG32 lHalf = (K.bottom - K.top) / 2;
  const double T = R.top + lHalf, B = R.bottom - lHalf;

  pcContext->vSaveState();
  // Both lift a colour channel and stop at 255, so it can't run past a byte: iLight turns 128 into
  // 198 and 200 into 255.
  auto iLight = [](int c) { return c < 185 ? c + 70 : 255; };
  auto iPale = [](int c) { return c < 125 ? c + 130 : 255; };
  const int r = m_cCapColour.m_ucRed, g = m_cCapColour.m_ucGreen, b = m_cCapColour.m_ucBlue;
  const CXPContextColour cLight = cOpaque(iLight(r), iLight(g), iLight(b));
  const CXPContextColour cPale = cOpaque(iPale(r), iPale(g), iPale(b));

  // The scale, its labels and the slot change only with the look: painted
  // once into an image per look and size unless m_bCacheLayers is off.
  auto vPaintStatic = [&](CXPGraphicsContext* pc) {
    if (m_bShowScale) vDrawScale(pc, T, B);
    if (m_bShowSlot) {
      pc->vSetLineWidth(3);
      pc->vSetStrokeColour(CXPContextColour(0, 0, 0, 1));
      pc->vSetLineCap(XP_LINE_CAP_ROUND);
      const double x = R.left + (R.right - R.left) * 0.5 + 0.5;
      pc->vStrokeLine(x, T + 0.5, x, B + 0.5);
    }
  };
  if (!m_bCacheLayers) {
    vPaintStatic(pcContext);
  } else if (m_bShowScale || m_bShowSlot) {
    // The ticks span the width (round caps), the labels stand in boxes 40
    // wide right of it, 10 high about the ticks; margins for their glyphs.
    const bool bLabels = m_bShowScale && !(m_ulStyle & FADER_STYLE_NO_LABELS);
    const LONG32 lTop = R.top + lHalf, lBottom = R.bottom - lHalf, m = bLabels ? 12 : 4;
    // In a control lower than its cap lTop lies below lBottom: 0 to 30 with a cap 40 high gives 20
    // and 10. Taking the smaller and the larger keeps the layer's height positive.
    const CXPRect rcLayer(R.left - 4, std::min(lTop, lBottom) - m, bLabels ? R.right + 56 : R.right + 4,
                          std::max(lTop, lBottom) + m);
    // The layer is repainted only when this key, rcLayer or the screen's scale changes, so any new
    // setting that vPaintStatic reads has to be added here or the old picture stays.
    const std::string strKey =
        strLayerKey(lTop, lBottom, m_lMax, m_lMin, m_ulNumMajorTicks, m_ulNumMinorTicks, m_bShowScale, m_bShowSlot,
                    bLabels, m_cFont.lGetSize(), m_cScaleColour.m_ucRed, m_cScaleColour.m_ucGreen,
                    m_cScaleColour.m_ucBlue);
    m_cScaleImage.vDraw(pcContext, rcLayer, strKey, vPaintStatic);
  }

  // The cap with its shadow: painted again only when it moves or its look
  // changes.
  auto vPaintCap = [&](CXPGraphicsContext* pc) {
    CXPRect rcShadow(K.left, K.top, K.right - 1, K.bottom);
    for (int i = 0; i < 2; ++i) {
      rcShadow.vOffset(1, 1);
      vFillRoundedRectColour(pc, rcShadow, 4, CXPColour(64, 0, 0, 0));
    }
    if (m_pcCapImage) {
      m_pcCapImage->vDraw(pc, K);
    } else {
      pc->vSaveState();
      pc->vBeginPath();
      vAddRoundedRectPath(pc, K, 4);
      pc->vClip();
      const CXPGradient cGradient(m_bMouseOver
                                      ? std::vector<CXPContextColour>{cPale, cLight, cPale}
                                      : std::vector<CXPContextColour>{cLight, CXPContextColour(m_cCapColour), cLight});
      pc->vDrawLinearGradient(cGradient, K.left, K.top, K.left, K.bottom, 0);
      if (m_bMouseOver) vStrokeRoundedRectColour(pc, K, 4, 1, m_cCapFrameColour);
      pc->vRestoreState();
    }
  };
  if (!m_bCacheLayers) {
    vPaintCap(pcContext);
  } else {
    // The shadow reaches 2 below and 1 right of the cap; a margin for the
    // antialiased frame.
    const CXPRect rcLayer(std::min(K.left, K.right) - 2, std::min(K.top, K.bottom) - 2, std::max(K.left, K.right) + 4,
                          std::max(K.top, K.bottom) + 4);
    // The platform image's address is part of the key, so putting another picture on the cap
    // repaints the layer. A drawn cap uses null.
    const void* pvCap = m_pcCapImage ? m_pcCapImage->pcGetPlatformImage() : nullptr;
    const std::string strKey = strLayerKey(K.left, K.top, K.right, K.bottom, m_bMouseOver, m_cCapColour,
                                           m_cCapFrameColour, pvCap);
    m_cCapImage.vDraw(pcContext, rcLayer, strKey, vPaintCap);
  }
  pcContext->vRestoreState();
}

void CFaderControl::vWriteGain(LONG32 lValue, std::vector<CXPRect>& cUpdateRects) {
  CParam c = CParam::cMakeGain(m_cParamRef, lValue);
  vWrite(c, cUpdateRects);
}

void CFaderControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>& cUpdateRects,
                             LONG32) {
  switch (ulKind) {
    case XP_MOUSE_LBUTTONDOWN: {
      if (!bParamEnabled()) return;
      const CXPRect K = rcGetKnobRect();
      if (K.bContainsPoint(pt)) {
        m_bDragging = true;
        // The undo record waits for the first move that finds a gain, so a press and release
        // without a move leaves none.
        m_bUndoRecorded = false;
        vCaptureMouse();
        cUpdateRects.push_back(rcGetUpdateRect());
        // Keeps where inside the cap it was gripped, so that the cap doesn't jump to centre itself
        // under the pointer on the first move.
        m_ptGrab = CXPPoint(pt.x - K.left, pt.y - K.top);
        return;
      }
      const CParam cValue = cReadValue();
      if (cValue.ulGetParamType() != PARAM_GAIN) return;
      // y grows downward, so a press below the cap's middle lowers the gain. With the cap at 80 to
      // 120, a press at 150 turns -600 into -700.
      const bool bBelow = pt.y > K.top + (K.bottom - K.top) / 2;
      vWriteGain(cValue.lGetValue() + (bBelow ? -100 : 100), cUpdateRects);
      break;
    }
    case XP_MOUSE_MOVE: {
      if (!m_bDragging || !bParamEnabled()) return;
      const CParam cValue = cReadValue();
      // Only gains are dragged; no undo record for a drag that writes nothing.
      if (cValue.ulGetParamType() != PARAM_GAIN) return;
      if (!m_bUndoRecorded) {
        m_bUndoRecorded = true;
        // Taken before the first write of the drag, so the record holds the value from before it,
        // and one undo takes back the whole drag.
        vPushUndo(cValue);
      }
      const CXPRect& R = m_rcControl;
      const CXPRect K = rcGetKnobRect();
      const LONG32 lHalf = (K.bottom - K.top) / 2;
      const LONG32 lo = R.top + lHalf, hi = R.bottom - lHalf;
      if (hi <= lo) return;  // no travel
      // The pointer less the grip is the cap's new top; adding half its height gives the middle,
      // which is then held between lo and hi.
      LONG32 y = pt.y - m_ptGrab.y + lHalf;
      if (y < lo) y = lo;
      if (y > hi) y = hi;
      // The inverse of dFraction and rcGetKnobRect. With lo 20, hi 180 and a range of -6000 to
      // 1000, y = 100 gives -6000 + 80 * 7000 / 160 = -2500. The check on hi and lo above keeps
      // the divisor positive.
      const LONG32 lNew =
          m_lMin + static_cast<LONG32>(static_cast<double>(hi - y) * (m_lMax - m_lMin) / static_cast<double>(hi - lo));
      vWriteGain(lNew, cUpdateRects);
      break;
    }
    // Unlike the other two cases this doesn't ask whether the parameter is enabled, so a drag also
    // ends, and the mouse is let go, when the parameter was disabled on the way.
    case XP_MOUSE_LBUTTONUP:
      vReleaseMouse();
      m_bDragging = false;
      cUpdateRects.push_back(rcGetUpdateRect());
      break;
    default:
      break;
  }
}

CXPRect CFaderControl::rcOnParamChanged(const CParam&) { return bIsVisible() ? rcGetUpdateRect() : CXPRect(); }
