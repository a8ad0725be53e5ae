/*
 * Lets the user edit links: the controls are created once, placed on each resize, and four lists
 * are refilled from the link the core has selected. The selection is a core parameter that is read
 * again for each operation, so no link pointer is kept between calls. vRebuildLists turns link
 * members into in-link rows, records which member a row stands for, and offers what is still free
 * and compatible. A join goes from the selected available row through vJoin, which asks before
 * settings are copied from the link's master, and ends in a rebuild. Removal goes back through the
 * recorded member numbers.
 */
#include "Core/Controls/LinkingPanel.h"

#include "Core/Controls/LinkListControl.h"
#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/CheckBoxControl.h"
#include "Core/Controls/SystemSnapshotPanel.h"
#include "Core/Core.h"
#include "Core/Devices/Device.h"
#include "Core/LinkObject.h"
#include "Core/XPGraphics.h"

namespace {

// Both compatibility tests turn this family down once a link has a master, even if the master is
// of the same family.
constexpr ULONG32 kWallPanelFamily = 4;

struct SCheckBoxDef {
  const char* pchLabel;
  ULONG32 ulMask;
};
// Creation order; the first two are the modes, then the input column
// (Input Gains .. Matrix) and the output column, as the layout places them.
const SCheckBoxDef kCheckBoxes[CLinkingPanelImpl::LINK_CHECK_BOXES] = {
    {"Link All", LINK_FLAG_LINK_ALL},          {"Link All Except", LINK_FLAG_LINK_ALL_EXCEPT},
    {"Input Gains", LINK_FLAG_INPUT_GAINS},    {"Input Delays", LINK_FLAG_INPUT_DELAYS},
    {"Input Compressors", LINK_FLAG_INPUT_COMPRESSORS}, {"Input EQ", LINK_FLAG_INPUT_EQ},
    {"Input DEQ", LINK_FLAG_INPUT_DEQ},        {"Input GEQ", LINK_FLAG_INPUT_GEQ},
    {"Matrix", LINK_FLAG_MATRIX},              {"Output Gains", LINK_FLAG_OUTPUT_GAINS},
    {"Output Delays", LINK_FLAG_OUTPUT_DELAYS}, {"Output Limiters", LINK_FLAG_OUTPUT_LIMITERS},
    {"Output EQ", LINK_FLAG_OUTPUT_EQ},        {"Output DEQ", LINK_FLAG_OUTPUT_DEQ}};
// Indices shared by kCheckBoxes and m_apcCheckBoxes: 2 to 8 form the input column with the matrix
// at its foot, 9 to 13 the output column. A row inserted in the table means these and
// LINK_CHECK_BOXES have to move with it.
constexpr int kFirstInput = 2, kMatrix = 8, kFirstOutput = 9;

CParamRef cCoreRef(ULONG32 ulParameter, ULONG32 ulElement = 0) {
  return CParamRef(CORE_DEVICE_ID, 0, 0, ulParameter, ulElement, 0);
}

// Signed result, so that differences such as rc.top - lS(20) can go below zero instead of wrapping
// round.
LONG32 lS(ULONG32 ul) { return static_cast<LONG32>(ulScale(ul)); }

// Keeps the width and height the control already has, so the sizes chosen in the constructor
// survive a new layout.
void vMoveTo(CBaseControl* pc, LONG32 lLeft, LONG32 lTop) {
  CXPRect rc(lLeft, lTop, lLeft + pc->rcGetRect().lGetWidth(), lTop + pc->rcGetRect().lGetHeight());
  rc.vNormalise();
  pc->vSetRect(rc);
}

// rc comes in by value: normalising changes a copy, and vOnSize can hand the same rectangle to two
// lists.
void vSetRectNormalised(CBaseControl* pc, CXPRect rc) {
  rc.vNormalise();
  pc->vSetRect(rc);
}

void vLabelAbove(CXPGraphicsContext* pcContext, const CBaseControl* pc, const char* pchText) {
  const CXPRect& rc = pc->rcGetRect();
  vDrawText(pcContext, CXPRect(rc.left, rc.top - lS(20), rc.left + lS(150), rc.top), "Helvetica", 10, pchText,
            XP_TEXT_LEFT | XP_TEXT_VCENTRE, CXPColour(255, 255, 255, 255));
}

}  // namespace

