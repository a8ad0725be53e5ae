/*
 * Implements the behaviour that processor families share, as a base that keeps no settings itself:
 * methods reach the derived class's model through sFamilyModel() and its per-type choices through
 * sFamilyLayout(). Recalled snapshots and preset files are read into scratch first; a sound
 * snapshot then passes through vMakeCurrent, a sound preset file through the derived class's
 * vCommitLoadedPreset. m_cMutex guards the model and is not recursive, so methods that lock it
 * must be called without it, and panel work waits until it is released. The derived class calls
 * vFamilyConstructed at the end of its constructor and vFamilyDestroying at the start of its
 * destructor.
 */
#pragma once
// The definitions of TDSPFamilyDevice (Core/Devices/DSPFamilyDevice.h). A
// family's model source includes this once and instantiates the base for
// its class:  template class TDSPFamilyDevice<CXDevice, ...>;
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPDeviceFiles.h"
#include "Core/Devices/DSPGlue.h"
#include "Core/Devices/DSPFamilyDevice.h"
#include "Core/FirmwareImage.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "Core/XPImage.h"

namespace dsp_family_detail {
// The records name the MAC address either by accessors (the four-input
// families' shared record) or as their own bytes.
template <class TInfo>
void vPutMAC(TInfo& s, const UCHAR* puc) {
  // The test is whether the call compiles for this TInfo. The branch not taken is discarded at
  // instantiation, so a record needs either the accessors or ucMACAddress, not both.
  if constexpr (requires { s.vSetMAC(puc); })
    s.vSetMAC(puc);
  else
    std::memcpy(s.ucMACAddress, puc, 6);
}

template <class TInfo>
CXPMACAddress cGetMAC(const TInfo& s) {
  // s is const, so an accessor counts here only if it is a const member; otherwise the
  // ucMACAddress branch is compiled.
  if constexpr (requires(UCHAR* p) { s.vGetMAC(p); }) {
    UCHAR aucMAC[6];
    s.vGetMAC(aucMAC);
    return CXPMACAddress(aucMAC);
  } else {
    return CXPMACAddress(s.ucMACAddress);
  }
}
}  // namespace dsp_family_detail

// Nothing is counted or hooked up here, because the TDevice part does not exist yet while its base
// is being constructed. vFamilyConstructed does that work later.
template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::TDSPFamilyDevice(CCore* pcCore, ULONG32 ulDeviceType,
                                                                            ULONG32 ulDeviceID,
                                                                            const std::string& strName,
                                                                            const CXPMACAddress& cMACAddress)
    : CDSPDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
void TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::vFamilyConstructed(CCore* pcCore) {
  // The logo and the warning icon are loaded by name by the drawing code
  // when first drawn; the count tells it when the shared icon can go.
  ++s_ulInstanceCount;
  // An unset hook and a hook that returns null end alike: the device has no panel, and no refresh
  // is posted.
  if (sHooks().fnMakePanel) m_pcControlPanel = sHooks().fnMakePanel(&cSelf(), pcCore);
  if (m_pcControlPanel) vPostPanelRefresh();
}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
void TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::vFamilyDestroying() {
  --s_ulInstanceCount;
  delete m_piLogoImage;
  m_piLogoImage = nullptr;
  // The pointer is cleared after the delete, so code run by the panel's destructor still finds it
  // set.
  delete m_pcControlPanel;
  m_pcControlPanel = nullptr;
  // Tested after the decrement: of two devices, the first to go leaves the count at 1 and the icon
  // alone, the second brings it to 0 and frees it. Clearing the pointer lets a later device load
  // the icon afresh.
  if (s_ulInstanceCount == 0) {
    delete s_pcWarningIcon;
    s_pcWarningIcon = nullptr;
  }
}

