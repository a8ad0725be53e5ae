// Parameter routing: every read and write between the user interface, the
// devices and the system object, and the core parameters 1 to 35.
#include <cstdio>
#include <string>

#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/LinkObject.h"
#include "Core/RackObject.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPAssert.h"
#include "Core/XPPoint.h"
#include "Core/XPRect.h"

namespace {
// True when at least one bit is common, not only when every bit matches: 0x6 and 0x2 give true,
// and a mask of 0 gives false.
bool bShares(ULONG32 ulMask, ULONG32 ulBits) { return (ulMask & ulBits) != 0; }
}  // namespace

// --- reading ---

CParam CCore::cGetParameter(const CParamRef& cParamRef) {
  const ULONG32 ulDevice = cParamRef.ulGetDeviceID();
  if (ulDevice == CORE_DEVICE_ID) {
    const ULONG32 ulParameter = cParamRef.ulGetParameter();
    if (ulParameter < CORE_PARAM_FIRST || ulParameter > CORE_PARAM_LAST) XP_ASSERT(false);
    return cGetCoreParameter(cParamRef);
  }
  // Device 0 and an ID that no device has both give a default-constructed CParam, so the caller
  // gets an object to read in either case.
  if (ulDevice == 0) return CParam();
  CDevice* pcDevice = pcFindDevice(ulDevice);
  if (!pcDevice) return CParam();
  return pcDevice->cGetParameter(cParamRef);
}

// The answer starts as a PARAM_BOOL of 0 and a case changes only what differs, so a parameter that
// is a pure action, such as adding a rack, reads as 0.
CParam CCore::cGetCoreParameter(const CParamRef& cParamRef) {
  const ULONG32 ulParameter = cParamRef.ulGetParameter();
  CParamRef cRef = cParamRef;
  cRef.vSetDeviceID(CORE_DEVICE_ID);
  ULONG32 ulType = PARAM_BOOL;
  ULONG32 ulValue = 0;
  switch (ulParameter) {
    case CORE_PARAM_ONLINE:
      ulValue = m_bOnline ? 1 : 0;
      break;
    case CORE_PARAM_GLOBAL_MUTE:
      ulValue = m_bGlobalMute ? 1 : 0;
      break;
    case CORE_PARAM_SHOW_LINKING_PANEL:
      ulValue = m_cLinks.empty() ? 0 : 1;
      break;
    case CORE_PARAM_SELECTED_LINK:
      ulType = PARAM_MULTI;
      ulValue = m_ulSelectedLink;
      break;
    case CORE_PARAM_LINK_FLAGS:
      // The index of the reference carries a flag mask here, not a position. The answer is 1 when
      // the selected link has any bit of that mask, and 0 when no valid link is selected.
      if (m_ulSelectedLink < m_cLinks.size())
        ulValue = bShares(cParamRef.ulGetIndex(), m_cLinks[m_ulSelectedLink]->m_ulFlags) ? 1 : 0;
      break;
    case CORE_PARAM_SELECTED_SNAPSHOT:
      ulType = PARAM_MULTI;
      ulValue = m_ulSelectedSnapshot;
      break;
    case CORE_PARAM_SHOW_SNAPSHOT_PANEL:
      ulValue = m_cSnapshots.empty() ? 0 : 1;
      break;
    default:
      break;
  }
  return CParam(cRef, ulValue, ulType);
}

// --- writing ---

