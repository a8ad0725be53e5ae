/*
 * Records drawing calls as a list of ops instead of painting them. cAdd stamps each op with the
 * drawing state and nesting depth in force, and a recorder that changes the state does so
 * afterwards, so an op shows the state as it was before its own effect. Path calls also collect in
 * m_vecPath until a fill, stroke or clip takes them. Shared operations are noted first and then
 * run by the base class, whose calls come back to these recorders one level deeper. The finished
 * list is searched with the find methods or printed through strDump.
 */
#include "Core/XPRecordingGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const double XP_PI = 3.14159265358979323846;

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// kind added without a name. A value outside the list gives the question mark.
const char* pchKindName(XPDrawOpKind eKind) {
  switch (eKind) {
    case XP_OP_SAVE_STATE: return "SaveState";
    case XP_OP_RESTORE_STATE: return "RestoreState";
    case XP_OP_SET_FILL_COLOUR: return "SetFillColour";
    case XP_OP_SET_STROKE_COLOUR: return "SetStrokeColour";
    case XP_OP_SET_LINE_WIDTH: return "SetLineWidth";
    case XP_OP_SET_LINE_CAP: return "SetLineCap";
    case XP_OP_SET_LINE_JOIN: return "SetLineJoin";
    case XP_OP_SET_ALPHA: return "SetAlpha";
    case XP_OP_TRANSLATE: return "Translate";
    case XP_OP_ROTATE: return "Rotate";
    case XP_OP_SCALE: return "Scale";
    case XP_OP_BEGIN_PATH: return "BeginPath";
    case XP_OP_MOVE_TO: return "MoveTo";
    case XP_OP_LINE_TO: return "LineTo";
    case XP_OP_CURVE_TO: return "CurveTo";
    case XP_OP_ARC: return "Arc";
    case XP_OP_ADD_RECT: return "AddRect";
    case XP_OP_ADD_ELLIPSE: return "AddEllipse";
    case XP_OP_CLOSE_PATH: return "ClosePath";
    case XP_OP_FILL_PATH: return "FillPath";
    case XP_OP_STROKE_PATH: return "StrokePath";
    case XP_OP_CLIP: return "Clip";
    case XP_OP_FILL_RECT: return "FillRect";
    case XP_OP_STROKE_RECT: return "StrokeRect";
    case XP_OP_FILL_ELLIPSE: return "FillEllipse";
    case XP_OP_STROKE_ELLIPSE: return "StrokeEllipse";
    case XP_OP_CLIP_TO_RECT: return "ClipToRect";
    case XP_OP_LINEAR_GRADIENT: return "LinearGradient";
    case XP_OP_FILL_RECT_LINEAR_GRADIENT: return "FillRectLinearGradient";
    case XP_OP_RADIAL_GRADIENT: return "RadialGradient";
    case XP_OP_SELECT_FONT: return "SelectFont";
    case XP_OP_MEASURE_TEXT: return "MeasureText";
    case XP_OP_SHOW_TEXT: return "ShowText";
    case XP_OP_DRAW_IMAGE: return "DrawImage";
    case XP_OP_CREATE_OFFSCREEN: return "CreateOffscreen";
    case XP_OP_DRAW_OFFSCREEN: return "DrawOffscreen";
    case XP_OP_ROUNDED_RECT_PATH: return "RoundedRectPath";
    case XP_OP_FILL_ROUNDED_RECT: return "FillRoundedRect";
    case XP_OP_FILL_ROUNDED_RECT_COLOUR: return "FillRoundedRectColour";
    case XP_OP_FILL_ROUNDED_RECT_RGBA: return "FillRoundedRectRGBA";
    case XP_OP_STROKE_ROUNDED_RECT: return "StrokeRoundedRect";
    case XP_OP_STROKE_ROUNDED_RECT_COLOUR: return "StrokeRoundedRectColour";
    case XP_OP_DRAW_TEXT: return "DrawText";
    case XP_OP_DRAW_ROTATED_TEXT: return "DrawRotatedText";
  }
  return "?";
}

std::string strColour(const CXPContextColour& c) {
  char ach[96];
  snprintf(ach, sizeof ach, "(%g %g %g %g)", c.m_dRed, c.m_dGreen, c.m_dBlue, c.m_dAlpha);
  return ach;
}

std::string strRect(const CXPRect& rc) {
  char ach[96];
  snprintf(ach, sizeof ach, "{%d %d %d %d}", rc.left, rc.top, rc.right, rc.bottom);
  return ach;
}

std::string strXYWH(const CXPDrawOp& op) {
  char ach[128];
  snprintf(ach, sizeof ach, "%g %g %g %g", op.m_dX, op.m_dY, op.m_dWidth, op.m_dHeight);
  return ach;
}

// Alpha comes first here but last in strColour; keep that in mind when comparing the two in one
// dump line.
std::string strByte(const CXPColour& c) {
  char ach[64];
  snprintf(ach, sizeof ach, "argb(%u %u %u %u)", c.m_ucAlpha, c.m_ucRed, c.m_ucGreen, c.m_ucBlue);
  return ach;
}

