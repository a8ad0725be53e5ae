// Writes of the Corvel channel parameters: a channel reference names one
// processing object of the current settings (channels 0-7 inputs, 8-15
// outputs on every type). An edit spreads to the channels linked with the
// one addressed (in the model only: the unit links them itself through the
// link masks), is refused by the lock options while the device is locked
// with the restricted control panel, and drives the routing mode, the
// limiters' automatic attack and the wall panels' gains. Device-level
// references are the commands (CorvelDeviceCommands.cpp); the reads are
// CorvelDeviceReads.cpp.
//
// Locking: m_cMutex is taken around each change of the model and the queue
// only; calls back into the system object (which re-enter vSetParameter for
// the limiters) and the wall panels' gains run with it released.
#include <cstring>
#include <string>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/Corvel/CorvelDevice.h"
#include "Core/Devices/Corvel/CorvelParams.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/RoutingMode.h"
#include "Core/XPAssert.h"

namespace {

bool bIsMeter(ULONG32 ulObject) {
  return ulObject >= CORVEL_OBJ_LEVEL_METER && ulObject <= CORVEL_OBJ_INPUT_METER2;
}

}  // namespace

// --- objects ---

ULONG32 CCorvelDevice::ulCorvelLockMask(const CParamRef& cRef, bool bEditBitOnly) {
  const ULONG32 k = cRef.ulGetObject();
  const ULONG32 p = cRef.ulGetParameter();
  ULONG32 ulEdit = 0, ulView = 0;
  if (k == CORVEL_OBJ_NETWORK_MATRIX) {
    ulEdit = CORVEL_LOCK_EDIT_NETWORK_MATRIX;
    ulView = ulEdit + 1;
  } else if (k == CORVEL_OBJ_NONE || (k == CORVEL_OBJ_GAIN && p > GAINOBJ_PARAM_FLAG1) ||
             !bDSPLockBits(k, p, cRef.ulGetChannel() < CORVEL_MAX_INPUTS, ulEdit, ulView)) {
    return 0;
  }
  return bEditBitOnly ? 1u << ulEdit : (1u << ulEdit) | (1u << ulView);
}

SDSPChannelTable CCorvelDevice::sChannelTable(const CorvelDeviceMemoryInfo& sHeader) {
  SDSPChannelTable s;
  s.pucLinkMasks = reinterpret_cast<const UCHAR*>(sHeader.ucLinkMask);
  s.pucNames = reinterpret_cast<const UCHAR*>(&sHeader.szChannelNames[0][0]);
  s.ulChannels = CORVEL_NUM_CHANNELS;
  s.ulFirstOutput = CORVEL_MAX_INPUTS;
  return s;
}

std::vector<ULONG32> CCorvelDevice::cLinkGroup(ULONG32 ulChannel) {
  return cDSPLinkGroup(sChannelTable(m_sCurrentMemoryInfo), ulChannel);
}

bool CCorvelDevice::bIsChannelLinked(ULONG32 ulChannel, ULONG32 ulOther) {
  return bDSPLinkedWith(sChannelTable(m_sCurrentMemoryInfo), ulChannel, ulOther);
}

CProcObj* CCorvelDevice::pcGetObject(const CParamRef& cRef) {
  const ULONG32 c = cRef.ulGetChannel();
  if (c >= CORVEL_NUM_CHANNELS) return nullptr;
  const bool bInput = c < CORVEL_MAX_INPUTS;
  const ULONG32 o = c - CORVEL_MAX_INPUTS;
  const ULONG32 i = cRef.ulGetIndex();
  const ULONG32 s = cRef.ulGetSubChannel();
  CCorvelProcObjs& b = m_cProcObjs;
  switch (cRef.ulGetObject()) {
    case CORVEL_OBJ_GAIN:
      return &b.m_cGain[c];
    case CORVEL_OBJ_LOCAL_MATRIX:
      // The index word holds the device's id: not an address.
      return !bInput && s < CORVEL_MAX_INPUTS ? &b.m_cLocalMatrixGain[s][o] : nullptr;
    case CORVEL_OBJ_NETWORK_MATRIX:
      return !bInput && s < CORVEL_MAX_INPUTS ? &b.m_cNetworkMatrixGain[s][o] : nullptr;
    case CORVEL_OBJ_DELAY:
      return &b.m_cDelay[c];
    case CORVEL_OBJ_FILTER:
      return poGetPEQ(c, i);
    case CORVEL_OBJ_LIMITER:
      return bInput ? nullptr : &b.m_cLimiter[o];
    case CORVEL_OBJ_COMPRESSOR:
      return bInput ? &b.m_cCompressor[c] : nullptr;
    case CORVEL_OBJ_DEQ:
      // Only the inputs the unit has run dynamic EQ.
      return c < ulGetNumInputChannels() && i < CORVEL_NUM_DEQ ? &b.m_cInputDEQ[c][i] : nullptr;
    case CORVEL_OBJ_LEVEL_METER:
      return &b.m_cLevelMeter[c];
    case CORVEL_OBJ_LIMITER_METER:
      return bInput ? nullptr : &b.m_cLimiterMeter[o];
    case CORVEL_OBJ_DEQ_METER:
      return c < ulGetNumInputChannels() && i < CORVEL_NUM_DEQ ? &b.m_cInputDEQMeter[c][i] : nullptr;
    case CORVEL_OBJ_INPUT_METER2:
      return bInput ? &b.m_cInputMeter2[c] : nullptr;
    default:
      return nullptr;
  }
}

