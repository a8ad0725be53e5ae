// The Scarn parameters: the device-level ones (views, names, firmware,
// identify, the sample rate, the file and sheet actions; the presets are
// ScarnDevicePresets.cpp) and the channel-level ones, a processing object of
// the current settings each. A channel edit spreads to the channels linked
// with the one addressed (in the model only: the unit links them itself);
// an output's limiter follows its high-pass filter while its attack is
// automatic.
//
// Locking: m_cMutex is taken around each change of the model and the queue
// only; sheets, panel calls, synchronous core messages and calls back into
// the system object (which re-enter vSetParameter for the limiters) run with
// it released.
#include <cstring>
#include <mutex>
#include <string>

#include "Core/CommsMessage.h"
#include "Core/Controls/ControlPlatform.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/Trelis/ScarnDevice.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/ProcObjs/WrapArithmetic.h"
#include "Core/XPAssert.h"

namespace {

enum : ULONG32 {
  DEVICE_NAME_KEPT = 50,  // a longer name is cut to its first 49 characters
  DEVICE_NAME_CUT = 49,
  CHANNEL_NAMES_SIZE = SCARN_BLOCK_CHANNELS * SCARN_CHANNEL_NAME_SIZE,  // 96
  CHANNEL_NAMES_EXTERNAL_TIMEOUT_MS = 500,
  SAMPLE_RATE_TIMEOUT_MS = 50,
  ALL_GRAPHS = 0xFFFFFFFF
};

bool bIsMeter(ULONG32 ulObject) {
  return ulObject >= CScarnDevice::SCARN_OBJ_LEVEL_METER && ulObject <= CScarnDevice::SCARN_OBJ_INPUT_METER2;
}

}  // namespace

CScarnDevice::SCommandGlue& CScarnDevice::sGlue() {
  static SCommandGlue s;
  return s;
}

// --- objects ---

CProcObj* CScarnDevice::pcGetObject(const CParamRef& cRef) {
  const ULONG32 c = cRef.ulGetChannel();
  const ULONG32 ulInputs = ulGetNumInputChannels();
  if (c >= ulGetNumChannels()) return nullptr;
  const bool bInput = c < ulInputs;
  const ULONG32 o = c - ulInputs;
  const ULONG32 i = cRef.ulGetIndex();
  const ULONG32 s = cRef.ulGetSubChannel();
  CScarnProcObjs& b = m_cProcObjs;
  // A word out of range (a damaged control or wall-panel entry) names no
  // object: never an assertion.
  switch (cRef.ulGetObject()) {
    case SCARN_OBJ_GAIN:
      return &b.m_cGain[c];
    case SCARN_OBJ_MATRIX:
      // The index word holds the device's id: not an address.
      return !bInput && s < ulInputs ? &b.m_cMatrixGain[s][o] : nullptr;
    case SCARN_OBJ_DELAY:
      return &b.m_cDelay[c];
    case SCARN_OBJ_FILTER:
      return poGetPEQ(c, i);
    case SCARN_OBJ_LIMITER:
      return bInput ? nullptr : &b.m_cLimiter[o];
    case SCARN_OBJ_COMPRESSOR:
      return bInput ? &b.m_cCompressor[c] : nullptr;
    case SCARN_OBJ_DEQ:
      return poGetDEQ(c, i);
    case SCARN_OBJ_LEVEL_METER:
      return &b.m_cLevelMeter[c];
    case SCARN_OBJ_LIMITER_METER:
      return bInput ? nullptr : &b.m_cLimiterMeter[o];
    case SCARN_OBJ_DEQ_METER:
      if (i >= SCARN_NUM_DEQ) return nullptr;
      return bInput ? &b.m_cInputDEQMeter[c][i] : &b.m_cOutputDEQMeter[o][i];
    case SCARN_OBJ_INPUT_METER2:
      return bInput ? &b.m_cInputMeter2[c] : nullptr;
    default:
      return nullptr;
  }
}