// The first point sets the whole box instead of being compared with the starting values; otherwise
// the origin would be part of each box. Points (10, 20) and (30, 5) give left 10, top 5, right 30,
// bottom 20.
void vGrow(double& dLeft, double& dTop, double& dRight, double& dBottom, bool& bAny, double dX, double dY) {
  if (!bAny) {
    dLeft = dRight = dX;
    dTop = dBottom = dY;
    bAny = true;
    return;
  }
  dLeft = std::min(dLeft, dX);
  dRight = std::max(dRight, dX);
  dTop = std::min(dTop, dY);
  dBottom = std::max(dBottom, dY);
}

// Argument setters shared by the recorders; each answers the op.
CXPDrawOp& cAt(CXPDrawOp& op, double dX, double dY) {
  op.m_dX = dX;
  op.m_dY = dY;
  return op;
}

CXPDrawOp& cXYWH(CXPDrawOp& op, double dX, double dY, double dWidth, double dHeight) {
  cAt(op, dX, dY);
  op.m_dWidth = dWidth;
  op.m_dHeight = dHeight;
  return op;
}

// Fills and paths pass no line width and so record 0; the two stroke recorders pass theirs.
CXPDrawOp& cRounded(CXPDrawOp& op, const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth = 0) {
  op.m_rc = rc;
  op.m_ulRadius = ulRadius;
  op.m_ulLineWidth = ulLineWidth;
  return op;
}

// Keeps the colour in both forms, bytes as passed and converted to a context colour, because
// strDescribe prints both for rounded rectangles.
CXPDrawOp& cWithColour(CXPDrawOp& op, const CXPColour& cColour) {
  op.m_cColour = cColour;
  op.m_cColourArg = CXPContextColour(cColour);
  return op;
}

CXPDrawOp& cText(CXPDrawOp& op, const CXPString& strFace, LONG32 lSize, const CXPString& strText, ULONG32 ulAlign,
                 const CXPColour& cColour) {
  // m_cColourArg is left alone here. vDrawText fills it later from the nested show op,
  // vDrawRotatedText from cXPTextColour.
  op.m_strFace = strFace;
  op.m_lSize = lSize;
  op.m_strText = strText;
  op.m_ulAlign = ulAlign;
  op.m_cColour = cColour;
  return op;
}

// Keeps the depth right around the base implementation of a shared operation.
class CDepth {
 public:
  // Construct this after the operation's own op has been added, so that op keeps the outer depth
  // and only the base class's calls get the deeper one. The destructor takes the level back on
  // every way out of the scope, an exception included.
  explicit CDepth(ULONG32& ulDepth) : m_ulDepth(ulDepth) { ++m_ulDepth; }
  ~CDepth() { --m_ulDepth; }

 private:
  ULONG32& m_ulDepth;
};

}  // namespace

