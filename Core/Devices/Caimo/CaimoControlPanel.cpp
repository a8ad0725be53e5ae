// The wall panel's control panel: construction of its controls, the page
// shown, the lists of each page kind gathered from the system's devices and
// the page edits the device's parameters call for.
#include "Core/Devices/Caimo/CaimoControlPanel.h"

#include <cstdio>
#include <mutex>

#include "Core/Controls/ButtonControl.h"
#include "Core/Controls/CaimoPageListControl.h"
#include "Core/Controls/CheckBoxControl.h"
#include "Core/Controls/ComboBoxControl.h"
#include "Core/Controls/ImageControl.h"
#include "Core/Controls/LinkListControl.h"
#include "Core/Controls/PanelToolkit.h"
#include "Core/Controls/SourceSelectListControl.h"
#include "Core/Controls/TextControl.h"
#include "Core/Core.h"
#include "Core/XPAssert.h"

using PanelLayout::rcSize;

namespace {

// The GAIN_SELECT values tell vGetGainItems which entries a device should offer. CAIMO_MAX_STATES
// caps the states of one source-select page.
enum : ULONG32 { CAIMO_MAX_STATES = 4, GAIN_SELECT_ALL = 0, GAIN_SELECT_OUTPUTS = 1, GAIN_SELECT_CROSSPOINTS = 2 };

// The constructor acquires exactly these images, so a name it looks up through pcImg or pcIcon has
// to be listed here.
const char* const g_apchImageNames[] = {"CaimoLogoSmall", "WarningIcon", "CaimoButtonAdd", "CaimoButtonRemove"};

// One icon set serves all panels. Being a function-local static, it is built on first use, and
// each panel pairs one vAcquire with one vRelease.
CSharedIcons& cImages() {
  static CSharedIcons c;
  return c;
}
CXPImage* pcImg(const char* pch) { return cImages().pcGet(pch); }

// The same output of the same device: a crosspoint feeds it.
bool bSameOutput(const CDeviceGainChangeInfo& a, const CDeviceGainChangeInfo& b) {
  // No other field is compared, so two crosspoints from different inputs into the same output both
  // match that output.
  return a.m_cMACAddress == b.m_cMACAddress && a.m_ulChannel == b.m_ulChannel;
}

// What every device of the system offers, in the system's order.
template <class T, class F>
std::vector<T> cGather(CCore* pcCore, F fnAsk) {
  std::vector<T> c;
  // Without a core there are no devices to ask, and the caller gets an empty list, which leaves
  // its offers empty.
  if (!pcCore) return c;
  const ULONG32 n = pcCore->ulGetNumDevices();
  for (ULONG32 i = 0; i < n; ++i)
    if (CDevice* pc = pcCore->pcGetDevice(i)) fnAsk(pc, c);
  return c;
}

// Fills the page's list from the item's targets and the offers list with
// every offer of a bound device the page's list does not hold.
template <class TList, class T>
void vFillPair(TList* pcPage, TList* pcOffers, const std::vector<T>& cOnPage, const std::vector<T>& cOffered) {
  // The page's list must be filled before the offers, because the offers are tested against it
  // with bContainsItem. Targets on the page are shown even if their address is null; only offers
  // are filtered by it.
  pcPage->vClearItems();
  pcOffers->vClearItems();
  for (const T& c : cOnPage) pcPage->vAddItem(c);
  for (const T& c : cOffered)
    if (!c.m_cMACAddress.bIsNull() && !pcPage->bContainsItem(c)) pcOffers->vAddItem(c);
  // A refill can leave fewer rows than before, so the old scroll offset may lie past the end.
  pcPage->ulClampScrollOffset();
  pcOffers->ulClampScrollOffset();
}

}  // namespace

LONG32 CCaimoControlPanel::lGetInstanceCount() { return cImages().lGetUseCount(); }

CXPImage* CCaimoControlPanel::pcSharedImage(const char* pchName) { return pcImg(pchName); }

// --- construction ---

