#pragma once
// A graphics context that draws nothing and records every call, for tests
// that check what a control, panel, rack or device draws.
//
// Each call becomes one CXPDrawOp. The shared drawing operations
// (vFillRoundedRectColour, vDrawText, ...) are recorded as one op of their
// own kind with their arguments, followed by the primitives they issue,
// which carry m_ulDepth > 0; the caller's own calls have m_ulDepth 0.
// Every op also carries the context state in force when it was made.
//
// Text is measured deterministically: each character (UTF-8 code point)
// advances by half the selected font size (dCharAdvance).
#include <string>
#include <vector>

#include "Core/XPGraphics.h"

enum XPDrawOpKind : ULONG32 {
  // state
  XP_OP_SAVE_STATE,
  XP_OP_RESTORE_STATE,
  XP_OP_SET_FILL_COLOUR,    // m_cColourArg
  XP_OP_SET_STROKE_COLOUR,  // m_cColourArg
  XP_OP_SET_LINE_WIDTH,     // m_dValue
  XP_OP_SET_LINE_CAP,       // m_ulValue
  XP_OP_SET_LINE_JOIN,      // m_ulValue
  XP_OP_SET_ALPHA,          // m_dValue
  // transform
  XP_OP_TRANSLATE,  // m_dX, m_dY
  XP_OP_ROTATE,     // m_dValue (radians)
  XP_OP_SCALE,      // m_dX, m_dY
  // path
  XP_OP_BEGIN_PATH,
  XP_OP_MOVE_TO,      // m_dX, m_dY
  XP_OP_LINE_TO,      // m_dX, m_dY
  XP_OP_CURVE_TO,     // end m_dX, m_dY; controls m_dX2, m_dY2 and m_dX3, m_dY3
  XP_OP_ARC,          // centre m_dX, m_dY; m_dRadius, m_dStart, m_dEnd, m_bClockwise
  XP_OP_ADD_RECT,     // m_dX, m_dY, m_dWidth, m_dHeight
  XP_OP_ADD_ELLIPSE,  // m_dX, m_dY, m_dWidth, m_dHeight
  XP_OP_CLOSE_PATH,
  XP_OP_FILL_PATH,    // m_vecPath, m_dX.. bounds of the path
  XP_OP_STROKE_PATH,  // m_vecPath, m_dX.. bounds of the path
  XP_OP_CLIP,         // m_vecPath, m_dX.. bounds of the path
  // direct painting: m_dX, m_dY, m_dWidth, m_dHeight
  XP_OP_FILL_RECT,
  XP_OP_STROKE_RECT,
  XP_OP_FILL_ELLIPSE,
  XP_OP_STROKE_ELLIPSE,
  XP_OP_CLIP_TO_RECT,
  XP_OP_LINEAR_GRADIENT,  // m_cGradient; from m_dX, m_dY to m_dX2, m_dY2; m_ulValue options
  XP_OP_RADIAL_GRADIENT,  // m_cGradient; m_dX, m_dY, m_dRadius to m_dX2, m_dY2, m_dRadius2; m_ulValue
  // text
  XP_OP_SELECT_FONT,   // m_strFace, m_dValue (size)
  XP_OP_MEASURE_TEXT,  // m_strText, m_dValue (width answered)
  XP_OP_SHOW_TEXT,     // m_dX, m_dY (baseline start), m_strText
  // images
  XP_OP_DRAW_IMAGE,         // m_strImage, m_pcImage, m_dX.. rectangle, m_dValue opacity
  XP_OP_CREATE_OFFSCREEN,   // m_ulValue width, m_ulValue2 height
  XP_OP_DRAW_OFFSCREEN,     // m_dX.. rectangle, m_vecOffscreen the ops drawn there
  // the shared drawing operations, with their arguments
  XP_OP_ROUNDED_RECT_PATH,          // m_rc, m_ulRadius
  XP_OP_FILL_ROUNDED_RECT,          // m_rc, m_ulRadius
  XP_OP_FILL_ROUNDED_RECT_COLOUR,   // m_rc, m_ulRadius, m_cColour
  XP_OP_FILL_ROUNDED_RECT_RGBA,     // m_rc, m_ulRadius, m_cColourArg
  XP_OP_STROKE_ROUNDED_RECT,        // m_rc, m_ulRadius, m_ulLineWidth
  XP_OP_STROKE_ROUNDED_RECT_COLOUR, // m_rc, m_ulRadius, m_ulLineWidth, m_cColour
  XP_OP_DRAW_TEXT,           // m_rc, m_strFace, m_lSize, m_strText, m_ulAlign, m_cColour; m_dX, m_dY placed at; m_dWidth measured
  XP_OP_DRAW_ROTATED_TEXT,   // m_pt, m_strFace, m_lSize, m_strText, m_ulAlign, m_cColour, m_ulAngle
  XP_OP_FILL_RECT_LINEAR_GRADIENT,  // m_rc; m_cGradient from m_dX, m_dY to m_dX2, m_dY2; m_ulValue options
};

