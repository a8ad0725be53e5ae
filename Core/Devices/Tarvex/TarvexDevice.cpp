// The Tarvex model: factory registration, construction and defaults, and
// the small device slots (the record and snapshot are the family base's).
#include "Core/Devices/Tarvex/TarvexDevice.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/DeviceFactory.h"
#include "Core/Devices/DSPFamilyDeviceImpl.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/SystemSnapshot.h"
#include "Core/XPArchive.h"
#include "Core/XPImage.h"

template class TDSPFamilyDevice<CTarvexDevice, CTarvexProcObjs, TarvexDeviceInfo, TarvexDeviceMemoryInfo,
                                CTarvexPresetSlots&>;

void vRegisterTarvexFamily() {
  static const ULONG32 s_aulTypes[] = {TARVEX_DEVICE_TYPE};
  CDeviceFactory::cInstance().vRegisterFamily<CTarvexDevice>(s_aulTypes, 1, DEVICE_FAMILY_TARVEX);
}

// --- construction ---

CTarvexDevice::CTarvexDevice(CCore* pcCore, ULONG32 ulDeviceType, ULONG32 ulDeviceID, const std::string& strName,
                             const CXPMACAddress& cMACAddress)
    : TDSPFamilyDevice(pcCore, ulDeviceType, ulDeviceID, strName, cMACAddress) {
  m_eQueueRule = EQueueRule::AT_END_EXCEPT_DURING_TRANSFER;
  // The records start at their declared defaults (rates 96000, byte 86 at
  // 64), the blocks at their objects' construction defaults. Slots 31-100
  // stay unnamed with an open matrix, but their limiters take the family's
  // reference level: a preset the unit reports there is read relative to
  // it, and a reference of 0 would put every threshold 22 dB low. Built once
  // per type and copied exactly.
  using SDefaults = TDSPFamilyDefaults<CTarvexProcObjs, TarvexDeviceMemoryInfo, TARVEX_MAX_NUM_PRESETS>;
  const SDefaults& sDefaults = cDSPTypeDefaults<SDefaults>(m_ulDeviceType, [this](SDefaults& s) {
    vSetDefaultSettings(s.cCurrent, s.sCurrentHeader, "Current Settings");
    TarvexDeviceMemoryInfo sUnnamed;
    vSetDefaultSettings(s.cSavedSlot, sUnnamed, "");
    for (CLimiterObj& c : s.cOtherSlot.m_cLimiter) c.vSetReferenceLevel(lGetLimiterReferenceLevel());
    for (ULONG32 n = 0; n < TARVEX_NUM_NAMED_PRESETS; ++n) {
      CTarvexProcObjs cScratch;
      vSetDefaultSettings(cScratch, s.asHeaders[n], "Preset " + std::to_string(n + 1));
    }
  });
  sDefaults.vApply(m_cCurrentProcObjs, m_cCurrentMemoryInfo, m_cPresetMemoryInfo, m_cPresetProcObjs,
                   TARVEX_NUM_NAMED_PRESETS);
  vFamilyConstructed(pcCore);
}

CTarvexDevice::~CTarvexDevice() { vFamilyDestroying(); }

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

void CTarvexDevice::vEndRoutingWizard() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_bRoutingWizardOpen = false;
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