CCaimoControlPanel::CCaimoControlPanel(CCaimoDevice* pcDevice, CCore* pcCore)
    : CCaimoPanelBase(pcCore), m_pcDevice(pcDevice) {
  // The panel's controls in one block of memory, freed with the panel.
  static size_t s_ulArenaBytes = 0;
  // The scope lasts to the end of the constructor and has to be opened before the first control is
  // created. The static size is kept from one panel to the next.
  const CControlArena::CPanelScope cArenaScope(m_cControlArena, s_ulArenaBytes);
  XP_ASSERT(pcDevice);
  m_cViewSize = m_cClientSize = m_cReservedSize1 = m_cReservedSize2 = CXPSize(840, 700);
  // Must come before any control is built: the icon buttons take both their image and their size
  // from the set.
  cImages().vAcquire(std::vector<std::string>(std::begin(g_apchImageNames), std::end(g_apchImageNames)));
  m_cFont.vSetFont("Helvetica", CXPColour(255, 255, 255, 255), 11.0f);

  const ULONG32 id = pcDevice->ulGetDeviceID();
  // Binds a control to one device-level parameter. The bare numbers in the calls below are these
  // parameter ids, and changing one connects the control to a different parameter of the device.
  auto cDev = [id](ULONG32 p) { return CParamRef(id, DEVICE_LEVEL_CHANNEL, 0, p, 0, 0); };
  // Registers a control in m_cControls and hands it back with its own type, so one expression both
  // lists it and sets the typed member.
  auto pcAddTo = [this](auto* pc) {
    m_cControls.push_back(pc);
    return pc;
  };
  auto pcButton = [&](ULONG32 p, LONG32 w, const char* pch, ULONG32 ulFont = 8) {
    return pcAddTo(pcWithCaption(new CButtonControl(this, rcSize(w, 20), cDev(p), nullptr, nullptr, ulGetPanelColour(), 0),
                                 pch, ulFont));
  };
  // The button is exactly as large as its image, and the same image is given for both of its
  // picture arguments.
  auto pcIcon = [&](ULONG32 p, const char* pchImage) {
    CXPImage* pc = pcImg(pchImage);
    return pcAddTo(new CButtonControl(this, rcSize(cImages().lGetWidth(pchImage), cImages().lGetHeight(pchImage)),
                                      cDev(p), pc, pc, ulGetPanelColour(), 0));
  };
  auto pcText = [&](ULONG32 p, LONG32 w, LONG32 h, LONG32 lMin, LONG32 lMax, ULONG32 ulStyle) {
    return pcAddTo(new CTextControl(this, rcSize(w, h), cDev(p), lMin, lMax, nullptr, ulStyle));
  };
  auto vSelection = [this](CScrollableListControl* pc) { pc->m_cSelectedColour = CXPColour(ulGetPanelColour()); };
  auto pcGains = [&](ULONG32 p, LONG32 w, LONG32 h) {
    auto* pc = pcAddTo(new CDeviceGainListControl(this, rcSize(w, h), cDev(p), 0));
    vSelection(pc);
    return pc;
  };

  m_pcIdentifyButton = pcButton(2, 50, "ID", 9);
  m_pcLogo = pcAddTo(new CImageControl(this, CXPRect(), CParamRef(id, 0, 0, 0, 0, 0), pcImg("CaimoLogoSmall"), 0));
  m_pcNameText = pcText(0, 500, 25, 0, 0, 0x440000);
  // Only the size changes; face and colour are read back from the control's own font.
  m_pcNameText->m_cFont.vSetFont(m_pcNameText->m_cFont.strGetFace(), m_pcNameText->m_cFont.cGetColour(), 14.0f);
  m_pcUpgradeFirmwareButton = pcButton(1, 120, "Upgrade Firmware");
  m_pcLockButton = pcButton(30, 120, "Lock Device");
  m_pcSetBitmapButton = pcButton(27, 120, "Set Bitmap");
  m_pcAddPresetRecallButton = pcButton(3, 110, "Add Preset Recall");
  m_pcAddGainChangeButton = pcButton(4, 110, "Add Gain Change");
  m_pcAddRoutingChangeButton = pcButton(5, 110, "Add Routing Change");
  m_pcAddSourceSelectButton = pcButton(35, 110, "Add Source Select");
  m_pcDeletePageItemButton = pcButton(6, 110, "Delete Page Item");
  m_pcRenamePageItemButton = pcButton(7, 110, "Rename Page Item");
  m_pcPageList = pcAddTo(new CCaimoPageListControl(this, rcSize(300, 350), cDev(9), 0));
  vSelection(m_pcPageList);
  m_pcScreensaverTimeoutText = pcText(28, 50, 15, 1, 120, 0x441000);
  m_pcDisplayOffTimeoutText = pcText(29, 50, 15, 1, 120, 0x441000);

  // Each page kind has a list of what the page holds and a list of what it could take, with an add
  // and a remove button between them. Which group is seen is settled later by vShowPage.
  m_pcPagePresetList = pcAddTo(new CDevicePresetListControl(this, rcSize(150, 150), cDev(12), 0));
  m_pcAvailablePresetList = pcAddTo(new CDevicePresetListControl(this, rcSize(150, 350), cDev(13), 0));
  vSelection(m_pcPagePresetList);
  vSelection(m_pcAvailablePresetList);
  m_pcAddPresetButton = pcIcon(14, "CaimoButtonAdd");
  m_pcRemovePresetButton = pcIcon(15, "CaimoButtonRemove");

  m_pcPageGainList = pcGains(16, 150, 100);
  m_pcAvailableGainList = pcGains(17, 150, 290);
  m_pcAddGainButton = pcIcon(18, "CaimoButtonAdd");
  m_pcRemoveGainButton = pcIcon(19, "CaimoButtonRemove");
  m_pcMinGainText = pcText(21, 50, 15, -3000, 1500, 0x441401);
  m_pcMaxGainText = pcText(20, 50, 15, -3000, 1500, 0x441401);
  m_pcGainStepCombo = pcAddTo(new CComboBoxControl(this, rcSize(50, 15), cDev(32), ulGetPanelColour(), 0));
  // The item values are hundredths of a decibel: 0.1dB is stored as 10 and 1.0dB as 100.
  m_pcGainStepCombo->vAddItem("0.1dB", 10);
  m_pcGainStepCombo->vAddItem("0.2dB", 20);
  m_pcGainStepCombo->vAddItem("0.5dB", 50);
  m_pcGainStepCombo->vAddItem("1.0dB", 100);
  m_pcPageGainText = pcText(31, 50, 15, -3000, 3000, 0x441401);
  m_pcDisplayAsPercentageCheck =
      pcAddTo(new CCheckBoxControl(this, "Display As Percentage", cDev(33), rcSize(200, 15), 0x440000));
  m_pcMinimumValueMutesCheck =
      pcAddTo(new CCheckBoxControl(this, "Minimum Value Mutes", cDev(34), rcSize(200, 15), 0x440000));

  m_pcPageMuteList = pcAddTo(new CDeviceMuteListControl(this, rcSize(150, 100), cDev(22), true, 0));
  m_pcAvailableMuteList = pcAddTo(new CDeviceMuteListControl(this, rcSize(150, 350), cDev(23), false, 0));
  vSelection(m_pcPageMuteList);
  vSelection(m_pcAvailableMuteList);
  m_pcAddMuteButton = pcIcon(24, "CaimoButtonAdd");
  m_pcRemoveMuteButton = pcIcon(25, "CaimoButtonRemove");

  // Source-select pages use two such pairs, outputs and sources, with the state list between them:
  // the sources shown belong to the highlighted state.
  m_pcPageOutputList = pcGains(36, 150, 100);
  m_pcAvailableOutputList = pcGains(37, 150, 100);
  m_pcAddOutputButton = pcButton(38, 40, "<<");
  m_pcRemoveOutputButton = pcButton(39, 40, ">>");
  m_pcStateList = pcAddTo(new CSourceSelectListControl(this, rcSize(150, 75), cDev(44), 0));
  vSelection(m_pcStateList);
  m_pcAddStateButton = pcButton(45, 40, "+");
  m_pcRemoveStateButton = pcButton(46, 40, "-");
  m_pcActiveSourceList = pcGains(40, 150, 80);
  m_pcAvailableSourceList = pcGains(41, 150, 250);
  m_pcAddSourceButton = pcIcon(42, "CaimoButtonAdd");
  m_pcRemoveSourceButton = pcIcon(43, "CaimoButtonRemove");
}

