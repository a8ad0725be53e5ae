// What the device-level commands of the four-input processor families queue
// and do alike: the channel names with the link masks, a preset slot's name,
// the outputs a recall mutes in the model, and Bypass All EQ.
#include <mutex>
#include <vector>

#include "Core/CommsMessage.h"
#include "Core/Controls/DevicePanelBase.h"
#include "Core/Core.h"
#include "Core/Devices/DSPParams.h"
#include "Core/Devices/DSPReports.h"
#include "Core/Devices/Device.h"
#include "Core/FamilyDialogs.h"
#include "Core/FirmwareImage.h"
#include "Core/ProcObjs/FilterObj.h"
#include "Core/ProcObjs/GainObj.h"
#include "Core/ProcObjs/LimiterObj.h"
#include "Core/XPAssert.h"

namespace {
// Carries out commands on a unit by changing the model here, queueing the matching message and
// refreshing the panels. m_cMutex is held in short scopes around the flags, band masks and queue,
// and is released before calls into the core or a panel that set values or redraw. An applying
// flag, raised by vMuteOutputsInModel and read by vEndChannelEdit, keeps changes that belong to a
// recall from marking the preset as modified. A message built for an edit is either handed to the
// queue or deleted.
constexpr UCHAR BAND_BYPASS_LOCKED = 0x10;  // lock byte of a filter: its bypass
}  // namespace

// Queues two messages, names before links. The routing mode byte goes into the names payload,
// while the message called SET_ROUTING_MODE carries the link masks.
void CDSPDevice::vQueueChannelNamesAndLinks(const SDSPChannelTable& sTable, UCHAR ucRoutingMode, ULONG32 ulTimeoutMs) {
  const std::vector<UCHAR> c = cDSPChannelNamesPayload(sTable, ucRoutingMode);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_CHANNEL_NAMES, c.data(), static_cast<ULONG32>(c.size()), ulTimeoutMs,
                false);
  const std::vector<UCHAR> cMasks = cDSPLinkMasksPayload(sTable);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_ROUTING_MODE, cMasks.data(), static_cast<ULONG32>(cMasks.size()),
                ulTimeoutMs, false);
}

void CDSPDevice::vQueueChannelNamesAndLinks(const SDSPPresetHeader& sHeader, ULONG32 ulTimeoutMs) {
  vQueueChannelNamesAndLinks(sDSPChannelTable(sHeader), sHeader.ucRoutingMode, ulTimeoutMs);
}

// Returns whether the renamed slot is the one currently recalled, so that the caller can update
// the current name too.
bool CDSPDevice::bRenamePresetSlot(UCHAR* pucSlotName, ULONG32 ulSlot, UCHAR ucCurrentPreset,
                                   const std::string& strName, ULONG32 ulTimeoutMs) {
  // The name goes into the slot's fixed field first and the payload is built from that field, so
  // the unit receives the same, possibly shortened, name that is kept here.
  vPutFixedName(pucSlotName, DSP_PRESET_NAME_SIZE, strName);
  UCHAR auc[DSP_PRESET_NAME_PAYLOAD];
  vDSPPresetNamePayload(ulSlot, pucSlotName, auc);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_PRESET_NAME, auc, sizeof(auc), ulTimeoutMs, true);
  // The low seven bits hold the current preset counted from 1, and bit 7 is ignored: 0x83 gives 3
  // and matches ulSlot 2.
  return (ucCurrentPreset & 0x7F) == ulSlot + 1;
}

bool CDSPDevice::bRenamePresetSlot(SDSPPresetHeader& sSlot, ULONG32 ulSlot, UCHAR ucCurrentPreset,
                                   const std::string& strName, ULONG32 ulTimeoutMs) {
  return bRenamePresetSlot(sSlot.ucPresetName, ulSlot, ucCurrentPreset, strName, ulTimeoutMs);
}

void CDSPDevice::vMuteOutputsInModel(ULONG32 ulFirst, ULONG32 ulCount, bool& bApplying) {
  {
    // The flag and the local-edit notes must be in place before the first mute is set below;
    // otherwise an older reply could slip in between.
    std::lock_guard<std::mutex> cLock(m_cMutex);
    bApplying = true;
    // The unit mutes them itself on the recall: a reply still on its way
    // from before must not unmute them in the model.
    for (ULONG32 c = ulFirst; c < ulFirst + ulCount; ++c)
      vNoteLocalEdit(CParamRef(m_ulDeviceID, c, DSP_OBJ_GAIN, GAINOBJ_PARAM_FLAG0, 0, 0));
  }
  // The mutes are set with the mutex released, because std::mutex cannot be locked again by the
  // thread that holds it. The false after the null panel keeps them from being sent.
  for (ULONG32 c = ulFirst; c < ulFirst + ulCount; ++c) {
    CParam cMute(CParamRef(m_ulDeviceID, c, DSP_OBJ_GAIN, GAINOBJ_PARAM_FLAG0, 0, 0), 1u, PARAM_BOOL);
    std::vector<CXPRect> cRects;
    m_pcCore->vSetParameter(&cMute, cRects, nullptr, false, false, true);
  }
  std::lock_guard<std::mutex> cLock(m_cMutex);
  bApplying = false;
}

