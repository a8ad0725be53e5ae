/*
 * Draws the racks as a stack of full-width blocks and turns mouse events into selecting, dragging,
 * opening and renaming. Positions are not stored: drawing, hit tests and rectangle lookups walk
 * the racks from the top and take heights from the racks, so a collapse or a move shows in the
 * next lookup. The selection is an index into the core's device list and is clamped when read. A
 * press sets the drag device, moves shift it one place at a time, and the release clears it. A
 * rename remembers its rack by index from the double click until the text comes back.
 */
#include "Core/Controls/SidebarView.h"

#include "Core/Controls/RenameEditor.h"

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/RackObject.h"
#include "Core/XPAssert.h"
#include "Core/XPGraphics.h"

CSidebarViewImpl::CSidebarViewImpl(CCore* pcCore) : CSidebarView(pcCore) {}

// The editor's delegate is given this view when it is created, so it is released together with the
// view.
CSidebarViewImpl::~CSidebarViewImpl() { vDeleteDelegate(); }

// --- selection ---

ULONG32 CSidebarViewImpl::ulGetSelectedDeviceIndex() {
  // Clamping at each read covers devices removed since the last selection: index 4 with three
  // devices left becomes 2.
  vClampSelectedDevice();
  return m_ulSelectedDevice;
}

CDevice* CSidebarViewImpl::pcGetSelectedDevice() {
  // The count is tested before the index is asked for, because the clamp takes one from the count
  // and an empty list has no last device.
  if (m_pcCore->ulGetNumDevices() == 0) return nullptr;
  return m_pcCore->pcGetDevice(ulGetSelectedDeviceIndex());
}

// Null both without a selected device and when no rack lists that device.
CRackObject* CSidebarViewImpl::pcGetSelectedRack() {
  CDevice* pcDevice = pcGetSelectedDevice();
  return pcDevice ? pcGetDeviceRack(pcDevice) : nullptr;
}

void CSidebarViewImpl::vSelectLastDevice() { m_ulSelectedDevice = m_pcCore->ulGetNumDevices() - 1; }

void CSidebarViewImpl::vClampSelectedDevice() {
  const ULONG32 ulCount = m_pcCore->ulGetNumDevices();
  if (m_ulSelectedDevice >= ulCount) m_ulSelectedDevice = ulCount - 1;
}

void CSidebarViewImpl::vSelectDevice(CDevice* pcDevice) {
  // The selection is frozen during a drag, so a press must select first and set m_pcDragDevice
  // afterwards.
  if (m_pcDragDevice) return;
  // A device that is not in the core's list leaves the index as it was; the toolbar redraw is
  // posted all the same.
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumDevices(); ++i)
    if (m_pcCore->pcGetDevice(i) == pcDevice) m_ulSelectedDevice = i;
  m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR);
}

// --- geometry ---

ULONG32 CSidebarViewImpl::ulRackHeight(CRackObject* pcRack) { return pcRack->ulDrawQuartzMac(nullptr, CXPRect(), false); }

ULONG32 CSidebarViewImpl::ulTotalHeight() {
  ULONG32 ul = 0;
  // Each height comes from the rack's own drawing routine, called without a context, so measuring
  // and painting follow the same code.
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i) ul += ulRackHeight(m_pcCore->pcGetRack(i));
  return ul;
}

CRackObject* CSidebarViewImpl::pcGetDeviceRack(CDevice* pcDevice) {
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i)
    if (m_pcCore->pcGetRack(i)->bContainsDevice(pcDevice)) return m_pcCore->pcGetRack(i);
  return nullptr;
}

ULONG32 CSidebarViewImpl::ulGetRackIndex(CRackObject* pcRack) {
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i)
    if (m_pcCore->pcGetRack(i) == pcRack) return i;
  // Zero is also the index of the first rack, so it does not signal a failed search; callers pass
  // racks they got from the core's list.
  return 0;
}