void CCore::vSetParameter(CParam* pcParam, std::vector<CXPRect>& cUpdateRects, CBaseControlPanel* pcPanel, bool bSend,
                          bool bKeep, bool bApplyToLinks) {
  const CParamRef cRef = *pcParam->pcGetParamRef();
  // Core writes end inside this branch. They skip the unchanged check, the links and the panel
  // pass below, and each core case posts the redraws it needs.
  if (cRef.ulGetDeviceID() == CORE_DEVICE_ID) {
    if (!bIsValidCoreWrite(*pcParam)) XP_ASSERT(false);
    vSetCoreParameter(pcParam, cUpdateRects);
    return;
  }
  CDevice* pcDevice = cRef.ulGetDeviceID() == 0 ? nullptr : pcFindDevice(cRef.ulGetDeviceID());
  if (!pcDevice) XP_ASSERT(false);

  // An unchanged value ends here: no traffic, no links, not modified.
  const CParam cCurrent = pcDevice->cGetParameter(cRef);
  // The comparisons add up: strings and gains are first compared in their own form, and the plain
  // value is then compared for every type. One difference is enough to let the write through.
  bool bChanged = false;
  if (pcParam->ulGetParamType() == PARAM_STRING && pcParam->strGetValue() != cCurrent.strGetValue()) bChanged = true;
  if (!bChanged && pcParam->ulGetParamType() == PARAM_GAIN && pcParam->lGetValue() != cCurrent.lGetValue())
    bChanged = true;
  // Object 4, parameter 6 sets a limiter's attack from a crossover frequency
  // in some families: always passed on.
  if (!bChanged && cRef.ulGetObject() == 4 && cRef.ulGetParameter() == 6) bChanged = true;
  if (!bChanged && pcParam->ulGetValue() != cCurrent.ulGetValue()) bChanged = true;
  if (!bChanged) return;

  // The device takes its own mutex around its own steps.
  pcDevice->vSetParameter(pcParam, bSend, bKeep);

  // Parameter 2 of object 0 stays with its own device, even when the caller asks for links to be
  // applied.
  if (bApplyToLinks && !(cRef.ulGetObject() == 0 && cRef.ulGetParameter() == 2)) {
    // The loop walks a copy of the pointer list, because vUpdateParams receives this object and a
    // change to m_cLinks would otherwise invalidate the iteration. The copy holds pointers only,
    // so the links themselves must outlive the loop.
    std::vector<CLinkObject*> cLinks = m_cLinks;
    for (CLinkObject* pcLink : cLinks)
      if (pcLink->bIsMember(cRef)) pcLink->vUpdateParams(this, pcParam, cUpdateRects, pcPanel, bSend, bKeep);
  }

  m_bModified = true;
  // No panel is named here, so this pass adds nothing to cUpdateRects: the open panels get their
  // redraws as posted messages. pcPanel is passed on to the links only.
  vUpdatePanelsForParameter(pcParam, cUpdateRects, nullptr);
}

void CCore::vSetMeterParameter(CParam* pcParam, std::vector<CXPRect>& cUpdateRects, CBaseControlPanel* pcPanel,
                               bool bSend) {
  // Meter values take a shorter way than vSetParameter: there is no comparison with the current
  // value, links are not followed and the system is not marked as modified.
  const ULONG32 ulDevice = pcParam->pcGetParamRef()->ulGetDeviceID();
  CDevice* pcDevice = (ulDevice == 0 || ulDevice == CORE_DEVICE_ID) ? nullptr : pcFindDevice(ulDevice);
  if (!pcDevice) XP_ASSERT(false);
  pcDevice->vSetParameter(pcParam, bSend, false);
  vUpdatePanels(pcParam, cUpdateRects, pcPanel, true);
}

void CCore::vUpdatePanelsForParameter(CParam* pcParam, std::vector<CXPRect>& cUpdateRects,
                                      CBaseControlPanel* pcPanel) {
  vUpdatePanels(pcParam, cUpdateRects, pcPanel, false);
}

void CCore::vUpdatePanelsForMeterParameter(CParam* pcParam, std::vector<CXPRect>& cUpdateRects,
                                           CBaseControlPanel* pcPanel) {
  vUpdatePanels(pcParam, cUpdateRects, pcPanel, true);
}