// Creates the controls at the origin; vOnSize gives them their places. The sizes given here last
// for buttons and check boxes, which are just moved, while the lists get new rectangles there.
CLinkingPanelImpl::CLinkingPanelImpl(CCore* pcCore) : CLinkingPanel(pcCore) {
  const ULONG32 ulColour = pcCore ? pcCore->ulGetButtonColour() : 0xFF2B2B2Bu;
  const CXPColour cListSelected(pcCore ? pcCore->ulGetListBackgroundColour() : 0xFF2B2B2Bu);
  auto pcButton = [&](ULONG32 ulParameter, const char* pchText, ULONG32 ulW, ULONG32 ulH, ULONG32 ulFontSize) {
    auto* pc = new CButtonControl(this, CXPRect(0, 0, lS(ulW), lS(ulH)), cCoreRef(ulParameter), nullptr, nullptr,
                                  ulColour, BUTTON_STYLE_NO_UNDO);
    pc->m_strText = pchText;
    if (ulFontSize) pc->m_ulFontSize = ulFontSize;
    m_cControls.push_back(pc);
    return pc;
  };
  m_pcAddDeviceLink = pcButton(CORE_PARAM_ADD_DEVICE_LINK, "Add Device Link", 120, 20, 9);
  m_pcAddChannelLink = pcButton(CORE_PARAM_ADD_CHANNEL_LINK, "Add Channel Link", 120, 20, 9);
  m_pcDeleteLink = pcButton(CORE_PARAM_DELETE_LINK, "Delete Link", 120, 20, 9);
  m_pcLinkList = new CLinkListControl(this, CXPRect(0, 0, lS(200), lS(250)), cCoreRef(CORE_PARAM_SELECTED_LINK), 0);
  m_pcLinkList->m_cSelectedColour = cListSelected;
  m_cControls.push_back(m_pcLinkList);
  for (int i = 0; i < LINK_CHECK_BOXES; ++i) {
    m_apcCheckBoxes[i] = new CCheckBoxControl(this, kCheckBoxes[i].pchLabel,
                                              cCoreRef(CORE_PARAM_LINK_FLAGS, kCheckBoxes[i].ulMask),
                                              CXPRect(0, 0, lS(150), lS(15)), 0x440000);
    m_cControls.push_back(m_apcCheckBoxes[i]);
  }
  // Both device lists are built on the same parameter reference; they differ by the member that
  // holds them and by the rows vRebuildLists puts in.
  auto pcDevices = [&] {
    auto* pc = new CDeviceListControl(this, CXPRect(0, 0, lS(180), lS(200)), cCoreRef(18), 0);
    pc->m_cSelectedColour = cListSelected;
    m_cControls.push_back(pc);
    return pc;
  };
  auto pcChannels = [&] {
    auto* pc = new CChannelListControl(this, CXPRect(0, 0, lS(180), lS(200)), cCoreRef(32), 0);
    pc->m_cSelectedColour = cListSelected;
    m_cControls.push_back(pc);
    return pc;
  };
  m_pcDevicesInLink = pcDevices();
  m_pcAvailableDevices = pcDevices();
  m_pcChannelsInLink = pcChannels();
  m_pcAvailableChannels = pcChannels();
  m_pcDeviceAdd = pcButton(CORE_PARAM_ADD_DEVICE_TO_LINK, "<<", 30, 30, 0);
  m_pcDeviceRemove = pcButton(CORE_PARAM_REMOVE_DEVICE_FROM_LINK, ">>", 30, 30, 0);
  m_pcChannelAdd = pcButton(CORE_PARAM_ADD_CHANNEL_TO_LINK, "<<", 30, 30, 0);
  m_pcChannelRemove = pcButton(CORE_PARAM_REMOVE_CHANNEL_FROM_LINK, ">>", 30, 30, 0);
  vSetListsVisible(false, false);
}

CLinkingPanelImpl::~CLinkingPanelImpl() { vDeletePanelControls(*this); }

// --- layout and drawing ---