// pbOn holds the state per channel and pulBands one bit for each band that bypass-all itself
// bypassed. With four bands and band 2 already bypassed, switching on sets bits 0, 1 and 3 (0x0B);
// switching off releases just those, and band 2 stays bypassed. cGroup must contain ulChannel, or
// the addressed channel neither changes nor sends. The masks have 32 bits, so a channel may have
// at most 32 bands.
void CDSPDevice::vToggleDSPBypassAllEQ(ULONG32 ulChannel, const std::vector<ULONG32>& cGroup,
                                       const SDSPBypassAllEQ& s) {
  bool bOn;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The addressed channel decides the new state for the whole group, so members that differed
    // before end up alike.
    bOn = !s.pbOn[ulChannel];
  }
  for (ULONG32 k : cGroup) {
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      s.pbOn[k] = bOn;
    }
    const ULONG32 ulBands = s.fnBandCount(k);
    for (ULONG32 b = 0; b < ulBands; ++b) {
      const CParamRef cBypass(m_ulDeviceID, k, s.ulFilterObject, FILTEROBJ_PARAM_BYPASS, b, 0);
      bool bLocked;
      bool bMasked;
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        bLocked = (s.fnBand(k, b)->m_ucLock & (LOCK_BYTE_WHOLE_OBJECT | BAND_BYPASS_LOCKED)) != 0;
        bMasked = (s.pulBands[k] & (1u << b)) != 0;
      }
      // A locked band keeps both its bypass and its mask bit, whichever way the toggle goes.
      if (bLocked) continue;
      ULONG32 ulNew;
      if (bOn) {
        // A band bypassed before stays so when bypass-all goes off.
        if (m_pcCore->cGetParameter(cBypass).ulGetValue() != 0) continue;
        ulNew = 1;
      } else if (bMasked) {
        ulNew = 0;
      } else {
        continue;
      }
      CParam cNew(cBypass, ulNew, PARAM_BOOL);
      {
        std::lock_guard<std::mutex> cLock(m_cMutex);
        if (ulNew)
          s.pulBands[k] |= 1u << b;
        else
          s.pulBands[k] &= ~(1u << b);
        // The call is made for each group member so that its filter takes the value, but only the
        // addressed channel's message is queued. The others are deleted here, and deleting a null
        // message does nothing.
        CCommsMessage* pcMessage = s.fnBand(k, b)->pcSetParameter(&cNew, k == ulChannel);
        if (pcMessage && k == ulChannel) {
          pcMessage->vSetKeep(true);
          vAddCommsMessage(pcMessage);
        } else {
          delete pcMessage;
        }
      }
      std::vector<CXPRect> cRects;
      m_pcCore->vUpdatePanelsForParameter(&cNew, cRects, nullptr);
    }
  }
}

// Takes over pcMessage: it ends in the queue or is deleted, so the caller must not use it
// afterwards. bApplying comes by reference because it is read here under the mutex, not at the
// time of the call.
void CDSPDevice::vEndChannelEdit(CCommsMessage* pcMessage, bool bCounts, const bool& bApplying, bool bSend,
                                 bool bKeep) {
  if (bCounts) {
    bool b;
    {
      std::lock_guard<std::mutex> cLock(m_cMutex);
      b = bApplying;
    }
    if (!b) vSetPresetModified(true);
  }
  // Only the addressed object's message goes to the unit, which links the
  // channels itself.
  if (pcMessage && bSend && m_pcCore->bIsOnline()) {
    // Keep is set before the hand-over, since the message belongs to the queue afterwards.
    if (bKeep) pcMessage->vSetKeep(true);
    std::lock_guard<std::mutex> cLock(m_cMutex);
    vAddCommsMessage(pcMessage);
    return;
  }
  delete pcMessage;
}

// A bypassed high-pass gives 0 instead of its stored frequency, so the result tells both whether
// the filter works and where.
ULONG32 CDSPDevice::ulDSPAttackFrequency(ULONG32 ulOutput, ULONG32 ulHPFIndex) {
  const CParam cBypass =
      cGetParameter(CParamRef(m_ulDeviceID, ulOutput, DSP_OBJ_FILTER, FILTEROBJ_PARAM_BYPASS, ulHPFIndex, 0));
  const CParam cFreq = cGetParameter(CParamRef(m_ulDeviceID, ulOutput, DSP_OBJ_FILTER, FILTEROBJ_PARAM_FREQ, ulHPFIndex, 0));
  return cBypass.ulGetValue() == 1 ? 0 : cFreq.ulGetValue();
}