CCaimoControlPanel::~CCaimoControlPanel() {
  // Controls go first because the logo and the icon buttons hold pointers to images of the shared
  // set, which vRelease may let go.
  vDeleteControls();
  cImages().vRelease();
}

// Only the wall panel's own device type gets the prefix; any other type served by this panel shows
// its bare name.
CXPString CCaimoControlPanel::strGetPanelName() {
  const std::string strName = m_pcDevice->strGetName();
  if (m_pcDevice->ulGetDeviceType() == CAIMO_DEVICE_TYPE) return CXPString("Eskel Wall Panel - " + strName);
  return CXPString(strName);
}

// --- the page shown ---

void CCaimoControlPanel::vShowPresetGroup(bool b) {
  vShowControls(b, m_pcPagePresetList, m_pcAvailablePresetList, m_pcAddPresetButton, m_pcRemovePresetButton);
}

// The page gain, the gain step and the two check boxes are not part of this group, since vShowPage
// hides them on every page.
void CCaimoControlPanel::vShowGainGroup(bool b) {
  vShowControls(b, m_pcPageGainList, m_pcAvailableGainList, m_pcAddGainButton, m_pcRemoveGainButton, m_pcMinGainText,
                m_pcMaxGainText);
}

void CCaimoControlPanel::vShowRoutingGroup(bool b) {
  vShowControls(b, m_pcPageMuteList, m_pcAvailableMuteList, m_pcAddMuteButton, m_pcRemoveMuteButton);
}

