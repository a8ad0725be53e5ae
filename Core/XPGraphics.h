#pragma once
// Portable two-dimensional drawing. Every control, panel, rack and device
// draws into a CXPGraphicsContext that the platform view hands to its
// vDrawQuartzMac; the platform layer implements the context (and tests use
// CXPRecordingGraphicsContext from Core/XPRecordingGraphics.h).
//
// Coordinates: panel units, origin top left, y growing downward. Angles are
// radians measured from +x toward +y, so on screen a growing angle turns
// clockwise (0 points right, pi/2 points down).
#include <vector>

#include "Core/XPColour.h"
#include "Core/XPImage.h"
#include "Core/XPPoint.h"
#include "Core/XPRect.h"
#include "Core/XPString.h"
#include "Core/XPTypes.h"

// Text alignment bits of vDrawText: one horizontal and one vertical bit.
// LEFT wins over RIGHT and TOP over BOTTOM; with neither the text is centred.
constexpr ULONG32 XP_TEXT_LEFT = 0x01;
constexpr ULONG32 XP_TEXT_HCENTRE = 0x02;
constexpr ULONG32 XP_TEXT_RIGHT = 0x04;
constexpr ULONG32 XP_TEXT_TOP = 0x10;
constexpr ULONG32 XP_TEXT_VCENTRE = 0x20;
constexpr ULONG32 XP_TEXT_BOTTOM = 0x40;

// Line caps and joins.
constexpr ULONG32 XP_LINE_CAP_BUTT = 0;
constexpr ULONG32 XP_LINE_CAP_ROUND = 1;
constexpr ULONG32 XP_LINE_CAP_SQUARE = 2;
constexpr ULONG32 XP_LINE_JOIN_MITER = 0;
constexpr ULONG32 XP_LINE_JOIN_ROUND = 1;
constexpr ULONG32 XP_LINE_JOIN_BEVEL = 2;

// Gradient options: paint the end colours beyond the start or end point.
// Without them nothing is painted beyond the gradient's ends.
constexpr ULONG32 XP_GRADIENT_EXTEND_BEFORE = 0x1;
constexpr ULONG32 XP_GRADIENT_EXTEND_AFTER = 0x2;

// Every layout number of the controls and panels passes through here, so a
// platform with another unit can scale layouts in one place.
inline ULONG32 ulScale(ULONG32 ul) { return ul; }

// A colour of the context: components 0 to 1.
class CXPContextColour {
 public:
  CXPContextColour() = default;
  CXPContextColour(double dRed, double dGreen, double dBlue, double dAlpha)
      : m_dRed(dRed), m_dGreen(dGreen), m_dBlue(dBlue), m_dAlpha(dAlpha) {}
  // Each byte divided by 255.
  explicit CXPContextColour(const CXPColour& c)
      : m_dRed(c.m_ucRed / 255.0), m_dGreen(c.m_ucGreen / 255.0), m_dBlue(c.m_ucBlue / 255.0),
        m_dAlpha(c.m_ucAlpha / 255.0) {}

  bool operator==(const CXPContextColour& c) const {
    return m_dRed == c.m_dRed && m_dGreen == c.m_dGreen && m_dBlue == c.m_dBlue && m_dAlpha == c.m_dAlpha;
  }
  bool operator!=(const CXPContextColour& c) const { return !(*this == c); }

  double m_dRed = 0.0;
  double m_dGreen = 0.0;
  double m_dBlue = 0.0;
  double m_dAlpha = 1.0;
};

// Colour stops of a linear or radial gradient, locations 0 to 1.
class CXPGradient {
 public:
  class CStop {
   public:
    double m_dLocation;
    CXPContextColour m_cColour;
  };

  CXPGradient() = default;
  // Colours at evenly spaced locations (0, 1/(n-1), ..., 1).
  explicit CXPGradient(const std::vector<CXPContextColour>& vecColours);
  // Colours at the given locations (both lists the same length).
  CXPGradient(const std::vector<CXPContextColour>& vecColours, const std::vector<double>& vecLocations);