void CCore::vUpdatePanels(CParam* pcParam, std::vector<CXPRect>& cUpdateRects, CBaseControlPanel* pcPanel,
                          bool bMeter) {
  XP_ASSERT(!bIsCommsThread());  // panels are touched on the main thread only
  // A copy, so a panel that opens or closes another one while handling the change does not disturb
  // the iteration.
  std::vector<CBaseControlPanel*> cOpen = m_cOpenPanels;
  for (CBaseControlPanel* pc : cOpen) {
    // The panel named by the caller reports straight into cUpdateRects, which leaves its redraw to
    // the caller. The other open panels are redrawn through posted messages.
    if (pc == pcPanel) {
      if (bMeter)
        pc->vOnMeterParamChanged(*pcParam, cUpdateRects);
      else
        pc->vOnParamChanged(*pcParam, cUpdateRects);
      continue;
    }
    std::vector<CXPRect> cRects;
    if (bMeter)
      pc->vOnMeterParamChanged(*pcParam, cRects);
    else
      pc->vOnParamChanged(*pcParam, cRects);
    // Rectangles without area are dropped. The rest travel as heap copies, because cRects is gone
    // at the end of this pass while the message is handled later.
    for (const CXPRect& rc : cRects)
      if (rc.lGetWidth() != 0 && rc.lGetHeight() != 0)
        vPostUIMessage(CORE_MSG_REDRAW_PANEL_RECT, reinterpret_cast<uintptr_t>(pc),
                       reinterpret_cast<uintptr_t>(new CXPRect(rc)));
  }
  // The main panel is told about the change as well, but the rectangles it reports are thrown away
  // and no redraw is posted for it here.
  if (CBaseControlPanel* pcMain = m_pcMainPanel) {
    std::vector<CXPRect> cDropped;
    if (bMeter)
      pcMain->vOnMeterParamChanged(*pcParam, cDropped);
    else
      pcMain->vOnParamChanged(*pcParam, cDropped);
  }
}

// --- enablement and hiding ---

bool CCore::bParameterEnabled(const CParamRef& cParamRef) {
  const ULONG32 ulDevice = cParamRef.ulGetDeviceID();
  if (ulDevice == CORE_DEVICE_ID) {
    const ULONG32 ulParameter = cParamRef.ulGetParameter();
    // 18, 27 and 32 lie inside the range but are treated like numbers outside it, which matches
    // the default case of bCoreParameterEnabled. 31 is accepted and has a rule there.
    if (ulParameter < CORE_PARAM_FIRST || ulParameter > CORE_PARAM_LAST || ulParameter == 18 || ulParameter == 27 ||
        ulParameter == 32)
      XP_ASSERT(false);
    return bCoreParameterEnabled(cParamRef);
  }
  if (ulDevice == 0) return false;
  CDevice* pcDevice = pcFindDevice(ulDevice);
  return pcDevice ? pcDevice->bParameterEnabled(cParamRef) : false;
}

// Core parameters can be disabled but are never hidden. Device 0 and unknown devices also count as
// not hidden, although bParameterEnabled reports them as disabled.
bool CCore::bParameterHidden(const CParamRef& cParamRef) {
  const ULONG32 ulDevice = cParamRef.ulGetDeviceID();
  if (ulDevice == 0 || ulDevice == CORE_DEVICE_ID) return false;
  CDevice* pcDevice = pcFindDevice(ulDevice);
  return pcDevice ? pcDevice->bParameterHidden(cParamRef) : false;
}

