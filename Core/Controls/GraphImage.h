#pragma once
// The cached backgrounds of the graph controls: an off-screen image made by
// the platform's context (a QImage on Qt) at the main screen's backing scale
// factor, rebuilt only when the control's rectangle changes or the control
// asks for it, and drawn into the control's rectangle at every redraw.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "Core/XPGraphics.h"
#include "Core/XPRect.h"

// The main screen's backing scale factor: 1 on a standard display, 2 on a
// high-resolution one. A source set here (tests, benchmarks) wins; else the
// control platform answers (on Qt the scale of the screen whose window is
// being painted, else the primary screen's); 1 without.
float fGetMainScreenBackingScaleFactor();
// Returns the source set before; an empty function clears it.
std::function<float()> fnXPSetBackingScaleFactorSource(std::function<float()> fnSource);

class CGraphImage {
 public:
  // True when the image was built for this control rectangle.
  bool bIsBuiltFor(const CXPRect& rcControl) const { return m_pcImage && m_rcImage == rcControl; }
  // Releases the old image and makes a new transparent one for the control
  // rectangle through the context being drawn; answers it with its user
  // space in control-local panel units (scaled by the backing factor), or
  // null for an empty rectangle. The image keeps the answer.
  CXPGraphicsContext* pcBegin(CXPGraphicsContext* pcContext, const CXPRect& rcControl);
  // The image into the control rectangle (nothing when there is none).
  void vDraw(CXPGraphicsContext* pcContext, const CXPRect& rcControl);
  void vRelease();
  float fGetScale() const { return m_fScale; }
  const CXPRect& rcGetImageRect() const { return m_rcImage; }
  CXPGraphicsContext* pcGetImage() const { return m_pcImage.get(); }

 private:
  std::unique_ptr<CXPGraphicsContext> m_pcImage;
  CXPRect m_rcImage;
  float m_fScale = 1.0f;
};

// A layer's key from the values its picture depends on, as their bytes: no
// text formatting at every paint (a knob's two keys cost a third of its
// paint through snprintf).
template <class... T>
std::string strLayerKey(const T&... values) {
  static_assert((std::is_trivially_copyable_v<T> && ...));
  std::string str;
  str.reserve((sizeof(T) + ...));
  (str.append(reinterpret_cast<const char*>(&values), sizeof(T)), ...);
  return str;
}

// One layer of a control kept in a CGraphImage (a knob's scale, its value's
// arc): painted again only when its rectangle, its key (a text of everything
// the layer shows) or the backing scale changes, and copied at every paint,
// because Qt's raster engine makes wide antialiased strokes and turned images
// cost far more than one copy.
class CLayerImage {
 public:
  // fnPaint paints the layer in panel coordinates; it reaches the image
  // translated so that rcLayer's top left is the image's, or pcContext itself
  // when the image cannot be made (an empty rectangle). rcLayer must hold
  // everything fnPaint touches.
  void vDraw(CXPGraphicsContext* pcContext, const CXPRect& rcLayer, const std::string& strKey,
             const std::function<void(CXPGraphicsContext*)>& fnPaint);
  void vRelease();

 private:
  CGraphImage m_cImage;
  std::string m_strKey;
};

// Background of the EQ graphs: margins, the gradient, the log frequency grid
// with its labels, the gain grid every 3 dB with its labels and the white
// outline; rcGraph is control-local.
struct SEQBackground {
  LONG32 lWidth = 0, lHeight = 0;  // the control's size
  CXPRect rcGraph;
  ULONG32 ulMinFreq = 1000, ulMaxFreq = 2000000;  // 1/100 Hz
  LONG32 lMinGain = -1800, lMaxGain = 1800;       // 1/100 dB
  CXPColour cMarginColour, cGradientColour;
};
void vDrawEQBackground(CXPGraphicsContext* pcImage, const SEQBackground& s, float fScale);
// Where the gain grid lines fall: y for each g from the bottom up in 3 dB steps.
std::vector<std::pair<LONG32, LONG32>> vecEQGainLines(const SEQBackground& s);
