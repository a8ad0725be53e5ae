// The Scarn model: factory registration, construction and defaults, and
// the small device slots (the record and snapshot are the family base's).
#include "Core/Devices/Trelis/ScarnDevice.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/DSPFamilyDeviceImpl.h"
#include "Core/FirmwareImage.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "Core/XPImage.h"

template class TDSPFamilyDevice<CScarnDevice, CScarnProcObjs, ScarnDeviceInfo, ScarnDeviceMemoryInfo,
                                CScarnPresetSlots&>;

void vRegisterScarnFamily() {
  ULONG32 ulCount = 0;
  const ULONG32* pulTypes = pulScarnDeviceTypes(ulCount);
  CDeviceFactory::cInstance().vRegisterFamily<CScarnDevice>(pulTypes, ulCount, DEVICE_FAMILY_SCARN);
}

// --- construction ---

CScarnDevice::CScarnDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                           const CXPMACAddress& cMACAddress)
    : TDSPFamilyDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {
  m_eQueueRule = EQueueRule::AT_END_EXCEPT_DURING_TRANSFER;
  // The records start at their defaults (information: rate 96000, no
  // current preset; headers: rate 96000). Only the current settings and
  // slots 0-24 get the family's defaults; slots 25-49 stay as constructed,
  // with their plain filter defaults; every slot is named. Built once per
  // type and copied exactly (an assignment would keep a constructed block's
  // reference levels of 0).
  using SDefaults = TDSPFamilyDefaults<CScarnProcObjs, ScarnDeviceMemoryInfo, SCARN_MAX_NUM_PRESETS>;
  const SDefaults& sDefaults = cDSPTypeDefaults<SDefaults>(m_ulDeviceType, [this](SDefaults& s) {
    vSetDefaultSettings(s.cCurrent, s.sCurrentHeader, true);
    ScarnDeviceMemoryInfo sUnnamed;
    vSetDefaultSettings(s.cSavedSlot, sUnnamed, false);
    for (ULONG32 n = 0; n < SCARN_MAX_NUM_PRESETS; ++n) {
      if (n < SCARN_NUM_SAVED_PRESETS) {
        CScarnProcObjs cScratch;
        vSetDefaultSettings(cScratch, s.asHeaders[n], false);
      }
      s.asHeaders[n].vSetName("Preset " + std::to_string(n + 1));
    }
  });
  sDefaults.vApply(m_cProcObjs, m_sCurrentMemoryInfo, m_sMemoryInfo, m_cPresetProcObjs, SCARN_NUM_SAVED_PRESETS);
  vFamilyConstructed(pcCore);
}

CScarnDevice::~CScarnDevice() { vFamilyDestroying(); }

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
