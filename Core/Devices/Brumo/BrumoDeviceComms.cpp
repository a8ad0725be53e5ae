// The Brumo messages: whole settings to and from the unit, recalls, the
// device-level frames and the channel reports.
//
// Every frame handler runs with m_cMutex held and reads only inside the
// payload it was given: a frame that does not hold what it announces is
// ignored. Values that must pass through the system object are posted.
#include <cstring>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/Brumo/BrumoSections.h"
#include "Core/XPAssert.h"
#include "Core/XPTrace.h"

// --- settings transfer ---

CCommsMessage* CBrumoDevice::pcGetPresetSetMessage(ULONG32 ulPreset, ULONG32 ulSection) {
  XP_ASSERT(ulPreset <= BRUMO_NUM_SAVED_PRESETS);
  if (ulPreset > BRUMO_NUM_SAVED_PRESETS) return nullptr;
  const CBrumoProcObjs& cObjs = ulPreset == 0 ? m_cCurrentSettings : m_cPresetSettings[ulPreset - 1];
  const BrumoDeviceMemoryInfo& sInfo = ulPreset == 0 ? m_sCurrentMemoryInfo : m_sPresetMemoryInfo[ulPreset - 1];
  UCHAR aucBuffer[BRUMO_SECTION_BUFFER_SIZE] = {};
  ULONG32 ulLength = 0;
  ULONG32 ulID = 0;
  if (ulSection == BRUMO_SECTION_HEADER) {
    ulLength = ulWriteBrumoHeaderPayload(sInfo, ulPreset, aucBuffer, sizeof(aucBuffer));
    ulID = SET_PRESET_HEADER;
  } else {
    ulLength = ulWriteBrumoSectionPayload(cObjs, ulPreset, ulSection, aucBuffer, sizeof(aucBuffer));
    ulID = SET_PRESET_DATA;
  }
  if (ulLength == 0) return nullptr;
  CCommsMessage* pcMessage = new CCommsMessage;
  pcMessage->vInit(COMMS_DEVICE_LEVEL_CHANNEL, 0, ulID, ulLength, aucBuffer, true);
  pcMessage->vSetKeep(true);
  pcMessage->vSetTimeout(ulTimeout(BRUMO_SECTION_EXTERNAL_TIMEOUT_MS));
  return pcMessage;
}

void CBrumoDevice::vSendPreset(ULONG32 ulPreset) {
  for (ULONG32 ulSection : {static_cast<ULONG32>(BRUMO_SECTION_HEADER), 0u, 1u, 3u, 4u, 2u})
    if (CCommsMessage* pc = pcGetPresetSetMessage(ulPreset, ulSection)) vAddCommsMessage(pc);
}

void CBrumoDevice::vSendDeviceName() {
  // The field keeps 49 characters and a NUL; the name kept here may be 50.
  UCHAR aucPayload[4 + DSP_DEVICE_NAME_SIZE] = {};
  vXPPutLONG32(aucPayload, DSP_DEVICE_NAME_SIZE);
  vPutFixedName(aucPayload + 4, DSP_DEVICE_NAME_SIZE, m_strName);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_DEVICE_NAME, aucPayload, sizeof(aucPayload),
                ulTimeout(BRUMO_EXTERNAL_TIMEOUT_MS), false);
}

bool CBrumoDevice::bLockedSettingsSupported() {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const ULONG32 ulVersion = m_sDeviceInfo.ulFirmwareVersion;
  return ulVersion == 0 || ulVersion > BRUMO_LOCKED_SETTINGS_MIN_FIRMWARE;
}

void CBrumoDevice::vSynchroniseSettings(ULONG32 ulMode) {
  // A new session starts with no transfer running (a link that dropped in
  // the middle of one leaves the flag behind).
  m_sGetSetPresetInfo = GetSetPresetInfo();
  const ULONG32 ulZero = 0;
  if (ulMode == 1) {
    bool bLocked = m_cCurrentSettings.bAnyLocked();
    for (ULONG32 n = 0; n < BRUMO_NUM_SAVED_PRESETS && !bLocked; ++n) bLocked = m_cPresetSettings[n].bAnyLocked();
    const ULONG32 ulVersion = m_sDeviceInfo.ulFirmwareVersion;
    const bool bLockedFirmware = ulVersion >= 1 && ulVersion <= BRUMO_LOCKED_SETTINGS_MIN_FIRMWARE;
    if (!(bLocked && bLockedFirmware)) {
      vSendDeviceName();
      vSendPreset(0);
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_DEVICE_INFO, &ulZero, 4, BRUMO_TIMEOUT_MS, false);
      vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, CURRENT_SETTINGS_SENT, &ulZero, 4,
                    ulTimeout(BRUMO_SETTINGS_SENT_EXTERNAL_TIMEOUT_MS), false);
      for (ULONG32 n = 1; n <= BRUMO_NUM_SAVED_PRESETS; ++n)
        if (m_ucPresetUsed[n - 1] == 1) vSendPreset(n);
      return;
    }
    // The warning is shown on the main thread, never under this mutex; the
    // pull starts at once.
    CCore* pcCore = m_pcCore;
    pcCore->vPostToMainThread([pcCore]() {
      const std::string strText =
          "Cannot load locked settings into this firmware version. Getting settings from device instead";
      if (sHooks().fnWarning)
        sHooks().fnWarning(strText);
      else
        pcCore->bMessageBox(strText, 0);
    });
  }
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_DEVICE_INFO, &ulZero, 4, BRUMO_TIMEOUT_MS, false);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_PRESET_INFO, &ulZero, 4, BRUMO_TIMEOUT_MS, false);
  for (ULONG32 c = 0; c < ulGetNumChannels(); ++c)
    vQueueRequest(static_cast<LONG32>(c), GET_DEVICE_INFO, &ulZero, 4, BRUMO_TIMEOUT_MS, false);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, GET_PRESET_STATUS, &ulZero, 4,
                ulTimeout(BRUMO_PRESET_STATUS_EXTERNAL_TIMEOUT_MS), false);
}