// Gives one line without a line break: two spaces of indent per depth level, the kind's name, then
// the arguments that matter for that kind. An op at depth 2 starts with four spaces.
std::string CXPDrawOp::strDescribe() const {
  std::string str = std::string(m_ulDepth ? std::string(m_ulDepth * 2, ' ') : "") + pchKindName(m_eKind);
  // Only numbers and fixed words are formatted in this buffer. Names and texts are appended as
  // strings, so their length is not bound by its size.
  char ach[256];
  switch (m_eKind) {
    case XP_OP_SET_FILL_COLOUR:
    case XP_OP_SET_STROKE_COLOUR: str += " " + strColour(m_cColourArg); break;
    case XP_OP_SET_LINE_WIDTH:
    case XP_OP_SET_ALPHA:
    case XP_OP_ROTATE:
      snprintf(ach, sizeof ach, " %g", m_dValue);
      str += ach;
      break;
    case XP_OP_SET_LINE_CAP:
    case XP_OP_SET_LINE_JOIN:
      snprintf(ach, sizeof ach, " %u", m_ulValue);
      str += ach;
      break;
    case XP_OP_TRANSLATE:
    case XP_OP_SCALE:
    case XP_OP_MOVE_TO:
    case XP_OP_LINE_TO:
    // For a curve this prints the end point only; the control points stay in the op.
    case XP_OP_CURVE_TO:
      snprintf(ach, sizeof ach, " %g %g", m_dX, m_dY);
      str += ach;
      break;
    case XP_OP_ARC:
      snprintf(ach, sizeof ach, " centre %g %g r %g from %g to %g %s", m_dX, m_dY, m_dRadius, m_dStart, m_dEnd,
               m_bClockwise ? "cw" : "ccw");
      str += ach;
      break;
    case XP_OP_FILL_PATH:
    case XP_OP_STROKE_PATH:
    case XP_OP_CLIP:
      // The box is the one vConsumePath stored, in the coordinates the path was given in and not
      // mapped through the transform.
      str += " bounds " + strXYWH(*this) + " fill " + strColour(m_cFill) + " stroke " + strColour(m_cStroke);
      snprintf(ach, sizeof ach, " width %g", m_dLineWidth);
      str += ach;
      break;
    case XP_OP_ADD_RECT:
    case XP_OP_ADD_ELLIPSE:
    case XP_OP_FILL_RECT:
    case XP_OP_STROKE_RECT:
    case XP_OP_FILL_ELLIPSE:
    case XP_OP_STROKE_ELLIPSE:
    case XP_OP_CLIP_TO_RECT:
    case XP_OP_DRAW_OFFSCREEN: str += " " + strXYWH(*this); break;
    case XP_OP_FILL_RECT_LINEAR_GRADIENT:
      str += " " + strRect(m_rc);
      // The rectangle is this kind's only extra, so the gradient arguments are printed by the code
      // shared with the other two. The linear kinds never set the radii, which print as the op's
      // defaults.
      [[fallthrough]];
    case XP_OP_LINEAR_GRADIENT:
    case XP_OP_RADIAL_GRADIENT:
      snprintf(ach, sizeof ach, " %g %g r %g -> %g %g r %g options %u stops", m_dX, m_dY, m_dRadius, m_dX2, m_dY2,
               m_dRadius2, m_ulValue);
      str += ach;
      for (const auto& s : m_cGradient.vecGetStops()) {
        snprintf(ach, sizeof ach, " %g", s.m_dLocation);
        // The colour follows its location without a space, as in 0.5(1 0 0 1).
        str += ach + strColour(s.m_cColour);
      }
      break;
    case XP_OP_SELECT_FONT:
      snprintf(ach, sizeof ach, " %g", m_dValue);
      str += " \"" + m_strFace.strGetString() + "\"" + ach;
      break;
    case XP_OP_MEASURE_TEXT:
    case XP_OP_SHOW_TEXT:
      snprintf(ach, sizeof ach, " %g %g", m_dX, m_dY);
      str += " \"" + m_strText.strGetString() + "\"" + ach;
      break;
    case XP_OP_DRAW_IMAGE: str += " \"" + m_strImage.strGetString() + "\" " + strXYWH(*this); break;
    case XP_OP_CREATE_OFFSCREEN:
      snprintf(ach, sizeof ach, " %u x %u", m_ulValue, m_ulValue2);
      str += ach;
      break;
    case XP_OP_ROUNDED_RECT_PATH:
    case XP_OP_FILL_ROUNDED_RECT:
    case XP_OP_FILL_ROUNDED_RECT_COLOUR:
    case XP_OP_FILL_ROUNDED_RECT_RGBA:
    case XP_OP_STROKE_ROUNDED_RECT:
    case XP_OP_STROKE_ROUNDED_RECT_COLOUR:
      snprintf(ach, sizeof ach, " r %u w %u ", m_ulRadius, m_ulLineWidth);
      str += " " + strRect(m_rc) + ach + strByte(m_cColour) + " " + strColour(m_cColourArg);
      break;
    case XP_OP_DRAW_TEXT:
    case XP_OP_DRAW_ROTATED_TEXT:
      snprintf(ach, sizeof ach, " size %d align 0x%x angle %u at %g %g ", m_lSize, m_ulAlign, m_ulAngle, m_dX, m_dY);
      str += " \"" + m_strText.strGetString() + "\" in " + strRect(m_rc) + " \"" + m_strFace.strGetString() + "\"" +
             ach + strByte(m_cColour);
      break;
    // Kinds without arguments, such as BeginPath or SaveState, are described by their name alone.
    default: break;
  }
  return str;
}

// The reference points into m_vecOps and may dangle once another op is added, as the vector can
// reallocate. Set the arguments through it before calling anything that records.
CXPDrawOp& CXPRecordingGraphicsContext::cAdd(XPDrawOpKind eKind) {
  CXPDrawOp op;
  op.m_eKind = eKind;
  op.m_ulDepth = m_ulDepth;
  // Assigning through the base part copies the state fields only and leaves the kind and depth set
  // above.
  static_cast<CXPDrawState&>(op) = m_cState;
  m_vecOps.push_back(std::move(op));
  return m_vecOps.back();
}

// The pointers lead into m_vecOps, so use them before anything more is recorded. With bTopLevel
// set, the ops issued by the base class inside a shared operation are left out.
std::vector<const CXPDrawOp*> CXPRecordingGraphicsContext::vecFind(XPDrawOpKind eKind, bool bTopLevel) const {
  std::vector<const CXPDrawOp*> vec;
  for (const auto& op : m_vecOps) {
    if (op.m_eKind == eKind && (!bTopLevel || op.m_ulDepth == 0)) vec.push_back(&op);
  }
  return vec;
}

ULONG32 CXPRecordingGraphicsContext::ulCount(XPDrawOpKind eKind, bool bTopLevel) const {
  return static_cast<ULONG32>(vecFind(eKind, bTopLevel).size());
}

// Returns the first match in recording order, at whatever depth, or null. The whole text must be
// equal, and text passed straight to vShowTextAt is not found here. The pointer has the same short
// life as those from vecFind.
const CXPDrawOp* CXPRecordingGraphicsContext::pcFindDrawText(const CXPString& strText) const {
  for (const auto& op : m_vecOps) {
    if ((op.m_eKind == XP_OP_DRAW_TEXT || op.m_eKind == XP_OP_DRAW_ROTATED_TEXT) && op.m_strText == strText) {
      return &op;
    }
  }
  return nullptr;
}

std::vector<std::string> CXPRecordingGraphicsContext::vecGetShownText() const {
  std::vector<std::string> vec;
  for (const auto* pcOp : vecFind(XP_OP_SHOW_TEXT)) vec.push_back(pcOp->m_strText.strGetString());
  return vec;
}

std::string CXPRecordingGraphicsContext::strDump() const {
  std::string str;
  for (const auto& op : m_vecOps) str += op.strDescribe() + "\n";
  return str;
}

