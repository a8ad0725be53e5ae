// What the four-input processor families read alike from their units and
// their wall panels: the wall-panel item events (135), the unit's own gain
// and mute reports and its device information; and how reported values are
// applied on the main thread. Offsets are from the payload the system object or the
// link hands over; an entry, count or field outside it is not read.
#include <utility>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/CorePanels.h"
#include "Core/Devices/DSPDeviceRecords.h"
#include "Core/Devices/DSPReports.h"
#include "Core/Devices/Device.h"
#include "Core/WallPanelTargets.h"
#include "Core/XPTrace.h"

namespace {
// Turns reports from wall panels and from the unit itself into parameter values and applies them
// to the model without sending them back. The handlers check lengths and addresses first, gather
// the values and hand them over in one list. The thread tells the source: vHandleItemEvent refuses
// the link's thread, and vHandleGainsOrMutes requires it. bHandleSharedDeviceMessage sorts replies
// by message ID and, after preset information or data, lets vEndPresetTransferIfDone decide
// whether the transfer is over. Work for the main thread goes through vApplyOnMainThread, which
// checks that the device is still there.
ULONG32 ulGet(const UCHAR* puc, ULONG32 ulOffset) { return ulXPGetULONG32(puc + ulOffset); }
LONG32 lGet(const UCHAR* puc, ULONG32 ulOffset) { return lXPGetLONG32(puc + ulOffset); }
}  // namespace

void CDSPDevice::vPostUnitValues(std::vector<CParam> cParams) { vPostReportedValues(std::move(cParams), 0); }