// --- small slots ---

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
CBaseControlPanel* TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::pcGetControlPanel() {
  return m_pcControlPanel;
}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
void TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::vGoOffline() {
  CDevice::vGoOffline();
  if (m_pcControlPanel && m_pcControlPanel->m_bInWindow)
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
ULONG32 TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::ulGetFirmwareVersion() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return cSelf().sFamilyModel().sRecord.sInfo.ulFirmwareVersion;
}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
bool TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::bFirmwareUpdateAvailable() {
  const ULONG32 ulSlot = TDevice::sFamilyLayout(m_ulDeviceType).ulFirmwareSlot;
  if (ulSlot >= FIRMWARE_NUM_SLOTS) return false;
  const ULONG32 ulVersion = ulGetFirmwareVersion();
  // Version 0 is the record's initial value, so a unit that has not reported yet is offered
  // nothing. An equal or newer version gives false too.
  return ulVersion != 0 && ulVersion < m_pcCore->cGetFirmwareInfo(ulSlot).ulVersion;
}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
ULONG32 TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::ulGetUnitSampleRate() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return cSelf().sFamilyModel().sRecord.sInfo.ulSampleRate;
}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
std::function<void(ULONG32)> TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::fnFirmwareProgress() {
  TDevice* pcDevice = &cSelf();
  CCore* pcCore = m_pcCore;
  // The device may be gone when this runs, so its pointer reaches the hook only if the core still
  // lists it. The hook is looked up at the time of the call, so one set later still takes effect.
  return [pcDevice, pcCore](ULONG32 ulProgress) {
    if (sHooks().fnFirmwareProgress && pcCore->bContainsDevice(pcDevice)) sHooks().fnFirmwareProgress(pcDevice, ulProgress);
  };
}

// --- system-file record ---

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
void TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::vXPSerialise(CXPArchive* pcArchive) {
  CDevice::vXPSerialise(pcArchive);
  if (pcArchive->bFailed()) return;
  const SDSPFamilyLayout& sLayout = TDevice::sFamilyLayout(m_ulDeviceType);
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    TModel s = cSelf().sFamilyModel();
    // The device's MAC address (bound by discovery or the match sheet) is
    // what the record's MAC words carry, so a reload keeps the binding.
    if (pcArchive->bIsStoring()) dsp_family_detail::vPutMAC(s.sRecord.sInfo, m_cMACAddress.m_ucAddress);
    // A load fails on a slot index outside the table, so no record writes
    // past it.
    vSerialiseDSPModel<TObjs, TPresets, TInfo, THeader>(pcArchive, s.sRecord, sLayout.lRecordVersion);
    // Storing ends here, as binding and panel work belong to a load; a failed load leaves the MAC
    // binding and the shown page alone.
    if (pcArchive->bIsStoring() || pcArchive->bFailed()) return;
    // A loaded device is bound to the unit it was saved with.
    vSetMACAddress(dsp_family_detail::cGetMAC(s.sRecord.sInfo));
  }
  // A loaded device's panel starts on the layout's page (no mutex held).
  if (m_pcControlPanel) {
    // The sign has to be tested before the cast, which would turn -1 into a huge page number.
    if (sLayout.lPageAfterLoad >= 0) m_pcControlPanel->vShowDevicePage(static_cast<ULONG32>(sLayout.lPageAfterLoad));
    vPostPanelRefresh();
  }
}