// --- state ---

void CXPRecordingGraphicsContext::vSaveState() {
  cAdd(XP_OP_SAVE_STATE);
  // Only m_cState is saved. The path being built is held apart from it, so a save and restore
  // leave m_vecPath untouched.
  m_vecStack.push_back(m_cState);
}

void CXPRecordingGraphicsContext::vRestoreState() {
  // Added before the state is put back, so this op still shows the inner state and the next one is
  // the first to show the outer. An unmatched restore is recorded as well.
  cAdd(XP_OP_RESTORE_STATE);
  if (m_vecStack.empty()) {
    // A platform context ignores it too; counted so tests can see it.
    ++m_ulUnbalancedRestores;
    return;
  }
  m_cState = m_vecStack.back();
  m_vecStack.pop_back();
}

void CXPRecordingGraphicsContext::vSetFillColour(const CXPContextColour& cColour) {
  // With red in force, setting blue records an op whose m_cFill is red and whose m_cColourArg is
  // blue; the next op has m_cFill blue. The other setters follow the same order.
  cAdd(XP_OP_SET_FILL_COLOUR).m_cColourArg = cColour;
  m_cState.m_cFill = cColour;
}

void CXPRecordingGraphicsContext::vSetStrokeColour(const CXPContextColour& cColour) {
  cAdd(XP_OP_SET_STROKE_COLOUR).m_cColourArg = cColour;
  m_cState.m_cStroke = cColour;
}

void CXPRecordingGraphicsContext::vSetLineWidth(double dWidth) {
  cAdd(XP_OP_SET_LINE_WIDTH).m_dValue = dWidth;
  m_cState.m_dLineWidth = dWidth;
}

void CXPRecordingGraphicsContext::vSetLineCap(ULONG32 ulCap) {
  cAdd(XP_OP_SET_LINE_CAP).m_ulValue = ulCap;
  m_cState.m_ulLineCap = ulCap;
}

void CXPRecordingGraphicsContext::vSetLineJoin(ULONG32 ulJoin) {
  cAdd(XP_OP_SET_LINE_JOIN).m_ulValue = ulJoin;
  m_cState.m_ulLineJoin = ulJoin;
}

void CXPRecordingGraphicsContext::vSetAlpha(double dAlpha) {
  cAdd(XP_OP_SET_ALPHA).m_dValue = dAlpha;
  // The new value replaces the one in force and is not multiplied with it; only a restore brings
  // the old one back.
  m_cState.m_dAlpha = dAlpha;
}

// --- transform ---

void CXPRecordingGraphicsContext::vTranslate(double dX, double dY) {
  cAt(cAdd(XP_OP_TRANSLATE), dX, dY);
  CXPAffine& t = m_cState.m_cTransform;
  // The offset is given in current user units, so it passes through the matrix before it is added:
  // after a scale by 2, moving by (5, 0) adds 10 to tx.
  t.tx += t.a * dX + t.c * dY;
  t.ty += t.b * dX + t.d * dY;
}

// The rotation acts on points before the transform already in place, so tx and ty do not change.
// From the identity, a quarter turn gives about a = 0, b = 1, c = -1, d = 0, which takes (1, 0) to
// (0, 1).
void CXPRecordingGraphicsContext::vRotate(double dRadians) {
  cAdd(XP_OP_ROTATE).m_dValue = dRadians;
  CXPAffine& t = m_cState.m_cTransform;
  const double dCos = std::cos(dRadians);
  const double dSin = std::sin(dRadians);
  // A copy is needed because a and c, like b and d, are each computed from the old values of both.
  const CXPAffine o = t;
  t.a = o.a * dCos + o.c * dSin;
  t.b = o.b * dCos + o.d * dSin;
  t.c = o.c * dCos - o.a * dSin;
  t.d = o.d * dCos - o.b * dSin;
}

void CXPRecordingGraphicsContext::vScale(double dX, double dY) {
  cAt(cAdd(XP_OP_SCALE), dX, dY);
  CXPAffine& t = m_cState.m_cTransform;
  // The factors scale the matrix columns and leave tx and ty alone, so the current origin stays in
  // place. After a translate by (10, 0) and a scale by 2, x = 5 lands at 10 + 2 * 5 = 20.
  t.a *= dX;
  t.b *= dX;
  t.c *= dY;
  t.d *= dY;
}

// --- path ---

void CXPRecordingGraphicsContext::vAddPathElement(const CXPDrawOp& cOp) { m_vecPath.push_back(cOp); }

void CXPRecordingGraphicsContext::vBeginPath() {
  cAdd(XP_OP_BEGIN_PATH);
  // Elements that were not yet filled, stroked or clipped are dropped from the pending path,
  // though their ops stay in the list.
  m_vecPath.clear();
}

// The path stores a copy of the op, so its arguments must be complete before vAddPathElement is
// called; a later change to the op would not reach the path. Coordinates are kept as passed,
// without the transform.
void CXPRecordingGraphicsContext::vMoveTo(double dX, double dY) { vAddPathElement(cAt(cAdd(XP_OP_MOVE_TO), dX, dY)); }

void CXPRecordingGraphicsContext::vAddLineTo(double dX, double dY) {
  vAddPathElement(cAt(cAdd(XP_OP_LINE_TO), dX, dY));
}

