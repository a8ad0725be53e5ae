// The Scarn model: factory registration, construction and defaults, the
// system-file record and snapshot block, and the small device slots.
#include "Core/Devices/Trelis/ScarnDevice.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/DSPModelRecord.h"
#include "Core/FirmwareImage.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "Core/XPImage.h"

ULONG32 CScarnDevice::s_ulInstanceCount = 0;
CXPImage* CScarnDevice::s_pcWarningIcon = nullptr;

void vRegisterScarnFamily() {
  ULONG32 ulCount = 0;
  const ULONG32* pulTypes = pulScarnDeviceTypes(ulCount);
  CDeviceFactory::cInstance().vRegisterFamily<CScarnDevice>(pulTypes, ulCount, DEVICE_FAMILY_SCARN);
}

CScarnDevice::SHooks& CScarnDevice::sHooks() {
  static SHooks s;
  return s;
}

// --- construction ---

CScarnDevice::CScarnDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                           const CXPMACAddress& cMACAddress)
    : CDSPDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {
  m_eQueueRule = EQueueRule::AT_END_EXCEPT_DURING_TRANSFER;
  // The records start at their defaults (information: rate 96000, no
  // current preset; headers: rate 96000). The blocks are set in place:
  // assignment would keep a constructed block's reference levels of 0.
  // Only the current settings and slots 0-24 get the family's defaults;
  // slots 25-49 stay as constructed, with their plain filter defaults.
  vSetDefaultSettings(m_cProcObjs, m_sCurrentMemoryInfo, true);
  for (ULONG32 n = 0; n < SCARN_NUM_SAVED_PRESETS; ++n)
    vSetDefaultSettings(m_cPresetProcObjs[n], m_sMemoryInfo[n], false);
  for (ULONG32 n = 0; n < SCARN_MAX_NUM_PRESETS; ++n)
    m_sMemoryInfo[n].vSetName("Preset " + std::to_string(n + 1));
  // The logo and the warning icon are loaded by name by the drawing code
  // when first drawn; the count tells it when the shared icon can go.
  ++s_ulInstanceCount;
  if (sHooks().fnMakePanel) m_pcControlPanel = sHooks().fnMakePanel(this, pcCore);
  if (m_pcControlPanel) vPostPanelRefresh();
}

CScarnDevice::~CScarnDevice() {
  --s_ulInstanceCount;
  delete m_piLogoImage;
  delete m_pcControlPanel;
  if (s_ulInstanceCount == 0) {
    delete s_pcWarningIcon;
    s_pcWarningIcon = nullptr;
  }
}

void CScarnDevice::vSetDefaultSettings(CScarnProcObjs& c, ScarnDeviceMemoryInfo& s, bool bCrossovers) {
  const LONG32 lInput = lGetInputReferenceLevel();
  for (ULONG32 n = 0; n < SCARN_BLOCK_INPUTS; ++n) {
    if (bCrossovers) c.m_cInputHPF[n].vSetHPFDefaults();
    c.m_cCompressor[n].vSetDefaults();
    c.m_cCompressor[n].vSetReferenceLevel(lInput);  // raises the threshold with it
    c.m_cInputMeter2[n].m_lLevel = SCARN_METER_FLOOR;
    for (CDEQObj& cBand : c.m_cInputDEQ[n]) cBand.vSetReferenceLevel(lInput);
  }
  for (ULONG32 o = 0; o < SCARN_BLOCK_OUTPUTS; ++o) {
    if (bCrossovers) {
      c.m_cOutputHPF[o].vSetHPFDefaults();
      c.m_cOutputLPF[o].vSetLPFDefaults();
    }
    c.m_cLimiter[o].vSetReferenceLevel(lGetOutputReferenceLevel());
    // Output DEQ bands take the input reference level too.
    for (CDEQObj& cBand : c.m_cOutputDEQ[o]) cBand.vSetReferenceLevel(lInput);
  }
  for (CMeterObj& cMeter : c.m_cLevelMeter) cMeter.m_lLevel = SCARN_METER_FLOOR;
  s.vSetDefaultLinks();
  char sz[16];
  for (ULONG32 k = 0; k < SCARN_BLOCK_CHANNELS; ++k) {
    if (k < SCARN_HEADER_FIRST_OUTPUT)
      std::snprintf(sz, sizeof(sz), "Input %c", static_cast<char>('A' + k));
    else
      std::snprintf(sz, sizeof(sz), "Output %u", static_cast<unsigned>(k - 3));
    s.vSetChannelName(k, sz);
  }
}

// --- small slots ---

CBaseControlPanel* CScarnDevice::pcGetControlPanel() { return m_pcControlPanel; }

void CScarnDevice::vGoOffline() {
  CDevice::vGoOffline();
  if (m_pcControlPanel && m_pcControlPanel->m_bInWindow)
    m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
}

ULONG32 CScarnDevice::ulGetFirmwareVersion() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_sDeviceInfo.ulFirmwareVersion;
}