void CDSPDevice::vHandleItemEvent(ULONG32 ulLength, const UCHAR* puc, const SDSPItemLayout& sLayout) {
  // Item events come from a wall panel of the system through the system
  // object, never from the unit's own link.
  if (m_pcCore->bIsCommsThread() || m_cMACAddress.bIsNull() || ulLength < 8) return;
  const ULONG32 ulKind = ulGet(puc, 4);
  const ULONG32 ulID = m_ulDeviceID;
  auto bMine = [this](const UCHAR* pucMAC) { return CXPMACAddress(pucMAC) == m_cMACAddress; };
  // Count at ulCountOffset, entries of ulEntry bytes after it; 0 entries when
  // the frame does not hold them all.
  auto ulEntries = [ulLength, puc](ULONG32 ulCountOffset, ULONG32 ulEntry) -> ULONG32 {
    if (ulLength < ulCountOffset + 4) return 0;
    const ULONG32 ulCount = ulGet(puc, ulCountOffset);
    // Dividing the remaining bytes avoids the overflow that count times entry size could have.
    // With 100 bytes, the count at 68 and entries of 10, (100 - 72) / 10 = 2 fit, so a count of 3
    // gives 0 entries and not the first two.
    if (ulCount > (ulLength - ulCountOffset - 4) / ulEntry) return 0;
    return ulCount;
  };
  std::vector<CParam> cParams;
  // The crosspoint kinds: the (local) matrix, and on a network-matrix
  // family the network matrix, whose object word is the entry's kind.
  constexpr ULONG32 ulNetwork = 12;
  auto bKnown = [&sLayout](ULONG32 ulTarget) {
    return ulTarget <= WALL_TARGET_MATRIX || (sLayout.bNetworkMatrix && ulTarget == ulNetwork);
  };
  // For a channel the target only selects the gain object. For a matrix the target word itself
  // serves as the object number, with this device and the input as the source. Parameter 0 is the
  // gain and 1 the mute, as cGain and cMute use it.
  auto cRef = [ulID](ULONG32 ulTarget, ULONG32 ulParameter, ULONG32 ulChannel, ULONG32 ulInput) {
    return ulTarget == WALL_TARGET_CHANNEL ? CParamRef(ulID, ulChannel, DSP_OBJ_GAIN, ulParameter, 0, 0)
                                           : CParamRef(ulID, ulChannel, ulTarget, ulParameter, ulID, ulInput);
  };
  auto cGain = [&cRef](ULONG32 ulTarget, ULONG32 ulChannel, ULONG32 ulInput, LONG32 lGain) {
    return CParam::cMakeGain(cRef(ulTarget, 0, ulChannel, ulInput), lGain);
  };
  auto cMute = [&cRef](ULONG32 ulTarget, ULONG32 ulChannel, ULONG32 ulInput, ULONG32 ulState) {
    return CParam(cRef(ulTarget, 1, ulChannel, ulInput), ulState ? 1 : 0, PARAM_BOOL);
  };
  const char* pchMatrix = sLayout.bNetworkMatrix ? "local matrix" : "matrix";
  switch (ulKind) {
    case 1: {
      const ULONG32 n = ulEntries(68, 10);
      for (ULONG32 e = 0; e < n; ++e) {
        // An entry starts with the six-byte MAC address, followed here by the preset. The recall
        // is applied at once and adds nothing to cParams.
        const UCHAR* pucEntry = puc + 72 + 10 * e;
        if (bMine(pucEntry)) vApplyPresetRecall(ulGet(pucEntry, 6));
      }
      break;
    }
    case 2: {
      const ULONG32 n = ulEntries(80, 26);
      if (ulLength < 8 + 84) break;
      // One gain serves all entries and is found from the end of the frame, eight bytes before it.
      // The length test above keeps that position at or behind offset 84, where the entries begin.
      const LONG32 lGain = lGet(puc, ulLength - 8);
      for (ULONG32 e = 0; e < n; ++e) {
        const UCHAR* pucEntry = puc + 84 + 26 * e;
        if (!bMine(pucEntry)) continue;
        const ULONG32 ulTarget = ulGet(pucEntry, 10);
        if (!bKnown(ulTarget)) continue;
        if (ulTarget == WALL_TARGET_CHANNEL)
          vXPTrace("CAIMO_GAIN_CHANGE_ITEM DeviceID = %d, gain = %d\n", static_cast<int>(ulID), static_cast<int>(lGain));
        else
          vXPTrace("CAIMO_GAIN_CHANGE_ITEM DeviceID = %d, %s gain = %d\n", static_cast<int>(ulID),
                   ulTarget == ulNetwork ? "network matrix" : pchMatrix, static_cast<int>(lGain));
        cParams.push_back(cGain(ulTarget, ulGet(pucEntry, 14), ulGet(pucEntry, 18), lGain));
      }
      break;
    }
    case 3: {
      const ULONG32 n = ulEntries(68, 26);
      for (ULONG32 e = 0; e < n; ++e) {
        const UCHAR* pucEntry = puc + 72 + 26 * e;
        if (!bMine(pucEntry)) continue;
        // Entries of gain and routing events share their layout: target at 10, channel at 14,
        // input at 18. Routing adds the state at 22, where non-zero means muted.
        const ULONG32 ulTarget = ulGet(pucEntry, 10);
        const ULONG32 ulChannel = ulGet(pucEntry, 14), ulInput = ulGet(pucEntry, 18), ulState = ulGet(pucEntry, 22);
        if (ulTarget == WALL_TARGET_CHANNEL)
          vXPTrace("CAIMO_ROUTING_CHANGE_ITEM DeviceID = %d, mute = %d\n", static_cast<int>(ulID), static_cast<int>(ulState));
        else if (bKnown(ulTarget))
          vXPTrace("CAIMO_ROUTING_CHANGE_ITEM DeviceID = %d, op=%d, ip=%d, %s mute = %d\n", static_cast<int>(ulID),
                   static_cast<int>(ulChannel), static_cast<int>(ulInput),
                   ulTarget == ulNetwork ? "network matrix" : pchMatrix, static_cast<int>(ulState));
        else
          continue;
        cParams.push_back(cMute(ulTarget, ulChannel, ulInput, ulState));
      }
      break;
    }
    case 4: {
      const ULONG32 ulOutputs = ulEntries(68, 22);
      // The second list follows directly on the first: with two outputs its count is at 72 + 44 =
      // 116 and its entries start at 120.
      const ULONG32 ulOnOffset = 72 + 22 * ulOutputs;
      const ULONG32 ulOn = ulEntries(ulOnOffset, 22);
      vXPTrace("CAIMO_SOURCE_SELECT_ITEM numOutputs = %d\n", static_cast<int>(ulOutputs));
      vXPTrace("CAIMO_SOURCE_SELECT_ITEM numOnStates = %d\n", static_cast<int>(ulOn));
      for (ULONG32 e = 0; e < ulOutputs; ++e) {
        const UCHAR* pucEntry = puc + 72 + 22 * e;
        if (!bMine(pucEntry)) continue;
        const ULONG32 ulChannel = ulGet(pucEntry, 14);
        // A layout value of 0 means that the matrix has as many inputs as the unit has input
        // channels.
        const ULONG32 ulInputs = sLayout.ulMatrixInputs ? sLayout.ulMatrixInputs : ulGetNumInputChannels();
        // A network-matrix family sets each matrix by the on-states of its
        // kind; the others take every on-state for their one matrix.
        for (ULONG32 ulTarget : {static_cast<ULONG32>(WALL_TARGET_MATRIX), ulNetwork}) {
          // Leaving the loop is enough, because the network matrix is the last target in the list.
          if (ulTarget == ulNetwork && !sLayout.bNetworkMatrix) break;
          if (ulTarget == WALL_TARGET_MATRIX && !sLayout.bLocalMatrix) continue;
          for (ULONG32 m = 0; m < ulInputs; ++m) {
            // Each input starts as muted, and a matching on-state clears that. An output listed
            // with input 2 on, out of 4, thus gets the mutes 1, 1, 0, 1: the whole row is written,
            // so the previous source goes off.
            ULONG32 ulMute = 1;
            for (ULONG32 k = 0; k < ulOn; ++k) {
              const UCHAR* pucOn = puc + ulOnOffset + 4 + 22 * k;
              if (bMine(pucOn) && ulGet(pucOn, 14) == ulChannel && ulGet(pucOn, 18) == m &&
                  (!sLayout.bNetworkMatrix || ulGet(pucOn, 10) == ulTarget))
                ulMute = 0;
            }
            vXPTrace("CAIMO_SOURCE_SELECT_ITEM routing change DeviceID = %d, op=%d, ip=%d, %s mute = %d\n",
                     static_cast<int>(ulID), static_cast<int>(ulChannel), static_cast<int>(m),
                     ulTarget == ulNetwork ? "network matrix" : pchMatrix, static_cast<int>(ulMute));
            cParams.push_back(cMute(ulTarget, ulChannel, m, ulMute));
          }
        }
      }
      break;
    }
    default:
      break;
  }
  vPostUnitValues(std::move(cParams));
}