void CLinkingPanelImpl::vOnSize(const CXPRect& rcView) {
  const LONG32 lW = (rcView.right - rcView.left) - lS(30);
  const LONG32 l10 = lS(10);
  // Each position builds on the bottom of the control placed before, so the order of these calls
  // matters. At scale 1 the buttons start at 50, 80 and 110, and the list runs from 160 to 500.
  vMoveTo(m_pcAddDeviceLink, lS(30), lS(50));
  vMoveTo(m_pcAddChannelLink, lS(30), m_pcAddDeviceLink->rcGetRect().bottom + l10);
  vMoveTo(m_pcDeleteLink, lS(30), m_pcAddChannelLink->rcGetRect().bottom + l10);
  vSetRectNormalised(m_pcLinkList, CXPRect(lS(30), m_pcDeleteLink->rcGetRect().bottom + lS(30), lS(165), lS(500)));
  vMoveTo(m_apcCheckBoxes[0], lS(210), lS(70));
  vMoveTo(m_apcCheckBoxes[1], lS(210), m_apcCheckBoxes[0]->rcGetRect().bottom + l10);
  // Kept apart from lTop because both columns start here. At scale 1 this is 120, and seven input
  // boxes 25 apart end at 285, above the list headings that begin at 300.
  const LONG32 lColumnTop = m_apcCheckBoxes[1]->rcGetRect().bottom + l10;
  LONG32 lTop = lColumnTop;
  for (int i = kFirstInput; i <= kMatrix; ++i) {
    vMoveTo(m_apcCheckBoxes[i], lS(225), lTop);
    lTop = m_apcCheckBoxes[i]->rcGetRect().bottom + l10;
  }
  const LONG32 lOutputX = m_apcCheckBoxes[kMatrix]->rcGetRect().right + lS(15);
  lTop = lColumnTop;
  for (int i = kFirstOutput; i < LINK_CHECK_BOXES; ++i) {
    vMoveTo(m_apcCheckBoxes[i], lOutputX, lTop);
    lTop = m_apcCheckBoxes[i]->rcGetRect().bottom + l10;
  }
  // Splits the space between x 210 and lW into two equal lists with a 70 unit gap for the arrows.
  // At scale 1 a view 930 wide gives lW 900 and lS2 310: the lists span 210 to 520 and 590 to 900.
  const LONG32 lS2 = (lW - lS(210) - lS(70)) / 2;
  const CXPRect rcIn(lS(210), lS(320), lS(210) + lS2, lS(485));
  const CXPRect rcAvailable(lW - lS2, lS(320), lW, lS(485));
  // Device and channel lists occupy the same places, which works because vSetListsVisible is asked
  // for at most one of the two kinds at a time.
  vSetRectNormalised(m_pcDevicesInLink, rcIn);
  vSetRectNormalised(m_pcChannelsInLink, rcIn);
  vSetRectNormalised(m_pcAvailableDevices, rcAvailable);
  vSetRectNormalised(m_pcAvailableChannels, rcAvailable);
  const CXPRect& rcList = m_pcDevicesInLink->rcGetRect();
  const LONG32 lCentreX = rcList.right + lS(35);
  const LONG32 lMiddle = (rcList.top + rcList.bottom) / 2;
  for (CButtonControl* pc : {m_pcDeviceAdd, m_pcChannelAdd}) {
    const LONG32 lWd = pc->rcGetRect().lGetWidth(), lHt = pc->rcGetRect().lGetHeight();
    vMoveTo(pc, lCentreX - lWd / 2, lMiddle - l10 - lHt);
  }
  for (CButtonControl* pc : {m_pcDeviceRemove, m_pcChannelRemove})
    vMoveTo(pc, lCentreX - pc->rcGetRect().lGetWidth() / 2, lMiddle + l10);
  vRebuildLists();
  CBaseControlPanel::vOnSize(rcView);
}

void CLinkingPanelImpl::vDrawQuartzMac(CXPGraphicsContext* pcContext, const CXPRect& rcDirty) {
  if (!pcContext) return;
  vDrawMainPanelBackground(pcContext, rcDirty, m_cClientSize.cy);
  const CXPColour cWhite(255, 255, 255, 255);
  vDrawText(pcContext, CXPRect(lS(30), lS(20), lS(250), lS(40)), "Helvetica", 14, "Linking Manager",
            XP_TEXT_LEFT | XP_TEXT_VCENTRE, cWhite);
  const CXPRect rcFrame(lS(195), lS(25), m_cClientSize.cx - lS(15), lS(500));
  CXPRect rcMeet;
  if (bIntersectRect(rcMeet, rcFrame, rcDirty)) vStrokeRoundedRectColour(pcContext, rcFrame, 5, 1, cWhite);
  vDrawText(pcContext, CXPRect(lS(210), lS(25), lS(360), lS(55)), "Helvetica", 10, "Link Properties",
            XP_TEXT_LEFT | XP_TEXT_VCENTRE, cWhite);
  vLabelAbove(pcContext, m_pcLinkList, "Links");
  // Goes by the same link type as vRebuildLists, so the headings match the pair of lists on show.
  // With no link selected neither pair has a heading.
  if (CLinkObject* pcLink = pcSelectedLink()) {
    if (pcLink->m_ulLinkType == LINK_TYPE_CHANNEL) {
      vLabelAbove(pcContext, m_pcChannelsInLink, "Channels In Link");
      vLabelAbove(pcContext, m_pcAvailableChannels, "Available Channels");
    } else if (pcLink->m_ulLinkType == LINK_TYPE_DEVICE) {
      vLabelAbove(pcContext, m_pcDevicesInLink, "Devices In Link");
      vLabelAbove(pcContext, m_pcAvailableDevices, "Available Devices");
    }
  }
  CBaseControlPanel::vDrawQuartzMac(pcContext, rcDirty);
}