bool CScarnDevice::bFirmwareUpdateAvailable() {
  const ULONG32 ulSlot = ulScarnFirmwareSlot(m_ulDeviceType);
  if (ulSlot >= FIRMWARE_NUM_SLOTS) return false;
  const ULONG32 ulVersion = ulGetFirmwareVersion();
  return ulVersion != 0 && ulVersion < m_pcCore->cGetFirmwareInfo(ulSlot).ulVersion;
}

ULONG32 CScarnDevice::ulGetUnitSampleRate() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_sDeviceInfo.ulSampleRate;
}

float CScarnDevice::fGetChannelLevel(ULONG32 ulChannel) {
  if (ulChannel >= ulGetNumChannels()) return 0.0f;
  if (!bIsConnected()) return -200.0f;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return static_cast<float>(m_cProcObjs.m_cLevelMeter[ulChannel].m_lLevel) / 100.0f;
}

std::string CScarnDevice::strGetDeviceInformation() {
  ScarnDeviceInfo s;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    s = m_sDeviceInfo;
  }
  UCHAR aucMAC[6];
  s.vGetMAC(aucMAC);
  const ULONG32 v = s.ulFirmwareVersion;
  char sz[256];
  std::snprintf(sz, sizeof(sz),
                "IP Address : %s\nMAC Address : %d:%d:%d:%d:%d:%d\nSample Rate : %d\nFirmware Version : %d.%d.%d.%d\n",
                m_strIPAddress.c_str(), aucMAC[0], aucMAC[1], aucMAC[2], aucMAC[3], aucMAC[4], aucMAC[5],
                static_cast<int>(s.ulSampleRate), static_cast<int>(v / 10000000), static_cast<int>((v % 10000000) / 100000),
                static_cast<int>((v % 100000) / 1000), static_cast<int>(v % 1000));
  return sz;
}

const char* CScarnDevice::pchLogoName() const {
  if (bIsTrelisDevice()) return "ScarnLogoTrelis";
  if (bIsMarvikDevice()) return "ScarnLogoMarvik";
  if (bIsSendraDevice()) return "ScarnLogoSendra";
  if (bIsFerrowDevice()) return "ScarnLogoFerrow";
  if (m_ulDeviceType == 229) return "ScarnLogoVelmor";
  return "ScarnLogo";
}

// --- system-file record ---

void CScarnDevice::vXPSerialise(CXPArchive* pcArchive) {
  CDevice::vXPSerialise(pcArchive);
  if (pcArchive->bFailed()) return;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The device's MAC address (bound by discovery or the match sheet) is
    // what the record's MAC words carry, so a reload keeps the binding.
    if (pcArchive->bIsStoring()) m_sDeviceInfo.vSetMAC(m_cMACAddress.m_ucAddress);
    vSerialiseDSPModel<CScarnProcObjs, CScarnProcObjs*, ScarnDeviceInfo, ScarnDeviceMemoryInfo>(
        pcArchive,
        {m_sDeviceInfo, m_cProcObjs, m_sCurrentMemoryInfo, m_ucPresetUsed, m_sMemoryInfo, m_cPresetProcObjs,
         SCARN_MAX_NUM_PRESETS, SCARN_NUM_SAVED_PRESETS},
        SCARN_RECORD_VERSION);
    if (pcArchive->bIsStoring() || pcArchive->bFailed()) return;
    // A loaded device is bound to the unit it was saved with.
    UCHAR aucMAC[6];
    m_sDeviceInfo.vGetMAC(aucMAC);
    vSetMACAddress(CXPMACAddress(aucMAC));
  }
  if (m_pcControlPanel) vPostPanelRefresh();
}

// --- snapshots ---

CDeviceSnapshotData* CScarnDevice::pcCreateSnapshotData() {
  return pcMakeDSPSnapshot(m_ulDeviceID, m_cMutex, m_sCurrentMemoryInfo, m_cProcObjs, SCARN_RECORD_VERSION, true);
}

void CScarnDevice::vRecallSnapshot(CDeviceSnapshotData* pcData) {
  // Read over copies: a damaged block leaves the settings as they are.
  ScarnDeviceMemoryInfo sHeader;
  std::unique_ptr<CScarnProcObjs> pcObjs =
      pcReadDSPSnapshot(pcData, m_cMutex, m_sCurrentMemoryInfo, m_cProcObjs, sHeader, SCARN_RECORD_VERSION);
  if (!pcObjs) return;
  const CScarnProcObjs& cObjs = *pcObjs;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_sCurrentMemoryInfo = sHeader;
    m_cProcObjs = cObjs;
    vSendPreset(0);
    m_sDeviceInfo.ucCurrentPreset = SCARN_NO_CURRENT_PRESET;
  }
  vPostPanelRedrawAll();
}

// --- panel work ---

bool CScarnDevice::bPanelOpen() const { return m_pcControlPanel && m_pcControlPanel->bIsOpen(); }

void CScarnDevice::vPostPanelRefresh() { CDevicePanelBase::vPostPanelWork(this, CORE_MSG_REDRAW_DEVICE_PANEL); }

void CScarnDevice::vPostPanelRedrawAll() { CDevicePanelBase::vPostPanelWork(this, CORE_MSG_REDRAW_PANEL_ALL); }