void CXPRecordingGraphicsContext::vAddCurveTo(double dC1X, double dC1Y, double dC2X, double dC2Y, double dX,
                                              double dY) {
  CXPDrawOp& op = cAt(cAdd(XP_OP_CURVE_TO), dX, dY);
  // The end point sits in m_dX and m_dY as for a line, so the control points take the second and
  // third pairs.
  op.m_dX2 = dC1X;
  op.m_dY2 = dC1Y;
  op.m_dX3 = dC2X;
  op.m_dY3 = dC2Y;
  vAddPathElement(op);
}

void CXPRecordingGraphicsContext::vAddArc(double dX, double dY, double dRadius, double dStart, double dEnd,
                                          bool bClockwise) {
  CXPDrawOp& op = cAt(cAdd(XP_OP_ARC), dX, dY);
  op.m_dRadius = dRadius;
  op.m_dStart = dStart;
  op.m_dEnd = dEnd;
  op.m_bClockwise = bClockwise;
  vAddPathElement(op);
}

void CXPRecordingGraphicsContext::vAddRect(double dX, double dY, double dWidth, double dHeight) {
  vAddPathElement(cXYWH(cAdd(XP_OP_ADD_RECT), dX, dY, dWidth, dHeight));
}

void CXPRecordingGraphicsContext::vAddEllipseInRect(double dX, double dY, double dWidth, double dHeight) {
  vAddPathElement(cXYWH(cAdd(XP_OP_ADD_ELLIPSE), dX, dY, dWidth, dHeight));
}

void CXPRecordingGraphicsContext::vClosePath() { vAddPathElement(cAdd(XP_OP_CLOSE_PATH)); }

// Gives the box in the path's own coordinates, or four zeros when no element contributes a point.
// Kinds that carry no point of their own, such as ClosePath and the rounded rectangle marker, are
// passed over.
void CXPRecordingGraphicsContext::vPathBounds(double& dLeft, double& dTop, double& dRight, double& dBottom) const {
  bool bAny = false;
  dLeft = dTop = dRight = dBottom = 0;
  for (const auto& e : m_vecPath) {
    switch (e.m_eKind) {
      case XP_OP_MOVE_TO:
      case XP_OP_LINE_TO: vGrow(dLeft, dTop, dRight, dBottom, bAny, e.m_dX, e.m_dY); break;
      case XP_OP_CURVE_TO:
        // The control points bound the curve.
        vGrow(dLeft, dTop, dRight, dBottom, bAny, e.m_dX, e.m_dY);
        vGrow(dLeft, dTop, dRight, dBottom, bAny, e.m_dX2, e.m_dY2);
        vGrow(dLeft, dTop, dRight, dBottom, bAny, e.m_dX3, e.m_dY3);
        break;
      case XP_OP_ADD_RECT:
      case XP_OP_ADD_ELLIPSE:
        vGrow(dLeft, dTop, dRight, dBottom, bAny, e.m_dX, e.m_dY);
        // Two opposite corners are enough, in either order: x = 10 with width -4 gives left 6 and
        // right 10. An ellipse has the same box as its rectangle.
        vGrow(dLeft, dTop, dRight, dBottom, bAny, e.m_dX + e.m_dWidth, e.m_dY + e.m_dHeight);
        break;
      case XP_OP_ARC: {
        // The sweep is signed, so the arc runs from m_dStart to m_dStart + dSweep, and dLo and dHi
        // below put the two ends in order for either direction.
        const double dSweep = dXPArcSweep(e.m_dStart, e.m_dEnd, e.m_bClockwise);
        auto vAt = [&](double dAngle) {
          vGrow(dLeft, dTop, dRight, dBottom, bAny, e.m_dX + e.m_dRadius * std::cos(dAngle),
                e.m_dY + e.m_dRadius * std::sin(dAngle));
        };
        vAt(e.m_dStart);
        vAt(e.m_dStart + dSweep);
        // Every quarter-turn direction the sweep passes adds an extreme.
        const double dLo = std::min(e.m_dStart, e.m_dStart + dSweep);
        const double dHi = std::max(e.m_dStart, e.m_dStart + dSweep);
        // An arc reaches its outermost points at multiples of a quarter turn. From 0.5 to 2
        // radians, ceil(0.5 / 1.571) is 1, so 1.571 is visited and adds the point at centre y plus
        // radius; the next multiple, 3.142, lies past the end.
        for (double dK = std::ceil(dLo / (XP_PI / 2)); dK * (XP_PI / 2) <= dHi; dK += 1) vAt(dK * (XP_PI / 2));
        break;
      }
      default: break;
    }
  }
}

void CXPRecordingGraphicsContext::vConsumePath(XPDrawOpKind eKind) {
  double dLeft, dTop, dRight, dBottom;
  // The bounds must be taken first, because the path is moved into the op below.
  vPathBounds(dLeft, dTop, dRight, dBottom);
  CXPDrawOp& op = cAdd(eKind);
  op.m_vecPath = std::move(m_vecPath);
  op.m_dX = dLeft;
  op.m_dY = dTop;
  op.m_dWidth = dRight - dLeft;
  op.m_dHeight = dBottom - dTop;
  // A vector that has been moved from is valid but not promised to be empty, so it is cleared
  // before the next path begins.
  m_vecPath.clear();
  // The clip becomes the path's bounding box, not its outline: clipping to an ellipse is tracked
  // as its enclosing rectangle. This runs after cAdd, so the op itself shows the earlier clip.
  if (eKind == XP_OP_CLIP) vIntersectClip(dLeft, dTop, dRight - dLeft, dBottom - dTop);
}