bool CCore::bCoreParameterEnabled(const CParamRef& cParamRef) {
  // The selection indices can point past the end of their lists, so each is tested before use. The
  // test also covers an empty list, since 0 < 0 is false.
  const bool bLinkValid = m_ulSelectedLink < m_cLinks.size();
  const bool bSnapshotValid = m_ulSelectedSnapshot < m_cSnapshots.size();
  switch (cParamRef.ulGetParameter()) {
    case CORE_PARAM_FILE_OPEN:
    case 31:
      return !m_bOnline;
    case CORE_PARAM_DELETE_DEVICE:
      return !m_bOnline && !m_cDevices.empty();
    case CORE_PARAM_UNDO:
      return bCanUndo();
    case CORE_PARAM_REDO:
      return bCanRedo();
    case CORE_PARAM_DELETE_LINK:
      return bLinkValid;
    case CORE_PARAM_LINK_FLAGS:
      return bLinkFlagsEnabled(cParamRef);
    case CORE_PARAM_ADD_DEVICE_TO_LINK:
    case CORE_PARAM_REMOVE_DEVICE_FROM_LINK:
      return bLinkValid && m_cLinks[m_ulSelectedLink]->m_ulLinkType == LINK_TYPE_DEVICE;
    case CORE_PARAM_ADD_CHANNEL_TO_LINK:
    case CORE_PARAM_REMOVE_CHANNEL_FROM_LINK:
      return bLinkValid && m_cLinks[m_ulSelectedLink]->m_ulLinkType == LINK_TYPE_CHANNEL;
    case CORE_PARAM_DELETE_RACK: {
      CRackObject* pcRack = m_pcSidebar ? m_pcSidebar->pcGetSelectedRack() : nullptr;
      // The first rack cannot be deleted, because vDeleteSelectedRack hands the devices of a rack
      // to the one before it. The test for an empty list has to come before front().
      return pcRack && !m_cRacks.empty() && pcRack != m_cRacks.front();
    }
    case CORE_PARAM_STORE_SNAPSHOT:
    case CORE_PARAM_STORE_GLOBAL_PRESET:
      return !m_cDevices.empty();
    case CORE_PARAM_DELETE_SNAPSHOT:
    case CORE_PARAM_RECALL_SNAPSHOT:
      return bSnapshotValid;
    case CORE_PARAM_ONLINE:
    case CORE_PARAM_FILE_SAVE:
    case CORE_PARAM_DEVICE_MENU:
    case CORE_PARAM_GLOBAL_MUTE:
    case CORE_PARAM_SHOW_SYSMON_PANEL:
    case CORE_PARAM_SHOW_LINKING_PANEL:
    case CORE_PARAM_ADD_DEVICE_LINK:
    case CORE_PARAM_ADD_CHANNEL_LINK:
    case CORE_PARAM_ADD_OBJECT_LINK:
    case CORE_PARAM_ADD_PARAMETER_LINK:
    case CORE_PARAM_SELECTED_LINK:
    case CORE_PARAM_ADD_RACK:
    case CORE_PARAM_RENAME_SNAPSHOT:
    case CORE_PARAM_SELECTED_SNAPSHOT:
    case CORE_PARAM_SHOW_SNAPSHOT_PANEL:
    case CORE_PARAM_SHOW_PREFERENCES:
      return true;
    default:  // 18, 27, 32 and numbers outside 1 to 35, refused by the caller
      return false;
  }
}

