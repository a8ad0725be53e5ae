/*
 * Draws a labelled square for a boolean parameter and writes the opposite value when the square is
 * pressed. The value is not stored here: drawing and pressing both read it afresh through
 * cReadValue. The square from rcGetCheckRect is at once what is painted and what takes the press,
 * so a press on the label does nothing.
 */
#include "Core/Controls/CheckBoxControl.h"

#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

CCheckBoxControl::CCheckBoxControl(CBaseControlPanel* pcParent, const CXPString& strLabel, const CParamRef& cParamRef,
                                   const CXPRect& rc, ULONG32 ulStyle)
    : CBaseControl(pcParent, rc, cParamRef, ulStyle), m_cFont("Helvetica", m_cLabelColour, 10.0f), m_strLabel(strLabel) {}

CXPRect CCheckBoxControl::rcGetCheckRect() const {
  const CXPRect& R = m_rcControl;
  return CXPRect(R.left, R.top, R.left + (R.bottom - R.top), R.bottom);
}

void CCheckBoxControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!bIsVisible()) return;
  const CXPRect& R = m_rcControl;
  const CXPRect rcCheck = rcGetCheckRect();
  pcContext->vSaveState();
  if (m_ulStyle & CHECKBOX_STYLE_FILL) vFillRoundedRectColour(pcContext, R, 4, m_cBackColour);
  if (m_ulStyle & CHECKBOX_STYLE_BORDER) vStrokeRoundedRectColour(pcContext, R, 4, 2, m_cBorderColour);

  const LONG32 fs = static_cast<LONG32>(m_cFont.fGetPointSize() * 1.1);
  pcContext->vSelectFont(m_cFont.strGetFace(), fs);
  const LONG32 W = static_cast<LONG32>(pcContext->dGetTextWidth(m_strLabel));
  // Without a style bit the label is centred in the space right of the square: a control 100 wide
  // and 20 high with a text 40 wide leaves (100 - 20 - 40) / 2 = 20 on both sides.
  LONG32 x;
  if (m_ulStyle & CHECKBOX_STYLE_LABEL_BESIDE)
    x = rcCheck.right + 2;
  else if (m_ulStyle & CHECKBOX_STYLE_LABEL_RIGHT)
    x = R.right - W;
  else
    x = rcCheck.right + ((R.right - R.left) - rcCheck.lGetWidth() - W) / 2;
  const LONG32 h = R.bottom - R.top;
  LONG32 y;
  if (m_ulStyle & CHECKBOX_STYLE_LABEL_TOP)
    y = R.top + fs;
  else if (m_ulStyle & CHECKBOX_STYLE_LABEL_BOTTOM)
    y = R.bottom;
  else
    y = R.bottom - (h - fs) / 2;
  CXPContextColour cColour = cXPTextColour(m_cLabelColour);
  if (!bParamEnabled()) {
    cColour.m_dRed *= 0.5;
    cColour.m_dGreen *= 0.5;
    cColour.m_dBlue *= 0.5;
  }
  pcContext->vSetFillColour(cColour);
  pcContext->vShowTextAt(x, y, strUTF8ForDisplay(m_strLabel.strGetString()));
  // The stroke takes the same colour, halved or not, so outline and mark dim together with the
  // label.
  pcContext->vSetStrokeColour(cColour);

  const CParam cParam = cReadValue();
  XP_ASSERT(cParam.ulGetParamType() == PARAM_BOOL);
  pcContext->vStrokeRect(rcCheck.left + 0.5, rcCheck.top + 0.5, rcCheck.lGetWidth() - 1, rcCheck.lGetHeight() - 1);
  if (cParam.ulGetValue() == 1)
    pcContext->vFillRect(rcCheck.left + 2, rcCheck.top + 2, rcCheck.lGetWidth() - 4, rcCheck.lGetHeight() - 4);
  pcContext->vRestoreState();
}

void CCheckBoxControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>& cUpdateRects,
                                LONG32) {
  if (ulKind != XP_MOUSE_LBUTTONDOWN || !rcGetCheckRect().bContainsPoint(pt)) return;
  CParam cParam = cReadValue();
  XP_ASSERT(cParam.ulGetParamType() == PARAM_BOOL);
  // Whatever is not 1 counts as off, as in the drawing, so a press then writes 1.
  cParam.vSetValue(cParam.ulGetValue() != 1 ? 1u : 0u);
  vWrite(cParam, cUpdateRects);
  // Pushed here because rcOnParamChanged returns an empty rectangle and so asks for no redraw.
  cUpdateRects.push_back(m_rcControl);
}

CXPRect CCheckBoxControl::rcOnMouseLeave() {
  m_bMouseOver = false;
  CXPRect rc;
  bUnionRect(rc, m_rcControl, rcGetUpdateRect());
  return rc;
}