void CDSPDevice::vHandleGainsOrMutes(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  // These name the unit by MAC address: they count only when they arrive on
  // this device's own link from its unit, and name this device.
  if (!m_pcCore->bIsCommsThread() || !m_bConnected) return;
  const bool bGains = ulMessageID == CONTROL_PANEL_GET_GAINS;
  // Both forms start their channel values at 16. Gains of four bytes leave room for twelve
  // channels before the crosspoints at 64, mutes of one byte for twelve before 28. The record
  // constants must stay within that and within 32 crosspoints.
  if (ulLength < (bGains ? 64u + 4 * 32 : 28u + 32)) return;
  // The unit's type is the first word and its address follows at 4; both must match before a value
  // is read.
  if (ulGet(puc, 0) != m_ulDeviceType || CXPMACAddress(puc + 4) != m_cMACAddress || m_cMACAddress.bIsNull()) return;
  const ULONG32 ulID = m_ulDeviceID;
  std::vector<CParam> cParams;
  for (ULONG32 c = 0; c < DSP_RECORD_CHANNELS; ++c) {
    const CParamRef cRef(ulID, c, DSP_OBJ_GAIN, bGains ? 0 : 1, 0, 0);
    cParams.push_back(bGains ? CParam::cMakeGain(cRef, lGet(puc, 16 + 4 * c))
                             : CParam(cRef, puc[16 + c] != 0 ? 1 : 0, PARAM_BOOL));
  }
  for (ULONG32 o = 0; o < DSP_RECORD_OUTPUTS; ++o) {
    for (ULONG32 i = 0; i < DSP_RECORD_INPUTS; ++i) {
      // Crosspoints are stored output by output. With four inputs, output 2 and input 1 give n =
      // 9: the gain is at 64 + 36 = 100 and the mute at 28 + 9 = 37.
      const ULONG32 n = o * DSP_RECORD_INPUTS + i;
      const CParamRef cRef(ulID, DSP_RECORD_INPUTS + o, DSP_OBJ_MATRIX, bGains ? 0 : 1, ulID, i);
      cParams.push_back(bGains ? CParam::cMakeGain(cRef, lGet(puc, 64 + 4 * n))
                               : CParam(cRef, puc[28 + n] != 0 ? 1 : 0, PARAM_BOOL));
    }
  }
  // Channels a six-output type does not have are not written.
  const ULONG32 ulChannels = ulGetNumChannels();
  // The record has a fixed size for all types. A crosspoint carries its output's channel number,
  // so this one test drops the missing outputs and their matrix rows together.
  std::vector<CParam> cKept;
  for (CParam& c : cParams)
    if (c.cGetParamRef().ulGetChannel() < ulChannels) cKept.push_back(c);
  vPostUnitValues(std::move(cKept));
}