// The index of the reference is the flag mask being asked about. Masks 1 and 2 are available for
// any selected link. Other masks depend on the link type: a device link needs its 0x2 bit set, a
// channel link needs its 0x1 bit clear and at least one member, and the remaining types offer
// none.
bool CCore::bLinkFlagsEnabled(const CParamRef& cParamRef) {
  if (m_ulSelectedLink >= m_cLinks.size()) return false;
  const ULONG32 ulMask = cParamRef.ulGetIndex();
  if (ulMask == 1 || ulMask == 2) return true;
  CLinkObject* pcLink = m_cLinks[m_ulSelectedLink];
  if (pcLink->m_ulLinkType == LINK_TYPE_DEVICE) return bShares(pcLink->m_ulFlags, 0x2);
  if (pcLink->m_ulLinkType != LINK_TYPE_CHANNEL) return false;
  if (bShares(pcLink->m_ulFlags, 0x1) || pcLink->m_cMembers.empty()) return false;
  // The first member stands for the whole channel link: its device's family and its channel decide
  // which flags are offered.
  const CParamRef& cMaster = pcLink->m_cMembers.front();
  CDevice* pcDevice = pcFindDevice(cMaster.ulGetDeviceID());
  if (!pcDevice) return false;
  const ULONG32 ulChannel = cMaster.ulGetChannel();
  ULONG32 ulInputBits = 0, ulOutputBits = 0;
  // The two masks separate the flags for input channels from those for output channels. In family
  // 1, mask 0x100 shares no bit with 0x7C but one with 0x1F00, so it is enabled for an output and
  // disabled for an input. Mask 0x1000 is an output flag in family 1 and belongs to neither side
  // in family 2.
  switch (pcDevice->ulGetDeviceFamily()) {
    case 1:
      ulInputBits = 0x7C;
      ulOutputBits = 0x1F00;
      break;
    case 2:
      ulInputBits = 0x207C;
      ulOutputBits = 0xF00;
      break;
    default:
      return false;
  }
  // Channels are numbered with the inputs first. With 2 inputs and 8 channels in all, 0 and 1 are
  // inputs, 2 to 7 are outputs and 8 is refused. The order of the two tests matters, because an
  // input channel would pass the second one too.
  if (ulChannel < pcDevice->ulGetNumInputChannels()) return bShares(ulMask, ulInputBits);
  if (ulChannel < pcDevice->ulGetNumChannels()) return bShares(ulMask, ulOutputBits);
  return false;
}

// --- the core parameters' actions ---

void CCore::vToolbarReset() {
  // Feeds the toolbar a mouse move to (0, 0), as if the pointer had gone there. The rectangles it
  // reports are dropped, since a toolbar redraw is posted below in any case.
  if (m_pcToolbarView) {
    std::vector<CXPRect> cRects;
    m_pcToolbarView->vOnMouse(XP_MOUSE_MOVE, CXPPoint(0, 0), 0, cRects, 0);
  }
  vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR);
}

// pchFormat must hold exactly one %d. The number is the count of links of all types plus one, so
// the first channel link added after two device links is "Channel Link 3".
void CCore::vAddNewLink(ULONG32 ulType, const char* pchFormat) {
  CLinkObject* pcLink = new CLinkObject(ulType);
  char szName[48];
  std::snprintf(szName, sizeof(szName), pchFormat, static_cast<int>(m_cLinks.size() + 1));
  pcLink->m_strName = CXPString(szName);
  // Object and parameter links keep the flags their constructor gave them.
  if (ulType == LINK_TYPE_DEVICE || ulType == LINK_TYPE_CHANNEL) pcLink->m_ulFlags = LINK_FLAG_LINK_ALL;
  {
    // The exclusive lock covers only the change of the list, so a thread holding the lock shared
    // never sees the vector while it grows. It is released before the panel is rebuilt.
    std::unique_lock<std::shared_mutex> cLock(m_cListMutex);
    m_cLinks.push_back(pcLink);
  }
  m_bModified = true;
  vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
  // With the first link CORE_PARAM_SHOW_LINKING_PANEL starts to read 1, and the toolbar is redrawn
  // along with that change.
  if (m_cLinks.size() == 1) {
    if ((ulType == LINK_TYPE_DEVICE || ulType == LINK_TYPE_CHANNEL) && m_pcLinkingPanel) m_pcLinkingPanel->vRebuildLists();
    vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR);
  }
}

void CCore::vAddRack() {
  CRackObject* pcRack = new CRackObject(this);
  char szName[32];
  std::snprintf(szName, sizeof(szName), "Rack %d", static_cast<int>(m_cRacks.size() + 1));
  pcRack->m_strName = CXPString(szName);
  m_cRacks.push_back(pcRack);
  m_bModified = true;
  vPostUIMessage(CORE_MSG_REDRAW_RACK);
}

