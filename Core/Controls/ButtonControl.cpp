/*
 * Draws a two-state button and turns a finished click into a parameter write. A press sets
 * m_bPressed, the release calls vOnButtonClicked, and a leave in between cancels the press, so
 * dragging off the button is the way to back out. The on state is read from the parameter at each
 * draw and each click instead of being stored, so changes made elsewhere show at the next redraw.
 */
#include "Core/Controls/ButtonControl.h"

#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

CButtonControl::CButtonControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                               CXPImage* pcImage, CXPImage* pcImageOn, ULONG32 ulColour, ULONG32 ulStyle)
    : CBaseControl(pcParent, rc, cParamRef, ulStyle), m_cColour(ulColour), m_pcImage(pcImage), m_pcImageOn(pcImageOn) {}

void CButtonControl::vFillHalfBrightness(CXPGraphicsContext* pcContext) {
  // Each channel is scaled to 0..1 and halved: 200 becomes 200 / 255 * 0.5, about 0.39. Alpha is
  // fixed at 1, whatever m_cColour holds.
  vFillRoundedRectRGBA(pcContext, m_rcControl, m_ulCornerRadius, m_cColour.m_ucRed / 255.0f * 0.5f,
                       m_cColour.m_ucGreen / 255.0f * 0.5f, m_cColour.m_ucBlue / 255.0f * 0.5f, 1.0f);
}

void CButtonControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!bIsVisible()) return;
  pcContext->vSaveState();
  // Exactly 1 counts as on; any other value draws as off, matching the test in vOnButtonClicked.
  const bool bOn = cReadValue().ulGetValue() == 1 && !(m_ulStyle & BUTTON_STYLE_MOMENTARY);
  const bool bInverted = (m_ulStyle & BUTTON_STYLE_INVERTED) != 0;
  if (m_pcImage || m_pcImageOn) {
    CXPImage* pcFirst = bInverted ? m_pcImage : m_pcImageOn;
    CXPImage* pcOther = bInverted ? m_pcImageOn : m_pcImage;
    // An on button without its own image falls back to the other one. An off button has no such
    // fallback and draws no image when pcOther is null.
    CXPImage* pcDraw = bOn && pcFirst ? pcFirst : pcOther;
    if (pcDraw) pcDraw->vDraw(pcContext, m_rcControl);
    if (!bParamEnabled())
      vFillRoundedRectColour(pcContext, m_rcControl, m_ulCornerRadius, CXPColour(0x80, 0x80, 0x80, 0x80));
  } else if (bOn != bInverted) {
    // Full colour when just one of the two flags holds: on and not inverted, or off and inverted.
    vFillRoundedRectColour(pcContext, m_rcControl, m_ulCornerRadius, m_cColour);
  } else {
    vFillHalfBrightness(pcContext);
  }
  if (!(m_ulStyle & BUTTON_STYLE_NO_FRAME)) vDrawButtonFrame(pcContext);
  if (!m_strText.bIsEmpty())
    vDrawText(pcContext, m_rcControl, "Helvetica", static_cast<LONG32>(m_ulFontSize), m_strText,
              XP_TEXT_HCENTRE | XP_TEXT_VCENTRE, m_cTextColour);
  pcContext->vRestoreState();
}

void CButtonControl::vDrawButtonFrame(CXPGraphicsContext* pcContext) {
  pcContext->vSaveState();
  if (m_bMouseOver && bParamEnabled()) {
    const UCHAR uc = m_bPressed ? 0x20 : 0xD0;
    vStrokeRoundedRectColour(pcContext, m_rcControl, m_ulCornerRadius, 1, CXPColour(0xFF, uc, uc, uc));
    // The gradient would otherwise fill past the rounded corners. The clip ends with
    // vRestoreState, so the caption drawn afterwards is not cut by it.
    vAddRoundedRectPath(pcContext, m_rcControl, m_ulCornerRadius);
    pcContext->vClip();
    const CXPGradient cGradient =
        m_bPressed ? CXPGradient({{0.4, 0.4, 0.4, 0.6}, {0.4, 0.4, 0.4, 0.2}, {0.4, 0.4, 0.4, 0.0},
                                  {0.4, 0.4, 0.4, 0.2}, {0.4, 0.4, 0.4, 0.6}})
                   : CXPGradient({{0.4, 0.4, 0.4, 0.6}, {1, 1, 1, 0.2}, {1, 1, 1, 0.0}, {1, 1, 1, 0.2},
                                  {1, 1, 1, 0.6}});
    pcContext->vDrawLinearGradient(cGradient, m_rcControl.left, m_rcControl.top, m_rcControl.left,
                                   m_rcControl.bottom, 0);
  } else {
    vStrokeRoundedRectColour(pcContext, m_rcControl, m_ulCornerRadius, 1, CXPColour(0xFF, 0xD0, 0xD0, 0xD0));
  }
  pcContext->vRestoreState();
}

void CButtonControl::vOnMouse(ULONG32 ulKind, const CXPPoint&, ULONG32, std::vector<CXPRect>& cUpdateRects,
                              LONG32) {
  if (ulKind == XP_MOUSE_LBUTTONDOWN) {
    if (!bParamEnabled()) return;
    m_bPressed = true;
    cUpdateRects.push_back(m_rcControl);
  } else if (ulKind == XP_MOUSE_LBUTTONUP) {
    // Enabled is tested again because the parameter may have been disabled since the press; the
    // pressed state is cleared either way.
    if (m_bPressed && bParamEnabled()) {
      vOnButtonClicked(cUpdateRects);
      cUpdateRects.push_back(m_rcControl);
    }
    m_bPressed = false;
  }
}

void CButtonControl::vOnButtonClicked(std::vector<CXPRect>& cUpdateRects) {
  const CParam cOld = cReadValue();
  // The undo entry takes the old value, so it has to be pushed before the write.
  if (!(m_ulStyle & BUTTON_STYLE_NO_UNDO)) vPushUndo(cOld);
  // 1 becomes 0 and everything else becomes 1, so a stored 5 turns on first.
  CParam cNew(m_cParamRef, cOld.ulGetValue() != 1 ? 1u : 0u, PARAM_BOOL);
  vWrite(cNew, cUpdateRects);
}

CXPRect CButtonControl::rcOnParamChanged(const CParam&) { return bIsVisible() ? rcGetUpdateRect() : CXPRect(); }

CXPRect CButtonControl::rcOnMouseLeave() {
  m_bPressed = false;
  m_bMouseOver = false;
  CXPRect rc;
  bUnionRect(rc, m_rcControl, rcGetUpdateRect());
  return rc;
}

bool CButtonControl::bIsControlParam(const CParam& cParam) {
  if (m_cParamRef.ulGetObject() != 1) return CBaseControl::bIsControlParam(cParam);
  // A crosspoint mute button redraws on every change of its crosspoint.
  const CParamRef& c = cParam.cGetParamRef();
  // The changed parameter's own number is left out of the comparison; only its device, channel,
  // object and sub-channel have to match.
  return m_cParamRef.ulGetParameter() == 1 && c.ulGetDeviceID() == m_cParamRef.ulGetDeviceID() &&
         c.ulGetChannel() == m_cParamRef.ulGetChannel() && c.ulGetObject() == 1 &&
         c.ulGetSubChannel() == m_cParamRef.ulGetSubChannel();
}