void CXPRecordingGraphicsContext::vFillPath() { vConsumePath(XP_OP_FILL_PATH); }
void CXPRecordingGraphicsContext::vStrokePath() { vConsumePath(XP_OP_STROKE_PATH); }
void CXPRecordingGraphicsContext::vClip() { vConsumePath(XP_OP_CLIP); }

// The clip is kept in mapped coordinates, so later transform changes do not move it. All four
// corners are mapped and boxed, since a rotation can make any of them an extreme; under a slanting
// rotation the box is larger than the rectangle itself.
void CXPRecordingGraphicsContext::vIntersectClip(double dX, double dY, double dWidth, double dHeight) {
  const CXPAffine& t = m_cState.m_cTransform;
  bool bAny = false;
  double dLeft = 0, dTop = 0, dRight = 0, dBottom = 0;
  const double adX[2] = {dX, dX + dWidth};
  const double adY[2] = {dY, dY + dHeight};
  for (double dPX : adX) {
    for (double dPY : adY) {
      double dMX, dMY;
      t.vMap(dPX, dPY, dMX, dMY);
      vGrow(dLeft, dTop, dRight, dBottom, bAny, dMX, dMY);
    }
  }
  CXPDrawState& s = m_cState;
  // The first clip is taken as it is; there is no earlier box to narrow it by.
  if (s.m_bClipped) {
    dLeft = std::max(dLeft, s.m_dClipLeft);
    dTop = std::max(dTop, s.m_dClipTop);
    // The outer max keeps the box from turning inside out when the two do not overlap. Clip 0 to
    // 10 against 20 to 30 gives left 20 and right max(20, 10) = 20, a width of zero.
    dRight = std::max(dLeft, std::min(dRight, s.m_dClipRight));
    dBottom = std::max(dTop, std::min(dBottom, s.m_dClipBottom));
  }
  s.m_bClipped = true;
  s.m_dClipLeft = dLeft;
  s.m_dClipTop = dTop;
  s.m_dClipRight = dRight;
  s.m_dClipBottom = dBottom;
}

// --- direct painting ---

void CXPRecordingGraphicsContext::vFillRect(double dX, double dY, double dWidth, double dHeight) {
  // Direct painting bypasses m_vecPath, so a path under construction is still pending afterwards.
  cXYWH(cAdd(XP_OP_FILL_RECT), dX, dY, dWidth, dHeight);
}

void CXPRecordingGraphicsContext::vStrokeRect(double dX, double dY, double dWidth, double dHeight) {
  cXYWH(cAdd(XP_OP_STROKE_RECT), dX, dY, dWidth, dHeight);
}

void CXPRecordingGraphicsContext::vFillEllipseInRect(double dX, double dY, double dWidth, double dHeight) {
  cXYWH(cAdd(XP_OP_FILL_ELLIPSE), dX, dY, dWidth, dHeight);
}

void CXPRecordingGraphicsContext::vStrokeEllipseInRect(double dX, double dY, double dWidth, double dHeight) {
  cXYWH(cAdd(XP_OP_STROKE_ELLIPSE), dX, dY, dWidth, dHeight);
}

void CXPRecordingGraphicsContext::vClipToRect(double dX, double dY, double dWidth, double dHeight) {
  cXYWH(cAdd(XP_OP_CLIP_TO_RECT), dX, dY, dWidth, dHeight);
  vIntersectClip(dX, dY, dWidth, dHeight);
}

namespace {
// The arguments every linear gradient op carries.
CXPDrawOp& cLinear(CXPDrawOp& op, const CXPGradient& cGradient, double dX0, double dY0, double dX1, double dY1,
                   ULONG32 ulOptions) {
  // The start point goes into the first coordinate pair and the end point into the second, the
  // places strDescribe reads for both linear kinds.
  op.m_cGradient = cGradient;
  op.m_dX = dX0;
  op.m_dY = dY0;
  op.m_dX2 = dX1;
  op.m_dY2 = dY1;
  op.m_ulValue = ulOptions;
  return op;
}
}  // namespace

void CXPRecordingGraphicsContext::vDrawLinearGradient(const CXPGradient& cGradient, double dX0, double dY0,
                                                      double dX1, double dY1, ULONG32 ulOptions) {
  cLinear(cAdd(XP_OP_LINEAR_GRADIENT), cGradient, dX0, dY0, dX1, dY1, ulOptions);
}

void CXPRecordingGraphicsContext::vFillRectLinearGradient(const CXPRect& rc, const CXPGradient& cGradient, double dX0,
                                                          double dY0, double dX1, double dY1, ULONG32 ulOptions) {
  // cLinear covers only the gradient's arguments, so the rectangle is added here. It has to happen
  // before the base call, whose ops can move the vector this reference points into.
  cLinear(cAdd(XP_OP_FILL_RECT_LINEAR_GRADIENT), cGradient, dX0, dY0, dX1, dY1, ulOptions).m_rc = rc;
  CDepth cDepth(m_ulDepth);
  CXPGraphicsContext::vFillRectLinearGradient(rc, cGradient, dX0, dY0, dX1, dY1, ulOptions);
}

