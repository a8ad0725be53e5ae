/*
 * Two lists over device parameters, one of pages and one of states, whose rows can be selected by
 * a click and renamed by a double click. The shared base finds the row, writes it to the list's
 * selection parameter and writes a new name back. The page list reads its count, texts and
 * selection from the core on demand, while the state list takes its names from m_cStates. A rename
 * stores its target in m_ulRenameIndex before the editor opens, and vWriteName addresses the name
 * by that index, so it must hold until the edit is over.
 */
#include "Core/Controls/CaimoPageListControl.h"

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Controls/RenameEditor.h"
#include "Core/Controls/SourceSelectListControl.h"
#include "Core/Core.h"

namespace {

enum : ULONG32 { P_PAGE_NAME = 8, P_SELECTED_PAGE = 9, P_PAGE_COUNT = 10, P_PAGE_ROW = 11, P_SELECTED_STATE = 44 };

}  // namespace

// --- shared ---

CCaimoListBase::CCaimoListBase(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                               ULONG32 ulStyle)
    : CScrollableListControl(pcParent, rcControl, cParamRef, ulStyle) {
  m_cTextColour = CXPColour(255, 255, 255, 255);
  m_cFrameColour = CXPColour(255, 255, 255, 255);
  m_cBackgroundColour = CXPColour(176, 0, 0, 0);
  m_cSelectedColour = CXPColour(255, 129, 27, 80);
  m_cFont.vSetFont("Helvetica", m_cTextColour, 11.0f);
}

CCaimoListBase::~CCaimoListBase() = default;

CParamRef CCaimoListBase::cDeviceRef(ULONG32 ulParameter, ULONG32 ulIndex) const {
  // Only the device is taken from the control's own reference; its channel and parameter play no
  // part in the addresses built here.
  return CParamRef(m_cParamRef.ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, ulParameter, ulIndex, 0);
}

LONG32 CCaimoListBase::lRowAt(const CXPPoint& pt) {
  // Read once ahead of the loop, because for the page list each call is a parameter read. A point
  // that meets no row, such as one below the last, gives -1.
  const ULONG32 ulCount = ulGetNumItems();
  for (ULONG32 i = 0; i < ulCount; ++i)
    if (rcGetItemRect(static_cast<LONG32>(i)).bContainsPoint(pt)) return static_cast<LONG32>(i);
  return -1;
}

// Returns true for a button press or release, which it handles completely, and false for other
// kinds, so the callers can go on to test for a double click.
bool CCaimoListBase::bSelectOnClick(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulParameter,
                                    std::vector<CXPRect>& cUpdateRects) {
  if (ulKind == XP_MOUSE_LBUTTONUP) {
    cUpdateRects.push_back(m_rcControl);
    // The press captures the mouse even when it meets no row, so the release lets go without
    // asking what was hit.
    vReleaseMouse();
    return true;
  }
  if (ulKind != XP_MOUSE_LBUTTONDOWN) return false;
  cUpdateRects.push_back(m_rcControl);
  const LONG32 lRow = bAcceptsRowClick(pt) ? lRowAt(pt) : -1;
  if (lRow >= 0) {
    m_ulSelected = static_cast<ULONG32>(lRow);
    cUpdateRects.push_back(m_rcControl);
    // The zero-based row is the value written: a click on the third row sends 2.
    CParam c(cDeviceRef(ulParameter), m_ulSelected, PARAM_MULTI);
    pcCore()->vSetParameter(&c, cUpdateRects, m_pcParent, true, false, false);
  }
  vCaptureMouse();
  return true;
}

void CCaimoListBase::vWriteName(ULONG32 ulParameter, const CXPString& strText) {
  CParam c(CParamRef(m_cParamRef.ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, ulParameter, m_ulRenameIndex,
                     m_ulRenameSubChannel),
           strText.strGetString());
  // This method is given no rectangle list to fill, so it collects the rectangles in its own and
  // posts them to the panel one by one, leaving out empty ones.
  std::vector<CXPRect> cUpdateRects;
  pcCore()->vSetParameter(&c, cUpdateRects, m_pcParent, true, false, false);
  cUpdateRects.push_back(m_rcControl);
  for (const CXPRect& rc : cUpdateRects)
    if (!rc.bIsEmpty() && m_pcParent) m_pcParent->vPostRedraw(rc);
}

// --- page list ---

CCaimoPageListControl::CCaimoPageListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl,
                                             const CParamRef& cParamRef, ULONG32 ulStyle)
    : CCaimoListBase(pcParent, rcControl, cParamRef, ulStyle) {}

// The delegate was created with a pointer to this control, so it is removed while the control is
// still whole.
CCaimoPageListControl::~CCaimoPageListControl() { vDeleteDelegate(); }

ULONG32 CCaimoPageListControl::ulSelectedPage() { return cReadParam(cDeviceRef(P_SELECTED_PAGE)).ulGetValue(); }

ULONG32 CCaimoPageListControl::ulGetNumItems() { return cReadParam(cDeviceRef(P_PAGE_COUNT)).ulGetValue(); }

CXPString CCaimoPageListControl::strGetItemText(ULONG32 ulRow) {
  return strNumbered(ulRow, cReadParam(cDeviceRef(P_PAGE_ROW, ulRow)).strGetValue());
}