// --- lists ---

CLinkObject* CLinkingPanelImpl::pcSelectedLink() {
  return m_pcCore->pcGetLink(m_pcCore->cGetParameter(cCoreRef(CORE_PARAM_SELECTED_LINK)).ulGetValue());
}

// False covers both an empty link and one whose devices are all absent; callers then treat the
// link as open to the first comer, and the two outputs keep their old values.
bool CLinkingPanelImpl::bGetMaster(CLinkObject* pcLink, CParamRef& cMaster, CDevice*& pcMaster) {
  for (const CParamRef& c : pcLink->m_cMembers) {
    if (CDevice* pc = m_pcCore->pcFindDevice(c.ulGetDeviceID())) {
      cMaster = c;
      pcMaster = pc;
      return true;
    }
  }
  return false;
}

void CLinkingPanelImpl::vSetListsVisible(bool bDevices, bool bChannels) {
  // The casts give the braced list one element type; without them the loop over mixed pointer
  // types would not compile.
  for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcDevicesInLink), static_cast<CBaseControl*>(m_pcAvailableDevices),
                           static_cast<CBaseControl*>(m_pcDeviceAdd), static_cast<CBaseControl*>(m_pcDeviceRemove)})
    pc->vSetVisible(bDevices);
  for (CBaseControl* pc : {static_cast<CBaseControl*>(m_pcChannelsInLink), static_cast<CBaseControl*>(m_pcAvailableChannels),
                           static_cast<CBaseControl*>(m_pcChannelAdd), static_cast<CBaseControl*>(m_pcChannelRemove)})
    pc->vSetVisible(bChannels);
}

void CLinkingPanelImpl::vRebuildLists() {
  m_pcDevicesInLink->vClearItems();
  m_pcAvailableDevices->vClearItems();
  m_pcChannelsInLink->vClearItems();
  m_pcAvailableChannels->vClearItems();
  // The row tables are emptied together with the lists, because row n of a list and entry n of its
  // table have to describe the same member.
  m_cDeviceRowMembers.clear();
  m_cChannelRowMembers.clear();
  CLinkObject* pcLink = pcSelectedLink();
  if (!pcLink) {
    vSetListsVisible(false, false);
  } else if (pcLink->m_ulLinkType == LINK_TYPE_DEVICE || pcLink->m_ulLinkType == LINK_TYPE_CHANNEL) {
    const bool bDevice = pcLink->m_ulLinkType == LINK_TYPE_DEVICE;
    // If member 1 of three has no device in the system, the rows show members 0 and 2 and the
    // table holds {0, 2}. The pushes therefore sit after the skip.
    for (ULONG32 i = 0; i < pcLink->ulGetNumMembers(); ++i) {
      const CParamRef& c = pcLink->m_cMembers[i];
      CDevice* pcDevice = m_pcCore->pcFindDevice(c.ulGetDeviceID());
      if (!pcDevice) continue;  // a member kept from the file whose device is gone
      if (bDevice) {
        m_pcDevicesInLink->vAddItem(pcDevice);
        m_cDeviceRowMembers.push_back(i);
      } else {
        m_pcChannelsInLink->vAddItem(pcDevice, c.ulGetChannel());
        m_cChannelRowMembers.push_back(i);
      }
    }
    vSetListsVisible(bDevice, !bDevice);
  }
  // Both available lists are filled whatever the link type, even with no link; visibility decides
  // what is seen. The linked test looks at the whole system, so a device in another device link is
  // not offered here.
  for (ULONG32 d = 0; d < m_pcCore->ulGetNumDevices(); ++d) {
    CDevice* pcDevice = m_pcCore->pcGetDevice(d);
    if (!bDeviceIsLinked(pcDevice) && bDeviceIsCompatibleWithLink(pcDevice, pcLink))
      m_pcAvailableDevices->vAddItem(pcDevice);
  }
  for (ULONG32 d = 0; d < m_pcCore->ulGetNumDevices(); ++d) {
    CDevice* pcDevice = m_pcCore->pcGetDevice(d);
    const ULONG32 ulChannels = pcDevice->ulGetNumChannels();
    for (ULONG32 ch = 0; ch < ulChannels; ++ch)
      if (!bChannelIsLinked(pcDevice, ch) && bChannelIsCompatibleWithLink(pcDevice, ch, pcLink))
        m_pcAvailableChannels->vAddItem(pcDevice, ch);
  }
  m_pcDevicesInLink->ulClampScrollOffset();
  m_pcAvailableDevices->ulClampScrollOffset();
  m_pcChannelsInLink->ulClampScrollOffset();
  m_pcAvailableChannels->ulClampScrollOffset();
}

