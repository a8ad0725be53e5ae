/*
 * Fills scrollable lists from two kinds of source. The link list keeps no rows: names, count and
 * selection are asked of the core when needed, and a click writes the selection back as a
 * parameter. The holding lists show the entries in m_cItems and share one mouse handler, which
 * selects the row hit and then calls vOnRowHit for what a subclass adds. In both kinds the base
 * class sees a mouse event first, a press captures the mouse and a release frees it.
 */
#include "Core/Controls/LinkListControl.h"

#include "Core/Controls/BaseControlPanel.h"
#include "Core/Controls/RenameEditor.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/LinkObject.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

namespace {

const CXPColour kWhite(255, 255, 255, 255);
const CXPColour kListBackground(176, 0, 0, 0);
const CXPColour kHoldingSelected(255, 129, 27, 80);

// The text colour has to be set before the font, which is built from it. The link list leaves the
// selected colour as the base class set it.
void vSetListLook(CScrollableListControl& c, bool bHoldingList) {
  c.m_cTextColour = kWhite;
  c.m_cFrameColour = kWhite;
  c.m_cBackgroundColour = kListBackground;
  if (bHoldingList) c.m_cSelectedColour = kHoldingSelected;
  c.m_cFont.vSetFont("Helvetica", c.m_cTextColour, 11.0f);
}

CParam cCoreParam(ULONG32 ulParameter, ULONG32 ulValue, ULONG32 ulType) {
  return CParam(CParamRef(CORE_DEVICE_ID, 0, 0, ulParameter, 0, 0), ulValue, ulType);
}

}  // namespace

// --- link list ---

CLinkListControl::CLinkListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl, const CParamRef& cParamRef,
                                   ULONG32 ulStyle)
    : CScrollableListControl(pcParent, rcControl, cParamRef, ulStyle) {
  vSetListLook(*this, false);
}

// m_textControlDelegateImpl is a raw pointer, so nothing would delete the delegate without this
// call.
CLinkListControl::~CLinkListControl() { vDeleteDelegate(); }

ULONG32 CLinkListControl::ulGetNumItems() { return pcCore()->ulGetNumLinks(); }

CXPString CLinkListControl::strGetItemText(ULONG32 ulRow) { return pcCore()->strGetLinkName(ulRow); }

// Asks the core rather than m_ulSelected, so a selection made elsewhere counts for renaming too.
ULONG32 CLinkListControl::ulSelectedLink() {
  return pcCore()->cGetParameter(CParamRef(CORE_DEVICE_ID, 0, 0, CORE_PARAM_SELECTED_LINK, 0, 0)).ulGetValue();
}

CXPString CLinkListControl::strGetSelectedLinkName() { return pcCore()->strGetLinkName(ulSelectedLink()); }

void CLinkListControl::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags,
                                std::vector<CXPRect>& cUpdateRects, LONG32 lWheelDelta) {
  CScrollableListControl::vOnMouse(ulKind, pt, ulFlags, cUpdateRects, lWheelDelta);
  if (ulKind == XP_MOUSE_LBUTTONUP) {
    cUpdateRects.push_back(m_rcControl);
    vReleaseMouse();
  } else if (ulKind == XP_MOUSE_LBUTTONDOWN) {
    // The row losing the selection changes its look as well, so the whole control is redrawn, not
    // just the row hit.
    cUpdateRects.push_back(m_rcControl);
    if (bAcceptsRowClick(pt)) {
      const ULONG32 ulCount = ulGetNumItems();
      for (ULONG32 i = 0; i < ulCount; ++i) {
        if (!rcGetItemRect(static_cast<LONG32>(i)).bContainsPoint(pt)) continue;
        // The core is given the selection because renaming reads it from there; m_ulSelected then
        // follows for the list itself.
        CParam cParam = cCoreParam(CORE_PARAM_SELECTED_LINK, i, PARAM_MULTI);
        vWrite(cParam, cUpdateRects);
        m_ulSelected = i;
      }
    }
    // Captures even when no row was hit, to pair with the release on button up, which has no row
    // test either.
    vCaptureMouse();
  } else if (ulKind == XP_MOUSE_LBUTTONDBLCLK) {
    // The point is not matched to a row again: the rename takes the link selected in the core,
    // normally set by the first press of the double click.
    if (bAcceptsRowClick(pt)) vRenameCurrentlySelectedLink();
  }
}

