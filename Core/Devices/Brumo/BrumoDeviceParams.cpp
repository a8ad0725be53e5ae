// Reads and writes of the Brumo channel parameters: a channel reference names
// one processing object of the current settings. An edit spreads to the
// channels linked with the one addressed (in the model only: the unit links
// them itself through the link masks), is refused by the lock options while
// the device is locked with the restricted control panel, and drives the
// routing mode, the limiters' automatic attack and the wall panels' gains.
// Device-level references are the commands (BrumoDeviceCommands.cpp).
//
// Locking: m_cMutex is taken around each change of the model and the queue
// only; calls back into the system object (which re-enter vSetParameter for
// the limiters and the links) and the wall panels' gains run with it
// released.
#include <string>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Brumo/BrumoDevice.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/RoutingMode.h"
#include "Core/XPAssert.h"

namespace {

// Lock options of the device-level buttons (bits of ulRestrictionFlags).
enum : ULONG32 { LOCK_EDIT_OUTPUT_EQ = 14, LOCK_EDIT_INPUT_GEQ = 16 };

bool bIsMeter(ULONG32 ulObject) { return ulObject >= BRUMO_OBJ_LEVEL_METER && ulObject <= BRUMO_OBJ_COMP_LEVEL_METER; }

// The lock options of a Brumo channel edit as a mask (edit and view bit);
// 0 for an edit none refuses. Only the gain, mute and polarity of a gain
// object have options.
ULONG32 ulLockMask(const CParamRef& cRef, bool bEditBitOnly) {
  const ULONG32 k = cRef.ulGetObject();
  const ULONG32 p = cRef.ulGetParameter();
  if (k == BRUMO_OBJ_GAIN && p > GAINOBJ_PARAM_FLAG1) return 0;
  ULONG32 ulEdit = 0, ulView = 0;
  if (!bDSPLockBits(k, p, cRef.ulGetChannel() < BRUMO_MAX_INPUTS, ulEdit, ulView)) return 0;
  return bEditBitOnly ? 1u << ulEdit : (1u << ulEdit) | (1u << ulView);
}

// Channels of a link group up to and including c, and those after it.
void vSplitAt(const std::vector<ULONG32>& cGroup, ULONG32 c, std::vector<ULONG32>& cUpTo,
              std::vector<ULONG32>& cAfter) {
  for (ULONG32 k : cGroup) (k <= c ? cUpTo : cAfter).push_back(k);
}

}  // namespace

// --- objects ---

CProcObj* CBrumoDevice::pcGetObject(const CParamRef& cRef) {
  const ULONG32 c = cRef.ulGetChannel();
  if (c >= BRUMO_NUM_CHANNELS) return nullptr;
  const bool bInput = c < BRUMO_MAX_INPUTS;
  const ULONG32 o = c - BRUMO_MAX_INPUTS;
  const ULONG32 i = cRef.ulGetIndex();
  const ULONG32 s = cRef.ulGetSubChannel();
  CBrumoProcObjs& b = m_cCurrentSettings;
  switch (cRef.ulGetObject()) {
    case BRUMO_OBJ_GAIN:
      return &b.m_cGain[c];
    case BRUMO_OBJ_MATRIX:
      // The index word holds the device's id: not an address.
      return !bInput && s < BRUMO_MAX_INPUTS ? &b.m_cMatrixGain[s][o] : nullptr;
    case BRUMO_OBJ_DELAY:
      return &b.m_cDelay[c];
    case BRUMO_OBJ_FILTER:
      if (bInput) return i < BRUMO_NUM_INPUT_PEQ ? &b.m_cInputPEQ[c][i] : i == BRUMO_INPUT_HPF ? &b.m_cInputHPF[c] : nullptr;
      if (i < BRUMO_NUM_OUTPUT_PEQ) return &b.m_cOutputPEQ[o][i];
      return i == BRUMO_OUTPUT_HPF ? &b.m_cOutputHPF[o] : i == BRUMO_OUTPUT_LPF ? &b.m_cOutputLPF[o] : nullptr;
    case BRUMO_OBJ_LIMITER:
      return bInput ? nullptr : &b.m_cLimiter[o];
    case BRUMO_OBJ_COMPRESSOR:
      return bInput ? &b.m_cCompressor[c] : nullptr;
    case BRUMO_OBJ_DEQ:
      return bInput && i < BRUMO_NUM_DEQ ? &b.m_cInputDEQ[c][i] : nullptr;
    case BRUMO_OBJ_LEVEL_METER:
      return &b.m_cLevelMeter[c];
    case BRUMO_OBJ_LIMITER_METER:
      return bInput ? nullptr : &b.m_cLimiterMeter[o];
    case BRUMO_OBJ_DEQ_METER:
      return bInput && i < BRUMO_NUM_DEQ ? &b.m_cInputDEQMeter[c][i] : nullptr;
    case BRUMO_OBJ_COMP_LEVEL_METER:
      return bInput ? &b.m_cCompressorMeter[c] : nullptr;
    case BRUMO_OBJ_GEQ:
      return bInput && i < GEQ_NUM_BANDS ? &b.m_cGEQ[c] : nullptr;
    default:
      return nullptr;
  }
}

