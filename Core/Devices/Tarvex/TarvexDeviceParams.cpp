// Writes of the Tarvex channel parameters: a channel reference names one
// processing object of the current settings (every channel is an output
// 0-15; kind 14 names a network input). An edit spreads to the outputs
// linked with the one addressed (in the model only: the unit links them
// itself through the link masks), is refused by the lock options while
// the device is locked with the restricted control panel, and drives the
// limiters' automatic attack and the wall panels' gains. Device-level
// references are the commands (TarvexDeviceCommands.cpp); the reads are
// TarvexDeviceReads.cpp.
//
// Locking: m_cMutex is taken around each change of the model and the queue
// only; calls back into the system object (which re-enter vSetParameter for
// the limiters) and the wall panels' gains run with it released.
#include <mutex>
#include <string>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Core.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/DSPTargets.h"
#include "Core/Devices/Tarvex/TarvexDevice.h"
#include "Core/Devices/Tarvex/TarvexParams.h"
#include "Core/XPAssert.h"

namespace {

bool bIsMeter(ULONG32 ulObject) {
  return ulObject == TARVEX_OBJ_OUTPUT_METER || ulObject == TARVEX_OBJ_SECOND_METER;
}

}  // namespace

// --- objects ---

ULONG32 CTarvexDevice::ulTarvexLockMask(const CParamRef& cRef, bool bEditBitOnly) {
  ULONG32 ulEdit = 0, ulView = 0;
  switch (cRef.ulGetObject()) {
    case TARVEX_OBJ_OUTPUT_GAIN:
      switch (cRef.ulGetParameter()) {
        case GAINOBJ_PARAM_GAIN:
          ulEdit = TARVEX_LOCK_EDIT_OUTPUT_GAINS;
          ulView = TARVEX_LOCK_VIEW_OUTPUT_GAINS;
          break;
        case GAINOBJ_PARAM_FLAG0:
          ulEdit = TARVEX_LOCK_EDIT_OUTPUT_MUTES;
          ulView = TARVEX_LOCK_VIEW_OUTPUT_MUTES;
          break;
        case GAINOBJ_PARAM_FLAG1:
          // One option for the phase: it both refuses and disables.
          ulEdit = ulView = TARVEX_LOCK_VIEW_OUTPUT_PHASE;
          break;
        default:
          return 0;
      }
      break;
    case TARVEX_OBJ_DELAY:
      ulEdit = TARVEX_LOCK_EDIT_OUTPUT_DELAY;
      ulView = TARVEX_LOCK_VIEW_OUTPUT_DELAY;
      break;
    case TARVEX_OBJ_FILTER:
    case TARVEX_OBJ_EQ_GAIN:
      ulEdit = TARVEX_LOCK_EDIT_OUTPUT_EQ;
      ulView = TARVEX_LOCK_VIEW_OUTPUT_EQ;
      break;
    case TARVEX_OBJ_LIMITER:
      ulEdit = TARVEX_LOCK_EDIT_OUTPUT_LIMITERS;
      ulView = TARVEX_LOCK_VIEW_OUTPUT_LIMITERS;
      break;
    case TARVEX_OBJ_MATRIX_GAIN:
    case TARVEX_OBJ_NETWORK_INPUT_GAIN:
      ulEdit = TARVEX_LOCK_EDIT_NETWORK_MATRIX;
      ulView = TARVEX_LOCK_VIEW_NETWORK_MATRIX;
      break;
    default:
      return 0;  // meters and kinds this family does not have
  }
  return bEditBitOnly ? ulEdit : ulEdit | ulView;
}

SDSPChannelTable CTarvexDevice::sChannelTable(const TarvexDeviceMemoryInfo& sHeader) {
  SDSPChannelTable s;
  s.pulLinkMasks = sHeader.ulLinkMasks;
  s.pucNames = &sHeader.ucChannelNames[0][0];
  s.ulChannels = TARVEX_NUM_OUTPUTS;
  s.ulFirstOutput = 0;
  return s;
}

std::vector<ULONG32> CTarvexDevice::cLinkGroup(ULONG32 ulOutput) {
  return cDSPLinkGroup(sChannelTable(m_cCurrentMemoryInfo), ulOutput);
}