  void vAddStop(double dLocation, const CXPContextColour& cColour) { m_vecStops.push_back({dLocation, cColour}); }
  const std::vector<CStop>& vecGetStops() const { return m_vecStops; }

 private:
  std::vector<CStop> m_vecStops;
};

// The graphics context. The primitives below are those of a Core Graphics
// style context (a current path consumed by fill, stroke and clip; a saved
// state stack holding colours, line settings, font, transform and clip).
// It is also the canvas images draw on: cImage.vDraw(pcContext, rc), or
// CXPImageCanvasScope(pcContext) for CXPImage::vDraw(rc).
class CXPGraphicsContext : public IXPImageCanvas {
 public:
  virtual ~CXPGraphicsContext();

  // --- state (save/restore covers everything set below, clip included) ---
  virtual void vSaveState() = 0;
  virtual void vRestoreState() = 0;
  virtual void vSetFillColour(const CXPContextColour& cColour) = 0;
  virtual void vSetStrokeColour(const CXPContextColour& cColour) = 0;
  virtual void vSetLineWidth(double dWidth) = 0;
  virtual void vSetLineCap(ULONG32 ulCap) = 0;
  virtual void vSetLineJoin(ULONG32 ulJoin) = 0;
  // Overall opacity multiplied into everything drawn.
  virtual void vSetAlpha(double dAlpha) = 0;

  // --- transform of the user space ---
  virtual void vTranslate(double dX, double dY) = 0;
  // Positive radians turn clockwise on screen (y grows downward).
  virtual void vRotate(double dRadians) = 0;
  virtual void vScale(double dX, double dY) = 0;

  // --- current path ---
  virtual void vBeginPath() = 0;
  virtual void vMoveTo(double dX, double dY) = 0;
  virtual void vAddLineTo(double dX, double dY) = 0;
  virtual void vAddCurveTo(double dC1X, double dC1Y, double dC2X, double dC2Y, double dX, double dY) = 0;
  // Arc of radius dRadius around (dX, dY) from dStart to dEnd. bClockwise
  // true sweeps with a growing angle (clockwise on screen), false with a
  // falling one. A line joins the current point to the arc's start. The
  // sweep is taken modulo a full turn; equal angles add only the start point.
  virtual void vAddArc(double dX, double dY, double dRadius, double dStart, double dEnd, bool bClockwise) = 0;
  virtual void vAddRect(double dX, double dY, double dWidth, double dHeight) = 0;
  virtual void vAddEllipseInRect(double dX, double dY, double dWidth, double dHeight) = 0;
  virtual void vClosePath() = 0;
  // Fill (non-zero winding), stroke and clip each consume the current path.
  virtual void vFillPath() = 0;
  virtual void vStrokePath() = 0;
  virtual void vClip() = 0;

  // --- direct painting (the current path is left alone) ---
  virtual void vFillRect(double dX, double dY, double dWidth, double dHeight) = 0;
  virtual void vStrokeRect(double dX, double dY, double dWidth, double dHeight) = 0;
  virtual void vFillEllipseInRect(double dX, double dY, double dWidth, double dHeight) = 0;
  virtual void vStrokeEllipseInRect(double dX, double dY, double dWidth, double dHeight) = 0;
  virtual void vClipToRect(double dX, double dY, double dWidth, double dHeight) = 0;
  // Gradient along the line from (dX0, dY0) to (dX1, dY1), painted over the
  // whole clip area.
  virtual void vDrawLinearGradient(const CXPGradient& cGradient, double dX0, double dY0, double dX1, double dY1,
                                   ULONG32 ulOptions) = 0;
  // Gradient between the circles (dX0, dY0, dR0) and (dX1, dY1, dR1).
  virtual void vDrawRadialGradient(const CXPGradient& cGradient, double dX0, double dY0, double dR0, double dX1,
                                   double dY1, double dR1, ULONG32 ulOptions) = 0;