void CCaimoControlPanel::vShowSourceSelectGroup(bool b) {
  vShowControls(b, m_pcPageOutputList, m_pcAvailableOutputList, m_pcAddOutputButton, m_pcRemoveOutputButton,
                m_pcActiveSourceList, m_pcAvailableSourceList, m_pcAddSourceButton, m_pcRemoveSourceButton,
                m_pcStateList, m_pcAddStateButton, m_pcRemoveStateButton);
}

// Brings the panel in line with the device's selected page: its kind is read, the lists of that
// kind are filled, and only then are the groups shown or hidden.
void CCaimoControlPanel::vShowPage() {
  m_pcLockButton->m_strText = m_pcDevice->bIsLocked() ? "Unlock Device" : "Lock Device";
  ULONG32 ulKind = 0;
  {
    // The lock covers only the reading of the kind. The refresh functions below lock the same
    // mutex themselves, and a std::mutex must not be locked twice by one thread.
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    if (const CCaimoItemData* pc = m_pcDevice->pcSelectedPage()) ulKind = pc->ulGetItemType();
  }
  switch (ulKind) {
    case CAIMO_PRESET_RECALL_ITEM: vRefreshDevicePresetLists(); break;
    case CAIMO_GAIN_CHANGE_ITEM: vRefreshGainChangeLists(); break;
    case CAIMO_ROUTING_CHANGE_ITEM: vRefreshRoutingChangeLists(); break;
    case CAIMO_SOURCE_SELECT_ITEM: vRefreshSourceSelectLists(); break;
    default: break;
  }
  // The range test needs the four item kinds to be consecutive numbers. Kind 0, no page selected,
  // still sets all four groups, while a kind outside the range leaves their visibility as it was.
  if (ulKind == 0 || (ulKind >= CAIMO_PRESET_RECALL_ITEM && ulKind <= CAIMO_SOURCE_SELECT_ITEM)) {
    vShowPresetGroup(ulKind == CAIMO_PRESET_RECALL_ITEM);
    vShowGainGroup(ulKind == CAIMO_GAIN_CHANGE_ITEM);
    vShowRoutingGroup(ulKind == CAIMO_ROUTING_CHANGE_ITEM);
    vShowSourceSelectGroup(ulKind == CAIMO_SOURCE_SELECT_ITEM);
  }
  // Offered by no page: no lock button, no way to make a source-select
  // page, no editor of the gain page's other settings.
  vShowControls(false, m_pcLockButton, m_pcAddSourceSelectButton, m_pcPageGainText, m_pcGainStepCombo,
                m_pcDisplayAsPercentageCheck, m_pcMinimumValueMutesCheck);
}

void CCaimoControlPanel::vRenameCurrentPage() { m_pcPageList->vRenameCurrentlySelectedPage(); }

// --- the lists of each kind ---

template <class T>
bool CCaimoControlPanel::bCopySelected(T& cCopy) {
  // Copies the selected page under the lock so that the lists can be built without it, while other
  // devices are being asked for their offers. If no page of kind T is selected, cCopy stays as it
  // was and the answer is false.
  std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
  const T* pc = m_pcDevice->pcSelectedPageAs<T>();
  if (!pc) return false;
  cCopy = *pc;
  return true;
}

