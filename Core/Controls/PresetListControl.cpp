/*
 * Shows stored presets as numbered rows and turns clicks into parameter writes. Drawing first
 * collects the selection, names and option flags through cReadPart, then paints from those copies,
 * directly or through a cached layer. A press writes the selection and, on an option box, the
 * flipped flag. A double click on the selected name opens an editor whose delegate hands the text
 * back to vSetCurrentlySelectedPresetName. The row being renamed is kept in m_ulRenamePreset from
 * opening to commit, so the two steps must stay paired.
 */
#include "Core/Controls/PresetListControl.h"

#include <cstdio>

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Controls/RenameEditor.h"
#include "Core/Core.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

namespace {
// The value passes through an unsigned type, so S is meant for lengths of zero or more; offsets to
// the left are made by subtracting S(n).
LONG32 S(LONG32 l) { return static_cast<LONG32>(ulScale(static_cast<ULONG32>(l))); }
}  // namespace

void CPresetListDelegate::setParent(CPresetListControl* pcParent) {
  XP_ASSERT(pcParent);
  m_pcParent = pcParent;
}

// Anything but a cancel commits, and the text goes on as it is, even when empty. The parent must
// be set by then.
void CPresetListDelegate::vEditEnded(const CXPString& strText, ULONG32 ulHow) {
  if (ulHow == XP_EDIT_CANCEL) {
    m_bCancelled = true;
    return;
  }
  XP_ASSERT(m_pcParent);
  m_pcParent->vSetCurrentlySelectedPresetName(strText);
}

// A count of zero or below gives an empty list: -3 becomes 0 rather than a huge unsigned number.
// The family table is copied, so the caller's need not outlive the call.
CPresetListControl::CPresetListControl(CBaseControlPanel* pcParent, const CXPRect& rc, const CParamRef& cParamRef,
                                       LONG32 lNumPresets, ULONG32 ulStyle, const SPresetListFamily& sFamily)
    : CBaseControl(pcParent, rc, cParamRef, ulStyle),
      m_cTextColour(255, 255, 255, 255),
      m_cFrameColour(255, 255, 255, 255),
      m_cBackgroundColour(176, 0, 0, 0),
      m_cSelectionColour(255, 129, 27, 80),
      m_cFont("Helvetica", CXPColour(255, 255, 255, 255), 11.0f),
      m_ulNumPresets(lNumPresets > 0 ? static_cast<ULONG32>(lNumPresets) : 0),
      m_sFamily(sFamily) {
  // aulOptionSubChannel has four entries and is indexed by box number, so a larger count would
  // read past its end.
  XP_ASSERT(sFamily.ulBoxes <= 4);
}

CPresetListControl::~CPresetListControl() { vDeleteDelegate(); }

// Keeps the list's own device, channel and object and varies the rest, so names, flags and options
// are all addressed on the same object.
CParamRef CPresetListControl::cPartRef(ULONG32 ulParameter, ULONG32 ulElement, ULONG32 ulSubChannel) const {
  return CParamRef(m_cParamRef.ulGetDeviceID(), m_cParamRef.ulGetChannel(), m_cParamRef.ulGetObject(), ulParameter,
                   ulElement, ulSubChannel);
}

CParam CPresetListControl::cReadPart(ULONG32 ulParameter, ULONG32 ulElement, ULONG32 ulSubChannel) const {
  return cReadParam(cPartRef(ulParameter, ulElement, ulSubChannel));
}

// The selection sits one element past the last row: with 50 rows, elements 0 to 49 are names and
// element 50 holds the selected row. The result is not range checked here, so compare it with
// m_ulNumPresets before using it as a row.
ULONG32 CPresetListControl::ulGetSelectedRow() const {
  return cReadPart(m_cParamRef.ulGetParameter(), m_ulNumPresets, 0).ulGetValue();
}

CXPRect CPresetListControl::rcGetRowRect(ULONG32 ulRow) const {
  const LONG32 r = static_cast<LONG32>(ulRow);
  // The scaled step is multiplied by the row, not the product scaled, so rows are equally high and
  // meet without gaps. At scale 1, row 0 spans 2 to 16 below the top and row 3 spans 44 to 58.
  return CXPRect(m_rcControl.left + S(1), m_rcControl.top + S(2) + S(14) * r, m_rcControl.right - S(1),
                 m_rcControl.top + S(16) + S(14) * r);
}

CXPRect CPresetListControl::rcGetBoxRect(ULONG32 ulRow, ULONG32 ulBox) const {
  const CXPRect rcRow = rcGetRowRect(ulRow);
  const LONG32 j = static_cast<LONG32>(ulBox);
  const LONG32 lRight = m_rcControl.right - S(1);
  const LONG32 n = static_cast<LONG32>(sFamily().ulBoxes);
  // Boxes are counted back from the right edge. With four boxes, scale 1 and lRight at 199, box 0
  // spans 143 to 157 and box 3 spans 185 to 199.
  return CXPRect(lRight - S(14) * (n - j), rcRow.top, lRight - S(14) * (n - 1 - j), rcRow.bottom);
}

void CPresetListControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect&) {
  if (!m_bVisible || !pcContext) return;
  const SPresetListFamily& sF = sFamily();
  const ULONG32 ulSel = ulGetSelectedRow();
  // What the list shows: every row's name and option boxes.
  std::vector<std::string> vecNames(m_ulNumPresets);
  // One byte per box, row after row: with four boxes, row 2's box 1 is byte 9. The same bytes
  // later serve as part of the layer key.
  std::string strOptions(static_cast<size_t>(m_ulNumPresets) * sF.ulBoxes, '\0');
  for (ULONG32 r = 0; r < m_ulNumPresets; ++r) {
    vecNames[r] = cReadPart(m_cParamRef.ulGetParameter(), r, 0).strGetValue();
    for (ULONG32 j = 0; j < sF.ulBoxes; ++j) {
      const CParam cOption = cReadPart(sF.ulOptionParameter, r, sF.aulOptionSubChannel[j]);
      // A device that does not answer the option yet shows the box empty.
      strOptions[r * sF.ulBoxes + j] = cOption.ulGetParamType() == PARAM_BOOL && cOption.ulGetValue() != 0;
    }
  }
  auto vPaint = [&](CXPGraphicsContext* pc) {
    vFillRoundedRectColour(pc, m_rcControl, 4, m_cBackgroundColour);
    vStrokeRoundedRectColour(pc, m_rcControl, 4, 2, m_cFrameColour);
    for (ULONG32 r = 0; r < m_ulNumPresets; ++r) {
      const CXPRect rcRow = rcGetRowRect(r);
      // The highlight goes down before the text, which would otherwise be covered. A selection
      // outside the rows highlights nothing.
      if (r == ulSel) {
        // Opaque whatever alpha the panel gave.
        const CXPColour& c = m_cSelectionColour;
        pc->vSetFillColour(CXPColour(255, c.ucGetRed(), c.ucGetGreen(), c.ucGetBlue()));
        pc->vFillRect(rcRow);
      }
      char szNumber[16];
      std::snprintf(szNumber, sizeof(szNumber), "%d. ", static_cast<int>(r + 1));
      vDrawText(pc, rcRow, "Helvetica", 12, std::string(szNumber) + vecNames[r], XP_TEXT_LEFT | XP_TEXT_VCENTRE,
                m_cTextColour);
      for (ULONG32 j = 0; j < sF.ulBoxes; ++j) {
        const CXPRect rcBox = rcGetBoxRect(r, j);
        pc->vSetStrokeColour(m_cTextColour);
        pc->vSetLineWidth(2);
        pc->vStrokeRect(rcBox);
        if (strOptions[r * sF.ulBoxes + j]) {
          pc->vSetFillColour(m_cTextColour);
          // The fill is inset by two on each side to stay within the outline, so a 14 unit box
          // gets a 10 unit mark.
          pc->vFillRect(CXPRect(rcBox.left + 2, rcBox.top + 2, rcBox.right - 2, rcBox.bottom - 2));
        }
      }
    }
  };
  pcContext->vSaveState();
  if (!m_bCacheLayers) {
    vPaint(pcContext);
  } else {
    // Fifty rows of text and boxes, the same at every full paint until a
    // name, an option or the selection changes: one layer, a unit beyond
    // the frame's stroke.
    std::string strKey = strLayerKey(m_rcControl.left, m_rcControl.top, m_rcControl.right, m_rcControl.bottom, ulSel,
                                     m_ulNumPresets, m_cBackgroundColour, m_cFrameColour, m_cSelectionColour,
                                     m_cTextColour);
    strKey += strOptions;
    for (const std::string& str : vecNames) {
      strKey += str;
      // The terminator keeps neighbouring names apart: without it "ab", "c" and "a", "bc" would
      // give the same key.
      strKey += '\0';
    }
    const CXPRect rcLayer(m_rcControl.left - 2, m_rcControl.top - 2, m_rcControl.right + 2, m_rcControl.bottom + 2);
    m_cLayer.vDraw(pcContext, rcLayer, strKey, vPaint);
  }
  pcContext->vRestoreState();
}

void CPresetListControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32, std::vector<CXPRect>& cUpdateRects,
                                   LONG32) {
  const bool bInside = m_bVisible && m_rcControl.bContainsPoint(pt);
  if (ulKind == XP_MOUSE_LBUTTONDOWN) {
    const SPresetListFamily& sF = sFamily();
    m_bMouseDown = true;
    cUpdateRects.push_back(m_rcControl);
    if (bInside) {
      for (ULONG32 r = 0; r < m_ulNumPresets; ++r) {
        if (!rcGetRowRect(r).bContainsPoint(pt)) continue;
        // The value is the row and the element is the row count: pressing row 3 of 50 writes 3 to
        // element 50. A press on an option box selects its row too, before the toggle below.
        CParam cSelect(cPartRef(m_cParamRef.ulGetParameter(), m_ulNumPresets, 0), r, PARAM_MULTI);
        vWrite(cSelect, cUpdateRects);
        for (ULONG32 j = 0; j < sF.ulBoxes; ++j) {
          if (!rcGetBoxRect(r, j).bContainsPoint(pt)) continue;
          const ULONG32 ulSub = sF.aulOptionSubChannel[j];
          // The flag is read afresh at the press instead of taken from the last drawing; nonzero
          // is written back as 0, and zero as 1.
          const CParam cOld = cReadPart(sF.ulOptionParameter, r, ulSub);
          CParam cToggle(cPartRef(sF.ulOptionParameter, r, ulSub), cOld.ulGetValue() ? 0u : 1u, PARAM_BOOL);
          vWrite(cToggle, cUpdateRects);
        }
      }
    }
    vCaptureMouse();
  } else if (ulKind == XP_MOUSE_LBUTTONUP) {
    m_bMouseDown = false;
    cUpdateRects.push_back(m_rcControl);
    vReleaseMouse();
  } else if (ulKind == XP_MOUSE_LBUTTONDBLCLK && bInside) {
    // Only the selected row can be renamed, so the point is tested against that row and not
    // searched for among all rows.
    const ULONG32 ulSel = ulGetSelectedRow();
    if (ulSel >= m_ulNumPresets) return;
    // The name part: the row without its boxes, grown by one on the left,
    // top and bottom, reaching one unit into the first box.
    const CXPRect rcRow = rcGetRowRect(ulSel);
    // With no boxes in the family, box 0 starts at the row's right edge and the name part is the
    // whole row.
    const CXPRect rcName(rcRow.left - 1, rcRow.top - 1, rcGetBoxRect(ulSel, 0).left + 1, rcRow.bottom + 1);
    if (!rcName.bContainsPoint(pt)) return;
    // Second channel 1 is the used flag: an unused slot has no name to edit.
    if (cReadPart(m_cParamRef.ulGetParameter(), ulSel, 1).ulGetValue() == 0) return;
    vRenameCurrentlySelectedPreset();
  }
}

// Does not look at which parameter changed: one with a value repaints the visible list, otherwise
// the empty rectangle asks for no redraw.
CXPRect CPresetListControl::rcOnParamChanged(const CParam& cParam) {
  if (m_bVisible && cParam.ulGetParamType() != PARAM_NONE) return rcGetUpdateRect();
  return CXPRect();
}

CXPRect CPresetListControl::rcOnMouseLeave() {
  m_bMouseOver = false;
  return rcGetUpdateRect();
}

bool CPresetListControl::bIsControlParam(const CParam& cParam) { return cParam.cGetParamRef() == m_cParamRef; }

void CPresetListControl::vRenameCurrentlySelectedPreset() {
  // The row is fixed here, so the commit reaches this preset even if the selection moves while the
  // editor is open.
  m_ulRenamePreset = ulGetSelectedRow();
  if (m_ulRenamePreset >= m_ulNumPresets) return;
  SInPlaceEdit sEdit;
  sEdit.pcPanel = m_pcParent;
  sEdit.rcFrame = rcGrownByOne(rcGetRowRect(m_ulRenamePreset));
  sEdit.strText = cReadPart(m_cParamRef.ulGetParameter(), m_ulRenamePreset, 0).strGetValue();
  // The old delegate has to go first because vCreateDelegate asserts that none exists. A new one
  // also starts with its cancelled flag clear.
  vDeleteDelegate();
  vCreateDelegate();
  bXPOpenInPlaceEditor(sEdit, m_pcDelegate->wrapped);
}

void CPresetListControl::vSetCurrentlySelectedPresetName(const CXPString& strName) {
  // Names are read from the list's own parameter but written to the family's name parameter, at
  // the row remembered when the editor opened.
  CParam cParam(cPartRef(sFamily().ulNameParameter, m_ulRenamePreset, 0), strName.strRef());
  std::vector<CXPRect> cRects;
  pcCore()->vSetParameter(&cParam, cRects, m_pcParent, true, false, true);
  // Adds the list itself, so the new name is shown whatever rectangles the core reports. No mouse
  // event collects them here, hence the posted redraws.
  cRects.push_back(m_rcControl);
  if (!m_pcParent) return;
  for (const CXPRect& rc : cRects)
    if (!rc.bIsEmpty()) m_pcParent->vPostRedraw(rc);
}

// The list owns the holder and the holder's delegate; the delegate only points back to the list.
void CPresetListControl::vCreateDelegate() {
  XP_ASSERT(!m_pcDelegate);
  m_pcDelegate = new SPresetListDelegateImpl;
  m_pcDelegate->wrapped = new CPresetListDelegate;
  XP_ASSERT(m_pcDelegate->wrapped);
  m_pcDelegate->wrapped->setParent(this);
}

// The delegate is reachable only through the holder, so it is freed first. Clearing the pointer
// makes repeated calls harmless, as the destructor and each rename call this whether or not an
// editor was opened.
void CPresetListControl::vDeleteDelegate() {
  if (!m_pcDelegate) return;
  delete m_pcDelegate->wrapped;
  delete m_pcDelegate;
  m_pcDelegate = nullptr;
}