void CLinkListControl::vRenameCurrentlySelectedLink() {
  // Reading the index once keeps the editor's position and its text on the same link.
  const ULONG32 ulLink = ulSelectedLink();
  vOpenRenameEditor(m_textControlDelegateImpl, this, m_pcParent,
                    rcGrownByOne(rcGetItemTextRect(static_cast<LONG32>(ulLink))), pcCore()->strGetLinkName(ulLink));
}

void CLinkListControl::vCreateDelegate() { vCreateRenameDelegate(m_textControlDelegateImpl, this); }

void CLinkListControl::vDeleteDelegate() { vDeleteRenameDelegate(m_textControlDelegateImpl); }

void CLinkListControl::vSetTextAfterEdit(const CXPString& strText) {
  // With no link at the selected index the text is dropped. The name is set directly and not
  // through a parameter, so the message below has to ask for the redraw.
  if (CLinkObject* pcLink = pcCore()->pcGetLink(ulSelectedLink())) pcLink->m_strName = strText;
  pcCore()->vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
}

// --- holding lists ---

template <class TItem>
THoldingListControl<TItem>::THoldingListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl,
                                                const CParamRef& cParamRef, ULONG32 ulStyle)
    : CScrollableListControl(pcParent, rcControl, cParamRef, ulStyle) {
  vSetListLook(*this, true);
}

template <class TItem>
void THoldingListControl<TItem>::vOnMouse(ULONG32 ulKind, const CXPPoint& pt, ULONG32 ulFlags,
                                          std::vector<CXPRect>& cUpdateRects, LONG32 lWheelDelta) {
  CScrollableListControl::vOnMouse(ulKind, pt, ulFlags, cUpdateRects, lWheelDelta);
  if (ulKind == XP_MOUSE_LBUTTONUP) {
    cUpdateRects.push_back(m_rcControl);
    vReleaseMouse();
  } else if (ulKind == XP_MOUSE_LBUTTONDOWN) {
    cUpdateRects.push_back(m_rcControl);
    if (m_bCaptureFirst) vCaptureMouse();
    if (bAcceptsRowClick(pt)) {
      const ULONG32 ulCount = ulGetNumItems();
      for (ULONG32 i = 0; i < ulCount; ++i) {
        if (!rcGetItemRect(static_cast<LONG32>(i)).bContainsPoint(pt)) continue;
        // Set before vOnRowHit, so an override already finds the new selection.
        m_ulSelected = i;
        cUpdateRects.push_back(m_rcControl);
        vOnRowHit(i, pt, cUpdateRects);
      }
    }
    vCaptureMouse();
  }
}

template <class TItem>
void THoldingListControl<TItem>::vRemoveItem(ULONG32 ulRow) {
  if (ulRow >= m_cItems.size()) return;
  m_cItems.erase(m_cItems.begin() + ulRow);
  // With 3 entries and row 2 selected, removing row 2 leaves 2 entries and moves the selection to
  // 1. An emptied list keeps its old index, which bHasSelection rejects because no index is below
  // a size of 0.
  if (!m_cItems.empty() && m_ulSelected >= m_cItems.size()) m_ulSelected = static_cast<ULONG32>(m_cItems.size()) - 1;
}

// The template's larger members are defined in this source file, so other files can link only
// against the item types named here. A list with a new item type needs its own line, placed after
// those definitions.
template class THoldingListControl<CDevice*>;
template class THoldingListControl<SDeviceChannel>;
template class THoldingListControl<CDevicePresetRecallInfo>;
template class THoldingListControl<CDeviceGainChangeInfo>;
template class THoldingListControl<CDeviceRoutingChangeInfo>;

CDeviceListControl::CDeviceListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl,
                                       const CParamRef& cParamRef, ULONG32 ulStyle)
    : THoldingListControl(pcParent, rcControl, cParamRef, ulStyle) {
  m_bCaptureFirst = true;
}