// --- tests ---

bool CLinkingPanelImpl::bDeviceIsLinked(CDevice* pcDevice) {
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumLinks(); ++i) {
    CLinkObject* pcLink = m_pcCore->pcGetLink(i);
    // Channel links are passed over: a device with a channel in one of them still counts as free
    // for device links.
    if (pcLink->m_ulLinkType != LINK_TYPE_DEVICE) continue;
    for (const CParamRef& c : pcLink->m_cMembers)
      if (c.ulGetDeviceID() == pcDevice->ulGetDeviceID()) return true;
  }
  return false;
}

bool CLinkingPanelImpl::bChannelIsLinked(CDevice* pcDevice, ULONG32 ulChannel) {
  for (ULONG32 i = 0; i < m_pcCore->ulGetNumLinks(); ++i) {
    CLinkObject* pcLink = m_pcCore->pcGetLink(i);
    if (pcLink->m_ulLinkType != LINK_TYPE_CHANNEL) continue;
    // Device and channel both have to match, since channel numbers repeat from device to device.
    for (const CParamRef& c : pcLink->m_cMembers)
      if (c.ulGetDeviceID() == pcDevice->ulGetDeviceID() && c.ulGetChannel() == ulChannel) return true;
  }
  return false;
}

bool CLinkingPanelImpl::bDeviceIsCompatibleWithLink(CDevice* pcDevice, CLinkObject* pcLink) {
  CParamRef cMaster;
  CDevice* pcMaster = nullptr;
  // With no master there is nothing to be compatible with; the first member to join sets the
  // family for those that follow.
  if (!pcLink || !bGetMaster(pcLink, cMaster, pcMaster)) return true;
  const ULONG32 ulFamily = pcDevice->ulGetDeviceFamily();
  return ulFamily != kWallPanelFamily && ulFamily == pcMaster->ulGetDeviceFamily();
}

bool CLinkingPanelImpl::bChannelIsCompatibleWithLink(CDevice* pcDevice, ULONG32 ulChannel, CLinkObject* pcLink) {
  CParamRef cMaster;
  CDevice* pcMaster = nullptr;
  if (!pcLink || !bGetMaster(pcLink, cMaster, pcMaster)) return true;
  const ULONG32 ulFamily = pcDevice->ulGetDeviceFamily();
  if (ulFamily == kWallPanelFamily || ulFamily != pcMaster->ulGetDeviceFamily()) return false;
  // Channels are numbered inputs first, then outputs. On a master with 4 inputs, channel 3 is an
  // input and channel 4 the first output.
  const bool bMasterIsInput = cMaster.ulGetChannel() < pcMaster->ulGetNumInputChannels();
  const ULONG32 ulInputs = pcDevice->ulGetNumInputChannels();
  const ULONG32 ulAll = ulInputs + pcDevice->ulGetNumOutputChannels();
  if (ulChannel < ulInputs) return bMasterIsInput;
  if (ulChannel >= ulAll) return false;
  if (bMasterIsInput) return false;
  // For outputs the master's channel number must exist on this device as well. With 4 inputs and 4
  // outputs here the total is 8, so a master on channel 10 rules out the outputs of this device.
  return cMaster.ulGetChannel() < ulAll;
}

// --- joining and leaving ---

