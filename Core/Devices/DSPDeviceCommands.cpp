// What the device-level commands of the four-input processor families queue
// and do alike: the channel names with the link masks, a preset slot's name,
// and the outputs a recall mutes in the model.
#include <mutex>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/DSPReports.h"
#include "Core/Devices/Device.h"
#include "Core/ProcObjs/GainObj.h"

void CDSPDevice::vQueueChannelNamesAndLinks(const SDSPPresetHeader& sHeader, ULONG32 ulTimeoutMs) {
  UCHAR auc[DSP_CHANNEL_NAMES_PAYLOAD];
  vDSPChannelNamesPayload(sHeader, auc);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_CHANNEL_NAMES, auc, sizeof(auc), ulTimeoutMs, false);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_ROUTING_MODE, sHeader.ucLinkMask, DSP_RECORD_CHANNELS, ulTimeoutMs,
                false);
}

bool CDSPDevice::bRenamePresetSlot(SDSPPresetHeader& sSlot, ULONG32 ulSlot, UCHAR ucCurrentPreset,
                                   const std::string& strName, ULONG32 ulTimeoutMs) {
  vPutFixedName(sSlot.ucPresetName, DSP_PRESET_NAME_SIZE, strName);
  UCHAR auc[DSP_PRESET_NAME_PAYLOAD];
  vDSPPresetNamePayload(ulSlot, sSlot, auc);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_PRESET_NAME, auc, sizeof(auc), ulTimeoutMs, true);
  return (ucCurrentPreset & 0x7F) == ulSlot + 1;
}

void CDSPDevice::vMuteOutputsInModel(ULONG32 ulFirst, ULONG32 ulCount, bool& bApplying) {
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    bApplying = true;
    // The unit mutes them itself on the recall: a reply still on its way
    // from before must not unmute them in the model.
    for (ULONG32 c = ulFirst; c < ulFirst + ulCount; ++c)
      vNoteLocalEdit(CParamRef(m_ulDeviceID, c, DSP_OBJ_GAIN, GAINOBJ_PARAM_FLAG0, 0, 0));
  }
  for (ULONG32 c = ulFirst; c < ulFirst + ulCount; ++c) {
    CParam cMute(CParamRef(m_ulDeviceID, c, DSP_OBJ_GAIN, GAINOBJ_PARAM_FLAG0, 0, 0), 1u, PARAM_BOOL);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&cMute, cRects, nullptr, false, false, true);
  }
  std::lock_guard<std::mutex> cLock(m_cMutex);
  bApplying = false;
}

void CDSPDevice::vUpdatePanelsForDeviceParameter(ULONG32 ulParameter) {
  CParam cParam = cGetParameter(CParamRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, 0, ulParameter, 0, 0));
  std::vector<CXPRect> cRects;
  m_pcCore->vUpdatePanelsForParameter(&cParam, cRects, nullptr);
}

void CDSPDevice::vPostDeviceRenamed(CBaseControlPanel* pcPanel) {
  m_pcCore->vPostUIMessage(CORE_MSG_DEVICE_RENAMED, reinterpret_cast<uintptr_t>(pcPanel));
  m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_RACK);
  m_pcCore->vPostUIMessage(CORE_MSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(static_cast<CDevice*>(this)), 1);
}
