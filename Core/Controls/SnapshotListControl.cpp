/*
 * Shows the snapshots as fixed-height rows and turns clicks into parameter writes to the core. The
 * control keeps neither the list nor the selection, so there is nothing here to bring up to date
 * when they change. One row function serves drawing, hit testing and the placing of the editor,
 * which keeps the three in step. An edited name comes back through vSetTextAfterEdit and is
 * written as a parameter like a selection.
 */
#include "Core/Controls/SnapshotListControl.h"

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Controls/RenameEditor.h"
#include "Core/Core.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

CSnapshotListControl::CSnapshotListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl,
                                           const CParamRef& cParamRef, ULONG32 ulStyle)
    : CBaseControl(pcParent, rcControl, cParamRef, ulStyle),
      m_cTextColour(255, 255, 255, 255),
      m_cFrameColour(255, 255, 255, 255),
      m_cBackgroundColour(176, 0, 0, 0),
      m_cSelectedColour(255, 129, 27, 80),
      m_cFont("Helvetica", CXPColour(255, 255, 255, 255), 11.0f) {}

CSnapshotListControl::~CSnapshotListControl() { vDeleteDelegate(); }

ULONG32 CSnapshotListControl::ulSelected() const {
  // The selection is read through this fixed system reference, not through the control's own
  // m_cParamRef.
  return cReadParam(CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_SELECTED_SNAPSHOT, 0, 0)).ulGetValue();
}

CXPRect CSnapshotListControl::rcGetRowRect(ULONG32 ulRow) const {
  // The row height is scaled once and then multiplied, so neighbouring rows share an edge without
  // rounding gaps. At scale 1, row 2 runs from 30 to 44 below the control's top. The row number is
  // not checked against the list or the control's height.
  const LONG32 lRow = static_cast<LONG32>(ulScale(14));
  const LONG32 lTop = m_rcControl.top + static_cast<LONG32>(ulScale(2));
  CXPRect rc(m_rcControl.left + static_cast<LONG32>(ulScale(2)), lTop + lRow * static_cast<LONG32>(ulRow),
             m_rcControl.right - static_cast<LONG32>(ulScale(3)), lTop + lRow * static_cast<LONG32>(ulRow + 1));
  rc.vNormalise();
  return rc;
}

void CSnapshotListControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!m_bVisible || !pcContext) return;
  pcContext->vSaveState();
  // The first colour argument is alpha: the background's 176 is replaced by 255 and just its red,
  // green and blue are kept.
  const CXPColour cOpaqueBack(255, m_cBackgroundColour.ucGetRed(), m_cBackgroundColour.ucGetGreen(),
                              m_cBackgroundColour.ucGetBlue());
  vFillRoundedRectColour(pcContext, m_rcControl, 4, cOpaqueBack);
  vStrokeRoundedRectColour(pcContext, m_rcControl, 4, 2, m_cFrameColour);
  const ULONG32 ulSel = ulSelected();
  CCore* pc = pcCore();
  for (ULONG32 i = 0; i < pc->ulGetNumSnapshots(); ++i) {
    const CXPRect rc = rcGetRowRect(i);
    // The highlight is filled before the text so that the name stays on top; a selection that
    // matches no row highlights nothing.
    if (i == ulSel) {
      pcContext->vSetFillColour(m_cSelectedColour.ucGetRed() / 255.0, m_cSelectedColour.ucGetGreen() / 255.0,
                                m_cSelectedColour.ucGetBlue() / 255.0, 1.0);
      pcContext->vFillRect(rc);
    }
    vDrawText(pcContext, rc, "Helvetica", 12, pc->strGetSnapshotName(i), XP_TEXT_LEFT | XP_TEXT_VCENTRE,
              m_cTextColour);
  }
  pcContext->vRestoreState();
}

void CSnapshotListControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>& cUpdateRects,
                                    LONG32) {
  const bool bInside = m_bVisible && m_rcControl.bContainsPoint(pt);
  if (ulKind == XP_MOUSE_LBUTTONDOWN) {
    cUpdateRects.push_back(m_rcControl);
    if (bInside) {
      for (ULONG32 i = 0; i < pcCore()->ulGetNumSnapshots(); ++i) {
        // Each row is tested by its own rectangle, so a press in the margin or below the last row
        // writes nothing.
        if (!rcGetRowRect(i).bContainsPoint(pt)) continue;
        CParam cParam(CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_SELECTED_SNAPSHOT, 0, 0), i, PARAM_MULTI);
        vWrite(cParam, cUpdateRects);
      }
    }
    // Capture is taken on every press and given back on every release, inside or outside, so the
    // calls stay paired.
    vCaptureMouse();
  } else if (ulKind == XP_MOUSE_LBUTTONUP) {
    cUpdateRects.push_back(m_rcControl);
    vReleaseMouse();
  } else if (ulKind == XP_MOUSE_LBUTTONDBLCLK && bInside) {
    // The rename works on the selected snapshot, not on the point; the first press of the double
    // click has already written the row as selected.
    vRenameCurrentlySelectedSnapshot();
  }
}

CXPRect CSnapshotListControl::rcOnParamChanged(const CParam& cParam) {
  if (cParam.ulGetParamType() != PARAM_NONE && m_bVisible) return rcGetUpdateRect();
  return CXPRect();
}

CXPRect CSnapshotListControl::rcOnMouseLeave() {
  m_bMouseOver = false;
  return m_rcControl;
}

void CSnapshotListControl::vRenameCurrentlySelectedSnapshot() {
  // Read once, so that the editor's place and its initial text belong to the same snapshot.
  const ULONG32 ulSel = ulSelected();
  vOpenRenameEditor(m_textControlDelegateImpl, this, m_pcParent, rcGrownByOne(rcGetRowRect(ulSel)),
                    pcCore()->strGetSnapshotName(ulSel));
}

void CSnapshotListControl::vCreateDelegate() { vCreateRenameDelegate(m_textControlDelegateImpl, this); }

void CSnapshotListControl::vDeleteDelegate() { vDeleteRenameDelegate(m_textControlDelegateImpl); }

void CSnapshotListControl::vSetTextAfterEdit(const CXPString& strText) {
  CParam cParam(CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_RENAME_SNAPSHOT, 0, 0), strText.strRef());
  // The rectangles from the write are dropped, because no mouse event is there to take them; the
  // posted message brings the redraw.
  std::vector<CXPRect> cRects;
  vWrite(cParam, cRects);
  pcCore()->vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
}

CXPString CSnapshotListControl::strGetSelectedSnapshotName() { return pcCore()->strGetSnapshotName(ulSelected()); }

CXPString CSnapshotListControl::strGetElementText(ULONG32 ulElement) {
  CParamRef cRef = m_cParamRef;
  // Keeps the first four parts of the control's reference, puts ulElement in the fifth and zero in
  // the last.
  cRef = CParamRef(cRef.ulGetDeviceID(), cRef.ulGetChannel(), cRef.ulGetObject(), cRef.ulGetParameter(), ulElement, 0);
  return CXPString(cReadParam(cRef).strGetValue());
}