void CCore::vDeleteSelectedRack() {
  CRackObject* pcRack = m_pcSidebar ? m_pcSidebar->pcGetSelectedRack() : nullptr;
  // The same conditions as in bCoreParameterEnabled, tested again because a write can arrive
  // without that question having been asked.
  if (!pcRack || m_cRacks.empty() || pcRack == m_cRacks.front()) return;
  // Starting at 1 guarantees that a rack k - 1 exists to take over the devices.
  for (size_t k = 1; k < m_cRacks.size(); ++k) {
    if (m_cRacks[k] != pcRack) continue;
    CRackObject* pcBefore = m_cRacks[k - 1];
    // The devices move before the rack is deleted, so they stay in the system. With racks A, B and
    // C, deleting B adds its devices to A, and C then follows A directly.
    for (CDevice* pc : pcRack->m_cDevices) pcBefore->vAddDevice(pc);
    m_cRacks.erase(m_cRacks.begin() + static_cast<long>(k));
    delete pcRack;
    m_bModified = true;
    vPostThree(CORE_MSG_REDRAW_RACK, CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_UPDATE_SYSMON_METERS);
    return;
  }
}

// vSetCoreParameter relies on these checks: it stores a new selection as given and indexes
// m_cLinks for the link flags without testing again. With three links, selecting 2 passes and 3
// does not; with an empty list even 0 is refused.
bool CCore::bIsValidCoreWrite(const CParam& cParam) const {
  const ULONG32 ulValue = cParam.ulGetValue();
  switch (cParam.cGetParamRef().ulGetParameter()) {
    case CORE_PARAM_SELECTED_LINK:
      return ulValue < m_cLinks.size();
    case CORE_PARAM_LINK_FLAGS:
      return m_ulSelectedLink < m_cLinks.size();
    case CORE_PARAM_DELETE_SNAPSHOT:
      // The written value plays no part here, because deletion acts on the current selection.
      return m_ulSelectedSnapshot < m_cSnapshots.size();
    case CORE_PARAM_SELECTED_SNAPSHOT:
      return ulValue < m_cSnapshots.size();
    default:
      return true;
  }
}

