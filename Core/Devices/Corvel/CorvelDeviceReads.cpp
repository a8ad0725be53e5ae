// Reads of the Corvel parameters, the gating of the panel's controls by the
// lock options, the channel names and the link groups' flags. Nothing here
// changes the model; each read takes m_cMutex for itself (the system object
// reads on the main thread, never with the mutex held).
#include <string>

#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelParams.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/RoutingMode.h"
#include "Core/XPAssert.h"

namespace {

// The level meter's second reading on an output: the limiter's threshold
// under the meter's top.
enum : LONG32 { METER_TOP_AMPLIFIER = 1400, METER_TOP = 2200 };

}  // namespace

// An index past the last slot gives an empty name before the lock is taken. The mutex is a plain
// std::mutex, so code that already holds it must read the header itself, as cGetDeviceParameter
// does.
std::string CCorvelDevice::strGetChannelName(ULONG32 ulChannel) {
  if (ulChannel >= CORVEL_NUM_CHANNELS) return std::string();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return m_sCurrentMemoryInfo.strGetChannelName(ulChannel);
}

// An unused slot answers false whatever flags its header still holds. This locks m_cMutex, so call
// it with the mutex free.
bool CCorvelDevice::bGetPresetRecallFlag(ULONG32 ulPreset, ULONG32 ulSwitch) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (ulPreset >= CORVEL_NUM_NAMED_PRESETS || m_ucPresetUsed[ulPreset] == 0) return false;
  return bDSPRecallOption(m_sMemoryInfo[ulPreset].ulRecallFlags, ulSwitch);
}

// The first matching test decides. Bypass-all-EQ and reset-PEQ are device-level but get the same 1
// as a channel parameter, so they must be picked out before the ranges below. Only the reference
// is read, so no lock is needed.
ULONG32 CCorvelDevice::ulGetLinkFlags(CParamRef cParamRef) {
  if (cParamRef.ulGetChannel() != DEVICE_LEVEL_CHANNEL) return 1;
  const ULONG32 p = cParamRef.ulGetParameter();
  if (p == CORVEL_PARAM_BYPASS_ALL_EQ || p == CORVEL_PARAM_RESET_PEQ) return 1;
  if ((p >= CORVEL_PARAM_STORE_PRESET && p <= CORVEL_PARAM_DELETE_PRESET) ||
      (p >= 20 && p <= CORVEL_PARAM_OPEN_LIBRARY_FILE) || p == CORVEL_PARAM_CURRENT_SETTINGS_NAME ||
      p == CORVEL_PARAM_LOCK || p == CORVEL_PARAM_DEVICE_OPTION)
    return 10;
  return 2;
}

// --- reading ---

CParam CCorvelDevice::cGetParameter(CParamRef cParamRef) {
  // Device-level references leave before the lock, because cGetDeviceParameter takes the mutex
  // itself.
  XP_ASSERT(cParamRef.ulGetDeviceID() == m_ulDeviceID);
  if (cParamRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return cGetDeviceParameter(cParamRef);
  const ULONG32 c = cParamRef.ulGetChannel();
  const ULONG32 k = cParamRef.ulGetObject();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cParamRef);
  if (!pcObject) return CParam();
  // This reading is worked out, not stored. An input has no limiter and reads 0. On an output a
  // threshold of 1000 reads 1000 - 1400 = -400 on an amplifier and 1000 - 2200 = -1200 on other
  // types. The input test must come first, since c - CORVEL_MAX_INPUTS is unsigned and would wrap.
  if (k == CORVEL_OBJ_LEVEL_METER && cParamRef.ulGetParameter() == 1) {
    if (c < CORVEL_MAX_INPUTS) return CParam::cMakeGain(cParamRef, 0);
    const LONG32 lTop = bIsAmplifierDevice() ? METER_TOP_AMPLIFIER : METER_TOP;
    return CParam::cMakeGain(cParamRef, m_cProcObjs.m_cLimiter[c - CORVEL_MAX_INPUTS].m_lThreshold - lTop);
  }
  // Meters of a unit that is not connected fall back.
  LONG32 lOffline = 0;
  // Tested after the threshold reading, which therefore stays the same with the unit connected or
  // not.
  if (!m_bConnected && bDSPOfflineMeter(k, lOffline)) return CParam::cMakeGain(cParamRef, lOffline);
  return pcObject->cGetParameterOf(cParamRef);
}

// A channel control is enabled only if its object exists, no lock option covers it and the object
// itself agrees. At device level just the two EQ commands depend on the lock.
bool CCorvelDevice::bParameterEnabled(CParamRef cRef) {
  XP_ASSERT(cRef.ulGetDeviceID() == m_ulDeviceID);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const ULONG32 ulCode = m_sDeviceInfo.ulLockCode;
  const ULONG32 ulFlags = m_sDeviceInfo.ulRestrictionFlags;
  if (cRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) {
    const ULONG32 p = cRef.ulGetParameter();
    // The strips' EQ buttons follow the output EQ's lock on either side.
    if (p == CORVEL_PARAM_BYPASS_ALL_EQ || p == CORVEL_PARAM_RESET_PEQ)
      return !bDSPLockOptionSet(ulCode, ulFlags, 1u << CORVEL_LOCK_EDIT_OUTPUT_EQ);
    return true;
  }
  CProcObj* pcObject = pcGetObject(cRef);
  if (!pcObject) return false;
  // The lock is asked first, so the object's own rule can disable a control further but cannot
  // re-enable a locked one.
  if (bDSPLockOptionSet(ulCode, ulFlags, ulCorvelLockMask(cRef, true))) return false;
  return pcObject->bParameterEnabled(cRef);
}

