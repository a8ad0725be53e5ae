/*
 * Keeps drawings in offscreen images at the screen's scale and paints the grid behind the EQ
 * graphs. CGraphImage owns one image: pcBegin makes it and hands out its context, vDraw copies it
 * to the screen. CLayerImage adds a key to decide when the picture must be painted again.
 * vDrawEQBackground works in coordinates that start at the image's own corner.
 */
#include "Core/Controls/GraphImage.h"

#include "Core/Controls/ControlPlatform.h"

#include <cmath>
#include <cstdio>

namespace {
std::function<float()>& fnSource() {
  static std::function<float()> s_fn;
  return s_fn;
}
}  // namespace

float fGetMainScreenBackingScaleFactor() {
  CControlPlatform* pcPlatform = pcXPGetControlPlatform();
  // A source that was set comes before the platform, and 1 is used when there is neither. Zero or
  // negative answers also become 1, so callers can divide by the result.
  const float f = fnSource() ? fnSource()() : pcPlatform ? pcPlatform->fGetBackingScaleFactor() : 1.0f;
  return f > 0.0f ? f : 1.0f;
}

// Answers the former source so that the caller can put it back; an empty function returns to the
// platform's factor.
std::function<float()> fnXPSetBackingScaleFactorSource(std::function<float()> fn) {
  std::function<float()> fnOld = fnSource();
  fnSource() = std::move(fn);
  return fnOld;
}

CXPGraphicsContext* CGraphImage::pcBegin(CXPGraphicsContext* pcContext, const CXPRect& rcControl) {
  vRelease();
  m_rcImage = rcControl;
  m_fScale = fGetMainScreenBackingScaleFactor();
  const LONG32 w = rcControl.lGetWidth(), h = rcControl.lGetHeight();
  if (w <= 0 || h <= 0 || !pcContext) return nullptr;
  // Sizes are cut to whole pixels: 101 wide at 1.5 gives 151. The scaling below lets painters go
  // on using unscaled units.
  m_pcImage.reset(pcContext->pcCreateOffscreenContext(static_cast<ULONG32>(w * m_fScale),
                                                      static_cast<ULONG32>(h * m_fScale)));
  if (m_pcImage) m_pcImage->vScale(m_fScale, m_fScale);
  return m_pcImage.get();
}

void CGraphImage::vDraw(CXPGraphicsContext* pcContext, const CXPRect& rc) {
  if (m_pcImage) pcContext->vDrawOffscreen(*m_pcImage, rc.left, rc.top, rc.lGetWidth(), rc.lGetHeight());
}

void CGraphImage::vRelease() { m_pcImage.reset(); }

void CLayerImage::vDraw(CXPGraphicsContext* pcContext, const CXPRect& rcLayer, const std::string& strKey,
                        const std::function<void(CXPGraphicsContext*)>& fnPaint) {
  if (!m_cImage.bIsBuiltFor(rcLayer) || m_cImage.fGetScale() != fGetMainScreenBackingScaleFactor() ||
      strKey != m_strKey) {
    // Dropped before the rebuild, so that a failed one doesn't leave the earlier picture's key
    // behind.
    m_strKey.clear();
    CXPGraphicsContext* pcImage = m_cImage.pcBegin(pcContext, rcLayer);
    if (!pcImage) {
      // With no image to be had, the layer is painted straight to the target and nothing is kept.
      fnPaint(pcContext);
      return;
    }
    // Lets fnPaint use the same coordinates for the image as for the screen.
    pcImage->vTranslate(-rcLayer.left, -rcLayer.top);
    fnPaint(pcImage);
    m_strKey = strKey;
  }
  m_cImage.vDraw(pcContext, rcLayer);
}

void CLayerImage::vRelease() {
  m_cImage.vRelease();
  m_strKey.clear();
}

std::vector<std::pair<LONG32, LONG32>> vecEQGainLines(const SEQBackground& s) {
  std::vector<std::pair<LONG32, LONG32>> vec;
  const float fSpan = static_cast<float>(s.lMaxGain - s.lMinGain);
  if (fSpan <= 0) return vec;
  const LONG32 H = s.rcGraph.lGetHeight();
  for (LONG32 g = s.lMinGain; g <= s.lMaxGain; g += 300) {
    // Measured up from the bottom edge: with -1500 to 1500 and a height of 200, gain 0 gives 0.5 *
    // 200 = 100. Lines start at lMinGain, so there is one at 0 only if that is a multiple of 300.
    const LONG32 pos = static_cast<LONG32>((g - s.lMinGain) / fSpan * H);
    vec.push_back({g, s.rcGraph.bottom - pos});
  }
  return vec;
}

