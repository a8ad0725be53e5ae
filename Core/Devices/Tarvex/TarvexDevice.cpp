// The Tarvex model: factory registration, construction and defaults, the
// system-file record and snapshot block, and the small device slots.
#include "Core/Devices/Tarvex/TarvexDevice.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/DSPModelRecord.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "Core/XPImage.h"

ULONG32 CTarvexDevice::s_ulInstanceCount = 0;
CXPImage* CTarvexDevice::s_pcWarningIcon = nullptr;

void vRegisterTarvexFamily() {
  static const ULONG32 s_aulTypes[] = {TARVEX_DEVICE_TYPE};
  CDeviceFactory::cInstance().vRegisterFamily<CTarvexDevice>(s_aulTypes, 1, DEVICE_FAMILY_TARVEX);
}

CTarvexDevice::SHooks& CTarvexDevice::sHooks() {
  static SHooks s;
  return s;
}

// --- construction ---

CTarvexDevice::CTarvexDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                             const CXPMACAddress& cMACAddress)
    : CDSPDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {
  m_eQueueRule = EQueueRule::AT_END_EXCEPT_DURING_TRANSFER;
  // The records start at their declared defaults (rates 96000, byte 86 at
  // 64), the blocks at their objects' construction defaults.
  vSetDefaultSettings(m_cCurrentProcObjs, m_cCurrentMemoryInfo, "Current Settings");
  for (ULONG32 n = 0; n < TARVEX_NUM_NAMED_PRESETS; ++n)
    vSetDefaultSettings(m_cPresetProcObjs[n], m_cPresetMemoryInfo[n], "Preset " + std::to_string(n + 1));
  // Slots 31-100 stay unnamed with an open matrix, but their limiters take
  // the family's reference level: a preset the unit reports there is read
  // relative to it, and a reference of 0 would put every threshold 22 dB low.
  for (ULONG32 n = TARVEX_NUM_NAMED_PRESETS; n < TARVEX_MAX_NUM_PRESETS; ++n)
    for (CLimiterObj& c : m_cPresetProcObjs[n].m_cLimiter) c.vSetReferenceLevel(lGetLimiterReferenceLevel());
  // The logo and the warning icon are loaded by name by the drawing code
  // when first drawn; the count tells it when the shared icon can go.
  ++s_ulInstanceCount;
  if (sHooks().fnMakePanel) m_pcControlPanel = sHooks().fnMakePanel(this, pcCore);
  if (m_pcControlPanel) vPostPanelRefresh();
}

CTarvexDevice::~CTarvexDevice() {
  --s_ulInstanceCount;
  delete m_piLogoImage;
  delete m_pcControlPanel;
  if (s_ulInstanceCount == 0) {
    delete s_pcWarningIcon;
    s_pcWarningIcon = nullptr;
  }
}

void CTarvexDevice::vSetDefaultSettings(CTarvexProcObjs& c, TarvexDeviceMemoryInfo& s, const std::string& strName) {
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    c.m_cGain[n].vSetDefaults();
    c.m_cDelay[n].vSetDefaults();
    c.m_cOutputMeter[n].m_lLevel = TARVEX_METER_FLOOR;
  }
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    for (ULONG32 b = 0; b < TARVEX_NUM_PEQ; ++b) c.m_cOutputPEQ[n][b].vSetDefaultsAtFreq(TARVEX_PEQ_FREQS[b]);
    c.m_cOutputHPF[n].vSetHPFDefaults();
    c.m_cOutputLPF[n].vSetLPFDefaults();
    c.m_cLimiter[n].vSetDefaults();
    c.m_cLimiter[n].vSetReferenceLevel(lGetLimiterReferenceLevel());  // raises the threshold with it
    // One to one: network input n reaches output n only.
    for (ULONG32 i = 0; i < TARVEX_NUM_NETWORK_INPUTS; ++i) {
      c.m_cMatrixGain[i][n].vSetDefaults();
      if (i != n) c.m_cMatrixGain[i][n].m_ucFlags |= 1;
    }
  }
  s.ucRoutingMode = 0;
  s.ulSampleRate = TARVEX_DEFAULT_SAMPLE_RATE;
  const bool bLetters = bIsAmplifierDevice();
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    s.ulLinkMasks[n] = s.ulLinkMasks2[n] = s.ulLinkMasks3[n] = 1u << n;
    char sz[32];
    if (bLetters)
      std::snprintf(sz, sizeof(sz), "Output %c", static_cast<char>('A' + n));
    else
      std::snprintf(sz, sizeof(sz), "Output %u", static_cast<unsigned>(n + 1));
    s.vSetChannelName(n, sz);
  }
  s.vSetName(strName);
}

// --- small slots ---

CBaseControlPanel* CTarvexDevice::pcGetControlPanel() { return m_pcControlPanel; }

ULONG32 CTarvexDevice::ulGetFirmwareVersion() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_cInfo.ulFirmwareVersion;
}