CXPRect CSidebarViewImpl::rcGetRackHeaderRect(CRackObject* pcRack) {
  LONG32 lTop = 0;
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i) {
    CRackObject* pc = m_pcCore->pcGetRack(i);
    if (pc == pcRack)
      return CXPRect(0, lTop, m_cClientSize.cx, lTop + static_cast<LONG32>(ulScale(RACK_HEADER_HEIGHT)));
    // The header's top is the sum of the racks above it: behind racks 100 and 60 high it is 160.
    lTop += static_cast<LONG32>(ulRackHeight(pc));
  }
  return CXPRect();
}

CXPRect CSidebarViewImpl::rcGetDeviceRect(CDevice* pcDevice) {
  CXPRect rcRunning(0, 0, m_cClientSize.cx, static_cast<LONG32>(ulTotalHeight()));
  rcRunning.vNormalise();
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i) {
    // The same rectangle, first set to the whole stack, goes to the racks in list order, and the
    // first row found ends the walk. A null result means that no rack shows a row for the device.
    const CXPRect rc = m_pcCore->pcGetRack(i)->rcGetDeviceRect(pcDevice, rcRunning);
    if (!rc.bIsNull()) return rc;
  }
  return CXPRect();
}

CXPRect CSidebarViewImpl::rcGetSelectedItemRect(const void*& pvItem) {
  CDevice* pcDevice = pcGetSelectedDevice();
  pvItem = pcDevice;
  return pcDevice ? rcGetDeviceRect(pcDevice) : CXPRect();
}

// At most one field of the result is set. Within a rack the header is asked before the device
// rows, and a point on neither leaves both null.
CSidebarViewImpl::SHit CSidebarViewImpl::sHitTest(const CXPPoint& pt) {
  SHit sHit;
  CXPRect rcRunning(0, 0, m_cClientSize.cx, static_cast<LONG32>(ulTotalHeight()));
  rcRunning.vNormalise();
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i) {
    CRackObject* pcRack = m_pcCore->pcGetRack(i);
    if ((sHit.pcHeaderRack = pcRack->pcHitTestHeader(pt, rcRunning))) return sHit;
    if ((sHit.pcDevice = pcRack->pcHitTestDevice(pt, rcRunning))) return sHit;
  }
  return sHit;
}

CXPSize CSidebarViewImpl::cSetViewSize(const CXPSize& cSize) {
  ULONG32 ulSum = 0;
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i) ulSum += m_pcCore->pcGetRack(i)->ulGetHeight();
  m_cViewSize = cSize;
  // The view is never lower than its racks: 300 asked for with racks 500 high in sum gives 500,
  // with racks 200 high it stays 300.
  if (static_cast<LONG32>(ulSum) > m_cViewSize.cy) m_cViewSize.cy = static_cast<LONG32>(ulSum);
  return m_cViewSize;
}

CXPString CSidebarViewImpl::strGetToolTip(const CXPPoint& pt) {
  const SHit sHit = sHitTest(pt);
  return sHit.pcDevice ? CXPString(sHit.pcDevice->strGetFirmwareUpdateText()) : CXPString();
}

// --- drawing ---

void CSidebarViewImpl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  if (!pcContext) return;
  pcContext->vSaveState();
  // This second save keeps the clip to the background alone; after its restore the racks are
  // painted whole, not cut at the dirty rectangle.
  pcContext->vSaveState();
  pcContext->vClipToRect(rcDirty);
  const CXPGradient cGradient({CXPContextColour(0.08, 0.08, 0.08, 1), CXPContextColour(0.2, 0.2, 0.2, 1),
                               CXPContextColour(0.08, 0.08, 0.08, 1)});
  // The gradient spans the full client height, not the dirty part, so a partial repaint matches
  // the pixels around it.
  pcContext->vDrawLinearGradient(cGradient, 0, 0, 0, m_cClientSize.cy, 0);
  pcContext->vRestoreState();
  LONG32 lY = 0;
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumRacks(); ++i) {
    CRackObject* pcRack = m_pcCore->pcGetRack(i);
    const LONG32 lH = static_cast<LONG32>(ulRackHeight(pcRack));
    CXPRect rcRack(0, lY, m_cClientSize.cx, lY + lH);
    rcRack.vNormalise();
    CXPRect rcMeet;
    // Racks wholly outside the dirty rectangle are skipped: nothing of them shows.
    if (bIntersectRect(rcMeet, rcRack, rcDirty)) {
      pcRack->ulDrawQuartzMac(pcContext, rcRack, false);
      // The marking follows the rack's own drawing because its translucent white must lie over the
      // finished row.
      CDevice* pcSelected = pcGetSelectedDevice();
      if (pcSelected && pcRack->bContainsDevice(pcSelected)) {
        // A copy limited to this rack's block, so the lookup starts at this rack and not at the
        // top of the stack.
        CXPRect rcRunning = rcRack;
        const CXPRect rcRow = pcRack->rcGetDeviceRect(pcSelected, rcRunning);
        if (!rcRow.bIsNull()) {
          pcContext->vSetStrokeColour(1, 1, 1, 1);
          pcContext->vSetLineWidth(1);
          pcContext->vStrokeRect(rcRow);
          pcContext->vSetFillColour(1, 1, 1, 0.3);
          pcContext->vFillRect(rcRow);
        }
      }
    }
    // Skipped racks advance the position too, or the racks below them would be drawn too high.
    lY += lH;
  }
  pcContext->vRestoreState();
}