CFilterObj* CBrumoDevice::poGetPEQ(ULONG32 ulChannel, ULONG32 ulIndex) {
  XP_ASSERT(ulChannel < BRUMO_NUM_CHANNELS);
  XP_ASSERT(ulIndex <= (ulChannel < BRUMO_MAX_INPUTS ? BRUMO_INPUT_HPF : BRUMO_OUTPUT_LPF));
  return static_cast<CFilterObj*>(pcGetObject(CParamRef(m_ulDeviceID, ulChannel, BRUMO_OBJ_FILTER, 0, ulIndex, 0)));
}

CDEQObj* CBrumoDevice::poGetDEQ(ULONG32 ulChannel, ULONG32 ulBand) {
  XP_ASSERT(ulBand < BRUMO_NUM_DEQ);
  return static_cast<CDEQObj*>(pcGetObject(CParamRef(m_ulDeviceID, ulChannel, BRUMO_OBJ_DEQ, 0, ulBand, 0)));
}

CGEQObj* CBrumoDevice::poGetGEQ(ULONG32 ulChannel) {
  return ulChannel < BRUMO_MAX_INPUTS ? &m_cCurrentSettings.m_cGEQ[ulChannel] : nullptr;
}

std::string CBrumoDevice::strGetChannelName(ULONG32 ulChannel) {
  if (ulChannel >= BRUMO_NUM_CHANNELS) return std::string();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strFixedName(m_sCurrentMemoryInfo.ucChannelNames[ulChannel], DSP_CHANNEL_NAME_SIZE);
}

bool CBrumoDevice::bGetPresetRecallOption(ULONG32 ulSlot, ULONG32 ulOption) {
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (ulSlot >= BRUMO_NUM_SAVED_PRESETS || m_ucPresetUsed[ulSlot] != 1) return false;
  return bDSPRecallOption(m_sPresetMemoryInfo[ulSlot].ulRecallFlags, ulOption);
}

// --- editing ---

void CBrumoDevice::vSetParameter(CParam* pcParam, bool bSend, bool bKeep) {
  XP_ASSERT(pcParam->pcGetParamRef()->ulGetDeviceID() == m_ulDeviceID);
  if (pcParam->cGetParamRef().ulGetChannel() == DEVICE_LEVEL_CHANNEL)
    vSetDeviceParameter(pcParam);
  else
    vSetChannelParameter(pcParam, bSend, bKeep);
}

void CBrumoDevice::vSendGainsToWallPanels() {
  UCHAR auc[DSP_WALL_PANEL_GAINS_SIZE];
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vDSPWallPanelGains(m_ulDeviceType, m_cMACAddress, m_cCurrentSettings, auc);
  }
  m_pcCore->vSendControlPanelGains(sizeof(auc), auc);
}