CXPString CDeviceListControl::strGetItemText(ULONG32 ulRow) {
  if (ulRow >= m_cItems.size() || !m_cItems[ulRow]) return CXPString();
  return CXPString(m_cItems[ulRow]->strGetName());
}

void CDeviceListControl::vRemoveDevice(CDevice* pcDevice) {
  // Compares pointers without touching the device, and returns after the first match because
  // vRemoveItem shifts the later rows.
  for (ULONG32 i = 0; i < m_cItems.size(); ++i)
    if (m_cItems[i] == pcDevice) return vRemoveItem(i);
}

CChannelListControl::CChannelListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl,
                                         const CParamRef& cParamRef, ULONG32 ulStyle)
    : THoldingListControl(pcParent, rcControl, cParamRef, ulStyle) {
  m_bCaptureFirst = true;
}

CXPString CChannelListControl::strGetItemText(ULONG32 ulRow) {
  if (ulRow >= m_cItems.size() || !m_cItems[ulRow].pcDevice) return CXPString();
  CDevice* pc = m_cItems[ulRow].pcDevice;
  // A device named "Amp" with a channel named "Left" gives "Amp - Left".
  return CXPString(pc->strGetName() + " - " + pc->strGetChannelName(m_cItems[ulRow].ulChannel));
}

void CChannelListControl::vRemoveChannel(CDevice* pcDevice, ULONG32 ulChannel) {
  // Both parts must match, since one device can have a row for each of several channels.
  for (ULONG32 i = 0; i < m_cItems.size(); ++i)
    if (m_cItems[i].pcDevice == pcDevice && m_cItems[i].ulChannel == ulChannel) return vRemoveItem(i);
}

CDevicePresetListControl::CDevicePresetListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl,
                                                   const CParamRef& cParamRef, ULONG32 ulStyle)
    : THoldingListControl(pcParent, rcControl, cParamRef, ulStyle) {}

CXPString CDevicePresetListControl::strGetItemText(ULONG32 ulRow) {
  if (ulRow >= m_cItems.size()) return CXPString();
  return CScrollableListControl::strNumbered(ulRow, pcCore()->strGetPresetItemText(m_cItems[ulRow], m_cItems[ulRow].m_ulPresetIndex));
}

bool CDevicePresetListControl::bContainsItem(const CDevicePresetRecallInfo& cItem) const {
  // vAddItem appends without looking for duplicates, so a caller that wants one preset per device
  // has to ask here first.
  for (const CDevicePresetRecallInfo& c : m_cItems)
    if (c.m_cMACAddress == cItem.m_cMACAddress) return true;
  return false;
}

namespace {
// Gain and routing targets: the same target whatever its device type and value.
template <class TTarget>
bool bHoldsTarget(const std::vector<TTarget>& cItems, const TTarget& cItem) {
  // All four parts must agree: channel 2 with matrix input 0 and channel 2 with matrix input 1 are
  // different targets.
  for (const TTarget& c : cItems)
    if (c.m_cMACAddress == cItem.m_cMACAddress && c.m_ulKind == cItem.m_ulKind && c.m_ulChannel == cItem.m_ulChannel &&
        c.m_ulMatrixInput == cItem.m_ulMatrixInput)
      return true;
  return false;
}

// "%d. " and the device's text for the target; only the number when no
// device has that address.
template <class TTarget, class FText>
CXPString strTargetRow(const std::vector<TTarget>& cItems, ULONG32 ulRow, FText fnText) {
  // Tested before the entry is taken, so fnText runs for existing rows only.
  if (ulRow >= cItems.size()) return CXPString();
  const TTarget& c = cItems[ulRow];
  return CScrollableListControl::strNumbered(ulRow, fnText(c.m_cMACAddress, c.m_ulKind, c.m_ulChannel, c.m_ulMatrixInput));
}
}  // namespace

CDeviceGainListControl::CDeviceGainListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl,
                                               const CParamRef& cParamRef, ULONG32 ulStyle)
    : THoldingListControl(pcParent, rcControl, cParamRef, ulStyle) {}