void vDrawEQBackground(CXPGraphicsContext* pc, const SEQBackground& s, float fScale) {
  const CXPRect& g = s.rcGraph;
  const LONG32 W = g.lGetWidth();
  pc->vSaveState();
  pc->vSetFillColour(cXPTextColour(s.cMarginColour));
  pc->vFillRect(0, 0, g.left, s.lHeight);
  pc->vFillRect(g.right, 0, s.lWidth - g.right, s.lHeight);
  pc->vFillRect(g.left, 0, W, g.top);
  pc->vFillRect(g.left, g.bottom, W, s.lHeight - g.bottom);

  pc->vSaveState();
  pc->vClipToRect(g);
  pc->vDrawLinearGradient(CXPGradient({{0, 0, 0, 1}, cXPTextColour(s.cGradientColour), {0, 0, 0, 1}}), g.left, g.top,
                          g.left, g.bottom, 0);
  // Ends the clip to the graph, as the ticks and labels that follow lie in the margins.
  pc->vRestoreState();

  // One pixel of the image, on whole pixels.
  pc->vSetLineWidth(1.0 / fScale);
  pc->vTranslate(0.5 / fScale, 0.5 / fScale);
  const CXPContextColour cMinor(0.5, 0.6, 0.5, 1), cWhite(1, 1, 1, 1);
  const CXPColour cLabel(255, 255, 255, 255);
  char ach[32];

  const float L0 = std::log10(s.ulMinFreq / 100.0f), L1 = std::log10(s.ulMaxFreq / 100.0f);
  // Rules out a minimum of 0, which has no logarithm, and an empty range, which would divide by
  // zero.
  if (W > 0 && s.ulMinFreq > 0 && L1 > L0) {
    LONG32 lDecade = 10;
    for (int d = 1; d <= 5; ++d, lDecade *= 10)
      for (int k = 1; k <= 9; ++k) {
        const LONG32 x = k * lDecade;
        if (x >= 40000) continue;
        // Equal ratios get equal widths. From 20 Hz to 20 kHz over 300 pixels, 1000 Hz gives (3 -
        // 1.301) / 3 * 300, cut to 169.
        const LONG32 pos = static_cast<LONG32>((std::log10(static_cast<float>(x)) - L0) / (L1 - L0) * W);
        // Lines on the edges are left to the frame drawn at the end, so 20 Hz and 20 kHz get no
        // label on that range.
        if (pos <= 0 || pos >= W) continue;
        const double X = g.left + pos;
        pc->vSetStrokeColour(k == 1 ? cWhite : cMinor);
        pc->vStrokeLine(X, g.top, X, g.bottom);
        if ((k == 1 || k == 2 || k == 5) && x >= 11 && x < 30000) {
          pc->vSetStrokeColour(cWhite);
          pc->vStrokeLine(X, g.bottom, X, g.bottom + 3);
          if (x < 1000)
            std::snprintf(ach, sizeof(ach), "%dHz", static_cast<int>(x));
          else
            std::snprintf(ach, sizeof(ach), "%dkHz", static_cast<int>(x / 1000));
          vDrawText(pc, CXPRect(g.left + pos - 5, g.bottom + 4, g.left + pos + 5, g.bottom + 14), "Helvetica", 10, ach,
                    XP_TEXT_RIGHT | XP_TEXT_VCENTRE, cLabel);
        }
      }
  }
  for (const auto& [lGain, y] : vecEQGainLines(s)) {
    pc->vSetStrokeColour(lGain == 0 ? cWhite : cMinor);
    pc->vStrokeLine(g.left, y, g.right, y);
    pc->vSetStrokeColour(cWhite);
    pc->vStrokeLine(g.left - 3, y, g.left, y);
    std::snprintf(ach, sizeof(ach), "%ddB", static_cast<int>(lGain / 100));
    vDrawText(pc, CXPRect(0, y - 5, g.left - 4, y + 5), "Helvetica", 10, ach, XP_TEXT_RIGHT | XP_TEXT_VCENTRE, cLabel);
  }
  // The frame comes last so that it lies over the ends of the grid lines.
  pc->vSetStrokeColour(cWhite);
  pc->vBeginPath();
  pc->vMoveTo(g.left, g.top);
  pc->vAddLineTo(g.right, g.top);
  pc->vAddLineTo(g.right, g.bottom);
  pc->vAddLineTo(g.left, g.bottom);
  pc->vClosePath();
  pc->vStrokePath();
  pc->vRestoreState();
}