void CBrumoDevice::vSetChannelParameter(CParam* pcParam, bool bSend, bool bKeep) {
  const CParamRef cRef = pcParam->cGetParamRef();
  const ULONG32 c = cRef.ulGetChannel();
  const ULONG32 k = cRef.ulGetObject();
  const ULONG32 p = cRef.ulGetParameter();

  CCommsMessage* pcMessage = nullptr;
  std::vector<CParam> cLinked;
  bool bRefused = false;
  bool bModeDropped = false;
  std::vector<ULONG32> cGroup;
  auto fnObject = [this](const CParamRef& r) { return pcGetObject(r); };
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // A word out of range (a damaged control or wall-panel entry) names no
    // object and changes nothing.
    if (!pcGetObject(cRef)) return;
    bRefused = bSend && bDSPLockOptionSet(m_sDeviceInfo.ulLockCode, m_sDeviceInfo.ulRestrictionFlags,
                                          ulLockMask(cRef, false));
    cGroup = cDSPLinkGroup(m_sCurrentMemoryInfo, c);
  }

  if (bIsMeter(k)) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    if (CProcObj* pcObject = pcGetObject(cRef)) pcMessage = pcObject->pcSetParameter(pcParam, true);
  } else if (k == BRUMO_OBJ_MATRIX) {
    if (!bRefused) {
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        // A crosspoint of its own leaves the crossover modes, unless the
        // routing wizard (or a channel report) is setting the mode's
        // crosspoints.
        if (m_sCurrentMemoryInfo.ucRoutingMode > ROUTING_MODE_FREE_ROUTING && !m_bRoutingWizardOpen) {
          m_sCurrentMemoryInfo.ucRoutingMode = ROUTING_MODE_FREE_ROUTING;
          vSendChannelNamesAndRouting();
          bModeDropped = true;
        }
        pcMessage = pcGetObject(cRef)->pcSetParameter(pcParam, true);
      }
      if (bModeDropped && m_pcControlPanel) {
        vShowPanelPage(m_ulPanelPage);
        m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_DEVICE_PANEL, reinterpret_cast<uintptr_t>(m_pcControlPanel));
      }
      if (bSend && p == GAINOBJ_PARAM_GAIN) vSendGainsToWallPanels();
    }
  } else if (k == BRUMO_OBJ_FILTER) {
    if (!bRefused) {
      for (ULONG32 j : cGroup) {
        CParam cCopy = *pcParam;
        cCopy.pcGetParamRef()->vSetChannel(j);
        {
          std::lock_guard<std::mutex> cLock(m_cMutex);
          if (j == c)
            pcMessage = pcGetObject(cRef)->pcSetParameter(pcParam, true);
          else
            delete pcGetObject(cCopy.cGetParamRef())->pcSetParameter(&cCopy, false);
        }
        if (j != c) {
          std::vector<CXPRect> cRects;
          m_pcCore->vUpdatePanelsForParameter(&cCopy, cRects, nullptr);
        }
        // The limiter of an output follows its high-pass filter while its
        // attack is automatic.
        if (j >= BRUMO_MAX_INPUTS && cRef.ulGetIndex() == BRUMO_OUTPUT_HPF &&
            (p == FILTEROBJ_PARAM_FREQ || p == FILTEROBJ_PARAM_BYPASS)) {
          const CParamRef cAuto(m_ulDeviceID, j, BRUMO_OBJ_LIMITER, LIMITEROBJ_PARAM_AUTO, 0, 0);
          if (cGetParameter(cAuto).ulGetValue() == 1) vSetDSPAttackFrequency(j, ulDSPAttackFrequency(j, BRUMO_OUTPUT_HPF), bSend && j == c);
        }
      }
    }
  } else {
    // An automatic attack starts from the addressed output's high-pass
    // filter, in every limiter of the group (model only).
    if (k == BRUMO_OBJ_LIMITER && p == LIMITEROBJ_PARAM_AUTO && pcParam->ulGetValue() == 1) {
      const ULONG32 ulFrequency = ulDSPAttackFrequency(c, BRUMO_OUTPUT_HPF);
      for (ULONG32 j : cGroup) vSetDSPAttackFrequency(j, ulFrequency, false);
    }
    if (!bRefused) {
      // The wall panels get the gains as they stand once the addressed
      // channel changed: linked channels after it still show their old gain.
      std::vector<ULONG32> cUpTo, cAfter;
      vSplitAt(cGroup, c, cUpTo, cAfter);
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        pcMessage = pcDSPSpreadEdit(pcParam, cUpTo, fnObject, cLinked);
      }
      if (k == BRUMO_OBJ_GAIN && bSend && p == GAINOBJ_PARAM_GAIN) vSendGainsToWallPanels();
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        delete pcDSPSpreadEdit(pcParam, cAfter, fnObject, cLinked);
      }
    }
  }

  for (CParam& cCopy : cLinked) {
    std::vector<CXPRect> cRects;
    m_pcCore->vUpdatePanelsForParameter(&cCopy, cRects, nullptr);
  }
  // A refused edit marks the preset too; mutes and meters never do.
  vEndChannelEdit(pcMessage, !bIsMeter(k) && !(k == BRUMO_OBJ_GAIN && p == GAINOBJ_PARAM_FLAG0), m_bApplyingPreset,
                  bSend, bKeep);
}