void CDSPDevice::vSetDSPAttackFrequency(ULONG32 ulOutput, ULONG32 ulFrequency, bool bSend) {
  CParam cTrack(CParamRef(m_ulDeviceID, ulOutput, DSP_OBJ_LIMITER, LIMITEROBJ_PARAM_ATTACK_FROM_FREQ, 0, 0),
                ulFrequency, PARAM_FREQ);
  std::vector<CXPRect> cRects;
  m_pcCore->vSetParameter(&cTrack, cRects, nullptr, bSend, false, true);
  // No panel was passed, and the call is expected to return no areas to redraw.
  XP_ASSERT(cRects.size() == 0);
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

void CDSPDevice::vShowDSPPanelPage(ULONG32 ulPage, ULONG32 ulChannel, ULONG32 ulChannels) {
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  if (!pcPanel) return;
  // A channel outside the range leaves the active one alone, so a caller can change the page
  // without changing the channel.
  if (ulChannel < ulChannels) pcPanel->m_ulActiveChannel = ulChannel;
  pcPanel->vShowDevicePage(ulPage);
}

void CDSPDevice::vRedrawPanelAllNow() {
  if (CBaseControlPanel* pcPanel = pcGetControlPanel())
    m_pcCore->vSendUIMessage(CORE_MSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pcPanel));
}

void CDSPDevice::vPostPanelRecalculateAll() { CDevicePanelBase::vPostPanelWork(this, CORE_MSG_REDRAW_PANEL_ALL, true); }

bool CDSPDevice::bAskUser(const std::string& strQuestion) { return m_pcCore->bMessageBox(strQuestion, 1); }

void CDSPDevice::vToggleGlobalEQ(bool& bShown) {
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  if (!pcPanel) return;
  bool bShow;
  {
    std::lock_guard<std::mutex> cLock(m_cMutex);
    // The new state is copied while the mutex is held, so the panel can be called without it. With
    // no panel open the flag is not flipped at all.
    bShow = bShown = !bShown;
  }
  pcPanel->vSetGlobalEQShown(bShow);
  vRedrawPanelAllNow();
}

void CDSPDevice::vFirmwareSheetClosed(ULONG32 ulResult, ULONG32 ulSlot, ULONG32& ulFirmwareVersion,
                                      ULONG32 ulSystemPage, ULONG32 ulChannels) {
  // A cancelled or failed upload leaves the version the unit reported.
  if (ulResult == 1) {
    const ULONG32 ulVersion = m_pcCore->cGetFirmwareInfo(ulSlot).ulVersion;
    std::lock_guard<std::mutex> cLock(m_cMutex);
    ulFirmwareVersion = ulVersion;
  }
  // The page is rebuilt only if it is the one on show, and with its own active channel, so the
  // user is not moved elsewhere.
  CDevicePanelBase* pcPanel = CDevicePanelBase::pcPanelOf(this);
  if (pcPanel && pcPanel->m_ulActivePage == ulSystemPage) {
    vShowDSPPanelPage(ulSystemPage, pcPanel->m_ulActiveChannel, ulChannels);
    vRedrawPanelAllNow();
  }
}

// With bit 3, a setup of 0x01 becomes 0x09 when on and 0x01 again when off. A bit of 8 or more
// gives an empty mask: the setup stays as it is, but is still queued.
void CDSPDevice::vQueueInputSetupBit(UCHAR& ucSetup, ULONG32 ulBit, bool bOn) {
  // No shift of 32 or more is made.
  const UCHAR ucMask = ulBit < 8 ? static_cast<UCHAR>(1u << ulBit) : 0;
  if (bOn)
    ucSetup |= ucMask;
  else
    ucSetup &= static_cast<UCHAR>(~ucMask);
  // The byte is widened because the payload is four bytes. On a little-endian machine it comes
  // first, which is where bTakeSystemReply reads it in the reply.
  const ULONG32 ulSetup = ucSetup;
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_AES_SETUP, &ulSetup, 4, m_ulInternalTimeoutMs, false);
}

// The four option bytes travel together, so changing one sends the other three again with their
// present values. pucOptions must therefore hold four bytes.
void CDSPDevice::vQueueDeviceOption(UCHAR* pucOptions, ULONG32 ulOption, ULONG32 ulValue) {
  if (ulOption >= 4) return;
  pucOptions[ulOption] = static_cast<UCHAR>(ulValue & 0xFF);
  vQueueRequest(COMMS_DEVICE_LEVEL_CHANNEL, SET_DEVICE_OPTIONS, pucOptions, 4, m_ulInternalTimeoutMs, false);
}