// --- recalls ---

void CBrumoDevice::vCopyPresetHeader(BrumoDeviceMemoryInfo& sTo, const BrumoDeviceMemoryInfo& sFrom,
                                     ULONG32 ulRecallFlags) {
  std::memcpy(sTo.ucPresetName, sFrom.ucPresetName, sizeof(sTo.ucPresetName));
  for (ULONG32 n = 0; n < BRUMO_NUM_CHANNELS; ++n) {
    const bool bInput = n < BRUMO_MAX_INPUTS;
    if (ulRecallFlags & (bInput ? BRUMO_RECALL_NO_INPUTS : BRUMO_RECALL_NO_OUTPUTS)) continue;
    std::memcpy(sTo.ucChannelNames[n], sFrom.ucChannelNames[n], DSP_CHANNEL_NAME_SIZE);
    sTo.ucLinkMask[n] = sFrom.ucLinkMask[n];
  }
  sTo.vCopySettingsWords(sFrom, true);
  std::memcpy(sTo.ucReserved5, sFrom.ucReserved5, sizeof(sTo.ucReserved5));
}

void CBrumoDevice::vApplyPresetRecall(ULONG32 ulSlot) {
  if (ulSlot >= BRUMO_MAX_NUM_PRESETS || m_ucPresetUsed[ulSlot] != 1) return;
  vXPTrace("RECALL_PRESET %d\n", static_cast<int>(ulSlot + 1));
  const CBrumoProcObjs& cFrom = m_cPresetSettings[ulSlot];
  CBrumoProcObjs& cTo = m_cCurrentSettings;
  const ULONG32 ulFlags = m_sPresetMemoryInfo[ulSlot].ulRecallFlags;
  if (!(ulFlags & BRUMO_RECALL_NO_INPUTS)) {
    for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i) {
      cTo.m_cGain[i] = cFrom.m_cGain[i];
      cTo.m_cDelay[i] = cFrom.m_cDelay[i];
      cTo.m_cCompressor[i] = cFrom.m_cCompressor[i];
      for (ULONG32 b = 0; b < BRUMO_NUM_INPUT_PEQ; ++b) cTo.m_cInputPEQ[i][b] = cFrom.m_cInputPEQ[i][b];
      cTo.m_cInputHPF[i] = cFrom.m_cInputHPF[i];
      for (ULONG32 b = 0; b < BRUMO_NUM_DEQ; ++b) cTo.m_cInputDEQ[i][b] = cFrom.m_cInputDEQ[i][b];
      cTo.m_cGEQ[i] = cFrom.m_cGEQ[i];
    }
  }
  if (!(ulFlags & BRUMO_RECALL_NO_MATRIX))
    for (ULONG32 i = 0; i < BRUMO_MAX_INPUTS; ++i)
      for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) cTo.m_cMatrixGain[i][o] = cFrom.m_cMatrixGain[i][o];
  if (!(ulFlags & BRUMO_RECALL_NO_OUTPUTS)) {
    for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) {
      const ULONG32 c = BRUMO_MAX_INPUTS + o;
      cTo.m_cGain[c] = cFrom.m_cGain[c];
      cTo.m_cDelay[c] = cFrom.m_cDelay[c];
      cTo.m_cLimiter[o] = cFrom.m_cLimiter[o];
      for (ULONG32 b = 0; b < BRUMO_NUM_OUTPUT_PEQ; ++b) cTo.m_cOutputPEQ[o][b] = cFrom.m_cOutputPEQ[o][b];
      cTo.m_cOutputHPF[o] = cFrom.m_cOutputHPF[o];
      cTo.m_cOutputLPF[o] = cFrom.m_cOutputLPF[o];
    }
  }
  vCopyPresetHeader(m_sCurrentMemoryInfo, m_sPresetMemoryInfo[ulSlot], ulFlags);
  // "Mute On Recall" of the recalled slot, as the unit applies it.
  if (!(ulFlags & BRUMO_RECALL_NO_MUTE))
    for (ULONG32 o = 0; o < BRUMO_MAX_OUTPUTS; ++o) cTo.m_cGain[BRUMO_MAX_INPUTS + o].m_ucFlags |= 0x1;
  m_sDeviceInfo.ucCurrentPreset = static_cast<UCHAR>(ulSlot + 1);
  vPostPanelRedrawAll();
}