// Runs fnEdit on the selected page inside the device's own edit call. The callback sees only the
// base type, so bOfKind records whether the cast to T succeeded: a page of another kind is left
// unchanged and the answer is false, even if the device accepted the edit.
template <class T, class F>
bool CCaimoControlPanel::bEditSelected(F fnEdit) {
  bool bOfKind = false;
  const bool bKept = m_pcDevice->bEditSelectedPage([&](CCaimoItemData& c) {
    if (T* pc = dynamic_cast<T*>(&c)) {
      bOfKind = true;
      fnEdit(*pc);
    }
  });
  return bKept && bOfKind;
}

// The item with the empty name only receives the copy. When the selected page is of another kind
// the function returns early and both lists keep their rows; the other refresh functions do the
// same.
void CCaimoControlPanel::vRefreshDevicePresetLists() {
  CCaimoPresetRecallItemData c("");
  if (!bCopySelected(c)) return;
  vFillPair(m_pcPagePresetList, m_pcAvailablePresetList, c.m_cPresets,
            cGather<CDevicePresetRecallInfo>(m_pcCore, [](CDevice* pc, auto& v) { pc->vGetPresetItems(v); }));
}

void CCaimoControlPanel::vRefreshGainChangeLists() {
  CCaimoGainChangeItemData c("");
  if (!bCopySelected(c)) return;
  vFillPair(m_pcPageGainList, m_pcAvailableGainList, c.m_cGains,
            cGather<CDeviceGainChangeInfo>(m_pcCore, [](CDevice* pc, auto& v) { pc->vGetGainItems(v, GAIN_SELECT_ALL); }));
}

void CCaimoControlPanel::vRefreshRoutingChangeLists() {
  CCaimoRoutingChangeItemData c("");
  if (!bCopySelected(c)) return;
  vFillPair(m_pcPageMuteList, m_pcAvailableMuteList, c.m_cMutes,
            cGather<CDeviceRoutingChangeInfo>(m_pcCore, [](CDevice* pc, auto& v) { pc->vGetMuteItems(v); }));
}

void CCaimoControlPanel::vRefreshSourceSelectLists() {
  CCaimoSourceSelectItemData c("");
  if (!bCopySelected(c)) return;
  // Devices are asked twice, once for outputs and once for crosspoints, because the page stores
  // outputs while its states store the crosspoints feeding them.
  const auto cOutputs = cGather<CDeviceGainChangeInfo>(
      m_pcCore, [](CDevice* pc, auto& v) { pc->vGetGainItems(v, GAIN_SELECT_OUTPUTS); });
  const auto cCrosspoints = cGather<CDeviceGainChangeInfo>(
      m_pcCore, [](CDevice* pc, auto& v) { pc->vGetGainItems(v, GAIN_SELECT_CROSSPOINTS); });
  vFillPair(m_pcPageOutputList, m_pcAvailableOutputList, c.m_cOutputs, cOutputs);
  m_pcStateList->vClearItems();
  for (const CDeviceSourceSelectStateInfo& s : c.m_cStates) m_pcStateList->vAddItem(s);
  // The highlighted state is the device's: a state's rename (parameter 48)
  // and its sources act on that one, also after a page switch reset it.
  {
    std::lock_guard<std::mutex> cLock(m_pcDevice->m_cMutex);
    m_pcStateList->m_ulSelected = m_pcDevice->m_ulSelectedState;
  }
  // The state just taken from the device may lie past the end, for instance index 2 when only two
  // states remain. cNone then gives cActive an empty list to refer to, and no source is shown as
  // active.
  const ULONG32 ulState = m_pcStateList->m_ulSelected;
  const std::vector<CDeviceGainChangeInfo> cNone;
  const auto& cActive = ulState < c.m_cStates.size() ? c.m_cStates[ulState].m_cSources : cNone;
  m_pcActiveSourceList->vClearItems();
  m_pcAvailableSourceList->vClearItems();
  // The active sources go in first, since the offers below leave out whatever this list already
  // contains.
  for (const CDeviceGainChangeInfo& s : cActive) m_pcActiveSourceList->vAddItem(s);
  // Only crosspoints that feed an output of the page are offered, once for
  // each such output; a page without states offers none.
  if (!c.m_cStates.empty())
    for (const CDeviceGainChangeInfo& x : cCrosspoints) {
      // Skips crosspoints of unbound devices and those already active in the highlighted state.
      // One that is active only in another state is still offered, so several states can share a
      // source.
      if (x.m_cMACAddress.bIsNull() || m_pcActiveSourceList->bContainsItem(x)) continue;
      for (const CDeviceGainChangeInfo& o : c.m_cOutputs)
        if (bSameOutput(o, x)) m_pcAvailableSourceList->vAddItem(x);
    }
  // These three lists are filled by hand, so they need the clamping that vFillPair already did for
  // the two output lists.
  m_pcStateList->ulClampScrollOffset();
  m_pcActiveSourceList->ulClampScrollOffset();
  m_pcAvailableSourceList->ulClampScrollOffset();
}