// --- reading ---

CParam CBrumoDevice::cGetParameter(CParamRef cParamRef) {
  XP_ASSERT(cParamRef.ulGetDeviceID() == m_ulDeviceID);
  if (cParamRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return cGetDeviceParameter(cParamRef);
  const ULONG32 c = cParamRef.ulGetChannel();
  const ULONG32 k = cParamRef.ulGetObject();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cParamRef);
  if (!pcObject) return CParam();
  // The level meter's second reading is the limiter's threshold on the
  // meter's scale.
  if (k == BRUMO_OBJ_LEVEL_METER && cParamRef.ulGetParameter() == 1) {
    if (c < BRUMO_MAX_INPUTS) return CParam::cMakeGain(cParamRef, 0);
    return CParam::cMakeGain(cParamRef,
                             m_cCurrentSettings.m_cLimiter[c - BRUMO_MAX_INPUTS].m_lThreshold - BRUMO_MAX_OUTPUT_LEVEL);
  }
  // Meters of a unit that is not connected fall back.
  LONG32 lOffline = 0;
  if (!m_bConnected && bDSPOfflineMeter(k, lOffline)) return CParam::cMakeGain(cParamRef, lOffline);
  return pcObject->cGetParameterOf(cParamRef);
}

bool CBrumoDevice::bParameterEnabled(CParamRef cRef) {
  XP_ASSERT(cRef.ulGetDeviceID() == m_ulDeviceID);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  const ULONG32 ulCode = m_sDeviceInfo.ulLockCode;
  const ULONG32 ulFlags = m_sDeviceInfo.ulRestrictionFlags;
  if (cRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) {
    switch (cRef.ulGetParameter()) {
      case BRUMO_PARAM_GEQ_FLAT:
        return !bDSPLockOptionSet(ulCode, ulFlags, 1u << LOCK_EDIT_INPUT_GEQ);
      // The strips' EQ buttons follow the output EQ's lock on either side.
      case BRUMO_PARAM_BYPASS_ALL_EQ:
      case BRUMO_PARAM_RESET_PEQ:
        return !bDSPLockOptionSet(ulCode, ulFlags, 1u << LOCK_EDIT_OUTPUT_EQ);
      default:
        return true;
    }
  }
  CProcObj* pcObject = pcGetObject(cRef);
  if (!pcObject) return false;
  if (bDSPLockOptionSet(ulCode, ulFlags, ulLockMask(cRef, true))) return false;
  return pcObject->bParameterEnabled(cRef);
}

bool CBrumoDevice::bParameterHidden(CParamRef cRef) {
  XP_ASSERT(cRef.ulGetDeviceID() == m_ulDeviceID);
  if (cRef.ulGetChannel() == DEVICE_LEVEL_CHANNEL) return false;
  std::lock_guard<std::mutex> cLock(m_cMutex);
  CProcObj* pcObject = pcGetObject(cRef);
  return pcObject ? pcObject->bParameterHidden(cRef) : false;
}