bool CDSPDevice::bTakeDeviceInfo(SDSPDeviceInfo& sInfo, ULONG32 ulLength, const UCHAR* puc, const char* pchFamily) {
  // The record starts at offset 8 and its size is stated at 4. Any other size is refused, because
  // vRead takes a fixed layout.
  if (m_ulDeviceType == 0 || ulLength < 8 + DSP_DEVICE_INFO_SIZE || ulGet(puc, 4) != DSP_DEVICE_INFO_SIZE) return false;
  vReadUnitInfo(sInfo, [&] { sInfo.vRead(puc + 8); });
  vDeviceInfoTaken(strFixedName(sInfo.ucDeviceName, DSP_DEVICE_NAME_SIZE), sInfo.ulFirmwareVersion,
                   sInfo.ulGlobalMute, pchFamily);
  return true;
}

void CDSPDevice::vDeviceInfoTaken(const std::string& strName, ULONG32 v, ULONG32 ulGlobalMute,
                                  const char* pchFamily, bool bRedrawPanel) {
  vTakeUnitName(strName);
  // The version is packed in decimal: 10203004 splits into 1, 2, 3 and 4 and is traced as 1.2.3.4.
  vXPTrace("Got %s device info, firmware version %d.%d.%d.%d\n", pchFamily, static_cast<int>(v / 10000000),
           static_cast<int>(v % 10000000 / 100000), static_cast<int>(v % 100000 / 1000), static_cast<int>(v % 1000));
  const ULONG32 ulSystemMute = m_pcCore->bGetGlobalMute() ? 1 : 0;
  // The system's global mute wins: a unit that reports another state is set to it, and the system
  // does not follow the unit. Any non-zero report counts as muted.
  if ((ulGlobalMute != 0 ? 1u : 0u) != ulSystemMute) vSetGlobalMute(ulSystemMute);
  m_pcCore->vPostUIMessage(CORE_MSG_REDRAW_RACK);
  m_pcCore->vPostUIMessage(CORE_MSG_UPDATE_SYSMON_METERS, reinterpret_cast<uintptr_t>(this), 1);
  CDevicePanelBase::vPostPanelWork(this, bRedrawPanel ? CORE_MSG_REDRAW_DEVICE_PANEL : 0);
}