// --- mouse ---

void CSidebarViewImpl::vOnMouse(ULONG32 ulKind, const CXPPoint& ptIn, ULONG32 ulFlags,
                                std::vector<CXPRect>& cUpdateRects, LONG32) {
  CXPPoint pt = ptIn;
  // Rack geometry counts from the top of the stack, so the scroll position is added before any
  // test.
  pt.y += lGetScrollY();
  const SHit sHit = sHitTest(pt);
  // Without a drag, a point off the device rows concerns at most a header. During a drag every
  // event goes on to the switch, so a release over a header or empty space still ends it.
  if (!sHit.pcDevice && !m_pcDragDevice) {
    if (CRackObject* pcRack = sHit.pcHeaderRack) {
      const CXPRect rcHeader = rcGetRackHeaderRect(pcRack);
      if (ulKind == XP_MOUSE_LBUTTONDBLCLK) {
        if (CRackObject::rcGetNameEditRect(rcHeader).bContainsPoint(pt)) {
          // The index must be set before the editor opens, since both the opening and the later
          // commit find the rack through it.
          m_lEditRack = static_cast<LONG32>(ulGetRackIndex(pcRack));
          vEditRackNameStarts();
        }
      } else if (ulKind == XP_MOUSE_LBUTTONDOWN) {
        (void)ulFlags;
        pcRack->vOnHeaderClick(XP_MOUSE_LBUTTONDOWN, pt, rcHeader);
      }
    }
    return;
  }
  CDevice* pcDevice = sHit.pcDevice;
  switch (ulKind) {
    case XP_MOUSE_LBUTTONDOWN:
      if (!pcDevice) break;
      // The old row is collected before the selection changes; afterwards it could no longer be
      // found through the selection.
      if (CDevice* pcOld = pcGetSelectedDevice()) cUpdateRects.push_back(rcGetDeviceRect(pcOld));
      vSelectDevice(pcDevice);
      cUpdateRects.push_back(rcGetDeviceRect(pcDevice));
      m_pcDragDevice = pcDevice;
      break;
    case XP_MOUSE_LBUTTONUP:
      m_pcDragDevice = nullptr;
      break;
    case XP_MOUSE_RBUTTONDOWN:
      if (pcDevice) vSelectDevice(pcDevice);
      break;
    case XP_MOUSE_MOVE:
      if (m_pcDragDevice) {
        const CXPRect rc = rcGetDeviceRect(m_pcDragDevice);
        // A dragged device in a rack collapsed meanwhile has no row: it stays.
        if (rc.bIsNull()) break;
        // The device moves once the pointer leaves its row. With a row from 100 to 140, a pointer
        // at 150 moves it down; if the row then spans 140 to 180, nothing more happens until the
        // pointer leaves that range.
        if (pt.y < rc.top)
          vMoveDragged(true, cUpdateRects);
        else if (pt.y > rc.bottom)
          vMoveDragged(false, cUpdateRects);
      }
      break;
    case XP_MOUSE_LBUTTONDBLCLK:
      if (pcDevice) pcDevice->vOpenControlPanel();
      break;
    default:
      break;
  }
}