// --- page edits ---
// An add takes the offer list's selected entry only while the selection
// names one: a row left behind by a shorter list adds no empty target.

template <class T, class TTarget, class TList>
void CCaimoControlPanel::vAddTarget(TList* pcOffers, std::vector<TTarget> T::*pmTargets) {
  if (!pcOffers->bHasSelection()) return;
  // Taken by value, so the edit does not depend on the list any more. There is no test for
  // duplicates here: the offers were filtered against the page when the lists were last filled.
  const TTarget c = pcOffers->cGetSelectedItem();
  // The member pointer names the vector to extend, which lets one template serve presets, gains,
  // mutes and outputs.
  bEditSelected<T>([&](T& p) { (p.*pmTargets).push_back(c); });
}

template <class T, class TTarget, class TList>
void CCaimoControlPanel::vRemoveTarget(TList* pcOnPage, std::vector<TTarget> T::*pmTargets) {
  // The row can be used as an index into the page's vector because the refresh adds the targets in
  // vector order and skips none. A filter or a sort in the page's list would remove the wrong
  // target.
  const ULONG32 ulRow = pcOnPage->m_ulSelected;
  if (pcOnPage->ulGetNumItems() == 0) return;
  bEditSelected<T>([&](T& p) {
    std::vector<TTarget>& c = p.*pmTargets;
    // Checked again against the live page, which may have become shorter since the list was
    // filled.
    if (ulRow < c.size()) c.erase(c.begin() + ulRow);
  });
}

// The edit goes to the device and the refresh then rebuilds both lists from it, so the entry moves
// from the offers to the page. The refresh runs even if nothing was added. The other add and
// remove functions follow the same order.
void CCaimoControlPanel::vAddCurrentlySelectedPresetToPage() {
  vAddTarget(m_pcAvailablePresetList, &CCaimoPresetRecallItemData::m_cPresets);
  vRefreshDevicePresetLists();
}

void CCaimoControlPanel::vRemoveCurrentlySelectedPresetFromPage() {
  vRemoveTarget(m_pcPagePresetList, &CCaimoPresetRecallItemData::m_cPresets);
  vRefreshDevicePresetLists();
}

void CCaimoControlPanel::vAddCurrentlySelectedGainToPage() {
  vAddTarget(m_pcAvailableGainList, &CCaimoGainChangeItemData::m_cGains);
  vRefreshGainChangeLists();
}

void CCaimoControlPanel::vRemoveCurrentlySelectedGainFromPage() {
  vRemoveTarget(m_pcPageGainList, &CCaimoGainChangeItemData::m_cGains);
  vRefreshGainChangeLists();
}

// A routing-change page keeps its targets in m_cMutes, so here routing and mute mean the same
// list.
void CCaimoControlPanel::vAddCurrentlySelectedMuteToPage() {
  vAddTarget(m_pcAvailableMuteList, &CCaimoRoutingChangeItemData::m_cMutes);
  vRefreshRoutingChangeLists();
}

void CCaimoControlPanel::vRemoveCurrentlySelectedMuteFromPage() {
  vRemoveTarget(m_pcPageMuteList, &CCaimoRoutingChangeItemData::m_cMutes);
  vRefreshRoutingChangeLists();
}

// The refresh matters for the sources as well: a new output brings the crosspoints that feed it
// into the offers, provided the page has a state.
void CCaimoControlPanel::vAddCurrentlySelectedOutputToSourceSelectPage() {
  vAddTarget(m_pcAvailableOutputList, &CCaimoSourceSelectItemData::m_cOutputs);
  vRefreshSourceSelectLists();
}