CXPString CCaimoPageListControl::strGetCurrentlySelectedPageName() {
  // Goes by m_ulRenameIndex, not by the present selection, so the index has to be set first. The
  // name comes without the numbering that strGetItemText adds, ready for editing.
  return CXPString(cReadParam(cDeviceRef(P_PAGE_ROW, m_ulRenameIndex)).strGetValue());
}

void CCaimoPageListControl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  // The selection is fetched afresh for each draw, so a page change made elsewhere moves the
  // highlight, and the row noted by a click lasts only until then.
  m_ulSelected = ulSelectedPage();
  CScrollableListControl::vDrawQuartzMac(pcContext, rcDirty);
}

void CCaimoPageListControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags,
                                     std::vector<CXPRect>& cUpdateRects, LONG32 lWheelDelta) {
  CScrollableListControl::vOnMouse(ulKind, pt, ulFlags, cUpdateRects, lWheelDelta);
  if (bSelectOnClick(ulKind, pt, P_SELECTED_PAGE, cUpdateRects)) return;
  if (ulKind == XP_MOUSE_LBUTTONDBLCLK && bAcceptsRowClick(pt)) {
    // With no pages, the comparison with the count fails before any row rectangle is asked for.
    const ULONG32 ulSel = ulSelectedPage();
    // Only over the selected row's text: a double click elsewhere in the
    // list renames nothing.
    if (ulSel < ulGetNumItems() && rcGrownByOne(rcGetItemTextRect(static_cast<LONG32>(ulSel))).bContainsPoint(pt))
      vRenameCurrentlySelectedPage();
  }
}

void CCaimoPageListControl::vRenameCurrentlySelectedPage() {
  // The page is fixed here, so switching pages while the editor is open does not redirect the new
  // name.
  m_ulRenameIndex = ulSelectedPage();
  if (m_ulRenameIndex >= ulGetNumItems()) return;  // no page to rename
  vOpenRenameEditor(m_textControlDelegateImpl, this, m_pcParent,
                    rcGrownByOne(rcGetItemTextRect(static_cast<LONG32>(m_ulRenameIndex))),
                    strGetCurrentlySelectedPageName());
}

void CCaimoPageListControl::vCreateDelegate() { vCreateRenameDelegate(m_textControlDelegateImpl, this); }

void CCaimoPageListControl::vDeleteDelegate() { vDeleteRenameDelegate(m_textControlDelegateImpl); }

// --- state list ---

CSourceSelectListControl::CSourceSelectListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl,
                                                   const CParamRef& cParamRef, ULONG32 ulStyle)
    : CCaimoListBase(pcParent, rcControl, cParamRef, ulStyle) {}

CSourceSelectListControl::~CSourceSelectListControl() { vDeleteDelegate(); }

CXPString CSourceSelectListControl::strGetItemText(ULONG32 ulRow) {
  // A row past the end gives an empty text instead of reading beyond the vector.
  if (ulRow >= m_cStates.size()) return CXPString();
  return strNumbered(ulRow, m_cStates[ulRow].m_strName);
}

CXPString CSourceSelectListControl::strGetCurrentlySelectedStateName() {
  return m_ulSelected < m_cStates.size() ? CXPString(m_cStates[m_ulSelected].m_strName) : CXPString();
}

void CSourceSelectListControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags,
                                        std::vector<CXPRect>& cUpdateRects, LONG32 lWheelDelta) {
  CScrollableListControl::vOnMouse(ulKind, pt, ulFlags, cUpdateRects, lWheelDelta);
  if (bSelectOnClick(ulKind, pt, P_SELECTED_STATE, cUpdateRects)) return;
  if (ulKind == XP_MOUSE_LBUTTONDBLCLK && bAcceptsRowClick(pt)) {
    // The row under the pointer is renamed, and the whole row counts, whereas the page list
    // accepts only the text of its selected row.
    const LONG32 lRow = lRowAt(pt);
    if (lRow < 0) return;  // below the last state
    m_ulRenameIndex = static_cast<ULONG32>(lRow);
    vRenameCurrentlySelectedState();
    cUpdateRects.push_back(m_rcControl);
  }
}

void CSourceSelectListControl::vRenameCurrentlySelectedState() {
  // Repeats the range check for callers other than the double click, since m_cStates may have
  // shrunk since the index was set.
  if (m_ulRenameIndex >= m_cStates.size()) return;
  // State names are addressed by page through the sub-channel, counted from one: page 0 uses
  // sub-channel 1, page 3 uses 4. Reading it before the editor opens ties the edit to the page
  // shown at that moment.
  m_ulRenameSubChannel = cReadParam(cDeviceRef(P_SELECTED_PAGE)).ulGetValue() + 1;
  vOpenRenameEditor(m_textControlDelegateImpl, this, m_pcParent,
                    rcGrownByOne(rcGetItemTextRect(static_cast<LONG32>(m_ulRenameIndex))),
                    strGetCurrentlySelectedStateName());
}

void CSourceSelectListControl::vCreateDelegate() { vCreateRenameDelegate(m_textControlDelegateImpl, this); }

void CSourceSelectListControl::vDeleteDelegate() { vDeleteRenameDelegate(m_textControlDelegateImpl); }