CFilterObj* CScarnDevice::poGetPEQ(ULONG32 ulChannel, ULONG32 ulIndex) {
  const ULONG32 ulInputs = ulGetNumInputChannels();
  CScarnProcObjs& b = m_cProcObjs;
  if (ulChannel < ulInputs) {
    if (ulIndex < SCARN_NUM_INPUT_PEQ) return &b.m_cInputPEQ[ulChannel][ulIndex];
    return ulIndex == SCARN_INPUT_HPF ? &b.m_cInputHPF[ulChannel] : nullptr;
  }
  if (ulChannel >= ulGetNumChannels()) return nullptr;
  const ULONG32 o = ulChannel - ulInputs;
  if (ulIndex < SCARN_NUM_OUTPUT_PEQ) return &b.m_cOutputPEQ[o][ulIndex];
  return ulIndex == SCARN_OUTPUT_HPF ? &b.m_cOutputHPF[o] : ulIndex == SCARN_OUTPUT_LPF ? &b.m_cOutputLPF[o] : nullptr;
}

CDEQObj* CScarnDevice::poGetDEQ(ULONG32 ulChannel, ULONG32 ulBand) {
  const ULONG32 ulInputs = ulGetNumInputChannels();
  if (ulChannel >= ulGetNumChannels() || ulBand >= SCARN_NUM_DEQ) return nullptr;
  return ulChannel < ulInputs ? &m_cProcObjs.m_cInputDEQ[ulChannel][ulBand]
                              : &m_cProcObjs.m_cOutputDEQ[ulChannel - ulInputs][ulBand];
}

std::vector<ULONG32> CScarnDevice::cLinkedChannels(ULONG32 ulChannel) {
  std::vector<ULONG32> c;
  for (ULONG32 j = 0; j < ulGetNumChannels(); ++j)
    if (j == ulChannel || bChannelsLinked(ulChannel, j)) c.push_back(j);
  return c;
}

// --- writing ---

void CScarnDevice::vSetParameter(CParam* pcParam, bool bSend, bool bKeep) {
  XP_ASSERT(pcParam->pcGetParamRef()->ulGetDeviceID() == m_ulDeviceID);
  if (pcParam->cGetParamRef().ulGetChannel() == DEVICE_LEVEL_CHANNEL)
    vSetDeviceParameter(pcParam);
  else
    vSetChannelParameter(pcParam, bSend, bKeep);
}