// A 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
class CXPAffine {
 public:
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  void vMap(double dX, double dY, double& dOutX, double& dOutY) const {
    dOutX = a * dX + c * dY + tx;
    dOutY = b * dX + d * dY + ty;
  }
  bool bIsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

// The context state: what save and restore cover. Every op carries the
// state in force when it was made.
class CXPDrawState {
 public:
  CXPContextColour m_cFill;
  CXPContextColour m_cStroke;
  double m_dLineWidth = 1;
  ULONG32 m_ulLineCap = XP_LINE_CAP_BUTT;
  ULONG32 m_ulLineJoin = XP_LINE_JOIN_MITER;
  double m_dAlpha = 1;
  CXPString m_strFontFace;
  double m_dFontSize = 0;
  CXPAffine m_cTransform;
  bool m_bClipped = false;  // a clip is in force; its bounds in untransformed units:
  double m_dClipLeft = 0, m_dClipTop = 0, m_dClipRight = 0, m_dClipBottom = 0;
};

class CXPDrawOp : public CXPDrawState {
 public:
  XPDrawOpKind m_eKind = XP_OP_SAVE_STATE;
  ULONG32 m_ulDepth = 0;  // 0: called by the drawing code; above: inside a shared operation

  // Arguments of the primitives (see the kinds).
  double m_dX = 0, m_dY = 0, m_dWidth = 0, m_dHeight = 0;
  double m_dX2 = 0, m_dY2 = 0, m_dX3 = 0, m_dY3 = 0;
  double m_dRadius = 0, m_dRadius2 = 0, m_dStart = 0, m_dEnd = 0;
  bool m_bClockwise = false;
  double m_dValue = 0;
  ULONG32 m_ulValue = 0, m_ulValue2 = 0;
  CXPContextColour m_cColourArg;
  CXPGradient m_cGradient;
  std::vector<CXPDrawOp> m_vecPath;       // fill, stroke, clip: the path they used
  std::vector<CXPDrawOp> m_vecOffscreen;  // draw offscreen: what had been drawn there
  const CXPImage* m_pcImage = nullptr;
  CXPString m_strImage;

  // Arguments of the shared operations.
  CXPRect m_rc;
  CXPPoint m_pt;
  ULONG32 m_ulRadius = 0;
  ULONG32 m_ulLineWidth = 0;
  LONG32 m_lSize = 0;
  ULONG32 m_ulAlign = 0;
  ULONG32 m_ulAngle = 0;
  CXPColour m_cColour;
  CXPString m_strText;
  CXPString m_strFace;

  // A one-line description for failure messages.
  std::string strDescribe() const;
};

class CXPRecordingGraphicsContext : public CXPGraphicsContext {
 public:
  CXPRecordingGraphicsContext() = default;
  // An off-screen context of this size (pixels); 0 x 0 for a view.
  CXPRecordingGraphicsContext(ULONG32 ulWidth, ULONG32 ulHeight) : m_ulWidth(ulWidth), m_ulHeight(ulHeight) {}

  static double dCharAdvance(double dFontSize) { return dFontSize / 2.0; }

  // --- the record ---
  const std::vector<CXPDrawOp>& vecGetOps() const { return m_vecOps; }
  // Ops of one kind, in order; only the caller's own calls when bTopLevel.
  std::vector<const CXPDrawOp*> vecFind(XPDrawOpKind eKind, bool bTopLevel = false) const;
  ULONG32 ulCount(XPDrawOpKind eKind, bool bTopLevel = false) const;
  // The first XP_OP_DRAW_TEXT or XP_OP_DRAW_ROTATED_TEXT of this text, or null.
  const CXPDrawOp* pcFindDrawText(const CXPString& strText) const;
  // Every text shown (XP_OP_SHOW_TEXT), in order.
  std::vector<std::string> vecGetShownText() const;
  // The record as text, one op a line.
  std::string strDump() const;
  void vClear() { m_vecOps.clear(); }

  // Saves not yet restored, and restores with nothing saved (ignored).
  ULONG32 ulGetStateDepth() const { return static_cast<ULONG32>(m_vecStack.size()); }
  ULONG32 ulGetUnbalancedRestores() const { return m_ulUnbalancedRestores; }
  ULONG32 ulGetWidth() const { return m_ulWidth; }
  ULONG32 ulGetHeight() const { return m_ulHeight; }

  // --- CXPGraphicsContext ---
  using CXPGraphicsContext::vAddRect;
  using CXPGraphicsContext::vClipToRect;
  using CXPGraphicsContext::vDrawImage;
  using CXPGraphicsContext::vFillRect;
  using CXPGraphicsContext::vSetFillColour;
  using CXPGraphicsContext::vSetStrokeColour;
  using CXPGraphicsContext::vStrokeRect;