// --- snapshots ---

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
CDeviceSnapshotData* TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::pcCreateSnapshotData() {
  const SDSPFamilyLayout& sLayout = TDevice::sFamilyLayout(m_ulDeviceType);
  // The mutex is handed over unheld along with the settings; locking it here as well would
  // deadlock once the helper takes it.
  TModel s = cSelf().sFamilyModel();
  return pcMakeDSPSnapshot(m_ulDeviceID, m_cMutex, s.sRecord.sCurrentHeader, s.sRecord.cCurrent,
                           sLayout.lSnapshotVersion, sLayout.bSnapshotClosingZero);
}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
void TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::vRecallSnapshot(CDeviceSnapshotData* pcData) {
  const SDSPFamilyLayout& sLayout = TDevice::sFamilyLayout(m_ulDeviceType);
  TModel s = cSelf().sFamilyModel();
  // Read over copies: a damaged block leaves the settings as they are.
  THeader sHeader;
  std::unique_ptr<TObjs> pcObjs =
      pcReadDSPSnapshot(pcData, m_cMutex, s.sRecord.sCurrentHeader, s.sRecord.cCurrent, sHeader, sLayout.lSnapshotVersion);
  if (!pcObjs) return;
  {
    // The lock spans the whole replacement, as vMakeCurrent requires, and its scope ends before
    // the panel is told to recalculate.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vMakeCurrent(sHeader, *pcObjs, false);
  }
  vPostPanelRecalculateAll();
}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
void TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::vMakeCurrent(const THeader& sHeader,
                                                                             const TObjs& cObjs, bool bClearLocks) {
  TModel s = cSelf().sFamilyModel();
  s.sRecord.sCurrentHeader = sHeader;
  s.sRecord.cCurrent = cObjs;
  // Locks are cleared in the model after the copy, so the caller's cObjs keeps its own.
  if (bClearLocks) s.sRecord.cCurrent.vClearLocks();
  // Families without this state supply empty spans, for which both fills do nothing.
  std::fill(s.cBypassAllEQ.begin(), s.cBypassAllEQ.end(), false);
  std::fill(s.cBypassAllEQBands.begin(), s.cBypassAllEQBands.end(), 0u);
  // The new settings have to be in place before this call, which queues them for the unit.
  vSendPreset(0);
  s.sRecord.sInfo.ucCurrentPreset = TDevice::sFamilyLayout(m_ulDeviceType).ucNoCurrentPreset;
}

// --- panel work ---

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
bool TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::bPanelOpen() const {
  return m_pcControlPanel && m_pcControlPanel->bIsOpen();
}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
void TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::vPostPanelRefresh() {
  CDevicePanelBase::vPostPanelWork(this, CORE_MSG_REDRAW_DEVICE_PANEL);
}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
void TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::vPostPanelRedrawAll() {
  CDevicePanelBase::vPostPanelWork(this, CORE_MSG_REDRAW_PANEL_ALL);
}

// --- preset files ---

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
bool TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::bLoadPresetFileAsStored(const std::wstring& strPath,
                                                                                        bool bLocked) {
  // Despite its name this is the preset's header, not a device information record.
  THeader sInfo;
  auto pcObjs = std::make_unique<TObjs>();
  SDSPLockedField sField;
  const std::string strError = cSelf().strReadPresetFile(strPath, sInfo, *pcObjs, bLocked ? &sField : nullptr);
  // The password is not asked here: its field is let go unread.
  if (bLocked && TDevice::sFamilyLayout(m_ulDeviceType).bWipeUnreadLockedField) vWipePassword(sField.strField);
  // Tested after the wipe, so a password field read from a file that then failed is cleared too.
  if (!strError.empty()) {
    vWarn(strError);
    return false;
  }
  cSelf().vCommitLoadedPreset(sInfo, *pcObjs, false);
  return true;
}

template <class TDevice, class TObjs, class TInfo, class THeader, class TPresets>
bool TDSPFamilyDevice<TDevice, TObjs, TInfo, THeader, TPresets>::bLoadLockedPresetWithPassword(
    const std::wstring& strPath) {
  THeader sInfo;
  auto pcObjs = std::make_unique<TObjs>();
  // The first callback fills the scratch header and objects, and the second commits them with
  // their locks cleared. Both capture locals by reference, so the helper must finish with them
  // before it returns.
  return bDSPLoadLockedPresetWithPassword(
      [&](SDSPLockedField& sField) { return cSelf().strReadPresetFile(strPath, sInfo, *pcObjs, &sField); },
      [&] { cSelf().vCommitLoadedPreset(sInfo, *pcObjs, true); });
}