void CScarnDevice::vSetChannelParameter(CParam* pcParam, bool bSend, bool bKeep) {
  const CParamRef cRef = pcParam->cGetParamRef();
  const ULONG32 c = cRef.ulGetChannel();
  const ULONG32 k = cRef.ulGetObject();
  const ULONG32 p = cRef.ulGetParameter();
  const ULONG32 ulInputs = ulGetNumInputChannels();

  std::vector<ULONG32> cGroup;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (!pcGetObject(cRef)) return;
    cGroup = cLinkedChannels(c);
  }

  CCommsMessage* pcMessage = nullptr;
  std::vector<CParam> cLinked;
  auto fnObject = [this](const CParamRef& r) { return pcGetObject(r); };
  if (bIsMeter(k) || k == SCARN_OBJ_MATRIX) {
    // Meters build no message; a crosspoint never reaches another one.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    pcMessage = pcGetObject(cRef)->pcSetParameter(pcParam, true);
  } else if (k == SCARN_OBJ_FILTER) {
    for (ULONG32 j : cGroup) {
      CParam cCopy = *pcParam;
      cCopy.pcGetParamRef()->vSetChannel(j);
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        if (j == c) {
          pcMessage = pcGetObject(cRef)->pcSetParameter(pcParam, true);
        } else if (CProcObj* pcObject = pcGetObject(cCopy.cGetParamRef())) {
          delete pcObject->pcSetParameter(&cCopy, false);
        }
      }
      if (j != c) {
        std::vector<CXPRect> cRects;
        m_pcCore->vUpdatePanelsForParameter(&cCopy, cRects, nullptr);
      }
      // An output's limiter follows its high-pass filter while its attack
      // is automatic; for c this is queued before the filter's message.
      if (j >= ulInputs && cRef.ulGetIndex() == SCARN_OUTPUT_HPF &&
          (p == FILTEROBJ_PARAM_FREQ || p == FILTEROBJ_PARAM_BYPASS)) {
        const CParamRef cAuto(m_ulDeviceID, j, SCARN_OBJ_LIMITER, LIMITEROBJ_PARAM_AUTO, 0, 0);
        if (cGetParameter(cAuto).ulGetValue() == 1)
          vSetDSPAttackFrequency(j, ulDSPAttackFrequency(j, SCARN_OUTPUT_HPF), bSend && j == c);
      }
    }
  } else {
    // An automatic attack starts from the addressed output's high-pass
    // filter, in every limiter of the group (model only).
    if (k == SCARN_OBJ_LIMITER && p == LIMITEROBJ_PARAM_AUTO && pcParam->ulGetValue() == 1) {
      const ULONG32 ulFrequency = ulDSPAttackFrequency(c, SCARN_OUTPUT_HPF);
      for (ULONG32 j : cGroup) vSetDSPAttackFrequency(j, ulFrequency, false);
    }
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // Mute and polarity stay with the channel addressed.
    pcMessage = pcDSPSpreadEdit(pcParam, cGroup, fnObject, cLinked);
  }

  for (CParam& cCopy : cLinked) {
    std::vector<CXPRect> cRects;
    m_pcCore->vUpdatePanelsForParameter(&cCopy, cRects, nullptr);
  }
  // Mutes and meters never mark the current preset modified, nor do values
  // the unit reports or a recall applies.
  vEndChannelEdit(pcMessage, !bIsMeter(k) && !(k == SCARN_OBJ_GAIN && p == GAINOBJ_PARAM_FLAG0),
                  m_bUpdatingFromDevice, bSend, bKeep);
}

void CScarnDevice::vSetDeviceParameter(CParam* pcParam) {
  const CParamRef cRef = pcParam->cGetParamRef();
  const ULONG32 p = cRef.ulGetParameter();
  auto fnGlue = [this](const std::function<void(CScarnDevice*)>& fn) {
    if (fn) fn(this);
  };
  switch (p) {
    case SCARN_PARAM_VIEW_MIXER:
      vShowView(0, ~0u);
      return;
    case SCARN_PARAM_VIEW_EQ:
    case SCARN_PARAM_VIEW_DEQ:
      vShowView(p, cRef.ulGetSubChannel());
      return;
    case SCARN_PARAM_SELECT_CHANNEL:
      if (CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this)) vShowView(pcPanel->m_ulActivePage, cRef.ulGetObject());
      return;
    case SCARN_PARAM_DEVICE_NAME:
      vSetDeviceName(pcParam->strGetValue());
      return;
    case SCARN_PARAM_CHANNEL_NAME:
      vSetChannelName(cRef.ulGetObject(), pcParam->strGetValue());
      return;
    case SCARN_PARAM_UPGRADE_FIRMWARE:
      vRunFirmwareSheet();
      return;
    case SCARN_PARAM_FLASH_ID: {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      vSendFlashID();
      return;
    }
    case SCARN_PARAM_STORE_PRESET:
      vStoreSelectedPreset();
      return;
    case SCARN_PARAM_RECALL_PRESET:
      vRecallSelectedPreset();
      return;
    case SCARN_PARAM_DELETE_PRESET:
      vDeleteSelectedPreset();
      return;
    case SCARN_PARAM_RENAME_PRESET: {
      CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
      bool bUsed;
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        bUsed = m_ulSelectedPreset < SCARN_MAX_NUM_PRESETS && m_ucPresetUsed[m_ulSelectedPreset] != 0;
      }
      if (pcPanel && bUsed) pcPanel->vStartPresetRename();
      return;
    }
    case SCARN_PARAM_PRESET_NAME:
      vSetPresetName(cRef.ulGetIndex(), pcParam->strGetValue());
      return;
    case SCARN_PARAM_PRESET_LIST:
      if (cRef.ulGetIndex() < SCARN_NUM_LISTED_PRESETS)
        vSetPresetName(cRef.ulGetIndex(), pcParam->strGetValue());
      else if (cRef.ulGetIndex() == SCARN_PRESET_LIST_SELECTION)
        vSelectPreset(pcParam);
      return;
    case SCARN_PARAM_PRESET_RECALL_FLAG:
      vWriteRecallFlag(cRef.ulGetIndex(), cRef.ulGetSubChannel(), pcParam->ulGetValue() == 1);
      return;
    case SCARN_PARAM_SAMPLE_RATE:
      vToggleSampleRate();
      return;
    case SCARN_PARAM_SAVE_LIBRARY_FILE:
      fnGlue(sGlue().fnSaveLibrary);
      return;
    case SCARN_PARAM_OPEN_LIBRARY_FILE:
      fnGlue(sGlue().fnOpenLibrary);
      return;
    case SCARN_PARAM_LINKING:
      fnGlue(sGlue().fnRunLinkingSheet);
      return;
    case SCARN_PARAM_SAVE_PRESET_FILE:
      fnGlue(bIsShiftKeyDown() ? sGlue().fnSaveLockedPreset : sGlue().fnSavePresetFile);
      return;
    case SCARN_PARAM_OPEN_PRESET_FILE:
      fnGlue(sGlue().fnOpenPresetFile);
      return;
    default:
      // 18 (the current-settings name) and numbers above 21: nothing.
      return;
  }
}