CParam CBrumoDevice::cGetDeviceParameter(const CParamRef& cRef) {
  const ULONG32 p = cRef.ulGetParameter();
  const ULONG32 i = cRef.ulGetIndex();
  const ULONG32 ulOf = cRef.ulGetObject();
  auto cBool = [&cRef](bool b) { return cDSPBool(cRef, b); };
  std::lock_guard<std::mutex> cLock(m_cMutex);
  if (p <= BRUMO_PARAM_PAGE_MONITOR) return m_pcControlPanel ? cBool(m_ulPanelPage == p) : CParam();
  switch (p) {
    case BRUMO_PARAM_SELECT_CHANNEL:
      if (!m_pcControlPanel) return CParam();
      return cBool(bDSPLinkedWith(m_sCurrentMemoryInfo, ulOf, m_ulActiveChannel));
    case BRUMO_PARAM_DEVICE_NAME:
      return CParam(cRef, m_strName);
    case BRUMO_PARAM_VIEW_MATRIX:
    case BRUMO_PARAM_VIEW_LIMITERS:
      if (!m_pcControlPanel) return CParam();
      return cBool(m_ulPanelPage == BRUMO_PARAM_PAGE_ROUTING && m_ulPanelView == p);
    case BRUMO_PARAM_UPGRADE_FIRMWARE:
    case BRUMO_PARAM_GEQ_FLAT:
    case BRUMO_PARAM_RESET_PEQ:
      return cBool(false);
    case BRUMO_PARAM_PRESET_LIST:
      if (cRef.ulGetSubChannel() == 0 && i == PRESET_LIST_SELECTION)
        return CParam(CParamRef(m_ulDeviceID, DEVICE_LEVEL_CHANNEL, ulOf, p, i, 0), m_ulSelectedPreset, PARAM_MULTI);
      if (i >= BRUMO_NUM_SAVED_PRESETS) return CParam();
      return cDSPPresetListEntry(cRef, m_sPresetMemoryInfo[i], m_ucPresetUsed[i] == 1);
    case BRUMO_PARAM_PRESET_RECALL_OPTION:
      if (i >= BRUMO_NUM_SAVED_PRESETS || m_ucPresetUsed[i] != 1) return cBool(false);
      return cBool(bDSPRecallOption(m_sPresetMemoryInfo[i].ulRecallFlags, cRef.ulGetSubChannel()));
    case BRUMO_PARAM_CHANNEL_NAME:
      if (ulOf >= BRUMO_NUM_CHANNELS) return CParam(cRef, std::string());
      return CParam(cRef, strFixedName(m_sCurrentMemoryInfo.ucChannelNames[ulOf], DSP_CHANNEL_NAME_SIZE));
    case BRUMO_PARAM_ROUTING_MODE_TEXT: {
      const ULONG32 ulMode = m_sCurrentMemoryInfo.ucRoutingMode;
      return CParam(cRef, strRoutingModeText(ulMode));
    }
    case BRUMO_PARAM_AES_MODE:
      return CParam(cRef, i < 8 ? (m_sDeviceInfo.ucAESSetup >> i) & 1u : 0u, PARAM_MULTI);
    case BRUMO_PARAM_LINKED_CHANNEL_NAMES:
      return CParam(cRef, strDSPLinkedNames(m_sCurrentMemoryInfo, ulOf));
    case BRUMO_PARAM_CURRENT_PRESET_NAME:
      return CParam(cRef, strDSPCurrentPresetName(m_sDeviceInfo.ucCurrentPreset, m_sPresetMemoryInfo,
                                                  BRUMO_MAX_NUM_PRESETS));
    case BRUMO_PARAM_SHOW_GLOBAL_EQ:
      return cBool(m_bShowGlobalEQ);
    case BRUMO_PARAM_BYPASS_ALL_EQ:
      return cBool(i < BRUMO_NUM_CHANNELS && m_abEQBypassAll[i]);
    default:
      return CParam();
  }
}
