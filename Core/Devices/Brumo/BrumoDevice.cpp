// The Brumo model: factory registration, construction and defaults, and
// the small device slots (the record and snapshot are the family base's).
#include "Core/Devices/Brumo/BrumoDevice.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/Brumo/BrumoSections.h"
#include "Core/Devices/DSPFamilyDeviceImpl.h"
#include "Core/FirmwareImage.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "Core/XPGraphics.h"
#include "Core/XPImage.h"

// Instantiates the shared family base for this model and supplies the parts that differ per model.
// Registration gives the factory one creation lambda for each type code. The constructor sets the
// timeout and queue rule, applies defaults cached per type, and then hands over to
// vFamilyConstructed, which the destructor pairs with vFamilyDestroying. Channel counts and pair
// switches are looked up by m_ulDeviceType, and the meter code builds on those counts. Marking a
// preset modified changes the record under m_cMutex and updates the panels after releasing it.
template class TDSPFamilyDevice<CBrumoDevice, CBrumoProcObjs, BrumoDeviceInfo, BrumoDeviceMemoryInfo,
                                CBrumoPresetSlots&>;

void vRegisterBrumoFamily() {
  for (ULONG32 ulType : cBrumoDeviceTypes()) {
    CDeviceFactory::cInstance().vRegister(
        ulType, DEVICE_FAMILY_BRUMO,
        [](CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulID, const std::string& strName, const CXPMACAddress& cMAC) {
          return new CBrumoDevice(pcCore, ulDeviceType, ulID, strName, cMAC, nullptr);
        });
  }
}

// --- construction ---

CBrumoDevice::CBrumoDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                           const CXPMACAddress& cMACAddress, void* pvExternalLink)
    : TDSPFamilyDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {
  m_pvExternalLink = pvExternalLink;
  m_ulInternalTimeoutMs = BRUMO_TIMEOUT_MS;
  m_eQueueRule = EQueueRule::AT_END_EXCEPT_DURING_TRANSFER;
  // The information and every header start at the records' defaults
  // (96 kHz, the reserved words 0, ucOptionByte 0x40). Slots 31-100 keep
  // unnamed headers, but their blocks get the family's reference levels
  // too, so that a preset the unit stores or reports there keeps its
  // thresholds. Built once per type and copied exactly (an assignment would
  // keep a constructed block's reference levels of 0).
  using SDefaults = TDSPFamilyDefaults<CBrumoProcObjs, BrumoDeviceMemoryInfo, BRUMO_MAX_NUM_PRESETS>;
  const SDefaults& sDefaults = cDSPTypeDefaults<SDefaults>(m_ulDeviceType, [](SDefaults& s) {
    vInitialiseBrumoSettings(s.cCurrent, s.sCurrentHeader, "Current Settings");
    BrumoDeviceMemoryInfo sUnnamed;
    vInitialiseBrumoSettings(s.cSavedSlot, sUnnamed, "");
    vDSPCopyExactly(s.cOtherSlot, s.cSavedSlot);
    for (ULONG32 n = 0; n < BRUMO_NUM_SAVED_PRESETS; ++n) {
      // Only the header is kept from this pass; the scratch settings are discarded. Names count
      // from 1, so n = 0 gives "Preset 1".
      CBrumoProcObjs cScratch;
      vInitialiseBrumoSettings(cScratch, s.asHeaders[n], "Preset " + std::to_string(n + 1));
    }
  });
  sDefaults.vApply(m_cCurrentSettings, m_sCurrentMemoryInfo, m_sPresetMemoryInfo, m_cPresetSettings,
                   BRUMO_NUM_SAVED_PRESETS);
  vFamilyConstructed(pcCore);
}

// Called from the body because this class's members still exist here; they are gone once the base
// destructor runs.
CBrumoDevice::~CBrumoDevice() { vFamilyDestroying(); }

// --- small slots ---

ULONG32 CBrumoDevice::ulGetNumInputChannels() {
  // A type code without a table entry gives 0 channels, so the meter query then rejects every
  // channel index.
  const SBrumoType* ps = psBrumoType(m_ulDeviceType);
  return ps ? ps->ulInputs : 0;
}