CProcObj* CTarvexDevice::pcGetObject(const CParamRef& cRef) {
  const ULONG32 n = cRef.ulGetChannel();
  if (n >= TARVEX_NUM_OUTPUTS) return nullptr;
  CTarvexProcObjs& b = m_cCurrentProcObjs;
  switch (cRef.ulGetObject()) {
    case TARVEX_OBJ_OUTPUT_GAIN:
      return &b.m_cGain[n];
    case TARVEX_OBJ_DELAY:
      return &b.m_cDelay[n];
    case TARVEX_OBJ_FILTER:
      return poGetPEQ(n, cRef.ulGetIndex());
    case TARVEX_OBJ_LIMITER:
      return &b.m_cLimiter[n];
    case TARVEX_OBJ_OUTPUT_METER:
      return &b.m_cOutputMeter[n];
    case TARVEX_OBJ_SECOND_METER:
      return &b.m_cSecondMeter[n];
    case TARVEX_OBJ_MATRIX_GAIN: {
      // The element word carries the device's id: not an address.
      const ULONG32 i = cRef.ulGetSubChannel();
      return i < TARVEX_NUM_NETWORK_INPUTS ? &b.m_cMatrixGain[i][n] : nullptr;
    }
    case TARVEX_OBJ_EQ_GAIN:
      return &b.m_cEQGain[n];
    case TARVEX_OBJ_NETWORK_INPUT_GAIN:
      return &b.m_cNetworkInputGain[n];
    default:
      return nullptr;
  }
}

CFilterObj* CTarvexDevice::poGetPEQ(ULONG32 ulOutput, ULONG32 ulElement) {
  // An element beyond the output's names no filter (a damaged control or
  // wall-panel entry): never an assertion.
  if (ulOutput >= TARVEX_NUM_OUTPUTS) return nullptr;
  CTarvexProcObjs& b = m_cCurrentProcObjs;
  if (ulElement < TARVEX_NUM_PEQ) return &b.m_cOutputPEQ[ulOutput][ulElement];
  if (ulElement == TARVEX_HPF_ELEMENT) return &b.m_cOutputHPF[ulOutput];
  if (ulElement == TARVEX_LPF_ELEMENT) return &b.m_cOutputLPF[ulOutput];
  return nullptr;
}

// --- editing ---

void CTarvexDevice::vSetParameter(CParam* pcParam, bool bSend, bool bKeep) {
  XP_ASSERT(pcParam->pcGetParamRef()->ulGetDeviceID() == m_ulDeviceID);
  if (pcParam->cGetParamRef().ulGetChannel() == DEVICE_LEVEL_CHANNEL)
    vSetDeviceParameter(pcParam);
  else
    vSetChannelParameter(pcParam, bSend, bKeep);
}

std::vector<UCHAR> CTarvexDevice::cWallPanelGains() {
  std::vector<UCHAR> c(TARVEX_WALL_PANEL_GAINS_SIZE);
  vDSPWallPanelGainsHead(m_ulDeviceType, m_cMACAddress, TARVEX_WALL_PANEL_GAIN_SLOTS, c.data());
  const CTarvexProcObjs& b = m_cCurrentProcObjs;
  for (ULONG32 n = 0; n < TARVEX_NUM_OUTPUTS; ++n) {
    vXPPutLONG32(c.data() + 16 + 4 * n, b.m_cGain[n].m_lGain);
    for (ULONG32 i = 0; i < TARVEX_NUM_NETWORK_INPUTS; ++i)
      vXPPutLONG32(c.data() + 80 + 4 * (n * TARVEX_NUM_NETWORK_INPUTS + i), b.m_cMatrixGain[i][n].m_lGain);
  }
  // The last 256 slots stay 0.
  return c;
}

void CTarvexDevice::vSendWallPanelGains() {
  std::vector<UCHAR> c;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    c = cWallPanelGains();
  }
  // Takes each wall panel's mutex: never with this device's held.
  m_pcCore->vSendControlPanelGains(static_cast<ULONG32>(c.size()), c.data());
}