void CScarnDevice::vShowView(ULONG32 ulView, ULONG32 ulChannel) {
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  if (!pcPanel) return;
  // The panel only makes channels of the device active.
  if (ulChannel < ulGetNumChannels()) pcPanel->m_ulActiveChannel = ulChannel;
  pcPanel->vShowDevicePage(ulView);
  vRedrawPanelAllNow();
}

void CScarnDevice::vRedrawPanelAllNow() {
  if (CBaseControlPanel* pcPanel = pcGetControlPanel())
    m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcPanel));
}

void CScarnDevice::vSetDeviceName(const std::string& strText) {
  // A name of 50 characters is kept whole here (the unit gets 49 of it); a
  // longer one is cut to 49.
  const std::string strName = strText.size() > DEVICE_NAME_KEPT ? strText.substr(0, DEVICE_NAME_CUT) : strText;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_strName = strName;
    vQueueDeviceName();
  }
  vPostDeviceRenamed(pcGetControlPanel());
}

void CScarnDevice::vQueueDeviceName() { vQueueDeviceNameMessage(m_ulInternalTimeoutMs); }

void CScarnDevice::vSetChannelName(ULONG32 ulSlot, const std::string& strText) {
  if (ulSlot >= SCARN_BLOCK_CHANNELS) return;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_sCurrentMemoryInfo.vSetChannelName(ulSlot, strText);
  UCHAR auc[4 + CHANNEL_NAMES_SIZE];
  vXPPutLONG32(auc, CHANNEL_NAMES_SIZE);
  std::memcpy(auc + 4, &m_sCurrentMemoryInfo.szChannelNames[0][0], CHANNEL_NAMES_SIZE);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_CHANNEL_NAMES, auc, sizeof(auc),
                ulTimeout(CHANNEL_NAMES_EXTERNAL_TIMEOUT_MS), false);
}

void CScarnDevice::vToggleSampleRate() {
  ULONG32 ulRate;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    ulRate = m_sDeviceInfo.ulSampleRate == 48000 ? 96000 : 48000;
    m_sDeviceInfo.ulSampleRate = ulRate;
    vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_SAMPLE_RATE, &ulRate, 4, SAMPLE_RATE_TIMEOUT_MS, false);
  }
  // The panel's refresh takes the unit's rate.
  if (CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this)) {
    pcPanel->vRefreshFromDevice();
    vRedrawPanelAllNow();
  }
}