void CSidebarViewImpl::vMoveDragged(bool bUp, std::vector<CXPRect>& cUpdateRects) {
  CDevice* pcDevice = m_pcDragDevice;
  CRackObject* pcRack = pcGetDeviceRack(pcDevice);
  XP_ASSERT(pcRack);
  // The place left is recorded before the move and the new place after it, because the lookup
  // knows just the current position.
  cUpdateRects.push_back(rcGetDeviceRect(pcDevice));
  auto vPostMoved = [&] {
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR);
  };
  if (bUp ? pcRack->bMoveDeviceUp(pcDevice) : pcRack->bMoveDeviceDown(pcDevice)) {
    cUpdateRects.push_back(rcGetDeviceRect(pcDevice));
    vPostMoved();
  } else {
    const LONG32 lRack = static_cast<LONG32>(ulGetRackIndex(pcRack));
    const LONG32 lCount = static_cast<LONG32>(m_pcCore->ulGetNumRacks());
    CRackObject* pcTarget = nullptr;
    // The rack had no further place in this direction, so the search goes outward past collapsed
    // racks to the nearest open one. The index is signed so that going up from rack 0 ends at -1
    // instead of wrapping.
    for (LONG32 i = bUp ? lRack - 1 : lRack + 1; i >= 0 && i < lCount; i += bUp ? -1 : 1) {
      CRackObject* pc = m_pcCore->pcGetRack(static_cast<ULONG32>(i));
      if (pc != pcRack && !pc->m_bCollapsed) {
        pcTarget = pc;
        break;
      }
    }
    if (pcTarget) {
      // The target's header is recorded before and after: when a device goes down, the rack it
      // leaves gets shorter and the header below shifts.
      cUpdateRects.push_back(rcGetRackHeaderRect(pcTarget));
      pcRack->bRemoveDevice(pcDevice);
      // Going up the device becomes the last of the target, going down the first, so it lands next
      // to the place it left.
      if (bUp)
        pcTarget->vAddDevice(pcDevice);
      else
        pcTarget->vInsertDevice(pcDevice, 0);
      cUpdateRects.push_back(rcGetDeviceRect(pcDevice));
      cUpdateRects.push_back(rcGetRackHeaderRect(pcTarget));
      vPostMoved();
    }
  }
  m_pcCore->vSetModified();
}

// --- rack names ---

CRackObject* CSidebarViewImpl::pcEditRack() {
  // An unset index of -1 becomes 4294967295 here, so the one range check catches both it and an
  // index past the last rack.
  const ULONG32 ulIndex = static_cast<ULONG32>(m_lEditRack);
  XP_ASSERT(ulIndex < m_pcCore->ulGetNumRacks());
  CRackObject* pcRack = m_pcCore->pcGetRack(ulIndex);
  XP_ASSERT(pcRack);
  return pcRack;
}

void CSidebarViewImpl::vCreateDelegate() { vCreateRenameDelegate(m_textControlDelegateImpl, this); }

void CSidebarViewImpl::vDeleteDelegate() { vDeleteRenameDelegate(m_textControlDelegateImpl); }

void CSidebarViewImpl::vEditRackNameStarts() {
  CRackObject* pcRack = pcEditRack();
  CXPRect rc = CRackObject::rcGetNameEditRect(rcGetRackHeaderRect(pcRack));
  // The editor is two scaled units taller at each end than the name field: 20 to 34 becomes 18 to
  // 36 at scale 1.
  rc.top -= static_cast<LONG32>(ulScale(2));
  rc.bottom += static_cast<LONG32>(ulScale(2));
  vOpenRenameEditor(m_textControlDelegateImpl, this, this, rc, pcRack->m_strName);
}

void CSidebarViewImpl::vSetTextAfterEdit(const CXPString& strText) {
  // -1 means that no rename was ever started.
  if (m_lEditRack == -1) return;
  CRackObject* pcRack = pcEditRack();
  // Compared before the assignment; committing the same name neither marks the system modified nor
  // posts a redraw.
  const bool bChanged = !(pcRack->m_strName == strText);
  pcRack->m_strName = strText;
  if (bChanged) {
    m_pcCore->vSetModified();
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_RACK);
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
  }
}
