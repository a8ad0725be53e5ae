// Reads of the Tarvex parameters and the gating of the panel's controls by
// the lock options. Nothing here changes the model; each read takes
// m_cMutex for itself (the system object reads on the main thread, never
// with the mutex held).
#include <mutex>
#include <string>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/RoutingMode.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexParams.h"
#include "Core/XPAssert.h"

namespace {

// The top of an output's level meter: the limiter's threshold over the
// reference level.
enum : LONG32 { METER_TOP_AMPLIFIER = 1400, METER_TOP = 2200 };

}  // namespace

// Takes the mutex itself, so a caller must not already hold it. A slot out of range or not in use
// reads false, whatever flags its header still holds.
bool CTarvexDevice::bGetPresetRecallFlag(ULONG32 ulSlot, ULONG32 ulFlag) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (ulSlot >= TARVEX_NUM_NAMED_PRESETS || m_ucPresetUsed[ulSlot] == 0) return false;
  return bDSPRecallOption(m_cPresetMemoryInfo[ulSlot].ulRecallFlags, ulFlag);
}

// Device-level references go to cGetDeviceParameter before the lock is taken, because that method
// locks for itself and std::mutex cannot be locked twice by one thread.
CParam CTarvexDevice::cGetParameter(CParamRef cParamRef) {
  XP_ASSERT(cParamRef.ulGetDeviceID() == m_ulDeviceID);
  if (cParamRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return cGetDeviceParameter(cParamRef);
  const ULONG32 n = cParamRef.ulGetChannel();
  const ULONG32 k = cParamRef.ulGetObject();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cParamRef);
  if (!pcObject) return CParam();
  // Worked out here from the limiter and not asked of the meter object. A threshold of 2000 gives
  // 600 on an amplifier (2000 - 1400) and -200 on other units (2000 - 2200). It stands ahead of
  // the offline check, so an unconnected unit still gets its scale.
  if (k == TARVEX_OBJ_OUTPUT_METER && cParamRef.ulGetParameter() == 1) {
    const LONG32 lTop = bIsAmplifierDevice() ? METER_TOP_AMPLIFIER : METER_TOP;
    return CParam::cMakeGain(cParamRef, m_cCurrentProcObjs.m_cLimiter[n].m_lThreshold - lTop);
  }
  // Meters of a unit that is not connected fall back: silence, no reduction.
  LONG32 lOffline = 0;
  if (!m_bConnected && bDSPOfflineMeter(k, lOffline)) return CParam::cMakeGain(cParamRef, lOffline);
  return pcObject->cGetParameterOf(cParamRef);
}

// The lock options are asked first and the object's own rule last, so an object can disable a
// control further but cannot override a lock.
bool CTarvexDevice::bParameterEnabled(CParamRef cRef) {
  XP_ASSERT(cRef.ulGetDeviceID() == m_ulDeviceID);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const ULONG32 ulCode = m_cInfo.ulLockCode;
  const ULONG32 ulFlags = m_cInfo.ulRestrictionFlags;
  if (cRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) {
    const ULONG32 p = cRef.ulGetParameter();
    // Both commands act on the output EQ, so they follow its edit lock; other device-level
    // parameters stay enabled.
    if (p == TARVEX_PARAM_BYPASS_ALL_EQ || p == TARVEX_PARAM_RESET_PEQ)
      return !bDSPLockOptionSet(ulCode, ulFlags, TARVEX_LOCK_EDIT_OUTPUT_EQ);
    return true;
  }
  CProcObj* pcObject = pcGetObject(cRef);
  // A reference without an object is disabled here, yet bParameterHidden reports it as not hidden.
  if (!pcObject) return false;
  // Only the edit options disable; the view options hide and refuse.
  if (bDSPLockOptionSet(ulCode, ulFlags, ulTarvexLockMask(cRef, true))) return false;
  return pcObject->bParameterEnabled(cRef);
}

bool CTarvexDevice::bParameterHidden(CParamRef cRef) {
  XP_ASSERT(cRef.ulGetDeviceID() == m_ulDeviceID);
  if (cRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return false;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cRef);
  return pcObject ? pcObject->bParameterHidden(cRef) : false;
}