void CCore::vSetCoreParameter(CParam* pcParam, std::vector<CXPRect>& cUpdateRects) {
  const ULONG32 ulValue = pcParam->ulGetValue();
  switch (pcParam->pcGetParamRef()->ulGetParameter()) {
    case CORE_PARAM_ONLINE:
      vSetOnline(ulValue != 0);
      break;
    case CORE_PARAM_FILE_SAVE:
      vOnFileSave();
      vToolbarReset();
      break;
    case CORE_PARAM_FILE_OPEN:
      vOnFileOpen();
      vToolbarReset();
      break;
    case CORE_PARAM_DEVICE_MENU:
      vOnDeviceMenu();
      break;
    case CORE_PARAM_DELETE_DEVICE:
      if (!m_bOnline && !m_cDevices.empty()) {
        XP_ASSERT(m_pcSidebar);
        const ULONG32 ulIndex = m_pcSidebar->ulGetSelectedDeviceIndex();
        // The sidebar gives a position in the device list while vDeleteDevice wants an ID, so the
        // position is checked and translated first. The linking panel is rebuilt after the
        // deletion, so that its lists are made from the devices that remain.
        if (ulIndex < m_cDevices.size()) vDeleteDevice(m_cDevices[ulIndex]->ulGetDeviceID(), true);
        if (bIsLinkingPanelMain()) m_pcLinkingPanel->vRebuildLists();
        vPostUIMessage(CORE_MSG_REDRAW_RACK);
        vPostUIMessage(CORE_MSG_UPDATE_SYSMON_METERS);
      }
      break;
    case CORE_PARAM_GLOBAL_MUTE: {
      // Any write flips the mute, whatever value it carries: writing 1 twice ends where it began.
      // CORE_PARAM_ONLINE differs in that it follows the written value.
      m_bGlobalMute = !m_bGlobalMute;
      std::vector<CDevice*> cDevices = m_cDevices;
      for (CDevice* pc : cDevices) {
        // The device's mutex is taken here around the call, one device at a time. std::mutex is
        // not recursive, so vSetGlobalMute must not lock it again.
        std::lock_guard<std::mutex> cLock(pc->m_cMutex);
        pc->vSetGlobalMute(m_bGlobalMute ? 1 : 0);
      }
      vPostThree(CORE_MSG_REDRAW_TOOLBAR, CORE_MSG_REDRAW_RACK, CORE_MSG_REDRAW_MAIN_VIEW);
      // Open panels show the global mute too (online or not).
      for (CBaseControlPanel* pc : m_cOpenPanels) vPostUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pc));
      break;
    }
    case CORE_PARAM_UNDO:
      // Asked again at the moment of writing, since being online can rule out the newest step even
      // though the stack is not empty.
      if (bCanUndo()) vUndo(1);
      break;
    case CORE_PARAM_REDO:
      if (bCanRedo()) vRedo(1);
      break;
    case CORE_PARAM_SHOW_SYSMON_PANEL:
      vShowSysMonPanel();
      break;
    case CORE_PARAM_SHOW_LINKING_PANEL:
      vShowLinkingPanel();
      break;
    case CORE_PARAM_SHOW_SNAPSHOT_PANEL:
      vShowSnapshotPanel();
      break;
    case CORE_PARAM_ADD_DEVICE_LINK:
      vAddNewLink(LINK_TYPE_DEVICE, "Device Link %d");
      break;
    case CORE_PARAM_ADD_CHANNEL_LINK:
      vAddNewLink(LINK_TYPE_CHANNEL, "Channel Link %d");
      break;
    case CORE_PARAM_ADD_OBJECT_LINK:
      vAddNewLink(LINK_TYPE_OBJECT, "Object Link %d");
      break;
    case CORE_PARAM_ADD_PARAMETER_LINK:
      vAddNewLink(LINK_TYPE_PARAMETER, "Parameter Link %d");
      break;
    case CORE_PARAM_SELECTED_LINK:
      // bIsValidCoreWrite has already checked the range. The index is stored before the rebuild,
      // so the panel's lists are made for the new selection.
      m_ulSelectedLink = ulValue;
      if (m_pcLinkingPanel) m_pcLinkingPanel->vRebuildLists();
      vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
      break;
    case CORE_PARAM_DELETE_LINK:
      if (m_ulSelectedLink < m_cLinks.size()) {
        CLinkObject* pcLink = m_cLinks[m_ulSelectedLink];
        {
          std::unique_lock<std::shared_mutex> cLock(m_cListMutex);
          // The link leaves the list under the lock and is deleted only afterwards, so a reader of
          // the list cannot find a link that is already gone. The selected index is not moved
          // here: with three links, deleting number 1 makes it name the former number 2, while
          // deleting number 2 leaves it past the end, where the size checks treat it as no
          // selection.
          m_cLinks.erase(m_cLinks.begin() + m_ulSelectedLink);
        }
        delete pcLink;
        m_bModified = true;
        if (m_pcLinkingPanel) m_pcLinkingPanel->vRebuildLists();
        vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
        if (m_cLinks.empty()) vPostUIMessage(CORE_MSG_REDRAW_TOOLBAR);
      }
      break;
    case CORE_PARAM_LINK_FLAGS: {
      CLinkObject* pcLink = m_cLinks[m_ulSelectedLink];
      const ULONG32 ulMask = pcParam->pcGetParamRef()->ulGetIndex();
      // These two masks exclude each other, so both low bits are cleared before the new one is
      // set, and the written value is ignored. From flags 0x7, a mask of 0x2 gives 0x6. Any other
      // mask is set by a value of exactly 1 and cleared by everything else, so 0x6 with mask 0x8
      // and value 1 becomes 0xE.
      if (ulMask == LINK_FLAG_LINK_ALL_EXCEPT || ulMask == LINK_FLAG_LINK_ALL)
        pcLink->m_ulFlags = (pcLink->m_ulFlags & ~0x3u) | ulMask;
      else if (ulValue == 1)
        pcLink->m_ulFlags |= ulMask;
      else
        pcLink->m_ulFlags &= ~ulMask;
      m_bModified = true;
      vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
      break;
    }
    case CORE_PARAM_ADD_DEVICE_TO_LINK:
      if (m_pcLinkingPanel) m_pcLinkingPanel->vAddSelectedDeviceToLink(*pcParam);
      m_bModified = true;
      vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
      break;
    case CORE_PARAM_REMOVE_DEVICE_FROM_LINK:
      if (m_pcLinkingPanel) m_pcLinkingPanel->vRemoveSelectedDeviceFromLink();
      m_bModified = true;
      vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
      break;
    case CORE_PARAM_ADD_CHANNEL_TO_LINK:
      if (m_pcLinkingPanel) m_pcLinkingPanel->vAddSelectedChannelToLink(*pcParam, cUpdateRects);
      m_bModified = true;
      vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
      break;
    case CORE_PARAM_REMOVE_CHANNEL_FROM_LINK:
      if (m_pcLinkingPanel) m_pcLinkingPanel->vRemoveSelectedChannelFromLink();
      m_bModified = true;
      vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
      break;
    case CORE_PARAM_ADD_RACK:
      vAddRack();
      break;
    case CORE_PARAM_DELETE_RACK:
      vDeleteSelectedRack();
      break;
    case CORE_PARAM_STORE_SNAPSHOT:
      // With no snapshot yet there is nothing to overwrite, so the first one is stored without a
      // question.
      if (m_cSnapshots.empty()) {
        vStoreNewSnapshot();
      } else {
        const std::string strText = std::string("Do you want to overwrite '") +
                                    strGetSnapshotName(m_ulSelectedSnapshot).pchGet() +
                                    "' or create a new snapshot?";
        const ULONG32 ulAnswer = ulAskNewOrOverwriteSnapshot(strText);
        // Any answer other than 1 or 2 leaves the snapshots as they are. Only overwriting needs a
        // valid selection; a new snapshot can be stored without one.
        if (ulAnswer == 1)
          vStoreNewSnapshot();
        else if (ulAnswer == 2 && m_ulSelectedSnapshot < m_cSnapshots.size())
          vOverwriteExistingSnapshot();
      }
      break;
    case CORE_PARAM_DELETE_SNAPSHOT:
      if (bMessageBox("This will delete the currently selected snapshot permanently. Continue?", 1))
        vDeleteSelectedSnapshot();
      break;
    case CORE_PARAM_RENAME_SNAPSHOT:
      if (m_ulSelectedSnapshot < m_cSnapshots.size()) {
        m_cSnapshots[m_ulSelectedSnapshot]->m_strName = CXPString(pcParam->strGetValue());
        m_bModified = true;
        vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
      }
      break;
    case CORE_PARAM_RECALL_SNAPSHOT:
      if (m_ulSelectedSnapshot >= m_cSnapshots.size()) break;
      if (!bMessageBox("This will overwrite current settings in all devices. Continue snapshot recall?", 1)) break;
      // A false answer has two meanings: the user declined, or bConfirmSnapshotRecall has already
      // done the recall itself. Recalling on false would therefore override the user or do the
      // work twice.
      if (bConfirmSnapshotRecall()) vRecallSelectedSnapshot();
      vPostUIMessage(CORE_MSG_REDRAW_MAIN_VIEW);
      break;
    case CORE_PARAM_SELECTED_SNAPSHOT:
      // Selecting only moves the index. No device changes until the snapshot is recalled, and the
      // system is not marked as modified.
      m_ulSelectedSnapshot = ulValue;
      break;
    case CORE_PARAM_SHOW_PREFERENCES:
      vShowPreferencesDialog();
      vToolbarReset();
      break;
    case CORE_PARAM_STORE_GLOBAL_PRESET:
      vStoreGlobalPreset();
      break;
    default:  // 18, 27, 31, 32 and numbers outside 1 to 35 do nothing
      break;
  }
}