// A reference with no object counts as not hidden, while bParameterEnabled refuses it: such a
// control is disabled rather than removed.
bool CCorvelDevice::bParameterHidden(CParamRef cRef) {
  XP_ASSERT(cRef.ulGetDeviceID() == m_ulDeviceID);
  if (cRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return false;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cRef);
  return pcObject ? pcObject->bParameterHidden(cRef) : false;
}

// Answers run in two stages: what needs the panel or a function that locks comes first, then one
// lock covers the whole switch. An unknown parameter gives an empty CParam. Call it with m_cMutex
// free.
CParam CCorvelDevice::cGetDeviceParameter(const CParamRef& cAsked) {
  const ULONG32 p = cAsked.ulGetParameter();
  const ULONG32 i = cAsked.ulGetIndex();
  const ULONG32 ulOf = cAsked.ulGetObject();
  // The answer carries this device's ID and the device-level channel; object, parameter, index and
  // sub-channel are kept as asked.
  const CParamRef cRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, ulOf, p, i, cAsked.ulGetSubChannel());
  auto cBool = [&cRef](bool b) { return cDSPBool(cRef, b); };
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  // The view parameters double as page numbers: with page n active, parameter n reads true and the
  // other view parameters false. Without a panel the value is empty, not false.
  if (p <= CORVEL_PARAM_VIEW_LAST) return pcPanel ? cBool(pcPanel->m_ulActivePage == p) : CParam();
  if (p == CORVEL_PARAM_SELECT_CHANNEL) {
    if (!pcPanel) return CParam();
    const ULONG32 ulActive = pcPanel->m_ulActiveChannel;
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // Asks for link membership with the active channel, so the buttons of a whole group can light
    // together.
    return cBool(bIsChannelLinked(ulOf, ulActive));
  }
  // Must stay above the lock below: bGetPresetRecallFlag takes the same non-recursive mutex. The
  // index is the slot, the sub-channel the switch.
  if (p == CORVEL_PARAM_RECALL_FLAG) return cBool(bGetPresetRecallFlag(i, cAsked.ulGetSubChannel()));
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const CorvelDeviceMemoryInfo& h = m_sCurrentMemoryInfo;
  switch (p) {
    case CORVEL_PARAM_DEVICE_NAME:
      return CParam(cRef, m_strName);
    case CORVEL_PARAM_UPGRADE_FIRMWARE:
    // These are commands with no state to show, so they read false.
    case CORVEL_PARAM_RESET_PEQ:
      return cBool(false);
    case CORVEL_PARAM_PRESET_LIST:
      // The selection has an index of its own and is tested before the row bound; other indexes
      // are taken as rows.
      if (cRef.ulGetSubChannel() == 0 && i == CORVEL_PRESET_LIST_SELECTION)
        return CParam(CParamRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, ulOf, p, i, 0), m_ulSelectedPreset, PARAM_MULTI);
      // A row beyond the list names nothing (a damaged control).
      if (i >= CORVEL_NUM_NAMED_PRESETS) return CParam();
      return cDSPPresetListEntry(cRef, reinterpret_cast<const UCHAR*>(m_sMemoryInfo[i].szName),
                                 m_ucPresetUsed[i] != 0);
    case CORVEL_PARAM_CHANNEL_NAME:
      if (ulOf >= CORVEL_NUM_CHANNELS) return CParam(cRef, std::string());
      // Read from the header directly, since strGetChannelName would lock again.
      return CParam(cRef, h.strGetChannelName(ulOf));
    case CORVEL_PARAM_ROUTING_MODE_TEXT: {
      const ULONG32 ulMode = h.ucRoutingMode;
      return CParam(cRef, strRoutingModeText(ulMode));
    }
    case CORVEL_PARAM_INPUT_SETUP:
      // One bit for each input: a setup byte of 0x05 reads 1 at indexes 0 and 2 and 0 elsewhere.
      // The bound also keeps the shift below the width of the value.
      return CParam(cRef, i < 8 ? (m_sDeviceInfo.ucInputSetup >> i) & 1u : 0u, PARAM_MULTI);
    case CORVEL_PARAM_LINKED_CHANNEL_NAMES:
      return CParam(cRef, strDSPLinkedNames(sChannelTable(h), ulOf));
    case CORVEL_PARAM_CURRENT_SETTINGS_NAME:
      // ucCurrentPreset counts from 1, with 0 for no preset: storing slot 2 writes 3. The same
      // byte carries the modified mark. The callback must not lock m_cMutex, which is held here.
      return CParam(cRef, strDSPCurrentPresetName(m_sDeviceInfo.ucCurrentPreset, CORVEL_MAX_NUM_PRESETS,
                                                  [this](ULONG32 n) {
                                                    return reinterpret_cast<const UCHAR*>(m_sMemoryInfo[n].szName);
                                                  }));
    case CORVEL_PARAM_SHOW_GLOBAL_EQ:
      return cBool(m_bShowGlobalEQ);
    case CORVEL_PARAM_BYPASS_ALL_EQ:
      // The bound is tested first, so an index past the last channel reads false without touching
      // the array.
      return cBool(i < CORVEL_NUM_CHANNELS && m_bBypassAllEQ[i]);
    case CORVEL_PARAM_DEVICE_OPTION:
      return CParam(cRef, i < 4 ? static_cast<ULONG32>(m_sDeviceInfo.ucDeviceOptions[i]) : 0u, PARAM_MULTI);
    default:
      return CParam();
  }
}