void CScarnDevice::vRunFirmwareSheet() {
  const ULONG32 ulSlot = ulScarnFirmwareSlot(m_ulDeviceType);
  // No image found for the model's group: the sheet gets an empty path.
  const sFirmwareInfo sImage = ulSlot < FIRMWARE_NUM_SLOTS ? m_pcCore->cGetFirmwareInfo(ulSlot) : sFirmwareInfo();
  const ULONG32 ulResult = pcGetFamilyDialogs()->ulRunFirmwareUploadSheet(this, sImage.strPath);
  // Only a finished upload gives the unit the image's version; a cancelled
  // or failed one keeps the version the unit reported.
  if (ulResult == 1) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    m_sDeviceInfo.ulFirmwareVersion = sImage.ulVersion;
  }
  vRedrawPanelAllNow();
}

// --- reading ---

CParam CScarnDevice::cGetParameter(CParamRef cParamRef) {
  XP_ASSERT(cParamRef.ulGetDeviceID() == m_ulDeviceID);
  if (cParamRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return cGetDeviceParameter(cParamRef);
  const ULONG32 c = cParamRef.ulGetChannel();
  const ULONG32 k = cParamRef.ulGetObject();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cParamRef);
  if (!pcObject) return CParam();
  // The output meter's second reading is the limiter's threshold over the
  // output reference level, online or not.
  if (k == SCARN_OBJ_LEVEL_METER && cParamRef.ulGetParameter() == 1) {
    const ULONG32 ulInputs = ulGetNumInputChannels();
    if (c < ulInputs) return CParam::cMakeGain(cParamRef, 0);
    return CParam::cMakeGain(cParamRef,
                             lWrapSub(m_cProcObjs.m_cLimiter[c - ulInputs].m_lThreshold, lGetOutputReferenceLevel()));
  }
  LONG32 lOffline = 0;
  if (!bIsConnected() && bDSPOfflineMeter(k, lOffline)) return CParam::cMakeGain(cParamRef, lOffline);
  return pcObject->cGetParameterOf(cParamRef);
}

CParam CScarnDevice::cGetDeviceParameter(const CParamRef& cRef) {
  const ULONG32 p = cRef.ulGetParameter();
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  switch (p) {
    case SCARN_PARAM_VIEW_MIXER:
    case SCARN_PARAM_VIEW_EQ:
    case SCARN_PARAM_VIEW_DEQ:
      return pcPanel ? cDSPBool(cRef, pcPanel->m_ulActivePage == p) : CParam();
    case SCARN_PARAM_SELECT_CHANNEL:
      return pcPanel ? cDSPBool(cRef, pcPanel->m_ulActiveChannel == cRef.ulGetObject()) : CParam();
    case SCARN_PARAM_UPGRADE_FIRMWARE:
      return cDSPBool(cRef, false);
    case SCARN_PARAM_PRESET_LIST:
    case SCARN_PARAM_PRESET_RECALL_FLAG:
    case SCARN_PARAM_CURRENT_SETTINGS_NAME:
      return cGetPresetParameter(cRef);
    default:
      break;
  }
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (p == SCARN_PARAM_DEVICE_NAME) return CParam(cRef, m_strName);
  if (p == SCARN_PARAM_CHANNEL_NAME) return CParam(cRef, m_sCurrentMemoryInfo.strGetChannelName(cRef.ulGetObject()));
  return CParam();
}

bool CScarnDevice::bParameterEnabled(CParamRef cRef) {
  XP_ASSERT(cRef.ulGetDeviceID() == m_ulDeviceID);
  if (cRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return true;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cRef);
  return pcObject ? pcObject->bParameterEnabled(cRef) : false;
}

bool CScarnDevice::bParameterHidden(CParamRef cRef) {
  XP_ASSERT(cRef.ulGetDeviceID() == m_ulDeviceID);
  if (cRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return false;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cRef);
  return pcObject ? pcObject->bParameterHidden(cRef) : false;
}