  // --- text (UTF-8; upright in the panel's y-down space) ---
  // Selects the face at a point size; a missing face falls back to the
  // platform's default sans-serif face.
  virtual void vSelectFont(const CXPString& strFace, double dSize) = 0;
  // Advance width of the text in the selected font.
  virtual double dGetTextWidth(const CXPString& strText) = 0;
  // Draws the text with its baseline starting at (dX, dY) in the fill colour.
  virtual void vShowTextAt(double dX, double dY, const CXPString& strText) = 0;

  // --- images ---
  // The whole image scaled into the rectangle, source-over, at the opacity.
  // Drawn under the current transform; nothing for an image not loaded.
  virtual void vDrawImage(const CXPImage& cImage, double dX, double dY, double dWidth, double dHeight,
                          double dAlpha) = 0;
  // The canvas form: rectangle {left, top, right - left, bottom - top}.
  void vDrawImage(const CXPImage& cImage, const CXPRect& rcDest, float fOpacity) override {
    vDrawImage(cImage, rcDest.left, rcDest.top, rcDest.lGetWidth(), rcDest.lGetHeight(), fOpacity);
  }
  // A new transparent off-screen context of the given size in pixels, with
  // one unit per pixel and its origin at the top left. The caller owns it.
  virtual CXPGraphicsContext* pcCreateOffscreenContext(ULONG32 ulWidth, ULONG32 ulHeight) = 0;
  // Draws what an off-screen context made by this context holds, scaled into
  // the rectangle (upright).
  virtual void vDrawOffscreen(CXPGraphicsContext& cOffscreen, double dX, double dY, double dWidth,
                              double dHeight) = 0;

  // --- the shared drawing operations; the free functions below call these.
  // They are built from the primitives above; the recording context
  // overrides them only to note the call.
  virtual void vAddRoundedRectPath(const CXPRect& rc, ULONG32 ulRadius);
  virtual void vFillRoundedRect(const CXPRect& rc, ULONG32 ulRadius);
  virtual void vFillRoundedRectColour(const CXPRect& rc, ULONG32 ulRadius, const CXPColour& cColour);
  virtual void vFillRoundedRectRGBA(const CXPRect& rc, ULONG32 ulRadius, float fRed, float fGreen, float fBlue,
                                    float fAlpha);
  virtual void vStrokeRoundedRect(const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth);
  virtual void vStrokeRoundedRectColour(const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth,
                                        const CXPColour& cColour);
  virtual void vDrawText(const CXPRect& rc, const CXPString& strFace, LONG32 lSize, const CXPString& strText,
                         ULONG32 ulAlign, const CXPColour& cColour);
  virtual void vDrawRotatedText(const CXPPoint& ptOrigin, const CXPString& strFace, ULONG32 ulSize,
                                const CXPString& strText, ULONG32 ulAlign, const CXPColour& cColour,
                                ULONG32 ulAngle);
  // The linear gradient of vDrawLinearGradient painted over the rectangle
  // only: the pixels of save, clip to the rectangle, the gradient, restore.
  // A context may fill the rectangle with a gradient brush instead, without
  // touching its clip (the system monitor paints one per meter rectangle).
  virtual void vFillRectLinearGradient(const CXPRect& rc, const CXPGradient& cGradient, double dX0, double dY0,
                                       double dX1, double dY1, ULONG32 ulOptions);