ULONG32 CBrumoDevice::ulGetNumOutputChannels() {
  const SBrumoType* ps = psBrumoType(m_ulDeviceType);
  return ps ? ps->ulOutputs : 0;
}

bool CBrumoDevice::bHasSelectableInputPairs() const {
  const SBrumoType* ps = psBrumoType(m_ulDeviceType);
  return ps && ps->bSelectableInputPairs;
}

bool CBrumoDevice::bHasSelectableOutputPairs() const {
  const SBrumoType* ps = psBrumoType(m_ulDeviceType);
  return ps && ps->bSelectableOutputPairs;
}

void CBrumoDevice::vEndRoutingWizard() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bRoutingWizardOpen = false;
}

float CBrumoDevice::fGetChannelMeterLevel(ULONG32 ulChannel) {
  // The range check must come before the array access below: with 4 inputs and 8 outputs the last
  // valid index is 11.
  if (!m_bConnected || ulChannel >= ulGetNumChannels()) return -200.0f;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  // The stored level is in hundredths of a dB: -1250 reads as -12.5.
  return static_cast<float>(m_cCurrentSettings.m_cLevelMeter[ulChannel].m_lLevel) / 100.0f;
}

CXPRect CBrumoDevice::rcGetSystemMetersRect(const CXPRect& rcStrip) {
  const double u = static_cast<double>(ulScale(8));
  const double dChannels = static_cast<double>(ulGetNumChannels());
  const LONG32 lLeft = rcStrip.left + static_cast<LONG32>(2.5 * u);
  // With u = 8 and 12 channels the bars run from left + 20 to left + 168, 12 units for each
  // channel plus a margin.
  const LONG32 lRight = rcStrip.left + static_cast<LONG32>((dChannels * 1.5 + 3.0) * u);
  const LONG32 lTop = rcStrip.top + 10;
  // A strip 200 high gives bars 160 high; one under 40 high gives an empty rectangle instead of an
  // inverted one.
  const LONG32 lBottom = std::max(lTop, lTop + (rcStrip.bottom - rcStrip.top) - 40);
  CXPRect rc(lLeft, lTop, lRight, lBottom);
  rc.vNormalise();
  return rc;
}

void CBrumoDevice::vSetPresetModified(bool bModified) {
  bool bUpdate = false;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The low seven bits hold the preset number, 0 for none, and the top bit marks it modified:
    // preset 5 becomes 0x85 and clears back to 0x05.
    UCHAR& uc = m_sDeviceInfo.ucCurrentPreset;
    if (!bModified) {
      uc &= 0x7F;
      // Clearing the mark updates no panel from here.
      return;
    }
    // Nothing is marked while a preset is being applied or when none is current. An existing mark
    // also returns, so a run of edits updates the panels once.
    if (m_bApplyingPreset || (uc & 0x7F) == 0 || (uc & 0x80)) return;
    uc |= 0x80;
    bUpdate = m_pcControlPanel != nullptr;
  }
  // The routing is called with no mutex held.
  if (bUpdate) {
    CParam cName = cGetParameter(CParamRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, 0, BRUMO_PARAM_CURRENT_PRESET_NAME));
    std::vector<CXPRect> cRects;
    m_pcCore->vUpdatePanelsForParameter(&cName, cRects, nullptr);
  }
}

void CBrumoDevice::vGetLock(ULONG32& ulLockCode, ULONG32& ulRestrictionFlags) {
  ulLockCode = m_sDeviceInfo.ulLockCode;
  ulRestrictionFlags = m_sDeviceInfo.ulRestrictionFlags;
}

// Changes the stored values alone; no message is queued and no panel is redrawn here.
void CBrumoDevice::vSetLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) {
  m_sDeviceInfo.ulLockCode = ulLockCode;
  m_sDeviceInfo.ulRestrictionFlags = ulRestrictionFlags;
}

void CBrumoDevice::vPostPanelRedraw() {
  // Without an open panel nothing is posted; otherwise the redraw waits until the message is
  // handled.
  if (bPanelOpen())
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}