// Does not use vRemoveTarget, because the states must lose their matching sources in the same
// edit. Otherwise a state could keep a source for an output the page no longer holds.
void CCaimoControlPanel::vRemoveCurrentlySelectedOutputToSourceSelectPage() {
  const ULONG32 ulRow = m_pcPageOutputList->m_ulSelected;
  if (m_pcPageOutputList->ulGetNumItems() > 0)
    bEditSelected<CCaimoSourceSelectItemData>([&](auto& p) {
      // Leaves the page alone when the row is no longer there; the refresh below then shows what
      // the page really contains.
      if (ulRow >= p.m_cOutputs.size()) return;
      const CDeviceGainChangeInfo cOutput = p.m_cOutputs[ulRow];
      // The output's crosspoints go from every state with it.
      for (CDeviceSourceSelectStateInfo& s : p.m_cStates)
        std::erase_if(s.m_cSources, [&](const CDeviceGainChangeInfo& x) { return bSameOutput(cOutput, x); });
      p.m_cOutputs.erase(p.m_cOutputs.begin() + ulRow);
    });
  vRefreshSourceSelectLists();
}

// Adds a state without sources. The limit is tested inside the edit, against the live page rather
// than the list on screen, and bFull carries the outcome out of the callback so that a full page
// skips the needless refresh.
void CCaimoControlPanel::vAddSourceSelectPageState() {
  bool bFull = false;
  bEditSelected<CCaimoSourceSelectItemData>([&](auto& p) {
    if (p.m_cStates.size() >= CAIMO_MAX_STATES) {
      bFull = true;
      return;
    }
    // Named from the count: after a removal the name may come again.
    char ach[24];
    // With State 1, State 2 and State 3, removing State 2 leaves a count of 2, so the next one is
    // again called State 3. The limit of four keeps the text far below the buffer's 24 bytes.
    std::snprintf(ach, sizeof ach, "State %u", static_cast<unsigned>(p.m_cStates.size() + 1));
    p.m_cStates.push_back(CDeviceSourceSelectStateInfo(ach));
  });
  if (!bFull) vRefreshSourceSelectLists();
}

// A state holds its own sources, so erasing it removes them too, while the page's outputs stay.
void CCaimoControlPanel::vRemoveSourceSelectPageState() {
  vRemoveTarget(m_pcStateList, &CCaimoSourceSelectItemData::m_cStates);
  vRefreshSourceSelectLists();
}

void CCaimoControlPanel::vAddSourceSelectPageSourceActive() {
  // The row is read before the edit and is the device's selected state as of the last refresh, so
  // the source goes to the state the user sees highlighted.
  const ULONG32 ulState = m_pcStateList->m_ulSelected;
  if (m_pcStateList->ulGetNumItems() > 0 && m_pcAvailableSourceList->bHasSelection()) {
    const CDeviceGainChangeInfo c = m_pcAvailableSourceList->cGetSelectedItem();
    bEditSelected<CCaimoSourceSelectItemData>([&](auto& p) {
      // Tested against the live page; if the state has gone, nothing is added.
      if (ulState < p.m_cStates.size()) p.m_cStates[ulState].m_cSources.push_back(c);
    });
  }
  vRefreshSourceSelectLists();
}

// Needs a row in both lists, one naming the state and one the source within it.
void CCaimoControlPanel::vRemoveSourceSelectPageSourceActive() {
  const ULONG32 ulState = m_pcStateList->m_ulSelected, ulRow = m_pcActiveSourceList->m_ulSelected;
  if (m_pcStateList->ulGetNumItems() > 0 && m_pcActiveSourceList->ulGetNumItems() > 0)
    bEditSelected<CCaimoSourceSelectItemData>([&](auto& p) {
      if (ulState >= p.m_cStates.size()) return;
      // The active list shows this vector in its own order with no entry skipped, so ulRow is the
      // right index as long as it is still in range.
      auto& cSources = p.m_cStates[ulState].m_cSources;
      if (ulRow < cSources.size()) cSources.erase(cSources.begin() + ulRow);
    });
  vRefreshSourceSelectLists();
}

// --- registration ---

void vRegisterCaimoControlPanel() {
  // Stores a factory in the device class's hooks, so the device can create its panel without
  // knowing this class. It has to run before the first panel is wanted. Nothing here keeps or
  // frees the panel the factory returns.
  CCaimoDevice::sHooks().fnMakePanel = [](CCaimoDevice* pcDevice, CCore* pcCore) -> CCaimoPanelBase* {
    return new CCaimoControlPanel(pcDevice, pcCore);
  };
}