// Must be called without m_cMutex held, since each flag change takes it. bReport raises bApplying
// for the whole list, and bCrosspointsKeepMode raises bWizard around each local matrix value only.
void CDSPDevice::vApplyReportedWithFlags(std::vector<CParam>& cParams, bool bReport, bool bCrosspointsKeepMode,
                                         bool& bApplying, bool& bWizard) {
  CCore* pcCore = m_pcCore;
  auto bFlag = [this](bool& b, bool bValue) {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // Returns the old value, so the flags can be put back as they were found. A flag that an outer
    // operation has raised stays up after this one.
    return std::exchange(b, bValue);
  };
  const bool bWasApplying = bReport && bFlag(bApplying, true);
  for (CParam& c : cParams) {
    const bool bCrosspoint = bCrosspointsKeepMode && c.cGetParamRef().ulGetObject() == DSP_OBJ_MATRIX;
    const bool bWizardWasOpen = bCrosspoint && bFlag(bWizard, true);
    std::vector<CXPRect> cRects;
    // Into this device's model only: linked members follow their own units.
    pcCore->vSetParameter(&c, cRects, nullptr, false, false, false);
    if (bCrosspoint) bFlag(bWizard, bWizardWasOpen);
  }
  if (bReport) bFlag(bApplying, bWasApplying);
}

// On the link's thread the work is posted and later runs with m_cMutex held; on any other thread
// it runs at once, and the mutex is not taken here. fnApply must therefore not lock m_cMutex
// itself, which also rules out calling vApplyReportedWithFlags from it.
void CDSPDevice::vApplyOnMainThread(std::function<void()> fnApply) {
  if (!m_pcCore->bIsCommsThread()) {
    fnApply();
    return;
  }
  CCore* pcCore = m_pcCore;
  CDSPDevice* pcDevice = this;
  pcCore->vPostToMainThread([pcCore, pcDevice, fnApply = std::move(fnApply)]() {
    // The device may have been removed while the work was waiting, so this test comes before the
    // first use of its members, the mutex included.
    if (!pcCore->bContainsDevice(pcDevice)) return;
    std::lock_guard<std::mutex> cLock(pcDevice->m_cMutex);
    fnApply();
  });
}

// Returns true when the message was one of the shared kinds, even if its handler ignored the
// content; false leaves it to the caller.
bool CDSPDevice::bHandleSharedDeviceMessage(ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  switch (ulMessageID) {
    case START_FIRMWARE_LOAD:
    case SEND_FIRMWARE_BLOCK:
    case END_FIRMWARE_LOAD:
    case FIRMWARE_LOAD_ERROR:
      vHandleFirmwareReply(ulMessageID, ulLength, puc);
      return true;
    case METER_DATA:
      vHandleMeters(ulLength, puc);
      return true;
    case STORE_PRESET:
    case RECALL_PRESET:
    case CLEAR_PRESET:
    case SET_PRESET_NAME:
      vHandlePresetEvent(ulMessageID, ulLength, puc);
      return true;
    case GET_PRESET_INFO:
      vHandlePresetInfo(ulLength, puc);
      // The test comes after the handler, because reading a reply can queue further requests, as
      // bTakePresetTable does, and these must keep the transfer open.
      vEndPresetTransferIfDone();
      return true;
    case GET_PRESET_DATA:
      vHandlePresetData(ulLength, puc);
      vEndPresetTransferIfDone();
      return true;
    default:
      return false;
  }
}