bool CTarvexDevice::bFirmwareUpdateAvailable() {
  const ULONG32 ulVersion = ulGetFirmwareVersion();
  return ulVersion != 0 && ulVersion < m_pcCore->cGetFirmwareInfo(FIRMWARE_SLOT_TARVEX).ulVersion;
}

void CTarvexDevice::vEndRoutingWizard() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bRoutingWizardOpen = false;
}

ULONG32 CTarvexDevice::ulGetUnitSampleRate() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_cInfo.ulSampleRate;
}

ULONG32 CTarvexDevice::ulGetCurrentPreset() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_cInfo.ulGetCurrentPreset();
}

const char* CTarvexDevice::pchLogoName() const {
  if (bIsTrelisDevice()) return "TarvexLogoTrelis";
  if (bIsMarvikDevice()) return "TarvexLogoMarvik";
  if (bIsSendraDevice()) return "TarvexLogoSendra";
  if (bIsGreltDevice()) return "TarvexLogoGrelt";
  if (m_ulDeviceType == 216) return "TarvexLogoVelmor";
  return "TarvexLogo";
}

// The PIN sheet shows no front-panel-recall box for this family.
CDSPDevice::SDSPLockLayout CTarvexDevice::sLockLayout() {
  return SDSPLockLayout{LOCK_FAMILY_TARVEX, false, "CTarvexDevice"};
}

void CTarvexDevice::vGetLock(ULONG32& ulLockCode, ULONG32& ulRestrictionFlags) {
  ulLockCode = m_cInfo.ulLockCode;
  ulRestrictionFlags = m_cInfo.ulRestrictionFlags;
}

void CTarvexDevice::vSetLock(ULONG32 ulLockCode, ULONG32 ulRestrictionFlags) {
  m_cInfo.ulLockCode = ulLockCode;
  m_cInfo.ulRestrictionFlags = ulRestrictionFlags;
}

// --- system-file record ---

void CTarvexDevice::vXPSerialise(CXPArchive* pcArchive) {
  CDevice::vXPSerialise(pcArchive);
  if (pcArchive->bFailed()) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The device's MAC address (bound by discovery or the match sheet) is
    // what the record's MAC words carry, so a reload keeps the binding.
    if (pcArchive->bIsStoring()) std::memcpy(m_cInfo.ucMACAddress, m_cMACAddress.m_ucAddress, 6);
    // A load fails on a slot index of 100 or more, so no record writes past
    // the slot table.
    vSerialiseDSPModel<CTarvexProcObjs, CTarvexProcObjs*, TarvexDeviceInfo, TarvexDeviceMemoryInfo>(
        pcArchive,
        {m_cInfo, m_cCurrentProcObjs, m_cCurrentMemoryInfo, m_ucPresetUsed, m_cPresetMemoryInfo, m_cPresetProcObjs,
         TARVEX_MAX_NUM_PRESETS, TARVEX_NUM_NAMED_PRESETS},
        TARVEX_RECORD_VERSION);
    if (pcArchive->bIsStoring() || pcArchive->bFailed()) return;
    vSetMACAddress(CXPMACAddress(m_cInfo.ucMACAddress));
  }
  // A loaded device's panel starts on its first view (no mutex held).
  if (m_pcControlPanel) {
    m_pcControlPanel->vShowDevicePage(0);
    vPostPanelRefresh();
  }
}

// --- snapshots ---

CDeviceSnapshotData* CTarvexDevice::pcCreateSnapshotData() {
  // Built in memory; the block ends with one 0 byte that its length counts.
  return pcMakeDSPSnapshot(m_ulDeviceID, m_cMutex, m_cCurrentMemoryInfo, m_cCurrentProcObjs, TARVEX_RECORD_VERSION,
                           true);
}

void CTarvexDevice::vRecallSnapshot(CDeviceSnapshotData* pcData) {
  // Read over copies: a damaged block leaves the settings as they are.
  TarvexDeviceMemoryInfo sHeader;
  std::unique_ptr<CTarvexProcObjs> pcObjs = pcReadDSPSnapshot(pcData, m_cMutex, m_cCurrentMemoryInfo,
                                                               m_cCurrentProcObjs, sHeader, TARVEX_RECORD_VERSION);
  if (!pcObjs) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_cCurrentMemoryInfo = sHeader;
    m_cCurrentProcObjs = *pcObjs;
    std::memset(m_bEQBypassed, 0, sizeof(m_bEQBypassed));
    std::memset(m_ulEQBypassedBands, 0, sizeof(m_ulEQBypassedBands));
    vSendPreset(0);
    m_cInfo.ucCurrentPreset = 0;
  }
  vPostPanelRedrawAll();
}

// --- panel work ---

bool CTarvexDevice::bPanelOpen() const { return m_pcControlPanel && m_pcControlPanel->bIsOpen(); }

void CTarvexDevice::vPostPanelRefresh() { CDevicePanelBase::vPostPanelWork(this, CORE_MSG_REDRAW_DEVICE_PANEL); }

void CTarvexDevice::vPostPanelRedrawAll() { CDevicePanelBase::vPostPanelWork(this, CORE_MSG_REDRAW_PANEL_ALL); }