CXPString CDeviceGainListControl::strGetItemText(ULONG32 ulRow) {
  CCore* pc = pcCore();
  // Supplies just the gain wording; strTargetRow does the range test and the numbering, as it does
  // for the mute list.
  return strTargetRow(m_cItems, ulRow, [pc](const CXPMACAddress& cMAC, ULONG32 ulKind, ULONG32 ulChannel,
                                            ULONG32 ulInput) { return pc->strGetGainItemText(cMAC, ulKind, ulChannel, ulInput); });
}

bool CDeviceGainListControl::bContainsItem(const CDeviceGainChangeInfo& cItem) const {
  return bHoldsTarget(m_cItems, cItem);
}

CDeviceMuteListControl::CDeviceMuteListControl(CBaseControlPanel* pcParent, const CXPRect& rcControl,
                                               const CParamRef& cParamRef, bool bShowCheckBoxes, ULONG32 ulStyle)
    : THoldingListControl(pcParent, rcControl, cParamRef, ulStyle), m_bShowCheckBoxes(bShowCheckBoxes) {}

CXPString CDeviceMuteListControl::strGetItemText(ULONG32 ulRow) {
  CCore* pc = pcCore();
  return strTargetRow(m_cItems, ulRow, [pc](const CXPMACAddress& cMAC, ULONG32 ulKind, ULONG32 ulChannel,
                                            ULONG32 ulInput) { return pc->strGetMuteItemText(cMAC, ulKind, ulChannel, ulInput); });
}

bool CDeviceMuteListControl::bContainsItem(const CDeviceRoutingChangeInfo& cItem) const {
  return bHoldsTarget(m_cItems, cItem);
}

CXPRect CDeviceMuteListControl::rcGetCheckBoxRect(ULONG32 ulRow) {
  CXPRect rc = rcGetItemRect(static_cast<LONG32>(ulRow));
  // Measured back from the row's right edge: at scale 1, a row ending at 200 has its box from 186
  // to 200. Drawing and hit test both use this rectangle, so they agree.
  rc.left = rc.right - static_cast<LONG32>(ulScale(LIST_ROW_HEIGHT));
  return rc;
}

void CDeviceMuteListControl::vDrawItem(CXPGraphicsContext* pcContext, ULONG32 ulRow) {
  // The base class draws the row first, so that the box lies on top of it.
  CScrollableListControl::vDrawItem(pcContext, ulRow);
  if (!m_bShowCheckBoxes || ulRow >= m_cItems.size()) return;
  const CXPRect rc = rcGetCheckBoxRect(ulRow);
  // The colour parts run from 0 to 255 while the context is given 0 to 1, so 255 becomes 1.0.
  pcContext->vSetStrokeColour(m_cTextColour.ucGetRed() / 255.0, m_cTextColour.ucGetGreen() / 255.0,
                              m_cTextColour.ucGetBlue() / 255.0, 1.0);
  pcContext->vStrokeRect(rc);
  if (m_cItems[ulRow].m_ulState != 0) {
    pcContext->vSetFillColour(1.0, 0.0, 0.0, 1.0);
    // Inset by 2 on each side: a box of 14 gets a red square of 10 inside its outline.
    pcContext->vFillRect(rc.left + 2, rc.top + 2, rc.lGetWidth() - 4, rc.lGetHeight() - 4);
  }
}

void CDeviceMuteListControl::vOnRowHit(ULONG32 ulRow, const CXPPoint& pt, std::vector<CXPRect>& cUpdateRects) {
  // The row is already selected by now, so a hit beside the box does no more than that.
  if (!m_bShowCheckBoxes || !rcGetCheckBoxRect(ulRow).bContainsPoint(pt)) return;
  ULONG32& ulState = m_cItems[ulRow].m_ulState;
  // ulState refers into m_cItems, so the entry itself changes. A state of 1 becomes 0 and other
  // states become 1, which vDrawItem shows as a filled box.
  ulState = ulState == 1 ? 0 : 1;
  cUpdateRects.push_back(m_rcControl);
  // Built after the switch, so the reference's last field and the value both carry the new state;
  // the row number goes into the field before it.
  CParam cParam(CParamRef(m_cParamRef.ulGetDeviceID(), DEVICE_LEVEL_CHANNEL, 0, 26, ulRow, ulState), ulState,
                PARAM_BOOL);
  vWrite(cParam, cUpdateRects);
}