// Call without m_cMutex held: the branches differ in when they lock. An empty CParam means there
// is no value to show.
CParam CTarvexDevice::cGetDeviceParameter(const CParamRef& cRef) {
  const ULONG32 p = cRef.ulGetParameter();
  const ULONG32 e = cRef.ulGetIndex();
  const ULONG32 ulOf = cRef.ulGetObject();
  auto cBool = [&cRef](bool b) { return cDSPBool(cRef, b); };
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  // View parameters are numbered like the panel's pages: with page 4 active, parameter 4 reads
  // true and 5 reads false.
  if (p <= TARVEX_PARAM_VIEW_LAST) return pcPanel ? cBool(pcPanel->m_ulActivePage == p) : CParam();
  if (p == TARVEX_PARAM_SELECT_OUTPUT) {
    if (!pcPanel) return CParam();
    // Example: with output 0's link mask at 0x0005 and output 2 shown, bit 2 is set and output 0
    // reads true. Both numbers are range-checked before the index and the shift.
    const ULONG32 a = pcPanel->m_ulActiveChannel;
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The output shown belongs to that output's link group.
    return cBool(ulOf < TARVEX_NUM_OUTPUTS && a < TARVEX_NUM_OUTPUTS &&
                 ((m_cCurrentMemoryInfo.ulLinkMasks[ulOf] >> a) & 1u) != 0);
  }
  // Must stay above the lock below, since bGetPresetRecallFlag takes the same mutex.
  if (p == TARVEX_PARAM_RECALL_FLAG) return cBool(bGetPresetRecallFlag(e, cRef.ulGetSubChannel()));
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const TarvexDeviceMemoryInfo& h = m_cCurrentMemoryInfo;
  switch (p) {
    case TARVEX_PARAM_DEVICE_NAME:
      return CParam(cRef, m_strName);
    case TARVEX_PARAM_UPGRADE_FIRMWARE:
    // Commands hold no state, so they read as not pressed.
    case TARVEX_PARAM_RESET_PEQ:
      return cBool(false);
    case TARVEX_PARAM_PRESET_LIST:
      // Answered before the row check, so the selection's index need not be a valid row.
      if (cRef.ulGetSubChannel() == 0 && e == TARVEX_PRESET_LIST_SELECTION)
        return CParam(CParamRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, ulOf, p, e, 0), m_ulSelectedPreset, PARAM_MULTI);
      // A row beyond the list names nothing (a damaged control).
      if (e >= TARVEX_NUM_NAMED_PRESETS) return CParam();
      return cDSPPresetListEntry(cRef, m_cPresetMemoryInfo[e].ucName, m_ucPresetUsed[e] != 0, TARVEX_NAME_SIZE);
    case TARVEX_PARAM_OUTPUT_NAME:
      if (ulOf >= TARVEX_NUM_OUTPUTS) return CParam(cRef, std::string());
      return CParam(cRef, strFixedName(h.ucChannelNames[ulOf], TARVEX_CHANNEL_NAME_SIZE));
    case TARVEX_PARAM_ROUTING_MODE_TEXT:
      return CParam(cRef, strRoutingModeText(h.ucRoutingMode));
    case TARVEX_PARAM_INPUT_SETUP:
      // One bit per index: a set-up byte of 0x05 reads 1 for indexes 0 and 2 and 0 for index 1.
      // Indexes from 8 up read 0.
      return CParam(cRef, e < 8 ? (m_cInfo.ucAESSetup >> e) & 1u : 0u, PARAM_MULTI);
    case TARVEX_PARAM_LINKED_NAMES:
      return CParam(cRef, strDSPLinkedNames(sChannelTable(h), ulOf));
    case TARVEX_PARAM_CURRENT_PRESET_NAME:
      // The current preset byte holds slot + 1, with 0 for none, plus the modified bit; the lambda
      // takes the zero-based slot.
      return CParam(cRef, strDSPCurrentPresetName(m_cInfo.ucCurrentPreset, TARVEX_MAX_NUM_PRESETS,
                                                  [this](ULONG32 s) { return m_cPresetMemoryInfo[s].ucName; }));
    case TARVEX_PARAM_SHOW_GLOBAL_EQ:
      return cBool(m_bShowGlobalEQ);
    case TARVEX_PARAM_BYPASS_ALL_EQ:
      return cBool(e < TARVEX_NUM_OUTPUTS && m_bEQBypassed[e]);
    case TARVEX_PARAM_GPIO_OPTION:
      // Only four option bytes exist; a higher index reads 0.
      return CParam(cRef, e < 4 ? static_cast<ULONG32>(m_cInfo.ucDeviceOptions[e]) : 0u, PARAM_MULTI);
    default:
      return CParam();
  }
}