CFilterObj* CCorvelDevice::poGetPEQ(ULONG32 ulChannel, ULONG32 ulBand) {
  // A band beyond the channel's names no filter (a damaged control or
  // wall-panel entry): never an assertion.
  CCorvelProcObjs& b = m_cProcObjs;
  if (ulChannel < CORVEL_MAX_INPUTS) {
    if (ulBand < CORVEL_NUM_INPUT_PEQ) return &b.m_cInputPEQ[ulChannel][ulBand];
    return ulBand == CORVEL_INPUT_HPF ? &b.m_cInputHPF[ulChannel] : nullptr;
  }
  if (ulChannel >= CORVEL_NUM_CHANNELS) return nullptr;
  const ULONG32 o = ulChannel - CORVEL_MAX_INPUTS;
  if (ulBand < CORVEL_NUM_OUTPUT_PEQ) return &b.m_cOutputPEQ[o][ulBand];
  return ulBand == CORVEL_OUTPUT_HPF ? &b.m_cOutputHPF[o] : ulBand == CORVEL_OUTPUT_LPF ? &b.m_cOutputLPF[o] : nullptr;
}

CDEQObj* CCorvelDevice::poGetDEQ(ULONG32 ulChannel, ULONG32 ulBand) {
  if (ulChannel >= CORVEL_MAX_INPUTS || ulBand >= CORVEL_NUM_DEQ) return nullptr;
  return &m_cProcObjs.m_cInputDEQ[ulChannel][ulBand];
}

// --- editing ---

void CCorvelDevice::vSetParameter(CParam* pcParam, bool bSend, bool bKeep) {
  XP_ASSERT(pcParam->pcGetParamRef()->ulGetDeviceID() == m_ulDeviceID);
  if (pcParam->cGetParamRef().ulGetChannel() == DEVICE_LEVEL_CHANNEL)
    vSetDeviceParameter(pcParam);
  else
    vSetChannelParameter(pcParam, bSend, bKeep);
}

void CCorvelDevice::vSendWallPanelGains() {
  UCHAR auc[CORVEL_WALL_PANEL_GAINS_SIZE];
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vDSPWallPanelGainsHead(m_ulDeviceType, m_cMACAddress, CORVEL_WALL_PANEL_GAINS, auc);
    const CCorvelProcObjs& b = m_cProcObjs;
    for (ULONG32 c = 0; c < CORVEL_NUM_CHANNELS; ++c) vXPPutLONG32(auc + 16 + 4 * c, b.m_cGain[c].m_lGain);
    for (ULONG32 o = 0; o < CORVEL_MAX_OUTPUTS; ++o)
      for (ULONG32 i = 0; i < CORVEL_MAX_INPUTS; ++i) {
        const ULONG32 n = o * CORVEL_MAX_INPUTS + i;
        vXPPutLONG32(auc + 80 + 4 * n, b.m_cLocalMatrixGain[i][o].m_lGain);
        vXPPutLONG32(auc + 336 + 4 * n, b.m_cNetworkMatrixGain[i][o].m_lGain);
      }
  }
  m_pcCore->vSendControlPanelGains(sizeof(auc), auc);
}