void CTarvexDevice::vSetChannelParameter(CParam* pcParam, bool bSend, bool bKeep) {
  const CParamRef cRef = pcParam->cGetParamRef();
  const ULONG32 n = cRef.ulGetChannel();
  const ULONG32 k = cRef.ulGetObject();
  const ULONG32 p = cRef.ulGetParameter();

  std::vector<ULONG32> cGroup;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // A word out of range (a damaged control or wall-panel entry) or a kind
    // this family does not have names no object and changes nothing.
    if (!pcGetObject(cRef)) return;
    // A refused edit changes nothing and marks nothing; values the unit
    // reports and the program's own follow-ups are never refused.
    if (bSend && bDSPLockOptionSet(m_cInfo.ulLockCode, m_cInfo.ulRestrictionFlags, ulTarvexLockMask(cRef, false)))
      return;
    cGroup = cLinkGroup(n);
  }

  CCommsMessage* pcMessage = nullptr;
  std::vector<CParam> cLinked;
  auto fnObject = [this](const CParamRef& r) { return pcGetObject(r); };
  if (bIsMeter(k) || k == TARVEX_OBJ_MATRIX_GAIN || k == TARVEX_OBJ_NETWORK_INPUT_GAIN) {
    // Not linked.
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      pcMessage = pcGetObject(cRef)->pcSetParameter(pcParam, true);
    }
    if (k == TARVEX_OBJ_MATRIX_GAIN && bSend && p == GAINOBJ_PARAM_GAIN) vSendWallPanelGains();
  } else if (k == TARVEX_OBJ_FILTER) {
    const bool bHPFEdit = cRef.ulGetIndex() == TARVEX_HPF_ELEMENT &&
                          (p == FILTEROBJ_PARAM_FREQ || p == FILTEROBJ_PARAM_BYPASS);
    for (ULONG32 j : cGroup) {
      CParam cCopy = *pcParam;
      cCopy.pcGetParamRef()->vSetChannel(j);
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        if (j == n)
          pcMessage = pcGetObject(cRef)->pcSetParameter(pcParam, true);
        else
          delete pcGetObject(cCopy.cGetParamRef())->pcSetParameter(&cCopy, false);
      }
      if (j != n) {
        std::vector<CXPRect> cRects;
        m_pcCore->vUpdatePanelsForParameter(&cCopy, cRects, nullptr);
      }
      // The limiter of an output follows its high-pass filter while its
      // attack is automatic; read after the change, so a bypass edit uses
      // the new state and a frequency edit the filter's own.
      if (bHPFEdit) {
        const CParamRef cAuto(m_ulDeviceID, j, TARVEX_OBJ_LIMITER, LIMITEROBJ_PARAM_AUTO, 0, 0);
        if (cGetParameter(cAuto).ulGetValue() == 1)
          vSetDSPAttackFrequency(j, ulDSPAttackFrequency(j, TARVEX_HPF_ELEMENT), bSend && j == n);
      }
    }
  } else {
    // Output gains, delays, EQ gains and limiters spread to the group (an
    // output's mute and polarity stay its own).
    if (k == TARVEX_OBJ_LIMITER && p == LIMITEROBJ_PARAM_AUTO && pcParam->ulGetValue() == 1) {
      // An automatic attack starts from the addressed output's high-pass
      // filter, in every limiter of the group (model only).
      const ULONG32 ulFrequency = ulDSPAttackFrequency(n, TARVEX_HPF_ELEMENT);
      for (ULONG32 j : cGroup) vSetDSPAttackFrequency(j, ulFrequency, false);
    }
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      pcMessage = pcDSPSpreadEdit(pcParam, cGroup, fnObject, cLinked);
    }
    // After the whole group took the gain: the wall panels see every member's.
    if (k == TARVEX_OBJ_OUTPUT_GAIN && bSend && p == GAINOBJ_PARAM_GAIN) vSendWallPanelGains();
  }

  for (CParam& cCopy : cLinked) {
    std::vector<CXPRect> cRects;
    m_pcCore->vUpdatePanelsForParameter(&cCopy, cRects, nullptr);
  }
  // Mutes and meters never mark the recalled preset modified, nor do values
  // the unit reports or a recall applies.
  vEndChannelEdit(pcMessage, !bIsMeter(k) && !(k == TARVEX_OBJ_OUTPUT_GAIN && p == GAINOBJ_PARAM_FLAG0),
                  m_bIgnorePresetModified, bSend, bKeep);
}

// --- small slots ---

std::string CTarvexDevice::strGetChannelName(ULONG32 ulOutput) {
  if (ulOutput >= TARVEX_NUM_OUTPUTS) return std::string();
  std::lock_guard<std::mutex> cLock(m_cMutex);
  return strFixedName(m_cCurrentMemoryInfo.ucChannelNames[ulOutput], TARVEX_CHANNEL_NAME_SIZE);
}

ULONG32 CTarvexDevice::ulGetLinkFlags(CParamRef cParamRef) {
  if (cParamRef.ulGetChannel() != DEVICE_LEVEL_CHANNEL) return 1;
  const ULONG32 p = cParamRef.ulGetParameter();
  if (p == TARVEX_PARAM_BYPASS_ALL_EQ || p == TARVEX_PARAM_RESET_PEQ) return 1;
  // The preset, file, name, lock and option commands are not repeated on
  // linked devices, and the link group says so.
  if ((p >= TARVEX_PARAM_STORE_PRESET && p <= TARVEX_PARAM_DELETE_PRESET) ||
      (p >= TARVEX_PARAM_NOTHING && p <= TARVEX_PARAM_OPEN_LIBRARY_FILE) || p == TARVEX_PARAM_CURRENT_PRESET_NAME ||
      p == TARVEX_PARAM_LOCK || p == TARVEX_PARAM_GPIO_OPTION)
    return 10;
  return 2;
}

void CTarvexDevice::vStartFirmwareUpgrade(const std::wstring& strPath) {
  CDSPDevice::vStartFirmwareUpgrade(strPath);
  std::lock_guard<std::mutex> cLock(m_cMutex);
  m_strFirmwarePath = m_strFirmwareFilePath;
}