void CXPRecordingGraphicsContext::vDrawRadialGradient(const CXPGradient& cGradient, double dX0, double dY0,
                                                      double dR0, double dX1, double dY1, double dR1,
                                                      ULONG32 ulOptions) {
  CXPDrawOp& op = cAdd(XP_OP_RADIAL_GRADIENT);
  op.m_cGradient = cGradient;
  op.m_dX = dX0;
  op.m_dY = dY0;
  op.m_dRadius = dR0;
  op.m_dX2 = dX1;
  op.m_dY2 = dY1;
  op.m_dRadius2 = dR1;
  op.m_ulValue = ulOptions;
}

// --- text ---

void CXPRecordingGraphicsContext::vSelectFont(const CXPString& strFace, double dSize) {
  CXPDrawOp& op = cAdd(XP_OP_SELECT_FONT);
  op.m_strFace = strFace;
  op.m_dValue = dSize;
  // Later measuring takes its size from here, so a font must be selected before dGetTextWidth for
  // the width to reflect it.
  m_cState.m_strFontFace = strFace;
  m_cState.m_dFontSize = dSize;
}

// Computes a width from the character count and font size alone, without a real font; the face is
// not consulted. That makes layouts repeatable from one machine to another.
double CXPRecordingGraphicsContext::dGetTextWidth(const CXPString& strText) {
  ULONG32 ulChars = 0;
  for (unsigned char ch : strText.strRef()) {
    // In UTF-8, bytes of the form 10xxxxxx continue a character and are not counted. An e with
    // acute accent is C3 A9: C3 counts, A9 does not, so the two bytes add one advance.
    if ((ch & 0xC0) != 0x80) ++ulChars;
  }
  const double dWidth = ulChars * dCharAdvance(m_cState.m_dFontSize);
  CXPDrawOp& op = cAdd(XP_OP_MEASURE_TEXT);
  op.m_strText = strText;
  // vDrawText reads the measured width back from this field.
  op.m_dValue = dWidth;
  return dWidth;
}

void CXPRecordingGraphicsContext::vShowTextAt(double dX, double dY, const CXPString& strText) {
  // Face, size and colour are not arguments of this call; they are in the state that cAdd copied
  // into the op.
  CXPDrawOp& op = cAdd(XP_OP_SHOW_TEXT);
  op.m_dX = dX;
  op.m_dY = dY;
  op.m_strText = strText;
}

// --- images ---

void CXPRecordingGraphicsContext::vDrawImage(const CXPImage& cImage, double dX, double dY, double dWidth,
                                             double dHeight, double dAlpha) {
  CXPDrawOp& op = cAdd(XP_OP_DRAW_IMAGE);
  cXYWH(op, dX, dY, dWidth, dHeight);
  // This is a plain address that keeps nothing alive, so follow it only while the caller's image
  // exists. strDescribe uses the stored name instead.
  op.m_pcImage = &cImage;
  op.m_strImage = cImage.strGetName();
  op.m_dValue = dAlpha;
}

CXPGraphicsContext* CXPRecordingGraphicsContext::pcCreateOffscreenContext(ULONG32 ulWidth, ULONG32 ulHeight) {
  CXPDrawOp& op = cAdd(XP_OP_CREATE_OFFSCREEN);
  op.m_ulValue = ulWidth;
  op.m_ulValue2 = ulHeight;
  // The new context has its own op list, so what is drawn there does not show up here until
  // vDrawOffscreen. Nothing here keeps or deletes the pointer; the caller takes it over.
  return new CXPRecordingGraphicsContext(ulWidth, ulHeight);
}

void CXPRecordingGraphicsContext::vDrawOffscreen(CXPGraphicsContext& cOffscreen, double dX, double dY,
                                                 double dWidth, double dHeight) {
  CXPDrawOp& op = cAdd(XP_OP_DRAW_OFFSCREEN);
  cXYWH(op, dX, dY, dWidth, dHeight);
  // A context of another kind has no ops to take, so only the target rectangle is recorded for it.
  if (auto* pcRecording = dynamic_cast<CXPRecordingGraphicsContext*>(&cOffscreen)) {
    // Takes the ops recorded so far; drawing into the offscreen afterwards does not alter this op.
    op.m_vecOffscreen = pcRecording->vecGetOps();
    op.m_ulValue = pcRecording->ulGetWidth();
    op.m_ulValue2 = pcRecording->ulGetHeight();
  }
}

// --- the shared operations: noted, then built from the primitives ---

void CXPRecordingGraphicsContext::vAddRoundedRectPath(const CXPRect& rc, ULONG32 ulRadius) {
  // Also a path element: lets a fill or clip op show which rounded rectangle it used.
  vAddPathElement(cRounded(cAdd(XP_OP_ROUNDED_RECT_PATH), rc, ulRadius));
  // The base class adds the real outline to m_vecPath after the marker, and vPathBounds gets its
  // box from that outline.
  CDepth cDepth(m_ulDepth);
  CXPGraphicsContext::vAddRoundedRectPath(rc, ulRadius);
}