  // --- conveniences over the primitives ---
  void vSetFillColour(double dRed, double dGreen, double dBlue, double dAlpha) {
    vSetFillColour(CXPContextColour(dRed, dGreen, dBlue, dAlpha));
  }
  void vSetStrokeColour(double dRed, double dGreen, double dBlue, double dAlpha) {
    vSetStrokeColour(CXPContextColour(dRed, dGreen, dBlue, dAlpha));
  }
  void vSetFillColour(const CXPColour& c) { vSetFillColour(CXPContextColour(c)); }
  void vSetStrokeColour(const CXPColour& c) { vSetStrokeColour(CXPContextColour(c)); }
  // A CXPRect as x = left, y = top, width = right - left, height = bottom - top.
  void vFillRect(const CXPRect& rc) { vFillRect(rc.left, rc.top, rc.lGetWidth(), rc.lGetHeight()); }
  void vStrokeRect(const CXPRect& rc) { vStrokeRect(rc.left, rc.top, rc.lGetWidth(), rc.lGetHeight()); }
  void vClipToRect(const CXPRect& rc) { vClipToRect(rc.left, rc.top, rc.lGetWidth(), rc.lGetHeight()); }
  void vAddRect(const CXPRect& rc) { vAddRect(rc.left, rc.top, rc.lGetWidth(), rc.lGetHeight()); }
  // One straight stroked segment (uses and consumes the current path).
  void vStrokeLine(double dX0, double dY0, double dX1, double dY1) {
    vBeginPath();
    vMoveTo(dX0, dY0);
    vAddLineTo(dX1, dY1);
    vStrokePath();
  }
};

// --- the drawing interface as the controls call it ---

// Adds the closed rounded-rectangle path: four quarter arcs of the radius,
// centres moved by half a unit so that one-unit lines fall on whole pixels.
void vAddRoundedRectPath(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius);
// The path filled with the context's current fill colour.
void vFillRoundedRect(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius);
// Sets the fill colour (all four bytes), then fills the path.
void vFillRoundedRectColour(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius,
                            const CXPColour& cColour);
void vFillRoundedRectRGBA(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius, float fRed,
                          float fGreen, float fBlue, float fAlpha);
// Sets the line width, then strokes the path in the current stroke colour.
void vStrokeRoundedRect(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth);
void vStrokeRoundedRectColour(CXPGraphicsContext* pcContext, const CXPRect& rc, ULONG32 ulRadius,
                              ULONG32 ulLineWidth, const CXPColour& cColour);
// One line of text placed in the rectangle by the alignment bits, at the
// font size lSize * 1.1, in the colour's red, green and blue at full
// opacity. Leaves the context's state as it was.
void vDrawText(CXPGraphicsContext* pcContext, const CXPRect& rc, const CXPString& strFace, LONG32 lSize,
               const CXPString& strText, ULONG32 ulAlign, const CXPColour& cColour);
// One line of text with its baseline starting at the origin, turned by the
// angle in degrees (270 reads upward). The alignment bits are not used.
void vDrawRotatedText(CXPGraphicsContext* pcContext, const CXPPoint& ptOrigin, const CXPString& strFace,
                      ULONG32 ulSize, const CXPString& strText, ULONG32 ulAlign, const CXPColour& cColour,
                      ULONG32 ulAngle);
// A context colour; the caller releases it with vReleaseRGBColour.
CXPContextColour* pcCreateRGBColour(double dRed, double dGreen, double dBlue, double dAlpha);
void vReleaseRGBColour(CXPContextColour* pcColour);

// The signed sweep in radians of CXPGraphicsContext::vAddArc: the turn from
// dStart to dEnd in the direction asked, taken modulo a full turn (a full
// turn or more in that direction is one full turn; equal angles give 0).
double dXPArcSweep(double dStart, double dEnd, bool bClockwise);

// Text placement of vDrawText, offered for controls that measure and place
// text themselves: the x where text of width lWidth starts, and its baseline.
// The colour text is drawn in: the colour's red, green and blue, fully
// opaque (the alpha byte is not used).
CXPContextColour cXPTextColour(const CXPColour& c);
LONG32 lXPTextX(const CXPRect& rc, LONG32 lSize, LONG32 lWidth, ULONG32 ulAlign);
LONG32 lXPTextBaseline(const CXPRect& rc, LONG32 lSize, ULONG32 ulAlign);