void CLinkingPanelImpl::vJoin(CDevice* pcDevice, const CParamRef& cMember, bool bChannel) {
  // Checked before the link is looked up, so a locked device gets the message even when no link is
  // selected.
  if (pcDevice->bIsLocked()) {
    m_pcCore->bMessageBox("Cannot add a locked device to a link - unlock the device first", 0);
    return;
  }
  CLinkObject* pcLink = pcSelectedLink();
  if (!pcLink) return;
  CParamRef cMaster;
  CDevice* pcMaster = nullptr;
  // Without a master there are no settings to take over, so the newcomer joins without a question.
  if (!bGetMaster(pcLink, cMaster, pcMaster)) {
    pcLink->vAddMember(cMember);
    vRebuildLists();
    return;
  }
  const std::string strQuestion =
      "This will copy current settings from " + pcMaster->strGetName() + " to " + pcDevice->strGetName();
  if (!m_pcCore->bMessageBox(strQuestion, 1)) return;
  // Both copy methods read the available list's selection again and do not receive cMember. The
  // caller must therefore have built cMember from that same selection, and the lists must not be
  // rebuilt before this point.
  if (bChannel)
    vCopySettingsFromLinkedChannelAndLink();
  else
    vCopySettingsFromLinkedDeviceAndLink();
}

void CLinkingPanelImpl::vAddSelectedDeviceToLink(const CParam&) {
  CDevice* pcDevice = m_pcAvailableDevices->pcGetSelectedDevice();
  if (!pcDevice) return;
  vJoin(pcDevice, CParamRef(pcDevice->ulGetDeviceID(), 0, 0, 0, 0, 0), false);
}

void CLinkingPanelImpl::vAddSelectedChannelToLink(const CParam&, std::vector<CXPRect>&) {
  CDevice* pcDevice = m_pcAvailableChannels->pcGetSelectedDevice();
  if (!pcDevice) return;
  vJoin(pcDevice, CParamRef(pcDevice->ulGetDeviceID(), m_pcAvailableChannels->ulGetSelectedChannel(), 0, 0, 0, 0),
        true);
}

void CLinkingPanelImpl::vCopySettingsFromLinkedDeviceAndLink() {
  CDevice* pcDevice = m_pcAvailableDevices->pcGetSelectedDevice();
  CLinkObject* pcLink = pcSelectedLink();
  CParamRef cMaster;
  CDevice* pcMaster = nullptr;
  if (!pcDevice || !pcLink || !bGetMaster(pcLink, cMaster, pcMaster)) return;
  // Copying comes before vAddMember, so the device is not yet a member through this join while its
  // settings change.
  pcDevice->vCopySettingsFromDevice(pcMaster, pcLink->m_ulFlags);
  pcLink->vAddMember(CParamRef(pcDevice->ulGetDeviceID(), 0, 0, 0, 0, 0));
  vRebuildLists();
}

void CLinkingPanelImpl::vCopySettingsFromLinkedChannelAndLink() {
  CDevice* pcDevice = m_pcAvailableChannels->pcGetSelectedDevice();
  const ULONG32 ulChannel = m_pcAvailableChannels->ulGetSelectedChannel();
  CLinkObject* pcLink = pcSelectedLink();
  CParamRef cMaster;
  CDevice* pcMaster = nullptr;
  if (!pcDevice || !pcLink || !bGetMaster(pcLink, cMaster, pcMaster)) return;
  pcDevice->vCopyChannelSettingsFromDevice(pcMaster, cMaster.ulGetChannel(), ulChannel, pcLink->m_ulFlags);
  pcLink->vAddMember(CParamRef(pcDevice->ulGetDeviceID(), ulChannel, 0, 0, 0, 0));
  vRebuildLists();
}

// ulRow is a list row and not a member index; the table translates it. With {0, 2}, row 1 removes
// member 2.
void CLinkingPanelImpl::vRemoveRow(ULONG32 ulRow, bool bRowValid, const std::vector<ULONG32>& cMemberOfRow) {
  CLinkObject* pcLink = pcSelectedLink();
  if (!bRowValid || !pcLink || ulRow >= cMemberOfRow.size()) return;
  if (cMemberOfRow[ulRow] < pcLink->ulGetNumMembers()) pcLink->vRemoveMember(cMemberOfRow[ulRow]);
  // cMemberOfRow refers to the panel's own table, which is cleared and refilled here, so it must
  // not be read after this call.
  vRebuildLists();
}

void CLinkingPanelImpl::vRemoveSelectedDeviceFromLink() {
  vRemoveRow(m_pcDevicesInLink->m_ulSelected, m_pcDevicesInLink->bHasSelection(), m_cDeviceRowMembers);
}

void CLinkingPanelImpl::vRemoveSelectedChannelFromLink() {
  vRemoveRow(m_pcChannelsInLink->m_ulSelected, m_pcChannelsInLink->bHasSelection(), m_cChannelRowMembers);
}