// The transfer is over when neither the current message nor the queue holds a preset request. With
// two section requests still waiting the flag stays up; after the last one, vAddCommsMessage goes
// back to appending.
void CDSPDevice::vEndPresetTransferIfDone() {
  if (!m_sGetSetPresetInfo.bBusy) return;
  // GET_PRESET_INFO counts here too, unlike in bIsTransferRequest, because the slot table's
  // follow-up requests are part of the transfer.
  auto bTransfer = [](const CCommsMessage* pc) {
    return pc->lGetChannel() == COMMS_DEVICE_LEVEL_CHANNEL &&
           (pc->ulGetMessageID() == GET_PRESET_INFO || pc->ulGetMessageID() == GET_PRESET_DATA);
  };
  if (m_pcCurrentMessage && bTransfer(m_pcCurrentMessage)) return;
  for (const CCommsMessage* pc : m_cCommsMessages)
    if (bTransfer(pc)) return;
  m_sGetSetPresetInfo.bBusy = false;
}

bool CDSPDevice::bSystemMonitorShown() const {
  const CSysMonPanel* pcSysMon = m_pcCore->m_pcSysMonPanel;
  return pcSysMon && m_pcCore->m_pcMainPanel == pcSysMon && m_pcCore->bMainWindowShown() &&
         pcSysMon->bShowsDevice(this);
}

// Differs from vApplyReportedWithFlags in the last argument: true here, false there to keep linked
// members out. No flag is raised around the writes either.
void CDSPDevice::vWriteWithoutSend(std::vector<CParam>& cParams, CBaseControlPanel* pcPanel) {
  for (CParam& c : cParams) {
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&c, cRects, pcPanel, false, false, true);
  }
}

// Adapts the usual records to the shared reader below. The pointers and the captured reference
// lead into the caller's records and are used only during this call.
bool CDSPDevice::bTakeSystemReply(SDSPDeviceInfo& sInfo, SDSPCalInfo& sCal, ULONG32 ulMessageID, ULONG32 ulLength,
                                  const UCHAR* puc) {
  return bTakeSystemReply({&sInfo.ucAESSetup, &sInfo.ulLockCode, DSP_CAL_INFO_SIZE, [&sCal](const UCHAR* p) { sCal.vRead(p); }},
                          ulMessageID, ulLength, puc);
}

// True means that a stored field, the input setup or the lock code, was replaced. Calibration
// replies return false although they are handled, as they announce themselves by their own UI
// message, so false does not mean unknown.
bool CDSPDevice::bTakeSystemReply(const SDSPSystemFields& s, ULONG32 ulMessageID, ULONG32 ulLength, const UCHAR* puc) {
  switch (ulMessageID) {
    case GET_CAL_INFO:
      // The reader gets no length, so the size the layout states has to be present before it is
      // called.
      if (ulLength < s.ulCalSize) return false;
      s.fnReadCal(puc);
      m_pcCore->vPostUIMessage(CORE_MSG_CAL_INFO_RECEIVED, reinterpret_cast<uintptr_t>(this), 0);
      return false;
    case SET_CAL_INFO:
      if (ulLength < 4) return false;
      vXPTrace("SET_CAL_INFO retval = %d", static_cast<int>(lGet(puc, 0)));
      // The unit's result word travels in the UI message itself; nothing is stored for it here.
      m_pcCore->vPostUIMessage(CORE_MSG_CAL_INFO_SET, static_cast<uintptr_t>(ulGet(puc, 0)), 0);
      return false;
    case SET_AES_SETUP:
      if (ulLength < 4) return false;
      *s.pucSetup = puc[0];
      vXPTrace("New AES setup = %X\n", static_cast<unsigned>(puc[0]));
      return true;
    case SET_LOCK_CODE:
      // The lock code is one word: the bits under DSP_LOCK_PIN_MASK are non-zero when the unit is
      // locked, and the upper 16 bits are the mode.
      if (ulLength < 4) return false;
      *s.pulLockCode = ulGet(puc, 0);
      // The PIN itself is never traced.
      vXPTrace("New lock code: locked = %d, mode = %d\n", (*s.pulLockCode & DSP_LOCK_PIN_MASK) != 0 ? 1 : 0,
               static_cast<int>(*s.pulLockCode >> 16));
      return true;
    default:
      return false;
  }
}