  void vSaveState() override;
  void vRestoreState() override;
  void vSetFillColour(const CXPContextColour& cColour) override;
  void vSetStrokeColour(const CXPContextColour& cColour) override;
  void vSetLineWidth(double dWidth) override;
  void vSetLineCap(ULONG32 ulCap) override;
  void vSetLineJoin(ULONG32 ulJoin) override;
  void vSetAlpha(double dAlpha) override;
  void vTranslate(double dX, double dY) override;
  void vRotate(double dRadians) override;
  void vScale(double dX, double dY) override;
  void vBeginPath() override;
  void vMoveTo(double dX, double dY) override;
  void vAddLineTo(double dX, double dY) override;
  void vAddCurveTo(double dC1X, double dC1Y, double dC2X, double dC2Y, double dX, double dY) override;
  void vAddArc(double dX, double dY, double dRadius, double dStart, double dEnd, bool bClockwise) override;
  void vAddRect(double dX, double dY, double dWidth, double dHeight) override;
  void vAddEllipseInRect(double dX, double dY, double dWidth, double dHeight) override;
  void vClosePath() override;
  void vFillPath() override;
  void vStrokePath() override;
  void vClip() override;
  void vFillRect(double dX, double dY, double dWidth, double dHeight) override;
  void vStrokeRect(double dX, double dY, double dWidth, double dHeight) override;
  void vFillEllipseInRect(double dX, double dY, double dWidth, double dHeight) override;
  void vStrokeEllipseInRect(double dX, double dY, double dWidth, double dHeight) override;
  void vClipToRect(double dX, double dY, double dWidth, double dHeight) override;
  void vDrawLinearGradient(const CXPGradient& cGradient, double dX0, double dY0, double dX1, double dY1,
                           ULONG32 ulOptions) override;
  void vDrawRadialGradient(const CXPGradient& cGradient, double dX0, double dY0, double dR0, double dX1, double dY1,
                           double dR1, ULONG32 ulOptions) override;
  void vSelectFont(const CXPString& strFace, double dSize) override;
  double dGetTextWidth(const CXPString& strText) override;
  void vShowTextAt(double dX, double dY, const CXPString& strText) override;
  void vDrawImage(const CXPImage& cImage, double dX, double dY, double dWidth, double dHeight,
                  double dAlpha) override;
  CXPGraphicsContext* pcCreateOffscreenContext(ULONG32 ulWidth, ULONG32 ulHeight) override;
  void vDrawOffscreen(CXPGraphicsContext& cOffscreen, double dX, double dY, double dWidth, double dHeight) override;

  void vAddRoundedRectPath(const CXPRect& rc, ULONG32 ulRadius) override;
  void vFillRoundedRect(const CXPRect& rc, ULONG32 ulRadius) override;
  void vFillRoundedRectColour(const CXPRect& rc, ULONG32 ulRadius, const CXPColour& cColour) override;
  void vFillRoundedRectRGBA(const CXPRect& rc, ULONG32 ulRadius, float fRed, float fGreen, float fBlue,
                            float fAlpha) override;
  void vStrokeRoundedRect(const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth) override;
  void vStrokeRoundedRectColour(const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth,
                                const CXPColour& cColour) override;
  void vDrawText(const CXPRect& rc, const CXPString& strFace, LONG32 lSize, const CXPString& strText,
                 ULONG32 ulAlign, const CXPColour& cColour) override;
  void vDrawRotatedText(const CXPPoint& ptOrigin, const CXPString& strFace, ULONG32 ulSize,
                        const CXPString& strText, ULONG32 ulAlign, const CXPColour& cColour,
                        ULONG32 ulAngle) override;
  void vFillRectLinearGradient(const CXPRect& rc, const CXPGradient& cGradient, double dX0, double dY0, double dX1,
                               double dY1, ULONG32 ulOptions) override;

 private:
  CXPDrawOp& cAdd(XPDrawOpKind eKind);
  void vAddPathElement(const CXPDrawOp& cOp);
  // Bounds of the current path in user units.
  void vPathBounds(double& dLeft, double& dTop, double& dRight, double& dBottom) const;
  void vConsumePath(XPDrawOpKind eKind);
  void vIntersectClip(double dX, double dY, double dWidth, double dHeight);

  ULONG32 m_ulWidth = 0;
  ULONG32 m_ulHeight = 0;
  std::vector<CXPDrawOp> m_vecOps;
  std::vector<CXPDrawOp> m_vecPath;
  CXPDrawState m_cState;
  std::vector<CXPDrawState> m_vecStack;
  ULONG32 m_ulDepth = 0;
  ULONG32 m_ulUnbalancedRestores = 0;
};
