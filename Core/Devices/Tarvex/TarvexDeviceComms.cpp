// The Tarvex settings transfer: the header and section messages, the name
// message, and what the device sends or asks for right after it connects.
// Every caller holds m_cMutex.
#include "Core/CommsMessage.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexSections.h"
#include "Core/XPAssert.h"

namespace {
enum : ULONG32 {
  TARVEX_SECTION_TIMEOUT_MS = 100  // SET_PRESET_HEADER and SET_PRESET_DATA
};
}  // namespace

CCommsMessage* CTarvexDevice::pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection) {
  XP_ASSERT(ulPreset <= TARVEX_NUM_NAMED_PRESETS);
  if (ulPreset > TARVEX_NUM_NAMED_PRESETS) return nullptr;
  const auto& cObjs = ulPreset == 0 ? m_cCurrentProcObjs : m_cPresetProcObjs.cRead(ulPreset - 1);
  const auto& sInfo = ulPreset == 0 ? m_cCurrentMemoryInfo : m_cPresetMemoryInfo[ulPreset - 1];
  const bool bHeader = ulSection == TARVEX_SECTION_HEADER;
  return pcMakeDSPPresetSetMessage(
      bHeader,
      [&](UCHAR* puc, ULONG32 ulSpace) {
        return bHeader ? ulWriteTarvexHeaderPayload(sInfo, ulPreset, puc, ulSpace)
                       : ulWriteTarvexSectionPayload(cObjs, ulPreset, ulSection, puc, ulSpace);
      },
      TARVEX_SECTION_TIMEOUT_MS);
}

void CTarvexDevice::vSendPreset(ULONG32 ulSet) {
  vQueuePresetSections(ulSet, {TARVEX_SECTION_HEADER, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
}

void CTarvexDevice::vQueueCurrentSections(std::initializer_list<ULONG32> cSections) {
  vQueuePresetSections(0, cSections);
}

void CTarvexDevice::vSendDeviceName() { vQueueDeviceNameMessage(m_ulInternalTimeoutMs); }

void CTarvexDevice::vSynchroniseSettings(ULONG32 ulMode) {
  SDSPSyncLayout s;
  s.pucUsed = m_ucPresetUsed;
  s.ulSavedSlots = TARVEX_NUM_NAMED_PRESETS;
  // The unit reports its current settings section by section, then its
  // option bytes.
  s.fnPullCurrentSettings = [this]() {
    for (ULONG32 ulSection = 0; ulSection < TARVEX_NUM_SECTIONS; ++ulSection)
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_CURRENT_SETTINGS_SECTION, &ulSection, 4, m_ulInternalTimeoutMs,
                    true);
    const ULONG32 ulZero = 0;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_DEVICE_OPTIONS, &ulZero, 4, m_ulInternalTimeoutMs, false);
  };
  vSynchroniseDSP(ulMode, false, s, sHooks().fnWarning);
}