void CXPRecordingGraphicsContext::vFillRoundedRect(const CXPRect& rc, ULONG32 ulRadius) {
  cRounded(cAdd(XP_OP_FILL_ROUNDED_RECT), rc, ulRadius);
  // Called at depth 0, the op above stays at 0 and the base class's calls get 1, so a top-level
  // search sees one rounded rectangle and not its parts.
  CDepth cDepth(m_ulDepth);
  CXPGraphicsContext::vFillRoundedRect(rc, ulRadius);
}

void CXPRecordingGraphicsContext::vFillRoundedRectColour(const CXPRect& rc, ULONG32 ulRadius,
                                                         const CXPColour& cColour) {
  cWithColour(cRounded(cAdd(XP_OP_FILL_ROUNDED_RECT_COLOUR), rc, ulRadius), cColour);
  CDepth cDepth(m_ulDepth);
  CXPGraphicsContext::vFillRoundedRectColour(rc, ulRadius, cColour);
}

void CXPRecordingGraphicsContext::vFillRoundedRectRGBA(const CXPRect& rc, ULONG32 ulRadius, float fRed,
                                                       float fGreen, float fBlue, float fAlpha) {
  // Only the context colour is set, since the caller gave fractions and not bytes; m_cColour keeps
  // its default and is still printed by strDescribe.
  cRounded(cAdd(XP_OP_FILL_ROUNDED_RECT_RGBA), rc, ulRadius).m_cColourArg =
      CXPContextColour(fRed, fGreen, fBlue, fAlpha);
  CDepth cDepth(m_ulDepth);
  CXPGraphicsContext::vFillRoundedRectRGBA(rc, ulRadius, fRed, fGreen, fBlue, fAlpha);
}

void CXPRecordingGraphicsContext::vStrokeRoundedRect(const CXPRect& rc, ULONG32 ulRadius, ULONG32 ulLineWidth) {
  // The width argument goes into m_ulLineWidth. It is separate from m_dLineWidth, which holds the
  // state's width before the base class runs.
  cRounded(cAdd(XP_OP_STROKE_ROUNDED_RECT), rc, ulRadius, ulLineWidth);
  CDepth cDepth(m_ulDepth);
  CXPGraphicsContext::vStrokeRoundedRect(rc, ulRadius, ulLineWidth);
}

void CXPRecordingGraphicsContext::vStrokeRoundedRectColour(const CXPRect& rc, ULONG32 ulRadius,
                                                           ULONG32 ulLineWidth, const CXPColour& cColour) {
  cWithColour(cRounded(cAdd(XP_OP_STROKE_ROUNDED_RECT_COLOUR), rc, ulRadius, ulLineWidth), cColour);
  CDepth cDepth(m_ulDepth);
  CXPGraphicsContext::vStrokeRoundedRectColour(rc, ulRadius, ulLineWidth, cColour);
}

void CXPRecordingGraphicsContext::vDrawText(const CXPRect& rc, const CXPString& strFace, LONG32 lSize,
                                            const CXPString& strText, ULONG32 ulAlign, const CXPColour& cColour) {
  // The op is remembered by index and not by reference, because the nested ops recorded below can
  // reallocate m_vecOps.
  const size_t ulIndex = m_vecOps.size();
  cText(cAdd(XP_OP_DRAW_TEXT), strFace, lSize, strText, ulAlign, cColour).m_rc = rc;
  {
    CDepth cDepth(m_ulDepth);
    CXPGraphicsContext::vDrawText(rc, strFace, lSize, strText, ulAlign, cColour);
  }
  // Where the text landed and how wide it measured.
  for (size_t i = ulIndex + 1; i < m_vecOps.size(); ++i) {
    // Only ops added by the base call are scanned. If it measured or showed text more than once,
    // the last one wins; if it did neither, the fields keep their defaults.
    if (m_vecOps[i].m_eKind == XP_OP_MEASURE_TEXT) m_vecOps[ulIndex].m_dWidth = m_vecOps[i].m_dValue;
    if (m_vecOps[i].m_eKind == XP_OP_SHOW_TEXT) {
      m_vecOps[ulIndex].m_dX = m_vecOps[i].m_dX;
      m_vecOps[ulIndex].m_dY = m_vecOps[i].m_dY;
      // The fill colour in force at the moment of showing is the colour the text was really
      // painted with.
      m_vecOps[ulIndex].m_cColourArg = m_vecOps[i].m_cFill;
    }
  }
}

void CXPRecordingGraphicsContext::vDrawRotatedText(const CXPPoint& ptOrigin, const CXPString& strFace,
                                                   ULONG32 ulSize, const CXPString& strText, ULONG32 ulAlign,
                                                   const CXPColour& cColour, ULONG32 ulAngle) {
  // Unlike in vDrawText, position and colour are known in advance, so the op is completed before
  // the base call and the reference is not used after it.
  CXPDrawOp& op = cAt(cText(cAdd(XP_OP_DRAW_ROTATED_TEXT), strFace, static_cast<LONG32>(ulSize), strText, ulAlign,
                            cColour),
                      ptOrigin.x, ptOrigin.y);
  op.m_pt = ptOrigin;
  op.m_ulAngle = ulAngle;
  op.m_cColourArg = cXPTextColour(cColour);
  CDepth cDepth(m_ulDepth);
  CXPGraphicsContext::vDrawRotatedText(ptOrigin, strFace, ulSize, strText, ulAlign, cColour, ulAngle);
}