void CCorvelDevice::vSetChannelParameter(CParam* pcParam, bool bSend, bool bKeep) {
  const CParamRef cRef = pcParam->cGetParamRef();
  const ULONG32 c = cRef.ulGetChannel();
  const ULONG32 k = cRef.ulGetObject();
  const ULONG32 p = cRef.ulGetParameter();

  std::vector<ULONG32> cGroup;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // A word out of range (a damaged control or wall-panel entry) names no
    // object and changes nothing; kind 11 names none at all.
    if (!pcGetObject(cRef)) return;
    // A refused edit changes nothing and marks nothing.
    if (bSend && bDSPLockOptionSet(m_sDeviceInfo.ulLockCode, m_sDeviceInfo.ulRestrictionFlags,
                                   ulCorvelLockMask(cRef, false)))
      return;
    cGroup = cLinkGroup(c);
  }

  CCommsMessage* pcMessage = nullptr;
  std::vector<CParam> cLinked;
  auto fnObject = [this](const CParamRef& r) { return pcGetObject(r); };
  if (bIsMeter(k)) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    pcMessage = pcGetObject(cRef)->pcSetParameter(pcParam, true);
  } else if (k == CORVEL_OBJ_LOCAL_MATRIX || k == CORVEL_OBJ_NETWORK_MATRIX) {
    bool bModeDropped = false;
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      // A local crosspoint of its own leaves the crossover modes, unless
      // the routing wizard (or a channel report) is setting the mode's
      // crosspoints.
      if (k == CORVEL_OBJ_LOCAL_MATRIX && m_sCurrentMemoryInfo.ucRoutingMode > ROUTING_MODE_FREE_ROUTING &&
          !m_bRoutingWizardOpen) {
        m_sCurrentMemoryInfo.ucRoutingMode = ROUTING_MODE_FREE_ROUTING;
        vSendChannelNames();
        bModeDropped = true;
      }
      pcMessage = pcGetObject(cRef)->pcSetParameter(pcParam, true);
    }
    // The panel applies its page again on the main thread, after this.
    if (bModeDropped) CDevicePanelBase::vPostPanelWork(this, CORE_MSG_REDRAW_DEVICE_PANEL);
    if (bSend && p == GAINOBJ_PARAM_GAIN) vSendWallPanelGains();
  } else if (k == CORVEL_OBJ_FILTER) {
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
      // The limiter of an output follows its high-pass filter while its
      // attack is automatic.
      if (j >= CORVEL_MAX_INPUTS && cRef.ulGetIndex() == CORVEL_OUTPUT_HPF &&
          (p == FILTEROBJ_PARAM_FREQ || p == FILTEROBJ_PARAM_BYPASS)) {
        const CParamRef cAuto(m_ulDeviceID, j, CORVEL_OBJ_LIMITER, LIMITEROBJ_PARAM_AUTO, 0, 0);
        if (cGetParameter(cAuto).ulGetValue() == 1) vSetDSPAttackFrequency(j, ulDSPAttackFrequency(j, CORVEL_OUTPUT_HPF), bSend && j == c);
      }
    }
  } else {
    // An automatic attack starts from the addressed output's high-pass
    // filter, in every limiter of the group (model only).
    if (k == CORVEL_OBJ_LIMITER && p == LIMITEROBJ_PARAM_AUTO && pcParam->ulGetValue() == 1) {
      const ULONG32 ulFrequency = ulDSPAttackFrequency(c, CORVEL_OUTPUT_HPF);
      for (ULONG32 j : cGroup) vSetDSPAttackFrequency(j, ulFrequency, false);
    }
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      pcMessage = pcDSPSpreadEdit(pcParam, cGroup, fnObject, cLinked);
    }
    if (k == CORVEL_OBJ_GAIN && bSend && p == GAINOBJ_PARAM_GAIN) vSendWallPanelGains();
  }

  for (CParam& cCopy : cLinked) {
    std::vector<CXPRect> cRects;
    m_pcCore->vUpdatePanelsForParameter(&cCopy, cRects, nullptr);
  }
  // Mutes and meters never mark the recalled preset modified, nor do values
  // the unit reports or a recall applies.
  vEndChannelEdit(pcMessage, !bIsMeter(k) && !(k == CORVEL_OBJ_GAIN && p == GAINOBJ_PARAM_FLAG0),
                  m_bUpdatingFromDevice, bSend, bKeep);
}
